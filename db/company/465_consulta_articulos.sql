/* Company database: the article search. One row per article found, with
   what the search grid shows of it: names of its group, brand and
   manufacturer, its VAT rate, its stock at the date in the main unit and in
   boxes, and its price on the default price list.

   Arguments (the search window composes them from what the user typed):
   - AFECHA: the date of the stock and of the price list.
   - AESTADO: which articles by their state ESAR_COD:
       'S' every article, inactive ones too ("Mostrar inactivos");
       'C' all but the inactive ('I');
       'N' all but the inactive and those blocked for the module's documents:
           'K' (not to be bought) in COMPRAS, 'N' (not to be sold) elsewhere.
   - AMODULO: the running module (see 'N').
   - PATRON1..PATRON5: LIKE patterns, e.g. '%tubo%'; an empty one is no
     condition. Letter case does not matter.
   - CUALQUIERA: 'S' an article matches when ANY given pattern matches;
     'N' only when EVERY given pattern does. No pattern given: every
     article matches.
   - COLUMNA: what the patterns are matched against:
       0 the code;
       1 the description;
       2 the code, description, short description and brand name together
         ("additional": a word of any of them finds the article);
       3 each bar code of the article (REF then shows the bar code that
         matched best; otherwise it shows a bar code of the main unit
         first).
   Results: ESTADO is the article's state letter ('A', 'N', 'I', 'K', 'B');
   CLASE its class (ARTI_CLASE); EXISTEN the stock of every warehouse (0 for
   articles without stock control); EXISTENC the same in the article's
   purchase packaging (ARTI_UNDCMP), or its largest packaging, or units when
   it has none; PRECIO the fixed price of the lowest default list
   (LIPR_PREDET 'S'), not a quantity scale. */

SET TERM ^ ;

CREATE PROCEDURE CONSULTA_ARTICULOS_VTAS (
  AFECHA DATE,
  AESTADO CHAR(1),
  AMODULO VARCHAR(20),
  PATRON1 VARCHAR(302),
  CUALQUIERA CHAR(1),
  COLUMNA INTEGER,
  PATRON2 VARCHAR(302),
  PATRON3 VARCHAR(302),
  PATRON4 VARCHAR(302),
  PATRON5 VARCHAR(302))
RETURNS (
  CODIGO VARCHAR(20),
  DES VARCHAR(300),
  REF VARCHAR(50),
  GRUPO VARCHAR(30),
  SUBGR VARCHAR(3),
  MARCA VARCHAR(30),
  FABRICANTE VARCHAR(60),
  UNIDAD VARCHAR(8),
  ESTADO VARCHAR(30),
  TIVA INTEGER,
  IVA NUMERIC(15,2),
  CONSUMO NUMERIC(15,2),
  EXISTENC NUMERIC(15,2),
  EXISTEN NUMERIC(15,2),
  PRECIO NUMERIC(15,2),
  CLASE CHAR(1))
AS
  DECLARE p1 VARCHAR(302);
  DECLARE p2 VARCHAR(302);
  DECLARE p3 VARCHAR(302);
  DECLARE p4 VARCHAR(302);
  DECLARE p5 VARCHAR(302);
  DECLARE patrones INTEGER;
  DECLARE todos CHAR(1);
  DECLARE bloqueado CHAR(1);
  DECLARE lista INTEGER;
  DECLARE mes DATE;
  DECLARE texto VARCHAR(420);
  DECLARE aciertos INTEGER;
  DECLARE barra VARCHAR(50);
  DECLARE control CHAR(1);
  DECLARE undcmp VARCHAR(8);
  DECLARE factor NUMERIC(15,4);
  DECLARE cantidad NUMERIC(18,4);
  DECLARE anterior NUMERIC(18,4);
  DECLARE descorta VARCHAR(30);
  DECLARE grupo_cod VARCHAR(2);
  DECLARE marca_cod VARCHAR(3);
  DECLARE fabr_cod VARCHAR(3);
