// The FACTURA1 and DISPAPELES note documents and routes on the demo notes: the return DVE 00000001 (id 5700,
// of invoice FE 00001234) with a line of each kind, the debit note NDE 000001 and the credit note NCE 000001.
// The documents against golden copies (the XML byte for byte and well-formed for xmllint, the JSON parsed with
// its member order), the faults that stop a note as a table, and each route against a loopback HTTPS peer
// with the test CA: its answers as a table of stored columns, files and messages, a failure at each request.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "net/nombres_seguros.h"
#include "tests/einvoice/demo_fe.h"
#include "tests/support/entorno.h"
#include "tests/support/oro_fe.h"
#include "tests/support/servidor_https.h"

using kv::fe::Json;
using Servidor = kv::test::ServidorHttpsPrueba;
using kv::test::comparar_json;
using kv::test::comparar_xml;
using kv::test::json;
using kv::test::oro;
using kv::test::xmllint;

namespace {

// Fixture for tests that build the documents without sending them. SetUp brings the data to one
// fixed state, a test changes rows through ejecutar, and factura1 or dispapeles then builds a
// document from what the database holds at that moment. GoogleTest makes a new fixture object for
// each test, so the members start afresh each time.
class NotasXml : public ::testing::Test {
 protected:
  // The order matters: the connection comes first because the other steps go through e.dm, and
  // devolucion_completa comes last because its lines use the articles BOLSA and PLATO and the rate
  // codes 1, 3 and 4 inserted before it.
  void SetUp() override {
    e.conectar("CAJERO");
    kv::test::instalar_ca(e.inst.directorio());
    fdm->principal().nit_compania = "900123456";
    fdm->principal().direccion_compania = "CL 10 # 5-20";
    fdm->principal().telefonos_compania = "6015550000";
    // The ids of the two notes are read once, by prefix and number. A test may change a note's
    // number afterwards, as FallasQueDetienenLaNota does, and id() still finds the row.
    id_nd =
        kv::valor_unico(e.dm->Ketrova,
                        "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDE' AND NDCL_NUMERO = '000001'")
            .toLongLong();
    id_nc =
        kv::valor_unico(e.dm->Ketrova,
                        "SELECT NCCL_ID FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = 'NCE' AND NCCL_NUMERO = '000001'")
            .toLongLong();
    // The customer: a name that needs escaping, its name parts, an e-mail for the documents.
    ejecutar(
        "UPDATE TERCEROS SET TERC_NOM = ?, TERC_NOMBRE1 = 'MARÍA', TERC_NOMBRE2 = 'FERNANDA', TERC_APELLIDO1 = "
        "'LÓPEZ', "
        "TERC_APELLIDO2 = 'RUIZ', TERC_EMAILFE = 'mflopez@fe.example', TERC_RESPRUT = 'R-99-PN', TERC_DIR = "
        "'AV 68 # 30-10', TERC_DV = 7 WHERE TERC_NIT = '52987654'",
        {QString(R"(MARÍA "LA MONA" LÓPEZ & <RUIZ>)")});
    configurar("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR", "11001");
    configurar("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR", "BOLSA");
    // The invoice the return refers to: its date, CUFE, order, payment on credit.
    ejecutar(
        "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-12-10', FACT_CUFE = 'cufe-fe1234', FACT_ORDENCLI = 'OC-77', "
        "FACT_CONTADO = 'N', FACT_TOTAL = 99999 WHERE FACT_ID = 62");
    // The mandate sits on item 1 of the invoice, the counterpart of item 1 of the return; no line
    // of the return holds it.
    ejecutar("UPDATE FACTURAS_DETALLE SET FADE_MANDANTE = '900555777' WHERE FACT_ID = 62 AND FADE_ITEM = 1");
    // Articles of the bag tax and of the national consumption tax.
    ejecutar(
        "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, TAIV_COD, ARTI_EXIST, "
        "ARTI_PRECIO) VALUES ('BOLSA', 'BOLSA PLASTICA', 'UND', '01', '001', 'KET', 0, 'B', 0)");
    ejecutar(
        "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, TAIV_COD, ARTI_EXIST, "
        "ARTI_PRECIO, ARTI_INALC) VALUES ('PLATO', 'ALMUERZO EJECUTIVO', 'UND', '01', '001', 'KET', 0, 'B', 20000, 8)");
    // The print rows carry the columns of the rate codes 0 to 14: the installation's 19 % is code 1, and two codes
    // are at 16 %.
    ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (1, 19, 'IVA 19', 'N')");
    ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (3, 16, 'IVA 16', 'N')");
    ejecutar(
        "INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (4, 16, 'IVA 16 B', 'N')");
    ejecutar("UPDATE OR INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('2002', 1, 0)");
    ejecutar("UPDATE OR INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('2002', 2, 1500)");
    // Called after the articles and rates exist, and after the invoice has its total of 99999.
    // That total differs from the return's 38240, so the return starts out as a partial one.
    devolucion_completa();
  }
  // The kv:: prefix is needed: inside the class the plain name finds this member, which hides the
  // free function with its database argument. The values in p fill the question marks in order.
  void ejecutar(const QString& sql, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, sql, p); }
  // Reads one value as text. Trimming lets padded columns compare equal to plain literals, and the
  // tests count on a NULL column coming out as empty text, for example a code that was not stored.
  QString valor(const QString& sql, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, sql, p)).trimmed();
  }
  // MATCHING on module, category and property makes a second call for the same property replace
  // its value instead of adding a row. The configuration is then loaded again, because the data
  // module would otherwise go on with the values it read earlier.
  void configurar(const QString& m, const QString& c, const QString& propiedad, const QString& v) {
    ejecutar(
        "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {m, c, propiedad, v});
    e.dm->cargue_configuracion();
  }
  // The return with a line of each kind: a discounted line with a lot at 19 % whose item carries a mandate, a
  // commercial sample at 5 %, beer with consumption tax (excluded rate), bags, a sugared and ultra-processed
  // line, a dish with national consumption tax; a withholding at source.
  void devolucion_completa() {
    // The demo's own lines go first, so the return holds exactly the items 1 to 8 inserted below
    // and their numbers do not meet existing ones.
    ejecutar("DELETE FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = 5700");
    ejecutar(
        "UPDATE DEVOLUCIONES_VENTAS SET DEVT_FECHA = DATE '2026-12-16', DEVT_HORA = TIME '10:15:30', "
        "DEVT_NOREFDIAN = 'N', DEVT_TOTAL = 38240, DEVT_RTFTEPORC = 2.5, DEVT_RTFTEMONTO = 100, DEVT_IMPBA = 28, "
        "DEVT_IMPUP = 400, DEVT_OBS = 'Devuelto & revisado', PTVT_ID = 1 WHERE DEVT_ID = 5700");
    // The sixteen parameters follow the column list, with the return id and the warehouse '01'
    // fixed: item, article, quantity, unit price, discount percentage and amount, rate code, VAT
    // percentage and amount, consumption tax, national consumption tax, bag or sugar tax,
    // ultra-processed percentage and amount, total, lot. A new column must be added to the list,
    // the question marks and all the calls at once.
    const char* sql =
        "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, DVDE_PRUNIT, "
        "DVDE_DTOPORC, DVDE_DTOMONTO, DVDE_TIVA, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_INACM, DVDE_IMPBA, "
        "DVDE_IMPUPP, DVDE_IMPUPM, DVDE_TOTAL, DVDE_LOTE) VALUES (5700, ?, ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, "
        "?, ?)";
    // The discount amount is per unit: 2 x (3000 - 300) = 5400, 19 % of that is 1026, and the
    // total is 6426.
    ejecutar(sql, {1, "2001", 2, 3000, 10, 300, 1, 19, 1026, 0, 0, 0, 0, 0, 6426, "L-77"});
    // The sample has rate code 5 at 5 % but zero in every amount, its total included, so nothing
    // about its value can be taken from the line.
    ejecutar(sql, {2, "2002", 1, 0, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, QVariant()});
    // 3 x 2500 = 7500 plus 930 of consumption tax gives 8430. The VAT is zero under code 0.
    ejecutar(sql, {3, "2003", 3, 2500, 0, 0, 0, 0, 0, 930, 0, 0, 0, 0, 8430, QVariant()});
    // The unit price is 0 and the whole total is the tax: 132 for two bags, 66 each. It is kept in
    // the same consumption column as the beer's tax, so the article code is what tells the two
    // apart.
    ejecutar(sql, {4, "BOLSA", 2, 0, 0, 0, 0, 0, 0, 132, 0, 0, 0, 0, 132, QVariant()});
    // Three taxes lie on the base of 2000: 19 % VAT is 380, the amount tax is 28 and 20 %
    // ultra-processed is 400, which makes 2808. The 28 and the 400 are also the DEVT_IMPBA and
    // DEVT_IMPUP of the header, as no other line carries them.
    ejecutar(sql, {5, "1003", 1, 2000, 0, 0, 1, 19, 380, 0, 0, 28, 20, 400, 2808, QVariant()});
    ejecutar(sql, {6, "PLATO", 1, 18000, 0, 0, 0, 0, 0, 0, 1440, 0, 0, 0, 19440, QVariant()});
    // With the next line, the same article at 16 % under two codes: 160 on 1000 with code 3 and 80
    // on 500 with code 4.
    ejecutar(sql, {7, "1001", 1, 1000, 0, 0, 3, 16, 160, 0, 0, 0, 0, 0, 1160, QVariant()});
    ejecutar(sql, {8, "1001", 1, 500, 0, 0, 4, 16, 80, 0, 0, 0, 0, 0, 580, QVariant()});
  }
  // Builds the FACTURA1 document of the note of this type from a new Envio, so changes made by the
  // test since the last call are seen. Without an error pointer the build has to succeed and any
  // fault fails the test; with one, the fault text is handed over for the caller to check.
  QByteArray factura1(int tipo, QString* error = nullptr, bool moneda = false) {
    QString err;
    kv::fe::Envio x = kv::test::envio_documento(e.dm->Ketrova, tipo, id(tipo));
    x.moneda_extranjera = moneda;
    const QByteArray d = kv::fe::documento_factura1(x, err);
    if (error)
      *error = err;
    else
      EXPECT_EQ(err, "");
    return d;
  }
  // The same contract as factura1 for DISPAPELES. The token and the password are fixed here
  // because this provider's document carries its credentials inside, so a golden copy needs
  // constant values.
  QByteArray dispapeles(int tipo, QString* error = nullptr) {
    kv::fe::Envio x = kv::test::envio_documento(e.dm->Ketrova, tipo, id(tipo), "tok-dis");
    x.proveedor.clave_fe = "clave-dis";
    QString err;
    const QByteArray d = kv::fe::documento_dispapeles(x, err);
    if (error)
      *error = err;
    else
      EXPECT_EQ(err, "");
    return d;
  }
  // 33 is the return, 41 the debit note, and any other number falls to the credit note. A new
  // document type needs its own branch, or its tests would quietly work on the credit note.
  long long id(int tipo) const { return tipo == 33 ? 5700 : tipo == 41 ? id_nd : id_nc; }

  kv::test::Entorno e;
  long long id_nd = 0, id_nc = 0;
};

