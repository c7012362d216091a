/* Company database: posting of cash documents. Each document has a local
   procedure (CONTABIL_...) that prepares its entry and the local book's
   lines, and a NIIF twin (..._NIIF) that adds the NIIF book's lines to the
   same entry; both follow the outline of 155_contabilizacion_documento.sql
   and hold only their book's lines (PREPARE_LIBRO_...). Both write every
   account they cannot use to ERRORES (local: the document's type; NIIF:
   type 31) and answer one row: error count, review flag ('S' when the
   interface asks for review or there were errors) and, the local one, the
   entry's id (0 when nothing could be prepared). A document that does not
   exist or is cancelled gives no row.

   Cash receipt (61):
     debit   each payment line: cash to the cash register's account
             (CAJA_CUENTA; the interface's CAJA when the register has none),
             any other form to the form's account
     debit   the withholdings and financial discount the customer took
     credit  each paid document by what it received (applied amount plus
             withholdings plus discount): CLIENTES, or ANTICIPOS for advances
     debit   payables crossed with the receipt (PROVEEDORES)
     credit  the surplus (EXCEDENTE; a negative surplus is a debit)
   Card deposit (64):
     debit   the bank account's ledger account by what the bank receives
     debit   the network's commission and withholdings
     credit  each voucher to its payment form's account */

SET TERM ^ ;

/* The bases on which a sales invoice's withholdings were computed: BASE,
   of the income-tax and ICA withholdings, is the lines' value after their
   discounts less the invoice's own discount; BASE_IVA, of the VAT
   withholding, is the invoice's VAT (each null when the invoice has no
   lines or no VAT); with the withholdings themselves. No row for an
   unknown invoice. Empty here; 655_contabilizacion_factura.sql
   gives it its body once the invoice lines exist. */
CREATE PROCEDURE BASES_RETENCION_FACTURA (ID INTEGER)
RETURNS (BASE NUMERIC(18,2), BASE_IVA NUMERIC(18,2), RTFTE NUMERIC(18,2), RTIVA NUMERIC(18,2),
         RTICA NUMERIC(18,2))
AS
BEGIN
  /* no row until then */
  IF (1 = 0) THEN
    SUSPEND;
END^

/* The base of a withholding W taken on a document whose own withholding
   W_DOC was computed on BASE_DOC: the share of that base that W is of W_DOC
   (the whole base when W is all of it, as an invoice's own posting or a
   receipt that takes the whole withholding); without BASE_DOC, W worked
   back from the document's rate; nothing without a rate either. */
CREATE PROCEDURE BASE_RETENCION (W NUMERIC(18,2), BASE_DOC NUMERIC(18,2), W_DOC NUMERIC(18,2),
    PORC NUMERIC(9,4))
RETURNS (BASE NUMERIC(18,2))
AS
BEGIN
  BASE = NULL;
  IF (COALESCE(W, 0) = 0) THEN
    EXIT;
  IF (BASE_DOC IS NOT NULL AND COALESCE(W_DOC, 0) <> 0) THEN
    BASE = IIF(W = W_DOC, BASE_DOC, ROUND(BASE_DOC * W / W_DOC, 2));
  ELSE IF (COALESCE(PORC, 0) > 0) THEN
    BASE = ROUND(W * 100 / PORC, 2);
END^

/* The lines of a receipt's posting. LIBRO 'C' or 'N' writes that book's
   lines under TIPOERR, with their errors in NERRORES; 'A' writes both books'
   from one reading of the receipt, line by line (each book keeps its own
   items in the same order), the local book's errors under TIPOERR in
   NERRORES and the NIIF book's under its type in NERRORES_NIIF. */
CREATE PROCEDURE PREPARE_LIBRO_RECICAJA (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER,
    LIBRO CHAR(1), TIPOERR INTEGER)
