// The print of a stored production plan (type 27) in two forms: the plan (IMPR_PLANPROD: each product with the
// components of its formula, their stock and shortage, and when asked the previous assemblies it needs) or the
// delivery form of the finished products (IMPR_PLANPROD_ENT, on the layout prefix "ENTR"). F10 prints on "0000"
// from then on; the window stays open to print again with other options, counts no copy, skips zero numbers and
// prints in bold the rows titled by INVENTARIO / ENSAMBLES "NOMBRE A IMPRIMIR COMO TITULO EN PLAN PARA ENSAMBLES QUE
// NO SON BASE", underlining base products and components that are assemblies. The plan view opens it through
// TfdmInv.id_plan_produccion. Example: plan PP 000001 prints 10 P1 with "C1 22 15 7" (needed, in stock, short).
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
