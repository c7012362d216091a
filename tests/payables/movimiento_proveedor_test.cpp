// The payables ledger (MOVIMIENTO_PROVEEDOR) as the documents' triggers keep it: the demo as shipped, each change of
// a document kept in place in its rows, the balances the prints read, and a desk reading a document's balance on
// the server while another desk changes the document.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "data/decimal.h"
#include "data/fb.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

QString texto_libro(const QVariant& v) {
  return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
}

class LibroProveedor : public ::testing::Test {
 protected:
  void SetUp() override { e.conectar("CAJERO"); }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  QString uno(const QString& s, const QVariantList& p = {}) {
    return texto_libro(kv::valor_unico(e.dm->Ketrova, s, p));
  }
  // A document's balance on every movement: MODO 0 its net less what was applied, MODO 1 less the prompt-payment
  // discount it still offers too.
  QString saldo(int tipo, int id, int modo = 0) {
    return uno("SELECT CAST(CAST(SALDO AS NUMERIC(18,2)) AS VARCHAR(30)) FROM SALDO_DOC_PROVEEDOR(?, ?, NULL, ?)",
               {tipo, id, modo});
  }
  // Every row of the ledger, as a reader sees it.
  QStringList libro() {
    QStringList l;
    for (const auto& f : kv::filas(e.dm->Ketrova,
                                   "SELECT MVPR_TIPOREF, MVPR_IDREF, MVPR_TIPOMOV, MVPR_IDMOV, MVPR_ITEMMOV, TERC_NIT, "
                                   "PREF_PRE, MVPR_NUMERO, MVPR_FECHA, MVPR_DEBITO, MVPR_CREDITO, MVPR_RTFTE, "
                                   "MVPR_RTIVA, MVPR_RTICA, MVPR_RCREE, MVPR_DTOF FROM MOVIMIENTO_PROVEEDOR "
                                   "ORDER BY 1, 2, 3, 4, 5")) {
      QStringList c;
      for (const QVariant& v : f) c << texto_libro(v);
      l << c.join(' ');
    }
    return l;
  }
  Entorno e;
};

