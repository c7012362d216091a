// The DATAICO and FACTURATECH routes of the electronic notes on the demo notes: the return DVE 00000001 (id
// 5700) of invoice FE 00001234 (id 62), the debit note NDE 000001 and the credit note NCE 000001. The documents
// against golden copies (FACTURATECH byte for byte and well-formed for xmllint, DATAICO parsed with its member
// order), the company database's look-ups, and the routes against a local HTTPS peer: the request lines and
// heads, what each answer stores and says, the status wait, a failure at each call, the logs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "tests/einvoice/demo_fe.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::Json;
using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::comparar_json;
using kv::test::comparar_xml;
using kv::test::oro;
using kv::test::xmllint;

namespace {

Servidor::Respuesta soap_nota(int estado, const std::vector<std::pair<const char*, QByteArray>>& valores) {
  QByteArray b =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<SOAP-ENV:Body><ns1:respuesta xmlns:ns1=\"urn:ws\"><return>";
  for (const auto& [k, v] : valores) b += "<" + QByteArray(k) + " xsi:type=\"xsd:string\">" + v + "</" + k + ">";
  b += "</return></ns1:respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = b};
}

Servidor::Respuesta json_r(int estado, const QByteArray& cuerpo) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

class NotasDft : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    e.dm->modulo = "FACTURACION";
    kv::test::instalar_ca(e.inst.directorio());
    kv::fe::fijar_espera_firma({3, std::chrono::milliseconds(20)});
    // The company and its settings.
    fdm->principal().nit_compania = "900123456";
    fdm->principal().nombre_compania = "FERRETERÍA EL TORNILLO & CÍA";
    fdm->principal().direccion_compania = "CL 10 # 5-20";
    configurar("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR", "11001");
    configurar("GENERAL", "GENERAL", "TIPO DE IDENTIFICACION DE LA COMPANIA", "31");
    configurar("GENERAL", "GENERAL", "CIUDAD COMPANIA", "BOGOTÁ");
    configurar("GENERAL", "GENERAL", "RESPONSABILIDADES RUT DE LA COMPANIA", "O-13");
    configurar("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA", "110111");
    configurar("GENERAL", "GENERAL", "NUMERO MATRICULA MERCANTIL DE LA COMPANIA", "01234567");
    configurar("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA", "8");
    configurar("FACTURACION", "FACTURAS", "NOMBRE Y CARGO ENCARGADO FACTURACION", "ANA PÉREZ - CONTADORA");
    configurar("FACTURACION", "FACTURAS", "TELEFONO ENCARGADO FACTURACION", "6015550000");
    configurar("FACTURACION", "FACTURAS", "CORREO ELECTRONICO ENCARGADO FACTURACION", "fe@tornillo.example");
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", "2003");

