/*
 * Checks how the installation folder is found: the KETROVA_DIRECTORIO variable wins, then the
 * user's settings file, then the system's, and with none of them there is no value. The fixture
 * clears the variable and provides separate user and system folders, so a test sets up just the
 * sources it needs before calling kv::directorio_instalacion(). The lookup must not write
 * anything, and an unusable user file must not stop it from reaching the system one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/instalacion.h"
#include "tests/support/ajustes_prueba.h"

namespace {

using kv::test::CarpetasAjustes;
using kv::test::VariableGuardada;

class Instalacion : public ::testing::Test {
 protected:
  // SetUp runs after the members are constructed, so directorio_ is built while the variable still
  // has its outside value.
  void SetUp() override { qunsetenv("KETROVA_DIRECTORIO"); }
  static void escribir_ajustes(const QTemporaryDir& carpeta, const QByteArray& contenido) {
    CarpetasAjustes::escribir(carpeta, contenido);
  }

  VariableGuardada directorio_{"KETROVA_DIRECTORIO"};
  CarpetasAjustes ajustes_;
  // These references are bound to members of ajustes_, so they have to be declared after it.
  const QTemporaryDir& usuario_ = ajustes_.usuario;
  const QTemporaryDir& sistema_ = ajustes_.sistema;
};

TEST_F(Instalacion, LaVariableDeEntornoMandaSobreLosAjustes) {
  escribir_ajustes(usuario_, "Directorio=/opt/desde-ajustes\n");
  qputenv("KETROVA_DIRECTORIO", "/srv/ketrova");
  EXPECT_EQ(kv::directorio_instalacion(), QString("/srv/ketrova"));
}

TEST_F(Instalacion, AjustesDelUsuarioAntesQueLosDelSistema) {
  // The user's file has no group header while the system's has [General]; a key placed before any
  // header counts as being in that group.
  escribir_ajustes(usuario_, "Directorio=/home/caja/ketrova\n");
  escribir_ajustes(sistema_, "[General]\nDirectorio=/opt/ketrova\n");
  EXPECT_EQ(kv::directorio_instalacion(), QString("/home/caja/ketrova"));
}

TEST_F(Instalacion, SinAjustesDelUsuarioLeeLosDelSistema) {
  // The trailing slash is dropped from the result, so "/opt/ketrova/" comes back as
  // "/opt/ketrova".
  escribir_ajustes(sistema_, "[General]\nDirectorio=/opt/ketrova/\n");
  EXPECT_EQ(kv::directorio_instalacion(), QString("/opt/ketrova"));
}

// A user file that exists but lacks the key does not end the search.
TEST_F(Instalacion, ArchivoDelUsuarioSinLaClavePasaAlDelSistema) {
  escribir_ajustes(usuario_, "Otra=1\n");
  escribir_ajustes(sistema_, "Directorio=/opt/ketrova\n");
  EXPECT_EQ(kv::directorio_instalacion(), QString("/opt/ketrova"));
}

TEST_F(Instalacion, SinNingunaFuenteNoHayDirectorioYNoSeCreaElArchivo) {
  EXPECT_EQ(kv::directorio_instalacion(), std::nullopt);
  EXPECT_FALSE(QFile::exists(usuario_.filePath("KVO/Ketrova2026.conf")));
  // Not even the parent folder may appear as a side effect of looking.
  EXPECT_FALSE(QFile::exists(usuario_.filePath("KVO")));
}

// A settings file written by a Windows editor holds Latin-1; one written on Linux holds UTF-8.
TEST_F(Instalacion, DirectorioEnLatin1OEnUtf8) {
  const struct {
    const char* nombre;
    QByteArray contenido;
    QString esperado;
  } casos[] = {
      {"latin-1",
       "Directorio=/srv/compa\xf1\xed"
       "a\n",
       QStringLiteral("/srv/compañía")},
      {"utf-8", QStringLiteral("Directorio=/srv/compañía\n").toUtf8(), QStringLiteral("/srv/compañía")},
      {"entre comillas", "[General]\r\nDirectorio = \"/srv/mi caja\"\r\n", QStringLiteral("/srv/mi caja")},
      {"otro grupo no cuenta", "[Puertos]\nDirectorio=/no\n[General]\nDirectorio=/si\n", QStringLiteral("/si")},
      {"comentario", "; Directorio=/no\nDirectorio=/si\n", QStringLiteral("/si")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case replaces the user's file, and the system one stays absent, so the expected path
    // can only come from these bytes.
    escribir_ajustes(usuario_, c.contenido);
    EXPECT_EQ(kv::directorio_instalacion(), c.esperado);
  }
}

TEST_F(Instalacion, UnaTuberiaEnLugarDelArchivoNoDetieneElPrograma) {
  // mkfifo does not create missing parents, so the folder has to be made first. Opening a FIFO for
  // plain reading waits for a writer, and none ever comes here; the lookup must skip it and use
  // the system's file.
  ASSERT_TRUE(QDir(usuario_.path()).mkpath("KVO"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(usuario_.filePath("KVO/Ketrova2026.conf")).constData(), 0600), 0);
  escribir_ajustes(sistema_, "Directorio=/opt/ketrova\n");
  EXPECT_EQ(kv::directorio_instalacion(), QString("/opt/ketrova"));
}

TEST(RutaInstalacion, UneCarpetaYArchivo) {
  EXPECT_EQ(kv::ruta_instalacion("/opt/ketrova", "ERRORES.TXT"), "/opt/ketrova/ERRORES.TXT");
}

}  // namespace
