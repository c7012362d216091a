// The cashier's invoice search on the demo invoices: what each search option finds, that text meant to break
// the query finds nothing and changes nothing, the hand-back of the chosen invoice to the receipt window, the
// keys (and that the same keys with Alt, Ctrl or Shift do nothing), access, the refresh timer and row colours.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "cash/registro.h"
#include "data/dataset.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using kv::test::abiertas;
using kv::test::Entorno;

namespace {

// Drives the invoice search window with clicks and keys, as a cashier would, and compares its
// dataset, grid and focus with what the demo data should give. Settings and the selection flag are
// set before the window opens, and the choice comes back through the shared fields of the data
// modules, so a test prepares those, opens, acts and then reads them. The function here registers
// factories for three windows that note the key they were handed and return null, which also shows
// what the search does when a window does not open.
void registrar_testigos() {
  abiertas().clear();
  kv::registrar_ventana("Tfabonoscli", "Tfabonoscli", [](QWidget*) -> QWidget* {
    abiertas() << "Tfabonoscli " + fdm->tipo_doc + "/" + fdm->id_doc;
    return nullptr;
  });
  kv::registrar_ventana("Tfcrucesdoc", "Tfcrucesdoc", [](QWidget*) -> QWidget* {
    abiertas() << "Tfcrucesdoc " + fdm->tipo_doc + "/" + fdm->id_doc;
    return nullptr;
  });
  kv::registrar_ventana("Tfconsfactventa", "Tfconsfactventa", [](QWidget*) -> QWidget* {
    abiertas() << "Tfconsfactventa " + fdmfact->id_factura;
    return nullptr;
  });
}

class BuscFactura : public ::testing::Test {
 protected:
  // Gives the tests a common start: a fixed day, branch 1, point of sale 1, known settings and the
  // access right the window asks for. The data modules are created before anything is written
  // through them, and a test that needs another value changes it after this.
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    fdm->hoy = [] { return QDate(2026, 11, 17); };
    fdm->sucursal = 1;
    fdm->principal().punto_venta = "1";
    ajuste("FACTURACION", "FACTURAS", "RESALTAR FACTURAS SIN IMPRIMIR EN BUSQUEDA DE FACTURAS", "NO");
    ajuste("FACTURACION", "FACTURAS", "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA", "NO");
    ajuste("FACTURACION", "FACTURAS", "BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR", "NO");
    ajuste("FACTURACION", "FACTURAS", "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS", "0");
    ajuste("CAJA", "RECIBOS", "MOSTRAR EN TORNEL FACTURAS SOLO DEL PUNTO DE VENTA O DE LA AGENCIA ASIGNADA AL USUARIO",
           "AGENCIA");
    // Without this right the window refuses to open for CAJERO, as the access test shows by
    // deleting it.
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', 'FACTURACION', 21, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
    kv::registrar_ventanas_cash();
  }
  // The window goes while the environment in e still exists. If it closed itself the pointer is
  // null and nothing is deleted.
  void TearDown() override { delete ventana; }

