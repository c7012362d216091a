/*
 * Enters the purchasing windows in the window registry, each with a class name as text, a caption
 * and a factory for that class. The factories come from fabrica_con_creacion, instantiated per
 * window type, which is why the header of every window class has to be included here. Nothing is
 * opened by this code; it only makes the windows known.
 */
#include "purchasing/registro.h"

#include "data/ventanas.h"
#include "purchasing/cmpxarti.h"
#include "purchasing/consdevolcomp.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/consfactpro.h"
#include "purchasing/consordencomp.h"
#include "purchasing/consremiprov.h"
#include "purchasing/docxproveedorimp.h"
#include "purchasing/factura_importacion_catalogos.h"
#include "purchasing/imprdevolucionc.h"
#include "purchasing/imprfactpro.h"
#include "purchasing/imprfacturac.h"
#include "purchasing/improrden.h"
#include "purchasing/imprremisionc.h"

namespace kv {

void registrar_ventanas_purchasing() {
  registrar_ventana("Tfconsfactcomp", "Consulta factura de compra", fabrica_con_creacion<Tfconsfactcomp>());
  registrar_ventana("Tfimprfacturac", "Impresión de facturas", fabrica_con_creacion<Tfimprfacturac>());
  registrar_ventana("Tfconsdevolcomp", "Consulta devolución en compra", fabrica_con_creacion<Tfconsdevolcomp>());
  registrar_ventana("Tfimprdevolucionc", "Imprimir devolución", fabrica_con_creacion<Tfimprdevolucionc>());
  // The text key and the template argument are separate: the compiler checks the type but not the
  // string, so a renamed class needs both changed. Upper and lower case count in the class names,
  // TF here and Tf in the rows above.
  registrar_ventana("TFtipogtos", "Clasificación de gastos", fabrica_con_creacion<TFtipogtos>());
  registrar_ventana("TFconsfactpro", "Consulta Factura", fabrica_con_creacion<TFconsfactpro>());
  registrar_ventana("TFimprfactpro", "Impresión de factura de importación", fabrica_con_creacion<TFimprfactpro>());
  registrar_ventana("TFtipomon", "Lugar de inspección", fabrica_con_creacion<TFtipomon>());
  registrar_ventana("Tfconsordencomp", "Consulta órdenes de compra", fabrica_con_creacion<Tfconsordencomp>());
  registrar_ventana("Tfimprorden", "Imprimir orden compra", fabrica_con_creacion<Tfimprorden>());
  registrar_ventana("Tfconsremiprov", "Consulta de remisión proveedor", fabrica_con_creacion<Tfconsremiprov>());
  registrar_ventana("Tfimprremisionc", "Imprimir remisión", fabrica_con_creacion<Tfimprremisionc>());
  registrar_ventana("Tfdocxproveedorimp", "Documentos por proveedor", fabrica_con_creacion<Tfdocxproveedorimp>());
  registrar_ventana("Tfcmpxarti", "Compras por artículo", fabrica_con_creacion<Tfcmpxarti>());
}

}  // namespace kv
