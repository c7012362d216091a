/* Company database: what the asset windows' rows become. A depreciation
   run or a retirement (a DEPRECIACION row) turns into its detail rows and
   one voucher of its books; a value revision into a NIIF voucher on the
   impairment accounts. The lists of the asset windows: the assets
   depreciated by units, an asset's vouchers, the catalogue. Every rule is
   in docs/activos.md. */

SET TERM ^ ;

/* What one month takes of an asset in one book. VALOR is the asset's value
   in the book before the run, RESCATE what must remain (the NIIF salvage
   value, 0 in the local book), MESES the book's life in months, HECHOS the
   runs of the book that already depreciated it, UNIDADES the units typed
   in this run and UNIREST the units still to depreciate. Methods: 1
   straight line, 2 units, 3 sum of the months' digits, 4 double declining
   (straight line once it gives more), 5 fixed percentage on the balance.
   Each is computed on what remains, so a revision of the value spreads
   over the months left; the last month takes whatever is left. */
CREATE FUNCTION DEPRECIACION_MES (METODO INTEGER, ORIGINAL NUMERIC(18,2), VALOR NUMERIC(18,2),
    RESCATE NUMERIC(18,2), MESES INTEGER, HECHOS INTEGER, UNIDADES INTEGER, UNIREST INTEGER)
RETURNS NUMERIC(18,2)
AS
  DECLARE base NUMERIC(18,6);
  DECLARE resto INTEGER;
  DECLARE monto NUMERIC(18,6);
  DECLARE recta NUMERIC(18,6);
  DECLARE residuo DOUBLE PRECISION;
BEGIN
  base = COALESCE(VALOR, 0) - COALESCE(RESCATE, 0);
  IF (base <= 0) THEN RETURN 0;
  IF (METODO = 2) THEN
  BEGIN
    IF (COALESCE(UNIDADES, 0) <= 0 OR COALESCE(UNIREST, 0) <= 0) THEN RETURN 0;
    IF (UNIDADES >= UNIREST) THEN RETURN base;
    RETURN ROUND(base * UNIDADES / UNIREST, 2);
  END
  IF (COALESCE(MESES, 0) <= 0) THEN RETURN 0;
  resto = MESES - COALESCE(HECHOS, 0);
  IF (resto <= 1) THEN RETURN base;
  recta = base / resto;
  IF (METODO = 3) THEN
    monto = base * 2 / (resto + 1);
  ELSE IF (METODO = 4) THEN
  BEGIN
    monto = CAST(VALOR AS NUMERIC(18,6)) * 2 / MESES;
    IF (recta > monto) THEN monto = recta;
  END
  ELSE IF (METODO = 5) THEN
  BEGIN
    /* The rate that brings the original value to what must remain in MESES
       months; with nothing to remain, to 1% of the original value. */
    residuo = IIF(RESCATE > 0, RESCATE, ORIGINAL / 1E2);
    IF (ORIGINAL <= 0 OR residuo >= ORIGINAL) THEN RETURN 0;
    monto = VALOR * (1 - POWER(residuo / ORIGINAL, 1E0 / MESES));
  END
  ELSE
    monto = recta;
  monto = ROUND(monto, 2);
  IF (monto > base) THEN monto = base;
  RETURN monto;
END^

/* The asset's method: by units when the asset says so, otherwise its
   group's (straight line without a group). */
CREATE FUNCTION METODO_ACTIVO (UNIDADES CHAR(1), TIPODEP INTEGER)
RETURNS INTEGER
AS
BEGIN
  IF (UNIDADES = 'S') THEN RETURN 2;
  RETURN COALESCE(TIPODEP, 1);
END^

/* A date "yyyymmdd" as a number, to compare with a DATE column. */
CREATE FUNCTION FECHA_NUMERO (FECHA DATE)
RETURNS INTEGER
AS
BEGIN
  RETURN EXTRACT(YEAR FROM FECHA) * 10000 + EXTRACT(MONTH FROM FECHA) * 100 + EXTRACT(DAY FROM FECHA);
END^

/* One line of asset COD in voucher CONSEC, local book (NIIF 'N') or NIIF
   book ('S'): VALOR > 0 on the debit, < 0 on the credit, 0 writes nothing.
   The line is split over the asset's centres by their percentages, the
   last centre taking the cents left. An amount without its account is
   refused, naming the account (QUE). ITEM is the last item written before;
   ULTIMO the last one after. */
CREATE PROCEDURE ACTIVO_LINEA (CONSEC INTEGER, NIIF CHAR(1), COD VARCHAR(15), CUENTA VARCHAR(20),
    QUE VARCHAR(60), VALOR NUMERIC(18,2), CONCEPTO VARCHAR(60), REFER VARCHAR(10), ITEM INTEGER)
