// The stock window at the counter's screen, inside the real main window, opened as the cashier opens it (F8 on a line
// of a stock adjustment reached from the article's movements): each total stands under its own column and is read
// whole, no text of the window is cut, and the window lies inside the main window's area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "articles/existencias.h"
#include "articles/movarti.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/ventanas.h"
#include "inventory/edtajuste.h"
#include "tests/app/principal_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace {

TEST(ExistenciasEnPantalla, CadaTotalBajoSuColumna) {
  kv::test::PrincipalPrueba p;
  ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
  // The group's second company, which the demo's stock window consults besides, as make-demo.sh installs it.
  p.e->inst.agregar_compania("002");
  fdm->codigo_articulo = "3001";
  QWidget* m = kv::crear_ventana("Tfmovarti", p.recibo());
  ASSERT_NE(m, nullptr);
  kv::mostrar_hija(m);
  p.procesar();
  auto* mov = p.activa<Tfmovarti>();
  ASSERT_NE(mov, nullptr);
  p.tecla(Qt::Key_F5);
  ASSERT_TRUE(mov->CMovarti->localizar(QStringList{"PREFIJO", "NUMERO"}, {"AJ", "000002"}));
  p.tecla(Qt::Key_F4);
  auto* ajuste = p.activa<Tfedtajuste>();
  ASSERT_NE(ajuste, nullptr) << p.mensajes().toStdString();
  p.tecla(Qt::Key_F8);
  auto* w = p.activa<TFExistencias>();
  ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
  ASSERT_GT(w->CExistencias->registros(), 0);
  const int bodega = w->DBGrid1->modelo()->columna("NOMBOD");
  int de_la_otra = 0;
  for (int f = 0; f < w->DBGrid1->model()->rowCount(); ++f)
    if (w->DBGrid1->model()->index(f, bodega).data().toString() == "Compañía 002") ++de_la_otra;
  EXPECT_GT(de_la_otra, 0) << p.mensajes().toStdString() << " " << p.e->dm->barra()->texto().toStdString();

  QMdiSubWindow* sub = p.principal->mdi->activeSubWindow();
  EXPECT_TRUE(p.principal->mdi->viewport()->rect().contains(sub->geometry()))
      << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
  EXPECT_EQ(kv::test::textos_cortados(w).join(" | ").toStdString(), "");

  kv::Grilla* g = w->DBGrid1;
  for (const char* campo : {"EXISTENCIA", "RESERVADO", "DISPONIBLE", "ORDENADO"}) {
    SCOPED_TRACE(campo);
    const int c = g->modelo()->columna(campo);
    ASSERT_GE(c, 0);
    // The column as the grid shows it, in the window's coordinates.
    const int x = g->viewport()->mapTo(w, QPoint(g->columnViewportPosition(c), 0)).x();
    const int derecha = x + g->columnWidth(c);
    EXPECT_GE(x, g->viewport()->mapTo(w, QPoint(0, 0)).x()) << "column out of sight";
    EXPECT_LE(derecha, g->viewport()->mapTo(w, QPoint(g->viewport()->width(), 0)).x()) << "column out of sight";
    QLabel* l = g->suma(campo);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isVisible());
    const QRect r(l->mapTo(w, QPoint(0, 0)), l->size());
    EXPECT_GE(r.left(), x);
    EXPECT_LE(r.right(), derecha);
    EXPECT_GE(r.top(), g->mapTo(w, QPoint(0, g->height())).y()) << "the total is below the rows";
    EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()) + l->indent()) << "cut";
    // The total is the column's: the sum of what its cells show, but the other company's rows.
    double suma = 0;
    for (int f = 0; f < g->model()->rowCount(); ++f)
      if (g->model()->index(f, bodega).data().toString() != "Compañía 002")
        suma += g->model()->index(f, c).data().toString().remove(',').toDouble();
    EXPECT_DOUBLE_EQ(l->text().remove(',').toDouble(), suma);
  }
}

}  // namespace
