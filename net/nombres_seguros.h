// File names that come from outside (a provider's answer, an invoice prefix, a customer's text) never choose
// where the program writes: they are reduced to one plain file name and joined under a folder the program
// picked. Example: nombre_seguro("../../etc/passwd") is "passwd"; ruta_segura(dir, "..") refuses.
#pragma once

#include <QString>

namespace kv::net {

// The last part of texto after any "/" or "\", without control or format characters (they and the
// characters < > : " | ? * become "_"), without leading dots, blanks or "-", trailing dots or blanks; a
// device name of Windows ("CON", "nul.txt", "COM1") gets a leading "_"; cut to largo_maximo characters
// keeping a short extension. Empty when nothing usable remains.
QString nombre_seguro(const QString& texto, int largo_maximo = 100);

// carpeta + "/" + nombre_seguro(nombre). Throws ErrorRed when no name remains or when that path is a
// symbolic link (which could point anywhere).
QString ruta_segura(const QString& carpeta, const QString& nombre);

// A path the program writes Windows-style under the installation folder ("\Facturacion\LOGREST.TXT") as a
// path under dir. Each folder matches an existing one whatever its case, so "Facturacion" and "facturacion"
// are one folder. Repeated separators are one; a part that is ".", "..", a drive ("C:") or not its own
// nombre_seguro gives an empty result.
// With crear, missing folders are made.
QString ruta_en_instalacion(const QString& dir, const QString& relativa, bool crear = false);

}  // namespace kv::net
