// What the supplier master's two catalogues share ("Grupos acreedores", "Bancos"): their table edited in place in a
// grid with its navigator and pop-up menu, F2 applying every change through the window's store and closing (a
// refused apply keeps the window and its rows), Esc and any other close dropping what was not applied.
#pragma once

#include <QString>
#include <functional>

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class CatalogoProveedor : public kv::Ventana {
  Q_OBJECT
 public:
  kv::ClientDataSet* TTabla;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  // Applies every change and closes; refused, the window stays with its rows.
  bool SBGrabarClick();

 protected:
  // sql reads the whole table; grabar applies the dataset's changes in one transaction (false: refused, told).
  CatalogoProveedor(QWidget* parent, kv::ModificadoresTeclas regla, const QString& tabla, const QString& sql,
                    const QString& clave, std::function<bool(kv::ClientDataSet&)> grabar);
  // The creation's common steps: providers, search delay, panel colour, the whole table read.
  void abrir_tabla();
  void FormClose() override;

 private:
  std::function<bool(kv::ClientDataSet&)> grabar_;
};
