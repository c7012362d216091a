/*
 * Turns the JSON text of a report project into page layouts for the engine and supplies the values
 * those layouts ask for. Reading makes a component either a fixed line or a datum whose DAFO_DATO
 * is a tagged text such as "campo:DEBITO". The callbacks built by datos_reporte later decode the
 * same tags against the print rows, the parameters and the page number, so both halves must agree
 * on the tags. Saving runs the text through the reader first and replaces the file after that.
 */
#include "printing/proyecto_reporte.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <stdexcept>

#include "data/dataset.h"

namespace kv::impresion {

namespace {

// The tags pair componente_dato, which writes them, with datos_reporte, which tests them with
// startsWith. None is the beginning of another, so the order of those tests does not matter; a new
// tag must keep that property.
const QString kCampo = QStringLiteral("campo:");
const QString kParametro = QStringLiteral("parametro:");
const QString kSuma = QStringLiteral("suma:");
// A column of dates kept as "yyyymmdd" text, printed as a date.
const QString kFecha = QStringLiteral("fecha:");
const QString kPagina = QStringLiteral("NUMERO PAGINA");

// Being noreturn, it lets callers go on without a return after it. Both values go into one arg
// call, so a "%2" inside the path is not taken for a placeholder.
[[noreturn]] void fallar(const QString& ruta, const QString& motivo) {
  throw std::runtime_error(QStringLiteral("El reporte %1 no se puede usar: %2.").arg(ruta, motivo).toStdString());
}

// Fills everything but DAFO_ITEM, which the caller numbers. Missing numbers fall back to 0, except
// the length, which falls back to 60.
DatoFormato componente_dato(const QJsonObject& c, const QString& clase) {
  DatoFormato d;
  d.DAFO_IMPRIME = "S";
  d.DAFO_POSX = c.value("x").toInt();
  d.DAFO_POSY = c.value("y").toInt();
  d.DAFO_LONG = c.value("largo").toInt(60);
  d.DAFO_FONT = c.value("fuente").toString();
  d.DAFO_FSIZE = c.value("tamano").toInt();
  // An empty format means that no decimals were given, which stays distinct from "0", a request
  // for none.
  d.DAFO_FORMATO = c.contains("decimales") ? QString::number(c.value("decimales").toInt()) : QString();
  d.DAFO_REPITE = "N";
  d.DAFO_LIQUIDA = "N";
  d.DAFO_POSYVAR = "N";
  const QString banda = c.value("banda").toString("encabezado");
  if (clase == "campo") {
    // Column names are put in upper case here, so "cuenta" in the project becomes "campo:CUENTA"
    // in the layout.
    d.DAFO_DATO = (c.value("formato").toString() == "fecha" ? kFecha : kCampo) + c.value("campo").toString().toUpper();
    // Repetition belongs to columns alone: a parameter placed in the "detalle" band keeps "N".
    if (banda == "detalle") d.DAFO_REPITE = "S";
  } else if (clase == "parametro") {
    // Unlike a column, a parameter keeps its case, because datos_reporte looks it up in a
    // case-sensitive hash.
    d.DAFO_DATO = kParametro + c.value("parametro").toString();
  } else if (clase == "suma") {
    d.DAFO_DATO = kSuma + c.value("campo").toString().toUpper();
  } else {
    // Reached for "pagina", as leer passes no class here beyond the four it has checked.
    d.DAFO_DATO = kPagina;
  }
  // Sums and footers follow the last detail line of the last page.
  if (clase == "suma" || (clase == "campo" && banda == "pie")) {
    d.DAFO_LIQUIDA = "S";
    d.DAFO_POSYVAR = "S";
  }
  return d;
}

// An empty result stands for a null value. A Decimal is returned as it is, and another type goes
// through its trimmed text.
std::optional<Decimal> decimal_proyecto_reporte(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  return Decimal::parse(kv::texto_valor(v).trimmed());
}

// "20261217" as "2026/12/17", the short date form of every print; a text that is not such a date as it is.
ValorItem fecha(const QVariant& v) {
  if (v.isNull()) return ValorItem::nada();
  const QString t = kv::texto_valor(v).trimmed();
  // A real date value is used directly; text must match the eight-digit pattern in full.
  // "20261332" has no month 13, so it is invalid and prints unchanged.
  const QDate d = v.userType() == QMetaType::QDate ? v.toDate() : QDate::fromString(t, "yyyyMMdd");
  if (d.isValid()) return ValorItem::texto(d.toString("yyyy/MM/dd"));
  return ValorItem::texto_o_nada(t);
}

ValorItem valor(const QVariant& v, bool numero) {
  if (numero) return ValorItem::numero(decimal_proyecto_reporte(v));
  if (v.isNull()) return ValorItem::nada();
  // Trailing blanks go, leading ones stay. A value of blanks alone ends as an empty text, not as
  // "nada".
  QString t = kv::texto_valor(v);
  while (t.endsWith(' ')) t.chop(1);
  return ValorItem::texto(t);
}

}  // namespace

bool PaginaReporte::cambiar_texto(const QString& componente, const QString& texto) {
  auto it = textos.find(componente);
  if (it == textos.end()) return false;
  // The stored index is a position in formato.lineas, so lines must not be removed or reordered
  // after reading, or the wrong text changes.
  formato.lineas[size_t(*it)].FOLI_CADENA = texto;
  return true;
}

// The pointer leads into the vector and dangles once paginas grows or is moved from. With
// duplicate names the first page wins; null means no such page, so callers must test it.
PaginaReporte* ReporteDefinido::pagina(const QString& nombre) {
  for (auto& p : paginas)
    if (p.nombre == nombre) return &p;
  return nullptr;
}

ReporteDefinido* ProyectoReporte::reporte(const QString& nombre) {
  for (auto& r : reportes)
    if (r.nombre == nombre) return &r;
  return nullptr;
}

ProyectoReporte ProyectoReporte::abrir(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) fallar(ruta, QStringLiteral("no se encontró el archivo"));
  return leer(f.readAll(), ruta);
}

