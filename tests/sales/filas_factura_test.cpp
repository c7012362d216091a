// The print rows of a sales invoice: the values computed per row (zero-quantity fallbacks, the extra item
// discounts), the procedure's rows computed from the stored invoice on the demo invoices (taxes, discounts,
// withholdings, two warehouses, foreign currency) without changing it, the item orders, and the layout choice.
#include <gtest/gtest.h>

#include "data/dataset.h"
#include "data/fb.h"
#include "einvoice/vista_factura.h"
#include "sales/filas_factura.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;
using kv::ventas::abrir_filas_factura;
using kv::ventas::CalculadosFila;
using kv::ventas::calcular_fila;
using kv::ventas::EleccionFormato;
using kv::ventas::EntradaFila;
using kv::ventas::prefijo_formato;
using kv::ventas::prefijo_segunda_impresora;
using kv::ventas::SumasFilas;

namespace {

// Each case passes one hand-built row to calcular_fila and compares all nine results, so no
// database is involved. Fields a case leaves at zero give zero results, which is why the price
// cases and the discount cases can use separate inputs.
TEST(CalculosFilaFactura, ValoresDeLaFilaYSusCasosSinCantidad) {
  struct Caso {
    const char* nombre;
    EntradaFila f;
    bool adicionales;
    // Sum of the item discounts over the rows. Empty stands for no sum at all, and the last case
    // shows that this differs from a number: subtmasdto then becomes 0 instead of 9,500.
    std::optional<Decimal> sum_dtoit;
    // Filled by position, so the nine numbers of each case must stay in the order in which the
    // assertions below read them.
    CalculadosFila esperado;
  };
  EntradaFila tres{};
  tres.cant = Decimal(3);
  tres.consumo = 100;
  tres.prneto = 1000;
  tres.iva_item = 570;
  tres.inalc = 30;
  // With quantity zero or null nothing is divided: consumo_unit keeps the whole 100, and
  // netomasiva and netomasimptos fall back to the bare price of 1,000, without the taxes.
  EntradaFila cero = tres;
  cero.cant = Decimal(0);
  EntradaFila vacia = tres;
  vacia.cant.reset();
  // Expected from these numbers: totalsincons 10,000 - 400 = 9,600; subtotitlsindto 1,000 + 2 x 50
  // + 10 + 20 + 30 = 1,160; subtmasdto 10,000 - 500 + 300 = 9,800; totalsinextra 12,000 - 150 =
  // 11,850; volumen 100 x 50 x 20 / 1,000,000 x 2 = 0.2.
  EntradaFila descuentos{};
  descuentos.cant = Decimal(2);
  descuentos.subtotit = 1000;
  descuentos.dtoitmonto = 50;
  descuentos.dtoit1m = 10;
  descuentos.dtoit2m = 20;
  descuentos.dtoit3m = 30;
  descuentos.subtotal = 10000;
  descuentos.dtomonto = 500;
  descuentos.totconsumo = 400;
  descuentos.totalfac = 12000;
  descuentos.extra = 150;
  descuentos.ancho = 100;
  descuentos.alto = 50;
  descuentos.largo = 20;

  // The adicionales flag changes only subtotalneto. Without it the result is 10,000 - 500 = 9,500;
  // with it the sum of 300 and the row's own 10 + 20 + 30 also come off, giving 9,140; with no sum
  // only the 60 comes off, giving 9,440.
  for (const Caso& c : std::vector<Caso>{
           {"cantidad 3",
            tres,
            false,
            std::nullopt,
            // 100/3; 570/3 + 1000; (30+570+100)/3 + 1000 with four decimals
            {d("33.33"), 0, 0, d("1190"), 0, 0, d("1233.3333"), 0, 0}},
           {"cantidad 0", cero, false, std::nullopt, {100, 0, 0, 1000, 0, 0, 1000, 0, 0}},
           {"cantidad vacia", vacia, false, std::nullopt, {100, 0, 0, 1000, 0, 0, 1000, 0, 0}},
           {"sin descuentos adicionales",
            descuentos,
            false,
            Decimal(300),
            {0, 9600, 9500, 0, 1160, 9800, 0, 11850, d("0.2")}},
           {"con descuentos adicionales",
            descuentos,
            true,
            Decimal(300),
            {0, 9600, 9140, 0, 1160, 9800, 0, 11850, d("0.2")}},
           {"descuentos adicionales sin filas",
            descuentos,
            true,
            std::nullopt,
            {0, 9600, 9440, 0, 1160, 0, 0, 11850, d("0.2")}},
       }) {
    SCOPED_TRACE(c.nombre);
    CalculadosFila r = calcular_fila(c.f, c.adicionales, c.sum_dtoit);
    EXPECT_EQ(r.consumo_unit, c.esperado.consumo_unit);
    EXPECT_EQ(r.totalsincons, c.esperado.totalsincons);
    EXPECT_EQ(r.subtotalneto, c.esperado.subtotalneto);
    EXPECT_EQ(r.netomasiva, c.esperado.netomasiva);
    EXPECT_EQ(r.subtotitlsindto, c.esperado.subtotitlsindto);
    EXPECT_EQ(r.subtmasdto, c.esperado.subtmasdto);
    EXPECT_EQ(r.netomasimptos, c.esperado.netomasimptos);
    EXPECT_EQ(r.totalsinextra, c.esperado.totalsinextra);
    EXPECT_EQ(r.volumen, c.esperado.volumen);
  }
}

// The clause starts with a space so that it can be appended to a query. ARTIDES breaks ties in
// every order except NOMVENDREM, which uses IDORI.
TEST(CalculosFilaFactura, OrdenDeLosItems) {
  EXPECT_EQ(kv::fe::orden_items("GRUPO"), " ORDER BY GRUPO, ARTIDES");
  EXPECT_EQ(kv::fe::orden_items("STAND"), " ORDER BY BODITEM, STAND, ARTIDES");
  EXPECT_EQ(kv::fe::orden_items("BODEGA"), " ORDER BY BODITEM, ARTIDES");
  EXPECT_EQ(kv::fe::orden_items("BODEGA+GRUPO"), " ORDER BY BODITEM, GRUPO, ARTIDES");
  // The same setting that gives a clause above gives none when the second argument is false.
  EXPECT_EQ(kv::fe::orden_items("BODEGA+GRUPO", false), "");
  EXPECT_EQ(kv::fe::orden_items("NOMVENDREM"), " ORDER BY NOMVENDREM, IDORI");
  EXPECT_EQ(kv::fe::orden_items("NO"), "");
}

// Every test gets its own Entorno, connected as CAJERO, so rows inserted by one test need not be
// undone by its body.
class FilasFactura : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
  }
  // The reference belongs to the data module inside e: it is usable only after SetUp and while e
  // lives.
  kv::Attachment& att() { return e->dm->Ketrova; }
  std::unique_ptr<Entorno> e;
};

