// "Puntos por vendedor" (Tfptosvend): a salesperson's points movements between two dates with the points held, the
// load of initial points, the redemption, the factors and the report.
// Example: salesperson 1 in March: each invoice's points, redemption "000001" as a credit, "Puntos acumulados" (read
// again with the movements: after "Actualizar", a date changed or a redemption).
#pragma once

#include "ui/ventana.h"

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfptosvend : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfptosvend(QWidget* parent = nullptr);

  kv::ClientDataSet* CPuntos;
  kv::Grilla* DBGrid1;
  QFrame* Panel1;  // the buttons "Actualizar"
  QDateEdit* DTFechaIni;
  QDateEdit* DTFechaFin;
  QLineEdit* EAcumulados;  // "Puntos acumulados"
  QPushButton* SBActualizar;
  QLabel* LDebitos;
  QLabel* LCreditos;
  QGroupBox* GBImportar;
  QLineEdit* EArchivo;
  QDateEdit* DTFechaImp;
  QProgressBar* ProgressBar1;
  QPushButton* SBExplorar;
  QPushButton* SBImportar;
  QPushButton* SBCerrarImp;
  QFrame* Panel2;  // the buttons "F5:Redimir" to "Esc:Salir"
  QPushButton* SBRedimir;
  QPushButton* SBIniciales;
  QPushButton* SBReporte;
  QPushButton* SBConfigurar;
  QPushButton* SBSalir;

  bool FormCreate();
  void FormActivate() override;
  int vendedor() const { return vendedor_; }
  void cargar_movimientos();
  void SBRedimirClick();
  void SBInicialesClick();
  void SBExplorarClick();
  // "F4:Exportar" of the import group: loads the file's initial points.
  void SBImportarClick();

 private:
  int vendedor_ = 0;
  bool creada_ = false;
  bool redimiendo_ = false;  // the redemption opened from here is open
};
