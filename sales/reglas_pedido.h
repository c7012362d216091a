// The amount rules of orders and quotations, shared by their two views and by the save flow: the roundings, the
// computation of one line, the footer of the document (discount, VAT, total, withholdings, net) and the verdict of
// a stock check. Plain functions over exact amounts: what a view shows is what is stored.
// Example: price 1,000, quantity 3, discount 10 %, additional discounts 5 % and 2 %, totals to units: discount per
// unit 100, first additional 135, second 51 (51.3 to the unit), net unit price 1,000 - 100 - 186 / 3 = 838.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/decimal.h"

namespace kv::ventas {

// a x b and a / b to four decimals, an exact half to the even last digit (a / 0 is 0).
Decimal por(Decimal a, Decimal b);
Decimal entre(Decimal a, Decimal b);

// Price rounding by the article's code: 5 is the nearest multiple of 50, any other code r a multiple of 10^r,
// an exact half to the even multiple.
Decimal redondeo_precio(Decimal x, int codigo);
// Line and document roundings to a multiple of 10^n: half to even, and half upward.
Decimal redondeo_par(Decimal x, int n);
Decimal redondeo_arriba(Decimal x, int n);

// Settings a line computation reads.
struct ReglasLinea {
  bool cotizacion = false;
  int redondeo_precio = 0;          // R of the line
  int redondeo_totales = 0;         // N
  bool impuestos_incluidos = true;  // the document's flag is not 'N'
  bool consumo_en_base = false;     // "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA"
  bool redondear_por_item = false;  // "REDONDEAR SUBTOTAL E IVA POR ITEM"
  bool responsable_inalc = false;   // "RESPONSABLE DEL IMPUESTO NACIONAL AL CONSUMO" (quotation)
};

struct Linea {
  // typed or fetched
  Decimal precio, cantidad, dto, dto1, dto2, dto3, iva_porc;
  Decimal consumo;  // consumption tax of the whole line
  Decimal inalc;    // national consumption tax % (quotation)
  Decimal impba;    // stored amount the national tax leaves out (quotation)
  // computed
  Decimal dtomonto, dtom1, dtom2, dtom3, prneto, iva, total, inalcm;
};

// Discounts and net unit price only (steps 1 to 3 of the line computation).
void calcule_descuentos(Linea& l, const ReglasLinea& r);
// VAT, national tax and total from the net unit price (step 5).
void calcule_montos(Linea& l, const ReglasLinea& r);
// Both, for a line without price limits.
inline void calcule_item(Linea& l, const ReglasLinea& r) {
  calcule_descuentos(l, r);
  calcule_montos(l, r);
}

// A tax-included price P without VAT for an exempt customer: (P - F*C) / (1 + V/100) + F*C.
Decimal precio_sin_iva(Decimal precio, Decimal iva_porc, Decimal consumo_unidad, Decimal factor);
// P x (1 + S/100).
Decimal con_recargo(Decimal precio, Decimal recargo);

// How "PERMITIR PRECIO MENOR AL PRECIO DE LA LISTA" reads for a line: no check, the list to compare against, or
// a message (no list on the line, or a value that is not "SI", "NO" nor a list code).
struct ListaComparacion {
  bool revisar = false;
  int lista = 0;
  QString mensaje;
  bool borrar_precio = false;  // the line has no list: the typed price is cleared
};
ListaComparacion lista_comparacion(const QString& valor, int lista_linea);

// Sums over the lines of a document.
struct SumasPedido {
  Decimal total, iva, consumo, dtos, dto1, dto2, dto3, inalc;
};

// One line's share of the withholdings by article (per-article mode).
struct LineaRetencion {
  Decimal monto;             // line total - VAT (- consumption unless it is in the base)
  Decimal rtfte, rtbase;     // COAR_RTFTE, COAR_RTBASE
  Decimal rtica, rticabase;  // COAR_RTICA (per thousand), COAR_RTICAB
};

// The footer of an order or a quotation (order names; the quotation's twins are the same fields).
struct Pie {
  Decimal dtopor, dtomonto, adicional, iva, extra, total;
  Decimal dtoit1, dtoit2, dtoit3;
  Decimal rtfteporc, rtftemonto, rtivaporc, rtivamonto, rticaporc, rticamonto;
  Decimal rtcree, rtcreem;     // order
  Decimal dtofpor, dtofmonto;  // quotation: early payment
  // displays
  Decimal suma_mercancia, neto, inalc;
  bool descuento_solo_lectura = false;
};

struct ReglasTotales {
  int redondeo_totales = 0;
  bool descuento_igual_suma = false;      // "DESCUENTO PIE ... IGUAL A SUMA DE DESCUENTOS POR ITEM"
  bool columnas_adicionales = false;      // "COLUMNAS DE DESCUENTO POR ITEM ADICIONALES"
  bool retenciones_por_articulo = false;  // "CALCULAR RETENCIONES POR ARTICULO"
  Decimal base_cliente;                   // Tfdmter.base_rtfte_cli
  Decimal base_ica;                       // CLIE_RTICABASE
  Decimal tasa_cambio;                    // 0: none
  // order
  Decimal retencion_lineas;          // W
  bool cree_sin_base = false;        // "CALCULAR RETENCION DEL CREE ..." is "NO"
  bool antes_autoretenedor = false;  // the order's date is before "FECHA AUTORETENEDOR DE RETENCION CREE"
  // quotation
  bool responsable_inalc = false;
  bool consumo_en_base_retencion = false;  // "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE"
  bool retenciones_manuales = false;       // "PERMITIR MODIFICAR MANUALMENTE EL MONTO DE LAS RETENCIONES"
  bool cliente_retiene = true;             // CLIE_RTEFTE not 0
  std::vector<LineaRetencion> lineas;      // per-article mode
};

// What the comparison totals remember between two computations (T0, and B0 of the quotation).
struct Comparacion {
  Decimal total_lineas, subtotal;
};

// Recomputes the footer; returns the message to show ("Descuento mayor que el total.") or an empty text.
QString totales_pedido(const SumasPedido& s, Pie& p, Comparacion& c, const ReglasTotales& r);
QString totales_cotizacion(const SumasPedido& s, Pie& p, Comparacion& c, const ReglasTotales& r);

// The withholding of one order line in per-article mode: 0 when the article's base exceeds the line amount.
Decimal retencion_linea(Decimal monto, Decimal rtfte, Decimal rtbase);

// The early-payment discount of a quotation: a typed % above the maximum, or an amount whose % exceeds it.
struct ProntoPago {
  Decimal porcentaje, monto;
  QString mensaje;
};
ProntoPago pronto_pago_porcentaje(Decimal porcentaje, Decimal total, Decimal iva, Decimal maximo);
ProntoPago pronto_pago_monto(Decimal porcentaje, Decimal monto, Decimal total, Decimal iva, Decimal maximo);

// A stock check of a line.
struct ReglasExistencia {
  bool cotizacion = false;
  bool validar = false;         // the check is on
  QString accion_insuficiente;  // order: "AVISAR", "PROHIBIR" or other
  QString accion_reservada;     // order
  bool avisar_minimo = false;
  bool ver_disponible = false;  // FACTURACION option 4
};
struct ArticuloExistencia {
  bool controla = true;                 // ARTI_EXIST not 'N'
  bool ensamble = false;                // ARTI_ENSAMBLE not 'N'
  bool evento_sin_existencias = false;  // the order's event does not check stock
};
struct Existencia {
  bool hay_fila = false;
  Decimal existencia, reservado, minimo;
};
struct VeredictoExistencia {
  QStringList advertencias;  // status-bar warnings, in order
  QString mensaje;           // refusal (order, "PROHIBIR")
  bool cantidad_cero = false;
};
// Whether the check runs at all for an article and warehouse.
bool revisa_existencia(const ReglasExistencia& r, const ArticuloExistencia& a, const QString& articulo,
                       const QString& bodega);
VeredictoExistencia veredicto_existencia(const ReglasExistencia& r, const Existencia& e, Decimal cantidad,
                                         const QString& bodega);

// A scale bar code: prefix, code length k, separation g; the article is k characters from position s - k - g
// (s = length - 5, first position 1) and the quantity the 5 characters from s times the factor. Nothing when the
// code is too short for its positions or does not start with the prefix.
struct CodigoBalanza {
  QString articulo;
  Decimal cantidad;
};
bool lea_codigo_balanza(const QString& codigo, const QString& prefijo, int largo, int separacion, Decimal factor,
                        CodigoBalanza& salida);

}  // namespace kv::ventas
