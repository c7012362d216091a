// "Revision Precios Compras": the one panel of the purchase invoice view's "F10:Rev. Precios" and the supplier
// delivery note view's "F10:Revisar Precios". Over the view it proposes, for one price list, a row per line of the
// document: the article's price, cost, percent, suggestion and difference; "Nuevo" and "Cambiar" are typed.
// "F2:Aceptar" stores the ticked rows as a new revision (type 39) and, when articles are replicated, writes their new
// prices into the revision's list of every active replica company; "Esc:Cancelar" (and Esc, over the purchase
// invoice view) hides it, keeping what was typed.
// The panel is prepared the first time it opens and lives as long as its view. Example: FC 000101 with two lines
// proposes cola and water in list 1; water ticked at 2,600 and accepted gives RP 000001 with one line.
#pragma once

#include <QFrame>
#include <QString>
#include <vector>

#include "data/revision_precios.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class ClientDataSet;
class GrillaEdicion;
class MarcoVista;

// What differs between the views that carry the panel.
struct FilaRevisionPrecios {
  ClientDataSet* lineas = nullptr;  // the view's lines, read by position (the view's current line stays)
  QString columna_articulo = "ARTI_COD";
  QString modulo;  // the view's right, option 3
  // Given, the panel is one of the view's panels: Esc hides it and the view's lines take the keys. Without it the
  // view's Esc stays in force over the panel (the supplier delivery note's).
  MarcoVista* marco = nullptr;
};

class PanelRevisionPrecios : public QFrame {
  Q_OBJECT
 public:
  PanelRevisionPrecios(const FilaRevisionPrecios& fila, QWidget* vista);

  // "F10": the right, a document with lines, the first time the preparation; then the panel is shown.
  void abrir();
  void AceptarClick();   // "F2:Aceptar"
  void CancelarClick();  // "Esc:Cancelar"

  // The revision in progress (after a good accept, the next one).
  const RevisionPrecios& revision() const { return revision_; }
  // The last revision stored by this panel.
  const RevisionPrecios& ultima_grabada() const { return grabada_; }

  QComboBox* CPrefijo;
  QLineEdit* ENumero;
  QCheckBox* CConfirmado;
  QComboBox* CListas;
  QCheckBox* CIva;
  QLineEdit* EUtilidad;
  QLineEdit* EMargen;
  ClientDataSet* CReviprecio;
  GrillaEdicion* Grilla;
  QPushButton* Aceptar;
  QPushButton* Cancelar;

 private:
  bool preparar();
  void cargar_prefijos();
  void nueva_revision();
  void poner_lista(int lista);
  void cambio_lista();
  void construir_filas();
  void agregar_fila(const PropuestaPrecio& p);
  std::vector<PropuestaPrecio> marcadas() const;

  FilaRevisionPrecios fila_;
  bool preparada_ = false;
  bool omitir_cambio_lista_ = false;
  bool sugerir_utilidad_ = false;
  int lista_revision_ = 0;
  RevisionPrecios revision_;
  RevisionPrecios grabada_;
};

}  // namespace kv
