/* Company database: the two charts of accounts, cost centres, accounting
   vouchers of both books, and the posting road every document follows:
   a CONTABIL_ procedure prepares the document's entry in CONTABILIZACION
   (lines below item 100000 are the local book "Dec.2649", from 100000 the
   NIIF book) and writes its errors to ERRORES; CONTABILIZA_PENDIENTE turns
   the entry into the document's voucher. That procedure is the one place
   where a voucher that does not balance is refused. */

/* The error the procedures and triggers of the company database raise,
   always with a message in Spanish for the user. */
CREATE EXCEPTION E_KETROVA 'Error de la base de datos de la compañía';

/* Local chart (Decree 2649, PUC). A code is digits only; the chart is a
   tree by prefix, so an account with sub-accounts takes no lines. */
CREATE TABLE CUENTAS (
  CUEN_COD           VARCHAR(20) NOT NULL,
  CUEN_NOM           VARCHAR(60) NOT NULL,
  CUEN_TERCERO       CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_CENTRO        CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_RETENCION     CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_BASEMIN       NUMERIC(15,2) DEFAULT 0,
  CUEN_PORC          NUMERIC(15,4) DEFAULT 0,
  /* 'N' normal, 'I' inventory, 'C' receivables or payables, 'A' fixed asset */
  CUEN_TIPO          CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_ACTIVA        CHAR(1) DEFAULT 'S' NOT NULL,
  CUEN_EQNIIF        VARCHAR(20),
  CUEN_FECBLO        CHAR(8),
  CUEN_CTAJUSTE      VARCHAR(20),
  CUEN_CTACORRECION  VARCHAR(20),
  CUEN_AJUSDB        CHAR(1),
  CUEN_AFECTABLE     CHAR(1),
  CONSTRAINT PK_CUENTAS PRIMARY KEY (CUEN_COD),
  CONSTRAINT CK_CUENTAS_TERCERO CHECK (CUEN_TERCERO IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_CENTRO CHECK (CUEN_CENTRO IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_RETENCION CHECK (CUEN_RETENCION IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_TIPO CHECK (CUEN_TIPO IN ('N', 'I', 'C', 'A')),
  CONSTRAINT CK_CUENTAS_ACTIVA CHECK (CUEN_ACTIVA IN ('S', 'N'))
);

/* IFRS chart: the same structure; local accounts point at their NIIF
   equivalent through CUEN_EQNIIF. */
CREATE TABLE CUENTAS_NIIF (
  CUEN_COD        VARCHAR(20) NOT NULL,
  CUEN_NOM        VARCHAR(60) NOT NULL,
  CUEN_TERCERO    CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_CENTRO     CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_RETENCION  CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_BASEMIN    NUMERIC(15,2) DEFAULT 0,
  CUEN_PORC       NUMERIC(15,4) DEFAULT 0,
  CUEN_TIPO       CHAR(1) DEFAULT 'N' NOT NULL,
  CUEN_ACTIVA     CHAR(1) DEFAULT 'S' NOT NULL,
  CUEN_FECBLO     CHAR(8),
  CUEN_AFECTABLE  CHAR(1),
  CUEN_NORMA      VARCHAR(255),
  CONSTRAINT PK_CUENTAS_NIIF PRIMARY KEY (CUEN_COD),
  CONSTRAINT CK_CUENTAS_NIIF_TERCERO CHECK (CUEN_TERCERO IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_NIIF_CENTRO CHECK (CUEN_CENTRO IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_NIIF_RETENCION CHECK (CUEN_RETENCION IN ('S', 'N')),
  CONSTRAINT CK_CUENTAS_NIIF_TIPO CHECK (CUEN_TIPO IN ('N', 'I', 'C', 'A')),
  CONSTRAINT CK_CUENTAS_NIIF_ACTIVA CHECK (CUEN_ACTIVA IN ('S', 'N'))
);

CREATE TABLE PROYECTOS (
  PROY_COD  VARCHAR(4) NOT NULL,
  PROY_NOM  VARCHAR(60) NOT NULL,
  CONSTRAINT PK_PROYECTOS PRIMARY KEY (PROY_COD)
);

/* Cost centres of a project; SUCU_ID 0 serves every branch. */
CREATE TABLE CENTROS (
  PROY_COD  VARCHAR(4) NOT NULL,
  CENT_COD  VARCHAR(4) NOT NULL,
  CENT_NOM  VARCHAR(60) NOT NULL,
  SUCU_ID   INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_CENTROS PRIMARY KEY (PROY_COD, CENT_COD),
  CONSTRAINT FK_CENTROS_PROY FOREIGN KEY (PROY_COD) REFERENCES PROYECTOS (PROY_COD)
);

CREATE TABLE TIPO_COMPROBANTE (
  TICO_COD  CHAR(3) NOT NULL,
  TICO_NOM  VARCHAR(60) NOT NULL,
  CONSTRAINT PK_TIPO_COMPROBANTE PRIMARY KEY (TICO_COD)
);

/* Numbering of vouchers per type and prefix; PREF_NUMERO is the next one. */
CREATE TABLE PREFIJOS_CONTA (
  TICO_COD      CHAR(3) NOT NULL,
  PRCO_PREF     VARCHAR(4) NOT NULL,
  PRCO_AUTO     CHAR(1) DEFAULT 'S' NOT NULL,
  PREF_NUMERO   CHAR(6) DEFAULT '000001' NOT NULL,
  PRCO_USUARIO  VARCHAR(31),
  PRCO_ACTIVO   CHAR(1) DEFAULT 'S' NOT NULL,
  CONSTRAINT PK_PREFIJOS_CONTA PRIMARY KEY (TICO_COD, PRCO_PREF),
  CONSTRAINT FK_PREFIJOS_CONTA_TICO FOREIGN KEY (TICO_COD) REFERENCES TIPO_COMPROBANTE (TICO_COD),
  CONSTRAINT CK_PREFIJOS_CONTA_AUTO CHECK (PRCO_AUTO IN ('S', 'N')),
  CONSTRAINT CK_PREFIJOS_CONTA_ACTIVO CHECK (PRCO_ACTIVO IN ('S', 'N'))
);

/* Accounting vouchers. ENCO_TIPOREF/ENCO_IDREF name the document whose
   posting made the voucher (0/0 for a voucher typed by hand). */
CREATE SEQUENCE GEN_COMPROBANTE_ID;

CREATE TABLE COMPROBANTE_ENCABEZADO (
  ENCO_CONSEC       INTEGER NOT NULL,
  TICO_COD          CHAR(3) NOT NULL,
  PRCO_PREF         VARCHAR(4) NOT NULL,
  ENCO_NUMERO       VARCHAR(8) NOT NULL,
  /* "yyyymmdd"; month 13 is the adjustments period */
  ENCO_FECHA        CHAR(8) NOT NULL,
  ENCO_CONCEPTO     VARCHAR(60),
  ENCO_REFER        VARCHAR(8),
  ENCO_TIPOREF      INTEGER DEFAULT 0 NOT NULL,
  ENCO_IDREF        INTEGER DEFAULT 0 NOT NULL,
  ENCO_USUARIO      VARCHAR(31),
  TERC_NIT          VARCHAR(20),
  ENCO_NOMTERC      VARCHAR(100),
  ENCO_MONTO        NUMERIC(15,2),
  ENCO_DESCONTABLE  CHAR(1) DEFAULT 'S',
  ENCO_MANDANTE     VARCHAR(20),
  ENCO_REPNIIF      CHAR(1) DEFAULT 'N',
  ENCO_OBS          BLOB SUB_TYPE TEXT,
  ENCO_CONTANIIF    CHAR(1),
  ENCO_OK           CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_COMPROBANTE_ENCABEZADO PRIMARY KEY (ENCO_CONSEC),
  CONSTRAINT FK_COMPROBANTE_ENC_TICO FOREIGN KEY (TICO_COD) REFERENCES TIPO_COMPROBANTE (TICO_COD)
);

CREATE INDEX IX_COMPROBANTE_ENC_REF ON COMPROBANTE_ENCABEZADO (ENCO_TIPOREF, ENCO_IDREF);
CREATE INDEX IX_COMPROBANTE_ENC_NUMERO ON COMPROBANTE_ENCABEZADO (TICO_COD, PRCO_PREF, ENCO_NUMERO);

/* Lines of the local book; every line carries a debit or a credit. */
CREATE TABLE COMPROBANTE_DETALLE (
  ENCO_CONSEC       INTEGER NOT NULL,
  CODE_ITEM         INTEGER NOT NULL,
  CUEN_COD          VARCHAR(20) NOT NULL,
  CODE_CONCEPTO     VARCHAR(60),
  CODE_REFER        VARCHAR(8),
  CODE_DEBITO       NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CODE_CREDITO      NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CODE_BASE         NUMERIC(15,2),
  CODE_PORC         NUMERIC(15,4),
  TERC_NIT          VARCHAR(20),
  PROY_COD          VARCHAR(4),
  CENT_COD          VARCHAR(4),
  DOCO_VENCE        CHAR(8),
  ARTI_COD          VARCHAR(15),
  CODE_TIPONUE      INTEGER,
  CODE_TIPOAPL      INTEGER,
  CNDE_DOCNUMERO    VARCHAR(10),
  CNDE_DOCAPLICA    VARCHAR(10),
  CONC_COD          VARCHAR(4),
  CODE_DESCONTABLE  CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_COMPROBANTE_DETALLE PRIMARY KEY (ENCO_CONSEC, CODE_ITEM),
  CONSTRAINT FK_COMPROBANTE_DET_CUEN FOREIGN KEY (CUEN_COD) REFERENCES CUENTAS (CUEN_COD) ON UPDATE CASCADE
);
/* The lines of an account are found through the foreign key's own index on
   CUEN_COD: a second index on the same column would only be one more page
   written by every line. */

/* Lines of the NIIF book, accounts of CUENTAS_NIIF. */
CREATE TABLE COMPROBANTE_DETALLE_NIIF (
  ENCO_CONSEC       INTEGER NOT NULL,
  CODE_ITEM         INTEGER NOT NULL,
  CUEN_COD          VARCHAR(20) NOT NULL,
  CODE_CONCEPTO     VARCHAR(60),
  CODE_REFER        VARCHAR(8),
  CODE_DEBITO       NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CODE_CREDITO      NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CODE_BASE         NUMERIC(15,2),
  CODE_PORC         NUMERIC(15,4),
  TERC_NIT          VARCHAR(20),
  PROY_COD          VARCHAR(4),
  CENT_COD          VARCHAR(4),
  DOCO_VENCE        CHAR(8),
  ARTI_COD          VARCHAR(15),
  CODE_TIPONUE      INTEGER,
  CODE_TIPOAPL      INTEGER,
  CNDE_DOCNUMERO    VARCHAR(10),
  CNDE_DOCAPLICA    VARCHAR(10),
  CONC_COD          VARCHAR(4),
  CODE_DESCONTABLE  CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_COMPROBANTE_DETALLE_NIIF PRIMARY KEY (ENCO_CONSEC, CODE_ITEM),
  CONSTRAINT FK_COMPROBANTE_DETN_CUEN FOREIGN KEY (CUEN_COD) REFERENCES CUENTAS_NIIF (CUEN_COD) ON UPDATE CASCADE
);

/* The entry prepared for one document (one per document type and id),
   waiting for review and for CONTABILIZA_PENDIENTE. */
CREATE SEQUENCE GEN_CONTABILIZACION_ID;

CREATE TABLE CONTABILIZACION (
  CNTB_ID         INTEGER NOT NULL,
  CNTB_TIPOREF    INTEGER NOT NULL,
  CNTB_IDREF      INTEGER NOT NULL,
  CNTB_PREFREF    VARCHAR(4),
  CNTB_NUMREF     VARCHAR(10),
  /* "yyyymmdd" */
  CNTB_FECHA      CHAR(8) NOT NULL,
  CNTB_TIPOCOMP   CHAR(3),
  CNTB_PREFCNT    VARCHAR(4),
  /* the voucher's number, known once CONTABILIZA_PENDIENTE made it */
  CNTB_NUMERO     VARCHAR(8),
  CNTB_REF        VARCHAR(20),
  CNTB_CONCEPTO   VARCHAR(60),
  CNTB_PROCESADO  CHAR(1) DEFAULT 'N' NOT NULL,
  CNTB_EQUIVAL    CHAR(1) DEFAULT 'N' NOT NULL,
  TERC_NIT        VARCHAR(20),
  CNTB_MANDANTE   VARCHAR(20),
  CONSTRAINT PK_CONTABILIZACION PRIMARY KEY (CNTB_ID),
  CONSTRAINT UQ_CONTABILIZACION_DOC UNIQUE (CNTB_TIPOREF, CNTB_IDREF)
);

/* the entries still waiting for their voucher, found when a counter starts */
CREATE INDEX IX_CONTABILIZACION_PENDIENTE ON CONTABILIZACION (CNTB_PROCESADO, CNTB_TIPOREF);

CREATE TABLE CONTABILIZACION_DET (
  CNTB_ID          INTEGER NOT NULL,
  CNDE_ITEM        INTEGER NOT NULL,
  CNDE_CUENTA      VARCHAR(20) NOT NULL,
  CNDE_TERC        VARCHAR(20),
  CNDE_PROY        VARCHAR(4),
  CNDE_CENTRO      VARCHAR(4),
  CNDE_CONC        VARCHAR(60),
  CNDE_BASE        NUMERIC(15,2),
  CNDE_PORC        NUMERIC(15,4),
  CNDE_DEBITOS     NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CNDE_CREDITOS    NUMERIC(15,2) DEFAULT 0 NOT NULL,
  CNDE_REF         VARCHAR(8),
  CNDE_CONCOD      VARCHAR(4),
  CNDE_ARTICULO    VARCHAR(15),
  CNDE_DOCVENCE    DATE,
  CNDE_DOCTIPON    INTEGER,
  CNDE_DOCTIPOA    INTEGER,
  CNDE_DOCNUMERO   VARCHAR(10),
  CNDE_DOCAPLICAR  VARCHAR(10),
  CONSTRAINT PK_CONTABILIZACION_DET PRIMARY KEY (CNTB_ID, CNDE_ITEM)
);

/* Errors of a posting, read by the program under ERRO_TIPODOC/ERRO_IDDOC.
   NIIF errors of most documents share type 31, so ERRO_TIPOORI keeps the
   type of the document that was posted and each procedure clears only its
   own rows. */
CREATE SEQUENCE GEN_ERRORES_ID;

CREATE TABLE ERRORES (
  ERRO_ID       INTEGER NOT NULL,
  ERRO_TIPODOC  INTEGER NOT NULL,
  ERRO_IDDOC    INTEGER NOT NULL,
  ERRO_TIPOORI  INTEGER,
  ERRO_CODIGO   INTEGER NOT NULL,
  ERRO_CADENA   VARCHAR(250),
  CONSTRAINT PK_ERRORES PRIMARY KEY (ERRO_ID)
);

CREATE INDEX IX_ERRORES_DOC ON ERRORES (ERRO_TIPODOC, ERRO_IDDOC);

SET TERM ^ ;

/* The lines of a voucher (both books) and of a prepared entry belong to
   their header as by a foreign key with cascades, kept by the triggers
   below instead: the key's own index would repeat the start of the lines'
   primary key, one more index page written by every voucher. A line takes
   a lock on its header (free when the same transaction wrote the header),
   so that no other desk deletes the header, or changes its key, under a
   line being written; a desk deleting the header meanwhile waits, and is
   told of the conflict once the line is committed. */
CREATE TRIGGER COMPROBANTE_DETALLE_ENCO FOR COMPROBANTE_DETALLE
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
  DECLARE encontrado INTEGER;
BEGIN
  IF (INSERTING OR NEW.ENCO_CONSEC IS DISTINCT FROM OLD.ENCO_CONSEC) THEN
  BEGIN
    SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = NEW.ENCO_CONSEC WITH LOCK
    INTO :encontrado;
    IF (ROW_COUNT = 0) THEN
      EXCEPTION E_KETROVA 'No existe el comprobante ' || COALESCE(NEW.ENCO_CONSEC, 0) || ' de la línea.';
  END
END^

CREATE TRIGGER COMPROBANTE_DETALLE_NIIF_ENCO FOR COMPROBANTE_DETALLE_NIIF
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
  DECLARE encontrado INTEGER;
BEGIN
  IF (INSERTING OR NEW.ENCO_CONSEC IS DISTINCT FROM OLD.ENCO_CONSEC) THEN
  BEGIN
    SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = NEW.ENCO_CONSEC WITH LOCK
    INTO :encontrado;
    IF (ROW_COUNT = 0) THEN
      EXCEPTION E_KETROVA 'No existe el comprobante ' || COALESCE(NEW.ENCO_CONSEC, 0) || ' de la línea NIIF.';
  END
END^

CREATE TRIGGER COMPROBANTE_ENCABEZADO_LINEAS FOR COMPROBANTE_ENCABEZADO
ACTIVE AFTER UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (DELETING) THEN
  BEGIN
    DELETE FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = OLD.ENCO_CONSEC;
    DELETE FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = OLD.ENCO_CONSEC;
  END
  ELSE IF (NEW.ENCO_CONSEC <> OLD.ENCO_CONSEC) THEN
  BEGIN
    UPDATE COMPROBANTE_DETALLE SET ENCO_CONSEC = NEW.ENCO_CONSEC WHERE ENCO_CONSEC = OLD.ENCO_CONSEC;
    UPDATE COMPROBANTE_DETALLE_NIIF SET ENCO_CONSEC = NEW.ENCO_CONSEC WHERE ENCO_CONSEC = OLD.ENCO_CONSEC;
  END
END^

CREATE TRIGGER CONTABILIZACION_DET_CNTB FOR CONTABILIZACION_DET
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
  DECLARE encontrado INTEGER;
BEGIN
  IF (INSERTING OR NEW.CNTB_ID IS DISTINCT FROM OLD.CNTB_ID) THEN
  BEGIN
    SELECT CNTB_ID FROM CONTABILIZACION WHERE CNTB_ID = NEW.CNTB_ID WITH LOCK INTO :encontrado;
    IF (ROW_COUNT = 0) THEN
      EXCEPTION E_KETROVA 'No existe la contabilización ' || COALESCE(NEW.CNTB_ID, 0) || ' de la línea.';
  END
END^

CREATE TRIGGER CONTABILIZACION_LINEAS FOR CONTABILIZACION
ACTIVE AFTER UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (DELETING) THEN
    DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = OLD.CNTB_ID;
  ELSE IF (NEW.CNTB_ID <> OLD.CNTB_ID) THEN
    UPDATE CONTABILIZACION_DET SET CNTB_ID = NEW.CNTB_ID WHERE CNTB_ID = OLD.CNTB_ID;
END^

CREATE TRIGGER ERRORES_BI FOR ERRORES
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ERRO_ID IS NULL OR NEW.ERRO_ID = 0) THEN
    NEW.ERRO_ID = NEXT VALUE FOR GEN_ERRORES_ID;
END^

CREATE PROCEDURE CAMBIE_ID_COMPROBA
RETURNS (ID INTEGER)
AS
BEGIN
  ID = NEXT VALUE FOR GEN_COMPROBANTE_ID;
END^

/* The number after NUMERO, keeping its width: '000009' -> '000010'. */
CREATE FUNCTION SIGUIENTE_NUMERO (NUMERO VARCHAR(20))
RETURNS VARCHAR(20)
AS
  DECLARE n VARCHAR(20);
  DECLARE s VARCHAR(20);
BEGIN
  n = TRIM(COALESCE(NUMERO, ''));
  IF (n = '') THEN
    RETURN '000001';
  IF (NOT (n SIMILAR TO '[0-9]+')) THEN
    EXCEPTION E_KETROVA 'El número ' || n || ' no es numérico y no se puede continuar la numeración.';
  s = CAST(CAST(n AS BIGINT) + 1 AS VARCHAR(20));
  IF (CHAR_LENGTH(s) < CHAR_LENGTH(n)) THEN
    s = LPAD(s, CHAR_LENGTH(n), '0');
  RETURN s;
END^

/* A document's prefix and number as people read them; prefix "0000"
   means no prefix. */
CREATE FUNCTION NUMERO_DOCUMENTO (PREF VARCHAR(4), NUMERO VARCHAR(10))
RETURNS VARCHAR(14)
AS
BEGIN
  RETURN IIF(TRIM(COALESCE(PREF, '')) IN ('', '0000'), '', TRIM(PREF)) || TRIM(COALESCE(NUMERO, ''));
END^

/* A date as "yyyymmdd". */
CREATE FUNCTION FECHA_CONTABLE (FECHA DATE)
RETURNS CHAR(8)
AS
BEGIN
  RETURN REPLACE(CAST(FECHA AS VARCHAR(10)), '-', '');
END^

/* The date of a "yyyymmdd". */
CREATE FUNCTION FECHA_DE_TEXTO (TEXTO CHAR(8))
RETURNS DATE
AS
BEGIN
  IF (TEXTO IS NULL) THEN
    RETURN NULL;
  RETURN CAST(SUBSTRING(TEXTO FROM 1 FOR 4) || '-' || SUBSTRING(TEXTO FROM 5 FOR 2) || '-'
              || SUBSTRING(TEXTO FROM 7 FOR 2) AS DATE);
END^

/* Whether an account may take voucher lines. NERROR: 0 yes; 1 it does not
   exist; 2 the code is not digits or has an incomplete length (codes grow
   1, 2, 4, 6, 8... digits, at most 20); 3 class and group levels (1 and 2
   digits) take no lines; 4 it has sub-accounts. With what a posting line
   reads of the account when it exists: whether it is active and whether it
   asks for a third party, a cost centre or a withholding base. */
CREATE PROCEDURE VALIDE_CUENTA_C (CUENTA VARCHAR(20))
RETURNS (NERROR INTEGER, ACTIVA CHAR(1), PIDE_TERCERO CHAR(1), PIDE_CENTRO CHAR(1), RETENCION CHAR(1))
AS
  DECLARE c VARCHAR(20);
  DECLARE n INTEGER;
  DECLARE codigo VARCHAR(20);
  DECLARE a CHAR(1);
  DECLARE t CHAR(1);
  DECLARE k CHAR(1);
  DECLARE r CHAR(1);
BEGIN
  c = TRIM(COALESCE(CUENTA, ''));
  n = CHAR_LENGTH(c);
  IF (n = 0 OR NOT (c SIMILAR TO '[0-9]+') OR (n > 2 AND MOD(n, 2) = 1)) THEN
    NERROR = 2;
  ELSE
  BEGIN
    /* One walk of the codes that start with it: the account itself comes
       first, a second one is a sub-account. */
    NERROR = 1;
    FOR SELECT FIRST 2 CUEN_COD, CUEN_ACTIVA, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION FROM CUENTAS
        WHERE CUEN_COD STARTING WITH :c ORDER BY CUEN_COD
        INTO :codigo, :a, :t, :k, :r DO
    BEGIN
      IF (NERROR = 1 AND codigo = c) THEN
      BEGIN
        NERROR = IIF(n <= 2, 3, 0);
        ACTIVA = a;
        PIDE_TERCERO = t;
        PIDE_CENTRO = k;
        RETENCION = r;
      END
      ELSE IF (NERROR = 0) THEN
        NERROR = 4;
    END
  END
  SUSPEND;
END^

CREATE PROCEDURE VALIDE_CUENTA_NIIF_C (CUENTA VARCHAR(20))
RETURNS (NERROR INTEGER, ACTIVA CHAR(1), PIDE_TERCERO CHAR(1), PIDE_CENTRO CHAR(1), RETENCION CHAR(1))
AS
  DECLARE c VARCHAR(20);
  DECLARE n INTEGER;
  DECLARE codigo VARCHAR(20);
  DECLARE a CHAR(1);
  DECLARE t CHAR(1);
  DECLARE k CHAR(1);
  DECLARE r CHAR(1);
BEGIN
  c = TRIM(COALESCE(CUENTA, ''));
  n = CHAR_LENGTH(c);
  IF (n = 0 OR NOT (c SIMILAR TO '[0-9]+') OR (n > 2 AND MOD(n, 2) = 1)) THEN
    NERROR = 2;
  ELSE
  BEGIN
    /* One walk of the codes that start with it: the account itself comes
       first, a second one is a sub-account. */
    NERROR = 1;
    FOR SELECT FIRST 2 CUEN_COD, CUEN_ACTIVA, CUEN_TERCERO, CUEN_CENTRO, CUEN_RETENCION FROM CUENTAS_NIIF
        WHERE CUEN_COD STARTING WITH :c ORDER BY CUEN_COD
        INTO :codigo, :a, :t, :k, :r DO
    BEGIN
      IF (NERROR = 1 AND codigo = c) THEN
      BEGIN
        NERROR = IIF(n <= 2, 3, 0);
        ACTIVA = a;
        PIDE_TERCERO = t;
        PIDE_CENTRO = k;
        RETENCION = r;
      END
      ELSE IF (NERROR = 0) THEN
        NERROR = 4;
    END
  END
  SUSPEND;
END^

/* The account a master record gives for a book: the local account itself
   ('C'), or for the NIIF book ('N') its own NIIF account when it has one,
   else the local account's NIIF equivalent. */
CREATE PROCEDURE CUENTA_DEL_LIBRO (LOCAL_CTA VARCHAR(20), NIIF_CTA VARCHAR(20), LIBRO CHAR(1))
RETURNS (CUENTA VARCHAR(20))
AS
BEGIN
  CUENTA = NULL;
  IF (TRIM(COALESCE(LOCAL_CTA, '')) = '') THEN
    LOCAL_CTA = NULL;
  IF (LIBRO = 'C') THEN
    CUENTA = LOCAL_CTA;
  ELSE IF (TRIM(COALESCE(NIIF_CTA, '')) <> '') THEN
    CUENTA = NIIF_CTA;
  ELSE IF (LOCAL_CTA IS NOT NULL) THEN
    SELECT NULLIF(TRIM(CUEN_EQNIIF), '') FROM CUENTAS WHERE CUEN_COD = :LOCAL_CTA INTO :CUENTA;
END^

/* One ERRORES row of a posting. */
CREATE PROCEDURE REGISTRE_ERROR_CNT (TIPODOC INTEGER, IDDOC INTEGER, TIPOORI INTEGER,
                                     CODIGO INTEGER, CADENA VARCHAR(400))
AS
BEGIN
  INSERT INTO ERRORES (ERRO_TIPODOC, ERRO_IDDOC, ERRO_TIPOORI, ERRO_CODIGO, ERRO_CADENA)
  VALUES (:TIPODOC, :IDDOC, :TIPOORI, :CODIGO, LEFT(:CADENA, 250));
END^

/* Removes the errors a posting wrote before: every row of the document's
   own type (TIPODOC = TIPOORI), or, under a type shared with other
   documents, only the rows that came from this document's type. */
CREATE PROCEDURE BORRE_ERRORES_CNT (TIPODOC INTEGER, IDDOC INTEGER, TIPOORI INTEGER)
AS
BEGIN
  DELETE FROM ERRORES
  WHERE ERRO_TIPODOC = :TIPODOC AND ERRO_IDDOC = :IDDOC
    AND (:TIPODOC = :TIPOORI OR ERRO_TIPOORI = :TIPOORI);
END^

/* The voucher an entry prepared in this transaction is written as (see
   PREPARE_CONTABILIZACION); NULL for an entry kept in CONTABILIZACION. A
   savepoint undone after the entry was prepared leaves the name of a voucher
   that no longer exists: a line written to it is refused by its header's
   trigger, and whoever completes the entry checks it is there. */
CREATE FUNCTION COMPROBANTE_EN_CURSO (IDCNT INTEGER)
RETURNS INTEGER
AS
BEGIN
  IF (IDCNT IS NULL) THEN
    RETURN NULL;
  RETURN RDB$GET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION ' || IDCNT);
END^

/* One line of a prepared entry. LIBRO 'C' local (items from 1), 'N' NIIF
   (items from 100001). VALOR goes to the debit when NATURALEZA is 'D' and
   to the credit when it is 'C'; a negative value goes to the other side and
   0 writes nothing. The account is checked against the book's chart; a
   missing or unusable account, or a required cost centre that is missing,
   becomes an ERRORES row (ERRO_TIPODOC = TIPOERR) and no line: NERR = 1.
   Third party and cost centre go only on lines whose account asks for
   them. DESCRIPCION names the part of the document in the messages. */
CREATE PROCEDURE LINEA_CNT (IDCNT INTEGER, LIBRO CHAR(1), CUENTA VARCHAR(20), VALOR NUMERIC(18,4),
    NATURALEZA CHAR(1), NIT VARCHAR(20), PROY VARCHAR(4), CENTRO VARCHAR(4), CONCEPTO VARCHAR(200),
    REF VARCHAR(20), BASE NUMERIC(18,4), PORC NUMERIC(15,4), DOCTIPOA INTEGER, DOCAPLICAR VARCHAR(20),
    TIPOERR INTEGER, IDDOC INTEGER, TIPOORI INTEGER, CODIGO INTEGER, DESCRIPCION VARCHAR(120))
RETURNS (NERR INTEGER)
AS
  DECLARE nerror INTEGER;
  DECLARE activa CHAR(1);
  DECLARE pide_tercero CHAR(1);
  DECLARE pide_centro CHAR(1);
  DECLARE retencion CHAR(1);
  DECLARE item INTEGER;
  DECLARE debito NUMERIC(15,2);
  DECLARE credito NUMERIC(15,2);
  DECLARE libro_txt VARCHAR(10);
  DECLARE consec INTEGER;
BEGIN
  NERR = 0;
  VALOR = ROUND(COALESCE(VALOR, 0), 2);
  IF (VALOR = 0) THEN
  BEGIN
    EXIT;
  END
  /* assigned apart: a conditional of two literals is a CHAR padded to the longer one */
  libro_txt = '';
  IF (LIBRO = 'N') THEN
    libro_txt = ' NIIF';
  CUENTA = NULLIF(TRIM(COALESCE(CUENTA, '')), '');
  IF (CUENTA IS NULL) THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :IDDOC, :TIPOORI, :CODIGO,
      'Falta la cuenta' || libro_txt || ' de ' || DESCRIPCION || '.';
    NERR = 1;
    EXIT;
  END

  IF (LIBRO = 'N') THEN
    SELECT NERROR, ACTIVA, PIDE_TERCERO, PIDE_CENTRO, RETENCION FROM VALIDE_CUENTA_NIIF_C(:CUENTA)
    INTO :nerror, :activa, :pide_tercero, :pide_centro, :retencion;
  ELSE
    SELECT NERROR, ACTIVA, PIDE_TERCERO, PIDE_CENTRO, RETENCION FROM VALIDE_CUENTA_C(:CUENTA)
    INTO :nerror, :activa, :pide_tercero, :pide_centro, :retencion;

  IF (nerror <> 0 OR activa = 'N') THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :IDDOC, :TIPOORI, :CODIGO,
      'La cuenta' || libro_txt || ' ' || CUENTA || ' de ' || DESCRIPCION ||
      TRIM(TRAILING FROM DECODE(nerror,
        1, ' no existe en el plan de cuentas' || libro_txt || '.',
        2, ' está incompleta o es demasiado larga.',
        3, ' es de nivel inferior al mínimo afectable.',
        4, ' tiene auxiliares definidos.',
        ' está inactiva.'));
    NERR = 1;
    EXIT;
  END

  IF (pide_centro = 'S' AND (TRIM(COALESCE(PROY, '')) = '' OR TRIM(COALESCE(CENTRO, '')) = '')) THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :IDDOC, :TIPOORI, :CODIGO,
      'La cuenta' || libro_txt || ' ' || CUENTA || ' de ' || DESCRIPCION ||
      ' exige centro de costo y el prefijo del documento no lo indica.';
    NERR = 1;
    EXIT;
  END

  IF (pide_tercero = 'S' AND TRIM(COALESCE(NIT, '')) = '') THEN
  BEGIN
    EXECUTE PROCEDURE REGISTRE_ERROR_CNT :TIPOERR, :IDDOC, :TIPOORI, :CODIGO,
      'La cuenta' || libro_txt || ' ' || CUENTA || ' de ' || DESCRIPCION ||
      ' exige tercero y el documento no lo tiene.';
    NERR = 1;
    EXIT;
  END

  IF ((NATURALEZA = 'D' AND VALOR > 0) OR (NATURALEZA = 'C' AND VALOR < 0)) THEN
  BEGIN
    debito = ABS(VALOR);
    credito = 0;
  END
  ELSE
  BEGIN
    debito = 0;
    credito = ABS(VALOR);
  END

  /* the entry is in one of the two places PREPARE_CONTABILIZACION writes to */
  consec = COMPROBANTE_EN_CURSO(IDCNT);
  IF (consec IS NOT NULL) THEN
  BEGIN
    IF (LIBRO = 'N') THEN
    BEGIN
      SELECT COALESCE(MAX(CODE_ITEM), 0) + 1 FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = :consec INTO :item;
      INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
          CODE_DEBITO, CODE_CREDITO, CODE_BASE, CODE_PORC, TERC_NIT, PROY_COD, CENT_COD, CODE_TIPOAPL,
          CNDE_DOCAPLICA, CODE_DESCONTABLE)
      VALUES (:consec, :item, :CUENTA, LEFT(:CONCEPTO, 60), LEFT(:REF, 8), :debito, :credito,
          IIF(:retencion = 'S', ROUND(:BASE, 2), NULL), IIF(:retencion = 'S', :PORC, NULL),
          IIF(:pide_tercero = 'S' OR :retencion = 'S', NULLIF(TRIM(:NIT), ''), NULL),
          IIF(:pide_centro = 'S', :PROY, NULL), IIF(:pide_centro = 'S', :CENTRO, NULL),
          :DOCTIPOA, LEFT(:DOCAPLICAR, 10), 'S');
    END
    ELSE
    BEGIN
      SELECT COALESCE(MAX(CODE_ITEM), 0) + 1 FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :consec INTO :item;
      INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_REFER,
          CODE_DEBITO, CODE_CREDITO, CODE_BASE, CODE_PORC, TERC_NIT, PROY_COD, CENT_COD, CODE_TIPOAPL,
          CNDE_DOCAPLICA, CODE_DESCONTABLE)
      VALUES (:consec, :item, :CUENTA, LEFT(:CONCEPTO, 60), LEFT(:REF, 8), :debito, :credito,
          IIF(:retencion = 'S', ROUND(:BASE, 2), NULL), IIF(:retencion = 'S', :PORC, NULL),
          IIF(:pide_tercero = 'S' OR :retencion = 'S', NULLIF(TRIM(:NIT), ''), NULL),
          IIF(:pide_centro = 'S', :PROY, NULL), IIF(:pide_centro = 'S', :CENTRO, NULL),
          :DOCTIPOA, LEFT(:DOCAPLICAR, 10), 'S');
    END
    EXIT;
  END

  IF (LIBRO = 'N') THEN
    SELECT COALESCE(MAX(CNDE_ITEM), 100000) + 1 FROM CONTABILIZACION_DET
    WHERE CNTB_ID = :IDCNT AND CNDE_ITEM >= 100000 INTO :item;
  ELSE
    SELECT COALESCE(MAX(CNDE_ITEM), 0) + 1 FROM CONTABILIZACION_DET
    WHERE CNTB_ID = :IDCNT AND CNDE_ITEM < 100000 INTO :item;

  INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_TERC, CNDE_PROY, CNDE_CENTRO,
      CNDE_CONC, CNDE_BASE, CNDE_PORC, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_REF, CNDE_DOCTIPOA,
      CNDE_DOCAPLICAR)
  VALUES (:IDCNT, :item, :CUENTA,
      IIF(:pide_tercero = 'S' OR :retencion = 'S', NULLIF(TRIM(:NIT), ''), NULL),
      IIF(:pide_centro = 'S', :PROY, NULL), IIF(:pide_centro = 'S', :CENTRO, NULL),
      LEFT(:CONCEPTO, 60),
      IIF(:retencion = 'S', ROUND(:BASE, 2), NULL), IIF(:retencion = 'S', :PORC, NULL),
      :debito, :credito, LEFT(:REF, 8),
      :DOCTIPOA, LEFT(:DOCAPLICAR, 10));
END^

SET TERM ; ^

COMMIT;