RETURNS (ULTIMO INTEGER)
AS
  DECLARE resto NUMERIC(18,2);
  DECLARE parte NUMERIC(18,2);
  DECLARE proy VARCHAR(4);
  DECLARE centro VARCHAR(4);
  DECLARE porc NUMERIC(15,4);
  DECLARE n INTEGER;
  DECLARE i INTEGER = 0;
  DECLARE solo SMALLINT;
  DECLARE orden INTEGER;
BEGIN
  ULTIMO = ITEM;
  IF (VALOR IS NULL OR VALOR = 0) THEN EXIT;
  IF (COALESCE(TRIM(CUENTA), '') = '') THEN
    EXCEPTION E_KETROVA 'El activo ' || TRIM(COD) || ' no tiene ' || QUE || '.';
  SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = :COD INTO :n;
  solo = IIF(n = 0, 1, 0);
  IF (n = 0) THEN n = 1;
  resto = VALOR;
  FOR SELECT ACCE_PROY, ACCE_CENTRO, ACCE_PORC, ACCE_ITEM FROM ACTIVOS_CENTROS WHERE ACFJ_COD = :COD
    UNION ALL
    SELECT CAST(NULL AS VARCHAR(4)), CAST(NULL AS VARCHAR(4)), CAST(100 AS NUMERIC(15,4)), 0 FROM RDB$DATABASE
      WHERE :solo = 1
    ORDER BY 4
    INTO :proy, :centro, :porc, :orden DO
  BEGIN
    i = i + 1;
    IF (i = n) THEN
      parte = resto;
    ELSE
      parte = ROUND(CAST(VALOR AS NUMERIC(18,6)) * porc / 100, 2);
    resto = resto - parte;
    IF (parte <> 0) THEN
    BEGIN
      ULTIMO = ULTIMO + 1;
      IF (NIIF = 'S') THEN
        INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
            CODE_DEBITO, CODE_CREDITO, PROY_COD, CENT_COD, ARTI_COD)
        VALUES (:CONSEC, :ULTIMO, :CUENTA, :CONCEPTO, LEFT(:REFER, 8), IIF(:parte > 0, :parte, 0),
            IIF(:parte < 0, -:parte, 0), :proy, :centro, :COD);
      ELSE
        INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
            CODE_DEBITO, CODE_CREDITO, PROY_COD, CENT_COD, ARTI_COD)
        VALUES (:CONSEC, :ULTIMO, :CUENTA, :CONCEPTO, LEFT(:REFER, 8), IIF(:parte > 0, :parte, 0),
            IIF(:parte < 0, -:parte, 0), :proy, :centro, :COD);
    END
  END
END^

/* A new voucher header under the reference a row carries; its key. */
CREATE PROCEDURE ACTIVO_ENCABEZADO (TIPO CHAR(3), PREF VARCHAR(4), NUMERO VARCHAR(8), FECHA CHAR(8),
    CONCEPTO VARCHAR(60), REFER VARCHAR(10), USUARIO VARCHAR(31))
RETURNS (CONSEC INTEGER)
AS
BEGIN
  IF (COALESCE(TRIM(TIPO), '') = '' OR PREF IS NULL OR COALESCE(TRIM(NUMERO), '') = '') THEN
    EXCEPTION E_KETROVA 'Debe indicar el tipo, el prefijo y el número del comprobante.';
  IF (NOT EXISTS (SELECT 1 FROM PREFIJOS_CONTA WHERE TICO_COD = :TIPO AND PRCO_PREF = :PREF)) THEN
    EXCEPTION E_KETROVA 'No existe el prefijo ' || TRIM(PREF) || ' del tipo de comprobante ' || TRIM(TIPO) || '.';
  IF (EXISTS (SELECT 1 FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = :TIPO AND PRCO_PREF = :PREF
              AND ENCO_NUMERO = :NUMERO)) THEN
    EXCEPTION E_KETROVA 'Comprobante ' || TRIM(NUMERO) || ' previamente registrado.';
  CONSEC = NEXT VALUE FOR GEN_COMPROBANTE_ID;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_CONCEPTO,
      ENCO_REFER, ENCO_USUARIO, ENCO_REPNIIF, ENCO_OK)
  VALUES (:CONSEC, :TIPO, :PREF, :NUMERO, :FECHA, :CONCEPTO, LEFT(:REFER, 8), :USUARIO, 'N', 'N');
END^

/* Debits equal credits in each book of the voucher, and it has lines. */
CREATE PROCEDURE ACTIVO_CUADRE (CONSEC INTEGER)
AS
  DECLARE deb NUMERIC(18,2);
  DECLARE cre NUMERIC(18,2);
  DECLARE debn NUMERIC(18,2);
  DECLARE cren NUMERIC(18,2);
  DECLARE n INTEGER;
  DECLARE nn INTEGER;
