/*
 * Ties each provider key to the function that submits through it, as rows that can be searched by
 * clave.
 */
#include "einvoice/rutas.h"

#include "einvoice/archivo_fe.h"
#include "einvoice/proveedores.h"

namespace kv::fe {

const std::vector<RutaFe>& tabla_rutas() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const std::vector<RutaFe> t{
      {.clave = kRutaLibreria, .correr = ruta_libreria}, {.clave = "SI", .correr = ruta_archivo_texto},
      {.clave = "CARVAJAL", .correr = ruta_sftp},        {.clave = "FACTURATECH", .correr = ruta_facturatech},
      {.clave = "DATAICO", .correr = ruta_dataico},      {.clave = "DIANKETROVA", .correr = ruta_dianketrova},
      {.clave = "PLEMSI", .correr = ruta_plemsi},        {.clave = "DISPAPELES", .correr = ruta_dispapeles},
      {.clave = "FACTURA1", .correr = ruta_factura1},
  };
  return t;
}

}  // namespace kv::fe
