// What the windows of salespeople and collectors share (salespeople, their groups and lists, commission
// brackets, sales history, collectors and their brackets): one table edited in place in a grid, a row left without
// its required values dropped without a message, and F2 storing every pending change in ONE transaction (a row
// being typed without one of them refuses the store, saying which, and stays). A refusal is told, nothing is stored and
// the window stays open with its rows, to be mended and stored again. Example: in "Grupos vendedores" the user adds
// group 3 CORPORATIVOS; F2 stores it and closes.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class CatalogoVendedor : public kv::Ventana {
  Q_OBJECT
 public:
  struct Definicion {
    QString objeto, titulo, tabla, sql, datos = "TTabla";
    QStringList claves;
    QList<std::pair<QString, QString>> columnas;  // field and caption, in their order
    QStringList si_no;                            // check-box columns ('S' / 'N')
    QStringList requeridos;                       // a row posted without one of them is dropped
    QString archivo;                              // the name the grid menu proposes when saving
    QString grabar = "F2: Grabar", salir = "Esc:Salir";
    // Option 70 of FACTURACION is needed to open the window.
    bool acceso = false;
    int alto = 213, ancho = 580, margen_alto = 140, margen_ancho = 125;
  };
  CatalogoVendedor(QWidget* parent, Definicion d);

  kv::ClientDataSet* TTabla;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the save and exit buttons the catalogue's definition names
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  // Opens the table; false (after the message) when the user may not use the window.
  virtual bool FormCreate();
  // Stores the pending changes and closes; false, with the window open, when nothing was stored.
  bool SBGrabarClick();
  // Posts the row being typed and stores every pending change; false when the store was refused (told already). A
  // row typed without one of its required values refuses the store and stays as typed; one nothing was typed into
  // is dropped.
  bool aplicar();

 protected:
  void FormClose() override;
  // Stores what aplicar() has posted; the brackets number their new lines here.
  virtual bool guardar();
  // Why the row being typed cannot be stored: one of its required values is missing while another was typed.
  QString falta_en_fila() const;
  // A button of the lower panel, before "Esc:Salir".
  QPushButton* agregar_boton(QPushButton*& boton, const QString& nombre, const QString& texto);

 private:
  Definicion d_;
  QMap<QString, QVariant> nueva_fila_;  // what a new row holds when it comes, before anything is typed
};

namespace kv::vendedores {
// Option 70 of FACTURACION (the salespeople's windows); refused, the message is shown and false returned.
bool acceso_vendedores();
}  // namespace kv::vendedores
