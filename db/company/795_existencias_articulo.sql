/* Company database: the stock of an article in every warehouse at a date,
   in one of its units, and the orders still to arrive.

   ordenes_articulo_fecha(article, date): the lines of purchase orders
   (type 23) made by the date, not cancelled, with what is still to arrive
   in the line's unit.

   existencias_unidad(article, date, unit): one row per warehouse where the
   article ever moved up to the date, ordered by warehouse, with the stock
   and reserved quantity of EXISTENCIAS_UNIDAD_BOD, the warehouse's name,
   the available quantity (stock less reserved) and what its pending
   purchase orders bring, all in the unit. */

SET TERM ^ ;

CREATE PROCEDURE ORDENES_ARTICULO_FECHA (ARTICULO VARCHAR(15), FECHA DATE)
RETURNS (FECORD DATE, TIPO INTEGER, ID INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(10), PROVEEDOR VARCHAR(60),
         CODBOD VARCHAR(2), CANTIDAD NUMERIC(18,4), UNIDAD VARCHAR(8), FECLLEGA DATE)
AS
BEGIN
  FOR SELECT O.ORCO_FECHA, O.TIDO_COD, O.ORCO_ID, O.PREF_PRE, O.ORCO_NUMERO, O.ORCO_NOMPROV, D.BODE_COD,
             D.ORDE_CANT - D.ORDE_RECIBIDA, D.ORDE_UNIDAD, O.ORCO_LLEGA
        FROM ORDENES_COMPRA_DETALLE D JOIN ORDENES_COMPRA O ON O.ORCO_ID = D.ORCO_ID
       WHERE D.ARTI_COD = :ARTICULO AND O.ORCO_ANULADO <> 'S' AND O.ORCO_FECHA <= :FECHA
         AND D.ORDE_CANT - D.ORDE_RECIBIDA > 0
       ORDER BY O.ORCO_FECHA, O.ORCO_ID, D.ORDE_ITEM
        INTO :FECORD, :TIPO, :ID, :PREFIJO, :NUMERO, :PROVEEDOR, :CODBOD, :CANTIDAD, :UNIDAD, :FECLLEGA DO
    SUSPEND;
END^

CREATE PROCEDURE EXISTENCIAS_UNIDAD (ARTICULO VARCHAR(15), FECHA DATE, UNIDAD VARCHAR(8))
RETURNS (BODEGA VARCHAR(2), NOMBOD VARCHAR(30), STAND VARCHAR(20), EXISTENCIA NUMERIC(18,4),
         RESERVADO NUMERIC(18,4), DISPONIBLE NUMERIC(18,4), ORDENADO NUMERIC(18,4))
AS
  DECLARE cod VARCHAR(2);
BEGIN
  FOR SELECT BODE_COD, BODE_NOM FROM BODEGA ORDER BY BODE_COD INTO :cod, :NOMBOD DO
    FOR SELECT BODEGA, EXISTENCIA, RESERVADO, ORDENADO, STAND
          FROM EXISTENCIAS_UNIDAD_BOD(:ARTICULO, :FECHA, :UNIDAD, :cod)
          INTO :BODEGA, :EXISTENCIA, :RESERVADO, :ORDENADO, :STAND DO
    BEGIN
      DISPONIBLE = EXISTENCIA - RESERVADO;
      SUSPEND;
    END
END^

SET TERM ; ^

COMMIT;
