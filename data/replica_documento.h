// Copies of a stored document into other company databases of the group, from the document's view.
//   "Replica Inv": the stock movement of a document goes to the company that keeps the stock (configuration
//     INVENTARIO/EXISTENCIAS "CODIGO COMPANIA CONSULTA EXISTENCIAS") as an inventory issue (SALIDAS) or entry
//     (ENTRADAS) with its lines and its stock ledger there (MUEVA_SALIDA, MUEVA_ENTRADA), so that company's stock
//     follows. One row per kind of document: the sales invoice, the customer delivery note and the inventory issue
//     leave as issues, the sales return, the inventory entry and the purchase invoice come in as entries. Example: FV
//     00000009 becomes the issue FV 000009 "FV No.FV00000009-..."; the inventory issue SA 000001 the issue SA 000001
//     "Salida No.SA000001", its lines at their own cost. A cancelled document is not copied, and is said.
//   "Replica Fac": the invoice itself goes to every REPLICA_VENTAS destination of its prefix and point of
//     sale, under the destination's prefix and point of sale; "Replica Cmp" and "Replica Dev" send the purchase
//     invoice and return, "Replica" and "Replica Dto" the supplier notes the same way to the REPLICA_COMPRAS
//     companies of their prefix.
// Each destination is one transaction on the spare connection fdm->ConReplica: the duplicate test, the new key
// and the header with its lines commit together or not at all. A copy made before is not made again (the
// destination's unique keys hold that even for two desks pressing at once). A destination that cannot be
// reached or refuses the copy gets a row in the queue REPLICA_ARTICULO_ESTADO (written in this company after
// the destination's transaction failed), is named to the user, and the next destination is still copied.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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
// line at this company's average cost at the return's date. Nothing while "Replica Inv" is not offered. A failure
// is queued under the letter "D" with the return's prefix and number.
ResultadoCopiaFactura replique_entrada_devolucion(qlonglong id);

// "Replica Inv" of purchase return id: the returned goods leave the stock company as an inventory issue pointing
// back to the return (SALI_TIPOREF 24, SALI_IDREF the id, the return's prefix), concept "DC No." + prefix + number,
// one line per return line at this company's average cost at the return's date, whether or not the return moved
// stock here. Nothing while "Replica Inv" is not offered; a copy made before is passed over silently. A failure is
// queued under the letter "V".
ResultadoCopiaFactura replique_salida_devolucion_compra(qlonglong id);

// "Replica Inv" of inventory issue id (queue letter "S") and entry id ("E"): the copy keeps the document's
// prefix, number, warehouse, third party and lines, each at its own cost and total, and points back to it (type 12
// or 11 and the id); the order and reservation it came from and an entry line's discount and lot expiry are not
// copied.
ResultadoCopiaFactura replique_salida_inventario(qlonglong id);
ResultadoCopiaFactura replique_entrada_inventario(qlonglong id);

// "Replica Inv" of purchase invoice id (queue letter "C"): nothing while "Replica Inv" is not offered or when the
// invoice moved no stock (no MOVIMIENTO_ARTICULO row of type 21), silently. The entry keeps the invoice's prefix,
// number, date, warehouse and taxes flag, its concept "FC No." + prefix + number + "-" + the supplier's own number,
// the supplier's name, observations and user, and points back to it (type 21 and the id); each line goes at its
// unit price less its discount, with its total and its consumption tax (the line's amount, as on every stock line).
// A copy found made before (same reference and prefix) and a stock company that cannot be reached are also said in
// an alert, "Ya se encontro la entrada." and "No se pudo abrir la conexión.".
ResultadoCopiaFactura replique_entrada_compra(qlonglong id);

// "Replica Inv" of supplier delivery note id (queue letter "P"), as the purchase invoice's whether or not the note
// moved stock here: concept "Remisión proveedor No." + prefix + number + "-" + the supplier's own number, type 22
// and the id as reference, each line at its unit cost less its discount with its total.
ResultadoCopiaFactura replique_entrada_remision_proveedor(qlonglong id);

