// Salesperson points and targets, driven by keys and clicks inside a real MDI area from the salesperson master:
// the initial-points import (a real CSV reader, one transaction naming the bad line), redemptions (numbering,
// two desks at once, the key-0 leftover, a failure at each step of the store, cancel and delete with their points
// movement), the redemption print in one walk, the targets with their suggestions, and both reports printed
// through the test's CUPS queue or exported and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include "customers/buscredencionv.h"
#include "customers/consrediptosv.h"
#include "customers/impredencionv.h"
#include "customers/metasventas.h"
#include "customers/ptosvend.h"
#include "customers/puntos_datos.h"
#include "customers/redimirptosv.h"
#include "customers/registro.h"
#include "customers/rngmetaventas.h"
#include "customers/rngptosvend.h"
#include "customers/vendedores.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;
using kv::test::LectorPdf;
using kv::test::procesar;

namespace {

class Puntos : public ::testing::Test {
 protected:
  explicit Puntos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_customers();
    fdm->modulo = "CAJA";
    e.dm->principal().es_administrador = false;
    e.dm->principal().nombre_compania = "FERRETERIA LA ESQUINA";
    fdm->hoy = [] { return QDate(2026, 12, 18); };
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
        "('CAJERO', 'FACTURACION', 70, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
    // The print runs without its options dialog.
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
        "('CAJA', 'GENERAL', 'PREVISUALIZAR IMPRESION DE DOCUMENTOS', 'NO') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    fdm->cargue_configuracion();
    // Each test starts without redemptions: the first one is "000001".
    sql("DELETE FROM PUNTOS_VEND_REDENCION");
    QFile rav(QStringLiteral(KV_SOURCE_DIR "/db/demo/vendedores.rav"));
    ASSERT_TRUE(rav.open(QIODevice::ReadOnly));
    // The layouts' printer 1 is the test's queue.
    if (cola.creada) e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
    QDir().mkpath(e.inst.ruta("facturacion/Reportes"));
    e.inst.escribir_archivo("facturacion/Reportes/vendedores.rav", rav.readAll());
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
    kv::puntos::antes_de_paso = nullptr;
    kv::set_contenedor_hijas(nullptr);
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, t, p); }
  QVariant uno(const QString& t, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, t, p); }
  template <class T>
  T* activa() {
    procesar();
    QMdiSubWindow* s = area.activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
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
  static void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    procesar();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
  }
  // The master opened by the user, on salesperson `codigo`.
  Tfvendedores* maestro(int codigo) {
    QWidget* w = kv::crear_ventana("Tfvendedores");
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    procesar();
    auto* v = qobject_cast<Tfvendedores*>(w);
    v->TTabla->localizar("VEND_COD", codigo);
    return v;
  }
  // "F9:Puntos" of the master on salesperson `codigo`.
  Tfptosvend* puntos(int codigo) {
    Tfvendedores* v = maestro(codigo);
    if (!v) return nullptr;
    clic(v->SBPuntos);
    return activa<Tfptosvend>();
  }
  // "F5:Redimir" of the points window: the redemption of its salesperson.
  Tfredimirptosv* redimir(int codigo) {
    Tfptosvend* p = puntos(codigo);
    if (!p) return nullptr;
    p->DTFechaIni->setDate(QDate(2026, 1, 1));
    tecla(p, Qt::Key_F5);
    return activa<Tfredimirptosv>();
  }
  // What the redemption's print window does when it comes up: prints on the test's queue, or closes.
  void al_imprimir(bool imprimir) {
    e.dialogos.al_ejecutar([this, imprimir](QDialog* d) {
      if (auto* w = qobject_cast<Tfimpredencionv*>(d)) {
        w->RvSystem1.impresora = cola.nombre;
        if (imprimir) w->imprimir();
      }
      return 0;
    });
  }
  QStringList redenciones() {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova,
                                   "SELECT R.PTVR_NUMERO, R.PTVR_ANULADO, CAST(R.PTVR_PUNTOS AS INTEGER), "
                                   "(SELECT CAST(SUM(P.PTVT_CR - P.PTVT_DB) AS INTEGER) FROM PUNTOS_VENDEDOR P "
                                   "WHERE P.PTVT_TIPODOC = 81 AND P.PTVT_IDDOC = R.PTVR_ID) "
                                   "FROM PUNTOS_VEND_REDENCION R ORDER BY R.PTVR_NUMERO"))
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString(), f[3].toString()}.join(":");
    return r;
  }
  int movimientos_81() { return uno("SELECT COUNT(*) FROM PUNTOS_VENDEDOR WHERE PTVT_TIPODOC = 81").toInt(); }

  Entorno e;
  QMdiArea area;
  kv::test::ColaCruda cola;
};

