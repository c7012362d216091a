/* Company database: the one place where a prepared entry becomes an
   accounting voucher, and where a voucher that does not balance in either
   book is refused (unless CONTABILIDAD/GENERAL "PERMITIR COMPROBANTES
   DESCUADRADOS" is "SI"). */

SET TERM ^ ;

/* The next free number of voucher type TIPOCOMP and prefix PREFCNT; the
   counter moves past it. The first statement takes the counter's number,
   moves it on and locks its row until the commit, so two postings never
   share a number; a number already used (a voucher typed by hand) sends the
   counter past the used ones too. */
CREATE PROCEDURE TOME_NUMERO_COMPROBANTE (TIPOCOMP CHAR(3), PREFCNT VARCHAR(4))
RETURNS (NUMERO VARCHAR(8))
AS
BEGIN
  UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(PREF_NUMERO)
  WHERE TICO_COD = :TIPOCOMP AND PRCO_PREF = :PREFCNT
  RETURNING TRIM(OLD.PREF_NUMERO) INTO :NUMERO;
  IF (NOT EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = :TIPOCOMP
                  AND PRCO_PREF = :PREFCNT AND ENCO_NUMERO = :NUMERO)) THEN
    EXIT;
  WHILE (EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = :TIPOCOMP
                 AND PRCO_PREF = :PREFCNT AND ENCO_NUMERO = :NUMERO)) DO
    NUMERO = SIGUIENTE_NUMERO(NUMERO);
  UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(:NUMERO)
  WHERE TICO_COD = :TIPOCOMP AND PRCO_PREF = :PREFCNT;
END^

/* The header of a document as its posting needs it. EXISTE 0 when there is
   no such document. Declared here for the postings that call it and for the
   entries written as their voucher (GUARDE_CONTABILIZACION); its body, one
   branch per document type, is written in 798_documento_contable.sql, after
   every document's table exists. */
CREATE PROCEDURE DOCUMENTO_CONTABLE (TIPO INTEGER, ID INTEGER)
RETURNS (EXISTE SMALLINT, ANULADO CHAR(1), PREF VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE,
         CONCEPTO VARCHAR(60), NIT VARCHAR(20))
AS
BEGIN
  EXISTE = 0;
  SUSPEND;
END^

/* Starts the document's entry, replacing the one prepared before. Checks
   the voucher type and prefix the entry will be numbered with; returns
   the message of what is missing in MENSAJE (empty when all is there).

   An entry prepared and posted within one transaction (a counter receipt's
   store, which sets the context variable USER_TRANSACTION 'CONTABILIZACION
   EN CURSO' to 'S' before it prepares) is written as the document's voucher
   itself, with a provisional number, when nothing stands in the way: its
   voucher type and prefix exist, its interface asks for no review (REVISA)
   and the document has no voucher yet. Its lines go straight into the
   voucher's (LINEA_CNT), CONTABILIZA_PENDIENTE only checks and completes it,
   and the entry never reaches CONTABILIZACION: every row there would be one
   more page written to disk, for nothing but the voucher. The transaction's
   context variable 'CONTABILIZACION <IDCNT>' names the voucher (its
   ENCO_CONSEC) while it is such an entry. One that has to outlive the store
   after all (errors that ask for the review, or a voucher refused) is made
   a kept entry by GUARDE_CONTABILIZACION. */
CREATE PROCEDURE PREPARE_CONTABILIZACION (TIPOREF INTEGER, IDREF INTEGER, PREFREF VARCHAR(4),
    NUMREF VARCHAR(10), FECHA DATE, TIPOCOMP CHAR(3), PREFCNT VARCHAR(4), CONCEPTO VARCHAR(200),
    NIT VARCHAR(20), REVISA CHAR(1) = 'N')
RETURNS (IDCNT INTEGER, MENSAJE VARCHAR(200))
AS
  DECLARE consec INTEGER;
  DECLARE previo VARCHAR(255);
