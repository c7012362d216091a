/*
 * Three windows share one life cycle. The constructor builds the widgets and data sets, FormCreate
 * copies the article, lot or serial that the caller left in the shared modules fdm and fdmArt, and
 * the queries then run with those private copies. Tfmovlote and Tfdocserial read their rows again
 * on activation, while Tfbuscdocserial reads when a search is made. Tfmovlote and Tfbuscdocserial
 * pass the selected row's document type and id to kv::abrir_documento_movimiento, which opens the
 * document's view.
 */
#include "articles/lotes_seriales.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "articles/movarti.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

// Keyed by the column names of the result, and shared by the serial window and the search window.
// TIPO and IDDOC have no title because both windows hide them.
const QHash<QString, QString> kTitulosDocumentos = {{"NOMTIPO", "Tipo"}, {"PREF", "Pref"},     {"NUMERO", "Número"},
                                                    {"FECHA", "Fecha"},  {"CODBOD", "Bodega"}, {"ENTRADA", "Entr."}};

// The grid of a documents list: local sorting, the filter row and the entry flag as a check box.
void preparar_grilla(kv::Grilla* g, QCheckBox* filtro) {
  g->setSortingEnabled(true);
  // Section -1 means that no column is the sorted one, so the rows keep the order of the query
  // until the user clicks a header. It comes after setSortingEnabled, which sorts at once by
  // whatever section the header holds.
  g->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  // The grid is the context object of the connection, so the lambda, which holds a bare pointer to
  // it, is dropped when the grid is destroyed.
  QObject::connect(filtro, &QCheckBox::toggled, g, [g](bool si) { g->mostrar_filtros(si); });
}

}  // namespace

// --- Tfmovlote ------------------------------------------------------------------------------------------------------

// Lots and serial numbers through the documents that moved them: the movements of one lot of an article in one
// warehouse between two dates (Tfmovlote), the documents of one serial number (Tfdocserial), and the search of the
// documents of a lot or serial typed by the user (Tfbuscdocserial).
Tfmovlote::Tfmovlote(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fmovlote");
  setWindowTitle("Movimiento por lote");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);
  resize(760, 420);
  CMovlote = new kv::ClientDataSet("CMovlote", this);
  CMovlote->set_conexion(&fdm->Ketrova);
  // actualice_movimiento fills the six placeholders by position: article, warehouse, lot, first
  // date, last date and branch.
  CMovlote->set_sql("select * FROM MOVLOTES_DESDE_HASTA(?, ?, ?, ?, ?, ?)");
  // Runs after each opening and gives both quantity columns two decimals, the same precision as
  // the totals under the grid.
  CMovlote->despues_abrir = [](kv::ClientDataSet& ds) {
    ds.campo("CANTENT").decimales = 2;
    ds.campo("CANTSAL").decimales = 2;
  };
  CTipodoc = new kv::ClientDataSet("CTipodoc", this);
  CTipodoc->set_conexion(&fdm->Ketrova);
  // The list of document types turns the short name in a movement row into the numeric code that
  // opening a document needs; see SBConsultarClick.
  CTipodoc->set_sql("SELECT * FROM TIPO_DOCUMENTO ORDER BY TIDO_NOMLARGO");
  DBGrid1 = new kv::Grilla(CMovlote, "Movimiento por lote", "ConsMovlote", this);
  // The helpers receive the member pointers and fill them with the widgets they create. Whatever
  // uses ckfiltro, the buttons or the date fields must therefore come after this call.
  construir(this,
            columna({rejilla({{etiqueta("Fecha desde:"), fecha(FecIni, "FecIni"), etiqueta("Fecha hasta:"),
                               fecha(FecFin, "FecFin")},
                              {etiqueta("Lote:"), campo(Lote, "Lote", {.solo_lectura = true}),
                               etiqueta("Fecha vencimiento:"), campo(Vence, "Vence", {.solo_lectura = true})},
                              {casilla(ckfiltro, "ckfiltro", "Habilitar filtros"), nada(), nada(), nada()}}),
                     control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                     panel("Pie", fila({etiqueta("Totales"), estirar(), etiqueta("Entradas:"),
                                        etiqueta(SumEntradas, "SumEntradas", {}, {.monto = true}), espacio(12),
                                        etiqueta("Salidas:"), etiqueta(SumSalidas, "SumSalidas", {}, {.monto = true})},
                                       0)),
                     panel(Panel1, "Panel1",
                           fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"),
                                 boton(SBActualizar, "SBActualizar", "F5:Actualizar"), estirar(),
                                 boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                    4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = {{"TIPODOC", "Tipo doc."}, {"PREFIJO", "Prefijo"},  {"NUMERO", "Número"},  {"FECHA", "Fecha"},
                      {"CONCEPTO", "Concepto"}, {"CANTENT", "Entradas"}, {"CANTSAL", "Salidas"}};
  // IDMOV is hidden but must stay in the result, because SBConsultarClick opens the document with
  // it.
  DBGrid1->ocultos = {"IDMOV", "NIT", "CONS"};
  preparar_grilla(DBGrid1, ckfiltro);
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { actualice_movimiento(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBActualizar, [this] { actualice_movimiento(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBConsultarClick(); }); });
}

// Takes over what the caller left in the shared modules, sets the current month as the range and
// only then lets date changes start queries. No movements are read here; the first activation
// after this does it.
void Tfmovlote::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo;
  bodega_ = fdmArt->bodega_consulta;
  lote_ = fdmArt->lote_consulta;
  Lote->setText(lote_);
  Vence->setText(fdmArt->vence_lote_consulta);  // as the stock window handed it
  // The range runs from the first to the last day of the current month: on 10 February 2024 it is
  // 1 to 29 February, since daysInMonth knows leap years.
  const QDate hoy = QDate::currentDate();
  FecIni->setDate(QDate(hoy.year(), hoy.month(), 1));
  FecFin->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
  // Emptied once the private copies exist, so that this article and warehouse are not taken up by
  // another window later. The copies above have to be made first.
  fdm->codigo_articulo.clear();
  fdmArt->bodega_consulta.clear();
  CTipodoc->abrir();
  // Connected after the two setDate calls on purpose: earlier, filling in the initial dates would
  // already have started the query.
  connect(FecIni, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { actualice_movimiento(); }); });
  connect(FecFin, &QDateEdit::dateChanged, this, [this] { kv::proteger([this] { actualice_movimiento(); }); });
  // From here on FormActivate may query, as the article, warehouse, lot and dates are all in
  // place.
  creada_ = true;
}

