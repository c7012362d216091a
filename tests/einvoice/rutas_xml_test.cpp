// The XML web routes (FACTURATECH, FACTURA1) on the demo invoice FE00001234 (id 62) and a local HTTPS peer:
// both documents against golden copies byte for byte (and well-formed for xmllint), the value forms, the SOAP
// envelope, what each answer stores, says and leaves on disk, the heads on the wire, the annex picked through
// the dialog seam, the representation read back with pdftotext, and logs without secrets.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using kv::Decimal;
using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::json;
using kv::test::xmllint;

namespace {

// Pins the exact text of amounts and strings in both documents. The helpers take a Decimal and
// give a string, so rounding, padding and grouping are checked here, apart from any invoice.
TEST(XmlFe, FormasDeLosValores) {
  struct Caso {
    QString obtenido, esperado;
  };
  // A raw Decimal counts ten-thousandths: fromRaw(1250) is 0.1250, which fijo() writes with two
  // places unless told otherwise, hence 0.13, and fromRaw(123456) is 12.3456, or 12.346 at three
  // places. plano() drops trailing zeros, so 3.0000 is "3". dividido() gives zero at the asked
  // number of places when the divisor is 0. codificado() turns a backslash into a hyphen and a
  // line break, CRLF or LF, into one space, but leaves &, < and > as they are: escaping them is
  // another step's work.
  const std::vector<Caso> casos = {
      {.obtenido = kv::fe::fijo(Decimal::fromRaw(1250)), .esperado = "0.13"},    // halves away from zero
      {.obtenido = kv::fe::fijo(Decimal::fromRaw(-1250)), .esperado = "-0.13"},  //
      {.obtenido = kv::fe::fijo(Decimal(7)), .esperado = "7.00"},                //
      {.obtenido = kv::fe::fijo(Decimal::fromRaw(123456), 3), .esperado = "12.346"},
      {.obtenido = kv::fe::fijo(Decimal::fromRaw(5), 4), .esperado = "0.0005"},
      {.obtenido = kv::fe::agrupado(Decimal::fromRaw(12345678905)),
       .esperado = "1,234,567.89"},  // 1234567.8905 -> .89 (4 places)
      {.obtenido = kv::fe::agrupado(Decimal()), .esperado = "0.00"},
      {.obtenido = kv::fe::plano(Decimal::fromRaw(30000)), .esperado = "3"},
      {.obtenido = kv::fe::plano(Decimal::fromRaw(12500)), .esperado = "1.25"},
      {.obtenido = kv::fe::dividido(Decimal(5), Decimal()), .esperado = "0.00"},  // a divisor of 0
      {.obtenido = kv::fe::dividido(Decimal(5), Decimal(), 4), .esperado = "0.0000"},
      {.obtenido = kv::fe::dividido(Decimal(1), Decimal(8)), .esperado = "0.13"},  // 0.125, rounded once
      {.obtenido = kv::fe::dividido(Decimal(10), Decimal(3)), .esperado = "3.33"},
      {.obtenido = kv::fe::codificado("A\\B\r\nC\nD & <E>"), .esperado = "A-B C D & <E>"},
  };
  // EXPECT rather than ASSERT, so a wrong row does not hide the rows after it; the failure prints
  // both strings, which is enough to find the row.
  for (const Caso& c : casos) EXPECT_EQ(c.obtenido, c.esperado);
}

// Covers both directions of the SOAP text without a network: the envelope built for a request and
// the values picked out of an answer by element name.
TEST(XmlFe, SobreSoapBienFormadoYRespuestasPorNombre) {
  // The user and the password hold &, < and > on purpose, and the password also a double quote,
  // which needs no escape in element text and must stay as it is.
  const QByteArray s =
      kv::fe::sobre_soap("FtechAction.uploadInvoiceFile", "https://ws.ftech.co/v2/",
                         {{"username", "usu&rio"}, {"password", R"(p<a"s&s>)"}, {"xmlBase64", "QUJD"}});
  // The whole text is compared, single blanks between elements included, so a change of layout
  // shows up even where the XML would mean the same.
  EXPECT_EQ(s, R"(<Envelope xmlns="http://schemas.xmlsoap.org/soap/envelope/"> <Body> <FtechAction.uploadInvoiceFile )"
               R"(xmlns="urn:https://ws.ftech.co/v2/"> <username>usu&amp;rio</username> <password>p&lt;a"s&amp;s&gt;)"
               R"(</password> <xmlBase64>QUJD</xmlBase64> </FtechAction.uploadInvoiceFile> </Body> </Envelope>)");
  // xmllint() gives back the complaints of the tool, so an empty string is the pass.
  EXPECT_EQ(xmllint(s), "");

  // The ns1 prefix is not declared in this answer. A reader that insists on namespaces would
  // refuse it, so valor_soap() has to find its elements in spite of that prefix.
  const QByteArray respuesta =
      R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema"><SOAP-ENV:Body>)"
      R"(<ns1:uploadInvoiceFileResponse><return><code xsi:type="xsd:string">201</code>)"
      R"(<transaccionID xsi:type="xsd:string">T-99</transaccionID><error xsi:type="xsd:string">a &amp; b</error>)"
      R"(</return></ns1:uploadInvoiceFileResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
  // The element is found by name alone; its xsi:type attribute must not get into the value.
  EXPECT_EQ(kv::fe::valor_soap(respuesta, "transaccionID"), "T-99");
  // The entity comes back decoded, so a message from the provider can be shown as it is.
  EXPECT_EQ(kv::fe::valor_soap(respuesta, "error"), "a & b");
  EXPECT_EQ(kv::fe::valor_soap(respuesta, "uploadInvoiceFileResponse"), "");  // no text of its own
  // An element that is absent and one that has no text give the same empty string; callers cannot
  // tell them apart by the value.
  EXPECT_EQ(kv::fe::valor_soap(respuesta, "status"), "");
  // The text of status could be read before the wrong closing tag turns up, yet nothing is
  // returned: a value from a broken answer must not count.
  EXPECT_EQ(kv::fe::valor_soap("<a><status>SIGNED_XML</a>", "status"), "");  // not XML
  EXPECT_EQ(kv::fe::valor_soap("", "status"), "");
}

// Base of the fixtures here. SetUp() leaves invoice 62 with known contents in the test database;
// facturatech() and factura1() build a document from it with no network, while envio() gives a
// submission for kv::fe::enviar() to run against peer. The derived fixtures add the provider's row
// and the answers, and what the route says is gathered in mensajes.
class RutasXml : public ::testing::Test {
 protected:
  // The connection comes first, because the statements below run through e.dm. All dates, times
  // and amounts are fixed here, since the golden copies are compared byte for byte.
  void SetUp() override {
    e.conectar("CAJERO");
    // The installation has to trust the test authority before a submission, or the HTTPS
    // connection to peer would be refused.
    kv::test::instalar_ca(e.inst.directorio());
    // The demo runs in the provider's test mode; these tests ask for it where they need it.
    configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "NO");
    // The invoice: a fixed date and time, credit, a customer's order, observations on two lines; a second
    // line with consumption tax and a line discount.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-03-14', FACT_VENCE = DATE '2026-04-13', FACT_CONTADO = 'N', "
        "FACT_OBS = ?, FACT_ORDENCLI = 'OC-77', FACT_TOTAL = 8971.5 WHERE FACT_ID = 62",
        {QString("Entrega en\r\nportería & patio")});
    // The discount is per unit: 10 % of 2000 is 200, so the line is worth 3 x 1800 = 5400. With
    // the first line's 3000 and its VAT of 570, plus 1.5 of consumption tax, the invoice comes to
    // the 8971.5 stored above. Change one of these and the total must follow.
    ejecutar(
        "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
        "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO) "
        "VALUES (62, 2, '2002', '01', 3, 2000, 10, 200, 0, 0, 1.5)");
    // The installation's 19 % rate is code 1 (the print rows carry SUMA1, IVA1); the second line is exempt.
    ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    // Code 10 is moved to 16 so that it cannot be taken for the 19 % of code 1.
    ejecutar("UPDATE TARIFA_IVA SET TAIV_PORC = 16 WHERE TAIV_COD = 10");
    // Item 1 takes code 1, the 19 % rate, and the other line code 0. This runs after the insertion
    // above, or the second line would miss its code.
    ejecutar("UPDATE FACTURAS_DETALLE SET FADE_TIVA = IIF(FADE_ITEM = 1, 1, 0) WHERE FACT_ID = 62");
    // The pair 31 and 62 is the type and id that envio() sets, so this is the audit entry of the
    // same invoice, with a fixed hour instead of the clock's.
    ejecutar(
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (31, 62, 'I', TIME '21:05:03')");
    // The customer: a name that needs escaping and its name parts.
    ejecutar(
        "UPDATE TERCEROS SET TERC_NOM = ?, TERC_NOMBRE1 = 'MARÍA', TERC_NOMBRE2 = 'FERNANDA', "
        "TERC_APELLIDO1 = 'LÓPEZ', TERC_EMAILFE = 'mflopez@fe.example', TERC_RESPRUT = 'O-23', "
        "TERC_DIR = 'AV 68 # 30-10', PAIS_ID = '169' WHERE TERC_NIT = '52987654'",
        {QString(R"(MARÍA "LA MONA" LÓPEZ & <RUIZ> \ HIJOS)")});
    // Company data from the settings table; each call writes one value and reloads the
    // configuration.
    configurar("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR", "11001");
    configurar("GENERAL", "GENERAL", "TIPO DE REGIMEN IVA/INC DE LA COMPANIA", "01");
    configurar("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA", "8");
    // The rest of the company's data is held in memory, not in a table, so it is set directly. The
    // name has an ampersand and accented letters, so the issuer's side needs escaping and UTF-8
    // just as the customer's does.
    fdm->principal().nit_compania = "900123456";
    fdm->principal().nombre_compania = "FERRETERÍA EL TORNILLO & CÍA";
    fdm->principal().direccion_compania = "CL 10 # 5-20";
    fdm->principal().telefonos_compania = "6015550000";
  }
  // Values go in as bound parameters, which spares the tests from quoting names with quotes,
  // backslashes and line breaks.
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  QVariant valor(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql); }
  // The column name is spliced into the statement because a name cannot be bound. A NULL comes
  // back as an empty string: the tests clear FACT_CUFE to NULL and then expect "".
  QString columna(const char* col) {
    return kv::texto_valor(valor(QString("SELECT %1 FROM FACTURAS WHERE FACT_ID = 62").arg(col))).trimmed();
  }
  // Updates the setting or inserts it, matching on module, category and property, so a test may
  // set the same one several times without leaving duplicates.
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, v});
    // Without the reload the data module would go on with the values it had read before.
    e.dm->cargue_configuracion();
  }
  // Short form for the module FACTURACION and the category FACTURAS, where most of the settings
  // used in the tests below live.
  void configurar(const QString& propiedad, const QString& v) { configurar("FACTURACION", "FACTURAS", propiedad, v); }
  // Chooses the route: clave ends up as the ruta of the Envio. An empty url means that the
  // document is written but not sent, and repgra "S" asks for the graphic representation too.
  void proveedor(const char* clave, const QString& url, const char* usuario, const char* clave_fe,
                 const char* repgra = "N") {
    // An UPDATE, so the demo data must already hold the authorisation of prefix FE with initial
    // number 1. The bound values follow the order of the SET list, not that of the parameters of
    // proveedor().
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = ?, AUTO_TOKENPSW = ?, AUTO_URL = ?, "
        "AUTO_REPGRA = ? WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
        {clave, usuario, clave_fe, url, repgra});
  }
  // A fresh submission of invoice 62. It holds a pointer to the fixture's database and callbacks
  // that capture this, so it must not outlive the test. The route and the debug flag are not set
  // here: they are filled in from the database later.
  kv::fe::Envio envio() {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 31;
    x.id = 62;
    // Short enough that a peer that does not answer ends as a failed test rather than a long wait.
    x.tiempo_limite_fe = std::chrono::milliseconds(3000);
    // Messages are collected instead of shown, which lets the tests count them: a submission that
    // goes well is expected to add none, a failed one exactly one.
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  // A file of the installation, its folders matched whatever their case (the routes write one "facturacion").
  QString ruta(const QString& relativa) const { return kv::net::ruta_en_instalacion(e.inst.directorio(), relativa); }
  // A file that cannot be opened reads as an empty string. A check that some text is absent
  // therefore also holds when the file does not exist; use existe() where that difference matters.
  QString leer(const QString& relativa) const {
    QFile f(ruta(relativa));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  bool existe(const QString& relativa) const { return QFile::exists(ruta(relativa)); }
  // Builds the document in memory, without writing or sending it. The debug flag is set after
  // leer_envio(), which fills the submission from the database, so that the argument has the last
  // word.
  QByteArray facturatech(bool debug = false) {
    kv::fe::Envio x = envio();
    kv::fe::leer_envio(x);
    x.modo_debug_fe = debug;
    QString error;
    const QByteArray d = kv::fe::documento_facturatech(x, kv::fe::VistaFactura(e.dm->Ketrova, 62), error);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and the function
    // must return the document.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return d;
  }
  // Here the contingency is an argument of the document builder, not something taken from the
  // numbering range, so a caller has to pass it explicitly.
  QByteArray factura1(bool contingencia = false) {
    kv::fe::Envio x = envio();
    kv::fe::leer_envio(x);
    return kv::fe::documento_factura1(x, kv::fe::VistaFactura(e.dm->Ketrova, 62), contingencia);
  }

  // Members are built in this order and destroyed in reverse, so the environment with its database
  // and folders is there before the peer and is still there when the peer closes.
  kv::test::Entorno e;
  Servidor peer;
  QStringList mensajes, avisos;
};

// A golden copy compared byte for byte; KV_ORO_NUEVO=1 writes it (then read it against the format).
void comparar_oro(const QString& nombre, const QByteArray& obtenido) {
  // The path starts at the source tree, not at the working folder, so the test can run from
  // anywhere.
  const QString ruta = QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + nombre;
  // With the variable set the copy is rewritten and then compared with itself, so that comparison
  // proves nothing in such a run; the checks for well-formedness and line ends still count. The
  // inner QFile closes at the end of this block, which puts the bytes on disk before they are read
  // again below.
  if (qEnvironmentVariableIsSet("KV_ORO_NUEVO")) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(obtenido);
  }
  QFile f(ruta);
  // A fatal failure leaves only this function; the test that called it goes on with its next copy.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nombre.toStdString();
  EXPECT_EQ(obtenido, f.readAll()) << nombre.toStdString() << "\n" << obtenido.constData();
  EXPECT_EQ(xmllint(obtenido), "") << nombre.toStdString();
  // The two counts are equal only if each LF has its CR in front, so one bare LF is enough to
  // fail.
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
  // The documents begin straight with their root element, without an XML declaration.
  EXPECT_FALSE(obtenido.startsWith("<?xml")) << nombre.toStdString();
}

