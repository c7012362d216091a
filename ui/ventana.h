// The bases of the program's windows. A window states its keys as a table, lets Enter move on as Tab in its
// fields, runs every action through the central error handling, places itself in the main window's MDI area by
// its own formula and, when a search window it opened closes, becomes active again and takes the choice.
// Example, the counter receipt: teclas->agregar(Qt::Key_F2, [this] { BitBtn1Click(); }); F8 opens the invoice
// search with abrir_eleccion("Tfbuscfactura", [this] { FormActivate(); }), and closing the search with an
// invoice chosen brings the receipt back with that invoice loaded.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "data/teclas.h"

class QAbstractButton;
class QMdiSubWindow;

namespace kv {

// Where a window sits in the main window's client area (the MDI area).
struct Colocacion {
  enum class Tipo { Libre, Centrada, Escalonada, Catalogo };
  Tipo tipo = Tipo::Libre;
  QSize tamano;  // the window's own size (centred windows)
  int margen_alto = 0;
  int margen_ancho = 0;

  // A window of fixed size: top = ceil((client height - height - a) / 2), left = ceil((client width - width -
  // b) / 2).
  static Colocacion centrada(int ancho, int alto, int a, int b);
  // A list or document window after the open children: height = client height - 8 n - a, width = client width
  // - 6 n - b, top = 8 n, left = 6 n.
  static Colocacion escalonada(int a, int b);
  // A catalogue window: height = client height - a, width = client width - b, top = 8 n, left = 10 n + izquierda.
  static Colocacion catalogo(int a, int b, int izquierda);
  int izquierda = 0;
  // The geometry in a client area of that size holding `hijas` other children.
  QRect geometria(QSize cliente, int hijas) const;
};

// Actions of buttons and keys run through Tfdm::protegido.
void proteger(const std::function<void()>& accion);
// The button's click runs the action, protected.
void al_pulsar(QAbstractButton* boton, const std::function<void()>& accion);
// A button that shows and is enabled: only then does a key act as it.
bool boton_disponible(const QAbstractButton* boton);
// The button's click runs the action, and so does the key while the button is available.
void tecla_de_boton(TablaTeclas* teclas, int tecla, QAbstractButton* boton, const std::function<void()>& accion);
// The colour of window panels from Tfdm.color_ventana (a Windows BGR number); nothing when it is empty or not a
// number.
void pintar_panel(QWidget* panel);
// Typing in a grid searches its focused column; a pause longer than Tfdm.duracion_busquedas (400 ms when the
// setting is missing) starts a new search. Windows call it when they are created.
void instalar_duracion_busquedas();
// The usual set-up of a window's key table: protected actions and Enter as Tab in edit fields.
void preparar_teclas(TablaTeclas* teclas);

// Opens a picker of the registry modally for `dueno`, the way every opener of a picker does: Tfdm.modo_seleccion
// raised for the picker to take, the picker a window of its own with the named buttons hidden. True when the user
// chose (the choice waits in the picker's data-module field); false when the picker was closed without a choice
// or is not available yet (the status bar says so).
bool ejecutar_selector(const QString& clase, QWidget* dueno, const QStringList& ocultos = {});

// An ordinary window: an MDI child of the main window (or a window of its own when there is none).
class Ventana : public QWidget {
  Q_OBJECT
 public:
  explicit Ventana(QWidget* padre = nullptr, ModificadoresTeclas regla = ModificadoresTeclas::Ninguno);
  // Quiets the children before QWidget takes them down (callar_hijos).
  ~Ventana() override;

  TablaTeclas* teclas;
  Colocacion colocacion;

  // Opens a window of the registry by class name as a child of the main window; false when it is not available
  // (the status bar said so). When this window runs modally the other one runs modally too, on top of it: the
  // call returns when it has closed, and this window is then activated again (FormActivate).
  bool abrir_hija(const QString& clase);
  // The same for a search or picker: when it closes this window becomes the active one again and al_volver runs
  // (it reads the choice the search left in its data module's field).
  bool abrir_eleccion(const QString& clase, std::function<void()> al_volver);

  // Closes the window together with its MDI frame.
  void cerrar();
  // Closes it with the result its modal run gives the opener (a picker: Accepted after a choice).
  void cerrar_con(int resultado);
  // The MDI frame, when the window is an MDI child.
  QMdiSubWindow* marco() const;
  // The window has accepted its closing: what its fields do when they lose the focus no longer applies (the focus
  // leaves them because the window goes).
  bool cerrando() const { return cerrada_; }

  // Runs on every activation: when the window becomes the active MDI child, or the active window when it
  // stands alone; in a modal run, when it is shown and when a window it opened has closed.
  virtual void FormActivate() {}

 signals:
  // The window closed (it is freed later).
  void cerrada();

 protected:
  // false keeps the window open.
  virtual bool FormCloseQuery() { return true; }
  // The window is closing: close datasets, discard edits.
  virtual void FormClose() {}

  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void colocar();
  // The placement of a window that runs modally (the dialog made around it).
  void colocar_en_marco_modal();
  void activacion();
  void volver();
  void entregar_eleccion();
  void devolver_foco();
  bool colocada_ = false;
  bool cerrada_ = false;
  std::function<void()> al_volver_;
  // The window this one was opened from: it takes the keys back when this one closes.
  QPointer<Ventana> abridora_;
};

// A modal window (log-in, choosers, messages): the same keys and Enter as Tab.
class Dialogo : public QDialog {
  Q_OBJECT
 public:
  explicit Dialogo(QWidget* padre = nullptr, ModificadoresTeclas regla = ModificadoresTeclas::Ninguno);
  ~Dialogo() override;
  TablaTeclas* teclas;
};

}  // namespace kv
