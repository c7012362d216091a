// The PLEMSI and DIANKETROVA routes of the electronic notes on the demo's notes (DVP/NDP/NCP for PLEMSI,
// DVK/NDK/NCK for DIANKETROVA, all of invoice FE 00001234) through the note sender, with a local HTTPS peer
// for both providers: the documents as golden JSON (member order kept), the Parts' numbers as table rows, the
// request each route puts on the wire, the answers as a table (status x body -> stored code, message), what a
// route lacks (a message, nothing sent), the request log without the token, and two desks on the server.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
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

// Shared base of the tests here: a fresh installation with the demo data, one HTTPS peer playing
// both providers, and the messages the sender gives. The helpers take a prefix such as "NDP" and
// derive the rest from its letters: the second picks the kind of note, the third the provider (P
// for PLEMSI, otherwise DIANKETROVA). A new prefix must keep to that pattern.
class NotasWeb : public ::testing::Test {
 protected:
  // Embedded database unless a derived fixture asks for the server, as the two-desk test does; the
  // mode has to be known here because the environment is built with it.
  explicit NotasWeb(kv::test::InstalacionPrueba::Modo modo = kv::test::InstalacionPrueba::Modo::Embebido) : e(modo) {}
  // The order matters: the connection comes first because each statement below runs on it, and the
  // peer's CA goes into the installation's directory before a test sends, or its certificate would
  // not verify. The fixed values written here reappear in the golden documents, so a change to one
  // of them means changing those too.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.inst.directorio());
    e.dm->modulo = "FACTURACION";
    // A rate of 0 % that is not excluded, beside the demo's codes (0, 5 and 10 for 19 %).
    sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (3, 0, 'EXENTO', 'N')");
    // Gives the invoice the code and date that the documents quote as uuid and issue_date. The
    // date also decides the period of a return without reference: 2026-12-01 becomes 2026-12-01 to
    // 2026-12-31.
    sql("UPDATE FACTURAS SET FACT_CUFE = 'cufe-fe1234', FACT_FECHA = DATE '2026-12-01' WHERE FACT_ID = 62");
    // Two addresses in one field, because the routes differ: PLEMSI's return splits them into
    // email and additional_emails, the other five documents carry the text whole. Regime 48 comes
    // out as type_regime_id 1 and O-23 as type_liability_id 14; the table of variants tries 49,
    // which gives 2, and a responsibility with no mapping, which passes through as text.
    sql("UPDATE TERCEROS SET TERC_TEL = '3001234567', TERC_EMAILFE = 'maria@correo.co;compras@correo.co', "
        "TERC_REGIMEN = '48', TERC_RESPRUT = 'O-23' WHERE TERC_NIT = '52987654'");
    // The debit and credit notes take their time from the audit rows of their types, 41 and 42, so
    // it is pinned to keep the documents repeatable. The returns do not use it: theirs read
    // 09:30:00 and 09:45:00.
    sql("UPDATE AUDITORIA SET AUDI_HORA = TIME '10:11:12' WHERE TIDO_COD IN (41, 42)");
    // Taken by reference, so the assignments below change the data module's own values.
    // DIANKETROVA's documents repeat them as the establishment_ members; PLEMSI's have no such
    // members.
    ValoresPrincipal& cia = fdm->principal();
    cia.nombre_compania = "ALMACEN DEMO S.A.S.";
    cia.direccion_compania = "CALLE 1 # 2-3";
    cia.telefonos_compania = "601 5550000";
    // Each provider on its path of the peer.
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE IN ('DVP', 'NDP', 'NCP')", {peer.url("/plemsi/")});
    // Only DVK takes DIANKETROVA's address from its authorisation row; NDK and NCK use the general
    // setting written next. The wire test tells them apart by path:
    // /ketrova/public/api/ubl2.1/credit-note/ and the user for DVK, /ketrova/ubl2.1/debit-note or
    // credit-note for the others. This address has no closing slash and the route supplies it.
    sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'DVK'", {peer.url("/ketrova")});
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", peer.url("/ketrova/ubl2.1/"));
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "NO");
  }
  // Runs a statement on the same attachment the sender will use; values for the ? marks go in p,
  // in order.
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  // Reads a single value as text without surrounding blanks. A column with no value reads as empty
  // text, which is how the tests see that a note has no code stored.
  QString valor(const QString& s, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, s, p)).trimmed();
  }
  // Matching on module, category and property replaces a setting the demo already has and inserts
  // one it lacks, so no second row appears. The reload afterwards is what brings the new value to
  // the data module; a test that writes CONFIGURACION with plain SQL has to call it itself.
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    e.dm->cargue_configuracion();
  }
  // The note of a prefix: its type and id.
  std::pair<int, long long> nota(const QString& prefijo) {
    // The second letter decides: DVP gives V and type 33, NDP gives D and type 41, and whatever
    // else, such as the C of NCP, falls through to 42. The id is looked up by prefix alone, which
    // relies on the demo having one note per prefix; if no row is found the id is 0.
    const QChar k = prefijo[1];
    if (k == 'V')
      return {33, valor("SELECT DEVT_ID FROM DEVOLUCIONES_VENTAS WHERE PREF_PRE = ?", {prefijo}).toLongLong()};
    if (k == 'D')
      return {41, valor("SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = ?", {prefijo}).toLongLong()};
    return {42, valor("SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = ?", {prefijo}).toLongLong()};
  }
  // The code stored for the note, read back from the database and not from the sender's own data,
  // so it shows what was really saved.
  QString codigo(const QString& prefijo) {
    const auto [tipo, id] = nota(prefijo);
    // Each kind keeps its code in a column of its own table; the type found by nota selects the
    // query, and the id is bound to its one parameter.
    const char* q = tipo == 33   ? "SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?"
                    : tipo == 41 ? "SELECT NDCL_NRONDE FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?"
                                 : "SELECT NCCL_NRONCE FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?";
    return valor(q, {id});
  }
  // Prepares what a window would hand to the sender, on the fixture's attachment unless another is
  // given. The two callbacks add to the fixture's lists through this, so the result must not
  // outlive the test. The lists are not emptied here: a test that sends several times clears
  // mensajes itself.
  kv::fe::Envio envio(const QString& prefijo, kv::Attachment* db = nullptr) {
    const auto [tipo, id] = nota(prefijo);
    kv::fe::Envio x;
    x.db = db ? db : &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    x.id = id;
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  // Sends the note through the sender as its print window does; the route that ran.
  QString enviar(const QString& prefijo) {
    // Kept in a named variable because the sender writes the chosen route into it. The route stays
    // empty when nothing is sent, as when the note already has its code.
    auto x = envio(prefijo);
    kv::fe::enviar(x);
    return x.ruta;
  }
  // The document of a note as its route builds it.
  QByteArray documento(const QString& prefijo, QString* error = nullptr) {
    const auto [tipo, id] = nota(prefijo);
    // Builds the document without sending: nothing here touches the peer or the note's code, so a
    // test can call it before a send and compare the bytes with what arrives.
    kv::fe::Envio v = kv::test::envio_documento(e.dm->Ketrova, tipo, id);
    // The provider has to be set before the document is built, since the builder receives
    // everything through v. The same call is given the place for the invoice's code, which the
    // documents quote as uuid.
    v.proveedor = kv::fe::proveedor_documento(e.dm->Ketrova, *v.clase, v.documento, &v.cufe_factura);
    QString err;
    // The third letter selects the builder: P for PLEMSI, any other for DIANKETROVA. On failure
    // the builder returns no bytes and puts the reason in err.
    const QByteArray d = prefijo[2] == 'P' ? kv::fe::documento_plemsi(v, err) : kv::fe::documento_dianketrova(v, err);
    // Written on success as well, so a caller that reuses one QString for several documents does
    // not read an earlier error again.
    if (error) *error = err;
    return d;
  }
  // The path is joined as it stands, so it must begin with a slash. A file that cannot be opened
  // reads as empty text; a check that something is absent therefore proves little unless another
  // check found text in the same file.
  QString log(const char* camino) const {
    QFile f(e.inst.directorio() + camino);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Builds an answer of the peer with a JSON content type. Inside the fixture a plain json(...)
  // means this function; the one that parses a document has to be written kv::test::json.
  static Servidor::Respuesta json(int estado, const QByteArray& cuerpo) {
    return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
  }

  // Members are torn down in the reverse of this order: the message lists go first, then the peer,
  // and the environment with its database last.
  kv::test::Entorno e;
  Servidor peer;
  QStringList mensajes, avisos;
};

// Members without the enclosing braces, so that each use can add the brace and its own remaining
// members. Five of the six documents share this text; DVP writes its customer out in full because
// it splits the e-mail addresses.
const char* const kClienteTexto = R"("identification_number":"52987654","name":"MARIA FERNANDA LOPEZ RUIZ",
  "phone":"3001234567","address":"AVENIDA 68 # 30-10","email":"maria@correo.co;compras@correo.co")";

