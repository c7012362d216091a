/* Company database: what has been applied to a receivables document.

   DATOS_DOCUMENTO gives the prefix, number and date of a document by its
   type and id, for the list windows that name documents of several types.
   A type without a table of its own here is found through its origin row
   in the receivables ledger.

   abonos_documento_cartera lists, for a receivables document, every other
   document applied to it (receipts, advances, credit notes...), one row
   each, from the ledger MOVIMIENTO_CLIENTES: ABONO is the money applied,
   RETES the withholdings taken on it (the financial discount is in
   neither). Amounts are positive for documents in the customer's favour
   too. */

SET TERM ^ ;

CREATE PROCEDURE DATOS_DOCUMENTO (TIPO INTEGER, ID INTEGER)
RETURNS (PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE)
AS
BEGIN
  PREFIJO = NULL;
  NUMERO = NULL;
  FECHA = NULL;
  IF (TIPO = 31) THEN
    SELECT PREF_PRE, FACT_NUMERO, FACT_FECHA FROM FACTURAS WHERE FACT_ID = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  ELSE IF (TIPO = 45) THEN
    SELECT PREF_PRE, ANCL_NUMERO, ANCL_FECHA FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  ELSE IF (TIPO = 61) THEN
    SELECT PREF_PRE, RECA_NUMERO, RECA_FECHA FROM RECIBOS_CAJA WHERE RECA_ID = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  ELSE IF (TIPO = 64) THEN
    SELECT PREF_PRE, COTA_NUMERO, COTA_FECHA FROM CONSIGNA_TARJETAS WHERE COTA_ID = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  ELSE IF (TIPO = 71) THEN
    SELECT PRBA_PREF, CONS_NUMERO, CONS_FECHA FROM CONSIGNA WHERE CONS_ID = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  ELSE
    SELECT FIRST 1 MVCL_PREFIJO, MVCL_NUMERO, MVCL_FECHA FROM MOVIMIENTO_CLIENTES
    WHERE MVCL_TIPOREF = :TIPO AND MVCL_IDREF = :ID AND MVCL_TIPOMOV = :TIPO AND MVCL_IDMOV = :ID
    INTO :PREFIJO, :NUMERO, :FECHA;
  SUSPEND;
END^

CREATE PROCEDURE ABONOS_DOCUMENTO_CARTERA (TIPO INTEGER, ID INTEGER)
RETURNS (TIPOAB INTEGER, IDAB INTEGER, TIPODOC VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10),
         FECHA DATE, ABONO NUMERIC(15,2), RETES NUMERIC(15,2))
AS
  DECLARE signo INTEGER;
  DECLARE aplicado NUMERIC(18,4);
  DECLARE retenciones NUMERIC(18,4);
  DECLARE descuento NUMERIC(18,4);
BEGIN
  signo = IIF(ES_CREDITO_CLIENTE(TIPO) = 1, -1, 1);
  FOR SELECT MVCL_TIPOMOV, MVCL_IDMOV, MIN(MVCL_FECHA), SUM(MVCL_CREDITO - MVCL_DEBITO),
             SUM(MVCL_RTFTE + MVCL_RTIVA + MVCL_RTICA + MVCL_RCREE), SUM(MVCL_DTOF)
      FROM MOVIMIENTO_CLIENTES
      WHERE MVCL_TIPOREF = :TIPO AND MVCL_IDREF = :ID
        AND NOT (MVCL_TIPOMOV = :TIPO AND MVCL_IDMOV = :ID)
      GROUP BY MVCL_TIPOMOV, MVCL_IDMOV
      INTO :TIPOAB, :IDAB, :FECHA, :aplicado, :retenciones, :descuento DO
  BEGIN
    /* on an application the withholdings and discount are held negative */
    RETES = -retenciones * signo;
    ABONO = aplicado * signo - RETES + descuento * signo;
    TIPODOC = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPOAB INTO :TIPODOC;
    SELECT PREFIJO, NUMERO FROM DATOS_DOCUMENTO(:TIPOAB, :IDAB) INTO :PREFIJO, :NUMERO;
    SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
