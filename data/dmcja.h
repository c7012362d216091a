// The cash data module: cash receipts, payments, card deposits and the other cash documents; the checks of
// payment documents (cheques, card vouchers) held in a cash register, and the cash area's posting.
// Example: a cheque received on a receipt stays "in the register" until a bank deposit takes it out.
#pragma once

#include <QDate>
#include <QObject>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/modulos.h"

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
  KV_CONTABILICE(contabilice_recibo)
  // Posts with the lowest receipt interface of the prefix when none is given.
  int contabilice_recicaja(int id_doc, const QString& prefijo, int id_interfaz, const QDate& fecha);
  KV_CONTABILICE(contabilice_reciprov)
  KV_CONTABILICE(contabilice_egreso)
  KV_CONTABILICE(contabilice_trascaja)
  KV_CONTABILICE(contabilice_consignatj)
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }
};
