/*
 * Shows what one customer owes and lets the user act on a document. FormCreate takes the customer
 * from fdmter->nit_elegido, fills the filters and calls compone_query, which runs again when the
 * cut-off, branch, currency or pending-orders box changes. Most actions work on the current row of
 * CCartera and pass their data through shared fields of fdm, fdmter, fdmcar and fdmcja, set before
 * the other window is created. Picking a row or a batch closes the window as accepted and leaves
 * the choice in fdm. The reminder texts are built from the rows already loaded.
 */
#include "receivables/cartcliente.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/mensajeria.h"
#include "data/modulos.h"
#include "data/textos.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "net/mensajeria.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/monedas.h"
#include "ui/tabla.h"

using namespace kv::ui;

namespace {
// CBEdadesClick swaps these columns with the ageing ones: one group is hidden while the other
// shows. The names must match the fields the procedures return.
const QStringList kRetenciones = {"RTFTE", "RTIVA", "RTICA", "RCREE", "DTOF"};
const QStringList kEdades = {"CORRIENTE", "TREINTA", "SESENTA", "NOVENTA", "MAS"};
}  // namespace

// A customer's receivables statement: its open documents at a cut-off by branch and currency (the company database's
// CARTERA_CLIENTE, or CARTERA_CLIENTE_REM with the orders still to be invoiced), with sums, ageing, credit limit and
// what is available today; each row opens its document's view, payments, notes or provisional receipt, and the window
// picks one row or a batch for the window that opened it. Reminders go by e-mail, as a file of the grid's selection, or
// by the messaging service.
Tfcartcliente::Tfcartcliente(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fcartcliente");
  setWindowTitle("Cartera por cliente");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 140);

  // Gets no SQL here, because the procedure to call depends on CBPedidos; compone_query sets it on
  // each reading.
  CCartera = new kv::ClientDataSet("CCartera", this);
  CCartera->set_conexion(&fdm->Ketrova);
  CSucursales = new kv::ClientDataSet("CSucursales", this);
  CSucursales->set_conexion(&fdm->Ketrova);
  CSucursales->set_sql("SELECT CLCU_COD, CLSU_NOMBRE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = ? ORDER BY CLCU_COD");
  CMonedas = new kv::ClientDataSet("CMonedas", this);
  CMonedas->set_conexion(&fdm->Ketrova);
  CMonedas->set_sql("SELECT TIMO_COD, TIMO_NOMBRE FROM TIPOS_MONEDA ORDER BY TIMO_COD");
  DBGridEh1 = new kv::Grilla(CCartera, "Cartera por cliente", "Carteraxclien", this);

  construir(
      this,
      columna(
          {fila({etiqueta("Cliente:"), campo(Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                 campo(Nombre, "Nombre", {.solo_lectura = true}).estirar(1), etiqueta("Corte:"), fecha(Fecha, "Fecha"),
                 etiqueta("Sucursal:"), lista(Suc, "Suc", {.ancho = 200}), etiqueta(LMoneda, "LMoneda", "Moneda:"),
                 lista(Moneda, "Moneda", {.ancho = 140})}),
           fila({etiqueta("Cupo asignado:"), campo(Cupo, "Cupo", {.ancho = 120, .solo_lectura = true, .monto = true}),
                 etiqueta("Disponible hoy:"),
                 campo(Disponible, "Disponible", {.ancho = 120, .solo_lectura = true, .monto = true}),
                 casilla(CBFiltros, "CBFiltros", "Habilitar filtros"),
                 casilla(CBPedidos, "CBPedidos", "Pedidos/Remisiones por facturar"),
                 casilla(CBEdades, "CBEdades", "Analisis edades"), estirar(),
                 boton(SBHistorico, "SBHistorico", QString::fromUtf8("Histórico"))}),
           // The sums stand under the columns they sum.
           control(DBGridEh1->con_pie("PieCartera"), "PieCartera").estirar(1),
           panel(
               Panel1, "Panel1",
               fila({boton(SBSeleccion, "SBSeleccion", "Enter:Seleciona"),
                     boton(SBActualizar, "SBActualizar", "F2:Actualizar"),
                     boton(SBConsultar, "SBConsultar", "F4: Consultar"), boton(SBVarios, "SBVarios", "F5:Sel. varios"),
                     boton(SBReciprov, "SBReciprov", "F7:&Rec. provis."), boton(SBAbonos, "SBAbonos", "F8: Abonos"),
                     boton(SBNotas, "SBNotas", "F9:Notas"), boton(SBPedidos, "SBPedidos", "F11:Pedidos"),
                     boton(SBEmail, "SBEmail", "F12:E-mail"), boton(SBWhatsapp, "SBWhatsapp", "Whatsapp"), estirar(),
                     boton(SBSalir, "SBSalir", "Esc: Salir")}))},
          2));
  Fecha->setDisplayFormat("yyyy/MM/dd");
  Fecha->setCalendarPopup(true);

  DBGridEh1->titulos = {{"TIPONOM", "Tipo"},
                        {"PREFIJO", "Pref."},
                        {"NUMERO", QString::fromUtf8("Número")},
                        {"FECDOC", "Fecha"},
                        {"VENCE", "Vence"},
                        {"DIAS", QString::fromUtf8("Días")},
                        {"COBR", "Cobr."},
                        {"RTFTE", "Ret.fuente"},
                        {"RTIVA", "Ret.IVA"},
                        {"RTICA", "Ret.ICA"},
                        {"RCREE", "Ret.CREE"},
                        {"DTOF", "Dto. Finan."},
                        {"SALDO", "Saldo"},
                        {"CONVENIO", "Convenio"},
                        {"NOTA", "Nota"},
                        {"CORRIENTE", "Corriente"},
                        {"TREINTA", "Treinta"},
                        {"SESENTA", "Sesenta"},
                        {"NOVENTA", "Noventa"},
                        {"MAS", QString::fromUtf8("Más de 90")}};
  // Hidden but needed: the handlers read TIPO, ID, RECIPROV, RECPROV_ID and CODSUC from the
  // current row, so these fields must stay in the result.
  DBGridEh1->ocultos = {"TIPO", "ID", "CONCEPTO", "RECIPROV", "RECPROV_ID", "TRMDOC", "CODSUC", "MONTO"};
  // Eleven columns get a sum: five of withholdings and discount, the balance, and five of ageing.
  // The sums are declared for both groups, whichever is showing.
  for (const QString& c : kRetenciones + QStringList{"SALDO"} + kEdades) DBGridEh1->sumar(c);
  for (const QString& c : kEdades) DBGridEh1->ocultos.insert(c);
  // Several rows can be marked, which SBVariosClick needs for its batch.
  DBGridEh1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Paints in red the documents marked with a provisional receipt, the same mark that enables F7;
  // the other rows return an invalid colour, that is, none of their own.
  DBGridEh1->modelo()->color_fila = [this](int fila) {
    return CCartera->valor(fila, "RECIPROV").toString() == "S" ? QColor(255, 0, 0) : QColor();
  };
  Enviarporcorreo1 = DBGridEh1->menu->addAction("Enviar por correo");
  Enviarporcorreo1->setObjectName("Enviarporcorreo1");
  connect(Enviarporcorreo1, &QAction::triggered, this, [this] { kv::proteger([this] { Enviarporcorreo1Click(); }); });

  // Enter picks the row here; it does not move on as Tab.
  teclas->enter_como_tab = nullptr;
  // Enter picks only with the focus on the grid, the filters not showing and the button available,
  // so that Enter typed in a filter or another field does not close the window. Both Enter keys,
  // main and keypad, share it.
  auto enter = [this] {
    if (focusWidget() == DBGridEh1 && !DBGridEh1->filtros_visibles() && kv::boton_disponible(SBSeleccion))
      SBSeleccionClick();
  };
  teclas->agregar(Qt::Key_Return, enter);
  teclas->agregar(Qt::Key_Enter, enter);
  // Ties a key and its button to one action, so the two cannot drift apart.
  auto tecla = [this](int k, QPushButton* b, const std::function<void()>& accion) {
    kv::tecla_de_boton(teclas, k, b, accion);
  };
  tecla(Qt::Key_F2, SBActualizar, [this] { compone_query(); });
  tecla(Qt::Key_F4, SBConsultar, [this] { SBConsultarClick(); });
  tecla(Qt::Key_F5, SBVarios, [this] { SBVariosClick(); });
  tecla(Qt::Key_F7, SBReciprov, [this] { SBReciprovClick(); });
  tecla(Qt::Key_F8, SBAbonos, [this] { SBAbonosClick(); });
  tecla(Qt::Key_F9, SBNotas, [this] { SBNotasClick(); });
  tecla(Qt::Key_Escape, SBSalir, [this] { cerrar(); });
  kv::al_pulsar(SBSeleccion, [this] { SBSeleccionClick(); });
  kv::al_pulsar(SBPedidos, [this] { SBPedidosClick(); });
  kv::al_pulsar(SBEmail, [this] { SBEmailClick(); });
  kv::al_pulsar(SBWhatsapp, [this] { SBWhatsappClick(); });
  kv::al_pulsar(SBHistorico, [this] { SBHistoricoClick(); });
  connect(DBGridEh1, &QAbstractItemView::doubleClicked, this,
          [this] { kv::proteger([this] { DBGridEh1DblClick(); }); });
  // Filtering works on the grid alone and does not read the database again.
  connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->mostrar_filtros(si); });
  connect(CBEdades, &QCheckBox::toggled, this, [this] { CBEdadesClick(); });
  // Does nothing while FormCreate is filling the controls: setting the date or adding the first
  // branch already raises these signals, and each would run the query with half the filters set.
  auto releer = [this] {
    if (!leyendo_) kv::proteger([this] { compone_query(); });
  };
  connect(CBPedidos, &QCheckBox::toggled, this, releer);
  connect(Fecha, &QDateEdit::dateChanged, this, releer);
  connect(Suc, &QComboBox::currentIndexChanged, this, releer);
  connect(Moneda, &QComboBox::currentIndexChanged, this, releer);
  // Whether F7 applies depends on the row, so the buttons are checked again on each move.
  connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { actualizar_botones(); });
  // Sets the starting columns; CCartera is still closed, so only the hidden set changes and
  // compone_query applies it later.
  CBEdadesClick();
}

