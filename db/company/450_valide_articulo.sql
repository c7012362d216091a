/* Company database: what a code typed into a document line stands for.
   One row always: TIPO 0 not found, 1 an article code, 2 a bar code (its
   unit is the one the bar code stands for), 3 a supplier's own code of the
   article; ID the article, DESCRIPCION its description (the bar code's own
   when it has one), UNIDAD the unit to propose, LOTE 'L' when the article
   is handled by lots. */

SET TERM ^ ;

CREATE PROCEDURE VALIDE_ARTICULO (CODIGO VARCHAR(100))
RETURNS (TIPO INTEGER, DESCRIPCION VARCHAR(60), UNIDAD VARCHAR(8), ID VARCHAR(15), LOTE CHAR(1))
AS
  DECLARE existencias CHAR(1);
BEGIN
  TIPO = 0;
  FOR SELECT ARTI_COD, SUBSTRING(ARTI_DES FROM 1 FOR 60), ARTI_UNIDAD, ARTI_EXIST FROM ARTICULO
      WHERE ARTI_COD = :CODIGO
      INTO :ID, :DESCRIPCION, :UNIDAD, :existencias DO
    TIPO = 1;
  IF (TIPO = 0) THEN
    FOR SELECT A.ARTI_COD, SUBSTRING(COALESCE(NULLIF(B.COBA_DES, ''), A.ARTI_DES) FROM 1 FOR 60), B.COBA_UNIDAD,
               A.ARTI_EXIST
        FROM BARRAS_ARTICULO B JOIN ARTICULO A ON A.ARTI_COD = B.ARTI_COD
        WHERE B.COBA_COD = :CODIGO AND COALESCE(B.COBA_ACTIVO, 'S') <> 'N'
        INTO :ID, :DESCRIPCION, :UNIDAD, :existencias DO
      TIPO = 2;
  LOTE = IIF(TIPO > 0 AND existencias = 'L', 'L', 'N');
  SUSPEND;
END^

/* The same for sales documents: the unit proposed is one the article is
   sold in (the bar code's when it is, else the first such unit; empty when
   the article is sold in none). */
CREATE PROCEDURE VALIDE_ARTICULO_VENTAS (CODIGO VARCHAR(100))
RETURNS (TIPO INTEGER, DESCRIPCION VARCHAR(60), UNIDAD VARCHAR(8), ID VARCHAR(15), LOTE CHAR(1))
AS
  DECLARE propuesta VARCHAR(8);
BEGIN
  SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO(:CODIGO)
    INTO :TIPO, :DESCRIPCION, :propuesta, :ID, :LOTE;
  UNIDAD = NULL;
  IF (TIPO > 0) THEN
  BEGIN
    IF (EXISTS (SELECT 1 FROM UNIDADES_VENTAS(:ID) WHERE UNIDAD = :propuesta)) THEN
      UNIDAD = propuesta;
    ELSE
      SELECT FIRST 1 UNIDAD FROM UNIDADES_VENTAS(:ID) INTO :UNIDAD;
  END
  SUSPEND;
END^

/* The same for purchase documents of supplier NIT: also the supplier's own
   code (TIPO 3); an article code proposes the article's purchase unit when
   it has one. */
CREATE PROCEDURE VALIDE_ARTICULO_CMP (CODIGO VARCHAR(100), NIT VARCHAR(20))
RETURNS (TIPO INTEGER, DESCRIPCION VARCHAR(60), UNIDAD VARCHAR(8), ID VARCHAR(15), LOTE CHAR(1))
AS
  DECLARE compra VARCHAR(8);
  DECLARE existencias CHAR(1);
BEGIN
  SELECT TIPO, DESCRIPCION, UNIDAD, ID, LOTE FROM VALIDE_ARTICULO(:CODIGO)
    INTO :TIPO, :DESCRIPCION, :UNIDAD, :ID, :LOTE;
  IF (TIPO = 0) THEN
    FOR SELECT FIRST 1 A.ARTI_COD, SUBSTRING(A.ARTI_DES FROM 1 FOR 60), A.ARTI_UNIDAD, A.ARTI_EXIST
        FROM PROVEEDOR_ARTICULO P JOIN ARTICULO A ON A.ARTI_COD = P.ARTI_COD
        WHERE P.TERC_NIT = :NIT AND P.PVAR_COD = :CODIGO
        INTO :ID, :DESCRIPCION, :UNIDAD, :existencias DO
    BEGIN
      TIPO = 3;
      LOTE = IIF(existencias = 'L', 'L', 'N');
    END
  IF (TIPO IN (1, 3)) THEN
  BEGIN
    compra = NULL;
    SELECT ARTI_UNDCMP FROM ARTICULO WHERE ARTI_COD = :ID INTO :compra;
    IF (COALESCE(compra, '') <> '' AND EXISTS (SELECT 1 FROM UNIDADES(:ID) WHERE UNIDAD = :compra)) THEN
      UNIDAD = compra;
  END
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