BEGIN
  p1 = UPPER(COALESCE(PATRON1, ''));
  p2 = UPPER(COALESCE(PATRON2, ''));
  p3 = UPPER(COALESCE(PATRON3, ''));
  p4 = UPPER(COALESCE(PATRON4, ''));
  p5 = UPPER(COALESCE(PATRON5, ''));
  patrones = IIF(p1 <> '', 1, 0) + IIF(p2 <> '', 1, 0) + IIF(p3 <> '', 1, 0) + IIF(p4 <> '', 1, 0)
           + IIF(p5 <> '', 1, 0);
  todos = IIF(COALESCE(CUALQUIERA, 'S') = 'S', 'N', 'S');
  bloqueado = IIF(UPPER(COALESCE(AMODULO, '')) = 'COMPRAS', 'K', 'N');
  IF (AFECHA IS NULL) THEN
    AFECHA = CURRENT_DATE;
  mes = DATEADD(1 - EXTRACT(DAY FROM AFECHA) DAY TO AFECHA);
  SELECT MIN(LIPR_COD) FROM LISTA_PRECIOS WHERE LIPR_PREDET = 'S' INTO :lista;

  FOR SELECT A.ARTI_COD, A.ARTI_DES, A.ARTI_DESCORTA, A.GRUP_COD, A.SUBG_COD, A.MARC_COD, A.FABR_COD,
             A.ARTI_UNIDAD, A.ESAR_COD, A.TAIV_COD, A.ARTI_CONSUMO, A.ARTI_EXIST, A.ARTI_UNDCMP, A.ARTI_CLASE,
             M.MARC_NOM
        FROM ARTICULO A
        LEFT JOIN MARCAS M ON M.MARC_COD = A.MARC_COD
       WHERE (:AESTADO = 'S' OR A.ESAR_COD <> 'I')
         AND (:AESTADO <> 'N' OR A.ESAR_COD <> :bloqueado)
      INTO :CODIGO, :DES, :descorta, :grupo_cod, :SUBGR, :marca_cod, :fabr_cod, :UNIDAD, :ESTADO, :TIVA,
           :CONSUMO, :control, :undcmp, :CLASE, :MARCA
  DO
  BEGIN
    aciertos = 0;
    REF = NULL;
    IF (patrones > 0) THEN
    BEGIN
      IF (COLUMNA = 3) THEN
      BEGIN
        /* A bar code matches alone: the best one of the article counts. */
        FOR SELECT COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = :CODIGO ORDER BY COBA_COD INTO :barra DO
        BEGIN
          texto = UPPER(barra);
          cantidad = IIF(p1 <> '' AND texto LIKE p1, 1, 0) + IIF(p2 <> '' AND texto LIKE p2, 1, 0)
                   + IIF(p3 <> '' AND texto LIKE p3, 1, 0) + IIF(p4 <> '' AND texto LIKE p4, 1, 0)
                   + IIF(p5 <> '' AND texto LIKE p5, 1, 0);
          IF (cantidad > aciertos) THEN
          BEGIN
            aciertos = cantidad;
            REF = barra;
          END
        END
      END
      ELSE
      BEGIN
        IF (COLUMNA = 0) THEN
          texto = UPPER(CODIGO);
        ELSE IF (COLUMNA = 1) THEN
          texto = UPPER(DES);
        ELSE
          texto = UPPER(CODIGO || ' ' || DES || ' ' || COALESCE(descorta, '') || ' ' || COALESCE(MARCA, ''));
        aciertos = IIF(p1 <> '' AND texto LIKE p1, 1, 0) + IIF(p2 <> '' AND texto LIKE p2, 1, 0)
                 + IIF(p3 <> '' AND texto LIKE p3, 1, 0) + IIF(p4 <> '' AND texto LIKE p4, 1, 0)
                 + IIF(p5 <> '' AND texto LIKE p5, 1, 0);
      END
    END
    IF (patrones = 0 OR (todos = 'N' AND aciertos > 0) OR (todos = 'S' AND aciertos = patrones)) THEN
    BEGIN
      IF (REF IS NULL) THEN
        SELECT FIRST 1 COBA_COD FROM BARRAS_ARTICULO WHERE ARTI_COD = :CODIGO
         ORDER BY IIF(COBA_UNIDAD = :UNIDAD, 0, 1), COBA_COD INTO :REF;
      GRUPO = NULL;
      SELECT GRUP_NOM FROM GRUPO WHERE GRUP_COD = :grupo_cod INTO :GRUPO;
      FABRICANTE = NULL;
      IF (fabr_cod IS NOT NULL) THEN
        SELECT FABR_NOM FROM FABRICANTES WHERE FABR_COD = :fabr_cod INTO :FABRICANTE;
      IVA = NULL;
      SELECT TAIV_PORC FROM TARIFA_IVA WHERE TAIV_COD = :TIVA INTO :IVA;

      EXISTEN = 0;
      EXISTENC = 0;
      IF (control <> 'N') THEN
      BEGIN
        SELECT COALESCE(SUM(ACAR_CANTIDAD), 0) FROM ACUMULADO_ARTICULO
         WHERE ARTI_COD = :CODIGO AND ACAR_TIPO = 'M' AND ACAR_FECHA < :mes
          INTO :anterior;
        SELECT COALESCE(SUM(ACAR_CANTIDAD), 0) FROM ACUMULADO_ARTICULO
         WHERE ARTI_COD = :CODIGO AND ACAR_TIPO = 'D' AND ACAR_FECHA >= :mes AND ACAR_FECHA <= :AFECHA
          INTO :cantidad;
        cantidad = cantidad + anterior;
        EXISTEN = cantidad;
        factor = NULL;
        IF (undcmp IS NOT NULL) THEN
          SELECT UNAR_FACCAN FROM UNIDAD_ARTICULO WHERE ARTI_COD = :CODIGO AND UNAR_UNIDAD = :undcmp INTO :factor;
        IF (factor IS NULL) THEN
          SELECT MAX(UNAR_FACCAN) FROM UNIDAD_ARTICULO WHERE ARTI_COD = :CODIGO INTO :factor;
        IF (factor IS NULL OR factor <= 0) THEN
          factor = 1;
        EXISTENC = COCIENTE(cantidad, factor);
      END

      PRECIO = NULL;
      IF (lista IS NOT NULL) THEN
        SELECT PRAR_FIJO FROM PRECIOS_ARTICULO
         WHERE ARTI_COD = :CODIGO AND LIPR_COD = :lista AND PRAR_ESCALAS = 'N'
          INTO :PRECIO;
      PRECIO = COALESCE(PRECIO, 0);
      SUSPEND;
    END
  END
END^

SET TERM ; ^

COMMIT;
