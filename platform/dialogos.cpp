#include "platform/dialogos.h"

#include <algorithm>
#include "platform/programa.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace kv {

namespace {

Dialogos* g_instalado = nullptr;

// A window still being built is not on screen yet: a box placed by it would open at the screen's corner.
QWidget* padre_o_activa(QWidget* padre) { return padre && padre->isVisible() ? padre : QApplication::activeWindow(); }

QMessageBox::Icon icono(TipoMensaje tipo) {
  switch (tipo) {
    case TipoMensaje::Informacion:
      return QMessageBox::Information;
    case TipoMensaje::Advertencia:
      return QMessageBox::Warning;
    case TipoMensaje::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// A message box without buttons ignores Esc; this one remembers it so the wait can end early.
class CajaSinBotones : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool escape = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      escape = true;
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
};

// A short message would make a box narrower than its caption, and the window title would be cut.
void ancho_para_titulo(QMessageBox& caja) {
  QFont f = caja.font();
  f.setBold(true);
  // Room for the title bar's icon and buttons beside the text.
  const int ancho = QFontMetrics(f).horizontalAdvance(caja.windowTitle()) + 160;
  if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout()))
    rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), rejilla->rowCount(), 0, 1,
                     rejilla->columnCount());
}

}  // namespace

void DialogosQt::mensaje(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto) {
  QMessageBox caja(icono(tipo), titulo, texto, QMessageBox::Ok, padre_o_activa(padre));
  caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
  ancho_para_titulo(caja);
  caja.exec();
}

bool DialogosQt::pregunta(QWidget* padre, const QString& titulo, const QString& texto) {
  QMessageBox caja(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, padre_o_activa(padre));
  caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
  caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
  caja.setDefaultButton(QMessageBox::Yes);
  caja.setEscapeButton(QMessageBox::No);
  ancho_para_titulo(caja);
  return caja.exec() == QMessageBox::Yes;
}

int DialogosQt::elegir(QWidget* padre, const QString& titulo, const QString& texto, const QStringList& opciones) {
  QDialog dialogo(padre_o_activa(padre));
  dialogo.setObjectName(QStringLiteral("DialogoElegir"));
  dialogo.setWindowTitle(titulo);
  auto* capa = new QVBoxLayout(&dialogo);
  auto* etiqueta = new QLabel(texto, &dialogo);
  etiqueta->setWordWrap(true);
  capa->addWidget(etiqueta);
  auto* lista = new QListWidget(&dialogo);
  lista->setObjectName(QStringLiteral("Opciones"));
  lista->addItems(opciones);
  if (!opciones.isEmpty()) lista->setCurrentRow(0);
  capa->addWidget(lista);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  capa->addWidget(botones);
  QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
  QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
  QObject::connect(lista, &QListWidget::itemActivated, &dialogo, &QDialog::accept);
  lista->setFocus();
  if (dialogo.exec() != QDialog::Accepted) return -1;
  return lista->currentRow();
}

int DialogosQt::ejecutar(QDialog* dialogo) {
  // A window run modally without an owner belongs to the window the user was in: the window manager keeps it
  // above that one. Without it a click on the main window raises the main window over the modal one, which
  // then hides behind it while it still blocks every other window.
  if (!dialogo->parentWidget()) {
    QWidget* duena = QApplication::activeWindow();
    if (!duena || duena == dialogo) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != dialogo && w->isVisible() && w->inherits("QMainWindow")) duena = w;
    }
    if (duena && duena != dialogo && duena->windowHandle()) {
      dialogo->winId();
      if (QWindow* h = dialogo->windowHandle()) h->setTransientParent(duena->windowHandle());
    }
  }
  return dialogo->exec();
}

void DialogosQt::aviso_temporal(QWidget* padre, TipoMensaje tipo, const QString& titulo, const QString& texto,
                                int duracion_ms) {
  QPointer<CajaSinBotones> caja =
      new CajaSinBotones(icono(tipo), titulo, texto, QMessageBox::NoButton, padre_o_activa(padre));
  caja->setStandardButtons(QMessageBox::NoButton);
  caja->show();
  caja->activateWindow();
  QElapsedTimer reloj;
  reloj.start();
  // Short slices keep the program responsive and let Esc end the wait soon after it is pressed.
  while (caja && caja->isVisible() && !caja->escape && reloj.elapsed() < duracion_ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  delete caja.data();
}

QString DialogosQt::archivo_guardar(QWidget* padre, const QString& titulo, const QString& carpeta,
                                    const QString& filtro, int* elegido) {
  QString tipo;
  const QString nombre = QFileDialog::getSaveFileName(padre_o_activa(padre), titulo, carpeta, filtro, &tipo);
  if (elegido) *elegido = std::max(0, int(filtro.split(QStringLiteral(";;")).indexOf(tipo)));
  return nombre;
}

QString DialogosQt::archivo_abrir(QWidget* padre, const QString& titulo, const QString& carpeta,
                                  const QString& filtro) {
  return QFileDialog::getOpenFileName(padre_o_activa(padre), titulo, carpeta, filtro);
}

bool DialogosQt::configurar_impresora(QWidget* padre, QPrinter* impresora) {
  QPrintDialog dialogo(impresora, padre_o_activa(padre));
  return dialogo.exec() == QDialog::Accepted;
}

Dialogos& dialogos() {
  static DialogosQt real;
  return g_instalado ? *g_instalado : real;
}

void instalar_dialogos(Dialogos* seam) { g_instalado = seam; }

QString nombre_programa() { return QStringLiteral("Ketrova Recibo mostrador 2026"); }

void mostrar(const QString& texto) {
  dialogos().mensaje(nullptr, TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

void mostrar_error(const QString& titulo, const QString& texto) {
  dialogos().mensaje(nullptr, TipoMensaje::Error, titulo, texto);
}

void callar_hijos(QObject* ventana) {
  for (QObject* o : ventana->findChildren<QObject*>()) o->blockSignals(true);
}

}  // namespace kv
