// Windows opened from a modal window, reached inside the real main window the way the cashier does: the labels
// window of the invoice view runs modally, and the article search it opens runs modally on top of it (its keys
// reach it, its choice reaches the labels); the article list the voucher editor opens as a picker runs modally,
// and its quick form for a new article runs on top of it. Nothing of them lands behind the dialogs as an MDI child.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "accounting/edtmovimien.h"
#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "articles/articulos.h"
#include "articles/buscarti.h"
#include "articles/imprarticulo.h"
#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "customers/modcliente.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/app/acceso_teclado.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;

namespace {

class VentanasModales : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    principal = std::make_unique<Tfprincipal>();
    principal->terminar = [] {};
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_areas();
    // The log-in, as the cashier types it.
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
    e->dialogos.limpiar_registro();
  }
  void TearDown() override {
    if (!principal) return;
    principal->mdi->closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The MDI children, by object name, in the area's order.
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
  void teclear(QWidget* w, Qt::Key tecla) {
    QTest::keyClick(w, tecla);
    procesar();
  }
  // What the user was told.
  QStringList mensajes() const {
    QStringList r;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }
  // The modal runs so far, by the name of what ran.
  QStringList corridas() const {
    QStringList r;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo == "ejecutar") r << i.texto;
    return r;
  }

  // From the counter receipt: F8 opens the invoice search, the number typed and Enter, F4 opens the invoice view.
  Tfconsfactventa* abrir_vista_factura(const QString& numero) {
    QWidget* recibo = principal->mdi->subWindowList().front()->widget();
    teclear(recibo->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    auto* busqueda = activa<Tfbuscfactura>();
    EXPECT_NE(busqueda, nullptr) << hijas().join(",").toStdString();
    if (!busqueda) return nullptr;
    busqueda->RaNumero->click();
    busqueda->TxBuscar->setFocus();
    QTest::keyClicks(busqueda->TxBuscar, numero);
    teclear(busqueda->TxBuscar, Qt::Key_Return);
    int fila = -1;
    for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
      if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == numero) fila = r;
    EXPECT_GE(fila, 0) << numero.toStdString();
    if (fila < 0) return nullptr;
    busqueda->DBGrid1->setFocus();
    busqueda->DBGrid1->setCurrentIndex(busqueda->DBGrid1->model()->index(fila, 1));
    teclear(busqueda->DBGrid1, Qt::Key_F4);
    return activa<Tfconsfactventa>();
  }

  std::unique_ptr<Entorno> e;
  std::unique_ptr<Tfprincipal> principal;
};

// F8 in the invoice view: the labels of its marked article (2001) in a modal window; F9 there opens the article
// search on top of it, where the keys typed find "CAFE" and Enter picks it; the labels window takes the article as
// its next row.
TEST_F(VentanasModales, LaBusquedaDeArticulosDesdeLosRotulosDeLaFactura) {
  Tfconsfactventa* vista = abrir_vista_factura("00000009");
  ASSERT_NE(vista, nullptr);
  const QStringList antes = hijas();
  QStringList filas;
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* rotulos = d->findChild<Tfimprarticulo*>();
    EXPECT_NE(rotulos, nullptr);
    if (!rotulos) return int(QDialog::Rejected);
    rotulos->DBGridEh1->setFocus();
    teclear(rotulos->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(hijas(), antes) << "the search did not open behind the labels";
    for (int r = 0; r < rotulos->CRotulos->registros(); ++r)
      filas << rotulos->CRotulos->valor(r, "Articulo").toString().trimmed();
    teclear(QApplication::focusWidget(), Qt::Key_Escape);
    return int(QDialog::Rejected);
  });
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* busqueda = d->findChild<TFBuscarti*>();
    EXPECT_NE(busqueda, nullptr);
    if (!busqueda) return int(QDialog::Rejected);
    // The keys go where the cursor is, as in a search opened from the counter.
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == busqueda->EBuscar || foco == busqueda->DBGrid1);
    busqueda->RBDescripcion->click();
    busqueda->EBuscar->setFocus();
    QTest::keyClicks(busqueda->EBuscar, "cafe");
    teclear(busqueda->EBuscar, Qt::Key_Return);
    EXPECT_EQ(busqueda->CArticulos->texto("CODIGO").trimmed(), "1002");
    teclear(QApplication::focusWidget(), Qt::Key_Return);
    return int(QDialog::Accepted);
  });
  teclear(vista->ENumero, Qt::Key_F8);

  EXPECT_EQ(corridas(), QStringList({"fimprarticulo", "FBuscarti"}));
  EXPECT_EQ(filas, QStringList({"2001", "1002"})) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_EQ(hijas(), antes);
}

