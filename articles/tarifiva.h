// The VAT rates (Tftarifiva) with the accounts of both books their articles post to, and the inspection levels
// (Tfnivelinsp) of the receiving inspection; F2 stores every change in one transaction and closes.
// Example: a rate 8 "IVA 8%" with "?4135" under "Cta.Ventas" opens the chart at 4135 and takes 413505.
#pragma once

#include <QStringList>

#include "ui/ventana.h"

class QFrame;
class QPushButton;

namespace kv {
class ClientDataSet;
class GrillaEdicion;
}  // namespace kv

class Tftarifiva : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tftarifiva(QWidget* parent = nullptr);

  kv::ClientDataSet* CTarifiva;
  kv::GrillaEdicion* DBGridEh1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBCancelar;

  void FormCreate();
  void SBGrabarClick();
  void SBCancelarClick();
  void DBGridEh1DblClick(int fila, const QString& campo);
  static const QStringList& cuentas_locales();
  static const QStringList& cuentas_niif();

 protected:
  void FormClose() override;

 private:
  void CTarifivaTAIV_CTAVTAChange();
  bool elegir_cuenta(const QString& campo, bool niif, const QString& inicial);
  bool cambiando_ = false;
};

class Tfnivelinsp : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfnivelinsp(QWidget* parent = nullptr);

  kv::ClientDataSet* CNivel;
  kv::ClientDataSet* CLetras;  // A to R
  kv::GrillaEdicion* DBGrid1;
  QFrame* Panel1;  // the buttons "F2: Grabar" to "Esc:Salir"
  QPushButton* SBGrabar;
  QPushButton* SBSalir;

  void FormCreate();
  void SBGrabarClick();
  int ultimo_numero() const { return ultimo_; }

 protected:
  void FormClose() override;

 private:
  int ultimo_ = 0;  // the highest NIIN_ID handed out
};
