#include "einvoice/rutas.h"

#include "einvoice/archivo_fe.h"
#include "einvoice/proveedores.h"

namespace kv::fe {

const std::vector<RutaFe>& tabla_rutas() {
  static const std::vector<RutaFe> t{
      {kRutaLibreria, ruta_libreria},    {"SI", ruta_archivo_texto},      {"CARVAJAL", ruta_sftp},
      {"FACTURATECH", ruta_facturatech}, {"DATAICO", ruta_dataico},       {"DIANKETROVA", ruta_dianketrova},
      {"PLEMSI", ruta_plemsi},           {"DISPAPELES", ruta_dispapeles}, {"FACTURA1", ruta_factura1},
  };
  return t;
}

}  // namespace kv::fe
