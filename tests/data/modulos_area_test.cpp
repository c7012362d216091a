// The cash, receivables and banks data modules against the demo company's documents.
#include <gtest/gtest.h>

#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

// Runs the receivables, banks, cash and sales modules against the demo company's database. Each
// case first puts rows or settings in place with SQL on e.dm->Ketrova, then calls a module through
// its global pointer, such as fdmcar or fdmbnc. Results come back in several ways at once: the
// return value, an argument passed by reference, a field of the module, a stored row, and the
// dialogs recorded by e.dialogos. Cases that change the configuration table reload it before
// calling the module, and an answer to a question is queued before the call that asks it.
class ModulosArea : public ::testing::Test {
 protected:
  void SetUp() override {
    // The connection comes first because the modules are created on e.dm and query through it.
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
  }
  Entorno e;
};

// The caller's line that receives what the receivables check finds.
kv::ClientDataSet* linea(QObject* dueno) {
  // Handed to dueno at construction, so callers keep a plain pointer and do not delete it.
  auto* ds = new kv::ClientDataSet("CLinea", dueno);
  // IDDOC is an integer and SUCURSAL is text; the other six are Decimal, so amounts are compared
  // exactly. The names must match those in CamposDocumento below.
  for (const char* c : {"IDDOC", "RTFTE", "RTIVA", "RTICA", "RCREE", "DTOF", "SALDO", "SUCURSAL"})
    ds->definir_campo({c, QString(c) == "IDDOC"      ? int(QMetaType::Int)
                          : QString(c) == "SUCURSAL" ? int(QMetaType::QString)
                                                     : qMetaTypeId<Decimal>()});
  // The fields have to be defined before the dataset is created, and the appended row gives the
  // check a current record to write into.
  ds->crear();
  ds->agregar();
  return ds;
}

TEST_F(ModulosArea, DocumentoDeCarteraYSusMensajes) {
  // Receipt 900 pays 23800 on document 5 (type 31, FV 00000005) and is dated 20 November, before
  // the 1 December of hoy. With its detail row below, it leaves that document without balance for
  // the "totalmente cancelado" case.
  kv::ejecutar(
      e.dm->Ketrova,
      "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, TERC_NIT, RECA_MONTO) "
      "VALUES (900, 1, 61, 'RC', '000900', DATE '2026-11-20', '222222222222', 23800)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
               "RCDE_NUMERO, RCDE_ABONO) "
               "VALUES (900, 1, 31, 5, 'FV', '00000005', 23800)");
  // Tells the check which field of the caller's line takes each value, by position.
  Tfdmcar::CamposDocumento campos{"IDDOC", "RTFTE", "RTIVA", "RTICA", "RCREE", "DTOF", "SALDO", "SUCURSAL"};
  const QDate hoy(2026, 12, 1);
  // Each of the first four cases fails for a different reason, and a null mensaje marks the
  // accepted one. Document 00000001 appears three times: with another customer's NIT, with a date
  // before its own, and finally with the right NIT and date, so just the varied input explains the
  // refusal.
  struct Caso {
    QString nit, numero;
    QDate fecha;
    bool resultado;
    const char* mensaje;
  } casos[] = {
      {"800123456", "00000099", hoy, false, "No se encontró el documento indicado."},
      {"79123456", "00000001", hoy, false, "El documento indicado pertenece a otro Cliente."},
      {"800123456", "00000001", QDate(2026, 11, 1), false, "La fecha del abono es anterior al documento."},
      {"222222222222", "00000005", hoy, false, "Documento totalmente cancelado."},
      {"800123456", "00000001", hoy, true, nullptr},
  };
  for (const auto& c : casos) {
    // Without clearing, vio could find a message left by an earlier case.
    e.dialogos.limpiar_registro();
    auto* l = linea(e.dm.get());
    EXPECT_EQ(fdmcar->valide_doc_cartera(c.nit, 31, "FV", c.numero, c.fecha, *l, campos), c.resultado)
        << c.numero.toStdString();
    if (c.mensaje) {
      EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << c.mensaje;
      // A refused document must leave neither an id nor a balance in the line, since the caller
      // would otherwise go on with a document it cannot pay.
      EXPECT_EQ(l->valor("IDDOC").toInt(), 0);
      EXPECT_EQ(l->decimal("SALDO"), Decimal());
    } else {
      EXPECT_EQ(l->valor("IDDOC").toInt(), 1);
      EXPECT_EQ(l->decimal("RTFTE"), Decimal(2500));
      EXPECT_GT(l->decimal("SALDO"), Decimal());
      // Asking for the balance directly by type 31 and id 1 must agree with what the check wrote
      // in the line for the same date.
      EXPECT_EQ(fdmcar->saldo_doc_cartera(31, 1, hoy), l->decimal("SALDO"));
    }
  }
}

