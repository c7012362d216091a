// The third-party search: found by name, NIT or contact while typing, inactive ones left out, and the NIT
// handed back to the opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "customers/registro.h"
#include "customers/terceros.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/busqueda.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

// Fixture over a fresh Entorno per test: abrir() creates the window, teclear() runs a search and
// nits() reads the result, so both need abrir() to have succeeded first.
class BusquedaTerceros : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    // Gives one third party a known contact, so the contact search for "rojas" has a row to find.
    kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_CONTACTO = 'ANDREA ROJAS' WHERE TERC_NIT = '900555777'");
  }
  // The QPointer turns null if the window has already been destroyed, and deleting null does
  // nothing.
  void TearDown() override { delete w.data(); }
  Tfterceros* abrir(bool selector) {
    // Set before the window is created, which takes the mode over and clears this shared flag, as
    // the selector test checks.
    fdm->modo_seleccion = selector;
    w = qobject_cast<Tfterceros*>(kv::crear_ventana("Tfterceros"));
    if (w) {
      w->show();
      // Keyboard focus only takes effect in the active window, so setFocus() in the tests depends
      // on this.
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QStringList nits() {
    QStringList r;
    for (int i = 0; i < w->CTerceros->registros(); ++i) r << w->CTerceros->valor(i, "TERC_NIT").toString().trimmed();
    return r;
  }
  void teclear(const QString& texto) {
    w->Buscar->setFocus();
    w->Buscar->clear();
    QTest::keyClicks(w->Buscar, texto);
    // Stops the typing delay and fires its timeout by hand: the direct call runs the search before
    // teclear() returns, and no second search comes later.
    w->Timer1->timer()->stop();
    QMetaObject::invokeMethod(w->Timer1->timer(), "timeout", Qt::DirectConnection);
  }
  Entorno e;
  QPointer<Tfterceros> w;
};

TEST_F(BusquedaTerceros, EncuentraPorNombreNitOContactoMientrasSeTeclea) {
  // Done before the window opens, so that the very first list already lacks this row.
  kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_ESTADO = 'N' WHERE TERC_NIT = '52987654'");
  ASSERT_TRUE(abrir(false));
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_FALSE(nits().contains("52987654")) << "inactive third parties are not offered";
  struct Caso {
    QRadioButton* columna;
    QString texto;
    QStringList esperados;
  } casos[] = {
      {w->RaNombre, "perez", {"79123456"}},  // anywhere, any case
      {w->RaNombre, "banco", {"890903938", "860034313"}},
      {w->RaNit, "8909", {"890903938"}},
      {w->RaContacto, "rojas", {"900555777"}},
      {w->RaNombre, "lopez", {}},  // the inactive one
      // Longer than the column: nothing is that long, so nothing is found, without a message.
      {w->RaNit, "8909039381234567890123456789", {}},
  };
  for (auto& c : casos) {
    c.columna->setChecked(true);
    teclear(c.texto);
    // Both sides are sorted because only the set of NITs matters here, not the order of the grid.
    QStringList n = nits();
    n.sort();
    c.esperados.sort();
    EXPECT_EQ(n, c.esperados) << c.texto.toStdString();
  }
  EXPECT_EQ(e.dialogos.textos().join(" | ").toStdString(), "");
  // Without "anywhere" the values from the text on.
  w->RaNombre->setChecked(true);
  w->CkDesorden->setChecked(false);
  teclear("JUAN");
  // value(0) gives an empty string for an empty list, so a failed search fails the check instead
  // of crashing.
  EXPECT_EQ(nits().value(0), "79123456");
  // This NIT is FERRETERIA EL TORNILLO, which sorts before "JUAN" and so falls outside the list.
  EXPECT_FALSE(nits().contains("800123456"));
}

TEST_F(BusquedaTerceros, ComoSelectorDevuelveElNit) {
  ASSERT_TRUE(abrir(true));
  EXPECT_TRUE(w->modo_seleccion());
  EXPECT_FALSE(fdm->modo_seleccion);
  teclear("TORNILLO");
  // Enter in the search field searches; in the grid it selects.
  QTest::keyClick(w->Buscar, Qt::Key_Return);
  EXPECT_TRUE(w->isVisible());
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(fdmter->nit_elegido, "800123456");
  EXPECT_EQ(fdmter->nombre_tercero, "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
