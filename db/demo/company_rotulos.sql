/* Demo: the letterhead and the users of every layout of the demo, so that
   each prints what it holds under its name.
   - The item "NOMBRE COMPANIA" prints the user's branch for a user who has
     one (both demo users have: PRINCIPAL, NORTE), and the company's name
     only for one who has none. So the head of each layout names the
     company itself, as a text of the layout in the item's place and font
     (in its size, or smaller where the layout's title follows on the same
     line), and the item goes to the line under it, captioned "Sucursal:":
     after the company's tax number where the layout prints it, else at the
     head's left edge.
   - "USUARIO REGISTRO" is who stored the document (its insert audit row),
     "NOMBRE USUARIO" who prints it: a layout that prints either without a
     caption on the line of the first gets "Registró:" before it (and its
     date beside it) and "Imprimió:" before the second, which a layout that
     prints no user who prints gets on that line.
   This file runs after every other demo file that makes a layout. */

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tipo INTEGER;
  DECLARE pref VARCHAR(6);
  DECLARE x INTEGER;
  DECLARE y INTEGER;
  DECLARE fuente VARCHAR(60);
  DECLARE tamano INTEGER;
  DECLARE nit_x INTEGER;
  DECLARE nit_y INTEGER;
  DECLARE linea_x INTEGER;
  DECLARE linea_y INTEGER;
  DECLARE n INTEGER;
  DECLARE titulo_x INTEGER;
BEGIN
  FOR SELECT TIDO_COD, PREF_PRE, DAFO_POSX, DAFO_POSY, DAFO_FONT, DAFO_FSIZE FROM FORMATO_DATOS
      WHERE DAFO_DATO = 'NOMBRE COMPANIA' AND DAFO_IMPRIME = 'S'
        AND NOT EXISTS (SELECT 1 FROM FORMATO_LINEAS L WHERE L.TIDO_COD = FORMATO_DATOS.TIDO_COD
                          AND L.PREF_PRE = FORMATO_DATOS.PREF_PRE AND L.FOLI_CADENA = 'Sucursal:')
      INTO :tipo, :pref, :x, :y, :fuente, :tamano DO
  BEGIN
    nit_x = NULL;
    nit_y = NULL;
    SELECT FIRST 1 DAFO_POSX, DAFO_POSY FROM FORMATO_DATOS
      WHERE TIDO_COD = :tipo AND PREF_PRE = :pref AND DAFO_DATO = 'NIT COMPANIA' AND DAFO_IMPRIME = 'S'
      INTO :nit_x, :nit_y;
    /* the name in the item's size, smaller where a title of the layout follows it on its line (the name takes
       about 45 layout units a point) */
    titulo_x = NULL;
    SELECT MIN(FOLI_POSX) FROM FORMATO_LINEAS
      WHERE TIDO_COD = :tipo AND PREF_PRE = :pref AND FOLI_TIPO = 'T' AND ABS(FOLI_POSY - :y) < 25 AND FOLI_POSX > :x
      INTO :titulo_x;
    IF (tamano IS NULL) THEN
      SELECT FORM_FSIZE FROM FORMATOS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref INTO :tamano;
    IF (titulo_x IS NOT NULL AND (titulo_x - x - 20) / 45 < tamano) THEN
      tamano = (titulo_x - x - 20) / 45;
    linea_x = COALESCE(nit_x + 260, x);
    linea_y = COALESCE(nit_y, y + 40);
    SELECT COALESCE(MAX(FOLI_ITEM), 0) FROM FORMATO_LINEAS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref INTO :n;
    INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
        FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE)
      VALUES (:tipo, :pref, :n + 1, 'T', :x, :y, 0, 0, 'DISTRIBUIDORA KETROVA DEMO S.A.S.', :fuente, :tamano, 'N', 'N');
    INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
        FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE)
      VALUES (:tipo, :pref, :n + 2, 'T', :linea_x, :linea_y, 0, 0, 'Sucursal:', NULL, NULL, 'N', 'N');
    UPDATE FORMATO_DATOS SET DAFO_POSX = :linea_x + 120, DAFO_POSY = :linea_y, DAFO_FONT = NULL, DAFO_FSIZE = NULL,
        DAFO_LONG = 30
      WHERE TIDO_COD = :tipo AND PREF_PRE = :pref AND DAFO_DATO = 'NOMBRE COMPANIA';
  END
