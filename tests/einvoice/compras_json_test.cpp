// The JSON routes of the purchase documents on the demo's unsent purchase invoice FC 000103 (type 21), purchase
// return DC 000002 (24), supplier debit note NDP 000003 (51) and supplier credit note NCP 000001 (52), through the
// one sender with a local HTTPS peer: each route's documents as golden JSON (member order kept), the Parts' cases
// as table rows, the request on the wire and its log entry (without the token or the body), the answers as a
// table (status x body -> stored code, message), a write-back that fails, and two desks on the server.
#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include <thread>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/proveedores.h"
#include "tests/einvoice/demo_fe.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using Json = nlohmann::ordered_json;
using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

// A purchase document of the demo: its type, id, prefix and number, code column.
struct DocumentoCompra {
  // Prefix plus the number in six digits. The tests also build the expected log titles and some
  // expected codes from it.
  const char* nombre;
  int tipo;
  // The row's key, which need not match the printed number: FC000103 is row 3.
  long long id;
  // The table and the two columns are pasted into the SQL text, since identifiers cannot be bound
  // as parameters. They must therefore stay constants of this table; only the id is bound.
  const char* tabla;
  // The column that receives the CUDS. NULL there means that the document has not been sent.
  const char* codigo;
  const char* clave;
};
// Row 3 of the purchase invoices. Rows 1 and 2 are FC101 and FC102, which the credit note and the
// return refer to.
const DocumentoCompra kFacturaCompra{
    .nombre = "FC000103", .tipo = 21, .id = 3, .tabla = "FACTURAS_COMPRA", .codigo = "FACO_NRONDE", .clave = "FACO_ID"};
const DocumentoCompra kDevolucionCompra{.nombre = "DC000002",
                                        .tipo = 24,
                                        .id = 2,
                                        .tabla = "DEVOLUCIONES_COMPRAS",
                                        .codigo = "DVCO_CUDS",
                                        .clave = "DVCO_ID"};
// Here the key and the number happen to agree, both 3; the helpers still look the row up by the
// key.
const DocumentoCompra kDebitoCompra{.nombre = "NDP000003",
                                    .tipo = 51,
                                    .id = 3,
                                    .tabla = "NOTAS_DEBITO_PROVEEDOR",
                                    .codigo = "NDPR_NRONDE",
                                    .clave = "NDPR_ID"};
const DocumentoCompra kCreditoCompra{.nombre = "NCP000001",
                                     .tipo = 52,
                                     .id = 1,
                                     .tabla = "NOTAS_CREDITO_PROVEEDOR",
                                     .codigo = "NCPR_NRONCE",
                                     .clave = "NCPR_ID"};

// A type other than 21, 24 and 51 falls through to the credit note, so a table row must hold one
// of the four types. The reference is to a constant of this namespace and stays valid for the
// whole run.
const DocumentoCompra& documento_de(int tipo) {
  return tipo == 21 ? kFacturaCompra : tipo == 24 ? kDevolucionCompra : tipo == 51 ? kDebitoCompra : kCreditoCompra;
}

// The shared ground of these tests: SetUp fixes the demo's rows, the helpers change rows or
// settings, and then documento builds a document without sending it or enviar runs the sender
// against the peer. The messages of the sender end up in two lists instead of windows.
class ComprasJson : public ::testing::Test {
 protected:
  // The default value gives gtest the constructor without arguments that it needs, while the
  // derived fixture can ask for the server mode.
  explicit ComprasJson(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido)
      : e(modo) {}
  // The connection comes first, because the statements below run on it. The CA must be in place
  // before the first send, or the peer's certificate would not verify.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.inst.directorio());
    e.dm->modulo = "COMPRAS";
    // Fixed dates and hours for the golden documents.
    sql("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-12-01', FACO_VENCE = DATE '2026-12-31' WHERE FACO_ID = 3");
    // These are the invoices that the return and the credit note refer to. Their dates come out as
    // the reference's issue_date: 2026-12-02 for FC102 and 2026-11-20 for FC101.
    sql("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-12-02' WHERE FACO_ID = 2");
    sql("UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2026-11-20' WHERE FACO_ID = 1");
    sql("UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FECHA = DATE '2026-12-05' WHERE DVCO_ID = 2");
    // Due 30 days after its date, which is the duration_measure of 30 in the PLEMSI document and
    // the periododepagoa of 30 in the DISPAPELES one.
    sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_FECHA = DATE '2026-12-01', NDPR_VENCE = DATE '2026-12-31' "
        "WHERE NDPR_ID = 3");
    sql("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_FECHA = DATE '2026-12-03' WHERE NCPR_ID = 1");
    // The documents take their hour from the audit row: 10:11:12 is the "time" that each PLEMSI
    // golden document expects, and part of fechafacturacion in DISPAPELES.
    sql("UPDATE AUDITORIA SET AUDI_FECHA = DATE '2026-12-01', AUDI_HORA = TIME '10:11:12' "
        "WHERE TIDO_COD IN (21, 24, 51, 52)");
    // The suppliers: a postal zone, a responsibility of the map and one outside it, the city of a coded place,
    // no e-invoice address (the general one goes instead).
    sql("UPDATE TERCEROS SET TERC_ZONAPOSTAL = '760001', TERC_RESPRUT = 'O-13', TERC_EMAILFE = NULL "
        "WHERE TERC_NIT = '805017300'");
    // The code outside the map: it goes out as it stands, "O-48", while O-13 becomes 7 in the
    // PLEMSI documents.
    sql("UPDATE TERCEROS SET TERC_RESPRUT = 'O-48' WHERE TERC_NIT = '900111222'");
    // Both suppliers get the same city, so the golden documents share municipality 149 in PLEMSI
    // and 11001 in DISPAPELES.
    sql("UPDATE TERCEROS SET CIUD_COD = (SELECT CIUD_COD FROM TERCEROS WHERE TERC_NIT = '52987654') "
        "WHERE TERC_NIT IN ('805017300', '900111222')");
    // The provider rows: the invoice's serves the return and the credit note (their support documents).
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'PLEMSI', AUTO_URL = ?, AUTO_TOKENEMP = 'usuario-ds', "
        "AUTO_TOKENPSW = 'token-secreto-ds' WHERE TIDO_COD IN (21, 51)",
        {peer.url("/plemsi/")});
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    // DATAICO's addresses are settings: the support documents' and the adjustment notes'.
    configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", peer.url("/dataico/"));
    // Both settings carry the path "/dataico/", which must not show on the wire: the route has its
    // own path and takes only the host from here.
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", peer.url("/dataico/"));
    // DISPAPELES' account is the installation's.
    ajustes.escribir(ajustes.usuario, "[General]\nid_empresa_dispapeles=8765\nusuario_dispapeles=usuario-disp\n");
  }
  // The provider rows name another route, with its own account and token.
  void ruta(const char* clave) {
    // Only the key and the account change. The token and the address written by SetUp stay, so the
    // tests expect the same token whatever the route. Call it before building or sending, because
    // both read these rows.
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = 'cuenta-ds-7' WHERE TIDO_COD IN (21, 51)", {clave});
  }
  // Runs on the connection that envio also hands to the sender by default, so a change made here
  // is visible to the next document.
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  // Blanks at both ends are dropped, and the tests compare a column that is NULL with an empty
  // string.
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, s, p)).trimmed();
  }
  // MATCHING names the three key columns, so a second call for the same property overwrites its
  // value and adds no second row. DataicoEnElCableYSusRespuestas relies on this when it changes
  // the address twice.
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    // The reload follows the write, so that the data module works with the value just stored.
    e.dm->cargue_configuracion();
  }
  // For the invoice this becomes SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = ?, with 3
  // bound to it.
  QString codigo(const DocumentoCompra& d) {
    return valor(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.codigo, d.tabla, d.clave), {d.id});
  }
  // Makes the document unsent again. A document with a code is not sent a second time, so a test
  // that sends the same one repeatedly needs this before each send.
  void sin_codigo(const DocumentoCompra& d) {
    sql(QString("UPDATE %1 SET %2 = NULL WHERE %3 = ?").arg(d.tabla, d.codigo, d.clave), {d.id});
  }
  // Without a connection of its own the record uses the fixture's. The two callbacks capture this,
  // so the record must not outlive the fixture; each caller keeps it in a local variable.
  kv::fe::Envio envio(const DocumentoCompra& d, kv::Attachment* db = nullptr) {
    kv::fe::Envio x;
    x.db = db ? db : &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = d.tipo;
    x.id = d.id;
    // Messages and notices are kept apart, so a test can demand that one list is empty without
    // looking at the other.
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  // Sends the document through the sender as its print window does; the route that ran.
  QString enviar(const DocumentoCompra& d, std::chrono::milliseconds limite = std::chrono::milliseconds(0)) {
    // The record is a local one, made anew for each send, so nothing of an earlier send remains in
    // it.
    auto x = envio(d);
    x.tiempo_limite_fe = limite;
    kv::fe::enviar(x);
    // Read after the send, because the sender fills it in. It is empty when the document already
    // has its code and no route runs.
    return x.ruta;
  }
  // The document as the route of that key builds it.
  QByteArray documento(const DocumentoCompra& d, QString* error = nullptr, const QString& clave = "PLEMSI",
                       bool depuracion = false) {
    // Loads the kind and the document first, as the provider lookup in the next statement needs
    // both. Nothing is sent and no code is stored, so a test can build the bytes first and compare
    // them with what the peer receives.
    kv::fe::Envio v = kv::test::envio_documento(e.dm->Ketrova, d.tipo, d.id, {}, depuracion);
    v.proveedor = kv::fe::proveedor_documento(e.dm->Ketrova, *v.clase, v.documento, &v.cufe_factura);
    QString err;
    // Whatever key is not DATAICO or DISPAPELES builds the PLEMSI document, so a misspelt key
    // would be tested as PLEMSI.
    const QByteArray doc = clave == "DATAICO"      ? kv::fe::documento_dataico(v, err)
                           : clave == "DISPAPELES" ? kv::fe::documento_dispapeles(v, err)
                                                   : kv::fe::documento_plemsi(v, err);
    // A caller that passes no pointer does not see the error; those tests compare the returned
    // bytes or members instead.
    if (error) *error = err;
    return doc;
  }
  // A log that does not exist reads as empty. FallosAntesYDespuesDelCable uses this to show that a
  // send stopped early leaves no entry.
  QString log(const char* camino) const {
    QFile f(e.inst.directorio() + camino);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Always marks the body as JSON. Table rows that need an HTML page or an answer without a
  // content type build the answer by hand.
  static Servidor::Respuesta json(int estado, const QByteArray& cuerpo) {
    return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  }
  // An answer to a submission and what it leaves: the code stored (empty: none), part of the one message
  // (empty: none).
  struct CasoRespuesta {
    // Shown in the trace, so a failure inside the shared loop can be told by its row.
    const char* nombre;
    Servidor::Respuesta respuesta;
    const char* codigo;
    const char* mensaje;
  };
  // Each answer to the document sent afresh; no message carries the token.
  void comprobar_respuestas(const DocumentoCompra& d, const std::vector<CasoRespuesta>& casos,
                            std::chrono::milliseconds limite = std::chrono::milliseconds(0)) {
    // The order matters: old messages are dropped, the code is removed and the answer is set
    // before the send. Without the second step, the row after an accepted answer would send
    // nothing and its checks would look at the earlier code.
    for (const CasoRespuesta& c : casos) {
      SCOPED_TRACE(c.nombre);
      mensajes.clear();
      sin_codigo(d);
      peer.responder(c.respuesta);
      enviar(d, limite);
      // Checked in refused rows as well, where the expected code is empty: a refusal must leave
      // the column without a value.
      EXPECT_EQ(codigo(d), c.codigo);
      // An empty text demands silence, not just any message; otherwise there must be exactly one
      // message, so a route that reports the same failure twice does not pass.
      if (QByteArray(c.mensaje).isEmpty()) {
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
      } else {
        // Stops before the index below if the list is empty.
        ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
        EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
        EXPECT_FALSE(mensajes[0].contains("token-secreto-ds"));
      }
    }
  }

  // Members are built in this order, so the settings folders exist before the environment is
  // created and are removed after it is gone.
  kv::test::CarpetasAjustes ajustes;
  kv::test::Entorno e;
  Servidor peer;
  QStringList mensajes, avisos;
};

// The supplier as the invoice and the return write it, with each id as text. The two supplier
// notes write most ids as numbers, so their golden documents spell the seller out instead of using
// this.
const char* const kLacteosTexto = R"({"identification_number":"805017300","dv":"1","name":"LACTEOS DEL VALLE S.A.",
  "phone":"602 4450011","address":"AUTOPISTA SUR # 12-40","postal_zone_code":"760001",
  "email":"despachos@lacteosdelvalle.com.co","merchant_registration":"","type_document_identification_id":"6",
  "type_organization_id":"1","type_regime_id":"1","type_liability_id":"7","municipality_id":"149"})";

