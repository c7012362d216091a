// The saves of the inventory area's two editable documents: a stock adjustment's counting sheet (header and lines,
// and when it stops being a sheet its stock movements and its posting) and a transfer's delivery confirmation, each
// one transaction that locks the document and re-reads what another desk may have changed first.
#include <QHash>
#include <QStringList>
#include <QVariant>

#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/unidad_trabajo.h"
#include "platform/dialogos.h"

namespace kv {

namespace {
const PasosFlujo kPasosAjuste{"version",         "cabecera",    "lineas",   "movimientos",
                              "contabilizacion", "comprobante", "confirmar"};
const PasosFlujo kPasosTraslado{"bloqueo", "confirmacion", "confirmar"};
}  // namespace

const QStringList& pasos_grabar_ajuste() { return kPasosAjuste.nombres(); }

const QStringList& pasos_confirmar_traslado() { return kPasosTraslado.nombres(); }

}  // namespace kv

namespace {

constexpr int kTipoTraslado = 13;
constexpr int kTipoAjuste = 14;
// A second desk saving the same sheet is refused by the version, never retried.
const kv::PoliticaReintento kUnIntento{};
// The transfer's row is waited for in its turn; an attempt per desk when another desk changed a row meanwhile.
const kv::PoliticaReintento kTrasladoEnCurso{
    .intentos = kv::kIntentosEquipos,
    .aviso = "Otro equipo está grabando este traslado en este momento. Intente de nuevo."};

const char* kModificado =
    "El ajuste fue modificado en otro equipo después de abrirlo. No se grabaron los cambios; cierre la ventana y "
    "ábrala de nuevo.";
const char* kAplicado =
    "El ajuste ya fue aplicado y ya no es una hoja de conteo. No se grabaron los cambios; cierre la ventana y ábrala "
    "de nuevo.";
const char* kAjusteAnulado = "El ajuste está anulado: no se puede grabar.";
const char* kSinAccesoAjustesTraslados = "Acceso no permitido. comuníquese con el administrador del sistema.";

QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

std::optional<QString> traslado_confirmado(kv::Transaction& t, int id) {
  const auto f =
      kv::filas(t, "SELECT PREF_PRE, TRAN_NUMERO FROM TRASFERENCIAS WHERE TRAN_ID = ? AND TRAN_CONFIRMA = 'S'", {id});
  if (f.empty()) return std::nullopt;
  return "La entrega del traslado " + texto(f[0][0]) + " " + texto(f[0][1]) + " quedó confirmada.";
}

// The user's right, read in the flow's transaction (administrators have every right).
bool acceso_en(kv::Transaction& t, const QString& modulo, int opcion) {
  if (fdm->principal().es_administrador) return true;
  return texto(kv::valor_unico(t,
                               "SELECT ACUS_SI FROM ACCESO_USUARIO WHERE USER_COD = ? AND ACUS_MODULO = ? AND "
                               "ACUS_OPCION = ?",
                               {fdm->usuario, modulo, opcion})) == "S";
}

// What the sheet's lines cannot be stored with, told before anything is written: a line whose count was erased (an
// empty count is no count of zero: it would move the whole balance), and a second line of an article, warehouse and
// lot already counted (each would move the whole balance again). Empty when none.
QString rechazo_lineas(const kv::ClientDataSet& cab, const kv::ClientDataSet& lin) {
  const QString bodega = texto(cab.valor("BODE_COD"));
  QHash<QString, int> vistas;
  for (int i = 0; i < lin.registros(); ++i) {
    const QString art = texto(lin.valor(i, "ARTI_COD"));
    if (art.isEmpty()) continue;
    const QString linea = QString::number(i + 1);
    if (lin.valor(i, "AJUS_EXNUE").isNull())
      return "La línea " + linea + " (" + art + " " + texto(lin.valor(i, "AJDE_DESC")) +
             ") no tiene conteo: escriba la cantidad contada, 0 si no encontró ninguna.";
    const QString bod = texto(lin.valor(i, "BODE_COD")).isEmpty() ? bodega : texto(lin.valor(i, "BODE_COD"));
    const QString lote = texto(lin.valor(i, "AJUS_LOTE"));
    const QString clave = art + '\n' + bod + '\n' + lote;
    if (const auto it = vistas.constFind(clave); it != vistas.constEnd())
      return "La línea " + linea + " repite el artículo " + art + (lote.isEmpty() ? QString() : ", lote " + lote) +
             ", de la bodega " + bod + " de la línea " + QString::number(*it) +
             ": cada una ajustaría todo el saldo. Deje una sola línea con todo lo contado.";
    vistas.insert(clave, i + 1);
  }
  return {};
}

}  // namespace

