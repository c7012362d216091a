/* Company database: what the sales-invoice view shows of an invoice beyond
   its amounts. On the header: the service authorisation number
   (FACT_AUTOSERV); the VAT discounted under Decree 2799 (FACT_DEC2799) and
   the claim-voucher mark (FACT_VALE) come with the print's columns. On each
   line: the returnable containers
   delivered (FADE_ENTENVASE) and the backorder it left (FADE_IDPEND, the
   PENDIENTE_VENTAS id, and FADE_ITEMPEND, its line there); the line's price
   list (LIPR_COD) comes with the print's columns. Added only when missing,
   as the print's columns are. */
SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE tabla VARCHAR(31);
  DECLARE campo VARCHAR(31);
  DECLARE tipo VARCHAR(40);
BEGIN
  FOR SELECT TRIM(T), TRIM(C), TRIM(D) FROM (
        SELECT 'FACTURAS' AS T, 'FACT_AUTOSERV' AS C, 'VARCHAR(30)' AS D FROM RDB$DATABASE
        UNION ALL SELECT 'FACTURAS_DETALLE', 'FADE_ENTENVASE', 'NUMERIC(18,4) DEFAULT 0' FROM RDB$DATABASE
        UNION ALL SELECT 'FACTURAS_DETALLE', 'FADE_IDPEND', 'INTEGER' FROM RDB$DATABASE
        UNION ALL SELECT 'FACTURAS_DETALLE', 'FADE_ITEMPEND', 'INTEGER' FROM RDB$DATABASE
      ) INTO :tabla, :campo, :tipo DO
    IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :tabla
                    AND RDB$FIELD_NAME = :campo)) THEN
      EXECUTE STATEMENT 'ALTER TABLE ' || tabla || ' ADD ' || campo || ' ' || tipo;
END^

SET TERM ; ^

COMMIT;
