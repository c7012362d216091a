/* Company database: the cash of each register kept by day (EFECTIVO_CAJA,
   040_caja.sql). The documents that move cash add what they move as they are
   stored, changed, cancelled or deleted (receipts 140_recibos.sql, payments
   145_egresos.sql, deposits 150_bancos.sql): the register's cash before a day
   is then the sum of its earlier days, a row or two a day, however many
   documents each day had. */

SET TERM ^ ;

/* A row held by another live transaction (two connections sharing a slot)
   sends the amount to the next spare slot (16, 32, ...) instead of failing,
   as the accounting balances do (SUME_SALDO). */
ALTER PROCEDURE SUME_EFECTIVO (CAJA INTEGER, FECHA DATE, MONTO NUMERIC(18,4))
AS
  DECLARE puesto SMALLINT;
  DECLARE hecho SMALLINT = 0;
  DECLARE intentos SMALLINT = 0;
BEGIN
  IF (CAJA IS NULL OR FECHA IS NULL OR COALESCE(MONTO, 0) = 0) THEN
    EXIT;
  puesto = PUESTO_SALDO();
  WHILE (hecho = 0) DO
  BEGIN
    UPDATE EFECTIVO_CAJA SET EFCA_MONTO = EFCA_MONTO + :MONTO
    WHERE CAJA_ID = :CAJA AND EFCA_FECHA = :FECHA AND EFCA_PUESTO = :puesto;
    IF (ROW_COUNT = 0) THEN
      INSERT INTO EFECTIVO_CAJA (CAJA_ID, EFCA_FECHA, EFCA_PUESTO, EFCA_MONTO) VALUES (:CAJA, :FECHA, :puesto, :MONTO);
    hecho = 1;
    WHEN GDSCODE update_conflict, GDSCODE lock_conflict, GDSCODE deadlock, GDSCODE unique_key_violation,
         GDSCODE no_dup DO
    BEGIN
      intentos = intentos + 1;
      IF (intentos > 8) THEN
        EXCEPTION;
      puesto = MOD(puesto, 16) + 16 * intentos;
    END
  END
END^

/* Cash of register CAJA before FECHA. */
CREATE PROCEDURE SALDO_EN_EFECTIVO (CAJA INTEGER, FECHA DATE)
RETURNS (SALDO NUMERIC(18,4))
AS
BEGIN
  SELECT COALESCE(SUM(EFCA_MONTO), 0) FROM EFECTIVO_CAJA WHERE CAJA_ID = :CAJA AND EFCA_FECHA < :FECHA
  INTO :SALDO;
  SUSPEND;
END^

SET TERM ; ^

/* The documents already stored (a company database that had them before
   this table), summed once into slot 0. */
INSERT INTO EFECTIVO_CAJA (CAJA_ID, EFCA_FECHA, EFCA_PUESTO, EFCA_MONTO)
SELECT CAJA_ID, FECHA, 0, SUM(MONTO)
FROM (SELECT R.CAJA_ID, R.RECA_FECHA AS FECHA, P.RCPA_MONTO AS MONTO
      FROM RECIBOS_CAJA R JOIN RECIBOS_CAJA_PAGO P ON P.RECA_ID = R.RECA_ID
      WHERE R.RECA_ANULADO = 'N' AND R.RECA_ID <> 0 AND P.FOPA_ID = 1 AND COALESCE(P.RCPA_ANULADO, 'N') <> 'S'
      UNION ALL
      SELECT C.CAJA_ID, C.CONS_FECHA, -D.CSDE_MONTO
      FROM CONSIGNA C JOIN CONSIGNA_DETALLE D ON D.CONS_ID = C.CONS_ID
      WHERE C.CONS_ANULADO = 'N' AND D.FOPA_ID = 1
      UNION ALL
      SELECT L.CAJA_ID, E.EGRE_FECHA, -L.EGCA_MONTO
      FROM EGRESOS E JOIN EGRESOS_CAJA L ON L.EGRE_ID = E.EGRE_ID
      WHERE E.EGRE_ANULADO = 'N' AND L.FOPA_ID = 1 AND COALESCE(L.EGCA_ANULADO, 'N') <> 'S'
      UNION ALL
      SELECT E.CAJA_ID, E.EGRE_FECHA, L.EGCA_MONTO
      FROM EGRESOS E JOIN EGRESOS_CAJA L ON L.EGRE_ID = E.EGRE_ID
      WHERE E.EGRE_ANULADO = 'N' AND E.EGRE_TIPO = '2' AND L.CAJA_ID <> E.CAJA_ID AND L.FOPA_ID = 1
        AND COALESCE(L.EGCA_ANULADO, 'N') <> 'S') M
WHERE CAJA_ID IS NOT NULL AND FECHA IS NOT NULL
GROUP BY CAJA_ID, FECHA
HAVING SUM(MONTO) <> 0;

COMMIT;
