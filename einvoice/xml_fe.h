// What the XML web routes (FACTURATECH, FACTURA1) share: the document written by pugixml (UTF-8, no declaration, one
// element per line, CR LF, every value escaped once by the library), the value forms of the documents, the SOAP
// envelope of FACTURATECH and the reading of its answers by element name. Example:
//   kv::fe::DocumentoXml d("FACTURA");
//   auto enc = kv::fe::bloque(d.raiz(), "ENC");
//   kv::fe::elemento(enc, "ENC_1", "INVOIC");
//   QByteArray texto = d.texto();
#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <utility>
#include <vector>

#include "data/decimal.h"

namespace kv::fe {

// A document of pugixml written as the providers read it.
class DocumentoXml {
 public:
  // espacio: the root's default namespace, when it has one.
  explicit DocumentoXml(const char* raiz, const char* espacio = nullptr);
  pugi::xml_node raiz() const { return raiz_; }
  // UTF-8, no declaration, one element per line indented by tabs, CR LF; empty elements as a start and an end tag.
  QByteArray texto() const;

 private:
  pugi::xml_document doc_;
  pugi::xml_node raiz_;
};

pugi::xml_node bloque(pugi::xml_node padre, const char* nombre);
// A text element; the library escapes the value (line breaks inside it end lines of the file).
void elemento(pugi::xml_node padre, const char* nombre, const QString& valor);

// "#0.00" and its kin: rounded half away from zero to 'decimales' places.
QString fijo(Decimal d, int decimales = 2);
// "#,##0.00".
QString agrupado(Decimal d);
// The value as the database holds it, without trailing zeros.
QString plano(Decimal d);
// a / b in "#0.00" form, "0.00" when b is 0.
QString dividido(Decimal a, Decimal b, int decimales = 2);
// A value the documents pass through Tfdm.Htmlencode: its character entities are left to the library (so "&"
// is escaped once); "\" becomes "-" and line breaks a blank.
QString codificado(const QString& s);

// FACTURATECH's SOAP 1.1 request on one line: the envelope, the operation in the namespace "urn:" + url, then
// its children in order, a blank between tags as the provider's examples have it.
QByteArray sobre_soap(const char* operacion, const QString& url,
                      const std::vector<std::pair<const char*, QString>>& hijos);
// The text of the first element of that local name (any prefix) in a SOAP answer; empty when the answer is
// not XML or has no such element.
QString valor_soap(const QByteArray& respuesta, const char* nombre);

}  // namespace kv::fe
