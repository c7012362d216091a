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

Tfmenserror::Tfmenserror(QWidget* parent) : QDialog(parent) {
  setObjectName("fmenserror");
  setWindowTitle("Mensaje de error o advertencia");
  resize(590, 177);
  auto* icono = new QLabel(this);
  icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(64, 64));
  icono->setFixedSize(64, 64);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setMinimumSize(457, 81);
  Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Button1 = new QPushButton("Aceptar", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  AdvGlowButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
  AdvGlowButton1->setObjectName("AdvGlowButton1");
  AdvGlowButton1->setToolTip("Copiar el mensaje");
  AdvGlowButton2 = new QPushButton(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QString(), this);
  AdvGlowButton2->setObjectName("AdvGlowButton2");
  AdvGlowButton2->setToolTip("Preguntar al asistente");

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(icono, 0, Qt::AlignTop);
  arriba->addWidget(Label1, 1);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(AdvGlowButton1);
  abajo->addWidget(AdvGlowButton2);
  abajo->addStretch();
  abajo->addWidget(Button1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(arriba);
  v->addLayout(abajo);

  connect(Button1, &QPushButton::clicked, this, &Tfmenserror::Button1Click);
  connect(AdvGlowButton1, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton1Click);
  connect(AdvGlowButton2, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton2Click);
}

void Tfmenserror::Button1Click() { accept(); }

void Tfmenserror::AdvGlowButton1Click() {
  QGuiApplication::clipboard()->setText(fdm ? fdm->Htmlencode(mensaje) : mensaje);
}

void Tfmenserror::AdvGlowButton2Click() {
  // The assistant chat opens as a child of the main window with the question already written.
  if (QWidget* chat = kv::crear_ventana("Tfchaterror")) {
    QMetaObject::invokeMethod(chat, "agregar_pregunta",
                              Q_ARG(QString, "Que significa el mensaje " + fdm->Htmlencode(mensaje)));
    chat->show();
  }
  accept();
}

void Tfmenserror::mostrar(const QString& texto, const QString& mensaje) {
  Tfmenserror d;
  d.Label1->setText(texto);
  d.mensaje = mensaje;
  kv::dialogos().ejecutar(&d);
}
