// Sale prices of the articles data module: lists, quantity scales, the list of the moment, exchange rate,
// unit factors and rounding; minimum and maximum prices; discount and margin.
#include "tests/data/dmart_prueba.h"

using kv::Decimal;
using kv::test::d;

namespace {

class Precios : public kv::test::Articulos {
 protected:
  void lista(int cod, int sucursal = 0, int dias = 0, QVariant desde = {}, QVariant hasta = {}, QVariant inicio = {},
             QVariant fin = {}) {
    sql("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, SUCU_ID, LIPR_DIASEM, LIPR_HORAINI, LIPR_HORAFIN, LIPR_FECINI, "
        "LIPR_FECFIN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {cod, "LISTA " + QString::number(cod), sucursal, dias, inicio, fin, desde, hasta});
  }
  // precio_articulo on a fresh line whose list is `lista`; the line keeps the list and consumption.
  Decimal precio(const QString& art, const QString& unidad, int lista_linea, const char* cantidad,
                 const char* tasa = "0", int punto_venta = 1) {
    linea = nueva_linea();
    linea->set_valor("LISTA", lista_linea);
    return fdmArt->precio_articulo(art, unidad, campo("LISTA"), campo("CONSUMO"), d(cantidad), punto_venta, d(tasa));
  }
  using Articulos::precio;
};

TEST_F(Precios, TasaDeCambioConvierteElPrecioYElConsumoDeLaEscala) {
  articulo("P1");
  Articulos::precio("P1", 1, "12000", false, "0", "400");
  articulo("P2");
  Articulos::precio("P2", 2, "20000", true, "50", "800");
  struct Caso {
    const char *art, *cantidad, *tasa, *precio, *consumo;
  } casos[] = {
      {"P1", "1", "0", "12000", "400"},  {"P1", "1", "1", "12000", "400"},
      {"P1", "1", "4000", "3", "400"},  // a plain price's consumption stays in the company's currency
      {"P2", "60", "0", "20000", "800"}, {"P2", "60", "1", "20000", "800"},
      {"P2", "60", "4000", "5", "0.2"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.art) + " tasa " + c.tasa);
    EXPECT_EQ(precio(c.art, "UND", 1, c.cantidad, c.tasa), d(c.precio));
    EXPECT_EQ(linea->decimal("CONSUMO"), d(c.consumo));
  }
}

TEST_F(Precios, EscalaConElMayorMinimoAlcanzadoYCambioDeLista) {
  articulo("E1");  // no price in the line's list 1
  lista(5);
  lista(6);
  lista(7, 2);  // a list of the north branch only
  Articulos::precio("E1", 2, "2300", true, "50");
  Articulos::precio("E1", 3, "2150", true, "100");
  Articulos::precio("E1", 5, "1000", true, "0.009");  // below 0.01: never a scale
  Articulos::precio("E1", 6, "2000", true, "100");    // same minimum as list 3: the lower code wins
  Articulos::precio("E1", 7, "1900", true, "60");
  struct Caso {
    const char *cantidad, *unidad;
    int sucursal, punto_venta, lista;
    const char* precio;
  } casos[] = {
      {"10", "CAJX12", 1, 1, 3, "25800"},  // 120 units reach the 100 scale; box price factor 12
      {"50", "UND", 1, 1, 2, "2300"},      // minimum reached exactly
      {"49", "UND", 1, 1, 1, "0"},         // no scale reached, no price in list 1
      {"70", "UND", 1, 1, 2, "2300"},      // list 7 belongs to branch 2
      {"70", "UND", 0, 2, 7, "1900"},      // user without branch: the point of sale's branch
      {"70", "UND", 0, 1, 2, "2300"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.cantidad) + " " + c.unidad + " sucursal " + std::to_string(c.sucursal));
    e.dm->sucursal = c.sucursal;
    EXPECT_EQ(precio("E1", c.unidad, 1, c.cantidad, "0", c.punto_venta), d(c.precio));
    EXPECT_EQ(linea->valor("LISTA").toInt(), c.lista);
  }

