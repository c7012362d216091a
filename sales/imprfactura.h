// The print of one stored sales invoice (Tfimprfactura, type 31) on the layout the invoice chooses, with its copies
// and the PDF copy kept in a folder; the counter opens it after storing a receipt, the invoice views to reprint.
// Example: FV 00000001 prints on layout 31 of its prefix FV; after F10 on the general one, "0000".
#pragma once

#include <QString>
#include <memory>

#include "printing/ventana_impresion.h"
#include "sales/filas_factura.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kv {
class ClientDataSet;
namespace ventas {
class ConsultasFactura;
class ExtrasFactura;
}  // namespace ventas
}  // namespace kv

class Tfimprfactura : public kv::impresion::VentanaImpresion {
  Q_OBJECT
 public:
  explicit Tfimprfactura(QWidget* padre = nullptr);
  ~Tfimprfactura() override;

  // Reads the invoice named by Tfdmfact.id_factura_impr and its print rows, and submits the electronic invoice;
  // false (the window is not opened) when the invoice is still being closed at the point of sale. A workstation
  // without printer is told so, prepares and submits all the same, and the window closes as soon as it shows.
  bool FormCreate();

  // The print command ("F2: Imprimir").
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }
  // Ticking "Imprimir factura en moneda extranjera" reads the rows again in that currency.
  void ckmonedaClick();
  // "F7:Whatsapp": the invoice's PDF to the customer's mobile phone through the messaging service.
  void AdvGlowButton2Click();

  QString id_factura;
  bool factura_anulada = false;
  bool formato_por_items = false;
  bool descuentos_adicionales = false;
  bool imprimir_ceros = false;
  bool segunda_impresora = false;
  bool enviando_fe = false;
  int tipo_fe = 10;
  QString prefijo_elegido;     // the layout of the last run
  bool sin_impresora = false;  // no printer when the window was created: it closes when shown

  kv::ClientDataSet* CImpfactura;
  kv::ventas::SumasFilas sumas;

  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la factura"
  QCheckBox* ckmoneda = nullptr;
  QCheckBox* ckcert = nullptr;
  QCheckBox* ckOrden = nullptr;
  QCheckBox* ckSorteo = nullptr;
  QCheckBox* ckVale = nullptr;
  kv::ventas::ExtrasFactura& extras() { return *extras_; }
  // The value of a header item on the rows of the last print run.
  kv::impresion::ValorItem encabezado(const QString& dato);
  QSpinBox* Copias = nullptr;
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* AdvGlowButton2 = nullptr;  // "F7:Whatsapp"
  QPushButton* SBSalir = nullptr;

 protected:
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;
  void showEvent(QShowEvent* e) override;

 private:
  // Which submission asks for the graphical representation; each draws it on its own layout.
  enum class Representacion {
    Aceptada,  // the library accepted the invoice: the print's layout choice
    Factura1,  // FACTURA1's upload: the representation's layout, or the foreign-currency one when ticked
    Guardada,  // kept for an invoice submitted before: the representation's layout, items in closing order
  };
  void abrir_filas();
  void enviar_factura_electronica();
  void enviar_fe();
  bool representar(const QString& nombre, Representacion clase);
  bool representacion_proveedor(const QString& prefijo, const QString& numero);
  bool puede_imprimir();
  QString texto(const QString& columna) const;
  kv::impresion::ResultadoImpresion una_impresion(const kv::impresion::FormatoImpresion& f, bool pdf,
                                                  const QString& ruta, const QString& impresora);
  void cuente_copia();
  void etiquetas_articulos(const QString& prefijo, const QString& numero);

  int nroitems_propio_ = 0;                                  // FORM_NROITEMS of the layout of the invoice's own prefix
  std::unique_ptr<kv::ventas::ConsultasFactura> consultas_;  // the run's database look-ups and pictures
  std::unique_ptr<kv::ventas::ExtrasFactura> extras_;        // certificates and other prints after the invoice
};
