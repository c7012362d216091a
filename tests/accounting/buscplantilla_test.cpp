// The template search typed into as a user would (each filter, "Todos", a quote and a % typed), its choice and
// Esc, driven by the posting review's F9, and a template applied to both books of the voucher entry and editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "accounting/buscplantilla.h"
#include "accounting/edtmovimien.h"
#include "accounting/lineas_comprobante.h"
#include "accounting/movimien.h"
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

// Covers the template search on its own and the voucher entry that receives its choice. SetUp adds
// templates 2 and 3 to the demo's template 1, so that each filter has something to keep and
// something to leave out. The search and the entry meet in fdmcnt->plantilla_elegida: the search
// writes the chosen id there, and the entry's FormActivate takes it, fills its books and empties
// the field. Both windows are held in QPointers and deleted in TearDown if still open.
class Plantillas : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    acceso(30, true);
    fdmcnt->ano_contable = "2026";
    fdmcnt->mes_contable = 11;
    // Beside the demo's template 1 (CC/CC "SERVICIOS PUBLICOS SEDE PRINCIPAL", ref "SP").
    sql("INSERT INTO PLANTILLA_ENCABEZADO (PLAN_ID, TICO_COD, PRCO_PREF, PLAN_CONCEPTO, PLAN_REFER) "
        "VALUES (2, 'CE', 'CE', 'NOMINA 100% QUINCENAL', 'N_1')");
    // The doubled quote is SQL escaping; the stored concept is AJUSTE D'ORO, which is what the
    // quote case types.
    sql("INSERT INTO PLANTILLA_ENCABEZADO (PLAN_ID, TICO_COD, PRCO_PREF, PLAN_CONCEPTO, PLAN_REFER) "
        "VALUES (3, 'CC', 'AJ', 'AJUSTE D''ORO', 'AJ')");
    // Template 3 gets lines in the NIIF table alone, a debit of 10 and a credit of 10, so applying
    // it must leave the other book empty.
    sql("INSERT INTO PLANTILLA_DETALLE_NIIF (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, "
        "PLDE_CREDITOS) VALUES (3, 1, '11050501', 'SOLO NIIF', 10, 0)");
    sql("INSERT INTO PLANTILLA_DETALLE_NIIF (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, "
        "PLDE_CREDITOS) VALUES (3, 2, '11050503', 'SOLO NIIF', 0, 10)");
  }
  void TearDown() override {
    delete b.data();
    delete m.data();
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  Tfbuscplantilla* abrir_busqueda() {
    delete b.data();
    b = qobject_cast<Tfbuscplantilla*>(kv::crear_ventana("Tfbuscplantilla"));
    if (b) {
      b->show();
      QApplication::setActiveWindow(b);
    }
    return b;
  }
  // Replaces the field's content through key presses; an empty text sends none and needs the
  // clear() at the end.
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    if (texto.isEmpty()) campo->clear();
  }
  QString ids() {
    QStringList r;
    // Ids are joined in list order, so comparing the result checks the sorting as well as the
    // filter.
    for (int i = 0; i < b->QPlantilla->registros(); ++i) r << kv::texto_valor(b->QPlantilla->valor(i, "PLAN_ID"));
    return r.join(",");
  }

  Entorno e;
  QPointer<Tfbuscplantilla> b;
  QPointer<Tfmovimien> m;
};