TEST_F(ModulosArea, NumeracionBancariaConsecutivaPorCuenta) {
  // Takes three consecutive numbers on account 1, so the search for a free one has to step over
  // more than one deposit.
  for (const char* n : {"000045", "000046", "000047"})
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA, NUMOK) "
                 "VALUES (NEXT VALUE FOR GEN_CONSIGNA_ID, 1, '0000', ?, CURRENT_DATE, 'S')",
                 {n});
  // "45" finds the stored "000045": the number is matched without its leading zeros. The find also
  // leaves the deposit's id in id_consigna_impr.
  EXPECT_TRUE(fdmbnc->existe_numerobco(71, 1, "45", "0000"));
  EXPECT_FALSE(fdmbnc->id_consigna_impr.isEmpty());
  EXPECT_FALSE(fdmbnc->existe_numerobco(71, 2, "45", "0000")) << "each account numbers its own deposits";
  // The current number was taken by someone else: the prefix moves on to the first free number.
  QString numero = "000045";
  // numero equals the last argument, the prefix's current number, so it counts as proposed and not
  // typed. It is moved without a question: 000045, 000046 and 000047 are taken, which gives
  // 000048.
  EXPECT_TRUE(fdmbnc->valide_numerobnco(71, 1, "0000", numero, "000045"));
  EXPECT_EQ(numero, "000048");
  // The new number is also stored in the prefix's row for this account, not just returned to the
  // caller.
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT PRBA_NUMERO FROM PREFIJOS_BANCOS WHERE TIDO_COD = 71 AND CUBA_COD = 1 "
                            "AND PRBA_PREF = '0000'")
                .toString(),
            "000048");
  EXPECT_TRUE(e.dialogos.registro().empty());
  // A typed number in use asks.
  numero = "46";
  // "46" differs from the current 000048, so it is treated as typed and the user is asked. The
  // refusal must be queued before the call; it makes the call return false and leaves no deposit
  // id to consult.
  e.dialogos.responder(false);
  EXPECT_FALSE(fdmbnc->valide_numerobnco(71, 1, "0000", numero, "000048"));
  EXPECT_TRUE(e.dialogos.vio("Documento 46 previamente registrado. Consultar?"));
  EXPECT_TRUE(fdmbnc->id_consigna_impr.isEmpty());
}

TEST_F(ModulosArea, PrefijoBancarioSeRegistraUnaSolaVez) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = 'CONSECUTIVOS POR CUENTA'");
  // The modules read the loaded configuration, so the UPDATE above has no effect until this
  // reload.
  e.dm->cargue_configuracion();
  // The repeated call must find the row made by the first and add none. With numbering per account
  // off, type 74 still gets its row in PREFIJOS_BANCOS, while type 77 goes to PREFIJOS under
  // '0000'.
  fdmbnc->registre_prefijoBnco(74, 1);
  fdmbnc->registre_prefijoBnco(74, 1);
  fdmbnc->registre_prefijoBnco(77, 1);
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM PREFIJOS_BANCOS WHERE TIDO_COD = 74 AND CUBA_COD = 1")
                .toInt(),
            1);
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM PREFIJOS WHERE TIDO_COD = 77 AND PREF_PRE = '0000'").toInt(),
      1)
      << "returned cheques not numbered per account use the document prefixes";
  EXPECT_TRUE(e.dialogos.registro().empty());
}

