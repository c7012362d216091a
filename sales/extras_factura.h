// What the sales-invoice print adds after the invoice, as its check boxes say: the withholding
// certificates, the raffle tickets, the claim voucher and the delivery orders per warehouse. Each extra runs
// its own layout print; none is counted or audited.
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

  // When the window is created: which boxes show and start ticked, the certificate row and the raffle
  // tickets (made now when the invoice earned them).
  void al_crear();
  // After the invoice and its copies, before the article labels: the certificates. False when the window
  // closed (no printer installed).
  bool imprimir_certificados();
  // After the certificates: one job per raffle ticket not printed yet by this window, on the type-84 layout of
  // its prefix. False when the window closed (no printer installed).
  bool imprimir_sorteos();
  // After the tickets: the claim voucher of an invoice not grouped under another. False when the window closed.
  bool imprimir_vale();
  // The last extra: one delivery order per warehouse of the invoice's lines that has a layout of type 331,
  // always on paper. False when the window closed (no printer installed).
  bool imprimir_ordenes();

  ClientDataSet* CImprcert;
  ClientDataSet* CImporden;
  ClientDataSet* CImpSort;

 private:
  bool imprimir_certificado(Certificado c);
  bool imprimir_boleta(int fila, const impresion::FormatoImpresion& f);
  QString factura() const;  // the invoice's prefix and number
  void informar(const QString& texto);

  Tfimprfactura& w_;
  AjustesCertificados ajustes_;
  RetencionesFactura retenciones_;
  bool sorteo_ = false;       // "GENERAR BOLETAS DE SORTEO POR COMPRAS" was "SI" when the window was created
  int siguiente_boleta_ = 0;  // the tickets print once per window
};

}  // namespace kv::ventas
