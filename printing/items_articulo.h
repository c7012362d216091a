// The items of a document's article line that read the article master or draw a picture, shared by every document
// print whose rows carry the line's article and unit (the sales documents, the inventory entry and issue, the
// purchase invoice...): the health-register data, the risk level in words, the inspection level and the sample it
// takes of the line's quantity, the brand and its name, the active bar code of the line's unit, the article's web
// address, the line's VAT rate name, the article's first photo and the article QR symbol, and the running line number.
// Example: the order line of article 1002 in unit UND prints "ARTICULO BARRAS" as "*7701234000021*" and "QR
// ARTICULO" as a QR symbol of "Codigo=1002\r\nDescripcion=...". Every value reaches SQL as a parameter; a look-up
// that finds nothing prints nothing.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "printing/valores.h"

namespace kv {
class Attachment;
class ClientDataSet;
}  // namespace kv

namespace kv::impresion {

// The stored lines of the document, where "TARIFA IVA" reads the line's VAT rate code: the line table, its
// document key, item and rate columns (the program's own names, never outside text). An empty table: the lines
// carry no rate code and the item prints nothing.
struct LineasDocumento {
  const char* tabla = nullptr;
  const char* clave = nullptr;
  const char* item = nullptr;
  const char* tarifa = nullptr;
};

// How a document's layouts print the bar code of "ARTICULO BARRAS": between asterisks for a bar-code font (the
// sales prints), or as stored (the inventory prints).
enum class FormaBarras { ConAsteriscos, Simple };

// The running number of each print row: rows without an article neither print one nor take one.
std::vector<int> numeros_renglon(const ClientDataSet& filas);

// The QR text of an article line: "Codigo=", "Descripcion=", "Unidad=", "Barras=", "Grupo=", "Marca=",
// "Valor=", "Fecha=" and "Observaciones=" lines ended by CR LF, then the article's address when it has one.
QString texto_qr_articulo(const ClientDataSet& filas, int fila, const QString& url);

class ItemsArticulo {
 public:
  // `faltantes` collects what could not be printed as stored (a photo that is not a picture).
  ItemsArticulo(Attachment& db, const ClientDataSet& filas, LineasDocumento lineas, qlonglong id_documento,
                QStringList& faltantes, FormaBarras barras = FormaBarras::ConAsteriscos);

  // The value of an article-line item; Nada for a name this table does not hold.
  ValorItem valor(const QString& dato, int fila);
  // A field of the article's ARTICULO row (read once per article).
  QVariant articulo(const QString& codigo, const QString& campo);

 private:
  Attachment& db_;
  const ClientDataSet& filas_;
  LineasDocumento lineas_;
  FormaBarras barras_;
  qlonglong id_;
  QStringList& faltantes_;
  std::vector<int> renglones_;
  QHash<QString, QVariantList> articulos_;
  QHash<QString, QImage> fotos_;
};

}  // namespace kv::impresion
