/*
 * Builds the JSON copy of a stored invoice and posts it to the configured address.
 * cuerpo_factura_web() reads heading, lines and linked orders in one transaction and writes them
 * as a document; registre_factura_web() checks the configuration, asks for that body, sends it,
 * logs the exchange and shows the outcome. The subtotal travels through the document as a marker
 * string and is put in as text at the end, because a JSON number would lose its trailing zeros.
 */
#include "cash/factura_web.h"

#include <nlohmann/json.hpp>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "net/cliente_https.h"
#include "net/registro_peticiones.h"
#include "platform/dialogos.h"
#include "platform/secretos.h"

namespace kv {

namespace {

using Json = nlohmann::ordered_json;

const char* const kLog = "Facturacion/LOGRESTCPN.TXT";
// Stands in for the subtotal while the document is written, so that it can go with exactly two decimals.
const char* const kMarcaSubtotal = "\x01subtotal\x01";

// A null becomes an empty string, so such members go as "" and not as null. Trimming also drops
// the padding of fixed-width columns.
std::string texto(const QVariant& v) { return v.isNull() ? std::string() : v.toString().trimmed().toStdString(); }

// A null counts as zero, so the subtotal can still be worked out when the IVA is missing.
Decimal decimal(const QVariant& v) { return v.isNull() ? Decimal() : decimal_de(v); }

// A number as the column holds it: integral amounts without decimals, others with as few as they need.
Json numero(const QVariant& v) {
  // Null goes as 0. The type decides the rest: integers and floats pass as they are, and other
  // values go through Decimal, so 5.00 is written as 5 and 19.50 as 19.5.
  if (v.isNull()) return 0;
  const int t = v.typeId();
  if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short) return v.toLongLong();
  if (t == QMetaType::Double || t == QMetaType::Float) return v.toDouble();
  const Decimal d = decimal(v);
  if (d.fraccion().esCero()) return d.entero();
  return d.toDouble();
}

}  // namespace

