/* Company database: the body of the customer's receivables statement
   CARTERA_CLIENTE, declared in 682_cartera_cliente.sql. It reads the
   provisional cash receipts (687_documentos_cartera.sql) that back each
   open document, so it comes after their tables. */

/* The statement looks up the receipts that pay each of its documents. */
CREATE INDEX IX_RECIBO_PROVISIONAL_DET_DOC ON RECIBO_PROVISIONAL_DETALLE (RPDE_TIPODOC, RPDE_IDDOC);

COMMIT;

SET TERM ^ ;

/* The open documents of customer NIT at the cut-off CORTE, read from the
   ledger rows dated on or before it. SUCURSAL '0' (or empty): every branch.
   MONEDA '0' (or empty): every currency; another code keeps the invoices
   in that currency. NETO 'S' gives SALDO as it will be paid (withholdings
   and discount still deductible taken off), 'N' the whole balance.
   SUCURSAL_USUARIO, the branch of the user's desk, does not narrow a
   customer's statement. Balances in the customer's favour (credit notes,
   advances) are negative, so that their sum is what the customer owes.
   DIAS is CORTE less the due date (the document's date when it has none);
   the balance falls in one ageing bucket by DIAS: up to 0 CORRIENTE,
   1-30 TREINTA, 31-60 SESENTA, 61-90 NOVENTA, over 90 MAS. MONTO is the
   document's own amount. RECIPROV 'S' marks a document that a provisional
   cash receipt pays (neither the receipt nor its line cancelled, the
   receipt dated on or before CORTE); RECPROV_ID is that receipt, the
   latest by date and id when several pay it, 0 when none does. */
ALTER PROCEDURE CARTERA_CLIENTE (NIT VARCHAR(20), CORTE DATE, SUCURSAL VARCHAR(10), MONEDA VARCHAR(3),
    NETO CHAR(1), SUCURSAL_USUARIO INTEGER)
RETURNS (TIPO INTEGER, ID INTEGER, TIPONOM VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECDOC DATE,
         VENCE DATE, DIAS INTEGER, COBR INTEGER, RTFTE NUMERIC(15,2), RTIVA NUMERIC(15,2), RTICA NUMERIC(15,2),
         RCREE NUMERIC(15,2), DTOF NUMERIC(15,2), SALDO NUMERIC(15,2), CONVENIO VARCHAR(60), NOTA VARCHAR(256),
         CORRIENTE NUMERIC(15,2), TREINTA NUMERIC(15,2), SESENTA NUMERIC(15,2), NOVENTA NUMERIC(15,2),
         MAS NUMERIC(15,2), CONCEPTO VARCHAR(60), RECIPROV CHAR(1), RECPROV_ID INTEGER, TRMDOC DOUBLE PRECISION,
         CODSUC VARCHAR(10), MONTO NUMERIC(15,2))
AS
  DECLARE bruto NUMERIC(18,4);
  DECLARE dtoffecha DATE;
  DECLARE moneda_doc VARCHAR(3);
  DECLARE cobr_cliente INTEGER;
  DECLARE todas SMALLINT;
  DECLARE todas_monedas SMALLINT;
  DECLARE con_notas SMALLINT;