RETURNS (NERRORES INTEGER, NERRORES_NIIF INTEGER)
AS
  DECLARE e INTEGER;
  DECLARE n INTEGER;
  DECLARE b CHAR(1);
  DECLARE te INTEGER;
  DECLARE tipoerr_niif INTEGER;
  DECLARE interfaz VARCHAR(60);
  DECLARE nit VARCHAR(20);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE concepto VARCHAR(60);
  DECLARE exedente NUMERIC(15,2);
  DECLARE caja_nombre VARCHAR(60);
  DECLARE caja_cuenta VARCHAR(20);
  DECLARE proy VARCHAR(4);
  DECLARE centro VARCHAR(4);
  DECLARE cta VARCHAR(20);
  DECLARE descripcion VARCHAR(120);
  DECLARE codigo INTEGER;
  DECLARE fopa INTEGER;
  DECLARE forma VARCHAR(30);
  DECLARE fopa_cta VARCHAR(20);
  DECLARE fopa_niif VARCHAR(20);
  DECLARE monto NUMERIC(15,2);
  DECLARE nrodoc VARCHAR(20);
  DECLARE tipodoc INTEGER;
  DECLARE iddoc INTEGER;
  DECLARE docpref VARCHAR(4);
  DECLARE docnum VARCHAR(10);
  DECLARE doc VARCHAR(20);
  DECLARE abono NUMERIC(15,2);
  DECLARE rtfte NUMERIC(15,2);
  DECLARE rtiva NUMERIC(15,2);
  DECLARE rtica NUMERIC(15,2);
  DECLARE rcree NUMERIC(15,2);
  DECLARE dtof NUMERIC(15,2);
  DECLARE p_rtfte NUMERIC(9,4);
  DECLARE p_rtiva NUMERIC(9,4);
  DECLARE p_rtica NUMERIC(9,4);
  DECLARE p_rcree NUMERIC(9,4);
  DECLARE p_dtof NUMERIC(9,4);
  DECLARE f_base NUMERIC(18,2);
  DECLARE f_base_iva NUMERIC(18,2);
  DECLARE f_rtfte NUMERIC(18,2);
  DECLARE f_rtiva NUMERIC(18,2);
  DECLARE f_rtica NUMERIC(18,2);
  DECLARE base NUMERIC(18,2);
