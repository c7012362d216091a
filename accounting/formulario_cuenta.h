// The form the account windows of both charts share (new account and account editor, local and NIIF): code,
// name, state, type, the line flags, withholding with percentage and minimum base, the lock date and the NIIF
// equivalence, read into and shown from a kv::CuentaEditada. Example: ticking "Acumular información para
// certificados" ticks "Terceros" and enables "Porcentaje:" and "Base mínima:".
#pragma once

#include "data/dmcnt.h"
#include "ui/construir.h"
#include "ui/ventana.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VentanaCuenta : public kv::Ventana {
  Q_OBJECT
 public:
  VentanaCuenta(QWidget* parent, bool niif, bool edicion);
  // The fields lose the focus while the window is being taken down: their signals must not reach it then.
  ~VentanaCuenta() override;

  QLineEdit* Codigo;
  QLineEdit* Nombre;
  QGroupBox* GEstado = nullptr;
  QRadioButton* RaActivo = nullptr;
  QRadioButton* RaInactivo = nullptr;
  QGroupBox* GTipo;
  QRadioButton* RaNormal;
  QRadioButton* RaInventario;
  QRadioButton* RaCartera;
  QRadioButton* RaFijo;
  QGroupBox* GDetalle;
  QCheckBox* CkTerceros;
  QCheckBox* CkCentros;
  QLabel* LFechabloqueo = nullptr;
  QLineEdit* Fechabloqueo = nullptr;
  QGroupBox* GRetencion;
  QCheckBox* CkRetencion;
  QLineEdit* Porcentaje;
  QLineEdit* Basemin;
  QGroupBox* GEqniif = nullptr;
  QLineEdit* Eqniif = nullptr;
  QLineEdit* Nomniif = nullptr;
  QLabel* LAuditoria = nullptr;
  QFrame* Panel2;  // the button bar, Panel1 of the account windows

  bool niif() const { return niif_; }
  // The account as the form holds it; a percentage or base that is not a number is told and throws kv::Abortar.
  kv::CuentaEditada leer() const;
  void mostrar(const kv::CuentaEditada& c);
  // Ticking the withholding ticks the third party and enables percentage and base; unticking empties them.
  void CkRetencionClick();
  // Shows the NIIF account's name of the equivalence (empty when missing or inactive, which is told).
  void EqniifChange();

 protected:
  // The button panel is built by each window; the form goes above it.
  void construir_formulario(kv::ui::Nodo botones);
  bool niif_;
  bool edicion_;
  bool ocupada_ = false;  // filling the form from code: no handlers
};