    // The invoice: 14 February 2025, its CUFE, a customer order, paid by cheque on credit; its second line sold
    // for a principal.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2025-02-14', FACT_CUFE = 'cufe-fe1234', FACT_ORDENCLI = 'OC-77', "
        "FACT_FORMAP = 2, FACT_CONTADO = 'N', FACT_UUID = NULL WHERE FACT_ID = 62");
    ejecutar(
        "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, "
        "FADE_IVAPORC, FADE_IVAMONTO, FADE_MANDANTE) VALUES (62, 2, '2002', '01', 3, 2000, 19, 1140, '900555777')");
    // Two VAT codes at 19 %.
    ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    // The return: a line at each 19 % code (the second sold for the principal, with a line discount), a text
    // row, a bag line with its consumption tax; a discount and a surcharge; a lot.
    ejecutar(
        "UPDATE DEVOLUCIONES_VENTAS SET DEVT_FECHA = DATE '2026-03-05', DEVT_HORA = TIME '10:11:12', "
        "DEVT_DTOPOR = 1, DEVT_DTOMONTO = 100, DEVT_ADICIONAL = 50, DEVT_IMPBA = 0.5, DEVT_IVAMONTO = 1710, DEVT_TOTAL "
        "= 10920.5, "
        "DEVT_MONEDA = NULL, DEVT_TRM = 1, DEVT_OBS = 'Devuelto por defecto' WHERE DEVT_ID = 5700");
    ejecutar("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 10, DVDE_LOTE = 'L-9' WHERE DEVT_ID = 5700");
    ejecutar(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, DVDE_PRUNIT, "
        "DVDE_DTOPORC, DVDE_DTOMONTO, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_TOTAL) "
        "VALUES (5700, 2, '2002', '01', 3, 2000, 10, 200, 1, 19, 1026, 6426)");
    ejecutar(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, DVDE_DESC, DVDE_CANT, DVDE_PRUNIT, "
        "DVDE_REFERENCIA) VALUES (5700, 3, '.t', 'ENTREGADO EN BODEGA', 0, 0, '.t')");
    ejecutar(
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, DVDE_PRUNIT, "
        "DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_IMPBA, DVDE_TOTAL) "
        "VALUES (5700, 4, '2003', '01', 2, 0, 0, 0, 0, 0.5, 0.5, 1)");
    // The customer: a natural person with second names, a name that needs escaping, the provider codes.
    ejecutar(
        "UPDATE TERCEROS SET TERC_NOM = 'MARÍA LÓPEZ & HIJOS', TERC_NOMBRE1 = 'MARÍA', TERC_NOMBRE2 = 'FERNANDA', "
        "TERC_APELLIDO1 = 'LÓPEZ', TERC_APELLIDO2 = 'RUIZ', TERC_EMAILFE = 'mflopez@fe.example', "
        "TERC_RESPRUT = 'R-99-PN', TERC_DIR = 'AV 68 # 30-10', TERC_DV = 3, CIUD_COD = '11001', "
        "TERC_ZONAPOSTAL = '110221', TERC_MATRICULA = '998877', TERC_CONTACTO = 'PEDRO' "
        "WHERE TERC_NIT = '52987654'");
    ejecutar("UPDATE TIPO_ID SET TIID_CODSHD = ' CC ', TIID_CODIGO = '13' WHERE TIID_COD = '13'");
    ejecutar("UPDATE TIPO_ID SET TIID_CODIGO = '31', TIID_NATUR = 'J' WHERE TIID_COD = '31'");
    ejecutar("UPDATE TERCEROS SET TERC_DV = 7 WHERE TERC_NIT = '900555777'");
    // The debit note: in dollars, with withholdings (the municipal one half a peso) and observations; the
    // credit note with a discount and a surcharge.
    ejecutar(
        "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FECHA = DATE '2026-03-06', NDCL_VENCE = DATE '2026-04-05', "
        "NDCL_TRM = 4000, NDCL_RTFTEPORC = 2.5, NDCL_RTFTEMONTO = 25, NDCL_RTIVAPORC = 15, NDCL_RTIVAMONTO = 28.5, "
        "NDCL_RTICAPORC = 0.0005, NDCL_RTICAMONTO = 0.5, NDCL_OBS = 'Intereses de febrero' WHERE NDCL_ID = ?",
        {id(41)});
    // The hour the notes were created at.
    ejecutar("DELETE FROM AUDITORIA WHERE TIDO_COD IN (41, 42)");
    ejecutar("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (41, ?, 'I', TIME '08:09:10')",
             {id(41)});
    ejecutar("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (42, ?, 'I', TIME '07:06:05')",
             {id(42)});
    ejecutar(
        "UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_FECHA = DATE '2026-03-07', NCCL_DTOPORC = 10, NCCL_DTOMONTO = 50, "
        "NCCL_ADICIONAL = 20 WHERE NCCL_ID = ?",
        {id(42)});
  }
  void TearDown() override { kv::fe::fijar_espera_firma({}); }

  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  QString valor(const QString& sql, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, sql, p)).trimmed();
  }
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    e.dm->cargue_configuracion();
  }
  long long id(int tipo) {
    if (tipo == 33) return 5700;
    return kv::valor_unico(e.dm->Ketrova, tipo == 41 ? "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE "
                                                       "PREF_PRE = 'NDE' AND NDCL_NUMERO = '000001'"
                                                     : "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE "
                                                       "PREF_PRE = 'NCE' AND NCCL_NUMERO = '000001'")
        .toLongLong();
  }
  QByteArray facturatech(int tipo, bool debug = false, QString* error = nullptr, QString* aviso = nullptr,
                         bool moneda = false) {
    QString err;
    kv::fe::Envio x = kv::test::envio_documento(e.dm->Ketrova, tipo, id(tipo), {}, debug);
    x.moneda_extranjera = moneda;
    const QByteArray d = kv::fe::documento_facturatech(x, err, aviso);
    if (error) *error = err;
    return d;
  }
  QByteArray dataico(int tipo, bool debug = false, QString* error = nullptr, bool moneda = false) {
    QString err;
    kv::fe::Envio x = kv::test::envio_documento(e.dm->Ketrova, tipo, id(tipo), "usuario-fe", debug);
    x.moneda_extranjera = moneda;
    const QByteArray d = kv::fe::documento_dataico(x, err);
    if (error) *error = err;
    return d;
  }

  kv::test::Entorno e;
};

// --- FACTURATECH's document --------------------------------------------------------------------------------

TEST_F(NotasDft, FacturatechDevolucionConTextoDosCodigos19BolsaYMandante) {
  QString aviso;
  comparar_xml("DVE1_facturatech.xml", facturatech(33, false, nullptr, &aviso));
  EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
  // A rate of 0 is pesos as a rate of 1: the same document.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_MONEDA = 'USD', DEVT_TRM = 0 WHERE DEVT_ID = 5700");
  const QByteArray cero = facturatech(33);
  EXPECT_EQ(cero, oro("DVE1_facturatech.xml", {})) << cero.constData();
}

TEST_F(NotasDft, FacturatechDevolucionEnDolaresYSinReferencia) {
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_MONEDA = 'USD', DEVT_TRM = 4000 WHERE DEVT_ID = 5700");
  comparar_xml("DVE1_tasa_facturatech.xml", facturatech(33, true));
  // Without a DIAN reference: the billing period of the invoice's month (14 February 2025), no REF, "22".
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S', DEVT_TRM = 1 WHERE DEVT_ID = 5700");
  const QByteArray d = facturatech(33);
  EXPECT_TRUE(d.contains("<ENC_11>2025-02-01</ENC_11>\r\n")) << d.constData();
  EXPECT_TRUE(d.contains("<ENC_12>2025-02-28</ENC_12>\r\n"));
  EXPECT_TRUE(d.contains("<ENC_21>22</ENC_21>"));
  EXPECT_FALSE(d.contains("<REF>"));
  // ... and whose invoice is gone: nothing to send.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_FACTID = 999999 WHERE DEVT_ID = 5700");
  QString error;
  EXPECT_TRUE(facturatech(33, false, &error).isEmpty());
  EXPECT_TRUE(error.contains("periodo")) << error.toStdString();
}

