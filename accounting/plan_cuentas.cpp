/*
 * Runs the account list for both charts, with niif_ deciding the table, the columns and the way
 * text is compared. Searches end in abrir_lista, which rebuilds the query from the window's fixed
 * conditions plus the search condition. The chosen code leaves through fdmcnt->cuenta_elegida. The
 * constructor creates just the data set and the grid, so a derived window must create the search
 * controls before SBBuscarClick runs.
 */
#include "accounting/plan_cuentas.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "ui/busqueda.h"
#include "ui/grilla.h"

VentanaPlanCuentas::VentanaPlanCuentas(QWidget* parent, bool niif) : kv::Ventana(parent), niif_(niif) {
  setWindowFlag(Qt::Window);
  resize(820, 520);
  CCuentas = new kv::ClientDataSet("CCuentas", this);
  CCuentas->set_conexion(&fdm->Ketrova);
  CCuentas->set_origen(niif ? "QCuentasniif" : "QCuentas");
  DBGrid1 = new kv::Grilla(CCuentas, niif ? "Cuentas NIIF" : "Cuentas", niif ? "Cuentasniif" : "Cuentas", this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSortingEnabled(true);
  // No column starts as the sorted one, so the order given by the query stands until a title is
  // clicked.
  DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGrid1->titulos = {{"CUEN_COD", "Código"},  {"CUEN_NOM", "Nombre"},     {"CUEN_TERCERO", "Terc"},
                      {"CUEN_CENTRO", "Cent"}, {"CUEN_RETENCION", "Rete"}, {"CUEN_TIPO", "Tipo"},
                      {"CUEN_ACTIVA", "Act."}};
  // These columns are drawn as check boxes instead of their stored letters.
  DBGrid1->modelo()->casillas = {"CUEN_TERCERO", "CUEN_CENTRO", "CUEN_RETENCION", "CUEN_ACTIVA"};
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionaClick(); }); });
}

QString VentanaPlanCuentas::tabla() const { return niif_ ? "CUENTAS_NIIF" : "CUENTAS"; }

void VentanaPlanCuentas::tomar_modo_seleccion() {
  // The flag is read once and reset, so the next window opened does not take itself for a picker.
  modo_seleccion_ = fdm->modo_seleccion;
  fdm->modo_seleccion = false;
  // A picker closed without "Seleccionar" gives its opener no choice.
  if (modo_seleccion_) kv::fijar_resultado_modal(this, QDialog::Rejected);
}

QString VentanaPlanCuentas::codigo_actual() const {
  if (!CCuentas->activo() || CCuentas->vacio()) return {};
  return kv::texto_valor(CCuentas->valor("CUEN_COD")).trimmed();
}

void VentanaPlanCuentas::abrir_lista(const QString& condicion, const QVariant& parametro, const QString& orden) {
  // The fixed conditions come first and are joined by AND with the search. Only one parameter is
  // bound, the search's, so a fixed condition must not contain a "?" of its own.
  QStringList condiciones = condiciones_fijas();
  if (!condicion.isEmpty()) condiciones << condicion;
  const QString columnas = niif_
                               ? "CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, CUEN_TIPO, CUEN_ACTIVA"
                               : "CUEN_COD, CUEN_NOM, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION, CUEN_TIPO";
  CCuentas->cerrar();
  CCuentas->set_sql("SELECT " + columnas + " FROM " + tabla() +
                    (condiciones.isEmpty() ? QString() : " WHERE " + condiciones.join(" AND ")) + " ORDER BY " + orden);
  // A list without search text binds nothing, so the value of the previous search has to go.
  CCuentas->limpiar_parametros();
  if (parametro.isValid()) CCuentas->set_parametros({parametro});
  CCuentas->abrir();
}

void VentanaPlanCuentas::releer() {
  if (!CCuentas->activo()) return;
  // Read before the refresh, while the current row is still the user's; afterwards it is located
  // again by code.
  const QString codigo = codigo_actual();
  CCuentas->refrescar();
  if (!codigo.isEmpty()) CCuentas->localizar("CUEN_COD", codigo);
}

void VentanaPlanCuentas::SBBuscarClick() {
  // The searched column also orders the result.
  const QString columna = RaCodigo->isChecked() ? "CUEN_COD" : "CUEN_NOM";
  const QString texto = Buscar->text().trimmed();
  if (texto.isEmpty()) {
    abrir_lista({}, {}, columna);
    return;
  }
  QVariant parametro;
  // The NIIF chart compares without regard to case; the local one as stored.
  const QString condicion = kv::condicion_busqueda(columna, texto, CkDesorden->isChecked(), niif_, parametro);
  abrir_lista(condicion, parametro, columna);
}

void VentanaPlanCuentas::SBSeleccionaClick() {
  // On an empty list this stores an empty code, which replaces any earlier choice.
  fdmcnt->cuenta_elegida = codigo_actual();
  // Tells the reader of cuenta_elegida that the code is from the NIIF chart. The local chart
  // leaves the flag alone.
  if (niif_) fdmcnt->eleccion_niif = true;
  if (modo_seleccion_)
    cerrar_con(QDialog::Accepted);
  else
    cerrar();
}

bool VentanaPlanCuentas::abrir_cuenta(const QString& clase, QString* campo) {
  // Filled before the child opens, so the code is there when the child starts. A null campo opens
  // the window without handing over a code.
  if (campo) *campo = codigo_actual();
  if (abrir_hija(clase)) return true;
  // Nobody took the code: an opener must not read it as a choice.
  if (campo) campo->clear();
  return false;
}