BEGIN
  NERRORES = 0;
  NERRORES_NIIF = 0;
  tipoerr_niif = TIPO_ERROR_CONTABLE(61, 'N');
  SELECT R.TERC_NIT, R.PREF_PRE, R.RECA_NUMERO, R.RECA_CONC, COALESCE(R.RECA_EXEDENTE, 0),
         C.CAJA_NOMBRE, NULLIF(TRIM(C.CAJA_CUENTA), ''), P.PREF_PROY, P.PREF_CENTRO
  FROM RECIBOS_CAJA R
  JOIN CAJAS C ON C.CAJA_ID = R.CAJA_ID
  LEFT JOIN PREFIJOS P ON P.TIDO_COD = R.TIDO_COD AND P.PREF_PRE = R.PREF_PRE
  WHERE R.RECA_ID = :ID_DOC
  INTO :nit, :pref, :numero, :concepto, :exedente, :caja_nombre, :caja_cuenta, :proy, :centro;
  SELECT INCJ_NOMBRE FROM INTERFAZ_CAJA WHERE INCJ_ID = :ID_INTERFAZ INTO :interfaz;
  interfaz = ' en la interfaz ' || COALESCE(interfaz, CAST(ID_INTERFAZ AS VARCHAR(11)));

  /* Each line below is written once per book: b walks the books LIBRO asks for, te is the book's error type. */
  FOR SELECT P.FOPA_ID, F.FOPA_NOM, F.FOPA_CUENTA, F.FOPA_CUENTANIIF, P.RCPA_MONTO,
             TRIM(COALESCE(P.RCPA_NUMERO, ''))
      FROM RECIBOS_CAJA_PAGO P LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = P.FOPA_ID
      WHERE P.RECA_ID = :ID_DOC AND COALESCE(P.RCPA_ANULADO, 'N') <> 'S'
      ORDER BY P.RCPA_ITEM
      INTO :fopa, :forma, :fopa_cta, :fopa_niif, :monto, :nrodoc DO
  BEGIN
    b = IIF(LIBRO = 'N', 'N', 'C');
    WHILE (b IS NOT NULL) DO
    BEGIN
      te = IIF(LIBRO = 'A' AND b = 'N', tipoerr_niif, TIPOERR);
      IF (fopa = 1) THEN
      BEGIN
        codigo = 10;
        EXECUTE PROCEDURE CUENTA_DEL_LIBRO :caja_cuenta, NULL, :b RETURNING_VALUES :cta;
        IF (caja_cuenta IS NOT NULL AND cta IS NOT NULL) THEN
          descripcion = 'la caja ' || caja_nombre;
        ELSE
        BEGIN
          EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'CAJA', :b RETURNING_VALUES :cta;
          descripcion = 'caja' || interfaz;
        END
      END
      ELSE
      BEGIN
        codigo = 11;
        EXECUTE PROCEDURE CUENTA_DEL_LIBRO :fopa_cta, :fopa_niif, :b RETURNING_VALUES :cta;
        descripcion = 'la forma de pago ' || COALESCE(forma, CAST(fopa AS VARCHAR(11)));
      END
      EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :monto, 'D', :nit, :proy, :centro,
        TRIM(COALESCE(forma, '') || ' ' || nrodoc), :numero, NULL, NULL, NULL, NULL,
        :te, :ID_DOC, 61, :codigo, :descripcion
        RETURNING_VALUES :e;
      IF (LIBRO = 'A' AND b = 'N') THEN
        NERRORES_NIIF = NERRORES_NIIF + e;
      ELSE
        NERRORES = NERRORES + e;
      b = IIF(LIBRO = 'A' AND b = 'C', 'N', NULL);
    END
  END

  FOR SELECT D.RCDE_TIPODOC, D.RCDE_IDDOC, COALESCE(D.RCDE_PREFIJO, ''), COALESCE(D.RCDE_NUMERO, ''),
             COALESCE(D.RCDE_ABONO, 0), COALESCE(D.RCDE_RTFTE, 0), COALESCE(D.RCDE_RTIVA, 0),
             COALESCE(D.RCDE_RTICA, 0), COALESCE(D.RCDE_RCREE, 0), COALESCE(D.RCDE_DTOF, 0)
      FROM RECIBOS_CAJA_DETALLE D
      WHERE D.RECA_ID = :ID_DOC AND COALESCE(D.RCDE_ANULADO, 'N') <> 'S'
      ORDER BY D.RCDE_ITEM
      INTO :tipodoc, :iddoc, :docpref, :docnum, :abono, :rtfte, :rtiva, :rtica, :rcree, :dtof DO
  BEGIN
    doc = NUMERO_DOCUMENTO(docpref, docnum);
    p_rtfte = 0;
    p_rtiva = 0;
    p_rtica = 0;
    p_rcree = 0;
    p_dtof = 0;
    f_base = NULL;
    f_base_iva = NULL;
    f_rtfte = NULL;
    f_rtiva = NULL;
    f_rtica = NULL;
    /* Only what the customer took is posted: a withholding or discount of
       zero makes no line, so its account, its rate and the invoice's bases
       (all of the invoice's lines) are not read for it. */
    IF (tipodoc = 31 AND (rtfte <> 0 OR rtiva <> 0 OR rtica <> 0 OR rcree <> 0 OR dtof <> 0)) THEN
    BEGIN
      SELECT COALESCE(FACT_RTFTEPOR, 0), COALESCE(FACT_RTIVAPOR, 0), COALESCE(FACT_RTICAPOR, 0),
             COALESCE(FACT_RTCREE, 0), COALESCE(FACT_DTOFPOR, 0)
      FROM FACTURAS WHERE FACT_ID = :iddoc
      INTO :p_rtfte, :p_rtiva, :p_rtica, :p_rcree, :p_dtof;
      IF (rtfte <> 0 OR rtiva <> 0 OR rtica <> 0) THEN
        SELECT BASE, BASE_IVA, RTFTE, RTIVA, RTICA FROM BASES_RETENCION_FACTURA(:iddoc)
        INTO :f_base, :f_base_iva, :f_rtfte, :f_rtiva, :f_rtica;
    END

    b = IIF(LIBRO = 'N', 'N', 'C');
    WHILE (b IS NOT NULL) DO
    BEGIN
      te = IIF(LIBRO = 'A' AND b = 'N', tipoerr_niif, TIPOERR);
      e = 0;
      IF (rtfte <> 0) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTFTE', :b RETURNING_VALUES :cta;
        EXECUTE PROCEDURE BASE_RETENCION :rtfte, :f_base, :f_rtfte, :p_rtfte RETURNING_VALUES :base;
        EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :rtfte, 'D', :nit, :proy, :centro,
          'Ret. fuente ' || doc, :numero, :base, :p_rtfte,
          :tipodoc, :docnum, :te, :ID_DOC, 61, 21, 'retención en la fuente' || :interfaz
          RETURNING_VALUES :n;
        e = e + n;
      END
      IF (rtiva <> 0) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTIVA', :b RETURNING_VALUES :cta;
        EXECUTE PROCEDURE BASE_RETENCION :rtiva, :f_base_iva, :f_rtiva, :p_rtiva RETURNING_VALUES :base;
        EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :rtiva, 'D', :nit, :proy, :centro,
          'Ret. IVA ' || doc, :numero, :base, :p_rtiva,
          :tipodoc, :docnum, :te, :ID_DOC, 61, 22, 'retención de IVA' || :interfaz
          RETURNING_VALUES :n;
        e = e + n;
      END
      IF (rtica <> 0) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTICA', :b RETURNING_VALUES :cta;
        EXECUTE PROCEDURE BASE_RETENCION :rtica, :f_base, :f_rtica, :p_rtica RETURNING_VALUES :base;
        EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :rtica, 'D', :nit, :proy, :centro,
          'Ret. ICA ' || doc, :numero, :base, :p_rtica,
          :tipodoc, :docnum, :te, :ID_DOC, 61, 23, 'retención de ICA' || :interfaz
          RETURNING_VALUES :n;
        e = e + n;
      END
      IF (rcree <> 0) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RCREE', :b RETURNING_VALUES :cta;
        EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :rcree, 'D', :nit, :proy, :centro,
          'Ret. CREE ' || doc, :numero, IIF(:p_rcree > 0, :rcree * 100 / :p_rcree, NULL), :p_rcree,
          :tipodoc, :docnum, :te, :ID_DOC, 61, 24, 'retención CREE' || :interfaz
          RETURNING_VALUES :n;
        e = e + n;
      END
      IF (dtof <> 0) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'DESCUENTO', :b RETURNING_VALUES :cta;
        EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :dtof, 'D', :nit, :proy, :centro,
          'Descuento financiero ' || doc, :numero, IIF(:p_dtof > 0, :dtof * 100 / :p_dtof, NULL), :p_dtof,
          :tipodoc, :docnum, :te, :ID_DOC, 61, 25, 'descuento financiero' || :interfaz
          RETURNING_VALUES :n;
        e = e + n;
      END

      IF (tipodoc = 45) THEN
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'ANTICIPOS', :b RETURNING_VALUES :cta;
        codigo = 28;
        descripcion = 'anticipos de clientes' || interfaz;
      END
      ELSE
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'CLIENTES', :b RETURNING_VALUES :cta;
        codigo = 20;
        descripcion = 'clientes' || interfaz;
      END
      EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :abono + :rtfte + :rtiva + :rtica + :rcree + :dtof,
        'C', :nit, :proy, :centro, COALESCE(:concepto, 'Abono ' || doc), :numero, NULL, NULL,
        :tipodoc, :docnum, :te, :ID_DOC, 61, :codigo, :descripcion
        RETURNING_VALUES :n;
      e = e + n;
      IF (LIBRO = 'A' AND b = 'N') THEN
        NERRORES_NIIF = NERRORES_NIIF + e;
      ELSE
        NERRORES = NERRORES + e;
      b = IIF(LIBRO = 'A' AND b = 'C', 'N', NULL);
    END
  END

  FOR SELECT RCCR_TIPODOC, NUMERO_DOCUMENTO(RCCR_PREFIJO, RCCR_NUMERO),
             COALESCE(RCCR_NUMERO, ''), COALESCE(RCCR_ABONO, 0)
      FROM RECIBOS_CAJA_CRUCEC
      WHERE RECA_ID = :ID_DOC AND COALESCE(RCCR_ANULADO, 'N') <> 'S'
      ORDER BY RCCR_ITEM
      INTO :tipodoc, :doc, :docnum, :abono DO
  BEGIN
    b = IIF(LIBRO = 'N', 'N', 'C');
    WHILE (b IS NOT NULL) DO
    BEGIN
      te = IIF(LIBRO = 'A' AND b = 'N', tipoerr_niif, TIPOERR);
      EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'PROVEEDORES', :b RETURNING_VALUES :cta;
      EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :abono, 'D', :nit, :proy, :centro,
        'Cruce ' || doc, :numero, NULL, NULL, :tipodoc, :docnum, :te, :ID_DOC, 61, 27,
        'proveedores' || :interfaz
        RETURNING_VALUES :e;
      IF (LIBRO = 'A' AND b = 'N') THEN
        NERRORES_NIIF = NERRORES_NIIF + e;
      ELSE
        NERRORES = NERRORES + e;
      b = IIF(LIBRO = 'A' AND b = 'C', 'N', NULL);
    END
  END

  IF (exedente <> 0) THEN
  BEGIN
    b = IIF(LIBRO = 'N', 'N', 'C');
    WHILE (b IS NOT NULL) DO
    BEGIN
      te = IIF(LIBRO = 'A' AND b = 'N', tipoerr_niif, TIPOERR);
      EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'EXCEDENTE', :b RETURNING_VALUES :cta;
      EXECUTE PROCEDURE LINEA_CNT :IDCNT, :b, :cta, :exedente, 'C', :nit, :proy, :centro,
        'Excedente recibo ' || NUMERO_DOCUMENTO(:pref, :numero), :numero, NULL, NULL, NULL, NULL,
        :te, :ID_DOC, 61, 26, 'excedentes' || :interfaz
        RETURNING_VALUES :e;
      IF (LIBRO = 'A' AND b = 'N') THEN
        NERRORES_NIIF = NERRORES_NIIF + e;
      ELSE
        NERRORES = NERRORES + e;
      b = IIF(LIBRO = 'A' AND b = 'C', 'N', NULL);
    END
  END
