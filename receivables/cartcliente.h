// A customer's receivables statement (Tfcartcliente): its open documents at a cut-off with sums, ageing, credit
// limit and what is available today; each row opens its document, and reminders go by e-mail or message.
// Example: DISTRIBUIDORA EL PORVENIR at 2026/12/17 with "Analisis edades": 119,000.00 more than 90 days old.
#pragma once

#include <QDate>

#include "receivables/recordatorio.h"
#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfcartcliente : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcartcliente(QWidget* parent = nullptr);

  kv::ClientDataSet* CCartera;
  kv::ClientDataSet* CSucursales;
  kv::ClientDataSet* CMonedas;
  kv::Grilla* DBGridEh1;
  QLineEdit* Nit;
  QLineEdit* Nombre;
  QDateEdit* Fecha;
  QComboBox* Suc;
  QLabel* LMoneda;
  QComboBox* Moneda;
  QLineEdit* Cupo;
  QLineEdit* Disponible;
  QCheckBox* CBFiltros;
  QCheckBox* CBPedidos;
  QCheckBox* CBEdades;
  QPushButton* SBHistorico;
  QFrame* Panel1;  // the buttons "Enter:Seleciona" to "Esc: Salir"
  QPushButton* SBSeleccion;
  QPushButton* SBActualizar;
  QPushButton* SBConsultar;
  QPushButton* SBVarios;
  QPushButton* SBReciprov;
  QPushButton* SBAbonos;
  QPushButton* SBNotas;
  QPushButton* SBPedidos;
  QPushButton* SBEmail;
  QPushButton* SBWhatsapp;
  QPushButton* SBSalir;
  QAction* Enviarporcorreo1;

  bool FormCreate();
  void compone_query();
  void SBSeleccionClick();
  void SBConsultarClick();
  void SBVariosClick();
  void SBReciprovClick();
  void SBAbonosClick();
  void SBNotasClick();
  void SBPedidosClick();
  void SBHistoricoClick();
  void SBEmailClick();
  void SBWhatsappClick();
  void Enviarporcorreo1Click();
  void DBGridEh1DblClick();
  void CBEdadesClick();

  // The reminder as the statement shows it now.
  kv::cartera::Recordatorio recordatorio(bool para_mensaje) const;
  const QString& nit() const { return nit_; }
  // Where "Enviar por correo" writes "Cartera.rtf" (a private folder of its own, removed after the send).
  QString ultimo_adjunto() const { return ultimo_adjunto_; }

  void FormActivate() override;

 protected:
  void FormClose() override;

 private:
  void actualizar_botones();
  void credito();
  void elegir_fila();
  QString sucursal() const;
  QString titulo_impresion() const;
  QString nit_, ultimo_adjunto_;
  bool leyendo_ = false;
};