// Four small invoices for each document: plain; a contingency range without withholdings; a charge and a
// footer discount; foreign currency with a batch line and a line sold for a mandator.
TEST_F(RutasXml, DocumentosComoSusCopiasDeOro) {
  // Plain: discount-free, the customer's order, observations over two lines, a name to escape.
  comparar_oro("FE1234_facturatech.xml", facturatech());
  // Both providers get their document from the same state of the database; the steps below change
  // that state one after another, so their order matters.
  comparar_oro("FE1234_factura1.xml", factura1());

  // Contingency, withholdings at zero; FACTURA1 dates it now.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
  // The code of the contingency type is a setting, separate from the flag that the statement above
  // puts on the range.
  configurar("TIPO DE CONTINGENCIA FACTURA ELECTRONICA A APLICAR", "03");
  comparar_oro("FE1234_contingencia_facturatech.xml", facturatech());
  // This document carries the moment of its making, so it cannot be compared as it stands.
  QString f1 = QString::fromUtf8(factura1(true));
  // First the date is checked to be today's; then date and time give way to fixed words, and the
  // rest can be compared byte for byte.
  const QString hoy = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_TRUE(f1.contains("<fecha>" + hoy + "</fecha>")) << f1.toStdString();
  f1.replace("<fecha>" + hoy + "</fecha>", "<fecha>HOY</fecha>");
  // The pattern asks for two digits in each part, so an hour written in another form stays in
  // place and fails the comparison.
  f1.replace(QRegularExpression("<hora>\\d\\d:\\d\\d:\\d\\d</hora>"), "<hora>AHORA</hora>");
  comparar_oro("FE1234_contingencia_factura1.xml", f1.toUtf8());
  // Undone before the next documents, which would otherwise all be contingency ones. Here the
  // filter is the prefix alone, which also covers the range changed above.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'N' WHERE PREF_PRE = 'FE'");

  // A footer discount (EXTRA negative) with an invoice discount, then a charge (EXTRA positive).
  ejecutar("UPDATE FACTURAS SET FACT_DTOPOR = 2, FACT_DTOMONTO = 100, FACT_EXTRA = -50 WHERE FACT_ID = 62");
  comparar_oro("FE1234_descuento_facturatech.xml", facturatech());
  comparar_oro("FE1234_descuento_factura1.xml", factura1());
  // The discounts go back to 0 first, so that the charge stands alone in its two copies.
  ejecutar("UPDATE FACTURAS SET FACT_DTOPOR = 0, FACT_DTOMONTO = 0, FACT_EXTRA = 300 WHERE FACT_ID = 62");
  comparar_oro("FE1234_cargo_facturatech.xml", facturatech());
  comparar_oro("FE1234_cargo_factura1.xml", factura1());

  // Dollars at 4000, a batch on the first line, the second sold for a mandator.
  ejecutar("UPDATE FACTURAS SET FACT_EXTRA = 0, FACT_MONEDA = 'USD', FACT_TRM = 4000 WHERE FACT_ID = 62");
  // The batch and the mandator are set on different lines, so each copy shows one line with each
  // extra and none with both.
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_LOTE = 'L-0425' WHERE FACT_ID = 62 AND FADE_ITEM = 1");
  // The mandator is the customer's own number, a third party the database already has.
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_MANDANTE = '52987654' WHERE FACT_ID = 62 AND FADE_ITEM = 2");
  comparar_oro("FE1234_moneda_facturatech.xml", facturatech());
  comparar_oro("FE1234_moneda_factura1.xml", factura1());
}

