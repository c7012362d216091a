// DISPAPELES: every kind as DISPAPELES' JSON document version "21" (acquirer, payment, additional fields,
// discounts and charges, lines with their own taxes, document taxes and withholdings), posted to the provider
// row's address with the provider's header lines; a processed answer's code and, for the invoice and the return,
// the authority's date and time are stored. The supplier notes go as support documents ("7") and their
// adjustment notes ("10").
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/datos_web.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "einvoice/web_fe.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// What each kind sends and stores where they differ.
struct ClaseDispapeles {
  // Joined with the prefix and number to make the log entry: "Enviar FACTURA " with prefix FE and
  // number 123 gives "Enviar FACTURA FE123", so the trailing space matters.
  const char* titulo;       // the log entry's title
  // Read when the exchange itself is not accepted. An answer that arrives with a state other than
  // processed goes out as a notice whatever this says.
  bool bloquea;             // a refusal blocks the point of sale
  // Also decides how ruta_dispapeles stores the code: with nullptr the code is saved alone,
  // otherwise the code and this column are saved in the same call.
  const char* fecha;        // the column of the authority's date and time; nullptr: not stored
  bool mensaje_fe = false;  // its refusals go through the window's e-document message (the supplier notes)
};

// The records are static, so the returned reference stays valid after the call. The choice goes by
// position in por_clase: a record moved in that argument list would give its title, blocking rule
// and date column to another kind.
const ClaseDispapeles& clase_dispapeles(Clase k) {
  static const ClaseDispapeles factura{.titulo = "Enviar FACTURA ", .bloquea = true, .fecha = "FACT_FECHADIAN"};
  static const ClaseDispapeles devolucion{.titulo = "Enviar Devolucion ", .bloquea = true, .fecha = "DEVT_FECHADIAN"};
  static const ClaseDispapeles debito{.titulo = "Enviar Nota Debito ", .bloquea = false, .fecha = nullptr};
  static const ClaseDispapeles credito{.titulo = "Enviar Nota Credito ", .bloquea = false, .fecha = nullptr};
  // The purchase invoice and return have no DISPAPELES route (their kinds do not name the key).
  static const ClaseDispapeles sin_ruta{.titulo = "", .bloquea = false, .fecha = nullptr};
  static const ClaseDispapeles debito_proveedor{
      .titulo = "Enviar CARGO ", .bloquea = false, .fecha = nullptr, .mensaje_fe = true};
  static const ClaseDispapeles credito_proveedor{
      .titulo = "Enviar NOTA DS ", .bloquea = false, .fecha = nullptr, .mensaje_fe = true};
  return por_clase(k, factura, devolucion, debito, credito, sin_ruta, sin_ruta, debito_proveedor, credito_proveedor);
}

