// The print of one stored cash receipt (Tfimprrecicaja, type 61) with the documents it paid, its payment and posting
// lines; the counter opens it right after F2 stored a receipt, the receipt query to reprint.
// Example: a receipt of FV 00000004 just stored at the counter prints its paid invoice, its cash line and both books.
#pragma once

#include <QString>
#include <vector>

#include "data/decimal.h"
#include "printing/contabilizacion.h"
#include "printing/ventana_impresion.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

class Tfimprrecicaja : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprrecicaja(QWidget* padre = nullptr);

  // Reads the receipt named by Tfdmcja.id_recibo_impr and its print rows; false (the window is not opened)
  // when the workstation has no printer.
  bool FormCreate();

  // The print command ("F2: Imprimir").
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  QString id_recibo;
  bool recibo_anulado = false;
  kv::Decimal cambio;  // Tfdmcja.cambio_recibo when the window was opened
  QString prefijo_formato;

  kv::ClientDataSet* CImpcaja;
  kv::ClientDataSet* CImppago;
  kv::ClientDataSet* CImpCruces;
  kv::ClientDataSet* CImpconsig;
  std::vector<kv::impresion::LineaContable> CImpcontab, CImpcontan;

  QLabel* Label1 = nullptr;               // "Prepare la impresora y presione Imprimir para generar el recibo"
  QCheckBox* CheckBox1 = nullptr;         // "Imprimir adicionalmente las consignaciones"
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* SBSalir = nullptr;

 protected:
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  kv::impresion::ValorItem encabezado(const QString& dato);
  kv::impresion::GrupoDetalle documentos();
  kv::impresion::GrupoDetalle pagos();
  kv::impresion::GrupoDetalle cruces();
  QString texto(const QString& columna) const;
};
