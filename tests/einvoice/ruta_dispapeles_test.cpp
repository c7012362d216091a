// The DISPAPELES route on the demo invoice FE00001234 (id 62) and a local HTTPS peer: the document against its
// golden copy and as a table of members that come and go with the invoice, the request line and the nine
// header lines on the wire, what each answer stores and says, the contingency gate, two desks at once; and the
// print rows' columns the route reads.
#include <gtest/gtest.h>

#include <QFile>

#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::Json;
using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::json;
using kv::test::oro_json;

namespace {

// Path of the provider's address. The fixture configures the peer with it, and the request line is
// compared with it.
const char* const kCamino = "/DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json";

// Fixture for the DISPAPELES route. SetUp turns the demo invoice into one with known amounts, and
// tests either build its document without any network or submit it to the local peer. Messages and
// notices are collected apart, since an accepted answer may still raise a notice.
class Dispapeles : public ::testing::Test {
 protected:
  // The installation mode is chosen at construction because the environment is a member. The
  // default suits the tests with one connection, and the two-desk fixture passes the server mode.
  explicit Dispapeles(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.inst.directorio());
    // Company and user identifiers are read from the user's settings and not from the database.
    // The submission test expects 8765 back as the text idEmpresa.
    ajustes.escribir(ajustes.usuario,
                     "[General]\nid_empresa_dispapeles=8765\n"
                     "usuario_dispapeles=3f2504e0-4f89-11d3-9a0c-0305e82c3301\n");
    // The invoice: a fixed date and time, a discount and an additional charge, a footer discount after VAT of
    // 50, a VAT withholding; a second line with consumption tax and a line discount; observations.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-03-14', FACT_VENCE = DATE '2026-04-13', FACT_CONTADO = 'N', "
        "FACT_OBS = ?, FACT_ORDENCLI = 'OC-77', FACT_DTOMONTO = 100, FACT_ADICIONAL = 50, FACT_EXTRA = -50, "
        "FACT_TOTAL = 9120, FACT_RTIVAPOR = 15, FACT_RTIVAMONTO = 85.5, FACT_TIPOFE = 10 WHERE FACT_ID = 62",
        {QString("Entrega en\r\nportería\t 2º piso")});
    // The second line's numbers are used throughout: 3 units at 2000 make 6000, the 10 % discount
    // is 200 per unit, so 5400 remains. The 1.5 of consumption tax belongs to the whole line, not
    // to each unit.
    ejecutar(
        "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
        "FADE_DTOPORC, FADE_DTOMONTO, FADE_IVAPORC, FADE_IVAMONTO, FADE_CONSUMO) "
        "VALUES (62, 2, '2002', '01', 3, 2000, 10, 200, 0, 0, 1.5)");
    // The demo's 19 % rate is code 19, beyond the print rows' per-code columns; the second line is exempt.
    ejecutar("UPDATE FACTURAS_DETALLE SET FADE_TIVA = IIF(FADE_ITEM = 1, 10, 0) WHERE FACT_ID = 62");
    // The entry for this document type and id carries a fixed time, because a comparison with a
    // golden copy cannot hold a value that moves with the clock.
    ejecutar(
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (31, 62, 'I', TIME '09:05:03')");
    // The name holds quotes, a backslash and accented letters so that the document has to escape
    // and encode it properly.
    ejecutar(
        "UPDATE TERCEROS SET TERC_NOM = ?, TERC_EMAILFE = 'mflopez@fe.example', TERC_RESPRUT = 'O-23', "
        "TERC_DIR = 'AV 68 # 30-10', TERC_ZONAPOSTAL = '110111' WHERE TERC_NIT = '52987654'",
        {QString(R"(MARÍA "LA MONA" LÓPEZ \ RUIZ)")});
    ejecutar("INSERT INTO OBSERVACIONES_FEL (OBFE_ID, OBFE_TEXTOP) VALUES (1, 'Pague en Banco Uno cta 123')");
    // With this setting on, the extra value of -50 is sent in listaDescuentos. The case that
    // switches it off expects that member to be absent.
    configurar("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA", "SI");
    configurar("FACTURACION", "FACTURAS", "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE",
               "NO");
    // The tip cases rely on this 10: an extra value of 95 in a total of 1045 leaves 950 before it,
    // and 95 over 950 is 10 %, so it is sent as a tip.
    configurar("FACTURACION", "FACTURAS", "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA",
               "10");
    // Units of this article are left out of the consumption tax divisor. In its case 1.5 and 2.5
    // add up to 4, divided by the 3 units of the other line and not by 3 plus 5 bags, which gives
    // 1.33.
    configurar("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", "BOLSA");
    proveedor(peer.url(kCamino));
  }
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  QVariant valor(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql); }
  // The column name is placed in the text because SQL parameters can stand only for values, so
  // pass literals from the tests. A NULL column is compared as an empty string, and trimming
  // removes the padding of fixed-width columns.
  QString columna(const char* col) {
    return kv::texto_valor(valor(QString("SELECT %1 FROM FACTURAS WHERE FACT_ID = 62").arg(col))).trimmed();
  }
  QString bloqueo() { return valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1").toString(); }
  // Writes one setting, replacing an existing one with the same three keys, and reloads the
  // configuration so that the next document sees it.
  void configurar(const char* modulo, const char* categoria, const char* propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, v});
    e.dm->cargue_configuracion();
  }
  // Points the authorization of prefix FE to DISPAPELES at the given address. It may be called
  // again to change the address within a test. The contingency flag is left as it was.
  void proveedor(const QString& url) {
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'DISPAPELES', AUTO_TOKENEMP = 'tok-empresa-disp', "
        "AUTO_TOKENPSW = 'clave-secreta-disp', AUTO_URL = ?, AUTO_RGPLAN = '7' "
        "WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'",
        {url});
  }
  // A new request each time, since submitting fills in fields such as ruta. Another attachment can
  // be given to play a second desk. The callbacks write to the fixture's lists, so a request used
  // on another thread needs callbacks of its own.
  kv::fe::Envio envio(kv::Attachment* db = nullptr) {
    kv::fe::Envio x;
    x.db = db ? db : &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 31;
    x.id = 62;
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  // Empty while no log has been written, which lets a test compare the text before and after a
  // submission.
  QString log() const {
    QFile f(e.inst.ruta("Facturacion/LOGREST.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Builds the document by the steps a submission needs, without sending: the request is read
  // first, then the provider, and both go with the invoice view to documento_dispapeles. A caller
  // that passes no error pointer declares that none is expected, and one then fails the test.
  QByteArray texto_doc(QString* error = nullptr) {
    kv::fe::Envio x = envio();
    kv::fe::leer_envio(x);
    x.proveedor = kv::fe::leer_proveedor(e.dm->Ketrova, "FE", "00001234");
    const kv::fe::VistaFactura v(e.dm->Ketrova, 62);
    QString err;
    const QByteArray d = kv::fe::documento_dispapeles(x, v, err);
    if (error)
      *error = err;
    else
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    return d;
  }
  Json doc() {
    const QByteArray d = texto_doc();
    // An empty text is not valid JSON, so it becomes a null value here and the comparison that
    // follows reports the difference.
    return d.isEmpty() ? Json() : json(d);
  }

  kv::test::CarpetasAjustes ajustes;
  kv::test::Entorno e;
  Servidor peer;
  QStringList mensajes, avisos;
};

// The whole document (member order included): the escaped name, the 19 % rate of the demo's code 19 in the
// invoice's VAT, the exempt line, consumption tax per unit, footer discount over the total before it, the VAT
// withholding after the VAT groups; one member per line, CR LF.
TEST_F(Dispapeles, DocumentoComoSuCopiaDeOro) {
  const QByteArray d = texto_doc();
  EXPECT_EQ(json(d), oro_json("FE1234_dispapeles.json")) << d.constData();
  // Equal counts mean that every line feed is preceded by a carriage return; a single bare one
  // would make the second count larger.
  EXPECT_EQ(d.count("\r\n"), d.count("\n"));
  // Checks the layout that the parsed comparison above cannot see: one member to a line, with an
  // indent of two spaces.
  EXPECT_TRUE(d.contains("\r\n  \"version\": \"21\",\r\n"));
}

// Members that come and go with the invoice, one row each on a fresh fixture: the statements that change it,
// the member (a JSON pointer) and its value; no value: the member is absent.
struct Caso {
  const char* nombre;
  // Run in the order given, on top of the invoice that SetUp prepared. An empty list tests that
  // invoice as it is.
  std::vector<const char*> sql;
  const char* puntero;
  // JSON text, so a string needs its own quotes inside the literal and a number has none: the text
  // "7" and the number 7 are different expectations.
  const char* valor;
};

// Joins the fixture to the table of cases. GoogleTest builds a new object per row, so the changes
// of one row never reach another.
class DispapelesCaso : public Dispapeles, public ::testing::WithParamInterface<Caso> {};

TEST_P(DispapelesCaso, MiembroDelDocumento) {
  const Caso& c = GetParam();
  for (const char* sql : c.sql) ejecutar(sql);
  // Some rows change CONFIGURACION with plain SQL and so bypass configurar(). Without this reload
  // they would be tested with the old settings.
  e.dm->cargue_configuracion();
  const Json d = doc();
  const Json::json_pointer p(c.puntero);
  if (!c.valor)
    EXPECT_FALSE(d.contains(p)) << d.dump(2);
  else
    EXPECT_EQ(d.contains(p) ? d.at(p) : Json(), json(c.valor)) << d.dump(2);
}

// The city is inserted first so that its code exists when the customer is moved to it. The country
// FR makes the sale a foreign one: document type 4 and template 19.
const char* const kExterior[] = {
    "INSERT INTO CIUDADES (CIUD_COD, CIUD_NOM, CIUD_PAIS, CIUD_NOMPAIS) VALUES ('75001', 'PARIS', 'FR', 'Francia')",
    "UPDATE TERCEROS SET CIUD_COD = '75001' WHERE TERC_NIT = '52987654'"};
// Marks the authorization as in contingency. The rows that use it expect type 5, aplicafel set to
// NO and the invoice listed as its own modified invoice.
const char* const kContingencia =
    "UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'";
// At this rate the total of 9120 is sent as 2.28 and the unit price of 2000 as 0.50, both rounded
// to two decimals.
const char* const kDolares = "UPDATE FACTURAS SET FACT_MONEDA = 'USD', FACT_TRM = 4000 WHERE FACT_ID = 62";

// Expected amounts follow from the 6000 and 5400 of the second line. An invoice discount of 2 %
// joins the line's 10 %: 12 % of 6000 is 720. National consumption of 432 over 5400 is 8 %. The
// sugared-drinks tax of 105 over 3 units is 35, and a bag tax of 0.6 over 3 is 0.2. A price of 0
// takes the lowest fixed price above zero, 2100, or 1 when there is none. A line discounted by 100
// % keeps its price of 2000 and goes as a sample.
const std::vector<Caso> kCasos = {
    {.nombre = "matrícula tras el tipo de obligación",
     .sql = {"UPDATE TERCEROS SET TERC_MATRICULA = '01-234567' WHERE TERC_NIT = '52987654'"},
     .puntero = "/listaAdquirentes/0/matriculaMercantil",
     .valor = R"("01-234567")"},
    {.nombre = "sin matrícula", .sql = {}, .puntero = "/listaAdquirentes/0/matriculaMercantil", .valor = nullptr},
    {.nombre = "persona jurídica con dígito",
     .sql = {"UPDATE TERCEROS SET TERC_TIPOID = '31', TERC_DV = 7 WHERE TERC_NIT = '52987654'"},
     .puntero = "/listaAdquirentes/0/digitoverificacion",
     .valor = R"("7")"},
    {.nombre = "persona natural sin dígito",
     .sql = {},
     .puntero = "/listaAdquirentes/0/digitoverificacion",
     .valor = nullptr},
    {.nombre = "contingencia: aplicafel", .sql = {kContingencia}, .puntero = "/aplicafel", .valor = R"("NO")"},
    {.nombre = "contingencia: tipo", .sql = {kContingencia}, .puntero = "/tipodocumento", .valor = R"("5")"},
    {.nombre = "contingencia: plantilla", .sql = {kContingencia}, .puntero = "/codigoPlantillaPdf", .valor = "7"},
    {.nombre = "contingencia: factura modificada",
     .sql = {kContingencia},
     .puntero = "/listaFacturasModificadas",
     .valor =
         R"([{"tipoDocumentoFacturaModificada":"5","prefijoFacturaModificada":"FE","consecutivoFacturaModificada":1234}])"},
    {.nombre = "sin contingencia: sin facturas modificadas",
     .sql = {},
     .puntero = "/listaFacturasModificadas",
     .valor = nullptr},
    {.nombre = "venta al punto de venta mismo",
     .sql = {"UPDATE PUNTO_VENTA SET TERC_NIT = '52987654' WHERE PTVT_ID = 1"},
     .puntero = "/aplicafel",
     .valor = R"("NO")"},
    {.nombre = "exterior: tipo", .sql = {kExterior[0], kExterior[1]}, .puntero = "/tipodocumento", .valor = R"("4")"},
    {.nombre = "exterior: plantilla",
     .sql = {kExterior[0], kExterior[1]},
     .puntero = "/codigoPlantillaPdf",
     .valor = "19"},
    {.nombre = "TRM 1: sin tasa", .sql = {}, .puntero = "/pago/trm", .valor = nullptr},
    {.nombre = "otra moneda: tasa", .sql = {kDolares}, .puntero = "/pago/trm", .valor = R"("4000.00")"},
    {.nombre = "otra moneda: código", .sql = {kDolares}, .puntero = "/pago/codigoMonedaCambio", .valor = R"("USD")"},
    {.nombre = "otra moneda: código propio de la empresa, ISO del tipo de moneda",
     .sql = {"INSERT INTO TIPOS_MONEDA (TIMO_COD, TIMO_NOMBRE, TIMO_CODISO) VALUES ('DLR', 'DOLAR', 'USD')",
             "UPDATE FACTURAS SET FACT_MONEDA = 'DLR', FACT_TRM = 4000 WHERE FACT_ID = 62"},
     .puntero = "/pago/codigoMonedaCambio",
     .valor = R"("USD")"},
    {.nombre = "otra moneda: total neto con el total de la factura",
     .sql = {kDolares},
     .puntero = "/listaCamposAdicionales/9",
     .valor = R"({"nombreCampo":"TotalesCop.TotalNetoFacturaCop","valorCampo":"2.28","seccion":0,"orden":0})"},
    {.nombre = "otra moneda: valor de la línea",
     .sql = {kDolares},
     .puntero = "/listaDetalle/1/listaCamposAdicionales/0",
     .valor = R"({"nombreCampo":"Vlrunitariootradivisa","valorCampo":"0.50","seccion":0,"orden":20})"},
    {.nombre = "tipo de operación 9",
     .sql = {"UPDATE FACTURAS SET FACT_TIPOFE = 9 WHERE FACT_ID = 62"},
     .puntero = "/tipoOperacion",
     .valor = R"("09")"},
    {.nombre = "precio 0: precio fijo más bajo",
     .sql = {"UPDATE FACTURAS_DETALLE SET FADE_PRUNIT = 0, FADE_DTOMONTO = 0, FADE_IVAMONTO = 0 WHERE FACT_ID = 62 AND "
             "FADE_ITEM = 2",
             "UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = IIF(LIPR_COD = 2, 2100, 0) WHERE ARTI_COD = '2002'"},
     .puntero = "/listaDetalle/1/valorunitario",
     .valor = "2100"},
    {.nombre = "precio 0: muestra comercial",
     .sql = {"UPDATE FACTURAS_DETALLE SET FADE_PRUNIT = 0, FADE_DTOMONTO = 0 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     .puntero = "/listaDetalle/1/muestracomercial",
     .valor = "2"},
    {.nombre = "precio 0 sin precio fijo: 1",
     .sql = {"UPDATE FACTURAS_DETALLE SET FADE_PRUNIT = 0, FADE_DTOMONTO = 0 WHERE FACT_ID = 62 AND FADE_ITEM = 2",
             "DELETE FROM PRECIOS_ARTICULO WHERE ARTI_COD = '2002'"},
     .puntero = "/listaDetalle/1/valorunitario",
     .valor = "1"},
    {.nombre = "regalo: muestra con su precio",
     .sql =
         {"UPDATE FACTURAS_DETALLE SET FADE_DTOPORC = 100, FADE_DTOMONTO = 2000 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     .puntero = "/listaDetalle/1/valorunitario",
     .valor = "2000"},
    {.nombre = "descuento de la factura y de la línea",
     .sql = {"UPDATE FACTURAS SET FACT_DTOPOR = 2 WHERE FACT_ID = 62"},
     .puntero = "/listaDetalle/1/listaDescuentos/0",
     .valor = R"({"codigoDescuento":"00","porcentajeDescuento":12,"descuento":720,"descripcion":"Descuento item"})"},
    {.nombre = "descuento solo de la factura",
     .sql = {"UPDATE FACTURAS SET FACT_DTOPOR = 2 WHERE FACT_ID = 62"},
     .puntero = "/listaDetalle/0/listaDescuentos/0/porcentajeDescuento",
     .valor = "2"},
    {.nombre = "propina sobre el total antes de ella",
     .sql = {"UPDATE FACTURAS SET FACT_EXTRA = 95, FACT_TOTAL = 1045 WHERE FACT_ID = 62"},
     .puntero = "/listaCargos",
     .valor = R"([{"codigoCargo":"01","descripcion":"Propina","porcentajeCargo":10,"valorCargo":95}])"},
    {.nombre = "valor extra sin propina configurada",
     .sql = {"UPDATE FACTURAS SET FACT_EXTRA = 95, FACT_TOTAL = 1045 WHERE FACT_ID = 62",
             "UPDATE CONFIGURACION SET CONF_VALOR = '0' WHERE CONF_PROPIEDAD = 'PORCENTAJE DE PROPINA A SUGERIR COMO "
             "VALOR "
             "EXTRA EN LA FACTURA DE VENTA'"},
     .puntero = "/listaCargos/0/descripcion",
     .valor = R"("Valor Extra")"},
    {.nombre = "descuento de pie sin configurar",
     .sql =
         {"UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = 'DESCUENTO DE PIE DE FACTURA COMO VALOR "
          "EXTRA DESPUES DE IVA'"},
     .puntero = "/listaDescuentos",
     .valor = nullptr},
    {.nombre = "consumo: divisor sin el artículo de las bolsas",
     .sql =
         {"INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD) VALUES ('BOLSA', 'BOLSA', 'UND', "
          "(SELECT GRUP_COD FROM ARTICULO WHERE ARTI_COD = '2002'))",
          "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_CONSUMO) "
          "VALUES (62, 3, 'BOLSA', '01', 5, 0, 2.5)"},
     .puntero = "/listaImpuestos/1",
     .valor = R"({"codigoImpuestoRetencion":"02","porcentaje":0,"baseimponible":1.33,"valorImpuestoRetencion":4,)"
              R"("isAutoRetenido":false})"},
    {.nombre = "bebida azucarada: 34, no bolsa",
     .sql = {"UPDATE ARTICULO SET ARTI_ISVTA = 'S' WHERE ARTI_COD = '2002'",
             "UPDATE FACTURAS_DETALLE SET FADE_IMPBA = 105 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     .puntero = "/listaDetalle/1/listaImpuestos/2",
     .valor = R"({"codigoImpuestoRetencion":"34","porcentaje":35,"baseimponible":3,"valorImpuestoRetencion":105,)"
              R"("isAutoRetenido":false})"},
    {.nombre = "impuesto de bolsa por unidad",
     .sql = {"UPDATE FACTURAS_DETALLE SET FADE_IMPBA = 0.6 WHERE FACT_ID = 62 AND FADE_ITEM = 2"},
     .puntero = "/listaDetalle/1/listaImpuestos/2",
     .valor = R"({"codigoImpuestoRetencion":"10","porcentaje":0,"baseimponible":0.2,"valorImpuestoRetencion":0.6,)"
              R"("isAutoRetenido":false})"},
    {.nombre = "consumo nacional de la línea",
     .sql =
         {"UPDATE FACTURAS_DETALLE SET FADE_INALCM = 432, FADE_IVAPORC = 0, FADE_IVAMONTO = 0 WHERE FACT_ID = 62 AND "
          "FADE_ITEM = 2"},
     .puntero = "/listaDetalle/1/listaImpuestos/0",
     .valor = R"({"codigoImpuestoRetencion":"04","porcentaje":8,"valorImpuestoRetencion":432,"baseimponible":5400,)"
              R"("isAutoRetenido":false})"},
    {.nombre = "sin orden de compra",
     .sql = {"UPDATE FACTURAS SET FACT_ORDENCLI = NULL WHERE FACT_ID = 62"},
     .puntero = "/listaOrdenesCompras",
     .valor = nullptr},
};

// Every row becomes a test of its own, so one failure does not hide the rest. GoogleTest wants
// unique names made of letters, digits and underscores, while the rows are described with spaces,
// colons and accents, hence the name generator.
INSTANTIATE_TEST_SUITE_P(Casos, DispapelesCaso, ::testing::ValuesIn(kCasos), kv::test::PorNombre());

// The request as the provider expects it: the request line of the provider's address, its nine header lines in
// order with the Host of the address requested, the document as body; the code and the authority's date and
// time stored; the log with the exchange but not the document, nor the password or the token.
TEST_F(Dispapeles, EnviaConSusCabecerasYGuardaCufeYFecha) {
  // The answer names the invoice as FE and 01234, with a different count of zeros than 00001234,
  // and must still be accepted as the same one. The line breaks in consultaDian are JSON escapes
  // that separate the fields from which date and time are taken.
  peer.responder({.estado = 200,
                  .cuerpo =
                      R"({"estadoProceso":1,"descripcionProceso":"Procesado","prefijo":"FE","consecutivo":"01234",)"
                      R"("cufe":"cufe-disp-1",)"
                      R"("consultaDian":"NumFac: FE1234\nFecFac: 2026-03-14\nHorFac: 09:06:10-05:00\nNitFac: 1"})"});
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "DISPAPELES");
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join(" | ").toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-disp-1");
  // Date and time come from FecFac and HorFac. The -05:00 offset is dropped and not applied, so
  // 09:06:10 is stored as it stands.
  EXPECT_EQ(valor("SELECT FACT_FECHADIAN FROM FACTURAS WHERE FACT_ID = 62").toDateTime(),
            QDateTime(QDate(2026, 3, 14), QTime(9, 6, 10)));
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].linea, QByteArray("POST ") + kCamino + " HTTP/1.1");
  // Only the names are collected, in the order they arrived, because their order is part of what
  // is checked. The values are compared one by one below.
  std::vector<QByteArray> nombres;
  for (const QByteArray& l : p[0].lineas) nombres.push_back(l.left(l.indexOf(':')));
  EXPECT_EQ(nombres, (std::vector<QByteArray>{"Host", "Content-Type", "Accept", "Accept-Encoding", "User-Agent",
                                              "Content-Length", "Connection", "Cache-Control"}));
  // The peer's port is known only at run time, so the expected value is put together from it.
  EXPECT_EQ(p[0].cabecera("Host"), "127.0.0.1:" + QByteArray::number(peer.puerto()));
  EXPECT_EQ(p[0].cabecera("Content-Type"), "application/json");
  EXPECT_EQ(p[0].cabecera("Accept"), "*/*");
  EXPECT_EQ(p[0].cabecera("Accept-Encoding"), "gzip, deflate, br");
  EXPECT_EQ(p[0].cabecera("User-Agent"), "Apache-HttpClient/4.5.5 (Java/16.0.1)");
  EXPECT_EQ(p[0].cabecera("Content-Length").toInt(), p[0].cuerpo.size());
  // doc() builds the document again after the CUFE and the date were stored. It must still equal
  // what was sent, so the document does not depend on them.
  EXPECT_EQ(json(p[0].cuerpo), doc());
  // Shows that the password does travel in the body, which gives the later check that the log
  // lacks it its meaning.
  EXPECT_EQ(json(p[0].cuerpo)["contrasenia"], "clave-secreta-disp");
  EXPECT_EQ(json(p[0].cuerpo)["idEmpresa"], "8765");
  const QString l = log();
  EXPECT_TRUE(l.contains("Enviar FACTURA FE00001234"));
  // The name of a document member stands for the whole body: if the document had been logged, this
  // would be found.
  EXPECT_FALSE(l.contains("listaDetalle"));
  EXPECT_FALSE(l.contains("clave-secreta-disp"));
  EXPECT_FALSE(l.contains("tok-empresa-disp"));

  // Printed again: already submitted, nothing sent.
  auto y = envio();
  kv::fe::enviar(y);
  // The CUFE now stored stops the second submission before any request, so the count stays at one.
  EXPECT_EQ(peer.peticiones().size(), 1u);
}

// The document carries the password and the token: a redirection to another host ends the submission with a
// message and the other host receives nothing.
TEST_F(Dispapeles, CredencialesNoSiguenUnaRedireccionAOtroServidor) {
  // A second peer with the same kind of certificate as the first, so an empty request list cannot
  // be put down to a failed TLS handshake.
  Servidor otro;
  // By the HTTP standard both codes repeat the request with its method and body, so following one
  // would deliver the credentials to the new address.
  for (const int estado : {307, 308}) {
    SCOPED_TRACE(estado);
    mensajes.clear();
    peer.responder({.estado = estado, .cabeceras = {{"Location", otro.url(kCamino).toUtf8()}}});
    // The other server stands ready to accept. If the redirection were followed, cufe-ajeno would
    // be stored and the checks below would fail.
    otro.responder({.estado = 200, .cuerpo = R"({"estadoProceso":1,"cufe":"cufe-ajeno"})"});
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_TRUE(otro.peticiones().empty());
    EXPECT_EQ(columna("FACT_CUFE"), "");
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains("no se envían las credenciales a otro servidor")) << mensajes[0].toStdString();
  }
}

// Each answer: what is stored, the one message, whether the point of sale is blocked (configured to).
TEST_F(Dispapeles, RespuestasYMensajes) {
  // Switched on so that the flag shows which answers count as a service failure and which as a
  // plain rejection.
  configurar("FACTURACION", "FACTURAS",
             "BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
  struct Caso {
    Servidor::Respuesta respuesta;
    const char* cufe;
    const char* mensaje;  // empty: none
    bool bloqueado;
  };
  // An HTTP error blocks the point of sale, while an answer of 200 or 201 that does not accept the
  // invoice leaves it open. To be accepted, an answer needs estadoProceso 1 and a code without
  // spaces, and if it names an invoice it has to be this one: 1235 is refused for 1234. Of the
  // error bodies, the ErrorMessage texts win over message, and a body that is not JSON is shown as
  // it came, except for the 502, which has a text of its own.
  const std::vector<Caso> casos = {
      {.respuesta = {.estado = 200,
                     .cuerpo = R"({"estadoProceso":0,"descripcionProceso":"Documento con errores",)"
                               R"("listaMensajesProceso":[{"descripcionMensaje":"Regla FAD06: fecha"},)"
                               R"({"descripcionMensaje":"Regla FAJ43: nombre"}]})"},
       .cufe = "",
       .mensaje = "Documento con errores\r\nRegla FAD06: fecha\r\nRegla FAJ43: nombre",
       .bloqueado = false},
      {.respuesta = {.estado = 200, .cuerpo = R"({"descripcionProceso":"sin estado","cufe":"c1"})"},
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 201, .cuerpo = R"({"estadoProceso":1,"cufe":""})"},
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 200, .cuerpo = R"({"estadoProceso":1,"cufe":"a b"})"},
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 200, .cuerpo = "<html>ok</html>"},
       .cufe = "",
       .mensaje = "respuesta sin CUFE",
       .bloqueado = false},
      {.respuesta = {.estado = 200,
                     .cuerpo = R"({"estadoProceso":1,"prefijo":"FE","consecutivo":1235,"cufe":"cufe-otra"})"},
       .cufe = "",
       .mensaje = "es de la factura FE1235",
       .bloqueado = false},
      {.respuesta = {.estado = 400,
                     .cuerpo = R"({"ErrorMessage":{"string":["Token inválido","Usuario inactivo"]},"message":"x"})"},
       .cufe = "",
       .mensaje = "Token inválido\nUsuario inactivo",
       .bloqueado = true},
      {.respuesta = {.estado = 502, .cuerpo = "<html>bad gateway</html>"},
       .cufe = "",
       .mensaje = "Error code 502, bad gateway error. Reintente en unos minutos.",
       .bloqueado = true},
      {.respuesta = {.estado = 401, .cuerpo = R"({"message":"No autorizado"})"},
       .cufe = "",
       .mensaje = "No autorizado",
       .bloqueado = true},
      {.respuesta = {.estado = 422, .cuerpo = R"({"errors":{"listaAdquirentes":["x"]}})"},
       .cufe = "",
       .mensaje = "listaAdquirentes",
       .bloqueado = true},
      {.respuesta = {.estado = 500, .cuerpo = "<html>falla</html>"},
       .cufe = "",
       .mensaje = "<html>falla</html>",
       .bloqueado = true},
      // Accepted, but the authority's date cannot be read: the code is kept (never sent twice), said apart.
      {.respuesta = {.estado = 200,
                     .cuerpo = R"({"estadoProceso":1,"cufe":"cufe-sin-fecha","consultaDian":"FecFac: ayer"})"},
       .cufe = "cufe-sin-fecha",
       .mensaje = "",
       .bloqueado = false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta.cuerpo.constData());
    // Undoes the block a previous row may have caused. The next statement clears the code, without
    // which the invoice would count as submitted and nothing would be sent.
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N' WHERE PTVT_ID = 1");
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL, FACT_FECHADIAN = NULL WHERE FACT_ID = 62");
    mensajes.clear();
    avisos.clear();
    peer.responder(c.respuesta);
    auto x = envio();
    kv::fe::enviar(x);
    EXPECT_EQ(columna("FACT_CUFE"), c.cufe);
    // Empty in every row, the accepted one included, because its date cannot be read and nothing
    // is stored in its place.
    EXPECT_EQ(columna("FACT_FECHADIAN"), "");
    // Tests the first character: an empty literal marks the accepted row, which must give one
    // notice and no message.
    if (*c.mensaje) {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      // Only a part is compared, since the message may carry more text around the provider's
      // words.
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    } else {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
      ASSERT_EQ(avisos.size(), 1);
      EXPECT_TRUE(avisos[0].contains("fecha de la DIAN")) << avisos[0].toStdString();
    }
    EXPECT_EQ(bloqueo(), c.bloqueado ? "S" : "N");
  }
  // One request per row, so not even the 502, whose message asks the user to try again, is
  // repeated by the program.
  EXPECT_EQ(peer.peticiones().size(), casos.size());
}

