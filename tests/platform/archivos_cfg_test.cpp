/*
 * Writes files with exact bytes into a temporary folder and checks what the kv readers make of
 * them: a server list, a connection location, a printer table and the raw read that reports why a
 * file was refused. A test passes the path from escribir straight to a reader, so line ends and
 * encodings are tested byte for byte. The readers differ in how they show a missing file:
 * leer_conexion returns no value, nombre_impresora clears abierto, and leer_servidores gives the
 * same empty list as for an empty file.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/archivos_cfg.h"

namespace {

class ArchivosCfg : public ::testing::Test {
 protected:
  // The local QFile flushes and closes when it goes out of scope, so the bytes are on disk before
  // the caller uses the returned path. WriteOnly truncates, which lets the loops below reuse one
  // file name from case to case without leftovers.
  QString escribir(const QString& nombre, const QByteArray& contenido) {
    const QString ruta = dir_.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return ruta;
  }
  // GoogleTest builds a new fixture for each test, so the folder starts empty; the missing-file
  // tests depend on that. It is deleted together with the fixture.
  QTemporaryDir dir_;
};

struct CasoServidores {
  const char* nombre;
  QByteArray contenido;
  QStringList esperado;
};

TEST_F(ArchivosCfg, LeerServidoresPartePorCualquierFinDeLinea) {
  // With 300 characters and a cut at 255, the last 45 must be dropped up to the line end. They
  // must not appear as an entry of their own, and "fin" still has to follow as the second one.
  const QString largo(300, u'x');
  const CasoServidores casos[] = {
      {"crlf", "uno\r\ndos\r\n", {"uno", "dos"}},
      {"lf", "uno\ndos\n", {"uno", "dos"}},
      // A lone CR ends the line without eating the next character.
      {"cr solo", "uno\rdos\r", {"uno", "dos"}},
      {"mezclados", "uno\r\ndos\ntres\rcuatro\r\n", {"uno", "dos", "tres", "cuatro"}},
      {"ultima linea sin fin de linea se conserva", "uno\r\ndos", {"uno", "dos"}},
      {"linea vacia da entrada vacia", "uno\r\n\r\ndos\n", {"uno", "", "dos"}},
      {"cr seguido de lf en otra linea vacia", "uno\r\r\ndos", {"uno", "", "dos"}},
      {"archivo vacio", "", {}},
      {"solo un fin de linea", "\r\n", {""}},
      {"servidor con puerto", "10.0.0.5/3050\n", {"10.0.0.5/3050"}},
      {"latin-1", "servidor\xf1o\n", {QStringLiteral("servidorño")}},
      {"linea de 300 caracteres se corta a 255", largo.toLatin1() + "\nfin", {QString(255, u'x'), "fin"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(kv::leer_servidores(escribir("SERVIDORES.cfg", c.contenido)), c.esperado);
  }
}

TEST_F(ArchivosCfg, LeerServidoresSinArchivoDaListaVacia) {
  EXPECT_TRUE(kv::leer_servidores(dir_.filePath("SERVIDORES.cfg")).isEmpty());
}

// One line end at most is removed: "uno\r\n\r\n" keeps its first CRLF. An empty file yields an
// empty string, while a missing file yields no value at all.
TEST_F(ArchivosCfg, LeerConexionQuitaSoloElFinDeLineaFinal) {
  const struct {
    QByteArray contenido;
    QString esperado;
  } casos[] = {
      {"servidor:/datos/ketrova.fdb\r\n", "servidor:/datos/ketrova.fdb"},
      {"servidor:/datos/ketrova.fdb\n", "servidor:/datos/ketrova.fdb"},
      {"servidor:/datos/ketrova.fdb\r", "servidor:/datos/ketrova.fdb"},
      // Without a line end nothing of the location is lost.
      {"servidor:/datos/ketrova.fdb", "servidor:/datos/ketrova.fdb"},
      {"uno\r\n\r\n", "uno\r\n"},
      {"", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.contenido.toStdString());
    const auto r = kv::leer_conexion(escribir("conexion.cfg", c.contenido));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, c.esperado);
  }
  EXPECT_FALSE(kv::leer_conexion(dir_.filePath("falta.cfg")).has_value());
}

TEST_F(ArchivosCfg, NombreImpresoraBuscaElCodigoEnElPrimerCampo) {
  // The spaces around 5 are there to show that the code field is trimmed before comparing, and x3
  // shows that a code must match the whole field, so looking for 3 finds nothing.
  const QString ruta = escribir("impresoras.cfg",
                                "11,Epson TM-T20\r\n"
                                "1,Laser oficina\r\n"
                                "2,Star, caja 2\r\n"
                                "x3,Matriz\n"
                                " 5 ,Con blancos\n"
                                "4,Ultima sin fin");
  const struct {
    const char* codigo;
    QString esperado;
  } casos[] = {
      {"1", "Laser oficina"},  // not the line of code 11
      {"11", "Epson TM-T20"},
      {"2", "Star, caja 2"},  // the rest of the line, commas included
      {"3", ""},
      {"5", "Con blancos"},
      {"4", "Ultima sin fin"},
      {"9", ""},
      {"", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    const auto r = kv::nombre_impresora(ruta, QString::fromLatin1(c.codigo));
    // An unknown or empty code still counts as opened; the empty name alone says that nothing
    // matched.
    EXPECT_TRUE(r.abierto);
    EXPECT_EQ(r.nombre, c.esperado);
  }
}

// A FIFO or a link to /dev/zero in place of a file once hung the log-in or filled the memory.
TEST_F(ArchivosCfg, SoloSeLeenArchivosRegularesPequenos) {
  const QString fifo = dir_.filePath("fifo.cfg");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString cero = dir_.filePath("cero.cfg");
  ASSERT_TRUE(QFile::link("/dev/zero", cero));
  // One byte over the limit, the smallest size that must be refused.
  const QString grande = escribir("grande.cfg", QByteArray(kv::kLimiteArchivoInstalacion + 1, 'x'));
  const QString enlace = dir_.filePath("enlace.cfg");
  ASSERT_TRUE(QFile::link(escribir("real.cfg", "1,Epson\n"), enlace));
  // "1,Epson\n" takes 8 bytes, so the filler of limit minus 8 brings the file to exactly the
  // limit, which is still accepted.
  const QString justo = escribir("justo.cfg", "1,Epson\n" + QByteArray(kv::kLimiteArchivoInstalacion - 8, 'x'));

  QElapsedTimer reloj;
  reloj.start();
  struct Caso {
    QString ruta;
    QString motivo;  // what the message says after the file's path
  };
  const Caso casos[] = {
      {fifo, "es una tubería (FIFO), no un archivo común"},
      {cero, "no es un archivo común"},
      {grande, "pasa del tamaño máximo de 256 KB"},
      {dir_.path(), "es una carpeta, no un archivo"},
      {dir_.filePath("no-existe.cfg"), ""},
  };
  for (const auto& [ruta, esperado] : casos) {
    SCOPED_TRACE(ruta.toStdString());
    // The marker text shows that the reader really writes the message: for a missing file it must
    // be replaced by an empty string, not left alone.
    QString motivo = "sin tocar";
    EXPECT_EQ(kv::leer_archivo_instalacion(ruta, &motivo), std::nullopt);
    EXPECT_EQ(motivo, esperado);
    motivo = "sin tocar";
    EXPECT_TRUE(kv::leer_servidores(ruta, &motivo).isEmpty());
    EXPECT_EQ(motivo, esperado);
    EXPECT_EQ(kv::leer_conexion(ruta), std::nullopt);
    EXPECT_FALSE(kv::nombre_impresora(ruta, "1").abierto);
  }
  // One time budget covers the four calls on each of the five paths. It catches slow reads; an
  // open that blocked for ever on the FIFO would never get this far.
  EXPECT_LT(reloj.elapsed(), 2000);
  // a link to a regular file and a file of exactly the limit are read
  EXPECT_EQ(kv::nombre_impresora(enlace, "1").nombre, "Epson");
  EXPECT_EQ(kv::nombre_impresora(justo, "1").nombre, "Epson");
}

// Unlike an unknown code in a readable table, a missing table is reported through abierto.
TEST_F(ArchivosCfg, NombreImpresoraSinArchivoNoAbre) {
  const auto r = kv::nombre_impresora(dir_.filePath("impresoras.cfg"), "1");
  EXPECT_FALSE(r.abierto);
  EXPECT_TRUE(r.nombre.isEmpty());
}

}  // namespace
