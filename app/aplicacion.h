// The program's application object: whatever a window's handler throws and nobody caught ends here and is
// reported by the central error handler, so the program keeps running. It also ends the program cleanly on
// SIGTERM (the session logging out, a service manager) and SIGINT (Ctrl+C in a terminal): the event loop
// stops and every window and connection closes as on Archivo › Salir, instead of Firebird's client shutting
// the connections under a program that keeps running. A program whose main thread is held elsewhere (a write
// that never returns) and so never takes the request ends at once after a few seconds.
#pragma once

#include <QApplication>

class QSocketNotifier;

namespace kv {

// What the program says, in place of Qt's abort, when it cannot open a window: started without a graphical
// session (no display, or a display that does not answer).
inline constexpr char kSinSesionGrafica[] =
    "Ketrova necesita una sesión gráfica para abrir sus ventanas y no encontró ninguna: inícielo desde el "
    "escritorio, o indique la pantalla en la variable DISPLAY.";

// False, after writing kSinSesionGrafica to the error output, when the environment names no display at all
// (neither DISPLAY nor WAYLAND_DISPLAY, and no platform chosen in QT_QPA_PLATFORM).
bool hay_sesion_grafica();

namespace detalle {
// Watches the construction of the application object: a display that does not answer makes Qt end the
// program with a fatal message, which becomes kSinSesionGrafica and exit status 1.
class VigiaPantalla {
 protected:
  VigiaPantalla();
  void terminar_vigilancia();
};
}  // namespace detalle

class Aplicacion : private detalle::VigiaPantalla, public QApplication {
 public:
  Aplicacion(int& argc, char** argv);
  bool notify(QObject* receptor, QEvent* evento) override;

 private:
  void senal_recibida();
  QSocketNotifier* senales_ = nullptr;
};

}  // namespace kv
