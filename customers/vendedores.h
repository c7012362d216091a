// The salespeople ("Vendedores"), edited in place, and the door to what hangs on a salesperson: "F5:Comisiones"
// (the brackets), "F8:Presupuesto" (the monthly budget), "F9:Puntos", "Doctos" (these store the pending changes
// first and open nothing when the store is refused), "F6:Metas" (opens without storing), "F7:Grupos" and
// "F11:Listas". The points of sale offered are those of the user's branch and of branch 0; the sub-centres
// those of the row's centre. Example: the user gives salesperson 3 the centre 02; "Subcentro" offers 01 and 02.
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