  // Writes the setting whether or not its row exists, then loads the configuration again so that
  // fdm works with the new value. A test changes it before opening the window it is meant for.
  void ajuste(const QString& mod, const QString& cat, const QString& prop, const QString& valor) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {mod, cat, prop, valor});
    fdm->cargue_configuracion();
  }

  // Returns null when the window refuses to open, so a test asserts on the result before touching
  // ventana. It is made the active window because the tests move the focus and check where it
  // lands.
  Tfbuscfactura* abrir() {
    QWidget* w = kv::crear_ventana("Tfbuscfactura");
    ventana = qobject_cast<Tfbuscfactura*>(w);
    if (ventana) {
      ventana->show();
      QApplication::setActiveWindow(ventana);
    }
    return ventana;
  }

  // Prefix and number of the rows found, in the grid's order.
  QStringList encontradas() const {
    // Read from the dataset and not from the painted grid, so a row counts even when it is
    // scrolled out of view.
    QStringList r;
    kv::ClientDataSet* ds = ventana->CBusccomp;
    for (int i = 0; i < ds->registros(); ++i)
      r << ds->valor(i, "PREF_PRE").toString() + ds->valor(i, "FACT_NUMERO").toString();
    return r;
  }

  // The search as the cashier makes it: the option and the box clicked, the text typed, Enter.
  void buscar(int opcion, const QString& texto, bool cualquier_posicion) {
    (opcion == 0 ? ventana->RaNumero : opcion == 1 ? ventana->RaTercero : ventana->RaTercera)->click();
    // A click toggles the box, so it is clicked only when its state differs from the one wanted.
    if (ventana->CkDesorden->isChecked() != cualquier_posicion) ventana->CkDesorden->click();
    ventana->TxBuscar->setFocus();
    ventana->TxBuscar->selectAll();
    // The old text is rubbed out with a key of its own. With an empty search text nothing is typed
    // afterwards, and the text of the previous search would otherwise stay.
    QTest::keyClick(ventana->TxBuscar, Qt::Key_Backspace);
    QTest::keyClicks(ventana->TxBuscar, texto);
    QTest::keyClick(ventana->TxBuscar, Qt::Key_Return);
  }

  // Makes the row of this number the current one and gives the grid the focus, so that the keys
  // that follow act on that invoice. A number not in the list marks the test as failed but does
  // not stop it.
  void ir_a(const QString& numero) {
    kv::ClientDataSet* ds = ventana->CBusccomp;
    for (int i = 0; i < ds->registros(); ++i)
      if (ds->valor(i, "FACT_NUMERO").toString() == numero) {
        ventana->DBGrid1->setCurrentIndex(ventana->DBGrid1->model()->index(i, 1));
        ventana->DBGrid1->setFocus();
        return;
      }
    ADD_FAILURE() << "no está la factura " << numero.toStdString();
  }

  // Delivers the pending deferred deletes first; without that, a window closed with deleteLater
  // would still seem open.
  bool cerrada() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ventana.isNull();
  }

  std::unique_ptr<Entorno> e;
  QPointer<Tfbuscfactura> ventana;
};

TEST_F(BuscFactura, LaPrimeraListaEsDeLaAgenciaYBuscarPasaAlPuntoDeVenta) {
  ajuste("CAJA", "RECIBOS", "MOSTRAR EN TORNEL FACTURAS SOLO DEL PUNTO DE VENTA O DE LA AGENCIA ASIGNADA AL USUARIO",
         "PUNTO");
  // Branch 2 and point of sale 1 give different lists, so the test can tell which of the two
  // limits is in force.
  fdm->sucursal = 2;  // a user of the northern branch who sells at the main point of sale
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->FecIni->date(), QDate(2026, 11, 14));
  EXPECT_EQ(ventana->FecFin->date(), QDate(2026, 11, 17));
  EXPECT_TRUE(ventana->RaTercero->isChecked());
  EXPECT_TRUE(ventana->CkDesorden->isChecked());
  EXPECT_EQ(ventana->lugar(), 2);
  // Although the setting asks for the point of sale, the first list is limited by the branch:
  // lugar() is 2, the user's branch.
  EXPECT_EQ(encontradas(), QStringList{"FVN00000001"});

  ventana->SBBuscar->click();
  // A point of sale is passed as a negative number and a branch as a positive one, so -1 is point
  // of sale 1 and not branch 1.
  EXPECT_EQ(ventana->lugar(), -1);
  EXPECT_EQ(encontradas(), QStringList({"FV00000006", "FV00000005", "FV00000004", "FV00000003"}));
  EXPECT_EQ(ventana->focusWidget(), ventana->ckfiltro);
}

TEST_F(BuscFactura, BuscaPorNumeroTerceroYVendedor) {
  ASSERT_TRUE(abrir());
  // Invoices 1 and 2 are older than the default start of 14 November and come in only with the
  // earlier date.
  ventana->FecIni->setDate(QDate(2026, 11, 1));
  struct Caso {
    int opcion;
    QString texto;
    bool cualquiera;
    QStringList esperadas;
  } casos[] = {
      {0, "4", false, {"FV00000004"}},
      {0, "fv5", false, {"FV00000005"}},
      {0, "00000002", false, {"FV00000002"}},
      {0, "0000000", true, {"FV00000006", "FV00000005", "FV00000004", "FV00000003", "FV00000002", "FV00000001"}},
      {1, "PEREZ", true, {"FV00000002"}},
      {1, "perez", false, {}},
      {1, "juan carlos", false, {"FV00000002"}},
      {1, "tornillo", true, {"FV00000006", "FV00000001"}},
      {2, "2", false, {"FV00000004"}},
      {1, "", true, {"FV00000006", "FV00000005", "FV00000004", "FV00000003", "FV00000002", "FV00000001"}},
  };
  // The cases run in one window, one after another. A number can be typed without its leading
  // zeros and with its prefix, as \"fv5\" shows. For the customer, the box decides where the text
  // may stand: \"perez\" finds nothing from the start of the name, while \"juan carlos\" finds
  // that same invoice. Upper and lower case count alike, and an empty text finds every invoice
  // between the dates.
  for (const auto& c : casos) {
    buscar(c.opcion, c.texto, c.cualquiera);
    EXPECT_EQ(encontradas(), c.esperadas) << c.opcion << " '" << c.texto.toStdString() << "'";
  }
  EXPECT_EQ(ventana->lugar(), 1) << "FVN00000001 belongs to the other branch";
}

