// The warehouse-management service's SOAP client, one for every sender: the article catalogue
// (`validarArticulos`, after an article is saved), the shipments (`validarSalidas`: the customer order view's
// "F11:WMS" and the merchandise order view's, each document a filler of the one shipment envelope) and the
// documents the service expects goods from (`CrearDocumentos`: the assembly view's "F11:WMS"). All share one
// envelope writer, the access (the setting "URL WEBSERVICE WMS" is "address|user|password"; the installation's
// secrets [WMS] "<module> DIRECCION", "<module> USUARIO" and "<module> CLAVE" of the setting's module win over its
// parts), the exchange (basic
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

// The access the installation gives for the setting read under `modulo` (FACTURACION, INVENTARIO, COMPRAS): the
// secrets [WMS] "<modulo> DIRECCION", "<modulo> USUARIO" and "<modulo> CLAVE", each over the same part of the
// setting, so each setting's account keeps its own password; nothing when neither names an address. The password is
// marked as a secret for the log filters. Example: [WMS] "COMPRAS CLAVE=s3cr3t" is the purchase orders' password.
std::optional<Acceso> acceso(const QString& modulo, const QString& ajuste);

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

// One shipment of `validarSalidas` as a document fills it, by element name ("salida", "fecha", "identificacion",
// "nombre", the location's six, "email", "contacto", "clasificador2", "campo1", "campo3", "campo4", "direccion",
// "tipo_documento_referencia", "documento_referencia", "fecha_envio") and one row per line ("articulo",
// "cantidad"). The envelope takes them in the service's order with its fixed values ("punto" CEDI, "zona" SIN,
// "tipo_salida" C, "prioridad" 1, "sscc_completo" N) and leaves out the elements a document does not give (the
// customer order has no "campo3" or "campo4").
struct Salida {
  Textos elementos;
  QList<Textos> detalles;
};

// The SOAP envelope of `validarSalidas` with one `arreglo_salidas` and one `detalles` per line.
QByteArray mensaje_salidas(const Salida& s);

// The customer order's shipment: the customer as recipient, classified "PEDIDO", the customer's purchase order as
// the reference when it has one, the delivery date as the sending date.
Salida salida_pedido(const DatosPedido& d);
QByteArray mensaje_salidas(const DatosPedido& d);

// What the merchandise order message needs, as texts: the order as its view holds it (PREF_PRE, ORIN_NUMERO,
// ORIN_FECHA as "yyyy/MM/dd", ORIN_NOMTERC, BODE_COD, ORIN_BODDES), the company's tax number (NIT_COMPANIA), its
// third party's location (PAIS_ID, PAIS_NOM, CIUD_COD, CIUD_DPTO, CIUD_NOM) and the company's own third-party row
// (TERC_EMAIL, TERC_CONTACTO, TERC_DIR); one row per line (ARTI_COD, ORID_CANT as plain decimal text with ".").
struct DatosOrdenInventario {
  Textos orden;
  QList<Textos> lineas;
};

// The merchandise order's shipment: a transfer between the company's own warehouses, so the recipient's
// identification, e-mail, contact and address are the company's, classified "TRASLADO", with the origin and
// destination warehouses in "campo3" and "campo4"; the quantities with the installation's decimal separator.
Salida salida_orden_inventario(const DatosOrdenInventario& d, QChar separador_decimal);

// One document of `CrearDocumentos` (the service expects goods: the assembly's product, a purchase order's lines) as
// its sender fills it, by element name ("tipo_documento", "documento", "fecha_documento", "proveedor", "contacto",
// "clasificador2", "campo1", "campo3", "campo4") and one row per line ("articulo", "cantidad_esperada" and, when the
// document has them, "valor_comercial", "porcentaje_descuento_linea", "valor_porcentaje_iva", "es_bonificado": "0",
// "0", "0" and "N" otherwise). The envelope takes them in the service's order with its fixed values ("punto" CEDI,
// "moneda" COP, "porcentaje_descuento_global" 0, "multiple_recepcion" S); an element the document does not give is
// left out (the purchase order gives none of "clasificador2", "campo1", "campo3", "campo4").
struct Documento {
  Textos elementos;
  QList<Textos> detalles;
};

// The SOAP envelope of `CrearDocumentos`: the document's elements under the operation, one `arreglo_detalles` per
// line.
QByteArray mensaje_documentos(const Documento& d);

// The assembly as a document, from its header as the view holds it (PREF_PRE, ENSA_NUMERO as stored, ENSA_FECHA as
// "yyyy/MM/dd", ARTI_COD, ENSA_CANT as plain decimal text with "."), the warehouse of the component line under the
// grid's cursor (BODE_COD_LINEA, empty without lines), the company's tax number (NIT_COMPANIA) and the name of the
// active supplier with it (NOMBRE_PROVEEDOR, cleaned by `limpie`): one line, the product and its quantity with the
// installation's decimal separator, classified "ENSAMBLE", "campo4" 00.
Documento documento_ensamble(const Textos& ensamble, QChar separador_decimal);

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

// The exchange of the shipments: their body, the XML itself, goes as "application/x-www-form-urlencoded".
inline kv::net::AjustesHttps ajustes_salidas() {
  kv::net::AjustesHttps a;
  a.tipo_contenido = "application/x-www-form-urlencoded";
  return a;
}

// What the user is told of a shipment's exchange, `documento` naming it in the refusals and failures ("el
// pedido", "la orden"): "Pedido correctamente enviado al WMS" when the service accepted it, else the service's
// <mensaje>, its answer or what failed; `aceptado` is what an accepting answer says.
QString veredicto_salida(const Resultado& r, const QString& documento,
                         const QString& aceptado = QStringLiteral("Pedido correctamente enviado al WMS"));

// The purchase order as a document, from its header as the view holds it (PREF_PRE, ORDC_NUMERO as stored,
// ORDC_FECHA as "yyyy/MM/dd", TERC_NIT, NOMBRE_PROVEEDOR cleaned by `limpie`) and one row per line (ARTI_COD,
// OCDE_CANT as the quantity's text with the installation's decimal separator): the header's nine elements and
// the lines at "0" value, discount and VAT, not bonus.
Documento documento_orden_compra(const Textos& orden, const QList<Textos>& lineas);
// Told when the setting names no service.
QString sin_servicio_salida(const QString& documento);

// The request logs: the inventory's (the article catalogue and the merchandise orders) and the customer orders'.
inline constexpr const char* kLogArticulos = "\\Inventario\\LOGRESTWMS.TXT";
inline constexpr const char* kLogPedidos = "\\Facturacion\\LOGRESTWMS.TXT";

}  // namespace kv::wms
