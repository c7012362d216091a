/* Company database: what the view of a customer delivery note (type 32)
   reads and the posting of the note in both books.

   - REMISIONES_VENTA and its lines gain the columns the view shows that
     the print did not need: taxes included, exchange rate, freight flag,
     VAT total, the user who stored it; boxes and total of each line.
   - The posting: a delivery note hands goods to the customer before the
     invoice, so it moves their cost out of the inventory, at the average
     cost of each line's article at the note's date (the NIIF book at the
     NIIF average cost):

       debit   COSTO        the lines' cost (the account the interface of
                            type 32 names: goods delivered, or cost)
       credit  INVENTARIO   the same cost

     through INTERFAZ_VENTAS of type 32 and the note's prefix, following the
     outline of 155_contabilizacion_documento.sql. A missing account is an
     ERRORES row of type 32 (both books) and leaves its line out, so
     CONTABILIZA_PENDIENTE refuses the voucher. */

ALTER TABLE REMISIONES_VENTA ADD REVT_IVAINC CHAR(1) DEFAULT 'N';
ALTER TABLE REMISIONES_VENTA ADD REVT_TRM NUMERIC(18,4) DEFAULT 1;
ALTER TABLE REMISIONES_VENTA ADD REVT_FLETE CHAR(1) DEFAULT 'N';
ALTER TABLE REMISIONES_VENTA ADD REVT_IVAMONTO NUMERIC(18,4) DEFAULT 0;
ALTER TABLE REMISIONES_VENTA ADD REVT_USUARIO VARCHAR(31);
ALTER TABLE REMISIONES_VENTA_DETALLE ADD RVDE_CAJAS NUMERIC(18,4) DEFAULT 0;
ALTER TABLE REMISIONES_VENTA_DETALLE ADD RVDE_TOTAL NUMERIC(18,4) DEFAULT 0;

COMMIT;

SET TERM ^ ;

/* The cost of the note's lines in one book: each line's quantity at the
   average cost of its article and unit at the note's date, rounded to
   cents per line as the inventory values it. */
CREATE PROCEDURE COSTO_REMISION (ID INTEGER, LIBRO CHAR(1))
RETURNS (COSTO NUMERIC(18,4))
AS
  DECLARE articulo VARCHAR(15);
  DECLARE unidad VARCHAR(8);
  DECLARE cant NUMERIC(18,4);
  DECLARE fecha DATE;
  DECLARE unitario NUMERIC(18,4);
BEGIN
  COSTO = 0;
  SELECT REVT_FECHA FROM REMISIONES_VENTA WHERE REVT_ID = :ID INTO :fecha;
  FOR SELECT ARTI_COD, RVDE_UNIDAD, RVDE_CANT FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = :ID
      ORDER BY RVDE_ITEM INTO :articulo, :unidad, :cant DO
  BEGIN
    unitario = NULL;
    IF (LIBRO = 'N') THEN
      SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD_NIIF(:articulo, :fecha, :unidad) INTO :unitario;
    ELSE
      SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD(:articulo, :fecha, :unidad) INTO :unitario;
    COSTO = COSTO + ROUND(COALESCE(cant, 0) * COALESCE(unitario, 0), 2);
  END
  SUSPEND;
END^

CREATE PROCEDURE PREPARE_LIBRO_REMICLIE (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER,
    LIBRO CHAR(1), TIPOERR INTEGER)
RETURNS (NERRORES INTEGER)
AS
  DECLARE e INTEGER;
  DECLARE interfaz VARCHAR(80);
  DECLARE nit VARCHAR(20);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE doc VARCHAR(20);
  DECLARE proy VARCHAR(4);
  DECLARE centro VARCHAR(4);
  DECLARE cta VARCHAR(20);
  DECLARE costo NUMERIC(18,4);
BEGIN
  NERRORES = 0;
  SELECT R.TERC_NIT, R.PREF_PRE, R.REVT_NUMERO, P.PREF_PROY, P.PREF_CENTRO
  FROM REMISIONES_VENTA R
  LEFT JOIN PREFIJOS P ON P.TIDO_COD = 32 AND P.PREF_PRE = R.PREF_PRE
  WHERE R.REVT_ID = :ID_DOC
  INTO :nit, :pref, :numero, :proy, :centro;
  doc = NUMERO_DOCUMENTO(pref, numero);
  SELECT INVE_NOMBRE FROM INTERFAZ_VENTAS WHERE INVE_ID = :ID_INTERFAZ INTO :interfaz;
  interfaz = ' en la interfaz ' || COALESCE(interfaz, CAST(ID_INTERFAZ AS VARCHAR(11)));
  SELECT COSTO FROM COSTO_REMISION(:ID_DOC, :LIBRO) INTO :costo;

  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'COSTO', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :costo, 'D', :nit, :proy, :centro,
    'Remisión ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 32, 44,
    'costo de la mercancía remitida' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'INVENTARIO', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :costo, 'C', :nit, :proy, :centro,
    'Remisión ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 32, 45, 'inventario' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
END^

CREATE PROCEDURE CONTABIL_REMICLIE (ID_DOC INTEGER, ID_INTERFAZ INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1), IDCNT INTEGER)
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, IDCNT_OUT, TIPOERR FROM ABRA_CONTABILIZACION(32, :ID_DOC, :ID_INTERFAZ, 'C', NULL)
  INTO :seguir, :NERRORES, :revisa, :IDCNT, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_REMICLIE :ID_DOC, :ID_INTERFAZ, :IDCNT, 'C', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

CREATE PROCEDURE CONTABIL_REMICLIE_NIIF (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1))
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, TIPOERR FROM ABRA_CONTABILIZACION(32, :ID_DOC, :ID_INTERFAZ, 'N', :IDCNT)
  INTO :seguir, :NERRORES, :revisa, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_REMICLIE :ID_DOC, :ID_INTERFAZ, :IDCNT, 'N', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
