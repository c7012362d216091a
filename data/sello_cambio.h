// The stamp of a catalogue record's last change: the user who edits and stores the row, written into the row's own
// column (TERC_USUARIO, CLIE_USUARIO, PROV_USUARIO, ARTI_USUARIO) cut to the column's length. The audit triggers of
// the third parties and the suppliers record that user with the day and the hour in AUDITORIA, which each editor shows
// as its last change ("Modificado: 2026/12/26  10:15:02  CAJERO"). Every catalogue editor stamps its rows through here.
#pragma once

#include <QString>

namespace kv {

class ClientDataSet;

// The row being edited or inserted in `fila` takes `usuario` in `columna`.
void selle_cambio(ClientDataSet& fila, const QString& columna, const QString& usuario);

}  // namespace kv
