// The approval by range typed into its window: which vouchers each filter reaches (the adjustments month, one
// number, a NIT found only on a NIIF line, one prefix, a quote typed), the missing dates, a second run that
// changes nothing, and two desks on the server approving one range at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <thread>

#include "accounting/okmov.h"
#include "accounting/registro.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// Vouchers of a type of the test: "A1 000009" to "A1 000011" in 2026, "A1 000012" in the adjustments month,
// "A1 000013" of 2025, "A2 000001" in 2026; the NIT 900555777 only on a NIIF line of "A2 000001".
void vouchers(kv::Attachment& att) {
  // A voucher type of its own keeps the expected lists and counts free of any other vouchers in
  // the database.
  kv::ejecutar(att, "INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('AP', 'APROBACIONES DE PRUEBA')");
  for (const char* p : {"A1", "A2"})
    kv::ejecutar(att,
                 "INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO, PRCO_ACTIVO) VALUES "
                 "('AP', ?, 'N', '000001', 'S')",
                 {QString(p)});
  struct V {
    const char *pref, *numero, *fecha;
  };
  // Dates are eight-digit text, which allows month 13: 20261331 is no calendar day but sorts after
  // 20261231 and before 20270101, so a range takes in the adjustments only when its end reaches
  // them.
  for (const V& v : {V{"A1", "000009", "20260105"}, V{"A1", "000010", "20260610"}, V{"A1", "000011", "20261231"},
                     V{"A1", "000012", "20261331"}, V{"A1", "000013", "20251231"}, V{"A2", "000001", "20260301"}}) {
    kv::ejecutar(att,
                 "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                 "ENCO_OK) VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'AP', ?, ?, ?, 'N')",
                 {QString(v.pref), QString(v.numero), QString(v.fecha)});
    // GEN_ID with step 0 reads the generator without advancing it, so the line gets the number its
    // header has just drawn. Nothing may draw from that generator between the two inserts.
    kv::ejecutar(att,
                 "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO, "
                 "TERC_NIT) VALUES (GEN_ID(GEN_COMPROBANTE_ID, 0), 1, '11050501', 10, 0, '800123456')");
  }
  // A2 has a single voucher, so the SELECT adds exactly one line. Its NIT differs from the
  // 800123456 of the ordinary lines, so only a search of the NIIF lines can find it.
  kv::ejecutar(att,
               "INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO, "
               "TERC_NIT) SELECT ENCO_CONSEC, 1, '11050501', 10, 0, '900555777' FROM COMPROBANTE_ENCABEZADO WHERE "
               "TICO_COD = 'AP' AND PRCO_PREF = 'A2'");
}

// Gives prefix and number joined by commas in sorted order, such as "A1000009,A1000010", so one
// comparison shows both missing and surplus vouchers. With none approved the result is an empty
// text.
QString aprobados(kv::Attachment& att) {
  return kv::texto_valor(kv::valor_unico(att,
                                         "SELECT LIST(N) FROM (SELECT TRIM(PRCO_PREF) || ENCO_NUMERO AS N FROM "
                                         "COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'AP' AND ENCO_OK = 'S' ORDER BY 1)"));
}

