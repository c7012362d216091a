// The PLEMSI and DIANKETROVA routes of the electronic notes: the return's credit note (33), the customer debit
// note (41) and the customer credit note (42), each as the provider's JSON document built from the note's print
// rows (IMPR_DEVOLUCION, IMPR_NOTADBCL, IMPR_NOTACRCL) and a few reads, posted through the notes' request core
// (intercambio_fe.h), and the CUDE of an accepted answer written into the note's row. One builder per route for
// the return and one for the two customer notes. The note sender (envio_nota.h) runs them:
//   kv::fe::ruta_plemsi_nota(e);  // e: the sender's EnvioNota with its note and provider row read
// A note the route cannot send (what it lacks), a refusal, an answer without a usable CUDE: a message, nothing
// stored; the note is sent again the next time its print window opens.
#pragma once

#include <QByteArray>
#include <QString>

#include "einvoice/envio_fe.h"
#include "einvoice/intercambio_fe.h"

namespace kv::fe {

struct EnvioNota;

// The documents (e from envio_de_nota, e.id_factura the note's id). A value the document needs and the note
// lacks leaves 'error' set, naming it, and the document empty.
QByteArray documento_plemsi_devolucion(Envio& e, QString& error);
QByteArray documento_plemsi_nota(Envio& e, NotaFe n, QString& error);
QByteArray documento_dianketrova_devolucion(Envio& e, QString& error);
QByteArray documento_dianketrova_nota(Envio& e, NotaFe n, QString& error);

// The routes, for the keys "PLEMSI" and "DIANKETROVA"; e.codigo receives the stored CUDE.
void ruta_plemsi_nota(EnvioNota& e);
void ruta_dianketrova_nota(EnvioNota& e);

// The value a plain-text answer carries between the start pattern of one key ("cude":") and the end pattern of
// the key that follows it (","QRCode"); empty when either is missing.
QString valor_entre(const QString& respuesta, const char* clave, const char* siguiente);

}  // namespace kv::fe