TEST_F(NotasXml, DevolucionConReferenciaYCadaClaseDeLinea) {
  comparar_xml("DVE1_factura1.xml", factura1(33));
  comparar_json("DVE1_dispapeles.json", dispapeles(33));
}

TEST_F(NotasXml, DevolucionSinReferenciaEnMonedaExtranjera) {
  ejecutar(
      "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S', DEVT_TRM = 4000, DEVT_MONEDA = 'USD' WHERE DEVT_ID = 5700");
  // The return has a foreign currency and a rate of 4000, but moneda stays false in factura1:
  // these copies cover the currency stored in the row, not the one chosen in the window.
  comparar_xml("DVE1_sinref_factura1.xml", factura1(33));
  comparar_json("DVE1_sinref_dispapeles.json", dispapeles(33));
}

TEST_F(NotasXml, DevolucionAlClienteDelPuntoYPorElTotalDeLaFactura) {
  // The point of sale's own customer: "NO"; a return of the whole invoice with its reference: note type 2 and
  // FACTURA1's "nccod" 2.
  ejecutar("UPDATE PUNTO_VENTA SET TERC_NIT = '52987654' WHERE PTVT_ID = 1");
  ejecutar("UPDATE FACTURAS SET FACT_TOTAL = 38240 WHERE FACT_ID = 62");
  // leer_respuesta serves here as a plain JSON reader for our own document. It gives an optional,
  // so the assertion has to come before the value is used.
  const auto j = kv::fe::leer_respuesta(dispapeles(33));
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ((*j)["aplicafel"], "NO");
  // Type 2 follows from the two totals being equal, 38240 in the invoice and in the return. With
  // SetUp's 99999 the return would be a partial one.
  EXPECT_EQ((*j)["tiponota"], 2);
  EXPECT_TRUE(factura1(33).contains("<nccod>2</nccod>"));
  // Without its reference the type is 1 whatever the totals.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'S' WHERE DEVT_ID = 5700");
  EXPECT_EQ((*kv::fe::leer_respuesta(dispapeles(33)))["tiponota"], 1);
}