BEGIN
  MENSAJE = '';
  IF (TRIM(COALESCE(TIPOCOMP, '')) = '') THEN
    MENSAJE = 'La interfaz no indica el tipo de comprobante contable.';
  ELSE IF (NOT EXISTS (SELECT 1 FROM TIPO_COMPROBANTE WHERE TICO_COD = :TIPOCOMP)) THEN
    MENSAJE = 'No existe el tipo de comprobante ' || TRIM(TIPOCOMP) || '.';
  ELSE IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_CONTA WHERE TICO_COD = :TIPOCOMP
                       AND PRCO_PREF = COALESCE(:PREFCNT, ''))) THEN
    MENSAJE = 'No existe el prefijo ' || COALESCE(TRIM(PREFCNT), '') || ' del tipo de comprobante '
              || TRIM(TIPOCOMP) || '.';

  DELETE FROM CONTABILIZACION WHERE CNTB_TIPOREF = :TIPOREF AND CNTB_IDREF = :IDREF;
  IDCNT = NEXT VALUE FOR GEN_CONTABILIZACION_ID;
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION EN CURSO') = 'S' AND MENSAJE = ''
      AND REVISA IS DISTINCT FROM 'S'
      AND NOT EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = :TIPOREF AND ENCO_IDREF = :IDREF)) THEN
  BEGIN
    consec = NEXT VALUE FOR GEN_COMPROBANTE_ID;
    INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA,
        ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF, ENCO_USUARIO, TERC_NIT, ENCO_NOMTERC,
        ENCO_MONTO, ENCO_DESCONTABLE, ENCO_MANDANTE, ENCO_REPNIIF, ENCO_OK)
    VALUES (:consec, :TIPOCOMP, :PREFCNT, NUMERO_PROVISIONAL(:consec), FECHA_CONTABLE(:FECHA),
        LEFT(:CONCEPTO, 60), LEFT(:NUMREF, 8), :TIPOREF, :IDREF, CURRENT_USER, :NIT,
        IIF(:NIT IS NULL, NULL, (SELECT FIRST 1 LEFT(TERC_NOM, 100) FROM TERCEROS WHERE TERC_NIT = :NIT)),
        0, 'S', NULL, 'N', 'N');
    previo = RDB$SET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION ' || IDCNT, consec);
  END
  ELSE
    INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF,
        CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_NUMERO, CNTB_REF, CNTB_CONCEPTO,
        CNTB_PROCESADO, CNTB_EQUIVAL, TERC_NIT)
    VALUES (:IDCNT, :TIPOREF, :IDREF, :PREFREF, :NUMREF, FECHA_CONTABLE(:FECHA),
        NULLIF(TRIM(:TIPOCOMP), ''), :PREFCNT, NULL,
        NUMERO_DOCUMENTO(:PREFREF, :NUMREF), LEFT(:CONCEPTO, 60), 'N', 'N', :NIT);
END^

/* Makes the entry IDCNT, prepared as its document's voucher in this
   transaction (PREPARE_CONTABILIZACION), an entry kept in CONTABILIZACION
   and CONTABILIZACION_DET, where it outlives the transaction: to be
   reviewed, or to be posted later when its voucher was refused. The voucher
   goes, and leaves no trace in the audit. An entry already kept stays. */
CREATE PROCEDURE GUARDE_CONTABILIZACION (IDCNT INTEGER)
AS
  DECLARE consec INTEGER;
  DECLARE tiporef INTEGER;
  DECLARE idref INTEGER;
  DECLARE fecha CHAR(8);
  DECLARE tico CHAR(3);
  DECLARE prco VARCHAR(4);
  DECLARE concepto VARCHAR(60);
  DECLARE nit VARCHAR(20);
  DECLARE mandante VARCHAR(20);
  DECLARE existe SMALLINT;
  DECLARE anulado CHAR(1);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(10);
  DECLARE previo VARCHAR(255);
BEGIN
  consec = COMPROBANTE_EN_CURSO(IDCNT);
  IF (consec IS NULL) THEN
    EXIT;
  previo = RDB$SET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION ' || IDCNT, NULL);
  SELECT ENCO_TIPOREF, ENCO_IDREF, ENCO_FECHA, TICO_COD, PRCO_PREF, ENCO_CONCEPTO, TERC_NIT, ENCO_MANDANTE
  FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :consec
  INTO :tiporef, :idref, :fecha, :tico, :prco, :concepto, :nit, :mandante;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT EXISTE, ANULADO, PREF, NUMERO FROM DOCUMENTO_CONTABLE(:tiporef, :idref) INTO :existe, :anulado, :pref, :numero;
  INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA,
      CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_NUMERO, CNTB_REF, CNTB_CONCEPTO, CNTB_PROCESADO, CNTB_EQUIVAL, TERC_NIT,
      CNTB_MANDANTE)
  VALUES (:IDCNT, :tiporef, :idref, :pref, :numero, :fecha, NULLIF(TRIM(:tico), ''), :prco, NULL,
      NUMERO_DOCUMENTO(:pref, :numero), :concepto, 'N', 'N', :nit, :mandante);
  INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_CONC,
      CNDE_BASE, CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_REF, CNDE_CONCOD, CNDE_ARTICULO, CNDE_DOCVENCE,
      CNDE_DOCTIPON, CNDE_DOCTIPOA, CNDE_DOCNUMERO, CNDE_DOCAPLICAR)
  SELECT :IDCNT, CODE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, CODE_CONCEPTO, CODE_BASE, CODE_PORC,
      CODE_DEBITO, CODE_CREDITO, CODE_REFER, CONC_COD, ARTI_COD, FECHA_DE_TEXTO(DOCO_VENCE), CODE_TIPONUE,
      CODE_TIPOAPL, CNDE_DOCNUMERO, CNDE_DOCAPLICA
  FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :consec;
  INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO, CNDE_CONC,
      CNDE_BASE, CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_REF, CNDE_CONCOD, CNDE_ARTICULO, CNDE_DOCVENCE,
      CNDE_DOCTIPON, CNDE_DOCTIPOA, CNDE_DOCNUMERO, CNDE_DOCAPLICAR)
  SELECT :IDCNT, CODE_ITEM + 100000, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, CODE_CONCEPTO, CODE_BASE, CODE_PORC,
      CODE_DEBITO, CODE_CREDITO, CODE_REFER, CONC_COD, ARTI_COD, FECHA_DE_TEXTO(DOCO_VENCE), CODE_TIPONUE,
      CODE_TIPOAPL, CNDE_DOCNUMERO, CNDE_DOCAPLICA
  FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :consec;
  /* its lines go with it, and take back what they added to the balances */
  DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :consec;
  DELETE FROM AUDITORIA WHERE TIDO_COD = 1 AND AUDI_IDDOC = :consec;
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
   same: a counter that cannot go on refuses the posting, not the store.
   An entry prepared as its voucher (PREPARE_CONTABILIZACION) is checked in
   the voucher's own lines, whose accounts their foreign keys already keep in
   the charts, and completed there. */
