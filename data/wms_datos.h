// What the warehouse-management service's messages are made of, read from the company database as texts
// (dates "yyyy/MM/dd", decimals as plain text), for the client in net/wms.h to write. Example:
//   kv::wms::Textos articulo, nombres; QString barra;
//   if (kv::wms::lea_articulo(fdm->Ketrova, "2001", articulo, nombres, barra)) ...
#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace kv {
class Attachment;
}

namespace kv::wms {

// A row as texts, by column name (the same type as the client's kv::wms::Textos).
using Textos = QMap<QString, QString>;

// The article's columns the catalogue message takes, PESO_KG (ARTI_PESO in grams turned into kilograms), the
// names of its group, subgroup, brand and maker and its first bar code. False when there is no such article.
bool lea_articulo(kv::Attachment& att, const QString& codigo, Textos& articulo, Textos& nombres, QString& barra);

// The order with its customer's name (PEDI_NOMTERC, the customer's TERC_NOM when the order has none) and
// address (country and city names) and its lines (ARTI_COD, PEDE_CANT) in the
// order's line order. False when there is no such order.
bool lea_pedido(kv::Attachment& att, int pedi_id, Textos& pedido, QList<Textos>& lineas);

// What a merchandise order's shipment reads besides the order its view holds: the location of the order's third
// party (PAIS_ID, PAIS_NOM, CIUD_COD, CIUD_DPTO, CIUD_NOM; all empty when the third party, its city or its country
// has no row) and the company's own third-party row (TERC_EMAIL, TERC_CONTACTO, TERC_DIR; empty without one).
Textos lea_destino_orden(kv::Attachment& att, const QString& terc_nit, const QString& nit_compania);

}  // namespace kv::wms
