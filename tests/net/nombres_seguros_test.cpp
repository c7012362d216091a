#include "net/nombres_seguros.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "net/error_red.h"

namespace kv::net {
namespace {

TEST(NombresSeguros, NombresHostilesQuedanEnUnNombrePlano) {
  struct Caso {
    QString texto;
    QString esperado;
  };
  const Caso casos[] = {
      {"FV0000123.PDF", "FV0000123.PDF"},
      {"Factura Peñalosa.pdf", "Factura Peñalosa.pdf"},
      {"../../etc/passwd", "passwd"},
      {"C:\\Windows\\system32\\FV1.pdf", "FV1.pdf"},
      {"facturas/../../FV2.pdf", "FV2.pdf"},
      {"..", ""},
      {"/", ""},
      {"a/b/..", ""},
      {" . ", ""},
      {"  .oculto.pdf. ", "oculto.pdf"},
      {"-rf", "rf"},
      {QString("FV") + QChar(1) + QChar(0x1f) + "3.pdf", "FV__3.pdf"},
      {"factura<1>:\"x\"|?*.pdf", "factura_1___x____.pdf"},
      {QString("recibo") + QChar(0x202e) + "fdp.exe", "recibo_fdp.exe"},  // right-to-left override
      {"con", "_con"},
      {"NUL.txt", "_NUL.txt"},
      {"com1.pdf", "_com1.pdf"},
      {"console.pdf", "console.pdf"},
      {QString(300, u'a') + ".pdf", QString(96, u'a') + ".pdf"},
      {QString(300, u'b'), QString(100, u'b')},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(nombre_seguro(c.texto), c.esperado);
  }
  // A cut never splits a character outside the basic plane.
  const QString emoji = QString(99, u'x') + QString::fromUtf8("😀😀");
  const QString cortado = nombre_seguro(emoji);
  EXPECT_EQ(cortado, QString(99, u'x'));
}

TEST(NombresSeguros, RutaSeguraQuedaEnLaCarpetaORechaza) {
  QTemporaryDir dir;
  EXPECT_EQ(ruta_segura(dir.path(), "../../FV9.pdf"), dir.path() + "/FV9.pdf");
  EXPECT_THROW(ruta_segura(dir.path(), "../.."), ErrorRed);
  // A link already standing under the chosen name would send the write elsewhere.
  ASSERT_TRUE(QFile::link("/tmp", dir.path() + "/enlace.pdf"));
  EXPECT_THROW(ruta_segura(dir.path(), "enlace.pdf"), ErrorRed);
}

TEST(NombresSeguros, RutasDeLaInstalacionAlEstiloWindows) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("facturacion");
  struct Caso {
    const char* relativa;
    QString esperada;  // relative to the installation; empty: refused
  };
  const Caso casos[] = {
      {"\\Facturacion\\LOGREST.TXT", "/facturacion/LOGREST.TXT"},
      {"Facturacion/LOGRESTCPN.TXT", "/facturacion/LOGRESTCPN.TXT"},
      {"LOGRESTWA.TXT", "/LOGRESTWA.TXT"},
      {"\\Inventario\\\\LOGRESTWMS.TXT", "/Inventario/LOGRESTWMS.TXT"},
      {"..\\fuera.txt", ""},
      {"\\Facturacion\\..\\..\\fuera.txt", ""},
      {"C:\\Ketrova\\x.txt", ""},
      {"", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.relativa);
    const QString ruta = ruta_en_instalacion(dir.path(), c.relativa);
    EXPECT_EQ(ruta, c.esperada.isEmpty() ? QString() : dir.path() + c.esperada);
  }
  EXPECT_EQ(ruta_en_instalacion(dir.path(), "\\Inventario\\LOGRESTSHOP.TXT", true),
            dir.path() + "/Inventario/LOGRESTSHOP.TXT");
  EXPECT_TRUE(QDir(dir.path() + "/Inventario").exists());
}

}  // namespace
}  // namespace kv::net
