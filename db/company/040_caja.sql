/* Company database: cashiers, cash registers and collectors. */

CREATE TABLE CAJEROS (
  CAJE_ID      INTEGER NOT NULL,
  CAJE_NOMBRE  VARCHAR(60) NOT NULL,
  CONSTRAINT PK_CAJEROS PRIMARY KEY (CAJE_ID)
);

/* A cash register of a branch, with its cashier, its accounting account,
   the bank code of its non-cash payments (CAJA_FPBCO) and the date before
   which no document may be dated (CAJA_FECBLO). */
CREATE TABLE CAJAS (
  CAJA_ID      INTEGER NOT NULL,
  CAJA_NOMBRE  VARCHAR(60) NOT NULL,
  CAJA_CUENTA  VARCHAR(20),
  CAJA_RESP    VARCHAR(60),
  CAJE_ID      INTEGER,
  SUCU_ID      INTEGER,
  CAJA_ACTIVA  CHAR(1) DEFAULT 'S' NOT NULL,
  CAJA_FPBCO   VARCHAR(2),
  CAJA_FECBLO  DATE,
  CONSTRAINT PK_CAJAS PRIMARY KEY (CAJA_ID),
  CONSTRAINT FK_CAJAS_CAJE FOREIGN KEY (CAJE_ID) REFERENCES CAJEROS (CAJE_ID),
  CONSTRAINT FK_CAJAS_SUCU FOREIGN KEY (SUCU_ID) REFERENCES SUCURSALES (SUCU_ID),
  CONSTRAINT CK_CAJAS_ACTIVA CHECK (CAJA_ACTIVA IN ('S', 'N'))
);

CREATE TABLE COBRADORES (
  COBR_COD        INTEGER NOT NULL,
  COBR_NOM        VARCHAR(60) NOT NULL,
  COBR_ESTADO     CHAR(1) DEFAULT 'S' NOT NULL,
  COBR_DIRECCION  VARCHAR(140),
  COBR_TELEFONOS  VARCHAR(100),
  SUCU_ID         INTEGER,
  CONSTRAINT PK_COBRADORES PRIMARY KEY (COBR_COD),
  CONSTRAINT FK_COBRADORES_SUCU FOREIGN KEY (SUCU_ID) REFERENCES SUCURSALES (SUCU_ID),
  CONSTRAINT CK_COBRADORES_ESTADO CHECK (COBR_ESTADO IN ('S', 'N'))
);

/* The cash of each register, kept by day as its documents are stored: the
   cash lines of its receipts and of the transfers it receives, less the cash
   its deposits take to the bank and its payments take out. One row per
   register, day and writing connection's slot (PUESTO_SALDO), so two desks
   at one register never wait on each other; a day's figure is the sum of its
   rows (SALDO_EN_EFECTIVO, 187_efectivo_caja.sql). */
CREATE TABLE EFECTIVO_CAJA (
  CAJA_ID      INTEGER NOT NULL,
  EFCA_FECHA   DATE NOT NULL,
  EFCA_PUESTO  SMALLINT NOT NULL,
  EFCA_MONTO   NUMERIC(18,4) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_EFECTIVO_CAJA PRIMARY KEY (CAJA_ID, EFCA_FECHA, EFCA_PUESTO)
);

SET TERM ^ ;

/* Adds MONTO to the cash of register CAJA on FECHA. Empty here; the
   documents' triggers call it, and 187_efectivo_caja.sql gives it its body
   once the connection's slot exists. */
CREATE PROCEDURE SUME_EFECTIVO (CAJA INTEGER, FECHA DATE, MONTO NUMERIC(18,4))
AS
BEGIN
  EXIT;
END^

SET TERM ; ^

COMMIT;
