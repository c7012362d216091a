// The DIANKETROVA route: the invoice as a UBL-style JSON document (customer, payment form, totals, tax totals,
// withholdings, lines), posted to the provider row's address with its bearer token; an accepted answer's
// "cufe" is stored.
#include <iterator>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/rutas_json.h"

namespace kv::fe {

namespace {

QString txt_ruta_dianketrova(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// Base and VAT of the rate codes of one percentage, summed from the print rows.
struct Grupo {
  Decimal base, iva;
};

Grupo sumar_grupo(kv::Attachment& db, const VistaFactura& v, int porcentaje) {
  Grupo g;
  const auto codigos = kv::filas(db, "SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_PORC = ?", {porcentaje});
  for (const auto& f : codigos) {
    const QString cod = txt_ruta_dianketrova(f[0]);
    if (cod.isEmpty()) continue;
    const VistaFactura::Tarifa t = v.tarifa(cod);
    g.base += t.base;
    g.iva += t.iva;
  }
  return g;
}

// The code of an accepted answer: the "cufe" member that the "QRStr" member follows, as the service writes it;
// empty otherwise.
QString cufe_con_qr(const Json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "cufe" && it->is_string()) {
        auto siguiente = std::next(it);
        if (siguiente != j.end() && siguiente.key() == "QRStr") return QString::fromStdString(it->get<std::string>());
      }
    }
  }
  if (j.is_structured()) {
    for (const auto& x : j) {
      const QString s = cufe_con_qr(x);
      if (!s.isEmpty()) return s;
    }
  }
  return {};
}

Json impuesto_ruta_dianketrova(int id, Json monto, Json porcentaje, Json base) {
  return {{"tax_id", id},
          {"tax_amount", std::move(monto)},
          {"percent", std::move(porcentaje)},
          {"taxable_amount", std::move(base)}};
}

}  // namespace

QString responsabilidad_dianketrova(const QString& resprut) {
  if (resprut == "R-99-PN") return "117";
  if (resprut == "O-47") return "112";
  if (resprut == "O-23") return "14";
  if (resprut == "O-15") return "9";
  if (resprut == "O-13") return "7";
  return resprut;
}

