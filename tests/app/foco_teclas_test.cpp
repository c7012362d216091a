// The keyboard as the cashier uses it inside the real main window: after a modal window closes the keys reach the
// window that opened it; the keys the buttons show do what the buttons do; Ctrl+E and the menu letters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "accounting/edtmovimien.h"
#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "cash/buscfactura.h"
#include "cash/consrecicaja.h"
#include "cash/recicaja.h"
#include "customers/abonoscli.h"
#include "data/dataset.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/app/acceso_teclado.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

class FocoYTeclas : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    principal = std::make_unique<Tfprincipal>();
    principal->terminar = [] {};
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_areas();
    e->dialogos.al_ejecutar([this](QDialog* d) {
      auto* a = qobject_cast<Tfacceso*>(d);
      if (!a) return int(QDialog::Rejected);
      QApplication::setActiveWindow(a);
      kv::test::entrar_como_cajero(a, *e);
      return a->result();
    });
    principal->FormActivate();
    principal->show();
    QApplication::setActiveWindow(principal.get());
    fdm->principal().es_administrador = true;
    procesar();
    ASSERT_EQ(hijas(), QStringList({"frecicaja"})) << e->dialogos.textos().join(" | ").toStdString();
    recibo = qobject_cast<Tfrecicaja*>(principal->mdi->subWindowList().front()->widget());
    e->dialogos.limpiar_registro();
  }
  void TearDown() override {
    principal->mdi->closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  QStringList hijas() const {
    QStringList r;
    for (QMdiSubWindow* s : principal->mdi->subWindowList())
      if (s->widget()) r << s->widget()->objectName();
    return r;
  }
  template <class T>
  T* activa() const {
    QMdiSubWindow* s = principal->mdi->activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
  }
  // Keys go where the keyboard is, as they do for the user: to the control that has the focus.
  static QWidget* foco() { return QApplication::focusWidget(); }
  static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = foco();
    ASSERT_NE(f, nullptr) << "the keys go nowhere";
    QTest::keyClick(f, k, m);
    procesar();
  }
  static void escribir(const QString& texto) {
    QWidget* f = foco();
    ASSERT_NE(f, nullptr) << "the keys go nowhere";
    QTest::keyClicks(f, texto);
  }
  QStringList corridas() const {
    QStringList r;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo == "ejecutar") r << i.texto;
    return r;
  }
  // The keys are back on the counter: the next invoice number typed lands in its field.
  void las_teclas_vuelven_al_recibo() {
    procesar();
    EXPECT_EQ(QApplication::activeWindow(), principal.get());
    EXPECT_EQ(foco(), recibo->Nrofac) << (foco() ? foco()->objectName().toStdString() : "nothing");
    escribir("3");
    EXPECT_EQ(recibo->Nrofac->text(), "3");
    recibo->Nrofac->clear();
  }
  // A receipt for invoice FV 2, stored with F2; 'imprimir' acts on the print window.
  void guardar_recibo(const std::function<void(QDialog*)>& imprimir) {
    recibo->Nrofac->setFocus();
    escribir("2");
    tecla(Qt::Key_Tab);
    ASSERT_FALSE(recibo->Neto->text().isEmpty()) << e->dialogos.textos().join(" | ").toStdString();
    e->dialogos.al_ejecutar([&](QDialog* d) {
      EXPECT_EQ(d->objectName(), "fimprrecicaja");
      procesar();
      imprimir(d);
      return int(QDialog::Rejected);
    });
    tecla(Qt::Key_F2);
    ASSERT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM RECIBOS_CAJA").toInt(), 1)
        << e->dialogos.textos().join(" | ").toStdString();
  }

  // The view of the receipt stored for FV 2, the way a user reaches it from the counter: F8 the invoice search,
  // F7 the invoice's payments, F4 on the receipt. Each window is checked with 'revisar' when it shows.
  Tfconsrecicaja* abrir_vista_recibo(const std::function<void(QWidget*)>& revisar) {
    guardar_recibo([](QDialog*) { tecla(Qt::Key_Escape); });
    revisar(recibo);
    recibo->Nrofac->setFocus();
    fdm->hoy = [] { return QDate(2026, 11, 12); };  // the search's days are those of the demo's invoices
    tecla(Qt::Key_F8);
    auto* busqueda = activa<Tfbuscfactura>();
    EXPECT_NE(busqueda, nullptr) << hijas().join(",").toStdString();
    if (!busqueda) return nullptr;
    revisar(busqueda);
    busqueda->RaNumero->click();
    busqueda->TxBuscar->setFocus();
    escribir("00000002");
    tecla(Qt::Key_Return);
    busqueda->DBGrid1->setFocus();
    for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
      if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == "00000002")
        busqueda->DBGrid1->setCurrentIndex(busqueda->DBGrid1->model()->index(r, 1));
    tecla(Qt::Key_F7);
    auto* abonos = activa<Tfabonoscli>();
    EXPECT_NE(abonos, nullptr) << hijas().join(",").toStdString();
    if (!abonos) return nullptr;
    revisar(abonos);
    abonos->DBGridEh1->setFocus();
    for (int r = 0; r < abonos->CAbonos->registros(); ++r)
      if (abonos->CAbonos->valor(r, "TIPOAB").toInt() == 61)
        abonos->DBGridEh1->setCurrentIndex(abonos->DBGridEh1->model()->index(r, 0));
    tecla(Qt::Key_F4);
    auto* vista = activa<Tfconsrecicaja>();
    EXPECT_NE(vista, nullptr) << hijas().join(",").toStdString() << e->dialogos.textos().join(" | ").toStdString();
    if (vista) revisar(vista);
    return vista;
  }
  // F11 in the receipt view: the receipt's voucher in the editor, which may change it.
  Tfedtmovimien* abrir_editor(Tfconsrecicaja* vista) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('CONTABILIDAD', 'COMPROBANTES', 'MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS', "
                 "'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    fdm->cargue_configuracion();
    vista->SBImprimir->setFocus();
    tecla(Qt::Key_F11);
    auto* editor = activa<Tfedtmovimien>();
    EXPECT_NE(editor, nullptr) << hijas().join(",").toStdString() << e->dialogos.textos().join(" | ").toStdString();
    return editor;
  }

  std::unique_ptr<Entorno> e;
  std::unique_ptr<Tfprincipal> principal;
  Tfrecicaja* recibo = nullptr;
};

