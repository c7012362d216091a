// DISPAPELES' notes: the JSON document version "21" of the return and of the customer notes, in the members'
// order of the provider, and the route (one POST, the code and the return's date at the authority stored, the
// provider's texts shown, the return's point of sale blocked after an error when configured).
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"
#include "einvoice/nota_datos.h"
#include "einvoice/notas_xml.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// A null column and a blank one both become an empty text, so the comparisons below need no
// separate test for null.
QString txt_nota_dispapeles(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

// Amounts go out in two forms, a JSON number with dos and a JSON string with texto_dos. The
// members decide which one is used, so they are not interchangeable.
Json dos(Decimal d) { return dos_decimales(d); }
// Halves are rounded to the even digit, so 0.125 becomes "0.12" and 0.135 becomes "0.14"; two
// decimals are kept even for whole amounts.
Json texto_dos(Decimal d) { return cadena(d.redondeado(2, Redondeo::MitadPar).toString(2)); }

// A tax entry: the code, its members in the order given, isAutoRetenido.
Json impuesto_nota_dispapeles(const char* codigo, std::initializer_list<std::pair<const char*, Json>> miembros,
                              bool retenido) {
  // The members between the code and isAutoRetenido keep the order of the caller's list, which
  // differs from one tax to another. In this file 'retenido' is true for the withholdings 05, 06
  // and 07 and false for the taxes.
  Json j;
  j["codigoImpuestoRetencion"] = codigo;
  for (const auto& [nombre, valor] : miembros) j[nombre] = valor;
  j["isAutoRetenido"] = retenido;
  return j;
}

// 'numero' is the identification the caller looked the customer up with. 'dv' is a pointer so that
// a caller can leave the check digit out altogether; even when given, it is written only for
// someone who is not a natural person (natural "1").
Json adquirente(const nota::Tercero& t, const nota::Lugar& l, const QString& numero, const QString* dv,
                const QString& telefono) {
  Json a;
  a["tipoPersona"] = numero_codigo(t.natural);
  a["nombreCompleto"] = cadena(kv::Htmlencode(t.nom));
  a["tipoIdentificacion"] = numero_codigo(t.tiid_codigo);
  a["numeroIdentificacion"] = cadena(numero);
  if (dv && t.natural == "1") a["digitoverificacion"] = cadena(*dv);
  a["regimen"] = 48;
  a["email"] = cadena(t.email);
  a["telefono"] = cadena(telefono);
  a["direccion"] = cadena(kv::Htmlencode(t.dir));
  a["pais"] = cadena(l.paiscod);
  a["paisnombre"] = cadena(l.paisnom);
  // The department code is the first two characters of the city code: "05001" gives "05".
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

// Writes the members both documents begin with. The company id and the user come from the
// installation's settings, the password and the token from the provider's row, so the finished
// text holds credentials and must be handled as such by whoever receives it.
void cabecera(Json& d, const Proveedor& p, const nota::Datos& n, const QString& fecha_hora) {
  d["idEmpresa"] = cadena(kv::ajuste_instalacion("id_empresa_dispapeles"));
  d["usuario"] = cadena(kv::ajuste_instalacion("usuario_dispapeles"));
  d["contrasenia"] = cadena(p.clave_fe);
  d["token"] = cadena(p.token_fe);
  d["version"] = "21";
  d["prefijo"] = cadena(n.prefijo);
  d["consecutivo"] = n.folio.toLongLong();
  d["fechafacturacion"] = cadena(fecha_hora);
}

// 'con' and 'sin' are the operation codes with and without a referenced invoice. A note without
// one states a billing period instead, here a single whole day: 2026-03-05 runs from T00:00:00 to
// T23:59:59, both at -05:00. A document carries one of the two lists, never both.
void referencia(Json& d, const nota::Datos& n, const QDate& periodo, const char* con, const char* sin) {
  d["tipoOperacion"] = n.con_referencia ? con : sin;
  if (!n.con_referencia) {
    const QString f = nota::dia(periodo);
    d["listaCamposAdicionales"] =
        Json::array({{{"nombreCampo", "PERIODO_FAC_INICIAL"}, {"fecha", cadena(f + "T00:00:00-05:00")}},
                     {{"nombreCampo", "PERIODO_FAC_FINAL"}, {"fecha", cadena(f + "T23:59:59-05:00")}}});
  } else {
    // The invoice number is sent as an integer, so "00001234" goes out as 1234.
    d["listaFacturasModificadas"] = Json::array({{{"tipoDocumentoFacturaModificada", "1"},
                                                  {"prefijoFacturaModificada", cadena(n.factura.pref)},
                                                  {"consecutivoFacturaModificada", n.factura.numero.toLongLong()}}});
  }
}

// Builds the return's document. The totals are read from the print rows through 'v'; the line
// figures go through 'n', which looks first in the columns the database computes. Reading a line
// column from 'v' would miss those.
QByteArray documento_devolucion_nota_dispapeles(kv::Attachment& db, const nota::Datos& n, const Proveedor& p,
                                                QString& error) {
  const VistaFactura& v = *n.v;
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC"), subtotal = v.dec("SUBTOTAL"),
                adicional = v.dec("ADICIONAL"), dtomonto = v.dec("DTOMONTO"), ivamonto = v.dec("IVAMONTO");
  // Decides whether a positive extra value is called a tip: it is when the configured percentage
  // is not zero. The setting is read only when there is such a value, so an unreadable one does
  // not stop other returns. An empty setting counts as zero.
  bool propina = false;
  if (extra > Decimal()) {
    const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
    const QString t = fdm->configuracion("FACTURACION", "FACTURAS", clave).trimmed();
    const auto x = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
    if (!x) {
      error = "la configuración \"" + QString(clave) + "\" no es un número (" + t + ").";
      return {};
    }
    propina = !x->esCero();
  }
  struct TarifaIva {
    Decimal porc;
    bool excluido;
  };
  QHash<QString, TarifaIva> tarifas;
  for (const auto& f : kv::filas(db, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA")) {
    const QString codigo = txt_nota_dispapeles(f[0]);
    // A code enters the table only when both its columns exist, and the totals further down rely
    // on that when they read SUMA and IVA for each key.
    if (!v.tiene("SUMA" + codigo) || !v.tiene("IVA" + codigo)) {
      // A code no line has adds nothing; one the lines have cannot be told apart.
      if (!nota::usa_tarifa(n, codigo)) continue;
      error = "La tarifa de IVA " + codigo + " no tiene columnas SUMA" + codigo + " e IVA" + codigo +
              " en la impresión de la devolución.";
      return {};
    }
    tarifas.insert(codigo, {kv::decimal_de(f[1]), txt_nota_dispapeles(f[2]) == "S"});
  }
  const QString nit = v.texto("NIT"), paciente = v.texto("PACIENTE");
  // With the setting on and a PACIENTE in the row, the patient takes the customer's place: name,
  // address, e-mail and identification are all read for that id instead of the NIT.
  const bool es_paciente =
      !paciente.isEmpty() && fdm->configuracion("FACTURACION", "FACTURAS",
                                                "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL "
                                                "CLIENTE") == "SI";
  const QString cliente = es_paciente ? paciente : nit;
  const nota::Tercero t = nota::leer_tercero(db, cliente);
  const nota::Lugar l = nota::leer_lugar(db, cliente);
  // The third party assigned to the point of sale. A return made out to that same NIT is sent with
  // aplicafel "NO". The test uses the row's NIT even when a patient replaces the customer, and an
  // empty result matches nobody.
  const QString nit_punto = txt_nota_dispapeles(
      kv::valor_unico(db, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  cabecera(d, p, n, nota::dia(n.fecha) + "T" + n.hora);
  d["idErp"] = "";
  d["CantidadLineas"] = v.dec("NUMITEMS").entero();
  d["aplicafel"] = !nit_punto.isEmpty() && nit == nit_punto ? "NO" : "SI";
  d["codigovendedor"] = cadena(v.texto("VENDEDOR"));
  d["nombrevendedor"] = cadena(v.texto("NOMVENDEDOR"));
  // Branch 0 stands for no branch, and the member is then left out.
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  const QString dv = v.texto("DV");
  // The DV column goes with the row's NIT, so it is withheld when the identification sent is the
  // patient's.
  d["listaAdquirentes"] = Json::array({adquirente(t, l, cliente, es_paciente ? nullptr : &dv, v.texto("TELEFONO"))});
  d["tipodocumento"] = "2";
  d["codigoPlantillaPdf"] = 7;
  referencia(d, n, n.factura.fecha, "20", "22");
  // Type 2 needs a stored referenced invoice whose total equals the return's; anything else is 1.
  // Against an invoice of 119000, a return of 119000 gives 2 and one of 59500 gives 1.
  d["tiponota"] = n.con_referencia && n.factura.existe && n.factura.total == totalfac ? 2 : 1;

  Json pago;
  pago["moneda"] = "COP";
  // The gross amount takes the unit taxes and the discount out of the subtotal and adds the
  // surcharge: 100000 - 2000 - 100 - 5000 + 1000 = 93900. It serves as both the gross and the
  // taxable total.
  const Decimal bruto = subtotal - n.totconsumo - n.totimpbolsa - dtomonto + adicional;
  pago["totalimportebruto"] = dos(bruto);
  pago["totalbaseimponible"] = dos(bruto);
  pago["totalbaseconimpuestos"] = dos(totalfac + adicional - extra);
  pago["totalfactura"] = numero(totalfac);
  pago["tipocompra"] = 1;
  pago["periododepagoa"] = 0;
  pago["fechavencimiento"] = cadena(nota::dia(n.fecha));
  // A rate of 1 means there is no exchange to report. The amounts stay labelled COP in either
  // case; the rate and the currency code are added as information.
  if (n.trm != Decimal(1)) {
    pago["trm"] = texto_dos(n.trm);
    pago["fechaTasaCambio"] = cadena(nota::dia(n.fecha));
    if (!n.moneda_iso.isEmpty()) pago["codigoMonedaCambio"] = cadena(n.moneda_iso);
  }
  // The sign of EXTRA carries its meaning: negative is a closing discount, positive a charge, and
  // zero writes neither member. The amount itself goes out positive in both cases.
  if (extra < Decimal()) pago["totalDescuento"] = texto_dos(-extra);
  if (extra > Decimal()) pago["totalCargos"] = texto_dos(extra);
  d["pago"] = std::move(pago);
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  const Decimal total1 = v.dec("TOTAL");
  // The total discount above is written for each negative extra, but this detailed entry only when
  // the setting is on. The percentage is taken on the total before the discount: with TOTAL 95000
  // and EXTRA -5000, the base is 95000 + 5000 = 100000 and the result 5.
  if (extra < Decimal() &&
      fdm->configuracion("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI")
    d["listaDescuentos"] =
        Json::array({{{"codigoDescuento", "00"},
                      {"porcentajeDescuento", numero(cociente(-extra * Decimal(100), total1 - extra, 2))},
                      {"descuento", dos(-extra)},
                      {"descripcion", "Descuento final"}}});
  // Here the base is TOTAL itself, so an extra of 10000 on a TOTAL of 100000 gives 10 %. The
  // description uses the tip decision made at the start.
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", propina ? "Propina" : "Valor Extra"},
                                     {"porcentajeCargo", numero(cociente(extra * Decimal(100), total1, 2))},
                                     {"valorCargo", dos(extra)}}});

  const Decimal f = n.factor, dtoporc = v.dec("DTOPORC");
  Json lineas = Json::array();
  // Gathered while the lines are built and used later for the document's entry 34, so that entry
  // has to be written after this loop.
  Decimal max_bau, suma_bac;
  for (int i = 0; i < n.filas(); ++i) {
    const Decimal cant = n.dec("CANT", i), prunit = n.dec("PRUNIT", i), dtoit = n.dec("DTOITPORC", i),
                  consumo = n.dec("CONSUMO", i), bolsa = n.dec("IMPBOLSA", i), ba = n.dec("ITIMPBA", i),
                  up = n.dec("ITIMPUPM", i), inalc = n.dec("INALC", i);
    max_bau = std::max(max_bau, n.dec("ITIMPBAU", i));
    suma_bac += n.dec("ITIMPBAC", i);
    // The line's base leaves out the two taxes sent as 34 and 35 before the factor is applied:
    // 11000 - 600 - 400 = 10000 with a factor of 1. The VAT, INALC and 35 entries of the line all
    // state this base.
    const Decimal base = (n.dec("SUBTOTIT", i) - ba - up) * f;
    Json x;
    x["codigoproducto"] = cadena(n.texto("ARTICULO", i));
    x["tipocodigoproducto"] = 999;
    x["nombreProducto"] = cadena(kv::Htmlencode(n.texto("ARTIDES", i)));
    if (!n.texto("REFITEM", i).isEmpty()) x["referencia"] = cadena(kv::Htmlencode(n.texto("REFITEM", i)));
    x["cantidad"] = numero(cant);
    x["unidadmedida"] = 94;
    x["preciosinimpuestos"] = dos(base);
    x["preciototal"] = dos(n.dec("TOTAL", i) * f);
    // A line counts as a commercial sample when it has no price or is discounted in full. With the
    // full discount PRUNIT is still sent as the unit value. Without it the price is zero, so
    // PRECIOFIJO takes its place, or 1 when that is zero as well.
    const bool muestra = prunit.esCero() || dtoit == Decimal(100);
    if (!muestra || dtoit == Decimal(100)) {
      x["valorunitario"] = numero(prunit);
    } else {
      const Decimal fijo = n.dec("PRECIOFIJO", i);
      x["valorunitario"] = fijo.esCero() ? dos(Decimal(1)) : numero(fijo);
    }
    if (muestra) {
      x["muestracomercial"] = 2;
      x["muestracomercialcodigo"] = 1;
    }
    const auto ta = tarifas.constFind(n.texto("TARIFA", i));
    // Type 2 is an excluded rate, 3 a zero rate that is not excluded, and 1 a taxed line. The
    // exclusion is tested first because an excluded rate may also be 0 %. A rate code missing from
    // the table is judged by its percentage alone.
    x["tipoImpuesto"] = ta != tarifas.cend() && ta->excluido ? 2 : (n.dec("IVAPORC", i).esCero() ? 3 : 1);
    // The line's discount and the document's are added, not applied one after the other: 10 % and
    // 5 % make 15 %, so 2 units at 10000 show a discount of 3000.
    const Decimal tasa_dto = !dtoit.esCero() ? dtoit + dtoporc : dtoporc;
    if (!tasa_dto.esCero())
      x["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                           {"porcentajeDescuento", dos(tasa_dto)},
                                           {"descuento", dos(cant * prunit * tasa_dto / Decimal(100))},
                                           {"descripcion", "Descuento item"}}});
    Json imp = Json::array();
    // VAT (01) and INALC (04) exclude each other on a line: any INALC amount replaces the VAT
    // entry. Without one, VAT is listed even at zero.
    if (inalc.esCero())
      imp.push_back(impuesto_nota_dispapeles("01",
                                             {{"porcentaje", numero(n.dec("IVAPORC", i))},
                                              {"valorImpuestoRetencion", dos(n.dec("IVAITMONTO", i) * f)},
                                              {"baseimponible", dos(base)}},
                                             false));
    else
      imp.push_back(impuesto_nota_dispapeles("04",
                                             {{"porcentaje", dos(n.dec("INALCP", i))},
                                              {"valorImpuestoRetencion", dos(inalc * f)},
                                              {"baseimponible", dos(base)}},
                                             false));
    // Taxes 02 and 10 are amounts per unit, so the percentage is 0 and the base is the tax of one
    // unit: 1500 on 3 units gives 500.
    if (!consumo.esCero())
      imp.push_back(impuesto_nota_dispapeles("02",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(consumo, cant, 2))},
                                              {"valorImpuestoRetencion", numero(consumo)}},
                                             false));
    if (!bolsa.esCero())
      imp.push_back(impuesto_nota_dispapeles("10",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(bolsa, cant, 2))},
                                              {"valorImpuestoRetencion", numero(bolsa)}},
                                             false));
    // In this entry the percentage member carries the unit rate ITIMPBAU and the base member the
    // quantity ITIMPBAC, not a sum of money.
    if (!ba.esCero())
      imp.push_back(impuesto_nota_dispapeles("34",
                                             {{"porcentaje", numero(n.dec("ITIMPBAU", i))},
                                              {"baseimponible", dos(n.dec("ITIMPBAC", i))},
                                              {"valorImpuestoRetencion", numero(ba)}},
                                             false));
    if (!up.esCero())
      imp.push_back(impuesto_nota_dispapeles("35",
                                             {{"porcentaje", numero(n.dec("ITIMPUPP", i))},
                                              {"valorImpuestoRetencion", dos(up * f)},
                                              {"baseimponible", dos(base)}},
                                             false));
    x["listaImpuestos"] = std::move(imp);
    lineas.push_back(std::move(x));
  }
  d["listaDetalle"] = std::move(lineas);
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) d["observacion"] = cadena(obs);

  // The VAT rate groups from the print rows' columns of each code.
  struct Grupo {
    Decimal base, iva;
  };
  // Three groups are summed from the table's columns. Zero-rate codes that are not excluded go to
  // g0, except code "0", which is handled after the loop through SUMAEX. A rate other than 0, 5 or
  // 19 joins no group and so adds no entry.
  Grupo g0, g19, g5;
  for (auto it = tarifas.cbegin(); it != tarifas.cend(); ++it) {
    const Decimal s = v.dec("SUMA" + it.key()), iv = v.dec("IVA" + it.key());
    if (it->porc.esCero() && it.key() != "0" && !it->excluido) {
      g0.base += s;
      g0.iva += iv;
    }
    Grupo* g = it->porc == Decimal(19) ? &g19 : it->porc == Decimal(5) ? &g5 : nullptr;
    if (!g) continue;
    g->base += s;
    g->iva += iv;
  }
  const auto t0 = tarifas.constFind("0");
  // SUMAEX joins the zero group unless code "0" is marked as excluded; if that code is not in the
  // table, it still joins. With 4000 in another zero-rate code and 6000 in SUMAEX, the group's
  // base is 10000.
  if (!(t0 != tarifas.cend() && t0->excluido)) g0.base += v.dec("SUMAEX");
  Json todos = Json::array();
  // A group is listed for its base and not for its tax; otherwise the zero group could never
  // appear.
  for (const auto& [g, porc] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero())
      todos.push_back(impuesto_nota_dispapeles(
          "01", {{"valorImpuestoRetencion", dos(g.iva)}, {"porcentaje", porc}, {"baseimponible", dos(g.base)}}, false));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto_nota_dispapeles("04",
                                             {{"valorImpuestoRetencion", dos(v.dec("TOTINALC"))},
                                              {"porcentaje", 8},
                                              {"baseimponible", dos(v.dec("SUMAINALC"))}},
                                             false));
  // The base is again the tax of one unit, now over all the units that bear it. With no such units
  // counted, the total itself is stated, which avoids dividing by zero.
  if (!n.totconsumo.esCero())
    todos.push_back(impuesto_nota_dispapeles(
        "02",
        {{"porcentaje", 0},
         {"baseimponible",
          n.cantconsumo.esCero() ? dos(n.totconsumo) : numero(cociente(n.totconsumo, n.cantconsumo, 2))},
         {"valorImpuestoRetencion", numero(n.totconsumo)}},
        false));
  if (!n.totimpbolsa.esCero())
    todos.push_back(impuesto_nota_dispapeles("10",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(n.totimpbolsa, n.cantbolsa, 2))},
                                              {"valorImpuestoRetencion", numero(n.totimpbolsa)}},
                                             false));
  // One entry covers all the lines, so it states the highest unit rate found among them and the
  // sum of their quantities, both collected in the line loop.
  if (!v.dec("TOTIMPBA").esCero())
    todos.push_back(impuesto_nota_dispapeles("34",
                                             {{"porcentaje", numero(max_bau)},
                                              {"baseimponible", dos(suma_bac)},
                                              {"valorImpuestoRetencion", numero(v.dec("TOTIMPBA"))}},
                                             false));
  if (!v.dec("TOTIMPUP").esCero())
    todos.push_back(impuesto_nota_dispapeles("35",
                                             {{"valorImpuestoRetencion", dos(v.dec("TOTIMPUP"))},
                                              {"baseimponible", dos(n.baseup)},
                                              {"porcentaje", numero(n.maximpupp)}},
                                             false));
  // Withholdings 06 and 07 are measured on the subtotal without the consumption tax, and 05 on the
  // VAT amount. With a subtotal of 100000, 2000 of that tax and VAT of 18620, the bases are 98000
  // and 18620.
  const Decimal base_retencion = subtotal - n.totconsumo;
  for (const auto& [codigo, monto, porc] :
       {std::tuple{"06", "RTEFTEMONTO", "RTEFTEPORC"}, std::tuple{"05", "RTEIVAMONTO", "RTEIVAPORC"},
        std::tuple{"07", "RTEICAMONTO", "RTEICAPORC"}}) {
    if (v.dec(monto).esCero()) continue;
    // The code is a plain character pointer, so it is wrapped in a QString to compare the text; ==
    // on the pointers would compare addresses.
    todos.push_back(
        impuesto_nota_dispapeles(codigo,
                                 {{"valorImpuestoRetencion", numero(v.dec(monto))},
                                  {"porcentaje", numero(v.dec(porc))},
                                  {"baseimponible", QString(codigo) == "05" ? numero(ivamonto) : dos(base_retencion)}},
                                 true));
  }
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

