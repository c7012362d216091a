/*
 * Finds receivables documents with their balances and withholdings, groups documents into batches
 * for consolidation, and voids or deletes credits. Lookups go through one stored procedure, whose
 * answer either fills the columns of a line being edited or is left in the module's members.
 * Customer advances, type 45, get the sign of their amounts from whether a cash receipt took them.
 * Writes that may meet another desk's lock run as units of work that can be repeated, while
 * interfaces and posting are left to shared kv functions.
 */
#include "data/dmcar.h"

#include "data/dm.h"
#include "data/unidad_trabajo.h"
#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kCartera{"INTERFAZ_CARTERA", "INCA_ID", "INCA_NOMBRE"};

// What the search procedure answers. The id and amounts count only when nerror is 0.
struct DocCartera {
  int id = 0;
  kv::Decimal saldo, rtfte, rtiva, rtica, dtof, rcree;
  int nerror = 0;
};

// Returns nothing when the procedure gives no row, which is not the same as a row carrying an
// error number; callers check both.
std::optional<DocCartera> buscar(int tipo, const QString& prefijo, const QString& numero, const QString& nit,
                                 const QDate& fecha) {
  kv::Transaction t(fdm->Ketrova, true);
  kv::Statement s(
      t, "SELECT ID, SALDO, RTFTE, RTIVA, RTICA, DTOF, NERROR, RCREE FROM BUSCA_ID_DOC_CARTERA(?, ?, ?, ?, ?)");
  s.bind_todos({tipo, prefijo, numero, nit, fecha});
  s.ejecutar();
  if (!s.next()) return std::nullopt;
  DocCartera d;
  d.id = s.valor("ID").toInt();
  d.saldo = kv::decimal_de(s.valor("SALDO"));
  d.rtfte = kv::decimal_de(s.valor("RTFTE"));
  d.rtiva = kv::decimal_de(s.valor("RTIVA"));
  d.rtica = kv::decimal_de(s.valor("RTICA"));
  d.dtof = kv::decimal_de(s.valor("DTOF"));
  d.rcree = kv::decimal_de(s.valor("RCREE"));
  d.nerror = s.valor("NERROR").toInt();
  return d;
}

// RECA_ID of a customer advance; nothing when the advance row is missing.
std::optional<int> recibo_de_anticipo(int id) {
  auto f = kv::filas_leidas(fdm->Ketrova, "SELECT RECA_ID FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = ?", {id});
  if (f.empty()) return std::nullopt;
  // A null RECA_ID reads as 0, which the callers take as an advance without a cash receipt.
  return f.front()[0].toInt();
}
}  // namespace

Tfdmcar::Tfdmcar(QObject* parent) : QObject(parent) {
  setObjectName("fdmcar");
  if (fdm) fdm->ConfigurarProviders(this);
}

// Looks the document up and copies its id, amounts and branch into the line. The caller names the
// target columns, and a column left without a name is skipped. On failure the id and the amounts
// are set to zero, so the line keeps nothing of a previous document.
bool Tfdmcar::valide_doc_cartera(const QString& nit, int tipo, const QString& prefijo, const QString& numero,
                                 const QDate& fecha, kv::ClientDataSet& linea, const CamposDocumento& c) {
  auto poner = [&](const QString& campo, const QVariant& v) {
    if (!campo.isEmpty()) linea.set_valor(campo, v);
  };
  auto limpiar = [&] {
    poner(c.id, 0);
    for (const QString& campo : {c.retefuente, c.reteiva, c.reteica, c.retecree, c.descuento, c.saldo})
      poner(campo, "0");
  };
  auto d = buscar(tipo, prefijo, numero, nit, fecha);
  if (!d) {
    limpiar();
    return false;
  }
  // Errors 1 to 4 have a message, with the number as index into the array; any other fails without
  // one, as does a search with no row.
  if (d->nerror != 0) {
    static const char* mensajes[] = {nullptr, "No se encontró el documento indicado.",
                                     "El documento indicado pertenece a otro Cliente.",
                                     "La fecha del abono es anterior al documento.", "Documento totalmente cancelado."};
    if (d->nerror >= 1 && d->nerror <= 4) kv::mostrar(mensajes[d->nerror]);
    limpiar();
    return false;
  }
  poner(c.id, d->id);
  // The sign applies to the withholdings and the discount as well as to the balance: an advance of
  // 50000 with RECA_ID 0 is written as -50000, and one taken by receipt 12 as 50000.
  auto poner_montos = [&](kv::Decimal signo) {
    poner(c.retefuente, QVariant::fromValue(d->rtfte * signo));
    poner(c.reteiva, QVariant::fromValue(d->rtiva * signo));
    poner(c.reteica, QVariant::fromValue(d->rtica * signo));
    poner(c.retecree, QVariant::fromValue(d->rcree * signo));
    poner(c.descuento, QVariant::fromValue(d->dtof * signo));
    poner(c.saldo, QVariant::fromValue(d->saldo * signo));
  };
  if (tipo == 45) {
    // An advance not taken by a cash receipt is owed to the customer: its amounts count negative.
    if (auto recibo = recibo_de_anticipo(d->id)) poner_montos(*recibo != 0 ? kv::Decimal(1) : kv::Decimal(-1));
  } else {
    poner_montos(kv::Decimal(1));
  }
  auto suc = kv::filas_leidas(fdm->Ketrova,
                              "SELECT MVCL_SUCURSAL FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF = ? AND MVCL_IDREF = ?",
                              {tipo, d->id});
  // The branch is written only when the customer's movement is found; otherwise the line keeps the
  // one it had.
  if (!suc.empty()) poner(c.sucursal, suc.front()[0]);
  return true;
}

