/* Company database: the movements of one article between two dates, read
   from the stock ledger (410_bodegas_existencias.sql) with the header of
   the document that made each one.

   MOVARTI_CANTIDADES(article, from, to, kardex 'S'/'N', NIIF 'S'/'N',
   branch): the warehouses of the branch (every warehouse when the branch
   is 0; a warehouse of no branch belongs to all). The first row carries
   the balance before the period ("SALDO ANTERIOR", no document) when the
   article moved before it; then one row per movement in date and entry
   order, with the running stock in the main unit.

   With the kardex the rows carry values in the local book, or the NIIF book
   with NIIF 'S', as a perpetual weighted average over the warehouses
   listed:
   - the period opens at the stock valued at the average cost of the
     entries up to the day before (COSTO_PROMEDIO_UNIDAD);
   - an entry with a cost adds quantity x its cost; an entry without one (a
     transfer in, a return) adds quantity x the running average;
   - an issue takes quantity x the running average, or the whole remaining
     value when it empties the stock, so no rounding residue stays;
   - the running average is value / stock while stock is positive, and
     stays as it was otherwise (an entry into negative stock starts again
     from its own cost).
   COSTOENT and COSTOSAL are the values of the row, SALDOP the running
   value: SALDOP = previous SALDOP + COSTOENT - COSTOSAL on every row.

   An open counting sheet of the article (an adjustment stored with
   AJUS_NOAJUSTAR 'S', which has moved nothing yet) shows as a row of its
   date and warehouse with nothing entered or left, after that day's
   movements, so that its document opens from here.

   DOCUMENTO_MOVIMIENTO gives the header of a document by type and key;
   MOVLOTES_DESDE_HASTA, DOCUMENTOS_LOTE and DOCUMENTOS_SERIAL follow a lot
   or a serial number through the documents that moved it. */

/* The period of one article in date and entry order, read straight from the index. */
CREATE INDEX IX_MOVIMIENTO_ARTICULO_FECHA ON MOVIMIENTO_ARTICULO (ARTI_COD, MVAR_FECHA, MVAR_CONS);
COMMIT;

SET TERM ^ ;

CREATE PROCEDURE MOVARTI_CANTIDADES (ARTICULO VARCHAR(15), DESDE DATE, HASTA DATE, KARDEX CHAR(1),
                                     NIIF CHAR(1), SUCURSAL INTEGER)
RETURNS (TIPODOC VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE, CONCEPTO VARCHAR(60),
         CODBOD VARCHAR(2), CANTENT NUMERIC(18,4), COSTOENT NUMERIC(18,4), CANTSAL NUMERIC(18,4),
         COSTOSAL NUMERIC(18,4), SALDOC NUMERIC(18,4), SALDOP NUMERIC(18,4), IDMOV INTEGER)
