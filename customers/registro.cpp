#include "customers/registro.h"

#include "customers/abonoscli.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_clientes() {
  registrar_ventana("Tfabonoscli", [](QWidget* padre) -> QWidget* {
    auto* w = new Tfabonoscli(padre);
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
