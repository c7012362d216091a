#include "data/contabilizar_vista.h"

#include <QDialog>
#include <QWidget>
#include <optional>

#include "data/contabilizacion.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

namespace kv {

namespace {

const char* kAccesoNegado = "Acceso no permitido. comuníquese con el administrador del sistema.";

void paso_contabilizar_vista(const char* nombre) {
  if (antes_de_paso_vista()) antes_de_paso_vista()(nombre);
}

// The document's first voucher as (key, its name), nothing when it has none. The name is the voucher editor's: the
// type's name, then prefix and number ("COMPROBANTES DE CONTABILIDAD IN-000003"); the type's code only for a type
// without a name.
std::optional<std::pair<QString, QString>> comprobante(Transaction& t, int tipo, int id) {
  const auto filas =
      kv::filas(t,
                "SELECT FIRST 1 E.ENCO_CONSEC, COALESCE(NULLIF(TRIM(T.TICO_NOM), ''), TRIM(E.TICO_COD)) "
                "|| ' ' || TRIM(E.PRCO_PREF) || '-' || TRIM(E.ENCO_NUMERO) FROM COMPROBANTE_ENCABEZADO E "
                "LEFT JOIN TIPO_COMPROBANTE T ON T.TICO_COD = E.TICO_COD WHERE E.ENCO_TIPOREF = ? AND "
                "E.ENCO_IDREF = ? ORDER BY E.ENCO_CONSEC",
                {tipo, id});
  if (filas.empty()) return std::nullopt;
  return std::pair{texto_valor(filas[0][0]).trimmed(), filas[0][1].toString()};
}

void aviso(const QString& comprobante) { fdm->mostrar_aviso("Contabilizado en el comprobante " + comprobante + "."); }

// Another desk's posting of the same document held this one back or got there first: the user is told which,
// never the engine's text.
ResultadoVista otro_equipo(const FilaContableVista& fila, const DocumentoVista& doc) {
  Transaction t(fdm->Ketrova);
  const auto hecho = comprobante(t, fila.tipo, doc.id);
  t.commit();
  kv::mostrar(hecho ? fila.ya_contabilizado + hecho->second + "." : fila.en_curso);
  return ResultadoVista::otro_equipo;
}

// Turns the prepared entry into the voucher, in one transaction that holds the entry's row: a desk that prepares
// the document again meanwhile waits for it and is then refused, and an entry another desk replaced is not found.
// Gives the voucher made ("type prefix-number"), nothing when this desk made none.
std::optional<QString> haga_comprobante(const FilaContableVista& fila, const DocumentoVista& doc,
                                        int id_contabilizacion) {
  Transaction t(fdm->Ketrova);
  const auto propia = kv::filas(t,
                                "SELECT CNTB_ID FROM CONTABILIZACION WHERE CNTB_ID = ? AND CNTB_TIPOREF = ? AND "
                                "CNTB_IDREF = ? WITH LOCK",
                                {id_contabilizacion, fila.tipo, doc.id});
  if (propia.empty() || comprobante(t, fila.tipo, doc.id)) return std::nullopt;
  paso_contabilizar_vista("pendiente");
  contabiliza_pendiente(t, id_contabilizacion);
  const auto hecho = comprobante(t, fila.tipo, doc.id);
  t.commit();
  return hecho ? hecho->second : QString();
}

ResultadoVista revision(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                        int id_contabilizacion, bool revisar);

ResultadoVista flujo(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc, const AbrirHija& abrir) {
  paso_contabilizar_vista("comprobante");
  std::optional<std::pair<QString, QString>> existente;
  {
    Transaction t(fdm->Ketrova);
    existente = comprobante(t, fila.tipo, doc.id);
    t.commit();
  }
  if (existente) {
    // Already posted: its voucher, never a second posting.
    if (!fdm->acceso_editacomproba(fdm->usuario, "CONTABILIDAD", fila.opcion_comprobante)) {
      kv::mostrar(kAccesoNegado);
      return ResultadoVista::acceso_negado;
    }
    fdmcnt->id_comprobante = existente->first;
    bool abierta = false;
    if (abrir) {
      abierta = abrir("Tfedtmovimien");
    } else if (QWidget* w = crear_ventana("Tfedtmovimien", vista)) {
      mostrar_hija(w);
      abierta = true;
    }
    if (!abierta) fdmcnt->id_comprobante.clear();
    return ResultadoVista::comprobante_abierto;
  }

  paso_contabilizar_vista("interfaz");
  const int interfaz = fila.interfaz(doc.prefijo);
  if (interfaz == 0) return ResultadoVista::sin_interfaz;

  paso_contabilizar_vista("contabilice");
  const int id_contabilizacion = fila.contabilice(doc.id, interfaz, doc.fecha);
  if (id_contabilizacion == 0) return ResultadoVista::sin_contabilizacion;
  return revision(vista, fila, doc, id_contabilizacion, fdm->revisar_contabilizacion);
}

ResultadoVista revision(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                        int id_contabilizacion, bool revisar) {
  paso_contabilizar_vista("revision");
  fdm->tipo_doc_contab = fila.tipo;
  fdm->id_doc_contab = doc.id;
  bool revisada = false;
  if (ventana_disponible("Tfcontabiliza")) {
    // The review window refuses its creation when there is nothing to review.
    if (QWidget* w = crear_ventana("Tfcontabiliza", vista)) {
      if (ejecutar_modal(w) != QDialog::Accepted) return ResultadoVista::sin_revisar;
      revisada = true;
    }
  }
  fdm->tipo_doc_contab = 0;
  fdm->id_doc_contab = 0;
  if (revisar && !revisada) {
    // An entry that has to be reviewed (its posting listed errors, or its interface asks for it) never becomes a
    // voucher unseen: it stays prepared.
    kv::mostrar("La contabilización debe revisarse antes de generar el comprobante; queda pendiente.");
    return ResultadoVista::sin_revisar;
  }

  const auto hecho = haga_comprobante(fila, doc, id_contabilizacion);
  if (!hecho) return otro_equipo(fila, doc);
  // The view looks the same after a posting: the status bar names what it made.
  aviso(*hecho);
  return ResultadoVista::contabilizado;
}

// Another desk posting this document at the same moment: its prepared entry (one per document) or its lock held
// this one back, or the entry this desk's posting waited to replace was erased by the other desk's voucher meanwhile
// (the engine says so with its generic code and its own words).
bool de_otro_equipo(const DbError& e) {
  constexpr intptr_t kClaveDuplicada = 335544665, kGenerico = 335544382;
  return e.es_conflicto() ||
         (e.tiene_codigo(kClaveDuplicada) && e.mensaje().contains("UQ_CONTABILIZACION_DOC", Qt::CaseInsensitive)) ||
         (e.tiene_codigo(kGenerico) && e.mensaje().contains("cannot update erased record", Qt::CaseInsensitive));
}

}  // namespace

void avise_comprobante(int tipo, int id) {
  Transaction t(fdm->Ketrova, true);
  const auto hecho = comprobante(t, tipo, id);
  t.commit();
  if (hecho) aviso(hecho->second);
}

FilaContableVista fila_contable(Contable miembro,
                                std::function<int(int id, int interfaz, const QDate& fecha)> contabilice) {
  const MiembroContable& m = miembro_contable(miembro);
  FilaContableVista f;
  f.tipo = m.tipo;
  f.contabilice = contabilice ? std::move(contabilice) : [miembro](int id, int interfaz, const QDate& fecha) {
    return contabilizar(miembro, id, interfaz, fecha);
  };
  if (m.documento) {
    const QString documento = QString::fromUtf8(m.documento);
    const QString otro = m.en_caja ? "otra caja" : "otro equipo";
    f.ya_contabilizado = QString(m.femenino ? "La " : "El ") + documento + " ya fue contabilizad" +
                         (m.femenino ? "a" : "o") + " desde " + otro + ": comprobante ";
    f.en_curso = QString(m.en_caja ? "Otra caja" : "Otro equipo") + QString::fromUtf8(" está contabilizando ") +
                 (m.femenino ? "esta " : "este ") + documento + " en este momento. Intente de nuevo.";
  }
  return f;
}

PasoVista& antes_de_paso_vista() {
  static PasoVista f;
  return f;
}

ResultadoVista contabilizar_desde_vista(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                                        const AbrirHija& abrir) {
  try {
    return flujo(vista, fila, doc, abrir);
  } catch (const DbError& e) {
    fdm->tipo_doc_contab = 0;
    fdm->id_doc_contab = 0;
    if (!de_otro_equipo(e)) throw;
    return otro_equipo(fila, doc);
  }
}

ResultadoVista revisar_y_contabilizar(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                                      int id_contabilizacion, bool revisar) {
  try {
    return revision(vista, fila, doc, id_contabilizacion, revisar);
  } catch (const DbError& e) {
    fdm->tipo_doc_contab = 0;
    fdm->id_doc_contab = 0;
    if (!de_otro_equipo(e)) throw;
    return otro_equipo(fila, doc);
  }
}

}  // namespace kv