TEST_F(BuscFactura, ElTextoDeInyeccionNoEncuentraNadaNiCambiaNada) {
  ASSERT_TRUE(abrir());
  ventana->FecIni->setDate(QDate(2026, 11, 1));
  auto contar = [] { return kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM FACTURAS").toInt(); };
  const int antes = contar();
  for (const QString& texto :
       {QString("1' OR '1'='1"), QString("x'; DELETE FROM FACTURAS; --"), QString("' OR 1=1) --")}) {
    // Each text goes through the three options with the box on and off, since each option searches
    // another column.
    for (int opcion = 0; opcion < 3; ++opcion)
      for (bool cualquiera : {true, false}) {
        buscar(opcion, texto, cualquiera);
        EXPECT_TRUE(encontradas().isEmpty()) << texto.toStdString() << " " << opcion;
      }
  }
  EXPECT_EQ(contar(), antes);
  // The count would not notice a changed row, so the name on one invoice is read as well.
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT FACT_NOMCLIENTE FROM FACTURAS WHERE FACT_ID = 1").toString(),
            "FERRETERIA EL TORNILLO S.A.S.");

  // The column is compared with the procedure's own list: anything else finds nothing, even with no text.
  auto filas = [](const QString& columna) {
    return kv::filas(fdm->Ketrova, "SELECT * FROM BUSQUEDA_FACTURAS_REC(1, ?, ?, '', ?, 'S')",
                     {QDate(2026, 11, 1), QDate(2026, 11, 30), columna})
        .size();
  };
  // The accepted column has to find the six invoices first; otherwise the zeros below could come
  // from wrong dates or a wrong branch.
  EXPECT_EQ(filas("fact_nomcliente"), 6u);
  for (const QString& columna :
       {QString("fact_nomcliente' OR '1'='1"), QString("TERC_NIT"), QString("1=1"), QString("fact_total"), QString()})
    EXPECT_EQ(filas(columna), 0u) << columna.toStdString();
}

TEST_F(BuscFactura, TerceraOpcionSegunOrdenDelClienteYReferencia) {
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_DETCLINOM = 'SUCURSAL CENTRO' WHERE FACT_ID = 5");
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ORDENCLI = 'OC-778' WHERE FACT_ID = 4");
  struct Caso {
    QString orden, referencia, opcion, columna, texto;
    QStringList esperadas;
  } casos[] = {
      {"NO", "NO", "Vended&or", "vend_cod", "1", {"FV00000006", "FV00000005", "FV00000003"}},
      {"SI", "NO", "&Orden cliente", "fact_ordencli", "oc-7", {"FV00000004"}},
      {"NO", "SI", "&Referencia", "fact_detclinom", "sucursal", {"FV00000005"}},
      {"SI", "SI", "&Referencia", "fact_detclinom", "sucursal", {"FV00000005"}},
  };
  // Both settings change the third option. When both are on the customer reference wins, so the
  // last two cases expect the same caption, column and invoice.
  for (const auto& c : casos) {
    ajuste("FACTURACION", "FACTURAS", "PREGUNTAR ORDEN DEL CLIENTE EN FACTURA", c.orden);
    ajuste("FACTURACION", "FACTURAS", "BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR", c.referencia);
    ASSERT_TRUE(abrir());
    EXPECT_EQ(ventana->RaTercera->text(), c.opcion);
    // The caption brings its own Alt key and changes with the settings, so a clash with another
    // control could appear in just one of the combinations.
    auto repetidos = kv::ui::mnemonicos_repetidos(ventana);
    EXPECT_TRUE(repetidos.empty()) << "Alt+" << QString(repetidos.empty() ? QChar() : repetidos[0].first).toStdString()
                                   << " on " << (repetidos.empty() ? "" : repetidos[0].second.join(", ").toStdString());
    ventana->set_opcion_busqueda(2);
    EXPECT_EQ(ventana->columna_busqueda(), c.columna);
    int col = ventana->DBGrid1->modelo()->columna("FACT_DETCLINOM");
    // The customer detail column is shown only when the search goes by it.
    EXPECT_EQ(ventana->DBGrid1->isColumnHidden(col), c.referencia != "SI");
    buscar(2, c.texto, false);
    EXPECT_EQ(encontradas(), c.esperadas) << c.columna.toStdString();
    // The next case opens a window of its own, which must be created under the new settings.
    // Opening it overwrites the pointer, so the old window has to go first.
    delete ventana;
  }
}

