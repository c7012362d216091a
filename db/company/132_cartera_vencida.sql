/* Company database: what a customer owes past its due dates. */

SET TERM ^ ;

/* The customer's receivables documents that are overdue on FECHA
   ("yyyy/mm/dd"): due more than DIAS days before it and with a balance
   left. SALDO is that balance on FECHA; with NETO 'S' the withholdings and
   the discount still deductible are taken off, as the customer will pay
   it. Credit notes and advances are in the customer's favour and never
   overdue. */
CREATE PROCEDURE VENCIDO_CLIENTE (NIT VARCHAR(20), FECHA VARCHAR(10), DIAS INTEGER, NETO CHAR(1))
RETURNS (TIPO INTEGER, ID INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(10), VENCE DATE,
         DIAS_VENCIDO INTEGER, SALDO NUMERIC(18,4))
AS
  DECLARE corte DATE;
  DECLARE existe INTEGER;
  DECLARE bruto NUMERIC(18,4);
  DECLARE rtfte NUMERIC(18,4);
  DECLARE rtiva NUMERIC(18,4);
  DECLARE rtica NUMERIC(18,4);
  DECLARE rcree NUMERIC(18,4);
  DECLARE dtof NUMERIC(18,4);
BEGIN
  corte = CAST(REPLACE(TRIM(FECHA), '/', '-') AS DATE);
  FOR SELECT MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, COALESCE(MVCL_VENCE, MVCL_FECHA)
      FROM MOVIMIENTO_CLIENTES
      WHERE TERC_NIT = TRIM(:NIT) AND MVCL_TIPOMOV = MVCL_TIPOREF AND MVCL_IDMOV = MVCL_IDREF
        AND ES_CREDITO_CLIENTE(MVCL_TIPOREF) = 0 AND MVCL_FECHA <= :corte
        AND COALESCE(MVCL_VENCE, MVCL_FECHA) + COALESCE(:DIAS, 0) < :corte
      INTO :TIPO, :ID, :PREFIJO, :NUMERO, :VENCE DO
  BEGIN
    SELECT EXISTE, BRUTO, RTFTE, RTIVA, RTICA, RCREE, DTOF FROM SALDO_MOVCLI(:TIPO, :ID, :corte)
    INTO :existe, :bruto, :rtfte, :rtiva, :rtica, :rcree, :dtof;
    SALDO = IIF(NETO = 'S', bruto - rtfte - rtiva - rtica - rcree - dtof, bruto);
    DIAS_VENCIDO = corte - VENCE;
    IF (bruto > 0) THEN
      SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
