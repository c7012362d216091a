// The save of an order or a quotation edited in its view: header and lines in one transaction, refused when
// another desk changed the document after this desk read it, or (a quotation) turned it into another document.
#include <QStringList>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/dialogos.h"

namespace kv {

const QStringList& pasos_grabar_pedido() {
  static const QStringList pasos{"version", "derivada", "cabecera", "lineas", "auditoria", "confirmar"};
  return pasos;
}

}  // namespace kv

bool Tfdmfact::grabar_pedido(kv::DocumentoPedido& doc) {
  if (!doc.cabecera || !doc.lineas) throw std::invalid_argument("grabar_pedido: faltan los datos del documento");
  auto paso = [this](const char* nombre) {
    if (antes_de_paso_pedido) antes_de_paso_pedido(nombre);
  };
  kv::ClientDataSet& cab = *doc.cabecera;
  kv::ClientDataSet& lin = *doc.lineas;
  const QString tabla = doc.cotizacion ? "COTIZACIONES" : "PEDIDOS";
  const QString pre = doc.cotizacion ? "COTI" : "PEDI";
  const int tipo = doc.cotizacion ? 35 : 34;
  QString rechazo;
  try {
    if (cab.editando()) cab.grabar();
    if (lin.editando()) lin.grabar();
    kv::Transaction t(fdm->Ketrova);
    // The version taken here holds the header row until the commit: a second desk saving the same document waits,
    // then finds the version raised and is refused.
    paso("version");
    uint64_t n = 0;
    try {
      n = kv::ejecutar(t,
                       "UPDATE " + tabla + " SET " + pre + "_VERSION = COALESCE(" + pre + "_VERSION, 0) + 1 WHERE " +
                           pre + "_ID = ? AND COALESCE(" + pre + "_VERSION, 0) = ?",
                       {doc.id, doc.version});
    } catch (const kv::DbError& e) {
      if (!e.es_conflicto()) throw;
    }
    if (n == 0) {
      rechazo = doc.cotizacion ? "La cotización fue modificada en otro equipo después de abrirla. No se grabaron "
                                 "los cambios; cierre la ventana y ábrala de nuevo."
                               : "El pedido fue modificado en otro equipo después de abrirlo. No se grabaron los "
                                 "cambios; cierre la ventana y ábrala de nuevo.";
    } else if (doc.cotizacion) {
      paso("derivada");
      if (!kv::valor_unico(t,
                           "SELECT FIRST 1 1 FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 35 AND COFA_IDORI = ? "
                           "AND COFA_CANTCR <> 0",
                           {doc.id})
               .isNull())
        rechazo = "La cotización ya fue convertida en otro documento y no se puede modificar.";
    }
    if (!rechazo.isEmpty()) {
      t.rollback();
    } else {
      paso("cabecera");
      cab.aplicar_cambios(t);
      paso("lineas");
      lin.aplicar_cambios(t);
      paso("auditoria");
      kv::ejecutar(t, "EXECUTE PROCEDURE AUDITE_DOCUMENTO(?, ?, 'U')", {tipo, doc.id});
      paso("confirmar");
      t.commit();
    }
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
  ++doc.version;
  return true;
}
