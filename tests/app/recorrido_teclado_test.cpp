// Nothing is mouse-only: from the counter, inside the real main window on the demo as shipped, every button on the
// way is reached with Tab (out of the grids too) and pressed with Space, also those the windows leave without a key
// of their own; the customer editor's tabs change with Ctrl+Tab and Ctrl+PgDn.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>

#include "accounting/activos.h"
#include "accounting/cuentasniif.h"
#include "accounting/ficha_activo.h"
#include "accounting/movimien.h"
#include "cash/buscfactura.h"
#include "cash/recicaja.h"
#include "customers/abonoscli.h"
#include "customers/metasventas.h"
#include "customers/modcliente.h"
#include "customers/ptosvend.h"
#include "customers/redimirptosv.h"
#include "customers/vendedores.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "receivables/cartcliente.h"
#include "sales/crucesdoc.h"
#include "tests/app/principal_prueba.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::PrincipalPrueba;

namespace {

class RecorridoTeclado : public ::testing::Test {
 protected:
  explicit RecorridoTeclado(const QString& usuario = "ADMIN", bool del_dia = false,
                            std::function<void(Tfacceso*)> antes_de_entrar = {})
      : p(usuario, del_dia, std::move(antes_de_entrar)) {}

  QString activa() const { return p.activa() ? p.activa()->objectName() : QString("(ninguna)"); }

  // F8 at the counter, the number typed into the invoice search, F4: the invoice view.
  void vista_factura(const QString& numero) {
    p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    auto* b = p.activa<Tfbuscfactura>();
    ASSERT_NE(b, nullptr) << p.mensajes().toStdString();
    b->RaNumero->setChecked(true);
    b->TxBuscar->setFocus();
    QTest::keyClicks(b->TxBuscar, numero);
    p.teclear(b->TxBuscar, Qt::Key_Return);
    ASSERT_TRUE(b->CBusccomp->localizar("FACT_NUMERO", numero)) << numero.toStdString();
    p.teclear(b->DBGrid1, Qt::Key_F4);
    ASSERT_EQ(activa(), "fconsfactventa") << p.mensajes().toStdString();
  }

  // Tab from wherever the keys are until the button has them; false when a round of the window never gets there.
  bool tab_hasta(const QString& boton) {
    QWidget* ventana = p.activa();
    if (!ventana) return false;
    auto* b = ventana->findChild<QAbstractButton*>(boton);
    if (!b || !b->isVisible()) return false;
    for (int i = 0; i < 150 && QApplication::focusWidget() != b; ++i) p.tecla(Qt::Key_Tab);
    return QApplication::focusWidget() == b;
  }

  // The button reached by Tab and pressed by Space opens the window named.
  void pulsar(const QString& boton, const QString& abre) {
    SCOPED_TRACE(boton.toStdString());
    ASSERT_TRUE(tab_hasta(boton)) << "Tab no llega a " << boton.toStdString() << " en " << activa().toStdString();
    p.tecla(Qt::Key_Space);
    EXPECT_EQ(activa(), abre) << p.mensajes().toStdString() << " " << fdm->barra()->texto().toStdString();
  }

  void cerrar_activa() {
    if (p.activa() && p.activa() != p.recibo()) p.principal->mdi->activeSubWindow()->close();
    p.procesar();
  }

