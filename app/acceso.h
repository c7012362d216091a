// The log-in window (Tfacceso): the user and password typed here are the database credentials themselves;
// "F2: Entrar" stores the cash register, collector, prefixes and work date.
// Example: CAJERO with its password and the demo company, then "F2: Entrar".
#pragma once

#include "data/dataset.h"
#include "ui/ventana.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfacceso : public kv::Dialogo {
  Q_OBJECT
 public:
  explicit Tfacceso(QWidget* parent = nullptr);
  ~Tfacceso() override;

  QComboBox* Servidor;
  QLineEdit* TUsuario;
  QLineEdit* TNomUsr;
  QLineEdit* TClave;
  QLineEdit* TCia;
  QLineEdit* TNomcia;
  QComboBox* DBLookupComboboxEh1;  // cash registers
  QComboBox* LCobr;                // collectors
  QComboBox* LPref;                // receipt prefixes
  QComboBox* LPrfac;               // invoice prefixes
  QDateEdit* Fecha;
  QLabel* Aviso;
  QPushButton* BitBtn1;  // "F2: Entrar"
  QPushButton* BitBtn2;  // "Esc: Salir"

  kv::ClientDataSet* CCajas;
  kv::ClientDataSet* CCobrador;
  kv::ClientDataSet* CPrefijo;
  kv::ClientDataSet* CPreffac;

  void FormCreate();
  void TClaveExit();
  void TCiaExit();
  void BitBtn1Click();
  void BitBtn2Click();

 signals:
  // The company database is open and its revision date was read.
  void revision_leida(const QString& fecha);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void reiniciar_compania();
  void llenar(QComboBox* combo, kv::ClientDataSet* ds, const QString& clave, const QString& texto);
  void mostrar_mensaje(const QString& texto);
  bool en_salida_ = false;
  // Why "SERVIDORES.cfg" could not be read at creation; empty when it was read or is missing.
  QString motivo_servidores_;
};
