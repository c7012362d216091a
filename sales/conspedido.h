// The customer order view (type 34): see sales/vista_pedido.h for what both document views do.
#pragma once

#include "sales/vista_pedido.h"
