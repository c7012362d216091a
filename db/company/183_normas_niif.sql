/* Company database: the catalogue of NIIF standards, each with numbered
   items holding the standard's text, and the items linked to accounts of the
   NIIF chart. Keys of standards and items are typed by the user. The window
   that keeps the catalogue stores a standard and its items together (an item
   renamed or deleted with its standard); a link goes with its item and its
   account, and an account holds an item once. */

CREATE TABLE NORMAS_NIIF (
  NNIF_ID      INTEGER NOT NULL,
  NNIF_NOMBRE  VARCHAR(60),
  CONSTRAINT PK_NORMAS_NIIF PRIMARY KEY (NNIF_ID)
);

CREATE TABLE NORMAS_NIIF_DETALLE (
  NNIF_ID      INTEGER NOT NULL,
  NNID_ITEM    INTEGER NOT NULL,
  NNIF_NOMBRE  VARCHAR(60),
  NNID_TEXTO   BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_NORMAS_NIIF_DETALLE PRIMARY KEY (NNIF_ID, NNID_ITEM)
);

CREATE TABLE CUENTAS_NIIF_NORMA (
  CUEN_COD     VARCHAR(20) NOT NULL,
  NNIF_ID      INTEGER NOT NULL,
  NNID_ITEM    INTEGER NOT NULL,
  CONSTRAINT PK_CUENTAS_NIIF_NORMA PRIMARY KEY (CUEN_COD, NNIF_ID, NNID_ITEM),
  CONSTRAINT FK_CUENTAS_NIIF_NORMA_CUEN FOREIGN KEY (CUEN_COD) REFERENCES CUENTAS_NIIF (CUEN_COD)
    ON UPDATE CASCADE ON DELETE CASCADE,
  CONSTRAINT FK_CUENTAS_NIIF_NORMA_ITEM FOREIGN KEY (NNIF_ID, NNID_ITEM) REFERENCES NORMAS_NIIF_DETALLE
    (NNIF_ID, NNID_ITEM) ON UPDATE CASCADE ON DELETE CASCADE
);

COMMIT;
