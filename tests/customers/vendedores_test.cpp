// Salespeople, collectors and zones, driven by keys inside a real MDI area: the customer editor's three buttons,
// the access right, the master's buttons that store first (and open nothing when the store is refused), the
// points of sale by the user's branch and the sub-centres by centre, brackets numbered max + 1 also with two
// desks at once, the month's budget (moving a month, copying over a month), collectors with shared codes, zones
// with their three levels and their account pickers, and the salespeople's documents.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <thread>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "customers/cobrador.h"
#include "customers/comicobro.h"
#include "customers/comiventa.h"
#include "customers/docsvend.h"
#include "customers/modcliente.h"
#include "customers/nvodocvend.h"
#include "customers/nvopresup.h"
#include "customers/registro.h"
#include "customers/vendedores.h"
#include "customers/zonas.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;
using kv::test::procesar;

namespace {

class Vendedores : public ::testing::Test {
 protected:
  explicit Vendedores(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    kv::registrar_ventanas_accounting();
    fdm->modulo = "CAJA";
    e.dm->principal().es_administrador = false;
    acceso("FACTURACION", 70, true);
    area.resize(kv::test::kPantalla.width(), kv::test::kPantalla.height() - 60);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* v) {
      QMdiSubWindow* s = area.addSubWindow(v);
      s->setAttribute(Qt::WA_DeleteOnClose);
      v->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
  void acceso(const QString& modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                 "('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e.configurar(m, c, p, v); }
  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, sql, p); }
  int cuenta(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }
  // A window opened the way its opener does: created by the registry, shown as a child of the main window.
  template <class T>
  T* abrir(const QString& clase) {
    QWidget* w = kv::crear_ventana(clase);
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    procesar();
    return qobject_cast<T*>(w);
  }
  // The active child of the main window.
  template <class T>
  T* activa() {
    procesar();
    QMdiSubWindow* s = area.activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
  }
  int hijas() {
    procesar();
    return int(area.subWindowList().size());
  }
  void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && w->isAncestorOf(f) ? f : w, Qt::Key(k), m);
    procesar();
  }
  void clic(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    procesar();
  }
  void nueva_linea(kv::GrillaEdicion* g) {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    procesar();
  }
  // Types into a cell of the grid's current line, then Enter (a look-up cell takes the start of a name).
  void celda(kv::GrillaEdicion* g, const QString& campo, const QString& texto) {
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), g->modelo()->columna(campo)));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    procesar();
  }
  void linea(kv::GrillaEdicion* g, const QList<std::pair<QString, QString>>& celdas) {
    nueva_linea(g);
    for (const auto& [campo, texto] : celdas) celda(g, campo, texto);
  }
  void ir_a(kv::GrillaEdicion* g, const QString& campo, const QVariant& valor) {
    ASSERT_TRUE(g->dataset()->localizar(campo, valor));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->dataset()->posicion(), 0));
    procesar();
  }
  QString barra() { return fdm->barra()->texto(); }

  Entorno e;
  QMdiArea area;
};

// The customer editor's buttons open the three windows; without option 70 of FACTURACION each says so and opens
// nothing.
TEST_F(Vendedores, ElEditorDelClienteLasAbreYSinLaOpcion70NoAbren) {
  fdmter->nit_tercero = "800123456";
  auto* cli = abrir<Tfmodcliente>("Tfmodcliente");
  ASSERT_TRUE(cli);
  struct Caso {
    QToolButton* boton;
    const char* clase;
  } casos[] = {{cli->BVendedor, "Tfvendedores"}, {cli->BCobrador, "Tfcobrador"}, {cli->BZona, "Tfzonas"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase);
    clic(c.boton);
    QWidget* w = area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->metaObject()->className(), QString(c.clase));
    EXPECT_EQ(w->objectName(), QString(c.clase).mid(1).toLower());
    tecla(w, Qt::Key_Escape);
    EXPECT_EQ(hijas(), 1);
  }
  acceso("FACTURACION", 70, false);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase);
    e.dialogos.limpiar_registro();
    QApplication::setActiveWindow(&area);
    clic(c.boton);
    EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
    EXPECT_EQ(hijas(), 1);
  }
  // The collection brackets are refused the same way.
  fdmter->codigo_cobrador = "1";
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(abrir<Tfcomicobro>("Tfcomicobro"));
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido."));
}

