// The customer master: its rules as a table, the editor opened through the registry and driven by keys (zone
// question, branch checks against the user's branch, branch defaults, the save checks, a duplicate branch, rights
// by module, two desks), the commissions import on real files, and the e-mail window on a local SMTP peer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <thread>

#include "customers/enviocorreo.h"
#include "customers/modcliente.h"
#include "customers/registro.h"
#include "data/clientes.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/dialogos_guionados.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace cli = kv::clientes;
using kv::test::Entorno;

namespace {

TEST(ReglasCliente, DiasListasYChequeos) {
  // Day i sets bit i, so days 0, 2 and 4 give 1 + 4 + 16 = 21.
  EXPECT_EQ(cli::mascara_dias({true, false, true, false, true, false, false}), 21);
  // The seventh day alone is bit 6, which is 64.
  EXPECT_EQ(cli::mascara_dias({false, false, false, false, false, false, true}), 64);
  // The way back: 10 is 2 + 8, so days 1 and 3 are set.
  const auto d = cli::dias_de_mascara(10);
  EXPECT_TRUE(d[1] && d[3] && !d[0] && !d[2]);
  // The id is what stands before the colon. The next case shows that hyphens inside an id, as in
  // R-99-PN, are kept.
  EXPECT_EQ(cli::ids_elegidos({"1:CONTADO", "3:NOMINA"}), "1,3");
  EXPECT_EQ(cli::ids_elegidos({"O-13:Gran contribuyente", "R-99-PN:No responsable PN"}), "O-13,R-99-PN");
  // Blanks around an id are trimmed and the empty pieces left by extra commas are dropped.
  EXPECT_EQ(cli::ids_guardados(" 1, 3,,"), (QStringList{"1", "3"}));

  // The save checks in their order: each row lacks one value more than the next.
  const cli::DatosCliente lleno{"J", "X", "11001", "1", "01", "", "", "", ""};
  struct Caso {
    cli::DatosCliente d;
    bool obligatorios;
    QString mensaje;
  };
  // Works on a copy of the complete customer, so one case cannot leave a gap in the next.
  auto sin = [&](std::function<void(cli::DatosCliente&)> f) {
    cli::DatosCliente d = lleno;
    f(d);
    return d;
  };
  // A case that empties two fields must name the one checked first, which is what fixes the order.
  // The last two rows use the complete customer: it passes, until the obligatory data are asked
  // for and its empty address is refused.
  const Caso casos[] = {
      {sin([](auto& d) { d.tipo_id.clear(), d.nombre.clear(); }), false, "Falta ingresar el tipo de documento."},
      {sin([](auto& d) { d.nombre.clear(), d.ciudad.clear(); }), false, "Falta ingresar el nombre del tercero."},
      {sin([](auto& d) { d.ciudad.clear(), d.cobrador.clear(); }), false, "Falta ingresar la Ciudad"},
      // A customer without collector is refused before the zone is looked at.
      {sin([](auto& d) { d.cobrador.clear(), d.zona.clear(); }), false, "Falta ingresar el Cobrador"},
      {sin([](auto& d) { d.zona.clear(); }), false, "Falta ingresar la Zona"},
      {lleno, false, ""},
      {lleno, true, QString::fromUtf8("Falta ingresar la dirección del tercero.")},
  };
  for (const Caso& c : casos) EXPECT_EQ(cli::falta_en_cliente(c.d, c.obligatorios), c.mensaje);
}

// Tests here open the editor with abrir, drive it through teclear, elegir, celda and f2, and read
// the result back from the database with valor. The helpers go through focus and key events
// instead of setting values, so the checks made on leaving a field or ending a cell run as they do
// for a user. The module is CAJA unless a test changes it before opening.
class Clientes : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    fdm->modulo = "CAJA";
  }
  void TearDown() override {
    for (auto& w : ventanas) delete w.data();
  }
  Tfmodcliente* abrir(const QString& nit = "800123456") {
    // The editor takes its customer from this field when it is created, so it is set first.
    fdmter->nit_tercero = nit;
    auto* w = qobject_cast<Tfmodcliente*>(kv::crear_ventana("Tfmodcliente"));
    if (w) {
      ventanas << w;
      w->show();
      QApplication::setActiveWindow(w);
      // The window takes the room its fields' texts ask for once shown.
      QCoreApplication::processEvents();
    }
    return w;
  }
  void teclear(QWidget* c, const QString& texto) {
    QApplication::setActiveWindow(c->window());
    c->setFocus();
    // A line edit is selected whole so that Delete empties it before the new text. Other widgets
    // lose at most what Delete takes at the cursor.
    if (auto* l = qobject_cast<QLineEdit*>(c)) l->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
    // Leaving the field is what sets off its check and writes the value to the record.
    QTest::keyClick(c, Qt::Key_Tab);
  }
  // An item of a list chosen by typing its first letters, as the user does (after the list's typing pause).
  void elegir(QComboBox* c, const QString& texto) {
    c->setFocus();
    // Qt joins letters typed within this interval into one search, so without the wait a "C"
    // followed at once by an "N" would look for "CN".
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(c, texto);
  }
  void f2(QWidget* w) {
    QApplication::setActiveWindow(w);
    // The key goes to the widget that has the focus, if there is one, so a cell or field still
    // being edited gets its chance to handle F2 first.
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F2);
  }
  QVariant valor(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, sql, p); }
  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {m, c, p, v});
    // fdm holds the settings it has loaded, so they are read again after the table changes.
    fdm->cargue_configuracion();
  }
  // A cell of a grid typed as the user does: the cell chosen, the text typed, Enter.
  void celda(kv::GrillaEdicion* g, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    // A grid without a current row gives -1, which is taken as row 0.
    const int fila = g->currentIndex().row() < 0 ? 0 : g->currentIndex().row();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    // The editor opens with the first character and takes the focus, so the receiver is looked up
    // again for each one.
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  void nueva_linea(kv::GrillaEdicion* g) {
    QApplication::setActiveWindow(g->window());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
  }
  Entorno e;
  // Built after e and destroyed before it. The tests of this class script their answers here and
  // read the messages from here.
  kv::test::DialogosGuionados dialogos;
  QList<QPointer<QWidget>> ventanas;
};

TEST_F(Clientes, LaPreguntaDeZonaSiNoYMismaZona) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  // The editor empties the field once it has taken the customer, so the next opening has to name
  // its own.
  EXPECT_TRUE(fdmter->nit_tercero.isEmpty());
  EXPECT_TRUE(w->SBGrabar->isEnabled()) << "anyone at the counter may store";
  // No: the accounts stay; Yes: the zone's accounts; the same zone again: no question.
  dialogos.responder(false);
  // The answer is queued before the choice because the question comes up while the list is
  // changing.
  elegir(w->CBZona, "N");
  // The zone is taken whatever the answer. The answer decides about the accounts alone.
  EXPECT_EQ(w->CCliente->texto("ZONA_COD").trimmed(), "02");
  EXPECT_TRUE(w->CTercero->texto("TERC_CTACLIENTE").trimmed().isEmpty());
  dialogos.responder(true);
  elegir(w->CBZona, "C");
  EXPECT_TRUE(w->CTercero->texto("TERC_CTACLIENTE").trimmed().isEmpty()) << "zone 01 has no accounts";
  dialogos.responder(true);
  elegir(w->CBZona, "N");
  EXPECT_EQ(w->CTercero->texto("TERC_CTACLIENTE").trimmed(), "130505");
  EXPECT_EQ(w->CTercero->texto("TERC_CTARTFTE").trimmed(), "135515");
  // Counted before choosing the same zone again, because the earlier choices have already left
  // questions in the record.
  const int preguntas = int(dialogos.registro().size());
  elegir(w->CBZona, "N");
  EXPECT_EQ(int(dialogos.registro().size()), preguntas) << "the same zone asks nothing";
  f2(w);
  // The stored code is compared trimmed, as a fixed-width column comes back padded with blanks.
  EXPECT_EQ(valor("SELECT ZONA_COD FROM CLIENTES WHERE TERC_NIT = '800123456'").toString().trimmed(), "02");
  EXPECT_EQ(valor("SELECT TERC_CTACLIENTE FROM TERCEROS WHERE TERC_NIT = '800123456'").toString().trimmed(), "130505");
}

