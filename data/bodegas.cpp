#include "data/bodegas.h"

#include <QHash>
#include <QSet>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/unidad_trabajo.h"

namespace kv {

namespace {

QString codigo(const QVariant& v) { return texto_valor(v).trimmed(); }

}  // namespace

void grabe_bodegas(Attachment& att, ClientDataSet& bodegas, ClientDataSet& grupos) {
  for (auto* ds : {&bodegas, &grupos})
    if (ds->editando()) ds->grabar();
  if (bodegas.cambios_pendientes() == 0 && grupos.cambios_pendientes() == 0) return;
  auto col = [](ClientDataSet& ds, const char* c) { return ds.indice_campo(c); };

  // Warehouses renamed or deleted here: their stored groups follow them (the table cascades).
  QHash<QString, QString> renombradas;
  QSet<QString> borradas;
  for (int f = 0; f < bodegas.filas_guardadas(); ++f) {
    const auto cambio = bodegas.cambio_fila(f);
    const QString antes = codigo(bodegas.original_fila(f, col(bodegas, "BODE_COD")));
    if (cambio == TipoActualizacion::Borrar) borradas.insert(antes);
    if (cambio == TipoActualizacion::Modificar) {
      const QString ahora = codigo(bodegas.valor_fila(f, col(bodegas, "BODE_COD")));
      if (ahora != antes) renombradas.insert(antes, ahora);
    }
  }
  auto actual = [&](const QString& c) { return renombradas.value(c, c); };

  // An attempt per desk when another desk changed a row this store changes or took a number without the
  // warehouse's lock; the warehouse's own lock is waited for in its turn.
  std::vector<std::pair<int, int>> numeros;  // group row, number taken
  const PoliticaReintento politica{
      .intentos = kIntentosEquipos,
      .clave_repetida = true,
      .ocupado = "Otro equipo está grabando en estas bodegas en este momento; no se grabó nada. Intente de nuevo."};
  UnidadTrabajo(att, politica).ejecutar([&](UnidadTrabajo& u) {
    numeros.clear();
    Transaction& t = u.t();
    bodegas.aplicar_cambios(t);
    QHash<QString, int> siguiente;
    for (int f = 0; f < grupos.filas_guardadas(); ++f) {
      const auto cambio = grupos.cambio_fila(f);
      if (!cambio) continue;
      const QString original = actual(codigo(grupos.original_fila(f, col(grupos, "BODE_COD"))));
      const QVariant item = grupos.original_fila(f, col(grupos, "BODG_ITEM"));
      if (*cambio == TipoActualizacion::Borrar) {
        ejecutar(t, "DELETE FROM BODEGA_GRUPOS WHERE BODE_COD = ? AND BODG_ITEM = ?", {original, item});
        continue;
      }
      const QString bodega = actual(codigo(grupos.valor_fila(f, col(grupos, "BODE_COD"))));
      if (borradas.contains(bodega)) continue;
      const QVariant grupo = grupos.valor_fila(f, col(grupos, "BODG_GRUPO"));
      const QVariant subgrupo = grupos.valor_fila(f, col(grupos, "BODG_SUBG"));
      if (*cambio == TipoActualizacion::Modificar) {
        ejecutar(t, "UPDATE BODEGA_GRUPOS SET BODG_GRUPO = ?, BODG_SUBG = ? WHERE BODE_COD = ? AND BODG_ITEM = ?",
                 {grupo, subgrupo, original, item});
        continue;
      }
      if (!siguiente.contains(bodega)) {
        // The warehouse's row is the lock: two desks numbering its groups wait for each other, and the later one
        // numbers after what the earlier stored.
        u.bloquee_en_su_turno("SELECT BODE_COD FROM BODEGA WHERE BODE_COD = ? WITH LOCK", {bodega});
        siguiente.insert(
            bodega, valor_unico(t, "SELECT COALESCE(MAX(BODG_ITEM), 0) FROM BODEGA_GRUPOS WHERE BODE_COD = ?", {bodega})
                        .toInt());
      }
      const int numero = ++siguiente[bodega];
      ejecutar(t, "INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG) VALUES (?, ?, ?, ?)",
               {bodega, numero, grupo, subgrupo});
      numeros.emplace_back(f, numero);
    }
  });
  for (auto [f, numero] : numeros) grupos.set_valor_fila(f, "BODG_ITEM", numero);
  for (int f = 0; f < grupos.filas_guardadas(); ++f)
    if (grupos.cambio_fila(f) && grupos.cambio_fila(f) != TipoActualizacion::Borrar)
      grupos.set_valor_fila(f, "BODE_COD", actual(codigo(grupos.valor_fila(f, col(grupos, "BODE_COD")))));
  bodegas.confirmar_cambios();
  grupos.confirmar_cambios();
}

}  // namespace kv