END^

/* NIIF 'S': the NIIF book's lines too, from the same reading of the
   receipt (what CONTABIL_RECICAJA_NIIF would add to the entry), answered in
   NERRORES_NIIF and REVISAR_NIIF. A local book with errors leaves the NIIF
   book out, lines and errors, as the twin is not run then either. */
CREATE PROCEDURE CONTABIL_RECICAJA (ID_DOC INTEGER, ID_INTERFAZ INTEGER, NIIF CHAR(1) = 'N')
RETURNS (NERRORES INTEGER, REVISAR CHAR(1), IDCNT INTEGER, NERRORES_NIIF INTEGER, REVISAR_NIIF CHAR(1))
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
  DECLARE e_niif INTEGER;
  DECLARE consec INTEGER;
BEGIN
  /* the program's contabilice_recicaja reads this posting's local errors
     under 41: they are kept under both types */
  EXECUTE PROCEDURE BORRE_ERRORES_CNT 41, :ID_DOC, 61;
  SELECT SEGUIR, NERRORES, REVISA, IDCNT_OUT, TIPOERR FROM ABRA_CONTABILIZACION(61, :ID_DOC, :ID_INTERFAZ, 'C', NULL)
  INTO :seguir, :NERRORES, :revisa, :IDCNT, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_RECICAJA :ID_DOC, :ID_INTERFAZ, :IDCNT, IIF(:NIIF = 'S', 'A', 'C'), :tipoerr
      RETURNING_VALUES :e, :e_niif;
    NERRORES = NERRORES + e;
    IF (NIIF = 'S' AND NERRORES = 0) THEN
    BEGIN
      NERRORES_NIIF = e_niif;
      REVISAR_NIIF = REVISION_CONTABLE(:revisa, :e_niif);
    END
    ELSE IF (NIIF = 'S') THEN
    BEGIN
      EXECUTE PROCEDURE BORRE_ERRORES_CNT TIPO_ERROR_CONTABLE(61, 'N'), :ID_DOC, 61;
      consec = COMPROBANTE_EN_CURSO(IDCNT);
      IF (consec IS NULL) THEN
        DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000;
      ELSE
        DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :consec;
    END
  END
  INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA)
    SELECT 41, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA FROM ERRORES
    WHERE ERRO_TIPODOC = :tipoerr AND ERRO_IDDOC = :ID_DOC AND ERRO_TIPOORI = 61 ORDER BY ERRO_ID;
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