BEGIN
  SELECT COALESCE(SUM(CODE_DEBITO), 0), COALESCE(SUM(CODE_CREDITO), 0), COUNT(*) FROM COMPROBANTE_DETALLE
    WHERE ENCO_CONSEC = :CONSEC INTO :deb, :cre, :n;
  SELECT COALESCE(SUM(CODE_DEBITO), 0), COALESCE(SUM(CODE_CREDITO), 0), COUNT(*) FROM COMPROBANTE_DETALLE_NIIF
    WHERE ENCO_CONSEC = :CONSEC INTO :debn, :cren, :nn;
  IF (deb <> cre OR debn <> cren) THEN
    EXCEPTION E_KETROVA 'El comprobante no cuadra: débitos ' || deb || ', créditos ' || cre
      || '; NIIF débitos ' || debn || ', créditos ' || cren || '.';
  UPDATE COMPROBANTE_ENCABEZADO SET ENCO_MONTO = :deb, ENCO_REPNIIF = IIF(:nn > 0, 'S', 'N')
    WHERE ENCO_CONSEC = :CONSEC;
END^

/* Turns the run or retirement ID into its detail and its voucher, and
   links the voucher (ENCO_CONSEC). A run (DEPR_NIIF 'C', 'N' or 'A')
   depreciates every asset in service to be depreciated (ACFJ_DEP 'S')
   that entered by the run's date, in the chosen books; a second run of a
   book in one month is refused. A retirement (no DEPR_NIIF) writes off, in
   both books, every asset out of service that no retirement took yet.
   Nothing to depreciate or retire is refused: no empty voucher is made. */
CREATE PROCEDURE DEPRECIACION_CONTABILICE (ID INTEGER, USUARIO VARCHAR(31))
AS
  DECLARE fecha CHAR(8);
  DECLARE tipo CHAR(3);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(8);
  DECLARE conc VARCHAR(60);
  DECLARE refer VARCHAR(10);
  DECLARE libros CHAR(1);
  DECLARE otro VARCHAR(30);
  DECLARE consec INTEGER;
  DECLARE item INTEGER = 0;
  DECLARE itemn INTEGER = 0;
  DECLARE detalle INTEGER = 0;
  DECLARE dia INTEGER;
  DECLARE cod VARCHAR(15);
  DECLARE original NUMERIC(18,2);
  DECLARE rescate NUMERIC(18,2);
  DECLARE meses INTEGER;
  DECLARE mesesn INTEGER;
  DECLARE unitot INTEGER;
  DECLARE metodo INTEGER;
  DECLARE ctaconta VARCHAR(20);
  DECLARE ctadepd VARCHAR(20);
  DECLARE ctadepc VARCHAR(20);
  DECLARE ctaniif VARCHAR(20);
  DECLARE ctaniifd VARCHAR(20);
  DECLARE ctaniifc VARCHAR(20);
  DECLARE ctadeterc VARCHAR(20);
  DECLARE unidades INTEGER;
  DECLARE hechos INTEGER;
  DECLARE usadas INTEGER;
  DECLARE valor NUMERIC(18,2);
  DECLARE valorn NUMERIC(18,2);
  DECLARE revisado NUMERIC(18,2);
  DECLARE monto NUMERIC(18,2);
  DECLARE monton NUMERIC(18,2);
