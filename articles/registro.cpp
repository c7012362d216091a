#include "articles/registro.h"

#include "articles/buscarti.h"
#include "data/ventanas.h"

namespace kv {

void registrar_ventanas_articles() {
  registrar_ventana("TFBuscarti", "Busqueda de artículos", fabrica_con_creacion<TFBuscarti>());
  // Not built yet: the article editor, the new article, the article list and the inquiries the search opens.
  registrar_ventana("TFEditararti", "Modificar artículo");
  registrar_ventana("TFNuevoarti", "Nuevo artículo");
  registrar_ventana("Tfarticulos", "Artículos");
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
}

}  // namespace kv
