/* Demo: every counter (sequence) of the company stands at or past the
   largest key of the column it fills, so the next key a trigger or a
   procedure takes is a new one whatever keys the demo's rows were loaded
   with. LUGARES_CONTADORES reads which column each counter fills from the
   company's own triggers, procedures and functions, by these rules:
   - "NEW.<column> = NEXT VALUE FOR <counter>" (or GEN_ID(<counter>, n)) in
     a trigger: that column of the trigger's table;
   - an INSERT whose value holds the counter, or is a variable given the
     counter in the same body (":<variable>", until the variable takes
     another counter): the column of that value, when it belongs to a
     primary or unique key of its table (a column that refers to a row of
     another table is numbered by that table's counter);
   - a counter none of them places, named GEN_<table>_ID: the first column
     of that table's primary key (the key a CAMBIE_ID_ procedure hands to
     the program);
   - the takes these rules do not place, by name (LUGAR_CONOCIDO).
   A take or a counter no rule places is a row without DESTINO, so a new
   form of code is never left unchecked (tests/db/contadores_demo_test.cpp
   reads these rows and checks each counter against its column).
   ADELANTE_CONTADORES moves each counter forward to the largest value of
   the columns it fills; it only moves a counter forward. It runs last when
   the demo template is made (the end of this file) and again after the
   day's documents (db/demo/hoy.sql). */

SET TERM ^ ;

/* One row per column a counter fills (DESTINO, TABLE.COLUMN) and the body
   that takes it there (CUERPO; none for a counter placed by its name); a
   take or a counter no rule places has no DESTINO. */
CREATE OR ALTER PROCEDURE LUGARES_CONTADORES
RETURNS (CONTADOR VARCHAR(63) CHARACTER SET NONE, DESTINO VARCHAR(130) CHARACTER SET NONE,
    CUERPO VARCHAR(63) CHARACTER SET NONE)
