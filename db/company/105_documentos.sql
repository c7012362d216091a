/* Company database: what every stored document gets besides its own rows:
   its audit rows and its print counter.

   Print counter: how many times each document has been printed. A
   document gets its row (0 copies) when it is stored; the first print is
   the "ORIGINAL", the next ones "COPIA 1", "COPIA 2"... A document without
   a row (a type whose prints are not counted) has no copy name. A counter
   receipt gets its row at its first counted print instead, so that storing
   it writes one table less (NRO_COPIA is completed in 140_recibos.sql). */

CREATE TABLE COPIAS_DOCUMENTO (
  TIDO_COD     INTEGER NOT NULL,
  CPDO_IDDOC   INTEGER NOT NULL,
  CPDO_COPIAS  INTEGER DEFAULT 0 NOT NULL,
  CONSTRAINT PK_COPIAS_DOCUMENTO PRIMARY KEY (TIDO_COD, CPDO_IDDOC)
);

SET TERM ^ ;

/* The name of the print about to be made: NOMBRE and the copies already
   printed (COPIAS). No row when the document has no copy counter. */
CREATE PROCEDURE NRO_COPIA (TIPO INTEGER, ID INTEGER)
RETURNS (NOMBRE VARCHAR(20), COPIAS INTEGER)
AS
BEGIN
  FOR SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :ID
      INTO :COPIAS DO
  BEGIN
    NOMBRE = IIF(COPIAS <= 0, 'ORIGINAL', 'COPIA ' || COPIAS);
    SUSPEND;
  END
END^

/* One more print of the document. Two desks making the first row at once:
   the second one, refused by the key once the first commits, counts on the
   row the first one made. */
CREATE PROCEDURE INCREMENTE_NROCOPIA (TIPO INTEGER, ID INTEGER)
AS
BEGIN
  UPDATE COPIAS_DOCUMENTO SET CPDO_COPIAS = CPDO_COPIAS + 1
  WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :ID;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    INSERT INTO COPIAS_DOCUMENTO (TIDO_COD, CPDO_IDDOC, CPDO_COPIAS) VALUES (:TIPO, :ID, 1);
    WHEN GDSCODE unique_key_violation DO
      UPDATE COPIAS_DOCUMENTO SET CPDO_COPIAS = CPDO_COPIAS + 1
      WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :ID;
  END
END^

/* Called by the insert triggers of the documents whose prints are counted. */
CREATE PROCEDURE REGISTRE_COPIAS (TIPO INTEGER, ID INTEGER)
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM COPIAS_DOCUMENTO WHERE TIDO_COD = :TIPO AND CPDO_IDDOC = :ID)) THEN
    INSERT INTO COPIAS_DOCUMENTO (TIDO_COD, CPDO_IDDOC, CPDO_COPIAS) VALUES (:TIPO, :ID, 0);
END^

/* One audit row of a document, written by the document's own triggers:
   'I' stored, 'U' changed, 'A' cancelled, 'D' deleted. Date, hour and user
   are the moment and the connection's (AUDITORIA_BIU). */
CREATE PROCEDURE AUDITE_DOCUMENTO (TIPO INTEGER, ID INTEGER, OPER CHAR(1))
AS
BEGIN
  INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER) VALUES (:TIPO, :ID, :OPER);
END^

/* The number a document holds while it waits for its real one (taken at
   the end of its store): '~' and its key in base 36, at most 8 characters
   for any key, so that two documents being stored at once never hold the
   same one and no real number (digits) is ever equal to it. '~' sorts after
   every digit and letter: in the index of numbers the provisional one sits
   beside the newest real numbers, on the page the real number it takes is
   written to, not on the page of the prefix's oldest ones. */
CREATE FUNCTION NUMERO_PROVISIONAL (CLAVE BIGINT)
RETURNS VARCHAR(14)
AS
  DECLARE n BIGINT;
  DECLARE r VARCHAR(14) = '';
BEGIN
  n = ABS(COALESCE(CLAVE, 0));
  r = SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(n, 36) + 1 FOR 1);
  n = n / 36;
  WHILE (n > 0) DO
  BEGIN
    r = SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(n, 36) + 1 FOR 1) || r;
    n = n / 36;
  END
  RETURN '~' || r;
END^

/* The number a new document of type TIPO and prefix PREF takes. When the
   prefix numbers by itself (PREF_AUTO 'S'), or the number proposed is
   empty or is the prefix's next number, the next number still free in the
   document's table is taken and the prefix moves past it; a number typed
   by hand is kept (the table's unique key refuses a repeated one). The
   table and its prefix and number columns are given by the document's own
   insert trigger. The update locks the prefix row, so two cashiers never
   take the same number. */
CREATE PROCEDURE TOME_NUMERO_DOC (TIPO INTEGER, PREF VARCHAR(4), PROPUESTO VARCHAR(10),
    TABLA VARCHAR(31), COLPREF VARCHAR(31), COLNUM VARCHAR(31))
RETURNS (NUMERO VARCHAR(10))
AS
  DECLARE automatico CHAR(1);
  DECLARE actual VARCHAR(10);
  DECLARE usados INTEGER;
BEGIN
  NUMERO = PROPUESTO;
  IF (NOT (TABLA || COLPREF || COLNUM SIMILAR TO '[A-Z_]+')) THEN
    EXCEPTION E_KETROVA 'Tabla o columna de numeración no válida.';
  UPDATE PREFIJOS SET PREF_ACTUAL = PREF_ACTUAL WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREF;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT PREF_AUTO, TRIM(PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREF
  INTO :automatico, :actual;
  IF (automatico = 'S' OR TRIM(COALESCE(PROPUESTO, '')) = '' OR TRIM(PROPUESTO) = actual) THEN
  BEGIN
    NUMERO = actual;
    EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || TABLA || ' WHERE ' || COLPREF || ' = ? AND ' || COLNUM || ' = ?')
      (PREF, NUMERO) INTO :usados;
    WHILE (usados > 0) DO
    BEGIN
      NUMERO = SIGUIENTE_NUMERO(NUMERO);
      EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || TABLA || ' WHERE ' || COLPREF || ' = ? AND ' || COLNUM || ' = ?')
        (PREF, NUMERO) INTO :usados;
    END
    UPDATE PREFIJOS SET PREF_ACTUAL = SIGUIENTE_NUMERO(:NUMERO) WHERE TIDO_COD = :TIPO AND PREF_PRE = :PREF;
  END
END^

SET TERM ; ^

COMMIT;
