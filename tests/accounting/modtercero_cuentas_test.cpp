// The accounts of the third party editor: "?1105" opens the local chart at 1105 and a cancelled picker leaves
// the text typed; a double click on the NIIF customer account opens the NIIF chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "customers/modtercero.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"

namespace {

// Drives the third party editor with real key and mouse events and watches which chart of accounts
// it opens. SetUp connects and registers the windows before creating the editor by its class name,
// then clicks its accounting button, so a test starts on that page. The dialog hook plays the
// user: it notes which chart the dialog holds and rejects it.
class CuentasTercero : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN", "001");
    e.dm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    fdmter->nit_tercero = "800123456";
    w = qobject_cast<Tfmodtercero*>(kv::crear_ventana("Tfmodtercero"));
    ASSERT_TRUE(w);
    w->show();
    // QApplication::focusWidget() is null without an active window, and the test checks the focus.
    QApplication::setActiveWindow(w);
    QTest::mouseClick(w->SBContabilidad, Qt::LeftButton);
  }
  // The QPointer is null if the window is already gone, so the delete is then harmless.
  void TearDown() override { delete w.data(); }
  kv::test::Entorno e;
  QPointer<Tfmodtercero> w;
};

TEST_F(CuentasTercero, InterrogacionAbreElPlanEnLaCuentaYCancelarDejaElTexto) {
  QString clase, cuenta;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    if (auto* c = dlg->findChild<Tfcuentas*>()) {
      clase = "Tfcuentas";
      cuenta = c->CCuentas->texto("CUEN_COD").trimmed();
    }
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(w->PCuentas->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w->ECtacliente);
  QTest::keyClicks(w->ECtacliente, "?1105");
  QTest::keyClick(w->ECtacliente, Qt::Key_Return);
  EXPECT_EQ(clase, "Tfcuentas");
  // A prefix match: the chart may stand on 1105 itself or on a subaccount such as 110505.
  EXPECT_TRUE(cuenta.startsWith("1105")) << cuenta.toStdString();
  EXPECT_EQ(w->ECtacliente->text(), "?1105");

  // Emptied so that a double click opening no chart fails with "", not with the first picker's
  // name.
  clase.clear();
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    if (dlg->findChild<Tfcuentasniif*>()) clase = "Tfcuentasniif";
    return int(QDialog::Rejected);
  });
  QTest::mouseDClick(w->ECtaclieniif, Qt::LeftButton);
  EXPECT_EQ(clase, "Tfcuentasniif");
}

}  // namespace
