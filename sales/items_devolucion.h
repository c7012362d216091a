// The print rows and the item vocabulary of a stored sales return (type 33, procedure IMPR_DEVOLUCION): the
// return's own layout (header, detail and the posting lines of both books) and its delivery orders per
// warehouse (type 333). Example: DV 000011 prints "NUMERO COMPLETO BARRAS" as "*DV000011*", its QR text begins
// "NumFac=DV11" and carries "ValOtroIm=" with the return's whole consumption tax.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "data/decimal.h"
#include "printing/valores.h"
#include "sales/lineas_venta.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

struct SumasDevolucion {
  Decimal cant, peso, principales, alternativas, dtoit;
};

// The return's print rows: in its foreign currency when `moneda_extranjera`, only warehouse `bodega` when it is
// not empty, ordered by GRUPO, ARTIDES when `por_grupo` (else the procedure's own order), with the computed
// columns of the print (Subtotalneto, Subtmasdto, Totalsincons, Netomasiva, Subtotitlsindto, SubtotalCon).
// Returns the sums over the rows.
SumasDevolucion abrir_filas_devolucion(ClientDataSet& ds, Attachment& att, qlonglong id, bool moneda_extranjera,
                                       const QString& bodega, bool por_grupo);

struct AjustesDevolucion {
  bool observaciones_memo = false;  // "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO"
  bool seriales_memo = false;       // "IMPRIMIR DESCRIPCION ADICIONAL DE ARTICULO COMO MEMO O TEXTO" is "MEMO"
  QString cude;                     // the credit note's CUDE the window holds
  QString nit_compania;
  QString consulta_dian;           // the tax authority's document look-up host
  qlonglong id_factura = 0;        // DEVT_FACTID
  bool moneda_extranjera = false;  // the print rows are already in the foreign currency
};

// The QR text of a return's row: the NumFac .. CUFE lines ended by CR LF, then the look-up address with the CUDE.
// Amounts with "." as the decimal point; "ValOtroIm=" is the return's whole consumption tax (TOTCONSUMO).
QString texto_qr_devolucion(const ClientDataSet& filas, int fila, const QString& nit_compania,
                            const QString& consulta_dian, const QString& cude);

class ItemsDevolucion {
 public:
  ItemsDevolucion(Attachment& db, qlonglong id, const ClientDataSet& filas, const SumasDevolucion& sumas,
                  AjustesDevolucion ajustes);

  // A header or closing item of the return; Nada for a name the return does not know.
  impresion::ValorItem encabezado(const QString& dato);
  impresion::ValorItem detalle(const QString& dato, int fila);
  // The items of a delivery order over one warehouse's rows.
  impresion::ValorItem encabezado_orden(const QString& dato);
  impresion::ValorItem detalle_orden(const QString& dato, int fila);

  // The items every layout shares (company, user, pages, copy name), after the return's own.
  std::function<impresion::ValorItem(const QString&)> comun;
  QStringList faltantes;  // what could not be printed as stored, said once after the print

 private:
  QString columna(const char* nombre) const;
  QVariantList fila_unica(const QString& clave, const QString& sql, const QVariantList& parametros);
  impresion::ValorItem leido(const QString& clave, const QString& sql, const QVariantList& parametros, int indice);
  impresion::ValorItem propio_encabezado(const QString& dato);
  impresion::ValorItem propio_detalle(const QString& dato, int fila);

  Attachment& db_;
  qlonglong id_;
  const ClientDataSet& filas_;
  SumasDevolucion sumas_;
  AjustesDevolucion aj_;
  ItemsArticulo articulo_;
  QHash<QString, QVariantList> leidos_;
  bool sin_tasa_dicho_ = false;
};

}  // namespace kv::ventas