  PrincipalPrueba p;
};

// The invoice view's "Editar cliente", the customer editor's tabs, its "F8:Doctos" and the salespeople behind the
// button beside "Vendedor:", with the buttons their Part leaves to a click.
TEST_F(RecorridoTeclado, DeLaFacturaAlClienteYSusVendedores) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  auto* pestanas = p.activa()->findChild<QTabWidget*>();
  ASSERT_NE(pestanas, nullptr);
  ASSERT_EQ(pestanas->currentIndex(), 0);
  // From a field of the page.
  auto a_un_campo = [&] {
    for (int i = 0; i < 40 && !(pestanas->currentWidget()->isAncestorOf(QApplication::focusWidget()) &&
                                qobject_cast<QLineEdit*>(QApplication::focusWidget()));
         ++i)
      p.tecla(Qt::Key_Tab);
    ASSERT_TRUE(pestanas->currentWidget()->isAncestorOf(QApplication::focusWidget()));
  };
  a_un_campo();
  p.tecla(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pestanas->currentIndex(), 1) << "Ctrl+Tab";
  EXPECT_EQ(activa(), "fmodcliente");
  p.tecla(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(pestanas->currentIndex(), 2) << "Ctrl+PgDn";
  p.tecla(Qt::Key_PageUp, Qt::ControlModifier);
  p.tecla(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(pestanas->currentIndex(), 0) << "Ctrl+PgUp";
  a_un_campo();
  p.tecla(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_NE(pestanas->currentIndex(), 0) << "Ctrl+Shift+Tab, round to the last page";
  EXPECT_EQ(activa(), "fmodcliente");
  p.tecla(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pestanas->currentIndex(), 0);

  pulsar("SBDoctos", "fdocsterc");
  cerrar_activa();
  ASSERT_EQ(activa(), "fmodcliente");
  pulsar("BVendedor", "fvendedores");
  for (const auto& [boton, abre] : {std::pair{"SBPuntos", "fptosvend"},
                                    {"SBMetas", "fmetasventas"},
                                    {"SBGrupos", "fgrupvend"},
                                    {"SBListas", "flistvend"},
                                    {"SBDoctos", "fdocsvend"}}) {
    pulsar(boton, abre);
    cerrar_activa();
    ASSERT_EQ(activa(), "fvendedores");
  }
}

// The salespeople's grid is one Tab stop walked by its arrows: Down to the second salesperson, Tab leaves the grid
// for the buttons with that row kept, and "F6:Metas" (reached by Tab, pressed by Space) opens that one's targets.
TEST_F(RecorridoTeclado, LaGrillaDeVendedoresSeRecorrePorFlechasYTabSaleDeElla) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  pulsar("BVendedor", "fvendedores");
  auto* v = p.activa<Tfvendedores>();
  ASSERT_NE(v, nullptr);
  ASSERT_GE(v->TTabla->registros(), 2);
  ASSERT_TRUE(tab_hasta("SBGrabar"));
  // Tab from the buttons comes round to the grid once, and leaves it at the next Tab.
  int paradas = 0;
  for (int i = 0; i < 30 && QApplication::focusWidget() != v->DBGrid1; ++i) p.tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), v->DBGrid1);
  p.tecla(Qt::Key_Up, Qt::ControlModifier);
  p.tecla(Qt::Key_Home, Qt::ControlModifier);
  p.tecla(Qt::Key_Down);
  const int segundo = v->TTabla->valor(1, "VEND_COD").toInt();
  ASSERT_EQ(v->TTabla->posicion(), 1);
  p.tecla(Qt::Key_Tab);
  if (QApplication::focusWidget() != v->DBGrid1) ++paradas;
  EXPECT_EQ(paradas, 1) << "one Tab leaves the grid";
  ASSERT_TRUE(tab_hasta("SBMetas"));
  EXPECT_EQ(v->TTabla->posicion(), 1) << "the row stays";
  p.tecla(Qt::Key_Space);
  auto* m = p.activa<Tfmetasventas>();
  ASSERT_NE(m, nullptr) << p.mensajes().toStdString();
  EXPECT_EQ(m->vendedor(), segundo);
}

// A cell of an edit grid typed as the user types it: the cursor on the line and column, the text, Enter.
void escribir_celda(PrincipalPrueba& p, kv::GrillaEdicion* g, const QString& campo, const QString& texto) {
  g->setFocus();
  g->setCurrentIndex(g->model()->index(std::max(g->dataset()->posicion(), 0), g->modelo()->columna(campo)));
  g->QAbstractItemView::edit(g->currentIndex());
  auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(celda, nullptr) << campo.toStdString();
  celda->selectAll();
  QTest::keyClicks(celda, texto);
  p.tecla(Qt::Key_Return);
}

// A store never drops what was typed, on the customer editor's salespeople as ADMIN: a new salesperson with a name
// and no code refuses F2, saying what it lacks, and keeps the row and the window; its code typed, F2 stores it.
TEST_F(RecorridoTeclado, UnVendedorSinCodigoNoSeDescarta) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  pulsar("BVendedor", "fvendedores");
  auto* v = p.activa<Tfvendedores>();
  ASSERT_NE(v, nullptr);
  const int antes = kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM VENDEDORES").toInt();
  v->DBGrid1->setFocus();
  p.tecla(Qt::Key_Insert);
  escribir_celda(p, v->DBGrid1, "VEND_NOMBRE", "VENDEDORA NUEVA");
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_F2);
  EXPECT_TRUE(p.e->dialogos.vio("La fila que está escribiendo no tiene \"Cód.\"")) << p.mensajes().toStdString();
  ASSERT_EQ(p.activa(), v) << "the window stays";
  EXPECT_EQ(QApplication::focusWidget(), v->DBGrid1) << "the keys are on the code";
  EXPECT_EQ(v->DBGrid1->currentIndex().column(), v->DBGrid1->modelo()->columna("VEND_COD"));
  EXPECT_EQ(v->TTabla->texto("VEND_NOMBRE").trimmed(), "VENDEDORA NUEVA") << "the row stays as typed";
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM VENDEDORES").toInt(), antes);

  escribir_celda(p, v->DBGrid1, "VEND_COD", "77");
  p.tecla(Qt::Key_F2);
  EXPECT_EQ(activa(), "fmodcliente") << p.mensajes().toStdString();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT TRIM(VEND_NOMBRE) FROM VENDEDORES WHERE VEND_COD = 77").toString(),
            "VENDEDORA NUEVA");
}