// Invoice 60 of the demo: five lines from two warehouses, VAT 0/5/19 %, consumption and ultra-processed
// taxes, a percentage discount and an additional line discount, three withholdings.
TEST_F(FilasFactura, FilasCalculadasDesdeLaFacturaGuardadaSinCambiarla) {
  // Snapshot of the stored totals, compared again at the end to prove that computing the rows
  // wrote nothing back to them.
  auto antes = kv::filas(att(), "SELECT FACT_TOTAL, FACT_NETO, FACT_IVAMONTO FROM FACTURAS WHERE FACT_ID = 60");
  kv::ClientDataSet ds("CImpfactura");
  SumasFilas s = abrir_filas_factura(ds, att(), 60, false, "", false);
  // An assertion that stops the test, because the loop below reads rows 0 to 4 by index.
  ASSERT_EQ(ds.registros(), 5);
  struct Linea {
    const char* articulo;
    const char* bodega;
    Decimal prneto, subtotit, iva, total;
  };
  // The subtotals add up to 213,500 and the totals to 245,710, the invoice figures checked on
  // every row. Article 2001 is not plain quantity by price: 24 x 3,000 = 72,000 less an additional
  // discount of 1,000. The total of 2003 includes the 2,400 of consumption tax: 48,000 + 9,120 +
  // 2,400 = 59,520.
  const std::vector<Linea> lineas{{"1001", "01", 2250, 22500, 0, 22500},
                                  {"2001", "01", 3000, 71000, 13490, 84490},
                                  {"2003", "02", 4000, 48000, 9120, 59520},
                                  {"1002", "02", 11400, 57000, 2850, 59850},
                                  {"1003", "01", 5000, 15000, 2850, 19350}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(lineas[i].articulo);
    EXPECT_EQ(ds.valor(i, "ARTICULO").toString(), lineas[i].articulo);
    EXPECT_EQ(ds.valor(i, "BODITEM").toString(), lineas[i].bodega);
    EXPECT_EQ(ds.valor(i, "PRNETO").value<Decimal>(), lineas[i].prneto);
    EXPECT_EQ(ds.valor(i, "SUBTOTIT").value<Decimal>(), lineas[i].subtotit);
    EXPECT_EQ(ds.valor(i, "IVAITMONTO").value<Decimal>(), lineas[i].iva);
    EXPECT_EQ(ds.valor(i, "TOTAL").value<Decimal>(), lineas[i].total);
    // The invoice's columns repeat on every row.
    EXPECT_EQ(ds.valor(i, "SUBTOTAL").value<Decimal>(), Decimal(213500));
    EXPECT_EQ(ds.valor(i, "TOTALFAC").value<Decimal>(), Decimal(245710));
  }
  // decimal() and texto() read the current row, unlike valor(), which takes an index.
  ds.primero();
  EXPECT_EQ(ds.decimal("TOTCONSUMO"), Decimal(2400));
  // The total of 245,710 less withholdings of 11,646.41.
  EXPECT_EQ(ds.decimal("TOTALPAGAR"), d("234063.59"));
  // The exempt and taxed bases split the subtotal: 22,500 + 191,000 = 213,500.
  EXPECT_EQ(ds.decimal("SUMAEX"), Decimal(22500));
  EXPECT_EQ(ds.decimal("SUMAGR"), Decimal(191000));
  EXPECT_EQ(ds.texto("AUTORIZACION"), "18764000000001");
  EXPECT_EQ(ds.texto("CONTCRED"), "CREDITO");
  EXPECT_EQ(ds.texto("NIT"), "800123456");
  // Computed per row: the sum of the item discounts (10 x 250 + 5 x 600) feeds Subtmasdto.
  EXPECT_EQ(s.dtoit, Decimal(5500));
  EXPECT_EQ(s.cant, Decimal(54));
  EXPECT_EQ(ds.decimal("Subtmasdto"), Decimal(219000));
  // 213,500 less the 2,400 of consumption tax.
  EXPECT_EQ(ds.decimal("totalsincons"), Decimal(211100));
  EXPECT_EQ(kv::filas(att(), "SELECT FACT_TOTAL, FACT_NETO, FACT_IVAMONTO FROM FACTURAS WHERE FACT_ID = 60"), antes);
}

