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

   Text matched from the start of the number, the customer, the customer's
   order or the reference finds few invoices among thousands a day: those
   are reached through indices on the day followed by the column's text,
   one day after the other, newest first, so the cost follows the invoices
   found. A salesperson's invoices are read newest first down an index of
   the code and the date. The other searches walk the range newest first down
   IX_FACTURAS_FECHA_DESC (no sort of wide rows); the text and the branch
   are matched before the customer's city and the copies are looked up, by
   primary key, for the rows that pass, so the cost follows the invoices of
   the range, not the size of the table. */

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
  DECLARE patron VARCHAR(100);
  DECLARE sin_ceros VARCHAR(100);
  DECLARE todo SMALLINT;
  DECLARE sucursal INTEGER;
  DECLARE punto INTEGER;
  DECLARE sucu_punto INTEGER;
  DECLARE sucu_pref INTEGER;
  DECLARE ptvt INTEGER;
  DECLARE nombre_punto VARCHAR(60);
  DECLARE ultimo_punto INTEGER;
  DECLARE ultimo_pref VARCHAR(4);
  DECLARE leido_punto SMALLINT = 0;
  DECLARE leido_pref SMALLINT = 0;

  /* The invoice rows that match, newest first, before the branch is known. */
  DECLARE PROCEDURE FILAS (
      DESDE DATE, HASTA DATE, PUNTO INTEGER, PATRON VARCHAR(100), SIN_CEROS VARCHAR(100), COL VARCHAR(31),
      TODO SMALLINT)
  RETURNS (
      FACT_ID INTEGER, PREF_PRE VARCHAR(4), FACT_NUMERO VARCHAR(10), FACT_FECHA DATE,
      FACT_NOMCLIENTE VARCHAR(100), VEND_COD INTEGER, PTVT_ID INTEGER, FACT_DETCLINOM VARCHAR(60),
      FACT_IVAMONTO NUMERIC(15,2), FACT_TOTAL NUMERIC(15,2), FACT_CUFE VARCHAR(120), FACT_ESTADO SMALLINT,
      FACT_ANULADO CHAR(1), FACT_ESTOBS VARCHAR(200), TERC_NIT VARCHAR(20))
  AS
    DECLARE dia DATE;
    DECLARE clave VARCHAR(111);
    DECLARE clave_sc VARCHAR(111);
    DECLARE vendedor INTEGER;
  BEGIN
    IF (PATRON <> '' AND TODO = 0 AND COL = 'vend_cod') THEN
    BEGIN
      BEGIN
        vendedor = CAST(PATRON AS INTEGER);
        WHEN ANY DO
          vendedor = NULL;
      END
      /* Only the code written as the code itself is equal: '02' or '+2' find nothing. */
      IF (vendedor IS NULL OR CAST(vendedor AS VARCHAR(11)) <> PATRON) THEN
        EXIT;
      FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                 F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                 F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
          FROM FACTURAS F
          WHERE F.VEND_COD = :vendedor AND F.FACT_FECHA BETWEEN :DESDE AND :HASTA
            AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
          ORDER BY F.VEND_COD DESC, F.FACT_FECHA DESC, F.FACT_ID DESC
          INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
               :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
               :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
        SUSPEND;
      EXIT;
    END

    IF (PATRON <> '' AND TODO = 0 AND COL IN ('fact_numero', 'fact_nomcliente', 'fact_detclinom', 'fact_ordencli'))
    THEN
    BEGIN
      /* Only days that have invoices are visited. */
      dia = (SELECT MAX(F.FACT_FECHA) FROM FACTURAS F WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA);
      WHILE (dia IS NOT NULL) DO
      BEGIN
        clave = CAST(dia AS CHAR(10) CHARACTER SET ISO8859_1) || PATRON;
        clave_sc = CAST(dia AS CHAR(10) CHARACTER SET ISO8859_1) || SIN_CEROS;
        IF (COL = 'fact_numero') THEN
          FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                     F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                     F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
              FROM FACTURAS F
              WHERE (CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_NUMERO)
                       STARTING WITH :clave
                     OR CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.PREF_PRE || F.FACT_NUMERO)
                          STARTING WITH :clave
                     OR (:SIN_CEROS <> ''
                         AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
                               || TRIM(LEADING '0' FROM F.FACT_NUMERO) STARTING WITH :clave_sc)
                     OR (:SIN_CEROS <> ''
                         AND CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1)
                               || UPPER(F.PREF_PRE || TRIM(LEADING '0' FROM F.FACT_NUMERO)) STARTING WITH :clave))
                AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
              ORDER BY F.FACT_ID DESC
              INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
                   :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
                   :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
            SUSPEND;
        ELSE IF (COL = 'fact_nomcliente') THEN
          FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                     F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                     F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
              FROM FACTURAS F
              WHERE CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_NOMCLIENTE)
                    STARTING WITH :clave
                AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
              ORDER BY F.FACT_ID DESC
              INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
                   :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
                   :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
            SUSPEND;
        ELSE IF (COL = 'fact_detclinom') THEN
          FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                     F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                     F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
              FROM FACTURAS F
              WHERE CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_DETCLINOM)
                    STARTING WITH :clave
                AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
              ORDER BY F.FACT_ID DESC
              INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
                   :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
                   :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
            SUSPEND;
        ELSE
          FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
                     F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
                     F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
              FROM FACTURAS F
              WHERE CAST(F.FACT_FECHA AS CHAR(10) CHARACTER SET ISO8859_1) || UPPER(F.FACT_ORDENCLI)
                    STARTING WITH :clave
                AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
              ORDER BY F.FACT_ID DESC
              INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
                   :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
                   :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
            SUSPEND;
        dia = (SELECT MAX(F.FACT_FECHA) FROM FACTURAS F WHERE F.FACT_FECHA >= :DESDE AND F.FACT_FECHA < :dia);
      END
      EXIT;
    END

    FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, F.PTVT_ID,
               F.FACT_DETCLINOM, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
               F.FACT_ANULADO, F.FACT_ESTOBS, F.TERC_NIT
        FROM FACTURAS F
        WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA
          AND (:PUNTO IS NULL OR F.PTVT_ID = :PUNTO)
          AND (:PATRON = ''
            OR (:COL = 'fact_numero' AND :TODO = 1
                AND (F.FACT_NUMERO CONTAINING :PATRON OR (F.PREF_PRE || F.FACT_NUMERO) CONTAINING :PATRON))
            OR (:COL = 'fact_numero' AND :TODO = 0
                AND (UPPER(F.FACT_NUMERO) STARTING WITH :PATRON
                     OR UPPER(F.PREF_PRE || F.FACT_NUMERO) STARTING WITH :PATRON
                     OR (:SIN_CEROS <> ''
                         AND (TRIM(LEADING '0' FROM F.FACT_NUMERO) STARTING WITH :SIN_CEROS
                              OR UPPER(F.PREF_PRE || TRIM(LEADING '0' FROM F.FACT_NUMERO)) STARTING WITH :PATRON))))
            OR (:COL = 'fact_nomcliente'
                AND ((:TODO = 1 AND F.FACT_NOMCLIENTE CONTAINING :PATRON)
                     OR (:TODO = 0 AND UPPER(F.FACT_NOMCLIENTE) STARTING WITH :PATRON)))
            OR (:COL = 'fact_detclinom'
                AND ((:TODO = 1 AND F.FACT_DETCLINOM CONTAINING :PATRON)
                     OR (:TODO = 0 AND UPPER(F.FACT_DETCLINOM) STARTING WITH :PATRON)))
            OR (:COL = 'fact_ordencli'
                AND ((:TODO = 1 AND F.FACT_ORDENCLI CONTAINING :PATRON)
                     OR (:TODO = 0 AND UPPER(F.FACT_ORDENCLI) STARTING WITH :PATRON)))
            OR (:COL = 'vend_cod'
                AND ((:TODO = 1 AND CAST(F.VEND_COD AS VARCHAR(11)) CONTAINING :PATRON)
                     OR (:TODO = 0 AND CAST(F.VEND_COD AS VARCHAR(11)) = :PATRON))))
        ORDER BY F.FACT_FECHA DESC, F.FACT_ID DESC
        INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_ID,
             :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
             :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
      SUSPEND;
  END
