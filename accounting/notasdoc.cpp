#include "accounting/notasdoc.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using namespace kv::ui;

namespace {

// A hand-over field as the integer it must hold; a text that is not one stops the opening.
int entero_entregado(const QString& texto, const QString& que) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok)
    throw std::runtime_error(QString("'%1' no es un valor entero válido para %2.").arg(texto, que).toStdString());
  return v;
}

}  // namespace

// The notes of one document (or of one line of it): who wrote each, when, its type and summary, its text and its
// attached PDF, shown as the cursor moves. "F5:Nueva" adds a note in Tfnvanotadoc; "F3:Borrar" (a click: no key)
// deletes the current note after asking. The opener writes the document's id and type into Tfdm.id_doc and
// Tfdm.tipo_doc (and a line into Tfdm.item_doc).
Tfnotasdoc::Tfnotasdoc(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnotasdoc");
  setWindowTitle("Notas al documento");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(990, 601, 0, 0);
  resize(990, 601);

  CNotas = new kv::ClientDataSet("CNotas", this);
  CNotas->set_conexion(&fdm->Ketrova);
  DBGrid1 = new kv::Grilla(CNotas, "Notas al documento", "Notas", this);
  DBGrid1->titulos = {
      {"USUARIO", "Usuario"}, {"FECHA", "Fecha"}, {"HORA", "Hora"}, {"TIPONOTA", "Tipo"}, {"RESUMEN", "Nota"}};
  DBGrid1->ocultos = {"ID", "TEXTO", "IMAGEN", "ITEM"};
  DBGrid1->modelo()->con_ayuda = {"TIPONOTA", "RESUMEN"};
  DBNavigator1 = new kv::Navegador(CNotas, this);
  for (QToolButton* b : {DBNavigator1->Insertar, DBNavigator1->Borrar, DBNavigator1->Cancelar}) b->hide();
  AcroPDF1 = new VisorPdf(this);

  construir(this, columna({
                      control(DBGrid1, "DBGrid1").estirar(2),
                      fila({control(DBNavigator1, "DBNavigator1"),
                            nuevo<QToolButton>(Refrescar, "Refrescar",
                                               [](QToolButton* b) {
                                                 b->setText("Refrescar");
                                                 b->setFocusPolicy(Qt::NoFocus);
                                               }),
                            estirar()}),
                      control(AcroPDF1, "AcroPDF1").estirar(3),
                      nuevo<QPlainTextEdit>(DBMemo1, "DBMemo1",
                                            [](QPlainTextEdit* m) {
                                              m->setReadOnly(true);
                                              m->setMaximumHeight(90);
                                            }),
                      panel(Panel1, "Panel1",
                            fila({boton(SBNueva, "SBNueva", "F5:Nueva"), boton(SBBorrar, "SBBorrar", "F3:Borrar"),
                                  estirar(), boton(SBSalir, "SBSalir", "Esc:Cancela")})),
                  }));

  teclas->agregar(Qt::Key_F5, [this] { SBNuevaClick(); });
  // "F3:Borrar" answers the key its caption shows.
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBNueva, [this] { SBNuevaClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
  connect(Refrescar, &QToolButton::clicked, this, [this] { kv::proteger([this] { CNotas->refrescar(); }); });
  connect(CNotas, &kv::ClientDataSet::posicion_cambiada, this, [this] { kv::proteger([this] { nota_actual(); }); });
  connect(CNotas, &kv::ClientDataSet::estructura_cambiada, this, [this] { kv::proteger([this] { nota_actual(); }); });
}

bool Tfnotasdoc::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  const QString tipo = fdm->tipo_doc, id = fdm->id_doc, item = fdm->item_doc.trimmed();
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  fdm->item_doc.clear();
  try {
    tipo_ = entero_entregado(tipo, "el tipo de documento");
    id_ = entero_entregado(id, "el documento");
    item_ = item.isEmpty() ? 0 : entero_entregado(item, "el ítem");
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  if (item_ != 0) {
    CNotas->set_sql("SELECT * FROM BUSQUEDA_NOTASDOC(?, ?) WHERE ITEM = ?");
    CNotas->set_parametros({tipo_, id_, item_});
  } else {
    CNotas->set_sql("SELECT * FROM BUSQUEDA_NOTASDOC(?, ?)");
    CNotas->set_parametros({tipo_, id_});
  }
  CNotas->abrir();
  DBGrid1->setFocus();
  return true;
}

void Tfnotasdoc::FormActivate() {
  // A note stored in the entry window shows as soon as the list is back.
  if (CNotas->activo()) CNotas->refrescar();
}

QString Tfnotasdoc::archivo_pdf() const { return AcroPDF1->archivo(); }

void Tfnotasdoc::nota_actual() {
  if (!CNotas->activo() || CNotas->vacio()) {
    DBMemo1->clear();
    nota_mostrada_ = QVariant();
    return;
  }
  DBMemo1->setPlainText(CNotas->texto("TEXTO"));
  const QVariant nota = CNotas->valor("ID");
  if (nota == nota_mostrada_) return;  // a refresh on the same note: the file is already shown
  nota_mostrada_ = nota;
  const QByteArray pdf = CNotas->valor("IMAGEN").toByteArray();
  if (pdf.isEmpty()) return;  // a note without a file leaves the viewer as it was
  // Written under the installation's pdf folder with the note type's name; that name comes from the data,
  // so it is reduced to a plain file name.
  const QString carpeta = kv::net::ruta_en_instalacion(fdm->diraplicacion(), "\\pdf", true);
  QDir().mkpath(carpeta);
  QString nombre = kv::net::nombre_seguro(CNotas->texto("TIPONOTA").trimmed());
  if (nombre.isEmpty()) nombre = "nota";
  const QString ruta = kv::net::ruta_segura(carpeta, nombre + ".pdf");
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pdf) != pdf.size())
    throw std::runtime_error(("No se pudo escribir el archivo " + QDir::toNativeSeparators(ruta) + ".").toStdString());
  f.close();
  AcroPDF1->cargar_archivo(ruta);
}

void Tfnotasdoc::SBNuevaClick() {
  fdm->tipo_doc = QString::number(tipo_);
  fdm->id_doc = QString::number(id_);
  fdm->item_doc = QString::number(item_);
  // Back from the entry window the list is the active window again and lists the new note.
  if (!abrir_eleccion("Tfnvanotadoc", [this] {
        if (CNotas->activo()) CNotas->refrescar();
      })) {
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
    fdm->item_doc.clear();
  }
}

void Tfnotasdoc::SBBorrarClick() {
  if (!CNotas->activo() || CNotas->vacio()) return;
  const QString pregunta = "Desea borrar definitivamente la nota " + CNotas->texto("RESUMEN").trimmed() + " de " +
                           CNotas->valor("FECHA").toDate().toString("yyyy/MM/dd") + "?";
  if (!kv::dialogos().pregunta(this, windowTitle(), pregunta)) return;
  kv::ejecutar(fdm->Ketrova, "DELETE FROM NOTAS_DOCUMENTO WHERE NODO_ID = ?", {CNotas->valor("ID").toInt()});
  CNotas->refrescar();
}

void Tfnotasdoc::FormClose() {
  AcroPDF1->limpiar();
  CNotas->cerrar();
}
