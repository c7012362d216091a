// The quotation view (type 35): see sales/vista_pedido.h for what both document views do.
#pragma once

#include "sales/vista_pedido.h"