// Every window of the area shows its texts whole at 1366×768, with no repeated mnemonic.
TEST_F(Vendedores, TextosLegiblesEnLaPantallaDelMostrador) {
  fdmter->codigo_vendedor = "1";
  fdmter->codigo_cobrador = "1";
  const char* clases[] = {"Tfvendedores", "Tfgrupvend",  "Tflistvend", "Tfcomiventa", "Tfnvopresup", "Tfhistoventas",
                          "Tfcobrador",   "Tfcomicobro", "Tfzonas",    "Tfdocsvend",  "Tfnvodocvend"};
  for (const char* clase : clases) {
    SCOPED_TRACE(clase);
    fdmter->codigo_vendedor = "1";
    QWidget* w = abrir<QWidget>(clase);
    ASSERT_TRUE(w);
    if (auto* p = qobject_cast<Tfnvopresup*>(w)) tecla(p, Qt::Key_F5);  // with the copy panel shown
    EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
    delete area.activeSubWindow();
    procesar();
  }
}

// A new salesperson starts active and not cash-only; a row typed without its code refuses the store, saying so, and
// stays; F5, F8, "F9:Puntos" and "Doctos" store first and open nothing when the store is refused; "F6:Metas" opens
// anyway; the F9 key does nothing.
TEST_F(Vendedores, LosBotonesGrabanAntesYNoAbrenSiLaGrabacionFalla) {
  auto* w = abrir<Tfvendedores>("Tfvendedores");
  ASSERT_TRUE(w);
  linea(w->DBGrid1, {{"VEND_COD", "9"}, {"VEND_NOMBRE", "VENDEDORA CENTRO"}});
  linea(w->DBGrid1, {{"VEND_NOMBRE", "SIN CODIGO"}});
  tecla(w, Qt::Key_F5);
  EXPECT_EQ(
      e.dialogos.textos(),
      QStringList{"La fila que está escribiendo no tiene \"Cód.\": escríbalo antes de grabar. No se grabó nada."});
  EXPECT_EQ(hijas(), 1);
  EXPECT_EQ(w->TTabla->texto("VEND_NOMBRE").trimmed(), "SIN CODIGO");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM VENDEDORES WHERE VEND_COD = 9"), 0) << "nothing stored";
  // Its code typed, F5 stores both and opens the brackets of the row's salesperson.
  celda(w->DBGrid1, "VEND_COD", "11");
  e.dialogos.limpiar_registro();
  tecla(w, Qt::Key_F5);
  EXPECT_EQ(uno("SELECT VEND_ESTADO || VEND_CONTADO FROM VENDEDORES WHERE VEND_COD = 9").toString(), "AN");
  EXPECT_EQ(uno("SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = 11").toString(), "SIN CODIGO");
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
  auto* comi = activa<Tfcomiventa>();
  ASSERT_TRUE(comi);
  EXPECT_EQ(comi->vendedor(), 11);
  tecla(comi, Qt::Key_Escape);
  ASSERT_EQ(activa<Tfvendedores>(), w);

  // A duplicate code: every button that stores first is refused and opens nothing, the rows stay.
  const int antes = w->TTabla->registros();
  linea(w->DBGrid1, {{"VEND_COD", "1"}, {"VEND_NOMBRE", "REPETIDO"}});
  struct Caso {
    const char* nombre;
    std::function<void()> pulsar;
  } casos[] = {
      {"F5", [&] { tecla(w, Qt::Key_F5); }},     {"F8", [&] { tecla(w, Qt::Key_F8); }},
      {"F9:Puntos", [&] { clic(w->SBPuntos); }}, {"Doctos", [&] { clic(w->SBDoctos); }},
      {"F2", [&] { tecla(w, Qt::Key_F2); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    e.dialogos.limpiar_registro();
    fdm->barra()->timer_vencido();
    c.pulsar();
    EXPECT_FALSE(e.dialogos.registro().empty()) << "the refusal is told";
    EXPECT_EQ(hijas(), 1);
    EXPECT_EQ(area.activeSubWindow()->widget(), w);
    EXPECT_EQ(w->TTabla->registros(), antes + 1);
    EXPECT_FALSE(barra().contains("no está disponible")) << barra().toStdString();
  }
  EXPECT_EQ(uno("SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = 1").toString(), "VENDEDOR PRINCIPAL");
  // "F6:Metas" hands the current code over without storing; the targets come with their own window.
  e.dialogos.limpiar_registro();
  clic(w->SBMetas);
  EXPECT_TRUE(e.dialogos.registro().empty());
  EXPECT_EQ(fdmter->codigo_vendedor, "1");
  ASSERT_TRUE(activa<QWidget>() && QString(activa<QWidget>()->metaObject()->className()) == "Tfmetasventas");
  tecla(activa<QWidget>(), Qt::Key_Escape);
  ASSERT_EQ(activa<Tfvendedores>(), w);
  fdm->barra()->timer_vencido();
  tecla(w, Qt::Key_F9);
  EXPECT_FALSE(barra().contains("no está disponible")) << "F9 is not a key of this window";
  EXPECT_TRUE(e.dialogos.registro().empty());

  // Mended, "F9:Puntos" stores and goes to the registry.
  ir_a(w->DBGrid1, "VEND_NOMBRE", "REPETIDO");
  celda(w->DBGrid1, "VEND_COD", "10");
  clic(w->SBPuntos);
  EXPECT_EQ(uno("SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = 10").toString(), "REPETIDO");
  ASSERT_TRUE(activa<QWidget>() && QString(activa<QWidget>()->metaObject()->className()) == "Tfptosvend");
  tecla(activa<QWidget>(), Qt::Key_Escape);
  ASSERT_EQ(activa<Tfvendedores>(), w);
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 0);
}

// Points of sale by the user's branch (and branch 0); sub-centres by the row's centre, a row without centre
// keeping the last list.
TEST_F(Vendedores, PuntosDeVentaPorSucursalYSubcentrosPorCentro) {
  kv::ejecutar(fdm->Ketrova, "INSERT INTO SUCURSALES (SUCU_ID, SUCU_NOMBRE) VALUES (0, 'TODAS')");
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO PUNTO_VENTA (PTVT_ID, PTVT_NOM, SUCU_ID, PTVT_BLOQFE) VALUES (3, 'DOMICILIOS', 0, 'N')");
  struct Caso {
    int sucursal;
    QStringList puntos;
  } casos[] = {{1, {"MOSTRADOR PRINCIPAL", "DOMICILIOS"}},
               {2, {"MOSTRADOR NORTE", "DOMICILIOS"}},
               {0, {"MOSTRADOR PRINCIPAL", "MOSTRADOR NORTE", "DOMICILIOS"}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sucursal);
    fdm->sucursal = c.sucursal;
    auto* w = abrir<Tfvendedores>("Tfvendedores");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DBGrid1->modelo()->opciones("PTVT_ID"), c.puntos);
    tecla(w, Qt::Key_Escape);
  }
  fdm->sucursal = 1;
  auto* w = abrir<Tfvendedores>("Tfvendedores");
  ASSERT_TRUE(w);
  linea(w->DBGrid1, {{"VEND_COD", "11"}, {"VEND_NOMBRE", "VENDEDOR PUNTO"}, {"PTVT_ID", "DOM"}});
  celda(w->DBGrid1, "PROY_COD", "03");
  EXPECT_EQ(w->DBGrid1->modelo()->opciones("CENT_COD"), QStringList{"01"});
  celda(w->DBGrid1, "PROY_COD", "02");
  EXPECT_EQ(w->DBGrid1->modelo()->opciones("CENT_COD"), (QStringList{"01", "02"}));
  celda(w->DBGrid1, "CENT_COD", "02");
  tecla(w, Qt::Key_Up);
  ir_a(w->DBGrid1, "VEND_COD", 5);  // no centre: the list of centre 02 stays
  EXPECT_EQ(w->DBGrid1->modelo()->opciones("CENT_COD"), (QStringList{"01", "02"}));
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(uno("SELECT PTVT_ID || '/' || PROY_COD || '/' || CENT_COD FROM VENDEDORES WHERE VEND_COD = 11").toString(),
            "3/02/02");
}

