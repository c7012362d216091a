// The window base on the offscreen platform: the key table and its modifier rules, Enter as Tab, actions that
// fail reported and not thrown, placement by the formulas, the frame going with its window, modal runs that
// block, and the choice of a search handed back to the window that opened it inside a real MDI area.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using kv::ModificadoresTeclas;
using kv::test::Entorno;
using namespace kv::ui;

namespace {

// A window with two fields, a list and a button, whose keys count what they did.
class Prueba : public kv::Ventana {
 public:
  explicit Prueba(ModificadoresTeclas regla = ModificadoresTeclas::Ninguno, QWidget* padre = nullptr)
      : kv::Ventana(padre, regla) {
    setObjectName("Prueba");
    setWindowTitle("Prueba");
    construir(this, columna({campo(A, "A"), campo(B, "B"), lista(C, "C"), campo(D, "D"), boton(E, "E", "&Entrar")}));
    C->addItems({"uno", "dos"});
    teclas->agregar(Qt::Key_F2, [this] { acciones << "F2"; });
    teclas->agregar(Qt::Key_F12, Qt::ShiftModifier, [this] { acciones << "Shift+F12"; });
    teclas->agregar(Qt::Key_F9, [] { throw std::runtime_error("la acción falló"); });
  }
  void FormActivate() override { ++activaciones; }
  QLineEdit* A;
  QLineEdit* B;
  QComboBox* C;
  QLineEdit* D;
  QPushButton* E;
  QStringList acciones;
  int activaciones = 0;
};

class Base : public ::testing::Test {
 protected:
  void SetUp() override {
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Lets queued work (hand-backs, deferred deletes) run.
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  Entorno e;
  QMdiArea area;
};

TEST_F(Base, LasTeclasSiguenLaReglaDeModificadores) {
  struct Caso {
    ModificadoresTeclas regla;
    int tecla;
    Qt::KeyboardModifiers mod;
    QString accion;  // empty: nothing happens
  } casos[] = {
      {ModificadoresTeclas::Ninguno, Qt::Key_F2, Qt::NoModifier, "F2"},
      {ModificadoresTeclas::Ninguno, Qt::Key_F2, Qt::ShiftModifier, ""},
      {ModificadoresTeclas::Ninguno, Qt::Key_F2, Qt::ControlModifier, ""},
      {ModificadoresTeclas::Cualquiera, Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier, "F2"},
      {ModificadoresTeclas::SinAltSolo, Qt::Key_F2, Qt::AltModifier, ""},
      {ModificadoresTeclas::SinAltSolo, Qt::Key_F2, Qt::AltModifier | Qt::ControlModifier, "F2"},
      {ModificadoresTeclas::Ninguno, Qt::Key_F12, Qt::ShiftModifier, "Shift+F12"},
      {ModificadoresTeclas::Cualquiera, Qt::Key_F12, Qt::NoModifier, ""},
      {ModificadoresTeclas::Ninguno, Qt::Key_F3, Qt::NoModifier, ""},
  };
  for (const auto& c : casos) {
    Prueba w(c.regla);
    w.show();
    w.B->setFocus();
    // The key goes to the focused field; the window sees it first.
    QTest::keyClick(w.B, Qt::Key(c.tecla), c.mod);
    EXPECT_EQ(w.acciones.join(","), c.accion) << int(c.regla) << " " << c.tecla << " " << int(c.mod);
  }
}

TEST_F(Base, UnaAccionQueFallaSeInformaYLaVentanaSigue) {
  Prueba w;
  w.show();
  QTest::keyClick(w.A, Qt::Key_F9);
  EXPECT_TRUE(e.dialogos.vio("la acción falló"));
  QTest::keyClick(w.A, Qt::Key_F2);
  EXPECT_EQ(w.acciones, QStringList{"F2"});
}

TEST_F(Base, EnterPasaAlSiguienteControlComoTab) {
  Prueba w;
  w.show();
  QApplication::setActiveWindow(&w);
  w.A->setFocus();
  QTest::keyClick(w.A, Qt::Key_Return);
  EXPECT_TRUE(w.B->hasFocus());
  QTest::keyClick(w.B, Qt::Key_Enter);
  EXPECT_TRUE(w.C->hasFocus()) << "lists take part too";
  QTest::keyClick(w.C, Qt::Key_Return);
  EXPECT_TRUE(w.D->hasFocus());
  QTest::keyClick(w.D, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(w.D->hasFocus()) << "with a modifier Enter is an ordinary key";
  // A window that takes Enter for itself turns the rule off.
  w.teclas->enter_como_tab = nullptr;
  QTest::keyClick(w.D, Qt::Key_Return);
  EXPECT_TRUE(w.D->hasFocus());
}

TEST_F(Base, LasTeclasDeOtraVentanaNoSonSuyas) {
  Prueba w;
  w.show();
  Prueba otra;
  otra.show();
  QTest::keyClick(otra.A, Qt::Key_F2);
  EXPECT_TRUE(w.acciones.isEmpty());
  EXPECT_EQ(otra.acciones, QStringList{"F2"});
}

TEST_F(Base, ColocacionSegunLasFormulas) {
  struct Caso {
    kv::Colocacion c;
    QSize cliente;
    int hijas;
    QRect esperada;
  } casos[] = {
      // top = ceil((700 - 448 - 120) / 2) = 66, left = ceil((1001 - 550 - 125) / 2) = 163
      {kv::Colocacion::centrada(550, 448, 120, 125), {1001, 700}, 3, {163, 66, 550, 448}},
      {kv::Colocacion::centrada(550, 448, 120, 125), {500, 400}, 0, {0, 0, 550, 448}},
      // height = 700 - 8*2 - 140, width = 1000 - 6*2 - 140, top = 16, left = 12
      {kv::Colocacion::escalonada(140, 140), {1000, 700}, 2, {12, 16, 848, 544}},
      {kv::Colocacion::escalonada(140, 150), {1000, 700}, 0, {0, 0, 850, 560}},
  };
  for (const auto& c : casos) EXPECT_EQ(c.c.geometria(c.cliente, c.hijas), c.esperada);

  // Inside the area the frame takes the place, counting the children already open.
  auto* primera = new Prueba;
  kv::mostrar_hija(primera);
  auto* w = new Prueba;
  w->colocacion = kv::Colocacion::escalonada(140, 140);
  kv::mostrar_hija(w);
  const QSize cliente = area.viewport()->size();
  EXPECT_EQ(w->marco()->geometry(), QRect(6, 8, cliente.width() - 6 - 140, cliente.height() - 8 - 140));
}

TEST_F(Base, CerrarLaVentanaCierraSuMarco) {
  auto* w = new Prueba;
  kv::mostrar_hija(w);
  ASSERT_EQ(area.subWindowList().size(), 1);
  QPointer<Prueba> viva(w);
  w->close();  // the window itself, not its frame
  procesar();
  EXPECT_TRUE(area.subWindowList().isEmpty()) << "no empty frame stays behind";
  EXPECT_TRUE(viva.isNull());

  auto* otra = new Prueba;
  kv::mostrar_hija(otra);
  otra->cerrar();
  procesar();
  EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(Base, UnaVentanaBorradaSinCerrarNoLlamaASusManejadores) {
  // Deleted while shown with the focus in a field, the window is hidden by QWidget after the derived class is
  // gone: the field's focus-out must not reach the half-destroyed window.
  int despues = 0;
  auto* w = new Prueba;
  QObject::connect(w->A, &QLineEdit::editingFinished, &area, [&despues] { ++despues; });
  w->show();
  QApplication::setActiveWindow(w);
  w->A->setFocus();
  procesar();
  ASSERT_TRUE(w->A->hasFocus());
  w->A->setText("algo");
  delete w;
  procesar();
  EXPECT_EQ(despues, 0) << "the field said nothing once its window's destructor had started";
  QApplication::setActiveWindow(&area);
}

TEST_F(Base, LaEleccionVuelveALaVentanaQueAbrioLaBusqueda) {
  // The search: Enter leaves its choice in a shared field and closes.
  static QString eleccion;
  eleccion.clear();
  kv::registrar_ventana("TfBusquedaPrueba", "Búsqueda de prueba", [](QWidget* padre) -> QWidget* {
    auto* b = new Prueba(ModificadoresTeclas::Ninguno, padre);
    b->setObjectName("Busqueda");
    b->teclas->agregar(Qt::Key_Return, [b] {
      eleccion = b->A->text();
      b->cerrar();
    });
    return b;
  });
  auto* receptor = new Prueba;
  auto* otra = new Prueba;  // another window of the same kind, open beside it
  kv::mostrar_hija(otra);
  kv::mostrar_hija(receptor);
  area.setActiveSubWindow(receptor->marco());
  QStringList recibidas;
  auto entregar = [&](Prueba* quien) {
    return [&, quien] {
      recibidas << quien->objectName() + ":" + eleccion;
      eleccion.clear();
    };
  };
  receptor->setObjectName("Receptor");
  otra->setObjectName("Otra");

  ASSERT_TRUE(receptor->abrir_eleccion("TfBusquedaPrueba", entregar(receptor)));
  auto* busqueda = dynamic_cast<Prueba*>(area.activeSubWindow()->widget());
  ASSERT_NE(busqueda, nullptr);
  EXPECT_EQ(busqueda->objectName(), "Busqueda") << "the search is the active window";
  // The user looks at the other window meanwhile, then goes back to the search and chooses.
  area.setActiveSubWindow(otra->marco());
  area.setActiveSubWindow(busqueda->marco());
  busqueda->A->setText("FV00000004");
  QTest::keyClick(busqueda->A, Qt::Key_Return);
  procesar();

  EXPECT_EQ(recibidas, QStringList{"Receptor:FV00000004"}) << "only the opener takes the choice, once";
  EXPECT_EQ(area.subWindowList().size(), 2) << "the search and its frame are gone";
  EXPECT_EQ(area.activeSubWindow(), receptor->marco()) << "the opener is the active window again";

  // A search closed without a choice hands back nothing, and later activations ask for nothing.
  recibidas.clear();
  ASSERT_TRUE(receptor->abrir_eleccion("TfBusquedaPrueba", entregar(receptor)));
  auto* segunda = dynamic_cast<Prueba*>(area.activeSubWindow()->widget());
  ASSERT_NE(segunda, nullptr);
  segunda->cerrar();
  procesar();
  EXPECT_EQ(recibidas, QStringList{"Receptor:"});
  area.setActiveSubWindow(otra->marco());
  area.setActiveSubWindow(receptor->marco());
  EXPECT_EQ(recibidas.size(), 1);
  EXPECT_GT(receptor->activaciones, 0) << "activation inside the MDI area reaches the window";
}

TEST_F(Base, AlCerrarUnaVentanaAbiertaDesdeOtraLasTeclasVuelvenASuAbridora) {
  kv::registrar_ventana("TfHijaPrueba", "Hija de prueba", [](QWidget* padre) -> QWidget* {
    auto* h = new Prueba(ModificadoresTeclas::Ninguno, padre);
    h->setObjectName("Hija");
    h->teclas->agregar(Qt::Key_Escape, [h] { h->cerrar(); });
    return h;
  });
  // The counter was opened first, so the area's own order would bring it back.
  auto* contador = new Prueba;
  contador->setObjectName("Contador");
  kv::mostrar_hija(contador);
  auto* vista = new Prueba;
  vista->setObjectName("Vista");
  vista->teclas->agregar(Qt::Key_F6, Qt::ShiftModifier, [vista] { vista->abrir_hija("TfHijaPrueba"); });
  kv::mostrar_hija(vista);
  area.setActiveSubWindow(vista->marco());
  vista->B->setFocus();
  procesar();
  auto teclear = [](Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, tecla, mod);
    procesar();
  };
  for (int vez = 0; vez < 2; ++vez) {
    teclear(Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_NE(area.activeSubWindow(), nullptr);
    ASSERT_EQ(area.activeSubWindow()->widget()->objectName(), "Hija");
    // The cashier clicks into its field (the window's own first field when it has one).
    auto* hija = dynamic_cast<Prueba*>(area.activeSubWindow()->widget());
    ASSERT_NE(hija, nullptr);
    QTest::mouseClick(hija->A, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), hija->A);
    teclear(Qt::Key_Escape);
    ASSERT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(area.activeSubWindow(), vista->marco()) << vez;
    teclear(Qt::Key_F2);
    EXPECT_EQ(vista->acciones, QStringList{"F2"}) << vez;
    EXPECT_TRUE(contador->acciones.isEmpty()) << "the counter took the key, " << vez;
    EXPECT_EQ(QApplication::focusWidget(), vista->B) << "the field the user left";
    vista->acciones.clear();
  }
}

TEST_F(Base, UnaVentanaModalBloqueaHastaCerrarseYPasaPorLaCostura) {
  kv::registrar_ventana("TfModalPrueba", "Modal de prueba", [](QWidget* padre) -> QWidget* {
    auto* w = new Prueba(ModificadoresTeclas::Ninguno, padre);
    w->setObjectName("ModalPrueba");
    w->teclas->agregar(Qt::Key_Escape, [w] { w->cerrar(); });
    return w;
  });
  bool abierta_durante = false;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* w = dynamic_cast<Prueba*>(d->findChild<QWidget*>("ModalPrueba"));
    abierta_durante = w && w->isVisible();
    QTest::keyClick(w->A, Qt::Key_Escape);
    return int(QDialog::Accepted);
  });
  QWidget* w = kv::crear_ventana("TfModalPrueba");
  QPointer<QWidget> viva(w);
  EXPECT_EQ(kv::ejecutar_modal(w), int(QDialog::Accepted));
  EXPECT_TRUE(abierta_durante) << "the run happened while the call waited";
  ASSERT_EQ(e.dialogos.registro().size(), 1u);
  EXPECT_EQ(e.dialogos.registro()[0].texto, "ModalPrueba");
  EXPECT_TRUE(viva.isNull()) << "the window is freed when the run ends";
}

// A window running modally (the labels window opened from the invoice view) that opens a search or a form: an MDI
// child would sit behind the dialog where no key reaches it, so each runs modally on top, and the search's choice
// still reaches the window that opened it.
TEST_F(Base, DesdeUnaVentanaModalLaBusquedaYLasFormasCorrenModalesEncima) {
  static QString eleccion;
  eleccion.clear();
  kv::registrar_ventana("TfBusquedaModal", "Búsqueda de prueba", [](QWidget* padre) -> QWidget* {
    auto* b = new Prueba(ModificadoresTeclas::Ninguno, padre);
    b->setObjectName("Busqueda");
    b->teclas->agregar(Qt::Key_Return, [b] {
      eleccion = b->A->text();
      b->cerrar();
    });
    return b;
  });
  kv::registrar_ventana("TfFormaModal", "Forma de prueba", [](QWidget* padre) -> QWidget* {
    auto* f = new Prueba(ModificadoresTeclas::Ninguno, padre);
    f->setObjectName("Forma");
    f->teclas->agregar(Qt::Key_Escape, [f] { f->cerrar(); });
    return f;
  });
  QStringList recibidas;
  kv::registrar_ventana("TfRotulosModal", "Rótulos de prueba", [&recibidas](QWidget* padre) -> QWidget* {
    auto* r = new Prueba(ModificadoresTeclas::Ninguno, padre);
    r->setObjectName("Rotulos");
    r->teclas->agregar(Qt::Key_F7, [r, &recibidas] {
      r->abrir_eleccion("TfBusquedaModal", [&recibidas] { recibidas << "eleccion:" + eleccion; });
    });
    r->teclas->agregar(Qt::Key_F5, [r] { r->abrir_hija("TfFormaModal"); });
    r->teclas->agregar(Qt::Key_Escape, [r] { r->cerrar(); });
    return r;
  });

  // The runs in the order they start. The labels window: F7, then F5, then Esc.
  int activaciones_antes = 0, activaciones_tras_busqueda = 0, activaciones_tras_forma = 0;
  QStringList recibidas_tras_busqueda;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* r = dynamic_cast<Prueba*>(d->findChild<QWidget*>("Rotulos"));
    EXPECT_NE(r, nullptr);
    if (!r) return int(QDialog::Rejected);
    activaciones_antes = r->activaciones;
    QTest::keyClick(r->A, Qt::Key_F7);
    recibidas_tras_busqueda = recibidas;
    activaciones_tras_busqueda = r->activaciones;
    QTest::keyClick(r->A, Qt::Key_F5);
    activaciones_tras_forma = r->activaciones;
    QTest::keyClick(r->A, Qt::Key_Escape);
    return int(QDialog::Accepted);
  });
  // The search, on top of it: the user types the code and Enter.
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* b = dynamic_cast<Prueba*>(d->findChild<QWidget*>("Busqueda"));
    EXPECT_NE(b, nullptr);
    if (!b) return int(QDialog::Rejected);
    EXPECT_EQ(b->activaciones, 1) << "shown is active, as a new MDI child is";
    QTest::keyClicks(b->A, "1001");
    QTest::keyClick(b->A, Qt::Key_Return);
    return int(QDialog::Accepted);
  });
  // The form: Esc.
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* f = dynamic_cast<Prueba*>(d->findChild<QWidget*>("Forma"));
    EXPECT_NE(f, nullptr);
    if (f) QTest::keyClick(f->A, Qt::Key_Escape);
    return int(QDialog::Accepted);
  });

  auto* vista = new Prueba;  // the invoice view, an MDI child
  kv::mostrar_hija(vista);
  EXPECT_EQ(kv::ejecutar_modal(kv::crear_ventana("TfRotulosModal", vista)), int(QDialog::Accepted));
  procesar();

  QStringList corridas;
  for (const auto& i : e.dialogos.registro())
    if (i.tipo == "ejecutar") corridas << i.texto;
  EXPECT_EQ(corridas, QStringList({"Rotulos", "Busqueda", "Forma"}));
  EXPECT_EQ(area.subWindowList().size(), 1) << "nothing opened behind the dialogs";
  EXPECT_EQ(recibidas_tras_busqueda, QStringList{"eleccion:1001"}) << "the choice is handed back when the search ends";
  EXPECT_EQ(recibidas, QStringList{"eleccion:1001"}) << "once";
  EXPECT_EQ(activaciones_antes, 1);
  EXPECT_EQ(activaciones_tras_busqueda, 2) << "back from the search the window is active again";
  EXPECT_EQ(activaciones_tras_forma, 3);
}