// The initial points as a table of files, typed into the import group: quotes around a comma, CR alone and a
// last line without end are read; points or a code that are wrong name their line and store nothing.
TEST_F(Puntos, ImportacionDePuntosIniciales) {
  QTemporaryDir dir;
  struct Caso {
    const char* nombre;
    QByteArray contenido;
    QStringList guardados;  // code:points of the rows stored
    QString mensaje;
  } casos[] = {
      {"comillas, CR solo y sin fin de línea",
       "1,100\r\n\"2\",\"1,5\",ignorado\r\r7,\"30\"",
       {"1:100.00", "2:1.50", "7:30.00"},
       "Importación finalizada."},
      {"puntos que no son un número", "1,100\n2,abc\n", {}, "Línea 2: los puntos \"abc\" no son un número."},
      {"vendedor desconocido", "1,100\n\n99,5\n", {}, "Línea 3: el vendedor 99 no existe."},
      {"código que no es un número", "x1,100\n", {}, "Línea 1: el código de vendedor \"x1\" no es un número."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sql("DELETE FROM PUNTOS_VENDEDOR WHERE PTVT_IDDOC = 0");
    const QString ruta = dir.filePath("puntos.csv");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.contenido);
    f.close();
    Tfptosvend* p = puntos(1);
    ASSERT_TRUE(p);
    tecla(p, Qt::Key_F9);
    EXPECT_TRUE(p->GBImportar->isVisible());
    EXPECT_EQ(p->DTFechaImp->date(), QDate(2026, 12, 18));
    e.dialogos.dar_archivo(ruta);
    clic(p->SBExplorar);
    EXPECT_EQ(p->EArchivo->text(), ruta);
    e.dialogos.limpiar_registro();
    clic(p->SBImportar);
    EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << e.dialogos.textos().join("|").toStdString();
    QStringList guardados;
    for (const auto& r : kv::filas(fdm->Ketrova,
                                   "SELECT VEND_COD, PTVT_DB, PTVT_FECHA, PTVT_TIPODOC FROM PUNTOS_VENDEDOR "
                                   "WHERE PTVT_IDDOC = 0 ORDER BY VEND_COD")) {
      guardados << r[0].toString() + ":" + kv::texto_valor(r[1], 2);
      EXPECT_EQ(r[2].toDate(), QDate(2026, 12, 18));
      EXPECT_EQ(r[3].toInt(), 31);
    }
    EXPECT_EQ(guardados, c.guardados);
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
  // A file that cannot be opened says so.
  Tfptosvend* p = puntos(1);
  ASSERT_TRUE(p);
  tecla(p, Qt::Key_F9);
  escribir(p->EArchivo, dir.filePath("no-existe.txt"));
  clic(p->SBImportar);
  EXPECT_TRUE(e.dialogos.vio("Error al abrir el archivo, asegúrece que el nombre sea correcto"));
}

// The points window: movements between the dates, the points held at the end date, the sums.
TEST_F(Puntos, MovimientosYPuntosAcumulados) {
  Tfptosvend* p = puntos(1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->DTFechaIni->date(), QDate(2026, 12, 1));
  EXPECT_EQ(p->DTFechaFin->date(), QDate(2026, 12, 31));
  EXPECT_EQ(fdmter->codigo_vendedor, "");
  const qlonglong esperado =
      uno("SELECT TRUNC(SUM(PTVT_DB - PTVT_CR)) FROM PUNTOS_VENDEDOR WHERE VEND_COD = 1 AND PTVT_FECHA <= "
          "'2026-12-31'")
          .toLongLong();
  EXPECT_EQ(p->EAcumulados->text(), QString::number(esperado));
  const int diciembre =
      uno("SELECT COUNT(*) FROM PUNTOS_VENDEDOR WHERE VEND_COD = 1 AND PTVT_FECHA BETWEEN '2026-12-01' AND "
          "'2026-12-31'")
          .toInt();
  EXPECT_EQ(p->CPuntos->registros(), diciembre);
  p->DTFechaIni->setDate(QDate(2026, 1, 1));
  procesar();
  EXPECT_GT(p->CPuntos->registros(), diciembre) << "changing a date reloads";
  EXPECT_EQ(p->EAcumulados->text(), QString::number(esperado)) << "the points held are not recomputed";
}

// The balance column runs in the order shown: a movement entered late with an earlier date counts before the
// later-dated ones, and the movements before the range open it.
TEST_F(Puntos, SaldoEnElOrdenDeLasFechas) {
  ASSERT_EQ(uno("SELECT COUNT(*) FROM PUNTOS_VENDEDOR WHERE VEND_COD = 7").toInt(), 0);
  for (const char* fila : {"'2026-12-10', 100, 0", "'2026-12-05', 50, 0", "'2026-11-20', 10, 0", "'2026-12-07', 0, 30"})
    kv::ejecutar(fdm->Ketrova, QString("INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, "
                                       "PTVT_IDDOC, PTVT_DB, PTVT_CR) VALUES (0, 7, %1, 31, 0, %2)")
                                   .arg(QString(fila).section(',', 0, 0), QString(fila).section(',', 1)));
  Tfptosvend* p = puntos(7);
  ASSERT_TRUE(p);
  QStringList saldos;
  for (int i = 0; i < p->CPuntos->registros(); ++i) saldos << kv::texto_valor(p->CPuntos->valor(i, "PTVT_SALDO"), 0);
  EXPECT_EQ(saldos, (QStringList{"60", "30", "130"}));
}

// The balance stored with a movement is its salesperson's points right after it, whatever was changed or deleted
// before: after each step a new movement of one point carries the sum of every movement of its salesperson.
TEST_F(Puntos, SaldoGuardadoConCadaMovimiento) {
  struct Paso {
    const char* nombre;
    const char* sql;
  };
  const Paso pasos[] = {
      {"ganados",
       "INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, "
       "PTVT_CR) VALUES (990001, 7, '2026-12-01', 31, 0, 100, 0)"},
      {"más ganados",
       "INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, "
       "PTVT_DB, PTVT_CR) VALUES (990002, 7, '2026-12-02', 31, 0, 50, 0)"},
      {"gastados",
       "INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, "
       "PTVT_CR) VALUES (990003, 7, '2026-12-03', 81, 0, 0, 30)"},
      {"borrado", "DELETE FROM PUNTOS_VENDEDOR WHERE PTVT_ID = 990002"},
      {"cambiado", "UPDATE PUNTOS_VENDEDOR SET PTVT_DB = 70 WHERE PTVT_ID = 990001"},
      {"de otro vendedor", "UPDATE PUNTOS_VENDEDOR SET VEND_COD = 5 WHERE PTVT_ID = 990003"},
      {"sin monto", "UPDATE PUNTOS_VENDEDOR SET PTVT_DB = NULL WHERE PTVT_ID = 990001"},
  };
  int clave = 991000;
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.nombre);
    sql(p.sql);
    for (int vendedor : {7, 5}) {
      ++clave;
      sql("INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, PTVT_CR) "
          "VALUES (?, ?, '2026-12-10', 31, 0, 1, 0)",
          {clave, vendedor});
      const QString suma = kv::texto_valor(uno("SELECT SUM(COALESCE(PTVT_DB, 0) - COALESCE(PTVT_CR, 0)) "
                                               "FROM PUNTOS_VENDEDOR WHERE VEND_COD = ?",
                                               {vendedor}),
                                           2);
      ASSERT_FALSE(suma.isEmpty());
      EXPECT_EQ(kv::texto_valor(uno("SELECT PTVT_SALDO FROM PUNTOS_VENDEDOR WHERE PTVT_ID = ?", {clave}), 2), suma)
          << "vendedor " << vendedor;
    }
  }
}

