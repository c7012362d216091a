// The web providers, one place each (proveedor_<key>.cpp): its request steps on the heads table
// (intercambio_fe.h), its document builder for every kind with a table of what each kind writes, and one answer
// reader that every kind uses (the code, the document the answer names checked against the one sent, the
// authority's date where it gives one). The sender (envio.h) runs a route with the document read and its provider
// row in e; a document is built from e's kind, id, provider row and test mode:
//   QString error;
//   const QByteArray d = kv::fe::documento_dataico(e, error);  // empty with error set when it cannot be built
// A document the route cannot send (what it lacks), a refusal, an answer without a usable code: a message,
// nothing stored; the document is sent again the next time its print window opens.
#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <utility>
#include <vector>

#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"

namespace kv::fe {

class VistaFactura;

// The routes.
void ruta_facturatech(Envio& e);
void ruta_dataico(Envio& e);
void ruta_dianketrova(Envio& e);
void ruta_plemsi(Envio& e);
void ruta_dispapeles(Envio& e);
void ruta_factura1(Envio& e);

// The documents, from the kind's print rows (or from rows already open, as the benchmarks time them).
QByteArray documento_dataico(Envio& e, QString& error);
QByteArray documento_dataico(Envio& e, const VistaFactura& v, QString& error);
QByteArray documento_dianketrova(Envio& e, QString& error);
QByteArray documento_dianketrova(Envio& e, const VistaFactura& v, QString& error);
// PLEMSI's; a malformed setting (the self-withholding dates, the tip percentage) is named in 'error'.
QByteArray documento_plemsi(Envio& e, QString& error);
QByteArray documento_plemsi(Envio& e, const VistaFactura& v, QString& error);
// DISPAPELES'; the account id and user are the installation settings "id_empresa_dispapeles" and
// "usuario_dispapeles", the row's password and token.
QByteArray documento_dispapeles(Envio& e, QString& error);
QByteArray documento_dispapeles(Envio& e, const VistaFactura& v, QString& error);  // the invoice's
// FACTURATECH's (UTF-8, CR LF); aviso receives the return's "authorisation not found" notice (the document
// goes without DRF).
QByteArray documento_facturatech(Envio& e, QString& error, QString* aviso = nullptr);
QByteArray documento_facturatech(Envio& e, const VistaFactura& v, QString& error, QString* aviso = nullptr);
// FACTURA1's (UTF-8, CR LF); the invoice's on its print rows in their order and the window's currency.
QByteArray documento_factura1(Envio& e, QString& error);
QByteArray documento_factura1(Envio& e, const VistaFactura& v, bool contingencia);  // the invoice's

// The provider's code of a tax responsibility ("O-23" -> "14"); DIANKETROVA keeps any other value, PLEMSI
// writes 118.
QString responsabilidad_dianketrova(const QString& resprut);
QString responsabilidad_plemsi(const QString& resprut);

// FACTURA1's address for a path ("/authV2"): the installation's test or production host of FACTURA1
// ("Factura1HostPruebas", "Factura1HostProduccion", e.g. "https://api.proveedor.co"), chosen by the debug flag;
// the scheme and host of the provider row's address when the setting is empty.
QString url_factura1(const Envio& e, const QString& camino);

// One SOAP operation of FACTURATECH (e.proveedor_fe "FACTURATECH" and e.log_rest set by the caller): the
// envelope with e.proveedor's user and password and then `hijos`, on the kind's head for the client.
kv::net::Respuesta llamada_facturatech(Envio& e, ClienteFe cliente, const char* operacion,
                                       const std::vector<std::pair<const char*, QString>>& hijos);
// How long a FACTURATECH document may take to be signed: the status is asked at most `consultas` times,
// `pausa` apart.
struct EsperaFirma {
  int consultas = 5;
  std::chrono::milliseconds pausa{2000};
};
EsperaFirma espera_firma();
// Tests and the benchmark shorten it.
void fijar_espera_firma(EsperaFirma e);

}  // namespace kv::fe
