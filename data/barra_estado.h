// The main window's status bar as a small state machine: it tells the user things without stopping the work.
// A warning shows in red ("Advertencia: El artículo no tiene existencias") for a few seconds, a reminder in
// yellow ("RECORDAR: ...") only when nothing else is shown, what an action did in green ("Comprobante CC CP-000004
// generado.") for a few seconds, and a blue notice while data is being fetched.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace kv {

class BarraEstado : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString texto READ texto NOTIFY cambio)
  Q_PROPERTY(QColor color READ color NOTIFY cambio)

 public:
  enum class Estado { Reposo, Advertencia, Recordatorio, Aviso, Solicitando };

  static const QColor kColorReposo;        // sky blue
  static const QColor kColorAdvertencia;   // red
  static const QColor kColorRecordatorio;  // yellow
  static const QColor kColorAviso;         // green
  static const QColor kColorSolicitando;   // blue

  explicit BarraEstado(QObject* padre = nullptr);

  QString texto() const { return texto_; }
  QColor color() const { return color_; }
  Estado estado() const;

  // Beeps, then shows "Advertencia: " + texto in red for duracion_ms, whatever was shown before.
  void mostrar_advertencia(const QString& texto, int duracion_ms);
  // Beeps; shows "RECORDAR: " + texto in yellow for duracion_ms only when the bar is idle.
  void mostrar_alerta(const QString& texto, int duracion_ms);
  // What an action did, in green for duracion_ms, without a beep, whatever was shown before; a fetch meanwhile
  // leaves it standing.
  void mostrar_aviso(const QString& texto, int duracion_ms);
  // Before a fetch: the blue notice, only when idle and not suppressed. Whoever shows the bar repaints it
  // on cambio() at once, because the fetch that follows blocks the event loop.
  void mostrar_mensaje(bool suprimido);
  // After a fetch: back to idle, only from the blue notice.
  void quitar_mensaje();
  // The text of the last error, as the error dialog shows it; the colour stays as it is.
  void texto_error(const QString& raw);
  // End of a warning or reminder: idle, empty, timer stopped.
  void timer_vencido();

  QTimer* timer() const { return timer_; }
  // The beep; tests replace it to count beeps.
  std::function<void()> pitido;

 signals:
  void cambio();

 private:
  void poner(const QString& texto, const QColor& color);
  // Starts the notice's time now, and again once the program answers: what is shown lasts its time on a screen
  // that responds, and with no window in front of it (a notice shown while the print window or a message box is open
  // starts its time once that is closed).
  void arrancar(int duracion_ms);

  QString texto_;
  QColor color_;
  QTimer* timer_;
  bool esperando_respuesta_ = false;
  QTimer* sondeo_;  // looks for a window in front while a notice shows
  int duracion_ms_ = 0;
  unsigned serie_ = 0;
};

}  // namespace kv
