// DIANKETROVA: every kind as a UBL-style JSON document (customer, totals, tax totals, withholdings, lines) posted
// with the bearer token: the invoice to its provider row's address, the return's credit note to the row's
// address and "/public/api/ubl2.1/credit-note" (in test mode followed by the row's user), the customer notes to
// the configured service address and "debit-note" or "credit-note". The code of an accepted (and, for the
// return, validated) answer is stored.
#include "data/dm.h"
#include "data/fb.h"
#include "data/sesion.h"
#include "data/textos.h"
#include "einvoice/datos_web.h"
#include "einvoice/json_fe.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"

namespace kv::fe {

using namespace datos_web;

namespace {

// The withholdings' columns of a kind's print rows: the amounts at the source, of VAT and of ICA, and their rates.
struct RetencionesDianketrova {
  const char* montos[3];
  const char* tasas[3];
};
constexpr RetencionesDianketrova kRetencionesVenta{.montos = {"RTEFTEMONTO", "RTEIVAMONTO", "RTEICAMONTO"},
                                                   .tasas = {"RTEFTEPORC", "RTEIVAPORC", "RTEICAPORC"}};
constexpr RetencionesDianketrova kRetencionesNota{.montos = {"RTFTEMONTO", "RTIVAMONTO", "RTICAMONTO"},
                                                  .tasas = {"RTFTEPORC", "RTIVAPORC", "RTICAPORC"}};

// What each kind writes and reads where they differ.
struct ClaseDianketrova {
  const char* prefijo;    // the print rows' prefix
  const char* telefono;   // and telephone
  const char* titulo;     // the log entry's title
  const char* lineas;     // the member of the lines
  const char* descuento;  // the allowance's reason
  const char* clave;      // the answer's member of the code...
  const char* siguiente;  // ... and the member that follows it
  const RetencionesDianketrova* retenciones;
  bool validada = false;   // the answer must say "IsValid" "true"
  bool bloquea = false;    // a refusal blocks the point of sale
  int largo_rechazo = -1;  // characters of a refusal shown; -1: all
};

const ClaseDianketrova& clase_dianketrova(Clase k) {
  static const ClaseDianketrova factura{.prefijo = "PREF",
                                        .telefono = "TELEFONO",
                                        .titulo = "Enviar FACTURA ",
                                        .lineas = "invoice_lines",
                                        .descuento = "Descuento pie de factura",
                                        .clave = "cufe",
                                        .siguiente = "QRStr",
                                        .retenciones = &kRetencionesVenta,
                                        .bloquea = true};
  static const ClaseDianketrova devolucion{.prefijo = "PREF",
                                           .telefono = "TELEFONO",
                                           .titulo = "Enviar Devolución ",
                                           .lineas = "credit_note_lines",
                                           .descuento = "Descuento general",
                                           .clave = "cude",
                                           .siguiente = "QRStr",
                                           .retenciones = &kRetencionesVenta,
                                           .validada = true,
                                           .largo_rechazo = 300};
  static const ClaseDianketrova debito{.prefijo = "PREFIJO",
                                       .telefono = "TEL",
                                       .titulo = "Enviar Nota Debito ",
                                       .lineas = "debit_note_lines",
                                       .descuento = "Descuento general",
                                       .clave = "cude",
                                       .siguiente = "invoice_type_code",
                                       .retenciones = &kRetencionesNota};
  static const ClaseDianketrova credito{.prefijo = "PREFIJO",
                                        .telefono = "TEL",
                                        .titulo = "Enviar Nota Credito ",
                                        .lineas = "credit_note_lines",
                                        .descuento = "Descuento general",
                                        .clave = "cude",
                                        .siguiente = "invoice_type_code",
                                        .retenciones = &kRetencionesNota};
  return por_clase(k, factura, devolucion, debito, credito);
}

struct Grupo {
  Decimal base, iva;
};

// Base and VAT of the rate codes of one percentage: the invoice's from the print rows' columns of each code or
// its lines, the return's from the print rows' columns only (a code its lines have without them stops the note;
// usadas: the return's lines' codes, nullptr for the invoice).
std::optional<Grupo> grupo(kv::Transaction& db, const VistaFactura& v, int porcentaje, const QSet<QString>* usadas,
                           QString& error) {
  QStringList codigos;
  for (const auto& t : kv::filas(db, "SELECT TAIV_COD FROM TARIFA_IVA WHERE TAIV_PORC = ?", {porcentaje}))
    codigos << txt(t[0]);
  if (usadas) {
    const auto c = grupo_por_columnas(v, codigos, *usadas, error);
    if (!c) return std::nullopt;
    return Grupo{.base = c->base, .iva = c->iva};
  }
  Grupo g;
  for (const QString& c : codigos) {
    if (c.isEmpty()) continue;
    const VistaFactura::Tarifa x = v.tarifa(c);
    g.base += x.base;
    g.iva += x.iva;
  }
  return g;
}

// The issuer's establishment: the company block and the municipality of the city to suggest.
void establecimiento(kv::Transaction& db, Json& d) {
  const ValoresPrincipal& cia = fdm->principal();
  d["establishment_name"] = cadena(cia.nombre_compania);
  d["establishment_address"] = cadena(cia.direccion_compania);
  d["establishment_phone"] = cadena(cia.telefonos_compania);
  d["establishment_municipality"] =
      numero_codigo(txt(kv::valor_unico(db, "SELECT FIRST 1 CIUD_CODPT FROM CIUDADES WHERE CIUD_COD = ?",
                                        {conf("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR")})));
}

// The customer, for the document's NIT; dv: the print rows' check digit (the customer notes take the row's).
Json cliente(kv::Transaction& db, const QString& nit, const QString& dv, const QString& telefono) {
  const Cliente c = leer_cliente(db, nit);
  Json j;
  j["identification_number"] = cadena(nit);
  if (c.organizacion == "1") j["dv"] = cadena(dv.isNull() ? c.dv : dv);
  j["name"] = cadena(c.nombre);
  j["phone"] = cadena(telefono);
  j["address"] = cadena(c.direccion);
  j["email"] = cadena(c.correo);
  j["type_document_identification"] = cadena(c.tipo_id);
  j["type_organization_id"] = cadena(c.organizacion);
  j["type_regime_id"] = "1";
  j["merchant_registration"] = "0000-00";
  j["type_liability_id"] = cadena(c.responsabilidad);
  j["municipality_id"] = cadena(c.municipio);
  return j;
}

Json cargos(const char* razon, Decimal descuento, Decimal adicional, Decimal base) {
  Json a = Json::array();
  if (!descuento.esCero())
    a.push_back({{"discount_id", 1},
                 {"charge_indicator", false},
                 {"allowance_charge_reason", razon},
                 {"amount", numero(descuento)},
                 {"base_amount", numero(base)}});
  if (!adicional.esCero())
    a.push_back({{"discount_id", 2},
                 {"charge_indicator", true},
                 {"allowance_charge_reason", "Valor adicional"},
                 {"amount", numero(adicional)},
                 {"base_amount", numero(base)}});
  return a;
}

Json totales(Decimal base, Decimal total, const VistaFactura& v) {
  return {{"line_extension_amount", numero(base)}, {"tax_exclusive_amount", numero(base)},
          {"tax_inclusive_amount", numero(total)}, {"charge_total_amount", numero(v.dec("ADICIONAL"))},
          {"payable_amount", numero(total)},       {"allowance_total_amount", numero(v.dec("DTOMONTO"))}};
}

// The withholdings at the source, of VAT and of ICA, on the base and the VAT.
Json retenciones(const VistaFactura& v, const ClaseDianketrova& t, Decimal base, Decimal iva) {
  Json r = Json::array();
  const int ids[] = {6, 5, 7};
  for (int i = 0; i < 3; ++i)
    if (!v.dec(t.retenciones->montos[i]).esCero())
      r.push_back(impuesto(ids[i], numero(v.dec(t.retenciones->montos[i])), numero(v.dec(t.retenciones->tasas[i])),
                           i == 1 ? numero(iva) : numero(base)));
  return r;
}

// A line of the invoice or the return: the invoice writes its unit code as text, its discount's factor, its
// amounts as stored; the return its unit as a number and its bases to four places.
Json linea(const VistaFactura& v, int i, bool factura) {
  const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), subtotit = v.dec("SUBTOTIT", i);
  Json l;
  l["type_item_identification_id"] = 4;
  l["code"] = cadena(v.texto("ARTICULO", i));
  l["description"] = cadena(v.texto("ARTIDES", i));
  l["base_quantity"] = numero(cant);
  l["invoiced_quantity"] = numero(cant);
  l["unit_measure_id"] = factura ? Json("70") : Json(70);
  l["free_of_charge_indicator"] = prunit.esCero();
  l["price_amount"] = numero(prunit);
  l["line_extension_amount"] = numero(subtotit);
  const Decimal dto = v.dec("DTOITPORC", i);
  if (!dto.esCero()) {
    Json a{{"charge_indicator", false}, {"allowance_charge_reason", "Descuento por item"}};
    if (factura) a["multiplier_factor_numeric"] = numero(dto);
    a["amount"] = numero(v.dec("DTOITMONTO", i));
    a["base_amount"] = factura ? numero(cant * prunit) : cuatro_decimales(prunit * cant);
    l["allowance_charges"] = Json::array({std::move(a)});
  }
  Json t = Json::array();
  t.push_back({{"tax_id", 1},
               {"percent", numero(v.dec("IVAPORC", i))},
               {"tax_amount", numero(v.dec("IVAITMONTO", i))},
               {"taxable_amount", factura ? numero(subtotit) : cuatro_decimales(subtotit)}});
  for (const auto& [columna, id] : {std::pair{"CONSUMO", 2}, std::pair{factura ? "IMPBOLSA" : "ITIMPBA", 10}}) {
    const Decimal monto = v.dec(columna, i);
    if (monto.esCero()) continue;
    t.push_back({{"tax_id", id},
                 {"unit_measure_id", 70},
                 {"tax_amount", numero(monto)},
                 {"per_unit_amount", factura ? numero(cociente(monto, cant, 2)) : por_unidad(monto, cant)},
                 {"base_unit_measure", 1}});
  }
  l["tax_totals"] = std::move(t);
  return l;
}

// The customer note's one line: its concept and amount.
Json linea_nota(const VistaFactura& v) {
  const Decimal monto = v.dec("MONTO");
  Json l;
  l["type_item_identification_id"] = 4;
  l["code"] = "01";
  l["description"] = cadena(v.texto("CONCEPTO"));
  l["base_quantity"] = 1;
  l["invoiced_quantity"] = 1;
  l["unit_measure_id"] = 70;
  l["free_of_charge_indicator"] = false;
  l["price_amount"] = numero(monto);
  l["line_extension_amount"] = numero(monto);
  l["tax_totals"] = Json::array({{{"tax_id", 1},
                                  {"percent", numero(v.dec("IVAPORC"))},
                                  {"tax_amount", numero(v.dec("IVAMONTO"))},
                                  {"taxable_amount", cuatro_decimales(monto)}}});
  return l;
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

QByteArray documento_dianketrova(Envio& e, QString& error) {
  // A note's rows in the currency its print window shows.
  const VistaFactura v(e, e.clase->clase != Clase::Factura && e.moneda_extranjera);
  return documento_dianketrova(e, v, error);
}

QByteArray documento_dianketrova(Envio& e, const VistaFactura& v, QString& error) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const Clase k = e.clase->clase;
  const ClaseDianketrova& t = clase_dianketrova(k);
  const bool factura = k == Clase::Factura, devolucion = k == Clase::Devolucion, nota = !factura && !devolucion;
  error.clear();
  if (v.filas() == 0) {
    error = factura      ? "la factura no se encontró"
            : devolucion ? "la devolución no tiene líneas para enviar"
                         : "la nota no se encontró";
    return {};
  }
  // What each kind reads besides its print rows, and what it cannot go without.
  const Devolucion dv = devolucion ? leer_devolucion(db, e.id) : Devolucion{};
  const NotaCliente nc = nota ? leer_nota_cliente(db, e.clase->tipo, e.id) : NotaCliente{};
  long long numero_doc = 0, numero_factura = 0;
  if (devolucion && !dv.existe) {
    error = "la devolución no tiene líneas para enviar";
    return {};
  }
  if (devolucion && !dv.hay_factura) {
    error = "la devolución no tiene la factura que devuelve";
    return {};
  }
  if (nota && nc.tipo_dian.isEmpty()) {
    error = "el tipo de la nota no tiene su código de la DIAN (NCTI_TIPO)";
    return {};
  }
  if (!factura && !entero(v.texto("NUMERO"), numero_doc)) {
    error = "el número " + v.texto("NUMERO") + " no es un número entero";
    return {};
  }
  if (devolucion && !entero(dv.fact_numero, numero_factura)) {
    error = "el número " + dv.fact_numero + " de la factura no es un número entero";
    return {};
  }
  std::optional<Grupo> g19, g5;
  if (!nota) {
    const QSet<QString> usadas = devolucion ? tarifas_devolucion(db, e.id) : QSet<QString>();
    g19 = grupo(db, v, 19, devolucion ? &usadas : nullptr, error);
    g5 = g19 ? grupo(db, v, 5, devolucion ? &usadas : nullptr, error) : std::nullopt;
    if (!g19 || !g5) return {};
  }

  const Decimal subtotal = v.dec(nota ? "MONTO" : "SUBTOTAL"), total = v.dec(nota ? "TOTAL" : "TOTALFAC"),
                iva = v.dec("IVAMONTO");
  Json d;
  if (factura) {
    const QString n = sin_ceros(v.texto("NUMERO"));
    d["number"] = (e.modo_debug_fe ? "9" + n : n).toLongLong();
  } else {
    d["number"] = numero_doc;
  }
  d["prefix"] = cadena(v.texto(t.prefijo));
  d["type_document_id"] = factura ? Json("1") : Json(k == Clase::Debito ? 5 : 4);
  d["date"] = cadena(v.fecha("FECHA"));
  if (!nota)
    d["time"] = cadena(v.hora());
  else if (!nc.hora.isEmpty())
    d["time"] = cadena(nc.hora);
  if (factura) {
    d["resolution_number"] = cadena(v.texto("AUTORIZACION"));
    const QString orden = txt(kv::valor_unico(db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {e.id}));
    if (!orden.isEmpty()) d["order_reference"] = cadena(orden);
  } else {
    establecimiento(db, d);
  }
  d["send_email"] = "true";
  if (!factura) {
    d["discrepancyresponsecode"] = devolucion ? Json(2) : numero_codigo(nc.tipo_dian);
    d["discrepancyresponsedescription"] = devolucion ? Json("Devolucion mercancia") : cadena(v.texto("CONCEPTO"));
    if (const QString obs = v.texto("OBS"); !obs.isEmpty()) d["notes"] = cadena(obs);
    d["resolution_number"] = "0000000000";
    if (devolucion) {
      d["billing_reference"] = {{"number", cadena(dv.fact_prefijo + QString::number(numero_factura))},
                                {"uuid", cadena(dv.fact_cufe)},
                                {"issue_date", cadena(dv.fact_fecha)}};
    } else if (const QString factele = v.texto("FACTELE"); !factele.isEmpty()) {
      QString pref, num;
      if (!partir_factura(factele, pref, num)) {
        error = "la factura " + factele + " de la nota no termina en 8 dígitos";
        return {};
      }
      d["billing_reference"] = {
          {"number", cadena(pref + num)}, {"uuid", cadena(nc.fact_cufe)}, {"issue_date", cadena(nc.fact_fecha)}};
    }
  }
  d["customer"] = cliente(db, v.texto("NIT"), nota ? QString() : v.texto("DV"), v.texto(t.telefono));
  if (factura) {
    QString metodo =
        txt(kv::valor_unico(db, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
    if (metodo.isEmpty()) metodo = "1";
    const QString contado = txt(kv::valor_unico(db, "SELECT FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id}));
    d["payment_form"] = Json::array({{{"payment_method_id", cadena(metodo)},
                                      {"payment_form_id", contado == "S" ? "1" : "2"},
                                      {"payment_due_date", cadena(v.fecha("VENCE"))},
                                      {"duration_measure", numero(v.dec("DIASVENCE"))}}});
    d["previous_balance"] = "0";
  }
  d[nota ? "requested_monetary_totals" : "legal_monetary_totals"] = totales(subtotal, total, v);
  if (Json a = cargos(t.descuento, v.dec("DTOMONTO"), v.dec("ADICIONAL"), subtotal); !a.empty())
    d["allowance_charges"] = std::move(a);
  Json impuestos = Json::array();
  if (nota) {
    impuestos.push_back(iva.esCero()
                            ? impuesto(1, 0.0, 0, numero(subtotal))
                            : impuesto(1, dos_decimales(iva), numero(v.dec("IVAPORC")), dos_decimales(subtotal)));
  } else {
    if (!g19->base.esCero()) impuestos.push_back(impuesto(1, dos_decimales(g19->iva), 19, dos_decimales(g19->base)));
    if (!g5->base.esCero()) impuestos.push_back(impuesto(1, dos_decimales(g5->iva), 5, dos_decimales(g5->base)));
    const Decimal exento = v.dec("SUMAEX");
    if (!exento.esCero()) impuestos.push_back(impuesto(1, factura ? Json(0) : Json(0.0), 0, numero(exento)));
  }
  d["tax_totals"] = std::move(impuestos);
  if (Json r = retenciones(v, t, subtotal, iva); !r.empty()) d["with_holding_tax_total"] = std::move(r);
  if (factura) {
    const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
    if (!obs.isEmpty()) d["notes"] = cadena(obs);
  }
  Json lineas = Json::array();
  if (nota)
    lineas.push_back(linea_nota(v));
  else
    for (int i = 0; i < v.filas(); ++i) lineas.push_back(linea(v, i, factura));
  d[t.lineas] = std::move(lineas);
  // Every line of the document goes after a CR LF, the opening brace too.
  return texto_nota(d, true);
}

void ruta_dianketrova(Envio& e) {
  e.proveedor_fe = "DIANKETROVA";
  const Clase k = e.clase->clase;
  const ClaseDianketrova& t = clase_dianketrova(k);
  QString url;
  if (k == Clase::Factura) {
    url = e.proveedor.url_fe;
  } else if (k == Clase::Devolucion) {
    const QString base = e.proveedor.url_fe;
    url = base.isEmpty()
              ? QString()
              : base + "/public/api/ubl2.1/credit-note" + (e.modo_debug_fe ? "/" + e.proveedor.token_fe : QString());
  } else {
    const QString base = conf_fe("URL WEBSERVICE FACTURA ELECTRONICA");
    url = base.isEmpty() ? QString() : base + (k == Clase::Debito ? "debit-note" : "credit-note");
  }
  // Without a usable address the document is not even built.
  const bool de_fila = k == Clase::Factura || k == Clase::Devolucion;
  if (!direccion_valida(e, url, de_fila ? kEnAutorizacion : kEnConfiguracion)) return;
  QString error;
  const QByteArray documento = documento_dianketrova(e, error);
  if (!error.isEmpty()) return avisar(e, titulo_documento(e) + " no se envió a DIANKETROVA: " + error + ".");
  e.log_rest = t.titulo + e.prefijo + e.numero;
  const kv::net::Respuesta r = intercambiar(e, ClienteFe::Principal, ModoFe::Envio, url, documento);
  if (!aceptada(r)) {
    const QString m = texto_fallo(e, r, t.largo_rechazo);
    return t.bloquea ? rechazar(e, m) : avisar(e, m);
  }
  // The answer: validated, its code before the member that follows it, the document it names.
  const auto j = leer_respuesta(r.cuerpo);
  if (t.validada && (!j || valor_antes_de(*j, "IsValid", "StatusCode") != "true")) {
    const QString m = j ? mensaje_rechazo(e, r) : QString();
    return avisar(
        e, j && j->contains("ErrorMessage") ? m : titulo_documento(e) + " no quedó enviada: DIANKETROVA no la validó.");
  }
  const QString codigo = j ? valor_antes_de(*j, t.clave, t.siguiente) : QString();
  if (!codigo_valido(codigo, 120)) return avisar(e, sin_codigo(e));
  // The number as sent: the invoice's in test mode with its "9" in front.
  const QString numero = (k == Clase::Factura && e.modo_debug_fe ? "9" : "") + sin_ceros(e.numero);
  if (const QString m = otro_documento(e, e.prefijo, numero, documento_nombrado(*j, "prefix", "number")); !m.isEmpty())
    return avisar(e, m);
  guardar_codigo(e, codigo);
}

}  // namespace kv::fe