kv::FilaContableVista TfdmInv::fila_contable(int tipo) {
  return kv::fila_contable(tipo == kTipoAjuste ? kv::Contable::ajuste : kv::Contable::traslamercancia, fdmInv);
}

kv::Decimal TfdmInv::saldo_conteo(const QString& articulo, const QString& bodega, const QString& lote,
                                  const QDate& fecha) {
  // A read-only transaction: nothing to commit, so no forced write for each line typed.
  kv::Transaction t(fdm->Ketrova, true);
  if (!lote.isEmpty())
    return kv::decimal_de(
        kv::valor_unico(t, "SELECT SALDO FROM SALDO_LOTE_FECHA(?, ?, ?, ?)", {articulo, bodega, lote, fecha}));
  return kv::decimal_de(kv::valor_unico(t, "SELECT SALDO FROM SALDO_INVENTARIO(?, ?, ?)", {articulo, bodega, fecha}));
}

kv::GrabacionAjuste TfdmInv::grabar_ajuste(kv::DocumentoAjuste& doc) {
  if (!doc.cabecera || !doc.lineas) throw std::invalid_argument("grabar_ajuste: faltan los datos del documento");
  kv::ClientDataSet& cab = *doc.cabecera;
  kv::ClientDataSet& lin = *doc.lineas;
  QString rechazo;
  bool ajusta = false;
  kv::Contabilizacion posteo;
  QString sin_comprobante;
  try {
    if (cab.editando()) cab.grabar();
    if (lin.editando()) lin.grabar();
    if (const QString r = rechazo_lineas(cab, lin); !r.isEmpty()) {
      kv::mostrar(r);
      return kv::GrabacionAjuste::Rehusada;
    }
    ajusta = texto(cab.valor("AJUS_NOAJUSTAR")) != "S";
    kv::UnidadTrabajo(fdm->Ketrova, kUnIntento, &kv::kPasosAjuste, &antes_de_paso_ajuste)
        .ejecutar([&](kv::UnidadTrabajo& u) {
          kv::Transaction& t = u.t();
          const auto paso = [&u](const char* nombre) { u.paso(nombre); };
          // The version taken here holds the header until the commit: a second desk saving the same sheet waits, then
          // finds it raised (or the sheet adjusted) and is refused.
          paso("version");
          uint64_t n = 0;
          try {
            n = kv::ejecutar(
                t,
                "UPDATE AJUSTES SET AJUS_VERSION = AJUS_VERSION + 1 WHERE AJUS_ID = ? AND AJUS_VERSION = ? "
                "AND AJUS_NOAJUSTAR = 'S' AND AJUS_ANULADO <> 'S'",
                {doc.id, doc.version});
          } catch (const kv::DbError& e) {
            if (!e.es_conflicto()) throw;
          }
          if (n == 0) {
            t.rollback();
            const auto f =
                kv::filas(fdm->Ketrova, "SELECT AJUS_NOAJUSTAR, AJUS_ANULADO FROM AJUSTES WHERE AJUS_ID = ?", {doc.id});
            if (f.empty())
              rechazo = "No se encuentra el ajuste solicitado";
            else if (texto(f[0][1]) == "S")
              rechazo = kAjusteAnulado;
            else if (texto(f[0][0]) != "S")
              rechazo = kAplicado;
            else
              rechazo = kModificado;
          } else {
            paso("cabecera");
            cab.aplicar_cambios(t);
            paso("lineas");
            lin.aplicar_cambios(t);
            if (ajusta) {
              paso("movimientos");
              kv::ejecutar(t, "EXECUTE PROCEDURE MUEVA_AJUSTE(?)", {doc.id});
              paso("contabilizacion");
              posteo = kv::prepare_contabilizacion(t, kv::Contable::ajuste, doc.id, doc.interfaz, doc.fecha);
              if (posteo.id != 0 && !posteo.revisar) {
                // A voucher the database refuses leaves the entry prepared, never the adjustment unsaved.
                if (auto fallo = u.en_punto_de_guardado("KV_COMPROBANTE_AJUSTE", [&] {
                      paso("comprobante");
                      kv::contabiliza_pendiente(t, posteo.id);
                    }))
                  sin_comprobante = *fallo;
              }
            }
            paso("confirmar");
            t.commit();
          }
        });
  } catch (const kv::Abortar&) {
    return kv::GrabacionAjuste::Rehusada;
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return kv::GrabacionAjuste::Rehusada;
  }
  if (!rechazo.isEmpty()) {
    kv::mostrar(rechazo);
    return kv::GrabacionAjuste::Rehusada;
  }
  cab.confirmar_cambios();
  lin.confirmar_cambios();
  ++doc.version;
  if (!ajusta) return kv::GrabacionAjuste::Grabada;

  for (const QString& m : posteo.mensajes) kv::mostrar(m);
  if (!sin_comprobante.isEmpty())
    kv::mostrar("El ajuste quedó grabado con su contabilización pendiente: " + sin_comprobante);
  if (posteo.id != 0 && posteo.revisar) {
    fdm->revisar_contabilizacion = true;
    kv::revisar_y_contabilizar(doc.ventana, fila_contable(kTipoAjuste),
                               {doc.id, texto(cab.valor("PREF_PRE")), doc.fecha}, posteo.id, true);
  } else if (posteo.id != 0 && sin_comprobante.isEmpty()) {
    // The voucher made with the save, named as F11 names it.
    kv::avise_comprobante(kTipoAjuste, doc.id);
  }
  return kv::GrabacionAjuste::Ajustada;
}

