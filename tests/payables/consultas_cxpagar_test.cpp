// The payables inquiries on the demo company: a supplier's open payables (Tfconscxpagar), its movements
// (Tfmovimientos) and a document's payments (Tfabonosprv), opened from the supplier list's F8 and F9 as a user
// opens them, with keys typed into their fields and grids. A small supplier of our own: FC 009001 (1,000.00,
// 2026/02/20), FC 009002 (500.00, 2026/03/10), FC 009003 (200.00 in currency 1, 2026/03/05) and payment CE 009001
// (2026/03/12) paying 300.00 of FC 009001. The views the rows open are stand-ins that say which id they were given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/abonosprv.h"
#include "payables/buscprove.h"
#include "payables/conscxpagar.h"
#include "payables/consegresos.h"
#include "payables/movimientos.h"
#include "tests/payables/ventanas_proveedor.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

using kv::test::abiertas;
using kv::test::procesar_ventanas_proveedor;

namespace {

const char* kNitConsultas = "900700001";

class ConsultasCxpagar : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    acceso("COMPRAS", 0, true);
    acceso("C. X PAGAR", 31, true);  // the payment view
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('GENERAL', 'GENERAL', "
        "'PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR', 'NO') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    fdm->cargue_configuracion();
    fdm->hoy = [] { return QDate(2026, 3, 15); };
    sql("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV) VALUES (?, 'ACEITES DEL LLANO', 'J', 'S')",
        {kNitConsultas});
    sql("INSERT INTO PROVEEDORES (TERC_NIT, PROV_COD) VALUES (?, 'P701')", {kNitConsultas});
    factura(9001, "009001", QDate(2026, 2, 20), 1000, "");
    factura(9002, "009002", QDate(2026, 3, 10), 500, "");
    factura(9003, "009003", QDate(2026, 3, 5), 200, "1");
    sql("INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_CONC, EGRE_TIPO, CLEG_ID, "
        "EGRE_MONTO, EGRE_USUARIO) VALUES (9001, 'CE', '009001', '2026-03-12', ?, 'ABONO FC 009001', '1', 1, 300, "
        "'ADMIN')",
        {kNitConsultas});
    sql("INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, "
        "EGDE_ABONO) VALUES (9001, 1, 21, 9001, 'FC', '009001', 300)");
    abiertas().clear();
    for (const char* clase : {"Tfconsfactcomp", "Tfconsdevolcomp", "Tfconsaplicacxp", "Tfconsrecicaja"})
      kv::registrar_ventana(clase, clase, [clase](QWidget*) -> QWidget* {
        abiertas() << QString(clase) + " " + campo(clase);
        return nullptr;
      });
  }
  static QString campo(const QString& clase) {
    if (clase == "Tfconsfactcomp") return fdmfact->id_factura;
    if (clase == "Tfconsdevolcomp") return fdmfact->id_devolucion;
    if (clase == "Tfconsaplicacxp") return fdmcxp->id_aplicacion;
    return fdmcja->id_recibo;
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  void factura(int id, const char* numero, const QDate& fecha, int total, const char* moneda) {
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_CONC, FACO_TOTAL, "
        "FACO_NUMPROV, FACO_MONEDA) VALUES (?, 'FC', ?, ?, ?, 'ACEITE', ?, ?, NULLIF(?, ''))",
        {id, numero, fecha, kNitConsultas, total, QString("PRV-") + numero, moneda});
  }
  void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, Qt::Key(k), m);
    procesar_ventanas_proveedor();
  }
  // The supplier list in maintenance, on our supplier's row.
  Tfbuscprove* lista() {
    fdm->modo_mantenimiento = true;
    auto* w = qobject_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    procesar_ventanas_proveedor();
    w->EBuscar->setFocus();
    QTest::keyClicks(w->EBuscar, "ACEITES DEL LLANO");
    tecla(w->EBuscar, Qt::Key_Return);
    w->DBGrid1->setFocus();
    return w;
  }
  template <typename T>
  T* activa() {
    QMdiSubWindow* s = area.activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
  }
  // Moves the grid's cursor to the row whose column holds the text.
  static bool ir_a(kv::Grilla* g, const QString& columna, const QString& texto) {
    kv::ClientDataSet* ds = g->dataset();
    for (int i = 0; i < ds->registros(); ++i)
      if (ds->valor(i, columna).toString().trimmed() == texto) {
        g->setFocus();
        g->selectRow(i);
        procesar_ventanas_proveedor();
        return true;
      }
    return false;
  }
  static QStringList columna(kv::ClientDataSet* ds, const QString& c) {
    QStringList r;
    for (int i = 0; i < ds->registros(); ++i) r << ds->valor(i, c).toString().trimmed();
    return r;
  }
  // Types one day down (or up) into the date's day.
  void dia(QDateEdit* f, int k) {
    f->setFocus();
    f->setCurrentSection(QDateTimeEdit::DaySection);
    tecla(f, k);
  }
  void monedas_visibles() {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('GENERAL', 'GENERAL', "
        "'PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR', 'SI') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    fdm->cargue_configuracion();
  }
};

