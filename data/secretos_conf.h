// Secrets that older installations kept in the company's CONFIGURACION move once into the installation's secrets
// ("secretos.cfg", platform/secretos.h) and leave the table: the replication password, the Almera API keys. The move
// is an administrator's event: his log-in moves them, and the program's log says what became of each; a clerk's
// session reads a secret where it stands and changes nothing.
// Example: traslade_a_secretos({"CAJA", "EGRESOS", "API KEY ALMERA"}, "ALMERA", "API KEY CAJA/EGRESOS").
#pragma once

#include <QString>
#include <vector>

namespace kv {

struct PropiedadConfiguracion {
  QString modulo, categoria, propiedad;
};

enum class Traslado {
  Nada,         // the table held no value
  Trasladado,   // the value is in the secrets now and the table's row is empty
  YaHabia,      // the secrets held a value already: the table's was dropped
  SinSecretos,  // the secrets file could not take it: the table keeps it, `error` says why
  SinBorrar,    // kept in the secrets, but the table's row could not be cleared (the next call clears it)
};

struct ResultadoTraslado {
  Traslado estado = Traslado::Nada;
  QString error;
};

// Moves the value of the company's row (fdm->Ketrova) into secretos().valor(seccion, clave) unless that already
// holds one, then clears the row in its own transaction and reloads the configuration. The value is marked secret
// before anything can log it.
ResultadoTraslado traslade_a_secretos(const PropiedadConfiguracion& p, const QString& seccion, const QString& clave);

// A secret the table may still hold: its setting, where the secrets keep it, and its name in the log ("La clave de
// replicación de artículos").
struct SecretoTrasladable {
  PropiedadConfiguracion propiedad;
  QString seccion, clave, nombre;
};
// Every one: the replication password and the three senders' Almera API keys.
const std::vector<SecretoTrasladable>& secretos_trasladables();
// Moves every one the table still holds and writes a line of the program's log (ERRORES.TXT) for each one moved,
// dropped or left; run by an administrator's log-in.
void traslade_secretos_configuracion();
// The value the table still holds for a secret not moved yet, read only; empty once moved.
QString secreto_en_configuracion(const PropiedadConfiguracion& p);

}  // namespace kv
