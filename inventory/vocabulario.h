// What the entry and issue prints name alike: the header items of their print rows and the article-master items
// of their lines. Each print adds its own.
#pragma once

#include <QStringList>
#include <vector>

#include "printing/valores.h"

namespace kv::inventario {

std::vector<impresion::ItemColumna> encabezado_movimiento();
QStringList items_articulo_movimiento();

}  // namespace kv::inventario