  // The list of fixed prices ignores quantities: its first row, scale or not, is the price.
  conf("FACTURACION", "DOCUMENTOS", "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", "2");
  e.dm->sucursal = 1;
  EXPECT_EQ(precio("E1", "CAJX12", 2, "10"), d("27600"));
  EXPECT_EQ(linea->valor("LISTA").toInt(), 2);
}

TEST_F(Precios, RedondeoConElDigitoDeLaFilaODeLaConfiguracion) {
  articulo("R1");
  Articulos::precio("R1", 1, "0");
  struct Caso {
    const char* fijo;
    QVariant digito;
    const char* precio;
  } casos[] = {
      {"12345", 2, "12300"},     {"12350", 2, "12400"},  {"12250", 2, "12200"},  // halfway to the even hundred
      {"1074", 5, "1050"},       {"1076", 5, "1100"},    {"1075", 5, "1100"},
      {"1125", 5, "1100"},       {"12345", {}, "12000"},  // empty digit: the configured 3
      {"1234.55", -1, "1234.6"},                          // tenths, halfway to even
  };
  conf("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "3");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fijo);
    sql("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ?, PRAR_REDON = ? WHERE ARTI_COD = 'R1'",
        {QVariant::fromValue(d(c.fijo)), c.digito});
    EXPECT_EQ(precio("R1", "UND", 1, "1"), d(c.precio));
  }
  EXPECT_EQ(fdmArt->redondeo_articulo("R1", 1), -1);
  EXPECT_EQ(fdmArt->redondeo_articulo("R1", 2), 3);
  // Fifties: the box price (factor 12) is rounded, and a factor 0 leaves the amount as it is.
  sql("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = 104.5, PRAR_REDON = 5 WHERE ARTI_COD = 'R1'");
  EXPECT_EQ(precio("R1", "CAJX12", 1, "1"), d("1250"));  // 1254 -> 1250
  for (auto [monto, esperado] : {std::pair{"75", "100"}, {"125", "100"}, {"175", "200"}, {"24.99", "0"}})
    EXPECT_EQ(fdmArt->redondeo_a_cincuenta(d(monto), Decimal()), d(esperado)) << monto;
  EXPECT_EQ(fdmArt->redondeo_a_cincuenta(d("90"), d("12")), d("1100"));
}

