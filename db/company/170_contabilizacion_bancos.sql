/* Company database: posting of bank documents, in the same form as the
   cash postings (160_contabilizacion_caja.sql), with the interfaces of
   INTERFAZ_BANCOS.

   Bank deposit (71):
     debit   the bank account's ledger account (CUBA_CTACONTA; the
             interface's BANCO when the account has none) by the total
     credit  each item: cash to the cash register's account (the
             interface's CAJA when the register has none), a payment
             document to its form's account */

SET TERM ^ ;

CREATE PROCEDURE PREPARE_LIBRO_CONSIGNA (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER,
    LIBRO CHAR(1), TIPOERR INTEGER)
RETURNS (NERRORES INTEGER)
AS
  DECLARE e INTEGER;
  DECLARE interfaz VARCHAR(60);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE nit VARCHAR(20);
  DECLARE cta_banco VARCHAR(20);
  DECLARE niif_banco VARCHAR(20);
  DECLARE nro_cuenta VARCHAR(20);
  DECLARE nit_banco VARCHAR(22);
  DECLARE caja_nombre VARCHAR(60);
  DECLARE caja_cuenta VARCHAR(20);
  DECLARE total NUMERIC(15,2);
  DECLARE cta VARCHAR(20);
  DECLARE descripcion VARCHAR(120);
  DECLARE codigo INTEGER;
  DECLARE fopa INTEGER;
  DECLARE forma VARCHAR(30);
  DECLARE fopa_cta VARCHAR(20);
  DECLARE fopa_niif VARCHAR(20);
  DECLARE monto NUMERIC(15,2);
  DECLARE nrodoc VARCHAR(20);
BEGIN
  NERRORES = 0;
  SELECT C.PRBA_PREF, C.CONS_NUMERO, C.TERC_NIT, CB.CUBA_CTACONTA, CB.CUBA_CTANIIF, CB.CUBA_NUMERO,
         B.BANC_NIT, J.CAJA_NOMBRE, NULLIF(TRIM(J.CAJA_CUENTA), '')
  FROM CONSIGNA C
  JOIN CUENTAS_BANCO CB ON CB.CUBA_COD = C.CUBA_COD
  JOIN BANCOS B ON B.BANC_COD = CB.BANC_COD
  LEFT JOIN CAJAS J ON J.CAJA_ID = C.CAJA_ID
  WHERE C.CONS_ID = :ID_DOC
  INTO :pref, :numero, :nit, :cta_banco, :niif_banco, :nro_cuenta, :nit_banco, :caja_nombre, :caja_cuenta;
  SELECT INBA_NOMBRE FROM INTERFAZ_BANCOS WHERE INBA_ID = :ID_INTERFAZ INTO :interfaz;
  interfaz = ' en la interfaz ' || COALESCE(interfaz, CAST(ID_INTERFAZ AS VARCHAR(11)));
  SELECT COALESCE(SUM(CSDE_MONTO), 0) FROM CONSIGNA_DETALLE WHERE CONS_ID = :ID_DOC INTO :total;

  EXECUTE PROCEDURE CUENTA_DEL_LIBRO :cta_banco, :niif_banco, :LIBRO RETURNING_VALUES :cta;
  IF (cta IS NOT NULL) THEN
    descripcion = 'la cuenta bancaria ' || nro_cuenta;
  ELSE
  BEGIN
    EXECUTE PROCEDURE CUENTA_INTERFAZ_BANCOS :ID_INTERFAZ, 'BANCO', :LIBRO RETURNING_VALUES :cta;
    descripcion = 'bancos' || interfaz;
  END
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :total, 'D', :nit_banco, NULL, NULL,
    'Consignación ' || NUMERO_DOCUMENTO(:pref, :numero), :numero, NULL, NULL, NULL, NULL,
    :TIPOERR, :ID_DOC, 71, 40, :descripcion
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  FOR SELECT D.FOPA_ID, F.FOPA_NOM, F.FOPA_CUENTA, F.FOPA_CUENTANIIF, D.CSDE_MONTO,
             TRIM(COALESCE(D.CSDE_NUMERO, ''))
      FROM CONSIGNA_DETALLE D LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID
      WHERE D.CONS_ID = :ID_DOC
      ORDER BY D.CSDE_ITEM
      INTO :fopa, :forma, :fopa_cta, :fopa_niif, :monto, :nrodoc DO
  BEGIN
    IF (fopa = 1) THEN
    BEGIN
      codigo = 10;
      EXECUTE PROCEDURE CUENTA_DEL_LIBRO :caja_cuenta, NULL, :LIBRO RETURNING_VALUES :cta;
      IF (caja_cuenta IS NOT NULL AND cta IS NOT NULL) THEN
        descripcion = 'la caja ' || caja_nombre;
      ELSE
      BEGIN
        EXECUTE PROCEDURE CUENTA_INTERFAZ_BANCOS :ID_INTERFAZ, 'CAJA', :LIBRO RETURNING_VALUES :cta;
        descripcion = 'caja' || interfaz;
      END
    END
    ELSE
    BEGIN
      codigo = 11;
      EXECUTE PROCEDURE CUENTA_DEL_LIBRO :fopa_cta, :fopa_niif, :LIBRO RETURNING_VALUES :cta;
      descripcion = 'la forma de pago ' || COALESCE(forma, CAST(fopa AS VARCHAR(11)));
    END
    EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :monto, 'C', :nit, NULL, NULL,
      TRIM(COALESCE(forma, '') || ' ' || nrodoc), :numero, NULL, NULL, NULL, NULL,
      :TIPOERR, :ID_DOC, 71, :codigo, :descripcion
      RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
END^

CREATE PROCEDURE CONTABIL_CONSIGNA (ID_DOC INTEGER, ID_INTERFAZ INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1), IDCNT INTEGER)
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, IDCNT_OUT, TIPOERR FROM ABRA_CONTABILIZACION(71, :ID_DOC, :ID_INTERFAZ, 'C', NULL)
  INTO :seguir, :NERRORES, :revisa, :IDCNT, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_CONSIGNA :ID_DOC, :ID_INTERFAZ, :IDCNT, 'C', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

CREATE PROCEDURE CONTABIL_CONSIGNA_NIIF (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1))
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, TIPOERR FROM ABRA_CONTABILIZACION(71, :ID_DOC, :ID_INTERFAZ, 'N', :IDCNT)
  INTO :seguir, :NERRORES, :revisa, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_CONSIGNA :ID_DOC, :ID_INTERFAZ, :IDCNT, 'N', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
