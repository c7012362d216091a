// "Nuevo presupuesto" (Tfnvopresup): the monthly sales and collection budget of every salesperson, one month at a
// time, stored by F2; "F5:Copiar" copies another month's goals.
// Example: March 2026 copied from February; F2 stores the salespeople's February goals as March's.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfnvopresup : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnvopresup(QWidget* parent = nullptr);

  kv::ClientDataSet* CPresupuesto;
  kv::ClientDataSet* CVendedores;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "<" to ">"
  QComboBox* CBMes;
  QLineEdit* EAno;
  QPushButton* SBAnterior;
  QPushButton* SBSiguiente;
  QFrame* PCopia;
  QLineEdit* EAnoCopia;
  QComboBox* CBMesCopia;
  QFrame* Panel2;  // the buttons "F2:Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBCopiar;
  QPushButton* SBHistorico;
  QPushButton* SBSalir;

  void FormCreate();
  void SBGrabarClick();
  void SBCopiarClick();
  void SBSalirClick();
  // The previous (-1) or next (+1) month.
  void mover_mes(int paso);
  int ano() const { return ano_; }
  int mes() const { return mes_; }

 protected:
  void FormClose() override;

 private:
  void cargar_periodo();
  void grabar();
  void copiar();
  void mostrar_copia(bool si);
  int ano_ = 0, mes_ = 1;
  bool cargando_ = false;
};
