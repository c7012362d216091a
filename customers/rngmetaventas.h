// The target compliance report ("Cumplimiento metas de ventas"): each target of a range of salespeople and
// dates with the salesperson's sales of its month up to its date and the commission of its percentage; printed
// through the report "Metaventas" or exported. A user of a branch reports the salespeople of that branch and of
// every branch. Example: both salesperson fields empty report codes 0 to 999999.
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