// Brackets: the first one of a salesperson without any is 1; three typed in one visit are max + 1, + 2, + 3; the
// collectors' brackets the same.
TEST_F(Vendedores, ComisionesNumeradasDesdeElMayor) {
  struct Caso {
    const char* clase;
    const char* campo_codigo;
    QString codigo;
    QString consulta;
    QList<int> esperado;
  } casos[] = {
      {"Tfcomiventa",
       "VEND_COD",
       "1",
       "SELECT COMI_ID FROM COMISIONES WHERE VEND_COD = 1 ORDER BY 1",
       {1, 2, 3, 4, 5, 6}},
      {"Tfcomiventa", "VEND_COD", "7", "SELECT COMI_ID FROM COMISIONES WHERE VEND_COD = 7 ORDER BY 1", {1, 2, 3}},
      {"Tfcomicobro",
       "COBR_COD",
       "1",
       "SELECT CMCB_ITEM FROM COMISION_COBRO WHERE COBR_COD = 1 ORDER BY 1",
       {1, 2, 3, 4, 5}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase + std::string(" ") + c.codigo.toStdString());
    if (QString(c.clase) == "Tfcomiventa")
      fdmter->codigo_vendedor = c.codigo;
    else
      fdmter->codigo_cobrador = c.codigo;
    auto* w = abrir<CatalogoVendedor>(c.clase);
    ASSERT_TRUE(w);
    const QString porcentaje = QString(c.clase) == "Tfcomiventa" ? "COMI_PORC" : "CMCB_PORC";
    for (int i = 0; i < 3; ++i) linea(w->DBGrid1, {{porcentaje, QString::number(i + 2)}});
    QList<int> mostrados;
    const QString numero = QString(c.clase) == "Tfcomiventa" ? "COMI_ID" : "CMCB_ITEM";
    for (int i = 0; i < w->TTabla->registros(); ++i) mostrados << w->TTabla->valor(i, numero).toInt();
    EXPECT_EQ(mostrados, c.esperado);
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(hijas(), 0);
    QList<int> guardados;
    for (const auto& f : kv::filas(fdm->Ketrova, c.consulta)) guardados << f[0].toInt();
    EXPECT_EQ(guardados, c.esperado);
  }
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
}

