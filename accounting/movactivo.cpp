/*
 * Lists the vouchers of one asset, taken from fdmcnt->activo_elegido, and adds up their debits and
 * credits. FormCreate() only prepares the asset and the book; the query runs in listar(), called
 * on activation, on a click of the check box and on a refresh, so the list is read again on coming
 * back from the editor. SBConsultarClick() hands the current row's ID to the editor through
 * fdmcnt->id_comprobante.
 */
#include "accounting/movactivo.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {
// Writes an amount with two decimals, commas between thousands and no zero before the point:
// -1234567.5 gives "-1,234,567.50" and 0.5 gives ".50".
QString monto_movactivo(kv::Decimal d) {
  QString t = d.toString(2);
  const bool negativo = t.startsWith('-');
  // The sign is set aside first, or -123456.00 would get a comma right after it: "-,123,456.00".
  if (negativo) t.remove(0, 1);
  // Goes leftwards from the point, so a comma put in does not shift the places still to come.
  for (int i = t.indexOf('.') - 3; i > 0; i -= 3) t.insert(i, ',');
  if (t.startsWith("0.")) t.remove(0, 1);
  return (negativo ? "-" : "") + t;
}
}  // namespace

Tfmovactivo::Tfmovactivo(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmovactivo");
  setWindowTitle("Movimiento por activo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 135);
  QMovactivo = new kv::ClientDataSet("QMovactivo", this);
  QMovactivo->set_conexion(&fdm->Ketrova);
  QMovactivo->set_sql(
      "SELECT ID, TIPO, PREFIJO, NUMERO, FECHA, CONCEPTO, REF, TIPOREF, DEBITO, CREDITO "
      "FROM COMPROBANTES_ACTIVO(?, ?) ORDER BY FECHA");
  DBGrid1 = new kv::Grilla(QMovactivo, "Movimiento por activo", "Movactivo", this);
  DBGrid1->titulos = {{"TIPO", "Tipo"},         {"PREFIJO", "Pref."},  {"NUMERO", "Número"},   {"FECHA", "Fecha"},
                      {"CONCEPTO", "Concepto"}, {"DEBITO", "Débitos"}, {"CREDITO", "Créditos"}};
  // ID is hidden but has to stay in the query: SBConsultarClick() reads it from the current row.
  DBGrid1->ocultos = {"ID", "REF", "TIPOREF"};
  DBNavigator1 = new kv::Navegador(QMovactivo, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  DBNavigator1->mostrar_refrescar([this] {
    // The place is kept, not the ID, so if a voucher came in above it meanwhile, the same place
    // holds another one. A place of 0 or -1 asks for no move back.
    const int linea = QMovactivo->activo() ? QMovactivo->posicion() : -1;
    listar();
    if (linea > 0 && !QMovactivo->vacio()) QMovactivo->ir_a(linea);
  });
  construir(this, columna({fila({etiqueta("Activo:"), campo(ECodigo, "ECodigo", {.ancho = 130, .solo_lectura = true}),
                                 campo(EDescripcion, "EDescripcion", {.solo_lectura = true}).estirar(1),
                                 casilla(CkNiif, "CkNiif", "Cuentas NIIF")}),
                           control(DBGrid1, "DBGrid1").estirar(1),
                           fila({control(DBNavigator1, "DBNavigator1"), estirar(), etiqueta("Débitos:"),
                                 etiqueta(LDebitos, "LDebitos", {}, {.ancho = 110}), etiqueta("Créditos:"),
                                 etiqueta(LCreditos, "LCreditos", {}, {.ancho = 110})}),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))}));
  for (QLabel* l : {LDebitos, LCreditos}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ECodigo->setEnabled(false);
  EDescripcion->setEnabled(false);
  teclas->agregar(Qt::Key_Return, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { SBConsultarClick(); });
  // clicked comes from the user only; setChecked() in FormCreate() does not emit it, so no query
  // runs before the window is activated.
  connect(CkNiif, &QCheckBox::clicked, this, [this] { listar(); });
  resize(676, 273);
}

void Tfmovactivo::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  codigo_ = fdmcnt->activo_elegido.trimmed();
  QString descripcion;
  fdmcnt->desc_activo(codigo_, descripcion);
  ECodigo->setText(codigo_);
  EDescripcion->setText(descripcion);
  // Only "2649" starts on the local book; another value, or an empty one, ticks the box.
  CkNiif->setChecked(fdm->configuracion("CONTABILIDAD", "GENERAL",
                                        "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y "
                                        "HACER CONSULTAS")
                         .trimmed() != "2649");
}

void Tfmovactivo::FormActivate() { listar(); }

void Tfmovactivo::listar() {
  QMovactivo->cerrar();
  QMovactivo->set_parametros({codigo_, CkNiif->isChecked() ? "S" : "N"});
  QMovactivo->abrir();
  kv::Decimal debitos, creditos;
  for (int i = 0; i < QMovactivo->registros(); ++i) {
    debitos += kv::decimal_de(QMovactivo->valor(i, "DEBITO"));
    creditos += kv::decimal_de(QMovactivo->valor(i, "CREDITO"));
  }
  LDebitos->setText(monto_movactivo(debitos));
  LCreditos->setText(monto_movactivo(creditos));
}

void Tfmovactivo::SBConsultarClick() {
  fdmcnt->id_comprobante = QMovactivo->vacio() ? QString() : kv::texto_valor(QMovactivo->valor("ID")).trimmed();
  // The ID is set before opening, for the new window to read; when none opens it is cleared, so
  // that a later window does not take it for its own.
  if (!abrir_hija("Tfedtmovimien")) fdmcnt->id_comprobante.clear();
}
