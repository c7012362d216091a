// The JSON web routes (DATAICO, DIANKETROVA) on the demo invoice FE00001234 (id 62) and a local HTTPS peer:
// the documents against golden copies (parsed, member order kept), the request line and head on the wire,
// what each answer stores and says, the failures that must leave the invoice unsubmitted, and the log.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::Json;
using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::json;
using kv::test::oro;
using kv::test::oro_json;

namespace {

// Decimal keeps its value as a whole count of ten-thousandths: raw 12505000 is 1250.5 and raw -505
// is -0.0505. The expected values are the dumped text, not numbers, so a trailing zero, an
// exponent or a lost fourth decimal fails here even when the number would compare equal.
TEST(JsonFe, NumerosYCocientes) {
  struct Caso {
    kv::Decimal valor;
    const char* esperado;
  };
  const std::vector<Caso> casos = {
      {.valor = kv::Decimal(1250), .esperado = "1250"},
      {.valor = kv::Decimal::fromRaw(12505000), .esperado = "1250.5"},
      {.valor = kv::Decimal(), .esperado = "0"},
      {.valor = kv::Decimal::fromRaw(4000), .esperado = "0.4"},
      {.valor = kv::Decimal::fromRaw(-505), .esperado = "-0.0505"},
      {.valor = kv::Decimal::fromRaw(1234567891234), .esperado = "123456789.1234"},
  };
  for (const Caso& c : casos) EXPECT_EQ(kv::fe::numero(c.valor).dump(), c.esperado) << c.esperado;
  // "#0.00" halves away from zero; the other forms to the even neighbour.
  EXPECT_EQ(kv::fe::dos_decimales(kv::Decimal::fromRaw(1250), kv::Redondeo::MitadArriba).dump(), "0.13");
  // Raw 1250 is 0.125, an exact tie between 0.12 and 0.13. Without a mode the result goes to the
  // even digit, 0.12; MitadArriba gives 0.13.
  EXPECT_EQ(kv::fe::dos_decimales(kv::Decimal::fromRaw(1250)).dump(), "0.12");
  // MitadArriba moves away from zero on the negative side too: -0.125 becomes -0.13, where
  // rounding towards plus infinity would give -0.12.
  EXPECT_EQ(kv::fe::dos_decimales(kv::Decimal::fromRaw(-1250), kv::Redondeo::MitadArriba).dump(), "-0.13");
  EXPECT_EQ(kv::fe::dos_decimales(kv::Decimal::fromRaw(4000)).dump(), "0.4");  // ".40", a JSON number
  // Divisors of zero give 0, and quotients are rounded once.
  EXPECT_EQ(kv::fe::cociente(kv::Decimal(5), kv::Decimal(), 2), kv::Decimal());
  EXPECT_EQ(kv::fe::cociente(kv::Decimal(1), kv::Decimal(8), 2), kv::Decimal::fromRaw(1200));  // 0.125 -> 0.12
  // Taken with the 1/8 above, this pins the tie rule: truncation would give 0.37 here, and
  // rounding every half up would give 0.13 there. Only the even neighbour satisfies both.
  EXPECT_EQ(kv::fe::cociente(kv::Decimal(3), kv::Decimal(8), 2), kv::Decimal::fromRaw(3800));  // 0.375 -> 0.38
  EXPECT_EQ(kv::fe::cociente(kv::Decimal(1), kv::Decimal(8), 2, kv::Redondeo::MitadArriba), kv::Decimal::fromRaw(1300));
  // Codes stored from an answer.
  EXPECT_TRUE(kv::fe::codigo_valido("a1b2c3", 120));
  // One bad code for each rule: empty, a blank, a quote, a control character, and 121 characters
  // against the limit of 120.
  for (const QString& malo : {QString(), QString("a b"), QString("a\"b"), QString("a\u0001b"), QString(121, 'x')})
    EXPECT_FALSE(kv::fe::codigo_valido(malo, 120)) << malo.toStdString();
}

// Single codes are translated to the provider's number, an empty value stays empty, and a list
// such as "O-13;O-23" passes through untouched, although each of its two codes has a translation
// when it comes alone.
TEST(JsonFe, ResponsabilidadesDianketrova) {
  const std::vector<std::pair<const char*, const char*>> casos = {
      {"R-99-PN", "117"}, {"O-47", "112"},           {"O-23", "14"}, {"O-15", "9"}, {"O-13", "7"},
      {"", ""},           {"O-13;O-23", "O-13;O-23"}};
  for (const auto& [entrada, salida] : casos)
    EXPECT_EQ(kv::fe::responsabilidad_dianketrova(entrada), salida) << entrada;
}

// Shared ground for the route tests: a demo installation, a local HTTPS peer and the list of
// messages the sender shows. Derived fixtures point the electronic range at the peer for their own
// provider. A test then queues an answer, runs enviar on an Envio from envio(), and reads back the
// invoice columns, the messages, the lock of the point of sale, the log and what the peer
// received.
class RutasJson : public ::testing::Test {
 protected:
  explicit RutasJson(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    // The connection comes first, because the configuration and every statement below run through
    // it.
    e.conectar("CAJERO");
    // The test authority goes into the same directory that envio() hands over as dir_instalacion.
    // The peer's certificate is accepted on that ground, while the untrusted peer of a later test
    // is refused.
    kv::test::instalar_ca(e.inst.directorio());
    // The demo runs in the provider's test mode; these tests ask for it where they need it.
    configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "NO");
    // The invoice: a fixed date and time, a discount and an additional charge, a second line with
    // consumption and bag taxes and a line discount, observations on two lines.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-03-14', FACT_VENCE = DATE '2026-04-13', FACT_CONTADO = 'N', "
        "FACT_OBS = ?, FACT_ORDENCLI = 'OC-77', FACT_DTOMONTO = 100, FACT_ADICIONAL = 50 WHERE FACT_ID = 62",
        {QString("Entrega en\r\nportería\t 2º piso")});
    // The discount amount is per unit and the taxes are for the whole line. 3 units at 2000 less
    // 200 each leave a base of 5400, while 1.5 of consumption tax and 0.6 of bag tax come to 0.5
    // and 0.2 per unit. Later expectations rest on these numbers.
    ejecutar(
        "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
        "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_IMPBA) "
        "VALUES (62, 2, '2002', '01', 3, 2000, 10, 200, 0, 0, 1.5, 0.6)");
    // The installation's 19 % rate is code 1, one the print rows carry (SUMA1, IVA1); the second line is of
    // the exempt code 0.
    ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    // With code 10 at 16 %, the 19 % of the first line can only be matched with code 1 among these
    // two.
    ejecutar("UPDATE TARIFA_IVA SET TAIV_PORC = 16 WHERE TAIV_COD = 10");
    ejecutar("UPDATE FACTURAS_DETALLE SET FADE_TIVA = IIF(FADE_ITEM = 1, 1, 0) WHERE FACT_ID = 62");
    // The fixed time of the invoice comes from this audit row. Its type 31 and document 62 are the
    // same pair that envio() puts in tipo and id.
    ejecutar(
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (31, 62, 'I', TIME '09:05:03')");
    // The customer: a name that needs escaping, its name parts and the provider codes of its type and city.
    ejecutar(
        "UPDATE TERCEROS SET TERC_NOM = ?, TERC_NOMBRE1 = 'MARÍA', TERC_NOMBRE2 = 'FERNANDA', "
        "TERC_APELLIDO1 = 'LÓPEZ', TERC_EMAILFE = 'mflopez@fe.example', TERC_RESPRUT = 'O-23', "
        "TERC_DIR = 'AV 68 # 30-10' WHERE TERC_NIT = '52987654'",
        {QString(R"(MARÍA "LA MONA" LÓPEZ \ RUIZ)")});
    // TIID_NOMFE reaches the PLEMSI document as the number 3 in type_document_identification_id,
    // and CIUD_CODPT below as the number 149 in municipality_id.
    ejecutar("UPDATE TIPO_ID SET TIID_CODSHD = 'CC', TIID_NOMFE = '3' WHERE TIID_COD = '13'");
    ejecutar("UPDATE CIUDADES SET CIUD_CODPT = '149' WHERE CIUD_COD = '11001'");
  }
  // Values with quotes, backslashes or line breaks go in as parameters, so the text under test
  // reaches the table exactly as written.
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  QVariant valor(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql); }
  // A column name cannot be a bound parameter, so it is pasted into the statement; pass only
  // literals. NULL reads as an empty text, which is how the tests recognise an invoice that was
  // left unsubmitted.
  QString columna(const char* col) {
    return kv::texto_valor(valor(QString("SELECT %1 FROM FACTURAS WHERE FACT_ID = 62").arg(col))).trimmed();
  }
  // "S" when the point of sale is locked and "N" when it is open. Tests set it back to "N" before
  // a case, so that an "S" read afterwards comes from that case.
  QString bloqueo() { return valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1").toString(); }
  // Writes the row whether or not it exists, then reloads the configuration held by the data
  // module. A test that changes CONFIGURACION with plain SQL has to call cargue_configuracion
  // itself.
  void configurar(const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {propiedad, v});
    e.dm->cargue_configuracion();
  }
  // The demo's electronic range names the provider, its credentials and the peer's address.
  void proveedor(const char* clave, const QString& url, const char* usuario, const char* token) {
    // Only the FE range that begins at '1' is changed, the one the number 00001234 belongs to. An
    // empty url is valid and means that there is nowhere to send.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = ?, AUTO_TOKENPSW = ?, AUTO_URL = ? "
        "WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
        {clave, usuario, token, url});
  }
  // Builds a fresh request on each call, with no route or provider filled in; enviar works those
  // out. Without an argument it uses the fixture's connection, and the two-desk test passes a
  // second one. The callbacks capture the fixture, so the result must not outlive the test.
  kv::fe::Envio envio(kv::Attachment* db = nullptr) {
    kv::fe::Envio x;
    x.db = db ? db : &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 31;
    x.id = 62;
    // Messages and notices land in the same list, so a test that expects exactly one text also
    // catches a second one that arrives through the other callback.
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { mensajes << t; };
    return x;
  }
  // A file that does not exist reads as an empty log, which is what the case without an address
  // looks for after deleting it.
  QString log() const {
    QFile f(e.inst.ruta("Facturacion/LOGREST.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The document as the route builds it, for the provider row as it stands.
  QByteArray documento(const char* r, bool debug = false) {
    // Repeats by hand the preparation a document needs: the invoice's data first, then the
    // provider row of its range, then the view of the invoice. Nothing is sent. Test mode is set
    // straight on the Envio, so both forms can be built without touching the configuration.
    kv::fe::Envio x = envio();
    kv::fe::leer_envio(x);
    x.proveedor = kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "00001234");
    x.modo_debug_fe = debug;
    const kv::fe::VistaFactura v(e.dm->Ketrova, 62);
    QString error;
    // Any name other than DATAICO builds the DIANKETROVA document. PLEMSI has its own doc()
    // further down.
    const QByteArray d = QByteArray(r) == "DATAICO" ? kv::fe::documento_dataico(x, v, error)
                                                    : kv::fe::documento_dianketrova(x, v, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return d;
  }

  kv::test::Entorno e;
  Servidor peer;
  // Texts in the order they were shown. The list grows through the whole test, so clear it before
  // each case that counts them.
  QStringList mensajes;
};

// Both documents against their golden copies (discount and charge, a line with consumption and bag taxes
// and a line discount, a name that needs escaping, observations on several lines), member order included,
// one member per line with CR LF; then what changes with the invoice.
TEST_F(RutasJson, DocumentosComoSusCopiasDeOro) {
  // Building a document needs the provider row but no address, so the url stays empty here.
  proveedor("DATAICO", "", "cuenta-7", "tok");
  const QByteArray dataico = documento("DATAICO", true);
  EXPECT_EQ(json(dataico), oro_json("FE1234_dataico.json")) << dataico.constData();
  // Equal counts mean that each line feed has its carriage return; a single bare line feed would
  // make the second count larger.
  EXPECT_EQ(dataico.count("\r\n"), dataico.count("\n"));
  EXPECT_TRUE(dataico.contains("\r\n    \"env\": \"PRUEBAS\",\r\n"));
  // DIANKETROVA's body byte for byte: each line after a CR LF, the opening brace too.
  const QByteArray dk = documento("DIANKETROVA", true);
  // Compared as bytes, not parsed, so blanks, line ends and the way numbers are written count as
  // well. A change of layout alone breaks this check.
  EXPECT_EQ(dk, oro("FE1234_dianketrova.json")) << dk.constData();

  // Without debug: production and the plain number; no discount nor charge: no such members; a legal person
  // gets its check digit; a free line its original price; a customer abroad its country.
  ejecutar("UPDATE FACTURAS SET FACT_DTOMONTO = 0, FACT_ADICIONAL = 0, FACT_OBS = NULL WHERE FACT_ID = 62");
  // A price of 0 with no VAT turns the first line into a free one, and takes its 3000 out of the
  // 19 % base.
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_PRUNIT = 0, FADE_IVAMONTO = 0 WHERE FACT_ID = 62 AND FADE_ITEM = 1");
  // Type 31 makes the customer a legal person, which brings in the check digit, and the new city
  // moves the customer abroad. The city row itself is inserted two statements below, before any
  // document is built.
  ejecutar("UPDATE TERCEROS SET TERC_TIPOID = '31', TERC_DV = 7, CIUD_COD = '75001' WHERE TERC_NIT = '52987654'");
  ejecutar("UPDATE TIPO_ID SET TIID_CODSHD = 'NIT', TIID_NOMFE = '6' WHERE TIID_COD = '31'");
  ejecutar(
      "INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_PAIS, CIUD_NOMPAIS, CIUD_CODPT) "
      "VALUES ('75001', 'PARIS', 'FR', 'Francia', '75')");
  // DATAICO wraps the invoice in an "invoice" member, so the checks start one level down; the
  // DIANKETROVA document has its members at the top.
  const Json d = json(documento("DATAICO"))["invoice"];
  EXPECT_EQ(d["env"], "PRODUCCION");
  EXPECT_EQ(d["number"], 1234);
  EXPECT_FALSE(d.contains("charges"));
  EXPECT_FALSE(d.contains("notes"));
  EXPECT_EQ(d["customer"]["party_type"], "PERSONA_JURIDICA");
  EXPECT_EQ(d["customer"]["country_code"], "FR");
  // Both prices are 0, since the invoice line holds no other price to report as the original.
  EXPECT_EQ(d["items"][0]["price"], 0);
  EXPECT_EQ(d["items"][0]["original_price"], 0);
  // Built from the same changed rows as the DATAICO document. With the first line free, only the
  // second one is left to tax: 3 x 2000 less 10 % is 5400, at a rate of 0.
  const Json k = json(documento("DIANKETROVA"));
  EXPECT_EQ(k["number"], 1234);
  EXPECT_EQ(k["customer"]["dv"], "7");
  EXPECT_EQ(k["customer"]["type_organization_id"], "1");
  EXPECT_EQ(k["customer"]["municipality_id"], "75");
  EXPECT_FALSE(k.contains("allowance_charges"));
  EXPECT_EQ(k["invoice_lines"][0]["free_of_charge_indicator"], true);
  // Only the exempt base is left for the tax totals.
  EXPECT_EQ(k["tax_totals"], json(R"([{"tax_id":1,"tax_amount":0,"percent":0,"taxable_amount":5400}])"));
}

// --- DATAICO -----------------------------------------------------------------------------------------------

class Dataico : public RutasJson {
 protected:
  // The base set-up has to run first, as it opens the connection that proveedor writes through.
  // The address ends in "v2/" and the route adds "invoices" to it.
  void SetUp() override {
    RutasJson::SetUp();
    proveedor("DATAICO", peer.url("/direct/dataico_api/v2/"), "cuenta-7", "tok-secreto-dataico");
  }
  // An answer with a JSON content type. Cases that need plain HTML or no body at all build the
  // Respuesta directly.
  static Servidor::Respuesta json_http(int estado, const QByteArray& cuerpo) {
    return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  }
};

TEST_F(Dataico, EnviaConSuCabeceraYGuardaCufeYUuid) {
  // The answer carries more members than the route needs, and only cufe and uuid are expected in
  // the invoice.
  peer.responder(json_http(201, R"({"dian_status":"DIAN_ACEPTADO","cufe":"c0ffee123","uuid":"5f1e-77",)"
                                R"("invoice_type_code":"FACTURA_VENTA","items":[]})"));
  auto x = envio();
  kv::fe::enviar(x);
  // enviar writes the route it took into the Envio; it stays empty when the invoice is not sent.
  EXPECT_EQ(x.ruta, "DATAICO");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "c0ffee123");
  EXPECT_EQ(columna("FACT_UUID"), "5f1e-77");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].linea, "POST /direct/dataico_api/v2/invoices HTTP/1.1");
  // Rebuilding the document after sending gives the same bytes, so neither the stored code nor the
  // current time finds its way into it. Both are in production form: the base set-up turned test
  // mode off and documento defaults to it being off.
  const QByteArray cuerpo = documento("DATAICO");
  EXPECT_EQ(p[0].cuerpo, cuerpo) << p[0].cuerpo.constData() << "\n----\n" << cuerpo.constData();
  // The whole head is compared, in order and with nothing extra, so a header added, dropped or
  // moved by the HTTP layer fails here. Content-Length counts the bytes of the encoded body, not
  // its characters. The declared type is text/xml although the body is JSON.
  EXPECT_EQ(p[0].lineas, (std::vector<QByteArray>{"Host: 127.0.0.1:" + QByteArray::number(peer.puerto()),
                                                  "auth-token: tok-secreto-dataico", "Content-Type: text/xml",
                                                  "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                                  "Content-Length: " + QByteArray::number(cuerpo.size()),
                                                  "Connection: Keep-Alive", "Cache-Control: no-cache"}));
  // The exchange and the document are logged; the token is not.
  const QString l = log();
  EXPECT_TRUE(l.contains(",Enviar FACTURA FE00001234")) << l.toStdString();
  // The account number travels inside the document, so it has to be masked in the logged body as
  // well; keeping the headers out of the log would not hide it.
  EXPECT_TRUE(l.contains(R"("dataico_account_id":"***")")) << l.toStdString();
  EXPECT_FALSE(l.contains("cuenta-7")) << l.toStdString();
  EXPECT_FALSE(l.contains("tok-secreto-dataico")) << l.toStdString();
}

