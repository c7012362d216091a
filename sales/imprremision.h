// The print of a stored customer delivery note (type 32) on its layout with its copies, then the backorder it left,
// one delivery order per warehouse and the labels of the marked articles.
// Example: RM 000003 prints its four lines and renders "Remision No RM000003.PDF" for the e-mail.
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