// Builds each document on the rows as SetUp leaves them and compares it whole, so a new, missing
// or moved member shows here. The variants further down then look at one member at a time.
TEST_F(ComprasJson, DocumentosDoradosPlemsi) {
  // The document is held by reference, which is fine because the four documents are constants of
  // this namespace.
  struct Caso {
    const DocumentoCompra& d;
    std::string esperado;
  };
  // The invoice is 48 x 1450 = 69600, plus 5 % (3480) = 73080. The return is 6 x 1400 = 8400, plus
  // 420 = 8820, and its line carries 8820 in line_extension_amount while the tax group below has
  // the base of 8400. The credit note is 50000 plus 19 % (9500) = 59500.
  const std::vector<Caso> casos = {
      {.d = kFacturaCompra,
       .esperado = std::string(R"({"prefix":"FC","date":"2026-12-01","time":"10:11:12","number":103,
        "send_email":"true","resolution":"18764052896411","seller":)") +
                   kLacteosTexto + R"(,
        "payment":{"payment_method_id":"1","payment_form_id":"1","payment_due_date":"2026-12-31",
          "duration_measure":30},
        "items":[{"code":"3001","description":"YOGURT DE FRESA X 200 G","base_quantity":48,"invoiced_quantity":48,
          "brandname":"MARCA","modelname":"MODELO","unit_measure_id":"70","line_extension_amount":69600,
          "price_amount":1450,"free_of_charge_indicator":false,"type_item_identification_id":4,
          "start_date":"2026-12-01","type_generation_transmition_id":1,
          "tax_totals":[{"tax_id":1,"percent":5,"tax_amount":3480.00,"taxable_amount":69600.00}]}],
        "invoiceBaseTotal":73080.00,"invoiceTaxExclusiveTotal":69600.00,"invoiceTaxInclusiveTotal":73080.00,
        "totalToPay":73080,"allTaxTotals":[{"tax_id":1,"tax_amount":3480.00,"percent":5,"taxable_amount":69600.00}]})"},
      {.d = kDevolucionCompra,
       .esperado = std::string(R"({"prefix":"DC","date":"2026-12-05","time":"10:11:12","number":2,
        "send_email":"true","resolution":"18764052896413","seller":)") +
                   kLacteosTexto + R"(,
        "invoiceReference":{"issue_date":"2026-12-02",
          "uuid":"a3d9f1c7e5b2084d6c1e3f5a7b9d0c2e4f6a8b1d3c5e7f9a0b2c4d6e8f1a3b5c7d9e0f2a4b6c8d1e3f5a7b9c0d2e4f6",
          "number":"FC102"},
        "discrepancy":{"code":1,"description":"Devolulcion del bien o servicio"},
        "items":[{"code":"3001","description":"YOGURT DE FRESA X 200 G","base_quantity":6,"invoiced_quantity":6,
          "brandname":"MARCA","modelname":"MODELO","unit_measure_id":"70","line_extension_amount":8820,
          "price_amount":1400,"free_of_charge_indicator":false,"type_item_identification_id":4,
          "start_date":"2026-12-05","type_generation_transmition_id":1,
          "tax_totals":[{"tax_id":1,"percent":5,"tax_amount":420.00,"taxable_amount":8820.00}]}],
        "invoiceBaseTotal":8820.00,"invoiceTaxExclusiveTotal":8400.00,"invoiceTaxInclusiveTotal":8820.00,
        "totalToPay":8820,"allTaxTotals":[{"tax_id":1,"tax_amount":420.00,"percent":5,"taxable_amount":8400.00}]})"},
      {.d = kDebitoCompra,
       .esperado = R"j({"prefix":"NDP","date":"2026-12-01","time":"10:11:12","number":3,"send_email":"true",
        "resolution":"18764052896412",
        "seller":{"identification_number":"805017300","dv":"1","name":"LACTEOS DEL VALLE S.A.",
          "phone":"602 4450011","address":"AUTOPISTA SUR # 12-40","postal_zone_code":"760001",
          "email":"despachos@lacteosdelvalle.com.co","type_document_identification_id":6,"type_organization_id":1,
          "type_regime_id":1,"type_liability_id":"7","municipality_id":149},
        "payment":{"payment_method_id":1,"payment_form_id":1,"payment_due_date":"2026-12-31","duration_measure":30},
        "items":[{"code":"01","description":"BODEGAJE DE CONTENEDOR (USD 250)","base_quantity":1,
          "invoiced_quantity":1,"brandname":"MARCA","modelname":"MODELO","unit_measure_id":70,
          "line_extension_amount":1000000,"price_amount":1000000,"free_of_charge_indicator":false,
          "type_item_identification_id":4,"start_date":"2026-12-01","type_generation_transmition_id":1,
          "tax_totals":[{"tax_id":1,"percent":0,"tax_amount":0.00,"taxable_amount":1000000.00}]}],
        "invoiceBaseTotal":1000000.00,"invoiceTaxExclusiveTotal":1000000.00,"invoiceTaxInclusiveTotal":1000000.00,
        "totalToPay":1000000,
        "allTaxTotals":[{"tax_id":1,"tax_amount":0.00,"percent":0,"taxable_amount":1000000.00}]})j"},
      {.d = kCreditoCompra,
       .esperado = R"({"prefix":"NCP","date":"2026-12-03","time":"10:11:12","number":1,"send_email":"true",
        "resolution":"18764052896414","discrepancy":{"code":2,"description":"Anulación solicitada por el emisor"},
        "seller":{"identification_number":"900111222","dv":"1","name":"DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.",
          "phone":"602 3330101","address":"CALLE 10 # 40-20","postal_zone_code":"",
          "email":"pedidos@bebidasdelvalle.com.co","merchant_registration":"","type_document_identification_id":6,
          "type_organization_id":1,"type_regime_id":1,"type_liability_id":"O-48","municipality_id":149},
        "invoiceReference":{"issue_date":"2026-11-20",
          "uuid":"5f2c8a61d0e94b7a83c61f09e2b7d4a0c13e5b8f6a7d9e0c2b4f6a8d0e1c3b5a7f9d1e3c5b7a9f0e2d4c6b8a0f1e3d5c",
          "number":"FC101"},
        "items":[{"code":"02","description":"DESCUENTO COMERCIAL POR VOLUMEN","base_quantity":1,
          "invoiced_quantity":1,"unit_measure_id":70,"line_extension_amount":50000,"price_amount":50000,
          "free_of_charge_indicator":false,"type_item_identification_id":4,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":9500,"taxable_amount":50000.00}]}],
        "notes":"Descuento pactado por el volumen del mes.",
        "invoiceBaseTotal":50000.00,"invoiceTaxExclusiveTotal":50000.00,"invoiceTaxInclusiveTotal":59500.00,
        "totalToPay":59500,"allTaxTotals":[{"tax_id":1,"tax_amount":9500.00,"percent":19,"taxable_amount":50000.00}]})"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.d.nombre);
    QString error;
    const QByteArray d = documento(c.d, &error);
    // An error text ends the test here, before an unusable document is parsed.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_JSON(kv::test::json(d), Json::parse(c.esperado));
    // One member per line, lines ending in CR LF, the body from its brace.
    EXPECT_TRUE(d.startsWith("{\r\n")) << d.left(20).toStdString();
    // With each CR LF pair taken out, a line feed that is left would be one without its carriage
    // return. The copy is needed because replace changes the array it is called on.
    EXPECT_FALSE(QByteArray(d).replace("\r\n", "").contains('\n'));
  }
}

