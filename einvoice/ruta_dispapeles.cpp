// The DISPAPELES route: the invoice as DISPAPELES' JSON document (version "21": acquirer, payment, additional
// fields, discounts and charges, lines with their own taxes, invoice-level taxes and withholdings), posted to
// the provider row's address with the provider's nine header lines; a processed answer's "cufe" and the
// authority's date and time are stored.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

#include <cstring>
#include <functional>
#include <tuple>

#include "data/dm.h"
#include "data/fb.h"
#include "data/textos.h"
#include "einvoice/json_fe.h"
#include "einvoice/rutas.h"
#include "einvoice/rutas_json.h"
#include "platform/instalacion.h"

namespace kv::fe {

namespace {

QString txt_ruta_dispapeles(const QVariant& v) { return v.isNull() ? QString() : kv::texto_valor(v).trimmed(); }

QString conf_ruta_dispapeles(const char* modulo, const char* categoria, const char* propiedad) {
  return fdm->configuracion(modulo, categoria, propiedad).trimmed();
}

// "Two decimals" as a string member: "1234.50".
Json texto_dos_ruta_dispapeles(Decimal d) { return cadena(d.redondeado(2, Redondeo::MitadPar).toString(2)); }

Json campo(const QString& nombre, const QString& valor, int orden) {
  return {{"nombreCampo", cadena(nombre)}, {"valorCampo", cadena(valor)}, {"seccion", 0}, {"orden", orden}};
}

// A tax of a line or of the invoice; 'orden' names the members after the code in the order they go.
Json impuesto_ruta_dispapeles(const char* codigo, std::initializer_list<std::pair<const char*, Json>> miembros,
                              bool retenido) {
  Json j;
  j["codigoImpuestoRetencion"] = codigo;
  for (const auto& [nombre, valor] : miembros) j[nombre] = valor;
  j["isAutoRetenido"] = retenido;
  return j;
}

}  // namespace

QByteArray documento_dispapeles(Envio& e, const VistaFactura& v, QString& error) {
  // Every look-up in one read-only transaction.
  kv::Transaction tra(*e.db, true);
  const Decimal extra = v.dec("EXTRA"), totalfac = v.dec("TOTALFAC");
  bool propina = false;
  if (extra > Decimal()) {
    const char* clave = "PORCENTAJE DE PROPINA A SUGERIR COMO VALOR EXTRA EN LA FACTURA DE VENTA";
    const QString t = conf_ruta_dispapeles("FACTURACION", "FACTURAS", clave);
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
    tarifas.insert(txt_ruta_dispapeles(f[0]), {kv::decimal_de(f[1]), txt_ruta_dispapeles(f[2]) == "S"});

  const auto fac =
      kv::filas(tra, "SELECT FACT_FACTOR, FACT_ORDENCLI, FACT_TIPOFE, FACT_CONTADO FROM FACTURAS WHERE FACT_ID = ?",
                {e.id_factura});
  auto fc = [&](int i) { return fac.empty() ? QVariant() : fac[0][i]; };
  const double factor_db = fc(0).isNull() ? 1.0 : fc(0).toDouble();
  const Decimal factor = Decimal::fromDouble(factor_db == 0 ? 1.0 : factor_db);
  const bool contingencia = e.proveedor.contingencia;
  const Decimal trm = v.dec("TRM").esCero() ? Decimal(1) : v.dec("TRM");
  const bool otra_moneda = trm != Decimal(1);
  // The provider reads the currency's ISO code, not the company's own code for it.
  const QString moneda_iso = [&] {
    const QString iso = txt_ruta_dispapeles(
        kv::valor_unico(tra, "SELECT TIMO_CODISO FROM TIPOS_MONEDA WHERE TIMO_COD = ?", {v.texto("MONEDAFAC")}));
    return iso.isEmpty() ? v.texto("MONEDA") : iso;
  }();
  const QString pref = v.texto("PREF"), numero_txt = v.texto("NUMERO"), nit = v.texto("NIT"),
                paciente = v.texto("PACIENTE");
  const qlonglong consecutivo = sin_ceros(numero_txt).toLongLong();

  // The acquirer: the invoice's customer, or its detail customer when the notices go to it.
  const bool es_paciente =
      !paciente.isEmpty() &&
      conf_ruta_dispapeles("FACTURACION", "FACTURAS",
                           "ENVIAR NOTIFICACION FACTURA ELECTRONICA AL CORREO DE DETALLE DEL CLIENTE") == "SI";
  const QString adquirente = es_paciente ? paciente : nit;
  const auto tercero = kv::filas(tra,
                                 "SELECT IIF(TI.TIID_NATUR = 'N', '2', '1'), TI.TIID_CODIGO, T.TERC_NOM, "
                                 "T.TERC_ZONAPOSTAL, IIF(T.TERC_EMAILFE IS NULL, T.TERC_EMAIL, T.TERC_EMAILFE), "
                                 "T.TERC_MATRICULA, T.TERC_RESPRUT, T.TERC_DIR FROM TIPO_ID TI, TERCEROS T "
                                 "WHERE T.TERC_NIT = ? AND T.TERC_TIPOID = TI.TIID_COD",
                                 {adquirente});
  auto te = [&](int i) { return tercero.empty() ? QString() : txt_ruta_dispapeles(tercero[0][i]); };
  const auto lugar =
      kv::filas(tra, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM, CODPT FROM CIUDAD_TERCERO(?)", {adquirente});
  auto lu = [&](int i) { return lugar.empty() ? QString() : txt_ruta_dispapeles(lugar[0][i]); };
  const QString pais = lu(3), codciu = lu(2);

  Json a;
  a["tipoPersona"] = numero_codigo(te(0));
  a["nombreCompleto"] = cadena(kv::Htmlencode(te(2)));
  a["tipoIdentificacion"] = numero_codigo(te(1));
  a["numeroIdentificacion"] = cadena(adquirente);
  if (!es_paciente && te(0) == "1") a["digitoverificacion"] = cadena(v.texto("DV"));
  a["regimen"] = 48;
  a["email"] = cadena(te(4));
  a["telefono"] = cadena(v.texto("TELEFONO"));
  a["direccion"] = cadena(kv::Htmlencode(te(7)));
  a["pais"] = cadena(pais);
  a["paisnombre"] = cadena(lu(4));
  a["departamento"] = cadena(codciu.left(2));
  a["nombreDepartamento"] = cadena(lu(1));
  a["ciudad"] = cadena(codciu);
  a["descripcionCiudad"] = cadena(lu(0));
  a["codigoPostal"] = cadena(te(3));
  a["envioPorEmailPlataforma"] = "email";
  a["Tipoobligacion"] = cadena(te(6));
  if (!te(5).isEmpty()) a["matriculaMercantil"] = cadena(te(5));

  const QString tipo_documento = contingencia ? "5" : (pais != "CO" ? "4" : "1");
  const QString nit_punto = txt_ruta_dispapeles(
      kv::valor_unico(tra, "SELECT TERC_NIT FROM PUNTO_VENTA WHERE PTVT_ID = ?", {v.valor("PUNTOVTA")}));

  Json d;
  d["idEmpresa"] = cadena(kv::ajuste_instalacion("id_empresa_dispapeles"));
  d["usuario"] = cadena(kv::ajuste_instalacion("usuario_dispapeles"));
  d["contrasenia"] = cadena(e.proveedor.clave_fe);
  d["token"] = cadena(e.proveedor.token_fe);
  d["version"] = "21";
  d["prefijo"] = cadena(pref);
  d["consecutivo"] = consecutivo;
  d["fechafacturacion"] = cadena(v.fecha("FECHA") + "T" + v.hora());
  d["idErp"] = "";
  d["CantidadLineas"] = v.dec("NUMITEMS").entero();
  d["aplicafel"] = nit != nit_punto && !contingencia ? "SI" : "NO";
  d["codigovendedor"] = cadena(v.texto("VENDEDOR"));
  d["nombrevendedor"] = cadena(v.texto("NOMVENDEDOR"));
  if (fdm->sucursal != 0) d["sucursal"] = cadena(QString::number(fdm->sucursal));
  const QString orden = txt_ruta_dispapeles(fc(1));
  if (!orden.isEmpty()) d["listaOrdenesCompras"] = Json::array({{{"ordencompra", cadena(orden)}}});
  d["listaAdquirentes"] = Json::array({std::move(a)});
  d["tipodocumento"] = cadena(tipo_documento);
  d["codigoPlantillaPdf"] =
      tipo_documento == "4" ? Json(19)
                            : numero_codigo(e.proveedor.plantilla_rg_fe.isEmpty() ? "7" : e.proveedor.plantilla_rg_fe);
  const QString tipofe = txt_ruta_dispapeles(fc(2));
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
  const QString bolsa_articulo =
      conf_ruta_dispapeles("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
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
  pago["tipocompra"] = txt_ruta_dispapeles(fc(3)) == "S" ? 1 : 2;
  pago["periododepagoa"] = v.dec("DIASVENCE").entero();
  pago["fechavencimiento"] = cadena(v.fecha("VENCE"));
  if (otra_moneda) {
    pago["trm"] = texto_dos_ruta_dispapeles(trm);
    pago["fechaTasaCambio"] = cadena(v.fecha("FECHA"));
    pago["codigoMonedaCambio"] = cadena(moneda_iso);
  }
  if (extra < Decimal()) pago["totalDescuento"] = dos_decimales(-extra);
  if (extra > Decimal()) pago["totalCargos"] = dos_decimales(extra);
  d["pago"] = std::move(pago);

  Json campos = Json::array();
  const QString obs = kv::ReemplazarEnterYTab(v.texto("OBS"));
  const QString pie =
      txt_ruta_dispapeles(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 1"));
  const QString empresa =
      txt_ruta_dispapeles(kv::valor_unico(tra, "SELECT OBFE_TEXTOP FROM OBSERVACIONES_FEL WHERE OBFE_ID = 2"));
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

  const QString coddian = txt_ruta_dispapeles(
      kv::valor_unico(tra, "SELECT FOPA_CODDIAN FROM FORMAS_PAGO WHERE FOPA_NOM = ?", {v.texto("FORMAP")}));
  d["listaMediosPagos"] = Json::array({{{"medioPago", coddian.isEmpty() ? Json(1) : numero_codigo(coddian)}}});

  // Percentages of the extra over the invoice total before it.
  const Decimal antes_extra = totalfac - extra;
  if (extra < Decimal() &&
      conf_ruta_dispapeles("FACTURACION", "POS", "DESCUENTO DE PIE DE FACTURA COMO VALOR EXTRA DESPUES DE IVA") == "SI")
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
      imp.push_back(impuesto_ruta_dispapeles("04",
                                             {{"porcentaje", numero(v.dec("INALCP", i))},
                                              {"valorImpuestoRetencion", dos_decimales(inalc * factor)},
                                              {"baseimponible", dos_decimales(base)}},
                                             false));
    else
      imp.push_back(
          impuesto_ruta_dispapeles("01",
                                   {{"porcentaje", numero(v.dec("IVAPORC", i))},
                                    {"valorImpuestoRetencion", dos_decimales(v.dec("IVAITMONTO", i) * factor)},
                                    {"baseimponible", dos_decimales(base)}},
                                   false));
    if (!consumo.esCero())
      imp.push_back(impuesto_ruta_dispapeles("02",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(consumo, cant, 2))},
                                              {"valorImpuestoRetencion", numero(consumo)}},
                                             false));
    if (itimpbau.esCero() && !impbolsa.esCero())
      imp.push_back(impuesto_ruta_dispapeles("10",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(impbolsa, cant, 2))},
                                              {"valorImpuestoRetencion", numero(impbolsa)}},
                                             false));
    if (!itimpbau.esCero() && !itimpba.esCero())
      imp.push_back(impuesto_ruta_dispapeles("34",
                                             {{"porcentaje", numero(itimpbau)},
                                              {"baseimponible", dos_decimales(v.dec("ITIMPBAC", i))},
                                              {"valorImpuestoRetencion", numero(itimpba)}},
                                             false));
    if (!impupm.esCero())
      imp.push_back(impuesto_ruta_dispapeles("35",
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
      todos.push_back(impuesto_ruta_dispapeles("01",
                                               {{"valorImpuestoRetencion", dos_decimales(g.iva)},
                                                {"porcentaje", p},
                                                {"baseimponible", dos_decimales(g.base)}},
                                               false));
  if (!v.dec("SUMAINALC").esCero())
    todos.push_back(impuesto_ruta_dispapeles("04",
                                             {{"valorImpuestoRetencion", dos_decimales(v.dec("TOTINALC"))},
                                              {"porcentaje", 8},
                                              {"baseimponible", dos_decimales(v.dec("SUMAINALC"))}},
                                             false));
  if (!totconsumo.esCero())
    todos.push_back(impuesto_ruta_dispapeles("02",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(totconsumo, cant_consumo, 2))},
                                              {"valorImpuestoRetencion", numero(totconsumo)}},
                                             false));
  if (!bolsas.esCero())
    todos.push_back(impuesto_ruta_dispapeles("10",
                                             {{"porcentaje", 0},
                                              {"baseimponible", numero(cociente(bolsas, cant_bolsa, 2))},
                                              {"valorImpuestoRetencion", numero(bolsas)}},
                                             false));
  if (!azucaradas.esCero())
    todos.push_back(impuesto_ruta_dispapeles("34",
                                             {{"porcentaje", numero(tarifa_azucarada)},
                                              {"baseimponible", dos_decimales(cant_azucarada)},
                                              {"valorImpuestoRetencion", numero(azucaradas)}},
                                             false));
  if (!v.dec("TOTIMPUP").esCero())
    todos.push_back(impuesto_ruta_dispapeles("35",
                                             {{"valorImpuestoRetencion", dos_decimales(v.dec("TOTIMPUP"))},
                                              {"baseimponible", dos_decimales(base_up)},
                                              {"porcentaje", dos_decimales(porc_up)}},
                                             false));
  const Decimal base_retencion = subtotal - totconsumo;
  for (const auto& [codigo, monto, porc] :
       {std::tuple{"06", "RTEFTEMONTO", "RTEFTEPORC"}, std::tuple{"05", "RTEIVAMONTO", "RTEIVAPORC"},
        std::tuple{"07", "RTEICAMONTO", "RTEICAPORC"}}) {
    if (v.dec(monto).esCero()) continue;
    todos.push_back(impuesto_ruta_dispapeles(
        codigo,
        {{"valorImpuestoRetencion", numero(v.dec(monto))},
         {"porcentaje", numero(v.dec(porc))},
         {"baseimponible", QString(codigo) == "05" ? numero(ivamonto) : dos_decimales(base_retencion)}},
        true));
  }
  d["listaImpuestos"] = std::move(todos);
  tra.commit();
  return texto_documento(d);
}

