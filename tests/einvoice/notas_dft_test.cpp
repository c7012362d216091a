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
#include "einvoice/envio_nota.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/notas_dft.h"
#include "einvoice/ruta_facturatech.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

using kv::fe::Json;
using Servidor = kv::test::ServidorHttpsPrueba;

namespace {

QString xmllint(const QByteArray& xml) {
  QProcess p;
  p.start("xmllint", {"--noout", "-"});
  p.write(xml);
  p.closeWriteChannel();
  p.waitForFinished(10000);
  return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

QString ruta_oro(const QString& nombre) { return QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + nombre; }

// KV_ORO_NUEVO=1 writes a golden copy (then read it against the format, element by element).
QByteArray oro(const QString& nombre, const QByteArray& obtenido) {
  if (qEnvironmentVariableIsSet("KV_ORO_NUEVO") && !obtenido.isEmpty()) {
    QFile f(ruta_oro(nombre));
    if (f.open(QIODevice::WriteOnly)) f.write(obtenido);
  }
  QFile f(ruta_oro(nombre));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void comparar_xml(const QString& nombre, const QByteArray& obtenido) {
  EXPECT_EQ(obtenido, oro(nombre, obtenido)) << nombre.toStdString() << "\n" << obtenido.constData();
  EXPECT_EQ(xmllint(obtenido), "") << nombre.toStdString();
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
  EXPECT_FALSE(obtenido.startsWith("<?xml")) << nombre.toStdString();
}

void comparar_json(const QString& nombre, const QByteArray& obtenido) {
  const QByteArray esperado = oro(nombre, obtenido);
  ASSERT_FALSE(esperado.isEmpty()) << nombre.toStdString();
  // ordered_json compares members in order.
  EXPECT_EQ(Json::parse(obtenido.begin(), obtenido.end()), Json::parse(esperado.begin(), esperado.end()))
      << nombre.toStdString() << "\n"
      << obtenido.constData();
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
}

[[maybe_unused]] Servidor::Respuesta soap(int estado, const std::vector<std::pair<const char*, QByteArray>>& valores) {
  QByteArray b =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
      "<SOAP-ENV:Body><ns1:respuesta xmlns:ns1=\"urn:ws\"><return>";
  for (const auto& [k, v] : valores) b += "<" + QByteArray(k) + " xsi:type=\"xsd:string\">" + v + "</" + k + ">";
  b += "</return></ns1:respuesta></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return {.estado = estado, .cabeceras = {{"Content-Type", "text/xml; charset=utf-8"}}, .cuerpo = b};
}

[[maybe_unused]] Servidor::Respuesta json_r(int estado, const QByteArray& cuerpo) {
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
    ejecutar("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 19, DVDE_LOTE = 'L-9' WHERE DEVT_ID = 5700");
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
  QByteArray facturatech(int tipo, bool debug = false, QString* error = nullptr, QString* aviso = nullptr) {
    QString err;
    const QByteArray d =
        kv::fe::documento_facturatech_nota(e.dm->Ketrova, *kv::fe::clase_nota(tipo), id(tipo), debug, err, aviso);
    if (error) *error = err;
    return d;
  }
  QByteArray dataico(int tipo, bool debug = false, QString* error = nullptr) {
    QString err;
    const QByteArray d = kv::fe::documento_dataico_nota(e.dm->Ketrova, *kv::fe::clase_nota(tipo), id(tipo),
                                                        {"cuenta-dataico", debug}, err);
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

}  // namespace
