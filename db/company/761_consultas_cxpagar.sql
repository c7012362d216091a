/* Company database: the payables inquiries, read from the payables ledger
   (MOVIMIENTO_PROVEEDOR, 760_movimiento_proveedor.sql): a supplier's open
   documents at a cut-off date, its movements in a period, its balance on
   a date and the payments applied to one document.

   Currency: a document's is its own column where it has one (purchase
   invoices FACO_MONEDA, supplier notes NDPR_MONEDA and NCPR_MONEDA, codes
   of TIPOS_MONEDA), '0' otherwise; a payment or application line counts in
   the currency of the document it moves. MONEDA '0' (or empty) asks for
   every currency, as the receivables statement does. */

/* A supplier's rows by date: the statement and the movements read them so. */
CREATE INDEX IX_MOVIMIENTO_PROVEEDOR_NIT ON MOVIMIENTO_PROVEEDOR (TERC_NIT, MVPR_FECHA);

COMMIT;

SET TERM ^ ;

CREATE FUNCTION MONEDA_DOC_PROVEEDOR (TIPO INTEGER, ID INTEGER)
RETURNS VARCHAR(3)
AS
  DECLARE moneda VARCHAR(3);
BEGIN
  IF (TIPO = 21) THEN
    SELECT FACO_MONEDA FROM FACTURAS_COMPRA WHERE FACO_ID = :ID INTO :moneda;
  ELSE IF (TIPO = 51) THEN
    SELECT NDPR_MONEDA FROM NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = :ID INTO :moneda;
  ELSE IF (TIPO = 52) THEN
    SELECT NCPR_MONEDA FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID = :ID INTO :moneda;
  RETURN COALESCE(NULLIF(TRIM(moneda), ''), '0');
END^

/* The concept of a payables document, as the accounting reads it (DOCUMENTO_CONTABLE) for these types only: the
   inquiries call it for every row. */
CREATE FUNCTION CONCEPTO_DOC_PROVEEDOR (TIPO INTEGER, ID INTEGER)
RETURNS VARCHAR(60)
AS
  DECLARE concepto VARCHAR(60);
BEGIN
  IF (TIPO = 21) THEN
    SELECT COALESCE(NULLIF(TRIM(FACO_CONC), ''), 'Factura de compra ' || NUMERO_DOCUMENTO(PREF_PRE, FACO_NUMERO))
    FROM FACTURAS_COMPRA WHERE FACO_ID = :ID INTO :concepto;
  ELSE IF (TIPO = 62) THEN
    SELECT COALESCE(NULLIF(TRIM(EGRE_CONC), ''), 'Egreso ' || NUMERO_DOCUMENTO(PREF_PRE, EGRE_NUMERO))
    FROM EGRESOS WHERE EGRE_ID = :ID INTO :concepto;
  ELSE
    SELECT CONCEPTO FROM DOCUMENTO_CONTABLE(:TIPO, :ID) INTO :concepto;
  RETURN concepto;
END^

/* The supplier's own number of a document (purchase invoices and supplier notes carry one). */
CREATE FUNCTION NUMERO_PROVEEDOR_DOC (TIPO INTEGER, ID INTEGER)
RETURNS VARCHAR(20)
AS
  DECLARE numero VARCHAR(20);
BEGIN
  IF (TIPO = 21) THEN
    SELECT FACO_NUMPROV FROM FACTURAS_COMPRA WHERE FACO_ID = :ID INTO :numero;
  ELSE IF (TIPO = 51) THEN
    SELECT NDPR_NUMPROV FROM NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = :ID INTO :numero;
  ELSE IF (TIPO = 52) THEN
    SELECT NCPR_NUMPROV FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID = :ID INTO :numero;
  RETURN numero;
END^

/* The documents of supplier NIT with a balance at the cut-off CORTE, from
   the ledger rows dated on or before it, oldest first. SALDO is the whole
   balance; those in the company's favour (returns, credit notes, advances,
   a payment's excess) are negative, so that their sum is what is owed.
   RTFTE, RTIVA, RTICA and DTOF are what is still deductible (the discount
   only up to its date). DIAS is CORTE less the due date (the document's
   date when it has none). */
CREATE PROCEDURE CXPAGAR_PROVEEDOR (NIT VARCHAR(20), CORTE DATE, MONEDA VARCHAR(3))
RETURNS (TIPO INTEGER, ID INTEGER, TIPONOM VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECDOC DATE,
         VENCE DATE, DIAS INTEGER, REFERENCIA VARCHAR(20), CONCEPTO VARCHAR(60), RTFTE NUMERIC(15,2),
         RTIVA NUMERIC(15,2), RTICA NUMERIC(15,2), DTOF NUMERIC(15,2), SALDO NUMERIC(15,2), NOMBRE VARCHAR(60))
AS
  DECLARE todas SMALLINT;
  DECLARE dtoffecha DATE;
  DECLARE propias INTEGER;
  DECLARE tipo_nombre INTEGER;
