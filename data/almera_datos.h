// What the uploads to the document-management service Almera read of the company: its address, each sender's API
// key and the voucher summary the payment and the supplier debit note send. The exchange itself is net/almera.h.
//   QString clave = kv::clave_api_almera("CAJA", "EGRESOS");  // the secrets' key, or the setting's not moved yet
//   QString resumen = kv::resumen_comprobante_almera(62, 3);  // "110505,CAJA GENERAL,0,250000,00; ..."
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace kv {

// COMPRAS/FACTURAS "URL WEBSERVICE ALMERA", trimmed: every sender's base address.
QString direccion_almera();

// A sender's API key (its setting modulo/categoria "API KEY ALMERA"). Keys live in the installation's secrets,
// section ALMERA, key "API KEY " + modulo + "/" + categoria (or the shared "API KEY"); a key an older installation
// left in the setting is read there until an administrator's log-in moves it (data/secretos_conf.h). Nothing is
// moved or said here. Empty when there is none.
QString clave_api_almera(const QString& modulo, const QString& categoria);

// An amount as Almera receives it: two decimals after ",", never grouped ("1234,50"); an empty value is "0,00".
QString monto_almera(const QVariant& v);

// The voucher of document (tipo, id) of the local book, line by line: the account's code, its name, the debit and
// the credit, each followed by ",", the line by "; ". Empty when the document is not posted.
QString resumen_comprobante_almera(int tipo, qlonglong id);

// The code Almera gave document (tipo, id), kept on the document's own row of MOVIMIENTO_PROVEEDOR: empty while
// not uploaded; nothing when the document has no such row (its code could not be kept).
std::optional<QString> codigo_almera(int tipo, qlonglong id);

// Keeps the code on that row, in its own transaction: false when it was not kept (longer than the 60 characters
// the column holds, no such row, or solo_sin_codigo and another desk kept one first).
bool guarde_codigo_almera(int tipo, qlonglong id, const QString& codigo, bool solo_sin_codigo);

}  // namespace kv
