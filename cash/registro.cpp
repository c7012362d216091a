#include "cash/registro.h"

#include "cash/buscfactura.h"
#include "cash/recicaja.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_caja() {
  registrar_ventana("Tfrecicaja", [](QWidget*) -> QWidget* { return new Tfrecicaja; });
  registrar_ventana("Tfbuscfactura", [](QWidget* padre) -> QWidget* {
    auto* w = new Tfbuscfactura(padre);
    bool abierta = false;
    try {
      abierta = w->FormCreate();
    } catch (...) {
      delete w;
      throw;
    }
    if (!abierta) {
      delete w;
      return nullptr;
    }
    return w;
  });
}

}  // namespace kv
