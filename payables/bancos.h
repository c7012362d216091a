// "Bancos": the banks that a supplier's payment data names (PROV_BANCO), typed in the grid and applied all at
// once by F2 with option 80 of "BANCOS"; Esc drops what was not applied. Example: bank 13 BBVA COLOMBIA, NIT
// 860003020, then F2 (Ctrl+F2 too; not while Alt alone is held).
#pragma once

#include "payables/catalogo_proveedor.h"

class Tfbancos : public CatalogoProveedor {
  Q_OBJECT
 public:
  explicit Tfbancos(QWidget* parent = nullptr);
  void FormCreate();
};