TEST_F(BuscFactura, EnModoSeleccionEnterDevuelveLaFacturaYCierra) {
  fdm->modo_mantenimiento = true;
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(ventana->modo_seleccion());
  // The flag is taken once, at opening, and cleared there. Left on, it would put the next window
  // that reads it in selection mode too.
  EXPECT_FALSE(fdm->modo_mantenimiento);
  EXPECT_TRUE(ventana->SBSelecciona->isVisibleTo(ventana));

  // With the filter row shown Enter belongs to the filters.
  ventana->ckfiltro->setChecked(true);
  ir_a("00000004");
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Return);
  EXPECT_FALSE(cerrada());
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());

  ventana->ckfiltro->setChecked(false);
  ir_a("00000004");
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Return);
  // What is handed back is the invoice's internal id, FACT_ID 4, and not its number 00000004.
  EXPECT_EQ(fdmfact->id_factura, "4");
  EXPECT_TRUE(cerrada());
}

TEST_F(BuscFactura, SeleccionarSinResultadoDevuelveUnaClaveVacia) {
  fdm->modo_mantenimiento = true;
  // An old value is put there so the test can tell an empty key that was written from a field
  // nobody touched.
  fdmfact->id_factura = "previa";
  ASSERT_TRUE(abrir());
  buscar(1, "NADIE SE LLAMA ASI", true);
  ASSERT_TRUE(encontradas().isEmpty());
  ventana->SBSelecciona->click();
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  EXPECT_TRUE(cerrada());
}

TEST_F(BuscFactura, FueraDeSeleccionEnterAbreLaVistaDeLaFactura) {
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(ventana->SBSelecciona->isVisibleTo(ventana));
  ir_a("00000005");
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Return);
  // The view is a top-level window that the test has no pointer to, so it is looked up by its
  // class among the open ones.
  Tfconsfactventa* vista = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<Tfconsfactventa*>(w)) vista = v;
  ASSERT_NE(vista, nullptr) << fdm->barra()->texto().toStdString();
  EXPECT_EQ(vista->ENumero->text(), "FV 00000005");
  EXPECT_TRUE(fdmfact->id_factura.isEmpty()) << "the receipt window must not take it as a choice";
  EXPECT_FALSE(cerrada());
  // The fixture deletes only the search window; the view belongs to this test.
  delete vista;
}

TEST_F(BuscFactura, LasTeclasConAltCtrlOShiftNoHacenNada) {
  // Called after the fixture has registered the real windows, so that these factories are the ones
  // F4, F7 and F8 reach.
  registrar_testigos();
  fdm->modo_mantenimiento = true;
  ASSERT_TRUE(abrir());
  ir_a("00000004");
  const std::pair<int, Qt::KeyboardModifiers> teclas[] = {
      {Qt::Key_F7, Qt::ControlModifier},   {Qt::Key_F8, Qt::ShiftModifier},       {Qt::Key_F4, Qt::AltModifier},
      {Qt::Key_F4, Qt::ControlModifier},   {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Return, Qt::ShiftModifier},
      {Qt::Key_Escape, Qt::ShiftModifier}, {Qt::Key_F12, Qt::ControlModifier}};
  // The keys go out in a row and are judged together below. A single one that acted would leave an
  // entry in the list, a key in id_factura, the focus in the search box or a closed window.
  for (auto [tecla, mod] : teclas) QTest::keyClick(ventana->DBGrid1, Qt::Key(tecla), mod);
  EXPECT_TRUE(abiertas().isEmpty()) << abiertas().join(", ").toStdString();
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  EXPECT_NE(ventana->focusWidget(), ventana->TxBuscar);
  EXPECT_FALSE(cerrada());

  QTest::keyClick(ventana->DBGrid1, Qt::Key_F7);
  QTest::keyClick(ventana->DBGrid1, Qt::Key_F8);
  QTest::keyClick(ventana->DBGrid1, Qt::Key_F4);
  // The first two windows get the document as type and id, 31/4, and the invoice view gets the id
  // alone. The fields are filled before the window is created, since the factories read them at
  // that moment.
  EXPECT_EQ(abiertas(), QStringList({"Tfabonoscli 31/4", "Tfcrucesdoc 31/4", "Tfconsfactventa 4"}));
  EXPECT_TRUE(fdm->tipo_doc.isEmpty() && fdm->id_doc.isEmpty() && fdmfact->id_factura.isEmpty())
      << "keys handed over to windows that did not open are taken back";

  // Shift does not block F12, unlike the other keys tried with it above; with Ctrl the same key
  // did nothing.
  QTest::keyClick(ventana->DBGrid1, Qt::Key_F12, Qt::ShiftModifier);
  EXPECT_EQ(ventana->focusWidget(), ventana->TxBuscar);
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Escape);
  EXPECT_TRUE(cerrada());
}

