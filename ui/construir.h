// Window layouts written as data: a tree of rows, columns, forms and controls, each control carrying the name
// its window gives it (the object name tests and the status bar find) and the member it is kept in. The tree is
// built once, in reading order, which is also the order Tab follows. Example, a part of the counter receipt:
//
//   construir(this, columna({
//       formulario({{"Recibo:", etiqueta(LNumero, "LNumero")},
//                   {"Factura:", fila({campo(Edit1, "Edit1", {.ancho = 60, .largo = 4}), campo(Nrofac, "Nrofac"),
//                                      boton(SpeedButton1, "SpeedButton1", "F8", {.sin_foco = true})})}}),
//       nuevo(GPago, "GPago").estirar(1),
//       fila({estirar(), boton(BitBtn1, "BitBtn1", "F2:Grabar"), boton(BitBtn2, "BitBtn2", "Esc:Cancelar")}),
//   }));
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kv::ui {

// The widest a field shown only grows for its text, and a closed list for its choice: a text longer than that (a
// note) is cut, and its tool tip shows it whole.
inline constexpr int kAnchoLectura = 480;

// How a control looks and behaves; every member has a plain default.
struct Opciones {
  int ancho = 0;  // fixed width in pixels (0: as the layout gives)
  int alto = 0;   // fixed height in pixels
  int largo = 0;  // most characters a field takes
  // Shown only: Tab skips it and a long text shows from its start. A list shown only is off. Every field widens to
  // show the text it is given whole (up to kAnchoLectura; its width, or the layout's, is the least it takes), and
  // every closed list its choice; a field the user types in, not while the user types.
  bool solo_lectura = false;
  // A long code the user copies (a CUFE): shown only, at the width it is given; a click puts the cursor in it to
  // scroll it and copy it.
  bool codigo = false;
  bool monto = false;  // an amount: right-aligned
  bool clave = false;  // typed characters shown as '*'
  bool oculto = false;
  bool sin_foco = false;  // neither Tab nor a click gives it the focus (a button beside a field that has a key)
  // A button beside a field: Tab reaches it and Space presses it, a click leaves the focus where it was, and Enter
  // moving on from field to field passes it.
  bool junto_campo = false;
  bool marcada = false;  // check boxes and options: ticked at start
  int puntos = 0;        // font size added to the window's (big amounts)
  bool negrita = false;
};

// A piece of the layout: a control, or a row, column, grid or form of pieces.
class Nodo {
 public:
  // Stretch factor in the row or column that holds it.
  Nodo& estirar(int factor = 1) {
    estiramiento_ = factor;
    return *this;
  }

  std::function<QWidget*(QWidget* padre)> widget;
  std::function<QLayout*(QWidget* padre)> capa;
  int espacio = -1;  // >= 0: fixed space; with both above empty and -1: flexible space
  int estiramiento_ = 0;
};

// --- layouts -----------------------------------------------------------------------------------------------

Nodo columna(std::initializer_list<Nodo> hijos, int margen = -1);
Nodo fila(std::initializer_list<Nodo> hijos, int margen = -1);
// Rows of cells; nada() leaves a cell empty.
Nodo rejilla(std::initializer_list<std::initializer_list<Nodo>> filas);
// The same from rows made at run time (a frame's fields, as its row of parameters lists them).
Nodo rejilla(std::vector<std::vector<Nodo>> filas);
// Caption and control per row; a caption with "&" moves the focus to its control with Alt.
Nodo formulario(std::initializer_list<std::pair<QString, Nodo>> filas);
Nodo estirar();
Nodo espacio(int pixeles);
Nodo nada();

// --- containers --------------------------------------------------------------------------------------------

// A panel (a frame with the layout inside).
Nodo panel(QFrame*& destino, const QString& nombre, Nodo contenido);
Nodo panel(const QString& nombre, Nodo contenido);
// A titled box.
Nodo grupo(QGroupBox*& destino, const QString& nombre, const QString& titulo, Nodo contenido);

// --- controls ----------------------------------------------------------------------------------------------

Nodo etiqueta(const QString& texto, Opciones o = {});
Nodo etiqueta(QLabel*& destino, const QString& nombre, const QString& texto = {}, Opciones o = {});
Nodo campo(QLineEdit*& destino, const QString& nombre, Opciones o = {});
Nodo lista(QComboBox*& destino, const QString& nombre, Opciones o = {});
// A date field (ui/campo_fecha.h): typed over as a masked field, Tab leaves it.
Nodo fecha(QDateEdit*& destino, const QString& nombre, Opciones o = {});
Nodo boton(QPushButton*& destino, const QString& nombre, const QString& texto, Opciones o = {});
Nodo boton(QToolButton*& destino, const QString& nombre, const QString& texto, Opciones o = {});
Nodo casilla(QCheckBox*& destino, const QString& nombre, const QString& texto, Opciones o = {});
Nodo opcion(QRadioButton*& destino, const QString& nombre, const QString& texto, Opciones o = {});
// A control the window made itself (grids, previews): it is put in its place and named.
Nodo control(QWidget* w, const QString& nombre = {});

// A control of any class, made here and kept in `destino`: `ajustar` finishes it.
template <typename W>
Nodo nuevo(W*& destino, const QString& nombre, std::function<void(W*)> ajustar = {}) {
  Nodo n;
  W** d = &destino;
  n.widget = [d, nombre, ajustar](QWidget* padre) -> QWidget* {
    auto* w = new W(padre);
    w->setObjectName(nombre);
    *d = w;
    if (ajustar) ajustar(w);
    return w;
  };
  return n;
}

// Builds the tree as the window's layout.
void construir(QWidget* ventana, const Nodo& raiz);
// Builds the tree inside an existing container widget.
QLayout* construir_capa(QWidget* padre, const Nodo& raiz);

// Applies the options that every control shares (size, hiding, focus, font).
void aplicar(QWidget* w, const Opciones& o);

// A read-only field that Tab skips and that shows a long text from its start (the company name beside its
// code), built outside a layout tree.
QLineEdit* campo_solo_lectura(QWidget* padre, const QString& nombre);

// The caption the user reads beside a control: its form label, else the label just before it on its row, without
// its "&" and its ":"; empty when it has none (the layout must have placed the window's controls).
QString rotulo_de(const QWidget* control);
// Gives the keys to a control, first showing the tab pages it lies on (a refused field on a tab not in sight).
void enfocar(QWidget* control);

// The mnemonics ("&Número" gives Alt+N) used by more than one visible control of the window, each as the
// letter and the controls' texts; empty when every Alt key reaches one control.
std::vector<std::pair<QChar, QStringList>> mnemonicos_repetidos(QWidget* ventana);

}  // namespace kv::ui
