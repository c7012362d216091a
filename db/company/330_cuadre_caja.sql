/* Company database: the daily cash count of one cash register (CAJA) for one
   day (FECHA), printed by the cash count window.

   What belongs to the register and the day:
   - its cash receipts of the day (RECIBOS_CAJA.CAJA_ID); only those not
     cancelled count in the amounts, every number counts in the ranges;
   - the sales invoices of the day issued by the users whose register it is
     (USUARIO.CAJA_ID of FACT_USUARIO);
   - its bank and card deposits of the day (CAJA_ID);
   - the payments of the day with a cash line taken from it (EGRESOS_CAJA):
     a payment of payables (type '1') or another payment ('3') is money paid
     out, a transfer ('2') to another register money moved out; a transfer
     whose header names this register brings money in.
   The sales returns of the counter are not kept in this database: their
   columns are 0 and their range empty.

   A receipt is a sale when every document it pays is an invoice of the same
   day, receivables when it pays any other document, and other income when
   it pays none (advances and the like). FORMAP1 to FORMAP29 are the income
   by payment form: FORMAPn the lines of form n, FORMAP0 those of form 10.
   SALDOINI and SALDOFIN are the register's cash before the day and at its
   end (SALDO_EN_EFECTIVO); MOVDIA is their difference, NETOEF the cash
   received less the cash paid out (before deposits and transfers), TOTDIA
   the income less the payments in every form.

   The four lists: documents fully paid by the day's receipts
   (cuadre_una_caja_detalle), documents left with a balance
   (cuadre_una_caja_abonos, with the balance at the end of the day), both
   from one walk in cuadre_una_caja_documentos, the
   payments (cuadre_una_caja_egresos, the amount taken from this register),
   and the payment documents received (cuadre_una_caja_fpago: every line of
   the day's receipts in a form other than cash), these from the walk of the
   day's receipts that sums the totals (cuadre_una_caja_recibos). */

SET TERM ^ ;

/* The number of a document as it is printed: the prefix (none for "0000")
   followed by the number. */
CREATE FUNCTION NUMERO_IMPRESO (PREFIJO VARCHAR(4), NUMERO VARCHAR(10))
RETURNS VARCHAR(14)
AS
BEGIN
  RETURN IIF(TRIM(COALESCE(PREFIJO, '')) IN ('', '0000'), '', TRIM(PREFIJO)) || TRIM(COALESCE(NUMERO, ''));
END^

/* An invoice a receipt of the day paid: DEL_DIA 1 when it is of the day,
   VENDIDA_AQUI 1 when besides it is not cancelled and its user's register is
   CAJA (a sale of the register's day that the receipt applied). */
CREATE PROCEDURE CUADRE_FACTURA_PAGADA (FACTURA INTEGER, FECHA DATE, CAJA INTEGER)
RETURNS (DEL_DIA SMALLINT, VENDIDA_AQUI SMALLINT)
AS
BEGIN
  DEL_DIA = 0;
  VENDIDA_AQUI = 0;
  SELECT IIF(F.FACT_FECHA = :FECHA, 1, 0),
         IIF(F.FACT_FECHA = :FECHA AND F.FACT_ANULADO = 'N' AND U.CAJA_ID = :CAJA, 1, 0)
  FROM FACTURAS F LEFT JOIN USUARIO U ON U.USER_COD = F.FACT_USUARIO
  WHERE F.FACT_ID = :FACTURA
  INTO :DEL_DIA, :VENDIDA_AQUI;
END^

/* The day's receipts walked once, for the cash count's totals and its
   payment documents. FILA 'P' is a line of a receipt not cancelled in a
   form other than cash (CHETIPO to CHEMONTO, with ORDEN_PREFIJO,
   ORDEN_NUMERO and ORDEN_ITEM, its receipt's number and its item, to sort
   them as the count prints them). The FILA 'T' rows, the last ones, are
   the totals, one a row: DATO names it as CUADRE_UNA_CAJA's column, TEXTO
   holds the ranges of numbers (the columns ending in MIN and MAX), VALOR
   the amounts. A row carries no totals it does not hold: every column of a
   row the window reads is one more value to read, and a busy day has
   hundreds of payment documents. */
CREATE PROCEDURE CUADRE_UNA_CAJA_RECIBOS (FECHA DATE, CAJA INTEGER)
RETURNS (
  FILA CHAR(1), DATO VARCHAR(12), VALOR NUMERIC(15,2), TEXTO VARCHAR(12),
  CHETIPO VARCHAR(30), CHERECIBO VARCHAR(10), CHENUMERO VARCHAR(20), CHEMONTO NUMERIC(15,2),
  ORDEN_PREFIJO VARCHAR(4), ORDEN_NUMERO VARCHAR(10), ORDEN_ITEM INTEGER)
