// The sale-price revision after a purchase: proposals, the pending revision, the store as a flow of Tfdmfact and the
// push of its prices to the replica companies.
#include "data/revision_precios.h"

#include <QStringList>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmfact.h"
#include "data/fb.h"
#include "platform/dialogos.h"

namespace kv {

// The names stand in the order in which grabe_revision_compras passes them to its hook;
// "confirmar" comes just before the commit.
const QStringList& pasos_grabar_revision() {
  static const QStringList pasos{"clave", "cabecera", "lineas", "confirmar"};
  return pasos;
}

std::optional<PropuestaPrecio> propuesta_precio(Transaction& t, const QString& articulo, const QDate& fecha,
                                                int lista) {
  const auto f = filas(t,
                       "SELECT DESCR, FIJO, UNIDAD, COSTO, PORC, SUGERIDO, DIFER, NUEVO, OK FROM "
                       "REVISA_PRECIOS_ARTICULO_COMPRAS(?, ?, ?)",
                       {articulo, fecha.toString("yyyy/MM/dd"), lista});
  if (f.empty()) return std::nullopt;
  const QVariantList& r = f.front();
  PropuestaPrecio p;
  p.articulo = articulo;
  p.descripcion = texto_valor(r[0]).left(60);
  p.fijo = decimal_de(r[1]);
  p.unidad = texto_valor(r[2]).trimmed();
  p.costo = decimal_de(r[3]);
  p.porcentaje = decimal_de(r[4]);
  p.sugerido = decimal_de(r[5]);
  p.diferencia = decimal_de(r[6]);
  p.nuevo = decimal_de(r[7]);
  p.cambiar = texto_valor(r[8]).trimmed() == "S";
  return p;
}

// Example with cost 100 and new price 125: the mark-up is 125 * 100 / 100 - 100 = 25, the margin
// 100 - 100 * 100 / 125 = 20. Each branch tests its own divisor first, the cost for a mark-up and
// the new price for a margin.
std::optional<Decimal> porcentaje_revision(bool utilidad, const Decimal& costo, const Decimal& nuevo) {
  if (utilidad) {
    if (costo.esCero()) return std::nullopt;
    return (nuevo * Decimal(100) / costo - Decimal(100)).redondeado(4);
  }
  if (nuevo.esCero()) return std::nullopt;
  return (Decimal(100) - costo * Decimal(100) / nuevo).redondeado(4);
}

std::optional<RevisionPendiente> revision_pendiente(Attachment& att) {
  // Key 0 stands for a revision left pending; its lines carry the same 0, and storing or
  // discarding the revision replaces that key.
  const auto c = filas(att,
                       "SELECT RVPR_PREF, RVPR_NUMERO, RVPR_LISTA, RVPR_CONFIRMA, RVPR_FECHA, RVPR_USUARIO FROM "
                       "REVISION_PRECIOS WHERE RVPR_ID = 0");
  if (c.empty()) return std::nullopt;
  RevisionPendiente r;
  r.cabecera.prefijo = texto_valor(c[0][0]).trimmed();
  r.cabecera.numero = texto_valor(c[0][1]).trimmed();
  r.cabecera.lista = c[0][2].toInt();
  r.cabecera.confirmada = texto_valor(c[0][3]).trimmed() == "S";
  r.cabecera.fecha = c[0][4].toDate();
  r.cabecera.usuario = texto_valor(c[0][5]).trimmed();
  r.cabecera.recuperada = true;
  for (const auto& l :
       filas(att,
             "SELECT ARTI_COD, RVPD_DESC, RVPD_UNIDAD, RVPD_PRVIEJO, RVPD_COSTO, RVPD_PORC, "
             "RPVD_SUGERIDO, RVPR_PRNUEVO FROM REVPRECIOS_DETALLE WHERE RVPR_ID = 0 ORDER BY RVPD_ITEM")) {
    PropuestaPrecio p;
    p.articulo = texto_valor(l[0]).trimmed();
    p.descripcion = texto_valor(l[1]).left(60);
    p.unidad = texto_valor(l[2]).trimmed();
    p.fijo = decimal_de(l[3]);
    p.costo = decimal_de(l[4]);
    p.porcentaje = decimal_de(l[5]);
    p.sugerido = decimal_de(l[6]);
    p.nuevo = decimal_de(l[7]);
    // The query reads no stored difference, so it is worked out again: suggested 125 against a
    // current price of 120 gives 5.
    p.diferencia = p.sugerido - p.fijo;
    p.cambiar = true;
    r.lineas.push_back(p);
  }
  return r;
}

ResultadoReplica replique_revision_precios(int lista, const std::vector<PropuestaPrecio>& marcadas,
                                           const OpcionesReplica& opciones) {
  // marcadas.front() below needs at least one line; with none, no replication is started.
  if (marcadas.empty()) return {};
  // The list and the lines are captured by value, so the step holds its own copy. It runs
  // paso_revision_precios for each article on the one transaction it is given.
  const auto pasos = [lista, marcadas](Transaction& t) {
    for (const PropuestaPrecio& p : marcadas) paso_revision_precios(p.articulo, {{lista, p.nuevo}})(t);
  };
  // A company that did not take the revision gets every article queued, so a later retry sends every price.
  OpcionesReplica o = opciones;
  // Appended to a copy of the caller's options, so opciones stays as it was and queue keys already
  // in it are kept.
  for (const PropuestaPrecio& p : marcadas) o.claves_cola << p.articulo;
  return replique_en_companias('P', marcadas.front().articulo, pasos, o);
}

}  // namespace kv