kv::ConfirmacionTraslado TfdmInv::confirme_traslado(qlonglong id, bool confirmada) {
  if (!confirmada) {
    kv::mostrar("Marque \"Entrega confirmada\" para confirmar la entrega del traslado.");
    return kv::ConfirmacionTraslado::Rehusada;
  }
  QString rechazo;
  bool ya = false;
  try {
    kv::UnidadTrabajo unidad(fdm->Ketrova, kTrasladoEnCurso, &kv::kPasosTraslado, &antes_de_paso_traslado);
    // After a lost connection the confirmation is read by the transfer's key: stored or not, the user is told.
    unidad.documento({.tipo = "TRASFERENCIAS",
                      .clave = [id] { return int(id); },
                      .grabado = traslado_confirmado,
                      .no_grabado = "La entrega del traslado no se confirmó; confírmela de nuevo."});
    unidad.ejecutar([&](kv::UnidadTrabajo& u) {
      kv::Transaction& t = u.t();
      const auto paso = [&u](const char* nombre) { u.paso(nombre); };
      rechazo.clear();
      ya = false;
      paso("bloqueo");
      // Desks confirming the same transfer take its row one after another: the later one finds it confirmed.
      const auto f = u.bloquee_en_su_turno(
          "SELECT TRAN_CONFIRMA, TRAN_BODDES FROM TRASFERENCIAS WHERE TRAN_ID = ? WITH LOCK", {id});
      if (f.empty()) {
        rechazo = "No se encuentra el traslado solicitado";
      } else if (texto(f[0][0]) == "S") {
        ya = true;
        rechazo = "La entrega de este traslado ya fue confirmada.";
      } else if (!acceso_en(t, "INVENTARIO", 33)) {
        rechazo = kSinAccesoAjustesTraslados;
      } else if (fdm->sucursal != 0 &&
                 kv::valor_unico(t, "SELECT SUCU_ID FROM BODEGA WHERE BODE_COD = ?", {f[0][1]}).toInt() !=
                     fdm->sucursal) {
        rechazo = "La bodega destino del traslado no es de su sucursal: no puede confirmar su entrega.";
      }
      if (!rechazo.isEmpty()) {
        t.rollback();
      } else {
        paso("confirmacion");
        kv::ejecutar(t, "UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'S', TRAN_USUARIO = ? WHERE TRAN_ID = ?",
                     {fdm->usuario, id});
        paso("confirmar");
        t.commit();
      }
    });
  } catch (const kv::Abortar&) {
    return kv::ConfirmacionTraslado::Fallida;
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return kv::ConfirmacionTraslado::Fallida;
  }
  if (rechazo.isEmpty()) return kv::ConfirmacionTraslado::Confirmada;
  kv::mostrar(rechazo);
  return ya ? kv::ConfirmacionTraslado::YaConfirmada : kv::ConfirmacionTraslado::Rehusada;
}