// The Parts' edge cases over the plain invoice: each row changes the invoice, then looks for what must (and
// must not) be in each document.
struct CasoBorde {
  // Besides reading well in a trace, the name also becomes the name of the test case.
  const char* nombre;
  // Run in order over the invoice of SetUp(); a later statement may lean on an earlier one, as
  // when a line takes a VAT code just inserted.
  std::vector<QString> sql;
  // The first two lists must be found in their document and the two with ni_ must not. A fragment
  // that spans several elements includes their CRLF and tabs, so it also fixes their order and
  // depth.
  std::vector<const char*> facturatech, factura1, ni_facturatech, ni_factura1;
  // Reaches the FACTURATECH document alone; factura1() takes no debug flag.
  bool debug = false;
};
// Expected amounts follow from the base invoice. Two codes at 16 % share one tax group: bases 3000
// + 5400 = 8400, stored VAT 570 + 864 = 1434, the amounts being added and not worked out again
// from the rate. The sample line of 2 x 500 at a 100 % discount still adds its full 1000, so 3000
// becomes 4000. A unit value is the line's tax over its quantity: 330 / 3 = 110 for the drink, 150
// / 3 = 50 for the bag, and 0.00 when the quantity is 0.
const std::vector<CasoBorde> kCasosBorde = {
    {"dos códigos de 16 % suman base e IVA",
     {"UPDATE TARIFA_IVA SET TAIV_PORC = 16 WHERE TAIV_COD = 1",
      "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (2, 16, 'IVA 16 B', 'N')",
      "UPDATE FACTURAS_DETALLE SET FADE_TIVA = 2, FADE_IVAPORC = 16, FADE_IVAMONTO = 864 WHERE FACT_ID = 62 AND "
      "FADE_ITEM = 2"},
     {"<IMP_2>8400.00</IMP_2>\r\n\t\t\t<IMP_3>COP</IMP_3>\r\n\t\t\t<IMP_4>1434.00</IMP_4>\r\n\t\t\t<IMP_5>COP</IMP_5>"
      "\r\n\t\t\t<IMP_6>16.00</IMP_6>"},
     {"<baseimpuestos>8400.00</baseimpuestos>\r\n\t\t\t<tasa>16.00</tasa>\r\n\t\t\t<tipoImpuesto>01</tipoImpuesto>"
      "\r\n\t\t\t<importe>1434.00</importe>"},
     {"<IMP_6>19.00</IMP_6>"},
     {"<tasa>19.00</tasa>\r\n\t\t\t<tipoImpuesto>"}},
    {"cliente sin país: exportación",
     {"UPDATE TERCEROS SET PAIS_ID = NULL WHERE TERC_NIT = '52987654'"},
     {"<ENC_9>02</ENC_9>"},
     {"<tipocomprobante>01</tipocomprobante>"},
     {},
     {}},
    {"cantidad 0 con impuesto al consumo: divisor 0",
     {"UPDATE FACTURAS_DETALLE SET FADE_CANT = 0 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     {"<IIM_9>0.00</IIM_9>", "<IMP_9>0.00</IMP_9>"},
     {"<ValorporUnidad>0.00</ValorporUnidad>"},
     {"<IIM_1>01</IIM_1>\r\n\t\t\t\t<IIM_2>0.00</IIM_2>"},  // no VAT of a line without base and with consumption
     {}},
    {"modo de pruebas", {}, {"<ENC_20>2</ENC_20>"}, {}, {"<ENC_20>1</ENC_20>"}, {}, true},
    {"nombre del cliente en las observaciones",
     {"UPDATE FACTURAS SET FACT_OBS = 'NOMBRE: JUAN PÉREZ CC: 123' WHERE FACT_ID = 62",
      "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
      "('FACTURACION', 'FACTURAS', 'ENVIAR NOMBRE DEL CLIENTE EN OBSERVACIONES EN FACTURA ELECTRONICA', 'SI') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"},
     {"<ADQ_6> JUAN PÉREZ CC</ADQ_6>", "<ILA_1> JUAN PÉREZ CC</ILA_1>"},
     {},
     {"LA MONA"},
     {}},
    {"número ante la DIAN y su dígito",
     {"UPDATE TERCEROS SET TERC_NITCONTA = '900777666', TERC_DVDIAN = '4' WHERE TERC_NIT = '52987654'"},
     {"<ADQ_2>52987654</ADQ_2>"},
     {"<nitreceptor>900777666</nitreceptor>", "<digitoverificacion>4</digitoverificacion>"},
     {},
     {}},
    {"fila de texto: sin ITE y sin huecos en la numeración",
     {"INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD) SELECT '.t1', 'NOTA DE TEXTO', "
      "ARTI_UNIDAD, GRUP_COD FROM ARTICULO WHERE ARTI_COD = '2001'",
      "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT) "
      "VALUES (62, 0, '.t1', '01', 0, 0)"},
     {"<ENC_15>3</ENC_15>", "<ITE_1>1</ITE_1>", "<ITE_1>2</ITE_1>"},
     {},
     {"<ITE_18>.t1</ITE_18>", "<ITE_1>3</ITE_1>"},
     {}},
    {"muestra comercial: línea con descuento del 100 % a precio pleno en la base gravada",
     {"INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_DTOPORC, "
      "FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_TIVA) VALUES (62, 3, '1002', '01', 2, 500, 100, "
      "500, 19, 0, 0, 1)"},
     {},
     {"<baseimpuesto>4000.00</baseimpuesto>", "<extra7>4,000.00</extra7>",
      "<baseimpuestos>1000.00</baseimpuestos>\r\n\t\t\t<impuestolinea>",
      "<baseimpuestos>4000.00</baseimpuestos>\r\n\t\t\t<tasa>19.00</tasa>"},
     {},
     {"<baseimpuesto>3000.00</baseimpuesto>"}},
    {"muestra comercial con IVA incluido: la base sin su IVA",
     {"INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_DTOPORC, "
      "FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO, FADE_TIVA) VALUES (62, 3, '1002', '01', 2, 595, 100, "
      "595, 19, 190, 0, 1)",
      "UPDATE FACTURAS SET FACT_IVAINC = 'S' WHERE FACT_ID = 62"},
     {},
     {"<baseimpuesto>4190.00</baseimpuesto>"},
     {},
     {}},
    {"bebida azucarada: grupo 34 en la línea y en los impuestos, no bolsa",
     {"UPDATE ARTICULO SET ARTI_ISVTA = 'S' WHERE ARTI_COD = '2002'",
      "UPDATE FACTURAS_DETALLE SET FADE_IMPBA = 330 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     {},
     {"<UnidadMedidaBase>3.00</UnidadMedidaBase>\r\n\t\t\t<ValorporUnidad>110.00</ValorporUnidad>\r\n\t\t\t"
      "<impuestolinea2>330.00</impuestolinea2>\r\n\t\t\t<tasa2>0.00</tasa2>\r\n\t\t\t<tipo2>34</tipo2>",
      "<ValorporUnidad>110.00</ValorporUnidad>\r\n\t\t\t<tipoImpuesto>34</tipoImpuesto>\r\n\t\t\t"
      "<UnidadMedidaBase>3.00</UnidadMedidaBase>\r\n\t\t\t<importe>330.00</importe>"},
     {},
     {"<tipo2>22</tipo2>", "<tipoImpuesto>22</tipoImpuesto>"}},
    {"impuesto de bolsa: grupo 22, no 34",
     {"UPDATE FACTURAS_DETALLE SET FADE_IMPBA = 150 WHERE FACT_ID = 62 AND FADE_ITEM = 2",
      "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
      "('FACTURACION', 'POS', 'CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR', '2002') "
      "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"},
     {},
     {"<ValorporUnidad>50.00</ValorporUnidad>\r\n\t\t\t<impuestolinea2>150.00</impuestolinea2>\r\n\t\t\t"
      "<tasa2>0.00</tasa2>\r\n\t\t\t<tipo2>22</tipo2>",
      "<ValorporUnidad>50.00</ValorporUnidad>\r\n\t\t\t<tipoImpuesto>22</tipoImpuesto>\r\n\t\t\t"
      "<UnidadMedidaBase>3.00</UnidadMedidaBase>\r\n\t\t\t<importe>150.00</importe>"},
     {},
     {"<tipo2>34</tipo2>", "<tipoImpuesto>34</tipoImpuesto>"}},
    {"solo el valor adicional: ni descuentos ni cargos",
     {"UPDATE FACTURAS SET FACT_ADICIONAL = 80, FACT_DTOMONTO = 0, FACT_EXTRA = 0 WHERE FACT_ID = 62"},
     {},
     {},
     {"<DSC>"},
     {"<Descuentos>", "<Cargos>", "<totalcargos>"}},
};

// RutasXml is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BordesXml : public RutasXml, public ::testing::WithParamInterface<CasoBorde> {};

// One fresh fixture per row, so the changes of a row do not reach the next one.
TEST_P(BordesXml, Documentos) {
  const CasoBorde& c = GetParam();
  SCOPED_TRACE(c.nombre);
  for (const QString& sql : c.sql) ejecutar(sql);
  // Some rows write to CONFIGURACION with plain SQL, past configurar(), so the reload has to be
  // done here, before the documents are built.
  e.dm->cargue_configuracion();
  // Both are made even when a row expects something of only one of them, so both are checked for
  // well-formedness after any change.
  const QByteArray ft = facturatech(c.debug), f1 = factura1();
  // A missing fragment prints the whole document, since the fragment alone would not show what
  // came in its place.
  for (const char* s : c.facturatech) EXPECT_TRUE(ft.contains(s)) << s << "\n" << ft.constData();
  for (const char* s : c.ni_facturatech) EXPECT_FALSE(ft.contains(s)) << s;
  for (const char* s : c.factura1) EXPECT_TRUE(f1.contains(s)) << s << "\n" << f1.constData();
  for (const char* s : c.ni_factura1) EXPECT_FALSE(f1.contains(s)) << s;
  EXPECT_EQ(xmllint(ft), "");
  EXPECT_EQ(xmllint(f1), "");
}
// The table is defined above in this same file, so it is filled before this line reads it at
// start-up; keep that order.
INSTANTIATE_TEST_SUITE_P(Tabla, BordesXml, ::testing::ValuesIn(kCasosBorde), kv::test::PorNombre());

// --- FACTURATECH --------------------------------------------------------------------------------------------

// A SOAP answer with the provider's string elements.
Servidor::Respuesta soap(int estado, std::vector<std::pair<const char*, const char*>> valores) {
  // Same shape as the provider's answers, ns1 prefix without declaration included.
  QByteArray b =
      R"(<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
      R"(<SOAP-ENV:Body><ns1:Respuesta><return>)";
  // Values are inserted without escaping, so a row of a table has to write its own entities, as in
  // "Documento &amp; rechazado", and could equally place broken text on purpose.
  for (const auto& [n, v] : valores) b += QByteArray("<") + n + " xsi:type=\"xsd:string\">" + v + "</" + n + ">";
  b += "</return></ns1:Respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = b};
}

// Fixture of the SOAP route. It points the authorisation at the peer and shortens the wait for the
// signature; a test then queues the answers in the order upload, status, CUFE and runs enviar().
class Facturatech : public RutasXml {
 protected:
  // The base part must go first: proveedor() needs the open connection.
  void SetUp() override {
    RutasXml::SetUp();
    proveedor("FACTURATECH", peer.url("/ws/"), "usuario-ft", kClave);
    // A document still being signed is asked for at most three times, 20 ms apart.
    kv::fe::fijar_espera_firma({3, std::chrono::milliseconds(20)});
  }
  // The wait is not part of a submission but is set for the whole process, so it goes back to its
  // default for the tests that follow.
  void TearDown() override { kv::fe::fijar_espera_firma({}); }
  // Has the characters that XML escapes, so it looks different in the envelope and in memory; the
  // word inside it is what the log checks search for in whatever form it was written.
  static constexpr const char* kClave = R"(cl&ve<"secreta">)";
  // The file name carries the number without its leading zeros, FE1234 for the invoice FE00001234.
  static constexpr const char* kArchivo = "facturacion/FE1234.XML";
};

// The full successful path: three exchanges, the CUFE in the database, no message, and the
// document's file gone.
TEST_F(Facturatech, SubeConsultaGuardaElCufeYBorraElArchivo) {
  // The peer gives its queued answers one per request, so this order is the order of the calls
  // expected from the route.
  peer.responder(soap(200, {{"code", "201"}, {"transaccionID", "T-5501"}}));
  peer.responder(soap(200, {{"status", "SIGNED_XML"}}));
  peer.responder(soap(200, {{"resourceData", "cufe0a1b2c"}}));
  // Built before the submission and kept, because on success the route erases its file and there
  // would be nothing left to compare with.
  const QByteArray documento = facturatech();
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "FACTURATECH");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe0a1b2c");
  // Once the CUFE is stored the file has no more use. With no CUFE it remains, as the table of
  // answers below checks.
  EXPECT_FALSE(existe(kArchivo));

  const auto p = peer.peticiones();
  // Fatal, since the checks below index the three requests.
  ASSERT_EQ(p.size(), 3u);
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(peer.puerto());
  for (const auto& r : p) {
    // The row's address is .../ws/ but the request goes to /v2/pro/: from that address the route
    // keeps host and port and sets the path itself. The address in full appears only in the
    // namespace of the envelope.
    EXPECT_EQ(r.linea, "POST /v2/pro/index.php?wsdl HTTP/1.1");
    // SOAP 1.1 clients usually send this header; here it must be absent.
    EXPECT_FALSE(r.tiene("SOAPAction"));
    EXPECT_EQ(xmllint(r.cuerpo), "") << r.cuerpo.constData();
    // Reading the element back decodes it once, so a password escaped twice, or not at all, would
    // not match.
    EXPECT_EQ(kv::fe::valor_soap(r.cuerpo, "password"), kClave);  // escaped once on the wire, read back whole
    EXPECT_TRUE(r.cuerpo.contains(R"(xmlns="urn:)" + peer.url("/ws/").toUtf8() + "\">"));
  }
  // Both clients send the same head (curl writes the Host line first whatever the list's order).
  for (const auto& r : p)
    EXPECT_EQ(r.lineas, (std::vector<QByteArray>{host, "Content-Type: text/xml",
                                                 "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                                 "Content-Length: " + QByteArray::number(r.cuerpo.size()),
                                                 "Connection: Keep-Alive", "Cache-Control: no-cache"}));
  // The peer decodes the upload into the very document; the status asks for the upload's transaction, the
  // CUFE for the prefix and the number.
  EXPECT_TRUE(p[0].cuerpo.contains("<FtechAction.uploadInvoiceFile "));
  // Base64 is decoded before comparing, so these are the bytes of the document as the provider
  // would see them.
  EXPECT_EQ(QByteArray::fromBase64(kv::fe::valor_soap(p[0].cuerpo, "xmlBase64").toLatin1()), documento);
  EXPECT_TRUE(p[1].cuerpo.contains("<FtechAction.documentStatusFile "));
  // The transaction of the first answer links the two calls; the status query sends it on as it
  // came.
  EXPECT_EQ(kv::fe::valor_soap(p[1].cuerpo, "transaccionID"), "T-5501");
  EXPECT_TRUE(p[2].cuerpo.contains("<FtechAction.getCUFEFile "));
  EXPECT_EQ(kv::fe::valor_soap(p[2].cuerpo, "prefijo"), "FE");
  // Prefix and number travel separately, and the number without padding.
  EXPECT_EQ(kv::fe::valor_soap(p[2].cuerpo, "folio"), "1234");

  // The log has the three exchanges and their bodies, never the password.
  const QString log = leer("Facturacion/LOGREST.TXT");
  // A heading for each call, by which a reader of the log can find the invoice, and the user, who
  // may appear there.
  for (const char* s :
       {"Enviar FACTURA FE00001234", "TokenID FACTURA FE00001234", "Descarga CUFE FACTURA FE00001234", "usuario-ft"})
    EXPECT_TRUE(log.contains(s)) << s;
  // Three ways the password could leak: the escaped form of an envelope, the form in memory, and
  // the word common to both.
  for (const char* s : {"secreta", "cl&amp;ve", "cl&ve"}) EXPECT_FALSE(log.contains(s)) << s << log.toStdString();
  // The upload and the status query log their bodies; the CUFE query does not.
  EXPECT_TRUE(log.contains("<FtechAction.uploadInvoiceFile ")) << log.toStdString();
  // The status body may be logged with its transaction, but it also has the password element,
  // which is why the check above covers this text too.
  EXPECT_TRUE(log.contains("<FtechAction.documentStatusFile ")) << log.toStdString();
  EXPECT_FALSE(log.contains("FtechAction.getCUFEFile")) << log.toStdString();
}

