// The print of a stored customer delivery note (type 32) on its layout: the copies with the "printed" mark
// (AUDITORIA type 232) per copy that printed, the second printer's copy, the void picture, the article QR symbol and
// photo per line; then, per copy, the backorder the note left (Tfimprpendiente), one delivery order per warehouse
// of the note's lines on the warehouse's layout of type 331, and the labels window for the marked articles. The
// same run renders the PDF file "Remision No " + prefix + number + ".PDF" for the sends. The delivery-note view
// opens it through Tfdmfact.id_remision_impr.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "printing/ventana_impresion.h"
#include "sales/items_remision.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kv {
class ClientDataSet;
}

class Tfimprremision : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprremision(QWidget* padre = nullptr);
  ~Tfimprremision() override;

  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  QString id_remision;
  bool documento_anulado = false;
  bool imprimir_ceros = false;
  bool observaciones_memo = false;
  bool ordenes_bodega = false;  // "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR" is not "NO"
  bool segunda_impresora = false;
  kv::ClientDataSet* CImpfactura;
  kv::ClientDataSet* CImporden;
  kv::ventas::SumasRemision sumas;

  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la remisión"
  QSpinBox* Copias = nullptr;
  QCheckBox* ckpend = nullptr;
  QCheckBox* ckOrden = nullptr;
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* AdvGlowButton2 = nullptr;  // "F7:Whatsapp"
  QPushButton* SBSalir = nullptr;

  // A header column of the print rows.
  QString texto(const char* columna) const;

  // "F7:Whatsapp": the note's PDF with its message to the customer's phone.
  void AdvGlowButton2Click();

 protected:
  // "F12:Email": the note's PDF to the customer's TERC_EMAIL, copied to the salesperson or the configured address.
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  kv::ventas::ItemsRemision& nuevos_items(const kv::ClientDataSet& filas, const kv::ventas::SumasRemision& s,
                                          int entrelinea);
  kv::impresion::DatosImpresion datos_remision(const kv::impresion::FormatoImpresion& f);
  kv::impresion::Variante variante() const;
  kv::impresion::ResultadoImpresion corrida(const kv::impresion::FormatoImpresion& f, const QString& impresora);
  void imprimir_pendiente();
  // One delivery order per warehouse with a layout of type 331; false when the window closed (no printer).
  bool imprimir_ordenes();
  void abrir_rotulos();
  void avisar_faltantes();

  std::vector<std::unique_ptr<kv::ventas::ItemsRemision>> items_;
};