// A store the database refuses keeps each window open with its rows and stores nothing of them.
TEST_F(Vendedores, UnaGrabacionRechazadaConservaLaVentanaYSusFilas) {
  e.como_dueno(
      {"CREATE EXCEPTION PRUEBA_RECHAZO 'fila rechazada'", "GRANT USAGE ON EXCEPTION PRUEBA_RECHAZO TO PUBLIC",
       "CREATE TRIGGER PRUEBA_COMISIONES FOR COMISIONES BEFORE INSERT AS BEGIN EXCEPTION PRUEBA_RECHAZO; END",
       "CREATE TRIGGER PRUEBA_COMICOBRO FOR COMISION_COBRO BEFORE INSERT AS BEGIN EXCEPTION PRUEBA_RECHAZO; END",
       "CREATE TRIGGER PRUEBA_PRESUPUESTO FOR PRESUPUESTO_VENTAS BEFORE INSERT AS BEGIN "
       "EXCEPTION PRUEBA_RECHAZO; END",
       "CREATE TRIGGER PRUEBA_SECTOR FOR SECTOR BEFORE INSERT AS BEGIN EXCEPTION PRUEBA_RECHAZO; END"});
  fdm->hoy = [] { return QDate(2025, 3, 10); };
  struct Caso {
    const char* clase;
    std::function<void(QWidget*)> teclear;
    const char* tabla;
  } casos[] = {
      {"Tfcomiventa",
       [&](QWidget* w) {
         linea(static_cast<CatalogoVendedor*>(w)->DBGrid1, {{"COMI_PORC", "3"}});
       },
       "COMISIONES"},
      {"Tfcomicobro",
       [&](QWidget* w) {
         linea(static_cast<CatalogoVendedor*>(w)->DBGrid1, {{"CMCB_PORC", "3"}});
       },
       "COMISION_COBRO"},
      {"Tfnvopresup",
       [&](QWidget* w) {
         linea(static_cast<Tfnvopresup*>(w)->DBGrid1, {{"VEND_COD", "2"}, {"PRVE_VENTA", "1000"}});
       },
       "PRESUPUESTO_VENTAS"},
      {"Tfzonas",
       [&](QWidget* w) {
         auto* z = static_cast<Tfzonas*>(w);
         linea(z->DBGrid1, {{"ZONA_COD", "09"}, {"ZONA_NOM", "NUEVA"}});
         linea(z->DBGrid2, {{"SUBZ_COD", "001"}, {"SUBZ_NOMBRE", "UNA"}});
         linea(z->DBGrid3, {{"SECT_COD", "000001"}, {"SECT_NOMBRE", "UNO"}});
       },
       "ZONAS"},
  };
  fdmter->codigo_vendedor = "1";
  fdmter->codigo_cobrador = "1";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clase);
    const int antes = cuenta(QString("SELECT COUNT(*) FROM ") + c.tabla);
    QWidget* w = abrir<QWidget>(c.clase);
    ASSERT_TRUE(w);
    c.teclear(w);
    e.dialogos.limpiar_registro();
    tecla(w, Qt::Key_F2);
    EXPECT_TRUE(e.dialogos.vio("fila rechazada")) << e.dialogos.textos().join("|").toStdString();
    EXPECT_EQ(hijas(), 1);
    EXPECT_EQ(cuenta(QString("SELECT COUNT(*) FROM ") + c.tabla), antes);
    auto* ds = w->findChild<kv::ClientDataSet*>(QString(c.clase) == "Tfzonas"       ? "CZonas"
                                                : QString(c.clase) == "Tfnvopresup" ? "CPresupuesto"
                                                                                    : "CComisiones");
    ASSERT_TRUE(ds);
    EXPECT_GT(ds->cambios_pendientes(), 0) << "the rows are still there to be mended";
    tecla(w, Qt::Key_Escape);
    EXPECT_EQ(hijas(), 0);
  }
}

class VendedoresServidor : public Vendedores {
 protected:
  VendedoresServidor() : Vendedores(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas";
    Vendedores::SetUp();
  }
};