BEGIN
  SELECT DEPR_FECHA, TICO_COD, PRCO_PREF, ENCO_NUMERO, DEPR_CONC, DEPR_REFER, DEPR_NIIF FROM DEPRECIACION
    WHERE DEPR_ID = :ID INTO :fecha, :tipo, :pref, :numero, :conc, :refer, :libros;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_KETROVA 'No existe la depreciación ' || COALESCE(ID, 0) || '.';
  IF (EXISTS (SELECT 1 FROM DEPRECIACION_DETALLE WHERE DEPR_ID = :ID)) THEN
    EXCEPTION E_KETROVA 'La depreciación ' || ID || ' ya fue calculada.';
  IF (fecha IS NULL OR CHAR_LENGTH(TRIM(fecha)) <> 8) THEN
    EXCEPTION E_KETROVA 'La fecha de la depreciación no es una fecha aaaammdd.';
  dia = CAST(fecha AS INTEGER);
  IF (libros IS NOT NULL) THEN
  BEGIN
    otro = NULL;
    SELECT FIRST 1 TRIM(COALESCE(TICO_COD, '')) || ' ' || TRIM(COALESCE(PRCO_PREF, '')) || ' '
        || TRIM(COALESCE(ENCO_NUMERO, ''))
      FROM DEPRECIACION
      WHERE DEPR_ID <> :ID AND DEPR_NIIF IS NOT NULL AND LEFT(DEPR_FECHA, 6) = LEFT(:fecha, 6)
        AND (DEPR_NIIF = 'A' OR :libros = 'A' OR DEPR_NIIF = :libros)
      INTO :otro;
    IF (otro IS NOT NULL) THEN
      EXCEPTION E_KETROVA 'El mes ' || LEFT(fecha, 4) || '/' || SUBSTRING(fecha FROM 5 FOR 2)
        || ' ya fue depreciado en ' || TRIM(IIF(libros = 'C', 'la norma local', IIF(libros = 'N', 'NIIF', 'esos libros')))
        || ' (' || otro || ').';
  END

  EXECUTE PROCEDURE ACTIVO_ENCABEZADO :tipo, :pref, :numero, :fecha, :conc, :refer, :USUARIO
    RETURNING_VALUES :consec;

  IF (libros IS NOT NULL) THEN
  BEGIN
    FOR SELECT A.ACFJ_COD, COALESCE(A.ACFJ_VRORIG, 0), COALESCE(A.ACFJ_RESCATE, 0), COALESCE(A.ACFJ_MESDEP, 0),
               COALESCE(A.ACFJ_DEPNIIF, 0), COALESCE(A.ACFJ_UNITOT, 0), METODO_ACTIVO(A.ACFJ_UNIDADES, G.ACGR_TIPODEP),
               A.ACFJ_CTADEPD, A.ACFJ_CTADEPC, A.ACFJ_CTANIIFD, A.ACFJ_CTANIIFC
        FROM ACTIVOS_FIJOS A LEFT JOIN ACTIVOS_GRUPOS G ON G.ACGR_ID = A.ACGR_ID
        WHERE A.ACFJ_ACTIVO = 'S' AND A.ACFJ_DEP = 'S'
          AND (A.ACFJ_FECING IS NULL OR FECHA_NUMERO(A.ACFJ_FECING) <= :dia)
        ORDER BY A.ACFJ_COD
        INTO :cod, :original, :rescate, :meses, :mesesn, :unitot, :metodo, :ctadepd, :ctadepc, :ctaniifd, :ctaniifc DO
    BEGIN
      SELECT COALESCE(SUM(DEPU_UNIDADES), 0) FROM DEPRECIACION_UNIDADES WHERE DEPR_ID = :ID AND ACFJ_COD = :cod
        INTO :unidades;
      monto = 0;
      monton = 0;
      IF (libros IN ('C', 'A')) THEN
      BEGIN
        SELECT VALOR FROM ACTIVO_VALOR(:cod, :fecha, 'S') INTO :valor;
        SELECT COUNT(*), COALESCE(SUM((SELECT SUM(U.DEPU_UNIDADES) FROM DEPRECIACION_UNIDADES U
                                        WHERE U.DEPR_ID = R.DEPR_ID AND U.ACFJ_COD = :cod)), 0)
          FROM DEPRECIACION R
          WHERE R.DEPR_NIIF IN ('C', 'A') AND R.DEPR_FECHA < :fecha
            AND EXISTS (SELECT 1 FROM DEPRECIACION_DETALLE D WHERE D.DEPR_ID = R.DEPR_ID AND D.ACFJ_COD = :cod
                        AND D.DEPD_VALOR > 0)
          INTO :hechos, :usadas;
        monto = DEPRECIACION_MES(metodo, original, valor, 0, meses, hechos, unidades, unitot - usadas);
      END
      IF (libros IN ('N', 'A')) THEN
      BEGIN
        SELECT VALOR FROM ACTIVO_VALOR_NIIF(:cod, :fecha, 'S') INTO :valorn;
        SELECT COUNT(*), COALESCE(SUM((SELECT SUM(U.DEPU_UNIDADES) FROM DEPRECIACION_UNIDADES U
                                        WHERE U.DEPR_ID = R.DEPR_ID AND U.ACFJ_COD = :cod)), 0)
          FROM DEPRECIACION R
          WHERE R.DEPR_NIIF IN ('N', 'A') AND R.DEPR_FECHA < :fecha
            AND EXISTS (SELECT 1 FROM DEPRECIACION_DETALLE D WHERE D.DEPR_ID = R.DEPR_ID AND D.ACFJ_COD = :cod
                        AND D.DEPD_VALORNIIF > 0)
          INTO :hechos, :usadas;
        monton = DEPRECIACION_MES(metodo, original, valorn, rescate, mesesn, hechos, unidades, unitot - usadas);
      END
      IF (monto > 0 OR monton > 0) THEN
      BEGIN
        detalle = detalle + 1;
        INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF)
          VALUES (:ID, :detalle, :cod, :monto, :monton);
        EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'N', :cod, :ctadepd, 'cuenta de depreciación débito', :monto,
          :conc, :refer, :item RETURNING_VALUES :item;
        EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'N', :cod, :ctadepc, 'cuenta de depreciación crédito', -:monto,
          :conc, :refer, :item RETURNING_VALUES :item;
        EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctaniifd, 'cuenta NIIF de depreciación débito',
          :monton, :conc, :refer, :itemn RETURNING_VALUES :itemn;
        EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctaniifc, 'cuenta NIIF de depreciación crédito',
          -:monton, :conc, :refer, :itemn RETURNING_VALUES :itemn;
      END
    END
    IF (detalle = 0) THEN
      EXCEPTION E_KETROVA 'No hay activos por depreciar al ' || fecha || '.';
  END
  ELSE
  BEGIN
    FOR SELECT A.ACFJ_COD, COALESCE(A.ACFJ_VRORIG, 0), A.ACFJ_CTACONTA, A.ACFJ_CTADEPD, A.ACFJ_CTADEPC,
               A.ACFJ_CTANIIF, A.ACFJ_CTANIIFD, A.ACFJ_CTANIIFC, A.ACFJ_CTADETERC
        FROM ACTIVOS_FIJOS A
        WHERE A.ACFJ_ACTIVO = 'N'
          AND (A.ACFJ_FECING IS NULL OR FECHA_NUMERO(A.ACFJ_FECING) <= :dia)
          AND NOT EXISTS (SELECT 1 FROM DEPRECIACION_DETALLE D JOIN DEPRECIACION R ON R.DEPR_ID = D.DEPR_ID
                          WHERE D.ACFJ_COD = A.ACFJ_COD AND R.DEPR_NIIF IS NULL)
        ORDER BY A.ACFJ_COD
        INTO :cod, :original, :ctaconta, :ctadepd, :ctadepc, :ctaniif, :ctaniifd, :ctaniifc, :ctadeterc DO
    BEGIN
      SELECT VALOR FROM ACTIVO_VALOR(:cod, :fecha, 'S') INTO :valor;
      SELECT VALOR FROM ACTIVO_VALOR_NIIF(:cod, :fecha, 'S') INTO :valorn;
      SELECT COALESCE(SUM(ACFV_DIFER), 0) FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = :cod AND ACFV_FECHA <= :fecha
        INTO :revisado;
      revisado = original + revisado;
      IF (revisado < 0) THEN revisado = 0;
      detalle = detalle + 1;
      INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF)
        VALUES (:ID, :detalle, :cod, :valor, :valorn);
      /* Local book: the accumulated depreciation and the value left against the asset account. */
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'N', :cod, :ctadepc, 'cuenta de depreciación crédito',
        :original - :valor, :conc, :refer, :item RETURNING_VALUES :item;
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'N', :cod, :ctadepd, 'cuenta de depreciación débito', :valor,
        :conc, :refer, :item RETURNING_VALUES :item;
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'N', :cod, :ctaconta, 'cuenta asociada al activo', -:original,
        :conc, :refer, :item RETURNING_VALUES :item;
      /* NIIF book: the accumulated impairment (a surplus on the credit), the accumulated depreciation and
         the value left against the asset account. */
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctadeterc, 'cuenta de deterioro crédito',
        :original - :revisado, :conc, :refer, :itemn RETURNING_VALUES :itemn;
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctaniifc, 'cuenta NIIF de depreciación crédito',
        :revisado - :valorn, :conc, :refer, :itemn RETURNING_VALUES :itemn;
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctaniifd, 'cuenta NIIF de depreciación débito', :valorn,
        :conc, :refer, :itemn RETURNING_VALUES :itemn;
      EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :cod, :ctaniif, 'cuenta NIIF asociada al activo', -:original,
        :conc, :refer, :itemn RETURNING_VALUES :itemn;
    END
    IF (detalle = 0) THEN
      EXCEPTION E_KETROVA 'No hay activos fuera de servicio por dar de baja.';
  END
  EXECUTE PROCEDURE ACTIVO_CUADRE :consec;
  UPDATE DEPRECIACION SET ENCO_CONSEC = :consec WHERE DEPR_ID = :ID;
