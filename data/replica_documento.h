// Copies of a stored sales document into other company databases of the group, from the document's view.
//   "Replica Inv": the stock issue a sales invoice or a customer delivery note caused goes to the company that
//     keeps the stock (configuration INVENTARIO/EXISTENCIAS "CODIGO COMPANIA CONSULTA EXISTENCIAS") as a SALIDAS
//     row with its lines, so that company sees the goods leave. Example: FV 00000009 becomes the issue FV 000009
//     "FV No.FV00000009-..."; the delivery note RM 000003 the issue RM 000003 "RV No.RM000003-...".
//   "Replica Fac": the invoice itself goes to every REPLICA_VENTAS destination of its prefix and point of
//     sale, under the destination's prefix and point of sale.
// Each destination is one transaction on the spare connection fdm->ConReplica: the duplicate test, the new key
// and the header with its lines commit together or not at all. A copy made before is not made again (the
// destination's unique keys hold that even for two desks pressing at once). A destination that cannot be
// reached or refuses the copy gets a row in the queue REPLICA_ARTICULO_ESTADO (written in this company after
// the destination's transaction failed), is named to the user, and the next destination is still copied.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

struct ResultadoCopiaFactura {
  QStringList copiadas;    // database paths that received the copy
  QStringList existentes;  // paths that already held it
  QStringList encoladas;   // paths queued for a later try
};

// "Replica Inv" is offered: INVENTARIO/EXISTENCIAS "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE
// EXISTENCIAS" is "SI" (the view also hides it for a cancelled invoice).
bool replica_inventario_activa();
// "Replica Fac" is offered: REPLICA_VENTAS has a destination.
bool hay_destinos_replica_ventas();

// The stock company's database: a code holding ":" is the path itself; any other code is a folder of the
// installation's database location ("conexion.cfg"): ubicacion/datos/<code>/ketrova.fdb.
QString ruta_compania_existencias(const QString& codigo, const QString& ubicacion);

// "Replica Inv" of invoice id. Does nothing when the invoice moved no stock (no MOVIMIENTO_ARTICULO row of type
// 31) or no stock company is configured. The issue, its lines and its stock movements (MUEVA_SALIDA in the
// stock company) are one transaction there: that company's stock drops exactly when the issue is stored.
ResultadoCopiaFactura replique_salida_factura(qlonglong id);

// "Replica Inv" of customer delivery note id, the same way: the issue carries the note's prefix, number and
// warehouse, its type and id (32) as reference, and each line at this company's average cost at the note's
// date. A note that moved no stock is passed over without a word; a failure is queued under the letter "R".
ResultadoCopiaFactura replique_salida_remision(qlonglong id);

// "Replica Inv" of sales return id: the returned goods enter the stock company as an inventory entry (type 11)
// pointing back to the return (ENTR_TIPOREF 33, ENTR_IDREF the id, the return's prefix), one line per return
// line at this company's average cost at the return's date. A value of "CODIGO COMPANIA CONSULTA EXISTENCIAS"
// that is neither a plain company code nor a database location is refused with a message before it becomes a
// path; an empty one does nothing. A failure is queued under the letter "D" with the return's prefix and number.
ResultadoCopiaFactura replique_entrada_devolucion(qlonglong id);

// A stock company value that may become a database path: a plain code (letters, digits, "-", "_") or a
// location holding ":" without blanks, control characters or "..".
bool valor_compania_existencias_valido(const QString& codigo);

// The steps of a copy into one destination, in order, as antes_de_paso_copia names them: "conectar", "buscar"
// (the copy made before), "clave", "encabezado", "lineas", "movimientos" (the issue only), "confirmar".
// Tests stop a copy here: called with the name of each step before it runs.
extern std::function<void(const char* paso)> antes_de_paso_copia;

// "Replica Fac" of invoice id to each destination of its prefix and point of sale.
ResultadoCopiaFactura replique_factura(qlonglong id);

}  // namespace kv
