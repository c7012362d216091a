// The stock adjustment editor by keyboard only, inside the real main window (where Ctrl+Tab belongs to the window
// list), opened from the yoghurt's movements as the cashier opens it: every button and check box is reached and
// pressed with the keys they show or in Tab order, and reaching the tick from the grid changes no line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include "articles/movarti.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "inventory/edtajuste.h"
#include "tests/app/principal_prueba.h"
#include "ui/grilla_edicion.h"

namespace {

class TecladoAjuste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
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
    w = p.activa<Tfedtajuste>();
    ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
    ASSERT_TRUE(w->DBGridEh1->hasFocus());
    // The cursor on the rice's count, where a stray key would change it.
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(2, w->DBGridEh1->modelo()->columna("AJUS_EXNUE")));
    p.e->dialogos.limpiar_registro();
  }
  void TearDown() override {
    // Whatever the test left unsaved goes without a word.
    p.e->dialogos.sin_guion();
  }
  // A mnemonic presses its button as a click the user sees, a moment later.
  bool tras_clic(const std::function<bool()>& listo) { return QTest::qWaitFor(listo, 2000); }
  QWidget* foco() const { return QApplication::focusWidget(); }
  QString conteo() const {
    return w->DBGridEh1->modelo()->index(2, w->DBGridEh1->modelo()->columna("AJUS_EXNUE")).data().toString();
  }

  kv::test::PrincipalPrueba p;
  Tfedtajuste* w = nullptr;
};

// Alt+J from the grid ticks "Sólo imprimir sin ajustar" off and on; Ctrl+Home and Shift+Tab reach it in Tab order,
// Space presses it; the rice's count stays as it was.
TEST_F(TecladoAjuste, LaMarcaDesdeLaGrilla) {
  const QString antes = conteo();
  ASSERT_TRUE(w->CBNoAjustar->isChecked());
  p.tecla(Qt::Key_J, Qt::AltModifier);
  EXPECT_TRUE(tras_clic([this] { return !w->CBNoAjustar->isChecked(); }));
  EXPECT_EQ(foco(), w->CBNoAjustar);
  w->DBGridEh1->setFocus();
  p.tecla(Qt::Key_J, Qt::AltModifier);
  EXPECT_TRUE(tras_clic([this] { return w->CBNoAjustar->isChecked(); }));

  w->DBGridEh1->setFocus();
  p.tecla(Qt::Key_Home, Qt::ControlModifier);
  p.tecla(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(foco(), w->CBNoAjustar) << foco()->objectName().toStdString();
  p.tecla(Qt::Key_Space);
  EXPECT_FALSE(w->CBNoAjustar->isChecked());
  EXPECT_EQ(conteo(), antes);
  EXPECT_TRUE(p.e->dialogos.textos().isEmpty()) << p.mensajes().toStdString();
}

// The buttons after the grid in Tab order (Ctrl+End, Tab) and by their keys: "F11:Contabilidad" refuses a counting
// sheet whether Space on it or F11 presses it, "F2: Grabar" saves and prints, "Esc:Salir" closes.
TEST_F(TecladoAjuste, LosBotonesPorTabYPorSusTeclas) {
  const QString hoja =
      "Una hoja de conteo no se contabiliza: quite la marca \"Sólo imprimir sin ajustar\" y grabe el ajuste.";
  p.tecla(Qt::Key_End, Qt::ControlModifier);
  p.tecla(Qt::Key_Tab);
  EXPECT_EQ(foco(), w->SpeedButton1) << foco()->objectName().toStdString();
  p.tecla(Qt::Key_Tab);
  ASSERT_EQ(foco(), w->SpeedButton2) << foco()->objectName().toStdString();
  p.tecla(Qt::Key_Space);
  EXPECT_EQ(p.e->dialogos.textos(), QStringList({hoja}));
  p.tecla(Qt::Key_Tab);
  EXPECT_EQ(foco(), w->SBSalir) << foco()->objectName().toStdString();

  w->DBGridEh1->setFocus();
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_F11);
  EXPECT_EQ(p.e->dialogos.textos(), QStringList({hoja}));

  // The print window each save opens, counted and closed unprinted.
  int impresiones = 0;
  const auto impresion = [&impresiones](QDialog* d) {
    if (d->findChild<QWidget*>("fimprajuste") || d->objectName() == "fimprajuste") ++impresiones;
    return int(QDialog::Rejected);
  };
  p.e->dialogos.al_ejecutar(impresion);
  w->SpeedButton1->setFocus();
  p.tecla(Qt::Key_Space);
  EXPECT_EQ(impresiones, 1) << p.mensajes().toStdString();
  p.e->dialogos.al_ejecutar(impresion);
  p.tecla(Qt::Key_F2);
  EXPECT_EQ(impresiones, 2) << p.mensajes().toStdString();

  QPointer<Tfedtajuste> cerrada = w;
  p.tecla(Qt::Key_Escape);
  p.procesar();
  EXPECT_FALSE(cerrada && cerrada->isVisible());
}

}  // namespace

