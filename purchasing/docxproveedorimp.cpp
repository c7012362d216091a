/*
 * Holds two plain rules for consolidated rows, which touch no database, and the window where a
 * supplier's pending documents are chosen. The window exchanges its input and results with its
 * opener through shared data module fields: FormCreate() copies the input into members and clears
 * part of it, and leer() fills the list. It can then end in two ways. A consolidation leaves a
 * batch number and closes as accepted, while a plain selection leaves the document's text and
 * closes as rejected, so the opener must look at the fields as well as the result.
 */
#include "purchasing/docxproveedorimp.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmimport.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;
using kv::Decimal;

namespace kv::consolidacion {

// Merges the rows of each article into one, in order of first appearance, with the quantity in
// base units and a weighted price. Two rows of an article, 2 with factor 12 at 24.00 and 6 with
// factor 1 at 2.50, give quantity 24 + 6 = 30 and value 48 + 15 = 63, hence a price of 2.10.
std::vector<FilaConsolidada> sume_por_articulo(const std::vector<FilaConsolidada>& filas, QStringList* sin_cantidad) {
  struct Grupo {
    FilaConsolidada fila;
    Decimal cantidad, valor;
  };
  std::vector<Grupo> grupos;
  // Maps an article to its index in grupos, not to an address, because the vector may move its
  // elements as it grows.
  std::map<QString, size_t> posicion;
  for (const FilaConsolidada& f : filas) {
    // The current size is the index a new group is about to get; for a known article it is ignored
    // and the stored index comes back.
    auto [it, nuevo] = posicion.try_emplace(f.articulo, grupos.size());
    if (nuevo) grupos.push_back({f, {}, {}});
    Grupo& g = grupos[it->second];
    // Taking the greatest value of these four fields makes them independent of the order of the
    // rows. Any other field keeps what the article's first row had.
    g.fila.codigo = std::max(g.fila.codigo, f.codigo);
    g.fila.unidad = std::max(g.fila.unidad, f.unidad);
    g.fila.descripcion = std::max(g.fila.descripcion, f.descripcion);
    g.fila.origen = std::max(g.fila.origen, f.origen);
    g.cantidad += Decimal::producto(f.cantidad, f.factor, Redondeo::MitadPar);
    // The price belongs to the row's own unit, so the factor takes no part here. Each row's value
    // is rounded to two decimals before it is added, with halves going to the even digit: 0.125
    // enters as 0.12.
    g.valor += Decimal::producto(f.cantidad, f.precio, Redondeo::MitadPar).redondeado(2, Redondeo::MitadPar);
  }
  std::vector<FilaConsolidada> r;
  for (Grupo& g : grupos) {
    // A zero quantity, also one reached by rows that cancel out, cannot divide the value below, so
    // the article is left out. Its code is appended to the caller's list when one is given; a null
    // pointer is accepted.
    if (g.cantidad.esCero()) {
      if (sin_cantidad) *sin_cantidad << g.fila.articulo;
      continue;
    }
    g.fila.cantidad = g.cantidad;
    // The raw value kScale is the number 1: the quantity already includes each row's factor, and
    // applying a factor again would count it twice.
    g.fila.factor = Decimal::fromRaw(Decimal::kScale);
    // The quotient is rounded, so quantity times price may differ slightly from the summed value,
    // as with 10.00 over 3.
    g.fila.precio = Decimal::cociente(g.valor, g.cantidad, Redondeo::MitadPar);
    r.push_back(g.fila);
  }
  return r;
}

// Each request is followed by a comma, the last one too: "12" and "15" give "12,15,". The text is
// cut at 30 characters wherever that falls, even inside a number, and an empty list gives an empty
// text.
QString orden_importacion(const QStringList& solicitudes) {
  QString texto;
  for (const QString& s : solicitudes) texto += s + ",";
  return texto.left(30);
}

}  // namespace kv::consolidacion

