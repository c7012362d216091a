// "Compras por artículo" (Tfcmpxarti): the purchase invoices and orders of one article between two dates, with
// supplier, quantity, cost and total; F4 opens the row's document.
// Example: opened on 2026/12/15, the range is 2025/12/01 to 2026/12/31.
#pragma once

#include <QDate>

#include "ui/ventana.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfcmpxarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcmpxarti(QWidget* parent = nullptr);

  kv::ClientDataSet* CCompras;
  kv::Grilla* DBGrid1;
  QDateEdit* Desde;
  QDateEdit* Hasta;
  QLineEdit* Articulo;
  QCheckBox* CBFiltros;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  QPushButton* SBActualizar;

  bool FormCreate();
  // The article's rows in the range, read again.
  void leer();
  void SBConsultarClick();
  const QString& articulo() const { return articulo_; }

 protected:
  void FormActivate() override;
  void FormClose() override;

 private:
  QString articulo_;
  bool listo_ = false;         // both dates set up
  bool recien_leida_ = false;  // read by the opening, not yet activated
};
