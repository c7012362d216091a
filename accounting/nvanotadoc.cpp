/*
 * Enters one note for one document through a single unsaved row that lives from opening to
 * closing. FormCreate turns the hand-over texts into numbers, opens TNotas and appends the row.
 * SpeedButton1Click puts the PDF's bytes straight into that row, while the other inputs stay in
 * their controls until SBGrabarClick copies them over, draws the note's number and sends the row
 * to the database. FormClose drops whatever was not stored. FormCreate has to succeed first,
 * because F2 does nothing without an open row.
 */
#include "accounting/nvanotadoc.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

// A new note on one document: its type, a one-line summary, a free reference text, the note's text and, optionally, a
// PDF read whole into the database. F2 stores it and closes; Esc discards it. The notes list opens it with the
// document's type, id and line in Tfdm.tipo_doc, Tfdm.id_doc and Tfdm.item_doc.
Tfnvanotadoc::Tfnvanotadoc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvanotadoc");
  setWindowTitle("Registrar Nota al documento");
  // Keeps it a top-level window of its own even when it is given a parent.
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);

  CTiponota = new kv::ClientDataSet("CTiponota", this);
  CTiponota->set_conexion(&fdm->Ketrova);
  CTiponota->set_sql("SELECT TIND_ID, TIND_NOMBRE FROM TIPO_NOTADOC ORDER BY TIND_NOMBRE");
  TNotas = new kv::ClientDataSet("TNotas", this);
  TNotas->set_conexion(&fdm->Ketrova);
  TNotas->set_sql("SELECT * FROM NOTAS_DOCUMENTO WHERE NODO_ID = ?");
  // Changes go back to NOTAS_DOCUMENTO, with NODO_ID as the key that identifies the row.
  TNotas->set_tabla_actualizacion("NOTAS_DOCUMENTO", {"NODO_ID"});
  // The viewer must exist before construir places it; the other controls are created by construir
  // through the pointers passed to it.
  AcroPDF1 = new VisorPdf(this);

  construir(
      this,
      columna({
          fila({formulario({{"Tipo nota:", lista(DBLookupComboBox1, "DBLookupComboBox1")},
                            {"Nota:", campo(DBEdit1, "DBEdit1", {.largo = 60})},
                            {"Documento:",
                             fila({campo(DBEdit2, "DBEdit2", {.largo = 250}),
                                   boton(SpeedButton1, "SpeedButton1", "...", {.ancho = 30, .junto_campo = true})},
                                  0)}})
                    .estirar(1),
                columna({etiqueta(LUsuario, "LUsuario"), etiqueta(LFecha, "LFecha")})}),
          fila({nuevo<QPlainTextEdit>(DBMemo1, "DBMemo1").estirar(1), control(AcroPDF1, "AcroPDF1").estirar(1)})
              .estirar(1),
          panel(Panel1, "Panel1",
                fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                      boton(SBCancela, "SBCancela", "Esc:Cancela")})),
      }));
  DBLookupComboBox1->setEditable(false);

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBCancela, [this] { cerrar(); });
}