TEST_F(NotasDft, FacturatechDevolucionSinAutorizacionVaSinDrf) {
  ejecutar("DELETE FROM AUTORIZACIONES WHERE TIDO_COD = 33 AND PREF_PRE = 'DVE'");
  QString aviso;
  const QByteArray d = facturatech(33, false, nullptr, &aviso);
  EXPECT_FALSE(d.contains("<DRF>"));
  EXPECT_TRUE(d.contains("<MEP>"));
  EXPECT_EQ(aviso, "No se encontró la autorización de numeración para el documento Devolución DVE00000001");
}

TEST_F(NotasDft, FacturatechNotaDebitoEnDolaresConRetenciones) {
  comparar_xml("NDE1_facturatech.xml", facturatech(41));
  // In pesos, without withholdings and without a contact: "COP", no withholding group, no CDA.
  ejecutar(
      "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_TRM = 1, NDCL_RTFTEMONTO = 0, NDCL_RTIVAMONTO = 0, NDCL_RTICAMONTO = 0 "
      "WHERE NDCL_ID = ?",
      {id(41)});
  ejecutar("UPDATE TERCEROS SET TERC_CONTACTO = NULL WHERE TERC_NIT = '52987654'");
  const QByteArray d = facturatech(41);
  EXPECT_FALSE(d.contains("USD"));
  EXPECT_FALSE(d.contains("<TIM_1>true</TIM_1>"));
  EXPECT_FALSE(d.contains("<CDA>"));
  // Referring to its invoice without a type-41 authorisation: nothing to send.
  ejecutar("DELETE FROM AUTORIZACIONES WHERE TIDO_COD = 41 AND PREF_PRE = 'NDE'");
  QString error;
  EXPECT_TRUE(facturatech(41, false, &error).isEmpty());
  EXPECT_TRUE(error.contains("autorización de numeración de tipo 41")) << error.toStdString();
  // Without reference it needs none.
  ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_SINREF = 'S' WHERE NDCL_ID = ?", {id(41)});
  EXPECT_FALSE(facturatech(41).isEmpty());
}

TEST_F(NotasDft, FacturatechNotaDebitoDeMedioPeso) {
  ejecutar(
      "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_MONTO = 0.5, NDCL_IVAMONTO = 0, NDCL_IVAPORC = 0, NDCL_TRM = 1, "
      "NDCL_RTFTEMONTO = 0, NDCL_RTIVAMONTO = 0, NDCL_RTICAMONTO = 0 WHERE NDCL_ID = ?",
      {id(41)});
  const QByteArray d = facturatech(41);
  for (const char* s : {"<TOT_1>.50</TOT_1>", "<TIM_2>.00</TIM_2>", "<IMP_2>.50</IMP_2>", "<IMP_4>0.00</IMP_4>",
                        "<ITE_5>.50</ITE_5>", "<IIM_2>.00</IIM_2>"})
    EXPECT_TRUE(d.contains(s)) << s << "\n" << d.constData();
}

// A return priced with VAT included sends each line's price before VAT and before its discount: 1190 with 190 of
// VAT and 100 off per unit goes as 1000, as FACTURA1's and PLEMSI's documents of the same return read it.
TEST_F(NotasDft, DevolucionConIvaIncluidoEnviaElPrecioSinIva) {
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_IVAINC = 'S' WHERE DEVT_ID = 5700");
  ejecutar(
      "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CANT = 2, DVDE_PRUNIT = 1190, DVDE_DTOMONTO = 100, "
      "DVDE_IVAPORC = 19, DVDE_IVAMONTO = 380 WHERE DEVT_ID = 5700 AND DVDE_ITEM = 1");
  const Json j = Json::parse(dataico(33).toStdString());
  EXPECT_EQ(j["credit_note"]["items"][0]["price"], 1000) << j.dump(1);
  const QByteArray x = facturatech(33);
  const int ite = x.indexOf("<ITE>");
  EXPECT_EQ(x.mid(x.indexOf("<ITE_7>", ite), 25), "<ITE_7>1000.000</ITE_7>\r\n") << x.mid(ite, 400).constData();
  EXPECT_TRUE(x.contains("<IDE_7>2000.00</IDE_7>")) << x.mid(ite, 900).constData();
}

// The print window's currency box reaches the document: a dollar return goes out in dollars where the route's
// document follows its rows (DATAICO), and in pesos with its rate where the route fixes pesos (FACTURATECH).
TEST_F(NotasDft, LaMonedaDeLaVentanaLlegaAlDocumento) {
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_MONEDA = 'USD', DEVT_TRM = 4000 WHERE DEVT_ID = 5700");
  ejecutar("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_PRUNIT = 8000 WHERE DEVT_ID = 5700 AND DVDE_ITEM = 1");
  EXPECT_EQ(Json::parse(dataico(33).toStdString())["credit_note"]["items"][0]["price"], 8000);
  EXPECT_EQ(Json::parse(dataico(33, false, nullptr, true).toStdString())["credit_note"]["items"][0]["price"], 2);
  EXPECT_EQ(facturatech(33, false, nullptr, nullptr, true), facturatech(33));
}

TEST_F(NotasDft, FacturatechNotaCreditoDelCliente) { comparar_xml("NCE1_facturatech.xml", facturatech(42)); }

// --- DATAICO's document ------------------------------------------------------------------------------------

