// Esc and the keyboard inside the real main window on the demo as shipped, by the paths the clerks take: a panel
// over a view closes with Esc and the view keeps the keys (its next Esc closes it); the chain from the labels of
// FE 00030001 to a payment's bank panel and back by Esc leaves the keys with the invoice view; a closing window
// hands the keys to the one on top, whichever opened it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>

#include "articles/buscarti.h"
#include "articles/imprarticulo.h"
#include "articles/movarti.h"
#include "articles/nuevoarti.h"
#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "payables/buscprove.h"
#include "payables/consegresos.h"
#include "payables/movimientos.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/consfactpro.h"
#include "purchasing/revision_precios.h"
#include "sales/crucesdoc.h"
#include "tests/app/principal_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::PrincipalPrueba;

namespace {

// The window of that class a modal run shows, the dialog itself or the window inside its frame.
template <class T>
T* en_dialogo(QDialog* d) {
  if (auto* w = qobject_cast<T*>(d)) return w;
  return d->findChild<T*>();
}

// A key pressed where the keys of that window are: on its focused control, else on the window.
void tecla_en(QWidget* ventana, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWidget* f = QApplication::focusWidget();
  QTest::keyClick(f && ventana->isAncestorOf(f) ? f : ventana, Qt::Key(k), m);
  PrincipalPrueba::procesar();
}

bool foco_en(const QWidget* ventana) {
  const QWidget* f = QApplication::focusWidget();
  return f && (f == ventana || ventana->isAncestorOf(f));
}

class EscTeclado : public ::testing::Test {
 protected:
  explicit EscTeclado(const QString& usuario = "CAJERO") : p(usuario) {}

  // F8 at the counter, the invoice of that number, F4: its view.
  Tfconsfactventa* vista_factura(const QString& numero) {
    p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    auto* b = p.activa<Tfbuscfactura>();
    EXPECT_NE(b, nullptr) << p.mensajes().toStdString();
    if (!b || !b->CBusccomp->localizar("FACT_NUMERO", numero)) return nullptr;
    p.teclear(b->DBGrid1, Qt::Key_F4);
    return p.activa<Tfconsfactventa>();
  }
  // The invoice view's F7, F4 on the crossed document of that number: its view.
  QWidget* cruzado(const QString& numero) {
    p.tecla(Qt::Key_F7);
    auto* c = p.activa<Tfcrucesdoc>();
    EXPECT_NE(c, nullptr) << p.mensajes().toStdString();
    if (!c) return nullptr;
    EXPECT_TRUE(c->CCrucesdoc->localizar("NUMERO", numero)) << numero.toStdString();
    p.teclear(c->DBGridEh1, Qt::Key_F4);
    return p.activa();
  }
  QMdiSubWindow* marco(const QString& nombre) const {
    for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
      if (s->widget() && s->widget()->objectName() == nombre) return s;
    return nullptr;
  }
  QString activa() const { return p.activa() ? p.activa()->objectName() : QString("(ninguna)"); }

