// The program's start and end as the system sees them: started without a graphical session it says so in
// Spanish (the program and scripts/run.sh, which then builds nothing) instead of Qt's abort, also when the display
// named does not answer; SIGTERM and SIGINT end it in order.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>

#include "tests/support/instalacion_prueba.h"

using kv::test::InstalacionPrueba;

namespace {

QProcessEnvironment sin_pantalla() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
  return env;
}

TEST(SinSesionGrafica, ElProgramaYRunShLoDicenEnEspanol) {
  QTemporaryDir demo;
  struct Caso {
    const char* nombre;
    QString programa;
    QStringList argumentos;
    QString pantalla;  // DISPLAY; empty: none
  };
  const Caso casos[] = {
      {"programa sin DISPLAY", KV_PROGRAMA_KETROVA, {}, {}},
      // a display that does not answer: Qt's own fatal error, caught
      {"programa con una pantalla que no responde", KV_PROGRAMA_KETROVA, {}, ":917"},
      {"run.sh sin DISPLAY", "bash", {KV_SOURCE_DIR "/scripts/run.sh"}, {}},
      {"run.sh con una pantalla que no responde", "bash", {KV_SOURCE_DIR "/scripts/run.sh"}, ":917"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QProcess p;
    QProcessEnvironment env = sin_pantalla();
    if (!c.pantalla.isEmpty()) env.insert("DISPLAY", c.pantalla);
    env.insert("KETROVA_DEMO", demo.path());
    p.setProcessEnvironment(env);
    p.start(c.programa, c.argumentos);
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString error = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << error.toStdString();
    EXPECT_EQ(p.exitCode(), 1) << error.toStdString();
    EXPECT_TRUE(error.contains("necesita una sesión gráfica")) << error.toStdString();
  }
  EXPECT_TRUE(QDir(demo.path()).isEmpty()) << "run.sh stops before building or making the demo";
}

// Firebird's client shut the connections on SIGTERM and the program ran on with every action failing.
TEST(FinPorSenal, TerminaEnOrdenConLaConexionIntacta) {
  InstalacionPrueba inst(InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema);
  for (int senal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(senal);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(KV_PROGRAMA_FIN_POR_SENAL, {inst.ruta_general()});
    QByteArray salida;
    while (!salida.contains("listo") && p.waitForReadyRead(20000)) salida += p.readAllStandardOutput();
    ASSERT_TRUE(salida.contains("listo")) << p.readAllStandardError().toStdString();
    // A child that already ended has no pid: kill(0) would signal the test's whole process group.
    ASSERT_GT(p.processId(), 0) << "terminó antes de la señal";
    ASSERT_EQ(::kill(pid_t(p.processId()), senal), 0);
    const bool termino = p.waitForFinished(10000);
    if (!termino) p.kill();
    salida += p.readAllStandardOutput();
    ASSERT_TRUE(termino) << "sigue en marcha tras la señal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains("fin")) << salida.toStdString();
  }
}

// A desk held in a write that never returns (a FIFO in a file's place, a stalled share) never reached its event
// loop again, so SIGTERM, which only asks the loop to end, no longer ended the program.
TEST(FinPorSenal, TerminaAunqueUnaEscrituraNoVuelva) {
  InstalacionPrueba inst(InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema);
  QTemporaryDir dir;
  const QString fifo = dir.filePath("ERRORES.TXT");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(KV_PROGRAMA_FIN_POR_SENAL, {inst.ruta_general(), fifo});
  QByteArray salida;
  while (!salida.contains("listo") && p.waitForReadyRead(20000)) salida += p.readAllStandardOutput();
  ASSERT_TRUE(salida.contains("listo")) << p.readAllStandardError().toStdString();
  // Give it the time to reach the write.
  EXPECT_FALSE(p.waitForFinished(300));
  QElapsedTimer reloj;
  reloj.start();
  ASSERT_GT(p.processId(), 0) << "terminó antes de la señal";
  ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
  const bool termino = p.waitForFinished(30000);
  if (!termino) p.kill();
  ASSERT_TRUE(termino) << "sigue en marcha tras la señal";
  EXPECT_LT(reloj.elapsed(), 20000);
  EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "terminada por la señal, no en orden";
  EXPECT_EQ(p.exitCode(), SIGTERM);
  EXPECT_FALSE(p.readAllStandardOutput().contains("fin"));
}

}  // namespace
