// DISPAPELES: every kind as DISPAPELES' JSON document version "21" (acquirer, payment, additional fields,
// discounts and charges, lines with their own taxes, document taxes and withholdings), posted to the provider
// row's address with the provider's header lines; a processed answer's code and, for the invoice and the return,
// the authority's date and time are stored.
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
  const char* titulo;  // the log entry's title
  bool bloquea;        // a refusal blocks the point of sale
  const char* fecha;   // the column of the authority's date and time; nullptr: not stored
};

const ClaseDispapeles& clase_dispapeles(Clase k) {
  static const ClaseDispapeles factura{"Enviar FACTURA ", true, "FACT_FECHADIAN"};
  static const ClaseDispapeles devolucion{"Enviar Devolucion ", true, "DEVT_FECHADIAN"};
  static const ClaseDispapeles debito{"Enviar Nota Debito ", false, nullptr};
  static const ClaseDispapeles credito{"Enviar Nota Credito ", false, nullptr};
  switch (k) {
    case Clase::Factura:
      return factura;
    case Clase::Devolucion:
      return devolucion;
    case Clase::Debito:
      return debito;
    default:
      return credito;
  }
}

QString txt(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

QString conf(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

Json dos(Decimal d) { return dos_decimales(d); }
// "Two decimals" as a string member: "1234.50".
Json texto_dos(Decimal d) { return cadena(d.redondeado(2, Redondeo::MitadPar).toString(2)); }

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
  for (const auto& [codigo, monto, porc] :
       {std::tuple{"06", "RTEFTEMONTO", "RTEFTEPORC"}, std::tuple{"05", "RTEIVAMONTO", "RTEIVAPORC"},
        std::tuple{"07", "RTEICAMONTO", "RTEICAPORC"}}) {
    if (v.dec(monto).esCero()) continue;
    todos.push_back(impuesto(codigo,
                             {{"valorImpuestoRetencion", numero(v.dec(monto))},
                              {"porcentaje", numero(v.dec(porc))},
                              {"baseimponible", QString(codigo) == "05" ? numero(iva) : dos(base)}},
                             true));
  }
}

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

void cabecera(Json& d, const Proveedor& p, const QString& prefijo, const QString& folio, const QString& fecha_hora) {
  d["idEmpresa"] = cadena(kv::ajuste_instalacion("id_empresa_dispapeles"));
  d["usuario"] = cadena(kv::ajuste_instalacion("usuario_dispapeles"));
  d["contrasenia"] = cadena(p.clave_fe);
  d["token"] = cadena(p.token_fe);
  d["version"] = "21";
  d["prefijo"] = cadena(prefijo);
  d["consecutivo"] = folio.toLongLong();
  d["fechafacturacion"] = cadena(fecha_hora);
}

void referencia(Json& d, const nota::Datos& n, const QDate& periodo, const char* con, const char* sin) {
  d["tipoOperacion"] = n.con_referencia ? con : sin;
  if (!n.con_referencia) {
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

QByteArray devolucion(kv::Attachment& db, const nota::Datos& n, const Proveedor& p, QString& error) {
  const VistaFactura& v = *n.v;
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC"), subtotal = v.dec("SUBTOTAL"),
                adicional = v.dec("ADICIONAL"), dtomonto = v.dec("DTOMONTO"), ivamonto = v.dec("IVAMONTO");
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
    const QString codigo = txt(f[0]);
    if (!v.tiene("SUMA" + codigo) || !v.tiene("IVA" + codigo)) {
      // A code no line has adds nothing; one the lines have cannot be told apart.
      if (!nota::usa_tarifa(n, codigo)) continue;
      error = "La tarifa de IVA " + codigo + " no tiene columnas SUMA" + codigo + " e IVA" + codigo +
              " en la impresión de la devolución.";
      return {};
    }
    tarifas.insert(codigo, {kv::decimal_de(f[1]), txt(f[2]) == "S"});
  }
  const QString nit = v.texto("NIT"), paciente = v.texto("PACIENTE");
  const bool es_paciente =
      !paciente.isEmpty() && fdm->configuracion("FACTURACION", "FACTURAS",
                                                "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL "
                                                "CLIENTE") == "SI";
  const QString cliente = es_paciente ? paciente : nit;
  const nota::Tercero t = nota::leer_tercero(db, cliente);
  const nota::Lugar l = nota::leer_lugar(db, cliente);
  const QString nit_punto =
      txt(kv::valor_unico(db, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  cabecera(d, p, n.prefijo, n.folio, nota::dia(n.fecha) + "T" + n.hora);
  d["idErp"] = "";
  d["CantidadLineas"] = v.dec("NUMITEMS").entero();
  d["aplicafel"] = !nit_punto.isEmpty() && nit == nit_punto ? "NO" : "SI";
  d["codigovendedor"] = cadena(v.texto("VENDEDOR"));
  d["nombrevendedor"] = cadena(v.texto("NOMVENDEDOR"));
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  const QString dv = v.texto("DV");
  d["listaAdquirentes"] = Json::array({adquirente(t, l, cliente, es_paciente ? nullptr : &dv, v.texto("TELEFONO"))});
  d["tipodocumento"] = "2";
  d["codigoPlantillaPdf"] = 7;
  referencia(d, n, n.factura.fecha, "20", "22");
  d["tiponota"] = n.con_referencia && n.factura.existe && n.factura.total == totalfac ? 2 : 1;

  Json pago;
  pago["moneda"] = "COP";
  const Decimal bruto = subtotal - n.totconsumo - n.totimpbolsa - dtomonto + adicional;
  pago["totalimportebruto"] = dos(bruto);
  pago["totalbaseimponible"] = dos(bruto);
  pago["totalbaseconimpuestos"] = dos(totalfac + adicional - extra);
  pago["totalfactura"] = numero(totalfac);
  pago["tipocompra"] = 1;
  pago["periododepagoa"] = 0;
  pago["fechavencimiento"] = cadena(nota::dia(n.fecha));
  if (n.trm != Decimal(1)) {
    pago["trm"] = texto_dos(n.trm);
    pago["fechaTasaCambio"] = cadena(nota::dia(n.fecha));
    if (!n.moneda_iso.isEmpty()) pago["codigoMonedaCambio"] = cadena(n.moneda_iso);
  }
  if (extra < Decimal()) pago["totalDescuento"] = texto_dos(-extra);
  if (extra > Decimal()) pago["totalCargos"] = texto_dos(extra);
  d["pago"] = std::move(pago);
  d["listaMediosPagos"] = Json::array({{{"medioPago", 1}}});
  const Decimal total1 = v.dec("TOTAL");
  if (extra < Decimal() &&
      fdm->configuracion("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI")
    d["listaDescuentos"] =
        Json::array({{{"codigoDescuento", "00"},
                      {"porcentajeDescuento", numero(cociente(-extra * Decimal(100), total1 - extra, 2))},
                      {"descuento", dos(-extra)},
                      {"descripcion", "Descuento final"}}});
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", propina ? "Propina" : "Valor Extra"},
                                     {"porcentajeCargo", numero(cociente(extra * Decimal(100), total1, 2))},
                                     {"valorCargo", dos(extra)}}});

  const Decimal f = n.factor, dtoporc = v.dec("DTOPORC");
  Json lineas = Json::array();
  Decimal max_bau, suma_bac;
  for (int i = 0; i < n.filas(); ++i) {
    const Decimal cant = n.dec("CANT", i), prunit = n.dec("PRUNIT", i), dtoit = n.dec("DTOITPORC", i),
                  consumo = n.dec("CONSUMO", i), bolsa = n.dec("IMPBOLSA", i), ba = n.dec("ITIMPBA", i),
                  up = n.dec("ITIMPUPM", i), inalc = n.dec("INALC", i);
    max_bau = std::max(max_bau, n.dec("ITIMPBAU", i));
    suma_bac += n.dec("ITIMPBAC", i);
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
    x["tipoImpuesto"] = ta != tarifas.cend() && ta->excluido ? 2 : (n.dec("IVAPORC", i).esCero() ? 3 : 1);
    const Decimal tasa_dto = !dtoit.esCero() ? dtoit + dtoporc : dtoporc;
    if (!tasa_dto.esCero())
      x["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                           {"porcentajeDescuento", dos(tasa_dto)},
                                           {"descuento", dos(cant * prunit * tasa_dto / Decimal(100))},
                                           {"descripcion", "Descuento item"}}});
    Json imp = Json::array();
    if (inalc.esCero())
      imp.push_back(impuesto("01",
                             {{"porcentaje", numero(n.dec("IVAPORC", i))},
                              {"valorImpuestoRetencion", dos(n.dec("IVAITMONTO", i) * f)},
                              {"baseimponible", dos(base)}},
                             false));
    else
      imp.push_back(impuesto("04",
                             {{"porcentaje", dos(n.dec("INALCP", i))},
                              {"valorImpuestoRetencion", dos(inalc * f)},
                              {"baseimponible", dos(base)}},
                             false));
    if (!consumo.esCero())
      imp.push_back(impuesto("02",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(consumo, cant, 2))},
                              {"valorImpuestoRetencion", numero(consumo)}},
                             false));
    if (!bolsa.esCero())
      imp.push_back(impuesto("10",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(bolsa, cant, 2))},
                              {"valorImpuestoRetencion", numero(bolsa)}},
                             false));
    if (!ba.esCero())
      imp.push_back(impuesto("34",
                             {{"porcentaje", numero(n.dec("ITIMPBAU", i))},
                              {"baseimponible", dos(n.dec("ITIMPBAC", i))},
                              {"valorImpuestoRetencion", numero(ba)}},
                             false));
    if (!up.esCero())
      imp.push_back(impuesto("35",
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
  if (!(t0 != tarifas.cend() && t0->excluido)) g0.base += v.dec("SUMAEX");
  Json todos = Json::array();
  for (const auto& [g, porc] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero())
      todos.push_back(impuesto(
          "01", {{"valorImpuestoRetencion", dos(g.iva)}, {"porcentaje", porc}, {"baseimponible", dos(g.base)}}, false));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto("04",
                             {{"valorImpuestoRetencion", dos(v.dec("TOTINALC"))},
                              {"porcentaje", 8},
                              {"baseimponible", dos(v.dec("SUMAINALC"))}},
                             false));
  if (!n.totconsumo.esCero())
    todos.push_back(
        impuesto("02",
                 {{"porcentaje", 0},
                  {"baseimponible",
                   n.cantconsumo.esCero() ? dos(n.totconsumo) : numero(cociente(n.totconsumo, n.cantconsumo, 2))},
                  {"valorImpuestoRetencion", numero(n.totconsumo)}},
                 false));
  if (!n.totimpbolsa.esCero())
    todos.push_back(impuesto("10",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(n.totimpbolsa, n.cantbolsa, 2))},
                              {"valorImpuestoRetencion", numero(n.totimpbolsa)}},
                             false));
  if (!v.dec("TOTIMPBA").esCero())
    todos.push_back(impuesto("34",
                             {{"porcentaje", numero(max_bau)},
                              {"baseimponible", dos(suma_bac)},
                              {"valorImpuestoRetencion", numero(v.dec("TOTIMPBA"))}},
                             false));
  if (!v.dec("TOTIMPUP").esCero())
    todos.push_back(impuesto("35",
                             {{"valorImpuestoRetencion", dos(v.dec("TOTIMPUP"))},
                              {"baseimponible", dos(n.baseup)},
                              {"porcentaje", numero(n.maximpupp)}},
                             false));
  retenciones(todos, v, ivamonto, subtotal - n.totconsumo);
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

