// The MDI main window (Tfprincipal): the frame of every other window, which runs the log-in on its first activation
// and shows who is logged in, where and with which receipt prefix.
// Example: after CAJERO's log-in the header shows "Usuario:" CAJERO and its receipt prefix under "Prefijo:".
#pragma once

#include <QMainWindow>
#include <functional>

#include "data/sesion.h"

class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QFrame;

class Tfprincipal : public QMainWindow, public ValoresPrincipal {
  Q_OBJECT
 public:
  explicit Tfprincipal(QWidget* parent = nullptr);
  ~Tfprincipal() override;

  QMdiArea* mdi;
  QFrame* AdvPanel1;
  QLineEdit* ECompania;
  QLineEdit* EUsuario;
  QLineEdit* TPref;
  QLabel* Image1;               // "Ketrova", at the right of the header panel
  QPushButton* AdvGlowButton1;  // "Recibos"
  QPushButton* AdvGlowButton2;  // "Cuadre caja"
  QFrame* AdvPanel2;
  QLabel* BarraEstado;
  QLabel* LabRevision;
  QAction* Cierre1;
  QAction* Salir1;

  void FormCreate();
  void FormActivate();
  void AdvGlowButton1Click();
  void AdvGlowButton2Click();
  void Cierre1Click();
  QString diraplicacion();
  QString ubicaciondb();
  // Adds a window as an MDI child and shows it.
  void agregar_hija(QWidget* ventana);

  // What ends the program when the log-in is cancelled (tests replace it).
  std::function<void()> terminar;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void crear_menu();
  void pintar_barra();
  void cortar_barra(bool nuevo);
  // The company's window colour ("COLOR VENTANA PRINCIPAL"); invalid when none or not a number.
  QColor color_ventana() const;
  void actualizar_menu_ventana();
  QList<QAction*> acciones_ventana_;
  bool texto_registrado_ = false;  // the bar's text, cut, is in the error log
};

extern Tfprincipal* fprincipal;