END^

/* Posts the value revision of asset COD at FECHA: its difference on the
   impairment accounts of the NIIF book (an impairment on the debit of
   ACFJ_CTADETERD, a surplus reverses it), under the reference the row
   carries, and links the voucher (ACFV_IDCOMP). A revision posted before
   has its voucher made again from the row; a revision with no difference
   has no voucher. */
CREATE PROCEDURE ACTIVO_VALOR_CONTABILICE (COD VARCHAR(15), FECHA CHAR(8), USUARIO VARCHAR(31))
AS
  DECLARE difer NUMERIC(18,2);
  DECLARE tipo CHAR(3);
  DECLARE pref VARCHAR(4);
  DECLARE numero VARCHAR(8);
  DECLARE conc VARCHAR(60);
  DECLARE consec INTEGER;
  DECLARE ctad VARCHAR(20);
  DECLARE ctac VARCHAR(20);
  DECLARE item INTEGER = 0;
BEGIN
  SELECT V.ACFV_DIFER, V.TICO_COD, V.PRCO_PREF, V.ENCO_NUMERO, V.ACFV_CONC, V.ACFV_IDCOMP, A.ACFJ_CTADETERD,
         A.ACFJ_CTADETERC
    FROM ACTIVOS_FIJOS_VALOR V JOIN ACTIVOS_FIJOS A ON A.ACFJ_COD = V.ACFJ_COD
    WHERE V.ACFJ_COD = :COD AND V.ACFV_FECHA = :FECHA
    INTO :difer, :tipo, :pref, :numero, :conc, :consec, :ctad, :ctac;
  IF (ROW_COUNT = 0) THEN
    EXCEPTION E_KETROVA 'No existe la revisión de valor del activo ' || TRIM(COD) || ' al ' || FECHA || '.';
  IF (consec IS NOT NULL) THEN
  BEGIN
    DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :consec;
    UPDATE ACTIVOS_FIJOS_VALOR SET ACFV_IDCOMP = NULL WHERE ACFJ_COD = :COD AND ACFV_FECHA = :FECHA;
  END
  IF (COALESCE(difer, 0) = 0) THEN EXIT;
  EXECUTE PROCEDURE ACTIVO_ENCABEZADO :tipo, :pref, :numero, :FECHA, :conc, NULL, :USUARIO RETURNING_VALUES :consec;
  EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :COD, :ctad, 'cuenta de deterioro débito', -:difer, :conc, NULL, :item
    RETURNING_VALUES :item;
  EXECUTE PROCEDURE ACTIVO_LINEA :consec, 'S', :COD, :ctac, 'cuenta de deterioro crédito', :difer, :conc, NULL, :item
    RETURNING_VALUES :item;
  EXECUTE PROCEDURE ACTIVO_CUADRE :consec;
  UPDATE ACTIVOS_FIJOS_VALOR SET ACFV_IDCOMP = :consec WHERE ACFJ_COD = :COD AND ACFV_FECHA = :FECHA;
