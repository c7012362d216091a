/* Company database: the users of this company and their access rights.
   USER_COD is the Firebird account name in upper case. The user's mail
   account (address, server, user name) is kept here; its password only
   encrypted with a key drawn from the user's own log-in password
   (USER_MAILPASS), so neither the table nor a copy of the database shows
   it. */

CREATE TABLE USUARIO (
  USER_COD         VARCHAR(31) NOT NULL,
  /* salesperson and collector of the user's documents */
  VEND_COD         INTEGER,
  CAJA_ID          INTEGER,
  SUCU_ID          INTEGER,
  PTVT_ID          INTEGER,
  USER_EMAIL       VARCHAR(100),
  USER_MAILSERVER  VARCHAR(100),
  USER_MAILUSER    VARCHAR(100),
  USER_MAILPASS    VARCHAR(400),
  /* accounting period the user works in */
  USER_ANOCNT      VARCHAR(4),
  USER_PERCNT      SMALLINT,
  CONSTRAINT PK_USUARIO PRIMARY KEY (USER_COD),
  CONSTRAINT FK_USUARIO_CAJA FOREIGN KEY (CAJA_ID) REFERENCES CAJAS (CAJA_ID),
  CONSTRAINT FK_USUARIO_SUCU FOREIGN KEY (SUCU_ID) REFERENCES SUCURSALES (SUCU_ID),
  CONSTRAINT FK_USUARIO_PTVT FOREIGN KEY (PTVT_ID) REFERENCES PUNTO_VENTA (PTVT_ID)
);

/* Option ACUS_OPCION of module ACUS_MODULO is allowed to the user when
   ACUS_SI is 'S'; no row means not allowed. */
CREATE TABLE ACCESO_USUARIO (
  USER_COD     VARCHAR(31) NOT NULL,
  ACUS_MODULO  VARCHAR(20) NOT NULL,
  ACUS_OPCION  INTEGER NOT NULL,
  ACUS_SI      CHAR(1) DEFAULT 'N' NOT NULL,
  CONSTRAINT PK_ACCESO_USUARIO PRIMARY KEY (USER_COD, ACUS_MODULO, ACUS_OPCION),
  CONSTRAINT FK_ACCESO_USUARIO_USER FOREIGN KEY (USER_COD)
    REFERENCES USUARIO (USER_COD) ON DELETE CASCADE,
  CONSTRAINT CK_ACCESO_USUARIO_SI CHECK (ACUS_SI IN ('S', 'N'))
);

COMMIT;
