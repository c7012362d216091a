// The stored lines of the sales documents whose prints read the article-line items (printing/items_articulo.h):
// where "TARIFA IVA" finds each line's VAT rate code.
#pragma once

#include "printing/items_articulo.h"

namespace kv::ventas {

using impresion::ItemsArticulo;
using impresion::numeros_renglon;
using impresion::texto_qr_articulo;

inline constexpr impresion::LineasDocumento kLineasFactura{"FACTURAS_DETALLE", "FACT_ID", "FADE_ITEM", "FADE_TIVA"};
inline constexpr impresion::LineasDocumento kLineasPedido{"PEDIDOS_DETALLE", "PEDI_ID", "PEDE_ITEM", "PEDE_TIVA"};
inline constexpr impresion::LineasDocumento kLineasCotizacion{"COTIZACIONES_DETALLE", "COTI_ID", "CTDE_ITEM",
                                                              "CTDE_TIVA"};
inline constexpr impresion::LineasDocumento kLineasRemision{"REMISIONES_VENTA_DETALLE", "REVT_ID", "RVDE_ITEM",
                                                            "RVDE_TIVA"};
inline constexpr impresion::LineasDocumento kLineasDevolucion{"DEVOLUCIONES_VENTAS_DETALLE", "DEVT_ID", "DVDE_ITEM",
                                                              "DVDE_TIVA"};
// The backorder's lines carry no rate code.
inline constexpr impresion::LineasDocumento kLineasPendiente{};

}  // namespace kv::ventas
