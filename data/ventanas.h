// The one place where windows are opened by their class name ("Tfrecicaja", "Tfcuadcaja", ...). Each area
// registers its windows here at start-up, each with its caption and, once it is built, its factory; opening a
// window without a factory says in the status bar that it is not available yet ("La ventana Cuadre de caja no
// está disponible todavía."). Data modules open windows this way too, so data/ never includes a window.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>

class QWidget;

namespace kv {

class ClientDataSet;

using FabricaVentana = std::function<QWidget*(QWidget* padre)>;

// A window of an area: its caption, and its factory when it is built (empty: not available yet).
void registrar_ventana(const QString& clase, const QString& titulo, FabricaVentana fabrica = {});

// The factory of a window without a creation step of its own.
template <typename Ventana>
FabricaVentana fabrica() {
  return [](QWidget* padre) -> QWidget* { return new Ventana(padre); };
}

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
// The classes registered with a factory, sorted: the windows this edition builds.
QStringList ventanas_construidas();
// The caption a window was registered with; the class name when it was not registered.
QString titulo_ventana(const QString& clase);
// Creates the window (the caller shows it as an MDI child or modally); nullptr when it is not available (the
// status bar says so) or when its creation refused.
QWidget* crear_ventana(const QString& clase, QWidget* padre = nullptr);
// Shows a created window modally and frees it; returns when the window has closed, with its result code
// (QDialog::Accepted or Rejected). A window that is not a dialog runs inside one. Every modal run goes through
// the dialog seam, so tests can answer it.
int ejecutar_modal(QWidget* ventana);
// The result the modal run of a window that is not a dialog ends with when the window closes: Accepted unless the
// window set another (a picker closed without a choice gives Rejected).
void fijar_resultado_modal(QWidget* ventana, int resultado);
// Shows a created window as a child of the main window (or on its own when there is none). A window opened from
// inside a modal run (its opener's window is a dialog) would sit behind that dialog, where no key reaches it: it
// runs modally itself instead, and the call returns when it has closed and is freed (then true).
bool mostrar_hija(QWidget* ventana);
// True when the widget works inside a modal run: its window is a dialog (one of the program's modal windows, or the
// one a window that is not a dialog runs in). What it opens must run modally too.
bool dentro_de_modal(const QWidget* w);
// True when the window is what a modal run shows in the dialog it made for it: that dialog's activation is its own.
bool en_marco_modal(const QWidget* ventana);
// The main window installs how it takes children.
void set_contenedor_hijas(std::function<void(QWidget*)> agregar);
// The status-bar notice for a window that is not available yet.
QString texto_no_disponible(const QString& clase);
// The status-bar notice for a menu entry this edition gives no command, by its caption ("&Nuevo Artículo").
QString texto_opcion_no_disponible(const QString& titulo);

// A chooser opened by class name whose grid shows rows the caller prepared (e.g. the accounting interfaces that
// fit a document); accepting leaves the dataset's cursor on the chosen row.
class VentanaEleccion {
 public:
  virtual ~VentanaEleccion() = default;
  virtual void set_origen(ClientDataSet* filas) = 0;
};
// Opens the chooser modally on the rows; true when the user accepted (the cursor is on the choice). False when
// cancelled or when the chooser is not available.
bool ejecutar_eleccion(const QString& clase, ClientDataSet& filas);

}  // namespace kv
