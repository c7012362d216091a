// The points report ("Puntos vendedor"): the points movements of a range of salespeople and dates, by group and
// name, each salesperson's line with its points earned and spent and, with "Incluir detalle de movimientos", its
// movements below it ("Detalle" "S"); without it only the salespeople's lines print. Example: salespeople empty
// in March report codes 0 to 99999 under the title "Vendedores:... Fechas:2026/03/01...2026/03/31".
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
