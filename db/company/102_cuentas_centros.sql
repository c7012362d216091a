/* Company database: the questions the accounting windows ask about the
   charts of accounts and the cost centres. */

SET TERM ^ ;

/* The account a code hangs from in the local chart: the nearest existing
   account one level up (levels of 1, 2, 4, 6, 8... digits); NULL for a
   class or a code with no account above it. */
CREATE PROCEDURE PADRE (CUENTA VARCHAR(20))
RETURNS (PADRE VARCHAR(20))
AS
  DECLARE c VARCHAR(20);
  DECLARE n INTEGER;
BEGIN
  PADRE = NULL;
  c = TRIM(COALESCE(CUENTA, ''));
  n = CHAR_LENGTH(c);
  WHILE (n > 1 AND PADRE IS NULL) DO
  BEGIN
    n = IIF(n <= 2, 1, IIF(n <= 4, 2, n - 2 + MOD(n, 2)));
    c = LEFT(c, n);
    IF (EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD = :c)) THEN
      PADRE = c;
  END
  SUSPEND;
END^

/* Whether a project and cost centre pair exists: OK 'S' or 'N'. */
CREATE PROCEDURE EXISTE_CENTRO (PROYECTO VARCHAR(4), CENTRO VARCHAR(4))
RETURNS (OK CHAR(1))
AS
BEGIN
  OK = IIF(EXISTS (SELECT 1 FROM CENTROS WHERE PROY_COD = TRIM(:PROYECTO) AND CENT_COD = TRIM(:CENTRO)),
           'S', 'N');
  SUSPEND;
END^

/* Balance of a local account with its sub-accounts on FECHA ("yyyymmdd"
   or "yyyy/mm/dd", the adjustments period of a year counting as month
   13): debits less credits of every voucher dated up to it. */
CREATE PROCEDURE SALDO_CUENTA (CUENTA VARCHAR(20), FECHA VARCHAR(10))
RETURNS (SALDO NUMERIC(18,2))
AS
  DECLARE corte CHAR(8);
BEGIN
  corte = REPLACE(TRIM(FECHA), '/', '');
  SELECT COALESCE(SUM(D.CODE_DEBITO - D.CODE_CREDITO), 0)
  FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC
  WHERE D.CUEN_COD STARTING WITH TRIM(:CUENTA) AND E.ENCO_FECHA <= :corte
  INTO :SALDO;
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
