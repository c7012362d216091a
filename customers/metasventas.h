// "Metas Vendedores" (Tfmetasventas): a salesperson's sales targets of one month with their commission, typed in
// place; F6 suggests the month's target from past sales, F2 stores.
// Example: 9,000,000 sold in February; "Mes anterior" with growth 10 suggests 9,900,000 on March 31 at 2 %.
#pragma once

#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tfmetasventas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfmetasventas(QWidget* parent = nullptr);

  kv::ClientDataSet* CMetas;
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "<" to ">"
  QLineEdit* EVendedor;
  QLineEdit* EAno;
  QLineEdit* EMes;
  QPushButton* SBAnterior;
  QPushButton* SBSiguiente;
  QFrame* PSugerencia;
  QComboBox* CBBase;
  QLineEdit* ECrecimiento;
  QPushButton* SBSugerir;
  QPushButton* SBOcultar;
  QFrame* Panel2;  // the buttons "F2:Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBAsignar;
  QPushButton* SBReporte;
  QPushButton* SBSalir;

  bool FormCreate();
  void SBGrabarClick();
  void SBAsignarClick();
  // "F2:Grabar" of the suggestion panel: adds the suggested targets of the period.
  void SBSugerirClick();
  void mover_mes(int paso);
  int ano() const { return ano_; }
  int mes() const { return mes_; }
  int vendedor() const { return vendedor_; }

 protected:
  void FormClose() override;

 private:
  void cargar_periodo();
  int vendedor_ = 0, ano_ = 0, mes_ = 0;
};