// Holds one window at a time in a QPointer, since an approval closes the window and may delete it.
class Aprobacion : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    vouchers(e.dm->Ketrova);
  }
  void TearDown() override { delete w.data(); }

  Tfokmov* abrir() {
    // Each opening starts from a new window, so no filter typed in an earlier case carries over.
    // Deleting a null pointer does nothing.
    delete w.data();
    w = qobject_cast<Tfokmov*>(kv::crear_ventana("Tfokmov"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Clears before typing, so an empty text leaves the filter blank whatever the field held on
  // opening.
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->clear();
    QTest::keyClicks(campo, texto);
  }
  void elegir(QComboBox* lista, const QString& texto) {
    const int i = lista->findText(texto);
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    ASSERT_GE(i, 0) << texto.toStdString();
    lista->setCurrentIndex(i);
  }

  Entorno e;
  QPointer<Tfokmov> w;
};

TEST_F(Aprobacion, CadaFiltroAlcanzaSusComprobantes) {
  struct Caso {
    const char* nombre;
    QString prefijo, desde, hasta, num_desde, num_hasta, nit_desde, nit_hasta;
    QString esperados;
  };
  // A single bound means that one value, not an open range: first number 000010 alone reaches just
  // A1000010, and 900555777 alone just the voucher with that NIT. The 2025 voucher is in no
  // expected list. The typed quote has to be treated as a plain NIT that matches nothing, not as
  // part of the SQL.
  const std::vector<Caso> casos = {
      {"el año con ajustes", "...", "20260101", "20261331", "", "", "", "",
       "A1000009,A1000010,A1000011,A1000012,A2000001"},
      {"sin ajustes", "...", "20260101", "20261231", "", "", "", "", "A1000009,A1000010,A1000011,A2000001"},
      {"un prefijo", "A2", "20260101", "20261331", "", "", "", "", "A2000001"},
      {"solo el primer número", "A1", "20260101", "20261331", "000010", "", "", "", "A1000010"},
      {"solo el último número", "A1", "20260101", "20261331", "", "000011", "", "", "A1000011"},
      {"NIT solo en NIIF", "...", "20260101", "20261331", "", "", "900555777", "", "A2000001"},
      {"rango de NIT en ambos libros", "...", "20260101", "20261331", "", "", "800000000", "999999999",
       "A1000009,A1000010,A1000011,A1000012,A2000001"},
      {"una comilla tecleada", "...", "20260101", "20261331", "", "", "' OR ''='", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Undoes the approvals of the previous case, so the list read afterwards belongs to this one
    // alone.
    kv::ejecutar(e.dm->Ketrova, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'N' WHERE TICO_COD = 'AP'");
    ASSERT_TRUE(abrir());
    // The type is chosen before the prefix, because the prefixes on offer are those of the type.
    elegir(w->DBLookupComboBox1, "APROBACIONES DE PRUEBA");
    elegir(w->DBLookupComboBox2, c.prefijo);
    escribir(w->Edit1, c.desde);
    escribir(w->Edit2, c.hasta);
    escribir(w->Edit3, c.num_desde);
    escribir(w->Edit4, c.num_hasta);
    escribir(w->Edit5, c.nit_desde);
    escribir(w->Edit6, c.nit_hasta);
    e.dialogos.limpiar_registro();
    QTest::keyClick(w->Edit6, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_EQ(aprobados(e.dm->Ketrova), c.esperados);
    EXPECT_FALSE(w && w->isVisible()) << "the window closes after the approval";
  }
}

// The dates are required; the prefix list offers "..." once; a second run over an approved range changes nothing.
TEST_F(Aprobacion, FechasRequeridasYSegundaCorrida) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'N' WHERE TICO_COD = 'AP'");
  ASSERT_TRUE(abrir());
  elegir(w->DBLookupComboBox1, "APROBACIONES DE PRUEBA");
  EXPECT_EQ(w->DBLookupComboBox2->count(), 3) << "A1, A2 and ...";
  elegir(w->DBLookupComboBox2, "...");
  escribir(w->Edit1, "20260101");
  // The final date has not been typed, so the approval must stop at the message with no voucher
  // touched.
  QTest::keyClick(w->Edit1, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Debe indicar el rango de fechas a aprobar."));
  EXPECT_TRUE(w) << "the window stays";
  EXPECT_EQ(aprobados(e.dm->Ketrova), "");

  // Goes to the data module without the window, to see the counts it returns. The number and NIT
  // filters are left unset, so the range holds five of the six vouchers, all but the one of 2025.
  kv::RangoAprobacion r{"AP", "...", "20260101", "20261331"};
  const auto ids = fdmcnt->comprobantes_rango(r);
  ASSERT_EQ(ids.size(), 5u);
  int avance = 0;
  EXPECT_EQ(fdmcnt->apruebe_comprobantes(ids, [&](int n) { avance = n; }), 5);
  EXPECT_EQ(avance, 5);
  // The same ids go in again, but only vouchers still unapproved are changed and counted.
  EXPECT_EQ(fdmcnt->apruebe_comprobantes(ids), 0) << "already reviewed";
}

// Two desks on the server approve one range: the second waits for the voucher the first holds, then finds it
// reviewed. No lock error reaches the user and every voucher is approved once.
TEST(AprobacionEnServidor, DosCajasApruebanElMismoRango) {
  KV_REQUIERE_SERVIDOR();
  Entorno e(InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  vouchers(e.dm->Ketrova);
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  // Left open on purpose: the uncommitted update keeps the row of voucher 000010 locked until the
  // thread commits.
  auto t = std::make_unique<kv::Transaction>(otra);
  EXPECT_EQ(kv::ejecutar(*t,
                         "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'S' WHERE ENCO_OK = 'N' AND TICO_COD = 'AP' AND "
                         "ENCO_NUMERO = '000010'"),
            1u);
  // The commit waits until another connection is seen blocked; committing sooner would let the
  // approval pass without ever meeting the lock. If no block is seen the failure is recorded and
  // the commit still happens, so the lock is released.
  std::thread confirmar([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  const auto ids = fdmcnt->comprobantes_rango({"AP", "...", "20260101", "20261331"});
  // Starts at -1, which is no possible count, so a call that throws cannot pass for a result.
  int cambiados = -1;
  EXPECT_NO_THROW(cambiados = fdmcnt->apruebe_comprobantes(ids));
  // The join makes sure the commit is done before the table is read, and the thread uses t and
  // otra by reference, so it must end before they do.
  confirmar.join();
  // Five vouchers are in the range; 000010 was approved by the other desk, which leaves 4 for this
  // one.
  EXPECT_EQ(cambiados, 4) << "the other desk's voucher is not counted twice";
  EXPECT_EQ(aprobados(e.dm->Ketrova), "A1000009,A1000010,A1000011,A1000012,A2000001");
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
}

}  // namespace
