// The documents of the electronic notes' file routes: the sectioned text file of key "SI" (the invoice's text
// file, ruta_texto.h, with the notes' labels and sources) and the comma-separated record file of key "CARVAJAL",
// for the sales return (33), the customer debit note (41) and the customer credit note (42). One writer for the
// three kinds: a table of header labels with each kind's source, and per kind the print view, the columns that
// name the same thing in each, and the records each one writes. Values never shift the provider's fields: a
// "|" or line break inside a text-file value, a comma or line break inside a record value, becomes a blank.
// Example:
//   const kv::fe::DocumentoNota d = kv::fe::registros_nota(db, 33, id_devolucion, false);
//   // d.nombre "DV123.txt", d.texto "ENC,NC,...\r\n..."
#pragma once

#include <QString>

#include <stdexcept>

namespace kv {
class Attachment;
}

namespace kv::fe {

struct DocumentoNota {
  QString nombre;  // the file's name: prefix text, number without leading zeros, ".txt"
  QString texto;   // the lines, each ended by CR LF (to be written in Windows-1252)
};

// A note that cannot be written (not found, a number that is no integer), with its Spanish message.
class ErrorNotaArchivo : public std::runtime_error {
 public:
  explicit ErrorNotaArchivo(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
  const QString& mensaje() const { return mensaje_; }

 private:
  QString mensaje_;
};

// The text file ("SI") of a note of type 33, 41 or 42. Throws ErrorNotaArchivo.
DocumentoNota texto_nota(kv::Attachment& db, int tipo, long long id);
// The record file ("CARVAJAL"); depuracion: the installation's e-invoice debug mode (ENC field 21 "2").
// Throws ErrorNotaArchivo.
DocumentoNota registros_nota(kv::Attachment& db, int tipo, long long id, bool depuracion);

}  // namespace kv::fe