TEST_F(NotasDft, DataicoDevolucionPorCufeNumeroYFecha) {
  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA IZQUIERDA",
             "SI");
  comparar_json("DVE1_dataico.json", dataico(33));
  // Any other value of the zeros setting keeps the number as stored; an invoice with its DATAICO id goes by it.
  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA IZQUIERDA",
             "NO");
  Json j = Json::parse(dataico(33, true).toStdString());
  EXPECT_EQ(j["credit_note"]["invoice_number"], "FE00001234");
  EXPECT_EQ(j["credit_note"]["env"], "PRUEBAS");
  ejecutar("UPDATE FACTURAS SET FACT_UUID = 'uuid-fe1234' WHERE FACT_ID = 62");
  j = Json::parse(dataico(33).toStdString());
  EXPECT_EQ(j["credit_note"]["invoice_id"], "uuid-fe1234");
  for (const char* k : {"invoice_cufe", "invoice_number", "invoice_issue_date"})
    EXPECT_FALSE(j["credit_note"].contains(k)) << k;
}

TEST_F(NotasDft, DataicoNotasDelCliente) {
  comparar_json("NDE1_dataico.json", dataico(41));
  comparar_json("NCE1_dataico.json", dataico(42));
  // Without referenced invoice no invoice member goes.
  ejecutar(
      "UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_FACTELE = NULL, NCCL_DTOMONTO = 0, NCCL_ADICIONAL = 0 "
      "WHERE NCCL_ID = ?",
      {id(42)});
  const Json j = Json::parse(dataico(42).toStdString());
  for (const auto& [k, v] : j["credit_note"].items()) EXPECT_FALSE(QString::fromStdString(k).startsWith("invoice_"));
  EXPECT_FALSE(j["credit_note"].contains("charges"));
}

TEST_F(NotasDft, ProcedimientosDeLaBase) {
  // The quantities of the per-unit taxes, as NUMERIC(18,4).
  const auto q = kv::filas(e.dm->Ketrova, "SELECT Q_CONSUMO, Q_BOLSA FROM FE_DEVOLUCION_CANTIDADES(5700, '2003')");
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(kv::decimal_de(q[0][0]), kv::Decimal(2));
  EXPECT_EQ(kv::decimal_de(q[0][1]), kv::Decimal(2));
  // The principal of the second line from the invoice's line of the same article.
  const auto m =
      kv::filas(e.dm->Ketrova, "SELECT ITEM, MANDANTE, TIID_COD, TERC_DV FROM FE_DEVOLUCION_MANDANTES(5700)");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0][0].toInt(), 2);
  EXPECT_EQ(kv::texto_valor(m[0][1]).trimmed(), "900555777");
  // The references of each kind.
  const kv::fe::ReferenciaNota r = kv::fe::leer_referencia_nota(e.dm->Ketrova, 41, id(41));
  EXPECT_TRUE(r.hay_factura);
  EXPECT_EQ(r.factura_prefijo, "FE");
  EXPECT_EQ(r.medio_pago, "20");
  EXPECT_EQ(r.contado, "N");
  EXPECT_EQ(r.auto_numero, "18764000005701");
  EXPECT_EQ(r.hora, "08:09:10");
  const kv::fe::ReferenciaNota d = kv::fe::leer_referencia_nota(e.dm->Ketrova, 33, 5700);
  EXPECT_EQ(d.tasa, kv::Decimal(1));
  EXPECT_EQ(d.factura_orden, "OC-77");
}

// --- The routes against a local HTTPS peer -------------------------------------------------------------------

class RutasNotas : public NotasDft {
 protected:
  void SetUp() override {
    NotasDft::SetUp();
    configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", peer.url("/ws/"));
    configurar("FACTURACION", "FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "NO");
    // Every kind's own numbering row names the provider, its account and the peer.
    proveedor("DATAICO");
  }
  void proveedor(const char* clave, const QString& url = {}) {
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = 'usuario-fe', AUTO_TOKENPSW = ?, AUTO_URL = ? "
        "WHERE TIDO_COD IN (33, 41, 42) AND PREF_PRE IN ('DVE', 'NDE', 'NCE')",
        {clave, QString(kClave), url.isNull() ? peer.url("/ws/") : url});
  }
  kv::fe::Envio envio(int tipo) {
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    x.id = id(tipo);
    x.tiempo_limite_fe = std::chrono::milliseconds(3000);
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    return x;
  }
  QString enviar(int tipo) {
    kv::fe::Envio x = envio(tipo);
    kv::fe::enviar(x);
    return codigo(tipo);
  }
  QString codigo(int tipo) {
    if (tipo == 33) return valor("SELECT COALESCE(DEVT_NRONCE, '') FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700");
    if (tipo == 41)
      return valor("SELECT COALESCE(NDCL_NRONDE, '') FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?", {id(41)});
    return valor("SELECT COALESCE(NCCL_NRONCE, '') FROM NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = ?", {id(42)});
  }
  QString leer(const QString& relativa) const {
    QFile f(kv::net::ruta_en_instalacion(e.inst.directorio(), relativa));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  bool existe(const QString& relativa) const {
    return QFile::exists(kv::net::ruta_en_instalacion(e.inst.directorio(), relativa));
  }
  QString texto_mensajes() const { return mensajes.join(" | "); }

  static constexpr const char* kClave = R"(cl&ve<"secreta">)";
  Servidor peer;
  QStringList mensajes, avisos;
};

TEST_F(RutasNotas, DataicoDevolucionGuardaElCufe) {
  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA IZQUIERDA",
             "SI");
  peer.responder(json_r(201, R"({"dataico_id":"d-1","number":"1","cufe":"cufe-dve1","uuid":"u-1"})"));
  EXPECT_EQ(enviar(33), "cufe-dve1");
  EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].linea, "POST /direct/dataico_api/v2/credit_notes HTTP/1.1");
  EXPECT_EQ(p[0].lineas, (std::vector<QByteArray>{"Host: 127.0.0.1:" + QByteArray::number(peer.puerto()),
                                                  QByteArray("auth-token: ") + kClave, "Content-Type: text/xml",
                                                  "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                                  "Content-Length: " + QByteArray::number(p[0].cuerpo.size()),
                                                  "Connection: Keep-Alive", "Cache-Control: no-cache"}));
  comparar_json("DVE1_dataico.json", p[0].cuerpo);
  // The return's log: its title, the trace without the token, the document.
  const QString log = leer("Facturacion/LOGREST.TXT");
  EXPECT_TRUE(log.contains("Enviar DEVOLUCION DVE00000001")) << log.toStdString();
  EXPECT_TRUE(log.contains("\"credit_note\"")) << log.toStdString();
  for (const char* s : {"auth-token", "secreta"}) EXPECT_FALSE(log.contains(s)) << s;
}

