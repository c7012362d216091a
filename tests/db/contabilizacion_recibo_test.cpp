// Posting a cash receipt with the company database's procedures: the entry of both books that
// contabil_recicaja and its NIIF twin prepare, the ERRORES rows of every account they cannot use, and
// CONTABILIZA_PENDIENTE, which turns a balanced entry into the receipt's voucher and refuses any other.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::Decimal;
using kv::test::dec;
using kv::test::Pagado;
using kv::test::Pago;
using kv::test::Posteo;
using kv::test::Recibo;

namespace {

class ContabilizacionRecibo : public kv::test::CompaniaPrueba {
 protected:
  // FV00000001 of the demo: total 119,000.00, withholdings 2,500 + 2,850 + 966, net 112,684.00; paid with
  // cash, a MasterCard voucher (it waits in the register) and a cheque.
  Recibo recibo_fv1() {
    Recibo r;
    r.nit = "800123456";
    r.pagos = {{1, "50000"}, {4, "40000", "02", "5412", "778899", "6386.55"}, {2, "22684", "07", "123456", "0001"}};
    r.pagados = {{31, 1, "FV", "00000001", "112684", "2500", "2850", "966"}};
    return r;
  }
};

TEST_F(ContabilizacionRecibo, EfectivoTarjetaYChequeCuadranEnAmbosLibros) {
  int id = guarde(recibo_fv1());
  Posteo niif;
  Posteo p = contabilice("CONTABIL_RECICAJA", id, 1, &niif);
  ASSERT_TRUE(p.hay_fila);
  EXPECT_EQ(p.nerrores, 0) << errores(id).toStdString();
  EXPECT_EQ(p.revisar, "N");
  EXPECT_GT(p.idcnt, 0);
  EXPECT_EQ(niif.nerrores, 0) << errores(id).toStdString();
  EXPECT_EQ(niif.revisar, "N");

  // The prepared entry: local items from 1, NIIF items from 100001, one header per document.
  auto cab = todas(
      "SELECT CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA, CNTB_TIPOCOMP, "
      "CNTB_PREFCNT, TERC_NIT FROM CONTABILIZACION WHERE CNTB_ID = ?",
      {p.idcnt});
  ASSERT_EQ(cab.size(), 1u);
  EXPECT_EQ(cab[0][0].toInt(), 61);
  EXPECT_EQ(cab[0][1].toInt(), id);
  EXPECT_EQ(cab[0][2].toString(), "RC");
  EXPECT_EQ(cab[0][3].toString(), "000001");
  EXPECT_EQ(cab[0][4].toString(), "20261118");
  EXPECT_EQ(cab[0][5].toString(), "RC");
  EXPECT_EQ(cab[0][7].toString(), "800123456");
  EXPECT_EQ(uno("SELECT MIN(CNDE_ITEM) FROM CONTABILIZACION_DET WHERE CNTB_ID = ? AND CNDE_ITEM >= 100000", {p.idcnt})
                .toInt(),
            100001);

  pendiente(p.idcnt);
  for (bool libro_niif : {false, true}) {
    auto s = sumas(61, id, libro_niif);
    EXPECT_EQ(s.debitos, dec("119000")) << libro_niif;
    EXPECT_EQ(s.creditos, dec("119000")) << libro_niif;
    EXPECT_EQ(s.lineas, 7) << libro_niif;
  }
  struct Linea {
    const char* cuenta;
    const char* neto;
  };
  const Linea lineas[] = {
      {"11050501", "50000"},                                            // cash to the register's own account
      {"11050510", "40000"},                                            // card voucher to its form's account
      {"11050505", "22684"},                                            // cheque
      {"135515", "2500"},                                               // withholdings the customer took
      {"135517", "2850"},    {"135518", "966"}, {"130505", "-119000"},  // the receivable, by what the invoice received
  };
  for (const auto& l : lineas) {
    EXPECT_EQ(neto_cuenta(61, id, l.cuenta), dec(l.neto)) << l.cuenta;
    EXPECT_EQ(neto_cuenta(61, id, l.cuenta, true), dec(l.neto)) << l.cuenta;
  }

  // Third party only where the account asks for it; withholding lines carry base and percentage.
  auto ret = todas(
      "SELECT D.TERC_NIT, D.CODE_BASE, D.CODE_PORC FROM COMPROBANTE_DETALLE D "
      "JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
      "WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = ? AND D.CUEN_COD = '135515'",
      {id});
  ASSERT_EQ(ret.size(), 1u);
  EXPECT_EQ(ret[0][0].toString(), "800123456");
  EXPECT_EQ(kv::test::a_dec(ret[0][1]), dec("100000"));
  EXPECT_EQ(kv::test::a_dec(ret[0][2]), dec("2.5"));
  EXPECT_TRUE(uno("SELECT D.TERC_NIT FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E "
                  "ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_IDREF = ? AND D.CUEN_COD = '11050501'",
                  {id})
                  .isNull());

  auto enc = todas(
      "SELECT TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_REPNIIF, ENCO_NOMTERC, ENCO_MONTO "
      "FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?",
      {id});
  ASSERT_EQ(enc.size(), 1u);
  EXPECT_EQ(enc[0][0].toString(), "RC");
  EXPECT_EQ(enc[0][1].toString(), "RC");
  EXPECT_EQ(enc[0][2].toString(), "000001");
  EXPECT_EQ(enc[0][3].toString(), "20261118");
  EXPECT_EQ(enc[0][4].toString(), "S");
  EXPECT_EQ(enc[0][5].toString(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(kv::test::a_dec(enc[0][6]), dec("119000"));
}

// A balance with cents: the cashier forgives the 0.75 (surplus -0.75), which the entry debits to the
// interface's surplus account so both books still balance.
TEST_F(ContabilizacionRecibo, ExcedenteNegativoYDescuentoFinancieroSegunElLibro) {
  Recibo r;
  r.nit = "79123456";
  r.pagos = {{1, "50000"}};
  r.pagados = {{31, 2, "FV", "00000002", "50000.75"}};
  r.exedente = "-0.75";
  int id = guarde(r);
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(neto_cuenta(61, id, "429581"), dec("0.75"));
  EXPECT_EQ(neto_cuenta(61, id, "130505"), dec("-50000.75"));
  EXPECT_EQ(sumas(61, id, false).debitos, sumas(61, id, false).creditos);

  // FV00000003 paid before its discount date: the discount is an expense in the local book and reduces
  // revenue in the NIIF book.
  Recibo s;
  s.nit = "900555777";
  s.pagos = {{2, "227068", "07", "998877", "4455"}};
  s.pagados = {{31, 3, "FV", "00000003", "227068", "5000", "0", "1932", "0", "4000"}};
  int id2 = guarde(s);
  contabilice_todo("CONTABIL_RECICAJA", id2, 1);
  EXPECT_EQ(neto_cuenta(61, id2, "530535"), dec("4000"));
  EXPECT_EQ(neto_cuenta(61, id2, "530535", true), dec("0"));
  EXPECT_EQ(neto_cuenta(61, id2, "417505", true), dec("4000"));
  EXPECT_EQ(neto_cuenta(61, id2, "130505"), dec("-238000"));
  for (bool n : {false, true}) EXPECT_EQ(sumas(61, id2, n).debitos, dec("238000")) << n;
}

// The withholdings a receipt takes carry the base the invoice computed them on (its lines' value for income tax and
// ICA, its VAT for the VAT withholding), or that base's share when the receipt takes part of one; the invoice's own
// voucher carries the same bases. Worked back from the rounded amounts they would be 62,683.57 and 11,909.93.
TEST_F(ContabilizacionRecibo, RetencionesConLaBaseDeLaFactura) {
  sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_VENCE, TERC_NIT, FACT_NOMCLIENTE, "
      "VEND_COD, COBR_COD, PTVT_ID, FACT_USUARIO, FACT_FORMAP, FACT_IVAMONTO, FACT_TOTAL, FACT_RTFTEPOR, "
      "FACT_RTFTEMONTO, FACT_RTIVAPOR, FACT_RTIVAMONTO, FACT_RTICAPOR, FACT_RTICAMONTO) VALUES (900, 'FV', '00000900', "
      "DATE '2026-11-16', DATE '2026-12-16', '800123456', 'FERRETERIA EL TORNILLO S.A.S.', 1, 1, 1, 'CAJERO', 1, "
      "11909.96, 74593.96, 2.5, 1567.1, 15, 1786.49, 0.414, 259.51)");
  sql("INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CANT, FADE_PRUNIT, FADE_IVAPORC, "
      "FADE_IVAMONTO) VALUES (900, 1, '2001', '01', 4, 15671, 19, 11909.96)");
  struct Caso {
    const char* caso;
    const char *rtfte, *rtiva, *rtica;
    const char *base, *base_iva;
  } casos[] = {
      {"toda la retencion", "1567.1", "1786.49", "259.51", "62684", "11909.96"},
      {"la mitad de la retencion en la fuente", "783.55", "0", "0", "31342", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Recibo r;
    r.nit = "800123456";
    r.pagos = {{1, "70000"}};
    r.pagados = {{31, 900, "FV", "00000900", "70000", c.rtfte, c.rtiva, c.rtica}};
    int id = guarde(r);
    contabilice_todo("CONTABIL_RECICAJA", id, 1);
    for (bool niif : {false, true}) {
      auto f = todas(QString("SELECT D.CUEN_COD, D.CODE_BASE FROM %1 D JOIN COMPROBANTE_ENCABEZADO E ON "
                             "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = ? "
                             "AND D.CODE_BASE IS NOT NULL ORDER BY D.CUEN_COD")
                         .arg(niif ? "COMPROBANTE_DETALLE_NIIF" : "COMPROBANTE_DETALLE"),
                     {id});
      QStringList bases;
      for (const auto& l : f) bases << l[0].toString() + ":" + kv::test::a_dec(l[1]).toString();
      QStringList esperadas{QString("135515:") + c.base};
      if (c.base_iva) esperadas << QString("135517:") + c.base_iva << QString("135518:") + c.base;
      EXPECT_EQ(bases, esperadas) << niif;
    }
  }

  // The invoice's own entry, both books (one procedure writes them).
  Posteo factura = contabilice("CONTABIL_FACTURA", 900, 1);
  ASSERT_GT(factura.idcnt, 0);
  auto f = todas(
      "SELECT CNDE_BASE FROM CONTABILIZACION_DET WHERE CNTB_ID = ? AND CNDE_PORC IN (2.5, 15, 0.414) "
      "ORDER BY CNDE_ITEM",
      {factura.idcnt});
  QStringList bases;
  for (const auto& l : f) bases << kv::test::a_dec(l[0]).toString();
  EXPECT_EQ(bases, QStringList({"62684", "11909.96", "62684", "62684", "11909.96", "62684"}))
      << "income tax, VAT and ICA in each book";
}

TEST_F(ContabilizacionRecibo, ContabilizarDeNuevoReemplazaEntradaYComprobante) {
  int id = guarde(recibo_fv1());
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  int consec =
      uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toInt();
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_IDREF = ?", {id}).toInt(), 1);
  auto enc = todas(
      "SELECT ENCO_CONSEC, ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 "
      "AND ENCO_IDREF = ?",
      {id});
  ASSERT_EQ(enc.size(), 1u);
  EXPECT_EQ(enc[0][0].toInt(), consec);
  EXPECT_EQ(enc[0][1].toString(), "000001");
  EXPECT_EQ(sumas(61, id, false).lineas, 7);
  // The voucher counter moved once.
  EXPECT_EQ(uno("SELECT PREF_NUMERO FROM PREFIJOS_CONTA WHERE TICO_COD = 'RC' AND PRCO_PREF = 'RC'").toString(),
            "000002");

  // A second receipt takes the next voucher number, skipping one typed by hand meanwhile.
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
      "VALUES (900, 'RC', 'RC', '000002', '20261118')");
  Recibo r;
  r.nit = "79123456";
  r.pagos = {{1, "10000"}};
  r.pagados = {{31, 2, "FV", "00000002", "10000"}};
  int id2 = guarde(r);
  contabilice_todo("CONTABIL_RECICAJA", id2, 1);
  EXPECT_EQ(uno("SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id2})
                .toString(),
            "000003");
}

// Every account the posting cannot use is one ERRORES row with a Spanish text, never a line of zero; the
// entry then does not balance and CONTABILIZA_PENDIENTE refuses it. Fixing the cause and posting again
// clears the rows.
TEST_F(ContabilizacionRecibo, CuentaFaltanteEsUnErrorNoUnaLinea) {
  struct Caso {
    const char* rompe;
    const char* arregla;
    int tipo_error;  // 61 local, 31 NIIF
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {
      {"DELETE FROM INTERFAZ_CAJA_CTAS WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'CLIENTES'",
       "INSERT INTO INTERFAZ_CAJA_CTAS VALUES (1, 'CLIENTES', '130505')", 61, 20,
       "Falta la cuenta de clientes en la interfaz RECIBOS DE CAJA PRINCIPAL."},
      {"UPDATE FORMAS_PAGO SET FOPA_CUENTA = NULL WHERE FOPA_ID = 2",
       "UPDATE FORMAS_PAGO SET FOPA_CUENTA = '11050505' WHERE FOPA_ID = 2", 61, 11,
       "Falta la cuenta de la forma de pago CHEQUE."},
      {"UPDATE CAJAS SET CAJA_CUENTA = '11050599' WHERE CAJA_ID = 1",
       "UPDATE CAJAS SET CAJA_CUENTA = '11050501' WHERE CAJA_ID = 1", 61, 10,
       "La cuenta 11050599 de la caja CAJA PRINCIPAL no existe en el plan de cuentas."},
      {"UPDATE INTERFAZ_CAJA_CTAS SET CUEN_COD = '1355' WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'RTFTE'",
       "UPDATE INTERFAZ_CAJA_CTAS SET CUEN_COD = '135515' WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'RTFTE'", 61, 21,
       "La cuenta 1355 de retención en la fuente en la interfaz RECIBOS DE CAJA PRINCIPAL tiene auxiliares "
       "definidos."},
      {"UPDATE CUENTAS SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = '135517'",
       "UPDATE CUENTAS SET CUEN_ACTIVA = 'S' WHERE CUEN_COD = '135517'", 61, 22,
       "La cuenta 135517 de retención de IVA en la interfaz RECIBOS DE CAJA PRINCIPAL está inactiva."},
      {"DELETE FROM INTERFAZ_CAJA_NIIF WHERE INCJ_ID = 1 AND ICNI_CONCEPTO = 'RTICA'",
       "INSERT INTO INTERFAZ_CAJA_NIIF VALUES (1, 'RTICA', '135518')", 31, 23,
       "Falta la cuenta NIIF de retención de ICA en la interfaz RECIBOS DE CAJA PRINCIPAL."},
  };
  int id = guarde(recibo_fv1());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.rompe);
    sql(c.rompe);
    Posteo niif;
    Posteo p = contabilice("CONTABIL_RECICAJA", id, 1, &niif);
    ASSERT_TRUE(p.hay_fila);
    ASSERT_GT(p.idcnt, 0);
    Posteo& el = c.tipo_error == 61 ? p : niif;
    EXPECT_EQ(el.nerrores, 1);
    EXPECT_EQ(el.revisar, "S");
    auto e = todas("SELECT ERRO_CODIGO, ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ?",
                   {c.tipo_error, id});
    ASSERT_EQ(e.size(), 1u) << errores(id).toStdString();
    EXPECT_EQ(e[0][0].toInt(), c.codigo);
    EXPECT_EQ(e[0][1].toString(), c.texto);
    EXPECT_EQ(uno("SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNTB_ID = ? AND (CNDE_DEBITOS = 0 "
                  "AND CNDE_CREDITOS = 0)",
                  {p.idcnt})
                  .toInt(),
              0);
    EXPECT_THROW(pendiente(p.idcnt), kv::DbError);
    EXPECT_EQ(
        uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toInt(), 0);
    sql(c.arregla);
  }
  // The receipt's local errors are also where contabilice_recicaja reads them, under 41, from origin 61.
  sql(casos[0].rompe);
  contabilice("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(
      uno("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = 41 AND ERRO_IDDOC = ? AND ERRO_TIPOORI = 61", {id})
          .toString(),
      casos[0].texto);
  sql(casos[0].arregla);
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ERRORES WHERE ERRO_IDDOC = ?", {id}).toInt(), 0);
}

// The NIIF errors share type 31 with the invoices' own errors: posting a receipt clears only its own.
TEST_F(ContabilizacionRecibo, ErroresNiifDeOtroDocumentoSeConservan) {
  int id = guarde(recibo_fv1());
  sql("INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA) "
      "VALUES (31, ?, 31, 5, 'Error de la factura')",
      {id});
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  EXPECT_EQ(uno("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = 31 AND ERRO_IDDOC = ?", {id}).toString(),
            "Error de la factura");
}

// Unbalanced in either book is refused, unless CONTABILIDAD/GENERAL "PERMITIR COMPROBANTES DESCUADRADOS" is "SI".
TEST_F(ContabilizacionRecibo, ComprobanteDescuadradoSeRechazaEnCadaLibro) {
  int id = guarde(recibo_fv1());
  struct Caso {
    const char* libro;
    const char* filtro;
  };
  for (const auto& c : {Caso{"Dec.2649", "CNDE_ITEM < 100000"}, Caso{"NIIF", "CNDE_ITEM >= 100000"}}) {
    SCOPED_TRACE(c.libro);
    Posteo niif;
    Posteo p = contabilice("CONTABIL_RECICAJA", id, 1, &niif);
    ASSERT_EQ(p.nerrores + niif.nerrores, 0);
    sql(QString("UPDATE CONTABILIZACION_DET SET CNDE_DEBITOS = CNDE_DEBITOS + 0.01 WHERE CNTB_ID = ? AND %1 "
                "AND CNDE_CUENTA = '11050501'")
            .arg(c.filtro),
        {p.idcnt});
    try {
      pendiente(p.idcnt);
      ADD_FAILURE() << "un comprobante descuadrado pasó";
    } catch (const kv::DbError& e) {
      EXPECT_TRUE(e.mensaje().contains("no cuadra en el libro " + QString(c.libro))) << e.mensaje().toStdString();
      EXPECT_TRUE(e.mensaje().contains("RECIBO RC000001")) << e.mensaje().toStdString();
    }
    EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61").toInt(), 0);
  }

  // A company that allows unbalanced vouchers gets them.
  sql("UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL' "
      "AND CONF_PROPIEDAD = 'PERMITIR COMPROBANTES DESCUADRADOS'");
  Posteo descuadrado = contabilice("CONTABIL_RECICAJA", id, 1);
  sql("UPDATE CONTABILIZACION_DET SET CNDE_DEBITOS = CNDE_DEBITOS + 0.01 WHERE CNTB_ID = ? AND CNDE_CUENTA = "
      "'11050501' AND CNDE_ITEM < 100000",
      {descuadrado.idcnt});
  pendiente(descuadrado.idcnt);
  EXPECT_EQ(sumas(61, id, false).debitos - sumas(61, id, false).creditos, dec("0.01"));
  sql("UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL' "
      "AND CONF_PROPIEDAD = 'PERMITIR COMPROBANTES DESCUADRADOS'");

  // An earlier voucher survives a refused re-posting.
  contabilice_todo("CONTABIL_RECICAJA", id, 1);
  Posteo p = contabilice("CONTABIL_RECICAJA", id, 1);
  sql("DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = ? AND CNDE_CUENTA = '130505'", {p.idcnt});
  EXPECT_THROW(pendiente(p.idcnt), kv::DbError);
  EXPECT_EQ(sumas(61, id, false).lineas, 7);
}

TEST_F(ContabilizacionRecibo, InterfazConRevisionInterfazInexistenteYReciboAnulado) {
  Recibo r = recibo_fv1();
  r.prefijo = "RCA";
  int id = guarde(r);
  Posteo niif;
  Posteo p = contabilice("CONTABIL_RECICAJA", id, 3, &niif);
  EXPECT_EQ(p.nerrores, 0) << errores(id).toStdString();
  EXPECT_EQ(p.revisar, "S");
  EXPECT_EQ(niif.revisar, "S");
  EXPECT_EQ(uno("SELECT CNTB_PREFCNT FROM CONTABILIZACION WHERE CNTB_ID = ?", {p.idcnt}).toString(), "RCA");

  p = contabilice("CONTABIL_RECICAJA", id, 99);
  EXPECT_EQ(p.nerrores, 1);
  EXPECT_EQ(p.idcnt, 0);
  EXPECT_EQ(uno("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = 61 AND ERRO_IDDOC = ?", {id}).toString(),
            "No existe la interfaz contable 99 para este tipo de documento.");
  EXPECT_EQ(contabilice("CONTABIL_RECICAJA", id, 5).nerrores, 1);  // the card deposits' interface

  // A twin called with the entry of another document refuses it.
  Posteo ajeno = contabilice("CONTABIL_RECICAJA", guarde(recibo_fv1()), 1);
  auto g = todas("SELECT * FROM CONTABIL_RECICAJA_NIIF(?, 2, ?)", {id, ajeno.idcnt});
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0][0].toInt(), 1);
  EXPECT_EQ(
      uno("SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNTB_ID = ? AND CNDE_ITEM >= 100000", {ajeno.idcnt}).toInt(),
      0);