// The targets of the first salesperson ("F6:Metas", Tab and Space): F6 shows the suggestion panel, whose F2 adds the
// suggested targets as its button does and leaves the window open; a target typed without its date refuses the
// store and stays; with its date F2 stores every target and closes.
TEST_F(RecorridoTeclado, LaSugerenciaDeMetasConF2NoCierraLaVentana) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  pulsar("BVendedor", "fvendedores");
  auto* v = p.activa<Tfvendedores>();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(tab_hasta("SBMetas"));
  ASSERT_TRUE(v->TTabla->localizar("VEND_COD", 1));
  p.tecla(Qt::Key_Space);
  auto* m = p.activa<Tfmetasventas>();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->vendedor(), 1);
  const QDate primero(m->ano(), m->mes(), 1);
  const auto sugeridas = kv::filas(fdm->Ketrova, "SELECT FECHA, VENTAS FROM SUGIERE_METAS_VENTAS(1, ?, ?, 'M', 0)",
                                   {primero, primero.addMonths(1).addDays(-1)});
  ASSERT_FALSE(sugeridas.empty()) << "the demo's sales suggest a target";
  const int antes = m->CMetas->registros();
  const auto guardadas = [] {
    return kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM VENDEDOR_META WHERE VEND_ID = 1").toInt();
  };
  const int guardadas_antes = guardadas();

  p.tecla(Qt::Key_F6);
  ASSERT_TRUE(m->PSugerencia->isVisible());
  p.tecla(Qt::Key_F2);
  ASSERT_EQ(p.activa(), m) << "the panel's F2 runs the suggestion, not the window's store";
  EXPECT_FALSE(m->PSugerencia->isVisible());
  EXPECT_EQ(m->CMetas->registros(), antes + int(sugeridas.size()));
  EXPECT_EQ(m->CMetas->valor(m->CMetas->registros() - 1, "VEME_META").toString(), sugeridas.back()[1].toString());

  m->DBGrid1->setFocus();
  p.tecla(Qt::Key_Insert);
  escribir_celda(p, m->DBGrid1, "VEME_META", "500000");
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_F2);
  EXPECT_TRUE(p.e->dialogos.vio("no tiene \"Fecha\"")) << p.mensajes().toStdString();
  ASSERT_EQ(p.activa(), m);
  EXPECT_EQ(guardadas(), guardadas_antes);

  // "x5" in "Porc." and "-100" in "Base": each refused naming its column; the cell keeps the text, selected, and the
  // keys, and Esc gives it back as it was.
  const std::tuple<const char*, const char*, const char*> rehusados[] = {
      {"VEME_COMIPOR", "x5", "'x5' no es un valor válido para el campo Porc."},
      {"VEME_COMIBASE", "-100", "'-100' no es un valor válido para el campo Base"}};
  for (const auto& [campo, texto, dicho] : rehusados) {
    SCOPED_TRACE(campo);
    p.e->dialogos.limpiar_registro();
    const QVariant antes_celda = m->CMetas->valor(campo);
    escribir_celda(p, m->DBGrid1, campo, texto);
    const QString visto = p.e->dialogos.textos().join(" | ");
    EXPECT_TRUE(visto.startsWith(dicho)) << visto.toStdString();
    EXPECT_FALSE(visto.contains("VEME_")) << visto.toStdString();
    auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(celda, nullptr) << "the cell keeps the keys";
    EXPECT_TRUE(m->DBGrid1->isAncestorOf(celda));
    EXPECT_EQ(celda->selectedText(), texto);
    EXPECT_EQ(m->DBGrid1->currentIndex().column(), m->DBGrid1->modelo()->columna(campo));
    EXPECT_EQ(m->CMetas->valor(campo), antes_celda);
    p.tecla(Qt::Key_Escape);
    ASSERT_EQ(p.activa(), m);
  }

  escribir_celda(p, m->DBGrid1, "VEME_FECHA", primero.toString("yyyy/MM/dd"));
  p.tecla(Qt::Key_F2);
  EXPECT_EQ(activa(), "fvendedores") << p.mensajes().toStdString();
  EXPECT_EQ(guardadas(), guardadas_antes + int(sugeridas.size()) + 1);
}

