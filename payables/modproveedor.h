// "Modificar acreedor": an existing supplier (the NIT the supplier list wrote into Tfdmter.nit_tercero) edited with
// its state, tax responsibilities, last audit mark, attached documents and e-mail; F2 stores the record, copies it
// to the related companies and closes. A changed group may bring the group's accounts into the supplier. Without
// the supplier windows' right "F2: Grabar" is off and the supplier can only be browsed. Example: supplier
// 805017300, "Retenciones" with O-13 and O-47 selected in the responsibilities, F2.
#pragma once

#include "payables/ficha_proveedor.h"

class Tfmodproveedor : public FichaProveedor {
  Q_OBJECT
 public:
  explicit Tfmodproveedor(QWidget* parent = nullptr);

  bool FormCreate();
  void SBGrabarClick() override;
  void SBDoctosClick();
  void CorreoClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void tipo_cambiado(bool primera) override;
  void grupo_cambiado() override;
  void mostrar_estado();
  void escribir_responsabilidades();
};
