#include "cash/revision_contable.h"

#include <QDialog>

#include "data/contabilizacion.h"
#include "data/dm.h"
#include "data/ventanas.h"

namespace kv {

void revisar_y_contabilizar(QWidget* padre, int tipo_doc, int id_doc, int id_contabilizacion) {
  fdm->tipo_doc_contab = tipo_doc;
  fdm->id_doc_contab = id_doc;
  if (ventana_disponible("Tfcontabiliza")) {
    // The review window refuses its creation when there is nothing to review.
    if (QWidget* w = crear_ventana("Tfcontabiliza", padre)) {
      if (ejecutar_modal(w) != QDialog::Accepted) return;
    }
  }
  fdm->tipo_doc_contab = 0;
  fdm->id_doc_contab = 0;
  contabiliza_pendiente(id_contabilizacion);
}

}  // namespace kv