/* IDCNT: the entry CONTABIL_RECICAJA prepared for this receipt. */
CREATE PROCEDURE CONTABIL_RECICAJA_NIIF (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1))
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
  DECLARE e_niif INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, TIPOERR FROM ABRA_CONTABILIZACION(61, :ID_DOC, :ID_INTERFAZ, 'N', :IDCNT)
  INTO :seguir, :NERRORES, :revisa, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_RECICAJA :ID_DOC, :ID_INTERFAZ, :IDCNT, 'N', :tipoerr
      RETURNING_VALUES :e, :e_niif;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

CREATE PROCEDURE PREPARE_LIBRO_CONSIGNATAR (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER,
    LIBRO CHAR(1), TIPOERR INTEGER)
RETURNS (NERRORES INTEGER)
AS
  DECLARE e INTEGER;
  DECLARE interfaz VARCHAR(60);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE comision NUMERIC(15,2);
  DECLARE rtfte NUMERIC(15,2);
  DECLARE rtiva NUMERIC(15,2);
  DECLARE rtica NUMERIC(15,2);
  DECLARE p_rtfte NUMERIC(9,4);
  DECLARE p_rtiva NUMERIC(9,4);
  DECLARE p_rtica NUMERIC(9,4);
  DECLARE cta_banco VARCHAR(20);
  DECLARE niif_banco VARCHAR(20);
  DECLARE nro_cuenta VARCHAR(20);
  DECLARE nit_banco VARCHAR(22);
  DECLARE proy VARCHAR(4);
  DECLARE centro VARCHAR(4);
  DECLARE total NUMERIC(15,2);
  DECLARE base NUMERIC(15,2);
  DECLARE base_iva NUMERIC(15,2);
  DECLARE cta VARCHAR(20);
  DECLARE descripcion VARCHAR(120);
  DECLARE fopa INTEGER;
  DECLARE forma VARCHAR(30);
  DECLARE fopa_cta VARCHAR(20);
  DECLARE fopa_niif VARCHAR(20);
  DECLARE monto NUMERIC(15,2);
  DECLARE nrodoc VARCHAR(20);
