/* Company database: the numbering of an import invoice's expense lines
   (FACTURA_PROFORMA_GASTOS, created with the invoice's tables).

   - ITEM_GASTO_IMPORTACION(id): the number of the invoice's next expense
     line, one more than the highest stored one, voided lines included.
     It locks the invoice's row first, so two desks storing expenses of one
     invoice take their numbers one after the other until the commit; it
     also gives the invoice's state ('A' open, 'C' closed) and void mark,
     which the store tests before writing (no row: ITEM 0). */

SET TERM ^ ;

CREATE PROCEDURE ITEM_GASTO_IMPORTACION (ID INTEGER)
RETURNS (ITEM INTEGER, ESTADO CHAR(1), ANULADO CHAR(1))
AS
BEGIN
  ITEM = 0;
  ESTADO = NULL;
  ANULADO = NULL;
  SELECT FAPO_ESTADO, FAPO_ANULADO FROM FACTURA_PROFORMA WHERE FAPO_ID = :ID WITH LOCK INTO :ESTADO, :ANULADO;
  IF (ESTADO IS NOT NULL) THEN
    SELECT COALESCE(MAX(FPGA_ITEM), 0) + 1 FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = :ID INTO :ITEM;
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
