// The counter cash receipt: one receipt (document type 61) against one sales invoice. The cashier types or
// picks the invoice, sees its balance, types the money handed over and gets the change; F2 stores the receipt
// with its payment lines and paid invoice in one transaction, posts it, prints it and opens the drawer.
// Example: balance 50,000.75 -> the receipt proposes 50,000.00 (the cents are forgiven as surplus); 60,000
// handed over gives 10,000.00 change.
#pragma once

#include <QWidget>

#include "data/dataset.h"
#include "data/decimal.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace kv {
class DataSetModel;
// Parses an amount typed by the cashier ("60000", "60,000.00", "50000.75"); nothing for letters, several
// decimal points, badly grouped thousands, negative amounts or amounts of a billion pesos or more.
std::optional<Decimal> leer_monto(const QString& texto);
}  // namespace kv

class Tfrecicaja : public QWidget {
  Q_OBJECT
 public:
  explicit Tfrecicaja(QWidget* parent = nullptr);
  ~Tfrecicaja() override;

  // Receipt record and its nested rows.
  kv::ClientDataSet* CRecicaja;
  kv::ClientDataSet* CRecipago;
  kv::ClientDataSet* CRecidetalle;
  kv::ClientDataSet* TRecicrucec;
  kv::ClientDataSet* CFormapago;
  kv::ClientDataSet* CCobrador;

  QLineEdit* Edit1;     // invoice prefix
  QLineEdit* Nrofac;    // invoice number as typed
  QLineEdit* Total;     // "Total factura"
  QLineEdit* Neto;      // "Neto factura"
  QLineEdit* Recibido;  // amount handed over
  QLineEdit* Cambio;    // change
  QLineEdit* DBEdit7;   // surplus RECA_EXEDENTE
  QLineEdit* ERtfte;
  QLineEdit* ERtiva;
  QLineEdit* ERtica;
  QLineEdit* ERcree;
  QLabel* LNumero;
  QLabel* LCliente;
  QLabel* LConcepto;
  QTableView* GPago;
  QPushButton* BitBtn1;  // "F2:Grabar"
  QPushButton* BitBtn2;  // "Esc:Cancelar"
  QToolButton* SpeedButton1;

  void FormCreate();
  void FormActivate();
  void CRecicajaAfterInsert();
  void NrofacExit();
  void RecibidoChange();
  void DBEdit7Change();
  void valide_saldo();
  void valide_forma_pago();
  void CRecipagoAfterInsert();
  void CRecipagoFOPA_IDChange();
  void BitBtn1Click();
  void BitBtn2Click();
  void abre_cajon();
  void abrir_busqueda();

  QString id_factura = "0";
  int ultimo_consecutivo = 0;
  bool grabando = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void nuevo_recibo();
  void poner_monto(QLineEdit* campo, kv::Decimal v);
  std::optional<kv::Decimal> monto(QLineEdit* campo) const;
  kv::Decimal suma_pagos() const;
  QString concepto(const QString& palabra) const;
  void linea_efectivo(kv::Decimal monto);
  void grabar_recibo();
  void validar_registro(kv::ClientDataSet& ds);
  void validar_pago(kv::ClientDataSet& ds);
  void limpiar_factura();
  void pago_cambiado(const QString& campo);
  void contabilizar(int tipo, int id, int id_contable);
  void almacenar(int id_interfaz);

  kv::DataSetModel* modelo_pagos_;
  QString banco_caja_;
  int item_pago_ = 0;
  int item_detalle_ = 0;
  bool cobrador_de_factura_ = false;
  bool revisar_retenciones_ = false;
  bool descontar_retenciones_ = false;
  bool actualizando_ = false;
  kv::Decimal exedente_;  // surplus of a full payment: minus the cents of the balance
  QStringList nombres_formas_;
};
