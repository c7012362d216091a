// The article search (TFBuscarti): the one window through which users find an article by code, description, text
// or bar code, word by word; from a document Enter hands the code back, to maintain the master it edits.
// Example: "gaseosa 400", Enter, Down, Enter: the invoice line that opened the search gets article 2001.
#pragma once

#include <QColor>

#include "data/consulta_articulos.h"
#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class TFBuscarti : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFBuscarti(QWidget* parent = nullptr);

  kv::ClientDataSet* CArticulos;
  QFrame* Panel1;  // search controls
  QLineEdit* EBuscar;
  QPushButton* BtBuscar;
  QGroupBox* RGBuscar;
  QRadioButton* RBCodigo;
  QRadioButton* RBDescripcion;
  QRadioButton* RBAdicional;
  QRadioButton* RBBarras;
  QCheckBox* ckpalabras;
  QCheckBox* ckcualquier;
  QCheckBox* ckinact;
  QCheckBox* ckfiltro;
  kv::Grilla* DBGrid1;
  QLabel* LAyuda;
  QLabel* PActualiza;  // "Actualizando información en la compañia ..."
  QFrame* Panel2;      // buttons
  QPushButton* SBNuevo;
  QPushButton* SBModificar;
  QPushButton* SBBorrar;
  QPushButton* SBMovimiento;
  QPushButton* SBExistencia;
  QPushButton* SBPrecios;
  QPushButton* SBRotulos;
  QPushButton* SBVentasAno;
  QPushButton* SBVentasCliente;
  QPushButton* SBLoteSerial;
  QPushButton* SBListaArti;
  QPushButton* SBSelecciona;
  QPushButton* SBActualizar;
  QPushButton* SBSelVarios;
  QPushButton* SBSalir;
  QTimer* Timer1;

  // Takes the opener's hand-over, sets the columns by configuration and runs the first search.
  void FormCreate();
  void FormActivate() override;

  int buscar_por() const;
  void set_buscar_por(int indice);
  bool mantenimiento() const { return mantenimiento_; }
  const kv::ConsultaArticulos& sentencia() const { return sentencia_; }

  // Composes the statement from the controls (the sort column when given).
  void compone_query(const QString& orden = {});
  void BtBuscarClick();
  void ckinactClick();
  void Timer1Timer();
  void SBNuevoClick();
  void SBModificarClick();
  void SBBorrarClick();
  void SBMovimientoClick();
  void SBExistenciaClick();
  void SBPreciosClick();
  void SBRotulosClick();
  void SBVentasAnoClick();
  void SBVentasClienteClick();
  void SBLoteSerialClick();
  void SBListaArtiClick();
  void SBSeleccionaClick();
  void SBActualizarClick();
  void SBSelVariosClick();
  void DatosAdicionales();
  void SBSalirClick();
  // Enter: searches from the box; in the grid, modifies or selects (not while the filter row is shown).
  void Enter();
  void F2();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void FormClose() override;

 private:
  void abrir_consulta();
  QString codigo() const;
  // The access test of a button that closes the search when refused.
  bool acceso(int opcion);
  void abrir(const QString& clase);
  QColor color_fila(int fila) const;

  QString modulo_;
  bool mantenimiento_ = false;
  bool modo_n_ = false;
  bool foco_busqueda_ = false;
  bool automatica_ = false;
  QString codigo_actual_;
  kv::ConsultaArticulos sentencia_;
};