QByteArray nota_cliente(kv::Attachment& db, const nota::Datos& n, const Proveedor& p) {
  const VistaFactura& v = *n.v;
  const bool debito = n.clase->tipo == 41;
  const Decimal monto = v.dec("MONTO"), total = v.dec("TOTAL"), extra = v.dec("EXTRA"), iva = v.dec("IVAMONTO"),
                ivaporc = v.dec("IVAPORC"), dtoporc = v.dec("DTOPORC"), impba = v.dec("IMPBA"),
                impupm = v.dec("IMPUPM");
  const QString nit = v.texto("NIT");
  const nota::Tercero t = nota::leer_tercero(db, nit);
  const nota::Lugar l = nota::leer_lugar(db, nit);

  Json d;
  cabecera(d, p, n.prefijo, n.folio, nota::dia(n.fecha) + "T" + n.hora);
  d["idErp"] = "";
  d["CantidadLineas"] = 1;
  d["aplicafel"] = "SI";
  d["codigovendedor"] = cadena(v.texto("COBR_COD"));
  d["nombrevendedor"] = cadena(v.texto("COBR_NOM"));
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  d["listaAdquirentes"] = Json::array({adquirente(t, l, nit, &t.dv, v.texto("TEL"))});
  d["tipodocumento"] = "3";
  d["codigoPlantillaPdf"] = 7;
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
  pago["fechavencimiento"] = cadena(nota::dia(debito ? v.valor("VENCE").toDate() : n.fecha));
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
  auto impuestos = [&] {
    Json imp = Json::array();
    imp.push_back(impuesto(
        "01", {{"porcentaje", numero(ivaporc)}, {"valorImpuestoRetencion", dos(iva)}, {"baseimponible", dos(monto)}},
        false));
    if (!impba.esCero())
      imp.push_back(impuesto("34",
                             {{"porcentaje", 38},
                              {"baseimponible", numero(cociente(impba, Decimal(38), 2))},
                              {"valorImpuestoRetencion", numero(impba)}},
                             false));
    if (!impupm.esCero())
      imp.push_back(impuesto(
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
  Json todos = impuestos();
  const Decimal rtfte = v.dec("RTFTEMONTO"), rtiva = v.dec("RTIVAMONTO"), rtica = v.dec("RTICAMONTO");
  if (!rtfte.esCero())
    todos.push_back(impuesto("06",
                             {{"valorImpuestoRetencion", numero(rtfte)},
                              {"porcentaje", numero(v.dec("RTFTEPORC"))},
                              {"baseimponible", dos(monto)}},
                             true));
  if (!rtiva.esCero())
    todos.push_back(impuesto("05",
                             {{"valorImpuestoRetencion", numero(rtiva)},
                              {"porcentaje", numero(v.dec("RTIVAPORC"))},
                              {"baseimponible", numero(monto)}},
                             true));
  if (!rtica.esCero())
    todos.push_back(impuesto("07",
                             {{"valorImpuestoRetencion", numero(rtica)},
                              {"porcentaje", numero(v.dec("RTICAPORC"))},
                              {"baseimponible", dos(monto)}},
                             true));
  d["listaImpuestos"] = std::move(todos);
  return texto_documento(d);
}

QByteArray factura(Envio& e, const VistaFactura& v, QString& error) {
  // Every look-up in one read-only transaction.
  kv::Transaction tra(*e.db, true);
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC");
  bool propina = false;
  if (extra > Decimal()) {
    const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
    const QString t = conf("FACTURACION", "FACTURAS", clave);
    const auto p = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
    if (!p) {
      error = "la configuración \"" + QString(clave) + "\" no es un número (" + t + ").";
      return {};
    }
    propina = !p->esCero();
  }

  // The VAT rates once: the line's kind of tax and the invoice's three rate groups.
  struct TarifaIva {
    Decimal porc;
    bool excluido;
  };
  QHash<QString, TarifaIva> tarifas;
  for (const auto& f : kv::filas(tra, "SELECT TAIV_COD, TAIV_PORC, TAIV_EXCLUIDO FROM TARIFA_IVA"))
    tarifas.insert(txt(f[0]), {kv::decimal_de(f[1]), txt(f[2]) == "S"});

  const auto fac = kv::filas(
      tra, "SELECT FACT_FACTOR, FACT_ORDENCLI, FACT_TIPOFE, FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?", {e.id});
  auto fc = [&](int i) { return fac.empty() ? QVariant() : fac[0][i]; };
  const double factor_db = fc(0).isNull() ? 1.0 : fc(0).toDouble();
  const Decimal factor = Decimal::fromDouble(factor_db == 0 ? 1.0 : factor_db);
  const bool contingencia = e.proveedor.contingencia;
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  const bool otra_moneda = trm != Decimal(1);
  // The provider reads the currency's ISO code, not the company's own code for it.
  const QString moneda_iso = [&] {
    const QString iso =
        txt(kv::valor_unico(tra, "SELECT TIMO_CODISO FROM TIPOS_MONEDA WHERE TIMO_COD = ?", {v.texto("MONEDAFAC")}));
    return iso.isEmpty() ? v.texto("MONEDA") : iso;
  }();
  const QString pref = v.texto("PREF"), numero_txt = v.texto("NUMERO"), nit = v.texto("NIT"),
                paciente = v.texto("PACIENTE");
  const qlonglong consecutivo = sin_ceros(numero_txt).toLongLong();

  // The acquirer: the invoice's customer, or its detail customer when the notices go to it.
  const bool es_paciente =
      !paciente.isEmpty() && conf("FACTURACION", "FACTURAS",
                                  "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE") == "SI";
  const QString adquirente_nit = es_paciente ? paciente : nit;
  const nota::Tercero t = nota::leer_tercero(*e.db, adquirente_nit);
  const nota::Lugar l = nota::leer_lugar(*e.db, adquirente_nit);
  const QString pais = l.paiscod;
  const QString dv = v.texto("DV");
  Json a = adquirente(t, l, adquirente_nit, es_paciente ? nullptr : &dv, v.texto("TELEFONO"));

  const QString tipo_documento = contingencia ? "5" : (pais != "CO" ? "4" : "1");
  const QString nit_punto =
      txt(kv::valor_unico(tra, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  cabecera(d, e.proveedor, pref, QString::number(consecutivo), v.fecha("FECHA") + "T" + v.hora());
  d["idErp"] = "";
  d["CantidadLineas"] = v.dec("NUMITEMS").entero();
  d["aplicafel"] = nit != nit_punto && !contingencia ? "SI" : "NO";
  d["codigovendedor"] = cadena(v.texto("VENDEDOR"));
  d["nombrevendedor"] = cadena(v.texto("NOMVENDEDOR"));
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  const QString orden = txt(fc(1));
  if (!orden.isEmpty()) d["listaOrdenesCompras"] = Json::array({{{"ordencompra", cadena(orden)}}});
  d["listaAdquirentes"] = Json::array({std::move(a)});
  d["tipodocumento"] = cadena(tipo_documento);
  d["codigoPlantillaPdf"] =
      tipo_documento == "4" ? Json(19)
                            : numero_codigo(e.proveedor.plantilla_rg_fe.isEmpty() ? "7" : e.proveedor.plantilla_rg_fe);
  const QString tipofe = txt(fc(2));
  d["tipoOperacion"] = cadena(tipofe.toInt() == 9 ? QString("09") : tipofe);
  if (contingencia)
    d["listaFacturasModificadas"] = Json::array({{{"tipoDocumentoFacturaModificada", "5"},
                                                  {"prefijoFacturaModificada", cadena(pref)},
                                                  {"consecutivoFacturaModificada", consecutivo}}});

  const Decimal subtotal = v.dec("SUBTOTAL"), totconsumo = v.dec("TOTCONSUMO"), descuento = v.dec("DTOMONTO"),
                adicional = v.dec("ADICIONAL"), ivamonto = v.dec("IVAMONTO");
  // One stored amount stands for both the bag and the sugared-drinks tax of a line: a sugared drink's
  // (ITIMPBAU) is reported as such, the rest as bag tax, never both.
  Decimal azucaradas, cant_azucarada, tarifa_azucarada, cant_consumo, cant_bolsa, base_up, porc_up;
  const QString bolsa_articulo = conf("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i);
    if (!v.dec("ITIMPBAU", i).esCero()) {
      azucaradas += v.dec("ITIMPBA", i);
      cant_azucarada += v.dec("ITIMPBAC", i);
      tarifa_azucarada = std::max(tarifa_azucarada, v.dec("ITIMPBAU", i));
    } else if (!v.dec("IMPBOLSA", i).esCero()) {
      cant_bolsa += cant;
    }
    if (!v.dec("CONSUMO", i).esCero() && v.texto("ARTICULO", i) != bolsa_articulo) cant_consumo += cant;
    base_up += v.dec("TOTAL", i) - v.dec("ITIMPUPM", i) - v.dec("IVAITMONTO", i);
    porc_up = std::max(porc_up, v.dec("ITIMPUPP", i));
  }
  const Decimal bolsas = v.dec("TOTIMPBOLSA") - azucaradas;

  Json pago;
  pago["moneda"] = "COP";
  const Decimal bruto = subtotal - totconsumo - v.dec("TOTIMPBOLSA") - descuento + adicional;
  pago["totalimportebruto"] = dos_decimales(bruto);
  pago["totalbaseimponible"] = dos_decimales(bruto);
  pago["totalbaseconimpuestos"] = dos_decimales(totalfac + adicional - extra);
  pago["totalfactura"] = numero(totalfac);
  pago["tipocompra"] = txt(fc(3)) == "S" ? 1 : 2;
  pago["periododepagoa"] = v.dec("DIASVENCE").entero();
  pago["fechavencimiento"] = cadena(v.fecha("VENCE"));
  if (otra_moneda) {
    pago["trm"] = texto_dos(trm);
    pago["fechaTasaCambio"] = cadena(v.fecha("FECHA"));
    pago["codigoMonedaCambio"] = cadena(moneda_iso);
  }
  if (extra < Decimal()) pago["totalDescuento"] = dos_decimales(-extra);
  if (extra > Decimal()) pago["totalCargos"] = dos_decimales(extra);
  d["pago"] = std::move(pago);

  Json campos = Json::array();
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  const QString pie = txt(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 1"));
  const QString empresa = txt(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 2"));
  if (!obs.isEmpty()) campos.push_back(campo("observacion", obs, 0));
  if (!empresa.isEmpty()) campos.push_back(campo("empresa", empresa, 0));
  if (!pie.isEmpty()) campos.push_back(campo("pago", pie, 0));
  // The invoice totals, not a line's, in the other currency.
  auto en_cop = [&](Decimal x) { return cociente(x, trm, 2).toString(2); };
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
  if (!campos.empty()) d["listaCamposAdicionales"] = std::move(campos);

  const QString coddian =
      txt(kv::valor_unico(tra, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  d["listaMediosPagos"] = Json::array({{{"medioPago", coddian.isEmpty() ? Json(1) : numero_codigo(coddian)}}});

  // Percentages of the extra over the invoice total before it.
  const Decimal antes_extra = totalfac - extra;
  if (extra < Decimal() &&
      conf("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI")
    d["listaDescuentos"] =
        Json::array({{{"codigoDescuento", "00"},
                      {"porcentajeDescuento", numero(cociente(-extra * Decimal(100), antes_extra, 2))},
                      {"descuento", dos_decimales(-extra)},
                      {"descripcion", "Descuento final"}}});
  if (extra > Decimal())
    d["listaCargos"] = Json::array({{{"codigoCargo", "01"},
                                     {"descripcion", propina ? "Propina" : "Valor Extra"},
                                     {"porcentajeCargo", numero(cociente(extra * Decimal(100), antes_extra, 2))},
                                     {"valorCargo", dos_decimales(extra)}}});

  const Decimal dtoporc = v.dec("DTOPORC");
  QHash<QString, Json> precio_referencia;  // an article's lowest fixed price, read once per invoice
  Json lineas = Json::array();
  for (int i = 0; i < v.filas(); ++i) {
    const Decimal cant = v.dec("CANT", i), prunit = v.dec("PRUNIT", i), dto = v.dec("DTOITPORC", i),
                  subtotit = v.dec("SUBTOTIT", i), consumo = v.dec("CONSUMO", i), impbolsa = v.dec("IMPBOLSA", i),
                  itimpba = v.dec("ITIMPBA", i), itimpbau = v.dec("ITIMPBAU", i), impupm = v.dec("ITIMPUPM", i),
                  inalc = v.dec("INALC", i);
    const QString articulo = v.texto("ARTICULO", i);
    // The line's base: the print rows' SUBTOTIT carries none of the line's taxes.
    const Decimal base = subtotit * factor;
    const bool muestra = prunit.esCero() || dto == Decimal(100);
    Json l;
    l["codigoproducto"] = cadena(articulo);
    l["tipocodigoproducto"] = 999;
    QString nombre = kv::Htmlencode(v.texto("ARTIDES", i));
    if (!v.texto("LOTE", i).isEmpty()) {
      const QDate vence = v.valor("VLOTE", i).toDate();
      nombre += "\tlote:" + v.texto("LOTE", i) + " F.V.:" + (vence.isValid() ? vence.toString("yyyy/MM/dd") : "");
    }
    l["nombreProducto"] = cadena(nombre);
    if (!v.texto("REFITEM", i).isEmpty()) l["referencia"] = cadena(kv::Htmlencode(v.texto("REFITEM", i)));
    l["cantidad"] = numero(cant);
    l["unidadmedida"] = 94;
    l["preciosinimpuestos"] = dos_decimales(base);
    l["preciototal"] = dos_decimales(v.dec("TOTAL", i) * factor);
    if (prunit.esCero() && dto != Decimal(100)) {
      auto p = precio_referencia.constFind(articulo);
      if (p == precio_referencia.cend()) {
        const Decimal fijo = kv::decimal_de(kv::valor_unico(
            tra, "SELECT MIN(PRAR_FIJO) FROM PRECIOS_ARTICULO WHERE ARTI_COD = ? AND PRAR_FIJO <> 0", {articulo}));
        p = precio_referencia.insert(articulo, fijo.esCero() ? Json(1) : numero(fijo));
      }
      l["valorunitario"] = *p;
    } else {
      l["valorunitario"] = numero(prunit);
    }
    if (muestra) {
      l["muestracomercial"] = 2;
      l["muestracomercialcodigo"] = 1;
    }
    const auto t = tarifas.constFind(v.texto("TARIFA", i));
    const bool excluido = t != tarifas.cend() && t->excluido;
    l["tipoImpuesto"] = excluido ? 2 : (v.dec("IVAPORC", i).esCero() ? 3 : 1);
    if (otra_moneda)
      l["listaCamposAdicionales"] = Json::array(
          {campo("Vlrunitariootradivisa", en_cop(prunit), 20), campo("Vlrsubtotalotradivisa", en_cop(subtotit), 20)});
    const Decimal porc_dto = dto.esCero() ? dtoporc : dto + dtoporc;
    if (!porc_dto.esCero())
      l["listaDescuentos"] = Json::array({{{"codigoDescuento", "00"},
                                           {"porcentajeDescuento", dos_decimales(porc_dto)},
                                           {"descuento", dos_decimales(cant * prunit * porc_dto / Decimal(100))},
                                           {"descripcion", "Descuento item"}}});
    Json imp = Json::array();
    if (!inalc.esCero())
      imp.push_back(impuesto("04",
                             {{"porcentaje", numero(v.dec("INALCP", i))},
                              {"valorImpuestoRetencion", dos_decimales(inalc * factor)},
                              {"baseimponible", dos_decimales(base)}},
                             false));
    else
      imp.push_back(impuesto("01",
                             {{"porcentaje", numero(v.dec("IVAPORC", i))},
                              {"valorImpuestoRetencion", dos_decimales(v.dec("IVAITMONTO", i) * factor)},
                              {"baseimponible", dos_decimales(base)}},
                             false));
    if (!consumo.esCero())
      imp.push_back(impuesto("02",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(consumo, cant, 2))},
                              {"valorImpuestoRetencion", numero(consumo)}},
                             false));
    if (itimpbau.esCero() && !impbolsa.esCero())
      imp.push_back(impuesto("10",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(impbolsa, cant, 2))},
                              {"valorImpuestoRetencion", numero(impbolsa)}},
                             false));
    if (!itimpbau.esCero() && !itimpba.esCero())
      imp.push_back(impuesto("34",
                             {{"porcentaje", numero(itimpbau)},
                              {"baseimponible", dos_decimales(v.dec("ITIMPBAC", i))},
                              {"valorImpuestoRetencion", numero(itimpba)}},
                             false));
    if (!impupm.esCero())
      imp.push_back(impuesto("35",
                             {{"porcentaje", numero(v.dec("ITIMPUPP", i))},
                              {"valorImpuestoRetencion", dos_decimales(impupm * factor)},
                              {"baseimponible", dos_decimales(base)}},
                             false));
    l["listaImpuestos"] = std::move(imp);
    lineas.push_back(std::move(l));
  }
  d["listaDetalle"] = std::move(lineas);

  // The invoice's VAT by rate group, from the rate codes of each percentage.
  auto grupo = [&](auto pertenece) {
    VistaFactura::Tarifa g;
    for (auto t = tarifas.cbegin(); t != tarifas.cend(); ++t) {
      if (t.key().isEmpty() || !pertenece(t.key(), t.value())) continue;
      const VistaFactura::Tarifa x = v.tarifa(t.key());
      g.base += x.base;
      g.iva += x.iva;
    }
    return g;
  };
  VistaFactura::Tarifa g0 =
      grupo([](const QString& cod, const TarifaIva& t) { return t.porc.esCero() && cod != "0" && !t.excluido; });
  const auto t0 = tarifas.constFind("0");
  if (!(t0 != tarifas.cend() && t0->excluido)) g0.base += v.dec("SUMAEX");
  const auto g19 = grupo([](const QString&, const TarifaIva& t) { return t.porc == Decimal(19); });
  const auto g5 = grupo([](const QString&, const TarifaIva& t) { return t.porc == Decimal(5); });
  Json todos = Json::array();
  for (const auto& [g, p] : {std::pair{g0, 0}, std::pair{g19, 19}, std::pair{g5, 5}})
    if (!g.base.esCero())
      todos.push_back(impuesto("01",
                               {{"valorImpuestoRetencion", dos_decimales(g.iva)},
                                {"porcentaje", p},
                                {"baseimponible", dos_decimales(g.base)}},
                               false));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto("04",
                             {{"valorImpuestoRetencion", dos_decimales(v.dec("TOTINALC"))},
                              {"porcentaje", 8},
                              {"baseimponible", dos_decimales(v.dec("SUMAINALC"))}},
                             false));
  if (!totconsumo.esCero())
    todos.push_back(impuesto("02",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(totconsumo, cant_consumo, 2))},
                              {"valorImpuestoRetencion", numero(totconsumo)}},
                             false));
  if (!bolsas.esCero())
    todos.push_back(impuesto("10",
                             {{"porcentaje", 0},
                              {"baseimponible", numero(cociente(bolsas, cant_bolsa, 2))},
                              {"valorImpuestoRetencion", numero(bolsas)}},
                             false));
  if (!azucaradas.esCero())
    todos.push_back(impuesto("34",
                             {{"porcentaje", numero(tarifa_azucarada)},
                              {"baseimponible", dos_decimales(cant_azucarada)},
                              {"valorImpuestoRetencion", numero(azucaradas)}},
                             false));
  if (!v.dec("TOTIMPUP").esCero())
    todos.push_back(impuesto("35",
                             {{"valorImpuestoRetencion", dos_decimales(v.dec("TOTIMPUP"))},
                              {"baseimponible", dos_decimales(base_up)},
                              {"porcentaje", dos_decimales(porc_up)}},
                             false));
  retenciones(todos, v, ivamonto, subtotal - totconsumo);
  d["listaImpuestos"] = std::move(todos);
  tra.commit();
  return texto_documento(d);
}

