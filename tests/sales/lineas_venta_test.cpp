// "TARIFA IVA" of each sales print reads the VAT rate code of its own document's line: the delivery note's and the
// return's lines, not the invoice line that happens to have the same id and item; the backorder's lines carry no
// code and print nothing.
#include <gtest/gtest.h>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "sales/lineas_venta.h"
#include "tests/support/entorno.h"

namespace {

TEST(LineasVenta, TarifaIvaDeLaLineaDelDocumento) {
  kv::test::Entorno e;
  e.conectar("CAJERO");
  // The delivery note 3 and the return 5600 carry the 19 % rate (code 10, "G") on their item 1, an invoice rate 5 ("R")
  // on its item 1.
  kv::ejecutar(e.dm->Ketrova, "UPDATE REMISIONES_VENTA_DETALLE SET RVDE_TIVA = 10 WHERE REVT_ID = 3 AND RVDE_ITEM = 1");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_TIVA = 10 WHERE DEVT_ID = 5600 AND DVDE_ITEM = 1");
  const qlonglong factura =
      kv::valor_unico(e.dm->Ketrova, "SELECT MIN(FACT_ID) FROM FACTURAS_DETALLE WHERE FADE_ITEM = 1").toLongLong();
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS_DETALLE SET FADE_TIVA = 5 WHERE FACT_ID = ? AND FADE_ITEM = 1",
               {factura});
  kv::ClientDataSet filas("filas");
  filas.set_conexion(&e.dm->Ketrova);
  filas.set_sql(
      "SELECT CAST('1001' AS VARCHAR(15)) AS ARTICULO, CAST('UND' AS VARCHAR(8)) AS UNIDAD, 1 AS ITEM "
      "FROM RDB$DATABASE");
  filas.abrir();
  struct Caso {
    const char* nombre;
    kv::impresion::LineasDocumento lineas;
    qlonglong id;
    QString esperado;
  };
  const Caso casos[] = {
      {"remisión", kv::ventas::kLineasRemision, 3, "G"},
      {"devolución", kv::ventas::kLineasDevolucion, 5600, "G"},
      {"factura", kv::ventas::kLineasFactura, factura, "R"},
      {"pendiente", kv::ventas::kLineasPendiente, 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QStringList faltantes;
    kv::impresion::ItemsArticulo items(e.dm->Ketrova, filas, c.lineas, c.id, faltantes);
    const kv::impresion::ValorItem v = items.valor("TARIFA IVA", 0);
    EXPECT_EQ(v.clase() == kv::impresion::ValorItem::Clase::Nada ? QString() : v.cadena(), c.esperado);
  }
}

}  // namespace
