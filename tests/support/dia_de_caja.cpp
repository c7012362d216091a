/*
 * Fills a demo database with cash movements in two server-side blocks, the earlier days first and
 * then the current one, and checks the result against figures worked out in C++. Running the loops
 * inside the database avoids a round trip per row: the default sizes make 30,000 earlier receipts
 * and 5,000 of the day. The deposit written by the first block and the expected opening cash share
 * one helper, so the two cannot drift apart.
 */
#include "tests/support/dia_de_caja.h"

#include <stdexcept>

namespace kv::test {

namespace {
// Each day's cash deposit: four fifths of the day's cash at the register.
int deposito(const DiasDeCaja& dias) { return dias.recibos_por_dia * 16; }
}  // namespace

// %1 is the number of days, %2 the receipts per register and %3 the deposit. An odd i goes to
// register 2 and an even one to register 1, so 2 * %2 rounds give each register %2 receipts.
// MOD(i, 4) + 5 runs over invoices 5 to 8, apart from the 1 to 4 that the current day pays.
void llene_dias_de_caja(Attachment& a, const DiasDeCaja& dias) {
  // The two registers' receipts of a day interleave, as at a shop's counters.
  ejecutar(a, QString(R"(
EXECUTE BLOCK AS
  DECLARE dia INTEGER = %1;
  DECLARE i INTEGER;
  DECLARE id INTEGER;
  DECLARE caja INTEGER;
  DECLARE fecha DATE;
BEGIN
  WHILE (dia > 0) DO
  BEGIN
    fecha = CURRENT_DATE - dia;
    i = 0;
    WHILE (i < 2 * %2) DO
    BEGIN
      i = i + 1;
      caja = MOD(i, 2) + 1;
      id = NEXT VALUE FOR GEN_RECIBOS_CAJA_ID;
      INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_MONTO, TERC_NIT,
          RECA_NOMTERC, COBR_COD, RECA_USUARIO)
        VALUES (:id, :caja, 61, 'RC', '', :fecha, 20, '222222222222', 'CLIENTE DE CONTADO', 1, 'CAJERO');
      INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO)
        VALUES (:id, 1, 1, :fecha, 20);
      INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, RCDE_NUMERO,
          RCDE_ABONO, RCDE_COMIP)
        SELECT :id, 1, 31, FACT_ID, PREF_PRE, FACT_NUMERO, 20, 'Q' FROM FACTURAS WHERE FACT_ID = MOD(:i, 4) + 5;
    END
    caja = 1;
    WHILE (caja <= 2) DO
    BEGIN
      id = NEXT VALUE FOR GEN_CONSIGNA_ID;
      INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, NUMOK, CONS_FECHA, CAJA_ID)
        VALUES (:id, 1, 'DEP', 'B' || :dia || '-' || :caja, 'S', :fecha, :caja);
      INSERT INTO CONSIGNA_DETALLE (CONS_ID, CSDE_ITEM, FOPA_ID, CSDE_FECHA, CSDE_MONTO)
        VALUES (:id, 1, 1, :fecha, %3);
      id = NEXT VALUE FOR GEN_EGRESOS_ID;
      INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, NUMOK, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC, EGRE_CONC,
          EGRE_TIPO, CAJA_ID)
        VALUES (:id, 'CE', 'B' || :dia || '-' || :caja, 'S', :fecha, '890903938', 'BANCOLOMBIA S.A.', 'GASTOS', '3',
          :caja);
      INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_FECHA, EGCA_MONTO)
        VALUES (:id, 1, :caja, 1, :fecha, 500);
      caja = caja + 1;
    END
    dia = dia - 1;
  END
END)")
                  .arg(dias.dias_anteriores)
                  .arg(dias.recibos_por_dia)
                  .arg(deposito(dias)));
  // Every receipt is of 20; each tenth is split into a cheque of 15 and 5 in cash, so its payments
  // still add up to RECA_MONTO. With 5,000 receipts that is 500 cheques worth 7,500 and 92,500 in
  // cash. The receipt is inserted from a SELECT on its invoice, so without that invoice no receipt
  // row is written.
  ejecutar(a, QString(R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE id INTEGER;
  DECLARE fact INTEGER;
BEGIN
  WHILE (i < %1) DO
  BEGIN
    i = i + 1;
    id = NEXT VALUE FOR GEN_RECIBOS_CAJA_ID;
    fact = MOD(i, 4) + 1;
    INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_MONTO, TERC_NIT,
        RECA_NOMTERC, COBR_COD, RECA_USUARIO)
      SELECT :id, 1, 61, 'RC', '', CURRENT_DATE, 20, TERC_NIT, FACT_NOMCLIENTE, 1, 'CAJERO'
      FROM FACTURAS WHERE FACT_ID = :fact;
    IF (MOD(i, 10) = 0) THEN
    BEGIN
      INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, RCPA_FECHA,
          RCPA_MONTO)
        VALUES (:id, 1, 2, '07', '1234', 'CH' || :i, CURRENT_DATE, 15);
      INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO)
        VALUES (:id, 2, 1, CURRENT_DATE, 5);
    END
    ELSE
      INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO)
        VALUES (:id, 1, 1, CURRENT_DATE, 20);
    INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, RCDE_NUMERO,
        RCDE_ABONO, RCDE_COMIP)
      SELECT :id, 1, 31, FACT_ID, PREF_PRE, FACT_NUMERO, 20, 'Q' FROM FACTURAS WHERE FACT_ID = :fact;
  END
END)")
                  .arg(dias.recibos_del_dia));
  const int n =
      valor_unico(a, "SELECT COUNT(*) FROM RECIBOS_CAJA WHERE CAJA_ID = 1 AND RECA_FECHA = CURRENT_DATE").toInt();
  // More receipts than asked for are accepted, as register 1 may already have had some today.
  if (n < dias.recibos_del_dia) throw std::runtime_error("the day was not stored");
  const Decimal apertura = valor_unico(a, "SELECT SALDO FROM SALDO_EN_EFECTIVO(1, CURRENT_DATE)").value<Decimal>();
  // The comparison is exact and counts from zero, so register 1 must hold no cash from before
  // these days. A second call on the same database would double the balance and throw.
  if (apertura != efectivo_antes_del_dia(dias)) throw std::runtime_error("the days before were not stored");
}

Decimal efectivo_antes_del_dia(const DiasDeCaja& dias) {
  // With the defaults, a day leaves 500 * 20 - 8,000 - 500 = 1,500, and 30 days leave 45,000.
  return Decimal(dias.dias_anteriores * (dias.recibos_por_dia * 20 - deposito(dias) - 500));
}

}  // namespace kv::test
