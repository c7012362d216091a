/* Company database: what the PLEMSI and DIANKETROVA documents of the
   electronic notes read beyond the print rows.

   - NOTAS_CARTERA_TIPOS.NCTI_TIPO: the tax authority's code of a kind of
     customer note (the discrepancy code of its electronic note).
   - DEVOLUCION_FE_WEB (ID): one row of a sales return for its electronic
     credit note, from the stored rows:
       NOREFDIAN, FACTOR, IVAINC   the return's flags and line factor F
       FACTID, HAYFACTURA          the referenced invoice and whether its
                                   row exists; FACTPREF, FACTNUMERO,
                                   FACTFECHA, FACTCUFE, FACTTOTAL of it
       G, G19, G5                  the given-away value (lines at 100 %
                                   discount) over all rates, at 19 % and
                                   at 5 %: quantity x price x F, less the
                                   lines' VAT x F when prices include VAT,
                                   each sum rounded to two places
       BASEINC                     the consumption tax's base: the lines'
                                   total less their INC, rounded to two
                                   places
   - NOTA_CLIENTE_FE_WEB (TIPO, ID): one row of a customer debit (41) or
     credit (42) note: its kind's NCTI_TIPO, the invoice date of the note
     (FECFAC), the hour of its first insert in AUDITORIA, and the referenced
     invoice's row when FACTELE names one (prefix + 8 digits). */

ALTER TABLE NOTAS_CARTERA_TIPOS ADD NCTI_TIPO VARCHAR(4);

SET TERM ^ ;

CREATE PROCEDURE DEVOLUCION_FE_WEB (ID INTEGER)
RETURNS (NOREFDIAN CHAR(1), FACTOR NUMERIC(18,8), IVAINC CHAR(1), FACTID INTEGER, HAYFACTURA CHAR(1),
         FACTPREF VARCHAR(4), FACTNUMERO VARCHAR(10), FACTFECHA DATE, FACTCUFE VARCHAR(120),
         FACTTOTAL NUMERIC(18,4), G NUMERIC(18,2), G19 NUMERIC(18,2), G5 NUMERIC(18,2), BASEINC NUMERIC(18,2))
AS
  DECLARE f DOUBLE PRECISION;
  DECLARE iva NUMERIC(18,2);
  DECLARE iva19 NUMERIC(18,2);
  DECLARE iva5 NUMERIC(18,2);
BEGIN
  SELECT COALESCE(D.DEVT_NOREFDIAN, 'N'), CAST(COALESCE(D.DEVT_FACTOR, 1) AS NUMERIC(18,8)),
         COALESCE(D.DEVT_IVAINC, 'N'), D.DEVT_FACTID
    FROM DEVOLUCIONES_VENTAS D WHERE D.DEVT_ID = :ID
    INTO :NOREFDIAN, :FACTOR, :IVAINC, :FACTID;
  IF (ROW_COUNT = 0) THEN EXIT;
  HAYFACTURA = 'N';
  SELECT 'S', F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_CUFE, COALESCE(F.FACT_TOTAL, 0)
    FROM FACTURAS F WHERE F.FACT_ID = :FACTID
    INTO :HAYFACTURA, :FACTPREF, :FACTNUMERO, :FACTFECHA, :FACTCUFE, :FACTTOTAL;

  /* each sum rounded to two places: the price times the factor, less the VAT times the factor (in double
     precision: the factor's eight places times two amounts of four would overflow a scaled integer) */
  f = CAST(FACTOR AS DOUBLE PRECISION);
  SELECT CAST(COALESCE(SUM(D.DVDE_CANT * D.DVDE_PRUNIT * :f), 0) AS NUMERIC(18,2)),
         CAST(COALESCE(SUM(COALESCE(D.DVDE_IVAMONTO, 0) * :f), 0) AS NUMERIC(18,2)),
         CAST(COALESCE(SUM(IIF(D.DVDE_IVAPORC = 19, D.DVDE_CANT * D.DVDE_PRUNIT * :f, 0)), 0) AS NUMERIC(18,2)),
         CAST(COALESCE(SUM(IIF(D.DVDE_IVAPORC = 19, COALESCE(D.DVDE_IVAMONTO, 0) * :f, 0)), 0) AS NUMERIC(18,2)),
         CAST(COALESCE(SUM(IIF(D.DVDE_IVAPORC = 5, D.DVDE_CANT * D.DVDE_PRUNIT * :f, 0)), 0) AS NUMERIC(18,2)),
         CAST(COALESCE(SUM(IIF(D.DVDE_IVAPORC = 5, COALESCE(D.DVDE_IVAMONTO, 0) * :f, 0)), 0) AS NUMERIC(18,2))
    FROM DEVOLUCIONES_VENTAS_DETALLE D
   WHERE D.DEVT_ID = :ID AND COALESCE(D.DVDE_CANT, 0) <> 0 AND D.DVDE_DTOPORC = 100
    INTO :G, :iva, :G19, :iva19, :G5, :iva5;
  IF (IVAINC = 'S') THEN
  BEGIN
    G = G - iva;
    G19 = G19 - iva19;
    G5 = G5 - iva5;
  END

  SELECT CAST(COALESCE(SUM(COALESCE(D.DVDE_TOTAL, 0) - COALESCE(D.DVDE_INACM, 0)), 0) AS NUMERIC(18,2))
    FROM DEVOLUCIONES_VENTAS_DETALLE D WHERE D.DEVT_ID = :ID
    INTO :BASEINC;
  SUSPEND;
