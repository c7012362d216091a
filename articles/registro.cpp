#include "articles/registro.h"

#include "articles/articulos.h"
#include "articles/buscarti.h"
#include "articles/cocina.h"
#include "articles/editararti.h"
#include "articles/existencias.h"
#include "articles/grupinve.h"
#include "articles/imprarticulo.h"
#include "articles/lotes_seriales.h"
#include "articles/marcas.h"
#include "articles/movarti.h"
#include "articles/nuevoarti.h"
#include "articles/perfiles.h"
#include "articles/tarifiva.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_articles() {
  registrar_ventana("TFBuscarti", "Busqueda de artículos", fabrica_con_creacion<TFBuscarti>());
  registrar_ventana("TFEditararti", "Consultar/Modificar artículo", fabrica_con_creacion<TFEditararti>());
  registrar_ventana("TFNuevoarti", "Nuevo artículo", fabrica_con_creacion<TFNuevoarti>());
  registrar_ventana("Tfarticulos", "Artículos del inventario", fabrica_con_creacion<Tfarticulos>());
  registrar_ventana("Tfnvoarticulo", "Nuevo artículo", fabrica_con_creacion<Tfnvoarticulo>());
  registrar_ventana("Tfedtarticulo", "Modificar artículo", fabrica_con_creacion<Tfedtarticulo>());
  registrar_ventana("TFGrupinve", "Grupos de inventario", fabrica_con_creacion<TFGrupinve>());
  registrar_ventana("TFMarcas", "Definición de marcas", fabrica_con_creacion<TFMarcas>());
  registrar_ventana("Tffabricante", "Fabricantes", fabrica_con_creacion<Tffabricante>());
  registrar_ventana("Tftarifiva", "Tarifas de IVA", fabrica_con_creacion<Tftarifiva>());
  registrar_ventana("Tfnivelinsp", "Nivel de inspección", fabrica_con_creacion<Tfnivelinsp>());
  registrar_ventana("Tfbuscprefiles", "Busqueda Perfiles de Producción", fabrica_con_creacion<Tfbuscprefiles>());
  registrar_ventana("Tfnvoperfil", "Nuevo Recurso Humano", fabrica_con_creacion<Tfnvoperfil>());
  registrar_ventana("Tfedtperfil", "Editar Recurso Humano", fabrica_con_creacion<Tfedtperfil>());
  registrar_ventana("Tfarticulococi", "Tiempos Cocina", fabrica_con_creacion<Tfarticulococi>());
  registrar_ventana("Tfcocineros", "Cocineros", fabrica_con_creacion<Tfcocineros>());
  registrar_ventana("Tfcocinafunc", "Funciones Cocina", fabrica_con_creacion<Tfcocinafunc>());
  registrar_ventana("Tfmovarti", "Movimiento por artículo", fabrica_con_creacion<Tfmovarti>());
  registrar_ventana("TFExistencias", "Existencias", fabrica_con_creacion<TFExistencias>());
  registrar_ventana("Tfreservart", "Reservas por artículo", fabrica_con_creacion<Tfreservart>());
  registrar_ventana("Tfordeninvart", "Ordenes por artículo", fabrica_con_creacion<Tfordeninvart>());
  registrar_ventana("Tfimprarticulo", "Imprimir rótulo artículo", fabrica_con_creacion<Tfimprarticulo>());
  registrar_ventana("Tfmovlote", "Movimiento por lote", fabrica_con_creacion<Tfmovlote>());
  registrar_ventana("Tfdocserial", "Documentos serial", fabrica_con_creacion<Tfdocserial>());
  registrar_ventana("Tfbuscdocserial", "Busqueda documentos lote/serial", fabrica_con_creacion<Tfbuscdocserial>());
  // Not built yet: the inquiries the search opens and the article's
  // satellite windows and catalogues the editor opens.
  registrar_ventana("TFExistercero", "Existencias en poder de terceros");
  registrar_ventana("Tfconsprecios", "Consulta de precios");
  registrar_ventana("Tfvtasanualesa", "Ventas anuales del artículo");
  registrar_ventana("Tfartxcli", "Ventas del artículo por cliente");
  registrar_ventana("Tflistartmas", "Lista de artículos");
  registrar_ventana("Tfdatosadicart", "Datos adicionales del artículo");
  registrar_ventana("Tfunidadarticulo", "Unidades del artículo");
  registrar_ventana("Tfcodigosbarrart", "Códigos de barras del artículo");
  registrar_ventana("Tfpreciosart", "Precios del artículo");
  registrar_ventana("Tfcontabilart", "Contabilización del artículo");
  registrar_ventana("Tfarticulosprod", "Composición del artículo");
  registrar_ventana("Tfequivaleart", "Equivalencias del artículo");
  registrar_ventana("Tfalertas", "Alertas del artículo");
  registrar_ventana("Tfdocsarti", "Documentos del artículo");
}

}  // namespace kv
