// The view of a stored dismantling (type 16), "Desensamble de productos": the view frame (ui/vista_documento.h) with
// the dismantling's row, as the assembly view without shift, operator, machine, leftover, weight or send: its header
// ("Número: " prefix and number, date, product, quantity, the unit among the product's units, warehouse, lot,
// concept) and the component lines with their lots and expiries and the sums of quantity and total. The lines show
// only with INVENTARIO option 53; F2 prints with option 63 (Tfimprdesensamble) and without it does nothing, silently;
// "F11:Contabilidad" posts it or opens its voucher, by its button only. The opener (the article's movements) writes
// the dismantling's id into TfdmInv.id_desensamble. Example: DE 000001 of the demo, a basket taken apart into rice
// and colas by lot and the coffee without one.
#pragma once

#include "ui/vista_documento.h"

class Tfedtdesensamble : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtdesensamble(QWidget* parent = nullptr);
};
