// "Aprobar movimientos" (Tfokmov): marks as reviewed every voucher of one type in a range of dates, prefixes,
// numbers and third parties; F3 approves and closes.
// Example: type CC, prefix "...", dates 20260101 to 20261331 approve every CC voucher of 2026.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Tfokmov : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfokmov(QWidget* parent = nullptr);

  QComboBox* DBLookupComboBox1;  // voucher type, by name
  QComboBox* DBLookupComboBox2;  // prefix, with "..."
  QLineEdit* Edit1;              // dates from
  QLineEdit* Edit2;              // dates to
  QLineEdit* Edit3;              // numbers from
  QLineEdit* Edit4;              // numbers to
  QLineEdit* Edit5;              // third parties from
  QLineEdit* Edit6;              // third parties to
  QFrame* Panel2;                // "Aprobando movimientos ..."
  QProgressBar* ProgressBar1;
  QFrame* Panel1;  // the buttons "F2:Cambiar" to "Esc:Salir"
  QPushButton* SBCambiar;
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void DBLookupComboBox1Change();
  void SBCambiarClick();  // F3

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QLineEdit* tercero_pedido_ = nullptr;  // the third-party box that asked for a choice
};
