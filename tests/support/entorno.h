// One test's world: a fresh installation folder with copies of the template databases, a new general data
// module pointing at it, and the scripted dialog seam recording every message the user would see.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "data/dm.h"
#include "tests/support/dialogos_guionados.h"
#include "tests/support/instalacion_prueba.h"

class QProcess;

namespace kv::test {

class Entorno {
 public:
  explicit Entorno(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido,
                   InstalacionPrueba::Datos datos = InstalacionPrueba::Datos::Demo);
  ~Entorno();

  // The password of a test user: on the server the one the test command created, embedded anything.
  QString clave(const QString& usuario) const;
  // Both connections and the configuration cache, as the log-in leaves them.
  void conectar(const QString& usuario = "CAJERO", const QString& compania = "001");

  // Runs statements as the databases' owner (fixture tables and procedures; the test users may not create
  // objects). Objects it creates are granted to everybody, like the schema's own.
  void como_dueno(const QStringList& sentencias);
  // Sets one setting of the company's CONFIGURACION (module, category, property) and reloads the configuration
  // cache, as the settings window leaves them.
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor);

  InstalacionPrueba inst;
  DialogosGuionados dialogos;
  std::unique_ptr<Tfdm> dm;

 private:
  QByteArray directorio_anterior_;
};

// Server tests run only where the test command started the Firebird server (KETROVA_FBSERVER set).
bool hay_servidor();

// A desk of another test's installation, in a process of its own that the test started (KV_HIJO_DIRECTORIO and
// KV_HIJO_SERVIDOR name the installation and its server): the general data module, logged in as `usuario` with the
// run's password, its errors told through the dialog seam, with the area modules made. nullptr when this process is
// no such desk.
std::unique_ptr<Tfdm> equipo_hijo(const QString& usuario);

// Desks that store together. A desk started by a test says "lista" once it is ready and waits for the test's "ya"
// (espere_la_senal); the test waits until each of its desks has said "lista", tells every one "ya" before it waits
// for any, and then each must end within `plazo` with exit code 0 (arranque_a_la_vez). QProcess writes a process's
// input only while waiting on it: told one by one, the desks would store one after another.
void espere_la_senal();
void arranque_a_la_vez(std::vector<std::unique_ptr<QProcess>>& procesos, std::chrono::milliseconds plazo);

}  // namespace kv::test

#define KV_REQUIERE_SERVIDOR()                                                         \
  do {                                                                                 \
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas"; \
  } while (0)
