// A view that records the key it was handed (kv::test::abiertas()), as the real one reads it at its creation, and
// opens nothing. The field is looked up when the view opens: the data modules of each test are new.
#pragma once

#include <QString>

#include <functional>

#include "data/ventanas.h"
#include "tests/support/ventanas_prueba.h"

namespace kv::test {

inline FabricaVentana vista(const QString& clase, std::function<QString*()> campo) {
  return [clase, campo](QWidget*) -> QWidget* {
    abiertas() << clase + " " + *campo();
    return nullptr;
  };
}

}  // namespace kv::test
