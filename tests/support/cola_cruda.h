// A raw print queue of a test on this run's own CUPS scheduler whose device is the test's listener on
// 127.0.0.1: every job printed to it arrives whole and can be read back as a PDF. Its description, which
// "impresoras.cfg" may name it by, is its own too. Removed at the end.
#pragma once

#include <QProcess>
#include <QUuid>
#include <optional>

#include "tests/support/escucha_tcp.h"
#include "tests/support/pdf_lectura.h"

namespace kv::test {

class ColaCruda {
 public:
  ColaCruda()
      : nombre("kvcola_" + QUuid::createUuid().toString(QUuid::Id128).left(16)),
        descripcion("Cola de prueba " + nombre) {
    if (!escucha.ok()) return;
    QProcess p;
    p.start("lpadmin",
            {"-p", nombre, "-E", "-v", QString("socket://127.0.0.1:%1").arg(escucha.puerto()), "-D", descripcion});
    creada = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  ~ColaCruda() {
    if (!creada) return;
    QProcess p;
    p.start("lpadmin", {"-x", nombre});
    p.waitForFinished(30000);
  }
  ColaCruda(const ColaCruda&) = delete;
  ColaCruda& operator=(const ColaCruda&) = delete;

  // The next job the printer receives, as a PDF; nullopt when none comes.
  std::optional<LectorPdf> siguiente(int espera_ms = 30000) {
    const auto datos = escucha.recibir(espera_ms);
    if (!datos) return std::nullopt;
    return LectorPdf::desde_datos(*datos);
  }

  const QString nombre;
  const QString descripcion;
  EscuchaTcp escucha;
  bool creada = false;
};

}  // namespace kv::test
