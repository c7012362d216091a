/*
 * Works out amounts, print texts and warehouse ranges for purchase documents as free functions
 * that keep no state of their own. The amount functions take column prefixes, so one formula
 * serves tables whose columns differ only in that part. The print helpers read rows already
 * fetched and query the database only for what those rows lack. The warehouse functions belong in
 * order: grupo_bodegas() creates the two lists, llenar_bodegas() fills them and rango_bodegas()
 * reads the choice, counting on the empty first item.
 */
#include "purchasing/documento_compra.h"

#include <QComboBox>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "printing/documento_soporte.h"
#include "printing/ventana_impresion.h"
#include "ui/construir.h"
#include "ui/vista_documento.h"

namespace kv::compras {

namespace {

Decimal dec_compra(const ClientDataSet& ds, const QString& campo) { return decimal_de(ds.valor(campo)); }

// Dates get a fixed yyyy/MM/dd form, which lote_vence_compra() depends on. Trimming lets a code
// made only of blanks count as empty in the callers' tests.
QString texto_compra(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return texto_valor(v).trimmed();
}

}  // namespace

void calcular_linea(ClientDataSet& l, const VistaDocumento& v, const QString& p, const QString& cab) {
  l.set_valor("SUBTOTAL", QVariant::fromValue(dec_compra(l, p + "TOTAL") - dec_compra(l, p + "IVAMONTO") -
                                              dec_compra(l, p + "CONSUMO") - dec_compra(l, p + "IMPBA") -
                                              dec_compra(l, p + "IMPUP")));
  Decimal costo = dec_compra(l, p + "CANT") * dec_compra(l, p + "COSTONEG");
  // The VAT is figured on the untaxed cost, and the consumption tax is added once as a line
  // amount, not per unit. With quantity 10, negotiated cost 100, 19% VAT and consumption 50, "N"
  // gives 1,000 + 190 + 50 = 1,240; another value leaves 1,000.
  if (v.texto(cab + "IMPTOS") == "N")
    costo = costo + dec_compra(l, p + "IVAPORC") / Decimal(100) * costo + dec_compra(l, p + "CONSUMO");
  l.set_valor("TOTCOSTONEG", QVariant::fromValue(costo));
}

// For example, a total of 1,190,000 with withholdings of 25,000, 28,500, 9,660 and 0 leaves
// 1,126,840.
Decimal neto_a_pagar(const ClientDataSet& c, const QString& p) {
  return dec_compra(c, p + "TOTAL") - dec_compra(c, p + "RTFTEMONTO") - dec_compra(c, p + "RTIVAMONTO") -
         dec_compra(c, p + "RTICAMONTO") - dec_compra(c, p + "RTCREEM");
}

QString texto_qr_compra(const ClientDataSet& filas, int tipo, qlonglong id, const QString& pin,
                        const QString& consulta) {
  // Only the first row is read, so the document's own columns must be present there. With no rows
  // every column reads as a null value instead of reaching for row 0.
  auto col = [&filas](const char* c) { return filas.vacio() ? QVariant() : filas.valor(0, c); };
  impresion::DocumentoSoporteQr d;
  d.prefijo = texto_compra(col("PREF"));
  d.numero = texto_compra(col("NUMERO"));
  d.fecha = col("FECHA").toDate();
  // Without an audit row the hour keeps its default and the text is still built.
  if (const auto a = impresion::registro_auditoria(tipo, id)) d.hora = a->hora;
  d.valor = decimal_de(col("SUBTOTAL"));
  d.retencion = decimal_de(col("RTEFTEMONTO"));
  d.total = decimal_de(col("TOTALFAC"));
  d.nit_proveedor = texto_compra(col("NIT"));
  d.nit_compania = fdm->principal().nit_compania;
  d.cuds = texto_compra(col("CUDS"));
  return impresion::texto_qr_soporte(d, pin, consulta);
}

void agregar_subtotal_sin_impuestos(ClientDataSet& filas) {
  filas.agregar_calculado("SUBTSINIMP", qMetaTypeId<Decimal>());
  // The assignment takes the place of a callback set earlier on these rows, so a print with
  // further calculated columns has to combine them in one. A subtotal of 1,000 with 50 consumption
  // tax gives 950.
  filas.al_calcular = [](ClientDataSet& ds) {
    auto d = [&ds](const char* c) { return decimal_de(ds.valor(c)); };
    ds.set_valor("SUBTSINIMP", QVariant::fromValue(d("SUBTOTAL") - d("TOTCONSUMO") - d("TOTIMPBA") - d("TOTIMPUP")));
  };
}

QString dato_tercero_compra(const QString& item, const QString& nit) {
  const char* sql = item == "TERCERO EMAIL"     ? "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?"
                    : item == "TERCERO CELULAR" ? "SELECT TERC_CEL FROM TERCEROS WHERE TERC_NIT = ?"
                                                : nullptr;
  // An item other than the two known ones leaves the statement null and returns an empty text
  // without querying.
  return sql ? texto_compra(valor_unico(fdm->Ketrova, sql, {nit})) : QString();
}

QString lote_vence_compra(const ClientDataSet& filas, int fila) {
  const QString articulo = texto_compra(filas.valor(fila, "ARTICULO"));
  const QString lote = texto_compra(filas.valor(fila, "LOTE"));
  if (articulo.isEmpty() || lote.isEmpty()) return {};
  const QString vence = texto_compra(
      valor_unico(fdm->Ketrova, "SELECT LOTE_VENCE FROM LOTES WHERE ARTI_COD = ? AND BODE_COD = ? AND LOTE_NRO = ?",
                  {articulo, texto_compra(filas.valor(fila, "BODITEM")), lote}));
  // The year is tested on the text, which works because texto_compra() puts it first in a date.
  return vence.startsWith("9999") ? QString() : vence;
}

RangoBodegas rango_bodegas(const QComboBox* desde, const QComboBox* hasta) {
  RangoBodegas r{desde->currentData().toString(), hasta->currentData().toString(), {}};
  // Both empty: every warehouse; otherwise the two codes as they are.
  if (r.desde.isEmpty() && r.hasta.isEmpty()) {
    r.desde = "0";
    r.hasta = "zz";
  }
  // Starts at 1 to skip the empty item. The codes are all those offered, not just the ones between
  // the two ends, so narrowing them is left to the caller.
  for (int i = 1; i < desde->count(); ++i) r.bodegas << desde->itemData(i).toString();
  return r;
}

// The builders write the new widgets into the caller's pointers, which are therefore usable only
// after this returns. The two lists are still empty then.
QWidget* grupo_bodegas(QWidget* padre, QGroupBox*& grupo_, QComboBox*& desde, QComboBox*& hasta,
                       QCheckBox*& una_por_bodega) {
  using namespace kv::ui;
  auto* rango = new QWidget(padre);
  construir_capa(
      rango, columna({grupo(grupo_, "GroupBox1", "Rango de Bodegas",
                            columna({formulario({{"Desde:", lista(desde, "DBLookupComboBox1")},
                                                 {"Hasta:", lista(hasta, "DBLookupComboBox2")}}),
                                     casilla(una_por_bodega, "CheckBox1", "Imprimir una página por cada bodega")}))},
                     0));
  return rango;
}

void llenar_bodegas(QComboBox* desde, QComboBox* hasta, bool por_nombre) {
  // Clearing first lets the lists be filled again without duplicates, and the empty item must stay
  // first because rango_bodegas() skips index 0.
  for (QComboBox* c : {desde, hasta}) {
    c->clear();
    c->addItem(QString(), QString());
  }
  const QString sql = QStringLiteral("SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY ") +
                      (por_nombre ? QStringLiteral("BODE_NOM") : QStringLiteral("BODE_COD"));
  for (const QVariantList& b : filas(fdm->Ketrova, sql)) {
    const QString cod = texto_compra(b[0]);
    for (QComboBox* c : {desde, hasta}) c->addItem(cod + "  " + texto_compra(b[1]), cod);
  }
}

}  // namespace kv::compras