// An unknown article code typed over the rice's: "Código no encontrado", the line keeps its article and
// description, and the cell stays open with the code typed, selected, until Esc gives it back as it was. A count
// typed and posted then makes Esc ask before the sheet closes; No keeps it open.
TEST_F(TecladoAjuste, UnCodigoRehusadoDejaLaLineaComoEstaba) {
  kv::GrillaEdicion* g = w->DBGridEh1;
  const auto valor = [this](const char* campo) { return kv::texto_valor(w->CAjusteDet->valor(2, campo)).trimmed(); };
  const QString codigo = valor("AJUS_CODBAR"), articulo = valor("ARTI_COD"), descripcion = valor("AJDE_DESC");
  ASSERT_FALSE(descripcion.isEmpty());
  g->setCurrentIndex(g->model()->index(2, g->modelo()->columna("AJUS_CODBAR")));
  // Each key where the keys are: the first opens the cell, the others go into it.
  for (char c : std::string("ZZZ999")) QTest::keyClick(foco(), c);
  p.tecla(Qt::Key_Return);
  EXPECT_EQ(p.e->dialogos.textos(), QStringList{"Código no encontrado"});
  EXPECT_EQ(valor("AJUS_CODBAR"), codigo);
  EXPECT_EQ(valor("ARTI_COD"), articulo);
  EXPECT_EQ(valor("AJDE_DESC"), descripcion);
  EXPECT_EQ(w->EArticulo->text(), descripcion);
  auto* celda = qobject_cast<QLineEdit*>(foco());
  ASSERT_NE(celda, nullptr) << (foco() ? foco()->objectName().toStdString() : "(nada)");
  EXPECT_TRUE(g->isAncestorOf(celda));
  EXPECT_EQ(celda->text(), "ZZZ999");
  EXPECT_EQ(celda->selectedText(), "ZZZ999");
  EXPECT_EQ(g->currentIndex().row(), 2);
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(foco(), g);
  EXPECT_EQ(g->currentIndex().data().toString().trimmed(), codigo);

  // A count typed and posted: Esc asks.
  if (w->CAjusteDet->editando()) w->CAjusteDet->cancelar();
  g->setCurrentIndex(g->model()->index(2, g->modelo()->columna("AJUS_EXNUE")));
  QTest::keyClicks(g, "7");
  p.tecla(Qt::Key_Return);
  p.tecla(Qt::Key_Up);
  p.e->dialogos.limpiar_registro();
  p.e->dialogos.responder(false);
  p.tecla(Qt::Key_Escape);
  EXPECT_TRUE(p.e->dialogos.vio("perderá")) << p.mensajes().toStdString();
  EXPECT_EQ(p.activa(), w) << "No keeps the sheet";
}
