// FACTURA1's notes: the XML document on the invoice's writer, with a table per kind for what differs between
// the return and the customer notes, and the route (log-in, document, code, the return's representation).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/notas_xml.h"
#include "einvoice/ruta_factura1.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

// Null becomes an empty string and the rest is trimmed, so callers can test isEmpty() and compare
// a padded column with "S" or with a rate code directly.
QString txt_nota_factura1(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// What the customer notes' documents differ in.
struct TablaNotaCliente {
  // The four codes go into the document as they stand. The first two are the same for every note
  // of a kind, while the two reference codes are alternatives for tipoOpera.
  const char* tipocomprobante;
  const char* xslt;
  // Value of tipoOpera when the note points at an invoice; sin_referencia is used when it gives a
  // billing period instead.
  const char* con_referencia;
  const char* sin_referencia;
  const char* prefijo_ref;  // "nd", "nc": ndidfact, ndcod...
};
// Type 41 picks this row. Every other type that reaches the customer notes' builder falls to
// kCreditoCliente.
const TablaNotaCliente kDebitoNotaFactura1{"92", "5", "30", "32", "nd"};
const TablaNotaCliente kCreditoCliente{"91", "4", "20", "22", "nc"};

// The number of the authorisation of this kind that covers the note.
QString resolucion(kv::Attachment& db, int tipo, const QString& prefijo, const QString& folio) {
  // The range ends are cast so that they compare as numbers: as text, "9" would sort after "120".
  // Where several ranges cover the folio, the one with the latest AUTO_FECHA wins. Both builders
  // leave out noresolucion when this comes back empty.
  return txt_nota_factura1(
      kv::valor_unico(db,
                      "SELECT FIRST 1 AUTO_NUMERO FROM AUTORIZACIONES WHERE TIDO_COD = ? AND PREF_PRE = ? AND "
                      "CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? ORDER BY "
                      "AUTO_FECHA DESC",
                      {tipo, prefijo, folio.toLongLong(), folio.toLongLong()}));
}

// The block is opened before the date is checked, so an invalid date still leaves a
// periodoFacturacion element, without its two dates.
void periodo(pugi::xml_node enc, const QDate& f) {
  pugi::xml_node p = bloque(enc, "periodoFacturacion");
  if (!f.isValid()) return;
  elemento(p, "FechaInicial", nota::primer_dia(f));
  elemento(p, "FechaFin", nota::ultimo_dia(f));
}

// The receiver's block, common to every kind.
void receptor(pugi::xml_node enc, const nota::Tercero& t, const nota::Lugar& l, const QString& nit) {
  auto el = [&](const char* n, const QString& x) { elemento(enc, n, x); };
  el("tiporeceptor", t.natural);
  el("tipoDocRec", t.tiid_codigo);
  // The identification kept with the third party wins; the one on the note's own row is the
  // fallback.
  el("nitreceptor", t.nitconta.isEmpty() ? nit : t.nitconta);
}

// Builds the return's XML in the order header, lines, taxes, discount and charge. Amounts come
// from two sources: totals from the print row v, lines and a few sums from d. An empty result with
// error filled means no document may be sent; this happens only in the rate loop, before any XML
// exists.
QByteArray documento_devolucion_nota_factura1(kv::Attachment& db, const nota::Datos& d, QString& error) {
  const VistaFactura& v = *d.v;
  const ValoresPrincipal& cia = fdm->principal();
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);

  // The VAT rate groups from the print rows' columns of each code; a code without its columns stops the note.
  struct Grupo {
    // Taxable base and tax summed over all the rate codes that share one percentage.
    Decimal base, iva;
  };
  // Base taxed at 0 %, kept apart from the groups because it has no tax amount and excluded codes
  // must not enter it.
  Decimal b0;
  Grupo g19, g5, g16;
  // The column names are built from each code: code "3" reads SUMA3 and IVA3. A rate added to
  // TARIFA_IVA therefore needs its pair of columns in the return's print rows before lines can use
  // it.
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA ORDER BY TAIV_COD")) {
    const QString codigo = txt_nota_factura1(f[0]);
    const Decimal porc = kv::decimal_de(f[1]);
    const bool excluido = txt_nota_factura1(f[2]) == "S";
    // Both columns must be there. The test comes before the values are read, so a missing column
    // is never taken for a zero amount.
    if (!v.tiene("SUMA" + codigo) || !v.tiene("IVA" + codigo)) {
      // A code no line has adds nothing; one the lines have cannot be told apart.
      if (!nota::usa_tarifa(d, codigo)) continue;
      error = "La tarifa de IVA " + codigo + " no tiene columnas SUMA" + codigo + " e IVA" + codigo +
              " en la impresión de la devolución: la nota no se envía.";
      return {};
    }
    const Decimal s = v.dec("SUMA" + codigo), i = v.dec("IVA" + codigo);
    // Code "0" takes its base from SUMAEX, not from SUMA0. Other codes at 0 % add their own SUMA
    // column unless excluded. With SUMAEX 100 and a second 0 % code summing 50, b0 ends at 150.
    if (codigo == "0") {
      if (!excluido) b0 += v.dec("SUMAEX");
    } else if (porc.esCero() && !excluido) {
      b0 += s;
    }
    // Every code of 19 %, 5 % or 16 % adds to its group.
    Grupo* g = porc == Decimal(19) ? &g19 : porc == Decimal(5) ? &g5 : porc == Decimal(16) ? &g16 : nullptr;
    // A 0 % code has no group; its base was dealt with just above.
    if (!g) continue;
    g->base += s;
    g->iva += i;
  }
  // These amounts raise the bases only, not the tax. They are added after the loop so that they
  // count once, however many codes share the rate.
  g19.base += d.muestras19;
  g5.base += d.muestras5;

  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), adicional = v.dec("ADICIONAL"),
                extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC"), pagar = v.dec("TOTALPAGAR"),
                iva = v.dec("IVAMONTO"), impba = v.dec("TOTIMPBA"), consumo = d.totconsumo, bolsa = d.totimpbolsa;

  DocumentoXml x("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(x.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& s) { elemento(enc, n, s); };
  el("llavecomprobante", "1");
  el("nitemisor", cia.nit_compania);
  // Branch 0 is sent as "1"; any other number goes unchanged.
  el("codSucursal", QString::number(fdm->sucursal == 0 ? 1 : fdm->sucursal));
  receptor(enc, t, l, nit);
  // The check digit from the third party's record comes first, then the one on the return. With
  // neither, the element is left out instead of being sent empty.
  const QString dv = t.dvdian.isEmpty() ? v.texto("DV") : t.dvdian;
  if (!dv.isEmpty()) el("digitoverificacion", dv);
  el("obligacionesfiscalesreceptor", t.resprut);
  el("tributoreceptor", "01");
  el("regimenreceptor", t.regimen.isEmpty() ? "49" : t.regimen);
  el("nombrereceptor", codificado(v.texto("NOMTERCERO")));
  el("segnombrereceptor", codificado(t.nombre2));
  el("apellidosreceptor", codificado(t.apellido1) + " " + codificado(t.apellido2));
  el("nombrecomercialreceptor", codificado(t.contacto));
  el("paisreceptor", l.paiscod);
  // The department is the first two characters of the city code: "05001" gives "05". The code has
  // to stay text, or the leading zero would be lost.
  el("codigodepartamento", l.codciu.left(2));
  el("departamentoreceptor", l.dpto);
  el("codigociudadreceptor", l.codciu);
  el("ciudadreceptor", l.ciu);
  el("codigopostal", t.zona);
  el("direccionreceptor", codificado(t.dir));
  el("telefonoreceptor", v.texto("TELEFONO"));
  el("telefonomovilreceptor", v.texto("CEL"));
  el("mailreceptor", t.email);
  if (!t.email_contacto.isEmpty()) el("mailreceptorcontacto", t.email_contacto);
  el("tipocomprobante", "91");
  // 33 is the return's type in AUTORIZACIONES, the same number that selects this builder.
  const QString res = resolucion(db, 33, d.prefijo, d.folio);
  if (!res.isEmpty()) el("noresolucion", res);
  el("prefijo", d.prefijo);
  el("folio", d.folio);
  el("fecha", nota::dia(d.fecha));
  el("hora", d.hora);
  el("xslt", "5");
  el("moneda", d.moneda_iso.isEmpty() ? "COP" : d.moneda_iso);
  // The three per-unit taxes are taken out of SUBTOTAL here and reported under totalimpuestos.
  // With 1000 in SUBTOTAL and taxes of 50, 10 and 20, the element carries 920.00.
  el("subtotal", fijo(subtotal - consumo - bolsa - impba));
  // "2" needs an invoice that was found and was not paid in cash. A return without an invoice goes
  // as "1", and so does its mediopago.
  el("metodopago", d.factura.existe && !d.factura.contado ? "2" : "1");
  el("mediopago", d.factura.existe && !d.factura.coddian.isEmpty() ? d.factura.coddian : "1");
  el("fechavencimiento", nota::dia(d.fecha));
  el("baseimpuesto", fijo(d.baseimpuesto));
  el("totalsindescuento", fijo(totalfac));
  el("totaldescuentos", fijo(dto));
  el("extra1", fijo(dto));
  el("extra4", "0.00");
  // This adds the same taxes that the Impuestos block lists one by one further down, so a tax
  // added in one place has to be added in the other.
  el("totalimpuestos", fijo(iva + consumo + v.dec("TOTINALC") + bolsa + impba + v.dec("TOTIMPUP")));
  el("totalimpuestosretenidos", fijo(v.dec("RTEFTEMONTO") + v.dec("RTEIVAMONTO") + v.dec("RTEICAMONTO")));
  el("total", fijo(totalfac));
  el("extra3", agrupado(pagar));
  el("extra5", cia.direccion_compania);
  el("extra6", cia.telefonos_compania);
  el("extra9", agrupado(b0));
  el("extra7", agrupado(g19.base));
  el("extra12", agrupado(g19.iva));
  el("extra8", agrupado(g5.base));
  el("extra13", agrupado(g5.iva));
  el("extra15", agrupado(consumo));
  el("extra16", agrupado(bolsa));
  // The amount in words follows TOTALPAGAR, like extra3, and not the TOTALFAC sent as total.
  el("montoletra", fdm->numero_a_letras(pagar));
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) el("textolibre", obs);
  const QString texto_cia =
      txt_nota_factura1(kv::valor_unico(db, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 2"));
  if (!texto_cia.isEmpty()) el("extra2", texto_cia);
  // A rate of 1 means there is no conversion to declare, so both elements are left out together.
  if (d.trm != Decimal(1)) {
    el("tasacambio", fijo(d.trm));
    el("fechatasacambio", nota::dia(d.fecha));
  }
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  // The two branches exclude each other: a return without a reference states a period taken from
  // the invoice date, and one with a reference identifies the invoice by number, code and date.
  if (!d.con_referencia) {
    el("tipoOpera", "22");
    periodo(enc, d.factura.fecha);
  } else {
    el("tipoOpera", "20");
    el("ncidfact", d.prefijo + d.folio);
    // "2" when the return's total equals the invoice's total, "1" otherwise. Against an invoice of
    // 119000, a return of 119000 gives "2" and one of 50000 gives "1".
    el("nccod", d.factura.existe && d.factura.total == totalfac ? "2" : "1");
    const QString factura = v.texto("FACTURA");
    const bool ceros = fdm->configuracion("FACTURACION", "DOCUMENTOS",
                                          "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA "
                                          "IZQUIERDA") == "SI";
    QString doc = factura;
    // When numbers print with zeros on the left, they are removed from the last eight characters:
    // "AB00000123" becomes "AB123". Text of eight characters or fewer, or whose last eight are not
    // a number, is sent as it is.
    if (ceros && factura.size() > 8) {
      bool ok = false;
      const qlonglong n = factura.right(8).toLongLong(&ok);
      if (ok) doc = factura.left(factura.size() - 8) + QString::number(n);
    }
    el("nciddoc", doc);
    el("ncuuid", d.factura.cufe);
    el("ncfecha", nota::dia(d.factura.fecha));
  }
  if (!d.factura.ordencli.isEmpty()) el("ordenCompra", d.factura.ordencli);

  // Only the quantities of the lines depend on this setting: three decimals instead of two. Unit
  // prices always carry four.
  const bool tres = fdm->configuracion("FACTURACION", "POS", "NUMERO MAXIMO DE DECIMALES EN FACTURAS POS") == "3";
  pugi::xml_node det = bloque(x.raiz(), "Detalle");
  // Each row of d becomes one Det, numbered from 1. The same number ties a line discount to its
  // line.
  for (int i = 0; i < d.filas(); ++i) {
    const QString n = QString::number(i + 1);
    const Decimal cant = d.dec("CANT", i), prsiniva = d.dec("PRSINIVA", i), subtotit = d.dec("SUBTOTIT", i),
                  dtoit = d.dec("DTOITMONTO", i), inalc = d.dec("INALC", i), cons = d.dec("CONSUMO", i),
                  bol = d.dec("IMPBOLSA", i), ba = d.dec("ITIMPBA", i), up = d.dec("ITIMPUPM", i);
    pugi::xml_node t2 = bloque(det, "Det");
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t2, nombre, valor); };
    e2("llaveComprobante", "1");
    e2("idConcepto", n);
    e2("cantidad", fijo(cant, tres ? 3 : 2));
    e2("unidadmedida", "94");
    e2("precioUnitario", fijo(prsiniva, 4));
    // A line with no price is declared as a sample, and its PRUNIT value travels in importemuestra
    // so that the goods still show a worth.
    if (prsiniva.esCero()) {
      e2("importemuestra", fijo(d.dec("PRUNIT", i)));
      e2("tipomuestra", "01");
    }
    QString descripcion = codificado(d.texto("ARTIDES", i));
    const QString lote = d.texto("LOTE", i);
    if (!lote.isEmpty()) descripcion += "\tlote:" + lote + "\n";
    e2("descripcion", descripcion);
    e2("identificacionproductos", d.texto("ARTICULO", i));
    e2("importe", fijo(subtotit));
    // An excluded line sends a zero base and no tax, rate or type at all, which keeps it apart
    // from a line taxed at 0 %, where all of them are written.
    if (d.texto("EXCLUIDO", i) == "S") {
      e2("baseimpuestos", "0.00");
    } else {
      e2("baseimpuestos", fijo(subtotit));
      e2("impuestolinea", fijo(d.dec("IVAITMONTO", i)));
      e2("tasa", fijo(d.dec("IVAPORC", i)));
      e2("tipo", "01");
    }
    if (!inalc.esCero()) {
      e2("baseimpuestos2", fijo(subtotit));
      e2("impuestolinea2", fijo(inalc));
      e2("tasa2", fijo(d.dec("INALCP", i)));
      e2("tipo2", "04");
    }
    // For taxes charged as a fixed amount per unit. Base and rate go as 0.00 because the amount
    // comes from units times value: a tax of 500 on 2 units is sent as 2 units at 250.
    auto por_unidad = [&](const QString& unidades, const QString& valor, Decimal monto, const char* tipo) {
      e2("UnidadMedidaBase", unidades);
      e2("ValorporUnidad", valor);
      e2("impuestolinea2", fijo(monto));
      e2("tasa2", "0.00");
      e2("tipo2", tipo);
      e2("baseimpuestos2", "0.00");
    };
    if (!cons.esCero()) por_unidad(fijo(cant), dividido(cons, cant), cons, "02");
    if (!bol.esCero()) por_unidad(fijo(cant), dividido(bol, cant), bol, "22");
    // This tax brings its own count of units and value per unit from the row, so it is not divided
    // by the line's quantity as the two above are.
    if (!ba.esCero()) por_unidad(fijo(d.dec("ITIMPBAC", i)), fijo(d.dec("ITIMPBAU", i)), ba, "34");
    if (!up.esCero()) {
      e2("baseimpuestos2", fijo(subtotit));
      e2("impuestolinea2", fijo(up));
      e2("tasa2", fijo(d.dec("ITIMPUPP", i)));
      e2("tipo2", "35");
    }
    // DTOITMONTO and PRSINIVA are amounts per unit, hence the products. A discount of 100 on a
    // price of 1000 with quantity 3 gives 300 over a base of 3000.
    if (!dtoit.esCero()) {
      pugi::xml_node dd = bloque(bloque(t2, "DescuentosLinea"), "detDesc");
      elemento(dd, "idlineaDescuento", n);
      elemento(dd, "importedescuentodet", fijo(dtoit * cant));
      elemento(dd, "basedescuentodet", fijo(prsiniva * cant));
      elemento(dd, "porcentajedescdet", fijo(d.dec("DTOITPORC", i)));
    }
    // The three elements about the principal go together or not at all, decided by whether the
    // line names one.
    const QString mandante = d.texto("MANDANTE", i);
    if (!mandante.isEmpty()) {
      e2("TipoDocTercero", d.texto("TIPOMANDANTE", i));
      e2("DocTercero", mandante);
      e2("DVTercero", d.texto("DVMANDANTE", i));
    }
    e2("extra1", agrupado(d.dec("TOTAL", i)));
  }

  pugi::xml_node imps = bloque(x.raiz(), "Impuestos");
  // One counter serves every kind of entry, since all of them are opened through entrada. The
  // idImpuesto values therefore run 1, 2, 3 without gaps, whichever taxes are present.
  int k = 0;
  auto entrada = [&] {
    pugi::xml_node m = bloque(imps, "Imp");
    elemento(m, "llaveComprobante", "1");
    elemento(m, "idImpuesto", QString::number(++k));
    return m;
  };
  // Entry for a tax that is a percentage of a base. The rate is passed as fixed text because each
  // call below stands for one known rate.
  auto porcentual = [&](Decimal base, const char* tasa, const char* tipo, Decimal importe) {
    pugi::xml_node m = entrada();
    elemento(m, "baseimpuestos", fijo(base));
    elemento(m, "tasa", tasa);
    elemento(m, "tipoImpuesto", tipo);
    elemento(m, "importe", fijo(importe));
  };
  // Entry for a tax per unit, the counterpart in the totals of por_unidad in the lines.
  auto unitario = [&](const QString& valor, const char* tipo, const QString& unidades, Decimal importe) {
    pugi::xml_node m = entrada();
    elemento(m, "baseimpuestos", "0.00");
    elemento(m, "tasa", "0.00");
    elemento(m, "ValorporUnidad", valor);
    elemento(m, "tipoImpuesto", tipo);
    elemento(m, "UnidadMedidaBase", unidades);
    elemento(m, "importe", fijo(importe));
  };
  // The 0 % entry is also written when the return has no VAT, even on a base of zero, so that such
  // a document still declares a VAT entry.
  if (!b0.esCero() || iva.esCero()) porcentual(b0, "0.00", "01", Decimal());
  if (!g19.base.esCero()) porcentual(g19.base, "19.00", "01", g19.iva);
  if (!g5.base.esCero()) porcentual(g5.base, "5.00", "01", g5.iva);
  if (!g16.base.esCero()) porcentual(g16.base, "16.00", "01", g16.iva);
  if (!v.dec("TOTINALC").esCero()) porcentual(v.dec("SUMAINALC"), "8.00", "04", v.dec("TOTINALC"));
  if (!consumo.esCero()) {
    // One entry per article, because the value per unit can differ between articles: 4 units with
    // 1000 of tax give 250 each. The article in d.bolsa is left out since it has its own entry
    // below. IS DISTINCT FROM, unlike <>, keeps the comparison true or false when either side is
    // null.
    for (const auto& f : kv::filas(db,
                                   "SELECT CAST(SUM(DVDE_CANT) AS NUMERIC(18,4)), CAST(SUM(DVDE_CONSUMO) AS "
                                   "NUMERIC(18,2)) FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ? AND "
                                   "COALESCE(DVDE_CONSUMO, 0) <> 0 AND ARTI_COD IS DISTINCT FROM ? GROUP BY "
                                   "ARTI_COD ORDER BY ARTI_COD",
                                   {d.id, d.bolsa})) {
      const Decimal q = kv::decimal_de(f[0]), m = kv::decimal_de(f[1]);
      unitario(dividido(m, q), "02", fijo(q), m);
    }
  }
  if (!bolsa.esCero()) unitario(dividido(bolsa, d.cantbolsa), "22", fijo(d.cantbolsa), bolsa);
  // Entry for a withholding. It takes the rate as ready text because the callers need different
  // numbers of decimals.
  auto retencion = [&](const char* tipo, Decimal base, const QString& tasa, Decimal importe) {
    pugi::xml_node m = entrada();
    elemento(m, "baseimpuestos", fijo(base));
    elemento(m, "tipoImpuesto", tipo);
    elemento(m, "tasa", tasa);
    elemento(m, "importe", fijo(importe));
  };
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  if (!rtefte.esCero()) {
    // The setting decides whether the consumption tax stays in the withholding's base. With a
    // SUBTOTAL of 1000 and a tax of 50, the base is 1000 when it is "SI" and 950 otherwise.
    const bool con_consumo = fdm->configuracion("FACTURACION", "FACTURAS",
                                                "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI";
    retencion("06", con_consumo ? subtotal : subtotal - consumo, fijo(v.dec("RTEFTEPORC"), 4), rtefte);
  }
  // The base of this withholding is the VAT amount, not the value of the goods.
  if (!rteiva.esCero()) retencion("05", iva, fijo(v.dec("RTEIVAPORC")), rteiva);
  // The stored rate is divided by ten before it is sent, so 9.66 goes as 0.966. Four decimals are
  // asked for because the division moves the digits one place to the right.
  if (!rteica.esCero()) retencion("07", subtotal, dividido(v.dec("RTEICAPORC"), Decimal(10), 4), rteica);

  if (!dto.esCero() || !adicional.esCero() || !extra.esCero()) {
    if (!dto.esCero()) {
      pugi::xml_node des = bloque(bloque(x.raiz(), "Descuentos"), "Des");
      elemento(des, "llaveComprobante", "1");
      elemento(des, "razon", "Descuento pie de factura");
      elemento(des, "coddescuento", "01");
      elemento(des, "porcentaje", plano(v.dec("DTOPORC")));
      elemento(des, "basedescuento", plano(subtotal));
      elemento(des, "importe", fijo(dto));
    }
    // Only a positive extra becomes a charge, the same test that writes totalcargos in the header.
    // Its percentage is worked out from the amounts: 50 on a subtotal of 1000 gives 5.
    if (extra > Decimal()) {
      pugi::xml_node car = bloque(bloque(x.raiz(), "Cargos"), "Car");
      elemento(car, "llaveComprobante", "1");
      elemento(car, "razon", "Valor Adicional Factura");
      elemento(car, "coddescuento", "02");
      elemento(car, "porcentaje", dividido(extra * Decimal(100), subtotal));
      elemento(car, "baserecargo", plano(subtotal));
      elemento(car, "importe", fijo(extra));
    }
  }
  return x.texto();
}

