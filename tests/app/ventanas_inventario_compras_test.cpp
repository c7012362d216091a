// The inventory, purchasing and payables windows (and the sales and receivables views that open the customer) as
// their users meet them inside the real main window at 1366×768 on the demo as shipped: every text readable, every
// window inside the main window's client area, every amount column as wide as its largest value, Tab round its
// controls with no stop outside them; a document view's
// print options closed give the keys back to the view, whose Esc then closes it, as a closed panel and a chain of
// windows closed one by one do; the counter receipt closed with Esc comes back by the keyboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

#include "cash/recicaja.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "data/vistas_documento.h"
#include "purchasing/consfactpro.h"
#include "tests/app/principal_prueba.h"
#include "ui/grilla.h"
#include "ui/vista_documento.h"

using kv::test::PrincipalPrueba;

namespace {

// A demo document of each kind whose view these users open.
struct Documento {
  int tipo;
  const char* sql;  // its key
};

const Documento kDocumentos[] = {
    {11, "SELECT ENTR_ID FROM ENTRADAS WHERE PREF_PRE = 'EN' AND ENTR_NUMERO = '000001'"},
    {12, "SELECT SALI_ID FROM SALIDAS WHERE PREF_PRE = 'SA' AND SALI_NUMERO = '000001'"},
    {13, "SELECT TRAN_ID FROM TRASFERENCIAS WHERE PREF_PRE = 'TR' AND TRAN_NUMERO = '000002'"},
    {14, "SELECT AJUS_ID FROM AJUSTES WHERE PREF_PRE = 'AJ' AND AJUS_NUMERO = '000002'"},
    {15, "SELECT ENSA_ID FROM ENSAMBLES WHERE PREF_PRE = 'EA' AND ENSA_NUMERO = '000001'"},
    {16, "SELECT DESE_ID FROM DESENSAMBLES WHERE PREF_PRE = 'DE' AND DESE_NUMERO = '000001'"},
    {21, "SELECT FACO_ID FROM FACTURAS_COMPRA WHERE PREF_PRE = 'FC' AND FACO_NUMERO = '000101'"},
    {22, "SELECT REPR_ID FROM REMISION_PROVEEDOR WHERE PREF_PRE = 'RP' AND REPR_NUMERO = '000001'"},
    {23, "SELECT FIRST 1 ORDC_ID FROM ORDENES_COMPRA ORDER BY ORDC_ID"},
    {24, "SELECT DVCO_ID FROM DEVOLUCIONES_COMPRAS WHERE PREF_PRE = 'DC' AND DVCO_NUMERO = '000001'"},
    {51, "SELECT FIRST 1 NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR ORDER BY NDPR_ID"},
    {52, "SELECT FIRST 1 NCPR_ID FROM NOTAS_CREDITO_PROVEEDOR ORDER BY NCPR_ID"},
    {53, "SELECT FIRST 1 APPR_ID FROM APLICACION_PROVEDOR ORDER BY APPR_ID"},
    {55, "SELECT FIRST 1 ANPR_ID FROM ANTICIPOS_PROVEEDOR ORDER BY ANPR_ID"},
    {62, "SELECT FIRST 1 EGRE_ID FROM EGRESOS ORDER BY EGRE_ID"},
    {137, "SELECT FAPO_ID FROM FACTURA_PROFORMA WHERE FAPO_NUMERO = '000002'"},
    {31, "SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = 'FV' AND FACT_NUMERO = '00000002'"},
    {33, "SELECT DEVT_ID FROM DEVOLUCIONES_VENTAS WHERE PREF_PRE = 'DV' AND DEVT_NUMERO = '000011'"},
};

// The other windows of these areas, with what their opener leaves for them.
struct Ventana {
  const char* clase;
  std::function<void()> preparar;
};

const std::vector<Ventana>& ventanas() {
  static const std::vector<Ventana> v = {
      {"Tfbuscprove", [] {}},
      {"Tfmodproveedor", [] { fdmter->nit_tercero = "900111222"; }},
      {"Tfnvoproveedor", [] {}},
      {"Tfconscxpagar", [] { fdmter->nit_elegido = "900111222"; }},
      {"Tfmovimientos", [] { fdmter->nit_elegido = "900111222"; }},
      {"Tfabonosprv",
       [] {
         fdm->tipo_doc = "51";
         fdm->id_doc =
             kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 NDPR_ID FROM NOTAS_DEBITO_PROVEEDOR ORDER BY NDPR_ID")
                 .toString();
       }},
      {"Tfcrucesdoc",
       [] {
         fdm->tipo_doc = "31";
         fdm->id_doc = "2";
       }},
      {"TFBuscarti", [] {}},
      {"Tfmovarti", [] { fdm->codigo_articulo = "2001"; }},
      {"TFExistencias", [] { fdm->codigo_articulo_exist = "4001"; }},
      {"Tfmodcliente", [] { fdmter->nit_tercero = "800123456"; }},
  };
  return v;
}

// An amount column narrower than one of the values it shows, per grid of the window.
QStringList montos_estrechos(QWidget* ventana) {
  QStringList r;
  for (kv::Grilla* g : ventana->findChildren<kv::Grilla*>()) {
    if (!g->isVisibleTo(ventana) || !g->model()) continue;
    const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (g->isColumnHidden(c)) continue;
      for (int f = 0; f < g->model()->rowCount(); ++f) {
        const QModelIndex i = g->model()->index(f, c);
        if (!(i.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)) continue;
        const QString t = i.data().toString();
        if (g->fontMetrics().horizontalAdvance(t) + margen > g->columnWidth(c))
          r << g->objectName() + " \"" + g->model()->headerData(c, Qt::Horizontal).toString() + "\": " + t;
      }
    }
  }
  return r;
}

