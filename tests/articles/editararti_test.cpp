// The article editor driven through its fields inside an MDI area: editing and saving with the other companies
// of the group (one reachable, one that refuses), another desk's change meanwhile, values that are not ones,
// stepping by the search's sort column, the quick search, access refusals, coming back from a satellite and
// closing with unsaved edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTest>

#include "articles/editararti.h"
#include "articles/paneles_articulo.h"
#include "articles/presentaciones.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

// A satellite window of the article: it remembers the article it was opened for.
class Satelite : public kv::Ventana {
 public:
  explicit Satelite(QWidget* padre = nullptr) : kv::Ventana(padre) {
    setObjectName("Satelite");
    kv::ui::construir(this, kv::ui::columna({kv::ui::campo(Campo, "Campo")}));
  }
  QLineEdit* Campo;
};

class Editararti : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    area.resize(1366, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
    registrar_ventanas_articles();
    kv::registrar_ventana("Tfpreciosart", "Precios del artículo", [](QWidget*) -> QWidget* {
      abiertos() << "Tfpreciosart " + fdm->codigo_articulo_adic;
      return new Satelite;
    });
    abiertos().clear();
    e.dm->principal().es_administrador = true;
  }
  void TearDown() override {
    if (qEnvironmentVariableIsSet("KV_CAPTURAS"))
      area.grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
    registrar_ventana("Tfpreciosart", "Precios del artículo", {});
  }
  static QStringList& abiertos() {
    static QStringList a;
    return a;
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  TFEditararti* abrir(const QString& codigo) {
    fdm->codigo_articulo = codigo;
    QWidget* w = kv::crear_ventana("TFEditararti");
    if (w) kv::mostrar_hija(w);
    ed = qobject_cast<TFEditararti*>(w);
    procesar();
    return ed;
  }
  // What the user does: the field's text replaced by typing, then Tab.
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  // A new line of the branches panel, the branch picked by the start of its name.
  void nueva_sucursal(const QString& nombre) {
    kv::GrillaEdicion* g = ed->GSucursales;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    g->setCurrentIndex(g->model()->index(ed->CSucursalArt->posicion(), g->modelo()->columna("NOMSUCU")));
    // The first key opens the cell; the others go to its editor.
    for (QChar c : nombre) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar();
  }
  // Types into a cell of the grid's current line, then Enter (a look-up cell takes the start of a name, or a
  // key such as Home or End of its list).
  void celda(kv::GrillaEdicion* g, const QString& campo, const QString& texto, Qt::Key tecla = Qt::Key_unknown) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    if (tecla != Qt::Key_unknown) QTest::keyClick(QApplication::focusWidget(), tecla);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar();
  }
  void nueva_linea(kv::GrillaEdicion* g) {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    procesar();
  }
  QStringList sucursales() {
    QStringList r;
    for (const auto& f :
         filas(e.dm->Ketrova, "SELECT SUCU_ID FROM ARTICULOS_SUCURSAL WHERE ARTI_COD = '1004' ORDER BY 1"))
      r << f[0].toString();
    return r;
  }
  void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ed.data(), Qt::Key(k), m);
    procesar();
  }
  QString columna(const QString& col, const QString& cod = "2001") {
    return uno("SELECT " + col + " FROM ARTICULO WHERE ARTI_COD = ?", {cod}).toString().trimmed();
  }
  bool cerrado() {
    procesar();
    return ed.isNull();
  }

  QMdiArea area;
  QPointer<TFEditararti> ed;
};

