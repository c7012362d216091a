#include "data/barra_estado.h"

#include <QApplication>
#include <QTimer>

namespace kv {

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

void BarraEstado::mostrar_advertencia(const QString& texto, int duracion_ms) {
  if (pitido) pitido();
  timer_->setInterval(duracion_ms);
  poner(QStringLiteral("Advertencia: ") + texto, kColorAdvertencia);
  timer_->start();
}

void BarraEstado::mostrar_alerta(const QString& texto, int duracion_ms) {
  if (pitido) pitido();
  if (estado() != Estado::Reposo) return;
  timer_->setInterval(duracion_ms);
  poner(QStringLiteral("RECORDAR: ") + texto, kColorRecordatorio);
  timer_->start();
}

void BarraEstado::mostrar_aviso(const QString& texto, int duracion_ms) {
  timer_->setInterval(duracion_ms);
  poner(texto, kColorAviso);
  timer_->start();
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
  timer_->stop();
  poner(QString(), kColorReposo);
}

}  // namespace kv