  PrincipalPrueba p;
};

// FE 00030001's crossings, F4 on FC 000101: F5 shows the line panel, whose Esc closes it and leaves the keys with
// the view's lines; the next Esc closes the view. F4 on FC 000102: "F10:Rev. Precios" (by Tab and Space) shows
// "Revision Precios Compras", whose Esc closes it the same way.
TEST_F(EscTeclado, UnEscCierraElPanelYLaVistaConservaLasTeclas) {
  ASSERT_NE(vista_factura("00030001"), nullptr);
  {
    SCOPED_TRACE("FC 000101, F5");
    QPointer<Tfconsfactcomp> v = qobject_cast<Tfconsfactcomp*>(cruzado("000101"));
    ASSERT_NE(v, nullptr) << activa().toStdString();
    p.tecla(Qt::Key_F5);
    ASSERT_TRUE(v->PanelLinea && v->PanelLinea->isVisible());
    p.tecla(Qt::Key_Escape);
    ASSERT_FALSE(v.isNull()) << "Esc closed the view with its panel";
    EXPECT_FALSE(v->PanelLinea->isVisible());
    EXPECT_EQ(p.activa(), v.data());
    EXPECT_EQ(QApplication::focusWidget(), v->GrDetentr) << "the lines have the keys";
    p.tecla(Qt::Key_Escape);
    EXPECT_TRUE(v.isNull() || !v->isVisible()) << "the next Esc closes the view";
    ASSERT_EQ(activa(), "fcrucesdoc");
  }
  {
    SCOPED_TRACE("FC 000102, F10");
    auto* c = p.activa<Tfcrucesdoc>();
    ASSERT_TRUE(c->CCrucesdoc->localizar("NUMERO", QString("000102")));
    p.teclear(c->DBGridEh1, Qt::Key_F4);
    QPointer<Tfconsfactcomp> v = p.activa<Tfconsfactcomp>();
    ASSERT_NE(v, nullptr) << p.mensajes().toStdString();
    auto* boton = v->findChild<QAbstractButton*>("AdvGlowButton2");
    ASSERT_NE(boton, nullptr);
    for (int i = 0; i < 80 && QApplication::focusWidget() != boton; ++i) p.tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), boton);
    p.tecla(Qt::Key_Space);
    auto* panel = v->findChild<kv::PanelRevisionPrecios*>();
    ASSERT_TRUE(panel && panel->isVisible()) << p.mensajes().toStdString();
    p.tecla(Qt::Key_Escape);
    ASSERT_FALSE(v.isNull()) << "Esc closed the view with its panel";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(p.activa(), v.data());
    EXPECT_EQ(QApplication::focusWidget(), v->GrDetentr);
    p.tecla(Qt::Key_Escape);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
    EXPECT_EQ(activa(), "fcrucesdoc");
  }
}

// A child closing hands the keys to the one on top: the crossings of FE 00030001 outlive the view that opened them;
// the search is brought up (as the Window menu does) and then the crossings; Esc on the crossings leaves the search
// on top and active, and its Esc the counter receipt. No frame already gone is asked to become active.
TEST_F(EscTeclado, EscCierraLaVentanaDeArriba) {
  QStringList avisos_qt;
  static QStringList* destino = nullptr;
  destino = &avisos_qt;
  const QtMessageHandler antes = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (destino) *destino << m;
  });
  ASSERT_NE(vista_factura("00030001"), nullptr);
  p.tecla(Qt::Key_F7);
  ASSERT_EQ(activa(), "fcrucesdoc");
  p.principal->mdi->setActiveSubWindow(marco("fconsfactventa"));
  p.procesar();
  p.tecla(Qt::Key_Escape);
  ASSERT_EQ(marco("fconsfactventa"), nullptr);
  for (const char* n : {"fbuscfactura", "fcrucesdoc"}) {
    p.principal->mdi->setActiveSubWindow(marco(n));
    p.procesar();
  }
  ASSERT_EQ(activa(), "fcrucesdoc");
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(activa(), "fbuscfactura") << "the window on top has the keys";
  const auto orden = p.principal->mdi->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(orden.isEmpty());
  EXPECT_EQ(orden.back()->widget()->objectName(), "fbuscfactura");
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(p.activa(), p.recibo());
  qInstallMessageHandler(antes);
  destino = nullptr;
  EXPECT_TRUE(avisos_qt.filter("setActiveSubWindow").isEmpty()) << avisos_qt.join("\n").toStdString();
}

