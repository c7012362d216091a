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
   the ledger rows dated on or before it, oldest first. SALDO is what is
   owed on it: its net (the total less the withholdings its posting took)
   less what was applied, as the supplier's payable account has it; those
   in the company's favour (returns, credit notes, advances, a payment's
   excess) are negative, so that their sum is what is owed. RTFTE, RTIVA
   and RTICA are the withholdings taken on the document (by its own
   posting and by the payments applied to it), DTOF the prompt-payment
   discount it still offers (only up to its date). DIAS is CORTE less the
   due date (the document's date when it has none). */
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
             SUM(M.MVPR_CREDITO - M.MVPR_DEBITO),
             /* the document's own row holds what its posting withheld, a payment's line what it withheld,
                negative */
             SUM(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_RTFTE, -M.MVPR_RTFTE)),
             SUM(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_RTIVA, -M.MVPR_RTIVA)),
             SUM(IIF(M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF, M.MVPR_RTICA, -M.MVPR_RTICA)),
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
  DECLARE descuento NUMERIC(18,4);
  DECLARE todas SMALLINT;
BEGIN
  todas = IIF(COALESCE(TRIM(MONEDA), '') IN ('', '0'), 1, 0);
  SELECT COALESCE(SUM(M.MVPR_CREDITO - M.MVPR_DEBITO), 0)
  FROM MOVIMIENTO_PROVEEDOR M
  WHERE M.TERC_NIT = :NIT AND (:FECHA IS NULL OR M.MVPR_FECHA <= :FECHA)
    AND (:todas = 1 OR MONEDA_DOC_PROVEEDOR(M.MVPR_TIPOREF, M.MVPR_IDREF) = TRIM(:MONEDA))
  INTO :SALDO;
  IF (MODO = 1) THEN
  BEGIN
    /* a discount is offered up to the date its document's own row names */
    SELECT COALESCE(SUM(M.MVPR_DTOF), 0)
    FROM MOVIMIENTO_PROVEEDOR M
    JOIN MOVIMIENTO_PROVEEDOR P ON P.MVPR_TIPOREF = M.MVPR_TIPOREF AND P.MVPR_IDREF = M.MVPR_IDREF
      AND P.MVPR_TIPOMOV = M.MVPR_TIPOREF AND P.MVPR_IDMOV = M.MVPR_IDREF AND P.MVPR_ITEMMOV = 0
    WHERE M.TERC_NIT = :NIT AND (:FECHA IS NULL OR M.MVPR_FECHA <= :FECHA) AND M.MVPR_DTOF <> 0
      AND (:FECHA IS NULL OR P.MVPR_DTOFFECHA IS NULL OR :FECHA <= P.MVPR_DTOFFECHA)
      AND (:todas = 1 OR MONEDA_DOC_PROVEEDOR(M.MVPR_TIPOREF, M.MVPR_IDREF) = TRIM(:MONEDA))
    INTO :descuento;
    SALDO = SALDO - descuento;
  END
  SUSPEND;
END^

/* The movements of supplier NIT from DESDE to HASTA, a row per document
   that moved its account (its own row and, for a payment or application,
   its lines on the supplier's documents), by date: DEBITO what it charged
   (the company owes more), CREDITO what it discounted or paid, SALDO the
   running balance from INICIAL, the balance before DESDE: an invoice or a
   debit note charges its net, as the open payables (CXPAGAR_PROVEEDOR)
   owe it. A document that moved nothing (cancelled) gives no row. */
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

/* The crossings of payables documents by a customer document: a cash
   receipt's (61, RECIBOS_CAJA_CRUCEC) and a customer application's (43,
   APLICACION_CLIENTE_CRUCE) lines on a supplier's document are rows of the
   payables ledger as a payment's lines are (REGISTRE_MOVPROV), under the
   crossed document's supplier: the document crossed is paid by the line's amount with its withholdings and
   discount; a cancelled document or line keeps its row with nothing in it,
   a line removed takes its row away. */
CREATE PROCEDURE REGISTRE_CRUCES_MOVPROV (TIPO INTEGER, ID INTEGER)
AS
  DECLARE existe SMALLINT = 0;
  DECLARE anulado CHAR(1);
  DECLARE fecha DATE;
  DECLARE tiporef INTEGER;
  DECLARE idref INTEGER;
  DECLARE item INTEGER;
  DECLARE pref_doc VARCHAR(4);
  DECLARE num_doc VARCHAR(10);
  DECLARE vale SMALLINT;
  DECLARE abono NUMERIC(18,4);
  DECLARE l_rtfte NUMERIC(18,4);
  DECLARE l_rtiva NUMERIC(18,4);
  DECLARE l_rtica NUMERIC(18,4);
  DECLARE l_rcree NUMERIC(18,4);
  DECLARE l_dtof NUMERIC(18,4);
  DECLARE nit_doc VARCHAR(20);
