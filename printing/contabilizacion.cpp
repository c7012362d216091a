/*
 * Turns the accounting entry of a document into printable lines and answers layout items from them
 * by name. leer_contabilizacion copies the procedure's rows into LineaContable values,
 * grupo_contable hands them to the print as a row count and a lookup function, and that function
 * goes through valor_contable for a single cell. The reading and the lookups need the same book,
 * because it selects the rows in one and the accepted names in the other.
 */
#include "printing/contabilizacion.h"

#include "data/fb.h"

namespace kv::impresion {

namespace {

enum class Col { Cuenta, NomCuenta, Nit, NomTerc, Concepto, Base, Porc, Proy, Centro, Debito, Credito, Ref };

struct NombreContable {
  const char* local;
  const char* niif;
  Col col;
};

// Names are compared exactly, so the uneven spellings must stay as layouts store them. The centre
// names are shifted against the columns: "CENTRO CONTABLE" prints PROY and "SUBCENTRO CONTABLE"
// prints CENTRO.
constexpr NombreContable kNombres[] = {
    {"CUENTA CONTABLE", "CUENTA CONTABLE NIIF", Col::Cuenta},
    {"NOMBRE CUENTA CONTABLE", "NOMBRE CUENTA NIIT", Col::NomCuenta},
    {"TERCERO CONTABLE", "TERCERO CONTABLE NIIF", Col::Nit},
    {"NOMBRE TERCERO CONTABLE", "NOMBRE TERCERO NIIF", Col::NomTerc},
    {"CONCEPTO CONTABLE", "CONCEPTO CONTABLE NIIF", Col::Concepto},
    {"BASE CONTABLE", "BASE CONTABLE NIIF", Col::Base},
    {"PORCENTAJE CONTABLE", "PORCENTAJE CONTABLE NIIF", Col::Porc},
    {"CENTRO CONTABLE", "CENTRO CONTABLE NIIF", Col::Proy},
    {"SUBCENTRO CONTABLE", "SUBCENTRO CONTABLE NIIF", Col::Centro},
    {"DEBITO CONTABLE", "DEBITO CONTABLE NIIF", Col::Debito},
    {"CREDITO CONTABLE", "CREDITO CONTABLE NIIF", Col::Credito},
    {"REFERENCIA CONTABLE", "REFERENCIA CONTABLE NIFF", Col::Ref},
};

// Searches only the names of the given book: "BASE CONTABLE NIIF" with book "C" gives nullptr. The
// pointer goes into the constant table, so it stays valid.
const NombreContable* buscar(const QString& dato, const QString& libro) {
  const bool local = libro == "C";
  for (const auto& n : kNombres)
    if (dato == QLatin1String(local ? n.local : n.niif)) return &n;
  return nullptr;
}

QString texto_contabilizacion(const QVariant& v) {
  if (v.isNull()) return {};
  QString t = v.toString();
  while (t.endsWith(' ')) t.chop(1);
  return t;
}

// NULL stays unset, so an empty amount remains distinct from a zero. A value that is not a Decimal
// is taken as a whole number.
std::optional<Decimal> numero(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  return Decimal(static_cast<long long>(v.toLongLong()));
}

}  // namespace

std::vector<LineaContable> leer_contabilizacion(Attachment& att, int tipo, qlonglong id, const QString& libro) {
  Transaction tra(att, true);
  Statement s(tra, "SELECT * FROM IMPR_CONTABILIZACION(?, ?, ?)");
  s.bind(0, tipo).bind(1, id).bind(2, libro);
  s.ejecutar();
  std::vector<LineaContable> r;
  while (s.next()) {
    LineaContable l;
    l.CUENTA = texto_contabilizacion(s.valor("CUENTA"));
    l.NIT = texto_contabilizacion(s.valor("NIT"));
    l.PROY = texto_contabilizacion(s.valor("PROY"));
    l.CENTRO = texto_contabilizacion(s.valor("CENTRO"));
    l.CONCEPTO = texto_contabilizacion(s.valor("CONCEPTO"));
    l.REF = texto_contabilizacion(s.valor("REF"));
    l.NOMCUENTA = texto_contabilizacion(s.valor("NOMCUENTA"));
    l.NOMTERC = texto_contabilizacion(s.valor("NOMTERC"));
    l.BASE = numero(s.valor("BASE"));
    l.PORC = numero(s.valor("PORC"));
    l.DEBITO = numero(s.valor("DEBITO"));
    l.CREDITO = numero(s.valor("CREDITO"));
    r.push_back(std::move(l));
  }
  tra.commit();
  return r;
}

bool es_dato_contable(const QString& dato, const QString& libro) { return buscar(dato, libro) != nullptr; }

ValorItem valor_contable(const LineaContable& l, const QString& dato, const QString& libro) {
  const NombreContable* n = buscar(dato, libro);
  if (!n) return ValorItem::nada();
  switch (n->col) {
    case Col::Cuenta:
      return ValorItem::texto(l.CUENTA);
    case Col::NomCuenta:
      return ValorItem::texto(l.NOMCUENTA);
    case Col::Nit:
      return ValorItem::texto(l.NIT);
    case Col::NomTerc:
      return ValorItem::texto(l.NOMTERC);
    case Col::Concepto:
      return ValorItem::texto(l.CONCEPTO);
    case Col::Base:
      return ValorItem::numero(l.BASE);
    case Col::Porc:
      return ValorItem::numero(l.PORC);
    case Col::Proy:
      return ValorItem::texto(l.PROY);
    case Col::Centro:
      return ValorItem::texto(l.CENTRO);
    case Col::Debito:
      return ValorItem::numero(l.DEBITO);
    case Col::Credito:
      return ValorItem::numero(l.CREDITO);
    case Col::Ref:
      return ValorItem::texto(l.REF);
  }
  // The switch has no default, so a compiler that checks enum switches can point out a Col value
  // added without a case.
  return ValorItem::nada();
}

GrupoDetalle grupo_contable(std::vector<LineaContable> lineas, const QString& libro) {
  GrupoDetalle g;
  // Counted before the next statement moves the vector away.
  g.filas = int(lineas.size());
  // The function owns the lines and the book, so the group can outlive the caller's variables.
  // Rows run from 0 to filas - 1; at() throws outside that range.
  g.valor = [lineas = std::move(lineas), libro](const QString& dato, int fila) {
    return valor_contable(lineas.at(fila), dato, libro);
  };
  return g;
}

}  // namespace kv::impresion
