/* Company database: the sales-invoice search of the counter.

   BUSQUEDA_FACTURAS_REC lists the invoices of a date range for a place:
   LUGAR > 0 the invoices of that branch, LUGAR < 0 those of the point of
   sale -LUGAR, 0 every invoice. The branch of an invoice is its point of
   sale's, or its prefix's when it was not made at a point of sale.

   The text is matched against one column chosen from a fixed list by the
   name in COLUMNA ('fact_numero', 'fact_nomcliente', 'fact_detclinom',
   'fact_ordencli', 'vend_cod'); any other name finds nothing. Every value
   is a parameter compared in place: nothing is ever turned into SQL text.
   CUALQUIERA 'S': the text may appear in any position; otherwise the
   column starts with it (a number also without its leading zeros, or
   after its prefix: "15" and "FV15" find FV 00000015; a salesperson code
   must be equal). An empty text takes every invoice of the range.

   COPIAS is how many times the invoice has been printed (0: never).

   The rows come newest first and each is found as the reader asks for it,
   so the first rows the cashier sees cost what they are, whatever the size
   of the range or of the table:
   - text from the start of the number, the customer, the customer's order
     or the reference: indices on the day followed by the column's text,
     one day after the other, newest first;
   - a salesperson's code: down an index of the code and the date;
   - text in any position, or no text: down IX_FACTURAS_FECHA_DESC, the text
     tested on each invoice of the range as far as the reader asks. (Each
     day's invoices read through the index of the date and the matches
     sorted was measured too: it costs less per invoice, but reads a whole
     day before the first row, more than the descending walk reads for the
     rows a grid shows unless the text is rare.)
   The column searched is chosen once, as a number, before the invoices are
   read: comparing its name on every invoice of the walk cost more than
   testing the text itself.
   The place is tested inside each of these reads, so invoices of other
   branches never leave them; the point's name, the customer's city and the
   copies are added to the rows kept only. */

CREATE DESCENDING INDEX IX_FACTURAS_FECHA_DESC ON FACTURAS (FACT_FECHA, FACT_ID);

/* The day as 'YYYY-MM-DD', then the text as the search compares it. */
CREATE INDEX IX_FACTURAS_DIA_NUMERO ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(FACT_NUMERO));
CREATE INDEX IX_FACTURAS_DIA_PREFNUMERO ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(PREF_PRE || FACT_NUMERO));
CREATE INDEX IX_FACTURAS_DIA_NUMERO_SC ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || TRIM(LEADING '0' FROM FACT_NUMERO));
CREATE INDEX IX_FACTURAS_DIA_PREFNUMERO_SC ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
               || UPPER(PREF_PRE || TRIM(LEADING '0' FROM FACT_NUMERO)));
