/* Company database: print layouts. A layout is keyed by document type and
   prefix ('0000' is the general layout of a type) and is drawn on a page of
   1500 x 2000 layout units whatever the paper. FORMATOS holds the page
   settings, FORMATO_DATOS the named items a print window fills in,
   FORMATO_LINEAS the lines, boxes, pictures and fixed texts. The program
   only reads these tables; layouts are maintained outside it. */

CREATE TABLE FORMATOS (
  TIDO_COD         INTEGER NOT NULL,
  PREF_PRE         VARCHAR(6) NOT NULL,
  /* printer code, a line of "impresoras.cfg" */
  FORM_IMPRE       VARCHAR(60),
  /* detail lines per page */
  FORM_NROITEMS    INTEGER,
  /* 'S': detail lines beyond FORM_NROITEMS go on to a new page */
  FORM_PAGINAS     CHAR(1),
  /* distance between two detail lines, in layout units */
  FORM_ENTRELINEA  INTEGER,
  FORM_FONT        VARCHAR(60),
  FORM_FSIZE       INTEGER,
  /* paper width and height in inches */
  FORM_PAPELAN     NUMERIC(15,2),
  FORM_PAPELAL     NUMERIC(15,2),
  /* invoice prefix served when layouts are chosen by item count */
  FORM_PREFITE     VARCHAR(4),
  /* invoice prefix whose electronic-invoice representation uses this layout */
  FORM_PREFFE      VARCHAR(4),
  /* 'S': landscape */
  FORM_HORIZ       CHAR(1),
  CONSTRAINT PK_FORMATOS PRIMARY KEY (TIDO_COD, PREF_PRE)
);

CREATE INDEX IX_FORMATOS_PREFITE ON FORMATOS (TIDO_COD, FORM_PREFITE);

CREATE TABLE FORMATO_DATOS (
  TIDO_COD             INTEGER NOT NULL,
  PREF_PRE             VARCHAR(6) NOT NULL,
  /* item name: which value is printed */
  DAFO_DATO            VARCHAR(30) NOT NULL,
  DAFO_IMPRIME         CHAR(1),
  DAFO_POSX            INTEGER,
  DAFO_POSY            INTEGER,
  /* decimals of a number */
  DAFO_FORMATO         VARCHAR(20),
  /* characters of a text; memo width in tens of units; logo side */
  DAFO_LONG            INTEGER,
  DAFO_INI             SMALLINT,
  /* 'S' detail item, 'N' header item */
  DAFO_REPITE          CHAR(1),
  DAFO_FONT            VARCHAR(60),
  DAFO_FSIZE           INTEGER,
  /* 'S': printed after the detail (totals) */
  DAFO_LIQUIDA         CHAR(1),
  /* 'S': moves down with the detail lines printed on the page */
  DAFO_POSYVAR         CHAR(1),
  DAFO_ITEM            INTEGER NOT NULL,
  /* 'N': the text is cut at word boundaries */
  DAFO_CORTARPALABRAS  CHAR(1),
  /* 'A' spread, 'D' right-justified */
  DAFO_JUSTIFICA       CHAR(1),
  CONSTRAINT PK_FORMATO_DATOS PRIMARY KEY (TIDO_COD, PREF_PRE, DAFO_DATO),
  CONSTRAINT FK_FORMATO_DATOS_FORM FOREIGN KEY (TIDO_COD, PREF_PRE)
    REFERENCES FORMATOS (TIDO_COD, PREF_PRE) ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE TABLE FORMATO_LINEAS (
  TIDO_COD      INTEGER NOT NULL,
  PREF_PRE      VARCHAR(6) NOT NULL,
  FOLI_ITEM     INTEGER NOT NULL,
  /* 'L' line, 'C' box, 'G' picture, 'T' fixed text */
  FOLI_TIPO     CHAR(1),
  FOLI_POSX     INTEGER,
  FOLI_POSY     INTEGER,
  FOLI_X        INTEGER,
  FOLI_Y        INTEGER,
  FOLI_CADENA   VARCHAR(60),
  FOLI_FONT     VARCHAR(60),
  FOLI_FSIZE    INTEGER,
  /* 'S': drawn after the detail */
  FOLI_LIQUIDA  CHAR(1),
  FOLI_IMAGEN   BLOB SUB_TYPE 0,
  /* 'S': drawn again on every detail line */
  FOLI_REPITE   CHAR(1),
  CONSTRAINT PK_FORMATO_LINEAS PRIMARY KEY (TIDO_COD, PREF_PRE, FOLI_ITEM),
  CONSTRAINT FK_FORMATO_LINEAS_FORM FOREIGN KEY (TIDO_COD, PREF_PRE)
    REFERENCES FORMATOS (TIDO_COD, PREF_PRE) ON DELETE CASCADE ON UPDATE CASCADE
);

COMMIT;
