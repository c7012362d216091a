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

   The range is walked newest first down IX_FACTURAS_FECHA_DESC (no sort
   of wide rows); the text is matched on the invoice row before anything is
   joined, and the joins go by primary key, so the cost follows the
   invoices of the range, not the size of the table. */

CREATE DESCENDING INDEX IX_FACTURAS_FECHA_DESC ON FACTURAS (FACT_FECHA, FACT_ID);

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

  FOR SELECT F.FACT_ID, F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_NOMCLIENTE, F.VEND_COD, P.PTVT_NOM,
             F.FACT_DETCLINOM, T.TERC_CIU, F.FACT_IVAMONTO, F.FACT_TOTAL, F.FACT_CUFE, F.FACT_ESTADO,
             F.FACT_ANULADO, COALESCE(C.CPDO_COPIAS, 0), F.FACT_ESTOBS, F.TERC_NIT, P.SUCU_ID, R.SUCU_ID
      FROM FACTURAS F
      LEFT JOIN PUNTO_VENTA P ON P.PTVT_ID = F.PTVT_ID
      LEFT JOIN PREFIJOS R ON R.TIDO_COD = 31 AND R.PREF_PRE = F.PREF_PRE
      LEFT JOIN TERCEROS T ON T.TERC_NIT = F.TERC_NIT
      LEFT JOIN COPIAS_DOCUMENTO C ON C.TIDO_COD = 31 AND C.CPDO_IDDOC = F.FACT_ID
      WHERE F.FACT_FECHA BETWEEN :DESDE AND :HASTA
        AND (:punto IS NULL OR F.PTVT_ID = :punto)
        AND (:patron = ''
          OR (:col = 'fact_numero' AND :todo = 1
              AND (F.FACT_NUMERO CONTAINING :patron OR (F.PREF_PRE || F.FACT_NUMERO) CONTAINING :patron))
          OR (:col = 'fact_numero' AND :todo = 0
              AND (UPPER(F.FACT_NUMERO) STARTING WITH :patron
                   OR UPPER(F.PREF_PRE || F.FACT_NUMERO) STARTING WITH :patron
                   OR (:sin_ceros <> ''
                       AND (TRIM(LEADING '0' FROM F.FACT_NUMERO) STARTING WITH :sin_ceros
                            OR UPPER(F.PREF_PRE || TRIM(LEADING '0' FROM F.FACT_NUMERO)) STARTING WITH :patron))))
          OR (:col = 'fact_nomcliente'
              AND ((:todo = 1 AND F.FACT_NOMCLIENTE CONTAINING :patron)
                   OR (:todo = 0 AND UPPER(F.FACT_NOMCLIENTE) STARTING WITH :patron)))
          OR (:col = 'fact_detclinom'
              AND ((:todo = 1 AND F.FACT_DETCLINOM CONTAINING :patron)
                   OR (:todo = 0 AND UPPER(F.FACT_DETCLINOM) STARTING WITH :patron)))
          OR (:col = 'fact_ordencli'
              AND ((:todo = 1 AND F.FACT_ORDENCLI CONTAINING :patron)
                   OR (:todo = 0 AND UPPER(F.FACT_ORDENCLI) STARTING WITH :patron)))
          OR (:col = 'vend_cod'
              AND ((:todo = 1 AND CAST(F.VEND_COD AS VARCHAR(11)) CONTAINING :patron)
                   OR (:todo = 0 AND CAST(F.VEND_COD AS VARCHAR(11)) = :patron))))
      ORDER BY F.FACT_FECHA DESC, F.FACT_ID DESC
      INTO :FACT_ID, :PREF_PRE, :FACT_NUMERO, :FACT_FECHA, :FACT_NOMCLIENTE, :VEND_COD, :PTVT_NOM,
           :FACT_DETCLINOM, :CIUD_COD, :FACT_IVAMONTO, :FACT_TOTAL, :FACT_CUFE, :FACT_ESTADO,
           :FACT_ANULADO, :COPIAS, :FACT_ESTOBS, :TERC_NIT, :sucu_punto, :sucu_pref DO
  BEGIN
    IF (sucursal IS NULL OR COALESCE(sucu_punto, sucu_pref, 0) = sucursal) THEN
      SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