  // Nothing is prepared for a cancelled receipt or one that does not exist.
  sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = ?", {id});
  EXPECT_FALSE(contabilice("CONTABIL_RECICAJA", id, 2).hay_fila);
  EXPECT_FALSE(contabilice("CONTABIL_RECICAJA", 424242, 2).hay_fila);
}

}  // namespace

// Both books from one reading of the receipt (CONTABIL_RECICAJA with NIIF 'S', as the program posts) write the
// entry the local procedure and its NIIF twin write one after the other: every line of both books, every error
// row and what both answer; a local book with errors leaves the NIIF book out, as the twin is not run then.
TEST_F(ContabilizacionRecibo, AmbosLibrosDeUnaVezComoConElGemelo) {
  // The prepared entry of the receipt (kept in CONTABILIZACION, as outside the counter's store), its errors and
  // the answers, as text.
  auto entrada = [&](int id, int idcnt, const QString& respuesta) {
    QString t = respuesta + "\n";
    for (const auto& f :
         todas("SELECT CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_CONC, CNDE_BASE, "
               "CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_REF, CNDE_DOCTIPOA, CNDE_DOCAPLICAR "
               "FROM CONTABILIZACION_DET WHERE CNTB_ID = ? ORDER BY CNDE_ITEM",
               {idcnt})) {
      QStringList v;
      for (const auto& x : f) v << (x.isNull() ? QString("-") : x.toString().trimmed());
      t += v.join("|") + "\n";
    }
    for (const auto& f : todas("SELECT ERRO_TIPODOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA FROM ERRORES "
                               "WHERE ERRO_IDDOC = ? ORDER BY ERRO_TIPODOC, ERRO_ID",
                               {id}))
      t += f[0].toString() + "|" + f[1].toString() + "|" + f[2].toString() + "|" + f[3].toString() + "\n";
    return t;
  };
  // The twin as the program runs it: only after a local book without errors.
  auto con_gemelo = [&](int id) {
    Posteo p = contabilice("CONTABIL_RECICAJA", id, 1);
    if (p.nerrores > 0) return entrada(id, p.idcnt, QString("%1 %2").arg(p.nerrores).arg(p.revisar));
    auto g = todas("SELECT * FROM CONTABIL_RECICAJA_NIIF(?, 1, ?)", {id, p.idcnt});
    return entrada(
        id, p.idcnt,
        QString("%1 %2 / %3 %4").arg(p.nerrores).arg(p.revisar).arg(g[0][0].toInt()).arg(g[0][1].toString()));
  };
  auto de_una_vez = [&](int id) {
    auto f = todas("SELECT * FROM CONTABIL_RECICAJA(?, 1, 'S')", {id});
    if (f.empty()) return QString("sin fila");
    const QVariantList& v = f[0];
    const QString r =
        v[0].toInt() > 0
            ? QString("%1 %2").arg(v[0].toInt()).arg(v[1].toString())
            : QString("%1 %2 / %3 %4").arg(v[0].toInt()).arg(v[1].toString()).arg(v[3].toInt()).arg(v[4].toString());
    return entrada(id, v[2].toInt(), r);
  };

  Recibo excedente;
  excedente.nit = "79123456";
  excedente.pagos = {{1, "50000"}};
  excedente.pagados = {{31, 2, "FV", "00000002", "50000.75"}};
  excedente.exedente = "-0.75";
  Recibo descuento;
  descuento.nit = "900555777";
  descuento.pagos = {{2, "227068", "07", "998877", "4455"}};
  descuento.pagados = {{31, 3, "FV", "00000003", "227068", "5000", "0", "1932", "0", "4000"}};
  const int ids[] = {guarde(recibo_fv1()), guarde(excedente), guarde(descuento)};
  struct Caso {
    const char* nombre;
    const char* rompe;  // nullptr: every account is there
    const char* arregla;
  };
  const Caso casos[] = {
      {"sin errores", nullptr, nullptr},
      {"una cuenta local falta", "DELETE FROM INTERFAZ_CAJA_CTAS WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'CLIENTES'",
       "INSERT INTO INTERFAZ_CAJA_CTAS VALUES (1, 'CLIENTES', '130505')"},
      {"una cuenta NIIF falta", "DELETE FROM INTERFAZ_CAJA_NIIF WHERE INCJ_ID = 1 AND ICNI_CONCEPTO = 'CLIENTES'",
       "INSERT INTO INTERFAZ_CAJA_NIIF VALUES (1, 'CLIENTES', '130505')"},
      {"la interfaz pide revision", "UPDATE INTERFAZ_CAJA SET INCJ_REVISAR = 'S' WHERE INCJ_ID = 1",
       "UPDATE INTERFAZ_CAJA SET INCJ_REVISAR = 'N' WHERE INCJ_ID = 1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (c.rompe) sql(c.rompe);
    for (int id : ids) {
      SCOPED_TRACE(id);
      const QString antes = con_gemelo(id);
      const QString ahora = de_una_vez(id);
      EXPECT_EQ(ahora.toStdString(), antes.toStdString());
      EXPECT_GT(ahora.count('\n'), 2) << "lines or errors to compare";
    }
    if (c.arregla) sql(c.arregla);
  }
}
