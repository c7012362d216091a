/* Company database: posting of a sales invoice (31) in both books, from
   its stored lines and amounts and the accounts of its sales interface
   (INTERFAZ_VENTAS_CTAS, INTERFAZ_VENTAS_NIIF), following the outline of
   155_contabilizacion_documento.sql. One procedure writes both books, so
   its errors of both are kept under type 31; the NIIF book is written when
   the invoice's year is at or after CONTABILIDAD/GENERAL "ANO BALANCE DE
   APERTURA NIIF".

     debit   CLIENTES    total less the withholdings the customer keeps
                         (source, VAT, ICA), against the invoice
     debit   RTFTE, RTIVA, RTICA   those withholdings, with base and rate
     debit   DESCUENTOS  the invoice's global discount
     credit  INGRESOS    the lines' value before taxes
     credit  IVA<rate>   the lines' VAT of each rate (IVA19, IVA5; IVA when
                         the interface has no account for the rate)
     credit  CONSUMO     consumption and national consumption taxes
     credit  IMPUP, IMPBA  ultra-processed food and sugared drinks taxes
     credit  ADICIONAL, EXTRA  the invoice's additional and extra values
     debit   RCREE / credit RCREEPAGAR  the income self-withholding
     debit   COSTO / credit INVENTARIO  the lines' cost

   A concept whose account is missing or unusable is an ERRORES row and
   leaves its line out, so CONTABILIZA_PENDIENTE refuses the voucher. */

SET TERM ^ ;

/* The withholdings' bases of an invoice (declared in
   160_contabilizacion_caja.sql, whose receipts post them too). */
ALTER PROCEDURE BASES_RETENCION_FACTURA (ID INTEGER)
RETURNS (BASE NUMERIC(18,2), BASE_IVA NUMERIC(18,2), RTFTE NUMERIC(18,2), RTIVA NUMERIC(18,2),
         RTICA NUMERIC(18,2))
AS
  DECLARE dto NUMERIC(18,4);
  DECLARE lineas NUMERIC(18,4);
BEGIN
  SELECT COALESCE(FACT_DTOMONTO, 0), NULLIF(FACT_IVAMONTO, 0), COALESCE(FACT_RTFTEMONTO, 0),
         COALESCE(FACT_RTIVAMONTO, 0), COALESCE(FACT_RTICAMONTO, 0)
  FROM FACTURAS WHERE FACT_ID = :ID
  INTO :dto, :BASE_IVA, :RTFTE, :RTIVA, :RTICA;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  /* an invoice without lines gives no base */
  SELECT SUM(CAST(FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) - COALESCE(FADE_DTOM1, 0)
                  - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0) AS NUMERIC(18,4)))
  FROM FACTURAS_DETALLE WHERE FACT_ID = :ID
  INTO :lineas;
  BASE = NULLIF(ROUND(lineas - dto, 2), 0);
  SUSPEND;
END^

CREATE PROCEDURE PREPARE_LIBRO_FACTURA (ID_DOC INTEGER, ID_INTERFAZ INTEGER, IDCNT INTEGER,
    LIBRO CHAR(1), TIPOERR INTEGER)
