// A purchase invoice's print rows (IMPR_FACTCOMP) and VAT bases (BASES_DOCUMENTO): each line's stand, its own or
// the article's in the line's warehouse (else the invoice's), and its serial numbers, empty when it has none; the
// bases by rate in ascending order, the sixth slot taking every further rate, the untaxed base and the other taxes
// summed over every line that is not cancelled and rounded once.
#include <gtest/gtest.h>

#include "tests/db/compania_prueba.h"

using kv::test::a_dec;
using kv::test::dec;

namespace {

// Each test writes an invoice header with factura, then its lines with linea, and where needed the
// serial movements with serial. It then reads the procedures back and compares them with figures
// worked out by hand. The header goes first because the lines refer to it by id, and each test
// takes ids of its own from 9100 up.
class FilasFacturaCompra : public kv::test::CompaniaPrueba {
 protected:
  // Invoice `id` (FC `numero`, warehouse 01) of the demo's supplier.
  void factura(int id, const char* numero) {
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, BODE_COD) "
        "VALUES (?, 'FC', ?, DATE '2026-12-01', '805017300', '01')",
        {id, numero});
  }
  // Amounts are written as text. A bodega or stand left out stays a null QVariant, the case where
  // the line brings none of its own. The other taxes default to zero and the line to not
  // cancelled, so a test names just what matters to it.
  struct Linea {
    int item;
    const char* articulo;
    QVariant bodega;
    QVariant stand;
    const char* precio;
    const char* iva_porc;
    const char* iva;
    const char* consumo = "0";
    const char* bolsa = "0";
    const char* ultra = "0";
    const char* anulada = "N";
  };
  // Quantity is fixed at 1 and FCDE_TOTAL at 0, so a line's expected base is simply its price and
  // cannot come from the stored total.
  void linea(int id, const Linea& l) {
    sql("INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_STAND, FCDE_CANT, "
        "FCDE_UNIDAD, FCDE_PRUNIT, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_CONSUMO, FCDE_IMPBA, FCDE_IMPUP, FCDE_TOTAL, "
        "FCDE_ANULADO) VALUES (?, ?, ?, ?, ?, 1, 'UND', ?, ?, ?, ?, ?, ?, 0, ?)",
        {id, l.item, l.articulo, l.bodega, l.stand, kv::test::qdec(l.precio), kv::test::qdec(l.iva_porc),
         kv::test::qdec(l.iva), kv::test::qdec(l.consumo), kv::test::qdec(l.bolsa), kv::test::qdec(l.ultra),
         l.anulada});
  }
  // The movement is tied to a line by document type, id and item together. The article is fixed at
  // 2001, so it suits lines of that article.
  void serial(int tipo, int id, int item, const char* serial) {
    sql("INSERT INTO MOVIMIENTO_SERIALES (ARTI_COD, SEAR_COD, BODE_COD, MVSE_FECHA, MVSE_TIPODOC, MVSE_IDREF, "
        "MVSE_ITEM, MVSE_ENTRADA) VALUES ('2001', ?, '01', CURRENT_DATE, ?, ?, ?, 'S')",
        {serial, tipo, id, item});
  }
};

TEST_F(FilasFacturaCompra, StandYSerialesDeCadaLinea) {
  factura(9100, "009100");
  // The demo's stands: 2001 and 3001 in warehouse 01, none in 02.
  linea(9100, {.item = 1, .articulo = "2001", .bodega = {}, .stand = {}, .precio = "10", .iva_porc = "0", .iva = "0"});
  // Naming warehouse 02 overrides the invoice's 01, where 2001 does have a stand, so the expected
  // null shows there is no falling back to 01.
  linea(9100,
        {.item = 2, .articulo = "2001", .bodega = "02", .stand = {}, .precio = "10", .iva_porc = "0", .iva = "0"});
  linea(9100, {.item = 3,
               .articulo = "1001",
               .bodega = "01",
               .stand = "ESTANTE 9",
               .precio = "10",
               .iva_porc = "0",
               .iva = "0"});
  // A stand of blanks counts as none: the article's NEVERA LACTEOS is expected.
  linea(9100,
        {.item = 4, .articulo = "3001", .bodega = "01", .stand = "  ", .precio = "10", .iva_porc = "0", .iva = "0"});
  // Entered in reverse, so the expected "SN-A, SN-B" comes from sorting and not from the order of
  // insertion.
  serial(21, 9100, 1, "SN-B");
  serial(21, 9100, 1, "SN-A");
  // Another document's serials stay off: another invoice, another type with this id.
  serial(21, 9, 2, "SN-OTRA");
  serial(24, 9100, 2, "SN-DEVUELTO");
  factura(9101, "009101");
  // Same article and item number as the first line of 9100, whose serials must not show up here.
  linea(9101, {.item = 1, .articulo = "2001", .bodega = {}, .stand = {}, .precio = "10", .iva_porc = "0", .iva = "0"});

  struct Esperado {
    int id, item;
    QVariant stand;
    QString seriales;
  } esperados[] = {
      {9100, 1, "PASILLO 3 - NEVERA", "SN-A, SN-B"},
      {9100, 2, {}, ""},
      {9100, 3, "ESTANTE 9", ""},
      {9100, 4, "NEVERA LACTEOS", ""},
      {9101, 1, "PASILLO 3 - NEVERA", ""},
  };
  for (const Esperado& e : esperados) {
    SCOPED_TRACE(QString("%1/%2").arg(e.id).arg(e.item).toStdString());
    const auto f = todas("SELECT STAND, SERIALES FROM IMPR_FACTCOMP(?, '0', 'zz') WHERE ITEM = ?", {e.id, e.item});
    ASSERT_EQ(f.size(), 1u);
    // Nullness is compared on its own because a null also reads as an empty string and would pass
    // the text comparison below.
    EXPECT_EQ(f[0][0].isNull(), e.stand.isNull());
    EXPECT_EQ(f[0][0].toString().trimmed(), e.stand.toString());
    ASSERT_FALSE(f[0][1].isNull()) << "a line without serials has an empty list, not none";
    EXPECT_EQ(f[0][1].toString(), e.seriales) << "the list as printed, with no blanks before its first serial";
  }
}