// The procedures against hand sums: each open document's balance at three cut-offs, the currency, the supplier's
// balance as the sum of its documents, the movements with their running balance and the payments of FC 009001.
TEST_F(ConsultasCxpagar, ProcedimientosContraSumasAMano) {
  auto saldos = [](const QString& corte, const QString& moneda) {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova, "SELECT NUMERO, SALDO FROM CXPAGAR_PROVEEDOR(?, ?, ?)",
                                   {kNitConsultas, corte, moneda}))
      r << kv::texto_valor(f[0]) + "=" + kv::decimal_de(f[1]).toGrouped(2);
    return r;
  };
  EXPECT_EQ(saldos("2026/03/15", "0"), QStringList({"009001=700.00", "009003=200.00", "009002=500.00"}));
  EXPECT_EQ(saldos("2026/03/11", "0"), QStringList({"009001=1,000.00", "009003=200.00", "009002=500.00"}));
  EXPECT_EQ(saldos("2026/03/01", "0"), QStringList({"009001=1,000.00"}));
  EXPECT_EQ(saldos("2026/03/15", "1"), QStringList({"009003=200.00"}));
  auto saldo = [](const QString& fecha, const QString& moneda) {
    return kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_PROVEEDOR(?, ?, 0, ?)",
                                          {kNitConsultas, fecha, moneda}))
        .toGrouped(2);
  };
  EXPECT_EQ(saldo("2026/03/15", "0"), "1,400.00");
  EXPECT_EQ(saldo("2026/02/28", "0"), "1,000.00");
  EXPECT_EQ(saldo("2026/03/15", "1"), "200.00");

  QStringList movimientos;
  for (const auto& f : kv::filas(fdm->Ketrova,
                                 "SELECT TIPODOC, NUMERO, NUMPROV, DEBITO, CREDITO, SALDO, INICIAL FROM "
                                 "MOVIMIENTO_CXPAGAR_DESDE_HASTA(?, '2026/03/01', '2026/03/31', '0')",
                                 {kNitConsultas}))
    movimientos << QStringList{kv::texto_valor(f[0]).trimmed(),
                               kv::texto_valor(f[1]),
                               kv::texto_valor(f[2]),
                               kv::decimal_de(f[3]).toGrouped(2),
                               kv::decimal_de(f[4]).toGrouped(2),
                               kv::decimal_de(f[5]).toGrouped(2),
                               kv::decimal_de(f[6]).toGrouped(2)}
                       .join(" ");
  EXPECT_EQ(movimientos, QStringList({"FACTCOMP 009003 PRV-009003 200.00 0.00 1,200.00 1,000.00",
                                      "FACTCOMP 009002 PRV-009002 500.00 0.00 1,700.00 1,000.00",
                                      "EGRESO 009001  0.00 300.00 1,400.00 1,000.00"}));

  const auto abonos = kv::filas(
      fdm->Ketrova, "SELECT TIPOAB, IDAB, PREFIJO, NUMERO, ABONO, RETES FROM ABONOS_DOCUMENTO_CXPAGAR(21, 9001)");
  ASSERT_EQ(abonos.size(), 1u);
  EXPECT_EQ(abonos[0][0].toInt(), 62);
  EXPECT_EQ(abonos[0][1].toInt(), 9001);
  EXPECT_EQ(kv::texto_valor(abonos[0][3]), "009001");
  EXPECT_EQ(kv::decimal_de(abonos[0][4]).toGrouped(2), "300.00");
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT * FROM ABONOS_DOCUMENTO_CXPAGAR(21, 9002)").empty());

  // A cancelled payment gives its money back and leaves the payments list.
  sql("UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 9001");
  EXPECT_EQ(saldos("2026/03/15", "0"), QStringList({"009001=1,000.00", "009003=200.00", "009002=500.00"}));
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT * FROM ABONOS_DOCUMENTO_CXPAGAR(21, 9001)").empty());
}

