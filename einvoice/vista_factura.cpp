#include "einvoice/vista_factura.h"

#include <QDate>
#include <QTime>

#include <malloc.h>

#include <mutex>

#include "data/fb.h"
#include "einvoice/envio.h"

namespace kv::fe {

namespace {

// A route's document of a few hundred lines takes some MB of nodes, text and Base64 that are freed right after
// the upload. glibc would hand that memory back to the kernel and fault it in again for the next invoice,
// which under load costs more than building the document; the process keeps it for the next one instead.
void conservar_memoria() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] {
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  });
}

}  // namespace

VistaFactura::VistaFactura(kv::Attachment& db, long long id_factura, const QString& orden, bool moneda_extranjera)
    : VistaFactura(db, "IMPR_FACTURA", id_factura, moneda_extranjera, orden, nullptr) {}

VistaFactura::VistaFactura(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera)
    : VistaFactura(db, procedimiento, id, moneda_extranjera, QString(), nullptr) {}

VistaFactura::VistaFactura(kv::Attachment& db, const ClaseFe& c, long long id, bool moneda_extranjera,
                           const QString& orden, const QHash<QString, QString>* alias)
    : VistaFactura(db, c.vista, id, moneda_extranjera, orden, alias) {}

VistaFactura::VistaFactura(Envio& e, bool moneda_extranjera, const QString& orden, const QHash<QString, QString>* alias)
    : v_("CImpfactura"), alias_(alias) {
  LecturaFe lectura(e);
  abrir(*e.db, e.clase->vista, e.id, moneda_extranjera, orden, &static_cast<kv::Transaction&>(lectura));
}

VistaFactura::VistaFactura(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera,
                           const QString& orden, const QHash<QString, QString>* alias)
    : v_("CImpfactura"), alias_(alias) {
  abrir(db, procedimiento, id, moneda_extranjera, orden, nullptr);
}

void VistaFactura::abrir(kv::Attachment& db, const char* procedimiento, long long id, bool moneda_extranjera,
                         const QString& orden, kv::Transaction* lectura) {
  conservar_memoria();  // every route starts from its print rows
  v_.set_conexion(&db);
  // orden comes from orden_items' fixed list and procedimiento from the callers' fixed names, never from outside.
  // A procedure written with its arguments (the purchase kinds' print rows take no currency) is read as written.
  const QLatin1String proc(procedimiento);
  const bool con_argumentos = proc.contains(QLatin1Char('('));
  v_.set_sql(QStringLiteral("SELECT * FROM ") + proc + (con_argumentos ? QString() : QStringLiteral("(:ID, :MONEDA)")) +
             orden);
  v_.set_parametro("ID", id);
  if (!con_argumentos || proc.contains(QLatin1String(":MONEDA")))
    v_.set_parametro("MONEDA", moneda_extranjera ? QStringLiteral("S") : QStringLiteral("N"));
  if (lectura)
    v_.abrir(*lectura);
  else
    v_.abrir();
  for (int i = 0; i < v_.campos(); ++i) indices_.insert(v_.campo(i).nombre.toUpper(), i);
}

QVariant VistaFactura::valor(const QString& columna, int fila) const {
  if (fila >= v_.registros()) return {};
  auto i = indices_.constFind(columna);
  if (i == indices_.cend()) i = indices_.constFind(columna.toUpper());
  if (i == indices_.cend() && alias_) {
    const auto a = alias_->constFind(columna);
    if (a != alias_->cend()) i = indices_.constFind(*a);
  }
  // Opened without filter or deletions: visible rows are the stored ones.
  return i == indices_.cend() ? QVariant() : v_.valor_fila(fila, *i);
}

QString VistaFactura::texto(const QString& columna, int fila) const { return crudo(columna, fila).trimmed(); }

QString VistaFactura::crudo(const QString& columna, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : kv::texto_valor(v);
}

Decimal VistaFactura::dec(const QString& columna, int fila) const { return kv::decimal_de(valor(columna, fila)); }

QString VistaFactura::fecha(const QString& columna, int fila) const {
  const QVariant v = valor(columna, fila);
  // The ISO form is "yyyy-MM-dd" for every date the database holds, without parsing a format per call.
  return v.isNull() ? QString() : v.toDate().toString(Qt::ISODate);
}

QString VistaFactura::fecha(const QString& columna, const char* forma, int fila) const {
  const QVariant v = valor(columna, fila);
  return v.isNull() ? QString() : v.toDate().toString(QString::fromLatin1(forma));
}

QString VistaFactura::hora(int fila) const {
  const QVariant v = valor("HORA", fila);
  return v.isNull() ? QString() : v.toTime().toString("HH:mm:ss");
}

VistaFactura::Tarifa VistaFactura::tarifa(const QString& codigo) const {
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

QString orden_items(const QString& ajuste, bool con_bodega_grupo) {
  if (ajuste == "GRUPO") return " ORDER BY GRUPO, ARTIDES";
  if (ajuste == "STAND") return " ORDER BY BODITEM, STAND, ARTIDES";
  if (ajuste == "BODEGA") return " ORDER BY BODITEM, ARTIDES";
  if (ajuste == "BODEGA+GRUPO" && con_bodega_grupo) return " ORDER BY BODITEM, GRUPO, ARTIDES";
  if (ajuste == "NOMVENDREM") return " ORDER BY NOMVENDREM, IDORI";
  return {};
}

Decimal VistaFactura::precio_sin_iva(int fila) const {
  if (tiene("PRSINIVA")) return dec("PRSINIVA", fila);
  if (tiene("PRNETOSINIVA")) return dec("PRNETOSINIVA", fila) + dec("DTOITMONTO", fila);
  return dec("PRUNIT", fila);
}

const QHash<QString, QString>& alias_notas() {
  static const QHash<QString, QString> a{{"IMPBOLSA", "ITIMPBA"}, {"TOTIMPBOLSA", "TOTIMPBA"}, {"TEL", "TELEFONO"}};
  return a;
}

}  // namespace kv::fe