bool Tfnvanotadoc::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  // The three values are copied before the shared fields are cleared, so a later opening cannot
  // pick up this document by mistake. They are cleared even when the conversion below fails.
  const QString tipo = fdm->tipo_doc.trimmed(), id = fdm->id_doc.trimmed(), item = fdm->item_doc.trimmed();
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  fdm->item_doc.clear();
  // ok_item starts true because the line is optional: an empty item counts as 0. An empty type or
  // id fails, since toInt refuses an empty text.
  bool ok_tipo = false, ok_id = false, ok_item = true;
  const int t = tipo.toInt(&ok_tipo), d = id.toInt(&ok_id);
  const int i = item.isEmpty() ? 0 : item.toInt(&ok_item);
  if (!ok_tipo || !ok_id || !ok_item) {
    // The message quotes the first bad value in the order type, id, item. With type "3" and id
    // "abc" it reads "'abc' no es un valor entero válido."
    fdm->ManejarError(nullptr, nullptr,
                      std::runtime_error(QString("'%1' no es un valor entero válido.")
                                             .arg(!ok_tipo ? tipo
                                                  : !ok_id ? id
                                                           : item)
                                             .toStdString()));
    // Neither data set is open yet at this point, which is why FormClose asks whether TNotas is
    // active.
    return false;
  }
  CTiponota->abrir();
  DBLookupComboBox1->clear();
  for (int r = 0; r < CTiponota->registros(); ++r)
    DBLookupComboBox1->addItem(kv::texto_valor(CTiponota->valor(r, "TIND_NOMBRE")).trimmed(),
                               CTiponota->valor(r, "TIND_ID"));
  // Qt selects the first entry added to an empty list, so the choice is undone here; otherwise a
  // note could be stored under a type nobody picked.
  DBLookupComboBox1->setCurrentIndex(-1);

  // Id 0 means "no number yet". The query serves to open the set with the table's columns, ready
  // for the row appended below.
  TNotas->set_parametros({0});
  TNotas->abrir();
  // A refused note names its fields as the window does.
  TNotas->campo("NODO_TIPO").titulo = "Tipo nota";
  TNotas->campo("NODO_RESUMEN").titulo = "Nota";
  TNotas->campo("NODO_IMAGEN").titulo = "Documento";
  TNotas->agregar();
  TNotas->set_valor("NODO_ID", 0);
  TNotas->set_valor("TIDO_COD", t);
  TNotas->set_valor("NODO_IDDOC", d);
  TNotas->set_valor("NODO_FECHA", QDate::currentDate());
  TNotas->set_valor("NODO_USER", fdm->usuario);
  // NODO_ITEM is left unset when the note belongs to the whole document and not to one of its
  // lines.
  if (i != 0) TNotas->set_valor("NODO_ITEM", i);
  LUsuario->setText(fdm->usuario);
  LFecha->setText(QDate::currentDate().toString("yyyy/MM/dd"));
  DBLookupComboBox1->setFocus();  // the note's type first: without it nothing is stored
  return true;
}

void Tfnvanotadoc::SpeedButton1Click() {
  const QString ruta = kv::dialogos().archivo_abrir(this, "Documento", {}, "Archivo Adobe PDF (*.pdf)");
  // Cancelling the dialog keeps a PDF chosen earlier.
  if (ruta.isEmpty()) return;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) {
    kv::mostrar("No se pudo leer el archivo " + ruta + ".");
    return;
  }
  const QByteArray datos = f.readAll();
  // The content decides, not the extension: the first five bytes must be "%PDF-". A refused file
  // leaves the row and the viewer as they were.
  if (!datos.startsWith("%PDF-")) {
    kv::mostrar("El archivo " + ruta + " no es un documento PDF.");
    return;
  }
  // The bytes go into the pending row at once, so F2 needs no further step for the file and a
  // second choice replaces the first.
  TNotas->set_valor("NODO_ARCHIVO", datos);
  AcroPDF1->cargar_datos(datos);
  AcroPDF1->setFocus();
}

void Tfnvanotadoc::SBGrabarClick() {
  auto& n = *TNotas;
  // Guards against F2 when no row was opened or appended.
  if (!n.activo() || n.vacio()) return;
  // A lost value or a text beyond its column stops here with the central handler's message; the id already
  // drawn stays with the row and is used by the next F2.
  n.set_valor("NODO_TIPO", DBLookupComboBox1->currentIndex() < 0 ? QVariant() : DBLookupComboBox1->currentData());
  n.set_valor("NODO_RESUMEN", DBEdit1->text());
  n.set_valor("NODO_IMAGEN", DBEdit2->text());
  n.set_valor("NODO_TEXTO", DBMemo1->toPlainText());
  // The number is drawn only now, as the last value before the store, so a note left with Esc uses
  // none.
  if (n.entero("NODO_ID") == 0)
    n.set_valor("NODO_ID", kv::valor_unico(fdm->Ketrova, "EXECUTE PROCEDURE CAMBIE_IDNOTADOC"));
  // grabar completes the row in the local set; aplicar_cambios then writes it to the database.
  n.grabar();
  try {
    n.aplicar_cambios();
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
  }
  cerrar();
}

void Tfnvanotadoc::FormClose() {
  AcroPDF1->limpiar();
  // An unsaved row is dropped before the set closes, so leaving with Esc writes nothing.
  if (TNotas->activo()) TNotas->descartar_cambios();
  TNotas->cerrar();
  CTiponota->cerrar();
}
