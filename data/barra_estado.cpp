#include "data/barra_estado.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace kv {

namespace {

// A window in front of the main window (the print window, its options, a message box) holds the user there: the
// status bar behind it is not what they read.
bool ventana_al_frente() {
  if (QApplication::activeModalWidget()) return true;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<const QDialog*>(w)) return true;
  return false;
}

constexpr int kSondeoVentanaMs = 200;

}  // namespace

const QColor BarraEstado::kColorReposo(0xA6, 0xCA, 0xF0);
const QColor BarraEstado::kColorAdvertencia(0xFF, 0x00, 0x00);
const QColor BarraEstado::kColorRecordatorio(0xFF, 0xFF, 0x00);
const QColor BarraEstado::kColorAviso(0x9C, 0xE0, 0x9C);
const QColor BarraEstado::kColorSolicitando(0x00, 0x00, 0xFF);

BarraEstado::BarraEstado(QObject* padre)
    : QObject(padre), pitido([] { QApplication::beep(); }), color_(kColorReposo), timer_(new QTimer(this)) {
  timer_->setObjectName(QStringLiteral("Timer2"));
  timer_->setInterval(2500);
  connect(timer_, &QTimer::timeout, this, &BarraEstado::timer_vencido);
  sondeo_ = new QTimer(this);
  sondeo_->setInterval(kSondeoVentanaMs);
  connect(sondeo_, &QTimer::timeout, this, [this] {
    if (!timer_->isActive()) {
      sondeo_->stop();
      return;
    }
    if (ventana_al_frente()) timer_->start(duracion_ms_);
  });
}

// The colour is the state: an error text shown in place keeps the state it found.
BarraEstado::Estado BarraEstado::estado() const {
  if (color_ == kColorAdvertencia) return Estado::Advertencia;
  if (color_ == kColorRecordatorio) return Estado::Recordatorio;
  if (color_ == kColorAviso) return Estado::Aviso;
  if (color_ == kColorSolicitando) return Estado::Solicitando;
  return Estado::Reposo;
}

void BarraEstado::poner(const QString& texto, const QColor& color) {
  if (texto == texto_ && color == color_) return;
  texto_ = texto;
  color_ = color;
  emit cambio();
}

void BarraEstado::arrancar(int duracion_ms) {
  duracion_ms_ = duracion_ms;
  // While a window is in front (the print window the notice came with opens a moment later), the time starts over.
  sondeo_->start();
  timer_->setInterval(duracion_ms);
  timer_->start();
  // The work under way when the notice came (the rest of a print, a send, a view read again) holds the event loop:
  // the time starts again once the program answers, whatever that work took. A newer notice takes over the count.
  esperando_respuesta_ = true;
  const unsigned serie = ++serie_;
  QTimer::singleShot(1, this, [this, serie] {
    if (serie != serie_ || !esperando_respuesta_) return;
    esperando_respuesta_ = false;
    timer_->start();
  });
}

void BarraEstado::mostrar_advertencia(const QString& texto, int duracion_ms) {
  if (pitido) pitido();
  poner(QStringLiteral("Advertencia: ") + texto, kColorAdvertencia);
  arrancar(duracion_ms);
}

void BarraEstado::mostrar_alerta(const QString& texto, int duracion_ms) {
  if (pitido) pitido();
  if (estado() != Estado::Reposo) return;
  poner(QStringLiteral("RECORDAR: ") + texto, kColorRecordatorio);
  arrancar(duracion_ms);
}

void BarraEstado::mostrar_aviso(const QString& texto, int duracion_ms) {
  poner(texto, kColorAviso);
  arrancar(duracion_ms);
}

void BarraEstado::mostrar_mensaje(bool suprimido) {
  if (suprimido || estado() != Estado::Reposo) return;
  poner(QStringLiteral("Solicitando información. Espere un momento..."), kColorSolicitando);
}

void BarraEstado::quitar_mensaje() {
  if (estado() != Estado::Solicitando) return;
  poner(QString(), kColorReposo);
}

void BarraEstado::texto_error(const QString& raw) { poner(raw, color_); }

void BarraEstado::timer_vencido() {
  if (sender() == timer_) {
    // Run out while the program did not answer: its time starts once it does.
    if (esperando_respuesta_) {
      timer_->start();
      return;
    }
    // Run out while a window in front holds the user: its whole time starts once that window closes.
    if (ventana_al_frente()) {
      timer_->start(duracion_ms_);
      return;
    }
  }
  esperando_respuesta_ = false;
  sondeo_->stop();
  timer_->stop();
  poner(QString(), kColorReposo);
}

}  // namespace kv