// Builds the XML of both customer notes, with k giving the codes that differ. It has no error
// argument because nothing here stops the note: once the data is read, a document always results.
QByteArray documento_nota_cliente_nota_factura1(kv::Attachment& db, const nota::Datos& d) {
  const TablaNotaCliente& k = d.clase->tipo == 41 ? kDebitoNotaFactura1 : kCreditoCliente;
  const VistaFactura& v = *d.v;
  const ValoresPrincipal& cia = fdm->principal();
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);
  const Decimal monto = v.dec("MONTO"), iva = v.dec("IVAMONTO"), impba = v.dec("IMPBA"), impupm = v.dec("IMPUPM"),
                extra = v.dec("EXTRA"), dto = v.dec("DTOMONTO");
  // Sum of the note's value, its taxes and the extra charge: 1000 + 190 + 0 + 0 + 50 gives 1240.
  // Withholdings are reported apart and do not lower it.
  const Decimal total = monto + iva + impba + impupm + extra;

  DocumentoXml x("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(x.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& s) { elemento(enc, n, s); };
  el("llavecomprobante", "1");
  el("nitemisor", cia.nit_compania);
  el("codSucursal", QString::number(fdm->sucursal == 0 ? 1 : fdm->sucursal));
  receptor(enc, t, l, nit);
  const QString dv = t.dvdian.isEmpty() ? t.dv : t.dvdian;
  if (!dv.isEmpty()) el("digitoverificacion", dv);
  el("obligacionesfiscalesreceptor", t.resprut);
  el("tributoreceptor", "01");
  el("regimenreceptor", t.regimen.isEmpty() ? "49" : t.regimen);
  // The name in the third party's record is preferred; the one printed on the note serves only
  // when that is empty.
  el("nombrereceptor", t.nombre1.isEmpty() ? v.texto("NOMBRE") : t.nombre1);
  el("segnombrereceptor", t.nombre2);
  el("apellidosreceptor", t.apellido1 + " " + t.apellido2);
  el("nombrecomercialreceptor", t.contacto);
  el("paisreceptor", l.paiscod);
  el("codigodepartamento", l.codciu.left(2));
  el("departamentoreceptor", l.dpto);
  el("codigociudadreceptor", l.codciu);
  el("ciudadreceptor", l.ciu);
  el("codigopostal", t.zona);
  el("direccionreceptor", t.dir);
  el("telefonoreceptor", v.texto("TEL"));
  el("telefonomovilreceptor", v.texto("CEL"));
  el("mailreceptor", t.email);
  if (!t.email_contacto.isEmpty()) el("mailreceptorcontacto", t.email_contacto);
  el("tipocomprobante", k.tipocomprobante);
  const QString res = resolucion(db, d.clase->tipo, d.prefijo, d.folio);
  if (!res.isEmpty()) el("noresolucion", res);
  el("prefijo", d.prefijo);
  el("folio", d.folio);
  el("fecha", nota::dia(d.fecha));
  el("hora", d.hora);
  el("xslt", k.xslt);
  el("moneda", "COP");
  el("subtotal", fijo(monto));
  el("metodopago", "1");
  el("mediopago", "1");
  // The debit note falls due on its own VENCE date, while the credit note uses its issue date.
  el("fechavencimiento", nota::dia(d.clase->tipo == 41 ? v.valor("VENCE").toDate() : d.fecha));
  el("baseimpuesto", fijo(monto));
  el("totalsindescuento", fijo(monto + iva + impba + impupm));
  el("totaldescuentos", fijo(dto));
  el("totalimpuestos", fijo(iva + impba + impupm));
  el("totalimpuestosretenidos", fijo(v.dec("RTFTEMONTO") + v.dec("RTIVAMONTO") + v.dec("RTICAMONTO")));
  el("total", fijo(total));
  // The credit note's words are for the total rounded to whole units, halves upwards: 1240.50 is
  // written out as 1241. The debit note's words keep the exact total.
  el("montoletra", fdm->numero_a_letras(d.clase->tipo == 41 ? total : total.redondeado(0, Redondeo::MitadArriba)));
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) el("textolibre", obs);
  // A rate of zero is read as 1, so a note without one is treated as being in local currency and
  // sends no exchange rate.
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  if (trm != Decimal(1)) {
    el("tasacambio", fijo(trm));
    el("fechatasacambio", nota::dia(d.fecha));
  }
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  const QString p = k.prefijo_ref;
  if (d.con_referencia) {
    el("tipoOpera", k.con_referencia);
    // Element names are joined from the table's prefix, giving ndidfact or ncidfact. The temporary
    // Latin-1 text lives until the end of the full call, so its pointer is valid inside el but
    // must not be stored.
    el((p + "idfact").toLatin1().constData(), d.prefijo + d.folio);
    el((p + "cod").toLatin1().constData(), d.tipo_nota);
    // Passing the number through an integer drops its zeros on the left: "000123" becomes "123"
    // after the prefix.
    el((p + "iddoc").toLatin1().constData(), d.factura.pref + QString::number(d.factura.numero.toLongLong()));
    el((p + "uuid").toLatin1().constData(), d.factura.cufe);
    el((p + "fecha").toLatin1().constData(), nota::dia(d.factura.fecha));
  } else {
    el("tipoOpera", k.sin_referencia);
    // The period comes from the date in d.fecfac, not from d.factura as in the return, since there
    // is no invoice to take it from.
    periodo(enc, d.fecfac);
  }

  // One line per base of a rate, the same rule for both customer notes; none: one line from the totals.
  pugi::xml_node det = bloque(x.raiz(), "Detalle");
  // The order must match that of d.bases and d.ivas, because the three are read with the same
  // index. Changing one alone would send amounts under the wrong rate.
  const char* tasas[] = {"0.00", "19.00", "5.00", "16.00"};
  const QString concepto = v.texto("CONCEPTO");
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (d.bases[i].esCero()) continue;
    pugi::xml_node t2 = bloque(det, "Det");
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t2, nombre, valor); };
    e2("llaveComprobante", "1");
    e2("idConcepto", QString::number(++n));
    e2("cantidad", "1.00");
    e2("unidadmedida", "94");
    e2("preciounitario", fijo(d.bases[i]));
    e2("descripcion", concepto);
    e2("identificacionproductos", "01");
    e2("importe", fijo(d.bases[i]));
    e2("baseimpuestos", fijo(d.bases[i]));
    e2("impuestolinea", fijo(d.ivas[i]));
    e2("tasa", tasas[i]);
    e2("tipo", "01");
  }
  // No base per rate was found, so the whole value goes as one line with the note's own IVAPORC.
  // The document thus has at least one Det.
  if (n == 0) {
    pugi::xml_node t2 = bloque(det, "Det");
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t2, nombre, valor); };
    e2("llaveComprobante", "1");
    e2("idConcepto", "1");
    e2("cantidad", "1.00");
    e2("unidadmedida", "94");
    e2("preciounitario", fijo(monto));
    e2("descripcion", concepto);
    e2("identificacionproductos", "01");
    e2("importe", fijo(monto));
    e2("baseimpuestos", fijo(monto));
    e2("impuestolinea", fijo(iva));
    e2("tasa", fijo(v.dec("IVAPORC")));
    e2("tipo", "01");
    if (!impupm.esCero()) {
      // The amount is the tax, the rate its percentage, for both customer notes.
      e2("baseimpuestos2", fijo(monto));
      e2("impuestolinea2", fijo(impupm));
      e2("tasa2", fijo(v.dec("IMPUPP")));
      e2("tipo2", "35");
    }
    if (!dto.esCero()) {
      pugi::xml_node dl = bloque(t2, "DescuentosLinea");
      elemento(dl, "detDesc", "1");
      elemento(dl, "idlineaDescuento", "1");
      elemento(dl, "importedescuentodet", fijo(dto));
      elemento(dl, "basedescuentodet", fijo(monto));
      elemento(dl, "porcentajedescdet", fijo(v.dec("DTOPORC")));
    }
  }

  pugi::xml_node imps = bloque(x.raiz(), "Impuestos");
  int k2 = 0;
  // As in the return, opening every entry here keeps idImpuesto consecutive from the VAT entry
  // through the withholdings.
  auto entrada = [&] {
    pugi::xml_node m = bloque(imps, "Imp");
    elemento(m, "llaveComprobante", "1");
    elemento(m, "idImpuesto", QString::number(++k2));
    return m;
  };
  {
    pugi::xml_node m = entrada();
    elemento(m, "baseimpuestos", fijo(monto));
    elemento(m, "tasa", plano(v.dec("IVAPORC")));
    elemento(m, "tipoImpuesto", "01");
    elemento(m, "importe", plano(iva));
  }
  auto retencion = [&](const char* tipo, Decimal base, const QString& tasa, Decimal importe) {
    pugi::xml_node m = entrada();
    elemento(m, "baseimpuestos", fijo(base));
    elemento(m, "tipoImpuesto", tipo);
    elemento(m, "tasa", tasa);
    elemento(m, "importe", fijo(importe));
  };
  // The three withholdings follow the return's rules: the second is based on the VAT amount and
  // the third has its rate divided by ten. Here the first takes the note's full value as its base.
  if (!v.dec("RTFTEMONTO").esCero()) retencion("06", monto, fijo(v.dec("RTFTEPORC"), 4), v.dec("RTFTEMONTO"));
  if (!v.dec("RTIVAMONTO").esCero()) retencion("05", iva, fijo(v.dec("RTIVAPORC")), v.dec("RTIVAMONTO"));
  if (!v.dec("RTICAMONTO").esCero())
    retencion("07", monto, dividido(v.dec("RTICAPORC"), Decimal(10), 4), v.dec("RTICAMONTO"));
  // The percentage is taken over MONTO, the same figure sent as baserecargo, so the two agree.
  if (extra > Decimal()) {
    pugi::xml_node car = bloque(bloque(x.raiz(), "Cargos"), "Car");
    elemento(car, "llaveComprobante", "1");
    elemento(car, "razon", "Valor Adicional Factura");
    elemento(car, "coddescuento", "02");
    elemento(car, "porcentaje", dividido(extra * Decimal(100), monto));
    elemento(car, "baserecargo", plano(monto));
    elemento(car, "importe", fijo(extra));
  }
  return x.texto();
}

}  // namespace