namespace {
// The columns a click on a title may order the list by.
const QStringList kOrdenDocxproveedorimp = {"PREFIJO", "NUMERO", "FECDOC", "VALIDEZ", "SUBTOTAL", "TOTAL"};
}  // namespace

// "Documentos por proveedor": a supplier's purchase orders (23) or import requests (130) with something still pending
// at a date (DOCCOMPRA_X_IMPORT), several of which F4 consolidates into one batch for the import invoice
// (CONSOLIDE_PENDIENTES, one transaction, Tfdm.lote_consolidacion); F8 lists a document's pending items (Tffaltadoc),
// "Seleccionar" hands back its prefix and number. The opener sets the origin and destination types in Tfdm.tipo_doc /
// tipo_doc_destino, the supplier in Tfdmter.nit_tercero and the date in Tfdm.fecha_trabajo. Beside it, the plain rules
// TFconsfactpro::consolide_orden turns a batch into items with.
Tfdocxproveedorimp::Tfdocxproveedorimp(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocxproveedorimp");
  setWindowTitle("Documentos por proveedor");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(630, 280, 140, 135);
  resize(630, 280);
  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos por proveedor", "Documentos", this);
  construir(this,
            columna({fila({etiqueta("Proveedor:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                           campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1),
                           casilla(CBFiltros, "CBFiltros", "Habilitar filtros")}),
                     control(kv::grilla_con_filtros(DBGrid1, this)).estirar(1), control(DBGrid1->pie()),
                     fila({boton(SBSalir, "SBSalir", "Esc:Salir"), boton(SBConsolidar, "SBConsolidar", "F4:Consolidar"),
                           boton(SBPendientes, "SBPendientes", "F8:Pendientes"), estirar(),
                           boton(SBSeleccionar, "SBSeleccionar", "Seleccionar")})},
                    2));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->pie()->show();
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->titulos = {{"PREFIJO", "Pref."},     {"NUMERO", QString::fromUtf8("Número")},
                      {"FECDOC", "Fecha"},      {"VALIDEZ", "Validez"},
                      {"SUBTOTAL", "Subtotal"}, {"TOTAL", "Total"}};
  // The id is fetched but kept out of sight: consolidating and listing pending items both identify
  // the document by it.
  DBGrid1->ocultos = {"ID"};
  DBGrid1->sumar("SUBTOTAL");
  DBGrid1->sumar("TOTAL");
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F4, [this] { SBConsolidarClick(); });
  teclas->agregar(Qt::Key_F8, [this] { SBPendientesClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar_con(QDialog::Rejected); });
  kv::al_pulsar(SBConsolidar, [this] { SBConsolidarClick(); });
  kv::al_pulsar(SBPendientes, [this] { SBPendientesClick(); });
  kv::al_pulsar(SBSeleccionar, [this] { SBSeleccionarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar_con(QDialog::Rejected); });
  // A double click chooses the row as "Seleccionar" does: nothing is consolidated.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionarClick(); }); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
    // The clicked position is translated to a field name through the model, and titles outside the
    // allowed list are ignored.
    const QString campo = DBGrid1->modelo()->campo_de_columna(c);
    if (kOrdenDocxproveedorimp.contains(campo)) kv::proteger([this, campo] { leer(campo); });
  });
}

bool Tfdocxproveedorimp::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  origen_ = fdm->tipo_doc.toInt();
  destino_ = fdm->tipo_doc_destino.toInt();
  fecha_ = QDate::fromString(fdm->fecha_trabajo, "yyyy/MM/dd");
  // A missing or malformed date falls back to today.
  if (!fecha_.isValid()) fecha_ = fdm->hoy();
  nit_ = fdmter->nit_tercero.trimmed();
  Nit->setText(nit_);
  QString nombre = fdmter->nombre_proveedor(nit_).trimmed();
  // When the supplier has no name, the box shows the one fdmimport gives for its current
  // codigo_deposito.
  if (nombre.isEmpty()) nombre = fdmimport->nombre_deposito(fdmimport->codigo_deposito);
  Nombre->setText(nombre);
  // Cleared only after being copied, so that a later window does not inherit this supplier or
  // date. An empty documento_elegido is also how the opener sees that nothing was chosen.
  fdmter->nit_tercero.clear();
  fdm->fecha_trabajo.clear();
  fdm->documento_elegido.clear();
  leer("FECDOC");
  return true;
}

