// The store of the warehouse catalogue: every pending change of the warehouses and of their valid groups in one
// transaction. A new group row takes the next free BODG_ITEM of its own warehouse there, under that warehouse's
// lock, whatever number the window showed it with; a warehouse renamed takes its groups along, a deleted one takes
// them away. Another desk storing groups of the same warehouse at the same moment makes this store start again
// (a few times, then the engine's message); a refused row leaves everything pending. Example: warehouse 01 with
// stored groups 1 to 3 and two new rows shown as 4 and 5 stores 6 and 7 when another desk stored 4 and 5 first.
#pragma once

namespace kv {

class Attachment;
class ClientDataSet;

// `bodegas` over BODEGA (key BODE_COD), `grupos` over BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG).
// Rows being edited are posted first. On success both change logs are confirmed; on failure it throws and both stay
// pending.
void grabe_bodegas(Attachment& att, ClientDataSet& bodegas, ClientDataSet& grupos);

}  // namespace kv