// Reads the note's data and builds the document in one go. The caller has to look at error,
// because both a failed read and a stopped return come back as an empty array.
QByteArray documento_factura1_nota(kv::Attachment& db, const ClaseNota& c, long long id, bool moneda_extranjera,
                                   QString& error) {
  nota::Datos d;
  if (!nota::leer(db, c, id, moneda_extranjera, d, error)) return {};
  return nota::documento_factura1(db, d, error);
}

// For callers that already hold the data. d.clase and d.v must be set, since both builders
// dereference them. Only the return can fill error.
QByteArray nota::documento_factura1(kv::Attachment& db, const Datos& d, QString& error) {
  return d.clase->tipo == 33 ? documento_devolucion_nota_factura1(db, d, error)
                             : documento_nota_cliente_nota_factura1(db, d);
}

namespace {

// Only these two HTTP states let the route go on. Whether the note itself was accepted is judged
// later from the answer's body.
bool aceptada(const kv::net::Respuesta& r) { return r.estado == 200 || r.estado == 201; }

// A top-level member as text: a string as it is, a boolean or a number as written, a list of texts one per line.
QString miembro_nota_factura1(const std::optional<Json>& j, const char* nombre) {
  if (!j || !j->is_object()) return {};
  const auto it = j->find(nombre);
  if (it == j->end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  if (it->is_array()) {
    QStringList partes;
    for (const auto& x : *it)
      partes << (x.is_string() ? QString::fromStdString(x.get<std::string>()) : QString::fromStdString(x.dump()));
    return partes.join("\r\n");
  }
  return QString::fromStdString(it->dump());
}

// Sends one note. An object serves a single run: x_ collects the session token, log label and kind
// of sending as the steps advance, and each step relies on what the previous ones left there.
class RutaFactura1Nota {
 public:
  RutaFactura1Nota(EnvioNota& e, const ClaseNota& c) : e_(e), c_(c), x_(nota::envio_de(e, c)) {}
  void correr();

 private:
  QString archivo(const char* carpeta, const QString& nombre) const;
  QString fallo(const kv::net::Respuesta& r) const;
  kv::net::Respuesta enviar(const QString& camino, const Json& cuerpo, CuerpoFe tipo);
  void guardar_respuesta(const QString& ruta, const kv::net::Respuesta& r) const;
  void representacion();

  // Both references belong to the caller and must outlive the object. Results such as the code and
  // the PDF's name are handed back through e_.
  EnvioNota& e_;
  const ClaseNota& c_;
  Envio x_;
  // numero_ keeps the number as stored and goes into log labels and the PDF's name; folio_ has no
  // zeros on the left and names the XML and TXT files. cude_ stays empty until the code has been
  // saved.
  QString pref_, numero_, folio_, cude_;
  // Set by correr and read again in representacion, so that the printed layout uses the same
  // currency as the document.
  bool moneda_ = false;
};

// Creates the folder if needed. An empty result means there is nowhere to write: correr then stops
// before sending, while guardar_respuesta just keeps nothing.
QString RutaFactura1Nota::archivo(const char* carpeta, const QString& nombre) const {
  const QString dir = kv::net::ruta_en_instalacion(e_.dir_instalacion, carpeta, true);
  if (dir.isEmpty() || !QDir().mkpath(dir)) return {};
  return kv::net::ruta_segura(dir, nombre);
}

QString RutaFactura1Nota::fallo(const kv::net::Respuesta& r) const {
  // The order matters: a failed exchange is reported with its own error before the body is looked
  // at, since an empty body would otherwise be described as an HTTP answer without text.
  if (r.estado == 0 || !r.error.isEmpty())
    return "Error enviando " + nota::nombre_nota(c_, e_) + " a FACTURA1: " + r.error;
  if (r.cuerpo.trimmed().isEmpty())
    return "Error enviando " + nota::nombre_nota(c_, e_) + " a FACTURA1: respuesta HTTP " + QString::number(r.estado) +
           " sin texto.";
  return kv::Htmldecode(r.texto());
}

// The answer kept for inspection, every " : " as ":", ended by CR LF; an older file of the name goes first.
void RutaFactura1Nota::guardar_respuesta(const QString& ruta, const kv::net::Respuesta& r) const {
  // An empty path means the answer is not to be kept, which is how correr skips it for returns.
  if (ruta.isEmpty()) return;
  QFile::remove(ruta);
  QString texto = QString::fromUtf8(r.cuerpo);
  texto.replace(" : ", ":");
  QFile f(ruta);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8() + "\r\n");
}

kv::net::Respuesta RutaFactura1Nota::enviar(const QString& camino, const Json& cuerpo, CuerpoFe tipo) {
  // The mode follows x_.tipo_envio_fe, so that field has to be set before calling. The type of the
  // class must be one nota_fe knows, because its result is dereferenced.
  const ModoFe modo = x_.tipo_envio_fe == "RepGrafica" ? ModoFe::RepGrafica : ModoFe::Envio;
  return intercambiar_nota(x_, *nota_fe(c_.tipo), ClienteFe::Principal, modo, url_factura1(x_, camino),
                           QByteArray::fromStdString(cuerpo.dump()), tipo);
}

// Runs the whole sending and stops at the first failure: build the document, write it to disk,
// check the address, log in, send, save the code and, for a return, upload its representation.
// Nothing is sent until the XML file is complete on disk.
void RutaFactura1Nota::correr() {
  x_.proveedor_fe = "FACTURA1";
  x_.tipo_envio_fe = "Envio";
  const bool devolucion = c_.tipo == 33;
  pref_ = e_.nota.prefijo;
  numero_ = e_.nota.numero;
  folio_ = sin_ceros(numero_);
  const char* carpeta = devolucion ? "\\Facturacion\\" : "\\Cartera\\";
  // The return's print rows as its window shows them: in the foreign currency when it opens so.
  bool moneda = false;
  if (devolucion) {
    const QVariant trm = kv::valor_unico(*e_.db, "SELECT DEVT_TRM FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {e_.id});
    // Three conditions are needed: a stored rate, different from 1, and the setting at "SI". A
    // null rate leaves the return in local currency.
    moneda = !trm.isNull() && kv::decimal_de(trm) != Decimal(1) &&
             conf_fe("IMPRIMIR EN MONEDA EXTRANJERA DE FORMA PREDETERMINADA SI TRM DIFERENTE DE 1") == "SI";
  }
  moneda_ = moneda;
  QString error;
  const QByteArray documento = documento_factura1_nota(*e_.db, c_, e_.id, moneda, error);
  if (!error.isEmpty()) return avisar(x_, error + " No se envía a FACTURA1.");
  const QString ruta = archivo(carpeta, pref_ + folio_ + ".XML");
  {
    // The inner scope closes the file before any network step. The byte count and the flush are
    // checked as well, so a full disk stops the note instead of leaving a partial copy of what was
    // sent.
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(documento) != documento.size() || !f.flush())
      return avisar(x_, "No se envió " + nota::nombre_nota(c_, e_) + ": no se pudo escribir el archivo " +
                            (ruta.isEmpty() ? pref_ + folio_ + ".XML" : ruta) + ".");
  }
  // Without a provider address the run ends here, with the XML already written and no message.
  if (e_.proveedor.url_fe.isEmpty()) return;
  const QUrl destino(url_factura1(x_, "/authV2"));
  if (destino.scheme().compare("https", Qt::CaseInsensitive) != 0 || destino.host().isEmpty())
    return avisar(x_, "No se envió " + nota::nombre_nota(c_, e_) +
                          ": la dirección del proveedor FACTURA1 debe empezar por https://. Corríjala en la "
                          "autorización de numeración.");

  // The log-in: its body and its answer never reach the log.
  x_.log_rest =
      QString(devolucion ? "Autenticacion envio de DEVOLUCION " : "Autenticacion envio NC ") + pref_ + numero_;
  Json login;
  login["username"] = cadena(e_.proveedor.token_fe);
  login["password"] = cadena(e_.proveedor.clave_fe);
  const kv::net::Respuesta r =
      intercambiar_nota(x_, *nota_fe(c_.tipo), ClienteFe::Secundario, ModoFe::InicioSesion, url_factura1(x_, "/authV2"),
                        QByteArray::fromStdString(login.dump()), CuerpoFe::InicioSesion);
  if (!aceptada(r)) {
    // Transport failures use the common message; an answer with another HTTP state shows its
    // number and decoded text.
    if (r.estado == 0 || !r.error.isEmpty()) return avisar(x_, fallo(r));
    return avisar(x_, "Error, respuesta:" + QString::number(r.estado) + "-" + kv::Htmldecode(r.texto()));
  }
  // Kept in x_, which every later exchange receives. An answer that cannot be read as JSON ends up
  // as an empty token and stops the route just below.
  x_.token_sesion_fe = miembro_nota_factura1(leer_respuesta(r.cuerpo), "token");
  if (x_.token_sesion_fe.isEmpty())
    return avisar(x_, "No se envió " + nota::nombre_nota(c_, e_) + ": FACTURA1 no devolvió el token de sesión.");

  // The document.
  x_.log_rest = QString(devolucion ? "Envio DEVOLUCION " : "Envio NC ") + pref_ + numero_;
  Json doc;
  doc["usuario"] = cadena(e_.proveedor.token_fe);
  doc["contrasena"] = cadena(e_.proveedor.clave_fe);
  doc["sucursal"] = "";
  // The bytes in memory are the same ones written to the XML file, so the local copy matches what
  // the provider receives.
  doc["base64doc"] = documento.toBase64().toStdString();
  const kv::net::Respuesta rd = enviar("/v2/factura", doc, CuerpoFe::ConCredenciales);
  if (!aceptada(rd)) return avisar(x_, fallo(rd));
  const QString respuesta =
      devolucion ? QString() : archivo("\\Cartera\\", QString(c_.tipo == 41 ? "ND" : "NC") + pref_ + folio_ + ".TXT");
  guardar_respuesta(respuesta, rd);
  const auto j = leer_respuesta(rd.cuerpo);
  const QString err = miembro_nota_factura1(j, "error");
  // The provider already holds this document. That is not treated as a failure: the validity check
  // is skipped and the code in the answer is saved, which lets a note be completed when an earlier
  // run sent it but did not record its code.
  const bool existente = err.startsWith("Factura existente");
  if (!err.isEmpty() && !existente) return avisar(x_, err);
  if (err.isEmpty() && miembro_nota_factura1(j, "Valido") != "true") {
    const QString rechazo = miembro_nota_factura1(j, "Respuesta");
    if (!rechazo.isEmpty()) return avisar(x_, rechazo);
    if (j && (j->contains("Valido") || j->contains("Respuesta"))) return;
    return avisar(x_, nota::titulo_nota(c_, e_) + " no quedó enviada: respuesta de FACTURA1 sin validez ni CUDE.");
  }
  const QString cude = miembro_nota_factura1(j, "cufe");
  // The code is checked before it touches the database, because a value stored there would stop
  // later runs from writing the right one.
  if (!codigo_valido(cude, 120))
    return avisar(x_, nota::titulo_nota(c_, e_) + " no quedó enviada: respuesta de FACTURA1 sin CUDE.");
  // Table and column names come from the class, while the values go as parameters. The last
  // condition writes the code only where none is stored yet, so an existing one is not
  // overwritten.
  if (!nota::guardar_codigo(x_, c_, e_,
                            QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ? AND COALESCE(%2, '') = ''")
                                .arg(c_.tabla, c_.codigo, c_.columna),
                            {cude, e_.id}, cude))
    return;
  cude_ = cude;
  // The caller sees the code only after it has been saved. The kept answer is then deleted, so a
  // TXT left in Cartera belongs to a note whose run did not get this far.
  e_.codigo = cude;
  if (!respuesta.isEmpty()) QFile::remove(respuesta);
  if (devolucion && e_.proveedor.repgra_fe == "S") representacion();
}

// The return's own representation: rendered on its layout, kept in DEVT_REPGRA and uploaded.
void RutaFactura1Nota::representacion() {
  // Runs after the code is saved, so a failure here raises a notice but leaves the return
  // registered with its code.
  kv::Attachment& db = *e_.db;
  QString formato = txt_nota_factura1(
      kv::valor_unico(db, "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 33 AND FORM_PREFFE = ?", {pref_}));
  if (formato.isEmpty()) formato = pref_;
  // The foreign currency layout replaces whichever one was found by prefix. The count below then
  // checks the final choice, so EXTR must exist in FORMATOS as well.
  if (moneda_) formato = "EXTR";
  if (kv::valor_unico(db, "SELECT COUNT(*) FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = ?", {formato}).toInt() == 0)
    return avisar(x_, "No se encontró el formato de impresión para el prefijo " + pref_);
  const QString nombre = kv::net::nombre_seguro("DV" + pref_ + numero_);
  const QString pdf = kv::net::ruta_segura(e_.dir_instalacion, nombre + ".PDF");
  // A file of an earlier rendering must not go as this one.
  QFile::remove(pdf);
  // The callback may be unset, and its success alone is not enough: as the old file was removed,
  // finding the PDF now proves that this rendering wrote it.
  if (!e_.representar || !e_.representar(nombre, formato) || !QFileInfo::exists(pdf))
    return avisar(x_, "No se pudo generar la representación gráfica " + nombre + ".");
  QFile f(pdf);
  if (!f.open(QIODevice::ReadOnly)) return avisar(x_, "No se pudo leer la representación gráfica " + pdf + ".");
  const QByteArray datos = f.readAll();
  f.close();
  // Stored before the upload, so the return keeps its PDF even if the provider does not take it.
  kv::ejecutar(db, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = ?", {datos, e_.id});
  e_.nombre_pdf = nombre;
  x_.log_rest = "Envio Representacion grafica " + pref_ + numero_;
  // Must change before enviar, which derives the exchange's mode from it.
  x_.tipo_envio_fe = "RepGrafica";
  Json cuerpo;
  cuerpo["usuario"] = cadena(e_.proveedor.token_fe);
  cuerpo["contrasena"] = cadena(e_.proveedor.clave_fe);
  cuerpo["pdf64"] = datos.toBase64().toStdString();
  // The code saved by correr tells the provider which document this PDF belongs to.
  cuerpo["cufe"] = cadena(cude_);
  const kv::net::Respuesta r = enviar("/v2/facPDF", cuerpo, CuerpoFe::ConCredenciales);
  if (!aceptada(r)) return avisar(x_, "Error RepGrafica:" + fallo(r));
  guardar_respuesta(archivo("\\Facturacion\\", "PDF" + pref_ + folio_ + ".TXT"), r);
  const QString resultado = miembro_nota_factura1(leer_respuesta(r.cuerpo), "Resultado");
  // Success is recognised by the exact text; any other non-empty result is shown to the user.
  if (!resultado.isEmpty() && resultado != "PDF cargado correctamente") avisar(x_, "Error RepGrafica: " + resultado);
}

}  // namespace

// The route object lives only for this call, so the references it holds cannot outlast e and c.
void ruta_factura1_nota(EnvioNota& e, const ClaseNota& c) { RutaFactura1Nota(e, c).correr(); }

}  // namespace kv::fe
