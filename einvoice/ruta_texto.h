// The local text-file route's document, for the route and its tests.
#pragma once

#include <QString>

#include "einvoice/envio_fe.h"

namespace kv::fe {

// "FE-" and "000123" give "FE123.txt": the prefix's dashes become blanks and it is trimmed, the number loses
// its leading zeros.
QString nombre_archivo_texto(const QString& prefijo, const QString& numero);
// The six tagged sections of the invoice, lines ended by CR LF.
QString documento_texto(Envio& e);

}  // namespace kv::fe