// Builds the debit note (41) or the credit note of a customer. It takes no 'error' because nothing
// in it can refuse the note: the checks were made when the note was read.
QByteArray documento_nota_cliente_nota_dispapeles(kv::Attachment& db, const nota::Datos& n, const Proveedor& p) {
  const VistaFactura& v = *n.v;
  const bool debito = n.clase->tipo == 41;
  const Decimal monto = v.dec("MONTO"), total = v.dec("TOTAL"), extra = v.dec("EXTRA"), iva = v.dec("IVAMONTO"),
                ivaporc = v.dec("IVAPORC"), dtoporc = v.dec("DTOPORC"), impba = v.dec("IMPBA"),
                impupm = v.dec("IMPUPM");
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);

  Json d;
  cabecera(d, p, n, nota::dia(n.fecha) + "T" + n.hora);
  d["idErp"] = "";
  d["CantidadLineas"] = 1;
  d["aplicafel"] = "SI";
  d["codigovendedor"] = cadena(v.texto("COBR_COD"));
  d["nombrevendedor"] = cadena(v.texto("COBR_NOM"));
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  d["listaAdquirentes"] = Json::array({adquirente(t, l, nit, &t.dv, v.texto("TEL"))});
  d["tipodocumento"] = "3";
  d["codigoPlantillaPdf"] = 7;
  // The operation codes change with the kind, 30 and 32 for a debit note, 20 and 22 for a credit
  // note, while tipodocumento is "3" for both. Without a reference the period is the day in
  // fecfac.
  referencia(d, n, n.fecfac, debito ? "30" : "20", debito ? "32" : "22");
  d["tiponota"] = numero_codigo(n.tipo_nota);

  Json pago;
  pago["moneda"] = "COP";
  pago["totalimportebruto"] = dos(monto);
  pago["totalbaseimponible"] = dos(monto);
  pago["totalbaseconimpuestos"] = dos(total);
  pago["totalfactura"] = numero(total);
  pago["tipocompra"] = 1;
  pago["periododepagoa"] = 0;
  // Only a debit note has a due date of its own; a credit note repeats its date.
  pago["fechavencimiento"] = cadena(nota::dia(debito ? v.valor("VENCE").toDate() : n.fecha));
  // A TRM of zero is read as "not given" and becomes 1, so such a note carries no exchange
  // members.
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  if (trm != Decimal(1)) {
    pago["trm"] = texto_dos(trm);
    pago["fechaTasaCambio"] = cadena(nota::dia(n.fecha));
    pago["codigoMonedaCambio"] = "USD";
  }
  if (extra < Decimal()) pago["totalDescuento"] = texto_dos(-extra);
  if (extra > Decimal()) pago["totalCargos"] = texto_dos(extra);
  d["pago"] = std::move(pago);
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  // Unlike the return's, this entry depends on no setting. The base is the total before the
  // discount: TOTAL 98000 with EXTRA -2000 gives 2000 of 100000, that is 2 %.
  if (extra < Decimal())
    d["listaDescuentos"] =
        Json::array({{{"codigoDescuento", "00"},
                      {"porcentajeDescuento", numero(cociente(-extra * Decimal(100), total - extra, 2))},
                      {"descuento", dos(-extra)},
                      {"descripcion", "Descuento final"}}});
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", "Valor Extra"},
                                     {"porcentajeCargo", numero(cociente(extra * Decimal(100), total, 2))},
                                     {"valorCargo", dos(extra)}}});
  // With a single line, the line's taxes and the document's are the same, so one lambda builds
  // both lists. Each call makes a new array, which lets the withholdings be added to the
  // document's without reaching the line's.
  auto impuestos = [&] {
    Json imp = Json::array();
    imp.push_back(impuesto_nota_dispapeles(
        "01", {{"porcentaje", numero(ivaporc)}, {"valorImpuestoRetencion", dos(iva)}, {"baseimponible", dos(monto)}},
        false));
    // The note stores only the tax amount, so the base is worked back from the fixed rate of 38:
    // 3800 / 38 = 100.
    if (!impba.esCero())
      imp.push_back(impuesto_nota_dispapeles("34",
                                             {{"porcentaje", 38},
                                              {"baseimponible", numero(cociente(impba, Decimal(38), 2))},
                                              {"valorImpuestoRetencion", numero(impba)}},
                                             false));
    // The base is worked back from the 20 % rate as five times the tax: a tax of 2000 gives 10000,
    // and 20 % of that is 2000 again.
    if (!impupm.esCero())
      imp.push_back(impuesto_nota_dispapeles(
          "35",
          {{"porcentaje", 20}, {"valorImpuestoRetencion", dos(impupm)}, {"baseimponible", dos(impupm * Decimal(5))}},
          false));
    return imp;
  };
  Json x;
  x["codigoproducto"] = "01";
  x["tipocodigoproducto"] = 999;
  x["nombreProducto"] = cadena(kv::Htmlencode(v.texto("CONCEPTO")));
  x["cantidad"] = dos(Decimal(1));
  x["unidadmedida"] = 94;
  x["preciosinimpuestos"] = dos(monto);
  x["preciototal"] = dos(total);
  x["valorunitario"] = numero(total);
  // The customer notes look up no rate code, so the excluded type 2 of the return does not occur
  // here.
  x["tipoImpuesto"] = ivaporc.esCero() ? 3 : 1;
  if (!dtoporc.esCero())
    x["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                         {"porcentajeDescuento", dos(dtoporc)},
                                         {"descuento", dos(monto * dtoporc / Decimal(100))},
                                         {"descripcion", "Descuento item"}}});
  x["listaImpuestos"] = impuestos();
  d["listaDetalle"] = Json::array({std::move(x)});
  const QString obs = v.crudo("OBS").trimmed();
  if (!obs.isEmpty()) d["observacion"] = cadena(obs);
  // From here on only the document's list grows: the withholdings, each with its own flag, are not
  // repeated in the line.
  Json todos = impuestos();
  const Decimal rtfte = v.dec("RTFTEMONTO"), rtiva = v.dec("RTIVAMONTO"), rtica = v.dec("RTICAMONTO");
  if (!rtfte.esCero())
    todos.push_back(impuesto_nota_dispapeles("06",
                                             {{"valorImpuestoRetencion", numero(rtfte)},
                                              {"porcentaje", numero(v.dec("RTFTEPORC"))},
                                              {"baseimponible", dos(monto)}},
                                             true));
  // The withholding on VAT states the note's amount as its base here, whereas the return's
  // document uses the VAT amount.
  if (!rtiva.esCero())
    todos.push_back(impuesto_nota_dispapeles("05",
                                             {{"valorImpuestoRetencion", numero(rtiva)},
                                              {"porcentaje", numero(v.dec("RTIVAPORC"))},
                                              {"baseimponible", numero(monto)}},
                                             true));
  if (!rtica.esCero())
    todos.push_back(impuesto_nota_dispapeles("07",
                                             {{"valorImpuestoRetencion", numero(rtica)},
                                              {"porcentaje", numero(v.dec("RTICAPORC"))},
                                              {"baseimponible", dos(monto)}},
                                             true));
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

}  // namespace