// Two desks add brackets to salesperson 1 at once: the other desk holds bracket 4 uncommitted while this one
// stores two; this one waits, and stores 5 and 6 instead of failing on 4.
TEST_F(VendedoresServidor, DosPuestosAgreganComisionesALaVez) {
  fdmter->codigo_vendedor = "1";
  auto* w = abrir<Tfcomiventa>("Tfcomiventa");
  ASSERT_TRUE(w);
  linea(w->DBGrid1, {{"COMI_PORC", "5"}});
  linea(w->DBGrid1, {{"COMI_PORC", "6"}});
  std::atomic<bool> insertado = false;
  std::string fallo;
  std::thread otro([&] {
    try {
      kv::Attachment otra;
      otra.conectar(fdm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
      kv::Transaction t(otra);
      kv::ejecutar(t, "INSERT INTO COMISIONES (VEND_COD, COMI_ID, COMI_PORC) VALUES (1, 4, 9)");
      insertado = true;
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      t.commit();
    } catch (const std::exception& ex) {
      fallo = ex.what();
      insertado = true;
    }
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return insertado.load(); }, 30000)) << "the other desk never got to its rows";
  tecla(w, Qt::Key_F2);
  otro.join();
  EXPECT_EQ(fallo, "");
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
  QStringList guardados;
  for (const auto& f : kv::filas(fdm->Ketrova,
                                 "SELECT COMI_ID, CAST(COMI_PORC AS INTEGER) FROM COMISIONES "
                                 "WHERE VEND_COD = 1 AND COMI_ID > 3 ORDER BY 1"))
    guardados << f[0].toString() + ":" + f[1].toString();
  EXPECT_EQ(guardados, (QStringList{"4:9", "5:5", "6:6"}));
  EXPECT_EQ(hijas(), 0);
}

// The month's budget: Alt+Left from January 2025 is December 2024; copying over a month with rows asks (No
// copies nothing; Yes then Esc leaves the month as stored; Yes then F2 replaces it); copying from an empty month
// empties the period; a row without salesperson is dropped.
TEST_F(Vendedores, PresupuestoMesesYCopias) {
  fdm->hoy = [] { return QDate(2025, 1, 20); };
  kv::ejecutar(
      fdm->Ketrova,
      "INSERT INTO PRESUPUESTO_VENTAS (VEND_COD, PRVE_ANO, PRVE_MES, PRVE_VENTA, PRVE_RECAUDO, PRVE_PENDIENTE) "
      "SELECT 1, 2024, 12, 5000000, 4500000, 300 FROM RDB$DATABASE UNION ALL "
      "SELECT 5, 2024, 12, 7000000, 6000000, 0 FROM RDB$DATABASE UNION ALL "
      "SELECT 2, 2025, 1, 1000000, 900000, 0 FROM RDB$DATABASE");
  auto* v = abrir<Tfvendedores>("Tfvendedores");
  ASSERT_TRUE(v);
  tecla(v, Qt::Key_F8);
  auto* w = activa<Tfnvopresup>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->CBMes->currentText(), fdm->meses[1]);
  EXPECT_EQ(w->EAno->text(), "2025");
  EXPECT_EQ(w->CPresupuesto->registros(), 1);
  tecla(w, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w->ano(), 2024);
  EXPECT_EQ(w->mes(), 12);
  EXPECT_EQ(w->CBMes->currentText(), fdm->meses[12]);
  EXPECT_EQ(w->CPresupuesto->registros(), 2);
  tecla(w, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(w->mes(), 1);

  auto copiar_diciembre = [&](int ano) {
    tecla(w, Qt::Key_F5);
    EXPECT_TRUE(w->PCopia->isVisible());
    EXPECT_EQ(w->SBGrabar->text(), "F2:Copiar");
    EXPECT_EQ(w->CBMesCopia->currentIndex(), 0);
    w->EAnoCopia->setText(QString::number(ano));
    w->CBMesCopia->setCurrentIndex(11);
    tecla(w, Qt::Key_F2);
  };
  auto enero = [&] {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT VEND_COD, CAST(PRVE_VENTA AS INTEGER), CAST(PRVE_PENDIENTE AS INTEGER) "
                                   "FROM PRESUPUESTO_VENTAS WHERE PRVE_ANO = 2025 AND PRVE_MES = 1 ORDER BY 1"))
      r << f[0].toString() + ":" + f[1].toString() + ":" + f[2].toString();
    return r;
  };
  const QStringList original = {"2:1000000:0"};
  // No: nothing copied, the month as it was.
  e.dialogos.responder(false);
  copiar_diciembre(2024);
  EXPECT_TRUE(e.dialogos.vio("Se borrará el presupuesto previamente digitado para este mes. Continuar?"));
  EXPECT_FALSE(w->PCopia->isVisible());
  EXPECT_EQ(w->CPresupuesto->registros(), 1);
  EXPECT_EQ(w->CPresupuesto->cambios_pendientes(), 0);
  // Yes, then Esc: the copy is shown, and leaving stores nothing (the month is not emptied).
  e.dialogos.responder(true);
  copiar_diciembre(2024);
  EXPECT_EQ(w->CPresupuesto->registros(), 2);
  tecla(w, Qt::Key_Escape);
  EXPECT_EQ(hijas(), 1);
  EXPECT_EQ(enero(), original);

  // Yes, then F2: the month is December's goals, nothing pending.
  ASSERT_EQ(activa<Tfvendedores>(), v);
  tecla(v, Qt::Key_F8);
  w = activa<Tfnvopresup>();
  ASSERT_TRUE(w);
  e.dialogos.responder(true);
  copiar_diciembre(2024);
  // A row typed without salesperson goes away on the save.
  linea(w->DBGrid1, {{"PRVE_VENTA", "123"}});
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 1);
  EXPECT_EQ(enero(), (QStringList{"1:5000000:0", "5:7000000:0"}));

  // From a month without budget: the period ends empty (after the question, as it had rows).
  tecla(v, Qt::Key_F8);
  w = activa<Tfnvopresup>();
  ASSERT_TRUE(w);
  e.dialogos.responder(true);
  copiar_diciembre(2023);
  EXPECT_EQ(w->CPresupuesto->registros(), 0);
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(enero(), QStringList());
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PRESUPUESTO_VENTAS WHERE PRVE_ANO = 2024 AND PRVE_MES = 12"), 2);
}