// One member of a document after some changes to its rows; a missing member reads as null.
struct CasoVarianteCompra {
  // Doubles as the name of the generated test, so it must be different in each row.
  const char* nombre;
  int tipo;
  // Statements that run in this order before the document is built; an empty list tests the rows
  // as SetUp leaves them.
  std::vector<const char*> cambios;
  const char* miembro;  // a JSON pointer
  // JSON text, not a plain value: a string needs its own quotes inside the literal, so "72558" is
  // the number and R"("2")" is the string.
  const char* esperado;
  // Rows of the PLEMSI route leave this out; the others name DATAICO or DISPAPELES as the last
  // value.
  const char* ruta = "PLEMSI";
};

// Amounts and rates in the changes agree with the demo's invoice. ICA of 9.66 per thousand is
// 0.966 per cent, and 69600 x 0.00966 = 672.34. A 15 % retention on the tax of 3480 is 522, which
// leaves 73080 - 522 = 72558 to pay. The return and the credit note keep 9.66 undivided. On the
// debit note, 9660 is taken off the total (1000000 - 9660 = 990340) although the list of
// retentions stays empty.
std::vector<CasoVarianteCompra> variantes_compra() {
  return {
      {"sin retenciones sin total final", 21, {}, "/finalTotalToPay", "null"},
      {"sin descuento sin generalAllowances", 21, {}, "/generalAllowances", "null"},
      {"ICA 9.66 es 0.966",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_RTICAPOR = 9.66, FACO_RTICAMONTO = 672.34 WHERE FACO_ID = 3"},
       "/allHoldingsTaxTotals",
       R"([{"tax_id":7,"tax_amount":672.34,"percent":0.966,"taxable_amount":69600}])"},
      {"solo retencion de IVA",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_RTIVAPOR = 15, FACO_RTIVAMONTO = 522 WHERE FACO_ID = 3"},
       "/allHoldingsTaxTotals",
       R"([{"tax_id":5,"tax_amount":522,"percent":15,"taxable_amount":3480}])"},
      {"solo retencion de IVA total final",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_RTIVAPOR = 15, FACO_RTIVAMONTO = 522 WHERE FACO_ID = 3"},
       "/finalTotalToPay",
       "72558"},
      {"000123 es 123", 21, {"UPDATE FACTURAS_COMPRA SET FACO_NUMERO = '000123' WHERE FACO_ID = 3"}, "/number", "123"},
      {"resolucion 1 a 500 contiene 000123",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_NUMERO = '000123' WHERE FACO_ID = 3"},
       "/resolution",
       R"("18764052896411")"},
      {"persona natural",
       21,
       {"UPDATE TERCEROS SET TERC_TIPOID = '13' WHERE TERC_NIT = '805017300'"},
       "/seller/type_organization_id",
       R"("2")"},
      {"correo de factura electronica vacio",
       21,
       {"UPDATE TERCEROS SET TERC_EMAILFE = ' ' WHERE TERC_NIT = '805017300'"},
       "/seller/email",
       R"("despachos@lacteosdelvalle.com.co")"},
      {"correo de factura electronica",
       21,
       {"UPDATE TERCEROS SET TERC_EMAILFE = 'ds@lacteos.co' WHERE TERC_NIT = '805017300'"},
       "/seller/email",
       R"("ds@lacteos.co")"},
      {"devolucion sin factura",
       24,
       {"UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FACTURA = 'FC000999' WHERE DVCO_ID = 2"},
       "/invoiceReference",
       "null"},
      {"devolucion sin factura conserva la discrepancia",
       24,
       {"UPDATE DEVOLUCIONES_COMPRAS SET DVCO_FACTURA = 'FC000999' WHERE DVCO_ID = 2"},
       "/discrepancy",
       R"({"code":1,"description":"Devolulcion del bien o servicio"})"},
      {"devolucion ICA sin dividir",
       24,
       {"UPDATE DEVOLUCIONES_COMPRAS SET DVCO_RTICAPORC = 9.66, DVCO_RTICAMONTO = 81.14 WHERE DVCO_ID = 2"},
       "/allHoldingsTaxTotals",
       R"([{"tax_id":7,"tax_amount":81.14,"percent":9.66,"taxable_amount":8400}])"},
      {"BASE0 cero con BASE1 y BASE2",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE1 = 600000, NDPR_IVA1 = 114000, "
        "NDPR_BASE2 = 400000, NDPR_IVA2 = 20000 WHERE NDPR_ID = 3"},
       "/allTaxTotals",
       R"([{"tax_id":1,"tax_amount":114000,"percent":19,"taxable_amount":600000},
           {"tax_id":1,"tax_amount":20000,"percent":5,"taxable_amount":400000}])"},
      {"BASE0 cero con BASE1 y BASE2 lineas",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE1 = 600000, NDPR_IVA1 = 114000, "
        "NDPR_BASE2 = 400000, NDPR_IVA2 = 20000 WHERE NDPR_ID = 3"},
       "/items/1",
       R"j({"code":"03","description":"BODEGAJE DE CONTENEDOR (USD 250)","base_quantity":1,"invoiced_quantity":1,
           "unit_measure_id":70,"line_extension_amount":400000,"price_amount":400000,
           "free_of_charge_indicator":false,"type_item_identification_id":4,
           "tax_totals":[{"tax_id":1,"percent":5,"tax_amount":20000,"taxable_amount":400000}]})j"},
      {"solo BASE3 sin lineas",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE3 = 1000000 WHERE NDPR_ID = 3"},
       "/items",
       "[]"},
      {"solo BASE3 sin grupos",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE3 = 1000000 WHERE NDPR_ID = 3"},
       "/allTaxTotals",
       "[]"},
      {"debito solo ICA lista vacia",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_RTICAPORC = 9.66, NDPR_RTICAMONTO = 9660 WHERE NDPR_ID = 3"},
       "/allHoldingsTaxTotals",
       "[]"},
      {"debito solo ICA total final",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_RTICAPORC = 9.66, NDPR_RTICAMONTO = 9660 WHERE NDPR_ID = 3"},
       "/finalTotalToPay",
       "990340"},
      {"debito con matricula",
       51,
       {"UPDATE TERCEROS SET TERC_MATRICULA = '123-4' WHERE TERC_NIT = '805017300'"},
       "/seller/merchant_registration",
       R"("123-4")"},
      {"credito con ICA",
       52,
       {"UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_RTICAPORC = 9.66, NCPR_RTICAMONTO = 483 WHERE NCPR_ID = 1"},
       "/allHoldingsTaxTotals",
       R"([{"tax_id":7,"tax_amount":483,"percent":9.66,"taxable_amount":50000}])"},
      {"credito O-13 desnudo",
       52,
       {"UPDATE TERCEROS SET TERC_RESPRUT = 'O-13' WHERE TERC_NIT = '900111222'"},
       "/seller/type_liability_id",
       "7"},
      {"Dataico fecha dia mes ano",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_FECHA = DATE '2024-03-07' WHERE FACO_ID = 3"},
       "/support_doc/payment_date",
       R"("07/03/2024")",
       "DATAICO"},
      {"Dataico 000123 es 123",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_NUMERO = '000123' WHERE FACO_ID = 3"},
       "/support_doc/number",
       "123",
       "DATAICO"},
      {"Dataico descuento y adicional",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_DTOMONTO = 100, FACO_ADICIONAL = 50.5 WHERE FACO_ID = 3"},
       "/support_doc/charges",
       R"([{"base-amount":100,"reason":"Descuento","discount":true},
           {"base-amount":50.5,"reason":"Valor Adicional","discount":false}])",
       "DATAICO"},
      {"Dataico devolucion descuento base_amount",
       24,
       {"UPDATE DEVOLUCIONES_COMPRAS SET DVCO_DTOMONTO = 100 WHERE DVCO_ID = 2"},
       "/support_doc_adjustment/charges",
       R"([{"base_amount":100,"reason":"Descuento","discount":true}])",
       "DATAICO"},
      {"Dataico sin cargos", 21, {}, "/support_doc/charges", "null", "DATAICO"},
      {"Dataico solo retencion de IVA",
       21,
       {"UPDATE FACTURAS_COMPRA SET FACO_RTIVAPOR = 15, FACO_RTIVAMONTO = 522 WHERE FACO_ID = 3"},
       "/support_doc/retentions",
       R"([{"tax_category":"RET_IVA","tax_rate":15}])",
       "DATAICO"},
      {"Dataico consumo 0.5",
       21,
       {"UPDATE FACTURAS_COMPRAS_DETALLE SET FCDE_CONSUMO = 0.5 WHERE FACO_ID = 3"},
       "/support_doc/items/0/taxes",
       R"([{"tax-category":"IVA","tax-rate":5},{"tax-category":"IMP_CONSUMO_LICOR","tax-amount":0.50}])",
       "DATAICO"},
      {"Dataico no residente",
       21,
       {"UPDATE PROVEEDORES SET PROV_RESIDENTE = 'N' WHERE TERC_NIT = '805017300'"},
       "/support_doc/resident_type",
       R"("NO_RESIDENTE")",
       "DATAICO"},
      {"Dataico nota BASE1 y BASE3",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE1 = 600, NDPR_IVA1 = 114, NDPR_BASE3 = 400 "
        "WHERE NDPR_ID = 3"},
       "/support_doc/items",
       R"j([{"sku":"01","quantity":1,"description":"BODEGAJE DE CONTENEDOR (USD 250)","measuring-unit":"94",
            "price":600,"taxes":[{"tax-category":"IVA","tax-rate":19}]},
           {"sku":"03","quantity":1,"description":"BODEGAJE DE CONTENEDOR (USD 250)","measuring-unit":"94",
            "price":400,"taxes":[{"tax-category":"IVA","tax-rate":16}]}])j",
       "DATAICO"},
      {"Dataico credito IDTIPONE 11",
       52,
       {"UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_TIPONE = 11 WHERE NCPR_ID = 1"},
       "/support_doc_adjustment/discrepancy_code",
       R"("ANULACION")",
       "DATAICO"},
      {"Dataico credito IDTIPONE 15",
       52,
       {"UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_TIPONE = 15 WHERE NCPR_ID = 1"},
       "/support_doc_adjustment/discrepancy_code",
       "null",
       "DATAICO"},
      {"Dispapeles BASE0 y BASE2 dos lineas",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 600000, NDPR_BASE2 = 400000, NDPR_IVA2 = 20000 "
        "WHERE NDPR_ID = 3"},
       "/CantidadLineas",
       "2",
       "DISPAPELES"},
      {"Dispapeles BASE0 y BASE2 impuestos",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 600000, NDPR_BASE2 = 400000, NDPR_IVA2 = 20000 "
        "WHERE NDPR_ID = 3"},
       "/listaImpuestos",
       R"([{"codigoImpuestoRetencion":"01","porcentaje":0.00,"valorImpuestoRetencion":0.00,
            "baseimponible":1000000.00,"isAutoRetenido":false},
           {"codigoImpuestoRetencion":"01","porcentaje":5.00,"valorImpuestoRetencion":20000.00,
            "baseimponible":1000000.00,"isAutoRetenido":false}])",
       "DISPAPELES"},
      {"Dispapeles BASE0 y BASE2 solo la primera con periodo",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 600000, NDPR_BASE2 = 400000, NDPR_IVA2 = 20000 "
        "WHERE NDPR_ID = 3"},
       "/listaDetalle/1/listaCamposAdicionales",
       "null",
       "DISPAPELES"},
      {"Dispapeles solo BASE3 sin lineas",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE3 = 1000000 WHERE NDPR_ID = 3"},
       "/listaDetalle",
       "[]",
       "DISPAPELES"},
      {"Dispapeles solo BASE3 una linea contada",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE3 = 1000000 WHERE NDPR_ID = 3"},
       "/CantidadLineas",
       "1",
       "DISPAPELES"},
      {"Dispapeles cargo 100 sobre 1000",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_MONTO = 1000, NDPR_BASE0 = 1000, NDPR_EXTRA = 100 WHERE NDPR_ID = 3"},
       "/listaCargos",
       R"([{"codigoCargo":"01","descripcion":"Valor Extra","porcentajeCargo":10.00,"valorCargo":100.00}])",
       "DISPAPELES"},
      {"Dispapeles cargo en el total del debito",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_MONTO = 1000, NDPR_BASE0 = 1000, NDPR_EXTRA = 100 WHERE NDPR_ID = 3"},
       "/pago/totalfactura",
       "1100.00",
       "DISPAPELES"},
      {"Dispapeles cargo sobre monto cero",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_MONTO = 0, NDPR_BASE0 = 0, NDPR_EXTRA = 100 WHERE NDPR_ID = 3"},
       "/listaCargos/0/porcentajeCargo",
       "0.00",
       "DISPAPELES"},
      {"Dispapeles cargo del credito como texto",
       52,
       {"UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_EXTRA = 100 WHERE NCPR_ID = 1"},
       "/pago/totalCargos",
       R"("100.00")",
       "DISPAPELES"},
      {"Dispapeles persona natural sin digito",
       51,
       {"UPDATE TERCEROS SET TERC_TIPOID = '13' WHERE TERC_NIT = '805017300'"},
       "/listaAdquirentes/0/digitoverificacion",
       "null",
       "DISPAPELES"},
      {"Dispapeles persona natural",
       51,
       {"UPDATE TERCEROS SET TERC_TIPOID = '13' WHERE TERC_NIT = '805017300'"},
       "/listaAdquirentes/0/tipoPersona",
       "2",
       "DISPAPELES"},
      {"Dispapeles matricula tras la obligacion",
       51,
       {"UPDATE TERCEROS SET TERC_MATRICULA = '123-4' WHERE TERC_NIT = '805017300'"},
       "/listaAdquirentes/0/matriculaMercantil",
       R"("123-4")",
       "DISPAPELES"},
      {"Dispapeles solo retencion de IVA",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_BASE0 = 0, NDPR_BASE1 = 1000000, NDPR_IVA1 = 190000, "
        "NDPR_IVAMONTO = 190000, NDPR_RTIVAPORC = 15, NDPR_RTIVAMONTO = 28500 WHERE NDPR_ID = 3"},
       "/listaImpuestos",
       R"([{"codigoImpuestoRetencion":"01","porcentaje":19.00,"valorImpuestoRetencion":190000.00,
            "baseimponible":1000000.00,"isAutoRetenido":false},
           {"codigoImpuestoRetencion":"05","valorImpuestoRetencion":28500,"porcentaje":15,"baseimponible":190000,
            "isAutoRetenido":true}])",
       "DISPAPELES"},
      {"Dispapeles bolsa completa",
       51,
       {"UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_IMPBA = 66 WHERE NDPR_ID = 3"},
       "/listaImpuestos/1",
       R"({"codigoImpuestoRetencion":"34","valorImpuestoRetencion":66,"isAutoRetenido":false})",
       "DISPAPELES"},
      {"Dataico credito IDTIPONE 15 con tipo de generacion",
       52,
       {"UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_TIPONE = 15 WHERE NCPR_ID = 1"},
       "/support_doc_adjustment/generation_type",
       R"("POR_OPERACION")",
       "DATAICO"},
  };
}

