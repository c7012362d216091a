// The electronic notes' request heads on a local HTTPS peer: for every provider key, note kind, client and
// mode of the table, the request line, the header lines in order and the body's length in bytes as they came
// on the wire; the log of each kind ("\Facturacion\LOGREST.TXT", "\Cartera\LOGREST.TXT") with the body where
// the route logs it and without any credential; DIANKETROVA's test address with its token segment masked.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "einvoice/intercambio_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::Clase;
using kv::fe::ClienteFe;
using kv::fe::ModoFe;
using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

// gtest builds a new fixture for each test, so the folder, the peer's recorded requests and the
// sending record start afresh there. Within one test they carry over from case to case, so a loop
// has to reset whatever its checks depend on.
class CabecerasNota : public ::testing::Test {
 protected:
  void SetUp() override {
    // The CA goes into the same folder that dir_instalacion names, and before any exchange,
    // because the peer's certificate has to verify.
    kv::test::instalar_ca(dir.path());
    e.dir_instalacion = dir.path();
    // The three credentials differ from each other, so an expected head shows which one a route
    // used and a search of the log shows which one got in.
    e.proveedor.clave_fe = "clave-secreta-987";
    e.proveedor.token_fe = "usuario-ket-55";
    e.token_sesion_fe = "sesion-secreta-456";
    e.log_rest = "Enviar Devolución DV77";
  }
  // A file that cannot be opened reads as an empty string. A check that something is absent
  // therefore also passes without a log, which is why the tests pair it with a check that
  // something is present.
  QString leer(const char* camino) const {
    QFile f(dir.path() + camino);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The peer's port is known only at run time, so the expected line is built from it.
  QByteArray host() const { return "Host: 127.0.0.1:" + QByteArray::number(peer.puerto()); }
  void ok() {
    peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"cude":"x"})"});
  }

  // Members are destroyed in reverse order, so the folder outlives the peer and the record that
  // holds its path.
  QTemporaryDir dir;
  Servidor peer;
  kv::fe::Envio e;
};

// The kind's row of the sender's table, then the exchange.
kv::net::Respuesta intercambiar(kv::fe::Envio& e, Clase n, ClienteFe c, ModoFe m, const QString& url,
                                const QByteArray& cuerpo) {
  // The scan leaves a pointer to the matching row in the record. A kind without a row would leave
  // the pointer of the previous call in place, so each kind used here must be in the table.
  for (const kv::fe::ClaseFe* k : kv::fe::clases_documento())
    if (k->clase == n) e.clase = k;
  return kv::fe::intercambiar(e, c, m, url, cuerpo);
}

// Comparing one joined text checks number, order and content of the lines together, and a mismatch
// prints as readable text.
std::string unir(const std::vector<QByteArray>& l) {
  QByteArray b;
  for (const QByteArray& x : l) b += x + "\n";
  return b.toStdString();
}

// Used for the trace only; whatever is not a return or a debit note reads as "credito".
const char* nombre_clase(Clase n) {
  return n == Clase::Devolucion ? "devolucion" : n == Clase::Debito ? "debito" : "credito";
}