BEGIN
  IF (TIPO = 61) THEN
    SELECT 1, RECA_ANULADO, RECA_FECHA FROM RECIBOS_CAJA WHERE RECA_ID = :ID INTO :existe, :anulado, :fecha;
  ELSE IF (TIPO = 43) THEN
    SELECT 1, APCL_ANULADO, APCL_FECHA FROM APLICACION_CLIENTE WHERE APCL_ID = :ID INTO :existe, :anulado, :fecha;
  ELSE
    EXIT;
  IF (existe = 0) THEN
  BEGIN
    DELETE FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOMOV = :TIPO AND MVPR_IDMOV = :ID;
    EXIT;
  END
  IF (TIPO = 61) THEN
    DELETE FROM MOVIMIENTO_PROVEEDOR M
    WHERE M.MVPR_TIPOMOV = 61 AND M.MVPR_IDMOV = :ID
      AND NOT EXISTS (SELECT 1 FROM RECIBOS_CAJA_CRUCEC X
                      WHERE X.RECA_ID = :ID AND X.RCCR_ITEM = M.MVPR_ITEMMOV AND X.RCCR_TIPODOC = M.MVPR_TIPOREF
                        AND X.RCCR_IDDOC = M.MVPR_IDREF);
  ELSE
    DELETE FROM MOVIMIENTO_PROVEEDOR M
    WHERE M.MVPR_TIPOMOV = 43 AND M.MVPR_IDMOV = :ID
      AND NOT EXISTS (SELECT 1 FROM APLICACION_CLIENTE_CRUCE X
                      WHERE X.APCL_ID = :ID AND X.APCR_ITEM = M.MVPR_ITEMMOV AND X.APCR_TIPODOC = M.MVPR_TIPOREF
                        AND X.APCR_IDDOC = M.MVPR_IDREF);
  FOR SELECT RCCR_TIPODOC, RCCR_IDDOC, RCCR_ITEM, RCCR_PREFIJO, RCCR_NUMERO,
             IIF(COALESCE(RCCR_ANULADO, 'N') = 'S', 0, 1), COALESCE(RCCR_ABONO, 0), COALESCE(RCCR_RTFTE, 0),
             COALESCE(RCCR_RTIVA, 0), COALESCE(RCCR_RTICA, 0), COALESCE(RCCR_RCREE, 0), COALESCE(RCCR_DTOF, 0)
      FROM RECIBOS_CAJA_CRUCEC WHERE :TIPO = 61 AND RECA_ID = :ID
      UNION ALL
      SELECT APCR_TIPODOC, APCR_IDDOC, APCR_ITEM, APCR_PREFIJO, APCR_NUMERO,
             IIF(COALESCE(APCR_ANULADO, 'N') = 'S', 0, 1), APCR_APLICADO, APCR_RTFTE, APCR_RTIVA, APCR_RTICA, 0, 0
      FROM APLICACION_CLIENTE_CRUCE WHERE :TIPO = 43 AND APCL_ID = :ID
      INTO :tiporef, :idref, :item, :pref_doc, :num_doc, :vale, :abono, :l_rtfte, :l_rtiva, :l_rtica, :l_rcree,
           :l_dtof DO
  BEGIN
    /* only a document of the ledger, under its supplier: a crossing of a document that is not there is no
       movement of it */
    nit_doc = NULL;
    SELECT TERC_NIT FROM MOVIMIENTO_PROVEEDOR
    WHERE MVPR_TIPOREF = :tiporef AND MVPR_IDREF = :idref AND MVPR_TIPOMOV = :tiporef AND MVPR_IDMOV = :idref
      AND MVPR_ITEMMOV = 0
    INTO :nit_doc;
    IF (tiporef IN (21, 24, 51, 52, 55) AND nit_doc IS NOT NULL) THEN
    BEGIN
      IF (anulado = 'S') THEN
        vale = 0;
      abono = abono * vale;
      l_rtfte = l_rtfte * vale;
      l_rtiva = l_rtiva * vale;
      l_rtica = l_rtica * vale;
      l_rcree = l_rcree * vale;
      l_dtof = l_dtof * vale;
      /* crossing what is in the company's favour uses it up; a document owed is paid */
      IF (ES_CREDITO_PROVEEDOR(tiporef) = 1) THEN
        EXECUTE PROCEDURE PONGA_MOVPROV :tiporef, :idref, :TIPO, :ID, :item, :pref_doc, :num_doc, :nit_doc, :fecha,
          NULL, 0, :abono, 0, 0, 0, 0, 0, NULL;
      ELSE
        EXECUTE PROCEDURE PONGA_MOVPROV :tiporef, :idref, :TIPO, :ID, :item, :pref_doc, :num_doc, :nit_doc, :fecha,
          NULL, :abono + :l_rtfte + :l_rtiva + :l_rtica + :l_rcree + :l_dtof, 0, -:l_rtfte, -:l_rtiva, -:l_rtica,
          -:l_rcree, -:l_dtof, NULL;
    END
  END