TEST_F(RutasNotas, DataicoNotasDelClienteGuardanElCude) {
  peer.responder(json_r(200, R"({"cude":"cude-nde1","uuid":"u-2"})"));
  peer.responder(json_r(201, R"({"cude":"cude-nce1","uuid":"u-3"})"));
  EXPECT_EQ(enviar(41), "cude-nde1");
  EXPECT_EQ(enviar(42), "cude-nce1");
  EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].linea, "POST /direct/dataico_api/v2/debit_notes HTTP/1.1");
  EXPECT_EQ(p[1].linea, "POST /direct/dataico_api/v2/credit_notes HTTP/1.1");
  comparar_json("NDE1_dataico.json", p[0].cuerpo);
  comparar_json("NCE1_dataico.json", p[1].cuerpo);
  // Both under the debit note's title, in the receivables' log.
  const QString log = leer("Cartera/LOGREST.TXT");
  EXPECT_TRUE(log.contains("Enviar NOTA DEBITO NDE000001")) << log.toStdString();
  EXPECT_TRUE(log.contains("Enviar NOTA DEBITO NCE000001")) << log.toStdString();
  EXPECT_FALSE(log.contains("secreta"));
  EXPECT_FALSE(existe("Facturacion/LOGREST.TXT"));
}

struct CasoDataico {
  const char* nombre;
  int tipo;
  Servidor::Respuesta respuesta;
  const char* mensaje;  // in the one message; "" none
  const char* codigo;   // stored
};

class RespuestasDataico : public RutasNotas, public ::testing::WithParamInterface<CasoDataico> {};

TEST_P(RespuestasDataico, GuardaSoloDeUnaRespuestaClara) {
  const CasoDataico& c = GetParam();
  peer.responder(c.respuesta);
  EXPECT_EQ(enviar(c.tipo), c.codigo);
  if (QString(c.mensaje).isEmpty()) {
    EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  } else {
    ASSERT_EQ(mensajes.size(), 1) << texto_mensajes().toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    EXPECT_FALSE(mensajes[0].contains("secreta"));
  }
  EXPECT_EQ(peer.peticiones().size(), 1u);
}

const std::vector<CasoDataico> kCasosDataico = {
    {.nombre = "cufe y uuid",
     .tipo = 33,
     .respuesta = json_r(201, R"({"cufe":"c-1","uuid":"u"})"),
     .mensaje = "",
     .codigo = "c-1"},
    {.nombre = "la devolución no lee cude",
     .tipo = 33,
     .respuesta = json_r(200, R"({"cude":"c-1","uuid":"u"})"),
     .mensaje = "respuesta sin CUDE de DATAICO",
     .codigo = ""},
    {.nombre = "la nota débito no lee cufe",
     .tipo = 41,
     .respuesta = json_r(200, R"({"cufe":"c-1","uuid":"u"})"),
     .mensaje = "respuesta sin CUDE de DATAICO",
     .codigo = ""},
    {.nombre = "rechazo con entidades",
     .tipo = 33,
     .respuesta = {.estado = 422, .cuerpo = "Documento &quot;DVE1&quot; &amp; duplicado"},
     .mensaje = "Documento \"DVE1\" & duplicado",
     .codigo = ""},
    {.nombre = "401",
     .tipo = 41,
     .respuesta = {.estado = 401, .cuerpo = "token inválido"},
     .mensaje = "token inválido",
     .codigo = ""},
    {.nombre = "500 sin texto",
     .tipo = 42,
     .respuesta = {.estado = 500},
     .mensaje = "respuesta HTTP 500 sin texto",
     .codigo = ""},
    {.nombre = "cuerpo que no es JSON",
     .tipo = 33,
     .respuesta = {.estado = 200, .cuerpo = "{\"cufe\":\"c-1\",\"uu"},
     .mensaje = "respuesta sin CUDE",
     .codigo = ""},
    {.nombre = "código con blancos",
     .tipo = 42,
     .respuesta = json_r(201, R"({"cude":"c 1","uuid":"u"})"),
     .mensaje = "respuesta sin CUDE",
     .codigo = ""},
    {.nombre = "respuesta de otro número",
     .tipo = 41,
     .respuesta = json_r(201, R"({"number":2,"prefix":"NDE","cude":"c-2","uuid":"u"})"),
     .mensaje = "es de la nota débito NDE2",
     .codigo = ""},
    {.nombre = "mismo número con ceros",
     .tipo = 41,
     .respuesta = json_r(201, R"({"number":"000001","prefix":"NDE","cude":"c-3","uuid":"u"})"),
     .mensaje = "",
     .codigo = "c-3"},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasDataico, ::testing::ValuesIn(kCasosDataico), kv::test::PorNombre());

