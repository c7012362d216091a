#include "data/errores.h"

#include <QDateTime>

#include "data/dm.h"
#include "data/fb.h"
#include "platform/instalacion.h"
#include "platform/registro_errores.h"

namespace kv {
namespace {

// The text between the first two double quotes at or after 'desde'.
QString entre_comillas(const QString& m, int desde = 0) {
  int a = m.indexOf('"', desde);
  if (a < 0) return QString();
  int b = m.indexOf('"', a + 1);
  return b < 0 ? QString() : m.mid(a + 1, b - a - 1);
}

// The table of the engine's refusal that begins with 'clase' ("violation of PRIMARY or UNIQUE KEY constraint
// "PK_X" on table "X""): empty when the message is not one.
QString tabla_rechazada(const QString& m, const char* clase) {
  const int v = m.indexOf(QLatin1String(clase));
  if (v < 0) return QString();
  const int t = m.indexOf("on table", v);
  return t < 0 ? QString() : entre_comillas(m, t);
}

// What the user may do about a refusal that ended the action.
const QString kQueHacer =
    QStringLiteral(" Presione F2 para intentarlo de nuevo; si vuelve a pasar, llame al administrador del sistema.");

QString con_consejo(const QString& texto, const ContextoError& ctx) {
  return ctx.termina_accion ? texto + kQueHacer : texto;
}

}  // namespace

const QString kConexionPerdida = QStringLiteral(
    "Se perdió la conexión con el servidor de la base de datos. El programa se conecta de nuevo en la próxima "
    "acción, en cuanto el servidor responda; si no responde, llame al administrador del sistema.");

QString traducir_error(const QString& m, const ContextoError& ctx) {
  // The server stopped or the network failed, whatever was running: said as what it is, the engine's text after it.
  if (ctx.conexion_perdida) return kConexionPerdida + " " + m;
  // The engine's "I/O error during "write" operation for file "..." / Error while trying to write to file / No space
  // left on device" is not a missing file: the disk is full and the transaction was undone.
  if (ctx.disco_lleno) {
    const QString archivo =
        m.contains(QLatin1String("for file")) ? entre_comillas(m, m.indexOf("for file")) : QString();
    return "No queda espacio en el disco del servidor para la base de datos" +
           (archivo.isEmpty() ? QString() : " " + archivo) +
           ": no se grabó nada. Libere espacio en ese disco e intente de nuevo. " + m;
  }
  // Another desk's lock outlasted the store's bound: the engine's "deadlock / update conflicts with concurrent
  // update / concurrent transaction number is ..." means nothing to the user.
  if (ctx.conflicto && ctx.origen != OrigenError::ClienteDataSet)
    return con_consejo(QStringLiteral("Otro equipo estaba grabando los mismos datos al mismo tiempo."), ctx);
  switch (ctx.origen) {
    case OrigenError::Actualizacion:
      if (m.contains("violation of PRIMARY")) return "Ya existe el registro en la tabla " + ctx.tabla + " " + m;
      if (m.contains("violation of FOREIGN"))
        return "Está borrando o insertando un registro en la tabla " + ctx.tabla +
               " que tiene una relación con otra tabla. " + m;
      return m;
    case OrigenError::ClienteDataSet: {
      QString p = m.left(30);
      if (p == "Cannot delete master record wi") return "Error. Borre antes los detalles dependientes del registro.";
      if (p.startsWith("Fie")) {
        QString t = "Los campos ";
        for (const auto& c : ctx.titulos_requeridos) t += c + ", ";
        return t + " son obligatorios.";
      }
      if (p.startsWith("key")) {
        QString t = "Ya existe un registro con el mismo ";
        for (const auto& c : ctx.titulos_indice) t += c + " ";
        return t + ". " + m;
      }
      return m;
    }
    case OrigenError::General:
      break;
  }
  if (!ctx.de_base_datos) return "Se presento el siguiente error: " + m;
  // An exception raised by the company database's own procedures carries its Spanish text on the third line,
  // after the engine's "exception N" and the exception's name (the place in the procedure follows).
  if (m.startsWith("exception ")) {
    QStringList lineas = m.split('\n', Qt::SkipEmptyParts);
    if (lineas.size() >= 3) {
      QString texto = lineas[2].trimmed();
      if (texto.startsWith('-')) texto.remove(0, 1);
      return texto;
    }
  }
  if (m.contains("Your user name and password are not defined"))
    return "El nombre de Usuario o la clave son incorrectas.";
  // The Firebird 3 client says: I/O error during "open" operation for file "/path/x.fdb". The same words with the
  // "lock" operation mean the file is there but another program on this machine holds it with its own engine (the
  // program opened twice on a local database): not a missing file.
  int io = m.indexOf("I/O error");
  if (io >= 0) {
    int f = m.indexOf("for file", io);
    if (f >= 0 && m.contains("Database already opened with engine instance"))
      return "La base de datos " + entre_comillas(m, f) +
             " está abierta por otro programa de este equipo: ciérrelo e intente de nuevo.";
    if (f >= 0) return "No se encontró el archivo o la ruta " + entre_comillas(m, f);
  }
  if (m.contains("Unable to complete network request"))
    return "No se encontró el equipo servidor con nombre " + entre_comillas(m);
  // A key the engine refused in a store's own statement (no dataset to name): the table its message names, and
  // nothing of the engine's wording, which the error log keeps.
  if (const QString tabla = tabla_rechazada(m, "violation of PRIMARY"); !tabla.isEmpty())
    return con_consejo("Ya existe el registro en la tabla " + tabla + ".", ctx);
  if (const QString tabla = tabla_rechazada(m, "violation of FOREIGN"); !tabla.isEmpty())
    return "Está borrando o insertando un registro en la tabla " + tabla + " que tiene una relación con otra tabla.";
  return "Se presento el siguiente error: " + m;
}

QString anotar_y_traducir(const std::exception& e) {
  const auto* dbe = dynamic_cast<const DbError*>(&e);
  const QString m = dbe ? dbe->mensaje() : QString::fromUtf8(e.what());
  anotar_error(m);
  ContextoError ctx;
  ctx.de_base_datos = dbe != nullptr;
  ctx.conflicto = dbe && dbe->es_conflicto();
  ctx.conexion_perdida = dbe && dbe->es_conexion_perdida();
  ctx.disco_lleno = dbe && dbe->es_disco_lleno();
  return traducir_error(m, ctx);
}

void anotar_error(const QString& texto) {
  if (auto dir = directorio_instalacion()) registrar_error(*dir, fdm->usuario, texto, QDateTime::currentDateTime());
}

}  // namespace kv
