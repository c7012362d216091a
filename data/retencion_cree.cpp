/*
 * Turns the stored setting into a cut-off date and keeps the raw text beside it, so that an empty
 * setting can be told from a wrong one.
 */
#include "data/retencion_cree.h"

#include "data/dm.h"
#include "platform/dialogos.h"

namespace kv {

ReglaCree ReglaCree::de_texto(const QString& texto) {
  ReglaCree r;
  r.texto = texto;
  const QString t = texto.trimmed().replace('-', '/');
  if (!t.isEmpty()) r.desde = QDate::fromString(t, "yyyy/MM/dd");
  return r;
}

ReglaCree ReglaCree::leer() {
  ReglaCree r = de_texto(fdm->configuracion("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE"));
  // Blank text counts as valid, so only text that fails to parse brings the message.
  if (!r.valida())
    kv::mostrar(QString::fromUtf8("La configuración CARTERA / SALDOS \"FECHA AUTORETENEDOR DE RETENCION CREE\" no "
                                  "es una fecha (aaaa/mm/dd): ") +
                r.texto.trimmed());
  return r;
}

}  // namespace kv