// Every "Replica Inv": an empty "CODIGO COMPANIA CONSULTA EXISTENCIAS" does nothing (the sales invoice and delivery
// note say so in the status bar); a value that is neither a plain company code nor a database location is refused
// with a message before it becomes a path.

// A stock company value that may become a database path: a plain code (letters, digits, "-", "_") or a
// location holding ":" without blanks, control characters or "..".
bool valor_compania_existencias_valido(const QString& codigo);

// The steps of a copy into one destination, in order, as antes_de_paso_copia names them: "conectar", "buscar"
// (the copy made before), "clave", "encabezado", "lineas", "movimientos" (the stock copies only), "confirmar".
// Tests stop a copy here: called with the name of each step before it runs.
extern std::function<void(const char* paso)> antes_de_paso_copia;

// "Replica Fac" of invoice id to each destination of its prefix and point of sale.
ResultadoCopiaFactura replique_factura(qlonglong id);

// "Replica Cmp" of purchase invoice id and "Replica Dev" of purchase return id: the document, header and lines, to
// each REPLICA_COMPRAS company of its prefix, under that row's destination prefix (RPCM_PREDDES) and a new key of
// the destination (CAMBIE_ID_COMPRAS, CAMBIE_ID_DEVOLPROV), every other column as stored here; a failure is queued
// under the letter "C" or "d". No destination for the prefix does nothing; a good copy says nothing; a cancelled
// document is not copied, and is said.
ResultadoCopiaFactura replique_factura_compra(qlonglong id);
ResultadoCopiaFactura replique_devolucion_compra(qlonglong id);

// "Replica" of supplier debit note id and "Replica Dto" of credit note id, the same way without lines: the header
// under the destination prefix and a new key (CAMBIE_ID_NOTADBPROV, CAMBIE_ID_NOTACRPROV), copied void or not; a
// failure is queued under the letter "N" or "n"; a copy made is said in the status bar.
ResultadoCopiaFactura replique_nota_debito_proveedor(qlonglong id);
ResultadoCopiaFactura replique_nota_credito_proveedor(qlonglong id);

// The purchase order as a customer order of the related company ("Replicar como pedido" of the purchase order view).
// The related company is a supplier, configuration COMPRAS/ORDENES "TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO
// EN COMPANIA RELACIONADA"; its database locations are the PROV_SERVIDOR values of that supplier's rows, and no other
// location is reached, so the replication account never goes to a host typed on screen. Example: OC 000001 to the
// distributor 900111222 becomes the customer order PE 000900 of this company in the related company's database.
QString tercero_replica_orden();
QStringList servidores_relacionada(const QString& nit);

struct PuntoVentaRelacionada {
  int id = 0;      // PTVT_ID
  QString nombre;  // PTVT_NOM
  QString bodega;  // BODE_COD: the point's warehouse, where the order's lines go
};
struct ListasRelacionada {
  QStringList prefijos;  // the related company's prefixes of type 34
  std::vector<PuntoVentaRelacionada> puntos;
};

// "Conectar": the related company's prefixes and points of sale. Nothing when the location is not one of the related
// company's or cannot be reached: the purchase order `id_orden` is then queued (letter "O") and the user told.
std::optional<ListasRelacionada> conecte_relacionada(qlonglong id_orden, const QString& servidor);

struct PedidoRelacionada {
  QString servidor;
  QString prefijo;
  QString numero;  // kept as typed
  PuntoVentaRelacionada punto;
};

// The customer order of the saved purchase order `id_orden` in the related company, header and lines in one
// transaction there: the customer is this company, the lines go to the point of sale's warehouse. A number already
// used under the prefix is refused and said (nothing written, nothing queued); a write the related company refuses
// or that cannot reach it is queued under the letter "O" and said.
ResultadoCopiaFactura replique_orden_como_pedido(qlonglong id_orden, const PedidoRelacionada& pedido);

}  // namespace kv