// Runs each answer against the same invoice and checks four results together: the stored code, the
// message, the masking of the token and the lock.
TEST_F(Dataico, RespuestasFallasYBloqueo) {
  struct Caso {
    const char* nombre;
    Servidor::Respuesta respuesta;
    bool bloquear_configurado;
    const char* cufe;     // stored afterwards
    const char* mensaje;  // part of the one message shown; empty: none
    // Expected state of the lock after the case, which depends on both the answer and
    // bloquear_configurado.
    bool bloqueado;
  };
  // The lock needs an HTTP error status and the setting turned on: a 200 or 201 without a usable
  // code is reported but leaves the point of sale open. A code is usable under the rules of
  // codigo_valido, hence the 121 characters. The number may stand at the top or inside "invoice",
  // and the prefix inside "numbering"; a number found only in the items is not taken for the
  // invoice's. The message quotes a foreign number as it was answered, zeros included: FE0001233.
  const std::vector<Caso> casos = {
      {.nombre = "aceptada",
       .respuesta = json_http(200, R"({"cufe":"cufe-ok","uuid":"u-1"})"),
       .bloquear_configurado = true,
       .cufe = "cufe-ok",
       .mensaje = "",
       .bloqueado = false},
      {.nombre = "sin cufe",
       .respuesta = json_http(200, R"({"uuid":"u-1"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "cufe vacío",
       .respuesta = json_http(201, R"({"cufe":"","uuid":"u-1"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "cufe con blancos",
       .respuesta = json_http(200, R"({"cufe":"ab cd"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "cufe con comillas",
       .respuesta = json_http(200, R"({"cufe":"ab\"cd"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "cufe con control",
       .respuesta = json_http(200, R"({"cufe":"ab\u0007cd"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "cufe largo",
       .respuesta = json_http(200, "{\"cufe\":\"" + QByteArray(121, 'a') + "\"}"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.nombre = "html con 200",
       .respuesta = {.estado = 200, .cuerpo = "<html>ok</html>"},
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      // The document the answer names: the one sent (its number with or without leading zeros), or another.
      {.nombre = "la misma con ceros",
       .respuesta = json_http(200, R"({"prefix":"FE","number":"00001234","cufe":"cufe-misma"})"),
       .bloquear_configurado = true,
       .cufe = "cufe-misma",
       .mensaje = "",
       .bloqueado = false},
      {.nombre = "la misma en número",
       .respuesta = json_http(200, R"({"invoice":{"number":1234,"cufe":"cufe-n"}})"),
       .bloquear_configurado = true,
       .cufe = "cufe-n",
       .mensaje = "",
       .bloqueado = false},
      {.nombre = "otro número",
       .respuesta = json_http(201, R"({"prefix":"FE","number":1235,"cufe":"cufe-otra","uuid":"u"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "es de la factura FE1235",
       .bloqueado = false},
      {.nombre = "otro número con ceros",
       .respuesta = json_http(201, R"({"invoice":{"number":"0001233","cufe":"cufe-otra"}})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "es de la factura FE0001233",
       .bloqueado = false},
      {.nombre = "otro prefijo",
       .respuesta = json_http(200, R"({"numbering":{"prefix":"FX"},"number":1234,"cufe":"cufe-otra"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "es de la factura FX1234",
       .bloqueado = false},
      {.nombre = "número solo en las líneas",
       .respuesta = json_http(200, R"({"cufe":"cufe-lineas","items":[{"number":7}]})"),
       .bloquear_configurado = true,
       .cufe = "cufe-lineas",
       .mensaje = "",
       .bloqueado = false},
      {.nombre = "401",
       .respuesta = json_http(401, R"({"message":"token &quot;tok-secreto-dataico&quot; no válido"})"),
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = R"({"message":"token "***" no válido"})",
       .bloqueado = true},
      {.nombre = "401 sin bloqueo",
       .respuesta = json_http(401, R"({"message":"no"})"),
       .bloquear_configurado = false,
       .cufe = "",
       .mensaje = R"({"message":"no"})",
       .bloqueado = false},
      {.nombre = "500 vacío",
       .respuesta = {.estado = 500},
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "respuesta HTTP 500 sin texto",
       .bloqueado = true},
      {.nombre = "502 html",
       .respuesta = {.estado = 502, .cuerpo = "<html><b>Bad &amp; gateway</b></html>"},
       .bloquear_configurado = true,
       .cufe = "",
       .mensaje = "<html><b>Bad & gateway</b></html>",
       .bloqueado = true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // An invoice that already has its code is not sent again, so without this reset the first
    // accepted case would stop all the following ones.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_UUID = NULL WHERE FACT_ID = 62");
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N' WHERE PTVT_ID = 1");
    configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA",
               c.bloquear_configurado ? "SI" : "NO");
    mensajes.clear();
    // Answers are queued and used up in order, one per request, so each case adds exactly the one
    // that its own enviar will consume.
    peer.responder(c.respuesta);
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_EQ(columna("FACT_CUFE"), c.cufe);
    // An empty mensaje is a check in itself: the case must show nothing at all.
    if (*c.mensaje) {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      // Only a part is compared. In the 401 case the server echoes the token between &quot;
      // entities, and the text shown must have the entities decoded and the token replaced by ***.
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
      EXPECT_FALSE(mensajes[0].contains("tok-secreto")) << mensajes[0].toStdString();
    } else {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    }
    EXPECT_EQ(bloqueo(), c.bloqueado ? "S" : "N");
  }
  // Covers the whole table at once, including the 401 answer whose own body repeats the token.
  EXPECT_FALSE(log().contains("tok-secreto"));
}

// Three ways of getting no answer, each of which must leave the invoice without a code, explain
// itself once and lock the point of sale. Two cases that never try to connect follow, and those
// leave the lock alone.
TEST_F(Dataico, SinConexionSinTlsYSinRespuestaNoQuedaEnviada) {
  configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
  // This peer shows a certificate that the installed authority did not issue, so the connection
  // should fail during the TLS handshake.
  Servidor falso(Servidor::Certificado::NoConfiable);
  Servidor mudo;
  // Takes the request and never answers it, so only the client's own time limit ends the wait.
  mudo.responder({.sin_respuesta = true});
  const std::vector<std::pair<const char*, QString>> casos = {
      {"conexión rechazada",
       "https://127.0.0.1:" + QString::number(kv::test::puerto_cerrado()) + "/direct/dataico_api/v2/"},
      {"certificado no confiable", falso.url("/direct/dataico_api/v2/")},
      {"tiempo agotado", mudo.url("/direct/dataico_api/v2/")},
  };
  for (const auto& [nombre, url] : casos) {
    SCOPED_TRACE(nombre);
    proveedor("DATAICO", url, "cuenta-7", "tok-secreto-dataico");
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N' WHERE PTVT_ID = 1");
    mensajes.clear();
    auto x = envio();
    // Keeps the silent peer from holding the test for the normal limit. It belongs to this Envio
    // alone and leaves the other tests as they were.
    x.tiempo_limite_fe = std::chrono::milliseconds(400);
    kv::fe::enviar(x);
    EXPECT_EQ(columna("FACT_CUFE"), "");
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].startsWith("Error enviando la factura electrónica FE00001234 a DATAICO: "))
        << mensajes[0].toStdString();
    // The fixed opening checked above is exactly 60 characters long, so anything longer proves
    // that a reason follows it.
    EXPECT_GT(mensajes[0].size(), 60) << mensajes[0].toStdString();
    // With the setting on, a failed connection locks the point of sale just as an HTTP error does.
    EXPECT_EQ(bloqueo(), "S");
  }
  // The handshake failed before any request was written, so neither the invoice nor the token
  // reached the untrusted peer.
  EXPECT_TRUE(falso.peticiones().empty());
  // An address that is not https: refused before anything leaves, the point of sale untouched.
  proveedor("DATAICO", "http://127.0.0.1:" + QString::number(peer.puerto()) + "/", "cuenta-7", "tok");
  ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N' WHERE PTVT_ID = 1");
  mensajes.clear();
  auto y = envio();
  kv::fe::enviar(y);
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("debe empezar por https://")) << mensajes[0].toStdString();
  // The setting to lock on errors is still on, yet a badly written address does not count as a
  // sending error.
  EXPECT_EQ(bloqueo(), "N");
  // No address: nothing sent, logged or said.
  proveedor("DATAICO", "", "cuenta-7", "tok");
  // The earlier cases may have written to the log, so it is removed first; an empty log afterwards
  // shows that this call wrote nothing.
  QFile::remove(e.inst.ruta("Facturacion/LOGREST.TXT"));
  mensajes.clear();
  auto z = envio();
  kv::fe::enviar(z);
  EXPECT_TRUE(mensajes.isEmpty());
  EXPECT_TRUE(log().isEmpty());
  // The plain http address used this peer's port, so an empty list also shows that the refusal
  // came before any request was made.
  EXPECT_TRUE(peer.peticiones().empty());
}

TEST_F(Dataico, CufeQueNoSePuedeGuardarSeDiceConElCodigo) {
  // Changes to the schema run as the owner, not as CAJERO. The trigger raises only when the new
  // row has a FACT_CUFE, so other updates of the invoice still pass and the failure falls exactly
  // on storing the code.
  e.como_dueno({"CREATE EXCEPTION E_PRUEBA_CUFE 'disco lleno'",
                "CREATE TRIGGER T_PRUEBA_CUFE FOR FACTURAS BEFORE UPDATE AS BEGIN "
                "IF (NEW.FACT_CUFE IS NOT NULL) THEN EXCEPTION E_PRUEBA_CUFE; END"});
  peer.responder(json_http(200, R"({"cufe":"cufe-perdido","uuid":"u-9"})"));
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(columna("FACT_CUFE"), "");
  // The trigger would let an update with the UUID alone go through, so an empty column shows that
  // the UUID is not stored without its CUFE.
  EXPECT_EQ(columna("FACT_UUID"), "");
  ASSERT_EQ(mensajes.size(), 1);
  // The provider has already accepted the invoice at this point. The message must carry the code,
  // since the database does not have it.
  EXPECT_TRUE(mensajes[0].contains("cufe-perdido")) << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[0].contains("no se pudo guardar")) << mensajes[0].toStdString();
}

// --- DIANKETROVA -------------------------------------------------------------------------------------------

class Dianketrova : public RutasJson {
 protected:
  void SetUp() override {
    RutasJson::SetUp();
    // This address is complete and is used as it stands, unlike DATAICO's and PLEMSI's, which get
    // a path added. There is no user either; the token alone identifies the company.
    proveedor("DIANKETROVA", peer.url("/api/ubl2.1/invoice"), "", "tok-secreto-dk");
  }
};

TEST_F(Dianketrova, EnviaConBearerYGuardaElCufe) {
  // Test mode puts a 9 before the number, 1234 becoming 91234, and the answer must name that one.
  // QRStr comes right after cufe, as this route requires.
  peer.responder({.estado = 201, .cuerpo = R"({"number":91234,"prefix":"FE","cufe":"dk-cufe-1","QRStr":"https://x"})"});
  auto x = envio();
  // Set after the Envio was built, which shows that the mode is read when enviar runs and not when
  // the request is prepared.
  configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "SI");
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "DIANKETROVA");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "dk-cufe-1");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].linea, "POST /api/ubl2.1/invoice HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("Authorization"), "Bearer tok-secreto-dk");
  EXPECT_EQ(p[0].cabecera("Content-Type"), "application/json");
  // The same golden copy that documento is compared with in test mode, so what goes over the wire
  // and what the builder returns cannot drift apart.
  EXPECT_EQ(p[0].cuerpo, oro("FE1234_dianketrova.json"));
  EXPECT_FALSE(log().contains("tok-secreto-dk"));
  EXPECT_TRUE(log().contains("\"invoice_lines\"")) << log().toStdString();
}

// Covers a refusal, answers of status 200 without a usable code, an answer about another number,
// and a rate code without columns of its own. All use one invoice and one peer, so the order
// matters: the request count near the end adds up everything before it.
TEST_F(Dianketrova, RechazoSinCufeYTarifaSinColumnasPropias) {
  configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
  peer.responder({.estado = 400, .cuerpo = R"({"message":"El campo &quot;email&quot; es inválido"})"});
  auto x = envio();
  kv::fe::enviar(x);
  // The whole list is compared, so the decoded body must be shown alone, with nothing before or
  // after it.
  EXPECT_EQ(mensajes, QStringList{R"({"message":"El campo "email" es inválido"})"});
  EXPECT_EQ(bloqueo(), "S");
  EXPECT_EQ(columna("FACT_CUFE"), "");
  // Accepted without the code, or with a code that the "QRStr" member does not follow: nothing stored, and said.
  for (const char* cuerpo : {R"({"QRStr":"https://x"})", R"({"cufe":"dk-sin-qr"})",
                             R"({"cufe":"dk-qr-lejos","uuid":"u","QRStr":"https://x"})"}) {
    SCOPED_TRACE(cuerpo);
    mensajes.clear();
    peer.responder({.estado = 200, .cuerpo = cuerpo});
    auto y = envio();
    kv::fe::enviar(y);
    EXPECT_EQ(columna("FACT_CUFE"), "");
    ASSERT_EQ(mensajes.size(), 1);
    // The three bodies end in the same message, even the two that do contain a cufe: this route
    // does not accept the code unless QRStr is the next member.
    EXPECT_TRUE(mensajes[0].contains("respuesta sin CUFE"));
  }
  // An answer for another document: in test mode the number sent is 91234.
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    mensajes.clear();
    // The same answer serves both passes. With test mode off, 1234 is the number sent and the code
    // is stored; with it on, 91234 was sent and the answer belongs to another invoice.
    peer.responder({.estado = 200, .cuerpo = R"({"number":1234,"prefix":"FE","cufe":"dk-otra","QRStr":"x"})"});
    auto w = envio();
    configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", debug ? "SI" : "NO");
    kv::fe::enviar(w);
    EXPECT_EQ(columna("FACT_CUFE"), debug ? "" : "dk-otra");
    ASSERT_EQ(mensajes.size(), debug ? 1 : 0) << mensajes.join(" | ").toStdString();
    if (debug) {
      EXPECT_TRUE(mensajes[0].contains("es de la factura FE1234, no de la enviada (FE91234)"))
          << mensajes[0].toStdString();
    }
    // The first pass stores a code, and the next enviar would not send an invoice that has one.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
  }
  // A 19 % rate code the print rows have no per-code columns for: its lines still make the 19 % total.
  ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (21, 19, 'IVA 19 TIENDA')");
  // Only the first line moves to code 21; its base of 3000 and its VAT of 570 stay the same.
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_TIVA = 21 WHERE FACT_ID = 62 AND FADE_ITEM = 1");
  mensajes.clear();
  // Test mode is still on from the last pass above. This answer names no number, so there is
  // nothing to compare and the code is accepted.
  peer.responder({.estado = 200, .cuerpo = R"({"cufe":"cufe-21","QRStr":"x"})"});
  auto z = envio();
  kv::fe::enviar(z);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  // One request for the refusal, three for the answers without a usable code, two for the test
  // mode passes and this one: 7, the last at index 6. A case added earlier in this test shifts
  // both numbers.
  ASSERT_EQ(peer.peticiones().size(), 7u);
  EXPECT_EQ(json(peer.peticiones()[6].cuerpo)["tax_totals"][0],
            json(R"({"tax_id":1,"tax_amount":570,"percent":19,"taxable_amount":3000})"));
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-21");
}

// --- PLEMSI ------------------------------------------------------------------------------------------------

class Plemsi : public RutasJson {
 protected:
  // Pins every setting that the PLEMSI document is checked against, so the golden copy does not
  // depend on the demo's own values, and then shapes the invoice so that each kind of discount,
  // withholding and note appears in it.
  void SetUp() override {
    RutasJson::SetUp();
    proveedor("PLEMSI", peer.url("/api/"), "", "tok-secreto-plemsi");
    // Unlike configurar, it takes the module and category as well and does not reload. The single
    // cargue_configuracion after the last call makes all the rows effective together.
    auto conf = [this](const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
      ejecutar(
          "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
          "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
          {modulo, categoria, propiedad, valor});
    };
    // Both dates lie after the invoice's 2026-03-14, so self-withholding is not in force and the
    // withholdings are sent. A later row moves the second date to the invoice's own day, and they
    // disappear.
    conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "2030/01/01");
    conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS",
         "2030/01/01");
    conf("FACTURACION", "FACTURAS", "ENVIAR IMPUESTO AL CONSUMO LICORES Y CIGARRILLOS EN FACTURA ELECTRONICA", "SI");
    conf("FACTURACION", "FACTURAS", "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE", "NO");
    conf("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AL EMAIL DE LA SUCURSAL DEL CLIENTE", "NO");
    conf("FACTURACION", "FACTURAS", "ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA", "NO");
    conf("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA", "SI");
    // Matters only when FACT_EXTRA is positive and is sent as a tip. The -50 set below is a
    // discount and does not use it.
    conf("FACTURACION", "FACTURAS", "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA", "10");
    conf("FACTURACION", "FACTURAS", "ENVIAR NOTAS DE ENCABEZADO COMO NOTAS GENERALES DE LA FACTURA", "SI");
    conf("FACTURACION", "DOCUMENTOS", "CALCULAR RETENCIONES POR ARTICULO", "NO");
    conf("FACTURACION", "FACTURAS", "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE", "NO");
    conf("FACTURACION", "FACTURAS", "ENVIAR RETEICA EN FACTURA ELECTRONICA", "SI");
    conf("FACTURACION", "FACTURAS", "BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA",
         "SI");
    e.dm->cargue_configuracion();
    // A footer discount after VAT, an invoice discount of 10 % with 5 % on the second line, a VAT withholding,
    // the company's head and foot texts, a customer of the common regime with three addresses.
    ejecutar(
        "UPDATE FACTURAS SET FACT_EXTRA = -50, FACT_TOTAL = 950, FACT_DTOPOR = 10, FACT_RTIVAPOR = 15, "
        "FACT_RTIVAMONTO = 85.5 WHERE FACT_ID = 62");
    ejecutar("UPDATE FACTURAS_DETALLE SET FADE_DTOPORC = 5, FADE_DTOMONTO = 100 WHERE FACT_ID = 62 AND FADE_ITEM = 2");
    ejecutar("INSERT INTO OBSERVACIONES_FEL (OBFE_ID, OBFE_TEXTOP) VALUES (1, 'Pague en Banco Uno cta 123')");
    // Row 2 is the text that turns up as head_note when the header notes are sent apart from the
    // general ones.
    ejecutar("INSERT INTO OBSERVACIONES_FEL (OBFE_ID, OBFE_TEXTOP) VALUES (2, 'Somos grandes contribuyentes')");
    // The first address becomes the customer's email and the others go to additional_emails
    // without the blank after the semicolon. Regime 48 gives a tax_id of 1.
    ejecutar(
        "UPDATE TERCEROS SET TERC_REGIMEN = '48', TERC_EMAILFE = 'a@fe.example; b@fe.example;c@fe.example' "
        "WHERE TERC_NIT = '52987654'");
  }
  // The counterpart of documento for this provider. Without an argument, an error text fails the
  // test; with one, it is handed to the caller instead. An empty document comes back as a null
  // Json, not as a parse failure.
  Json doc(QString* error = nullptr) {
    kv::fe::Envio x = envio();
    kv::fe::leer_envio(x);
    x.proveedor = kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "00001234");
    const kv::fe::VistaFactura v(e.dm->Ketrova, 62);
    QString err;
    const QByteArray d = kv::fe::documento_plemsi(x, v, err);
    if (error)
      *error = err;
    else
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    return d.isEmpty() ? Json() : json(d);
  }
};

TEST_F(Plemsi, DocumentoComoSuCopiaDeOro) {
  const Json d = doc();
  EXPECT_EQ(d, oro_json("FE1234_plemsi.json")) << d.dump(2);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
}

// The numeric examples and the members that come and go with the invoice, as rows (each on a fresh
// fixture): the statements that change the invoice, the member (a JSON pointer) and its value; no value: the
// member is absent.
struct CasoPlemsi {
  const char* nombre;
  // Run in order before the document is built, and later statements may need the rows of earlier
  // ones. An empty list checks the invoice as the set-up leaves it.
  std::vector<const char*> sql;
  const char* puntero;
  // JSON text, so a string carries its own quotes and 1 differs from "1". A null pointer asks for
  // the member to be missing, which is not the same as "[]", where it is present but empty.
  const char* valor;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base next to the one that Plemsi already has.
class PlemsiCaso : public Plemsi, public ::testing::WithParamInterface<CasoPlemsi> {};

TEST_P(PlemsiCaso, MiembroDelDocumento) {
  const CasoPlemsi& c = GetParam();
  for (const char* sql : c.sql) ejecutar(sql);
  // Some rows change CONFIGURACION with plain SQL, and the data module would otherwise go on with
  // the values loaded by the set-up.
  e.dm->cargue_configuracion();
  const Json d = doc();
  const Json::json_pointer p(c.puntero);
  // A missing member is compared as null, so the case fails with the whole document printed and
  // not with an exception from at().
  if (!c.valor)
    EXPECT_FALSE(d.contains(p)) << d.dump(2);
  else
    EXPECT_EQ(d.contains(p) ? d.at(p) : Json(), json(c.valor)) << d.dump(2);
}

// Discounts of 10 % and 5 % chain: 100 - 90 x 0.95 = 14.5. The tip's base leaves the tip out: 1045
// - 95 = 950. Withholding by article gives 2.5 % of 3000 = 75 for the first, while the second's
// 5700 misses its minimum of 10000 and is dropped, though the stored 303 includes its 228. ReteICA
// of 9.66 per thousand is 0.966 %, and on 3000 + 5700 = 8700 gives 84.04. A gift with VAT included
// has a base of 3000 - 570 = 2430.
const std::vector<CasoPlemsi> kCasosPlemsi = {
    {.nombre = "descuentos 10 % y 5 %",
     .sql = {},
     .puntero = "/items/1/allowance_charges/0/multiplier_factor_numeric",
     .valor = "14.5"},
    {.nombre = "extra negativo: porcentaje",
     .sql = {},
     .puntero = "/generalAllowances/0/allowance_percent",
     .valor = "5"},
    {.nombre = "extra negativo: valor", .sql = {}, .puntero = "/generalAllowances/0/amount", .valor = "50"},
    {.nombre = "extra negativo: base", .sql = {}, .puntero = "/generalAllowances/0/base_amount", .valor = "1000"},
    {.nombre = "extra negativo: total", .sql = {}, .puntero = "/allowanceTotal", .valor = "50"},
    {.nombre = "propina sobre el total de la factura",
     .sql = {"UPDATE FACTURAS SET FACT_EXTRA = 95, FACT_TOTAL = 1045 WHERE FACT_ID = 62"},
     .puntero = "/generalCharges/0",
     .valor = R"({"allowance_charge_reason":"Propina","multiplier_factor_numeric":10,"amount":95,"base_amount":950,)"
              R"("charge_percent":10})"},
    {.nombre = "correos adicionales",
     .sql = {},
     .puntero = "/customer/additional_emails",
     .valor = R"(["b@fe.example","c@fe.example"])"},
    {.nombre = "régimen común", .sql = {}, .puntero = "/customer/tax_id", .valor = "1"},
    {.nombre = "responsabilidad vacía",
     .sql = {"UPDATE TERCEROS SET TERC_RESPRUT = NULL WHERE TERC_NIT = '52987654'"},
     .puntero = "/customer/type_liability_id",
     .valor = "118"},
    {.nombre = "cliente en el exterior",
     .sql = {"INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_PAIS, CIUD_NOMPAIS, CIUD_PAISPT) VALUES "
             "('75001', 'PARIS', 'FR', 'Francia', '75')",
             "UPDATE TERCEROS SET CIUD_COD = '75001' WHERE TERC_NIT = '52987654'"},
     .puntero = "/customer/country_id",
     .valor = "75"},
    {.nombre = "cliente en el exterior sin municipio",
     .sql = {"INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_PAIS, CIUD_NOMPAIS, CIUD_PAISPT) VALUES "
             "('75001', 'PARIS', 'FR', 'Francia', '75')",
             "UPDATE TERCEROS SET CIUD_COD = '75001' WHERE TERC_NIT = '52987654'"},
     .puntero = "/customer/municipality_id",
     .valor = nullptr},
    {.nombre = "sin primera letra",
     .sql =
         {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'FACTURAS', 'ENVIAR IDENTIFICACION DEL CLIENTE "
          "SIN PRIMERA LETRA EN FACTURA ELECTRONICA', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
          "INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_CLIE) VALUES ('X52987654', '22', 'ANA', 'S')",
          "UPDATE FACTURAS SET TERC_NIT = 'X52987654' WHERE FACT_ID = 62"},
     .puntero = "/customer/identification_number",
     .valor = R"("52987654")"},
    {.nombre = "contingencia",
     .sql = {"UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'"},
     .puntero = "/additionalDocumentReference",
     .valor = R"({"consecutive":"FE00001234","issue_date":"2026-03-14"})"},
    {.nombre = "retención en la fuente después de la fecha de autorretenedor",
     .sql = {"UPDATE FACTURAS SET FACT_RTIVAMONTO = 0, FACT_RTFTEMONTO = 210, FACT_RTFTEPOR = 2.5 WHERE FACT_ID = 62",
             "UPDATE CONFIGURACION SET CONF_VALOR = '2026/03/14' WHERE CONF_PROPIEDAD = 'FECHA AUTORETENEDOR NO "
             "DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS'"},
     .puntero = "/allHoldingsTaxTotals",
     .valor = nullptr},
    {.nombre = "ICA sin enviar ReteICA",
     .sql =
         {"UPDATE FACTURAS SET FACT_RTIVAMONTO = 0, FACT_RTICAMONTO = 40, FACT_RTICAPOR = 0.966 WHERE FACT_ID = 62",
          "UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = 'ENVIAR RETEICA EN FACTURA ELECTRONICA'"},
     .puntero = "/allHoldingsTaxTotals",
     .valor = "[]"},
    {.nombre = "notas de encabezado aparte",
     .sql = {"UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = 'ENVIAR NOTAS DE ENCABEZADO COMO NOTAS "
             "GENERALES DE LA FACTURA'"},
     .puntero = "/head_note",
     .valor = R"("Somos grandes contribuyentes")"},
    {.nombre = "artículo excluido con solo bolsa",
     .sql = {"UPDATE TARIFA_IVA SET TAIV_EXCLUIDO = 'S' WHERE TAIV_COD = 0",
             "UPDATE ARTICULO SET TAIV_COD = 0 WHERE ARTI_COD = '2002'"},
     .puntero = "/items/1/tax_totals",
     .valor = R"([{"tax_id":2,"unit_measure_id":70,"tax_amount":1.5,"per_unit_amount":0.5,)"
              R"("base_unit_measure":3},{"tax_id":10,"unit_measure_id":70,"tax_amount":0.6,)"
              R"("per_unit_amount":0.2,"base_unit_measure":3}])"},
    {.nombre = "retención en la fuente por artículo: la tarifa que no llega a su base mínima no va",
     .sql = {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'DOCUMENTOS', 'CALCULAR RETENCIONES POR "
             "ARTICULO', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
             "UPDATE FACTURAS SET FACT_RTFTEMONTO = 303, FACT_RTFTEPOR = 2.5 WHERE FACT_ID = 62",
             "INSERT INTO CONTABIL_ARTICULO (ARTI_COD, COAR_RTFTE, COAR_RTBASE) VALUES ('2001', 2.5, 0)",
             "INSERT INTO CONTABIL_ARTICULO (ARTI_COD, COAR_RTFTE, COAR_RTBASE) VALUES ('2002', 4, 10000)"},
     .puntero = "/allHoldingsTaxTotals",
     .valor = R"([{"tax_id":6,"tax_amount":75,"percent":2.5,"taxable_amount":3000},)"
              R"({"tax_id":5,"tax_amount":85.5,"percent":15,"taxable_amount":570}])"},
    {.nombre = "ReteICA por artículo: una tarifa por mil para las dos líneas",
     .sql = {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'DOCUMENTOS', 'CALCULAR RETENCIONES POR "
             "ARTICULO', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
             "UPDATE FACTURAS SET FACT_RTIVAMONTO = 0, FACT_RTICAMONTO = 84, FACT_RTICAPOR = 0.966 WHERE FACT_ID = 62",
             "INSERT INTO CONTABIL_ARTICULO (ARTI_COD, COAR_RTICA) VALUES ('2001', 9.66)",
             "INSERT INTO CONTABIL_ARTICULO (ARTI_COD, COAR_RTICA) VALUES ('2002', 9.66)"},
     .puntero = "/allHoldingsTaxTotals",
     .valor = R"([{"tax_id":7,"tax_amount":84.04,"percent":0.966,"taxable_amount":8700}])"},
    {.nombre = "correo de la sucursal del cliente",
     .sql =
         {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AL EMAIL "
          "DE LA SUCURSAL DEL CLIENTE', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
          "UPDATE OR INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_DIR, CLSU_TEL, CLSU_EMAIL) VALUES "
          "('52987654', '01', 'CRA 7 # 1-1', '601 5550000', 'sede@fe.example;otra@fe.example') MATCHING (TERC_NIT, "
          "CLCU_COD)"},
     .puntero = "/customer",
     .valor =
         R"({"identification_number":"52987654","name":"MARÍA &quot;LA MONA&quot; LÓPEZ - RUIZ",)"
         R"("phone":"601 5550000","address":"CRA 7 # 1-1","email":"sede@fe.example",)"
         R"("additional_emails":["otra@fe.example"],"type_document_identification_id":3,)"
         R"("type_organization_id":2,"type_regime_id":1,"tax_id":1,"type_liability_id":14,"municipality_id":149})"},
    {.nombre = "cliente de detalle: su identificación y su correo",
     .sql =
         {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'FACTURAS', 'ENVIAR NOTIFICACION FACTURA "
          "ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
          "INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_EMAILFE, TERC_CLIE) VALUES ('80111222', '13', "
          "'PEDRO PÉREZ', 'pedro@fe.example', 'S')",
          "UPDATE FACTURAS SET FACT_DETCLI = '80111222' WHERE FACT_ID = 62"},
     .puntero = "/customer/email",
     .valor = R"("pedro@fe.example")"},
    {.nombre = "cliente de detalle: identificación",
     .sql =
         {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'FACTURAS', 'ENVIAR NOTIFICACION FACTURA "
          "ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
          "INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_EMAILFE, TERC_CLIE) VALUES ('80111222', '13', "
          "'PEDRO PÉREZ', 'pedro@fe.example', 'S')",
          "UPDATE FACTURAS SET FACT_DETCLI = '80111222' WHERE FACT_ID = 62"},
     .puntero = "/customer/identification_number",
     .valor = R"("80111222")"},
    {.nombre = "cliente de detalle sin el ajuste: el de la factura",
     .sql =
         {"INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_EMAILFE, TERC_CLIE) VALUES ('80111222', '13', "
          "'PEDRO PÉREZ', 'pedro@fe.example', 'S')",
          "UPDATE FACTURAS SET FACT_DETCLI = '80111222' WHERE FACT_ID = 62"},
     .puntero = "/customer/identification_number",
     .valor = R"("52987654")"},
    {.nombre = "regalo: su valor entra en la base del 19 %",
     .sql =
         {"UPDATE FACTURAS_DETALLE SET FADE_DTOPORC = 100, FADE_DTOMONTO = 3000 WHERE FACT_ID = 62 AND FADE_ITEM = 1"},
     .puntero = "/allTaxTotals/0",
     .valor = R"({"tax_id":1,"tax_amount":570,"percent":19,"taxable_amount":3000})"},
    {.nombre = "regalo con IVA incluido: sin su IVA",
     .sql =
         {"UPDATE FACTURAS_DETALLE SET FADE_DTOPORC = 100, FADE_DTOMONTO = 3000 WHERE FACT_ID = 62 AND FADE_ITEM = 1",
          "UPDATE FACTURAS SET FACT_IVAINC = 'S' WHERE FACT_ID = 62"},
     .puntero = "/allTaxTotals/0",
     .valor = R"({"tax_id":1,"tax_amount":570,"percent":19,"taxable_amount":2430})"},
    {.nombre = "regalo: la línea con su valor como base",
     .sql =
         {"UPDATE FACTURAS_DETALLE SET FADE_DTOPORC = 100, FADE_DTOMONTO = 3000 WHERE FACT_ID = 62 AND FADE_ITEM = 1"},
     .puntero = "/items/0/tax_totals/0",
     .valor = R"({"tax_id":1,"percent":19,"tax_amount":570,"taxable_amount":3000})"},
};

// GoogleTest wants case names that are unique and made of letters, digits and underscores, while
// nombre holds blanks, accents and percent signs; PorNombre supplies the names.
INSTANTIATE_TEST_SUITE_P(Casos, PlemsiCaso, ::testing::ValuesIn(kCasosPlemsi), kv::test::PorNombre());

TEST_F(Plemsi, EnviaConBearerYGuardaElCude) {
  // The code comes as "cude" inside "data" and is stored in FACT_CUFE all the same. The number
  // 001234 counts as 1234, and an answer without a prefix is accepted.
  peer.responder(
      {.estado = 200, .cuerpo = R"({"success":true,"data":{"number":"001234","cude":"cude-plemsi-1","qr":"x"}})"});
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "PLEMSI");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cude-plemsi-1");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].linea, "POST /api/billing/invoice HTTP/1.1");
  EXPECT_EQ(p[0].cabecera("Authorization"), "Bearer tok-secreto-plemsi");
  // Parsed before comparing, so for this provider the layout of the body is free, while its
  // members and values are not.
  EXPECT_EQ(json(p[0].cuerpo), doc());
  // The exchange is logged without the document and without the token.
  EXPECT_TRUE(log().contains("Enviar FACTURA FE00001234"));
  EXPECT_FALSE(log().contains("invoiceBaseTotal"));
  EXPECT_FALSE(log().contains("tok-secreto-plemsi"));
}

TEST_F(Plemsi, RespuestasYMensajes) {
  struct Caso {
    Servidor::Respuesta respuesta;
    const char* mensaje;
    bool bloqueado;
  };
  // As with DATAICO, only an HTTP error status locks the point of sale. A success of false rejects
  // the answer even when it brings a code. For errors, the text inside ErrorMessage wins over
  // message, a 502 gets a fixed text whatever its body says, the errors object is shown with its
  // field names, and a body that is not JSON is shown as it came.
  const std::vector<Caso> casos = {
      {.respuesta = {.estado = 200, .cuerpo = R"({"success":false,"data":{"cude":"c1"}})"},
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 201, .cuerpo = R"({"success":true,"data":{"cude":""}})"},
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 200, .cuerpo = R"({"success":true,"data":{"prefix":"FE","number":"1243","cude":"c2"}})"},
       .mensaje = "es de la factura FE1243",
       .bloqueado = false},
      {.respuesta = {.estado = 400,
                     .cuerpo = R"({"ErrorMessage":{"string":["Regla 90: número repetido"]},"message":"x"})"},
       .mensaje = "Regla 90: número repetido",
       .bloqueado = true},
      {.respuesta = {.estado = 502, .cuerpo = R"({"message":"upstream caído"})"},
       .mensaje = "Error code 502, bad gateway error. Reintente en unos minutos.",
       .bloqueado = true},
      {.respuesta = {.estado = 401, .cuerpo = R"({"message":"Unauthenticated."})"},
       .mensaje = "Unauthenticated.",
       .bloqueado = true},
      {.respuesta = {.estado = 422, .cuerpo = R"({"errors":{"customer.email":["inválido"],"number":["x"]}})"},
       .mensaje = "customer.email",
       .bloqueado = true},
      {.respuesta = {.estado = 500, .cuerpo = "<html>falla</html>"},
       .mensaje = "<html>falla</html>",
       .bloqueado = true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    // Only the lock needs a reset. No case in this table stores a code, so the invoice remains
    // free to be sent each time.
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N' WHERE PTVT_ID = 1");
    mensajes.clear();
    peer.responder(c.respuesta);
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_EQ(columna("FACT_CUFE"), "");
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    EXPECT_EQ(bloqueo(), c.bloqueado ? "S" : "N");
  }
}