// The contingency gate, an address without https, an empty address, a time-out and a tip percentage that
// cannot be read: nothing stored, and said (except the empty address, which is silent).
TEST_F(Dispapeles, ContingenciaYFallasSinNadaAMedias) {
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'S' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
  // An ordinary submission during a contingency stops at the gate: no route is chosen, which ruta
  // shows by staying empty, and the peer hears nothing.
  auto x = envio();
  kv::fe::enviar(x);
  EXPECT_EQ(x.ruta, "");
  EXPECT_TRUE(peer.peticiones().empty());
  peer.responder({.estado = 200, .cuerpo = R"({"estadoProceso":1,"cufe":"cufe-c"})"});
  auto y = envio();
  // The explicit flag opens the gate for this one request. The document then goes out with the
  // contingency type 5.
  y.enviar_en_contingencia = true;
  kv::fe::enviar(y);
  EXPECT_EQ(y.ruta, "DISPAPELES");
  ASSERT_EQ(peer.peticiones().size(), 1u);
  EXPECT_EQ(json(peer.peticiones()[0].cuerpo)["tipodocumento"], "5");
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-c");
  // Put back to N; otherwise the cases below would end at the gate and never reach the fault each
  // of them prepares.
  ejecutar("UPDATE AUTORIZACIONES SET AUTO_CONTINGENCIA = 'N' WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");

  struct Falla {
    const char* nombre;
    // Run after the CUFE is cleared and before the counts are taken. What it changes stays for the
    // rows that follow, so their order matters.
    std::function<void()> preparar;
    const char* mensaje;  // empty: nothing said
  };
  // The first row drops the five letters of https and puts http in front, which leaves the same
  // host, port and path without TLS.
  const std::vector<Falla> fallas = {
      {"sin https", [&] { proveedor("http" + peer.url(kCamino).mid(5)); }, "debe empezar por https://"},
      {"sin dirección", [&] { proveedor(""); }, ""},
      {"tiempo agotado",
       [&] {
         // The row before left the address empty, so it is restored here, and the last row depends
         // on it too.
         proveedor(peer.url(kCamino));
         peer.responder({.sin_respuesta = true});
       },
       "Error enviando la factura electrónica FE00001234 a DISPAPELES"},
      {"propina ilegible",
       [&] {
         // A positive extra value replaces the -50 of SetUp, which goes out as a discount and not
         // as a tip. With it the percentage is needed, and the text diez is not a number.
         ejecutar("UPDATE FACTURAS SET FACT_EXTRA = 95 WHERE FACT_ID = 62");
         configurar("FACTURACION", "FACTURAS",
                    "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA", "diez");
       },
       "PORCENTAJE DE PROPINA"},
  };
  for (const Falla& f : fallas) {
    SCOPED_TRACE(f.nombre);
    // The contingency submission above stored a code, and an invoice that has one is not sent
    // again.
    ejecutar("UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62");
    f.preparar();
    const auto antes = peer.peticiones().size();
    // Kept to show that an empty address leaves no trace in the log either, not just no message.
    const QString log_antes = log();
    mensajes.clear();
    auto z = envio();
    // A short limit, so that the peer that never answers ends the wait in under half a second.
    z.tiempo_limite_fe = std::chrono::milliseconds(400);
    kv::fe::enviar(z);
    EXPECT_EQ(columna("FACT_CUFE"), "");
    if (*f.mensaje) {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(f.mensaje))) << mensajes[0].toStdString();
    } else {
      EXPECT_TRUE(mensajes.isEmpty());
      EXPECT_EQ(log(), log_antes);
    }
    // The time-out is the one case that does contact the peer, so its count is left unchecked. The
    // others must fail before anything is sent.
    if (QString(f.nombre) != "tiempo agotado") {
      EXPECT_EQ(peer.peticiones().size(), antes);
    }
  }
}

