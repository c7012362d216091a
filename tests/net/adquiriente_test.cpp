// The acquirer query against a real HTTPS peer on 127.0.0.1 (test CA): the request's whole head and body as they
// reach the wire (golden bytes, the typed number escaped), the answers that give a name and e-mail or the
// user's message, the log entry of each exchange, a closed port, and the placement of a person's name.
#include <gtest/gtest.h>

#include <QFile>

#include "net/adquiriente.h"
#include "tests/net/red_prueba.h"

using kv::test::ServidorHttpsPrueba;

namespace {

// Starts from the program's own settings, so a request differs from a real one only in the server,
// the HTTPS settings of the test installation and the time limit.
kv::net::AjustesAdquiriente ajustes_prueba(const kv::test::InstalacionRed& inst, quint16 puerto) {
  kv::net::AjustesAdquiriente a = kv::net::ajustes_adquiriente();
  a.servidor = "127.0.0.1:" + QString::number(puerto);
  a.https = inst.ajustes();
  // Set after the whole of https is assigned, since that assignment would overwrite it. It limits
  // how long an unanswered exchange can hold up the test.
  a.https.tiempo_limite = std::chrono::seconds(5);
  return a;
}

// Reads the whole log afresh on each call. A log that cannot be opened gives an empty string, so
// it shows up as a wrong count or a missing text in the caller's check. The file is opened without
// text translation, so the CR LF that the callers count is still there.
QString log_adquiriente(const kv::test::InstalacionRed& inst) {
  QFile f(inst.ruta() + "/Cxpagar/LOGRESTADQ.TXT");
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The status is independent of the body, so a case can pair an error status with a body that does
// carry a name.
ServidorHttpsPrueba::Respuesta xml(int estado, const QByteArray& cuerpo) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = cuerpo};
}

// The name holds an escaped ampersand, which the reader must turn back into a plain one, and the
// e-mail comes before the name.
const QByteArray kRespuestaCompleta =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><ConsultaAdquirienteResponse "
    "xmlns=\"http://tempuri.org/\"><ConsultaAdquirienteResult xmlns:a=\"http://schemas.datacontract.org/2004/07/"
    "WcfRecepcionSOAP\"><a:codigoRespuesta>200</a:codigoRespuesta><a:correoReceptor>compras@aseo.com.co"
    "</a:correoReceptor><a:nombreReceptor>ASEO &amp; LIMPIEZA DEL VALLE S.A.S.</a:nombreReceptor>"
    "</ConsultaAdquirienteResult></ConsultaAdquirienteResponse></s:Body></s:Envelope>";

TEST(Adquiriente, PeticionCompletaEnElCable) {
  kv::test::InstalacionRed inst;
  ServidorHttpsPrueba peer;
  peer.responder(xml(200, kRespuestaCompleta));
  // The typed number has both a less-than sign and an ampersand; unescaped, either would break the
  // XML of the request.
  const auto r = kv::net::consulte_adquiriente(31, "90012<3&4", ajustes_prueba(inst, peer.puerto()));
  EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  const auto peticiones = peer.peticiones();
  // An assertion that stops the test, because the next line takes the first element.
  ASSERT_EQ(peticiones.size(), 1u);
  const auto& p = peticiones[0];
  const QByteArray cuerpo =
      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:tem=\"http://tempuri.org/\" "
      "xmlns:wcf=\"http://schemas.datacontract.org/2004/07/WcfRecepcionSOAP\"> <soapenv:Body> "
      "<tem:ConsultaAdquiriente> <tem:tipoIdentificacion>31</tem:tipoIdentificacion> "
      "<tem:numeroIdentificacion>90012&lt;3&amp;4</tem:numeroIdentificacion> </tem:ConsultaAdquiriente> "
      "</soapenv:Body> </soapenv:Envelope>";
  EXPECT_EQ(p.cuerpo, cuerpo);
  EXPECT_EQ(p.linea, "POST /ws/ConsultaAdquiriente/Service.svc?wsdl HTTP/1.1");
  // The HTTP client's library always sends Host first; the rest keep the service's order.
  const std::vector<QByteArray> cabeza = {"Host: 127.0.0.1:" + QByteArray::number(peer.puerto()),
                                          "SOAPAction: \"http://tempuri.org/IService/ConsultaAdquiriente\"",
                                          "Content-Type: text/xml; charset=\"utf-8\"",
                                          "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                          "Content-Length: " + QByteArray::number(cuerpo.size()),
                                          "Connection: Keep-Alive",
                                          "Cache-Control: no-cache"};
  // Compares the whole list, so a header added, lost or moved fails as much as a changed value.
  EXPECT_EQ(p.lineas, cabeza);
  EXPECT_EQ(r.nombre, "ASEO & LIMPIEZA DEL VALLE S.A.S.");
  // A missing e-mail becomes "-" and fails the comparison, where reading an empty optional would
  // be undefined.
  EXPECT_EQ(r.correo.value_or("-"), "compras@aseo.com.co");
}

