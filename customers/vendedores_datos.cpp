/*
 * Stores the pending rows of data sets in one transaction and prepares a month's budget from
 * another month. grabe_numerados leaves the writing to the set's own aplicar_cambios and gives out
 * numbers through its antes_actualizar hook; grabe_zonas writes three sets itself through
 * escribir, so that deletions and additions can run in opposite orders. Both post a row still
 * being typed first, report a refusal through contar and confirm the changes only after success.
 * copie_presupuesto just reads the database and changes the set in memory.
 */
#include "customers/vendedores_datos.h"

#include <QStringList>
#include <functional>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/unidad_trabajo.h"

namespace kv::vendedores {

namespace {

// Tells a refusal the way the window's own apply would: its set's handler, else the central one.
void contar(ClientDataSet& ds, const DbError& e, TipoActualizacion tipo,
            const std::function<void(ClientDataSet&, const DbError&, TipoActualizacion)>& manejador) {
  if (manejador)
    manejador(ds, e, tipo);
  else
    fdm->ManejarError(&ds, &ds, e);
}

// Writes the rows of `ds` whose change is a deletion (borrados) or an insertion or change (the others), keyed by
// `claves` on their original values.
void escribir(Transaction& t, ClientDataSet& ds, const QString& tabla, const QStringList& claves, bool borrados,
              TipoActualizacion& tipo) {
  // Calculated fields and those that are not columns of the table are left out of the INSERT and
  // UPDATE.
  QList<int> columnas;
  for (int i = 0; i < ds.campos(); ++i)
    if (ds.campo(i).en_tabla && !ds.campo(i).calculado) columnas << i;
  // The key comes from the original values, so a row whose code was changed from 05 to 07 is still
  // looked for as 05.
  auto original = [&](int fila, const QString& c) { return ds.original_fila(fila, ds.indice_campo(c)); };
  for (int f = 0; f < ds.filas_guardadas(); ++f) {
    const auto cambio = ds.cambio_fila(f);
    if (!cambio || (*cambio == TipoActualizacion::Borrar) != borrados) continue;
    // Set before the statement runs, so that the caller knows which kind of change was refused if
    // it throws.
    tipo = *cambio;
    QStringList donde;
    QVariantList valores_donde;
    for (const QString& c : claves) {
      donde << c + " = ?";
      valores_donde << original(f, c);
    }
    QString sql;
    QVariantList valores;
    if (*cambio == TipoActualizacion::Borrar) {
      sql = "DELETE FROM " + tabla + " WHERE " + donde.join(" AND ");
      valores = valores_donde;
    } else if (*cambio == TipoActualizacion::Insertar) {
      QStringList cols, marcas;
      for (int i : columnas) {
        cols << ds.campo(i).nombre;
        marcas << "?";
        valores << ds.valor_fila(f, i);
      }
      sql = "INSERT INTO " + tabla + " (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")";
    } else {
      QStringList cols;
      for (int i : columnas) {
        const QVariant v = ds.valor_fila(f, i), o = ds.original_fila(f, i);
        // Null and a value count as different: going from null to 0 is written, null to null is
        // not.
        if (v.isNull() == o.isNull() && (v.isNull() || v == o)) continue;
        cols << ds.campo(i).nombre + " = ?";
        valores << v;
      }
      // A row edited back to its original values has nothing to set, and an UPDATE without columns
      // is not valid SQL.
      if (cols.isEmpty()) continue;
      sql = "UPDATE " + tabla + " SET " + cols.join(", ") + " WHERE " + donde.join(" AND ");
      // The key values follow the new ones, in the order of the ? marks.
      valores << valores_donde;
    }
    Statement s(t, sql);
    s.bind_todos(valores);
    s.ejecutar();
    // No row hit means the original key is no longer there; throwing undoes the whole store
    // instead of losing this one change silently.
    if (*cambio != TipoActualizacion::Insertar && s.filas_afectadas() == 0)
      throw DbError(QString("Record not found or changed by another user (%1)").arg(tabla));
  }
}

}  // namespace

