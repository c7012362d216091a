/*
 * Makes the article windows available to the rest of the program by tying a class name and a title
 * to a factory for each one. It also installs the object that receives saved articles. The long
 * include list is needed because each factory template is instantiated here with a concrete window
 * class, which must be a complete type.
 */
#include "articles/registro.h"

#include "articles/alertas.h"
#include "articles/articulos.h"
#include "articles/buscarti.h"
#include "articles/cocina.h"
#include "articles/composicion.h"
#include "articles/contabilart.h"
#include "articles/costos_terceros.h"
#include "articles/datosadicart.h"
#include "articles/editararti.h"
#include "articles/existencias.h"
#include "articles/grupinve.h"
#include "articles/hist_precios.h"
#include "articles/imprarticulo.h"
#include "articles/lotes_seriales.h"
#include "articles/marcas.h"
#include "articles/movarti.h"
#include "articles/nuevoarti.h"
#include "articles/perfiles.h"
#include "articles/preciosart.h"
#include "articles/presentaciones.h"
#include "articles/tarifiva.h"
#include "articles/tienda.h"
#include "articles/ventas_precios.h"
#include "data/ventanas.h"

namespace kv {

// Meant to run at start-up, before a window is requested by name.
void registrar_ventanas_articles() {
  // The shop and the warehouse service receive the articles the windows save.
  static tienda::EnviosWeb envios_web;
  // Only the address is handed over, so the object has to outlive this call. Being a static local,
  // it is built on the first call and lasts until the program ends; a plain local would leave a
  // dangling pointer.
  instalar_envios_articulo(&envios_web);
  // The first text is the name by which a window is requested, in the way that tarifiva.cpp asks
  // for "Tfcuentas" through ejecutar_selector. It is not checked against the template argument, so
  // a typing error in it compiles and shows up only when the window is asked for.
  registrar_ventana("TFBuscarti", "Busqueda de artículos", fabrica_con_creacion<TFBuscarti>());
  registrar_ventana("TFEditararti", "Consultar/Modificar artículo", fabrica_con_creacion<TFEditararti>());
  registrar_ventana("TFNuevoarti", "Nuevo artículo", fabrica_con_creacion<TFNuevoarti>());
  registrar_ventana("Tfarticulos", "Artículos del inventario", fabrica_con_creacion<Tfarticulos>());
  // This title is the same as that of TFNuevoarti above, so a title does not identify a window;
  // only the name does.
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
  // Tfpreciosart::FormCreate returns bool, while those of Tfunidadarticulo and Tfcodigosbarrart
  // return void; the same factory template serves both forms.
  registrar_ventana("Tfpreciosart", "Precios artículo", fabrica_con_creacion<Tfpreciosart>());
  registrar_ventana("Tfhistprecios", "Histórico precios", fabrica_con_creacion<Tfhistprecios>());
  // Whoever opens this window or the next one must first leave the article code in
  // fdm->codigo_articulo_adic, because their FormCreate reads it once and clears it.
  registrar_ventana("Tfunidadarticulo", "Presentaciones", fabrica_con_creacion<Tfunidadarticulo>());
  registrar_ventana("Tfcodigosbarrart", "Códigos de barras", fabrica_con_creacion<Tfcodigosbarrart>());
  registrar_ventana("Tfdatosadicart", "Datos adicionales artículo", fabrica_con_creacion<Tfdatosadicart>());
  registrar_ventana("Tfnvaimgarti", "Nueva imagen al articulo", fabrica_con_creacion<Tfnvaimgarti>());
  registrar_ventana("Tfcontabilart", "Contabilización artículo", fabrica_con_creacion<Tfcontabilart>());
  registrar_ventana("Tfalertas", "Alertas artículo", fabrica_con_creacion<Tfalertas>());
  registrar_ventana("Tfdocsarti", "Documentos por artículo", fabrica_con_creacion<Tfdocsarti>());
  registrar_ventana("Tfnvodocarti", "Registrar documento al articulo", fabrica_con_creacion<Tfnvodocarti>());
  registrar_ventana("Tfarticulosprod", "Composición producto", fabrica_con_creacion<Tfarticulosprod>());
  registrar_ventana("Tfmovarti", "Movimiento por artículo", fabrica_con_creacion<Tfmovarti>());
  // The prefixes TF and Tf both occur, here next to each other. The text repeats the exact
  // spelling of its class, so copy it from the class declaration and not from a neighbouring line.
  registrar_ventana("TFExistencias", "Existencias", fabrica_con_creacion<TFExistencias>());
  registrar_ventana("Tfreservart", "Reservas por artículo", fabrica_con_creacion<Tfreservart>());
  registrar_ventana("Tfordeninvart", "Ordenes por artículo", fabrica_con_creacion<Tfordeninvart>());
  registrar_ventana("Tfimprarticulo", "Imprimir rótulo artículo", fabrica_con_creacion<Tfimprarticulo>());
  registrar_ventana("Tfmovlote", "Movimiento por lote", fabrica_con_creacion<Tfmovlote>());
  registrar_ventana("Tfdocserial", "Documentos serial", fabrica_con_creacion<Tfdocserial>());
  registrar_ventana("Tfbuscdocserial", "Busqueda documentos lote/serial", fabrica_con_creacion<Tfbuscdocserial>());
  registrar_ventana("TFExistercero", "Existencias por tercero", fabrica_con_creacion<TFExistercero>());
  registrar_ventana("Tfhistcostos", "Histórico costos", fabrica_con_creacion<Tfhistcostos>());
  registrar_ventana("Tfequivaleart", "Equivalencias", fabrica_con_creacion<Tfequivaleart>());
  registrar_ventana("Tfconsprecios", "Consulta de Precios", fabrica_con_creacion<Tfconsprecios>());
  registrar_ventana("Tfvtasanualesa", "Ventas anuales por artículo", fabrica_con_creacion<Tfvtasanualesa>());
  registrar_ventana("Tfartxcli", "Ventas por cliente", fabrica_con_creacion<Tfartxcli>());
  // A further article window needs its header among the includes above and its own line in this
  // function.
  registrar_ventana("Tflistartmas", "Listas de artículos", fabrica_con_creacion<Tflistartmas>());
}

}  // namespace kv
