// The print command's other path for an invoice already submitted: when configured, the provider's graphical
// representation is printed instead of the program's layout: the PDF kept in the invoice row, else the one
// the provider gives (through its library's module, in the answer of FACTURATECH's SOAP service, or downloaded
// over verified HTTPS from the address its service answers), kept in the invoice row when configured and sent to
// the printer queue as a PDF.
#pragma once

#include <QString>

#include <functional>

namespace kv {
class Attachment;
}

namespace kv::fe {

struct ImpresionProveedor {
  kv::Attachment* db = nullptr;
  QString dir_instalacion;
  QString usuario;
  long long id_factura = 0;
  QString prefijo, numero, vendedor;
  QString nombre_pdf;  // "FV" + prefix + number
  QString cola;        // the CUPS queue that prints it
  std::function<void(const QString&)> mensaje;
  std::function<void(const QString&)> aviso;
};

// True when this path applies (the invoice has a CUFE and "IMPRIMIR REPRESENTACION GRAFICA AUTOMATICAMENTE
// AL ENVIAR FACTURA" is "SI"): the layout print does not run then, whatever came of the representation.
bool imprimir_representacion_proveedor(const ImpresionProveedor& p);

// Sends a PDF file to a CUPS queue; false (and why) when the queue refused it.
bool imprimir_pdf_cups(const QString& cola, const QString& titulo, const QString& ruta, QString* error = nullptr);

}  // namespace kv::fe
