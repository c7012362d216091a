// "Imprimir egreso" (Tfimpregreso): the print of a payment (type 62) on its layout or, paid from the bank, on the
// cheque layout (type 72); "F12:Email" mails its PDF to the payee.
// Example: CE 000002 paid by cheque 000101 prints on layout 72 "0000" with the setting on.
#pragma once

#include <map>

#include "printing/ventana_impresion.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimpregreso : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimpregreso(QWidget* padre = nullptr);

  // Takes the payment from Tfdmcja.id_egreso_impr, reads its sources and clears the field.
  bool FormCreate();
  void imprimir() override;

  QString id_egreso;
  bool egreso_anulado = false;
  // The layout key of the run under way (62 or 72, and its prefix).
  int tipo_formato = 62;
  QString prefijo_formato;

  kv::ClientDataSet *CImpcaja, *CImppago, *CImpcontab, *CImpcontan, *CImpCruces;
  QLabel* Label1 = nullptr;               // "Prepare la impresora y presione Imprimir para generar el egreso"
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* SBSalir = nullptr;

  // The value of a header item of the payment's vocabulary.
  kv::impresion::ValorItem item(const QString& dato);

 protected:
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  void abrir_fuentes();
  QString texto(kv::ClientDataSet* ds, const char* columna) const;
  std::optional<kv::Decimal> numero(kv::ClientDataSet* ds, const char* columna) const;
  kv::impresion::DatosImpresion datos();
  kv::impresion::Variante variante() const;
  kv::impresion::Preparacion preparacion(const kv::impresion::FormatoImpresion& f) const;
  std::map<QString, kv::impresion::ValorItem> valores_;
  int entrelinea_ = 0;  // FORM_ENTRELINEA of the layout printing
};