TEST_F(NotasXml, DevolucionSoloExenta) {
  // Only the beer of an excluded rate, without taxes of its own: one VAT group at 0 %.
  ejecutar("DELETE FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = 5700 AND DVDE_ITEM <> 3");
  ejecutar("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CONSUMO = 0, DVDE_TOTAL = 7500 WHERE DEVT_ID = 5700");
  ejecutar(
      "UPDATE DEVOLUCIONES_VENTAS SET DEVT_TOTAL = 7500, DEVT_RTFTEMONTO = 0, DEVT_IMPBA = 0, DEVT_IMPUP = 0 WHERE "
      "DEVT_ID = 5700");
  // The single line left is 3 x 2500 = 7500 once its 930 of consumption tax is cleared, and the
  // header was brought to the same 7500 with its taxes and withholding at zero.
  comparar_xml("DVE1_exenta_factura1.xml", factura1(33));
}

TEST_F(NotasXml, NotasDeClientePorBaseYDesdeLosTotales) {
  // The debit note with bases at 19 % and 16 %: two lines; the credit note without bases: one line from its
  // totals with the ultra-processed tax, a discount and an extra value.
  ejecutar(
      "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_BASE1 = 600, NDCL_IVA1 = 114, NDCL_BASE3 = 400, NDCL_IVA3 = 64, "
      "NDCL_RTFTEPORC = 2.5, NDCL_RTFTEMONTO = 25, NDCL_RTICAPORC = 9.66, NDCL_RTICAMONTO = 9.66 WHERE NDCL_ID = ?",
      {id_nd});
  // Both percentages are of 500: 20 % gives the 100 of ultra-processed tax and 10 % gives the
  // discount of 50. The rate 3900.5 has decimals, so a document that cut it to a whole number
  // would differ from its copy.
  ejecutar(
      "UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_IMPUPP = 20, NCCL_IMPUPM = 100, NCCL_DTOPORC = 10, NCCL_DTOMONTO = 50, "
      "NCCL_EXTRA = 20, NCCL_TRM = 3900.5 WHERE NCCL_ID = ?",
      {id_nc});
  // The return has its hour in DEVT_HORA; for these notes a fixed hour is put in the audit row of
  // their insertion, found by document type, id and operation 'I'.
  ejecutar("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (41, ?, 'I', TIME '08:30:00')",
           {id_nd});
  ejecutar("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_HORA) VALUES (42, ?, 'I', TIME '09:45:10')",
           {id_nc});
  // In the debit note the bases 600 and 400 give 114 at 19 % and 64 at 16 %. The withholding is
  // 2.5 % of the 1000, 25, and the ICA is 9.66 per thousand, 9.66. These comparisons must come
  // before the update below, which takes the reference away.
  comparar_xml("NDE1_factura1.xml", factura1(41));
  comparar_xml("NCE1_factura1.xml", factura1(42));
  comparar_json("NDE1_dispapeles.json", dispapeles(41));
  comparar_json("NCE1_dispapeles.json", dispapeles(42));
  // Without a reference: the period of the note's own invoice date.
  ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_SINREF = 'S', NDCL_FECFAC = DATE '2026-02-14' WHERE NDCL_ID = ?",
           {id_nd});
  const QByteArray x = factura1(41);
  // The invoice date 2026-02-14 has to widen to its whole month, from the 1st to the 28th. The
  // line ends and tabs are part of the expected text, so a change of indentation in the writer
  // also shows here.
  EXPECT_TRUE(
      x.contains("<tipoOpera>32</tipoOpera>\r\n\t\t<periodoFacturacion>\r\n\t\t\t<FechaInicial>2026-02-01"
                 "</FechaInicial>\r\n\t\t\t<FechaFin>2026-02-28</FechaFin>"))
      << x.constData();
  // Without a reference the element that names the invoice has to be absent, not empty; the JSON
  // is held to the same rule below with listaFacturasModificadas.
  EXPECT_FALSE(x.contains("<ndidfact>"));
  const auto j = kv::fe::leer_respuesta(dispapeles(41));
  ASSERT_TRUE(j.has_value());
  EXPECT_EQ((*j)["tipoOperacion"], "32");
  // DISPAPELES gets the date itself, not the month, set to the last second of the day in Colombian
  // time. The index counts the entry's position, so a field added before it would move it.
  EXPECT_EQ((*j)["listaCamposAdicionales"][1]["fecha"], "2026-02-14T23:59:59-05:00");
  EXPECT_FALSE(j->contains("listaFacturasModificadas"));
}

TEST_F(NotasXml, FallasQueDetienenLaNota) {
  // One fault: preparar is the statement that brings it about and mensaje the text the user must
  // get from both providers' documents.
  struct Caso {
    const char* nombre;
    int tipo;
    const char* preparar;
    const char* mensaje;
  };
  // The changes are not undone between cases. That does no harm because each case spoils a
  // different note: the return, the debit note and the credit note. Rate code 19 is inserted
  // before the loop so that the first case fails for its missing columns and not for an unknown
  // rate.
  const std::vector<Caso> casos = {
      {.nombre = "tarifa sin columnas",
       .tipo = 33,
       .preparar = "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 19 WHERE DEVT_ID = 5700 AND "
                   "DVDE_ITEM = 1",
       .mensaje = "La tarifa de IVA 19 no tiene columnas SUMA19 e IVA19"},
      {.nombre = "factura no registrada",
       .tipo = 41,
       .preparar = "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_FACTELE = 'FE00009999' WHERE PREF_PRE = "
                   "'NDE' AND NDCL_NUMERO = '000001'",
       .mensaje = "La factura FE00009999 a la que se refiere la nota débito NDE000001 no está registrada."},
      {.nombre = "número que no es entero",
       .tipo = 42,
       .preparar = "UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NUMERO = '00A001' WHERE PREF_PRE = "
                   "'NCE' AND NCCL_NUMERO = '000001'",
       .mensaje = "El número 00A001 de la nota crédito NCE no es un número entero."},
  };
  // A rate code past the print rows' columns (SUMA0 to SUMA14).
  ejecutar("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO) VALUES (19, 19, 'IVA 19', 'N')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The change is committed before the documents are built, since a read in another transaction
    // would not see it before that.
    kv::Transaction t(e.dm->Ketrova);
    kv::ejecutar(t, c.preparar);
    t.commit();
    QString error;
    // A fault gives an empty document along with its text. The text is overwritten by the second
    // call, so it is checked after each one.
    EXPECT_TRUE(factura1(c.tipo, &error).isEmpty());
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.mensaje))) << error.toStdString();
    EXPECT_TRUE(dispapeles(c.tipo, &error).isEmpty());
    // For DISPAPELES the message may have other text before it, so contains is used here where
    // FACTURA1's has to start with it.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << error.toStdString();
  }
}