// The filters must be complete before the first query. The customer is read once from the shared
// field, kept in nit_ for all later work, and the field is cleared.
bool Tfcartcliente::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  kv::instalar_duracion_busquedas();
  leyendo_ = true;
  Fecha->setDate(fdm->hoy());
  nit_ = fdmter->nit_elegido.trimmed();
  Nit->setText(nit_);
  Nombre->setText(fdmter->nombre_cliente(nit_));

  CSucursales->set_parametros({nit_});
  CSucursales->abrir();
  // The item's data carries the code and its text is for reading: a branch with code 2 named NORTE
  // shows as "2 - NORTE" and gives "2". The first item gives "0", which stands for all branches.
  Suc->addItem("0 - Todas...", "0");
  for (CSucursales->primero(); !CSucursales->eof(); CSucursales->siguiente())
    Suc->addItem(CSucursales->texto("CLCU_COD") + " - " + CSucursales->texto("CLSU_NOMBRE"),
                 CSucursales->texto("CLCU_COD"));
  Suc->setCurrentIndex(0);

  kv::llenar_monedas(Moneda, LMoneda, CMonedas,
                     fdm->configuracion_o_defecto("GENERAL", "GENERAL",
                                                  "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA", "NO") == "SI");
  // Has to come before compone_query, which applies the hidden set to the grid.
  if (fdm->configuracion_o_defecto("FACTURACION", "FACTURAS", "PREGUNTAR CONVENIO DE CARTERA EN FACTURAS", "NO") !=
      "SI")
    DBGridEh1->ocultos.insert("CONVENIO");

  fdmter->nit_elegido.clear();
  // From here a change of filter reads again; the first reading is the direct call below.
  leyendo_ = false;
  compone_query();
  credito();
  // In this mode the window offers neither a single pick nor a batch.
  if (fdm->modo_mantenimiento) {
    SBSeleccion->hide();
    SBVarios->hide();
  }
  return true;
}