// A document of every type the open payables list, each owing its net (the total less the withholdings its own
// posting takes) less what was applied to it:
// - FC 009101 (03/13), 1,190.00 with 25.00 at source, 28.50 of VAT, 9.66 of ICA and 4.00 of CREE withheld and a
//   prompt-payment discount of 30.00 up to 03/20, paid 500.00 with 10.00 more withheld by CE 009101 (03/14):
//   1,190 - 67.16 - 510 = 612.84; "Retefuente" 35.00, what the invoice and its payment withheld;
// - NDP 009102 (03/13), 1,000.00 plus 190.00 of VAT, 25.00 at source, 8.00 of CREE the company self-withholds
//   (not the supplier's: no date in CARTERA/SALDOS), 165.00 applied by APP 009103 (03/14): 1,000.00;
// - DC 009104 (03/13), a return of 595.00 with 12.50 withheld: -582.50;
// - NCP 009105 (03/13), 100.00 plus 19.00 of VAT, 2.50 withheld, 1.00 of CREE the company's: -116.50;
// - ANP 009106 (03/12), 1,000.00 plus 190.00 of VAT, 25.00 withheld, 165.00 of it applied: -1,000.00;
// - CE 009101's excess of 20.00: -20.00.
// The list's footer, the supplier's balance and the movements' closing balance are their sum; the note's posting
// credits the supplier's account with its net, as its balance had it before the application.
TEST_F(ConsultasCxpagar, CadaTipoDeDocumentoDebeSuNeto) {
  sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_TOTAL, FACO_RTFTEMONTO, "
      "FACO_RTIVAMONTO, FACO_RTICAMONTO, FACO_RTCREEM, FACO_DTOFMONTO, FACO_DTOFFECHA) VALUES (9101, 'FC', '009101', "
      "'2026-03-13', ?, 1190, 25, 28.50, 9.66, 4, 30, '2026-03-20')",
      {kNitConsultas});
  sql("INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_TIPO, CLEG_ID, EGRE_MONTO, "
      "EGRE_EXCEDENTE, EGRE_USUARIO) VALUES (9101, 'CE', '009101', '2026-03-14', ?, '1', 1, 520, 20, 'ADMIN')",
      {kNitConsultas});
  sql("INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, "
      "EGDE_ABONO, EGDE_RTFTE) VALUES (9101, 1, 21, 9101, 'FC', '009101', 500, 10)");
  sql("INSERT INTO NOTAS_DEBITO_PROVEEDOR (NDPR_ID, TERC_NIT, PREF_PRE, NDPR_NUMERO, NDPR_FECHA, NDPR_CONC, "
      "NDPR_MONTO, "
      "NDPR_IVAPORC, NDPR_IVAMONTO, NDPR_RTFTEPORC, NDPR_RTFTEMONTO, NDPR_RTCREE, NDPR_RTCREEM) VALUES (9102, ?, "
      "'NDP', '009102', '2026-03-13', 'FLETE', 1000, 19, 190, 2.5, 25, 0.8, 8)",
      {kNitConsultas});
  sql("INSERT INTO DEVOLUCIONES_COMPRAS (DVCO_ID, PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT, DVCO_TOTAL, "
      "DVCO_RTFTEMONTO) VALUES (9104, 'DC', '009104', '2026-03-13', ?, 595, 12.50)",
      {kNitConsultas});
  sql("INSERT INTO NOTAS_CREDITO_PROVEEDOR (NCPR_ID, TERC_NIT, PREF_PRE, NCPR_NUMERO, NCPR_FECHA, NCPR_MONTO, "
      "NCPR_IVAMONTO, NCPR_RTFTEMONTO, NCPR_RTCREEM) VALUES (9105, ?, 'NCP', '009105', '2026-03-13', 100, 19, 2.50, 1)",
      {kNitConsultas});
  sql("INSERT INTO ANTICIPOS_PROVEEDOR (ANPR_ID, TERC_NIT, PREF_PRE, ANPR_NUMERO, ANPR_FECHA, ANPR_BASE, "
      "ANPR_IVAMONTO, "
      "ANPR_RTFTEMONTO) VALUES (9106, ?, 'ANP', '009106', '2026-03-12', 1000, 190, 25)",
      {kNitConsultas});
  sql("INSERT INTO APLICACION_PROVEDOR (APPR_ID, PREF_PRE, APPR_NUMERO, TERC_NIT, APPR_FECHA) VALUES (9103, 'APP', "
      "'009103', ?, '2026-03-14')",
      {kNitConsultas});
  sql("INSERT INTO APLICACION_PROVEEDOR_DETALLE (APPR_ID, APPD_ITEM, APPD_TIPODOC, APPD_IDDOC, APPD_PREFIJO, "
      "APPD_NUMERO, APPD_APLICADO) VALUES (9103, 1, 51, 9102, 'NDP', '009102', 165)");
  sql("INSERT INTO APLICACION_PROVEEDOR_DETALLE (APPR_ID, APPD_ITEM, APPD_TIPODOC, APPD_IDDOC, APPD_PREFIJO, "
      "APPD_NUMERO, APPD_APLICADO) VALUES (9103, 2, 55, 9106, 'ANP', '009106', 165)");

  Tfbuscprove* b = lista();
  ASSERT_TRUE(b);
  tecla(b->DBGrid1, Qt::Key_F8);
  auto* w = activa<Tfconscxpagar>();
  ASSERT_TRUE(w) << mensajes();
  QStringList filas;
  for (int i = 0; i < w->CCxpagar->registros(); ++i) {
    QStringList f{kv::texto_valor(w->CCxpagar->valor(i, "TIPONOM")).trimmed(),
                  kv::texto_valor(w->CCxpagar->valor(i, "NUMERO"))};
    for (const char* c : {"RTFTE", "RTIVA", "RTICA", "DTOF", "SALDO"})
      f << kv::decimal_de(w->CCxpagar->valor(i, c)).toGrouped(2);
    filas << f.join(' ');
  }
  EXPECT_EQ(filas,
            QStringList({"FACTCOMP 009001 0.00 0.00 0.00 0.00 700.00", "FACTCOMP 009003 0.00 0.00 0.00 0.00 200.00",
                         "FACTCOMP 009002 0.00 0.00 0.00 0.00 500.00", "ANTPROV 009106 0.00 0.00 0.00 0.00 -1,000.00",
                         "FACTCOMP 009101 35.00 28.50 9.66 30.00 612.84", "DEVCOMP 009104 0.00 0.00 0.00 0.00 -582.50",
                         "NDPROV 009102 25.00 0.00 0.00 0.00 1,000.00", "NCPROV 009105 0.00 0.00 0.00 0.00 -116.50",
                         "EGRESO 009101 0.00 0.00 0.00 0.00 -20.00"}));
  EXPECT_EQ(w->DBGridEh1->suma("SALDO")->text(), "1,293.84");
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_PROVEEDOR(?, '2026/03/15', 0, '0')",
                                           {kNitConsultas}))
                .toGrouped(2),
            "1,293.84");

  w->close();
  procesar_ventanas_proveedor();
  QApplication::setActiveWindow(b->window());
  b->DBGrid1->setFocus();
  tecla(b->DBGrid1, Qt::Key_F9);
  auto* m = activa<Tfmovimientos>();
  ASSERT_TRUE(m) << mensajes();
  EXPECT_EQ(m->SaldoIni->text(), "1,000.00");
  EXPECT_EQ(m->SaldoFin->text(), "1,293.84");
  ASSERT_GT(m->CMovimientos->registros(), 0);
  EXPECT_EQ(kv::decimal_de(m->CMovimientos->valor(m->CMovimientos->registros() - 1, "SALDO")).toGrouped(2), "1,293.84");
  for (int i = 0; i < m->CMovimientos->registros(); ++i) {
    if (kv::texto_valor(m->CMovimientos->valor(i, "NUMERO")) != "009102") continue;
    EXPECT_EQ(kv::decimal_de(m->CMovimientos->valor(i, "DEBITO")).toGrouped(2), "1,165.00") << "the note's net";
  }

  // The note posted: the supplier's account is credited with the net the ledger holds.
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT INCP_ID FROM INTERFAZ_CXPAGAR WHERE TIDO_COD = 51 AND PREF_PRE = 'NDP'")
          .toInt();
  const int idcnt = kv::valor_unico(fdm->Ketrova, "SELECT IDCNT FROM CONTABIL_NOTADBPR(9102, ?)", {interfaz}).toInt();
  sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT SUM(D.CODE_CREDITO - D.CODE_DEBITO) FROM COMPROBANTE_DETALLE D JOIN "
                                           "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                           "E.ENCO_TIPOREF = 51 AND E.ENCO_IDREF = 9102 AND D.CUEN_COD = '220505'"))
                .toGrouped(2),
            "1,165.00");
}