// Turns a database value into trimmed text, with null as empty text. The trimming matters where
// the result is a key or is compared, as with the rate codes and the "S" flags.
QString txt_dispapeles(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// Trimmed so that the callers' comparisons with "SI" and their tests for an empty setting are not
// upset by stray blanks.
QString conf(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

Json dos(Decimal d) { return dos_decimales(d); }
// "Two decimals" as a string member: "1234.50".
Json texto_dos(Decimal d) { return cadena(d.redondeado(2, Redondeo::MitadPar).toString(2)); }

// One named additional field. The callers give order 0 to the document's fields and 20 to the
// foreign-currency fields of the invoice's lines.
Json campo(const QString& nombre, const QString& valor, int orden) {
  return {{"nombreCampo", cadena(nombre)}, {"valorCampo", cadena(valor)}, {"seccion", 0}, {"orden", orden}};
}

// A tax entry: the code, its members in the order given, isAutoRetenido.
Json impuesto(const char* codigo, std::initializer_list<std::pair<const char*, Json>> miembros, bool retenido) {
  Json j;
  j["codigoImpuestoRetencion"] = codigo;
  for (const auto& [nombre, valor] : miembros) j[nombre] = valor;
  j["isAutoRetenido"] = retenido;
  return j;
}

// The withholdings at the source, of VAT and of ICA of the invoice and the return: their amount and rate, on
// the base (the VAT's on the VAT).
void retenciones(Json& todos, const VistaFactura& v, Decimal iva, Decimal base) {
  // Each tuple is the tax code with the print columns of its amount and rate. The notes' columns
  // have other names (RTFTE, RTIVA, RTICA), which is why they have their own function,
  // retenciones_nota.
  for (const auto& [codigo, monto, porc] :
       {std::tuple{"06", "RTEFTEMONTO", "RTEFTEPORC"}, std::tuple{"05", "RTEIVAMONTO", "RTEIVAPORC"},
        std::tuple{"07", "RTEICAMONTO", "RTEICAPORC"}}) {
    if (v.dec(monto).esCero()) continue;
    // With a base of 100000 and VAT of 19000, codes 06 and 07 report 100000 as their base and code
    // 05 reports 19000. The code is wrapped in QString so that the comparison is of text and not
    // of pointers.
    todos.push_back(impuesto(codigo,
                             {{"valorImpuestoRetencion", numero(v.dec(monto))},
                              {"porcentaje", numero(v.dec(porc))},
                              {"baseimponible", QString(codigo) == "05" ? numero(iva) : dos(base)}},
                             true));
  }
}

// Builds the customer or supplier block from the third party's record and its place. A null dv
// leaves the check digit out. The name and the address are HTML-encoded here, so callers pass them
// raw. nota_proveedor corrects some members afterwards.
Json adquirente(const nota::Tercero& t, const nota::Lugar& l, const QString& numero, const QString* dv,
                const QString& telefono) {
  Json a;
  a["tipoPersona"] = numero_codigo(t.natural);
  a["nombreCompleto"] = cadena(kv::Htmlencode(t.nom));
  a["tipoIdentificacion"] = numero_codigo(t.tiid_codigo);
  a["numeroIdentificacion"] = cadena(numero);
  // The check digit needs both a digit from the caller and the person type "1"; other person types
  // go without the member even when a digit is given.
  if (dv && t.natural == "1") a["digitoverificacion"] = cadena(*dv);
  a["regimen"] = 48;
  a["email"] = cadena(t.email);
  a["telefono"] = cadena(telefono);
  a["direccion"] = cadena(kv::Htmlencode(t.dir));
  a["pais"] = cadena(l.paiscod);
  a["paisnombre"] = cadena(l.paisnom);
  // The department's code is the first two characters of the city's code: city "05001" gives
  // department "05".
  a["departamento"] = cadena(l.codciu.left(2));
  a["nombreDepartamento"] = cadena(l.dpto);
  a["ciudad"] = cadena(l.codciu);
  a["descripcionCiudad"] = cadena(l.ciu);
  a["codigoPostal"] = cadena(t.zona);
  a["envioPorEmailPlataforma"] = "email";
  a["Tipoobligacion"] = cadena(t.resprut);
  if (!t.matricula.isEmpty()) a["matriculaMercantil"] = cadena(t.matricula);
  return a;
}

// The document's opening members, whatever the kind.
void cabecera(Json& d, const Proveedor& p, const QString& prefijo, const QString& folio, const QString& fecha_hora,
              qlonglong lineas, bool aplica, const QString& vendedor, const QString& nombre_vendedor) {
  // The account's identifiers come from the installation's settings, while the password and the
  // token come from the provider row. The finished document therefore holds credentials, and
  // ruta_dispapeles sends it marked as such.
  d["idEmpresa"] = cadena(kv::ajuste_instalacion("id_empresa_dispapeles"));
  d["usuario"] = cadena(kv::ajuste_instalacion("usuario_dispapeles"));
  d["contrasenia"] = cadena(p.clave_fe);
  d["token"] = cadena(p.token_fe);
  d["version"] = "21";
  d["prefijo"] = cadena(prefijo);
  // Sent as a number, so leading zeros disappear: "000123" goes as 123. The comparison with the
  // answer in ruta_dispapeles strips the zeros too.
  d["consecutivo"] = folio.toLongLong();
  d["fechafacturacion"] = cadena(fecha_hora);
  d["idErp"] = "";
  d["CantidadLineas"] = lineas;
  // The invoice and the return pass false when the customer is the point of sale's own tax number,
  // the invoice also in contingency; the customer notes pass true.
  d["aplicafel"] = aplica ? "SI" : "NO";
  d["codigovendedor"] = cadena(vendedor);
  d["nombrevendedor"] = cadena(nombre_vendedor);
  // Branch 0 means no branch, and the member is then left out instead of being sent as "0".
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
}

// Writes the operation type and what goes with it: the modified invoice when the note refers to
// one, otherwise a billing period. The caller gives both operation codes, for example "20" with a
// reference and "22" without for a return.
void referencia(Json& d, const nota::Datos& n, const QDate& periodo, const char* con, const char* sin) {
  d["tipoOperacion"] = n.con_referencia ? con : sin;
  if (!n.con_referencia) {
    // The period is one whole day, from 00:00:00 to 23:59:59 at offset -05:00. The list is
    // assigned, not appended to, so a caller that needs more additional fields must add them to
    // this list after the call.
    const QString f = nota::dia(periodo);
    d["listaCamposAdicionales"] =
        Json::array({{{"nombreCampo", "PERIODO_FAC_INICIAL"}, {"fecha", cadena(f + "T00:00:00-05:00")}},
                     {{"nombreCampo", "PERIODO_FAC_FINAL"}, {"fecha", cadena(f + "T23:59:59-05:00")}}});
  } else {
    d["listaFacturasModificadas"] = Json::array({{{"tipoDocumentoFacturaModificada", "1"},
                                                  {"prefijoFacturaModificada", cadena(n.factura.pref)},
                                                  {"consecutivoFacturaModificada", n.factura.numero.toLongLong()}}});
  }
}

// The acquirer of a document with lines: its customer, or its detail customer when the notices go to it.
struct Adquirente {
  Json json;
  // Kept beside the JSON because the invoice chooses its document type by the customer's country.
  QString pais;
};
// The detail customer (PACIENTE) replaces NIT when the row has one and the setting is "SI". The
// document's DV column belongs to NIT, so no check digit is sent for the detail customer.
Adquirente adquirente_documento(kv::Transaction& db, const VistaFactura& v) {
  const QString nit = v.texto("NIT"), paciente = v.texto("PACIENTE");
  const bool es_paciente =
      !paciente.isEmpty() && conf("FACTURACION", "FACTURAS",
                                  "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE") == "SI";
  const QString cliente = es_paciente ? paciente : nit;
  const nota::Tercero t = nota::leer_tercero(db, cliente);
  const nota::Lugar l = nota::leer_lugar(db, cliente);
  const QString dv = v.texto("DV");
  return {adquirente(t, l, cliente, es_paciente ? nullptr : &dv, v.texto("TELEFONO")), l.paiscod};
}

// Whether the document's extra is a tip: the tip percentage setting is not zero. nullopt with 'error' set when
// the setting is not a number.
std::optional<bool> propina(Decimal extra, QString& error) {
  // A discount or no extra at all returns before the setting is read, so a setting that is not a
  // number stops just the documents that carry a charge.
  if (extra <= Decimal()) return false;
  const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
  const QString t = conf("FACTURACION", "FACTURAS", clave);
  // An empty setting counts as 0, which means the extra is not a tip and is labelled "Valor
  // Extra".
  const auto x = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
  if (!x) {
    error = "la configuración \"" + QString(clave) + "\" no es un número (" + t + ").";
    return std::nullopt;
  }
  return !x->esCero();
}

// The VAT rates, by code.
struct TarifaIva {
  Decimal porc;
  // True when TAIV_EXCLUIDO is "S". Excluded is not the same as a rate of 0 %: it gives a line
  // another kind of tax and keeps the rate out of the document's 0 % group.
  bool excluido;
};
using Tarifas = QHash<QString, TarifaIva>;
// Reads columns by position, so the order of kTarifas and the indexes here must change together. A
// repeated code keeps the last row read.
Tarifas leer_tarifas(const std::vector<QVariantList>& filas) {
  Tarifas t;
  for (const auto& f : filas) t.insert(txt_dispapeles(f[0]), {kv::decimal_de(f[1]), txt_dispapeles(f[2]) == "S"});
  return t;
}
constexpr const char* kTarifas = "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA";

// The payment member: what it totals and when it falls due.
struct Pago {
  // bruto is written both as the gross total and as the taxable base. con_impuestos is the amount
  // before the extra for the invoice and the return, and total is what is finally owed.
  Decimal bruto, con_impuestos, total;
  // 1 for a cash sale and 2 for credit. The invoice sets it from FACT_CONTADO; the return and the
  // customer notes keep the 1.
  int tipocompra = 1;
  // The days of credit. Kinds that do not set it send 0.
  qlonglong periodo = 0;
  QString vence;
  // Pesos per unit of the other currency. The value 1 stands for a document in pesos and
  // suppresses all the exchange members, so callers turn a stored 0 into 1 first.
  Decimal trm{1};
  QString fecha_tasa;
  std::optional<QString> moneda;  // the currency's code, when the kind writes it
  // Signed: below zero it is a discount and above zero a charge.
  Decimal extra;
  bool extra_como_texto = true;  // the extra's discount or charge as text (the notes) or a number (the invoice)
};
// Writes the payment block shared by the invoice, the return and the customer notes. The currency
// stays "COP" even with an exchange rate, because the amounts are in pesos and the other currency
// appears just in the exchange members.
Json pago(const Pago& p) {
  Json j;
  j["moneda"] = "COP";
  j["totalimportebruto"] = dos(p.bruto);
  j["totalbaseimponible"] = dos(p.bruto);
  j["totalbaseconimpuestos"] = dos(p.con_impuestos);
  j["totalfactura"] = numero(p.total);
  j["tipocompra"] = p.tipocompra;
  j["periododepagoa"] = p.periodo;
  j["fechavencimiento"] = cadena(p.vence);
  if (p.trm != Decimal(1)) {
    j["trm"] = texto_dos(p.trm);
    j["fechaTasaCambio"] = cadena(p.fecha_tasa);
    if (p.moneda) j["codigoMonedaCambio"] = cadena(*p.moneda);
  }
  const auto importe = [&](Decimal x) { return p.extra_como_texto ? texto_dos(x) : dos(x); };
  // An extra of -500 becomes a totalDescuento of 500 and one of 500 a totalCargos of 500; both are
  // written as positive amounts and an extra of 0 writes neither.
  if (p.extra < Decimal()) j["totalDescuento"] = importe(-p.extra);
  if (p.extra > Decimal()) j["totalCargos"] = importe(p.extra);
  return j;
}

// The extra as the document's discount (when allowed) or charge, each as a percentage of its base.
void descuento_cargo(Json& d, Decimal extra, bool descuento, Decimal base_descuento, Decimal base_cargo,
                     const char* cargo) {
  // For an extra of -5000 on a base of 100000 the percentage is 5000 * 100 / 100000 = 5. The sign
  // is turned so that the percentage and the amount are both positive.
  if (extra < Decimal() && descuento)
    d["listaDescuentos"] =
        Json::array({{{"codigoDescuento", "00"},
                      {"porcentajeDescuento", numero(cociente(-extra * Decimal(100), base_descuento, 2))},
                      {"descuento", dos(-extra)},
                      {"descripcion", "Descuento final"}}});
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", cargo},
                                     {"porcentajeCargo", numero(cociente(extra * Decimal(100), base_cargo, 2))},
                                     {"valorCargo", dos(extra)}}});
}
// The invoice and the return list a negative extra as a document discount when this setting is
// "SI". The customer notes do not ask and pass true.
bool descuento_despues_de_iva() {
  return conf("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI";
}

// What the kinds' lines differ in.
struct LineaDispapeles {
  // Multiplies the line's base, its total and its VAT, 04 and 35 amounts. The quantity and the
  // unit price go as stored.
  Decimal factor{1};
  Decimal dtoporc;         // the document's discount percentage, added to a discounted line's
  // Set for the return. The invoice takes SUBTOTIT as it stands.
  bool base_neta = false;  // the base leaves out the line's sugared-drinks and ultra-processed taxes
  bool lote = false;       // the lot and its expiry follow the product's name
  bool inalc_dos = false;  // the consumption tax's rate with two decimals
  // One stored amount stands for both the bag and the sugared-drinks tax of a line: a sugared drink's (ITIMPBAU)
  // is reported as such, the rest as bag tax, never both.
  bool azucaradas_aparte = false;
  // The unit value of a sample line (no price and not fully discounted).
  std::function<Json(const QString& articulo, int i)> referencia;
  // Members after the kind of tax (the invoice's foreign-currency fields).
  std::function<void(Json& l, int i)> adicionales;
};

// Builds one detail line for the invoice or the return. What differs between them comes in k, so a
// change made here reaches both kinds. The taxes are listed per line and have to agree with the
// totals that impuestos_documento writes for the whole document.
Json linea(const nota::Lineas& f, int i, const Tarifas& tarifas, const LineaDispapeles& k) {
  const Decimal cant = f.dec("CANT", i), prunit = f.dec("PRUNIT", i), dto = f.dec("DTOITPORC", i),
                consumo = f.dec("CONSUMO", i), bolsa = f.dec("IMPBOLSA", i), ba = f.dec("ITIMPBA", i),
                bau = f.dec("ITIMPBAU", i), up = f.dec("ITIMPUPM", i), inalc = f.dec("INALC", i);
  const QString articulo = f.texto("ARTICULO", i);
  // For a return line with SUBTOTIT 10000, ITIMPBA 300, ITIMPUPM 200 and factor 1 the base is
  // 9500. The same figure is the price without taxes and the base of the 01, 04 and 35 entries.
  const Decimal base = (k.base_neta ? f.dec("SUBTOTIT", i) - ba - up : f.dec("SUBTOTIT", i)) * k.factor;
  // A line counts as a sample when it has no price or is discounted in full; either way nothing is
  // charged for it.
  const bool muestra = prunit.esCero() || dto == Decimal(100);
  Json l;
  l["codigoproducto"] = cadena(articulo);
  l["tipocodigoproducto"] = 999;
  QString nombre = kv::Htmlencode(f.texto("ARTIDES", i));
  if (k.lote && !f.texto("LOTE", i).isEmpty()) {
    // A lot without a valid expiry date keeps the label with nothing after it. With both, the name
    // ends like "lote:A12 F.V.:2026/05/31" after a tab.
    const QDate vence = f.v.valor("VLOTE", i).toDate();
    nombre += "\tlote:" + f.texto("LOTE", i) + " F.V.:" + (vence.isValid() ? vence.toString("yyyy/MM/dd") : "");
  }
  l["nombreProducto"] = cadena(nombre);
  if (!f.texto("REFITEM", i).isEmpty()) l["referencia"] = cadena(kv::Htmlencode(f.texto("REFITEM", i)));
  l["cantidad"] = numero(cant);
  l["unidadmedida"] = 94;
  l["preciosinimpuestos"] = dos(base);
  l["preciototal"] = dos(f.dec("TOTAL", i) * k.factor);
  // A line with no price needs a value to refer to, which the kind supplies. A line discounted by
  // 100 % already has its price and keeps it, and one with neither price nor charge goes with 0.
  l["valorunitario"] = prunit.esCero() && dto != Decimal(100) ? k.referencia(articulo, i) : numero(prunit);
  if (muestra) {
    l["muestracomercial"] = 2;
    l["muestracomercialcodigo"] = 1;
  }
  const auto t = tarifas.constFind(f.texto("TARIFA", i));
  // 2 for an excluded rate, 3 for 0 % and 1 for a taxed line. Exclusion is tested first because an
  // excluded line can also show 0 %, which would make it a 3. A rate code not in the table is
  // judged by the line's percentage.
  l["tipoImpuesto"] = t != tarifas.cend() && t->excluido ? 2 : (f.dec("IVAPORC", i).esCero() ? 3 : 1);
  if (k.adicionales) k.adicionales(l, i);
  // The two percentages are added, not applied one after the other: 10 % on the line and 5 % on
  // the document give 15 %. On 2 units at 1000 the discount is 2 * 1000 * 15 / 100 = 300.
  const Decimal porc_dto = dto.esCero() ? k.dtoporc : dto + k.dtoporc;
  if (!porc_dto.esCero())
    l["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                         {"porcentajeDescuento", dos(porc_dto)},
                                         {"descuento", dos(cant * prunit * porc_dto / Decimal(100))},
                                         {"descripcion", "Descuento item"}}});
  Json imp = Json::array();
  // A line reports the consumption tax 04 or the VAT 01, not both. Without the former, the 01
  // entry is written even at 0 %, so the list of taxes is never empty.
  if (!inalc.esCero())
    imp.push_back(impuesto("04",
                           {{"porcentaje", k.inalc_dos ? dos(f.dec("INALCP", i)) : numero(f.dec("INALCP", i))},
                            {"valorImpuestoRetencion", dos(inalc * k.factor)},
                            {"baseimponible", dos(base)}},
                           false));
  else
    imp.push_back(impuesto("01",
                           {{"porcentaje", numero(f.dec("IVAPORC", i))},
                            {"valorImpuestoRetencion", dos(f.dec("IVAITMONTO", i) * k.factor)},
                            {"baseimponible", dos(base)}},
                           false));
  // This tax is a fixed amount per unit, so the percentage is 0 and the base is the tax of one
  // unit: 600 on 3 units gives 200. The bag tax below follows the same scheme.
  if (!consumo.esCero())
    imp.push_back(impuesto("02",
                           {{"porcentaje", 0},
                            {"baseimponible", numero(cociente(consumo, cant, 2))},
                            {"valorImpuestoRetencion", numero(consumo)}},
                           false));
  // For the invoice, a line with ITIMPBAU other than zero skips this entry and reports its amount
  // under 34, and a line with zero does the reverse. For the return the flag is off and each
  // amount is reported on its own.
  if (!bolsa.esCero() && !(k.azucaradas_aparte && !bau.esCero()))
    imp.push_back(impuesto("10",
                           {{"porcentaje", 0},
                            {"baseimponible", numero(cociente(bolsa, cant, 2))},
                            {"valorImpuestoRetencion", numero(bolsa)}},
                           false));
  // Here the percentage holds the stored rate ITIMPBAU and the base the stored ITIMPBAC, so
  // neither is worked out from the amount.
  if (!ba.esCero() && !(k.azucaradas_aparte && bau.esCero()))
    imp.push_back(impuesto("34",
                           {{"porcentaje", numero(bau)},
                            {"baseimponible", dos(f.dec("ITIMPBAC", i))},
                            {"valorImpuestoRetencion", numero(ba)}},
                           false));
  if (!up.esCero())
    imp.push_back(impuesto("35",
                           {{"porcentaje", numero(f.dec("ITIMPUPP", i))},
                            {"valorImpuestoRetencion", dos(up * k.factor)},
                            {"baseimponible", dos(base)}},
                           false));
  l["listaImpuestos"] = std::move(imp);
  return l;
}