TEST_F(Plantillas, FiltrosDeLaBusqueda) {
  struct Caso {
    const char* caso;
    const char *tipo, *prefijo, *concepto, *referencia;
    const char* esperados;
  } casos[] = {
      {"sin filtros", "", "", "", "", "3,1,2"},
      {"Todos", "Todos", "", "", "", "3,1,2"},
      {"solo la referencia", "", "", "", "S", "1"},
      {"prefijo y concepto", "", "CC", "PUBLICOS", "", "1"},
      {"tipo", "COMPROBANTES DE CONTABILIDAD", "", "", "", "3,1"},
      {"un % tecleado es un %", "", "", "100%", "", "2"},
      {"un _ tecleado es un _", "", "", "", "N_", "2"},
      {"una comilla tecleada", "", "", "D'ORO", "", "3"},
      {"nada", "COMPROBANTES DE EGRESO", "CC", "", "", ""},
  };
  // Unlike a search that waits for its button, this one already lists every template on opening,
  // as the check of ids() before the first click shows.
  ASSERT_TRUE(abrir_busqueda());
  EXPECT_EQ(b->LTipo->itemText(0), "Todos");
  EXPECT_EQ(b->LTipo->currentIndex(), -1) << "no type chosen";
  EXPECT_EQ(ids(), "3,1,2") << "by type and prefix";
  // Order is by type, then prefix: CC/AJ is 3, CC/CC is 1 and CE/CE is 2, hence "3,1,2". The last
  // case finds nothing because the only template of its type has prefix CE, not CC.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    b->LTipo->setCurrentIndex(*c.tipo ? b->LTipo->findText(c.tipo) : -1);
    escribir(b->EPrefijo, c.prefijo);
    escribir(b->EConcepto, c.concepto);
    escribir(b->EReferencia, c.referencia);
    b->SpeedButton5->click();
    EXPECT_EQ(ids(), c.esperados);
  }
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(Plantillas, SeleccionarYEsc) {
  ASSERT_TRUE(abrir_busqueda());
  // Esc leaves the field as it was.
  fdmcnt->plantilla_elegida = "9";
  // The field holds 9, an id that none of the three templates has, so any write by the search
  // would show.
  QTest::keyClick(b->DBGrid1, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(b);
  EXPECT_EQ(fdmcnt->plantilla_elegida, "9");
  // Enter on the second row.
  ASSERT_TRUE(abrir_busqueda());
  b->DBGrid1->setFocus();
  // Row index 1 is the second of "3,1,2", so Enter must hand over template 1.
  b->DBGrid1->setCurrentIndex(b->DBGrid1->model()->index(1, 0));
  QTest::keyClick(b->DBGrid1, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(fdmcnt->plantilla_elegida, "1");
  EXPECT_FALSE(b);
}

// The entry applies a template to both books; it asks when either book has lines (here only the NIIF one).
TEST_F(Plantillas, LaEntradaLaAplicaAAmbosLibros) {
  m = qobject_cast<Tfmovimien*>(kv::crear_ventana("Tfmovimien"));
  ASSERT_TRUE(m);
  // Shown before the template id is set, and FormActivate is then called directly, so the id is
  // taken at a known point and not whenever the platform activates the window.
  m->show();
  fdmcnt->plantilla_elegida = "1";
  m->FormActivate();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << "no lines: nothing asked";
  EXPECT_EQ(m->DBEdit4->text(), "SERVICIOS PUBLICOS SEDE PRINCIPAL");
  EXPECT_EQ(m->DBEdit3->text(), "SP");
  EXPECT_EQ(m->CDetalle->registros(), 3);
  EXPECT_EQ(m->Cdetniif->registros(), 3);
  // The template's own concept filled the header, yet the line keeps the concept stored with it.
  EXPECT_EQ(kv::texto_valor(m->CDetalle->valor(0, "CODE_CONCEPTO")), "ACUEDUCTO SEDE PRINCIPAL")
      << "no concept typed: each line its own";
  EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());

  // Template 3 has NIIF lines only; the NIIF lines typed make it ask. "No" keeps everything.
  fdmcnt->plantilla_elegida = "3";
  // The refusal is set up before FormActivate, which asks its question while it runs.
  e.dialogos.responder(false);
  m->FormActivate();
  EXPECT_TRUE(e.dialogos.vio("Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?"));
  // Template 3 would have left two lines here, so three proves that the old ones were kept.
  EXPECT_EQ(m->Cdetniif->registros(), 3);
  // The id is dropped on "No" too, so a later activation does not ask again; the "Yes" step below
  // has to set it anew.
  EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());
  // "Yes": both books replaced, the lines numbered from 1.
  fdmcnt->plantilla_elegida = "3";
  e.dialogos.responder(true);
  m->FormActivate();
  // The three lines from template 1 are removed although template 3 brings none for this book:
  // both books are replaced, not only the one with new lines.
  EXPECT_EQ(m->CDetalle->registros(), 0);
  ASSERT_EQ(m->Cdetniif->registros(), 2);
  EXPECT_EQ(m->Cdetniif->valor(1, "CODE_ITEM").toInt(), 2);
  // The counter follows the last line number, 2, and does not carry on from the three lines
  // replaced.
  EXPECT_EQ(m->niif->contador, 2);
}

}  // namespace