// A cash receipt crossing FC 009002 by 100.00 with 10.00 withheld is a movement of the payables ledger: the invoice
// owes 390.00, its payments list the receipt (whose view the button opens), and the receipt's print rows give the
// invoice's balance after and before the crossing; cancelled, the receipt gives it back.
TEST_F(ConsultasCxpagar, ReciboQueCruzaUnaFacturaDeCompra) {
  sql("INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, RECA_MONTO, TERC_NIT, "
      "COBR_COD, RECA_USUARIO) VALUES (9001, 1, 'RC', '009001', 'S', '2026-03-13', 0, ?, 1, 'CAJERO')",
      {kNitConsultas});
  sql("INSERT INTO RECIBOS_CAJA_CRUCEC (RECA_ID, RCCR_ITEM, RCCR_TIPODOC, RCCR_IDDOC, RCCR_PREFIJO, RCCR_NUMERO, "
      "RCCR_ABONO, RCCR_RTFTE) VALUES (9001, 1, 21, 9002, 'FC', '009002', 100, 10)");
  auto saldo_9002 = [] {
    return kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                          "SELECT SALDO FROM CXPAGAR_PROVEEDOR(?, '2026/03/15', '0') WHERE ID = 9002",
                                          {kNitConsultas}))
        .toGrouped(2);
  };
  EXPECT_EQ(saldo_9002(), "390.00");
  const auto cruce = kv::filas(fdm->Ketrova, "SELECT SALDODOC, ANTERDOC FROM IMPR_CRUCES(61, 9001)");
  ASSERT_EQ(cruce.size(), 1u);
  EXPECT_EQ(kv::decimal_de(cruce[0][0]).toGrouped(2), "390.00");
  EXPECT_EQ(kv::decimal_de(cruce[0][1]).toGrouped(2), "500.00");

  fdm->tipo_doc = "21";
  fdm->id_doc = "9002";
  auto* a = qobject_cast<Tfabonosprv*>(kv::crear_ventana("Tfabonosprv"));
  ASSERT_TRUE(a);
  kv::mostrar_hija(a);
  procesar_ventanas_proveedor();
  ASSERT_EQ(a->CAbonos->registros(), 1);
  EXPECT_EQ(a->SumAbono->text(), "100.00");
  EXPECT_EQ(a->SumRetes->text(), "10.00");
  QTest::mouseClick(a->SBConsultar, Qt::LeftButton);
  procesar_ventanas_proveedor();
  EXPECT_EQ(abiertas(), QStringList({"Tfconsrecicaja 9001"}));

  sql("UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = 9001");
  EXPECT_EQ(saldo_9002(), "500.00");
}

