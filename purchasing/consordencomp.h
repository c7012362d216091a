// The view of a stored purchase order (type 23), "Consulta órdenes de compra": the view frame
// (ui/vista_documento.h) with the order's row: its header (number, supplier, dates, validity and payment days,
// warehouse, quotation, the supplier's number, the inventory order, the delivery conditions and the withholdings,
// these last five changed on screen only), its lines with their discounts, taxes and negotiated cost, "Suma
// Mercancía" and "Neto a pagar". F2 prints it (Tfimprorden), F5 shows the line's warehouse, notes and supplier's
// code, F12 its notes, Shift+F6 the article's additional data; "F11:WMS" (the button alone) tells the
// warehouse-management service to expect its lines (`CrearDocumentos`). The opener writes the order's id into
// Tfdmfact.id_pedido. An approved order's navigator only moves between lines. Example: OC 000001 opens from the
// cola's orders with its five lines for warehouses 01, 02 and 03.
#pragma once

#include "net/cliente_https.h"
#include "net/wms.h"
#include "ui/vista_documento.h"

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

 private:
  int version_ = 0;  // ORDC_VERSION as read or last saved
};
