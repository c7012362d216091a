// The program's date field typed by keys: a day its month does not have, a month past 12 or a day 00 is never taken
// for another date. The field shows what was typed, Tab refuses it once naming the field's caption and gives the keys
// back with the text kept, and the date the field held stays; the text mended, Tab takes it and goes on. The other
// parts of a date are never moved by the one being typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "data/dataset.h"
#include "tests/support/dialogos_guionados.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/campo_fecha.h"
#include "ui/construir.h"

using namespace kv::ui;

namespace {

class VentanaFechas : public QWidget {
 public:
  VentanaFechas() {
    construir(this, formulario({{"Fecha nota:", fecha(Fecha, "Fecha")}, {"Texto:", campo(Texto, "Texto")}}));
  }
  QDateEdit* Fecha = nullptr;
  QLineEdit* Texto = nullptr;
};

struct CasoFecha {
  const char* tecleado;
  const char* mostrado;
};

}  // namespace

TEST(CampoFechaTeclado, UnDiaQueNoExisteSeRehusaConElRotuloYSeConservaLoEscrito) {
  kv::test::DialogosGuionados dialogos;
  VentanaFechas v;
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  const QDate antes(2026, 12, 26);
  const CasoFecha casos[] = {
      {"20260230", "2026/02/30"}, {"20250229", "2025/02/29"}, {"20261331", "2026/13/31"}, {"20260431", "2026/04/31"},
      {"20260631", "2026/06/31"}, {"20260200", "2026/02/00"}, {"20260015", "2026/00/15"}, {"20261232", "2026/12/32"},
  };
  for (const CasoFecha& c : casos) {
    SCOPED_TRACE(c.tecleado);
    v.Fecha->setDate(antes);
    v.Texto->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(v.Texto, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), v.Fecha);
    dialogos.limpiar_registro();
    QTest::keyClicks(QApplication::focusWidget(), c.tecleado);
    EXPECT_EQ(v.Fecha->text(), c.mostrado) << "shown as typed";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(
        dialogos.textos(),
        QStringList{QString("'%1' no es una fecha válida (aaaa/mm/dd) para el campo Fecha nota").arg(c.mostrado)});
    EXPECT_EQ(QApplication::focusWidget(), v.Fecha) << "the keys stay on the date";
    EXPECT_EQ(v.Fecha->text(), c.mostrado) << "the text stays to be mended";
    EXPECT_EQ(v.Fecha->date(), antes) << "the date held is not changed";
    EXPECT_THROW(fecha_del_campo(v.Fecha), kv::Abortar);
    QApplication::processEvents();

    // Mended: the whole text typed over (it is selected), Tab takes it and goes on.
    dialogos.limpiar_registro();
    QTest::keyClicks(QApplication::focusWidget(), "20260228");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_TRUE(dialogos.textos().isEmpty()) << dialogos.textos().join("|").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), v.Texto);
    EXPECT_EQ(v.Fecha->text(), "2026/02/28");
    EXPECT_EQ(v.Fecha->date(), QDate(2026, 2, 28));
    EXPECT_EQ(fecha_del_campo(v.Fecha), QDate(2026, 2, 28));
  }
}

// A part typed over alone (the day, then the month) changes that part only: the others stay as they were, a day the
// new month lacks is refused rather than moved.
TEST(CampoFechaTeclado, UnaParteEscritaNoMueveLasOtras) {
  kv::test::DialogosGuionados dialogos;
  VentanaFechas v;
  v.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
  v.Fecha->setDate(QDate(2026, 1, 31));
  v.Fecha->setFocus(Qt::OtherFocusReason);
  QLineEdit* l = v.Fecha->findChild<QLineEdit*>();
  // The month typed over: February has no 31st.
  l->setCursorPosition(5);
  QTest::keyClicks(v.Fecha, "02");
  EXPECT_EQ(v.Fecha->text(), "2026/02/31");
  QTest::keyClick(v.Fecha, Qt::Key_Tab);
  QTest::qWait(20);
  EXPECT_EQ(dialogos.textos(),
            QStringList{"'2026/02/31' no es una fecha válida (aaaa/mm/dd) para el campo Fecha nota"});
  EXPECT_EQ(v.Fecha->date(), QDate(2026, 1, 31));
  // The day mended alone: the month typed stays.
  dialogos.limpiar_registro();
  l->deselect();
  l->setCursorPosition(8);
  QTest::keyClicks(v.Fecha, "27");
  EXPECT_EQ(v.Fecha->text(), "2026/02/27");
  QTest::keyClick(v.Fecha, Qt::Key_Tab);
  QTest::qWait(20);
  EXPECT_TRUE(dialogos.textos().isEmpty()) << dialogos.textos().join("|").toStdString();
  EXPECT_EQ(v.Fecha->date(), QDate(2026, 2, 27));
  // A day typed over in a whole date: "2026/02/27" with "1" in the day's first place is "2026/02/17", never
  // another month.
  v.Fecha->setFocus(Qt::OtherFocusReason);
  l->deselect();
  l->setCursorPosition(8);
  QTest::keyClick(v.Fecha, Qt::Key_1);
  EXPECT_EQ(v.Fecha->text(), "2026/02/17");
  EXPECT_EQ(v.Fecha->date(), QDate(2026, 2, 17));
}