// The labels of FE 00030001 (F8), the article search (F9), article 2001's movements (F7) from November by keys,
// F4 on the import invoice FI 000002 picked in the grid by keys, its supplier list (F6), LACTEOS DEL VALLE's
// movements (F9) from December typed by keys, CE 000002 (F4) and its bank panel (F5); then Esc back through
// every one (the import invoice asks, as its Part says): the invoice view has the keys and answers them, also after
// a menu entry this edition leaves without a command.
TEST_F(EscTeclado, LaCadenaDeLosRotulosVuelvePorEscYElTecladoSigue) {
  QPointer<Tfconsfactventa> vista = vista_factura("00030001");
  ASSERT_NE(vista, nullptr);
  QStringList recorrido;
  auto& d = p.e->dialogos;
  d.al_ejecutar([&](QDialog* w) {  // the labels
    auto* r = en_dialogo<Tfimprarticulo>(w);
    EXPECT_NE(r, nullptr);
    if (!r) return int(QDialog::Rejected);
    recorrido << "rotulos";
    r->DBGridEh1->setFocus();
    tecla_en(w, Qt::Key_F9);
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the article search
    auto* b = en_dialogo<TFBuscarti>(w);
    EXPECT_NE(b, nullptr);
    if (!b) return int(QDialog::Rejected);
    recorrido << "articulos";
    b->RBCodigo->setChecked(true);
    b->EBuscar->setFocus();
    QTest::keyClicks(b->EBuscar, "2001");
    tecla_en(w, Qt::Key_Return);
    EXPECT_EQ(b->CArticulos->texto("CODIGO").trimmed(), "2001");
    tecla_en(w, Qt::Key_F7);
    EXPECT_TRUE(foco_en(w)) << "back from the movements the search has the keys";
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the movements
    auto* m = en_dialogo<Tfmovarti>(w);
    EXPECT_NE(m, nullptr);
    if (!m) return int(QDialog::Rejected);
    recorrido << "movimientos";
    for (int i = 0; i < 20 && QApplication::focusWidget() != m->FecIni; ++i) tecla_en(w, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m->FecIni);
    QTest::keyClicks(QApplication::focusWidget(), "20261101");
    tecla_en(w, Qt::Key_F2);
    EXPECT_EQ(m->FecIni->date(), QDate(2026, 11, 1));
    // From "Mostrar kardex" Tab goes into the grid, where Down walks to the import invoice.
    m->ckkardex->setFocus(Qt::TabFocusReason);
    tecla_en(w, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m->DBGrid1) << "the grid is the next stop";
    for (int i = 0; i < 20 && m->CMovarti->texto("TIPODOC").trimmed() != "FACTIMP"; ++i) tecla_en(w, Qt::Key_Down);
    EXPECT_EQ(m->CMovarti->texto("NUMERO").trimmed(), "000002");
    tecla_en(w, Qt::Key_F4);
    EXPECT_TRUE(foco_en(w)) << "back from the import invoice the movements have the keys";
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the import invoice
    EXPECT_NE(en_dialogo<TFconsfactpro>(w), nullptr);
    recorrido << "importacion";
    tecla_en(w, Qt::Key_F6);
    p.e->dialogos.responder(true);  // "Si cancela ahora perderá los datos no grabados, continuar?"
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the supplier list
    auto* s = en_dialogo<Tfbuscprove>(w);
    EXPECT_NE(s, nullptr);
    if (!s) return int(QDialog::Rejected);
    recorrido << "proveedores";
    EXPECT_TRUE(s->QProveedores->localizar("TERC_NIT", QString("805017300")));
    s->DBGrid1->setFocus();
    tecla_en(w, Qt::Key_F9);
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the supplier's movements, December typed by keys
    auto* m = en_dialogo<Tfmovimientos>(w);
    EXPECT_NE(m, nullptr);
    if (!m) return int(QDialog::Rejected);
    recorrido << "movimientos cxp";
    for (auto [campo, fecha] : {std::pair{m->FecIni, "20261201"}, {m->FecFin, "20261231"}}) {
      for (int i = 0; i < 20 && QApplication::focusWidget() != campo; ++i) tecla_en(w, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), campo);
      QTest::keyClicks(campo, fecha);
      PrincipalPrueba::procesar();
    }
    bool hallado = false;
    for (int i = 0; i < m->CMovimientos->registros() && !hallado; ++i)
      if (m->CMovimientos->valor(i, "PREFIJO").toString().trimmed() == "CE" &&
          m->CMovimientos->valor(i, "NUMERO").toString().trimmed() == "000002") {
        m->CMovimientos->ir_a(i);
        hallado = true;
      }
    EXPECT_TRUE(hallado) << "CE 000002 among LACTEOS DEL VALLE's movements of December";
    m->DBGridEh1->setFocus();
    tecla_en(w, Qt::Key_F4);
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // CE 000002
    auto* e = en_dialogo<Tfconsegresos>(w);
    EXPECT_NE(e, nullptr);
    if (!e) return int(QDialog::Rejected);
    recorrido << "egreso";
    tecla_en(w, Qt::Key_F5);
    EXPECT_TRUE(e->PBanco->isVisible()) << "\"Pago del Banco\"";
    tecla_en(w, Qt::Key_Escape);
    EXPECT_TRUE(e->isVisible()) << "Esc closed the payment with its panel";
    EXPECT_FALSE(e->PBanco->isVisible());
    EXPECT_TRUE(foco_en(e)) << "the payment has the keys";
    tecla_en(w, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible()) << "the next Esc closes the payment";
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_F8);
  EXPECT_EQ(recorrido.join(", ").toStdString(),
            "rotulos, articulos, movimientos, importacion, proveedores, movimientos cxp, egreso")
      << p.mensajes().toStdString();
  ASSERT_FALSE(vista.isNull());
  EXPECT_EQ(p.activa(), vista.data());
  ASSERT_TRUE(foco_en(vista)) << "the invoice view has the keys";
  const int fila = vista->CDetalle->fila_actual();
  p.tecla(Qt::Key_Down);
  EXPECT_NE(vista->CDetalle->fila_actual(), fila) << "and answers them";

  // A menu entry without a command says so; the keys stay with the view.
  QAction* articulos = nullptr;
  for (QAction* a : p.principal->menuBar()->actions())
    if (a->text() == "A&rtículos") articulos = a;
  ASSERT_NE(articulos, nullptr);
  articulos->menu()->actions().front()->trigger();
  p.procesar();
  EXPECT_TRUE(fdm->barra()->texto().contains("no está disponible")) << fdm->barra()->texto().toStdString();
  EXPECT_TRUE(foco_en(vista));
  p.tecla(Qt::Key_F7);
  EXPECT_EQ(activa(), "fcrucesdoc");
}

