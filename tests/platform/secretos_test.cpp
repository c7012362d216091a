#include "platform/secretos.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

#include <sys/stat.h>

namespace kv {
namespace {

mode_t modo(const QString& ruta) {
  struct stat info {};
  return ::stat(QFile::encodeName(ruta).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Secretos, GuardaSoloParaElDuenoYLeeLoGuardado) {
  QTemporaryDir dir;
  const Secretos s(dir.path() + "/secretos.cfg");
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), "");

  s.guardar("REPLICACION", "CLAVE", "repl-clave-2207");
  s.guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", "tok=con=iguales");
  s.guardar("REPLICACION", "USUARIO", "SYSDBA");
  EXPECT_EQ(modo(s.ruta()), 0600u);
  EXPECT_EQ(s.valor("replicacion", "clave"), "repl-clave-2207");
  EXPECT_EQ(s.valor("FACTURACION", "TOKEN API DE FACTURAS WEB"), "tok=con=iguales");
  EXPECT_EQ(s.valor("FACTURACION", "CLAVE"), "") << "una clave de otra sección no cuenta";

  s.guardar("REPLICACION", "CLAVE", "repl-nueva-8");
  s.guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", "");
  EXPECT_EQ(leer(s.ruta()), "[REPLICACION]\nCLAVE=repl-nueva-8\nUSUARIO=SYSDBA\n[FACTURACION]\n");
  EXPECT_EQ(modo(s.ruta()), 0600u);

  // Values the program read are blanked by the log filters.
  EXPECT_EQ(ocultar_secretos("conectando con repl-nueva-8"), "conectando con ***");

  EXPECT_THROW(s.guardar("REPLICACION", "CLAVE", "a\nB=1"), std::runtime_error);
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), "repl-nueva-8");
}

TEST(Secretos, ArchivoEscritoAMano) {
  QTemporaryDir dir;
  const QString ruta = dir.path() + "/secretos.cfg";
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "; datos del asistente\r\n[ASISTENTE]\r\n  USUARIO = soporte "
        "\r\nCLAVE=asis-clave-31\r\n\r\n[OTRA]\r\nCLAVE=z\r\n");
  }
  ::chmod(QFile::encodeName(ruta).constData(), 0644);
  const Secretos s(ruta);
  EXPECT_EQ(s.valor("ASISTENTE", "USUARIO"), "soporte");
  EXPECT_EQ(s.valor("ASISTENTE", "CLAVE"), "asis-clave-31");
  EXPECT_EQ(modo(ruta), 0600u) << "un archivo abierto a otros se cierra al leerlo";

  s.guardar("ASISTENTE", "ID INSTALACION", "12345678901234");
  EXPECT_EQ(leer(ruta),
            "; datos del asistente\n[ASISTENTE]\n  USUARIO = soporte \nCLAVE=asis-clave-31\n"
            "ID INSTALACION=12345678901234\n\n[OTRA]\nCLAVE=z\n");
}

TEST(Secretos, UnFifoEnSuLugarNoCuelgaElPrograma) {
  QTemporaryDir dir;
  const QString ruta = dir.path() + "/secretos.cfg";
  ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
  QElapsedTimer reloj;
  reloj.start();
  EXPECT_EQ(Secretos(ruta).valor("REPLICACION", "CLAVE"), "");
  EXPECT_LT(reloj.elapsed(), 1000);
}

TEST(Secretos, LosDeLaInstalacionEstanEnSuCarpeta) {
  QTemporaryDir dir;
  const bool habia = qEnvironmentVariableIsSet("KETROVA_DIRECTORIO");
  const QByteArray antes = qgetenv("KETROVA_DIRECTORIO");
  qputenv("KETROVA_DIRECTORIO", dir.path().toUtf8());
  EXPECT_EQ(secretos().ruta(), dir.path() + "/secretos.cfg");
  if (habia)
    qputenv("KETROVA_DIRECTORIO", antes);
  else
    qunsetenv("KETROVA_DIRECTORIO");
}

}  // namespace
}  // namespace kv
