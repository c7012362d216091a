// What the network tests share: an installation folder whose "RootCaCertsBundle.pem" is the test CA.
#pragma once

#include <QTemporaryDir>

#include "net/cliente_https.h"
#include "tests/support/servidor_https.h"

namespace kv::test {

struct InstalacionRed {
  explicit InstalacionRed(bool con_ca = true) {
    if (con_ca) instalar_ca(dir.path());
  }
  QString ruta() const { return dir.path(); }
  net::AjustesHttps ajustes() const {
    net::AjustesHttps a;
    a.directorio = dir.path();
    return a;
  }

  QTemporaryDir dir;
};

}  // namespace kv::test
