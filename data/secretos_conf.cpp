#include "data/secretos_conf.h"

#include "data/dm.h"
#include "data/errores.h"
#include "data/fb.h"
#include "platform/secretos.h"

namespace kv {

ResultadoTraslado traslade_a_secretos(const PropiedadConfiguracion& p, const QString& seccion, const QString& clave) {
  const QVariantList fila{p.modulo, p.categoria, p.propiedad};
  const QString vieja = texto_valor(valor_unico(fdm->Ketrova,
                                                "SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = ? AND "
                                                "CONF_CATEGORIA = ? AND CONF_PROPIEDAD = ?",
                                                fila))
                            .trimmed();
  ResultadoTraslado r;
  if (vieja.isEmpty()) return r;
  marcar_secreto(vieja);
  const Secretos s = secretos();
  try {
    // A secrets file that cannot be read cannot take the value either.
    const bool ya_habia = !s.valor(seccion, clave).isEmpty();
    if (!ya_habia) s.guardar(seccion, clave, vieja);
    r.estado = ya_habia ? Traslado::YaHabia : Traslado::Trasladado;
  } catch (const std::exception& e) {
    r.estado = Traslado::SinSecretos;
    r.error = QString::fromUtf8(e.what());
    return r;
  }
  try {
    Transaction t(fdm->Ketrova);
    ejecutar(t,
             "UPDATE CONFIGURACION SET CONF_VALOR = '' WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? AND "
             "CONF_PROPIEDAD = ?",
             fila);
    t.commit();
  } catch (const std::exception& e) {
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    r.estado = Traslado::SinBorrar;
    r.error = dbe ? dbe->mensaje() : QString::fromUtf8(e.what());
    return r;
  }
  fdm->cargue_configuracion();
  return r;
}

}  // namespace kv
