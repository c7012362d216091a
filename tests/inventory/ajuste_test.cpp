// The stock adjustment editor (Tfedtajuste) and its lot list (Tflistalotes) on the demo's adjustments, opened as a
// user opens them (an article's movements, F4) and driven by keys typed into the real grid: the computed values of
// a line (a table), the balance a new line brings, "?" and F9, an inactive article, the lot a lot line needs, the
// right 43, F2 with and without the counting tick (saved and printed; saved, moved, posted and printed), a failure
// at each step of the save with nothing stored, two desks on one sheet, F11 refused for a sheet and a cancelled
// adjustment, F8 and the lot list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/registro.h"
#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtajuste.h"
#include "inventory/listalotes.h"
#include "inventory/registro.h"
#include "inventory/reglas_ajuste.h"
#include "tests/support/bloqueos.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;

namespace {

// --- the computed values of a counted line ------------------------------------------------------------------------

struct CasoValores {
  const char* nombre;
  const char* conteo;
  const char* factor;
  const char* anterior;
  const char* costo;
  const char* ex_nueva;
  const char* ajuste;
  const char* costo_ant;
  const char* costo_nue;
  const char* dif_costo;
};

class ValoresAjuste : public ::testing::TestWithParam<CasoValores> {};

TEST_P(ValoresAjuste, DeLaLinea) {
  const CasoValores& c = GetParam();
  const auto v = kv::inventario::valores_ajuste(d(c.conteo), d(c.factor), d(c.anterior), d(c.costo));
  EXPECT_EQ(v.ex_nueva, d(c.ex_nueva));
  EXPECT_EQ(v.ajuste, d(c.ajuste));
  EXPECT_EQ(v.costo_ant, d(c.costo_ant));
  EXPECT_EQ(v.costo_nue, d(c.costo_nue));
  EXPECT_EQ(v.dif_costo, d(c.dif_costo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ValoresAjuste,
    ::testing::Values(
        // 2 boxes of 12 against 30 held, at 17,400 a box (1,450 a unit)
        CasoValores{"CajasDeDoce", "2", "12", "30", "17400", "24", "-6", "43500", "34800", "-8700"},
        // a lot of 44 counted 43 at the lot's unit cost
        CasoValores{"LineaDeLote", "43", "1", "44", "1424.1667", "43", "-1", "62663.3348", "61239.1681", "-1424.1667"},
        // the main unit from nothing held: everything counted is found
        CasoValores{"UnidadPrincipalDesdeCero", "5", "1", "0", "1900", "5", "5", "0", "9500", "9500"},
        // a line whose unit is not set yet has no factor: nothing fails, its previous balance has no value
        CasoValores{"SinFactor", "3", "0", "10", "1900", "0", "-10", "0", "5700", "5700"}),
    [](const ::testing::TestParamInfo<CasoValores>& i) { return std::string(i.param.nombre); });

// --- the window ---------------------------------------------------------------------------------------------------

class AjusteVentana : public ::testing::Test {
 protected:
  void SetUp() override {
    if (modo_ == kv::test::InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_inventory();
  }
  void TearDown() override {
    if (e) fdmInv->antes_de_paso_ajuste = {};  // a skipped server case built no modules
    delete w.data();
  }
  void acceso(const char* modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, t, p); }
  QVariant uno(const QString& t, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, t, p); }
  Tfedtajuste* abrir(int id) {
    delete w.data();
    fdmInv->id_ajuste = QString::number(id);
    w = qobject_cast<Tfedtajuste*>(kv::crear_ventana("Tfedtajuste"));
    EXPECT_TRUE(fdmInv->id_ajuste.isEmpty()) << "the opening always clears the hand-over";
    if (w) {
      w->resize(1340, 640);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  }
  int columna(const QString& campo) { return w->DBGridEh1->modelo()->columna(campo); }
  // Moves to a cell and types over it, ending with Enter.
  void celda(int fila, const QString& campo, const QString& texto) {
    kv::GrillaEdicion* g = w->DBGridEh1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  void linea_nueva() {
    w->DBGridEh1->setFocus();
    tecla(Qt::Key_Insert);
  }
  QString en_grilla(int fila, const QString& campo) {
    return w->DBGridEh1->model()->index(fila, columna(campo)).data().toString();
  }
  Decimal saldo(const char* articulo) {
    return kv::decimal_de(uno("SELECT SALDO FROM SALDO_INVENTARIO(?, '01', CURRENT_DATE)", {articulo}));
  }
  int lineas(int id) { return uno("SELECT COUNT(*) FROM AJUSTES_DETALLE WHERE AJUS_ID = ?", {id}).toInt(); }
  int movimientos(int id) {
    return uno("SELECT COUNT(*) FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 14 AND MVAR_IDREF = ?", {id}).toInt();
  }
  int comprobantes(int id) {
    return uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 14 AND ENCO_IDREF = ?", {id}).toInt();
  }
  // The print window the F2 opens, counted and closed unprinted.
  void contar_impresiones() {
    e->dialogos.al_ejecutar([this](QDialog* dlg) {
      if (dlg->findChild<QWidget*>("fimprajuste") || dlg->objectName() == "fimprajuste") ++impresiones;
      return int(QDialog::Rejected);
    });
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }
  // What the user was told or asked (the windows run modally left out).
  QStringList dichos() const {
    QStringList r;
    for (const auto& i : e->dialogos.registro())
      if (i.tipo != "ejecutar") r << i.texto;
    return r;
  }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<Tfedtajuste> w;
  int impresiones = 0;
};

// The yoghurt's movements list today's counting sheet AJ 000002; F4 on it opens the editor on the sheet as the demo
// ships it: its three lines with the balances held, "Ajuste", the values, "Registro: ", the counting tick, "Stand:".
TEST_F(AjusteVentana, SeAbreDesdeLosMovimientosDelArticulo) {
  fdm->codigo_articulo = "3001";
  QPointer<Tfmovarti> mov = qobject_cast<Tfmovarti*>(kv::crear_ventana("Tfmovarti"));
  ASSERT_TRUE(mov) << mensajes();
  mov->show();
  QTest::keyClick(mov, Qt::Key_F5);
  kv::ClientDataSet* ds = mov->CMovarti;
  ASSERT_TRUE(ds->localizar(QStringList{"PREFIJO", "NUMERO"}, {"AJ", "000002"}));
  EXPECT_EQ(kv::texto_valor(ds->valor("TIPODOC")).trimmed(), "AJUSTE");
  QTest::keyClick(mov, Qt::Key_F4);
  const auto ventanas = mov->findChildren<Tfedtajuste*>();
  ASSERT_EQ(ventanas.size(), 1) << mensajes();
  w = ventanas[0];
  EXPECT_EQ(w->windowTitle(), "Ajuste de existencias");
  EXPECT_EQ(w->EPrefijo->text() + " " + w->ENumero->text(), "AJ 000002");
  EXPECT_EQ(w->EBodega->text(), "BODEGA PRINCIPAL");
  EXPECT_TRUE(w->es_hoja_de_conteo());
  EXPECT_TRUE(w->CBNoAjustar->isChecked());
  EXPECT_TRUE(w->CBNoAjustar->isEnabled());
  EXPECT_EQ(w->SpeedButton1->text(), "F2: Grabar");
  EXPECT_TRUE(w->EStand->isVisible());
  EXPECT_EQ(w->CBPasada->currentText(), "Primera");
  EXPECT_TRUE(w->LabAudit->text().startsWith("Registro: ")) << w->LabAudit->text().toStdString();
  ASSERT_EQ(w->DBGridEh1->model()->rowCount(), 3);
  EXPECT_EQ(en_grilla(0, "AJUS_LOTE"), "LF2611B");
  EXPECT_EQ(en_grilla(0, "CANTAJUSTE"), "-1.00");
  EXPECT_EQ(en_grilla(1, "CANPPAL"), "192.00");
  EXPECT_EQ(en_grilla(1, "UNIPPAL"), "UND");
  EXPECT_EQ(en_grilla(1, "CANTAJUSTE"), "-6.00");
  EXPECT_EQ(en_grilla(2, "CANTAJUSTE"), "2.00");
  EXPECT_EQ(en_grilla(2, "DIFCOSTO"), "3,800.00");
  EXPECT_EQ(w->DBGridEh1->suma("CANTAJUSTE")->text(), "-5.00");
  EXPECT_TRUE(w->DBGridEh1->isColumnHidden(columna("BODE_COD")));
  EXPECT_EQ(w->EArticulo->text(), "YOGURT DE FRESA X 200 G");
  delete mov.data();
}

// A new line: the article typed brings its balance into "Conteo" and "Ex.Anterior" (nothing to adjust yet), the
// count typed shows the difference and its value; F2 with the tick on stores the line and prints, moving nothing.
TEST_F(AjusteVentana, LineaNuevaYGrabarLaHoja) {
  contar_impresiones();
  ASSERT_TRUE(abrir(2)) << mensajes();
  const Decimal galletas = saldo("1003");
  linea_nueva();
  teclas("1003");
  tecla(Qt::Key_Return);
  const int fila = w->DBGridEh1->model()->rowCount() - 1;
  EXPECT_EQ(en_grilla(fila, "AJDE_DESC"), "GALLETAS DE CHOCOLATE X 12 UND");
  EXPECT_EQ(en_grilla(fila, "AJUS_EXNUE"), galletas.toGrouped(2));
  EXPECT_EQ(en_grilla(fila, "AJUS_EXANT"), galletas.toGrouped(2));
  EXPECT_EQ(en_grilla(fila, "CANTAJUSTE"), "0.00");
  celda(fila, "AJUS_EXNUE", (galletas - Decimal(4)).toString());
  EXPECT_EQ(en_grilla(fila, "CANTAJUSTE"), "-4.00");
  EXPECT_EQ(en_grilla(fila, "DIFCOSTO"), "0.00") << "a new line has no cost until the database gives it one";
  const int antes = lineas(2);
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(lineas(2), antes + 1) << mensajes();
  EXPECT_EQ(en_grilla(fila, "DIFCOSTO"), "-12,400.00") << "four packs at their average cost, 3,100";
  EXPECT_EQ(en_grilla(fila, "AJUS_EXANT"), galletas.toGrouped(2)) << "the stored lines keep their decimals";
  EXPECT_EQ(impresiones, 1);
  EXPECT_EQ(movimientos(2), 0);
  EXPECT_EQ(uno("SELECT AJUS_NOAJUSTAR FROM AJUSTES WHERE AJUS_ID = 2").toString(), "S");
  EXPECT_EQ(kv::decimal_de(uno("SELECT AJUS_EXANT FROM AJUSTES_DETALLE WHERE AJUS_ID = 2 AND ARTI_COD = '1003'")),
            galletas);
  EXPECT_EQ(uno("SELECT AJUS_ID FROM AJUSTES_DETALLE WHERE ARTI_COD = '1003'").toInt(), 2)
      << "the new line belongs to the adjustment open";
  EXPECT_TRUE(w->es_hoja_de_conteo());
}

// The tick removed: F2 stores the sheet, moves its differences, posts it in both books and prints it; the window
// shows it as it now is, read-only, and F11 opens its voucher.
TEST_F(AjusteVentana, QuitarLaMarcaAjustaContabilizaEImprime) {
  contar_impresiones();
  ASSERT_TRUE(abrir(2));
  const Decimal colas = saldo("2001");
  w->CBNoAjustar->setFocus();
  tecla(Qt::Key_Space);
  ASSERT_FALSE(w->CBNoAjustar->isChecked());
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(movimientos(2), 3) << mensajes();
  EXPECT_EQ(saldo("2001"), colas - Decimal(6));
  EXPECT_EQ(comprobantes(2), 1) << "nothing to review: the voucher at once";
  EXPECT_TRUE(fdm->barra()->texto().startsWith("Contabilizado en el comprobante "))
      << fdm->barra()->texto().toStdString();
  EXPECT_EQ(impresiones, 1);
  EXPECT_FALSE(w->es_hoja_de_conteo());
  EXPECT_EQ(w->SpeedButton1->text(), "F2: Imprime");
  EXPECT_FALSE(w->DBGridEh1->modelo()->flags(w->DBGridEh1->model()->index(0, columna("AJUS_EXNUE"))) &
               Qt::ItemIsEditable);
  EXPECT_TRUE(dichos().isEmpty()) << mensajes();
  QStringList abiertas;
  kv::registrar_ventana("Tfedtmovimien", "Editar comprobantes contables", [&abiertas](QWidget*) -> QWidget* {
    abiertas << "Tfedtmovimien";
    return nullptr;
  });
  acceso("CONTABILIDAD", 31, true);
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  EXPECT_EQ(abiertas, QStringList({"Tfedtmovimien"}));
  EXPECT_EQ(comprobantes(2), 1);
}

// A failure at each step of the save stores nothing: no line, no movement, no voucher, the sheet still one; the
// window keeps what was typed, and the next F2 stores it whole. A voucher the database refuses is the one step that
// keeps the adjustment: stored and moved, its entry pending, and told so.
class FalloAlGrabar : public AjusteVentana, public ::testing::WithParamInterface<QString> {};

TEST_P(FalloAlGrabar, NoGrabaNadaAMedias) {
  const QString paso = GetParam();
  ASSERT_TRUE(abrir(2));
  linea_nueva();
  teclas("1003");
  tecla(Qt::Key_Return);
  w->CBNoAjustar->setChecked(false);
  const int antes = lineas(2);
  fdmInv->antes_de_paso_ajuste = [paso](const char* p) {
    if (paso == p) throw kv::DbError("fallo de prueba en " + paso);
  };
  if (paso == "comprobante") contar_impresiones();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  fdmInv->antes_de_paso_ajuste = {};
  ASSERT_EQ(dichos().size(), 1) << mensajes();
  if (paso == "comprobante") {
    EXPECT_EQ(lineas(2), antes + 1);
    EXPECT_EQ(movimientos(2), 3);
    EXPECT_EQ(comprobantes(2), 0);
    EXPECT_TRUE(dichos()[0].startsWith("El ajuste quedó grabado con su contabilización pendiente: ")) << mensajes();
    kv::registrar_ventana("Tfcontabiliza", "Contabilización", [](QWidget*) -> QWidget* { return nullptr; });
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(comprobantes(2), 1) << mensajes();
    return;
  }
  EXPECT_EQ(lineas(2), antes);
  EXPECT_EQ(movimientos(2), 0);
  EXPECT_EQ(comprobantes(2), 0);
  EXPECT_EQ(uno("SELECT AJUS_NOAJUSTAR FROM AJUSTES WHERE AJUS_ID = 2").toString(), "S");
  EXPECT_TRUE(w->es_hoja_de_conteo());
  contar_impresiones();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(lineas(2), antes + 1) << mensajes();
  EXPECT_EQ(movimientos(2), 3) << "the new line of cookies counted as held moves nothing";
  EXPECT_EQ(comprobantes(2), 1);
  EXPECT_EQ(impresiones, 1);
}

INSTANTIATE_TEST_SUITE_P(Pasos, FalloAlGrabar, ::testing::ValuesIn(kv::pasos_grabar_ajuste()),
                         [](const ::testing::TestParamInfo<QString>& i) { return i.param.toStdString(); });

// The voucher refused by the engine itself, for a key already taken (the vouchers' counter set back, as a copy of
// the company restored with an older counter leaves it): the adjustment is kept as above, and the user reads in
// Spanish which table refused the voucher, never the engine's words.
TEST_F(AjusteVentana, ComprobanteConLlaveTomadaSeDiceEnCastellano) {
  ASSERT_TRUE(abrir(2));
  linea_nueva();
  teclas("1003");
  tecla(Qt::Key_Return);
  w->CBNoAjustar->setChecked(false);
  const int tomado = uno("SELECT MAX(ENCO_CONSEC) FROM COMPROBANTE_ENCABEZADO").toInt();
  ASSERT_GT(tomado, 0);
  uno("SELECT GEN_ID(GEN_COMPROBANTE_ID, CAST(? AS BIGINT) - GEN_ID(GEN_COMPROBANTE_ID, 0)) FROM RDB$DATABASE",
      {tomado - 1});
  contar_impresiones();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  ASSERT_EQ(dichos().size(), 1) << mensajes();
  EXPECT_EQ(dichos()[0].toStdString(),
            "El ajuste quedó grabado con su contabilización pendiente: Ya existe el registro en la tabla "
            "COMPROBANTE_ENCABEZADO.");
  EXPECT_EQ(movimientos(2), 3);
  EXPECT_EQ(comprobantes(2), 0);
}

// A count erased (Space in "Conteo", Enter) is no count of zero: F2 names the line and stores and moves nothing,
// sheet or adjustment. A second line of an article, warehouse and lot already on the sheet is refused naming the
// first; once it goes, the adjustment moves the rice to what was counted.
TEST_F(AjusteVentana, ConteoVacioYLineaRepetida) {
  contar_impresiones();
  ASSERT_TRUE(abrir(2));
  const QString contado =
      kv::texto_valor(uno("SELECT AJUS_EXNUE FROM AJUSTES_DETALLE WHERE AJUS_ID = 2 AND "
                          "AJUS_ITEM = 3"));
  kv::GrillaEdicion* g = w->DBGridEh1;
  g->setFocus();
  g->setCurrentIndex(g->model()->index(2, columna("AJUS_EXNUE")));
  tecla(Qt::Key_Space);
  tecla(Qt::Key_Return);
  ASSERT_EQ(en_grilla(2, "AJUS_EXNUE"), "");
  const QString vacio =
      "La línea 3 (1001 ARROZ BLANCO X 500 G) no tiene conteo: escriba la cantidad contada, 0 si no encontró ninguna.";
  for (bool ajustar : {false, true}) {
    SCOPED_TRACE(ajustar);
    w->CBNoAjustar->setChecked(!ajustar);
    e->dialogos.limpiar_registro();
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(dichos(), QStringList({vacio}));
    EXPECT_EQ(kv::texto_valor(uno("SELECT AJUS_EXNUE FROM AJUSTES_DETALLE WHERE AJUS_ID = 2 AND AJUS_ITEM = 3")),
              contado);
  }
  EXPECT_EQ(movimientos(2), 0);
  EXPECT_EQ(impresiones, 0);

  celda(2, "AJUS_EXNUE", "7");
  linea_nueva();
  teclas("1001");
  tecla(Qt::Key_Return);
  e->dialogos.limpiar_registro();
  QTest::keyClick(g, Qt::Key_F2);
  EXPECT_EQ(dichos(), QStringList({"La línea 4 repite el artículo 1001, de la bodega 01 de la línea 3: cada una "
                                   "ajustaría todo el saldo. Deje una sola línea con todo lo contado."}));
  EXPECT_EQ(lineas(2), 3);
  EXPECT_EQ(movimientos(2), 0);
  EXPECT_EQ(impresiones, 0);

  g->setCurrentIndex(g->model()->index(3, 0));
  e->dialogos.responder(true);
  QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(g->model()->rowCount(), 3) << mensajes();
  e->dialogos.limpiar_registro();
  QTest::keyClick(g, Qt::Key_F2);
  EXPECT_TRUE(dichos().isEmpty()) << mensajes();
  EXPECT_EQ(movimientos(2), 3);
  EXPECT_EQ(saldo("1001"), Decimal(7));
  EXPECT_EQ(impresiones, 1);
}

// "?" in "Artículo" opens the article search and changes nothing else; the code picked there becomes the line's
// article. F9 opens it too. An inactive article is refused with a warning in the status bar.
TEST_F(AjusteVentana, BusquedaEInactivo) {
  QPointer<kv::Ventana> busqueda;
  kv::registrar_ventana("TFBuscarti", "Busqueda de artículos", [&busqueda](QWidget* padre) -> QWidget* {
    busqueda = new kv::Ventana(padre);
    return busqueda.data();
  });
  ASSERT_TRUE(abrir(2));
  celda(2, "AJUS_CODBAR", "?arroz");
  ASSERT_TRUE(busqueda) << mensajes();
  EXPECT_EQ(en_grilla(2, "AJUS_CODBAR"), "1001");
  EXPECT_EQ(w->CAjusteDet->valor(2, "ARTI_COD").toString(), "1001");
  EXPECT_EQ(fdmArt->criterio_busqueda_articulo, "arroz");
  fdm->codigo_articulo = "1002";
  busqueda->cerrar();
  QApplication::processEvents();
  EXPECT_EQ(w->CAjusteDet->valor(2, "ARTI_COD").toString(), "1002");
  EXPECT_EQ(en_grilla(2, "AJDE_DESC"), "CAFE MOLIDO TOSTADO X 500 G");
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());

  QTest::keyClick(w->DBGridEh1, Qt::Key_F9);
  EXPECT_TRUE(busqueda);
  delete busqueda.data();

  sql("UPDATE ARTICULO SET ESAR_COD = 'I' WHERE ARTI_COD = '1004'");
  linea_nueva();
  teclas("1004");
  tecla(Qt::Key_Return);
  const int fila = w->DBGridEh1->model()->rowCount() - 1;
  EXPECT_TRUE(w->CAjusteDet->valor(fila, "ARTI_COD").isNull());
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: El artículo 1004 está inactivo.");
}

// A lot line cannot be left without its lot; its previous balance is never typed over (entering it moves on), and
// another lot picked brings that lot's balance.
TEST_F(AjusteVentana, LoteRequeridoYSaldoDelLote) {
  ASSERT_TRUE(abrir(2));
  const Decimal otro = kv::decimal_de(uno("SELECT SALDO FROM SALDO_LOTE_FECHA('3001', '01', 'LF2612C', CURRENT_DATE)"));
  w->DBGridEh1->setFocus();
  w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, columna("AJUS_EXANT")));
  EXPECT_EQ(w->DBGridEh1->currentIndex().column(), columna("CANPPAL"));
  w->CAjusteDet->ir_a(0);
  w->CAjusteDet->editar();
  w->CAjusteDet->set_valor("AJUS_LOTE", "LF2612C");
  w->CampoCambiado("AJUS_LOTE");
  EXPECT_EQ(w->CAjusteDet->decimal("AJUS_EXANT"), otro);
  w->CAjusteDet->set_valor("AJUS_LOTE", QVariant());
  EXPECT_FALSE(w->DBGridEh1->grabar_linea());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Debe indicar un número de lote para el artículo."}));
}

// An adjustment that is no longer a sheet: read-only, "F2: Imprime", which needs lines and an interface; F11 posts
// it. Without right 43 the tick cannot be changed and "Conteo" and "Ex. Nueva" are hidden.
TEST_F(AjusteVentana, AjustadoSoloImprimeYDerecho43) {
  contar_impresiones();
  ASSERT_TRUE(abrir(1));
  EXPECT_FALSE(w->es_hoja_de_conteo());
  EXPECT_EQ(w->SpeedButton1->text(), "F2: Imprime");
  EXPECT_FALSE(w->CBNoAjustar->isEnabled());
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(impresiones, 1) << mensajes();

  sql("DELETE FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 14");
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(impresiones, 1);
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se han definido interfaces para el tipo AJUSTE con prefijo AJ. No "
                                               "podrá grabar hasta no definirla."}));

  acceso("INVENTARIO", 43, false);
  ASSERT_TRUE(abrir(2));
  EXPECT_FALSE(w->CBNoAjustar->isEnabled());
  EXPECT_TRUE(w->DBGridEh1->isColumnHidden(columna("AJUS_EXNUE")));
  EXPECT_TRUE(w->DBGridEh1->isColumnHidden(columna("CANPPAL")));
  EXPECT_FALSE(w->DBGridEh1->isColumnHidden(columna("AJUS_EXANT")));

  acceso("INVENTARIO", 41, false);
  e->dialogos.limpiar_registro();
  fdmInv->id_ajuste = "2";
  EXPECT_FALSE(kv::crear_ventana("Tfedtajuste"));
  EXPECT_TRUE(fdmInv->id_ajuste.isEmpty());
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
}