// A contact's "Cargo" offers the texts and stores their codes: "TESORERIA/CARTERA" is stored as CARTERA.
TEST_F(Clientes, CargoDelContactoMuestraTextosYGuardaCodigos) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  kv::GrillaEdicion* g = w->DBGContactos;
  EXPECT_EQ(g->modelo()->opciones("TECC_CARGO"),
            QStringList({"PRINCIPAL", "TESORERIA/CARTERA", "COMPRAS", "CONTABILIDAD", "RECEPCION/SECRETARIA",
                         "FINANCIERO", "GERENCIA"}));
  w->PageControl1->setCurrentIndex(1);
  // Hides the helper of the same name in the fixture: this one takes the row from the dataset's
  // position, which is where Insert has put the new contact.
  auto celda = [&](const QString& campo, const QString& texto) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  };
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Insert);
  celda("TECC_NOMBRE", "ANA RUIZ");
  // Three letters are enough for the cell to complete the text to the one option that starts with
  // them.
  celda("TECC_CARGO", "TES");
  EXPECT_EQ(g->model()->index(g->dataset()->posicion(), g->modelo()->columna("TECC_CARGO")).data().toString(),
            "TESORERIA/CARTERA");
  f2(w);
  EXPECT_EQ(valor("SELECT TECC_CARGO FROM TERCEROS_CONTACTOS WHERE TERC_NIT = '800123456' AND TECC_NOMBRE = "
                  "'ANA RUIZ'")
                .toString()
                .trimmed(),
            "CARTERA")
      << dialogos.textos().join("|").toStdString();
}

// A zone of three characters with a sub-zone of four, as the zones window stores them, is offered, chosen and
// stored whole with the customer.
TEST_F(Clientes, ZonaDeTresYSubzonaDeCuatroCaracteres) {
  // The zone goes in before the sub-zone that refers to its code, and both before the editor opens
  // and fills its lists.
  kv::ejecutar(fdm->Ketrova, "INSERT INTO ZONAS (ZONA_COD, ZONA_NOM) VALUES ('103', 'LLANOS')");
  kv::ejecutar(fdm->Ketrova, "INSERT INTO SUBZONA (ZONA_COD, SUBZ_COD, SUBZ_NOMBRE) VALUES ('103', '1001', 'VEREDA')");
  auto* w = abrir();
  ASSERT_TRUE(w);
  dialogos.responder(false);
  elegir(w->CBZona, "LL");
  EXPECT_EQ(w->CCliente->texto("ZONA_COD").trimmed(), "103");
  // The sub-zone is typed after the zone because its list follows the zone chosen: VEREDA belongs
  // to 103.
  elegir(w->CBSubzona, "V");
  EXPECT_EQ(w->CBSubzona->currentText(), "VEREDA");
  f2(w);
  // Both codes are read in one text, so a code cut short on its way to the table would show at
  // once.
  EXPECT_EQ(valor("SELECT ZONA_COD || '/' || SUBZ_COD FROM CLIENTES WHERE TERC_NIT = '800123456'").toString(),
            "103/1001")
      << dialogos.textos().join("|").toStdString();
}

TEST_F(Clientes, CedulaVaciaElDigitoYUnaSucursalNuevaTomaLosDatosDelCliente) {
  // The user's branch decides which salespeople and zones are accepted below, so it is set before
  // the editor opens.
  fdm->sucursal = 3;
  auto* w = abrir();
  ASSERT_TRUE(w);
  // A cédula empties the check digit; the NIT type J computes it again.
  elegir(w->CBTipoid, "C");
  EXPECT_EQ(w->CTercero->texto("TERC_TIPOID").trimmed(), "13");
  // The digit has to be null. A 0 would be a valid check digit and would say something else.
  EXPECT_TRUE(w->CTercero->valor("TERC_DV").isNull());
  // Three steps down the list lead from the cédula to type J, and the change at the last one
  // computes the digit again.
  for (int i = 0; i < 3; ++i) QTest::keyClick(w->CBTipoid, Qt::Key_Down);
  EXPECT_EQ(w->CTercero->texto("TERC_TIPOID").trimmed(), "J");
  EXPECT_EQ(w->CTercero->valor("TERC_DV").toInt(), kv::digito_verificacion("800123456"));

  // Branch rows with the user at branch 3: salesperson 7 (branch 0) stays, 5 (branch 5) is refused and emptied.
  w->PageControl1->setCurrentIndex(2);
  auto* g = w->DBGSucursales;
  nueva_linea(g);
  celda(g, "CLCU_COD", "09");
  celda(g, "VEND_COD", "5");
  EXPECT_TRUE(dialogos.vio("El vendedor indicado no existe, no esta activo o no esta asociado a la agencia."));
  // The refused code is taken out of the row, so a later F2 cannot store it.
  EXPECT_TRUE(w->CSucursales->valor("VEND_COD").isNull());
  celda(g, "VEND_COD", "7");
  EXPECT_EQ(w->CSucursales->valor("VEND_COD").toInt(), 7);
  celda(g, "ZONA_COD", "05");
  EXPECT_TRUE(dialogos.vio("La zona indicada no existe o no esta asociada a la agencia."));
  // Route R1 visits Monday, Wednesday and Friday.
  celda(g, "CLSU_RUTA", "R1");
  // Monday, Wednesday and Friday are bits 0, 2 and 4: 1 + 4 + 16 = 21. The days came from the
  // route, as nobody typed them.
  EXPECT_EQ(w->CSucursales->valor("CLSU_DIASV").toInt(), 21) << dialogos.textos().join(" | ").toStdString();
  f2(w);
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT CLSU_NOMBRE, CLSU_DIR, CLSU_TEL, VEND_COD, COBR_COD, ZONA_COD, CLSU_DIASV FROM "
                           "CLIENTE_SUCURSALES WHERE TERC_NIT = '800123456' AND CLCU_COD = '09'");
  // The row was given a code, a salesperson and a route. Name, address, telephone, collector and
  // zone are expected from the customer.
  ASSERT_EQ(f.size(), 1u) << dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(f[0][0].toString().trimmed(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_EQ(f[0][1].toString().trimmed(), "CARRERA 30 # 45-12");
  EXPECT_EQ(f[0][2].toString().trimmed(), "601 2223344");
  // The salesperson typed in the row stays, and the customer's own does not replace it.
  EXPECT_EQ(f[0][3].toInt(), 7);
  EXPECT_EQ(f[0][4].toInt(), 1);
  // Zone 05 was refused above, so the row ends with the customer's zone.
  EXPECT_EQ(f[0][5].toString().trimmed(), "01");
  EXPECT_EQ(f[0][6].toInt(), 21);
}

// Seen from another branch the customer keeps showing its salesperson and collector, which are not of that branch;
// the lists offer only the branch's own besides.
TEST_F(Clientes, DesdeOtraSucursalSeVenElVendedorYElCobradorDelCliente) {
  // Branch 2 is neither the salesperson's nor the collector's, which is what puts the lists to the
  // test.
  fdm->sucursal = 2;
  auto* w = abrir();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->CBVendedor->currentText(), "VENDEDOR PRINCIPAL");
  EXPECT_EQ(w->CBCobrador->currentText(), "COBRADOR PRINCIPAL");
  EXPECT_EQ(w->CBVendedor->findText("VENDEDOR SUR"), -1);
  EXPECT_NE(w->CBVendedor->findText("VENDEDORA NORTE"), -1);
  f2(w);
  // Saving from the other branch must leave both codes as they were. A list unable to show the
  // customer's own would risk storing it empty.
  EXPECT_EQ(valor("SELECT VEND_COD || '/' || COBR_COD FROM CLIENTES WHERE TERC_NIT = '800123456'").toString(), "1/1")
      << dialogos.textos().join(" | ").toStdString();
}

