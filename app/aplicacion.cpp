#include "app/aplicacion.h"

#include "data/dataset.h"
#include "data/dm.h"

namespace kv {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Ketrova");
  setApplicationDisplayName("Ketrova Recibo mostrador 2026");
  setOrganizationName("KVO");
}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  try {
    return QApplication::notify(receptor, evento);
  } catch (const Abortar&) {
  } catch (const std::exception& e) {
    if (fdm) fdm->ENoManejada(e);
  }
  return false;
}

}  // namespace kv