// The document's taxes besides its VAT groups, as each kind adds them up.
struct Impuestos {
  Decimal consumo;
  // A ready JSON value and not a Decimal, because the kinds format it differently: the return
  // writes two decimals when there is no quantity to divide by. porc_up is JSON for a similar
  // reason.
  Json base_consumo;
  // The document's bag tax and the number of bags; their quotient is the base reported, the tax of
  // one bag.
  Decimal bolsas, cant_bolsa;
  Decimal azucaradas, porc_azucaradas, base_azucaradas;
  Decimal base_up;
  Json porc_up;
  // The bases of the withholdings: iva for the one on VAT, base_retenciones for the other two.
  Decimal iva, base_retenciones;
};

// The document's taxes: VAT by rate group (0, 19 and 5 %, from the rate codes of each percentage), the
// consumption taxes, then the withholdings.
Json impuestos_documento(const VistaFactura& v, const Tarifas& tarifas, const Impuestos& x) {
  // Adds up the print row's base and VAT over every rate code that passes the test. Two codes of
  // 19 % with bases 1000 and 500 become one entry with base 1500 and VAT 285.
  auto grupo = [&](auto pertenece) {
    VistaFactura::Tarifa g;
    for (auto t = tarifas.cbegin(); t != tarifas.cend(); ++t) {
      if (t.key().isEmpty() || !pertenece(t.key(), t.value())) continue;
      const VistaFactura::Tarifa c = v.tarifa(t.key());
      g.base += c.base;
      g.iva += c.iva;
    }
    return g;
  };
  // Code "0" is kept out of this sum because its base is in another column, SUMAEX, added just
  // below. Excluded rates stay out altogether.
  VistaFactura::Tarifa g0 =
      grupo([](const QString& cod, const TarifaIva& t) { return t.porc.esCero() && cod != "0" && !t.excluido; });
  const auto t0 = tarifas.constFind("0");
  // When the table has no code "0" it counts as not excluded, so SUMAEX is still added to the 0 %
  // group.
  if (!(t0 != tarifas.cend() && t0->excluido)) g0.base += v.dec("SUMAEX");
  const auto g19 = grupo([](const QString&, const TarifaIva& t) { return t.porc == Decimal(19); });
  const auto g5 = grupo([](const QString&, const TarifaIva& t) { return t.porc == Decimal(5); });
  Json todos = Json::array();
  // The test is on the base and not on the VAT: the 0 % group has no VAT but must be reported when
  // something was sold at that rate.
  for (const auto& [g, p] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero())
      todos.push_back(impuesto(
          "01", {{"valorImpuestoRetencion", dos(g.iva)}, {"porcentaje", p}, {"baseimponible", dos(g.base)}}, false));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto("04",
                             {{"valorImpuestoRetencion", dos(v.dec("TOTINALC"))},
                              {"porcentaje", 8},
                              {"baseimponible", dos(v.dec("SUMAINALC"))}},
                             false));
  if (!x.consumo.esCero())
    todos.push_back(impuesto(
        "02", {{"porcentaje", 0}, {"baseimponible", x.base_consumo}, {"valorImpuestoRetencion", numero(x.consumo)}},
        false));
  // The caller must already have taken the sugared-drinks tax out of this amount when both share
  // one stored total, or it would be reported here and again under 34.
  if (!x.bolsas.esCero())
    todos.push_back(impuesto("10",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(x.bolsas, x.cant_bolsa, 2))},
                              {"valorImpuestoRetencion", numero(x.bolsas)}},
                             false));
  if (!x.azucaradas.esCero())
    todos.push_back(impuesto("34",
                             {{"porcentaje", numero(x.porc_azucaradas)},
                              {"baseimponible", dos(x.base_azucaradas)},
                              {"valorImpuestoRetencion", numero(x.azucaradas)}},
                             false));
  if (!v.dec("TOTIMPUP").esCero())
    todos.push_back(impuesto("35",
                             {{"valorImpuestoRetencion", dos(v.dec("TOTIMPUP"))},
                              {"baseimponible", dos(x.base_up)},
                              {"porcentaje", x.porc_up}},
                             false));
  // Withholdings are reported for the document as a whole; linea does not write them.
  retenciones(todos, v, x.iva, x.base_retenciones);
  return todos;
}

