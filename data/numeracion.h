// Document numbers as the user sees them: a prefix plus a number stored as text, padded with zeros to its
// printed width ("000123" for most documents, "00000123" for sales invoices).
#pragma once

#include <QString>
#include <vector>

namespace kv {

// Padded on the left with "0" to 6 characters; 6 or more characters stay as they are.
QString complete_numero(const QString& texto);
// Padded on the left with "0" to n characters when shorter.
QString complete_numero_n(const QString& texto, int n);
// Cut to n characters, or padded with blanks on the right to n characters.
QString complete_cadena(const QString& texto, int n);
// Cut to n characters, or padded with blanks on the left to n characters.
QString complete_cadena_r(const QString& texto, int n);

}  // namespace kv

class QObject;

namespace kv {

// Where the documents of one type live, for the number check and the look-ups by key.
struct TablaDocumento {
  int tipo;
  const char* tabla;
  const char* clave;         // key column of the look-ups by key
  const char* prefijo;       // prefix column (or a constant such as '0000')
  const char* numero;        // number column
  const char* condicion;     // extra condition, or nullptr
  const char* clave_numero;  // key read by the number check (nullptr: the same as clave)
  bool chequeo;              // takes part in the number check
  bool sin_prefijo;          // the number check matches the number alone
  bool num_documento;        // known to num_documento
  bool numero_documento;     // known to numero_documento
  QString* (*campo_id)();    // data-module field that keeps the key found by the number check
};

const TablaDocumento* tabla_documento(int tipo);
// Every kept-id field of the table (those whose module exists).
std::vector<QString*> campos_id_documentos();

}  // namespace kv
