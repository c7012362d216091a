// "Cálculo depreciación" and "Baja de activo" (Tfcalculadep): a depreciation run or a retirement recorded as one
// row, from which the database makes the detail and the voucher.
// Example: a run of December 2026 in both books with two assets by units asks their units and stores with "Continuar".
#pragma once

#include <utility>
#include <vector>

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class FechaReferencia;
class GrillaEdicion;
class Navegador;
}  // namespace kv

// What both windows share: the date and reference, "Concepto:", "Referencia:", F2 and Esc.
class VentanaDepreciacion : public kv::Ventana {
  Q_OBJECT
 public:
  kv::FechaReferencia* Referencia;
  QLineEdit* DBEdit1;  // "Concepto:"
  QLineEdit* DBEdit2;  // "Referencia:"
  QFrame* Panel1;      // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBCancela;
  // The key of the row stored (0: none yet).
  int id_grabado() const { return id_; }
  void FormCreate();

 protected:
  VentanaDepreciacion(bool corrida, QWidget* parent);
  void FormActivate() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  virtual void SBGrabarClick() = 0;
  // Stores the row as the window holds it; false when it was refused (the window keeps its data).
  bool grabe(const QString& libros, const std::vector<std::pair<QString, int>>& unidades);
  int id_ = 0;
};

class Tfbajaactivo : public VentanaDepreciacion {
  Q_OBJECT
 public:
  explicit Tfbajaactivo(QWidget* parent = nullptr);
  void SBGrabarClick() override;
};

class Tfcalculadep : public VentanaDepreciacion {
  Q_OBJECT
 public:
  explicit Tfcalculadep(QWidget* parent = nullptr);
  QComboBox* DBComboBox1;  // "Depreciar en:"
  QFrame* PUnidades;       // "Activos a depreciar en unidades/horas producción"
  kv::ClientDataSet* CUnidades;
  kv::GrillaEdicion* DBGrid1;
  kv::Navegador* DBNavigator1;
  QPushButton* BContinuar;
  void SBGrabarClick() override;
  void ContinuarClick();
  QString libros() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};
