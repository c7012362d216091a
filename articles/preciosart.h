// "Precios artículo" (Tfpreciosart): the sale prices of one article, one row per price list, with its limits, costs
// and a revision against the suggested prices; F2 stores them in one transaction and sends them on.
// Example: 1075 typed as the price of a row with rounding code 5 shows 1100; F6 copies the general list's price.
#pragma once

#include <optional>

#include "articles/precios_articulo.h"
#include "data/campo_monto.h"
#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfpreciosart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfpreciosart(QWidget* parent = nullptr);

  kv::ClientDataSet* CPreciosart;
  kv::ClientDataSet* CListas;
  kv::ClientDataSet* CRevision;
  kv::GrillaEdicion* DBGrid1;
  kv::GrillaEdicion* DBGridRevision;
  QLineEdit* EArticulo;
  QLineEdit* EDescripcion;
  QLineEdit* EPrecioMin;
  QLineEdit* EPrecioMinImp;
  QLineEdit* EPrecioMax;
  QLineEdit* EPrecioMaxImp;
  QLineEdit* EDtoMax;
  QLineEdit* ECostoProm;
  QLineEdit* ECostoPromImp;
  QLineEdit* EUltCosto;
  QLineEdit* EUltCostoImp;
  QLineEdit* EConsumo;
  QCheckBox* ckcostoneg;
  QFrame* PanelCostos;
  QFrame* PanelRevision;
  QFrame* Panel5;  // the store's notice (LPanel5), shown only while it has one
  QLabel* LPanel5;
  QFrame* Panel1;                // the buttons "F2:Grabar" to "Esc:Salir"
  QPushButton* SpeedButton1;     // F2:Grabar
  QPushButton* SpeedButton3;     // F5:Revisar
  QPushButton* AdvGlowButton1;   // F6:Copiar todas
  QPushButton* SpeedButton5;     // F8:Variación
  QPushButton* SpeedButton2;     // Esc:Salir
  QPushButton* PngSpeedButton3;  // F2:Aceptar (revision)
  QPushButton* PngSpeedButton4;  // Esc:Cancelar (revision)

  bool FormCreate();
  void FormActivate() override;
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void AdvGlowButton1Click();
  void SpeedButton5Click();
  void PngSpeedButton3Click();
  void PngSpeedButton4Click();
  void ckcostonegClick();

  // For tests and the benchmark: where the pushes' HTTPS client trusts its peers.
  kv::net::AjustesHttps ajustes_red;
  const QString& articulo() const { return articulo_; }

 private:
  void abrir_precios();
  void campo_cambiado(const QString& campo);
  void copiar_lista();
  void sugerir(const QString& campo);
  void calcular_porcentaje();
  void redondear_fila();
  void recalcular_articulo();
  void mostrar_costos();
  void columnas_editables();
  bool leer_monto_campo(QLineEdit* e, kv::ClaseMonto clase, const QString& nombre, QVariant& valor);
  kv::precios::Impuestos impuestos_ = {};
  QString articulo_, unidad_;
  QString margen_o_utilidad_;
  bool sugerir_siempre_ = false, porcentaje_al_digitar_ = false, consumo_incluido_ = false;
  bool ver_costos_ = false;
  kv::precios::ColumnasArticulo iniciales_;
  std::optional<kv::Decimal> movil_inicial_;
  QList<int> listas_;
  bool en_precio_ = false;  // the price handler runs: the percentage handlers keep still
  bool puede_grabar_ = false;
};
