// The one place where windows are opened by their class name ("Tfrecicaja", "Tfcuadcaja", ...). A window
// registers its factory here when its area is built; until then, opening it says in the status bar that
// it is not available yet.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>

class QWidget;

namespace kv {

using FabricaVentana = std::function<QWidget*(QWidget* padre)>;

void registrar_ventana(const QString& clase, FabricaVentana fabrica);

// The factory of a window with a creation handler that may refuse (returns false) or fail (throws): the
// window is freed again and nothing is opened.
template <typename Ventana>
FabricaVentana fabrica_con_creacion() {
  return [](QWidget* padre) -> QWidget* {
    std::unique_ptr<Ventana> w(new Ventana(padre));
    if constexpr (std::is_same_v<decltype(w->FormCreate()), bool>) {
      if (!w->FormCreate()) return nullptr;
    } else {
      w->FormCreate();
    }
    return w.release();
  };
}
bool ventana_disponible(const QString& clase);
// Creates the window (the caller shows it as an MDI child or modally); nullptr when it is not available.
QWidget* crear_ventana(const QString& clase, QWidget* padre = nullptr);
// Shows a created window modally (a dialog through the dialog seam) and frees it.
void ejecutar_modal(QWidget* ventana);
// Shows a created window as a child of the main window (or on its own when there is none).
void mostrar_hija(QWidget* ventana);
// The main window installs how it takes children.
void set_contenedor_hijas(std::function<void(QWidget*)> agregar);
// The status-bar notice for a window that is not available yet.
QString texto_no_disponible(const QString& clase);

}  // namespace kv
