// "Nuevo Activo": a new fixed asset with its accounts in both books. Choosing its group fills the depreciation
// months of both books from the group (the user may change them); F9 opens the chart of the tab showing.
// Example: group EQUIPO DE COMPUTO gives "Meses depreciación:" 60 and "Vida útil:" 72.
#pragma once

#include "accounting/ficha_activo.h"

class Tfnvoactivo : public VentanaActivo {
  Q_OBJECT
 public:
  explicit Tfnvoactivo(QWidget* parent = nullptr);
  void FormCreate();

 protected:
  void al_cambiar_grupo() override;
};
