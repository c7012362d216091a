/* Company database: the outline every posting procedure follows, written
   once. A posting member (CONTABIL_<document>) and its NIIF twin
   (CONTABIL_<document>_NIIF) hold only what is their own, the lines of
   their book (PREPARE_LIBRO_<document>); the rest is here:

     ABRA_CONTABILIZACION   clears the errors this posting wrote before,
                            reads the document's header and its interface,
                            and prepares the entry (local book: a new entry
                            replacing the document's previous one; NIIF:
                            the entry the local posting made, emptied of
                            its NIIF lines);
     REVISION_CONTABLE      the review flag the member answers.

   A member reads:

     SELECT SEGUIR, NERRORES, REVISA, IDCNT, TIPOERR
     FROM ABRA_CONTABILIZACION(<type>, :ID_DOC, :ID_INTERFAZ, <'C' or 'N'>, <NULL or :IDCNT>)

   SEGUIR 0: no row (no such document, or it is cancelled); 1: answer the
   row as it stands (the interface is missing, or the entry is not the
   document's); 2: write the book's lines into IDCNT under TIPOERR, add
   their errors and answer REVISION_CONTABLE(REVISA, NERRORES).

   A new document type adds its header to DOCUMENTO_CONTABLE (declared in
   115_contabiliza_pendiente.sql, its body in 798) and, when its area is new,
   its interface table to INTERFAZ_CONTABLE (its last body is in
   505_interfaces_areas.sql). */

SET TERM ^ ;

/* The ERRORES type under which a posting writes the errors of a book, the
   one the program reads for it: the document's own type for the local book
   (a supplier delivery note under 24, the closing of an import invoice
   under 137), and for the NIIF book 31 but for inventory (11), customer
   delivery notes (32), route sales (1037) and import invoices (1137). */
CREATE FUNCTION TIPO_ERROR_CONTABLE (TIPO INTEGER, LIBRO CHAR(1))
RETURNS INTEGER
AS
BEGIN
  IF (LIBRO = 'C') THEN
    RETURN DECODE(TIPO, 22, 24, 132, 137, TIPO);
  IF (TIPO BETWEEN 11 AND 16) THEN
    RETURN 11;
  RETURN DECODE(TIPO, 32, 32, 37, 1037, 137, 1137, 41, 41, 42, 42, 31);
END^

/* The voucher type and prefix an interface posts with and its review flag,
   from the interface table of the document's area. EXISTE 0 when the
   interface does not exist for the type. The areas whose interface tables
   are created after this file (inventory...) are read by its body in
   505_interfaces_areas.sql. */
CREATE PROCEDURE INTERFAZ_CONTABLE (TIPO INTEGER, ID_INTERFAZ INTEGER)
RETURNS (EXISTE SMALLINT, TICO_COD CHAR(3), PRCO_PREF VARCHAR(4), REVISAR CHAR(1))
AS
BEGIN
  EXISTE = 0;
  IF (TIPO IN (61, 62, 64, 65, 66)) THEN
    SELECT 1, TICO_COD, PRCO_PREF, INCJ_REVISAR FROM INTERFAZ_CAJA
    WHERE INCJ_ID = :ID_INTERFAZ AND TIDO_COD = :TIPO
    INTO :EXISTE, :TICO_COD, :PRCO_PREF, :REVISAR;
  ELSE IF (TIPO BETWEEN 71 AND 77) THEN
    SELECT 1, TICO_COD, PRCO_PREF, INBA_REVISAR FROM INTERFAZ_BANCOS
    WHERE INBA_ID = :ID_INTERFAZ AND TIDO_COD = :TIPO
    INTO :EXISTE, :TICO_COD, :PRCO_PREF, :REVISAR;
  ELSE IF (TIPO IN (31, 32, 33)) THEN
    SELECT 1, TICO_COD, PRCO_PREF, INVE_REVISAR FROM INTERFAZ_VENTAS
    WHERE INVE_ID = :ID_INTERFAZ AND TIDO_COD = :TIPO
    INTO :EXISTE, :TICO_COD, :PRCO_PREF, :REVISAR;
  ELSE IF (TIPO BETWEEN 41 AND 48) THEN
    SELECT 1, TICO_COD, PRCO_PREF, INCA_REVISAR FROM INTERFAZ_CARTERA
    WHERE INCA_ID = :ID_INTERFAZ AND TIDO_COD = :TIPO
    INTO :EXISTE, :TICO_COD, :PRCO_PREF, :REVISAR;
  SUSPEND;