BEGIN
  NIT = TRIM(NIT);
  /* Most customers have no notes: their documents are then not looked up one by one. */
  con_notas = IIF(EXISTS (SELECT 1 FROM NOTAS_CLIENTES WHERE TERC_NIT = :NIT), 1, 0);
  todas = IIF(COALESCE(TRIM(SUCURSAL), '') IN ('', '0'), 1, 0);
  todas_monedas = IIF(COALESCE(TRIM(MONEDA), '') IN ('', '0'), 1, 0);
  SELECT COBR_COD FROM CLIENTES WHERE TERC_NIT = :NIT INTO :cobr_cliente;
  FOR SELECT O.MVCL_TIPOREF, O.MVCL_IDREF, O.MVCL_PREFIJO, O.MVCL_NUMERO, O.MVCL_FECHA, O.MVCL_VENCE,
             COALESCE(O.MVCL_SUCURSAL, '01'), O.MVCL_DEBITO + O.MVCL_CREDITO, O.MVCL_DTOFFECHA, T.TIDO_NOMCORTO
      FROM MOVIMIENTO_CLIENTES O
      LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = O.MVCL_TIPOREF
      WHERE O.TERC_NIT = :NIT AND O.MVCL_TIPOMOV = O.MVCL_TIPOREF AND O.MVCL_IDMOV = O.MVCL_IDREF
        AND O.MVCL_ITEMMOV = 0 AND O.MVCL_FECHA <= :CORTE
        AND (:todas = 1 OR COALESCE(O.MVCL_SUCURSAL, '01') = TRIM(:SUCURSAL))
      ORDER BY O.MVCL_FECHA, O.MVCL_TIPOREF, O.MVCL_IDREF
      INTO :TIPO, :ID, :PREFIJO, :NUMERO, :FECDOC, :VENCE, :CODSUC, :MONTO, :dtoffecha, :TIPONOM DO
  BEGIN
    /* The document's rows up to the cut-off, read once. */
    SELECT SUM(MVCL_DEBITO - MVCL_CREDITO), SUM(MVCL_RTFTE), SUM(MVCL_RTIVA), SUM(MVCL_RTICA), SUM(MVCL_RCREE),
           SUM(MVCL_DTOF)
    FROM MOVIMIENTO_CLIENTES
    WHERE MVCL_TIPOREF = :TIPO AND MVCL_IDREF = :ID AND MVCL_FECHA <= :CORTE
    INTO :bruto, :RTFTE, :RTIVA, :RTICA, :RCREE, :DTOF;
    IF (COALESCE(bruto, 0) <> 0) THEN
    BEGIN
      COBR = cobr_cliente;
      CONCEPTO = '';
      TRMDOC = 1;
      moneda_doc = '0';
      CONVENIO = '';
      IF (TIPO = 31) THEN
        SELECT COALESCE(F.COBR_COD, :cobr_cliente), COALESCE(NULLIF(TRIM(F.FACT_MONEDA), ''), '0'),
               COALESCE(F.FACT_TRM, 1), COALESCE(C.CNCV_NOMBRE, '')
        FROM FACTURAS F LEFT JOIN CONVENIOS_CARTERA C ON C.CNVC_ID = F.FACT_CONVCART
        WHERE F.FACT_ID = :ID INTO :COBR, :moneda_doc, :TRMDOC, :CONVENIO;
      ELSE IF (TIPO = 45) THEN
        SELECT COALESCE(COBR_COD, :cobr_cliente), COALESCE(ANCL_CONC, ''), COALESCE(ANCL_TRM, 1)
        FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = :ID INTO :COBR, :CONCEPTO, :TRMDOC;
      ELSE IF (TIPO = 49) THEN
        SELECT COALESCE(COBR_COD, :cobr_cliente), COALESCE(CRCC_CONCEPTO, '')
        FROM CREDITO_CARTERA_CUOTAS WHERE CRCC_IDCUOTA = :ID INTO :COBR, :CONCEPTO;
      ELSE IF (TIPO = 77) THEN
        SELECT COALESCE(COBR_COD, :cobr_cliente), COALESCE(DVCH_CONC, '')
        FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = :ID INTO :COBR, :CONCEPTO;
      IF (todas_monedas = 1 OR moneda_doc = TRIM(MONEDA)) THEN
      BEGIN
        IF (dtoffecha IS NOT NULL AND CORTE > dtoffecha) THEN
          DTOF = 0;
        RTFTE = COALESCE(RTFTE, 0);
        RTIVA = COALESCE(RTIVA, 0);
        RTICA = COALESCE(RTICA, 0);
        RCREE = COALESCE(RCREE, 0);
        DTOF = COALESCE(DTOF, 0);
        SALDO = IIF(NETO = 'S', bruto - RTFTE - RTIVA - RTICA - RCREE - DTOF, bruto);
        IF (MONTO IS NOT NULL AND ES_CREDITO_CLIENTE(TIPO) = 1) THEN
          MONTO = -MONTO;
        DIAS = CORTE - COALESCE(VENCE, FECDOC);
        CORRIENTE = IIF(DIAS <= 0, SALDO, 0);
        TREINTA = IIF(DIAS BETWEEN 1 AND 30, SALDO, 0);
        SESENTA = IIF(DIAS BETWEEN 31 AND 60, SALDO, 0);
        NOVENTA = IIF(DIAS BETWEEN 61 AND 90, SALDO, 0);
        MAS = IIF(DIAS > 90, SALDO, 0);
        NOTA = NULL;
        IF (con_notas = 1) THEN
          SELECT FIRST 1 NOCL_TEXTO FROM NOTAS_CLIENTES
          WHERE NOCL_TIPODOC = :TIPO AND NOCL_IDDOC = :ID AND TERC_NIT = :NIT
          ORDER BY NOCL_ID DESC INTO :NOTA;
        NOTA = COALESCE(NOTA, '');
        /* The latest valid provisional receipt, dated on or before the
           cut-off, that pays the document. */
        RECPROV_ID = NULL;
        SELECT FIRST 1 R.RCPR_ID
        FROM RECIBO_PROVISIONAL_DETALLE D
        JOIN RECIBO_PROVISIONAL R ON R.RCPR_ID = D.RCPR_ID
        WHERE D.RPDE_TIPODOC = :TIPO AND D.RPDE_IDDOC = :ID AND COALESCE(D.RPDE_ANULADO, 'N') <> 'S'
          AND R.RCPR_ANULADO = 'N' AND R.RCPR_FECHA <= :CORTE
        ORDER BY R.RCPR_FECHA DESC, R.RCPR_ID DESC
        INTO :RECPROV_ID;
        RECPROV_ID = COALESCE(RECPROV_ID, 0);
        RECIPROV = IIF(RECPROV_ID <> 0, 'S', 'N');
        SUSPEND;
      END
    END
  END
END^

SET TERM ; ^

COMMIT;