TEST_F(Plemsi, ContingenciaYAjustesMalformados) {
  // A contingency range is sent only when sending in contingency is allowed, and then says so.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
  auto x = envio();
  kv::fe::enviar(x);
  // The invoice is passed over before a route is chosen, so ruta stays empty and the peer sees
  // nothing.
  EXPECT_EQ(x.ruta, "");
  EXPECT_TRUE(peer.peticiones().empty());
  // Here the code stands at the top of the answer and not inside "data"; both places are accepted.
  peer.responder({.estado = 200, .cuerpo = R"({"success":true,"cude":"cude-c"})"});
  auto y = envio();
  y.enviar_en_contingencia = true;
  kv::fe::enviar(y);
  EXPECT_EQ(y.ruta, "PLEMSI");
  ASSERT_EQ(peer.peticiones().size(), 1u);
  EXPECT_EQ(json(peer.peticiones()[0].cuerpo)["isContingency03"], true);
  EXPECT_EQ(columna("FACT_CUFE"), "cude-c");
  // A self-withholding date or a tip percentage that cannot be read: the key is named and nothing is sent.
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_EXTRA = 95 WHERE FACT_ID = 62");
  const std::vector<std::pair<const char*, const char*>> malos = {
      {"FECHA AUTORETENEDOR DE ICA", "31-12-2026"},
      {"PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA", "diez"},
  };
  for (const auto& [clave, valor] : malos) {
    SCOPED_TRACE(clave);
    ejecutar("UPDATE CONFIGURACION SET CONF_VALOR = ? WHERE CONF_PROPIEDAD = ?", {valor, clave});
    e.dm->cargue_configuracion();
    mensajes.clear();
    auto z = envio();
    // The range is still marked as contingency, so without this permission the call would stop
    // before reaching the malformed setting.
    z.enviar_en_contingencia = true;
    kv::fe::enviar(z);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].contains(clave)) << mensajes[0].toStdString();
    // Still the one request from the contingency sending above, so the malformed setting stopped
    // the call before anything left.
    EXPECT_EQ(peer.peticiones().size(), 1u);
    EXPECT_EQ(columna("FACT_CUFE"), "");
    // Puts back a readable value, so that the next pass can only complain about its own key. It
    // takes effect with the reload at the start of that pass.
    ejecutar("UPDATE CONFIGURACION SET CONF_VALOR = ? WHERE CONF_PROPIEDAD = ?",
             {QString(clave).startsWith("FECHA") ? "2030/01/01" : "10", clave});
  }
}