BEGIN
  NIT = TRIM(NIT);
  todas = IIF(COALESCE(TRIM(MONEDA), '') IN ('', '0'), 1, 0);
  SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
  FOR SELECT M.MVPR_TIPOREF, M.MVPR_IDREF,
             COUNT(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, 1, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.PREF_PRE, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_NUMERO, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_FECHA, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_VENCE, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_DTOFFECHA, NULL)),
             SUM(M.MVPR_CREDITO - M.MVPR_DEBITO), SUM(M.MVPR_RTFTE), SUM(M.MVPR_RTIVA), SUM(M.MVPR_RTICA),
             SUM(M.MVPR_DTOF)
      FROM MOVIMIENTO_PROVEEDOR M
      WHERE M.TERC_NIT = :NIT AND M.MVPR_FECHA <= :CORTE
        AND (:todas = 1 OR MONEDA_DOC_PROVEEDOR(M.MVPR_TIPOREF, M.MVPR_IDREF) = TRIM(:MONEDA))
      GROUP BY M.MVPR_TIPOREF, M.MVPR_IDREF
      ORDER BY 6, 1, 2
      INTO :TIPO, :ID, :propias, :PREFIJO, :NUMERO, :FECDOC, :VENCE, :dtoffecha, :SALDO, :RTFTE, :RTIVA, :RTICA,
           :DTOF DO
  BEGIN
    /* a document dated after the cut-off is not open yet, whatever paid it before */
    IF (propias > 0 AND SALDO <> 0) THEN
    BEGIN
      IF (dtoffecha IS NOT NULL AND CORTE > dtoffecha) THEN
        DTOF = 0;
      IF (ES_CREDITO_PROVEEDOR(TIPO) = 1) THEN
      BEGIN
        RTFTE = 0;
        RTIVA = 0;
        RTICA = 0;
        DTOF = 0;
      END
      DIAS = CORTE - COALESCE(VENCE, FECDOC);
      IF (TIPO IS DISTINCT FROM tipo_nombre) THEN
      BEGIN
        tipo_nombre = TIPO;
        TIPONOM = NULL;
        SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPO INTO :TIPONOM;
      END
      CONCEPTO = CONCEPTO_DOC_PROVEEDOR(TIPO, ID);
      REFERENCIA = NUMERO_PROVEEDOR_DOC(TIPO, ID);
      SUSPEND;
    END
  END
END^

/* The balance of supplier NIT on FECHA: its form with the currency, which
   narrows the rows to the documents of that currency. */
ALTER PROCEDURE SALDO_PROVEEDOR (NIT VARCHAR(20), FECHA DATE, MODO INTEGER, MONEDA VARCHAR(3) = '0')
RETURNS (SALDO NUMERIC(18,4))
AS
  DECLARE deducible NUMERIC(18,4);
  DECLARE todas SMALLINT;
BEGIN
  todas = IIF(COALESCE(TRIM(MONEDA), '') IN ('', '0'), 1, 0);
  SELECT COALESCE(SUM(MVPR_CREDITO - MVPR_DEBITO), 0),
         COALESCE(SUM(MVPR_RTFTE + MVPR_RTIVA + MVPR_RTICA + MVPR_RCREE + MVPR_DTOF), 0)
  FROM MOVIMIENTO_PROVEEDOR
  WHERE TERC_NIT = :NIT AND (:FECHA IS NULL OR MVPR_FECHA <= :FECHA)
    AND (:todas = 1 OR MONEDA_DOC_PROVEEDOR(MVPR_TIPOREF, MVPR_IDREF) = TRIM(:MONEDA))
  INTO :SALDO, :deducible;
  IF (MODO = 1) THEN
    SALDO = SALDO - deducible;
  SUSPEND;
END^

/* The movements of supplier NIT from DESDE to HASTA, a row per document
   that moved its account (its own row and, for a payment or application,
   its lines on the supplier's documents), by date: DEBITO what it charged
   (the company owes more), CREDITO what it discounted or paid, SALDO the
   running balance from INICIAL, the balance before DESDE. A document that
   moved nothing (cancelled) gives no row. */
CREATE PROCEDURE MOVIMIENTO_CXPAGAR_DESDE_HASTA (NIT VARCHAR(20), DESDE DATE, HASTA DATE, MONEDA VARCHAR(3))
RETURNS (TIPODOC VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), NUMPROV VARCHAR(20), FECHA DATE,
         CONCEPTO VARCHAR(60), DEBITO NUMERIC(15,2), CREDITO NUMERIC(15,2), SALDO NUMERIC(15,2), IDDOC INTEGER,
         INICIAL NUMERIC(15,2), RTFTE NUMERIC(15,2), RTIVA NUMERIC(15,2), RTICA NUMERIC(15,2), NOMBRE VARCHAR(60))
