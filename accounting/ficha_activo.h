// What the two windows of one asset share ("Nuevo Activo" Tfnvoactivo and "Consultar Activo" Tfedtactivo): the
// asset's fields, its group and subgroup, the tabs of both books ("Dec. 2349" and "NIIF") with their ten
// accounts picked through the charts, and storing with "F2:Grabar". An account chosen in a chart lands in the
// field that asked for it, and only while that field's tab shows. Example: a double click on "Cta. IVA:" of the
// local tab opens the local chart; choosing 240830 fills the local VAT account and nothing else.
#pragma once

#include <QHash>
#include <QVariant>

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kv {
class ClientDataSet;
}

class VentanaActivo : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaActivo(QWidget* parent, bool edicion);

  kv::ClientDataSet* TActivos;
  kv::ClientDataSet* TActivogr;  // groups
  kv::ClientDataSet* TActivosg;  // subgroups
  QLineEdit* DBEdit1;            // "Código:"
  QLineEdit* DBEdit2;            // "Descripción:"
  QComboBox* DBLookupComboBox1;  // "Grupo activos:"
  QComboBox* DBLookupComboBox2;  // "Subgrupo:"
  QToolButton* SBGrupos;         // opens the group window
  QDateEdit* DBFecing;
  QDateEdit* DBFecgar;
  QCheckBox* DBUnidades;
  QCheckBox* DBActivo = nullptr;  // editing window only
  QCheckBox* DBDep = nullptr;     // editing window only
  QLineEdit* DBVrorig;
  QLineEdit* DBMarca;
  QLineEdit* DBModelo;
  QPlainTextEdit* DBObs;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // "Dec. 2349"
  QWidget* TabSheet2;  // "NIIF"
  QLineEdit* DBMesdep;
  QLineEdit* DBDepniif;
  QLineEdit* DBRescate;
  QLineEdit* EValor = nullptr;         // "Valor actual:" local (editing window)
  QLineEdit* EValorniif = nullptr;     // "Valor actual:" NIIF (editing window)
  QHash<QString, QLineEdit*> cuentas;  // the ten account fields by column
  QFrame* Panel1;                      // buttons
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;

  void FormActivate() override;
  void SBGrabarClick();
  // A double click on an account field: the chart of its book opens, and the field waits for the account.
  void pedir_cuenta(const QString& columna);
  // The group chosen in the look-up or handed back by the group window.
  void grupo_elegido(const QVariant& grupo, const QVariant& subgrupo);
  const QString& cuenta_pedida() const { return cuenta_pedida_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void FormClose() override;
  // The groups, subgroups and the asset with code `codigo`; false when the asset is not there.
  bool abrir_datos(const QString& codigo);
  // The row's values into the fields, and back.
  void mostrar_fila();
  void tomar_fila();
  static bool es_niif(const QString& columna);
  // The window that opens the account's book from F9 (new asset) or the double click.
  void abrir_plan(bool niif);
  virtual void al_cambiar_grupo() {}

  bool edicion_;
  QString cuenta_pedida_;  // the account column waiting for a choice

 private:
  void llenar_grupos();
  void llenar_subgrupos(const QVariant& grupo, const QVariant& subgrupo);
  void tomar_elecciones();
};
