/* Demo data: the sale-price revisions after a purchase (type 39) are numbered RV from 000001, and the cashier may
   revise the prices from the purchase views. */
INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL, PREF_IVAINC, PREF_ACTIVO, SUCU_ID)
  VALUES (39, 'RV', 'N', '000001', 'N', 'S', 1);
UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', 'COMPRAS', 3, 'S')
  MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION);

COMMIT;
