/*
 * Turns rows of texts into SOAP envelopes, posts them and reads the answers. A shipment or
 * document starts as a map keyed by element name; mensaje_salidas and mensaje_documentos walk a
 * constant table to put it in order, while the article message builds its ordered list directly,
 * and all three end in sobre, which writes the XML. The order must come from the tables and
 * vectors, since a QMap sorts by key, and a map entry whose name the table lacks is not written.
 * enviar posts the finished bytes with an Acceso and returns a Resultado, which veredicto_salida
 * turns into a sentence for the user.
 */
#include "net/wms.h"

#include <pugixml.hpp>

#include <utility>
#include <vector>

#include "net/registro_peticiones.h"
#include "platform/ajustes.h"
#include "platform/instalacion.h"
#include "platform/secretos.h"

namespace kv::wms {

namespace {

const char* kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
// The service's own namespaces; the host is the service's, the path the operation group's.
const char* kServicioArticulos = "http://wms.ketrova.co/Articulos/";
const char* kServicioSalidas = "http://wms.ketrova.co/Salidas/";
const char* kServicioDocumentos = "http://wms.ketrova.co/Documentos/";

using Elementos = std::vector<std::pair<const char*, QString>>;

// A missing column and a blank one both come back empty, so callers need a single isEmpty test.
QString txt(const Textos& m, const char* campo) { return m.value(QString::fromLatin1(campo)).trimmed(); }

QString o_sin(const QString& v) { return v.isEmpty() ? QStringLiteral("SIN") : v; }
// The default is read as UTF-8, not Latin-1, because "Bogotá D.C." passes through here.
QString o(const QString& v, const char* defecto) { return v.isEmpty() ? QString::fromUtf8(defecto) : v; }

QString medida(const Textos& m, const char* campo) {
  const QString v = txt(m, campo);
  return v.isEmpty() ? QStringLiteral("0") : v;
}

// The envelope is saved raw, so the blanks between tags exist only as these text nodes.
void blanco(pugi::xml_node padre, const char* texto = " ") { padre.append_child(pugi::node_pcdata).set_value(texto); }

// The document's text straight into the message, without a stream in between.
struct Escritor : pugi::xml_writer {
  // Grows with each write: pugixml may hand the document over in several pieces, so write must
  // append, not assign.
  QByteArray texto;
  void write(const void* datos, size_t tamano) override {
    texto.append(static_cast<const char*>(datos), static_cast<qsizetype>(tamano));
  }
};

// How an operation lays out its envelope: Envelope, Body, the operation in its namespace, then either one array
// element holding the document's elements (`arreglo`) or the elements straight under the operation, each after one
// blank, and one `detalle` element per line, after one blank, its children after three; the blanks before the
// closing tags of the operation, Body and Envelope.
struct Forma {
  const char* operacion;
  const char* espacio;
  const char* arreglo;  // nullptr: the elements are the operation's own
  const char* detalle;
  // An empty string here means no text node at all before the operation's closing tag; sobre tests
  // its first character.
  const char* cierre_operacion;
  const char* cierre_cuerpo;
  const char* cierre_sobre;
};

// Builds the tree top down, adding each blank just before the tag it precedes, because append
// order is output order. The values go in as text, so pugixml escapes "&" and "<" and callers must
// not escape them beforehand. With an array the message ends "</detalles> </arreglo_salidas>
// </validarSalidas> </Body>  </Envelope>"; for kDocumentos it ends
// "</arreglo_detalles></CrearDocumentos> </Body> </Envelope>".
QByteArray sobre(const Forma& f, const Elementos& e, const std::vector<Elementos>& detalles) {
  pugi::xml_document doc;
  pugi::xml_node env = doc.append_child("Envelope");
  // Body has no xmlns of its own and inherits this one; the operation replaces it with the
  // service's.
  env.append_attribute("xmlns") = kSoap;
  blanco(env);
  pugi::xml_node body = env.append_child("Body");
  blanco(body);
  pugi::xml_node op = body.append_child(f.operacion);
  op.append_attribute("xmlns") = f.espacio;
  blanco(op);
  // An xml_node is a handle, not a copy: without an array, whatever is appended to arr lands
  // directly in the operation.
  pugi::xml_node arr = op;
  if (f.arreglo) {
    arr = op.append_child(f.arreglo);
    // The empty xmlns takes the array and its descendants out of the operation's namespace, which
    // they would otherwise inherit. Elements placed straight under the operation do stay in that
    // namespace.
    arr.append_attribute("xmlns") = "";
  }
  for (const auto& [nombre, valor] : e) {
    blanco(arr);
    // pugixml copies the text, so the temporary UTF-8 buffer may die at the end of the statement.
    arr.append_child(nombre).text().set(valor.toUtf8().constData());
  }
  for (const Elementos& d : detalles) {
    blanco(arr);
    pugi::xml_node det = arr.append_child(f.detalle);
    for (const auto& [nombre, valor] : d) {
      blanco(det, "   ");
      det.append_child(nombre).text().set(valor.toUtf8().constData());
    }
    blanco(det);
  }
  // Without an array arr is the operation itself, whose closing blank is decided by the next line;
  // an unconditional blank here would add one.
  if (f.arreglo) blanco(arr);
  if (*f.cierre_operacion) blanco(op, f.cierre_operacion);
  blanco(body, f.cierre_cuerpo);
  blanco(env, f.cierre_sobre);
  Escritor s;
  // A size estimate to save reallocations, not a limit: 20 elements and 5 lines reserve 1024 + 128
  // * (20 + 20) = 6144 bytes.
  s.texto.reserve(1024 + 128 * static_cast<qsizetype>(e.size() + 4 * detalles.size()));
  // Raw format keeps pugixml from adding its own indentation and line breaks to the blanks laid
  // out above.
  doc.save(s, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return s.texto;
}

// The values follow the field order of Forma; the last three are the blanks before the closing
// tags of the operation, Body and Envelope.
const Forma kArticulos = {"validarArticulos", kServicioArticulos, "arreglo_articulos", "detalles", " ", " ", "  "};
const Forma kSalidas = {"validarSalidas", kServicioSalidas, "arreglo_salidas", "detalles", " ", " ", "  "};
const Forma kDocumentos = {"CrearDocumentos", kServicioDocumentos, nullptr, "arreglo_detalles", "", " ", " "};

}  // namespace

std::optional<Acceso> lea_acceso(const QString& valor) {
  const int a = valor.indexOf('|');
  if (a < 0) return std::nullopt;
  const int b = valor.indexOf('|', a + 1);
  if (b < 0) return std::nullopt;
  Acceso r{valor.left(a).trimmed(), valor.mid(a + 1, b - a - 1), valor.mid(b + 1)};
  if (r.direccion.isEmpty()) return std::nullopt;
  return r;
}

std::optional<Acceso> acceso(const QString& modulo, const QString& ajuste) {
  const kv::Secretos s = kv::secretos();
  // Each setting's account under its own keys: a password never goes to another setting's service.
  const QString m = modulo.trimmed().toUpper() + " ";
  // The module is trimmed and upper-cased first, so " compras " looks up "COMPRAS DIRECCION".
  const QString direccion = s.valor("WMS", m + "DIRECCION").trimmed();
  const QString usuario = s.valor("WMS", m + "USUARIO");
  const QString clave = s.valor("WMS", m + "CLAVE");
  Acceso r;
  // The setting's parts, also when its address is empty (the secrets may name it).
  const int a = ajuste.indexOf('|');
  // With fewer than two bars b is -1 and the setting contributes nothing; the secrets must then
  // supply the address.
  const int b = a < 0 ? -1 : ajuste.indexOf('|', a + 1);
  if (b >= 0) r = Acceso{ajuste.left(a).trimmed(), ajuste.mid(a + 1, b - a - 1), ajuste.mid(b + 1)};
  if (!direccion.isEmpty()) r.direccion = direccion;
  if (r.direccion.isEmpty()) return std::nullopt;
  if (!usuario.isEmpty()) r.usuario = usuario;
  if (!clave.isEmpty()) r.clave = clave;
  // Marked after the merge, so the password that will really be used is the one the log filter
  // knows, whichever source it came from.
  kv::marcar_secreto(r.clave);
  return r;
}

// Only the first character of the setting counts.
QChar separador_decimal() {
  const QString s = kv::leer_ajuste("WMS", "SeparadorDecimal");
  return s.isEmpty() ? QChar(',') : s.at(0);
}

QByteArray mensaje(const DatosArticulo& d, QChar separador) {
  const Textos& a = d.articulo;
  const Textos& n = d.nombres;
  const QString codigo = txt(a, "ARTI_COD");
  const QString des = txt(a, "ARTI_DES");
  const QString corta = txt(a, "ARTI_DESCORTA");
  const QString unidad = txt(a, "ARTI_UNIDAD");
  const QString fabricante = txt(a, "FABR_COD");
  const QString subgrupo = txt(a, "SUBG_COD");
  const QString marca = txt(a, "MARC_COD");
  QString peso = txt(a, "PESO_KG");
  // With "," as separator "12.5" becomes "12,5"; an unknown weight goes as "0".
  peso = peso.isEmpty() ? QStringLiteral("0") : peso.replace('.', separador);
  const QString largo = medida(a, "ARTI_LARGO"), ancho = medida(a, "ARTI_ANCHO"), alto = medida(a, "ARTI_ALTO");

  // The list's order is the order in the message, so a new element must be inserted at its place.
  // Without a brand or subgroup both code and name are "SIN"; without a manufacturer the code is
  // "SIN" but the name stays empty. The presentation is the unit's first four characters, "UNIDAD"
  // giving "UNID", and a missing short name is replaced by the full description.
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
  for (const char* at : kAtributos) e.emplace_back(at, "SIN");
  e.emplace_back("codigo_barra", d.barra);
  // The constant elements are split into two tables because the values computed from the article
  // come between them.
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
  for (const auto& [k, v] : kFijos1) e.emplace_back(k, v);
  e.emplace_back("fecha_ultima_compra", txt(a, "ARTI_FECHA"));
  e.emplace_back("activo", "S");
  e.emplace_back("unidad_minima_pedido", "1");
  e.emplace_back("maximo_apilado", "1");
  // The article has a single weight and a single set of measures, so the gross and net elements
  // repeat the same value.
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

  // An article has no lines: its elements all sit in the array and no "detalles" element is
  // written.
  return sobre(kArticulos, e, {});
}

// Works on its own copy, one character for one, so the length does not change: "A&B #3" becomes
// "AyB  3", with two blanks.
QString limpie(QString texto) {
  texto.replace('&', 'y');
  texto.replace('+', ' ');
  texto.replace('#', ' ');
  return texto;
}

// The blank before the hyphen is kept: "CALI - VALLE" gives "CALI ", five characters.
QString nombre_ciudad(const QString& nombre) {
  const int i = nombre.indexOf(" - ");
  return i < 0 ? QString() : nombre.left(i + 1);
}

namespace {

// The elements of a shipment in the service's order, with the value every shipment gives (nullptr: the
// document's).
const std::pair<const char*, const char*> kElementosSalida[] = {
    {"punto", "CEDI"},
    {"salida", nullptr},
    {"fecha", nullptr},
    {"identificacion", nullptr},
    {"nombre", nullptr},
    {"pais", nullptr},
    {"nombre_pais", nullptr},
    {"departamento", nullptr},
    {"nombre_departamento", nullptr},
    {"ciudad", nullptr},
    {"nombre_ciudad", nullptr},
    {"zona", "SIN"},
    {"email", nullptr},
    {"contacto", nullptr},
    {"tipo_salida", "C"},
    {"clasificador2", nullptr},
    {"campo1", nullptr},
    {"campo3", nullptr},
    {"campo4", nullptr},
    {"direccion", nullptr},
    {"tipo_documento_referencia", nullptr},
    {"documento_referencia", nullptr},
    {"prioridad", "1"},
    {"fecha_envio", nullptr},
};

// The recipient: its name, its e-mail with its contact (its name again without an e-mail) and its address, cleaned,
// and its location from its third party's columns with the service's defaults (Bogotá, Colombia).
void destinatario(const QString& nombre, const Textos& t, Textos& e) {
  // Writes into the caller's map, where insert replaces an entry of the same name. A caller that
  // wants another value for one of these elements must insert it afterwards.
  const QString limpio = limpie(nombre);
  const QString email = txt(t, "TERC_EMAIL");
  e.insert("nombre", limpio);
  e.insert("email", email);
  e.insert("contacto", email.isEmpty() ? limpio : limpie(txt(t, "TERC_CONTACTO")));
  e.insert("direccion", limpie(txt(t, "TERC_DIR")));
  const QString ciudad = txt(t, "CIUD_COD");
  const QString nom_ciudad = txt(t, "CIUD_NOM");
  e.insert("pais", o(txt(t, "PAIS_ID"), "169"));
  e.insert("nombre_pais", o(txt(t, "PAIS_NOM"), "Colombia"));
  // The city code holds the department in its first two characters and the city in its last three:
  // "05001" gives "05" and "001". An empty code gives the defaults "11" and "001".
  e.insert("departamento", o(ciudad.left(2), "11"));
  e.insert("nombre_departamento", o(txt(t, "CIUD_DPTO"), "Bogotá D.C."));
  e.insert("ciudad", o(ciudad.right(3), "001"));
  // The default stands in for a missing name only; a name without " - " goes out empty, as
  // nombre_ciudad returns it.
  e.insert("nombre_ciudad", nom_ciudad.isEmpty() ? QStringLiteral("Bogotá D.C.") : nombre_ciudad(nom_ciudad));
}

}  // namespace

QByteArray mensaje_salidas(const Salida& s) {
  Elementos e;
  e.reserve(std::size(kElementosSalida));
  // A fixed value wins: an entry the document gives under the same name is ignored.
  for (const auto& [nombre, fijo] : kElementosSalida) {
    if (fijo) {
      e.emplace_back(nombre, QString::fromLatin1(fijo));
      continue;
    }
    const auto it = s.elementos.constFind(QString::fromLatin1(nombre));
    // Presence of the key decides, not its content: a key with an empty text still produces an
    // empty element, so a filler leaves an element out by not inserting it.
    if (it != s.elementos.constEnd()) e.emplace_back(nombre, *it);
  }
  std::vector<Elementos> detalles;
  detalles.reserve(s.detalles.size());
  for (const Textos& l : s.detalles)
    detalles.push_back({{"articulo", l.value("articulo")}, {"sscc_completo", "N"}, {"cantidad", l.value("cantidad")}});
  return sobre(kSalidas, e, detalles);
}

Salida salida_pedido(const DatosPedido& d) {
  const Textos& p = d.pedido;
  const QString numero = txt(p, "PEDI_NUMERO");
  const QString orden = txt(p, "PEDI_ORDENCLI");
  Salida s;
  Textos& e = s.elementos;
  e.insert("salida", numero);
  // "2026/03/14" goes as "2026-03-14"; the sending date further down keeps its slashes.
  e.insert("fecha", txt(p, "PEDI_FECHA").replace('/', '-'));
  e.insert("identificacion", txt(p, "TERC_NIT"));
  // The order's row also carries the customer's columns, so it serves as the third party's row
  // too.
  destinatario(txt(p, "PEDI_NOMTERC"), p, e);
  e.insert("clasificador2", "PEDIDO");
  e.insert("campo1", "PEDIDO");
  e.insert("tipo_documento_referencia", txt(p, "PREF_PRE"));
  // Without a purchase order from the customer, the order's own number is the reference, so the
  // element has a value whenever the order has a number.
  e.insert("documento_referencia", orden.isEmpty() ? numero : orden);
  e.insert("fecha_envio", txt(p, "PEDI_ENTREGA"));
  s.detalles.reserve(d.lineas.size());
  for (const Textos& l : d.lineas)
    s.detalles.append({{"articulo", txt(l, "ARTI_COD")}, {"cantidad", txt(l, "PEDE_CANT")}});
  return s;
}

QByteArray mensaje_salidas(const DatosPedido& d) { return mensaje_salidas(salida_pedido(d)); }

Salida salida_orden_inventario(const DatosOrdenInventario& d, QChar separador) {
  const Textos& p = d.orden;
  const QString numero = txt(p, "ORIN_NUMERO");
  const QString fecha = txt(p, "ORIN_FECHA");
  Salida s;
  Textos& e = s.elementos;
  e.insert("salida", numero);
  // replace changes the string in place, so it works on a copy; the original, with its slashes, is
  // still needed for "fecha_envio".
  e.insert("fecha", QString(fecha).replace('/', '-'));
  e.insert("identificacion", txt(p, "NIT_COMPANIA"));
  // The name is the order's third party's; e-mail, contact and address are the company's own.
  destinatario(txt(p, "ORIN_NOMTERC"), p, e);
  e.insert("clasificador2", "TRASLADO");
  e.insert("campo1", "TRASLADO");
  // Inserted even when the warehouse is empty, so a transfer's message has both "campo3" and
  // "campo4", unlike a customer order's.
  e.insert("campo3", txt(p, "BODE_COD"));
  e.insert("campo4", txt(p, "ORIN_BODDES"));
  e.insert("tipo_documento_referencia", txt(p, "PREF_PRE"));
  e.insert("documento_referencia", numero);
  e.insert("fecha_envio", fecha);
  s.detalles.reserve(d.lineas.size());
  for (const Textos& l : d.lineas)
    s.detalles.append({{"articulo", txt(l, "ARTI_COD")}, {"cantidad", txt(l, "ORID_CANT").replace('.', separador)}});
  return s;
}

namespace {

// The elements of a document of `CrearDocumentos` in the service's order, with the value every document gives
// (nullptr: the document's); a line's six children, with the value a line takes when the document gives none.
const std::pair<const char*, const char*> kElementosDocumento[] = {
    {"punto", "CEDI"},           {"tipo_documento", nullptr},
    {"documento", nullptr},      {"fecha_documento", nullptr},
    {"proveedor", nullptr},      {"contacto", nullptr},
    {"moneda", "COP"},           {"porcentaje_descuento_global", "0"},
    {"multiple_recepcion", "S"}, {"clasificador2", nullptr},
    {"campo1", nullptr},         {"campo3", nullptr},
    {"campo4", nullptr},
};
// Unlike the table above, the second column is a default here, not a fixed value: what the line
// gives wins over it.
const std::pair<const char*, const char*> kDetalleDocumento[] = {
    {"articulo", ""},
    {"cantidad_esperada", ""},
    {"valor_comercial", "0"},
    {"porcentaje_descuento_linea", "0"},
    {"valor_porcentaje_iva", "0"},
    {"es_bonificado", "N"},
};

}  // namespace

QByteArray mensaje_documentos(const Documento& d) {
  Elementos e;
  e.reserve(std::size(kElementosDocumento));
  for (const auto& [nombre, fijo] : kElementosDocumento) {
    if (fijo) {
      e.emplace_back(nombre, QString::fromLatin1(fijo));
      continue;
    }
    // The elements a document does not give are left out (a purchase order has no classifier or free fields).
    const auto v = d.elementos.constFind(QString::fromLatin1(nombre));
    if (v != d.elementos.cend()) e.emplace_back(nombre, *v);
  }
  std::vector<Elementos> detalles;
  detalles.reserve(d.detalles.size());
  for (const Textos& l : d.detalles) {
    Elementos det;
    // The default applies when the line lacks the key; a key with an empty text goes out empty.
    // All six children are therefore written for every line, whatever the document gives.
    for (const auto& [nombre, defecto] : kDetalleDocumento)
      det.emplace_back(nombre, l.value(QString::fromLatin1(nombre), QString::fromLatin1(defecto)));
    detalles.push_back(std::move(det));
  }
  return sobre(kDocumentos, e, detalles);
}

Documento documento_ensamble(const Textos& a, QChar separador) {
  Documento d;
  Textos& e = d.elementos;
  e.insert("tipo_documento", txt(a, "PREF_PRE"));
  // The number as stored, blanks included.
  e.insert("documento", a.value("ENSA_NUMERO"));
  // The slashes become hyphens as in the shipments: "2026/03/14" goes as "2026-03-14".
  e.insert("fecha_documento", txt(a, "ENSA_FECHA").replace('/', '-'));
  e.insert("proveedor", txt(a, "NIT_COMPANIA"));
  e.insert("contacto", limpie(txt(a, "NOMBRE_PROVEEDOR")));
  e.insert("clasificador2", "ENSAMBLE");
  e.insert("campo1", "ENSAMBLE");
  e.insert("campo3", txt(a, "BODE_COD_LINEA"));
  e.insert("campo4", "00");
  d.detalles.append(
      {{"articulo", txt(a, "ARTI_COD")}, {"cantidad_esperada", txt(a, "ENSA_CANT").replace('.', separador)}});
  return d;
}

// Takes no separator because the quantities already arrive with the installation's. The classifier
// and free fields are not inserted, which is what keeps them out of the message, and the lines'
// amounts come from the defaults of kDetalleDocumento. An order without lines yields a document
// without details.
Documento documento_orden_compra(const Textos& o, const QList<Textos>& lineas) {
  Documento d;
  Textos& e = d.elementos;
  e.insert("tipo_documento", txt(o, "PREF_PRE"));
  e.insert("documento", o.value("ORDC_NUMERO"));
  e.insert("fecha_documento", txt(o, "ORDC_FECHA").replace('/', '-'));
  e.insert("proveedor", txt(o, "TERC_NIT"));
  e.insert("contacto", limpie(o.value("NOMBRE_PROVEEDOR")));
  for (const Textos& l : lineas)
    d.detalles.append({{"articulo", txt(l, "ARTI_COD")}, {"cantidad_esperada", txt(l, "OCDE_CANT")}});
  return d;
}

QString decodifique(QString t) {
  static const std::pair<const char*, const char*> kNombres[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\u00a0"}};
  for (const auto& [e, c] : kNombres) t.replace(QLatin1String(e), QString::fromUtf8(c));
  // Numeric references, then "&amp;" last, so "&amp;lt;" stays "&lt;".
  QString r;
  r.reserve(t.size());
  for (int i = 0; i < t.size(); ++i) {
    // The length test comes first so that the characters after "&" can be read without running
    // past the end.
    if (t[i] == '&' && i + 2 < t.size() && t[i + 1] == '#') {
      const int f = t.indexOf(';', i + 2);
      // The semicolon must be within ten characters of the "&", enough for the largest code point,
      // "&#x10FFFF;" (nine). Otherwise a stray "&#" would reach for a semicolon far along in the
      // text.
      if (f > 0 && f - i <= 10) {
        const bool hex = t[i + 2] == 'x' || t[i + 2] == 'X';
        bool ok = false;
        // Skips "&#x" or "&#" and stops before the semicolon: "&#x41;" reads "41" in base 16, 65,
        // the letter A; "&#241;" reads 241, "ñ". In "&#;" there are no digits, so ok stays false.
        const uint cp = t.mid(i + (hex ? 3 : 2), f - i - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10);
        if (ok && cp > 0 && cp <= 0x10FFFF) {
          const char32_t c = cp;
          // Conversion from UCS-4 is needed because a code point above 0xFFFF takes two QChars.
          r += QString::fromUcs4(&c, 1);
          // Leaves i on the semicolon; the loop's increment then steps past the whole reference.
          i = f;
          continue;
        }
      }
    }
    // A reference that could not be read also ends here and is copied unchanged, character by
    // character.
    r += t[i];
  }
  r.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return r;
}

// A plain text search, not an XML parse, so it also works on an answer that is not well-formed; a
// tag with a prefix or attributes is not found.
QString texto_mensaje(const QString& respuesta) {
  const int i = respuesta.indexOf("<mensaje>");
  if (i < 0) return {};
  // 9 is the length of "<mensaje>". The closing tag is sought from there, so one standing earlier
  // in the answer is not taken.
  const int inicio = i + 9;
  const int f = respuesta.indexOf("</mensaje>", inicio);
  if (f < 0) return {};
  return decodifique(respuesta.mid(inicio, f - inicio));
}

Resultado enviar(const Acceso& acceso, const QByteArray& cuerpo, const QString& titulo, const QString& registro,
                 const kv::net::AjustesHttps& ajustes) {
  // Marked here as well, before anything is logged, because an Acceso made by lea_acceso has not
  // been marked.
  kv::marcar_secreto(acceso.clave);
  const QString primera = titulo + "\r\n";
  kv::net::RegistroPeticiones log(
      ajustes.directorio.isEmpty() ? kv::directorio_instalacion().value_or(QString()) : ajustes.directorio, registro);
  Resultado r;
  if (!acceso.direccion.startsWith("https://", Qt::CaseInsensitive)) {
    // The credentials would travel in the clear: nothing is sent.
    log.anotar(primera + "Request failed: Error: la dirección del servicio no es https");
    return r;
  }
  kv::net::ClienteHttps cliente(ajustes);
  kv::net::Peticion p;
  p.url = acceso.direccion;
  p.cuerpo = cuerpo;
  // Basic authentication joins user and password with a colon and encodes the UTF-8 bytes in
  // Base64. Base64 is not encryption, hence the https test above.
  const QByteArray basica = (acceso.usuario + ":" + acceso.clave).toUtf8().toBase64();
  p.cabeceras = {{"Authorization", "Basic " + basica, true}};
  const kv::net::Respuesta h = cliente.enviar(p);
  // Logged before the answer is interpreted, so refusals and failures are recorded too. The result
  // of anotar is ignored: a log that cannot be written does not change what the caller receives.
  log.anotar(primera + h.traza);
  // Means that the exchange was attempted, not that it succeeded: a connection failure also has
  // enviado true, with its cause in error.
  r.enviado = true;
  r.estado = h.estado;
  r.razon = h.razon;
  r.error = h.error;
  r.cuerpo = h.texto();
  // Needs both a 200 or 201 without error and the exact text, so a blank inside the tag or a
  // lower-case "ok" counts as not accepted. estado_exito reads estado and error, which must be set
  // by now.
  r.aceptado = r.estado_exito() && r.cuerpo.contains("<estado>OK</estado>");
  // Tells an empty message from none: "<mensaje></mensaje>" gives true here and an empty mensaje.
  r.con_mensaje = r.cuerpo.contains("</mensaje>");
  r.mensaje = texto_mensaje(r.cuerpo);
  return r;
}

namespace {

// Lets one text serve in mid-sentence and at its start: "el pedido" becomes "El pedido".
QString mayuscula(const QString& t) { return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1); }

}  // namespace

QString sin_servicio_salida(const QString& documento) {
  return mayuscula(documento) +
         " no se envió al WMS: el servicio no está configurado (\"URL WEBSERVICE WMS\" debe tener "
         "dirección|usuario|clave).";
}

// The order of the tests matters. A refused address comes first because its Resultado has no error
// and status 0, and would otherwise reach the last line as an answer "0". Success is told next,
// then the refusals that came with a good status.
QString veredicto_salida(const Resultado& r, const QString& documento, const QString& aceptado) {
  if (!r.enviado)
    return mayuscula(documento) + " no se envió al WMS: la dirección del servicio debe empezar por https://";
  if (r.aceptado) return aceptado;
  if (r.estado_exito())
    return r.con_mensaje ? "WMS:" + r.mensaje : "WMS: el servicio no aceptó " + documento + " y no dijo por qué.";
  // The exchange's own failure goes before anything in the body; from here on the status was
  // neither 200 nor 201.
  if (!r.error.isEmpty()) return "No se pudo enviar " + documento + " al WMS: " + r.error;
  if (r.con_mensaje) return r.mensaje;
  // With no message element the user sees the whole answer, entities decoded; one made of blanks
  // counts as empty.
  if (!r.cuerpo.trimmed().isEmpty()) return decodifique(r.cuerpo);
  // For a 503 with an empty body: "El WMS respondió 503 Service Unavailable sin mensaje."
  return QString("El WMS respondió %1 %2 sin mensaje.").arg(r.estado).arg(QString::fromUtf8(r.razon));
}

}  // namespace kv::wms