// One conversation with the provider and its outcome: what the peer answers, how many requests
// that takes, what the user reads and what is stored.
struct CasoFacturatech {
  const char* nombre;
  std::vector<Servidor::Respuesta> respuestas;
  // Stated separately from the answers, since the number of calls is the point of several rows:
  // the route must stop at the first clear failure and must not query a signature without end.
  size_t peticiones;
  const char* mensaje;  // contained in the one message; "" none
  const char* cufe;     // stored
  // Whether the point of sale ends up blocked. It is true in the row where the upload itself is
  // answered with 500, and in no other.
  bool bloqueo = false;
};

class RespuestasFacturatech : public Facturatech, public ::testing::WithParamInterface<CasoFacturatech> {};

// Runs a conversation and checks four things together: requests, stored CUFE, message and file. A
// CUFE counts only if its answer is a success, well-formed and about this invoice.
TEST_P(RespuestasFacturatech, GuardaSoloDeUnaRespuestaClara) {
  const CasoFacturatech& c = GetParam();
  // On for all rows, so that those with bloqueo false prove that their failure does not block,
  // rather than that the setting was off.
  configurar("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
  for (const auto& r : c.respuestas) peer.responder(r);
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(peer.peticiones().size(), c.peticiones);
  EXPECT_EQ(columna("FACT_CUFE"), c.cufe);
  // File and CUFE exclude each other: the document stays on disk exactly while there is no CUFE to
  // show for it.
  EXPECT_EQ(existe(kArchivo), QString(c.cufe).isEmpty());
  if (QString(c.mensaje).isEmpty()) {
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  } else {
    // One failure, one message: a step that fails must not be reported again by the step after it.
    // Fatal, because the text is read by index next.
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    EXPECT_FALSE(mensajes[0].trimmed().isEmpty());
  }
  // The flag is compared both ways, so an unexpected block fails as well as a missing one.
  EXPECT_EQ(valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1").toString() == "S", c.bloqueo);
}

// The counts follow the calls: signed at the third query is 1 upload + 3 queries + 1 CUFE = 5
// requests. An unreadable upload answer does not stop the route; it queries without a transaction,
// three times, 4 in all. The cut answer ends inside the value, after "cufe-cor", so half a CUFE
// must not pass for a whole one. Folio 00001234 is the same number as 1234 and is taken, while
// 1235 is refused. The signature state is compared with its case, so signed_xml does not count.
const std::vector<CasoFacturatech> kCasosFacturatech = {
    {.nombre = "subida rechazada con 500",
     .respuestas = {{.estado = 500, .cuerpo = "Error &lt;interno&gt; del servicio"}},
     .peticiones = 1,
     .mensaje = "Error <interno> del servicio",
     .cufe = "",
     .bloqueo = true},
    {.nombre = "subida con error",
     .respuestas = {soap(200, {{"error", "Documento &amp; rechazado"}})},
     .peticiones = 1,
     .mensaje = "Documento & rechazado",
     .cufe = ""},
    {.nombre = "subida ilegible: el estado se pide sin transacción, tres veces",
     .respuestas = {{.estado = 200, .cuerpo = "<<no es xml"},
                    soap(200, {{"status", "IN_PROCESS"}}),
                    soap(200, {{"status", "IN_PROCESS"}}),
                    soap(200, {{"status", "IN_PROCESS"}})},
     .peticiones = 4,
     .mensaje = "IN_PROCESS",
     .cufe = ""},
    {.nombre = "firmada a la tercera consulta",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "IN_PROCESS"}}),
                    soap(200, {{"status", "IN_PROCESS"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(200, {{"resourceData", "cufe-tercera"}})},
     .peticiones = 5,
     .mensaje = "",
     .cufe = "cufe-tercera"},
    {.nombre = "firma en minúsculas no vale",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "signed_xml"}}),
                    soap(200, {{"status", "signed_xml"}}), soap(200, {{"status", "signed_xml"}})},
     .peticiones = 4,
     .mensaje = "signed_xml",
     .cufe = ""},
    {.nombre = "estado vacío",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {})},
     .peticiones = 2,
     .mensaje = "no informó el estado",
     .cufe = ""},
    {.nombre = "consulta de estado fallida",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), {.estado = 503, .cuerpo = "mantenimiento"}},
     .peticiones = 2,
     .mensaje = "No se pudo consultar el estado",
     .cufe = ""},
    {.nombre = "CUFE en una respuesta 500",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(500, {{"resourceData", "cufe-de-error"}})},
     .peticiones = 3,
     .mensaje = "Error consultando CUFE:",
     .cufe = ""},
    {.nombre = "CUFE con error",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(200, {{"error", "Documento no existe"}})},
     .peticiones = 3,
     .mensaje = "Error consultando CUFE:Documento no existe",
     .cufe = ""},
    {.nombre = "CUFE vacío sin error",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(200, {{"resourceData", ""}})},
     .peticiones = 3,
     .mensaje = "respuesta sin CUFE",
     .cufe = ""},
    {.nombre = "respuesta del CUFE sin la clave",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}), soap(200, {})},
     .peticiones = 3,
     .mensaje = "respuesta sin CUFE",
     .cufe = ""},
    {.nombre = "respuesta del CUFE vacía",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}), {.estado = 200}},
     .peticiones = 3,
     .mensaje = "respuesta sin CUFE",
     .cufe = ""},
    {.nombre = "respuesta del CUFE cortada",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}),
                    soap(200, {{"status", "SIGNED_XML"}}),
                    {.estado = 200, .cuerpo = soap(200, {{"resourceData", "cufe-cortado"}}).cuerpo.left(297)}},
     .peticiones = 3,
     .mensaje = "respuesta sin CUFE",
     .cufe = ""},
    {.nombre = "CUFE ambiguo",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(201, {{"resourceData", "abc def"}})},
     .peticiones = 3,
     .mensaje = "respuesta sin CUFE",
     .cufe = ""},
    {.nombre = "CUFE de otro folio",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(200, {{"prefijo", "FE"}, {"folio", "1235"}, {"resourceData", "cufe-otro"}})},
     .peticiones = 3,
     .mensaje = "es de la factura FE1235",
     .cufe = ""},
    {.nombre = "CUFE del mismo folio con ceros",
     .respuestas = {soap(200, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(200, {{"prefijo", "FE"}, {"folio", "00001234"}, {"resourceData", "cufe-mismo"}})},
     .peticiones = 3,
     .mensaje = "",
     .cufe = "cufe-mismo"},
    {.nombre = "CUFE con 201",
     .respuestas = {soap(201, {{"transaccionID", "T-1"}}), soap(200, {{"status", "SIGNED_XML"}}),
                    soap(201, {{"resourceData", "cufe201"}})},
     .peticiones = 3,
     .mensaje = "",
     .cufe = "cufe201"},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasFacturatech, ::testing::ValuesIn(kCasosFacturatech), kv::test::PorNombre());

