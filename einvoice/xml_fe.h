// What the XML web routes (FACTURATECH, FACTURA1) share: the invoice's print rows in the order the invoice
// prints them, the document written by pugixml (UTF-8, no declaration, one element per line, CR LF, every value
// escaped once by the library), the value forms of the documents, the SOAP envelope of FACTURATECH and the
// reading of its answers by element name. Example:
//   kv::fe::DocumentoXml d("FACTURA");
//   auto enc = kv::fe::bloque(d.raiz(), "ENC");
//   kv::fe::elemento(enc, "ENC_1", "INVOIC");
//   QByteArray texto = d.texto();
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <pugixml.hpp>

#include <utility>
#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"

namespace kv {
class Attachment;
}

namespace kv::fe {

// The invoice's rows of IMPR_FACTURA, one per line with the header repeated; a column the procedure does
// not give reads as NULL (0, empty).
class FilasFactura {
 public:
  // orden: "" or an ORDER BY clause from the installation's fixed list (orden_items).
  FilasFactura(kv::Attachment& db, long long id_factura, const QString& orden = {});
  int filas() const { return v_.registros(); }
  bool tiene(const QString& columna) const { return indices_.contains(columna.toUpper()); }
  QVariant valor(const QString& columna, int fila = 0) const;
  QString texto(const QString& columna, int fila = 0) const;  // trimmed; empty for NULL
  QString crudo(const QString& columna, int fila = 0) const;  // untrimmed (a memo keeps its line breaks)
  Decimal dec(const QString& columna, int fila = 0) const;    // 0 for NULL
  QString fecha(const QString& columna, int fila = 0) const;  // "yyyy-mm-dd"
  QString hora(int fila = 0) const;                           // HORA as "HH:mm:ss", whatever the locale
  // Base and VAT of a VAT-rate code: its SUMA<code>/IVA<code> columns, or, for a code the print rows carry
  // no such columns for, summed over the lines of that code (TARIFA).
  struct Tarifa {
    Decimal base, iva;
  };
  Tarifa tarifa(const QString& codigo) const;

 private:
  kv::ClientDataSet v_;
  QHash<QString, int> indices_;
};

// The ORDER BY of the print rows that "ORDENAR ITEMS POR CODIGO DE ARTICULO" asks for; empty for any other value.
QString orden_items(const QString& ajuste);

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
