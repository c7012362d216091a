// Layouts and posting lines on a real company database: loading a layout's three sets, choosing a layout
// by item count, the posting lines of both books, and the demo installation's general layouts printed.
#include <gtest/gtest.h>

#include <QColor>
#include <QTemporaryDir>

#include "data/fb.h"
#include "printing/contabilizacion.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"

using namespace kv::impresion;
using kv::Decimal;

namespace {

// Fixture for the database tests: formato() and dato() insert rows under the same pair of TIDO_COD
// and PREF_PRE, and the tests then read them back through the loading functions. GoogleTest builds
// a new fixture for each test and runs SetUp() first, so the connection is open before the first
// insert.
class FormatosBd : public ::testing::Test {
 protected:
  void SetUp() override { e.conectar(); }

  // An empty prefite or preffe is bound as NULL, not as an empty string. Pages on ('S') and a
  // paper of 8.5 x 5.5 are fixed here, and CargaLasTresPartesEnOrden relies on both.
  void formato(int tipo, const QString& pref, int nroitems, const QString& prefite = {}, const QString& preffe = {}) {
    kv::ejecutar(
        e.dm->Ketrova,
        "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL, FORM_PREFITE, FORM_PREFFE) VALUES (?, ?, ?, 'S', 40, 'Arial', "
        "9, 8.5, 5.5, ?, ?)",
        {tipo, pref, nroitems, prefite.isEmpty() ? QVariant() : prefite, preffe.isEmpty() ? QVariant() : preffe});
  }
  // DAFO_LONG is left out of the insert on purpose: a test checks that the missing length loads as
  // 0.
  void dato(int tipo, const QString& pref, const QString& nombre, int y, const QString& liquida, int item) {
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                 "DAFO_REPITE, DAFO_LIQUIDA, DAFO_ITEM) VALUES (?, ?, ?, 'S', 100, ?, 'N', ?, ?)",
                 {tipo, pref, nombre, y, liquida, item});
  }

  kv::test::Entorno e;
};

TEST_F(FormatosBd, CargaLasTresPartesEnOrden) {
  formato(31, "A1", 30);
  // The rows go in with the lowest item of the page first and with DAFO_ITEM 1 on it, so neither
  // insertion order nor item number gives the expected result; only Y does (100, 150, 1800).
  dato(31, "A1", "TOTAL FACTURA", 1800, "S", 1);
  dato(31, "A1", "NUMERO", 100, "N", 2);
  dato(31, "A1", "FECHA", 150, "N", 3);
  QByteArray png;
  {
    // The picture is encoded in memory inside its own block, so the buffer writing into png is
    // gone before the bytes are bound to the insert and compared later.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
  }
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, "
               "FOLI_Y, FOLI_IMAGEN) VALUES (31, 'A1', 1, 'G', 10, 20, 30, 40, ?)",
               {png});

  auto f = cargar_formato(e.dm->Ketrova, 31, "A1");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->formato.FORM_NROITEMS, 30);
  EXPECT_TRUE(f->formato.pagina_sigue());
  EXPECT_TRUE(f->formato.papel_propio());
  EXPECT_EQ(*f->formato.FORM_PAPELAL, *Decimal::parse("5.5"));
  ASSERT_EQ(f->datos.size(), 3u);
  EXPECT_EQ(f->datos[0].DAFO_DATO, "NUMERO");  // by DAFO_POSY
  EXPECT_EQ(f->datos[2].DAFO_DATO, "TOTAL FACTURA");
  EXPECT_EQ(f->datos[0].DAFO_LONG, 0);  // empty reads as 0
  ASSERT_EQ(f->lineas.size(), 1u);
  EXPECT_EQ(f->lineas[0].FOLI_IMAGEN, png);
  // The greatest of the Y values 100, 150 and 1800.
  EXPECT_EQ(f->max_posy_impresos(), 1800);

  // In this order the row with DAFO_LIQUIDA "S" must come after the two with "N".
  auto g = cargar_formato(e.dm->Ketrova, 31, "A1", OrdenDatos::PorLiquida);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->datos.back().DAFO_DATO, "TOTAL FACTURA");

  // An unknown prefix gives an empty result, not a layout without rows.
  EXPECT_FALSE(cargar_formato(e.dm->Ketrova, 31, "ZZ"));
}