TEST_F(RutasNotas, DataicoSinDireccionTiempoAgotadoYCertificadoAjeno) {
  // The return's row without address, the customer notes' setting not https: said, nothing sent.
  proveedor("DATAICO", "");
  EXPECT_EQ(enviar(33), "");
  configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", "http://127.0.0.1:1/ws/");
  EXPECT_EQ(enviar(41), "");
  ASSERT_EQ(mensajes.size(), 2) << texto_mensajes().toStdString();
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor DATAICO")) << mensajes[0].toStdString();
  EXPECT_TRUE(mensajes[1].contains("https://")) << mensajes[1].toStdString();
  EXPECT_TRUE(peer.peticiones().empty());
  // A provider that never answers.
  mensajes.clear();
  proveedor("DATAICO");
  peer.responder({.sin_respuesta = true});
  kv::fe::Envio x = envio(33);
  x.tiempo_limite_fe = std::chrono::milliseconds(300);
  kv::fe::enviar(x);
  EXPECT_EQ(codigo(33), "");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].startsWith("Error enviando")) << mensajes[0].toStdString();
  // A peer the installation does not trust.
  mensajes.clear();
  Servidor ajeno(Servidor::Certificado::NoConfiable);
  ajeno.responder(json_r(201, R"({"cufe":"c-1","uuid":"u"})"));
  proveedor("DATAICO", ajeno.url("/ws/"));
  EXPECT_EQ(enviar(33), "");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].startsWith("Error enviando")) << mensajes[0].toStdString();
}

// FACTURATECH: the return uploads its document, asks its status, fetches its code; the file goes.
TEST_F(RutasNotas, FacturatechDevolucionSubeConsultaYGuarda) {
  proveedor("FACTURATECH");
  peer.responder(soap_nota(200, {{"transaccionID", "T-77"}}));
  peer.responder(soap_nota(200, {{"status", "SIGNED_XML"}}));
  peer.responder(soap_nota(200, {{"resourceData", "cude-dve1"}}));
  EXPECT_EQ(enviar(33), "cude-dve1");
  EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  EXPECT_FALSE(existe("facturacion/DVE1.XML"));
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 3u);
  const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(peer.puerto());
  for (const auto& r : p) {
    EXPECT_EQ(r.linea, "POST /v2/pro/index.php?wsdl HTTP/1.1");
    EXPECT_EQ(xmllint(r.cuerpo), "") << r.cuerpo.constData();
    EXPECT_TRUE(r.cuerpo.contains(R"(xmlns="urn:)" + peer.url("/ws/").toUtf8() + "\">")) << r.cuerpo.constData();
    EXPECT_EQ(kv::fe::valor_soap(r.cuerpo, "username"), "usuario-fe");
    EXPECT_EQ(kv::fe::valor_soap(r.cuerpo, "password"), kClave);
  }
  EXPECT_EQ(p[0].lineas, (std::vector<QByteArray>{host, "Content-Type: text/xml",
                                                  "User-Agent: Apache-HttpClient/4.5.5 (Java/16.0.1)",
                                                  "Content-Length: " + QByteArray::number(p[0].cuerpo.size()),
                                                  "Connection: Keep-Alive", "Cache-Control: no-cache"}));
  // The peer decodes the upload into the golden document.
  EXPECT_EQ(QByteArray::fromBase64(kv::fe::valor_soap(p[0].cuerpo, "xmlBase64").toLatin1()),
            oro("DVE1_facturatech.xml", {}));
  EXPECT_EQ(kv::fe::valor_soap(p[1].cuerpo, "transaccionID"), "T-77");
  EXPECT_EQ(kv::fe::valor_soap(p[2].cuerpo, "prefijo"), "DVE");
  EXPECT_EQ(kv::fe::valor_soap(p[2].cuerpo, "folio"), "1");
  const QString log = leer("Facturacion/LOGREST.TXT");
  for (const char* s :
       {"Enviar DEVOLUCION DVE00000001", "TokenID DEVOLUCION DVE00000001", "Descarga CUFE DEVOLUCION DVE00000001"})
    EXPECT_TRUE(log.contains(s)) << s << log.toStdString();
  for (const char* s : {"secreta", "cl&amp;ve", "xmlBase64"}) EXPECT_FALSE(log.contains(s)) << s;
}

