// The print of a stored customer order (Tfimprpedido, type 34) on its layout, one printout per warehouse of a range,
// with its stamps, the notice to the customer, the e-mail and the order notification.
// Example: PE 000001, from quotation CO 000001, prints its lines of warehouses 01 and 02 as two printouts.
#pragma once

#include "sales/impresion_documento.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class Tfimprpedido : public kv::ventas::ImpresionDocumentoVenta {
  Q_OBJECT
 public:
  explicit Tfimprpedido(QWidget* padre = nullptr);

  // Reads the order named by Tfdmfact.id_pedido_impr and its rows, then notifies the customer when configured.
  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  QString id_pedido;
  bool segunda_impresora = false;  // the run under way goes to the second printer
  kv::ClientDataSet* Cbodega;
  QSpinBox* Copias = nullptr;
  QComboBox* bodini = nullptr;
  QComboBox* Bodfin = nullptr;
  QCheckBox* ckpagina = nullptr;

 protected:
  QString etiqueta_correo() const override { return "-PEDIDO No "; }
  QString frase_correo() const override { return "Adjunto pedido expedido a su nombre."; }
  QByteArray cuerpo_mensaje(const QString& nit, const QString& telefono, const QString& archivo,
                            const QByteArray& pdf) const override;
  QString camino_mensaje() const override { return "/send-message/order-notification"; }
  QString titulo() const override { return "Pedido No. " + texto("PREF") + texto("NUMERO"); }
  kv::impresion::ValorItem item_propio(const QString& dato) override;
  std::optional<kv::impresion::CorreoDocumento> correo_documento() override;

 private:
  kv::impresion::ResultadoImpresion corrida(const kv::impresion::FormatoImpresion& f,
                                            std::vector<kv::impresion::DatosImpresion> tramos,
                                            const QString& impresora);
};