CREATE INDEX IX_FACTURAS_DIA_CLIENTE ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(FACT_NOMCLIENTE));
CREATE INDEX IX_FACTURAS_DIA_REFERENCIA ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(FACT_DETCLINOM));
/* A salesperson's invoices newest first, read only as far as the grid asks. */
CREATE DESCENDING INDEX IX_FACTURAS_VENDEDOR_FECHA ON FACTURAS (VEND_COD, FACT_FECHA, FACT_ID);
CREATE INDEX IX_FACTURAS_DIA_ORDEN ON FACTURAS
  COMPUTED BY (CAST(FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(FACT_ORDENCLI));

SET TERM ^ ;

CREATE PROCEDURE BUSQUEDA_FACTURAS_REC (
    LUGAR INTEGER, DESDE DATE, HASTA DATE, TEXTO VARCHAR(100), COLUMNA VARCHAR(31), CUALQUIERA CHAR(1))
RETURNS (
    FACT_ID INTEGER,
    PREF_PRE VARCHAR(4),
    FACT_NUMERO VARCHAR(10),
    FACT_FECHA DATE,
    FACT_NOMCLIENTE VARCHAR(100),
    VEND_COD INTEGER,
    PTVT_NOM VARCHAR(60),
    FACT_DETCLINOM VARCHAR(60),
    CIUD_COD VARCHAR(40),
    FACT_IVAMONTO NUMERIC(15,2),
    FACT_TOTAL NUMERIC(15,2),
    FACT_CUFE VARCHAR(120),
    FACT_ESTADO SMALLINT,
    FACT_ANULADO CHAR(1),
    COPIAS INTEGER,
    FACT_ESTOBS VARCHAR(200),
    TERC_NIT VARCHAR(20))
AS
  DECLARE col VARCHAR(31);
  DECLARE tipo SMALLINT;
  DECLARE patron VARCHAR(100);
  DECLARE sin_ceros VARCHAR(100);
  DECLARE todo SMALLINT;
  DECLARE sucursal INTEGER;
  DECLARE punto INTEGER;
  DECLARE sep CHAR(1) CHARACTER SET ISO8859_1;
  DECLARE puntos_sucursal VARCHAR(8000) CHARACTER SET ISO8859_1;
  DECLARE puntos_con_sucursal VARCHAR(8000) CHARACTER SET ISO8859_1;
  DECLARE prefijos_sucursal VARCHAR(8000) CHARACTER SET ISO8859_1;
  DECLARE id_punto INTEGER;
  DECLARE sucursal_punto INTEGER;
  DECLARE prefijo VARCHAR(4);
  DECLARE vendedor INTEGER;
  DECLARE dia DATE;
  DECLARE primer_dia DATE;
  DECLARE prefijo_dia CHAR(10) CHARACTER SET ISO8859_1;
  DECLARE numero VARCHAR(111);
  DECLARE numero_sc VARCHAR(111);
  DECLARE pref_numero_sc VARCHAR(111);
  DECLARE cliente VARCHAR(111);
  DECLARE referencia VARCHAR(111);
  DECLARE orden VARCHAR(111);
  DECLARE punto_a1 INTEGER;
  DECLARE punto_a2 INTEGER;
  DECLARE punto_a3 INTEGER;
  DECLARE punto_a4 INTEGER;
  DECLARE puntos_a INTEGER = 0;
  DECLARE punto_o1 INTEGER;
  DECLARE punto_o2 INTEGER;
  DECLARE punto_o3 INTEGER;
  DECLARE punto_o4 INTEGER;
  DECLARE punto_o5 INTEGER;
  DECLARE punto_o6 INTEGER;
  DECLARE punto_o7 INTEGER;
  DECLARE punto_o8 INTEGER;
  DECLARE puntos_o INTEGER = 0;
  DECLARE listas_largas SMALLINT = 0;
  DECLARE punto1 INTEGER;
  DECLARE punto2 INTEGER;
  DECLARE punto3 INTEGER;
  DECLARE punto4 INTEGER;
  DECLARE nombre1 VARCHAR(60);
  DECLARE nombre2 VARCHAR(60);
  DECLARE nombre3 VARCHAR(60);
  DECLARE nombre4 VARCHAR(60);
BEGIN
  col = LOWER(TRIM(COALESCE(COLUMNA, '')));
  IF (col NOT IN ('fact_numero', 'fact_nomcliente', 'fact_detclinom', 'fact_ordencli', 'vend_cod')) THEN
    EXIT;
  IF (DESDE IS NULL OR HASTA IS NULL) THEN
    EXIT;
  patron = UPPER(TRIM(COALESCE(TEXTO, '')));
  sin_ceros = TRIM(LEADING '0' FROM patron);
  todo = IIF(COALESCE(CUALQUIERA, 'N') = 'S', 1, 0);
  tipo = IIF(patron = '', 0, DECODE(col, 'fact_numero', 1, 'fact_nomcliente', 2, 'fact_detclinom', 3,
                                    'fact_ordencli', 4, 5));
  sucursal = IIF(COALESCE(LUGAR, 0) > 0, LUGAR, NULL);
  punto = IIF(COALESCE(LUGAR, 0) < 0, -LUGAR, NULL);

  /* The branch of an invoice is its point's or, when its point has no
     branch, its prefix's: the points of the branch, the points that have a
     branch and the prefixes of the branch are read once, as lists between
     separators, so each invoice is tested without a look-up. Up to four
     points of the branch and eight of the other branches are also kept one
     by one and compared as numbers: an invoice's point is then placed
     without building its text (which cost more than reading the invoice),
     and only an invoice without a point, or whose point has no branch,
     looks for its prefix in the list. A company with more points than that
     has its invoices tested through the lists of points. */
  sep = ASCII_CHAR(1);
  puntos_sucursal = sep;
  puntos_con_sucursal = sep;
  prefijos_sucursal = sep;
  IF (sucursal IS NOT NULL) THEN
  BEGIN
    FOR SELECT PTVT_ID, SUCU_ID FROM PUNTO_VENTA WHERE SUCU_ID IS NOT NULL INTO :id_punto, :sucursal_punto DO
    BEGIN
      puntos_con_sucursal = puntos_con_sucursal || id_punto || sep;
      IF (sucursal_punto = sucursal) THEN
      BEGIN
        puntos_sucursal = puntos_sucursal || id_punto || sep;
        puntos_a = puntos_a + 1;
        IF (puntos_a = 1) THEN punto_a1 = id_punto;
        ELSE IF (puntos_a = 2) THEN punto_a2 = id_punto;
        ELSE IF (puntos_a = 3) THEN punto_a3 = id_punto;
        ELSE IF (puntos_a = 4) THEN punto_a4 = id_punto;
      END
      ELSE
      BEGIN
        puntos_o = puntos_o + 1;
        IF (puntos_o = 1) THEN punto_o1 = id_punto;
        ELSE IF (puntos_o = 2) THEN punto_o2 = id_punto;
        ELSE IF (puntos_o = 3) THEN punto_o3 = id_punto;
        ELSE IF (puntos_o = 4) THEN punto_o4 = id_punto;
        ELSE IF (puntos_o = 5) THEN punto_o5 = id_punto;
        ELSE IF (puntos_o = 6) THEN punto_o6 = id_punto;
        ELSE IF (puntos_o = 7) THEN punto_o7 = id_punto;
        ELSE IF (puntos_o = 8) THEN punto_o8 = id_punto;
      END
    END
    listas_largas = IIF(puntos_a > 4 OR puntos_o > 8, 1, 0);
    FOR SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = 31 AND SUCU_ID = :sucursal INTO :prefijo DO
      prefijos_sucursal = prefijos_sucursal || TRIM(TRAILING FROM prefijo) || sep;
  END

  /* Each read below hands its rows straight to the reader, with their
     customer's city and their copies (joined where the invoices come down
     an index in the order shown, looked up after the sort where a day's
     matches are sorted) and their point's name, kept for the last four
     points read: a branch's invoices are mostly of one point, every
     branch's come from a few points by turns. (The rows passed through a
     second procedure that added these cost more than the look-ups.) */

  /* A salesperson's invoices, down the index of the code and the date
     (named: the statistics of an index built on an empty table would have
     the engine sort every invoice of the range first). */
  IF (tipo = 5 AND todo = 0) THEN
  BEGIN
    BEGIN
      vendedor = CAST(patron AS INTEGER);
      WHEN ANY DO
        vendedor = NULL;
    END
    /* Only the code written as the code itself is equal: '02' or '+2' find nothing. */
    IF (vendedor IS NULL OR CAST(vendedor AS VARCHAR(11)) <> patron) THEN
      EXIT;
    FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                 F.FACT_DETCLINOM, T.TERC_CIU, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                 F.FACT_ANULADO, COALESCE(C.CPDO_COPIAS, 0), F.FACT_ESTOBS, F.TERC_NIT
          FROM FACTURAS F
            LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT
            LEFT JOIN COPIAS_DOCUMENTO C ON C.TIDO_COD = 31 AND C.CPDO_IDDOC = F.FACT_ID
          WHERE F.VEND_COD = :vendedor AND F.FACT_FECHA BETWEEN :DESDE AND :HASTA
            AND (:punto IS NULL OR F.PTVT_ID = :punto)
            AND (:sucursal IS NULL OR F.PTVT_ID IN (:punto_a1, :punto_a2, :punto_a3, :punto_a4)
                 OR (:listas_largas = 0
                     AND (F.PTVT_ID IS NULL
                          OR (F.PTVT_ID IS DISTINCT FROM :punto_o1 AND F.PTVT_ID IS DISTINCT FROM :punto_o2
                              AND F.PTVT_ID IS DISTINCT FROM :punto_o3 AND F.PTVT_ID IS DISTINCT FROM :punto_o4
                              AND F.PTVT_ID IS DISTINCT FROM :punto_o5 AND F.PTVT_ID IS DISTINCT FROM :punto_o6
                              AND F.PTVT_ID IS DISTINCT FROM :punto_o7 AND F.PTVT_ID IS DISTINCT FROM :punto_o8))
                     AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0)
                 OR (:listas_largas = 1
                     AND (POSITION(:sep || F.PTVT_ID || :sep IN :puntos_sucursal) > 0
                          OR (COALESCE(POSITION(:sep || F.PTVT_ID || :sep IN :puntos_con_sucursal), 0) = 0
                              AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0))))
          PLAN JOIN (JOIN (F ORDER IX_FACTURAS_VENDEDOR_FECHA, T INDEX (PK_TERCEROS)), C INDEX (PK_COPIAS_DOCUMENTO))
          ORDER BY F.VEND_COD DESC, F.FACT_FECHA DESC, F.FACT_ID DESC
          INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :id_punto,
               :FACT_DETCLINOM, :CIUD_COD, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
               :FACT_ANULADO, :COPIAS, :FACT_ESTOBS, :TERC_NIT DO
    BEGIN
      IF (id_punto IS NOT DISTINCT FROM punto1) THEN PTVT_NOM = nombre1;
      ELSE IF (id_punto IS NOT DISTINCT FROM punto2) THEN PTVT_NOM = nombre2;
      ELSE IF (id_punto IS NOT DISTINCT FROM punto3) THEN PTVT_NOM = nombre3;
      ELSE IF (id_punto IS NOT DISTINCT FROM punto4) THEN PTVT_NOM = nombre4;
      ELSE
      BEGIN
        PTVT_NOM = NULL;
        SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = :id_punto INTO :PTVT_NOM;
        punto4 = punto3; nombre4 = nombre3;
        punto3 = punto2; nombre3 = nombre2;
        punto2 = punto1; nombre2 = nombre1;
        punto1 = id_punto; nombre1 = PTVT_NOM;
      END
      SUSPEND;
    END
    EXIT;
  END

  /* Text from the start: day by day, only days that have invoices, through
     the indices of the day followed by the text. The one searched column
     gets the day and the text as its key; the others a key that no invoice
     has (every key starts with its day's digits), so their indices find
     nothing. Each term tests the kind of text first: the engine tests every
     invoice an index finds against the whole condition again, and without
     that test each one had the seven keys built from its columns. */
  IF (tipo > 0 AND todo = 0) THEN
  BEGIN
    /* The calendar days between the range's first and last invoice, newest
       first; a day without invoices costs one look-up of the date. (The
       newest day before the one just read, asked again each day, costs more
       the further the range reaches.) */
    dia = (SELECT MAX(F.FACT_FECHA) FROM FACTURAS F WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA);
    primer_dia = (SELECT MIN(F.FACT_FECHA) FROM FACTURAS F WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA);
    WHILE (dia >= primer_dia) DO
    BEGIN
      IF (EXISTS (SELECT 1 FROM FACTURAS F WHERE F.FACT_FECHA = :dia)) THEN
      BEGIN
        prefijo_dia = CAST(dia AS CHAR(10) CHARACTER SET ISO8859_1);
        numero = IIF(tipo = 1, prefijo_dia || patron, '~');
        numero_sc = IIF(tipo = 1 AND sin_ceros <> '', prefijo_dia || sin_ceros, '~');
        pref_numero_sc = IIF(tipo = 1 AND sin_ceros <> '', prefijo_dia || patron, '~');
        cliente = IIF(tipo = 2, prefijo_dia || patron, '~');
        referencia = IIF(tipo = 3, prefijo_dia || patron, '~');
        orden = IIF(tipo = 4, prefijo_dia || patron, '~');
        FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                   F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                   F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
            FROM FACTURAS F
            WHERE ((:tipo = 1 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_NUMERO)
                                    STARTING WITH :numero)
                   OR (:tipo = 1 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
                                       || UPPER(F.PREF_PRE || F.FACT_NUMERO) STARTING WITH :numero)
                   OR (:tipo = 1 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
                                       || TRIM(LEADING '0' FROM F.FACT_NUMERO) STARTING WITH :numero_sc)
                   OR (:tipo = 1 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
                                       || UPPER(F.PREF_PRE || TRIM(LEADING '0' FROM F.FACT_NUMERO))
                                       STARTING WITH :pref_numero_sc)
                   OR (:tipo = 2 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_NOMCLIENTE)
                                       STARTING WITH :cliente)
                   OR (:tipo = 3 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_DETCLINOM)
                                       STARTING WITH :referencia)
                   OR (:tipo = 4 AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_ORDENCLI)
                                       STARTING WITH :orden))
              AND (:punto IS NULL OR F.PTVT_ID = :punto)
              AND (:sucursal IS NULL OR F.PTVT_ID IN (:punto_a1, :punto_a2, :punto_a3, :punto_a4)
                   OR (:listas_largas = 0
                       AND (F.PTVT_ID IS NULL
                            OR (F.PTVT_ID IS DISTINCT FROM :punto_o1 AND F.PTVT_ID IS DISTINCT FROM :punto_o2
                                AND F.PTVT_ID IS DISTINCT FROM :punto_o3 AND F.PTVT_ID IS DISTINCT FROM :punto_o4
                                AND F.PTVT_ID IS DISTINCT FROM :punto_o5 AND F.PTVT_ID IS DISTINCT FROM :punto_o6
                                AND F.PTVT_ID IS DISTINCT FROM :punto_o7 AND F.PTVT_ID IS DISTINCT FROM :punto_o8))
                       AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0)
                   OR (:listas_largas = 1
                       AND (POSITION(:sep || F.PTVT_ID || :sep IN :puntos_sucursal) > 0
                            OR (COALESCE(POSITION(:sep || F.PTVT_ID || :sep IN :puntos_con_sucursal), 0) = 0
                                AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0))))
            ORDER BY F.FACT_ID DESC
            INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :id_punto,
                 :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
                 :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
        BEGIN
          /* Looked up after the day's matches are sorted: joined, they made
             every row sorted wider. */
          IF (id_punto IS NOT DISTINCT FROM punto1) THEN PTVT_NOM = nombre1;
          ELSE IF (id_punto IS NOT DISTINCT FROM punto2) THEN PTVT_NOM = nombre2;
          ELSE IF (id_punto IS NOT DISTINCT FROM punto3) THEN PTVT_NOM = nombre3;
          ELSE IF (id_punto IS NOT DISTINCT FROM punto4) THEN PTVT_NOM = nombre4;
          ELSE
          BEGIN
            PTVT_NOM = NULL;
            SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = :id_punto INTO :PTVT_NOM;
            punto4 = punto3; nombre4 = nombre3;
            punto3 = punto2; nombre3 = nombre2;
            punto2 = punto1; nombre2 = nombre1;
            punto1 = id_punto; nombre1 = PTVT_NOM;
          END
          CIUD_COD = NULL;
          SELECT TERC_CIU FROM TERCEROS WHERE TERC_NIT = :TERC_NIT INTO :CIUD_COD;
          COPIAS = 0;
          SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = :FACT_ID INTO :COPIAS;
          COPIAS = COALESCE(COPIAS, 0);
          SUSPEND;
        END
      END
      dia = dia - 1;
    END
    EXIT;
  END

  /* Text in any position, or no text: the range newest first, down the
     descending index of the date, as far as the reader asks. The column
     is picked by one DECODE on the number of the column: a chain of tests,
     one per column, cost about a third of reading the invoice itself, on
     every invoice the walk reads. */
  FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
             F.FACT_DETCLINOM, T.TERC_CIU, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
             F.FACT_ANULADO, COALESCE(C.CPDO_COPIAS, 0), F.FACT_ESTOBS, F.TERC_NIT
      FROM FACTURAS F
        LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT
        LEFT JOIN COPIAS_DOCUMENTO C ON C.TIDO_COD = 31 AND C.CPDO_IDDOC = F.FACT_ID
      WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA
        AND (:tipo = 0
          OR DECODE(:tipo, 2, F.FACT_NOMCLIENTE, 3, F.FACT_DETCLINOM, 4, F.FACT_ORDENCLI,
                    1, COALESCE(F.PREF_PRE, '') || F.FACT_NUMERO, CAST(F.VEND_COD AS VARCHAR(11))) CONTAINING :patron)
        AND (:punto IS NULL OR F.PTVT_ID = :punto)
        AND (:sucursal IS NULL OR F.PTVT_ID IN (:punto_a1, :punto_a2, :punto_a3, :punto_a4)
             OR (:listas_largas = 0
                 AND (F.PTVT_ID IS NULL
                      OR (F.PTVT_ID IS DISTINCT FROM :punto_o1 AND F.PTVT_ID IS DISTINCT FROM :punto_o2
                          AND F.PTVT_ID IS DISTINCT FROM :punto_o3 AND F.PTVT_ID IS DISTINCT FROM :punto_o4
                          AND F.PTVT_ID IS DISTINCT FROM :punto_o5 AND F.PTVT_ID IS DISTINCT FROM :punto_o6
                          AND F.PTVT_ID IS DISTINCT FROM :punto_o7 AND F.PTVT_ID IS DISTINCT FROM :punto_o8))
                 AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0)
             OR (:listas_largas = 1
                 AND (POSITION(:sep || F.PTVT_ID || :sep IN :puntos_sucursal) > 0
                      OR (COALESCE(POSITION(:sep || F.PTVT_ID || :sep IN :puntos_con_sucursal), 0) = 0
                          AND POSITION(:sep || TRIM(TRAILING FROM F.PREF_PRE) || :sep IN :prefijos_sucursal) > 0))))
      PLAN JOIN (JOIN (F ORDER IX_FACTURAS_FECHA_DESC, T INDEX (PK_TERCEROS)), C INDEX (PK_COPIAS_DOCUMENTO))
      ORDER BY F.FACT_FECHA DESC, F.FACT_ID DESC
      INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :id_punto,
           :FACT_DETCLINOM, :CIUD_COD, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
           :FACT_ANULADO, :COPIAS, :FACT_ESTOBS, :TERC_NIT DO
  BEGIN
    IF (id_punto IS NOT DISTINCT FROM punto1) THEN PTVT_NOM = nombre1;
    ELSE IF (id_punto IS NOT DISTINCT FROM punto2) THEN PTVT_NOM = nombre2;
    ELSE IF (id_punto IS NOT DISTINCT FROM punto3) THEN PTVT_NOM = nombre3;
    ELSE IF (id_punto IS NOT DISTINCT FROM punto4) THEN PTVT_NOM = nombre4;
    ELSE
    BEGIN
      PTVT_NOM = NULL;
      SELECT PTVT_NOM FROM PUNTO_VENTA WHERE PTVT_ID = :id_punto INTO :PTVT_NOM;
      punto4 = punto3; nombre4 = nombre3;
      punto3 = punto2; nombre3 = nombre2;
      punto2 = punto1; nombre2 = nombre1;
      punto1 = id_punto; nombre1 = PTVT_NOM;
    END
    SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
