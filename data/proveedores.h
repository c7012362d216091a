// The supplier master's catalogues: the supplier groups (GRUPOS_PROVEEDORES, with the ten accounts of both books
// that a supplier of the group takes by default) and the banks (BANCOS) that a supplier's payment data names.
// Each store applies a window's whole change log in ONE transaction after testing the user's right, so a user
// who may not keep suppliers cannot change their groups either. Example: group 03 ASEO with "Cta. pagar"
// 220505, applied by F2 of "Grupos acreedores" with option 0 of "C. X PAGAR".
#pragma once

#include <QString>

namespace kv {
class ClientDataSet;
}

namespace kv::proveedores {

inline const char* const kAccesoNoPermitido = "Acceso no permitido. comuníquese con el administrador del sistema.";

// The supplier windows' right: option 0 of the session's module when it is "C. X PAGAR", otherwise option 10.
bool acceso_proveedores();

// Applies the groups' (and the banks') changes. Without the right: the message, nothing stored, false. A refusal
// of the database is told once its transaction is rolled back; every change stays pending in the dataset.
bool grabe_grupos(ClientDataSet& grupos);
bool grabe_bancos(ClientDataSet& bancos);

}  // namespace kv::proveedores