TEST_F(BuscFactura, SinAccesoSeCierraConElMensaje) {
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE ACUS_MODULO = 'FACTURACION' AND ACUS_OPCION = 21");
  fdm->modo_mantenimiento = true;
  EXPECT_EQ(abrir(), nullptr);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  // The flag was set for a window that never opened, so the refusal has to clear it as well.
  EXPECT_FALSE(fdm->modo_mantenimiento) << "a later search must not start in selection mode";
}

TEST_F(BuscFactura, ElTemporizadorRefrescaLaListaSinPerderLaFila) {
  ajuste("FACTURACION", "FACTURAS", "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS", "2");
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(ventana->Timer1->isActive());
  // The setting is in seconds and the timer counts in milliseconds.
  EXPECT_EQ(ventana->Timer1->interval(), 2000);
  ir_a("00000004");
  kv::ejecutar(
      fdm->Ketrova,
      "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, "
      "FACT_TOTAL) VALUES (50, 'FV', '00000050', DATE '2026-11-17', '222222222222', 'CONSUMIDOR FINAL', 1, 1000)");
  // The handler is called directly, so the test does not wait two seconds for the timer.
  ventana->Timer1Timer();
  EXPECT_EQ(encontradas().first(), "FV00000050");
  // The new invoice enters at the top and pushes the others down one place. The current row must
  // follow the invoice and not the row number.
  EXPECT_EQ(ventana->CBusccomp->texto("FACT_NUMERO"), "00000004");
  delete ventana;

  ajuste("FACTURACION", "FACTURAS", "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS", "0");
  ASSERT_TRUE(abrir());
  // A running QTimer with an interval of 0 fires whenever the event loop is idle, so 0 has to mean
  // that it is not started.
  EXPECT_FALSE(ventana->Timer1->isActive()) << "a period of 0 never fires";
  delete ventana;

  ajuste("FACTURACION", "FACTURAS", "NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS", "1.5");
  // The number of seconds must be whole. Any other text makes the creation of the window fail, so
  // it is created here directly and not through abrir().
  EXPECT_THROW(kv::crear_ventana("Tfbuscfactura"), std::runtime_error);
}

