// "Desensamble de productos" (Tfedtdesensamble): a stored dismantling (type 16), a product taken apart into its
// component lines with their lots; F2 prints it, "F11:Contabilidad" posts it.
// Example: DE 000001 of the demo, a basket taken apart into rice and colas by lot and the coffee without one.
#pragma once

#include "ui/vista_documento.h"

class Tfedtdesensamble : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtdesensamble(QWidget* parent = nullptr);
};
