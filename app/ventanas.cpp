/*
 * Keeps a table from window class name to factory, so that a window can be opened by name alone.
 * Registering fills the table and crear_ventana looks the name up. A name has to be registered
 * before it is asked for: until then the caller gets a null pointer and, when fdm exists, the
 * status bar shows a warning.
 */
#include "app/ventanas.h"

#include <QHash>

#include "data/dm.h"

namespace kv {
namespace {

QHash<QString, FabricaVentana>& fabricas() {
  static QHash<QString, FabricaVentana> f;
  return f;
}

QString descripcion(const QString& clase) {
  static const QHash<QString, QString> nombres = {
      {"Tfrecicaja", "Recibo de caja"},     {"Tfcuadcaja", "Cuadre de caja"},
      {"Tfchaterror", "Asistente"},         {"Tfbuscfactura", "Búsqueda de facturas"},
      {"Tfimprrecicaja", "Impresión del recibo"}, {"Tfimprfactura", "Impresión de la factura"},
      {"Tfcontabiliza", "Revisión de la contabilización"}};
  return nombres.value(clase, clase);
}

}  // namespace

// A second registration under the same name replaces the first.
void registrar_ventana(const QString& clase, FabricaVentana fabrica) { fabricas().insert(clase, std::move(fabrica)); }

bool ventana_disponible(const QString& clase) { return fabricas().contains(clase); }

QString texto_no_disponible(const QString& clase) {
  return "La ventana " + descripcion(clase) + " no está disponible todavía.";
}

QWidget* crear_ventana(const QString& clase, QWidget* padre) {
  auto it = fabricas().constFind(clase);
  if (it != fabricas().constEnd()) return (*it)(padre);
  if (fdm) {
    // Before the log-in there is no configured duration yet: use a few seconds.
    fdm->barra()->mostrar_advertencia(texto_no_disponible(clase), 5000);
  }
  return nullptr;
}

}  // namespace kv
