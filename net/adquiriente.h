// The acquirer query of the e-invoicing provider (The Factory HKA's SOAP operation "ConsultaAdquiriente"): the
// registered name and e-mail of an identification type (the authority's code, 31 for a NIT) and number. One
// synchronous POST with its whole head written here, each exchange logged to "Cxpagar/LOGRESTADQ.TXT" of the
// installation folder. The provider's host and namespaces are installation settings, group
// [ConsultaAdquiriente] of the settings file: Servidor (host[:port]), EspacioServicio, EspacioDatos. Example:
//   auto r = kv::net::consulte_adquiriente(31, "900123456", kv::net::ajustes_adquiriente());
//   if (!r.mensaje.isEmpty()) kv::mostrar(r.mensaje); else TERC_NOM := r.nombre ...
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "net/cliente_https.h"

namespace kv::net {

struct AjustesAdquiriente {
  QString servidor;          // host, or host:port
  QString espacio_servicio;  // the "tem" namespace of the service
  QString espacio_datos;     // the "wcf" data-contract namespace (declared, not used)
  AjustesHttps https;        // its directorio is also the log's installation folder
};

// The settings of the installation; the namespaces default to the service's published ones.
AjustesAdquiriente ajustes_adquiriente();

// The request body: one line, the typed number escaped as XML text.
QByteArray sobre_adquiriente(int tipo_identificacion, const QString& numero, const AjustesAdquiriente& a);

struct ResultadoAdquiriente {
  QString mensaje;                // empty on success; otherwise what the user is told, nothing to apply
  QString nombre;                 // the registered name
  std::optional<QString> correo;  // the registered e-mail, when the answer has the element
};

// Sends the query and logs it. The name and e-mail are read from the answer's elements by their local names
// ("nombreReceptor", "correoReceptor"); an answer without the name, a status other than 200 or 201 or a failed
// exchange give "Error consultando datos del adquiriente " + number, an empty name its own message.
ResultadoAdquiriente consulte_adquiriente(int tipo_identificacion, const QString& numero, const AjustesAdquiriente& a);

// A natural person's registered name placed as surnames first: four words fill both surnames and both names,
// three the surnames and the first name, two the first surname and the first name, one or more than four the
// first surname only; a part not named stays nullopt (the record keeps what it had).
struct PartesNombre {
  std::optional<QString> apellido1, apellido2, nombre1, nombre2;
};
PartesNombre partes_nombre(const QString& nombre);

}  // namespace kv::net
