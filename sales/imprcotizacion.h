// The print of a stored quotation (Tfimprcotizacion, type 35) on its layout, one copy a print, with the shortage per
// line, the notice to the customer, the e-mail and the message.
// Example: CO 000001 prints each line's "CANTIDAD FALTANTE", what the orders made from it have not covered.
#pragma once

#include "sales/impresion_documento.h"

class Tfimprcotizacion : public kv::ventas::ImpresionDocumentoVenta {
  Q_OBJECT
 public:
  explicit Tfimprcotizacion(QWidget* padre = nullptr);

  bool FormCreate();
  void imprimir() override;
  void SpeedButton1Click() { imprimir(); }

  QString id_cotizacion;

 protected:
  QString etiqueta_correo() const override { return "-COTIZACION No "; }
  QString frase_correo() const override { return QStringLiteral("Adjunto Cotización expedida a su nombre."); }
  QByteArray cuerpo_mensaje(const QString& nit, const QString& telefono, const QString& archivo,
                            const QByteArray& pdf) const override;
  QString camino_mensaje() const override { return "/send-message"; }
  QString titulo() const override { return QStringLiteral("Cotización No. ") + texto("PREF") + texto("NUMERO"); }
};