AS
  /* the totals, each out on a row of its own at the end */
  DECLARE FACTMIN VARCHAR(12); DECLARE FACTMAX VARCHAR(12); DECLARE DEVTMIN VARCHAR(12);
  DECLARE DEVTMAX VARCHAR(12); DECLARE RECIMIN VARCHAR(12); DECLARE RECIMAX VARCHAR(12);
  DECLARE EGREMIN VARCHAR(12); DECLARE EGREMAX VARCHAR(12); DECLARE RECPMIN VARCHAR(12);
  DECLARE RECPMAX VARCHAR(12); DECLARE RECPROV NUMERIC(15,2); DECLARE INGVTAEF NUMERIC(15,2);
  DECLARE INGCXCEF NUMERIC(15,2); DECLARE FORMAOT NUMERIC(15,2); DECLARE VTACONTADO NUMERIC(15,2);
  DECLARE VTACREDITO NUMERIC(15,2); DECLARE VTAAPLICA NUMERIC(15,2); DECLARE VTATOTAL NUMERIC(15,2);
  DECLARE VTARETS NUMERIC(15,2); DECLARE DEVCONTADO NUMERIC(15,2); DECLARE DEVCREDITO NUMERIC(15,2);
  DECLARE DEVEGRESO NUMERIC(15,2); DECLARE DEVTOTAL NUMERIC(15,2); DECLARE DEVRETS NUMERIC(15,2);
  DECLARE DEVOTRODIA NUMERIC(15,2); DECLARE NETOCONTADO NUMERIC(15,2); DECLARE NETOCREDITO NUMERIC(15,2);
  DECLARE NETOTOTAL NUMERIC(15,2); DECLARE NETORETS NUMERIC(15,2); DECLARE INGCONTADO NUMERIC(15,2);
  DECLARE INGDESCTO NUMERIC(15,2); DECLARE INGCXC NUMERIC(15,2); DECLARE INGOTROS NUMERIC(15,2);
  DECLARE INGTOTAL NUMERIC(15,2); DECLARE ANTICIPOS NUMERIC(15,2); DECLARE EGRCXP NUMERIC(15,2);
  DECLARE EGROTROS NUMERIC(15,2); DECLARE EGRTOTAL NUMERIC(15,2); DECLARE CONSIGNA NUMERIC(15,2);
  DECLARE TRASLADOIN NUMERIC(15,2); DECLARE TRASLADOEG NUMERIC(15,2); DECLARE SALDOINI NUMERIC(15,2);
  DECLARE SALDOFIN NUMERIC(15,2); DECLARE TOTDIA NUMERIC(15,2); DECLARE MOVDIA NUMERIC(15,2);
  DECLARE NETOEF NUMERIC(15,2); DECLARE FORMAP1 NUMERIC(15,2); DECLARE FORMAP2 NUMERIC(15,2);
  DECLARE FORMAP3 NUMERIC(15,2); DECLARE FORMAP4 NUMERIC(15,2); DECLARE FORMAP5 NUMERIC(15,2);
  DECLARE FORMAP6 NUMERIC(15,2); DECLARE FORMAP7 NUMERIC(15,2); DECLARE FORMAP8 NUMERIC(15,2);
  DECLARE FORMAP9 NUMERIC(15,2); DECLARE FORMAP0 NUMERIC(15,2); DECLARE FORMAP11 NUMERIC(15,2);
  DECLARE FORMAP12 NUMERIC(15,2); DECLARE FORMAP13 NUMERIC(15,2); DECLARE FORMAP14 NUMERIC(15,2);
  DECLARE FORMAP15 NUMERIC(15,2); DECLARE FORMAP16 NUMERIC(15,2); DECLARE FORMAP17 NUMERIC(15,2);
  DECLARE FORMAP18 NUMERIC(15,2); DECLARE FORMAP19 NUMERIC(15,2); DECLARE FORMAP20 NUMERIC(15,2);
  DECLARE FORMAP21 NUMERIC(15,2); DECLARE FORMAP22 NUMERIC(15,2); DECLARE FORMAP23 NUMERIC(15,2);
  DECLARE FORMAP24 NUMERIC(15,2); DECLARE FORMAP25 NUMERIC(15,2); DECLARE FORMAP26 NUMERIC(15,2);
  DECLARE FORMAP27 NUMERIC(15,2); DECLARE FORMAP28 NUMERIC(15,2); DECLARE FORMAP29 NUMERIC(15,2);
  DECLARE monto NUMERIC(18,4);
  DECLARE documentos INTEGER;
  DECLARE ventas_dia INTEGER;
  DECLARE efectivo NUMERIC(18,4);
  DECLARE efectivo_otros NUMERIC(18,4) = 0;
  DECLARE pagado_efectivo NUMERIC(18,4);
  DECLARE id_recibo INTEGER;
  DECLARE pago_forma INTEGER;
  DECLARE pago_monto NUMERIC(18,4);
  DECLARE anulado CHAR(1);
  DECLARE impreso VARCHAR(14);
  DECLARE primero VARCHAR(14);
  DECLARE ultimo VARCHAR(14);
  DECLARE quedan_filas SMALLINT = 1;
  DECLARE fila_recibo INTEGER;
  DECLARE fila_anulado CHAR(1);
  DECLARE fila_monto NUMERIC(18,4);
  DECLARE fila_descuento NUMERIC(18,4);
  DECLARE fila_provisional VARCHAR(10);
  DECLARE item INTEGER;
  DECLARE item_visto INTEGER;
  DECLARE pagos_del_recibo SMALLINT;
  DECLARE primera_factura INTEGER;
  DECLARE factura INTEGER;
  DECLARE aplicado NUMERIC(18,4);
  DECLARE del_dia SMALLINT;
  DECLARE vendida_aqui SMALLINT;
  DECLARE primer_recibo INTEGER;
  DECLARE ultimo_recibo INTEGER;
  DECLARE fila_prefijo VARCHAR(4);
  DECLARE fila_numero VARCHAR(10);
  DECLARE pago_item INTEGER;
  DECLARE pago_documento VARCHAR(20);
  DECLARE forma_vista INTEGER;
  /* Every receipt of the day, cancelled ones too (their numbers count in
     the range, their money does not), each with every pair of a document
     it pays and a payment line of it (a row with no document or no payment
     line when it has none): one walk of the receipts, whose rows the plan
     keeps together, receipt by receipt, and within a receipt the payment
     lines of each document line together, in the same order for each. */
  DECLARE recibos CURSOR FOR (
    SELECT R.RECA_ID, R.RECA_ANULADO,
           /* NUMERO_IMPRESO written out: a busy day has thousands of receipts */
           IIF(TRIM(COALESCE(R.PREF_PRE, '')) IN ('', '0000'), '', TRIM(R.PREF_PRE))
           || TRIM(COALESCE(R.RECA_NUMERO, '')) AS IMPRESO,
           R.RECA_MONTO, R.RECA_DTOF, NULLIF(TRIM(R.RECA_PROVISIONAL), '') AS PROVISIONAL, D.RCDE_ITEM,
           /* the invoice a line pays when it may be one of the day, and what the line applied to it */
           IIF(D.RCDE_TIPODOC = 31 AND D.RCDE_IDDOC >= :primera_factura, D.RCDE_IDDOC, NULL) AS FACTURA,
           COALESCE(D.RCDE_ABONO, 0) + COALESCE(D.RCDE_RTFTE, 0) + COALESCE(D.RCDE_RTIVA, 0)
           + COALESCE(D.RCDE_RTICA, 0) + COALESCE(D.RCDE_RCREE, 0) + COALESCE(D.RCDE_DTOF, 0) AS APLICADO,
           P.FOPA_ID, P.RCPA_MONTO, R.PREF_PRE, R.RECA_NUMERO, P.RCPA_ITEM, P.RCPA_NUMERO
    FROM RECIBOS_CAJA R
    LEFT JOIN RECIBOS_CAJA_DETALLE D ON D.RECA_ID = R.RECA_ID AND COALESCE(D.RCDE_ANULADO, 'N') <> 'S'
    LEFT JOIN RECIBOS_CAJA_PAGO P ON P.RECA_ID = R.RECA_ID AND COALESCE(P.RCPA_ANULADO, 'N') <> 'S'
    WHERE R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA AND R.RECA_ID <> 0
    PLAN JOIN (JOIN (R INDEX (IX_RECIBOS_CAJA_FECHA), D INDEX (PK_RECIBOS_CAJA_DETALLE)),
               P INDEX (PK_RECIBOS_CAJA_PAGO)));
  DECLARE salidas NUMERIC(18,4);
  DECLARE pagos_efectivo NUMERIC(18,4);
  DECLARE traslados_efectivo NUMERIC(18,4);