// A data module that opens a window has no opener to hand: the window the user works in is. The posting review
// (a modal window) asks to create a missing account; the account window runs on top of it, not behind.
TEST_F(Base, LaCuentaNuevaQuePideUnaVentanaModalCorreEncima) {
  e.conectar();
  kv::crear_modulos_datos(e.dm.get());
  e.dm->principal().es_administrador = true;
  kv::registrar_ventana("Tfnvacuenta", "Nueva cuenta", [](QWidget* padre) -> QWidget* {
    auto* w = new Prueba(ModificadoresTeclas::Ninguno, padre);
    w->setObjectName("NuevaCuenta");
    w->teclas->agregar(Qt::Key_Escape, [w] { w->cerrar(); });
    return w;
  });
  kv::registrar_ventana("TfRevisionModal", "Revisión de prueba", [](QWidget* padre) -> QWidget* {
    auto* w = new Prueba(ModificadoresTeclas::Ninguno, padre);
    w->setObjectName("Revision");
    w->teclas->agregar(Qt::Key_F7, [] { fdmcnt->valide_cuenta("11050599"); });
    return w;
  });
  e.dialogos.al_ejecutar([](QDialog* d) {
    QApplication::setActiveWindow(d);
    QTest::keyClick(d->findChild<QLineEdit*>("A"), Qt::Key_F7);
    return int(QDialog::Accepted);
  });
  e.dialogos.responder(true);  // "La cuenta especificada no existe. Desea Crearla?"
  e.dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d->findChild<QLineEdit*>("A"), Qt::Key_Escape);
    return int(QDialog::Accepted);
  });
  kv::ejecutar_modal(kv::crear_ventana("TfRevisionModal"));
  procesar();
  QStringList corridas;
  for (const auto& i : e.dialogos.registro())
    if (i.tipo == "ejecutar") corridas << i.texto;
  EXPECT_EQ(corridas, QStringList({"Revision", "NuevaCuenta"}));
  EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(Base, UnaVentanaSinFabricaDiceSuTituloEnLaBarra) {
  kv::registrar_ventana("TfFuturaPrueba", "Ventana futura");
  EXPECT_FALSE(kv::ventana_disponible("TfFuturaPrueba"));
  EXPECT_EQ(kv::crear_ventana("TfFuturaPrueba"), nullptr);
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: La ventana Ventana futura no está disponible todavía.");
  // A caption registered later never takes a factory away.
  kv::registrar_ventana("TfFuturaPrueba", "Ventana futura", [](QWidget*) -> QWidget* { return new QWidget; });
  kv::registrar_ventana("TfFuturaPrueba", "Ventana futura");
  EXPECT_TRUE(kv::ventana_disponible("TfFuturaPrueba"));
}