// Redemptions from the points window: the first is "000001" and the next "000002", each printed at once; the
// redemption's points go out as a credit movement stored with it.
TEST_F(Puntos, RedencionNumeradaGuardadaEImpresa) {
  if (!cola.creada) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  const qlonglong antes = uno("SELECT PTACUM FROM CONSULTA_PUNTOS_VENDEDOR(1, '2026-12-31')").toLongLong();
  for (const char* numero : {"000001", "000002"}) {
    SCOPED_TRACE(numero);
    Tfredimirptosv* r = redimir(1);
    ASSERT_TRUE(r) << e.dialogos.textos().join("|").toStdString();
    EXPECT_EQ(r->DBEdit1->text(), numero);
    EXPECT_EQ(r->DBLookupComboBox1->currentData().toInt(), 1);
    escribir(r->DBEdit3, "TERMO 1 LITRO");
    escribir(r->DBEdit4, "250");
    al_imprimir(true);
    tecla(r, Qt::Key_F2);
    auto pdf = cola.siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join("|").toStdString();
    const QString texto = pdf->renglones(0).join(" / ");
    EXPECT_TRUE(texto.contains(numero)) << texto.toStdString();
    EXPECT_TRUE(texto.contains("VENDEDOR PRINCIPAL")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TERMO 1 LITRO")) << texto.toStdString();
    // A closing item and a closing drawing print at their own place in the one walk.
    EXPECT_TRUE(texto.contains("Puntos redimidos: 250")) << texto.toStdString();
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
  EXPECT_EQ(redenciones(), (QStringList{"000001:N:250:250", "000002:N:250:250"}));
  EXPECT_EQ(uno("SELECT PTACUM FROM CONSULTA_PUNTOS_VENDEDOR(1, '2026-12-31')").toLongLong(), antes - 500);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 81").toInt(), 0) << "no audit mark";
}

// A user of a branch still gets the company's own name on the redemption; the print keeps no copy counter.
TEST_F(Puntos, ImpresionConElNombreDeLaCompania) {
  if (!cola.creada) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  fdm->sucursal = 2;
  Tfredimirptosv* r = redimir(1);
  ASSERT_TRUE(r);
  escribir(r->DBEdit4, "10");
  al_imprimir(true);
  tecla(r, Qt::Key_F2);
  auto pdf = cola.siguiente();
  ASSERT_TRUE(pdf && pdf->valido());
  const QStringList renglones = pdf->renglones(0);
  ASSERT_FALSE(renglones.isEmpty());
  EXPECT_TRUE(renglones.join(" / ").contains("FERRETERIA LA ESQUINA")) << renglones.join(" / ").toStdString();
  const QString sucursal = uno("SELECT SUCU_NOMBRE FROM SUCURSALES WHERE SUCU_ID = 2").toString().trimmed();
  if (!sucursal.isEmpty()) {
    EXPECT_FALSE(renglones.join(" / ").contains(sucursal));
  }
}

// A failure at each step of the store leaves nothing: no redemption, no points movement; the window stays with
// what was typed, and once mended F2 stores it.
TEST_F(Puntos, UnaFallaEnCadaPasoNoDejaNada) {
  for (const QString& paso : kv::puntos::pasos_redencion()) {
    SCOPED_TRACE(paso.toStdString());
    Tfredimirptosv* r = redimir(1);
    ASSERT_TRUE(r);
    escribir(r->DBEdit3, "GORRA");
    escribir(r->DBEdit4, "40");
    kv::puntos::antes_de_paso = [paso](const char* p) {
      if (paso == p) throw kv::DbError("falla de prueba en " + paso);
    };
    e.dialogos.limpiar_registro();
    tecla(r, Qt::Key_F2);
    EXPECT_TRUE(e.dialogos.vio("falla de prueba")) << e.dialogos.textos().join("|").toStdString();
    EXPECT_TRUE(redenciones().isEmpty());
    EXPECT_EQ(movimientos_81(), 0);
    ASSERT_EQ(activa<Tfredimirptosv>(), r);
    EXPECT_EQ(r->DBEdit3->text(), "GORRA");
    kv::puntos::antes_de_paso = nullptr;
    al_imprimir(false);
    tecla(r, Qt::Key_F2);
    EXPECT_EQ(redenciones(), QStringList{"000001:N:40:40"});
    sql("DELETE FROM PUNTOS_VEND_REDENCION");
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
}

// A redemption left with key 0: Retry takes it up with its own number and stores it with a key; Abort deletes
// it and the window does not open.
TEST_F(Puntos, RedencionConClaveCero) {
  const char* insertar =
      "INSERT INTO PUNTOS_VEND_REDENCION (PTVR_ID, PTVR_NUMERO, PTVR_FECHA, PTVR_VEND, PTVR_PUNTOS, PTVR_PREMIO) "
      "VALUES (0, '000007', '2026-12-01', 2, 75, 'MORRAL')";
  sql(insertar);
  EXPECT_EQ(movimientos_81(), 0) << "a redemption without key spends nothing yet";
  e.dialogos.elegir_opcion(1);  // Reintentar
  Tfredimirptosv* r = redimir(1);
  ASSERT_TRUE(r);
  EXPECT_TRUE(e.dialogos.vio("Se encontró un documento de redención previo que no está correctamente registrado."));
  EXPECT_EQ(r->DBEdit1->text(), "000007");
  EXPECT_EQ(r->DBEdit3->text(), "MORRAL");
  EXPECT_EQ(r->DBLookupComboBox1->currentData().toInt(), 2);
  al_imprimir(false);
  tecla(r, Qt::Key_F2);
  EXPECT_EQ(redenciones(), QStringList{"000007:N:75:75"});
  EXPECT_GT(uno("SELECT PTVR_ID FROM PUNTOS_VEND_REDENCION").toInt(), 0);
  for (QMdiSubWindow* s : area.subWindowList()) delete s;
  procesar();

  sql(QString(insertar).replace("000007", "000008"));
  e.dialogos.elegir_opcion(0);  // Abortar
  EXPECT_EQ(redimir(1), nullptr);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = 0").toInt(), 0);
  EXPECT_EQ(redenciones(), QStringList{"000007:N:75:75"});
}

// From the search: F3 cancels a valid redemption (its points come back); a cashier's F3 on a cancelled one does
// nothing; an administrator's deletes it with its movements.
TEST_F(Puntos, AnularYEliminarSegunElUsuario) {
  kv::puntos::Redencion nueva;
  nueva.fecha = QDate(2026, 12, 10);
  nueva.vendedor = 1;
  nueva.puntos = kv::Decimal::fromRaw(300 * kv::Decimal::kScale);
  nueva.premio = "TERMO";
  kv::puntos::grabe_redencion(fdm->Ketrova, nueva, false);
  Tfredimirptosv* r = redimir(1);
  ASSERT_TRUE(r);
  clic(r->SBBuscar);
  auto* b = activa<Tfbuscredencionv>();
  ASSERT_TRUE(b);
  ASSERT_EQ(b->CRedenciones->registros(), 1);
  e.dialogos.responder(true);
  tecla(b, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Esta seguro de anular la Redención 000001?"));
  EXPECT_EQ(redenciones(), QStringList{"000001:S:300:0"}) << "the cancellation gives the points back";
  e.dialogos.limpiar_registro();
  tecla(b, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.registro().empty()) << "a cashier cannot delete";
  e.dm->principal().es_administrador = true;
  e.dialogos.responder(true);
  tecla(b, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Esta seguro de eliminar completamente la Redención 000001?"));
  EXPECT_TRUE(redenciones().isEmpty());
  EXPECT_EQ(movimientos_81(), 0);
  EXPECT_EQ(b->CRedenciones->registros(), 0);
}

// The search's F4 shows the redemption in its view (number, date, salesperson, prize, points); F2 prints it and
// closes the view. A redemption that is no longer there is told and nothing opens.
TEST_F(Puntos, ConsultaDeUnaRedencion) {
  kv::puntos::Redencion nueva;
  nueva.fecha = QDate(2026, 12, 10);
  nueva.vendedor = 1;
  nueva.puntos = kv::Decimal::fromRaw(250 * kv::Decimal::kScale);
  nueva.premio = "TERMO";
  kv::puntos::grabe_redencion(fdm->Ketrova, nueva, false);
  QString impresa;
  kv::registrar_ventana("Tfimpredencionv", "Tfimpredencionv", [&](QWidget*) -> QWidget* {
    impresa = fdmter->id_redencion_vendedor;
    return nullptr;
  });
  Tfredimirptosv* r = redimir(1);
  ASSERT_TRUE(r);
  clic(r->SBBuscar);
  auto* b = activa<Tfbuscredencionv>();
  ASSERT_TRUE(b);
  ASSERT_EQ(b->CRedenciones->registros(), 1);
  tecla(b, Qt::Key_F4);
  auto* c = activa<Tfconsrediptosv>();
  ASSERT_TRUE(c) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(c->DBEdit1->text(), "000001");
  EXPECT_EQ(c->DBEdit5->text(), uno("SELECT VEND_NOMBRE FROM VENDEDORES WHERE VEND_COD = 1").toString().trimmed());
  EXPECT_EQ(c->DBEdit3->text(), "TERMO");
  EXPECT_EQ(c->DBEdit4->text(), "250.00");
  const QString id = QString::number(b->CRedenciones->entero("PTVR_ID"));
  tecla(c, Qt::Key_F2);
  EXPECT_EQ(impresa, id);
  EXPECT_FALSE(activa<Tfconsrediptosv>()) << "the view closes after its print";

  // Deleted by another desk meanwhile: told, no view.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM PUNTOS_VEND_REDENCION");
  tecla(b, Qt::Key_F4);
  EXPECT_TRUE(e.dialogos.vio("No se encontró el documento de redención."));
  EXPECT_FALSE(activa<Tfconsrediptosv>());
}

// Targets: the period moves across the year, each base suggests from the salesperson's sales grown by the
// percentage, with the commission of the lowest bracket; a salesperson without brackets gets 0; a growth that is
// no number is told.
TEST_F(Puntos, MetasYSugerencias) {
  auto ventas = [this](const char* desde, const char* hasta) {
    return kv::decimal_de(uno("SELECT VENTAS FROM VENTAS_VENDEDOR(1, ?, ?)", {QString(desde), QString(hasta)}));
  };
  // The lowest bracket is no longer the first one.
  sql("UPDATE COMISIONES SET COMI_INICIAL = 50000000 WHERE VEND_COD = 1 AND COMI_ID = 1");
  sql("DELETE FROM VENDEDOR_META");
  Tfvendedores* v = maestro(1);
  ASSERT_TRUE(v);
  clic(v->SBMetas);
  auto* m = activa<Tfmetasventas>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->EVendedor->text(), "VENDEDOR PRINCIPAL");
  EXPECT_EQ(m->ano(), 2026);
  EXPECT_EQ(m->mes(), 12);
  clic(m->SBSiguiente);
  EXPECT_EQ(m->ano(), 2027);
  EXPECT_EQ(m->mes(), 1);
  clic(m->SBAnterior);
  clic(m->SBAnterior);
  EXPECT_EQ(m->mes(), 11);
  clic(m->SBSiguiente);
  struct Caso {
    int base;
    const char* crecimiento;
    kv::Decimal esperado;
  } casos[] = {
      {0, "10", ventas("2026-11-01", "2026-11-30") * kv::Decimal::fromRaw(11000)},
      {1, "0", ventas("2026-09-01", "2026-11-30") / kv::Decimal::fromRaw(3 * kv::Decimal::kScale)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.base);
    tecla(m, Qt::Key_F6);
    ASSERT_TRUE(m->PSugerencia->isVisible());
    EXPECT_EQ(m->ECrecimiento->text(), "0");
    m->CBBase->setCurrentIndex(c.base);
    escribir(m->ECrecimiento, c.crecimiento);
    clic(m->SBSugerir);
    EXPECT_FALSE(m->PSugerencia->isVisible()) << e.dialogos.textos().join("|").toStdString();
    m->CMetas->ultimo();
    EXPECT_EQ(m->CMetas->valor("VEME_FECHA").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(m->CMetas->decimal("VEME_META").toString(2), c.esperado.toString(2));
    EXPECT_EQ(m->CMetas->decimal("VEME_COMIPOR").toString(2), "3.00");
  }
  // The year before sold nothing: nothing is suggested.
  tecla(m, Qt::Key_F6);
  m->CBBase->setCurrentIndex(2);
  clic(m->SBSugerir);
  EXPECT_EQ(m->CMetas->registros(), 2);
  tecla(m, Qt::Key_F6);
  escribir(m->ECrecimiento, "diez");
  e.dialogos.limpiar_registro();
  clic(m->SBSugerir);
  EXPECT_TRUE(e.dialogos.vio("'diez' no es un valor válido para el campo Crecimiento"));
  EXPECT_EQ(m->CMetas->registros(), 2);
  // While the panel is up F2 is its own; once it is put away, the window's.
  e.dialogos.limpiar_registro();
  tecla(m, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("'diez' no es un valor válido para el campo Crecimiento"));
  ASSERT_EQ(activa<Tfmetasventas>(), m);
  clic(m->SBOcultar);
  tecla(m, Qt::Key_F2);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM VENDEDOR_META WHERE VEND_ID = 1").toInt(), 2);
  EXPECT_EQ(activa<Tfmetasventas>(), nullptr);

  // A salesperson without brackets: percentage 0.
  sql("INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, VEND_COD, FACT_TOTAL, "
      "FACT_IVAMONTO) SELECT 990001, PREF_PRE, '990001', '2026-11-20', TERC_NIT, 7, 1190, 190 FROM FACTURAS "
      "ROWS 1");
  for (QMdiSubWindow* s : area.subWindowList()) delete s;
  procesar();
  v = maestro(7);
  ASSERT_TRUE(v);
  clic(v->SBMetas);
  m = activa<Tfmetasventas>();
  ASSERT_TRUE(m);
  tecla(m, Qt::Key_F6);
  clic(m->SBSugerir);
  ASSERT_EQ(m->CMetas->registros(), 1);
  EXPECT_EQ(m->CMetas->decimal("VEME_META").toString(2), "1000.00");
  EXPECT_EQ(m->CMetas->decimal("VEME_COMIPOR").toString(2), "0.00");
}

// The reports from their windows: an empty range says so and closes; the points report with and without detail
// (the salespeople's lines only) and the default title; the compliance exported as a workbook read back, and a
// cancelled export writing nothing.
TEST_F(Puntos, ReportesImpresosYExportados) {
  if (!cola.creada) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  auto abrir_puntos = [this]() -> Tfrngptosvend* {
    Tfptosvend* p = puntos(1);
    if (!p) return nullptr;
    clic(p->SBReporte);
    auto* w = activa<Tfrngptosvend>();
    if (w) w->RvSystem1.impresora = cola.nombre;
    return w;
  };
  // No rows.
  Tfrngptosvend* w = abrir_puntos();
  ASSERT_TRUE(w);
  w->DTFechaIni->setDate(QDate(2020, 1, 1));
  w->DTFechaFin->setDate(QDate(2020, 1, 31));
  tecla(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("No hay datos que cumplan con los rangos indicados."));
  EXPECT_EQ(activa<Tfrngptosvend>(), nullptr) << "the window closes also after the message";

  for (bool detalle : {true, false}) {
    SCOPED_TRACE(detalle);
    w = abrir_puntos();
    ASSERT_TRUE(w);
    w->DTFechaIni->setDate(QDate(2026, 12, 1));
    if (detalle) w->CBDetalle->click();
    e.dialogos.al_ejecutar([](QDialog*) { return QDialog::Accepted; });
    tecla(w, Qt::Key_F2);
    auto pdf = cola.siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join("|").toStdString();
    const QString texto = pdf->renglones(0).join(" / ");
    EXPECT_TRUE(texto.contains("Vendedores:... Fechas:2026/12/01...2026/12/31")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("VENDEDOR PRINCIPAL")) << texto.toStdString();
    const QString factura =
        uno("SELECT FIRST 1 TRIM(PREF_PRE) || TRIM(FACT_NUMERO) FROM FACTURAS WHERE VEND_COD = 1 AND FACT_ANULADO = "
            "'N' AND FACT_FECHA >= '2026-12-01' ORDER BY FACT_ID")
            .toString();
    EXPECT_EQ(texto.contains(factura), detalle) << texto.toStdString();
  }

  // The compliance report exported as a workbook, read back.
  if (QProcess::execute("/usr/bin/python3", {"-c", "import openpyxl"}) != 0) GTEST_SKIP() << "Sin python3-openpyxl";
  QTemporaryDir dir;
  Tfvendedores* v = maestro(1);
  ASSERT_TRUE(v);
  clic(v->SBMetas);
  auto* m = activa<Tfmetasventas>();
  ASSERT_TRUE(m);
  clic(m->SBReporte);
  auto* r = activa<Tfrngmetaventas>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->CBAgencia->isVisible());
  r->DTFechaIni->setDate(QDate(2026, 10, 1));
  e.dialogos.dar_archivo(dir.filePath("MetaVentas"),
                         5);  // "Libro de Microsoft Excel (*.xlsx)", the sixth type: the extension is added
  tecla(r, Qt::Key_F4);
  EXPECT_EQ(activa<Tfrngmetaventas>(), nullptr);
  QProcess py;
  py.start("/usr/bin/python3", {"-c",
                                "import openpyxl,sys\n"
                                "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                "print(ws.title)\n"
                                "for row in ws.iter_rows(values_only=True): print('|'.join(str(c) for c in row))",
                                dir.filePath("MetaVentas.xlsx")});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QStringList filas = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split('\n');
  ASSERT_GE(filas.size(), 8) << filas.join("\n").toStdString();
  EXPECT_EQ(filas[0], "Sheet1");
  EXPECT_EQ(filas[1], "CODVEND|NOMVEND|FECHA|META|VENTAS|COMIPORC|COMIMONTO");
  EXPECT_TRUE(
      filas.filter(QRegularExpression("^1\\|VENDEDOR PRINCIPAL\\|2026-10-31 00:00:00\\|500000(\\.0)?\\|")).size() == 1)
      << filas.join("\n").toStdString();

  // A cancelled export writes nothing and the window still closes.
  clic(m->SBReporte);
  r = activa<Tfrngmetaventas>();
  ASSERT_TRUE(r);
  r->DTFechaIni->setDate(QDate(2026, 10, 1));
  e.dialogos.dar_archivo(QString());
  tecla(r, Qt::Key_F4);
  EXPECT_EQ(activa<Tfrngmetaventas>(), nullptr);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MetaVentas.xlsx"});
}

// Every new window shows its texts whole at 1366×768, with no repeated mnemonic.
TEST_F(Puntos, TextosLegibles) {
  const char* clases[] = {"Tfptosvend",      "Tffactorptosv",  "Tfrngptosvend",   "Tfmetasventas",
                          "Tfrngmetaventas", "Tfredimirptosv", "Tfbuscredencionv"};
  for (const char* clase : clases) {
    SCOPED_TRACE(clase);
    fdmter->codigo_vendedor = "1";
    QWidget* w = kv::crear_ventana(clase);
    ASSERT_TRUE(w);
    kv::mostrar_hija(w);
    procesar();
    EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
    for (QMdiSubWindow* s : area.subWindowList()) delete s;
    procesar();
  }
}

class PuntosServidor : public Puntos {
 protected:
  PuntosServidor() : Puntos(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas";
    Puntos::SetUp();
  }
};

// Two desks redeem at once: the other desk holds "000001" uncommitted while this one stores; this one waits,
// meets the number, and stores "000002" without a word.
TEST_F(PuntosServidor, DosPuestosRedimenALaVez) {
  Tfredimirptosv* r = redimir(1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->DBEdit1->text(), "000001");
  escribir(r->DBEdit4, "20");
  std::atomic<bool> insertado = false;
  std::string fallo;
  std::thread otro([&] {
    try {
      kv::Attachment otra;
      otra.conectar(fdm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
      kv::Transaction t(otra);
      kv::ejecutar(t,
                   "INSERT INTO PUNTOS_VEND_REDENCION (PTVR_ID, PTVR_NUMERO, PTVR_FECHA, PTVR_VEND, PTVR_PUNTOS) "
                   "SELECT ID, '000001', CURRENT_DATE, 2, 5 FROM CAMBIE_ID_REDPTOSV");
      insertado = true;
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      t.commit();
    } catch (const std::exception& ex) {
      fallo = ex.what();
      insertado = true;
    }
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return insertado.load(); }, 30000)) << "the other desk never got to its rows";
  al_imprimir(false);
  e.dialogos.limpiar_registro();
  tecla(r, Qt::Key_F2);
  otro.join();
  EXPECT_EQ(fallo, "");
  EXPECT_FALSE(e.dialogos.vio("UQ_PTVR_NUMERO")) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(redenciones(), (QStringList{"000001:N:5:5", "000002:N:20:20"}));
}

// Two desks save invoices of one salesperson at once, each holding its transaction open while the other writes:
// neither waits for the other nor is refused, and the next movement's balance counts both.
TEST_F(PuntosServidor, DosPuestosSumanPuntosDelMismoVendedor) {
  auto movimiento = [](int clave) {
    return QString(
               "INSERT INTO PUNTOS_VENDEDOR (PTVT_ID, VEND_COD, PTVT_FECHA, PTVT_TIPODOC, PTVT_IDDOC, PTVT_DB, "
               "PTVT_CR) VALUES (%1, 7, '2026-12-10', 31, 0, 40, 0)")
        .arg(clave);
  };
  kv::Attachment una, otra;
  una.conectar(fdm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  otra.conectar(fdm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  kv::Transaction t1(una), t2(otra);
  kv::ejecutar(t1, movimiento(992001));
  kv::ejecutar(t2, movimiento(992002));
  t1.commit();
  t2.commit();
  sql(movimiento(992003));
  const QString suma = kv::texto_valor(uno("SELECT SUM(PTVT_DB - PTVT_CR) FROM PUNTOS_VENDEDOR WHERE VEND_COD = 7"), 2);
  ASSERT_FALSE(suma.isEmpty());
  EXPECT_EQ(kv::texto_valor(uno("SELECT PTVT_SALDO FROM PUNTOS_VENDEDOR WHERE PTVT_ID = 992003"), 2), suma);
}

}  // namespace
