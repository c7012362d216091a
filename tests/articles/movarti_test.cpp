// The movements of an article: the ledger procedure's kardex against a hand computation over a small fixture
// (opening balance, a costed purchase, a sale, a transfer between warehouses, an issue that empties the stock),
// its branch and book arguments, and the window driven by its keys: the current month by default, the kardex
// columns, and the source document opened by type through the registry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "articles/movarti.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dmimport.h"
#include "data/ventanas.h"
#include "tests/articles/vistas_prueba.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

namespace kv::test {

namespace {

class Movarti : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    abiertas().clear();
    e.dm->principal().es_administrador = true;
    articulo("K1");
    sql("INSERT INTO ENTRADAS (ENTR_ID, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, BODE_COD, ENTR_CONC) "
        "VALUES (901, 'EI', '000001', DATE '2026-02-10', '01', 'INVENTARIO INICIAL')");
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV) "
        "VALUES (907, 'FC', '000070', DATE '2026-03-02', '900555777', 'DISTRIBUIDORA DEL CARIBE')");
    sql("INSERT INTO TRASFERENCIAS (TRAN_ID, PREF_PRE, TRAN_NUMERO, TRAN_FECHA, BODE_COD, TRAN_BODDES, TRAN_CONC) "
        "VALUES (904, 'TR', '000004', DATE '2026-03-06', '01', '02', 'A LA BODEGA NORTE')");
    sql("INSERT INTO SALIDAS (SALI_ID, PREF_PRE, SALI_NUMERO, SALI_FECHA, SALI_CONC) "
        "VALUES (909, 'SA', '000009', DATE '2026-03-20', 'CONSUMO INTERNO')");
    mov(11, 901, "01", QDate(2026, 2, 10), "10", "100", "110");
    mov(21, 907, "01", QDate(2026, 3, 2), "3", "101", "101");
    mov(31, 60, "01", QDate(2026, 3, 5), "-5");  // the demo's invoice FV 00000009
    mov(13, 904, "01", QDate(2026, 3, 6), "-2");
    mov(13, 904, "02", QDate(2026, 3, 6), "2");
    mov(12, 909, "01", QDate(2026, 3, 20), "-8");
    mov(11, 901, "01", QDate(2026, 4, 1), "1", "100");  // after the period
  }
  void TearDown() override { delete ventana; }

  void mov(int tipo, int id, const QString& bodega, const QDate& fecha, const char* cantidad,
           const char* costo = nullptr, const char* niif = nullptr) {
    auto v = [](const char* t) { return t ? QVariant::fromValue(d(t)) : QVariant(); };
    sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD, "
        "MVAR_COSTO, MVAR_COSTONIIF) VALUES ('K1', ?, ?, ?, ?, ?, ?, ?)",
        {bodega, fecha, tipo, id, v(cantidad), v(costo), v(niif)});
  }

  // The procedure's rows as "type prefix number date concept warehouse in cost-in out cost-out stock value".
  QStringList filas(const QDate& desde, const char* kardex, const char* niif, int sucursal,
                    const QDate& hasta = QDate(2026, 3, 31)) {
    ClientDataSet ds("M");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("select * FROM MOVARTI_CANTIDADES('K1', ?, ?, ?, ?, ?)");
    ds.set_parametros({desde, hasta, kardex, niif, sucursal});
    ds.abrir();
    QStringList r;
    auto n = [&](const char* c) { return ds.es_nulo(c) ? QString("-") : ds.decimal(c).toString(4); };
    for (ds.primero(); !ds.eof(); ds.siguiente())
      r << QStringList({ds.texto("TIPODOC"), ds.texto("PREFIJO"), ds.texto("NUMERO"),
                        ds.valor("FECHA").toDate().toString("MM-dd"), ds.texto("CONCEPTO"), ds.texto("CODBOD"),
                        n("CANTENT"), n("COSTOENT"), n("CANTSAL"), n("COSTOSAL"), n("SALDOC"), n("SALDOP")})
               .join(' ')
               .simplified();
    return r;
  }

  Tfmovarti* abrir(const QString& desde = {}, const QString& hasta = {}) {
    fdm->codigo_articulo = "K1";
    fdm->fecha_inicial = desde;
    fdm->fecha_final = hasta;
    ventana = qobject_cast<Tfmovarti*>(crear_ventana("Tfmovarti"));
    if (ventana) ventana->show();
    return ventana;
  }
  // Space on a check box, as the user toggles it from the keyboard.
  void marcar(QCheckBox* c) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Space);
  }
  bool visible(const char* campo) const {
    return !ventana->DBGrid1->isColumnHidden(ventana->DBGrid1->modelo()->columna(campo));
  }

  QPointer<Tfmovarti> ventana;
};