// The points of the first salesperson ("F9:Puntos", Tab and Space): "Puntos acumulados" reads what the grid's last
// balance reads, after a redemption of 500 points (F5, typed, F2, its print left with Esc) and after "Actualizar".
TEST_F(RecorridoTeclado, LosPuntosAcumuladosSiguenALosMovimientos) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  pulsar("BVendedor", "fvendedores");
  auto* v = p.activa<Tfvendedores>();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(tab_hasta("SBPuntos"));
  ASSERT_TRUE(v->TTabla->localizar("VEND_COD", 1));
  p.tecla(Qt::Key_Space);
  auto* puntos = p.activa<Tfptosvend>();
  ASSERT_NE(puntos, nullptr) << p.mensajes().toStdString();
  const auto saldo = [puntos] {
    return puntos->CPuntos->vacio()
               ? QString()
               : QString::number(kv::decimal_de(puntos->CPuntos->valor(puntos->CPuntos->registros() - 1, "PTVT_SALDO"))
                                     .toString(0)
                                     .toLongLong());
  };
  ASSERT_FALSE(puntos->CPuntos->vacio()) << "the month's invoices earned points";
  EXPECT_EQ(puntos->EAcumulados->text(), saldo());
  const qlonglong antes = puntos->EAcumulados->text().toLongLong();

  puntos->DBGrid1->setFocus();
  p.tecla(Qt::Key_F5);
  auto* redencion = p.activa<Tfredimirptosv>();
  ASSERT_NE(redencion, nullptr) << p.mensajes().toStdString();
  redencion->DBEdit3->setFocus();
  QTest::keyClicks(redencion->DBEdit3, "TERMO");
  redencion->DBEdit4->setFocus();
  QTest::keyClicks(redencion->DBEdit4, "500");
  p.e->dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  p.tecla(Qt::Key_F2);
  ASSERT_EQ(p.activa(), puntos) << p.mensajes().toStdString();
  EXPECT_EQ(puntos->EAcumulados->text(), QString::number(antes - 500)) << "after the redemption";
  EXPECT_EQ(puntos->EAcumulados->text(), saldo());

  ASSERT_TRUE(tab_hasta("SBActualizar"));
  p.tecla(Qt::Key_Space);
  EXPECT_EQ(puntos->EAcumulados->text(), QString::number(antes - 500)) << "after Actualizar";
  EXPECT_EQ(puntos->EAcumulados->text(), saldo());
}

// The customer editor from the invoice view: Esc with a telephone typed and not stored asks; No keeps the window and
// the text, Yes closes it and stores nothing; without edits Esc closes at once.
TEST_F(RecorridoTeclado, ElEditorDelClientePreguntaAntesDePerderLoEscrito) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  auto* c = p.activa<Tfmodcliente>();
  ASSERT_NE(c, nullptr);
  const QString nit = c->ENit->text().trimmed();
  const QString telefono =
      kv::valor_unico(fdm->Ketrova, "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = ?", {nit}).toString();
  c->ETelefono->setFocus();
  c->ETelefono->selectAll();
  QTest::keyClicks(c->ETelefono, "604 1234567");
  p.e->dialogos.limpiar_registro();
  p.e->dialogos.responder(false);
  p.tecla(Qt::Key_Escape);
  EXPECT_TRUE(p.e->dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?"))
      << p.mensajes().toStdString();
  ASSERT_EQ(p.activa(), c) << "No keeps the editor";
  EXPECT_EQ(c->ETelefono->text(), "604 1234567");

  p.e->dialogos.responder(true);
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(activa(), "fconsfactventa") << p.mensajes().toStdString();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = ?", {nit}).toString(),
            telefono);

  pulsar("SBEditarCliente", "fmodcliente");
  p.e->dialogos.limpiar_registro();
  p.tecla(Qt::Key_Escape);
  EXPECT_EQ(activa(), "fconsfactventa");
  EXPECT_FALSE(p.e->dialogos.vio("perderá")) << p.mensajes().toStdString();
}

// Tab follows the layout also through a grid the window made before its fields: in the invoice search it comes
// after "Hasta:" and before the buttons below it.
TEST_F(RecorridoTeclado, TabRecorreLaBusquedaDeFacturasEnElOrdenDeSuDisposicion) {
  p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
  auto* b = p.activa<Tfbuscfactura>();
  ASSERT_NE(b, nullptr) << p.mensajes().toStdString();
  b->TxBuscar->setFocus();
  QWidget* antes = nullptr;
  for (int i = 0; i < 40 && QApplication::focusWidget() != b->DBGrid1; ++i) {
    antes = QApplication::focusWidget();
    p.tecla(Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), b->DBGrid1) << "Tab reaches the grid";
  EXPECT_EQ(antes ? antes->objectName() : QString(), "FecFin");
  p.tecla(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "SBConsultar");
}

