// What the windows of salespeople, collectors and zones store: numbered lines of one owner (a salesperson's
// commission brackets, a collector's), the zones with their sub-zones and sectors as one unit, and a month's
// budget copied from another month. Each store is ONE transaction; a refusal is told once it is rolled back,
// and nothing is stored. Example: two desks add a bracket to salesperson 1 (who has 3) at the same time; one
// stores bracket 4, the other waits for the salesperson's lock and stores bracket 5.
#pragma once

#include <QString>

namespace kv {
class ClientDataSet;
}

namespace kv::vendedores {

// Applies the pending rows of `ds` (a table whose key is an owner and a line number): each new line takes the
// owner's highest stored number + 1 inside the storing transaction, under the lock of the owner's row in
// `tabla_dueno` (keyed by `campo_dueno` too), so a desk storing lines of the same owner meanwhile is waited for
// and its numbers followed. Any refusal is told. False when nothing was stored (the changes stay pending).
bool grabe_numerados(ClientDataSet& ds, const QString& tabla_dueno, const QString& campo_dueno,
                     const QString& campo_numero);

// Applies the zones, their sub-zones and their sectors in one transaction: the deleted sectors, sub-zones and
// zones first (children before their parent), then the new and changed zones, sub-zones and sectors (parents
// before their children), so that a new zone typed with its sub-zones and sectors is stored in one go.
bool grabe_zonas(ClientDataSet& zonas, ClientDataSet& subzonas, ClientDataSet& sectores);

// The period's budget replaced by the one of another month, in memory: the period's rows are marked deleted
// and a row is added for each salesperson of the source month (its sales and collection goals, nothing
// pending). Both reach the database on the next save, together; leaving without saving keeps the month as it
// was. `periodo` holds the rows of the period (year `ano`, month `mes`). Returns the rows copied.
int copie_presupuesto(ClientDataSet& periodo, int ano, int mes, int ano_origen, int mes_origen);

}  // namespace kv::vendedores