END^

CREATE TRIGGER RECIBOS_CAJA_CRUCEC_MOVPROV FOR RECIBOS_CAJA_CRUCEC
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (UPDATING AND OLD.RECA_ID <> NEW.RECA_ID) THEN EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, OLD.RECA_ID;
  EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, COALESCE(NEW.RECA_ID, OLD.RECA_ID);
END^

/* The receipt's header moves its crossings only when what they carry changes: the counter's store updates the
   header several times and pays nothing for it. */
CREATE TRIGGER RECIBOS_CAJA_MOVPROV FOR RECIBOS_CAJA ACTIVE AFTER UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (DELETING) THEN
    EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, OLD.RECA_ID;
  ELSE IF (OLD.RECA_ID <> NEW.RECA_ID OR OLD.RECA_ANULADO IS DISTINCT FROM NEW.RECA_ANULADO
           OR OLD.RECA_FECHA IS DISTINCT FROM NEW.RECA_FECHA) THEN
  BEGIN
    IF (OLD.RECA_ID <> NEW.RECA_ID) THEN EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, OLD.RECA_ID;
    EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, NEW.RECA_ID;
  END
END^

CREATE TRIGGER APLICACION_CLI_CRUCE_MOVPROV FOR APLICACION_CLIENTE_CRUCE
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (UPDATING AND OLD.APCL_ID <> NEW.APCL_ID) THEN EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, OLD.APCL_ID;
  EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, COALESCE(NEW.APCL_ID, OLD.APCL_ID);
END^

CREATE TRIGGER APLICACION_CLIENTE_MOVPROV FOR APLICACION_CLIENTE ACTIVE AFTER UPDATE OR DELETE POSITION 5 AS
BEGIN
  IF (DELETING) THEN
    EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, OLD.APCL_ID;
  ELSE IF (OLD.APCL_ID <> NEW.APCL_ID OR OLD.APCL_ANULADO IS DISTINCT FROM NEW.APCL_ANULADO
           OR OLD.APCL_FECHA IS DISTINCT FROM NEW.APCL_FECHA) THEN
  BEGIN
    IF (OLD.APCL_ID <> NEW.APCL_ID) THEN EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, OLD.APCL_ID;
    EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, NEW.APCL_ID;
  END
END^

/* Every stored document's rows written again, the crossings of the customer documents among them. */
ALTER PROCEDURE REHAGA_MOVPROV
AS
  DECLARE id INTEGER;
BEGIN
  FOR SELECT FACO_ID FROM FACTURAS_COMPRA INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 21, :id;
  FOR SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 24, :id;
  FOR SELECT NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 51, :id;
  FOR SELECT NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 52, :id;
  FOR SELECT ANPR_ID FROM ANTICIPOS_PROVEEDOR INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 55, :id;
  FOR SELECT APPR_ID FROM APLICACION_PROVEDOR INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 53, :id;
  FOR SELECT EGRE_ID FROM EGRESOS INTO :id DO EXECUTE PROCEDURE REGISTRE_MOVPROV 62, :id;
  FOR SELECT DISTINCT RECA_ID FROM RECIBOS_CAJA_CRUCEC INTO :id DO EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 61, :id;
  FOR SELECT DISTINCT APCL_ID FROM APLICACION_CLIENTE_CRUCE INTO :id DO
    EXECUTE PROCEDURE REGISTRE_CRUCES_MOVPROV 43, :id;
END^

/* A payables document crossed by a customer document on FECHA: its balance
   after the crossing (the crossing in it) and before; both empty for a
   document the payables ledger does not hold. */
ALTER PROCEDURE SALDOS_CRUCE_PROVEEDOR (TIPO INTEGER, ID INTEGER, FECHA DATE, ABONO NUMERIC(18,4),
    DEDUCIDO NUMERIC(18,4))
RETURNS (SALDO NUMERIC(15,2), ANTERIOR NUMERIC(15,2))
AS
  DECLARE existe INTEGER = 0;
  DECLARE bruto NUMERIC(18,4);
BEGIN
  SALDO = NULL;
  ANTERIOR = NULL;
  SELECT EXISTE, BRUTO FROM SALDO_MOVPROV(:TIPO, :ID, :FECHA) INTO :existe, :bruto;
  IF (existe > 0) THEN
  BEGIN
    SALDO = bruto;
    ANTERIOR = bruto + ABONO + IIF(ES_CREDITO_PROVEEDOR(TIPO) = 1, 0, DEDUCIDO);
  END
END^


SET TERM ; ^

COMMIT;
