/* Changes of the schema. Every DDL statement, from any connection, adds a row
   here; the program keeps its statements prepared per connection and prepares
   them again once it reads a newer row (a prepared statement keeps running the
   triggers and procedures it was prepared with). Created after every other
   object: building the schema adds no rows. */

CREATE SEQUENCE GEN_CAMBIOS_ESQUEMA_ID;

CREATE TABLE CAMBIOS_ESQUEMA (
  CAES_ID BIGINT NOT NULL,
  CAES_FECHA TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  CAES_USUARIO VARCHAR(63) DEFAULT CURRENT_USER NOT NULL,
  CONSTRAINT PK_CAMBIOS_ESQUEMA PRIMARY KEY (CAES_ID) USING DESCENDING INDEX PK_CAMBIOS_ESQUEMA
);

SET TERM ^ ;

CREATE TRIGGER CAMBIOS_ESQUEMA_DDL AFTER ANY DDL STATEMENT AS
BEGIN
  INSERT INTO CAMBIOS_ESQUEMA (CAES_ID) VALUES (NEXT VALUE FOR GEN_CAMBIOS_ESQUEMA_ID);
END^

SET TERM ; ^

COMMIT;