// The budget grid's menu proposes "PresptoVtas" and saves the month as CSV.
TEST_F(Vendedores, PresupuestoSeExportaComoCsv) {
  fdm->hoy = [] { return QDate(2026, 2, 20); };
  auto* w = abrir<Tfnvopresup>("Tfnvopresup");
  ASSERT_TRUE(w);
  auto* menu = w->DBGrid1->findChild<QMenu*>("MenuGrilla");
  ASSERT_TRUE(menu);
  QAction* guardar = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "&Guardar selección") guardar = a;
  ASSERT_TRUE(guardar);
  QTemporaryDir dir;
  e.dialogos.dar_archivo(dir.filePath("PresptoVtas"), 1);  // CSV
  w->DBGrid1->setFocus();
  guardar->trigger();
  QFile f(dir.filePath("PresptoVtas.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray csv = f.readAll();
  // February 2026 of the demo: salesperson 1 aims at 21 million and 90 % of it, salesperson 2 at half.
  EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF"
                            "Vendedor,Meta Ventas,Meta Recaudo,Pendiente,Pend.Recaudo\r\n"
                            "1 VENDEDOR PRINCIPAL,\"21,000,000.00\",\"18,900,000.00\",0.00,0.00\r\n"
                            "2 VENDEDORA NORTE,\"10,500,000.00\",\"9,450,000.00\",0.00,0.00\r\n"))
      << csv.toStdString();
}

// Collectors: a new one is active ('S'); "F8:Comisión" stores and opens its brackets; "F5:Selecciona" hands the
// code back without storing. With shared codes F2 is off and F8 stores nothing: it opens the stored
// collector's brackets and says the edits stay pending.
TEST_F(Vendedores, CobradoresYCodigosUnificados) {
  auto* w = abrir<Tfcobrador>("Tfcobrador");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->SBGrabar->isEnabled());
  linea(w->DBGrid1, {{"COBR_COD", "20"}, {"COBR_NOM", "COBRADOR NUEVO"}});
  tecla(w, Qt::Key_F8);
  EXPECT_EQ(uno("SELECT COBR_ESTADO FROM COBRADORES WHERE COBR_COD = 20").toString(), "S");
  auto* comi = activa<Tfcomicobro>();
  ASSERT_TRUE(comi);
  EXPECT_EQ(comi->TTabla->registros(), 0);
  tecla(comi, Qt::Key_Escape);
  linea(w->DBGrid1, {{"COBR_COD", "21"}, {"COBR_NOM", "SIN GRABAR"}});
  clic(w->SBSelecciona);
  EXPECT_EQ(fdmter->codigo_vendedor, "21");
  EXPECT_EQ(hijas(), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM COBRADORES WHERE COBR_COD = 21"), 0);

  conf("CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES", "SI");
  w = abrir<Tfcobrador>("Tfcobrador");
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->SBGrabar->isEnabled());
  ir_a(w->DBGrid1, "COBR_COD", 20);
  celda(w->DBGrid1, "COBR_NOM", "CAMBIADO");
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 1) << "F2 is off";
  tecla(w, Qt::Key_F8);
  comi = activa<Tfcomicobro>();
  ASSERT_TRUE(comi);
  EXPECT_EQ(uno("SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = 20").toString(), "COBRADOR NUEVO");
  EXPECT_TRUE(barra().contains("pendientes")) << barra().toStdString();
  EXPECT_EQ(fdmter->codigo_cobrador, "20");
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
}

