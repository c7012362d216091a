// The warehouse-management service's article catalogue: after an article is saved, the article windows send
// it as one SOAP message `validarArticulos` (operation "AM", create or modify) and show the service's verdict.
// The setting "URL WEBSERVICE WMS" is "address|user|password"; the password may instead live in the
// installation's secrets ([WMS] CLAVE), which wins over the setting. Every exchange is appended to
// "\Inventario\LOGRESTWMS.TXT" without the Authorization header.
// Example: "https://wms.example.co/ws|bodega|s3cr3t" sends article 2001 with basic authentication as
// "bodega" and shows "Articulo correctamente actualizado en WMS" when the answer holds <estado>OK</estado>.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kv::net {
struct AjustesHttps;
}

namespace kv::wms {

struct Acceso {
  QString direccion;
  QString usuario;
  QString clave;
};

// The parts of the setting: address before the first "|", user up to the second, password after it (further
// "|" included). Nothing without a second "|" or with an empty address.
std::optional<Acceso> lea_acceso(const QString& valor);

// What the message needs: the ARTICULO row (by column name), the classification's names (NOMGRUP, NOMSUBG,
// NOMMARC, NOMFABR) and the first bar code.
struct DatosArticulo {
  QVariantMap articulo;
  QVariantMap nombres;
  QString barra;
};

// The SOAP envelope, elements in the service's order, each after one blank, text escaped for XML. The
// weight goes in kilograms with the installation's decimal separator.
QByteArray mensaje(const DatosArticulo& d, QChar separador_decimal);

// The decimal separator of weights ([WMS] SeparadorDecimal of the installation settings); "," when unset.
QChar separador_decimal();

// The text between the first <mensaje> and </mensaje>, entities decoded; empty when there is none.
QString texto_mensaje(const QString& respuesta);

// Reads the article and its look-ups from the company database, sends, logs and shows the verdict. Nothing
// happens when the setting does not name an address. A failure without a <mensaje> shows what failed.
// Returns the text shown (empty when nothing was sent).
QString enviar_articulo(const QString& codigo, const kv::net::AjustesHttps& ajustes);

// The request log of the service.
inline constexpr const char* kLogWms = "\\Inventario\\LOGRESTWMS.TXT";

}  // namespace kv::wms