TEST_F(Editararti, EditaYGrabaConLasOtrasCompaniasYElCambioDeOtroPuesto) {
  e.inst.agregar_compania("002");
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('002', 'COMERCIAL NORTE', ?, 'S')",
      {e.inst.servidor()});
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('004', 'COMERCIAL CERRADA', ?, 'S')",
      {"127.0.0.1/1:" + e.inst.directorio()});
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
  conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "CAJERO");
  Attachment otra;
  otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", "local");

  ASSERT_TRUE(abrir("2001"));
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_EQ(ed->ECodigo->text(), "2001");
  EXPECT_EQ(ed->EDes->text(), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(ed->CBGrupo->currentText(), "02 BEBIDAS");
  EXPECT_TRUE(ed->CBSubgrupo->currentText().startsWith("001 ")) << ed->CBSubgrupo->currentText().toStdString();
  EXPECT_TRUE(ed->CBIva->currentText().startsWith("10 - ")) << ed->CBIva->currentText().toStdString();
  EXPECT_TRUE(ed->ckIsvta->isChecked());
  EXPECT_FALSE(ed->EEnvase->isVisible());  // not configured
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(ed).empty());
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();  // every setting it reads is there

  escribir(ed->EDescorta, "COLA 400");
  escribir(ed->EMax, "1500.5");
  ed->ckResuni->click();
  // Meanwhile another desk renames the article: its change stays, and the window shows it after the save.
  sql("UPDATE ARTICULO SET ARTI_DES = 'GASEOSA COLA 400 ML' WHERE ARTI_COD = '2001'");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ARTI_DESCORTA"), "COLA 400");
  EXPECT_EQ(uno("SELECT ARTI_MAX FROM ARTICULO WHERE ARTI_COD = '2001'").value<Decimal>(), d("1500.5"));
  EXPECT_EQ(columna("ARTI_RESUNI"), "S");
  EXPECT_EQ(columna("ARTI_DES"), "GASEOSA COLA 400 ML");
  EXPECT_EQ(ed->EDes->text(), "GASEOSA COLA 400 ML");
  EXPECT_FALSE(ed->sin_grabar());
  // The reachable company has the change; the closed one is queued and named.
  EXPECT_EQ(valor_unico(otra, "SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '2001'").toString(), "COLA 400");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO WHERE RPAE_TIPO = 'A' AND ARTI_COD = '2001'").toInt(), 1);
  EXPECT_TRUE(cajas().contains("No se pudo entablar la conexión con COMERCIAL CERRADA"))
      << cajas().join("|").toStdString();
  EXPECT_FALSE(ed->PActualiza->isVisible());
  // Nothing pending: Esc closes without asking.
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(cerrado());
}

TEST_F(Editararti, LoQueNoEsUnValorNoSeGuarda) {
  struct Caso {
    const char* campo;  // the field typed into
    const char* texto;
    const char* mensaje;  // what the message shown says
  };
  const Caso casos[] = {
      {"EMax", "doce", "'doce' no es un valor válido para el campo Máximo"},
      {"EDias", "3,5", "'3,5' no es un número entero válido para el campo Días disponibilidad"},
      {"EDes", "", "Los campos "},
  };
  ASSERT_TRUE(abrir("2002"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    olvidar_mensajes();
    escribir(ed->EDescorta, "NO VA");
    auto* campo = ed->findChild<QLineEdit*>(c.campo);
    ASSERT_TRUE(campo);
    escribir(campo, c.texto);
    tecla(Qt::Key_F2);
    ASSERT_FALSE(cajas().isEmpty());
    EXPECT_TRUE(cajas().last().contains(c.mensaje)) << cajas().join("|").toStdString();
    EXPECT_EQ(columna("ARTI_DESCORTA", "2002"), "AGUA 600");
    EXPECT_EQ(columna("ARTI_DES", "2002"), "AGUA SIN GAS X 600 ML");
    EXPECT_TRUE(ed->sin_grabar());
    // Leaving asks; No keeps the window and what was typed.
    e.dialogos.responder(false);
    ed->SBSalir->click();
    EXPECT_FALSE(cerrado());
    EXPECT_EQ(e.dialogos.textos().last(), "Si sale ahora perderá los datos no grabados, continuar?");
    EXPECT_EQ(campo->text(), c.texto);
    // Mended, the save goes through.
    escribir(campo, c.campo == QString("EDes") ? "AGUA SIN GAS 600" : "7");
    tecla(Qt::Key_F2);
    EXPECT_EQ(columna("ARTI_DESCORTA", "2002"), "NO VA");
    EXPECT_FALSE(ed->sin_grabar());
    sql("UPDATE ARTICULO SET ARTI_DESCORTA = 'AGUA 600', ARTI_DES = 'AGUA SIN GAS X 600 ML' WHERE ARTI_COD = '2002'");
    tecla(Qt::Key_F2);  // reloads what the table holds
  }

  // A code that is no article: told, and the article on show stays.
  olvidar_mensajes();
  escribir(ed->ECodigo, "ZZ99");
  EXPECT_EQ(cajas(), QStringList({"Código ZZ99 no encontrado"}));
  EXPECT_EQ(ed->ECodigo->text(), "2002");
  // A bar code loads its article, and the box shows the article's code.
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD) VALUES ('7700001', 'X', 'UND', '2003')");
  escribir(ed->ECodigo, "7700001");
  EXPECT_EQ(ed->ECodigo->text(), "2003");
  EXPECT_EQ(ed->EDes->text(), "CERVEZA LAGER X 330 ML");
}