TEST_F(ModulosArea, DocumentoDePagoEnCaja) {
  // A type 2 payment document in register 3, with DPCA_TIPOSAL and DPCA_IDSAL at 0, meaning that
  // it has not left the register.
  kv::ejecutar(
      e.dm->Ketrova,
      "INSERT INTO DOCUMENTOS_PAGO_CAJA (DPCA_ID, FOPA_ID, CAJA_ID, DPCA_BANCO, DPCA_CUENTA, DPCA_NUMERO, DPCA_FECHA, "
      "DPCA_MONTO, DPCA_TIPOENT, DPCA_IDENT, DPCA_TIPOSAL, DPCA_IDSAL) "
      "VALUES (NEXT VALUE FOR GEN_DOCUMENTOS_PAGO_CAJA_ID, 2, 3, '07', '123', '555', DATE '2026-12-01', 70000, 0, 0, "
      "0, 0)");
  EXPECT_TRUE(fdmcja->valide_doc_en_caja(3, 2, "07", "123", "555"));
  QDate fecha;
  // The date comes back through an optional pointer; the last call of this test leaves it out.
  EXPECT_EQ(fdmcja->monto_doc_en_caja(3, 2, "07", "123", "555", &fecha), Decimal(70000));
  EXPECT_EQ(fecha, QDate(2026, 12, 1));
  EXPECT_FALSE(fdmcja->valide_doc_en_caja(3, 1, "07", "123", "555")) << "cash is never a document in the register";
  // Once an outgoing document is recorded (type 71, id 4), the same key is no longer valid in the
  // register and its amount reads as zero.
  kv::ejecutar(e.dm->Ketrova, "UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = 71, DPCA_IDSAL = 4");
  EXPECT_FALSE(fdmcja->valide_doc_en_caja(3, 2, "07", "123", "555"));
  EXPECT_EQ(fdmcja->monto_doc_en_caja(3, 2, "07", "123", "555"), Decimal());
}

TEST_F(ModulosArea, FechaAnteriorAlBloqueoDeLaCaja) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE CAJAS SET CAJA_FECBLO = DATE '2026-12-10' WHERE CAJA_ID = 1");
  // Fixes the program's today at 16 December, after the lock date, so the outcome does not depend
  // on the day the test runs.
  e.dm->hoy = [] { return QDate(2026, 12, 16); };
  QDate f(2026, 12, 8);
  // f is passed by reference: 8 December is before the lock of 10 December, so it is moved up to
  // the lock date. The message still quotes the date first given.
  fdmcja->valide_fecha_caja(1, f);
  EXPECT_EQ(f, QDate(2026, 12, 10));
  EXPECT_TRUE(
      e.dialogos.vio("La fecha indicada 2026/12/08 es anterior a la fecha de bloqueo de la caja 1: 2026/12/10"));
}

}  // namespace

// The sales module's customer look-ups: the branch surcharge and the customer's discount, 0 for a branch or
// customer without one and for one that does not exist.
TEST_F(ModulosArea, RecargoYDescuentoDelCliente) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE CLIENTE_SUCURSALES SET CLSU_RECARGO = 1500.5 WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'");
  // Branch 02 exists with a NULL surcharge, which must read as 0 just like branch 99, which has no
  // row.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_RECARGO) VALUES ('800123456', '02', NULL)");
  kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET CLIE_DTOPOR = 7.5 WHERE TERC_NIT = '800123456'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET CLIE_DTOPOR = NULL WHERE TERC_NIT = '79123456'");
  // The amounts are kept as text and parsed to Decimal, so 1500.5 and 7.5 never pass through a
  // double.
  struct Caso {
    QString nit, sucursal;
    const char* recargo;
    const char* descuento;
  };
  // The discount belongs to the customer and not to the branch: the unknown branch 99 still gives
  // 7.5, with a surcharge of 0.
  for (const Caso& c : std::vector<Caso>{{"800123456", "01", "1500.5", "7.5"},
                                         {"800123456", "02", "0", "7.5"},
                                         {"800123456", "99", "0", "7.5"},
                                         {"79123456", "01", "0", "0"},
                                         {"000000001", "01", "0", "0"}}) {
    EXPECT_EQ(fdmfact->recargo_cliente(c.nit, c.sucursal), *Decimal::parse(c.recargo))
        << c.nit.toStdString() << " " << c.sucursal.toStdString();
    EXPECT_EQ(fdmfact->descuento_cliente(c.nit), *Decimal::parse(c.descuento)) << c.nit.toStdString();
  }
}