BEGIN
  /* Ranges of numbers: every document of the day, cancelled ones too.
     The same walk of the day's invoices gives the lowest id among them (of
     every register): a document of a lower id cannot be an invoice of the
     day, and is not looked up below. And the sales of the day: the
     register's invoices not cancelled. */
  SELECT MIN(IIF(U.CAJA_ID = :CAJA, NUMERO_IMPRESO(F.PREF_PRE, F.FACT_NUMERO), NULL)),
         MAX(IIF(U.CAJA_ID = :CAJA, NUMERO_IMPRESO(F.PREF_PRE, F.FACT_NUMERO), NULL)), MIN(F.FACT_ID),
         COALESCE(SUM(IIF(U.CAJA_ID = :CAJA AND F.FACT_ANULADO = 'N',
                          IIF(F.FACT_CONTADO = 'S', F.FACT_TOTAL, 0), 0)), 0),
         COALESCE(SUM(IIF(U.CAJA_ID = :CAJA AND F.FACT_ANULADO = 'N',
                          IIF(F.FACT_CONTADO = 'S', 0, F.FACT_TOTAL), 0)), 0),
         COALESCE(SUM(IIF(U.CAJA_ID = :CAJA AND F.FACT_ANULADO = 'N', F.FACT_TOTAL, 0)), 0),
         COALESCE(SUM(IIF(U.CAJA_ID = :CAJA AND F.FACT_ANULADO = 'N',
                          COALESCE(F.FACT_RTFTEMONTO, 0) + COALESCE(F.FACT_RTIVAMONTO, 0)
                          + COALESCE(F.FACT_RTICAMONTO, 0) + COALESCE(F.FACT_RTCREEM, 0), 0)), 0)
  FROM FACTURAS F LEFT JOIN USUARIO U ON U.USER_COD = F.FACT_USUARIO
  WHERE F.FACT_FECHA = :FECHA
  INTO :FACTMIN, :FACTMAX, :primera_factura, :VTACONTADO, :VTACREDITO, :VTATOTAL, :VTARETS;
  /* The receipts' range is taken in the walk of the receipts below. The
     payments of the day are walked by their date and their lines looked up
     by payment, not through every line the register ever paid out (the
     index on the register is kept out by "+ 0"); the same for the sums
     below, whose plans the engine would otherwise start from every line of
     the register or of every register. */
  SELECT MIN(NUMERO_IMPRESO(E.PREF_PRE, E.EGRE_NUMERO)), MAX(NUMERO_IMPRESO(E.PREF_PRE, E.EGRE_NUMERO))
  FROM EGRESOS E
  WHERE E.EGRE_FECHA = :FECHA
    AND EXISTS (SELECT 1 FROM EGRESOS_CAJA L WHERE L.EGRE_ID = E.EGRE_ID AND L.CAJA_ID + 0 = :CAJA)
  INTO :EGREMIN, :EGREMAX;
  DEVTMIN = '';
  DEVTMAX = '';

  /* The sales of the day the receipts of the day applied (VTAAPLICA) are
     summed in the walk of the receipts below. */
  VTAAPLICA = 0;
  DEVCONTADO = 0;
  DEVCREDITO = 0;
  DEVEGRESO = 0;
  DEVTOTAL = 0;
  DEVRETS = 0;
  DEVOTRODIA = 0;
  NETOCONTADO = VTACONTADO - DEVCONTADO;
  NETOCREDITO = VTACREDITO - DEVCREDITO;
  NETOTOTAL = VTATOTAL - DEVTOTAL;
  NETORETS = VTARETS - DEVRETS;

  /* Income: each receipt by its kind. */
  INGVTAEF = 0;
  INGCXCEF = 0;
  FORMAOT = 0;
  INGCONTADO = 0;
  INGCXC = 0;
  INGOTROS = 0;
  INGDESCTO = 0;
  RECPROV = 0;
  /* Income by payment form, filled while the payment lines are walked;
     cash (FORMAP1) is the cash of the receipts of every kind, summed after. */
  FORMAP1 = 0; FORMAP2 = 0; FORMAP3 = 0; FORMAP4 = 0; FORMAP5 = 0; FORMAP6 = 0; FORMAP7 = 0; FORMAP8 = 0;
  FORMAP9 = 0; FORMAP0 = 0; FORMAP11 = 0; FORMAP12 = 0; FORMAP13 = 0; FORMAP14 = 0; FORMAP15 = 0;
  FORMAP16 = 0; FORMAP17 = 0; FORMAP18 = 0; FORMAP19 = 0; FORMAP20 = 0; FORMAP21 = 0; FORMAP22 = 0;
  FORMAP23 = 0; FORMAP24 = 0; FORMAP25 = 0; FORMAP26 = 0; FORMAP27 = 0; FORMAP28 = 0; FORMAP29 = 0;
  /* The receipts walked once with their documents and payment lines; the
     payment lines also give the sums by form, the receipts the range of
     their numbers. What a receipt gives by itself is counted on its first
     row; its cash, and the kind of receipt that decides where its amount
     goes, once its last row is read. */
  OPEN recibos;
  FETCH recibos INTO :fila_recibo, :fila_anulado, :impreso, :fila_monto, :fila_descuento, :fila_provisional,
    :item, :factura, :aplicado, :pago_forma, :pago_monto, :fila_prefijo, :fila_numero, :pago_item, :pago_documento;
  IF (ROW_COUNT = 0) THEN
    quedan_filas = 0;
  WHILE (quedan_filas = 1) DO
  BEGIN
    id_recibo = fila_recibo;
    IF (primer_recibo IS NULL OR id_recibo < primer_recibo) THEN
      primer_recibo = id_recibo;
    IF (ultimo_recibo IS NULL OR id_recibo > ultimo_recibo) THEN
      ultimo_recibo = id_recibo;
    anulado = fila_anulado;
    monto = COALESCE(fila_monto, 0);
    IF (primero IS NULL OR impreso < primero) THEN
      primero = impreso;
    IF (ultimo IS NULL OR impreso > ultimo) THEN
      ultimo = impreso;
    IF (anulado = 'N') THEN
    BEGIN
      INGDESCTO = INGDESCTO + COALESCE(fila_descuento, 0);
      IF (fila_provisional IS NOT NULL) THEN
      BEGIN
        RECPROV = RECPROV + monto;
        IF (RECPMIN IS NULL OR fila_provisional < RECPMIN) THEN
          RECPMIN = fila_provisional;
        IF (RECPMAX IS NULL OR fila_provisional > RECPMAX) THEN
          RECPMAX = fila_provisional;
      END
    END
    /* How many documents the receipt pays, and how many of them are
       invoices of the day: its first document line here, the others as
       they come. */
    documentos = 0;
    ventas_dia = 0;
    efectivo = 0;
    item_visto = item;
    IF (item IS NOT NULL) THEN
    BEGIN
      documentos = 1;
      IF (factura IS NOT NULL) THEN
      BEGIN
        EXECUTE PROCEDURE CUADRE_FACTURA_PAGADA :factura, :FECHA, :CAJA RETURNING_VALUES :del_dia, :vendida_aqui;
        ventas_dia = del_dia;
        IF (anulado = 'N' AND vendida_aqui = 1) THEN
          VTAAPLICA = VTAAPLICA + aplicado;
      END
    END
    pagos_del_recibo = IIF(anulado = 'N', 1, 0);
    WHILE (quedan_filas = 1 AND fila_recibo = id_recibo) DO
    BEGIN
      /* A document line comes once for each payment line: it counts on its
         first row, and the payment lines count on the rows of the first
         document line. */
      IF (item IS DISTINCT FROM item_visto) THEN
      BEGIN
        pagos_del_recibo = 0;
        item_visto = item;
        documentos = documentos + 1;
        IF (factura IS NOT NULL) THEN
        BEGIN
          EXECUTE PROCEDURE CUADRE_FACTURA_PAGADA :factura, :FECHA, :CAJA RETURNING_VALUES :del_dia, :vendida_aqui;
          ventas_dia = ventas_dia + del_dia;
          IF (anulado = 'N' AND vendida_aqui = 1) THEN
            VTAAPLICA = VTAAPLICA + aplicado;
        END
      END
      /* Cash is kept by receipt (its kind is known at the end); the other
         forms go straight to their sums. */
      IF (pagos_del_recibo = 1 AND pago_forma IS NOT NULL) THEN
      BEGIN
        IF (pago_forma = 1) THEN
          efectivo = efectivo + COALESCE(pago_monto, 0);
        ELSE
        BEGIN
          /* A payment document: its row goes out now, the form's name read
             when the form changes. */
          IF (forma_vista IS DISTINCT FROM pago_forma) THEN
          BEGIN
            CHETIPO = (SELECT F.FOPA_NOM FROM FORMAS_PAGO F WHERE F.FOPA_ID = :pago_forma);
            forma_vista = pago_forma;
          END
          FILA = 'P';
          CHERECIBO = LEFT(impreso, 10);
          CHENUMERO = pago_documento;
          CHEMONTO = pago_monto;
          ORDEN_PREFIJO = fila_prefijo;
          ORDEN_NUMERO = fila_numero;
          ORDEN_ITEM = pago_item;
          SUSPEND;
          pago_monto = COALESCE(pago_monto, 0);
          FORMAOT = FORMAOT + pago_monto;
          IF (pago_forma = 2) THEN FORMAP2 = FORMAP2 + pago_monto;
          ELSE IF (pago_forma = 3) THEN FORMAP3 = FORMAP3 + pago_monto;
          ELSE IF (pago_forma = 4) THEN FORMAP4 = FORMAP4 + pago_monto;
          ELSE IF (pago_forma = 5) THEN FORMAP5 = FORMAP5 + pago_monto;
          ELSE IF (pago_forma = 6) THEN FORMAP6 = FORMAP6 + pago_monto;
          ELSE IF (pago_forma = 7) THEN FORMAP7 = FORMAP7 + pago_monto;
          ELSE IF (pago_forma = 8) THEN FORMAP8 = FORMAP8 + pago_monto;
          ELSE IF (pago_forma = 9) THEN FORMAP9 = FORMAP9 + pago_monto;
          ELSE IF (pago_forma = 10) THEN FORMAP0 = FORMAP0 + pago_monto;
          ELSE IF (pago_forma = 11) THEN FORMAP11 = FORMAP11 + pago_monto;
          ELSE IF (pago_forma = 12) THEN FORMAP12 = FORMAP12 + pago_monto;
          ELSE IF (pago_forma = 13) THEN FORMAP13 = FORMAP13 + pago_monto;
          ELSE IF (pago_forma = 14) THEN FORMAP14 = FORMAP14 + pago_monto;
          ELSE IF (pago_forma = 15) THEN FORMAP15 = FORMAP15 + pago_monto;
          ELSE IF (pago_forma = 16) THEN FORMAP16 = FORMAP16 + pago_monto;
          ELSE IF (pago_forma = 17) THEN FORMAP17 = FORMAP17 + pago_monto;
          ELSE IF (pago_forma = 18) THEN FORMAP18 = FORMAP18 + pago_monto;
          ELSE IF (pago_forma = 19) THEN FORMAP19 = FORMAP19 + pago_monto;
          ELSE IF (pago_forma = 20) THEN FORMAP20 = FORMAP20 + pago_monto;
          ELSE IF (pago_forma = 21) THEN FORMAP21 = FORMAP21 + pago_monto;
          ELSE IF (pago_forma = 22) THEN FORMAP22 = FORMAP22 + pago_monto;
          ELSE IF (pago_forma = 23) THEN FORMAP23 = FORMAP23 + pago_monto;
          ELSE IF (pago_forma = 24) THEN FORMAP24 = FORMAP24 + pago_monto;
          ELSE IF (pago_forma = 25) THEN FORMAP25 = FORMAP25 + pago_monto;
          ELSE IF (pago_forma = 26) THEN FORMAP26 = FORMAP26 + pago_monto;
          ELSE IF (pago_forma = 27) THEN FORMAP27 = FORMAP27 + pago_monto;
          ELSE IF (pago_forma = 28) THEN FORMAP28 = FORMAP28 + pago_monto;
          ELSE IF (pago_forma = 29) THEN FORMAP29 = FORMAP29 + pago_monto;
        END
      END
      FETCH recibos INTO :fila_recibo, :fila_anulado, :impreso, :fila_monto, :fila_descuento, :fila_provisional,
        :item, :factura, :aplicado, :pago_forma, :pago_monto, :fila_prefijo, :fila_numero, :pago_item,
        :pago_documento;
      IF (ROW_COUNT = 0) THEN
        quedan_filas = 0;
    END
    IF (anulado = 'N') THEN
    BEGIN
      IF (documentos = 0) THEN
      BEGIN
        INGOTROS = INGOTROS + monto;
        efectivo_otros = efectivo_otros + efectivo;
      END
      ELSE IF (ventas_dia = documentos) THEN
      BEGIN
        INGCONTADO = INGCONTADO + monto;
        INGVTAEF = INGVTAEF + efectivo;
      END
      ELSE
      BEGIN
        INGCXC = INGCXC + monto;
        INGCXCEF = INGCXCEF + efectivo;
      END
    END
  END
  CLOSE recibos;
  FORMAP1 = INGVTAEF + INGCXCEF + efectivo_otros;
  RECIMIN = primero;
  RECIMAX = ultimo;
  INGTOTAL = INGCONTADO + INGCXC + INGOTROS;

  /* The advances the day's receipts brought, among those of receipts whose
     keys lie between the day's first and last. */
  SELECT COALESCE(SUM(A.ANCL_BASE + COALESCE(A.ANCL_IVAMONTO, 0) - COALESCE(A.ANCL_RTFTEMONTO, 0)
                      - COALESCE(A.ANCL_RTIVAMONTO, 0) - COALESCE(A.ANCL_RTICAMONTO, 0)), 0)
  FROM ANTICIPOS_CLIENTE A JOIN RECIBOS_CAJA R ON R.RECA_ID = A.RECA_ID
  WHERE A.RECA_ID BETWEEN :primer_recibo AND :ultimo_recibo
    AND R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA AND R.RECA_ANULADO = 'N' AND A.ANCL_ANULADO = 'N'
  PLAN JOIN (A INDEX (IX_ANTICIPOS_CLIENTE_RECA), R INDEX (PK_RECIBOS_CAJA))
  INTO :ANTICIPOS;

  /* Payments and transfers: the cash lines that left this register, and
     transfers from other registers into it. */
  SELECT COALESCE(SUM(IIF(E.EGRE_TIPO = '1', L.EGCA_MONTO, 0)), 0),
         COALESCE(SUM(IIF(E.EGRE_TIPO = '3', L.EGCA_MONTO, 0)), 0),
         COALESCE(SUM(IIF(E.EGRE_TIPO = '2' AND COALESCE(E.CAJA_ID, 0) <> :CAJA, L.EGCA_MONTO, 0)), 0),
         COALESCE(SUM(IIF(E.EGRE_TIPO <> '2' AND L.FOPA_ID = 1, L.EGCA_MONTO, 0)), 0),
         COALESCE(SUM(IIF(L.FOPA_ID = 1, L.EGCA_MONTO, 0)), 0)
  FROM EGRESOS E JOIN EGRESOS_CAJA L ON L.EGRE_ID = E.EGRE_ID
  WHERE E.EGRE_FECHA = :FECHA AND E.EGRE_ANULADO = 'N' AND L.CAJA_ID = :CAJA
    AND COALESCE(L.EGCA_ANULADO, 'N') <> 'S'
  PLAN JOIN (E INDEX (IX_EGRESOS_FECHA), L INDEX (FK_EGRESOS_CAJA_EGRE))
  INTO :EGRCXP, :EGROTROS, :TRASLADOEG, :pagado_efectivo, :pagos_efectivo;
  EGRTOTAL = EGRCXP + EGROTROS;
  SELECT COALESCE(SUM(L.EGCA_MONTO), 0), COALESCE(SUM(IIF(L.FOPA_ID = 1, L.EGCA_MONTO, 0)), 0)
  FROM EGRESOS E JOIN EGRESOS_CAJA L ON L.EGRE_ID = E.EGRE_ID
  WHERE E.EGRE_FECHA = :FECHA AND E.EGRE_ANULADO = 'N' AND E.EGRE_TIPO = '2' AND E.CAJA_ID = :CAJA
    AND L.CAJA_ID <> :CAJA AND COALESCE(L.EGCA_ANULADO, 'N') <> 'S'
  PLAN JOIN (E INDEX (IX_EGRESOS_FECHA), L INDEX (FK_EGRESOS_CAJA_EGRE))
  INTO :TRASLADOIN, :traslados_efectivo;

  /* Deposits: bank and card deposits that took money or documents out,
     from the register's deposits rather than from every deposit line. */
  SELECT COALESCE(SUM(D.CSDE_MONTO), 0), COALESCE(SUM(IIF(D.FOPA_ID = 1, D.CSDE_MONTO, 0)), 0)
  FROM CONSIGNA C JOIN CONSIGNA_DETALLE D ON D.CONS_ID = C.CONS_ID
  WHERE C.CAJA_ID = :CAJA AND C.CONS_FECHA = :FECHA AND C.CONS_ANULADO = 'N'
  PLAN JOIN (C INDEX (IX_CONSIGNA_CAJA), D INDEX (PK_CONSIGNA_DETALLE))
  INTO :CONSIGNA, :salidas;
  SELECT :CONSIGNA + COALESCE(SUM(D.COTD_MONTO), 0)
  FROM CONSIGNA_TARJETAS C JOIN CONSIGNA_TARJETAS_DET D ON D.COTA_ID = C.COTA_ID
  WHERE C.CAJA_ID = :CAJA AND C.COTA_FECHA = :FECHA AND C.COTA_ANULADO = 'N'
  PLAN JOIN (C INDEX (IX_CONSIGNA_TARJETAS_FECHA), D INDEX (PK_CONSIGNA_TARJETAS_DET))
  INTO :CONSIGNA;

  /* Balances of the register's cash: the one before the day, and the day's
     own cash lines on top of it (what SALDO_EN_EFECTIVO counts, for the
     day alone), rather than the register's whole history read again. */
  SELECT SALDO FROM SALDO_EN_EFECTIVO(:CAJA, :FECHA) INTO :SALDOINI;
  SALDOINI = COALESCE(SALDOINI, 0);
  SALDOFIN = SALDOINI + FORMAP1 - salidas - pagos_efectivo + traslados_efectivo;
  MOVDIA = SALDOFIN - SALDOINI;
  NETOEF = INGVTAEF + INGCXCEF + efectivo_otros - pagado_efectivo;
  TOTDIA = INGTOTAL - EGRTOTAL;
  FILA = 'T';
  CHETIPO = NULL;
  CHERECIBO = NULL;
  CHENUMERO = NULL;
  CHEMONTO = NULL;
  ORDEN_PREFIJO = NULL;
  ORDEN_NUMERO = NULL;
  ORDEN_ITEM = NULL;
  VALOR = NULL;
  DATO = 'FACTMIN'; TEXTO = FACTMIN; SUSPEND;
  DATO = 'FACTMAX'; TEXTO = FACTMAX; SUSPEND;
  DATO = 'DEVTMIN'; TEXTO = DEVTMIN; SUSPEND;
  DATO = 'DEVTMAX'; TEXTO = DEVTMAX; SUSPEND;
  DATO = 'RECIMIN'; TEXTO = RECIMIN; SUSPEND;
  DATO = 'RECIMAX'; TEXTO = RECIMAX; SUSPEND;
  DATO = 'EGREMIN'; TEXTO = EGREMIN; SUSPEND;
  DATO = 'EGREMAX'; TEXTO = EGREMAX; SUSPEND;
  DATO = 'RECPMIN'; TEXTO = RECPMIN; SUSPEND;
  DATO = 'RECPMAX'; TEXTO = RECPMAX; SUSPEND;
  TEXTO = NULL;
  DATO = 'RECPROV'; VALOR = RECPROV; SUSPEND;
  DATO = 'INGVTAEF'; VALOR = INGVTAEF; SUSPEND;
  DATO = 'INGCXCEF'; VALOR = INGCXCEF; SUSPEND;
  DATO = 'FORMAOT'; VALOR = FORMAOT; SUSPEND;
  DATO = 'VTACONTADO'; VALOR = VTACONTADO; SUSPEND;
  DATO = 'VTACREDITO'; VALOR = VTACREDITO; SUSPEND;
  DATO = 'VTAAPLICA'; VALOR = VTAAPLICA; SUSPEND;
  DATO = 'VTATOTAL'; VALOR = VTATOTAL; SUSPEND;
  DATO = 'VTARETS'; VALOR = VTARETS; SUSPEND;
  DATO = 'DEVCONTADO'; VALOR = DEVCONTADO; SUSPEND;
  DATO = 'DEVCREDITO'; VALOR = DEVCREDITO; SUSPEND;
  DATO = 'DEVEGRESO'; VALOR = DEVEGRESO; SUSPEND;
  DATO = 'DEVTOTAL'; VALOR = DEVTOTAL; SUSPEND;
  DATO = 'DEVRETS'; VALOR = DEVRETS; SUSPEND;
  DATO = 'DEVOTRODIA'; VALOR = DEVOTRODIA; SUSPEND;
  DATO = 'NETOCONTADO'; VALOR = NETOCONTADO; SUSPEND;
  DATO = 'NETOCREDITO'; VALOR = NETOCREDITO; SUSPEND;
  DATO = 'NETOTOTAL'; VALOR = NETOTOTAL; SUSPEND;
  DATO = 'NETORETS'; VALOR = NETORETS; SUSPEND;
  DATO = 'INGCONTADO'; VALOR = INGCONTADO; SUSPEND;
  DATO = 'INGDESCTO'; VALOR = INGDESCTO; SUSPEND;
  DATO = 'INGCXC'; VALOR = INGCXC; SUSPEND;
  DATO = 'INGOTROS'; VALOR = INGOTROS; SUSPEND;
  DATO = 'INGTOTAL'; VALOR = INGTOTAL; SUSPEND;
  DATO = 'ANTICIPOS'; VALOR = ANTICIPOS; SUSPEND;
  DATO = 'EGRCXP'; VALOR = EGRCXP; SUSPEND;
  DATO = 'EGROTROS'; VALOR = EGROTROS; SUSPEND;
  DATO = 'EGRTOTAL'; VALOR = EGRTOTAL; SUSPEND;
  DATO = 'CONSIGNA'; VALOR = CONSIGNA; SUSPEND;
  DATO = 'TRASLADOIN'; VALOR = TRASLADOIN; SUSPEND;
  DATO = 'TRASLADOEG'; VALOR = TRASLADOEG; SUSPEND;
  DATO = 'SALDOINI'; VALOR = SALDOINI; SUSPEND;
  DATO = 'SALDOFIN'; VALOR = SALDOFIN; SUSPEND;
  DATO = 'TOTDIA'; VALOR = TOTDIA; SUSPEND;
  DATO = 'MOVDIA'; VALOR = MOVDIA; SUSPEND;
  DATO = 'NETOEF'; VALOR = NETOEF; SUSPEND;
  DATO = 'FORMAP1'; VALOR = FORMAP1; SUSPEND;
  DATO = 'FORMAP2'; VALOR = FORMAP2; SUSPEND;
  DATO = 'FORMAP3'; VALOR = FORMAP3; SUSPEND;
  DATO = 'FORMAP4'; VALOR = FORMAP4; SUSPEND;
  DATO = 'FORMAP5'; VALOR = FORMAP5; SUSPEND;
  DATO = 'FORMAP6'; VALOR = FORMAP6; SUSPEND;
  DATO = 'FORMAP7'; VALOR = FORMAP7; SUSPEND;
  DATO = 'FORMAP8'; VALOR = FORMAP8; SUSPEND;
  DATO = 'FORMAP9'; VALOR = FORMAP9; SUSPEND;
  DATO = 'FORMAP0'; VALOR = FORMAP0; SUSPEND;
  DATO = 'FORMAP11'; VALOR = FORMAP11; SUSPEND;
  DATO = 'FORMAP12'; VALOR = FORMAP12; SUSPEND;
  DATO = 'FORMAP13'; VALOR = FORMAP13; SUSPEND;
  DATO = 'FORMAP14'; VALOR = FORMAP14; SUSPEND;
  DATO = 'FORMAP15'; VALOR = FORMAP15; SUSPEND;
  DATO = 'FORMAP16'; VALOR = FORMAP16; SUSPEND;
  DATO = 'FORMAP17'; VALOR = FORMAP17; SUSPEND;
  DATO = 'FORMAP18'; VALOR = FORMAP18; SUSPEND;
  DATO = 'FORMAP19'; VALOR = FORMAP19; SUSPEND;
  DATO = 'FORMAP20'; VALOR = FORMAP20; SUSPEND;
  DATO = 'FORMAP21'; VALOR = FORMAP21; SUSPEND;
  DATO = 'FORMAP22'; VALOR = FORMAP22; SUSPEND;
  DATO = 'FORMAP23'; VALOR = FORMAP23; SUSPEND;
  DATO = 'FORMAP24'; VALOR = FORMAP24; SUSPEND;
  DATO = 'FORMAP25'; VALOR = FORMAP25; SUSPEND;
  DATO = 'FORMAP26'; VALOR = FORMAP26; SUSPEND;
  DATO = 'FORMAP27'; VALOR = FORMAP27; SUSPEND;
  DATO = 'FORMAP28'; VALOR = FORMAP28; SUSPEND;
  DATO = 'FORMAP29'; VALOR = FORMAP29; SUSPEND;