// Three ways of not reaching the provider, run one after another on the same invoice; none of them
// may store a CUFE, and the document stays on disk.
TEST_F(Facturatech, SinDireccionTiempoAgotadoYCertificadoAjeno) {
  // No address: the file is written, nothing is sent, logged or said.
  proveedor("FACTURATECH", "", "usuario-ft", kClave);
  // The row is read inside enviar(), so the empty address set before counts even though envio()
  // knows nothing of it.
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_TRUE(existe(kArchivo));
  EXPECT_TRUE(peer.peticiones().empty());
  EXPECT_TRUE(mensajes.isEmpty());
  EXPECT_FALSE(existe("Facturacion/LOGREST.TXT"));

  // A provider that never answers: the time-out is said, nothing stored; debug asks the test path.
  proveedor("FACTURATECH", peer.url("/ws/"), "usuario-ft", kClave);
  peer.responder({.sin_respuesta = true});
  // A new submission, so that nothing read for the previous one is carried over.
  x = envio();
  // Changed after the submission was created and still obeyed: enviar() reads the setting itself
  // when it starts.
  configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "SI");
  // Lower than the usual 3000 ms, because here the limit is sure to be reached.
  x.tiempo_limite_fe = std::chrono::milliseconds(400);
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].startsWith("Error enviando la factura electrónica FE00001234 a FACTURATECH"))
      << mensajes[0].toStdString();
  // The debug setting changes the path from /v2/pro/ to /v2/demo/, on the same host.
  EXPECT_EQ(peer.peticiones().at(0).linea, "POST /v2/demo/index.php?wsdl HTTP/1.1");
  EXPECT_EQ(columna("FACT_CUFE"), "");

  // A peer whose certificate the installation does not trust gets nothing.
  Servidor ajeno(Servidor::Certificado::NoConfiable);
  proveedor("FACTURATECH", ajeno.url("/ws/"), "usuario-ft", kClave);
  // The time-out's message is still in the list; without this the count below would be 2.
  mensajes.clear();
  x = envio();
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  // The TLS handshake fails before any HTTP is written, so not even the request line, let alone
  // the password, reaches the other side.
  EXPECT_TRUE(ajeno.peticiones().empty());
  EXPECT_EQ(columna("FACT_CUFE"), "");
  EXPECT_TRUE(existe(kArchivo));
  EXPECT_FALSE(leer("Facturacion/LOGREST.TXT").contains("secreta"));
}

// Every call carries the user and password in its envelope: a redirection to another host ends the submission
// with a message, whichever call it answers, and the other host receives nothing.
TEST_F(Facturatech, CredencialesNoSiguenUnaRedireccionAOtroServidor) {
  // Its certificate comes from the trusted test authority, so if nothing arrives here it is the
  // redirection that was refused and not the certificate.
  Servidor otro;
  // paso is the number of calls answered normally before the redirection: 0 redirects the upload,
  // 1 the status query, 2 the request for the CUFE.
  for (size_t paso = 0; paso < 3; ++paso) {
    SCOPED_TRACE(paso);
    // The rounds share one invoice, so each starts with the CUFE and the messages cleared.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
    mensajes.clear();
    const std::vector<Servidor::Respuesta> antes = {soap(200, {{"transaccionID", "T-1"}}),
                                                    soap(200, {{"status", "SIGNED_XML"}})};
    for (size_t i = 0; i < paso; ++i) peer.responder(antes[i]);
    // 307 and 308 ask the client to repeat the same POST with its body, which holds the
    // credentials, so following them would hand these over; both codes are tried.
    peer.responder({.estado = paso == 1 ? 308 : 307, .cabeceras = {{"Location", otro.url("/ws/").toUtf8()}}});
    // A tempting answer waits at the other host: if the last redirection were followed, this CUFE
    // would be stored and the test would see it.
    otro.responder(soap(200, {{"resourceData", "cufe-ajeno"}}));
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_TRUE(otro.peticiones().empty());
    EXPECT_EQ(columna("FACT_CUFE"), "");
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains("no se envían las credenciales a otro servidor")) << mensajes[0].toStdString();
    EXPECT_TRUE(existe(kArchivo));
  }
}

// --- FACTURA1 -----------------------------------------------------------------------------------------------

const Servidor::Respuesta kSesion = json(200, R"({"token" : "tok-sesion-789", "expira" : 3600})");

// The representation as a real PDF whose text pdftotext reads back.
bool pdf_con_texto(const QString& ruta, const QString& texto) {
  // QPdfWriter opens the file and the painter writes to it; a path that cannot be written shows as
  // a painter that is not active.
  QPdfWriter w(ruta);
  QPainter p(&w);
  if (!p.isActive()) return false;
  QFont f = p.font();
  // Large enough, and far enough from the corner, for the text to come out whole when pdftotext
  // extracts it.
  f.setPointSize(14);
  p.setFont(f);
  p.drawText(QPointF(300, 600), texto);
  // end() completes the PDF. Leaving it to the destructor would lose the result that the route is
  // given as success or failure.
  return p.end();
}

