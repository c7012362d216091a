// The posting framework: a stored document becomes an accounting entry through the company database. The
// area data module picks the accounting interface of the document type and prefix (asking the user when
// several fit), the posting procedure (contabil_recicaja, contabil_consigna, ...) prepares the entry in both
// books and lists its errors, and CONTABILIZA_PENDIENTE turns it into the document's voucher.
// Example: a cash receipt posts with contabil_recicaja(id, interfaz), then contabil_recicaja_niif.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

class QObject;

namespace kv {

class Transaction;

// The posting members of the suite, one row each of the posting table (data/contabilizacion.cpp); an area module's
// posting function names its row by one of these: TfdmInv::contabilice_entrada posts Contable::entrada, whose row
// runs contabil_entrada and contabil_entrada_niif.
enum class Contable {
  // cash
  recibo,
  recicaja,
  reciprov,
  egreso,
  trascaja,
  consignatj,
  // sales
  factura,
  factprofv,
  devolucion,
  remiclie,
  rutero,
  // receivables
  notadb,
  notacr,
  aplica,
  deterioro,
  // banks
  consigna,
  notadebito,
  notacredito,
  devolcheq,
  traslacuenta,
  // inventory
  entrada,
  salida,
  traslamercancia,
  ajuste,
  ensamble,
  desensamble,
  // purchases and payables
  factcomp,
  remiprov,
  devolcomp,
  notadbpr,
  notacrpr,
  aplicapr,
  // imports
  facturai,
  cierrefaci,
};

// One row of the posting table: which procedures a member runs and where their errors are read.
struct MiembroContable {
  Contable miembro;                    // the row's own member, at its place in the table
  int tipo;                            // document type
  const char* procedimiento;           // local book
  const char* niif;                    // NIIF twin, or nullptr
  int error_local;                     // ERRORES type of the local procedure
  int error_niif;                      // ERRORES type of the twin
  const char* titulo_local = nullptr;  // heading of the error list (default: the common one)
  const char* titulo_niif = nullptr;
  // The local procedure writes the NIIF book too, from the same reading of the document, when called with a
  // third argument 'S'; it answers the twin's error count and review flag after its own three columns.
  bool ambos_libros = false;
  // How a desk that finds another one posting the document names it ("la factura ya fue contabilizada desde otra
  // caja"): the document's name, its gender and whether it is posted at the counter (another register, not another
  // desk); nullptr where no view posts the member.
  const char* documento = nullptr;
  bool femenino = false;
  bool en_caja = false;
};

// The posting table, in the order of Contable.
std::span<const MiembroContable> miembros_contables();
const MiembroContable& miembro_contable(Contable miembro);

// What preparing a document's posting gave: the prepared entry (0 when nothing was prepared), whether it asks
// for the review window, and the error lists to show (one message per book with errors).
struct Contabilizacion {
  int id = 0;
  bool revisar = false;
  QStringList mensajes;
};

// Runs the member's procedure (and its NIIF twin when the document's year is at or after
// CONTABILIDAD/GENERAL "ANO BALANCE DE APERTURA NIIF") inside the caller's transaction and reads the errors they
// wrote for this document; shows nothing, so a document flow can post inside its own unit of work.
Contabilizacion prepare_contabilizacion(Transaction& t, Contable miembro, int id_doc, int id_interfaz,
                                        const QDate& fecha);

// The same in a transaction of its own: shows the errors in one message, sets Tfdm::revisar_contabilizacion
// and returns the posting id (0 when nothing was prepared).
int contabilizar(Contable miembro, int id_doc, int id_interfaz, const QDate& fecha);

// Runs CONTABILIZA_PENDIENTE for a prepared entry (in a transaction of its own, or in the caller's).
void contabiliza_pendiente(int id_contabilizacion);
void contabiliza_pendiente(Transaction& t, int id_contabilizacion);

// Interface tables of the areas.
struct TablaInterfaz {
  const char* tabla;
  const char* clave;
  const char* nombre;
};

// The interfaces of a document type and prefix (and bank account when cuenta_banco >= 0), as (id, name); read in
// 'en' when given, else in a read-only transaction of their own.
std::vector<std::pair<int, QString>> interfaces(const TablaInterfaz& t, int tipo, const QString& prefijo,
                                                int cuenta_banco = -1, Transaction* en = nullptr);

// Chooses the interface: nothing when there is none (after the message 'mensaje_falta'), when 'preguntar'
// is false, or when the user cancels the chooser; otherwise the chosen row's id.
std::optional<int> elegir_interfaz(QObject* dueno, const std::vector<std::pair<int, QString>>& filas, bool preguntar,
                                   const QString& mensaje_falta);

// The printed copy's name from NRO_COPIA, empty when there is none.
QString nombre_copia(int tipo, int id);

}  // namespace kv