QByteArray documento_dianketrova(Envio& e, const VistaFactura& v) {
  kv::Attachment& db = *e.db;
  const Grupo g19 = sumar_grupo(db, v, 19), g5 = sumar_grupo(db, v, 5);

  const QString nit = v.texto("NIT");
  const QString orden =
      txt_ruta_dianketrova(kv::valor_unico(db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}));
  const auto cliente = kv::filas(db,
                                 "SELECT IIF(TI.TIID_NATUR = 'N', '2', '1'), TI.TIID_NOMFE, T.TERC_NOM, "
                                 "IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), T.TERC_RESPRUT, "
                                 "T.TERC_DIR FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                                 "T.TERC_TIPOID = TI.TIID_COD",
                                 {nit});
  auto cl = [&](int i) { return cliente.empty() ? QString() : txt_ruta_dianketrova(cliente[0][i]); };
  const QString municipio =
      txt_ruta_dianketrova(kv::valor_unico(db, "SELECT FIRST 1 CODPT FROM CIUDAD_TERCERO(?)", {nit}));
  QString metodo = txt_ruta_dianketrova(
      kv::valor_unico(db, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  if (metodo.isEmpty()) metodo = "1";
  const QString contado =
      txt_ruta_dianketrova(kv::valor_unico(db, "SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}));

  const QString numero_sin_ceros = sin_ceros(v.texto("NUMERO"));
  Json d;
  d["number"] = (e.modo_debug_fe ? "9" + numero_sin_ceros : numero_sin_ceros).toLongLong();
  d["prefix"] = cadena(v.texto("PREF"));
  d["type_document_id"] = "1";
  d["date"] = cadena(v.fecha("FECHA"));
  d["time"] = cadena(v.hora());
  d["resolution_number"] = cadena(v.texto("AUTORIZACION"));
  if (!orden.isEmpty()) d["order_reference"] = cadena(orden);
  d["send_email"] = "true";
  Json c;
  c["identification_number"] = cadena(nit);
  if (cl(0) == "1") c["dv"] = cadena(v.texto("DV"));
  c["name"] = cadena(cl(2));
  c["phone"] = cadena(v.texto("TELEFONO"));
  c["address"] = cadena(cl(5));
  c["email"] = cadena(cl(3));
  c["type_document_identification"] = cadena(cl(1));
  c["type_organization_id"] = cadena(cl(0));
  c["type_regime_id"] = "1";
  c["merchant_registration"] = "0000-00";
  c["type_liability_id"] = cadena(responsabilidad_dianketrova(cl(4)));
  c["municipality_id"] = cadena(municipio);
  d["customer"] = std::move(c);
  d["payment_form"] = Json::array({{{"payment_method_id", cadena(metodo)},
                                    {"payment_form_id", contado == "S" ? "1" : "2"},
                                    {"payment_due_date", cadena(v.fecha("VENCE"))},
                                    {"duration_measure", numero(v.dec("DIASVENCE"))}}});
  d["previous_balance"] = "0";
  const Decimal subtotal = v.dec("SUBTOTAL"), total = v.dec("TOTALFAC"), adicional = v.dec("ADICIONAL"),
                descuento = v.dec("DTOMONTO");
  d["legal_monetary_totals"] = {
      {"line_extension_amount", numero(subtotal)}, {"tax_exclusive_amount", numero(subtotal)},
      {"tax_inclusive_amount", numero(total)},     {"charge_total_amount", numero(adicional)},
      {"payable_amount", numero(total)},           {"allowance_total_amount", numero(descuento)}};
  if (!descuento.esCero() || !adicional.esCero()) {
    Json a = Json::array();
    if (!descuento.esCero())
      a.push_back({{"discount_id", 1},
                   {"charge_indicator", false},
                   {"allowance_charge_reason", "Descuento pie de factura"},
                   {"amount", numero(descuento)},
                   {"base_amount", numero(subtotal)}});
    if (!adicional.esCero())
      a.push_back({{"discount_id", 2},
                   {"charge_indicator", true},
                   {"allowance_charge_reason", "Valor adicional"},
                   {"amount", numero(adicional)},
                   {"base_amount", numero(subtotal)}});
    d["allowance_charges"] = std::move(a);
  }
  Json impuestos = Json::array();
  if (!g19.base.esCero())
    impuestos.push_back(impuesto_ruta_dianketrova(1, dos_decimales(g19.iva), 19, dos_decimales(g19.base)));
  if (!g5.base.esCero())
    impuestos.push_back(impuesto_ruta_dianketrova(1, dos_decimales(g5.iva), 5, dos_decimales(g5.base)));
  const Decimal exento = v.dec("SUMAEX");
  if (!exento.esCero()) impuestos.push_back(impuesto_ruta_dianketrova(1, 0, 0, numero(exento)));
  d["tax_totals"] = std::move(impuestos);
  const Decimal rtefte = v.dec("RTEFTEMONTO"), rteiva = v.dec("RTEIVAMONTO"), rteica = v.dec("RTEICAMONTO");
  if (!rtefte.esCero() || !rteiva.esCero() || !rteica.esCero()) {
    Json r = Json::array();
    if (!rtefte.esCero())
      r.push_back(impuesto_ruta_dianketrova(6, numero(rtefte), numero(v.dec("RTEFTEPORC")), numero(subtotal)));
    if (!rteiva.esCero())
      r.push_back(impuesto_ruta_dianketrova(5, numero(rteiva), numero(v.dec("RTEIVAPORC")), numero(v.dec("IVAMONTO"))));
    if (!rteica.esCero())
      r.push_back(impuesto_ruta_dianketrova(7, numero(rteica), numero(v.dec("RTEICAPORC")), numero(subtotal)));
    d["with_holding_tax_total"] = std::move(r);
  }
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  if (!obs.isEmpty()) d["notes"] = cadena(obs);

  Json lineas = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), subtotit = v.dec("SUBTOTIT", i);
    Json l;
    l["type_item_identification_id"] = 4;
    l["code"] = cadena(v.texto("ARTICULO", i));
    l["description"] = cadena(v.texto("ARTIDES", i));
    l["base_quantity"] = numero(cant);
    l["invoiced_quantity"] = numero(cant);
    l["unit_measure_id"] = "70";
    l["free_of_charge_indicator"] = prunit.esCero();
    l["price_amount"] = numero(prunit);
    l["line_extension_amount"] = numero(subtotit);
    const Decimal dto = v.dec("DTOITPORC", i);
    if (!dto.esCero())
      l["allowance_charges"] = Json::array({{{"charge_indicator", false},
                                             {"allowance_charge_reason", "Descuento por item"},
                                             {"multiplier_factor_numeric", numero(dto)},
                                             {"amount", numero(v.dec("DTOITMONTO", i))},
                                             {"base_amount", numero(cant * prunit)}}});
    Json t = Json::array();
    t.push_back({{"tax_id", 1},
                 {"percent", numero(v.dec("IVAPORC", i))},
                 {"tax_amount", numero(v.dec("IVAITMONTO", i))},
                 {"taxable_amount", numero(subtotit)}});
    for (const auto& [columna, id] : {std::pair{"CONSUMO", 2}, std::pair{"IMPBOLSA", 10}}) {
      const Decimal monto = v.dec(columna, i);
      if (monto.esCero()) continue;
      t.push_back({{"tax_id", id},
                   {"unit_measure_id", 70},
                   {"tax_amount", numero(monto)},
                   {"per_unit_amount", numero(cociente(monto, cant, 2))},
                   {"base_unit_measure", 1}});
    }
    l["tax_totals"] = std::move(t);
    lineas.push_back(std::move(l));
  }
  d["invoice_lines"] = std::move(lineas);
  // Every line of the document goes after a CR LF, the opening brace too.
  return "\r\n" + texto_documento(d);
}

void ruta_dianketrova(Envio& e) {
  e.proveedor_fe = "DIANKETROVA";
  // Without an address nothing is sent, logged or said: the document is not even built.
  if (e.proveedor.url_fe.isEmpty()) return;
  const VistaFactura v(*e.db, e.id_factura);
  const QByteArray documento = documento_dianketrova(e, v);
  e.log_rest = "Enviar FACTURA " + v.texto("PREF") + v.texto("NUMERO");
  const Intercambio x = enviar_documento(e, e.proveedor.url_fe, documento, {}, true);
  if (!x.enviado) return;
  const kv::net::Respuesta& r = x.respuesta;
  if (!r.exito()) return rechazar(e, kv::Htmldecode(texto_fallo(e, r)));
  const auto j = leer_respuesta(r.cuerpo);
  const QString cufe = j ? cufe_con_qr(*j) : QString();
  if (!codigo_valido(cufe, 120))
    return avisar(e, nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de " + e.proveedor_fe + ".");
  // The number as sent: in test mode with its "9" in front.
  const QString numero = (e.modo_debug_fe ? "9" : "") + sin_ceros(v.texto("NUMERO"));
  if (const QString m = otro_documento(e, v.texto("PREF"), numero, documento_nombrado(*j, "prefix", "number"));
      !m.isEmpty())
    return avisar(e, m);
  guardar_cufe(e, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ? AND COALESCE(FACT_CUFE, '') = ''",
               {cufe, e.id_factura}, cufe);
}

}  // namespace kv::fe
