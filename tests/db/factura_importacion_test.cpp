// The import invoice in the company database: its posting (137, both books) holds the goods in transit against the
// supplier and its import VAT against the customs authority, its closing (132, local book) moves them to the inventory
// with the import expenses, only once the invoice is closed; the errors of both go under 137 (1137 for NIIF).
// IMPR_FACTPRO's figures come from the items and the active expense lines. The currencies keep a text code of 3 with a
// name of up to 60.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::dec;
using kv::test::Posteo;

namespace {

class FacturaImportacionBd : public kv::test::CompaniaPrueba {
 protected:
  int interfaz(int tipo) {
    return uno("SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = ? AND PREF_PRE = 'FI'", {tipo}).toInt();
  }
  int comprobantes(int tipo, int id) {
    return uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?", {tipo, id})
        .toInt();
  }
  // The invoice's posting with its NIIF twin (CONTABIL_FACTCOMP_INTN), or the closing alone, which has none.
  Posteo poste(int id, bool cierre, Posteo* niif = nullptr) {
    Posteo p;
    const QString proc = cierre ? "CONTABIL_CIERRE_COMP_INT" : "CONTABIL_FACTCOMP_INT";
    auto f = todas("SELECT * FROM " + proc + "(?, ?)", {id, interfaz(cierre ? 132 : 137)});
    if (f.empty()) return p;
    p = {f[0][0].toInt(), f[0][1].toString(), f[0][2].toInt(), true};
    if (niif && p.idcnt && !cierre) {
      auto g = todas("SELECT * FROM CONTABIL_FACTCOMP_INTN(?, ?, ?)", {id, interfaz(137), p.idcnt});
      *niif = {};
      if (!g.empty()) *niif = {g[0][0].toInt(), g[0][1].toString(), 0, true};
    }
    return p;
  }
  void poste_todo(int id, bool cierre) {
    Posteo niif;
    const Posteo p = poste(id, cierre, &niif);
    ASSERT_TRUE(p.hay_fila);
    ASSERT_EQ(p.nerrores, 0) << errores(id).toStdString();
    if (!cierre) {
      ASSERT_EQ(niif.nerrores, 0) << errores(id).toStdString();
    }
    pendiente(p.idcnt);
  }
  QStringList errores_de(int tipo_error, int id) {
    QStringList r;
    for (const auto& f :
         todas("SELECT ERRO_CADENA FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ?", {tipo_error, id}))
      r << f[0].toString().trimmed();
    return r;
  }
};

// FI 000001 (open): the items' goods less taxes in transit, their VAT, against the supplier for what it invoiced
// (the stored total less the import VAT) and the customs authority for the VAT, in both books, the supplier's line to
// be paid against the invoice. (The tariffs: tests/purchasing, the items costed as the view costs them.)
TEST_F(FacturaImportacionBd, LaFacturaDejaLaMercanciaEnTransitoEnAmbosLibros) {
  poste_todo(1, false);
  for (bool niif : {false, true}) {
    SCOPED_TRACE(niif);
    const auto s = sumas(137, 1, niif);
    EXPECT_EQ(s.debitos, s.creditos);
    EXPECT_EQ(s.debitos, dec("237660"));
    EXPECT_EQ(neto_cuenta(137, 1, "146505", niif), dec("216000"));  // 114,000 + 102,000
    EXPECT_EQ(neto_cuenta(137, 1, "240820", niif), dec("21660"));
    EXPECT_EQ(neto_cuenta(137, 1, "220505", niif), dec("-216000"));
    EXPECT_EQ(neto_cuenta(137, 1, "249505", niif), dec("-21660"));
  }
  EXPECT_EQ(comprobantes(137, 1), 1);
}

// FI 000002 (closed): the closing debits the inventory with the goods and the active expenses (the void line left
// out) and credits the transit and the expenses accounts; the closing of the open FI 000001 is an error under 137
// and no entry; a cancelled invoice prepares neither posting.
TEST_F(FacturaImportacionBd, ElCierreSoloDeUnaFacturaCerradaYNoAnulada) {
  poste_todo(2, true);
  const auto s = sumas(132, 2, false);
  EXPECT_EQ(s.debitos, s.creditos);
  EXPECT_EQ(neto_cuenta(132, 2, "143505"), dec("494000"));
  EXPECT_EQ(neto_cuenta(132, 2, "146505"), dec("-164000"));
  EXPECT_EQ(neto_cuenta(132, 2, "146510"), dec("-330000"));
  EXPECT_EQ(sumas(132, 2, true).lineas, 0);

  const Posteo abierta = poste(1, true);
  ASSERT_TRUE(abierta.hay_fila);
  EXPECT_EQ(abierta.nerrores, 1);
  EXPECT_EQ(abierta.idcnt, 0);
  EXPECT_EQ(errores_de(137, 1), QStringList{"La factura de importación FI000001 no está cerrada."});
  EXPECT_EQ(comprobantes(132, 1), 0);

  sql("UPDATE FACTURA_PROFORMA SET FAPO_ANULADO = 'S' WHERE FAPO_ID = 1");
  sql("UPDATE FACTURA_PROFORMA SET FAPO_ESTADO = 'C' WHERE FAPO_ID = 1");
  EXPECT_FALSE(poste(1, false).hay_fila);
  EXPECT_FALSE(poste(1, true).hay_fila);
}

// A missing account is an ERRORES row of the invoice under 137 for the local book and 1137 for NIIF, and no voucher;
// a stored total that is not its items' gives an entry CONTABILIZA_PENDIENTE refuses.
TEST_F(FacturaImportacionBd, CuentaFaltanteYTotalQueNoCuadra) {
  struct Rol {
    const char* concepto;
    const char* cuenta;
    const char* descripcion;
  };
  for (const Rol& rol :
       {Rol{"IVA", "240820", "impuestos de la importación"}, Rol{"ADUANA", "249505", "tributos aduaneros"}})
    for (bool libro_niif : {false, true}) {
      SCOPED_TRACE(rol.concepto);
      SCOPED_TRACE(libro_niif);
      sql(libro_niif ? "UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = NULL WHERE ICNI_CONCEPTO = ? AND INCO_ID = ?"
                     : "UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = NULL WHERE ICCT_CONCEPTO = ? AND INCO_ID = ?",
          {rol.concepto, interfaz(137)});
      Posteo niif;
      const Posteo p = poste(1, false, libro_niif ? &niif : nullptr);
      ASSERT_TRUE(p.hay_fila);
      EXPECT_EQ((libro_niif ? niif : p).nerrores, 1);
      const auto err = errores_de(libro_niif ? 1137 : 137, 1);
      ASSERT_EQ(err.size(), 1) << errores(1).toStdString();
      EXPECT_TRUE(
          err[0].startsWith(QString(libro_niif ? "Falta la cuenta NIIF de " : "Falta la cuenta de ") + rol.descripcion))
          << err[0].toStdString();
      EXPECT_ANY_THROW(pendiente(p.idcnt));
      EXPECT_EQ(comprobantes(137, 1), 0);
      sql("UPDATE INTERFAZ_COMPRAS_CTAS SET CUEN_COD = ? WHERE ICCT_CONCEPTO = ?", {rol.cuenta, rol.concepto});
      sql("UPDATE INTERFAZ_COMPRAS_NIIF SET CUEN_COD = ? WHERE ICNI_CONCEPTO = ?", {rol.cuenta, rol.concepto});
    }
  sql("UPDATE FACTURA_PROFORMA SET FAPO_TOTAL = FAPO_TOTAL + 100 WHERE FAPO_ID = 1");
  Posteo niif;
  const Posteo p = poste(1, false, &niif);
  ASSERT_EQ(p.nerrores, 0) << errores(1).toStdString();
  EXPECT_ANY_THROW(pendiente(p.idcnt));
  EXPECT_EQ(comprobantes(137, 1), 0);
}

// The print rows: one per item that is not cancelled, the header's figures repeated, the VAT base by rate, the
// items' own freight and the active expense lines.
TEST_F(FacturaImportacionBd, FilasDeImpresion) {
  sql("INSERT INTO FACTURA_PROFORMA_DET (FAPO_ID, FPDE_ITEM, ARTI_COD, FPDE_CANT, FPDE_TOTAL, FPDE_ANULADO) "
      "VALUES (1, 3, '2001', 1, 999, 'S')");
  const auto f = todas(
      "SELECT ITEM, ARTICULO, MONEDA, TRM, SUBTOTAL, SUBTSINIMP, GASTOSIT, SUMA1, IVA1, SUMAEX, TOTALFAC, PRNETO, "
      "SUBTOTIT, SUBTOTITCON, TOTAL, DIASVENCE, NOMTERCERO FROM IMPR_FACTPRO(1)");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0][0].toInt(), 1);
  EXPECT_EQ(f[1][1].toString().trimmed(), "3001");
  for (const auto& r : f) {
    EXPECT_EQ(r[2].toString(), "Dólar estadounidense");
    EXPECT_EQ(r[3].toDouble(), 4000.0);
    EXPECT_EQ(kv::test::a_dec(r[4]), dec("216000"));
    EXPECT_EQ(kv::test::a_dec(r[5]), dec("216000"));
    EXPECT_EQ(kv::test::a_dec(r[6]), dec("8000"));
    EXPECT_EQ(kv::test::a_dec(r[7]), dec("114000"));
    EXPECT_EQ(kv::test::a_dec(r[8]), dec("21660"));
    EXPECT_EQ(kv::test::a_dec(r[9]), dec("102000"));
    EXPECT_EQ(kv::test::a_dec(r[10]), dec("237660"));
    EXPECT_EQ(r[15].toInt(), 30);
    EXPECT_FALSE(r[16].toString().trimmed().isEmpty());
  }
  EXPECT_EQ(kv::test::a_dec(f[0][11]), dec("36000"));  // 40,000 less 10 %
  EXPECT_EQ(kv::test::a_dec(f[0][12]), dec("114000"));
  EXPECT_EQ(kv::test::a_dec(f[0][13]), dec("135660"));
  EXPECT_EQ(kv::test::a_dec(f[0][14]), dec("135660"));
  EXPECT_EQ(kv::test::a_dec(uno("SELECT FIRST 1 TOTGASTOS FROM IMPR_FACTPRO(2)")), dec("330000"));
  EXPECT_TRUE(todas("SELECT * FROM IMPR_FACTPRO(99)").empty());
}

// A currency's code takes 3 characters and its name 60; a fourth character is refused.
TEST_F(FacturaImportacionBd, MonedaDeTresCaracteresYNombreDeSesenta) {
  const QString nombre(60, QChar('E'));
  sql("INSERT INTO TIPOS_MONEDA (TIMO_COD, TIMO_NOMBRE) VALUES ('EUR', ?)", {nombre});
  EXPECT_EQ(uno("SELECT TIMO_NOMBRE FROM TIPOS_MONEDA WHERE TIMO_COD = 'EUR'").toString(), nombre);
  EXPECT_ANY_THROW(sql("INSERT INTO TIPOS_MONEDA (TIMO_COD, TIMO_NOMBRE) VALUES ('EURO', 'EURO')"));
  EXPECT_ANY_THROW(sql("INSERT INTO TIPOS_MONEDA (TIMO_COD, TIMO_NOMBRE) VALUES ('GBP', ?)", {nombre + "X"}));
}

}  // namespace
