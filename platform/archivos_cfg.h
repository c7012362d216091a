// The small text files of the installation folder: "SERVIDORES.cfg" lists the database servers offered at
// log-in ("localhost", "10.0.0.5/3050"), "conexion.cfg" holds the database location of replica connections,
// and "impresoras.cfg" turns a layout's printer code into a printer name (a line "2,Epson TM-T20").
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// The largest installation file read; these files hold a few lines.
inline constexpr qint64 kLimiteArchivoInstalacion = 256 * 1024;

// The bytes of a small file of the installation: a regular file (or a link to one) of at most
// kLimiteArchivoInstalacion bytes. nullopt for anything else (missing, unreadable, a folder, a FIFO, a
// device such as /dev/zero, too large), so a misplaced file can neither block the program nor fill its memory.
// With motivo, nullopt also says why in Spanish, to follow the file's path in a message ("es una carpeta");
// motivo is left empty when the file does not exist.
std::optional<QByteArray> leer_archivo_instalacion(const QString& ruta, QString* motivo = nullptr);

// One entry per line of "SERVIDORES.cfg". Lines end in CR LF, LF or a lone CR; a last line without a line end
// counts, an empty line gives an empty entry, a line is cut to 255 characters. A file that cannot be read
// (see leer_archivo_instalacion, which fills motivo) gives no entries.
QStringList leer_servidores(const QString& ruta, QString* motivo = nullptr);

// The whole of "conexion.cfg" less one final line end (CR LF, LF or CR); nullopt when it cannot be read.
std::optional<QString> leer_conexion(const QString& ruta);

struct ResultadoImpresora {
  bool abierto = false;  // false: the file could not be read
  QString nombre;        // empty when no line matches
};

// Printer name for a printer code from "impresoras.cfg" (lines "code,printer name"). The first line whose
// first field (up to the first comma, blanks around it ignored) is the code wins and gives the rest of that
// line: code "1" finds "1,Laser" and never "11,Epson".
ResultadoImpresora nombre_impresora(const QString& ruta, const QString& codigo);

}  // namespace kv
