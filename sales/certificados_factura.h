// The withholding certificates a sales invoice prints for its customer after the invoice: income tax at
// source (layout type 82), ICA (282) and VAT (283), each one page drawn from the row the company database
// computes for the invoice (impr_certrete). Example: an invoice that withholds 2.5 % income tax and 15 % of
// its VAT prints two certificates when the VAT setting is "SI".
#pragma once

#include <QString>
#include <vector>

#include "data/decimal.h"
#include "printing/valores.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

enum class Certificado { Retefuente, Reteica, Reteiva };

struct DefinicionCertificado {
  int tipo = 0;         // layout type
  QString archivo;      // start of the PDF file's name in PDF-only mode
  QString titulo;       // job title before the invoice's prefix and number
  QString sin_formato;  // message when no layout of the type exists
};
const DefinicionCertificado& definicion_certificado(Certificado c);

// The settings of FACTURACION/FACTURAS that decide ("SI" or anything else).
struct AjustesCertificados {
  bool retencion = false;  // "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON ..."
  bool reteica = false;
  bool reteiva = false;
};
AjustesCertificados leer_ajustes_certificados();

// The withholdings of the invoice as its print row and its stored record give them.
struct RetencionesFactura {
  Decimal fact_rtftemonto;                                                     // FACTURAS.FACT_RTFTEMONTO
  Decimal rtefte_monto, rteica_porc, rteica_monto, rteiva_porc, rteiva_monto;  // the print row
};
RetencionesFactura leer_retenciones(Attachment& att, int id_factura, const ClientDataSet& filas_factura);

// Whether the window offers the certificates (its box shown and ticked).
bool ofrecer_certificados(const AjustesCertificados& a, const RetencionesFactura& r);
// The certificates a print command prints, in order.
std::vector<Certificado> certificados_a_imprimir(const AjustesCertificados& a, const RetencionesFactura& r);

// Opens the certificate row of the invoice into ds.
void abrir_certificado(ClientDataSet& ds, Attachment& att, int id_factura);

// Items the certificates answer themselves from the certificate row; the company and registration items go
// to the window's common items (es_item_comun_certificado). Nada for every other name, and for an item that
// belongs to another certificate (a "RETEFUENTE MONTO" on the ICA layout).
impresion::ValorItem item_certificado(Certificado c, const ClientDataSet& ds, const QString& dato);
bool es_item_comun_certificado(const QString& dato);

}  // namespace kv::ventas