// The print rows' columns the route reads, from the stored lines: the currency, the number of lines, each
// line's rate code, national consumption rate and sugared-drinks unit tax and units.
TEST_F(Dispapeles, ColumnasDeLaFacturaImpresa) {
  // Without a currency of its own the invoice has to print as COP.
  ejecutar("UPDATE FACTURAS SET FACT_MONEDA = NULL WHERE FACT_ID = 62");
  // This flag on the article decides how FADE_IMPBA is read: as the sugared-drinks tax when set,
  // as the bag tax in the case that leaves it alone.
  ejecutar("UPDATE ARTICULO SET ARTI_ISVTA = 'S' WHERE ARTI_COD = '2002'");
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_IMPBA = 105, FADE_INALCM = 432 WHERE FACT_ID = 62 AND FADE_ITEM = 2");
  ejecutar("UPDATE FACTURAS_DETALLE SET FADE_TIVA = NULL WHERE FACT_ID = 62 AND FADE_ITEM = 1");
  // One row comes back per invoice line, in line order, and the checks index it as row and then
  // column. For the total, fromRaw counts ten-thousandths: 5400, 1.5, 105 and 432 add up to
  // 5938.5, written as 59385000.
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT MONEDA, NUMITEMS, TARIFA, INALCP, ITIMPBAU, ITIMPBAC, MONEDAFAC, TOTAL "
                           "FROM IMPR_FACTURA(62, 'N')");
  ASSERT_EQ(f.size(), 2u);
  // The expected code is read from the article and not written down, so the check holds whatever
  // rate the demo data gives it.
  const QVariant articulo_tarifa = valor("SELECT TAIV_COD FROM ARTICULO WHERE ARTI_COD = '2001'");
  EXPECT_EQ(kv::texto_valor(f[0][0]), "COP");
  EXPECT_EQ(f[0][1].toInt(), 2);
  EXPECT_EQ(f[0][2].toInt(), articulo_tarifa.toInt());  // no code of its own: the article's
  EXPECT_EQ(f[1][2].toInt(), 0);
  // The first line has no national consumption, so its rate has to come back as zero.
  EXPECT_EQ(kv::decimal_de(f[0][3]), kv::Decimal());
  EXPECT_EQ(kv::decimal_de(f[1][3]), kv::Decimal(8));  // 432 over 5400
  EXPECT_EQ(kv::decimal_de(f[0][4]), kv::Decimal());
  EXPECT_EQ(kv::decimal_de(f[1][4]), kv::Decimal(35));  // 105 over 3 units
  EXPECT_EQ(kv::decimal_de(f[1][5]), kv::Decimal(3));
  // The columns that were there keep their values.
  EXPECT_EQ(kv::decimal_de(f[1][7]), kv::Decimal::fromRaw(59385000));  // 5400 + 1.5 + 105 + 432
  ejecutar("UPDATE FACTURAS SET FACT_MONEDA = 'USD', FACT_TRM = 4000 WHERE FACT_ID = 62");
  EXPECT_EQ(kv::texto_valor(kv::filas(e.dm->Ketrova, "SELECT MONEDA FROM IMPR_FACTURA(62, 'S')")[0][0]), "USD");
}

