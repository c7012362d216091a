/* Company database: settings and reference tables of the program. */

/* Every setting as text under module, category and property; loaded whole
   at log-in. Yes/no settings hold "SI". */
CREATE TABLE CONFIGURACION (
  CONF_MODULO     VARCHAR(20) NOT NULL,
  CONF_CATEGORIA  VARCHAR(20) NOT NULL,
  CONF_PROPIEDAD  VARCHAR(100) NOT NULL,
  CONF_VALOR      VARCHAR(100),
  CONSTRAINT PK_CONFIGURACION PRIMARY KEY (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)
);

/* Settings of this workstation's point of sale (row 31: cash drawer port). */
CREATE TABLE CONFIGURA_POS (
  CFGP_ID     INTEGER NOT NULL,
  CFGP_VALOR  VARCHAR(100),
  CONSTRAINT PK_CONFIGURA_POS PRIMARY KEY (CFGP_ID)
);

/* Revision date of the database schema, shown in the main window. */
CREATE TABLE REVISION (
  REVI_FECHA  DATE NOT NULL,
  CONSTRAINT PK_REVISION PRIMARY KEY (REVI_FECHA)
);

/* Captions of columns, used by the error messages that name fields. */
CREATE TABLE NOMBRES_CAMPOS (
  NOMBRE       VARCHAR(63) NOT NULL,
  DESCRIPCION  VARCHAR(100) NOT NULL,
  CONSTRAINT PK_NOMBRES_CAMPOS PRIMARY KEY (NOMBRE)
);

COMMIT;