// Tab once round the window's controls: every stop is one of its controls (the frame around them is none).
void tab_en_la_ventana(PrincipalPrueba& p, QWidget* w) {
  int paradas = 1;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) ++paradas;
  if (!QApplication::focusWidget() || !w->isAncestorOf(QApplication::focusWidget())) w->setFocus();
  for (int i = 0; i < paradas && !::testing::Test::HasFatalFailure(); ++i) p.tecla(Qt::Key_Tab);
}

void legible(PrincipalPrueba& p, QWidget* w) {
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
  EXPECT_TRUE(montos_estrechos(w).isEmpty()) << montos_estrechos(w).join("\n").toStdString();
  auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(marco, nullptr);
  EXPECT_TRUE(p.principal->mdi->viewport()->rect().contains(marco->geometry()))
      << "the window lies beyond the main window's client area";
}

// Opens the view of a demo document as the windows that list it do; nullptr when it cannot.
QWidget* vista(PrincipalPrueba& p, const Documento& d) {
  const QVariant id = kv::valor_unico(fdm->Ketrova, d.sql);
  if (id.isNull()) return nullptr;
  auto v = kv::vista_de_tipo(d.tipo);
  if (!v) return nullptr;
  *v->campo = id.toString();
  QWidget* w = kv::crear_ventana(v->clase, p.recibo());
  if (!w) return nullptr;
  kv::mostrar_hija(w);
  p.procesar();
  return w;
}

void cerrar_hijas(PrincipalPrueba& p) {
  for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
    if (s->widget() != p.recibo()) s->close();
  p.procesar();
}

TEST(VentanasInventarioCompras, LegiblesEnLaPantallaDelMostrador) {
  PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr);
  p.e->dialogos.sin_guion();
  for (const Documento& d : kDocumentos) {
    SCOPED_TRACE(d.tipo);
    QWidget* w = vista(p, d);
    ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
    legible(p, w);
    tab_en_la_ventana(p, w);
    cerrar_hijas(p);
  }
  for (const Ventana& v : ventanas()) {
    SCOPED_TRACE(v.clase);
    v.preparar();
    QWidget* w = kv::crear_ventana(v.clase, p.recibo());
    ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
    kv::mostrar_hija(w);
    p.procesar();
    legible(p, w);
    tab_en_la_ventana(p, w);
    cerrar_hijas(p);
  }
}

// A view that only shows its document takes no typing in its header: every field keeps what it shows,
// the purchase order's withholdings, "Cond. Entrega", "Número prove." and "Orden inv:" among them, and nothing of its
// row changes. (In edit mode the order stores them: tests/purchasing/orden_compra_test.cpp.)
TEST(VentanasInventarioCompras, UnaVistaNoTomaTecleoQueNoGuarda) {
  PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr);
  p.e->dialogos.sin_guion();
  for (const Documento& d : kDocumentos) {
    SCOPED_TRACE(d.tipo);
    auto* v = qobject_cast<kv::VistaDocumento*>(vista(p, d));
    if (!v) continue;  // a view of its own frame
    ASSERT_EQ(v->documento().tecleo_encabezado, kv::TecleoEncabezado::Ninguno);
    int probados = 0;
    for (QLineEdit* campo : v->campos) {
      if (!campo || !campo->isVisibleTo(v)) continue;
      SCOPED_TRACE(campo->objectName().toStdString());
      const QString antes = campo->text();
      campo->setFocus();
      campo->end(false);
      QTest::keyClicks(campo, "150");
      p.tecla(Qt::Key_Tab);
      EXPECT_EQ(campo->text(), antes);
      EXPECT_FALSE(v->CEntrada->editando() && v->CEntrada->cambios_pendientes() > 0);
      ++probados;
    }
    if (d.tipo == 23) {
      EXPECT_GE(probados, 11) << "the order's eleven fields its edit mode stores";
    }
    cerrar_hijas(p);
  }
}

