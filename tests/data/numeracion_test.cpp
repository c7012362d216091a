// Document numbers: padding to the printed width, the default prefix of a document type.
#include <gtest/gtest.h>

#include "data/numeracion.h"
#include "tests/support/entorno.h"

namespace {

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

}  // namespace
