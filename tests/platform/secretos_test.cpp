#include "platform/secretos.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

#include "tests/support/archivos.h"

namespace kv {

using kv::test::leer;

namespace {

mode_t permisos(const QString& ruta) {
  struct stat info {};
  return ::stat(QFile::encodeName(ruta).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(Secretos, GuardaSoloParaElDuenoYLeeLoGuardado) {
  QTemporaryDir dir;
  const Secretos s(dir.path() + "/secretos.cfg");
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), "");

  s.guardar("REPLICACION", "CLAVE", "repl-clave-2207");
  s.guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", "tok=con=iguales");
  s.guardar("REPLICACION", "USUARIO", "SYSDBA");
  EXPECT_EQ(permisos(s.ruta()), 0600u);
  EXPECT_EQ(s.valor("replicacion", "clave"), "repl-clave-2207");
  EXPECT_EQ(s.valor("FACTURACION", "TOKEN API DE FACTURAS WEB"), "tok=con=iguales");
  EXPECT_EQ(s.valor("FACTURACION", "CLAVE"), "") << "una clave de otra sección no cuenta";

  s.guardar("REPLICACION", "CLAVE", "repl-nueva-8");
  s.guardar("FACTURACION", "TOKEN API DE FACTURAS WEB", "");
  EXPECT_EQ(leer(s.ruta()), "[REPLICACION]\nCLAVE=repl-nueva-8\nUSUARIO=SYSDBA\n[FACTURACION]\n");
  EXPECT_EQ(permisos(s.ruta()), 0600u);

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
  EXPECT_EQ(permisos(ruta), 0600u) << "un archivo abierto a otros se cierra al leerlo";

  s.guardar("ASISTENTE", "ID INSTALACION", "12345678901234");
  EXPECT_EQ(leer(ruta),
            "; datos del asistente\n[ASISTENTE]\n  USUARIO = soporte \nCLAVE=asis-clave-31\n"
            "ID INSTALACION=12345678901234\n\n[OTRA]\nCLAVE=z\n");
}

std::string mensaje_de(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no dijo nada)";
}

// A file in secretos.cfg's place that cannot be read used to read as "no secret": the value and the file are
// named and why, at once (a FIFO would otherwise hang the desk), and nothing replaces the file.
TEST(Secretos, UnArchivoQueNoSePuedeLeerSeNombra) {
  QTemporaryDir dir;
  const QString fifo = dir.path() + "/fifo.cfg";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString grande = dir.path() + "/grande.cfg";
  {
    QFile f(grande);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[REPLICACION]\nCLAVE=repl-grande-5\n" + QByteArray(3 << 20, '#'));
  }
  struct Caso {
    QString ruta;
    const char* motivo;
  };
  for (const Caso& c :
       {Caso{fifo, "es una tubería (FIFO), no un archivo común"}, Caso{grande, "pasa del tamaño máximo de 256 KB"},
        Caso{dir.path(), "es una carpeta, no un archivo"}}) {
    SCOPED_TRACE(c.ruta.toStdString());
    const Secretos s(c.ruta);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(mensaje_de([&] { s.valor("REPLICACION", "CLAVE"); }),
              "No se pudo leer el dato protegido CLAVE de la sección [REPLICACION]: el archivo " +
                  c.ruta.toStdString() + " " + c.motivo + ".");
    EXPECT_LT(reloj.elapsed(), 1000);
    EXPECT_EQ(mensaje_de([&] { s.guardar("WMS", "CLAVE", "wms-clave-77"); }),
              "No se pudo guardar el dato protegido CLAVE de la sección [WMS]: el archivo " + c.ruta.toStdString() +
                  " " + c.motivo + ".");
  }
  EXPECT_EQ(QFileInfo(grande).size(), 34 + (3 << 20)) << "el archivo que no se pudo leer sigue como estaba";
  EXPECT_EQ(Secretos(dir.path() + "/no-existe.cfg").valor("REPLICACION", "CLAVE"), "");
}

// The installation files are written in the desks' ANSI code page; secretos.cfg was read as UTF-8 only, so a
// "ñ" typed there gave a wrong password without a word.
TEST(Secretos, SeLeeEnLaCodificacionDeLosArchivosDeLaInstalacion) {
  QTemporaryDir dir;
  const QString ruta = dir.path() + "/secretos.cfg";
  const auto escribir = [&](const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  const Secretos s(ruta);
  struct Caso {
    const char* nombre;
    QByteArray bytes;
    QString esperado;
  };
  const Caso casos[] = {
      {"Latin-1",
       "[REPLICACION]\r\nCLAVE=contrase\xF1"
       "a-\xC1rbol\r\n",
       QStringLiteral("contraseña-Árbol")},
      {"UTF-8 de una versión anterior",
       "[REPLICACION]\nCLAVE=contrase\xC3\xB1"
       "a-\xE2\x82\xAC\n",
       QStringLiteral("contraseña-€")},
      {"UTF-8 con BOM",
       "\xEF\xBB\xBF[REPLICACION]\nCLAVE=\xC3\x91"
       "and\xC3\xBA\n",
       QStringLiteral("Ñandú")},
      {"solo ASCII", "[REPLICACION]\nCLAVE=abc-123\n", QStringLiteral("abc-123")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    escribir(c.bytes);
    EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), c.esperado);
  }

  // A value whose bytes are no text of the file (the ANSI "€", 0x80, reads as a control character in Latin-1)
  // is named; the value itself never shows.
  escribir(
      "[REPLICACION]\nCLAVE=clave\x80"
      "2026\n[OTRA]\nCLAVE=bien-1234\n");
  const std::string m = mensaje_de([&] { s.valor("REPLICACION", "CLAVE"); });
  EXPECT_EQ(m.rfind("No se pudo leer el dato protegido CLAVE de la sección [REPLICACION] en " + ruta.toStdString() +
                        ": tiene caracteres que no son texto.",
                    0),
            0u)
      << m;
  EXPECT_EQ(m.find("2026"), std::string::npos) << m;
  EXPECT_EQ(s.valor("OTRA", "CLAVE"), "bien-1234") << "los demás valores se siguen leyendo";
}

// What the program writes reads back the same: Latin-1 like the other installation files, UTF-8 only for a
// character Latin-1 does not have.
TEST(Secretos, GuardaEnLatin1SalvoQueUnValorNoQuepa) {
  QTemporaryDir dir;
  const Secretos s(dir.path() + "/secretos.cfg");
  s.guardar("REPLICACION", "CLAVE", QStringLiteral("contraseña"));
  EXPECT_EQ(leer(s.ruta()),
            "[REPLICACION]\nCLAVE=contrase\xF1"
            "a\n");
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), QStringLiteral("contraseña"));
  // Latin-1 bytes that happen to be valid UTF-8 would read back as other letters.
  s.guardar("REPLICACION", "CLAVE", QStringLiteral("aÃ±o"));
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), QStringLiteral("aÃ±o"));
  s.guardar("REPLICACION", "CLAVE", QStringLiteral("clave-€-ñ"));
  EXPECT_EQ(leer(s.ruta()), "[REPLICACION]\nCLAVE=clave-\xE2\x82\xAC-\xC3\xB1\n");
  EXPECT_EQ(s.valor("REPLICACION", "CLAVE"), QStringLiteral("clave-€-ñ"));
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