AS
  DECLARE todas SMALLINT;
  DECLARE tipo INTEGER;
  DECLARE propias INTEGER;
  DECLARE corrido NUMERIC(18,4);
  DECLARE cargos NUMERIC(18,4);
  DECLARE abonos NUMERIC(18,4);
  DECLARE tipo_nombre INTEGER;
BEGIN
  NIT = TRIM(NIT);
  todas = IIF(COALESCE(TRIM(MONEDA), '') IN ('', '0'), 1, 0);
  SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
  SELECT SALDO FROM SALDO_PROVEEDOR(:NIT, :DESDE - 1, 0, :MONEDA) INTO :corrido;
  INICIAL = corrido;
  FOR SELECT M.MVPR_TIPOMOV, M.MVPR_IDMOV, MIN(M.MVPR_FECHA),
             COUNT(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, 1, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.PREF_PRE, NULL)),
             MAX(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_NUMERO, NULL)),
             SUM(M.MVPR_CREDITO), SUM(M.MVPR_DEBITO), ABS(SUM(M.MVPR_RTFTE)), ABS(SUM(M.MVPR_RTIVA)),
             ABS(SUM(M.MVPR_RTICA))
      FROM MOVIMIENTO_PROVEEDOR M
      WHERE M.TERC_NIT = :NIT AND M.MVPR_FECHA BETWEEN :DESDE AND :HASTA
        AND (:todas = 1 OR MONEDA_DOC_PROVEEDOR(M.MVPR_TIPOREF, M.MVPR_IDREF) = TRIM(:MONEDA))
      GROUP BY M.MVPR_TIPOMOV, M.MVPR_IDMOV
      HAVING SUM(M.MVPR_CREDITO) <> 0 OR SUM(M.MVPR_DEBITO) <> 0
      ORDER BY 3, 1, 2
      INTO :tipo, :IDDOC, :FECHA, :propias, :PREFIJO, :NUMERO, :cargos, :abonos, :RTFTE, :RTIVA, :RTICA DO
  BEGIN
    IF (tipo IS DISTINCT FROM tipo_nombre) THEN
    BEGIN
      tipo_nombre = tipo;
      TIPODOC = NULL;
      SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :tipo INTO :TIPODOC;
    END
    /* an application of another supplier's document, or a row whose document went: its number read apart */
    IF (propias = 0) THEN
      SELECT PREF, NUMERO FROM DOCUMENTO_CONTABLE(:tipo, :IDDOC) INTO :PREFIJO, :NUMERO;
    CONCEPTO = CONCEPTO_DOC_PROVEEDOR(tipo, IDDOC);
    NUMPROV = NUMERO_PROVEEDOR_DOC(tipo, IDDOC);
    DEBITO = cargos;
    CREDITO = abonos;
    corrido = corrido + cargos - abonos;
    SALDO = corrido;
    SUSPEND;
  END
END^

/* The payments, applications and cash receipts applied to payables
   document (TIPO, ID), with the amount paid in money (ABONO) and the
   withholdings taken (RETES); the document's own row is not one of them. */
CREATE PROCEDURE ABONOS_DOCUMENTO_CXPAGAR (TIPO INTEGER, ID INTEGER)
RETURNS (TIPOAB INTEGER, IDAB INTEGER, TIPODOC VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10),
         FECHA DATE, ABONO NUMERIC(15,2), RETES NUMERIC(15,2))
AS
  DECLARE signo INTEGER;
  DECLARE aplicado NUMERIC(18,4);
  DECLARE retenciones NUMERIC(18,4);
  DECLARE descuento NUMERIC(18,4);
BEGIN
  signo = IIF(ES_CREDITO_PROVEEDOR(TIPO) = 1, -1, 1);
  FOR SELECT MVPR_TIPOMOV, MVPR_IDMOV, MIN(MVPR_FECHA), SUM(MVPR_DEBITO - MVPR_CREDITO),
             SUM(MVPR_RTFTE + MVPR_RTIVA + MVPR_RTICA + MVPR_RCREE), SUM(MVPR_DTOF)
      FROM MOVIMIENTO_PROVEEDOR
      WHERE MVPR_TIPOREF = :TIPO AND MVPR_IDREF = :ID
        AND NOT (MVPR_TIPOMOV = :TIPO AND MVPR_IDMOV = :ID)
      GROUP BY MVPR_TIPOMOV, MVPR_IDMOV
      HAVING SUM(MVPR_DEBITO) <> 0 OR SUM(MVPR_CREDITO) <> 0
      ORDER BY 3, 1, 2
      INTO :TIPOAB, :IDAB, :FECHA, :aplicado, :retenciones, :descuento DO
  BEGIN
    /* a line holds the withholdings and discount it took negative */
    RETES = -retenciones * signo;
    ABONO = aplicado * signo - RETES + descuento * signo;
    TIPODOC = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPOAB INTO :TIPODOC;
    PREFIJO = NULL;
    NUMERO = NULL;
    SELECT PREF, NUMERO FROM DOCUMENTO_CONTABLE(:TIPOAB, :IDAB) INTO :PREFIJO, :NUMERO;
    SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
