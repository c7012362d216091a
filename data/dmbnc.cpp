/*
 * Looks up, checks and advances the numbers of bank documents, and passes the choice of interface
 * and the posting on to shared kv functions. A table maps each document type to its SQL names, and
 * a switch maps the same types to the id members of the module. valide_numerobnco relies on
 * existe_numerobco, which leaves the id of the document it finds in the member of its type, where
 * the caller can pick it up. Those members are shared state, overwritten by each lookup.
 */
#include "data/dmbnc.h"

#include "data/dm.h"
#include "data/numeracion.h"
#include "platform/dialogos.h"
#include "platform/programa.h"

namespace {

const kv::TablaInterfaz kBancos{"INTERFAZ_BANCOS", "INBA_ID", "INBA_NOMBRE"};

struct DocBanco {
  int tipo;
  const char* tabla;
  const char* clave;
  const char* numero;
};

// These names are placed in the SQL of existe_numerobco. A type added here also needs its case in
// campo_id, whose result is used without a null check.
const DocBanco kDocs[] = {
    {71, "CONSIGNA", "CONS_ID", "CONS_NUMERO"},
    {72, "CHEQUES", "CHEQ_ID", "CHEQ_NUMERO"},
    {73, "RETIROS", "RETI_ID", "RETI_NUMERO"},
    {74, "NOTAS_DEBITO", "NDBC_ID", "NDBC_NUMERO"},
    {75, "NOTAS_CREDITO", "NCBC_ID", "NCBC_NUMERO"},
    {76, "TRASLADOS", "TRAS_ID", "TRAS_NUMERO"},
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "DVCH_NUMDOC"},
};

// Throws for an unknown type, which stops existe_numerobco before it reaches a missing id member.
const DocBanco& doc_banco(int tipo) {
  for (const auto& d : kDocs)
    if (d.tipo == tipo) return d;
  throw std::invalid_argument(QString("Tipo de documento bancario no válido: %1").arg(tipo).toStdString());
}

}  // namespace

Tfdmbnc::Tfdmbnc(QObject* parent) : QObject(parent) { setObjectName("fdmbnc"); }

bool Tfdmbnc::por_cuenta(int tipo) {
  // Returned cheques are numbered per account only when configured so; every other bank document always is.
  return tipo != 77 || fdm->configuracion("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA") == "SI";
}

QString* Tfdmbnc::campo_id(int tipo) {
  switch (tipo) {
    case 71:
      return &id_consigna_impr;
    case 72:
      return &id_cheque;
    case 73:
      return &id_retiro;
    case 74:
      return &id_notadebito;
    case 75:
      return &id_notacredito;
    case 76:
      return &id_traslado;
    case 77:
      return &id_devolcheq;
    default:
      return nullptr;
  }
}

// Makes sure the account has prefix "0000" for this type, starting at 000001. The check and the
// insert share one transaction. Types not numbered per account go to the general prefixes instead.
void Tfdmbnc::registre_prefijoBnco(int tipo, int cuenta) {
  // Inserted only when missing, so calling it again is harmless.
  if (!por_cuenta(tipo)) {
    fdm->registre_prefijo(tipo);
    return;
  }
  kv::Transaction t(fdm->Ketrova);
  if (kv::valor_unico(t,
                      "SELECT COUNT(*) FROM PREFIJOS_BANCOS WHERE TIDO_COD = ? AND CUBA_COD = ? AND PRBA_PREF = '0000'",
                      {tipo, cuenta})
          .toInt() == 0)
    kv::ejecutar(t,
                 "INSERT INTO PREFIJOS_BANCOS (TIDO_COD, CUBA_COD, PRBA_PREF, PRBA_AUTO, PRBA_NUMERO) "
                 "VALUES (?, ?, '0000', 'N', '000001')",
                 {tipo, cuenta});
  t.commit();
}

