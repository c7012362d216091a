// The provider's graphical representation printed instead of the layout for an invoice already submitted:
// the PDF kept in the invoice row, the library's download (kept when configured), the service's address
// downloaded over verified HTTPS, FACTURATECH's SOAP download against golden request bytes, and the paths that
// leave the layout print alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/representacion_proveedor.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

using Servidor = kv::test::ServidorHttpsPrueba;

// Fixture for printing invoice 62 through the provider. Each test has its own database
// environment, settings folders, temporary directory and message list. SetUp leaves a state in
// which the provider's document is printed, and each test then changes the one thing it is about.
class RepresentacionFe : public ::testing::Test {
 protected:
  void SetUp() override {
    // The print queue comes from the environment. Without one the test is skipped before anything
    // connects, but GoogleTest still runs TearDown, so TearDown must work on a fixture that was
    // never connected.
    cola = qEnvironmentVariable("KETROVA_CUPS_COLA");
    if (cola.isEmpty()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    // The record of the library's calls goes to a file in this test's own temporary directory, the
    // same one llamadas() reads, so calls from another test cannot show up in it.
    qputenv("KV_FE_LLAMADAS", QFile::encodeName(dir.filePath("llamadas.txt")));
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = 'CUFE-62' WHERE FACT_ID = 62");
    // With AUTO_ARCHFE null the download goes through the library. The tests of the other two
    // routes overwrite this column with DIANKETROVA or FACTURATECH.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa', AUTO_TOKENPSW = 'clave-hka' "
        "WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
    configurar("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
    configurar("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS", "SI");
  }
  void TearDown() override {
    // Connections to the provider are kept for the whole process, so they are closed here before
    // the next test brings up its own peer.
    kv::fe::cerrar_clientes_fe();
    qunsetenv("KV_FE_LLAMADAS");
    qunsetenv("KV_FE_PDF");
  }
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  // Inserts the setting or updates it when the three key columns already match, so a test may call
  // it repeatedly for one property. The reload afterwards is needed because the data module works
  // from the configuration it has loaded.
  void configurar(const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {propiedad, v});
    e.dm->cargue_configuracion();
  }
  // Builds a fresh request for each print from the same invoice. The number keeps its leading
  // zeros here, while the expected requests carry FE1234. Both callbacks write to one list, so an
  // empty list shows that neither a message nor a notice was given.
  kv::fe::ImpresionProveedor impresion() {
    kv::fe::ImpresionProveedor p;
    p.db = &e.dm->Ketrova;
    p.dir_instalacion = e.inst.directorio();
    p.usuario = "CAJERO";
    p.id_factura = 62;
    p.prefijo = "FE";
    p.numero = "00001234";
    p.vendedor = "1";
    p.nombre_pdf = "FVFE1234";
    p.cola = cola;
    p.mensaje = [this](const QString& t) { mensajes << t; };
    p.aviso = [this](const QString& t) { mensajes << t; };
    return p;
  }
  // A NULL column comes back as an empty array, which is how the tests recognise that nothing was
  // kept.
  QByteArray repgra() {
    return kv::valor_unico(e.dm->Ketrova, "SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = 62").toByteArray();
  }
  // A file that does not exist reads as an empty text, so empty means the library recorded no
  // call.
  QString llamadas() const {
    QFile f(dir.filePath("llamadas.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QString cola;
  kv::test::Entorno e;
  kv::test::CarpetasAjustes ajustes;
  QTemporaryDir dir;
  QStringList mensajes;
};

// False hands the print back to the caller's layout. The two conditions are broken one at a time:
// first the setting with a CUFE present, then the CUFE with the setting on.
TEST_F(RepresentacionFe, SoloConCufeYConfigurada) {
  configurar("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "NO");
  EXPECT_FALSE(kv::fe::imprimir_representacion_proveedor(impresion()));
  // Turned back on so that the second false can come only from the missing CUFE.
  configurar("IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE AL ENVIAR FACTURA", "SI");
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
  EXPECT_FALSE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_TRUE(llamadas().isEmpty());
}

// The row already holds a PDF, so its bytes are written to the installation directory under
// nombre_pdf plus .pdf and printed from there. The empty call record shows that the provider was
// not asked.
TEST_F(RepresentacionFe, PdfGuardadoSeImprimeSinPedirloAlProveedor) {
  ejecutar("UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = 62", {QByteArray("%PDF-1.4 guardado")});
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  QFile f(e.inst.ruta("FVFE1234.pdf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "%PDF-1.4 guardado");
  EXPECT_TRUE(llamadas().isEmpty());
}

// KV_FE_PDF holds the bytes the library delivers. They must end in FACT_REPGRA because the setting
// that keeps the document in the database is on.
TEST_F(RepresentacionFe, LaLibreriaLoDescargaYSeGuarda) {
  qputenv("KV_FE_PDF", "%PDF-1.4 del proveedor");
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_TRUE(llamadas().contains("== DescargarPDF\n")) << llamadas().toStdString();
  // The prefix is joined to the number without its leading zeros: FE and 00001234 give FE1234.
  EXPECT_TRUE(llamadas().contains("4=FE1234\n"));
  EXPECT_EQ(repgra(), "%PDF-1.4 del proveedor");
  // Not obtained: silent, nothing kept.
  ejecutar("UPDATE FACTURAS SET FACT_REPGRA = NULL WHERE FACT_ID = 62");
  // From here the library has nothing to deliver. The row was cleared just before, since a kept
  // PDF would be printed without asking.
  qunsetenv("KV_FE_PDF");
  // The first download left its file under the seller and user folders. It is removed so that the
  // second run cannot take it for a new download.
  QFile::remove(e.inst.directorio() + "/Facturacion/1/CAJERO/FE1234.pdf");
  // Still true although no document was obtained: true means the provider's route took charge of
  // the print, not that something was printed.
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_TRUE(mensajes.isEmpty());
  EXPECT_TRUE(repgra().isEmpty());
}

TEST_F(RepresentacionFe, ElServicioDaLaDireccionYSeDescargaVerificada) {
  // The peer's certificate verifies only against the authority installed here, so this has to
  // precede the first request.
  kv::test::instalar_ca(e.inst.directorio());
  Servidor peer;
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'DIANKETROVA', AUTO_URL = ? WHERE PREF_PRE = 'FE'",
           {peer.url("/estado")});
  // Answers are served in the order they are queued: first the status, whose pdf_url points back
  // to this same peer, then the PDF itself.
  peer.responder(
      {.estado = 200,
       .cabeceras = {{"Content-Type", "application/json"}},
       .cuerpo = QString(R"({"pdf_url":"%1","email_status":"ok"})").arg(peer.url("/pdf/FE1234.pdf")).toUtf8()});
  peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/pdf"}}, .cuerpo = "%PDF-1.4 servicio"});
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  // A fatal check, because the next lines index both requests.
  ASSERT_EQ(peer.peticiones().size(), 2u);
  // The status question is the configured address plus the number without zeros, whereas the log
  // line below names the invoice in full as FE00001234.
  EXPECT_EQ(peer.peticiones()[0].linea, "GET /estado?number=FE1234 HTTP/1.1");
  EXPECT_EQ(peer.peticiones()[1].linea, "GET /pdf/FE1234.pdf HTTP/1.1");
  EXPECT_EQ(repgra(), "%PDF-1.4 servicio");
  QFile log(e.inst.directorio() + "/Facturacion/LOGREST.TXT");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("Consultar estado FACTURA FE00001234"));
  // Printed again, the question and the download go over the connection the process kept.
  ejecutar("UPDATE FACTURAS SET FACT_REPGRA = NULL WHERE FACT_ID = 62");
  // The same two answers again with other PDF bytes, so the value kept afterwards proves a second
  // download and not a leftover of the first.
  peer.responder(
      {.estado = 200,
       .cabeceras = {{"Content-Type", "application/json"}},
       .cuerpo = QString(R"({"pdf_url":"%1","email_status":"ok"})").arg(peer.url("/pdf/FE1234.pdf")).toUtf8()});
  peer.responder({.estado = 200, .cabeceras = {{"Content-Type", "application/pdf"}}, .cuerpo = "%PDF-1.4 otra vez"});
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  EXPECT_EQ(repgra(), "%PDF-1.4 otra vez");
  EXPECT_EQ(peer.peticiones().size(), 4u);
  // Four requests over one connection: neither the second question nor either download opened
  // another.
  EXPECT_EQ(peer.conexiones(), 1u);

  // A service whose certificate does not verify: told, nothing kept.
  ejecutar("UPDATE FACTURAS SET FACT_REPGRA = NULL WHERE FACT_ID = 62");
  // This peer presents a certificate the installed authority does not vouch for. The TLS handshake
  // fails before any HTTP is sent, which is why its request list must stay empty.
  Servidor falso(Servidor::Certificado::NoConfiable);
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'FE'", {falso.url("/estado")});
  EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
  // The list was never cleared in this test, so a count of one also confirms that the two earlier
  // prints were silent.
  EXPECT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_TRUE(repgra().isEmpty());
}

// A SOAP answer of FACTURATECH with its string elements.
Servidor::Respuesta soap_pdf(int estado, const std::vector<std::pair<QByteArray, QByteArray>>& valores) {
  QByteArray b =
      R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
      R"(<SOAP-ENV:Body><ns1:downloadPDFFileResponse><return>)";
  // Values go into the XML as they are, so a caller must escape them itself, as the error case
  // does with its ampersand.
  for (const auto& [n, v] : valores) b += "<" + n + " xsi:type=\"xsd:string\">" + v + "</" + n + ">";
  b += "</return></ns1:downloadPDFFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = b};
}

// FACTURATECH's representation: one downloadPDFFile call on the second client, its Base64 answer written as
// "FV" + prefix + number, kept and printed; an error, a failed call or an answer that is no PDF keeps nothing.
TEST_F(RepresentacionFe, FacturatechLaDescargaPorSoap) {
  kv::test::instalar_ca(e.inst.directorio());
  Servidor peer;
  // The address configured here appears in the urn of the request body, while the path requested
  // is one of the two /v2/ paths checked below.
  ejecutar(
      "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'FACTURATECH', AUTO_TOKENEMP = 'usuario-ft', "
      "AUTO_TOKENPSW = 'clave-ft-secreta', AUTO_URL = ? WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
      {peer.url("/ws/")});
  // The line breaks inside the bytes matter: the row and the file must match them exactly after
  // the Base64 round trip.
  const QByteArray pdf = "%PDF-1.4\n% representacion de FACTURATECH\n%%EOF\n";
  struct Caso {
    const char* nombre;
    bool debug;
    Servidor::Respuesta respuesta;
    QString mensaje;  // the one message; empty: none
    bool guardado;
  };
  // The second case leaves out the code element, so resourceData alone is enough to accept the
  // answer. The third checks that the escaped ampersand is decoded before the text is shown. The
  // last carries valid Base64 whose content is not a PDF.
  const std::vector<Caso> casos = {
      {.nombre = "descargada",
       .debug = false,
       .respuesta = soap_pdf(200, {{"code", "201"}, {"resourceData", pdf.toBase64()}}),
       .mensaje = "",
       .guardado = true},
      {.nombre = "modo de pruebas",
       .debug = true,
       .respuesta = soap_pdf(200, {{"resourceData", pdf.toBase64()}}),
       .mensaje = "",
       .guardado = true},
      {.nombre = "error del proveedor",
       .debug = false,
       .respuesta = soap_pdf(200, {{"error", "Documento FE1234 no encontrado &amp; sin firma"}}),
       .mensaje = "Documento FE1234 no encontrado & sin firma",
       .guardado = false},
      {.nombre = "fallo del servicio",
       .debug = false,
       .respuesta = {.estado = 500, .cuerpo = "caido"},
       .mensaje = "No se pudo descargar la representación gráfica de la factura FE00001234 de FACTURATECH: respuesta "
                  "HTTP 500.",
       .guardado = false},
      {.nombre = "no es un PDF",
       .debug = false,
       .respuesta = soap_pdf(200, {{"resourceData", QByteArray("<html>hola</html>").toBase64()}}),
       .mensaje = "FACTURATECH no entregó la representación gráfica de la factura FE00001234 como archivo PDF.",
       .guardado = false},
  };
  // The cases share one database and one peer, so row, file and messages are reset on each turn. A
  // PDF left in the row by an earlier case would be printed without any request.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar("UPDATE FACTURAS SET FACT_REPGRA = NULL WHERE FACT_ID = 62");
    configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", c.debug ? "SI" : "NO");
    QFile::remove(e.inst.ruta("FVFE1234.pdf"));
    mensajes.clear();
    // The peer's list grows over the whole test, so each case is measured against the count before
    // it.
    const size_t antes = peer.peticiones().size();
    peer.responder(c.respuesta);
    EXPECT_TRUE(kv::fe::imprimir_representacion_proveedor(impresion()));
    EXPECT_EQ(mensajes.join(" | "), c.mensaje);
    EXPECT_EQ(repgra(), c.guardado ? pdf : QByteArray());
    QFile archivo(e.inst.ruta("FVFE1234.pdf"));
    // A file that cannot be opened reads as empty bytes, so one comparison covers both the kept
    // document and its absence.
    EXPECT_EQ(archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray(), c.guardado ? pdf : QByteArray());

    // Exactly one more request, also after the HTTP 500: a failure is not retried.
    ASSERT_EQ(peer.peticiones().size(), antes + 1);
    const auto r = peer.peticiones().back();
    EXPECT_EQ(r.linea, c.debug ? "POST /v2/demo/index.php?wsdl HTTP/1.1" : "POST /v2/pro/index.php?wsdl HTTP/1.1");
    // Written out byte by byte, spaces between elements included. Prefix and number travel apart
    // here, and the number loses its zeros: 00001234 becomes 1234.
    const QByteArray cuerpo =
        R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"> <Body> <FtechAction.downloadPDFFile )"
        R"(xmlns="urn:)" +
        peer.url("/ws/").toUtf8() +
        R"("> <username>usuario-ft</username> <password>clave-ft-secreta</password> <prefijo>FE</prefijo> )"
        R"(<folio>1234</folio> </FtechAction.downloadPDFFile> </Body> </Envelope>)";
    EXPECT_EQ(r.cuerpo, cuerpo);
    // The head of the second client (curl writes Host first); no SOAPAction.
    EXPECT_EQ(r.lineas,
              (std::vector<QByteArray>{"Host: 127.0.0.1:" + QByteArray::number(peer.puerto()), "Content-Type: text/xml",
                                       "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                       "Content-Length: " + QByteArray::number(cuerpo.size()), "Connection: Keep-Alive",
                                       "Cache-Control: no-cache"}));
  }
  // Each exchange in the log, never the body with the user and password.
  QFile log(e.inst.directorio() + "/Facturacion/LOGREST.TXT");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray texto = log.readAll();
  // One entry per case, failures included, so five cases give five entries.
  EXPECT_EQ(texto.count("Descarga PDF FACTURA FE00001234"), qsizetype(casos.size()));
  for (const char* s : {"clave-ft-secreta", "usuario-ft", "<prefijo>"}) EXPECT_FALSE(texto.contains(s)) << s;
}

}  // namespace
