// The view of a stored inventory entry (type 11), "Consulta de Entradas de mercancía": the view frame
// (ui/vista_documento.h) with the entry's row, its header (prefix, number, date, reference, third party, warehouse,
// concept, merchandise order), its line columns (costs in both books, discount, lot and expiry, stand) and "F9:
// Rótulos", the labels of its lines. The opener writes the entry's id into TfdmInv.id_entrada. Example: EN 000001
// opens from the cross-references of invoice FV 00000002.
#pragma once

#include "ui/vista_documento.h"

class Tfedtentrada : public kv::VistaDocumento {
  Q_OBJECT
 public:
  explicit Tfedtentrada(QWidget* parent = nullptr);

  // "F9: Rótulos": the label window on the entry's lines.
  void AdvGlowButton2Click();
};