ProyectoReporte ProyectoReporte::leer(const QByteArray& texto, const QString& ruta) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(texto, &error);
  // Valid JSON is not enough: the root must be an object, so a top-level array is refused too.
  // Below the root, missing sections read as empty, and "{}" gives a project without reports.
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    fallar(ruta, QStringLiteral("no es un proyecto de reportes (%1)").arg(error.errorString()));
  const QJsonObject raiz = doc.object();
  ProyectoReporte p;
  for (const auto& v : raiz.value("parametros").toArray()) p.parametros << v.toString();
  for (const auto& vr : raiz.value("reportes").toArray()) {
    const QJsonObject r = vr.toObject();
    ReporteDefinido rep;
    rep.nombre = r.value("nombre").toString();
    const QJsonArray papel = r.value("papel").toArray();
    for (const auto& vp : r.value("paginas").toArray()) {
      const QJsonObject pg = vp.toObject();
      PaginaReporte pagina;
      pagina.nombre = pg.value("nombre").toString();
      Formato& fo = pagina.formato.formato;
      fo.PREF_PRE = pagina.nombre;
      fo.FORM_NROITEMS = pg.value("lineas").toInt(30);
      fo.FORM_PAGINAS = "S";
      fo.FORM_ENTRELINEA = pg.value("entrelinea").toInt(40);
      fo.FORM_FONT = pg.value("fuente").toString("Arial");
      fo.FORM_FSIZE = pg.value("tamano").toInt(9);
      // The paper size is taken when exactly two numbers stand there, width first; otherwise the
      // fields keep what Formato starts with.
      if (papel.size() == 2) {
        fo.FORM_PAPELAN = Decimal::fromDouble(papel[0].toDouble());
        fo.FORM_PAPELAL = Decimal::fromDouble(papel[1].toDouble());
      }
      for (const auto& vc : pg.value("componentes").toArray()) {
        const QJsonObject c = vc.toObject();
        const QString nombre = c.value("nombre").toString();
        const QString clase = c.value("clase").toString();
        if (clase == "texto" || clase == "linea" || clase == "caja") {
          LineaFormato l;
          l.FOLI_TIPO = clase == "texto" ? "T" : clase == "linea" ? "L" : "C";
          l.FOLI_POSX = c.value("x").toInt();
          l.FOLI_POSY = c.value("y").toInt();
          l.FOLI_X = c.value("ancho").toInt();
          l.FOLI_Y = c.value("alto").toInt();
          l.FOLI_CADENA = c.value("texto").toString();
          l.FOLI_FONT = c.value("fuente").toString();
          l.FOLI_FSIZE = c.value("tamano").toInt();
          l.FOLI_LIQUIDA = "N";
          l.FOLI_REPITE = "N";
          // Items count from 1 while the index in textos counts from 0: the first text gets item 1
          // and index 0. Both are taken from the size before push_back, so the order of these
          // lines matters.
          l.FOLI_ITEM = int(pagina.formato.lineas.size()) + 1;
          if (clase == "texto") pagina.textos.insert(nombre, int(pagina.formato.lineas.size()));
          pagina.formato.lineas.push_back(l);
        } else if (clase == "campo" || clase == "parametro" || clase == "suma" || clase == "pagina") {
          DatoFormato d = componente_dato(c, clase);
          d.DAFO_ITEM = int(pagina.formato.datos.size()) + 1;
          pagina.formato.datos.push_back(d);
        } else {
          // One unknown class refuses the whole project, since fallar throws.
          fallar(ruta, QStringLiteral("el componente %1 es de una clase desconocida (%2)").arg(nombre, clase));
        }
        pagina.componentes.insert(nombre, clase);
      }
      rep.paginas.push_back(std::move(pagina));
    }
    p.reportes.push_back(std::move(rep));
  }
  return p;
}