// F8 of the supplier list opens the open payables in consultation mode: no picker buttons, the sums under the
// columns, a day typed down re-reads at once, Enter opens the row's document, F4 on FC 009002 opens its view
// and F8 its payments, whose F4 key does nothing and whose button opens the payment.
TEST_F(ConsultasCxpagar, CarteraDesdeLaListaDeProveedores) {
  Tfbuscprove* b = lista();
  ASSERT_TRUE(b);
  tecla(b->DBGrid1, Qt::Key_F8);
  auto* w = activa<Tfconscxpagar>();
  ASSERT_TRUE(w) << mensajes();
  EXPECT_TRUE(w->consulta());
  EXPECT_FALSE(fdm->modo_mantenimiento);
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  EXPECT_EQ(w->Nit->text(), kNitConsultas);
  EXPECT_EQ(w->Nombre->text(), "ACEITES DEL LLANO");
  EXPECT_TRUE(w->SBVarios->isHidden());
  EXPECT_TRUE(w->SBSeleccion->isHidden());
  EXPECT_TRUE(w->Moneda->isHidden());
  EXPECT_EQ(w->DBGridEh1->suma("SALDO")->text(), "1,400.00");
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());

  dia(w->Fecha, Qt::Key_Down);  // 2026/03/14: the payment still counts
  EXPECT_EQ(w->DBGridEh1->suma("SALDO")->text(), "1,400.00");
  w->Fecha->setCurrentSection(QDateTimeEdit::DaySection);
  for (int i = 0; i < 3; ++i) tecla(w->Fecha, Qt::Key_Down);  // 2026/03/11: before the payment
  EXPECT_EQ(w->Fecha->date(), QDate(2026, 3, 11));
  EXPECT_EQ(w->DBGridEh1->suma("SALDO")->text(), "1,700.00");

  ASSERT_TRUE(ir_a(w->DBGridEh1, "NUMERO", "009002"));
  tecla(w->DBGridEh1, Qt::Key_Return);
  tecla(w->DBGridEh1, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList({"Tfconsfactcomp 9002", "Tfconsfactcomp 9002"}));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());  // no window took it

  ASSERT_TRUE(ir_a(w->DBGridEh1, "NUMERO", "009001"));
  tecla(w->DBGridEh1, Qt::Key_F8);
  auto* a = activa<Tfabonosprv>();
  ASSERT_TRUE(a) << mensajes();
  EXPECT_EQ(a->tipo_doc(), "21");
  EXPECT_EQ(a->id_doc(), "9001");
  EXPECT_TRUE(fdm->tipo_doc.isEmpty());
  EXPECT_EQ(a->SumAbono->text(), "300.00");
  EXPECT_EQ(kv::test::textos_cortados(a), QStringList());
  tecla(a->DBGridEh1, Qt::Key_F4);
  EXPECT_FALSE(activa<Tfconsegresos>());
  QTest::mouseClick(a->SBConsultar, Qt::LeftButton);
  procesar_ventanas_proveedor();
  auto* egreso = activa<Tfconsegresos>();
  ASSERT_TRUE(egreso) << mensajes();
  EXPECT_TRUE(fdmcja->id_egreso.isEmpty());
}

// A supplier with nothing open: an empty grid, the four buttons disabled, and F4 says so and closes the window.
TEST_F(ConsultasCxpagar, SinCarteraF4CierraLaVentana) {
  sql("DELETE FROM EGRESOS_DETALLE WHERE EGRE_ID = 9001");
  sql("DELETE FROM EGRESOS WHERE EGRE_ID = 9001");
  sql("DELETE FROM FACTURAS_COMPRA WHERE FACO_ID IN (9001, 9002, 9003)");
  Tfbuscprove* b = lista();
  ASSERT_TRUE(b);
  tecla(b->DBGrid1, Qt::Key_F8);
  QPointer<Tfconscxpagar> w = activa<Tfconscxpagar>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->CCxpagar->registros(), 0);
  for (QPushButton* p : {w->SBConsultar, w->SBAbonos, w->SBVarios, w->SBSeleccion}) EXPECT_FALSE(p->isEnabled());
  QTest::mouseClick(w->SBConsultar, Qt::LeftButton);  // disabled: nothing
  EXPECT_TRUE(w);
  w->SBConsultarClick();
  procesar_ventanas_proveedor();
  EXPECT_EQ(mensajes(), "No Existe un Documento a Consultar");
  EXPECT_FALSE(w);
}

// As a picker the window hands back the row or, with F5 over three selected rows, a batch for a payment: items 0,
// 1 and 2 in the grid's order, destination 62; both close it. The currency shown and changed re-reads the list.
TEST_F(ConsultasCxpagar, EleccionLoteYMoneda) {
  monedas_visibles();
  fdm->modo_mantenimiento = false;
  fdmter->nit_elegido = kNitConsultas;
  QPointer<Tfconscxpagar> w = qobject_cast<Tfconscxpagar*>(kv::crear_ventana("Tfconscxpagar"));
  ASSERT_TRUE(w);
  kv::mostrar_hija(w);
  procesar_ventanas_proveedor();
  EXPECT_FALSE(w->SBVarios->isHidden());
  ASSERT_FALSE(w->Moneda->isHidden());
  EXPECT_EQ(w->CCxpagar->registros(), 3);
  w->Moneda->setFocus();
  tecla(w->Moneda, Qt::Key_Down);  // "1 - DOLAR"
  EXPECT_EQ(w->Moneda->currentData().toString(), "1");
  EXPECT_EQ(columna(w->CCxpagar, "NUMERO"), QStringList({"009003"}));
  w->Moneda->setFocus();
  tecla(w->Moneda, Qt::Key_Up);
  EXPECT_EQ(w->CCxpagar->registros(), 3);

  w->DBGridEh1->setFocus();
  w->DBGridEh1->selectAll();
  tecla(w->DBGridEh1, Qt::Key_F5);
  EXPECT_FALSE(w);
  const int lote = fdm->lote_documentos_elegidos;
  ASSERT_GT(lote, 0);
  QStringList filas;
  for (const auto& f : kv::filas(fdm->Ketrova,
                                 "SELECT CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES FROM CONSOLIDE_FALTANTES "
                                 "WHERE CEFA_ID = ? ORDER BY CEFA_ITEM",
                                 {lote}))
    filas << QString("%1:%2/%3>%4").arg(f[0].toInt()).arg(f[1].toInt()).arg(f[2].toInt()).arg(f[3].toInt());
  EXPECT_EQ(filas, QStringList({"0:21/9001>62", "1:21/9003>62", "2:21/9002>62"}));

  fdmter->nit_elegido = kNitConsultas;
  w = qobject_cast<Tfconscxpagar*>(kv::crear_ventana("Tfconscxpagar"));
  ASSERT_TRUE(w);
  kv::mostrar_hija(w);
  procesar_ventanas_proveedor();
  ASSERT_TRUE(ir_a(w->DBGridEh1, "NUMERO", "009002"));
  tecla(w->DBGridEh1, Qt::Key_Return);
  EXPECT_FALSE(w);
  EXPECT_EQ(QStringList({fdm->tipo_doc_elegido, fdm->nombre_tipo_elegido.trimmed(), fdm->prefijo_doc_elegido,
                         fdm->numero_doc_elegido, fdm->id_doc}),
            QStringList({"21", "FACTCOMP", "FC", "009002", "9002"}));
}

