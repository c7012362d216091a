/*
 * Shows a failure's readable text in a modal dialog and keeps the raw message beside it for the
 * two icon buttons. The static entry fills both before running the dialog, because the handlers
 * read the raw message only when clicked. Copying leaves the dialog open, while accepting or
 * asking the assistant closes it.
 */
#include "app/menserror.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "data/dm.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "ui/construir.h"

using namespace kv::ui;

Tfmenserror::Tfmenserror(QWidget* parent) : kv::Dialogo(parent) {
  setObjectName("fmenserror");
  setWindowTitle("Mensaje de error o advertencia");
  resize(590, 177);
  // Local because only this constructor needs the icon's label, once the builder has set the
  // pointer.
  QLabel* icono = nullptr;
  construir(
      this,
      columna(
          {fila({etiqueta(icono, "Image1", {}, {.ancho = 64, .alto = 64}), etiqueta(Label1, "Label1").estirar(1)}),
           fila({boton(AdvGlowButton1, "AdvGlowButton1", QString()), boton(AdvGlowButton2, "AdvGlowButton2", QString()),
                 estirar(), boton(Button1, "Button1", "Aceptar")})}));
  icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
  icono->setAlignment(Qt::AlignTop);
  Label1->setWordWrap(true);
  Label1->setMinimumSize(457, 81);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Button1->setDefault(true);
  AdvGlowButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  AdvGlowButton1->setToolTip("Copiar el mensaje");
  AdvGlowButton2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  AdvGlowButton2->setToolTip("Preguntar al asistente");
  // Enter accepts the message, as the default button does.
  teclas->enter_como_tab = nullptr;

  connect(Button1, &QPushButton::clicked, this, &Tfmenserror::Button1Click);
  connect(AdvGlowButton1, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton1Click);
  connect(AdvGlowButton2, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton2Click);
}

void Tfmenserror::Button1Click() { accept(); }

void Tfmenserror::AdvGlowButton1Click() {
  // Without the data module the message is copied as it stands, not encoded.
  QGuiApplication::clipboard()->setText(fdm ? fdm->Htmlencode(mensaje) : mensaje);
}

void Tfmenserror::AdvGlowButton2Click() {
  // The assistant chat opens as a child of the main window with the question already written.
  if (QWidget* chat = kv::crear_ventana("Tfchaterror")) {
    // The method is looked up by name at run time, so renaming it or changing its QString
    // parameter still compiles but leaves the question unwritten.
    QMetaObject::invokeMethod(chat, "agregar_pregunta",
                              Q_ARG(QString, "Que significa el mensaje " + fdm->Htmlencode(mensaje)));
    // Shown only after the question is in the box, since the chat's activation sends what it finds
    // there.
    kv::mostrar_hija(chat);
  }
  // Closes even when no chat was created; left open, this modal dialog would keep input from the
  // chat.
  accept();
}

void Tfmenserror::mostrar(const QString& texto, const QString& mensaje) {
  Tfmenserror d;
  d.Label1->setText(texto);
  d.mensaje = mensaje;
  kv::dialogos().ejecutar(&d);
}
