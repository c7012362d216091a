/*
 * Shows a stored merchandise order, keeps the amounts of its lines in step with changes made on
 * screen, and sends it to the warehouse service. A change in a line reaches the dataset's change
 * hook, which calls the member calcule_totales. That method takes the figures from the current
 * line, leaves the arithmetic to the free function of the same name and writes back rounded
 * amounts. The send reads the same datasets, so it carries what is on screen.
 */
#include "inventory/edtordenmcia.h"

#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dminv.h"
#include "data/wms_datos.h"
#include "net/wms.h"
#include "platform/dialogos.h"

namespace kv::inventario {

// Example with a consumption tax: cost 1,000, quantity 3, discount 10, VAT 19 and 100 of tax per
// unit give a net of 2,700 and a base of 2,400. With taxes included the VAT is 2,400 × 19 / 119 =
// 383.1933 and the total 2,700. Without them it is 456 and the total 3,156.
TotalesLinea calcule_totales(const Decimal& costo, const Decimal& cantidad, const Decimal& descuento,
                             const Decimal& iva, const Decimal& consumo, bool impuestos_incluidos) {
  using kv::Redondeo;
  auto por = [](const Decimal& a, const Decimal& b) { return Decimal::producto(a, b, Redondeo::MitadPar); };
  auto entre = [](const Decimal& a, const Decimal& b) { return Decimal::cociente(a, b, Redondeo::MitadPar); };
  // Each intermediate result is rounded, so the order of the operations matters. A discount of
  // 12.345 gives 0.12345, which becomes 0.1234, and the factor is 0.8766.
  const Decimal neto = por(por(costo, cantidad), Decimal(1) - entre(descuento, Decimal(100)));
  // The consumption tax bears no VAT, so it leaves the base. It stays in the net and therefore in
  // the total.
  const Decimal base = neto - por(cantidad, consumo);
  if (impuestos_incluidos) return {entre(por(base, iva), Decimal(100) + iva), neto};
  const Decimal monto_iva = entre(por(base, iva), Decimal(100));
  // The VAT is added to the net and not to the base, or the consumption tax would drop out of the
  // total.
  return {monto_iva, neto + monto_iva};
}

}  // namespace kv::inventario

namespace {

constexpr int kTipoOrden = 18;

// The line fields whose change figures the line's amounts again.
const QStringList kCamposTotales = {"ORID_CANT", "ORID_UNIDAD", "ORIN_COSTO", "ORID_CODBAR"};

kv::FilaDocumentoVista fila_orden() {
  kv::FilaDocumentoVista f;
  f.titulo = "Consulta de ordenes de mercancía";
  f.vista = {.tipo = kTipoOrden,
             .modulo = "INVENTARIO",
             .opcion = 83,
             .no_encontrado = "No se encuentra la orden solicitada",
             .columna_anulado = "ORIN_ANULADO",
             .ocultas_sin_derecho = {"ORIN_COSTO", "ORID_DTOPORC", "ORID_IVAMONTO", "ORID_TOTAL"},
             .conserva_entrega = true};
  f.tabla = "ORDENES_INVENTARIO";
  f.clave = "ORIN_ID";
  f.tabla_lineas = "ORDENINVENTARIO_DETALLE";
  f.item = "ORID_ITEM";
  f.columna_fecha = "ORIN_FECHA";
  f.columna_impuestos = "ORIN_IMPTOS";
  f.columna_observaciones = "ORIN_OBS";
  f.columna_codigo = "ORID_CODBAR";
  f.columna_descripcion = "ORID_DESC";
  f.columna_observacion = "ORID_OBS";
  f.margen_ancho = 150;
  f.archivo = "OrdenMerc";
  f.titulo_impresion = "Ordenes Mercancía";
  f.entrega = []() -> QString& { return fdmInv->id_orden_mercancia; };
  f.ventana_impresion = "Tfimprordeninv";
  f.entrega_impresion = []() -> QString& { return fdmInv->id_orden_mercancia; };
  using kv::EdicionCampo;
  f.encabezado = {{"Número:", "PREF_PRE"},
                  {"", "ORIN_NUMERO"},
                  {.titulo = "Fecha:", .columna = "ORIN_FECHA", .edicion = EdicionCampo::Fecha},
                  {"Referencia:", "ORIN_REFER"},
                  {"Tercero:", "ORIN_NOMTERC"},
                  {.titulo = "Llega:", .columna = "ORIN_FECLLEGA", .edicion = EdicionCampo::Fecha},
                  {"Concepto:", "ORIN_CONC"},
                  {"Bodega:", "NOMBODEGA"},
                  {.titulo = "Destino:", .columna = "ORIN_BODDES", .edicion = EdicionCampo::Bodega}};
  f.columnas = {{"ORID_CODBAR", "Artículo"},
                {.campo = "ORID_CANT", .titulo = "Cantidad", .decimales = 2, .suma = true},
                {"ORID_UNIDAD", "Unidad"},
                {.campo = "ORIN_COSTO", .titulo = "Costo", .decimales = 2},
                {.campo = "ORID_DTOPORC", .titulo = "%Dto.", .decimales = 2},
                {.campo = "ORID_IVAMONTO", .titulo = "IVA", .decimales = 2, .suma = true},
                {.campo = "ORID_TOTAL", .titulo = "Total", .decimales = 2, .suma = true}};
  // These two have no column in the grid, but calcule_totales reads them from the line, so they
  // must be fetched with it.
  f.leidas = {"ORID_IVAPORC", "ORID_CONSUMO"};
  f.impuestos_en_pantalla = true;
  f.observacion_en_pantalla = true;
  f.titulo_observacion = "Observaciones:";
  f.boton_observacion = "F5:Continuar";
  // The send goes by the button only.
  f.botones = {{"F11:WMS", "AdvGlowButton2", Qt::Key(0),
                [](kv::VistaDocumento& v) { static_cast<Tfedtordenmcia&>(v).AdvGlowButton2Click(); }}};
  return f;
}

}  // namespace

