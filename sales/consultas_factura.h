// The invoice's print items that read the company database or draw a picture: the header look-ups keyed by
// the invoice, its customer, salesperson, agreement, health-sector data and crossings, the DIAN QR and the CUFE
// bar code, the observations as a memo, and the detail items read per line (health-register data, risk level,
// bar code, photo, the article's QR, the principal of a mandate line, the delivery note a line came from, the
// additional description and the line observations as text blocks). Every value reaches SQL as a
// parameter; a look-up that finds nothing prints nothing.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "printing/valores.h"
#include "sales/lineas_venta.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

struct AjustesConsultas {
  bool observaciones_memo = false;  // "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"
  bool descripcion_memo = false;    // "IMPRIMIR DESCRIPCION ADICIONAL DE ARTICULO COMO MEMO O TEXTO" is "MEMO"
  bool vigencia_meses = false;      // "INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO AUTORIZACION"
  QString consulta_dian;            // the tax authority's document look-up host (installation setting)
  QString link_pago;                // the payment page's address (installation setting)
  QString nit_compania;
  // "PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA" is "SI": the instalments of the
  // invoice's credit print, one line each.
  bool cuotas = false;
};

// The DIAN QR text of an invoice from its print row (lines end with CR LF; the look-up address ends it).
QString texto_qr_factura(const ClientDataSet& filas, int fila, const QString& nit_compania,
                         const QString& consulta_dian);

class ConsultasFactura {
 public:
  ConsultasFactura(Attachment& db, int id_factura, const ClientDataSet& filas, AjustesConsultas ajustes);

  // The value of a header or detail item this unit answers; Nada for any other name.
  impresion::ValorItem encabezado(const QString& dato);
  impresion::ValorItem detalle(const QString& dato, int fila);

  // What could not be printed as stored (a photo that is not a picture), one line each, for one message.
  QStringList faltantes;

 private:
  QString columna(int fila, const char* nombre) const;
  QString cruces(int tipo);

  Attachment& db_;
  int id_;
  const ClientDataSet& filas_;
  AjustesConsultas aj_;
  std::optional<QVariantList> factura_, tercero_, sucursal_, cliente_, vendedor_, salud_, entrega_;
  std::optional<std::vector<QVariantList>> cuotas_;  // due date and amount of each instalment
  QHash<int, QVariantList> mandantes_, remisiones_;  // by line item, by delivery note
  ItemsArticulo articulo_;                           // the article-line items every sales print shares
};

}  // namespace kv::ventas
