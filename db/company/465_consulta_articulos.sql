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
   (LIPR_PREDET 'S'), not a quantity scale.

   The text of column 2 is kept upper-cased in ARTI_BUSCA by the triggers
   below (the article's own, and the brand's when it is renamed), so the
   search compares it as it is stored instead of building it for every
   article; the patterns are tested in the select itself and only the
   articles found go through the look-ups of their other columns. Column 2
   reads the copy of the columns it needs in the narrow ARTICULO_BUSQUEDA
   (468_busqueda_articulos.sql), under the same names. */

SET TERM ^ ;

CREATE TRIGGER ARTICULO_BUSCA FOR ARTICULO ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  NEW.ARTI_BUSCA = UPPER(NEW.ARTI_COD || ' ' || NEW.ARTI_DES || ' ' || COALESCE(NEW.ARTI_DESCORTA, '') || ' '
                         || COALESCE((SELECT MARC_NOM FROM MARCAS WHERE MARC_COD = NEW.MARC_COD), ''));
END^

CREATE TRIGGER MARCAS_BUSCA FOR MARCAS ACTIVE AFTER UPDATE POSITION 0
AS
DECLARE VARIABLE R INTEGER;
BEGIN
  IF (NEW.MARC_NOM IS DISTINCT FROM OLD.MARC_NOM) THEN
  BEGIN
    /* Not a change of the articles for their audit (400_articulos.sql). */
    R = RDB$SET_CONTEXT('USER_TRANSACTION', 'ARTICULO_SOLO_BUSQUEDA', 'S');
    UPDATE ARTICULO SET ARTI_BUSCA = NULL WHERE MARC_COD = NEW.MARC_COD;
    R = RDB$SET_CONTEXT('USER_TRANSACTION', 'ARTICULO_SOLO_BUSQUEDA', NULL);
  END