BEGIN
  col = LOWER(TRIM(COALESCE(COLUMNA, '')));
  IF (col NOT IN ('fact_numero', 'fact_nomcliente', 'fact_detclinom', 'fact_ordencli', 'vend_cod')) THEN
    EXIT;
  IF (DESDE IS NULL OR HASTA IS NULL) THEN
    EXIT;
  patron = UPPER(TRIM(COALESCE(TEXTO, '')));
  sin_ceros = TRIM(LEADING '0' FROM patron);
  todo = IIF(COALESCE(CUALQUIERA, 'N') = 'S', 1, 0);
  sucursal = IIF(COALESCE(LUGAR, 0) > 0, LUGAR, NULL);
  punto = IIF(COALESCE(LUGAR, 0) < 0, -LUGAR, NULL);

  /* Points of sale and prefixes are few and repeat from one invoice to the
     next, so the last ones read are kept. */
  FOR SELECT FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_NOMCLIENTE, VEND_COD, PTVT_ID,
             FACT_DETCLINOM, FACT_IVAMONTO, FACT_TOTAL, FACT_CUFE, FACT_ESTADO,
             FACT_ANULADO, FACT_ESTOBS, TERC_NIT
      FROM FILAS(:DESDE, :HASTA, :punto, :patron, :sin_ceros, :col, :todo)
      INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :ptvt,
           :FACT_DETCLINOM, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
           :FACT_ANULADO, :FACT_ESTOBS, :TERC_NIT DO
  BEGIN
    IF (leido_punto = 0 OR ptvt IS DISTINCT FROM ultimo_punto) THEN
    BEGIN
      nombre_punto = NULL;
      sucu_punto = NULL;
      SELECT PTVT_NOM, SUCU_ID FROM PUNTO_VENTA WHERE PTVT_ID = :ptvt INTO :nombre_punto, :sucu_punto;
      ultimo_punto = ptvt;
      leido_punto = 1;
    END
    IF (sucursal IS NOT NULL AND sucu_punto IS NULL
        AND (leido_pref = 0 OR PREF_PRE IS DISTINCT FROM ultimo_pref)) THEN
    BEGIN
      sucu_pref = NULL;
      SELECT SUCU_ID FROM PREFIJOS WHERE TIDO_COD = 31 AND PREF_PRE = :PREF_PRE INTO :sucu_pref;
      ultimo_pref = PREF_PRE;
      leido_pref = 1;
    END
    IF (sucursal IS NULL OR COALESCE(sucu_punto, sucu_pref, 0) = sucursal) THEN
    BEGIN
      PTVT_NOM = nombre_punto;
      CIUD_COD = NULL;
      SELECT TERC_CIU FROM TERCEROS WHERE TERC_NIT = :TERC_NIT INTO :CIUD_COD;
      COPIAS = 0;
      SELECT COALESCE(CPDO_COPIAS, 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = :FACT_ID
        INTO :COPIAS;
      SUSPEND;
    END
  END
END^

SET TERM ; ^

COMMIT;