TEST_F(FilasFactura, MonedaExtranjeraFacturaInexistenteYLineasDeTextoOcultas) {
  kv::ClientDataSet ds("CImpfactura");
  // The same dataset is opened again and again in this test; each opening replaces the previous
  // rows.
  abrir_filas_factura(ds, att(), 61, true, "", false);
  ASSERT_EQ(ds.registros(), 1);
  EXPECT_EQ(ds.decimal("PRUNIT"), d("0.5"));
  EXPECT_EQ(ds.decimal("TOTALFAC"), d("59.5"));
  abrir_filas_factura(ds, att(), 61, false, "", false);
  // The same invoice in pesos: 59.5 dollars at 4,000 is 238,000.
  EXPECT_EQ(ds.decimal("TOTALFAC"), Decimal(238000));

  // An id that does not exist leaves the dataset empty, without the rows of the previous opening
  // and without an error.
  abrir_filas_factura(ds, att(), 999999, false, "", false);
  EXPECT_TRUE(ds.vacio());

  // A line whose article code begins with four blanks is a text line of the document and is not printed.
  e->como_dueno(
      {"INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD) VALUES ('    NOTA', 'NOTA', 'UND', '01')",
       "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, FADE_CANT, FADE_PRUNIT) "
       "VALUES (9, 2, '    NOTA', 0, 0)"});
  abrir_filas_factura(ds, att(), 9, false, "", false);
  ASSERT_EQ(ds.registros(), 1);
  EXPECT_EQ(ds.texto("ARTICULO"), "2003");
  // The graphical representation reads it too.
  abrir_filas_factura(ds, att(), 9, false, "", false, std::nullopt, true);
  // The last argument brings the text line back, so article 2003 and the note are both there.
  EXPECT_EQ(ds.registros(), 2);
}

