// What the six catalogues of third parties and customers share (cities, countries, receivables groups,
// segments, sales channels, receivables agreements): their table edited in place in a grid, a row left without
// its code dropped without a message, and F2 storing every pending change in ONE transaction with option 10 of
// the third parties' access module. A refusal stores nothing and keeps the window open with its rows, to be
// mended and stored again. Example: in "Ciudades" the user adds 05088 BELLO and changes a freight; F2 stores
// both and closes.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>

#include "ui/catalogo_tabla.h"

class CatalogoTercero : public kv::VentanaCatalogo {
  Q_OBJECT
 public:
  struct Definicion {
    QString objeto, titulo, tabla, sql, clave;
    QList<std::pair<QString, QString>> columnas;  // field and caption, in their order
    QStringList si_no;                            // check-box columns ('S' / 'N')
    QString archivo;                              // the name the grid menu proposes when saving
    bool celda_resaltada = false;                 // selected cell blue and yellow while the grid has the focus
    QString grabar = "F2: Grabar", salir = "Esc:Salir";
    int ancho = 372, alto = 265, margen_alto = 140, margen_ancho = 125;
  };
  CatalogoTercero(QWidget* parent, Definicion d);

  void FormCreate();

 protected:
  bool aplicar() override;
  QFrame* botones() const { return Panel1; }

 private:
  Definicion d_;
};
