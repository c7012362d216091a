// The voucher search typed into as a user would: its filters as a table (the type handed over with the user's
// year, reference only, prefix and concept, a number from, "Todos" with the default dates, a quote and a % typed),
// "F9:Revisado", and F3 on a posted voucher and on one typed by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/buscomproba.h"
#include "accounting/registro.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

// Drives the voucher search window against a test database. SetUp registers the windows, grants
// options 31 to 33 and inserts five vouchers under a type of their own, BQ. Each test opens the
// window through abrir(), works its fields, buttons and grid, then checks the rows listed and,
// where something was changed, the tables themselves. Questions and notices go to e.dialogos,
// which gets its answer before the click that asks and is read back afterwards. The window is held
// in a QPointer, so a test can see that it has closed itself.
class Busqueda : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    for (int o : {31, 32, 33}) acceso(o, true);
    // Set before any window is opened, because the search takes its default dates from this year:
    // 2026 gives 20260101 to 20261331.
    fdmcnt->ano_contable = "2026";
    fdmcnt->mes_contable = 11;
    sql("INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('BQ', 'BUSQUEDA DE PRUEBA')");
    comprobante("B1", "000001", "20260105", "ARRIENDO ENERO", "R-1");
    // Month 13 is no calendar month, so this row is in the year's list only because the upper
    // limit is 20261331; 20261231 would drop it. Its % and _ serve the cases that type those
    // characters.
    comprobante("B1", "000100", "20261302", "AJUSTE 50% CIERRE", "AJ_1");
    comprobante("B2", "000200", "20260310", "COMPRA D'ORO", "R-2");
    // Shares reference R-1 with 000001 but is dated 2025: the default dates leave it out, and a
    // search by reference with both dates empty must bring it back.
    comprobante("B1", "000050", "20250601", "ANTERIOR", "R-1");
    // The one voucher with a reference type, 61, which makes it a posted one for the F3 check.
    comprobante("B1", "000300", "20260401", "DE UN RECIBO", "RC", 61);
  }
  // If the window has already closed and been destroyed, the QPointer holds null and the delete
  // does nothing.
  void TearDown() override { delete w.data(); }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  void acceso(int opcion, bool si) {
    // MATCHING on user, module and option lets a test call this again to turn an option it was
    // granted into a refused one, without a duplicate row.
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  void comprobante(const char* pref, const char* num, const char* fecha, const char* concepto, const char* ref,
                   int tiporef = 0) {
    // The generator supplies the key, so calls need no numbering. ENCO_IDREF becomes 1 for a
    // nonzero tiporef and 0 otherwise.
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF) VALUES (GEN_ID(GEN_COMPROBANTE_ID, 1), 'BQ', ?, ?, ?, "
        "?, ?, ?, ?)",
        {QString(pref), QString(num), QString(fecha), QString(concepto), QString(ref), tiporef, tiporef ? 1 : 0});
  }
  Tfbuscomproba* abrir(const QString& tipo = "BQ") {
    delete w.data();
    // The type has to be in place before the window is created, since the window opens with it
    // already chosen. The previous window is gone by then.
    fdmcnt->tipo_comprobante = tipo;
    w = qobject_cast<Tfbuscomproba*>(kv::crear_ventana("Tfbuscomproba"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    // Typing an empty text sends no keys, so the selected old text would stay; clear() is what
    // empties the field.
    if (texto.isEmpty()) campo->clear();
  }
  // The numbers listed of type BQ, in list order; "+n" counts the rows of other types.
  QString listados() {
    QStringList r;
    int otros = 0;
    for (int i = 0; i < w->QComproba->registros(); ++i) {
      if (kv::texto_valor(w->QComproba->valor(i, "TICO_COD")).trimmed() == "BQ")
        r << kv::texto_valor(w->QComproba->valor(i, "ENCO_NUMERO")).trimmed();
      else
        ++otros;
    }
    // Two BQ rows and three of other types give "000001,000050+3"; with no other types there is no
    // plus sign at all.
    return r.join(",") + (otros ? "+" + QString::number(otros) : QString());
  }
  void ir_a(const char* numero) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the lines after the
    // call still run.
    ASSERT_TRUE(w->QComproba->localizar("ENCO_NUMERO", QString(numero)));
    // The grid takes the focus because the F3 key press is sent to it.
    w->DBGrid1->setFocus();
  }

  Entorno e;
  QPointer<Tfbuscomproba> w;
};