// F2 opens the print options; once they close the view has the keys again, and its Esc closes it and gives them
// back to the counter receipt.
TEST(VentanasInventarioCompras, TrasLasOpcionesDeImpresionLaVistaConservaLasTeclas) {
  PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr);
  for (const Documento& d : kDocumentos) {
    SCOPED_TRACE(d.tipo);
    QPointer<QWidget> w = vista(p, d);
    ASSERT_NE(w, nullptr) << p.mensajes().toStdString();
    ASSERT_EQ(p.activa(), w);
    QStringList opciones;
    p.e->dialogos.al_ejecutar([&opciones](QDialog* o) {
      opciones << o->metaObject()->className();
      return int(QDialog::Rejected);
    });
    p.tecla(Qt::Key_F2);
    EXPECT_EQ(opciones.size(), 1) << p.mensajes().toStdString();
    // A view that closes once printed (the supplier's delivery note) gives the keys to its opener at once.
    if (w) {
      ASSERT_EQ(p.activa(), w);
      p.tecla(Qt::Key_Escape);
    }
    EXPECT_EQ(p.activa(), p.recibo()) << p.mensajes().toStdString();
    cerrar_hijas(p);
  }
}

// A panel of a view gives the keys back to the view when it closes: the open import invoice's expense list, reached
// by Tab on its "..." and Space, its line panel (F5, then Esc) and "F2: Continuar"; the view's Esc then closes it.
TEST(VentanasInventarioCompras, TrasUnPanelLaVistaConservaLasTeclas) {
  PrincipalPrueba p("ADMIN");
  ASSERT_NE(p.recibo(), nullptr);
  QPointer<QWidget> w =
      vista(p, {137, "SELECT FAPO_ID FROM FACTURA_PROFORMA WHERE FAPO_NUMERO = '000001' AND FAPO_FECCIE IS NULL"});
  auto* f = qobject_cast<TFconsfactpro*>(w.data());
  ASSERT_NE(f, nullptr) << p.mensajes().toStdString();
  ASSERT_EQ(p.activa(), w);
  f->SBGastos->setFocus(Qt::TabFocusReason);
  p.tecla(Qt::Key_Space);
  ASSERT_TRUE(f->AdvPanel2->isVisible()) << p.mensajes().toStdString();
  p.tecla(Qt::Key_F5);
  ASSERT_TRUE(f->PanelGasto->isVisible()) << p.mensajes().toStdString();
  p.tecla(Qt::Key_Escape);
  EXPECT_FALSE(f->PanelGasto->isVisible());
  p.tecla(Qt::Key_F2);
  EXPECT_FALSE(f->AdvPanel2->isVisible());
  ASSERT_EQ(p.activa(), w);
  p.e->dialogos.limpiar_registro();
  p.e->dialogos.responder(true);
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(p.mensajes(), "Si cancela ahora perderá los datos no grabados, continuar?");
  EXPECT_TRUE(w.isNull() || !w->isVisible()) << "Esc after the panel closes the view";
  EXPECT_EQ(p.activa(), p.recibo()) << p.mensajes().toStdString();
}

// A chain of windows closed one by one gives the keys back along it: invoice FV 00000002, its crossings (F7), the
// first crossed document's view (F4); each Esc closes the active one and the one that opened it has the keys.
TEST(VentanasInventarioCompras, UnaCadenaDeVentanasSeCierraConEsc) {
  PrincipalPrueba p("CAJERO");
  ASSERT_NE(p.recibo(), nullptr);
  QPointer<QWidget> factura =
      vista(p, {31, "SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = 'FV' AND FACT_NUMERO = '00000002'"});
  ASSERT_NE(factura, nullptr) << p.mensajes().toStdString();
  p.tecla(Qt::Key_F7);
  QPointer<QWidget> cruces = p.activa();
  ASSERT_NE(cruces, factura) << p.mensajes().toStdString();
  p.tecla(Qt::Key_F4);
  QPointer<QWidget> documento = p.activa();
  ASSERT_NE(documento, cruces) << p.mensajes().toStdString();
  for (QWidget* siguiente : {cruces.data(), factura.data(), p.recibo()}) {
    p.tecla(Qt::Key_Escape);
    EXPECT_EQ(p.activa(), siguiente) << p.mensajes().toStdString();
  }
  EXPECT_TRUE(documento.isNull() && cruces.isNull() && factura.isNull());
}

// Esc on a receipt whose amount was just cleared closes it without a word; the keys are then on "Recibos", whose
// Space opens the next receipt.
TEST(VentanasInventarioCompras, ElReciboCerradoConEscVuelveConLaBarraEspaciadora) {
  PrincipalPrueba p("CAJERO");
  auto* r = qobject_cast<Tfrecicaja*>(p.recibo());
  ASSERT_NE(r, nullptr);
  r->Nrofac->setFocus();
  QTest::keyClicks(r->Nrofac, "2");
  p.tecla(Qt::Key_Tab);
  r->Recibido->setFocus();
  r->Recibido->selectAll();
  p.tecla(Qt::Key_Backspace);
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_Escape);
  EXPECT_TRUE(p.principal->mdi->subWindowList().isEmpty());
  EXPECT_EQ(p.mensajes(), "");
  EXPECT_EQ(QApplication::focusWidget(), p.principal->AdvGlowButton1);
  p.tecla(Qt::Key_Space);
  EXPECT_NE(p.activa<Tfrecicaja>(), nullptr) << p.mensajes().toStdString();
}

}  // namespace
