/* The purchase documents' electronic route in the demo: the numbering
   authorisations of the purchase invoice (FC) and of the supplier debit note
   (NDP), whose rows the return and the credit notes follow, name FACTURATECH
   with a demo account. The installation names no support-document address
   (CXPAGAR/DOCUMENTOS "URL WEBSERVICE DOCUMENTO SOPORTE"), so printing a
   purchase document without its code writes its DOCUMENTO_SOPORTE to the
   installation's "Compras" or "Cxpagar" folder and sends nothing until the
   installation enters the provider's address. The returns and the credit note
   have their own ranges; the note in dollars names its currency. */
UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'FACTURATECH', AUTO_TOKENEMP = 'demo-ds', AUTO_TOKENPSW = 'demo-ds-clave'
  WHERE TIDO_COD IN (21, 51) AND PREF_PRE IN ('FC', 'NDP');
INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL)
  SELECT 24, 'DC', '18764052896413', DATE '2026-03-01', DATE '2027-03-01', '1', '500' FROM RDB$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM AUTORIZACIONES WHERE TIDO_COD = 24 AND PREF_PRE = 'DC');
INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_VENCE, AUTO_INICIAL, AUTO_FINAL)
  SELECT 52, 'NCP', '18764052896414', DATE '2026-03-01', DATE '2027-03-01', '1', '500' FROM RDB$DATABASE
  WHERE NOT EXISTS (SELECT 1 FROM AUTORIZACIONES WHERE TIDO_COD = 52 AND PREF_PRE = 'NCP');
INSERT INTO TIPOS_MONEDA (TIMO_COD, TIMO_NOMBRE, TIMO_CODISO)
  SELECT '1', 'DOLAR', 'USD' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM TIPOS_MONEDA WHERE TIMO_COD = '1');
COMMIT;