// The answer as the provider writes it for every kind.
struct RespuestaDispapeles {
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
    auto linea = [&](const char* rotulo) {
      const int i = s.indexOf(rotulo);
      if (i < 0) return QString();
      const int desde = i + int(strlen(rotulo));
      const int fin = s.indexOf('\n', desde);
      return s.mid(desde, fin < 0 ? -1 : fin - desde).trimmed();
    };
    const QDate fecha = QDate::fromString(linea("FecFac:"), "yyyy-MM-dd");
    const QTime hora = QTime::fromString(linea("HorFac:").left(8), "HH:mm:ss");
    if (fecha.isValid()) return {fecha, hora};
  }
  return {};
}

RespuestaDispapeles leer(const QByteArray& cuerpo) {
  RespuestaDispapeles r;
  const auto j = leer_respuesta(cuerpo);
  if (!j || !j->is_object() || !j->contains("estadoProceso")) return r;
  r.con_estado = true;
  const Json& estado = (*j)["estadoProceso"];
  r.procesado = estado == 1 || estado == "1";
  r.estado = QString::fromStdString(estado.dump());
  recoger(*j, "descripcionProceso", r.textos);
  r.textos = r.textos.mid(0, 1);
  recoger(*j, "descripcionMensaje", r.textos);
  r.codigo = buscar_texto(*j, "cufe");
  r.nombrado = documento_nombrado(*j, "prefijo", "consecutivo");
  std::tie(r.dia, r.hora) = fecha_dian(*j);
  return r;
}

}  // namespace