TEST_F(BuscFactura, ColoresDeLasFilas) {
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ESTADO = 1 WHERE FACT_ID = 3");
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ESTADO = 3 WHERE FACT_ID = 4");
  kv::ejecutar(fdm->Ketrova, "UPDATE FACTURAS SET FACT_ESTADO = 2 WHERE FACT_ID = 6");
  // Invoices 3 and 4 count as printed from here on. Number 5 is left as it was, to be the
  // unprinted one in the second half. Type 31 is the document type of the invoices.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE COPIAS_DOCUMENTO SET CPDO_COPIAS = 2 WHERE TIDO_COD = 31 AND CPDO_IDDOC IN (3, 4)");
  auto colores = [&] {
    std::map<QString, QColor> r;
    kv::TablaGrilla t = ventana->DBGrid1->tabla(false);
    // Keyed by the invoice number, the second column, with the text colour of that same cell.
    for (const auto& f : t.filas) r[f.at(1).texto] = f.at(1).color;
    return r;
  };
  ASSERT_TRUE(abrir());
  auto sin_resaltar = colores();
  EXPECT_EQ(sin_resaltar["00000003"], QColor(0, 128, 0));
  EXPECT_EQ(sin_resaltar["00000004"], QColor(128, 128, 0));
  EXPECT_EQ(sin_resaltar["00000005"], QColor(0, 0, 0));
  EXPECT_EQ(sin_resaltar["00000006"], QColor(255, 0, 0));
  delete ventana;

  ajuste("FACTURACION", "FACTURAS", "RESALTAR FACTURAS SIN IMPRIMIR EN BUSQUEDA DE FACTURAS", "SI");
  ASSERT_TRUE(abrir());
  auto resaltadas = colores();
  // A printed invoice keeps the colour of its state with the highlighting on; only the unprinted 5
  // goes from black to red.
  EXPECT_EQ(resaltadas["00000003"], QColor(0, 128, 0));
  EXPECT_EQ(resaltadas["00000005"], QColor(255, 0, 0)) << "never printed";

  // Odd rows on silver, the cancelled invoice ticked.
  kv::TablaGrilla t = ventana->DBGrid1->tabla(false);
  // Rows are counted from one here: index 0 is the first row and gets the silver, index 1 the
  // second, with no background of its own.
  EXPECT_EQ(t.filas.at(0).at(0).fondo, QColor(192, 192, 192));
  EXPECT_FALSE(t.filas.at(1).at(0).fondo.isValid());
  int anul = ventana->DBGrid1->modelo()->columna("FACT_ANULADO");
  EXPECT_EQ(ventana->DBGrid1->model()->data(ventana->DBGrid1->model()->index(0, anul), Qt::CheckStateRole).toInt(),
            int(Qt::Checked));
  EXPECT_EQ(t.titulos, QStringList({"Prefijo", "Número", "Fecha", "Tercero", "Vend.", "Punto", "Ciudad", "IVA", "Total",
                                    "CUFE", "Est.", "Anul.", "Copias"}));
}

TEST_F(BuscFactura, LeeLasFilasQueLaGrillaMuestraYLasDemasAlDesplazarse) {
  // A busy day: more invoices than any grid shows at once.
  kv::ejecutar(fdm->Ketrova,
               "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 300) DO BEGIN "
               "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, "
               "FACT_TOTAL) VALUES (1000 + :I, 'FV', LPAD(1000 + :I, 8, '0'), DATE '2026-11-16', '222222222222', "
               "'CONSUMIDOR FINAL', 1, 1000); I = I + 1; END END");
  QList<int> todas;
  for (const auto& f :
       kv::filas(fdm->Ketrova, "SELECT FACT_ID FROM BUSQUEDA_FACTURAS_REC(1, ?, ?, '', 'fact_nomcliente', 'S')",
                 {QDate(2026, 11, 14), QDate(2026, 11, 17)}))
    todas << f.at(0).toInt();
  // The 300 new invoices and the four demo ones from 14 to 17 November. The list is taken straight
  // from the procedure, to compare later with what the window reads in pieces.
  ASSERT_EQ(todas.size(), 304);

  ASSERT_TRUE(abrir());
  // The size fixes how many rows fit, and so how many the window should read at first.
  ventana->resize(900, 500);
  buscar(1, "", true);
  QCoreApplication::processEvents();
  kv::ClientDataSet* ds = ventana->CBusccomp;
  kv::Grilla* grilla = ventana->DBGrid1;
  // Worked out from the real height of the grid, so the check does not depend on the font or the
  // style.
  const int a_la_vista = grilla->viewport()->height() / grilla->verticalHeader()->defaultSectionSize();
  EXPECT_GT(ds->registros_leidos(), a_la_vista) << "every row the grid shows is read";
  EXPECT_LT(ds->registros_leidos(), 100) << "but not a whole packet";

  // The last row read asks for the next packet, of the usual size: here the rest.
  grilla->setFocus();
  QTest::keyClick(grilla, Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_EQ(ds->registros_leidos(), 304);
  QList<int> leidas;
  for (int i = 0; i < ds->registros_leidos(); ++i) leidas << ds->valor(i, "FACT_ID").toInt();
  // Comparing the whole list, order included, catches an invoice repeated or skipped where one
  // packet ends and the next begins.
  EXPECT_EQ(leidas, todas) << "each invoice once, in the procedure's order";

  // A refresh starts again from a small packet and still keeps the cashier on the last row.
  QTest::keyClick(grilla, Qt::Key_End, Qt::ControlModifier);
  // The first Ctrl+End could only reach the last row read by then. Now that all 304 are in, this
  // is the true last one, and the refresh must read far enough to find it again.
  const QVariant ultima = ds->valor("FACT_ID");
  ventana->Timer1Timer();
  EXPECT_EQ(ds->valor("FACT_ID"), ultima);
}

}  // namespace
