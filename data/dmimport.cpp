#include "data/dmimport.h"

#include "data/dataset.h"
#include "data/dm.h"

Tfdmimport::Tfdmimport(QObject* parent) : QObject(parent) {
  setObjectName("fdmimport");
  CTerceros = new kv::ClientDataSet("CTerceros", this);
  CTerceros->set_sql(
      "SELECT T.TERC_NIT, T.TERC_NOM, R.TRIN_CODIGO FROM TERCEROS T "
      "JOIN TRANSPORTADORES_INTERNAC R ON R.TERC_NIT = T.TERC_NIT WHERE T.TERC_TRANS = 'S' ORDER BY T.TERC_NOM");
  Cdepositos = new kv::ClientDataSet("Cdepositos", this);
  Cdepositos->set_sql(
      "SELECT D.DETO_COD, T.TERC_NIT, T.TERC_NOM FROM TERCEROS T JOIN DEPOSITOS D ON D.TERC_NIT = T.TERC_NIT "
      "WHERE T.TERC_DEPOS = 'S' ORDER BY T.TERC_NOM");
  if (fdm) {
    CTerceros->set_conexion(&fdm->Ketrova);
    Cdepositos->set_conexion(&fdm->Ketrova);
  }
}

QString Tfdmimport::nombre_transportador(const QString& nit) {
  return kv::valor_unico(fdm->Ketrova,
                         "SELECT T.TERC_NOM FROM TERCEROS T JOIN TRANSPORTADORES_INTERNAC R ON R.TERC_NIT = T.TERC_NIT "
                         "WHERE T.TERC_NIT = ? AND T.TERC_TRANS = 'S'",
                         {nit})
      .toString();
}

QString Tfdmimport::nombre_deposito(int codigo) {
  auto filas = kv::filas(fdm->Ketrova,
                         "SELECT D.DETO_COD, T.TERC_NOM FROM DEPOSITOS D JOIN TERCEROS T ON T.TERC_NIT = D.TERC_NIT "
                         "WHERE D.DETO_COD = ? AND T.TERC_DEPOS = 'S'",
                         {codigo});
  codigo_deposito = filas.empty() ? 0 : filas.front()[0].toInt();
  return filas.empty() ? QString() : filas.front()[1].toString();
}