QByteArray documento_dispapeles(Envio& e, QString& error) {
  error.clear();
  if (e.clase->clase == Clase::Factura) {
    const VistaFactura v(*e.db, *e.clase, e.id);
    return factura(e, v, error);
  }
  nota::Datos n;
  if (!nota::leer(*e.db, *e.clase, e.id, false, n, error)) return {};
  return nota::documento_dispapeles(*e.db, n, e.proveedor, error);
}

QByteArray nota::documento_dispapeles(kv::Attachment& db, const Datos& n, const Proveedor& p, QString& error) {
  return n.clase->clase == Clase::Devolucion ? devolucion(db, n, p, error) : nota_cliente(db, n, p);
}

QByteArray documento_dispapeles(Envio& e, const VistaFactura& v, QString& error) { return factura(e, v, error); }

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
  if (!aceptada(r)) {
    const QString m = mensaje_rechazo(e, r);
    return t.bloquea ? rechazar(e, m) : avisar(e, m);
  }
  const RespuestaDispapeles a = leer(r.cuerpo);
  if (!a.con_estado) return avisar(e, sin_codigo(e));
  if (!a.procesado) {
    // Processed with errors: the provider's description and each of its messages; nothing stored, the point of
    // sale stays open.
    QStringList partes = a.textos;
    if (partes.isEmpty())
      partes << titulo_documento(e) + " no quedó enviada: DISPAPELES respondió el estado " + a.estado + ".";
    return avisar(e, partes.join("\r\n"));
  }
  if (!codigo_valido(a.codigo, 120)) return avisar(e, sin_codigo(e));
  if (const QString m = otro_documento(e, e.prefijo, sin_ceros(e.numero), a.nombrado); !m.isEmpty())
    return avisar(e, m);
  // An accepted document is never sent again: its code is kept even when the date cannot be read.
  bool guardado = false;
  if (!t.fecha) {
    guardado = guardar_codigo(e, a.codigo);
  } else {
    // The invoice's column is a timestamp, the return's the text "yyyy-mm-dd hh:mm:ss".
    QVariant fecha;
    if (a.dia.isValid() && e.clase->clase == Clase::Factura)
      fecha = QDateTime(a.dia, a.hora.isValid() ? a.hora : QTime(0, 0));
    else if (a.dia.isValid())
      fecha = a.dia.toString("yyyy-MM-dd") + (a.hora.isValid() ? " " + a.hora.toString("HH:mm:ss") : QString());
    guardado = guardar_codigo(e, a.codigo, {{t.fecha, fecha}});
  }
  if (guardado && t.fecha && !a.dia.isValid() && e.aviso)
    e.aviso(titulo_documento(e) + " quedó con " + e.clase->nombre_codigo +
            "; la fecha de la DIAN de la respuesta no se pudo leer.");
}

}  // namespace kv::fe
