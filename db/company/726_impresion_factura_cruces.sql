/* Company database: the pending list of the cross-references window beyond
   its first form: PENDIENTE_DOCUMENTO, what a document still has pending
   with the quantity of its lines, the warehouse and the discount, and
   FALTANTE_DOCUMENTO, that with the stock and the pending value, for
   orders, quotations and customer delivery notes. It comes after the
   delivery notes (720), whose lines the pending list reads. */
SET TERM ^ ;

/* What a purchase order (23) or import request (130) still has pending.
   Empty here: 764 gives it its body, once their tables exist. */
CREATE OR ALTER PROCEDURE PENDIENTE_COMPRA (TIPOORI INTEGER, TIPODES INTEGER, ID INTEGER)
RETURNS (ARTI VARCHAR(15), DES VARCHAR(60), CANT NUMERIC(18,4), UNIDAD VARCHAR(8), BODEGA VARCHAR(2),
         PRUNIT NUMERIC(18,4), DTO NUMERIC(9,4), CANTORI NUMERIC(18,4), FACTOR NUMERIC(18,4), CODBAR VARCHAR(50),
         DESCITE VARCHAR(300), ITEM INTEGER)
AS
BEGIN
  /* no row until then */
  IF (1 = 0) THEN
    SUSPEND;
END^

/* The lines of a document of type TIPOORI still pending towards documents
   of type TIPODES, per article, unit and warehouse: CANTORI the quantity of
   the document's lines, CANT that less what documents of type TIPODES took
   from it (their crossings in CONSOLIDADO_FALTANTES; a cancelled invoice or
   delivery note takes nothing) and, for a delivery note, what the customer
   gave back (RVDE_DEVUELTO); only rows with something pending. BODEGA is the
   lines' warehouse (empty for a quotation, which names none); DTO the line's
   discount percentage. Orders (34), quotations (35) and customer delivery
   notes (32), and purchase orders (23) and import requests (130) from
   PENDIENTE_COMPRA; other types have none here. What is pending, without the
   stock FALTANTE_DOCUMENTO adds: the documents still to convert read only
   this. */
CREATE OR ALTER PROCEDURE PENDIENTE_DOCUMENTO (TIPOORI INTEGER, TIPODES INTEGER, ID INTEGER)
RETURNS (ARTI VARCHAR(15), DES VARCHAR(60), CANT NUMERIC(18,4), UNIDAD VARCHAR(8), BODEGA VARCHAR(2),
         PRUNIT NUMERIC(18,4), DTO NUMERIC(9,4), CANTORI NUMERIC(18,4))
AS
  DECLARE cubierto NUMERIC(18,4);
  DECLARE devuelto NUMERIC(18,4);