AS
  DECLARE con_costos SMALLINT;
  DECLARE sucu INTEGER;
  DECLARE bodega VARCHAR(2);
  DECLARE saldo NUMERIC(18,4);
  DECLARE hubo CHAR(1);
  DECLARE anterior SMALLINT = 0;
  DECLARE valor NUMERIC(18,4) = 0;
  DECLARE promedio NUMERIC(18,4);
  DECLARE q NUMERIC(18,4);
  DECLARE costo NUMERIC(18,4);
  DECLARE costo_niif NUMERIC(18,4);
  DECLARE libro_niif SMALLINT;
  DECLARE unitario NUMERIC(18,4);
  /* |q| below it keeps q x promedio within the exact range (PRODUCTO_MONTO). */
  DECLARE limite NUMERIC(18,4);
  DECLARE u NUMERIC(18,4);
  DECLARE dia_anterior DATE;
  DECLARE tipo INTEGER;
  /* The document of the previous row (tipo_ant, id_ant: its header is in the
     output columns) and the one before it (..._otro); -1 is no type. */
  DECLARE tipo_ant INTEGER = -1;
  DECLARE id_ant INTEGER;
  DECLARE nomlargo VARCHAR(30);
  DECLARE tipo_otro INTEGER = -1;
  DECLARE id_otro INTEGER;
  DECLARE nomtipo_otro VARCHAR(8);
  DECLARE nomlargo_otro VARCHAR(30);
  DECLARE prefijo_otro VARCHAR(4);
  DECLARE numero_otro VARCHAR(10);
  DECLARE concepto_otro VARCHAR(60);
  DECLARE t_tipo INTEGER;
  DECLARE t_id INTEGER;
  DECLARE t_nomtipo VARCHAR(8);
  DECLARE t_nomlargo VARCHAR(30);
  DECLARE t_prefijo VARCHAR(4);
  DECLARE t_numero VARCHAR(10);
  DECLARE t_concepto VARCHAR(60);
  /* the next counting sheet, merged by date into the movements */
  DECLARE h_fecha DATE;
  DECLARE h_id INTEGER;
  DECLARE h_pref VARCHAR(4);
  DECLARE h_numero VARCHAR(10);
  DECLARE h_concepto VARCHAR(60);
  DECLARE h_bodega VARCHAR(2);
  DECLARE h_tipo VARCHAR(8);
  DECLARE m_fecha DATE;
  DECLARE m_id INTEGER;
  DECLARE m_bodega VARCHAR(2);
  DECLARE hojas CURSOR FOR (
    SELECT A.AJUS_FECHA, A.AJUS_ID, A.PREF_PRE, A.AJUS_NUMERO, A.AJUS_CONC, D.BODE_COD
      FROM AJUSTES_DETALLE D JOIN AJUSTES A ON A.AJUS_ID = D.AJUS_ID
     WHERE D.ARTI_COD = :ARTICULO AND A.AJUS_NOAJUSTAR = 'S' AND A.AJUS_ANULADO <> 'S'
       AND COALESCE(D.AJDE_ANULADO, 'N') <> 'S' AND A.AJUS_FECHA >= :DESDE AND A.AJUS_FECHA <= :HASTA
       AND (:sucu = 0 OR EXISTS (SELECT 1 FROM BODEGA B WHERE B.BODE_COD = D.BODE_COD
                                   AND (B.SUCU_ID IS NULL OR B.SUCU_ID = :sucu)))
     GROUP BY A.AJUS_FECHA, A.AJUS_ID, A.PREF_PRE, A.AJUS_NUMERO, A.AJUS_CONC, D.BODE_COD
     ORDER BY 1, 2, 6);
