/*
 * Builds the providers' XML with pugixml and reads their SOAP answers. A DocumentoXml owns the
 * tree, bloque and elemento add nodes under its root, and texto writes it out; the nodes are
 * handles into that tree, so the document must outlive them. Values arrive as text already formed
 * by fijo, agrupado, plano, dividido or codificado, and escaping is left to the writer. sobre_soap
 * and valor_soap work on trees of their own that last for one call.
 */
#include "einvoice/xml_fe.h"

#include <cstring>

#include "einvoice/json_fe.h"

namespace kv::fe {

DocumentoXml::DocumentoXml(const char* raiz, const char* espacio) {
  raiz_ = doc_.append_child(raiz);
  if (espacio) raiz_.append_attribute("xmlns").set_value(espacio);
}

namespace {

// pugixml's output with every line ending in CR LF.
class SalidaCrLfXmlFe : public pugi::xml_writer {
 public:
  // Keeps a reference: the buffer must outlive the writer.
  explicit SalidaCrLfXmlFe(QByteArray& b) : b_(b) {}
  void write(const void* datos, size_t n) override { anexar_crlf(b_, static_cast<const char*>(datos), n); }

 private:
  QByteArray& b_;
};

// Appends the bytes as they come, for the one-line SOAP request. pugixml may call write several
// times for one document, so each call adds to the buffer.
class SalidaPlana : public pugi::xml_writer {
 public:
  explicit SalidaPlana(QByteArray& b) : b_(b) {}
  void write(const void* datos, size_t n) override { b_.append(static_cast<const char*>(datos), qsizetype(n)); }

 private:
  QByteArray& b_;
};

}  // namespace

QByteArray DocumentoXml::texto() const {
  QByteArray b;
  b.reserve(512 * 1024);  // a 200-line invoice takes about 170 KB: one allocation, no copies
  SalidaCrLfXmlFe salida(b);
  doc_.save(salida, "\t", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
            pugi::encoding_utf8);
  return b;
}

pugi::xml_node bloque(pugi::xml_node padre, const char* nombre) { return padre.append_child(nombre); }

void elemento(pugi::xml_node padre, const char* nombre, const QString& valor) {
  pugi::xml_node n = padre.append_child(nombre);
  // With no text child the element is still written, as a start and an end tag.
  if (valor.isEmpty()) return;
  // One kind of line break inside a value: the writer turns each into CR LF. Most values have none, and an
  // ASCII value goes to the node without a UTF-8 copy.
  if (valor.contains(u'\r')) {
    QString v = valor;
    // The pair goes first: replacing the lone CR before it would turn one break into two.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.replace(u'\r', u'\n');
    n.append_child(pugi::node_pcdata).set_value(v.toUtf8().constData());
    return;
  }
  const qsizetype largo = valor.size();
  if (largo < 64) {
    // Up to 63 characters and the closing zero fit here. The copy stops at the first character
    // that is not ASCII or is zero: "Bogotá" stops at 5 of 6 and takes the UTF-8 path below.
    // set_value copies the text, so neither buffer needs to outlive the call.
    char corto[64];
    const QChar* c = valor.constData();
    qsizetype i = 0;
    for (; i < largo && c[i].unicode() < 0x80 && c[i].unicode() != 0; ++i) corto[i] = char(c[i].unicode());
    if (i == largo) {
      corto[i] = '\0';
      n.append_child(pugi::node_pcdata).set_value(corto);
      return;
    }
  }
  n.append_child(pugi::node_pcdata).set_value(valor.toUtf8().constData());
}

// Rounds first, so toString has only to write the places: 2.345 gives "2.35" and 2 gives "2.00".
QString fijo(Decimal d, int decimales) { return d.redondeado(decimales, Redondeo::MitadArriba).toString(decimales); }

QString agrupado(Decimal d) { return d.redondeado(2, Redondeo::MitadArriba).toGrouped(2); }

QString plano(Decimal d) { return d.toString(); }

QString dividido(Decimal a, Decimal b, int decimales) {
  // The exact quotient rounded once; a divisor of 0 gives 0.
  return fijo(cociente(a, b, decimales, Redondeo::MitadArriba), decimales);
}

QString codificado(const QString& s) {
  QString t = s;
  t.replace(u'\\', u'-');
  // The pair before the single characters, so a CR LF becomes one blank and not two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  return t;
}

QByteArray sobre_soap(const char* operacion, const QString& url,
                      const std::vector<std::pair<const char*, QString>>& hijos) {
  pugi::xml_document doc;
  // The blanks are text nodes of their own because the raw format below adds no space between
  // tags. Nodes are written in the order they are appended, so each parent gets a blank, its child
  // and a closing blank.
  auto blanco = [](pugi::xml_node n) { n.append_child(pugi::node_pcdata).set_value(" "); };
  pugi::xml_node sobre = doc.append_child("Envelope");
  sobre.append_attribute("xmlns").set_value("http://schemas.xmlsoap.org/soap/envelope/");
  blanco(sobre);
  pugi::xml_node cuerpo = sobre.append_child("Body");
  blanco(sobre);
  blanco(cuerpo);
  pugi::xml_node op = cuerpo.append_child(operacion);
  blanco(cuerpo);
  op.append_attribute("xmlns").set_value(("urn:" + url).toUtf8().constData());
  for (const auto& [nombre, valor] : hijos) {
    blanco(op);
    pugi::xml_node h = op.append_child(nombre);
    // An empty value keeps its element, so the operation still receives all its children in order.
    if (!valor.isEmpty()) h.append_child(pugi::node_pcdata).set_value(valor.toUtf8().constData());
  }
  blanco(op);
  QByteArray b;
  SalidaPlana salida(b);
  doc.save(salida, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
           pugi::encoding_utf8);
  return b;
}

QString valor_soap(const QByteArray& respuesta, const char* nombre) {
  pugi::xml_document doc;
  if (!doc.load_buffer(respuesta.constData(), size_t(respuesta.size()), pugi::parse_default, pugi::encoding_utf8))
    return {};
  const size_t largo = std::strlen(nombre);
  // Walks the tree depth first and stops at the first match. The name is compared from after its
  // last colon, so "ns1:return" matches "return"; upper and lower case differ.
  const pugi::xml_node n = doc.find_node([&](pugi::xml_node x) {
    if (x.type() != pugi::node_element) return false;
    const char* local = std::strrchr(x.name(), ':');
    local = local ? local + 1 : x.name();
    return std::strlen(local) == largo && std::memcmp(local, nombre, largo) == 0;
  });
  // child_value gives the element's own first text, with its entities already decoded by the
  // parser; an element without text gives an empty string, as a missing one does.
  return n ? QString::fromUtf8(n.child_value()) : QString();
}

}  // namespace kv::fe
