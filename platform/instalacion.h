// The installation folder: the folder beside the program that holds its own files, such as the error log
// "ERRORES.TXT", the server list "SERVIDORES.cfg", the printer list "impresoras.cfg" and the PDF files of
// printed documents. Example: with "Directorio=/opt/ketrova" the error log is "/opt/ketrova/ERRORES.TXT".
#pragma once

#include <QString>
#include <optional>

namespace kv {

// Where the installation folder comes from, first match wins:
//   1. the environment variable KETROVA_DIRECTORIO (tests and demo runs);
//   2. the key "Directorio" of "KVO/Ketrova2026.conf" in the user's configuration folder;
//   3. the same file in the system configuration folders ("/etc/xdg" unless XDG_CONFIG_DIRS says otherwise).
// nullopt when none gives a value; the caller tells the user. The settings file is only read, never created.
std::optional<QString> directorio_instalacion();

// Another value of the same settings file ("PaginaWeb=https://..."), first file that has it; empty when none.
QString ajuste_instalacion(const QString& clave);

// A file of the installation: dir + "/" + archivo, e.g. ruta_instalacion(dir, "SERVIDORES.cfg").
QString ruta_instalacion(const QString& dir, const QString& archivo);

}  // namespace kv
