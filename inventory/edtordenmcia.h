// "Consulta de ordenes de mercancía" (Tfedtordenmcia): a stored merchandise order (type 18) between two warehouses,
// printed with F2 and sent with "F11:WMS" as the warehouse service's shipment, whose answer it tells.
// Example: OI 000031, sent with "Destino:" changed to BODEGA NORTE, carries <campo4>02</campo4>; the order keeps 01.
#pragma once

#include "data/decimal.h"
#include "net/cliente_https.h"
#include "net/wms.h"
#include "ui/vista_documento.h"

class QPushButton;

namespace kv::inventario {

// A line's VAT and total from its unit cost, quantity, discount rate, VAT rate and consumption tax of one unit:
// net = cost × quantity × (1 − discount / 100); with taxes included the total is the net and the VAT the share the
// rate makes of the net less the consumption tax (rate / (100 + rate)); without them the VAT is the rate on that
// amount and the total the net plus the VAT. Every step to four decimals, halves to even. Example: 1,000 × 3 less
// 10 % at 19 %: included 2,700 and 431.0924; not included 513 and 3,213.
struct TotalesLinea {
  kv::Decimal iva;
  kv::Decimal total;
};
TotalesLinea calcule_totales(const kv::Decimal& costo, const kv::Decimal& cantidad, const kv::Decimal& descuento,
                             const kv::Decimal& iva, const kv::Decimal& consumo, bool impuestos_incluidos);

}  // namespace kv::inventario

class Tfedtordenmcia : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtordenmcia(QWidget* parent = nullptr);

  QPushButton* AdvGlowButton2 = nullptr;  // "F11:WMS"

  // "F11:WMS": the order as the view shows it, to the warehouse service; the text the user was told.
  QString AdvGlowButton2Click();
  // What the shipment carries: the order and its lines as shown, its third party's location and the company's row.
  kv::wms::DatosOrdenInventario datos_wms() const;
  // The current line's VAT and total again (its quantity, unit, cost or code changed), at the fields' two decimals.
  void calcule_totales();

  // The exchange with the warehouse service (30-second time-out; tests shorten it).
  kv::net::AjustesHttps ajustes_wms;
};
