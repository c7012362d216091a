// "Grupos acreedores": the supplier groups with the accounts of both books that a supplier of the group takes by
// default. Rows are typed in the grid and F2 applies them all at once (with the supplier windows' right), Esc
// drops what was not applied. A changed "Cta. pagar", "Cta. Retefte", "Cta. ReteIVA" or "Cta. Ret. ICA" is
// judged by the chart (a refused account empties the cell); a double click on an account column picks it from
// the chart of its book. Example: group 03 ASEO with "Cta. pagar" 220505 picked by a double click, then F2.
#pragma once

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfgruprov : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfgruprov(QWidget* parent = nullptr);

  kv::ClientDataSet* TGruposprv;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  // Applies every change and closes; refused, the window stays with its rows.
  bool SBGrabarClick();
  // A double click on a column: an account column opens the chart of its book; any other does nothing.
  void DBGrid1DblClick(const QString& campo);

  static const QStringList& cuentas_locales();
  static const QStringList& cuentas_niif();

 protected:
  void FormClose() override;

 private:
  void cuenta_cambiada(const QString& campo);
  bool juzgando_ = false;
};
