// "Puntos vendedor" (Tfrngptosvend): the points report of a range of salespeople and dates, each salesperson's
// points earned and spent and, when asked, its movements.
// Example: salespeople empty in March report codes 0 to 99999, "Vendedores:... Fechas:2026/03/01...2026/03/31".
#pragma once

#include "customers/reporte_vendedores.h"

class Tfrngptosvend : public ReporteVendedores {
  Q_OBJECT
 public:
  explicit Tfrngptosvend(QWidget* padre = nullptr);

  // The print rows ("RPtosxvnd"): a salesperson's line (V* columns) followed, with detail, by its movements.
  kv::ClientDataSet* RPtosxvnd;
  void armar_filas(bool detalle);

 protected:
  void consultar(const QString& desde, const QString& hasta) override;
  void completar_rango(QString& desde, QString& hasta) override;
  void imprimir_reporte() override;
};
