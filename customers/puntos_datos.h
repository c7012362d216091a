// What the salespeople's points and targets store: the initial points read from a text file and loaded in one
// go, and the redemptions (a salesperson's points exchanged for a prize), numbered and keyed inside the storing
// transaction. The database writes each redemption's points movement with it and reverses it on cancelling.
// Example: desks 1 and 2 redeem at once; one stores "000007", the other meets that number, tries again and stores
// "000008"; nobody is told of the meeting.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "data/decimal.h"

namespace kv {
class Attachment;
}

namespace kv::puntos {

// The lines of a comma-separated text: a line ends at CR LF, CR or LF (the last one also without an end); a
// field in double quotes may hold commas and line ends, and "" inside it is one quote. Empty lines are skipped.
// Each line keeps its number in the file (from 1).
struct LineaArchivo {
  int numero = 0;
  QStringList campos;
};
std::vector<LineaArchivo> lea_csv(const QByteArray& contenido);

// One salesperson's initial points.
struct PuntosIniciales {
  int linea = 0;
  int vendedor = 0;
  Decimal puntos;
};

// Refusal of a whole file: the message names the line; nothing was stored.
struct ErrorArchivo : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The initial points of a file's lines: field 1 the salesperson's code, field 2 the points ('.' or ',' as the
// decimal mark); a line whose first field is empty is skipped. Throws ErrorArchivo for a code or points that are
// no number, naming the line.
std::vector<PuntosIniciales> puntos_iniciales(const std::vector<LineaArchivo>& lineas);

// Stores the initial points as movements of type 31 dated `fecha`, in ONE transaction: a code that is no
// salesperson refuses the file (ErrorArchivo naming its line) and nothing is stored. `avance` is told the rows
// written so far and may return false to cancel (nothing stored). Returns the rows stored.
int importe_puntos_iniciales(Attachment& att, const std::vector<PuntosIniciales>& filas, const QDate& fecha,
                             const std::function<bool(int hechas)>& avance = {});

// A redemption as the window holds it.
struct Redencion {
  int id = 0;      // 0 until stored
  QString numero;  // the number shown; the stored one may be higher when another desk took it
  QDate fecha;
  int vendedor = 0;
  Decimal puntos;
  QString premio;
};

// The number the next redemption would take: the highest + 1, six digits ("000001" for the first).
QString siguiente_numero(Attachment& att);

// The redemption stored with key 0 and never completed, when there is one.
std::optional<Redencion> redencion_incompleta(Attachment& att);

// Stores a redemption in ONE transaction: its key (CAMBIE_ID_REDPTOSV), its number (the highest + 1; a
// redemption taken up from key 0 keeps its own), the row (the database writes the points movement). A number
// or row that another desk stored meanwhile is tried again with fresh values; any other refusal throws with
// nothing stored. Returns the redemption as stored.
Redencion grabe_redencion(Attachment& att, Redencion r, bool incompleta);

// The steps of grabe_redencion, as antes_de_paso names them ("clave", "numero", "redencion", "confirmar").
const QStringList& pasos_redencion();
// Tests stop the store here: called with each step's name before it runs.
extern std::function<void(const char* paso)> antes_de_paso;

// Cancels a valid redemption ('N' -> 'S'); the database writes back its points. False when it was no longer valid.
bool anule_redencion(Attachment& att, int id);
// Deletes a cancelled redemption and its points movements. False when there was none.
bool borre_redencion(Attachment& att, int id);

}  // namespace kv::puntos