TEST_F(NotasXml, DivisoresEnCeroDanCero) {
  // A bag line without quantity and a consumption line without quantity: 0.00, no fault.
  ejecutar("UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_CANT = 0 WHERE DEVT_ID = 5700 AND DVDE_ITEM IN (3, 4)");
  const QByteArray x = factura1(33);
  // An empty result from xmllint means it found nothing to complain of.
  EXPECT_EQ(xmllint(x), "");
  // The bag line's tax per unit is 132 / 2 = 66 while it has its quantity. With quantity 0 the
  // division has no result, and the element must still hold a number.
  EXPECT_TRUE(x.contains("<ValorporUnidad>0.00</ValorporUnidad>")) << x.constData();
  const auto j = kv::fe::leer_respuesta(dispapeles(33));
  ASSERT_TRUE(j.has_value());
  for (const auto& imp : (*j)["listaImpuestos"])
    if (imp["codigoImpuestoRetencion"] == "10") {
      EXPECT_EQ(imp["baseimponible"], 0);
    }
}

// The routes through the note sender, against a loopback peer.
class NotasRutas : public NotasXml {
 protected:
  // The base SetUp runs first because configurar and ejecutar need its connection and its rows.
  // Sending on saving and blocking the point of sale on a failure are both switched on, so the
  // routes can be seen with their side effects.
  void SetUp() override {
    NotasXml::SetUp();
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar("FACTURACION", "FACTURAS",
               "BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA", "SI");
    ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
    // The range 1 to 99999 takes in the credit note's number 000001.
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'usuario-f1', AUTO_TOKENPSW = 'clave-secreta-f1', "
        "AUTO_INICIAL = '1', AUTO_FINAL = '99999' WHERE TIDO_COD = 42 AND PREF_PRE = 'NCE'");
  }
  // Points the authorisation of the type's prefix at a provider: clave picks the route, an empty
  // url stands for a missing address, and repgra "S" asks for the printed representation. The user
  // and password set here are the ones the tests look for in the requests and must not find in the
  // log.
  void proveedor(int tipo, const char* clave, const QString& url, const char* repgra = "N") {
    const char* pref = tipo == 33 ? "DVE" : tipo == 41 ? "NDE" : "NCE";
    ejecutar(
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ?, AUTO_REPGRA = ?, AUTO_TOKENEMP = "
        "'usuario-f1', AUTO_TOKENPSW = 'clave-secreta-f1' WHERE TIDO_COD = ? AND PREF_PRE = ?",
        {clave, url, repgra, tipo, pref});
  }
  // The window's foreign-currency box: moneda.
  kv::fe::Envio enviar(int tipo, int limite_ms = 3000, bool moneda = false) {
    // The values a window would supply are filled in by hand. The returned copy keeps callbacks
    // that write to this fixture, so it must not outlive the test.
    kv::fe::Envio x;
    x.moneda_extranjera = moneda;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = tipo;
    x.id = id(tipo);
    x.tiempo_limite_fe = std::chrono::milliseconds(limite_ms);
    x.mensaje = [this](const QString& t) { mensajes << t; };
    x.aviso = [this](const QString& t) { avisos << t; };
    // Stands in for the report engine: it notes the layout asked for and writes a small file whose
    // text names that layout, so a test can tell which one was rendered. It reports failure if the
    // file cannot be opened or written. The file is closed when f goes out of scope, before the
    // sender reads it.
    x.representar = [this](const QString& nombre, const QString& formato, bool) {
      formatos << formato;
      QFile f(e.inst.ruta(nombre + ".PDF"));
      return f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 representacion " + formato.toUtf8()) > 0;
    };
    // The call fills x as it goes; the tests read its codigo afterwards and compare it with the
    // stored one.
    kv::fe::enviar(x);
    return x;
  }
  // The table, the key's prefix and the code's column come from the document class, so the same
  // query serves the three types; for 41 it reads NOTAS_DEBITO_CLIENTES by NDCL_ID. The pointer is
  // used directly, so the type must be one the class table knows.
  QString codigo(int tipo) {
    const kv::fe::ClaseFe& c = *kv::fe::clase_documento(tipo);
    return valor(QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c.codigo, c.tabla, c.columna), {id(tipo)});
  }
  QString ruta(const QString& relativa) const { return kv::net::ruta_en_instalacion(e.inst.directorio(), relativa); }
  // A file that cannot be opened gives empty bytes, the same as an empty file; where the
  // difference matters the tests ask QFile::exists.
  QByteArray leer(const QString& relativa) const {
    QFile f(ruta(relativa));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Point of sale 1 is the one devolucion_completa gives the return.
  bool bloqueado() { return valor("SELECT PTVT_BLOQFE FROM PUNTO_VENTA WHERE PTVT_ID = 1") == "S"; }

  // The peer keeps the requests of the whole test. Tests that send several times note the count
  // beforehand and look at what was added after it.
  Servidor peer;
  QStringList mensajes, avisos, formatos;
};

// The answer to FACTURA1's log-in. The sender has to take the token out of it and present it with
// the document request that follows.
const Servidor::Respuesta kToken = json(200, R"({ "token" : "tok-sesion-77" })");

// One row of the FACTURA1 table. The answers are served in order, the log-in's first, and
// peticiones is how many requests must arrive: 1 when the log-in fails and the document is never
// sent, 2 otherwise.
struct CasoNotaFactura1 {
  const char* nombre;
  std::vector<Servidor::Respuesta> respuestas;
  size_t peticiones;
  const char* mensaje;  // contained in the one message; "" none
  const char* codigo;   // stored
  int limite_ms = 3000;
};

