// What the windows of one third party share: its access module, its name rules and the data it needs before
// `Tfdmter::grabar_tercero` stores it. Example: "PEREZ", "", "JUAN", "" gives the name "PEREZ  JUAN ".
#pragma once

#include <QString>

namespace kv {
class Attachment;
class ClientDataSet;

// The access module of the third parties' windows: the session's module, the payables one counting as "CAJA".
QString modulo_terceros();

// A person's name from its parts, blanks kept where a part is empty: "PEREZ", "", "JUAN", "" gives
// "PEREZ  JUAN ".
QString nombre_compuesto(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                         const QString& nombre2);

// Whether an identification type is a legal person's: 'J' itself, or a type whose TIPO_ID row says so (TIID_NATUR
// 'J', as the NIT "31" of a company). Every window of a third party asks this one question, for its name and for its
// name parts' fields.
bool tipo_persona_juridica(Attachment& att, const QString& tipo);

// Before a save: a natural person's name composed from its parts into TERC_NOM, when the parts were changed since
// the row was read (or the name is empty). A legal person's name, a name whose parts were left alone, and a stored
// name whose parts are all empty stay as they are: a stored name is never blanked. The name is cut to `largo`.
void componer_nombre_tercero(Attachment& att, ClientDataSet& ds, int largo = 100);
// The message of the first data the record lacks — the NIT when `con_nit`, the identification type and the name
// always, the address, phone, e-mail, city and country when `todos_obligatorios` —; empty when nothing lacks. Its
// column goes into `campo`, where the keys go to mend it.
QString falta_en_tercero(const ClientDataSet& ds, bool con_nit, bool todos_obligatorios, QString* campo = nullptr);

// A third party just stored, said in the status bar by its role, NIT and name: "El cliente 830111222 COMERCIAL
// ANDINA S.A.S. quedó grabado."
void avisar_tercero_grabado(const QString& rol, const QString& nit, const QString& nombre);
// The same, by the NIT and name of the record's row.
void avisar_tercero_grabado(const QString& rol, const ClientDataSet& ds);

}  // namespace kv