bool grabe_numerados(ClientDataSet& ds, const QString& tabla_dueno, const QString& campo_dueno,
                     const QString& campo_numero) {
  if (ds.editando()) ds.grabar();
  const QString tabla = ds.tabla_actualizacion();
  // The set's own handler is put aside during the attempts, so that a failure still to be retried
  // is not told; contar calls it once if the store fails for good.
  auto manejador = ds.error_actualizacion;
  ds.error_actualizacion = nullptr;
  const UnidadTrabajo* unidad = nullptr;
  QVariantList bloqueados;  // the owners this attempt holds
  ds.antes_actualizar = [&](ClientDataSet& d, Transaction& t, int fila, TipoActualizacion tipo) {
    if (tipo != TipoActualizacion::Insertar) return;
    const QVariant dueno = d.valor_fila(fila, d.indice_campo(campo_dueno));
    // One lock per owner serves the whole attempt. It must come before the MAX below, or two desks
    // could read the same maximum and choose the same number.
    if (!bloqueados.contains(dueno)) {
      unidad->bloquee_en_su_turno(
          "SELECT " + campo_dueno + " FROM " + tabla_dueno + " WHERE " + campo_dueno + " = ? WITH LOCK", {dueno});
      bloqueados << dueno;
    }
    const QVariant maximo =
        valor_unico(t, "SELECT MAX(" + campo_numero + ") FROM " + tabla + " WHERE " + campo_dueno + " = ?", {dueno});
    // An owner without lines gives a null maximum and so number 1; a highest number of 3 gives 4.
    d.set_valor_fila(fila, campo_numero, (maximo.isNull() ? 0 : maximo.toInt()) + 1);
  };
  bool hecho = false;
  try {
    // An attempt per desk when another desk changed a line this store changes, or took a number without the
    // owner's lock; the owner's lock is waited for in its turn.
    UnidadTrabajo(fdm->Ketrova, {.intentos = kIntentosEquipos, .clave_repetida = true}).ejecutar([&](UnidadTrabajo& u) {
      unidad = &u;
      // A new attempt holds none of the locks of the one before, so each owner has to be locked
      // again.
      bloqueados.clear();
      ds.aplicar_cambios(u.t());
    });
    hecho = true;
  } catch (const DbError& e) {
    contar(ds, e, TipoActualizacion::Insertar, manejador);
  }
  // The hook refers to local variables of this call, so it must not stay in the set after the
  // return.
  ds.antes_actualizar = nullptr;
  ds.error_actualizacion = manejador;
  if (hecho) ds.confirmar_cambios();
  return hecho;
}

bool grabe_zonas(ClientDataSet& zonas, ClientDataSet& subzonas, ClientDataSet& sectores) {
  for (ClientDataSet* ds : {&zonas, &subzonas, &sectores})
    if (ds->editando()) ds->grabar();
  // These two follow the work, so that the catch can address the set and the kind of change that
  // failed.
  ClientDataSet* aplicando = &zonas;
  TipoActualizacion tipo = TipoActualizacion::Modificar;
  try {
    // Declared inside the try, so an uncommitted transaction has already ended when the catch
    // reports the refusal.
    Transaction t(fdm->Ketrova);
    aplicando = &sectores;
    escribir(t, sectores, "SECTOR", {"ZONA_COD", "SUBZ_COD", "SECT_COD"}, true, tipo);
    aplicando = &subzonas;
    escribir(t, subzonas, "SUBZONA", {"ZONA_COD", "SUBZ_COD"}, true, tipo);
    aplicando = &zonas;
    escribir(t, zonas, "ZONAS", {"ZONA_COD"}, true, tipo);
    escribir(t, zonas, "ZONAS", {"ZONA_COD"}, false, tipo);
    aplicando = &subzonas;
    escribir(t, subzonas, "SUBZONA", {"ZONA_COD", "SUBZ_COD"}, false, tipo);
    aplicando = &sectores;
    escribir(t, sectores, "SECTOR", {"ZONA_COD", "SUBZ_COD", "SECT_COD"}, false, tipo);
    t.commit();
  } catch (const DbError& e) {
    contar(*aplicando, e, tipo, aplicando->error_actualizacion);
    return false;
  }
  for (ClientDataSet* ds : {&zonas, &subzonas, &sectores}) ds->confirmar_cambios();
  return true;
}

int copie_presupuesto(ClientDataSet& periodo, int ano, int mes, int ano_origen, int mes_origen) {
  if (periodo.editando()) periodo.cancelar();
  periodo.primero();
  while (!periodo.vacio()) periodo.borrar();
  const auto origen = filas(fdm->Ketrova,
                            "SELECT VEND_COD, PRVE_VENTA, PRVE_RECAUDO FROM PRESUPUESTO_VENTAS "
                            "WHERE PRVE_ANO = ? AND PRVE_MES = ? ORDER BY VEND_COD",
                            {ano_origen, mes_origen});
  for (const QVariantList& f : origen) {
    periodo.agregar();
    periodo.set_valor("VEND_COD", f[0]);
    periodo.set_valor("PRVE_ANO", ano);
    periodo.set_valor("PRVE_MES", mes);
    periodo.set_valor("PRVE_VENTA", f[1]);
    periodo.set_valor("PRVE_RECAUDO", f[2]);
    periodo.set_valor("PRVE_PENDIENTE", 0);
    periodo.grabar();
  }
  // Zero when the source month has no budget; the period's old rows are marked deleted in that
  // case too.
  return int(origen.size());
}

}  // namespace kv::vendedores