// Reads the note and builds from it in one call. 'error' is filled either by the reading or by the
// builder, and the text is empty in both cases.
QByteArray documento_dispapeles_nota(kv::Attachment& db, const ClaseNota& c, long long id, const Proveedor& p,
                                     QString& error) {
  nota::Datos n;
  if (!nota::leer(db, c, id, false, n, error)) return {};
  return nota::documento_dispapeles(db, n, p, error);
}

// Type 33 is the return; any other type is treated as a customer note. The caller must have filled
// 'n' with nota::leer, because the builders use its class and its print rows without testing them.
QByteArray nota::documento_dispapeles(kv::Attachment& db, const Datos& n, const Proveedor& p, QString& error) {
  return n.clase->tipo == 33 ? documento_devolucion_nota_dispapeles(db, n, p, error)
                             : documento_nota_cliente_nota_dispapeles(db, n, p);
}

namespace {

// Every string of the answer, depth first.
void textos(const Json& j, const std::function<void(const QString&)>& f) {
  // Objects and arrays are walked alike, since iterating an object yields its values. Numbers,
  // booleans and nulls are passed over.
  if (j.is_string())
    f(QString::fromStdString(j.get<std::string>()));
  else if (j.is_structured())
    for (const auto& x : j) textos(x, f);
}

// The strings of the members of that name, depth first, in the answer's order.
void recoger(const Json& j, const char* nombre, QStringList& salida) {
  if (j.is_object()) {
    for (const auto& [k, x] : j.items()) {
      // A string under the name is collected; any other value under it is searched inside, so a
      // nested member of the same name is still found. The results are appended, which lets the
      // caller run two searches into one list.
      if (k == nombre && x.is_string())
        salida << QString::fromStdString(x.get<std::string>());
      else
        recoger(x, nombre, salida);
    }
  } else if (j.is_array()) {
    for (const auto& x : j) recoger(x, nombre, salida);
  }
}

// The authority's date and time of the lookup text ("...\nFecFac: 2026-12-16\nHorFac: 11:02:40-05:00\n..."):
// the date, a blank and the time; empty when the text holds no readable date.
QString fecha_dian_nota(const Json& j) {
  QString fecha;
  textos(j, [&](const QString& s) {
    // The first text with a readable date wins; once it is found, the remaining strings are
    // skipped although the walk goes on.
    if (!fecha.isEmpty()) return;
    const int i = s.indexOf("\nFecFac: ");
    if (i < 0) return;
    // Nine is the length of the mark, counting the line break and the blank. A mark at the very
    // start of a text is not found, because the break before it is part of the search.
    const int desde = i + 9;
    const int fin = s.indexOf('\n', desde);
    // Without a further line break the rest of the text is taken, which is what a length of -1
    // means to mid.
    const QString dia = s.mid(desde, fin < 0 ? -1 : fin - desde).trimmed();
    if (!QDate::fromString(dia, "yyyy-MM-dd").isValid()) return;
    const int h = s.indexOf("\nHorFac:");
    QString hora;
    if (h >= 0) {
      const int hd = h + 8;
      const int hf = s.indexOf('\n', hd);
      // The blank after the mark goes with the trim, and the first eight characters drop the zone:
      // "11:02:40-05:00" becomes "11:02:40".
      hora = s.mid(hd, hf < 0 ? -1 : hf - hd).trimmed().left(8);
    }
    // An hour that is missing or unreadable does not lose the date, which is then returned alone.
    fecha = QTime::fromString(hora, "HH:mm:ss").isValid() ? dia + " " + hora : dia;
  });
  return fecha;
}

}  // namespace

