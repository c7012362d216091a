// The view of a stored transfer between warehouses (type 13), "Consulta de traslados de mercancía": the view frame
// (ui/vista_documento.h) with the transfer's row: its header (prefix, number, date, reference, third party, the
// origin and destination warehouses by name, concept, order), "Entrega confirmada", its lines with both lots and
// their costs and taxes (the costs hidden without INVENTARIO option 5) and "Registro: " with, once confirmed,
// "Confirmacion: " and the confirmation's mark. F2 prints (Tfimprtrasferen); "F11:Contabilidad" posts it, by its
// button only. A user of the destination warehouse's branch (or of branch 0) with INVENTARIO option 33 confirms a
// transfer not confirmed yet: the box opens, "F2: Grabar" (a button, no key) stores it. Alt+F12 moves to the box.
// The opener writes the transfer's id into TfdmInv.id_traslado. Example: TR 000002 from the north warehouse opens
// for the main branch's cashier with "F2: Grabar"; ticking the box and pressing it confirms it.
#pragma once

#include "ui/vista_documento.h"

class QLineEdit;

class Tfedttraslado : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedttraslado(QWidget* parent = nullptr);

  bool FormCreate();
  // "F2: Grabar": stores the delivery confirmation.
  void SpeedButton11Click();
  bool en_confirmacion() const { return confirmacion_; }

  QCheckBox* CBConfirma = nullptr;   // "Entrega confirmada"
  QLineEdit* ENomTercero = nullptr;  // the third party's name beside "Tercero:"
  QPushButton* SpeedButton11 = nullptr;

 protected:
  void FormActivate() override;

 private:
  bool confirmacion_ = false;
};