// Each row of the table runs as its own test on a new fixture, so the changes made for one row are
// not there for the next.
class VarianteCompra : public ComprasJson, public ::testing::WithParamInterface<CasoVarianteCompra> {};

// The debit note's amount is spread over BASE0 to BASE3, and a base makes a line only where the
// route knows it. With 600000 in BASE1 and 400000 in BASE2, PLEMSI writes two groups, at 19 and 5
// per cent, and the second line has code "03". With everything in BASE3 it writes no lines and no
// groups, whereas DATAICO writes that base at 16 per cent.
TEST_P(VarianteCompra, Miembro) {
  const CasoVarianteCompra& c = GetParam();
  // The changes have to come before the document, which is read from these rows.
  for (const char* s : c.cambios) sql(s);
  QString error;
  const QByteArray d = documento(documento_de(c.tipo), &error, c.ruta);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const Json doc = kv::test::json(d);
  const Json::json_pointer p(c.miembro);
  // Asking with contains first is needed, because at() throws for a pointer that leads nowhere. A
  // default Json is null, so a row that expects "null" passes both for a missing member and for
  // one written as null.
  const Json real = doc.contains(p) ? doc.at(p) : Json();
  EXPECT_JSON(real, Json::parse(c.esperado));
}

// The table is evaluated once, when the tests are registered, and PorNombre makes the test names.
// gtest refuses two equal names in a suite, so a new row needs a new name.
INSTANTIATE_TEST_SUITE_P(Tabla, VarianteCompra, ::testing::ValuesIn(variantes_compra()), kv::test::PorNombre());

// The same supplier in DATAICO's terms, shared by the invoice, the return and the debit note. The
// place is split in two here: department 11 and city 001, which DISPAPELES writes together as
// 11001.
const char* const kLacteosDataico = R"({"email":"despachos@lacteosdelvalle.com.co","phone":"602 4450011",
  "party_identification_type":"NIT","party_identification":"805017300","party_type":"PERSONA_JURIDICA",
  "tax_level_code":"RESPONSABLE_DE_IVA","regimen":"ORDINARIO","department":"11","city":"001",
  "address_line":"AUTOPISTA SUR # 12-40","country_code":"CO","company_name":"LACTEOS DEL VALLE S.A.",
  "first_name":"","family_name":""})";