TEST_F(Movarti, KardexCoincideConElCalculoAMano) {
  // Opening: 10 at the entries' average of 100 = 1,000. The purchase: 1,303 for 13, average 100.2308. The
  // sale and the transfer out take 5 and 2 at that average; the transfer in brings 2 back at it; the last
  // issue empties the stock and takes what value is left (801.8460, not 8 x 100.2308 = 801.8464).
  EXPECT_EQ(filas(QDate(2026, 3, 1), "S", "N", 0),
            QStringList({
                "03-01 SALDO ANTERIOR 0.0000 0.0000 0.0000 0.0000 10.0000 1000.0000",
                "FACTCOMP FC 000070 03-02 DISTRIBUIDORA DEL CARIBE 01 3.0000 303.0000 0.0000 0.0000 13.0000 1303.0000",
                "FACTURA FV 00000009 03-05 FERRETERIA EL TORNILLO S.A.S. 01 0.0000 0.0000 5.0000 501.1540 8.0000 "
                "801.8460",
                "TRASLADO TR 000004 03-06 A LA BODEGA NORTE 01 0.0000 0.0000 2.0000 200.4616 6.0000 601.3844",
                "TRASLADO TR 000004 03-06 A LA BODEGA NORTE 02 2.0000 200.4616 0.0000 0.0000 8.0000 801.8460",
                "SALIDA SA 000009 03-20 CONSUMO INTERNO 01 0.0000 0.0000 8.0000 801.8460 0.0000 0.0000",
            }));
}

TEST_F(Movarti, ArgumentosDeLibroSucursalYPeriodo) {
  struct Caso {
    const char* nombre;
    QDate desde;
    const char* kardex;
    const char* niif;
    int sucursal;
    int filas;
    int fila;
    const char* esperada;
  };
  const Caso casos[] = {
      // NIIF: opening at 110, the purchase brings the average to 1,403 / 13 = 107.9231.
      {"NIIF", QDate(2026, 3, 1), "S", "S", 0, 6, 2,
       "FACTURA FV 00000009 03-05 FERRETERIA EL TORNILLO S.A.S. 01 0.0000 0.0000 5.0000 539.6155 8.0000 863.3845"},
      // Without the kardex: quantities only, and the NIIF flag changes nothing.
      {"sin kardex", QDate(2026, 3, 1), "N", "S", 0, 6, 1,
       "FACTCOMP FC 000070 03-02 DISTRIBUIDORA DEL CARIBE 01 3.0000 - 0.0000 - 13.0000 -"},
      // Branch 1: the north warehouse (branch 2) is left out, the stock ends below zero.
      {"sucursal", QDate(2026, 3, 1), "N", "N", 1, 5, 4,
       "SALIDA SA 000009 03-20 CONSUMO INTERNO 01 0.0000 - 8.0000 - -2.0000 -"},
      // Nothing moved before the period: no opening row.
      {"sin saldo anterior", QDate(2026, 2, 1), "S", "N", 0, 6, 0,
       "ENTRADA EI 000001 02-10 INVENTARIO INICIAL 01 10.0000 1000.0000 0.0000 0.0000 10.0000 1000.0000"},
  };
  for (const Caso& c : casos) {
    const QStringList r = filas(c.desde, c.kardex, c.niif, c.sucursal);
    ASSERT_EQ(r.size(), c.filas) << c.nombre << "\n" << r.join('\n').toStdString();
    EXPECT_EQ(r[c.fila], c.esperada) << c.nombre;
  }
}

