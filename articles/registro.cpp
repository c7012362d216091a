#include "articles/registro.h"

#include "articles/articulos.h"
#include "articles/buscarti.h"
#include "articles/editararti.h"
#include "articles/nuevoarti.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_articles() {
  registrar_ventana("TFBuscarti", "Busqueda de artículos", fabrica_con_creacion<TFBuscarti>());
  registrar_ventana("TFEditararti", "Consultar/Modificar artículo", fabrica_con_creacion<TFEditararti>());
  registrar_ventana("TFNuevoarti", "Nuevo artículo", fabrica_con_creacion<TFNuevoarti>());
  registrar_ventana("Tfarticulos", "Artículos del inventario", fabrica_con_creacion<Tfarticulos>());
  registrar_ventana("Tfnvoarticulo", "Nuevo artículo", fabrica_con_creacion<Tfnvoarticulo>());
  registrar_ventana("Tfedtarticulo", "Modificar artículo", fabrica_con_creacion<Tfedtarticulo>());
  // Not built yet: the inquiries the search opens and the article's
  // satellite windows and catalogues the editor opens.
  registrar_ventana("Tfmovarti", "Movimiento de artículos");
  registrar_ventana("TFExistencias", "Existencias");
  registrar_ventana("TFExistercero", "Existencias en poder de terceros");
  registrar_ventana("Tfconsprecios", "Consulta de precios");
  registrar_ventana("Tfimprarticulo", "Rótulos de artículos");
  registrar_ventana("Tfvtasanualesa", "Ventas anuales del artículo");
  registrar_ventana("Tfartxcli", "Ventas del artículo por cliente");
  registrar_ventana("Tfbuscdocserial", "Búsqueda de lotes y seriales");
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
  registrar_ventana("Tfarticulococi", "Tiempos de preparación");
  registrar_ventana("TFGrupinve", "Grupos de inventario");
  registrar_ventana("TFMarcas", "Marcas");
  registrar_ventana("Tffabricante", "Fabricantes");
  registrar_ventana("Tftarifiva", "Tarifas de IVA");
  registrar_ventana("Tfnivelinsp", "Niveles de inspección");
}

}  // namespace kv
