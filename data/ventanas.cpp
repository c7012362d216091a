#include "data/ventanas.h"

#include <QDialog>
#include <QHash>

#include "platform/dialogos.h"

#include "data/dm.h"

namespace kv {
namespace {

QHash<QString, FabricaVentana>& fabricas() {
  static QHash<QString, FabricaVentana> f;
  return f;
}

QString descripcion(const QString& clase) {
  static const QHash<QString, QString> nombres = {{"Tfrecicaja", "Recibo de caja"},
                                                  {"Tfcuadcaja", "Cuadre de caja"},
                                                  {"Tfchaterror", "Asistente"},
                                                  {"Tfbuscfactura", "Búsqueda de facturas"},
                                                  {"Tfimprrecicaja", "Impresión del recibo"},
                                                  {"Tfimprfactura", "Impresión de la factura"},
                                                  {"Tfcontabiliza", "Revisión de la contabilización"},
                                                  {"Tfconsfactventa", "Factura de venta"},
                                                  {"Tfcrucesdoc", "Cruces de documentos"},
                                                  {"Tfabonoscli", "Abonos al documento"},
                                                  {"Tfenviocorreo", "Envío de correo"},
                                                  {"Tfnotasdoc", "Notas al documento"}};
  return nombres.value(clase, clase);
}

std::function<void(QWidget*)>& contenedor() {
  static std::function<void(QWidget*)> c;
  return c;
}

}  // namespace

void ejecutar_modal(QWidget* ventana) {
  if (auto* d = qobject_cast<QDialog*>(ventana)) {
    kv::dialogos().ejecutar(d);
    delete d;
    return;
  }
  ventana->setWindowModality(Qt::ApplicationModal);
  ventana->setAttribute(Qt::WA_DeleteOnClose);
  ventana->show();
}

void mostrar_hija(QWidget* ventana) {
  if (contenedor())
    contenedor()(ventana);
  else
    ventana->show();
}

void set_contenedor_hijas(std::function<void(QWidget*)> agregar) { contenedor() = std::move(agregar); }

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