BEGIN
  con_costos = IIF(KARDEX = 'S', 1, 0);
  libro_niif = IIF(NIIF = 'S', 1, 0);
  sucu = COALESCE(SUCURSAL, 0);
  dia_anterior = DATEADD(-1 DAY TO DESDE);

  SALDOC = 0;
  FOR SELECT BODE_COD FROM BODEGA WHERE :sucu = 0 OR SUCU_ID IS NULL OR SUCU_ID = :sucu INTO :bodega DO
  BEGIN
    SELECT SALDO, HAY_MOVIMIENTO FROM SALDO_INVENTARIO(:ARTICULO, :bodega, :dia_anterior) INTO :saldo, :hubo;
    IF (hubo = 'S') THEN
    BEGIN
      anterior = 1;
      SALDOC = SALDOC + saldo;
    END
  END

  promedio = NULL;
  IF (con_costos = 1) THEN
  BEGIN
    IF (NIIF = 'S') THEN
      SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD_NIIF(:ARTICULO, :dia_anterior, NULL) INTO :promedio;
    ELSE
      SELECT COSTO FROM COSTO_PROMEDIO_UNIDAD(:ARTICULO, :dia_anterior, NULL) INTO :promedio;
    valor = COALESCE(PRODUCTO_MONTO(SALDOC, promedio), 0);
    limite = IIF(COALESCE(promedio, 0) = 0, 900000000000000, CAST(8.9e10 / ABS(promedio) AS NUMERIC(18,4)));
  END

  TIPODOC = NULL; PREFIJO = NULL; NUMERO = NULL; CODBOD = NULL; IDMOV = NULL;
  COSTOENT = IIF(con_costos = 1, 0, NULL);
  COSTOSAL = IIF(con_costos = 1, 0, NULL);
  SALDOP = IIF(con_costos = 1, valor, NULL);
  IF (anterior = 1) THEN
  BEGIN
    FECHA = DESDE;
    CONCEPTO = 'SALDO ANTERIOR';
    CANTENT = 0;
    CANTSAL = 0;
    SUSPEND;
  END

  SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = 14 INTO :h_tipo;
  OPEN hojas;
  FETCH hojas INTO :h_fecha, :h_id, :h_pref, :h_numero, :h_concepto, :h_bodega;
  IF (ROW_COUNT = 0) THEN
    h_fecha = NULL;

  /* Without the kardex COSTOENT, COSTOSAL and SALDOP stay empty on every row. */
  FOR SELECT M.MVAR_TIPODOC, M.MVAR_IDREF, M.MVAR_FECHA, M.BODE_COD, M.MVAR_CANTIDAD, M.MVAR_COSTO,
             M.MVAR_COSTONIIF
        FROM MOVIMIENTO_ARTICULO M
       WHERE M.ARTI_COD = :ARTICULO AND M.MVAR_FECHA >= :DESDE AND M.MVAR_FECHA <= :HASTA
         AND (:sucu = 0 OR EXISTS (SELECT 1 FROM BODEGA B WHERE B.BODE_COD = M.BODE_COD
                                     AND (B.SUCU_ID IS NULL OR B.SUCU_ID = :sucu)))
       ORDER BY M.ARTI_COD, M.MVAR_FECHA, M.MVAR_CONS
        INTO :tipo, :m_id, :m_fecha, :m_bodega, :q, :costo, :costo_niif DO
  BEGIN
    /* The sheets of the days before this movement; the previous row's header
       (the output columns) is kept for the next movement. */
    WHILE (h_fecha IS NOT NULL AND h_fecha < m_fecha) DO
    BEGIN
      t_nomtipo = TIPODOC; t_prefijo = PREFIJO; t_numero = NUMERO; t_concepto = CONCEPTO;
      TIPODOC = h_tipo; PREFIJO = h_pref; NUMERO = h_numero; CONCEPTO = h_concepto; FECHA = h_fecha;
      CODBOD = h_bodega; IDMOV = h_id; CANTENT = 0; CANTSAL = 0;
      COSTOENT = IIF(con_costos = 1, 0, NULL); COSTOSAL = COSTOENT; SALDOP = IIF(con_costos = 1, valor, NULL);
      SUSPEND;
      TIPODOC = t_nomtipo; PREFIJO = t_prefijo; NUMERO = t_numero; CONCEPTO = t_concepto;
      FETCH hojas INTO :h_fecha, :h_id, :h_pref, :h_numero, :h_concepto, :h_bodega;
      IF (ROW_COUNT = 0) THEN
        h_fecha = NULL;
    END
    IDMOV = m_id;
    FECHA = m_fecha;
    CODBOD = m_bodega;
    /* A document's header is read once while its rows follow each other, and
       again only when neither of the last two documents is the row's (a
       sale's lines between the lines of a purchase read each header once). */
    IF (tipo IS DISTINCT FROM tipo_ant OR IDMOV IS DISTINCT FROM id_ant) THEN
    BEGIN
      IF (tipo IS NOT DISTINCT FROM tipo_otro AND IDMOV IS NOT DISTINCT FROM id_otro) THEN
      BEGIN
        t_tipo = tipo_ant; t_id = id_ant; t_nomtipo = TIPODOC; t_nomlargo = nomlargo;
        t_prefijo = PREFIJO; t_numero = NUMERO; t_concepto = CONCEPTO;
        TIPODOC = nomtipo_otro; nomlargo = nomlargo_otro;
        PREFIJO = prefijo_otro; NUMERO = numero_otro; CONCEPTO = concepto_otro;
        tipo_otro = t_tipo; id_otro = t_id; nomtipo_otro = t_nomtipo; nomlargo_otro = t_nomlargo;
        prefijo_otro = t_prefijo; numero_otro = t_numero; concepto_otro = t_concepto;
      END
      ELSE
      BEGIN
        /* The type's names: the previous row's, the one before's, or read. */
        IF (tipo IS NOT DISTINCT FROM tipo_ant) THEN
        BEGIN
          t_nomtipo = TIPODOC; t_nomlargo = nomlargo;
        END
        ELSE IF (tipo IS NOT DISTINCT FROM tipo_otro) THEN
        BEGIN
          t_nomtipo = nomtipo_otro; t_nomlargo = nomlargo_otro;
        END
        ELSE
        BEGIN
          t_nomtipo = NULL; t_nomlargo = NULL;
          SELECT TIDO_NOMCORTO, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :tipo
            INTO :t_nomtipo, :t_nomlargo;
        END
        tipo_otro = tipo_ant; id_otro = id_ant; nomtipo_otro = TIPODOC; nomlargo_otro = nomlargo;
        prefijo_otro = PREFIJO; numero_otro = NUMERO; concepto_otro = CONCEPTO;
        TIPODOC = t_nomtipo; nomlargo = t_nomlargo;
        PREFIJO = NULL; NUMERO = NULL; CONCEPTO = NULL;
        IF (tipo = 31) THEN
          SELECT PREF_PRE, FACT_NUMERO, FACT_NOMCLIENTE FROM FACTURAS WHERE FACT_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 21) THEN
          SELECT PREF_PRE, FACO_NUMERO, COALESCE(FACO_CONC, FACO_NOMPROV) FROM FACTURAS_COMPRA WHERE FACO_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 11) THEN
          SELECT PREF_PRE, ENTR_NUMERO, ENTR_CONC FROM ENTRADAS WHERE ENTR_ID = :IDMOV INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 12) THEN
          SELECT PREF_PRE, SALI_NUMERO, SALI_CONC FROM SALIDAS WHERE SALI_ID = :IDMOV INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 13) THEN
          SELECT PREF_PRE, TRAN_NUMERO, TRAN_CONC FROM TRASFERENCIAS WHERE TRAN_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 14) THEN
          SELECT PREF_PRE, AJUS_NUMERO, AJUS_CONC FROM AJUSTES WHERE AJUS_ID = :IDMOV INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 24) THEN
          SELECT PREF_PRE, DVCO_NUMERO, COALESCE(DVCO_CONC, DVCO_NOMPROV) FROM DEVOLUCIONES_COMPRAS WHERE DVCO_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 22) THEN
          SELECT PREF_PRE, REPR_NUMERO, REPR_CONC FROM REMISION_PROVEEDOR WHERE REPR_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 137) THEN
          SELECT PREF_PRE, FAPO_NUMERO, FAPO_CONC FROM FACTURA_PROFORMA WHERE FAPO_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 32) THEN
          SELECT PREF_PRE, REVT_NUMERO, COALESCE(REVT_CONC, REVT_NOMCLIENTE) FROM REMISIONES_VENTA WHERE REVT_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        ELSE IF (tipo = 33) THEN
          SELECT PREF_PRE, DEVT_NUMERO, COALESCE(DEVT_CONC, DEVT_NOMCLIENTE) FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :IDMOV
            INTO :PREFIJO, :NUMERO, :CONCEPTO;
        CONCEPTO = LEFT(COALESCE(CONCEPTO, nomlargo), 60);
      END
      tipo_ant = tipo;
      id_ant = IDMOV;
    END
    SALDOC = SALDOC + q;
    IF (q > 0) THEN
    BEGIN
      CANTENT = q;
      CANTSAL = 0;
      IF (con_costos = 1) THEN
      BEGIN
        /* PRODUCTO_MONTO and COCIENTE written out: this runs once a movement. */
        IF (libro_niif = 1) THEN
          unitario = COALESCE(costo_niif, costo);
        ELSE
          unitario = costo;
        u = COALESCE(unitario, promedio, 0);
        IF (ABS(CAST(q AS DOUBLE PRECISION) * u) < 9.0e10) THEN
          COSTOENT = q * u;
        ELSE
          COSTOENT = CAST(CAST(q AS DOUBLE PRECISION) * u AS NUMERIC(18,4));
        COSTOSAL = 0;
        valor = valor + COSTOENT;
        IF (SALDOC > 0 AND SALDOC - q >= 0) THEN
          promedio = CAST(CAST(valor AS DOUBLE PRECISION) / SALDOC AS NUMERIC(18,4));
        ELSE IF (unitario IS NOT NULL) THEN
          promedio = unitario;
        limite = IIF(COALESCE(promedio, 0) = 0, 900000000000000, CAST(8.9e10 / ABS(promedio) AS NUMERIC(18,4)));
        SALDOP = valor;
      END
    END
    ELSE
    BEGIN
      CANTENT = 0;
      CANTSAL = -q;
      IF (con_costos = 1) THEN
      BEGIN
        COSTOENT = 0;
        IF (q = 0) THEN
          COSTOSAL = 0;
        ELSE IF (SALDOC = 0) THEN
          COSTOSAL = valor;
        ELSE IF (promedio IS NULL) THEN
          COSTOSAL = 0;
        ELSE IF (CANTSAL < limite) THEN
          COSTOSAL = CANTSAL * promedio;
        ELSE IF (ABS(CAST(q AS DOUBLE PRECISION) * promedio) < 9.0e10) THEN
          COSTOSAL = -q * promedio;
        ELSE
          COSTOSAL = CAST(-CAST(q AS DOUBLE PRECISION) * promedio AS NUMERIC(18,4));
        valor = valor - COSTOSAL;
        SALDOP = valor;
      END
    END
    SUSPEND;
  END
  /* the sheets after the last movement */
  WHILE (h_fecha IS NOT NULL) DO
  BEGIN
    TIPODOC = h_tipo; PREFIJO = h_pref; NUMERO = h_numero; CONCEPTO = h_concepto; FECHA = h_fecha;
    CODBOD = h_bodega; IDMOV = h_id; CANTENT = 0; CANTSAL = 0;
    COSTOENT = IIF(con_costos = 1, 0, NULL); COSTOSAL = COSTOENT; SALDOP = IIF(con_costos = 1, valor, NULL);
    SUSPEND;
    FETCH hojas INTO :h_fecha, :h_id, :h_pref, :h_numero, :h_concepto, :h_bodega;
    IF (ROW_COUNT = 0) THEN
      h_fecha = NULL;
  END
  CLOSE hojas;