// The layout chosen is the smallest one that holds the rows: 11 rows pass over P10 and take P20,
// 25 take P40. When none is large enough, as with 50 rows, the largest of that prefix is used.
// OTRO would hold 50 but belongs to "XX", so it must not be picked.
TEST_F(FormatosBd, EleccionPorNumeroDeItems) {
  formato(31, "P10", 10, "FV");
  formato(31, "P40", 40, "FV");
  formato(31, "P20", 20, "FV");
  formato(31, "OTRO", 99, "XX");
  struct {
    int filas;
    QString prefijo;
  } casos[] = {{5, "P10"}, {10, "P10"}, {11, "P20"}, {25, "P40"}, {40, "P40"}, {50, "P40"}};
  for (const auto& c : casos) EXPECT_EQ(prefijo_por_items(e.dm->Ketrova, 31, "FV", c.filas), c.prefijo) << c.filas;
  EXPECT_EQ(prefijo_por_items(e.dm->Ketrova, 31, "SIN", 3), "");
  EXPECT_EQ(prefijo_formato(true, "FV"), "0000");
  EXPECT_EQ(prefijo_formato(false, "FV"), "FV");
}

// A layout whose FORM_PREFFE matches is preferred, so "FE" leads to FE1; without a match the
// prefix comes back unchanged, as "A1" does.
TEST_F(FormatosBd, RepresentacionGraficaYPrimerFormato) {
  formato(31, "FE1", 10, {}, "FE");
  formato(131, "B", 10);
  formato(131, "A", 10);
  EXPECT_EQ(prefijo_representacion(e.dm->Ketrova, 31, "FE"), "FE1");
  EXPECT_EQ(prefijo_representacion(e.dm->Ketrova, 31, "A1"), "A1");
  // the demo's own general layout of the cash count comes first
  auto p = primer_formato(e.dm->Ketrova, 131);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->formato.PREF_PRE, "0000");
  EXPECT_FALSE(primer_formato(e.dm->Ketrova, 999));
}

// Account 99990501 has a different name in each chart of accounts, so the name read shows which
// book's chart was joined.
TEST_F(FormatosBd, LineasDeContabilizacionDeAmbosLibros) {
  auto& db = e.dm->Ketrova;
  kv::ejecutar(db, "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('99990501', 'CAJA DE PRUEBA')");
  kv::ejecutar(db, "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('99990502', 'CLIENTES DE PRUEBA')");
  kv::ejecutar(db, "INSERT INTO CUENTAS_NIIF (CUEN_COD, CUEN_NOM) VALUES ('99990501', 'EFECTIVO NIIF')");
  kv::ejecutar(db, "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('99999999', 'TERCERO DE PRUEBA')");
  kv::ejecutar(db, "INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('ZZ9', 'PRUEBA')");
  // The search is by ENCO_TIPOREF and ENCO_IDREF (61, 4242), while the detail rows hang on
  // ENCO_CONSEC 990001.
  kv::ejecutar(db,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
               "ENCO_TIPOREF, ENCO_IDREF) VALUES (990001, 'ZZ9', 'A', '000001', '20260105', 61, 4242)");
  auto n = [](const char* t) { return QVariant::fromValue(*Decimal::parse(t)); };
  const QString local =
      "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER, CODE_DEBITO, "
      "CODE_CREDITO, CODE_BASE, CODE_PORC, TERC_NIT) VALUES (990001, ?, ?, ?, 'R1', ?, ?, ?, ?, ?)";
  // Item 2 is inserted before item 1, so the checks on c[0] prove the order by CODE_ITEM. Its NULL
  // base must load as an empty optional, not as zero.
  kv::ejecutar(db, local, {2, "99990502", "ABONO", 0, n("50000"), QVariant(), QVariant(), "99999999"});
  kv::ejecutar(db, local, {1, "99990501", "RECAUDO", n("50000"), 0, n("1000.5"), n("2.5"), QVariant()});
  // This book gets one line against two in the local one, so the line count tells the books apart.
  kv::ejecutar(db,
               "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
               "VALUES (990001, 1, '99990501', 50000, 0)");

  auto c = leer_contabilizacion(db, 61, 4242, "C");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].CUENTA, "99990501");
  EXPECT_EQ(c[0].NOMCUENTA, "CAJA DE PRUEBA");
  EXPECT_EQ(*c[0].DEBITO, Decimal(50000));
  EXPECT_EQ(*c[0].BASE, *Decimal::parse("1000.5"));
  EXPECT_EQ(*c[0].PORC, *Decimal::parse("2.5"));
  EXPECT_EQ(c[0].REF, "R1");
  EXPECT_EQ(c[1].NOMTERC, "TERCERO DE PRUEBA");
  EXPECT_EQ(*c[1].CREDITO, Decimal(50000));
  EXPECT_FALSE(c[1].BASE.has_value());

  // Both "N" and "A" read the NIIF lines.
  for (const QString libro : {"N", "A"}) {
    auto niif = leer_contabilizacion(db, 61, 4242, libro);
    ASSERT_EQ(niif.size(), 1u) << libro.toStdString();
    EXPECT_EQ(niif[0].NOMCUENTA, "EFECTIVO NIIF");
  }
  EXPECT_TRUE(leer_contabilizacion(db, 61, 4243, "C").empty());

  // the item names of each book
  EXPECT_EQ(valor_contable(c[0], "NOMBRE CUENTA CONTABLE", "C").cadena(), "CAJA DE PRUEBA");
  // An item name of the other book gives nothing, which keeps that column blank while this book's
  // lines print.
  EXPECT_EQ(valor_contable(c[0], "NOMBRE CUENTA NIIT", "C").clase(), ValorItem::Clase::Nada);
  // The name comes from the line passed in, here a local one; the book only decides which item
  // names are answered.
  EXPECT_EQ(valor_contable(c[0], "NOMBRE CUENTA NIIT", "N").cadena(), "CAJA DE PRUEBA");
  EXPECT_EQ(valor_contable(c[0], "REFERENCIA CONTABLE NIFF", "A").cadena(), "R1");
  EXPECT_EQ(*valor_contable(c[0], "BASE CONTABLE", "C").valor(), *Decimal::parse("1000.5"));
}

