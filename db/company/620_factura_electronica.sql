/* The electronic sales invoice: identification types, currencies and
   cities the provider documents name, the health-sector data of an
   invoice, and the data sections of the provider library's document. */

/* Identification types of third parties: the DIAN code and whether the
   type is of a legal person ('J') or a natural one ('N'). */
CREATE TABLE TIPO_ID (
  TIID_COD     VARCHAR(2) NOT NULL,
  TIID_NOM     VARCHAR(40) NOT NULL,
  TIID_CODIGO  VARCHAR(5),
  TIID_NATUR   CHAR(1) DEFAULT 'N' NOT NULL,
  CONSTRAINT PK_TIPO_ID PRIMARY KEY (TIID_COD),
  CONSTRAINT CK_TIPO_ID_NATUR CHECK (TIID_NATUR IN ('J', 'N'))
);

/* Currencies of the invoices (FACTURAS.FACT_MONEDA) with their ISO code. */
CREATE TABLE TIPOS_MONEDA (
  TIMO_COD     VARCHAR(3) NOT NULL,
  TIMO_NOMBRE  VARCHAR(40) NOT NULL,
  TIMO_CODISO  VARCHAR(3),
  CONSTRAINT PK_TIPOS_MONEDA PRIMARY KEY (TIMO_COD)
);

/* Cities by their DANE code (the first two digits are the department's). */
CREATE TABLE CIUDADES (
  CIUD_COD     VARCHAR(5) NOT NULL,
  CIUD_NOM     VARCHAR(60),
  CIUD_DPTO    VARCHAR(60),
  CIUD_PAIS    VARCHAR(2) DEFAULT 'CO' NOT NULL,
  CIUD_NOMPAIS VARCHAR(40) DEFAULT 'Colombia' NOT NULL,
  CONSTRAINT PK_CIUDADES PRIMARY KEY (CIUD_COD)
);

ALTER TABLE TERCEROS ADD CIUD_COD VARCHAR(5);

/* The person served on an invoice of the health sector (FACT_TIPOFE 2). */
ALTER TABLE FACTURAS ADD FACT_DETCLIDIR VARCHAR(140);
ALTER TABLE FACTURAS ADD FACT_DETCLICIU VARCHAR(5);

/* Health-sector data of an invoice (one row per invoice). */
CREATE TABLE FACTURAS_SALUD (
  FACT_ID          INTEGER NOT NULL,
  FASS_TIPOOPER    VARCHAR(20),
  FASS_PRESTADOR   VARCHAR(20),
  FASS_MODPAGO     VARCHAR(5),
  FASS_COPLAN      VARCHAR(20),
  FASS_NROMIPRES   VARCHAR(30),
  FASS_IDENTREGA   VARCHAR(30),
  FASS_NROCONT     VARCHAR(30),
  FASS_NROPOLI     VARCHAR(30),
  FASS_COPAGO      NUMERIC(18,4),
  FASS_CUOTAM      NUMERIC(18,4),
  FASS_PAGOCOM     NUMERIC(18,4),
  FASS_ANTICIPO    NUMERIC(18,4),
  FASS_FECINI      DATE,
  FASS_FECFIN      DATE,
  FASS_CAUSANOCONT VARCHAR(60),
  CONSTRAINT PK_FACTURAS_SALUD PRIMARY KEY (FACT_ID),
  CONSTRAINT FK_FACTURAS_SALUD_FACT FOREIGN KEY (FACT_ID) REFERENCES FACTURAS (FACT_ID) ON DELETE CASCADE
);

SET TERM ^ ;

/* The city of a third party: its name, department, DANE code and country.
   A third party without a city code gets its free-text city only. */
CREATE PROCEDURE CIUDAD_TERCERO (NIT VARCHAR(20))
RETURNS (CIU VARCHAR(40), DPTO VARCHAR(40), CODCIU VARCHAR(5), PAISCOD VARCHAR(2), PAISNOM VARCHAR(40))
AS
BEGIN
  FOR SELECT COALESCE(C.CIUD_NOM, T.TERC_CIU), C.CIUD_DPTO, C.CIUD_COD,
             COALESCE(C.CIUD_PAIS, 'CO'), COALESCE(C.CIUD_NOMPAIS, 'Colombia')
        FROM TERCEROS T LEFT JOIN CIUDADES C ON C.CIUD_COD = T.CIUD_COD
        WHERE T.TERC_NIT = :NIT
        INTO :CIU, :DPTO, :CODCIU, :PAISCOD, :PAISNOM
  DO SUSPEND;
END^

/* A number as the provider documents carry it: plain decimals with a point,
   two places (money is stored with four). */
CREATE PROCEDURE FE_NUMERO (VALOR NUMERIC(18,4))
RETURNS (TEXTO VARCHAR(30))
AS
BEGIN
  TEXTO = CAST(CAST(COALESCE(VALOR, 0) AS NUMERIC(18,2)) AS VARCHAR(30));
  SUSPEND;
END^

/* The document of an invoice or a sales return for the provider library.
   Declared here for what comes before the return's tables; its body is
   db/company/729_cadena_fe_notas.sql, after them. */
CREATE PROCEDURE CADENA_FACTELECTRONICA22 (TIPO INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(10))
RETURNS (
  CADCLIENTE VARCHAR(1024), CADENCABEZA VARCHAR(1024), CADANTICIPO VARCHAR(32760),
  CADAUTORIZADO VARCHAR(32760), CADDESCUENTO VARCHAR(32760), CADCONDPAGO VARCHAR(1024),
  CADENTREGA VARCHAR(1024), CADIMPTOS VARCHAR(1024), CADPAGO VARCHAR(1024), CADORDEN VARCHAR(1024),
  CADTRM VARCHAR(1024), CADEXTRA VARCHAR(1024), CADDETALLE VARCHAR(32760))
AS
BEGIN
  EXIT;
END^

SET TERM ; ^

/* The address the customer's sales are notified to by e-mail. */
ALTER TABLE CLIENTES ADD CLIE_NOTIFICA VARCHAR(200);

/* An invoice being submitted right now, by whom and since when: a second desk that opens the same invoice
   meanwhile does not submit it again. A mark older than a few minutes is a desk that stopped half-way. */
CREATE TABLE FACTURAS_ENVIO_FE (
  FACT_ID       INTEGER NOT NULL,
  FEEN_INICIO   TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  FEEN_USUARIO  VARCHAR(31),
  CONSTRAINT PK_FACTURAS_ENVIO_FE PRIMARY KEY (FACT_ID)
);