CREATE PROCEDURE CONTABILIZA_PENDIENTE (IDCNT INTEGER, NUMERO_AL_FINAL CHAR(1) = 'N')
AS
  /* The document as the messages name it: its type and its number as the
     entry holds it, or for an entry written as its voucher as the document
     does. */
  DECLARE FUNCTION DOCUMENTO_DE (TIPO INTEGER, ID INTEGER, ENTRADA INTEGER) RETURNS VARCHAR(60)
  AS
    DECLARE pref VARCHAR(4);
    DECLARE numero VARCHAR(10);
    DECLARE existe SMALLINT;
    DECLARE anulado CHAR(1);
  BEGIN
    SELECT CNTB_PREFREF, CNTB_NUMREF FROM CONTABILIZACION WHERE CNTB_ID = :ENTRADA INTO :pref, :numero;
    IF (ROW_COUNT = 0) THEN
      SELECT EXISTE, ANULADO, PREF, NUMERO FROM DOCUMENTO_CONTABLE(:TIPO, :ID) INTO :existe, :anulado, :pref, :numero;
    RETURN COALESCE((SELECT TRIM(TIDO_NOMCORTO) FROM TIPO_DOCUMENTO T WHERE T.TIDO_COD = :TIPO),
                    'DOCUMENTO ' || TIPO) || ' ' || NUMERO_DOCUMENTO(pref, numero);
  END
  DECLARE tiporef INTEGER;
  DECLARE idref INTEGER;
  DECLARE fecha CHAR(8);
  DECLARE tipocomp CHAR(3);
  DECLARE prefcnt VARCHAR(4);
  DECLARE concepto VARCHAR(60);
  DECLARE numref VARCHAR(10);
  DECLARE nit VARCHAR(20);
  DECLARE mandante VARCHAR(20);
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
  DECLARE en_curso INTEGER;
  DECLARE previo VARCHAR(255);