END^

/* The assets depreciated by units that a run at FECHA depreciates: in
   service, to be depreciated, entered by then, with units left.
   FECULT is the date of the last run that took units of the asset, UNIREST
   the total units less those of the local book's runs before FECHA. */
CREATE PROCEDURE ULTIMA_DEPRECIACION_UNIDADES (FECHA CHAR(8))
RETURNS (ACTIVO VARCHAR(15), FECULT CHAR(8), UNIREST INTEGER)
AS
  DECLARE usadas INTEGER;
  DECLARE total INTEGER;
BEGIN
  FOR SELECT A.ACFJ_COD, COALESCE(A.ACFJ_UNITOT, 0)
      FROM ACTIVOS_FIJOS A LEFT JOIN ACTIVOS_GRUPOS G ON G.ACGR_ID = A.ACGR_ID
      WHERE A.ACFJ_ACTIVO = 'S' AND A.ACFJ_DEP = 'S' AND METODO_ACTIVO(A.ACFJ_UNIDADES, G.ACGR_TIPODEP) = 2
        AND (A.ACFJ_FECING IS NULL OR FECHA_NUMERO(A.ACFJ_FECING) <= CAST(:FECHA AS INTEGER))
      ORDER BY A.ACFJ_COD
      INTO :ACTIVO, :total DO
  BEGIN
    FECULT = NULL;
    SELECT MAX(R.DEPR_FECHA) FROM DEPRECIACION_UNIDADES U JOIN DEPRECIACION R ON R.DEPR_ID = U.DEPR_ID
      WHERE U.ACFJ_COD = :ACTIVO AND R.DEPR_FECHA < :FECHA INTO :FECULT;
    SELECT COALESCE(SUM(U.DEPU_UNIDADES), 0) FROM DEPRECIACION_UNIDADES U JOIN DEPRECIACION R ON R.DEPR_ID = U.DEPR_ID
      WHERE U.ACFJ_COD = :ACTIVO AND R.DEPR_FECHA < :FECHA AND R.DEPR_NIIF IN ('C', 'A') INTO :usadas;
    UNIREST = total - usadas;
    IF (UNIREST > 0) THEN SUSPEND;
  END
END^

/* The vouchers with lines of asset COD in the NIIF book (NIIF 'S') or the
   local book (anything else): lines that carry the asset on an account of
   type 'A' or on one of the asset's own accounts of that book, summed per
   voucher. */
