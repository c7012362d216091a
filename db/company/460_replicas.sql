/* Company database: the other companies of a group that receive this
   company's article master data, and the queue of what could not reach
   them.

   A save of master data (an article, its bar codes, groups, brands...) is
   written at once into the database of every active REPLICA_COMPANIA row:
   RPCO_SERVIDOR + "/datos/" + RPCO_COD + "/ketrova.fdb". A company that
   cannot be reached, or that refuses the change, gets one row in
   REPLICA_ARTICULO_ESTADO: which member (RPAE_TIPO, a letter), which key
   (ARTI_COD: an article code, a bar code, a group...) and which company.
   Document copies of other areas use the same queue with the document's id
   in RPAE_ID; master data writes 0 there. */

CREATE TABLE REPLICA_COMPANIA (
  RPCO_COD       CHAR(3) NOT NULL,
  RPCP_NOMBRE    VARCHAR(80),
  RPCO_SERVIDOR  VARCHAR(60),
  RPCO_ERRO      CHAR(1),
  SUCU_ID        INTEGER,
  RPCO_ACTIVA    CHAR(1) DEFAULT 'S',
  CONSTRAINT PK_REPLICA_COMPANIA PRIMARY KEY (RPCO_COD),
  CONSTRAINT CK_REPLICA_COMPANIA_ACTIVA CHECK (RPCO_ACTIVA IN ('S', 'N'))
);

/* Each row gets its own key RPAE_CONS, date and time from the database, so
   two desks queueing at the same moment never clash. The key column is
   wider than an article code: a bar code may be queued in it. */
CREATE SEQUENCE GEN_REPLICA_ARTICULO_ESTADO;

CREATE TABLE REPLICA_ARTICULO_ESTADO (
  RPAE_CONS      INTEGER NOT NULL,
  RPAE_ID        INTEGER DEFAULT 0 NOT NULL,
  RPAE_FECHA     DATE,
  RPAE_HORA      TIME,
  ARTI_COD       VARCHAR(50),
  RPAE_CIA       VARCHAR(3),
  RPAE_TIPO      CHAR(1),
  RPAE_SERVIDOR  VARCHAR(60),
  CONSTRAINT PK_REPLICA_ARTICULO_ESTADO PRIMARY KEY (RPAE_CONS)
);

CREATE INDEX IX_REPLICA_ARTICULO_ESTADO_ID ON REPLICA_ARTICULO_ESTADO (RPAE_ID, RPAE_TIPO);

SET TERM ^ ;

CREATE TRIGGER REPLICA_ARTICULO_ESTADO_BI FOR REPLICA_ARTICULO_ESTADO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  NEW.RPAE_CONS = NEXT VALUE FOR GEN_REPLICA_ARTICULO_ESTADO;
  IF (NEW.RPAE_ID IS NULL) THEN
    NEW.RPAE_ID = 0;
  IF (NEW.RPAE_FECHA IS NULL) THEN
    NEW.RPAE_FECHA = CURRENT_DATE;
  IF (NEW.RPAE_HORA IS NULL) THEN
    NEW.RPAE_HORA = CURRENT_TIME;
END^

SET TERM ; ^

COMMIT;
