// Document numbers as the user sees them: a prefix plus a number stored as text, padded with zeros to its
// printed width ("000123" for most documents, "00000123" for sales invoices).
#pragma once

#include <QString>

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