// The receipt's print ends in a message (no layout for its prefix): the next receipt starts with the keys on it.
TEST_F(FocoYTeclas, TrasUnaImpresionQueTerminaEnMensaje) {
  kv::ejecutar(fdm->Ketrova, "DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 61");
  kv::ejecutar(fdm->Ketrova, "DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 61");
  kv::ejecutar(fdm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 61");
  guardar_recibo([&](QDialog*) {
    tecla(Qt::Key_F2);
    EXPECT_TRUE(e->dialogos.vio("formato")) << e->dialogos.textos().join(" | ").toStdString();
  });
  las_teclas_vuelven_al_recibo();
}

// The print options come back to the print window, and the print window back to the counter.
TEST_F(FocoYTeclas, TrasLasOpcionesDeImpresion) {
  // The preview offers the options; the print window waits for another copy after a print.
  for (const char* sql :
       {"UPDATE OR INSERT INTO CONFIGURACION VALUES ('CAJA', 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', "
        "'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        "UPDATE OR INSERT INTO CONFIGURACION VALUES ('CAJA', 'DOCUMENTOS', 'ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL "
        "DOCUMENTO', 'SI') MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)"})
    kv::ejecutar(fdm->Ketrova, sql);
  fdm->cargue_configuracion();
  bool opciones = false;
  guardar_recibo([&](QDialog* impresion) {
    e->dialogos.al_ejecutar([&](QDialog*) {
      opciones = true;
      return int(QDialog::Rejected);
    });
    tecla(Qt::Key_F10);  // the general layout
    procesar();
    EXPECT_EQ(QApplication::activeWindow(), impresion);
    EXPECT_TRUE(foco() && impresion->isAncestorOf(foco()));
    // Esc reaches the print window and closes it.
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(impresion->isVisible());
  });
  EXPECT_TRUE(opciones) << e->dialogos.textos().join(" | ").toStdString();
  las_teclas_vuelven_al_recibo();
}

// The invoice search: its choice comes back to the counter with the keys on the amount.
TEST_F(FocoYTeclas, TrasLaBusquedaDeFacturas) {
  recibo->Nrofac->setFocus();
  fdm->hoy = [] { return QDate(2026, 11, 12); };  // the search's days are those of the demo's invoices
  tecla(Qt::Key_F8);
  auto* busqueda = activa<Tfbuscfactura>();
  ASSERT_NE(busqueda, nullptr) << hijas().join(",").toStdString();
  busqueda->RaNumero->click();
  busqueda->TxBuscar->setFocus();
  escribir("00000002");
  tecla(Qt::Key_Return);
  busqueda->DBGrid1->setFocus();
  for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
    if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == "00000002")
      busqueda->DBGrid1->setCurrentIndex(busqueda->DBGrid1->model()->index(r, 1));
  tecla(Qt::Key_Return);
  procesar();
  EXPECT_EQ(hijas(), QStringList({"frecicaja"}));
  EXPECT_EQ(QApplication::activeWindow(), principal.get());
  EXPECT_EQ(recibo->Nrofac->text(), "00000002");
  EXPECT_EQ(foco(), recibo->Recibido) << (foco() ? foco()->objectName().toStdString() : "nothing");
}

// Ctrl+E runs the cash count while a text field has the focus; the menu letters are not shared.
TEST_F(FocoYTeclas, CtrlEConUnCampoDeTextoYLetrasDelMenu) {
  recibo->Nrofac->setFocus();
  ASSERT_EQ(foco(), recibo->Nrofac);
  e->dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  tecla(Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(corridas(), QStringList({"fcuadcaja"})) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(recibo->Nrofac->text().isEmpty());

  QMap<QChar, QStringList> letras;
  static const QRegularExpression mnemonico("&([^&])");
  for (QAction* a : principal->menuBar()->actions()) {
    auto m = mnemonico.match(a->text());
    if (m.hasMatch()) letras[m.captured(1).toUpper().at(0)] << a->text();
  }
  for (auto it = letras.cbegin(); it != letras.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << it.value().join(", ").toStdString();
}

// The captions of a window's buttons that show a key its key table does not answer.
QStringList teclas_sin_accion(QWidget* ventana) {
  static const QRegularExpression tecla(R"(^(F(\d{1,2})|Esc) ?:)");
  auto* tabla = ventana->findChild<kv::TablaTeclas*>(QString(), Qt::FindDirectChildrenOnly);
  QStringList r;
  for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
    auto m = tecla.match(b->text());
    if (!m.hasMatch() || !b->isVisibleTo(ventana)) continue;
    const int k = m.captured(2).isEmpty() ? int(Qt::Key_Escape) : int(Qt::Key_F1) + m.captured(2).toInt() - 1;
    if (!tabla || !tabla->contiene(k)) r << b->text();
  }
  return r;
}

// Every key a button shows, pressed once on the way a user takes from the counter: the payments of an invoice
// (F4 opens the receipt), the receipt view (F8 its crossings, F7 the accounts crossing, F11 the voucher) and the
// voucher editor (F8 its notes, F3 the deletion, which a receipt's voucher refuses; Esc after a click on the NIIF
// tab).
TEST_F(FocoYTeclas, CadaTeclaDeUnBotonHaceLoQueElBoton) {
  QStringList sin_accion;
  auto revisar = [&](QWidget* w) {
    for (const QString& t : teclas_sin_accion(w)) sin_accion << w->objectName() + " " + t;
  };
  Tfconsrecicaja* vista = abrir_vista_recibo(revisar);
  ASSERT_NE(vista, nullptr);

  tecla(Qt::Key_F8);
  EXPECT_TRUE(vista->GCruces->isVisible()) << "F8 shows the crossings";
  vista->SBSalirCruces->click();
  tecla(Qt::Key_F7);
  EXPECT_TRUE(vista->ACruceCuentas->isVisible()) << "F7 shows the accounts crossing";
  tecla(Qt::Key_Escape);
  EXPECT_EQ(activa<Tfconsrecicaja>(), vista) << "Esc on the panel hides the panel only";
  auto* editor = abrir_editor(vista);
  ASSERT_NE(editor, nullptr);
  revisar(editor);

  tecla(Qt::Key_F8);
  EXPECT_TRUE(hijas().contains("fnotasdoc"))
      << hijas().join(",").toStdString() << " | " << e->dialogos.textos().join(" | ").toStdString() << " | "
      << (foco() ? foco()->objectName().toStdString() : "-");
  if (auto* notas = activa<kv::Ventana>(); notas && notas->objectName() == "fnotasdoc") {
    revisar(notas);
    notas->cerrar();
    procesar();
  }
  ASSERT_EQ(activa<Tfedtmovimien>(), editor);
  e->dialogos.limpiar_registro();
  editor->DBEdit4->setFocus();
  tecla(Qt::Key_F3);
  EXPECT_TRUE(e->dialogos.vio("para borrar el comprobante")) << e->dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(activa<Tfedtmovimien>(), editor);

  // A click on the NIIF tab, then Esc: the editor closes.
  QTabBar* pestanas = editor->PageControl1->tabBar();
  QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(1).center());
  procesar();
  ASSERT_EQ(editor->PageControl1->currentIndex(), 1) << e->dialogos.textos().join(" | ").toStdString();
  QPointer<Tfedtmovimien> vivo(editor);
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(vivo && vivo->isVisible()) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(sin_accion.join(" | ").toStdString(), "");
}

}  // namespace

