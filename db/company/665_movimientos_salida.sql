/* Company database: the stock movements of an inventory issue (type 12).

   MUEVA_SALIDA(SALI_ID) writes one MOVIMIENTO_ARTICULO row per line of the
   issue, leaving its warehouse (the line's, else the header's) in the
   article's main unit: the line's quantity times the factor of its unit in
   this company (1 for a unit the article does not list). The issue's stock
   falls in the caller's transaction, with the issue itself; an issue that
   already moved stock is refused, so no line ever leaves twice. */

SET TERM ^ ;

CREATE PROCEDURE MUEVA_SALIDA (SALIDA INTEGER)
RETURNS (MOVIMIENTOS INTEGER)
AS
  DECLARE fecha DATE;
  DECLARE bodega_doc VARCHAR(2);
  DECLARE anulada CHAR(1);
  DECLARE item INTEGER;
  DECLARE articulo VARCHAR(15);
  DECLARE bodega VARCHAR(2);
  DECLARE cantidad NUMERIC(18,4);
  DECLARE unidad VARCHAR(8);
  DECLARE lote VARCHAR(50);
  DECLARE factor NUMERIC(15,4);
BEGIN
  MOVIMIENTOS = 0;
  SELECT SALI_FECHA, BODE_COD, SALI_ANULADO FROM SALIDAS WHERE SALI_ID = :SALIDA
    INTO :fecha, :bodega_doc, :anulada;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_KETROVA 'No existe la salida de inventario ' || :SALIDA || '.';
  IF (EXISTS (SELECT 1 FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 12 AND MVAR_IDREF = :SALIDA)) THEN
    EXCEPTION E_KETROVA 'La salida de inventario ' || :SALIDA || ' ya movió el inventario.';
  IF (anulada = 'S') THEN
    EXIT;
  FOR SELECT SADE_ITEM, ARTI_COD, COALESCE(NULLIF(BODE_COD, ''), :bodega_doc), SADE_CANT, SADE_UNIDAD, SADE_LOTE
        FROM SALIDAS_DETALLE
       WHERE SALI_ID = :SALIDA AND COALESCE(SADE_ANULADO, 'N') <> 'S'
       ORDER BY SADE_ITEM
        INTO :item, :articulo, :bodega, :cantidad, :unidad, :lote DO
  BEGIN
    factor = NULL;
    SELECT FIRST 1 FACTOR FROM FACTOR_UNIDAD_CANT(:articulo, :unidad) INTO :factor;
    IF (bodega IS NULL) THEN
      EXCEPTION E_KETROVA 'La línea ' || :item || ' de la salida de inventario no tiene bodega.';
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, LOTE_NRO, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM,
                                     MVAR_CANTIDAD)
    VALUES (:articulo, :bodega, :lote, :fecha, 12, :SALIDA, :item, -(:cantidad * COALESCE(:factor, 1)));
    MOVIMIENTOS = MOVIMIENTOS + 1;
  END
END^

SET TERM ; ^

COMMIT;
