/*
 * Shows one document's payments in a grid with two totals below it, and opens the payment on the
 * current row. The constructor prepares the query but leaves the dataset closed; FormCreate then
 * takes the document's type and id from the shared data module, binds them and opens it. The
 * dataset's structure signal leads to sumar, which refreshes both totals.
 */
#include "ui/abonos_documento.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/vistas_documento.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace kv {

VentanaAbonosDocumento::VentanaAbonosDocumento(const Clase& clase, const char* nombre, QWidget* parent)
    : Ventana(parent), clase_(clase) {
  setObjectName(nombre);
  setWindowTitle("Abonos al documento");
  setWindowFlag(Qt::Window);
  colocacion = Colocacion::centrada(455, 240, 140, 125);
  resize(455, 240);

  CAbonos = new ClientDataSet("CAbonos", this);
  CAbonos->set_conexion(&fdm->Ketrova);
  // A procedure name cannot be a bound parameter, so it is written into the text; the two '?' are
  // bound in FormCreate, type first, then id.
  CAbonos->set_sql(QString("select * from %1(?, ?) order by FECHA").arg(clase_.procedimiento));
  DBGridEh1 = new Grilla(CAbonos, "Abonos al documento", "Abonos", this);

  construir(this,
            columna({control(DBGridEh1, "DBGridEh1").estirar(1),
                     panel("Pie", fila({etiqueta("Totales"), estirar(), etiqueta("Abono:"),
                                        etiqueta(SumAbono, "SumAbono", {}, {.monto = true}), espacio(12),
                                        etiqueta("Retenciones:"), etiqueta(SumRetes, "SumRetes", {}, {.monto = true})},
                                       0)),
                     panel(Panel1, "Panel1",
                           fila({boton(SBConsultar, "SBConsultar", "F4: Consultar"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    2));
  DBGridEh1->titulos = {{"TIPODOC", "Tipo doc."}, {"PREFIJO", "Pref."}, {"NUMERO", "Número"},
                        {"FECHA", "Fecha"},       {"ABONO", "Abono"},   {"RETES", "Retenciones"}};
  // Hidden from the user, but SBConsultarClick reads both from the current row.
  DBGridEh1->ocultos = {"TIPOAB", "IDAB"};
  // Enabling sorting sorts at once by the indicator's column; -1 names none, so the query's FECHA
  // order is not replaced.
  DBGridEh1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  DBGridEh1->setSortingEnabled(true);

  if (clase_.tecla_f4) teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  al_pulsar(SBSalir, [this] { cerrar(); });
  connect(CAbonos, &ClientDataSet::estructura_cambiada, this, [this] { sumar(); });
  // The dataset is still closed here, so both totals start as a formatted zero.
  sumar();
}

void VentanaAbonosDocumento::FormCreate() {
  fdm->ConfigurarProviders(this);
  pintar_panel(Panel1);
  instalar_duracion_busquedas();
  tipo_ = fdm->tipo_doc;
  id_ = fdm->id_doc;
  // Cleared only after both values are copied, so a later window cannot pick up this document.
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  // toInt gives 0 for an empty or non-numeric text.
  CAbonos->set_parametros({tipo_.toInt(), id_.toInt()});
  CAbonos->abrir();
}

void VentanaAbonosDocumento::sumar() {
  bool activo = CAbonos->activo();
  SumAbono->setText((activo ? CAbonos->suma("ABONO") : Decimal()).toGrouped(2));
  SumRetes->setText((activo ? CAbonos->suma("RETES") : Decimal()).toGrouped(2));
}

void VentanaAbonosDocumento::SBConsultarClick() {
  if (!CAbonos->activo() || CAbonos->vacio()) return;
  abrir_vista_documento(int(CAbonos->entero("TIPOAB")), CAbonos->texto("IDAB"), clase_.tipos,
                        [this](const QString& clase) { return abrir_hija(clase); });
}

void VentanaAbonosDocumento::FormClose() { CAbonos->cerrar(); }

}  // namespace kv
