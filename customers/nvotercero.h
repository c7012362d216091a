// The new third party (Tfnvotercero): NIT with its check digit, names, address, roles and tax data, typed or read
// from the tax registry's PDF ("Lee RUT"); F2 stores it with its customer or supplier row.
// Example: from the voucher editor's "Tercero no encontrado. Desea crearlo?", 900123456 shows DV 8 and F2 returns it.
#pragma once

#include "customers/ventana_tercero.h"

class QComboBox;
class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
}  // namespace kv

class Tfnvotercero : public kv::VentanaTercero {
  Q_OBJECT
 public:
  explicit Tfnvotercero(QWidget* parent = nullptr);

  QComboBox* CBIdextr;    // "Col" / "Ext"
  QFrame* PContabilidad;  // tax panel (F11)
  QFrame* Panel2;         // the buttons "F2:Grabar" to "Esc:Cancelar"
  QPushButton* SBGrabar;
  QPushButton* SBContabilidad;
  QPushButton* SBSagrilaft;
  QPushButton* AdvGlowButton1;  // "Lee RUT"
  QPushButton* SBSalir;

  void FormCreate();
  void FormActivate() override;
  void SBGrabarClick();
  // "Lee RUT": the PDF the user picks fills the row.
  void AdvGlowButton1Click();
  // Fills the row from the lines of a tax registry, running each field's rules as it is written.
  void importar_rut(const QStringList& lineas);

  bool datos_obligatorios() const { return obligatorios_; }
  bool devuelve_nit() const { return devolver_; }
  bool grabando() const { return grabando_; }

 protected:
  void FormClose() override;

 private:
  void nuevo();
  void defectos(kv::ClientDataSet& ds);
  void campo_cambiado(const QString& campo);
  void poner(const QString& campo, const QString& valor);
  void tipo_cambiado(bool mover_foco);
  void revisar_nit();
  void abrir_listas();

  bool obligatorios_ = false;
  bool devolver_ = false;
  bool grabando_ = false;
  bool letras_ = true;
  QString ciudad_sugerida_;
};