BEGIN
  IF (TIPOORI IN (23, 130)) THEN
  BEGIN
    FOR SELECT ARTI, DES, CANT, UNIDAD, BODEGA, PRUNIT, DTO, CANTORI FROM PENDIENTE_COMPRA(:TIPOORI, :TIPODES, :ID)
        INTO :ARTI, :DES, :CANT, :UNIDAD, :BODEGA, :PRUNIT, :DTO, :CANTORI DO
      SUSPEND;
    EXIT;
  END
  FOR SELECT A.ARTI_COD, SUBSTRING(A.ARTI_DES FROM 1 FOR 60), COALESCE(D.PEDE_UNIDAD, A.ARTI_UNIDAD), D.BODE_COD,
             SUM(D.PEDE_CANT), MAX(D.PEDE_PRUNIT), MAX(COALESCE(D.PEDE_DTOPORC, 0)), 0
      FROM PEDIDOS_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD
      WHERE :TIPOORI = 34 AND D.PEDI_ID = :ID
      GROUP BY 1, 2, 3, 4
      UNION ALL
      SELECT A.ARTI_COD, SUBSTRING(A.ARTI_DES FROM 1 FOR 60), COALESCE(D.CTDE_UNIDAD, A.ARTI_UNIDAD), '',
             SUM(D.CTDE_CANT), MAX(D.CTDE_PRUNIT), MAX(COALESCE(D.CTDE_DTOPORC, 0)), 0
      FROM COTIZACIONES_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD
      WHERE :TIPOORI = 35 AND D.COTI_ID = :ID
      GROUP BY 1, 2, 3, 4
      UNION ALL
      SELECT A.ARTI_COD, SUBSTRING(A.ARTI_DES FROM 1 FOR 60), COALESCE(D.RVDE_UNIDAD, A.ARTI_UNIDAD),
             COALESCE(D.BODE_COD, ''), SUM(D.RVDE_CANT), MAX(D.RVDE_PRUNIT), 0, SUM(COALESCE(D.RVDE_DEVUELTO, 0))
      FROM REMISIONES_VENTA_DETALLE D JOIN ARTICULO A ON A.ARTI_COD = D.ARTI_COD
      WHERE :TIPOORI = 32 AND D.REVT_ID = :ID
      GROUP BY 1, 2, 3, 4
      INTO :ARTI, :DES, :UNIDAD, :BODEGA, :CANTORI, :PRUNIT, :DTO, :devuelto DO
  BEGIN
    SELECT COALESCE(SUM(C.COFA_CANTCR), 0) FROM CONSOLIDADO_FALTANTES C
    WHERE C.COFA_TIPOORI = :TIPOORI AND C.COFA_IDORI = :ID AND C.COFA_TIPODES = :TIPODES
      AND COALESCE(C.COFA_IDDES, 0) <> 0 AND C.ARTI_COD = :ARTI AND COALESCE(C.COFA_UNIDAD, :UNIDAD) = :UNIDAD
      AND NOT (C.COFA_TIPODES = 31 AND EXISTS (SELECT 1 FROM FACTURAS F WHERE F.FACT_ID = C.COFA_IDDES
                                                AND F.FACT_ANULADO = 'S'))
      AND NOT (C.COFA_TIPODES = 32 AND EXISTS (SELECT 1 FROM REMISIONES_VENTA R WHERE R.REVT_ID = C.COFA_IDDES
                                                AND R.REVT_ANULADO = 'S'))
    INTO :cubierto;
    CANT = CANTORI - devuelto - cubierto;
    IF (CANT > 0) THEN
      SUSPEND;
  END
END^

/* What PENDIENTE_DOCUMENTO gives, with the stock of each row: BOD the
   line's warehouse, EXIST the article's stock today in the line's unit in
   that warehouse or, without one, in every warehouse, and TOTAL the pending
   quantity at the line's price less its discount. Example: order PE 000077
   of 10 units of which an invoice took 4 gives ARTI, CANTORI 10, CANT 6 and
   the article's stock in the line's warehouse. */
CREATE OR ALTER PROCEDURE FALTANTE_DOCUMENTO (TIPOORI INTEGER, TIPODES INTEGER, ID INTEGER)
RETURNS (ARTI VARCHAR(15), DES VARCHAR(60), CANT NUMERIC(18,4), UNIDAD VARCHAR(8), BODEGA VARCHAR(2),
         PRUNIT NUMERIC(18,4), EXIST NUMERIC(18,4), BOD VARCHAR(2), DTO NUMERIC(9,4), TOTAL NUMERIC(15,2),
         CANTORI NUMERIC(18,4))
AS
  DECLARE existencia NUMERIC(18,4);
  DECLARE cod_bodega VARCHAR(2);
  DECLARE valor NUMERIC(18,4);
BEGIN
  FOR SELECT ARTI, DES, CANT, UNIDAD, BODEGA, PRUNIT, DTO, CANTORI FROM PENDIENTE_DOCUMENTO(:TIPOORI, :TIPODES, :ID)
      INTO :ARTI, :DES, :CANT, :UNIDAD, :BODEGA, :PRUNIT, :DTO, :CANTORI DO
  BEGIN
    BOD = BODEGA;
    EXIST = 0;
    FOR SELECT B.BODE_COD FROM BODEGA B WHERE B.BODE_COD = :BODEGA OR COALESCE(:BODEGA, '') = ''
        INTO :cod_bodega DO
    BEGIN
      existencia = NULL;
      SELECT EXISTENCIA FROM EXISTENCIAS_UNIDAD_BOD(:ARTI, CURRENT_DATE, :UNIDAD, :cod_bodega) INTO :existencia;
      EXIST = EXIST + COALESCE(existencia, 0);
    END
    /* Quantity x price, then less the discount, each through PRODUCTO_MONTO:
       the exact products carry eight decimals and leave the engine's 64 bits
       for a line worth more than about 920 million. */
    valor = PRODUCTO_MONTO(CANT, PRUNIT);
    TOTAL = CAST(PRODUCTO_MONTO(valor, 100 - DTO) / 100 AS NUMERIC(15,2));
    SUSPEND;
  END
END^

SET TERM ; ^
