/*
 * Shows an article's movements over a range of dates and opens the document behind a row.
 * FormCreate takes the article and dates left in fdm, actualice_movimiento runs the stored
 * procedure with the state of the check boxes, and sumar fills the totals. Reading is started by
 * F2, F5 or their buttons, not by FormCreate. kv::abrir_documento_movimiento, defined here, also
 * serves the lot and serial windows.
 */
#include "articles/movarti.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmimport.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

// These columns are shown only while "Mostrar kardex" is ticked; see columnas_kardex.
const QStringList kColumnasKardex = {"COSTOENT", "COSTOSAL", "SALDOP"};

// The document types that move stock, whose views the movements open.
const std::vector<int> kTiposMovimiento = {11, 12, 13, 14, 15, 16, 21, 22, 24, 27, 31, 32, 33, 137};
// The same types without 27 and 137, used when the caller is a list of lots or serials.
const std::vector<int> kTiposLotes = {11, 12, 13, 14, 15, 16, 21, 22, 24, 31, 32, 33};

// For 17 March it gives 1 March; FormCreate builds both default dates on it.
QDate primer_dia(const QDate& d) { return QDate(d.year(), d.month(), 1); }

}  // namespace

// The movements of one article between two dates: entries, issues and the running stock, and with the kardex the values
// in the local or the NIIF book; "F4:Consultar" opens the document that made the row in its own view.
Tfmovarti::Tfmovarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmovarti");
  setWindowTitle("Movimiento por artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(145, 150);
  resize(900, 480);

  CMovarti = new kv::ClientDataSet("CMovarti", this);
  CMovarti->set_conexion(&fdm->Ketrova);
  // The placeholders are, in order: article, first date, last date, kardex S/N, NIIF S/N and
  // branch, as actualice_movimiento passes them.
  CMovarti->set_sql("select * FROM MOVARTI_CANTIDADES(?, ?, ?, ?, ?, ?)");
  CTipodoc = new kv::ClientDataSet("CTipodoc", this);
  CTipodoc->set_conexion(&fdm->Ketrova);
  CTipodoc->set_sql("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO");
  DBGrid1 = new kv::Grilla(CMovarti, "Movimiento por artículo", "ConsMovArti", this);

  construir(
      this,
      columna(
          // The dates as wide as a date; the article's name takes the row's room.
          {panel("Panel2",
                 columna({
                     fila({etiqueta("Fecha desde:"), fecha(FecIni, "FecIni", {.ancho = 120}), etiqueta("Fecha hasta:"),
                           fecha(FecFin, "FecFin", {.ancho = 120}), boton(SBCalcula, "SBCalcula", "F2:Calcula"),
                           estirar()}),
                     fila({etiqueta("Artículo:"), campo(Articulo, "Articulo", {.solo_lectura = true}).estirar(1)}),
                     fila({casilla(ckfiltro, "ckfiltro", "Habilitar filtros"),
                           casilla(ckkardex, "ckkardex", "Mostrar kardex"), casilla(ckniif, "ckniif", "Costos NIIF"),
                           estirar()}),
                 })),
           control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
           panel("Pie", fila({etiqueta("Totales"), estirar(), etiqueta("Entradas:"),
                              etiqueta(SumEntradas, "SumEntradas", {}, {.monto = true}), espacio(12),
                              etiqueta("Salidas:"), etiqueta(SumSalidas, "SumSalidas", {}, {.monto = true})},
                             0)),
           panel(
               Panel1, "Panel1",
               fila({boton(SBActualizar, "SBActualizar", "F5:Actualizar"),
                     boton(SBConsultar, "SBConsultar", "F4:Consultar"), boton(SBVentasAno, "SBVentasAno", "F9:Vta Año"),
                     estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"TIPODOC", "Tipo doc."},  {"PREFIJO", "Prefijo"},     {"NUMERO", "Número"},
                      {"FECHA", "Fecha"},        {"CONCEPTO", "Concepto"},   {"CODBOD", "Bod"},
                      {"CANTENT", "Entradas"},   {"COSTOENT", "Costo Ent."}, {"CANTSAL", "Salidas"},
                      {"COSTOSAL", "Costo Sal"}, {"SALDOC", "Existencia"},   {"SALDOP", "Valor"}};
  DBGrid1->verticalHeader()->setVisible(true);  // numbered rows
  DBGrid1->setSortingEnabled(true);
  // No column starts as the sorted one, so the rows stay in the order of the procedure. The
  // running stock in SALDOC can only be followed down the grid in that order.
  DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // The selected cells: blue and yellow while the grid has the focus, grey and white when it has not.
  QPalette p = DBGrid1->palette();
  p.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 255));
  p.setColor(QPalette::Active, QPalette::HighlightedText, QColor(255, 255, 0));
  p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(128, 128, 128));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(255, 255, 255));
  DBGrid1->setPalette(p);
  // Runs after each opening and covers the kardex columns too, even while they are hidden, since
  // they can be shown later without a new query.
  CMovarti->despues_abrir = [](kv::ClientDataSet& ds) {
    for (const char* c : {"CANTENT", "COSTOENT", "CANTSAL", "COSTOSAL", "SALDOC", "SALDOP"}) ds.campo(c).decimales = 2;
  };
  // Hides the kardex columns from the start. It reads ckkardex, so it must come after construir
  // has created the check box.
  columnas_kardex();

  teclas->agregar(Qt::Key_F2, [this] { actualice_movimiento(); });
  teclas->agregar(Qt::Key_F5, [this] { actualice_movimiento(); });
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBCalcula, [this] { actualice_movimiento(); });
  kv::al_pulsar(SBActualizar, [this] { actualice_movimiento(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBVentasAno, [this] { SBVentasAnoClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
  connect(ckfiltro, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  // The tick changes only the visible columns; the procedure receives it at the next calculation.
  connect(ckkardex, &QCheckBox::toggled, this, [this] { columnas_kardex(); });
  // Keeps the totals in step when the data set signals a change of structure, not just after a
  // calculation.
  connect(CMovarti, &kv::ClientDataSet::estructura_cambiada, this, [this] { sumar(); });
  sumar();
}

// Takes the article and the optional range from fdm, then empties those fields so that they do not
// carry over to the next window. No movements are read yet.
void Tfmovarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo;
  QString descripcion;
  fdmArt->desc_articulo(articulo_, descripcion);
  Articulo->setText(descripcion);
  Articulo->setCursorPosition(0);

  const QDate hoy = QDate::currentDate();
  // An empty or malformed text gives an invalid date. Each end of the range then falls back
  // separately to the current month, so a caller may hand over just one of them.
  QDate desde = QDate::fromString(fdm->fecha_inicial.trimmed(), "yyyy/MM/dd");
  QDate hasta = QDate::fromString(fdm->fecha_final.trimmed(), "yyyy/MM/dd");
  if (!desde.isValid()) desde = primer_dia(hoy);
  // The last day of the month is the first day of the next month less one: for 10 February 2024, 1
  // March less a day is 29 February.
  if (!hasta.isValid()) hasta = primer_dia(hoy).addMonths(1).addDays(-1);
  FecIni->setDate(desde);
  FecFin->setDate(hasta);
  fdm->codigo_articulo.clear();
  fdm->fecha_inicial.clear();
  fdm->fecha_final.clear();
  // Stays open for the life of the window, as SBConsultarClick looks the document type up in it.
  CTipodoc->abrir();
}

// Brings the set of hidden columns into line with the kardex tick. Adding or removing a name twice
// does no harm, so it can be called at any time after construction.
void Tfmovarti::columnas_kardex() {
  const bool kardex = ckkardex->isChecked();
  for (const QString& c : kColumnasKardex) {
    if (kardex)
      DBGrid1->ocultos.remove(c);
    else
      DBGrid1->ocultos.insert(c);
  }
  // Always hidden, but SBConsultarClick needs its value to open the document.
  DBGrid1->ocultos.insert("IDMOV");
  // The changes to the set are put into effect in the grid by this call.
  DBGrid1->aplicar_columnas();
  ckniif->setEnabled(kardex);  // keeps its tick, which the next calculation still sends
}

void Tfmovarti::actualice_movimiento() {
  // A date not typed whole is told before anything is read.
  const QDate desde = kv::ui::fecha_del_campo(FecIni), hasta = kv::ui::fecha_del_campo(FecFin);
  // Both dates have been read by now, so a rejected date leaves the previous rows on screen.
  CMovarti->cerrar();
  CMovarti->set_parametros(
      {articulo_, desde, hasta, ckkardex->isChecked() ? "S" : "N", ckniif->isChecked() ? "S" : "N", fdm->sucursal});
  CMovarti->abrir();
  sumar();
}

// Also called while the data set is closed, as at the end of the constructor; both totals are then
// zero instead of a sum over a closed set.
void Tfmovarti::sumar() {
  const bool activo = CMovarti->activo();
  SumEntradas->setText((activo ? CMovarti->suma("CANTENT") : kv::Decimal()).toGrouped(2));
  SumSalidas->setText((activo ? CMovarti->suma("CANTSAL") : kv::Decimal()).toGrouped(2));
}

// Passes on the type, the id and the list of types allowed for the caller. The view is opened as a
// child of w, so w must be a live window during the call.
bool kv::abrir_documento_movimiento(kv::Ventana* w, int tipo, const QString& id, bool lotes_y_seriales) {
  return kv::abrir_vista_documento(tipo, id, lotes_y_seriales ? kTiposLotes : kTiposMovimiento,
                                   [w](const QString& clase) { return w->abrir_hija(clase); });
}

bool Tfmovarti::abrir_documento(int tipo, const QString& id) { return kv::abrir_documento_movimiento(this, tipo, id); }

// Does nothing on an empty list or on a row without IDMOV, which has no document to open.
void Tfmovarti::SBConsultarClick() {
  if (!CMovarti->activo() || CMovarti->vacio() || CMovarti->es_nulo("IDMOV")) return;
  // The row holds only the short name of the type. localizar finds it in CTipodoc and leaves the
  // cursor there, so that TIDO_COD below belongs to it.
  if (!CTipodoc->activo() || !CTipodoc->localizar("TIDO_NOMCORTO", CMovarti->texto("TIPODOC"))) return;
  abrir_documento(int(CTipodoc->entero("TIDO_COD")), CMovarti->texto("IDMOV"));
}

// Needs option 9 of "FACTURACION". Without it the user gets a message and this whole window
// closes, not just the action.
void Tfmovarti::SBVentasAnoClick() {
  if (!fdm->valide_acceso("FACTURACION", 9)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  // The article is handed over through the shared module, so it has to be set before the child
  // window is opened.
  fdmArt->articulo_ventas_ano = articulo_;
  abrir_hija("Tfvtasanualesa");
}

void Tfmovarti::FormClose() {
  CMovarti->cerrar();
  CTipodoc->cerrar();
}
