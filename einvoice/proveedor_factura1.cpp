// FACTURA1: every kind as FACTURA1's XML document, written to the kind's area folder ("Facturacion/<P><N>.XML",
// "Cartera/...", "Compras/...", "Cxpagar/..."), a log-in for a session token, the document posted Base64 in JSON,
// its code (or that of a document the provider already holds) stored; then the invoice's annex the user picks and
// the program's own representation of the invoice or the return uploaded. The answers are kept in the area folder
// ("FV<P><N>.TXT", "ND...", "NC...", "DS...", "PDF..."); the invoice's exchanges go to "Facturacion/LOGREST<P>.TXT".
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <QUrl>

#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// A NULL column and a blank one both come out as an empty string, so callers test isEmpty() alone.
// Trimming also drops the padding of fixed-width columns, which would otherwise spoil comparisons
// such as == "S".
QString txt_factura1(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// The net of a line as the print rows compute it (quantity by the net price, less the cascaded discounts):
// the line total without its taxes.
constexpr const char* kNetoLinea = "FADE_CANT * (FADE_PRUNIT - FADE_DTOMONTO) - FADE_DTOM1 - FADE_DTOM2 - FADE_DTOM3";

// What the invoice's detail query adds to a print row. A default-constructed value stands for a
// line the query did not return: not excluded, and with no mandator.
struct Linea {
  bool excluido = false;
  QString mandante, tipo_mandante, dv_mandante;
};

// The "Impuestos" block: its entries numbered from 1.
class Impuestos_factura1 {
 public:
  // The block is opened on construction, before the first entry, so the point where the object is
  // created fixes where "Impuestos" falls in the document. Create it after "Detalle".
  explicit Impuestos_factura1(pugi::xml_node raiz) : imps_(bloque(raiz, "Impuestos")) {}
  // The other methods get their node here, so the order of the calls is the numbering: the counter
  // goes up before it is written and the first entry is 1.
  pugi::xml_node entrada() {
    pugi::xml_node x = bloque(imps_, "Imp");
    elemento(x, "llaveComprobante", "1");
    elemento(x, "idImpuesto", QString::number(++n_));
    return x;
  }
  // Base, rate and amount arrive as text because the callers format them differently: the invoice
  // passes two fixed decimals, the customer notes pass the rate and the VAT through plano().
  void porcentual(const QString& base, const QString& tasa, const char* tipo, const QString& importe) {
    pugi::xml_node x = entrada();
    elemento(x, "baseimpuestos", base);
    elemento(x, "tasa", tasa);
    elemento(x, "tipoImpuesto", tipo);
    elemento(x, "importe", importe);
  }
  // For a tax charged by the unit, base and rate stay at 0.00 and the amount is explained by units
  // and value per unit. Callers mostly derive the latter from their totals: 1500 of tax over 3
  // units is 500 per unit.
  void unitario(const QString& por_unidad, const char* tipo, const QString& unidades, const QString& importe) {
    pugi::xml_node x = entrada();
    elemento(x, "baseimpuestos", "0.00");
    elemento(x, "tasa", "0.00");
    elemento(x, "ValorporUnidad", por_unidad);
    elemento(x, "tipoImpuesto", tipo);
    elemento(x, "UnidadMedidaBase", unidades);
    elemento(x, "importe", importe);
  }
  // A withholding; the invoice writes its type first, the notes their base.
  void retencion(const char* tipo, Decimal base, const QString& tasa, Decimal importe, bool tipo_primero) {
    pugi::xml_node x = entrada();
    // The flag moves the position of "tipoImpuesto" within the entry and nothing else; the values
    // are the same for both orders.
    if (tipo_primero) elemento(x, "tipoImpuesto", tipo);
    elemento(x, "baseimpuestos", fijo(base));
    if (!tipo_primero) elemento(x, "tipoImpuesto", tipo);
    elemento(x, "tasa", tasa);
    elemento(x, "importe", fijo(importe));
  }

 private:
  pugi::xml_node imps_;
  int n_ = 0;
};

// The percentage comes as text since its source varies: normally the stored DTOPORC, but for an
// invoice whose negative extra was folded into the discount it is worked out again from the
// amounts.
void descuento(pugi::xml_node raiz, const QString& porcentaje, Decimal base, Decimal importe) {
  pugi::xml_node des = bloque(bloque(raiz, "Descuentos"), "Des");
  elemento(des, "llaveComprobante", "1");
  elemento(des, "razon", "Descuento pie de factura");
  elemento(des, "coddescuento", "01");
  elemento(des, "porcentaje", porcentaje);
  elemento(des, "basedescuento", plano(base));
  elemento(des, "importe", fijo(importe));
}

// The callers come here only with an extra above zero. The percentage is derived, not stored: an
// extra of 5000 on a base of 100000 gives 5. Multiplying by 100 before dividing leaves the
// division as the one step that can round.
void cargo(pugi::xml_node raiz, Decimal extra, Decimal base) {
  pugi::xml_node car = bloque(bloque(raiz, "Cargos"), "Car");
  elemento(car, "llaveComprobante", "1");
  elemento(car, "razon", "Valor Adicional Factura");
  elemento(car, "coddescuento", "02");
  elemento(car, "porcentaje", dividido(extra * Decimal(100), base));
  elemento(car, "baserecargo", plano(base));
  elemento(car, "importe", fijo(extra));
}

// What the customer notes' documents differ in.
struct TablaNotaCliente {
  const char* tipocomprobante;
  const char* xslt;
  // Values of "tipoOpera": this one for a note that names its invoice, the next for a note without
  // one, which then carries a billing period in place of the invoice's number, code and date.
  const char* con_referencia;
  const char* sin_referencia;
  const char* prefijo_ref;  // "nd", "nc": ndidfact, ndcod...
};
const TablaNotaCliente kDebito_factura1{
    .tipocomprobante = "92", .xslt = "5", .con_referencia = "30", .sin_referencia = "32", .prefijo_ref = "nd"};
const TablaNotaCliente kCreditoCliente{
    .tipocomprobante = "91", .xslt = "4", .con_referencia = "20", .sin_referencia = "22", .prefijo_ref = "nc"};

// The number of the authorisation of this kind that covers the note.
QString resolucion(kv::Transaction& db, int tipo, const QString& prefijo, const QString& folio) {
  // The bounds are cast to BIGINT because as text "900" would sort after "1000". When several
  // authorisations cover the folio the latest by AUTO_FECHA wins; when none does the result is
  // empty and the callers leave "noresolucion" out.
  return txt_factura1(
      kv::valor_unico(db,
                      "SELECT FIRST 1 AUTO_NUMERO FROM AUTORIZACIONES WHERE TIDO_COD = ? AND PREF_PRE = ? AND "
                      "CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? ORDER BY "
                      "AUTO_FECHA DESC",
                      {tipo, prefijo, folio.toLongLong(), folio.toLongLong()}));
}

// The block is opened before the date is checked, so a note without a valid invoice date still
// carries "periodoFacturacion", but with nothing in it.
void periodo(pugi::xml_node enc, const QDate& f) {
  pugi::xml_node p = bloque(enc, "periodoFacturacion");
  if (!f.isValid()) return;
  elemento(p, "FechaInicial", nota::primer_dia(f));
  elemento(p, "FechaFin", nota::ultimo_dia(f));
}

// What the notes' and the purchase kinds' receiver blocks differ in.
struct ReceptorFactura1 {
  QString dv;                       // the check digit when the third party has none of the authority's
  QString nombre;                   // "nombrereceptor", as written
  bool codificado;                  // the other names and the address HTML-encoded
  const char* regimen_sin_valor;    // the regime of a third party without one; nullptr: as stored
  QString telefono;                 // "telefonoreceptor"
  std::optional<QString> movil;     // "telefonomovilreceptor"; none: not written
  bool correo_de_contacto = false;  // without an e-mail of its own, the contact's
};

// The head of the "Encabezado" of the notes and the purchase kinds: the emitter's key lines and the receiver.
void emisor_receptor(pugi::xml_node enc, const nota::Tercero& t, const nota::Lugar& l, const QString& nit,
                     const ReceptorFactura1& r) {
  // A static empty value lets cia remain a reference when there is no data module: the emitter's
  // fields then come out empty and nothing is dereferenced.
  static const ValoresPrincipal vacio;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio;
  const int sucursal = fdm ? fdm->sucursal : 0;
  auto el = [&](const char* n, const QString& x) { elemento(enc, n, x); };
  // Applies the kind's choice of encoding to the names and the address read from the third party.
  // r.nombre does not pass through here, so a caller that needs it encoded must do that itself.
  auto texto = [&](const QString& x) { return r.codificado ? codificado(x) : x; };
  el("llavecomprobante", "1");
  el("nitemisor", cia.nit_compania);
  // Branch 0 is reported as branch 1. The invoice applies the same rule in its own head, so the
  // two places must stay in step.
  el("codSucursal", QString::number(sucursal == 0 ? 1 : sucursal));
  el("tiporeceptor", t.natural);
  el("tipoDocRec", t.tiid_codigo);
  // The number kept for the authority wins over the document's own NIT. The check digit below
  // follows the same preference, and its element is left out when neither source has one.
  el("nitreceptor", t.nitconta.isEmpty() ? nit : t.nitconta);
  const QString dv = t.dvdian.isEmpty() ? r.dv : t.dvdian;
  if (!dv.isEmpty()) el("digitoverificacion", dv);
  el("obligacionesfiscalesreceptor", t.resprut);
  el("tributoreceptor", "01");
  // With a default given, a third party without a regime gets it ("49" for the sales notes). With
  // nullptr, as the purchase kinds pass, the stored value goes as it is, even when empty.
  el("regimenreceptor", t.regimen.isEmpty() && r.regimen_sin_valor ? QString(r.regimen_sin_valor) : t.regimen);
  el("nombrereceptor", r.nombre);
  el("segnombrereceptor", texto(t.nombre2));
  el("apellidosreceptor", texto(t.apellido1) + " " + texto(t.apellido2));
  el("nombrecomercialreceptor", texto(t.contacto));
  el("paisreceptor", l.paiscod);
  // The department is the first two characters of the city code: city "05001" gives department
  // "05".
  el("codigodepartamento", l.codciu.left(2));
  el("departamentoreceptor", l.dpto);
  el("codigociudadreceptor", l.codciu);
  el("ciudadreceptor", l.ciu);
  el("codigopostal", t.zona);
  el("direccionreceptor", texto(t.dir));
  el("telefonoreceptor", r.telefono);
  if (r.movil) el("telefonomovilreceptor", *r.movil);
  // The contact's address stands in only for the kinds that ask for it. The separate contact
  // element below is written whenever that address exists, so the same address may appear in both.
  el("mailreceptor", t.email.isEmpty() && r.correo_de_contacto ? t.email_contacto : t.email);
  if (!t.email_contacto.isEmpty()) el("mailreceptorcontacto", t.email_contacto);
}

// What the kinds' lines differ in.
struct LineaFactura1 {
  bool tres_decimales = false;    // the quantity with three decimals
  int decimales_precio = 2;       // the unit price's
  bool muestra_a_precio = false;  // a fully discounted line's VAT base is its price by its quantity
  bool excluido_sin_iva = false;  // an excluded line writes its base only, not its VAT
  bool tasa_inalc_fija = false;   // without the print rows' INALCP the national consumption rate is 8 %
  // One stored amount stands for both the bag and the sugared-drinks tax of a line: a sugared drink's (its
  // taxed quantity ITIMPBAC is set) is reported as such, else the bag's.
  bool azucaradas_aparte = false;
};
// The third party a line is sold for.
struct Mandante {
  // An empty nit means the line is sold for nobody else; linea_factura1 then writes none of the
  // three third-party elements, whatever tipo and dv hold.
  QString nit, tipo, dv;
};

// One "Det" of the document's lines.
void linea_factura1(pugi::xml_node det, const nota::Lineas& f, int i, bool excluido, const Mandante& m,
                    const LineaFactura1& k) {
  // The line number serves twice: as the concept's id and, when the line has a discount, as the id
  // in its discount block. It counts from 1 while the rows count from 0.
  const QString n = QString::number(i + 1);
  const Decimal cant = f.dec("CANT", i), prsiniva = f.dec("PRSINIVA", i), subtotit = f.dec("SUBTOTIT", i),
                dtoit = f.dec("DTOITMONTO", i), inalc = f.dec("INALC", i), cons = f.dec("CONSUMO", i),
                bol = f.dec("IMPBOLSA", i), ba = f.dec("ITIMPBA", i), up = f.dec("ITIMPUPM", i);
  pugi::xml_node t = bloque(det, "Det");
  auto e2 = [&](const char* nombre, const QString& valor) { elemento(t, nombre, valor); };
  e2("llaveComprobante", "1");
  e2("idConcepto", n);
  e2("cantidad", fijo(cant, k.tres_decimales ? 3 : 2));
  e2("unidadmedida", "94");
  e2("precioUnitario", fijo(prsiniva, k.decimales_precio));
  // A zero net unit price marks the line as a sample. The price it would have had is then declared
  // from PRUNIT, since "precioUnitario" is zero and says nothing of its worth.
  if (prsiniva.esCero()) {
    e2("importemuestra", fijo(f.dec("PRUNIT", i)));
    e2("tipomuestra", "01");
  }
  QString descripcion = codificado(f.texto("ARTIDES", i));
  const QString lote = f.texto("LOTE", i);
  // The lot is added after the description has been encoded, set off by a tab and closed by a line
  // break, so those two characters reach the element as they are.
  if (!lote.isEmpty()) descripcion += "\tlote:" + lote + "\n";
  e2("descripcion", descripcion);
  e2("identificacionproductos", f.texto("ARTICULO", i));
  e2("importe", fijo(subtotit));
  // Three cases: an excluded line has no base; a line with a 100 % discount on a kind that sets
  // muestra_a_precio is based on its price, so a PRSINIVA of 1000 by a CANT of 3 gives 3000; the
  // rest use the net subtotal.
  if (excluido)
    e2("baseimpuestos", "0.00");
  else
    e2("baseimpuestos",
       k.muestra_a_precio && f.dec("DTOITPORC", i) == Decimal(100) ? fijo(prsiniva * cant) : fijo(subtotit));
  // The invoice leaves excluido_sin_iva off, so its excluded lines still write VAT amount, rate
  // and type beside a zero base. The return sets it and stops at the base.
  if (!excluido || !k.excluido_sin_iva) {
    e2("impuestolinea", fijo(f.dec("IVAITMONTO", i)));
    e2("tasa", fijo(f.dec("IVAPORC", i)));
    e2("tipo", "01");
  }
  // Consumption tax charged as a percentage: its base is the line's net subtotal, unlike the
  // per-unit taxes below, which report a zero base and explain the amount by units.
  if (!inalc.esCero()) {
    e2("baseimpuestos2", fijo(subtotit));
    e2("impuestolinea2", fijo(inalc));
    e2("tasa2", k.tasa_inalc_fija && !f.v.tiene("INALCP") ? QString("8.00") : fijo(f.dec("INALCP", i)));
    e2("tipo2", "04");
  }
  // A line with several per-unit taxes calls this once for each. The element names are the same
  // every time, and "tipo2" is what tells one tax from another.
  auto por_unidad = [&](const QString& unidades, const QString& por_unidad, Decimal monto, const char* tipo) {
    e2("UnidadMedidaBase", unidades);
    e2("ValorporUnidad", por_unidad);
    e2("impuestolinea2", fijo(monto));
    e2("tasa2", "0.00");
    e2("tipo2", tipo);
    e2("baseimpuestos2", "0.00");
  };
  // The line stores the whole amount, so the value per unit is worked back from it: 1200 of tax on
  // a quantity of 4 is 300 per unit.
  if (!cons.esCero()) por_unidad(fijo(cant), dividido(cons, cant), cons, "02");
  // Decides which code the shared amount gets. With azucaradas_aparte on, a line with ITIMPBAC
  // goes as "34" and never as "22", and one without it goes as "22" and never as "34". With it
  // off, the two amounts are judged separately and both may be written.
  const bool bebida = k.azucaradas_aparte && !f.dec("ITIMPBAC", i).esCero();
  if (!bol.esCero() && !bebida) por_unidad(fijo(cant), dividido(bol, cant), bol, "22");
  if (!ba.esCero() && (bebida || !k.azucaradas_aparte))
    por_unidad(fijo(f.dec("ITIMPBAC", i)), fijo(f.dec("ITIMPBAU", i)), ba, "34");
  // This tax is a percentage, so it returns to the subtotal as base and a real rate, as the
  // consumption tax does.
  if (!up.esCero()) {
    e2("baseimpuestos2", fijo(subtotit));
    e2("impuestolinea2", fijo(up));
    e2("tasa2", fijo(f.dec("ITIMPUPP", i)));
    e2("tipo2", "35");
  }
  // DTOITMONTO is the discount of one unit, so it is multiplied by the quantity: 200 off a price
  // of 1000 on 3 units is 600 on a base of 3000. The percentage is the stored one, not recomputed
  // from these amounts.
  if (!dtoit.esCero()) {
    pugi::xml_node dl = bloque(bloque(t, "DescuentosLinea"), "detDesc");
    elemento(dl, "idlineaDescuento", n);
    elemento(dl, "importedescuentodet", fijo(dtoit * cant));
    elemento(dl, "basedescuentodet", fijo(prsiniva * cant));
    elemento(dl, "porcentajedescdet", fijo(f.dec("DTOITPORC", i)));
  }
  if (!m.nit.isEmpty()) {
    e2("TipoDocTercero", m.tipo);
    e2("DocTercero", m.nit);
    e2("DVTercero", m.dv);
  }
  e2("extra1", agrupado(f.dec("TOTAL", i)));
}

// The VAT groups of a document with lines: every code of a rate adds to its group.
struct Grupo {
  Decimal base, iva;
};
// Filled while going through the rate table, then handed to the tax entries and to the extra
// fields. The 0 % group is a bare base because its VAT is written as a constant 0.00.
struct GruposIva {
  Decimal base0;
  Grupo g19, g5, g16;
};
// The VAT entries of the "Impuestos" block, and the national consumption tax's.
void impuestos_iva(Impuestos_factura1& imps, const GruposIva& g, Decimal iva, const VistaFactura& v) {
  // The 0 % entry is also written when the document has no VAT at all, even with a zero base, so
  // such a document still has a VAT entry. The other rates appear only with a base of their own.
  if (!g.base0.esCero() || iva.esCero()) imps.porcentual(fijo(g.base0), "0.00", "01", "0.00");
  if (!g.g19.base.esCero()) imps.porcentual(fijo(g.g19.base), "19.00", "01", fijo(g.g19.iva));
  if (!g.g5.base.esCero()) imps.porcentual(fijo(g.g5.base), "5.00", "01", fijo(g.g5.iva));
  if (!g.g16.base.esCero()) imps.porcentual(fijo(g.g16.base), "16.00", "01", fijo(g.g16.iva));
  if (!v.dec("TOTINALC").esCero()) imps.porcentual(fijo(v.dec("SUMAINALC")), "8.00", "04", fijo(v.dec("TOTINALC")));
}
// The totals by rate in the extra fields of the head: the base at 0 %, the 19 % and 5 % bases and their VAT, then
// the consumption and the bag taxes.
void extras_tarifas(pugi::xml_node enc, Decimal base0, const Grupo& g19, const Grupo& g5, Decimal consumo,
                    Decimal bolsa) {
  // The field numbers follow the provider's layout, not the order of writing. The 16 % group has
  // no field here: it shows up only among the tax entries.
  elemento(enc, "extra9", agrupado(base0));
  elemento(enc, "extra7", agrupado(g19.base));
  elemento(enc, "extra12", agrupado(g19.iva));
  elemento(enc, "extra8", agrupado(g5.base));
  elemento(enc, "extra13", agrupado(g5.iva));
  elemento(enc, "extra15", agrupado(consumo));
  elemento(enc, "extra16", agrupado(bolsa));
}
// The result points into g, so adding through it changes the caller's groups. A rate outside the
// list gives nullptr, and callers skip that row. con_16 is false for the invoice's samples, which
// are split by 19 % and 5 % only.
Grupo* grupo_de(GruposIva& g, Decimal porcentaje, bool con_16) {
  return porcentaje == Decimal(19)             ? &g.g19
         : porcentaje == Decimal(5)            ? &g.g5
         : con_16 && porcentaje == Decimal(16) ? &g.g16
                                               : nullptr;
}

// Works in three stages: look-ups, then the VAT groups and bases, then the XML written top to
// bottom in element order. It uses fdm directly, so the data module must exist before the call,
// whereas emisor_receptor() copes without it.
QByteArray factura_factura1(Envio& e, const VistaFactura& v, bool contingencia) {
  // Every look-up in one read-only transaction: two dozen queries, each otherwise its own transaction.
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const ValoresPrincipal& cia = fdm->principal();
  const QString pref = v.texto("PREF"), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  // The folio drops the leading zeros of the number. correr() derives the same form for the file
  // name and for checking which document the provider's answer is about.
  const QString folio = sin_ceros(numero);
  const QVariantList id{e.id};
  auto uno = [&](const QString& sql, const QVariantList& p) { return txt_factura1(kv::valor_unico(db, sql, p)); };
  const auto factura_factura1 =
      kv::filas(db,
                "SELECT IIF(F.FACT_CONTADO = 'S', 1, 2), F.FACT_ORDENCLI, M.TIMO_CODISO FROM FACTURAS "
                "F LEFT JOIN TIPOS_MONEDA M ON M.TIMO_COD = F.FACT_MONEDA WHERE F.FACT_ID = ?",
                id);
  // Column 0 is the payment method (1 for cash, 2 otherwise), 1 the customer's order and 2 the
  // currency's ISO code. An invoice row that is not found reads as empty text, not as an error.
  auto fa = [&](int i) { return factura_factura1.empty() ? QString() : txt_factura1(factura_factura1[0][i]); };

  // The columns are read by position through c(), so a column added in the middle shifts those
  // after it: c(15) is TERC_NITCONTA and c(16) TERC_DVDIAN. New ones belong at the end.
  const auto r = kv::filas(db,
                           "SELECT IIF(TIID_NATUR = 'N', '2', '1'), TIID_CODIGO, IIF(TERC_REGIMEN = '05', '48', '49'), "
                           "TERC_ZONAPOSTAL, IIF(TERC_EMAILFE IS NULL, TERC_EMAIL, TERC_EMAILFE), TERC_MATRICULA, "
                           "TERC_RESPRUT, TERC_DIR, TERC_APELLIDO1, TERC_NOMBRE1, TERC_APELLIDO2, TERC_NOMBRE2, "
                           "IIF(TIID_NATUR = 'N', '', TERC_CONTACTO), TERC_EMAIL, TERC_NOM, TERC_NITCONTA, "
                           "TERC_DVDIAN FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = "
                           "TI.TIID_COD",
                           {nit});
  auto c = [&](int i) { return r.empty() ? QString() : txt_factura1(r[0][i]); };
  const auto lugar = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
  // By position as well: 0 is the city, 1 the department, 2 the city code and 3 the country code.
  auto l = [&](int i) { return lugar.empty() ? QString() : txt_factura1(lugar[0][i]); };
  const QString pais = l(3), codciu = l(2);

  // The receiver's number: the one the authority knows, or the customer's without a leading letter.
  QString receptor = nit;
  const QString nitconta = c(15);
  if (!nitconta.isEmpty() && nitconta != nit) {
    receptor = nitconta;
  } else if (conf_fe("ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") == "SI" &&
             !nit.isEmpty() && nit[0] >= u'A' && nit[0] <= u'z') {
    // Reached only when the third party has no different number for the authority; the setting is
    // not consulted otherwise. With it on, customer "A12345" is sent as "12345".
    receptor = nit.mid(1);
  }
  const QString dv = v.texto("DV"), dvdian = c(16);
  // The authority's check digit replaces the document's when there is one. If both are empty,
  // "digitoverificacion" is not written at all.
  const QString digito = !dvdian.isEmpty() && dvdian != dv ? dvdian : dv;

  // The VAT groups: every code of a rate adds its print-row columns SUMA<code> and IVA<code>.
  GruposIva grupos;
  Decimal& base0 = grupos.base0;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString codigo = txt_factura1(f[0]);
    if (codigo.isEmpty()) continue;
    const Decimal porcentaje = kv::decimal_de(f[1]);
    // Anything other than "N" counts as excluded here, a NULL included, so the 0 % base of such a
    // code stays out of base0.
    const bool excluido = txt_factura1(f[2]) != "N";
    // Code "0" takes its base from the SUMAEX column and the other 0 % codes from their own
    // columns. None of them reaches a group further down, because grupo_de() knows no 0 % rate.
    if (codigo == "0") {
      if (!excluido) base0 += v.dec("SUMAEX");
    } else if (porcentaje.esCero()) {
      if (!excluido) base0 += v.tarifa(codigo).base;
    }
    Grupo* g = grupo_de(grupos, porcentaje, true);
    // A rate that is none of 19, 5 or 16 adds to no group, so it appears neither in the tax
    // entries nor in the extra fields.
    if (!g) continue;
    const VistaFactura::Tarifa t = v.tarifa(codigo);
    g->base += t.base;
    g->iva += t.iva;
  }
  // Commercial samples (a 100 % line discount) at full price, by VAT rate and whether prices include VAT;
  // each sum rounded to cents as the database rounds it.
  const auto centavos = [](const QVariant& x) { return kv::decimal_de(x).redondeado(2, Redondeo::MitadArriba); };
  Decimal muestras;
  for (const auto& f : kv::filas(db,
                                 "SELECT FD.FADE_IVAPORC, F.FACT_IVAINC, SUM((FD.FADE_CANT * FD.FADE_PRUNIT) * "
                                 "COALESCE(F.FACT_FACTOR, 1)), SUM(FD.FADE_IVAMONTO * COALESCE(F.FACT_FACTOR, 1)) "
                                 "FROM FACTURAS_DETALLE FD JOIN FACTURAS F ON F.FACT_ID = FD.FACT_ID WHERE "
                                 "F.FACT_ID = ? AND FD.FADE_CANT <> 0 AND FD.FADE_DTOPORC = 100 GROUP BY 1, 2",
                                 id)) {
    // Kept unrounded and at whatever rate; it is rounded once, where base_impuesto takes it in.
    // The per-rate groups round each of their sums instead, so the two may differ by a cent.
    muestras += kv::decimal_de(f[2]);
    Grupo* g = grupo_de(grupos, kv::decimal_de(f[0]), false);
    if (!g) continue;
    g->base += centavos(f[2]);
    // When prices include VAT, the full price holds the tax and only the rest is base: 11900 with
    // 1900 of VAT adds 10000 to the group. The sample's VAT itself is not added to the group.
    if (txt_factura1(f[1]) == "S") g->base -= centavos(f[3]);
  }
  // The taxed base: the net of the lines of a rate that is not excluded, of the lines with national
  // consumption tax, and the samples.
  const auto netos = kv::filas(db,
                               QString("SELECT CAST(SUM(IIF(TA.TAIV_EXCLUIDO = 'N', %1, 0)) AS NUMERIC(18,2)), "
                                       "CAST(SUM(IIF(F.FADE_CANT <> 0 AND F.FADE_INALCM <> 0, %1, 0)) AS "
                                       "NUMERIC(18,2)) FROM FACTURAS_DETALLE F LEFT JOIN TARIFA_IVA TA ON "
                                       "TA.TAIV_COD = F.FADE_TIVA WHERE F.FACT_ID = ?")
                                   .arg(kNetoLinea),
                               id);
  // A line under both VAT and consumption tax falls into both sums, so its net counts once for
  // each tax: 100000 taxed twice adds 200000. With no row returned, only the samples are left.
  const Decimal base_impuesto =
      (netos.empty() ? Decimal() : kv::decimal_de(netos[0][0]) + kv::decimal_de(netos[0][1])) +
      muestras.redondeado(2, Redondeo::MitadArriba);

  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), extra = v.dec("EXTRA"),
                totalfac = v.dec("TOTALFAC"), consumo = v.dec("TOTCONSUMO"), bolsa = v.dec("TOTIMPBOLSA"),
                impba = v.dec("TOTIMPBA"), iva = v.dec("IVAMONTO"), pagar = v.dec("TOTALPAGAR"), trm = v.dec("TRM");
  const bool extra_negativo = extra < Decimal();
  // A negative extra is really a reduction and joins the discounts: a discount of 10000 with an
  // extra of -5000 gives 15000. Positive extras are written as a charge further down, so an extra
  // is counted on one side only.
  const Decimal descuentos = extra_negativo ? dto - extra : dto;

  // The branch of the invoice's prefix, else the company.
  QString dir_sucursal = cia.direccion_compania, tel_sucursal = cia.telefonos_compania;
  const QString sucursal = uno("SELECT SUCU_ID FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = ?", {pref});
  // An empty branch or "0" means the prefix belongs to no branch. Address and telephones are then
  // replaced independently: a branch without telephones keeps the company's beside its own
  // address.
  if (!sucursal.isEmpty() && sucursal != "0") {
    const auto s = kv::filas(db, "SELECT SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES WHERE SUCU_ID = ?", {sucursal});
    if (!s.empty() && !txt_factura1(s[0][0]).isEmpty()) dir_sucursal = txt_factura1(s[0][0]);
    if (!s.empty() && !txt_factura1(s[0][1]).isEmpty()) tel_sucursal = txt_factura1(s[0][1]);
  }
  // The payment text (1) and the company's text (2) the provider prints.
  QString texto_pago, texto_cia;
  // The conditional picks which variable is assigned. The query returns ids 1 and 2 alone, so "not
  // 1" can only mean 2; another id in the list would overwrite the company's text.
  for (const auto& f : kv::filas(db, "SELECT OBFE_ID, OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID IN (1, 2)"))
    (f[0].toInt() == 1 ? texto_pago : texto_cia) = txt_factura1(f[1]);
  const QString obs = v.crudo("OBS").trimmed();

  DocumentoXml d("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(d.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& x) { elemento(enc, n, x); };
  // The invoice writes its own head and does not go through emisor_receptor(): it adds
  // "ciiuemisor" and has its own rules for the receiver's number and country. A change to the
  // receiver elements that concerns every kind has to be made in both places.
  el("llavecomprobante", "1");
  el("nitemisor", cia.nit_compania);
  el("codSucursal", QString::number(fdm->sucursal == 0 ? 1 : fdm->sucursal));
  el("ciiuemisor", fdm->configuracion("GENERAL", "GENERAL", "CODIGO ACTIVIDAD ECONOMICA PRINCIPAL"));
  el("tiporeceptor", r.empty() ? "1" : c(0));
  el("tipoDocRec", c(1));
  el("nitreceptor", receptor);
  if (!digito.isEmpty()) el("digitoverificacion", digito);
  el("obligacionesfiscalesreceptor", c(6));
  el("tributoreceptor", "01");
  el("regimenreceptor", codificado(c(2)));
  el("nombrereceptor", codificado(c(14)));
  el("segnombrereceptor", codificado(c(11)));
  el("apellidosreceptor", codificado(c(8)) + " " + codificado(c(10)));
  el("nombrecomercialreceptor", codificado(c(12)));
  // The three-letter code is used for contingency documents only; a normal invoice sends the
  // country as it is stored.
  el("paisreceptor", contingencia && pais == "CO" ? "COL" : pais);
  el("codigodepartamento", codciu.left(2));
  el("departamentoreceptor", l(1));
  el("codigociudadreceptor", codciu);
  el("ciudadreceptor", l(0));
  el("codigopostal", c(3));
  el("direccionreceptor", codificado(c(7)));
  el("telefonoreceptor", v.texto("TELEFONO"));
  el("telefonomovilreceptor", v.texto("CEL"));
  el("mailreceptor", c(4));
  if (!c(13).isEmpty()) el("mailreceptorcontacto", c(13));
  // A contingency document refers to itself: its own number goes as both the reference's id and
  // the referenced document, with the invoice's original date, since "fecha" below takes the
  // moment of sending.
  if (contingencia) {
    el("tipocomprobante", conf_fe("TIPO DE CONTINGENCIA FACTURA ELECTRONICA A APLICAR"));
    el("ncidfact", pref + folio);
    el("nccod", "R1");
    el("nciddoc", pref + folio);
    el("ncfecha", v.fecha("FECHA"));
  } else {
    // Every country other than "CO" takes the second type, and so does a customer whose country
    // was not found, because an empty code differs from "CO" too.
    el("tipocomprobante", pais != "CO" ? "02" : "01");
  }
  el("noresolucion", v.texto("AUTORIZACION"));
  el("prefijo", pref);
  el("folio", folio);
  // In contingency the document is dated when it is sent.
  const QDateTime ahora = QDateTime::currentDateTime();
  el("fecha", contingencia ? ahora.date().toString("yyyy-MM-dd") : v.fecha("FECHA"));
  el("hora", contingencia ? ahora.time().toString("HH:mm:ss") : v.hora());
  el("xslt", "2");
  const QString moneda = fa(2);
  el("moneda", moneda.isEmpty() ? "COP" : moneda);
  // The per-unit taxes are taken off SUBTOTAL, as they are reported under the tax totals: 100000
  // with 2000 of consumption tax and 300 for bags is sent as 97700.
  el("subtotal", fijo(subtotal - consumo - bolsa - impba));
  el("metodopago", fa(0));
  el("mediopago", uno("SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  el("fechavencimiento", v.fecha("VENCE"));
  el("terminospago", v.texto("DIASVENCE"));
  el("baseimpuesto", fijo(base_impuesto));
  // The discounts, with any negative extra folded in, are added back to the total: 90000 after a
  // discount of 10000 is reported as 100000 here and 90000 in "total".
  el("totalsindescuento", fijo(totalfac + descuentos));
  el("totaldescuentos", fijo(descuentos));
  el("extra1", fijo(descuentos));
  el("totalimpuestos", fijo(iva + consumo + v.dec("TOTINALC") + bolsa + impba + v.dec("TOTIMPUP")));
  el("totalimpuestosretenidos", fijo(v.dec("RTEFTEMONTO") + v.dec("RTEIVAMONTO") + v.dec("RTEICAMONTO")));
  el("total", fijo(totalfac));
  // The amount in words and "extra3" state what is left to pay (TOTALPAGAR), while "total" above
  // is TOTALFAC; the two are separate columns and need not be equal.
  el("montoletra", fdm->numero_a_letras(pagar));
  el("extra4", "0.00");
  el("extra3", agrupado(pagar));
  el("extra5", dir_sucursal);
  el("extra6", tel_sucursal);
  extras_tarifas(enc, base0, grupos.g19, grupos.g5, consumo, bolsa);
  if (!obs.isEmpty() || !texto_pago.isEmpty())
    el("textolibre", obs.isEmpty() ? texto_pago : texto_pago.isEmpty() ? obs : obs + " - " + texto_pago);
  if (!texto_cia.isEmpty()) el("extra2", texto_cia);
  if (trm != Decimal(1)) {
    el("tasacambio", fijo(trm));
    el("fechatasacambio", v.fecha("FECHA"));
  }
  // Only a positive extra is a charge; a negative one has already been counted in the discounts,
  // so writing it here too would count it twice.
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  el("tipoOpera", "10");
  if (!v.dec("ANTICIPO").esCero()) el("totalAnticipo", fijo(v.dec("ANTICIPO")));
  // The billing period's dates are written with slashes, unlike the dashes used for the document's
  // date at contingency. A NULL date leaves its element out, and one of the two may appear without
  // the other.
  for (const auto& [columna, nombre] : {std::pair{"FECINI", "Fechainicial"}, std::pair{"FECFIN", "FechaFin"}}) {
    const QVariant f = v.valor(columna);
    if (!f.isNull()) el(nombre, f.toDate().toString("yyyy/MM/dd"));
  }
  if (!fa(1).isEmpty()) el("ordenCompra", fa(1));

  // Detalle: what the print rows do not carry, for all lines at once.
  QHash<int, Linea> detalle;
  for (const auto& f : kv::filas(db,
                                 "SELECT FD.FADE_ITEM, TA.TAIV_EXCLUIDO, FD.FADE_MANDANTE, TI.TIID_CODIGO, TE.TERC_DV "
                                 "FROM FACTURAS_DETALLE FD LEFT JOIN TARIFA_IVA TA ON TA.TAIV_COD = FD.FADE_TIVA "
                                 "LEFT JOIN TERCEROS TE ON TE.TERC_NIT = FD.FADE_MANDANTE LEFT JOIN TIPO_ID TI ON "
                                 "TI.TIID_COD = TE.TERC_TIPOID WHERE FD.FACT_ID = ?",
                                 id)) {
    Linea x;
    x.excluido = txt_factura1(f[1]) == "S";
    // TERC_DV comes through a LEFT JOIN, so it is NULL when FADE_MANDANTE matches no third party.
    // A third party stored without a check digit is treated the same way, and its line goes
    // without mandator data.
    if (!f[4].isNull()) {  // a mandator that is a known third party
      x.mandante = txt_factura1(f[2]);
      x.tipo_mandante = txt_factura1(f[3]);
      x.dv_mandante = txt_factura1(f[4]);
    }
    detalle.insert(f[0].toInt(), x);
  }
  // Only the exact setting "3" changes the quantities; any other value, or none, keeps two
  // decimals.
  const bool tres_decimales =
      fdm->configuracion("FACTURACION", "POS", "NUMERO MAXIMO DE DECIMALES EN FACTURAS POS") == "3";
  pugi::xml_node det = bloque(d.raiz(), "Detalle");
  const nota::Lineas filas{v};
  // Fields not named keep their defaults, so the unit price has two decimals. Splitting the
  // drinks' tax from the bags' on the lines has its counterpart in the tax entries below; changing
  // one without the other would make lines and totals disagree.
  const LineaFactura1 k{
      .tres_decimales = tres_decimales, .muestra_a_precio = true, .tasa_inalc_fija = true, .azucaradas_aparte = true};
  for (int i = 0; i < v.filas(); ++i) {
    // An item the detail query did not return gives a default value, so the line is still written,
    // as not excluded and without a mandator.
    const Linea x = detalle.value(v.valor("ITEM", i).toInt());
    linea_factura1(det, filas, i, x.excluido, {x.mandante, x.tipo_mandante, x.dv_mandante}, k);
  }

  // Impuestos
  Impuestos_factura1 imps(d.raiz());
  impuestos_iva(imps, grupos, iva, v);
  // Consumption and bag taxes share the column FADE_CONSUMO, and this article code is what
  // separates them: the lines of this article are bags, the others pay consumption tax.
  const QString articulo_bolsa =
      fdm->configuracion("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  if (!consumo.esCero()) {
    // One entry for each article, because the value per unit differs between them. It is the
    // article's tax over its quantity: 5000 on 10 units is 500 per unit.
    for (const auto& f : kv::filas(db,
                                   "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)), CAST(SUM(FADE_CONSUMO) AS "
                                   "NUMERIC(18,2)) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 AND "
                                   "ARTI_COD <> ? GROUP BY ARTI_COD",
                                   {e.id, articulo_bolsa})) {
      const Decimal q = kv::decimal_de(f[0]), m = kv::decimal_de(f[1]);
      imps.unitario(dividido(m, q), "02", fijo(q), fijo(m));
    }
  }
  // The print rows' bag total holds the sugared drinks' tax too: the drinks go in their own entry "34", as on
  // their lines, so no amount is reported twice or under the bag's code.
  Decimal bebidas, bebidas_unidades, bebidas_por_unidad;
  for (int i = 0; i < v.filas(); ++i) {
    if (v.dec("ITIMPBAC", i).esCero()) continue;
    bebidas += v.dec("ITIMPBA", i);
    bebidas_unidades += v.dec("ITIMPBAC", i);
    // One entry covers all the drinks while their rates may differ, so it states the highest rate
    // found: lines at 18 and 35 give 35. Units and amount are true sums, so units by rate need not
    // equal the amount.
    if (bebidas_por_unidad < v.dec("ITIMPBAU", i)) bebidas_por_unidad = v.dec("ITIMPBAU", i);
  }
  // What is left for bags once the drinks are taken out: a bag total of 1300 with 1000 from drinks
  // leaves 300 under "22" and sends 1000 under "34".
  const Decimal solo_bolsa = bolsa - bebidas;
  if (!solo_bolsa.esCero()) {
    const Decimal q = kv::decimal_de(kv::valor_unico(db,
                                                     "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)) FROM "
                                                     "FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 AND "
                                                     "ARTI_COD = ?",
                                                     {e.id, articulo_bolsa}));
    imps.unitario(dividido(solo_bolsa, q), "22", fijo(q), fijo(solo_bolsa));
  }
  if (!bebidas.esCero()) imps.unitario(fijo(bebidas_por_unidad), "34", fijo(bebidas_unidades), fijo(bebidas));
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  // A normal invoice writes its three withholdings even at zero, with a zero rate; a contingency
  // one writes only those that have an amount.
  if (!rtefte.esCero() || !contingencia)
    imps.retencion("06", subtotal - consumo, rtefte.esCero() ? "0.00" : fijo(v.dec("RTEFTEPORC"), 4), rtefte, true);
  if (!rteiva.esCero() || !contingencia)
    imps.retencion("05", iva, rteiva.esCero() ? "0.00" : fijo(v.dec("RTEIVAPORC")), rteiva, true);
  // The stored rate is divided by ten, which turns a rate per thousand into a percentage: 9.66 is
  // sent as 0.9660. Four decimals keep what two would round away.
  if (!rteica.esCero() || !contingencia)
    imps.retencion("07", subtotal, rteica.esCero() ? "0.0000" : dividido(v.dec("RTEICAPORC"), Decimal(10), 4), rteica,
                   true);

  // With a negative extra the stored percentage no longer matches the amount, so it is derived
  // again: 5000 of discount plus 5000 of negative extra on a subtotal of 100000 is 10 %. Without
  // one, DTOPORC goes as stored.
  if (!dto.esCero() || extra_negativo)
    descuento(d.raiz(), extra_negativo ? dividido(descuentos * Decimal(100), subtotal) : plano(v.dec("DTOPORC")),
              subtotal, descuentos);
  if (extra > Decimal()) cargo(d.raiz(), extra, subtotal);
  return d.texto();
}

// Builds the return's note from the print rows and from what nota::Datos already holds. If a VAT
// code cannot be placed it fills error and returns an empty document; the caller must look at
// error before using the bytes.
QByteArray devolucion_factura1(kv::Transaction& db, const nota::Datos& d, QString& error) {
  const VistaFactura& v = *d.v;
  const ValoresPrincipal& cia = fdm->principal();
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);

  // The VAT rate groups from the print rows' columns of each code; a code without its columns stops the note.
  GruposIva grupos;
  Decimal& b0 = grupos.base0;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA ORDER BY TAIV_COD")) {
    const QString codigo = txt_factura1(f[0]);
    const Decimal porc = kv::decimal_de(f[1]);
    // Only "S" excludes a code here, so a NULL counts as not excluded, the reverse of what the
    // invoice's loop does with it.
    const bool excluido = txt_factura1(f[2]) == "S";
    if (!v.tiene("SUMA" + codigo) || !v.tiene("IVA" + codigo)) {
      // A code no line has adds nothing; one the lines have cannot be told apart.
      if (!nota::usa_tarifa(d, codigo)) continue;
      error = "La tarifa de IVA " + codigo + " no tiene columnas SUMA" + codigo + " e IVA" + codigo +
              " en la impresión de la devolución: la nota no se envía.";
      return {};
    }
    const Decimal s = v.dec("SUMA" + codigo), i = v.dec("IVA" + codigo);
    if (codigo == "0") {
      if (!excluido) b0 += v.dec("SUMAEX");
    } else if (porc.esCero() && !excluido) {
      b0 += s;
    }
    // Every code of 19 %, 5 % or 16 % adds to its group.
    Grupo* g = grupo_de(grupos, porc, true);
    if (!g) continue;
    g->base += s;
    g->iva += i;
  }
  // The free lines arrive already totalled by rate in d, and are added after the loop so that the
  // columns of the print rows and the samples are each counted once. As on the invoice, 16 % has
  // no samples.
  grupos.g19.base += d.muestras19;
  grupos.g5.base += d.muestras5;

  // Consumption and bag totals come from d and not from the print row, so the subtotal, the tax
  // total and the tax entries below all rest on the same two figures.
  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), extra = v.dec("EXTRA"),
                totalfac = v.dec("TOTALFAC"), pagar = v.dec("TOTALPAGAR"), iva = v.dec("IVAMONTO"),
                impba = v.dec("TOTIMPBA"), consumo = d.totconsumo, bolsa = d.totimpbolsa;

  DocumentoXml x("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(x.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& s) { elemento(enc, n, s); };
  emisor_receptor(enc, t, l, nit,
                  {.dv = v.texto("DV"),
                   .nombre = codificado(v.texto("NOMTERCERO")),
                   .codificado = true,
                   .regimen_sin_valor = "49",
                   .telefono = v.texto("TELEFONO"),
                   .movil = v.texto("CEL")});
  el("tipocomprobante", "91");
  const QString res = resolucion(db, 33, d.prefijo, d.folio);
  if (!res.isEmpty()) el("noresolucion", res);
  el("prefijo", d.prefijo);
  el("folio", d.folio);
  el("fecha", nota::dia(d.fecha));
  el("hora", d.hora);
  el("xslt", "5");
  el("moneda", d.moneda_iso.isEmpty() ? "COP" : d.moneda_iso);
  el("subtotal", fijo(subtotal - consumo - bolsa - impba));
  // Credit is declared only when the original invoice was found and was not a cash sale. Without
  // the invoice the note falls back to "1" for the method and for the means of payment.
  el("metodopago", d.factura.existe && !d.factura.contado ? "2" : "1");
  el("mediopago", d.factura.existe && !d.factura.coddian.isEmpty() ? d.factura.coddian : "1");
  el("fechavencimiento", nota::dia(d.fecha));
  el("baseimpuesto", fijo(d.baseimpuesto));
  el("totalsindescuento", fijo(totalfac));
  el("totaldescuentos", fijo(dto));
  el("extra1", fijo(dto));
  el("extra4", "0.00");
  el("totalimpuestos", fijo(iva + consumo + v.dec("TOTINALC") + bolsa + impba + v.dec("TOTIMPUP")));
  el("totalimpuestosretenidos", fijo(v.dec("RTEFTEMONTO") + v.dec("RTEIVAMONTO") + v.dec("RTEICAMONTO")));
  el("total", fijo(totalfac));
  el("extra3", agrupado(pagar));
  el("extra5", cia.direccion_compania);
  el("extra6", cia.telefonos_compania);
  extras_tarifas(enc, b0, grupos.g19, grupos.g5, consumo, bolsa);
  el("montoletra", fdm->numero_a_letras(pagar));
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) el("textolibre", obs);
  const QString texto_cia =
      txt_factura1(kv::valor_unico(db, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 2"));
  if (!texto_cia.isEmpty()) el("extra2", texto_cia);
  if (d.trm != Decimal(1)) {
    el("tasacambio", fijo(d.trm));
    el("fechatasacambio", nota::dia(d.fecha));
  }
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  // A note without a reference gives the billing period of the invoice's date. One with a
  // reference names the invoice by number, code and date instead, and carries no period.
  if (!d.con_referencia) {
    el("tipoOpera", "22");
    periodo(enc, d.factura.fecha);
  } else {
    el("tipoOpera", "20");
    el("ncidfact", d.prefijo + d.folio);
    // The code is "2" when the return's total equals that of its invoice, so the whole sale is
    // undone, and "1" for a smaller return or an invoice that was not found: 119000 returned out
    // of 119000 is "2", 50000 is "1".
    el("nccod", d.factura.existe && d.factura.total == totalfac ? "2" : "1");
    const QString factura_factura1 = v.texto("FACTURA");
    const bool ceros = fdm->configuracion("FACTURACION", "DOCUMENTOS",
                                          "IMPRIMIR REPORTES DE COMPROBANTES Y CONSECUTIVOS CON CEROS A LA "
                                          "IZQUIERDA") == "SI";
    QString doc = factura_factura1;
    // With the setting on, the last eight characters are the padded number and what precedes them
    // is the prefix: "FE00000123" becomes "FE123". A text of eight characters or fewer, or whose
    // ending is not a number, is left as it is.
    if (ceros && factura_factura1.size() > 8) {
      bool ok = false;
      const qlonglong n = factura_factura1.right(8).toLongLong(&ok);
      if (ok) doc = factura_factura1.left(factura_factura1.size() - 8) + QString::number(n);
    }
    el("nciddoc", doc);
    el("ncuuid", d.factura.cufe);
    el("ncfecha", nota::dia(d.factura.fecha));
  }
  if (!d.factura.ordencli.isEmpty()) el("ordenCompra", d.factura.ordencli);

  const bool tres = fdm->configuracion("FACTURACION", "POS", "NUMERO MAXIMO DE DECIMALES EN FACTURAS POS") == "3";
  pugi::xml_node det = bloque(x.raiz(), "Detalle");
  const nota::Lineas filas{v, &d};
  // Unlike the invoice, unit prices take four decimals, excluded lines stop at their base, and
  // azucaradas_aparte stays off, so bag and drinks taxes are written from their own amounts.
  const LineaFactura1 k{.tres_decimales = tres, .decimales_precio = 4, .excluido_sin_iva = true};
  for (int i = 0; i < d.filas(); ++i)
    linea_factura1(det, filas, i, d.texto("EXCLUIDO", i) == "S",
                   {d.texto("MANDANTE", i), d.texto("TIPOMANDANTE", i), d.texto("DVMANDANTE", i)}, k);

  Impuestos_factura1 imps(x.raiz());
  impuestos_iva(imps, grupos, iva, v);
  if (!consumo.esCero()) {
    // IS DISTINCT FROM keeps lines whose article is NULL, which a plain <> would drop from the
    // consumption tax. Rows come grouped and ordered by article, so the ids of the entries are the
    // same each time the note is built.
    for (const auto& f : kv::filas(db,
                                   "SELECT CAST(SUM(DVDE_CANT) AS NUMERIC(18,4)), CAST(SUM(DVDE_CONSUMO) AS "
                                   "NUMERIC(18,2)) FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ? AND "
                                   "COALESCE(DVDE_CONSUMO, 0) <> 0 AND ARTI_COD IS DISTINCT FROM ? GROUP BY "
                                   "ARTI_COD ORDER BY ARTI_COD",
                                   {d.id, d.bolsa})) {
      const Decimal q = kv::decimal_de(f[0]), m = kv::decimal_de(f[1]);
      imps.unitario(dividido(m, q), "02", fijo(q), fijo(m));
    }
  }
  if (!bolsa.esCero()) imps.unitario(dividido(bolsa, d.cantbolsa), "22", fijo(d.cantbolsa), fijo(bolsa));
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  // The return writes a withholding only when it has an amount; there are no zero entries as on a
  // normal invoice.
  if (!rtefte.esCero()) {
    // The setting decides whether consumption tax belongs to the withholding's base: a subtotal of
    // 100000 with 8000 of that tax gives a base of 92000, or 100000 with the setting at "SI".
    const bool con_consumo = fdm->configuracion("FACTURACION", "FACTURAS",
                                                "INCLUIR IMPOCONSUMO EN BASE DE LA RETENCION EN LA FUENTE") == "SI";
    imps.retencion("06", con_consumo ? subtotal : subtotal - consumo, fijo(v.dec("RTEFTEPORC"), 4), rtefte, false);
  }
  if (!rteiva.esCero()) imps.retencion("05", iva, fijo(v.dec("RTEIVAPORC")), rteiva, false);
  if (!rteica.esCero()) imps.retencion("07", subtotal, dividido(v.dec("RTEICAPORC"), Decimal(10), 4), rteica, false);

  if (!dto.esCero()) descuento(x.raiz(), plano(v.dec("DTOPORC")), subtotal, dto);
  if (extra > Decimal()) cargo(x.raiz(), extra, subtotal);
  return x.texto();
}

// Serves both customer notes; what separates them is kept in the table k and in a few tests on
// type 41. The total is built from its parts here and not read from the print row, so a new tax
// must be added to it by hand.
QByteArray nota_cliente_factura1(kv::Transaction& db, const nota::Datos& d) {
  // Type 41 is the debit note and whatever else arrives is treated as a credit note. Returns do
  // not get here, as the dispatcher sends them to devolucion_factura1().
  const TablaNotaCliente& k = d.clase->tipo == 41 ? kDebito_factura1 : kCreditoCliente;
  const VistaFactura& v = *d.v;
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);
  const Decimal monto = v.dec("MONTO"), iva = v.dec("IVAMONTO"), impba = v.dec("IMPBA"), impupm = v.dec("IMPUPM"),
                extra = v.dec("EXTRA"), dto = v.dec("DTOMONTO");
  const Decimal total = monto + iva + impba + impupm + extra;

  DocumentoXml x("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(x.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& s) { elemento(enc, n, s); };
  emisor_receptor(enc, t, l, nit,
                  {.dv = t.dv,
                   .nombre = t.nombre1.isEmpty() ? v.texto("NOMBRE") : t.nombre1,
                   .codificado = false,
                   .regimen_sin_valor = "49",
                   .telefono = v.texto("TEL"),
                   .movil = v.texto("CEL")});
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
  // A debit note asks for payment and takes its own due date from VENCE; a credit note falls due
  // on the day it is issued.
  el("fechavencimiento", nota::dia(d.clase->tipo == 41 ? v.valor("VENCE").toDate() : d.fecha));
  el("baseimpuesto", fijo(monto));
  el("totalsindescuento", fijo(monto + iva + impba + impupm));
  el("totaldescuentos", fijo(dto));
  el("totalimpuestos", fijo(iva + impba + impupm));
  el("totalimpuestosretenidos", fijo(v.dec("RTFTEMONTO") + v.dec("RTIVAMONTO") + v.dec("RTICAMONTO")));
  el("total", fijo(total));
  // A credit note's words are rounded to whole units, halves upwards, so 1234.50 reads as 1235,
  // while "total" keeps its cents. A debit note spells out the exact total.
  el("montoletra", fdm->numero_a_letras(d.clase->tipo == 41 ? total : total.redondeado(0, Redondeo::MitadArriba)));
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) el("textolibre", obs);
  // A rate of zero or none means the local currency and counts as 1, so the two exchange elements
  // are left out.
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  if (trm != Decimal(1)) {
    el("tasacambio", fijo(trm));
    el("fechatasacambio", nota::dia(d.fecha));
  }
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  const QString p = k.prefijo_ref;
  if (d.con_referencia) {
    el("tipoOpera", k.con_referencia);
    // The names are put together from the table's prefix: "nd" gives "ndidfact" and "nc" gives
    // "ncidfact". The temporary bytes behind constData() last until the end of the call, which is
    // as long as the name is needed.
    el((p + "idfact").toLatin1().constData(), d.prefijo + d.folio);
    el((p + "cod").toLatin1().constData(), d.tipo_nota);
    // Going through a number drops the leading zeros: prefix "FE" with "00000123" becomes "FE123".
    el((p + "iddoc").toLatin1().constData(), d.factura.pref + QString::number(d.factura.numero.toLongLong()));
    el((p + "uuid").toLatin1().constData(), d.factura.cufe);
    el((p + "fecha").toLatin1().constData(), nota::dia(d.factura.fecha));
  } else {
    el("tipoOpera", k.sin_referencia);
    periodo(enc, d.fecfac);
  }

  // One line per base of a rate, the same rule for both customer notes; none: one line from the totals.
  pugi::xml_node det = bloque(x.raiz(), "Detalle");
  // Runs parallel to d.bases and d.ivas: position 0 is the 0 % base, then 19 %, 5 % and 16 %.
  // Reordering one of the three without the others would label bases with the wrong rate.
  const char* tasas[] = {"0.00", "19.00", "5.00", "16.00"};
  const QString concepto = v.texto("CONCEPTO");
  // Numbers the lines and, after the loop, tells whether any was written: still 0 means the note
  // has no bases by rate.
  int n = 0;
  // One "Det" of a base, its VAT and its rate.
  auto det_base = [&](Decimal base, Decimal impuesto, const QString& tasa) {
    pugi::xml_node t2 = bloque(det, "Det");
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t2, nombre, valor); };
    e2("llaveComprobante", "1");
    e2("idConcepto", QString::number(++n));
    e2("cantidad", "1.00");
    e2("unidadmedida", "94");
    e2("preciounitario", fijo(base));
    e2("descripcion", concepto);
    e2("identificacionproductos", "01");
    e2("importe", fijo(base));
    e2("baseimpuestos", fijo(base));
    e2("impuestolinea", fijo(impuesto));
    e2("tasa", tasa);
    e2("tipo", "01");
    // The node is returned so that the single-line case below can add a second tax and a discount
    // to the same line.
    return t2;
  };
  for (int i = 0; i < 4; ++i)
    if (!d.bases[i].esCero()) det_base(d.bases[i], d.ivas[i], tasas[i]);
  // Only this single line carries the percentage tax and the discount, since with several bases
  // there is no telling which of them they belong to. In that case they appear in the head's
  // totals alone.
  if (n == 0) {
    pugi::xml_node t2 = det_base(monto, iva, fijo(v.dec("IVAPORC")));
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t2, nombre, valor); };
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

  Impuestos_factura1 imps(x.raiz());
  imps.porcentual(fijo(monto), plano(v.dec("IVAPORC")), "01", plano(iva));
  if (!v.dec("RTFTEMONTO").esCero())
    imps.retencion("06", monto, fijo(v.dec("RTFTEPORC"), 4), v.dec("RTFTEMONTO"), false);
  if (!v.dec("RTIVAMONTO").esCero()) imps.retencion("05", iva, fijo(v.dec("RTIVAPORC")), v.dec("RTIVAMONTO"), false);
  // The rate is divided by ten with four decimals, as on the invoice: a stored 9.66 goes as
  // 0.9660.
  if (!v.dec("RTICAMONTO").esCero())
    imps.retencion("07", monto, dividido(v.dec("RTICAPORC"), Decimal(10), 4), v.dec("RTICAMONTO"), false);
  if (extra > Decimal()) cargo(x.raiz(), extra, monto);
  return x.texto();
}