// Goes through a temporary file, as the PDF comes from a request body, and asks for the text on
// standard output.
QString pdftotext(const QByteArray& pdf) {
  QTemporaryDir d;
  QFile f(d.filePath("r.pdf"));
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(pdf);
  // The bytes must be out of the buffer before the other program opens the file.
  f.close();
  QProcess p;
  p.start("pdftotext", {d.filePath("r.pdf"), "-"});
  // If the tool is missing or does not end in ten seconds the text comes out empty or short, and
  // the check on its contents fails.
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

kv::fe::Json cuerpo_json(const QByteArray& b) { return kv::fe::Json::parse(b.begin(), b.end()); }
// Takes one text member of a request body, for the tests to decode or compare.
QByteArray campo(const QByteArray& b, const char* nombre) {
  return QByteArray::fromStdString(cuerpo_json(b)[nombre].get<std::string>());
}

// Fixture of the JSON route. Its submissions replace two things a user would see: the file dialog
// for the annex and the making of the graphic representation; dialogos and representaciones record
// their use.
class Factura1 : public RutasXml {
 protected:
  void SetUp() override {
    RutasXml::SetUp();
    // The last argument turns the graphic representation on; tests that want just the document put
    // it back to "N".
    proveedor("FACTURA1", peer.url("/"), "usuario-f1", "clave-f1-secreta", "S");
    // The route sends the file's bytes without needing a real PDF, so a short text with a PDF
    // heading will do.
    QFile a(dir.filePath("anexo.pdf"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("%PDF-1.4 anexo de la factura");
  }
  // The argument has three meanings: no value for a cancelled dialog, an empty name for one closed
  // without a choice, and a path. The first becomes a null QString and the second an empty one
  // that is not null; the route treats them differently, so the two must not be merged.
  kv::fe::Envio envio_f1(std::optional<QString> anexo = std::nullopt) {
    kv::fe::Envio x = envio();
    // anexo is captured by value because the callback runs after this function has returned.
    x.elegir_anexo = [this, anexo]() {
      ++dialogos;
      return anexo.value_or(QString());
    };
    // Writes a true PDF under the name the route asks for, in the installation folder, and answers
    // whether it worked. The route must find the file there to upload it.
    x.representar = [this](const QString& nombre, const QString&, bool) {
      representaciones << nombre;
      return pdf_con_texto(e.inst.ruta(nombre + ".PDF"), "REPRESENTACION GRAFICA FE1234");
    };
    return x;
  }
  // The second word of each request line, in the order received, which shows at a glance which
  // steps a submission took.
  std::vector<QByteArray> caminos() const {
    std::vector<QByteArray> v;
    for (const auto& p : peer.peticiones()) v.push_back(p.linea.split(' ').value(1));
    return v;
  }
  QTemporaryDir dir;
  int dialogos = 0;
  QStringList representaciones;
};

// The longest path of this route: log-in, document, annex and representation, with the heads, the
// bodies, the database, the files and the log checked at the end.
TEST_F(Factura1, SesionDocumentoAnexoYRepresentacion) {
  // Without this setting the annex is not offered and the third answer would go to the
  // representation.
  configurar("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA", "SI");
  peer.responder(kSesion);
  peer.responder(json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-f1-001", "Respuesta" : []})"));
  peer.responder(json(200, R"({"Error" : "", "Mensaje" : "Adjunto cargado"})"));
  peer.responder(json(201, R"({"Resultado" : "PDF cargado correctamente"})"));
  auto x = envio_f1(dir.filePath("anexo.pdf"));
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "FACTURA1");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-f1-001");
  // The order is part of the check: the token is needed by the rest, and the annex and the
  // representation both quote the CUFE that the document's answer brings.
  EXPECT_EQ(caminos(), (std::vector<QByteArray>{"/authV2", "/v2/factura", "/v2/archFACT", "/v2/facPDF"}));

  const auto p = peer.peticiones();
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(peer.puerto());
  const QByteArray tipo = "Content-Type: application/json;charset=utf-8",
                   agente = "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)";
  auto largo = [](const QByteArray& b) { return "Content-Length: " + QByteArray::number(b.size()); };
  // The log-in has no authorization line, as there is no token yet.
  EXPECT_EQ(p[0].lineas, (std::vector<QByteArray>{host, tipo, agente, largo(p[0].cuerpo), "Connection: Keep-Alive",
                                                  "Cache-Control: no-cache"}));
  // The token goes as it was received, with no scheme word such as Bearer, and the same one serves
  // the three requests.
  for (size_t i = 1; i < p.size(); ++i)
    EXPECT_EQ(p[i].lineas,
              (std::vector<QByteArray>{host, tipo, "authorization: tok-sesion-789", agente, largo(p[i].cuerpo),
                                       "Connection: Keep-Alive", "Cache-Control: no-cache"}));
  // A literal comparison, so the order of the members and the absence of blanks are fixed too.
  EXPECT_EQ(p[0].cuerpo, R"({"username":"usuario-f1","password":"clave-f1-secreta"})");
  // The document as written to its file, decoded by the peer; the annex and the representation likewise.
  const QString xml = leer("facturacion/FE1234.XML");
  // Fatal, because an empty text here would make the comparisons below meaningless.
  ASSERT_FALSE(xml.isEmpty());
  // The document request byte for byte, its members in order, the golden document inside.
  QFile oro(QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/FE1234_factura1_envio.json"));
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
  // Unlike comparar_oro(), this copy is not rewritten by KV_ORO_NUEVO; a wanted change of the
  // request has to be made in the JSON file by other means.
  EXPECT_EQ(p[1].cuerpo, oro.readAll());
  EXPECT_EQ(QByteArray::fromBase64(campo(p[1].cuerpo, "base64doc")), xml.toUtf8());
  // Built again after the submission and still the same: having a CUFE stored does not alter the
  // document.
  EXPECT_EQ(xml.toUtf8(), factura1());
  EXPECT_EQ(QByteArray::fromBase64(campo(p[2].cuerpo, "base64")), "%PDF-1.4 anexo de la factura");
  // The annex is named by its full path as chosen, not just by its file name.
  EXPECT_EQ(campo(p[2].cuerpo, "nombre"), dir.filePath("anexo.pdf").toUtf8());
  EXPECT_EQ(campo(p[2].cuerpo, "cufe"), "cufe-f1-001");
  const QByteArray pdf = QByteArray::fromBase64(campo(p[3].cuerpo, "pdf64"));
  EXPECT_TRUE(pdftotext(pdf).contains("REPRESENTACION GRAFICA FE1234")) << pdftotext(pdf).toStdString();
  EXPECT_EQ(campo(p[3].cuerpo, "cufe"), "cufe-f1-001");
  // The PDF kept in the invoice is the same, byte for byte, as the one uploaded.
  EXPECT_EQ(valor("SELECT FACT_REPGRA FROM FACTURAS WHERE FACT_ID = 62").toByteArray(), pdf);
  // Made once. Its name keeps the eight digits of the number, FVFE00001234, whereas the document's
  // file is FE1234.
  EXPECT_EQ(representaciones, QStringList{"FVFE00001234"});

  // Files: the document stays, the answer of the document goes with the CUFE, the annex's answer stays, the
  // uploaded representation goes; all in one "facturacion" folder.
  EXPECT_FALSE(existe("Facturacion/FVFE1234.TXT"));
  // The peer wrote " : " after the names and the file has ":": the answer is saved with those
  // blanks taken out and a line end added.
  EXPECT_EQ(leer("Facturacion/AdjFE1234.TXT"), QString(R"({"Error":"", "Mensaje":"Adjunto cargado"})") + "\r\n");
  EXPECT_FALSE(existe("FVFE00001234.PDF"));
  // QDir matches name filters without regard to case unless told otherwise, so a second folder
  // called "Facturacion" would also be counted and make this 2.
  EXPECT_EQ(QDir(e.inst.directorio()).entryList({"facturacion"}, QDir::Dirs).size(), 1);
  const QString log = leer("Facturacion/LOGRESTFE.TXT");
  for (const char* s : {"Autenticacion envio de FACTURA FE00001234", "Envio de FACTURA FE00001234",
                        "Envio Adjunto FE00001234", "Envio Representacion grafica FE00001234"})
    EXPECT_TRUE(log.contains(s)) << s;
  // Neither the password nor the token may be there, nor the header that carries the token, nor
  // the log-in body, which the last string would reveal.
  for (const char* s : {"clave-f1-secreta", "tok-sesion-789", "authorization", "usuario-f1\",\"password"})
    EXPECT_FALSE(log.contains(s)) << s << "\n" << log.toStdString();
  // Each route has its own log: LOGRESTFE.TXT here, LOGREST.TXT for FACTURATECH.
  EXPECT_FALSE(existe("Facturacion/LOGREST.TXT"));
}

// The document and the representation carry the user and password: a redirection to another host ends the
// request with a message and the other host receives nothing (the log-in is refused likewise).
TEST_F(Factura1, CredencialesNoSiguenUnaRedireccionAOtroServidor) {
  // A trusted peer again, so that a refusal can only come from the change of host.
  Servidor otro;
  // Used for two things: as the normal answer before the last redirection and as the bait at the
  // other host.
  const Servidor::Respuesta aceptada = json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-f1-r"})");
  struct Caso {
    const char* nombre;
    std::vector<Servidor::Respuesta> antes;  // the answers before the redirection
    const char* cufe;                        // stored in the end
    const char* mensaje;
  };
  // The representation comes after the document has been accepted, so there the CUFE was stored
  // already and must survive the failure.
  const std::vector<Caso> casos = {
      {.nombre = "inicio de sesión",
       .antes = {},
       .cufe = "",
       .mensaje = "no se envían las credenciales a otro servidor"},
      {.nombre = "documento",
       .antes = {kSesion},
       .cufe = "",
       .mensaje = "no se envían las credenciales a otro servidor"},
      {.nombre = "representación", .antes = {kSesion, aceptada}, .cufe = "cufe-f1-r", .mensaje = "Error RepGrafica:"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
    mensajes.clear();
    for (const auto& r : c.antes) peer.responder(r);
    // The path differs from the original too, but it is the other host that matters: its port is
    // not the peer's.
    peer.responder({.estado = 307, .cabeceras = {{"Location", otro.url("/v2/x").toUtf8()}}});
    otro.responder(aceptada);
    auto x = envio_f1();
    kv::fe::enviar(x);
    EXPECT_TRUE(otro.peticiones().empty());
    EXPECT_EQ(columna("FACT_CUFE"), c.cufe);
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    // Two checks on one message: the part that tells which step failed, and the reason, the same
    // for the three.
    EXPECT_TRUE(mensajes[0].contains(c.mensaje)) << mensajes[0].toStdString();
    EXPECT_TRUE(mensajes[0].contains("no se envían las credenciales a otro servidor")) << mensajes[0].toStdString();
  }
}

// One exchange up to the document's answer. respuesta_fv tells whether that answer remains on disk
// for someone to look at.
struct CasoFactura1 {
  const char* nombre;
  std::vector<Servidor::Respuesta> respuestas;
  const char* mensaje;  // contained in the one message; "" none
  const char* cufe;
  bool respuesta_fv;  // the document's answer left in "FV…"
};

class RespuestasFactura1 : public Factura1, public ::testing::WithParamInterface<CasoFactura1> {};

// Checks what is stored, said and kept for each answer. A CUFE is taken from an accepted invoice
// or from one the provider says it already had, provided that the folio, if given, is this
// invoice's.
TEST_P(RespuestasFactura1, GuardaSoloUnCufeClaro) {
  const CasoFactura1& c = GetParam();
  // Without the representation a submission ends at the document, so what follows cannot add
  // requests or messages.
  proveedor("FACTURA1", peer.url("/"), "usuario-f1", "clave-f1-secreta", "N");
  for (const auto& r : c.respuestas) peer.responder(r);
  auto x = envio_f1();
  kv::fe::enviar(x);
  // As many requests as answers queued: a refused log-in must stop at one, without sending the
  // document.
  EXPECT_EQ(peer.peticiones().size(), c.respuestas.size());
  EXPECT_EQ(columna("FACT_CUFE"), c.cufe);
  EXPECT_EQ(existe("Facturacion/FVFE1234.TXT"), c.respuesta_fv);
  // The document is written before the log-in, so it is there even when the session is refused.
  EXPECT_TRUE(existe("facturacion/FE1234.XML"));
  if (QString(c.mensaje).isEmpty()) {
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  } else {
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
  }
  EXPECT_FALSE(leer("Facturacion/LOGRESTFE.TXT").contains("clave-f1-secreta"));
}

// An invoice the provider already has, code 01 with a CUFE, is both stored and reported. Code 666
// is the one shown as a passing fault with advice to try again. The folio may come as text or as a
// number: 1234 matches, 999 does not, and as that answer has no prefix the message FE999 takes the
// invoice's own. The answer's file remains when a document was answered with 200 but gave no CUFE;
// a refused log-in or a 500 leaves none.
const std::vector<CasoFactura1> kCasosFactura1 = {
    {.nombre = "sesión rechazada",
     .respuestas = {json(401, R"({"message" : "Credenciales &amp; inválidas"})")},
     .mensaje = "Error, respuesta:401-{\"message\" : \"Credenciales & inválidas\"}",
     .cufe = "",
     .respuesta_fv = false},
    {.nombre = "sesión sin token",
     .respuestas = {json(200, R"({"estado" : "ok"})")},
     .mensaje = "no devolvió el token",
     .cufe = "",
     .respuesta_fv = false},
    {.nombre = "documento rechazado",
     .respuestas = {kSesion, json(500, "falla interna")},
     .mensaje = "falla interna",
     .cufe = "",
     .respuesta_fv = false},
    {.nombre = "factura nueva",
     .respuestas = {kSesion, json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-nuevo"})")},
     .mensaje = "",
     .cufe = "cufe-nuevo",
     .respuesta_fv = false},
    {.nombre = "factura existente",
     .respuestas =
         {kSesion,
          json(200, R"({"error" : "Factura existente en el sistema", "StatusCode" : "01", "cufe" : "cufe-viejo"})")},
     .mensaje = "Factura previamente enviada con CUFE: cufe-viejo",
     .cufe = "cufe-viejo",
     .respuesta_fv = false},
    {.nombre = "intermitencia",
     .respuestas = {kSesion, json(200, R"({"error" : "Timeout DIAN", "StatusCode" : "666"})")},
     .mensaje = "Se presentó una intermitencia en la comunicación con la DIAN, reintente enviar la factura.",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "existente con 99",
     .respuestas = {kSesion, json(200, R"({"error" : "Factura existente con errores", "StatusCode" : "99"})")},
     .mensaje = "Factura existente con errores",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "error propio",
     .respuestas = {kSesion, json(200, R"({"error" : "NIT del receptor inválido", "StatusCode" : "99"})")},
     .mensaje = "NIT del receptor inválido",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "rechazo con Respuesta",
     .respuestas = {kSesion,
                    json(200,
                         R"({"error" : "", "StatusCode" : "01", "Respuesta" : ["Regla FAD06: el CUFE no coincide"]})")},
     .mensaje = "Regla FAD06: el CUFE no coincide",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "aceptada sin CUFE",
     .respuestas = {kSesion, json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : ""})")},
     .mensaje = "respuesta sin CUFE",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "respuesta que no es JSON",
     .respuestas = {kSesion, json(200, "<html>ok</html>")},
     .mensaje = "respuesta sin CUFE",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "CUFE de otro folio",
     .respuestas = {kSesion,
                    json(200,
                         R"({"error" : "", "StatusCode" : "00", "prefijo" : "FE", "folio" : "1236", "cufe" : "c-o"})")},
     .mensaje = "es de la factura FE1236",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "existente de otro folio",
     .respuestas = {kSesion,
                    json(200,
                         R"({"error" : "Factura existente", "StatusCode" : "01", "folio" : 999, "cufe" : "c-o"})")},
     .mensaje = "es de la factura FE999",
     .cufe = "",
     .respuesta_fv = true},
    {.nombre = "CUFE del mismo folio",
     .respuestas = {kSesion,
                    json(200,
                         R"({"error" : "", "StatusCode" : "00", "prefijo" : "FE", "folio" : 1234, "cufe" : "c-m"})")},
     .mensaje = "",
     .cufe = "c-m",
     .respuesta_fv = false},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasFactura1, ::testing::ValuesIn(kCasosFactura1), kv::test::PorNombre());