END^

CREATE PROCEDURE ABRA_CONTABILIZACION (TIPO INTEGER, ID_DOC INTEGER, ID_INTERFAZ INTEGER, LIBRO CHAR(1),
    IDCNT INTEGER)
RETURNS (SEGUIR SMALLINT, NERRORES INTEGER, REVISA CHAR(1), IDCNT_OUT INTEGER, TIPOERR INTEGER)
AS
  DECLARE existe SMALLINT;
  DECLARE anulado CHAR(1);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE fecha DATE;
  DECLARE concepto VARCHAR(60);
  DECLARE nit VARCHAR(20);
  DECLARE hay_interfaz SMALLINT;
  DECLARE tico CHAR(3);
  DECLARE prco VARCHAR(4);
  DECLARE mensaje VARCHAR(200);
  DECLARE consec INTEGER;
BEGIN
  SEGUIR = 0;
  NERRORES = 0;
  REVISA = 'N';
  IDCNT_OUT = IIF(LIBRO = 'C', 0, IDCNT);
  TIPOERR = TIPO_ERROR_CONTABLE(TIPO, LIBRO);

  /* the local posting starts both books again; the twin only its own */
  IF (LIBRO = 'C') THEN
    EXECUTE PROCEDURE BORRE_ERRORES_CNT :TIPOERR, :ID_DOC, :TIPO;
  EXECUTE PROCEDURE BORRE_ERRORES_CNT TIPO_ERROR_CONTABLE(:TIPO, 'N'), :ID_DOC, :TIPO;

  SELECT EXISTE, ANULADO, PREF, NUMERO, FECHA, CONCEPTO, NIT FROM DOCUMENTO_CONTABLE(:TIPO, :ID_DOC)
  INTO :existe, :anulado, :pref, :numero, :fecha, :concepto, :nit;
  IF (COALESCE(existe, 0) = 0 OR anulado = 'S') THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  SEGUIR = 1;
  consec = COMPROBANTE_EN_CURSO(IDCNT);
  IF (LIBRO = 'N' AND NOT EXISTS (SELECT 1 FROM CONTABILIZACION WHERE CNTB_ID = :IDCNT
                                  AND CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID_DOC)
                  AND NOT EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :consec
                                  AND ENCO_TIPOREF = :TIPO AND ENCO_IDREF = :ID_DOC)) THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :ID_DOC, :TIPO, 3,
      'La contabilización ' || COALESCE(IDCNT, 0) || ' no es la del documento ' || NUMERO_DOCUMENTO(:pref, :numero) || '.';
    NERRORES = 1;
    REVISA = 'S';
    SUSPEND;
    EXIT;
  END

  SELECT EXISTE, TICO_COD, PRCO_PREF, REVISAR FROM INTERFAZ_CONTABLE(:TIPO, :ID_INTERFAZ)
  INTO :hay_interfaz, :tico, :prco, :REVISA;
  IF (COALESCE(hay_interfaz, 0) = 0) THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :ID_DOC, :TIPO, 1,
      'No existe la interfaz contable ' || COALESCE(ID_INTERFAZ, 0) || ' para este tipo de documento.';
    NERRORES = 1;
    REVISA = 'S';
    SUSPEND;
    EXIT;
  END

  IF (LIBRO = 'C') THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_CONTABILIZACION :TIPO, :ID_DOC, :pref, :numero, :fecha, :tico, :prco, :concepto, :nit,
      :REVISA
      RETURNING_VALUES :IDCNT_OUT, :mensaje;
    IF (mensaje <> '') THEN
    BEGIN
      EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :ID_DOC, :TIPO, 2, :mensaje;
      NERRORES = NERRORES + 1;
    END
  END
  ELSE
  BEGIN
    IF (consec IS NULL) THEN
      DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000;
    ELSE
      DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :consec;
  END
  SEGUIR = 2;
  SUSPEND;
END^

/* What a posting answers in its review flag: 'S' when its interface asks
   for the review or it found errors. */
CREATE FUNCTION REVISION_CONTABLE (REVISA CHAR(1), NERRORES INTEGER)
RETURNS CHAR(1)
AS
BEGIN
  RETURN IIF(REVISA = 'S' OR NERRORES > 0, 'S', 'N');