BEGIN
  NERRORES = 0;
  SELECT T.PREF_PRE, T.COTA_NUMERO, T.COTA_COMISION, T.COTA_RTFTE, T.COTA_RTIVA, T.COTA_RTICA,
         COALESCE(J.TARJ_RTFTE, 0), COALESCE(J.TARJ_RTIVA, 0), COALESCE(J.TARJ_RTICA, 0),
         CB.CUBA_CTACONTA, CB.CUBA_CTANIIF, CB.CUBA_NUMERO, B.BANC_NIT, P.PREF_PROY, P.PREF_CENTRO
  FROM CONSIGNA_TARJETAS T
  JOIN CUENTAS_BANCO CB ON CB.CUBA_COD = T.CUBA_COD
  JOIN BANCOS B ON B.BANC_COD = CB.BANC_COD
  LEFT JOIN TARJETAS J ON J.TARJ_COD = T.TARJ_COD
  LEFT JOIN PREFIJOS P ON P.TIDO_COD = 64 AND P.PREF_PRE = T.PREF_PRE
  WHERE T.COTA_ID = :ID_DOC
  INTO :pref, :numero, :comision, :rtfte, :rtiva, :rtica, :p_rtfte, :p_rtiva, :p_rtica,
       :cta_banco, :niif_banco, :nro_cuenta, :nit_banco, :proy, :centro;
  SELECT INCJ_NOMBRE FROM INTERFAZ_CAJA WHERE INCJ_ID = :ID_INTERFAZ INTO :interfaz;
  interfaz = ' en la interfaz ' || COALESCE(interfaz, CAST(ID_INTERFAZ AS VARCHAR(11)));
  /* The network withholds income tax and ICA on the vouchers less their VAT, and the VAT withholding on
     that VAT (CONSIGNE_PAGO_AUTOMATICO): those are the lines' bases (one worked back from a rounded
     withholding would be off by cents). */
  SELECT COALESCE(SUM(COTD_MONTO), 0), COALESCE(SUM(COALESCE(COTD_IVAMONTO, 0)), 0)
  FROM CONSIGNA_TARJETAS_DET WHERE COTA_ID = :ID_DOC INTO :total, :base_iva;
  base = total - base_iva;

  EXECUTE PROCEDURE CUENTA_DEL_LIBRO :cta_banco, :niif_banco, :LIBRO RETURNING_VALUES :cta;
  IF (cta IS NOT NULL) THEN
    descripcion = 'la cuenta bancaria ' || nro_cuenta;
  ELSE
  BEGIN
    EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'BANCO', :LIBRO RETURNING_VALUES :cta;
    descripcion = 'bancos' || interfaz;
  END
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :total - :comision - :rtfte - :rtiva - :rtica, 'D',
    :nit_banco, :proy, :centro, 'Consignación de tarjetas ' || NUMERO_DOCUMENTO(:pref, :numero), :numero, NULL, NULL,
    NULL, NULL, :TIPOERR, :ID_DOC, 64, 40, :descripcion
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'COMISION', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :comision, 'D', :nit_banco, :proy, :centro,
    'Comisión tarjetas ' || NUMERO_DOCUMENTO(:pref, :numero), :numero, NULL, NULL, NULL, NULL,
    :TIPOERR, :ID_DOC, 64, 30, 'comisiones' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTFTE', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtfte, 'D', :nit_banco, :proy, :centro,
    'Ret. fuente tarjetas ' || NUMERO_DOCUMENTO(:pref, :numero), :numero,
    :base, :p_rtfte, NULL, NULL,
    :TIPOERR, :ID_DOC, 64, 21, 'retención en la fuente' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTIVA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtiva, 'D', :nit_banco, :proy, :centro,
    'Ret. IVA tarjetas ' || NUMERO_DOCUMENTO(:pref, :numero), :numero,
    :base_iva, :p_rtiva, NULL, NULL,
    :TIPOERR, :ID_DOC, 64, 22, 'retención de IVA' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_CAJA :ID_INTERFAZ, 'RTICA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtica, 'D', :nit_banco, :proy, :centro,
    'Ret. ICA tarjetas ' || NUMERO_DOCUMENTO(:pref, :numero), :numero,
    :base, :p_rtica, NULL, NULL,
    :TIPOERR, :ID_DOC, 64, 23, 'retención de ICA' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  FOR SELECT D.FOPA_ID, F.FOPA_NOM, F.FOPA_CUENTA, F.FOPA_CUENTANIIF, D.COTD_MONTO,
             TRIM(COALESCE(D.COTD_NUMERO, ''))
      FROM CONSIGNA_TARJETAS_DET D LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID
      WHERE D.COTA_ID = :ID_DOC
      ORDER BY D.COTD_ITEM
      INTO :fopa, :forma, :fopa_cta, :fopa_niif, :monto, :nrodoc DO
  BEGIN
    EXECUTE PROCEDURE CUENTA_DEL_LIBRO :fopa_cta, :fopa_niif, :LIBRO RETURNING_VALUES :cta;
    EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :monto, 'C', :nit_banco, :proy, :centro,
      TRIM(COALESCE(forma, '') || ' ' || nrodoc), :numero, NULL, NULL, NULL, NULL,
      :TIPOERR, :ID_DOC, 64, 11, 'la forma de pago ' || COALESCE(forma, CAST(fopa AS VARCHAR(11)))
      RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
