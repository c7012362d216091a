/*
 * Computes the amounts of orders and quotations and judges stock, price-list and scale-code
 * checks, purely from values passed in. A line goes through calcule_descuentos, which derives the
 * net unit price, and then calcule_montos, which derives VAT and total from it; the sums of the
 * lines feed totales_pedido or totales_cotizacion. Those two remember earlier results in Pie and
 * Comparacion, so the same objects must be passed on each recomputation for a typed discount to
 * survive. por and entre round at each step, so reordering a formula can change its last digit.
 */
#include "sales/reglas_pedido.h"

#include <cstdint>

namespace kv::ventas {

namespace {

using i128 = __int128;

// n / d rounded half to even (d > 0 or d < 0).
int64_t divida_par(i128 n, i128 d) {
  // The sign moves to the numerator so that the test on n below gives the sign of the quotient,
  // even when q itself is truncated to 0.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  i128 q = n / d;
  i128 r = n % d;
  if (r != 0) {
    // Doubling the remainder compares it with one half without fractions. 5 / 2 gives q 2 and r 1,
    // an exact half with q even, so it stays 2; 7 / 2 gives q 3, odd, and goes to 4.
    const i128 dos_r = (r < 0 ? -r : r) * 2;
    const bool mitad_arriba = dos_r > d || (dos_r == d && (q % 2 != 0));
    if (mitad_arriba) q += (n < 0) ? -1 : 1;
  }
  return static_cast<int64_t>(q);
}

Decimal cien() { return Decimal(100); }

}  // namespace

// The product of two raw values carries the scale twice, so one division removes the extra one.
// The 128-bit product keeps large amounts from overflowing before that division.
Decimal por(Decimal a, Decimal b) {
  return Decimal::fromRaw(divida_par(i128(a.raw()) * i128(b.raw()), Decimal::kScale));
}

// The numerator is scaled before dividing, otherwise the decimals would be lost: 1 / 3 gives
// 0.3333. The zero result for a zero divisor spares callers a check, but they must test for zero
// themselves where 0 would be the wrong answer.
Decimal entre(Decimal a, Decimal b) {
  if (b.esCero()) return Decimal();
  return Decimal::fromRaw(divida_par(i128(a.raw()) * Decimal::kScale, i128(b.raw())));
}

// redondeado counts decimal places, so the sign of n is flipped: n = 2 rounds to hundreds and n =
// -2 to hundredths. Above 4 the value keeps its four decimals. An exact half such as 1,250 with n
// = 2 gives 1,200 here and 1,300 in redondeo_arriba.
Decimal redondeo_par(Decimal x, int n) { return x.redondeado(n > 4 ? 4 : -n, Redondeo::MitadPar); }

Decimal redondeo_arriba(Decimal x, int n) { return x.redondeado(n > 4 ? 4 : -n, Redondeo::MitadArriba); }

// For code 5, doubling turns multiples of 50 into multiples of 100: 1,030 becomes 2,060, rounds to
// 2,100 and halves to 1,050.
Decimal redondeo_precio(Decimal x, int codigo) {
  if (codigo == 5) return (x * Decimal(2)).redondeado(-2, Redondeo::MitadPar) / Decimal(2);
  return redondeo_par(x, codigo);
}

// The additional discounts cascade, each taken on what the previous ones left. With price 1,000,
// quantity 3 and discounts of 10, 5 and 2 %, g is 2,700, the first takes 135, and the second takes
// 2 % of 2,565. dtomonto is per unit while dtom1 to dtom3 are for the whole line, hence the
// division by q below.
void calcule_descuentos(Linea& l, const ReglasLinea& r) {
  const Decimal p = l.precio, q = l.cantidad;
  const Decimal g = por(por(p, q), Decimal(1) - entre(l.dto, cien()));
  l.dtomonto = entre(por(p, l.dto), cien());
  l.dtom1 = redondeo_par(entre(por(g, l.dto1), cien()), r.redondeo_totales);
  l.dtom2 = redondeo_par(entre(por(g - l.dtom1, l.dto2), cien()), r.redondeo_totales);
  l.dtom3 = redondeo_par(entre(por(g - l.dtom1 - l.dtom2, l.dto3), cien()), r.redondeo_totales);
  // With quantity zero prneto keeps its earlier value.
  if (!q.esCero())
    l.prneto = redondeo_precio(p - l.dtomonto - entre(l.dtom1 + l.dtom2 + l.dtom3, q), r.redondeo_precio);
}

// With taxes included, VAT is extracted from the amount: 1,190 at 19 % gives 1190 x 19 / 119 = 190
// and the total stays 1,190. Without them, VAT is added on top. prneto must be current before this
// runs.
void calcule_montos(Linea& l, const ReglasLinea& r) {
  const Decimal x = por(l.prneto, l.cantidad);
  const Decimal v = l.iva_porc, c = l.consumo;
  l.inalcm = Decimal();
  if (r.impuestos_incluidos) {
    l.total = x;
    l.iva = x.esCero() ? Decimal() : entre(por(x - c, v), cien() + v);
    // This tax is already inside the total, so it is only separated out and not added.
    if (r.cotizacion && !x.esCero()) l.inalcm = entre(por(x - c - l.impba, l.inalc), cien() + v + l.inalc);
  } else {
    // consumo_en_base means x already contains the consumption tax, so it leaves the VAT base and
    // is not added again. With x 1,000, consumption 80 and VAT 10 %, VAT is 92 and the total
    // 1,092; otherwise VAT is 100 and the total 1,180.
    if (x.esCero())
      l.iva = Decimal();
    else
      l.iva = r.consumo_en_base ? entre(por(x - c, v), cien()) : entre(por(x, v), cien());
    l.total = r.consumo_en_base ? x + l.iva : x + l.iva + c;
    if (r.cotizacion && r.responsable_inalc) {
      l.inalcm = entre(por(l.inalc, x), cien());
      l.total += l.inalcm;
    }
  }
  if (r.redondear_por_item) {
    l.total = redondeo_par(l.total, r.redondeo_totales);
    l.iva = redondeo_par(l.iva, r.redondeo_totales);
  }
}

// The consumption tax bears no VAT, so it is set aside before the division and put back after:
// 1,270 with 80 of consumption and 19 % gives 1,190 / 1.19 + 80 = 1,080.
Decimal precio_sin_iva(Decimal precio, Decimal iva_porc, Decimal consumo_unidad, Decimal factor) {
  const Decimal fc = por(factor, consumo_unidad);
  return entre(precio - fc, Decimal(1) + entre(iva_porc, cien())) + fc;
}

Decimal con_recargo(Decimal precio, Decimal recargo) {
  if (recargo.esCero()) return precio;
  return por(precio, Decimal(1) + entre(recargo, cien()));
}

ListaComparacion lista_comparacion(const QString& valor, int lista_linea) {
  ListaComparacion c;
  const QString v = valor.trimmed();
  if (v == "SI") return c;
  c.revisar = true;
  if (v == "NO") {
    c.lista = lista_linea;
  } else {
    bool ok = false;
    c.lista = v.toInt(&ok);
    if (!ok) {
      c.revisar = false;
      c.mensaje = "El valor \"" + v +
                  "\" de \"PERMITIR PRECIO MENOR AL PRECIO DE LA LISTA\" no es SI, NO ni un código de lista de "
                  "precios.";
      return c;
    }
  }
  // Reached both by "NO" on a line without a list and by a setting of 0; the check is switched off
  // because there is no list to compare with.
  if (c.lista == 0) {
    c.revisar = false;
    c.borrar_precio = true;
    c.mensaje = "Seleccione una lista de precios para verificar precio.";
  }
  return c;
}

Decimal retencion_linea(Decimal monto, Decimal rtfte, Decimal rtbase) {
  if (rtbase > monto) return Decimal();
  return entre(por(monto, rtfte), cien());
}

namespace {

void descuentos_adicionales(const SumasPedido& s, Pie& p, const ReglasTotales& r) {
  if (!r.columnas_adicionales) return;
  if (s.dto1.esCero() || s.dto2.esCero() || s.dto3.esCero()) return;
  p.dtoit1 = s.dto1;
  p.dtoit2 = s.dto2;
  p.dtoit3 = s.dto3;
}

// Brings a minimum into the document's currency: 1,000,000 at a rate of 4,000 becomes 250.
Decimal base_convertida(Decimal base, Decimal tasa) { return tasa.esCero() ? base : entre(base, tasa); }

}  // namespace

QString totales_pedido(const SumasPedido& s, Pie& p, Comparacion& c, const ReglasTotales& r) {
  const int n = r.redondeo_totales;
  QString mensaje;
  const Decimal t = s.total, i = s.iva, k = s.consumo;
  // A changed line total discards the stored discount, so the percentage is applied afresh below.
  // While the total stays the same, a typed amount is kept.
  if (t != c.total_lineas) {
    p.dtomonto = Decimal();
    c.total_lineas = t;
  }
  Decimal sub = t - i;
  p.suma_mercancia = redondeo_arriba(sub, n);
  // Zero stands for "no amount given", so this must follow the reset above. The percentage leaves
  // the consumption tax out.
  if (p.dtomonto.esCero()) p.dtomonto = redondeo_arriba(entre(por(p.dtopor, sub - k), cien()), n);
  descuentos_adicionales(s, p, r);
  if (p.dtomonto > sub) {
    mensaje = "Descuento mayor que el total.";
    p.dtomonto = Decimal();
  }
  if (sub.esCero()) {
    p.iva = Decimal();
  } else if (!r.descuento_igual_suma) {
    // VAT shrinks in proportion to the footer discount. Lines of 1,190 with 190 of VAT and a
    // discount of 100 leave 190 x 900 / 1,000 = 171, and a total of 1,071.
    p.iva =
        (sub - k).esCero() ? Decimal() : redondeo_arriba(entre(por(i, sub - k - p.dtomonto + p.adicional), sub - k), n);
  } else {
    p.iva = redondeo_arriba(entre(por(i, p.adicional + sub), sub), n);
    // The line amounts are already net of these discounts, so they are added back to sub and the
    // subtraction in base cancels them: 900 net with 100 of discounts shows 1,000 less 100. VAT is
    // computed first, on the net sub.
    if (!s.dtos.esCero()) {
      p.dtomonto = s.dtos;
      p.descuento_solo_lectura = true;
      sub += p.dtomonto;
    } else {
      p.dtomonto = Decimal();
    }
  }
  const Decimal base = sub - p.dtomonto + p.adicional;
  p.total = redondeo_arriba(base + p.iva + p.extra, n);
  const Decimal h = base - k;
  if (h.esCero()) {
    // Nothing to withhold on: no withholding survives from an earlier computation.
    p.rtftemonto = p.rtivamonto = p.rticamonto = p.rtcreem = Decimal();
    p.neto = p.total;
    return mensaje;
  }
  const Decimal iva_retenido = redondeo_arriba(entre(por(p.rtivaporc, p.iva), cien()), n);
  if (r.retenciones_por_articulo) {
    p.rtftemonto = redondeo_arriba(r.retencion_lineas, n);
    p.rtivamonto = iva_retenido;
  } else if (r.base_cliente < h) {
    p.rtftemonto = redondeo_arriba(entre(por(p.rtfteporc, h), cien()), n);
    p.rtivamonto = iva_retenido;
  } else {
    p.rtftemonto = p.rtivamonto = Decimal();
  }
  // The ICA rate is per thousand, not per cent. Like the other minimums here, the base must be
  // strictly exceeded.
  if (base_convertida(r.base_ica, r.tasa_cambio) < h)
    p.rticamonto = redondeo_arriba(entre(por(p.rticaporc, h), Decimal(1000)), n);
  else
    p.rticamonto = Decimal();
  if (r.base_cliente < h || r.cree_sin_base) {
    // Only an empty amount is filled, so one already present survives later recomputations until h
    // becomes zero.
    if (!p.rtcree.esCero() && p.rtcreem.esCero()) p.rtcreem = redondeo_arriba(entre(por(p.rtcree, h), cien()), 0);
  }
  p.neto = p.total - p.rtftemonto - p.rtivamonto - p.rticamonto;
  if (r.antes_autoretenedor) p.neto -= p.rtcreem;
  return mensaje;
}

QString totales_cotizacion(const SumasPedido& s, Pie& p, Comparacion& c, const ReglasTotales& r) {
  const int n = r.redondeo_totales;
  QString mensaje;
  const Decimal t = s.total, i = s.iva, k = s.consumo;
  if (t != c.total_lineas) {
    p.dtomonto = Decimal();
    c.total_lineas = t;
  }
  p.inalc = Decimal();
  Decimal a = t - i;
  if (r.responsable_inalc && !s.inalc.esCero()) {
    p.inalc = s.inalc;
    a -= s.inalc;
  }
  p.suma_mercancia = redondeo_par(a, n);
  const Decimal b = a;
  // Clearing the withholdings when the subtotal moves lets the manual mode below refill them;
  // amounts typed for the old subtotal would otherwise remain.
  if (b != c.subtotal) p.rtftemonto = p.rtivamonto = p.rticamonto = Decimal();
  c.subtotal = a;
  if (!r.descuento_igual_suma) {
    // A read-only amount was not typed by the user, so it is recomputed from the percentage as an
    // empty one is.
    if (p.dtomonto.esCero() || p.descuento_solo_lectura) p.dtomonto = redondeo_par(entre(por(b, p.dtopor), cien()), n);
    if (p.dtomonto > b) {
      mensaje = "Descuento mayor que el total.";
      p.dtomonto = Decimal();
    }
  } else {
    p.descuento_solo_lectura = true;
    if (!s.dtos.esCero()) {
      p.dtomonto = s.dtos;
      a = b + p.dtomonto;
    } else {
      p.dtomonto = Decimal();
    }
  }
  const Decimal proporcion = b.esCero() ? Decimal(1) : entre(b - p.dtomonto + p.adicional, b);
  descuentos_adicionales(s, p, r);
  if (a.esCero())
    p.iva = Decimal();
  else if (!r.descuento_igual_suma)
    p.iva = redondeo_par(entre(por(i, a - p.dtomonto + p.adicional), a), n);
  else
    p.iva = redondeo_par(entre(por(i, a + p.adicional), a), n);
  const Decimal f = a - p.dtomonto + p.adicional;
  // inalc was taken out of the subtotal above, so it returns here, after the rounding.
  p.total = redondeo_par(f + p.iva + p.extra, n) + p.inalc;
  // Informative only: the early-payment discount reduces neither the total nor the net.
  if (!p.dtofpor.esCero()) p.dtofmonto = entre(por(p.total - p.iva, p.dtofpor), cien());
  const Decimal h = r.consumo_en_base_retencion ? f : f - k;
  if (h.esCero()) {
    p.rtftemonto = p.rtivamonto = p.rticamonto = Decimal();
    p.neto = p.total;
    return mensaje;
  }
  const Decimal base_cli = base_convertida(r.base_cliente, r.tasa_cambio);
  const Decimal base_ica = base_convertida(r.base_ica, r.tasa_cambio);
  const Decimal iva_retenido = redondeo_arriba(entre(por(p.rtivaporc, p.iva), cien()), n);
  const Decimal ica = redondeo_arriba(entre(por(h, p.rticaporc), Decimal(1000)), n);
  if (r.retenciones_por_articulo) {
    // Lines are grouped by their article's rate; a group withholds when its share of the base reaches the
    // article's minimum.
    Decimal suma_rtfte, suma_ica;
    bool alguno_retiene = false;
    for (const LineaRetencion& l : r.lineas) {
      Decimal g, gi;
      for (const LineaRetencion& o : r.lineas) {
        if (o.rtfte == l.rtfte) g += o.monto;
        if (o.rtica == l.rtica) gi += o.monto;
      }
      // The group's sum decides, not the single line: two lines of 600,000 at the same rate, with
      // a proportion of 0.9, reach 1,080,000 and pass a minimum of 1,000,000 that neither meets
      // alone. Each line then adds only its own amount, so the group is not counted twice.
      const Decimal gc = por(g, proporcion);
      const Decimal base_art = base_convertida(l.rtbase, r.tasa_cambio);
      const Decimal base_art_ica = base_convertida(l.rticabase, r.tasa_cambio);
      const bool retiene = base_art <= gc;
      if (r.cliente_retiene && retiene) suma_rtfte += entre(por(por(proporcion, l.monto), l.rtfte), cien());
      if (retiene) alguno_retiene = true;
      if (base_art_ica < h) {
        const Decimal gic = por(proporcion, gi);
        if (!(base_art_ica > gic)) suma_ica += entre(por(por(proporcion, l.monto), l.rtica), Decimal(1000));
      }
    }
    if (r.cliente_retiene) p.rtftemonto = redondeo_arriba(suma_rtfte, n);
    if (alguno_retiene) p.rtivamonto = iva_retenido;
    p.rticamonto = redondeo_par(suma_ica, n);
  } else if (r.retenciones_manuales) {
    // Amounts already present are left alone, which is what lets a manual change survive a
    // recomputation.
    if (p.rtftemonto.esCero() && !p.rtfteporc.esCero() && base_cli < h)
      p.rtftemonto = redondeo_arriba(entre(por(h, p.rtfteporc), cien()), n);
    if (p.rtivamonto.esCero() && !p.rtivaporc.esCero() && base_cli < h) p.rtivamonto = iva_retenido;
    if (p.rticamonto.esCero() && !p.rticaporc.esCero() && base_ica < h) p.rticamonto = ica;
  } else {
    if (base_cli >= h) {
      p.rtftemonto = p.rtivamonto = Decimal();
    } else {
      p.rtftemonto = redondeo_arriba(entre(por(h, p.rtfteporc), cien()), n);
      p.rtivamonto = iva_retenido;
    }
    p.rticamonto = base_ica >= h ? Decimal() : ica;
  }
  p.neto = p.total - p.rtftemonto - p.rtivamonto - p.rticamonto;
  return mensaje;
}

// A maximum of zero means no limit. With total 1,190, VAT 190 and a maximum of 10, a typed 12 % is
// lowered to 10 and the amount is 100.
ProntoPago pronto_pago_porcentaje(Decimal porcentaje, Decimal total, Decimal iva, Decimal maximo) {
  ProntoPago r{porcentaje, Decimal(), {}};
  if (!maximo.esCero() && porcentaje > maximo) {
    r.mensaje = "El descuento máximo configurado es de " + maximo.toString();
    r.porcentaje = maximo;
  }
  r.monto = entre(por(total - iva, r.porcentaje), Decimal(100));
  return r;
}

// The typed amount leads: the percentage comes back as given unless the maximum replaces both.
ProntoPago pronto_pago_monto(Decimal porcentaje, Decimal monto, Decimal total, Decimal iva, Decimal maximo) {
  ProntoPago r{porcentaje, monto, {}};
  const Decimal base = total - iva;
  if (monto > base) {
    r.mensaje = "Descuento mayor que el total.";
    r.monto = Decimal();
    return r;
  }
  if (!base.esCero() && !maximo.esCero() && entre(por(monto, Decimal(100)), base) > maximo) {
    r.mensaje = "El descuento máximo configurado es de " + maximo.toString();
    r.porcentaje = maximo;
    r.monto = entre(por(base, maximo), Decimal(100));
  }
  return r;
}

bool revisa_existencia(const ReglasExistencia& r, const ArticuloExistencia& a, const QString& articulo,
                       const QString& bodega) {
  if (!r.validar || articulo.isEmpty() || bodega.isEmpty()) return false;
  // A quotation checks any article; the exemptions below apply to orders only.
  if (r.cotizacion) return true;
  return !a.evento_sin_existencias && a.controla && !a.ensamble;
}

VeredictoExistencia veredicto_existencia(const ReglasExistencia& r, const Existencia& e, Decimal cantidad,
                                         const QString& bodega) {
  VeredictoExistencia v;
  if (!e.hay_fila) {
    v.advertencias << "El artículo nunca ha tenido existencia en este punto de venta.";
    return v;
  }
  // With 10 in stock and 4 reserved, a request for 8 passes the stock test but exceeds the 6
  // available, so it is treated as reserved.
  const Decimal disponible = e.existencia - e.reservado;
  if (r.cotizacion) {
    if (e.existencia < cantidad) {
      v.advertencias << "Existencia insuficiente en el punto de venta.";
      return v;
    }
    if (cantidad > disponible) {
      v.advertencias << "La existencia se encuentra actualmente reservada.";
      return v;
    }
  } else {
    // An action other than the two named falls through to the reservation test.
    if (e.existencia < cantidad) {
      if (r.accion_insuficiente == "AVISAR") {
        v.advertencias << (r.ver_disponible ? "Existencia insuficiente en el punto de venta. Disponible: " +
                                                  e.existencia.toGrouped(2)
                                            : QString("Existencia insuficiente en el punto de venta."));
        return v;
      }
      if (r.accion_insuficiente == "PROHIBIR") {
        v.mensaje = "Existencia insuficiente en la bodega bodega " + bodega;
        if (r.ver_disponible) v.mensaje += "\rDisponible: " + e.existencia.toGrouped(2);
        v.cantidad_cero = true;
        return v;
      }
    }
    if (cantidad > disponible) {
      if (r.accion_reservada == "PROHIBIR") {
        v.mensaje = "La existencia en la bodega especificada esta reservada.\rDisponible: " + disponible.toGrouped(2);
        v.cantidad_cero = true;
        return v;
      }
      // Unlike the other outcomes, this warning does not return, so the minimum-stock warning can
      // follow it.
      if (r.accion_reservada == "AVISAR")
        v.advertencias << (r.ver_disponible ? "La existencia se encuentra actualmente reservada. Disponible: " +
                                                  disponible.toGrouped(2)
                                            : QString("La existencia se encuentra actualmente reservada."));
    }
  }
  if (r.avisar_minimo && !e.minimo.esCero() && e.minimo > e.existencia - cantidad)
    v.advertencias << "La existencia se encuentra quedará bajo el mínimo.";
  return v;
}

bool lea_codigo_balanza(const QString& codigo, const QString& prefijo, int largo, int separacion, Decimal factor,
                        CodigoBalanza& salida) {
  if (largo <= 0 || prefijo.isEmpty() || !codigo.startsWith(prefijo)) return false;
  const int s = int(codigo.size()) - 5;
  const int desde = s - largo - separacion;
  if (s < 1 || desde < 1) return false;
  // Positions count from 1 and mid from 0, hence the -1. For "2012345015000" with prefix "20",
  // length 5 and separation 0, s is 8 and desde 3: the article is "12345" and the quantity
  // "01500", which a factor of 0.001 makes 1.5. The last character is not read. The article is
  // written before the quantity is parsed, so salida counts only when the result is true.
  salida.articulo = codigo.mid(desde - 1, largo);
  const auto cantidad = Decimal::parse(codigo.mid(s - 1, 5));
  if (!cantidad) return false;
  salida.cantidad = por(*cantidad, factor);
  return true;
}

}  // namespace kv::ventas
