// What the windows of one third party share: its access module, its name rules and the data it needs before
// `Tfdmter::grabar_tercero` stores it. Example: "PEREZ", "", "JUAN", "" gives the name "PEREZ  JUAN ".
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

}  // namespace kv