// Each answer as the user meets it, and the log entry each exchange leaves (two in a row, two entries).
TEST(Adquiriente, RespuestasYRegistro) {
  kv::test::InstalacionRed inst;
  ServidorHttpsPrueba peer;
  const QString error = "Error consultando datos del adquiriente 1234";
  // A 200 with a name succeeds even without an e-mail, and the double space inside the name is
  // kept. A 500 is an error even when its body has a name. A blank name has its own message, while
  // a missing element or broken XML gives the general one.
  struct Caso {
    const char* nombre;
    ServidorHttpsPrueba::Respuesta respuesta;
    QString mensaje;
    QString nombre_leido;
    std::optional<QString> correo;
    const char* en_log;
  } casos[] = {
      {"sin correo", xml(200, "<r xmlns:a=\"x\"><a:nombreReceptor>PEREZ  GOMEZ ANA</a:nombreReceptor></r>"), "",
       "PEREZ  GOMEZ ANA", std::nullopt, "Request done, StatusCode 200"},
      {"falla 500", xml(500, "<s:Fault><faultstring>Servicio caido</faultstring></s:Fault>"), error, "", std::nullopt,
       "Servicio caido"},
      {"500 con nombre", xml(500, "<r><a:nombreReceptor>X</a:nombreReceptor></r>"), error, "", std::nullopt,
       "StatusCode 500"},
      {"nombre vacio", xml(200, "<r><a:nombreReceptor> </a:nombreReceptor></r>"),
       "El proveedor de facturación electrónica no devolvió el nombre del adquiriente 1234.", "", std::nullopt,
       "StatusCode 200"},
      {"sin elemento", xml(200, "<r>nada</r>"), error, "", std::nullopt, "<r>nada</r>"},
      {"no es xml", xml(200, "<a:nombreReceptor>ROTO"), error, "", std::nullopt, "ROTO"},
  };
  // The cases share one installation, so its log grows by one entry per case: 1 after the first, 6
  // after the last.
  int entradas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    peer.responder(c.respuesta);
    const auto r = kv::net::consulte_adquiriente(13, "1234", ajustes_prueba(inst, peer.puerto()));
    EXPECT_EQ(r.mensaje, c.mensaje);
    EXPECT_EQ(r.nombre, c.nombre_leido);
    EXPECT_EQ(r.correo, c.correo);
    const QString log = log_adquiriente(inst);
    EXPECT_EQ(log.count("Consulta datos adquiriente 1234\r\n"), ++entradas);
    // Looks only at the text after the last heading. Searching the whole log would let "StatusCode
    // 200" of the blank-name case be satisfied by the entry of the first case.
    EXPECT_TRUE(log.section("Consulta datos adquiriente 1234", -1).contains(c.en_log)) << log.toStdString();
  }

  // Nobody listening: the message, and the failure in the log.
  const auto r = kv::net::consulte_adquiriente(13, "1234", ajustes_prueba(inst, kv::test::puerto_cerrado()));
  EXPECT_EQ(r.mensaje, error);
  EXPECT_TRUE(log_adquiriente(inst).section("Consulta datos adquiriente 1234", -1).contains("Request failed"));
  // No host in the settings: nothing is sent.
  auto sin_servidor = ajustes_prueba(inst, peer.puerto());
  sin_servidor.servidor.clear();
  // The peer has already served the cases above, so the check is that the count does not change,
  // not that it is zero.
  const size_t antes = peer.peticiones().size();
  EXPECT_EQ(kv::net::consulte_adquiriente(13, "1234", sin_servidor).mensaje, error);
  EXPECT_EQ(peer.peticiones().size(), antes);
}

// Runs of spaces count as one separator. Four words fill the four parts in order, three leave out
// the second given name, and two are a surname and a given name. With five words the split is not
// attempted: only the first word is kept, as the first surname.
TEST(Adquiriente, PartesDelNombreComoTabla) {
  struct Caso {
    const char* nombre;
    std::optional<QString> a1, a2, n1, n2;
  } casos[] = {
      {"PEREZ GOMEZ ANA MARIA", "PEREZ", "GOMEZ", "ANA", "MARIA"},
      {"PEREZ   GOMEZ ANA", "PEREZ", "GOMEZ", "ANA", std::nullopt},
      {"PEREZ ANA", "PEREZ", std::nullopt, "ANA", std::nullopt},
      {"PEREZ", "PEREZ", std::nullopt, std::nullopt, std::nullopt},
      {"DE LA PEREZ GOMEZ ANA", "DE", std::nullopt, std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto p = kv::net::partes_nombre(c.nombre);
    // The parts are compared as optionals, so an absent part must be nullopt; an empty string
    // would fail.
    EXPECT_EQ(p.apellido1, c.a1);
    EXPECT_EQ(p.apellido2, c.a2);
    EXPECT_EQ(p.nombre1, c.n1);
    EXPECT_EQ(p.nombre2, c.n2);
  }
}

}  // namespace
