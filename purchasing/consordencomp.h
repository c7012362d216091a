// The view of a stored purchase order (type 23), "Consulta órdenes de compra": the view frame
// (ui/vista_documento.h) with the order's row: its header (number, supplier, dates, validity and payment days,
// warehouse, quotation, the supplier's number, the inventory order, the delivery conditions and the withholdings,
// these last five changed on screen only), its lines with their discounts, taxes and negotiated cost, "Suma
// Mercancía" and "Neto a pagar". F2 prints it (Tfimprorden), F5 shows the line's warehouse, notes and supplier's
// code, F12 its notes, Shift+F6 the article's additional data; "F11:WMS" (the button alone) tells the
// warehouse-management service to expect its lines (`CrearDocumentos`). The opener writes the order's id into
// Tfdmfact.id_pedido. An approved order's navigator only moves between lines. Example: OC 000001 opens from the
// cola's orders with its five lines for warehouses 01, 02 and 03; its supplier is the group's related company, so the
// view offers "Replicar como pedido".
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
