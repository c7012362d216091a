// The cash data module: cash receipts, payments, card deposits and the other cash documents; the checks of
// payment documents (cheques, card vouchers) held in a cash register, and the cash area's posting.
// Example: a cheque received on a receipt stays "in the register" until a bank deposit takes it out.
#pragma once

#include <QDate>
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/modulos.h"
#include "data/reglas_recibo.h"
#include "data/unidad_trabajo.h"

// Everything F2 of the counter stores. The window keeps its four datasets; the module applies them.
struct DocumentoReciboCaja {
  kv::ClientDataSet* recibo = nullptr;   // CRecicaja (one row)
  kv::ClientDataSet* pagos = nullptr;    // CRecipago
  kv::ClientDataSet* detalle = nullptr;  // CRecidetalle
  kv::ClientDataSet* cruces = nullptr;   // TRecicrucec
  int id_factura = 0;                    // the paid invoice, 0 when none
  std::optional<kv::Decimal> recibido;   // money handed over, written to FACTURAS.FACT_RECIBIDO
  int id_interfaz = 0;  // the cash interface: chosen by the flow when 0 and kept for the next F2 of the same
                        // receipt; 0 again for a new receipt
  // The withholdings and discount the invoice had pending when the cashier read it: what of them another desk took
  // meanwhile is not taken again, and the cashier is told; more than was read and is pending is refused.
  std::optional<kv::Deducciones> deducciones_leidas;
};

class Tfdmcja : public QObject {
 public:
  explicit Tfdmcja(QObject* parent = nullptr);

  kv::Decimal cambio_recibo;  // change of the receipt just stored, for its print
  QString id_recibo, id_reciprov, id_egreso, id_recibo_impr, id_reciprov_impr, id_egreso_impr;

  kv::Decimal efectivo_caja(int caja, const QDate& fecha, kv::Decimal monto);
  bool valide_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta, const QString& numero);
  kv::Decimal monto_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                const QString& numero, QDate* fecha = nullptr);
  kv::Decimal iva_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                              const QString& numero);
  bool valide_bono(const QDate& fecha, kv::Decimal monto, QString& banco, QString& cuenta, QString& numero,
                   QDate& fecha_doc);
  void valide_fecha_caja(int caja, QDate& fecha);

  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  int contabilice_recibo(int id_doc, int id_interfaz, const QDate& fecha);
  // Posts with the lowest receipt interface of the prefix when none is given.
  int contabilice_recicaja(int id_doc, const QString& prefijo, int id_interfaz, const QDate& fecha);
  int contabilice_reciprov(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_egreso(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_trascaja(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_consignatj(int id_doc, int id_interfaz, const QDate& fecha);
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }

  // Stores the counter receipt with its payment lines, its paid invoice, the invoice's payment forms and
  // received amount, and posts it in both books (with the deposits the database linked to it), all in one
  // transaction; returns the stored receipt's id. A refusal shows its message and throws kv::Abortar with nothing
  // stored; the receipt stays in the datasets (with its key, once it has one) for the next F2. When another desk
  // holds a counter row the store is retried for espera_otra_caja before the cashier is told.
  int grabar_recibo_caja(DocumentoReciboCaja& doc);

  // Receipts of a cash register whose posting did not end in a voucher (the program stopped half-way, or the
  // posting was refused): posts them again and lists in one message those that still need a review.
  // Returns the ids of the receipts left without voucher.
  QList<int> termine_recibos_pendientes(int caja);

  // Tests stop the receipt's flow here: called with the name of each step before it runs.
  std::function<void(const char* paso)> antes_de_paso;
  // Attempts of a posting, after the receipt is stored, that meets another desk's lock on a counter row: one per
  // desk, as every counter finishes the register's pending entries when it starts.
  int intentos_grabar = kv::kIntentosEquipos;
  // How long F2 keeps trying while other desks hold the receipt's counter rows before the cashier is told.
  // Firebird wakes every desk waiting on a counter at each commit and the first to retry wins, so on a busy
  // prefix one desk can lose several turns in a row: the wait is long enough for eight desks under load.
  std::chrono::milliseconds espera_otra_caja{10000};
};

namespace kv {
// The withholdings and financial discount of line 'i' of a receipt's paid documents (CRecidetalle).
Deducciones deducciones_de_linea(const ClientDataSet& detalle, int i);

// The steps of grabar_recibo_caja, in order, as antes_de_paso names them. Those up to "confirmar" run inside the
// receipt's transaction.
const QStringList& pasos_recibo_caja();

// Whether a register of the branch `sucursal_caja` (0 or none: of every branch) belongs to a user of the branch
// `sucursal` (0: every register does). The log-in offers and the cash count lists the registers by this one rule,
// so a register a user can take receipts at is one whose count the user can print.
bool caja_de_la_sucursal(const QVariant& sucursal_caja, int sucursal);

// A document's prefix and number as people read them ("RC000012"); prefix "0000" means none.
QString numero_visible(const QString& prefijo, const QString& numero);
}  // namespace kv