END^

CREATE PROCEDURE NOTA_CLIENTE_FE_WEB (TIPO INTEGER, ID INTEGER)
RETURNS (NCTITIPO VARCHAR(4), FECFAC DATE, HORA TIME, HAYFACTURA CHAR(1), FACTPREF VARCHAR(4),
         FACTNUMERO VARCHAR(10), FACTFECHA DATE, FACTCUFE VARCHAR(120))
AS
  DECLARE nota_tipo INTEGER;
  DECLARE factele VARCHAR(12);
BEGIN
  IF (TIPO = 41) THEN
    SELECT N.NDCL_TIPO, N.NDCL_FECFAC, TRIM(COALESCE(N.NDCL_FACTELE, ''))
      FROM NOTAS_DEBITO_CLIENTES N WHERE N.NDCL_ID = :ID
      INTO :nota_tipo, :FECFAC, :factele;
  ELSE IF (TIPO = 42) THEN
    SELECT N.NCCL_TIPO, N.NCCL_FECFAC, TRIM(COALESCE(N.NCCL_FACTELE, ''))
      FROM NOTAS_CREDITO_CLIENTES N WHERE N.NCCL_ID = :ID
      INTO :nota_tipo, :FECFAC, :factele;
  ELSE
    EXIT;
  IF (ROW_COUNT = 0) THEN EXIT;
  SELECT T.NCTI_TIPO FROM NOTAS_CARTERA_TIPOS T WHERE T.NCTI_ID = :nota_tipo INTO :NCTITIPO;
  SELECT FIRST 1 A.AUDI_HORA FROM AUDITORIA A
   WHERE A.TIDO_COD = :TIPO AND A.AUDI_OPER = 'I' AND A.AUDI_IDDOC = :ID
   ORDER BY A.AUDI_ID
    INTO :HORA;
  HAYFACTURA = 'N';
  IF (CHAR_LENGTH(factele) > 8) THEN
    SELECT FIRST 1 'S', F.PREF_PRE, F.FACT_NUMERO, F.FACT_FECHA, F.FACT_CUFE
      FROM FACTURAS F
     WHERE F.PREF_PRE = LEFT(:factele, CHAR_LENGTH(:factele) - 8) AND F.FACT_NUMERO = RIGHT(:factele, 8)
      INTO :HAYFACTURA, :FACTPREF, :FACTNUMERO, :FACTFECHA, :FACTCUFE;
  SUSPEND;
END^

SET TERM ; ^
