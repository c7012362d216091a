// The counter cash receipt: one receipt (document type 61) against one sales invoice. The cashier types or
// picks the invoice, sees its balance, types the money handed over and gets the change; F2 stores the receipt
// with its payment lines and paid invoice in one transaction, posts it, prints it and opens the drawer.
// Example: balance 50,000.75 -> the receipt proposes 50,000.00 (the cents are forgiven as surplus); 60,000
// handed over gives 10,000.00 change.
#pragma once

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/reglas_recibo.h"
#include "ui/grilla_edicion.h"
#include "ui/ventana.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tfrecicaja : public kv::Ventana {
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

  QLabel* LNumero;
  QLabel* LCliente;
  QLabel* LConcepto;
  QLineEdit* Edit1;           // invoice prefix
  QLineEdit* Nrofac;          // invoice number as typed
  QToolButton* SpeedButton1;  // "F8"
  QLineEdit* Total;           // "Total factura"
  QLineEdit* Neto;            // "Neto factura"
  QLineEdit* Recibido;        // amount handed over
  QLineEdit* Cambio;          // change
  QLineEdit* ERtfte;
  QLineEdit* ERtiva;
  QLineEdit* ERtica;
  QLineEdit* ERcree;
  QLineEdit* DBEdit7;  // surplus RECA_EXEDENTE
  kv::GrillaEdicion* GPago;
  QPushButton* BitBtn1;  // "F2:Grabar"
  QPushButton* BitBtn2;  // "Esc:Cancelar"

  void FormCreate();
  // The choice of the invoice search, read when the receipt becomes active again after the search it opened.
  void FormActivate() override;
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
  bool eventFilter(QObject* o, QEvent* e) override;
  void FormClose() override;

 private:
  void nuevo_recibo();
  void poner_monto(QLineEdit* campo, kv::Decimal v);
  kv::CampoMonto campo_monto(const QLineEdit* campo) const;
  std::optional<kv::Decimal> monto(QLineEdit* campo) const;
  kv::Decimal suma_pagos() const;
  void linea_efectivo(kv::Decimal monto);
  void mostrar_exedente();
  void salir_de_recibido();
  void salir_de_exedente();
  // After a refused amount the field keeps the keys.
  static void volver_al_campo(QLineEdit* campo);
  bool exedente_valido(kv::Decimal valor) const;
  void grabar_recibo();
  // The next receipt, its datasets read again; false (told by the central handler) while the server does not
  // answer, and then the next F2 or invoice number tries again before anything else.
  bool empezar_otro();
  bool reabrir_ = false;
  void validar_registro(kv::ClientDataSet& ds);
  void validar_pago(kv::ClientDataSet& ds);
  void limpiar_factura();
  void olvidar_factura();
  void pago_cambiado(const QString& campo);

  QString banco_caja_;
  int id_interfaz_ = 0;  // the cash interface chosen at an F2 that did not store, kept for the next F2
  bool cobrador_de_factura_ = false;
  bool revisar_retenciones_ = false;
  bool descontar_retenciones_ = false;
  bool actualizando_ = false;
  bool esperando_factura_ = false;
  kv::Decimal exedente_;  // surplus of a full payment: minus the cents of the balance
  // The withholdings and discount the invoice had pending when it was read, for the store (what another desk
  // takes meanwhile is not taken twice).
  std::optional<kv::Deducciones> deducciones_leidas_;
  QStringList nombres_formas_;
};
