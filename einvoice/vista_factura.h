// A document's print rows as every e-invoice route reads them: the kind's print procedure (IMPR_FACTURA,
// IMPR_DEVOLUCION, IMPR_NOTADBCL, IMPR_NOTACRCL), one row per line with the header repeated on each, in the order
// the document prints (when asked) and in its currency or the foreign one. A column the procedure does not give
// reads as NULL (0, empty); a builder may name the columns of other kinds' rows by their invoice names (alias).
// Example:
//   const kv::fe::VistaFactura v(db, id_factura, kv::fe::orden_items(ajuste), e.moneda_extranjera);
//   for (int i = 0; i < v.filas(); ++i) total += v.dec("SUBTOTIT", i);
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "data/dataset.h"
#include "data/decimal.h"

namespace kv::fe {

struct ClaseFe;
struct Envio;

class VistaFactura {
 public:
  // orden: "" or an ORDER BY clause of orden_items; moneda_extranjera: the amounts in the invoice's foreign
  // currency (the print window's "Imprimir factura en moneda extranjera").
  VistaFactura(kv::Attachment& db, long long id_factura, const QString& orden = {}, bool moneda_extranjera = false);
  // Another document's print rows through the same reader: procedimiento is one of the print procedures of
  // the form PROC(ID, MONEDA) (IMPR_DEVOLUCION, IMPR_NOTADBCL, IMPR_NOTACRCL), or one written with its
  // arguments around :ID ("IMPR_NOTADBPR(:ID)"), never a text from outside.
  VistaFactura(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera = false);
  // The rows of a kind's document; alias: column names read as others when the rows lack them.
  VistaFactura(kv::Attachment& db, const ClaseFe& c, long long id, bool moneda_extranjera = false,
               const QString& orden = {}, const QHash<QString, QString>* alias = nullptr);
  // The rows of a submission's document, read in its reads' transaction (LecturaFe).
  explicit VistaFactura(Envio& e, bool moneda_extranjera = false, const QString& orden = {},
                        const QHash<QString, QString>* alias = nullptr);
  int filas() const { return v_.registros(); }
  bool tiene(const QString& columna) const {
    return indices_.contains(columna) || indices_.contains(columna.toUpper());
  }
  QVariant valor(const QString& columna, int fila = 0) const;
  QString texto(const QString& columna, int fila = 0) const;  // trimmed; empty for NULL
  QString crudo(const QString& columna, int fila = 0) const;  // untrimmed (a memo keeps its line breaks)
  Decimal dec(const QString& columna, int fila = 0) const;    // 0 for NULL
  QString fecha(const QString& columna, int fila = 0) const;  // "yyyy-mm-dd"
  QString fecha(const QString& columna, const char* forma, int fila = 0) const;
  QString hora(int fila = 0) const;  // HORA as "HH:mm:ss", whatever the locale
  // Base and VAT of a VAT-rate code: its SUMA<code>/IVA<code> columns, or, for a code the print rows carry
  // no such columns for, summed over the lines of that code (TARIFA) the same way.
  struct Tarifa {
    Decimal base, iva;
  };
  Tarifa tarifa(const QString& codigo) const;
  // A line's unit price before VAT and before its discount: the invoice's PRSINIVA; on a return's rows, its price
  // less its VAT per unit when its prices include VAT (PRNETOSINIVA with the unit discount DTOITMONTO added back).
  Decimal precio_sin_iva(int fila) const;

 private:
  VistaFactura(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera,
               const QString& orden, const QHash<QString, QString>* alias);
  void abrir(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera, const QString& orden,
             kv::Transaction* lectura);
  kv::ClientDataSet v_;
  const QHash<QString, QString>* alias_ = nullptr;
  QHash<QString, int> indices_;  // upper-case column name -> field; a route reads many columns per row
};

// The invoice's names of the notes' print-row values, for the builders that read every kind by the invoice's
// names: the bag tax and its total, the telephone.
const QHash<QString, QString>& alias_notas();

// The ORDER BY of the print rows that "ORDENAR ITEMS POR CODIGO DE ARTICULO" asks for, the one ordering of the
// invoice's print and of its electronic documents; empty for any other value. "BODEGA+GRUPO" only where the
// invoice print takes it (a delivery order of one warehouse keeps the procedure's order).
QString orden_items(const QString& ajuste, bool con_bodega_grupo = true);

}  // namespace kv::fe
