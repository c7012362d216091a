// The FACTURATECH route: the invoice as the flat numbered-tag XML file "facturacion/<P><N>.XML", uploaded
// Base64 in a SOAP call, its status asked until it is signed ("SIGNED_XML") within a bounded wait, its CUFE
// fetched and stored, the file deleted. The three calls are one sequence the electronic notes share.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include <utility>
#include <vector>

#include "data/decimal.h"
#include "einvoice/envio_fe.h"
#include "einvoice/intercambio_fe.h"

namespace pugi {
class xml_node;
}

namespace kv::fe {

class VistaFactura;

// The foreign-currency block TDC of the invoice's and the notes' documents: the totals divided by the exchange
// rate. The caller writes it only for a rate other than 0 and 1.
struct TotalesTdc {
  QString moneda_iso;
  Decimal tasa;
  Decimal subtotal;
  std::optional<Decimal> dtoit;  // the lines' item discounts, when any line has one
  Decimal iva, consumo, bolsa, totalfac, extra, adicional, dto, rtefte, rteiva, rteica, anticipo;
};
void bloque_tdc(pugi::xml_node raiz, const TotalesTdc& t);

// The document as the route writes it (UTF-8, CR LF).
QByteArray documento_facturatech(Envio& e, const VistaFactura& v);

// The file of the document: "<installation>/facturacion/<prefix><number without zeros>.XML"; empty when the
// prefix cannot make a file name.
QString archivo_facturatech(const Envio& e, const QString& prefijo, const QString& numero);

// One SOAP operation of the provider (e.proveedor_fe "FACTURATECH" and e.log_rest set by the caller): the
// envelope with e.proveedor's user and password and then `hijos`, posted to the service path on the host of
// url_fe with the provider's head, and the exchange appended to the request log (the body too when asked,
// without its password).
kv::net::Respuesta llamada_facturatech(Envio& e, ClienteFe cliente, const char* operacion,
                                       const std::vector<std::pair<const char*, QString>>& hijos,
                                       bool registrar_cuerpo);

// The provider's three calls for a document already written, on e (e.proveedor_fe "FACTURATECH", e.proveedor's
// address and account): the upload, the status asked until it reads "SIGNED_XML" (a status still being signed
// is asked again after a pause, each wait said in the status bar, up to the bound of espera_firma), the code by
// prefix and folio. Returns the code of a clear 200/201 answer; otherwise nullopt, the reason said.
struct PasosFacturatech {
  QString titulo_subida, titulo_estado, titulo_codigo;  // the first line of each call's log entry
  QString espacio;                                      // the operations' namespace after "urn:"; empty: the address
  QString prefijo, folio;                               // the code query's
  QString documento;                                    // "la factura electrónica FE1234" for the messages
  QString sin_codigo;                                   // what a code answer without a code says
  std::function<void(const QString&)> rechazo;          // a refused upload (default: avisar)
  // A note's kind: its requests go with the notes' heads and to the kind's log; none: the invoice's.
  std::optional<NotaFe> nota;
  // The code answer names another document (its prefijo, folio): the message, empty when it is this one's.
  std::function<QString(const QString& prefijo, const QString& folio)> otro;
};
std::optional<QString> secuencia_facturatech(Envio& e, const QByteArray& documento, const PasosFacturatech& p);

// How long a document may take to be signed: the status is asked at most `consultas` times, `pausa` apart.
struct EsperaFirma {
  int consultas = 5;
  std::chrono::milliseconds pausa{2000};
};
EsperaFirma espera_firma();
// Tests and the benchmark shorten it.
void fijar_espera_firma(EsperaFirma e);

}  // namespace kv::fe