TEST_F(RutasNotas, FacturatechNotaDebitoConElEspacioDePruebaFirmadaALaTercera) {
  proveedor("FACTURATECH");
  configurar("FACTURACION", "FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA", "SI");
  peer.responder(soap_nota(200, {{"transaccionID", "T-1"}}));
  peer.responder(soap_nota(200, {{"status", "IN_PROCESS"}}));
  peer.responder(soap_nota(200, {{"status", "IN_PROCESS"}}));
  peer.responder(soap_nota(200, {{"status", "SIGNED_XML"}}));
  peer.responder(soap_nota(200, {{"resourceData", "cude-nde1"}}));
  EXPECT_EQ(enviar(41), "cude-nde1");
  EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  // The wait was shown in the status bar and cleared.
  ASSERT_EQ(avisos.size(), 3) << avisos.join(" | ").toStdString();
  EXPECT_TRUE(avisos[0].contains("consulta 2 de 3")) << avisos[0].toStdString();
  EXPECT_TRUE(avisos[1].contains("consulta 3 de 3")) << avisos[1].toStdString();
  EXPECT_EQ(avisos[2], "");
  EXPECT_FALSE(existe("cartera/NDE1.XML"));
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 5u);
  // The debit note's operations are in the provider's test namespace whatever the mode.
  const QByteArray espacio = "xmlns=\"urn:https://127.0.0.1:" + QByteArray::number(peer.puerto()) + "/v2/demo/\">";
  for (const auto& r : p) {
    EXPECT_TRUE(r.cuerpo.contains(espacio)) << r.cuerpo.constData();
    EXPECT_EQ(r.linea, "POST /v2/demo/index.php?wsdl HTTP/1.1");
  }
  EXPECT_EQ(QByteArray::fromBase64(kv::fe::valor_soap(p[0].cuerpo, "xmlBase64").toLatin1()),
            oro("NDE1_facturatech.xml", {}).replace("<ENC_20>01</ENC_20>", "<ENC_20>02</ENC_20>"));
  EXPECT_TRUE(leer("Cartera/LOGREST.TXT").contains("FtechAction") == false);
}

TEST_F(RutasNotas, FacturatechNuncaFirmadaDejaElArchivoYSeSubeOtraVez) {
  proveedor("FACTURATECH");
  for (int i = 0; i < 2; ++i) {
    peer.responder(soap_nota(200, {{"transaccionID", "T-1"}}));
    for (int k = 0; k < 3; ++k) peer.responder(soap_nota(200, {{"status", "IN_PROCESS"}}));
  }
  EXPECT_EQ(enviar(42), "");
  EXPECT_EQ(mensajes, QStringList{"IN_PROCESS"});
  EXPECT_TRUE(existe("cartera/NCE1.XML"));
  // The next opening uploads it again.
  EXPECT_EQ(enviar(42), "");
  EXPECT_EQ(peer.peticiones().size(), 8u);
}

struct CasoNotaFacturatech {
  const char* nombre;
  std::vector<Servidor::Respuesta> respuestas;
  size_t peticiones;
  const char* mensaje;
  const char* codigo;
};

class RespuestasFacturatechNota : public RutasNotas, public ::testing::WithParamInterface<CasoNotaFacturatech> {};

TEST_P(RespuestasFacturatechNota, UnaFallaEnCadaLlamadaNoDejaCodigo) {
  const CasoNotaFacturatech& c = GetParam();
  proveedor("FACTURATECH");
  for (const auto& r : c.respuestas) peer.responder(r);
  EXPECT_EQ(enviar(33), c.codigo);
  EXPECT_EQ(peer.peticiones().size(), c.peticiones);
  EXPECT_EQ(existe("facturacion/DVE1.XML"), QString(c.codigo).isEmpty());
  if (QString(c.mensaje).isEmpty()) {
    EXPECT_TRUE(mensajes.isEmpty()) << texto_mensajes().toStdString();
  } else {
    ASSERT_EQ(mensajes.size(), 1) << texto_mensajes().toStdString();
    EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
  }
  // Every call's entry is in the return's log.
  EXPECT_EQ(leer("Facturacion/LOGREST.TXT").count("Request"), int(c.peticiones));
}

const std::vector<CasoNotaFacturatech> kCasosNotaFacturatech = {
    {.nombre = "subida 500",
     .respuestas = {{.estado = 500, .cuerpo = "Error &lt;interno&gt;"}},
     .peticiones = 1,
     .mensaje = "Error <interno>",
     .codigo = ""},
    {.nombre = "subida 401",
     .respuestas = {{.estado = 401, .cuerpo = "usuario no autorizado"}},
     .peticiones = 1,
     .mensaje = "usuario no autorizado",
     .codigo = ""},
    {.nombre = "subida con error",
     .respuestas = {soap_nota(200, {{"error", "XML &amp; mal formado"}})},
     .peticiones = 1,
     .mensaje = "XML & mal formado",
     .codigo = ""},
    {.nombre = "estado 503",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), {.estado = 503, .cuerpo = "mantenimiento"}},
     .peticiones = 2,
     .mensaje = "No se pudo consultar el estado",
     .codigo = ""},
    {.nombre = "estado ilegible",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), {.estado = 200, .cuerpo = "<<no"}},
     .peticiones = 2,
     .mensaje = "no informó el estado",
     .codigo = ""},
    {.nombre = "código con error",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "SIGNED_XML"}}),
                    soap_nota(200, {{"error", "Documento no existe"}})},
     .peticiones = 3,
     .mensaje = "Error consultando CUFE:Documento no existe",
     .codigo = ""},
    {.nombre = "código en un 500",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "SIGNED_XML"}}),
                    soap_nota(500, {{"resourceData", "cude-de-error"}})},
     .peticiones = 3,
     .mensaje = "Error consultando CUFE:",
     .codigo = ""},
    {.nombre = "código vacío",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "SIGNED_XML"}}),
                    soap_nota(200, {{"resourceData", ""}})},
     .peticiones = 3,
     .mensaje = "respuesta sin CUDE",
     .codigo = ""},
    {.nombre = "código de otro folio",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "SIGNED_XML"}}),
                    soap_nota(200, {{"prefijo", "DVE"}, {"folio", "2"}, {"resourceData", "cude-otro"}})},
     .peticiones = 3,
     .mensaje = "es de la devolución DVE2",
     .codigo = ""},
    {.nombre = "firma en minúsculas no vale",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "signed_xml"}}),
                    soap_nota(200, {{"status", "signed_xml"}}), soap_nota(200, {{"status", "signed_xml"}})},
     .peticiones = 4,
     .mensaje = "signed_xml",
     .codigo = ""},
    {.nombre = "código ilegible",
     .respuestas = {soap_nota(200, {{"transaccionID", "T-1"}}),
                    soap_nota(200, {{"status", "SIGNED_XML"}}),
                    {.estado = 200, .cuerpo = "<<"}},
     .peticiones = 3,
     .mensaje = "respuesta sin CUDE",
     .codigo = ""},
    {.nombre = "código con 201",
     .respuestas = {soap_nota(201, {{"transaccionID", "T-1"}}), soap_nota(200, {{"status", "SIGNED_XML"}}),
                    soap_nota(201, {{"resourceData", "cude201"}})},
     .peticiones = 3,
     .mensaje = "",
     .codigo = "cude201"},
};
INSTANTIATE_TEST_SUITE_P(Tabla, RespuestasFacturatechNota, ::testing::ValuesIn(kCasosNotaFacturatech),
                         kv::test::PorNombre());

