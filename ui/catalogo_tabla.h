// The base of the catalogue windows of every area (the articles' brands and manufacturers, the third parties'
// cities, countries and groups, the suppliers' groups and banks): one table edited in place in a grid with its
// navigator, F2 and "F2: Grabar" posting the row being typed and applying every change through the window's own
// store (its right, its transaction, its copies) and closing, Esc and "Esc:Salir" dropping what was not applied.
// A refused store keeps the window and its rows. Example: in "Bancos" the user adds bank 13 and F2 stores it.
#pragma once

#include <QString>

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {

class ClientDataSet;
class GrillaEdicion;

class VentanaCatalogo : public Ventana {
  Q_OBJECT
 public:
  struct Tabla {
    QString tabla, sql, clave;
    // A row posted without its code is dropped without a message.
    bool descartar_sin_clave = true;
    QString grabar = "F2: Grabar", salir = "Esc:Salir";
  };

  ClientDataSet* TTabla;
  GrillaEdicion* DBGrid1;
  QFrame* Panel1;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  // Applies every change and closes; false (the window stays with its rows) when the store refused.
  bool SBGrabarClick();

 protected:
  VentanaCatalogo(QWidget* parent, ModificadoresTeclas regla, const Tabla& t);
  // The creation's common steps: providers, search delay, panel colour, the whole table read.
  void abrir_tabla();
  // The window's store of the pending changes; false when nothing was stored (told to the user).
  virtual bool aplicar() = 0;
  // Posts the row being typed; a row without its code is dropped (true), one the dataset refuses stays (false).
  bool grabar_fila();
  void FormClose() override;
};

}  // namespace kv
