/*
 * Edits the extra data of one article and manages its pictures in the database. Tfdatosadicart
 * holds the article's fields in a client dataset until SBGrabarClick stores them, while its
 * pictures are a separate list whose additions and deletions take effect at once. Tfnvaimgarti
 * inserts one picture and closes, and the first window rereads the list when it becomes active
 * again. Both receive the article code through fdm->codigo_articulo_adic, which must be set before
 * opening and is cleared on reading.
 */
#include "articles/datosadicart.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/enlace.h"
#include "ui/grilla.h"

using namespace kv::ui;

namespace {

// Shared by saving the data and deleting a picture, which need the same right.
const char* kSinAccesoDatosadicart = "Acceso no permitido. NO se grabarán los cambios.";

// The picture scaled down to fit the label, or a word on what it holds.
void pintar(QLabel* l, const QByteArray& datos) {
  // A null image covers two cases, told apart by the bytes: none at all gives "(sin imagen)",
  // while bytes that could not be drawn give the word for their type.
  const QImage img = kv::catalogos::dibujar_imagen(datos);
  if (img.isNull()) {
    l->setPixmap({});
    l->setText(datos.isEmpty() ? "(sin imagen)" : "Imagen " + kv::catalogos::tipo_imagen(datos));
    return;
  }
  // The label's current size is the box, capped at 4000 by 4000. Pictures are only shrunk and keep
  // their proportions: 1600 by 1200 in a box of 400 by 400 becomes 400 by 300, and one of 100 by
  // 80 stays as it is.
  const QSize caja = l->size().boundedTo(QSize(4000, 4000));
  QPixmap p = QPixmap::fromImage(img);
  if (p.width() > caja.width() || p.height() > caja.height()) p = p.scaled(caja, Qt::KeepAspectRatio);
  l->setPixmap(p);
}

}  // namespace

// --- additional data ------------------------------------------------------------------------------------------