// F2 on a cancelled adjustment does nothing, key or button; "F11:Contabilidad" (button or key) refuses it and
// refuses a counting sheet.
TEST_F(AjusteVentana, AnuladoYHojaNoSeContabilizan) {
  sql("UPDATE AJUSTES SET AJUS_ANULADO = 'S' WHERE AJUS_ID = 1");
  ASSERT_TRUE(abrir(1));
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_FALSE(w->SpeedButton1->isEnabled());
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(impresiones, 0);
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  ASSERT_TRUE(abrir(2));
  QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  const QString hoja =
      "Una hoja de conteo no se contabiliza: quite la marca \"Sólo imprimir sin ajustar\" y grabe el ajuste.";
  EXPECT_EQ(e->dialogos.textos(), QStringList({"Un documento anulado no se contabiliza.", hoja, hoja}));
  EXPECT_EQ(comprobantes(1) + comprobantes(2), 0);
}

// F8 hands the line's article, the adjustment's date and the line's warehouse to the stock window; a double click
// on a lot line's "Ex.Anterior" opens the lot list, whose Enter picks the current lot, Esc none, and whose close box
// leaves the choice as it was. Leaving with unsaved lines asks first.
TEST_F(AjusteVentana, ExistenciasListaDeLotesYSalir) {
  QStringList abiertas;
  kv::registrar_ventana("TFExistencias", "Existencias", [&abiertas](QWidget*) -> QWidget* {
    abiertas << fdm->codigo_articulo_exist + "|" + fdm->fecha_existencia + "|" + fdmArt->bodega_consulta;
    return nullptr;
  });
  ASSERT_TRUE(abrir(2));
  w->DBGridEh1->setFocus();
  w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(2, 0));
  QTest::keyClick(w->DBGridEh1, Qt::Key_F8);
  EXPECT_EQ(abiertas, QStringList({"1001|" + QDate::currentDate().toString("yyyy/MM/dd") + "|01"}));

  for (const auto& [salida, esperado] :
       {std::pair{Qt::Key_Return, "LF2611A"}, std::pair{Qt::Key_Escape, ""}, std::pair{Qt::Key_unknown, "X"}}) {
    SCOPED_TRACE(esperado);
    fdm->lote_elegido = "X";
    w->CAjusteDet->ir_a(0);
    w->DBGridEh1DblClick("AJUS_EXANT");
    QPointer<Tflistalotes> l = w->findChild<Tflistalotes*>();
    ASSERT_TRUE(l) << mensajes();
    EXPECT_EQ(l->EArticulo->text(), "3001");
    EXPECT_EQ(l->CLotes->registros(), 5) << "the demo's three yoghurt lots and the two of its delivery note RP 000001";
    EXPECT_EQ(fdm->codigo_articulo_exist, "3001") << "the list leaves its hand-over as it was";
    if (salida == Qt::Key_unknown)
      l->close();
    else
      QTest::keyClick(l->DBGrid1, salida);
    QApplication::processEvents();
    EXPECT_FALSE(l && l->isVisible());
    EXPECT_EQ(fdm->lote_elegido, esperado);
    delete l.data();
  }

  QApplication::setActiveWindow(w);
  linea_nueva();
  teclas("1001");
  tecla(Qt::Key_Return);
  e->dialogos.responder(false);
  QTest::keyClick(w->DBGridEh1, Qt::Key_Escape);  // cancels the line being typed
  w->CBNoAjustar->setChecked(false);
  QTest::mouseClick(w->SBSalir, Qt::LeftButton);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(e->dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?"));
  e->dialogos.responder(true);
  QTest::mouseClick(w->SBSalir, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(uno("SELECT AJUS_NOAJUSTAR FROM AJUSTES WHERE AJUS_ID = 2").toString(), "S");
}

// The editor at the main window's size: every text readable, no mnemonic repeated.
TEST_F(AjusteVentana, VentanaLegible) {
  ASSERT_TRUE(abrir(2));
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
}

class AjusteServidor : public AjusteVentana {
 protected:
  void SetUp() override {
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    AjusteVentana::SetUp();
  }
};

// Two desks on one sheet: the other desk saves while this one waits on the sheet's row; this one is told and stores
// nothing, no raw lock error. A sheet another desk adjusted meanwhile is refused the same way.
TEST_F(AjusteServidor, DosEquiposEnUnaHoja) {
  ASSERT_TRUE(abrir(2));
  linea_nueva();
  teclas("1003");
  tecla(Qt::Key_Return);
  const int antes = lineas(2);
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "UPDATE AJUSTES SET AJUS_VERSION = AJUS_VERSION + 1, AJUS_STAND = 'OTRO' WHERE AJUS_ID = 2");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  confirma.join();
  EXPECT_EQ(lineas(2), antes);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"El ajuste fue modificado en otro equipo después de abrirlo. No se grabaron los cambios; "
                         "cierre la ventana y ábrala de nuevo."}));

  ASSERT_TRUE(abrir(2));
  kv::ejecutar(otra, "UPDATE AJUSTES SET AJUS_NOAJUSTAR = 'N' WHERE AJUS_ID = 2");
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"El ajuste ya fue aplicado y ya no es una hoja de conteo. No se grabaron los cambios; cierre "
                         "la ventana y ábrala de nuevo."}));
}

}  // namespace