// The invoice and the debit note go under support_doc, the return and the credit note under
// support_doc_adjustment. Dates are written day first, and payment_date repeats the date of issue:
// the invoice has 01/12/2026 although it falls due on the 31st.
TEST_F(ComprasJson, DocumentosDoradosDataico) {
  // Has to run before the first document, which takes its account number from the provider row
  // changed here.
  ruta("DATAICO");
  struct Caso {
    const DocumentoCompra& d;
    std::string esperado;
  };
  // The number loses its zeros (000103 becomes 103) and the prefix goes in numbering. Line codes
  // are the route's own: the debit note's single line is "00" here and "01" in the PLEMSI
  // document, and the credit note's is "01" here and "02" there.
  const std::vector<Caso> casos = {
      {.d = kFacturaCompra,
       .esperado = std::string(R"({"actions":{"send_dian":true,"send_email":true},"support_doc":{
        "env":"PRODUCCION","dataico_account_id":"cuenta-ds-7","number":103,"issue_date":"01/12/2026",
        "payment_date":"01/12/2026","resident_type":"RESIDENTE","payment_means_type":"CREDITO",
        "payment_means":"INSTRUMENTO_NO_DEFINIDO","numbering":{"resolution_number":"18764052896411","prefix":"FC"},
        "customer":)") +
                   kLacteosDataico +
                   R"(,
        "items":[{"sku":"3001","quantity":48,"description":"YOGURT DE FRESA X 200 G","measuring-unit":"94",
          "price":1450,"taxes":[{"tax-category":"IVA","tax-rate":5}]}]}})"},
      {.d = kDevolucionCompra,
       .esperado = std::string(R"({"actions":{"send_dian":true,"send_email":true},"support_doc_adjustment":{
        "env":"PRODUCCION","dataico_account_id":"cuenta-ds-7","number":2,"issue_date":"05/12/2026",
        "payment_date":"05/12/2026","discrepancy_code":"DEVOLUCION_PARCIAL","generation_type":"POR_OPERACION",
        "payment_means_type":"CREDITO","payment_means":"INSTRUMENTO_NO_DEFINIDO",
        "discrepancy_description":"Devolucion del bien o servicio","numbering":{"resolution_number":"18764052896413","prefix":"DC"},
        "source_document_issue_date":"02/12/2026","source_document_number":"FC102",
        "source_document_cuds":"a3d9f1c7e5b2084d6c1e3f5a7b9d0c2e4f6a8b1d3c5e7f9a0b2c4d6e8f1a3b5c7d9e0f2a4b6c8d1e3f5a7b9c0d2e4f6",
        "customer":)") +
                   kLacteosDataico +
                   R"(,
        "items":[{"sku":"3001","quantity":6,"description":"YOGURT DE FRESA X 200 G","measuring-unit":"94",
          "price":1400,"taxes":[{"tax-category":"IVA","tax-rate":5}]}]}})"},
      {.d = kDebitoCompra,
       .esperado = std::string(R"({"support_doc":{"env":"PRODUCCION","dataico_account_id":"cuenta-ds-7",
        "currency":"COP","prefix":"NDP","number":3,"issue_date":"01/12/2026","payment_date":"01/12/2026",
        "resident_type":"RESIDENTE","payment_means_type":"CREDITO","payment_means":"INSTRUMENTO_NO_DEFINIDO",
        "numbering":{"resolution_number":"18764052896412","prefix":"NDP"},"customer":)") +
                   kLacteosDataico + R"j(,
        "items":[{"sku":"00","quantity":1,"description":"BODEGAJE DE CONTENEDOR (USD 250)","measuring-unit":"94",
          "price":1000000,"taxes":[{"tax-category":"IVA","tax-rate":0}]}]}})j"},
      {.d = kCreditoCompra,
       .esperado = R"({"support_doc_adjustment":{"env":"PRODUCCION","dataico_account_id":"cuenta-ds-7","number":1,
        "issue_date":"03/12/2026","payment_date":"03/12/2026","generation_type":"POR_OPERACION",
        "payment_means_type":"CREDITO","payment_means":"INSTRUMENTO_NO_DEFINIDO",
        "discrepancy_description":"DESCUENTO COMERCIAL POR VOLUMEN","numbering":{"resolution_number":"18764052896414","prefix":"NCP"},
        "source_document_issue_date":"20/11/2026","source_document_number":"FC101",
        "source_document_cuds":"5f2c8a61d0e94b7a83c61f09e2b7d4a0c13e5b8f6a7d9e0c2b4f6a8d0e1c3b5a7f9d1e3c5b7a9f0e2d4c6b8a0f1e3d5c",
        "notes":["Descuento pactado por el volumen del mes."],
        "customer":{"email":"pedidos@bebidasdelvalle.com.co","phone":"602 3330101","party_identification_type":"NIT",
          "party_identification":"900111222","party_type":"PERSONA_JURIDICA","tax_level_code":"RESPONSABLE_DE_IVA",
          "regimen":"ORDINARIO","department":"11","city":"001","address_line":"CALLE 10 # 40-20","country_code":"CO",
          "company_name":"DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.","first_name":"","family_name":""},
        "items":[{"sku":"01","quantity":1,"description":"DESCUENTO COMERCIAL POR VOLUMEN","measuring-unit":"94",
          "price":50000,"taxes":[{"tax-category":"IVA","tax-rate":19}]}]}})"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.d.nombre);
    QString error;
    // Built without the test flag, hence PRODUCCION in the golden text; the wire test below builds
    // with it and gets PRUEBAS.
    const QByteArray d = documento(c.d, &error, "DATAICO");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_JSON(kv::test::json(d), Json::parse(c.esperado));
    EXPECT_TRUE(d.startsWith("{\r\n")) << d.left(20).toStdString();
    // The body ends at its closing brace, without a line end after it.
    EXPECT_FALSE(d.endsWith("\n"));
  }
}

// DATAICO on the wire: the fixed paths on the settings' host, the head of the row, the body logged with the
// account masked and without the token; the CUDS cut where the Part's markers put it.
TEST_F(ComprasJson, DataicoEnElCableYSusRespuestas) {
  ruta("DATAICO");
  // linea is the expected request line, and log is the file of the kind: Compras for the invoice
  // and the return, Cxpagar for the two supplier notes.
  struct Caso {
    const DocumentoCompra& d;
    QByteArray linea;
    QByteArray respuesta;  // accepted
    const char* log;
  };
  // Each accepted answer has the marker that closes the CUDS right after it: uuid for the invoice
  // and the debit note, invoice_type_code for the adjustments. The refused rows further down have
  // the same cufe without that marker, or with uuid before it.
  const std::vector<Caso> casos = {
      {.d = kFacturaCompra,
       .linea = "POST /direct/dataico_api/v2/support_docs HTTP/1.1",
       .respuesta = R"({"dian_status":"ok","cufe":"cuds-fc","uuid":"u-1","number":"103"})",
       .log = "/Compras/LOGREST.TXT"},
      {.d = kDevolucionCompra,
       .linea = "POST /direct/dataico_api/v2/support_doc_adjustments HTTP/1.1",
       .respuesta = R"({"cufe":"cuds-dc","invoice_type_code":"95","uuid":"u-2"})",
       .log = "/Compras/LOGREST.TXT"},
      {.d = kDebitoCompra,
       .linea = "POST /direct/dataico_api/v2/support_docs HTTP/1.1",
       .respuesta = R"({"cufe":"cuds-ndp","uuid":"u-3"})",
       .log = "/Cxpagar/LOGREST.TXT"},
      {.d = kCreditoCompra,
       .linea = "POST /direct/dataico_api/v2/support_doc_adjustments HTTP/1.1",
       .respuesta = R"({"cufe":"cuds-ncp","invoice_type_code":"95"})",
       .log = "/Cxpagar/LOGREST.TXT"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.d.nombre);
    // As the sender builds it: the demo runs in the provider's test mode.
    const QByteArray doc = documento(c.d, nullptr, "DATAICO", true);
    // Confirms that the document was built in test mode; otherwise the comparison with the body on
    // the wire would fail for that reason alone.
    EXPECT_TRUE(doc.contains(R"("env": "PRUEBAS")")) << doc.left(200).toStdString();
    // The return is answered with 201 and the others with 200, so acceptance is seen with both
    // statuses.
    peer.responder(json(c.d.tipo == 24 ? 201 : 200, c.respuesta));
    EXPECT_EQ(enviar(c.d), "DATAICO");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    // The expected code is made of the prefix in lower case: two letters for types 21 and 24,
    // three for the notes. FC000103 gives "cuds-fc" and NDP000003 gives "cuds-ndp".
    EXPECT_EQ(codigo(c.d), "cuds-" + QString(c.d.nombre).left(c.d.tipo == 21 || c.d.tipo == 24 ? 2 : 3).toLower());
    // The peer keeps the requests of earlier cases too, so the one just sent is the last.
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.linea, c.linea);
    EXPECT_EQ(p.cuerpo, doc);
    // The whole list is compared, order included. Content-Length comes from the document built
    // above, so it also ties the head to the expected body.
    EXPECT_EQ(p.lineas, (std::vector<QByteArray>{"Host: 127.0.0.1:" + QByteArray::number(peer.puerto()),
                                                 "auth-token: token-secreto-ds", "Content-Type: text/xml",
                                                 "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                                 "Content-Length: " + QByteArray::number(doc.size()),
                                                 "Connection: Keep-Alive", "Cache-Control: no-cache"}));
    const QString l = log(c.log);
    // This route titles all four kinds "Enviar DS", while PLEMSI and DISPAPELES use other words
    // for some of them.
    EXPECT_TRUE(l.contains(QString(",Enviar DS ") + c.d.nombre + "\r\n")) << l.toStdString();
    // Looked for as the log writes it, without the blank after the colon that the body sent has in
    // "env": "PRUEBAS".
    EXPECT_TRUE(l.contains(R"("dataico_account_id":"***")")) << l.toStdString();
    EXPECT_FALSE(l.contains("cuenta-ds-7")) << l.toStdString();
    EXPECT_FALSE(l.contains("token-secreto-ds")) << l.toStdString();
  }

  // The answers of the invoice: status x body -> code stored, message.
  const std::vector<CasoRespuesta> respuestas = {
      {.nombre = "201 como 200",
       .respuesta = json(201, R"({"cufe":"c-201","uuid":"u"})"),
       .codigo = "c-201",
       .mensaje = ""},
      {.nombre = "sin uuid detras",
       .respuesta = json(200, R"({"cufe":"c-x","number":"103"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS de DATAICO"},
      {.nombre = "uuid antes del cufe",
       .respuesta = json(200, R"({"uuid":"u","cufe":"c-x"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "cufe vacio",
       .respuesta = json(200, R"({"cufe":"","uuid":"u"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "400 con comillas",
       .respuesta = {.estado = 400, .cuerpo = "El campo &quot;number&quot; ya existe"},
       .codigo = "",
       .mensaje = "El campo \"number\" ya existe"},
      {.nombre = "500 HTML",
       .respuesta = {.estado = 500, .cuerpo = "<b>&lt;caído&gt;</b>"},
       .codigo = "",
       .mensaje = "<b><caído></b>"},
  };
  // One document is enough for the answers. The error pages show that entities are decoded while
  // tags stay: "&quot;number&quot;" is told with plain quotes, and "<b>&lt;caído&gt;</b>" as
  // "<b><caído></b>".
  comprobar_respuestas(kFacturaCompra, respuestas);

  // An empty address, or one that is not https, sends nothing and says so.
  const size_t antes = peer.peticiones().size();
  // A stored code would also keep the document from going out, and the unchanged count below would
  // then say nothing about the address.
  sin_codigo(kFacturaCompra);
  mensajes.clear();
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "");
  enviar(kFacturaCompra);
  // The second case is a well-formed address with the wrong scheme, to tell it from the empty one
  // before it.
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "http://127.0.0.1:1/");
  enviar(kFacturaCompra);
  // Neither send reached the peer, although its address was good until the first change.
  EXPECT_EQ(peer.peticiones().size(), antes);
  // One message for each send, in order; the two checks that follow index them.
  ASSERT_EQ(mensajes.size(), 2) << mensajes.join(" | ").toStdString();
  // The message must name the module and category of the setting, so that the user knows where to
  // fill it in.
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor DATAICO en CXPAGAR/DOCUMENTOS"))
      << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[1].contains("debe empezar por https://")) << mensajes[1].toStdString();
  EXPECT_EQ(codigo(kFacturaCompra), "");
}

