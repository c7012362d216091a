// The view of a stored payment (Tfconsegresos, type 62): its totals, accounting distribution, the cash and bank
// lines it went out of and the documents it pays; F11 posts it, F2 prints it; nothing typed is stored.
// Example: CE 000001 of 116,500 in cash from the auxiliary register, paying NDP 000001.
#pragma once

#include <QStringList>
#include <vector>

#include "data/decimal.h"
#include "net/almera.h"
#include "ui/ventana.h"

class QComboBox;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
class MarcoVista;
}  // namespace kv

class Tfconsegresos : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfconsegresos(QWidget* parent = nullptr);

  kv::ClientDataSet *CEgresos, *CEgreconta, *CEgrecaja, *CEgresodetalle, *CEgrebanco, *CEgrecruces;
  kv::Grilla *DBGrid1, *GCaja, *GDetalle, *GCruces;
  QLineEdit *EPrefijo, *ENumero, *EFecha, *ENit, *ENombre, *EConcepto, *NomCaja, *EClase, *ETrm, *EDescuento,
      *EExcedente, *ERtfte, *ERtiva, *ERtica, *ERcree, *EMonto, *SumCaja, *SumBanco, *SumCruce, *VrOrigen, *SumDifc;
  QLabel *LTrm, *LVrOrigen, *LDifc;
  QComboBox* CBTipo;
  QPlainTextEdit* EObs;
  // The bank panel.
  QLineEdit *ECuenta, *EPrefBco, *ETipoBco, *ENumBco, *EFechaBco, *EMontoBco, *EConcBco, *EBenef;
  QCheckBox* CBGmf;
  QGroupBox *PCaja, *PBanco, *PDetalle, *PCruces;
  QPushButton *SBContinuarCaja, *SBContinuarBanco, *SBContinuarDetalle, *SBContinuarCruces;
  QFrame* PAnulado;
  QLabel *LAnulado, *LAuditoria;
  QPushButton *SBGrabar, *SBCaja, *SBBanco, *SpeedButton12, *SBVerpago, *SpeedButton2, *SBNotasdoc, *AdvGlowButton5,
      *SBSalir;

  bool FormCreate();
  void SBGrabarClick();
  void SBCajaClick();
  void SBBancoClick();
  void SpeedButton12Click();
  void SBVerpagoClick();
  void SpeedButton2Click();
  void SBNotasdocClick();
  // "Almera": a record per paid document; asks first when the payment has a code already.
  void AdvGlowButton5Click();

  qlonglong id() const;

 protected:
  void FormClose() override;

 private:
  void mostrar_egreso();
  kv::MarcoVista* marco_ = nullptr;
};

namespace kv {

// The payment's records for Almera, one per paid document in the order of its lines: "code" the payee's NIT and
// the document's supplier number; "comprobante", "resumencomp" (its voucher), "banco" (the bank, or the first cash
// line's box), "cheque" when the bank row has a number, "cajamenor" with cash lines, "observaciones2" when set.
std::vector<almera::Documento> documentos_almera_egreso(qlonglong id);

struct CargaAlmeraEgreso {
  QString login;       // what the log-in said when it gave no token (nothing was uploaded)
  QStringList lineas;  // one per record sent: its code at the service and what came of it
  int cargados = 0;
  QString sin_guardar;  // said when the last accepted code could not be kept on the payment
};

// One log-in (logged in "Cxpagar/LOGRESTALM.TXT"), then each record (logged in "Tesoreria/LOGRESTALM.TXT"); the
// last code accepted is kept on the payment's own supplier row.
CargaAlmeraEgreso cargue_egreso_almera(net::ClienteHttps& cliente, const almera::Cuenta& cuenta, qlonglong id,
                                       const QString& directorio);

}  // namespace kv
