/* Company database: what the sales-invoice view reads besides the invoice
   itself.

   BASES_DOCUMENTO(TIPO, ID): the VAT bases of a document computed from its
   lines, one row. A line's value is quantity × (unit price − unit
   discount) − its three additional discounts; with a VAT rate its base is
   that value × %Pago / 100, without one it is exempt. Up to six rates, in
   ascending order, each with its base and its VAT (PORIVA1..6 say which
   rate each pair is); a seventh rate and beyond add to the sixth. The other
   taxes are the lines' sums. A document type without lines here gives
   zeros. */

SET TERM ^ ;

CREATE PROCEDURE BASES_DOCUMENTO (TIPO INTEGER, ID INTEGER)
RETURNS (EXENTOS NUMERIC(18,2),
         PORIVA1 NUMERIC(9,4), BASEIVA1 NUMERIC(18,2), IVA1 NUMERIC(18,2),
         PORIVA2 NUMERIC(9,4), BASEIVA2 NUMERIC(18,2), IVA2 NUMERIC(18,2),
         PORIVA3 NUMERIC(9,4), BASEIVA3 NUMERIC(18,2), IVA3 NUMERIC(18,2),
         PORIVA4 NUMERIC(9,4), BASEIVA4 NUMERIC(18,2), IVA4 NUMERIC(18,2),
         PORIVA5 NUMERIC(9,4), BASEIVA5 NUMERIC(18,2), IVA5 NUMERIC(18,2),
         PORIVA6 NUMERIC(9,4), BASEIVA6 NUMERIC(18,2), IVA6 NUMERIC(18,2),
         INALCM NUMERIC(18,2), CONSUMO NUMERIC(18,2), IMPBA NUMERIC(18,2), IMPUPM NUMERIC(18,2))
AS
  DECLARE n INTEGER;
  DECLARE porc NUMERIC(9,4);
  DECLARE base NUMERIC(18,4);
  DECLARE iva NUMERIC(18,4);
BEGIN
  EXENTOS = 0; INALCM = 0; CONSUMO = 0; IMPBA = 0; IMPUPM = 0;
  BASEIVA1 = 0; BASEIVA2 = 0; BASEIVA3 = 0; BASEIVA4 = 0; BASEIVA5 = 0; BASEIVA6 = 0;
  IVA1 = 0; IVA2 = 0; IVA3 = 0; IVA4 = 0; IVA5 = 0; IVA6 = 0;
  IF (TIPO = 31) THEN
  BEGIN
    SELECT COALESCE(SUM(IIF(COALESCE(FADE_IVAPORC, 0) = 0,
                            FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) - COALESCE(FADE_DTOM1, 0)
                            - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0), 0)), 0),
           COALESCE(SUM(FADE_INALCM), 0), COALESCE(SUM(FADE_CONSUMO), 0), COALESCE(SUM(FADE_IMPBA), 0),
           COALESCE(SUM(FADE_IMPUPM), 0)
    FROM FACTURAS_DETALLE WHERE FACT_ID = :ID
    INTO :EXENTOS, :INALCM, :CONSUMO, :IMPBA, :IMPUPM;
    n = 0;
    FOR SELECT FADE_IVAPORC,
               SUM(CAST(FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) - COALESCE(FADE_DTOM1, 0)
                        - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0) AS NUMERIC(18,4))
                   * CAST(COALESCE(FADE_PORCBASE, 100) / 100 AS NUMERIC(9,6))),
               SUM(COALESCE(FADE_IVAMONTO, 0))
        FROM FACTURAS_DETALLE WHERE FACT_ID = :ID AND COALESCE(FADE_IVAPORC, 0) <> 0
        GROUP BY FADE_IVAPORC ORDER BY FADE_IVAPORC
        INTO :porc, :base, :iva DO
    BEGIN
      n = n + 1;
      IF (n = 1) THEN BEGIN PORIVA1 = porc; BASEIVA1 = base; IVA1 = iva; END
      ELSE IF (n = 2) THEN BEGIN PORIVA2 = porc; BASEIVA2 = base; IVA2 = iva; END
      ELSE IF (n = 3) THEN BEGIN PORIVA3 = porc; BASEIVA3 = base; IVA3 = iva; END
      ELSE IF (n = 4) THEN BEGIN PORIVA4 = porc; BASEIVA4 = base; IVA4 = iva; END
      ELSE IF (n = 5) THEN BEGIN PORIVA5 = porc; BASEIVA5 = base; IVA5 = iva; END
      ELSE
      BEGIN
        PORIVA6 = IIF(n = 6, porc, PORIVA6);
        BASEIVA6 = BASEIVA6 + base;
        IVA6 = IVA6 + iva;
      END
    END
  END
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
