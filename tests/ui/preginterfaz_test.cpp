// The chooser of accounting interfaces, opened by a data module through the registry when several interfaces
// fit a document: it lists them, and F2 on a row or Esc give the module its answer.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "data/modulos.h"
#include "tests/support/entorno.h"
#include "ui/preginterfaz.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

TEST(Preginterfaz, ListaLasInterfacesYDevuelveLaElegida) {
  Entorno e;
  e.conectar();
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  e.como_dueno({"DELETE FROM INTERFAZ_VENTAS"});
  for (const auto& [id, nombre] :
       {std::pair{7, "REMISION CONTADO"}, std::pair{8, "REMISION CREDITO"}, std::pair{9, "REMISION EXPORTACION"}})
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE) VALUES (?, ?, 32, 'RM')",
                 {id, nombre});

  QStringList vistas;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* c = qobject_cast<Tfpreginterfaz*>(d);
    EXPECT_NE(c, nullptr);
    if (!c) return int(QDialog::Rejected);
    EXPECT_EQ(c->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Interfaz a aplicar");
    for (int i = 0; i < c->DBGrid1->model()->rowCount(); ++i)
      vistas << c->DBGrid1->model()->index(i, 0).data().toString();
    QTest::keyClick(c->DBGrid1, Qt::Key_Down);
    QTest::keyClick(c->DBGrid1, Qt::Key_Down);
    QTest::keyClick(c->DBGrid1, Qt::Key_F2);
    return c->result();
  });
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 9);
  EXPECT_EQ(vistas, (QStringList{"REMISION CONTADO", "REMISION CREDITO", "REMISION EXPORTACION"}));

  // Esc, and Enter with Ctrl held (which does nothing) then Esc, give no interface.
  e.dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
    return d->result();
  });
  EXPECT_EQ(fdmfact->abre_interfaz(32, "RM", true), 0);
}

}  // namespace