// The menu entries this edition gives no command answer in the status bar instead of doing nothing.
TEST_F(RecorridoTeclado, LasEntradasDelMenuSinOrdenLoDicen) {
  int vistas = 0;
  for (QAction* m : p.principal->menuBar()->actions()) {
    const QString menu = m->text();
    if (!m->menu() || menu == "&Archivo" || menu == "&Informes" || menu == "&Ventana") continue;
    for (QAction* a : m->menu()->actions()) {
      fdm->barra()->timer_vencido();
      a->trigger();
      p.procesar();
      QString t = a->text();
      t.remove('&');
      EXPECT_EQ(fdm->barra()->texto(),
                "Advertencia: La opción " + t.simplified() + " no está disponible en esta edición.")
          << menu.toStdString();
      ++vistas;
    }
  }
  EXPECT_EQ(vistas, 13);
  EXPECT_EQ(p.activa(), p.recibo()) << "nothing opened";
}

// A typed value that does not fit its field is told once, named by the caption the user reads beside the field,
// and the field keeps the keys and the text to be mended; nothing of it reaches the customer's row.
TEST_F(RecorridoTeclado, UnValorQueNoCabeSeDiceUnaVezConElRotuloDelCampo) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  QWidget* editor = p.activa();
  struct Caso {
    const char* campo;
    const char* texto;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"ECupo", "abc", "'abc' no es un valor válido para el campo Cupo crédito"},
      {"EDias", "3,5", "'3,5' no es un número entero válido para el campo Dias credito"},
      {"EDtomax", "10%", "'10%' no es un valor válido para el campo Dscto máx."},
      {"EFecha", "2026/13/45", "'2026/13/45' no es una fecha válida (aaaa/mm/dd) para el campo Cliente desde"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    auto* campo = editor->findChild<QLineEdit*>(c.campo);
    ASSERT_NE(campo, nullptr);
    const QString antes = campo->text();
    for (int i = 0; i < 150 && QApplication::focusWidget() != campo; ++i) p.tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), campo);
    p.e->dialogos.limpiar_registro();
    campo->selectAll();
    QTest::keyClicks(campo, c.texto);
    p.tecla(Qt::Key_Return);
    EXPECT_EQ(p.mensajes().toStdString(), c.mensaje);
    EXPECT_EQ(QApplication::focusWidget(), campo) << "the field keeps the keys";
    EXPECT_EQ(campo->text(), c.texto);
    EXPECT_EQ(campo->selectedText(), c.texto) << "ready to be typed over";
    // Mended, it is left as any field is.
    QTest::keyClicks(campo, antes);
    p.e->dialogos.limpiar_registro();
    p.tecla(Qt::Key_Tab);
    EXPECT_EQ(p.mensajes().toStdString(), "");
    EXPECT_NE(QApplication::focusWidget(), campo);
  }
  // What is left typed and not stored is let go when the editor closes.
  p.e->dialogos.responder(true);
}

// The README's paths from the counter, walked by the administrator at the north counter on the demo as shipped
// (the day's documents too): today's credit invoices lead,
// through the orders they came from, to their customers' statements and from there to every receivables view.
class RutasReadme : public RecorridoTeclado {
 protected:
  RutasReadme() : RecorridoTeclado("ADMIN", true) {}