// Builds the document, checks the address, posts once and stores the code. Each early exit leaves
// the note without a code, and e.codigo is set only after the database has accepted it.
void ruta_dispapeles_nota(EnvioNota& e, const ClaseNota& c) {
  Envio x = nota::envio_de(e, c);
  x.proveedor_fe = "DISPAPELES";
  QString error;
  const QByteArray documento = documento_dispapeles_nota(*e.db, c, e.id, e.proveedor, error);
  if (!error.isEmpty()) return avisar(x, "No se envió " + nota::nombre_nota(c, e) + " a DISPAPELES: " + error);
  const QString url = e.proveedor.url_fe;
  if (url.isEmpty()) return;
  // Plain http is refused because the body holds the provider's user, password and token, which
  // would travel in the clear.
  if (!url.startsWith("https://", Qt::CaseInsensitive))
    return avisar(x, "No se envió " + nota::nombre_nota(c, e) +
                         ": la dirección del proveedor DISPAPELES debe empezar por https://. Corríjala en la "
                         "autorización de numeración.");
  // The point of sale is looked up for the return alone, the one kind whose failure goes through
  // rechazar below.
  if (c.tipo == 33)
    x.punto_venta = kv::valor_unico(*e.db, "SELECT PTVT_ID FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {e.id}).toInt();
  x.log_rest = QString(c.tipo == 33   ? "Enviar Devolucion "
                       : c.tipo == 41 ? "Enviar Nota Debito "
                                      : "Enviar Nota Credito ") +
               e.nota.prefijo + e.nota.numero;
  // The document carries the provider's password: it stays out of the log and never goes to another host.
  const kv::net::Respuesta r = intercambiar_nota(x, *nota_fe(c.tipo), ClienteFe::Principal, ModoFe::Envio, url,
                                                 documento, CuerpoFe::ConCredenciales);
  // Both 200 and 201 count as answered. Status 0 or an error text means the exchange itself
  // failed, and that text is shown; otherwise the message is drawn from the provider's answer.
  if (r.estado != 200 && r.estado != 201) {
    const QString m = r.estado == 0 || !r.error.isEmpty()
                          ? "Error enviando " + nota::nombre_nota(c, e) + " a DISPAPELES: " + r.error
                          : mensaje_rechazo(x, r);
    // Only the return blocks its point of sale.
    return c.tipo == 33 ? rechazar(x, m) : avisar(x, m);
  }
  const auto j = leer_respuesta(r.cuerpo);
  const QString sin_codigo = nota::titulo_nota(c, e) + " no quedó enviada: respuesta de DISPAPELES sin CUDE.";
  // An answer that is not a JSON object or has no state cannot prove acceptance, so it is reported
  // as missing its code and nothing is stored.
  if (!j || !j->is_object() || !j->contains("estadoProceso")) return avisar(x, sin_codigo);
  const Json& estado = (*j)["estadoProceso"];
  // The state is accepted as the number 1 or as the text "1"; any other value is a refusal.
  if (!(estado == 1 || estado == "1")) {
    QStringList partes;
    recoger(*j, "descripcionProceso", partes);
    // Only the first process description is kept, and all the message descriptions follow it. The
    // cut has to come between the two searches because both append to the same list.
    partes = partes.mid(0, 1);
    recoger(*j, "descripcionMensaje", partes);
    if (partes.isEmpty())
      partes << nota::titulo_nota(c, e) + " no quedó enviada: DISPAPELES respondió el estado " +
                    QString::fromStdString(estado.dump()) + ".";
    return avisar(x, partes.join("\r\n"));
  }
  // The code is searched by name anywhere in the answer and must pass codigo_valido before it is
  // stored; an accepted state without a valid code is treated as not sent.
  const QString cude = buscar_texto(*j, "cufe");
  if (!codigo_valido(cude, 120)) return avisar(x, sin_codigo);
  // An accepted note is never sent again: its code is kept even when the date cannot be read.
  const QString fecha = c.tipo == 33 ? fecha_dian_nota(*j) : QString();
  // Both updates touch the row only while its code is still empty, so a code already stored is not
  // overwritten. For the return, an unreadable date is saved as NULL. In the other statement the
  // table and column names come from the note's class, and the values are bound.
  const bool guardado =
      c.tipo == 33 ? nota::guardar_codigo(
                         x, c, e,
                         "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = ?, DEVT_FECHADIAN = ? WHERE DEVT_ID = ? AND "
                         "COALESCE(DEVT_NRONCE, '') = ''",
                         {cude, fecha.isEmpty() ? QVariant() : QVariant(fecha), e.id}, cude)
                   : nota::guardar_codigo(x, c, e,
                                          QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ? AND COALESCE(%2, '') = ''")
                                              .arg(c.tabla, c.codigo, c.columna),
                                          {cude, e.id}, cude);
  if (!guardado) return;
  e.codigo = cude;
  // The warning about the date comes last, when the code is already stored, so it tells of a note
  // that was accepted and not of a failed one.
  if (c.tipo == 33 && fecha.isEmpty() && e.aviso)
    e.aviso(nota::nombre_nota(c, e) + " quedó con CUDE; la fecha de la DIAN de la respuesta no se pudo leer.");
}

}  // namespace kv::fe
