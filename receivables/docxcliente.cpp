/*
 * Lists a customer's documents of one type that are pending conversion into another, and lets the
 * user view, choose or consolidate them. FormCreate turns the values left in fdm and fdmter into
 * members and empties most of them; leer() then queries with those members and the branch. Child
 * windows get their document the same way, through ids written to the shared modules just before
 * they open. The result goes back in fdm too, as a batch or a document number, together with the
 * window's closing code. Tffaltadoc, opened from here, consumes the origin, destination and id
 * that SBPendientesClick leaves for it.
 */
#include "receivables/docxcliente.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {
// Opens a document's view as an ordinary modal window without the buttons of the given captions.
void abrir_sin_botones(QWidget* dueno, const QString& clase, const QStringList& botones) {
  // The buttons are hidden before the window runs, so the user doesn't see them come and go. The
  // match is on the exact caption, spaces included: if a caption changes in the view, the lists in
  // SBConsultarClick must change with it, or the button shows again.
  QWidget* w = kv::crear_ventana(clase, dueno);
  if (!w) return;
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (botones.contains(b->text())) b->hide();
  kv::ejecutar_modal(w);
}
}  // namespace

// The documents of one type a customer still has pending conversion into another (the orders still to be invoiced, from
// the statement's "F11:Pedidos"), with totals, advances and the items pending; several of them consolidate into one
// batch (CONSOLIDE_PENDIENTES). Tffaltadoc lists the items one document still has pending.
Tfdocxcliente::Tfdocxcliente(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocxcliente");
  setWindowTitle("Documentos por cliente");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(750, 290, 130, 140);
  resize(750, 290);

  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  // Takes six parameters: five for the procedure and the customer once more for the branch join.
  // The LEFT JOIN keeps documents whose branch has no record, and COALESCE keeps their code
  // visible, since joining text with NULL would make the whole value NULL: branch 2 without a name
  // reads "2 - ". The highest id comes first.
  CDocumentos->set_sql(
      "SELECT D.PREFIJO, D.NUMERO, D.FECDOC, D.ORDENCLI, D.VEND, D.VALIDEZ, D.SUBTOTAL, D.IVA, D.TOTAL, D.ANTICIPOS, "
      "D.SALDO, D.SUCUR || ' - ' || COALESCE(S.CLSU_NOMBRE, '') AS SUCURSAL, D.OBS, D.ID, D.CONSUMO "
      "FROM DOCVENTAS_X_CLIENTE(?, ?, ?, ?, ?) D "
      "LEFT JOIN CLIENTE_SUCURSALES S ON S.TERC_NIT = ? AND S.CLCU_COD = D.SUCUR ORDER BY D.ID DESC");
  CAnticipos = new kv::ClientDataSet("CAnticipos", this);
  CAnticipos->set_conexion(&fdm->Ketrova);
  CAnticipos->set_sql("SELECT ANTICIPO, FECHA, MONTO FROM ANTICIPOS_PEDIDO(?)");
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos por cliente", "Documentos", this);
  DBGrid2 = new kv::Grilla(CAnticipos, "Anticipos recibidos", "Anticipos", this);

  construir(
      this,
      columna(
          {fila({etiqueta("Cliente:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                 campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), etiqueta("Sucursal:"),
                 lista(LSuc, "LSuc", {.ancho = 90}), casilla(CBFiltros, "CBFiltros", "Habilitar filtros")}),
           control(DBGrid1, "DBGrid1").estirar(1),
           panel(PAnticipos, "PAnticipos",
                 columna({etiqueta("Anticipos recibidos"), control(DBGrid2, "DBGrid2"),
                          fila({estirar(), boton(SBContinua, "SBContinua", "F5:Continua")})})),
           panel(Panel1, "Panel1",
                 fila({boton(SBConsultar, "SBConsultar", "F4:Consultar"),
                       boton(SBAnticipos, "SBAnticipos", "F5:Anticipos"),
                       boton(SBConsolidar, "SBConsolidar", "F4:Consolidar"),
                       boton(SBPendientes, "SBPendientes", "F8:Pendientes"), boton(SBCruces, "SBCruces", "F9:Cruces"),
                       boton(SBSeleccionar, "SBSeleccionar", "Seleccionar"), estirar(),
                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
          2));
  // The advances panel and its button start hidden; FormCreate shows the button for origin 34
  // alone.
  PAnticipos->hide();
  SBAnticipos->hide();
  DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid1->titulos = {{"PREFIJO", "Prefijo"},   {"NUMERO", QString::fromUtf8("Número")},
                      {"FECDOC", "Fecha"},      {"ORDENCLI", "Orden Cliente"},
                      {"VEND", "Vend."},        {"VALIDEZ", "Validez"},
                      {"SUBTOTAL", "Subtotal"}, {"IVA", "IVA"},
                      {"TOTAL", "Total"},       {"ANTICIPOS", "Anticipos"},
                      {"SALDO", "Saldo"},       {"SUCURSAL", "Sucursal"},
                      {"OBS", "Observaciones"}};
  // ID stays in the dataset for the button actions. ANTICIPOS and SALDO are taken off this list in
  // FormCreate when the origin is 34.
  DBGrid1->ocultos = {"ID", "CONSUMO", "ANTICIPOS", "SALDO"};
  DBGrid2->titulos = {{"ANTICIPO", "Anticipo"}, {"FECHA", "Fecha"}, {"MONTO", "Monto"}};

  // Enter chooses the current document here, so its use as Tab is switched off before the keys are
  // assigned.
  teclas->enter_como_tab = nullptr;
  auto tecla = [this](int k, QPushButton* b, const std::function<void()>& accion) {
    kv::tecla_de_boton(teclas, k, b, accion);
  };
  tecla(Qt::Key_F4, SBConsultar, [this] { SBConsultarClick(); });
  tecla(Qt::Key_F7, SBConsolidar, [this] { SBConsolidarClick(); });
  tecla(Qt::Key_F8, SBPendientes, [this] { SBPendientesClick(); });
  tecla(Qt::Key_F9, SBCruces, [this] { SBCrucesClick(); });
  tecla(Qt::Key_Return, SBSeleccionar, [this] { SBSeleccionarClick(); });
  tecla(Qt::Key_Enter, SBSeleccionar, [this] { SBSeleccionarClick(); });
  // Code 3 marks leaving without a result. It differs from Accepted (1), used after consolidating,
  // and Rejected (0), used after choosing a document, so the opener can tell the three apart.
  tecla(Qt::Key_Escape, SBSalir, [this] { cerrar_con(3); });
  // F5 works as a switch: it hides the advances panel if it is open and otherwise loads it,
  // provided that the button is available.
  teclas->agregar(Qt::Key_F5, [this] {
    if (!PAnticipos->isHidden())
      PAnticipos->hide();
    else if (kv::boton_disponible(SBAnticipos))
      SBAnticiposClick();
  });
  kv::al_pulsar(SBAnticipos, [this] { SBAnticiposClick(); });
  kv::al_pulsar(SBContinua, [this] { PAnticipos->hide(); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { kv::proteger([this] { SBSeleccionarClick(); }); });
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGrid1->mostrar_filtros(si); });
}

// Everything handed over is copied to members or locals before the shared fields are emptied, so a
// later opening does not inherit this customer, branch or cut-off. The origin type stays in
// fdm->tipo_doc.
bool Tfdocxcliente::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::instalar_duracion_busquedas();
  origen_ = fdm->tipo_doc.toInt();
  destino_ = fdm->tipo_doc_destino.toInt();
  nit_ = fdmter->nit_tercero;
  const QString sucursal = fdmter->sucursal_documentos;
  corte_ = fdmter->fecha_documentos;
  fdm->tipo_doc_destino.clear();
  fdmter->nit_tercero.clear();
  fdmter->sucursal_documentos.clear();
  fdmter->fecha_documentos.clear();
  // Emptied at the start, so that after closing it holds a number only if the user chose a
  // document.
  fdm->documento_elegido.clear();
  Nit->setText(nit_);
  Nombre->setText(fdmter->nombre_cliente(nit_));
  if (origen_ == 34) SBAnticipos->show();
  // Consolidation is turned off when the destination's own setting asks for the order's codes to
  // be checked. For destination 31 with the setting at "SI" the button is disabled; with "NO", the
  // default, or with a destination other than 31 and 32, it stays enabled.
  bool consolidar = true;
  if (destino_ == 31)
    consolidar = fdm->configuracion_o_defecto("FACTURACION", "FACTURAS", "VERIFICAR CODIGOS DEL PEDIDO", "NO") != "SI";
  else if (destino_ == 32)
    consolidar =
        fdm->configuracion_o_defecto("FACTURACION", "REMISIONES", "VERIFICAR CODIGOS DEL PEDIDO", "NO") != "SI";
  SBConsolidar->setEnabled(consolidar);
  // Advances and balance are shown for type 34 only. The change comes before leer(), which applies
  // the column settings to the grid.
  if (origen_ == 34) {
    DBGrid1->ocultos.remove("ANTICIPOS");
    DBGrid1->ocultos.remove("SALDO");
  }
  leer(sucursal);
  LSuc->addItem("Todas");
  for (const auto& f :
       kv::filas(fdm->Ketrova, "SELECT CLCU_COD FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? ORDER BY CLCU_COD", {nit_}))
    LSuc->addItem(kv::texto_valor(f[0]));
  LSuc->setCurrentIndex(0);
  // Connected after the list is filled, because adding the first item to an empty combo box
  // already changes its index and would start another read.
  connect(LSuc, &QComboBox::currentIndexChanged, this, [this] { kv::proteger([this] { leer(LSuc->currentText()); }); });
  return true;
}

// Runs the query for one branch, with an empty branch sent as "0". The cut-off is kept as text and
// parsed on each read; if it is empty or not a valid yyyy/MM/dd date, today is used.
void Tfdocxcliente::leer(const QString& sucursal) {
  QDate corte = QDate::fromString(corte_, "yyyy/MM/dd");
  if (!corte.isValid()) corte = fdm->hoy();
  CDocumentos->cerrar();
  CDocumentos->set_parametros({nit_, origen_, destino_, corte, sucursal.isEmpty() ? QString("0") : sucursal, nit_});
  CDocumentos->abrir();
  CDocumentos->leer_todo();
  DBGrid1->aplicar_columnas();
}

void Tfdocxcliente::SBConsultarClick() {
  // Without a row, or with an id of zero or less, there is no document to open.
  if (!CDocumentos->activo() || CDocumentos->vacio() || CDocumentos->entero("ID") <= 0) return;
  const QString id = CDocumentos->texto("ID");
  // Each origin type has its own id field in fdmfact and its own view, with its own captions to
  // hide. The id must be set before the window is created, and a type not listed here does
  // nothing.
  switch (origen_) {
    case 31:
      fdmfact->id_factura = id;
      abrir_sin_botones(this, "Tfconsfactventa", {"F11:Contabilidad", "F12:Notas", "Replica Inv", "Replica Fac"});
      break;
    case 32:
      fdmfact->id_remision = id;
      abrir_sin_botones(this, "Tfconsremision", {"F11:Contabilidad", "Replica Inv", "F12:Notas"});
      break;
    case 34:
      fdmfact->id_pedido = id;
      abrir_sin_botones(this, "Tfconspedido", {"F2: Imprimir", "F8:Cartera", "F11:WMS", "F12:Notas"});
      break;
    case 35:
      fdmfact->id_cotizacion = id;
      abrir_sin_botones(this, "Tfconscotizacion", {"F2: Grabar", "Descuentos", "F11:Ult.Compras"});
      break;
    default:
      break;
  }
}

// Loads the advances of the current row and shows the panel. The rows are not reloaded when the
// user moves to another document, so the panel keeps the one it was opened for until this runs
// again.
void Tfdocxcliente::SBAnticiposClick() {
  if (origen_ != 34 || !CDocumentos->activo() || CDocumentos->vacio()) return;
  CAnticipos->cerrar();
  CAnticipos->set_parametros({CDocumentos->entero("ID")});
  CAnticipos->abrir();
  PAnticipos->show();
}

// Joins the selected rows, not just the current one, into one batch. With orders 501 and 502
// selected and destination 31, the list is {34, 501}, {34, 502}. The batch returned goes to
// fdm->lote_consolidacion before the window closes with Accepted, so the opener finds it ready.
void Tfdocxcliente::SBConsolidarClick() {
  if (!CDocumentos->activo() || DBGrid1->selectionModel()->selectedRows().isEmpty()) return;
  std::vector<Tfdmcar::DocumentoLote> docs;
  for (int fila : DBGrid1->filas_seleccionadas())
    docs.push_back({origen_, int(CDocumentos->valor(fila, "ID").toInt())});
  if (docs.empty()) return;
  fdm->lote_consolidacion = fdmcar->consolide_pendientes(docs, destino_);
  cerrar_con(QDialog::Accepted);
}

// Leaves the document for Tffaltadoc, which reads the three fields in its FormCreate. They must
// therefore be set again on every opening.
void Tfdocxcliente::SBPendientesClick() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  fdm->tipo_doc = QString::number(origen_);
  fdm->tipo_doc_destino = QString::number(destino_);
  fdm->id_doc = CDocumentos->texto("ID");
  QWidget* w = kv::crear_ventana("Tffaltadoc", this);
  if (w) kv::ejecutar_modal(w);
  // Tffaltadoc empties tipo_doc when it starts, so the origin is put back for whoever reads it
  // after this window.
  fdm->tipo_doc = QString::number(origen_);
}

void Tfdocxcliente::SBCrucesClick() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  fdm->tipo_doc = QString::number(origen_);
  fdm->id_doc = CDocumentos->texto("ID");
  QWidget* w = kv::crear_ventana("Tfcrucesdoc", this);
  if (w) kv::ejecutar_modal(w);
  // Puts back this window's type, whatever the child left in the field.
  fdm->tipo_doc = QString::number(origen_);
}

// Hands back the prefix and number joined without a separator: prefix "PV" and number "1024" give
// "PV1024". The text in documento_elegido tells of the choice, since the window closes with
// Rejected.
void Tfdocxcliente::SBSeleccionarClick() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  fdm->documento_elegido = CDocumentos->texto("PREFIJO") + CDocumentos->texto("NUMERO");
  cerrar_con(QDialog::Rejected);
}

