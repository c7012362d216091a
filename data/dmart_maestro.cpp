// The article master's operations of TfdmArt: saving from the editor and the new-article window, automatic
// codes, deleting, stepping through articles and batches of chosen articles.
#include <QApplication>

#include "data/dm.h"
#include "data/dmart.h"
#include "data/envios_articulo.h"
#include "data/fb.h"
#include "data/replica.h"
#include "data/unidad_trabajo.h"
#include "platform/dialogos.h"

namespace kv {

namespace {

// Built on the first call and kept until the program ends, so the reference handed out stays
// valid.
EnviosArticulo& envios_nulos() {
  static EnviosArticulo nulos;
  return nulos;
}
// Null until instalar_envios_articulo sets it; nothing here deletes the object it points to.
EnviosArticulo* envios_instalados = nullptr;

}  // namespace

// The pointer is looked up at each call, so an installation takes effect from the next call, while
// an operation already holding the reference goes on with the earlier object.
EnviosArticulo& envios_articulo() { return envios_instalados ? *envios_instalados : envios_nulos(); }
// Ownership stays with the caller, who must keep the object alive while it is installed. Passing
// null brings back the default object.
void instalar_envios_articulo(EnviosArticulo* envios) { envios_instalados = envios; }

}  // namespace kv

namespace {

const char* const kInventarioDmartMaestro = "INVENTARIO";
const char* const kArticulosDmartMaestro = "ARTICULOS";

// A null field and one holding only blanks both come back as an empty text, so a single isEmpty()
// test covers both.
QString texto_dmart_maestro(const kv::ClientDataSet& ds, const char* campo) {
  return ds.valor(campo).toString().trimmed();
}

// Goes by the wording of the database's message, so the retry for a code already taken in
// grabe_articulo_nuevo depends on that text.
bool clave_repetida(const kv::DbError& e) { return e.mensaje().contains("violation of PRIMARY or UNIQUE KEY"); }

}  // namespace

QString TfdmArt::modulo_acceso() { return fdm->modulo == "CARTERA" ? QString("INVENTARIO") : fdm->modulo; }

// The mode decides two things together: the prefix of the code and the filters that restrict which
// articles are counted. They must stay in step, or the highest number would come from codes of
// another kind.
kv::CodigoArticulo TfdmArt::siguiente_codigo(kv::Transaction& t, const QString& modo, int digitos, const QString& grupo,
                                             const QString& subgrupo, const QString& marca) {
  const QString g = grupo.trimmed(), s = subgrupo.trimmed(), b = marca.trimmed();
  QString prefijo;
  QVariant fg, fs, fb;  // NULL: any
  // The empty branch is needed: the prefix stays empty and the three filters null, so the count
  // runs over the articles of any classification instead of falling into the final else.
  if (modo == "SI") {
  } else if (modo == "GRUPO" && !g.isEmpty()) {
    prefijo = g;
    fg = g;
  } else if (modo == "SUBGRUPO" && !g.isEmpty() && !s.isEmpty()) {
    prefijo = g + s;
    fg = g;
    fs = s;
  } else if (modo == "MARCA" && !b.isEmpty()) {
    prefijo = b;
    fb = b;
  } else if (modo == "GRUPO-MARCA" && !g.isEmpty() && !b.isEmpty()) {
    prefijo = g + b;
    fg = g;
    fb = b;
  } else {
    // Reached by "NO", by an unknown mode and by a mode whose group, subgroup or brand is blank.
    // Callers recognise it by the empty code.
    return {};
  }
  auto f = kv::filas(t, "SELECT MAYOR, ALFANUMERICO FROM MAYOR_CODIGO_ARTICULO(?, ?, ?, ?)", {prefijo, fg, fs, fb});
  kv::CodigoArticulo r;
  qlonglong mayor = 0;
  if (!f.empty()) {
    r.alfanumerico = f[0][1].toString() == "S";
    // With no earlier code, or with a code that is not a number, the count stays at 0 and the
    // result ends in 1: group 01 with 4 digits gives 010001.
    if (!r.alfanumerico && !f[0][0].isNull()) mayor = f[0][0].toLongLong();
  }
  // Only the number is padded, not the prefix: group 01, subgroup 02, 4 digits and a highest
  // number of 12 give 0102 followed by 0013.
  r.codigo = prefijo + fdm->complete_numero_n(QString::number(mayor + 1), digitos);
  return r;
}