// The demo's supplier documents, paid, applied and cancelled as shipped, give their balances from the ledger; the
// ledger is the same when it is written again from the stored documents (documents loaded before the triggers).
TEST_F(LibroProveedor, ElDemoComoSeEntrega) {
  struct Caso {
    const char* nombre;
    int tipo, id;
    const char* total;
    const char* neto;
  };
  const Caso casos[] = {
      {"factura FC 000101, su neto menos el anticipo aplicado", 21, 1, "319116.80", "319116.80"},
      {"cargo NDP 000001 pagado por su neto", 51, 1, "0.00", "0.00"},
      {"devolución DC 000001 a favor", 24, 1, "21249.60", "21249.60"},
      {"cargo NDP 000003 pagado con cheque", 51, 3, "0.00", "0.00"},
      {"cargo NDP 000002 anulado", 51, 2, "0.00", "0.00"},
      {"anticipo ANP 000001 menos lo aplicado", 55, 1, "1048500.00", "1048500.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(saldo(c.tipo, c.id), QString(c.total));
    EXPECT_EQ(saldo(c.tipo, c.id, 1), QString(c.neto));
  }
  // A cancelled payment or application keeps its rows, empty: its own and its lines'.
  for (const auto& [tipo, id, filas] : {std::tuple{62, 4, 1}, std::tuple{53, 2, 2}}) {
    EXPECT_EQ(uno("SELECT COUNT(*) || ' ' || SUM(ABS(MVPR_DEBITO) + ABS(MVPR_CREDITO)) FROM MOVIMIENTO_PROVEEDOR "
                  "WHERE MVPR_TIPOMOV = ? AND MVPR_IDMOV = ?",
                  {tipo, id}),
              QString("%1 0.0000").arg(filas));
  }
  const QStringList enviado = libro();
  sql("DELETE FROM MOVIMIENTO_PROVEEDOR");
  sql("EXECUTE PROCEDURE REHAGA_MOVPROV");
  EXPECT_EQ(libro(), enviado);
  sql("EXECUTE PROCEDURE REHAGA_MOVPROV");
  EXPECT_EQ(libro(), enviado) << "written again, nothing changes";
}

// Each change of a stored document moves the balances of the documents it touches, in the rows it already had: a
// row changed keeps its place (its record key), a document or line cancelled empties its rows, a line removed
// takes its row away.
TEST_F(LibroProveedor, CadaCambioEnSuFila) {
  struct Caso {
    const char* nombre;
    QStringList cambio;
    int tipo, id;
    const char* saldo;
    int filas_del_pago;  // rows of CE 000002 (id 2) afterwards
  };
  const std::vector<Caso> casos = {
      {"abono menor", {"UPDATE EGRESOS_DETALLE SET EGDE_ABONO = 600000 WHERE EGRE_ID = 2"}, 51, 3, "400000.00", 2},
      {"abono con retención",
       {"UPDATE EGRESOS_DETALLE SET EGDE_ABONO = 990000, EGDE_RTFTE = 10000 WHERE EGRE_ID = 2"},
       51,
       3,
       "0.00",
       2},
      {"línea borrada", {"DELETE FROM EGRESOS_DETALLE WHERE EGRE_ID = 2"}, 51, 3, "1000000.00", 1},
      {"egreso anulado", {"UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 2"}, 51, 3, "1000000.00", 2},
      {"línea anulada", {"UPDATE EGRESOS_DETALLE SET EGDE_ANULADO = 'S' WHERE EGRE_ID = 2"}, 51, 3, "1000000.00", 2},
      {"egreso borrado", {"DELETE FROM EGRESOS WHERE EGRE_ID = 2"}, 51, 3, "1000000.00", 0},
      {"pago de un anticipo",
       {"UPDATE ANTICIPOS_PROVEEDOR SET EGRE_ID = 2, ANPR_ANULADO = 'N' WHERE ANPR_ID = 2",
        "UPDATE EGRESOS_DETALLE SET EGDE_TIPODOC = 55, EGDE_IDDOC = 2 WHERE EGRE_ID = 2"},
       55,
       2,
       "1000000.00",
       2},
      {"aplicación anulada",
       {"UPDATE APLICACION_PROVEDOR SET APPR_ANULADO = 'S' WHERE APPR_ID = 1"},
       55,
       1,
       "1165000.00",
       2},
      {"factura anulada", {"UPDATE FACTURAS_COMPRA SET FACO_ANULADO = 'S' WHERE FACO_ID = 1"}, 21, 1, "-116500.00", 2},
      {"factura con otro total",
       {"UPDATE FACTURAS_COMPRA SET FACO_TOTAL = 500000 WHERE FACO_ID = 1"},
       21,
       1,
       "374152.00",
       2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kv::Transaction t(e.dm->Ketrova);
    const QString llave =
        "SELECT RDB$DB_KEY FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = ? AND MVPR_IDREF = ? AND "
        "MVPR_TIPOMOV = ? AND MVPR_IDMOV = ?";
    const QVariant propia = kv::valor_unico(t, llave, {c.tipo, c.id, c.tipo, c.id});
    for (const QString& s : c.cambio) kv::ejecutar(t, s);
    EXPECT_EQ(texto_libro(kv::valor_unico(
                  t, "SELECT CAST(CAST(SALDO AS NUMERIC(18,2)) AS VARCHAR(30)) FROM SALDO_DOC_PROVEEDOR(?, ?, NULL, 0)",
                  {c.tipo, c.id})),
              QString(c.saldo));
    EXPECT_EQ(kv::valor_unico(t, llave, {c.tipo, c.id, c.tipo, c.id}), propia) << "the document's row stays in place";
    EXPECT_EQ(kv::valor_unico(t, "SELECT COUNT(*) FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOMOV = 62 AND MVPR_IDMOV = 2")
                  .toInt(),
              c.filas_del_pago);
    t.rollback();
  }
}

// The balances the payment's and the application's prints read: each paid document after and before the payment
// on its day, and the payee's.
TEST_F(LibroProveedor, SaldosDeLasImpresiones) {
  EXPECT_EQ(uno("SELECT SALDODOC || ' ' || ANTERDOC FROM IMPR_EGRESO(2)"), QString("0.00 1000000.00"));
  EXPECT_EQ(uno("SELECT CAST(SALDOPROV AS VARCHAR(30)) FROM IMPR_EGRESO(2)"),
            uno("SELECT CAST(CAST(SALDO AS NUMERIC(15,2)) AS VARCHAR(30)) FROM SALDO_PROVEEDOR('805017300', "
                "CURRENT_DATE - 4, 0)"));
  EXPECT_EQ(uno("SELECT CAST(SALDOPROV AS VARCHAR(30)) FROM IMPR_EGRESO(2)"), QString("152460.00"));
  EXPECT_EQ(uno("SELECT LIST(ITEM || ':' || SALDODOC || ':' || ANTERDOC, ' ') FROM IMPR_APLIPROV(1)"),
            QString("1:319116.80:435616.80 2:1048500.00:1165000.00"));
}

class LibroProveedorEnServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    e->conectar("CAJERO");
  }
  std::unique_ptr<Entorno> e;
};