// A value the credit limit cannot hold is told once, by the field's own caption, and the field keeps the keys.
TEST_F(Clientes, CupoInvalidoSeDiceUnaVez) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  // The field's page is brought to the front, since a field on a hidden tab cannot take the focus.
  w->PageControl1->setCurrentWidget(w->ECupo->parentWidget());
  dialogos.limpiar_registro();
  // The Tab that ends teclear sets off the check. The refusal brings the focus back, as the last
  // line verifies.
  teclear(w->ECupo, "12x");
  // The whole list of messages is compared, so a second telling of the same error would fail here.
  EXPECT_EQ(dialogos.textos(), QStringList({"'12x' no es un valor válido para el campo Cupo crédito"}));
  EXPECT_EQ(w->focusWidget(), w->ECupo);
}

TEST_F(Clientes, UnaSucursalRepetidaNoGuardaNadaYElPanelDeVisitas) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  // A valid change is made beside the bad one, to see whether it is stored without it.
  teclear(w->ETelefono, "601 9998877");
  w->PageControl1->setCurrentIndex(2);
  auto* g = w->DBGSucursales;
  nueva_linea(g);
  // Branch 01 already exists for this customer, so the insert breaks the key when F2 stores the
  // record.
  celda(g, "CLCU_COD", "01");
  f2(w);
  EXPECT_TRUE(dialogos.vio("Ya existe")) << dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(), "601 2223344")
      << "nothing of the record is stored";
  // The version counter is still 0, so the refused save did not count as one and other desks that
  // hold the record aren't made stale by it.
  EXPECT_EQ(valor("SELECT CLIE_VERSION FROM CLIENTES WHERE TERC_NIT = '800123456'").toInt(), 0);
}

// The figures of the branch and commission grids and of the visit panel, typed by keys: letters in a whole-number
// cell or field are refused with its caption, never taken for no value, as is a surcharge over 100 percent; a
// commission takes its four decimals; F2 then stores only what was accepted.
TEST_F(Clientes, LasCifrasDeSucursalesComisionesYVisitasSeRevisan) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  w->PageControl1->setCurrentIndex(2);
  auto* g = w->DBGSucursales;
  struct Caso {
    kv::GrillaEdicion* grilla;
    const char* columna;
    const char* texto;
    const char* mensaje;
  };
  // An empty message means that the figure is accepted. The table mixes letters, a negative, a
  // percentage over the limit and a value with three decimals, over two grids that sit on
  // different tabs.
  const Caso casos[] = {
      {w->DBGSucursales, "CLSU_DIAMESMAX", "abc", "'abc' no es un número entero válido para el campo Dia máx fac"},
      {w->DBGSucursales, "CLSU_DIAMESMAX", "-2",
       "'-2' no es un valor válido para el campo Dia máx fac: no puede ser "
       "negativo."},
      {w->DBGSucursales, "CLSU_RECARGO", "150",
       "'150' no es un valor válido para el campo Recargo: un porcentaje va de 0 a 100."},
      {w->DBGComisiones, "CCAR_COMVTA", "1.125", ""},
      {w->DBGComisiones, "CCAR_COMCOB", "x", "'x' no es un valor válido para el campo Com.Cobro"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.columna) + " " + c.texto);
    // The tab is found by asking which page contains the grid, so the test does not depend on the
    // order of the tabs.
    for (int i = 0; i < w->PageControl1->count(); ++i)
      if (w->PageControl1->widget(i)->isAncestorOf(c.grilla)) w->PageControl1->setCurrentIndex(i);
    dialogos.limpiar_registro();
    // The same row that celda will choose: the current one, or 0 when there is none.
    const int fila = std::max(0, c.grilla->currentIndex().row());
    // Read before typing, because a refused figure must leave the dataset with this value.
    const QString antes = kv::texto_valor(c.grilla->dataset()->valor(fila, c.columna));
    celda(c.grilla, c.columna, c.texto);
    EXPECT_EQ(dialogos.textos().join(" | ").toStdString(), c.mensaje);
    if (c.mensaje[0]) {
      EXPECT_EQ(kv::texto_valor(c.grilla->dataset()->valor(fila, c.columna)).toStdString(), antes.toStdString());
      // The cell keeps the text refused, with the keys, until Esc gives it back as it was.
      auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(editor, nullptr);
      EXPECT_TRUE(c.grilla->isAncestorOf(editor));
      EXPECT_EQ(editor->selectedText(), QString(c.texto));
      // Without this Esc the refused editor would stay open with the focus and take the keys meant
      // for the next case.
      QTest::keyClick(editor, Qt::Key_Escape);
    }
  }

  // The visit panel of branch 01 (its sequences 1 and 2): a visit sequence of letters stays to be mended.
  w->PageControl1->setCurrentIndex(2);
  const QModelIndex ruta = g->model()->index(0, g->modelo()->columna("CLSU_RUTA"));
  g->setCurrentIndex(ruta);
  // visualRect gives a place inside the viewport, so the column must be scrolled into sight or the
  // clicks would fall outside it.
  g->scrollTo(ruta);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ruta).center());
  // The double click on the route cell is what opens the visit panel for that branch.
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ruta).center());
  ASSERT_TRUE(w->PVisitas->isVisible());
  dialogos.limpiar_registro();
  w->ESecv->setFocus();
  w->ESecv->selectAll();
  QTest::keyClicks(w->ESecv, "dos");
  // With the panel open, F2 accepts the panel and not the customer. The record itself is stored by
  // the later f2.
  QTest::keyClick(w->ESecv, Qt::Key_F2);
  EXPECT_EQ(dialogos.textos().join(" | ").toStdString(), "'dos' no es un número entero válido para el campo Visita");
  EXPECT_TRUE(w->PVisitas->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), w->ESecv);
  w->ESecv->selectAll();
  QTest::keyClicks(w->ESecv, "3");
  QTest::keyClick(w->ESecv, Qt::Key_F2);
  // The panel closes once the figure is good, which hands the 3 to the branch row.
  EXPECT_FALSE(w->PVisitas->isVisible());
  dialogos.limpiar_registro();
  f2(w);
  EXPECT_EQ(dialogos.textos().join(" | ").toStdString(), "");
  // A null in a concatenation would make the whole result null, so COALESCE turns it into -1. The
  // -1 and -1.00 tell that the refused figures left their columns empty. The 3 is the sequence
  // typed in the panel and the 2 the one left alone.
  EXPECT_EQ(valor("SELECT COALESCE(CLSU_DIAMESMAX, -1) || '/' || COALESCE(CLSU_RECARGO, -1) || '/' || CLSU_SECV || "
                  "'/' || CLSU_SECE FROM CLIENTE_SUCURSALES WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'")
                .toString()
                .toStdString(),
            "-1/-1.00/3/2");
  // The 1.125 typed is kept whole in a column of four decimals, and the refused "x" left the
  // collection commission at 1.
  EXPECT_EQ(valor("SELECT CCAR_COMVTA || '/' || CCAR_COMCOB FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = "
                  "'800123456' AND ARTI_COD = '1001'")
                .toString()
                .toStdString(),
            "1.1250/1.0000");
}