class EscTecladoAdministrador : public EscTeclado {
 protected:
  EscTecladoAdministrador() : EscTeclado("ADMIN") {}
};

// The new article from the article search of the labels of FVN 00000003 (F8, F9, F5), as the administrator: a code
// already in use is told, emptied, and the keys come back to "Código:", so the code typed next goes there and not
// over the description.
TEST_F(EscTecladoAdministrador, ElCodigoYaAsignadoVuelveAlCodigo) {
  ASSERT_NE(vista_factura("00000003"), nullptr);
  bool visto = false;
  auto& d = p.e->dialogos;
  d.al_ejecutar([&](QDialog* w) {  // the labels
    auto* r = en_dialogo<Tfimprarticulo>(w);
    if (!r) return int(QDialog::Rejected);
    r->DBGridEh1->setFocus();
    tecla_en(w, Qt::Key_F9);
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the article search
    if (!en_dialogo<TFBuscarti>(w)) return int(QDialog::Rejected);
    tecla_en(w, Qt::Key_F5);
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  d.al_ejecutar([&](QDialog* w) {  // the new article
    auto* n = en_dialogo<TFNuevoarti>(w);
    EXPECT_NE(n, nullptr);
    if (!n) return int(QDialog::Rejected);
    visto = true;
    EXPECT_EQ(QApplication::focusWidget(), n->ECodigo);
    QTest::keyClicks(n->ECodigo, "2001");
    p.e->dialogos.limpiar_registro();
    tecla_en(w, Qt::Key_Tab);
    EXPECT_EQ(p.e->dialogos.textos().join(" | ").toStdString(),
              "El código ya está asignado al artículo:GASEOSA COLA X 400 ML");
    EXPECT_TRUE(n->ECodigo->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), n->ECodigo) << "the code has the keys again";
    QTest::keyClicks(QApplication::focusWidget(), "7777");
    EXPECT_EQ(n->ECodigo->text(), "7777");
    EXPECT_TRUE(n->EDes->text().isEmpty()) << "the description keeps nothing of it";
    tecla_en(w, Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  p.tecla(Qt::Key_F8);
  EXPECT_TRUE(visto) << p.mensajes().toStdString();
}

}  // namespace
