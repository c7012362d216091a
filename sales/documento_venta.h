// The print rows and the item vocabulary of a stored customer order (type 34, procedure IMPR_PEDIDO) or quotation
// (type 35, IMPR_COTIZACION): the rows in the order the configuration asks for, the values the print computes
// per row and over all rows, and what each layout item prints (columns, sums, look-ups by the document's id,
// customer, salesperson and article, the article-line items every sales print shares). Example: the order key
// "GRUPO" reads the rows "ORDER BY GRUPO, ARTIDES"; "SUMA CANTIDADES" prints the sum of CANT.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/decimal.h"
#include "printing/valores.h"
#include "sales/lineas_venta.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

enum class DocumentoVenta { Pedido, Cotizacion };

// The ORDER BY list of "ORDENAR ITEMS POR CODIGO DE ARTICULO": "NO" (or no setting) ITEM, "SI" CODBAR,
// "DESCRIPCION" ARTIDES, "GRUPO" GRUPO, ARTIDES and, for the order, "STAND" BODEGA, STAND, ARTIDES. Another value
// is taken only when it lists the print rows' own columns (each optionally ASC or DESC); nullopt otherwise.
std::optional<QString> orden_items_documento(const QString& valor, DocumentoVenta doc, const QStringList& columnas);
// The order clause of a per-warehouse printout of the order: only "STAND" and "GRUPO" order it.
QString orden_bodega_pedido(const QString& valor);
// The print rows' columns (the procedure's output), for the check above.
QStringList columnas_impresion(Attachment& att, DocumentoVenta doc);

struct SumasDocumento {
  Decimal consumo, principales, alternativas, cant, dtoit, volumen, peso;
};

// Opens the print rows of the document (the order's lines of one warehouse when `bodega` is not empty) in the
// order clause given (already checked), with the computed columns Netomasiva, Subtotitlsindto, Subtmasdto,
// Subtotalneto and Volumen on every row; returns the sums over the rows.
SumasDocumento abrir_filas_documento(ClientDataSet& ds, Attachment& att, DocumentoVenta doc, qlonglong id,
                                     const QString& bodega, const QString& orden);

struct AjustesDocumento {
  bool observaciones_memo = false;  // "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"
  bool imprimir_ceros = false;      // "IMPRIMIR CANTIDADES Y PRECIOS EN CERO"
};

class ItemsDocumentoVenta {
 public:
  ItemsDocumentoVenta(Attachment& db, DocumentoVenta doc, qlonglong id, const ClientDataSet& filas,
                      const SumasDocumento& sumas, AjustesDocumento ajustes);

  // The value of a header or closing item (the header columns repeat on every row); Nada for a name the
  // document does not know, so the window can fall back on the items every layout shares.
  impresion::ValorItem encabezado(const QString& dato);
  // The value of a detail item of one print row.
  impresion::ValorItem detalle(const QString& dato, int fila);

  QStringList faltantes;  // what could not be printed as stored, for one message

 private:
  QString columna(const char* nombre) const;
  QVariantList fila_unica(const QString& clave, const QString& sql, const QVariantList& parametros);
  impresion::ValorItem leido(const QString& clave, const QString& sql, const QVariantList& parametros, int indice);

  Attachment& db_;
  DocumentoVenta doc_;
  qlonglong id_;
  const ClientDataSet& filas_;
  SumasDocumento sumas_;
  AjustesDocumento aj_;
  ItemsArticulo articulo_;
  QHash<QString, QVariantList> leidos_;
};

}  // namespace kv::ventas