// Same search without messages or a line: returns the id, or 0, and leaves the amounts in the
// members until the next call. They are kept as the procedure gives them, with no change of sign
// for advances.
int Tfdmcar::id_doc(int tipo, const QString& prefijo, const QString& numero, const QString& nit, const QDate& fecha) {
  auto d = buscar(tipo, prefijo, numero, nit, fecha);
  if (!d || d->nerror != 0) {
    // Zeroed so the amounts of the last document found are not taken for this one's.
    saldo_doc = retefuente_doc = reteiva_doc = reteica_doc = retecree_doc = kv::Decimal();
    return 0;
  }
  saldo_doc = d->saldo;
  retefuente_doc = d->rtfte;
  reteiva_doc = d->rtiva;
  reteica_doc = d->rtica;
  retecree_doc = d->rcree;
  return d->id;
}

// Balance of a document at a date, from the procedure named. The name goes into the SQL text, so
// it must be a fixed one, as in the two callers. No row, or an advance whose own row is missing,
// gives zero.
kv::Decimal Tfdmcar::saldo(const char* procedimiento, int tipo, int id, const QDate& fecha) {
  auto f =
      kv::filas_leidas(fdm->Ketrova, QString("SELECT SALDO FROM %1(?, ?, ?, 1)").arg(procedimiento), {tipo, id, fecha});
  if (f.empty()) return {};
  kv::Decimal s = kv::decimal_de(f.front()[0]);
  if (tipo != 45) return s;
  auto recibo = recibo_de_anticipo(id);
  if (!recibo) return {};
  // For an advance with a balance of 800, receipt 12 gives 800 and receipt 0 gives -800.
  return *recibo != 0 ? s : -s;
}

kv::Decimal Tfdmcar::saldo_doc_cartera(int tipo, int id, const QDate& fecha) {
  return saldo("SALDO_DOC_CARTERA", tipo, id, fecha);
}

kv::Decimal Tfdmcar::saldo_doc_cartera_sinr(int tipo, int id, const QDate& fecha) {
  return saldo("SALDO_DOC_CARTERA_SINR", tipo, id, fecha);
}

int Tfdmcar::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCartera, tipo, prefijo, preguntar);
}

int Tfdmcar::contabilice_notadb(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notadb, id_doc, id_interfaz, fecha);
}

int Tfdmcar::contabilice_notacr(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notacr, id_doc, id_interfaz, fecha);
}

int Tfdmcar::contabilice_aplica(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::aplica, id_doc, id_interfaz, fecha);
}

int Tfdmcar::contabilice_deterioro(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::deterioro, id_doc, id_interfaz, fecha);
}