TEST_F(Precios, ListaDelMomentoUnMartesALaUna) {
  conf("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "SI");
  lista(21, 0, 4, {}, {}, QTime(8, 0), QTime(18, 0));
  lista(20, 0, 4 | 8, {}, {}, QTime(8, 0), QTime(18, 0));  // of the moment too: the lower code
  lista(22, 0, 8, {}, {}, QTime(8, 0), QTime(18, 0));      // Wednesdays
  articulo("M1");
  Articulos::precio("M1", 1, "1000");
  Articulos::precio("M1", 20, "900");
  Articulos::precio("M1", 21, "800");
  Articulos::precio("M1", 22, "700");
  struct Caso {
    QDate dia;
    QTime hora;
    int lista;
    const char* precio;
  } casos[] = {
      {QDate(2026, 12, 15), QTime(13, 0), 20, "900"}, {QDate(2026, 12, 16), QTime(13, 0), 20, "900"},
      {QDate(2026, 12, 17), QTime(13, 0), 1, "1000"},  // Thursday: none
      {QDate(2026, 12, 15), QTime(19, 0), 1, "1000"}, {QDate(2026, 12, 15), QTime(8, 0), 20, "900"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE((c.dia.toString("yyyy/MM/dd ") + c.hora.toString()).toStdString());
    e.dm->hoy = [c] { return c.dia; };
    fdmArt->hora = [c] { return c.hora; };
    EXPECT_EQ(precio("M1", "UND", 1, "1"), d(c.precio));
    EXPECT_EQ(linea->valor("LISTA").toInt(), c.lista);
  }
  conf("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "NO");
  e.dm->hoy = [] { return QDate(2026, 12, 15); };
  fdmArt->hora = [] { return QTime(13, 0); };
  EXPECT_EQ(precio("M1", "UND", 1, "1"), d("1000"));
  EXPECT_EQ(linea->valor("LISTA").toInt(), 1);
}

TEST_F(Precios, CantidadBajoLaMinimaDeUnPrecioPlano) {
  conf("FACTURACION", "DOCUMENTOS", "VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO", "SI");
  articulo("Q1", "ARTI_CONSUMO", {QVariant::fromValue(d("50"))});
  Articulos::precio("Q1", 1, "5000", false, "6");
  linea->set_valor("LISTA", 1);
  linea->set_valor("CONSUMO", QVariant::fromValue(d("77")));
  EXPECT_EQ(fdmArt->precio_articulo("Q1", "UND", campo("LISTA"), campo("CONSUMO"), d("3"), 1, Decimal()), Decimal());
  EXPECT_EQ(cajas(), QStringList{"La cantidad indicada (3) es menor a la mínima para la lista (6)"});
  EXPECT_EQ(linea->decimal("CONSUMO"), d("77"));
  // Reaching the minimum, or no quantity yet, gives the price and the article's consumption.
  olvidar_mensajes();
  for (const char* q : {"6", "0"}) {
    EXPECT_EQ(precio("Q1", "UND", 1, q), d("5000")) << q;
    EXPECT_EQ(linea->decimal("CONSUMO"), d("50"));
  }
  EXPECT_TRUE(cajas().isEmpty());
}

TEST_F(Precios, VariantesDeFechaYDePuntoDeVenta) {
  conf("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "SI");
  lista(30, 0, 0, QDate(2026, 1, 1), QDate(2026, 6, 30), QTime(0, 0), QTime(23, 59, 59));
  articulo("F1");
  Articulos::precio("F1", 30, "1500", true, "10", "300");
  // At the document's date the first half's list is in force; today (December) it is not.
  EXPECT_EQ(fdmArt->precio_articulo_fecha("F1", "CAJX12", 1, campo("CONSUMO"), d("1"), 1, Decimal(), QDate(2026, 3, 1)),
            d("18000"));
  EXPECT_EQ(linea->decimal("CONSUMO"), d("300"));
  EXPECT_EQ(fdmArt->precio_articulo_fecha("F1", "CAJX12", 1, campo("CONSUMO"), d("1"), 1, Decimal(), e.dm->hoy()),
            Decimal());
  // At the point of sale a scale's consumption is the line's: 10 boxes x 300 x 12.
  EXPECT_EQ(fdmArt->precio_articulo_pos("F1", "CAJX12", 1, campo("CONSUMO"), d("10"), 1, QDate(2026, 3, 1)),
            d("18000"));
  EXPECT_EQ(linea->decimal("CONSUMO"), d("36000"));

  // The point of sale always takes the list of the moment, but only its branch's or every branch's.
  conf("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "NO");
  lista(40, 2, 4, {}, {}, QTime(8, 0), QTime(18, 0));
  Articulos::precio("F1", 40, "1100");
  Articulos::precio("F1", 1, "1300");
  EXPECT_EQ(fdmArt->precio_articulo_pos("F1", "UND", 1, campo("CONSUMO"), d("1"), 1, e.dm->hoy()), d("1300"));
  lista(41, 0, 4, {}, {}, QTime(8, 0), QTime(18, 0));
  Articulos::precio("F1", 41, "1200");
  EXPECT_EQ(fdmArt->precio_articulo_pos("F1", "UND", 1, campo("CONSUMO"), d("1"), 1, e.dm->hoy()), d("1200"));
}

TEST_F(Precios, PreciosMinimoYMaximoConImpuestosYExencion) {
  articulo("L1", "ARTI_PRECIO, ARTI_PRMAX, ARTI_CONSUMO, ARTI_IMPBA, ARTI_IMPUP, ARTI_ISVTA",
           {10000, 20000, 500, 100, 10, "S"});
  sql("UPDATE ARTICULO SET GRUP_COD = '01', SUBG_COD = '001' WHERE ARTI_COD = 'L1'");  // a group that may be exempt
  sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_DEC1818) VALUES (31, 'EXE', 'S')");
  articulo("L2", "ARTI_PRECIO, ARTI_PRMAX", {8000, 0});
  enum Cual { Minv, Maxv, Min };
  struct Caso {
    Cual cual;
    const char *art, *unidad, *con_impuestos, *tasa, *prefijo;
    bool consumo_en_costo, consumo_en_base;
    const char* esperado;
  } casos[] = {
      {Minv, "L1", "UND", "N", "0", "FV", false, false, "10000"},
      {Minv, "L1", "UND", "S", "0", "FV", false, false, "13200"},   // (10000 x 1.19 + 100) x 1.10
      {Minv, "L1", "UND", "S", "0", "FV", false, true, "13750"},    // consumption added after VAT
      {Minv, "L1", "UND", "S", "0", "EXE", false, false, "11110"},  // exempt prefix: no VAT
      {Minv, "L1", "CAJX12", "N", "0", "FV", false, false, "120000"},
      {Minv, "L1", "XX", "N", "0", "FV", false, false, "10000"},  // unknown unit: factor 1
      {Minv, "L1", "UND", "N", "4000", "FV", false, false, "2"},  // 2.5, halfway to even units
      {Minv, "L1", "UND", "N", "0", "FV", true, false, "9500"},   // consumption inside the stored price
      {Maxv, "L1", "UND", "S", "0", "FV", false, false, "23800"},
      {Maxv, "L1", "UND", "S", "0", "FV", true, false, "23705"},  // (20000 - 500) x 1.19 + 500
      {Maxv, "L1", "UND", "S", "0", "EXE", false, false, "20000"},
      {Maxv, "L1", "XX", "S", "0", "FV", false, false, "0"},  // no price factor: no maximum
      {Maxv, "L2", "UND", "S", "0", "FV", false, false, "0"},
      {Min, "L1", "UND", "S", "0", "EXE", false, false, "11900"},  // no exemption, no food taxes
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(&c - casos));
    conf("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO", c.consumo_en_costo ? "SI" : "NO");
    conf("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA",
         c.consumo_en_base ? "SI" : "NO");
    Decimal r =
        c.cual == Minv
            ? fdmArt->precio_minimov(c.art, c.unidad, c.con_impuestos, d(c.tasa), 31, c.prefijo, "800123456", "01")
        : c.cual == Maxv
            ? fdmArt->precio_maximov(c.art, c.unidad, c.con_impuestos, d(c.tasa), 31, c.prefijo, "800123456", "01")
            : fdmArt->precio_minimo(c.art, c.unidad, c.con_impuestos, d(c.tasa));
    EXPECT_EQ(r, d(c.esperado));
  }
  EXPECT_EQ(fdmArt->precio_minimov("", "UND", "S", Decimal(), 31, "FV", "", ""), Decimal());
}

TEST_F(Precios, DescuentoMaximoVacioCeroYValor) {
  articulo("D1");
  articulo("D2", "ARTI_DTOMAX", {0});
  articulo("D3", "ARTI_DTOMAX", {15});
  for (const char* limite : {"NO", "SI"}) {
    conf("FACTURACION", "DOCUMENTOS", "INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE", limite);
    EXPECT_EQ(fdmArt->descuento_articulo("D1"), Decimal(100)) << limite;
    EXPECT_EQ(fdmArt->descuento_articulo("D2"), QString(limite) == "SI" ? Decimal() : Decimal(100)) << limite;
    EXPECT_EQ(fdmArt->descuento_articulo("D3"), Decimal(15)) << limite;
    EXPECT_EQ(fdmArt->descuento_articulo("NO-EXISTE"), Decimal(100)) << limite;
  }
}

TEST_F(Precios, UtilidadDeLaLineaConYSinIva) {
  articulo("U1");
  movimiento("U1", "01", QDate(2026, 11, 2), "10", "1000");
  movimiento("U1", "01", QDate(2026, 12, 1), "30", "1400");  // average 1300
  fdmArt->utilidad_doc("U1", "CAJX12", QDate(2026, 12, 15), d("2"), d("20000"), campo("COSTO"), campo("UTIL"), "N");
  EXPECT_EQ(linea->decimal("COSTO"), d("15600"));
  EXPECT_EQ(linea->decimal("UTIL"), d("8800"));
  fdmArt->utilidad_doc("U1", "UND", QDate(2026, 12, 15), d("1"), d("2000"), campo("COSTO"), campo("UTIL"), "S");
  EXPECT_EQ(linea->decimal("COSTO"), d("1547"));
  EXPECT_EQ(linea->decimal("UTIL"), d("453"));
}

}  // namespace
