/*
 * Turns the name of an item into the value it prints for one row of a document, reading the row,
 * the article's record and some related tables. valor tests the names in turn and returns nothing
 * for a name it does not know. The article's own fields come through articulo, which keeps the
 * record after the first query; photos are kept the same way, while the other look-ups query the
 * database on each call. A photo that cannot be decoded is reported in the caller's list.
 */
#include "printing/items_articulo.h"

#include "data/dataset.h"
#include "data/fb.h"
#include "printing/codigos_barras.h"

namespace kv::impresion {

namespace {

QString texto_items_articulo(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

// Indexed by ARTI_NIVRIES minus one: level 3 prints "IIB ALTO RIESGO".
const char* kNivelesRiesgo[] = {"I RIESGO BAJO", "IIA RIESGO MODERADO", "IIB ALTO RIESGO", "III MUY ALTO RIESGO",
                                "NO APLICA"};

// One list builds the SELECT and gives each field's position in the cached row, so the two cannot
// drift apart. A field asked of articulo must be in it, or indexOf gives -1.
const QStringList kCampos = {"ARTI_INVIMA",   "ARTI_CUM",      "ARTI_IUM",      "ARTI_INVRIES",  "ARTI_CODATC",
                             "ARTI_MEDCONTR", "ARTI_MEDREGUL", "ARTI_VRREGUL",  "ARTI_NIVRIES",  "ARTI_URL",
                             "ARTI_OBS",      "ARTI_DES",      "ARTI_DESCORTA", "ARTI_PRESENTA", "ARTI_FORMAFAR",
                             "ARTI_NIVINS",   "MARC_COD",      "ARTI_CONCENTRA"};

// The article's own fields the items print as text.
const QList<std::pair<QString, QString>> kTextosArticulo = {
    {"ARTICULO INVIMA", "ARTI_INVIMA"},
    {"ARTICULO CUM", "ARTI_CUM"},
    {"ARTICULO IUM", "ARTI_IUM"},
    {"ARTICULO INVIMA RIESGO", "ARTI_INVRIES"},
    {"ARTICULO CODIGO ATC", "ARTI_CODATC"},
    {"ARTICULO CONTROLADO", "ARTI_MEDCONTR"},
    {"ARTICULO REGULADO", "ARTI_MEDREGUL"},
    {"ARTICULO VALOR REGULADO", "ARTI_VRREGUL"},
    {"ARTICULO DESCRIPCION CORTA", "ARTI_DESCORTA"},
    {"ARTICULO DESC. ADICIONAL", "ARTI_OBS"},
    {"ARTICULO MARCA", "MARC_COD"},
    {"ARTICULO PRESENTACION", "ARTI_PRESENTA"},
    {"ARTICULO FORMA FARMACEUTICA", "ARTI_FORMAFAR"},
    {"ARTICULO CONCENTRACION", "ARTI_CONCENTRA"},
    {"ARTICULO NIVEL INSPECCION", "ARTI_NIVINS"},
};

}  // namespace

std::vector<int> numeros_renglon(const ClientDataSet& filas) {
  std::vector<int> r;
  int n = 0;
  // Rows with the articles 1002, blank and 1003 give 1, 0 and 2; the 0 makes valor print nothing.
  for (int i = 0; i < filas.registros(); ++i)
    r.push_back(kv::texto_valor(filas.valor(i, "ARTICULO")).trimmed().isEmpty() ? 0 : ++n);
  return r;
}

QString texto_qr_articulo(const ClientDataSet& filas, int f, const QString& url) {
  auto col = [&](const char* c) { return texto_items_articulo(filas.valor(f, c)); };
  const QString crlf = "\r\n";
  // The CR LF after the observations stays even when `url` is empty.
  return "Codigo=" + col("ARTICULO") + crlf + "Descripcion=" + col("ARTIDES") + crlf + "Unidad=" + col("UNIDAD") +
         crlf + "Barras=" + col("CODBAR") + crlf + "Grupo=" + col("NOMGRUPO") + crlf + "Marca=" + col("NOMMARCA") +
         crlf + "Valor=" + kv::decimal_de(filas.valor(f, "PRUNIT")).toString(2) + crlf + "Fecha=" + col("FECHA") +
         crlf + "Observaciones=" + col("REFITEM") + crlf + url;
}

// The connection, the rows and the warning list are held by reference and must outlive the object.
// The line numbers are computed once here, so rows added or changed later do not alter them.
ItemsArticulo::ItemsArticulo(Attachment& db, const ClientDataSet& filas, LineasDocumento lineas, qlonglong id_documento,
                             QStringList& faltantes, FormaBarras barras)
    : db_(db),
      filas_(filas),
      lineas_(lineas),
      barras_(barras),
      id_(id_documento),
      faltantes_(faltantes),
      renglones_(numeros_renglon(filas)) {}

QVariant ItemsArticulo::articulo(const QString& codigo, const QString& campo) {
  auto it = articulos_.find(codigo);
  if (it == articulos_.end()) {
    auto r = kv::filas(db_, "SELECT " + kCampos.join(", ") + " FROM ARTICULO WHERE ARTI_COD = ?", {codigo});
    // An article that is not found is kept as a row of empty values, so it is not queried again
    // and its fields read as empty.
    it = articulos_.insert(codigo, r.empty() ? QVariantList(kCampos.size()) : r[0]);
  }
  return (*it)[kCampos.indexOf(campo)];
}

ValorItem ItemsArticulo::valor(const QString& d, int fila) {
  const QString art = texto_items_articulo(filas_.valor(fila, "ARTICULO"));
  if (d == "NUMERO RENGLON") {
    const int r = fila < int(renglones_.size()) ? renglones_[fila] : 0;
    return r ? ValorItem::texto(QString::number(r)) : ValorItem::nada();
  }
  for (const auto& [item, campo] : kTextosArticulo)
    if (d == item)
      return art.isEmpty() ? ValorItem::nada() : ValorItem::texto_no_blanco(texto_items_articulo(articulo(art, campo)));
  if (d == "ARTICULO NIVEL RIESGO") {
    if (art.isEmpty()) return ValorItem::nada();
    const int n = articulo(art, "ARTI_NIVRIES").toInt();
    // A null or non-numeric level converts to 0 and so falls outside 1 to 5.
    return n >= 1 && n <= 5 ? ValorItem::texto(kNivelesRiesgo[n - 1]) : ValorItem::nada();
  }
  if (d == "ARTICULO MUESTRA") {
    // The sample of the article's inspection level for the line's quantity: the level's range that holds it, else
    // the level's first range.
    const QString nivel = art.isEmpty() ? QString() : texto_items_articulo(articulo(art, "ARTI_NIVINS"));
    if (nivel.isEmpty()) return ValorItem::nada();
    const Decimal cantidad = kv::decimal_de(filas_.valor(fila, "CANT"));
    const auto rangos =
        kv::filas(db_,
                  "SELECT NIIN_MUESTRA, NIIN_DESDE, NIIN_HASTA FROM NIVEL_INSPECCION WHERE NIIN_NIVEL = ? "
                  "ORDER BY NIIN_DESDE, NIIN_ID",
                  {nivel});
    if (rangos.empty()) return ValorItem::nada();
    // A null bound leaves its side open, and both bounds are included. With ranges 1 to 50 and 51
    // to 200, a quantity of 60 takes the second; 500 takes the first through the fallback below.
    for (const QVariantList& r : rangos)
      if ((r[1].isNull() || kv::decimal_de(r[1]) <= cantidad) && (r[2].isNull() || cantidad <= kv::decimal_de(r[2])))
        return ValorItem::texto_no_blanco(texto_items_articulo(r[0]));
    return ValorItem::texto_no_blanco(texto_items_articulo(rangos.front()[0]));
  }
  // Both vocabularies name the brand's name.
  if (d == "MARCA NOMBRE" || d == "ARTICULO NOMBRE MARCA") {
    const QString marca = art.isEmpty() ? QString() : texto_items_articulo(articulo(art, "MARC_COD"));
    if (marca.isEmpty()) return ValorItem::nada();
    return ValorItem::texto_no_blanco(
        texto_items_articulo(kv::valor_unico(db_, "SELECT MARC_NOM FROM MARCAS WHERE MARC_COD = ?", {marca})));
  }
  if (d == "URL ARTICULO") {
    const QString url = art.isEmpty() ? QString() : texto_items_articulo(articulo(art, "ARTI_URL"));
    // In a bar-code font the engine's imprimir_item turns a value between asterisks into a Code 39
    // symbol; in another font the asterisks print as text.
    return url.isEmpty() ? ValorItem::nada() : ValorItem::texto("*" + url + "*");
  }
  if (d == "ARTICULO BARRAS") {
    if (art.isEmpty()) return ValorItem::nada();
    // Only an active code of exactly the row's unit counts; with several, the first by COBA_COD is
    // taken.
    const QString c =
        texto_items_articulo(kv::valor_unico(db_,
                                             "SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = ? AND "
                                             "COBA_ACTIVO = 'S' AND COBA_UNIDAD = ? ORDER BY COBA_COD",
                                             {art, texto_items_articulo(filas_.valor(fila, "UNIDAD"))}));
    if (c.isEmpty()) return ValorItem::nada();
    return ValorItem::texto(barras_ == FormaBarras::ConAsteriscos ? "*" + c + "*" : c);
  }
  if (d == "TARIFA IVA") {
    if (!lineas_.tabla || !lineas_.tarifa) return ValorItem::nada();
    // Table and column names cannot be bound as SQL parameters, so they are put into the text and
    // must stay constants of the program; the document id and the line item are bound.
    const QString sql = QStringLiteral(
                            "SELECT T.TAIV_CODNOM FROM %1 D JOIN TARIFA_IVA T ON T.TAIV_COD = D.%2 "
                            "WHERE D.%3 = ? AND D.%4 = ?")
                            .arg(lineas_.tabla, lineas_.tarifa, lineas_.clave, lineas_.item);
    return ValorItem::texto_no_blanco(
        texto_items_articulo(kv::valor_unico(db_, sql, {id_, filas_.valor(fila, "ITEM")})));
  }
  if (d == "ARTICULO FOTO") {
    if (art.isEmpty()) return ValorItem::nada();
    auto it = fotos_.find(art);
    if (it == fotos_.end()) {
      const QByteArray datos = kv::valor_unico(db_,
                                               "SELECT FIRST 1 FTAR_IMAGEN FROM FOTOS_ARTICULO WHERE ARTI_COD = ? "
                                               "ORDER BY FTAR_ITEM",
                                               {art})
                                   .toByteArray();
      QImage img;
      // Tried as JPG and then as BMP. Bytes that neither reads are reported once per article,
      // while an article with no photo stays silent.
      if (!datos.isEmpty() && !img.loadFromData(datos, "JPG") && !img.loadFromData(datos, "BMP")) {
        img = QImage();
        const QString aviso = "la foto del artículo " + art + " no es una imagen";
        if (!faltantes_.contains(aviso)) faltantes_ << aviso;
      }
      // The null picture is kept too, so an article without a usable photo costs one query.
      it = fotos_.insert(art, img);
    }
    return it->isNull() ? ValorItem::nada() : ValorItem::imagen(*it, {CajaImagen::Forma::LargoPorLetra});
  }
  if (d == "QR ARTICULO") {
    const QString url = art.isEmpty() ? QString() : texto_items_articulo(articulo(art, "ARTI_URL"));
    // A row without an article still builds a symbol, only without the address.
    return ValorItem::imagen(en_lienzo_blanco(qr(texto_qr_articulo(filas_, fila, url))),
                             {CajaImagen::Forma::LargoPorLetra});
  }
  return ValorItem::nada();
}

}  // namespace kv::impresion
