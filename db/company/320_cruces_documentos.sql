/* Company database: the documents crossed with a document, and what of its
   lines is still pending towards a kind of destination document.

   cruces_documentos (type, id, mode) reads the crossings recorded in
   CONSOLIDADO_FALTANTES, one row per crossed document: USOORI 'USO' for
   the documents made from this one, 'ORIGEN' for those it was made from.
   Mode 'S' gives only the origins; any other mode both. */

SET TERM ^ ;

CREATE PROCEDURE CRUCES_DOCUMENTOS (TIPODOC INTEGER, IDDOC INTEGER, MODO CHAR(1))
RETURNS (TIPODES INTEGER, NOMTIPO VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE,
         ID INTEGER, USOORI VARCHAR(6))
AS
BEGIN
  IF (COALESCE(MODO, 'A') <> 'S') THEN
    FOR SELECT COFA_TIPODES, COFA_IDDES FROM CONSOLIDADO_FALTANTES
        WHERE COFA_TIPOORI = :TIPODOC AND COFA_IDORI = :IDDOC
          AND COFA_TIPODES IS NOT NULL AND COFA_IDDES IS NOT NULL
        GROUP BY COFA_TIPODES, COFA_IDDES
        INTO :TIPODES, :ID DO
    BEGIN
      USOORI = 'USO';
      NOMTIPO = NULL;
      SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPODES INTO :NOMTIPO;
      SELECT PREFIJO, NUMERO, FECHA FROM DATOS_DOCUMENTO(:TIPODES, :ID) INTO :PREFIJO, :NUMERO, :FECHA;
      SUSPEND;
    END

  FOR SELECT COFA_TIPOORI, COFA_IDORI FROM CONSOLIDADO_FALTANTES
      WHERE COFA_TIPODES = :TIPODOC AND COFA_IDDES = :IDDOC
        AND COFA_TIPOORI IS NOT NULL AND COFA_IDORI IS NOT NULL
      GROUP BY COFA_TIPOORI, COFA_IDORI
      INTO :TIPODES, :ID DO
  BEGIN
    USOORI = 'ORIGEN';
    NOMTIPO = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPODES INTO :NOMTIPO;
    SELECT PREFIJO, NUMERO, FECHA FROM DATOS_DOCUMENTO(:TIPODES, :ID) INTO :PREFIJO, :NUMERO, :FECHA;
    SUSPEND;
  END
END^

/* faltante_documento (origin type, destination type, origin id): the lines
   of the origin document with the quantity not yet carried into documents
   of the destination type (CANT), the line's own quantity (CANTORI), the
   stock of its warehouse (EXIST), price, discount and the pending value
   (TOTAL). No document of this database keeps item lines yet (a sales
   invoice keeps only its totals), so nothing is pending; the documents
   that store lines bring their own body. */
CREATE PROCEDURE FALTANTE_DOCUMENTO (TIPOORI INTEGER, TIPODES INTEGER, IDORI INTEGER)
RETURNS (ARTI VARCHAR(20), CANTORI NUMERIC(15,4), CANT NUMERIC(15,4), UNIDAD VARCHAR(8),
         EXIST NUMERIC(15,4), BOD VARCHAR(2), DES VARCHAR(60), PRUNIT NUMERIC(15,2), DTO NUMERIC(15,2),
         TOTAL NUMERIC(15,2))
AS
BEGIN
  /* never true: the procedure stays selectable and returns no rows */
  IF (FALSE) THEN
    SUSPEND;
END^

SET TERM ; ^

COMMIT;
