// What the windows of one third party share: its check digit and name rules, and the save that stores the
// TERCEROS row with the CLIENTES and PROVEEDORES rows its flags ask for, in one transaction. Example: a new
// third party 900123456 marked customer and supplier is stored with both rows or, when any of them is refused,
// with none; a NIT another desk stored meanwhile gets "El Nit ya está Registrado.".
#pragma once

#include <QString>

namespace kv {
class ClientDataSet;

// The access module of the third parties' windows: the session's module, the payables one counting as "CAJA".
QString modulo_terceros();

// A person's name from its parts, blanks kept where a part is empty: "PEREZ", "", "JUAN", "" gives
// "PEREZ  JUAN ".
QString nombre_compuesto(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                         const QString& nombre2);

// Before a save: a person's name (any identification type but 'J') composed from its parts into TERC_NOM.
void componer_nombre_tercero(ClientDataSet& ds);
// The message of the first data the record lacks — the NIT when `con_nit`, the identification type and the name
// always, the address, phone, e-mail, city and country when `todos_obligatorios` —; empty when nothing lacks.
QString falta_en_tercero(const ClientDataSet& ds, bool con_nit, bool todos_obligatorios);

// Posts the row being edited and stores the pending TERCEROS row of `ds`, then, in the same transaction, a
// CLIENTES row (code = the NIT, state 'A') when TERC_CLIE is 'S' and a PROVEEDORES row (group of CONTABILIDAD /
// TERCEROS "CODIGO DE GRUPO PROVEEDORES", not simplified) when TERC_PROV is 'S', each only when the NIT has none.
// A refusal is shown (a duplicate NIT as "El Nit ya está Registrado.") once the transaction is rolled back;
// false then, with the row still pending.
bool grabar_tercero(ClientDataSet& ds);

}  // namespace kv
