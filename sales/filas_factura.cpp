/*
 * Loads the print rows of one invoice into a dataset, adds worked-out amounts to every row, and
 * picks the layout prefix the invoice prints on. abrir_filas_factura walks the rows twice: the
 * first pass totals the columns, and the second hands each row, with the discount total of the
 * first, to calcular_fila and stores the results. calcular_fila is plain arithmetic without
 * database access, so it can be checked with numbers alone. The prefix functions look at the
 * FORMATOS table just when the item count decides.
 */
#include "sales/filas_factura.h"

#include "data/dataset.h"
#include "data/fb.h"
#include "einvoice/vista_factura.h"

namespace kv::ventas {

namespace {
Decimal r(Decimal v, int lugares) { return v.redondeado(lugares); }
}  // namespace

// Example: subtotal 100, dtomonto 10 and adicional 5 give 95. With sum_dtoit 6, subtmasdto is 101;
// with descuentos_adicionales and dtoit1m 2, subtotalneto is 95 - 6 - 2 = 87.
CalculadosFila calcular_fila(const EntradaFila& f, bool descuentos_adicionales, std::optional<Decimal> sum_dtoit) {
  CalculadosFila c;
  // Guards the divisions below: with a null or zero quantity the consumption stays undivided and
  // the net price gets no tax share.
  const bool hay_cant = f.cant && !f.cant->esCero();
  const Decimal cant = f.cant.value_or(Decimal());
  c.consumo_unit = r(hay_cant ? f.consumo / cant : f.consumo, 2);
  c.totalsincons = r(f.subtotal - f.totconsumo, 2);
  Decimal neto = f.subtotal - f.dtomonto + f.adicional;
  if (sum_dtoit) c.subtmasdto = neto + *sum_dtoit;
  if (descuentos_adicionales) {
    if (sum_dtoit) neto -= *sum_dtoit;
    neto = neto - f.dtoit1m - f.dtoit2m - f.dtoit3m;
  }
  c.subtotalneto = r(neto, 2);
  if (hay_cant) {
    c.netomasiva = r(f.iva_item / cant + f.prneto, 2);
    // Left unrounded, unlike netomasiva. Example: quantity 2, inalc 3, iva_item 19, consumo 4,
    // prneto 50 give 26 / 2 + 50 = 63.
    c.netomasimptos = (f.inalc + f.iva_item + f.consumo) / cant + f.prneto;
  } else {
    c.netomasiva = r(f.prneto, 2);
    c.netomasimptos = f.prneto;
  }
  // dtoitmonto is per unit and so is multiplied by the quantity; the other three are added as line
  // amounts.
  c.subtotitlsindto = f.subtotit + cant * f.dtoitmonto + f.dtoit1m + f.dtoit2m + f.dtoit3m;
  c.totalsinextra = f.totalfac - f.extra;
  c.volumen = cant * f.ancho * f.alto * f.largo / Decimal(1000000);
  return c;
}

SumasFilas abrir_filas_factura(ClientDataSet& ds, Attachment& att, int id, bool moneda_extranjera, const QString& orden,
                               bool descuentos_adicionales, const std::optional<QString>& bodega,
                               bool lineas_de_texto) {
  ds.cerrar();
  ds.set_conexion(&att);
  // The order clause is one of the fixed texts above; the id, the flag and the warehouse go as parameters.
  QString sql = lineas_de_texto ? "SELECT * FROM IMPR_FACTURA(?, ?) WHERE 1 = 1"
                                : "SELECT * FROM IMPR_FACTURA(?, ?) WHERE SUBSTRING(ARTICULO FROM 1 FOR 4) <> '    '";
  QVariantList parametros{id, moneda_extranjera ? "S" : "N"};
  if (bodega) {
    sql += " AND COALESCE(BODITEM, '') = ?";
    parametros << *bodega;
  }
  ds.set_sql(sql + kv::fe::orden_items(orden, !bodega));
  ds.set_parametros(parametros);
  // Looks each field up first, so a dataset that is opened again does not get the same field
  // twice.
  for (const char* n : {"ConsumoUnit", "totalsincons", "Subtotalneto", "Netomasiva", "Subtotitlsindto", "Subtmasdto",
                        "Netomasimptos", "Totalsinextra", "Volumen"})
    if (!ds.buscar_campo(n)) ds.agregar_calculado(n, qMetaTypeId<Decimal>());
  ds.abrir();

  SumasFilas s;
  for (int i = 0; i < ds.registros(); ++i) {
    auto d = [&](const char* c) { return ds.valor(i, c).value<Decimal>(); };
    s.dtoit += d("DTOITMONTO") * d("CANT");
    s.cant += d("CANT");
    s.peso += d("PESO");
    s.alternativas += d("ALTERNATIVAS");
    s.principales += d("PRINCIPALES");
  }
  // Stays absent without rows, which calcular_fila tells apart from a sum of zero.
  std::optional<Decimal> sum_dtoit;
  if (!ds.vacio()) sum_dtoit = s.dtoit;
  for (int i = 0; i < ds.registros(); ++i) {
    auto d = [&](const char* c) { return ds.valor(i, c).value<Decimal>(); };
    EntradaFila f;
    if (!ds.valor(i, "CANT").isNull()) f.cant = d("CANT");
    f.consumo = d("CONSUMO");
    f.subtotal = d("SUBTOTAL");
    f.totconsumo = d("TOTCONSUMO");
    f.dtomonto = d("DTOMONTO");
    f.adicional = d("ADICIONAL");
    f.iva_item = d("IVAITMONTO");
    f.inalc = d("INALC");
    f.prneto = d("PRNETO");
    f.subtotit = d("SUBTOTIT");
    f.dtoitmonto = d("DTOITMONTO");
    f.dtoit1m = d("DTOIT1M");
    f.dtoit2m = d("DTOIT2M");
    f.dtoit3m = d("DTOIT3M");
    f.totalfac = d("TOTALFAC");
    f.extra = d("EXTRA");
    f.ancho = d("ANCHO");
    f.alto = d("ALTO");
    f.largo = d("LARGO");
    const CalculadosFila c = calcular_fila(f, descuentos_adicionales, sum_dtoit);
    // The values are written to the index fila_actual gives after moving to row i, not to i
    // itself.
    ds.ir_a(i);
    const int guardada = ds.fila_actual();
    auto pon = [&](const char* n, Decimal v) { ds.set_valor_fila(guardada, n, QVariant::fromValue(v)); };
    pon("ConsumoUnit", c.consumo_unit);
    pon("totalsincons", c.totalsincons);
    pon("Subtotalneto", c.subtotalneto);
    pon("Netomasiva", c.netomasiva);
    pon("Subtotitlsindto", c.subtotitlsindto);
    pon("Subtmasdto", c.subtmasdto);
    pon("Netomasimptos", c.netomasimptos);
    pon("Totalsinextra", c.totalsinextra);
    pon("Volumen", c.volumen);
    s.volumen += c.volumen;
  }
  // The second pass leaves the dataset on its last row.
  if (!ds.vacio()) ds.primero();
  return s;
}

// Example: layouts for 10, 20 and 40 items give the one for 20 with 15 rows, and the one for 40
// with 60 rows. A null FORM_NROITEMS counts as 0.
QString prefijo_por_items(Attachment& att, const QString& prefijo, int filas) {
  auto v = valor_unico(att,
                       "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 31 AND FORM_PREFITE = ? "
                       "AND COALESCE(FORM_NROITEMS, 0) >= ? ORDER BY FORM_NROITEMS, PREF_PRE",
                       {prefijo, filas});
  if (v.isNull() || v.toString().isEmpty())
    v = valor_unico(att,
                    "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 31 AND FORM_PREFITE = ? "
                    "ORDER BY COALESCE(FORM_NROITEMS, 0) DESC, PREF_PRE",
                    {prefijo});
  return v.isNull() ? QString() : v.toString();
}

QString prefijo_formato(Attachment& att, const EleccionFormato& e) {
  // The order of these tests is the precedence: a type 9 invoice wins over the item count, which
  // wins over F10, which wins over foreign currency.
  if (e.tipofe == 9) return "AIU";
  if (e.por_items) return prefijo_por_items(att, e.prefijo, e.filas);
  if (e.general) return "0000";
  if (e.moneda_extranjera) return "EXTR";
  return e.prefijo;
}

QString prefijo_segunda_impresora(Attachment& att, const QString& configurado, const QString& prefijo, int filas) {
  if (!configurado.isEmpty()) return configurado;
  return prefijo_por_items(att, prefijo, filas);
}

}  // namespace kv::ventas