// Builds the customer return. It gives an empty result with error set when the tip setting is not
// a number or a rate in use has no columns in the print row; both are checked before any of the
// document is built.
QByteArray devolucion(kv::Transaction& db, const nota::Datos& n, const Proveedor& p, QString& error) {
  const VistaFactura& v = *n.v;
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC"), subtotal = v.dec("SUBTOTAL"),
                adicional = v.dec("ADICIONAL"), dtomonto = v.dec("DTOMONTO");
  const auto con_propina = propina(extra, error);
  if (!con_propina) return {};
  const Tarifas tarifas = leer_tarifas(kv::filas(db, kTarifas));
  // A rate with code 3 needs the columns SUMA3 and IVA3, which impuestos_documento adds up later.
  // Stopping here keeps a used rate from dropping out of the totals while its lines are still
  // sent.
  for (auto t = tarifas.cbegin(); t != tarifas.cend(); ++t) {
    const QString& codigo = t.key();
    // A code no line has adds nothing; one the lines have cannot be told apart.
    if ((!v.tiene("SUMA" + codigo) || !v.tiene("IVA" + codigo)) && nota::usa_tarifa(n, codigo)) {
      error = "La tarifa de IVA " + codigo + " no tiene columnas SUMA" + codigo + " e IVA" + codigo +
              " en la impresión de la devolución.";
      return {};
    }
  }
  const QString nit_punto =
      txt_dispapeles(kv::valor_unico(db, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  cabecera(d, p, n.prefijo, n.folio, nota::dia(n.fecha) + "T" + n.hora, v.dec("NUMITEMS").entero(),
           nit_punto.isEmpty() || v.texto("NIT") != nit_punto, v.texto("VENDEDOR"), v.texto("NOMVENDEDOR"));
  d["listaAdquirentes"] = Json::array({adquirente_documento(db, v).json});
  d["tipodocumento"] = "2";
  d["codigoPlantillaPdf"] = 7;
  referencia(d, n, n.factura.fecha, "20", "22");
  // 2 when the referenced invoice exists and its total equals the return's, so that the whole
  // invoice is returned; 1 for a partial return or one without a reference.
  d["tiponota"] = n.con_referencia && n.factura.existe && n.factura.total == totalfac ? 2 : 1;
  // The consumption and bag taxes are inside SUBTOTAL and are taken out to get the gross amount.
  // The total before the extra is worked back: a TOTALFAC of 105000 with an extra of 5000 and no
  // ADICIONAL gives 100000.
  Pago pg{.bruto = subtotal - n.totconsumo - n.totimpbolsa - dtomonto + adicional,
          .con_impuestos = totalfac + adicional - extra,
          .total = totalfac,
          .vence = nota::dia(n.fecha),
          .trm = n.trm,
          .fecha_tasa = nota::dia(n.fecha),
          .extra = extra};
  // Without an ISO code the member stays unset, and pago leaves out the currency code while still
  // writing the rate.
  if (!n.moneda_iso.isEmpty()) pg.moneda = n.moneda_iso;
  d["pago"] = pago(pg);
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  const Decimal total1 = v.dec("TOTAL");
  // A discount is measured on the total before it: with TOTAL 95000 and an extra of -5000 the base
  // is 100000, so 5 %. A charge is measured on TOTAL itself.
  descuento_cargo(d, extra, descuento_despues_de_iva(), total1 - extra, total1,
                  *con_propina ? "Propina" : "Valor Extra");

  const LineaDispapeles k{.factor = n.factor,
                          .dtoporc = v.dec("DTOPORC"),
                          .base_neta = true,
                          .inalc_dos = true,
                          .referencia = [&](const QString&, int i) {
                            // The reference value of a sample line is the fixed price read with
                            // the return, or 1 when there is none, so it does not go as zero.
                            const Decimal fijo = n.dec("PRECIOFIJO", i);
                            return fijo.esCero() ? dos(Decimal(1)) : numero(fijo);
                          }};
  const nota::Lineas filas{v, &n};
  Json lineas = Json::array();
  Decimal max_bau, suma_bac;
  for (int i = 0; i < n.filas(); ++i) {
    // The document has a single 34 entry, so it takes the highest rate of the lines and the sum of
    // their bases.
    max_bau = std::max(max_bau, n.dec("ITIMPBAU", i));
    suma_bac += n.dec("ITIMPBAC", i);
    lineas.push_back(linea(filas, i, tarifas, k));
  }
  d["listaDetalle"] = std::move(lineas);
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) d["observacion"] = cadena(obs);
  // Has to follow the loop over the lines, which gathers the rate and base of the 34 entry. With
  // no quantity for the consumption tax, the whole tax is its base, which avoids dividing by zero.
  d["listaImpuestos"] = impuestos_documento(
      v, tarifas,
      {.consumo = n.totconsumo,
       .base_consumo = n.cantconsumo.esCero() ? dos(n.totconsumo) : numero(cociente(n.totconsumo, n.cantconsumo, 2)),
       .bolsas = n.totimpbolsa,
       .cant_bolsa = n.cantbolsa,
       .azucaradas = v.dec("TOTIMPBA"),
       .porc_azucaradas = max_bau,
       .base_azucaradas = suma_bac,
       .base_up = n.baseup,
       .porc_up = numero(n.maximpupp),
       .iva = v.dec("IVAMONTO"),
       .base_retenciones = subtotal - n.totconsumo});
  return texto_documento(d);
}

// A line of a note without lines: its concept, one unit of the price without taxes given.
Json linea_concepto(const VistaFactura& v, Decimal sin_impuestos, Decimal total, int tipo_impuesto) {
  // The quantity is one, so the unit value is the total. The caller adds the list of taxes, and a
  // discount if there is one.
  Json x;
  x["codigoproducto"] = "01";
  x["tipocodigoproducto"] = 999;
  x["nombreProducto"] = cadena(kv::Htmlencode(v.texto("CONCEPTO")));
  x["cantidad"] = dos(Decimal(1));
  x["unidadmedida"] = 94;
  x["preciosinimpuestos"] = dos(sin_impuestos);
  x["preciototal"] = dos(total);
  x["valorunitario"] = numero(total);
  x["tipoImpuesto"] = tipo_impuesto;
  return x;
}

// The notes' withholdings (their print rows' RTFTE, RTIVA and RTICA columns), each on the amount, the VAT
// withholding on base_iva.
void retenciones_nota(Json& impuestos, const VistaFactura& v, Decimal monto, Json base_iva) {
  // The caller chooses the base of the VAT withholding: the customer notes pass the note's amount
  // and the supplier notes its VAT.
  struct Retencion {
    const char* codigo;
    const char* monto;
    const char* porcentaje;
  };
  for (const Retencion& r : {Retencion{.codigo = "06", .monto = "RTFTEMONTO", .porcentaje = "RTFTEPORC"},
                             Retencion{.codigo = "05", .monto = "RTIVAMONTO", .porcentaje = "RTIVAPORC"},
                             Retencion{.codigo = "07", .monto = "RTICAMONTO", .porcentaje = "RTICAPORC"}}) {
    const Decimal valor = v.dec(r.monto);
    if (valor.esCero()) continue;
    impuestos.push_back(impuesto(r.codigo,
                                 {{"valorImpuestoRetencion", numero(valor)},
                                  {"porcentaje", numero(v.dec(r.porcentaje))},
                                  {"baseimponible", QLatin1String(r.codigo) == "05" ? base_iva : dos(monto)}},
                                 true));
  }
}

// Builds the customer's debit and credit notes. The note has no article lines, so its concept
// becomes the one detail line. Unlike the return it has nothing to refuse and takes no error
// argument.
QByteArray nota_cliente(kv::Transaction& db, const nota::Datos& n, const Proveedor& p) {
  const VistaFactura& v = *n.v;
  const bool debito = n.clase->tipo == 41;
  const Decimal monto = v.dec("MONTO"), total = v.dec("TOTAL"), extra = v.dec("EXTRA"), iva = v.dec("IVAMONTO"),
                ivaporc = v.dec("IVAPORC"), dtoporc = v.dec("DTOPORC"), impba = v.dec("IMPBA"),
                impupm = v.dec("IMPUPM");
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);

  Json d;
  // The line count is fixed at 1 to match the single concept line, and the salesperson members are
  // filled from the COBR columns.
  cabecera(d, p, n.prefijo, n.folio, nota::dia(n.fecha) + "T" + n.hora, 1, true, v.texto("COBR_COD"),
           v.texto("COBR_NOM"));
  d["listaAdquirentes"] = Json::array({adquirente(t, l, nit, &t.dv, v.texto("TEL"))});
  d["tipodocumento"] = "3";
  d["codigoPlantillaPdf"] = 7;
  referencia(d, n, n.fecfac, debito ? "30" : "20", debito ? "32" : "22");
  d["tiponota"] = numero_codigo(n.tipo_nota);
  // A debit note falls due on its own VENCE date and a credit note on the day it is issued. A
  // stored rate of 0 becomes 1, so no exchange members are written.
  d["pago"] = pago({.bruto = monto,
                    .con_impuestos = total,
                    .total = total,
                    .vence = nota::dia(debito ? v.valor("VENCE").toDate() : n.fecha),
                    .trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM"),
                    .fecha_tasa = nota::dia(n.fecha),
                    .moneda = QString("USD"),
                    .extra = extra});
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  descuento_cargo(d, extra, true, total - extra, total, "Valor Extra");
  // Called once for the line and once for the document. With a single line both lists must be
  // equal, and the withholdings are then added just to the document's.
  auto impuestos = [&] {
    Json imp = Json::array();
    imp.push_back(impuesto(
        "01", {{"porcentaje", numero(ivaporc)}, {"valorImpuestoRetencion", dos(iva)}, {"baseimponible", dos(monto)}},
        false));
    // The base is worked back from the tax at 38 per unit: a tax of 380 gives 10.
    if (!impba.esCero())
      imp.push_back(impuesto("34",
                             {{"porcentaje", 38},
                              {"baseimponible", numero(cociente(impba, Decimal(38), 2))},
                              {"valorImpuestoRetencion", numero(impba)}},
                             false));
    // At 20 % the base is five times the tax: a tax of 200 gives 1000.
    if (!impupm.esCero())
      imp.push_back(impuesto(
          "35",
          {{"porcentaje", 20}, {"valorImpuestoRetencion", dos(impupm)}, {"baseimponible", dos(impupm * Decimal(5))}},
          false));
    return imp;
  };
  Json x = linea_concepto(v, monto, total, ivaporc.esCero() ? 3 : 1);
  // The note's discount goes on its concept line: 5 % of an amount of 200000 is 10000.
  if (!dtoporc.esCero())
    x["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                         {"porcentajeDescuento", dos(dtoporc)},
                                         {"descuento", dos(monto * dtoporc / Decimal(100))},
                                         {"descripcion", "Descuento item"}}});
  x["listaImpuestos"] = impuestos();
  d["listaDetalle"] = Json::array({std::move(x)});
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) d["observacion"] = cadena(obs);
  Json todos = impuestos();
  retenciones_nota(todos, v, monto, numero(monto));
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