TEST_F(Clientes, DosPuestosGrabandoElMismoCliente) {
  auto* a = abrir();
  // Both editors read the record before either stores it, so they start from the same version.
  auto* b = abrir();
  ASSERT_TRUE(a && b);
  teclear(a->ETelefono, "601 1111111");
  f2(a);
  EXPECT_EQ(valor("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(), "601 1111111");
  teclear(b->ETelefono, "601 2222222");
  f2(b);
  // The second desk's version is out of date after the first save, so it is told to reopen and its
  // telephone is not written.
  EXPECT_TRUE(dialogos.vio(cli::mensaje_recargar()));
  EXPECT_EQ(valor("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(), "601 1111111");
  // The first desk keeps storing: it re-read the record after its store.
  teclear(a->ETelefono, "601 3333333");
  // Without the fresh reading after its first save, this desk would be refused by its own change.
  f2(a);
  EXPECT_EQ(valor("SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString(), "601 3333333");
}

TEST_F(Clientes, CodigosUnificadosConveniosYDiasDeVisita) {
  // Set before the editor opens, which then disables the collector's list and lets it follow the
  // salesperson.
  configurar("CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES", "SI");
  auto* w = abrir();
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
  EXPECT_FALSE(w->CBCobrador->isEnabled());
  // Salesperson 7 ("VENDEDOR GENERAL", first by name) takes collector 7 with it.
  w->CBVendedor->setFocus();
  // Home picks the first item of the list, and that change must set both codes in the record.
  QTest::keyClick(w->CBVendedor, Qt::Key_Home);
  EXPECT_EQ(w->CCliente->valor("VEND_COD").toInt(), 7);
  EXPECT_EQ(w->CCliente->valor("COBR_COD").toInt(), 7);

  // Agreements 1 and 3 chosen in the list are stored as "1,3".
  QTest::mouseClick(w->BConvenios, Qt::LeftButton);
  // The button works as a switch: the first click shows the list, the second closes it and writes
  // the ids chosen.
  ASSERT_TRUE(w->LConvenios->isVisible());
  for (int i = 0; i < w->LConvenios->count(); ++i) {
    const QString t = w->LConvenios->item(i)->text();
    // Items start with their id and a colon. The colon keeps "1:" from matching an agreement
    // numbered 10 or more.
    if (t.startsWith("1:") || t.startsWith("3:"))
      QTest::mouseClick(w->LConvenios->viewport(), Qt::LeftButton, {},
                        w->LConvenios->visualItemRect(w->LConvenios->item(i)).center());
  }
  QTest::mouseClick(w->BConvenios, Qt::LeftButton);
  EXPECT_EQ(w->EConvenios->text(), "1,3");

  // The visit days of branch 01: Tuesday and Thursday ticked in its panel.
  w->PageControl1->setCurrentIndex(2);
  auto* g = w->DBGSucursales;
  const QModelIndex ruta = g->model()->index(0, g->modelo()->columna("CLSU_RUTA"));
  g->setCurrentIndex(ruta);
  g->scrollTo(ruta);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ruta).center());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ruta).center());
  ASSERT_TRUE(w->PVisitas->isVisible());
  // The panel opens with Monday, Wednesday and Friday, the 21 that the branch has stored.
  EXPECT_TRUE(w->CKVisita[0]->isChecked() && w->CKVisita[2]->isChecked() && w->CKVisita[4]->isChecked());
  // The space bar turns each of the five boxes around: 0, 2 and 4 go off, 1 and 3 go on.
  for (int i : {0, 1, 2, 3, 4}) {
    w->CKVisita[i]->setFocus();
    QTest::keyClick(w->CKVisita[i], Qt::Key_Space);
  }
  for (int i = 0; i < 7; ++i) EXPECT_EQ(w->CKVisita[i]->isChecked(), i == 1 || i == 3) << i;
  // This F2 goes to a box of the panel, so it closes the panel and leaves the customer to be
  // stored by the next one.
  QTest::keyClick(w->CKVisita[3], Qt::Key_F2);
  EXPECT_FALSE(w->PVisitas->isVisible());
  f2(w);
  // Tuesday and Thursday are bits 1 and 3: 2 + 8 = 10.
  EXPECT_EQ(valor("SELECT CLSU_DIASV FROM CLIENTE_SUCURSALES WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'").toInt(),
            10);
  EXPECT_EQ(valor("SELECT CLIE_CONVENIOS FROM CLIENTES WHERE TERC_NIT = '800123456'").toString(), "1,3");
  EXPECT_EQ(valor("SELECT COBR_COD FROM CLIENTES WHERE TERC_NIT = '800123456'").toInt(), 7);
}

TEST_F(Clientes, DerechosPorModulo) {
  // An opcion of -1 stands for a user without any granted option in the module.
  struct Caso {
    const char* modulo;
    int opcion;
    bool grabar;
  };
  // The cash module needs no right. Receivables asks for its option 0, and invoicing for its
  // option 10, where 0 is not enough. Inventory goes by the receivables right, so its case stores
  // the option under CARTERA.
  const Caso casos[] = {{"CAJA", -1, true},        {"CARTERA", -1, false},    {"CARTERA", 0, true},
                        {"FACTURACION", 0, false}, {"FACTURACION", 10, true}, {"INVENTARIO", 0, true}};
  for (const Caso& c : casos) {
    // Rights given in an earlier case are removed first, or they would let a later case save for
    // the wrong reason.
    kv::ejecutar(fdm->Ketrova,
                 "DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO IN ('CARTERA', 'FACTURACION')");
    if (c.opcion >= 0)
      kv::ejecutar(
          fdm->Ketrova,
          "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES ('CAJERO', ?, ?, 'S')",
          {QString(c.modulo) == "INVENTARIO" ? QString("CARTERA") : QString(c.modulo), c.opcion});
    // The editor settles its save button by the module in force when it opens, so this comes
    // before abrir.
    fdm->modulo = c.modulo;
    auto* w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->SBGrabar->isEnabled(), c.grabar) << c.modulo << " " << c.opcion;
  }
}

// --- import -------------------------------------------------------------------------------------------------

TEST_F(Clientes, ImportacionDeComisiones) {
  QTemporaryDir dir;
  // The bytes are written as they are given, without text mode, so the line ends under test reach
  // the disk unchanged. The file is closed when the lambda returns, before the import reads it.
  auto archivo = [&](const char* nombre, const QByteArray& datos) {
    const QString r = dir.filePath(nombre);
    QFile f(r);
    f.open(QIODevice::WriteOnly);
    f.write(datos);
    return r;
  };
  auto filas = [&] {
    return kv::filas(fdm->Ketrova,
                     "SELECT CLSU_COD, ARTI_COD, CCAR_COMVTA, CCAR_COMCOB FROM COMISIONES_CLIENTE_ARTICULO WHERE "
                     "TERC_NIT = '900555777' ORDER BY CLSU_COD, ARTI_COD");
  };
  struct Caso {
    const char* nombre;
    QByteArray datos;
    int insertadas;
    int omitidas;
  };
  // The first four files hold the same two lines with different line ends, the last of them
  // without a final one. They also show that quotes are removed and that an empty commission is
  // accepted. In the fifth an unknown customer, an unknown article and a short line are passed
  // over, which makes 3, and the quoted figures of the fourth line are stored.
  const Caso casos[] = {
      {"crlf.csv", "900555777,01,1001,2.5,1\r\n900555777,01,1002,3,\r\n", 2, 0},
      {"lf.csv", "900555777,01,1001,2.5,1\n\"900555777\",\"01\",\"1002\",3,0\n", 2, 0},
      {"cr.csv", "900555777,01,1001,2.5,1\r900555777,01,1002,3,0\r", 2, 0},
      {"sin_fin.csv", "900555777,01,1001,2.5,1\n900555777,01,1002,3,0", 2, 0},
      {"otros.csv", "999,01,1001,1,1\n900555777,01,XX,1,1\n900555777,01\n900555777,01,1001,\"1\",\"2\"\n", 1, 3},
  };
  for (const Caso& c : casos) {
    // The cases repeat the same keys, and a second import of a stored line is refused, so the
    // table is emptied for this customer each time.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '900555777'");
    const auto r = cli::importar_comisiones(fdm->Ketrova, archivo(c.nombre, c.datos));
    EXPECT_EQ(r.insertadas, c.insertadas) << c.nombre;
    EXPECT_EQ(r.omitidas, c.omitidas) << c.nombre;
    EXPECT_EQ(int(filas().size()), c.insertadas) << c.nombre;
  }
  // A bad line is named and nothing is stored; the same file twice stops at its first line.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '900555777'");
  // The second line has a word in place of a figure. Unlike an unknown article, which is passed
  // over, this stops the whole import.
  const QString malo = archivo("malo.csv", "900555777,01,1001,1,1\n900555777,01,1002,uno,1\n");
  EXPECT_THROW(
      {
        try {
          cli::importar_comisiones(fdm->Ketrova, malo);
        } catch (const cli::ErrorImportacion& e) {
          // The line number counts from 1, so that it matches what the user sees in the file.
          EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8("Línea 2: "))) << e.what();
          // Thrown again after the text is checked, since EXPECT_THROW must see the exception
          // leave the block.
          throw;
        }
      },
      cli::ErrorImportacion);
  // The good first line is gone as well: the import is stored whole or not at all.
  EXPECT_TRUE(filas().empty());
  const QString bueno = archivo("bueno.csv", "900555777,01,1001,1,1\n");
  cli::importar_comisiones(fdm->Ketrova, bueno);
  EXPECT_THROW(cli::importar_comisiones(fdm->Ketrova, bueno), cli::ErrorImportacion);
  // The refused repetition neither duplicated nor removed the row of the first import.
  EXPECT_EQ(filas().size(), 1u);
  // The trigger's history: one insertion.
  const auto cambio = kv::filas(
      fdm->Ketrova, "SELECT FIRST 1 OPER, ARTICULO, CAMBIO FROM CAMBIOS_COMISIONES_CLIART(?, ?)", {"900555777", "01"});
  ASSERT_EQ(cambio.size(), 1u);
  EXPECT_EQ(cambio[0][0].toString(), "I");
  EXPECT_EQ(cambio[0][1].toString().trimmed(), "1001");
  // The history text shows the figures with the four decimals of their columns.
  EXPECT_EQ(cambio[0][2].toString(), "Vta 1.0000 Cob 1.0000");
  EXPECT_THROW(cli::importar_comisiones(fdm->Ketrova, ""), cli::ErrorImportacion);
  // A file that is not there gives the same exception type as a bad line, so a caller has one kind
  // to catch.
  EXPECT_THROW(cli::importar_comisiones(fdm->Ketrova, dir.filePath("no.csv")), cli::ErrorImportacion);
}