TEST_F(ComprasJson, DocumentosDoradosDispapeles) {
  // This test covers only the two supplier notes, types 51 and 52.
  ruta("DISPAPELES");
  // The opening that both documents share, from two sources: idEmpresa and usuario are the
  // installation's settings written in SetUp, while contrasenia and token come from the provider
  // row, the second being the account that ruta stores.
  const std::string cabeza = R"("idEmpresa":"8765","usuario":"usuario-disp","contrasenia":"token-secreto-ds",
    "token":"cuenta-ds-7","version":"21",)";
  // Kept apart from the rest of the buyer because what follows differs: codigoPostal comes next
  // only for the supplier that has a postal zone, and the credit note's supplier goes straight on
  // to envioPorEmailPlataforma.
  const std::string lugar = R"("pais":"CO","paisnombre":"Colombia","departamento":"11",
    "nombreDepartamento":"BOGOTA","ciudad":"11001","descripcionCiudad":"BOGOTA D.C.",)";
  struct Caso {
    const DocumentoCompra& d;
    std::string esperado;
  };
  // Amounts carry two decimals, except valorunitario, which is written bare. The credit note has
  // 50000.00 plus 9500.00 of tax = 59500.00, and its due date is its own date, so periododepagoa
  // is 0. The debit note's first line carries the billing period as an additional field; the
  // credit note's line does not.
  const std::vector<Caso> casos = {
      {.d = kDebitoCompra,
       .esperado = "{" + cabeza + R"("prefijo":"NDP","consecutivo":3,"fechafacturacion":"2026-12-01T10:11:12",
        "idErp":"","CantidadLineas":1,"aplicafel":"NO",
        "listaAdquirentes":[{"tipoPersona":1,"nombreCompleto":"LACTEOS DEL VALLE S.A.","tipoIdentificacion":31,
          "numeroIdentificacion":"805017300","digitoverificacion":"1","regimen":48,
          "email":"despachos@lacteosdelvalle.com.co","telefono":"602 4450011","direccion":"AUTOPISTA SUR # 12-40",)" +
                   lugar +
                   R"j("codigoPostal":"760001","envioPorEmailPlataforma":"email","Tipoobligacion":"O-13"}],
        "tipodocumento":"7","codigoPlantillaPdf":14,"tipoOperacion":"10",
        "pago":{"moneda":"COP","totalimportebruto":1000000.00,"totalbaseimponible":1000000.00,
          "totalbaseconimpuestos":1000000.00,"totalfactura":1000000.00,"tipocompra":1,"periododepagoa":30,
          "fechavencimiento":"2026-12-31"},
        "listaMediosPagos":[{"medioPago":1}],
        "listaDetalle":[{"codigoproducto":"01","tipocodigoproducto":999,
          "nombreProducto":"BODEGAJE DE CONTENEDOR (USD 250)","cantidad":1.00,"unidadmedida":94,
          "preciosinimpuestos":1000000.00,"preciototal":1000000.00,"valorunitario":1000000,"tipoImpuesto":3,
          "listaImpuestos":[{"codigoImpuestoRetencion":"01","porcentaje":0.00,"valorImpuestoRetencion":0.00,
            "baseimponible":1000000.00,"isAutoRetenido":false}],
          "listaCamposAdicionales":[{"nombreCampo":"PERIODO_FACTURACION","valorCampo":1,"seccion":0,"orden":0,
            "fecha":"2026-12-01T10:11:12"}]}],
        "listaCamposAdicionales":[{"nombreCampo":"TIPO_PROCEDENCIA","valorCampo":"01","seccion":0,"orden":0}],
        "listaImpuestos":[{"codigoImpuestoRetencion":"01","porcentaje":0.00,"valorImpuestoRetencion":0.00,
          "baseimponible":1000000.00,"isAutoRetenido":false}]})j"},
      {.d = kCreditoCompra,
       .esperado = "{" + cabeza + R"("prefijo":"NCP","consecutivo":1,"fechafacturacion":"2026-12-03T10:11:12",
        "idErp":"","CantidadLineas":1,"aplicafel":"NO",
        "listaAdquirentes":[{"tipoPersona":1,"nombreCompleto":"DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.",
          "tipoIdentificacion":31,"numeroIdentificacion":"900111222","digitoverificacion":"1","regimen":48,
          "email":"pedidos@bebidasdelvalle.com.co","telefono":"602 3330101","direccion":"CALLE 10 # 40-20",)" +
                   lugar + R"("envioPorEmailPlataforma":"email","Tipoobligacion":"O-48"}],
        "tipodocumento":"10","codigoPlantillaPdf":14,"tipoOperacion":"10","tiponota":3,
        "listaFacturasModificadas":[{"consecutivoFacturaModificada":"101","tipoDocumento":0,
          "prefijoFacturaModificada":"FC","tipoDocumentoFacturaModificada":"7"}],
        "pago":{"moneda":"COP","totalimportebruto":50000.00,"totalbaseimponible":50000.00,
          "totalbaseconimpuestos":59500.00,"totalfactura":59500.00,"tipocompra":1,"periododepagoa":0,
          "fechavencimiento":"2026-12-03"},
        "listaMediosPagos":[{"medioPago":1}],
        "listaDetalle":[{"codigoproducto":"01","tipocodigoproducto":999,
          "nombreProducto":"DESCUENTO COMERCIAL POR VOLUMEN","cantidad":1.00,"unidadmedida":94,
          "preciosinimpuestos":50000.00,"preciototal":50000.00,"valorunitario":50000,"tipoImpuesto":3,
          "listaImpuestos":[{"codigoImpuestoRetencion":"01","porcentaje":19.00,"valorImpuestoRetencion":9500.00,
            "baseimponible":50000.00,"isAutoRetenido":false}]}],
        "listaCamposAdicionales":[{"nombreCampo":"TIPO_PROCEDENCIA","valorCampo":"01","seccion":0,"orden":0},
          {"nombreCampo":"Observaciones","valorCampo":"Descuento pactado por el volumen del mes.","seccion":0,
           "orden":0}],
        "listaImpuestos":[{"codigoImpuestoRetencion":"01","porcentaje":19.00,"valorImpuestoRetencion":9500.00,
          "baseimponible":50000.00,"isAutoRetenido":false}]})"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.d.nombre);
    QString error;
    // Without the test flag, so the numbers are the real ones, 3 and 101; the checks after the
    // loop repeat the build with the flag.
    const QByteArray d = documento(c.d, &error, "DISPAPELES");
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_JSON(kv::test::json(d), Json::parse(c.esperado));
  }
  // The provider's test platform: the debit note's number after 984 with its zeros, the credit note's
  // reference after 984.
  EXPECT_EQ(kv::test::json(documento(kDebitoCompra, nullptr, "DISPAPELES", true))["consecutivo"], 984000003);
  // In test mode the credit note keeps its own number, 1, and only the invoice it refers to
  // changes: 984 followed by 101 in six digits gives 984000101. That one is a text, while the
  // debit note's 984000003 is a number.
  const Json credito = kv::test::json(documento(kCreditoCompra, nullptr, "DISPAPELES", true));
  EXPECT_EQ(credito["consecutivo"], 1);
  EXPECT_EQ(credito["listaFacturasModificadas"][0]["consecutivoFacturaModificada"], "984000101");
}

