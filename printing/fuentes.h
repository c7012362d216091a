// Layouts name Windows fonts ("Arial", "Tahoma", "Courier New", "Times New Roman"). Before the first
// layout is drawn the program adds its font aliases (printing/fuentes/ketrova-fuentes.conf) to fontconfig,
// so each name resolves to an installed family with the same metrics and texts keep their widths.
#pragma once

#include <QString>

namespace kv::impresion {

// Loads the aliases once; later calls do nothing. False when fontconfig refused them.
bool preparar_fuentes();

// The family a layout font name is drawn with, e.g. "Liberation Sans" for "Arial".
QString familia_real(const QString& nombre);

}  // namespace kv::impresion