TEST_F(NotasRutas, Factura1NotaDebitoRespuestasComoTabla) {
  // A CUDE in the answer counts as accepted even beside an error text, as in the 201 case.
  // Entities are left alone in an error taken from JSON ("&amp;" stays) but decoded in the body of
  // an HTTP failure, where "&lt;interno&gt;" becomes "<interno>". The reasons of an invalid note
  // are joined with line feeds.
  const std::vector<CasoNotaFactura1> casos = {
      {.nombre = "válida",
       .respuestas = {kToken, json(200, R"({"error":"","Valido":"true","cufe":"CUDE-ND-1"})")},
       .peticiones = 2,
       .mensaje = "",
       .codigo = "CUDE-ND-1"},
      {.nombre = "ya existente con código",
       .respuestas = {kToken, json(201, R"({"error":"Factura existente en el sistema","cufe":"CUDE-ND-2"})")},
       .peticiones = 2,
       .mensaje = "",
       .codigo = "CUDE-ND-2"},
      {.nombre = "error del proveedor",
       .respuestas = {kToken, json(200, R"({"error":"Prefijo &amp; no autorizado"})")},
       .peticiones = 2,
       .mensaje = "Prefijo &amp; no autorizado",
       .codigo = ""},
      {.nombre = "no válida",
       .respuestas = {kToken, json(200, R"({"Valido":"false","Respuesta":["Regla FAD06", "NIT \"errado\""]})")},
       .peticiones = 2,
       .mensaje = "Regla FAD06\nNIT \"errado\"",
       .codigo = ""},
      {.nombre = "válida sin código",
       .respuestas = {kToken, json(200, R"({"Valido":"true"})")},
       .peticiones = 2,
       .mensaje = "sin CUDE",
       .codigo = ""},
      {.nombre = "ilegible",
       .respuestas = {kToken, json(200, "<html>mantenimiento</html>")},
       .peticiones = 2,
       .mensaje = "respuesta sin CUDE de FACTURA1",
       .codigo = ""},
      {.nombre = "documento con 500",
       .respuestas = {kToken, json(500, "Error &lt;interno&gt;")},
       .peticiones = 2,
       .mensaje = "Error <interno>",
       .codigo = ""},
      {.nombre = "ingreso 401",
       .respuestas = {json(401, "No autorizado &amp; bloqueado")},
       .peticiones = 1,
       .mensaje = "Error, respuesta:401-No autorizado & bloqueado",
       .codigo = ""},
      {.nombre = "ingreso sin token",
       .respuestas = {json(200, R"({"mensaje":"ok"})")},
       .peticiones = 1,
       .mensaje = "no devolvió el token de sesión",
       .codigo = ""},
      {.nombre = "ingreso ilegible",
       .respuestas = {json(200, "token=abc")},
       .peticiones = 1,
       .mensaje = "no devolvió el token de sesión",
       .codigo = ""},
      {.nombre = "tiempo agotado",
       .respuestas = {kToken, json(200, R"({"Valido":"true","cufe":"TARDE"})", 1500)},
       .peticiones = 2,
       .mensaje = "Error enviando la Nota débito electrónica NDE000001 a FACTURA1",
       .codigo = "",
       .limite_ms = 400},
  };
  // Just the root is stored as the address; the sender adds /authV2 and /v2/factura to it, as the
  // request lines below show.
  proveedor(41, "FACTURA1", peer.url("/"));
  for (const CasoNotaFactura1& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The code and the answer file of the previous case are removed, or the checks below could be
    // met by what that case left behind.
    ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = NULL WHERE NDCL_ID = ?", {id_nd});
    QFile::remove(ruta("Cartera/NDNDE1.TXT"));
    mensajes.clear();
    const size_t antes = peer.peticiones().size();
    for (const auto& r : c.respuestas) peer.responder(r);
    enviar(41, c.limite_ms);
    const auto p = peer.peticiones();
    // An assertion and not an expectation, because the lines below index p by these counts.
    ASSERT_EQ(p.size() - antes, c.peticiones);
    EXPECT_EQ(codigo(41), c.codigo);
    if (QString(c.mensaje).isEmpty()) {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    } else {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    }
    // The document is written whatever the answer; the answer file stays only while the note has no code.
    EXPECT_TRUE(QFile::exists(ruta("Cartera/NDE1.XML")));
    if (c.peticiones == 2) {
      // The answer file is expected after a 2xx answer that arrived but gave no code. Integer
      // division gives the class of the status: 201 / 100 is 2, 500 / 100 is 5. The timeout case
      // is told by its shorter limit, since its answer is a 200 that comes too late.
      const bool contestada = c.limite_ms == 3000 && c.respuestas[1].estado / 100 == 2;
      EXPECT_EQ(QFile::exists(ruta("Cartera/NDNDE1.TXT")), QString(c.codigo).isEmpty() && contestada);
    }
    EXPECT_EQ(p[antes].linea, "POST /authV2 HTTP/1.1");
    if (c.peticiones == 2) {
      EXPECT_EQ(p[antes + 1].linea, "POST /v2/factura HTTP/1.1");
      // The token goes alone in the header, with no scheme word before it.
      EXPECT_EQ(p[antes + 1].cabecera("authorization"), "tok-sesion-77");
    }
  }
  // The document went Base64 in the body: the file's bytes exactly.
  const auto p = peer.peticiones();
  const auto cuerpo = kv::fe::leer_respuesta(p[1].cuerpo);
  ASSERT_TRUE(cuerpo.has_value());
  EXPECT_EQ((*cuerpo)["usuario"], "usuario-f1");
  EXPECT_EQ((*cuerpo)["sucursal"], "");
  // p[1] is the document of the first case while the file on disk was last written by the last
  // one. They match because the note's data did not change in between, so its document has to come
  // out the same each time.
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString((*cuerpo)["base64doc"].get<std::string>())),
            leer("Cartera/NDE1.XML"));
  const auto login = kv::fe::leer_respuesta(p[0].cuerpo);
  ASSERT_TRUE(login.has_value());
  // The comparison is on the dumped text, so the order of the two members counts as well as their
  // values.
  EXPECT_EQ(login->dump(), R"({"username":"usuario-f1","password":"clave-secreta-f1"})");
  // The log has every exchange, never the password, the session token or the log-in.
  const QString log = QString::fromUtf8(leer("Cartera/LOGREST.TXT"));
  // The log titles say NC for the debit note too; the number after it is what identifies the
  // document.
  EXPECT_TRUE(log.contains("Autenticacion envio NC NDE000001")) << log.toStdString();
  EXPECT_TRUE(log.contains("Envio NC NDE000001")) << log.toStdString();
  for (const char* s : {"clave-secreta-f1", "tok-sesion-77", "authorization", "\"token\""})
    EXPECT_FALSE(log.contains(s, Qt::CaseInsensitive)) << s;
}

