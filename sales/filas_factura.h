// The print rows of a sales invoice: the rows of the procedure impr_factura (one per line, the invoice's
// columns repeated), in the order the configuration asks for, with the values the print computes per row
// and the sums over all rows; and the choice of the layout an invoice prints on.
#pragma once

#include <QString>
#include <optional>

#include "data/decimal.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::ventas {

// The columns of one print row that the computed values read.
struct EntradaFila {
  std::optional<Decimal> cant;  // empty (null) or zero counts as no quantity
  Decimal consumo, subtotal, totconsumo, dtomonto, adicional, iva_item, inalc, prneto;
  Decimal subtotit, dtoitmonto, dtoit1m, dtoit2m, dtoit3m, totalfac, extra, ancho, alto, largo;
};

struct CalculadosFila {
  Decimal consumo_unit, totalsincons, subtotalneto, netomasiva, subtotitlsindto, subtmasdto, netomasimptos;
  Decimal totalsinextra, volumen;
};

// sum_dtoit: the sum over all rows of DTOITMONTO times CANT, absent when there are no rows.
CalculadosFila calcular_fila(const EntradaFila& f, bool descuentos_adicionales, std::optional<Decimal> sum_dtoit);

struct SumasFilas {
  Decimal dtoit, cant, peso, alternativas, principales, volumen;
};

// Opens the print rows of invoice id (foreign-currency values when moneda_extranjera) in ds, leaving out
// lines whose article code begins with four blanks, ordered by the configured value (kv::fe::orden_items), with the
// computed fields ConsumoUnit, totalsincons, Subtotalneto, Netomasiva, Subtotitlsindto, Subtmasdto, Netomasimptos,
// Totalsinextra and Volumen filled on every row. Returns the sums over the rows. With `bodega` only the lines of
// that warehouse are read (a delivery order), the sums then covering only them, and "BODEGA+GRUPO" keeps the
// procedure's order. With `lineas_de_texto` the text lines are read too (the graphical representation).
SumasFilas abrir_filas_factura(ClientDataSet& ds, Attachment& att, int id, bool moneda_extranjera, const QString& orden,
                               bool descuentos_adicionales, const std::optional<QString>& bodega = std::nullopt,
                               bool lineas_de_texto = false);

// What decides the layout of an invoice print.
struct EleccionFormato {
  int tipofe = 10;         // FACT_TIPOFE: 9 is an invoice with administration, contingencies and profit
  QString prefijo;         // the invoice's own prefix
  int filas = 0;           // number of print rows
  bool por_items = false;  // "SELECCIONAR FORMATO DE IMPRESION SEGUN NUMERO DE ITEMS" is "SI"
  bool general = false;    // F10 was pressed
  bool moneda_extranjera = false;
};

// The layout prefix of type 31 to print on ("AIU", by item count, "0000", "EXTR" or the own prefix); empty
// when the item-count rule finds no layout of the prefix.
QString prefijo_formato(Attachment& att, const EleccionFormato& e);
// The item-count choice alone: among the layouts that name the prefix in FORM_PREFITE, the smallest
// FORM_NROITEMS that holds the rows, else the largest; empty when the prefix names none.
QString prefijo_por_items(Attachment& att, const QString& prefijo, int filas);
// The layout of the second printer's copy: configuration "PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA", or the
// item-count choice when that setting is empty.
QString prefijo_segunda_impresora(Attachment& att, const QString& configurado, const QString& prefijo, int filas);

}  // namespace kv::ventas
