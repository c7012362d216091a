/* The demo's stock company 002, made from the same template as company 001,
   keeps none of 001's own inventory entries and issues (with their stock
   movements and postings): their copies are what "Replica Inv" brings it.
   The opening entry stays, the stock 002 starts from. */
DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF IN (11, 12) AND ENCO_IDREF IN (2, 3, 11, 12, 13);
DELETE FROM CONTABILIZACION WHERE CNTB_TIPOREF IN (11, 12) AND CNTB_IDREF IN (2, 3, 11, 12, 13);
DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF IN (2, 3);
DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 12 AND MVAR_IDREF IN (11, 12, 13);
DELETE FROM ENTRADAS WHERE ENTR_ID IN (2, 3);
DELETE FROM SALIDAS WHERE SALI_ID IN (11, 12, 13);
COMMIT;