// --- The purchase documents: FACTURA1's `Factura` of the support document (purchase invoice 21, supplier debit note
// 51) and of its adjustment notes (purchase return 24, supplier credit note 52), from the kind's print rows.

// "#.00": no integer digit when the integer part is 0 (".50", ".00").
QString sin_entero_factura1(Decimal d) {
  // Works on the text already rounded to two decimals: "0.50" becomes ".50", "-0.50" becomes
  // "-.50", and "12.50" does not change. The sign has to be handled apart because the zero is then
  // the second character.
  QString s = fijo(d);
  if (s.startsWith("0.")) return s.mid(1);
  if (s.startsWith("-0.")) return "-" + s.mid(2);
  return s;
}

// The bases and VAT of the purchase invoice and the return by rate, as the database totals the lines (every code
// of a rate together), with the free lines' share: a line with a quantity and a 100 % discount counts at its
// quantity by its unit price, without its VAT when the prices include it.
struct TarifasCompra {
  // Holds the rates the support documents report, 0, 19 and 5 %. It starts at zero, so a document
  // whose totals cannot be read has empty bases and not undefined ones.
  Decimal base0, base19, iva19, base5, iva5;
};
TarifasCompra tarifas_compra(kv::Transaction& db, const ClaseFe& c, long long id, const VistaFactura& v,
                             const QString& pref) {
  TarifasCompra t;
  const auto g = kv::filas(db,
                           "SELECT EXENTOS, PORIVA1, BASEIVA1, IVA1, PORIVA2, BASEIVA2, IVA2, PORIVA3, BASEIVA3, IVA3, "
                           "PORIVA4, BASEIVA4, IVA4, PORIVA5, BASEIVA5, IVA5, PORIVA6, BASEIVA6, IVA6 "
                           "FROM BASES_DOCUMENTO(?, ?)",
                           {c.tipo, id});
  if (!g.empty()) {
    // The exempt base counts at 0 % when the rate table has a 0 % rate that is not excluded.
    if (!kv::filas(db, "SELECT FIRST 1 1 FROM TARIFA_IVA WHERE TAIV_PORC = 0 AND TAIV_EXCLUIDO = 'N'").empty())
      t.base0 = kv::decimal_de(g[0][0]);
    // The row holds the exempt base and then six groups of three: rate, base and VAT. Group i
    // starts at column 1 + 3 * i, so the third (i = 2) is in columns 7, 8 and 9. A NULL rate is an
    // unused group.
    for (int i = 0; i < 6; ++i) {
      if (g[0][1 + 3 * i].isNull()) continue;
      const Decimal porc = kv::decimal_de(g[0][1 + 3 * i]), base = kv::decimal_de(g[0][2 + 3 * i]),
                    iva = kv::decimal_de(g[0][3 + 3 * i]);
      if (porc == Decimal(19)) {
        t.base19 += base;
        t.iva19 += iva;
      } else if (porc == Decimal(5)) {
        t.base5 += base;
        t.iva5 += iva;
      }
    }
  }
  const bool iva_incluido =
      txt_factura1(kv::valor_unico(db, "SELECT PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = ? AND PREF_PRE = ?",
                                   {c.tipo, pref})) == "S";
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), porc = v.dec("IVAPORC", i);
    // Only free lines go on: those with a quantity and a discount of exactly 100 %. The database
    // totals hold nothing for them at their full price, which is what is added here.
    if (cant.esCero() || v.dec("DTOITPORC", i) != Decimal(100)) continue;
    Decimal valor = cant * v.dec("PRUNIT", i);
    if (iva_incluido)
      valor = Decimal::cociente(valor, Decimal(1) + Decimal::cociente(porc, Decimal(100), Redondeo::MitadArriba),
                                Redondeo::MitadArriba);
    // A free line adds its base but no VAT. With prices that include it, 11900 at 19 % has first
    // been divided by 1.19 and counts as 10000.
    if (porc == Decimal(19)) t.base19 += valor;
    if (porc == Decimal(5)) t.base5 += valor;
  }
  return t;
}