// Falls back to "0", all branches, when the list has no current item, so callers always get a
// code.
QString Tfcartcliente::sucursal() const {
  const QString s = Suc->currentData().toString();
  return s.isEmpty() ? "0" : s;
}

// Reads the statement again with the filters as they stand. The dataset is closed before its SQL
// changes, and all rows are read at once, since the reminder goes through them by index.
void Tfcartcliente::compone_query() {
  // Without this access right the documents of type 45 are left out: the last parameter is 0, so
  // "? = 1" fails and TIPO <> 45 decides. With the right it is 1 and every row passes.
  const bool anticipos = fdm->valide_acceso("CARTERA", 5);
  const QString procedimiento = CBPedidos->isChecked() ? "CARTERA_CLIENTE_REM" : "CARTERA_CLIENTE";
  CCartera->cerrar();
  CCartera->set_sql("SELECT * FROM " + procedimiento + "(?, ?, ?, ?, ?, ?) WHERE (? = 1 OR TIPO <> 45)");
  // The order matters: the first six values are the procedure's arguments and the seventh belongs
  // to the WHERE.
  CCartera->set_parametros({nit_, kv::ui::fecha_del_campo(Fecha), sucursal(), kv::moneda_elegida(Moneda), "N",
                            fdm->sucursal, anticipos ? 1 : 0});
  CCartera->abrir();
  CCartera->leer_todo();
  DBGridEh1->aplicar_columnas();
  // The title names the branch and the cut-off, so it is rebuilt with each reading.
  DBGridEh1->titulo_impresion = titulo_impresion();
  actualizar_botones();
}

