// The article satellites' operations of TfdmArt: the numbered rows an article collects one at a time
// (pictures, attached documents) and the stores of the satellite windows that write several tables at once.
#include <QSet>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/replica.h"
#include "data/unidad_trabajo.h"

namespace {

// Strips the blanks around a value, so that "S " passes as "S" and a unit read from the database
// can be matched against a trimmed one.
QString texto_dmart_satelites(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Runs one step in the other companies. Its callers reach it only after their own transaction is
// committed and kv::replicacion_activa() has said yes, so the local save stands whatever happens
// here. The letter tells the kind of data: R composition, U presentations, B bar codes, C
// accounts.
void replique(QChar letra, const QString& clave, const kv::PasoReplica& paso,
              const std::function<void(const QString&)>& aviso) {
  kv::OpcionesReplica op;
  op.aviso = aviso;
  kv::replique_en_companias(letra, clave, paso, op);
}

// The product's settings: written as 0 when empty, only when they hold a value, and the flags always.
const QStringList kCeroSiVacio = {"ARTI_CICLO", "ARTI_MERMA",   "ARTI_PORCSOBR",
                                  "ARTI_UTILP", "ARTI_GASTOST", "ARTI_OGASTOS"};
// An empty one is left out of the UPDATE, so the value already stored for the product stays.
const QStringList kSoloConValor = {"ARTI_PORSEGMP", "ARTI_PORSEGMO", "ARTI_PORSEGOG", "ARTI_PORGFAB", "ARTI_OTROSG"};
// Whatever is not exactly "S" once trimmed, null included, is stored as "N".
const QStringList kBanderas = {"ARTI_PRODCANT", "ARTI_REUSOB", "ARTI_SOBTOT", "ARTI_ENSAMBLE"};

}  // namespace

namespace kv {

// Builds a step that replaces the product's whole component list: it deletes the stored rows and
// inserts the given ones, so an empty list leaves the product without components. The data is
// captured by value, which lets the step run after the caller's variables are gone and more than
// once. Each row must bring twelve values in the order of the INSERT, from ARPR_ITEM to
// ARPR_QUITAR.
std::function<void(Transaction&)> paso_composicion(const QString& producto,
                                                   const std::vector<QVariantList>& componentes) {
  return [producto, componentes](Transaction& t) {
    ejecutar(t, "DELETE FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = ?", {producto});
    // The row is copied on purpose: the defaults and the prepend below change it, and the captured
    // list must stay intact for the next run.
    for (QVariantList f : componentes) {
      // Positions count from ARPR_ITEM as 0, so 5, 6 and 8 are ARPR_PORC, ARPR_MERMA and
      // ARPR_PRECIO, and 7 below is ARPR_BASE. This has to come before the prepend, which moves
      // every position up by one.
      for (int i : {5, 6, 8})
        if (f[i].isNull()) f[i] = QVariant::fromValue(Decimal(0));
      if (texto_dmart_satelites(f[7]).isEmpty()) f[7] = "N";
      f.prepend(producto);
      ejecutar(t,
               "INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_CANT, ARPR_UNIDAD, ARPR_CODBAR, ARPR_COMP, "
               "ARPR_PORC, ARPR_MERMA, ARPR_BASE, ARPR_PRECIO, ARPR_NOMULT, ARPR_PREGUNTAR, ARPR_QUITAR) VALUES (?, ?, "
               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               f);
    }
  };
}

// Builds a step that makes the article's units equal to the given rows by updating, inserting and
// finally deleting. With UND and CJ given and UND and KG stored, UND gets its new factors, CJ is
// inserted and KG is deleted. An empty list removes all the units of the article.
std::function<void(Transaction&)> paso_presentaciones(const QString& articulo, const std::vector<Presentacion>& filas) {
  return [articulo, filas](Transaction& t) {
    // The units to keep. They are compared below with trimmed text, so the rows must bring their
    // units trimmed, as grabe_presentaciones does.
    QSet<QString> locales;
    for (const Presentacion& p : filas) {
      locales.insert(p.unidad);
      if (valor_unico(t, "SELECT COUNT(*) FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?",
                      {articulo, p.unidad})
              .toInt() > 0)
        ejecutar(t,
                 "UPDATE UNIDAD_ARTICULO SET UNAR_FACCAN = ?, UNAR_FACPRE = ? WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?",
                 {p.factor_cantidad, p.factor_precio, articulo, p.unidad});
      else
        ejecutar(t, "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES (?, ?, ?, ?)",
                 {articulo, p.unidad, p.factor_cantidad, p.factor_precio});
    }
    // The comparison uses the trimmed unit, but the DELETE is given the value just as it was read,
    // so it addresses the same stored row.
    for (const auto& f : kv::filas(t, "SELECT UNAR_UNIDAD FROM UNIDAD_ARTICULO WHERE ARTI_COD = ?", {articulo}))
      if (!locales.contains(texto_dmart_satelites(f[0])))
        ejecutar(t, "DELETE FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?", {articulo, f[0]});
  };
}

// Builds a step that writes each bar code over the stored one or adds it. It deletes nothing:
// codes stored there that are not among the rows stay. Without a MATCHING clause Firebird finds
// the existing row by the table's primary key.
std::function<void(Transaction&)> paso_barras(const QString& articulo, const std::vector<QVariantList>& filas) {
  return [articulo, filas](Transaction& t) {
    for (const QVariantList& f : filas)
      ejecutar(t,
               "UPDATE OR INSERT INTO BARRAS_ARTICULO (ARTI_COD, COBA_COD, COBA_DES, COBA_UNIDAD) VALUES (?, ?, ?, ?)",
               {articulo, f.value(0), f.value(1), f.value(2)});
  };
}

// One list serves both the INSERT of paso_cuentas and the reading of the row in grabe_cuentas,
// which keeps names and values in the same order. A column added here reaches both.
const QStringList& columnas_cuentas_replicadas() {
  static const QStringList columnas = {"COAR_CTAINV", "COAR_CTAIVAC", "COAR_CTAIVAV",   "COAR_CTACONS",  "COAR_CTADEV",
                                       "COAR_CTAVNT", "COAR_CTACOS",  "COAR_CTARTFTEV", "COAR_CTARTFTE", "COAR_RTBASE",
                                       "COAR_RTFTE",  "COAR_RTICAB",  "COAR_RTICA"};
  return columnas;
}

// Replaces the article's accounts row by deleting and inserting it. The row given must hold one
// value for each of the replicated columns, in their order and without the article, which is put
// in front here.
std::function<void(Transaction&)> paso_cuentas(const QString& articulo, const QVariantList& fila) {
  return [articulo, fila](Transaction& t) {
    const QStringList& columnas = columnas_cuentas_replicadas();
    ejecutar(t, "DELETE FROM CONTABIL_ARTICULO WHERE ARTI_COD = ?", {articulo});
    // The first mark is the article's and the repeated ones are the columns': 13 columns give 14
    // marks, matching the 14 values.
    ejecutar(t,
             "INSERT INTO CONTABIL_ARTICULO (ARTI_COD, " + columnas.join(", ") + ") VALUES (?" +
                 QString(", ?").repeated(columnas.size()) + ")",
             QVariantList{articulo} + fila);
  };
}

// Builds a step that sets the fixed price in each list given, by list code. It only updates, so a
// list in which the article has no price row gets none.
std::function<void(Transaction&)> paso_revision_precios(const QString& articulo,
                                                        const QList<std::pair<int, Decimal>>& nuevos) {
  return [articulo, nuevos](Transaction& t) {
    for (const auto& [lista, precio] : nuevos)
      ejecutar(t, "UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ? WHERE ARTI_COD = ? AND LIPR_COD = ?",
               {QVariant::fromValue(precio), articulo, lista});
  };
}

// Stores several sets in one transaction, in the order given, with optional work before and after
// them that shares their fate. Returns false once a database error has been shown; other
// exceptions pass through to the caller.
bool aplique_juntos(std::initializer_list<ClientDataSet*> sets, const std::function<void(Transaction&)>& antes,
                    const std::function<void(Transaction&)>& despues) {
  // A row still being edited is posted first, so that it takes part in the apply.
  for (auto* ds : sets)
    if (ds->editando()) ds->grabar();
  // The set being applied when an error comes, for the report. It is null while the work before or
  // after the sets runs, because the error then belongs to none of them.
  ClientDataSet* aplicando = nullptr;
  bool reportado = false;
  try {
    Transaction t(fdm->Ketrova);
    if (antes) antes(t);
    for (auto* ds : sets) {
      aplicando = ds;
      // A set with its own apply-error handler (the windows' sets) has shown the error already.
      reportado = bool(ds->error_actualizacion);
      ds->aplicar_cambios(t);
      // The handler only answers for its own set's apply; an error later on, in the last work or
      // in the commit, must be reported here.
      reportado = false;
    }
    aplicando = nullptr;
    if (despues) despues(t);
    // Inside the try, so a refused commit is reported like any other database error and the sets
    // are not confirmed.
    t.commit();
  } catch (const DbError& e) {
    if (!reportado) fdm->ManejarError(aplicando, aplicando, e);
    return false;
  }
  // Only after the commit: confirming earlier would mark as stored changes that the database might
  // still refuse.
  for (auto* ds : sets) ds->confirmar_cambios();
  return true;
}

}  // namespace kv

namespace {

// Two nulls are the same value and a null differs from any other, so emptying a field counts as a
// change.
bool mismo_valor(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a == b;
}

}  // namespace

// Stores groups and subgroups in one transaction. The groups go through their set's own apply, but
// the subgroups are written here row by row, because a renamed group changes the key under which
// their stored rows are found.
bool TfdmArt::grabe_grupos(kv::ClientDataSet* grupos, kv::ClientDataSet* subgrupos,
                           const QList<QPair<QString, QString>>& subgrupos_borrados) {
  // The deletions below work on the subgroups' table, so an error in them is reported against that
  // set.
  kv::ClientDataSet* aplicando = subgrupos;
  bool reportado = false;
  try {
    kv::Transaction t(fdm->Ketrova);
    // The subgroups deleted go first (their group may go too); then the groups, whose renames the database
    // carries to the stored subgroups; then the subgroups typed or changed.
    for (const auto& [g, s] : subgrupos_borrados)
      kv::ejecutar(t, "DELETE FROM SUBGRUPO WHERE GRUP_COD = ? AND SUBG_COD = ?", {g, s});
    aplicando = grupos;
    reportado = bool(grupos->error_actualizacion);
    grupos->aplicar_cambios(t);
    reportado = false;
    aplicando = subgrupos;
    // Only real columns of the table go into the SQL; calculated and display fields would be
    // refused by the database.
    QStringList columnas;
    for (int c = 0; c < subgrupos->campos(); ++c)
      if (subgrupos->campo(c).en_tabla && !subgrupos->campo(c).calculado) columnas << subgrupos->campo(c).nombre;
    for (int i = 0; i < subgrupos->registros(); ++i) {
      // Moving to the record comes first, since insertada, valor and fila_actual all answer for
      // the current one. The original values are then asked for by the row that fila_actual gives,
      // not by i.
      subgrupos->ir_a(i);
      const int f = subgrupos->fila_actual();
      QVariantList valores;
      for (const QString& c : columnas) valores << subgrupos->valor(c);
      if (subgrupos->insertada()) {
        kv::ejecutar(t,
                     "INSERT INTO SUBGRUPO (" + columnas.join(", ") + ") VALUES (" +
                         QStringList(columnas.size(), "?").join(", ") + ")",
                     valores);
        continue;
      }
      QStringList cambios;
      QVariantList nuevos;
      for (const QString& c : columnas) {
        const int k = subgrupos->indice_campo(c);
        if (mismo_valor(subgrupos->valor_fila(f, k), subgrupos->original_fila(f, k))) continue;
        cambios << c + " = ?";
        nuevos << subgrupos->valor_fila(f, k);
      }
      // An untouched row sends no statement, so it cannot fail below because of another user's
      // change.
      if (cambios.isEmpty()) continue;
      // The row is found under its group's code as it is now (a renamed group took its subgroups along).
      nuevos << subgrupos->valor("GRUP_COD") << subgrupos->original_fila(f, subgrupos->indice_campo("SUBG_COD"));
      // Subgroup 01 of group A, renamed to 02 while A became B, is looked for as B and 01 and set
      // to 02. No row touched means it is gone or was recoded meanwhile; the throw then drops the
      // whole save, groups included.
      if (kv::ejecutar(t, "UPDATE SUBGRUPO SET " + cambios.join(", ") + " WHERE GRUP_COD = ? AND SUBG_COD = ?",
                       nuevos) == 0)
        throw kv::DbError("Record not found or changed by another user (SUBGRUPO)");
    }
    t.commit();
  } catch (const kv::DbError& e) {
    if (!reportado) fdm->ManejarError(aplicando, aplicando, e);
    return false;
  }
  grupos->confirmar_cambios();
  subgrupos->confirmar_cambios();
  return true;
}

// Stores a product's components, their satellites and its settings together, then sends only the
// components to the other companies. The settings set is just read: its UPDATE is put together
// here, and each column added to the assignments must add its value at the same time, with the
// product last for the WHERE.
bool TfdmArt::grabe_composicion(const kv::ComposicionProducto& c) {
  const kv::ClientDataSet& p = *c.ajustes;
  QStringList asignaciones;
  QVariantList valores;
  for (const QString& col : kCeroSiVacio) {
    asignaciones << col + " = ?";
    valores << (p.es_nulo(col) ? QVariant(0) : p.valor(col));
  }
  // Written as it comes, null included, unlike the columns around it.
  asignaciones << "ARTI_SOBRANTE = ?";
  valores << p.valor("ARTI_SOBRANTE");
  for (const QString& col : kSoloConValor)
    if (!p.es_nulo(col)) {
      asignaciones << col + " = ?";
      valores << p.valor(col);
    }
  for (const QString& col : kBanderas) {
    asignaciones << col + " = ?";
    valores << (texto_dmart_satelites(p.valor(col)) == "S" ? "S" : "N");
  }
  valores << c.producto;
  const bool ok = kv::aplique_juntos(
      {c.componentes, c.equivalencias, c.montaje, c.mano_obra, c.otros}, {}, [&](kv::Transaction& t) {
        // Runs after the sets are applied, so it sees the components as they now stand: if item 3
        // was removed, its equivalences go too.
        kv::ejecutar(t,
                     "DELETE FROM PRODUCTO_EQUIVALENCIAS E WHERE E.ARTI_COD = ? AND NOT EXISTS (SELECT 1 FROM "
                     "ARTICULOS_PRODUCTO P WHERE P.ARTI_COD = E.ARTI_COD AND P.ARPR_ITEM = E.ARPR_ITEM)",
                     {c.producto});
        kv::ejecutar(t, "UPDATE ARTICULO SET " + asignaciones.join(", ") + " WHERE ARTI_COD = ?", valores);
      });
  if (!ok) return false;
  if (!kv::replicacion_activa()) return true;
  std::vector<QVariantList> filas;
  // Values are read by record index, and their order is the contract with paso_composicion, which
  // fills in defaults by position.
  for (int i = 0; i < c.componentes->registros(); ++i) {
    QVariantList f;
    for (const char* col : {"ARPR_ITEM", "ARPR_CANT", "ARPR_UNIDAD", "ARPR_CODBAR", "ARPR_COMP", "ARPR_PORC",
                            "ARPR_MERMA", "ARPR_BASE", "ARPR_PRECIO", "ARPR_NOMULT", "ARPR_PREGUNTAR", "ARPR_QUITAR"})
      f << c.componentes->valor(i, col);
    filas.push_back(f);
  }
  replique('R', c.producto, kv::paso_composicion(c.producto, filas), c.aviso);
  return true;
}

// Stores the article's units and, when one is given, its purchase unit; an empty purchase unit
// leaves the stored one alone.
bool TfdmArt::grabe_presentaciones(const QString& articulo, kv::ClientDataSet* unidades, const QString& unidad_compra,
                                   const std::function<void(const QString&)>& aviso) {
  const bool ok = kv::aplique_juntos({unidades}, {}, [&](kv::Transaction& t) {
    if (!unidad_compra.isEmpty())
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_UNDCMP = ? WHERE ARTI_COD = ?", {unidad_compra, articulo});
  });
  if (!ok) return false;
  if (!kv::replicacion_activa()) return true;
  // Read back after the commit, so the other companies receive the rows as stored, with their
  // units trimmed for the comparison in paso_presentaciones.
  std::vector<kv::Presentacion> filas;
  for (const auto& f :
       kv::filas(fdm->Ketrova, "SELECT UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE FROM UNIDAD_ARTICULO WHERE ARTI_COD = ?",
                 {articulo}))
    filas.push_back({texto_dmart_satelites(f[0]), f[1], f[2]});
  replique('U', articulo, kv::paso_presentaciones(articulo, filas), aviso);
  return true;
}

bool TfdmArt::grabe_barras(const QString& articulo, kv::ClientDataSet* barras,
                           const std::function<void(const QString&)>& aviso) {
  if (!kv::aplique_juntos({barras})) return false;
  if (!kv::replicacion_activa()) return true;
  // The replication key is the code of the current record, or the article itself when no bar codes
  // are left. With no rows the step runs no statement.
  const QString clave = barras->vacio() ? articulo : texto_dmart_satelites(barras->valor("COBA_COD"));
  std::vector<QVariantList> filas;
  for (int i = 0; i < barras->registros(); ++i)
    filas.push_back({barras->valor(i, "COBA_COD"), barras->valor(i, "COBA_DES"), barras->valor(i, "COBA_UNIDAD")});
  replique('B', clave, kv::paso_barras(articulo, filas), aviso);
  return true;
}

bool TfdmArt::grabe_cuentas(const QString& articulo, kv::ClientDataSet* local, kv::ClientDataSet* niif,
                            const std::function<void(const QString&)>& aviso) {
  if (!kv::aplique_juntos({local, niif})) return false;
  // Set once the accounts are committed and before the replication check, so it holds with
  // replication off too.
  fdm->cuentas_articulo_listas = true;
  if (!kv::replicacion_activa()) return true;
  QVariantList fila;
  // Only the current record of the local accounts travels; the niif set is stored here and not
  // replicated.
  for (const QString& col : kv::columnas_cuentas_replicadas()) fila << local->valor(col);
  replique('C', articulo, kv::paso_cuentas(articulo, fila), aviso);
  return true;
}

// Adds a numbered row to a satellite table and returns its number. The table and column names
// become part of the SQL text, and at least one extra column is needed, or the list would end in a
// comma.
int TfdmArt::inserte_item_articulo(const QString& tabla, const QString& columna_item, const QString& articulo,
                                   const QStringList& columnas, const QVariantList& valores) {
  // Two more marks than columns, for the article and the item.
  QStringList marcas(columnas.size() + 2, "?");
  const QString insercion = "INSERT INTO " + tabla + " (ARTI_COD, " + columna_item + ", " + columnas.join(", ") +
                            ") VALUES (" + marcas.join(", ") + ")";
  const QString mayor = "SELECT MAX(" + columna_item + ") FROM " + tabla + " WHERE ARTI_COD = ?";
  // The item is read under the article's lock, in the transaction that stores the row: a desk storing a row of the
  // same article meanwhile is waited for, and this one takes the item after its. An item a desk wrote without the
  // lock makes it start again (an attempt per desk).
  const kv::PoliticaReintento politica{.intentos = kv::kIntentosEquipos,
                                       .clave_repetida = true,
                                       .ocupado = "Otro equipo está grabando en el artículo " + articulo.trimmed() +
                                                  " en este momento; no se grabó nada. Intente de nuevo."};
  // The body may run again after a failed attempt, so the item is worked out inside it and never
  // carried over.
  return kv::UnidadTrabajo(fdm->Ketrova, politica).ejecutar([&](kv::UnidadTrabajo& u) {
    u.bloquee_en_su_turno("SELECT ARTI_COD FROM ARTICULO WHERE ARTI_COD = ? WITH LOCK", {articulo});
    // With 4 as the highest item the new one is 5; with no rows MAX is null, which reads as 0 and
    // gives 1.
    const int item = kv::valor_unico(u.t(), mayor, {articulo}).toInt() + 1;
    kv::ejecutar(u.t(), insercion, QVariantList{articulo, item} + valores);
    return item;
  });
}

namespace {

// Compares as decimals and not as variants, so the same amount held in two types does not count as
// a change.
bool distinto(const QVariant& a, const QVariant& b) {
  if (a.isNull() != b.isNull()) return true;
  if (a.isNull()) return false;
  return kv::decimal_de(a) != kv::decimal_de(b);
}

}  // namespace

// Stores the price rows and those of the article's own price columns that differ from what the
// window started with, so an untouched one does not overwrite another desk's change.
bool TfdmArt::grabe_precios_articulo(const QString& articulo, kv::ClientDataSet* precios,
                                     const kv::ColumnasPrecios& actuales, const kv::ColumnasPrecios& iniciales) {
  kv::ClientDataSet& ds = *precios;
  const kv::ColumnasPrecios& a = actuales;
  const kv::ColumnasPrecios& i = iniciales;
  // The report of a refused row is ours, told once: the rows' own handler is put back whatever happens.
  struct Informe {
    kv::ClientDataSet& ds;
    decltype(kv::ClientDataSet::error_actualizacion) guardado;
    explicit Informe(kv::ClientDataSet& d) : ds(d), guardado(std::move(d.error_actualizacion)) {
      ds.error_actualizacion = nullptr;
    }
    ~Informe() { ds.error_actualizacion = std::move(guardado); }
  };
  try {
    // Declared inside the try and before the transaction: leaving the block, by success or by
    // error, has already put the handler back when the catch runs.
    Informe informe(ds);
    kv::Transaction t(fdm->Ketrova);
    ds.aplicar_cambios(t);
    if (distinto(a.precio_minimo, i.precio_minimo))
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_PRECIO = ? WHERE ARTI_COD = ?", {a.precio_minimo, articulo});
    // An emptied maximum price is not written and the stored one stays, while the minimum price
    // and the maximum discount can be set to null.
    if (distinto(a.precio_maximo, i.precio_maximo) && !a.precio_maximo.isNull())
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_PRMAX = ? WHERE ARTI_COD = ?", {a.precio_maximo, articulo});
    if (distinto(a.descuento_maximo, i.descuento_maximo))
      kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_DTOMAX = ? WHERE ARTI_COD = ?", {a.descuento_maximo, articulo});
    t.commit();
  } catch (const kv::DbError& e) {
    fdm->ManejarError(&ds, &ds, e);
    return false;
  }
  ds.confirmar_cambios();
  return true;
}

// Stores the revised prices in one transaction; an empty list opens none. Nothing is caught here,
// so a database error reaches the caller with no price changed.
void TfdmArt::grabe_revision_precios(const QString& articulo, const QList<std::pair<int, kv::Decimal>>& nuevos) {
  if (nuevos.isEmpty()) return;
  kv::Transaction t(fdm->Ketrova);
  kv::paso_revision_precios(articulo, nuevos)(t);
  t.commit();
}
