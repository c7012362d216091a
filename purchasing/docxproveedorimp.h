// "Documentos por proveedor" (Tfdocxproveedorimp): a supplier's purchase orders or import requests with something
// still pending, several of which F4 consolidates into one batch for the import invoice.
// Example: 10 UND at 5.00 and 2 CAJA of 12 at 48.00 of one article give one item of 34 at 4.2941 (146.00 / 34).
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "data/decimal.h"
#include "ui/ventana.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

namespace kv::consolidacion {

// A consolidated row (CONSOLIDADO_FALTANTES) as the invoice takes it.
struct FilaConsolidada {
  QString articulo, codigo, unidad, descripcion;
  int origen = 0;  // the origin document's key
  Decimal cantidad, factor, precio;
};

// One item per article: the highest code, unit, description and origin of the group, the quantity in main units
// (sum of quantity x factor, four decimals), the price the summed value (sum of quantity x price, two decimals)
// over that quantity (four decimals, halves to even). A group whose quantity sums to zero has no price: it is left
// out and its article named in `sin_cantidad`. Articles in the order they first appear.
std::vector<FilaConsolidada> sume_por_articulo(const std::vector<FilaConsolidada>& filas, QStringList* sin_cantidad);

// "Orden imp." of the invoice: each request's prefix and number followed by ",", cut to 30 characters.
QString orden_importacion(const QStringList& solicitudes);

}  // namespace kv::consolidacion

class Tfdocxproveedorimp : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfdocxproveedorimp(QWidget* parent = nullptr);

  kv::ClientDataSet* CDocumentos;
  kv::Grilla* DBGrid1;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QCheckBox* CBFiltros;
  QPushButton* SBSalir;
  QPushButton* SBConsolidar;
  QPushButton* SBPendientes;
  QPushButton* SBSeleccionar;

  bool FormCreate();
  // Reads the list again ordered by one of its own columns, newest first.
  void leer(const QString& orden);
  void SBConsolidarClick();
  void SBPendientesClick();
  void SBSeleccionarClick();

 protected:
  void FormClose() override;

 private:
  int origen_ = 0, destino_ = 0;
  QString nit_;
  QDate fecha_;
};
