// "Cumplimiento metas de ventas" (Tfrngmetaventas): each target of a range of salespeople and dates with the sales
// of its month and the commission, printed on the report "Metaventas" or exported.
// Example: both salesperson fields empty report codes 0 to 999999.
#pragma once

#include "customers/reporte_vendedores.h"

class Tfrngmetaventas : public ReporteVendedores {
  Q_OBJECT
 public:
  explicit Tfrngmetaventas(QWidget* padre = nullptr);

 protected:
  void consultar(const QString& desde, const QString& hasta) override;
  void completar_rango(QString& desde, QString& hasta) override;
  void imprimir_reporte() override;
};
