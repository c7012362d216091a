// "Consulta órdenes de compra" (Tfconsordencomp): a stored purchase order (type 23) with its lines, "Suma Mercancía"
// and "Neto a pagar", printed with F2 and announced to the warehouse service with "F11:WMS".
// Example: OC 000001, five lines for warehouses 01 to 03; its supplier is a related company: "Replicar como pedido".
#pragma once

#include <optional>

#include "data/replica_documento.h"
#include "net/cliente_https.h"
#include "net/wms.h"
#include "ui/vista_documento.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class Tfconsordencomp : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfconsordencomp(QWidget* parent = nullptr);

  bool FormCreate();

  // "Suma Mercancía" and "Neto a pagar" of the open order.
  kv::Decimal suma_mercancia() const;
  kv::Decimal neto_a_pagar() const;

  // Edit mode (Tfdmcmp.editar_orden at the opening): the current line's quantity changes under the grid, the
  // navigator inserts and deletes lines, and F2 saves before printing (Tfdmcmp::grabar_orden); a refused save prints
  // nothing and keeps the changes.
  const bool edicion;
  bool grabar();
  kv::Decimal pedido_minimo;  // the supplier's PROV_ORDMIN; 0: none

  void SpeedButton6Click();  // "F12:Notas"
  // "F11:WMS": the order's lines as the view holds them; what the user was told (empty: nothing, the setting
  // names no service).
  QString AdvGlowButton2Click();
  // The message's data: the order's header and its lines, as the view holds them.
  kv::wms::Documento documento_wms() const;

  QPushButton* AdvGlowButton2;  // "F11:WMS"
  kv::net::AjustesHttps ajustes_wms;

  // "Replicar como pedido", shown for an order to the related company (kv::tercero_replica_orden()): after
  // "Conectar" the save also writes the order as a customer order of this company in the related company's database
  // (kv::replique_orden_como_pedido), on the prefix, number and point of sale chosen there.
  QString tercero_replica;
  QGroupBox* GBReplica;
  QCheckBox* CBGenerar;      // "Generar pedido en otra compañía"
  QComboBox* CBServidor;     // "Servidor:": the related company's locations only
  QPushButton* BConectar;    // "Conectar"
  QComboBox* CBPrefijo;      // "Prefijo:"
  QLineEdit* ENumeroPedido;  // "Número: "
  QComboBox* CBPuntoVenta;   // "Punto venta:"
  void BConectarClick();
  bool conectada() const { return relacionada_.has_value(); }

 private:
  void prepare_replica();
  void desconecte_replica();
  std::optional<kv::ListasRelacionada> relacionada_;
  int version_ = 0;  // ORDC_VERSION as read or last saved
};