// An unknown column returns before the list is closed, so the rows on display stay. Ordering is
// descending, with the id settling ties between documents of the same date or amount.
void Tfdocxproveedorimp::leer(const QString& orden) {
  if (!kOrdenDocxproveedorimp.contains(orden)) return;
  CDocumentos->cerrar();
  // The order is one of the list's own column names, never typed text.
  CDocumentos->set_sql(
      "SELECT PREFIJO, NUMERO, FECDOC, VALIDEZ, SUBTOTAL, TOTAL, ID FROM DOCCOMPRA_X_IMPORT(?, ?, ?, ?) "
      "ORDER BY " +
      orden + " DESC, ID DESC");
  // The values follow the order of the four parameter marks: supplier, origin type, destination
  // type and date.
  CDocumentos->set_parametros({nit_, origen_, destino_, fecha_});
  CDocumentos->abrir();
  CDocumentos->leer_todo();
  DBGrid1->aplicar_columnas();
}

void Tfdocxproveedorimp::SBConsolidarClick() {
  const std::vector<int> filas = CDocumentos->activo() ? DBGrid1->filas_seleccionadas() : std::vector<int>{};
  // A row reported by the grid is not enough: the selection model must hold a fully selected row
  // too, so that nothing is consolidated without an explicit choice.
  if (filas.empty() || DBGrid1->selectionModel()->selectedRows().isEmpty()) {
    // Nothing chosen: it ends as "Seleccionar" does, with nothing consolidated.
    SBSeleccionarClick();
    return;
  }
  std::vector<Tfdmcar::DocumentoLote> docs;
  for (int fila : filas) docs.push_back({origen_, int(CDocumentos->valor(fila, "ID").toInt())});
  const int lote = fdmcar->consolide_pendientes(docs, destino_);
  // The batch number alone does not prove that anything was taken, so its rows are counted.
  // Without this the opener could receive a batch with no items.
  const int items =
      kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CONSOLIDADO_FALTANTES WHERE COFA_ID = ?", {lote}).toInt();
  if (items == 0) {
    // Another desk took what was pending while this one chose.
    leer("FECDOC");
    kv::mostrar(QString::fromUtf8("Los documentos elegidos ya no tienen ítems pendientes: otro equipo los consolidó."));
    return;
  }
  // Set before closing, because the opener reads it once the window has ended as accepted.
  fdm->lote_consolidacion = lote;
  cerrar_con(QDialog::Accepted);
}

void Tfdocxproveedorimp::SBPendientesClick() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  fdm->tipo_doc = QString::number(origen_);
  fdm->tipo_doc_destino = QString::number(destino_);
  fdm->id_doc = CDocumentos->texto("ID");
  QWidget* w = kv::crear_ventana("Tffaltadoc", this);
  if (w) kv::ejecutar_modal(w);
  // Both types are written again after the modal window, so they hold this window's values
  // whatever that one did with them.
  fdm->tipo_doc = QString::number(origen_);
  fdm->tipo_doc_destino = QString::number(destino_);
}

// Prefix and number are joined without a separator: "OC" and "000001" give "OC000001". With an
// empty list the field stays as FormCreate() cleared it. The result is rejected even for a chosen
// document, since accepted stands for a consolidated batch.
void Tfdocxproveedorimp::SBSeleccionarClick() {
  if (CDocumentos->activo() && !CDocumentos->vacio())
    fdm->documento_elegido = CDocumentos->texto("PREFIJO").trimmed() + CDocumentos->texto("NUMERO").trimmed();
  cerrar_con(QDialog::Rejected);
}

void Tfdocxproveedorimp::FormClose() { CDocumentos->cerrar(); }