// Each row runs once for each kind it lists, with the same body and the same address. The expected
// request line then tells whether the row has a path of its own or keeps the path of the address.
TEST_F(CabecerasNota, CadaFilaDeLaTablaEnElCable) {
  // The length is in bytes.
  const QByteArray cuerpo = QString::fromUtf8(R"({"cliente":"Muñoz Ñandú"})").toUtf8();
  const QByteArray largo = "Content-Length: 28";
  // The header above is a literal, so this stops the test at once if the body is edited without
  // it, instead of failing in each row.
  ASSERT_EQ(cuerpo.size(), 28);  // 25 characters, three of them two bytes long
  const QByteArray agente = "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)";
  const QByteArray vivo = "Connection: Keep-Alive", cache = "Cache-Control: no-cache";
  // The head expected when the table adds nothing. It has neither Connection nor Cache-Control,
  // and its order matters to the insertion below.
  const std::vector<QByteArray> propia_sin_token = {host(),
                                                    "User-Agent: Mozilla/4.0",
                                                    "Accept: *.*",
                                                    "Accept-Encoding: gzip, deflate",
                                                    "Content-Type: application/json",
                                                    largo};
  std::vector<QByteArray> propia_bearer = propia_sin_token;
  // Position 4 is after Host, User-Agent, Accept and Accept-Encoding, and so just before
  // Content-Type.
  propia_bearer.insert(propia_bearer.begin() + 4, "Authorization: Bearer clave-secreta-987");
  // A row gives the inputs (key, kinds, client, mode, test flag) and then the exact request line
  // and the whole list of header lines. In FACTURATECH's rows the flag turns /v2/pro into
  // /v2/demo.
  struct Caso {
    const char* proveedor;
    std::vector<Clase> notas;
    ClienteFe cliente;
    ModoFe modo;
    bool debug;
    QByteArray linea;
    std::vector<QByteArray> cabeza;
  };
  const auto todas = std::vector<Clase>{Clase::Devolucion, Clase::Debito, Clase::Credito};
  // A provider is split into several rows where its kinds differ. DISPAPELES has a fixed path for
  // returns and debit notes, but its credit note keeps the address and the client's own head;
  // DATAICO sends returns and credit notes to credit_notes and debit notes to debit_notes.
  const std::vector<Caso> casos = {
      {.proveedor = "FACTURATECH",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = true,
       .linea = "POST /v2/demo/index.php?wsdl HTTP/1.1",
       .cabeza = {host(), "Content-Type: text/xml", agente, largo, vivo, cache}},
      {.proveedor = "FACTURATECH",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /v2/pro/index.php?wsdl HTTP/1.1",
       .cabeza = {host(), "Content-Type: text/xml", agente, largo, vivo, cache}},
      {.proveedor = "FACTURATECH",
       .notas = todas,
       .cliente = ClienteFe::Secundario,
       .modo = ModoFe::Consulta,
       .debug = false,
       .linea = "POST /v2/pro/index.php?wsdl HTTP/1.1",
       .cabeza =  // The Host line is the table's third; the HTTP library always writes it right after the request line.
       {host(), "Content-Type: text/xml", agente, largo, vivo, cache}},
      {.proveedor = "FACTURA1",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = true,
       .linea = "POST /v2/factura HTTP/1.1",
       .cabeza = {host(), "Content-Type: application/json;charset=utf-8", "authorization: sesion-secreta-456", agente,
                  largo, vivo, cache}},
      {.proveedor = "FACTURA1",
       .notas = {Clase::Devolucion},
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::RepGrafica,
       .debug = false,
       .linea = "POST /v2/facPDF HTTP/1.1",
       .cabeza = {host(), "Content-Type: application/json;charset=utf-8", "authorization: sesion-secreta-456", agente,
                  largo, vivo, cache}},
      {.proveedor = "FACTURA1",
       .notas = todas,
       .cliente = ClienteFe::Secundario,
       .modo = ModoFe::InicioSesion,
       .debug = false,
       .linea = "POST /authV2 HTTP/1.1",
       .cabeza = {host(), "Content-Type: application/json;charset=utf-8", agente, largo, vivo, cache}},
      {.proveedor = "DISPAPELES",
       .notas = {Clase::Devolucion, Clase::Debito},
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json HTTP/1.1",
       .cabeza = {host(), "Content-Type: application/json", "Accept: */*", "Accept-Encoding: gzip, deflate, br", agente,
                  largo, vivo, cache}},
      {.proveedor = "DISPAPELES",
       .notas = {Clase::Credito},
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /a/b?c=1 HTTP/1.1",
       .cabeza = propia_sin_token},
      {.proveedor = "DATAICO",
       .notas = {Clase::Devolucion, Clase::Credito},
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /direct/dataico_api/v2/credit_notes HTTP/1.1",
       .cabeza = {host(), "auth-token: clave-secreta-987", "Content-Type: text/xml", agente, largo, vivo, cache}},
      {.proveedor = "DATAICO",
       .notas = {Clase::Debito},
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = true,
       .linea = "POST /direct/dataico_api/v2/debit_notes HTTP/1.1",
       .cabeza = {host(), "auth-token: clave-secreta-987", "Content-Type: text/xml", agente, largo, vivo, cache}},
      {.proveedor = "PLEMSI",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /a/b?c=1 HTTP/1.1",
       .cabeza = propia_bearer},
      {.proveedor = "DIANKETROVA",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /a/b?c=1 HTTP/1.1",
       .cabeza = {host(), "Authorization: Bearer clave-secreta-987", "Content-Type: application/json", agente, largo,
                  vivo, cache}},
      // A key without a row, and a client a key does not use: the client's own head, nothing added.
      {.proveedor = "OTRO",
       .notas = todas,
       .cliente = ClienteFe::Principal,
       .modo = ModoFe::Envio,
       .debug = false,
       .linea = "POST /a/b?c=1 HTTP/1.1",
       .cabeza = propia_sin_token},
  };
  // Counts the exchanges that succeeded; with the rows above it ends at 31.
  size_t enviadas = 0;
  for (const Caso& c : casos) {
    for (Clase n : c.notas) {
      SCOPED_TRACE(std::string(c.proveedor) + " " + nombre_clase(n) + (c.debug ? " prueba" : ""));
      // Only the key and the test flag change between cases; the credentials from SetUp stay, so a
      // head without one shows that the route left it out.
      e.proveedor_fe = c.proveedor;
      e.modo_debug_fe = c.debug;
      ok();
      // The address has a path and a query on purpose: a row with its own path must replace both,
      // and the others must keep "/a/b?c=1".
      const auto r = intercambiar(e, n, c.cliente, c.modo, peer.url("/a/b?c=1"), cuerpo);
      // This has to stop the test, because back() below needs at least one recorded request.
      ASSERT_TRUE(r.exito()) << r.error.toStdString();
      ++enviadas;
      const auto p = peer.peticiones().back();
      EXPECT_EQ(p.linea, c.linea);
      EXPECT_EQ(unir(p.lineas), unir(c.cabeza));
      EXPECT_EQ(p.cuerpo, cuerpo);
    }
  }
  // A retry or an additional login request would make the peer's count higher than the number of
  // exchanges.
  EXPECT_EQ(peer.peticiones().size(), enviadas);
}