void Tfdocxcliente::FormClose() {
  CAnticipos->cerrar();
  CDocumentos->cerrar();
}

// --- items pending -----------------------------------------------------------------------------------------------

Tffaltadoc::Tffaltadoc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("ffaltadoc");
  setWindowTitle("Pendientes por documento");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(595, 250, 130, 140);
  resize(595, 250);
  CFaltantes = new kv::ClientDataSet("CFaltantes", this);
  CFaltantes->set_conexion(&fdm->Ketrova);
  CFaltantes->set_sql("SELECT ARTI, DES, CANT, UNIDAD FROM FALTANTE_DOCUMENTO(?, ?, ?)");
  DBGrid1 = new kv::Grilla(CFaltantes, "Pendientes por documento", "Pendientes", this);
  construir(this,
            columna({fila({etiqueta("Documento:"), campo(Documento, "Documento", {.solo_lectura = true})}),
                     control(DBGrid1, "DBGrid1").estirar(1), fila({estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
                    2));
  DBGrid1->titulos = {{"ARTI", QString::fromUtf8("Artículo")},
                      {"DES", QString::fromUtf8("Descripción")},
                      {"CANT", "Pendiente"},
                      {"UNIDAD", "Unidad"}};
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Copies the three values before emptying them, because both the document's title and the query
// need them afterwards. The query expects them in the order origin, destination, id.
bool Tffaltadoc::FormCreate() {
  fdm->ConfigurarProviders(this);
  const int origen = fdm->tipo_doc.toInt();
  const int destino = fdm->tipo_doc_destino.toInt();
  const int id = fdm->id_doc.toInt();
  fdm->tipo_doc.clear();
  fdm->tipo_doc_destino.clear();
  fdm->id_doc.clear();
  Documento->setText(fdm->nombre_tipo(origen) + " " + fdm->num_documento(origen, id));
  CFaltantes->set_parametros({origen, destino, id});
  CFaltantes->abrir();
  CFaltantes->campo("CANT").decimales = 4;
  return true;
}

void Tffaltadoc::FormClose() { CFaltantes->cerrar(); }