// The callbacks keep a pointer to filas, not a copy, so the data set must outlive the returned
// object. Parameters and the page function are copied. The detail row count is fixed at this call,
// whereas values are read when the engine asks.
DatosImpresion datos_reporte(const ClientDataSet& filas, const QHash<QString, QString>& parametros,
                             std::function<int()> pagina) {
  const ClientDataSet* ds = &filas;
  auto es_numero = [ds](const QString& columna) {
    const Campo* c = ds->buscar_campo(columna);
    return c && (c->tipo == qMetaTypeId<Decimal>() || c->tipo == QMetaType::Int || c->tipo == QMetaType::LongLong ||
                 c->tipo == QMetaType::Double);
  };
  DatosImpresion d;
  d.encabezado = [ds, parametros, pagina, es_numero](const QString& dato) {
    // Without a page function the number printed is 1.
    if (dato == kPagina) return ValorItem::texto(QString::number(pagina ? pagina() : 1));
    if (dato.startsWith(kParametro)) {
      const QString t = parametros.value(dato.mid(kParametro.size()));
      return ValorItem::texto_o_nada(t);
    }
    if (dato.startsWith(kSuma)) {
      const QString columna = dato.mid(kSuma.size());
      if (!ds->buscar_campo(columna)) return ValorItem::nada();
      Decimal total;
      for (int i = 0; i < ds->registros(); ++i)
        if (auto v = decimal_proyecto_reporte(ds->valor(i, columna))) total += *v;
      return ValorItem::numero(total);
    }
    if (dato.startsWith(kCampo)) {
      const QString columna = dato.mid(kCampo.size());
      // The row count is tested before row 0 is read; an empty set or an unknown column prints
      // nothing.
      if (ds->registros() == 0 || !ds->buscar_campo(columna)) return ValorItem::nada();
      return valor(ds->valor(0, columna), es_numero(columna));
    }
    if (dato.startsWith(kFecha)) {
      const QString columna = dato.mid(kFecha.size());
      if (ds->registros() == 0 || !ds->buscar_campo(columna)) return ValorItem::nada();
      return fecha(ds->valor(0, columna));
    }
    return ValorItem::nada();
  };
  GrupoDetalle g;
  // A data set that is not active gives no detail lines.
  g.filas = ds->activo() ? ds->registros() : 0;
  g.valor = [ds, es_numero](const QString& dato, int fila) {
    if (dato.startsWith(kFecha)) {
      const QString columna = dato.mid(kFecha.size());
      return ds->buscar_campo(columna) ? fecha(ds->valor(fila, columna)) : ValorItem::nada();
    }
    // Parameters, sums and the page number have no value here; they are answered by encabezado.
    if (!dato.startsWith(kCampo)) return ValorItem::nada();
    const QString columna = dato.mid(kCampo.size());
    if (!ds->buscar_campo(columna)) return ValorItem::nada();
    return valor(ds->valor(fila, columna), es_numero(columna));
  };
  d.detalle = {g};
  return d;
}

Variante variante_reporte() {
  Variante v;
  v.texto = FormaTexto::Simple;
  v.numero = FormaNumero::VacioOmitido;
  v.locale = QLocale();
  return v;
}

void guardar_proyecto_reporte(const QString& ruta, const QByteArray& texto) {
  // What cannot be read back is never written.
  (void)ProyectoReporte::leer(texto, ruta);
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  if (QFile::exists(ruta)) {
    const QString respaldo = ruta + ".bak";
    // QFile::copy does not overwrite, so the former backup must go first. One earlier state is
    // therefore kept, and a failed copy stops the save before the project itself is touched.
    QFile::remove(respaldo);
    if (!QFile::copy(ruta, respaldo)) fallar(ruta, QStringLiteral("no se pudo guardar la copia %1").arg(respaldo));
    QFile::setPermissions(respaldo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) fallar(ruta, f.errorString());
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The result need not be tested here: QSaveFile remembers a write error and commit then returns
  // false, leaving the existing file as it was.
  f.write(texto);
  if (!f.commit()) fallar(ruta, f.errorString());
  QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace kv::impresion
