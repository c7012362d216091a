/* Company database: the one place where a prepared entry becomes an
   accounting voucher, and where a voucher that does not balance in either
   book is refused (unless CONTABILIDAD/GENERAL "PERMITIR COMPROBANTES
   DESCUADRADOS" is "SI"). */

SET TERM ^ ;

/* The next free number of voucher type TIPOCOMP and prefix PREFCNT; the
   counter moves past it. The first statement locks the counter row until
   the commit, so two postings never share a number. */
CREATE PROCEDURE TOME_NUMERO_COMPROBANTE (TIPOCOMP CHAR(3), PREFCNT VARCHAR(4))
RETURNS (NUMERO VARCHAR(8))
AS
BEGIN
  UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = :TIPOCOMP AND PRCO_PREF = :PREFCNT
  RETURNING TRIM(PREF_NUMERO) INTO :NUMERO;
  WHILE (EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = :TIPOCOMP
                 AND PRCO_PREF = :PREFCNT AND ENCO_NUMERO = :NUMERO)) DO
    NUMERO = SIGUIENTE_NUMERO(NUMERO);
  UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(:NUMERO)
  WHERE TICO_COD = :TIPOCOMP AND PRCO_PREF = :PREFCNT;
END^

/* Turns the prepared entry IDCNT into its document's voucher. Refuses an
   entry whose debits and credits differ in either book, unless the
   company allows unbalanced vouchers. The voucher takes
   the next free number of its type and prefix; an earlier voucher of the
   same document is replaced and keeps its key (and its number when type
   and prefix did not change).
   NUMERO_AL_FINAL 'S': a document whose store ends by taking numbers
   (the counter receipt) leaves a new voucher with a provisional number
   (NUMERO_PROVISIONAL) and takes the real one with NUMERE_COMPROBANTE just
   before its commit, so that the voucher counter is not held while the
   rest of the document is written. The counter is checked here all the
   same: a counter that cannot go on refuses the posting, not the store. */
CREATE PROCEDURE CONTABILIZA_PENDIENTE (IDCNT INTEGER, NUMERO_AL_FINAL CHAR(1) = 'N')
AS
  DECLARE tiporef INTEGER;
  DECLARE idref INTEGER;
  DECLARE fecha CHAR(8);
  DECLARE tipocomp CHAR(3);
  DECLARE prefcnt VARCHAR(4);
  DECLARE concepto VARCHAR(60);
  DECLARE numref VARCHAR(10);
  DECLARE nit VARCHAR(20);
  DECLARE mandante VARCHAR(20);
  DECLARE documento VARCHAR(60);
  DECLARE deb NUMERIC(18,2);
  DECLARE cre NUMERIC(18,2);
  DECLARE debn NUMERIC(18,2);
  DECLARE cren NUMERIC(18,2);
  DECLARE nlocal INTEGER;
  DECLARE nniif INTEGER;
  DECLARE consec INTEGER;
  DECLARE tico_ant CHAR(3);
  DECLARE prco_ant VARCHAR(4);
  DECLARE numero VARCHAR(8);
  DECLARE nomterc VARCHAR(100);
  DECLARE descuadrados VARCHAR(100);
  DECLARE nuevo SMALLINT = 1;