END^

/* The totals row alone, as one row of columns. */
CREATE PROCEDURE CUADRE_UNA_CAJA (FECHA DATE, CAJA INTEGER)
RETURNS (
  FACTMIN VARCHAR(12), FACTMAX VARCHAR(12), DEVTMIN VARCHAR(12), DEVTMAX VARCHAR(12),
  RECIMIN VARCHAR(12), RECIMAX VARCHAR(12), EGREMIN VARCHAR(12), EGREMAX VARCHAR(12),
  RECPMIN VARCHAR(12), RECPMAX VARCHAR(12), RECPROV NUMERIC(15,2),
  INGVTAEF NUMERIC(15,2), INGCXCEF NUMERIC(15,2), FORMAOT NUMERIC(15,2),
  VTACONTADO NUMERIC(15,2), VTACREDITO NUMERIC(15,2), VTAAPLICA NUMERIC(15,2), VTATOTAL NUMERIC(15,2),
  VTARETS NUMERIC(15,2),
  DEVCONTADO NUMERIC(15,2), DEVCREDITO NUMERIC(15,2), DEVEGRESO NUMERIC(15,2), DEVTOTAL NUMERIC(15,2),
  DEVRETS NUMERIC(15,2), DEVOTRODIA NUMERIC(15,2),
  NETOCONTADO NUMERIC(15,2), NETOCREDITO NUMERIC(15,2), NETOTOTAL NUMERIC(15,2), NETORETS NUMERIC(15,2),
  INGCONTADO NUMERIC(15,2), INGDESCTO NUMERIC(15,2), INGCXC NUMERIC(15,2), INGOTROS NUMERIC(15,2),
  INGTOTAL NUMERIC(15,2), ANTICIPOS NUMERIC(15,2),
  EGRCXP NUMERIC(15,2), EGROTROS NUMERIC(15,2), EGRTOTAL NUMERIC(15,2),
  CONSIGNA NUMERIC(15,2), TRASLADOIN NUMERIC(15,2), TRASLADOEG NUMERIC(15,2),
  SALDOINI NUMERIC(15,2), SALDOFIN NUMERIC(15,2), TOTDIA NUMERIC(15,2), MOVDIA NUMERIC(15,2),
  NETOEF NUMERIC(15,2),
  FORMAP1 NUMERIC(15,2), FORMAP2 NUMERIC(15,2), FORMAP3 NUMERIC(15,2), FORMAP4 NUMERIC(15,2),
  FORMAP5 NUMERIC(15,2), FORMAP6 NUMERIC(15,2), FORMAP7 NUMERIC(15,2), FORMAP8 NUMERIC(15,2),
  FORMAP9 NUMERIC(15,2), FORMAP0 NUMERIC(15,2), FORMAP11 NUMERIC(15,2), FORMAP12 NUMERIC(15,2),
  FORMAP13 NUMERIC(15,2), FORMAP14 NUMERIC(15,2), FORMAP15 NUMERIC(15,2), FORMAP16 NUMERIC(15,2),
  FORMAP17 NUMERIC(15,2), FORMAP18 NUMERIC(15,2), FORMAP19 NUMERIC(15,2), FORMAP20 NUMERIC(15,2),
  FORMAP21 NUMERIC(15,2), FORMAP22 NUMERIC(15,2), FORMAP23 NUMERIC(15,2), FORMAP24 NUMERIC(15,2),
  FORMAP25 NUMERIC(15,2), FORMAP26 NUMERIC(15,2), FORMAP27 NUMERIC(15,2), FORMAP28 NUMERIC(15,2),
  FORMAP29 NUMERIC(15,2))
