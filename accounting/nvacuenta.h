// New accounts of the local chart (Tfnvacuenta, "Nueva cuenta") and of the NIIF chart (Tfnvacuentaniif), one after
// another; the code brings its parent's line flags and F2 stores and starts the next.
// Example: 233595 under 2335 with third parties ticks "Terceros"; F2 stores it and the form is empty again.
#pragma once

#include "accounting/formulario_cuenta.h"

class Tfnvacuenta : public VentanaCuenta {
  Q_OBJECT
 public:
  explicit Tfnvacuenta(QWidget* parent = nullptr, bool niif = false);

  QFrame* Panel1;        // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* BitBtn1;  // F2:Grabar
  QPushButton* SBPuc = nullptr;
  QPushButton* SBInventario;
  QPushButton* BitBtn2;  // Esc:Cancelar

  // false: the user may not create accounts (told) and the window is not opened.
  bool FormCreate();
  // The code check: an existing code is told and emptied; a new one takes its parent's line flags.
  void CodigoChange();
  void BitBtn1Click();
  void SBPucClick();
  void SBInventarioClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // A fresh row with the defaults, the focus in "Código:".
  void nueva();
  // The adjustment accounts and nature a standard row brings (kept for the store, not shown).
  QString ctajuste_, ctacorreccion_, ajusdb_;
  // The code the check last ran on: leaving the field without changing it checks nothing again.
  QString revisado_;
};

class Tfnvacuentaniif : public Tfnvacuenta {
  Q_OBJECT
 public:
  explicit Tfnvacuentaniif(QWidget* parent = nullptr) : Tfnvacuenta(parent, true) {}
};