// One line for each item, taken from the controls as they stand, so a printed statement tells
// which filters produced it.
QString Tfcartcliente::titulo_impresion() const {
  return QStringList{"Cartera por cliente", "Nit: " + nit_, "Cliente: " + Nombre->text(),
                     "Sucursal: " + Suc->currentText(),
                     "Fecha de corte: " + kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd")}
      .join("\n");
}

// With no rows the four row buttons are disabled. For F7 the row must also carry the mark "S" and
// a receipt id other than 0; the tests go in that order so no field is read from a closed or empty
// dataset.
void Tfcartcliente::actualizar_botones() {
  const bool hay = CCartera->activo() && !CCartera->vacio();
  for (QPushButton* b : {SBAbonos, SBSeleccion, SBVarios, SBConsultar}) b->setEnabled(hay);
  SBReciprov->setEnabled(hay && CCartera->texto("RECIPROV") == "S" && CCartera->entero("RECPROV_ID") != 0);
}

// Available is the credit limit less the balance: a limit of 5000 with 1200 owed leaves 3800, and
// a balance above the limit gives a negative figure. It is worked out once on opening and does not
// follow the cut-off, branch or currency chosen.
void Tfcartcliente::credito() {
  const kv::Decimal cupo = fdmter->cupo_credito(nit_);
  // The date passed is the day after today: on the 10th the balance is asked for the 11th. A null
  // balance is replaced by a default Decimal instead of being converted.
  const QVariant v =
      kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_CLIENTE_FAC(?, ?, 0)", {nit_, fdm->hoy().addDays(1)});
  const kv::Decimal saldo = v.isNull() ? kv::Decimal() : kv::decimal_de(v);
  Cupo->setText(cupo.toGrouped(2));
  Disponible->setText((cupo - saldo).toGrouped(2));
}

// Exchanges the two groups of columns in the hidden set; the balance belongs to neither and stays
// visible in both.
void Tfcartcliente::CBEdadesClick() {
  const bool edades = CBEdades->isChecked();
  for (const QString& c : kRetenciones) {
    if (edades)
      DBGridEh1->ocultos.insert(c);
    else
      DBGridEh1->ocultos.remove(c);
  }
  for (const QString& c : kEdades) {
    if (edades)
      DBGridEh1->ocultos.remove(c);
    else
      DBGridEh1->ocultos.insert(c);
  }
  // Before the first query there is nothing to lay out, and compone_query will apply the set
  // itself.
  if (CCartera->activo()) DBGridEh1->aplicar_columnas();
}

// Refreshes the rows when the window becomes active again, for example on coming back from a
// payment or a note. Before the first query it does nothing.
void Tfcartcliente::FormActivate() {
  if (!CCartera->activo()) return;
  CCartera->refrescar();
  actualizar_botones();
  DBGridEh1->setFocus();
}

// Copies the current row's identity into the shared fields where the opener or the notes window
// finds it. The dataset must be open and on a row.
void Tfcartcliente::elegir_fila() {
  fdm->nombre_tipo_elegido = CCartera->texto("TIPONOM");
  fdm->prefijo_doc_elegido = CCartera->texto("PREFIJO");
  fdm->numero_doc_elegido = CCartera->texto("NUMERO");
  fdm->id_doc = CCartera->texto("ID");
  fdm->tipo_doc_elegido = CCartera->texto("TIPO");
}

void Tfcartcliente::SBSeleccionClick() {
  if (!CCartera->activo() || CCartera->vacio()) return;
  // The row is copied before closing, because FormClose closes the dataset it comes from.
  elegir_fila();
  cerrar_con(QDialog::Accepted);
}

// Opens the view for the row's document type. A closed or empty dataset counts as type 0, which
// shows the message and closes this window.
void Tfcartcliente::SBConsultarClick() {
  int tipo = CCartera->activo() && !CCartera->vacio() ? int(CCartera->entero("TIPO")) : 0;
  if (tipo == 0) {
    kv::mostrar("No Existe un Documento a Consultar");
    cerrar();
    return;
  }
  QString id = CCartera->texto("ID");
  // An instalment opens the credit it belongs to.
  if (tipo == 49) {
    // The row's id is that of the instalment, so the credit's id is looked up and type 49 becomes
    // 48 with that id. For instance, if instalment 310 belongs to credit 25, the view opens with
    // 48 and 25.
    const QVariant credito =
        kv::valor_unico(fdm->Ketrova, "SELECT CRCA_ID FROM CREDITO_CARTERA_CUOTAS WHERE CRCC_IDCUOTA = ?", {id});
    if (credito.isNull()) {
      kv::mostrar(QString::fromUtf8("No se econtró el crédito para esa cuota"));
      return;
    }
    tipo = 48, id = credito.toString();
  }
  // Type 49 is missing from the list because it has become 48 by now. The callback makes the view
  // open as a child of this window.
  kv::abrir_vista_documento(tipo, id, {31, 32, 33, 34, 41, 42, 45, 48, 77},
                            [this](const QString& clase) { return abrir_hija(clase); });
}

// Collects type and id of each marked row, stores them as one lot through grabe_lote and leaves
// the result in fdm for the opener. The type is needed beside the id to tell documents of
// different kinds apart.
void Tfcartcliente::SBVariosClick() {
  std::vector<Tfdmcar::DocumentoLote> docs;
  for (int fila : DBGridEh1->filas_seleccionadas())
    docs.push_back({int(CCartera->valor(fila, "TIPO").toInt()), int(CCartera->valor(fila, "ID").toInt())});
  if (!docs.empty()) fdm->lote_documentos_elegidos = fdmcar->grabe_lote(docs, 61);
  cerrar_con(QDialog::Accepted);
}

void Tfcartcliente::SBReciprovClick() {
  // Repeats the conditions of actualizar_botones, so that no call can open the receipt window
  // without a receipt id.
  if (CCartera->texto("RECIPROV") != "S" || CCartera->entero("RECPROV_ID") == 0) return;
  fdmcja->id_reciprov = CCartera->texto("RECPROV_ID");
  // If the child does not open, the id is withdrawn so that it does not linger in the shared
  // field.
  if (!abrir_hija("Tfconsreciprov")) fdmcja->id_reciprov.clear();
}

// Passes the document by type and id, and takes both back if the payments window does not open.
void Tfcartcliente::SBAbonosClick() {
  if (!CCartera->activo() || CCartera->vacio()) return;
  fdm->tipo_doc = CCartera->texto("TIPO");
  fdm->id_doc = CCartera->texto("ID");
  if (!abrir_hija("Tfabonoscli")) {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
  }
}

// The customer, the flag that the note belongs to a document, and the document itself must all be
// set before the window opens.
void Tfcartcliente::SBNotasClick() {
  if (!CCartera->activo() || CCartera->vacio()) return;
  fdmter->nit_tercero = nit_;
  fdmter->nota_de_documento = true;
  elegir_fila();
  abrir_hija("Tfnotascliente");
}

// What a double click does depends on the cell: on the balance of a document with a note it opens
// the note. Elsewhere, or if no note is found, it picks the row when the opener asked for a
// selection and otherwise shows the document.
void Tfcartcliente::DBGridEh1DblClick() {
  if (!CCartera->activo() || CCartera->vacio()) return;
  const QModelIndex i = DBGridEh1->currentIndex();
  if (DBGridEh1->modelo()->campo_de_columna(i.column()) == "SALDO" && !CCartera->texto("NOTA").trimmed().isEmpty()) {
    // A document can have several notes; the highest id is taken. The branch comes from the row
    // and not from the filter, which may stand at "0" for all.
    const QVariant nota =
        kv::valor_unico(fdm->Ketrova,
                        "SELECT MAX(NOCL_ID) FROM NOTAS_CLIENTES WHERE TERC_NIT = ? AND CLSU_COD = ? "
                        "AND NOCL_TIPODOC = ? AND NOCL_IDDOC = ?",
                        {nit_, CCartera->texto("CODSUC"), CCartera->entero("TIPO"), CCartera->entero("ID")});
    if (!nota.isNull()) {
      fdmter->nit_tercero = nit_;
      fdmter->id_nota_cliente = nota.toString();
      abrir_hija("Tfmodnotacliente");
      return;
    }
  }
  if (fdmcar->seleccion_cartera)
    SBSeleccionClick();
  else
    SBConsultarClick();
}

// Passes the customer, branch and types to the document window and runs it modally.
void Tfcartcliente::SBPedidosClick() {
  fdm->tipo_doc = "34";
  fdm->tipo_doc_destino = "31";
  fdmter->sucursal_documentos = sucursal();
  fdmter->nit_tercero = nit_;
  // The cut-off goes in a field of its own: the log-in's work date stays what it is.
  fdmter->fecha_documentos = kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd");
  QWidget* w = kv::crear_ventana("Tfdocxcliente", this);
  if (w) kv::ejecutar_modal(w);
  // Cleared whether or not the window could be created, so the cut-off holds for this one call.
  fdmter->fecha_documentos.clear();
}

// The branch passed here stays in fdmter until FormClose clears it.
void Tfcartcliente::SBHistoricoClick() {
  fdmter->nit_tercero = nit_;
  fdmter->sucursal_cliente = sucursal();
  fdm->fecha_existencia = kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd");
  abrir_hija("Tfhistcartera");
}

// Gathers the data shared by the e-mail and the message: customer, contact, texts, cut-off, rows
// and total. It reads the loaded rows, so the reminder carries the filters of the last query,
// including branch and currency.
kv::cartera::Recordatorio Tfcartcliente::recordatorio(bool para_mensaje) const {
  kv::cartera::Recordatorio r;
  r.nombre = Nombre->text();
  auto plantilla = [](int id) {
    return kv::texto_valor(
        kv::valor_unico(fdm->Ketrova, "SELECT REPM_MENSAJE FROM REPORTES_MENSAJE WHERE REPM_ID = ?", {id}));
  };
  r.apertura = plantilla(990);
  r.cierre = plantilla(991);
  // For a message the footer is HTML-encoded here; for an e-mail it goes as stored. The opening
  // and closing texts are handed over unchanged in both cases.
  r.pie = para_mensaje ? fdm->Htmlencode(plantilla(999)) : plantilla(999);
  r.corte = kv::ui::fecha_del_campo(Fecha);
  auto f = kv::filas(fdm->Ketrova,
                     "SELECT COALESCE(NULLIF(TRIM(C.CLIE_MAILCART), ''), T.TERC_EMAIL), T.TERC_CONTACTO "
                     "FROM TERCEROS T LEFT JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = ?",
                     {nit_});
  // The contact is the second column of the query; the first is the address.
  if (!f.empty()) r.contacto = kv::texto_valor(f.front()[1]);
  if (CCartera->activo()) {
    for (int i = 0; i < CCartera->registros(); ++i)
      r.filas.push_back({CCartera->valor(i, "TIPONOM").toString(), CCartera->valor(i, "PREFIJO").toString(),
                         CCartera->valor(i, "NUMERO").toString(), CCartera->valor(i, "FECDOC").toDate(),
                         CCartera->valor(i, "VENCE").toDate(), kv::decimal_de(CCartera->valor(i, "SALDO"))});
    // The sum is taken only when there are rows; otherwise the total keeps its initial value.
    if (CCartera->registros() > 0) r.total = CCartera->suma("SALDO");
  }
  return r;
}

void Tfcartcliente::SBEmailClick() {
  // The receivables address wins over the general one. A blank one is trimmed to '' and turned
  // into null, so COALESCE moves on to the next. The LEFT JOIN keeps a third party that has no row
  // in CLIENTES.
  const QString correo = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova,
                      "SELECT COALESCE(NULLIF(TRIM(C.CLIE_MAILCART), ''), NULLIF(TRIM(T.TERC_EMAIL), '')) "
                      "FROM TERCEROS T LEFT JOIN CLIENTES C ON C.TERC_NIT = T.TERC_NIT WHERE T.TERC_NIT = ?",
                      {nit_}));
  if (correo.trimmed().isEmpty()) {
    kv::mostrar(QString::fromUtf8("Debe ingresar el correo electrónico del cliente."));
    return;
  }
  fdm->nit_correo = nit_;
  fdm->id_mensaje_correo = fdm->principal().cobrador.toInt();
  fdm->correos_marcados = true;
  QWidget* w = kv::crear_ventana("Tfenviocorreo", this);
  if (!w) return;
  // Subject and body are properties of the window itself, so they can be set only after it exists
  // and before it runs.
  w->setProperty("Asunto", "RECORDATORIO DE CARTERA A LA FECHA");
  w->setProperty("Body", kv::cartera::texto_correo(recordatorio(false)));
  kv::ejecutar_modal(w);
}

