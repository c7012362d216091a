// The print of a stored sales return (type 33), which also submits the return as an electronic credit note; F2
// prints it with its payment voucher and delivery orders, "F12:Email" and "F7:Whatsapp" send its PDF.
// Example: DV 000011 prints on layout 33 of prefix DV, then "Devolucion No DV000011.PDF" goes by e-mail.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "printing/ventana_impresion.h"
#include "sales/items_devolucion.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kv {
class ClientDataSet;
}

class Tfimprdevolucion : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprdevolucion(QWidget* padre = nullptr);
  ~Tfimprdevolucion() override;

  // false: no printer, or the printers could not be listed (the user was told; the window is not shown).
  bool FormCreate();
  void imprimir() override;
  // The PDF that F12 and F7 send: the provider's representation when the return takes that route, else the
  // layout written as a PDF.
  QString generar_pdf() override;
  void SpeedButton1Click() { imprimir(); }
  // "F7:Whatsapp": the return's PDF with its message to the customer's mobile phone.
  void AdvGlowButton2Click();
  // Click on the currency box: the print rows again in the currency it now says, in the same item order.
  void ckmonedaClick();

  // The submission of the return as an electronic credit note at the window's creation, when it is due (not
  // cancelled, no CUDE, not from a delivery note, automatic sending or the send-anyway flag): the electronic
  // notes' sender writes DEVT_NRONCE and DEVT_FECHADIAN; cude_devolucion and nombre_pdf follow on success, the
  // representation rendered and the return mailed as configured.
  void enviar_nota_credito();

  bool documento_anulado = false;
  bool imprimir_ceros = false;
  bool observaciones_memo = false;
  bool ordenes_entrega = false;  // "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR" is not "NO"
  bool impresora_fe = false;     // the run renders the return right after its submission
  QString cude_devolucion;
  QString token_fe, clave_fe, proveedor_fe, url_fe;

  kv::ClientDataSet* CImpfactura;  // the print rows
  kv::ClientDataSet* CImporden;    // one warehouse's rows
  kv::ventas::SumasDevolucion sumas;

  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la devolución"
  QSpinBox* Copias = nullptr;
  QCheckBox* ckmoneda = nullptr;          // "Imprimir devolución en moneda extranjera"
  QCheckBox* ckOrden = nullptr;           // "Imprimir orden de entrega por bodega"
  QCheckBox* ckBono = nullptr;            // "Imprimir bono de pago"
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* AdvGlowButton2 = nullptr;  // "F7:Whatsapp"
  QPushButton* SBSalir = nullptr;

  // A header column of the print rows.
  QString texto(const char* columna) const;

 protected:
  // "F12:Email": the return's PDF to the customer's TERC_EMAIL.
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  void abrir_filas();
  // The layout with key `clave` written as "<installation>/<nombre>.PDF"; true when written.
  bool escribir_pdf(const QString& clave, const QString& nombre);
  kv::impresion::Preparacion preparacion(const kv::impresion::FormatoImpresion& f) const;
  // The provider's representation of a sent return; true when this route applies (whatever came of it).
  bool representacion();
  // Whether the return goes as its provider's representation: it has its CUDE, the setting asks for it and F10
  // did not choose the general layout.
  bool por_representacion();
  // The representation as a PDF file at `destino`: the one kept in the return, else downloaded from the provider
  // of its invoice (and kept when configured); empty after saying why.
  QString archivo_representacion(const QString& destino);
  bool imprimir_pdf_representacion(const QString& ruta);
  void imprimir_formato_devolucion();
  kv::ventas::ItemsDevolucion& nuevos_items(const kv::ClientDataSet& filas, const kv::ventas::SumasDevolucion& s);
  kv::impresion::DatosImpresion datos_devolucion(const kv::impresion::FormatoImpresion& f);
  kv::impresion::Variante variante() const;
  void imprimir_bono();
  // One delivery order per warehouse with a layout of type 333; false when the window closed (no printer).
  bool imprimir_ordenes();
  void avisar_faltantes();

  bool por_grupo_ = false;
  qlonglong id_factura_ = 0;
  std::vector<std::unique_ptr<kv::ventas::ItemsDevolucion>> items_;
};