// Each case makes one exchange and then reads both logs: the one of its kind must hold the entry
// and the other must be empty.
TEST_F(CabecerasNota, RegistroPorClaseConCuerpoYSinCredenciales) {
  // The password member is there to check the masking inside a logged body, which must come out as
  // "password":"***".
  const QByteArray cuerpo = R"({"documento":"NDP12","password":"no-va-al-log"})";
  struct Caso {
    const char* proveedor;
    Clase nota;
    const char* log;
    bool con_cuerpo;
  };
  const std::vector<Caso> casos = {
      {.proveedor = "PLEMSI", .nota = Clase::Devolucion, .log = "/Facturacion/LOGREST.TXT", .con_cuerpo = true},
      {.proveedor = "DIANKETROVA", .nota = Clase::Debito, .log = "/Cartera/LOGREST.TXT", .con_cuerpo = true},
      {.proveedor = "DATAICO", .nota = Clase::Credito, .log = "/Cartera/LOGREST.TXT", .con_cuerpo = true},
      {.proveedor = "DISPAPELES", .nota = Clase::Debito, .log = "/Cartera/LOGREST.TXT", .con_cuerpo = false},
      {.proveedor = "FACTURA1", .nota = Clase::Devolucion, .log = "/Facturacion/LOGREST.TXT", .con_cuerpo = false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.proveedor);
    // Without these two removals an entry of an earlier case would still be read: the debit note
    // of DISPAPELES writes under Cartera, and the return of FACTURA1 that follows expects that log
    // empty.
    QFile::remove(dir.path() + "/Facturacion/LOGREST.TXT");
    QFile::remove(dir.path() + "/Cartera/LOGREST.TXT");
    e.proveedor_fe = c.proveedor;
    e.log_rest = QString("Enviar ") + c.proveedor;
    ok();
    ASSERT_TRUE(intercambiar(e, c.nota, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), cuerpo).exito());
    const QString l = leer(c.log);
    const QString otro = leer(c.nota == Clase::Devolucion ? "/Cartera/LOGREST.TXT" : "/Facturacion/LOGREST.TXT");
    EXPECT_TRUE(otro.isEmpty()) << otro.toStdString();
    // The title and the request are matched as one piece, so the title must be on the line
    // directly above "Headers:".
    EXPECT_TRUE(l.contains(QString("Enviar ") + c.proveedor + "\r\nHeaders:POST ")) << l.toStdString();
    EXPECT_TRUE(l.contains("Request done, StatusCode 200")) << l.toStdString();
    // The comparison works both ways: the masked body must be present where con_cuerpo is true and
    // absent where it is false.
    EXPECT_EQ(l.contains(R"({"documento":"NDP12","password":"***"})"), c.con_cuerpo) << l.toStdString();
    // The last two entries are header words rather than values, so even a masked credential line
    // would fail here.
    for (const char* secreto : {"clave-secreta-987", "sesion-secreta-456", "no-va-al-log", "Bearer", "auth-token"})
      EXPECT_FALSE(l.contains(secreto)) << secreto << "\n" << l.toStdString();
  }
}