  // The invoice view, F7, F4 on the order, "F8:Cartera": the customer's statement.
  Tfcartcliente* estado_de_cuenta(const QString& factura, const QString& pedido) {
    vista_factura(factura);
    if (::testing::Test::HasFatalFailure()) return nullptr;
    p.tecla(Qt::Key_F7);
    auto* cruces = p.activa<Tfcrucesdoc>();
    EXPECT_NE(cruces, nullptr) << p.mensajes().toStdString();
    if (!cruces) return nullptr;
    EXPECT_TRUE(cruces->CCrucesdoc->localizar("NUMERO", pedido)) << pedido.toStdString();
    p.teclear(cruces->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(activa(), "fconspedido") << p.mensajes().toStdString();
    pulsar("BCartera", "fcartcliente");
    return p.activa<Tfcartcliente>();
  }

  // F4 (or the key given) on the statement's row of that type opens the view named.
  void abrir_fila(Tfcartcliente* c, int tipo, const QString& abre, Qt::Key k = Qt::Key_F4, const char* campo = "TIPO") {
    SCOPED_TRACE(abre.toStdString());
    ASSERT_TRUE(campo == QString("TIPO") ? c->CCartera->localizar("TIPO", tipo)
                                         : c->CCartera->localizar(campo, QString("S")))
        << tipo;
    p.e->dialogos.limpiar_registro();
    p.teclear(c->DBGridEh1, k);
    EXPECT_EQ(activa(), abre) << p.mensajes().toStdString() << " " << fdm->barra()->texto().toStdString();
    // Every amount of the view reads whole, its fields at their full height.
    if (p.activa()) {
      EXPECT_EQ(kv::test::textos_cortados(p.activa()).join("\n").toStdString(), "") << abre.toStdString();
    }
    if (activa() != "fcartcliente") cerrar_activa();
    ASSERT_EQ(activa(), "fcartcliente");
  }
};

TEST_F(RutasReadme, DeLasFacturasDeHoyALasVistasDeCartera) {
  {
    SCOPED_TRACE("DISTRIBUIDORA EL PORVENIR");
    Tfcartcliente* c = estado_de_cuenta("00000005", "000006");
    ASSERT_NE(c, nullptr);
    // The footer's sums stand under the columns they sum, each read whole.
    int sumas = 0;
    QWidget* puerto = c->DBGridEh1->viewport();
    for (int col = 0; col < c->DBGridEh1->model()->columnCount(); ++col) {
      QLabel* l = c->DBGridEh1->suma(c->DBGridEh1->modelo()->campo_de_columna(col));
      if (!l || c->DBGridEh1->isColumnHidden(col)) continue;
      SCOPED_TRACE(l->objectName().toStdString());
      const int izquierda = puerto->mapToGlobal(QPoint(c->DBGridEh1->columnViewportPosition(col), 0)).x();
      if (izquierda + c->DBGridEh1->columnWidth(col) > puerto->mapToGlobal(QPoint(puerto->width(), 0)).x()) continue;
      ASSERT_TRUE(l->isVisible());
      EXPECT_EQ(l->mapToGlobal(QPoint(0, 0)).x(), izquierda);
      EXPECT_EQ(l->width(), c->DBGridEh1->columnWidth(col));
      EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()) + l->indent(), l->width()) << l->text().toStdString();
      ++sumas;
    }
    EXPECT_GE(sumas, 3);
    abrir_fila(c, 41, "fconsnotadebicar");
    abrir_fila(c, 42, "fconsnotacredcar");
    abrir_fila(c, 45, "fconsanticipocar");
    abrir_fila(c, 49, "fconscausacredito");
    abrir_fila(c, 77, "fconsdevolucioncheque");
    for (int i = 0; i < 10 && p.activa() != p.recibo(); ++i) cerrar_activa();
  }
  {
    SCOPED_TRACE("SURTIDORA LOS ANDES");
    Tfcartcliente* c = estado_de_cuenta("00000006", "000007");
    ASSERT_NE(c, nullptr);
    abrir_fila(c, 0, "fconsreciprov", Qt::Key_F7, "RECIPROV");
    abrir_fila(c, 77, "fconsdevolucioncheque");
    // The application that settled part of FV 00005400, from its payments.
    ASSERT_TRUE(c->CCartera->localizar("NUMERO", QString("00005400")));
    p.teclear(c->DBGridEh1, Qt::Key_F8);
    auto* abonos = p.activa<Tfabonoscli>();
    ASSERT_NE(abonos, nullptr) << p.mensajes().toStdString();
    ASSERT_TRUE(abonos->CAbonos->localizar("TIPOAB", 43));
    p.teclear(abonos->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(activa(), "faplicacionCaR") << p.mensajes().toStdString();
    for (int i = 0; i < 10 && p.activa() != p.recibo(); ++i) cerrar_activa();
  }
  {
    SCOPED_TRACE("SUPERMERCADO LA ESQUINA");
    Tfcartcliente* c = estado_de_cuenta("00000007", "000003");
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 60 && QApplication::focusWidget() != c->CBPedidos; ++i) p.tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), c->CBPedidos);
    p.tecla(Qt::Key_Space);
    ASSERT_TRUE(c->CBPedidos->isChecked());
    abrir_fila(c, 32, "fconsremision");
  }
}

// The returns, by the README's path: FERRETERIA EL TORNILLO's statement (FVN 00000004, its order PE 000005,
// "F8:Cartera"), F4 on the northern branch's FV 00000009 or 00000010, F7, F4 on the return.
TEST_F(RutasReadme, DelEstadoDeCuentaALasDevoluciones) {
  for (const auto& [factura, devolucion] :
       {std::pair{"00000009", "000011"}, {"00000009", "000012"}, {"00000010", "000013"}}) {
    SCOPED_TRACE(devolucion);
    Tfcartcliente* c = estado_de_cuenta("00000004", "000005");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->CCartera->localizar("NUMERO", QString(factura)));
    p.teclear(c->DBGridEh1, Qt::Key_F4);
    ASSERT_EQ(activa(), "fconsfactventa") << p.mensajes().toStdString();
    p.tecla(Qt::Key_F7);
    auto* cruces = p.activa<Tfcrucesdoc>();
    ASSERT_NE(cruces, nullptr) << p.mensajes().toStdString();
    ASSERT_TRUE(cruces->CCrucesdoc->localizar("NUMERO", QString(devolucion)));
    p.teclear(cruces->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(activa(), "fconsdevolucion") << p.mensajes().toStdString();
    for (int i = 0; i < 10 && p.activa() != p.recibo(); ++i) cerrar_activa();
  }
}