QString TfdmArt::codigo_automatico(const QString& modo, int digitos, const QString& grupo, const QString& subgrupo,
                                   const QString& marca) {
  // Nothing reserves the code for this window. It is a proposal, which grabe_articulo_nuevo checks
  // again under its lock when the article is stored.
  kv::Transaction t(fdm->Ketrova, true);
  kv::CodigoArticulo c = siguiente_codigo(t, modo, digitos, grupo, subgrupo, marca);
  // The message does not empty the answer: the code counted from 0 is still returned.
  if (c.alfanumerico)
    kv::mostrar("No se puede usar la opción de codificación automática por usar códigos alfanuméricos");
  return c.codigo;
}

kv::Grabacion TfdmArt::grabe_articulo_editado(const kv::EdicionArticulo& e) {
  kv::ClientDataSet& art = *e.articulo;
  if (!fdm->valide_acceso(e.modulo_acceso, 0)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    // Two steps, because the row may still be open for editing or may already be posted with
    // changes waiting to be applied.
    art.cancelar();
    art.descartar_cambios();
    return kv::Grabacion::Rehusado;
  }
  // Asked only of articles that carry an ARTI_INVIMA value, and the chain tells just the first
  // missing datum, so the user sees one message at most.
  if (fdm->configuracion(kInventarioDmartMaestro, kArticulosDmartMaestro,
                         "DATOS DE CONTROL DE MEDICAMENTOS OBLIGATORIOS") == "SI" &&
      !texto_dmart_maestro(art, "ARTI_INVIMA").isEmpty()) {
    // A reminder only: the save goes on.
    if (art.valor("ARTI_NIVRIES").isNull() || texto_dmart_maestro(art, "ARTI_NIVRIES").isEmpty())
      kv::mostrar("Debe indicar el nivel de riesgo");
    else if (texto_dmart_maestro(art, "ARTI_INVRIES").isEmpty())
      kv::mostrar("Debe indicar el código de riesgo del INVIMA");
    else if (texto_dmart_maestro(art, "ARTI_CODATC").isEmpty())
      kv::mostrar("Debe indicar el código ATC del artículo");
  }
  const QString codigo = texto_dmart_maestro(art, "ARTI_COD");
  art.grabar();
  // The answer is the number of failed rows. Returning here keeps the shop, the other companies
  // and the warehouse service from receiving data that was not stored.
  if (art.aplicar_cambios() > 0) return kv::Grabacion::Fallido;

  kv::EnviosArticulo& envios = kv::envios_articulo();
  fdm->protegido([&] {
    // This return leaves only the lambda; the replication and the warehouse step still run.
    if (!envios.tienda_configurada()) return;
    QVariant id = kv::valor_unico(fdm->Ketrova, "SELECT ARTI_IDTIENDA FROM ARTICULO WHERE ARTI_COD = ?", {codigo});
    // A null id means the shop does not have the product yet, so it is created whatever was
    // edited. Otherwise only a changed description, group or brand is sent; an edit of the minimum
    // price alone sends nothing. The row's values are compared trimmed, so the initial ones in
    // EdicionArticulo must be trimmed too.
    if (id.isNull()) {
      envios.crear_en_tienda(codigo, false);
    } else if (texto_dmart_maestro(art, "ARTI_DES") != e.des_inicial ||
               texto_dmart_maestro(art, "GRUP_COD") != e.grupo_inicial ||
               texto_dmart_maestro(art, "MARC_COD") != e.marca_inicial) {
      envios.actualizar_en_tienda(codigo);
    }
  });
  fdm->protegido([&] {
    if (!kv::replicacion_activa()) return;
    bool precio = fdm->configuracion(kInventarioDmartMaestro, kArticulosDmartMaestro,
                                     "INCLUIR PRECIO MINIMO EN LA REPLICACION DEL ARTICULO") == "SI";
    // What the database holds now, also the columns a satellite window changed meanwhile.
    QVariantMap fila = kv::articulo_guardado(fdm->Ketrova, codigo);
    kv::OpcionesReplica o;
    o.aviso = e.aviso;
    kv::replique_en_companias('A', codigo,
                              kv::paso_articulo(fila, kv::FormaReplicaArticulo::ActualizacionEditor, precio), o);
  });
  fdm->protegido([&] { envios.enviar_a_wms(codigo); });
  return kv::Grabacion::Grabado;
}