TEST_F(NotasWeb, DocumentosDoradosPorRutaYNota) {
  // The customer as PLEMSI's debit and credit notes write it: the ids are text, such as "3". The
  // PLEMSI return writes the same ids as numbers and adds tax_id, so this text does not serve for
  // DVP.
  const std::string cliente_plemsi_nota =
      std::string("{") + kClienteTexto +
      R"(,"type_document_identification_id":"3","type_organization_id":"2","type_regime_id":"1",
      "type_liability_id":"14","municipality_id":"149"})";
  // Close to the PLEMSI text but not interchangeable: the document type's member has no _id ending
  // here, and merchant_registration is added between the regime and the liability.
  const std::string cliente_ketrova =
      std::string("{") + kClienteTexto +
      R"(,"type_document_identification":"3","type_organization_id":"2","type_regime_id":"1",
      "merchant_registration":"0000-00","type_liability_id":"14","municipality_id":"149"})";
  // Ends in a comma because it is spliced between the time and send_email. The municipality is a
  // number here while the customer's is text.
  const std::string establecimiento =
      R"("establishment_name":"ALMACEN DEMO S.A.S.","establishment_address":"CALLE 1 # 2-3",
      "establishment_phone":"601 5550000","establishment_municipality":149,)";
  // The expected text is a std::string, not a pointer, because most rows join it from the shared
  // pieces above.
  struct Caso {
    const char* prefijo;
    std::string esperado;
  };
  // The amounts follow from one line at 19 %: the returns have 1 x 3000, so 570 of tax and 3570 to
  // pay; the debit notes 1000, 190 and 1190; the credit notes 500, 95 and 595. The routes also
  // differ in how they write the same invoice: FE00001234 in DVP, NDK and NCK, but FE1234 in NDP,
  // NCP and DVK. Unifying them would break the goldens.
  const std::vector<Caso> casos =
      {
          {.prefijo = "DVP",
           .esperado = R"({"prefix":"DVP","date":"2026-12-17","time":"09:30:00","number":1,"send_email":"true",
        "invoiceReference":{"number":"FE00001234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "customer":{"identification_number":"52987654","name":"MARIA FERNANDA LOPEZ RUIZ","phone":"3001234567",
          "address":"AVENIDA 68 # 30-10","email":"maria@correo.co","additional_emails":["compras@correo.co"],
          "type_document_identification_id":3,"type_organization_id":2,"type_regime_id":1,"type_liability_id":14,
          "tax_id":1,"municipality_id":149},
        "resolution":"18764000005800",
        "items":[{"code":"2001","description":"GASEOSA COLA X 400 ML","base_quantity":1,"invoiced_quantity":1,
          "unit_measure_id":70,"price_amount":3000,"line_extension_amount":3000.00,
          "free_of_charge_indicator":false,"type_item_identification_id":4,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":570.00,"taxable_amount":3000.00}]}],
        "isExternal":true,"discrepancy":{"code":2,"description":"Devolucion mercancia"},
        "invoiceBaseTotal":3000.00,"invoiceTaxExclusiveTotal":3000.00,"invoiceTaxInclusiveTotal":3570.00,
        "totalToPay":3570,"allTaxTotals":[{"tax_id":1,"tax_amount":570.00,"percent":19,"taxable_amount":3000.00}]})"},
          {.prefijo = "NDP",
           .esperado = R"({"number":1,"prefix":"NDP","date":"2026-12-17","time":"10:11:12","send_email":"true",
        "invoiceReference":{"number":"FE1234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "discrepancy":{"code":1,"description":"INTERESES DE MORA FE 00001234"},"resolution":"18764000005801",
        "customer":)" + cliente_plemsi_nota +
                       R"(,"items":[{"code":"01","description":"INTERESES DE MORA FE 00001234","base_quantity":1,
          "invoiced_quantity":1,"unit_measure_id":"70","price_amount":1000,"line_extension_amount":1000,
          "free_of_charge_indicator":false,"type_item_identification_id":4,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":190,"taxable_amount":1000}]}],
        "invoiceBaseTotal":1000.00,"invoiceTaxExclusiveTotal":1000.00,"invoiceTaxInclusiveTotal":1190.00,
        "totalToPay":1190.00,"allTaxTotals":[{"tax_id":1,"tax_amount":190.00,"percent":19,"taxable_amount":1000.00}]})"},
          {.prefijo = "NCP",
           .esperado = R"({"number":1,"prefix":"NCP","date":"2026-12-17","time":"10:11:12","send_email":"true",
        "invoiceReference":{"number":"FE1234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "discrepancy":{"code":3,"description":"DESCUENTO COMERCIAL FE 00001234"},"resolution":"18764000005802",
        "customer":)" + cliente_plemsi_nota +
                       R"(,"items":[{"code":"01","description":"DESCUENTO COMERCIAL FE 00001234","base_quantity":1,
          "invoiced_quantity":1,"unit_measure_id":"70","price_amount":500,"line_extension_amount":500,
          "free_of_charge_indicator":false,"type_item_identification_id":4,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":95,"taxable_amount":500}]}],
        "invoiceBaseTotal":500.00,"invoiceTaxExclusiveTotal":500.00,"invoiceTaxInclusiveTotal":595.00,
        "totalToPay":595.00,"allTaxTotals":[{"tax_id":1,"tax_amount":95.00,"percent":19,"taxable_amount":500.00}]})"},
          {.prefijo = "DVK",
           .esperado = R"({"number":1,"prefix":"DVK","type_document_id":4,"date":"2026-12-17","time":"09:45:00",)" +
                       establecimiento + R"("send_email":"true","discrepancyresponsecode":2,
        "discrepancyresponsedescription":"Devolucion mercancia","resolution_number":"0000000000",
        "billing_reference":{"number":"FE1234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "customer":)" + cliente_ketrova +
                       R"(,"legal_monetary_totals":{"line_extension_amount":3000,"tax_exclusive_amount":3000,
          "tax_inclusive_amount":3570,"charge_total_amount":0,"payable_amount":3570,"allowance_total_amount":0},
        "tax_totals":[{"tax_id":1,"tax_amount":570.00,"percent":19,"taxable_amount":3000.00}],
        "credit_note_lines":[{"type_item_identification_id":4,"code":"2001","description":"GASEOSA COLA X 400 ML",
          "base_quantity":1,"invoiced_quantity":1,"unit_measure_id":70,"free_of_charge_indicator":false,
          "price_amount":3000,"line_extension_amount":3000,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":570,"taxable_amount":3000}]}]})"},
          {.prefijo = "NDK",
           .esperado = R"({"number":1,"prefix":"NDK","type_document_id":5,"date":"2026-12-17","time":"10:11:12",)" +
                       establecimiento + R"("send_email":"true","discrepancyresponsecode":1,
        "discrepancyresponsedescription":"INTERESES DE MORA FE 00001234","resolution_number":"0000000000",
        "billing_reference":{"number":"FE00001234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "customer":)" + cliente_ketrova +
                       R"(,"requested_monetary_totals":{"line_extension_amount":1000,"tax_exclusive_amount":1000,
          "tax_inclusive_amount":1190,"charge_total_amount":0,"payable_amount":1190,"allowance_total_amount":0},
        "tax_totals":[{"tax_id":1,"tax_amount":190.00,"percent":19,"taxable_amount":1000.00}],
        "debit_note_lines":[{"type_item_identification_id":4,"code":"01","description":"INTERESES DE MORA FE 00001234",
          "base_quantity":1,"invoiced_quantity":1,"unit_measure_id":70,"free_of_charge_indicator":false,
          "price_amount":1000,"line_extension_amount":1000,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":190,"taxable_amount":1000}]}]})"},
          {.prefijo = "NCK",
           .esperado = R"({"number":1,"prefix":"NCK","type_document_id":4,"date":"2026-12-17","time":"10:11:12",)" +
                       establecimiento + R"("send_email":"true","discrepancyresponsecode":3,
        "discrepancyresponsedescription":"DESCUENTO COMERCIAL FE 00001234","resolution_number":"0000000000",
        "billing_reference":{"number":"FE00001234","uuid":"cufe-fe1234","issue_date":"2026-12-01"},
        "customer":)" + cliente_ketrova +
                       R"(,"requested_monetary_totals":{"line_extension_amount":500,"tax_exclusive_amount":500,
          "tax_inclusive_amount":595,"charge_total_amount":0,"payable_amount":595,"allowance_total_amount":0},
        "tax_totals":[{"tax_id":1,"tax_amount":95.00,"percent":19,"taxable_amount":500.00}],
        "credit_note_lines":[{"type_item_identification_id":4,"code":"01","description":"DESCUENTO COMERCIAL FE 00001234",
          "base_quantity":1,"invoiced_quantity":1,"unit_measure_id":70,"free_of_charge_indicator":false,
          "price_amount":500,"line_extension_amount":500,
          "tax_totals":[{"tax_id":1,"percent":19,"tax_amount":95,"taxable_amount":500}]}]})"},
      };
  // The trace names the prefix in a failure. An ASSERT that fails inside the loop ends the whole
  // test, so the later notes are then not compared.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.prefijo);
    QString error;
    const QByteArray d = documento(c.prefijo, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Both sides are parsed, so the line breaks and indentation of the expected text do not count;
    // the layout of the real bytes is checked separately below.
    EXPECT_JSON(kv::test::json(d), Json::parse(c.esperado));
    // PLEMSI's return starts at its brace, every other note after a CR LF; lines end in CR LF.
    EXPECT_EQ(d.startsWith("\r\n{"), QByteArray(c.prefijo) != "DVP");
    // With the CR LF pairs taken out, a remaining LF would be one without its CR. The check works
    // on a copy because replace changes the array it is called on.
    EXPECT_FALSE(QByteArray(d).replace("\r\n", "").contains('\n'));
  }
}

}  // namespace