TEST_F(Clientes, ImportarDesdeElEditorLoDejaAbiertoConSusCambios) {
  QTemporaryDir dir;
  const QString r = dir.filePath("c.csv");
  QFile f(r);
  f.open(QIODevice::WriteOnly);
  f.write("900555777,01,1001,1,1\n");
  // Closed before the import so that the buffered bytes are on disk.
  f.close();
  auto* w = abrir();
  ASSERT_TRUE(w);
  // This change is left unsaved on purpose, to see that the import does not discard it.
  teclear(w->ETelefono, "601 4444444");
  QTest::keyClick(w->ETelefono, Qt::Key_F7);
  ASSERT_TRUE(w->GImportar->isVisible());
  teclear(w->EArchivo, r);
  QTest::mouseClick(w->AdvGlowButton7, Qt::LeftButton);
  EXPECT_TRUE(dialogos.vio(QString::fromUtf8("Importación finalizada.")));
  EXPECT_TRUE(w->isVisible());
  // A reload of the record after the import would have brought back the stored telephone.
  EXPECT_EQ(w->ETelefono->text(), "601 4444444");
  // The row is there without F2 in the editor, and it belongs to another customer than the one on
  // screen: the import stores by itself what the file names.
  EXPECT_EQ(valor("SELECT COUNT(*) FROM COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '900555777'").toInt(), 1);
}

// The fields of the editor's tabs, typed and stored by the one F2: each field and the column it lands in. An
// account the chart does not hold is emptied; leaving the responsibilities list writes its choice.
TEST_F(Clientes, CamposDeLasPestanasSeGuardanConF2) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  // No text cut on any tab.
  for (int i = 0; i < w->PageControl1->count(); ++i) {
    // The tab is brought to the front before its texts are measured.
    w->PageControl1->setCurrentIndex(i);
    EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty())
        << w->PageControl1->tabText(i).toStdString() << ": " << kv::test::textos_cortados(w).join("\n").toStdString();
  }
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  // The queries stop before their WHERE, which is added when they are run. Decimals are compared
  // as whole numbers to avoid depending on their text form: 0.8 times 10 is read as 8.
  struct Caso {
    QLineEdit* campo;
    QString tecleado, consulta, esperado;
  } casos[] = {
      {w->EFecha, "2019/04/15", "SELECT CLIE_FECHA FROM CLIENTES", "2019-04-15"},
      {w->EAniv, "2020/08/01", "SELECT CLIE_ANIV FROM CLIENTES", "2020-08-01"},
      {w->EZonapostal, "110231", "SELECT TERC_ZONAPOSTAL FROM TERCEROS", "110231"},
      {w->EMatricula, "MAT-778", "SELECT TERC_MATRICULA FROM TERCEROS", "MAT-778"},
      {w->EActividad, "4711", "SELECT TERC_ACTIVIDAD FROM TERCEROS", "4711"},
      {w->ENitconta, "900111222", "SELECT TERC_NITCONTA FROM TERCEROS", "900111222"},
      {w->ERtcree, "0.8", "SELECT CAST(CLIE_RTCREE * 10 AS INTEGER) FROM CLIENTES", "8"},
      {w->ERtftebase, "1000000", "SELECT CAST(CLIE_RTFTEBASE AS INTEGER) FROM CLIENTES", "1000000"},
      {w->ERticabase, "250000", "SELECT CAST(CLIE_RTICABASE AS INTEGER) FROM CLIENTES", "250000"},
      {w->ECtarcree, "130505", "SELECT TERC_CTARCREE FROM TERCEROS", "130505"},
      {w->ECtaclieniif, "159705", "SELECT TERC_CTACLIENIIF FROM TERCEROS", "159705"},
      {w->EEncautdat, "ANA RUIZ", "SELECT TERC_ENCAUTDAT FROM TERCEROS", "ANA RUIZ"},
      {w->EVrpatrimo, "52000000", "SELECT CAST(TERC_VRPATRIMO AS INTEGER) FROM TERCEROS", "52000000"},
      {w->EInstRem, "ENTREGAR EN BODEGA 2", "SELECT CLIE_INSTREM FROM CLIENTES", "ENTREGAR EN BODEGA 2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo->objectName().toStdString());
    // A field can be typed into just while its page is in front, so the page containing it is
    // looked up first.
    for (int i = 0; i < w->PageControl1->count(); ++i)
      if (w->PageControl1->widget(i)->isAncestorOf(c.campo)) w->PageControl1->setCurrentIndex(i);
    teclear(c.campo, c.tecleado);
  }
  // Flags ticked with the space bar, lists chosen by their first letters.
  for (QCheckBox* k : {w->CKExento, w->CKContado, w->CKAutoretica}) {
    // The three boxes are on this page, and they take the focus and the space bar only while it is
    // shown.
    w->PageControl1->setCurrentIndex(3);
    k->setFocus();
    QTest::keyClick(k, Qt::Key_Space);
  }
  elegir(w->CBRegimen, "No");
  elegir(w->CBCanalfe, "Wh");
  // The customer's subzone and sector shown; another subzone offers its own sectors.
  w->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(w->CBSubzona->currentText(), "CHAPINERO");
  EXPECT_EQ(w->CBSector->currentText(), "LOURDES");
  elegir(w->CBSubzona, "TEU");
  // The list of sectors was filled again for the new sub-zone, so the old sector is no longer
  // offered and cannot be stored with it.
  EXPECT_EQ(w->CBSector->findText("LOURDES"), -1);
  elegir(w->CBSector, "GAL");
  // A NIIF account the chart does not hold is emptied (the desk may not create it).
  w->PageControl1->setCurrentIndex(4);
  // The Tab at the end of teclear looks the account up in the chart.
  teclear(w->ECtarcreeniif, "999999");
  EXPECT_TRUE(w->ECtarcreeniif->text().isEmpty());
  // O-13 chosen in the responsibilities list, written when the focus leaves it.
  w->PageControl1->setCurrentIndex(3);
  QTest::mouseClick(w->BResponsabilidades, Qt::LeftButton);
  ASSERT_TRUE(w->LResponsabilidades->isVisible());
  // The customer's earlier choices would otherwise be written together with the new one.
  w->LResponsabilidades->clearSelection();
  QTest::mouseClick(w->LResponsabilidades->viewport(), Qt::LeftButton, {},
                    w->LResponsabilidades->visualItemRect(w->LResponsabilidades->item(0)).center());
  // The focus is moved away without a second click on the button, to show that leaving the list is
  // enough to write it.
  w->EActividad->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(w->LResponsabilidades->isVisible());
  EXPECT_EQ(w->ERespRut->text(), "O-13");

  f2(w);
  // The fields are checked after the one save, so a field that undid another's value would be
  // found here.
  for (const Caso& c : casos) {
    const QVariant v = valor(c.consulta + " WHERE TERC_NIT = '800123456'");
    // Dates are compared in ISO form and the rest as trimmed text, whatever way the driver gives
    // them back.
    const QString t = v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString().trimmed();
    EXPECT_EQ(t, c.esperado) << c.consulta.toStdString();
  }
  // The columns are read end to end: three S for the flags, the codes of the regime and the
  // channel, then O-13. The closing dash stands for the NIIF account, which was emptied and stored
  // as null.
  EXPECT_EQ(valor("SELECT TERC_EXENTO || CLIE_CONTADO || CLIE_AUTORETICA || TERC_REGIMEN || CLIE_CANALFE || "
                  "TERC_RESPRUT || COALESCE(TERC_CTARCREENIIF, '-') FROM TERCEROS JOIN CLIENTES USING (TERC_NIT) "
                  "WHERE TERC_NIT = '800123456'")
                .toString(),
            "SSS493O-13-");
  EXPECT_EQ(valor("SELECT SUBZ_COD || SECT_COD FROM CLIENTES WHERE TERC_NIT = '800123456'").toString(), "002000002");
}

