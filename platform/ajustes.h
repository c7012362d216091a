// The settings file "KVO/Ketrova2026.conf": an INI file that stands where the Windows program kept its
// registry values, read from the user's configuration folder first (~/.config unless XDG_CONFIG_HOME says
// otherwise), then from the system folders (/etc/xdg unless XDG_CONFIG_DIRS says otherwise). Example:
//
//     Directorio=/opt/ketrova
//     [Puertos]
//     COM3=/dev/ttyUSB0
#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// The value of `clave` in `grupo` ("" or "General": the keys before any group) of one settings text, without
// the blanks around it; empty when the text does not hold it. Lines "[Grupo]" open a group, "clave=valor" set
// a key (the last one counts), lines that start with ";" or "#" are comments; a value in double quotes keeps
// its blanks and reads \" and \\.
// The text is UTF-8 when it is valid UTF-8, else Latin-1 (a file written by a Windows editor in its ANSI code
// page, like the other files of the installation).
QString valor_en_ajustes(const QByteArray& texto, const QString& grupo, const QString& clave);

// The first non-empty value of the key among the settings files, user's first; empty when none has it.
// The files are only read (never created), and only when they are small regular files.
QString leer_ajuste(const QString& grupo, const QString& clave);

}  // namespace kv
