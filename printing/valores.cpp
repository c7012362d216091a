/*
 * Builds the values that layout items print and reads them from dataset rows. The factories of
 * ValorItem set a class and the fields that go with it; valor_columna picks a factory by the
 * column type listed for the item, and grupo_dataset wraps it in a callback for the detail pass.
 * Cells are read when the callback is called, not when the group is built.
 */
#include "printing/valores.h"

#include <QDate>
#include <QDateTime>

#include "data/dataset.h"

namespace kv::impresion {

ValorItem ValorItem::texto(const QString& t) {
  ValorItem v;
  v.clase_ = Clase::Texto;
  v.texto_ = t;
  return v;
}

ValorItem ValorItem::texto_o_nada(const QString& t) { return t.isEmpty() ? nada() : texto(t); }

ValorItem ValorItem::texto_no_blanco(const QString& t) { return t.trimmed().isEmpty() ? nada() : texto(t); }

ValorItem ValorItem::numero(std::optional<Decimal> n, bool moneda) {
  ValorItem v;
  v.clase_ = Clase::Numero;
  v.numero_ = n;
  v.moneda_ = moneda;
  return v;
}

ValorItem ValorItem::numero_texto(const QString& t, bool moneda) {
  ValorItem v;
  v.clase_ = Clase::Numero;
  v.moneda_ = moneda;
  v.texto_ = t;
  QString s = t.trimmed();
  // Blank text is an empty number, not a bad one, so no_numerico_ stays false.
  if (s.isEmpty()) return v;
  v.numero_ = Decimal::parse(s);
  v.no_numerico_ = !v.numero_.has_value();
  return v;
}

ValorItem ValorItem::porcentaje(std::optional<Decimal> n) {
  ValorItem v;
  v.clase_ = Clase::Porcentaje;
  v.numero_ = n;
  return v;
}

ValorItem ValorItem::imagen(const QImage& img, CajaImagen caja) {
  ValorItem v;
  v.clase_ = Clase::Imagen;
  v.imagen_ = img;
  v.caja_ = caja;
  return v;
}

ValorItem ValorItem::memo(const QString& t) {
  ValorItem v;
  v.clase_ = Clase::Memo;
  v.texto_ = t;
  return v;
}

ValorItem ValorItem::memo_recortado(const QString& t) {
  ValorItem v = memo(t);
  v.continua_ = false;
  return v;
}

ValorItem ValorItem::bloque(const QString& t, ReglaBloque regla) {
  ValorItem v = memo(t);
  v.bloque_ = regla;
  return v;
}

namespace {

std::optional<Decimal> a_decimal(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return std::nullopt;
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  if (v.typeId() == QMetaType::QString) return Decimal::parse(v.toString().trimmed());
  // Handled before the integer path below, which would lose the fraction of a value such as 2.5.
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return Decimal::fromDouble(v.toDouble());
  bool ok = false;
  qlonglong n = v.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return Decimal(n);
}

}  // namespace

ValorItem valor_columna(const ClientDataSet& ds, int fila, const std::vector<ItemColumna>& items, const QString& dato) {
  for (const auto& it : items) {
    if (it.dato != dato) continue;
    QVariant v = ds.valor(fila, it.columna);
    switch (it.tipo) {
      case TipoColumna::Texto: {
        QString t = v.isNull() ? QString() : kv::texto_valor(v);
        while (t.endsWith(' ')) t.chop(1);
        return ValorItem::texto(t);
      }
      case TipoColumna::Fecha: {
        // An empty date still answers with an empty text; Nada is kept for names missing from the
        // table.
        if (v.isNull()) return ValorItem::texto({});
        QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return ValorItem::texto(d.isValid() ? d.toString("yyyy/MM/dd") : kv::texto_valor(v));
      }
      case TipoColumna::Numero:
      case TipoColumna::Moneda: {
        bool moneda = it.tipo == TipoColumna::Moneda;
        // Text goes through numero_texto so that unreadable content is flagged; a_decimal would
        // turn it into a plain empty value.
        if (v.typeId() == QMetaType::QString) return ValorItem::numero_texto(v.toString(), moneda);
        return ValorItem::numero(a_decimal(v), moneda);
      }
      case TipoColumna::Porcentaje:
        return ValorItem::porcentaje(a_decimal(v));
    }
  }
  return ValorItem::nada();
}

GrupoDetalle grupo_dataset(const ClientDataSet& ds, std::vector<ItemColumna> items) {
  GrupoDetalle g;
  // Counted once, here: rows added or removed later do not change filas.
  g.filas = ds.activo() ? ds.registros() : 0;
  // The callback keeps a pointer to the dataset but owns its list of items, so the dataset must
  // outlive the returned group.
  const ClientDataSet* p = &ds;
  g.valor = [p, items = std::move(items)](const QString& dato, int fila) {
    return valor_columna(*p, fila, items, dato);
  };
  return g;
}

}  // namespace kv::impresion
