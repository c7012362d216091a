// The amount rules of orders and quotations without a window: the line computation, the roundings, the
// list-price comparison setting, the footers of both documents with their withholdings, the early-payment
// discount, the stock verdicts and the scale bar codes.
#include <gtest/gtest.h>

#include "sales/reglas_pedido.h"
#include "tests/support/decimal_prueba.h"

using kv::Decimal;
using kv::test::d;

// In the namespace of the rules it tests, which it names unqualified.
namespace kv::ventas {
namespace {

TEST(ReglasPedido, LineaConDescuentosImpuestosYRedondeos) {
  ReglasLinea r;
  r.redondeo_precio = 0;
  r.redondeo_totales = 0;
  Linea l;
  l.precio = 1000;
  l.cantidad = 3;
  l.dto = 10;
  l.dto1 = 5;
  l.dto2 = 2;
  calcule_descuentos(l, r);
  // The first discount is kept per unit, 10 % of 1,000 = 100, while the next two are taken in
  // cascade on the whole line: 900 x 3 = 2,700, 5 % of it is 135, and 2 % of the remaining 2,565
  // is 51.3. The net price goes back to the unit from the rounded amounts: (2,565 - 51) / 3 = 838.
  EXPECT_EQ(l.dtomonto, Decimal(100));
  EXPECT_EQ(l.dtom1, Decimal(135));
  EXPECT_EQ(l.dtom2, Decimal(51)) << "51.3 to the unit";
  EXPECT_EQ(l.prneto, Decimal(838));

  struct Caso {
    const char* nombre;
    bool incluidos, consumo_en_base, por_item;
    Decimal neto, cantidad, iva_porc, consumo;
    Decimal iva, total;
  };
  // With taxes included the VAT is extracted from the line: 2,380 x 19 / 119 = 380. The
  // consumption tax is an amount of the whole line, not of each unit, and leaves the base first:
  // (1,000 - 100) x 19 / 119 = 143.6975. With taxes excluded it is added once, 2,000 + 380 + 100 =
  // 2,480, unless it is already in the base: then the VAT is 19 % of 1,900 = 361 and the total
  // 2,000 + 361. A negative quantity keeps its sign in both amounts.
  for (const Caso& c : std::vector<Caso>{
           {"incluidos", true, false, false, 1190, 2, 19, 0, 380, 2380},
           {"incluidos con consumo", true, false, false, 1000, 1, 19, 100, d("143.6975"), 1000},
           {"excluidos", false, false, false, 1000, 2, 19, 100, 380, 2480},
           {"excluidos consumo en base", false, true, false, 1000, 2, 19, 100, 361, 2361},
           {"por item a la unidad", true, false, true, 1000, 1, 19, 100, 144, 1000},
           {"cantidad negativa", false, false, false, 1000, -2, 19, 0, -380, -2380},
           {"cero", true, false, false, 0, 5, 19, 0, 0, 0},
       }) {
    ReglasLinea rr;
    rr.impuestos_incluidos = c.incluidos;
    rr.consumo_en_base = c.consumo_en_base;
    rr.redondear_por_item = c.por_item;
    Linea m;
    m.prneto = c.neto;
    m.cantidad = c.cantidad;
    m.iva_porc = c.iva_porc;
    m.consumo = c.consumo;
    calcule_montos(m, rr);
    EXPECT_EQ(m.iva, c.iva) << c.nombre;
    EXPECT_EQ(m.total, c.total) << c.nombre;
  }

  // The quotation's national consumption tax, included and excluded.
  ReglasLinea q;
  // Both taxes are extracted with one divisor, 100 + 19 + 5 = 124, so the included price of 1,240
  // holds a base of 1,000.
  q.cotizacion = true;
  q.responsable_inalc = true;
  Linea n;
  n.prneto = 1240;
  n.cantidad = 1;
  n.iva_porc = 19;
  n.inalc = 5;
  calcule_montos(n, q);
  EXPECT_EQ(n.inalcm, Decimal(50)) << "1,240 x 5 / 124";
  // The same line from the other side: 1,000 + 190 of VAT + 50 = 1,240, so both modes agree on the
  // tax and on the total.
  q.impuestos_incluidos = false;
  n.prneto = 1000;
  calcule_montos(n, q);
  EXPECT_EQ(n.inalcm, Decimal(50));
  EXPECT_EQ(n.total, Decimal(1240));
}

TEST(ReglasPedido, RedondeosPrecioSinIvaYRecargo) {
  // A second argument of 5 rounds to the nearest multiple of 50: 1,124 / 50 = 22.48 goes down to
  // 22 fifties and 1,126 / 50 = 22.52 up to 23. The other values used here count places, 2 for
  // hundreds and -2 for two decimals, and send a tie to the even neighbour.
  EXPECT_EQ(redondeo_precio(1124, 5), Decimal(1100));
  EXPECT_EQ(redondeo_precio(1126, 5), Decimal(1150));
  EXPECT_EQ(redondeo_precio(1250, 2), Decimal(1200)) << "half to the even hundred";
  EXPECT_EQ(redondeo_precio(1350, 2), Decimal(1400));
  EXPECT_EQ(redondeo_precio(d("10.125"), -2), d("10.12"));
  // The same tie that redondeo_precio takes down to 1,200 goes up here.
  EXPECT_EQ(redondeo_arriba(1250, 2), Decimal(1300));
  // Products are kept to four decimals with ties to the even digit, which is why 0.00005 vanishes
  // while 0.00015 becomes 0.0002.
  EXPECT_EQ(por(d("0.0001"), d("0.5")), Decimal()) << "0.00005 to the even 0";
  EXPECT_EQ(por(d("0.0003"), d("0.5")), d("0.0002"));
  // A zero divisor gives zero instead of an error.
  EXPECT_EQ(entre(10, 0), Decimal());
  // Exempt customer, prices with VAT 19 %, no consumption tax: 1,190 becomes 1,000.
  EXPECT_EQ(precio_sin_iva(1190, 19, 0, 1), Decimal(1000));
  // The consumption tax carries no VAT, so it is set aside and put back: (1,290 - 100) / 1.19 =
  // 1,000, plus 100.
  EXPECT_EQ(precio_sin_iva(1290, 19, 100, 1), Decimal(1100));
  EXPECT_EQ(con_recargo(1000, 5), Decimal(1050));
  EXPECT_EQ(con_recargo(1000, 0), Decimal(1000));
}

TEST(ReglasPedido, ListaDeComparacionDelPrecio) {
  // "SI" allows a lower price, so there is nothing to compare. "NO" compares with the list passed
  // in, and a number names a fixed list that wins over it.
  EXPECT_FALSE(lista_comparacion("SI", 3).revisar);
  auto no = lista_comparacion("NO", 3);
  EXPECT_TRUE(no.revisar);
  EXPECT_EQ(no.lista, 3);
  auto fija = lista_comparacion("2", 3);
  EXPECT_EQ(fija.lista, 2);
  // "NO" without a list cannot be checked, so the price is cleared and the user is asked for a
  // list. An unknown setting, below, also skips the check but keeps the price and names the
  // setting in its message.
  auto sin_lista = lista_comparacion("NO", 0);
  EXPECT_FALSE(sin_lista.revisar);
  EXPECT_TRUE(sin_lista.borrar_precio);
  EXPECT_EQ(sin_lista.mensaje, "Seleccione una lista de precios para verificar precio.");
  auto mala = lista_comparacion("TAL VEZ", 3);
  EXPECT_FALSE(mala.revisar);
  EXPECT_FALSE(mala.borrar_precio);
  EXPECT_TRUE(mala.mensaje.contains("PERMITIR PRECIO MENOR AL PRECIO DE LA LISTA")) << mala.mensaje.toStdString();
}

TEST(ReglasPedido, TotalesYRetencionesDelPedido) {
  SumasPedido s;
  s.total = 119000;
  s.iva = 19000;
  ReglasTotales r;
  Pie p;
  p.dtopor = 10;
  Comparacion c;
  // The subtotal is the line total less its VAT, 100,000. The 10 % footer discount lowers the VAT
  // in the same proportion, 19,000 to 17,100, and the total is 90,000 + 17,100.
  EXPECT_TRUE(totales_pedido(s, p, c, r).isEmpty());
  EXPECT_EQ(p.suma_mercancia, Decimal(100000));
  EXPECT_EQ(p.dtomonto, Decimal(10000));
  EXPECT_EQ(p.iva, Decimal(17100));
  EXPECT_EQ(p.total, Decimal(107100));
  EXPECT_EQ(p.neto, Decimal(107100));

  // Withholdings on a base of 900,000 (no discount): customer bases 1,000,000 and 900,000 withhold nothing, ICA
  // base 0 withholds 900,000 x 6.9 / 1000.
  s.total = 1071000;
  s.iva = 171000;
  // The base must be exceeded, not just reached: 900,000 against 900,000 withholds neither income
  // tax nor VAT. ICA follows its own base, and its rate is per thousand.
  for (Decimal base : {Decimal(1000000), Decimal(900000)}) {
    Pie q;
    q.rtfteporc = d("2.5");
    q.rtivaporc = 15;
    q.rticaporc = d("6.9");
    Comparacion cc;
    ReglasTotales rr;
    rr.base_cliente = base;
    totales_pedido(s, q, cc, rr);
    EXPECT_EQ(q.rtftemonto, Decimal()) << base.toString().toStdString();
    EXPECT_EQ(q.rtivamonto, Decimal());
    EXPECT_EQ(q.rticamonto, Decimal(6210));
    EXPECT_EQ(q.neto, Decimal(1071000 - 6210));
  }
  // Customer base below: 2.5 % of 900,000 and 15 % of the VAT; CREE before and after the self-withholding date.
  for (bool antes : {true, false}) {
    Pie q;
    q.rtfteporc = d("2.5");
    q.rtivaporc = 15;
    q.rtcree = d("0.4");
    Comparacion cc;
    ReglasTotales rr;
    rr.base_cliente = 100000;
    // An ICA base above the 900,000 of the document switches off that withholding alone.
    rr.base_ica = 2000000;
    rr.antes_autoretenedor = antes;
    totales_pedido(s, q, cc, rr);
    EXPECT_EQ(q.rtftemonto, Decimal(22500));
    EXPECT_EQ(q.rtivamonto, Decimal(25650));
    EXPECT_EQ(q.rticamonto, Decimal());
    // The CREE amount, 0.4 % of 900,000, is worked out in both cases; the date only decides
    // whether it is subtracted from the net.
    EXPECT_EQ(q.rtcreem, Decimal(3600));
    EXPECT_EQ(q.neto, Decimal(1071000 - 22500 - 25650 - (antes ? 3600 : 0))) << antes;
  }
  // Per article: the running withholding of the lines, rounded.
  {
    Pie q;
    Comparacion cc;
    ReglasTotales rr;
    rr.retenciones_por_articulo = true;
    rr.retencion_lineas = d("22500.4");
    totales_pedido(s, q, cc, rr);
    EXPECT_EQ(q.rtftemonto, Decimal(22500));
    EXPECT_EQ(retencion_linea(900000, d("2.5"), 1000000), Decimal());
    // Here an amount equal to the base does withhold, unlike the customer base of the footer,
    // which has to be exceeded.
    EXPECT_EQ(retencion_linea(900000, d("2.5"), 900000), Decimal(22500));
  }
  // A withholding base of 0 leaves no withholding behind and the net equal to the total.
  {
    Pie q;
    // Amounts left by an earlier computation are planted here, to show that they are zeroed and
    // not merely skipped.
    q.rtftemonto = 500;
    q.rticamonto = 70;
    Comparacion cc;
    SumasPedido vacio;
    totales_pedido(vacio, q, cc, ReglasTotales{});
    EXPECT_EQ(q.rtftemonto, Decimal());
    EXPECT_EQ(q.rticamonto, Decimal());
    EXPECT_EQ(q.neto, q.total);
  }
  // A discount above the subtotal is refused; a new line total clears a typed discount amount.
  {
    Pie q;
    q.dtomonto = 200000;
    // The remembered line total equals the one passed next, so the typed 200,000 counts as current
    // and is measured against the subtotal of 100,000. The second call brings 238,000, which no
    // longer matches: the typed 5,000 is dropped and the new total remembered.
    Comparacion cc{119000, 0};
    EXPECT_EQ(totales_pedido(SumasPedido{119000, 19000}, q, cc, ReglasTotales{}), "Descuento mayor que el total.");
    EXPECT_EQ(q.dtomonto, Decimal());
    q.dtomonto = 5000;
    totales_pedido(SumasPedido{238000, 38000}, q, cc, ReglasTotales{});
    EXPECT_EQ(q.dtomonto, Decimal());
    EXPECT_EQ(cc.total_lineas, Decimal(238000));
  }
}

TEST(ReglasPedido, TotalesRetencionesYProntoPagoDeLaCotizacion) {
  SumasPedido s;
  s.total = 119000;
  s.iva = 19000;
  ReglasTotales r;
  r.retenciones_manuales = true;
  Pie p;
  p.dtopor = 10;
  p.rtfteporc = d("2.5");
  // The same comparison object has to go through all three calls: it carries the earlier amounts
  // by which a change is noticed.
  Comparacion c;
  totales_cotizacion(s, p, c, r);
  EXPECT_EQ(p.dtomonto, Decimal(10000));
  EXPECT_EQ(p.iva, Decimal(17100));
  EXPECT_EQ(p.total, Decimal(107100));
  // 2.5 % of the discounted subtotal, 90,000.
  EXPECT_EQ(p.rtftemonto, Decimal(2250));
  // A typed amount stays while the subtotal does not change, and is recomputed once it does.
  p.rtftemonto = 999;
  totales_cotizacion(s, p, c, r);
  EXPECT_EQ(p.rtftemonto, Decimal(999));
  s.total = 238000;
  s.iva = 38000;
  totales_cotizacion(s, p, c, r);
  // The new subtotal is 200,000, less 10 % is 180,000, and 2.5 % of that replaces the typed 999.
  EXPECT_EQ(p.rtftemonto, Decimal(4500));
  EXPECT_EQ(p.neto, p.total - Decimal(4500));

  // Per article: two rates, the 4 % group below its base of 100,000 withholds nothing.
  ReglasTotales a;
  a.retenciones_por_articulo = true;
  a.lineas = {{150000, d("2.5"), 100000, 0, 0}, {50000, 4, 100000, 0, 0}};
  Pie q;
  Comparacion cq;
  totales_cotizacion(SumasPedido{200000, 0}, q, cq, a);
  // Only the first group counts: 2.5 % of 150,000 = 3,750.
  EXPECT_EQ(q.rtftemonto, Decimal(3750));
  // A customer who does not withhold gets zero even with groups above their base.
  a.cliente_retiene = false;
  Pie q2;
  Comparacion cq2;
  totales_cotizacion(SumasPedido{200000, 0}, q2, cq2, a);
  EXPECT_EQ(q2.rtftemonto, Decimal());

  // Early payment at 5 %: an amount equal to total - VAT shows the maximum and ends at 5 %.
  auto m = pronto_pago_monto(0, 90000, 107100, 17100, 5);
  EXPECT_EQ(m.mensaje, "El descuento máximo configurado es de 5");
  EXPECT_EQ(m.porcentaje, Decimal(5));
  EXPECT_EQ(m.monto, Decimal(4500));
  // The limit is 107,100 - 17,100 = 90,000; one peso more is refused and zeroed, not lowered to
  // the maximum.
  auto mayor = pronto_pago_monto(0, 90001, 107100, 17100, 5);
  EXPECT_EQ(mayor.mensaje, "Descuento mayor que el total.");
  EXPECT_EQ(mayor.monto, Decimal());
  // A percentage over the maximum is lowered to it, and the amount follows: 5 % of 90,000.
  auto pct = pronto_pago_porcentaje(8, 107100, 17100, 5);
  EXPECT_EQ(pct.porcentaje, Decimal(5));
  EXPECT_EQ(pct.monto, Decimal(4500));
  EXPECT_TRUE(pronto_pago_porcentaje(8, 107100, 17100, 0).mensaje.isEmpty()) << "0 sets no maximum";
}

TEST(ReglasPedido, VeredictosDeExistencia) {
  struct Caso {
    const char* nombre;
    bool cotizacion;
    const char *insuficiente, *reservada;
    bool minimo, opcion4;
    // In order: whether the article ever had stock, the stock, the reserved part and the minimum.
    Existencia e;
    Decimal cantidad;
    QStringList avisos;
    QString mensaje;
  };
  // A quantity of 7 against 10 in stock with 4 reserved fits the stock but not the 6 available, so
  // it is a matter of reserve. Against 5 it is insufficient, and that notice stands alone, without
  // those of reserve or minimum. The minimum warns only when the remainder falls below it: 10 - 8
  // = 2 under 3 warns, 10 - 10 = 0 with a minimum of 0 does not. A quotation only warns, even
  // under "PROHIBIR".
  for (const Caso& c : std::vector<Caso>{
           {"reservada con disponible",
            false,
            "AVISAR",
            "AVISAR",
            true,
            true,
            {true, 10, 4, 0},
            7,
            {"La existencia se encuentra actualmente reservada. Disponible: 6.00"},
            ""},
           {"reservada y minimo",
            false,
            "AVISAR",
            "AVISAR",
            true,
            false,
            {true, 10, 4, 5},
            7,
            {"La existencia se encuentra actualmente reservada.", "La existencia se encuentra quedará bajo el mínimo."},
            ""},
           {"insuficiente avisa y para",
            false,
            "AVISAR",
            "AVISAR",
            true,
            false,
            {true, 5, 4, 3},
            7,
            {"Existencia insuficiente en el punto de venta."},
            ""},
           {"insuficiente prohibe",
            false,
            "PROHIBIR",
            "AVISAR",
            true,
            true,
            {true, 5, 0, 0},
            7,
            {},
            "Existencia insuficiente en la bodega bodega 01\rDisponible: 5.00"},
           {"reservada prohibe",
            false,
            "OTRO",
            "PROHIBIR",
            false,
            false,
            {true, 10, 4, 0},
            7,
            {},
            "La existencia en la bodega especificada esta reservada.\rDisponible: 6.00"},
           {"minimo 3",
            false,
            "AVISAR",
            "AVISAR",
            true,
            false,
            {true, 10, 0, 3},
            8,
            {"La existencia se encuentra quedará bajo el mínimo."},
            ""},
           {"minimo 0", false, "AVISAR", "AVISAR", true, false, {true, 10, 0, 0}, 10, {}, ""},
           {"nunca tuvo",
            true,
            "",
            "",
            true,
            false,
            {false, 0, 0, 0},
            1,
            {"El artículo nunca ha tenido existencia en este punto de venta."},
            ""},
           {"cotizacion insuficiente",
            true,
            "PROHIBIR",
            "PROHIBIR",
            true,
            true,
            {true, 5, 0, 3},
            7,
            {"Existencia insuficiente en el punto de venta."},
            ""},
       }) {
    ReglasExistencia r{c.cotizacion, true, c.insuficiente, c.reservada, c.minimo, c.opcion4};
    auto v = veredicto_existencia(r, c.e, c.cantidad, "01");
    EXPECT_EQ(v.advertencias, c.avisos) << c.nombre;
    EXPECT_EQ(v.mensaje, c.mensaje) << c.nombre;
    // Only a prohibition resets the quantity; warnings leave it as typed.
    EXPECT_EQ(v.cantidad_cero, !c.mensaje.isEmpty()) << c.nombre;
  }
  ReglasExistencia pedido{false, true, "AVISAR", "AVISAR", true, false};
  // The default flags pass; each of the next four calls changes one condition, the last an empty
  // warehouse, and that alone is enough to skip the check.
  EXPECT_TRUE(revisa_existencia(pedido, {}, "A1", "01"));
  EXPECT_FALSE(revisa_existencia(pedido, {.controla = false}, "A1", "01"));
  EXPECT_FALSE(revisa_existencia(pedido, {.ensamble = true}, "A1", "01"));
  EXPECT_FALSE(revisa_existencia(pedido, {.evento_sin_existencias = true}, "A1", "01"));
  EXPECT_FALSE(revisa_existencia(pedido, {}, "A1", ""));
  ReglasExistencia cot{true, true, "", "", false, false};
  EXPECT_TRUE(revisa_existencia(cot, {.ensamble = true}, "A1", "01")) << "the quotation tests no flags";
}

TEST(ReglasPedido, CodigosDeBalanza) {
  CodigoBalanza b;
  // The code splits into prefix 20, article 12345, quantity 01500 and a final digit 7 that stays
  // out of the quantity: 1,500 x 0.001 = 1.5.
  ASSERT_TRUE(lea_codigo_balanza("2012345015007", "20", 5, 0, d("0.001"), b));
  EXPECT_EQ(b.articulo, "12345");
  EXPECT_EQ(b.cantidad, d("1.5"));
  // One position is skipped between article and quantity, here the 9, so the article reads the
  // same.
  ASSERT_TRUE(lea_codigo_balanza("20123459015007", "20", 5, 1, 1, b));
  EXPECT_EQ(b.articulo, "12345");
  EXPECT_FALSE(lea_codigo_balanza("2012", "20", 5, 0, 1, b)) << "shorter than its positions";
  // Another prefix is not a scale code, and neither is one whose article length is set to 0.
  EXPECT_FALSE(lea_codigo_balanza("2012345015007", "21", 5, 0, 1, b));
  EXPECT_FALSE(lea_codigo_balanza("2012345015007", "20", 0, 0, 1, b));
}

}  // namespace
}  // namespace kv::ventas
