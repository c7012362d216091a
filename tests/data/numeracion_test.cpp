// Document numbers: padding to the printed width, the default prefix of a document type.
#include <gtest/gtest.h>

#include "data/dmcar.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "tests/support/entorno.h"

namespace {

// Checks how document numbers are padded, how a type's default prefix is registered, and how a
// number is looked up and validated against stored documents. The padding functions are plain
// calls, while the other tests each build their own `Entorno` and connect it. `NumeroDocumento`
// seeds two document tables, and its lookups leave the key they found in the shared `fdmfact`,
// where the next lookup replaces or clears it.
TEST(Numeracion, RellenoDeNumerosYCadenas) {
  struct Caso {
    QString obtenido, esperado;
  } casos[] = {
      {kv::complete_numero("12"), "000012"},
      {kv::complete_numero(""), "000000"},
      {kv::complete_numero("1234567"), "1234567"},
      {kv::complete_numero_n("123", 8), "00000123"},
      {kv::complete_numero_n("123456789", 8), "123456789"},
      {kv::complete_cadena("ABCDEF", 4), "ABCD"},
      {kv::complete_cadena("AB", 4), "AB  "},
      {kv::complete_cadena_r("AB", 4), "  AB"},
      {kv::complete_cadena_r("ABCDEF", 4), "ABCD"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtenido, c.esperado);
}

TEST(Numeracion, PrefijoPorDefectoUnaVezYActivo) {
  kv::test::Entorno e;
  e.conectar();
  // Type 34 starts with an inactive row, so registering it must switch that row to 'S' instead of
  // adding another. Type 35 is registered twice and must still end with one row.
  kv::ejecutar(e.dm->Ketrova, "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTIVO) VALUES (34, '0000', 'N')");
  e.dm->registre_prefijo(34);
  e.dm->registre_prefijo(35);
  e.dm->registre_prefijo(35);
  auto f = kv::filas(e.dm->Ketrova,
                     "SELECT TIDO_COD, PREF_ACTIVO, PREF_AUTO, PREF_ACTUAL FROM PREFIJOS "
                     "WHERE PREF_PRE = '0000' AND TIDO_COD IN (34, 35) ORDER BY TIDO_COD");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0][1].toString(), "S");
  EXPECT_EQ(f[1][1].toString(), "S");
  EXPECT_EQ(f[1][2].toString(), "N");
  EXPECT_EQ(f[1][3].toString(), "000001");
  EXPECT_EQ(e.dm->nombre_tipo(61), "RECIBO");
  EXPECT_EQ(e.dm->nombre_tipo(9999), "");
}

// Number checks on two document tables of the fixture: receivables credits (6 digits) and proforma invoices (8).
class NumeroDocumento : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    // Numbers 7, 8 and 10 get the keys 107, 108 and 110. The gap at 9 is where the advancing test
    // lands.
    for (int n : {7, 8, 10})
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO CREDITO_CARTERA (CRCA_ID, CRCA_FECHA, CRCA_NIT, CRCA_IDDOC, CRCA_PREF, CRCA_NUMERO) "
                   "VALUES (?, CURRENT_DATE, '800123456', 0, 'CR', ?)",
                   {100 + n, kv::complete_numero(QString::number(n))});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FACTURA_PROFV (FACP_ID, PREF_PRE, FACP_NUMERO, FACP_FECHA, TERC_NIT) "
                 "VALUES (1, 'PF', '00000041', CURRENT_DATE, '800123456')");
  }
  kv::test::Entorno e;
};

TEST_F(NumeroDocumento, ExisteRellenaYGuardaLaClave) {
  EXPECT_TRUE(e.dm->existe_numero(48, "CR", "8"));
  EXPECT_EQ(fdmfact->id_credito, "108");
  EXPECT_FALSE(e.dm->existe_numero(48, "XX", "8"));
  EXPECT_EQ(fdmfact->id_credito, "");
  EXPECT_TRUE(e.dm->existe_numero(48, "CR", "")) << "an empty number asks nothing";
}

TEST_F(NumeroDocumento, NumeroPropuestoOcupadoAvanzaSinPreguntar) {
  struct Caso {
    int tipo;
    QString prefijo, propuesto, esperado;
  } casos[] = {
      {48, "CR", "000007", "000009"},
      {50, "PF", "00000041", "00000042"},
  };
  for (const auto& c : casos) {
    QString numero = c.propuesto;
    // `numero` goes in equal to the proposal and comes back advanced: 000007 and 000008 are taken,
    // so 000009 is the first free one.
    EXPECT_TRUE(e.dm->valide_numero(c.tipo, c.prefijo, c.propuesto, numero));
    EXPECT_EQ(numero, c.esperado);
  }
  EXPECT_TRUE(e.dialogos.registro().empty());
}

TEST_F(NumeroDocumento, NumeroTecleadoOcupadoPregunta) {
  // A leftover key, planted to prove that declining the question clears it along with the credit's
  // key.
  fdmcar->id_anticipo = "5";
  // It differs from the proposal 000011, so it is treated as typed. The lookup finds it as 000010,
  // but the question shows it as typed.
  QString numero = "10";
  e.dialogos.responder(false);
  EXPECT_FALSE(e.dm->valide_numero(48, "CR", "000011", numero));
  EXPECT_TRUE(e.dialogos.vio("Documento 10 previamente registrado. Consultar?"));
  EXPECT_EQ(fdmfact->id_credito, "");
  EXPECT_EQ(fdmcar->id_anticipo, "");
  e.dialogos.responder(true);
  EXPECT_TRUE(e.dm->valide_numero(48, "CR", "000011", numero));
  EXPECT_EQ(fdmfact->id_credito, "110") << "the found key stays for the caller to open";
  numero = "12";
  EXPECT_TRUE(e.dm->valide_numero(48, "CR", "000011", numero)) << "a free number passes";
}

TEST_F(NumeroDocumento, BusquedaPorClave) {
  EXPECT_EQ(e.dm->num_documento(48, 107), "CR000007");
  EXPECT_EQ(e.dm->num_documento(48, 999), "");
  // Starting with text in both outputs proves they are overwritten, first by the document found
  // and then with blanks.
  QString pref = "A", num = "B";
  e.dm->numero_documento(50, 1, pref, num);
  EXPECT_EQ(pref + num, "PF00000041");
  e.dm->numero_documento(10, 1, pref, num);
  EXPECT_TRUE(pref.isEmpty() && num.isEmpty());
  EXPECT_THROW(e.dm->num_documento(43, 1), std::invalid_argument) << "type 43 is only known to numero_documento";
}

}  // namespace