// F11 in the view of a posted invoice opens its voucher; a line on an inventory account asks for the article, whose
// button opens the article list as a picker. F5 there opens the quick form of a new article on top of it: typed and
// stored, the list shows it, and Enter hands it to the voucher line.
TEST_F(VentanasModales, LaFormaRapidaDesdeLaListaDeArticulosDelComprobante) {
  // The invoice's voucher as its posting leaves it.
  const QDate fecha = kv::valor_unico(fdm->Ketrova, "SELECT FACT_FECHA FROM FACTURAS WHERE FACT_ID = 60").toDate();
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
               "ENCO_CONCEPTO, ENCO_REFER, ENCO_TIPOREF, ENCO_IDREF, ENCO_USUARIO, ENCO_DESCONTABLE, ENCO_REPNIIF, "
               "ENCO_OK) VALUES (NEXT VALUE FOR GEN_COMPROBANTE_ID, 'CC', 'CC', '000090', ?, 'FACTURA FV00000009', "
               "'00000009', 31, 60, 'CAJERO', 'S', 'N', 'S')",
               {fecha.toString("yyyyMMdd")});
  // Vouchers of other modules may be changed here.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
               "('CONTABILIDAD', 'COMPROBANTES', 'MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS', 'SI') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  fdm->cargue_configuracion();
  Tfconsfactventa* vista = abrir_vista_factura("00000009");
  ASSERT_NE(vista, nullptr);
  teclear(vista->ENumero, Qt::Key_F11);
  auto* editor = activa<Tfedtmovimien>();
  ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString() << e->dialogos.textos().join(" | ").toStdString();

  // A line on the inventory account.
  kv::GrillaEdicion* g = editor->DBGridEh1;
  g->setFocus();
  if (g->dataset()->vacio()) g->insertar_linea();
  g->setCurrentIndex(g->model()->index(std::max(g->dataset()->posicion(), 0), g->modelo()->columna("CUEN_COD")));
  g->QAbstractItemView::edit(g->currentIndex());
  auto* celda = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(celda, nullptr) << (editor->isEnabled() ? "cell not open" : "editor disabled");
  QTest::keyClicks(celda, "143505");
  teclear(celda, Qt::Key_Return);
  ASSERT_TRUE(editor->GArticulo->isVisible()) << e->dialogos.textos().join(" | ").toStdString();

  const QStringList antes = hijas();
  bool en_lista = false;
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* lista = d->findChild<Tfarticulos*>();
    EXPECT_NE(lista, nullptr);
    if (!lista) return int(QDialog::Rejected);
    lista->DBGrid1->setFocus();
    teclear(lista->DBGrid1, Qt::Key_F5);
    EXPECT_EQ(hijas(), antes) << "the form did not open behind the list";
    // Back from the form the list shows the new article; Enter on it chooses it.
    for (int r = 0; r < lista->CArticulos->registros(); ++r)
      if (lista->CArticulos->valor(r, "ARTI_COD").toString().trimmed() == "9901") {
        en_lista = true;
        lista->DBGrid1->setCurrentIndex(lista->DBGrid1->model()->index(r, 0));
      }
    lista->DBGrid1->setFocus();
    teclear(lista->DBGrid1, Qt::Key_Return);
    return int(QDialog::Accepted);
  });
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* forma = d->findChild<Tfnvoarticulo*>();
    EXPECT_NE(forma, nullptr);
    if (!forma) return int(QDialog::Rejected);
    EXPECT_EQ(QApplication::focusWidget(), forma->ECodigo);
    QTest::keyClicks(forma->ECodigo, "9901");
    teclear(forma->ECodigo, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "ALFAJOR DE MANI");
    teclear(QApplication::focusWidget(), Qt::Key_Return);
    teclear(QApplication::focusWidget(), Qt::Key_Return);  // the unit as it comes
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "CBGrupo");
    teclear(QApplication::focusWidget(), Qt::Key_Down);  // the first group
    teclear(QApplication::focusWidget(), Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  editor->SBArticulo->click();
  procesar();

  EXPECT_EQ(corridas(), QStringList({"farticulos", "fnvoarticulo"}));
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '9901'").toString(),
            "ALFAJOR DE MANI");
  EXPECT_TRUE(en_lista) << "the list read again on coming back from the form";
  EXPECT_EQ(editor->EArticulo->text(), "9901");
  EXPECT_EQ(hijas(), antes);
  e->dialogos.responder(true);  // the voucher's unstored line is let go on closing
}