// DISPAPELES on the wire: the fixed path with the provider's head, nothing of the body or the credentials in the
// log; the answers as a table.
TEST_F(ComprasJson, DispapelesEnElCableYSusRespuestas) {
  ruta("DISPAPELES");
  // The same path for both notes. The provider row's address still has the path "/plemsi/" from
  // SetUp, which must not appear here.
  const char* const camino = "POST /DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json HTTP/1.1";
  for (const DocumentoCompra* d : {&kDebitoCompra, &kCreditoCompra}) {
    SCOPED_TRACE(d->nombre);
    // Built with the test flag, as the sender does on the demo; without it the numbers would
    // differ from the body on the wire.
    const QByteArray doc = documento(*d, nullptr, "DISPAPELES", true);
    // The document's type is part of the code, so cuds-disp-51 and cuds-disp-52 cannot be taken
    // for each other when they are read back.
    peer.responder(json(200, R"({"estadoProceso":1,"cufe":"cuds-disp-)" + QByteArray::number(d->tipo) +
                                 R"(","descripcionProceso":"Procesado"})"));
    EXPECT_EQ(enviar(*d), "DISPAPELES");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    // Reads the code from the note's own table and column, NDPR_NRONDE or NCPR_NRONCE.
    EXPECT_EQ(codigo(*d), "cuds-disp-" + QString::number(d->tipo));
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.linea, camino);
    EXPECT_EQ(p.cuerpo, doc);
    EXPECT_EQ(p.cabecera("Accept-Encoding"), "gzip, deflate, br");
    const QString l = log("/Cxpagar/LOGREST.TXT");
    // The title depends on the kind: CARGO for the debit note and NOTA DS for the credit note.
    EXPECT_TRUE(l.contains(QString(d->tipo == 51 ? ",Enviar CARGO " : ",Enviar NOTA DS ") + d->nombre + "\r\n"))
        << l.toStdString();
    // The last word is a member of the body rather than a credential; its absence shows that the
    // body itself was not logged.
    for (const char* secreto : {"token-secreto-ds", "cuenta-ds-7", "usuario-disp", "listaDetalle"})
      EXPECT_FALSE(l.contains(secreto)) << secreto;
  }

  // Acceptance needs estadoProceso 1 and a cufe that is not empty; a cufe alone is not enough. For
  // state 2 the description and the text of each listed message are joined with CR LF. A list
  // under ErrorMessage is joined with a line feed, even with status 502, and a 502 without such a
  // list gives the advice to retry.
  const std::vector<CasoRespuesta> casos = {
      {.nombre = "201 estado 1",
       .respuesta = json(201, R"({"estadoProceso":1,"cufe":"c-201"})"),
       .codigo = "c-201",
       .mensaje = ""},
      {.nombre = "estado 2 con dos mensajes",
       .respuesta = json(200, R"({"estadoProceso":2,"descripcionProceso":"DocumentoCompra con errores",
         "listaMensajesProceso":[{"descripcionMensaje":"Regla 90"},{"descripcionMensaje":"Regla 91"}]})"),
       .codigo = "",
       .mensaje = "DocumentoCompra con errores\r\nRegla 90\r\nRegla 91"},
      {.nombre = "sin estado",
       .respuesta = json(200, R"({"cufe":"c-x"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS de DISPAPELES"},
      {.nombre = "estado 1 sin cufe",
       .respuesta = json(200, R"({"estadoProceso":1,"cufe":""})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "502 sin marcas",
       .respuesta = {.estado = 502, .cuerpo = "<html>bad gateway</html>"},
       .codigo = "",
       .mensaje = "Error code 502, bad gateway error. Reintente en unos minutos."},
      {.nombre = "502 con lista",
       .respuesta = json(502, R"({"ErrorMessage":{"string":["Regla A","Regla B"]}})"),
       .codigo = "",
       .mensaje = "Regla A\nRegla B"},
      {.nombre = "400 message",
       .respuesta = json(400, R"({"message":"Token vencido"})"),
       .codigo = "",
       .mensaje = "Token vencido"},
      {.nombre = "400 errors",
       .respuesta = json(400, R"({"errors":{"prefijo":["vacío"]}})"),
       .codigo = "",
       .mensaje = "prefijo"},
  };
  // Runs on the debit note, whose code is removed before each row, so the accepted first row does
  // not block the others.
  comprobar_respuestas(kDebitoCompra, casos);

  // The print window's e-document message takes the refusals; the sender's plain message nothing.
  QStringList fe;
  // The loop above ends with a refusal, but clearing the code here keeps this part independent of
  // the table's last row.
  sin_codigo(kDebitoCompra);
  mensajes.clear();
  peer.responder(json(400, R"({"message":"Token vencido"})"));
  // Built by hand instead of through the enviar helper, because the record needs one more callback
  // before it is sent.
  kv::fe::Envio x = envio(kDebitoCompra);
  x.mensaje_fe = [&fe](const QString& t) { fe << t; };
  kv::fe::enviar(x);
  // Compared whole, so the refusal must arrive once and with nothing added to the provider's text.
  EXPECT_EQ(fe, QStringList{"Token vencido"});
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
}

// Each kind on the wire: its path, the bearer token, the body as built ("ñ" as its two UTF-8 bytes), the code
// stored, the log entry in the kind's file with its title and without the token or the body.
TEST_F(ComprasJson, CadaClaseEnElCableYSuRegistro) {
  // The Ñ takes two bytes: the text has 14 characters and 15 bytes, so a length counted in
  // characters would fail the Content-Length check. It has to be stored before the loop builds the
  // document.
  sql("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_CONC = 'DESCUENTO PEÑA' WHERE NCPR_ID = 1");
  struct Caso {
    const DocumentoCompra& d;
    QByteArray linea;
    const char* titulo;
    const char* log;
  };
  // The invoice and the debit note go to purchase/invoice, the return and the credit note to
  // purchase/credit. Unlike the two other routes, this one keeps the path of the provider row,
  // "/plemsi/", and adds its own after it. Only the credit note is titled NDS.
  const std::vector<Caso> casos = {
      {.d = kFacturaCompra,
       .linea = "POST /plemsi/purchase/invoice HTTP/1.1",
       .titulo = "Enviar DS FC000103",
       .log = "/Compras/LOGREST.TXT"},
      {.d = kDevolucionCompra,
       .linea = "POST /plemsi/purchase/credit HTTP/1.1",
       .titulo = "Enviar DS DC000002",
       .log = "/Compras/LOGREST.TXT"},
      {.d = kDebitoCompra,
       .linea = "POST /plemsi/purchase/invoice HTTP/1.1",
       .titulo = "Enviar DS NDP000003",
       .log = "/Cxpagar/LOGREST.TXT"},
      {.d = kCreditoCompra,
       .linea = "POST /plemsi/purchase/credit HTTP/1.1",
       .titulo = "Enviar NDS NCP000001",
       .log = "/Cxpagar/LOGREST.TXT"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.d.nombre);
    // Built before the send and without the test flag. It still equals the body sent, so the
    // PLEMSI document does not depend on that flag.
    const QByteArray doc = documento(c.d);
    // The code repeats the document's name in lower case, such as cuds-fc000103, so a code written
    // to the wrong document would not match.
    const QByteArray cuds = "cuds-" + QByteArray(c.d.nombre).toLower();
    peer.responder(json(201, R"({"success":true,"cude":")" + cuds + R"(","qr":"q"})"));
    EXPECT_EQ(enviar(c.d), "PLEMSI");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    // An accepted send is silent in both lists.
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(" | ").toStdString();
    EXPECT_EQ(codigo(c.d), QString(cuds));
    // Stops before back() if nothing arrived.
    ASSERT_FALSE(peer.peticiones().empty());
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.linea, c.linea);
    EXPECT_EQ(p.cuerpo, doc);
    EXPECT_EQ(p.cabecera("Authorization"), "Bearer token-secreto-ds");
    // The size of the array is its length in bytes, not in characters.
    EXPECT_EQ(p.cabecera("Content-Length"), QByteArray::number(doc.size()));
    const QString l = log(c.log);
    EXPECT_TRUE(l.contains(QString(",") + c.titulo + "\r\nHeaders:POST ")) << l.toStdString();
    EXPECT_FALSE(l.contains("token-secreto-ds")) << l.toStdString();
    EXPECT_FALSE(l.contains("\"seller\"")) << "the body stays out of the log";
    // Opened again: nothing more goes out.
    const size_t antes = peer.peticiones().size();
    // The code stored by the first send is what stops this one: no route runs, so its name is
    // empty, and the peer's count stays as it was.
    EXPECT_EQ(enviar(c.d), "");
    EXPECT_EQ(peer.peticiones().size(), antes);
  }
  // The literal is cut after \x91 because the A that follows is a hexadecimal digit and would be
  // read as part of the escape. The last request is the credit note's, since the second opening
  // sent nothing.
  EXPECT_TRUE(
      peer.peticiones().back().cuerpo.contains("DESCUENTO PE\xC3\x91"
                                               "A"));
  EXPECT_FALSE(log("/Compras/LOGREST.TXT").contains("NDP000003")) << "the supplier notes log under Cxpagar";
}