AS
  DECLARE t_dato VARCHAR(12);
  DECLARE t_valor NUMERIC(15,2);
  DECLARE t_texto VARCHAR(12);
BEGIN
  FOR SELECT DATO, VALOR, TEXTO FROM CUADRE_UNA_CAJA_RECIBOS(:FECHA, :CAJA) WHERE FILA = 'T'
      INTO :t_dato, :t_valor, :t_texto DO
  BEGIN
    IF (t_dato = 'FACTMIN') THEN FACTMIN = t_texto;
    ELSE IF (t_dato = 'FACTMAX') THEN FACTMAX = t_texto;
    ELSE IF (t_dato = 'DEVTMIN') THEN DEVTMIN = t_texto;
    ELSE IF (t_dato = 'DEVTMAX') THEN DEVTMAX = t_texto;
    ELSE IF (t_dato = 'RECIMIN') THEN RECIMIN = t_texto;
    ELSE IF (t_dato = 'RECIMAX') THEN RECIMAX = t_texto;
    ELSE IF (t_dato = 'EGREMIN') THEN EGREMIN = t_texto;
    ELSE IF (t_dato = 'EGREMAX') THEN EGREMAX = t_texto;
    ELSE IF (t_dato = 'RECPMIN') THEN RECPMIN = t_texto;
    ELSE IF (t_dato = 'RECPMAX') THEN RECPMAX = t_texto;
    ELSE IF (t_dato = 'RECPROV') THEN RECPROV = t_valor;
    ELSE IF (t_dato = 'INGVTAEF') THEN INGVTAEF = t_valor;
    ELSE IF (t_dato = 'INGCXCEF') THEN INGCXCEF = t_valor;
    ELSE IF (t_dato = 'FORMAOT') THEN FORMAOT = t_valor;
    ELSE IF (t_dato = 'VTACONTADO') THEN VTACONTADO = t_valor;
    ELSE IF (t_dato = 'VTACREDITO') THEN VTACREDITO = t_valor;
    ELSE IF (t_dato = 'VTAAPLICA') THEN VTAAPLICA = t_valor;
    ELSE IF (t_dato = 'VTATOTAL') THEN VTATOTAL = t_valor;
    ELSE IF (t_dato = 'VTARETS') THEN VTARETS = t_valor;
    ELSE IF (t_dato = 'DEVCONTADO') THEN DEVCONTADO = t_valor;
    ELSE IF (t_dato = 'DEVCREDITO') THEN DEVCREDITO = t_valor;
    ELSE IF (t_dato = 'DEVEGRESO') THEN DEVEGRESO = t_valor;
    ELSE IF (t_dato = 'DEVTOTAL') THEN DEVTOTAL = t_valor;
    ELSE IF (t_dato = 'DEVRETS') THEN DEVRETS = t_valor;
    ELSE IF (t_dato = 'DEVOTRODIA') THEN DEVOTRODIA = t_valor;
    ELSE IF (t_dato = 'NETOCONTADO') THEN NETOCONTADO = t_valor;
    ELSE IF (t_dato = 'NETOCREDITO') THEN NETOCREDITO = t_valor;
    ELSE IF (t_dato = 'NETOTOTAL') THEN NETOTOTAL = t_valor;
    ELSE IF (t_dato = 'NETORETS') THEN NETORETS = t_valor;
    ELSE IF (t_dato = 'INGCONTADO') THEN INGCONTADO = t_valor;
    ELSE IF (t_dato = 'INGDESCTO') THEN INGDESCTO = t_valor;
    ELSE IF (t_dato = 'INGCXC') THEN INGCXC = t_valor;
    ELSE IF (t_dato = 'INGOTROS') THEN INGOTROS = t_valor;
    ELSE IF (t_dato = 'INGTOTAL') THEN INGTOTAL = t_valor;
    ELSE IF (t_dato = 'ANTICIPOS') THEN ANTICIPOS = t_valor;
    ELSE IF (t_dato = 'EGRCXP') THEN EGRCXP = t_valor;
    ELSE IF (t_dato = 'EGROTROS') THEN EGROTROS = t_valor;
    ELSE IF (t_dato = 'EGRTOTAL') THEN EGRTOTAL = t_valor;
    ELSE IF (t_dato = 'CONSIGNA') THEN CONSIGNA = t_valor;
    ELSE IF (t_dato = 'TRASLADOIN') THEN TRASLADOIN = t_valor;
    ELSE IF (t_dato = 'TRASLADOEG') THEN TRASLADOEG = t_valor;
    ELSE IF (t_dato = 'SALDOINI') THEN SALDOINI = t_valor;
    ELSE IF (t_dato = 'SALDOFIN') THEN SALDOFIN = t_valor;
    ELSE IF (t_dato = 'TOTDIA') THEN TOTDIA = t_valor;
    ELSE IF (t_dato = 'MOVDIA') THEN MOVDIA = t_valor;
    ELSE IF (t_dato = 'NETOEF') THEN NETOEF = t_valor;
    ELSE IF (t_dato = 'FORMAP1') THEN FORMAP1 = t_valor;
    ELSE IF (t_dato = 'FORMAP2') THEN FORMAP2 = t_valor;
    ELSE IF (t_dato = 'FORMAP3') THEN FORMAP3 = t_valor;
    ELSE IF (t_dato = 'FORMAP4') THEN FORMAP4 = t_valor;
    ELSE IF (t_dato = 'FORMAP5') THEN FORMAP5 = t_valor;
    ELSE IF (t_dato = 'FORMAP6') THEN FORMAP6 = t_valor;
    ELSE IF (t_dato = 'FORMAP7') THEN FORMAP7 = t_valor;
    ELSE IF (t_dato = 'FORMAP8') THEN FORMAP8 = t_valor;
    ELSE IF (t_dato = 'FORMAP9') THEN FORMAP9 = t_valor;
    ELSE IF (t_dato = 'FORMAP0') THEN FORMAP0 = t_valor;
    ELSE IF (t_dato = 'FORMAP11') THEN FORMAP11 = t_valor;
    ELSE IF (t_dato = 'FORMAP12') THEN FORMAP12 = t_valor;
    ELSE IF (t_dato = 'FORMAP13') THEN FORMAP13 = t_valor;
    ELSE IF (t_dato = 'FORMAP14') THEN FORMAP14 = t_valor;
    ELSE IF (t_dato = 'FORMAP15') THEN FORMAP15 = t_valor;
    ELSE IF (t_dato = 'FORMAP16') THEN FORMAP16 = t_valor;
    ELSE IF (t_dato = 'FORMAP17') THEN FORMAP17 = t_valor;
    ELSE IF (t_dato = 'FORMAP18') THEN FORMAP18 = t_valor;
    ELSE IF (t_dato = 'FORMAP19') THEN FORMAP19 = t_valor;
    ELSE IF (t_dato = 'FORMAP20') THEN FORMAP20 = t_valor;
    ELSE IF (t_dato = 'FORMAP21') THEN FORMAP21 = t_valor;
    ELSE IF (t_dato = 'FORMAP22') THEN FORMAP22 = t_valor;
    ELSE IF (t_dato = 'FORMAP23') THEN FORMAP23 = t_valor;
    ELSE IF (t_dato = 'FORMAP24') THEN FORMAP24 = t_valor;
    ELSE IF (t_dato = 'FORMAP25') THEN FORMAP25 = t_valor;
    ELSE IF (t_dato = 'FORMAP26') THEN FORMAP26 = t_valor;
    ELSE IF (t_dato = 'FORMAP27') THEN FORMAP27 = t_valor;
    ELSE IF (t_dato = 'FORMAP28') THEN FORMAP28 = t_valor;
    ELSE IF (t_dato = 'FORMAP29') THEN FORMAP29 = t_valor;
  END
  SUSPEND;