// F9 of the supplier list on 2026/03/15: March, opening at the balance of 02/28 and closing at 03/31; the end
// date typed back a day re-reads the movements and the closing balance; F8 on the invoice row lists its payments
// (a short name beginning with F), on the payment row nothing; F4 on the payment opens its view and on the
// invoice the invoice's; an empty row says so and closes the window.
TEST_F(ConsultasCxpagar, MovimientosDesdeLaListaDeProveedores) {
  Tfbuscprove* b = lista();
  ASSERT_TRUE(b);
  tecla(b->DBGrid1, Qt::Key_F9);
  QPointer<Tfmovimientos> w = activa<Tfmovimientos>();
  ASSERT_TRUE(w) << mensajes();
  EXPECT_EQ(w->FecIni->date(), QDate(2026, 3, 1));
  EXPECT_EQ(w->FecFin->date(), QDate(2026, 3, 31));
  EXPECT_EQ(w->SaldoIni->text(), "1,000.00");
  EXPECT_EQ(w->SaldoFin->text(), "1,400.00");
  EXPECT_EQ(w->DBGridEh1->suma("DEBITO")->text(), "700.00");
  EXPECT_EQ(w->DBGridEh1->suma("CREDITO")->text(), "300.00");
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());

  dia(w->FecFin, Qt::Key_Down);  // 03/30
  w->FecFin->setDate(QDate(2026, 3, 11));
  procesar_ventanas_proveedor();
  EXPECT_EQ(columna(w->CMovimientos, "NUMERO"), QStringList({"009003", "009002"}));
  EXPECT_EQ(w->SaldoFin->text(), "1,700.00");
  dia(w->FecFin, Qt::Key_Up);
  dia(w->FecFin, Qt::Key_Up);  // 03/13: the payment again
  EXPECT_EQ(w->CMovimientos->registros(), 3);
  EXPECT_EQ(w->SaldoFin->text(), "1,400.00");

  ASSERT_TRUE(ir_a(w->DBGridEh1, "TIPODOC", "EGRESO"));
  tecla(w->DBGridEh1, Qt::Key_F8);
  EXPECT_FALSE(activa<Tfabonosprv>());
  tecla(w->DBGridEh1, Qt::Key_F4);
  auto* egreso = activa<Tfconsegresos>();
  ASSERT_TRUE(egreso) << mensajes();
  egreso->close();
  procesar_ventanas_proveedor();

  QApplication::setActiveWindow(w->window());
  ASSERT_TRUE(ir_a(w->DBGridEh1, "NUMERO", "009002"));
  tecla(w->DBGridEh1, Qt::Key_F4);
  EXPECT_EQ(abiertas(), QStringList({"Tfconsfactcomp 9002"}));
  tecla(w->DBGridEh1, Qt::Key_F8);
  auto* a = activa<Tfabonosprv>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->tipo_doc(), "21");
  EXPECT_EQ(a->id_doc(), "9002");
  a->close();
  procesar_ventanas_proveedor();

  w->FecIni->setDate(QDate(2026, 4, 1));
  w->FecFin->setDate(QDate(2026, 4, 30));
  procesar_ventanas_proveedor();
  EXPECT_EQ(w->CMovimientos->registros(), 0);
  EXPECT_EQ(w->SaldoIni->text(), w->SaldoFin->text());
  w->SBConsultarClick();
  procesar_ventanas_proveedor();
  EXPECT_EQ(mensajes(), "Consulte El Documento En el Modulo Correspondiente");
  EXPECT_FALSE(w);
}

