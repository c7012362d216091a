/* One row per month a depreciation run or retirement was stored in: the store
   locks the month's row before it checks the month, so two desks storing runs
   of one month under different prefixes take turns and the later one sees the
   first run and is refused. */
CREATE TABLE DEPRECIACION_MES (
  DEPM_MES  CHAR(6) NOT NULL,
  CONSTRAINT PK_DEPRECIACION_MES PRIMARY KEY (DEPM_MES)
);