Tfedtordenmcia::Tfedtordenmcia(QWidget* parent) : VistaDocumento(fila_orden(), parent) {
  setObjectName("fedtordenmcia");
  AdvGlowButton2 = botones.front();
  ajustes_wms = kv::wms::ajustes_salidas();
  // Writing the VAT and the total changes fields too, but neither is in kCamposTotales, so the
  // hook does not set itself off again. Adding either to that list would make it call itself.
  CEntradaDet->al_cambiar = [this](kv::ClientDataSet&, const QString& campo) {
    if (kCamposTotales.contains(campo)) calcule_totales();
  };
}

// Works on the line under the dataset's cursor. Only "N" in ORIN_IMPTOS means that taxes come on
// top; another value, an empty one included, counts as taxes included.
void Tfedtordenmcia::calcule_totales() {
  kv::ClientDataSet& l = *CEntradaDet;
  const auto t = kv::inventario::calcule_totales(l.decimal("ORIN_COSTO"), l.decimal("ORID_CANT"),
                                                 l.decimal("ORID_DTOPORC"), l.decimal("ORID_IVAPORC"),
                                                 l.decimal("ORID_CONSUMO"), texto("ORIN_IMPTOS") != "N");
  // Rounding to two decimals happens only on writing, after the four-decimal arithmetic: 431.0924
  // is stored as 431.09. VAT and total are rounded separately.
  l.set_valor("ORID_IVAMONTO", QVariant::fromValue(t.iva.redondeado(2, kv::Redondeo::MitadPar)));
  l.set_valor("ORID_TOTAL", QVariant::fromValue(t.total.redondeado(2, kv::Redondeo::MitadPar)));
}

// lea_destino_orden assigns the whole header map, so it must come first. Called after the inserts,
// it would wipe out the values taken from the view.
kv::wms::DatosOrdenInventario Tfedtordenmcia::datos_wms() const {
  kv::wms::DatosOrdenInventario d;
  d.orden = kv::wms::lea_destino_orden(fdm->Ketrova, texto("TERC_NIT"), fdm->principal().nit_compania);
  for (const char* c : {"PREF_PRE", "ORIN_NUMERO", "ORIN_FECHA", "ORIN_NOMTERC", "BODE_COD", "ORIN_BODDES"})
    d.orden.insert(c, texto(c));
  d.orden.insert("NIT_COMPANIA", fdm->principal().nit_compania);
  // Lines are read by row number, so the user's current line need not move. An order without lines
  // gives an empty list.
  d.lineas.reserve(CEntradaDet->registros());
  for (int r = 0; r < CEntradaDet->registros(); ++r)
    d.lineas.append({{"ARTI_COD", kv::texto_valor(CEntradaDet->valor(r, "ARTI_COD")).trimmed()},
                     {"ORID_CANT", kv::decimal_de(CEntradaDet->valor(r, "ORID_CANT")).toString()}});
  return d;
}

// The address comes from the settings for customer orders, since this document travels as a
// shipment. A cancelled order is reported as such before the service is looked at, and no
// destination is read for it.
QString Tfedtordenmcia::AdvGlowButton2Click() {
  QString texto_visto;
  const auto acceso =
      kv::wms::acceso("FACTURACION", fdm->configuracion_o_defecto("FACTURACION", "PEDIDOS", "URL WEBSERVICE WMS", ""));
  if (marco->anulado()) {
    // A cancelled order moves no goods: the warehouse is not asked to prepare them.
    texto_visto = "La orden está anulada: no se envía al WMS.";
  } else if (!acceso) {
    texto_visto = kv::wms::sin_servicio_salida("la orden");
  } else {
    // datos_wms runs here, at the moment of sending, so a destination changed on screen goes into
    // the message. The separator is fetched alongside and applied while the message is built.
    const auto r = kv::wms::enviar(
        *acceso, kv::wms::mensaje_salidas(kv::wms::salida_orden_inventario(datos_wms(), kv::wms::separador_decimal())),
        "Enviar ORDEN INVENTARIO " + texto("PREF_PRE") + texto("ORIN_NUMERO"), kv::wms::kLogArticulos, ajustes_wms);
    texto_visto = kv::wms::veredicto_salida(r, "la orden");
  }
  kv::mostrar(texto_visto);
  return texto_visto;
}