// What the README says each user's log-in offers and finds at the counter, on the demo as shipped: the registers
// and prefixes listed, the invoice numbers typed at the counter, the prefixes the F8 search lists.
TEST(RutasReadmeMostrador, ElIngresoDeCadaUsuarioYSusFacturas) {
  struct Caso {
    const char* usuario;
    QStringList cajas, recibos, facturas;
    QStringList numeros;   // typed at the counter
    QStringList buscados;  // prefixes of the F8 search's rows
  };
  const Caso casos[] = {
      {"CAJERO", {"CAJA PRINCIPAL"}, {"RC", "RCA"}, {"FV"}, {"2", "8", "9", "10"}, {"FE", "FV"}},
      {"ADMIN", {"CAJA NORTE"}, {"RCN"}, {"FVN"}, {"3", "4", "5", "6", "7"}, {"FVN"}},
  };
  auto textos = [](QComboBox* c) {
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
      if (!c->itemText(i).isEmpty()) t << c->itemText(i);
    return t;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario);
    QStringList cajas, recibos, facturas;
    PrincipalPrueba p(c.usuario, true, [&](Tfacceso* a) {
      cajas = textos(a->DBLookupComboboxEh1);
      recibos = textos(a->LPref);
      facturas = textos(a->LPrfac);
    });
    EXPECT_EQ(cajas, c.cajas);
    EXPECT_EQ(recibos, c.recibos);
    EXPECT_EQ(facturas, c.facturas);
    p.e->dialogos.limpiar_registro();
    for (const QString& n : c.numeros) {
      SCOPED_TRACE(n.toStdString());
      if (!p.recibo()) p.principal->AdvGlowButton1Click();
      p.procesar();
      auto* r = qobject_cast<Tfrecicaja*>(p.recibo());
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->Edit1->text(), c.facturas.front());
      r->Nrofac->setFocus();
      QTest::keyClicks(r->Nrofac, n);
      p.teclear(r->Nrofac, Qt::Key_Return);
      EXPECT_EQ(p.mensajes().toStdString(), "");
      EXPECT_FALSE(r->LCliente->text().isEmpty());
      EXPECT_FALSE(r->Total->text().isEmpty());
      p.teclear(QApplication::focusWidget(), Qt::Key_Escape);
    }
    if (!p.recibo()) p.principal->AdvGlowButton1Click();
    p.procesar();
    p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    auto* b = p.activa<Tfbuscfactura>();
    ASSERT_NE(b, nullptr) << p.mensajes().toStdString();
    QStringList prefijos;
    for (int i = 0; i < b->CBusccomp->registros(); ++i) {
      b->CBusccomp->ir_a(i);
      const QString pre = b->CBusccomp->valor("PREF_PRE").toString().trimmed();
      if (!prefijos.contains(pre)) prefijos << pre;
    }
    prefijos.sort();
    EXPECT_EQ(prefijos, c.buscados);
  }
}