// The answers as a table: status and body -> the code stored (or none) and the message; no message carries the
// token.
TEST_F(ComprasJson, RespuestasComoTabla) {
  // Starts from an ordinary answer and then tells the peer to keep it back, so only the time limit
  // ends that row.
  Servidor::Respuesta colgada = json(200, "{}");
  colgada.sin_respuesta = true;
  // Acceptance needs success true and a cude that is neither empty nor has blanks inside; it may
  // also be under data. An answer that names another document is refused: it says FC 104 while the
  // one sent is 103. A web page with status 200 is refused even though its text looks like an
  // acceptance.
  const std::vector<CasoRespuesta> casos = {
      {.nombre = "200", .respuesta = json(200, R"({"success":true,"cude":"c-200"})"), .codigo = "c-200", .mensaje = ""},
      {.nombre = "201 como 200",
       .respuesta = json(201, R"({"success":true,"data":{"cude":"c-201"}})"),
       .codigo = "c-201",
       .mensaje = ""},
      {.nombre = "sin success",
       .respuesta = json(200, R"({"success":false,"cude":"c-x"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS de PLEMSI"},
      {.nombre = "sin cude",
       .respuesta = json(200, R"({"success":true})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS de PLEMSI"},
      {.nombre = "cude vacio",
       .respuesta = json(200, R"({"success":true,"cude":""})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "cude con blancos",
       .respuesta = json(200, R"({"success":true,"cude":"a b"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "otro documento",
       .respuesta = json(200, R"({"success":true,"cude":"c-otro","prefix":"FC","number":"104"})"),
       .codigo = "",
       .mensaje = "104"},
      {.nombre = "HTML con 200",
       .respuesta = {.estado = 200,
                     .cabeceras = {{"Content-Type", "text/html"}},
                     .cuerpo = R"(<p>"success":true "cude":"x"</p>)"},
       .codigo = "",
       .mensaje = "respuesta sin CUDS"},
      {.nombre = "400 lista de errores",
       .respuesta = json(400, R"({"ErrorMessage":{"string":["Regla DSAK24: NIT","Regla DSAJ01: fecha"]}})"),
       .codigo = "",
       .mensaje = "Regla DSAK24: NIT\nRegla DSAJ01: fecha"},
      {.nombre = "401",
       .respuesta = {.estado = 401, .cuerpo = "token vencido"},
       .codigo = "",
       .mensaje = "token vencido"},
      {.nombre = "500 HTML",
       .respuesta = {.estado = 500,
                     .cabeceras = {{"Content-Type", "text/html"}},
                     .cuerpo = "<h1>&lt;Servicio &amp; base&gt;</h1>"},
       .codigo = "",
       .mensaje = "<h1><Servicio & base></h1>"},
      {.nombre = "sin respuesta a tiempo", .respuesta = colgada, .codigo = "", .mensaje = "PLEMSI"},
  };
  // The limit applies to each row, but only the last one uses it up, which adds 1.5 seconds to the
  // test.
  comprobar_respuestas(kFacturaCompra, casos, std::chrono::milliseconds(1500));
  const QString l = log("/Compras/LOGREST.TXT");
  EXPECT_FALSE(l.contains("token-secreto-ds"));
  // One entry for each send, 12 in all, the refused ones and the one that timed out included.
  EXPECT_EQ(l.count("Enviar DS FC000103"), int(casos.size()));
}

// What stops the route before the wire: an empty or non-https address, a peer whose certificate does not verify,
// a write-back that fails (its CUDS told); nothing stored in any of them.
TEST_F(ComprasJson, FallosAntesYDespuesDelCable) {
  // Type 51 has a provider row of its own, so these changes touch the debit note only; the invoice
  // further down still has the peer's address.
  sql("UPDATE AUTORIZACIONES SET AUTO_URL = NULL WHERE TIDO_COD = 51");
  enviar(kDebitoCompra);
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor PLEMSI")) << mensajes[0].toStdString();
  // An address with a host and a path but the wrong scheme: it must be refused for the scheme,
  // before a connection is tried.
  sql("UPDATE AUTORIZACIONES SET AUTO_URL = 'http://127.0.0.1:1/plemsi/' WHERE TIDO_COD = 51");
  enviar(kDebitoCompra);
  ASSERT_EQ(mensajes.size(), 2);
  EXPECT_TRUE(mensajes[1].contains("debe empezar por https://")) << mensajes[1].toStdString();
  EXPECT_TRUE(peer.peticiones().empty());
  // No exchange was made, so there is no entry either.
  EXPECT_EQ(log("/Cxpagar/LOGREST.TXT"), "");

  // A second peer whose certificate the installed CA does not vouch for; the first one stays in
  // use for the last part.
  Servidor falso(Servidor::Certificado::NoConfiable);
  sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE TIDO_COD = 51", {falso.url("/plemsi/")});
  mensajes.clear();
  enviar(kDebitoCompra);
  // The refusal comes during the handshake, so the document never reaches this peer.
  EXPECT_TRUE(falso.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("certificado")) << mensajes[0].toStdString();
  EXPECT_EQ(codigo(kDebitoCompra), "");

  // The trigger fires only when a code is being written, so everything up to the provider's answer
  // works and just the last step fails. It is created through the owner's connection, since the
  // fixture's own is CAJERO's.
  e.como_dueno({"CREATE EXCEPTION E_DS_BLOQUEADO 'documento bloqueado'",
                "CREATE TRIGGER T_DS_BLOQUEADO FOR FACTURAS_COMPRA BEFORE UPDATE AS BEGIN "
                "IF (NEW.FACO_NRONDE IS NOT NULL) THEN EXCEPTION E_DS_BLOQUEADO; END"});
  mensajes.clear();
  peer.responder(json(200, R"({"success":true,"cude":"cuds-perdido"})"));
  enviar(kFacturaCompra);
  // The provider has accepted the document but its code could not be stored.
  EXPECT_EQ(codigo(kFacturaCompra), "");
  ASSERT_EQ(mensajes.size(), 1);
  // The message is then the only place where the user sees the accepted code, so it must quote it
  // along with the reason.
  EXPECT_TRUE(mensajes[0].contains("cuds-perdido")) << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[0].contains("no se pudo guardar")) << mensajes[0].toStdString();
}

// The same rows, settings and helpers, on a database that a server runs, because the test below
// holds two connections to it at once.
class ComprasJsonServidor : public ComprasJson {
 protected:
  ComprasJsonServidor() : ComprasJson(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Comes before the base SetUp, which already connects, so that a machine without a server does
    // not get that far.
    KV_REQUIERE_SERVIDOR();
    ComprasJson::SetUp();
  }
};

// Two desks on the server: one holds the document's mark, the other sends nothing; a CUDS another desk stored
// while this one waited for its answer is kept, and this desk's is told, not written over it.
TEST_F(ComprasJsonServidor, DosEquiposUnCodigo) {
  kv::Attachment otro;
  // The second desk logs in as the same user on a connection of its own.
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  // Puts another desk's mark on the credit note: type 52, row 1. The name in it is ADMIN, not the
  // user of either connection, so the message below can have it only from this row.
  kv::ejecutar(otro, "INSERT INTO NOTAS_ENVIO_FE (TIDO_COD, NOTA_ID, FEEN_USUARIO) VALUES (52, 1, 'ADMIN')");
  enviar(kCreditoCompra);
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("se está enviando desde otro equipo (ADMIN)")) << mensajes[0].toStdString();
  // With the mark gone, the second half can send the same document.
  kv::ejecutar(otro, "DELETE FROM NOTAS_ENVIO_FE");

  mensajes.clear();
  auto r = json(200, R"({"success":true,"cude":"cuds-mio"})");
  // The answer is held for 1.5 seconds, which leaves the other desk time to write its code while
  // this one waits.
  r.demora_ms = 1500;
  peer.responder(r);
  std::thread otra_caja([&] {
    // Waiting for the request fixes the order: by then the sender has already found the document
    // without a code. A code written earlier would have stopped the send instead. This thread
    // alone uses the second connection until it is joined.
    EXPECT_TRUE(peer.espera_peticiones(1));
    kv::ejecutar(otro, "UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_NRONCE = 'cuds-otro' WHERE NCPR_ID = 1");
  });
  enviar(kCreditoCompra);
  // Joined before the checks, so the other desk's write is finished and the locals it refers to
  // are no longer in use.
  otra_caja.join();
  // One request for the whole test: the first half sent none, and the late conflict does not cause
  // another send.
  EXPECT_EQ(peer.peticiones().size(), 1u);
  // The code that was stored first stays. The message then quotes this desk's own code, which is
  // stored nowhere.
  EXPECT_EQ(codigo(kCreditoCompra), "cuds-otro");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("ya tenía CUDS; no se guardó el CUDS cuds-mio")) << mensajes[0].toStdString();
}

}  // namespace
