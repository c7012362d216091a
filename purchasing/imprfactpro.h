// "Impresión factura de importación" (TFimprfactpro): the print of an import purchase invoice (type 137) on the
// report template "importacion/reportes/factpro.rav", with its preview; "F3: Diseñar" edits the template.
// Example: FI 000001 prints two items at 40,000.00 and 10,000.00 under "FACTURA DE IMPORTACION No. FI 000001".
#pragma once

#include "ui/impresion_documento.h"

class TFimprfactpro : public kv::impresion::VentanaDocumento {
  Q_OBJECT
 public:
  explicit TFimprfactpro(QWidget* padre = nullptr);

  void imprimir() override;
  void AdvGlowButton2Click();  // "F3: Diseñar"

  QPushButton* AdvGlowButton2;  // "F3: Diseñar"

  static QString ruta_plantilla();
  // The template's text: the installation's file, or the program's own when the file is missing (*propia true).
  static QByteArray plantilla(bool* propia = nullptr);
};
