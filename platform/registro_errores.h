// The error log "ERRORES.TXT" of the installation folder: every error the program reports leaves one line of
// date, time, user and the raw message, e.g. "2026/03/14,09:15:02,CAJERO1,violation of PRIMARY or UNIQUE KEY".
// The file only grows; support staff read it to see what went wrong on a desk.
#pragma once

#include <QDateTime>
#include <QString>

namespace kv {

// Appends one line to directorio + "/ERRORES.TXT", creating the file when missing (readable and writable by
// its owner and group only); the file is opened and closed for every line. The message goes last and unquoted, so it
// may hold commas and line breaks. A log that cannot be written is skipped: logging must never stop the error from
// being shown.
void registrar_error(const QString& directorio, const QString& usuario, const QString& mensaje,
                     const QDateTime& cuando);

}  // namespace kv