TEST_F(Busqueda, FiltrosComoTabla) {
  struct Caso {
    const char* caso;
    const char* tipo;  // name; "" leaves the list as it is
    const char *prefijo, *numero, *desde, *hasta, *concepto, *referencia;
    const char* esperados;
    bool otros_tipos;
  } casos[] = {
      {"el tipo entregado y el año con el periodo 13", "", "", "", "20260101", "20261331", "", "",
       "000100,000300,000200,000001", false},
      {"solo la referencia", "Todos", "", "", "", "", "", "R-", "000200,000001,000050", false},
      {"prefijo y concepto", "Todos", "B1", "", "", "", "ENERO", "", "000001", false},
      {"un numero desde", "BUSQUEDA DE PRUEBA", "", "000100", "20260101", "20261331", "", "", "000100,000300,000200",
       false},
      {"un % tecleado es un %", "BUSQUEDA DE PRUEBA", "", "", "", "", "50%", "", "000100", false},
      {"un _ tecleado es un _", "BUSQUEDA DE PRUEBA", "", "", "", "", "", "J_", "000100", false},
      {"una comilla tecleada", "BUSQUEDA DE PRUEBA", "", "", "", "", "D'ORO", "", "000200", false},
  };
  ASSERT_TRUE(abrir());
  EXPECT_EQ(w->LTipo->currentText(), "BUSQUEDA DE PRUEBA");
  EXPECT_EQ(w->EFechaini->text(), "20260101");
  EXPECT_EQ(w->EFechafin->text(), "20261331");
  EXPECT_EQ(w->QComproba->activo() ? w->QComproba->registros() : 0, 0) << "empty until Buscar";
  // The cases share one window, so each retypes all six fields to leave nothing of the case
  // before. Expected numbers run from the latest date back: 20261302, 20260401, 20260310, 20260105
  // give 000100, 000300, 000200, 000001.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // An empty name skips the choice, so the first case searches with the type the window was
    // handed on opening.
    if (*c.tipo) w->LTipo->setCurrentIndex(w->LTipo->findText(c.tipo));
    escribir(w->EPrefijo, c.prefijo);
    escribir(w->ENumero, c.numero);
    escribir(w->EFechaini, c.desde);
    escribir(w->EFechafin, c.hasta);
    escribir(w->EConcepto, c.concepto);
    escribir(w->EReferencia, c.referencia);
    w->SpeedButton5->click();
    const QString l = listados();
    // The part before the plus sign holds the BQ numbers; the plus sign itself is checked
    // separately below.
    EXPECT_EQ(l.section('+', 0, 0), c.esperados);
    EXPECT_EQ(l.contains('+'), c.otros_tipos) << l.toStdString();
  }
  // "Todos" with the default dates: every type of the year.
  w->LTipo->setCurrentIndex(0);
  for (QLineEdit* f : {w->EPrefijo, w->ENumero, w->EConcepto, w->EReferencia}) f->clear();
  w->EFechaini->setText("20260101");
  w->EFechafin->setText("20261331");
  w->SpeedButton5->click();
  // The closing plus sign demands at least one row of another type without fixing how many, so the
  // check does not depend on the demo's own vouchers.
  EXPECT_TRUE(listados().startsWith("000100,000300,000200,000001+")) << listados().toStdString();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(Busqueda, RevisadoYEliminar) {
  ASSERT_TRUE(abrir());
  w->SpeedButton5->click();
  // F9: asked once while 'N'; a reviewed one does nothing.
  ir_a("000001");
  e.dialogos.responder(true);
  w->SBRevisado->click();
  EXPECT_EQ(e.dialogos.textos(), QStringList("Esta seguro de marcar como revisado el comprobante BQ-B1000001?"));
  EXPECT_EQ(kv::texto_valor(uno("SELECT ENCO_OK FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000001' AND "
                                "TICO_COD = 'BQ'")),
            "S");
  // The list has been read again after the update, so the row is located anew before its value is
  // read.
  ir_a("000001");
  EXPECT_EQ(kv::texto_valor(w->QComproba->valor("ENCO_OK")), "S") << "the list re-read";
  e.dialogos.limpiar_registro();
  w->SBRevisado->click();
  EXPECT_TRUE(e.dialogos.textos().isEmpty());

  // F3 on a posted voucher: its document's option is named and nothing is deleted.
  ir_a("000300");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  // Fatal on purpose: the next line indexes the first text, which must exist.
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Debe utilizar la opcion ")) << e.dialogos.textos()[0].toStdString();
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000300'").toInt(), 1);
  // On one typed by hand: confirmed, deleted, the list re-read.
  ir_a("000200");
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Desea borrar definitivamente el comprobante BQ B2 000200?"));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000200'").toInt(), 0);
  // The voucher of 2025 is still absent because the default dates were never changed, and no plus
  // sign appears because the type is still BQ.
  EXPECT_EQ(listados(), "000100,000300,000001");

  // Without option 33 "F9:Revisado" tells and closes the search.
  acceso(33, false);
  e.dialogos.limpiar_registro();
  w->SBRevisado->click();
  EXPECT_EQ(e.dialogos.textos(), QStringList("Acceso no permitido. comuníquese con el administrador del sistema."));
  // Pending events are run first so that the closing can finish; w then turns null by itself.
  QApplication::processEvents();
  EXPECT_FALSE(w);
  EXPECT_TRUE(fdmcnt->tipo_comprobante.isEmpty()) << "cleared on closing";
}

}  // namespace