// The branch grid's columns typed into branch 01 (the receivables group picked by its name), the observations
// typed in their memo editor, all stored by F2; the purchase-replication columns only with their setting.
TEST_F(Clientes, ColumnasDeLasSucursales) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  w->PageControl1->setCurrentIndex(2);
  auto* g = w->DBGSucursales;
  // g is captured by reference, so after the window is opened again and g is set to the new grid,
  // the same lambda asks the new one.
  auto oculta = [&g](const char* c) { return g->isColumnHidden(g->modelo()->columna(c)); };
  EXPECT_TRUE(oculta("CLSU_DEC1818"));
  for (const char* c : {"CLSU_SERVCMP", "CLSU_BODCMP", "CLSU_PREFCMP"}) EXPECT_TRUE(oculta(c)) << c;
  // Makes row 0, branch 01, the current one, and celda then stays on that row for the whole list.
  g->setCurrentIndex(g->model()->index(0, 0));
  const std::pair<const char*, const char*> celdas[] = {{"GRCA_NOMBRE", "CREDITO EMPRESAS"},
                                                        {"CLSU_MATRICULA", "M-55"},
                                                        {"CLSU_RECARGO", "2.5"},
                                                        {"CLSU_DIAMESMAX", "25"},
                                                        {"CLSU_FLETE", "3000"},
                                                        {"CLSU_VALORMES", "120000"},
                                                        {"CLSU_ZONAP", "110111"},
                                                        {"CLSU_BUSAR", "BA-7"}};
  for (const auto& [c, t] : celdas) celda(g, c, t);
  // The grid shows the group's name, while the code that goes with it, 2, is what the table holds
  // below.
  EXPECT_EQ(g->model()->index(0, g->modelo()->columna("GRCA_NOMBRE")).data().toString(), "CREDITO EMPRESAS");
  // The memo editor: shown by a double click on "Observaciones", written and hidden when left.
  const QModelIndex obs = g->model()->index(0, g->modelo()->columna("CLSU_OBS"));
  // The column is scrolled into sight so that the centre of its cell is a point the mouse events
  // can hit.
  g->scrollTo(obs);
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(obs).center());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(obs).center());
  ASSERT_TRUE(w->DBMemo1->isVisible());
  QTest::keyClicks(w->DBMemo1, "PORTERIA NORTE");
  // Return belongs to the memo and adds a line break, which must survive into the stored text. Tab
  // is what leaves the editor.
  QTest::keyClick(w->DBMemo1, Qt::Key_Return);
  QTest::keyClicks(w->DBMemo1, "TIMBRE 2");
  QTest::keyClick(w->DBMemo1, Qt::Key_Tab);
  EXPECT_FALSE(w->DBMemo1->isVisible());
  f2(w);
  // The surcharge of 2.5 is read as 25, followed by the 25 of the day limit. A column left null
  // would turn the whole text null and fail the comparison.
  EXPECT_EQ(valor("SELECT GRCA_COD || '|' || CLSU_MATRICULA || '|' || CAST(CLSU_RECARGO * 10 AS INTEGER) || '|' || "
                  "CLSU_DIAMESMAX || '|' || CAST(CLSU_FLETE AS INTEGER) || '|' || CAST(CLSU_VALORMES AS INTEGER) || "
                  "'|' || CLSU_ZONAP || '|' || CLSU_BUSAR || '|' || CLSU_OBS FROM CLIENTE_SUCURSALES "
                  "WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'")
                .toString(),
            "2|M-55|25|25|3000|120000|110111|BA-7|PORTERIA NORTE\nTIMBRE 2");

  configurar("FACTURACION", "FACTURAS",
             "REPLICAR VENTA COMO COMPRA EN LA BASE DE DATOS INDICADA EN LA SUCURSAL DEL CLIENTE", "SI");
  // The window is closed and opened again so that the new one meets the setting when it arranges
  // its columns.
  w->cerrar();
  w = abrir();
  ASSERT_TRUE(w);
  g = w->DBGSucursales;
  for (const char* c : {"CLSU_SERVCMP", "CLSU_BODCMP", "CLSU_PREFCMP"}) EXPECT_FALSE(oculta(c)) << c;
}