// One builder for the four purchase kinds. A failed check fills error and returns an empty
// document, and correr() then says it and sends nothing; the checks come before the XML so that no
// half-built document gets out.
QByteArray soporte_factura1(Envio& e, const VistaFactura& v, QString& error) {
  const ClaseFe& c = *e.clase;
  const bool devolucion = c.clase == Clase::DevolucionCompra, credito = c.clase == Clase::CreditoProveedor;
  // The two supplier notes read other print-row columns than the purchase invoice and the return
  // (PREFIJO for PREF, TEL for TELEFONO, TOTAL for TOTALFAC), so nota selects the column names
  // throughout.
  const bool nota = c.clase == Clase::DebitoProveedor || credito;
  if (v.filas() == 0) {
    error = "No se encontró " + QString::fromUtf8(c.documento) + ".";
    return {};
  }
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  static const ValoresPrincipal vacio_cia;
  const ValoresPrincipal& cia = fdm ? fdm->principal() : vacio_cia;
  auto d = [&](const char* col) { return v.dec(col); };
  const QString pref = v.texto(nota ? "PREFIJO" : "PREF"), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  // The number has to be an integer because it is compared with the authorised ranges and sent as
  // the folio, where going through n drops its zeros: "00000045" is sent as 45.
  bool entero = false;
  const qlonglong n = numero.toLongLong(&entero);
  if (!entero) {
    error = "El número " + numero + " de " + QString::fromUtf8(c.documento) + " no es un número entero.";
    return {};
  }
  // The numbering resolution of the document's own type, its range compared as numbers.
  QString resolucion_;
  // Newest authorisation first, and the first range that covers the number ends the search. If
  // none covers it, the element is written empty and the document still goes on. A range that is
  // not numeric stops the document, unless a newer one has already matched.
  for (const auto& r : kv::filas(db,
                                 "SELECT AUTO_NUMERO, AUTO_INICIAL, AUTO_FINAL FROM AUTORIZACIONES WHERE TIDO_COD = ? "
                                 "AND PREF_PRE = ? ORDER BY AUTO_FECHA DESC",
                                 {c.tipo, pref})) {
    bool a = false, b = false;
    const qlonglong inicial = txt_factura1(r[1]).toLongLong(&a), final_ = txt_factura1(r[2]).toLongLong(&b);
    if (!a || !b) {
      error = "El rango " + txt_factura1(r[1]) + " - " + txt_factura1(r[2]) + " de la autorización de numeración " +
              txt_factura1(r[0]) + " de " + pref + " no es un número entero.";
      return {};
    }
    if (inicial <= n && n <= final_) {
      resolucion_ = txt_factura1(r[0]);
      break;
    }
  }
  // The return's invoice, as its print rows name it.
  QString referencia;
  if (devolucion || credito) {
    // Both adjustment documents need a support document whose number can be read, so a malformed
    // one stops here. The form without zeros is written by the return, in "nciddoc"; the supplier
    // credit note identifies its document by code and date.
    const QString doc = v.texto(devolucion ? "FACTURA" : "DOCSOPORTE");
    if (!documento_sin_ceros(doc, referencia)) {
      error = "El documento soporte " + doc + " de " + QString::fromUtf8(c.documento) + " " + pref + numero +
              " no termina en un número de 6 cifras.";
      return {};
    }
  }
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);
  // The purchase invoice and the return are always reported in pesos at a rate of 1; only the
  // supplier notes look up a currency and a rate, and keep these defaults when they find none.
  QString moneda = "COP";
  Decimal tasa(1);
  if (nota) {
    const QString iso = txt_factura1(
        kv::valor_unico(db, "SELECT TIMO_CODISO FROM TIPOS_MONEDA WHERE TIMO_COD = ?", {v.texto("MONEDA")}));
    if (!iso.isEmpty()) moneda = iso;
    if (!v.valor("TRM").isNull() && !d("TRM").esCero()) tasa = d("TRM");
  }
  // For the notes the amount before discounts is rebuilt: a credit note of 90000 with a discount
  // of 10000 and no ADICIONAL starts from 100000. The debit note adds back its four separate
  // discounts. The discount is subtracted again where "subtotal" is written.
  const Decimal subtotal = !nota     ? d("SUBTOTAL")
                           : credito ? d("MONTO") + d("DTOMONTO") - d("ADICIONAL")
                                     : d("MONTO") - d("ADICIONAL") + d("DTO1M") + d("DTO2M") + d("DTO3M") + d("DTO4M");
  const Decimal dto = d("DTOMONTO");

  DocumentoXml x("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node raiz = x.raiz();
  pugi::xml_node enc = bloque(raiz, "Encabezado");
  auto el = [&](const char* nombre, const QString& valor) { elemento(enc, nombre, valor); };
  emisor_receptor(enc, t, l, nit,
                  {.dv = t.dv,
                   .nombre = v.texto(nota ? "NOMBRE" : "NOMTERCERO"),
                   .codificado = true,
                   .regimen_sin_valor = nullptr,
                   .telefono = v.texto(nota ? "TEL" : "TELEFONO"),
                   .movil = nota ? std::optional<QString>(v.texto("CEL")) : std::nullopt,
                   .correo_de_contacto = nota});
  el("tipocomprobante", devolucion || credito ? "95" : "05");
  el("noresolucion", resolucion_);
  el("prefijo", pref);
  el("folio", QString::number(n));
  el("fecha", v.fecha("FECHA"));
  // The due date is written once for each kind but in a different place: the return has it right
  // after the date, the others after the means of payment. The two conditions must stay opposite.
  if (devolucion) el("fechavencimiento", v.fecha("FECHA"));
  // The document does not carry its own time, so it comes from the audit trail: the latest record
  // of its insertion ('I'). With no such record the element is written empty.
  const QVariant hora = kv::valor_unico(db,
                                        "SELECT FIRST 1 AUDI_HORA FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? "
                                        "AND AUDI_OPER = 'I' ORDER BY AUDI_FECHA DESC, AUDI_HORA DESC",
                                        {c.tipo, e.id});
  el("hora", hora.isNull() ? QString() : hora.toTime().toString("HH:mm:ss"));
  el("xslt", devolucion || credito ? "9" : "8");
  el("moneda", moneda);
  el("subtotal", nota ? sin_entero_factura1(subtotal - dto) : fijo(subtotal - dto));
  el("metodopago", "2");
  el("mediopago", "1");
  if (!devolucion) el("fechavencimiento", v.fecha(c.clase == Clase::FacturaCompra ? "VENCE" : "FECHA"));
  el("terminospago", "1");
  el("baseimpuesto", sin_entero_factura1(subtotal));
  el("totalsindescuento", sin_entero_factura1(subtotal - dto));
  el("totaldescuentos", fijo(dto));
  el("extra1", fijo(dto));
  // The document's own totals of the per-unit taxes.
  el("totalimpuestos", fijo(nota ? d("IVAMONTO") + d("IMPBAMONTO") + d("IMPUPMONTO")
                                 : d("IVAMONTO") + d("TOTCONSUMO") + d("TOTIMPBA") + d("TOTIMPUP")));
  el("totalimpuestosretenidos", fijo(nota ? d("RTFTEMONTO") + d("RTIVAMONTO") + d("RTICAMONTO")
                                          : d("RTEFTEMONTO") + d("RTEIVAMONTO") + d("RTEICAMONTO")));
  el("total", fijo(d(nota ? "TOTAL" : "TOTALFAC")));
  el("montoletra", fdm ? fdm->numero_a_letras(d("TOTALPAGAR")) : QString());
  el("extra4", "0.00");
  el("extra3", agrupado(d("TOTALPAGAR")));
  el("extra5", cia.direccion_compania);
  el("extra6", cia.telefonos_compania);
  // Stays at zero for the supplier notes, which take their bases from their own columns. For the
  // other two it is filled once and read again by the tax entries, so the head and the entries
  // agree.
  TarifasCompra tc;
  if (nota) {
    // The notes report no split by rate in these fields: the whole subtotal goes into "extra9" and
    // the rest are fixed zeros.
    el("extra7", "0.00");
    el("extra8", "0.00");
    el("extra9", agrupado(subtotal));
    el("extra12", "0.00");
    el("extra13", "0.00");
    el("extra15", "0.00");
    el("extra16", "0.00");
  } else {
    tc = tarifas_compra(db, c, e.id, v, pref);
    extras_tarifas(enc, tc.base0, {tc.base19, tc.iva19}, {tc.base5, tc.iva5}, Decimal(), Decimal());
  }
  const QString obs = v.crudo("OBS").trimmed();
  if (nota) {
    auto observacion = [&](int id) {
      return txt_factura1(kv::valor_unico(db, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = ?", {id}));
    };
    // Texts 3 and 4 play for the supplier notes the part that 1 and 2 play for the invoice: one is
    // joined to the remarks, the other goes alone into "extra2".
    const QString obs3 = observacion(3), obs4 = observacion(4);
    const QString libre = obs.isEmpty() ? obs3 : obs3.isEmpty() ? obs : obs + " - " + obs3;
    if (!libre.isEmpty()) el("textolibre", libre);
    if (!obs4.isEmpty()) el("extra2", obs4);
    if (tasa != Decimal(1)) {
      el("tasacambio", fijo(tasa));
      el("fechatasacambio", v.fecha("FECHA"));
    }
  } else if (!obs.isEmpty()) {
    el("textolibre", obs);
  }
  if (d("EXTRA") > Decimal()) el("totalcargos", fijo(d("EXTRA")));
  // The second value is kept for a supplier note whose RESIDENTE is not "S"; the purchase invoice
  // and the return use "10" whoever the supplier is.
  el("tipoOpera", !nota || v.texto("RESIDENTE") == "S" ? "10" : "11");
  if (devolucion) {
    // Finds the returned purchase by supplier and by prefix and number joined, leaving out
    // annulled ones; with several matches the lowest id is used. If nothing is found, the code is
    // "1" and the original's code and date are empty.
    const auto f =
        kv::filas(db,
                  "SELECT FIRST 1 FACO_TOTAL, FACO_NRONDE, FACO_FECHA FROM FACTURAS_COMPRA WHERE TERC_NIT = ? "
                  "AND TRIM(PREF_PRE) || TRIM(FACO_NUMERO) = ? AND FACO_ANULADO = 'N' ORDER BY FACO_ID",
                  {nit, v.texto("FACTURA")});
    el("nciddoc", referencia);
    // The same rule as for a sales return: equal totals mean the whole purchase goes back and give
    // "2", otherwise "1".
    el("nccod", !f.empty() && kv::decimal_de(f[0][0]) == d("TOTALFAC") ? "2" : "1");
    el("ncuuid", f.empty() ? QString() : txt_factura1(f[0][1]));
    el("ncfecha", f.empty() || f[0][2].isNull() ? QString() : f[0][2].toDate().toString("yyyy-MM-dd"));
  } else if (credito) {
    el("ncuuid", e.documento.ref_codigo);
    el("ncfecha", v.fecha("FECHADS"));
  }

  // The supplier notes' bases by rate: the column of the base, of its VAT (nullptr: none), the rate and the
  // line's product code.
  struct BaseNota {
    const char* base;
    const char* iva;
    const char* tasa;
    const char* producto;
  };
  // Used twice, for the lines and for the tax entries, and both loops skip a zero base, so each
  // line has its entry. A further rate needs one row here and serves both.
  const BaseNota bases_nota[] = {{.base = "BASE0", .iva = nullptr, .tasa = "0.00", .producto = "01"},
                                 {.base = "BASE1", .iva = "IVA1", .tasa = "19.00", .producto = "02"},
                                 {.base = "BASE2", .iva = "IVA2", .tasa = "5.00", .producto = "03"}};

  // Detalle
  pugi::xml_node det = bloque(raiz, "Detalle");
  int contador = 0;
  if (nota) {
    for (const auto& [base, iva, tasa_linea, producto] : bases_nota) {
      if (d(base).esCero()) continue;
      pugi::xml_node dt = bloque(det, "Det");
      auto de = [&](const char* nombre, const QString& valor) { elemento(dt, nombre, valor); };
      de("llaveComprobante", "1");
      de("idConcepto", QString::number(++contador));
      de("cantidad", "1.00");
      de("unidadmedida", "94");
      de("impuestolinea", iva ? fijo(d(iva)) : QString("0.00"));
      de("tasa", tasa_linea);
      de("tipo", "01");
      de("baseimpuestos", fijo(d(base)));
      de("precioUnitario", fijo(d(base)));
      de("identificacionproductos", producto);
      de("descripcion", codificado(v.texto("CONCEPTO")));
      de("importe", fijo(d(base)));
      de("fechaReporte", v.fecha("FECHA"));
      de("codReporte", "1");
      de("extra1", fijo(d(base)));
    }
  } else {
    const QString fecha = v.fecha("FECHA");  // once: every line repeats it
    for (int i = 0; i < v.filas(); ++i) {
      pugi::xml_node dt = bloque(det, "Det");
      auto de = [&](const char* nombre, const QString& valor) { elemento(dt, nombre, valor); };
      // The return's amount comes from TOTAL and the purchase invoice's from SUBTOTIT; the same
      // figure is used as the line's tax base.
      const Decimal importe = v.dec(devolucion ? "TOTAL" : "SUBTOTIT", i);
      de("llaveComprobante", "1");
      de("idConcepto", QString::number(i + 1));
      de("cantidad", plano(v.dec("CANT", i)));
      de("unidadmedida", "94");
      de("impuestolinea", fijo(v.dec("IVAITMONTO", i)));
      de("tasa", plano(v.dec("IVAPORC", i)));
      de("tipo", "01");
      de("baseimpuestos", fijo(importe));
      de("precioUnitario", fijo(v.dec("PRUNIT", i)));
      de("identificacionproductos", "01");
      de("descripcion", codificado(v.texto("ARTIDES", i)));
      de("importe", fijo(importe));
      de("fechaReporte", fecha);
      de("codReporte", "1");
      de("extra1", agrupado(v.dec("TOTAL", i)));
    }
  }

  // Impuestos
  if (nota) {
    // Written without Impuestos_factura1 because these entries have another form: "idImpuesto" is
    // 1 on each of them and amounts below one go without their zero, such as ".50".
    pugi::xml_node imps = bloque(raiz, "Impuestos");
    for (const auto& [base, iva, tasa_imp, producto] : bases_nota) {
      if (d(base).esCero()) continue;
      pugi::xml_node im = bloque(imps, "Imp");
      elemento(im, "llaveComprobante", "1");
      elemento(im, "idImpuesto", "1");
      elemento(im, "baseimpuestos", sin_entero_factura1(d(base)));
      elemento(im, "tasa", tasa_imp);
      elemento(im, "tipoImpuesto", "01");
      elemento(im, "importe", iva ? sin_entero_factura1(d(iva)) : QString("0.00"));
    }
  } else {
    Impuestos_factura1 imps(raiz);
    // A purchase from a simplified-regime supplier has one entry, the whole subtotal at 0 %. For
    // the rest, the 19 % and 5 % entries depend on their VAT and not on their base, so a base made
    // up of free lines alone writes none.
    if (!devolucion && v.texto("SIMPLIFICADO").startsWith('S')) {
      imps.porcentual(fijo(subtotal), "0.00", "01", "0.00");
    } else {
      if (!tc.base0.esCero()) imps.porcentual(fijo(tc.base0), "0.00", "01", "0.00");
      if (!tc.iva19.esCero()) imps.porcentual(fijo(tc.base19), "19.00", "01", fijo(tc.iva19));
      if (!tc.iva5.esCero()) imps.porcentual(fijo(tc.base5), "5.00", "01", fijo(tc.iva5));
    }
  }
  return x.texto();
}

}  // namespace

// For callers that have already read the print rows. The contingency choice is theirs, whereas the
// entry point that takes an error text reads it from the provider row.
QByteArray documento_factura1(Envio& e, const VistaFactura& v, bool contingencia) {
  return factura_factura1(e, v, contingencia);
}

// One transaction serves all the look-ups of the note. Only the return can fill error; the
// customer notes have no failing case and do not receive it.
QByteArray nota::documento_factura1(kv::Attachment& att, const Datos& d, QString& error) {
  kv::Transaction db(att, true);
  return d.clase->clase == Clase::Devolucion ? devolucion_factura1(db, d, error) : nota_cliente_factura1(db, d);
}

// Chooses the builder: purchase kinds first, then the invoice, then the notes. error is cleared at
// the start because correr() judges by it alone, so a text left from an earlier call would stop a
// good document.
QByteArray documento_factura1(Envio& e, QString& error) {
  error.clear();
  if (e.clase->compra) return soporte_factura1(e, VistaFactura(e), error);
  if (e.clase->clase == Clase::Factura) {
    const VistaFactura v(*e.db, *e.clase, e.id, e.moneda_extranjera,
                         orden_items(conf_fe("ORDENAR ITEMS POR CODIGO DE ARTICULO")));
    return factura_factura1(e, v, e.proveedor.contingencia);
  }
  nota::Datos d;
  if (!nota::leer(*e.db, *e.clase, e.id, e.moneda_extranjera, d, error)) return {};
  return nota::documento_factura1(*e.db, d, error);
}

namespace {

// Test and production hosts are separate settings. The name is also shown to the user when the
// address is wrong, so the message points at the setting that was really read.
const char* ajuste_host_factura1(const Envio& e) {
  return e.modo_debug_fe ? "Factura1HostPruebas" : "Factura1HostProduccion";
}

}  // namespace

QString url_factura1(const Envio& e, const QString& camino) {
  // The installation's setting wins over the address in the provider row. A bare host with a port
  // needs its scheme added, as QUrl would otherwise take the text before the colon for the scheme.
  QString base = kv::ajuste_instalacion(ajuste_host_factura1(e)).trimmed();
  // A host written without its scheme ("api.proveedor.co:8443") is the provider's https address.
  if (!base.isEmpty() && !base.contains("://")) base = "https://" + base;
  // Scheme, host and port are kept from the configured address; its path is replaced by the
  // call's, and its query and fragment are dropped. A base path written in the setting therefore
  // has no effect.
  QUrl u(base.isEmpty() ? e.proveedor.url_fe : base);
  u.setPath(camino);
  u.setQuery(QString());
  u.setFragment(QString());
  return u.toString(QUrl::FullyEncoded);
}

namespace {

// What each kind sends, keeps and reads where they differ.
struct ClaseFactura1 {
  const char* autenticacion;  // the log titles of the log-in and of the document
  const char* envio;
  const char* respuesta;                 // the kept answer's file: its prefix ("FV"); nullptr: not kept
  // Besides choosing how the answer is judged, correr() uses it to mention an invoice that had
  // already been sent and to offer the annex, so turning it on for another kind brings those steps
  // too.
  bool por_estado = false;               // the answer's "StatusCode" decides (the invoice's); else its "Valido"
  const char* representacion = nullptr;  // the own representation's file prefix ("FV"); nullptr: none
  bool log_propio = false;               // the exchanges to "\Facturacion\LOGREST<prefix>.TXT"
  // The support documents (the purchase kinds): nothing said without an address; a document the provider already
  // holds is said ("Error", then its text) once its code is stored, and its file then goes.
  bool soporte = false;
};

// The descriptors are static because RutaFactura1 keeps a reference to one for its whole life. The
// first three purchase kinds share a descriptor; the supplier credit note differs in the prefix of
// its answer's file.
const ClaseFactura1& clase_factura1(Clase k) {
  static const ClaseFactura1 factura_factura1{.autenticacion = "Autenticacion envio de FACTURA ",
                                              .envio = "Envio de FACTURA ",
                                              .respuesta = "FV",
                                              .por_estado = true,
                                              .representacion = "FV",
                                              .log_propio = true};
  static const ClaseFactura1 devolucion_factura1{.autenticacion = "Autenticacion envio de DEVOLUCION ",
                                                 .envio = "Envio DEVOLUCION ",
                                                 .respuesta = nullptr,
                                                 .representacion = "DV"};
  static const ClaseFactura1 debito{
      .autenticacion = "Autenticacion envio NC ", .envio = "Envio NC ", .respuesta = "ND"};
  static const ClaseFactura1 credito{
      .autenticacion = "Autenticacion envio NC ", .envio = "Envio NC ", .respuesta = "NC"};
  // The purchase kinds: the same titles; the supplier credit note's answer kept as "NDS".
  static const ClaseFactura1 soporte{
      .autenticacion = "Autenticacion envio DS ", .envio = "Envio de DS ", .respuesta = "DS", .soporte = true};
  static const ClaseFactura1 credito_proveedor{
      .autenticacion = "Autenticacion envio DS ", .envio = "Envio de DS ", .respuesta = "NDS", .soporte = true};
  return por_clase(k, factura_factura1, devolucion_factura1, debito, credito, soporte, soporte, soporte,
                   credito_proveedor);
}

// A member's value as text (a string, a boolean or a number as written, a list one entry per line), searched
// depth-first; empty when none.
QString miembro(const Json& j, const char* nombre) {
  if (j.is_object()) {
    auto it = j.find(nombre);
    // A member that is null or an object does not count as found, and the search then goes down
    // into the nested values. The current level is tried first, so an outer member wins over one
    // of the same name further in.
    if (it != j.end() && !it->is_null() && !it->is_object()) {
      if (it->is_string()) return QString::fromStdString(it->get<std::string>());
      if (it->is_array()) {
        QStringList partes;
        for (const auto& x : *it)
          partes << (x.is_string() ? QString::fromStdString(x.get<std::string>()) : QString::fromStdString(x.dump()));
        // A list of messages becomes text the user can read, one entry per line: ["a", "b"] gives
        // "a" and "b" on two lines. Entries that are not strings go in as JSON.
        return partes.join("\n");
      }
      // Booleans and numbers come out as JSON writes them, which is why the verdict compares
      // "Valido" with the text "true".
      return QString::fromStdString(it->dump());
    }
    for (const auto& [k, v] : j.items()) {
      const QString s = miembro(v, nombre);
      if (!s.isEmpty()) return s;
    }
  } else if (j.is_array()) {
    for (const auto& v : j) {
      const QString s = miembro(v, nombre);
      if (!s.isEmpty()) return s;
    }
  }
  return {};
}

// The document's answer as every kind reads it.
struct RespuestaFactura1 {
  // False when the body was not JSON; the texts are then all empty and mean nothing, so this is
  // the first thing the verdict looks at.
  bool json = false;
  QString error, estado, valido, respuesta, codigo;
  bool existente = false;    // the provider already holds the document
  bool con_validez = false;  // the answer speaks of its validity ("Valido" or "Respuesta")
  DocumentoNombrado nombrado;
};

RespuestaFactura1 leer_factura1(const QByteArray& cuerpo) {
  RespuestaFactura1 a;
  const auto j = leer_respuesta(cuerpo);
  if (!j) return a;
  a.json = true;
  a.error = miembro(*j, "error");
  a.estado = miembro(*j, "StatusCode");
  a.valido = miembro(*j, "Valido");
  a.respuesta = miembro(*j, "Respuesta");
  a.codigo = miembro(*j, "cufe");
  // A repeated document is recognised by how the provider's error text begins. Such an answer has
  // an error and may still carry a code, so error alone does not mean refusal.
  a.existente = a.error.startsWith("Factura existente");
  // Looks at the top level of the answer only, whereas miembro() also finds nested members. It
  // tells an answer that is silent on validity from one that gives it as false.
  a.con_validez = j->is_object() && (j->contains("Valido") || j->contains("Respuesta"));
  a.nombrado = documento_nombrado(*j, "prefijo", "folio");
  return a;
}

// Carries one sending from start to end. correr() sets folio_ first and codigo_ once the code is
// stored; the annex and the representation need both, so they can run only after that. The
// progress, titles and token live in the shared sending e_.
class RutaFactura1 {
 public:
  explicit RutaFactura1(Envio& e) : e_(e), t_(clase_factura1(e.clase->clase)) {}
  void correr();

 private:
  kv::net::Respuesta enviar(const QString& camino, const Json& cuerpo, ModoFe modo, CuerpoFe tipo);
  QString archivo(const QString& nombre) const;
  void guardar_respuesta(const QString& ruta, const kv::net::Respuesta& r) const;
  // The answer's verdict: the code to store, or nullopt (said, or silent where the answer says nothing more).
  std::optional<QString> veredicto(const RespuestaFactura1& a);
  void anexo(bool previa);
  void representacion();
  QByteArray pdf_factura(const QString& nombre);
  QByteArray pdf_devolucion(const QString& nombre);

  Envio& e_;
  const ClaseFactura1& t_;
  QString folio_, codigo_;
  // True from the start because returns do not go through anexo(), the method that changes it, and
  // must still be able to upload their representation.
  bool subir_repgra_ = true;
};

QString RutaFactura1::archivo(const QString& nombre) const {
  const QString carpeta = kv::net::ruta_en_instalacion(e_.dir_instalacion, e_.clase->carpeta, true);
  // Creates the area folder when it is missing. An empty result means there is no usable path:
  // correr() takes it as a failed write, and guardar_respuesta() simply does nothing.
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return {};
  return kv::net::ruta_segura(carpeta, kv::net::nombre_seguro(nombre));
}

// The provider's answer kept for inspection, every " : " as ":", ended by CR LF; an older file of the name goes
// first.
void RutaFactura1::guardar_respuesta(const QString& ruta, const kv::net::Respuesta& r) const {
  if (ruta.isEmpty()) return;
  // Removed before opening, so that if the new file cannot be written no older answer remains to
  // be mistaken for this one.
  QFile::remove(ruta);
  QString texto = QString::fromUtf8(r.cuerpo);
  texto.replace(" : ", ":");
  QFile f(ruta);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8() + "\r\n");
}

kv::net::Respuesta RutaFactura1::enviar(const QString& camino, const Json& cuerpo, ModoFe modo, CuerpoFe tipo) {
  // Used for the calls after the log-in. The log-in itself calls intercambiar() directly, as it
  // goes through the secondary client and its own mode.
  return intercambiar(e_, ClienteFe::Principal, modo, url_factura1(e_, camino),
                      QByteArray::fromStdString(cuerpo.dump()), tipo);
}

// The steps run in a fixed order: build, write the file, check the address, log in, send, keep the
// answer, judge it, store the code, then annex and representation. Each failure ends the sending
// there, most of them with a message, so a later step can rely on the earlier ones.
void RutaFactura1::correr() {
  e_.proveedor_fe = "FACTURA1";
  e_.tipo_envio_fe = "Envio";
  const QString pref = e_.prefijo, numero = e_.numero;
  folio_ = sin_ceros(numero);
  QString error;
  const QByteArray documento = documento_factura1(e_, error);
  // Nothing has been written or sent at this point, so a document with an error leaves no file of
  // its own from this attempt.
  if (!error.isEmpty()) return avisar(e_, error + " No se envía a FACTURA1.");
  // The file is written before the address is looked at, so the document can be consulted even
  // when it cannot be sent.
  const QString ruta = archivo(pref + folio_ + ".XML");
  {
    QFile f(ruta);
    // The byte count and the flush catch a disk that fills up, which a successful open would not
    // show. The inner block closes the file before anything is sent.
    if (ruta.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(documento) != documento.size() || !f.flush())
      return avisar(e_, titulo_documento(e_) + " no se envió: no se pudo escribir el archivo " +
                            (ruta.isEmpty() ? pref + folio_ + ".XML" : ruta) + ".");
  }
  if (e_.proveedor.url_fe.trimmed().isEmpty()) {
    // A support document without the provider's address stays in its file, and the status bar says so.
    if (!t_.soporte)
      direccion_valida(e_, e_.proveedor.url_fe, kEnAutorizacion);
    else
      avisar_sin_direccion(e_, kEnAutorizacion, ruta);
    return;
  }
  // The log-in address stands for all of them, since each is built from the same host. The scheme
  // must be https because the calls carry the user and the password, and without a host there is
  // nowhere to send them.
  const QUrl destino(url_factura1(e_, "/authV2"));
  if (destino.scheme().compare("https", Qt::CaseInsensitive) != 0 || destino.host().isEmpty()) {
    const QString ajuste = ajuste_host_factura1(e_);
    const QString host = kv::ajuste_instalacion(ajuste).trimmed();
    // The address may come from the installation's setting or from the numbering authorisation. A
    // setting that is present is the one in use, so the message names the place that has to be
    // corrected.
    if (!host.isEmpty())
      return avisar(e_, titulo_documento(e_) + " no se envió: el ajuste " + ajuste + " de la instalación (" + host +
                            ") no es una dirección https del proveedor FACTURA1. Corríjalo en el archivo de ajustes "
                            "de la instalación.");
    return avisar(e_, titulo_documento(e_) +
                          " no se envió: la dirección del proveedor FACTURA1 debe empezar por https://. Corríjala en "
                          "la autorización de numeración.");
  }
  if (t_.log_propio) e_.log_fe = e_.clase->carpeta + kv::net::nombre_seguro("LOGREST" + pref + ".TXT");

  // The log-in: its body and its answer never reach the log.
  e_.log_rest = t_.autenticacion + pref + numero;
  Json login;
  login["username"] = cadena(e_.proveedor.token_fe);
  login["password"] = cadena(e_.proveedor.clave_fe);
  const kv::net::Respuesta r =
      intercambiar(e_, ClienteFe::Secundario, ModoFe::InicioSesion, url_factura1(e_, "/authV2"),
                   QByteArray::fromStdString(login.dump()), CuerpoFe::InicioSesion);
  if (!aceptada(r)) {
    // A status of 0 or a transport error means there was no proper answer, and the general failure
    // text explains it. Otherwise the provider did reply, and its status and text are shown.
    if (r.estado == 0 || !r.error.isEmpty()) return avisar(e_, texto_fallo(e_, r));
    return avisar(e_, "Error, respuesta:" + QString::number(r.estado) + "-" + decodificado(r.texto()));
  }
  const auto j = leer_respuesta(r.cuerpo);
  // An accepted log-in is not enough: an answer that is not JSON or lacks a token leaves this
  // empty and ends the sending, as the next calls would go without a session.
  e_.token_sesion_fe = j ? miembro(*j, "token") : QString();
  if (e_.token_sesion_fe.isEmpty())
    return avisar(e_, titulo_documento(e_) + " no se envió: FACTURA1 no devolvió el token de sesión.");

  // The document.
  e_.log_rest = t_.envio + pref + numero;
  Json doc;
  doc["usuario"] = cadena(e_.proveedor.token_fe);
  doc["contrasena"] = cadena(e_.proveedor.clave_fe);
  doc["sucursal"] = "";
  // The bytes sent are the ones in memory, the same that were written to the file; the file is not
  // read back.
  doc["base64doc"] = documento.toBase64().toStdString();
  const kv::net::Respuesta rd = enviar("/v2/factura", doc, ModoFe::Envio, CuerpoFe::ConCredenciales);
  if (!aceptada(rd)) return avisar(e_, texto_fallo(e_, rd));
  // Empty for a kind that keeps no answer, and then both the saving and the later removal are
  // skipped.
  const QString respuesta = t_.respuesta ? archivo(t_.respuesta + pref + folio_ + ".TXT") : QString();
  // Saved before it is judged, so a refused or unreadable answer remains for inspection. The file
  // goes away only after the code has been stored.
  guardar_respuesta(respuesta, rd);
  const RespuestaFactura1 a = leer_factura1(rd.cuerpo);
  const std::optional<QString> codigo = veredicto(a);
  if (!codigo) return;
  // Whatever the kind, an answer about another document stores nothing.
  if (const QString m = otro_documento(e_, pref, folio_, a.nombrado); !m.isEmpty()) return avisar(e_, m);
  // Done before the annex and the representation: if one of those fails, the document still has
  // its code.
  const bool guardado = guardar_codigo(e_, *codigo);
  if (guardado && !respuesta.isEmpty()) QFile::remove(respuesta);
  // The support documents end here, with neither annex nor representation. A newly accepted one
  // ends without a message from this branch.
  if (t_.soporte) {
    // A support document the provider already held: its code kept, then said ("Error" and the provider's text),
    // and its file goes.
    if (!a.existente) return;
    if (guardado) {
      avisar(e_, "Error");
      QFile::remove(ruta);
    }
    return avisar(e_, a.error);
  }
  // Without a stored code the annex and the representation are not sent, since both identify the
  // document by it.
  if (!guardado) return;
  codigo_ = *codigo;
  if (a.existente && t_.por_estado) avisar(e_, "Factura previamente enviada con CUFE: " + codigo_);
  // Goes before the representation because its outcome decides, through subir_repgra_, whether the
  // representation is uploaded at all.
  if (t_.por_estado) anexo(a.existente);
  // Called for the customer notes too, but their descriptor names no representation, so it returns
  // at once.
  representacion();
}

// Only one way leads to a code: readable JSON, no error other than "already exists", an accepting
// status or validity, and a well-formed code. The other exits return nullopt, and the caller then
// stores nothing and keeps the answer's file.
std::optional<QString> RutaFactura1::veredicto(const RespuestaFactura1& a) {
  if (!a.json) {
    avisar(e_, sin_codigo(e_));
    return std::nullopt;
  }
  const QString intermitencia =
      "Se presentó una intermitencia en la comunicación con la DIAN, reintente enviar la factura.";
  if (!a.error.isEmpty() && !a.existente) {
    // From here on a non-empty error can only mean that the provider already holds the document,
    // which the tests below rely on.
    avisar(e_, t_.por_estado && a.estado == "666" ? intermitencia : a.error);
    return std::nullopt;
  }
  // For the invoice the status must fit the case: "00" for a new one and "01" for one already
  // held. "666" is reported as a temporary failure that asks for a retry, in either case.
  if (t_.por_estado) {
    if (a.existente && a.estado == "666") {
      avisar(e_, intermitencia);
      return std::nullopt;
    }
    if (a.existente && a.estado != "01") {
      avisar(e_, a.error);
      return std::nullopt;
    }
    if (!a.existente && a.estado != "00") {
      // With no text in the answer the refusal passes in silence, and the kept file is the place
      // to see why.
      if (!a.respuesta.isEmpty()) avisar(e_, a.respuesta);
      return std::nullopt;
    }
  } else if (a.error.isEmpty() && a.valido != "true") {
    // Not valid: the provider's list of answers; without one, a support document says so always, a note only
    // when the answer speaks of no validity at all.
    if (!a.respuesta.isEmpty())
      avisar(e_, a.respuesta);
    else if (t_.soporte)
      avisar(e_, titulo_documento(e_) + " no quedó enviada: respuesta de FACTURA1 sin error, validez ni lista de " +
                     "respuestas.");
    else if (!a.con_validez)
      avisar(e_, titulo_documento(e_) + " no quedó enviada: respuesta de FACTURA1 sin validez ni CUDE.");
    return std::nullopt;
  }
  // A document already held reaches this point without the validity test, so the code is checked
  // for it as for a new one. This is the last barrier before it is written to the database.
  if (!codigo_valido(a.codigo, 120)) {
    // A support document the provider already holds, without its code: the provider's text.
    avisar(e_, t_.soporte && a.existente ? a.error : sin_codigo(e_));
    return std::nullopt;
  }
  return a.codigo;
}

// The annex the user picks; previa: the provider already held the invoice (then the representation follows
// only when the user accepts the dialog without a file).
void RutaFactura1::anexo(bool previa) {
  subir_repgra_ = true;
  if (conf_fe("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA") != "SI" || !e_.elegir_anexo) return;
  // For an invoice already held, the representation is withheld unless the user goes on; for a new
  // one it stays on, so closing the dialog does not prevent its upload.
  if (previa) subir_repgra_ = false;
  const QString nombre = e_.elegir_anexo();
  // A null name and an empty one mean different things: null leaves the choice made above as it
  // is, while an empty name is the dialog accepted without a file and turns the representation on.
  if (nombre.isNull()) return;
  if (nombre.isEmpty()) {
    subir_repgra_ = true;
    return;
  }
  // Off until the annex has gone through. A file that cannot be opened, a failed call or an error
  // in the answer leaves it off, so the representation does not follow a failed annex.
  subir_repgra_ = false;
  QFile f(nombre);
  if (!f.open(QIODevice::ReadOnly)) return;
  e_.anexo = nombre;
  e_.log_rest = "Envio Adjunto " + e_.prefijo + e_.numero;
  e_.tipo_envio_fe = "Adjunto";
  Json cuerpo;
  cuerpo["base64"] = f.readAll().toBase64().toStdString();
  cuerpo["nombre"] = cadena(QFileInfo(nombre).absoluteFilePath());
  cuerpo["cufe"] = cadena(codigo_);
  const kv::net::Respuesta r = enviar("/v2/archFACT", cuerpo, ModoFe::Adjunto, CuerpoFe::Comun);
  if (!aceptada(r)) return avisar(e_, texto_fallo(e_, r));
  guardar_respuesta(archivo("Adj" + e_.prefijo + folio_ + ".TXT"), r);
  const auto j = leer_respuesta(r.cuerpo);
  // The key is "Error" with a capital, not the "error" of the document's answer; the look-up
  // distinguishes the two. An answer without it counts as accepted.
  const QString error = j ? miembro(*j, "Error") : QString();
  if (!error.isEmpty()) return avisar(e_, "Error enviando adjunto: " + error);
  subir_repgra_ = true;
}

// The invoice's representation: the invoice alone on the layout its print chooses; kept in FACT_REPGRA.
QByteArray RutaFactura1::pdf_factura(const QString& nombre) {
  // The empty second argument leaves the layout to the printing code, whereas the return works out
  // its layout and passes it. Failures here give empty bytes without a message.
  if (!e_.representar || !e_.representar(nombre, {}, false)) return {};
  QFile f(kv::net::ruta_segura(e_.dir_instalacion, nombre + ".PDF"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray datos = f.readAll();
  // Stored before the upload, so the database has the representation even if the provider does not
  // take it.
  kv::ejecutar(*e_.db, "UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = ?", {datos, e_.id});
  return datos;
}

// The return's representation: rendered on its layout, kept in DEVT_REPGRA.
QByteArray RutaFactura1::pdf_devolucion(const QString& nombre) {
  kv::Attachment& db = *e_.db;
  const QString pref = e_.prefijo;
  // The layout is looked up in steps: the prefix tied to this electronic prefix, else the prefix
  // itself, and for foreign currency "EXTR" in place of both. The result must exist among the
  // layouts of type 33, or the user is told.
  QString formato = txt_factura1(
      kv::valor_unico(db, "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 33 AND FORM_PREFFE = ?", {pref}));
  if (formato.isEmpty()) formato = pref;
  if (e_.moneda_extranjera) formato = "EXTR";
  if (kv::valor_unico(db, "SELECT COUNT(*) FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = ?", {formato}).toInt() ==
      0) {
    avisar(e_, "No se encontró el formato de impresión para el prefijo " + pref);
    return {};
  }
  const QString pdf = kv::net::ruta_segura(e_.dir_instalacion, nombre + ".PDF");
  // A file of an earlier rendering must not go as this one.
  QFile::remove(pdf);
  // The file's presence is tested as well as the result, since the older file was removed just
  // before: if it exists now, this rendering made it.
  if (!e_.representar || !e_.representar(nombre, formato, false) || !QFileInfo::exists(pdf)) {
    avisar(e_, "No se pudo generar la representación gráfica " + nombre + ".");
    return {};
  }
  QFile f(pdf);
  if (!f.open(QIODevice::ReadOnly)) {
    avisar(e_, "No se pudo leer la representación gráfica " + pdf + ".");
    return {};
  }
  const QByteArray datos = f.readAll();
  kv::ejecutar(db, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = ?", {datos, e_.id});
  // Set only after the file was read and stored, so a failed rendering leaves no name behind. The
  // return's PDF is not deleted afterwards, unlike the invoice's.
  e_.nombre_pdf = nombre;
  return datos;
}

// The program's own representation, uploaded when the provider row asks for it.
void RutaFactura1::representacion() {
  // Three conditions must hold: the kind has a representation, the provider row asks for it, and
  // the annex step did not withhold it.
  if (!t_.representacion || e_.proveedor.repgra_fe != "S" || !subir_repgra_) return;
  const bool factura_factura1 = e_.clase->clase == Clase::Factura;
  // An invoice without a renderer ends here quietly. A return goes on, and pdf_devolucion() tells
  // the user that the representation could not be made.
  if (factura_factura1 && !e_.representar) return;
  const QString nombre = kv::net::nombre_seguro(t_.representacion + e_.prefijo + e_.numero);
  if (nombre.isEmpty()) return;
  const QByteArray datos = factura_factura1 ? pdf_factura(nombre) : pdf_devolucion(nombre);
  // Empty bytes mean the rendering failed; whatever had to be said was said by the method that
  // made them.
  if (datos.isEmpty()) return;
  e_.log_rest = "Envio Representacion grafica " + e_.prefijo + e_.numero;
  e_.tipo_envio_fe = "RepGrafica";
  Json cuerpo;
  cuerpo["usuario"] = cadena(e_.proveedor.token_fe);
  cuerpo["contrasena"] = cadena(e_.proveedor.clave_fe);
  cuerpo["pdf64"] = datos.toBase64().toStdString();
  cuerpo["cufe"] = cadena(codigo_);
  const kv::net::Respuesta r = enviar("/v2/facPDF", cuerpo, ModoFe::RepGrafica, CuerpoFe::ConCredenciales);
  const QString respuesta = archivo("PDF" + e_.prefijo + folio_ + ".TXT");
  if (!aceptada(r)) {
    avisar(e_, "Error RepGrafica:" + texto_fallo(e_, r));
    // On a failed call only the invoice's answer is kept. The return's file is written further
    // down, once the call has been accepted.
    if (factura_factura1) guardar_respuesta(respuesta, r);
    return;
  }
  const auto j = leer_respuesta(r.cuerpo);
  const QString resultado = j ? miembro(*j, "Resultado") : QString();
  // An answer without "Resultado", one that is not JSON included, counts as uploaded; only a text
  // other than the expected one is reported as an error.
  const bool cargado = resultado.isEmpty() || resultado == "PDF cargado correctamente";
  if (!cargado) avisar(e_, "Error RepGrafica: " + resultado);
  // The return's answer is kept whatever it says; the invoice's when the upload failed.
  if (!factura_factura1 || !cargado) guardar_respuesta(respuesta, r);
  // The invoice's PDF was a working copy, as its bytes are already in FACT_REPGRA. When the call
  // itself fails the method has returned earlier and the file stays.
  if (factura_factura1) QFile::remove(kv::net::ruta_segura(e_.dir_instalacion, nombre + ".PDF"));
}

}  // namespace

void ruta_factura1(Envio& e) { RutaFactura1(e).correr(); }

}  // namespace kv::fe
