#include "sales/registro.h"

#include "data/ventanas.h"
#include "sales/crucesdoc.h"

namespace kv {

void registrar_ventanas_ventas() {
  registrar_ventana("Tfcrucesdoc", [](QWidget* padre) -> QWidget* {
    auto* w = new Tfcrucesdoc(padre);
    try {
      w->FormCreate();
    } catch (...) {
      delete w;
      throw;
    }
    return w;
  });
}

}  // namespace kv