// The invoice view reached from the counter: Shift+F10 shows the principal of each line and hides it again;
// Shift+F12 on a line that left a backorder shows its number and line, on one that left none nothing; F5 and
// Esc close the panel and leave the view open.
TEST_F(VentanasModales, MandanteYPendienteEnLaVistaDeLaFactura) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO PENDIENTE_VENTAS (PEND_ID, PREF_PRE, PEND_NUMERO, PEND_FECHA, TERC_NIT) VALUES (77, 'PV', "
               "'00000031', CURRENT_DATE, '800123456')");
  kv::ejecutar(fdm->Ketrova,
               "UPDATE FACTURAS_DETALLE SET FADE_MANDANTE = '900555111', FADE_IDPEND = 77, FADE_ITEMPEND = 3 "
               "WHERE FACT_ID = 60 AND FADE_ITEM = 2");
  Tfconsfactventa* vista = abrir_vista_factura("00000009");
  ASSERT_NE(vista, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), vista->DBGrid1);
  auto columnas = [vista] { return vista->DBGrid1->tabla(false).titulos; };
  ASSERT_FALSE(columnas().contains("Mandante"));
  auto tecla = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
    procesar();
  };
  tecla(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_TRUE(columnas().contains("Mandante"));
  tecla(Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_FALSE(columnas().contains("Mandante"));

  // The first line left no backorder.
  tecla(Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_FALSE(vista->PPendiente->isVisible());
  tecla(Qt::Key_Down);
  tecla(Qt::Key_F12, Qt::ShiftModifier);
  ASSERT_TRUE(vista->PPendiente->isVisible());
  EXPECT_EQ(vista->PPendiente->title(), "Pendiente entregar");
  EXPECT_EQ(vista->EPendiente->text(), "PV00000031");
  EXPECT_EQ(vista->EItemPendiente->text(), "3");
  tecla(Qt::Key_F5);
  EXPECT_FALSE(vista->PPendiente->isVisible());
  vista->DBGrid1->setFocus();
  tecla(Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_TRUE(vista->PPendiente->isVisible());
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(vista->PPendiente->isVisible());
  EXPECT_EQ(activa<Tfconsfactventa>(), vista);
  EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
}

}  // namespace

// "Editar cliente" of the invoice view opens the customer editor on the invoice's customer, an MDI child beside it.
TEST_F(VentanasModales, EditarClienteDeLaVistaDeFacturaAbreElEditorDeClientes) {
  Tfconsfactventa* vista = abrir_vista_factura("00000009");
  ASSERT_NE(vista, nullptr);
  const QString nit = vista->CFactura->texto("TERC_NIT").trimmed();
  vista->SBEditarCliente->click();
  procesar();
  auto* editor = activa<Tfmodcliente>();
  ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString() << " " << mensajes().join(" | ").toStdString();
  EXPECT_EQ(editor->ENit->text().trimmed(), nit);
  EXPECT_TRUE(corridas().isEmpty()) << "an MDI child, not a modal run";
}

// The session ending the program (SIGTERM) leaves its windows open, here a receipt with its invoice read and an
// invoice view: main() then destroys the main window with them inside. Each goes while the main window is still
// whole: the next one activated updates the main window's Window menu, which used to run on members already
// destroyed and corrupted the memory, so that the program aborted in the application's destructor.
TEST_F(VentanasModales, LasVentanasAbiertasTerminanConLaPrincipalEntera) {
  QWidget* recibo = principal->mdi->subWindowList().front()->widget();
  auto* nrofac = recibo->findChild<QLineEdit*>("Nrofac");
  nrofac->setFocus();
  QTest::keyClicks(nrofac, "2");
  teclear(nrofac, Qt::Key_Tab);
  ASSERT_NE(abrir_vista_factura("00000009"), nullptr);
  ASSERT_GE(principal->mdi->subWindowList().size(), 2);
  QObject* ventana_principal = principal.get();
  QStringList sin_principal;
  for (QMdiSubWindow* s : principal->mdi->subWindowList())
    QObject::connect(s, &QObject::destroyed, [&, nombre = s->widget()->objectName()] {
      if (!qobject_cast<Tfprincipal*>(ventana_principal)) sin_principal << nombre;
    });
  principal.reset();
  EXPECT_TRUE(sin_principal.isEmpty()) << sin_principal.join(", ").toStdString();
}
