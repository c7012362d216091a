// "Consulta de Entradas de mercancía" (Tfedtentrada): a stored inventory entry (type 11) with its lines' costs in
// both books, lot and expiry; "F9: Rótulos" prints the labels of its lines.
// Example: EN 000001 opens from the cross-references of invoice FV 00000002.
#pragma once

#include "ui/vista_documento.h"

class Tfedtentrada : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtentrada(QWidget* parent = nullptr);

  // "F9: Rótulos": the label window on the entry's lines.
  void AdvGlowButton2Click();
};