END^

CREATE PROCEDURE CONTABIL_CONSIGNATAR (ID_DOC INTEGER, ID_INTERFAZ INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1), IDCNT INTEGER)
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, IDCNT_OUT, TIPOERR FROM ABRA_CONTABILIZACION(64, :ID_DOC, :ID_INTERFAZ, 'C', NULL)
  INTO :seguir, :NERRORES, :revisa, :IDCNT, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_CONSIGNATAR :ID_DOC, :ID_INTERFAZ, :IDCNT, 'C', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

CREATE PROCEDURE CONTABIL_CONSIGNATAR_NIIF (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1))
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, TIPOERR FROM ABRA_CONTABILIZACION(64, :ID_DOC, :ID_INTERFAZ, 'N', :IDCNT)
  INTO :seguir, :NERRORES, :revisa, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_CONSIGNATAR :ID_DOC, :ID_INTERFAZ, :IDCNT, 'N', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

/* The end of a counter receipt's store (Tfdmcja::grabar_recibo_caja),
   right before its commit. A receipt written waiting for its number (NUMOK
   'P') takes it now (RECIBOS_CAJA_BU; NUMERO_VISTO, the number it showed,
   is kept only when its prefix has no counter), and the number reaches
   everything written meanwhile with the provisional one: the receipt's
   entry and voucher (RENUMERE_CONTABILIZACION) and its errors kept under
   41, and the concept of each deposit the database made for its payment
   lines, with that deposit's entry and voucher. Each of those deposits
   written waiting too takes its own number on its account's or prefix's
   counter (CONSIGNA_NUMERO, CONSIGNA_TARJETAS_NUMERO), which reaches its
   entry and voucher the same way. Then every voucher the store posted
   takes its number (NUMERE_COMPROBANTE). The receipt's counter, then the
   deposits' (always in the same order, so that two desks never wait for
   each other the other way round) and then the vouchers' are locked from
   here to the commit, and only from here. A receipt that already had its
   number takes none. */
CREATE PROCEDURE NUMERE_RECIBO_CAJA (ID INTEGER, NUMERO_VISTO VARCHAR(10))
RETURNS (NUMERO VARCHAR(10), PROVISIONAL VARCHAR(10))
AS
  DECLARE pref VARCHAR(4);
  DECLARE numok CHAR(1);
  DECLARE tipo INTEGER;
  DECLARE deposito INTEGER;
  DECLARE antes VARCHAR(30);
  DECLARE ahora VARCHAR(30);
  DECLARE pref_dep VARCHAR(4);
  DECLARE numok_dep CHAR(1);
  DECLARE prov_dep VARCHAR(10);
  DECLARE numero_dep VARCHAR(10);