CREATE PROCEDURE COMPROBANTES_ACTIVO (COD VARCHAR(15), NIIF CHAR(1))
RETURNS (ID INTEGER, TIPO CHAR(3), PREFIJO VARCHAR(4), NUMERO VARCHAR(8), FECHA CHAR(8), CONCEPTO VARCHAR(60),
    REF VARCHAR(8), TIPOREF INTEGER, DEBITO NUMERIC(15,2), CREDITO NUMERIC(15,2))
AS
BEGIN
  IF (NIIF = 'S') THEN
    FOR SELECT E.ENCO_CONSEC, E.TICO_COD, E.PRCO_PREF, E.ENCO_NUMERO, E.ENCO_FECHA, E.ENCO_CONCEPTO, E.ENCO_REFER,
               E.ENCO_TIPOREF, SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO)
        FROM COMPROBANTE_DETALLE_NIIF D
        JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC
        JOIN ACTIVOS_FIJOS A ON A.ACFJ_COD = D.ARTI_COD
        LEFT JOIN CUENTAS_NIIF C ON C.CUEN_COD = D.CUEN_COD
        WHERE D.ARTI_COD = :COD
          AND (C.CUEN_TIPO = 'A' OR D.CUEN_COD IN (A.ACFJ_CTANIIF, A.ACFJ_CTAIVANIIF, A.ACFJ_CTANIIFD,
                                                    A.ACFJ_CTANIIFC, A.ACFJ_CTADETERD, A.ACFJ_CTADETERC))
        GROUP BY 1, 2, 3, 4, 5, 6, 7, 8
        INTO :ID, :TIPO, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :REF, :TIPOREF, :DEBITO, :CREDITO DO
      SUSPEND;
  ELSE
    FOR SELECT E.ENCO_CONSEC, E.TICO_COD, E.PRCO_PREF, E.ENCO_NUMERO, E.ENCO_FECHA, E.ENCO_CONCEPTO, E.ENCO_REFER,
               E.ENCO_TIPOREF, SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO)
        FROM COMPROBANTE_DETALLE D
        JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC
        JOIN ACTIVOS_FIJOS A ON A.ACFJ_COD = D.ARTI_COD
        LEFT JOIN CUENTAS C ON C.CUEN_COD = D.CUEN_COD
        WHERE D.ARTI_COD = :COD
          AND (C.CUEN_TIPO = 'A' OR D.CUEN_COD IN (A.ACFJ_CTACONTA, A.ACFJ_CTAIVA, A.ACFJ_CTADEPD,
                                                    A.ACFJ_CTADEPC))
        GROUP BY 1, 2, 3, 4, 5, 6, 7, 8
        INTO :ID, :TIPO, :PREFIJO, :NUMERO, :FECHA, :CONCEPTO, :REF, :TIPOREF, :DEBITO, :CREDITO DO
      SUSPEND;
END^

/* The catalogue at FECHA: each asset entered by then (only those in
   service when TODOS is 'N'), once per centre of its split with that
   centre's share of each value (once with no centre when it has none),
   with its values in both books at the date:
   VALOR the original value, DEPREACUM what the local runs took, VALORNETO
   what is left; VALORN the NIIF value after revisions, DEPREACUMN what
   the NIIF runs took, VALORNETON what is left. */
CREATE PROCEDURE REP_ACTIVOS (FECHA CHAR(8), TODOS CHAR(1))
RETURNS (ACFJ_COD VARCHAR(15), ACFJ_DESC VARCHAR(60), ACFJ_FECING DATE, ACFJ_FECGAR DATE, ACFJ_MODELO VARCHAR(60),
    ACFJ_MARCA VARCHAR(60), ACFJ_ACTIVO CHAR(1), ACFJ_DEP CHAR(1), ACGR_ID INTEGER, ACSG_ID INTEGER,
    ACGR_NOM VARCHAR(60), ACSG_NOMBRE VARCHAR(60), ACFJ_MESDEP SMALLINT, ACFJ_MESDEPN SMALLINT,
    VALOR NUMERIC(15,2), DEPREACUM NUMERIC(15,2), VALORNETO NUMERIC(15,2), VALORN NUMERIC(15,2),
    RESCATE NUMERIC(15,2), DEPREACUMN NUMERIC(15,2), VALORNETON NUMERIC(15,2), PROYECTO VARCHAR(4),
    CENTRO VARCHAR(4), PORCENTAJE NUMERIC(15,2))
AS
  DECLARE revisado NUMERIC(18,2);
  DECLARE centros INTEGER;
  DECLARE fila INTEGER;
  DECLARE v NUMERIC(15,2);
  DECLARE d NUMERIC(15,2);
  DECLARE n NUMERIC(15,2);
  DECLARE vn NUMERIC(15,2);
  DECLARE r NUMERIC(15,2);
  DECLARE dn NUMERIC(15,2);
  DECLARE nn NUMERIC(15,2);
