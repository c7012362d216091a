// Installation secrets: the passwords and tokens an installation needs to reach outside services (the
// replication password, "TOKEN API DE FACTURAS WEB", the assistant's account). They live in "secretos.cfg" in
// the installation folder, a file only the account that runs the program may read (mode 0600), never in the
// company database and never in a log. Example: kv::secretos().valor("REPLICACION", "CLAVE").
//
// The file is plain text an administrator can write by hand, one section per service:
//   [FACTURACION]
//   TOKEN API DE FACTURAS WEB=eyJhbGciOi...
// Sections and keys match regardless of case; blanks around keys and values are ignored. The file is read in
// the encoding the installation files are written in on the desks (Latin-1, the ANSI code page), or in UTF-8
// when it is valid UTF-8 beyond ASCII, and written in Latin-1 unless a value needs UTF-8.
#pragma once

#include <QString>

namespace kv {

class Secretos {
 public:
  explicit Secretos(QString ruta) : ruta_(std::move(ruta)) {}

  const QString& ruta() const { return ruta_; }

  // The value, or an empty text when the file, the section or the key is missing. The file must be a
  // regular file; one found readable by others is narrowed to 0600 first. Every value read is marked as a
  // secret (marcar_secreto), so the log filters blank it wherever it turns up. Throws std::runtime_error with a
  // Spanish message that names the section and key (never the value) when the file is there but cannot be
  // read (a folder, a FIFO, too large) or when the value holds characters that are not text, so a wrong secret
  // is never used without a word.
  QString valor(const QString& seccion, const QString& clave) const;

  // Stores a value (an empty one removes the key), keeping the rest of the file. The file is replaced whole
  // by one created with mode 0600, so no other account ever sees it half written or readable. Throws
  // std::runtime_error with a Spanish message (a line break in a value, a file that is there but cannot be
  // read, a file that cannot be written).
  void guardar(const QString& seccion, const QString& clave, const QString& valor) const;

 private:
  QString ruta_;
};

// The installation's secrets: directorio_instalacion() + "/secretos.cfg" (an empty path, which reads as
// empty and refuses to store, when there is no installation folder).
Secretos secretos();

// Known secret values for the last-line log filters. Values shorter than four characters are not kept:
// blanking every "12" of a log would make it unreadable and protect nothing.
void marcar_secreto(const QString& valor);
// The text with every marked secret replaced by "***".
QString ocultar_secretos(QString texto);

}  // namespace kv