BEGIN
  SELECT CNTB_TIPOREF, CNTB_IDREF, CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_CONCEPTO, CNTB_NUMREF,
         TERC_NIT, CNTB_MANDANTE,
         COALESCE((SELECT TRIM(TIDO_NOMCORTO) FROM TIPO_DOCUMENTO T WHERE T.TIDO_COD = C.CNTB_TIPOREF),
                  'DOCUMENTO ' || C.CNTB_TIPOREF) || ' ' || NUMERO_DOCUMENTO(CNTB_PREFREF, CNTB_NUMREF)
  FROM CONTABILIZACION C WHERE CNTB_ID = :IDCNT
  INTO :tiporef, :idref, :fecha, :tipocomp, :prefcnt, :concepto, :numref, :nit, :mandante, :documento;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_KETROVA 'No se encontró la contabilización pendiente ' || COALESCE(IDCNT, 0) || '.';

  SELECT COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0), COUNT(*)
  FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM < 100000
  INTO :deb, :cre, :nlocal;
  SELECT COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0), COUNT(*)
  FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000
  INTO :debn, :cren, :nniif;

  IF (nlocal + nniif = 0) THEN
    EXCEPTION E_KETROVA 'La contabilización de ' || documento || ' no tiene movimientos.';
  SELECT TRIM(CONF_VALOR) FROM CONFIGURACION WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL'
    AND CONF_PROPIEDAD = 'PERMITIR COMPROBANTES DESCUADRADOS'
  INTO :descuadrados;
  IF (deb <> cre AND descuadrados IS DISTINCT FROM 'SI') THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || documento || ' no cuadra en el libro Dec.2649: débitos '
      || deb || ', créditos ' || cre || '. No se contabilizó.';
  IF (debn <> cren AND descuadrados IS DISTINCT FROM 'SI') THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || documento || ' no cuadra en el libro NIIF: débitos '
      || debn || ', créditos ' || cren || '. No se contabilizó.';
  IF (EXISTS (SELECT 1 FROM CONTABILIZACION_DET D WHERE D.CNTB_ID = :IDCNT AND D.CNDE_ITEM < 100000
              AND NOT EXISTS (SELECT 1 FROM CUENTAS C WHERE C.CUEN_COD = D.CNDE_CUENTA))) THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || documento || ' usa cuentas que no existen en el plan de cuentas.';
  IF (EXISTS (SELECT 1 FROM CONTABILIZACION_DET D WHERE D.CNTB_ID = :IDCNT AND D.CNDE_ITEM >= 100000
              AND NOT EXISTS (SELECT 1 FROM CUENTAS_NIIF C WHERE C.CUEN_COD = D.CNDE_CUENTA))) THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || documento || ' usa cuentas que no existen en el plan de cuentas NIIF.';
  IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_CONTA WHERE TICO_COD = :tipocomp AND PRCO_PREF = COALESCE(:prefcnt, ''))) THEN
    EXCEPTION E_KETROVA 'No existe el prefijo ' || COALESCE(TRIM(prefcnt), '') || ' del tipo de comprobante '
      || COALESCE(TRIM(tipocomp), '') || ' para contabilizar ' || documento || '.';

  consec = NULL;
  numero = NULL;
  SELECT FIRST 1 ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO
  WHERE ENCO_TIPOREF = :tiporef AND ENCO_IDREF = :idref ORDER BY ENCO_CONSEC
  INTO :consec, :tico_ant, :prco_ant, :numero;
  IF (consec IS NOT NULL) THEN
  BEGIN
    DELETE FROM COMPROBANTE_ENCABEZADO
    WHERE ENCO_TIPOREF = :tiporef AND ENCO_IDREF = :idref AND ENCO_CONSEC <> :consec;
    DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :consec;
    DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :consec;
    IF (tico_ant <> tipocomp OR prco_ant <> prefcnt) THEN
      numero = NULL;
  END

  IF (consec IS NULL) THEN
    consec = NEXT VALUE FOR GEN_COMPROBANTE_ID;
  ELSE
    nuevo = 0;
  IF (numero IS NULL AND NUMERO_AL_FINAL = 'S') THEN
  BEGIN
    /* read without its lock: a counter that is not a number stops here */
    SELECT SIGUIENTE_NUMERO(PREF_NUMERO) FROM PREFIJOS_CONTA WHERE TICO_COD = :tipocomp AND PRCO_PREF = :prefcnt
    INTO :numero;
    numero = NUMERO_PROVISIONAL(consec);
  END
  ELSE IF (numero IS NULL) THEN
    EXECUTE PROCEDURE TOME_NUMERO_COMPROBANTE :tipocomp, :prefcnt RETURNING_VALUES :numero;

  nomterc = NULL;
  IF (nit IS NOT NULL) THEN
    SELECT FIRST 1 LEFT(TERC_NOM, 100) FROM TERCEROS WHERE TERC_NIT = :nit INTO :nomterc;

  IF (nuevo = 1) THEN
  BEGIN
    INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA,
        ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF, ENCO_USUARIO, TERC_NIT, ENCO_NOMTERC,
        ENCO_MONTO, ENCO_DESCONTABLE, ENCO_MANDANTE, ENCO_REPNIIF, ENCO_OK)
    VALUES (:consec, :tipocomp, :prefcnt, :numero, :fecha, :concepto, LEFT(:numref, 8), :tiporef, :idref,
        CURRENT_USER, :nit, :nomterc, :deb, 'S', :mandante, IIF(:nniif > 0, 'S', 'N'), 'N');
  END
  ELSE
    UPDATE COMPROBANTE_ENCABEZADO SET TICO_COD = :tipocomp, PRCO_PREF = :prefcnt, ENCO_NUMERO = :numero,
        ENCO_FECHA = :fecha, ENCO_CONCEPTO = :concepto, ENCO_REFER = LEFT(:numref, 8),
        ENCO_USUARIO = CURRENT_USER, TERC_NIT = :nit, ENCO_NOMTERC = :nomterc, ENCO_MONTO = :deb,
        ENCO_MANDANTE = :mandante, ENCO_REPNIIF = IIF(:nniif > 0, 'S', 'N'), ENCO_OK = 'N'
    WHERE ENCO_CONSEC = :consec;

  INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
      CODE_DEBITO, CODE_CREDITO, CODE_BASE, CODE_PORC, TERC_NIT, PROY_COD, CENT_COD, DOCO_VENCE,
      ARTI_COD, CODE_TIPONUE, CODE_TIPOAPL, CNDE_DOCNUMERO, CNDE_DOCAPLICA, CONC_COD, CODE_DESCONTABLE)
  SELECT :consec, CNDE_ITEM, CNDE_CUENTA, CNDE_CONC, CNDE_REF, CNDE_DEBITOS, CNDE_CREDITOS,
      CNDE_BASE, CNDE_PORC, CNDE_TERC, CNDE_PROY, CNDE_CENTRO,
      IIF(CNDE_DOCVENCE IS NULL, NULL, FECHA_CONTABLE(CNDE_DOCVENCE)), CNDE_ARTICULO, CNDE_DOCTIPON,
      CNDE_DOCTIPOA, CNDE_DOCNUMERO, CNDE_DOCAPLICAR, CNDE_CONCOD, 'S'
  FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM < 100000;

  INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
      CODE_DEBITO, CODE_CREDITO, CODE_BASE, CODE_PORC, TERC_NIT, PROY_COD, CENT_COD, DOCO_VENCE,
      ARTI_COD, CODE_TIPONUE, CODE_TIPOAPL, CNDE_DOCNUMERO, CNDE_DOCAPLICA, CONC_COD, CODE_DESCONTABLE)
  SELECT :consec, CNDE_ITEM - 100000, CNDE_CUENTA, CNDE_CONC, CNDE_REF, CNDE_DEBITOS, CNDE_CREDITOS,
      CNDE_BASE, CNDE_PORC, CNDE_TERC, CNDE_PROY, CNDE_CENTRO,
      IIF(CNDE_DOCVENCE IS NULL, NULL, FECHA_CONTABLE(CNDE_DOCVENCE)), CNDE_ARTICULO, CNDE_DOCTIPON,
      CNDE_DOCTIPOA, CNDE_DOCNUMERO, CNDE_DOCAPLICAR, CNDE_CONCOD, 'S'
  FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000;

  UPDATE CONTABILIZACION SET CNTB_NUMERO = :numero, CNTB_PROCESADO = 'S' WHERE CNTB_ID = :IDCNT;