TEST_F(Movarti, CadaFilaLlevaLaCabeceraDeSuDocumento) {
  // Lines of documents taken in turns (a sale, a purchase, the sale again, a transfer, ...), two entries of one
  // type, and a movement without a document right after the opening balance: no row shows another's header.
  sql("INSERT INTO ENTRADAS (ENTR_ID, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, BODE_COD, ENTR_CONC) "
      "VALUES (902, 'EI', '000002', DATE '2026-05-04', '01', 'SEGUNDA ENTRADA')");
  sql("INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_CANTIDAD) "
      "VALUES ('K1', '01', DATE '2026-05-02', 1)");
  mov(31, 60, "01", QDate(2026, 5, 2), "-1");
  mov(21, 907, "01", QDate(2026, 5, 2), "2");
  mov(31, 60, "01", QDate(2026, 5, 2), "-1");
  mov(13, 904, "02", QDate(2026, 5, 3), "1");
  mov(21, 907, "01", QDate(2026, 5, 3), "1");
  mov(31, 60, "01", QDate(2026, 5, 3), "-1");
  mov(11, 901, "01", QDate(2026, 5, 4), "1");
  mov(11, 902, "01", QDate(2026, 5, 4), "1");
  mov(31, 60, "01", QDate(2026, 5, 4), "-1");
  const char* venta = "FACTURA FV 00000009 %1 FERRETERIA EL TORNILLO S.A.S. 01 0.0000 - 1.0000 - %2 -";
  const char* compra = "FACTCOMP FC 000070 %1 DISTRIBUIDORA DEL CARIBE 01 %2 - 0.0000 - %3 -";
  EXPECT_EQ(filas(QDate(2026, 5, 1), "N", "N", 0, QDate(2026, 5, 31)),
            QStringList({
                "05-01 SALDO ANTERIOR 0.0000 - 0.0000 - 1.0000 -",
                "05-02 01 1.0000 - 0.0000 - 2.0000 -",
                QString(venta).arg("05-02", "1.0000"),
                QString(compra).arg("05-02", "2.0000", "3.0000"),
                QString(venta).arg("05-02", "2.0000"),
                "TRASLADO TR 000004 05-03 A LA BODEGA NORTE 02 1.0000 - 0.0000 - 3.0000 -",
                QString(compra).arg("05-03", "1.0000", "4.0000"),
                QString(venta).arg("05-03", "3.0000"),
                "ENTRADA EI 000001 05-04 INVENTARIO INICIAL 01 1.0000 - 0.0000 - 4.0000 -",
                "ENTRADA EI 000002 05-04 SEGUNDA ENTRADA 01 1.0000 - 0.0000 - 5.0000 -",
                QString(venta).arg("05-04", "4.0000"),
            }));
}

TEST_F(Movarti, SinFechasMuestraElMesYNoConsultaHastaF2) {
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->windowTitle(), "Movimiento por artículo");
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  EXPECT_EQ(ventana->Articulo->text(), "ARTICULO K1");
  const QDate hoy = QDate::currentDate();
  EXPECT_EQ(ventana->FecIni->date(), QDate(hoy.year(), hoy.month(), 1));
  EXPECT_EQ(ventana->FecFin->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
  EXPECT_FALSE(ventana->CMovarti->activo());
  QTest::keyClick(ventana, Qt::Key_F2);
  ASSERT_EQ(ventana->CMovarti->registros(), 1) << "only the balance of what moved before";
  EXPECT_EQ(ventana->CMovarti->texto("CONCEPTO"), "SALDO ANTERIOR");
  delete ventana;

  // Dates handed in: the branch of the session (1) leaves the north warehouse out.
  ASSERT_TRUE(abrir("2026/03/01", "2026/03/31"));
  EXPECT_TRUE(fdm->fecha_inicial.isEmpty());
  EXPECT_TRUE(fdm->fecha_final.isEmpty());
  EXPECT_FALSE(ventana->CMovarti->activo());
  QTest::keyClick(ventana, Qt::Key_F5);
  EXPECT_EQ(ventana->CMovarti->registros(), 5);
  EXPECT_EQ(ventana->SumEntradas->text(), "3.00");
  EXPECT_EQ(ventana->SumSalidas->text(), "15.00");
  EXPECT_FALSE(visible("SALDOP"));
  EXPECT_FALSE(visible("IDMOV"));
  EXPECT_TRUE(visible("SALDOC"));
  kv::TablaGrilla t = ventana->DBGrid1->tabla(false);
  EXPECT_EQ(t.titulos, QStringList({"Tipo doc.", "Prefijo", "Número", "Fecha", "Concepto", "Bod", "Entradas", "Salidas",
                                    "Existencia"}));
  EXPECT_EQ(t.filas[3][8].texto, "6.00");  // after the transfer out
}

TEST_F(Movarti, KardexApagadoDeshabilitaNiifPeroLoEnvia) {
  ASSERT_TRUE(abrir("2026/03/01", "2026/03/31"));
  EXPECT_FALSE(ventana->ckniif->isEnabled());
  marcar(ventana->ckkardex);
  EXPECT_TRUE(ventana->ckniif->isEnabled());
  marcar(ventana->ckniif);
  marcar(ventana->ckkardex);
  EXPECT_FALSE(ventana->ckniif->isEnabled());
  EXPECT_TRUE(ventana->ckniif->isChecked());
  QTest::keyClick(ventana, Qt::Key_F2);
  EXPECT_FALSE(visible("COSTOENT"));
  // Ticking the kardex shows its columns; the values come with the next calculation, in the NIIF book.
  marcar(ventana->ckkardex);
  EXPECT_TRUE(visible("COSTOENT") && visible("COSTOSAL") && visible("SALDOP"));
  EXPECT_TRUE(ventana->CMovarti->es_nulo("SALDOP"));
  ventana->SBCalcula->click();
  ASSERT_TRUE(ventana->CMovarti->localizar("TIPODOC", "FACTCOMP"));
  EXPECT_EQ(ventana->CMovarti->decimal("SALDOP"), d("1403"));
}