BEGIN
  FOR SELECT A.ACFJ_COD, A.ACFJ_DESC, A.ACFJ_FECING, A.ACFJ_FECGAR, A.ACFJ_MODELO, A.ACFJ_MARCA, A.ACFJ_ACTIVO,
             A.ACFJ_DEP, A.ACGR_ID, A.ACSG_ID, G.ACGR_NOM, S.ACSG_NOMBRE, A.ACFJ_MESDEP, A.ACFJ_DEPNIIF,
             COALESCE(A.ACFJ_VRORIG, 0), COALESCE(A.ACFJ_RESCATE, 0)
      FROM ACTIVOS_FIJOS A
      LEFT JOIN ACTIVOS_GRUPOS G ON G.ACGR_ID = A.ACGR_ID
      LEFT JOIN ACTIVOS_SUBGRUPO S ON S.ACGR_ID = A.ACGR_ID AND S.ACSG_ID = A.ACSG_ID
      WHERE (A.ACFJ_FECING IS NULL OR FECHA_NUMERO(A.ACFJ_FECING) <= CAST(:FECHA AS INTEGER))
        AND (:TODOS = 'S' OR A.ACFJ_ACTIVO = 'S')
      INTO :ACFJ_COD, :ACFJ_DESC, :ACFJ_FECING, :ACFJ_FECGAR, :ACFJ_MODELO, :ACFJ_MARCA, :ACFJ_ACTIVO, :ACFJ_DEP,
           :ACGR_ID, :ACSG_ID, :ACGR_NOM, :ACSG_NOMBRE, :ACFJ_MESDEP, :ACFJ_MESDEPN, :VALOR, :RESCATE DO
  BEGIN
    SELECT VALOR FROM ACTIVO_VALOR(:ACFJ_COD, :FECHA, 'S') INTO :VALORNETO;
    SELECT VALOR FROM ACTIVO_VALOR_NIIF(:ACFJ_COD, :FECHA, 'S') INTO :VALORNETON;
    SELECT COALESCE(SUM(ACFV_DIFER), 0) FROM ACTIVOS_FIJOS_VALOR WHERE ACFJ_COD = :ACFJ_COD AND ACFV_FECHA <= :FECHA
      INTO :revisado;
    VALORN = VALOR + revisado;
    IF (VALORN < 0) THEN VALORN = 0;
    DEPREACUM = VALOR - VALORNETO;
    DEPREACUMN = VALORN - VALORNETON;
    PROYECTO = NULL;
    CENTRO = NULL;
    PORCENTAJE = NULL;
    SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = :ACFJ_COD INTO :centros;
    IF (centros = 0) THEN
      SUSPEND;
    ELSE
    BEGIN
      /* A split asset: each centre's row holds its share of every amount, the last centre what the others left,
         so the asset's rows add up to its values once. */
      v = VALOR; d = DEPREACUM; n = VALORNETO; vn = VALORN; r = RESCATE; dn = DEPREACUMN; nn = VALORNETON;
      fila = 0;
      FOR SELECT ACCE_PROY, ACCE_CENTRO, ACCE_PORC FROM ACTIVOS_CENTROS WHERE ACFJ_COD = :ACFJ_COD ORDER BY ACCE_ITEM
        INTO :PROYECTO, :CENTRO, :PORCENTAJE DO
      BEGIN
        fila = fila + 1;
        IF (fila < centros) THEN
        BEGIN
          VALOR = ROUND(:v * COALESCE(PORCENTAJE, 0) / 100, 2);
          DEPREACUM = ROUND(:d * COALESCE(PORCENTAJE, 0) / 100, 2);
          VALORNETO = ROUND(:n * COALESCE(PORCENTAJE, 0) / 100, 2);
          VALORN = ROUND(:vn * COALESCE(PORCENTAJE, 0) / 100, 2);
          RESCATE = ROUND(:r * COALESCE(PORCENTAJE, 0) / 100, 2);
          DEPREACUMN = ROUND(:dn * COALESCE(PORCENTAJE, 0) / 100, 2);
          VALORNETON = ROUND(:nn * COALESCE(PORCENTAJE, 0) / 100, 2);
        END
        ELSE
        BEGIN
          VALOR = v; DEPREACUM = d; VALORNETO = n; VALORN = vn; RESCATE = r; DEPREACUMN = dn; VALORNETON = nn;
        END
        SUSPEND;
        v = v - VALOR; d = d - DEPREACUM; n = n - VALORNETO; vn = vn - VALORN; r = r - RESCATE;
        dn = dn - DEPREACUMN; nn = nn - VALORNETON;
      END
    END
  END
END^

SET TERM ; ^

COMMIT;