bool TfdmArt::grabe_articulo_nuevo(kv::NuevoArticulo& n) {
  kv::ClientDataSet& art = *n.articulo;
  if (texto_dmart_maestro(art, "ARTI_COD").isEmpty() || texto_dmart_maestro(art, "ARTI_DES").isEmpty() ||
      texto_dmart_maestro(art, "GRUP_COD").isEmpty()) {
    kv::mostrar("Debe indicar al menos código, descripción y grupo");
    return false;
  }
  art.grabar();
  const bool automatico = !n.modo.isEmpty() && n.modo != "NO";
  // False for a row saved before and back in edit mode: it keeps its code, takes no lock and is
  // not retried.
  const bool insertada = art.insertada();
  const QString propuesto = texto_dmart_maestro(art, "ARTI_COD");
  // The report of an apply error is ours: a code taken meanwhile is tried again, not shown.
  auto informe = std::move(art.error_actualizacion);
  // A moved-from std::function has no guaranteed state, hence the explicit null. Every way out
  // below must put the handler back, as both catches and the success path do.
  art.error_actualizacion = nullptr;
  // Automatic codes are taken one desk after another, under the lock of the setting that makes them automatic: a
  // desk taking one meanwhile is waited for, and a code it took is replaced by the next free one. A code taken all
  // the same (by a desk that typed it) is tried again with the next free one, an attempt per desk; a lock conflict
  // that outlasted its turn is told at once, as an attempt again would take another code.
  const auto tomado = [&](const kv::DbError& e) { return automatico && insertada && clave_repetida(e); };
  const kv::PoliticaReintento politica{.intentos = kv::kIntentosEquipos, .repetible = tomado};
  try {
    // The body may run more than once. Changes made to the row survive a failed attempt, so each
    // run reads the code and classification from the row again.
    kv::UnidadTrabajo(fdm->Ketrova, politica).ejecutar([&](kv::UnidadTrabajo& u) {
      bool libre = true;
      if (automatico && insertada) {
        // The lock must come before the check and the count below; taken later, two desks could
        // read the same highest number and choose the same code.
        u.bloquee_en_su_turno(
            "SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? AND "
            "CONF_PROPIEDAD = 'CODIFICAR CON NUMERACION CONSECUTIVA' WITH LOCK",
            {kInventarioDmartMaestro, kArticulosDmartMaestro});
        libre =
            kv::valor_unico(u.t(), "SELECT 1 FROM ARTICULO WHERE ARTI_COD = ?", {texto_dmart_maestro(art, "ARTI_COD")})
                .isNull();
      }
      // The first attempt keeps the code the user saw if it is still free. A later attempt means
      // the insert collided, so a new code is counted: with 010013 taken meanwhile, the article
      // gets 010014.
      if (automatico && insertada && (u.intento() > 1 || !libre)) {
        kv::CodigoArticulo c =
            siguiente_codigo(u.t(), n.modo, n.digitos, texto_dmart_maestro(art, "GRUP_COD"),
                             texto_dmart_maestro(art, "SUBG_COD"), texto_dmart_maestro(art, "MARC_COD"));
        if (c.codigo.isEmpty() || c.alfanumerico)
          throw kv::DbError("No se pudo tomar un código libre para el artículo.");
        // The row is posted again before applying, so that the pending insert carries the new
        // code.
        art.editar();
        art.set_valor("ARTI_COD", c.codigo);
        art.grabar();
      }
      art.aplicar_cambios(u.t());
    });
  } catch (const kv::DbError& e) {
    art.error_actualizacion = std::move(informe);
    if (tomado(e))
      kv::mostrar("No se pudo tomar un código libre para el artículo.");
    else
      fdm->ManejarError(&art, &art, e);
    return false;
  } catch (...) {
    art.error_actualizacion = std::move(informe);
    throw;
  }
  // Done only once the unit of work has ended well: until then the changes must stay pending for
  // another attempt or another save.
  art.confirmar_cambios();
  art.error_actualizacion = std::move(informe);
  const QString codigo = texto_dmart_maestro(art, "ARTI_COD");
  if (codigo != propuesto)
    fdm->mostrar_advertencia("El código " + propuesto + " lo tomó otro usuario; el artículo se grabó con el código " +
                             codigo + ".");

  if (kv::replicacion_activa()) {
    QVariantMap fila = kv::articulo_guardado(fdm->Ketrova, codigo);
    kv::OpcionesReplica o;
    o.aviso = n.aviso;
    // Chosen before the flag is cleared below; in the other order the first replication would go
    // out as an update.
    auto forma = n.primera ? kv::FormaReplicaArticulo::Insercion : kv::FormaReplicaArticulo::ActualizacionNuevo;
    // The window remembers the insert whether or not every company was reached.
    n.primera = false;
    kv::replique_en_companias('A', codigo, kv::paso_articulo(fila, forma, false), o);
  }
  return true;
}