// The annex through the dialog seam: an invoice the provider already held (A) uploads the representation only
// when the dialog closes without a name; a new one (B) unless a file was chosen and failed.
struct CasoAnexo {
  const char* nombre;
  // Case A when true, case B when false, as the note above calls them; it decides the document's
  // answer.
  bool existente;
  // How the dialog ends; Inexistente is a chosen path with no file behind it, Archivo the one that
  // SetUp() wrote.
  enum { Cancela, SinNombre, Inexistente, Archivo } eleccion;
  std::vector<Servidor::Respuesta> despues;  // the annex's and the representation's answers
  // Compared whole, so a step too many fails just as a missing one does.
  std::vector<QByteArray> caminos;           // after the log-in and the document
  const char* mensaje;
  // Whether the PDF remains in the installation folder, and below it whether the answer to its
  // upload was saved.
  bool pdf_queda = false;
  bool respuesta_pdf = false;
};

class AnexoFactura1 : public Factura1, public ::testing::WithParamInterface<CasoAnexo> {};

// The CUFE must be stored in all these rows: whatever happens to the annex or the representation,
// the invoice itself was accepted.
TEST_P(AnexoFactura1, VariantesDelDialogo) {
  const CasoAnexo& c = GetParam();
  configurar("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA", "SI");
  peer.responder(kSesion);
  peer.responder(c.existente ? json(200, R"({"error" : "Factura existente", "StatusCode" : "01", "cufe" : "cufe-x"})")
                             : json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-x"})"));
  for (const auto& r : c.despues) peer.responder(r);
  // Left without a value for Cancela, which envio_f1() turns into a null name.
  std::optional<QString> eleccion;
  if (c.eleccion == CasoAnexo::SinNombre) eleccion = QString("");
  // A path inside the temporary folder that nobody creates, so it is sure not to exist.
  if (c.eleccion == CasoAnexo::Inexistente) eleccion = dir.filePath("no-esta.pdf");
  if (c.eleccion == CasoAnexo::Archivo) eleccion = dir.filePath("anexo.pdf");
  auto x = envio_f1(eleccion);
  kv::fe::enviar(x);
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-x");
  // Asked once and no more, even if the file fails.
  EXPECT_EQ(dialogos, 1);
  std::vector<QByteArray> esperados{"/authV2", "/v2/factura"};
  esperados.insert(esperados.end(), c.caminos.begin(), c.caminos.end());
  EXPECT_EQ(caminos(), esperados);
  // Case A adds its own notice about the earlier submission. It is taken out so that the row
  // speaks only of the annex and the representation, with the same rule for A and B.
  QStringList otros = mensajes;
  otros.removeAll("Factura previamente enviada con CUFE: cufe-x");
  if (QString(c.mensaje).isEmpty()) {
    EXPECT_TRUE(otros.isEmpty()) << otros.join(" | ").toStdString();
  } else {
    ASSERT_EQ(otros.size(), 1) << otros.join(" | ").toStdString();
    // The whole text is compared here, so the blank after the colon counts: a refusal with 200 has
    // one, a 500 has none.
    EXPECT_EQ(otros[0], QString::fromUtf8(c.mensaje));
  }
  EXPECT_EQ(existe("FVFE00001234.PDF"), c.pdf_queda);
  EXPECT_EQ(existe("Facturacion/PDFFE1234.TXT"), c.respuesta_pdf);
}