END^


/* The header of a document that moves stock: prefix, number, concept (the
   customer's or supplier's name when the document has no concept; the
   type's name when its header is not kept here) and third party. */
CREATE PROCEDURE DOCUMENTO_MOVIMIENTO (TIPO INTEGER, ID INTEGER)
RETURNS (NOMTIPO VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), CONCEPTO VARCHAR(60), NIT VARCHAR(20))
AS
BEGIN
  NOMTIPO = NULL; PREFIJO = NULL; NUMERO = NULL; CONCEPTO = NULL; NIT = NULL;
  SELECT TIDO_NOMCORTO, TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPO INTO :NOMTIPO, :CONCEPTO;
  IF (TIPO = 31) THEN
    SELECT PREF_PRE, FACT_NUMERO, LEFT(FACT_NOMCLIENTE, 60), TERC_NIT FROM FACTURAS WHERE FACT_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 11) THEN
    SELECT PREF_PRE, ENTR_NUMERO, COALESCE(ENTR_CONC, :CONCEPTO), TERC_NIT FROM ENTRADAS WHERE ENTR_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 12) THEN
    SELECT PREF_PRE, SALI_NUMERO, COALESCE(SALI_CONC, :CONCEPTO), TERC_NIT FROM SALIDAS WHERE SALI_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 13) THEN
    SELECT PREF_PRE, TRAN_NUMERO, COALESCE(TRAN_CONC, :CONCEPTO), TERC_NIT FROM TRASFERENCIAS WHERE TRAN_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 14) THEN
    SELECT PREF_PRE, AJUS_NUMERO, COALESCE(AJUS_CONC, :CONCEPTO) FROM AJUSTES WHERE AJUS_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO;
  ELSE IF (TIPO = 21) THEN
    SELECT PREF_PRE, FACO_NUMERO, COALESCE(FACO_CONC, FACO_NOMPROV, :CONCEPTO), TERC_NIT FROM FACTURAS_COMPRA
     WHERE FACO_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 32) THEN
    SELECT PREF_PRE, REVT_NUMERO, LEFT(COALESCE(REVT_CONC, REVT_NOMCLIENTE, :CONCEPTO), 60), TERC_NIT
      FROM REMISIONES_VENTA WHERE REVT_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 33) THEN
    SELECT PREF_PRE, DEVT_NUMERO, LEFT(COALESCE(DEVT_CONC, DEVT_NOMCLIENTE, :CONCEPTO), 60), TERC_NIT
      FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 137) THEN
    SELECT PREF_PRE, FAPO_NUMERO, COALESCE(FAPO_CONC, :CONCEPTO), TERC_NIT FROM FACTURA_PROFORMA WHERE FAPO_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 24) THEN
    SELECT PREF_PRE, DVCO_NUMERO, COALESCE(DVCO_CONC, DVCO_NOMPROV, :CONCEPTO), TERC_NIT FROM DEVOLUCIONES_COMPRAS
     WHERE DVCO_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  ELSE IF (TIPO = 22) THEN
    SELECT PREF_PRE, REPR_NUMERO, COALESCE(REPR_CONC, :CONCEPTO), TERC_NIT FROM REMISION_PROVEEDOR WHERE REPR_ID = :ID
      INTO :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
  SUSPEND;
