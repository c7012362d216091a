// TFconsfactpro::consolide_orden: the items an import invoice takes from its supplier's pending documents.
#include <QDialog>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"
#include "platform/programa.h"
#include "purchasing/consfactpro.h"
#include "purchasing/docxproveedorimp.h"

namespace cons = kv::consolidacion;

// The exchange with the window goes through shared fields: origin type, target type, supplier and
// date go in by fdm and fdmter, and the batch number comes back in fdm->lote_consolidacion. The
// header takes the batch first; then each consolidated row passes through nuevo_item like a typed
// code, gets its price, is costed and posted, and the foot is figured once at the end.
void TFconsfactpro::consolide_orden() {
  const int origen = fdm->tipo_doc.toInt();
  // Taken and cleared at once, so the early return below leaves no origin type behind.
  fdm->tipo_doc.clear();
  if (marco->anulado() || texto("FAPO_ESTADO") != "A") {
    kv::mostrar(QString::fromUtf8("La factura de importación está cerrada o anulada: no se le consolidan documentos."));
    return;
  }
  if (CEntradaDet->editando()) grabar_item();
  fdm->tipo_doc = QString::number(origen);
  fdm->tipo_doc_destino = "132";
  fdmter->nit_tercero = texto("TERC_NIT");
  fdm->fecha_trabajo = CEntrada->valor("FAPO_FECHA").toDate().toString("yyyy/MM/dd");
  fdm->lote_consolidacion = 0;
  QWidget* w = kv::crear_ventana("Tfdocxproveedorimp", this);
  const int resultado = w ? kv::ejecutar_modal(w) : QDialog::Rejected;
  // Emptied however the window ended, so nothing of this search outlives it. The batch is zeroed
  // as it is read, and 0 means there is nothing to consolidate.
  fdm->tipo_doc.clear();
  fdm->tipo_doc_destino.clear();
  fdmter->nit_tercero.clear();
  fdm->fecha_trabajo.clear();
  const int lote = std::exchange(fdm->lote_consolidacion, 0);
  if (resultado != QDialog::Accepted || lote == 0) return;

  CEntrada->editar();
  CEntrada->set_valor("FAPO_CONSOLIDADO", lote);
  if (origen == 130) {
    // Each request is named by its trimmed prefix and number run together, in the order of the
    // batch's items: "SI " and "12" give "SI12".
    QStringList solicitudes;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT S.PREF_PRE, S.SLIM_NUMERO FROM CONSOLIDE_FALTANTES C "
                                   "JOIN SOLICITUD_IMPORTACION S ON S.SLIM_ID = C.CEFA_IDORI "
                                   "WHERE C.CEFA_ID = ? ORDER BY C.CEFA_ITEM",
                                   {lote}))
      solicitudes << kv::texto_valor(f[0]).trimmed() + kv::texto_valor(f[1]).trimmed();
    const QString orden = cons::orden_importacion(solicitudes);
    if (!orden.isEmpty()) CEntrada->set_valor("FAPO_SOLIMP", orden);
  }

  const bool sumar = fdm->configuracion_o_defecto("IMPORTACION", "DOCUMENTOS",
                                                  "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "NO") == "SI";
  bool por_item = true;
  if (!sumar)
    por_item = !kv::dialogos().pregunta(this, kv::nombre_programa(),
                                        QString::fromUtf8("Desea traer todos los items de la orden de importación?"));
  std::vector<cons::FilaConsolidada> filas;
  for (const auto& f : kv::filas(fdm->Ketrova,
                                 QString("SELECT ARTI_COD, COFA_CODBAR, COFA_UNIDAD, COFA_DESCITE, COFA_IDORI, "
                                         "COFA_CANT, COFA_FACTOR, COFA_PRUNIT FROM CONSOLIDADO_FALTANTES "
                                         "WHERE COFA_ID = ?") +
                                     (sumar || por_item ? " ORDER BY COFA_ITEM" : ""),
                                 {lote})) {
    cons::FilaConsolidada r;
    r.articulo = kv::texto_valor(f[0]).trimmed();
    r.codigo = kv::texto_valor(f[1]).trimmed();
    r.unidad = kv::texto_valor(f[2]).trimmed();
    r.descripcion = kv::texto_valor(f[3]);
    r.origen = f[4].toInt();
    r.cantidad = kv::decimal_de(f[5]);
    // A row stored without a factor is taken as one to one.
    r.factor = f[6].isNull() ? kv::Decimal(1) : kv::decimal_de(f[6]);
    r.precio = kv::decimal_de(f[7]);
    filas.push_back(r);
  }
  // Stays empty unless rows are summed; the articles left out for a zero sum are told once the
  // foot is figured.
  QStringList sin_cantidad;
  if (sumar) filas = cons::sume_por_articulo(filas, &sin_cantidad);

  // The payment form and Incoterm of the request the first row comes from; none without one.
  std::vector<QVariantList> solicitud;
  if (!filas.empty())
    solicitud = kv::filas(fdm->Ketrova, "SELECT FOPA_COD, TERM_COD FROM SOLICITUD_IMPORTACION WHERE SLIM_ID = ?",
                          {filas.front().origen});
  CEntrada->editar();
  // With no request found both fields are emptied, not left with the header's earlier values.
  CEntrada->set_valor("FOPA_COD", solicitud.empty() ? QVariant() : solicitud.front()[0]);
  CEntrada->set_valor("TERM_COD", solicitud.empty() ? QVariant() : solicitud.front()[1]);
  mostrar_campos();

  kv::ClientDataSet& d = *CEntradaDet;
  for (const cons::FilaConsolidada& r : filas) {
    // A row the item entry refuses ends here: the items before it stay, its own message was shown.
    if (!nuevo_item(r.codigo.isEmpty() ? r.articulo : r.codigo, r.cantidad)) break;
    // nuevo_item has already posted the item, so it is reopened to take the batch's price, costed
    // with it and posted again. The row's own unit is taken only when rows are not summed.
    d.editar();
    if (!sumar && !r.unidad.isEmpty()) d.set_valor("FPDE_UNIDAD", r.unidad);
    d.set_valor("FPDE_PRUNITME", QVariant::fromValue(r.precio));
    calcule_item();
    grabar_item();
  }
  // Reached after a refused row as well, so the foot matches the items that did get in.
  calcule_totales();
  if (!sin_cantidad.isEmpty())
    kv::mostrar(QString::fromUtf8("No se agregaron los artículos cuya cantidad pendiente suma cero: %1.")
                    .arg(sin_cantidad.join(", ")));
}
