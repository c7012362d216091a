/*
 * Holds the rows of a select in memory, lets code browse, filter, sort and edit them, and later
 * writes the edits to one table. filas_ keeps rows with current values, originals and a change
 * mark; vista_ lists the filas_ indexes on show, and cursor_ is a position in vista_. abrir loads
 * everything, or packet by packet while lector_ keeps the read transaction open. Edits run from
 * editar or insertar to grabar, in memory only; aplicar_cambios turns the marks into INSERT,
 * UPDATE and DELETE, and confirmar_cambios makes current values the new originals. Operations that
 * need the complete set call completar first.
 */
#include "data/dataset.h"

#include <QRegularExpression>

namespace kv {
namespace {

bool es_identificador(const QString& s) {
  static const QRegularExpression re("^[A-Za-z][A-Za-z0-9_$]*$");
  return re.match(s).hasMatch();
}

// Gives -1, 0 or 1 for sorting and equality. Null comes before any value and equals another null.
// If either side is a Decimal the other is brought to Decimal through double, so 2.50 against the
// integer 3 gives -1. Values that QVariant cannot order are compared as text.
int comparar(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  // Two texts, what most sorts compare, without the generic comparison's dispatch (the same order).
  if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
    return QString::compare(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
  if (a.userType() == qMetaTypeId<Decimal>() || b.userType() == qMetaTypeId<Decimal>()) {
    auto da = a.userType() == qMetaTypeId<Decimal>() ? a.value<Decimal>() : Decimal::fromDouble(a.toDouble());
    auto db = b.userType() == qMetaTypeId<Decimal>() ? b.value<Decimal>() : Decimal::fromDouble(b.toDouble());
    return da < db ? -1 : (db < da ? 1 : 0);
  }
  QPartialOrdering o = QVariant::compare(a, b);
  if (o == QPartialOrdering::Less) return -1;
  if (o == QPartialOrdering::Greater) return 1;
  if (o == QPartialOrdering::Equivalent) return 0;
  return QString::compare(a.toString(), b.toString());
}

bool iguales(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return comparar(a, b) == 0;
}

}  // namespace

// Dates come out as yyyy/MM/dd, the same form convertir accepts, so a date shown as text can be
// stored back. decimales matters for Decimal values only.
QString texto_valor(const QVariant& v, int decimales) {
  if (v.isNull()) return QString();
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString(decimales);
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString("yyyy/MM/dd");
    case QMetaType::QDateTime:
      return v.toDateTime().toString("yyyy/MM/dd HH:mm:ss");
    case QMetaType::QTime:
      return v.toTime().toString("HH:mm:ss");
    default:
      return v.toString();
  }
}

// Text that does not parse yields a default Decimal without an error, unlike convertir, which
// throws for the same input.
Decimal decimal_de(const QVariant& v) {
  if (v.isNull()) return Decimal();
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  if (v.typeId() == QMetaType::Double) return Decimal::fromDouble(v.toDouble());
  if (v.typeId() == QMetaType::QString) return Decimal::parse(v.toString()).value_or(Decimal());
  return Decimal(static_cast<long long>(v.toLongLong()));
}

// An unknown field gives an invalid QVariant here, where ClientDataSet::valor throws; a filter
// naming a missing field therefore sees a null.
QVariant Registro::valor(const QString& campo) const {
  int i = ds_.indice_campo(campo);
  return i < 0 ? QVariant() : ds_.valor_fila(fila_, i);
}

QVariant Registro::original(const QString& campo) const {
  int i = ds_.indice_campo(campo);
  return i < 0 ? QVariant() : ds_.original_fila(fila_, i);
}

// The select of a set read on demand, with the read-only transaction it runs in.
// The connection ends it before it detaches.
struct ClientDataSet::Lector {
  // Registers with the attachment under this object's address, so a disconnect can call
  // terminar_lectura; the destructor withdraws the registration under the same address. Copying is
  // disabled because a copy would have another address.
  Lector(Attachment& att, const QString& sql, ClientDataSet* ds) : tra(att, true), st(tra, sql) {
    att.vigilar_lectura(this, [ds] { ds->terminar_lectura(); });
  }
  ~Lector() { tra.attachment().dejar_lectura(this); }
  Lector(const Lector&) = delete;
  Lector& operator=(const Lector&) = delete;
  // Must be declared before st: members are built in order and destroyed in reverse, so the
  // statement starts with a live transaction and goes away before it.
  Transaction tra;
  Statement st;
};

ClientDataSet::ClientDataSet(const QString& nombre, QObject* parent) : QObject(parent), nombre_(nombre) {
  setObjectName(nombre);
}

ClientDataSet::~ClientDataSet() { terminar_lectura(); }

// Without an explicit origin, the first letter of the name is replaced by Q: "TCLIENTE" gives
// "QCLIENTE". A one-letter name is returned unchanged.
QString ClientDataSet::origen() const {
  if (!origen_.isEmpty()) return origen_;
  return nombre_.size() > 1 ? "Q" + nombre_.mid(1) : nombre_;
}

// Parameters belong to the previous statement and are dropped, so set the SQL first and the
// parameters after it.
void ClientDataSet::set_sql(const QString& sql) {
  sql_ = sql;
  limpiar_parametros();
}

// Names match without regard to case: setting "cod" after "COD" replaces the value instead of
// adding a second binding.
void ClientDataSet::set_parametro(const QString& nombre, const QVariant& valor) {
  for (auto& p : params_nombrados_)
    if (p.first.compare(nombre, Qt::CaseInsensitive) == 0) {
      p.second = valor;
      return;
    }
  params_nombrados_.emplace_back(nombre, valor);
}

void ClientDataSet::set_parametros(const QVariantList& valores) { params_ = valores; }

void ClientDataSet::limpiar_parametros() {
  params_nombrados_.clear();
  params_.clear();
}

// All names are checked before anything changes, so an exception leaves the earlier table and keys
// in place. tabla_ is pasted into the SQL text that aplicar_fila builds, where a parameter marker
// cannot stand for a table name.
void ClientDataSet::set_tabla_actualizacion(const QString& tabla, const QStringList& claves) {
  if (!es_identificador(tabla)) throw std::invalid_argument("Nombre de tabla no válido");
  for (const auto& c : claves)
    if (!es_identificador(c)) throw std::invalid_argument("Nombre de columna no válido");
  tabla_ = tabla.toUpper();
  claves_.clear();
  for (const auto& c : claves) claves_ << c.toUpper();
  for (auto& c : campos_) c.clave = claves_.contains(c.nombre);
}

// Chooses between reading everything in a short transaction and reading on demand. On demand, only
// the first packet is loaded and lector_ stays open until the rows run out, the set closes or a
// read fails.
void ClientDataSet::abrir() {
  if (!att_) throw DbError(QString("%1: no tiene conexión con la base de datos").arg(nombre_));
  // A sorted or filtered set shows its first rows only once every row is known.
  if (!leer_a_pedido || registros_por_paquete <= 0 || !orden_.isEmpty() || filtro_) {
    Transaction tra(*att_, true);
    abrir(tra);
    tra.commit();
    return;
  }
  if (activo()) cerrar();
  if (antes_leer) antes_leer(*this);
  // Pairs each antes_leer with a despues_leer on every way out, exceptions included. The hook must
  // not throw, because a destructor is noexcept by default.
  struct AlSalir {
    ClientDataSet* ds;
    ~AlSalir() {
      if (ds->despues_leer) ds->despues_leer(*ds);
    }
  } al_salir{this};
  lector_ = std::make_unique<Lector>(*att_, sql_, this);
  try {
    Statement& s = lector_->st;
    if (!params_.isEmpty()) s.bind_todos(params_);
    for (const auto& [n, v] : params_nombrados_) s.bind(n, v);
    s.ejecutar();
    preparar_campos(s);
    // Set before the rows are loaded: cargar runs al_calcular on them, and the handler's valor and
    // set_valor calls require an active set.
    estado_ = EstadoDataSet::Navegando;
    filas_.clear();
    if (cargar(s, registros_por_paquete)) terminar_lectura();
  } catch (...) {
    terminar_lectura();
    throw;
  }
  reconstruir_vista();
  emit estructura_cambiada();
  if (despues_abrir) despues_abrir(*this);
  if (despues_desplazar) despues_desplazar(*this);
}

// Runs inside the caller's transaction and reads every row at once; committing is left to the
// caller. despues_desplazar is called even when the result is empty.
void ClientDataSet::abrir(Transaction& tra) {
  if (activo()) cerrar();
  if (antes_leer) antes_leer(*this);
  struct AlSalir {
    ClientDataSet* ds;
    ~AlSalir() {
      if (ds->despues_leer) ds->despues_leer(*ds);
    }
  } al_salir{this};
  Statement s(tra, sql_);
  if (!params_.isEmpty()) s.bind_todos(params_);
  for (const auto& [n, v] : params_nombrados_) s.bind(n, v);
  s.ejecutar();
  preparar_campos(s);
  estado_ = EstadoDataSet::Navegando;
  filas_.clear();
  cargar(s);
  reconstruir_vista();
  emit estructura_cambiada();
  if (despues_abrir) despues_abrir(*this);
  if (despues_desplazar) despues_desplazar(*this);
}

void ClientDataSet::preparar_campos(const Statement& s) {
  std::vector<Campo> nuevos;
  for (int i = 0; i < s.columnas(); ++i) {
    const Columna& col = s.columna(i);
    Campo c;
    c.nombre = col.nombre.toUpper();
    c.tipo = col.tipo_qt();
    c.titulo = c.nombre;
    c.requerido = !col.anulable && !col.relacion.isEmpty();
    // With an update table set, only columns coming from it are written back; columns joined from
    // other tables stay readable but are left out of the generated SQL. Without one, any column
    // that has a relation counts.
    c.en_tabla =
        !col.relacion.isEmpty() && (tabla_.isEmpty() || col.relacion.compare(tabla_, Qt::CaseInsensitive) == 0);
    // Zero switches off the length check in convertir, and also keeps a text column out of the
    // WHERE that aplicar_fila builds when no keys are set.
    c.longitud = (col.tipo == 452 || col.tipo == 448) ? int(col.longitud) : 0;
    // The scale is negated to get the number of decimals: -2 becomes 2. Columns that are not
    // decimal get -1.
    c.decimales = col.es_decimal() ? -col.escala : -1;
    c.clave = claves_.contains(c.nombre);
    // Keep captions and flags set in code when the same field comes back.
    for (const auto& viejo : campos_)
      if (viejo.nombre == c.nombre && !viejo.calculado) {
        c.titulo = viejo.titulo;
        c.requerido = viejo.requerido;
        c.visible = viejo.visible;
        c.solo_lectura = viejo.solo_lectura;
      }
    nuevos.push_back(c);
  }
  // Calculated fields go last, matching the blank values cargar appends to each row, so a field's
  // index in campos_ is also its index in the row's valores.
  for (const auto& c : calculados_) nuevos.push_back(c);
  campos_ = std::move(nuevos);
  indices_.clear();
}

// Returns true only when the statement reports its end. With a packet of 50, a select of 30 rows
// returns true at once; one of exactly 50 returns false, and the next call finds the end without
// adding rows. A negative maximo means no limit.
bool ClientDataSet::cargar(Statement& s, int maximo) {
  for (int n = 0; maximo < 0 || n < maximo; ++n) {
    if (!s.next()) return true;
    Fila f;
    f.valores = s.fila();
    for (size_t k = 0; k < calculados_.size(); ++k) f.valores << QVariant();
    f.originales = f.valores;
    filas_.push_back(std::move(f));
    if (!calculados_.empty()) calcular(int(filas_.size()) - 1);
  }
  return false;
}

// lector_ is emptied before closing, so a nested call finds nothing left to end. The local object
// is destroyed on return, and its destructor withdraws the registration with the attachment.
void ClientDataSet::terminar_lectura() {
  if (!lector_) return;
  // A read-only transaction: ending it either way frees the same; a lost connection must not keep it alive here.
  auto lector = std::move(lector_);
  try {
    lector->st.cerrar();
    lector->tra.commit();
  } catch (...) {
  }
}

// Returns true only if rows were added to the view, so false does not by itself mean the reader is
// finished; mas_filas checks lector_ for that.
bool ClientDataSet::leer_paquete(int maximo) {
  if (!lector_) return false;
  if (antes_leer) antes_leer(*this);
  struct AlSalir {
    ClientDataSet* ds;
    ~AlSalir() {
      if (ds->despues_leer) ds->despues_leer(*ds);
    }
  } al_salir{this};
  const int desde = int(filas_.size());
  try {
    if (cargar(lector_->st, maximo)) terminar_lectura();
  } catch (...) {
    // What was read stays; the rest can no longer be read.
    terminar_lectura();
    // Rows from the failed packet have not reached vista_ yet, so cutting them off leaves every
    // index in the view valid.
    filas_.resize(desde);
    throw;
  }
  std::vector<int> nuevas;
  for (int i = desde; i < int(filas_.size()); ++i)
    if (pasa_filtro(i)) nuevas.push_back(i);
  if (nuevas.empty()) return false;
  const int primera = int(vista_.size());
  // The range is announced before vista_ grows and confirmed after it: with 100 rows on show and
  // 50 new ones, the signal carries 100 and 149.
  emit filas_por_agregar(primera, primera + int(nuevas.size()) - 1);
  vista_.insert(vista_.end(), nuevas.begin(), nuevas.end());
  if (cursor_ < 0) {
    cursor_ = 0;
    bof_ = true;
    eof_ = false;
  }
  emit filas_agregadas();
  return true;
}

// Repeats because a packet may add nothing, as when the previous one ended exactly on the last
// row. Reaching the end clears lector_ and stops the loop.
bool ClientDataSet::mas_filas() {
  while (lector_)
    if (leer_paquete(registros_por_paquete)) return true;
  return false;
}

void ClientDataSet::leer_todo() { leer_paquete(-1); }

// Lets const methods such as registros and suma work on the whole set. A const call can therefore
// read from the database, grow the view and emit the row signals.
void ClientDataSet::completar() const {
  if (lector_) const_cast<ClientDataSet*>(this)->leer_todo();
}

// Reads only as many packets as the position needs: asking for position 120 with 50 rows loaded
// and packets of 50 stops at 150 rows. A negative position reads nothing and returns true.
bool ClientDataSet::leer_hasta(int visible) {
  while (visible >= int(vista_.size()) && mas_filas()) {
  }
  return visible < int(vista_.size());
}

int ClientDataSet::registros() const {
  completar();
  return int(vista_.size());
}

// Pending changes are discarded with the rows. campos_ is kept, so that preparar_campos can carry
// captions and flags over to the next opening.
void ClientDataSet::cerrar() {
  terminar_lectura();
  if (!activo()) return;
  filas_.clear();
  vista_.clear();
  cursor_ = -1;
  eof_ = bof_ = true;
  estado_ = EstadoDataSet::Inactivo;
  fila_editada_ = -1;
  emit estructura_cambiada();
}

// Restores the position, not the record: from position 12, a result that now has 8 rows leaves the
// cursor on 7. Reopening drops changes not yet applied.
void ClientDataSet::refrescar() {
  int pos = cursor_;
  abrir();
  if (pos >= 0 && !vista_.empty()) {
    leer_hasta(pos);
    mover(std::min(pos, int(vista_.size()) - 1));
  }
}

uint64_t ClientDataSet::ejecutar_sql() {
  if (!att_) throw DbError(QString("%1: no tiene conexión con la base de datos").arg(nombre_));
  Transaction tra(*att_);
  Statement s(tra, sql_);
  if (!params_.isEmpty()) s.bind_todos(params_);
  for (const auto& [n, v] : params_nombrados_) s.bind(n, v);
  s.ejecutar();
  uint64_t n = s.filas_afectadas();
  tra.commit();
  return n;
}

// Adds no value to rows that already exist, so fields must be defined before rows are inserted;
// crear then activates the set without a select.
void ClientDataSet::definir_campo(const Campo& c) {
  Campo k = c;
  k.nombre = k.nombre.toUpper();
  if (k.titulo.isEmpty()) k.titulo = k.nombre;
  campos_.push_back(k);
  indices_.clear();
}

void ClientDataSet::crear() {
  terminar_lectura();
  filas_.clear();
  estado_ = EstadoDataSet::Navegando;
  reconstruir_vista();
  emit estructura_cambiada();
}

// On a closed set the field is only remembered, and preparar_campos adds it at the next opening.
// On an open one, each loaded row is extended by one value and calculated at once.
void ClientDataSet::agregar_calculado(const QString& nombre, int tipo, const QString& titulo) {
  Campo c;
  c.nombre = nombre.toUpper();
  c.tipo = tipo;
  c.titulo = titulo.isEmpty() ? c.nombre : titulo;
  c.calculado = true;
  c.en_tabla = false;
  calculados_.push_back(c);
  if (!activo()) return;
  campos_.push_back(c);
  indices_.clear();
  for (size_t i = 0; i < filas_.size(); ++i) {
    filas_[i].valores << QVariant();
    filas_[i].originales << QVariant();
    calcular(int(i));
  }
}

// The reference points into the campos_ vector, so reopening the set or adding a field can
// invalidate it.
Campo& ClientDataSet::campo(const QString& nombre) {
  int i = indice_campo(nombre);
  if (i < 0) throw DbError(QString("%1: no se encontró el campo %2").arg(nombre_, nombre));
  return campos_[i];
}

const Campo* ClientDataSet::buscar_campo(const QString& nombre) const {
  int i = indice_campo(nombre);
  return i < 0 ? nullptr : &campos_[i];
}

// The name index is built at the first lookup after a change, so code that alters campos_ must
// clear indices_ or lookups return old positions. An unknown name gives -1.
int ClientDataSet::indice_campo(const QString& nombre) const {
  // Filled from the end, so that of two fields with one name the first is found.
  if (indices_.isEmpty())
    for (int i = campos() - 1; i >= 0; --i) indices_.insert(campos_[i].nombre.toUpper(), i);
  // Names are looked up the way the code spells them, nearly always in capitals already.
  auto it = indices_.constFind(nombre);
  if (it == indices_.constEnd()) it = indices_.constFind(nombre.toUpper());
  return it == indices_.constEnd() ? -1 : it.value();
}

QStringList ClientDataSet::nombres_campos() const {
  QStringList r;
  for (const auto& c : campos_) r << c.nombre;
  return r;
}

// --- navigation ----------------------------------------------------------------------------------------------
bool ClientDataSet::pasa_filtro(int fila) const {
  // Deleted rows stay in filas_ because aplicar_fila still needs their original values for the
  // DELETE; they are hidden here, before the filter is asked.
  if (filas_[fila].cambio == Cambio::Borrada) return false;
  return !filtro_ || filtro_(Registro(*this, fila));
}

// fila_preferida is an index into filas_, not a view position; if that row is no longer on show,
// the cursor falls back to the first row. The row being edited stays visible even when the filter
// rejects it.
void ClientDataSet::reconstruir_vista(int fila_preferida) {
  vista_.clear();
  for (int i = 0; i < int(filas_.size()); ++i)
    if (i == fila_editada_ || pasa_filtro(i)) vista_.push_back(i);
  if (!orden_.isEmpty()) {
    std::vector<std::pair<int, bool>> idx;
    for (const auto& o : orden_) {
      // "FECHA DESC" sorts by FECHA in descending order, the five characters of the suffix being
      // cut off. Names that match no field are skipped in the comparison.
      bool desc = o.endsWith(" DESC", Qt::CaseInsensitive);
      idx.emplace_back(indice_campo(desc ? o.left(o.size() - 5).trimmed() : o), desc);
    }
    // A stable sort keeps rows with equal keys in the order they have in filas_.
    std::stable_sort(vista_.begin(), vista_.end(), [&](int a, int b) {
      for (auto [i, desc] : idx) {
        if (i < 0) continue;
        int c = comparar(filas_[a].valores[i], filas_[b].valores[i]);
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  int pos = vista_.empty() ? -1 : 0;
  if (fila_preferida >= 0) {
    auto it = std::find(vista_.begin(), vista_.end(), fila_preferida);
    if (it != vista_.end()) pos = int(it - vista_.begin());
  }
  cursor_ = pos;
  bof_ = true;
  eof_ = vista_.empty();
}

void ClientDataSet::exigir_activo() const {
  if (!activo()) throw DbError(QString("%1: el conjunto de datos no está abierto").arg(nombre_));
}

void ClientDataSet::exigir_fila() const {
  exigir_activo();
  if (cursor_ < 0) throw DbError(QString("%1: no hay registro actual").arg(nombre_));
}

// All cursor moves pass through here. An open edit is posted first, and if that throws, the cursor
// has not moved. With three rows, asking for position 3 leaves the cursor on 2, sets eof_ and
// emits no signal.
void ClientDataSet::mover(int pos) {
  exigir_activo();
  if (editando()) grabar();
  leer_hasta(pos);
  int anterior = cursor_;
  const int n = int(vista_.size());
  if (vista_.empty()) {
    cursor_ = -1;
    eof_ = bof_ = true;
  } else {
    bof_ = pos < 0;
    eof_ = pos >= n;
    cursor_ = std::clamp(pos, 0, n - 1);
  }
  if (cursor_ != anterior) {
    emit posicion_cambiada(cursor_);
    if (despues_desplazar) despues_desplazar(*this);
  }
}

void ClientDataSet::primero() {
  mover(0);
  // mover sets bof_ only for a position before the first row, so landing on position 0 needs it
  // set here; ultimo does the same for eof_.
  bof_ = true;
  eof_ = vista_.empty();
}

void ClientDataSet::ultimo() {
  completar();
  mover(int(vista_.size()) - 1);
  eof_ = true;
  bof_ = vista_.empty();
}

void ClientDataSet::siguiente() { mover(cursor_ + 1); }
void ClientDataSet::anterior() { mover(cursor_ - 1); }
void ClientDataSet::ir_a(int posicion) { mover(posicion); }

bool ClientDataSet::localizar(const QString& campo, const QVariant& valor) {
  return localizar(QStringList{campo}, QVariantList{valor});
}

// All fields must match. An unknown field returns false at once, and a missing entry in valores
// matches only null. Without a match the cursor stays where it was, but the remaining rows have
// all been read.
bool ClientDataSet::localizar(const QStringList& campos, const QVariantList& valores) {
  exigir_activo();
  std::vector<int> idx;
  for (const auto& c : campos) {
    int i = indice_campo(c);
    if (i < 0) return false;
    idx.push_back(i);
  }
  // Rows not read yet are read a packet at a time until the row turns up.
  for (int p = 0; leer_hasta(p); ++p) {
    const Fila& f = filas_[vista_[p]];
    bool ok = true;
    for (size_t k = 0; k < idx.size() && ok; ++k) ok = iguales(f.valores[idx[k]], valores.value(int(k)));
    if (ok) {
      mover(p);
      return true;
    }
  }
  return false;
}

// --- values --------------------------------------------------------------------------------------------------
int ClientDataSet::fila_actual() const { return cursor_ < 0 ? -1 : vista_[cursor_]; }

// Takes an index into filas_, as the antes_actualizar hook receives it, so deleted and filtered
// rows can be read too.
QVariant ClientDataSet::valor_fila(int fila, int campo) const { return filas_.at(fila).valores.value(campo); }
QVariant ClientDataSet::original_fila(int fila, int campo) const { return filas_.at(fila).originales.value(campo); }

QVariant ClientDataSet::valor(const QString& campo) const {
  exigir_activo();
  int i = indice_campo(campo);
  if (i < 0) throw DbError(QString("%1: no se encontró el campo %2").arg(nombre_, campo));
  // With no current row the result is a null of the field's type, not an error; an unknown field
  // still throws.
  if (cursor_ < 0) return QVariant(QMetaType(campos_[i].tipo));
  return filas_[vista_[cursor_]].valores[i];
}

QVariant ClientDataSet::valor(int visible, const QString& campo) const {
  int i = indice_campo(campo);
  if (i < 0) throw DbError(QString("%1: no se encontró el campo %2").arg(nombre_, campo));
  return valor(visible, i);
}

// Fetches no further packets, so the position must already be loaded, for instance through
// leer_hasta.
QVariant ClientDataSet::valor(int visible, int campo) const { return filas_.at(vista_.at(visible)).valores.at(campo); }

bool ClientDataSet::es_nulo(const QString& campo) const {
  QVariant v = valor(campo);
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString ClientDataSet::texto(const QString& campo) const {
  const Campo* c = buscar_campo(campo);
  return texto_valor(valor(campo), c ? c->decimales : -1);
}

Decimal ClientDataSet::decimal(const QString& campo) const { return decimal_de(valor(campo)); }

qlonglong ClientDataSet::entero(const QString& campo) const {
  QVariant v = valor(campo);
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().entero();
  return v.toLongLong();
}

// Brings a value to the field's type before it is stored. Blank text in a Decimal field becomes
// null, and text longer than longitud is refused, not cut. Date text must be yyyy/MM/dd:
// "2024/05/01" is accepted, "2024-05-01" throws. A value with no available conversion is kept as
// it came.
QVariant ClientDataSet::convertir(const Campo& c, const QVariant& v) const {
  if (v.isNull() || !v.isValid()) return QVariant(QMetaType(c.tipo));
  if (c.tipo == qMetaTypeId<Decimal>()) {
    if (v.userType() == qMetaTypeId<Decimal>()) return v;
    if (v.typeId() == QMetaType::Double) return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
      if (v.toString().trimmed().isEmpty()) return QVariant(QMetaType(c.tipo));
      auto d = Decimal::parse(v.toString());
      if (!d) throw DbError(QString("'%1' no es un valor válido para el campo %2").arg(v.toString(), c.titulo));
      return QVariant::fromValue(*d);
    }
    return QVariant::fromValue(Decimal(static_cast<long long>(v.toLongLong())));
  }
  if (v.userType() == qMetaTypeId<Decimal>()) {
    Decimal d = v.value<Decimal>();
    if (c.tipo == QMetaType::QString) return d.toString();
    if (c.tipo == QMetaType::Double) return d.toDouble();
    return QVariant(qlonglong(d.entero())).value<qlonglong>();
  }
  if (c.tipo == QMetaType::QString) {
    QString s = texto_valor(v);
    if (c.longitud > 0 && s.size() > c.longitud)
      throw DbError(QString("El texto \"%1\" es demasiado largo para el campo %2 (máximo %3 caracteres).")
                        .arg(s, c.titulo)
                        .arg(c.longitud));
    return s;
  }
  if (c.tipo == QMetaType::QDate && v.typeId() == QMetaType::QString) {
    QDate d = QDate::fromString(v.toString().trimmed(), "yyyy/MM/dd");
    if (!d.isValid()) throw DbError(QString("'%1' no es una fecha válida (aaaa/mm/dd)").arg(v.toString()));
    return d;
  }
  QVariant r = v;
  if (r.typeId() != c.tipo && r.canConvert(QMetaType(c.tipo))) r.convert(QMetaType(c.tipo));
  return r;
}

// Requires an open edit or insert, except when al_calcular writes a calculated field. Calculated
// fields are refreshed before the signal and al_cambiar, so listeners see matching values.
// al_cambiar also fires for values its own handler sets, so a handler that sets the same field
// needs a stopping condition.
void ClientDataSet::set_valor(const QString& campo, const QVariant& v) {
  exigir_fila();
  int i = indice_campo(campo);
  if (i < 0) throw DbError(QString("%1: no se encontró el campo %2").arg(nombre_, campo));
  const Campo& c = campos_[i];
  if (!editando() && !(c.calculado && calculando_))
    throw DbError(QString("%1: el conjunto de datos no está en modo de edición o inserción").arg(nombre_));
  int fila = vista_[cursor_];
  filas_[fila].valores[i] = convertir(c, v);
  if (!c.calculado && !calculando_) calcular(fila);
  emit fila_cambiada(cursor_);
  if (al_cambiar && !c.calculado && !calculando_) al_cambiar(*this, c.nombre);
}

void ClientDataSet::set_valor(int visible, const QString& campo, const QVariant& v) {
  // Moving goes through mover, which posts any open edit, even one on this same row; setting three
  // fields this way therefore posts twice and leaves the third open.
  ir_a(visible);
  if (!editando()) editar();
  set_valor(campo, v);
}

// Writes straight into the row, with no edit mode, signal, recalculation or change mark.
// aplicar_fila reads the values after antes_actualizar has run, so that hook can use this to fill
// in a field just before the row is written.
void ClientDataSet::set_valor_fila(int fila, const QString& campo, const QVariant& v) {
  int i = indice_campo(campo);
  if (i < 0) throw DbError(QString("%1: no se encontró el campo %2").arg(nombre_, campo));
  filas_.at(fila).valores[i] = convertir(campos_[i], v);
}

void ClientDataSet::calcular(int fila) {
  // The calculando_ test stops recursion, since the handler's own set_valor calls would otherwise
  // start another calculation.
  if (!al_calcular || calculados_.empty() || calculando_) return;
  // The event reads and writes the cursor row: point the cursor at the row being calculated.
  int cursor = cursor_;
  auto it = std::find(vista_.begin(), vista_.end(), fila);
  bool temporal = it == vista_.end();
  // A row being loaded, or one the filter hides, has no view position, so it gets a temporary one
  // at the end. Loading row 7 with an empty view makes vista_ {7} and the cursor 0; both are put
  // back afterwards, also when the handler throws.
  if (temporal) vista_.push_back(fila);
  cursor_ = int(std::find(vista_.begin(), vista_.end(), fila) - vista_.begin());
  calculando_ = true;
  try {
    al_calcular(*this);
  } catch (...) {
    calculando_ = false;
    if (temporal) vista_.pop_back();
    cursor_ = cursor;
    throw;
  }
  calculando_ = false;
  if (temporal) vista_.pop_back();
  cursor_ = cursor;
}

// --- editing -------------------------------------------------------------------------------------------------
void ClientDataSet::reportar(std::function<void(ClientDataSet&, const std::exception&, AccionError&)>& h,
                             const std::exception& e) {
  // A bare throw rethrows the exception being handled, so this may only be called from a catch
  // block. It never returns normally: the handler can choose Abortar, and any other choice passes
  // on the original error.
  if (!h) throw;
  AccionError accion = AccionError::Fallar;
  h(*this, e, accion);
  if (accion == AccionError::Abortar) throw Abortar();
  throw;
}

void ClientDataSet::insertar() {
  exigir_activo();
  // The remaining packets are read before the new row is added, so it goes after the loaded rows
  // in filas_. In the view it takes the cursor's place: inserted at position 4, it pushes the
  // former row to 5.
  completar();
  if (editando()) grabar();
  Fila f;
  for (const auto& c : campos_) f.valores << QVariant(QMetaType(c.tipo));
  f.originales = f.valores;
  f.cambio = Cambio::Insertada;
  int pos = cursor_ < 0 ? 0 : cursor_;
  filas_.push_back(std::move(f));
  int fila = int(filas_.size()) - 1;
  vista_.insert(vista_.begin() + pos, fila);
  cursor_ = pos;
  eof_ = bof_ = false;
  fila_editada_ = fila;
  estado_ = EstadoDataSet::Insertando;
  emit estructura_cambiada();
  // Runs once the row is current and in insert state, so the handler can give defaults through
  // set_valor.
  if (al_nuevo_registro) al_nuevo_registro(*this);
  calcular(fila);
  if (despues_insertar) despues_insertar(*this);
}

void ClientDataSet::agregar() {
  exigir_activo();
  completar();
  // Must come before the cursor is placed: grabar rebuilds the view and would move the cursor away
  // from the end. One past the last row is then the position insertar uses.
  if (editando()) grabar();
  cursor_ = registros();
  insertar();
}

void ClientDataSet::editar() {
  exigir_fila();
  if (editando()) return;
  completar();
  fila_editada_ = vista_[cursor_];
  // The copy includes the originals and the change mark, so cancelling returns a row already
  // marked Modificada to its earlier pending values, not to those read from the database.
  respaldo_ = filas_[fila_editada_];
  estado_ = EstadoDataSet::Editando;
}

void ClientDataSet::comprobar_requeridos() {
  const Fila& f = filas_[fila_editada_];
  for (int i = 0; i < campos(); ++i) {
    const Campo& c = campos_[i];
    if (c.requerido && !c.calculado && f.valores[i].isNull())
      throw DbError(QString("Field '%1' must have a value").arg(c.nombre));
  }
}

// Posts the row in memory only; the database is untouched until aplicar_cambios. If the hook or
// the required-field check throws, the state has not changed and the row remains in edit.
void ClientDataSet::grabar() {
  exigir_activo();
  if (!editando()) return;
  try {
    if (antes_grabar) antes_grabar(*this);
    comprobar_requeridos();
  } catch (const Abortar&) {
    throw;
  } catch (const std::exception& e) {
    reportar(error_grabar, e);
  }
  int fila = fila_editada_;
  Fila& f = filas_[fila];
  // An inserted row keeps its mark, so later edits still lead to one INSERT. An unmarked row
  // changed from 10 to 12 and back to 10 before posting stays unmarked.
  if (estado_ == EstadoDataSet::Editando && f.cambio == Cambio::Ninguno) {
    bool distinto = false;
    for (int i = 0; i < campos() && !distinto; ++i)
      if (!campos_[i].calculado) distinto = !iguales(f.valores[i], f.originales[i]);
    if (distinto) f.cambio = Cambio::Modificada;
  }
  estado_ = EstadoDataSet::Navegando;
  // Cleared before the view is rebuilt, so the filter applies to the posted row again and may hide
  // it.
  fila_editada_ = -1;
  reconstruir_vista(fila);
  emit estructura_cambiada();
  if (despues_grabar) despues_grabar(*this);
}

void ClientDataSet::cancelar() {
  if (!editando()) return;
  int fila = fila_editada_;
  int pos = cursor_;
  if (estado_ == EstadoDataSet::Insertando) {
    filas_.erase(filas_.begin() + fila);
    fila_editada_ = -1;
    estado_ = EstadoDataSet::Navegando;
    reconstruir_vista();
    // Returns to the place of the cancelled insert: one at position 10 after ten rows leaves the
    // cursor on 9, the last row.
    if (!vista_.empty()) cursor_ = std::clamp(pos, 0, registros() - 1);
  } else {
    filas_[fila] = respaldo_;
    fila_editada_ = -1;
    estado_ = EstadoDataSet::Navegando;
    reconstruir_vista(fila);
  }
  emit estructura_cambiada();
}

void ClientDataSet::borrar() {
  exigir_fila();
  completar();
  try {
    if (antes_borrar) antes_borrar(*this);
  } catch (const Abortar&) {
    throw;
  } catch (const std::exception& e) {
    reportar(error_borrar, e);
  }
  int pos = cursor_;
  int fila = vista_[cursor_];
  // An inserted row is not in the database yet, so it is simply removed. Other rows are only
  // marked, because the DELETE still has to be sent, and an unfinished edit is undone first.
  if (estado_ == EstadoDataSet::Insertando || filas_[fila].cambio == Cambio::Insertada) {
    filas_.erase(filas_.begin() + fila);
  } else {
    if (estado_ == EstadoDataSet::Editando) filas_[fila] = respaldo_;
    filas_[fila].cambio = Cambio::Borrada;
  }
  estado_ = EstadoDataSet::Navegando;
  fila_editada_ = -1;
  reconstruir_vista();
  // The next row moves into the deleted one's position; after deleting the last row, the cursor
  // goes to the new last one.
  if (!vista_.empty()) cursor_ = std::clamp(pos, 0, registros() - 1);
  emit estructura_cambiada();
  if (despues_borrar) despues_borrar(*this);
}

// --- change log ----------------------------------------------------------------------------------------------
int ClientDataSet::cambios_pendientes() const {
  return int(std::count_if(filas_.begin(), filas_.end(), [](const Fila& f) { return f.cambio != Cambio::Ninguno; }));
}

std::optional<TipoActualizacion> ClientDataSet::cambio_fila(int fila) const {
  switch (filas_.at(fila).cambio) {
    case Cambio::Insertada:
      return TipoActualizacion::Insertar;
    case Cambio::Modificada:
      return TipoActualizacion::Modificar;
    case Cambio::Borrada:
      return TipoActualizacion::Borrar;
    case Cambio::Ninguno:
      break;
  }
  return std::nullopt;
}

bool ClientDataSet::insertada() const {
  if (estado_ == EstadoDataSet::Insertando) return true;
  int f = fila_actual();
  return f >= 0 && filas_[f].cambio == Cambio::Insertada;
}

// Returns 0 on success and 1 on a database error, not a count of rows. Marks are cleared only
// after the commit, so a failed attempt keeps all changes pending for another try.
int ClientDataSet::aplicar_cambios() {
  if (editando()) grabar();
  if (cambios_pendientes() == 0) return 0;
  if (!att_) throw DbError(QString("%1: no tiene conexión con la base de datos").arg(nombre_));
  try {
    Transaction tra(*att_);
    aplicar_cambios(tra);
    tra.commit();
  } catch (const DbError&) {
    return 1;
  }
  confirmar_cambios();
  return 0;
}

// Writes in filas_ order, regardless of filter and sorting, and does not clear the marks. The
// caller has to commit and then call confirmar_cambios, or the same changes would be sent again.
void ClientDataSet::aplicar_cambios(Transaction& tra) {
  completar();
  if (editando()) grabar();
  if (tabla_.isEmpty()) throw DbError(QString("%1: no tiene tabla de actualización").arg(nombre_));
  for (int i = 0; i < int(filas_.size()); ++i) {
    if (filas_[i].cambio == Cambio::Ninguno) continue;
    TipoActualizacion tipo = filas_[i].cambio == Cambio::Insertada ? TipoActualizacion::Insertar
                             : filas_[i].cambio == Cambio::Borrada ? TipoActualizacion::Borrar
                                                                   : TipoActualizacion::Modificar;
    try {
      if (antes_actualizar) antes_actualizar(*this, tra, i, tipo);
      aplicar_fila(tra, i);
    } catch (const DbError& e) {
      if (error_actualizacion) {
        // The handler shows the error: the rows written so far must not hold their locks while it is up.
        try {
          tra.rollback();
        } catch (const DbError&) {
        }
        error_actualizacion(*this, e, tipo);
      }
      // The caller receives the error with or without a handler. With one, tra has already been
      // rolled back, together with any earlier work the caller did in it.
      throw;
    }
  }
}

void ClientDataSet::aplicar_fila(Transaction& tra, int fila) {
  const Fila& f = filas_[fila];
  QStringList cols, marcas, donde;
  QVariantList valores, valores_donde;
  // Finds the row by its original values, so a changed key still reaches the stored record. With
  // keys set, only they are compared; otherwise all table columns are, except binary ones and text
  // with longitud 0, and another user's change to any of them makes the match fail.
  auto condicion = [&]() {
    for (int i = 0; i < campos(); ++i) {
      const Campo& c = campos_[i];
      if (!c.en_tabla || c.calculado) continue;
      bool usar = claves_.isEmpty()
                      ? (c.tipo != QMetaType::QByteArray && !(c.tipo == QMetaType::QString && c.longitud == 0))
                      : c.clave;
      if (!usar) continue;
      if (f.originales[i].isNull()) {
        // In SQL a comparison with "= NULL" is never true, so a null original needs IS NULL and
        // binds no value.
        donde << c.nombre + " IS NULL";
      } else {
        donde << c.nombre + " = ?";
        valores_donde << f.originales[i];
      }
    }
  };
  QString sql;
  if (f.cambio == Cambio::Insertada) {
    // Null values are listed as well, so a column default in the database does not replace them.
    for (int i = 0; i < campos(); ++i) {
      const Campo& c = campos_[i];
      if (!c.en_tabla || c.calculado) continue;
      cols << c.nombre;
      marcas << "?";
      valores << f.valores[i];
    }
    sql = QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla_, cols.join(", "), marcas.join(", "));
  } else if (f.cambio == Cambio::Modificada) {
    for (int i = 0; i < campos(); ++i) {
      const Campo& c = campos_[i];
      if (!c.en_tabla || c.calculado || iguales(f.valores[i], f.originales[i])) continue;
      cols << c.nombre + " = ?";
      valores << f.valores[i];
    }
    // A row can be marked Modificada yet hold its original values again after a second edit; there
    // is nothing to set, so no statement is sent.
    if (cols.isEmpty()) return;
    condicion();
    sql = QString("UPDATE %1 SET %2 WHERE %3").arg(tabla_, cols.join(", "), donde.join(" AND "));
    // Markers are bound by position, so the SET values go first and the WHERE values after them.
    // Changing NOMBRE where the key CODIGO is 7 binds the new name, then 7.
    valores << valores_donde;
  } else {
    condicion();
    sql = QString("DELETE FROM %1 WHERE %2").arg(tabla_, donde.join(" AND "));
    valores = valores_donde;
  }
  Statement s(tra, sql);
  s.bind_todos(valores);
  s.ejecutar();
  // No affected row means the WHERE matched nothing: the record is gone or a compared value
  // differs from what was read.
  if (f.cambio != Cambio::Insertada && s.filas_afectadas() == 0)
    throw DbError(QString("Record not found or changed by another user (%1)").arg(tabla_));
}

// Call it once the changes are committed. Removing deleted rows shifts indexes, so the current row
// is followed: with row 1 deleted, current row 3 becomes 2.
void ClientDataSet::confirmar_cambios() {
  std::vector<Fila> quedan;
  int actual = fila_actual();
  int nueva_actual = -1;
  for (int i = 0; i < int(filas_.size()); ++i) {
    if (filas_[i].cambio == Cambio::Borrada) continue;
    Fila f = filas_[i];
    f.cambio = Cambio::Ninguno;
    f.originales = f.valores;
    if (i == actual) nueva_actual = int(quedan.size());
    quedan.push_back(std::move(f));
  }
  filas_ = std::move(quedan);
  reconstruir_vista(nueva_actual);
  emit estructura_cambiada();
}

void ClientDataSet::descartar_cambios() {
  // Ends any open edit first, since fila_editada_ would otherwise index into the list replaced
  // below. Deleted rows come back with their original values, and inserted ones disappear.
  cancelar();
  std::vector<Fila> quedan;
  for (auto& f : filas_) {
    if (f.cambio == Cambio::Insertada) continue;
    f.valores = f.originales;
    f.cambio = Cambio::Ninguno;
    quedan.push_back(f);
  }
  filas_ = std::move(quedan);
  reconstruir_vista();
  emit estructura_cambiada();
}

// --- filter, order, aggregates -------------------------------------------------------------------------------
void ClientDataSet::set_filtro(std::function<bool(const Registro&)> filtro) {
  if (editando()) grabar();
  // Everything is read before the new filter takes over, so the rebuilt view covers the full set.
  // The cursor then goes to the first matching row.
  completar();
  filtro_ = std::move(filtro);
  if (activo()) {
    reconstruir_vista();
    emit estructura_cambiada();
  }
}

void ClientDataSet::set_filtro_igual(const QString& campo, const QVariant& valor) {
  set_filtro([campo, valor](const Registro& r) {
    // The text comparison makes a null field match an empty string, which iguales alone would not.
    return iguales(r.valor(campo), valor) || r.valor(campo).toString() == valor.toString();
  });
}

void ClientDataSet::quitar_filtro() { set_filtro(nullptr); }

void ClientDataSet::set_orden(const QStringList& campos) {
  completar();
  orden_ = campos;
  if (activo()) {
    // The current row is passed on so that the cursor follows the record to its new position.
    reconstruir_vista(fila_actual());
    emit estructura_cambiada();
  }
}

// Adds up the visible rows only, so filtered and deleted ones do not count. Nulls are skipped, and
// an unknown field gives a default Decimal.
Decimal ClientDataSet::suma(const QString& campo) const {
  completar();
  int i = indice_campo(campo);
  Decimal s;
  if (i < 0) return s;
  for (int fila : vista_) {
    const QVariant& v = filas_[fila].valores[i];
    if (v.isNull()) continue;
    if (v.userType() == qMetaTypeId<Decimal>())
      s += v.value<Decimal>();
    else if (v.typeId() == QMetaType::Double)
      s += Decimal::fromDouble(v.toDouble());
    else
      s += Decimal(static_cast<long long>(v.toLongLong()));
  }
  return s;
}

// Counts visible rows whose value is not null; an empty text still counts, although es_nulo treats
// it as null.
int ClientDataSet::cuenta(const QString& campo) const {
  completar();
  int i = indice_campo(campo);
  if (i < 0) return 0;
  return int(std::count_if(vista_.begin(), vista_.end(), [&](int f) { return !filas_[f].valores[i].isNull(); }));
}

}  // namespace kv
