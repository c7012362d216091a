// The saves of the orders edited in their views (the customer order, the quotation, the purchase order): header and
// lines in one transaction, refused when another desk changed the document after this desk read it, or (a quotation)
// turned it into another document.
#include <QStringList>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/unidad_trabajo.h"
#include "platform/dialogos.h"

namespace kv {

namespace {
const PasosFlujo kPasosPedido{"version", "derivada", "cabecera", "lineas", "auditoria", "confirmar"};
const PasosFlujo kPasosOrden{"version", "cabecera", "lineas", "auditoria", "confirmar"};
}  // namespace

const QStringList& pasos_grabar_pedido() { return kPasosPedido.nombres(); }

const QStringList& pasos_grabar_orden() { return kPasosOrden.nombres(); }

}  // namespace kv

namespace {

// A document saved under its version column.
struct Versionada {
  QString tabla, prefijo;  // PEDIDOS, PEDI: the version column is PEDI_VERSION, the key PEDI_ID
  int tipo = 0;
  int id = 0;
  int version = 0;
  QString rechazo;  // told when another desk saved it first
  // A further refusal read in the transaction, after the version was taken (empty: none).
  std::function<QString(kv::UnidadTrabajo&)> comprobar;
  const kv::PasosFlujo* pasos = nullptr;
  std::function<void(const char*)> paso;
};

// Header and lines in one transaction. The version taken first holds the header row until the commit: a second desk
// saving the same document waits, then finds the version raised and is refused. A refusal or a failure is told,
// nothing is stored and the datasets keep their changes; false then.
bool grabar_versionada(kv::ClientDataSet& cab, kv::ClientDataSet& lin, Versionada& v) {
  QString rechazo;
  try {
    if (cab.editando()) cab.grabar();
    if (lin.editando()) lin.grabar();
    // A second desk saving the same document is refused by the version, never retried.
    kv::UnidadTrabajo(fdm->Ketrova, {}, v.pasos, &v.paso).ejecutar([&](kv::UnidadTrabajo& u) {
      kv::Transaction& t = u.t();
      const auto paso = [&u](const char* nombre) { u.paso(nombre); };
      paso("version");
      uint64_t n = 0;
      try {
        n = kv::ejecutar(t,
                         "UPDATE " + v.tabla + " SET " + v.prefijo + "_VERSION = COALESCE(" + v.prefijo +
                             "_VERSION, 0) + 1 WHERE " + v.prefijo + "_ID = ? AND COALESCE(" + v.prefijo +
                             "_VERSION, 0) = ?",
                         {v.id, v.version});
      } catch (const kv::DbError& e) {
        if (!e.es_conflicto()) throw;
      }
      if (n == 0)
        rechazo = v.rechazo;
      else if (v.comprobar)
        rechazo = v.comprobar(u);
      if (!rechazo.isEmpty()) {
        t.rollback();
      } else {
        paso("cabecera");
        cab.aplicar_cambios(t);
        paso("lineas");
        lin.aplicar_cambios(t);
        paso("auditoria");
        kv::ejecutar(t, "EXECUTE PROCEDURE AUDITE_DOCUMENTO(?, ?, 'U')", {v.tipo, v.id});
        paso("confirmar");
        t.commit();
      }
    });
  } catch (const kv::Abortar&) {
    return false;
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    return false;
  }
  if (!rechazo.isEmpty()) {
    kv::mostrar(rechazo);
    return false;
  }
  cab.confirmar_cambios();
  lin.confirmar_cambios();
  ++v.version;
  return true;
}

}  // namespace

bool Tfdmfact::grabar_pedido(kv::DocumentoPedido& doc) {
  if (!doc.cabecera || !doc.lineas) throw std::invalid_argument("grabar_pedido: faltan los datos del documento");
  Versionada v{.tabla = doc.cotizacion ? "COTIZACIONES" : "PEDIDOS",
               .prefijo = doc.cotizacion ? "COTI" : "PEDI",
               .tipo = doc.cotizacion ? 35 : 34,
               .id = doc.id,
               .version = doc.version,
               .rechazo = doc.cotizacion ? "La cotización fue modificada en otro equipo después de abrirla. No se "
                                           "grabaron los cambios; cierre la ventana y ábrala de nuevo."
                                         : "El pedido fue modificado en otro equipo después de abrirlo. No se grabaron "
                                           "los cambios; cierre la ventana y ábrala de nuevo.",
               .pasos = &kv::kPasosPedido,
               .paso = antes_de_paso_pedido};
  if (doc.cotizacion) {
    const int id = doc.id;
    v.comprobar = [id](kv::UnidadTrabajo& u) -> QString {
      u.paso("derivada");
      if (!kv::valor_unico(u.t(),
                           "SELECT FIRST 1 1 FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 35 AND COFA_IDORI = ? "
                           "AND COFA_CANTCR <> 0",
                           {id})
               .isNull())
        return "La cotización ya fue convertida en otro documento y no se puede modificar.";
      return {};
    };
  }
  if (!grabar_versionada(*doc.cabecera, *doc.lineas, v)) return false;
  doc.version = v.version;
  return true;
}

kv::GrabacionOrden Tfdmcmp::grabar_orden(kv::DocumentoOrdenCompra& doc) {
  if (!doc.cabecera || !doc.lineas) throw std::invalid_argument("grabar_orden: faltan los datos del documento");
  kv::ClientDataSet& lin = *doc.lineas;
  // The line under way: kept with an article, dropped without one.
  if (lin.editando()) {
    if (lin.texto("ARTI_COD").trimmed().isEmpty())
      lin.cancelar();
    else
      lin.grabar();
  }
  // Lines of quantity 0 go; the walk goes on with the line that takes a deleted one's place.
  for (int i = 0; i < lin.registros();) {
    if (!kv::decimal_de(lin.valor(i, "OCDE_CANT")).esCero()) {
      ++i;
      continue;
    }
    lin.ir_a(i);
    lin.borrar();
  }
  if (lin.vacio()) return kv::GrabacionOrden::SinLineas;
  // The stored total, not one figured again.
  if (!doc.pedido_minimo.esCero() && kv::decimal_de(doc.cabecera->valor("ORDC_TOTAL")) < doc.pedido_minimo) {
    kv::mostrar("El monto de la orden de compra es inferior al pedido mínimo aceptado por el proveedor.");
    return kv::GrabacionOrden::Minimo;
  }
  Versionada v{.tabla = "ORDENES_COMPRA",
               .prefijo = "ORDC",
               .tipo = 23,
               .id = doc.id,
               .version = doc.version,
               .rechazo =
                   "La orden de compra fue modificada en otro equipo después de abrirla. No se grabaron los "
                   "cambios; cierre la ventana y ábrala de nuevo.",
               .pasos = &kv::kPasosOrden,
               .paso = antes_de_paso_orden};
  if (!grabar_versionada(*doc.cabecera, lin, v)) return kv::GrabacionOrden::Rehusada;
  doc.version = v.version;
  return kv::GrabacionOrden::Grabada;
}
