// "Lotes" (Tflistalotes): the lots of one article in one warehouse with each lot's balance and expiry, for a look
// while counting stock; Enter or "F2:Selecciona" hands the current lot back.
// Example: the yoghurt 3001 in warehouse 01 lists LF2611A, LF2611B and LF2612C, the one that expires first first.
#pragma once

#include "ui/ventana.h"

class QLineEdit;
class QPushButton;
class QFrame;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tflistalotes : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tflistalotes(QWidget* parent = nullptr);

  void FormCreate();
  void SpeedButton2Click();  // "F2:Selecciona"
  void SpeedButton1Click();  // "Esc:Salir"

  kv::ClientDataSet* CLotes;
  kv::Grilla* DBGrid1;
  QLineEdit* EArticulo;
  QPushButton* SpeedButton2;  // "F2:Selecciona"
  QPushButton* SpeedButton1;  // "Esc:Salir"
  QFrame* AdvPanel1;

 protected:
  void FormActivate() override;
  void FormClose() override;
};