// Writes the grid to an RTF file and opens the e-mail window with it attached. The folder object
// lives until this method returns and removes the folder then, so the window has to run modally
// inside it.
void Tfcartcliente::Enviarporcorreo1Click() {
  // The file goes to a folder of this send only, removed whatever happens once the e-mail window has closed.
  QTemporaryDir carpeta;
  if (!carpeta.isValid()) throw std::runtime_error("No se pudo crear la carpeta temporal del archivo de cartera.");
  const QString archivo = QDir(carpeta.path()).filePath("Cartera.rtf");
  ultimo_adjunto_ = archivo;
  kv::guardar_tabla(DBGridEh1->tabla(true), kv::FormatoArchivo::Rtf, archivo);
  const QVariant vendedor = kv::valor_unico(fdm->Ketrova, "SELECT VEND_COD FROM CLIENTES WHERE TERC_NIT = ?", {nit_});
  // Addressee, subject and attachment travel in fdm and are in place before the window is created.
  fdm->nit_correo = nit_;
  fdm->id_mensaje_correo = 1;
  fdm->asunto_correo =
      "RELACION DE CARTERA " + Nombre->text() + " CON CORTE A " + kv::ui::fecha_del_campo(Fecha).toString("yyyy/MM/dd");
  fdm->adjunto_correo = archivo;
  QWidget* w = kv::crear_ventana("Tfenviocorreo", this);
  if (!w) {
    // Without a window, attachment and subject are withdrawn so that a later e-mail does not pick
    // up a file already removed.
    fdm->adjunto_correo.clear();
    fdm->asunto_correo.clear();
    return;
  }
  // The CRM event names the customer's salesperson; the collector chosen at log-in stays as it is.
  w->setProperty("Asesor", vendedor);
  kv::ejecutar_modal(w);
}