// Builds the sales invoice from its print rows, plus what those rows lack: the factor, the
// purchase order, the operation type, the currency and the fixed texts. It returns empty with
// error set when the tip setting is not a number.
QByteArray factura(Envio& e, const VistaFactura& v, QString& error) {
  // Every look-up in one read-only transaction.
  LecturaFe lectura(e);
  kv::Transaction& tra = lectura;
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC");
  const auto con_propina = propina(extra, error);
  if (!con_propina) return {};
  const Tarifas tarifas = leer_tarifas(kv::filas(tra, kTarifas));

  const auto fac = kv::filas(
      tra, "SELECT FACT_FACTOR, FACT_ORDENCLI, FACT_TIPOFE, FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id});
  // An invoice row that is not found acts like one of nulls: factor 1, no purchase order, an empty
  // operation type and a credit sale.
  auto fc = [&](int i) { return fac.empty() ? QVariant() : fac[0][i]; };
  // Null and 0 both become 1, because the factor multiplies the lines' amounts and a 0 would wipe
  // them out.
  const double factor_db = fc(0).isNull() ? 1.0 : fc(0).toDouble();
  const Decimal factor = Decimal::fromDouble(factor_db == 0 ? 1.0 : factor_db);
  const bool contingencia = e.proveedor.contingencia;
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  const bool otra_moneda = trm != Decimal(1);
  // The provider reads the currency's ISO code, not the company's own code for it.
  const QString moneda_iso = [&] {
    const QString iso = txt_dispapeles(
        kv::valor_unico(tra, "SELECT TIMO_CODISO FROM TIPOS_MONEDA WHERE TIMO_COD = ?", {v.texto("MONEDAFAC")}));
    return iso.isEmpty() ? v.texto("MONEDA") : iso;
  }();
  const QString pref = v.texto("PREF"), nit = v.texto("NIT");
  const qlonglong consecutivo = sin_ceros(v.texto("NUMERO")).toLongLong();
  // Not const because its JSON is moved into the document further down; the country is read
  // separately to choose the document type.
  Adquirente a = adquirente_documento(tra, v);
  // Contingency comes first, so a contingency invoice to a foreign customer is "5" and not "4". It
  // then also takes the provider row's template and not 19.
  const QString tipo_documento = contingencia ? "5" : (a.pais != "CO" ? "4" : "1");
  const QString nit_punto =
      txt_dispapeles(kv::valor_unico(tra, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  cabecera(d, e.proveedor, pref, QString::number(consecutivo), v.fecha("FECHA") + "T" + v.hora(),
           v.dec("NUMITEMS").entero(), nit != nit_punto && !contingencia, v.texto("VENDEDOR"), v.texto("NOMVENDEDOR"));
  const QString orden = txt_dispapeles(fc(1));
  if (!orden.isEmpty()) d["listaOrdenesCompras"] = Json::array({{{"ordencompra", cadena(orden)}}});
  d["listaAdquirentes"] = Json::array({std::move(a.json)});
  d["tipodocumento"] = cadena(tipo_documento);
  d["codigoPlantillaPdf"] =
      tipo_documento == "4" ? Json(19)
                            : numero_codigo(e.proveedor.plantilla_rg_fe.isEmpty() ? "7" : e.proveedor.plantilla_rg_fe);
  // The code 9 goes out with two digits whether it is stored as "9" or "09"; other codes go as
  // stored.
  const QString tipofe = txt_dispapeles(fc(2));
  d["tipoOperacion"] = cadena(tipofe.toInt() == 9 ? QString("09") : tipofe);
  // A contingency invoice names itself as the modified one: same prefix and same number.
  if (contingencia)
    d["listaFacturasModificadas"] = Json::array({{{"tipoDocumentoFacturaModificada", "5"},
                                                  {"prefijoFacturaModificada", cadena(pref)},
                                                  {"consecutivoFacturaModificada", consecutivo}}});

  const Decimal subtotal = v.dec("SUBTOTAL"), totconsumo = v.dec("TOTCONSUMO"), descuento = v.dec("DTOMONTO"),
                adicional = v.dec("ADICIONAL"), ivamonto = v.dec("IVAMONTO");
  // Totals that the print row does not carry, gathered over the lines for impuestos_documento.
  // Rates take the highest line's value; the others are sums.
  Decimal azucaradas, cant_azucarada, tarifa_azucarada, cant_consumo, cant_bolsa, base_up, porc_up;
  const QString bolsa_articulo = conf("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i);
    // The same split as in linea: a line with ITIMPBAU is a sugared drink, and otherwise IMPBOLSA
    // makes it a bag. If the two places disagreed, the document's taxes would no longer match the
    // lines'.
    if (!v.dec("ITIMPBAU", i).esCero()) {
      azucaradas += v.dec("ITIMPBA", i);
      cant_azucarada += v.dec("ITIMPBAC", i);
      tarifa_azucarada = std::max(tarifa_azucarada, v.dec("ITIMPBAU", i));
    } else if (!v.dec("IMPBOLSA", i).esCero()) {
      cant_bolsa += cant;
    }
    // The bag article is kept out of this count, so the per-unit base of the consumption tax is
    // divided among the other articles alone.
    if (!v.dec("CONSUMO", i).esCero() && v.texto("ARTICULO", i) != bolsa_articulo) cant_consumo += cant;
    // A line with TOTAL 13900, ITIMPUPM 2000 and IVAITMONTO 1900 adds 10000, its value without
    // those two taxes.
    base_up += v.dec("TOTAL", i) - v.dec("ITIMPUPM", i) - v.dec("IVAITMONTO", i);
    porc_up = std::max(porc_up, v.dec("ITIMPUPP", i));
  }

  // Follows the return's formulas, but takes the sale type, the days of credit and the due date
  // from the invoice, and writes the extra as a number.
  d["pago"] = pago({.bruto = subtotal - totconsumo - v.dec("TOTIMPBOLSA") - descuento + adicional,
                    .con_impuestos = totalfac + adicional - extra,
                    .total = totalfac,
                    .tipocompra = txt_dispapeles(fc(3)) == "S" ? 1 : 2,
                    .periodo = v.dec("DIASVENCE").entero(),
                    .vence = v.fecha("VENCE"),
                    .trm = trm,
                    .fecha_tasa = v.fecha("FECHA"),
                    .moneda = moneda_iso,
                    .extra = extra,
                    .extra_como_texto = false});

  Json campos = Json::array();
  // Line breaks and tabs are replaced before the text goes into the field, and the emptiness test
  // comes after that.
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  // Row 1 of the texts goes under the field "pago" and row 2 under "empresa". An empty text adds
  // no field.
  const QString pie =
      txt_dispapeles(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 1"));
  const QString empresa =
      txt_dispapeles(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 2"));
  if (!obs.isEmpty()) campos.push_back(campo("observacion", obs, 0));
  if (!empresa.isEmpty()) campos.push_back(campo("empresa", empresa, 0));
  if (!pie.isEmpty()) campos.push_back(campo("pago", pie, 0));
  // The invoice totals, not a line's, in the other currency.
  auto en_cop = [&](Decimal x) { return cociente(x, trm, 2).toString(2); };
  // Although the field names end in Cop, the amounts are the peso totals divided by the rate:
  // 400000 pesos at 4000 go as "100.00". The first field carries the rate itself.
  if (otra_moneda) {
    campos.push_back(campo("TotalesCop.FctConvCop", trm.redondeado(2, Redondeo::MitadPar).toString(2), 0));
    campos.push_back(campo("TotalesCop.MonedaCop", moneda_iso, 0));
    campos.push_back(campo("TotalesCop.SubTotalCop", en_cop(subtotal), 0));
    campos.push_back(campo("TotalesCop.MntDctoCop", en_cop(descuento), 0));
    campos.push_back(campo("TotalesCop.MntRcgoCop", en_cop(extra), 0));
    campos.push_back(campo("TotalesCop.TotalBrutoFacturaCop", en_cop(subtotal), 0));
    campos.push_back(campo("TotalesCop.TotIvaCop", en_cop(ivamonto), 0));
    campos.push_back(campo("TotalesCop.TotalNetoFacturaCop", en_cop(totalfac), 0));
    campos.push_back(campo("TotalesCop.VlrPagarCop", en_cop(totalfac), 0));
  }
  // An invoice with no texts and no other currency goes without the member instead of with an
  // empty list.
  if (!campos.empty()) d["listaCamposAdicionales"] = std::move(campos);

  const QString coddian = txt_dispapeles(
      kv::valor_unico(tra, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  // A payment form without an authority code goes as 1.
  d["listaMediosPagos"] = Json::array({{{"medioPago", coddian.isEmpty() ? Json(1) : numero_codigo(coddian)}}});
  // Percentages of the extra over the invoice total before it.
  descuento_cargo(d, extra, descuento_despues_de_iva(), totalfac - extra, totalfac - extra,
                  *con_propina ? "Propina" : "Valor Extra");

  QHash<QString, Json> precio_referencia;  // an article's lowest fixed price, read once per invoice
  const LineaDispapeles k{
      .factor = factor,
      .dtoporc = v.dec("DTOPORC"),
      .lote = true,
      .azucaradas_aparte = true,
      .referencia =
          [&](const QString& articulo, int) {
            // The query runs the first time an article shows up as a sample line. An article
            // without a fixed price is remembered as 1, so it is not looked up again.
            auto p = precio_referencia.constFind(articulo);
            if (p == precio_referencia.cend()) {
              const Decimal fijo = kv::decimal_de(kv::valor_unico(
                  tra, "SELECT MIN(PRAR_FIJO) FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND PRAR_FIJO <> 0",
                  {articulo}));
              p = precio_referencia.insert(articulo, fijo.esCero() ? Json(1) : numero(fijo));
            }
            return *p;
          },
      .adicionales =
          [&](Json& l, int i) {
            // Repeats the line's unit price and subtotal in the other currency, with the same
            // division as the totals; invoices in pesos do not carry these fields.
            if (otra_moneda)
              l["listaCamposAdicionales"] =
                  Json::array({campo("Vlrunitariootradivisa", en_cop(v.dec("PRUNIT", i)), 20),
                               campo("Vlrsubtotalotradivisa", en_cop(v.dec("SUBTOTIT", i)), 20)});
          }};
  const nota::Lineas filas{v};
  Json lineas = Json::array();
  for (int i = 0; i < v.filas(); ++i) lineas.push_back(linea(filas, i, tarifas, k));
  d["listaDetalle"] = std::move(lineas);
  // TOTIMPBOLSA holds the bag and the sugared-drinks tax together. Of a total of 1500 with 1300
  // from sugared drinks, 200 is reported as bag tax and 1300 under 34.
  d["listaImpuestos"] = impuestos_documento(v, tarifas,
                                            {.consumo = totconsumo,
                                             .base_consumo = numero(cociente(totconsumo, cant_consumo, 2)),
                                             .bolsas = v.dec("TOTIMPBOLSA") - azucaradas,
                                             .cant_bolsa = cant_bolsa,
                                             .azucaradas = azucaradas,
                                             .porc_azucaradas = tarifa_azucarada,
                                             .base_azucaradas = cant_azucarada,
                                             .base_up = base_up,
                                             .porc_up = dos(porc_up),
                                             .iva = ivamonto,
                                             .base_retenciones = subtotal - totconsumo});
  return texto_documento(d);
}

// The supplier notes (51, 52): the supplier as the acquirer, one line per VAT base of rate 0, 19 and 5, the
// account's credentials in the body.
QByteArray nota_proveedor(Envio& e, QString& error) {
  LecturaFe lectura(e);
  kv::Transaction& db = lectura;
  const bool credito = e.clase->clase == Clase::CreditoProveedor;
  const VistaFactura v(e);
  // No rows means the note was not found, and error then names the kind of document.
  if (v.filas() == 0) {
    error = QString("no se encontró ") + e.clase->documento;
    return {};
  }
  const QString folio = v.texto("NUMERO");
  long long n = 0;
  // The number is checked here because the document sends it as a number; text that is not a whole
  // number stops the note before anything is built.
  if (!datos_web::entero(folio, n)) {
    error = "el número " + folio + " no es un número entero";
    return {};
  }
  const Decimal monto = v.dec("MONTO"), iva = v.dec("IVAMONTO"), extra = v.dec("EXTRA"), impba = v.dec("IMPBAMONTO"),
                impupm = v.dec("IMPUPMONTO");
  const Decimal bases[] = {v.dec("BASE0"), v.dec("BASE1"), v.dec("BASE2"), v.dec("BASE3")};
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);
  const QString fecha = nota::dia(v.valor("FECHA").toDate());
  const QString fecha_hora = fecha + "T" + datos_web::hora_creacion(db, e.clase->tipo, e.id);

  Json d;
  // These members are written here and not by cabecera because the supplier notes carry no
  // salesperson, always send aplicafel "NO" and can have the number changed on the test platform.
  d["idEmpresa"] = cadena(kv::ajuste_instalacion("id_empresa_dispapeles"));
  d["usuario"] = cadena(kv::ajuste_instalacion("usuario_dispapeles"));
  d["contrasenia"] = cadena(e.proveedor.clave_fe);
  d["token"] = cadena(e.proveedor.token_fe);
  d["version"] = "21";
  d["prefijo"] = cadena(v.texto("PREFIJO"));
  // The provider's test platform takes the debit note's number after 984, its zeros kept.
  d["consecutivo"] = !credito && e.modo_debug_fe ? ("984" + folio).toLongLong() : n;
  d["fechafacturacion"] = cadena(fecha_hora);
  d["idErp"] = "";
  const auto no_cero = std::count_if(std::begin(bases), std::end(bases), [](Decimal b) { return !b.esCero(); });
  d["CantidadLineas"] = no_cero == 0 ? 1 : no_cero;
  d["aplicafel"] = "NO";
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  Json a = adquirente(t, l, nit, &t.dv, v.texto("TEL"));
  // The check digit, like the address, is taken from the note's own row and not from the
  // supplier's record.
  a["digitoverificacion"] = cadena(v.texto("DV"));
  // The line above writes the digit whatever the person type, so it has to be removed again for
  // types other than "1", as adquirente does.
  if (t.natural != "1") a.erase("digitoverificacion");
  a["direccion"] = cadena(kv::Htmlencode(v.texto("DIR")));
  if (t.zona.isEmpty()) a.erase("codigoPostal");
  d["listaAdquirentes"] = Json::array({std::move(a)});
  d["tipodocumento"] = credito ? "10" : "7";
  d["codigoPlantillaPdf"] = 14;
  d["tipoOperacion"] = "10";
  if (credito) {
    d["tiponota"] = v.valor("IDTIPONE").toLongLong();
    // The last six characters are the support document's number and the rest its prefix:
    // "DS000123" gives "DS" and "000123", sent as "123", or as "984000123" in debug mode. The
    // maximum with 0 matters because QString::left returns the whole text for a negative length.
    const QString soporte = v.texto("DOCSOPORTE");
    const QString consecutivo = soporte.right(6);
    d["listaFacturasModificadas"] = Json::array(
        {{{"consecutivoFacturaModificada", cadena(e.modo_debug_fe ? "984" + consecutivo : sin_ceros(consecutivo))},
          {"tipoDocumento", 0},
          {"prefijoFacturaModificada", cadena(soporte.left(std::max<qsizetype>(soporte.size() - 6, 0)))},
          {"tipoDocumentoFacturaModificada", "7"}}});
  }
  Json p;
  p["moneda"] = "COP";
  p["totalimportebruto"] = dos(monto);
  p["totalbaseimponible"] = dos(monto);
  p["totalbaseconimpuestos"] = dos(monto + iva);
  p["totalfactura"] = dos(credito ? monto + iva : monto + iva + extra);
  p["tipocompra"] = 1;
  const QDate dia = v.valor("FECHA").toDate(), vence = v.valor("VENCE").toDate();
  // The days between the two dates, whatever their order: 1 March to 31 March gives 30. A credit
  // note, or a date that is missing, gives 0.
  p["periododepagoa"] = credito || !dia.isValid() || !vence.isValid() ? 0 : std::llabs(dia.daysTo(vence));
  p["fechavencimiento"] = cadena(credito ? fecha : nota::dia(vence));
  if (extra > Decimal()) p["totalCargos"] = credito ? texto_dos(extra) : dos(extra);
  d["pago"] = std::move(p);
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  // A charge on a note of no amount is 0.00 % of it.
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", "Valor Extra"},
                                     {"porcentajeCargo", dos(cociente(extra * Decimal(100), monto, 2))},
                                     {"valorCargo", dos(extra)}}});
  struct Tasa {
    int porcentaje;
    const char* iva;  // nullptr: 0.00
  };
  // The index ties this table to bases: entry 1 is BASE1 with 19 % and IVA1, entry 2 is BASE2 with
  // 5 % and IVA2. The entries cannot be reordered on their own.
  const Tasa tasas[] = {
      {.porcentaje = 0, .iva = nullptr}, {.porcentaje = 19, .iva = "IVA1"}, {.porcentaje = 5, .iva = "IVA2"}};
  auto iva_de = [&](int i) { return tasas[i].iva ? v.dec(tasas[i].iva) : Decimal(); };
  auto impuesto_iva = [&](int i) {
    return impuesto("01",
                    {{"porcentaje", dos(Decimal(tasas[i].porcentaje))},
                     {"valorImpuestoRetencion", dos(iva_de(i))},
                     {"baseimponible", dos(monto)}},
                    false);
  };
  Json lineas = Json::array();
  for (int i = 0; i < 3; ++i) {
    // A rate without a base gets no line, and the document's tax list further down applies the
    // same test.
    if (bases[i].esCero()) continue;
    Json x = linea_concepto(v, bases[i], bases[i], 3);
    Json imp = Json::array({impuesto_iva(i)});
    if (i == 0 && !impba.esCero()) imp.push_back(impuesto("34", {{"valorImpuestoRetencion", numero(impba)}}, false));
    if (i == 0 && !impupm.esCero())
      imp.push_back(impuesto("35",
                             {{"porcentaje", numero(v.dec("IMPUPPORC"))},
                              {"valorImpuestoRetencion", dos(impupm)},
                              {"baseimponible", dos(monto)}},
                             false));
    x["listaImpuestos"] = std::move(imp);
    // The billing period goes on the 0 % line, with the note's own date and time.
    if (i == 0)
      x["listaCamposAdicionales"] = Json::array({{{"nombreCampo", "PERIODO_FACTURACION"},
                                                  {"valorCampo", 1},
                                                  {"seccion", 0},
                                                  {"orden", 0},
                                                  {"fecha", cadena(fecha_hora)}}});
    lineas.push_back(std::move(x));
  }
  d["listaDetalle"] = std::move(lineas);
  // Always present, so the supplier notes never go without additional fields: "01" for a supplier
  // marked as resident and "02" for the others.
  Json campos = Json::array({campo("TIPO_PROCEDENCIA", v.texto("RESIDENTE") == "S" ? "01" : "02", 0)});
  if (const QString obs = v.texto("OBS"); !obs.isEmpty()) campos.push_back(campo("Observaciones", obs, 0));
  d["listaCamposAdicionales"] = std::move(campos);
  Json todos = Json::array();
  for (int i = 0; i < 3; ++i)
    if (!bases[i].esCero()) todos.push_back(impuesto_iva(i));
  if (!impba.esCero()) todos.push_back(impuesto("34", {{"valorImpuestoRetencion", numero(impba)}}, false));
  if (!impupm.esCero())
    todos.push_back(impuesto("35",
                             {{"valorImpuestoRetencion", dos(impupm)},
                              {"baseimponible", dos(monto)},
                              {"porcentaje", dos(v.dec("IMPUPPORC"))}},
                             false));
  // Here the VAT withholding is measured on the note's VAT, unlike in the customer notes, which
  // pass the note's amount.
  retenciones_nota(todos, v, monto, numero(iva));
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

// The answer as the provider writes it for every kind.
struct RespuestaDispapeles {
  // False when the body is not a JSON object with "estadoProceso". ruta_dispapeles then has
  // nothing to go by and gives the notice for an answer without a code.
  bool con_estado = false;
  bool procesado = false;  // "estadoProceso" 1
  QString estado;          // as written, for the message of another state
  QStringList textos;      // the process's description and each of its messages
  QString codigo;
  DocumentoNombrado nombrado;
  QDate dia;   // the authority's date; invalid when the answer holds no readable date
  QTime hora;  // and time, when readable
};

// Every string value of the members named nombre, depth first.
void recoger(const Json& j, const char* nombre, QStringList& salida) {
  if (j.is_object()) {
    for (const auto& [k, x] : j.items()) {
      if (k == nombre && x.is_string())
        salida << QString::fromStdString(x.get<std::string>());
      else
        recoger(x, nombre, salida);
    }
  } else if (j.is_array()) {
    for (const auto& x : j) recoger(x, nombre, salida);
  }
}

// The authority's date and time from its lookup text ("...\nFecFac: 2026-03-14\nHorFac: 09:05:03-05:00\n...");
// the date invalid when the text holds no readable one.
std::pair<QDate, QTime> fecha_dian(const Json& j) {
  QStringList textos;
  // A std::function because the lambda calls itself. It looks through every string in the answer
  // for the label, so the name of the member that holds the text does not matter.
  std::function<void(const Json&)> buscar = [&](const Json& x) {
    if (x.is_string()) {
      const QString s = QString::fromStdString(x.get<std::string>());
      if (s.contains("FecFac:")) textos << s;
    } else if (x.is_structured()) {
      for (const auto& y : x) buscar(y);
    }
  };
  buscar(j);
  for (const QString& s : textos) {
    // Takes what follows the label up to the end of its line, or to the end of the text when no
    // line break follows. A missing label gives an empty string, which then parses as an invalid
    // date or time.
    auto linea = [&](const char* rotulo) {
      const int i = s.indexOf(rotulo);
      if (i < 0) return QString();
      const int desde = i + int(strlen(rotulo));
      const int fin = s.indexOf('\n', desde);
      return s.mid(desde, fin < 0 ? -1 : fin - desde).trimmed();
    };
    const QDate fecha = QDate::fromString(linea("FecFac:"), "yyyy-MM-dd");
    // The first eight characters drop the offset: "09:05:03-05:00" is read as 09:05:03.
    const QTime hora = QTime::fromString(linea("HorFac:").left(8), "HH:mm:ss");
    // The first text with a valid date wins, even if its time cannot be read; the caller deals
    // with the invalid time.
    if (fecha.isValid()) return {fecha, hora};
  }
  return {};
}

RespuestaDispapeles leer_dispapeles(const QByteArray& cuerpo) {
  RespuestaDispapeles r;
  const auto j = leer_respuesta(cuerpo);
  if (!j || !j->is_object() || !j->contains("estadoProceso")) return r;
  r.con_estado = true;
  const Json& estado = (*j)["estadoProceso"];
  // The state is accepted both as the number 1 and as the text "1".
  r.procesado = estado == 1 || estado == "1";
  r.estado = QString::fromStdString(estado.dump());
  recoger(*j, "descripcionProceso", r.textos);
  // Keeps just the first process description, in case the answer repeats it at several levels. The
  // messages are added after this cut, so all of them stay.
  r.textos = r.textos.mid(0, 1);
  recoger(*j, "descripcionMensaje", r.textos);
  r.codigo = buscar_texto(*j, "cufe");
  r.nombrado = documento_nombrado(*j, "prefijo", "consecutivo");
  std::tie(r.dia, r.hora) = fecha_dian(*j);
  return r;
}

}  // namespace

// Chooses the builder by kind. The invoice and the supplier notes read their own print rows, while
// the other kinds are loaded first by nota::leer. Callers must test error and not the returned
// bytes; it is cleared here so that an old text does not look like a failure.
QByteArray documento_dispapeles(Envio& e, QString& error) {
  error.clear();
  if (e.clase->clase == Clase::Factura) {
    const VistaFactura v(e);
    return factura(e, v, error);
  }
  if (e.clase->clase == Clase::DebitoProveedor || e.clase->clase == Clase::CreditoProveedor)
    return nota_proveedor(e, error);
  nota::Datos n;
  if (!nota::leer(*e.db, *e.clase, e.id, e.moneda_extranjera, n, error)) return {};
  return nota::documento_dispapeles(*e.db, n, e.proveedor, error);
}

QByteArray nota::documento_dispapeles(kv::Attachment& att, const Datos& n, const Proveedor& p, QString& error) {
  // One transaction serves all the look-ups of the build, and it must outlive the builder called
  // below.
  kv::Transaction db(att, true);
  return n.clase->clase == Clase::Devolucion ? devolucion(db, n, p, error) : nota_cliente(db, n, p);
}

// For a caller that already has the invoice's print rows, which are then not loaded again.
QByteArray documento_dispapeles(Envio& e, const VistaFactura& v, QString& error) { return factura(e, v, error); }

// The whole sending: check the address, build, post, read the answer, make sure it is about this
// document, and store its code. Each step that fails tells the user and returns, so nothing is
// stored unless every check before guardar_codigo has passed.
void ruta_dispapeles(Envio& e) {
  e.proveedor_fe = "DISPAPELES";
  const ClaseDispapeles& t = clase_dispapeles(e.clase->clase);
  const QString url = e.proveedor.url_fe;
  // Without a usable address the document is not even built.
  if (!direccion_valida(e, url, kEnAutorizacion)) return;
  QString error;
  const QByteArray documento = documento_dispapeles(e, error);
  if (!error.isEmpty()) return avisar(e, titulo_documento(e) + " no se envió a DISPAPELES: " + error);
  e.log_rest = t.titulo + e.prefijo + e.numero;
  // The document carries the provider's password: it stays out of the log and never goes to another host.
  const kv::net::Respuesta r =
      intercambiar(e, ClienteFe::Principal, ModoFe::Envio, url, documento, CuerpoFe::ConCredenciales);
  // This covers an exchange that was not accepted. A sale or a return is refused, which blocks the
  // point of sale; the supplier notes use the e-document message and the customer notes a plain
  // notice.
  if (!aceptada(r)) {
    const QString m = mensaje_rechazo(e, r);
    return t.bloquea ? rechazar(e, m) : t.mensaje_fe ? avisar_fe(e, m) : avisar(e, m);
  }
  const RespuestaDispapeles a = leer_dispapeles(r.cuerpo);
  if (!a.con_estado) return avisar(e, sin_codigo(e));
  if (!a.procesado) {
    // Processed with errors: the provider's description and each of its messages; nothing stored, the point of
    // sale stays open.
    QStringList partes = a.textos;
    if (partes.isEmpty())
      partes << titulo_documento(e) + " no quedó enviada: DISPAPELES respondió el estado " + a.estado + ".";
    return t.mensaje_fe ? avisar_fe(e, partes.join("\r\n")) : avisar(e, partes.join("\r\n"));
  }
  // A processed state alone is not enough: without a valid code the document is treated as
  // unanswered and nothing is stored.
  if (!codigo_valido(a.codigo, 120)) return avisar(e, sin_codigo(e));
  // The supplier debit note went to the test platform under 984 and its number.
  const QString enviado =
      e.clase->clase == Clase::DebitoProveedor && e.modo_debug_fe ? "984" + e.numero : sin_ceros(e.numero);
  // Compares the prefix and number named in the answer with those sent. It has to come before the
  // saving, or another document's code could be stored on this one.
  if (const QString m = otro_documento(e, e.prefijo, enviado, a.nombrado); !m.isEmpty()) return avisar(e, m);
  // An accepted document is never sent again: its code is kept even when the date cannot be read.
  bool guardado = false;
  // Kinds without a date column store the code alone.
  if (!t.fecha) {
    guardado = guardar_codigo(e, a.codigo);
  } else {
    // The invoice's column is a timestamp, the return's the text "yyyy-mm-dd hh:mm:ss".
    QVariant fecha;
    // An unreadable time becomes midnight in the invoice's timestamp, while the return's text then
    // holds just the date, "2026-03-14" instead of "2026-03-14 09:05:03". With no valid date the
    // value stays null and the code is saved all the same.
    if (a.dia.isValid() && e.clase->clase == Clase::Factura)
      fecha = QDateTime(a.dia, a.hora.isValid() ? a.hora : QTime(0, 0));
    else if (a.dia.isValid())
      fecha = a.dia.toString("yyyy-MM-dd") + (a.hora.isValid() ? " " + a.hora.toString("HH:mm:ss") : QString());
    guardado = guardar_codigo(e, a.codigo, {{t.fecha, fecha}});
  }
  // Told only after the code is stored, since the document itself went through and just its date
  // is lacking. The callback can be unset, so it is tested before the call.
  if (guardado && t.fecha && !a.dia.isValid() && e.aviso)
    e.aviso(titulo_documento(e) + " quedó con " + e.clase->nombre_codigo +
            "; la fecha de la DIAN de la respuesta no se pudo leer.");
}

}  // namespace kv::fe