namespace {

// Every string value of the members named nombre, depth first.
void recoger_ruta_dispapeles(const Json& j, const char* nombre, QStringList& salida) {
  if (j.is_object()) {
    for (const auto& [k, x] : j.items()) {
      if (k == nombre && x.is_string())
        salida << QString::fromStdString(x.get<std::string>());
      else
        recoger_ruta_dispapeles(x, nombre, salida);
    }
  } else if (j.is_array()) {
    for (const auto& x : j) recoger_ruta_dispapeles(x, nombre, salida);
  }
}

// The authority's date and time from its lookup text ("...\nFecFac: 2026-03-14\nHorFac: 09:05:03-05:00\n...");
// invalid when the text holds no readable date.
QDateTime fecha_dian_ruta_dispapeles(const Json& j) {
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
    if (fecha.isValid()) return QDateTime(fecha, hora.isValid() ? hora : QTime(0, 0));
  }
  return {};
}

}  // namespace

void ruta_dispapeles(Envio& e) {
  e.proveedor_fe = "DISPAPELES";
  // Without an address nothing is sent, logged or said: the document is not even built.
  if (e.proveedor.url_fe.isEmpty()) return;
  const VistaFactura v(*e.db, e.id_factura);
  QString error;
  const QByteArray documento = documento_dispapeles(e, v, error);
  if (!error.isEmpty()) return avisar(e, nombre_factura(e) + " no se envió a " + e.proveedor_fe + ": " + error);
  // The log holds the exchange, not the document (it carries the provider's password).
  e.log_rest = "Enviar FACTURA " + v.texto("PREF") + v.texto("NUMERO");
  const Intercambio x = enviar_documento(e, e.proveedor.url_fe, documento,
                                         {{"Accept", "*/*"},
                                          {"Accept-Encoding", "gzip, deflate, br"},
                                          {"User-Agent", "Apache-HttpClient/4.5.5 (Java/16.0.1)"}},
                                         false, CuerpoFe::ConCredenciales);
  if (!x.enviado) return;
  const kv::net::Respuesta& r = x.respuesta;
  if (!r.exito()) return rechazar(e, mensaje_rechazo(e, r));
  const auto j = leer_respuesta(r.cuerpo);
  const bool con_estado = j && j->is_object() && j->contains("estadoProceso");
  if (!con_estado)
    return avisar(e, nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de " + e.proveedor_fe + ".");
  const Json& estado = (*j)["estadoProceso"];
  if (!(estado == 1 || estado == "1")) {
    // Processed with errors: the provider's description and each of its messages; nothing stored, the point
    // of sale stays open.
    QStringList partes;
    recoger_ruta_dispapeles(*j, "descripcionProceso", partes);
    partes = partes.mid(0, 1);
    recoger_ruta_dispapeles(*j, "descripcionMensaje", partes);
    if (partes.isEmpty())
      partes << nombre_factura(e) + " no quedó enviada: " + e.proveedor_fe + " respondió el estado " +
                    QString::fromStdString(estado.dump()) + ".";
    return avisar(e, partes.join("\r\n"));
  }
  const QString cufe = buscar_texto(*j, "cufe");
  if (!codigo_valido(cufe, 120))
    return avisar(e, nombre_factura(e) + " no quedó enviada: respuesta sin CUFE de " + e.proveedor_fe + ".");
  if (const QString m = otro_documento(e, v.texto("PREF"), sin_ceros(v.texto("NUMERO")),
                                       documento_nombrado(*j, "prefijo", "consecutivo"));
      !m.isEmpty())
    return avisar(e, m);
  // An accepted invoice is never sent again: its code is kept even when the date cannot be read.
  const QDateTime fecha = fecha_dian_ruta_dispapeles(*j);
  if (!guardar_cufe(e,
                    "UPDATE FACTURAS SET FACT_CUFE = ?, FACT_FECHADIAN = ? WHERE FACT_ID = ? AND "
                    "COALESCE(FACT_CUFE, '') = ''",
                    {cufe, fecha.isValid() ? QVariant(fecha) : QVariant(), e.id_factura}, cufe))
    return;
  if (!fecha.isValid() && e.aviso)
    e.aviso(nombre_factura(e) + " quedó con CUFE; la fecha de la DIAN de la respuesta no se pudo leer.");
}

}  // namespace kv::fe