TEST(Construir, NombresOrdenDeTabulacionYCamposDeSoloLectura) {
  QWidget w;
  QLineEdit *codigo, *nombre, *clave;
  QPushButton* entrar;
  construir(&w, columna({formulario({{"&Usuario:", fila({campo(codigo, "TUsuario"),
                                                         campo(nombre, "TNomUsr", {.solo_lectura = true})})},
                                     {"&Clave:", campo(clave, "TClave", {.largo = 10, .clave = true})}}),
                         boton(entrar, "BitBtn1", "&Entrar")}));
  EXPECT_EQ(w.findChild<QLineEdit*>("TUsuario"), codigo);
  EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
  EXPECT_EQ(clave->maxLength(), 10);
  // Tab follows the reading order and skips the read-only name.
  EXPECT_EQ(codigo->nextInFocusChain(), nombre);
  EXPECT_EQ(nombre->focusPolicy(), Qt::NoFocus);
  // A long name shows from its start.
  nombre->resize(60, nombre->height());
  nombre->setText("DISTRIBUIDORA KETROVA DEMO S.A.S.");
  EXPECT_EQ(nombre->cursorPosition(), 0);
  EXPECT_TRUE(mnemonicos_repetidos(&w).empty());
  entrar->setText("&Cancelar");  // Alt+C now reaches two controls
  auto r = mnemonicos_repetidos(&w);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, QChar('c'));
}

}  // namespace