TEST_F(FilasFactura, OrdenConfigurado) {
  kv::ClientDataSet ds("CImpfactura");
  // Reads by index and joins the codes, so one comparison checks both the rows and their order.
  auto articulos = [&] {
    QStringList r;
    for (int i = 0; i < ds.registros(); ++i) r << ds.valor(i, "ARTICULO").toString();
    return r.join(",");
  };
  abrir_filas_factura(ds, att(), 60, false, "", false);
  // An empty setting keeps the order of the invoice's lines.
  EXPECT_EQ(articulos(), "1001,2001,2003,1002,1003");
  abrir_filas_factura(ds, att(), 60, false, "BODEGA", false);
  EXPECT_EQ(articulos(), "1001,1003,2001,1002,2003");  // warehouse, then description
  abrir_filas_factura(ds, att(), 60, false, "GRUPO", false);
  EXPECT_EQ(articulos(), "1001,1002,1003,2003,2001");  // group, then description
}

// Both layouts serve the prefix FV through FORM_PREFITE and differ in capacity, 10 and 30 items,
// so the item count decides between them.
TEST_F(FilasFactura, EleccionDelFormato) {
  e->como_dueno(
      {"INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PREFITE) VALUES (31, 'FV10', 10, 'FV')",
       "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PREFITE) VALUES (31, 'FV30', 30, 'FV')"});
  struct Caso {
    const char* nombre;
    EleccionFormato e;
    const char* prefijo;
  };
  // The cases fix the precedence. A first field of 9 gives AIU even with every flag set; choosing
  // by items wins over F10, as the case of 11 items shows; F10 wins over foreign currency. The
  // capacity is inclusive: 10 items still fit FV10, 11 need FV30, and 45 exceed both and take the
  // largest.
  for (const Caso& c : std::vector<Caso>{
           {"propio", {10, "FV", 5, false, false, false}, "FV"},
           {"AIU aun con F10", {9, "FV", 5, true, true, true}, "AIU"},
           {"F10", {10, "FV", 5, false, true, true}, "0000"},
           {"moneda extranjera", {10, "FV", 5, false, false, true}, "EXTR"},
           {"por items: el menor que alcanza", {10, "FV", 10, true, false, false}, "FV10"},
           {"por items: el siguiente", {10, "FV", 11, true, true, false}, "FV30"},
           {"por items: ninguno alcanza, el mayor", {10, "FV", 45, true, false, false}, "FV30"},
           {"por items: prefijo sin formatos", {10, "FVN", 3, true, false, false}, ""},
       }) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(prefijo_formato(att(), c.e), c.prefijo);
  }
  // A prefix configured for the second printer is used as it is; when it is empty the choice falls
  // to the item count, and 3 items fit FV10.
  EXPECT_EQ(prefijo_segunda_impresora(att(), "TIQ", "FV", 3), "TIQ");
  EXPECT_EQ(prefijo_segunda_impresora(att(), "", "FV", 3), "FV10");
}

}  // namespace