// The additional data of one article (weight, sizes, a long description, reading the weight from a scale, decimal
// quantities) with its named pictures, and the small window that adds one picture from a file.
Tfdatosadicart::Tfdatosadicart(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fdatosadicart");
  setWindowTitle("Datos adicionales artículo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(820, 550, 0, 0);
  resize(820, 550);
  CArticulo = new kv::ClientDataSet("CArticulo", this);
  CArticulo->set_origen("QArticulo");
  CArticulo->set_conexion(&fdm->Ketrova);
  CArticulo->set_sql(
      "SELECT ARTI_COD, ARTI_DES, ARTI_PESO, ARTI_LARGO, ARTI_ANCHO, ARTI_ALTO, ARTI_OBS, "
      "ARTI_PESOAUTO, ARTI_DECIMALES FROM ARTICULO WHERE ARTI_COD = :COD");
  CArticulo->set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
  CFotos = new kv::ClientDataSet("CFotos", this);
  CFotos->set_conexion(&fdm->Ketrova);
  CFotos->set_sql("SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD = ? ORDER BY FTAR_ITEM");
  DBGrid1 = new kv::Grilla(CFotos, "Imagenes del artículo", "Imagenes", this);
  DBGrid1->titulos = {{"FTAR_ITEM", "Item"}, {"FTAR_NOMBRE", "Nombre"}};
  // The picture's bytes stay in the rows, where mostrar_imagen takes them from, but would mean
  // nothing as a column.
  DBGrid1->ocultos = {"ARTI_COD", "FTAR_IMAGEN"};
  Imagen = new QLabel(this);
  Imagen->setObjectName("Imagen");
  Imagen->setAlignment(Qt::AlignCenter);
  Imagen->setMinimumSize(320, 240);
  Imagen->setFrameShape(QFrame::StyledPanel);
  construir(this, columna({formulario({{"Artículo:", campo(EDescripcion, "EDescripcion", {.solo_lectura = true})}}),
                           fila({etiqueta("Peso:"), campo(EPeso, "EPeso", {.ancho = 80}), etiqueta("gr."),
                                 etiqueta("Largo:"), campo(ELargo, "ELargo", {.ancho = 70}), etiqueta("cm."),
                                 etiqueta("Ancho:"), campo(EAncho, "EAncho", {.ancho = 70}), etiqueta("cm."),
                                 etiqueta("Alto:"), campo(EAlto, "EAlto", {.ancho = 70}), etiqueta("cm."), estirar()}),
                           fila({casilla(CBPesoAuto, "CBPesoAuto", "Lee peso automáticamente"),
                                 casilla(CBDecimales, "CBDecimales", "Permitir decimales"), estirar()}),
                           etiqueta("Descripción adicional del artículo:"), nuevo(MObs, "MObs").estirar(1),
                           fila({control(DBGrid1).estirar(1), control(Imagen).estirar(1)}).estirar(2),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2: Grabar"), boton(SBNuevo, "SBNuevo", "F5:Nuevo"),
                                       boton(SBBorrar, "SBBorrar", "F3:Borrar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Salir")}))},
                          4));
  DBGrid1->setObjectName("DBGrid1");
  // Binds the sizes and the two boxes to their columns. The description and the long text are not
  // bound: FormCreate loads them, and SBGrabarClick stores the long text itself.
  enlaces_ = new kv::Enlaces(CArticulo, this);
  enlaces_->campo(EPeso, "ARTI_PESO");
  enlaces_->campo(ELargo, "ARTI_LARGO");
  enlaces_->campo(EAncho, "ARTI_ANCHO");
  enlaces_->campo(EAlto, "ARTI_ALTO");
  enlaces_->casilla(CBPesoAuto, "ARTI_PESOAUTO");
  enlaces_->casilla(CBDecimales, "ARTI_DECIMALES");
  // Moving through the list repaints the picture of the row now current.
  connect(CFotos, &kv::ClientDataSet::posicion_cambiada, this, [this] { mostrar_imagen(); });

  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_F5, [this] { SBNuevoClick(); });
  teclas->agregar(Qt::Key_F3, [this] { SBBorrarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBNuevo, [this] { SBNuevoClick(); });
  kv::al_pulsar(SBBorrar, [this] { SBBorrarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Loads the article, puts it in edit, shows the bound fields and then opens the pictures. The
// datasets must be open before the fields and the picture can be shown.
void Tfdatosadicart::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  CArticulo->set_parametro("COD", articulo_);
  CArticulo->abrir();
  // An unknown code leaves the description and the long text blank, and SBGrabarClick then has no
  // row to store.
  if (!CArticulo->vacio()) {
    CArticulo->editar();
    EDescripcion->setText(articulo_ + "  " + CArticulo->texto("ARTI_DES"));
    EDescripcion->setCursorPosition(0);
    MObs->setPlainText(CArticulo->texto("ARTI_OBS"));
  }
  enlaces_->mostrar();
  CFotos->set_parametros({articulo_});
  CFotos->abrir();
  DBGrid1->aplicar_columnas();
  mostrar_imagen();
  EPeso->setFocus();
}

void Tfdatosadicart::FormActivate() {
  // Back from the new-picture window: the list shows what it stored.
  if (!CFotos->activo()) return;
  CFotos->refrescar();
  // Painted explicitly, so the display is right even if the refresh leaves the list on the same
  // row.
  mostrar_imagen();
}

// A closed or empty list passes empty bytes, so the label says that there is no picture instead of
// keeping the last one.
void Tfdatosadicart::mostrar_imagen() {
  pintar(Imagen, CFotos->activo() && !CFotos->vacio() ? CFotos->valor("FTAR_IMAGEN").toByteArray() : QByteArray());
}

// Stores the article's data and closes. The right to save is checked before the fields are written
// to the dataset, so a refusal leaves the typed values on screen.
void Tfdatosadicart::SBGrabarClick() {
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoDatosadicart);
    return;
  }
  if (CArticulo->vacio()) return;
  // Must come before the check for pending fields, which tells whether this writing left one
  // unaccepted.
  enlaces_->escribir();
  if (enlaces_->pendiente()) return;  // a value that is no number was told and stays to be mended
  if (!CArticulo->editando()) CArticulo->editar();
  const QString obs = MObs->toPlainText();
  // An emptied text is stored as null, not as an empty string.
  CArticulo->set_valor("ARTI_OBS", obs.isEmpty() ? QVariant() : QVariant(obs));
  // The window closes only on success; otherwise it stays open with what was typed.
  if (kv::catalogos::grabar({CArticulo})) cerrar();
}

void Tfdatosadicart::SBNuevoClick() {
  // The new-picture window reads the code in its FormCreate, so it is set before the call.
  fdm->codigo_articulo_adic = articulo_;
  abrir_hija("Tfnvaimgarti");
}

// Deletes the current picture after a confirmation. The statement goes straight to the database,
// apart from the article's dataset, so F2 is not needed and Esc does not bring the picture back.
void Tfdatosadicart::SBBorrarClick() {
  if (!CFotos->activo() || CFotos->vacio()) return;
  // Deleting stores a change at once: it takes the right to save the article's data.
  if (!fdm->valide_acceso(TfdmArt::modulo_acceso(), 0)) {
    kv::mostrar(kSinAccesoDatosadicart);
    return;
  }
  if (!kv::dialogos().pregunta(this, "Confirmación",
                               "Desea borrar definitivamente la imagen " + CFotos->texto("FTAR_NOMBRE") + "?"))
    return;
  // Item numbers are counted within an article, so the row takes both values to identify it.
  kv::ejecutar(fdm->Ketrova, "delete from fotos_articulo where arti_cod = ? and ftar_item = ?",
               {articulo_, CFotos->valor("FTAR_ITEM")});
  // The deletion went around the dataset, which still holds the row until it is reread.
  CFotos->refrescar();
  mostrar_imagen();
}