TEST_F(NotasRutas, Factura1SinDireccionSoloEscribeElDocumento) {
  proveedor(42, "FACTURA1", "");
  enviar(42);
  // Without an address not even the log-in is tried, yet the document is still written to its
  // file, as the last check shows.
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor FACTURA1")) << mensajes[0].toStdString();
  EXPECT_EQ(codigo(42), "");
  EXPECT_TRUE(leer("Cartera/NCE1.XML").startsWith("<Factura xmlns="));
}

TEST_F(NotasRutas, Factura1CertificadoNoConfiableNoEnviaNada) {
  // A second peer whose certificate the installed test CA does not vouch for. The TLS handshake
  // fails before any HTTP request, so the peer records none and neither the password nor the
  // document leaves.
  Servidor ajeno(Servidor::Certificado::NoConfiable);
  proveedor(42, "FACTURA1", ajeno.url("/"));
  enviar(42);
  EXPECT_TRUE(ajeno.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("Error enviando la Nota Crédito electrónica NCE000001 a FACTURA1"))
      << mensajes[0].toStdString();
  EXPECT_EQ(codigo(42), "");
}

TEST_F(NotasRutas, Factura1DevolucionConRepresentacion) {
  // One row for the return with its printed representation. respuestas has a third answer, for the
  // PDF upload, in the cases where a layout is found; without a layout the exchange ends after the
  // second.
  struct Caso {
    const char* nombre;
    const char* preparar;
    std::vector<Servidor::Respuesta> respuestas;
    const char* formato;  // the layout rendered; "" none
    const char* mensaje;
    bool moneda = false;  // the window opened in the foreign currency
  };
  // The return's prefix without the layout of its own the demo gives it.
  ejecutar("DELETE FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = 'DVE'");
  // Links the layout of prefix DV to the electronic prefix DVE through FORM_PREFFE, so the DV
  // layout is found for a return of prefix DVE.
  const char* con_formato = "UPDATE FORMATOS SET FORM_PREFFE = 'DVE' WHERE TIDO_COD = 33 AND PREF_PRE = 'DV'";
  // In the last case the rate of 4000 and the window's currency together lead to the EXTR layout.
  // Its upload is refused, which must give a message and still leave the code, the file and the
  // stored PDF in place.
  const std::vector<Caso> casos = {
      {.nombre = "sin formato",
       .preparar = "UPDATE FORMATOS SET FORM_PREFFE = NULL WHERE TIDO_COD = 33",
       .respuestas = {kToken, json(200, R"({"Valido":"true","cufe":"CUDE-DV-1"})")},
       .formato = "",
       .mensaje = "No se encontró el formato de impresión para el prefijo DVE"},
      {.nombre = "formato del prefijo",
       .preparar = con_formato,
       .respuestas = {kToken, json(200, R"({"Valido":"true","cufe":"CUDE-DV-2"})"),
                      json(200, R"({"Resultado":"PDF cargado correctamente"})")},
       .formato = "DV",
       .mensaje = ""},
      {.nombre = "moneda extranjera en EXTR, rechazada",
       .preparar = "UPDATE DEVOLUCIONES_VENTAS SET DEVT_TRM = 4000 WHERE DEVT_ID = 5700",
       .respuestas = {kToken, json(200, R"({"Valido":"true","cufe":"CUDE-DV-3"})"),
                      json(200, R"({"Resultado":"PDF ilegible"})")},
       .formato = "EXTR",
       .mensaje = "Error RepGrafica: PDF ilegible",
       .moneda = true},
  };
  proveedor(33, "FACTURA1", peer.url("/"), "S");
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1",
             "SI");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar(c.preparar);
    // Code and PDF are cleared before each sending; the case without a layout then expects
    // DEVT_REPGRA to be still NULL.
    ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL, DEVT_REPGRA = NULL WHERE DEVT_ID = 5700");
    mensajes.clear();
    formatos.clear();
    const size_t antes = peer.peticiones().size();
    for (const auto& r : c.respuestas) peer.responder(r);
    const kv::fe::Envio x = enviar(33, 3000, c.moneda);
    const auto p = peer.peticiones();
    ASSERT_EQ(p.size() - antes, c.respuestas.size());
    // The code stays whatever the representation does.
    EXPECT_EQ(codigo(33), x.codigo);
    // Keeps the comparison above from passing on two empty codes.
    EXPECT_FALSE(x.codigo.isEmpty());
    if (QString(c.mensaje).isEmpty()) {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    } else {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      EXPECT_EQ(mensajes[0], QString::fromUtf8(c.mensaje));
    }
    if (QString(c.formato).isEmpty()) {
      EXPECT_TRUE(formatos.isEmpty());
      EXPECT_EQ(valor("SELECT COUNT(*) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700 AND DEVT_REPGRA IS NOT NULL"),
                "0");
      continue;
    }
    EXPECT_EQ(formatos, QStringList{c.formato});
    // The PDF lies at the root of the installation and its name has the full number with zeros,
    // unlike the XML and answer files, whose names use the bare number 1.
    const QByteArray pdf = leer("DVDVE00000001.PDF");
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4 representacion " + QByteArray(c.formato)));
    // The column is read as bytes and not through valor, which would turn it into text and trim
    // it.
    EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT DEVT_REPGRA FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700")
                  .toByteArray(),
              pdf);
    EXPECT_EQ(p.back().linea, "POST /v2/facPDF HTTP/1.1");
    const auto cuerpo = kv::fe::leer_respuesta(p.back().cuerpo);
    ASSERT_TRUE(cuerpo.has_value());
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString((*cuerpo)["pdf64"].get<std::string>())), pdf);
    EXPECT_EQ((*cuerpo)["cufe"], x.codigo.toStdString());
    // The answer to the upload stays on disk both when the PDF was taken and when it was refused.
    EXPECT_TRUE(QFile::exists(ruta("Facturacion/PDFDVE1.TXT")));
  }
  // The return's exchanges go to the sales log.
  const QString log = QString::fromUtf8(leer("Facturacion/LOGREST.TXT"));
  EXPECT_TRUE(log.contains("Autenticacion envio de DEVOLUCION DVE00000001")) << log.toStdString();
  EXPECT_TRUE(log.contains("Envio Representacion grafica DVE00000001")) << log.toStdString();
  for (const char* s : {"clave-secreta-f1", "tok-sesion-77"}) EXPECT_FALSE(log.contains(s)) << s;
}

// One row of the DISPAPELES table. fecha is compared for returns alone, as the column belongs to
// their table; bloqueo is whether the point of sale must end up blocked, and aviso a notice that
// goes beside a success, apart from the error messages.
struct CasoDispapeles {
  const char* nombre;
  int tipo;
  Servidor::Respuesta respuesta;
  const char* mensaje;  // the one message; "" none
  const char* codigo;
  const char* fecha;  // DEVT_FECHADIAN
  bool bloqueo;
  const char* aviso = "";
};