// F8 of the movements on a supplier debit note and on a credit note lists that note's payments: their rows carry
// the short names of this database's document types ("NDPROV", "NCPROV"), found as F4 finds them.
TEST_F(ConsultasCxpagar, AbonosDeLasNotasDesdeLosMovimientos) {
  sql("INSERT INTO NOTAS_DEBITO_PROVEEDOR (NDPR_ID, TERC_NIT, PREF_PRE, NDPR_NUMERO, NDPR_FECHA, NDPR_MONTO) "
      "VALUES (9701, ?, 'NDP', '009701', DATE '2026-04-06', 500)",
      {kNitConsultas});
  sql("INSERT INTO NOTAS_CREDITO_PROVEEDOR (NCPR_ID, TERC_NIT, PREF_PRE, NCPR_NUMERO, NCPR_FECHA, NCPR_MONTO) "
      "VALUES (9702, ?, 'NCP', '009702', DATE '2026-04-07', 200)",
      {kNitConsultas});
  Tfbuscprove* b = lista();
  ASSERT_TRUE(b);
  tecla(b->DBGrid1, Qt::Key_F9);
  QPointer<Tfmovimientos> w = activa<Tfmovimientos>();
  ASSERT_TRUE(w) << mensajes();
  w->FecFin->setDate(QDate(2026, 4, 30));
  w->FecIni->setDate(QDate(2026, 4, 1));
  procesar_ventanas_proveedor();
  for (const auto& [numero, tipo, id] : {std::tuple{"009701", "51", "9701"}, std::tuple{"009702", "52", "9702"}}) {
    SCOPED_TRACE(numero);
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(ir_a(w->DBGridEh1, "NUMERO", numero)) << columna(w->CMovimientos, "TIPODOC").join(' ').toStdString();
    tecla(w->DBGridEh1, Qt::Key_F8);
    auto* a = activa<Tfabonosprv>();
    ASSERT_TRUE(a) << mensajes();
    EXPECT_EQ(a->tipo_doc(), tipo);
    EXPECT_EQ(a->id_doc(), id);
    a->close();
    procesar_ventanas_proveedor();
  }
}

// The counter's session as the demo ships it: module "CAJA", the cashier's own rights.
class ConsultasCxpagarDemo : public kv::test::VentanasProveedor {
 protected:
  void SetUp() override {
    VentanasProveedor::SetUp();
    fdm->modulo = "CAJA";
  }
};

// The demo as shipped, as the payables clerk reaches it: DISTRIBUIDORA DE BEBIDAS DEL VALLE's open payables (F8 of
// the supplier list) owe FC 000101 its net, 444,964.80 less its 9,348.00 withheld, less the 116,500.00 APP 000001
// applied: 319,116.80; NDP 000001, whose net (119,000.00 less 2,500.00) CE 000001 paid, is closed; the return, the
// credit notes and what is left of the advance are in the company's favour. F8 on FC 000101 lists the application.
// The movements (F9) close at what the list owes; F8 on NDP 000001 lists the payment, whose view "F4: Consultar"
// opens. FC 000101 posted credits the supplier's account with its net, 435,616.80.
TEST_F(ConsultasCxpagarDemo, LoQueSeDebeALaDistribuidora) {
  auto activa = [this]() -> QWidget* { return area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr; };
  auto* b = qobject_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
  ASSERT_TRUE(b) << mensajes();
  kv::mostrar_hija(b);
  procesar_ventanas_proveedor();
  b->EBuscar->setFocus();
  QTest::keyClicks(b->EBuscar, "DISTRIBUIDORA DE BEBIDAS");
  QTest::keyClick(b->EBuscar, Qt::Key_Return);
  procesar_ventanas_proveedor();
  b->DBGrid1->setFocus();
  QTest::keyClick(b->DBGrid1, Qt::Key_F8);
  procesar_ventanas_proveedor();
  auto* c = qobject_cast<Tfconscxpagar*>(activa());
  ASSERT_TRUE(c) << mensajes();
  QStringList filas;
  int factura = -1;
  for (int i = 0; i < c->CCxpagar->registros(); ++i) {
    const QString doc = kv::texto_valor(c->CCxpagar->valor(i, "PREFIJO")).trimmed() + " " +
                        kv::texto_valor(c->CCxpagar->valor(i, "NUMERO"));
    if (doc == "FC 000101") factura = i;
    filas << doc + " " + kv::decimal_de(c->CCxpagar->valor(i, "SALDO")).toGrouped(2);
  }
  EXPECT_EQ(filas, QStringList({"FC 000101 319,116.80", "DC 000001 -21,249.60", "ANP 000001 -1,048,500.00",
                                "NCP 000001 -59,500.00", "NCP 000002 -10,000.00"}));
  const QString debido = c->DBGridEh1->suma("SALDO")->text();
  EXPECT_EQ(debido, "-820,132.80");
  ASSERT_GE(factura, 0);
  EXPECT_EQ(kv::decimal_de(c->CCxpagar->valor(factura, "RTFTE")).toGrouped(2), "9,348.00");
  c->DBGridEh1->setFocus();
  c->DBGridEh1->selectRow(factura);
  QTest::keyClick(c->DBGridEh1, Qt::Key_F8);
  procesar_ventanas_proveedor();
  auto* a = qobject_cast<Tfabonosprv*>(activa());
  ASSERT_TRUE(a) << mensajes();
  ASSERT_EQ(a->CAbonos->registros(), 1);
  EXPECT_EQ(kv::texto_valor(a->CAbonos->valor(0, "PREFIJO")).trimmed() + " " + a->CAbonos->texto("NUMERO"),
            "APP 000001");
  EXPECT_EQ(a->SumAbono->text(), "116,500.00");
  a->close();
  c->close();
  procesar_ventanas_proveedor();

  QApplication::setActiveWindow(b->window());
  b->DBGrid1->setFocus();
  QTest::keyClick(b->DBGrid1, Qt::Key_F9);
  procesar_ventanas_proveedor();
  auto* m = qobject_cast<Tfmovimientos*>(activa());
  ASSERT_TRUE(m) << mensajes();
  m->FecIni->setDate(QDate::currentDate().addDays(-60));
  procesar_ventanas_proveedor();
  EXPECT_EQ(m->SaldoIni->text(), "0.00");
  EXPECT_EQ(m->SaldoFin->text(), debido);
  int nota = -1;
  for (int i = 0; i < m->CMovimientos->registros(); ++i)
    if (kv::texto_valor(m->CMovimientos->valor(i, "PREFIJO")).trimmed() == "NDP" &&
        kv::texto_valor(m->CMovimientos->valor(i, "NUMERO")) == "000001")
      nota = i;
  ASSERT_GE(nota, 0);
  EXPECT_EQ(kv::decimal_de(m->CMovimientos->valor(nota, "DEBITO")).toGrouped(2), "116,500.00");
  m->DBGridEh1->setFocus();
  m->DBGridEh1->selectRow(nota);
  QTest::keyClick(m->DBGridEh1, Qt::Key_F8);
  procesar_ventanas_proveedor();
  a = qobject_cast<Tfabonosprv*>(activa());
  ASSERT_TRUE(a) << mensajes();
  ASSERT_EQ(a->CAbonos->registros(), 1);
  EXPECT_EQ(a->CAbonos->texto("NUMERO"), "000001");
  QTest::mouseClick(a->SBConsultar, Qt::LeftButton);
  procesar_ventanas_proveedor();
  auto* egreso = qobject_cast<Tfconsegresos*>(activa());
  ASSERT_TRUE(egreso) << mensajes();
  EXPECT_EQ(egreso->windowTitle(), "Consulta de egresos");

  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT INCO_ID FROM INTERFAZ_COMPRAS WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'")
          .toInt();
  const int idcnt = kv::valor_unico(fdm->Ketrova, "SELECT IDCNT FROM CONTABIL_FACTCOMP(1, ?)", {interfaz}).toInt();
  kv::ejecutar(fdm->Ketrova, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova,
                                           "SELECT SUM(D.CODE_CREDITO - D.CODE_DEBITO) FROM COMPROBANTE_DETALLE D JOIN "
                                           "COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE "
                                           "E.ENCO_TIPOREF = 21 AND E.ENCO_IDREF = 1 AND D.CUEN_COD = '220505' AND "
                                           "D.TERC_NIT = '900111222'"))
                .toGrouped(2),
            "435,616.80");
}

}  // namespace