TEST_F(CabecerasNota, DireccionDePruebaDeDianketrovaSinElSegmentoDelToken) {
  e.proveedor_fe = "DIANKETROVA";
  e.log_rest = "Enviar Devolución DVK5";
  ok();
  const QString url = peer.url("/public/api/ubl2.1/credit-note/usuario-ket-55");
  const auto r = intercambiar(e, Clase::Devolucion, ClienteFe::Principal, ModoFe::Envio, url, "{}");
  ASSERT_TRUE(r.exito()) << r.error.toStdString();
  // The mask belongs to the records alone: the request itself must still carry the token segment,
  // or the provider would get another address.
  EXPECT_EQ(peer.peticiones().back().linea, "POST /public/api/ubl2.1/credit-note/usuario-ket-55 HTTP/1.1");
  EXPECT_FALSE(r.traza.contains("usuario-ket-55")) << r.traza.toStdString();
  // Finding the masked line proves that the trace holds the request, so the check above does not
  // pass on an empty trace.
  EXPECT_TRUE(r.traza.contains("POST /public/api/ubl2.1/credit-note/*** HTTP/1.1")) << r.traza.toStdString();
  const QString l = leer("/Facturacion/LOGREST.TXT");
  EXPECT_TRUE(l.contains("credit-note/***")) << l.toStdString();
  EXPECT_FALSE(l.contains("usuario-ket-55")) << l.toStdString();
  EXPECT_FALSE(l.contains("clave-secreta-987")) << l.toStdString();

  // A failed exchange (a peer that does not verify) is logged the same way.
  Servidor falso(Servidor::Certificado::NoConfiable);
  // The handshake fails before a request is sent, so this peer records none, yet the address still
  // reaches the log and must be masked there too.
  const auto f = intercambiar(e, Clase::Devolucion, ClienteFe::Principal, ModoFe::Envio,
                              falso.url("/public/api/ubl2.1/credit-note/usuario-ket-55"), "{}");
  EXPECT_FALSE(f.exito());
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_FALSE(leer("/Facturacion/LOGREST.TXT").contains("usuario-ket-55"));
  // The log was not cleared after the first exchange; these words can come only from the second,
  // as the first one succeeded.
  EXPECT_TRUE(leer("/Facturacion/LOGREST.TXT").contains("Request failed"));
}

// A peer that never answers: the request ends at the route's time limit, the log says it failed.
TEST_F(CabecerasNota, SinRespuestaTerminaEnElTiempoLimite) {
  e.proveedor_fe = "PLEMSI";
  // A short limit, so that the test waits 400 ms and not the route's usual time.
  e.tiempo_limite_fe = std::chrono::milliseconds(400);
  peer.responder({.sin_respuesta = true});
  const auto r = intercambiar(e, Clase::Debito, ClienteFe::Principal, ModoFe::Envio, peer.url("/doc"), "{}");
  EXPECT_FALSE(r.exito());
  // Status 0 stands for no HTTP answer at all, which tells a timeout from a refusal.
  EXPECT_EQ(r.estado, 0);
  EXPECT_TRUE(r.error.contains("no respondió")) << r.error.toStdString();
  EXPECT_TRUE(leer("/Cartera/LOGREST.TXT").contains("Request failed: Error: "))
      << leer("/Cartera/LOGREST.TXT").toStdString();
}

// No fixture is needed, since these are lookups without network or files. The row's path replaces
// path and query while scheme, host and port stay: "/otra/ruta?x=1" becomes
// "/v2/demo/index.php?wsdl".
TEST(DireccionNota, ElCaminoDeLaFilaSobreElHostDeLaDireccion) {
  const auto& f = kv::fe::fila_cabecera("FACTURATECH", Clase::Debito, ClienteFe::Principal, ModoFe::Envio);
  EXPECT_EQ(kv::fe::direccion_fila(f, "https://ws.ejemplo.co:8443/otra/ruta?x=1", true),
            "https://ws.ejemplo.co:8443/v2/demo/index.php?wsdl");
  // This row has no path of its own, so the address comes back unchanged.
  const auto& d = kv::fe::fila_cabecera("DIANKETROVA", Clase::Credito, ClienteFe::Principal, ModoFe::Envio);
  EXPECT_EQ(kv::fe::direccion_fila(d, "https://api.k.co/ubl2.1/debit-note", false),
            "https://api.k.co/ubl2.1/debit-note");
  EXPECT_EQ(kv::fe::log_clase(*kv::fe::clase_documento(33)), "\\Facturacion\\LOGREST.TXT");
  EXPECT_EQ(kv::fe::log_clase(*kv::fe::clase_documento(42)), "\\Cartera\\LOGREST.TXT");
  EXPECT_EQ(kv::fe::clase_documento(41)->clase, Clase::Debito);
  // An unknown type gives a null pointer, so a caller must check it before dereferencing as the
  // lines above do with known types.
  EXPECT_EQ(kv::fe::clase_documento(99), nullptr);
}

}  // namespace
