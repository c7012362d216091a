// The FACTURA1 and DISPAPELES routes of the electronic notes: the credit note of a sales return (33), the
// customer debit note (41) and the customer credit note (42). FACTURA1 takes the note as its XML document
// (written by the invoice's XML writer, "facturacion/<P><N>.XML" for the return, "cartera/<P><N>.XML" for the
// customer notes), a log-in for a session token, the document posted Base64 in JSON, the code stored; the
// return may then render its own representation and upload it. DISPAPELES takes the note as its JSON document
// version "21" posted to the provider row's address. Both read the answers with the JSON library and leave
// nothing stored from an answer that does not name a code. Example, from the note sender:
//   if (e.ruta == "FACTURA1") kv::fe::ruta_factura1_nota(e, c);
#pragma once

#include <QByteArray>
#include <QString>

#include "einvoice/envio_nota.h"

namespace kv {
class Attachment;
}

namespace kv::fe {

// FACTURA1's XML of the note (UTF-8, CR LF); empty with 'error' set (naming what stops it: a VAT rate code the
// print rows carry no columns for, a referenced invoice that is not stored, a number that is not an integer).
// moneda_extranjera: the return's print rows in its foreign currency.
QByteArray documento_factura1_nota(kv::Attachment& db, const ClaseNota& c, long long id, bool moneda_extranjera,
                                   QString& error);

// DISPAPELES' JSON of the note, one member per line (CR LF); the provider's account from the installation
// settings "id_empresa_dispapeles" and "usuario_dispapeles", the row's password and token. Empty with 'error'
// set as above.
QByteArray documento_dispapeles_nota(kv::Attachment& db, const ClaseNota& c, long long id, const Proveedor& p,
                                     QString& error);

// The routes, run by the note sender with the provider row in e.proveedor.
void ruta_factura1_nota(EnvioNota& e, const ClaseNota& c);
void ruta_dispapeles_nota(EnvioNota& e, const ClaseNota& c);

}  // namespace kv::fe
