// The local text-file route's document, for the route and its tests.
#pragma once

#include <QString>
#include <QVariant>

#include "einvoice/envio_fe.h"

namespace kv::fe {

// "FE-" and "000123" give "FE123.txt": the prefix's dashes become blanks and it is trimmed, the number loses
// its leading zeros.
QString nombre_archivo_texto(const QString& prefijo, const QString& numero);
// The six tagged sections of the invoice, lines ended by CR LF.
QString documento_texto(Envio& e);

// What the invoice's text file and the electronic notes' (archivo_nota.h) share.
// "yyyy/mm/dd" of the database layer as "yyyy-mm-dd", cut by position as the agent expects: no date gives "--".
QString fecha_texto(const QVariant& v);
// A header label padded with blanks to ancho characters, then "|".
QString etiqueta_texto(const QString& etiqueta, int ancho);
// A value as one field of a line: a "|", CR or LF inside it becomes a blank, so it never shifts the fields.
QString valor_texto(const QString& valor);
// The fixed lines of the sections and the line forms the invoice and the notes write alike.
extern const char* const kColumnasImpuestos;      // "ImpRetTipo\t|ImpRetCodigo|..."
extern const char* const kColumnasDetalle;        // "ItemLinea|ItemCantidad|..."
extern const char* const kColumnasImpuestoLinea;  // "ImpRetDetLinea|ImpRetDetTipo|..."
// "IMPUESTO   \t|01          |IVA         |" + tasa + 10 blanks + "|" + base + "|" + valor.
QString linea_impuesto_texto(const QString& tasa, const QString& base, const QString& valor);
// n|cant|94            |precio|cant|94           |descripcion|codigo|<4 tabs, 5 blanks>|valor
QString linea_detalle_texto(int n, const QString& cantidad, const QString& precio, const QString& descripcion,
                            const QString& codigo, const QString& valor);
// n|IMPUESTO     |01             | IVA            |tasa|base|valor
QString linea_impuesto_detalle_texto(int n, const QString& tasa, const QString& base, const QString& valor);

}  // namespace kv::fe
