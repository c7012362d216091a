/* Company database: the third parties imports deal with. An international
   carrier is a third party flagged TERC_TRANS with its row here; a bonded
   warehouse (depósito aduanero) is a third party flagged TERC_DEPOS with
   the code customs gave it. Clearing a flag takes the party out of the
   look-ups without losing its row. */

CREATE TABLE TRANSPORTADORES_INTERNAC (
  TERC_NIT     VARCHAR(20) NOT NULL,
  /* code customs gave the carrier */
  TRIN_CODIGO  VARCHAR(20),
  CONSTRAINT PK_TRANSPORTADORES_INTERNAC PRIMARY KEY (TERC_NIT),
  CONSTRAINT FK_TRANSP_INTERNAC_TERC FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE DEPOSITOS (
  DETO_COD  INTEGER NOT NULL,
  TERC_NIT  VARCHAR(20) NOT NULL,
  CONSTRAINT PK_DEPOSITOS PRIMARY KEY (DETO_COD),
  CONSTRAINT FK_DEPOSITOS_TERC FOREIGN KEY (TERC_NIT) REFERENCES TERCEROS (TERC_NIT)
    ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE INDEX IX_DEPOSITOS_TERC ON DEPOSITOS (TERC_NIT);

COMMIT;
