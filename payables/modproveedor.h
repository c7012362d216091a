// "Modificar acreedor" (Tfmodproveedor): an existing supplier edited with its state, tax responsibilities,
// documents and e-mail; F2 stores it, copies it to the related companies and closes.
// Example: supplier 805017300, "Retenciones" with O-13 and O-47 selected in the responsibilities, F2.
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
  bool FormCloseQuery() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void tipo_cambiado(bool primera) override;
  void grupo_cambiado() override;
  void mostrar_estado();
  bool grabado_ = false;  // stored: closing loses nothing
  void escribir_responsabilidades();
};
