// The small text files of the installation folder: "SERVIDORES.cfg" lists the database servers offered at
// log-in ("localhost", "10.0.0.5/3050"), "conexion.cfg" holds the database location of replica connections,
// and "impresoras.cfg" turns a layout's printer code into a printer name (a line "2,Epson TM-T20").
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// One entry per line of "SERVIDORES.cfg". Lines end in CR LF, LF or a lone CR; a last line without a line end
// counts, an empty line gives an empty entry, a line is cut to 255 characters. A missing file gives no entries.
QStringList leer_servidores(const QString& ruta);

// The whole of "conexion.cfg" less one final line end (CR LF, LF or CR); nullopt when it cannot be opened.
std::optional<QString> leer_conexion(const QString& ruta);

struct ResultadoImpresora {
  bool abierto = false;  // false: the file could not be opened
  QString nombre;        // empty when no line matches
};

// Printer name for a printer code from "impresoras.cfg" (lines "code,printer name"). The first line that
// contains code + "," anywhere wins and gives the rest of that line, so code "1" also matches "11,Epson":
// existing printer lists are written with that in mind.
ResultadoImpresora nombre_impresora(const QString& ruta, const QString& codigo);

}  // namespace kv
