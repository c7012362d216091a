// The new article (TFNuevoarti): one article after another with the company's defaults and, when configured, a code
// numbered from its group, subgroup or brand; F2 saves it, sends it on and starts the next.
// Example: numbering "GRUPO" with 4 digits and group 01 chosen: the code shows 010013; F2 stores it.
#pragma once

#include "data/dmart.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ListasArticulo;
class PanelSucursales;

namespace kv {
class ClientDataSet;
class Enlaces;
}  // namespace kv

class TFNuevoarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFNuevoarti(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulo;
  ListasArticulo* listas;
  kv::Enlaces* enlaces;

  QLineEdit* ECodigo;  // "Código:", read-only unless the codes are typed
  QLineEdit* EDes;
  QLineEdit* EUnidad;
  QCheckBox* ckDesvar;
  QLineEdit* EDescorta;
  QCheckBox* ckResuni;
  QComboBox* CBGrupo;
  QToolButton* BGrupo;
  QComboBox* CBSubgrupo;
  QComboBox* CBMarca;
  QToolButton* BMarca;
  QComboBox* CBFabricante;
  QToolButton* BFabricante;
  QComboBox* CBIva;
  QToolButton* BIva;
  QLineEdit* EInalc;
  QLineEdit* EFomento;
  QComboBox* CBEstado;
  QComboBox* CBExist;
  QLineEdit* EConsumo;
  QLineEdit* EPorcaran;
  QLineEdit* EPosarancel;
  QLineEdit* EValorbono;
  QCheckBox* ckBono;
  QLineEdit* EImpup;
  QLineEdit* EImpba;
  QCheckBox* ckTercero;
  QCheckBox* ckIsvta;
  QLineEdit* EMermapor;
  QCheckBox* ckUnipvta;
  QCheckBox* ckMermaent;
  QCheckBox* ckImplabf;
  QLineEdit* EInvima;
  QLineEdit* EInvimav;
  QLineEdit* ECum;
  QLineEdit* EIum;
  QLineEdit* EMax;
  QLineEdit* EMin;
  QCheckBox* ckMaxdias;
  QCheckBox* ckMindias;
  QLineEdit* EDias;
  QLineEdit* EDianalis;
  QComboBox* CBNivins;
  QToolButton* BNivins;
  QLineEdit* EEnvase;
  QFrame* PUrl;
  QLineEdit* EUrl;
  QPushButton* BUrlCerrar;
  QLabel* PActualiza;

  QPushButton* SBGrabar;
  QPushButton* SBUnidades;
  QPushButton* SBBarras;
  QPushButton* SBPrecios;
  QPushButton* SBAdicional;
  QPushButton* SBContabil;
  QPushButton* SBEnsamble;
  QPushButton* SBUrl;
  QPushButton* SBSucursal;
  QPushButton* SBSalir;
  PanelSucursales* PSucursal;  // "Activo en "

  // Reads the numbering and the defaults, opens the lists and starts the first article.
  void FormCreate();
  void FormActivate() override;

  const QString& modo() const { return modo_; }
  // The code of the last article saved.
  const QString& ultimo() const { return ultimo_; }

  void SBGrabarClick();
  // Saves the article, then opens the satellite window (false: not saved, nothing opened).
  bool satelite(const QString& clase);
  void SBPreciosClick();
  void SBContabilClick();
  void SBEnsambleClick();
  // Saves the article (its branches need it stored), then shows the branches panel.
  void SBSucursalClick();
  void Escape();

 protected:
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void nuevo();
  // Reads the last saved article again, in edit mode.
  void recargar();
  bool grabe_articulo();
  void campo_cambiado(const QString& campo);
  void codigo_clasificacion(const char* cambiado);
  void BonoClick(bool marcada);
  bool acceso(const QString& modulo, int opcion);
  void aviso(const QString& texto);
  void defectos(kv::ClientDataSet& ds);

  QString modulo_;
  QString modo_ = "NO";
  int digitos_ = 0;
  QString ultimo_;
  kv::NuevoArticulo nuevo_;
};
