#include "data/dmcja.h"

#include "data/dm.h"
#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kCaja{"INTERFAZ_CAJA", "INCJ_ID", "INCJ_NOMBRE"};

// The payment document in the register: still there when no document took it out.
const char* kDocEnCaja =
    "SELECT FIRST 1 DPCA_MONTO, DPCA_FECHA, DPCA_TIPOENT, DPCA_IDENT FROM DOCUMENTOS_PAGO_CAJA "
    "WHERE FOPA_ID = ? AND DPCA_BANCO = ? AND DPCA_CUENTA = ? AND DPCA_NUMERO = ? AND CAJA_ID = ? "
    "AND DPCA_TIPOSAL = 0 AND DPCA_IDSAL = 0";
}  // namespace

Tfdmcja::Tfdmcja(QObject* parent) : QObject(parent) { setObjectName("fdmcja"); }

kv::Decimal Tfdmcja::efectivo_caja(int caja, const QDate& fecha, kv::Decimal monto) {
  auto f = kv::filas(fdm->Ketrova, "SELECT * FROM SALDO_EN_EFECTIVO(?, ?)", {caja, fecha.addDays(1)});
  kv::Decimal saldo = f.empty() ? kv::Decimal() : kv::decimal_de(f.front().value(0));
  if (fdm->configuracion("CAJA", "EGRESOS", "VALIDAR EFECTIVO EN CAJA") == "SI" && saldo < monto)
    kv::mostrar("El saldo de efectivo es insuficiente.");
  return f.empty() ? monto : saldo;
}

bool Tfdmcja::valide_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                 const QString& numero) {
  if (forma_pago == 1 || banco.isEmpty() || cuenta.isEmpty() || numero.isEmpty()) return false;
  return !kv::filas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja}).empty();
}

kv::Decimal Tfdmcja::monto_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                       const QString& numero, QDate* fecha) {
  auto f = kv::filas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja});
  if (f.empty()) return {};
  if (fecha) *fecha = f.front()[1].toDate();
  return kv::decimal_de(f.front()[0]);
}

kv::Decimal Tfdmcja::iva_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                     const QString& numero) {
  auto f = kv::filas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja});
  if (f.empty() || f.front()[2].toInt() != 61 || f.front()[3].toInt() == 0) return {};
  return kv::decimal_de(
      kv::valor_unico(fdm->Ketrova,
                      "SELECT FIRST 1 RCPA_IVAMONTO FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ? AND FOPA_ID = ? "
                      "AND RCPA_BANCO = ? AND RCPA_CUENTA = ? AND RCPA_NUMERO = ?",
                      {f.front()[3], forma_pago, banco, cuenta, numero}));
}

bool Tfdmcja::valide_bono(const QDate& fecha, kv::Decimal monto, QString& banco, QString& cuenta, QString& numero,
                          QDate& fecha_doc) {
  auto f = kv::filas(fdm->Ketrova, "SELECT BANCO, CUENTA, NUMERO, FECHA FROM VALIDE_BONO(?, ?)",
                     {fecha, QVariant::fromValue(monto)});
  if (f.empty()) return false;
  banco = kv::texto_valor(f.front()[0]);
  cuenta = kv::texto_valor(f.front()[1]);
  numero = kv::texto_valor(f.front()[2]);
  fecha_doc = f.front()[3].toDate();
  return true;
}

void Tfdmcja::valide_fecha_caja(int caja, QDate& fecha) {
  fdm->valide_fecha(fecha);
  QVariant bloqueo = kv::valor_unico(fdm->Ketrova, "SELECT CAJA_FECBLO FROM CAJAS WHERE CAJA_ID = ?", {caja});
  if (bloqueo.isNull() || !fecha.isValid()) return;
  QDate b = bloqueo.toDate();
  if (fecha < b) {
    kv::mostrar("La fecha indicada " + fecha.toString("yyyy/MM/dd") + " es anterior a la fecha de bloqueo de la caja " +
                QString::number(caja) + ": " + b.toString("yyyy/MM/dd"));
    fecha = b;
  }
}

int Tfdmcja::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCaja, tipo, prefijo, preguntar);
}

int Tfdmcja::contabilice_recicaja(int id_doc, const QString& prefijo, int id_interfaz, const QDate& fecha) {
  if (id_interfaz == 0) {
    QVariant menor = kv::valor_unico(
        fdm->Ketrova, "SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = ?", {prefijo});
    if (menor.isNull()) {
      kv::mostrar("Interfaz de recibo no encontrada. No se contabilizará el recibo.");
      fdm->revisar_contabilizacion = false;
      return 0;
    }
    id_interfaz = menor.toInt();
  }
  return kv::contabilizar(kv::miembro_contable("contabilice_recicaja"), id_doc, id_interfaz, fecha);
}