END^

/* The movements of one lot of an article in one warehouse between two
   dates, in the warehouses of the branch (all with branch 0): entries and
   issues in the main unit; IDMOV the document's key, NIT its third party,
   CONS the ledger row. */
CREATE PROCEDURE MOVLOTES_DESDE_HASTA (ARTICULO VARCHAR(15), BODEGA VARCHAR(2), LOTE VARCHAR(50), DESDE DATE,
                                       HASTA DATE, SUCURSAL INTEGER)
RETURNS (TIPODOC VARCHAR(8), PREFIJO VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE, CONCEPTO VARCHAR(60),
         CANTENT NUMERIC(18,4), CANTSAL NUMERIC(18,4), IDMOV INTEGER, NIT VARCHAR(20), CONS INTEGER)
AS
  DECLARE tipo INTEGER;
  DECLARE q NUMERIC(18,4);
BEGIN
  FOR SELECT M.MVAR_TIPODOC, M.MVAR_IDREF, M.MVAR_FECHA, M.MVAR_CANTIDAD, M.MVAR_CONS
        FROM MOVIMIENTO_ARTICULO M JOIN BODEGA B ON B.BODE_COD = M.BODE_COD
       WHERE M.ARTI_COD = :ARTICULO AND M.BODE_COD = :BODEGA AND M.LOTE_NRO = :LOTE
         AND M.MVAR_FECHA >= :DESDE AND M.MVAR_FECHA <= :HASTA
         AND (COALESCE(:SUCURSAL, 0) = 0 OR B.SUCU_ID IS NULL OR B.SUCU_ID = :SUCURSAL)
       ORDER BY M.MVAR_FECHA, M.MVAR_CONS
        INTO :tipo, :IDMOV, :FECHA, :q, :CONS DO
  BEGIN
    SELECT NOMTIPO, PREFIJO, NUMERO, CONCEPTO, NIT FROM DOCUMENTO_MOVIMIENTO(:tipo, :IDMOV)
      INTO :TIPODOC, :PREFIJO, :NUMERO, :CONCEPTO, :NIT;
    CANTENT = IIF(q > 0, q, 0);
    CANTSAL = IIF(q < 0, -q, 0);
    SUSPEND;
  END