namespace {

// The voucher editor of a receipt: a template chosen in its search is asked about once, even when the question's
// box hands the keys back to the main window (which activates the editor again); a local book out of balance
// keeps the NIIF page closed after its message.
TEST_F(FocoYTeclas, ElEditorPreguntaUnaVezPorLaPlantillaYNoAbreNiifDescuadrado) {
  Tfconsrecicaja* vista = abrir_vista_recibo([](QWidget*) {});
  ASSERT_NE(vista, nullptr);
  auto* editor = abrir_editor(vista);
  ASSERT_NE(editor, nullptr);
  ASSERT_GT(editor->CDetalle->registros(), 0);

  // The seam may show boxes after this test's body has ended (windows closing): the flag outlives it.
  auto volteada = std::make_shared<bool>(false);
  e->dialogos.al_mostrar([this, volteada](const kv::test::Interaccion& i) {
    if (i.tipo != "pregunta" || *volteada) return;
    // The box takes the keys, and gives them back to the main window when it closes.
    *volteada = true;
    QApplication::setActiveWindow(nullptr);
    procesar();
    QApplication::setActiveWindow(principal.get());
    procesar();
  });
  e->dialogos.limpiar_registro();
  e->dialogos.responder(true);
  editor->SBPlantilla->click();
  procesar();
  auto* busqueda = activa<kv::Ventana>();
  ASSERT_TRUE(busqueda && busqueda->objectName() == "fbuscplantilla") << hijas().join(",").toStdString();
  busqueda->findChild<kv::Grilla*>("DBGrid1")->setFocus();
  tecla(Qt::Key_Return);
  procesar();
  ASSERT_EQ(activa<Tfedtmovimien>(), editor) << hijas().join(",").toStdString();
  EXPECT_EQ(e->dialogos.textos().filter("Al traer la plantilla").size(), 1)
      << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());

  // Out of balance: one more debit typed into the local grid.
  kv::GrillaEdicion* g = editor->DBGridEh1;
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, g->modelo()->columna("CODE_DEBITO")));
  g->QAbstractItemView::edit(g->currentIndex());
  auto* celda = qobject_cast<QLineEdit*>(foco());
  ASSERT_NE(celda, nullptr);
  celda->selectAll();
  QTest::keyClicks(celda, "999999");
  tecla(Qt::Key_Return);
  e->dialogos.limpiar_registro();
  QTabBar* pestanas = editor->PageControl1->tabBar();
  QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(1).center());
  procesar();
  EXPECT_TRUE(e->dialogos.vio("No puede grabar un comprobante descuadrado"))
      << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->PageControl1->currentIndex(), 0) << "the NIIF page stays closed";
  e->dialogos.responder(true);  // the unstored lines are let go on closing
}

}  // namespace