TEST_F(Editararti, PasosPorLaColumnaDeLaBusquedaYBusquedaRapida) {
  articulo("2001A");  // "ARTICULO 2001A": first by description, second by code
  sql("UPDATE ARTICULO SET ARTI_DES = 'GASEOSA COLA X 400 ML' WHERE ARTI_COD = '2001A'");
  fdm->orden_busqueda_articulos = "CODIGO";
  ASSERT_TRUE(abrir("2001"));
  tecla(Qt::Key_F5);
  EXPECT_EQ(ed->ECodigo->text(), "2001A");
  tecla(Qt::Key_F5);
  EXPECT_EQ(ed->ECodigo->text(), "2002");
  tecla(Qt::Key_F4);
  tecla(Qt::Key_F4);
  EXPECT_EQ(ed->ECodigo->text(), "2001");

  // By description, equal descriptions by code; the edit goes with the step.
  fdm->orden_busqueda_articulos = "DES";
  escribir(ed->EDescorta, "COLA");
  tecla(Qt::Key_F5);
  EXPECT_EQ(columna("ARTI_DESCORTA"), "COLA");
  EXPECT_EQ(ed->ECodigo->text(), "2001A");
  tecla(Qt::Key_F5);
  EXPECT_EQ(ed->ECodigo->text(), ".t");  // "LINEA DE DESCRIPCION", the description-line article
  tecla(Qt::Key_F5);
  EXPECT_EQ(ed->ECodigo->text(), "3001");  // nothing else between GASEOSA and YOGURT

  // Quick search: Ctrl+F, the text, Enter; past the last description it keeps the article.
  tecla(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(ed->EBusqueda->isVisible());
  QTest::keyClicks(ed->EBusqueda, "cafe");
  tecla(Qt::Key_Return);
  EXPECT_EQ(ed->ECodigo->text(), "1002");
  EXPECT_FALSE(ed->EBusqueda->isVisible());
  tecla(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(ed->EBusqueda, "zzz");
  tecla(Qt::Key_Return);
  EXPECT_EQ(ed->ECodigo->text(), "1002");

  // Without the right to save: the refusal, the edit is lost, and F5 still moves on.
  e.dm->principal().es_administrador = false;
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CAJA' AND ACUS_OPCION = 0");
  fdm->orden_busqueda_articulos = "CODIGO";
  olvidar_mensajes();
  escribir(ed->EDescorta, "NO VA");
  tecla(Qt::Key_F5);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_EQ(columna("ARTI_DESCORTA", "1002"), "CAFE 500G");
  EXPECT_EQ(ed->ECodigo->text(), "1003");
  EXPECT_FALSE(cerrado());
  // The quick search goes through the same test.
  olvidar_mensajes();
  escribir(ed->EDescorta, "TAMPOCO");
  tecla(Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(ed->EBusqueda, "arroz");
  tecla(Qt::Key_Return);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_EQ(ed->ECodigo->text(), "1001");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_DESCORTA = 'TAMPOCO'").toInt(), 0);
  // A protected catalogue refused closes the editor.
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'INVENTARIO' AND ACUS_OPCION = 130");
  ed->BGrupo->click();
  EXPECT_TRUE(cerrado());
}

// The quick search compares the descriptions upper-cased and walks them in that same order: "al" finds
// "alfajor de maní", not the raw order's "ARROZ..." that only sorts first because capitals come before small
// letters.
TEST_F(Editararti, BusquedaRapidaComparaYRecorreEnMayusculas) {
  sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES "
      "('9101', 'alfajor de maní', 'UND', '02', '001', 10)");
  sql("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) VALUES "
      "('9102', 'BETUN NEGRO', 'UND', '02', '001', 10)");
  ASSERT_TRUE(abrir("2001"));
  struct Caso {
    const char* texto;
    const char* codigo;
  };
  for (const Caso& c : {Caso{"al", "9101"}, Caso{"ALF", "9101"}, Caso{"b", "9102"}, Caso{"arroz", "1001"}}) {
    tecla(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(ed->EBusqueda->isVisible());
    QTest::keyClicks(ed->EBusqueda, c.texto);
    tecla(Qt::Key_Return);
    EXPECT_EQ(ed->ECodigo->text(), c.codigo) << c.texto;
  }
}

// "Ult.modificación:" reads what the database records of the article: who created it and who changed it last,
// whatever stored it; a renamed brand is no change of its articles.
TEST_F(Editararti, LaUltimaModificacionLaRegistraLaBaseDeDatos) {
  articulo("9201", "MARC_COD", {"KET"});
  auto registros = [this] {
    return uno("SELECT LIST(AUDI_OPER || ':' || AUDI_USUARIO) FROM (SELECT AUDI_OPER, AUDI_USUARIO FROM AUDITORIA "
               "WHERE TIDO_COD = 101 AND AUDI_COD = '9201' ORDER BY AUDI_ID)")
        .toString();
  };
  EXPECT_EQ(registros(), "I:CAJERO");
  ASSERT_TRUE(abrir("9201"));
  static const QRegularExpression registro(R"(^Ult\.modificación: Registro: \d{4}-\d\d-\d\d-\d\d:\d\d:\d\d CAJERO$)");
  EXPECT_TRUE(registro.match(ed->LUltmod->text()).hasMatch()) << ed->LUltmod->text().toStdString();

  escribir(ed->EDescorta, "NUEVA");
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ARTI_DESCORTA", "9201"), "NUEVA");
  EXPECT_EQ(registros(), "I:CAJERO,U:CAJERO");
  sql("UPDATE MARCAS SET MARC_NOM = 'KETROVA RENOMBRADA' WHERE MARC_COD = 'KET'");
  EXPECT_EQ(registros(), "I:CAJERO,U:CAJERO") << "the brand's name is not the article's change";
  sql("UPDATE ARTICULO SET ARTI_DESCORTA = 'OTRA' WHERE ARTI_COD = '9201'");
  EXPECT_EQ(registros(), "I:CAJERO,U:CAJERO,U:CAJERO") << "a later change of the article is recorded again";
}

TEST_F(Editararti, VueltaDeUnSateliteRecargaSoloSinCambiosPendientes) {
  ASSERT_TRUE(abrir("2003"));
  QPointer<QMdiSubWindow> marco = ed->marco();
  tecla(Qt::Key_F9);
  EXPECT_EQ(abiertos(), QStringList({"Tfpreciosart 2003"}));
  // The satellite changed the article while open; back in the editor it is read again.
  sql("UPDATE ARTICULO SET ARTI_DESCORTA = 'CERVEZA NUEVA' WHERE ARTI_COD = '2003'");
  area.setActiveSubWindow(marco);
  procesar();
  EXPECT_EQ(ed->EDescorta->text(), "CERVEZA NUEVA");

  // With an unsaved edit the article is not read again: the edit stays, and F2 keeps the satellite's column.
  escribir(ed->EPosarancel, "2203.00");
  tecla(Qt::Key_F9);
  sql("UPDATE ARTICULO SET ARTI_DESCORTA = 'CERVEZA 330 ML' WHERE ARTI_COD = '2003'");
  area.setActiveSubWindow(marco);
  procesar();
  EXPECT_EQ(ed->EPosarancel->text(), "2203.00");
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ARTI_POSARANCEL", "2003"), "2203.00");
  EXPECT_EQ(columna("ARTI_DESCORTA", "2003"), "CERVEZA 330 ML");
  EXPECT_EQ(ed->EDescorta->text(), "CERVEZA 330 ML");

  // Stock: no stock control is told and nothing opens; F6 opens the packagings of the article.
  sql("UPDATE ARTICULO SET ARTI_EXIST = 'N' WHERE ARTI_COD = '2003'");
  tecla(Qt::Key_F2);
  olvidar_mensajes();
  tecla(Qt::Key_F8);
  EXPECT_EQ(cajas(), QStringList({"El artículo 2003 no tiene control de existencias."}));
  tecla(Qt::Key_F6);
  procesar();
  auto* unidades = area.activeSubWindow() ? qobject_cast<Tfunidadarticulo*>(area.activeSubWindow()->widget()) : nullptr;
  ASSERT_TRUE(unidades);
  EXPECT_EQ(unidades->articulo(), "2003");
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
}

TEST_F(Editararti, ExistenciasBloqueadasConMovimientoYReaccionesDeCampos) {
  movimiento("2001", "01", QDate(2026, 12, 1), "5", "1000");
  conf("FACTURACION", "ARTICULOS", "PERMITIR GENERAR BONOS DE PAGO AL FACTURAR ARTICULOS SELECCIONADOS", "SI");
  conf("FACTURACION", "ARTICULOS", "VALOR PREDETERMINADO DEL BONO DE PAGO FACTURADO", "5000");
  conf("INVENTARIO", "ARTICULOS", "CONTROLAR INVENTARIO DE ENVASES ASOCIADOS A ARTICULOS DEL INVENTARIO", "SI");
  ASSERT_TRUE(abrir("2001"));
  EXPECT_FALSE(ed->CBExist->isEnabled());
  EXPECT_TRUE(ed->EEnvase->isVisible());
  // The voucher box puts the configured value into an article without one.
  ed->ckBono->click();
  EXPECT_EQ(ed->EValorbono->text(), "5000");
  // A packaging code that is no article is told and emptied; an article stays.
  olvidar_mensajes();
  escribir(ed->EEnvase, "NOEXISTE");
  EXPECT_EQ(cajas(), QStringList({"No se encontró el articulo NOEXISTE"}));
  EXPECT_TRUE(ed->EEnvase->text().isEmpty());
  escribir(ed->EEnvase, "2002");
  // A new VAT rate of an article with movements warns and asks about the prices.
  olvidar_mensajes();
  e.dialogos.responder(true);
  ed->CBIva->setFocus();
  QTest::keyClick(ed->CBIva, Qt::Key_Home);
  procesar();
  EXPECT_EQ(
      cajas().value(0),
      "Advertencia. El artículo ya tiene movimientos. Los documentos previos no se actualizarán con este cambio.");
  // A new group leaves the subgroup empty when the group has no subgroup of that code.
  ed->CBGrupo->setFocus();
  QTest::keyClick(ed->CBGrupo, Qt::Key_End);
  tecla(Qt::Key_F2);
  EXPECT_EQ(cajas().value(1), "Desea actualizar los precios que tengan IVA incluído?");
  EXPECT_EQ(uno("SELECT ARTI_VALORBONO FROM ARTICULO WHERE ARTI_COD = '2001'").value<Decimal>(), d("5000"));
  EXPECT_EQ(columna("ARTI_ENVASE"), "2002");
  EXPECT_EQ(columna("ARTI_CAMBPRECIVA"), "S");
  EXPECT_NE(columna("TAIV_COD"), "10");
  EXPECT_EQ(columna("GRUP_COD"), uno("SELECT MAX(GRUP_COD) FROM GRUPO").toString().trimmed());
  const QString sub = columna("SUBG_COD");
  EXPECT_TRUE(
      sub.isEmpty() ||
      uno("SELECT COUNT(*) FROM SUBGRUPO WHERE GRUP_COD = ? AND SUBG_COD = ?", {columna("GRUP_COD"), sub}).toInt() ==
          1);
}

TEST_F(Editararti, SucursalesDelArticuloEnUnaTransaccion) {
  // 1004 is active only at the main branch.
  ASSERT_TRUE(abrir("1004"));
  const QString des = columna("ARTI_DES", "1004");
  tecla(Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_TRUE(ed->PSucursal->isVisible());
  EXPECT_EQ(ed->CSucursalArt->registros(), 1);
  // A new branch and the main one again: refused, nothing of the panel applied, the panel stays; Esc discards.
  nueva_sucursal("NO");
  nueva_sucursal("PR");
  tecla(Qt::Key_F2);
  ASSERT_FALSE(cajas().isEmpty());
  EXPECT_FALSE(cajas().last().contains("Los campos")) << cajas().last().toStdString();  // the repeated branch
  EXPECT_TRUE(ed->PSucursal->isVisible());
  EXPECT_EQ(sucursales(), QStringList({"1"}));
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(ed->PSucursal->isVisible());
  EXPECT_FALSE(cerrado());
  EXPECT_EQ(sucursales(), QStringList({"1"}));

  // The new branch alone is stored; F2 saved the panel, not the article.
  olvidar_mensajes();
  tecla(Qt::Key_F6, Qt::ShiftModifier);
  nueva_sucursal("NO");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(ed->PSucursal->isVisible());
  EXPECT_EQ(sucursales(), QStringList({"1", "2"}));
  EXPECT_EQ(columna("ARTI_DES", "1004"), des);
}

TEST_F(Editararti, BodegasPredeterminadasEnUnaTransaccionYLaDeComprasConElArticulo) {
  ASSERT_TRUE(abrir("1004"));
  tecla(Qt::Key_F8, Qt::ShiftModifier);
  ASSERT_TRUE(ed->PBodega->isVisible());
  kv::GrillaEdicion* g = ed->PBodega->grilla();
  EXPECT_EQ(g->dataset()->registros(), 0);
  auto bodegas = [this] {
    QStringList r;
    for (const auto& f :
         filas(e.dm->Ketrova, "SELECT SUCU_ID, BODE_COD FROM ARTICULO_BODEGA WHERE ARTI_COD = '1004' ORDER BY 1"))
      r << f[0].toString() + ":" + f[1].toString();
    return r;
  };
  // Two lines for one branch: refused, nothing of the panel stored, the panel stays; Esc drops it.
  nueva_linea(g);
  celda(g, "NOMSUCU", "PRI");
  celda(g, "NOMBODE", "B", Qt::Key_End);
  nueva_linea(g);
  celda(g, "NOMSUCU", "PRI");
  celda(g, "NOMBODE", "B", Qt::Key_Home);
  tecla(Qt::Key_F2);
  EXPECT_FALSE(cajas().isEmpty());
  EXPECT_TRUE(ed->PBodega->isVisible());
  EXPECT_EQ(bodegas(), QStringList());
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(ed->PBodega->isVisible());
  EXPECT_FALSE(cerrado());
  EXPECT_EQ(bodegas(), QStringList());

  // One line per branch is stored by the panel's F2; the purchases warehouse goes with the article's own F2.
  olvidar_mensajes();
  tecla(Qt::Key_F8, Qt::ShiftModifier);
  nueva_linea(g);
  celda(g, "NOMSUCU", "PRI");
  celda(g, "NOMBODE", "B", Qt::Key_End);
  nueva_linea(g);
  celda(g, "NOMSUCU", "NOR");
  celda(g, "NOMBODE", "B", Qt::Key_Home);
  ed->PBodega->CBBodcmp->setFocus();
  QTest::keyClick(ed->PBodega->CBBodcmp, Qt::Key_End);  // BODEGA PRINCIPAL, the last by name
  tecla(Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(ed->PBodega->isVisible());
  EXPECT_EQ(bodegas(), QStringList({"1:01", "2:02"}));
  EXPECT_EQ(columna("ARTI_BODCMP", "1004"), "");
  tecla(Qt::Key_F2);
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_EQ(columna("ARTI_BODCMP", "1004"), "01");
  EXPECT_EQ(ed->PBodega->CBBodcmp->currentText(), "BODEGA PRINCIPAL");
}

TEST_F(Editararti, EspecificacionesNumeradasConOpcionesSoloEnListas) {
  sql("INSERT INTO ARTICULO_ESPEC (ARES_ID, ARTI_COD, ARES_ITEM, ARES_NOMBRE, ARES_TIPO) "
      "VALUES (NEXT VALUE FOR GEN_ARTICULO_ESPEC_ID, '1004', 4, 'MARCA', 2)");
  auto especificaciones = [this] {
    QStringList r;
    for (const auto& f : filas(e.dm->Ketrova,
                               "SELECT ARES_ITEM, ARES_NOMBRE, ARES_TIPO, COALESCE(ARES_OPCIONES, '-') "
                               "FROM ARTICULO_ESPEC WHERE ARTI_COD = '1004' ORDER BY ARES_ITEM"))
      r << QStringList{f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString()}.join(":");
    return r;
  };
  ASSERT_TRUE(abrir("1004"));
  ed->SBEspec->click();
  procesar();
  ASSERT_TRUE(ed->PEspec->isVisible());
  kv::GrillaEdicion* g = ed->PEspec->grilla();
  EXPECT_EQ(g->dataset()->registros(), 1);
  // The panel moves by its title and shrinks by its corner.
  {
    const QRect antes = ed->PEspec->geometry();
    QTest::mousePress(ed->PEspec->LTitulo, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(ed->PEspec->LTitulo, QPoint(5, -35));
    QTest::mouseRelease(ed->PEspec->LTitulo, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ed->PEspec->pos(), antes.topLeft() + QPoint(0, -40));
    const QPoint centro = ed->PEspec->Esquina->rect().center();
    QTest::mousePress(ed->PEspec->Esquina, Qt::LeftButton, {}, centro);
    QTest::mouseMove(ed->PEspec->Esquina, centro + QPoint(-200, 0));
    QTest::mouseRelease(ed->PEspec->Esquina, Qt::LeftButton, {}, centro + QPoint(-200, 0));
    EXPECT_LT(ed->PEspec->width(), antes.width());
  }

  // A list takes its options; a number does not (typing into its options cell opens nothing).
  nueva_linea(g);
  celda(g, "ARES_NOMBRE", "COLOR");
  celda(g, "NOMTIPO", "L");
  celda(g, "ARES_OPCIONES", "ROJO,AZUL");
  nueva_linea(g);
  celda(g, "ARES_NOMBRE", "PESO");
  celda(g, "NOMTIPO", "N");
  g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna("ARES_OPCIONES")));
  QTest::keyClicks(g, "X");
  procesar();
  EXPECT_EQ(QApplication::focusWidget(), g);  // no editor opened
  EXPECT_TRUE(g->dataset()->es_nulo("ARES_OPCIONES"));
  // A line without a name: refused, nothing stored, the panel stays.
  nueva_linea(g);
  ed->PEspec->BContinuar->click();
  procesar();
  ASSERT_FALSE(cajas().isEmpty());
  EXPECT_TRUE(cajas().last().contains("Los campos")) << cajas().last().toStdString();
  EXPECT_TRUE(ed->PEspec->isVisible());
  EXPECT_EQ(especificaciones(), QStringList({"4:MARCA:2:-"}));
  // Closing now asks: the lines would be lost.
  e.dialogos.responder(false);
  ed->SBSalir->click();
  EXPECT_FALSE(cerrado());

  // The empty line dropped, Continuar stores the two in order after the last one, keys from the sequence.
  olvidar_mensajes();
  g->setFocus();
  g->navegador()->Cancelar->click();
  ed->PEspec->BContinuar->click();
  procesar();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("|").toStdString();
  EXPECT_FALSE(ed->PEspec->isVisible());
  EXPECT_EQ(especificaciones(), QStringList({"4:MARCA:2:-", "5:COLOR:3:ROJO,AZUL", "6:PESO:1:-"}));
  EXPECT_EQ(uno("SELECT COUNT(DISTINCT ARES_ID) FROM ARTICULO_ESPEC WHERE ARTI_COD = '1004'").toInt(), 3);
  // "Generar orden producción en pedido" goes with the article.
  ed->SBEspec->click();
  procesar();
  ed->PEspec->ckGenordped->click();
  ed->PEspec->BContinuar->click();
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ARTI_GENORDPED", "1004"), "S");
}

}  // namespace
}  // namespace kv::test