// The commissions grid: the article's description beside its code, and its pop-up menu. Rows copied, one
// deleted, the copy pasted back with a new article and a line without article (dropped); F2 stores exactly
// that. The grid is saved as CSV as shown.
TEST_F(Clientes, MenuDeLaGrillaDeComisiones) {
  auto* w = abrir();
  ASSERT_TRUE(w);
  // The tab is found by its caption, so the test holds if the tabs are put in another order.
  for (int i = 0; i < w->PageControl1->count(); ++i)
    if (w->PageControl1->tabText(i) == "Comisiones") w->PageControl1->setCurrentIndex(i);
  auto* menu = w->DBGComisiones->findChild<QMenu*>("MenuComisiones");
  ASSERT_TRUE(menu);
  QStringList textos;
  for (QAction* a : menu->actions()) textos << a->text();
  EXPECT_EQ(textos, QStringList({"Cor&tar", "&Copiar", "&Pegar", "&Borrar", "Se&lecccionar todo",
                                 QString::fromUtf8("&Guardar selección")}));
  // Compares the whole caption, the & of the shortcut included. An action with another text is not
  // triggered and gives no error, so the list checked above also guards these names.
  auto accion = [menu](const QString& t) {
    for (QAction* a : menu->actions())
      if (a->text() == t) a->trigger();
  };
  auto* g = w->DBGComisiones;
  auto en = [g](int fila, const QString& campo) {
    return g->model()->index(fila, g->modelo()->columna(campo)).data().toString().trimmed();
  };
  ASSERT_EQ(g->model()->rowCount(), 2);
  EXPECT_EQ(en(0, "ARTI_DES"), "ARROZ BLANCO X 500 G");
  EXPECT_EQ(en(1, "ARTI_DES"), "CAFE MOLIDO TOSTADO X 500 G");

  g->setFocus();
  accion("Se&lecccionar todo");
  accion("&Copiar");
  const QStringList copiado = QApplication::clipboard()->text().split('\n');
  // Two rows give exactly two pieces, so the copied text has no line break at its end.
  ASSERT_EQ(copiado.size(), 2);
  // Cells are separated by tabs in the order of the columns, with the description included
  // although it belongs to the article and not to the commission.
  EXPECT_EQ(copiado[1], "01\t1002\tCAFE MOLIDO TOSTADO X 500 G\t3\t1.5");

  // The coffee row cut (deleted), then pasted back under the soda's code, with a line without article.
  g->clearSelection();
  // With the whole selection gone, the cut takes the current row alone. Otherwise both rows would
  // leave the grid.
  g->setCurrentIndex(g->model()->index(1, 0));
  accion("Cor&tar");
  EXPECT_EQ(g->model()->rowCount(), 1);
  // The second column is the article and the third its description. The description given here is
  // invented, to show that the grid looks it up by the code instead of taking the text.
  QApplication::clipboard()->setText("01\t2001\tcualquier texto\t4\t2\n01\t\t\t9\t9\n");
  accion("&Pegar");
  // One row was left and two lines were pasted. The count of two shows that the line without an
  // article was dropped at once, not at the save.
  ASSERT_EQ(g->model()->rowCount(), 2);
  EXPECT_EQ(en(1, "ARTI_DES"), "GASEOSA COLA X 400 ML");
  f2(w);
  // The inner query puts the rows in order before LIST joins them. Article 1002 is missing because
  // it was cut, and the 4 reads 4.0 through the cast to one decimal.
  EXPECT_EQ(valor("SELECT LIST(ARTI_COD || ':' || CAST(CCAR_COMVTA AS NUMERIC(9,1)), ',') FROM (SELECT * FROM "
                  "COMISIONES_CLIENTE_ARTICULO WHERE TERC_NIT = '800123456' ORDER BY ARTI_COD)")
                .toString(),
            "1001:2.5,2001:4.0");

  // The history of branch 01: filtered by its filter row, walked by its navigator, which only moves.
  g->setCurrentIndex(g->model()->index(0, 0));
  // The history is asked for the branch of the current row, which is why a row was chosen just
  // before.
  QTest::mouseClick(w->AdvGlowButton9, Qt::LeftButton);
  ASSERT_TRUE(w->PCambios->isVisible());
  EXPECT_TRUE(w->DBGCambios->filtros_visibles());
  EXPECT_TRUE(w->DBNavCambios->isVisible() && w->DBNavCambios->Ultimo->isVisible());
  EXPECT_FALSE(w->DBNavCambios->Insertar->isVisible() || w->DBNavCambios->Borrar->isVisible());
  // Taken before filtering. The cut and the paste were stored by the same F2, and each has left
  // its entry.
  const int cambios = w->DBGCambios->model()->rowCount();
  EXPECT_GE(cambios, 2) << "the delete and the insert";
  QTest::mouseClick(w->DBNavCambios->Ultimo, Qt::LeftButton);
  // Positions start at 0, so the last of the rows is the count less one.
  EXPECT_EQ(w->CCambios->posicion(), cambios - 1);
  QLineEdit* filtro = w->DBGCambios->editor_filtro("ARTICULO");
  ASSERT_TRUE(filtro);
  QTest::keyClicks(filtro, "2001");
  // Waits for the count to settle, because the filter need not have been applied by the time the
  // keys have been sent.
  QTRY_COMPARE(w->DBGCambios->model()->rowCount(), 1);
  QTest::mouseClick(w->BCerrarCambios, Qt::LeftButton);

  QTemporaryDir dir;
  // The path has no extension. The file type chosen adds it, as the name opened below shows.
  dialogos.dar_archivo(dir.filePath("comisiones"), 1);  // CSV
  accion(QString::fromUtf8("&Guardar selección"));
  QFile f(dir.filePath("comisiones.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString csv = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(csv.contains(QString::fromUtf8("Descripción"))) << csv.toStdString();
  EXPECT_TRUE(csv.contains("GASEOSA COLA X 400 ML")) << csv.toStdString();
}

// --- e-mail -------------------------------------------------------------------------------------------------

class CorreoCliente : public Clientes {
 protected:
  // The base runs first, since the settings need its connection. The SMTP peer is a member and is
  // already listening by then, so its port can be stored as the one to send to.
  void SetUp() override {
    Clientes::SetUp();
    kv::test::instalar_ca(fdm->diraplicacion());
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
                 "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
    // The password stored for the user has to be the one the peer was built with, or the log-in
    // would fail in every sending test.
    kv::guardar_clave_correo(fdm->Ketrova, "CAJERO", "clave-5521", fdm->principal().clave_usuario);
    // A known collector, so that the end of the sending test can tell whether the window changed
    // it.
    fdm->principal().cobrador = "1";
  }
  // Customer and mark are handed over in fdm before the window is created. The result is null when
  // the window declines to open, so callers that need it must assert.
  Tfenviocorreo* correo(const QString& nit, bool marcados = false) {
    fdm->nit_correo = nit;
    fdm->correos_marcados = marcados;
    auto* w = qobject_cast<Tfenviocorreo*>(kv::crear_ventana("Tfenviocorreo"));
    if (w) ventanas << w;
    return w;
  }
  // The user and password must agree with those that SetUp stores for CAJERO.
  kv::test::ServidorSmtpPrueba smtp{kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521"};
};

TEST_F(CorreoCliente, DireccionesParaYCopia) {
  kv::ejecutar(fdm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '900555777'");
  struct Caso {
    const char* nit;
    bool marcados;
    QStringList para;
    QStringList copia;
  };
  // The copy list holds the addresses of the first list without its first one, which is the one
  // proposed to write to. With the mark set the receivables address leads, and without it the
  // address is absent and the others come in a different order. A customer without addresses gives
  // two empty lists.
  const Caso casos[] = {
      {"900555777", false, {}, {}},
      {"79123456", false, {"jcperez@correo.com"}, {}},
      {"800123456",
       true,
       {"cartera@eltornillo.com.co", "compras@eltornillo.com.co", "ltorres@eltornillo.com.co",
        "cmejia@eltornillo.com.co"},
       {"compras@eltornillo.com.co", "ltorres@eltornillo.com.co", "cmejia@eltornillo.com.co"}},
      {"800123456",
       false,
       {"compras@eltornillo.com.co", "cmejia@eltornillo.com.co", "ltorres@eltornillo.com.co"},
       {"cmejia@eltornillo.com.co", "ltorres@eltornillo.com.co"}},
  };
  for (const Caso& c : casos) {
    auto* w = correo(c.nit, c.marcados);
    ASSERT_TRUE(w);
    QStringList para, copia;
    for (int i = 0; i < w->Para->count(); ++i) para << w->Para->itemText(i);
    for (int i = 0; i < w->cc->count(); ++i) copia << w->cc->itemText(i);
    EXPECT_EQ(para, c.para) << c.nit;
    EXPECT_EQ(copia, c.copia) << c.nit;
    // With nothing to offer the combo has no current item, which Qt gives as -1.
    EXPECT_EQ(w->Para->currentIndex(), c.para.isEmpty() ? -1 : 0);
    // The copies are offered but none is chosen, so nobody is copied unless the user picks an
    // address.
    EXPECT_TRUE(w->cc->currentText().isEmpty());
    EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
  }
}

TEST_F(CorreoCliente, UnSegundoAbridorNoHeredaAsuntoNiAdjunto) {
  fdm->asunto_correo = "Estado de cuenta";
  fdm->adjunto_correo = "/tmp/cartera.rtf";
  fdm->id_mensaje_correo = 1;
  auto* w = correo("800123456");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->Asunto->text(), "Estado de cuenta");
  EXPECT_TRUE(w->Body->toPlainText().startsWith("Apreciado cliente:"));
  // The window takes subject, attachment and message id when it opens and clears them in fdm, and
  // the second window below depends on that.
  EXPECT_TRUE(fdm->asunto_correo.isEmpty() && fdm->adjunto_correo.isEmpty() && fdm->id_mensaje_correo == 0);
  auto* w2 = correo("800123456");
  ASSERT_TRUE(w2);
  EXPECT_TRUE(w2->Asunto->text().isEmpty());
  EXPECT_TRUE(w2->Adjunto->text().isEmpty());
  EXPECT_TRUE(w2->Body->toPlainText().isEmpty());
}

TEST_F(CorreoCliente, UnEnvioFallidoYLuegoUnoBueno) {
  QTemporaryDir dir;
  const QString adjunto = dir.filePath("lista.txt");
  QFile f(adjunto);
  f.open(QIODevice::WriteOnly);
  f.write("pendientes");
  f.close();
  auto* w = correo("79123456");
  ASSERT_TRUE(w);
  w->Asunto->setText("Pedido pendiente");
  w->Body->setPlainText("Hola \"Juan\"");
  w->Adjunto->setText(adjunto);
  // This path doesn't exist. The good send further down carries one attachment, so the absent file
  // neither travels nor stops the message.
  w->Adjunto2->setText(dir.filePath("no_existe.pdf"));
  // An address that is not one: the send fails, nothing is recorded, the window keeps what was typed.
  w->Para->setEditText("juan-sin-arroba");
  EXPECT_FALSE(w->btnSendMailClick());
  EXPECT_TRUE(w->StatusMemo->toPlainText().startsWith("ERROR: ")) << w->StatusMemo->toPlainText().toStdString();
  EXPECT_TRUE(dialogos.vio("No se pudo enviar el correo, verifique el status para identificar el problema."));
  // The event is recorded after a successful send, so a failure leaves the table empty.
  EXPECT_EQ(valor("SELECT COUNT(*) FROM CRM_EVENTOS").toInt(), 0);
  EXPECT_EQ(w->Asunto->text(), "Pedido pendiente");
  // The address alone is mended. The rest of the message is still the one typed before the
  // failure.
  w->Para->setEditText("jcperez@correo.com");
  // The salesperson comes in as a dynamic property of the window and ends in the event's
  // CREV_ASESOR.
  w->setProperty("Asesor", 7);
  EXPECT_TRUE(w->btnSendMailClick());
  const auto m = smtp.mensajes();
  // One message in the peer after two attempts: the refused address did not get as far as a
  // delivery.
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0]["adjuntos"].toArray().size(), 1);
  // Mail travels with CRLF line ends, so they are turned into plain ones before looking for the
  // text and the signature added after it.
  EXPECT_TRUE(
      m[0]["cuerpo"]
          .toString()
          .replace("\r\n", "\n")
          .contains("Hola \"Juan\"\n\n\n________________________\nMensaje enviado automaticamente por la aplicacion"))
      << m[0]["cuerpo"].toString().toStdString();
  const auto crm = kv::filas(
      fdm->Ketrova, "SELECT CREV_TIPO, CREV_MOTIVO, CREV_ASESOR, CREV_EXPLICA, CREV_OBS, CRCL_NIT FROM CRM_EVENTOS");
  ASSERT_EQ(crm.size(), 1u);
  EXPECT_EQ(crm[0][0].toInt(), 906);
  EXPECT_EQ(crm[0][1].toInt(), 6);
  EXPECT_EQ(crm[0][2].toInt(), 7);
  EXPECT_EQ(crm[0][3].toString(), "Pedido pendiente");
  // The event keeps the text as typed, without the signature that went out in the mail.
  EXPECT_EQ(kv::texto_valor(crm[0][4]), "Hola \"Juan\"");
  EXPECT_EQ(crm[0][5].toString().trimmed(), "79123456");
  EXPECT_EQ(fdm->principal().cobrador, "1") << "the counter's collector never changes";
}

TEST_F(CorreoCliente, SinCuentaNoSeMuestra) {
  kv::ejecutar(fdm->Ketrova, "UPDATE USUARIO SET USER_MAILSERVER = NULL WHERE USER_COD = 'CAJERO'");
  // Without a mail server in the user's record the window is not created at all, and the caller
  // gets null together with the message.
  EXPECT_EQ(correo("800123456"), nullptr);
  EXPECT_TRUE(dialogos.vio("Debe configurar una cuenta de correo para el usuario."));
}

}  // namespace

