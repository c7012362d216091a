// The voucher a document posted, as the server tests check it after a store: found by the document's type and id,
// with more than one line in each book and each book balanced.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/fb.h"

namespace kv::test {

inline void espere_comprobante_balanceado(Attachment& att, int tipo_ref, int id_ref) {
  const int enco =
      valor_unico(att, "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                  {tipo_ref, id_ref})
          .toInt();
  ASSERT_GT(enco, 0);
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    const auto f = filas(
        att, QString("SELECT SUM(CODE_DEBITO) - SUM(CODE_CREDITO), COUNT(*) FROM %1 WHERE ENCO_CONSEC = ?").arg(tabla),
        {enco});
    EXPECT_GT(f[0][1].toInt(), 1) << tabla;
    EXPECT_EQ(decimal_de(f[0][0]), Decimal()) << tabla;
  }
}

}  // namespace kv::test
