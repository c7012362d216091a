/*
 * Shows the sale lines of one article for one customer in a grid, with three totals under it.
 * FormCreate takes the article, customer and period left in the shared data modules, fills the
 * fields and makes the first read; from then on a changed date or a click on a column title runs
 * leer() again. leer() is the one place that queries the database, and it refreshes grid and
 * totals together so that they agree. SBConsultarClick goes the other way: it leaves the row's id
 * in fdmfact and opens the child window that shows the document.
 */
#include "receivables/detallevtas.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {
// The columns the user may order by. leer() joins the chosen name into the SQL text, where a
// parameter cannot stand for a column, so a name must be listed here before it can reach the
// query.
const QStringList kOrdenables = {"TIPO", "PREFIJO", "NUMERO", "FECDOC", "CANTIDAD", "PRUNIT", "DTO", "IVA", "TOTAL"};
}

// Every sale and return line of one article for one customer between two dates (DETALLE_VENTAS_ARTICULO; a returned
// line counts negative), with the totals of quantity, VAT and amount; F4 opens the line's document. Opened by the
// article windows with the article in Tfdm.codigo_articulo, the period in Tfdm.fecha_inicial / fecha_final and the
// customer in Tfdmter.nit_tercero.
Tfdetallevtas::Tfdetallevtas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdetallevtas");
  setWindowTitle(QString::fromUtf8("Detalle ventas por artículo"));
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(638, 274, 140, 125);
  resize(638, 274);
  CDetalle = new kv::ClientDataSet("CDetalle", this);
  CDetalle->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CDetalle, QString::fromUtf8("Detalle ventas por artículo"), "Detalleventas", this);
  // Takes the pointer by reference, so the call both creates the label and sets the member that
  // leer() later writes to.
  auto suma = [this](QLabel*& l, const QString& nombre) {
    l = new QLabel(this);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(90);
    return control(l, nombre);
  };
  construir(
      this,
      columna({fila({etiqueta(QString::fromUtf8("Artículo:")),
                     campo(Articulo, "Articulo", {.ancho = 110, .solo_lectura = true}),
                     campo(Descripcion, "Descripcion", {.solo_lectura = true}).estirar(1)}),
               fila({etiqueta("Desde:"), fecha(Desde, "Desde"), etiqueta("Hasta:"), fecha(Hasta, "Hasta"), estirar()}),
               control(DBGrid1, "DBGrid1").estirar(1),
               fila({etiqueta("Totales"), estirar(), suma(SumCantidad, "SumCantidad"), suma(SumIva, "SumIva"),
                     suma(SumTotal, "SumTotal")}),
               fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"), estirar(),
                     boton(SBSalir, "SBSalir", "Esc:Salir")})},
              2));
  for (QDateEdit* d : {Desde, Hasta}) d->setDisplayFormat("yyyy/MM/dd");
  DBGrid1->titulos = {{"TIPO", "Tipo doc."}, {"PREFIJO", "Pref."},     {"NUMERO", QString::fromUtf8("Número")},
                      {"FECDOC", "Fecha"},   {"CANTIDAD", "Cantidad"}, {"PRUNIT", "Vr. Unitario"},
                      {"DTO", "%Dto"},       {"IVA", "IVA"},           {"TOTAL", "Total item"}};
  // Hidden but still needed: SBConsultarClick reads both to know which document to open, and
  // leer() uses them to break ties in the order.
  DBGrid1->ocultos = {"ID", "TIPODOC"};
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  // A click on a column title orders by that column and reads again.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    const QString campo = DBGrid1->modelo()->campo_de_columna(c);
    if (!kOrdenables.contains(campo)) return;
    orden_ = campo;
    kv::proteger([this] { leer(); });
  });
  // FormCreate sets both dates while leyendo_ is still true, so neither change starts a read with
  // only half of the period in place.
  auto releer = [this] {
    if (!leyendo_) kv::proteger([this] { leer(); });
  };
  connect(Desde, &QDateEdit::dateChanged, this, releer);
  connect(Hasta, &QDateEdit::dateChanged, this, releer);
}

// The article code is copied and then emptied in fdm, so it serves a single opening, while the
// customer and the dates stay in their modules. leyendo_ drops only after the first read, which
// arms the date fields.
bool Tfdetallevtas::FormCreate() {
  fdm->ConfigurarProviders(this);
  articulo_ = fdm->codigo_articulo;
  fdm->codigo_articulo.clear();
  nit_ = fdmter->nit_tercero;
  Articulo->setText(articulo_);
  QString descripcion;
  fdmArt->desc_articulo(articulo_, descripcion);
  Descripcion->setText(descripcion);
  const QDate desde = QDate::fromString(fdm->fecha_inicial, "yyyy/MM/dd");
  const QDate hasta = QDate::fromString(fdm->fecha_final, "yyyy/MM/dd");
  // A missing or unreadable date falls back to today, so with both of them empty the window opens
  // on today's lines.
  Desde->setDate(desde.isValid() ? desde : fdm->hoy());
  Hasta->setDate(hasta.isValid() ? hasta : fdm->hoy());
  leer();
  leyendo_ = false;
  return true;
}

// Closes the dataset, rebuilds the SQL with the current order and reads every row before adding
// up. With orden_ at FECDOC the clause is ORDER BY FECDOC, TIPODOC, ID, so lines of the same date
// keep a steady order between reads.
void Tfdetallevtas::leer() {
  CDetalle->cerrar();
  // The order is one of the procedure's own column names, never typed text.
  CDetalle->set_sql("SELECT * FROM DETALLE_VENTAS_ARTICULO(?, ?, ?, ?) ORDER BY " + orden_ + ", TIPODOC, ID");
  CDetalle->set_parametros({articulo_, kv::ui::fecha_del_campo(Desde).toString("yyyy/MM/dd"),
                            kv::ui::fecha_del_campo(Hasta).toString("yyyy/MM/dd"), nit_});
  CDetalle->abrir();
  CDetalle->leer_todo();
  DBGrid1->aplicar_columnas();
  SumCantidad->setText(CDetalle->suma("CANTIDAD").toGrouped(2));
  SumIva->setText(CDetalle->suma("IVA").toGrouped(2));
  SumTotal->setText(CDetalle->suma("TOTAL").toGrouped(2));
}

// Works on the dataset's current row and does nothing when there is none. Type 31 opens as an
// invoice; whatever other type the procedure returns opens as a return.
void Tfdetallevtas::SBConsultarClick() {
  if (!CDetalle->activo() || CDetalle->vacio()) return;
  const QString id = CDetalle->texto("ID");
  // The invoice by its type: the short name of type 31 in this database is "FACTURA".
  if (CDetalle->entero("TIPODOC") == 31) {
    fdmfact->id_factura = id;
    // If the child did not open, the id is withdrawn so that it is not left behind for a later
    // window.
    if (!abrir_hija("Tfconsfactventa")) fdmfact->id_factura.clear();
  } else {
    fdmfact->id_devolucion = id;
    if (!abrir_hija("Tfconsdevolucion")) fdmfact->id_devolucion.clear();
  }
}

void Tfdetallevtas::FormClose() { CDetalle->cerrar(); }