namespace {
// A unit of work of receivables: again when another desk's lock made it fail, an attempt per desk.
template <typename F>
auto con_reintentos(F&& trabajo) {
  // The work may run several times, so it must write only through u.t() and keep no result of a
  // failed attempt outside.
  return kv::UnidadTrabajo(fdm->Ketrova, {.intentos = kv::kIntentosEquipos}).ejecutar([&](kv::UnidadTrabajo& u) {
    return trabajo(u);
  });
}

// Writes the documents as one batch under a new number and returns it. Items count from 0 in the
// order given, so three documents get 0, 1 and 2, all with the same target type. With no documents
// the number is still taken and no row is written.
int escriba_lote(kv::Transaction& t, const std::vector<Tfdmcar::DocumentoLote>& documentos, int destino) {
  const int lote = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_CONS").toInt();
  int item = 0;
  for (const auto& d : documentos)
    kv::ejecutar(t,
                 "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {lote, item++, d.tipo, d.id, destino});
  return lote;
}
}  // namespace

// Only stores the batch; consolide_pendientes also processes it.
int Tfdmcar::grabe_lote(const std::vector<DocumentoLote>& documentos, int destino) {
  return con_reintentos([&](kv::UnidadTrabajo& u) { return escriba_lote(u.t(), documentos, destino); });
}

// The batch and its consolidation share one transaction, so a failure leaves neither, and a new
// attempt writes the batch again under the number it obtains then.
int Tfdmcar::consolide_pendientes(const std::vector<DocumentoLote>& documentos, int destino) {
  return con_reintentos([&](kv::UnidadTrabajo& u) {
    const int lote = escriba_lote(u.t(), documentos, destino);
    // The procedure locks each document it consolidates: a desk consolidating the same one meanwhile is waited
    // for in its turn, and what is pending then is read again.
    u.bloquee_en_su_turno("SELECT ITEMS FROM CONSOLIDE_PENDIENTES(?)", {lote});
    return lote;
  });
}

// Sets the mark on one document; the column prefix builds both names, so CONS gives CONS_SINREF
// and CONS_ID. IS DISTINCT FROM also takes in a null mark, which a plain <> would skip, and a
// document already marked is not written again.
void Tfdmcar::marque_sin_referencia(const QString& tabla, const QString& columna, int id) {
  kv::ejecutar(
      fdm->Ketrova,
      QString("UPDATE %2 SET %1_SINREF = 'S' WHERE %1_ID = ? AND %1_SINREF IS DISTINCT FROM 'S'").arg(columna, tabla),
      {id});
}

void Tfdmcar::anule_credito(int id, const QString& razon) {
  con_reintentos([&](kv::UnidadTrabajo& u) {
    kv::Transaction& t = u.t();
    // Only a credit still marked 'N' changes, so voiding it twice does not touch the row again.
    kv::ejecutar(t, "UPDATE CREDITO_CARTERA SET CRCA_ANULADO = 'S' WHERE CRCA_ID = ? AND CRCA_ANULADO = 'N'", {id});
    // The reason is added to audit rows that already exist for the credit, so this has to follow
    // the statement above; without a reason they stay as they are.
    if (!razon.isEmpty())
      kv::ejecutar(t, "UPDATE AUDITORIA SET AUDI_RAZON = ? WHERE TIDO_COD = 48 AND AUDI_IDDOC = ? AND AUDI_OPER = 'A'",
                   {razon, id});
    // The value means nothing; the caller ignores it.
    return 0;
  });
}

// Deletes a credit unless its instalments have payments, and tells whether it did. A movement that
// refers to an instalment (type 49) but is itself of another type counts as a payment; the
// instalment's own movement does not.
bool Tfdmcar::elimine_credito(int id, const QString& razon) {
  const bool borrado = con_reintentos([&](kv::UnidadTrabajo& u) {
    kv::Transaction& t = u.t();
    const bool pagada = !kv::filas(t,
                                   "SELECT FIRST 1 1 FROM CREDITO_CARTERA_CUOTAS Q JOIN MOVIMIENTO_CLIENTES M "
                                   "ON M.MVCL_TIPOREF = 49 AND M.MVCL_IDREF = Q.CRCC_IDCUOTA "
                                   "WHERE Q.CRCA_ID = ? AND M.MVCL_TIPOMOV <> 49",
                                   {id})
                             .empty();
    // Checked in the same transaction as the deletion; leaving here changes nothing.
    if (pagada) return false;
    kv::ejecutar(t, "DELETE FROM CREDITO_CARTERA WHERE CRCA_ID = ?", {id});
    if (!razon.isEmpty())
      kv::ejecutar(t, "UPDATE AUDITORIA SET AUDI_RAZON = ? WHERE TIDO_COD = 48 AND AUDI_IDDOC = ? AND AUDI_OPER = 'D'",
                   {razon, id});
    return true;
  });
  // Told once the transaction is over: no dialog while it holds the credit's rows.
  if (!borrado)
    kv::mostrar(QString::fromUtf8("La causación de crédito tiene cuotas con abonos: no se puede eliminar."));
  return borrado;
}
