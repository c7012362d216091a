/*
 * Builds the XML of one invoice and carries it through the exchange with the FACTURA1 provider.
 * The document builder reads the invoice's print rows and adds what they lack from the database,
 * then returns the bytes without writing anything. The sending class writes those bytes to disk,
 * logs in, posts them in base64 and reads the answer. Only when a CUFE has been stored does it go
 * on to the optional annex and the PDF representation. The Envio passed by reference is the shared
 * state: it brings the settings, callbacks and database, and takes back the session token, log
 * titles and file names. A step that fails ends the sequence, so the order of the calls matters.
 */
#include "einvoice/ruta_factura1.h"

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
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/xml_fe.h"
#include "net/nombres_seguros.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// NULL and blank text both come out as an empty string, so the tests below need only isEmpty().
QString txt_ruta_factura1(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// The net of a line as the print rows compute it (quantity by the net price, less the cascaded discounts):
// the line total without its taxes.
constexpr const char* kNetoLinea = "FADE_CANT * (FADE_PRUNIT - FADE_DTOMONTO) - FADE_DTOM1 - FADE_DTOM2 - FADE_DTOM3";

// The defaults matter: a print row whose ITEM has no match in the look-up gets a Linea that is not
// excluded and has no mandator.
struct Linea {
  bool excluido = false;
  QString mandante, tipo_mandante, dv_mandante;
};

}  // namespace