// --- two desks on the server -------------------------------------------------------------------------------

class DispapelesServidor : public Dispapeles {
 protected:
  // Two desks need a database that several connections can use at once, so this fixture runs the
  // same invoice against a server.
  DispapelesServidor() : Dispapeles(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Stands before the base SetUp, which connects and would be the first step to depend on the
    // server.
    KV_REQUIERE_SERVIDOR();
    Dispapeles::SetUp();
  }
};

// Two connections submit the same invoice at the same time. The first to start keeps it until its
// answer arrives, and the other is turned away with a message and sends nothing.
TEST_F(DispapelesServidor, DosEquiposEnvianLaFacturaUnaVez) {
  // Ends with the closing brace that both answers below leave out, so neither is valid JSON
  // without it.
  const char* fecha = R"(,"consultaDian":"FecFac: 2026-03-14\nHorFac: 09:06:10-05:00"})";
  // The delay keeps the first submission open long enough for the second desk to try while it is
  // still under way.
  peer.responder(
      {.estado = 200, .cuerpo = R"({"estadoProceso":1,"cufe":"cufe-una-vez")" + QByteArray(fecha), .demora_ms = 700});
  // Queued with a code of its own so that a second request would be answered and seen, not left
  // hanging.
  peer.responder({.estado = 200, .cuerpo = R"({"estadoProceso":1,"cufe":"cufe-dos-veces")" + QByteArray(fecha)});
  // The second desk has its own connection, as a real one would, and the thread works through it
  // while the main thread uses the fixture's.
  kv::Attachment otro;
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  // Filled from the thread, so it is separate from the fixture's list, which the main thread
  // writes meanwhile; a QStringList has no locking.
  QStringList mensajes_otro;
  std::thread primero([&] {
    auto x = envio(&otro);
    x.mensaje = [&](const QString& t) { mensajes_otro << t; };
    x.aviso = [&](const QString& t) { mensajes_otro << t; };
    kv::fe::enviar(x);
  });
  // Waits until the first request has reached the peer. Without this either desk could come first
  // and the expectations below would depend on timing.
  ASSERT_TRUE(peer.espera_peticiones(1));
  auto y = envio();
  kv::fe::enviar(y);
  // The join comes before the checks, because the other desk's list and the stored code are final
  // only when its submission has ended.
  primero.join();
  EXPECT_EQ(peer.peticiones().size(), 1u);
  EXPECT_TRUE(mensajes_otro.isEmpty()) << mensajes_otro.join(" | ").toStdString();
  // The desk that was turned away gets a single message, and the code stored is the one the first
  // desk received.
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("se está enviando desde otro equipo")) << mensajes[0].toStdString();
  EXPECT_EQ(columna("FACT_CUFE"), "cufe-una-vez");
}

}  // namespace
