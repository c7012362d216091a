// The edit grid over a dataset whose line rules refuse a line: leaving the line by a key, with a cell still
// being typed or not, in the last column or another, posts the line once and shows the refusal once; the
// cursor stays on the refused line. A line they accept is posted once and the cursor moves on.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/dataset.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class EdicionRechazada : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql(
        "SELECT CAST(1 AS INTEGER) AS ID, CAST('a' AS VARCHAR(10)) AS NOMBRE, CAST(5 AS INTEGER) AS CANT "
        "FROM RDB$DATABASE UNION ALL SELECT 2, 'b', 6 FROM RDB$DATABASE UNION ALL "
        "SELECT 3, 'c', 7 FROM RDB$DATABASE");
    ds.abrir();
    ds.antes_grabar = [this](kv::ClientDataSet& d) {
      ++intentos;
      if (d.valor("CANT").toInt() == 0) throw std::runtime_error("La cantidad no puede ser cero.");
    };
    grilla = std::make_unique<kv::GrillaEdicion>(&ds);
    grilla->set_columnas({{"ID", "Id"}, {"NOMBRE", "Nombre"}, {"CANT", "Cant."}});
    grilla->resize(400, 200);
    grilla->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grilla.get()));
    grilla->setFocus();
  }
  // Types a value into a cell, leaving the editor open when asked.
  void escribir(int fila, int columna, const QString& texto, bool cerrar) {
    grilla->setCurrentIndex(grilla->model()->index(fila, columna));
    QTest::keyClick(grilla.get(), Qt::Key_Backspace);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, texto);
    if (cerrar) grilla->terminar_edicion();
  }

  Entorno e{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema};
  kv::ClientDataSet ds{"CLinea"};
  std::unique_ptr<kv::GrillaEdicion> grilla;
  int intentos = 0;
};

}  // namespace

TEST_F(EdicionRechazada, SalirDeLaLineaPorTeclaMuestraElRechazoUnaVez) {
  struct Caso {
    const char* nombre;
    int columna;          // where the refused value is typed
    bool editor_abierto;  // the key arrives while the cell is still being typed
    Qt::Key tecla;
  };
  const Caso casos[] = {
      {"last column, typing, Up", 2, true, Qt::Key_Up},
      {"last column, typed, Up", 2, false, Qt::Key_Up},
      {"last column, typing, Down", 2, true, Qt::Key_Down},
      {"middle column, typing, Up", 1, true, Qt::Key_Up},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ds.cancelar();
    ds.ir_a(1);
    e.dialogos.limpiar_registro();
    intentos = 0;
    if (c.columna == 2) {
      escribir(1, 2, "0", !c.editor_abierto);
    } else {
      escribir(1, 2, "0", true);
      escribir(1, 1, "x", !c.editor_abierto);
    }
    QTest::keyClick(QApplication::focusWidget(), c.tecla);
    const QStringList vistos = e.dialogos.textos();
    EXPECT_EQ(vistos.size(), 1) << vistos.join("|").toStdString();
    EXPECT_TRUE(!vistos.isEmpty() && vistos[0].contains("La cantidad no puede ser cero."))
        << vistos.join("|").toStdString();
    EXPECT_EQ(intentos, 1);
    EXPECT_EQ(grilla->currentIndex().row(), 1);
    EXPECT_EQ(ds.posicion(), 1);
  }
}

// A line the rules accept is posted once and the cursor moves on, the dataset with it.
TEST_F(EdicionRechazada, UnaLineaAceptadaSeGrabaUnaVezYElCursorSigue) {
  ds.ir_a(2);
  escribir(2, 2, "9", false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(intentos, 1);
  EXPECT_EQ(grilla->currentIndex().row(), 1);
  EXPECT_EQ(ds.posicion(), 1);
  EXPECT_EQ(ds.valor(2, "CANT").toInt(), 9);
}

// A refused text stays in its cell: the message names the column's caption, the line keeps what it held, and the
// cell is open again with the text typed, selected, whatever key ended it (Enter, Tab, Down, a window's key).
TEST_F(EdicionRechazada, UnTextoRehusadoQuedaEnSuCeldaConElFoco) {
  ds.antes_grabar = nullptr;
  const Qt::Key teclas[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down};
  for (Qt::Key t : teclas) {
    SCOPED_TRACE(t);
    e.dialogos.limpiar_registro();
    escribir(1, 2, "x5", false);
    QTest::keyClick(QApplication::focusWidget(), t);
    EXPECT_EQ(e.dialogos.textos(), QStringList{"'x5' no es un número entero válido para el campo Cant."});
    EXPECT_EQ(ds.valor(1, "CANT").toInt(), 6) << "the line keeps what it held";
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the cell is open again";
    EXPECT_EQ(editor->text(), "x5");
    EXPECT_EQ(editor->selectedText(), "x5");
    EXPECT_EQ(grilla->currentIndex(), grilla->model()->index(1, 2));
    EXPECT_FALSE(grilla->terminar_edicion()) << "a key of the window finds it refused again";
    e.dialogos.limpiar_registro();
    // Esc gives the cell back as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), grilla.get());
    EXPECT_EQ(grilla->currentIndex().data().toString(), "6");
  }
}

// The grid is one Tab stop: Tab leaves it from any cell, also while one is typed (its text written first), and the
// current line stays the current one; Shift+Tab leaves it backwards.
TEST_F(EdicionRechazada, TabSaleDeLaGrillaConLaFilaActual) {
  ds.antes_grabar = nullptr;
  // Owned by the frame, left to leak when a check ends the test early (the grid in it is the fixture's).
  auto* marco = new QWidget;
  auto* v = new QVBoxLayout(marco);
  auto* antes = new QLineEdit(marco);
  grilla->setParent(marco);
  auto* despues = new QLineEdit(marco);
  v->addWidget(antes);
  v->addWidget(grilla.get());
  v->addWidget(despues);
  marco->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(marco));
  antes->setFocus();
  QTest::keyClick(antes, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), grilla.get()) << "Tab reaches the grid";
  QTest::keyClick(grilla.get(), Qt::Key_Down);
  QTest::keyClick(grilla.get(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), despues);
  EXPECT_EQ(ds.posicion(), 1) << "the line the arrows reached stays current";
  QTest::keyClick(despues, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), grilla.get());
  EXPECT_EQ(grilla->currentIndex().row(), 1);
  escribir(1, 1, "bb", false);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), despues);
  EXPECT_EQ(ds.valor(1, "NOMBRE").toString(), "bb");
  QTest::keyClick(despues, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(grilla.get(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), antes);
  grilla->setParent(nullptr);
  delete marco;
}