namespace {

// One member of a document after some changes to the note's rows; a missing member reads as null.
struct Variante {
  // Tells the row apart from others that make the same changes but look at a different member.
  const char* nombre;
  const char* prefijo;
  // Run in this order after the fixture's set-up, so they can overwrite what it wrote. They are
  // plain SQL without parameters, which is why the ids stand in the text.
  std::vector<const char*> cambios;
  const char* miembro;  // a JSON pointer
  // JSON text, not a bare value: a string needs its own quotes, as in "FE1234", while 1 or 3000.00
  // are numbers. The text null is how a row says that the member should not be there.
  const char* esperado;
};

// The rows for the returns name them by id: 5800 is DVP's and 5801 is DVK's. The debit and credit
// rows use the prefix. Each row starts from the set-up's data, not from the row before, so a row
// must list every change it needs.
std::vector<Variante> variantes() {
  using Caso = Variante;
  // Decides what a negative extra does. With it on, -5000 on a total of 100000 becomes a general
  // allowance of 5000 at 4.76 %, that is 5000 / 105000, the total before the discount; with it off
  // the member is absent. A positive 5000 needs no setting and is measured on the total itself:
  // 5000 / 100000 = 5.00 %. On a total of 0 the percentage is 0.00 instead of a division.
  const char* const pie =
      "UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_PROPIEDAD = "
      "'DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA'";
  // Discounts chain: 10 % and 5 % leave 0.90 x 0.95 = 0.855, so 14.50 % of 2 x 1000 is 290. A line
  // at 100 % discount is a gift and its 3000 stays in the exclusive base; with tax included its
  // tax comes off, 3000 - 479 = 2521. A return factor of 0.5 halves that base to 1500 and a normal
  // line's tax from 570 to 285. Taxes per unit divide by the quantity, 66 / 3 = 22.00, and give
  // 0.00 when the quantity is 0.
  const std::vector<Caso> casos = {
      {"R 0.855",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_DTOPOR = 10 WHERE DEVT_ID = 5800",
        "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 5, DVDE_PRUNIT = 1000, DVDE_CANT = 2 WHERE DEVT_ID = "
        "5800"},
       "/items/0/allowance_charges",
       R"([{"charge_indicator":false,"allowance_charge_reason":"Descuento general","multiplier_factor_numeric":14.50,
           "amount":290.00,"base_amount":2000}])"},
      {"extra -5000 con pie",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = -5000, DEVT_TOTAL = 100000 WHERE DEVT_ID = 5800", pie},
       "/generalAllowances",
       R"([{"allowance_charge_reason":"Valor Extra","allowance_percent":4.76,"amount":5000.00,"base_amount":100000}])"},
      {"extra -5000 con pie: total",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = -5000, DEVT_TOTAL = 100000 WHERE DEVT_ID = 5800", pie},
       "/allowanceTotal",
       "5000.00"},
      {"extra -5000 sin pie",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = -5000, DEVT_TOTAL = 100000 WHERE DEVT_ID = 5800"},
       "/generalAllowances",
       "null"},
      {"extra +5000",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = 5000, DEVT_TOTAL = 100000 WHERE DEVT_ID = 5800"},
       "/generalCharges",
       R"([{"allowance_charge_reason":"Valor Extra","multiplier_factor_numeric":5.00,"amount":5000.00,
           "base_amount":100000,"charge_percent":5.00}])"},
      {"extra +5000: total",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = 5000, DEVT_TOTAL = 100000 WHERE DEVT_ID = 5800"},
       "/chargeTotal",
       "5000"},
      {"otro total: discrepancia 1",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_TOTAL = 3569 WHERE DEVT_ID = 5800"},
       "/discrepancy/code",
       "1"},
      {"sin referencia",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S' WHERE DEVT_ID = 5800"},
       "/validityPeriod",
       R"({"start_date":"2026-12-01","end_date":"2026-12-31"})"},
      {"sin referencia: discrepancia 1",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S' WHERE DEVT_ID = 5800"},
       "/discrepancy/code",
       "1"},
      {"factura sin ceros",
       "DVP",
       {"UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('FACTURACION', 'DOCUMENTOS', 'IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA IZQUIERDA', "
        "'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"},
       "/invoiceReference/number",
       R"("FE1234")"},
      {"obsequio",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 100, DVDE_DTOMONTO = 3000, DVDE_IVAMONTO = 0 "
        "WHERE DEVT_ID = 5800"},
       "/items/0/free_of_charge_indicator",
       "true"},
      {"obsequio: base del IVA",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 100, DVDE_DTOMONTO = 3000, DVDE_IVAMONTO = 0 "
        "WHERE DEVT_ID = 5800"},
       "/items/0/tax_totals",
       R"([{"tax_id":1,"percent":19,"tax_amount":0.00,"taxable_amount":3000.00}])"},
      {"obsequio: G en la base exclusiva",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 100, DVDE_DTOMONTO = 3000, DVDE_IVAMONTO = 0 "
        "WHERE DEVT_ID = 5800"},
       "/invoiceTaxExclusiveTotal",
       "3000.00"},
      {"obsequio con IVA incluido: G sin su IVA",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_IVAINC = 'S' WHERE DEVT_ID = 5800",
        "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 100, DVDE_DTOMONTO = 3000, DVDE_IVAMONTO = 479 "
        "WHERE DEVT_ID = 5800"},
       "/invoiceTaxExclusiveTotal",
       "2521.00"},
      {"cuerpo en UTF-8",
       "NDK",
       {"UPDATE TERCEROS SET TERC_NOM = 'MUÑOZ PEÑA' WHERE TERC_NIT = '52987654'"},
       "/customer/name",
       R"("MUÑOZ PEÑA")"},
      {"cargo sobre total 0: 0.00",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_EXTRA = 5000, DEVT_TOTAL = 0 WHERE DEVT_ID = 5800"},
       "/generalCharges/0/charge_percent",
       "0.00"},
      {"factor de la devolución en G",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_FACTOR = 0.5 WHERE DEVT_ID = 5800",
        "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_DTOPORC = 100, DVDE_DTOMONTO = 3000, DVDE_IVAMONTO = 0 "
        "WHERE DEVT_ID = 5800"},
       "/invoiceTaxExclusiveTotal",
       "1500.00"},
      {"factor de la devolución en la línea",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_FACTOR = 0.5 WHERE DEVT_ID = 5800"},
       "/items/0/tax_totals/0",
       R"({"tax_id":1,"percent":19,"tax_amount":285.00,"taxable_amount":1500.00})"},
      {"excluido", "DVP", {"UPDATE ARTICULO SET TAIV_COD = 0 WHERE ARTI_COD = '2001'"}, "/items/0/tax_totals", "[]"},
      {"INC",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_INACM = 240, DVDE_IVAMONTO = 0 WHERE DEVT_ID = 5800"},
       "/items/0/tax_totals",
       R"([{"tax_id":4,"percent":8.00,"tax_amount":240.00,"taxable_amount":3000.00}])"},
      {"INC: total",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_INACM = 240, DVDE_IVAMONTO = 0, DVDE_TOTAL = 3240 WHERE DEVT_ID = "
        "5800"},
       "/allTaxTotals/1",
       R"({"tax_id":4,"tax_amount":240.00,"percent":8,"taxable_amount":3000.00})"},
      {"consumo y bolsa",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CONSUMO = 300, DVDE_IMPBA = 66, DVDE_CANT = 3 WHERE DEVT_ID = "
        "5800"},
       "/items/0/tax_totals/1",
       R"({"tax_id":2,"unit_measure_id":70,"tax_amount":300,"per_unit_amount":100.00,"base_unit_measure":1})"},
      {"bolsa por unidad",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_IMPBA = 66, DVDE_CANT = 3 WHERE DEVT_ID = 5800"},
       "/items/0/tax_totals/1",
       R"({"tax_id":10,"unit_measure_id":70,"tax_amount":66,"per_unit_amount":22.00,"base_unit_measure":1})"},
      {"cantidad 0: por unidad 0.00",
       "DVP",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_IMPBA = 66, DVDE_CANT = 0 WHERE DEVT_ID = 5800"},
       "/items/0/tax_totals/1/per_unit_amount",
       "0.00"},
      {"responsabilidad sin mapa",
       "DVP",
       {"UPDATE TERCEROS SET TERC_RESPRUT = 'R-99-XX' WHERE TERC_NIT = '52987654'"},
       "/customer/type_liability_id",
       R"("R-99-XX")"},
      {"un solo tax_id",
       "DVP",
       {"UPDATE TERCEROS SET TERC_REGIMEN = '49' WHERE TERC_NIT = '52987654'"},
       "/customer/type_regime_id",
       "2"},
      {"nit contable",
       "NDP",
       {"UPDATE TERCEROS SET TERC_NITCONTA = '900555777' WHERE TERC_NIT = '52987654'"},
       "/customer/identification_number",
       R"("900555777")"},
      {"DIANKETROVA descuento y cargo",
       "DVK",
       {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_DTOMONTO = 100, DEVT_ADICIONAL = 50 WHERE DEVT_ID = 5801"},
       "/allowance_charges",
       R"([{"discount_id":1,"charge_indicator":false,"allowance_charge_reason":"Descuento general","amount":100,
            "base_amount":3000},
           {"discount_id":2,"charge_indicator":true,"allowance_charge_reason":"Valor adicional","amount":50,
            "base_amount":3000}])"},
      {"DIANKETROVA sin IVA: exento",
       "DVK",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_IVAPORC = 0, DVDE_IVAMONTO = 0, DVDE_TIVA = 3 WHERE DEVT_ID = "
        "5801"},
       "/tax_totals",
       R"([{"tax_id":1,"tax_amount":0.00,"percent":0,"taxable_amount":3000}])"},
      {"DIANKETROVA precio 0",
       "DVK",
       {"UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_PRUNIT = 0 WHERE DEVT_ID = 5801"},
       "/credit_note_lines/0/free_of_charge_indicator",
       "true"},
      {"nota débito sin factura: periodo",
       "NDP",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FACTELE = NULL, NDCL_FECFAC = DATE '2026-11-20' WHERE PREF_PRE = 'NDP'"},
       "/validityPeriod",
       R"({"start_date":"2026-11-01","end_date":"2026-11-30"})"},
      {"nota crédito sin referencia: periodo",
       "NCP",
       {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_SINREF = 'S', NCCL_FECFAC = DATE '2026-02-10' WHERE PREF_PRE = 'NCP'"},
       "/validityPeriod",
       R"({"start_date":"2026-02-01","end_date":"2026-02-28"})"},
      {"factura sin CUFE: solo número",
       "NDP",
       {"UPDATE FACTURAS SET FACT_CUFE = NULL WHERE FACT_ID = 62"},
       "/invoiceReference",
       R"({"number":"FE1234"})"},
      {"descuento: lo que paga",
       "NCP",
       {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_DTOPORC = 10, NCCL_DTOMONTO = 50 WHERE PREF_PRE = 'NCP'"},
       "/totalToPay",
       "545.00"},
      {"solo ICA: nota crédito",
       "NCP",
       {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_RTICAPORC = 0.966, NCCL_RTICAMONTO = 4.83 WHERE PREF_PRE = 'NCP'"},
       "/allHoldingsTaxTotals",
       R"([{"tax_id":7,"tax_amount":4.83,"percent":0.966,"taxable_amount":500}])"},
      {"solo ICA: total a pagar",
       "NDP",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_RTICAPORC = 0.966, NDCL_RTICAMONTO = 9.66 WHERE PREF_PRE = 'NDP'"},
       "/finalTotalToPay",
       "1180.34"},
      {"retención de IVA: base IVAMONTO",
       "NDK",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_RTIVAPORC = 15, NDCL_RTIVAMONTO = 28.5 WHERE PREF_PRE = 'NDK'"},
       "/with_holding_tax_total",
       R"([{"tax_id":5,"tax_amount":28.5,"percent":15,"taxable_amount":190}])"},
      {"sin IVA: tarifa cero",
       "NDK",
       {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_IVAPORC = 0, NDCL_IVAMONTO = 0 WHERE PREF_PRE = 'NDK'"},
       "/tax_totals",
       R"([{"tax_id":1,"tax_amount":0.00,"percent":0,"taxable_amount":1000}])"},
      {"sin hora de auditoría", "NCK", {"DELETE FROM AUDITORIA WHERE TIDO_COD = 42"}, "/time", "null"},
  };
  // More of the sums above: a withholding of 0.966 % on 500 is 4.83, and on the debit note's 1000
  // it is 9.66, so 1190 - 9.66 = 1180.34 remains to pay. The VAT withholding is taken on the tax,
  // not on the base: 15 % of 190 is 28.5. A period runs over the whole month of the invoice's
  // date: 2026-02-10 gives 2026-02-01 to 2026-02-28.
  return casos;
}

// Joins the fixture with a table row as parameter; GoogleTest builds a new one for each row, so
// the changes of one row do not meet those of another.
class VarianteNota : public NotasWeb, public ::testing::WithParamInterface<Variante> {};

// Applies the row's changes, builds the note's document without sending it, and compares the one
// member the row points to. The rest of the document is not looked at, so a change that should
// move two members needs two rows.
TEST_P(VarianteNota, Miembro) {
  const Variante& c = GetParam();
  for (const char* s : c.cambios) sql(s);
  // Some rows change CONFIGURACION through plain SQL, which the data module would not notice
  // without this reload; the rows that leave it alone are not affected.
  e.dm->cargue_configuracion();
  QString error;
  const QByteArray d = documento(c.prefijo, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const Json doc = kv::test::json(d);
  const Json::json_pointer p(c.miembro);
  // Asking first matters: at() throws when the pointer leads nowhere, while here a missing member
  // becomes a null value. A row that expects null therefore also accepts a member that is present
  // and null.
  const Json real = doc.contains(p) ? doc.at(p) : Json();
  EXPECT_JSON(real, Json::parse(c.esperado));
}

// A new row in variantes is enough to add a test. As each row runs as its own test, a document
// that fails to build stops only that row.
INSTANTIATE_TEST_SUITE_P(Tabla, VarianteNota, ::testing::ValuesIn(variantes()), kv::test::PorNombre());

}  // namespace

namespace {

// Each route and note on the wire: the address, the head, the body as built, the code stored, the log entry in
// the kind's file with its title and body and without the token.
TEST_F(NotasWeb, CadaRutaYNotaEnElCableYSuRegistro) {
  // The answer serves twice: the peer sends it, and its bytes must then be found in the log. The
  // title and the log's path depend on the kind of note.
  struct Caso {
    const char* prefijo;
    QByteArray linea;
    QByteArray respuesta;
    const char* titulo;
    const char* log;
  };
  // Each answer carries the members its own route looks for, and they are not alike: success and
  // QRCode for DVP, QRStr for NDP, QRCode for NCP, IsValid and StatusCode for DVK,
  // invoice_type_code for NDK and NCK. The titles differ as well: a return's number is padded to
  // eight digits, DVP00000001, and a customer note's to six, NDP000001.
  const std::vector<Caso> casos = {
      {.prefijo = "DVP",
       .linea = "POST /plemsi/billing/credit HTTP/1.1",
       .respuesta = R"({"success":true,"cude":"cude-dvp1","QRCode":"q"})",
       .titulo = "Enviar Devolucion DVP00000001",
       .log = "/Facturacion/LOGREST.TXT"},
      {.prefijo = "NDP",
       .linea = "POST /plemsi/billing/debit HTTP/1.1",
       .respuesta = R"({"cude":"cude-ndp1","QRStr":"q"})",
       .titulo = "Enviar FACTURA NDP000001",
       .log = "/Cartera/LOGREST.TXT"},
      {.prefijo = "NCP",
       .linea = "POST /plemsi/billing/credit HTTP/1.1",
       .respuesta = R"({"cude":"cude-ncp1","QRCode":"q"})",
       .titulo = "Enviar FACTURA NCP000001",
       .log = "/Cartera/LOGREST.TXT"},
      // The demo runs in test mode: the return's address ends in the provider row's user.
      {.prefijo = "DVK",
       .linea = "POST /ketrova/public/api/ubl2.1/credit-note/demo-ketrova HTTP/1.1",
       .respuesta = R"({"cude":"cude-dvk1","QRStr":"q","IsValid":"true","StatusCode":"00"})",
       .titulo = "Enviar Devolución DVK00000001",
       .log = "/Facturacion/LOGREST.TXT"},
      {.prefijo = "NDK",
       .linea = "POST /ketrova/ubl2.1/debit-note HTTP/1.1",
       .respuesta = R"({"cude":"cude-ndk1","invoice_type_code":"92"})",
       .titulo = "Enviar Nota Debito NDK000001",
       .log = "/Cartera/LOGREST.TXT"},
      {.prefijo = "NCK",
       .linea = "POST /ketrova/ubl2.1/credit-note HTTP/1.1",
       .respuesta = R"({"cude":"cude-nck1","invoice_type_code":"91"})",
       .titulo = "Enviar Nota Credito NCK000001",
       .log = "/Cartera/LOGREST.TXT"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.prefijo);
    // Built while the note still has no code. The sender builds its own copy, so comparing the two
    // also shows that building twice gives the same bytes.
    const QByteArray doc = documento(c.prefijo);
    // Returns are answered with 200 and the customer notes with 201, so that both statuses are
    // seen to count as success.
    peer.responder(json(c.prefijo[1] == 'V' ? 200 : 201, c.respuesta));
    EXPECT_EQ(enviar(c.prefijo), c.prefijo[2] == 'P' ? "PLEMSI" : "DIANKETROVA");
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    // The expected code is made from the prefix, DVP giving cude-dvp1, so the cude in a row's
    // answer has to follow that form.
    EXPECT_EQ(codigo(c.prefijo), "cude-" + QString(c.prefijo).toLower() + "1");
    // The peer keeps the requests of the earlier rows too; the last one belongs to this row.
    const auto p = peer.peticiones().back();
    EXPECT_EQ(p.linea, c.linea);
    // Compared byte for byte, so the CR LF before the opening brace is part of the body and counts
    // in Content-Length.
    EXPECT_EQ(p.cuerpo, doc);
    EXPECT_EQ(p.cabecera("Content-Length"), QByteArray::number(doc.size()));
    // Each provider must get its own token; sending one provider's token to the other would fail
    // here.
    EXPECT_EQ(p.cabecera("Authorization"),
              c.prefijo[2] == 'P' ? "Bearer demo-token-plemsi" : "Bearer demo-token-ketrova");
    EXPECT_EQ(p.lineas.front(), "Host: 127.0.0.1:" + QByteArray::number(peer.puerto()));
    // Read anew for each row, since notes of the same kind add to the same file. The earlier
    // entries are still in it, so what is looked for must be particular to this row.
    const QString l = log(c.log);
    EXPECT_TRUE(l.contains(QString(",") + c.titulo + "\r\nHeaders:POST ")) << l.toStdString();
    // The body on the line after the exchange.
    EXPECT_TRUE(l.contains(c.respuesta + "\r\n" + QString::fromStdString(kv::test::json(doc).dump()) + "\r\n"))
        << l.right(3000).toStdString();
    // One search covers both tokens, as they begin alike. The next one is separate because
    // demo-ketrova is not a token but the user that ends DVK's address: it goes out on the wire
    // and must not reach the log.
    EXPECT_FALSE(l.contains("demo-token")) << l.toStdString();
    EXPECT_FALSE(l.contains("demo-ketrova")) << l.toStdString();
    // Opened again: nothing more goes out.
    const size_t antes = peer.peticiones().size();
    EXPECT_EQ(enviar(c.prefijo), "");
    EXPECT_EQ(peer.peticiones().size(), antes);
  }
  // The returns' checks above have already found text in this file, so an absent NDP here is not
  // just a file that could not be read.
  EXPECT_FALSE(log("/Facturacion/LOGREST.TXT").contains("NDP")) << "customer notes log under Cartera";
}

// The answers as a table: status and body -> the code stored (or none) and the message.
TEST_F(NotasWeb, RespuestasComoTabla) {
  // One row is one send: the peer's answer, then what must be stored and what the user must be
  // told. An accepted answer gives a code and no message, a refused one a message and no code.
  struct Caso {
    const char* nombre;
    const char* prefijo;
    Servidor::Respuesta respuesta;
    const char* codigo;   // stored; empty: nothing
    const char* mensaje;  // part of the one message; empty: none
  };
  // One hundred and twenty-one characters with nothing else wrong in them, so only the length can
  // make the sender refuse the code.
  const QByteArray largo = QByteArray(121, 'a');
  // The codes refused are absent, empty, too long, or hold a blank, a quote or a control
  // character. The control row uses an ordinary literal so that \t is a real tab; in a raw string
  // it would stay an escape. The HTML row shows &lt;, &gt; and &amp; decoded while the tags and
  // &iacute; stay. The last row is cut at 300: 290 x and ten digits fit, FIN does not.
  const std::vector<Caso> casos = {
      {.nombre = "201 como 200",
       .prefijo = "NDP",
       .respuesta = json(201, R"({"cude":"c-201","QRStr":"q"})"),
       .codigo = "c-201",
       .mensaje = ""},
      {.nombre = "sin success",
       .prefijo = "DVP",
       .respuesta = json(200, R"({"success":false,"cude":"c-x","QRCode":"q"})"),
       .codigo = "",
       .mensaje = "no quedó enviada: respuesta sin CUDE de PLEMSI"},
      {.nombre = "sin cude",
       .prefijo = "NCP",
       .respuesta = json(200, R"({"QRCode":"q"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE de PLEMSI"},
      {.nombre = "cude vacío",
       .prefijo = "NDP",
       .respuesta = json(200, R"({"cude":"","QRStr":"q"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "cude con blancos",
       .prefijo = "NDP",
       .respuesta = json(200, R"({"cude":"a b","QRStr":"q"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "cude con comillas",
       .prefijo = "NDK",
       .respuesta = json(200, R"({"cude":"a\"b","invoice_type_code":"1"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "cude con control",
       .prefijo = "NDK",
       .respuesta = json(200, "{\"cude\":\"a\tb\",\"invoice_type_code\":\"1\"}"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "cude muy largo",
       .prefijo = "NCK",
       .respuesta = json(200, R"({"cude":")" + largo + R"(","invoice_type_code":"1"})"),
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "no es JSON",
       .prefijo = "NCP",
       .respuesta = {.estado = 200, .cabeceras = {{"Content-Type", "text/plain"}}, .cuerpo = "OK"},
       .codigo = "",
       .mensaje = "respuesta sin CUDE"},
      {.nombre = "no válida",
       .prefijo = "DVK",
       .respuesta = json(
           200,
           R"({"cude":"c","QRStr":"q","ErrorMessage":{"string":"Regla FAD06: valor errado"},"IsValid":"false","StatusCode":"99"})"),
       .codigo = "",
       .mensaje = "Regla FAD06: valor errado"},
      {.nombre = "válida sin texto",
       .prefijo = "DVK",
       .respuesta = json(200, R"({"cude":"c","QRStr":"q","IsValid":"false","StatusCode":"99"})"),
       .codigo = "",
       .mensaje = "DIANKETROVA no la validó"},
      {.nombre = "401",
       .prefijo = "NDP",
       .respuesta = {.estado = 401, .cuerpo = "token vencido"},
       .codigo = "",
       .mensaje = "token vencido"},
      {.nombre = "500 HTML",
       .prefijo = "DVP",
       .respuesta = {.estado = 500,
                     .cabeceras = {{"Content-Type", "text/html"}},
                     .cuerpo = "<h1>&lt;Servicio &amp; base ca&iacute;dos&gt;</h1>"},
       .codigo = "",
       .mensaje = "<h1><Servicio & base ca&iacute;dos></h1>"},
      {.nombre = "502 vacío",
       .prefijo = "NCK",
       .respuesta = {.estado = 502},
       .codigo = "",
       .mensaje = "respuesta HTTP 502 sin texto"},
      {.nombre = "300 caracteres de la devolución",
       .prefijo = "DVK",
       .respuesta = {.estado = 400, .cuerpo = QByteArray(290, 'x') + "0123456789FIN"},
       .codigo = "",
       .mensaje = "x0123456789"},
  };
  // The rows share one database, and a note that has its code is not sent again. Only the first
  // row stores one, on NDP, so clearing the debit notes at the end of each pass is enough. A new
  // row with an accepted answer for a return or a credit note would need its own reset.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mensajes.clear();
    peer.responder(c.respuesta);
    enviar(c.prefijo);
    EXPECT_EQ(codigo(c.prefijo), c.codigo);
    if (QByteArray(c.mensaje).isEmpty()) {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    } else {
      // An ASSERT, not an EXPECT, because the next lines read the first message and there must be
      // one.
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      // The expected texts hold accents in UTF-8, so they are converted explicitly before the
      // comparison.
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje)))
          << mensajes[0].toStdString() << " / " << c.mensaje;
      // Runs for each refused answer, though only the last row's body contains FIN.
      EXPECT_FALSE(mensajes[0].contains("FIN")) << "the return shows 300 characters";
    }
    // Reset for the next row.
    sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = NULL");
  }
}

// A peer whose certificate does not verify gets nothing; the note keeps no code.
TEST_F(NotasWeb, CertificadoNoConfiableNoRecibeNada) {
  // A second peer beside the fixture's, differing in its certificate. Only NDP's address is turned
  // to it, so the failure comes from the certificate and not from the note, which is otherwise
  // complete.
  Servidor falso(Servidor::Certificado::NoConfiable);
  sql("UPDATE AUTORIZACIONES SET AUTO_URL = ? WHERE PREF_PRE = 'NDP'", {falso.url("/plemsi/")});
  enviar("NDP");
  // The certificate is checked during the TLS handshake, before the request goes out, so neither
  // the token nor the document reaches this peer.
  EXPECT_TRUE(falso.peticiones().empty());
  EXPECT_EQ(codigo("NDP"), "");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("a PLEMSI: No se pudo verificar el certificado")) << mensajes[0].toStdString();
  // A send that fails before any answer still leaves its entry in the log.
  EXPECT_TRUE(log("/Cartera/LOGREST.TXT").contains("Request failed"));
}

// What a route needs and the note lacks: a message naming it, nothing sent, nothing stored.
TEST_F(NotasWeb, LoQueFaltaSeDiceYNadaSeEnvia) {
  // The message is only a part of the expected text; the loop also requires the note's prefix in
  // it, so that the user knows which note is meant.
  struct Caso {
    const char* nombre;
    const char* prefijo;
    std::vector<QString> cambios;
    const char* mensaje;
  };
  // The changes pile up, since the rows share one database: DVP comes to the SUMA19 row still
  // without its invoice and date, and the rate must be what is reported. The same holds for the
  // address rows, whose notes were already spoiled above. FE1234 fails for having four digits and
  // FE0000123X for ending in a letter.
  const std::vector<Caso> casos = {
      {.nombre = "devolución sin factura",
       .prefijo = "DVK",
       .cambios = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_FACTID = NULL WHERE DEVT_ID = 5801"},
       .mensaje = "no tiene la factura que devuelve"},
      {.nombre = "FACTELE sin 8 dígitos",
       .prefijo = "NDK",
       .cambios = {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FACTELE = 'FE1234' WHERE PREF_PRE = 'NDK'"},
       .mensaje = "no termina en 8 dígitos"},
      {.nombre = "FACTELE con letras",
       .prefijo = "NCP",
       .cambios = {"UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_FACTELE = 'FE0000123X' WHERE PREF_PRE = 'NCP'"},
       .mensaje = "no termina en 8 dígitos"},
      {.nombre = "sin fecha para el periodo",
       .prefijo = "DVP",
       .cambios = {"UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S', DEVT_FACTID = NULL WHERE DEVT_ID = 5800"},
       .mensaje = "FECFACDIAN"},
      {.nombre = "nota sin fecha de factura",
       .prefijo = "NDP",
       .cambios = {"UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FACTELE = NULL WHERE PREF_PRE = 'NDP'"},
       .mensaje = "fecha de factura"},
      {.nombre = "tarifa sin columnas",
       .prefijo = "DVP",
       .cambios =
           {"INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (19, 19, 'IVA 19', 'N')",
            "UPDATE ARTICULO SET TAIV_COD = 19 WHERE ARTI_COD = '2001'"},
       .mensaje = "SUMA19"},
      {.nombre = "tipo sin código",
       .prefijo = "NCK",
       .cambios = {"UPDATE NOTAS_CARTERA_TIPOS SET NCTI_TIPO = NULL"},
       .mensaje = "NCTI_TIPO"},
      // Last: the address is looked at before the document is built.
      {.nombre = "sin dirección",
       .prefijo = "DVP",
       .cambios = {"UPDATE AUTORIZACIONES SET AUTO_URL = NULL WHERE PREF_PRE = 'DVP'"},
       .mensaje = "falta la dirección del proveedor PLEMSI"},
      {.nombre = "dirección http",
       .prefijo = "NDP",
       .cambios = {"UPDATE AUTORIZACIONES SET AUTO_URL = 'http://127.0.0.1:1/' WHERE PREF_PRE = 'NDP'"},
       .mensaje = "debe empezar por https://"},
      {.nombre = "sin dirección de servicio",
       .prefijo = "NDK",
       .cambios =
           {"UPDATE CONFIGURACION SET CONF_VALOR = '' WHERE CONF_PROPIEDAD = 'URL WEBSERVICE FACTURA ELECTRONICA'"},
       .mensaje = "URL WEBSERVICE FACTURA ELECTRONICA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    mensajes.clear();
    for (const QString& s : c.cambios) sql(s);
    e.dm->cargue_configuracion();
    enviar(c.prefijo);
    // Holds over the whole loop, not just this row: the peer's list is never emptied, so one
    // request sent by an earlier row would show here.
    EXPECT_TRUE(peer.peticiones().empty());
    EXPECT_EQ(codigo(c.prefijo), "");
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    EXPECT_TRUE(mensajes[0].contains(c.prefijo)) << mensajes[0].toStdString();
  }
}

// A VAT-rate code the return's print rows carry no columns for (they carry the codes 0 to 14) counts only when a
// line of the return has it: codes 15 (19 %), 16 (5 %) and 17 (0 %) that no line has leave both credit notes as
// they were; a line of code 15 stops each, the code named.
TEST_F(NotasWeb, TarifaSinColumnasCuentaSoloSiUnaLineaLaTiene) {
  // Taken before the new rates exist, as the reference for the comparison in the loop.
  const QByteArray plemsi = documento("DVP"), ketrova = documento("DVK");
  ASSERT_FALSE(plemsi.isEmpty());
  ASSERT_FALSE(ketrova.isEmpty());
  sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (15, 19, 'IVA 19 B', 'N')");
  sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (16, 5, 'IVA 5 B', 'N')");
  sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (17, 0, 'EXENTO B', 'N')");
  // By the second pass a line of DVP already has code 15, and DVK's document must still equal the
  // earlier one: a line of another return does not count.
  for (const auto& [prefijo, antes] : {std::pair{"DVP", plemsi}, std::pair{"DVK", ketrova}}) {
    SCOPED_TRACE(prefijo);
    QString error;
    EXPECT_EQ(documento(prefijo, &error), antes) << error.toStdString();
    // Only the line with the lowest item number changes, so one line is enough to stop the
    // document. The return's id is passed twice, once for the update and once for the inner query.
    sql("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 15 WHERE DEVT_ID = ? AND DVDE_ITEM = (SELECT "
        "MIN(DVDE_ITEM) "
        "FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ?)",
        {nota(prefijo).second, nota(prefijo).second});
    EXPECT_TRUE(documento(prefijo, &error).isEmpty());
    EXPECT_TRUE(error.contains("tarifa de IVA 15") && error.contains("SUMA15")) << error.toStdString();
    mensajes.clear();
    // The same refusal through the sender: the user gets one message with the code, and the peer
    // no request.
    enviar(prefijo);
    EXPECT_TRUE(peer.peticiones().empty());
    ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
    EXPECT_TRUE(mensajes[0].contains("tarifa de IVA 15")) << mensajes[0].toStdString();
  }
}

// A write-back that fails says the CUDE so it is not lost, and stores nothing.
TEST_F(NotasWeb, GuardarQueFallaDiceElCude) {
  // Run as the database's owner because it creates objects. The trigger raises only when the new
  // row has a code, so it blocks the sender's write-back and lets other updates of the note
  // through; firing before the update, it leaves the row without one.
  e.como_dueno({"CREATE EXCEPTION E_NOTA_BLOQUEADA 'nota bloqueada'",
                "CREATE TRIGGER T_NOTA_BLOQUEADA FOR NOTAS_DEBITO_CLIENTES BEFORE UPDATE AS BEGIN "
                "IF (NEW.NDCL_NRONDE IS NOT NULL) THEN EXCEPTION E_NOTA_BLOQUEADA; END"});
  // An answer the sender accepts, so the only thing left to fail is the saving.
  peer.responder(json(200, R"({"cude":"cude-perdido","QRStr":"q"})"));
  enviar("NDP");
  EXPECT_EQ(codigo("NDP"), "");
  ASSERT_EQ(mensajes.size(), 1);
  // The provider has already issued the code by now and the database does not have it, so this
  // message is the one place where the user can read it.
  EXPECT_TRUE(mensajes[0].contains("cude-perdido")) << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[0].contains("no se pudo guardar")) << mensajes[0].toStdString();
}

}  // namespace

namespace {

// The same set-up on a server database, which two attachments can use at once as two desks would.
class NotasWebServidor : public NotasWeb {
 protected:
  NotasWebServidor() : NotasWeb(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    // Asked before the base set-up, which opens the connection and would need the server to be
    // there.
    KV_REQUIERE_SERVIDOR();
    NotasWeb::SetUp();
  }
};

// Two desks on the server: one holds the note's mark, the other sends nothing; a code another desk stored while
// this one waited for its answer is kept, and this desk's CUDE is told, not written over it.
TEST_F(NotasWebServidor, DosEquiposUnCodigo) {
  // The second desk: its own connection to the same company database, so what it writes reaches
  // the sender as another user's work would.
  kv::Attachment otro;
  otro.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  const long long id = nota("NDP").second;
  // The mark is a row with the note's type and id. The message must name ADMIN, taken from this
  // row, although the connection that wrote it belongs to CAJERO.
  kv::ejecutar(otro, "INSERT INTO NOTAS_ENVIO_FE (TIDO_COD, NOTA_ID, FEEN_USUARIO) VALUES (41, ?, 'ADMIN')", {id});
  enviar("NDP");
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("se está enviando desde otro equipo (ADMIN)")) << mensajes[0].toStdString();
  // Frees the note; with the mark still there the second half would be refused in the same way and
  // never reach the peer.
  kv::ejecutar(otro, "DELETE FROM NOTAS_ENVIO_FE");

  mensajes.clear();
  auto r = json(200, R"({"cude":"cude-mio","QRStr":"q"})");
  // Holds the answer back long enough for the other desk's update to land while the sender is
  // still waiting. With no delay the sender might store its own code first, and the test would
  // depend on timing.
  r.demora_ms = 1500;
  peer.responder(r);
  // Waits until the request has reached the peer, then stores the other code. An earlier update
  // would stop the send before it began. The thread has the second connection to itself until the
  // join. The EXPECT lets the update run even if the wait fails.
  std::thread otra_caja([&] {
    EXPECT_TRUE(peer.espera_peticiones(1));
    kv::ejecutar(otro, "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = 'cude-otro' WHERE NDCL_ID = ?", {id});
  });
  enviar("NDP");
  // Joined before the checks, so that the update is finished when the code is read; a thread still
  // joinable when destroyed would also end the program.
  otra_caja.join();
  // Counts both halves: the refused attempt sent nothing, so the only request is the second one.
  EXPECT_EQ(peer.peticiones().size(), 1u);
  // The code stored first wins. The sender's own, cude-mio, appears only in the message, so it is
  // not lost although the note keeps the other.
  EXPECT_EQ(codigo("NDP"), "cude-otro");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("ya tenía CUDE; no se guardó el CUDE cude-mio")) << mensajes[0].toStdString();
}

}  // namespace