BEGIN
  en_curso = COMPROBANTE_EN_CURSO(IDCNT);
  IF (en_curso IS NOT NULL) THEN
  BEGIN
    SELECT ENCO_TIPOREF, ENCO_IDREF, TICO_COD, PRCO_PREF FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :en_curso
    INTO :tiporef, :idref, :tipocomp, :prefcnt;
    IF (ROW_COUNT = 0) THEN
      en_curso = NULL;
  END
  IF (en_curso IS NOT NULL) THEN
  BEGIN
    SELECT COALESCE(SUM(CODE_DEBITO), 0), COALESCE(SUM(CODE_CREDITO), 0), COUNT(*)
    FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :en_curso
    INTO :deb, :cre, :nlocal;
    SELECT COALESCE(SUM(CODE_DEBITO), 0), COALESCE(SUM(CODE_CREDITO), 0), COUNT(*)
    FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :en_curso
    INTO :debn, :cren, :nniif;
  END
  ELSE
  BEGIN
    SELECT CNTB_TIPOREF, CNTB_IDREF, CNTB_FECHA, CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_CONCEPTO, CNTB_NUMREF,
           TERC_NIT, CNTB_MANDANTE
    FROM CONTABILIZACION C WHERE CNTB_ID = :IDCNT
    INTO :tiporef, :idref, :fecha, :tipocomp, :prefcnt, :concepto, :numref, :nit, :mandante;
    IF (ROW_COUNT = 0) THEN
      EXCEPTION E_KETROVA 'No se encontró la contabilización pendiente ' || COALESCE(IDCNT, 0) || '.';
    SELECT COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0), COUNT(*)
    FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM < 100000
    INTO :deb, :cre, :nlocal;
    SELECT COALESCE(SUM(CNDE_DEBITOS), 0), COALESCE(SUM(CNDE_CREDITOS), 0), COUNT(*)
    FROM CONTABILIZACION_DET WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000
    INTO :debn, :cren, :nniif;
  END

  IF (nlocal + nniif = 0) THEN
    EXCEPTION E_KETROVA 'La contabilización de ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT) || ' no tiene movimientos.';
  SELECT TRIM(CONF_VALOR) FROM CONFIGURACION WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'GENERAL'
    AND CONF_PROPIEDAD = 'PERMITIR COMPROBANTES DESCUADRADOS'
  INTO :descuadrados;
  IF (deb <> cre AND descuadrados IS DISTINCT FROM 'SI') THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT)
      || ' no cuadra en el libro Dec.2649: débitos ' || deb || ', créditos ' || cre || '. No se contabilizó.';
  IF (debn <> cren AND descuadrados IS DISTINCT FROM 'SI') THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT)
      || ' no cuadra en el libro NIIF: débitos ' || debn || ', créditos ' || cren || '. No se contabilizó.';
  IF (en_curso IS NULL AND EXISTS (SELECT 1 FROM CONTABILIZACION_DET D WHERE D.CNTB_ID = :IDCNT
                                   AND D.CNDE_ITEM < 100000
                                   AND NOT EXISTS (SELECT 1 FROM CUENTAS C WHERE C.CUEN_COD = D.CNDE_CUENTA))) THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT)
      || ' usa cuentas que no existen en el plan de cuentas.';
  IF (en_curso IS NULL AND EXISTS (SELECT 1 FROM CONTABILIZACION_DET D WHERE D.CNTB_ID = :IDCNT
                                   AND D.CNDE_ITEM >= 100000
                                   AND NOT EXISTS (SELECT 1 FROM CUENTAS_NIIF C WHERE C.CUEN_COD = D.CNDE_CUENTA))) THEN
    EXCEPTION E_KETROVA 'El comprobante de ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT)
      || ' usa cuentas que no existen en el plan de cuentas NIIF.';
  IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_CONTA WHERE TICO_COD = :tipocomp AND PRCO_PREF = COALESCE(:prefcnt, ''))) THEN
    EXCEPTION E_KETROVA 'No existe el prefijo ' || COALESCE(TRIM(prefcnt), '') || ' del tipo de comprobante '
      || COALESCE(TRIM(tipocomp), '') || ' para contabilizar ' || DOCUMENTO_DE(:tiporef, :idref, :IDCNT) || '.';

  IF (en_curso IS NOT NULL) THEN
  BEGIN
    /* The voucher is there, with a provisional number: it takes its amount and its number. */
    numero = NULL;
    IF (NUMERO_AL_FINAL = 'S') THEN
      /* read without its lock: a counter that is not a number stops here */
      SELECT SIGUIENTE_NUMERO(PREF_NUMERO) FROM PREFIJOS_CONTA WHERE TICO_COD = :tipocomp AND PRCO_PREF = :prefcnt
      INTO :numero;
    ELSE
      EXECUTE PROCEDURE TOME_NUMERO_COMPROBANTE :tipocomp, :prefcnt RETURNING_VALUES :numero;
    UPDATE COMPROBANTE_ENCABEZADO
    SET ENCO_MONTO = :deb, ENCO_REPNIIF = IIF(:nniif > 0, 'S', 'N'),
        ENCO_NUMERO = IIF(:NUMERO_AL_FINAL = 'S', ENCO_NUMERO, :numero)
    WHERE ENCO_CONSEC = :en_curso;
    previo = RDB$SET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION ' || IDCNT, NULL);
    EXIT;
  END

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
      WHERE ENCO_TIPOREF = :TIPOREF AND ENCO_IDREF = :IDREF AND ENCO_NUMERO STARTING WITH '~'
      INTO :consec, :tipocomp, :prefcnt DO
  BEGIN
    EXECUTE PROCEDURE TOME_NUMERO_COMPROBANTE :tipocomp, :prefcnt RETURNING_VALUES :numero;
    UPDATE COMPROBANTE_ENCABEZADO SET ENCO_NUMERO = :numero WHERE ENCO_CONSEC = :consec;
    UPDATE CONTABILIZACION SET CNTB_NUMERO = :numero
    WHERE CNTB_TIPOREF = :TIPOREF AND CNTB_IDREF = :IDREF AND CNTB_NUMERO STARTING WITH '~';
  END
END^

SET TERM ; ^

COMMIT;
