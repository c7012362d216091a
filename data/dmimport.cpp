/*
 * Stores and voids the expense lines of an import invoice, posts the invoice and its closing, and
 * looks up carriers and bonded warehouses. Both line operations hand their work to
 * en_transaccion_gastos, which runs the transaction, repeats it on a lock conflict and tells
 * failures. Since the work can run more than once, it reads the invoice's state and next number
 * afresh each time. The dataset's pending changes are confirmed only once the commit has
 * succeeded.
 */
#include "data/dmimport.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/unidad_trabajo.h"
#include "platform/dialogos.h"

namespace kv {
const QStringList& pasos_gasto_importacion() {
  // The names must match the texts passed to antes_de_paso_gasto below, in the same order.
  static const QStringList pasos{"numero", "gastos", "confirmar"};
  return pasos;
}
}  // namespace kv

namespace {

const char* const kGastoEnCurso =
    "Otro equipo está grabando gastos de esta factura de importación en este momento. Intente de nuevo.";

// Runs one unit of work over the lines in its own transaction, again when another desk's lock made it fail (an
// attempt per desk). The lines' change log is forgotten only after the commit; a failure is told once the
// transaction is rolled back.
// `trabajo` returns a refusal to tell (nothing written) or an empty text.
bool en_transaccion_gastos(kv::ClientDataSet& gastos, const std::function<QString(kv::UnidadTrabajo&)>& trabajo) {
  // Assigned again on each attempt, so a refusal from an earlier attempt does not outlive a retry.
  QString rechazo;
  try {
    kv::UnidadTrabajo(fdm->Ketrova, {.intentos = kv::kIntentosEquipos, .aviso = kGastoEnCurso})
        .ejecutar([&](kv::UnidadTrabajo& u) {
          rechazo = trabajo(u);
          // Rolled back here and told only after the unit of work has ended, so the invoice's row
          // is not kept locked while the message is on screen.
          if (!rechazo.isEmpty()) u.t().rollback();
        });
  } catch (const kv::Abortar&) {
    // An abort ends with false and does not go through ManejarError, unlike other exceptions.
    return false;
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  if (!rechazo.isEmpty()) {
    kv::mostrar(rechazo);
    return false;
  }
  gastos.confirmar_cambios();
  return true;
}

}  // namespace

Tfdmimport::Tfdmimport(QObject* parent) : QObject(parent) {
  setObjectName("fdmimport");
  CTerceros = new kv::ClientDataSet("CTerceros", this);
  CTerceros->set_sql(
      "SELECT T.TERC_NIT, T.TERC_NOM, R.TRIN_CODIGO FROM TERCEROS T "
      "JOIN TRANSPORTADORES_INTERNAC R ON R.TERC_NIT = T.TERC_NIT WHERE T.TERC_TRANS = 'S' ORDER BY T.TERC_NOM");
  Cdepositos = new kv::ClientDataSet("Cdepositos", this);
  Cdepositos->set_sql(
      "SELECT D.DETO_COD, T.TERC_NIT, T.TERC_NOM FROM TERCEROS T JOIN DEPOSITOS D ON D.TERC_NIT = T.TERC_NIT "
      "WHERE T.TERC_DEPOS = 'S' ORDER BY T.TERC_NOM");
  // The lists get their connection only if fdm already exists, so it has to be created before this
  // module.
  if (fdm) {
    CTerceros->set_conexion(&fdm->Ketrova);
    Cdepositos->set_conexion(&fdm->Ketrova);
  }
}

int Tfdmimport::contabilice_facturai(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::facturai, id_doc, id_interfaz, fecha);
}

int Tfdmimport::contabilice_cierrefaci(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::cierrefaci, id_doc, id_interfaz, fecha);
}

QString Tfdmimport::nombre_transportador(const QString& nit) {
  return kv::valor_unico(fdm->Ketrova,
                         "SELECT T.TERC_NOM FROM TERCEROS T JOIN TRANSPORTADORES_INTERNAC R ON R.TERC_NIT = T.TERC_NIT "
                         "WHERE T.TERC_NIT = ? AND T.TERC_TRANS = 'S'",
                         {nit})
      .toString();
}

