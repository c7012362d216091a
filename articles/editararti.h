// The article editor (TFEditararti): one article of the master with its units, classification, taxes and stock
// control; F2 saves it and sends it on, F4 and F5 step to the article before or after.
// Example: the search on 2001, F4 opens it; "Desc.Corta:" changed and F2: every active company gets the change.
#pragma once

#include <QMap>

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ListasArticulo;
class PanelBodegas;
class PanelEspecificaciones;
class PanelSucursales;

namespace kv {
class ClientDataSet;
class Enlaces;
class GrillaEdicion;
}  // namespace kv

class TFEditararti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFEditararti(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulo;
  kv::ClientDataSet* CSucursalArt;  // the branches where the article is active
  kv::ClientDataSet* TSucursales;
  ListasArticulo* listas;
  kv::Enlaces* enlaces;

  QLineEdit* ECodigo;  // "Código:", not bound: typing another code and leaving loads that article
  QLineEdit* EDes;
  QCheckBox* ckDesvar;
  QLineEdit* EUnidad;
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
  QLineEdit* EFecha;
  QLineEdit* EConsumo;
  QComboBox* CBEstado;
  QCheckBox* ckDec2799;
  QLineEdit* EPorcaran;
  QLineEdit* EPosarancel;
  QLineEdit* EFomento;
  QCheckBox* ckUnipvta;
  QLineEdit* EImpup;
  QLineEdit* EImpba;
  QCheckBox* ckIsvta;
  QComboBox* CBExist;
  QCheckBox* ckEvexis;
  QLineEdit* EValorbono;
  QCheckBox* ckBono;
  QCheckBox* ckTercero;
  QCheckBox* ckImplabf;
  QCheckBox* ckMermaent;
  QLineEdit* EMermapor;
  QLineEdit* EEnvase;
  QLineEdit* EMax;
  QLineEdit* EMin;
  QCheckBox* ckMaxdias;
  QCheckBox* ckMindias;
  QLineEdit* EDias;
  QLineEdit* EDianalis;
  QComboBox* CBNivins;
  QToolButton* BNivins;
  QLabel* LUltmod;
  QLabel* LBusqueda;
  QLineEdit* EBusqueda;  // "Búsqueda rápida por descripción "
  QLabel* PActualiza;

  // Panels shown over the window.
  QFrame* PMedicamento;  // "Datos medicamento"
  QLineEdit* EInvima;
  QLineEdit* EInvimav;
  QLineEdit* ECum;
  QLineEdit* EIum;
  QLineEdit* ECodatc;
  QComboBox* CBNivries;
  QLineEdit* EInvries;
  QCheckBox* ckMedcontr;
  QCheckBox* ckMedregul;
  QLineEdit* EVrregul;
  QLineEdit* EConcentra;
  QLineEdit* EPresenta;
  QLineEdit* EFormafar;
  QPushButton* BMedContinua;
  PanelSucursales* PSucursal;  // "Activo en "
  PanelBodegas* PBodega;       // "Bodega predeterminada"
  PanelEspecificaciones* PEspec;
  kv::GrillaEdicion* GSucursales;
  QPushButton* BSucGrabar;
  QPushButton* BSucSalir;
  QFrame* PUrl;
  QLineEdit* EUrl;
  QPushButton* BUrlCerrar;

  QPushButton* SBGrabar;
  QPushButton* SBAnterior;
  QPushButton* SBSiguiente;
  QPushButton* SBUnidades;
  QPushButton* SBBarras;
  QPushButton* SBAdicional;
  QPushButton* SBExistencia;
  QPushButton* SBPrecios;
  QPushButton* SBContabil;
  QPushButton* SBEnsamble;
  QPushButton* SBEquivale;
  QPushButton* SBSucursal;
  QPushButton* SBBodega;
  QPushButton* SBEspec;
  QPushButton* SBAlertas;
  QPushButton* SBDocumentos;
  QPushButton* SBPreparacion;
  QPushButton* SBUrl;
  QPushButton* SBMedicamento;
  QPushButton* SBSalir;

  // Takes the code the opener left in Tfdm.codigo_articulo and loads that article.
  void FormCreate();
  void FormActivate() override;

  // Loads the article the text resolves to (code or bar code), as leaving the code box does.
  void cargar(const QString& texto);
  // The row entered edit mode: remembers what the shop compares, places the lists.
  void inicio_edicion();
  // The article holds edits not saved yet (typed, or posted and not applied).
  bool sin_grabar() const;
  const QString& modulo() const { return modulo_; }
  // The code of the article on show; empty when none.
  QString codigo() const;

  void SBGrabarClick();
  void SBAnteriorClick();
  void SBSiguienteClick();
  void BusquedaRapida();
  void EBusquedaEnter();
  void SBSalirClick();
  void Escape();
  void satelite(const QString& clase);
  void SBExistenciaClick();
  void SBPreciosClick();
  void SBContabilClick();
  void SBEnsambleClick();
  void BGrupoClick();
  void BMarcaClick();
  void BFabricanteClick();
  void BIvaClick();
  void mostrar_panel(QFrame* panel);
  void SBUrlClick();
  void SBSucursalClick();
  void BSucGrabarClick();
  void BSucSalirClick();
  void SBBodegaClick();
  void SBEspecClick();
  void SBMedicamentoClick();
  void EnvaseBuscar();

 protected:
  bool FormCloseQuery() override;
  void FormClose() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void abrir_articulo(const QString& codigo);
  // F2's save: false when the apply failed (the change stays pending).
  bool grabar();
  void paso(bool siguiente);
  void campo_cambiado(const QString& campo);
  void BonoClick(bool marcada);
  bool acceso(const QString& modulo, int opcion);
  void aviso(const QString& texto);

  QString modulo_;
  bool listo_ = false;
  bool ocupado_ = false;  // a save or a load runs: an activation meanwhile does not reload
  QString des_inicial_, grupo_inicial_, marca_inicial_;
  QMap<QString, QString> titulos_;  // captions of the bound fields, for the messages of a value refused
};
