// Program start: the data modules in their order, then the main window, whose first activation logs in.
#include <unistd.h>

#include <QElapsedTimer>

#include "app/aplicacion.h"
#include "app/menserror.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "data/dm.h"
#include "data/modulos.h"

int main(int argc, char** argv) {
  if (!kv::hay_sesion_grafica()) return 1;
  // The map's browser engine will not start its sandbox for root and would end the whole program instead: as root
  // it runs without it, as the engine itself requires.
  if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  kv::Aplicacion app(argc, argv);
  kv::crear_modulos_datos(&app);
  kv::registrar_ventanas_areas();
  fdm->mostrar_dialogo_error = &Tfmenserror::mostrar;
  Tfprincipal principal;
  principal.showMaximized();
  return app.exec();
}
