/*
 * Lets the user edit the dated alerts of one article, browse and delete its PDF documents, and
 * attach a new one. Each window takes its article from fdm->codigo_articulo_adic in FormCreate and
 * clears that field, so whoever opens one must set the code just before. The document list opens
 * the new-document window this way and reads its rows again when it is activated. Alerts are
 * edited in a dataset and stored together, while documents are inserted and deleted directly in
 * the database.
 */
#include "articles/alertas.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

namespace {

const char* kSinAccesoAlertas = "Acceso no permitido. NO se grabarán los cambios.";

// Saving alerts and saving a document both pass through here first. A refusal shows its message
// here, so callers just return and what was typed stays in the window.
bool acceso_grabar() {
  if (fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) return true;
  kv::mostrar(kSinAccesoAlertas);
  return false;
}

QString descripcion_alertas(const QString& articulo) {
  QString d;
  fdmArt->desc_articulo(articulo, d);
  return d;
}

}  // namespace

// --- alerts ---------------------------------------------------------------------------------------------------

// Dated reminders of one article, and the PDF documents attached to it with a viewer. An alert is shown in the status
// bar while a document line takes the article between its first and last day. Documents are kept in the database and
// shown from memory: nothing is written to disk.
Tfalertas::Tfalertas(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("falertas");
  setWindowTitle("Alertas artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(640, 300, 0, 0);
  resize(640, 300);
  CAlertas = new kv::ClientDataSet("CAlertas", this);
  CAlertas->set_origen("QAlertas");
  CAlertas->set_conexion(&fdm->Ketrova);
  CAlertas->set_sql("SELECT * FROM ARTICULO_ALERTAS WHERE ARTI_COD = :ARTI_COD ORDER BY ARTI_ITEM");
  // An alert is identified by article and item together, since item numbers start again for each
  // article.
  CAlertas->set_tabla_actualizacion("ARTICULO_ALERTAS", {"ARTI_COD", "ARTI_ITEM"});
  DBGrid1 = new kv::GrillaEdicion(CAlertas, this);
  construir(this, columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  // Fills the key and the user of a row added in the grid; the user types only the message and the
  // dates. The number comes from the counter, not from the database: with 3 as the highest stored
  // item the new row gets 4. The counter does not go back when a row is cancelled, so the next one
  // gets 5.
  CAlertas->al_nuevo_registro = [this](kv::ClientDataSet& ds) {
    ds.set_valor("ARTI_ITEM", ++ultimo_);
    ds.set_valor("ARTI_COD", articulo_);
    ds.set_valor("ARAL_USUARIO", fdm->usuario);
  };
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfalertas::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // The code is kept in the window and the shared field emptied, so that the next window does not
  // pick up an old article.
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  setWindowTitle("Alertas artículo " + articulo_ + " " + descripcion_alertas(articulo_));
  CAlertas->set_parametro("ARTI_COD", articulo_);
  CAlertas->abrir();
  // Must run before the first new row, which counts on from this value. For an article without
  // alerts MAX gives null, toInt makes it 0 and the first alert becomes number 1.
  ultimo_ = kv::valor_unico(fdm->Ketrova, "SELECT MAX(ARTI_ITEM) FROM ARTICULO_ALERTAS WHERE ARTI_COD = ?", {articulo_})
                .toInt();
  // ARTI_COD and ARTI_ITEM are left out of the grid because the new-row handler fills them. Column
  // 0, widened below, is the message.
  DBGrid1->set_columnas({{"ARAL_MENSAJE", "Mensaje"},
                         {"ARAL_FECHAINI", "Fec.Inicial"},
                         {"ARAL_FECHAFIN", "Fec. Final"},
                         {"ARAL_USUARIO", "Usuario"}});
  DBGrid1->setColumnWidth(0, 300);
}

void Tfalertas::FormActivate() { DBGrid1->setFocus(); }

// Closes only when everything was stored. After a failure the window stays open, and a row that
// was already posted goes back to edit; with no rows, or one still in edit, nothing more is done.
void Tfalertas::SBGrabarClick() {
  if (!acceso_grabar()) return;
  if (kv::catalogos::grabar({CAlertas})) {
    cerrar();
  } else if (!CAlertas->vacio() && !CAlertas->editando()) {
    CAlertas->editar();  // the row back in edit, to be mended
  }
}

void Tfalertas::FormClose() {
  // A row still being typed is dropped before the dataset closes, so leaving with Esc does not
  // store it.
  if (CAlertas->editando()) CAlertas->cancelar();
  CAlertas->cerrar();
}

// --- documents ----------------------------------------------------------------------------------------------------

Tfdocsarti::Tfdocsarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdocsarti");
  setWindowTitle("Documentos por artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 130);
  resize(900, 600);
  CDocumentos = new kv::ClientDataSet("CDocumentos", this);
  CDocumentos->set_conexion(&fdm->Ketrova);
  // The files themselves are read one at a time, when their row is shown.
  CDocumentos->set_sql(
      "select ARTI_COD, ARDO_ITEM, ARDO_NOMBRE from articulo_documentos where arti_cod = ? order by ardo_item");
  DBGrid1 = new kv::Grilla(CDocumentos, "Documentos por artículo", "Documentos", this);
  DBGrid1->titulos = {{"ARDO_ITEM", "#"}, {"ARDO_NOMBRE", "Titulo"}};
  DBGrid1->ocultos = {"ARTI_COD"};
  Visor = new VisorPdf(this);
  construir(this, columna({fila({campo(ECodigo, "ECodigo", {.ancho = 110, .solo_lectura = true}),
                                 campo(EDescripcion, "EDescripcion", {.solo_lectura = true})}),
                           fila({control(DBGrid1).estirar(1), control(Visor, "Visor").estirar(3)}).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBNuevo, "SBNuevo", "F5:Nuevo"), boton(SBBorrar, "SBBorrar", "F3:Borrar"),
                                       estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  // Moving to another row loads its file. This is a plain signal, not a key or button with its own
  // handling, so the call is wrapped in kv::proteger to deal with a failed read.
  connect(CDocumentos, &kv::ClientDataSet::posicion_cambiada, this,
          [this] { kv::proteger([this] { mostrar_documento(); }); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfdocsarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  ECodigo->setText(articulo_);
  EDescripcion->setText(descripcion_alertas(articulo_));
  EDescripcion->setCursorPosition(0);
  // The query's only parameter has to be set before opening.
  CDocumentos->set_parametros({articulo_});
  CDocumentos->abrir();
  DBGrid1->aplicar_columnas();
  // Shows the first document even if opening sent no change of position. If it did, mostrado_
  // already holds the item and this call reads nothing.
  mostrar_documento();
  DBGrid1->setFocus();
}

// Runs on return from the new-document window, so a document just stored appears in the list. The
// check leaves the list alone while the dataset is not open.
void Tfdocsarti::FormActivate() {
  if (!CDocumentos->activo()) return;
  CDocumentos->refrescar();
  mostrar_documento();
}

// Brings the viewer in line with the current row. mostrado_ remembers the item whose file is
// loaded, so a refresh that stays on item 2 does not read its file again. It is set only after
// loading, so a row whose read failed or gave no data is tried again next time.
void Tfdocsarti::mostrar_documento() {
  if (!CDocumentos->activo() || CDocumentos->vacio()) {
    Visor->limpiar();
    // Forgetting the item along with the viewer's content keeps the two in step.
    mostrado_ = QVariant();
    return;
  }
  const QVariant item = CDocumentos->valor("ARDO_ITEM");
  if (item == mostrado_) return;
  const QByteArray datos =
      kv::valor_unico(fdm->Ketrova, "SELECT ARDO_ARCHIVO FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = ? AND ARDO_ITEM = ?",
                      {articulo_, item})
          .toByteArray();
  if (datos.isEmpty()) return;  // a row without a file leaves the viewer as it was
  Visor->cargar_datos(datos);
  mostrado_ = item;
}

void Tfdocsarti::SBNuevoClick() {
  // Needed at every opening, because Tfnvodocarti empties the field once it has read it.
  fdm->codigo_articulo_adic = articulo_;
  abrir_hija("Tfnvodocarti");
}

// Asks for the right to delete before anything else, and a refusal also closes the window. The row
// is deleted by its full key, article and item, so other documents of the article stay.
void Tfdocsarti::SBBorrarClick() {
  if (!fdm->valide_acceso("FACTURACION", 1)) {
    kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
    cerrar();
    return;
  }
  if (!CDocumentos->activo() || CDocumentos->vacio()) return;
  if (!kv::dialogos().pregunta(this, "Confirmación",
                               "Desea borrar definitivamente el documento " + CDocumentos->texto("ARDO_NOMBRE") + "?"))
    return;
  kv::ejecutar(fdm->Ketrova, "delete from articulo_documentos where arti_cod = ? and ardo_item = ?",
               {articulo_, CDocumentos->valor("ARDO_ITEM")});
  // The file in the viewer no longer exists in the database. Forgetting it before the refresh
  // makes the row that becomes current load its own file, and an empty list clears the viewer.
  mostrado_ = QVariant();
  CDocumentos->refrescar();
  mostrar_documento();
}

void Tfdocsarti::FormClose() {
  Visor->limpiar();
  CDocumentos->cerrar();
}

// --- new document -------------------------------------------------------------------------------------------------

Tfnvodocarti::Tfnvodocarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvodocarti");
  setWindowTitle("Registrar documento al articulo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);
  resize(900, 600);
  Visor = new VisorPdf(this);
  construir(this, columna({fila({campo(ECodigo, "ECodigo", {.ancho = 110, .solo_lectura = true}),
                                 campo(EDescripcion, "EDescripcion", {.solo_lectura = true})}),
                           fila({etiqueta("Título doc.:"), campo(ETitulo, "ETitulo", {.largo = 255}),
                                 boton(BArchivo, "BArchivo", "...")}),
                           control(Visor, "Visor").estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Cancela")}))},
                          4));
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BArchivo, [this] { BArchivoClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

void Tfnvodocarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  ECodigo->setText(articulo_);
  EDescripcion->setText(descripcion_alertas(articulo_));
  EDescripcion->setCursorPosition(0);
  ETitulo->setFocus();
}

// Reads the whole file into memory, so the file on disk is not needed again when saving.
// Cancelling the dialog changes nothing. A file that cannot be opened leaves datos empty and goes
// through the same PDF test.
void Tfnvodocarti::BArchivoClick() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Archivo Adobe PDF (*.pdf)", {}, "Archivo Adobe PDF (*.pdf)");
  if (ruta.isEmpty()) return;
  QFile f(ruta);
  QByteArray datos;
  if (f.open(QIODevice::ReadOnly)) datos = f.readAll();
  // Only a PDF the viewer can open is taken; the one loaded before stays.
  if (!VisorPdf::es_pdf(datos)) {
    kv::mostrar("El archivo " + QFileInfo(ruta).fileName() + " no es un documento PDF.");
    return;
  }
  // The viewer and the bytes to be stored are changed together, so what is seen is what
  // SBGrabarClick saves.
  documento_ = datos;
  Visor->cargar_datos(documento_);
}

// Checks access, then title, then file, and puts the focus on whatever is missing. The title is
// trimmed first, so one made of blanks counts as missing.
void Tfnvodocarti::SBGrabarClick() {
  if (!acceso_grabar()) return;
  const QString titulo = ETitulo->text().trimmed();
  if (titulo.isEmpty()) {
    kv::mostrar("Falta indicar el título del documento.");
    ETitulo->setFocus();
    return;
  }
  if (documento_.isEmpty()) {
    kv::mostrar("Falta cargar el archivo PDF del documento.");
    BArchivo->setFocus();
    return;
  }
  // A refusal is shown by the key's error handling; the window stays with the title and the file.
  fdmArt->inserte_item_articulo("ARTICULO_DOCUMENTOS", "ARDO_ITEM", articulo_, {"ARDO_ARCHIVO", "ARDO_NOMBRE"},
                                {documento_, titulo});
  cerrar();
}

void Tfnvodocarti::FormClose() { Visor->limpiar(); }