END^

/* The lines of the day's receipts of the register that pay a document,
   with what is left of the document at the end of the day and the list
   that shows them (DESTINO 'C' the documents left without balance, 'A'
   those left with one; LISTA keeps only that list's lines, NULL both). The
   lines are read once in the order of their documents: the balance of each
   document is read on its first line (a busy register pays the same
   invoices many times a day) and decides the list of all its lines, and
   the document type's short name is read when the type changes. Each line
   goes out as the keys of its receipt and detail rows: the lists sort their
   own lines and read the rest of each after the sort. */
CREATE PROCEDURE CUADRE_UNA_CAJA_LINEAS (FECHA DATE, CAJA INTEGER, LISTA CHAR(1) = NULL)
RETURNS (RECIBO CHAR(8) CHARACTER SET OCTETS, LINEA CHAR(8) CHARACTER SET OCTETS, TIPO VARCHAR(10),
         SALDO NUMERIC(15,2), DESTINO CHAR(1))
AS
  DECLARE tipo_doc INTEGER;
  DECLARE id_doc INTEGER;
  DECLARE tipo_visto INTEGER;
  DECLARE id_visto INTEGER;
  DECLARE primera SMALLINT = 1;
  DECLARE saldo_doc NUMERIC(18,4);
BEGIN
  FOR SELECT D.RCDE_TIPODOC, COALESCE(D.RCDE_IDDOC, 0), R.RDB$DB_KEY, D.RDB$DB_KEY
      FROM RECIBOS_CAJA R
      JOIN RECIBOS_CAJA_DETALLE D ON D.RECA_ID = R.RECA_ID
      WHERE R.CAJA_ID = :CAJA AND R.RECA_FECHA = :FECHA AND R.RECA_ANULADO = 'N' AND R.RECA_ID <> 0
        AND COALESCE(D.RCDE_ANULADO, 'N') <> 'S'
      /* From the day's receipts: the engine would otherwise read every detail line ever stored. */
      PLAN SORT (JOIN (R INDEX (IX_RECIBOS_CAJA_FECHA), D INDEX (PK_RECIBOS_CAJA_DETALLE)))
      ORDER BY 1, 2
      INTO :tipo_doc, :id_doc, :RECIBO, :LINEA DO
  BEGIN
    IF (primera = 1 OR tipo_doc IS DISTINCT FROM tipo_visto OR id_doc <> id_visto) THEN
    BEGIN
      IF (primera = 1 OR tipo_doc IS DISTINCT FROM tipo_visto) THEN
        TIPO = (SELECT TD.TIDO_NOMCORTO FROM TIPO_DOCUMENTO TD WHERE TD.TIDO_COD = :tipo_doc);
      primera = 0;
      tipo_visto = tipo_doc;
      id_visto = id_doc;
      saldo_doc = (SELECT FIRST 1 P.SALDO FROM SALDO_DOC_CARTERA(COALESCE(:tipo_doc, 0), :id_doc, :FECHA, 0) P);
      SALDO = IIF(id_doc = 0, 0, COALESCE(saldo_doc, 0));
      DESTINO = IIF(id_doc = 0 OR CAST(COALESCE(saldo_doc, 0) AS NUMERIC(15,2)) <= 0, 'C', 'A');
    END
    IF (LISTA IS NULL OR DESTINO = LISTA) THEN
      SUSPEND;
  END