AS
  DECLARE fuente BLOB SUB_TYPE TEXT CHARACTER SET NONE;
  DECLARE tabla_disparador VARCHAR(63);
  DECLARE f VARCHAR(32000) CHARACTER SET NONE;
  DECLARE p INTEGER;
  DECLARE a INTEGER;
  DECLARE b INTEGER;
  DECLARE o INTEGER;
  DECLARE i INTEGER;
  DECLARE j INTEGER;
  DECLARE k INTEGER;
  DECLARE e INTEGER;
  DECLARE q INTEGER;
  DECLARE nombre VARCHAR(130);
  DECLARE conocido VARCHAR(130) CHARACTER SET NONE;
  DECLARE paso VARCHAR(32000) CHARACTER SET NONE;
  DECLARE colocados VARCHAR(32000) CHARACTER SET NONE = ',';
  DECLARE fin INTEGER;

  /* A character of a name. */
  DECLARE FUNCTION DE_NOMBRE (C VARCHAR(1) CHARACTER SET NONE) RETURNS BOOLEAN
  AS
  BEGIN
    RETURN C <> '' AND POSITION(C IN 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$') > 0;
  END

  /* TABLE.COLUMN that the value at position Q of body F goes to, when Q lies
     in the VALUES list of the last "INSERT INTO" before it (with EXACTO, only
     when that value is EXACTO itself); NULL otherwise. */
  DECLARE FUNCTION COLUMNA_INSERTADA (F VARCHAR(32000) CHARACTER SET NONE, Q INTEGER,
      EXACTO VARCHAR(130) CHARACTER SET NONE)
  RETURNS VARCHAR(130) CHARACTER SET NONE
  AS
    DECLARE i INTEGER;
    DECLARE j INTEGER;
    DECLARE k INTEGER;
    DECLARE n INTEGER;
    DECLARE tabla VARCHAR(63) CHARACTER SET NONE;
    DECLARE columnas VARCHAR(8000) CHARACTER SET NONE;
    DECLARE c VARCHAR(1) CHARACTER SET NONE;
    DECLARE nivel INTEGER;
    DECLARE en_texto BOOLEAN;
    DECLARE desde INTEGER;
    DECLARE indice INTEGER;
  BEGIN
    i = 0;
    j = POSITION('INSERT INTO ', F);
    WHILE (j > 0 AND j < Q) DO
    BEGIN
      i = j;
      j = POSITION('INSERT INTO ', F, j + 1);
    END
    IF (i = 0) THEN RETURN NULL;
    i = i + 12;
    j = i;
    WHILE (POSITION(SUBSTRING(F FROM j FOR 1) IN 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$') > 0
           AND SUBSTRING(F FROM j FOR 1) <> '') DO
      j = j + 1;
    tabla = SUBSTRING(F FROM i FOR j - i);
    IF (SUBSTRING(F FROM j FOR 1) = ' ') THEN j = j + 1;
    IF (SUBSTRING(F FROM j FOR 1) <> '(') THEN RETURN NULL;
    k = POSITION(')', F, j);
    IF (k = 0) THEN RETURN NULL;
    columnas = SUBSTRING(F FROM j + 1 FOR k - j - 1);
    j = k + 1;
    IF (SUBSTRING(F FROM j FOR 1) = ' ') THEN j = j + 1;
    IF (SUBSTRING(F FROM j FOR 6) <> 'VALUES') THEN RETURN NULL;
    j = j + 6;
    IF (SUBSTRING(F FROM j FOR 1) = ' ') THEN j = j + 1;
    IF (SUBSTRING(F FROM j FOR 1) <> '(' OR Q <= j) THEN RETURN NULL;
    /* the values, split at the commas outside parentheses and texts */
    nivel = 1;
    en_texto = FALSE;
    indice = 0;
    j = j + 1;
    desde = j;
    WHILE (nivel > 0 AND j <= CHAR_LENGTH(F)) DO
    BEGIN
      c = SUBSTRING(F FROM j FOR 1);
      IF (en_texto) THEN
      BEGIN
        IF (c = '''') THEN en_texto = FALSE;
      END
      ELSE IF (c = '''') THEN
        en_texto = TRUE;
      ELSE IF (c = '(') THEN
        nivel = nivel + 1;
      ELSE IF (c = ')' AND nivel > 1) THEN
        nivel = nivel - 1;
      ELSE IF (c = ',' AND nivel = 1 OR c = ')') THEN
      BEGIN
        IF (c = ')') THEN nivel = 0;
        indice = indice + 1;
        IF (Q >= desde AND Q < j) THEN
        BEGIN
          IF (EXACTO IS NOT NULL AND TRIM(SUBSTRING(F FROM desde FOR j - desde)) <> EXACTO) THEN RETURN NULL;
          /* the column of the same place */
          n = 1;
          columnas = columnas || ',';
          WHILE (n < indice) DO
          BEGIN
            columnas = SUBSTRING(columnas FROM POSITION(',' IN columnas) + 1);
            n = n + 1;
          END
          RETURN tabla || '.' || TRIM(LEFT(columnas, POSITION(',' IN columnas) - 1));
        END
        desde = j + 1;
      END
      j = j + 1;
    END
    RETURN NULL;
  END

  /* Whether DESTINO (TABLE.COLUMN) belongs to a primary or unique key of
     its table. */
  DECLARE FUNCTION DE_CLAVE (DESTINO VARCHAR(130) CHARACTER SET NONE) RETURNS BOOLEAN
  AS
  BEGIN
    RETURN EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C
                     JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME
                    WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE')
                      AND C.RDB$RELATION_NAME = LEFT(:DESTINO, POSITION('.' IN :DESTINO) - 1)
                      AND S.RDB$FIELD_NAME = SUBSTRING(:DESTINO FROM POSITION('.' IN :DESTINO) + 1));
  END

  /* The column a take the rules do not place fills: '' when it numbers no
     rows, NULL when it is not one of these. */
  DECLARE FUNCTION LUGAR_CONOCIDO (C VARCHAR(63) CHARACTER SET NONE) RETURNS VARCHAR(130) CHARACTER SET NONE
  AS
  BEGIN
    /* a production tree's run, handed by PLAN_PRODUCCION_FILAS to
       EXPLOTE_ARBOL_PRODUCTO, which writes it there */
    IF (C = 'GEN_ARBOLPROD_ID') THEN RETURN 'PROD_PLANPROD_CONSOLIDADO.PRCOP_USO_CONSEC';
    /* a desk's balance slot, one of sixteen */
    IF (C = 'GEN_SALDO_PUESTO') THEN RETURN '';
    RETURN NULL;
  END

BEGIN
  FOR SELECT TRIM(RDB$TRIGGER_NAME), RDB$RELATION_NAME, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_SOURCE IS NOT NULL
      UNION ALL
      SELECT TRIM(RDB$PROCEDURE_NAME), NULL, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PROCEDURE_SOURCE IS NOT NULL
      UNION ALL
      SELECT TRIM(RDB$FUNCTION_NAME), NULL, RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS
       WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FUNCTION_SOURCE IS NOT NULL
      INTO :cuerpo, :tabla_disparador, :fuente DO
  BEGIN
    /* the body in capitals, without comments, its blanks one space each */
    f = UPPER(CAST(fuente AS VARCHAR(32000) CHARACTER SET NONE));
    a = POSITION('/*' IN f);
    WHILE (a > 0) DO
    BEGIN
      b = POSITION('*/', f, a + 2);
      IF (b = 0) THEN b = CHAR_LENGTH(f);
      f = LEFT(f, a - 1) || ' ' || SUBSTRING(f FROM b + 2);
      a = POSITION('/*' IN f);
    END
    a = POSITION('--' IN f);
    WHILE (a > 0) DO
    BEGIN
      b = POSITION(ASCII_CHAR(10), f, a);
      IF (b = 0) THEN b = CHAR_LENGTH(f) + 1;
      f = LEFT(f, a - 1) || SUBSTRING(f FROM b);
      a = POSITION('--' IN f);
    END
    f = REPLACE(REPLACE(REPLACE(f, ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' '), ASCII_CHAR(9), ' ');
    WHILE (POSITION('  ' IN f) > 0) DO
      f = REPLACE(f, '  ', ' ');
    f = REPLACE(REPLACE(REPLACE(f, 'GEN_ID (', 'GEN_ID('), ' ,', ','), '( ', '(');

    /* every counter the body takes */
    p = 1;
    WHILE (TRUE) DO
    BEGIN
      a = POSITION('NEXT VALUE FOR ', f, p);
      b = POSITION('GEN_ID(', f, p);
      IF (a = 0 AND b = 0) THEN LEAVE;
      IF (a > 0 AND (b = 0 OR a < b)) THEN
      BEGIN
        o = a;
        i = a + 15;
      END
      ELSE
      BEGIN
        o = b;
        i = b + 7;
      END
      IF (SUBSTRING(f FROM i FOR 1) = ' ') THEN i = i + 1;
      j = i;
      WHILE (DE_NOMBRE(SUBSTRING(f FROM j FOR 1))) DO
        j = j + 1;
      contador = SUBSTRING(f FROM i FOR j - i);
      p = j;
      /* GEN_ID(counter, 0) only reads it */
      paso = NULL;
      IF (o = b) THEN
      BEGIN
        k = POSITION(')', f, j);
        IF (k > 0) THEN paso = TRIM(REPLACE(SUBSTRING(f FROM j FOR k - j), ',', ''));
      END
      IF (paso IS DISTINCT FROM '0' AND EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :contador))
      THEN
      BEGIN
        k = o - 1;
        IF (SUBSTRING(f FROM k FOR 1) = ' ') THEN k = k - 1;
        IF (k > 1 AND SUBSTRING(f FROM k FOR 1) = '=' AND POSITION(SUBSTRING(f FROM k - 1 FOR 1) IN '<>!') = 0) THEN
        BEGIN
          /* assigned to NEW.<column> or to a variable */
          k = k - 1;
          IF (SUBSTRING(f FROM k FOR 1) = ' ') THEN k = k - 1;
          e = k;
          WHILE (k > 0 AND (DE_NOMBRE(SUBSTRING(f FROM k FOR 1)) OR SUBSTRING(f FROM k FOR 1) = '.')) DO
            k = k - 1;
          nombre = SUBSTRING(f FROM k + 1 FOR e - k);
          IF (nombre STARTING WITH 'NEW.' AND tabla_disparador IS NOT NULL) THEN
          BEGIN
            destino = TRIM(tabla_disparador) || '.' || SUBSTRING(nombre FROM 5);
            colocados = colocados || contador || ',';
            SUSPEND;
          END
          ELSE IF (nombre <> '') THEN
          BEGIN
            /* its uses until it takes another counter */
            fin = POSITION(' ' || nombre || ' = NEXT VALUE FOR ', f, p);
            e = POSITION(' ' || nombre || ' = GEN_ID(', f, p);
            IF (fin = 0 OR e > 0 AND e < fin) THEN fin = e;
            IF (fin = 0) THEN fin = CHAR_LENGTH(f) + 1;
            q = POSITION(':' || nombre, f, p);
            WHILE (q > 0 AND q < fin) DO
            BEGIN
              IF (NOT DE_NOMBRE(SUBSTRING(f FROM q + 1 + CHAR_LENGTH(nombre) FOR 1))) THEN
              BEGIN
                destino = COLUMNA_INSERTADA(f, q, ':' || nombre);
                IF (destino IS NOT NULL AND DE_CLAVE(destino)) THEN
                BEGIN
                  colocados = colocados || contador || ',';
                  SUSPEND;
                END
              END
              q = POSITION(':' || nombre, f, q + 1);
            END
          END
        END
        ELSE
        BEGIN
          destino = COLUMNA_INSERTADA(f, o, NULL);
          IF (destino IS NULL OR NOT DE_CLAVE(destino)) THEN
          BEGIN
            /* a take no rule places: known by name, or a row without DESTINO */
            conocido = LUGAR_CONOCIDO(contador);
            destino = NULLIF(conocido, '');
            IF (conocido IS DISTINCT FROM '') THEN SUSPEND;
            IF (conocido IS NOT NULL) THEN colocados = colocados || contador || ',';
          END
          ELSE
          BEGIN
            colocados = colocados || contador || ',';
            SUSPEND;
          END
        END
      END
    END
  END

  /* a counter none of the bodies placed: the key of the table it is named
     after, or its place known by name; a row without DESTINO otherwise */
  cuerpo = NULL;
  FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
      INTO :contador DO
    IF (POSITION(',' || contador || ',' IN colocados) = 0) THEN
    BEGIN
      destino = NULL;
      SELECT FIRST 1 TRIM(C.RDB$RELATION_NAME) || '.' || TRIM(S.RDB$FIELD_NAME)
        FROM RDB$RELATION_CONSTRAINTS C
        JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0
       WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND 'GEN_' || TRIM(C.RDB$RELATION_NAME) || '_ID' = :contador
        INTO :destino;
      conocido = LUGAR_CONOCIDO(contador);
      IF (destino IS NULL) THEN destino = NULLIF(conocido, '');
      IF (destino IS NOT NULL OR conocido IS DISTINCT FROM '') THEN SUSPEND;
    END
END^

/* Every counter forward to the largest value of the columns it fills. */
CREATE OR ALTER PROCEDURE ADELANTE_CONTADORES
AS
  DECLARE contador VARCHAR(63) CHARACTER SET NONE;
  DECLARE destino VARCHAR(130) CHARACTER SET NONE;

  /* Moves counter CONTADOR forward to the largest value of DESTINO
     (TABLE.COLUMN): an integer column, or a text column of digits. */
  DECLARE PROCEDURE ADELANTE (CONTADOR VARCHAR(63) CHARACTER SET NONE, DESTINO VARCHAR(130) CHARACTER SET NONE)
  AS
    DECLARE tabla VARCHAR(63) CHARACTER SET NONE;
    DECLARE columna VARCHAR(63) CHARACTER SET NONE;
    DECLARE tipo SMALLINT;
    DECLARE escala SMALLINT;
    DECLARE mayor BIGINT;
    DECLARE actual BIGINT;
  BEGIN
    tabla = LEFT(DESTINO, POSITION('.' IN DESTINO) - 1);
    columna = SUBSTRING(DESTINO FROM POSITION('.' IN DESTINO) + 1);
    SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS R
      JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE
     WHERE R.RDB$RELATION_NAME = :tabla AND R.RDB$FIELD_NAME = :columna
      INTO :tipo, :escala;
    IF (tipo IN (7, 8, 16) AND escala = 0) THEN
      EXECUTE STATEMENT 'SELECT MAX("' || columna || '") FROM "' || tabla || '"' INTO :mayor;
    ELSE IF (tipo IN (14, 37)) THEN
      EXECUTE STATEMENT 'SELECT MAX(CAST(TRIM("' || columna || '") AS BIGINT)) FROM "' || tabla ||
          '" WHERE TRIM("' || columna || '") SIMILAR TO ''[0-9]{1,18}''' INTO :mayor;
    IF (mayor IS NULL) THEN EXIT;
    EXECUTE STATEMENT 'SELECT GEN_ID("' || CONTADOR || '", 0) FROM RDB$DATABASE' INTO :actual;
    IF (mayor > actual) THEN
      EXECUTE STATEMENT 'SELECT GEN_ID("' || CONTADOR || '", ' || (mayor - actual) || ') FROM RDB$DATABASE'
        INTO :actual;
  END
BEGIN
  FOR SELECT DISTINCT CONTADOR, DESTINO FROM LUGARES_CONTADORES WHERE DESTINO IS NOT NULL
      INTO :contador, :destino DO
    EXECUTE PROCEDURE ADELANTE(:contador, :destino);
END^

SET TERM ; ^

COMMIT;

EXECUTE PROCEDURE ADELANTE_CONTADORES;

COMMIT;
