/*
 * Empties secrets out of the company's configuration table into the secrets file, one setting
 * after another. traslade_secretos_configuracion walks a fixed list, hands each entry to
 * traslade_a_secretos and turns the returned state into a log line. A move writes the file before
 * it clears the row, so a failure in between leaves the value in both places instead of in
 * neither. Until the row is cleared, secreto_en_configuracion can still supply the value from the
 * configuration.
 */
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
  // A blank value leaves the state at Nada, and neither the file nor the table is touched.
  if (vieja.isEmpty()) return r;
  marcar_secreto(vieja);
  const Secretos s = secretos();
  try {
    // A secrets file that cannot be read cannot take the value either.
    const bool ya_habia = !s.valor(seccion, clave).isEmpty();
    // A value already in the secrets wins: guardar runs only when the key is empty there.
    if (!ya_habia) s.guardar(seccion, clave, vieja);
    r.estado = ya_habia ? Traslado::YaHabia : Traslado::Trasladado;
  } catch (const std::exception& e) {
    r.estado = Traslado::SinSecretos;
    r.error = QString::fromUtf8(e.what());
    return r;
  }
  try {
    // Reached only once the secrets hold a value. If the clearing fails, the next call finds that
    // value, skips the save and tries the row again.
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
  // Reloaded after the commit so that the loaded settings match the cleared row.
  fdm->cargue_configuracion();
  return r;
}

const std::vector<SecretoTrasladable>& secretos_trasladables() {
  static const std::vector<SecretoTrasladable> lista = [] {
    std::vector<SecretoTrasladable> r{{{"INVENTARIO", "ARTICULOS", "CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"},
                                       "REPLICACION",
                                       "CLAVE",
                                       "La clave de replicación de artículos"}};
    // The path becomes part of the secret's key, as in "API KEY CAJA/EGRESOS", so the three keys
    // do not overwrite one another in the section ALMERA.
    for (const char* m : {"COMPRAS/FACTURAS", "CAJA/EGRESOS", "CXPAGAR/DOCUMENTOS"}) {
      const QStringList partes = QString(m).split('/');
      r.push_back({{partes[0], partes[1], "API KEY ALMERA"},
                   "ALMERA",
                   "API KEY " + QString(m),
                   "La clave de Almera de " + QString(m) + " \"API KEY ALMERA\""});
    }
    return r;
  }();
  return lista;
}

void traslade_secretos_configuracion() {
  for (const SecretoTrasladable& s : secretos_trasladables()) {
    const ResultadoTraslado r = traslade_a_secretos(s.propiedad, s.seccion, s.clave);
    const QString donde = "secretos.cfg, sección " + s.seccion;
    switch (r.estado) {
      case Traslado::Nada:
        break;
      case Traslado::Trasladado:
        anotar_error(s.nombre + " se trasladó de la configuración de la compañía a la configuración protegida (" +
                     donde + ") y se borró de la configuración.");
        break;
      case Traslado::YaHabia:
        anotar_error(s.nombre + " guardada en la configuración de la compañía se borró; se usa la de " + donde + ".");
        break;
      case Traslado::SinSecretos:
        // The name now stands inside the sentence, so its first letter is lowered: "La clave"
        // becomes "la clave".
        anotar_error("No se pudo trasladar " + s.nombre.left(1).toLower() + s.nombre.mid(1) +
                     " a la configuración protegida (" + donde + "): " + r.error);
        break;
      case Traslado::SinBorrar:
        anotar_error("No se pudo borrar " + s.nombre.left(1).toLower() + s.nombre.mid(1) +
                     " de la configuración: " + r.error);
        break;
    }
  }
}

QString secreto_en_configuracion(const PropiedadConfiguracion& p) {
  const QString v = fdm->configuracion_o_defecto(p.modulo, p.categoria, p.propiedad, "").trimmed();
  if (!v.isEmpty()) marcar_secreto(v);
  return v;
}

}  // namespace kv
