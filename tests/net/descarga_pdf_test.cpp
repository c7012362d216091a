#include "net/descarga_pdf.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/net/red_prueba.h"
#include "tests/support/archivos.h"

namespace kv::net {

using kv::test::leer;

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

TEST(DescargaPdf, SoloUnPdfVerdaderoReemplazaElArchivo) {
  const QByteArray pdf = "%PDF-1.7\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
  struct Caso {
    const char* nombre;
    Servidor::Respuesta respuesta;
    const char* error;  // empty: written
  };
  const Caso casos[] = {
      {"un PDF", {.cabeceras = {{"Content-Type", "application/pdf"}}, .cuerpo = pdf}, ""},
      {"una página de error con estado 200",
       {.cabeceras = {{"Content-Type", "text/html"}}, .cuerpo = "<html>Sesión vencida</html>"},
       "no es un archivo PDF"},
      {"un PDF con basura delante", {.cuerpo = "\n" + pdf}, "no es un archivo PDF"},
      {"no encontrado", {.estado = 404, .cuerpo = "no existe"}, "no entregó el PDF (estado 404)"},
  };
  kv::test::InstalacionRed inst;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString destino = inst.ruta() + "/FV0001.PDF";
    QFile anterior(destino);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly | QIODevice::Truncate));
    anterior.write("anterior");
    anterior.close();

    Servidor servidor;
    servidor.responder(c.respuesta);
    ClienteHttps cliente(inst.ajustes());
    const Respuesta r = descargar_pdf(cliente, {.metodo = "GET", .url = servidor.url("/repgrafica/FV0001")}, destino);
    if (*c.error == '\0') {
      EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
      EXPECT_EQ(leer(destino), pdf);
    } else {
      EXPECT_TRUE(r.error.contains(c.error)) << r.error.toStdString();
      EXPECT_TRUE(r.traza.endsWith(r.error));
      EXPECT_EQ(leer(destino), "anterior");
    }
  }
}

}  // namespace
}  // namespace kv::net
