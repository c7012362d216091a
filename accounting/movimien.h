// "Comprobantes contables" (Tfmovimien): new accounting vouchers typed in both books; F2 stores, prints and starts
// the next voucher of the same type.
// Example: "CE " / "CE" proposes 000002; 510506 debit and 111005 credit 1,000,000 and F2 store CE 000002, then 000003.
#pragma once

#include <vector>

#include "accounting/edtmovimien.h"

class Tfmovimien : public Tfedtmovimien {
  Q_OBJECT
 public:
  explicit Tfmovimien(QWidget* parent = nullptr);

  using Tfedtmovimien::CBPrefijo;
  using Tfedtmovimien::CBTipo;
  using Tfedtmovimien::SBBuscar;
  using Tfedtmovimien::SBMesmas;
  using Tfedtmovimien::SBMesmenos;

  // Access, configuration, the lists, and the voucher left with key 0 (deleted or recovered as the user says).
  bool FormCreate();
  void FormActivate() override;

  void SBGrabarClick() override;
  void SBBuscarClick();
  void mes_menos();
  void mes_mas();
  // The key of the voucher on screen; 0 until it is stored.
  int clave() const { return consec_; }

 protected:
  bool FormCloseQuery() override;
  bool guardar() override;

 private:
  void nuevo_comprobante();
  void recuperar_comprobante();
  void borrar_inconclusos();
  void leer_tipos();
  bool leer_prefijos(const QString& actual);
  void tipo_cambiado(bool conservar);
  void prefijo_cambiado(bool conservar);
  void numero_cambiado();
  bool dia_dejado();
  void mostrar_periodo();
  QString siguiente_numero(bool* automatico = nullptr) const;
  QString tipo() const;

  QString tipo_ultimo_;  // the type of the last voucher stored here, proposed for the next
  bool en_numero_ = false;
};