BEGIN
  SELECT PREF_PRE, RECA_NUMERO, NUMOK FROM RECIBOS_CAJA WHERE RECA_ID = :ID INTO :pref, :PROVISIONAL, :numok;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_KETROVA 'No se encontró el recibo de caja ' || COALESCE(ID, 0) || '.';
  NUMERO = PROVISIONAL;
  IF (numok = 'P') THEN
  BEGIN
    UPDATE RECIBOS_CAJA SET NUMOK = 'N', RECA_NUMERO = :NUMERO_VISTO WHERE RECA_ID = :ID
    RETURNING RECA_NUMERO INTO :NUMERO;
    EXECUTE PROCEDURE RENUMERE_CONTABILIZACION 61, :ID, :pref, :PROVISIONAL, :NUMERO;
    UPDATE ERRORES
    SET ERRO_CADENA = LEFT(REPLACE(ERRO_CADENA, NUMERO_DOCUMENTO(:pref, :PROVISIONAL),
                                   NUMERO_DOCUMENTO(:pref, :NUMERO)), 250)
    WHERE ERRO_TIPODOC = 41 AND ERRO_IDDOC = :ID AND ERRO_TIPOORI = 61
      AND POSITION(NUMERO_DOCUMENTO(:pref, :PROVISIONAL) IN ERRO_CADENA) > 0;
  END
  /* the deposits' concept: "<payment form> recibo <prefix><number>" (CONSIGNE_PAGO_AUTOMATICO) */
  antes = ' recibo ' || pref || PROVISIONAL;
  ahora = ' recibo ' || pref || NUMERO;
  FOR SELECT COFA_TIPODES, COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = :ID
      ORDER BY COFA_TIPODES, COFA_LISTA, COFA_UNIDAD, COFA_IDDES
      INTO :tipo, :deposito DO
  BEGIN
    IF (tipo = 71) THEN
    BEGIN
      SELECT PRBA_PREF, CONS_NUMERO, NUMOK FROM CONSIGNA WHERE CONS_ID = :deposito
      INTO :pref_dep, :prov_dep, :numok_dep;
      IF (numok = 'P' OR numok_dep = 'P') THEN
        UPDATE CONSIGNA SET CONS_CONC = LEFT(REPLACE(CONS_CONC, :antes, :ahora), 60),
                            NUMOK = IIF(:numok_dep = 'P', 'N', NUMOK),
                            CONS_NUMERO = IIF(:numok_dep = 'P', '', CONS_NUMERO)
        WHERE CONS_ID = :deposito
        RETURNING CONS_NUMERO INTO :numero_dep;
    END
    ELSE
    BEGIN
      SELECT PREF_PRE, COTA_NUMERO, NUMOK FROM CONSIGNA_TARJETAS WHERE COTA_ID = :deposito
      INTO :pref_dep, :prov_dep, :numok_dep;
      IF (numok = 'P' OR numok_dep = 'P') THEN
        UPDATE CONSIGNA_TARJETAS SET COTA_CONC = LEFT(REPLACE(COTA_CONC, :antes, :ahora), 60),
                                     NUMOK = IIF(:numok_dep = 'P', 'N', NUMOK),
                                     COTA_NUMERO = IIF(:numok_dep = 'P', '', COTA_NUMERO)
        WHERE COTA_ID = :deposito
        RETURNING COTA_NUMERO INTO :numero_dep;
    END
    IF (numok = 'P') THEN
    BEGIN
      UPDATE CONTABILIZACION SET CNTB_CONCEPTO = LEFT(REPLACE(CNTB_CONCEPTO, :antes, :ahora), 60)
      WHERE CNTB_TIPOREF = :tipo AND CNTB_IDREF = :deposito;
      UPDATE COMPROBANTE_ENCABEZADO SET ENCO_CONCEPTO = LEFT(REPLACE(ENCO_CONCEPTO, :antes, :ahora), 60)
      WHERE ENCO_TIPOREF = :tipo AND ENCO_IDREF = :deposito;
    END
    IF (numok_dep = 'P') THEN
      EXECUTE PROCEDURE RENUMERE_CONTABILIZACION :tipo, :deposito, :pref_dep, :prov_dep, :numero_dep;
  END
  EXECUTE PROCEDURE NUMERE_COMPROBANTE 61, :ID;
  FOR SELECT COFA_TIPODES, COFA_IDDES FROM CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = :ID
      ORDER BY COFA_TIPODES, COFA_LISTA, COFA_UNIDAD, COFA_IDDES
      INTO :tipo, :deposito DO
    EXECUTE PROCEDURE NUMERE_COMPROBANTE :tipo, :deposito;
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
