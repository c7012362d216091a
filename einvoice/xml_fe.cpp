#include "einvoice/xml_fe.h"

#include <QDate>
#include <QTime>

#include <cstring>

#include "data/fb.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

FilasFactura::FilasFactura(kv::Attachment& db, long long id_factura, const QString& orden) : v_("CImpfactura") {
  v_.set_conexion(&db);
  v_.set_sql("SELECT * FROM IMPR_FACTURA(:ID, 'N')" + orden);
  v_.set_parametro("ID", id_factura);
  v_.abrir();
  for (int i = 0; i < v_.campos(); ++i) indices_.insert(v_.campo(i).nombre.toUpper(), i);
}

QVariant FilasFactura::valor(const QString& columna, int fila) const {
  if (fila >= v_.registros()) return {};
  const auto i = indices_.constFind(columna.toUpper());
  return i == indices_.cend() ? QVariant() : v_.valor_fila(fila, *i);
}

QString FilasFactura::texto(const QString& columna, int fila) const { return crudo(columna, fila).trimmed(); }

QString FilasFactura::crudo(const QString& columna, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : kv::texto_valor(v);
}

Decimal FilasFactura::dec(const QString& columna, int fila) const { return kv::decimal_de(valor(columna, fila)); }

QString FilasFactura::fecha(const QString& columna, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : v.toDate().toString("yyyy-MM-dd");
}

QString FilasFactura::hora(int fila) const {
  const QVariant v = valor("HORA", fila);
  return v.isNull() ? QString() : v.toTime().toString("HH:mm:ss");
}

FilasFactura::Tarifa FilasFactura::tarifa(const QString& codigo) const {
  Tarifa t;
  if (tiene("SUMA" + codigo) && tiene("IVA" + codigo)) {
    t.base = dec("SUMA" + codigo);
    t.iva = dec("IVA" + codigo);
    return t;
  }
  for (int i = 0; i < filas(); ++i) {
    if (texto("TARIFA", i) != codigo) continue;
    // A taxed line's base is its taxable part; an untaxed line counts whole.
    t.base += dec("IVAPORC", i).esCero() ? dec("SUBTOTIT", i) : dec("BASE", i);
    t.iva += dec("IVAITMONTO", i);
  }
  return t;
}

QString orden_items(const QString& ajuste) {
  if (ajuste == "GRUPO") return " ORDER BY GRUPO, ARTIDES";
  if (ajuste == "STAND") return " ORDER BY BODITEM, STAND, ARTIDES";
  if (ajuste == "BODEGA") return " ORDER BY BODITEM, ARTIDES";
  if (ajuste == "NOMVENDREM") return " ORDER BY NOMVENDREM, IDORI";
  return {};
}

DocumentoXml::DocumentoXml(const char* raiz, const char* espacio) {
  raiz_ = doc_.append_child(raiz);
  if (espacio) raiz_.append_attribute("xmlns").set_value(espacio);
}

namespace {

// pugixml's output with every line ending in CR LF.
class SalidaCrLf : public pugi::xml_writer {
 public:
  explicit SalidaCrLf(QByteArray& b) : b_(b) {}
  void write(const void* datos, size_t n) override {
    const char* s = static_cast<const char*>(datos);
    const char* fin = s + n;
    while (s < fin) {
      const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(fin - s)));
      if (!nl) {
        b_.append(s, qsizetype(fin - s));
        return;
      }
      b_.append(s, qsizetype(nl - s));
      b_.append("\r\n", 2);
      s = nl + 1;
    }
  }

 private:
  QByteArray& b_;
};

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
  SalidaCrLf salida(b);
  doc_.save(salida, "\t", pugi::format_indent | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
            pugi::encoding_utf8);
  return b;
}

pugi::xml_node bloque(pugi::xml_node padre, const char* nombre) { return padre.append_child(nombre); }

void elemento(pugi::xml_node padre, const char* nombre, const QString& valor) {
  pugi::xml_node n = padre.append_child(nombre);
  if (valor.isEmpty()) return;
  // One kind of line break inside a value: the writer turns each into CR LF.
  QString v = valor;
  v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  v.replace(u'\r', u'\n');
  n.append_child(pugi::node_pcdata).set_value(v.toUtf8().constData());
}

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
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(u'\r', u' ');
  t.replace(u'\n', u' ');
  return t;
}

QByteArray sobre_soap(const char* operacion, const QString& url,
                      const std::vector<std::pair<const char*, QString>>& hijos) {
  pugi::xml_document doc;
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
  const pugi::xml_node n = doc.find_node([&](pugi::xml_node x) {
    if (x.type() != pugi::node_element) return false;
    const char* local = std::strrchr(x.name(), ':');
    local = local ? local + 1 : x.name();
    return std::strlen(local) == largo && std::memcmp(local, nombre, largo) == 0;
  });
  return n ? QString::fromUtf8(n.child_value()) : QString();
}

}  // namespace kv::fe