namespace {

// Two desks on the server: while one stores a payment of FC 009002 (not committed yet), the other reads the open
// payables and the supplier's balance as they were, without waiting and without a lock error; once committed, the
// next reading shows the invoice paid. Both desks take a batch of the same documents at once: two batch numbers,
// each with its own two rows.
TEST(ConsultasCxpagarServidor, DosPuestosLeenYToman) {
  KV_REQUIERE_SERVIDOR();
  kv::test::Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar();
  kv::crear_modulos_datos(e.dm.get());
  auto sql = [&](const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); };
  sql("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV) VALUES (?, 'ACEITES DEL LLANO', 'J', 'S')",
      {kNitConsultas});
  for (int i = 0; i < 3; ++i)
    sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_TOTAL) "
        "VALUES (?, 'FC', ?, '2026-03-01', ?, 500)",
        {9001 + i, QString("00900%1").arg(i + 1), kNitConsultas});
  auto abiertos = [&](kv::Attachment& a) {
    return kv::filas(a, "SELECT ID FROM CXPAGAR_PROVEEDOR(?, '2026/03/15', '0')", {kNitConsultas}).size();
  };

  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  {
    kv::Transaction t(otra);
    kv::ejecutar(t,
                 "INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_TIPO, CLEG_ID, "
                 "EGRE_MONTO, EGRE_USUARIO) VALUES (9001, 'CE', '009001', '2026-03-12', ?, '1', 1, 500, 'CAJERO')",
                 {kNitConsultas});
    kv::ejecutar(t,
                 "INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, "
                 "EGDE_NUMERO, EGDE_ABONO) VALUES (9001, 1, 21, 9002, 'FC', '009002', 500)");
    EXPECT_EQ(abiertos(fdm->Ketrova), 3u);
    EXPECT_EQ(kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT SALDO FROM SALDO_PROVEEDOR(?, '2026/03/15', 0, '0')",
                                             {kNitConsultas}))
                  .toGrouped(2),
              "1,500.00");
    t.commit();
  }
  EXPECT_EQ(abiertos(fdm->Ketrova), 2u);
  EXPECT_EQ(abiertos(otra), 2u);

  std::vector<Tfdmcar::DocumentoLote> docs = {{21, 9001}, {21, 9003}};
  int lote_otro = 0;
  std::thread hilo([&] {
    kv::Transaction t(otra);
    lote_otro = kv::valor_unico(t, "SELECT ID FROM CAMBIE_ID_CONS").toInt();
    for (int i = 0; i < 2; ++i)
      kv::ejecutar(t,
                   "INSERT INTO CONSOLIDE_FALTANTES (CEFA_ID, CEFA_ITEM, CEFA_TIPODES, CEFA_TIPOORI, CEFA_IDORI) "
                   "VALUES (?, ?, 62, 21, ?)",
                   {lote_otro, i, docs[i].id});
    t.commit();
  });
  const int lote = fdmcar->grabe_lote(docs, 62);
  hilo.join();
  EXPECT_NE(lote, lote_otro);
  for (int l : {lote, lote_otro})
    EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM CONSOLIDE_FALTANTES WHERE CEFA_ID = ?", {l}).toInt(),
              2);
}

}  // namespace
