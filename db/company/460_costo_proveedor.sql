/* Company database: what a supplier's article costs us, from the entries
   of the article. */

SET TERM ^ ;

/* The unit cost, in UNIDAD, of the article's last entry with a cost up to
   FECHA; MONTO when it has none yet. No row when PROVEEDOR is not an
   active supplier. LISTA is the price list the caller works with; the cost
   does not depend on it. */
CREATE PROCEDURE COSTO_PROVEEDOR (ARTICULO VARCHAR(15), PROVEEDOR VARCHAR(20), MONTO NUMERIC(18,4),
    UNIDAD VARCHAR(8), FECHA DATE, LISTA INTEGER)
RETURNS (COSTO NUMERIC(18,4))
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT
                  WHERE T.TERC_NIT = TRIM(:PROVEEDOR) AND T.TERC_PROV = 'S' AND T.TERC_ESTADO = 'S')) THEN
    EXIT;
  COSTO = NULL;
  SELECT FIRST 1 UCOSTO FROM ULTIMO_COSTO(:ARTICULO, :FECHA, :UNIDAD) INTO :COSTO;
  COSTO = COALESCE(COSTO, MONTO);
  SUSPEND;
END^

/* The same for a purchase of CANTIDAD units: the cost of the last entry
   of at least that quantity (bigger purchases usually cost less per
   unit), else the cost above. */
CREATE PROCEDURE COSTO_PROVEEDOR_ESCALA (ARTICULO VARCHAR(15), PROVEEDOR VARCHAR(20), MONTO NUMERIC(18,4),
    UNIDAD VARCHAR(8), FECHA DATE, CANTIDAD INTEGER)
RETURNS (COSTO NUMERIC(18,4))
AS
  DECLARE costo_base NUMERIC(18,4);
  DECLARE factor NUMERIC(15,4);
BEGIN
  COSTO = NULL;
  SELECT FIRST 1 COSTO FROM COSTO_PROVEEDOR(:ARTICULO, :PROVEEDOR, :MONTO, :UNIDAD, :FECHA, 0) INTO :COSTO;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  factor = NULL;
  SELECT FIRST 1 FACTOR FROM FACTOR_UNIDAD_CANT(:ARTICULO, :UNIDAD) INTO :factor;
  factor = COALESCE(factor, 1);
  costo_base = NULL;
  SELECT FIRST 1 MVAR_COSTO FROM MOVIMIENTO_ARTICULO
  WHERE ARTI_COD = :ARTICULO AND MVAR_ENTRADA = 'S' AND MVAR_FECHA <= :FECHA
    AND MVAR_CANTIDAD >= COALESCE(:CANTIDAD, 0) * :factor
  ORDER BY MVAR_FECHA DESC, MVAR_CONS DESC
  INTO :costo_base;
  IF (costo_base IS NOT NULL) THEN
    COSTO = PRODUCTO_MONTO(costo_base, factor);
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
