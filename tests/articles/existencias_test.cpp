// The stock window of an article over the ledger: rows by warehouse in the chosen unit with reserved, available
// and ordered quantities, costs with taxes, the highlighted warehouse, lots and serials of a warehouse, a second
// company's warehouses (and one that cannot be reached), and the reservations and orders lists with their
// documents.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "articles/existencias.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

namespace kv::test {

namespace {

FabricaVentana registro_de(const QString& clase, std::function<QString()> que) {
  return [clase, que](QWidget*) -> QWidget* {
    abiertas() << clase + " " + que();
    return nullptr;
  };
}

TEST(CostoConImpuestos, TablaDeCasos) {
  struct Caso {
    const char* costo;
    const char* iva;
    const char* consumo;
    bool mayor_costo;
    const char* factor;
    const char* esperado;
  };
  const Caso casos[] = {
      {"1100", "19", "100", true, "1", "1290"},    // (1,100 - 100) x 1.19 + 100
      {"1100", "19", "100", false, "1", "1409"},   // 1,100 x 1.19 + 100
      {"1100", "19", "100", true, "12", "15480"},  // the box of 12
      {"1000", "19", "0", false, "1", "1190"},
      {"0.025", "0", "0", false, "1", "0.02"},  // a half cent goes to the even cent
      {"0.035", "0", "0", false, "1", "0.04"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(costo_con_impuestos(d(c.costo), d(c.iva), d(c.consumo), c.mayor_costo, d(c.factor)), d(c.esperado))
        << c.costo << " " << c.factor;
}

class Existencias : public Articulos {
 protected:
  explicit Existencias(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Articulos(modo) {}
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    abiertas().clear();
    e.dm->principal().es_administrador = true;
    e.dm->principal().servidor = e.inst.servidor();
    // The company the demo consults besides (CODIGO COMPANIA CONSULTA EXISTENCIAS "002"), installed with the user.
    e.inst.agregar_compania("002");
    // 120 in the main warehouse at 1,100 (12 of them reserved), 24 in the north one, 6 boxes on order there.
    articulo("E1", "ARTI_CONSUMO", {100});
    movimiento("E1", "01", QDate(2026, 11, 2), "120", "1100");
    movimiento("E1", "02", QDate(2026, 11, 3), "24", "1100");
    sql("INSERT INTO RESERVAS (RESE_ID, BODE_COD, PREF_PRE, RESE_NUMERO, RESE_FECHA, RESE_NOMTERC, RESE_VENCE) "
        "VALUES (90, '01', 'RS', '000090', DATE '2026-12-01', 'CLIENTE DE LA RESERVA', DATE '2026-12-31')");
    sql("INSERT INTO RESERVAS_DETALLE (RESE_ID, RSDE_ITEM, ARTI_COD, BODE_COD, RDSE_CANT, RSDE_UNIDAD, RSDE_FACTOR) "
        "VALUES (90, 1, 'E1', '01', 1, 'CAJX12', 12)");
    orden(31, "OC", "000031", QDate(2026, 12, 10), QDate(2026, 12, 20), "02", "6", "CAJX12", "12");
    orden(30, "OC", "000030", QDate(2026, 12, 12), QDate(2026, 12, 18), "01", "5", "UND", "1");
  }
  void TearDown() override {
    delete ventana;
    delete lista;
  }

  void orden(int id, const char* pref, const char* numero, const QDate& fecha, const QDate& llega, const char* bodega,
             const char* cant, const char* unidad, const char* factor) {
    sql("INSERT INTO ORDENES_COMPRA (ORDC_ID, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, ORDC_LLEGA, TERC_NIT, ORDC_NOMPROV) "
        "VALUES (?, ?, ?, ?, ?, '890903938', 'LACTEOS DEL VALLE')",
        {id, pref, numero, fecha, llega});
    sql("INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, "
        "OCDE_FACTOR) VALUES (?, 1, 'E1', ?, ?, ?, ?)",
        {id, bodega, QVariant::fromValue(d(cant)), unidad, QVariant::fromValue(d(factor))});
  }

  TFExistencias* abrir(const QString& articulo, const QString& fecha = {}, const QString& bodega = {}) {
    fdm->codigo_articulo_exist = articulo;
    fdm->fecha_existencia = fecha;
    fdmArt->bodega_consulta = bodega;
    ventana = qobject_cast<TFExistencias*>(crear_ventana("TFExistencias"));
    if (ventana) ventana->show();
    return ventana;
  }
  // A total of the stock grid's footer, under its column.
  QString total(const char* campo) const {
    QLabel* l = ventana->DBGrid1->suma(campo);
    return l ? l->text() : QString("(sin total)");
  }
  QStringList filas(Grilla* g) const {
    QStringList r;
    for (const auto& f : g->tabla(false).filas) {
      QStringList c;
      for (const auto& celda : f) c << celda.texto;
      r << c.join('|');
    }
    return r;
  }

  QPointer<TFExistencias> ventana;
  QPointer<QWidget> lista;
};

TEST_F(Existencias, BodegasCostosYCambioDeUnidad) {
  conf("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO", "SI");
  ASSERT_TRUE(abrir("E1", "", "02"));
  EXPECT_TRUE(fdm->codigo_articulo_exist.isEmpty());
  EXPECT_TRUE(fdmArt->bodega_consulta.isEmpty());
  EXPECT_EQ(ventana->FecExist->date(), QDate(2026, 12, 15)) << "an empty date is today";
  EXPECT_EQ(ventana->CBUnidad->currentText(), "UND");
  EXPECT_EQ(ventana->DBGrid1->tabla(false).titulos,
            QStringList({"Bod.", "Bodega", "Stand", "Existencia", "Reservado", "Disponible", "Ordenado"}));
  EXPECT_EQ(filas(ventana->DBGrid1),
            QStringList({"01|BODEGA PRINCIPAL||120.00|12.00|108.00|5.00", "02|BODEGA NORTE||24.00|0.00|24.00|72.00"}));
  EXPECT_EQ(total("DISPONIBLE"), "132.00");
  EXPECT_EQ(total("ORDENADO"), "77.00");
  EXPECT_EQ(ventana->EdPromedio->text(), "1,100.00");
  EXPECT_EQ(ventana->EdPromedioImp->text(), "1,290.00");
  EXPECT_EQ(ventana->EdUltimoImp->text(), "1,290.00");
  EXPECT_FALSE(ventana->color_fondo(0).isValid());
  EXPECT_EQ(ventana->color_fondo(1), QColor(Qt::yellow));

  // The box: quantities by 12 (the procedure's), the costs in the box, the costs with taxes times 12.
  ventana->CBUnidad->setFocus();
  ventana->CBUnidad->setCurrentText("CAJX12");
  EXPECT_EQ(filas(ventana->DBGrid1),
            QStringList({"01|BODEGA PRINCIPAL||10.00|1.00|9.00|0.42", "02|BODEGA NORTE||2.00|0.00|2.00|6.00"}));
  EXPECT_EQ(ventana->EdPromedio->text(), "13,200.00");
  EXPECT_EQ(ventana->EdPromedioImp->text(), "15,480.00");

  // Another setting and an earlier date: nothing reserved or ordered yet.
  conf("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO", "NO");
  ventana->FecExist->setDate(QDate(2026, 11, 30));
  EXPECT_EQ(ventana->EdPromedioImp->text(), "16,908.00");
  EXPECT_EQ(total("RESERVADO"), "0.00");
  EXPECT_EQ(total("ORDENADO"), "0.00");
}

TEST_F(Existencias, SinControlSinAccesoYSoloBodegasFacturables) {
  articulo("N1", "ARTI_EXIST", {"N"});
  EXPECT_FALSE(abrir("N1"));
  EXPECT_EQ(cajas(), QStringList{"El artículo no tiene control de existencias."});
  EXPECT_TRUE(fdm->codigo_articulo_exist.isEmpty());

  olvidar_mensajes();
  e.dm->principal().es_administrador = false;
  e.dm->modulo = "CARTERA";  // tested on INVENTARIO
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'INVENTARIO' AND ACUS_OPCION = 4");
  ASSERT_TRUE(abrir("E1", "2026/12/15"));
  EXPECT_FALSE(ventana->CExistencias->activo());
  EXPECT_TRUE(cajas().isEmpty());
  EXPECT_TRUE(fdm->fecha_existencia.isEmpty());
  delete ventana;

  e.dm->principal().es_administrador = true;
  sql("UPDATE BODEGA SET BODE_FACTURA = 'N' WHERE BODE_COD = '02'");
  conf("FACTURACION", "FACTURAS", "VER SOLAMENTE LAS BODEGAS FACTURABLES EN CONSULTA DE EXISTENCIAS", "SI");
  ASSERT_TRUE(abrir("E1"));
  EXPECT_EQ(filas(ventana->DBGrid1), QStringList({"01|BODEGA PRINCIPAL||120.00|12.00|108.00|5.00"}));
}

// The company consulted besides (INVENTARIO/EXISTENCIAS "CODIGO COMPANIA CONSULTA EXISTENCIAS"): its rows shown and
// named, never added to this company's totals; one that cannot be reached leaves the own rows and a notice in
// Spanish.
TEST_F(Existencias, SegundaCompaniaYCompaniaInalcanzable) {
  {
    Attachment otra;
    otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", e.clave("CAJERO"));
    ejecutar(otra,
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) "
             "VALUES ('E1', 'E1', 'UND', '02', '001', 10)");
    ejecutar(otra,
             "INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_CANTIDAD) "
             "VALUES ('E1', '01', DATE '2026-12-01', 7)");
    // what its own purchase order still brings shows on its row
    ejecutar(otra,
             "INSERT INTO ORDENES_COMPRA (ORDC_ID, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT) "
             "VALUES (901, 'OC', '901', DATE '2026-12-01', '890903938')");
    ejecutar(otra,
             "INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_RECIBIDA) "
             "VALUES (901, 1, 'E1', '01', 5, 2)");
  }
  conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002");
  ASSERT_TRUE(abrir("E1"));
  // The other company's row says whose it is; the totals are this company's stock (its own rows only).
  EXPECT_EQ(filas(ventana->DBGrid1),
            QStringList({"01|BODEGA PRINCIPAL||120.00|12.00|108.00|5.00", "01|Compañía 002||7.00|0.00||3.00",
                         "02|BODEGA NORTE||24.00|0.00|24.00|72.00"}));
  EXPECT_EQ(total("EXISTENCIA"), "144.00");
  EXPECT_EQ(total("RESERVADO"), "12.00");
  EXPECT_EQ(total("DISPONIBLE"), "132.00");
  EXPECT_EQ(ventana->CExistencias->cambios_pendientes(), 0);
  delete ventana;

  // A company that is not there, or a code that would leave the data folder: the own rows and a notice.
  for (const char* codigo : {"009", "../001"}) {
    olvidar_mensajes();
    conf("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", codigo);
    ASSERT_TRUE(abrir("E1"));
    EXPECT_EQ(ventana->CExistencias->registros(), 2) << codigo;
    EXPECT_TRUE(barra().contains(QString("No se pudo consultar las existencias de la compañía ") + codigo))
        << barra().toStdString();
    EXPECT_FALSE(barra().contains("I/O error")) << barra().toStdString();
    EXPECT_TRUE(cajas().isEmpty());
    delete ventana;
  }
}

// One opening asks the company consulted besides once: a refusal (on the server, the user's password there is not the
// one typed at the log-in) is said once, in Spanish, and a change of unit or date asks no more; the next opening asks
// again. The server delays every repeated refusal, so each try the window spares is a wait the user does not make.
class ExistenciasEnServidor : public Existencias {
 protected:
  ExistenciasEnServidor() : Existencias(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Existencias::SetUp();
  }
  // The refusals the error log kept, one line each.
  int rechazos() const {
    QFile f(e.inst.ruta("ERRORES.TXT"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return QString::fromUtf8(f.readAll()).count("Your user name and password are not defined");
  }
};

TEST_F(ExistenciasEnServidor, UnaAperturaPreguntaUnaVezALaSegundaCompania) {
  ASSERT_EQ(fdm->configuracion("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS"), "002");
  const QString clave = e.dm->principal().clave_usuario;
  e.dm->principal().clave_usuario = "no-es-la-de-002";
  ASSERT_TRUE(abrir("E1"));
  EXPECT_EQ(filas(ventana->DBGrid1),
            QStringList({"01|BODEGA PRINCIPAL||120.00|12.00|108.00|5.00", "02|BODEGA NORTE||24.00|0.00|24.00|72.00"}));
  EXPECT_EQ(barra().toStdString(),
            "Advertencia: No se pudo consultar las existencias de la compañía 002: El nombre de "
            "Usuario o la clave son incorrectas.");
  EXPECT_EQ(rechazos(), 1);
  ventana->CBUnidad->setCurrentText("CAJX12");
  ventana->FecExist->setDate(QDate(2026, 12, 1));
  EXPECT_EQ(ventana->CExistencias->registros(), 2);
  EXPECT_EQ(rechazos(), 1);
  EXPECT_TRUE(cajas().isEmpty());
  delete ventana;

  // With the password the company takes: its rows, read over the one connection at every change.
  e.dm->principal().clave_usuario = clave;
  {
    Attachment otra;
    otra.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "CAJERO", clave);
    ejecutar(otra,
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) "
             "VALUES ('E1', 'E1', 'UND', '02', '001', 10)");
    ejecutar(otra,
             "INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_CANTIDAD) "
             "VALUES ('E1', '01', DATE '2026-12-01', 12)");
  }
  ASSERT_TRUE(abrir("E1"));
  EXPECT_TRUE(filas(ventana->DBGrid1).contains("01|Compañía 002||12.00|0.00||0.00"));
  // (that company keeps no box of 12 for the article: its row stays in units)
  ventana->CBUnidad->setCurrentText("CAJX12");
  EXPECT_TRUE(filas(ventana->DBGrid1).contains("01|Compañía 002||12.00|0.00||0.00"))
      << filas(ventana->DBGrid1).join(" / ").toStdString();
  EXPECT_EQ(rechazos(), 1);
}

TEST_F(Existencias, LotesYSerialesDeLaBodega) {
  registrar_ventana("Tfmovlote", "Movimiento por lote", registro_de("Tfmovlote", [] {
                      return fdm->codigo_articulo + " " + fdmArt->bodega_consulta + " " + fdmArt->lote_consulta + " " +
                             fdmArt->vence_lote_consulta;
                    }));
  registrar_ventana("Tfdocserial", "Documentos serial",
                    registro_de("Tfdocserial", [] { return fdm->codigo_articulo + " " + fdmArt->lote_consulta; }));
  articulo("L1", "ARTI_EXIST", {"L"});
  movimiento("L1", "01", QDate(2026, 11, 1), "10", "500", "LA", QDate(2027, 1, 31));
  movimiento("L1", "01", QDate(2026, 11, 2), "6", "500", "LB", QDate(2027, 3, 31));
  movimiento("L1", "01", QDate(2026, 12, 1), "-4", nullptr, "LA");
  movimiento("L1", "01", QDate(2026, 12, 20), "-6", nullptr, "LB");  // after the date asked for
  ASSERT_TRUE(abrir("L1"));
  ventana->DBGrid1->setFocus();
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Return);
  ASSERT_TRUE(ventana->PLotes->isVisible());
  EXPECT_EQ(filas(ventana->DBGrid2), QStringList({"LA|6.00|2027/01/31", "LB|6.00|2027/03/31"}));
  EXPECT_EQ(ventana->SumLotes->text(), "12.00");
  QTest::keyClick(ventana->DBGrid2, Qt::Key_Down);
  ventana->SBMovLote->click();
  EXPECT_EQ(abiertas(), QStringList{"Tfmovlote L1 01 LB 2027/03/31"});
  ventana->SBSalirLotes->click();
  EXPECT_FALSE(ventana->PLotes->isVisible());
  delete ventana;

  articulo("S1", "ARTI_EXIST", {"S"});
  movimiento("S1", "01", QDate(2026, 11, 1), "2", "900000");
  sql("INSERT INTO SERIALES_ARTICULO (ARTI_COD, BODE_COD, SEAR_COD, SEAR_EXISTE) VALUES ('S1', '01', 'SN-001', 'S')");
  sql("INSERT INTO SERIALES_ARTICULO (ARTI_COD, BODE_COD, SEAR_COD, SEAR_EXISTE) VALUES ('S1', '01', 'SN-002', 'N')");
  sql("INSERT INTO SERIALES_ARTICULO (ARTI_COD, BODE_COD, SEAR_COD, SEAR_EXISTE) VALUES ('S1', '02', 'SN-003', 'S')");
  ASSERT_TRUE(abrir("S1"));
  emit ventana->DBGrid1->doubleClicked(ventana->DBGrid1->model()->index(0, 0));
  ASSERT_TRUE(ventana->PSeriales->isVisible());
  EXPECT_EQ(ventana->CSeriales->registros(), 1);
  QTest::mouseClick(ventana->ckSinExistencia, Qt::LeftButton);
  EXPECT_EQ(ventana->CSeriales->registros(), 2);
  abiertas().clear();
  QTest::keyClick(ventana->DBGrid3, Qt::Key_Down);
  ventana->SBMovSerial->click();
  EXPECT_EQ(abiertas(), QStringList{"Tfdocserial S1 SN-002"});
  ventana->SBCerrarSeriales->click();
  EXPECT_FALSE(ventana->PSeriales->isVisible());
  delete ventana;

  ASSERT_TRUE(abrir("E1"));
  ventana->SBLotes->click();
  EXPECT_EQ(cajas(), QStringList{"No hay un detalle para el artículo."});
}

TEST_F(Existencias, ReservasDeLaBodegaYOrdenesDeTodas) {
  registrar_ventana("Tfedtreservas", "Reserva", registro_de("Tfedtreservas", [] { return fdmInv->id_reserva; }));
  registrar_ventana("Tfconsordencomp", "Orden de compra",
                    registro_de("Tfconsordencomp", [] { return fdmfact->id_pedido; }));
  ASSERT_TRUE(abrir("E1"));
  ventana->DBGrid1->setFocus();
  QTest::keyClick(ventana, Qt::Key_F11);
  auto* reservas = ventana->findChild<Tfreservart*>();
  ASSERT_TRUE(reservas);
  lista = reservas;
  EXPECT_EQ(fdm->bodega_lotes, "01");
  EXPECT_TRUE(fdm->codigo_articulo_exist.isEmpty());
  EXPECT_EQ(filas(reservas->DBGrid1),
            QStringList({"2026/12/01|RESERVA|RS|000090|2026/12/31|CLIENTE DE LA RESERVA|1.00|CAJX12"}));
  reservas->DBGrid1->setFocus();
  QTest::keyClick(reservas->DBGrid1, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList{"Tfedtreservas 90"});
  delete lista;

  // From the north warehouse's row the reservations list is empty; the orders list shows every warehouse.
  ventana->DBGrid1->setFocus();
  QTest::keyClick(ventana->DBGrid1, Qt::Key_Down);
  ventana->SBReservas->click();
  reservas = ventana->findChild<Tfreservart*>();
  ASSERT_TRUE(reservas);
  lista = reservas;
  EXPECT_EQ(fdm->bodega_lotes, "02");
  EXPECT_EQ(reservas->CReservas->registros(), 0);
  delete lista;

  QTest::keyClick(ventana, Qt::Key_F12);
  auto* ordenes = ventana->findChild<Tfordeninvart*>();
  ASSERT_TRUE(ordenes);
  lista = ordenes;
  EXPECT_TRUE(fdm->fecha_existencia.isEmpty());
  EXPECT_EQ(filas(ordenes->DBGrid1),
            QStringList({"2026/12/10|ORDCOMP|OC|000031|LACTEOS DEL VALLE|02|6.00|CAJX12|2026/12/20",
                         "2026/12/12|ORDCOMP|OC|000030|LACTEOS DEL VALLE|01|5.00|UND|2026/12/18"}));
  // A click on "Llega" orders by the arrival date; on "Fecha" by the order's date again.
  QHeaderView* cab = ordenes->DBGrid1->horizontalHeader();
  const int llega = ordenes->DBGrid1->modelo()->columna("FECLLEGA");
  emit cab->sectionClicked(llega);
  EXPECT_EQ(ordenes->COrdenes->texto("NUMERO"), "000030");
  EXPECT_TRUE(ordenes->COrdenes->sql().endsWith("ORDER BY FECLLEGA"));
  ordenes->ordenar_por("FECORD; DELETE FROM ARTICULO");  // not a column: ignored
  EXPECT_TRUE(ordenes->COrdenes->sql().endsWith("ORDER BY FECLLEGA"));
  QTest::keyClick(ordenes->DBGrid1, Qt::Key_F4);
  EXPECT_EQ(abiertas().last(), "Tfconsordencomp 30");
}

}  // namespace
}  // namespace kv::test
