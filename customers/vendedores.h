// "Vendedores" (Tfvendedores): the salespeople, edited in place, and the door to their commissions, budget, points,
// documents, targets, groups and lists.
// Example: salesperson 3 given the centre 02: "Subcentro" offers 01 and 02.
#pragma once

#include "customers/catalogo_vendedor.h"

namespace kv {
class ClientDataSet;
}

class Tfvendedores : public CatalogoVendedor {
  Q_OBJECT
 public:
  explicit Tfvendedores(QWidget* parent = nullptr);
  kv::ClientDataSet* CPuntos;
  kv::ClientDataSet* CListas;
  kv::ClientDataSet* CSucursales;
  kv::ClientDataSet* CProyectos;
  kv::ClientDataSet* CCentros;
  kv::ClientDataSet* CEstados;
  QPushButton* SBComisiones;
  QPushButton* SBPresupuesto;
  QPushButton* SBPuntos;
  QPushButton* SBMetas;
  QPushButton* SBGrupos;
  QPushButton* SBDoctos;
  QPushButton* SBListas;

  bool FormCreate() override;
  void SBComisionesClick();
  void SBPresupuestoClick();
  void SBPuntosClick();
  void SBMetasClick();
  void SBDoctosClick();
  // The sub-centres offered: those of the current row's centre (a row without centre keeps the last list).
  void subcentros();

 private:
  // Stores first, then hands the current code over and opens the window.
  void abrir_con_codigo(const QString& clase, bool grabar_antes);
};