// Tells whether the number is taken in that account and prefix. As a side effect the type's id
// member receives the document's id, or is emptied when there is none; an empty number returns
// before touching it.
bool Tfdmbnc::existe_numerobco(int tipo, int cuenta, const QString& numero, const QString& prefijo) {
  if (numero.isEmpty()) return false;
  const DocBanco& d = doc_banco(tipo);
  auto f = kv::filas(fdm->Ketrova,
                     QString("SELECT FIRST 1 %1 FROM %2 WHERE CUBA_COD = ? AND PRBA_PREF = ? AND %3 = ?")
                         .arg(d.clave, d.tabla, d.numero),
                     {cuenta, prefijo, kv::complete_numero(numero)});
  *campo_id(tipo) = f.empty() ? QString() : kv::texto_valor(f.front()[0]);
  return !f.empty();
}

// Decides whether the number can be used. True means it is empty, free, accepted for consultation
// (its id stays in the member) or replaced by a free one in 'numero'; false means the user
// declined to consult the existing document.
bool Tfdmbnc::valide_numerobnco(int tipo, int cuenta, const QString& prefijo, QString& numero, const QString& actual) {
  if (numero.isEmpty()) return true;
  auto limpiar = [this] {
    for (const auto& d : kDocs) campo_id(d.tipo)->clear();
  };
  // Clears the ids of all types, so none is left over from an earlier check.
  limpiar();
  if (!existe_numerobco(tipo, cuenta, numero, prefijo)) return true;
  // A number other than the prefix's current one was typed by hand, so the user is asked and the
  // prefix does not move.
  if (numero != actual) {
    if (kv::dialogos().pregunta(nullptr, kv::nombre_programa(),
                                "Documento " + numero + " previamente registrado. Consultar?"))
      return true;
    limpiar();
    return false;
  }
  // Someone else took the current number: move the prefix on to the first free one.
  QString siguiente = actual;
  // With 000045 current and taken, 000046 is stored in the prefix and then checked; if that is
  // taken too, 000047 follows. Writing before checking leaves the prefix on the very number
  // returned, and the last lookup, finding nothing, empties the id.
  do {
    bool ok = false;
    qlonglong n = siguiente.toLongLong(&ok);
    if (!ok) throw std::runtime_error(QString("'%1' no es un número válido").arg(siguiente).toStdString());
    siguiente = kv::complete_numero(QString::number(n + 1));
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE PREFIJOS_BANCOS SET PRBA_NUMERO = ? WHERE TIDO_COD = ? AND CUBA_COD = ? AND PRBA_PREF = ?",
                 {siguiente, tipo, cuenta, prefijo});
  } while (existe_numerobco(tipo, cuenta, siguiente, prefijo));
  numero = siguiente;
  return true;
}

std::vector<std::pair<int, QString>> Tfdmbnc::interfaces(int tipo, int cuenta, const QString& prefijo,
                                                         kv::Transaction* en) {
  // A returned cheque not numbered per account takes any account's interface.
  bool filtra_cuenta = tipo != 77 || por_cuenta(tipo);
  // Passing -1 as the account stands for no filter by account.
  return kv::interfaces(kBancos, tipo, prefijo, filtra_cuenta ? cuenta : -1, en);
}

// Returns the chosen interface, or 0 when the choice gives none.
int Tfdmbnc::abre_interfaz(int tipo, int cuenta, const QString& prefijo, bool preguntar) {
  auto filas = interfaces(tipo, cuenta, prefijo);
  // The message names the document type, read from the database: only when it is shown.
  return kv::elegir_interfaz(this, filas, preguntar,
                             filas.empty()
                                 ? "No se han definido interfaces para el documento" + fdm->nombre_tipo(tipo) +
                                       "con prefijo " + prefijo + ". No podrá grabar hasta no definirla."
                                 : QString())
      .value_or(0);
}

int Tfdmbnc::contabilice_consigna(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::consigna, id_doc, id_interfaz, fecha);
}

int Tfdmbnc::contabilice_notadebito(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notadebito, id_doc, id_interfaz, fecha);
}

int Tfdmbnc::contabilice_notacredito(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::notacredito, id_doc, id_interfaz, fecha);
}

int Tfdmbnc::contabilice_devolcheq(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::devolcheq, id_doc, id_interfaz, fecha);
}

int Tfdmbnc::contabilice_traslacuenta(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::traslacuenta, id_doc, id_interfaz, fecha);
}