// The fixed-asset windows, by the README's path: the customer editor's NIIF account asks for the NIIF chart ("?"),
// F9 its ledger, F5 there the voucher entry, whose line on the fixed-asset account 152405 opens the asset box; its
// button, by Tab and Space, the asset list, whose F5 opens a new asset in its code; back in the voucher,
// "Continuar" closes the box and gives the lines the keys.
TEST_F(RutasReadme, DelEditorDelClienteALosActivosFijos) {
  vista_factura("00000004");
  pulsar("SBEditarCliente", "fmodcliente");
  auto* cuenta = p.activa()->findChild<QLineEdit*>("ECtaclieniif");
  ASSERT_NE(cuenta, nullptr);
  auto* pestanas = p.activa()->findChild<QTabWidget*>();
  // The editor opens in its first field, above the pages: Tab goes into them, Ctrl+Tab then turns them.
  for (int i = 0; i < 60 && !pestanas->isAncestorOf(QApplication::focusWidget()); ++i) p.tecla(Qt::Key_Tab);
  ASSERT_TRUE(pestanas->isAncestorOf(QApplication::focusWidget()));
  for (int i = 0; i < pestanas->count() && !cuenta->isVisible(); ++i) p.tecla(Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_TRUE(cuenta->isVisible());
  for (int i = 0; i < 150 && QApplication::focusWidget() != cuenta; ++i) p.tecla(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), cuenta);
  const auto en = [](QDialog* d, const char* clase) -> QWidget* {
    if (d->inherits(clase)) return d;
    for (QWidget* w : d->findChildren<QWidget*>())
      if (w->inherits(clase)) return w;
    return nullptr;
  };
  const auto tecla = [](QWidget* w, Qt::Key k) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w, k);
    PrincipalPrueba::procesar();
  };
  QStringList vistos;
  // The NIIF chart: F9 the ledger of its account.
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    QWidget* w = en(d, "Tfcuentasniif");
    if (!w) return int(QDialog::Rejected);
    vistos << w->objectName();
    auto* c = static_cast<Tfcuentasniif*>(w);
    EXPECT_TRUE(c->CCuentas->localizar("CUEN_COD", QString("152405")));
    tecla(w, Qt::Key_F9);
    return int(QDialog::Rejected);
  });
  // The ledger: F5 the voucher entry.
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    QWidget* w = en(d, "Tfauxiliarniif");
    if (!w) return int(QDialog::Rejected);
    vistos << w->objectName();
    tecla(w, Qt::Key_F5);
    return int(QDialog::Rejected);
  });
  // The voucher entry: a line on 152405 opens the asset box, whose button opens the asset list.
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* m = qobject_cast<Tfmovimien*>(en(d, "Tfmovimien"));
    if (!m) return int(QDialog::Rejected);
    vistos << m->objectName();
    kv::GrillaEdicion* g = m->findChild<kv::GrillaEdicion*>("DBGridEh1");
    g->setFocus();
    if (g->dataset()->vacio()) tecla(g, Qt::Key_Insert);
    EXPECT_FALSE(g->dataset()->vacio());
    g->setCurrentIndex(g->model()->index(std::max(g->dataset()->posicion(), 0), g->modelo()->columna("CUEN_COD")));
    // The account typed into its cell, as the user types it.
    QTest::keyClick(g, '1');
    QWidget* editor = QApplication::focusWidget();
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editor));
    if (!editor) return int(QDialog::Rejected);
    QTest::keyClicks(editor, "52405");
    tecla(editor, Qt::Key_Return);
    auto* caja = m->findChild<QWidget*>("GArticulo");
    EXPECT_TRUE(caja && caja->isVisible());
    auto* boton = m->findChild<QAbstractButton*>("SBArticulo");
    for (int i = 0; i < 60 && QApplication::focusWidget() != boton; ++i) tecla(m, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), boton);
    tecla(m, Qt::Key_Space);
    // Back from the list, "Continuar" closes the box and the lines have the keys again.
    auto* continuar = m->findChild<QAbstractButton*>("BContinuar");
    for (int i = 0; i < 60 && QApplication::focusWidget() != continuar; ++i) tecla(m, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), continuar);
    tecla(m, Qt::Key_Space);
    EXPECT_FALSE(caja && caja->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g) << "not on \"Esc:Cancelar\"";
    return int(QDialog::Rejected);
  });
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    QWidget* w = en(d, "Tfactivos");
    if (!w) return int(QDialog::Rejected);
    vistos << w->objectName();
    tecla(w, Qt::Key_F5);
    return int(QDialog::Rejected);
  });
  // The new asset opens in its code; its months take digits only.
  p.e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* a = qobject_cast<VentanaActivo*>(en(d, "VentanaActivo"));
    if (!a) return int(QDialog::Rejected);
    vistos << a->objectName();
    EXPECT_EQ(QApplication::focusWidget(), a->DBEdit1) << "\"Código:\" has the keys";
    QTest::keyClicks(a->DBMesdep, "1a2");
    EXPECT_EQ(a->DBMesdep->text(), "12");
    // F2 with nothing typed names the fields by the captions beside them.
    p.e->dialogos.limpiar_registro();
    tecla(a, Qt::Key_F2);
    const QString dicho = p.e->dialogos.textos().join(" | ");
    EXPECT_TRUE(dicho.contains("Los campos Código, Descripción, ")) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains("ACFJ_")) << dicho.toStdString();
    return int(QDialog::Rejected);
  });
  QTest::keyClicks(cuenta, "?");
  p.tecla(Qt::Key_Return);
  EXPECT_EQ(vistos, QStringList({"fcuentasniif", "fauxiliarniif", "fmovimien", "factivos", "fnvoactivo"}))
      << p.mensajes().toStdString();
}

}  // namespace

// A window opened in the client area takes the keys at once: the invoice view opened by F4 in the invoice search
// answers its own F7 with no click, the key going where the keyboard is.
TEST_F(RecorridoTeclado, LaVistaAbiertaConF4TomaLasTeclasSinClic) {
  vista_factura("00000004");
  QWidget* vista = p.activa();
  ASSERT_NE(vista, nullptr);
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr) << "no control has the keys";
  EXPECT_TRUE(vista->isAncestorOf(foco)) << foco->objectName().toStdString() << " in "
                                         << foco->window()->objectName().toStdString();
  QTest::keyClick(foco, Qt::Key_F7);
  p.procesar();
  EXPECT_EQ(activa(), "fcrucesdoc") << p.mensajes().toStdString();
}