// A desk reading the debit note NDP 000003 while another desk stores its payment again and again (the line's amount
// changed, the line or the payment cancelled and restored) always finds the note's own row once
// and reads one of the balances the note had: never none, two or a half-stored one.
TEST_F(LibroProveedorEnServidor, UnLectorVeUnaFila) {
  std::atomic<bool> fin{false};
  std::string falla;
  std::thread escritor([&] {
    try {
      kv::Attachment att;
      att.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
      for (int i = 0; i < 150; ++i) {
        kv::Transaction t(att);
        switch (i % 3) {
          case 0:
            kv::ejecutar(t, "UPDATE EGRESOS_DETALLE SET EGDE_ABONO = ? WHERE EGRE_ID = 2", {i % 2 ? 400000 : 1000000});
            break;
          case 1:
            kv::ejecutar(t, "UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 2");
            kv::ejecutar(t, "UPDATE EGRESOS SET EGRE_ANULADO = 'N' WHERE EGRE_ID = 2");
            break;
          default:
            kv::ejecutar(t, "UPDATE EGRESOS_DETALLE SET EGDE_ANULADO = 'S' WHERE EGRE_ID = 2");
            kv::ejecutar(t, "UPDATE EGRESOS_DETALLE SET EGDE_ANULADO = 'N' WHERE EGRE_ID = 2");
        }
        t.commit();
      }
    } catch (const std::exception& ex) {
      falla = ex.what();
    }
    fin = true;
  });
  kv::Attachment lector;
  lector.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
  const QStringList posibles = {"1 1 0.00", "1 1 600000.00"};
  QStringList vistas;
  int lecturas = 0;
  while (!fin || lecturas < 20) {
    const auto f =
        kv::filas(lector,
                  "SELECT (SELECT COUNT(*) FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 51 AND "
                  "MVPR_IDREF = 3 AND MVPR_TIPOMOV = 51 AND MVPR_IDMOV = 3), "
                  "(SELECT COUNT(*) FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 62 AND MVPR_IDREF = 2), "
                  "(SELECT CAST(CAST(SALDO AS NUMERIC(18,2)) AS VARCHAR(30)) FROM SALDO_DOC_PROVEEDOR(51, 3, NULL, 0)) "
                  "FROM RDB$DATABASE");
    const QString fila =
        texto_libro(f.at(0).at(0)) + ' ' + texto_libro(f.at(0).at(1)) + ' ' + texto_libro(f.at(0).at(2));
    if (!posibles.contains(fila)) vistas << fila;
    ++lecturas;
  }
  escritor.join();
  EXPECT_EQ(falla, "");
  EXPECT_TRUE(vistas.isEmpty()) << vistas.size() << " of " << lecturas << ": "
                                << vistas.mid(0, 5).join("; ").toStdString();
}

}  // namespace
