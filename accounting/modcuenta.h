// The account editors of the local chart (Tfmodcuenta, "Modificar cuenta") and of the NIIF chart (Tfmodcuentaniif),
// one account at a time, walking the chart by code with F4/F5.
// Example: "Terceros" ticked on 1105 and Yes tick it on 110505 too, but not on 1106.
#pragma once

#include <QStringList>

#include "accounting/formulario_cuenta.h"

class Tfmodcuenta : public VentanaCuenta {
  Q_OBJECT
 public:
  explicit Tfmodcuenta(QWidget* parent = nullptr, bool niif = false);

  QFrame* Panel1;        // the buttons "F2:Grabar" to "Esc:Salir"
  QPushButton* BitBtn1;  // F2:Grabar
  QPushButton* SBAnterior;
  QPushButton* SBSiguiente;
  QPushButton* SBInventario;
  QPushButton* BitBtn2;  // Esc:Salir

  void FormCreate();
  void BitBtn1Click();
  void SBAnteriorClick();
  void SBSiguienteClick();
  void SBInventarioClick();

  QString codigo_actual() const { return codigos_.value(pos_); }
  bool flags_bloqueados() const { return bloqueada_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // Shows the account at pos_ with its lock, audit line and withholding fields, and remembers it as stored.
  void cargar();
  // Stores what changed without the sub-account question; false when the store was refused (told).
  bool guardar_al_mover();
  void mover(int paso);

  QStringList codigos_;
  int pos_ = 0;
  bool bloqueada_ = false;
  kv::CuentaEditada guardada_;
  int tope_ = 0;  // -1 the start, +1 the end already reached by a move
};

class Tfmodcuentaniif : public Tfmodcuenta {
  Q_OBJECT
 public:
  explicit Tfmodcuentaniif(QWidget* parent = nullptr) : Tfmodcuenta(parent, true) {}
};