END^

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
  DECLARE encontrado CHAR(1);
  DECLARE campo VARCHAR(20);
  DECLARE ref_unidad VARCHAR(50);
  DECLARE enlace VARCHAR(5);
  DECLARE filtro VARCHAR(600);
  DECLARE sentencia VARCHAR(2000);
  DECLARE origen VARCHAR(20);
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

  /* The select holds only the tests of the patterns given, written from
     fixed pieces; every value goes in as a parameter. */
  campo = DECODE(COLUMNA, 0, 'UPPER(A.ARTI_COD)', 1, 'UPPER(A.ARTI_DES)', 3, 'UPPER(B.COBA_COD)', 'A.ARTI_BUSCA');
  /* Bar codes: an article with one that some pattern matches; the loop below weighs them. */
  enlace = IIF(todos = 'S' AND COLUMNA <> 3, ' AND ', ' OR ');
  filtro = '';
  IF (p1 <> '') THEN filtro = filtro || IIF(filtro = '', '', enlace) || campo || ' LIKE :p1';
  IF (p2 <> '') THEN filtro = filtro || IIF(filtro = '', '', enlace) || campo || ' LIKE :p2';
  IF (p3 <> '') THEN filtro = filtro || IIF(filtro = '', '', enlace) || campo || ' LIKE :p3';
  IF (p4 <> '') THEN filtro = filtro || IIF(filtro = '', '', enlace) || campo || ' LIKE :p4';
  IF (p5 <> '') THEN filtro = filtro || IIF(filtro = '', '', enlace) || campo || ' LIKE :p5';
  IF (filtro <> '' AND COLUMNA = 3) THEN
    filtro = 'EXISTS (SELECT 1 FROM BARRAS_ARTICULO B WHERE B.ARTI_COD = A.ARTI_COD AND (' || filtro || '))';
  origen = IIF(COALESCE(COLUMNA, 2) NOT IN (0, 1, 3) AND filtro <> '', 'ARTICULO_BUSQUEDA', 'ARTICULO');
  sentencia = 'SELECT A.ARTI_COD, A.ARTI_DES, A.SUBG_COD, A.ARTI_UNIDAD, A.ESAR_COD, A.TAIV_COD, A.ARTI_CONSUMO, '
           || 'A.ARTI_EXIST, A.ARTI_UNDCMP, A.ARTI_CLASE, '
           /* the narrow copy carries the names; the article itself looks them up */
           || IIF(origen = 'ARTICULO_BUSQUEDA', 'A.GRUP_NOM, A.MARC_NOM, A.FABR_NOM, A.TAIV_PORC, ',
                  '(SELECT GRUP_NOM FROM GRUPO G WHERE G.GRUP_COD = A.GRUP_COD), '
               || '(SELECT MARC_NOM FROM MARCAS M WHERE M.MARC_COD = A.MARC_COD), '
               || '(SELECT FABR_NOM FROM FABRICANTES F WHERE F.FABR_COD = A.FABR_COD), '
               || '(SELECT TAIV_PORC FROM TARIFA_IVA T WHERE T.TAIV_COD = A.TAIV_COD), ')
           || '(SELECT FIRST 1 X.COBA_COD FROM BARRAS_ARTICULO X WHERE X.ARTI_COD = A.ARTI_COD '
           || 'ORDER BY IIF(X.COBA_UNIDAD = A.ARTI_UNIDAD, 0, 1), X.COBA_COD), '
           || '(SELECT P.PRAR_FIJO FROM PRECIOS_ARTICULO P WHERE P.ARTI_COD = A.ARTI_COD '
           || 'AND P.LIPR_COD = :l AND P.PRAR_ESCALAS = ''N''), '
           /* every parameter named must be used: the patterns not tested stand here, read once per row found */
           || 'COALESCE(CAST(:p1 AS VARCHAR(302)), CAST(:p2 AS VARCHAR(302)), CAST(:p3 AS VARCHAR(302)), '
           || 'CAST(:p4 AS VARCHAR(302)), CAST(:p5 AS VARCHAR(302))) '
           /* the patterns first: the tests are made in the order written, and the state is then tested only
              on the few articles they find instead of on every article */
           || 'FROM ' || origen || ' A WHERE ' || IIF(filtro = '', '', '(' || filtro || ') AND ')
           || '(:e = ''S'' OR A.ESAR_COD <> ''I'') AND (:e <> ''N'' OR A.ESAR_COD <> :b)';

  FOR EXECUTE STATEMENT (sentencia)
      (e := :AESTADO, b := :bloqueado, l := :lista, p1 := :p1, p2 := :p2, p3 := :p3, p4 := :p4, p5 := :p5)
      INTO :CODIGO, :DES, :SUBGR, :UNIDAD, :ESTADO, :TIVA, :CONSUMO, :control, :undcmp, :CLASE,
           :GRUPO, :MARCA, :FABRICANTE, :IVA, :barra, :PRECIO, :texto
  DO
  BEGIN
    ref_unidad = barra;
    REF = NULL;
    encontrado = 'S';
    IF (patrones > 0 AND COLUMNA = 3) THEN
    BEGIN
      /* A bar code matches alone: the best one of the article counts. */
      aciertos = 0;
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
      encontrado = IIF((todos = 'N' AND aciertos > 0) OR (todos = 'S' AND aciertos = patrones), 'S', 'N');
    END
    IF (encontrado = 'S') THEN
    BEGIN
      /* No bar code searched: one of the main unit first. */
      IF (REF IS NULL) THEN
        REF = ref_unidad;

      EXISTEN = 0;
      EXISTENC = 0;
      IF (control <> 'N') THEN
      BEGIN
        /* The months before the date's own, then its days up to the date. */
        SELECT COALESCE(SUM(ACAR_CANTIDAD), 0) FROM ACUMULADO_ARTICULO
         WHERE ARTI_COD = :CODIGO
           AND ((ACAR_TIPO = 'M' AND ACAR_FECHA < :mes) OR (ACAR_TIPO = 'D' AND ACAR_FECHA >= :mes AND ACAR_FECHA <= :AFECHA))
          INTO :cantidad;
        EXISTEN = cantidad;
        /* No stock is no stock in any packaging: the packaging is read only for a quantity. */
        IF (cantidad <> 0) THEN
        BEGIN
          factor = NULL;
          IF (undcmp IS NOT NULL) THEN
            SELECT UNAR_FACCAN FROM UNIDAD_ARTICULO WHERE ARTI_COD = :CODIGO AND UNAR_UNIDAD = :undcmp INTO :factor;
          IF (factor IS NULL) THEN
            SELECT MAX(UNAR_FACCAN) FROM UNIDAD_ARTICULO WHERE ARTI_COD = :CODIGO INTO :factor;
          IF (factor IS NULL OR factor <= 0) THEN
            factor = 1;
          EXISTENC = COCIENTE(cantidad, factor);
        END
      END

      PRECIO = COALESCE(PRECIO, 0);
      SUSPEND;
    END
  END
END^

SET TERM ; ^

COMMIT;