TEST_F(FilasFacturaCompra, BasesPorTarifaEnOrdenYSumasRedondeadasUnaVez) {
  factura(9102, "009102");
  // Seven taxed rates for six slots, entered out of order. The sixth slot shows 16 and adds the 19
  // line: base 1600 + 1900 = 3500, tax 256 + 361 = 617. Eight consumption taxes of 0.003 make
  // 0.024, printed 0.02, where rounding line by line would give 0. Likewise three of 0.004 give
  // 0.01. The bag tax reaches 1 only if the untaxed line's 0.5 is counted too.
  const Linea lineas[] = {
      {.item = 1, .articulo = "2001", .precio = "1900", .iva_porc = "19", .iva = "361", .consumo = "0.003"},
      {.item = 2,
       .articulo = "2001",
       .precio = "100.005",
       .iva_porc = "0",
       .iva = "0",
       .consumo = "0.003",
       .bolsa = "0.5"},
      {.item = 3,
       .articulo = "2001",
       .precio = "500",
       .iva_porc = "5",
       .iva = "25",
       .consumo = "0.003",
       .ultra = "0.004"},
      {.item = 4,
       .articulo = "2001",
       .precio = "1600",
       .iva_porc = "16",
       .iva = "256",
       .consumo = "0.003",
       .bolsa = "0.5"},
      {.item = 5,
       .articulo = "2001",
       .precio = "800",
       .iva_porc = "8",
       .iva = "64",
       .consumo = "0.003",
       .ultra = "0.004"},
      {.item = 6, .articulo = "2001", .precio = "1200", .iva_porc = "12", .iva = "144", .consumo = "0.003"},
      {.item = 7,
       .articulo = "2001",
       .precio = "1000",
       .iva_porc = "10",
       .iva = "100",
       .consumo = "0.003",
       .ultra = "0.004"},
      {.item = 8, .articulo = "2001", .precio = "400", .iva_porc = "4", .iva = "16", .consumo = "0.003"},
      // Cancelled: counts nowhere.
      {.item = 9,
       .articulo = "2001",
       .precio = "7000",
       .iva_porc = "19",
       .iva = "1330",
       .consumo = "5",
       .anulada = "S"},
  };
  for (const Linea& l : lineas) linea(9102, l);
  const auto f = todas(
      "SELECT EXENTOS, PORIVA1, BASEIVA1, IVA1, PORIVA2, BASEIVA2, IVA2, PORIVA3, BASEIVA3, IVA3, PORIVA4, BASEIVA4, "
      "IVA4, PORIVA5, BASEIVA5, IVA5, PORIVA6, BASEIVA6, IVA6, CONSUMO, IMPBA, IMPUPM FROM BASES_DOCUMENTO(21, ?)",
      {9102});
  ASSERT_EQ(f.size(), 1u);
  // Same order as the SELECT: the untaxed base (100.005 rounded up to 100.01), six groups of rate,
  // base and tax, then the three other taxes. A column added to one list must be added to the
  // other at the same place.
  const char* esperados[] = {"100.01", "4",   "400", "16",   "5",   "500", "25",   "8",   "800",  "64", "10",
                             "1000",   "100", "12",  "1200", "144", "16",  "3500", "617", "0.02", "1",  "0.01"};
  for (size_t i = 0; i < std::size(esperados); ++i) EXPECT_EQ(a_dec(f[0][int(i)]), dec(esperados[i])) << "column " << i;
}

}  // namespace