TEST_F(RutasNotas, FacturatechTiempoAgotadoYCertificadoAjeno) {
  proveedor("FACTURATECH");
  // The status query never answered: said, no code, the file stays.
  peer.responder(soap_nota(200, {{"transaccionID", "T-1"}}));
  peer.responder({.sin_respuesta = true});
  kv::fe::Envio x = envio(33);
  x.tiempo_limite_fe = std::chrono::milliseconds(300);
  kv::fe::enviar(x);
  EXPECT_EQ(codigo(33), "");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("No se pudo consultar el estado")) << mensajes[0].toStdString();
  EXPECT_TRUE(existe("facturacion/DVE1.XML"));
  // A peer the installation does not trust: the upload fails, the password never left.
  mensajes.clear();
  Servidor ajeno(Servidor::Certificado::NoConfiable);
  proveedor("FACTURATECH", ajeno.url("/ws/"));
  EXPECT_EQ(enviar(33), "");
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].startsWith("Error enviando la Nota Crédito electrónica DVE00000001 a FACTURATECH: "))
      << mensajes[0].toStdString();
  EXPECT_TRUE(ajeno.peticiones().empty());
}

TEST_F(RutasNotas, FacturatechSinDireccionEscribeElArchivoYNoEnvia) {
  // The debit note without the configured address: its file is written, nothing goes, it says so.
  proveedor("FACTURATECH");
  configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", "");
  EXPECT_EQ(enviar(41), "");
  EXPECT_TRUE(existe("cartera/NDE1.XML"));
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor FACTURATECH")) << mensajes[0].toStdString();
  mensajes.clear();
  // A debit note referring to its invoice without a type-41 authorisation: said, no file, nothing sent.
  QFile::remove(kv::net::ruta_en_instalacion(e.inst.directorio(), "cartera/NDE1.XML"));
  configurar("FACTURACION", "FACTURAS", "URL WEBSERVICE FACTURA ELECTRONICA", peer.url("/ws/"));
  // The note's own row gone, it goes by the invoice's row, and its document cannot name its authorisation.
  ejecutar("DELETE FROM AUTORIZACIONES WHERE TIDO_COD = 41 AND PREF_PRE = 'NDE'");
  ejecutar(
      "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'FACTURATECH', AUTO_TOKENEMP = 'u', AUTO_TOKENPSW = 'p' "
      "WHERE PREF_PRE = 'FE' AND AUTO_INICIAL = '1'");
  EXPECT_EQ(enviar(41), "");
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1) << texto_mensajes().toStdString();
  EXPECT_TRUE(mensajes[0].contains("autorización de numeración de tipo 41")) << mensajes[0].toStdString();
  EXPECT_FALSE(existe("cartera/NDE1.XML"));
}

// The demo's notes of both providers: with the demo's settings each one says which address is missing.
TEST(NotasDftDemo, CadaNotaDiceQueFaltaLaDireccion) {
  kv::test::Entorno e;
  e.conectar("CAJERO");
  e.dm->modulo = "FACTURACION";
  struct Caso {
    int tipo;
    long long id;
    const char* proveedor;
  };
  for (const Caso& c :
       {Caso{.tipo = 33, .id = 5900, .proveedor = "DATAICO"}, Caso{.tipo = 33, .id = 5901, .proveedor = "FACTURATECH"},
        Caso{.tipo = 41, .id = 5902, .proveedor = "DATAICO"}, Caso{.tipo = 41, .id = 5903, .proveedor = "FACTURATECH"},
        Caso{.tipo = 42, .id = 5904, .proveedor = "DATAICO"},
        Caso{.tipo = 42, .id = 5905, .proveedor = "FACTURATECH"}}) {
    QStringList dichos;
    bool forzado = true;
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = c.tipo;
    x.id = c.id;
    x.forzado = &forzado;
    x.mensaje = [&](const QString& t) { dichos << t; };
    x.aviso = [&](const QString& t) { dichos << t; };
    kv::fe::enviar(x);
    EXPECT_EQ(x.ruta, c.proveedor) << c.id;
    ASSERT_EQ(dichos.size(), 1) << c.id << " " << dichos.join(" | ").toStdString();
    EXPECT_TRUE(dichos[0].contains(QString("falta la dirección del proveedor ") + c.proveedor))
        << dichos[0].toStdString();
    EXPECT_TRUE(x.codigo.isEmpty());
  }
}

}  // namespace
