/*
 * Sends saved articles to the online shop and the warehouse service over HTTPS and shows the
 * outcome. A shop push first resolves the access, then reads the article, builds its JSON, sends
 * and logs it, and counts as taken only when the HTTP status is a success and the answer carries a
 * numeric id. Creating stores the returned ids, and the product's id is what a later update puts
 * in its address. With no access configured a push ends silently, while a malformed address is
 * shown as an error. EnviosWeb only forwards to these functions with the HTTPS settings it holds.
 */
#include "articles/tienda.h"

#include <nlohmann/json.hpp>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/wms_datos.h"
#include "net/registro_peticiones.h"
#include "net/wms.h"
#include "platform/dialogos.h"
#include "platform/secretos.h"

namespace kv::tienda {

namespace {

using Json = nlohmann::ordered_json;

std::string u8(const QString& s) { return s.toStdString(); }

QString escape_html(const QString& s) { return s.toHtmlEscaped(); }

QString texto_tienda(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// dump() ends its lines with a bare LF, while a line break inside a value is already escaped as a
// backslash and "n". The replacement therefore changes only the layout, not the article's text.
QByteArray con_crlf(const std::string& s) {
  QByteArray b = QByteArray::fromStdString(s);
  b.replace("\n", "\r\n");
  return b;
}

// An id that comes as text, as a fraction or as null gives nothing, which the pushes treat as a
// refusal.
std::optional<qint64> numero(const Json& j) {
  if (j.is_number_integer()) return j.get<qint64>();
  if (j.is_number_unsigned()) return qint64(j.get<quint64>());
  return std::nullopt;
}

QString directorio_tienda(const kv::net::AjustesHttps& a) {
  return a.directorio.isEmpty() ? fdm->diraplicacion() : a.directorio;
}

// Trimmed, so a setting holding only blanks counts as empty wherever it is tested.
QString configuracion(const char* clave) { return fdm->configuracion("INVENTARIO", "ARTICULOS", clave).trimmed(); }

}  // namespace

std::optional<Acceso> lea_acceso(const QString& clave, const QString& url, QString* error) {
  // Returns without touching the error: an empty error is how sin_acceso tells a shop that was not
  // configured from one configured badly.
  if (clave.trimmed().isEmpty() || url.trimmed().isEmpty()) return std::nullopt;
  QString host = clave.trimmed();
  Acceso a;
  // The last "@" splits the key and the first ":" ends the user, so a password may contain both.
  // "k:p@q@mitienda" gives user "k", password "p@q" and host part "mitienda".
  const int arroba = host.lastIndexOf('@');
  if (arroba >= 0) {
    const QString credenciales = host.left(arroba);
    host = host.mid(arroba + 1);
    const int dos = credenciales.indexOf(':');
    a.usuario = (dos < 0 ? credenciales : credenciales.left(dos)).toUtf8();
    a.clave = dos < 0 ? QByteArray() : credenciales.mid(dos + 1).toUtf8();
    // Registered before the address is checked, so the credentials of a refused key are marked
    // too. The password is also registered alone, since it can turn up without the user.
    kv::marcar_secreto(credenciales);
    kv::marcar_secreto(QString::fromUtf8(a.clave));
  }
  QString base = url.trimmed();
  // The scheme is added below, so a base that brings its own is refused. A "/", ":" or blank in
  // the host part would change where the host name ends, and a "@" in the base would turn what
  // precedes it into user information. A key "k:p" without "@" is taken whole as the host part and
  // refused for its ":".
  if (base.startsWith("https://", Qt::CaseInsensitive) || base.startsWith("http://", Qt::CaseInsensitive) ||
      host.contains('/') || host.contains(':') || host.contains(' ') || base.contains('@')) {
    if (error) *error = "La dirección de la tienda en línea no es válida: configure la clave y la dirección base.";
    return std::nullopt;
  }
  // A key ending in "@" leaves the host part empty; the base then stands alone, without a leading
  // dot.
  a.base = "https://" + (host.isEmpty() ? QString() : host + ".") + base;
  return a;
}

std::optional<Acceso> acceso_configurado(QString* error) {
  QString clave = kv::secretos().valor("SHOPIFY", "API KEY");
  if (clave.isEmpty()) clave = configuracion("API KEY SHOPIFY");
  return lea_acceso(clave, configuracion("URL WEBSERVICE SHOPIFY"), error);
}

// An update names the product by its id and carries no variant; both creations carry one variant
// with the article's code as sku. CreacionNuevo also leaves out tags, status and pictures, which
// the other two forms send.
QByteArray cuerpo_producto(const Producto& p, Forma forma) {
  const bool nuevo = forma == Forma::CreacionNuevo;
  Json prod = Json::object();
  if (forma == Forma::Actualizacion) {
    bool ok = false;
    const qint64 id = texto_tienda(p.id_tienda).toLongLong(&ok);
    prod["id"] = id;
  }
  prod["title"] = u8(p.descripcion);
  // The description is text: escaped before the markup wraps it.
  prod["body_html"] = u8("<strong>" + escape_html(p.descripcion) + "</strong>");
  if (!nuevo && !p.tipo_por_grupo) prod["tags"] = u8(p.grupo);
  // With group "Ropa" and subgroup "Camisas", tipo_por_grupo sends the type "Ropa" and no tags;
  // without it the type is "Camisas" and "Ropa" goes as the tag. CreacionNuevo sends the group as
  // the type in either case.
  prod["product_type"] = u8(!nuevo && !p.tipo_por_grupo ? p.subgrupo : p.grupo);
  prod["vendor"] = u8(p.marca);
  if (!nuevo) prod["status"] = "active";
  if (!nuevo && !p.fotos.isEmpty()) {
    Json fotos = Json::array();
    for (const QByteArray& f : p.fotos) {
      Json o = Json::object();
      if (!f.isNull()) o["attachment"] = f.toBase64().toStdString();
      fotos.push_back(o);
    }
    prod["images"] = fotos;
  }
  if (forma != Forma::Actualizacion) {
    Json v = Json::object();
    v["option1"] = "Default Title";
    v["sku"] = u8(p.codigo);
    v["inventory_management"] = p.sin_existencias ? "null" : "shopify";
    prod["variants"] = Json::array({v});
  }
  Json raiz = Json::object();
  raiz["product"] = prod;
  return con_crlf(raiz.dump(4));
}

// The price is pasted in without quotes or escaping, so the caller must pass bare digits with a
// decimal point. "1200.50" keeps the body valid; a grouped "1,200.50" would break the JSON.
QByteArray cuerpo_precio(qint64 variante, const QString& precio) {
  // The price goes as a plain number, exactly as stored.
  QByteArray b = "{ \"variant\": {\r\n    \"id\": " + QByteArray::number(variante) +
                 ",\r\n    \"price\": " + precio.toUtf8() + "\r\n   }\r\n}";
  return b;
}

Ids ids_respuesta(const QByteArray& respuesta, const char* objeto) {
  Ids r;
  // Parsing runs with exceptions off, so an empty answer or an HTML error page gives no ids
  // instead of throwing. {"product":{"id":7,"variants":[{"id":9}]}} gives id 7 and variante 9.
  const Json j = Json::parse(respuesta.constData(), respuesta.constData() + respuesta.size(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains(objeto) || !j[objeto].is_object()) return r;
  const Json& o = j[objeto];
  if (o.contains("id")) r.id = numero(o["id"]);
  if (o.contains("variants") && o["variants"].is_array() && !o["variants"].empty() && o["variants"][0].is_object() &&
      o["variants"][0].contains("id"))
    r.variante = numero(o["variants"][0]["id"]);
  return r;
}

kv::net::Respuesta enviar(const Acceso& a, const QString& recurso, const QByteArray& cuerpo, bool sobrescribir,
                          const QString& primera_linea, const kv::net::AjustesHttps& ajustes) {
  kv::net::AjustesHttps aj = ajustes;
  aj.aceptar = "application/json";
  kv::net::ClienteHttps cliente(aj);
  kv::net::Peticion p;
  // Joined without a separator, so the base setting has to end in "/".
  p.url = a.base + recurso;
  p.cuerpo = cuerpo;
  if (!a.usuario.isEmpty() || !a.clave.isEmpty())
    p.cabeceras.push_back({"Authorization", "Basic " + (a.usuario + ":" + a.clave).toBase64(), true});
  // The header asks the shop to treat the request as a PUT; the request's own method is not set
  // here.
  if (sobrescribir) p.cabeceras.push_back({"X-HTTP-Method-Override", "PUT"});
  kv::net::Respuesta r = cliente.enviar(p);
  // Logged before the caller judges the answer, so a refused push leaves its trace as well.
  kv::net::RegistroPeticiones(directorio_tienda(ajustes), kLogTienda).anotar(primera_linea + "\r\n" + r.traza);
  return r;
}

namespace {

// Throws when the article does not exist, so no half-filled product is sent. Pictures are not read
// for a product from the new-article path, whose body would not carry them.
Producto lea_producto(const QString& codigo, bool desde_nuevo) {
  Producto p;
  auto f = kv::filas(fdm->Ketrova,
                     "SELECT ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, MARC_COD, ARTI_EXIST, ARTI_IDTIENDA "
                     "FROM ARTICULO WHERE ARTI_COD = ?",
                     {codigo});
  if (f.empty()) throw kv::DbError("El artículo " + codigo + " no existe.");
  const QVariantList& a = f.front();
  p.codigo = texto_tienda(a[0]);
  p.descripcion = texto_tienda(a[1]);
  const QString grupo = texto_tienda(a[2]), subgrupo = texto_tienda(a[3]), marca = texto_tienda(a[4]);
  p.sin_existencias = texto_tienda(a[5]) == "N";
  p.id_tienda = a[6];
  p.grupo = texto_tienda(kv::valor_unico(fdm->Ketrova, "SELECT GRUP_NOM FROM GRUPO WHERE GRUP_COD = ?", {grupo}));
  p.subgrupo = texto_tienda(kv::valor_unico(
      fdm->Ketrova, "SELECT SUBG_NOM FROM SUBGRUPO WHERE GRUP_COD = ? AND SUBG_COD = ?", {grupo, subgrupo}));
  p.marca = texto_tienda(kv::valor_unico(fdm->Ketrova, "SELECT MARC_NOM FROM MARCAS WHERE MARC_COD = ?", {marca}));
  p.tipo_por_grupo = configuracion("ENVIAR GRUPO O SUBGRUPO COMO TIPO DE PRODUCTO EN SHOPIFY") == "GRUPO";
  if (!desde_nuevo) {
    // A null picture stays a null QByteArray, which cuerpo_producto tells apart from one that is
    // merely empty.
    for (const QVariantList& foto :
         kv::filas(fdm->Ketrova, "SELECT FTAR_IMAGEN FROM FOTOS_ARTICULO WHERE ARTI_COD = ?", {codigo}))
      p.fotos.push_back(foto[0].isNull() ? QByteArray() : foto[0].toByteArray());
  }
  return p;
}

QString mostrar(const QString& t) {
  kv::mostrar(t);
  return t;
}

QString sin_acceso(const QString& error) { return error.isEmpty() ? QString() : mostrar(error); }

// What follows "Error:" when the shop did not take a push: its answer, or why none came (no answer in time, a
// certificate not trusted, a refusal without text such as 401).
QString fallo(const kv::net::Respuesta& r) {
  if (!r.error.isEmpty()) return r.error;
  if (r.cuerpo.trimmed().isEmpty())
    return "Shopify respondió " + QString::number(r.estado) + " " + QString::fromUtf8(r.razon) + " sin mensaje.";
  return r.texto();
}

}  // namespace

QString crear_producto(const QString& codigo, bool desde_nuevo, const kv::net::AjustesHttps& ajustes) {
  QString error;
  // Resolved before the article is read, so an unconfigured shop costs no article queries.
  auto a = acceso_configurado(&error);
  if (!a) return sin_acceso(error);
  const Producto p = lea_producto(codigo, desde_nuevo);
  const auto r =
      enviar(*a, "products.json", cuerpo_producto(p, desde_nuevo ? Forma::CreacionNuevo : Forma::CreacionEditor), false,
             "Crear articulo " + codigo, ajustes);
  const Ids ids = r.exito() ? ids_respuesta(r.cuerpo, "product") : Ids{};
  if (!ids.id) return mostrar("Error:" + fallo(r));
  // Stored before any message is shown. Without the ids the article would still count as absent
  // from the shop, and its next save would create a second product.
  fdmArt->guarde_ids_tienda(codigo, *ids.id, ids.variante);
  // Success is silent on this path; a failure has already been shown above.
  if (desde_nuevo) return {};
  return mostrar("Articulo correctamente creado en Shopify con ID " +
                 (ids.variante ? QString::number(*ids.variante) : QString()));
}

QString actualizar_producto(const QString& codigo, const kv::net::AjustesHttps& ajustes) {
  QString error;
  auto a = acceso_configurado(&error);
  if (!a) return sin_acceso(error);
  const Producto p = lea_producto(codigo, false);
  const auto r = enviar(*a, "products/" + texto_tienda(p.id_tienda) + ".json", cuerpo_producto(p, Forma::Actualizacion),
                        true, "Actualizar articulo " + codigo, ajustes);
  const Ids ids = r.exito() ? ids_respuesta(r.cuerpo, "product") : Ids{};
  if (!ids.id) return mostrar("Error:" + fallo(r));
  return mostrar("Articulo correctamente actualizado en Shopify con ID " + QString::number(*ids.id));
}

QString enviar_precio(const QString& codigo, const QVariant& variante, const kv::Decimal& precio,
                      const kv::net::AjustesHttps& ajustes) {
  QString error;
  auto a = acceso_configurado(&error);
  if (!a) return sin_acceso(error);
  bool ok = false;
  const qint64 id = texto_tienda(variante).toLongLong(&ok);
  // An empty or non-numeric variant id does not convert, so the price push ends here with nothing
  // sent or shown.
  if (!ok) return {};
  const auto r = enviar(*a, "variants/" + QString::number(id) + ".json", cuerpo_precio(id, precio.toString(2)), true,
                        "Actualizar precio " + codigo, ajustes);
  const Ids ids = r.exito() ? ids_respuesta(r.cuerpo, "variant") : Ids{};
  if (!ids.id) return mostrar("Error:" + fallo(r));
  return mostrar("Precio correctamente actualizado en Shopify con ID " + QString::number(*ids.id));
}

// Tests only that the settings are present. A malformed address passes here and is reported by the
// push itself.
bool EnviosWeb::tienda_configurada() {
  return !configuracion("URL WEBSERVICE SHOPIFY").isEmpty() &&
         (!configuracion("API KEY SHOPIFY").isEmpty() || !kv::secretos().valor("SHOPIFY", "API KEY").isEmpty());
}
// The returned text is dropped because the push has already shown it.
void EnviosWeb::crear_en_tienda(const QString& codigo, bool desde_nuevo) {
  crear_producto(codigo, desde_nuevo, ajustes_);
}
void EnviosWeb::actualizar_en_tienda(const QString& codigo) { actualizar_producto(codigo, ajustes_); }
bool EnviosWeb::wms_configurado() {
  return !configuracion("URL WEBSERVICE WMS").isEmpty() ||
         !kv::secretos().valor("WMS", "INVENTARIO DIRECCION").isEmpty();
}
void EnviosWeb::enviar_a_wms(const QString& codigo) { kv::wms::enviar_articulo(codigo, ajustes_); }

}  // namespace kv::tienda

namespace kv::wms {

QString enviar_articulo(const QString& codigo, const kv::net::AjustesHttps& ajustes) {
  const auto a = acceso("INVENTARIO", fdm->configuracion("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS"));
  if (!a) return {};
  DatosArticulo d;
  if (!lea_articulo(fdm->Ketrova, codigo, d.articulo, d.nombres, d.barra)) return {};
  // Resolves to the enviar of kv::wms, not to the shop's function of the same name above.
  const Resultado r = enviar(*a, mensaje(d, separador_decimal()), "Enviar articulo " + codigo, kLogArticulos, ajustes);
  QString texto;
  // The order sets which reason wins: the service's own message comes before a transport error,
  // and the bare status is the last resort, as in "El WMS respondió 500 Internal Server Error sin
  // mensaje."
  if (!r.enviado)
    texto = "No se envió el artículo al WMS: la dirección del servicio debe empezar por https://";
  else if (r.aceptado)
    texto = "Articulo correctamente actualizado en WMS";
  else if (!r.mensaje.isEmpty())
    texto = r.mensaje;
  else if (!r.error.isEmpty())
    texto = "No se pudo enviar el artículo al WMS: " + r.error;
  else
    texto = QString("El WMS respondió %1 %2 sin mensaje.").arg(r.estado).arg(QString::fromUtf8(r.razon));
  kv::mostrar(texto);
  return texto;
}

}  // namespace kv::wms