// The layouts are the ones already in the database; only the values are made up, through the
// callbacks the engine asks by item name.
TEST_F(FormatosBd, FormatosGeneralesDeLaDemo) {
  QTemporaryDir dir;
  for (int tipo : {61, 71, 131}) {
    SCOPED_TRACE(tipo);
    auto f = cargar_formato(e.dm->Ketrova, tipo, kPrefijoGeneral);
    ASSERT_TRUE(f);
    Variante v;
    v.libros = {"C", "N"};
    DatosImpresion d;
    d.encabezado = [](const QString& n) {
      if (n == "NOMBRE COMPANIA") return ValorItem::texto("COMERCIALIZADORA DEMO");
      if (n.startsWith("TOTAL") || n.startsWith("VENTA")) return ValorItem::numero(Decimal(150000));
      return ValorItem::nada();
    };
    GrupoDetalle g;
    g.filas = 3;
    // Rows count from 0, so the three amounts are 1000, 2000 and 3000.
    g.valor = [](const QString& n, int fila) {
      return n.endsWith("MONTO") || n.endsWith("ABONO") ? ValorItem::numero(Decimal(1000 * (fila + 1)))
                                                        : ValorItem::nada();
    };
    d.detalle = {g};
    d.contabilizacion = [](const QString&) {
      LineaContable l;
      l.CUENTA = "11050501";
      l.DEBITO = Decimal(3000);
      return std::vector<LineaContable>{l};
    };
    MotorFormato m(*f, v, std::move(d));
    Instantanea r;
    r.tamano = QSizeF(8.5, 11);
    m.imprimir(r);
    EXPECT_TRUE(m.advertencias().isEmpty()) << m.advertencias().join("; ").toStdString();
    const QString ruta = dir.filePath(QString("demo%1.pdf").arg(tipo));
    ASSERT_TRUE(escribir_pdf(r, ruta));
    kv::test::LectorPdf pdf(ruta);
    ASSERT_EQ(pdf.paginas(), 1);
    EXPECT_TRUE(pdf.buscar(0, "COMERCIALIZADORA DEMO"));
    // 3000 is both the third row's amount and the posting line's debit. Several spellings are
    // accepted because decimals and separators vary with the number format.
    EXPECT_TRUE(pdf.buscar(0, "3,000.00") || pdf.buscar(0, "3,000") || pdf.buscar(0, "3.000,00"));
    // the logo picture stands inside the letterhead box
    QImage img = pdf.imagen(0, 72);
    // At 72 dots per inch, layout point (80, 70) falls on pixel (32, 27): 80 x 0.0057 x 72 = 32.8
    // and 70 x 0.0055 x 72 = 27.7, both cut down. Low red with high blue rules out white paper as
    // well as black ink.
    const QColor logo(img.pixel(int(80 * 0.0057 * 72), int(70 * 0.0055 * 72)));
    EXPECT_LT(logo.red(), 100);
    EXPECT_GT(logo.blue(), 100);
  }
}

}  // namespace
