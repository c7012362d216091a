// Program start: the data modules in their order, then the main window, whose first activation logs in.
#include <QElapsedTimer>

#include "app/aplicacion.h"
#include "app/menserror.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "data/dm.h"
#include "data/modulos.h"

int main(int argc, char** argv) {
  if (!kv::hay_sesion_grafica()) return 1;
  kv::Aplicacion app(argc, argv);
  kv::crear_modulos_datos(&app);
  kv::registrar_ventanas_areas();
  fdm->mostrar_dialogo_error = &Tfmenserror::mostrar;
  Tfprincipal principal;
  principal.showMaximized();
  return app.exec();
}