TEST_F(NotasRutas, DispapelesRespuestasComoTabla) {
  // In the raw string each \n is still a backslash and a letter; the JSON reader turns them into
  // line breaks. The stored date has to be joined from two of those lines, FecFac and HorFac, with
  // the offset dropped: 2026-12-16 11:02:40.
  const QByteArray qr = R"("codigoQr":"NumFac: DVE1\nFecFac: 2026-12-16\nHorFac: 11:02:40-05:00\nNitFac: 900123456")";
  // For a return, the HTTP failures block the point of sale, while a 2xx answer without a code
  // gives a message and no block. The debit note shows that the same 500 does not block for a
  // customer note. estadoProceso is accepted as the number 1 or the text "1", and an unreadable
  // date costs a notice, not the code.
  const std::vector<CasoDispapeles> casos = {
      {.nombre = "aceptada con fecha",
       .tipo = 33,
       .respuesta = json(200, R"({"estadoProceso":1,"cufe":"CUDE-D1",)" + qr + "}"),
       .mensaje = "",
       .codigo = "CUDE-D1",
       .fecha = "2026-12-16 11:02:40",
       .bloqueo = false},
      {.nombre = "aceptada 201 sin fecha",
       .tipo = 33,
       .respuesta = json(201, R"({"estadoProceso":"1","cufe":"CUDE-D2"})"),
       .mensaje = "",
       .codigo = "CUDE-D2",
       .fecha = "",
       .bloqueo = false,
       .aviso = "la fecha de la DIAN de la respuesta no se pudo leer"},
      {.nombre = "aceptada sin código",
       .tipo = 33,
       .respuesta = json(200, R"({"estadoProceso":1,"cufe":""})"),
       .mensaje = "sin CUDE",
       .codigo = "",
       .fecha = "",
       .bloqueo = false},
      {.nombre = "procesada con errores",
       .tipo = 33,
       .respuesta =
           json(200, R"({"estadoProceso":2,"descripcionProceso":"Documento con errores","listaMensajesProceso":[)"
                     R"({"descripcionMensaje":"Regla 90"},{"descripcionMensaje":"NIT & DV"}]})"),
       .mensaje = "Documento con errores\r\nRegla 90\r\nNIT & DV",
       .codigo = "",
       .fecha = "",
       .bloqueo = false},
      {.nombre = "ErrorMessage",
       .tipo = 33,
       .respuesta = json(400, R"({"ErrorMessage":{"string":["Token inválido"]}})"),
       .mensaje = "Token inválido",
       .codigo = "",
       .fecha = "",
       .bloqueo = true},
      {.nombre = "502",
       .tipo = 33,
       .respuesta = {.estado = 502},
       .mensaje = "Error code 502, bad gateway error. Reintente en unos minutos.",
       .codigo = "",
       .fecha = "",
       .bloqueo = true},
      {.nombre = "message",
       .tipo = 33,
       .respuesta = json(500, R"({"message":"Servicio caído"})"),
       .mensaje = "Servicio caído",
       .codigo = "",
       .fecha = "",
       .bloqueo = true},
      {.nombre = "errors",
       .tipo = 33,
       .respuesta = json(422, R"({"errors":{"consecutivo":["requerido"]}})"),
       .mensaje = "consecutivo",
       .codigo = "",
       .fecha = "",
       .bloqueo = true},
      {.nombre = "texto",
       .tipo = 33,
       .respuesta = {.estado = 500, .cuerpo = "fallo general"},
       .mensaje = "fallo general",
       .codigo = "",
       .fecha = "",
       .bloqueo = true},
      {.nombre = "ilegible",
       .tipo = 33,
       .respuesta = json(200, "<html/>"),
       .mensaje = "sin CUDE",
       .codigo = "",
       .fecha = "",
       .bloqueo = false},
      {.nombre = "nota débito aceptada",
       .tipo = 41,
       .respuesta = json(200, R"({"estadoProceso":1,"cufe":"CUDE-ND"})"),
       .mensaje = "",
       .codigo = "CUDE-ND",
       .fecha = "",
       .bloqueo = false},
      {.nombre = "nota débito con error no bloquea",
       .tipo = 41,
       .respuesta = json(500, R"({"message":"Servicio caído"})"),
       .mensaje = "Servicio caído",
       .codigo = "",
       .fecha = "",
       .bloqueo = false},
      {.nombre = "nota crédito aceptada",
       .tipo = 42,
       .respuesta = json(200, R"({"estadoProceso":1,"cufe":"CUDE-NC"})"),
       .mensaje = "",
       .codigo = "CUDE-NC",
       .fecha = "",
       .bloqueo = false},
  };
  for (int tipo : {33, 41, 42})
    proveedor(tipo, "DISPAPELES",
              peer.url("/DFFacturaElectronicaEnviarDocumentos/"
                       "enviarDocumentoRest.json"));
  for (const CasoDispapeles& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The three notes and the block are reset whatever the type of the case, so a block left by
    // one failure does not reach the next.
    ejecutar("UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL, DEVT_FECHADIAN = NULL WHERE DEVT_ID = 5700");
    ejecutar("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = NULL WHERE NDCL_ID = ?", {id_nd});
    ejecutar("UPDATE NOTAS_CREDITO_CLIENTES SET NCCL_NRONCE = NULL WHERE NCCL_ID = ?", {id_nc});
    ejecutar("UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'N'");
    mensajes.clear();
    avisos.clear();
    const size_t antes = peer.peticiones().size();
    peer.responder(c.respuesta);
    enviar(c.tipo);
    const auto p = peer.peticiones();
    // One request per sending: this provider has no log-in before the document.
    ASSERT_EQ(p.size(), antes + 1);
    // The stored address is used whole, where FACTURA1's has paths added to it.
    EXPECT_EQ(p.back().linea, "POST /DFFacturaElectronicaEnviarDocumentos/enviarDocumentoRest.json HTTP/1.1");
    // The credentials go in the body, as contrasenia below shows, and not in a header.
    EXPECT_FALSE(p.back().tiene("authorization"));
    EXPECT_EQ(codigo(c.tipo), c.codigo);
    if (c.tipo == 33) {
      EXPECT_EQ(valor("SELECT DEVT_FECHADIAN FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5700"), c.fecha);
    }
    if (QString(c.mensaje).isEmpty()) {
      EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    } else {
      ASSERT_EQ(mensajes.size(), 1) << mensajes.join(" | ").toStdString();
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(c.mensaje))) << mensajes[0].toStdString();
    }
    EXPECT_EQ(bloqueado(), c.bloqueo);
    if (QString(c.aviso).isEmpty())
      EXPECT_TRUE(avisos.isEmpty()) << avisos.join(" | ").toStdString();
    else
      EXPECT_TRUE(avisos.join(" ").contains(c.aviso)) << avisos.join(" | ").toStdString();
  }
  // The body is the document; the log has the titles, never the body or the password.
  const auto cuerpo = kv::fe::leer_respuesta(peer.peticiones().front().cuerpo);
  ASSERT_TRUE(cuerpo.has_value());
  EXPECT_EQ((*cuerpo)["contrasenia"], "clave-secreta-f1");
  // The first request kept by the peer is the first case's, a return, hence the prefix DVE.
  EXPECT_EQ((*cuerpo)["prefijo"], "DVE");
  // Returns log under Facturacion and customer notes under Cartera; the two logs are joined so the
  // same checks cover both.
  const QString log = QString::fromUtf8(leer("Facturacion/LOGREST.TXT") + leer("Cartera/LOGREST.TXT"));
  for (const char* s :
       {"Enviar Devolucion DVE00000001", "Enviar Nota Debito NDE000001", "Enviar Nota Credito NCE000001"})
    EXPECT_TRUE(log.contains(s)) << s;
  for (const char* s : {"clave-secreta-f1", "contrasenia", "listaDetalle"}) EXPECT_FALSE(log.contains(s)) << s;
}

