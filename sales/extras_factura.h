// What the sales-invoice print adds after the invoice, as its check boxes say: the withholding
// certificates and the delivery orders per warehouse. Each extra runs its own layout print; none is
// counted or audited.
#pragma once

#include <QString>

#include "printing/formato.h"
#include "sales/certificados_factura.h"

class Tfimprfactura;

namespace kv {
class ClientDataSet;
}

namespace kv::ventas {

class ExtrasFactura {
 public:
  explicit ExtrasFactura(Tfimprfactura& ventana);

  // When the window is created: which boxes show and start ticked, and the certificate row.
  void al_crear();
  // After the invoice and its copies, before the article labels: the certificates. False when the window
  // closed (no printer installed).
  bool imprimir_certificados();
  // The last extra: one delivery order per warehouse of the invoice's lines that has a layout of type 331,
  // always on paper. False when the window closed (no printer installed).
  bool imprimir_ordenes();
  // The job title of a warehouse's order, spelled as the warehouses expect it.
  static QString titulo_orden(const QString& bodega, const QString& factura);

  ClientDataSet* CImprcert;
  ClientDataSet* CImporden;

 private:
  bool imprimir_certificado(Certificado c);
  bool imprimir_orden(const QString& bodega, const impresion::FormatoImpresion& f);
  void informar(const QString& texto);

  Tfimprfactura& w_;
  AjustesCertificados ajustes_;
  RetencionesFactura retenciones_;
};

}  // namespace kv::ventas