// These two stand before the table because it copies them when it is filled at start-up.
const Servidor::Respuesta kAnexoBien = json(200, R"({"Error" : ""})");
const Servidor::Respuesta kPdfBien = json(200, R"({"Resultado" : "PDF cargado correctamente"})");
// With a cancelled dialog A stops and B still sends the representation. A file that is missing or
// refused stops B before the representation, the missing one in silence. If the representation is
// refused with 200 the PDF is erased, while after a 500 it stays; both leave the answer on disk.
const std::vector<CasoAnexo> kCasosAnexo = {
    {.nombre = "A cancelado",
     .existente = true,
     .eleccion = CasoAnexo::Cancela,
     .despues = {},
     .caminos = {},
     .mensaje = ""},
    {.nombre = "A sin nombre",
     .existente = true,
     .eleccion = CasoAnexo::SinNombre,
     .despues = {kPdfBien},
     .caminos = {"/v2/facPDF"},
     .mensaje = ""},
    {.nombre = "A con archivo",
     .existente = true,
     .eleccion = CasoAnexo::Archivo,
     .despues = {kAnexoBien, kPdfBien},
     .caminos = {"/v2/archFACT", "/v2/facPDF"},
     .mensaje = ""},
    {.nombre = "B cancelado",
     .existente = false,
     .eleccion = CasoAnexo::Cancela,
     .despues = {kPdfBien},
     .caminos = {"/v2/facPDF"},
     .mensaje = ""},
    {.nombre = "B archivo inexistente",
     .existente = false,
     .eleccion = CasoAnexo::Inexistente,
     .despues = {},
     .caminos = {},
     .mensaje = ""},
    {.nombre = "B anexo con error",
     .existente = false,
     .eleccion = CasoAnexo::Archivo,
     .despues = {json(200, R"({"Error" : "Archivo muy grande"})")},
     .caminos = {"/v2/archFACT"},
     .mensaje = "Error enviando adjunto: Archivo muy grande"},
    {.nombre = "B representación rechazada",
     .existente = false,
     .eleccion = CasoAnexo::SinNombre,
     .despues = {json(200, R"({"Resultado" : "Firma inválida"})")},
     .caminos = {"/v2/facPDF"},
     .mensaje = "Error RepGrafica: Firma inválida",
     .pdf_queda = false,
     .respuesta_pdf = true},
    {.nombre = "B representación con 500",
     .existente = false,
     .eleccion = CasoAnexo::SinNombre,
     .despues = {json(500, "servicio &quot;caído&quot;")},
     .caminos = {"/v2/facPDF"},
     .mensaje = "Error RepGrafica:servicio \"caído\"",
     .pdf_queda = true,
     .respuesta_pdf = true},
};
INSTANTIATE_TEST_SUITE_P(Tabla, AnexoFactura1, ::testing::ValuesIn(kCasosAnexo), kv::test::PorNombre());

// The print window's "Imprimir factura en moneda extranjera" reaches the route: the document carries the print
// rows in the invoice's currency.
TEST_F(Factura1, MonedaExtranjeraDeLaVentana) {
  // Currency and rate are in the invoice for both rounds; the only thing that changes between them
  // is the choice made in the window.
  ejecutar("UPDATE FACTURAS SET FACT_MONEDA = 'USD', FACT_TRM = 4000 WHERE FACT_ID = 62");
  // With no address the route ends after writing the document, and the file is all this test
  // needs.
  proveedor("FACTURA1", "", "usuario-f1", "clave-f1-secreta", "N");
  for (const bool extranjera : {false, true}) {
    SCOPED_TRACE(extranjera ? "dólares" : "pesos");
    auto x = envio_f1();
    // Set on the submission, as it belongs to one printing and not to the settings or the invoice.
    x.moneda_extranjera = extranjera;
    kv::fe::enviar(x);
    EXPECT_EQ(x.ruta, "FACTURA1");
    const QString xml = leer("facturacion/FE1234.XML");
    // In pesos: the two lines, 3000 and 5400, and the invoice's total.
    for (const char* s : {"<importe>3000.00</importe>", "<importe>5400.00</importe>", "<total>8971.50</total>"})
      EXPECT_EQ(xml.contains(s), !extranjera) << s << "\n" << xml.toStdString();
    // The same amounts over 4000: 3000 gives 0.75, 5400 gives 1.35, and 8971.5 gives 2.242875,
    // written 2.24. Each list must be present in its own round and absent in the other, so the two
    // currencies are not mixed.
    for (const char* s : {"<importe>0.75</importe>", "<importe>1.35</importe>", "<total>2.24</total>"})
      EXPECT_EQ(xml.contains(s), extranjera) << s << "\n" << xml.toStdString();
    // The rate is stated whichever currency the amounts are in.
    EXPECT_TRUE(xml.contains("<tasacambio>4000.00</tasacambio>"));
  }
}

// Two peers stand for the two hosts, so where the requests arrive shows which one was picked.
TEST_F(Factura1, HostDeLaInstalacionYDireccionVacia) {
  // The installation names the test and production hosts; the debug flag picks one; the provider row's
  // address only says that there is somewhere to send.
  Servidor produccion;
  kv::test::CarpetasAjustes ajustes;
  // The addresses are written without a final slash; the route adds its own paths, which begin
  // with one.
  ajustes.escribir(ajustes.usuario, "[General]\nFactura1HostPruebas=" + peer.url("").toUtf8() +
                                        "\nFactura1HostProduccion=" + produccion.url("").toUtf8() + "\n");
  // A name under .invalid is reserved never to resolve, so a submission that succeeds cannot have
  // used the row's address.
  proveedor("FACTURA1", "https://factura1.invalid/api", "usuario-f1", "clave-f1-secreta", "N");
  produccion.responder(kSesion);
  produccion.responder(json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-h"})"));
  auto x = envio_f1();
  kv::fe::enviar(x);
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-h");
  EXPECT_EQ(produccion.peticiones().size(), 2u);
  // With debug off the test host must hear nothing.
  EXPECT_TRUE(peer.peticiones().empty());
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
  peer.responder(kSesion);
  peer.responder(json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-p"})"));
  x = envio_f1();
  // Switches to the test host for the submission already created, as the flag is read when it
  // runs.
  configurar("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "SI");
  kv::fe::enviar(x);
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-p");
  // The peer's list holds this submission alone, which also proves that the first one did not pass
  // through it.
  EXPECT_EQ(caminos(), (std::vector<QByteArray>{"/authV2", "/v2/factura"}));

  // No address: the document is written, nothing sent, logged or said.
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
  // The earlier submissions left both files behind; without removing them the checks on what
  // exists at the end would say nothing about this one.
  QFile::remove(ruta("facturacion/FE1234.XML"));
  QFile::remove(ruta("Facturacion/LOGRESTFE.TXT"));
  proveedor("FACTURA1", "", "usuario-f1", "clave-f1-secreta", "N");
  mensajes.clear();
  x = envio_f1();
  kv::fe::enviar(x);
  EXPECT_TRUE(existe("facturacion/FE1234.XML"));
  // Still the two requests of the previous submission, so no new one was made.
  EXPECT_EQ(peer.peticiones().size(), 2u);
  EXPECT_TRUE(mensajes.isEmpty());
  EXPECT_FALSE(existe("Facturacion/LOGRESTFE.TXT"));
}

// A host setting written without its scheme is the provider's https address; one with another scheme is named
// in the message, not the numbering authorisation.
TEST_F(Factura1, HostDeLaInstalacionSinEsquema) {
  kv::test::CarpetasAjustes ajustes;
  proveedor("FACTURA1", "https://factura1.invalid/api", "usuario-f1", "clave-f1-secreta", "N");
  ajustes.escribir(ajustes.usuario, "[General]\nFactura1HostProduccion=api.factura1.example:8443\n");
  auto x = envio_f1();
  // The scheme is added, the port is kept and the path is appended. This checks the address alone,
  // since the host of the example is not meant to be contacted.
  EXPECT_EQ(kv::fe::url_factura1(x, "/authV2"), "https://api.factura1.example:8443/authV2");
  // The peer named by address and port alone takes the whole submission.
  ajustes.escribir(ajustes.usuario,
                   "[General]\nFactura1HostProduccion=127.0.0.1:" + QByteArray::number(peer.puerto()) + "\n");
  // x was created before the setting was rewritten; the host is read when the submission runs, so
  // the new one counts.
  peer.responder(kSesion);
  peer.responder(json(200, R"({"error" : "", "StatusCode" : "00", "cufe" : "cufe-sin-esquema"})"));
  kv::fe::enviar(x);
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-sin-esquema");
  // Another scheme: the setting is named, nothing is sent.
  ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
  ajustes.escribir(ajustes.usuario,
                   "[General]\nFactura1HostProduccion=http://127.0.0.1:" + QByteArray::number(peer.puerto()) + "\n");
  // The explicit http scheme must be refused and not silently turned into https, even though the
  // host and port are those of a peer that is listening.
  x = envio_f1();
  kv::fe::enviar(x);
  ASSERT_EQ(mensajes.size(), 1);
  // The message has to lead the user to the place where the wrong address is; the row's own
  // address is a valid https one.
  EXPECT_TRUE(mensajes[0].contains("el ajuste Factura1HostProduccion de la instalación")) << mensajes[0].toStdString();
  EXPECT_FALSE(mensajes[0].contains("autorización de numeración")) << mensajes[0].toStdString();
  // The count stays at the two requests of the accepted submission, so the refusal came before the
  // log-in.
  EXPECT_EQ(peer.peticiones().size(), 2u);
}

}  // namespace