// Back from a document's view the rows are read again.
void Tfmovlote::FormActivate() {
  // An activation that arrives before FormCreate has finished would query with empty keys, so it
  // is ignored.
  if (!creada_) return;
  DBGrid1->setFocus();
  actualice_movimiento();
}

// Runs the procedure again with the current dates and refreshes both totals. The data set is
// closed first so that the new parameters take effect on opening. For a lot with one purchase of
// 60 and one sale of 42, the totals show 60 and 42.
void Tfmovlote::actualice_movimiento() {
  CMovlote->cerrar();
  CMovlote->set_parametros(
      {articulo_, bodega_, lote_, kv::ui::fecha_del_campo(FecIni), kv::ui::fecha_del_campo(FecFin), fdm->sucursal});
  CMovlote->abrir();
  SumEntradas->setText(CMovlote->suma("CANTENT").toGrouped(2));
  SumSalidas->setText(CMovlote->suma("CANTSAL").toGrouped(2));
}

// Opens the document behind the selected row. It does nothing when the list is closed or empty, or
// when the row's type is not in TIPO_DOCUMENTO.
void Tfmovlote::SBConsultarClick() {
  if (!CMovlote->activo() || CMovlote->vacio()) return;
  // localizar also moves CTipodoc to the matching row, and the TIDO_COD read below is taken from
  // that row.
  if (!CTipodoc->localizar("TIDO_NOMCORTO", CMovlote->texto("TIPODOC"))) return;
  // The final true selects the shorter list of document types, the one for lots and serials.
  kv::abrir_documento_movimiento(this, int(CTipodoc->entero("TIDO_COD")), CMovlote->texto("IDMOV"), true);
}

void Tfmovlote::FormClose() {
  CMovlote->cerrar();
  CTipodoc->cerrar();
}

// --- Tfdocserial ----------------------------------------------------------------------------------------------------