END^
SET TERM ; ^

COMMIT;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE tipo INTEGER;
  DECLARE pref VARCHAR(6);
  DECLARE x INTEGER;
  DECLARE y INTEGER;
  DECLARE n INTEGER;
  DECLARE ux INTEGER;
BEGIN
  FOR SELECT D.TIDO_COD, D.PREF_PRE, D.DAFO_POSX, D.DAFO_POSY FROM FORMATO_DATOS D
      WHERE D.DAFO_DATO = 'USUARIO REGISTRO' AND D.DAFO_IMPRIME = 'S'
        AND NOT EXISTS (SELECT 1 FROM FORMATO_LINEAS L WHERE L.TIDO_COD = D.TIDO_COD AND L.PREF_PRE = D.PREF_PRE
                          AND L.FOLI_TIPO = 'T' AND ABS(L.FOLI_POSY - D.DAFO_POSY) < 20
                          AND L.FOLI_POSX < D.DAFO_POSX + 1)
      INTO :tipo, :pref, :x, :y DO
  BEGIN
    SELECT COALESCE(MAX(FOLI_ITEM), 0) FROM FORMATO_LINEAS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref INTO :n;
    INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
        FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE)
      VALUES (:tipo, :pref, :n + 1, 'T', :x, :y, 0, 0, 'Registró:', NULL, 7, 'N', 'N');
    UPDATE FORMATO_DATOS SET DAFO_POSX = DAFO_POSX + 120
      WHERE TIDO_COD = :tipo AND PREF_PRE = :pref AND DAFO_POSY = :y AND DAFO_POSX >= :x
        AND DAFO_DATO IN ('USUARIO REGISTRO', 'FECHA REGISTRO', 'HORA REGISTRO');
    /* caption and value on every page, where the layout puts them (a closing item would follow the lines) */
    UPDATE FORMATO_DATOS SET DAFO_LIQUIDA = 'N'
      WHERE TIDO_COD = :tipo AND PREF_PRE = :pref AND DAFO_POSY = :y
        AND DAFO_DATO IN ('USUARIO REGISTRO', 'FECHA REGISTRO', 'HORA REGISTRO', 'NOMBRE USUARIO');
    /* who prints, on the same line */
    ux = NULL;
    SELECT FIRST 1 DAFO_POSX FROM FORMATO_DATOS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref
        AND DAFO_DATO = 'NOMBRE USUARIO' AND DAFO_IMPRIME = 'S' AND DAFO_POSY = :y
      INTO :ux;
    IF (ux IS NULL AND NOT EXISTS (SELECT 1 FROM FORMATO_DATOS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref
                                     AND DAFO_DATO IN ('NOMBRE USUARIO', 'CODIGO USUARIO') AND DAFO_IMPRIME = 'S')) THEN
    BEGIN
      ux = 1040;
      INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_FORMATO,
          DAFO_LONG, DAFO_INI, DAFO_REPITE, DAFO_FSIZE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_ITEM)
        SELECT :tipo, :pref, 'NOMBRE USUARIO', 'S', :ux, :y, NULL, 30, 1, 'N', 7, 'N', 'N',
               COALESCE(MAX(DAFO_ITEM), 0) + 1
          FROM FORMATO_DATOS WHERE TIDO_COD = :tipo AND PREF_PRE = :pref;
    END
    IF (ux IS NOT NULL) THEN
      INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_POSX, FOLI_POSY, FOLI_X, FOLI_Y,
          FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, FOLI_LIQUIDA, FOLI_REPITE)
        VALUES (:tipo, :pref, :n + 2, 'T', :ux - 120, :y, 0, 0, 'Imprimió:', NULL, 7, 'N', 'N');
  END
END^
SET TERM ; ^

COMMIT;