// Zones: a new zone with its sub-zone and sector stored by one F2; the branch filter; a double click on a local
// and on a NIIF account column opens that book's chart (a choice fills the column, a cancel leaves it), on the
// name and freight columns nothing.
TEST_F(Vendedores, ZonasTresNivelesFiltroYCuentas) {
  acceso("CONTABILIDAD", 1, true);  // the NIIF chart's own right
  auto* w = abrir<Tfzonas>("Tfzonas");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->CZonas->registros(), 5);
  // Codes of three and four characters, the widest a zone and a sub-zone take.
  linea(w->DBGrid1, {{"ZONA_COD", "106"}, {"ZONA_NOM", "SUROCCIDENTE"}});
  linea(w->DBGrid2, {{"SUBZ_COD", "0001"}, {"SUBZ_NOMBRE", "KENNEDY"}});
  linea(w->DBGrid3, {{"SECT_COD", "000100"}, {"SECT_NOMBRE", "TIMIZA"}});
  linea(w->DBGrid3, {{"SECT_COD", "000101"}, {"SECT_NOMBRE", "CASTILLA"}});

  QString vista, inicio;
  auto picker = [&](bool elegir) {
    e.dialogos.al_ejecutar([&, elegir](QDialog* dlg) {
      auto* plan = dlg->findChild<VentanaPlanCuentas*>();
      vista = qobject_cast<Tfcuentasniif*>(plan) ? "Tfcuentasniif" : qobject_cast<Tfcuentas*>(plan) ? "Tfcuentas" : "";
      inicio = plan ? plan->codigo_actual() : QString();
      if (!plan || !elegir) return int(QDialog::Rejected);
      EXPECT_TRUE(plan->SBBorrar->isHidden());
      QTest::mouseClick(plan->SBSelecciona, Qt::LeftButton);
      QApplication::processEvents();
      return dlg->result();
    });
  };
  auto doble_clic = [&](const QString& campo) {
    kv::GrillaEdicion* g = w->DBGrid1;
    ASSERT_TRUE(w->CZonas->localizar("ZONA_COD", "106"));
    const QModelIndex i = g->model()->index(w->CZonas->posicion(), g->modelo()->columna(campo));
    g->setFocus();
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    procesar();
  };
  struct Caso {
    const char* campo;
    const char* clase;  // nullptr: nothing opens
    bool elegir;
  } casos[] = {{"ZONA_CTACLIENTE", "Tfcuentas", true},
               {"ZONA_CTACLIENIIF", "Tfcuentasniif", true},
               {"ZONA_CTAVENTAS", "Tfcuentas", false},
               {"ZONA_NOM", nullptr, false},
               {"ZONA_VRFLETE", nullptr, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    vista.clear();
    if (c.clase) picker(c.elegir);
    doble_clic(c.campo);
    EXPECT_EQ(vista, c.clase ? c.clase : "")
        << e.dialogos.textos().join("|").toStdString() << " / " << barra().toStdString();
    EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  }
  const QString cliente = w->CZonas->texto("ZONA_CTACLIENTE"), niif = w->CZonas->texto("ZONA_CTACLIENIIF");
  EXPECT_FALSE(cliente.isEmpty());
  EXPECT_FALSE(niif.isEmpty());
  EXPECT_TRUE(w->CZonas->es_nulo("ZONA_CTAVENTAS")) << "a cancelled picker leaves the column";
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 0);
  EXPECT_EQ(uno("SELECT ZONA_NOM || '/' || ZONA_CTACLIENTE || '/' || ZONA_CTACLIENIIF FROM ZONAS WHERE ZONA_COD = "
                "'106'")
                .toString(),
            "SUROCCIDENTE/" + cliente + "/" + niif);
  EXPECT_EQ(uno("SELECT LIST(S.SUBZ_NOMBRE || ':' || T.SECT_NOMBRE || ':' || T.SECT_ACTIVA, ',') FROM SUBZONA S "
                "JOIN SECTOR T ON T.ZONA_COD = S.ZONA_COD AND T.SUBZ_COD = S.SUBZ_COD WHERE S.ZONA_COD = '106'")
                .toString(),
            "KENNEDY:TIMIZA:S,KENNEDY:CASTILLA:S");

  // The branch filter: only with the setting and a user branch.
  struct Filtro {
    const char* valor;
    int sucursal;
    int zonas;
  } filtros[] = {{"SI", 5, 4}, {"SI", 0, 6}, {"NO", 5, 6}};
  for (const Filtro& f : filtros) {
    SCOPED_TRACE(std::string(f.valor) + " " + std::to_string(f.sucursal));
    conf("CARTERA", "GENERAL", "FILTRAR ZONAS DE CARTERA POR AGENCIAS", f.valor);
    fdm->sucursal = f.sucursal;
    w = abrir<Tfzonas>("Tfzonas");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CZonas->registros(), f.zonas);
    tecla(w, Qt::Key_Escape);
  }
}