Tfdocserial::Tfdocserial(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocserial");
  setWindowTitle("Documentos serial");
  setWindowFlag(Qt::Window);
  resize(426, 280);
  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  // The parameters are the article and then the serial, and the newest documents come first.
  CDocumentos->set_sql("select * FROM DOCUMENTOS_SERIAL(?, ?) order by FECHA DESC");
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos serial", "DocsSerial", this);
  construir(this, columna({formulario({{"Serial:", campo(Serial, "Serial", {.solo_lectura = true})},
                                       {"Artículo:", campo(Articulo, "Articulo", {.solo_lectura = true})}}),
                           casilla(ckfiltro, "ckfiltro", "Habilitar filtros"),
                           control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBActualizar, "SBActualizar", "F5:Actualizar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = kTitulosDocumentos;
  DBGrid1->ocultos = {"TIPO", "IDDOC"};
  // Makes the model show the ENTRADA flag as a check box; preparar_grilla adds only the sorting
  // and the filter row.
  DBGrid1->modelo()->casillas.insert("ENTRADA");
  preparar_grilla(DBGrid1, ckfiltro);
  teclas->agregar(Qt::Key_F5, [this] { actualice(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBActualizar, [this] { actualice(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Copies the article and serial handed over by the caller, empties both shared fields and loads
// the list. The order matters: actualice uses the private copies.
void Tfdocserial::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo;
  serial_ = fdmArt->lote_consulta;
  Serial->setText(serial_);
  QString des;
  // The description comes back through the second argument.
  fdmArt->desc_articulo(articulo_, des);
  Articulo->setText(des);
  // Shows a long description from its beginning instead of its end.
  Articulo->setCursorPosition(0);
  fdm->codigo_articulo.clear();
  fdmArt->lote_consulta.clear();
  actualice();
}

void Tfdocserial::FormActivate() {
  DBGrid1->setFocus();
  actualice();
}

// Reads the list again for the same article and serial, which stay fixed for the life of the
// window.
void Tfdocserial::actualice() {
  CDocumentos->cerrar();
  CDocumentos->set_parametros({articulo_, serial_});
  CDocumentos->abrir();
}

void Tfdocserial::FormClose() { CDocumentos->cerrar(); }

// --- Tfbuscdocserial ------------------------------------------------------------------------------------------------

Tfbuscdocserial::Tfbuscdocserial(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscdocserial");
  setWindowTitle("Busqueda documentos lote/serial");
  setWindowFlag(Qt::Window);
  resize(426, 280);
  // No SQL is set here: SBBuscarClick chooses the procedure at each search, depending on how the
  // article is controlled.
  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CDocumentos, "Busqueda documentos lote/serial", "DocsSerial", this);
  construir(this, columna({fila({etiqueta(LbBuscar, "LbBuscar", "Serial:"), campo(EdBuscar, "EdBuscar", {.largo = 50}),
                                 boton(SBBuscar, "SBBuscar", "Buscar", {.junto_campo = true})}),
                           casilla(ckfiltro, "ckfiltro", "Habilitar filtros"),
                           control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->titulos = kTitulosDocumentos;
  DBGrid1->ocultos = {"TIPO", "IDDOC"};
  DBGrid1->modelo()->casillas.insert("ENTRADA");
  preparar_grilla(DBGrid1, ckfiltro);
  teclas->agregar(Qt::Key_F4, [this] { SBConsultarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  kv::al_pulsar(SBConsultar, [this] { SBConsultarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  // Leaving the text box (Enter moves on as Tab) searches.
  connect(EdBuscar, &QLineEdit::editingFinished, this, [this] { kv::proteger([this] { SBBuscarClick(); }); });
}

// Takes the article from the search criterion left in fdmArt, empties that field and adapts the
// caption to the article's kind of control.
void Tfbuscdocserial::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdmArt->criterio_busqueda_articulo;
  fdmArt->criterio_busqueda_articulo.clear();
  const QString control =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT ARTI_EXIST FROM ARTICULO WHERE ARTI_COD = ?", {articulo_}))
          .trimmed();
  // Only "S" in ARTI_EXIST means control by serial number; with another value the window asks for
  // a lot. The text is trimmed so that padding cannot spoil the comparison.
  if (control != "S") LbBuscar->setText("Lote:");
}

// Only sets the focus. The rows found earlier stay as they are when the user comes back from a
// document.
void Tfbuscdocserial::FormActivate() { EdBuscar->setFocus(); }

// Reads the article's kind of control again and runs the matching procedure. Both must return TIPO
// and IDDOC, which SBConsultarClick reads, and the columns named in kTitulosDocumentos.
void Tfbuscdocserial::SBBuscarClick() {
  const QString control =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT ARTI_EXIST FROM ARTICULO WHERE ARTI_COD = ?", {articulo_}))
          .trimmed();
  CDocumentos->cerrar();
  if (control == "S") {
    // A serial is looked up in every article.
    CDocumentos->set_sql("select * FROM DOCUMENTOS_SERIAL('', ?) order by FECHA DESC");
    // One value here and two in the other branch: the parameter list must match the placeholders
    // of the SQL just set.
    CDocumentos->set_parametros({EdBuscar->text()});
  } else {
    // A lot is looked up within this window's article only, hence the extra parameter.
    CDocumentos->set_sql("select * FROM DOCUMENTOS_LOTE(?, ?) order by FECHA DESC");
    CDocumentos->set_parametros({articulo_, EdBuscar->text()});
  }
  CDocumentos->abrir();
}

// The rows already carry the numeric document type in TIPO, so no look-up in TIPO_DOCUMENTO is
// needed, unlike in Tfmovlote.
void Tfbuscdocserial::SBConsultarClick() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  kv::abrir_documento_movimiento(this, int(CDocumentos->entero("TIPO")), CDocumentos->texto("IDDOC"), true);
}

void Tfbuscdocserial::FormClose() { CDocumentos->cerrar(); }