void Tfdatosadicart::FormClose() {
  // Closing without saving drops the edits of the article's fields; pictures added or deleted
  // meanwhile stay that way.
  if (CArticulo->editando()) CArticulo->cancelar();
  CArticulo->cerrar();
  CFotos->cerrar();
}

// --- new picture ------------------------------------------------------------------------------------------------

Tfnvaimgarti::Tfnvaimgarti(QWidget* parent) : kv::Ventana(parent) {
  setObjectName("fnvaimgarti");
  setWindowTitle("Nueva imagen al articulo");
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::escalonada(140, 150);
  resize(640, 480);
  Imagen = new QLabel(this);
  Imagen->setObjectName("Imagen");
  Imagen->setAlignment(Qt::AlignCenter);
  Imagen->setMinimumSize(320, 240);
  Imagen->setFrameShape(QFrame::StyledPanel);
  construir(this, columna({fila({campo(ECodigo, "ECodigo", {.ancho = 110, .solo_lectura = true}),
                                 campo(EDescripcion, "EDescripcion", {.solo_lectura = true})}),
                           fila({etiqueta("Nombre imagen:"), campo(ENombre, "ENombre", {.largo = 60}),
                                 boton(BImagen, "BImagen", "...")}),
                           control(Imagen).estirar(1),
                           panel(Panel1, "Panel1",
                                 fila({boton(SBGrabar, "SBGrabar", "F2:Grabar"), estirar(),
                                       boton(SBSalir, "SBSalir", "Esc:Cancela")}))},
                          4));
  teclas->agregar(Qt::Key_F2, [this] { SBGrabarClick(); });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(BImagen, [this] { BImagenClick(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

// Shows the article's code and description, with no picture loaded yet and the cursor on the name,
// which has to be given first.
void Tfnvaimgarti::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::pintar_panel(Panel1);
  articulo_ = fdm->codigo_articulo_adic.trimmed();
  fdm->codigo_articulo_adic.clear();
  QString des;
  fdmArt->desc_articulo(articulo_, des);
  ECodigo->setText(articulo_);
  EDescripcion->setText(des);
  EDescripcion->setCursorPosition(0);
  pintar(Imagen, {});
  ENombre->setFocus();
}

// Asks for the name before it offers the file dialog, then loads the chosen file and previews it.
// Nothing is stored until F2.
void Tfnvaimgarti::BImagenClick() {
  if (ENombre->text().trimmed().isEmpty()) {
    kv::mostrar("Falta indicar el nombre de la imagen");
    ENombre->setFocus();
    return;
  }
  const QString ruta = kv::dialogos().archivo_abrir(this, "Imagen", {}, kv::catalogos::kFiltroImagenes);
  if (ruta.isEmpty()) return;  // cancelled: nothing changes
  const QByteArray datos = kv::catalogos::leer_imagen(ruta);
  if (datos.isEmpty()) return;  // not a picture: told by leer_imagen
  // Set only after both checks, so cancelling the dialog or choosing an unusable file keeps the
  // picture loaded before. The bytes are kept as read; the scaling in pintar affects just the
  // preview.
  imagen_ = datos;
  pintar(Imagen, imagen_);
}

// Needs both a name that is not blank and a loaded picture, and moves the focus to whichever is
// lacking. The name is stored trimmed.
void Tfnvaimgarti::SBGrabarClick() {
  const QString nombre = ENombre->text().trimmed();
  if (nombre.isEmpty()) {
    kv::mostrar("Falta indicar el nombre de la imagen");
    ENombre->setFocus();
    return;
  }
  if (imagen_.isEmpty()) {
    kv::mostrar("Falta cargar la imagen del artículo.");
    BImagen->setFocus();
    return;
  }
  // A refusal is shown by the key's error handling; the window stays with the name and the picture.
  fdmArt->inserte_item_articulo("FOTOS_ARTICULO", "FTAR_ITEM", articulo_, {"FTAR_NOMBRE", "FTAR_IMAGEN"},
                                {nombre, imagen_});
  // Reached only when the insert raised no error. The window below then becomes active and its
  // FormActivate shows the new row.
  cerrar();
}