// Takes the key, writes header and lines, reads the number back and commits, all in one
// transaction. r is changed only after the commit, so a failed attempt leaves its number and
// recuperada as they were for another try.
bool Tfdmfact::grabe_revision_compras(kv::RevisionPrecios& r, const std::vector<kv::PropuestaPrecio>& marcadas) {
  auto paso = [this](const char* p) {
    if (antes_de_paso_revision) antes_de_paso_revision(p);
  };
  try {
    kv::Transaction t(fdm->Ketrova);
    paso("clave");
    const int id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_REVPRECIO").toInt();
    paso("cabecera");
    // The number shown untouched is the prefix's next one: the database takes the next free one then (another desk
    // may have taken the one shown); a number typed over it is kept, and refused when it is taken.
    const QString propuesto = r.numero == r.propuesto ? QString() : r.numero;
    // The UPDATE and the INSERT below name these nine columns in the same order, which lets them
    // share the list; a change to one must be made in the other. With "000007" in both numero and
    // propuesto a null string goes in as the number; with "000012" typed over it, "000012" goes.
    const QVariantList valores{id,      r.prefijo, propuesto,
                               r.fecha, r.lista,   QString(r.confirmada ? "S" : "N"),
                               r.fecha, r.fecha,   r.usuario.left(10)};
    // A revision taken up again keeps its row: it gets its key (its lines follow it) and the lines ticked now.
    const bool recuperada = r.recuperada && kv::ejecutar(t,
                                                         "UPDATE REVISION_PRECIOS SET RVPR_ID = ?, RVPR_PREF = ?, "
                                                         "RVPR_NUMERO = ?, RVPR_FECHA = ?, RVPR_LISTA = ?, "
                                                         "RVPR_CONFIRMA = ?, RVPR_FECINI = ?, RVPR_FECFIN = ?, "
                                                         "RVPR_USUARIO = ?, RVPR_ANULADO = 'N', RVPR_NUMOK = 'N' "
                                                         "WHERE RVPR_ID = 0",
                                                         valores) == 1;
    // A pending row that is gone by now makes the UPDATE touch nothing; recuperada is then false
    // and the revision is inserted as a new one.
    if (recuperada)
      kv::ejecutar(t, "DELETE FROM REVPRECIOS_DETALLE WHERE RVPR_ID = ?", {id});
    else
      kv::ejecutar(t,
                   "INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_FECHA, RVPR_LISTA, "
                   "RVPR_CONFIRMA, RVPR_FECINI, RVPR_FECFIN, RVPR_USUARIO, RVPR_ANULADO, RVPR_NUMOK) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')",
                   valores);
    paso("lineas");
    int item = 0;
    for (const kv::PropuestaPrecio& p : marcadas)
      kv::ejecutar(
          t,
          "INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_DESC, RVPD_PRVIEJO, "
          "RVPR_PRNUEVO, RVPR_ANULADO, RVPD_UNIDAD, RVPD_COSTO, RVPD_PORC, RPVD_SUGERIDO) "
          "VALUES (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)",
          {id, ++item, p.articulo, p.descripcion.left(60), QVariant::fromValue(p.fijo), QVariant::fromValue(p.nuevo),
           p.unidad, QVariant::fromValue(p.costo), QVariant::fromValue(p.porcentaje), QVariant::fromValue(p.sugerido)});
    // Read back inside the transaction because the stored number can differ from the one sent.
    const QString numero =
        kv::texto_valor(kv::valor_unico(t, "SELECT RVPR_NUMERO FROM REVISION_PRECIOS WHERE RVPR_ID = ?", {id}))
            .trimmed();
    paso("confirmar");
    t.commit();
    r.id = id;
    r.numero = numero;
    r.recuperada = false;
    return true;
  } catch (const kv::DbError& e) {
    // The database's unique key serves as the duplicate test, so no separate lookup is made
    // beforehand. The message can use r.numero because r still holds what was sent in.
    if (e.mensaje().contains("UQ_REVISION_PRECIOS_NUMERO", Qt::CaseInsensitive)) {
      kv::mostrar("La revisión de precios " + r.prefijo + " " + r.numero +
                  " ya existe: escriba otro número o deje el que propone el prefijo.");
      return false;
    }
    fdm->ENoManejada(e);
    return false;
  } catch (const std::exception& e) {
    fdm->ENoManejada(e);
    return false;
  }
}

// The pending header is kept as a voided row under a new key, which frees key 0. With nothing
// pending the UPDATE matches no row and the result is still true.
bool Tfdmfact::descarte_revision_pendiente() {
  try {
    kv::Transaction t(fdm->Ketrova);
    const int id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_REVPRECIO").toInt();
    kv::ejecutar(t, "UPDATE REVISION_PRECIOS SET RVPR_ID = ?, RVPR_ANULADO = 'S' WHERE RVPR_ID = 0", {id});
    t.commit();
    return true;
  } catch (const std::exception& e) {
    fdm->ENoManejada(e);
    return false;
  }
}
