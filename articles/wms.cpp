/*
 * Builds the SOAP message of an article, sends it over HTTPS with basic authentication and turns
 * the answer into a text for the user. enviar_articulo drives it: it splits the access setting,
 * reads the article row, the classification names and the bar code, has mensaje make the XML
 * bytes, and then looks for the OK mark in the answer or takes its text with texto_mensaje.
 * Without a usable setting or without the article it ends silently with an empty text; a refused
 * address, a failure and a success are all logged and shown.
 */
#include "articles/wms.h"

#include <QDate>

#include <pugixml.hpp>

#include <sstream>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "net/cliente_https.h"
#include "net/registro_peticiones.h"
#include "platform/ajustes.h"
#include "platform/dialogos.h"
#include "platform/secretos.h"

namespace kv::wms {

namespace {

const char* kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// The service's own namespace; its host is the service's, the path the operation group's.
const char* kServicio = "http://wms.ketrova.co/Articulos/";

QString txt(const QVariantMap& m, const char* campo) { return kv::texto_valor(m.value(campo)).trimmed(); }

// An empty classification code goes out as "SIN", so an article without a brand still sends a
// filled linea element.
QString o_sin(const QString& v) { return v.isEmpty() ? QStringLiteral("SIN") : v; }

// Only a null measure becomes "0"; a column absent from the map gives an invalid QVariant, which
// also counts as null.
QString medida(const QVariantMap& m, const char* campo) {
  const QVariant v = m.value(campo);
  return v.isNull() ? QStringLiteral("0") : kv::texto_valor(v);
}

// Adds a text node beside the elements. The blanks have to be put in by hand because the raw
// output of mensaje adds no spacing.
void blanco(pugi::xml_node padre, const char* texto = " ") { padre.append_child(pugi::node_pcdata).set_value(texto); }

}  // namespace

std::optional<Acceso> lea_acceso(const QString& valor) {
  const int a = valor.indexOf('|');
  if (a < 0) return std::nullopt;
  const int b = valor.indexOf('|', a + 1);
  if (b < 0) return std::nullopt;
  // For "dir|ana|x|y" a is 3 and b is 7: the address is "dir", the user is the 3 characters from
  // position 4, "ana", and the password is "x|y". Only the address is trimmed; blanks in the user
  // and the password are kept.
  Acceso r{valor.left(a).trimmed(), valor.mid(a + 1, b - a - 1), valor.mid(b + 1)};
  if (r.direccion.isEmpty()) return std::nullopt;
  return r;
}

QChar separador_decimal() {
  const QString s = kv::leer_ajuste("WMS", "SeparadorDecimal");
  // Only the first character of the setting counts.
  return s.isEmpty() ? QChar(',') : s.at(0);
}

QByteArray mensaje(const DatosArticulo& d, QChar separador) {
  const QVariantMap& a = d.articulo;
  const QVariantMap& n = d.nombres;
  const QString codigo = txt(a, "ARTI_COD");
  const QString des = txt(a, "ARTI_DES");
  const QString corta = txt(a, "ARTI_DESCORTA");
  const QString unidad = txt(a, "ARTI_UNIDAD");
  const QString fabricante = txt(a, "FABR_COD");
  const QString subgrupo = txt(a, "SUBG_COD");
  const QString marca = txt(a, "MARC_COD");
  QString peso = "0";
  if (!a.value("ARTI_PESO").isNull()) {
    // A stored weight of 1500 is divided to 1.5 and the point of its text gives way to the
    // separator. A null weight skips this and goes as "0".
    const kv::Decimal kg = kv::decimal_de(a.value("ARTI_PESO")) / kv::Decimal(1000);
    peso = kg.toString().replace('.', separador);
  }
  const QDate fecha = a.value("ARTI_FECHA").toDate();
  const QString largo = medida(a, "ARTI_LARGO"), ancho = medida(a, "ARTI_ANCHO"), alto = medida(a, "ARTI_ALTO");

  // A vector of pairs and not a map, because the elements leave in the order in which they are
  // added here and below. An empty short name falls back to the full description, and the unit is
  // cut to 4 characters for presentacion, so "BOTELLA" gives "BOTE".
  std::vector<std::pair<const char*, QString>> e = {
      {"operacion", "AM"},
      {"usa_consecutivo", "N"},
      {"articulo", codigo},
      {"tipo_producto", o_sin(fabricante)},
      {"nombre_tipo_producto", fabricante.isEmpty() ? QString() : txt(n, "NOMFABR")},
      {"presentacion", unidad.left(4)},
      {"nombre_presentacion", unidad},
      {"nombre", des},
      {"nombre_corto", corta.isEmpty() ? des : corta},
      {"nombre_comercial", des},
      {"nombre_foto", codigo + ".jpg"},
      {"grupo_linea", txt(a, "GRUP_COD")},
      {"nombre_grupo_linea", txt(n, "NOMGRUP")},
      {"tipo_linea", o_sin(subgrupo)},
      {"nombre_tipo_linea", subgrupo.isEmpty() ? "SIN" : txt(n, "NOMSUBG")},
      {"linea", o_sin(marca)},
      {"nombre_linea", marca.isEmpty() ? "SIN" : txt(n, "NOMMARC")},
      {"sublinea", "SIN"},
      {"nombre_sublinea", "SIN"},
  };
  static const char* kAtributos[] = {"tipo_atributo1", "atributo1", "tipo_atributo2", "atributo2",
                                     "tipo_atributo3", "atributo3", "tipo_atributo4", "atributo4",
                                     "tipo_atributo5", "atributo5", "tipo_atributo6", "atributo6"};
  // Six type and value pairs, all twelve elements filled with "SIN".
  for (const char* at : kAtributos) e.emplace_back(at, "SIN");
  e.emplace_back("codigo_barra", d.barra);
  static const std::pair<const char*, const char*> kFijos1[] = {
      {"porcentaje_iva", "CERO"},
      {"porcentaje_retencion", "CERO"},
      {"es_importado", "S"},
      {"es_producto_terminado", "S"},
      {"es_servicio", "N"},
      {"es_controlado", "N"},
      {"es_propio", "S"},
      {"es_esencial", "N"},
      {"es_restringido_venta", "N"},
      {"es_materia_prima", "N"},
      {"es_unidad_minima", "N"},
      {"es_presentacion", "N"},
      {"es_retornable", "N"},
      {"es_empaque", "N"},
      {"es_refrigerado", "N"},
      {"controla_temperatura", "N"},
      {"temperatura_minima", "0"},
      {"temperatura_maxima", "0"},
      {"permite_desempacar", "N"},
      {"maneja_fraccion", "N"},
      {"maneja_serie", "N"},
      {"series_adicionales", "0"},
      {"min_caracteres_serie", "0"},
      {"max_caracteres_serie", "0"},
      {"maneja_lote", "N"},
      {"min_caracteres_lote", "0"},
      {"max_caracteres_lote", "0"},
      {"maneja_documento1", "N"},
      {"maneja_documento2", "N"},
      {"maneja_estado", "N"},
      {"estado_articulo", "DISP"},
      {"maneja_fecha_vencimiento", "N"},
      {"maneja_fecha_fabricacion", "N"},
      {"maneja_revision", "N"},
      {"maneja_dimension", "N"},
      {"maneja_contenido", "N"},
      {"valor_mercado", "0"},
      {"valor_ultima_compra", "0"},
  };
  // These values are the same for every article. They are split into two tables because the date,
  // the weight and the measures have their place between them.
  for (const auto& [k, v] : kFijos1) e.emplace_back(k, v);
  // Without a valid date the element is still sent, but empty, so the sequence of elements does
  // not change.
  e.emplace_back("fecha_ultima_compra", fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString());
  e.emplace_back("activo", "S");
  e.emplace_back("unidad_minima_pedido", "1");
  e.emplace_back("maximo_apilado", "1");
  // The row holds one weight and one set of measures, so the gross and the net elements carry the
  // same value.
  e.emplace_back("peso_bruto", peso);
  e.emplace_back("peso", peso);
  e.emplace_back("unidad_medida_peso", "KLG");
  e.emplace_back("largo_bruto", largo);
  e.emplace_back("largo_neto", largo);
  e.emplace_back("ancho_bruto", ancho);
  e.emplace_back("ancho_neto", ancho);
  e.emplace_back("alto_bruto", alto);
  e.emplace_back("alto_neto", alto);
  static const std::pair<const char*, const char*> kFijos2[] = {
      {"unidad_medida_longitud", "CMS"},
      {"volumen", "1"},
      {"factor_conversion", "1"},
      {"unidad_medida_conversion", "UND"},
      {"unidades_por_estiba", "1"},
      {"metodo_rotacion", "2"},
      {"forma_almacenaje", "1"},
      {"tipo_rotacion", "A"},
      {"validador", "0"},
      {"dias_antes_vencimiento", "0"},
      {"controla_peso", "N"},
      {"maneja_peso", "N"},
      {"maneja_unidad_alterna", "N"},
      {"tipo_unidad_alterna", "N"},
      {"serie_unica", "N"},
      {"partida_arancelaria", "N"},
      {"permite_alistar_mas", "N"},
      {"porcentaje_alistar_mas", "0"},
      {"porcentaje_tolerancia_mayor", "0"},
      {"porcentaje_tolerancia_menor", "0"},
  };
  for (const auto& [k, v] : kFijos2) e.emplace_back(k, v);

  pugi::xml_document doc;
  pugi::xml_node env = doc.append_child("Envelope");
  env.append_attribute("xmlns") = kSoap;
  blanco(env);
  pugi::xml_node body = env.append_child("Body");
  blanco(body);
  pugi::xml_node op = body.append_child("validarArticulos");
  op.append_attribute("xmlns") = kServicio;
  blanco(op);
  pugi::xml_node arreglo = op.append_child("arreglo_articulos");
  // The empty xmlns takes the array and its children out of the service's namespace; without it
  // they would inherit the one declared on validarArticulos.
  arreglo.append_attribute("xmlns") = "";
  for (const auto& [nombre, valor] : e) {
    blanco(arreglo);
    // pugixml takes UTF-8 here and escapes the reserved characters on saving, so the values are
    // set as plain text and must not be escaped beforehand.
    arreglo.append_child(nombre).text().set(valor.toUtf8().constData());
  }
  blanco(arreglo);
  blanco(op);
  blanco(body);
  blanco(env, "  ");
  std::ostringstream s;
  // Raw format writes no indentation or line breaks, which leaves the text nodes of blanco as the
  // only spacing; the XML declaration is left out.
  doc.save(s, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(s.str());
}

QString texto_mensaje(const QString& respuesta) {
  const int i = respuesta.indexOf("<mensaje>");
  if (i < 0) return {};
  // 9 is the length of "<mensaje>", so the text starts right after the tag.
  const int inicio = i + 9;
  const int f = respuesta.indexOf("</mensaje>", inicio);
  if (f < 0) return {};
  QString t = respuesta.mid(inicio, f - inicio);
  // The ampersand is decoded last: "&amp;lt;" has to end as "&lt;", and decoding it first would
  // turn it into "<".
  t.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
  return t;
}

QString enviar_articulo(const QString& codigo, const kv::net::AjustesHttps& ajustes) {
  auto acceso = lea_acceso(fdm->configuracion("INVENTARIO", "ARTICULOS", "URL WEBSERVICE WMS"));
  if (!acceso) return {};
  const QString clave_secreta = kv::secretos().valor("WMS", "CLAVE");
  if (!clave_secreta.isEmpty()) acceso->clave = clave_secreta;
  // Marked after the choice between the setting and the secrets, so that it is the password really
  // used, and before the log is opened.
  kv::marcar_secreto(acceso->clave);

  DatosArticulo d;
  auto filas = kv::filas(fdm->Ketrova,
                         "SELECT ARTI_COD, ARTI_DES, ARTI_DESCORTA, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, "
                         "FABR_COD, ARTI_FECHA, ARTI_PESO, ARTI_LARGO, ARTI_ANCHO, ARTI_ALTO FROM ARTICULO "
                         "WHERE ARTI_COD = ?",
                         {codigo});
  if (filas.empty()) return {};
  // The names repeat the columns of the SELECT in the same order, since the row is read by
  // position. A new column has to go into both lists and raise the 13 of the loop.
  static const char* kCols[] = {"ARTI_COD",   "ARTI_DES",   "ARTI_DESCORTA", "ARTI_UNIDAD", "GRUP_COD",
                                "SUBG_COD",   "MARC_COD",   "FABR_COD",      "ARTI_FECHA",  "ARTI_PESO",
                                "ARTI_LARGO", "ARTI_ANCHO", "ARTI_ALTO"};
  for (int i = 0; i < 13; ++i) d.articulo[kCols[i]] = filas.front().value(i);
  auto nombres =
      kv::filas(fdm->Ketrova, "SELECT NOMGRUP, NOMSUBG, NOMMARC, NOMFABR FROM NOMBRES_GRUPOS_INVENTARIO(?, ?, ?, ?)",
                {txt(d.articulo, "GRUP_COD"), txt(d.articulo, "SUBG_COD"), txt(d.articulo, "MARC_COD"),
                 txt(d.articulo, "FABR_COD")});
  if (!nombres.empty()) {
    d.nombres["NOMGRUP"] = nombres.front().value(0);
    d.nombres["NOMSUBG"] = nombres.front().value(1);
    d.nombres["NOMMARC"] = nombres.front().value(2);
    d.nombres["NOMFABR"] = nombres.front().value(3);
  }
  d.barra = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = ?", {codigo}));

  const QString primera = "Enviar articulo " + codigo + "\r\n";
  // The directory given in the settings wins; the application's own is used when it is empty.
  kv::net::RegistroPeticiones log(ajustes.directorio.isEmpty() ? fdm->diraplicacion() : ajustes.directorio, kLogWms);
  if (!acceso->direccion.startsWith("https://", Qt::CaseInsensitive)) {
    // The credentials would travel in the clear: nothing is sent.
    log.anotar(primera + "Request failed: Error: la dirección del servicio no es https");
    const QString texto = "No se envió el artículo al WMS: la dirección del servicio debe empezar por https://";
    kv::mostrar(texto);
    return texto;
  }
  kv::net::ClienteHttps cliente(ajustes);
  kv::net::Peticion p;
  p.url = acceso->direccion;
  p.cuerpo = mensaje(d, separador_decimal());
  const QByteArray basica = (acceso->usuario + ":" + acceso->clave).toUtf8().toBase64();
  p.cabeceras = {{"Authorization", "Basic " + basica, true}};
  const kv::net::Respuesta r = cliente.enviar(p);
  // Logged before the answer is judged, so that a failed exchange leaves its trace as well as a
  // good one.
  log.anotar(primera + r.traza);
  const QString cuerpo = r.texto();
  QString texto;
  // Success needs a status of 200 or 201, no error from the client and the OK mark in the body. A
  // 200 with another estado goes to the other branch and shows the service's own mensaje.
  if ((r.estado == 200 || r.estado == 201) && r.error.isEmpty() && cuerpo.contains("<estado>OK</estado>")) {
    texto = "Articulo correctamente actualizado en WMS";
  } else {
    texto = texto_mensaje(cuerpo);
    // With no mensaje to show, the client's error comes first; failing that, the status line tells
    // what came back, as for a 500 with an empty body.
    if (texto.isEmpty())
      texto = !r.error.isEmpty()
                  ? "No se pudo enviar el artículo al WMS: " + r.error
                  : QString("El WMS respondió %1 %2 sin mensaje.").arg(r.estado).arg(QString::fromUtf8(r.razon));
  }
  kv::mostrar(texto);
  return texto;
}

}  // namespace kv::wms