// Gathers all amounts first, then writes Encabezado, Detalle and Impuestos, with Descuentos and
// Cargos only when there is something to put in them. With contingencia the document refers to the
// invoice by its own number and date, carries the current date and time, and leaves out retentions
// of zero.
QByteArray documento_factura1(Envio& e, const VistaFactura& v, bool contingencia) {
  // Every look-up in one read-only transaction: two dozen queries, each otherwise its own transaction.
  kv::Transaction db(*e.db, true);
  const ValoresPrincipal& cia = fdm->principal();
  const QString pref = v.texto("PREF"), numero = v.texto("NUMERO"), nit = v.texto("NIT");
  const QString folio = sin_ceros(numero);
  const QVariantList id{e.id_factura};
  auto uno = [&](const QString& sql, const QVariantList& p) { return txt_ruta_factura1(kv::valor_unico(db, sql, p)); };
  // The left join keeps the invoice when its currency has no match; the currency code is then
  // empty and the header falls back to COP. Callers read the columns by position through fa(), so
  // the order of the SELECT is part of the contract.
  const auto factura = kv::filas(db,
                                 "SELECT IIF(F.FACT_CONTADO = 'S', 1, 2), F.FACT_ORDENCLI, M.TIMO_CODISO FROM FACTURAS "
                                 "F LEFT JOIN TIPOS_MONEDA M ON M.TIMO_COD = F.FACT_MONEDA WHERE F.FACT_ID = ?",
                                 id);
  auto fa = [&](int i) { return factura.empty() ? QString() : txt_ruta_factura1(factura[0][i]); };

  // c(i) reads these columns by position, so a new column belongs at the end. The join with
  // TIPO_ID is an inner one: a customer whose identification type is not in that table gives no
  // row, and every c(i) is then empty.
  const auto r = kv::filas(db,
                           "SELECT IIF(TIID_NATUR = 'N', '2', '1'), TIID_CODIGO, IIF(TERC_REGIMEN = '05', '48', '49'), "
                           "TERC_ZONAPOSTAL, IIF(TERC_EMAILFE IS NULL, TERC_EMAIL, TERC_EMAILFE), TERC_MATRICULA, "
                           "TERC_RESPRUT, TERC_DIR, TERC_APELLIDO1, TERC_NOMBRE1, TERC_APELLIDO2, TERC_NOMBRE2, "
                           "IIF(TIID_NATUR = 'N', '', TERC_CONTACTO), TERC_EMAIL, TERC_NOM, TERC_NITCONTA, "
                           "TERC_DVDIAN FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = "
                           "TI.TIID_COD",
                           {nit});
  auto c = [&](int i) { return r.empty() ? QString() : txt_ruta_factura1(r[0][i]); };
  const auto lugar = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
  auto l = [&](int i) { return lugar.empty() ? QString() : txt_ruta_factura1(lugar[0][i]); };
  const QString pais = l(3), codciu = l(2);

  // The receiver's number: the one the authority knows, or the customer's without a leading letter.
  QString receptor = nit;
  // The leading letter is dropped only when TERC_NITCONTA is empty or equal to the customer's
  // number; with the setting on, "A900123" then goes as "900123".
  const QString nitconta = c(15);
  if (!nitconta.isEmpty() && nitconta != nit) {
    receptor = nitconta;
  } else if (conf_fe("ENVIAR IDENTIFICACION DEL CLIENTE SIN PRIMERA LETRA EN FACTURA ELECTRONICA") == "SI" &&
             !nit.isEmpty() && nit[0] >= u'A' && nit[0] <= u'z') {
    receptor = nit.mid(1);
  }
  const QString dv = v.texto("DV"), dvdian = c(16);
  // The digit in TERC_DVDIAN wins whenever it is filled in; otherwise the print row's DV is used.
  const QString digito = !dvdian.isEmpty() && dvdian != dv ? dvdian : dv;

  // The VAT groups: every code of a rate adds its print-row columns SUMA<code> and IVA<code>.
  struct Grupo {
    Decimal base, iva;
  };
  // Collects the base at 0 % that is not excluded. It is kept apart from the groups because it has
  // no tax and gets its own entry in Impuestos.
  Decimal base0;
  Grupo g19, g5, g16;  // every 16 % code counts, as the 19 % and 5 % codes do
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString codigo = txt_ruta_factura1(f[0]);
    if (codigo.isEmpty()) continue;
    const Decimal porcentaje = kv::decimal_de(f[1]);
    // A NULL flag counts as excluded here, whereas the look-up for Detalle further down needs an
    // explicit "S".
    const bool excluido = txt_ruta_factura1(f[2]) != "N";
    // Code "0" takes its base from the column SUMAEX; other codes at 0 % have their own column,
    // read through tarifa().
    if (codigo == "0") {
      if (!excluido) base0 += v.dec("SUMAEX");
    } else if (porcentaje.esCero()) {
      if (!excluido) base0 += v.tarifa(codigo).base;
    }
    Grupo* g = porcentaje == Decimal(19)   ? &g19
               : porcentaje == Decimal(5)  ? &g5
               : porcentaje == Decimal(16) ? &g16
                                           : nullptr;
    // A rate other than 19, 5 or 16 has no group, so its code adds nothing here.
    if (!g) continue;
    const VistaFactura::Tarifa t = v.tarifa(codigo);
    g->base += t.base;
    g->iva += t.iva;
  }
  // Commercial samples (a 100 % line discount) at full price, by VAT rate and whether prices include VAT;
  // each sum rounded to cents as the database rounds it.
  const auto centavos = [](const QVariant& x) { return kv::decimal_de(x).redondeado(2, Redondeo::MitadArriba); };
  // Holds the samples of every rate, unrounded until base_impuesto is computed; the groups below
  // take only those at 19 % and 5 %.
  Decimal muestras;
  for (const auto& f : kv::filas(db,
                                 "SELECT FD.FADE_IVAPORC, F.FACT_IVAINC, SUM((FD.FADE_CANT * FD.FADE_PRUNIT) * "
                                 "COALESCE(F.FACT_FACTOR, 1)), SUM(FD.FADE_IVAMONTO * COALESCE(F.FACT_FACTOR, 1)) "
                                 "FROM FACTURAS_DETALLE FD JOIN FACTURAS F ON F.FACT_ID = FD.FACT_ID WHERE "
                                 "F.FACT_ID = ? AND FD.FADE_CANT <> 0 AND FD.FADE_DTOPORC = 100 GROUP BY 1, 2",
                                 id)) {
    muestras += kv::decimal_de(f[2]);
    const Decimal porcentaje = kv::decimal_de(f[0]);
    Grupo* g = porcentaje == Decimal(19) ? &g19 : porcentaje == Decimal(5) ? &g5 : nullptr;
    if (!g) continue;
    g->base += centavos(f[2]);
    // When prices include VAT the sum at full price still holds the tax: a sample of 119.00 with
    // 19.00 of VAT adds 119.00 and then takes off 19.00, which leaves a base of 100.00. The
    // group's tax is not touched.
    if (txt_ruta_factura1(f[1]) == "S") g->base -= centavos(f[3]);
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
  const Decimal base_impuesto =
      (netos.empty() ? Decimal() : kv::decimal_de(netos[0][0]) + kv::decimal_de(netos[0][1])) +
      muestras.redondeado(2, Redondeo::MitadArriba);

  const Decimal subtotal = v.dec("SUBTOTAL"), dto = v.dec("DTOMONTO"), extra = v.dec("EXTRA"),
                totalfac = v.dec("TOTALFAC"), consumo = v.dec("TOTCONSUMO"), bolsa = v.dec("TOTIMPBOLSA"),
                impba = v.dec("TOTIMPBA"), iva = v.dec("IVAMONTO"), pagar = v.dec("TOTALPAGAR"), trm = v.dec("TRM");
  // A negative extra is a discount at the foot of the invoice: with a discount of 10 and an extra
  // of -5, descuentos is 15. A positive extra is a charge and goes to totalcargos and Cargos
  // instead.
  const bool extra_negativo = extra < Decimal();
  const Decimal descuentos = extra_negativo ? dto - extra : dto;

  // The branch of the invoice's prefix, else the company.
  QString dir_sucursal = cia.direccion_compania, tel_sucursal = cia.telefonos_compania;
  const QString sucursal = uno("SELECT SUCU_ID FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = ?", {pref});
  // Both an empty value and "0" mean that the prefix has no branch.
  if (!sucursal.isEmpty() && sucursal != "0") {
    const auto s = kv::filas(db, "SELECT SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES WHERE SUCU_ID = ?", {sucursal});
    // Address and telephone fall back separately, so a branch with only an address keeps the
    // company's telephones.
    if (!s.empty() && !txt_ruta_factura1(s[0][0]).isEmpty()) dir_sucursal = txt_ruta_factura1(s[0][0]);
    if (!s.empty() && !txt_ruta_factura1(s[0][1]).isEmpty()) tel_sucursal = txt_ruta_factura1(s[0][1]);
  }
  // The payment text (1) and the company's text (2) the provider prints.
  QString texto_pago, texto_cia;
  // The conditional picks the variable to assign to. Anything but 1 lands in texto_cia, which is
  // right only because the WHERE admits no ids but 1 and 2.
  for (const auto& f : kv::filas(db, "SELECT OBFE_ID, OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID IN (1, 2)"))
    (f[0].toInt() == 1 ? texto_pago : texto_cia) = txt_ruta_factura1(f[1]);
  const QString obs = v.crudo("OBS").trimmed();

  DocumentoXml d("Factura", "http://www.w3.org/2001/XMLSchema-instance");
  pugi::xml_node enc = bloque(d.raiz(), "Encabezado");
  auto el = [&](const char* n, const QString& x) { elemento(enc, n, x); };
  el("llavecomprobante", "1");
  el("nitemisor", cia.nit_compania);
  // A session without a branch, marked 0, is sent as branch 1.
  el("codSucursal", QString::number(fdm->sucursal == 0 ? 1 : fdm->sucursal));
  el("ciiuemisor", fdm->configuracion("GENERAL", "GENERAL", "CODIGO ACTIVIDAD ECONOMICA PRINCIPAL"));
  // When the customer look-up found no row the type falls back to "1"; the other fields read
  // through c() go out empty.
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
  // The three-letter code is used only in contingency and only for CO; other countries go as they
  // are stored.
  el("paisreceptor", contingencia && pais == "CO" ? "COL" : pais);
  // The department is the first two characters of the city code: "05001" gives "05".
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
  // The reference points at this same invoice: both identifiers are its prefix and folio, and
  // ncfecha keeps its real date, because fecha below carries the moment of sending.
  if (contingencia) {
    el("tipocomprobante", conf_fe("TIPO DE CONTINGENCIA FACTURA ELECTRONICA A APLICAR"));
    el("ncidfact", pref + folio);
    el("nccod", "R1");
    el("nciddoc", pref + folio);
    el("ncfecha", v.fecha("FECHA"));
  } else {
    // Any country other than CO gives "02", and so does an empty one, as when CIUDAD_TERCERO
    // returns no row.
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
  // SUBTOTAL includes these three taxes, so they are taken out: 1000 with 50 of consumption tax
  // and 10 of bag tax goes as 940.00.
  el("subtotal", fijo(subtotal - consumo - bolsa - impba));
  el("metodopago", fa(0));
  el("mediopago", uno("SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  el("fechavencimiento", v.fecha("VENCE"));
  el("terminospago", v.texto("DIASVENCE"));
  el("baseimpuesto", fijo(base_impuesto));
  // The discounts are added back to the invoice total so that the figures agree: a total of 90
  // with 10 of discounts gives 100 before discounts.
  el("totalsindescuento", fijo(totalfac + descuentos));
  el("totaldescuentos", fijo(descuentos));
  el("extra1", fijo(descuentos));
  el("totalimpuestos", fijo(iva + consumo + v.dec("TOTINALC") + bolsa + impba + v.dec("TOTIMPUP")));
  el("totalimpuestosretenidos", fijo(v.dec("RTEFTEMONTO") + v.dec("RTEIVAMONTO") + v.dec("RTEICAMONTO")));
  el("total", fijo(totalfac));
  // The amount in words and extra3 use the amount payable, TOTALPAGAR, while the total element
  // above uses TOTALFAC.
  el("montoletra", fdm->numero_a_letras(pagar));
  el("extra4", "0.00");
  el("extra3", agrupado(pagar));
  el("extra5", dir_sucursal);
  el("extra6", tel_sucursal);
  el("extra9", agrupado(base0));
  el("extra7", agrupado(g19.base));
  el("extra12", agrupado(g19.iva));
  el("extra8", agrupado(g5.base));
  el("extra13", agrupado(g5.iva));
  el("extra15", agrupado(consumo));
  el("extra16", agrupado(bolsa));
  // The separator appears only when both texts exist; with just one of them that text goes alone,
  // and with neither the element is left out.
  if (!obs.isEmpty() || !texto_pago.isEmpty())
    el("textolibre", obs.isEmpty() ? texto_pago : texto_pago.isEmpty() ? obs : obs + " - " + texto_pago);
  if (!texto_cia.isEmpty()) el("extra2", texto_cia);
  // A rate of 1 means that there is no conversion to declare, so both exchange elements are left
  // out.
  if (trm != Decimal(1)) {
    el("tasacambio", fijo(trm));
    el("fechatasacambio", v.fecha("FECHA"));
  }
  if (extra > Decimal()) el("totalcargos", fijo(extra));
  el("tipoOpera", "10");
  if (!v.dec("ANTICIPO").esCero()) el("totalAnticipo", fijo(v.dec("ANTICIPO")));
  // Either date of the period may be NULL on its own and is then left out. These two use slashes,
  // unlike the other dates.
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
    x.excluido = txt_ruta_factura1(f[1]) == "S";
    // The left join leaves TERC_DV NULL when no third party matches, and the mandator fields then
    // stay empty so that the line omits them.
    if (!f[4].isNull()) {  // a mandator that is a known third party
      x.mandante = txt_ruta_factura1(f[2]);
      x.tipo_mandante = txt_ruta_factura1(f[3]);
      x.dv_mandante = txt_ruta_factura1(f[4]);
    }
    detalle.insert(f[0].toInt(), x);
  }
  const bool tres_decimales =
      fdm->configuracion("FACTURACION", "POS", "NUMERO MAXIMO DE DECIMALES EN FACTURAS POS") == "3";
  pugi::xml_node det = bloque(d.raiz(), "Detalle");
  for (int i = 0; i < v.filas(); ++i) {
    // The line number sent is the position in the print order, from 1, and not the ITEM of the
    // database; ITEM serves only to find the row's Linea.
    const QString n = QString::number(i + 1);
    const Decimal cant = v.dec("CANT", i), prsiniva = v.dec("PRSINIVA", i), subtotit = v.dec("SUBTOTIT", i),
                  dtoit = v.dec("DTOITMONTO", i), inalc = v.dec("INALC", i), cons = v.dec("CONSUMO", i),
                  bol = v.dec("IMPBOLSA", i), ba = v.dec("ITIMPBA", i), up = v.dec("ITIMPUPM", i);
    const Linea x = detalle.value(v.valor("ITEM", i).toInt());
    pugi::xml_node t = bloque(det, "Det");
    auto e2 = [&](const char* nombre, const QString& valor) { elemento(t, nombre, valor); };
    e2("llaveComprobante", "1");
    e2("idConcepto", n);
    e2("cantidad", fijo(cant, tres_decimales ? 3 : 2));
    e2("unidadmedida", "94");
    e2("precioUnitario", fijo(prsiniva));
    // A net price of zero marks a sample: the line must then also state the price in PRUNIT.
    if (prsiniva.esCero()) {
      e2("importemuestra", fijo(v.dec("PRUNIT", i)));
      e2("tipomuestra", "01");
    }
    QString descripcion = codificado(v.texto("ARTIDES", i));
    const QString lote = v.texto("LOTE", i);
    if (!lote.isEmpty()) descripcion += "\tlote:" + lote + "\n";
    e2("descripcion", descripcion);
    e2("identificacionproductos", v.texto("ARTICULO", i));
    e2("importe", fijo(subtotit));
    // An excluded line has no taxable base. A line with a 100 % discount is taxed on its full
    // price, so 2 units at 50 give 100.00, and other lines use their subtotal after discount.
    e2("baseimpuestos", x.excluido                              ? "0.00"
                        : v.dec("DTOITPORC", i) == Decimal(100) ? fijo(prsiniva * cant)
                                                                : fijo(subtotit));
    e2("impuestolinea", fijo(v.dec("IVAITMONTO", i)));
    e2("tasa", fijo(v.dec("IVAPORC", i)));
    e2("tipo", "01");
    if (!inalc.esCero()) {
      e2("baseimpuestos2", fijo(subtotit));
      e2("impuestolinea2", fijo(inalc));
      // Print rows without the column INALCP fall back to 8 %, the same rate that the entry "04"
      // in Impuestos states.
      e2("tasa2", v.tiene("INALCP") ? fijo(v.dec("INALCP", i)) : "8.00");
      e2("tipo2", "04");
    }
    // Writes a tax charged by unit and not by percentage, which is why rate and base are 0.00 and
    // the amount is explained by units and value per unit. A consumption tax of 300 on 3 units is
    // stated as 100 each.
    auto por_unidad = [&](const QString& unidades, const QString& por_unidad, Decimal monto, const char* tipo) {
      e2("UnidadMedidaBase", unidades);
      e2("ValorporUnidad", por_unidad);
      e2("impuestolinea2", fijo(monto));
      e2("tasa2", "0.00");
      e2("tipo2", tipo);
      e2("baseimpuestos2", "0.00");
    };
    if (!cons.esCero()) por_unidad(fijo(cant), dividido(cons, cant), cons, "02");
    // The print rows carry one per-unit tax of the line in both IMPBOLSA and ITIMPBA: a sugared drink's
    // (ITIMPBAC, its taxed quantity, is set) or else the bag's.
    const bool bebida = !v.dec("ITIMPBAC", i).esCero();
    // The flag bebida keeps this branch and the next from both firing, so the same amount is not
    // sent under "22" and "34".
    if (!bol.esCero() && !bebida) por_unidad(fijo(cant), dividido(bol, cant), bol, "22");
    // The units come from ITIMPBAC and not from the quantity sold, and the value per unit is read
    // from the row instead of divided.
    if (bebida && !ba.esCero()) por_unidad(fijo(v.dec("ITIMPBAC", i)), fijo(v.dec("ITIMPBAU", i)), ba, "34");
    if (!up.esCero()) {
      e2("baseimpuestos2", fijo(subtotit));
      e2("impuestolinea2", fijo(up));
      e2("tasa2", fijo(v.dec("ITIMPUPP", i)));
      e2("tipo2", "35");
    }
    // The line's discount is held per unit, so it is multiplied out: 5 off each of 3 units priced
    // at 50 gives 15.00 over a base of 150.00.
    if (!dtoit.esCero()) {
      pugi::xml_node dl = bloque(bloque(t, "DescuentosLinea"), "detDesc");
      elemento(dl, "idlineaDescuento", n);
      elemento(dl, "importedescuentodet", fijo(dtoit * cant));
      elemento(dl, "basedescuentodet", fijo(prsiniva * cant));
      elemento(dl, "porcentajedescdet", fijo(v.dec("DTOITPORC", i)));
    }
    if (!x.mandante.isEmpty()) {
      e2("TipoDocTercero", x.tipo_mandante);
      e2("DocTercero", x.mandante);
      e2("DVTercero", x.dv_mandante);
    }
    e2("extra1", agrupado(v.dec("TOTAL", i)));
  }

  // Impuestos
  pugi::xml_node imps = bloque(d.raiz(), "Impuestos");
  // Shared by the taxes and the retentions, so the identifiers run from 1 without gaps in the
  // order the entries are written.
  int id_imp = 0;
  auto entrada = [&]() {
    pugi::xml_node x = bloque(imps, "Imp");
    elemento(x, "llaveComprobante", "1");
    elemento(x, "idImpuesto", QString::number(++id_imp));
    return x;
  };
  auto porcentual = [&](const QString& base, const QString& tasa, const char* tipo, const QString& importe) {
    pugi::xml_node x = entrada();
    elemento(x, "baseimpuestos", base);
    elemento(x, "tasa", tasa);
    elemento(x, "tipoImpuesto", tipo);
    elemento(x, "importe", importe);
  };
  auto unitario = [&](const QString& por_unidad, const char* tipo, const QString& unidades, const QString& importe) {
    pugi::xml_node x = entrada();
    elemento(x, "baseimpuestos", "0.00");
    elemento(x, "tasa", "0.00");
    elemento(x, "ValorporUnidad", por_unidad);
    elemento(x, "tipoImpuesto", tipo);
    elemento(x, "UnidadMedidaBase", unidades);
    elemento(x, "importe", importe);
  };
  // When the invoice has no VAT at all this entry is written even with a base of 0.00, so that VAT
  // is still declared.
  if (!base0.esCero() || iva.esCero()) porcentual(fijo(base0), "0.00", "01", "0.00");
  if (!g19.base.esCero()) porcentual(fijo(g19.base), "19.00", "01", fijo(g19.iva));
  if (!g5.base.esCero()) porcentual(fijo(g5.base), "5.00", "01", fijo(g5.iva));
  if (!g16.base.esCero()) porcentual(fijo(g16.base), "16.00", "01", fijo(g16.iva));
  if (!v.dec("TOTINALC").esCero()) porcentual(fijo(v.dec("SUMAINALC")), "8.00", "04", fijo(v.dec("TOTINALC")));
  // Divides the rows with FADE_CONSUMO in two: the query for "02" leaves this article out, and the
  // one for "22" takes only it.
  const QString articulo_bolsa =
      fdm->configuracion("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  if (!consumo.esCero()) {
    // Grouping by article gives one entry per article: lines of 2 and 3 units with 200 and 300 of
    // tax become 5 units, 500.00, at 100 each.
    for (const auto& f : kv::filas(db,
                                   "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)), CAST(SUM(FADE_CONSUMO) AS "
                                   "NUMERIC(18,2)) FROM FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 AND "
                                   "ARTI_COD <> ? GROUP BY ARTI_COD",
                                   {e.id_factura, articulo_bolsa})) {
      const Decimal q = kv::decimal_de(f[0]), m = kv::decimal_de(f[1]);
      unitario(dividido(m, q), "02", fijo(q), fijo(m));
    }
  }
  // The print rows' bag total holds the sugared drinks' tax too: the drinks go in their own entry "34", as on
  // their lines, so no amount is reported twice or under the bag's code.
  Decimal bebidas, bebidas_unidades, bebidas_por_unidad;
  for (int i = 0; i < v.filas(); ++i) {
    // ITIMPBAC is the same mark that bebida uses on the lines; both tests must change together or
    // header and lines stop matching.
    if (v.dec("ITIMPBAC", i).esCero()) continue;
    bebidas += v.dec("ITIMPBA", i);
    bebidas_unidades += v.dec("ITIMPBAC", i);
    // The single entry has room for one value per unit, and the highest of the lines is used.
    if (bebidas_por_unidad < v.dec("ITIMPBAU", i)) bebidas_por_unidad = v.dec("ITIMPBAU", i);
  }
  // For example, a bag total of 500 with 380 from drinks leaves 120 for the entry "22".
  const Decimal solo_bolsa = bolsa - bebidas;
  if (!solo_bolsa.esCero()) {
    const Decimal q = kv::decimal_de(kv::valor_unico(db,
                                                     "SELECT CAST(SUM(FADE_CANT) AS NUMERIC(18,4)) FROM "
                                                     "FACTURAS_DETALLE WHERE FACT_ID = ? AND FADE_CONSUMO <> 0 AND "
                                                     "ARTI_COD = ?",
                                                     {e.id_factura, articulo_bolsa}));
    unitario(dividido(solo_bolsa, q), "22", fijo(q), fijo(solo_bolsa));
  }
  if (!bebidas.esCero()) unitario(fijo(bebidas_por_unidad), "34", fijo(bebidas_unidades), fijo(bebidas));
  // Retentions are entries of the same Impuestos block and take their number from entrada().
  auto retencion = [&](const char* tipo, Decimal base, Decimal monto, const QString& tasa) {
    pugi::xml_node x = entrada();
    elemento(x, "tipoImpuesto", tipo);
    elemento(x, "baseimpuestos", fijo(base));
    elemento(x, "tasa", tasa);
    elemento(x, "importe", fijo(monto));
  };
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  // Outside contingency all three retentions are written, with zeros where nothing was withheld;
  // in contingency only those with an amount. Each has its own base: the subtotal less consumption
  // tax for "06", the VAT for "05" and the whole subtotal for "07".
  if (!rtefte.esCero() || !contingencia)
    retencion("06", subtotal - consumo, rtefte, rtefte.esCero() ? "0.00" : fijo(v.dec("RTEFTEPORC"), 4));
  if (!rteiva.esCero() || !contingencia)
    retencion("05", iva, rteiva, rteiva.esCero() ? "0.00" : fijo(v.dec("RTEIVAPORC")));
  // The rate is divided by ten and keeps four decimals, which takes a rate per thousand to a
  // percentage: 9.66 becomes 0.9660.
  if (!rteica.esCero() || !contingencia)
    retencion("07", subtotal, rteica, rteica.esCero() ? "0.0000" : dividido(v.dec("RTEICAPORC"), Decimal(10), 4));

  if (!dto.esCero() || extra_negativo) {
    pugi::xml_node des = bloque(bloque(d.raiz(), "Descuentos"), "Des");
    elemento(des, "llaveComprobante", "1");
    elemento(des, "razon", "Descuento pie de factura");
    elemento(des, "coddescuento", "01");
    // DTOPORC covers only the discount itself, so when a negative extra is added the percentage is
    // worked out again: 15 over a subtotal of 200 gives 7.5.
    elemento(des, "porcentaje",
             extra_negativo ? dividido(descuentos * Decimal(100), subtotal) : plano(v.dec("DTOPORC")));
    elemento(des, "basedescuento", plano(subtotal));
    elemento(des, "importe", fijo(descuentos));
  }
  if (extra > Decimal()) {
    pugi::xml_node car = bloque(bloque(d.raiz(), "Cargos"), "Car");
    elemento(car, "llaveComprobante", "1");
    elemento(car, "razon", "Valor Adicional Factura");
    elemento(car, "coddescuento", "02");
    elemento(car, "porcentaje", dividido(extra * Decimal(100), subtotal));
    elemento(car, "baserecargo", plano(subtotal));
    elemento(car, "importe", fijo(extra));
  }
  return d.texto();
}

namespace {

// Test and production hosts are separate settings; correr() also uses the name to tell the user
// which one to correct.
const char* ajuste_host_factura1(const Envio& e) {
  return e.modo_debug_fe ? "Factura1HostPruebas" : "Factura1HostProduccion";
}

}  // namespace

// An installation setting, when present, takes the place of the address in the numbering
// authorization. Only scheme, host and port survive from either: the path is replaced by camino,
// and query and fragment are cleared. The scheme is not checked here; correr() does that before
// anything is sent.
QString url_factura1(const Envio& e, const QString& camino) {
  QString base = kv::ajuste_instalacion(ajuste_host_factura1(e)).trimmed();
  // A host written without its scheme ("api.proveedor.co:8443") is the provider's https address.
  if (!base.isEmpty() && !base.contains("://")) base = "https://" + base;
  QUrl u(base.isEmpty() ? e.proveedor.url_fe : base);
  u.setPath(camino);
  u.setQuery(QString());
  u.setFragment(QString());
  return u.toString(QUrl::FullyEncoded);
}

namespace {

// A member's value as text (a string, or a number as written), searched depth-first; empty when none.
QString miembro_ruta_factura1(const Json& j, const char* nombre) {
  // A member of the object itself is tried before those nested in its values. The name must match
  // in case, a numeric 666 reads the same as the string "666", and the items of a list are joined
  // one per line. A member that is null, a boolean or an object does not end the search, which
  // goes on into the nested values.
  if (j.is_object()) {
    auto it = j.find(nombre);
    if (it != j.end()) {
      if (it->is_string()) return QString::fromStdString(it->get<std::string>());
      if (it->is_number()) return QString::fromStdString(it->dump());
      if (it->is_array()) {
        QStringList partes;
        for (const auto& x : *it)
          partes << (x.is_string() ? QString::fromStdString(x.get<std::string>()) : QString::fromStdString(x.dump()));
        return partes.join("\n");
      }
    }
    for (const auto& [k, v] : j.items()) {
      const QString s = miembro_ruta_factura1(v, nombre);
      if (!s.isEmpty()) return s;
    }
  } else if (j.is_array()) {
    for (const auto& v : j) {
      const QString s = miembro_ruta_factura1(v, nombre);
      if (!s.isEmpty()) return s;
    }
  }
  return {};
}

// Other codes, and the 0 that goes with a failed connection, count as failure.
bool aceptada_ruta_factura1(const kv::net::Respuesta& r) { return r.estado == 200 || r.estado == 201; }

// One sending of one invoice. correr() fills the names, leer_documento() sets cufe_ once it is
// stored, anexo() decides subir_repgra_ and representacion() obeys it, so they must run in that
// order. The Envio is held by reference and must outlive the object.
class RutaFactura1 {
 public:
  explicit RutaFactura1(Envio& e) : e_(e) {}
  void correr();

 private:
  kv::net::Respuesta enviar(const QString& camino, const Json& cuerpo, CuerpoFe tipo);
  QString archivo(const QString& nombre) const;
  void guardar_respuesta(const QString& clase, const kv::net::Respuesta& r) const;
  void leer_documento(const kv::net::Respuesta& r);
  void anexo(bool previa);
  void representacion();

  Envio& e_;
  // The XML and answer files are named with folio_, while log titles and the PDF use numero_.
  QString pref_, numero_, folio_, cufe_;
  bool subir_repgra_ = false;
};

// Returns an empty path when the folder cannot be resolved or created, or when the name is
// refused. correr() tests for this before writing, since the name is built from the invoice's
// prefix.
QString RutaFactura1::archivo(const QString& nombre) const {
  const QString carpeta = kv::net::ruta_en_instalacion(e_.dir_instalacion, "\\Facturacion\\", true);
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return {};
  return kv::net::ruta_segura(carpeta, nombre);
}

// The provider's answer kept for inspection, every " : " as ":".
void RutaFactura1::guardar_respuesta(const QString& clase, const kv::net::Respuesta& r) const {
  QString texto = QString::fromUtf8(r.cuerpo);
  texto.replace(" : ", ":");
  QFile f(archivo(clase + pref_ + folio_ + ".TXT"));
  // Keeping the answer is best effort: if the file cannot be opened, the sending goes on without a
  // notice.
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8());
}

// The tipo must match what the body holds: the invoice and the PDF carry user and password and go
// as ConCredenciales, the annex as Comun.
kv::net::Respuesta RutaFactura1::enviar(const QString& camino, const Json& cuerpo, CuerpoFe tipo) {
  return intercambiar(
      e_, ClienteFe::Principal, url_factura1(e_, camino), QByteArray::fromStdString(cuerpo.dump()),
      {{"Content-Type", "application/json;charset=utf-8"}, {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"}},
      false, tipo);
}

// Runs the whole sending: write the XML, check the address, log in, send, read the answer. Each
// return ends it there, nearly always with a notice to the user through avisar().
void RutaFactura1::correr() {
  kv::Attachment& db = *e_.db;
  e_.proveedor_fe = "FACTURA1";
  const VistaFactura v(db, e_.id_factura, orden_items(conf_fe("ORDENAR ITEMS POR CODIGO DE ARTICULO")),
                       e_.moneda_extranjera);
  pref_ = v.texto("PREF");
  numero_ = v.texto("NUMERO");
  folio_ = sin_ceros(numero_);
  const QString ruta = archivo(pref_ + folio_ + ".XML");
  if (ruta.isEmpty())
    return avisar(e_, nombre_factura(e_) + " no se envió: el prefijo no sirve como nombre de archivo.");
  const QByteArray documento = documento_factura1(e_, v, e_.proveedor.contingencia);
  {
    // The size check and the flush catch a full disk or a partial write before anything is sent,
    // and the block closes the file when it ends.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(documento) != documento.size() || !f.flush())
      return avisar(e_, nombre_factura(e_) + " no se envió: no se pudo escribir el archivo " + ruta + ".");
  }
  // Without an address in the authorization the work ends with the XML on disk and no notice, even
  // if the installation has a host setting.
  if (e_.proveedor.url_fe.isEmpty()) return;
  const QUrl destino(url_factura1(e_, "/authV2"));
  // Checked before the log-in because user and password travel in the body. The two notices differ
  // in where the address came from, so that the user corrects the right place.
  if (destino.scheme().compare("https", Qt::CaseInsensitive) != 0 || destino.host().isEmpty()) {
    const QString ajuste = ajuste_host_factura1(e_);
    const QString host = kv::ajuste_instalacion(ajuste).trimmed();
    if (!host.isEmpty())
      return avisar(e_, nombre_factura(e_) + " no se envió: el ajuste " + ajuste + " de la instalación (" + host +
                            ") no es una dirección https del proveedor FACTURA1. Corríjalo en el archivo de ajustes "
                            "de la instalación.");
    return avisar(e_, nombre_factura(e_) +
                          " no se envió: la dirección del proveedor FACTURA1 debe empezar por "
                          "https://. Corríjala en la autorización de numeración.");
  }
  e_.log_fe = "\\Facturacion\\" + kv::net::nombre_seguro("LOGREST" + pref_ + ".TXT");

  // The log-in: its body and its answer never reach the log.
  e_.log_rest = "Autenticacion envio de FACTURA " + pref_ + numero_;
  Json login;
  login["username"] = cadena(e_.proveedor.token_fe);
  login["password"] = cadena(e_.proveedor.clave_fe);
  const kv::net::Respuesta r = intercambiar(
      e_, ClienteFe::Secundario, url_factura1(e_, "/authV2"), QByteArray::fromStdString(login.dump()),
      {{"Content-Type", "application/json;charset=utf-8"}, {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"}},
      false, CuerpoFe::InicioSesion);
  if (!aceptada_ruta_factura1(r)) {
    // Tells a failed connection, which has no useful body, from an answer with a refusing status,
    // whose code and text are shown.
    if (r.estado == 0 || !r.error.isEmpty()) return avisar(e_, texto_fallo(e_, r));
    return avisar(e_, "Error, respuesta:" + QString::number(r.estado) + "-" + kv::Htmldecode(r.texto()));
  }
  const auto j = leer_respuesta(r.cuerpo);
  // An answer that cannot be parsed gives an empty token and ends in the same notice as one
  // without it.
  e_.token_sesion_fe = j ? miembro_ruta_factura1(*j, "token") : QString();
  if (e_.token_sesion_fe.isEmpty())
    return avisar(e_, nombre_factura(e_) + " no se envió: FACTURA1 no devolvió el token de sesión.");

  // The document.
  e_.log_rest = "Envio de FACTURA " + pref_ + numero_;
  e_.tipo_envio_fe = "Envio";
  Json doc;
  doc["usuario"] = cadena(e_.proveedor.token_fe);
  doc["contrasena"] = cadena(e_.proveedor.clave_fe);
  doc["sucursal"] = "";
  doc["base64doc"] = documento.toBase64().toStdString();
  const kv::net::Respuesta rd = enviar("/v2/factura", doc, CuerpoFe::ConCredenciales);
  if (!aceptada_ruta_factura1(rd)) return avisar(e_, kv::Htmldecode(texto_fallo(e_, rd)));
  // Kept before it is read. leer_documento() deletes the file once the CUFE is stored, so one that
  // remains belongs to a sending that did not get that far.
  guardar_respuesta("FV", rd);
  leer_documento(rd);
}

// Two outcomes go on to store a CUFE: status "00" without error, and "Factura existente" with
// status "01". The second covers a retry of an invoice the provider already holds, which must
// recover its CUFE and not fail.
void RutaFactura1::leer_documento(const kv::net::Respuesta& r) {
  const auto j = leer_respuesta(r.cuerpo);
  const QString sin_cufe = nombre_factura(e_) + " no quedó enviada: respuesta sin CUFE de FACTURA1.";
  if (!j) return avisar(e_, sin_cufe);
  const QString error = miembro_ruta_factura1(*j, "error"), estado = miembro_ruta_factura1(*j, "StatusCode"),
                cufe = miembro_ruta_factura1(*j, "cufe");
  const QString intermitencia =
      "Se presentó una intermitencia en la comunicación con la DIAN, reintente enviar la factura.";
  const bool existente = error.startsWith("Factura existente");
  // With status 666 the provider's text is replaced by a notice asking the user to try again.
  if (!error.isEmpty() && !existente) return avisar(e_, estado == "666" ? intermitencia : error);
  if (existente) {
    if (estado == "666") return avisar(e_, intermitencia);
    if (estado == "99") return avisar(e_, error);
    if (estado != "01") return avisar(e_, error);
  } else if (estado != "00") {
    // Neither an error nor success: the provider's own explanation is shown if there is one, and
    // nothing is stored.
    const QString respuesta = miembro_ruta_factura1(*j, "Respuesta");
    if (!respuesta.isEmpty()) avisar(e_, respuesta);
    return;
  }
  if (!codigo_valido(cufe, 120)) return avisar(e_, sin_cufe);
  // Compares the prefix and folio named in the answer with those sent; a message stops here,
  // before the CUFE of another document could be written on this invoice.
  if (const QString m = otro_documento(e_, pref_, folio_, documento_nombrado(*j, "prefijo", "folio")); !m.isEmpty())
    return avisar(e_, m);
  // The condition writes only where FACT_CUFE is NULL or empty, so a CUFE already stored is not
  // overwritten. If saving fails, neither annex nor representation is sent.
  if (!guardar_cufe(e_, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ? AND COALESCE(FACT_CUFE, '') = ''",
                    {cufe, e_.id_factura}, cufe))
    return;
  // Must be set before the two calls below, which send it to say which invoice the file belongs
  // to.
  cufe_ = cufe;
  QFile::remove(archivo("FV" + pref_ + folio_ + ".TXT"));
  if (existente) avisar(e_, "Factura previamente enviada con CUFE: " + cufe);
  anexo(existente);
  representacion();
}

// The annex the user picks; previa: the provider already held the invoice (then the representation follows
// only when the user accepts the dialog without a file).
void RutaFactura1::anexo(bool previa) {
  // With no annex to ask for, this stays true and the representation is sent at once.
  subir_repgra_ = true;
  if (conf_fe("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA") != "SI" || !e_.elegir_anexo) return;
  if (previa) subir_repgra_ = false;
  const QString nombre = e_.elegir_anexo();
  // A null string means that the dialog was cancelled, an empty one that it was accepted without a
  // file. Null is also empty in Qt, so this test must come first.
  if (nombre.isNull()) return;
  if (nombre.isEmpty()) {
    subir_repgra_ = true;
    return;
  }
  // From here the representation depends on the annex: a file that cannot be opened, a failed
  // request or a reported error leaves it unsent, and only the last line allows it again.
  subir_repgra_ = false;
  QFile f(nombre);
  if (!f.open(QIODevice::ReadOnly)) return;
  e_.anexo = nombre;
  e_.log_rest = "Envio Adjunto " + pref_ + numero_;
  e_.tipo_envio_fe = "Adjunto";
  Json cuerpo;
  cuerpo["base64"] = f.readAll().toBase64().toStdString();
  cuerpo["nombre"] = cadena(QFileInfo(nombre).absoluteFilePath());
  cuerpo["cufe"] = cadena(cufe_);
  const kv::net::Respuesta r = enviar("/v2/archFACT", cuerpo, CuerpoFe::Comun);
  if (!aceptada_ruta_factura1(r)) return avisar(e_, kv::Htmldecode(texto_fallo(e_, r)));
  guardar_respuesta("Adj", r);
  const auto j = leer_respuesta(r.cuerpo);
  // The member is "Error" with a capital here and "error" in the invoice's answer; the search
  // distinguishes them.
  const QString error = j ? miembro_ruta_factura1(*j, "Error") : QString();
  if (!error.isEmpty()) return avisar(e_, "Error enviando adjunto: " + error);
  subir_repgra_ = true;
}

void RutaFactura1::representacion() {
  // Needs the provider's setting at "S", the consent left by anexo() and a callback able to draw
  // the PDF.
  if (e_.proveedor.repgra_fe != "S" || !subir_repgra_ || !e_.representar) return;
  e_.nombre_pdf = kv::net::nombre_seguro("FV" + pref_ + numero_);
  if (e_.nombre_pdf.isEmpty() || !e_.representar(e_.nombre_pdf, false)) return;
  const QString pdf = kv::net::ruta_segura(e_.dir_instalacion, e_.nombre_pdf + ".PDF");
  QFile f(pdf);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray datos = f.readAll();
  // Closed before the end because Windows does not delete a file that is still open, and the PDF
  // is removed below.
  f.close();
  // Stored before the upload, so the invoice keeps its PDF even if the provider does not take it.
  kv::ejecutar(*e_.db, "UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = ?", {datos, e_.id_factura});
  e_.log_rest = "Envio Representacion grafica " + pref_ + numero_;
  e_.tipo_envio_fe = "RepGrafica";
  Json cuerpo;
  cuerpo["usuario"] = cadena(e_.proveedor.token_fe);
  cuerpo["contrasena"] = cadena(e_.proveedor.clave_fe);
  cuerpo["pdf64"] = datos.toBase64().toStdString();
  cuerpo["cufe"] = cadena(cufe_);
  const kv::net::Respuesta r = enviar("/v2/facPDF", cuerpo, CuerpoFe::ConCredenciales);
  // A failed request leaves the PDF on disk; a rejection in the text of a good answer, below, is
  // reported but still lets it be removed.
  if (!aceptada_ruta_factura1(r)) {
    avisar(e_, "Error RepGrafica:" + kv::Htmldecode(texto_fallo(e_, r)));
    guardar_respuesta("PDF", r);
    return;
  }
  const auto j = leer_respuesta(r.cuerpo);
  const QString resultado = j ? miembro_ruta_factura1(*j, "Resultado") : QString();
  // Success is recognised by this exact text, or by no Resultado at all; any other wording is
  // reported as an error.
  if (!resultado.isEmpty() && resultado != "PDF cargado correctamente") {
    avisar(e_, "Error RepGrafica: " + resultado);
    guardar_respuesta("PDF", r);
  }
  QFile::remove(pdf);
}

}  // namespace

// The object lives only for this call; what the caller learns of the outcome is in the Envio and
// the database.
void ruta_factura1(Envio& e) { RutaFactura1(e).correr(); }

}  // namespace kv::fe