// Deleting a zone takes its sub-zones and sectors with it in the same store.
TEST_F(Vendedores, BorrarUnaZonaBorraSusSubzonasYSectores) {
  auto* w = abrir<Tfzonas>("Tfzonas");
  ASSERT_TRUE(w);
  ir_a(w->DBGrid1, "ZONA_COD", "01");
  EXPECT_EQ(w->CSubzonas->registros(), 2);
  w->DBGrid1->navegador()->confirmar_borrado = [] { return true; };
  clic(w->DBGrid1->navegador()->Borrar);
  tecla(w, Qt::Key_F2);
  EXPECT_EQ(hijas(), 0) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM ZONAS WHERE ZONA_COD = '01'"), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM SUBZONA WHERE ZONA_COD = '01'"), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM SECTOR WHERE ZONA_COD = '01'"), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM SECTOR"), 1);
}

// The salespeople's documents: "Doctos" opens the list of the current salesperson; a second document is item 2;
// a refused store keeps the entry window with its file; nothing is written to the installation folder; deleting
// needs option 12 and the refusal closes the list.
TEST_F(Vendedores, DocumentosDelVendedor) {
  const QByteArray pdf =
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 TEDO_ARCHIVO FROM TERCERO_DOCUMENTOS").toByteArray();
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO VENDEDOR_DOCUMENTOS (VEND_COD, VEDO_ITEM, VEDO_NOMBRE, VEDO_ARCHIVO) VALUES (1, 0, "
               "'CONTRATO', ?)",
               {pdf});
  QTemporaryDir dir;
  QFile f(dir.filePath("cedula.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(pdf);
  f.close();
  e.como_dueno({"CREATE EXCEPTION PRUEBA_DOCUMENTO 'documento rechazado'",
                "GRANT USAGE ON EXCEPTION PRUEBA_DOCUMENTO TO PUBLIC",
                "CREATE TRIGGER PRUEBA_VENDEDOR_DOCUMENTOS FOR VENDEDOR_DOCUMENTOS BEFORE INSERT POSITION 5 AS BEGIN "
                "IF (NEW.VEDO_NOMBRE = 'RECHAZADO') THEN EXCEPTION PRUEBA_DOCUMENTO; END"});
  acceso("CAJA", 12, false);
  auto* v = abrir<Tfvendedores>("Tfvendedores");
  ASSERT_TRUE(v);
  ir_a(v->DBGrid1, "VEND_COD", 1);
  clic(v->SBDoctos);
  auto* lista = activa<Tfdocsvend>();
  ASSERT_TRUE(lista);
  EXPECT_EQ(lista->vendedor(), 1);
  EXPECT_TRUE(lista->LVendedor->text().contains("VENDEDOR PRINCIPAL"));
  EXPECT_EQ(lista->AcroPDF1->paginas(), 1);
  tecla(lista, Qt::Key_F5);
  auto* nuevo = activa<Tfnvodocvend>();
  ASSERT_TRUE(nuevo);
  nuevo->ETitulo->setFocus();
  QTest::keyClicks(nuevo->ETitulo, "RECHAZADO");
  e.dialogos.dar_archivo(f.fileName());
  clic(nuevo->BArchivo);
  // Refused by the database: the entry window stays with its file, nothing stored.
  tecla(nuevo, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("documento rechazado")) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(activa<Tfnvodocvend>(), nuevo);
  EXPECT_EQ(nuevo->archivo(), pdf);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM VENDEDOR_DOCUMENTOS"), 1);
  nuevo->ETitulo->selectAll();
  QTest::keyClicks(nuevo->ETitulo, "CEDULA");
  tecla(nuevo, Qt::Key_F2);
  EXPECT_EQ(cuenta("SELECT VEDO_ITEM FROM VENDEDOR_DOCUMENTOS WHERE VEDO_NOMBRE = 'CEDULA'"), 2);
  EXPECT_EQ(activa<Tfdocsvend>(), lista);
  EXPECT_EQ(lista->CDocumentos->registros(), 2);
  EXPECT_TRUE(QDir(e.inst.directorio()).entryList({"pdf*"}).isEmpty()) << "no file written";
  tecla(lista, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM VENDEDOR_DOCUMENTOS"), 2);
  EXPECT_EQ(activa<Tfvendedores>(), v);
}

}  // namespace