TEST_F(Movarti, ConsultarAbreElDocumentoDeLaFila) {
  registrar_ventana("Tfconsfactventa", "Factura de venta",
                    vista("Tfconsfactventa", [] { return &fdmfact->id_factura; }));
  registrar_ventana("Tfedtsalidas", "Consulta de Salidas de mercancía");
  ASSERT_TRUE(abrir("2026/03/01", "2026/03/31"));
  QTest::keyClick(ventana, Qt::Key_F2);
  ventana->DBGrid1->setFocus();
  // The opening row has no document.
  QTest::keyClick(ventana->DBGrid1, Qt::Key_F4);
  EXPECT_TRUE(abiertas().isEmpty());
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Down);
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Down);
  ASSERT_EQ(ventana->CMovarti->texto("TIPODOC"), "FACTURA");
  QTest::keyClick(ventana->DBGrid1, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"Tfconsfactventa 60"});
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());
  // A view this program has no factory for (the view is inventory's, which these tests do not register):
  // the status bar says so and no key is left behind.
  ASSERT_TRUE(ventana->CMovarti->localizar("TIPODOC", "SALIDA"));
  const QModelIndex i = ventana->DBGrid1->currentIndex();
  emit ventana->DBGrid1->doubleClicked(i);
  EXPECT_TRUE(barra().contains(texto_no_disponible("Tfedtsalidas")));
  EXPECT_TRUE(fdmInv->id_salida.isEmpty());
}

TEST_F(Movarti, CadaTipoAbreSuVistaConSuCampo) {
  struct Caso {
    int tipo;
    const char* clase;
    QString* campo;
  };
  const Caso casos[] = {
      {11, "Tfedtentrada", &fdmInv->id_entrada},         {12, "Tfedtsalidas", &fdmInv->id_salida},
      {13, "Tfedttraslado", &fdmInv->id_traslado},       {14, "Tfedtajuste", &fdmInv->id_ajuste},
      {15, "Tfedtensambles", &fdmInv->id_ensamble},      {16, "Tfedtdesensamble", &fdmInv->id_desensamble},
      {21, "Tfconsfactcomp", &fdmfact->id_factura},      {22, "Tfconsremiprov", &fdmfact->id_remision},
      {24, "Tfconsdevolcomp", &fdmfact->id_devolucion},  {27, "Tfedtplanproduc", &fdmInv->id_plan_produccion},
      {31, "Tfconsfactventa", &fdmfact->id_factura},     {32, "Tfconsremision", &fdmfact->id_remision},
      {33, "Tfconsdevolucion", &fdmfact->id_devolucion}, {137, "TFconsfactpro", &fdmimport->id_facturai},
  };
  for (const Caso& c : casos) registrar_ventana(c.clase, c.clase, vista(c.clase, [p = c.campo] { return p; }));
  ASSERT_TRUE(abrir());
  for (const Caso& c : casos) {
    abiertas().clear();
    ventana->abrir_documento(c.tipo, "77");
    EXPECT_EQ(abiertas(), QStringList{QString(c.clase) + " 77"}) << c.tipo;
  }
  abiertas().clear();
  for (int tipo : {10, 17, 18, 19, 20, 23, 28, 29, 34, 61}) EXPECT_FALSE(ventana->abrir_documento(tipo, "77")) << tipo;
  EXPECT_TRUE(abiertas().isEmpty());
}

TEST_F(Movarti, VentasDelAnoSegunAcceso) {
  registrar_ventana("Tfvtasanualesa", "Ventas anuales",
                    vista("Tfvtasanualesa", [] { return &fdmArt->articulo_ventas_ano; }));
  ASSERT_TRUE(abrir());
  QTest::keyClick(ventana, Qt::Key_F9);  // the button acts on its click only
  EXPECT_TRUE(abiertas().isEmpty());
  ventana->SBVentasAno->click();
  EXPECT_EQ(abiertas(), QStringList{"Tfvtasanualesa K1"});

  e.dm->principal().es_administrador = false;
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'FACTURACION' AND ACUS_OPCION = 9");
  ventana->SBVentasAno->click();
  EXPECT_EQ(cajas(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ventana.isNull() || !ventana->isVisible());
}

}  // namespace
}  // namespace kv::test
