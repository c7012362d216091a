// The error log "ERRORES.TXT" of the installation folder: every error the program reports leaves one line of
// date, time, user and the raw message, e.g. "2026/03/14,09:15:02,CAJERO1,violation of PRIMARY or UNIQUE KEY".
// Its sibling "ERRORESFE.TXT" keeps the electronic invoice's messages when a desk logs them instead of showing
// them ("2026/03/14,09:15:02,Factura no validada por la DIAN"). The files only grow; support staff read them to
// see what went wrong on a desk.
#pragma once

#include <QDateTime>
#include <QString>

namespace kv {

// Appends one line to directorio + "/ERRORES.TXT", creating the file when missing (readable and writable by
// its owner and group only; a log readable by others is narrowed to owner and group); the file is opened and
// closed for every line. The message goes last and unquoted, so it may hold commas and line breaks. Only a
// regular file is written and nothing waits: a FIFO or a device in the log's place is skipped, as is a log that
// cannot be written, since logging must never stop the error from being shown.
void registrar_error(const QString& directorio, const QString& usuario, const QString& mensaje,
                     const QDateTime& cuando);

// The same for the electronic invoice's messages: date, time and the message, to directorio + "/ERRORESFE.TXT".
void registrar_mensaje_fe(const QString& directorio, const QString& mensaje, const QDateTime& cuando);

}  // namespace kv
