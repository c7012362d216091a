/* The XML web routes of the electronic invoice (FACTURATECH, FACTURA1): the
   country code of a third party, the number and check digit the tax
   authority knows it by when they differ from its own, and the third party a
   line is sold for (a mandate). Added only when missing, so another branch
   that adds them first still installs. */
SET TERM ^ ;

EXECUTE BLOCK AS
BEGIN
  /* DIAN's numeric country code: "169" is Colombia. */
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TERCEROS'
                  AND RDB$FIELD_NAME = 'PAIS_ID')) THEN
    EXECUTE STATEMENT 'ALTER TABLE TERCEROS ADD PAIS_ID VARCHAR(5) DEFAULT ''169''';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TERCEROS'
                  AND RDB$FIELD_NAME = 'TERC_NITCONTA')) THEN
    EXECUTE STATEMENT 'ALTER TABLE TERCEROS ADD TERC_NITCONTA VARCHAR(20)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TERCEROS'
                  AND RDB$FIELD_NAME = 'TERC_DVDIAN')) THEN
    EXECUTE STATEMENT 'ALTER TABLE TERCEROS ADD TERC_DVDIAN VARCHAR(2)';
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'FACTURAS_DETALLE'
                  AND RDB$FIELD_NAME = 'FADE_MANDANTE')) THEN
    EXECUTE STATEMENT 'ALTER TABLE FACTURAS_DETALLE ADD FADE_MANDANTE VARCHAR(20)';
END^

SET TERM ; ^

COMMIT;

/* Third parties stored before the country code existed are Colombian. */
UPDATE TERCEROS SET PAIS_ID = '169' WHERE PAIS_ID IS NULL;

COMMIT;
