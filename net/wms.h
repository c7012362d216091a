// The warehouse-management service's SOAP client, one for every sender: the article catalogue
// (`validarArticulos`, after an article is saved) and the customer order (`validarSalidas`, the order view's
// "F11:WMS"). Both share the access (the setting "URL WEBSERVICE WMS" is "address|user|password"; the
// installation's secrets [WMS] DIRECCION, USUARIO and CLAVE win over its parts), the exchange (basic
// authentication only over verified https; the client never takes the Authorization header to another host),
// the request log without credentials and the reading of the answer (<estado>OK</estado>, <mensaje>).
// The messages are written by pugixml from texts the data layer read, so no value can alter their shape.
// Example: "https://wms.example.co/ws|bodega|s3cr3t" sends article 2001 with basic authentication as
// "bodega" and the article window shows "Articulo correctamente actualizado en WMS" when the answer holds
// <estado>OK</estado>.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

#include "net/cliente_https.h"

namespace kv::wms {

// A row as texts, by column name (the data layer's kv::wms::Textos is the same type).
using Textos = QMap<QString, QString>;

struct Acceso {
  QString direccion;
  QString usuario;
  QString clave;
};

// The parts of the setting: address before the first "|", user up to the second, password after it (further
// "|" included). Nothing without a second "|" or with an empty address.
std::optional<Acceso> lea_acceso(const QString& valor);

// The access the installation gives: the secrets [WMS] DIRECCION, USUARIO and CLAVE, each over the same part of
// the setting; nothing when neither names an address. The password is marked as a secret for the log filters.
std::optional<Acceso> acceso(const QString& ajuste);

// What the article message needs, as texts: the ARTICULO columns (ARTI_COD, ARTI_DES, ARTI_DESCORTA,
// ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD, ARTI_FECHA as "yyyy/MM/dd", ARTI_LARGO, ARTI_ANCHO,
// ARTI_ALTO, and PESO_KG, the weight in kilograms with "." as decimal point; empty when unknown), the
// classification's names (NOMGRUP, NOMSUBG, NOMMARC, NOMFABR) and the first bar code.
struct DatosArticulo {
  Textos articulo;
  Textos nombres;
  QString barra;
};

// The SOAP envelope of `validarArticulos`, elements in the service's order, each after one blank. The weight
// goes with the installation's decimal separator.
QByteArray mensaje(const DatosArticulo& d, QChar separador_decimal);

// The decimal separator of weights ([WMS] SeparadorDecimal of the installation settings); "," when unset.
QChar separador_decimal();

// What the order message needs, as texts: the order (PREF_PRE, PEDI_NUMERO, PEDI_FECHA and PEDI_ENTREGA as
// "yyyy/MM/dd", TERC_NIT, PEDI_NOMTERC, PEDI_ORDENCLI) with its customer's PAIS_ID, CIUD_COD,
// TERC_EMAIL, TERC_CONTACTO, TERC_DIR, PAIS_NOM, CIUD_DPTO and CIUD_NOM; one row per line (ARTI_COD,
// PEDE_CANT as plain decimal text) in the order's line order.
struct DatosPedido {
  Textos pedido;
  QList<Textos> lineas;
};

// The free texts' clean-up the service expects: "&" becomes "y", "+" and "#" blanks.
QString limpie(QString texto);

// The city's name as the service takes it: the start of the name up to the blank where " - " begins; empty
// when the name holds no " - ".
QString nombre_ciudad(const QString& nombre);

// The SOAP envelope of `validarSalidas` with one `arreglo_salidas` of the order and one `detalles` per line.
QByteArray mensaje_salidas(const DatosPedido& d);

// The text between the first <mensaje> and the first </mensaje>, entities decoded; empty when there is none.
QString texto_mensaje(const QString& respuesta);
// XML and HTML entities (named ones of XML, decimal and hexadecimal references) decoded.
QString decodifique(QString texto);

// One exchange with the service and what the answer said.
struct Resultado {
  bool enviado = false;  // false: the address is not https and nothing went out
  int estado = 0;        // HTTP status; 0 when none came
  QByteArray razon;
  QString error;   // the exchange's failure (connection, TLS, time-out); empty when an answer came
  QString cuerpo;  // the answer
  bool aceptado = false;
  bool con_mensaje = false;  // the answer holds </mensaje>
  QString mensaje;           // the decoded text of <mensaje>

  bool estado_exito() const { return error.isEmpty() && (estado == 200 || estado == 201); }
};

// POSTs the message with basic authentication and appends "titulo" and the exchange to the log `registro`
// (a path inside the installation folder). An address that is not https is refused before anything is sent
// (the password would travel in the clear) and logged as a failure.
Resultado enviar(const Acceso& acceso, const QByteArray& cuerpo, const QString& titulo, const QString& registro,
                 const kv::net::AjustesHttps& ajustes);

// The request log of the article catalogue and of the orders.
inline constexpr const char* kLogArticulos = "\\Inventario\\LOGRESTWMS.TXT";
inline constexpr const char* kLogPedidos = "\\Facturacion\\LOGRESTWMS.TXT";

}  // namespace kv::wms