RETURNS (NERRORES INTEGER)
AS
  DECLARE e INTEGER;
  DECLARE interfaz VARCHAR(80);
  DECLARE nit VARCHAR(20);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE doc VARCHAR(20);
  DECLARE proy VARCHAR(4);
  DECLARE centro VARCHAR(4);
  DECLARE cta VARCHAR(20);
  DECLARE total NUMERIC(18,4);
  DECLARE dto NUMERIC(18,4);
  DECLARE adicional NUMERIC(18,4);
  DECLARE extra NUMERIC(18,4);
  DECLARE rtfte NUMERIC(18,4);
  DECLARE rtiva NUMERIC(18,4);
  DECLARE rtica NUMERIC(18,4);
  DECLARE rcree NUMERIC(18,4);
  DECLARE p_rtfte NUMERIC(9,4);
  DECLARE p_rtiva NUMERIC(9,4);
  DECLARE p_rtica NUMERIC(9,4);
  DECLARE p_rcree NUMERIC(9,4);
  DECLARE ingresos NUMERIC(18,4);
  DECLARE consumo NUMERIC(18,4);
  DECLARE impup NUMERIC(18,4);
  DECLARE impba NUMERIC(18,4);
  DECLARE costo NUMERIC(18,4);
  DECLARE iva_total NUMERIC(18,4);
  DECLARE porc NUMERIC(9,4);
  DECLARE base NUMERIC(18,4);
  DECLARE iva NUMERIC(18,4);
  DECLARE base_ret NUMERIC(18,2);
  DECLARE base_rtiva NUMERIC(18,2);
  DECLARE base_linea NUMERIC(18,2);
  DECLARE concepto VARCHAR(20);
