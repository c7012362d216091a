/* Company database: the voucher search lists one type over a range of dates,
   newest first; the descending index gives its first rows without sorting the
   type's whole year. */

CREATE DESCENDING INDEX IX_COMPROBANTE_ENC_TIPO_FECHA ON COMPROBANTE_ENCABEZADO (TICO_COD, ENCO_FECHA);
