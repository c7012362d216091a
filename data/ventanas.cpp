#include "data/ventanas.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

#include "data/dm.h"
#include "platform/dialogos.h"

namespace kv {
namespace {

const char* const kResultado = "kv_resultado_modal";
const char* const kMarco = "kv_marco_modal";

struct Entrada {
  QString titulo;
  FabricaVentana fabrica;
};

QHash<QString, Entrada>& registros() {
  static QHash<QString, Entrada> r;
  return r;
}

std::function<void(QWidget*)>& contenedor() {
  static std::function<void(QWidget*)> c;
  return c;
}

// The dialog a window that is not one runs in: it ends when the window closes.
class MarcoModal : public QDialog {
 public:
  explicit MarcoModal(QWidget* ventana) : ventana_(ventana) {
    setProperty(kMarco, true);
    setObjectName(ventana->objectName());
    setWindowTitle(ventana->windowTitle());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    ventana->setParent(this, Qt::Widget);
    ventana->setAttribute(Qt::WA_DeleteOnClose, false);
    l->addWidget(ventana);
    resize(ventana->size());
    ventana->installEventFilter(this);
  }
  QWidget* ventana() const { return ventana_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == ventana_ && e->type() == QEvent::Close) {
      // The window's own close ends the run; it decides whether it closes.
      QMetaObject::invokeMethod(
          this,
          [this] {
            // A window that is not a dialog has nothing to refuse: closing it is its normal end.
            if (ventana_ && ventana_->isHidden()) {
              const QVariant r = ventana_->property(kResultado);
              done(r.isValid() ? r.toInt() : int(Accepted));
            }
          },
          Qt::QueuedConnection);
    }
    return QDialog::eventFilter(o, e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Closing the frame asks the window.
    if (ventana_ && ventana_->isVisible() && !ventana_->close()) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }

 private:
  QPointer<QWidget> ventana_;
};

}  // namespace

int ejecutar_modal(QWidget* ventana) {
  if (!ventana) return QDialog::Rejected;
  int r;
  if (auto* d = qobject_cast<QDialog*>(ventana)) {
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    r = kv::dialogos().ejecutar(d);
    delete d;
  } else {
    auto* marco = new MarcoModal(ventana);
    r = kv::dialogos().ejecutar(marco);
    delete marco;
  }
  return r;
}

void fijar_resultado_modal(QWidget* ventana, int resultado) { ventana->setProperty(kResultado, resultado); }

bool dentro_de_modal(const QWidget* w) { return w && qobject_cast<const QDialog*>(w->window()); }

bool en_marco_modal(const QWidget* ventana) {
  const QWidget* p = ventana ? ventana->parentWidget() : nullptr;
  return p && p->isWindow() && p->property(kMarco).toBool();
}

bool mostrar_hija(QWidget* ventana) {
  if (dentro_de_modal(ventana->parentWidget())) {
    ejecutar_modal(ventana);
    return true;
  }
  if (contenedor())
    contenedor()(ventana);
  else
    ventana->show();
  return false;
}

void set_contenedor_hijas(std::function<void(QWidget*)> agregar) { contenedor() = std::move(agregar); }

void registrar_ventana(const QString& clase, const QString& titulo, FabricaVentana fabrica) {
  Entrada& r = registros()[clase];
  r.titulo = titulo;
  // A caption alone never takes a built window's factory away.
  if (fabrica) r.fabrica = std::move(fabrica);
}

bool ventana_disponible(const QString& clase) {
  auto it = registros().constFind(clase);
  return it != registros().constEnd() && bool(it->fabrica);
}

QStringList ventanas_construidas() {
  QStringList r;
  for (auto it = registros().constBegin(); it != registros().constEnd(); ++it)
    if (it->fabrica) r << it.key();
  r.sort();
  return r;
}

QString titulo_ventana(const QString& clase) {
  auto it = registros().constFind(clase);
  return it == registros().constEnd() || it->titulo.isEmpty() ? clase : it->titulo;
}

QString texto_no_disponible(const QString& clase) {
  // A class name is no text for users: a window nobody registered is named by what it is.
  auto it = registros().constFind(clase);
  if (it == registros().constEnd() || it->titulo.trimmed().isEmpty()) return "Esta ventana no está disponible todavía.";
  return "La ventana " + it->titulo.trimmed() + " no está disponible todavía.";
}

QString texto_opcion_no_disponible(const QString& titulo) {
  QString t = titulo;
  t.replace("&&", QChar(1)).remove('&').replace(QChar(1), '&');
  return "La opción " + t.simplified() + " no está disponible en esta edición.";
}

QWidget* crear_ventana(const QString& clase, QWidget* padre) {
  auto it = registros().constFind(clase);
  if (it != registros().constEnd() && it->fabrica) {
    const FabricaVentana f = it->fabrica;  // the factory may register windows itself
    return f(padre);
  }
  if (fdm) {
    // Before the log-in there is no configured duration yet: use a few seconds.
    fdm->barra()->mostrar_advertencia(texto_no_disponible(clase), 5000);
  }
  return nullptr;
}

bool ejecutar_eleccion(const QString& clase, ClientDataSet& filas) {
  QWidget* w = crear_ventana(clase);
  if (!w) return false;
  auto* eleccion = dynamic_cast<VentanaEleccion*>(w);
  if (!eleccion) {
    delete w;
    throw std::logic_error(("La ventana " + clase + " no elige filas").toStdString());
  }
  eleccion->set_origen(&filas);
  return ejecutar_modal(w) == QDialog::Accepted;
}

}  // namespace kv
