/*
 * Lists a customer's notes and lets the user add, edit and delete them in NOTAS_CLIENTES. The
 * windows hand data over through fields of fdmter and fdm: the opener fills in the customer, the
 * note id or the chosen document before it opens a window, and that window's FormCreate() or
 * FormActivate() takes them. Both note windows work on a single row in CNota: mostrar() copies the
 * row to the controls, escribir() copies the controls back, and SBGrabarClick() stores it. The
 * document columns of a new note bypass escribir(), because NroFacExit() sets them in the row as
 * soon as the document is found.
 */
#include "receivables/notascliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {
// NroFacExit() and FormActivate() find a type by its position here, so an entry that moves also
// moves the combo item; FormActivate() relies on ANTICIPO being at index 4.
const char* const kTitulo = "Notas de clientes";
// The kinds of document a note can point to, in the order of LTipo.
const std::vector<std::pair<QString, int>> kDocumentos = {{"FACTVENT", 31}, {"NOTADBCL", 41}, {"DEVOCHEQ", 77},
                                                          {"NOTACRCL", 42}, {"ANTICIPO", 45}, {"CUOTACRE", 49}};
}  // namespace

// --- list -------------------------------------------------------------------------------------------------------

Tfbuscnotas::Tfbuscnotas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fbuscnotas");
  setWindowTitle(kTitulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(655, 284, 0, 0);
  resize(655, 284);
  CNotas = new kv::ClientDataSet("CNotas", this);
  CNotas->set_conexion(&fdm->Ketrova);
  // Left joins keep a note whose kind or document type has no match. The TIDO_CART test belongs in
  // the join: in the WHERE it would drop notes that point to no document, which start with
  // NOCL_TIPODOC 0. The second parameter switches the filter: 0 lets every kind through, 1 leaves
  // only kind 3.
  CNotas->set_sql(
      "SELECT N.NOCL_ID, K.TINO_NOM, N.NOCL_FECHA, N.NOCL_TEXTO, N.NOCL_ALARMA, T.TIDO_NOMCORTO, N.NOCL_NUMDOC "
      "FROM NOTAS_CLIENTES N LEFT JOIN TIPO_NOTA_CLIENTE K ON K.TINO_COD = N.TINO_COD "
      "LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = N.NOCL_TIPODOC AND T.TIDO_CART = 'S' "
      "WHERE N.TERC_NIT = ? AND (? = 0 OR N.TINO_COD = 3) ORDER BY N.NOCL_FECHA DESC, N.NOCL_ID DESC");
  DBGrid1 = new kv::Grilla(CNotas, kTitulo, "Notas", this);
  construir(this,
            columna({control(DBGrid1, "DBGrid1").estirar(1),
                     fila({boton(SBAnular, "SBAnular", "F3:Anular"), boton(SBModificar, "SBModificar", "F4:Modificar"),
                           boton(SBNueva, "SBNueva", "F5:Nueva"), estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")})},
                    2));
  DBGrid1->titulos = {{"TINO_NOM", "Tipo"},        {"NOCL_FECHA", "Fecha"},        {"NOCL_TEXTO", "Mensaje"},
                      {"NOCL_ALARMA", "Recordar"}, {"TIDO_NOMCORTO", "Tipo Doc."}, {"NOCL_NUMDOC", "Numero doc."}};
  DBGrid1->ocultos = {"NOCL_ID"};
  DBGrid1->setSortingEnabled(true);
  // Enter opens the selected note in this window, so it must not move the focus as Tab does.
  teclas->enter_como_tab = nullptr;
  teclas->agregar(Qt::Key_F3, [this] { SBAnularClick(); });
  teclas->agregar(Qt::Key_F4, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Return, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_Enter, [this] { SBModificarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevaClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBAnular, [this] { SBAnularClick(); });
  kv::al_pulsar(SBModificar, [this] { SBModificarClick(); });
  kv::al_pulsar(SBNueva, [this] { SBNuevaClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

bool Tfbuscnotas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  // The customer is kept in nit_ because the shared field is cleared at once; each child window
  // gets it again from there.
  nit_ = fdmter->nit_tercero;
  fdmter->nit_tercero.clear();
  // The flag is read but stays set, so a new note opened from this list still finds it and starts
  // fixed on kind 3; Tfnotascliente::FormCreate() then clears it.
  solo_documentos_ = fdmter->nota_de_documento;
  leer();
  return true;
}

void Tfbuscnotas::leer() {
  CNotas->cerrar();
  CNotas->set_parametros({nit_, solo_documentos_ ? 1 : 0});
  CNotas->abrir();
}

// Coming back from a child window queries again, so a note just stored shows up. Until
// FormCreate() has opened the set there is no customer to query for, hence the test.
void Tfbuscnotas::FormActivate() {
  if (CNotas->activo()) leer();
}

void Tfbuscnotas::SBAnularClick() {
  if (!CNotas->activo() || CNotas->vacio()) return;
  const int id = int(CNotas->entero("NOCL_ID"));
  if (!kv::dialogos().pregunta(this, kTitulo, "Desea borrar definitivamente la Nota " + CNotas->texto("NOCL_TEXTO")))
    return;
  // The delete goes straight to the table and not through CNotas, so the row leaves the grid only
  // with the leer() that follows.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM NOTAS_CLIENTES WHERE NOCL_ID = ?", {id});
  leer();
}

void Tfbuscnotas::SBModificarClick() {
  if (nit_.isEmpty() || !CNotas->activo() || CNotas->vacio()) return;
  fdmter->nit_tercero = nit_;
  // The id travels as text; Tfmodnotacliente::FormCreate() turns it back into a number and clears
  // the field.
  fdmter->id_nota_cliente = CNotas->texto("NOCL_ID");
  abrir_hija("Tfmodnotacliente");
}

void Tfbuscnotas::SBNuevaClick() {
  fdmter->nit_tercero = nit_;
  abrir_hija("Tfnotascliente");
}

void Tfbuscnotas::FormClose() { CNotas->cerrar(); }

// --- one note ---------------------------------------------------------------------------------------------------

VentanaNota::VentanaNota(QWidget* parent) : kv::Ventana(parent) {
  // Only the data sets and keys are set up here. The controls do not exist yet: each derived
  // constructor builds them with campos_nota() and then calls preparar_fechas().
  setWindowTitle(kTitulo);
  setWindowFlag(Qt::Window);
  CNota = new kv::ClientDataSet("CNota", this);
  CNota->set_conexion(&fdm->Ketrova);
  CNota->set_sql("SELECT * FROM NOTAS_CLIENTES WHERE NOCL_ID = ?");
  // NOCL_ID is the key by which changes to the row are written back.
  CNota->set_tabla_actualizacion("NOTAS_CLIENTES", {"NOCL_ID"});
  CTipos = new kv::ClientDataSet("CTipos", this);
  CTipos->set_conexion(&fdm->Ketrova);
  CTipos->set_sql("SELECT TINO_COD, TINO_NOM FROM TIPO_NOTA_CLIENTE ORDER BY TINO_COD");
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
}

// Must run before mostrar(): the code of each kind is kept as item data, and findData() can select
// a kind only once its item is in the list.
void VentanaNota::abrir_tipos() {
  CTipos->abrir();
  for (CTipos->primero(); !CTipos->eof(); CTipos->siguiente())
    LTipoNota->addItem(CTipos->texto("TINO_NOM"), int(CTipos->entero("TINO_COD")));
}

void VentanaNota::mostrar() {
  LTipoNota->setCurrentIndex(LTipoNota->findData(int(CNota->entero("TINO_COD"))));
  Nit->setText(CNota->texto("TERC_NIT"));
  Mensaje->setPlainText(CNota->texto("NOCL_TEXTO"));
  EFecha->setDate(CNota->valor("NOCL_FECHA").toDate());
  const QDate alarma = CNota->valor("NOCL_ALARMA").toDate();
  // A note without a reminder is shown as the minimum date, which the field displays as blank;
  // escribir() turns that date back into null. The minimum date itself therefore cannot be stored
  // as a reminder.
  ERecordar->setDate(alarma.isValid() ? alarma : ERecordar->minimumDate());
}

// Copies only what the user can edit in both windows. The customer is read-only, and the document
// columns are left as they are in the row.
void VentanaNota::escribir() {
  // Read before the row changes: a date not typed whole stops the store.
  const QDate fecha = kv::ui::fecha_del_campo(EFecha), alarma = kv::ui::fecha_del_campo(ERecordar);
  if (!CNota->editando()) CNota->editar();
  CNota->set_valor("TINO_COD", LTipoNota->currentData());
  CNota->set_valor("NOCL_TEXTO", Mensaje->toPlainText());
  CNota->set_valor("NOCL_FECHA", fecha);
  CNota->set_valor("NOCL_ALARMA", alarma == ERecordar->minimumDate() ? QVariant() : QVariant(alarma));
}

void VentanaNota::SBGrabarClick() {
  // A note without its message says nothing to whoever reads it later: it is not stored.
  if (Mensaje->toPlainText().trimmed().isEmpty()) {
    kv::mostrar("Falta ingresar el mensaje de la nota.");
    Mensaje->setFocus();
    return;
  }
  escribir();
  CNota->grabar();
  CNota->aplicar_cambios();
  // Closing comes last, so an exception in any step above leaves the window open with the text
  // still typed.
  cerrar();
}

// Leaving with Esc ends here with the row still being inserted or edited; those changes are
// dropped before the set is closed.
void VentanaNota::FormClose() {
  if (CNota->activo()) CNota->descartar_cambios();
  CNota->cerrar();
}

namespace {
// The note's fields; the new note adds the document it is about.
Nodo campos_nota(VentanaNota* v, bool nueva, Nodo documento) {
  // Only the new note builds NombreCliente; the edit gets nada() in its place and must not use
  // that pointer.
  return columna(
      {formulario(
           {{"Tipo de Nota:", lista(v->LTipoNota, "LTipoNota")},
            {"Cliente:",
             fila({campo(v->Nit, "Nit", {.ancho = 110, .solo_lectura = true}),
                   nueva ? campo(v->NombreCliente, "NombreCliente", {.solo_lectura = true}).estirar(1) : nada()})},
            {"Mensaje:", nuevo(v->Mensaje, "Mensaje")},
            {"Fecha:", fecha(v->EFecha, "EFecha")},
            {"Recordar:", fecha(v->ERecordar, "ERecordar")}}),
       documento,
       fila({boton(v->SBGrabar, "SBGrabar", "F2: Grabar"), estirar(), boton(v->SBSalir, "SBSalir", "Esc:Salir")})},
      2);
}
// Needs the controls already built, so it runs after construir().
void preparar_fechas(VentanaNota* v) {
  for (QDateEdit* d : {v->EFecha, v->ERecordar}) d->setDisplayFormat("yyyy/MM/dd");
  // An empty reminder date shows blank.
  v->ERecordar->setMinimumDate(QDate(1900, 1, 1));
  // Qt shows this text while the field is at its minimum date, so it depends on the minimum set
  // above. It is a space because an empty string turns the feature off.
  v->ERecordar->setSpecialValueText(" ");
  // Tab leaves the message for the next field instead of typing a tab into it.
  v->Mensaje->setTabChangesFocus(true);
  kv::al_pulsar(v->SBGrabar, [v] { v->SBGrabarClick(); });
  kv::al_pulsar(v->SBSalir, [v] { v->cerrar(); });
}
}  // namespace

Tfnotascliente::Tfnotascliente(QWidget* parent) : VentanaNota(parent) {
  setObjectName("fnotascliente");
  colocacion = kv::Colocacion::centrada(394, 301, 0, 0);
  resize(394, 301);
  construir(this, campos_nota(this, true,
                              formulario({{"Tipo doc.:", lista(LTipo, "LTipo")},
                                          {QString::fromUtf8("Número:"),
                                           fila({campo(NroFac, "NroFac", {.largo = 12}).estirar(1),
                                                 boton(SBBuscar, "SBBuscar", "...", {.junto_campo = true})})},
                                          {"", casilla(CBCompromiso, "CBCompromiso", "Generar compromiso")}})));
  preparar_fechas(this);
  for (const auto& d : kDocumentos) LTipo->addItem(d.first, d.second);
  connect(LTipoNota, &QComboBox::currentIndexChanged, this, [this] { LTipoNotaChange(); });
  connect(CBCompromiso, &QCheckBox::toggled, this, [this] { CBCompromisoClick(); });
  kv::al_pulsar(SBBuscar, [this] { SBBuscarClick(); });
  connect(NroFac, &QLineEdit::editingFinished, this, [this] {
    // Only a number typed by the user is looked up. setText() resets the modified flag, so a
    // number filled in by FormActivate(), which has already been looked up, is not resolved again
    // on leaving the field.
    if (NroFac->isModified()) kv::proteger([this] { NroFacExit(); });
  });
}

// Prepares a new row with its defaults and then shows it. The kinds must be loaded first, because
// both the fixed kind and the default TINO_COD come from the combo.
bool Tfnotascliente::FormCreate() {
  fdm->ConfigurarProviders(this);
  abrir_tipos();
  const bool de_documento = fdmter->nota_de_documento;
  fdmter->nota_de_documento = false;
  const QString nit = fdmter->nit_tercero;
  fdmter->nit_tercero.clear();
  // Opened for a document, the note is held to kind 3 and needs no search button.
  if (de_documento) {
    LTipoNota->setCurrentIndex(LTipoNota->findData(3));
    LTipoNota->setEnabled(false);
    SBBuscar->hide();
  }
  // The set is opened to get its columns, not to read a note: the new row is appended to it.
  CNota->set_parametros({-1});
  CNota->abrir();
  CNota->agregar();
  CNota->set_valor("NOCL_ID", 1);
  CNota->set_valor("TERC_NIT", nit);
  CNota->set_valor("TINO_COD", LTipoNota->currentData());
  CNota->set_valor("NOCL_FECHA", fdm->hoy());
  CNota->set_valor("NOCL_TIPODOC", 0);
  CNota->set_valor("NOCL_IDDOC", 0);
  CNota->set_valor("NOCL_NUMDOC", "");
  CNota->set_valor("CLSU_COD", "01");
  mostrar();
  NombreCliente->setText(fdmter->nombre_cliente(nit));
  // Called by hand because setCurrentIndex() signals only a change; if the combo already stood on
  // the right kind, the document fields would keep their initial state.
  LTipoNotaChange();
  // A document handed over by the statement is taken at once, as on the first activation.
  FormActivate();
  return true;
}

// Only kind 3 points to a document, so the other kinds lock its type and number.
void Tfnotascliente::LTipoNotaChange() {
  const bool documento = LTipoNota->currentData().toInt() == 3;
  LTipo->setEnabled(documento);
  NroFac->setEnabled(documento);
}

// Adds 30 days to today, not a calendar month: ticked on 15 March, it puts 14 April.
void Tfnotascliente::CBCompromisoClick() {
  // Unticking keeps the date the tick put.
  if (CBCompromiso->isChecked()) ERecordar->setDate(fdm->hoy().addDays(30));
}

void Tfnotascliente::SBBuscarClick() {
  // The button is not disabled together with the number, so a kind without a document is turned
  // away here.
  if (!NroFac->isEnabled()) return;
  fdmcar->seleccion_cartera = true;
  fdm->modo_mantenimiento = false;
  fdmter->nit_elegido = CNota->texto("TERC_NIT");
  // The statement opens as a picker for this customer; on return FormActivate() takes the document
  // left in fdm.
  abrir_eleccion("Tfcartcliente", [this] { FormActivate(); });
}

// Gives 0 for a position outside the list, such as the -1 of a combo with nothing selected.
// Position 0 gives 31 and position 5 gives 49.
int Tfnotascliente::tipo_de_item(int item) {
  return item >= 0 && item < int(kDocumentos.size()) ? kDocumentos[item].second : 0;
}

// Runs on activation, at the end of FormCreate() and after a pick. A non-empty number is the sign
// that a document is waiting; otherwise only the focus moves.
void Tfnotascliente::FormActivate() {
  if (!fdm->numero_doc_elegido.isEmpty()) {
    LTipoNota->setCurrentIndex(LTipoNota->findData(3));
    const int tipo = fdm->tipo_doc_elegido.toInt();
    int item = 4;  // any other type: "ANTICIPO"
    // Type 77 stops at item 2, while 45 and unlisted types stay on 4.
    for (int i = 0; i < int(kDocumentos.size()); ++i)
      if (kDocumentos[i].second == tipo && tipo != 45) item = i;
    LTipo->setCurrentIndex(item);
    NroFac->setText(fdm->prefijo_doc_elegido + fdm->numero_doc_elegido);
    // Cleared before the look-up, so an activation during or after it does not take the same
    // document twice.
    fdm->prefijo_doc_elegido.clear();
    fdm->numero_doc_elegido.clear();
    NroFacExit();
  }
  Mensaje->setFocus();
}

void Tfnotascliente::NroFacExit() {
  const QString texto = NroFac->text().trimmed();
  if (texto.isEmpty()) return;
  const int tipo = tipo_de_item(LTipo->currentIndex());
  // The last 8 characters are the number for types 31 and 49, the last 6 for the others, and what
  // comes before is the prefix. With type 31, "FV00000301" splits into "FV" and "00000301";
  // "00000301" has an empty prefix, and "301" is too short and is refused without a query.
  const int largo = (tipo == 31 || tipo == 49) ? 8 : 6;
  // A number shorter than its part has no prefix: it names no document of the customer.
  const QString numero = texto.right(largo);
  const QString prefijo = texto.length() > largo ? texto.left(texto.length() - largo) : QString();
  const int id =
      texto.length() < largo ? 0 : fdmcar->id_doc(tipo, prefijo, numero, CNota->texto("TERC_NIT"), EFecha->date());
  if (id == 0) {
    NroFac->clear();
    kv::mostrar("No existe el documento a pagar");
    return;
  }
  if (!CNota->editando()) CNota->editar();
  CNota->set_valor("NOCL_NUMDOC", texto);
  CNota->set_valor("NOCL_TIPODOC", tipo);
  CNota->set_valor("NOCL_IDDOC", id);
  const QString sucursal = kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT FIRST 1 MVCL_SUCURSAL FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = ? AND MVCL_IDREF = ?",
      {tipo, id}));
  // The branch is taken from the document's own movement; without one it falls back to "01", the
  // default a new note starts with.
  CNota->set_valor("CLSU_COD", sucursal.isEmpty() ? QString("01") : sucursal);
}

Tfmodnotacliente::Tfmodnotacliente(QWidget* parent) : VentanaNota(parent) {
  setObjectName("fmodnotacliente");
  colocacion = kv::Colocacion::centrada(394, 276, 0, 0);
  resize(394, 276);
  // campos_nota() does not build this control for an edit, so the inherited pointer is set to null
  // rather than left undefined.
  NombreCliente = nullptr;
  construir(this, campos_nota(this, false, nada()));
  preparar_fechas(this);
}

// Returns false when the note is not found, for instance because it was deleted after the list was
// read. The shared fields are cleared before that, so nothing is left over for the next window.
bool Tfmodnotacliente::FormCreate() {
  fdm->ConfigurarProviders(this);
  fdmter->nota_de_documento = false;
  abrir_tipos();
  fdmter->nit_tercero.clear();
  const QString id = fdmter->id_nota_cliente;
  fdmter->id_nota_cliente.clear();
  CNota->set_parametros({id.toInt()});
  CNota->abrir();
  if (CNota->vacio()) {
    kv::mostrar(QString::fromUtf8("No se encontró la nota de cliente."));
    return false;
  }
  LTipoNota->setEnabled(false);
  mostrar();
  // The row stays in edit while the window is open; F2 stores it and FormClose() discards it
  // otherwise.
  CNota->editar();
  return true;
}
