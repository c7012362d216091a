// The credit-guarantee client: the envelope as it goes on the wire (compared with the bytes the service
// expects), the token lines of the answer as a table, and the log-in against a local HTTPS peer with the logs
// owner-only and free of the password and the token.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "customers/covinoc.h"
#include "customers/modcliente.h"
#include "customers/registro.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace cov = kv::covinoc;

namespace {

TEST(Covinoc, SobreDeAcceso) {
  EXPECT_EQ(cov::sobre_acceso("empresa", "cl<a>ve&1"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<SOAP-ENV:Body><ns1:acceso xmlns:ns1=\"http://ws/\"><usuario>empresa</usuario>"
                       "<contrasena>cl&lt;a&gt;ve&amp;1</contrasena></ns1:acceso></SOAP-ENV:Body>"
                       "</SOAP-ENV:Envelope>"));
  EXPECT_EQ(cov::sin_valor_xml("<usuario>u</usuario><contrasena>x1</contrasena>", "contrasena"),
            QByteArray("<usuario>u</usuario><contrasena></contrasena>"));
}

// The four operations the interface declares, in the field order of each; one built as it would be sent, and the
// refusals of an operation it does not hold or of values that do not match its fields.
TEST(Covinoc, LasCuatroOperaciones) {
  QStringList nombres;
  for (const auto& o : cov::operaciones()) nombres << QString("%1/%2").arg(o.nombre).arg(o.campos.size());
  EXPECT_EQ(nombres, QStringList({"cupos_busqueda/4", "exoneracion/6", "acceso/2", "autorizacion/15"}));
  EXPECT_EQ(cov::sobre("cupos_busqueda", {"N", "900111222", "C", "79555111"}),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<SOAP-ENV:Body><ns1:cupos_busqueda xmlns:ns1=\"http://ws/\"><tipo_documento>N</tipo_documento>"
                       "<documento>900111222</documento><tipo_documento_comprador>C</tipo_documento_comprador>"
                       "<documento_comprador>79555111</documento_comprador></ns1:cupos_busqueda></SOAP-ENV:Body>"
                       "</SOAP-ENV:Envelope>"));
  EXPECT_THROW(cov::sobre("consulta", {}), std::invalid_argument);
  EXPECT_THROW(cov::sobre("acceso", {"solo-usuario"}), std::invalid_argument);
}

TEST(Covinoc, LineasDeLaRespuesta) {
  kv::test::Entorno e;
  struct Caso {
    QString respuesta;
    QString token, documento, tipo;
    int sin_acceso;
  };
  const Caso casos[] = {
      // The keys are matched with their quotes: TIPO_DOCUMENTO is never taken for DOCUMENTO.
      {"{\"TIPO_DOCUMENTO\":\"N\",\"TOKEN\":\"t1\",\"DOCUMENTO\":\"900123\"}", "t1", "900123", "N", 0},
      {"sin llaves\n{\"ERROR\":\"1\"}\r\n{\"ERROR\":\"2\"}", "", "", "", 2},
      {"{\"ERROR\":\"x\"}\n{\"TOKEN\":\"t2\"}\n{\"TOKEN\":\"t3\"}", "t2", "", "", 1},
  };
  for (const Caso& c : casos) {
    e.dialogos.limpiar_registro();
    const cov::Acceso a = cov::leer_respuesta(c.respuesta);
    EXPECT_EQ(a.token, c.token);
    EXPECT_EQ(a.documento, c.documento);
    EXPECT_EQ(a.tipo_documento, c.tipo);
    EXPECT_EQ(a.sin_acceso, c.sin_acceso);
    EXPECT_EQ(int(e.dialogos.registro().size()), c.sin_acceso);
  }
}

TEST(Covinoc, AccesoContraElServicioLocal) {
  kv::test::Entorno e;
  e.conectar();
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_customers();
  fdm->modulo = "CAJA";
  const QString dir = *kv::directorio_instalacion();
  kv::test::instalar_ca(dir);
  kv::test::ServidorHttpsPrueba peer;
  kv::secretos().guardar("COVINOC", "DIRECCION", peer.url("/WSAfiliados/api?wsdl"));
  kv::secretos().guardar("COVINOC", "USUARIO", "empresa");
  kv::secretos().guardar("COVINOC", "CLAVE", "clave-secreta-77");
  peer.responder(
      {.cabeceras = {{"Content-Type", "text/xml"}},
       .cuerpo = "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                 "<S:Body><ns2:accesoResponse xmlns:ns2=\"http://ws/\"><return>{&quot;TOKEN&quot;:&quot;tok-991&quot;,"
                 "&quot;DOCUMENTO&quot;:&quot;900123&quot;,&quot;TIPO_DOCUMENTO&quot;:&quot;N&quot;}</return></"
                 "ns2:accesoResponse>"
                 "</S:Body></S:Envelope>"});
  fdmter->nit_tercero = "800123456";
  auto* w = qobject_cast<Tfmodcliente*>(kv::crear_ventana("Tfmodcliente"));
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->Button1->isVisibleTo(w)) << "the button stays hidden";
  w->Button1Click();
  EXPECT_EQ(w->covinoc_token, "tok-991");
  EXPECT_EQ(w->covinoc_documento, "900123");
  EXPECT_EQ(w->covinoc_tipo, "N");
  const auto pet = peer.peticiones();
  ASSERT_EQ(pet.size(), 1u);
  EXPECT_EQ(pet[0].linea, "POST /WSAfiliados/api?wsdl HTTP/1.1");
  EXPECT_EQ(pet[0].cuerpo, cov::sobre_acceso("empresa", "clave-secreta-77"));
  for (const char* nombre : {"COVINOC1B.LOG", "COVINOC1A.LOG"}) {
    QFile f(kv::ruta_instalacion(dir, nombre));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre;
    const QByteArray t = f.readAll();
    EXPECT_FALSE(t.contains("clave-secreta-77")) << nombre;
    EXPECT_FALSE(t.contains("tok-991")) << nombre;
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
        << nombre;
  }
  delete w;
}

}  // namespace
