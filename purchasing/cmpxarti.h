// "Compras por artículo": the purchase invoices (21) and purchase orders (23, in red) of one article between two
// dates (COMPRAS_ARTICULO_DETALLE), with supplier, quantity, cost, discount, net price and total; read on opening,
// again on every later activation and when a date changes; F4 or a double click opens the row's document: an invoice in
// Tfconsfactcomp, an order in Tfconsordencomp. Opened with the article in Tfdm.codigo_articulo (the quotation's
// "F11:Ult.Compras"). Example: opened on 2026/12/15, the range is 2025/12/01 to 2026/12/31.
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
  QFrame* Panel1;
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
