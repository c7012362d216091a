// The print of a stored customer order or quotation on the full scheme of the print-window base: the print rows
// and their items, the layout of the document's prefix ("0000" after F10), the void picture, the PDF for the
// e-mail ("F12:Email") and the messaging service ("F7:Whatsapp"), and the automatic notice at opening. The order
// (Tfimprpedido) and the quotation (Tfimprcotizacion) add their copies, warehouses and vocabulary differences.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "printing/ventana_impresion.h"
#include "sales/documento_venta.h"

class QLabel;
class QPushButton;

namespace kv {
class ClientDataSet;
}

namespace kv::ventas {

class ImpresionDocumentoVenta : public impresion::VentanaImpresion {
  Q_OBJECT
 public:
  ImpresionDocumentoVenta(DocumentoVenta doc, QWidget* padre);
  ~ImpresionDocumentoVenta() override;

  // "F7:Whatsapp": the document's PDF to the customer's mobile phone.
  void AdvGlowButton2Click();

  kv::ClientDataSet* CImpfactura;
  SumasDocumento sumas;
  bool documento_anulado = false;
  bool imprimir_ceros = false;
  bool observaciones_memo = false;
  QString orden_items;  // the ORDER BY list of the print rows

  QLabel* Label1 = nullptr;  // "Prepare la impresora y presione Imprimir para generar la pedido" (and the quotation's)
  QPushButton* SpeedButton1 = nullptr;    // "F2: Imprimir"
  QPushButton* AdvGlowButton1 = nullptr;  // "F12:Email"
  QPushButton* AdvGlowButton2 = nullptr;  // "F7:Whatsapp"
  QPushButton* SBSalir = nullptr;

  // The header columns of the print rows (every row repeats them).
  QString texto(const char* columna) const;

 protected:
  // The common steps of the creation: the id, the settings, the cancelled flag, the rows in the configured order.
  // `modulo_orden` is the settings category of the order key (PEDIDOS, COTIZACIONES).
  void crear_documento(const QString& id, const QString& modulo_orden);
  void abrir_filas();
  // The layout of the print: the document's prefix, or "0000" after F10; nullopt after "No se encontró el formato
  // de impresión.".
  std::optional<impresion::FormatoImpresion> formato_documento();
  // The run's data over the rows of `filas` (the document's rows, or one warehouse's).
  impresion::DatosImpresion datos_impresion(const kv::ClientDataSet& filas, const SumasDocumento& s,
                                            const impresion::FormatoImpresion& formato);
  impresion::Preparacion preparacion(const impresion::FormatoImpresion& f, const QString& impresora,
                                     bool opciones_siempre);
  impresion::Variante variante() const;
  // The automatic notice with the document's label and sentence.
  void avisar(const QString& etiqueta, const QString& frase);
  // The PDF file's name in the installation folder, without ".PDF".
  void nombrar_pdf(const QString& inicio);

  std::optional<impresion::CorreoDocumento> correo_documento() override;
  virtual QString etiqueta_correo() const = 0;  // "-PEDIDO No "
  virtual QString frase_correo() const = 0;     // "Adjunto pedido expedido a su nombre."
  virtual QByteArray cuerpo_mensaje(const QString& nit, const QString& telefono, const QString& archivo,
                                    const QByteArray& pdf) const = 0;
  virtual QString camino_mensaje() const = 0;
  virtual QString titulo() const = 0;
  virtual impresion::ValorItem item_propio(const QString&) { return impresion::ValorItem::nada(); }

  DocumentoVenta doc_;
  int tipo_;
  std::vector<std::unique_ptr<ItemsDocumentoVenta>> items_;  // those of the runs under way
};

// "F12:Email" of every sales print: to the customer's TERC_EMAIL; the copy to the document's salesperson's
// VEND_EMAIL when FACTURACION / GENERAL "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR" is "SI" and
// the salesperson has one, else to "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS".
impresion::CorreoDocumento correo_venta(const QString& nit, const QString& nombre_cliente, const QString& vendedor,
                                        const QString& asunto, const QString& frase);

// The body of one document's message for the customer's phone.
using CuerpoMensaje = std::function<QByteArray(const QString& nit, const QString& telefono, const QString& archivo,
                                               const QByteArray& pdf)>;

// "F7:Whatsapp" of every sales print: the window's PDF-only run, then the file to the customer's phone through the
// messaging service. A PDF that could not be written and a customer without a number send nothing and say so in
// the status bar; the service's answer is shown.
void enviar_whatsapp(impresion::VentanaImpresion* ventana, const QString& nit, const QString& camino,
                     const CuerpoMensaje& cuerpo);

// The total of a document in the notice: thousands separators and one decimal, in the workstation's format.
QString total_aviso(Decimal total);

// The stamp of an order that later documents took over: "facturado.bmp" when it was invoiced (directly, or
// through a delivery note that was invoiced), "remisionado.bmp" when it was only delivered; empty otherwise.
QString sello_pedido(Attachment& att, qlonglong id);

}  // namespace kv::ventas