END^

/* A document posted while its number was still provisional (one that
   takes its number at the end of its store, so that its counter is held
   only for the commit): the number it took replaces the provisional one
   wherever the posting wrote it. Reference columns hold the number itself
   (cut to their width); the entry's reference and the concepts hold it as
   NUMERO_DOCUMENTO(prefix, number); the errors of the posting name it so
   too. Only rows of the document are read, through their keys. */
CREATE PROCEDURE RENUMERE_CONTABILIZACION (TIPO INTEGER, ID INTEGER, PREF VARCHAR(4), PROVISIONAL VARCHAR(10),
    NUMERO VARCHAR(10))
AS
  DECLARE idcnt INTEGER;
  DECLARE consec INTEGER;
  DECLARE antes VARCHAR(14);
  DECLARE ahora VARCHAR(14);
  DECLARE ref_antes VARCHAR(8);
  DECLARE ref_ahora VARCHAR(8);
BEGIN
  IF (PROVISIONAL IS NOT DISTINCT FROM NUMERO) THEN
    EXIT;
  antes = NUMERO_DOCUMENTO(PREF, PROVISIONAL);
  ahora = NUMERO_DOCUMENTO(PREF, NUMERO);
  ref_antes = LEFT(PROVISIONAL, 8);
  ref_ahora = LEFT(NUMERO, 8);

  FOR SELECT CNTB_ID FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPO AND CNTB_IDREF = :ID INTO :idcnt DO
  BEGIN
    UPDATE CONTABILIZACION
    SET CNTB_NUMREF = IIF(CNTB_NUMREF = :PROVISIONAL, :NUMERO, CNTB_NUMREF),
        CNTB_REF = IIF(CNTB_REF = :antes, :ahora, CNTB_REF),
        CNTB_CONCEPTO = LEFT(REPLACE(CNTB_CONCEPTO, :antes, :ahora), 60)
    WHERE CNTB_ID = :idcnt;
    UPDATE CONTABILIZACION_DET
    SET CNDE_REF = IIF(CNDE_REF = :ref_antes, :ref_ahora, CNDE_REF),
        CNDE_CONC = LEFT(REPLACE(CNDE_CONC, :antes, :ahora), 60)
    WHERE CNTB_ID = :idcnt AND (CNDE_REF = :ref_antes OR POSITION(:antes IN CNDE_CONC) > 0);
  END

  FOR SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = :TIPO AND ENCO_IDREF = :ID
      INTO :consec DO
  BEGIN
    UPDATE COMPROBANTE_ENCABEZADO
    SET ENCO_REFER = IIF(ENCO_REFER = :ref_antes, :ref_ahora, ENCO_REFER),
        ENCO_CONCEPTO = LEFT(REPLACE(ENCO_CONCEPTO, :antes, :ahora), 60)
    WHERE ENCO_CONSEC = :consec;
    UPDATE COMPROBANTE_DETALLE
    SET CODE_REFER = IIF(CODE_REFER = :ref_antes, :ref_ahora, CODE_REFER),
        CODE_CONCEPTO = LEFT(REPLACE(CODE_CONCEPTO, :antes, :ahora), 60)
    WHERE ENCO_CONSEC = :consec AND (CODE_REFER = :ref_antes OR POSITION(:antes IN CODE_CONCEPTO) > 0);
    UPDATE COMPROBANTE_DETALLE_NIIF
    SET CODE_REFER = IIF(CODE_REFER = :ref_antes, :ref_ahora, CODE_REFER),
        CODE_CONCEPTO = LEFT(REPLACE(CODE_CONCEPTO, :antes, :ahora), 60)
    WHERE ENCO_CONSEC = :consec AND (CODE_REFER = :ref_antes OR POSITION(:antes IN CODE_CONCEPTO) > 0);
  END

  UPDATE ERRORES SET ERRO_CADENA = LEFT(REPLACE(ERRO_CADENA, :antes, :ahora), 250)
  WHERE ERRO_TIPODOC IN (:TIPO, TIPO_ERROR_CONTABLE(:TIPO, 'C'), TIPO_ERROR_CONTABLE(:TIPO, 'N'))
    AND ERRO_IDDOC = :ID AND ERRO_TIPOORI = :TIPO AND POSITION(:antes IN ERRO_CADENA) > 0;
END^

SET TERM ; ^

COMMIT;