namespace {

// Two desks on the server at once: the other desk stores the customer while this one's F2 waits for its lock.
// When it commits, this desk is told to reopen and stores nothing (no message up while a lock is held); when it
// rolls back, this desk's store goes through.
TEST(ClientesServidor, DosPuestosALaVezEnElServidor) {
  // Run in server mode because two connections have to hold and wait for locks on the same
  // database at once.
  Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_customers();
  fdm->modulo = "CAJA";
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  // Runs whenever a dialog appears and has the other connection write the customer's row without
  // waiting. If this desk still held its lock under the message, that write would fail the test.
  e.dialogos.al_mostrar([&](const kv::test::Interaccion&) {
    EXPECT_TRUE(
        kv::test::escribe_sin_esperar(otra, "UPDATE CLIENTES SET CLIE_DIAS = CLIE_DIAS WHERE TERC_NIT = '800123456'"));
  });
  // The confirmed pass goes first and leaves a new version behind. That does no harm to the
  // second, which opens its own editor and reads the record again.
  for (bool confirma : {true, false}) {
    SCOPED_TRACE(confirma);
    e.dialogos.limpiar_registro();
    fdmter->nit_tercero = "800123456";
    std::unique_ptr<Tfmodcliente> w(qobject_cast<Tfmodcliente*>(kv::crear_ventana("Tfmodcliente")));
    ASSERT_TRUE(w);
    // The value is set in the dataset without keys, as the subject here is the save and not the
    // typing.
    w->CTercero->editar();
    w->CTercero->set_valor("TERC_TEL", confirma ? "601 7000001" : "601 7000002");
    // This transaction stays open after its update, so it keeps the customer's row locked until
    // the thread ends it.
    auto t = std::make_unique<kv::Transaction>(otra);
    kv::ejecutar(*t,
                 "UPDATE CLIENTES SET CLIE_VERSION = CLIE_VERSION + 1, CLIE_DIAS = 45 WHERE TERC_NIT = '800123456'");
    // A second thread is needed because the save below blocks this one while it waits for the
    // lock, and nobody else could then release it.
    std::thread fin([&] {
      // The end of the transaction is held back until the other connection is really waiting.
      // Ended sooner, there would be no contention to test.
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      confirma ? t->commit() : t->rollback();
    });
    w->SBGrabarClick();
    // Joined before the results are read and before t and the window go out of scope, since the
    // thread uses t by reference.
    fin.join();
    const QString tel =
        kv::valor_unico(fdm->Ketrova, "SELECT TERC_TEL FROM TERCEROS WHERE TERC_NIT = '800123456'").toString();
    if (confirma) {
      EXPECT_TRUE(e.dialogos.vio(cli::mensaje_recargar())) << e.dialogos.textos().join(" | ").toStdString();
      // The version moved on while this desk was waiting, so its telephone must not be in the
      // table.
      EXPECT_NE(tel, "601 7000001");
    } else {
      // After the rollback the version is the one this desk had read, so the save goes on by
      // itself and the user sees no message.
      EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join(" | ").toStdString();
      EXPECT_EQ(tel, "601 7000002");
    }
  }
}

}  // namespace