QString Tfdmimport::nombre_deposito(int codigo) {
  auto filas = kv::filas(fdm->Ketrova,
                         "SELECT D.DETO_COD, T.TERC_NOM FROM DEPOSITOS D JOIN TERCEROS T ON T.TERC_NIT = D.TERC_NIT "
                         "WHERE D.DETO_COD = ? AND T.TERC_DEPOS = 'S'",
                         {codigo});
  // Overwritten by each look-up, so an unknown code also clears the one found before. A warehouse
  // whose third party lacks TERC_DEPOS 'S' counts as not found.
  codigo_deposito = filas.empty() ? 0 : filas.front()[0].toInt();
  return filas.empty() ? QString() : filas.front()[1].toString();
}

bool Tfdmimport::grabar_gastos(kv::ClientDataSet& gastos, int id) {
  if (gastos.editando()) gastos.grabar();
  const auto paso = [this](const char* nombre) {
    if (antes_de_paso_gasto) antes_de_paso_gasto(nombre);
  };
  // Both handlers are saved before the transaction starts, so a repeated attempt wraps the
  // caller's hook and not the wrapper of the attempt before.
  const auto hook = gastos.antes_actualizar;
  const auto error = gastos.error_actualizacion;
  gastos.error_actualizacion = nullptr;
  const bool ok = en_transaccion_gastos(gastos, [&](kv::UnidadTrabajo& u) -> QString {
    kv::Transaction& t = u.t();
    paso("numero");
    // The procedure locks the invoice's row: desks storing expenses of one invoice number them one after another.
    const auto f = u.bloquee_en_su_turno("SELECT ITEM, ESTADO, ANULADO FROM ITEM_GASTO_IMPORTACION(?)", {id});
    const QString estado = f.empty() ? QString() : kv::texto_valor(f[0][1]).trimmed();
    if (estado.isEmpty()) return "No se encontró la factura de importación " + QString::number(id) + ".";
    // The first number to give out: if 5 is read, two new lines become 5 and 6. A repeated attempt
    // reads it again, so numbers from a rolled-back one are not carried on.
    int item = f[0][0].toInt();
    bool hay_nuevas = false;
    // Only inserted lines count: changes to lines already stored are still applied when the
    // invoice is void or closed.
    for (int i = 0; i < gastos.filas_guardadas(); ++i)
      if (gastos.cambio_fila(i) == kv::TipoActualizacion::Insertar) hay_nuevas = true;
    if (hay_nuevas && kv::texto_valor(f[0][2]).trimmed() == "S")
      return "La factura de importación está anulada: no admite gastos nuevos.";
    if (hay_nuevas && estado == "C") return "La factura de importación está cerrada: no admite gastos nuevos.";
    // Invoice key and line number are set as each line is applied, not when it is typed, because
    // the number is certain only under the lock. The caller's hook runs afterwards and already
    // sees both values.
    gastos.antes_actualizar = [&](kv::ClientDataSet& ds, kv::Transaction& tr, int fila, kv::TipoActualizacion tipo) {
      if (tipo == kv::TipoActualizacion::Insertar) {
        ds.set_valor_fila(fila, "FAPO_ID", id);
        ds.set_valor_fila(fila, "FPGA_ITEM", item++);
      }
      if (hook) hook(ds, tr, fila, tipo);
    };
    paso("gastos");
    gastos.aplicar_cambios(t);
    paso("confirmar");
    return {};
  });
  // Restored after success and failure alike. The wrapper refers to variables of the finished unit
  // of work, so it must not stay on the dataset.
  gastos.antes_actualizar = hook;
  gastos.error_actualizacion = error;
  return ok;
}

bool Tfdmimport::anule_gasto(kv::ClientDataSet& gastos) {
  if (gastos.vacio()) return false;
  // An edit under way is dropped first, so its half-typed values are not stored along with the
  // void mark.
  if (gastos.editando()) gastos.cancelar();
  gastos.editar();
  gastos.set_valor("FPGA_ANULADO", "S");
  gastos.grabar();
  const auto error = gastos.error_actualizacion;
  gastos.error_actualizacion = nullptr;
  // No refusal is returned here, so a void fails only through an exception or an abort.
  const bool ok = en_transaccion_gastos(gastos, [&](kv::UnidadTrabajo& u) -> QString {
    if (antes_de_paso_gasto) antes_de_paso_gasto("gastos");
    gastos.aplicar_cambios(u.t());
    if (antes_de_paso_gasto) antes_de_paso_gasto("confirmar");
    return {};
  });
  gastos.error_actualizacion = error;
  // Takes the void mark back out of the dataset; otherwise the line would show as voided and a
  // later store would send it.
  if (!ok) gastos.descartar_cambios();
  return ok;
}