// Sends the reminder by the messaging service in three steps: find the number, check that a
// service address is set, then send and report. The number is read from TERC_FAX, and a blank one
// ends it before anything is sent.
void Tfcartcliente::SBWhatsappClick() {
  auto f = kv::filas(fdm->Ketrova, "SELECT TERC_FAX, TERC_CONTACTO FROM TERCEROS WHERE TERC_NIT = ?", {nit_});
  const QString numero = f.empty() ? QString() : kv::texto_valor(f.front()[0]).trimmed();
  if (numero.isEmpty()) return;
  const QString telefono = kv::telefono_mensajeria(fdm->Ketrova, numero);
  const QString direccion = kv::direccion_mensajeria();
  if (direccion.isEmpty()) {
    kv::mostrar(kv::texto_sin_mensajeria());
    return;
  }
  const QString nit = fdm->principal().nit_compania;
  const auto dir = kv::directorio_instalacion();
  // The login body and the session record are passed as callbacks, so they are worked out only if
  // the sender calls them. The log folder is left empty when no installation folder is known.
  const kv::net::ResultadoMensajeria res = kv::net::enviar_mensajeria(
      {.direccion = direccion,
       .camino = "/send-message",
       .cuerpo = kv::cartera::cuerpo_mensaje(nit, telefono, kv::cartera::texto_mensaje(recordatorio(true))),
       .directorio_log = dir ? *dir : QString(),
       .cuerpo_login = [] { return kv::cuerpo_login_mensajeria(fdm->Ketrova); },
       .sin_registro = QString::fromUtf8("no ha hecho el registro del usuario para la compañía ") + nit,
       .sesion_iniciada = [nit] { kv::registrar_inicio_mensajeria(fdm->Ketrova, nit); }});
  // An error of the sending itself is reported first; only without one is the service's reply
  // looked at.
  if (!res.error.isEmpty()) {
    kv::mostrar(res.error);
    return;
  }
  // On failure the reply's own error is shown, or its text when that is empty.
  const kv::net::Respuesta& r = res.respuesta;
  if (r.exito())
    kv::mostrar(QString::fromUtf8("Mensaje enviado al móvil ") + telefono);
  else
    kv::mostrar("Error enviando mensaje: " + (r.error.isEmpty() ? r.texto() : r.error));
}

// Resets what was meant for this opening only: a selection flag left on would make a double click
// pick a row the next time the window is opened just to look.
void Tfcartcliente::FormClose() {
  CCartera->cerrar();
  fdmcar->seleccion_cartera = false;
  fdmter->sucursal_cliente.clear();
}