END^

/* The documents that moved a lot of an article (the stock ledger's rows of
   the lot, one per document and warehouse). */
CREATE PROCEDURE DOCUMENTOS_LOTE (ARTICULO VARCHAR(15), LOTE VARCHAR(50))
RETURNS (NOMTIPO VARCHAR(8), PREF VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE, CODBOD VARCHAR(2), ENTRADA CHAR(1),
         TIPO INTEGER, IDDOC INTEGER)
AS
  DECLARE q NUMERIC(18,4);
BEGIN
  FOR SELECT MVAR_TIPODOC, MVAR_IDREF, BODE_COD, MIN(MVAR_FECHA), SUM(MVAR_CANTIDAD)
        FROM MOVIMIENTO_ARTICULO
       WHERE ARTI_COD = :ARTICULO AND LOTE_NRO = :LOTE
       GROUP BY MVAR_TIPODOC, MVAR_IDREF, BODE_COD
        INTO :TIPO, :IDDOC, :CODBOD, :FECHA, :q DO
  BEGIN
    SELECT NOMTIPO, PREFIJO, NUMERO FROM DOCUMENTO_MOVIMIENTO(:TIPO, :IDDOC) INTO :NOMTIPO, :PREF, :NUMERO;
    ENTRADA = IIF(q > 0, 'S', 'N');
    SUSPEND;
  END
END^

/* The documents that moved a serial number of an article, or of any
   article when ARTICULO is empty. */
CREATE PROCEDURE DOCUMENTOS_SERIAL (ARTICULO VARCHAR(15), SERIAL VARCHAR(15))
RETURNS (NOMTIPO VARCHAR(8), PREF VARCHAR(4), NUMERO VARCHAR(10), FECHA DATE, CODBOD VARCHAR(2), ENTRADA CHAR(1),
         TIPO INTEGER, IDDOC INTEGER)
AS
BEGIN
  FOR SELECT MVSE_TIPODOC, MVSE_IDREF, BODE_COD, MVSE_FECHA, MVSE_ENTRADA
        FROM MOVIMIENTO_SERIALES
       WHERE SEAR_COD = :SERIAL AND (COALESCE(:ARTICULO, '') = '' OR ARTI_COD = :ARTICULO)
        INTO :TIPO, :IDDOC, :CODBOD, :FECHA, :ENTRADA DO
  BEGIN
    SELECT NOMTIPO, PREFIJO, NUMERO FROM DOCUMENTO_MOVIMIENTO(:TIPO, :IDDOC) INTO :NOMTIPO, :PREF, :NUMERO;
    SUSPEND;
  END
END^

SET TERM ; ^

COMMIT;