BEGIN
  NERRORES = 0;
  SELECT F.TERC_NIT, F.PREF_PRE, F.FACT_NUMERO, COALESCE(F.FACT_TOTAL, 0), COALESCE(F.FACT_DTOMONTO, 0),
         COALESCE(F.FACT_ADICIONAL, 0), COALESCE(F.FACT_EXTRA, 0),
         COALESCE(F.FACT_RTFTEMONTO, 0), COALESCE(F.FACT_RTIVAMONTO, 0), COALESCE(F.FACT_RTICAMONTO, 0),
         COALESCE(F.FACT_RTCREEM, 0), COALESCE(F.FACT_RTFTEPOR, 0), COALESCE(F.FACT_RTIVAPOR, 0),
         COALESCE(F.FACT_RTICAPOR, 0), COALESCE(F.FACT_RTCREE, 0), P.PREF_PROY, P.PREF_CENTRO
  FROM FACTURAS F
  LEFT JOIN PREFIJOS P ON P.TIDO_COD = 31 AND P.PREF_PRE = F.PREF_PRE
  WHERE F.FACT_ID = :ID_DOC
  INTO :nit, :pref, :numero, :total, :dto, :adicional, :extra, :rtfte, :rtiva, :rtica, :rcree,
       :p_rtfte, :p_rtiva, :p_rtica, :p_rcree, :proy, :centro;
  doc = NUMERO_DOCUMENTO(pref, numero);
  SELECT INVE_NOMBRE FROM INTERFAZ_VENTAS WHERE INVE_ID = :ID_INTERFAZ INTO :interfaz;
  interfaz = ' en la interfaz ' || COALESCE(interfaz, CAST(ID_INTERFAZ AS VARCHAR(11)));

  SELECT COALESCE(SUM(CAST(FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) - COALESCE(FADE_DTOM1, 0)
                           - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0) AS NUMERIC(18,4))), 0),
         COALESCE(SUM(COALESCE(FADE_CONSUMO, 0) + COALESCE(FADE_INALCM, 0)), 0),
         COALESCE(SUM(FADE_IMPUPM), 0), COALESCE(SUM(FADE_IMPBA), 0),
         COALESCE(SUM(CAST(FADE_CANT * COALESCE(FADE_COSTO, 0) AS NUMERIC(18,4))), 0),
         COALESCE(SUM(FADE_IVAMONTO), 0)
  FROM FACTURAS_DETALLE WHERE FACT_ID = :ID_DOC
  INTO :ingresos, :consumo, :impup, :impba, :costo, :iva_total;

  SELECT BASE, BASE_IVA FROM BASES_RETENCION_FACTURA(:ID_DOC) INTO :base_ret, :base_rtiva;

  /* receivable and the withholdings the customer keeps, each with the base it was computed on */
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'CLIENTES', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :total - :rtfte - :rtiva - :rtica, 'D', :nit, :proy, :centro,
    'Factura ' || :doc, :numero, NULL, NULL, 31, :numero, :TIPOERR, :ID_DOC, 31, 30, 'clientes' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'RTFTE', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE BASE_RETENCION :rtfte, :base_ret, :rtfte, :p_rtfte RETURNING_VALUES :base_linea;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtfte, 'D', :nit, :proy, :centro,
    'Ret. fuente ' || :doc, :numero, :base_linea, :p_rtfte,
    31, :numero, :TIPOERR, :ID_DOC, 31, 31, 'retención en la fuente' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'RTIVA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE BASE_RETENCION :rtiva, :base_rtiva, :rtiva, :p_rtiva RETURNING_VALUES :base_linea;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtiva, 'D', :nit, :proy, :centro,
    'Ret. IVA ' || :doc, :numero, :base_linea, :p_rtiva,
    31, :numero, :TIPOERR, :ID_DOC, 31, 32, 'retención de IVA' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'RTICA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE BASE_RETENCION :rtica, :base_ret, :rtica, :p_rtica RETURNING_VALUES :base_linea;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rtica, 'D', :nit, :proy, :centro,
    'Ret. ICA ' || :doc, :numero, :base_linea, :p_rtica,
    31, :numero, :TIPOERR, :ID_DOC, 31, 33, 'retención de ICA' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'DESCUENTOS', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :dto, 'D', :nit, :proy, :centro,
    'Descuento ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 34, 'descuentos' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  /* income and taxes */
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'INGRESOS', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :ingresos, 'C', :nit, :proy, :centro,
    'Ventas ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 35, 'ingresos' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  FOR SELECT FADE_IVAPORC,
             SUM(CAST(FADE_CANT * (FADE_PRUNIT - COALESCE(FADE_DTOMONTO, 0)) - COALESCE(FADE_DTOM1, 0)
                      - COALESCE(FADE_DTOM2, 0) - COALESCE(FADE_DTOM3, 0) AS NUMERIC(18,4))
                 * CAST(COALESCE(FADE_PORCBASE, 100) / 100 AS NUMERIC(9,6))),
             SUM(COALESCE(FADE_IVAMONTO, 0))
      FROM FACTURAS_DETALLE WHERE FACT_ID = :ID_DOC AND COALESCE(FADE_IVAMONTO, 0) <> 0
      GROUP BY FADE_IVAPORC ORDER BY FADE_IVAPORC
      INTO :porc, :base, :iva DO
  BEGIN
    concepto = 'IVA' || CAST(CAST(porc AS NUMERIC(9,2)) AS VARCHAR(12));
    /* 19.00 -> IVA19, 2.50 -> IVA2.5 */
    IF (porc = CAST(porc AS INTEGER)) THEN
      concepto = 'IVA' || CAST(CAST(porc AS INTEGER) AS VARCHAR(11));
    ELSE
      concepto = TRIM(TRAILING '0' FROM concepto);
    cta = NULL;
    EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, :concepto, :LIBRO RETURNING_VALUES :cta;
    IF (cta IS NULL) THEN
      EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'IVA', :LIBRO RETURNING_VALUES :cta;
    EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :iva, 'C', :nit, :proy, :centro,
      'IVA ' || CAST(CAST(:porc AS NUMERIC(9,2)) AS VARCHAR(12)) || '% ' || :doc, :numero, :base, :porc,
      NULL, NULL, :TIPOERR, :ID_DOC, 31, 36, 'IVA del ' || CAST(CAST(:porc AS NUMERIC(9,2)) AS VARCHAR(12))
      || '%' || :interfaz
      RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
  END
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'CONSUMO', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :consumo, 'C', :nit, :proy, :centro,
    'Imp. consumo ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 37,
    'impuesto al consumo' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'IMPUP', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :impup, 'C', :nit, :proy, :centro,
    'Imp. ultraprocesados ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 38,
    'impuesto a ultraprocesados' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'IMPBA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :impba, 'C', :nit, :proy, :centro,
    'Imp. bebidas azucaradas ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 39,
    'impuesto a bebidas azucaradas' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'ADICIONAL', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :adicional, 'C', :nit, :proy, :centro,
    'Valor adicional ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 40,
    'valor adicional' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'EXTRA', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :extra, 'C', :nit, :proy, :centro,
    'Valor extra ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 41, 'valor extra' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  /* self-withholding: both sides are the company's own */
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'RCREE', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rcree, 'D', :nit, :proy, :centro,
    'Autorretención ' || :doc, :numero, IIF(:p_rcree > 0, :rcree * 100 / :p_rcree, NULL), :p_rcree,
    NULL, NULL, :TIPOERR, :ID_DOC, 31, 42, 'autorretención' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'RCREEPAGAR', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :rcree, 'C', :nit, :proy, :centro,
    'Autorretención ' || :doc, :numero, IIF(:p_rcree > 0, :rcree * 100 / :p_rcree, NULL), :p_rcree,
    NULL, NULL, :TIPOERR, :ID_DOC, 31, 43, 'autorretención por pagar' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;

  /* cost of what was sold */
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'COSTO', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :costo, 'D', :nit, :proy, :centro,
    'Costo ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 44, 'costo de ventas' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
  EXECUTE PROCEDURE CUENTA_INTERFAZ_VENTAS :ID_INTERFAZ, 'INVENTARIO', :LIBRO RETURNING_VALUES :cta;
  EXECUTE PROCEDURE LINEA_CNT :IDCNT, :LIBRO, :cta, :costo, 'C', :nit, :proy, :centro,
    'Costo ' || :doc, :numero, NULL, NULL, NULL, NULL, :TIPOERR, :ID_DOC, 31, 45, 'inventario' || :interfaz
    RETURNING_VALUES :e;
  NERRORES = NERRORES + e;