TEST_F(NotasRutas, DispapelesSinDireccionYTiempoAgotado) {
  proveedor(33, "DISPAPELES", "");
  enviar(33);
  EXPECT_TRUE(peer.peticiones().empty());
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor DISPAPELES")) << mensajes[0].toStdString();
  mensajes.clear();
  proveedor(33, "DISPAPELES", peer.url("/d"));
  // The answer would be an acceptance, but it comes after 1500 ms and the sender waits 400. Its
  // code must not be stored, and the timeout blocks the point of sale like the HTTP failures do.
  peer.responder(json(200, R"({"estadoProceso":1,"cufe":"TARDE"})", 1500));
  enviar(33, 400);
  ASSERT_EQ(mensajes.size(), 1);
  // The message calls the return a credit note, which is what it is as an electronic document.
  EXPECT_TRUE(mensajes[0].contains("Error enviando la Nota Crédito electrónica DVE00000001 a DISPAPELES"))
      << mensajes[0].toStdString();
  EXPECT_EQ(codigo(33), "");
  EXPECT_TRUE(bloqueado());
}

TEST(NotasDemo, AmbasClavesPorClaseDeNotaSinDireccion) {
  // The demo's notes of both keys open without a provider's address: FACTURA1 writes its document, nothing is
  // sent, the missing address is said, no code is stored.
  kv::test::Entorno e;
  e.conectar("CAJERO");
  // One demo note. archivo does double duty: a path means the prefix goes by FACTURA1, which
  // writes its document, and an empty text means DISPAPELES.
  struct Caso {
    int tipo;
    const char* tabla;
    const char* columna;
    const char* codigo;
    const char* prefijo;
    const char* archivo;  // "" none
  };
  const std::vector<Caso> casos = {
      {.tipo = 33,
       .tabla = "DEVOLUCIONES_VENTAS",
       .columna = "DEVT",
       .codigo = "DEVT_NRONCE",
       .prefijo = "DVF",
       .archivo = "Facturacion/DVF1.XML"},
      {.tipo = 33,
       .tabla = "DEVOLUCIONES_VENTAS",
       .columna = "DEVT",
       .codigo = "DEVT_NRONCE",
       .prefijo = "DVD",
       .archivo = ""},
      {.tipo = 41,
       .tabla = "NOTAS_DEBITO_CLIENTES",
       .columna = "NDCL",
       .codigo = "NDCL_NRONDE",
       .prefijo = "NDF",
       .archivo = "Cartera/NDF1.XML"},
      {.tipo = 41,
       .tabla = "NOTAS_DEBITO_CLIENTES",
       .columna = "NDCL",
       .codigo = "NDCL_NRONDE",
       .prefijo = "NDD",
       .archivo = ""},
      {.tipo = 42,
       .tabla = "NOTAS_CREDITO_CLIENTES",
       .columna = "NCCL",
       .codigo = "NCCL_NRONCE",
       .prefijo = "NCF",
       .archivo = "Cartera/NCF1.XML"},
      {.tipo = 42,
       .tabla = "NOTAS_CREDITO_CLIENTES",
       .columna = "NCCL",
       .codigo = "NCCL_NRONCE",
       .prefijo = "NCD",
       .archivo = ""},
  };
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
               "('FACTURACION', 'FACTURAS', 'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', 'SI') MATCHING "
               "(CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  // The setting was written directly in the table, so the configuration has to be loaded again
  // before anything is sent.
  e.dm->cargue_configuracion();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.prefijo);
    const long long id =
        kv::valor_unico(e.dm->Ketrova, QString("SELECT %1_ID FROM %2 WHERE PREF_PRE = ?").arg(c.columna, c.tabla),
                        {c.prefijo})
            .toLongLong();
    // Zero means the demo has no note of this prefix; stopping here keeps the later checks from
    // reading a row that does not exist.
    ASSERT_NE(id, 0);
    QStringList mensajes;
    kv::fe::Envio x;
    x.db = &e.dm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = c.tipo;
    x.id = id;
    x.mensaje = [&](const QString& t) { mensajes << t; };
    // Notices go into the same list as messages, so the count of one below also shows that no
    // notice was given.
    x.aviso = [&](const QString& t) { mensajes << t; };
    kv::fe::enviar(x);
    // x.ruta is filled in by the sender from the authorisation. archivo[0] is the terminating
    // zero, and so false, when the text is empty.
    EXPECT_EQ(x.ruta, c.archivo[0] ? "FACTURA1" : "DISPAPELES");
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_TRUE(mensajes[0].contains("falta la dirección del proveedor " + x.ruta)) << mensajes[0].toStdString();
    if (c.archivo[0]) {
      EXPECT_TRUE(QFile::exists(kv::net::ruta_en_instalacion(e.inst.directorio(), c.archivo))) << c.archivo;
    }
    EXPECT_EQ(kv::texto_valor(
                  kv::valor_unico(e.dm->Ketrova,
                                  QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c.codigo, c.tabla, c.columna), {id}))
                  .trimmed(),
              "");
  }
}

}  // namespace
