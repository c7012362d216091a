// The movements of one article between two dates (Tfmovarti): entries, issues and the running stock, with the kardex
// the values of one book; "F4:Consultar" opens the row's document.
// Example: article 1001 in March, kardex on: the opening balance, a purchase of 120 at 1,520.00, a sale of 36.
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

namespace kv {
class Ventana;
// Opens, as a child of `w`, the view of a document that moves stock with its key, through the registry: the
// key goes in the field of the type's view. With lotes_y_seriales only the types the lot and serial inquiries
// open (no production plan, no import invoice). False when no window was created (its key is not left behind).
bool abrir_documento_movimiento(Ventana* w, int tipo, const QString& id, bool lotes_y_seriales = false);
}  // namespace kv

class Tfmovarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmovarti(QWidget* parent = nullptr);

  kv::ClientDataSet* CMovarti;
  kv::ClientDataSet* CTipodoc;
  kv::Grilla* DBGrid1;
  QDateEdit* FecIni;
  QDateEdit* FecFin;
  QLineEdit* Articulo;
  QCheckBox* ckfiltro;
  QCheckBox* ckkardex;
  QCheckBox* ckniif;
  QLabel* SumEntradas;
  QLabel* SumSalidas;
  QPushButton* SBCalcula;
  QPushButton* SBActualizar;
  QPushButton* SBConsultar;
  QPushButton* SBVentasAno;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F5:Actualizar" to "Esc:Salir"

  // Takes the article and the optional dates from Tfdm (and clears them); lists nothing until asked.
  void FormCreate();
  const QString& articulo() const { return articulo_; }

  void actualice_movimiento();
  void SBConsultarClick();
  void SBVentasAnoClick();
  // Opens the view of a document of type tipo with its key, through the registry; types without a view open
  // nothing. Returns whether a window was created.
  bool abrir_documento(int tipo, const QString& id);

 protected:
  void FormClose() override;

 private:
  void columnas_kardex();
  void sumar();
  QString articulo_;
};
