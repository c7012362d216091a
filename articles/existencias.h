// The stock of one article (TFExistencias) in every warehouse at a date and in one of its units, with its costs and
// lots, and the lists of its reservations (Tfreservart) and of its orders still to arrive (Tfordeninvart).
// Example: cola 2001 in boxes of 12 today: the main warehouse holds 10, 3.33 reserved; "Costo promedio" 18,000.00.
#pragma once

#include <QColor>
#include <QDate>

#include <memory>

#include "data/decimal.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class Attachment;
class ClientDataSet;
class Grilla;

// A unit cost shown with taxes: (cost - consumption) x (1 + VAT/100) when the consumption tax is a greater
// value of the cost, cost x (1 + VAT/100) otherwise; plus the consumption tax, rounded to cents (a half to
// the even cent), times the unit's factor.
Decimal costo_con_impuestos(Decimal costo, Decimal iva, Decimal consumo, bool consumo_mayor_costo, Decimal factor);
}  // namespace kv

class TFExistencias : public kv::Ventana {
  Q_OBJECT
 public:
  explicit TFExistencias(QWidget* parent = nullptr);
  ~TFExistencias() override;

  kv::ClientDataSet* CArticulo;
  kv::ClientDataSet* CExistencias;
  kv::ClientDataSet* CLotes;
  kv::ClientDataSet* CSeriales;
  kv::Grilla* DBGrid1;
  kv::Grilla* DBGrid2;
  kv::Grilla* DBGrid3;
  QLineEdit* Descripcion;
  QComboBox* CBUnidad;
  QDateEdit* FecExist;
  QLabel* LbPromedio;
  QLabel* LbUltimo;
  QLabel* LbImpuestos;
  QLineEdit* EdPromedio;
  QLineEdit* EdUltimo;
  QLineEdit* EdPromedioImp;
  QLineEdit* EdUltimoImp;
  QFrame* PLotes;
  QLabel* SumLotes;
  QPushButton* SBMovLote;
  QPushButton* SBSalirLotes;
  QFrame* PSeriales;
  QCheckBox* ckSinExistencia;
  QPushButton* SBMovSerial;
  QPushButton* SBCerrarSeriales;
  QPushButton* SBLotes;
  QPushButton* SBReservas;
  QPushButton* SBOrdenes;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F7:Lote/Serie" to "Esc:Salir"

  // Takes the article, the date and the warehouse to highlight from the data modules (and clears them);
  // refuses an article without stock control.
  bool FormCreate();
  void FormActivate() override;

  void compone_query();
  void SBLotesClick();
  void SBReservasClick();
  void SBOrdenesClick();
  void SBMovLoteClick();
  void SBMovSerialClick();
  // Background of a stock row: yellow for the warehouse the opener named.
  QColor color_fondo(int fila) const;
  const QString& articulo() const { return articulo_; }

 protected:
  void FormClose() override;

 private:
  // The warehouse name of the rows of the company consulted besides (INVENTARIO/EXISTENCIAS "CODIGO COMPANIA
  // CONSULTA EXISTENCIAS"); empty without one.
  QString etiqueta_otra_;
  // That company's database, connected at the first query of this opening; otra_intentada_ once it was tried.
  std::unique_ptr<kv::Attachment> otra_;
  bool otra_intentada_ = false;
  void abrir_seriales();
  void agregar_segunda_compania(const QString& sql, const QVariantList& parametros);
  QString modulo_;
  QString articulo_;
  QString bodega_resaltada_;
  bool abierta_ = false;
};

// The reservations of an article in force at a date, in the warehouse of the stock row it was opened from.
class Tfreservart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfreservart(QWidget* parent = nullptr);
  kv::ClientDataSet* CReservas;
  kv::ClientDataSet* CTipodoc;
  kv::Grilla* DBGrid1;
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"
  void FormCreate();
  void SBConsultarClick();

 protected:
  void FormClose() override;
};

// The purchase and merchandise orders of an article still to arrive at a date, in every warehouse.
class Tfordeninvart : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfordeninvart(QWidget* parent = nullptr);
  kv::ClientDataSet* COrdenes;
  kv::ClientDataSet* CTipodoc;
  kv::Grilla* DBGrid1;
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"
  void FormCreate();
  void SBConsultarClick();
  // A click on a column title: the rows again for the same article and date, ordered by that column.
  void ordenar_por(const QString& campo);

 protected:
  void FormClose() override;

 private:
  QString articulo_;
  QDate fecha_;
};