END^

CREATE PROCEDURE CONTABIL_FACTURA (ID_DOC INTEGER, ID_INTERFAZ INTEGER)
RETURNS (NERRORES INTEGER, REVISAR CHAR(1), IDCNT INTEGER)
AS
  DECLARE seguir SMALLINT;
  DECLARE revisa CHAR(1);
  DECLARE tipoerr INTEGER;
  DECLARE e INTEGER;
  DECLARE ano_niif VARCHAR(100);
  DECLARE fecha DATE;
BEGIN
  SELECT SEGUIR, NERRORES, REVISA, IDCNT_OUT, TIPOERR FROM ABRA_CONTABILIZACION(31, :ID_DOC, :ID_INTERFAZ, 'C', NULL)
  INTO :seguir, :NERRORES, :revisa, :IDCNT, :tipoerr;
  IF (seguir = 0) THEN
    EXIT;
  IF (seguir = 2) THEN
  BEGIN
    EXECUTE PROCEDURE PREPARE_LIBRO_FACTURA :ID_DOC, :ID_INTERFAZ, :IDCNT, 'C', :tipoerr RETURNING_VALUES :e;
    NERRORES = NERRORES + e;
    SELECT FACT_FECHA FROM FACTURAS WHERE FACT_ID = :ID_DOC INTO :fecha;
    SELECT TRIM(CONF_VALOR) FROM CONFIGURACION WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL'
      AND CONF_PROPIEDAD = 'ANO BALANCE DE APERTURA NIIF' INTO :ano_niif;
    IF (COALESCE(ano_niif, '') = '' OR (ano_niif SIMILAR TO '[0-9]{1,4}'
        AND EXTRACT(YEAR FROM fecha) >= CAST(ano_niif AS INTEGER))) THEN
    BEGIN
      EXECUTE PROCEDURE PREPARE_LIBRO_FACTURA :ID_DOC, :ID_INTERFAZ, :IDCNT, 'N', TIPO_ERROR_CONTABLE(31, 'N')
        RETURNING_VALUES :e;
      NERRORES = NERRORES + e;
    END
  END
  REVISAR = REVISION_CONTABLE(:revisa, :NERRORES);
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
