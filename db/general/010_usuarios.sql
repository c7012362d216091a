/* General database: users of the program.
   A user logs in with his own Firebird account; USUA_COD is that account's
   name in upper case. */

CREATE TABLE USUARIO (
  USUA_COD     VARCHAR(31) NOT NULL,
  USUA_NOMBRE  VARCHAR(60) NOT NULL,
  USUA_ADMIN   CHAR(1) DEFAULT 'N' NOT NULL,
  /* date of the last connection, text "yyyy/mm/dd" */
  FECCON       VARCHAR(10),
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD),
  CONSTRAINT CK_USUARIO_ADMIN CHECK (USUA_ADMIN IN ('S', 'N'))
);

COMMIT;
