// The company database's order and quotation procedures on the demo order PE 000001 (lines in warehouses 01 and
// 02, from quotation CO 000001): the stock a line's warehouse has left after reservations, the print rows of one
// warehouse with the whole order's totals, what of a quotation the orders have not covered (a cancelled order
// covers nothing), and the order's place among the customer's orders of its day.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

namespace {

using kv::test::a_dec;
using kv::test::dec;

class Pedidos : public kv::test::CompaniaPrueba {};

TEST_F(Pedidos, ExistenciaMenosReservasDeLaBodega) {
  const auto antes = todas("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIA_BODEGA('1001', CURRENT_DATE, '01')");
  ASSERT_EQ(antes.size(), 1u);
  sql("INSERT INTO RESERVAS (RESE_ID, BODE_COD, PREF_PRE, RESE_NUMERO, RESE_FECHA, RESE_VENCE, TERC_NIT) "
      "VALUES (700, '01', 'RS', '000700', CURRENT_DATE - 1, CURRENT_DATE + 5, '800123456')");
  sql("INSERT INTO RESERVAS_DETALLE (RESE_ID, RSDE_ITEM, ARTI_COD, BODE_COD, RDSE_CANT, RSDE_LIBERAR) "
      "VALUES (700, 1, '1001', '01', 4, 1)");
  const auto r = todas("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIA_BODEGA('1001', CURRENT_DATE, '01')");
  EXPECT_EQ(a_dec(r[0][0]), a_dec(antes[0][0]));
  EXPECT_EQ(a_dec(r[0][1]), a_dec(antes[0][1]) + dec("3")) << "4 reserved, 1 released";
  // A warehouse where the article never moved: nothing, not an empty answer.
  const auto nada = todas("SELECT EXISTENCIA, RESERVADO FROM EXISTENCIA_BODEGA('1001', CURRENT_DATE, '02')");
  ASSERT_EQ(nada.size(), 1u);
  EXPECT_EQ(a_dec(nada[0][0]), dec("0"));
}

TEST_F(Pedidos, FilasDeUnaBodegaConLosTotalesDelPedido) {
  const auto todas_filas = todas("SELECT ITEM, BODEGA, TOTAL, TOTALFAC, NUMITEMS FROM IMPR_PEDIDO(1, '')");
  ASSERT_EQ(todas_filas.size(), 2u);
  // 10 × 2500 in 01; 4 × 12000 + 2400 VAT in 02.
  EXPECT_EQ(a_dec(todas_filas[0][2]), dec("25000"));
  EXPECT_EQ(a_dec(todas_filas[1][2]), dec("50400"));
  const auto bodega = todas("SELECT ITEM, BODEGA, TOTALFAC, NUMITEMS FROM IMPR_PEDIDO(1, '02')");
  ASSERT_EQ(bodega.size(), 1u);
  EXPECT_EQ(bodega[0][0].toInt(), 2);
  EXPECT_EQ(a_dec(bodega[0][2]), dec("75400")) << "the order's total, whatever the warehouse";
  EXPECT_EQ(bodega[0][3].toInt(), 2);
  EXPECT_TRUE(todas("SELECT ITEM FROM IMPR_PEDIDO(1, '03')").empty());
  EXPECT_TRUE(todas("SELECT ITEM FROM IMPR_PEDIDO(999, '')").empty());
}

// The zone an order and a quotation print: that of the customer's branch, else that of the customer, with its
// name from the zones table; neither has one, nothing.
TEST_F(Pedidos, ZonaDeLaSucursalODelCliente) {
  struct Caso {
    const char* nombre;
    const char* zona_sucursal;  // of branch 01 of 800123456
    const char* zona_cliente;
    const char* codigo;
    const char* zona;
  };
  const std::vector<Caso> casos = {
      {"la de la demo", "01", "01", "01", "CENTRO"},       {"la sucursal manda", "05", "01", "05", "SUR"},
      {"sucursal sin zona", nullptr, "02", "02", "NORTE"}, {"sucursal en blanco", "", "02", "02", "NORTE"},
      {"ninguna", nullptr, nullptr, nullptr, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sql("UPDATE CLIENTE_SUCURSALES SET ZONA_COD = ? WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'",
        {c.zona_sucursal ? QVariant(c.zona_sucursal) : QVariant()});
    sql("UPDATE CLIENTES SET ZONA_COD = ? WHERE TERC_NIT = '800123456'",
        {c.zona_cliente ? QVariant(c.zona_cliente) : QVariant()});
    for (const char* consulta :
         {"SELECT ZONACOD, ZONANOM FROM IMPR_PEDIDO(1, '')", "SELECT ZONACOD, ZONANOM FROM IMPR_COTIZACION(1)"}) {
      SCOPED_TRACE(consulta);
      const auto r = todas(consulta);
      ASSERT_EQ(r.size(), 2u);
      for (const auto& f : r) {
        EXPECT_EQ(f[0].isNull() ? QString("<nada>") : f[0].toString().trimmed(), c.codigo ? c.codigo : "<nada>");
        EXPECT_EQ(f[1].isNull() ? QString("<nada>") : f[1].toString(), c.zona ? c.zona : "<nada>");
      }
    }
  }
}

TEST_F(Pedidos, FaltanteDeLaCotizacion) {
  auto faltante = [&](const char* articulo) {
    return uno("SELECT FALTANTE FROM FALTANTE_COTIZACION(1, ?, 'UND')", {articulo});
  };
  EXPECT_EQ(a_dec(faltante("1001")), dec("0"));
  EXPECT_EQ(a_dec(faltante("1002")), dec("2"));
  EXPECT_TRUE(faltante("2001").isNull()) << "not quoted";
  sql("UPDATE PEDIDOS SET PEDI_ANULADO = 'S' WHERE PEDI_ID = 1");
  EXPECT_EQ(a_dec(faltante("1002")), dec("6")) << "a cancelled order covers nothing";
}

TEST_F(Pedidos, ConsecutivoDelDiaYContadorDeCopias) {
  // A day of its own, so that the demo's orders (made on the day the templates were built) never count.
  sql("INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT) "
      "VALUES (39, 'PE', '000039', DATE '2030-01-02', '800123456')");
  sql("INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT) "
      "VALUES (40, 'PE', '000040', DATE '2030-01-02', '800123456')");
  sql("INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT) "
      "VALUES (41, 'PE', '000041', DATE '2030-01-02', '79123456')");
  EXPECT_EQ(uno("SELECT PEDI_CONSDIA FROM PEDIDOS WHERE PEDI_ID = 39").toInt(), 1);
  EXPECT_EQ(uno("SELECT PEDI_CONSDIA FROM PEDIDOS WHERE PEDI_ID = 40").toInt(), 2);
  EXPECT_EQ(uno("SELECT PEDI_CONSDIA FROM PEDIDOS WHERE PEDI_ID = 41").toInt(), 1) << "another customer";
  EXPECT_EQ(uno("SELECT NOMBRE FROM NRO_COPIA(34, 40)").toString().trimmed(), "ORIGINAL");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 34 AND AUDI_IDDOC = 40 AND AUDI_OPER = 'I'").toInt(),
            1);
}

// The cross-references name an order, a quotation, a delivery note and a backorder by prefix, number and date.
TEST_F(Pedidos, LosCrucesNombranCadaClaseDeDocumento) {
  sql("INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, ARTI_COD, "
      "COFA_UNIDAD, COFA_CANTCR) VALUES (1, 34, 903, 31, 66, '1001', 'UND', 1)");
  struct Caso {
    int tipo, id;
    const char* esperado;
  };
  const Caso casos[] = {{34, 903, "PE/000901"}, {35, 1, "CO/000001"}, {32, 3, "RM/000003"}, {40, 1, "PN/000001"}};
  for (const Caso& c : casos)
    EXPECT_EQ(uno("SELECT TRIM(PREFIJO) || '/' || TRIM(NUMERO) || IIF(FECHA IS NULL, ' sin fecha', '') "
                  "FROM DATOS_DOCUMENTO(?, ?)",
                  {c.tipo, c.id})
                  .toString()
                  .trimmed(),
              c.esperado)
        << c.tipo;
  EXPECT_EQ(uno("SELECT TRIM(PREFIJO) || TRIM(NUMERO) FROM CRUCES_DOCUMENTOS(31, 66, 'A') WHERE TIPODES = 34")
                .toString()
                .trimmed(),
            "PE000901");
}

}  // namespace
