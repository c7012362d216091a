// The NIIF standards typed into their grids and stored with F2 (a refused store keeps the window and its edits),
// and their links to an account: an item chosen in the catalogue is linked once, removed after the question,
// an account without links shows nothing, and F3 and F5 have no key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/normacuenta.h"
#include "accounting/normas.h"
#include "accounting/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

class Normas : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
  }

  QString uno(const QString& sql, const QVariantList& p = {}) {
    return kv::texto_valor(kv::valor_unico(e.dm->Ketrova, sql, p));
  }
  // Standards and items as "id:name" and "id.item:name", sorted.
  std::string catalogo() {
    QStringList r;
    for (const auto& f : kv::filas(e.dm->Ketrova,
                                   "SELECT NNIF_ID || ':' || TRIM(NNIF_NOMBRE) FROM NORMAS_NIIF UNION ALL "
                                   "SELECT NNIF_ID || '.' || NNID_ITEM || ':' || TRIM(NNIF_NOMBRE) FROM "
                                   "NORMAS_NIIF_DETALLE"))
      r << kv::texto_valor(f[0]);
    r.sort();
    return r.join(" ").toStdString();
  }
  QString enlaces(const QString& cuenta) {
    return uno(
        "SELECT LIST(N, ' ') FROM (SELECT NNIF_ID || '.' || NNID_ITEM AS N FROM CUENTAS_NIIF_NORMA WHERE "
        "CUEN_COD = ? ORDER BY NNIF_ID, NNID_ITEM)",
        {cuenta});
  }
  template <typename W>
  W* abrir(const char* clase) {
    auto* w = qobject_cast<W*>(kv::crear_ventana(clase));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Each key goes where the focus is, as the user's do: the first opens the cell's editor.
  static void teclear(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // A new line at the end of a grid, typed cell by cell.
  static void linea(kv::GrillaEdicion* g, const QStringList& celdas) {
    g->setFocus();
    if (g->dataset()->vacio()) {
      g->insertar_linea();
    } else {
      g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
      QTest::keyClick(g, Qt::Key_Down);  // the last line starts a new one
    }
    for (const QString& c : celdas) teclear(c);
  }

  Entorno e;
};

// A standard with two items typed in and stored together; a standard whose key is already taken is refused,
// and the window stays with everything typed, so F2 after mending it stores it.
TEST_F(Normas, CatalogoSeGrabaConF2YUnRechazoConservaLoTecleado) {
  const std::string antes = catalogo();
  QPointer<Tfnormas> w = abrir<Tfnormas>("Tfnormas");
  ASSERT_TRUE(w);
  linea(w->DBGrid1, {"12", "NIC 12 IMPUESTO A LAS GANANCIAS"});
  linea(w->DBGrid2, {"5", "NIC 12.5 DEFINICIONES", "Ganancia fiscal"});
  linea(w->DBGrid2, {"15", "NIC 12.15 PASIVOS DIFERIDOS", "Diferencias temporarias"});
  linea(w->DBGrid1, {"7", "REPETIDA"});
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(w) << "the window stays with its edits";
  EXPECT_EQ(catalogo(), antes) << "nothing of the store remains";

  // The repeated standard is deleted (its items with it) and the rest stored.
  e.dialogos.limpiar_registro();
  w->DBGrid1->setFocus();
  ASSERT_TRUE(w->TNormas->localizar("NNIF_NOMBRE", "REPETIDA"));
  w->TNormas->borrar();
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  QApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  const std::string despues = catalogo();
  for (const char* s :
       {"12:NIC 12 IMPUESTO A LAS GANANCIAS", "12.5:NIC 12.5 DEFINICIONES", "12.15:NIC 12.15 PASIVOS DIFERIDOS"})
    EXPECT_NE(despues.find(s), std::string::npos) << s;
  EXPECT_EQ(std::count(despues.begin(), despues.end(), ':'), std::count(antes.begin(), antes.end(), ':') + 3);
  EXPECT_EQ(despues.find("REPETIDA"), std::string::npos);
  EXPECT_EQ(uno("SELECT NNID_TEXTO FROM NORMAS_NIIF_DETALLE WHERE NNIF_ID = 12 AND NNID_ITEM = 15"),
            "Diferencias temporarias");
}

// "F5: Nuevo" opens the catalogue; the item chosen there is linked, and choosing it again links nothing more.
// Edits made in the catalogue before "Selecciona" are dropped. F3 and F5 keys do nothing; "F3:Eliminar" asks and
// removes the link. Another account shows no links and no text.
TEST_F(Normas, EnlacesDeLaCuentaUnaVez) {
  fdmcnt->cuenta_consulta = "11100501";
  QPointer<Tfnormacuenta> w = abrir<Tfnormacuenta>("Tfnormacuenta");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Edit1->text(), "11100501");
  EXPECT_FALSE(w->Edit2->text().isEmpty());
  ASSERT_EQ(w->CNormas->registros(), 1) << "the demo links NIC 7.6";
  EXPECT_TRUE(w->DBMemo1->toPlainText().startsWith("Efectivo comprende"));

  // The user renames item 7.45 in the catalogue without storing, then chooses it.
  auto elegir = [&](int norma, int item, bool editar) {
    e.dialogos.al_ejecutar([=](QDialog* d) {
      auto* n = d->findChild<Tfnormas*>();
      if (!n) return int(QDialog::Rejected);
      n->TNormas->localizar("NNIF_ID", norma);
      n->TDetalle->localizar("NNID_ITEM", item);
      if (editar) {
        n->TDetalle->editar();
        n->TDetalle->set_valor("NNIF_NOMBRE", "CAMBIO SIN GRABAR");
      }
      n->SBSelecciona->click();
      return int(QDialog::Accepted);
    });
  };
  elegir(7, 45, true);
  w->SBNuevo->click();
  EXPECT_EQ(enlaces("11100501"), "7.6 7.45");
  EXPECT_EQ(w->CNormas->registros(), 2);
  EXPECT_EQ(uno("SELECT NNIF_NOMBRE FROM NORMAS_NIIF_DETALLE WHERE NNIF_ID = 7 AND NNID_ITEM = 45"),
            "NIC 7.45 COMPONENTES DEL EFECTIVO");
  elegir(7, 6, false);
  w->SBNuevo->click();
  EXPECT_EQ(enlaces("11100501"), "7.6 7.45") << "linked once";
  EXPECT_TRUE(fdmcnt->norma_elegida.isEmpty());

  // Keys F3 and F5 do nothing here.
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->DBGrid1, Qt::Key_F3);
  QTest::keyClick(w->DBGrid1, Qt::Key_F5);
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_EQ(enlaces("11100501"), "7.6 7.45");

  w->CNormas->localizar("NNID_ITEM", 45);
  e.dialogos.responder(false);
  w->SBEliminar->click();
  EXPECT_EQ(enlaces("11100501"), "7.6 7.45");
  e.dialogos.responder(true);
  w->SBEliminar->click();
  EXPECT_EQ(e.dialogos.registro().back().texto,
            "Desea borrar definitivamente la norma NIC 7.45 COMPONENTES DEL EFECTIVO para la cuenta 11100501");
  EXPECT_EQ(enlaces("11100501"), "7.6");
  EXPECT_EQ(w->CNormas->registros(), 1);
  delete w.data();

  fdmcnt->cuenta_consulta = "530505";
  QPointer<Tfnormacuenta> otra = abrir<Tfnormacuenta>("Tfnormacuenta");
  ASSERT_TRUE(otra);
  EXPECT_EQ(otra->CNormas->registros(), 0);
  EXPECT_TRUE(otra->DBMemo1->toPlainText().isEmpty());
  otra->FormActivate();
  EXPECT_EQ(enlaces("530505"), "") << "nothing linked by itself";
  delete otra.data();
}

}  // namespace