// Returns an empty body when the invoice does not exist.
QByteArray cuerpo_factura_web(qlonglong id) {
  Transaction t(fdm->Ketrova, true);
  const auto cab = filas(t,
                         "SELECT F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.TERC_NIT, F.FACT_NOMCLIENTE, F.VEND_COD, "
                         "V.VEND_NOMBRE, F.FACT_PEDIDO, F.FACT_CUFE, F.FACT_TOTAL, F.FACT_IVAMONTO FROM FACTURAS F "
                         "LEFT JOIN VENDEDORES V ON V.VEND_COD = F.VEND_COD WHERE F.FACT_ID = ?",
                         {id});
  if (cab.empty()) return {};
  const QVariantList& f = cab.front();
  Json factura;
  factura["prefijo"] = texto(f[0]);
  factura["numero"] = texto(f[1]);
  // The slashes are turned into hyphens, giving 2025-03-07; a null date gives an empty string.
  factura["fecha"] = f[2].toDate().toString("yyyy/MM/dd").replace('/', '-').toStdString();
  factura["cliente_nit"] = texto(f[3]);
  factura["cliente_nombre"] = texto(f[4]);
  // An invoice without a salesperson sends null rather than an empty number.
  factura["vendedor_codigo"] = f[5].isNull() ? Json(nullptr) : Json(f[5].toLongLong());
  // The name follows the code's null, so both members are null together. A code with no match in
  // VENDEDORES, which the left join allows, goes with an empty name.
  factura["vendedor_nombre"] = f[5].isNull() ? Json(nullptr) : Json(texto(f[6]));
  factura["pedido"] = texto(f[7]);
  factura["cufe"] = texto(f[8]);
  const Decimal total = decimal(f[9]), iva = decimal(f[10]);
  factura["subtotal"] = kMarcaSubtotal;
  factura["iva"] = numero(f[10]);
  factura["total"] = numero(f[9]);
  Json detalle = Json::array();
  // The line total is quantity times price less the unit discount, less three line discounts, plus
  // taxes: 2 x (1000 - 100) - 50 + 332.50 gives 2082.50. COALESCE is needed because one null
  // operand would make the whole sum null.
  for (const auto& l : filas(t,
                             "SELECT FADE_ITEM, ARTI_COD, FADE_CANT, FADE_UNIDAD, FADE_PRUNIT, FADE_IVAPORC, "
                             "FADE_IVAMONTO, CAST(FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) "
                             "- COALESCE(FADE_DTOM1, 0) - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0) "
                             "+ COALESCE(FADE_IVAMONTO, 0) + COALESCE(FADE_CONSUMO, 0) + COALESCE(FADE_IMPBA, 0) "
                             "+ COALESCE(FADE_INALCM, 0) + COALESCE(FADE_IMPUPM, 0) AS NUMERIC(18,2)) "
                             "FROM FACTURAS_DETALLE WHERE FACT_ID = ? ORDER BY FADE_ITEM",
                             {id})) {
    Json d;
    d["item"] = numero(l[0]);
    d["codigo_articulo"] = texto(l[1]);
    d["cantidad"] = numero(l[2]);
    d["unidad"] = texto(l[3]);
    d["precio_unitario"] = numero(l[4]);
    d["iva_porcentaje"] = numero(l[5]);
    d["iva_monto"] = numero(l[6]);
    d["total"] = numero(l[7]);
    detalle.push_back(std::move(d));
  }
  factura["detalle"] = std::move(detalle);
  // Created as an array before the loop, so an invoice without orders sends [] and not null.
  Json pedidos = Json::array();
  for (const auto& p :
       filas(t, "SELECT PREFIJO || NUMERO FROM CRUCES_DOCUMENTOS(31, ?, 'S') WHERE TIPODES = 34", {id})) {
    Json o;
    o["numero"] = texto(p[0]);
    pedidos.push_back(std::move(o));
  }
  factura["pedidos"] = std::move(pedidos);
  Json documento;
  documento["factura"] = std::move(factura);

  QString cuerpo = QString::fromStdString(documento.dump(1));
  // Dumping the marker gives it quoted and escaped exactly as it stands in the document, so the
  // replacement removes the quotes too and leaves a bare number: total 119000 and IVA 19000 give
  // 100000.00.
  cuerpo.replace(QString::fromStdString(Json(kMarcaSubtotal).dump()), (total - iva).toString(2));
  // Only the breaks between members are affected, since JSON writes a line feed inside a string as
  // an escape.
  cuerpo.replace("\n", "\r\n");
  return cuerpo.toUtf8();
}

// A blank address or an unknown invoice returns early with enviada false, without a message or a
// log entry.
ResultadoFacturaWeb registre_factura_web(qlonglong id, std::chrono::milliseconds limite) {
  ResultadoFacturaWeb r;
  const QString url = fdm->configuracion("FACTURACION", "FACTURAS", "URL REPLICA DE FACTURAS WEB").trimmed();
  if (url.isEmpty()) return r;
  const QString dir = fdm->diraplicacion();
  const QString token = secretos().valor("FACTURACION", "TOKEN API DE FACTURAS WEB");
  const auto cab = filas(fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE FACT_ID = ?", {id});
  if (cab.empty()) return r;
  const QString documento = cab.front()[0].toString().trimmed() + cab.front()[1].toString().trimmed();

  net::Peticion p;
  p.url = url;
  p.cuerpo = cuerpo_factura_web(id);
  p.cabeceras.push_back({"Authorization", ("Bearer " + token).toUtf8(), true});
  net::AjustesHttps ajustes;
  ajustes.tiempo_limite = limite;
  ajustes.directorio = dir;
  net::ClienteHttps cliente(ajustes);
  const net::Respuesta resp = cliente.enviar(p);
  // Logged before the outcome is examined, so failed exchanges are recorded as well.
  net::RegistroPeticiones(dir, kLog).anotar("Enviar factura " + documento + "\r\n" + resp.traza);

  r.enviada = true;
  r.estado = resp.estado;
  r.exito = resp.exito();
  if (r.exito) {
    r.mensaje = "Factura registrada exitosamente.";
  } else {
    // The service's answer says why; a transfer that failed has none, and its error says it instead.
    const QString detalle = resp.cuerpo.isEmpty() ? resp.error : net::filtrar_secretos(resp.texto());
    r.mensaje = "Error guardando factura web:" + detalle;
  }
  mostrar(r.mensaje);
  return r;
}

}  // namespace kv
