/*
 * Composes, checks and announces the record of a third party around its save, working on the
 * current row of a ClientDataSet. Composing comes before checking: `falta_en_tercero` demands
 * TERC_NOM, which `componer_nombre_tercero` may only then fill from the four name parts. Text is
 * trimmed before it is judged, so a field holding just blanks counts as empty.
 */
#include "data/ficha_tercero.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv {

QString modulo_terceros() { return fdm->modulo == "C. X PAGAR" ? QString("CAJA") : fdm->modulo; }

QString nombre_compuesto(const QString& apellido1, const QString& apellido2, const QString& nombre1,
                         const QString& nombre2) {
  return apellido1 + " " + apellido2 + " " + nombre1 + " " + nombre2;
}

bool tipo_persona_juridica(Attachment& att, const QString& tipo) {
  const QString t = tipo.trimmed();
  if (t.isEmpty()) return false;
  if (t == "J") return true;
  return valor_unico(att, "SELECT TIID_NATUR FROM TIPO_ID WHERE TIID_COD = ?", {t}).toString().trimmed() == "J";
}

void componer_nombre_tercero(Attachment& att, ClientDataSet& ds, int largo) {
  auto t = [&ds](const char* c) { return ds.texto(c).trimmed(); };
  const QString tipo = t("TERC_TIPOID");
  // The empty type needs its own test, since `tipo_persona_juridica` answers false for it and the
  // name would be composed as a person's.
  if (tipo.isEmpty() || tipo_persona_juridica(att, tipo)) return;
  const char* const partes[] = {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"};
  const int fila = ds.fila_actual();
  bool cambiadas = false;
  // Both sides are trimmed, so blanks added around a part don't count as a change.
  for (const char* c : partes)
    if (t(c) != ds.original_fila(fila, ds.indice_campo(c)).toString().trimmed()) cambiadas = true;
  if (!cambiadas && !t("TERC_NOM").isEmpty()) return;
  const QString nombre =
      nombre_compuesto(t("TERC_APELLIDO1"), t("TERC_APELLIDO2"), t("TERC_NOMBRE1"), t("TERC_NOMBRE2"));
  // With four empty parts `nombre` is still three separating blanks, hence the trim before the
  // test.
  if (nombre.trimmed().isEmpty()) return;
  // The untrimmed name is what gets cut: "PEREZ", "", "JUAN", "" takes 12 characters of `largo`,
  // its last blank included.
  ds.set_valor("TERC_NOM", nombre.left(largo));
}

QString falta_en_tercero(const ClientDataSet& ds, bool con_nit, bool todos_obligatorios, QString* campo) {
  struct Regla {
    const char* campo;
    const char* mensaje;
    bool obligatoria;
  };
  const Regla reglas[] = {
      {"TERC_NIT", "Falta ingresar el NIT o identificación del tercero.", con_nit},
      {"TERC_TIPOID", "Falta ingresar el tipo de documento.", true},
      {"TERC_NOM", "Falta ingresar el nombre del tercero.", true},
      {"TERC_DIR", "Falta ingresar la dirección del tercero.", todos_obligatorios},
      {"TERC_TEL", "Falta ingresar el teléfono del tercero.", todos_obligatorios},
      {"TERC_EMAIL", "Falta ingresar el correo electrónico del tercero.", todos_obligatorios},
      {"CIUD_COD", "Falta ingresar la ciudad del tercero.", todos_obligatorios},
      {"PAIS_ID", "Falta ingresar el país del tercero.", todos_obligatorios},
  };
  // The table's order decides which message comes out: with both TERC_TIPOID and TERC_NOM empty,
  // the type is reported. `campo` may be null and is left untouched when nothing lacks.
  for (const Regla& r : reglas)
    if (r.obligatoria && ds.texto(r.campo).trimmed().isEmpty()) {
      if (campo) *campo = r.campo;
      return QString::fromUtf8(r.mensaje);
    }
  return {};
}

void avisar_tercero_grabado(const QString& rol, const QString& nit, const QString& nombre) {
  fdm->mostrar_aviso(QString("%1 %2 %3 quedó grabado.").arg(rol, nit.trimmed(), nombre.trimmed()));
}

void avisar_tercero_grabado(const QString& rol, const ClientDataSet& ds) {
  avisar_tercero_grabado(rol, ds.texto("TERC_NIT"), ds.texto("TERC_NOM"));
}

}  // namespace kv
