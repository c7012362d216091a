// A new voucher as the voucher editor stores it, without the window: type CC under the automatic prefix AJ, typed
// with the number the prefix proposes ("000500"), its two lines in both books, stored by Tfdmcnt::grabe_comprobante.
// The eight-desk test and the prefix's load benchmark store it from many desks at once.
#pragma once

#include <QString>
#include <utility>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmcnt.h"

namespace kv::test {

inline bool comprobante_nuevo(const QString& concepto) {
  ClientDataSet enc("CMovimiento"), local("CDetalle"), niif("Cdetniif");
  enc.set_conexion(&fdm->Ketrova);
  enc.set_sql("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?");
  enc.set_tabla_actualizacion("COMPROBANTE_ENCABEZADO", {"ENCO_CONSEC"});
  enc.set_parametros({0});
  enc.abrir();
  for (auto [ds, tabla] : {std::pair{&local, "COMPROBANTE_DETALLE"}, std::pair{&niif, "COMPROBANTE_DETALLE_NIIF"}}) {
    ds->set_conexion(&fdm->Ketrova);
    ds->set_sql(QString("SELECT * FROM %1 WHERE ENCO_CONSEC = ? ORDER BY CODE_ITEM").arg(tabla));
    ds->set_tabla_actualizacion(tabla, {"ENCO_CONSEC", "CODE_ITEM"});
    ds->set_parametros({0});
    ds->abrir();
  }
  enc.agregar();
  enc.set_valor("ENCO_CONSEC", 0);
  enc.set_valor("TICO_COD", "CC");
  enc.set_valor("PRCO_PREF", "AJ");
  enc.set_valor("ENCO_NUMERO", "000500");
  enc.set_valor("ENCO_FECHA", "20261210");
  enc.set_valor("ENCO_CONCEPTO", concepto);
  enc.set_valor("ENCO_USUARIO", fdm->usuario);
  enc.set_valor("ENCO_TIPOREF", 0);
  enc.set_valor("ENCO_IDREF", 0);
  enc.grabar();
  for (ClientDataSet* ds : {&local, &niif}) {
    int item = 0;
    for (auto [cuenta, debito] : {std::pair{"11050501", 1000}, std::pair{"429581", 0}}) {
      ds->agregar();
      ds->set_valor("ENCO_CONSEC", 0);
      ds->set_valor("CODE_ITEM", ++item);
      ds->set_valor("CUEN_COD", cuenta);
      ds->set_valor("CODE_DEBITO", QVariant::fromValue(Decimal(debito)));
      ds->set_valor("CODE_CREDITO", QVariant::fromValue(Decimal(1000 - debito)));
      ds->grabar();
    }
  }
  fdmcnt->grabe_comprobante(enc, local, niif);
  return true;
}

}  // namespace kv::test
