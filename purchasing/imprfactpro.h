// The print of an import purchase invoice (type 137), opened modally by its view with F2 (Tfdmimport.
// id_facturai_impr, read and cleared at creation): the rows of IMPR_FACTPRO drawn on the report template
// "importacion/reportes/factpro.rav" of the installation folder (header, one detail line per item, sums and the
// foot after the last line), the company name in its text "Memo2", then the preview (print, PDF); the window closes
// after it. A missing template prints on the one the program carries and says so in the status bar. "F3: Diseñar"
// edits the template's components (ui/diseno_reporte.h), for administrators until a right is named.
// Example: FI 000001 prints its two items, 40,000.00 and 10,000.00 a unit, under "FACTURA DE IMPORTACION No. FI
// 000001".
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
