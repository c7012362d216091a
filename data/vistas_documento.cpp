/*
 * Opens a document's window by leaving the id in a data-module field before the window is built,
 * since the opener `abrir` receives only the class name. One path finds the field by document type
 * in a table, the other always uses the two hand-over fields of fdm. Both write first, call
 * `abrir` second and empty the fields again when nothing opened.
 */
#include "data/vistas_documento.h"

#include <algorithm>

#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmimport.h"
#include "data/modulos.h"

namespace kv {

namespace {

// Built on each call: the data modules are made at start-up, after the table's first reader may have run.
std::vector<VistaTipo> tabla_vistas() {
  // Taking a member's address goes through each module pointer, so every module named here must
  // exist, whatever type is asked for. Types may share a field: 21 and 31 both fill
  // fdmfact->id_factura and differ by class alone.
  return {
      {11, &fdmInv->id_entrada, "Tfedtentrada"},
      {12, &fdmInv->id_salida, "Tfedtsalidas"},
      {13, &fdmInv->id_traslado, "Tfedttraslado"},
      {14, &fdmInv->id_ajuste, "Tfedtajuste"},
      {15, &fdmInv->id_ensamble, "Tfedtensambles"},
      {16, &fdmInv->id_desensamble, "Tfedtdesensamble"},
      {21, &fdmfact->id_factura, "Tfconsfactcomp"},
      {22, &fdmfact->id_remision, "Tfconsremiprov"},
      {23, &fdmfact->id_pedido, "Tfconsordencomp"},
      {24, &fdmfact->id_devolucion, "Tfconsdevolcomp"},
      {27, &fdmInv->id_plan_produccion, "Tfedtplanproduc"},
      {31, &fdmfact->id_factura, "Tfconsfactventa"},
      {32, &fdmfact->id_remision, "Tfconsremision"},
      {33, &fdmfact->id_devolucion, "Tfconsdevolucion"},
      {34, &fdmfact->id_pedido, "Tfconspedido"},
      {35, &fdmfact->id_cotizacion, "Tfconscotizacion"},
      {41, &fdmcar->id_notadb, "Tfconsnotadebicar"},
      {42, &fdmcar->id_notacr, "Tfconsnotacredcar"},
      {43, &fdmcar->id_aplicacion, "TfaplicacionCaR"},
      {45, &fdmcar->id_anticipo, "Tfconsanticipocar"},
      {48, &fdmfact->id_credito, "Tfconscausacredito"},
      {51, &fdmcxp->id_notadb, "Tfnotasdebito2"},
      {52, &fdmcxp->id_notacr, "Tfnotascredito2"},
      {53, &fdmcxp->id_aplicacion, "Tfconsaplicacxp"},
      {55, &fdmcxp->id_anticipo, "Tfconsanticipocxp"},
      {61, &fdmcja->id_recibo, "Tfconsrecicaja"},
      {62, &fdmcja->id_egreso, "Tfconsegresos"},
      {77, &fdmbnc->id_devolcheq, "Tfconsdevolucioncheque"},
      {137, &fdmimport->id_facturai, "TFconsfactpro"},
  };
}

}  // namespace

std::optional<VistaTipo> vista_de_tipo(int tipo) {
  // The row is returned as a copy; its campo points into the data module, not into this temporary
  // table.
  for (const VistaTipo& v : tabla_vistas())
    if (v.tipo == tipo) return v;
  return std::nullopt;
}

bool abrir_vista_documento(int tipo, const QString& id, const std::vector<int>& ofrecidos,
                           const std::function<bool(const QString&)>& abrir) {
  // Comes before the table is built: 62 has a row, but an opener that offers only 21 stops here.
  if (std::find(ofrecidos.begin(), ofrecidos.end(), tipo) == ofrecidos.end()) return false;
  const std::optional<VistaTipo> v = vista_de_tipo(tipo);
  if (!v) return false;
  QString* campo = v->campo;
  *campo = id;
  if (abrir(QString::fromLatin1(v->clase))) return true;
  campo->clear();  // no window took the key
  return false;
}

bool abrir_con_documento(const QString& clase, int tipo, const QString& id,
                         const std::function<bool(const QString&)>& abrir) {
  fdm->tipo_doc = QString::number(tipo);
  fdm->id_doc = id;
  if (abrir(clase)) return true;
  fdm->tipo_doc.clear();
  fdm->id_doc.clear();
  return false;
}

}  // namespace kv
