// "Consulta devolución en compra" (Tfconsdevolcomp): a stored purchase return (type 24) with its lines, withholdings,
// "Suma Mercancía:" and "Neto a pagar:"; nothing of the return changes here.
// Example: DC 000001, twelve colas of FC 000101 sent back to the drinks distributor.
#pragma once

#include "ui/vista_documento.h"

class Tfconsdevolcomp : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfconsdevolcomp(QWidget* parent = nullptr);

  bool FormCreate();

  // "Suma Mercancía:" and "Neto a pagar:" of the open return.
  kv::Decimal suma_mercancia() const;
  kv::Decimal neto_a_pagar() const;

  void SpeedButton6Click();  // "F12:Notas"
  void ReplicaDevClick();    // "Replica Dev"
};