END^

/* The voucher of document (TIPOREF, IDREF) left with its provisional
   number by CONTABILIZA_PENDIENTE (NUMERO_AL_FINAL 'S') takes the next free
   number of its type and prefix, on the voucher and on its entry. */
CREATE PROCEDURE NUMERE_COMPROBANTE (TIPOREF INTEGER, IDREF INTEGER)
AS
  DECLARE consec INTEGER;
  DECLARE tipocomp CHAR(3);
  DECLARE prefcnt VARCHAR(4);
  DECLARE numero VARCHAR(8);
BEGIN
  FOR SELECT ENCO_CONSEC, TICO_COD, PRCO_PREF FROM COMPROBANTE_ENCABEZADO
      WHERE ENCO_TIPOREF = :TIPOREF AND ENCO_IDREF = :IDREF AND ENCO_NUMERO STARTING WITH '*'
      INTO :consec, :tipocomp, :prefcnt DO
  BEGIN
    EXECUTE PROCEDURE TOME_NUMERO_COMPROBANTE :tipocomp, :prefcnt RETURNING_VALUES :numero;
    UPDATE COMPROBANTE_ENCABEZADO SET ENCO_NUMERO = :numero WHERE ENCO_CONSEC = :consec;
    UPDATE CONTABILIZACION SET CNTB_NUMERO = :numero
    WHERE CNTB_TIPOREF = :TIPOREF AND CNTB_IDREF = :IDREF AND CNTB_NUMERO STARTING WITH '*';
  END
END^

SET TERM ; ^

COMMIT;
