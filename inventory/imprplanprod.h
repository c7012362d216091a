// The print of a stored production plan (type 27): the plan with each product's components, stock and shortage,
// or the delivery form of the finished products.
// Example: plan PP 000001 prints 10 P1 with "C1 22 15 7" (needed, in stock, short).
#pragma once

#include "ui/impresion_documento.h"

class QCheckBox;

class Tfimprplanprod : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit Tfimprplanprod(QWidget* padre = nullptr);

  QCheckBox* ckens = nullptr;      // "Imprimir ensambles previos requeridos para el plan"
  QCheckBox* ckentrega = nullptr;  // "Imprimir formato de entrega de productos terminados"
  QString titulo_ensambles;        // the title rows' ARTIDES

  void imprimir() override;
  using VentanaDocumento::detalle;
  kv::impresion::ValorItem detalle(const kv::ClientDataSet& filas, const QString& dato, int fila) override;

 protected:
  void leer_filas() override;
  QString prefijo_documento() const override;
};