void TfdmArt::envie_articulo_nuevo(const QString& codigo) {
  kv::EnviosArticulo& envios = kv::envios_articulo();
  // When both are configured only the warehouse service is called.
  if (envios.wms_configurado())
    envios.enviar_a_wms(codigo);
  else if (envios.tienda_configurada())
    envios.crear_en_tienda(codigo, true);
}

void TfdmArt::borre_articulo(const QString& codigo, const std::function<void(const QString&)>& aviso) {
  // The local delete goes first: if the database refuses it, the exception leaves before any
  // company is told to delete.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ARTICULO WHERE ARTI_COD = ?", {codigo});
  if (!kv::replicacion_activa()) return;
  kv::OpcionesReplica o;
  o.aviso = aviso;
  o.encolar_siempre = true;
  kv::replique_en_companias('d', codigo, kv::paso_borrado_articulo(codigo), o);
}

int TfdmArt::consolide_articulos(const QStringList& codigos) {
  kv::Transaction t(fdm->Ketrova);
  // The id and its rows share one transaction, so a failed insert leaves no partial batch. Items
  // are numbered from 0 in the order of the list.
  int id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_CONSART").toInt();
  for (int i = 0; i < codigos.size(); ++i)
    kv::ejecutar(t, "INSERT INTO CONSOLIDE_ARTICULOS (CONA_ID, CONA_ITEM, ARTI_COD, CONA_CODPROV) VALUES (?, ?, ?, ?)",
                 {id, i, codigos[i], codigos[i]});
  t.commit();
  return id;
}

void TfdmArt::agregue_a_listas(const QString& articulo, const QList<int>& listas) {
  kv::Transaction t(fdm->Ketrova);
  // The count sees the rows this transaction has already inserted, so a list given twice, such as
  // 3 and 3, gets the article once.
  for (int lista : listas)
    if (kv::valor_unico(t, "SELECT COUNT(*) FROM LISTA_ARTICULOS_DET WHERE LIAR_ID = ? AND ARTI_COD = ?",
                        {lista, articulo})
            .toInt() == 0)
      kv::ejecutar(t, "INSERT INTO LISTA_ARTICULOS_DET (LIAR_ID, ARTI_COD) VALUES (?, ?)", {lista, articulo});
  t.commit();
}

void TfdmArt::guarde_ids_tienda(const QString& articulo, qint64 producto, std::optional<qint64> variante) {
  kv::Transaction t(fdm->Ketrova);
  kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_IDTIENDA = ? WHERE ARTI_COD = ?", {producto, articulo});
  // Without a variant, the one already stored is left untouched.
  if (variante) kv::ejecutar(t, "UPDATE ARTICULO SET ARTI_IDVARIANT = ? WHERE ARTI_COD = ?", {*variante, articulo});
  t.commit();
}

QString TfdmArt::articulo_vecino(const QString& codigo, const QString& descripcion, bool por_codigo, bool siguiente) {
  QString sql;
  QVariantList p;
  // The backward queries sort descending so that FIRST 1 takes the nearest article rather than the
  // first of the table. By description, with A1 and A2 both "CAJA" and B1 "TUBO", the step after
  // A1 is A2 and then B1; comparing the description alone would skip A2.
  if (por_codigo) {
    sql = siguiente ? "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE ARTI_COD > ? ORDER BY ARTI_COD"
                    : "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE ARTI_COD < ? ORDER BY ARTI_COD DESC";
    p = {codigo};
  } else {
    // Articles of equal description follow one another by code.
    sql = siguiente ? "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE ARTI_DES > ? OR (ARTI_DES = ? AND ARTI_COD > ?) "
                      "ORDER BY ARTI_DES, ARTI_COD"
                    : "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE ARTI_DES < ? OR (ARTI_DES = ? AND ARTI_COD < ?) "
                      "ORDER BY ARTI_DES DESC, ARTI_COD DESC";
    p = {descripcion, descripcion, codigo};
  }
  // At either end no row is found, and the null value turns into the empty text that callers test
  // for.
  return kv::valor_unico(fdm->Ketrova, sql, p).toString().trimmed();
}

QString TfdmArt::articulo_por_descripcion(const QString& texto_) {
  // Compared and walked alike, upper-cased: "a" finds "alfajor de maní" before "BETUN NEGRO" (the order is the
  // expression index's, read from its first key after the text).
  return kv::valor_unico(fdm->Ketrova,
                         "SELECT FIRST 1 ARTI_COD FROM ARTICULO WHERE UPPER(ARTI_DES) > UPPER(?) ORDER BY "
                         "UPPER(ARTI_DES)",
                         {texto_})
      .toString()
      .trimmed();
}