// --- two desks on the server -------------------------------------------------------------------------------

class RutasJsonServidor : public RutasJson {
 protected:
  // The other fixtures use the embedded mode by default. Here two desks hold separate connections
  // to one database at the same time, so the installation is made in server mode.
  RutasJsonServidor() : RutasJson(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Stands before the base set-up, which connects to the database and would fail where there is
    // no server.
    KV_REQUIERE_SERVIDOR();
    RutasJson::SetUp();
  }
};

// Shows that an invoice printed at two desks at once reaches the provider a single time, and that
// the second desk is told why it did not send.
TEST_F(RutasJsonServidor, DosEquiposEnvianLaFacturaUnaVez) {
  proveedor("DATAICO", peer.url("/direct/dataico_api/v2/"), "cuenta-7", "tok-secreto-dataico");
  // The delay of 700 ms keeps the first request open long enough for the second desk to try while
  // the invoice is still on its way.
  peer.responder({.estado = 201, .cuerpo = R"({"cufe":"cufe-una-vez","uuid":"u"})", .demora_ms = 700});
  // Used only if a second request does arrive; its distinct code would then point to the double
  // sending.
  peer.responder({.estado = 201, .cuerpo = R"({"cufe":"cufe-dos-veces","uuid":"u"})"});
  kv::Attachment otro;
  // The second connection is opened here, before the thread starts, and from then on only that
  // thread uses it.
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  QStringList mensajes_otro;
  std::thread primero([&] {
    auto x = envio(&otro);
    // Sends the first desk's messages to a list of its own, so the two desks can be told apart.
    x.mensaje = [&](const QString& t) { mensajes_otro << t; };
    kv::fe::enviar(x);
  });
  // The second desk prints while the first one's request is on its way.
  ASSERT_TRUE(peer.espera_peticiones(1));
  auto y = envio();
  kv::fe::enviar(y);
  // The first desk must have finished before its messages, the request count and the stored code
  // are read.
  primero.join();
  EXPECT_EQ(peer.peticiones().size(), 1u);
  EXPECT_TRUE(mensajes_otro.isEmpty()) << mensajes_otro.join(" | ").toStdString();
  // The second desk neither waits for the first nor sends; it returns with a single message.
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("se está enviando desde otro equipo")) << mensajes[0].toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-una-vez");
  // Printed again afterwards: already submitted, nothing sent.
  auto z = envio();
  // The code is now in the invoice, so the request count stays at one.
  kv::fe::enviar(z);
  EXPECT_EQ(peer.peticiones().size(), 1u);
}

}  // namespace
