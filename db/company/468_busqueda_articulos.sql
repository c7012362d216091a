/* Company database: what the article search reads, in a narrow table.

   The search by additional text (CONSULTA_ARTICULOS_VTAS, column 2) tests
   its patterns ('%TUBO%') against every article. Reading a field of an
   ARTICULO row unpacks the whole row, about a hundred columns, and that, not
   the patterns, is most of the time of a search over tens of thousands of
   articles; the rows of the articles found are then read again, from pages
   spread over the whole table. This table holds, under the same names,
   only the columns of ARTICULO that the search tests and shows, so the
   search reads it instead: its rows are a small part of ARTICULO's pages.

   A word index (every ending of every word of the text, found by a prefix
   range) was measured too: the articles that a common word finds are
   spread over the whole table, and reading their rows cost more than this
   scan.

   Kept by the trigger below; ARTI_BUSCA is the text the article's own
   triggers compute (465_consulta_articulos.sql). */

CREATE TABLE ARTICULO_BUSQUEDA (
  ARTI_COD          VARCHAR(15) NOT NULL,
  ARTI_DES          VARCHAR(300),
  ARTI_UNIDAD       VARCHAR(8),
  GRUP_COD          VARCHAR(2),
  SUBG_COD          VARCHAR(3),
  MARC_COD          VARCHAR(3),
  FABR_COD          VARCHAR(3),
  TAIV_COD          INTEGER,
  ESAR_COD          CHAR(1),
  ARTI_EXIST        CHAR(1),
  ARTI_CLASE        CHAR(1),
  ARTI_CONSUMO      NUMERIC(15,2),
  ARTI_UNDCMP       VARCHAR(8),
  ARTI_BUSCA        VARCHAR(400),
  CONSTRAINT PK_ARTICULO_BUSQUEDA PRIMARY KEY (ARTI_COD)
);

SET TERM ^ ;

CREATE TRIGGER ARTICULO_BUSQUEDA_AIUD FOR ARTICULO ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.ARTI_COD = OLD.ARTI_COD AND NEW.ARTI_DES = OLD.ARTI_DES AND NEW.ARTI_UNIDAD = OLD.ARTI_UNIDAD
        AND NEW.GRUP_COD = OLD.GRUP_COD AND NEW.SUBG_COD IS NOT DISTINCT FROM OLD.SUBG_COD
        AND NEW.MARC_COD IS NOT DISTINCT FROM OLD.MARC_COD AND NEW.FABR_COD IS NOT DISTINCT FROM OLD.FABR_COD
        AND NEW.TAIV_COD = OLD.TAIV_COD AND NEW.ESAR_COD = OLD.ESAR_COD AND NEW.ARTI_EXIST = OLD.ARTI_EXIST
        AND NEW.ARTI_CLASE IS NOT DISTINCT FROM OLD.ARTI_CLASE
        AND NEW.ARTI_CONSUMO IS NOT DISTINCT FROM OLD.ARTI_CONSUMO
        AND NEW.ARTI_UNDCMP IS NOT DISTINCT FROM OLD.ARTI_UNDCMP
        AND NEW.ARTI_BUSCA IS NOT DISTINCT FROM OLD.ARTI_BUSCA) THEN
      EXIT;
  IF (DELETING OR (UPDATING AND NEW.ARTI_COD <> OLD.ARTI_COD)) THEN
    DELETE FROM ARTICULO_BUSQUEDA WHERE ARTI_COD = OLD.ARTI_COD;
  IF (NOT DELETING) THEN
    UPDATE OR INSERT INTO ARTICULO_BUSQUEDA (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD,
        TAIV_COD, ESAR_COD, ARTI_EXIST, ARTI_CLASE, ARTI_CONSUMO, ARTI_UNDCMP, ARTI_BUSCA)
      VALUES (NEW.ARTI_COD, NEW.ARTI_DES, NEW.ARTI_UNIDAD, NEW.GRUP_COD, NEW.SUBG_COD, NEW.MARC_COD, NEW.FABR_COD,
        NEW.TAIV_COD, NEW.ESAR_COD, NEW.ARTI_EXIST, NEW.ARTI_CLASE, NEW.ARTI_CONSUMO, NEW.ARTI_UNDCMP, NEW.ARTI_BUSCA)
      MATCHING (ARTI_COD);
END^

SET TERM ; ^

/* A company that already has articles gets their rows now. */
INSERT INTO ARTICULO_BUSQUEDA (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD, TAIV_COD,
    ESAR_COD, ARTI_EXIST, ARTI_CLASE, ARTI_CONSUMO, ARTI_UNDCMP, ARTI_BUSCA)
  SELECT ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, MARC_COD, FABR_COD, TAIV_COD, ESAR_COD, ARTI_EXIST,
         ARTI_CLASE, ARTI_CONSUMO, ARTI_UNDCMP, ARTI_BUSCA
  FROM ARTICULO;

COMMIT;