END^

/* The two lists of paid documents from one walk of the day's lines, the
   documents left without balance first (LISTA 'C'), then those left with
   one ('A'), each in the order of the receipts; the cash count window
   splits them between its two bands. The receipt and detail rows are read
   again by their keys after the sort (a line gone since the walk above
   leaves the list) and the sort carries only their places: the number is
   written out as NUMERO_IMPRESO would, and the customer's name read from
   the third party only when the receipt does not carry it, out of the
   sorted query, whose rows it would widen. SOLO keeps one list. */
CREATE PROCEDURE CUADRE_UNA_CAJA_DOCUMENTOS (FECHA DATE, CAJA INTEGER, SOLO CHAR(1) = NULL)
RETURNS (LISTA CHAR(1), TIPO VARCHAR(10), NUMERO VARCHAR(12), NIT VARCHAR(20), NOMBRE VARCHAR(60),
         MONTO NUMERIC(15,2), SALDO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT L.DESTINO, L.TIPO,
             IIF(TRIM(COALESCE(D.RCDE_PREFIJO, '')) IN ('', '0000'), '', TRIM(D.RCDE_PREFIJO))
             || TRIM(COALESCE(D.RCDE_NUMERO, '')),
             R.TERC_NIT, LEFT(NULLIF(TRIM(R.RECA_NOMTERC), ''), 60), D.RCDE_ABONO, L.SALDO
      FROM CUADRE_UNA_CAJA_LINEAS(:FECHA, :CAJA, :SOLO) L
      JOIN RECIBOS_CAJA R ON R.RDB$DB_KEY = L.RECIBO
      JOIN RECIBOS_CAJA_DETALLE D ON D.RDB$DB_KEY = L.LINEA
      ORDER BY L.DESTINO DESC, R.PREF_PRE, R.RECA_NUMERO, D.RCDE_ITEM
      INTO :LISTA, :TIPO, :NUMERO, :NIT, :NOMBRE, :MONTO, :SALDO DO
  BEGIN
    IF (NOMBRE IS NULL) THEN
      NOMBRE = LEFT((SELECT T.TERC_NOM FROM TERCEROS T WHERE T.TERC_NIT = :NIT), 60);
    SUSPEND;
  END
END^

/* Each list alone, as the cash count prints it. */
CREATE PROCEDURE CUADRE_UNA_CAJA_DETALLE (FECHA DATE, CAJA INTEGER)
RETURNS (CXCTIPO VARCHAR(10), CXCNUMERO VARCHAR(12), CXCNIT VARCHAR(20), CXCNOMBRE VARCHAR(60),
         CXCMONTO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT TIPO, NUMERO, NIT, NOMBRE, MONTO FROM CUADRE_UNA_CAJA_DOCUMENTOS(:FECHA, :CAJA, 'C')
      INTO :CXCTIPO, :CXCNUMERO, :CXCNIT, :CXCNOMBRE, :CXCMONTO DO
    SUSPEND;
END^

CREATE PROCEDURE CUADRE_UNA_CAJA_ABONOS (FECHA DATE, CAJA INTEGER)
RETURNS (AXCTIPO VARCHAR(10), AXCNUMERO VARCHAR(12), AXCNIT VARCHAR(20), AXCNOMBRE VARCHAR(60),
         AXCMONTO NUMERIC(15,2), AXCSALDO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT TIPO, NUMERO, NIT, NOMBRE, MONTO, SALDO FROM CUADRE_UNA_CAJA_DOCUMENTOS(:FECHA, :CAJA, 'A')
      INTO :AXCTIPO, :AXCNUMERO, :AXCNIT, :AXCNOMBRE, :AXCMONTO, :AXCSALDO DO
    SUSPEND;
END^

CREATE PROCEDURE CUADRE_UNA_CAJA_EGRESOS (FECHA DATE, CAJA INTEGER)
RETURNS (EGRTIPO VARCHAR(8), EGRNUM VARCHAR(10), EGRNIT VARCHAR(20), EGRNOMBRE VARCHAR(60),
         EGRCONC VARCHAR(60), EGRMONTO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT TD.TIDO_NOMCORTO, LEFT(NUMERO_IMPRESO(E.PREF_PRE, E.EGRE_NUMERO), 10), E.TERC_NIT,
             LEFT(COALESCE(NULLIF(TRIM(E.EGRE_NOMTERC), ''), T.TERC_NOM), 60), E.EGRE_CONC, SUM(L.EGCA_MONTO)
      FROM EGRESOS E
      JOIN EGRESOS_CAJA L ON L.EGRE_ID = E.EGRE_ID
      LEFT JOIN TIPO_DOCUMENTO TD ON TD.TIDO_COD = E.TIDO_COD
      LEFT JOIN TERCEROS T ON T.TERC_NIT = E.TERC_NIT
      WHERE E.EGRE_FECHA = :FECHA AND E.EGRE_ANULADO = 'N' AND L.CAJA_ID = :CAJA
        AND COALESCE(L.EGCA_ANULADO, 'N') <> 'S'
      GROUP BY E.PREF_PRE, E.EGRE_NUMERO, TD.TIDO_NOMCORTO, E.TERC_NIT, E.EGRE_NOMTERC, T.TERC_NOM, E.EGRE_CONC
      /* the day's payments first, as in the cash count's sums */
      PLAN SORT (JOIN (JOIN (JOIN (E INDEX (IX_EGRESOS_FECHA), L INDEX (FK_EGRESOS_CAJA_EGRE)),
                             TD INDEX (PK_TIPO_DOCUMENTO)), T INDEX (PK_TERCEROS)))
      ORDER BY E.PREF_PRE, E.EGRE_NUMERO
      INTO :EGRTIPO, :EGRNUM, :EGRNIT, :EGRNOMBRE, :EGRCONC, :EGRMONTO DO
    SUSPEND;
END^

/* The payment documents of the day alone, as the cash count prints them:
   the payment form's whole name, so that "TRANSFERENCIA" prints as it is
   named. */
CREATE PROCEDURE CUADRE_UNA_CAJA_FPAGO (FECHA DATE, CAJA INTEGER)
RETURNS (CHETIPO VARCHAR(30), CHERECIBO VARCHAR(10), CHENUMERO VARCHAR(20), CHEMONTO NUMERIC(15,2))
AS
BEGIN
  FOR SELECT CHETIPO, CHERECIBO, CHENUMERO, CHEMONTO
      FROM CUADRE_UNA_CAJA_RECIBOS(:FECHA, :CAJA)
      WHERE FILA = 'P'
      ORDER BY ORDEN_PREFIJO, ORDEN_NUMERO, ORDEN_ITEM
      INTO :CHETIPO, :CHERECIBO, :CHENUMERO, :CHEMONTO DO
    SUSPEND;
END^

SET TERM ; ^

COMMIT;
