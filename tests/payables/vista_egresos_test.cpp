// The payment view (Tfconsegresos) on the demo's payments: CE 000001 (id 1, 116,500 in cash from the auxiliary
// register, paying NDP 000001), CE 000002 (id 2, cheque 000101 of 1,000,000 at 4,000 a dollar), CE 000003 (id 3,
// Ferretería Los Andes, no supplier: 59,500 crossed with ND 000901, 40,500 in cash) and CE 000004 (id 4,
// cancelled); what it shows, its panels and keys, that it stores nothing, its opening from the payments list of a
// document, and the posting of F11 through the cash interface "COMPROBANTES DE EGRESO": both books balanced, what
// stops it, a failure at each step, two desks on the server. Also the receivables rows its crossing lines keep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/registro.h"
#include "customers/abonoscli.h"
#include "customers/registro.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/consegresos.h"
#include "payables/registro.h"
#include "tests/payables/vista_contable_prueba.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

#include <QFile>

#include "platform/secretos.h"
#include "tests/support/servidor_https.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class VistaEgresos : public kv::test::VistaContablePrueba {
 protected:
  explicit VistaEgresos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido)
      : VistaContablePrueba(modo, "CAJA") {}
  Tfconsegresos* abrir(int id) {
    fdmcja->id_egreso = QString::number(id);
    auto* w = qobject_cast<Tfconsegresos*>(kv::crear_ventana("Tfconsegresos"));
    if (w) w->show();
    return w;
  }
  int comprobantes(int id) { return VistaContablePrueba::comprobantes(62, id); }
  std::pair<Decimal, Decimal> sumas(const char* tabla, int id) { return VistaContablePrueba::sumas(tabla, 62, id); }
};

// --- what the view shows ---------------------------------------------------------------------------------------

// Each demo payment: the totals the window works out, which doors it opens and the cancelled panel.
TEST_F(VistaEgresos, CadaEgresoDelDemo) {
  struct Caso {
    const char* nombre;
    int id;
    QString numero, caja, banco, cruce, origen;
    bool detalle, contabiliza, anulado;
  };
  const std::vector<Caso> casos = {
      {"efectivo", 1, "CE000001", "116,500.00", "", "0.00", "116,500.00", true, true, false},
      {"cheque en dólares", 2, "CE000002", "0.00", "1,000,000.00", "0.00", "250.00", true, true, false},
      {"cruce, beneficiario sin proveedor", 3, "CE000003", "40,500.00", "", "59,500.00", "100,000.00", false, true,
       false},
      {"anulado", 4, "CE000004", "116,500.00", "", "0.00", "116,500.00", true, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto* w = abrir(c.id);
    ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_TRUE(fdmcja->id_egreso.isEmpty()) << "the view clears the hand-over";
    EXPECT_EQ(w->EPrefijo->text() + w->ENumero->text(), c.numero);
    EXPECT_EQ(w->SumCaja->text(), c.caja);
    EXPECT_EQ(w->SumBanco->text(), c.banco);
    EXPECT_EQ(w->SumCruce->text(), c.cruce);
    EXPECT_EQ(w->VrOrigen->text(), c.origen);
    EXPECT_EQ(w->SBVerpago->isEnabled(), c.detalle);
    EXPECT_EQ(w->SpeedButton2->isEnabled(), c.contabiliza);
    EXPECT_EQ(w->PAnulado->isVisible(), c.anulado);
    EXPECT_TRUE(w->LAuditoria->text().startsWith("ID:" + QString::number(c.id) + " Registro: 20"))
        << w->LAuditoria->text().toStdString();
    delete w;
  }
  auto* w = abrir(4);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->LAnulado->text().startsWith("Egreso registrado dos veces")) << w->LAnulado->text().toStdString();
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(4), 0) << "F11 does nothing on a cancelled payment";
  delete w;

  w = abrir(2);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "Consulta de egresos");
  EXPECT_EQ(w->ENombre->text(), "LACTEOS DEL VALLE S.A.");
  EXPECT_EQ(w->CBTipo->currentText(), "CUENTA POR PAGAR");
  EXPECT_EQ(w->EClase->text(), "PAGO A PROVEEDORES");
  EXPECT_EQ(w->CEgreconta->registros(), 2);
  EXPECT_EQ(w->DBGrid1->suma("EGCO_DEBITOS")->text(), w->DBGrid1->suma("EGCO_CREDITOS")->text());
  EXPECT_FALSE(w->ETrm->isHidden()) << "the demo asks for the exchange rate";
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  delete w;
  configurar("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR", "NO");
  w = abrir(2);
  ASSERT_TRUE(w);
  for (QWidget* x : std::initializer_list<QWidget*>{w->ETrm, w->VrOrigen, w->SumDifc}) EXPECT_TRUE(x->isHidden());
}

// The edges of the totals: a bank row of 0 leaves "Del Banco:" empty and F5 closed; a payment of 0 keeps F4 closed
// though it has cash lines; an exchange rate of 0 or none gives the payment's own value as its origin value.
TEST_F(VistaEgresos, BordesDeLosTotales) {
  struct Caso {
    const char* nombre;
    int id;
    QString sql;
    QString banco, origen;
    bool f4, f5;
  };
  // In this order: each case keeps the changes of those before it.
  for (const Caso& c :
       {Caso{"monto 0", 1, "UPDATE EGRESOS SET EGRE_MONTO = 0 WHERE EGRE_ID = 1", "", "0.00", false, false},
        Caso{"tasa 0", 2, "UPDATE EGRESOS SET EGRE_TRM = 0 WHERE EGRE_ID = 2", "1,000,000.00", "1,000,000.00", true,
             true},
        Caso{"sin tasa", 2, "UPDATE EGRESOS SET EGRE_TRM = NULL WHERE EGRE_ID = 2", "1,000,000.00", "1,000,000.00",
             true, true},
        Caso{"banco en 0", 2, "UPDATE EGRESOS_BANCO SET EGBC_MONTO = 0 WHERE EGRE_ID = 2", "", "1,000,000.00", true,
             false}}) {
    SCOPED_TRACE(c.nombre);
    sql(c.sql);
    auto* w = abrir(c.id);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->SumBanco->text(), c.banco);
    EXPECT_EQ(w->VrOrigen->text(), c.origen);
    QTest::keyClick(w, Qt::Key_F4);
    EXPECT_EQ(w->PCaja->isVisible(), c.f4);
    w->SBContinuarCaja->click();
    QTest::keyClick(w, Qt::Key_F5);
    EXPECT_EQ(w->PBanco->isVisible(), c.f5);
    delete w;
  }
}

// The panels: F4 the cash lines, F5 the cheque, "Detalle Pago" the paid documents, the crossing button the
// customer documents (F6 is no key); each "F2:Continuar" hides its panel, and F2 still prints with one open.
TEST_F(VistaEgresos, PanelesYTeclas) {
  auto* w = abrir(2);
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_TRUE(w->PCaja->isVisible()) << "the payment is above 0";
  EXPECT_EQ(w->CEgrecaja->registros(), 0);
  w->SBContinuarCaja->click();
  EXPECT_FALSE(w->PCaja->isVisible());
  QTest::keyClick(w, Qt::Key_F5);
  ASSERT_TRUE(w->PBanco->isVisible());
  EXPECT_EQ(w->ETipoBco->text(), "CHEQUE");
  EXPECT_EQ(w->ECuenta->text(), "03012345678");
  EXPECT_EQ(w->ENumBco->text(), "000101");
  EXPECT_TRUE(w->CBGmf->isChecked());
  EXPECT_FALSE(w->CBGmf->isEnabled());
  QString impresion;
  e.dialogos.al_ejecutar([&impresion](QDialog* d) {
    impresion = d->objectName() + " " + fdmcja->id_egreso_impr;
    return int(QDialog::Rejected);
  });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(impresion, "fimpregreso ") << "the print took the payment and cleared the field";
  EXPECT_TRUE(w->PBanco->isVisible());
  w->SBContinuarBanco->click();
  EXPECT_FALSE(w->PBanco->isVisible());
  w->SBVerpago->click();
  ASSERT_TRUE(w->PDetalle->isVisible());
  EXPECT_EQ(w->CEgresodetalle->texto("NOMTIPO").trimmed(), "NDPROV");
  EXPECT_EQ(w->GDetalle->suma("EGDE_ABONO")->text(), "1,000,000.00");
  w->SBContinuarDetalle->click();
  delete w;

  w = abrir(3);
  ASSERT_TRUE(w);
  QTest::keyClick(w, Qt::Key_F6);
  EXPECT_FALSE(w->PCruces->isVisible()) << "F6 is not bound";
  w->SpeedButton12->click();
  ASSERT_TRUE(w->PCruces->isVisible());
  EXPECT_EQ(w->CEgrecruces->texto("EGCC_NUMERO").trimmed(), "000901");
  w->SBContinuarCruces->click();
  EXPECT_FALSE(w->PCruces->isVisible());
  w->SBVerpago->click();
  EXPECT_FALSE(w->PDetalle->isVisible()) << "the payee is no supplier";
  QTest::keyClick(w, Qt::Key_F4);
  ASSERT_TRUE(w->PCaja->isVisible());
  EXPECT_EQ(w->CEgrecaja->texto("CAJA_NOMBRE").trimmed(), "CAJA AUXILIAR");
  EXPECT_EQ(w->CEgrecaja->texto("FOPA_NOM").trimmed(), "EFECTIVO");
}

// The view stores nothing: every box is read-only and keys typed into the grids change no cell.
TEST_F(VistaEgresos, NadaSeGuarda) {
  const auto antes = kv::filas(fdm->Ketrova, "SELECT * FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = 1 ORDER BY 2");
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  for (QLineEdit* l : w->findChildren<QLineEdit*>()) {
    if (l->objectName().isEmpty() || l->objectName().startsWith("qt_") || l->objectName().startsWith("Filtro_"))
      continue;
    EXPECT_TRUE(l->isReadOnly()) << l->objectName().toStdString();
  }
  EXPECT_FALSE(w->CBTipo->isEnabled());
  w->DBGrid1->setFocus();
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
  QTest::keyClicks(w->DBGrid1, "999999");
  QTest::keyClick(w->DBGrid1, Qt::Key_Return);
  EXPECT_EQ(w->CEgreconta->texto("CUEN_COD").trimmed(), "220505");
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(kv::filas(fdm->Ketrova, "SELECT * FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = 1 ORDER BY 2"), antes);
}

// A user without option 41 of "CAJA" (31 of "C. X PAGAR" when that is the module) is refused; a payment that does
// not exist is said so; the hand-over is cleared in both cases.
TEST_F(VistaEgresos, AccesoYEgresoInexistente) {
  como("CAJERO");
  fdm->modulo = "C. X PAGAR";
  e.dialogos.limpiar_registro();
  EXPECT_EQ(abrir(1), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  EXPECT_TRUE(fdmcja->id_egreso.isEmpty());
  fdm->modulo = "CAJA";
  auto* w = abrir(1);
  ASSERT_TRUE(w) << "the demo's cashier has option 41 of CAJA";
  delete w;
  sql("DELETE FROM ACCESO_USUARIO WHERE USER_COD = 'CAJERO' AND ACUS_MODULO = 'CAJA' AND ACUS_OPCION = 41");
  e.dialogos.limpiar_registro();
  EXPECT_EQ(abrir(1), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));

  como("ADMIN");
  e.dialogos.limpiar_registro();
  EXPECT_EQ(abrir(999), nullptr);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el comprobante de egreso solicitado."}));
  EXPECT_TRUE(fdmcja->id_egreso.isEmpty());
}

// The demo as shipped: the payments list of the debit note ND 000901 names CE 000003, and "F4: Consultar" opens it.
TEST_F(VistaEgresos, SeAbreDesdeLosAbonosDeLaFactura) {
  kv::registrar_ventanas_customers();
  kv::registrar_ventanas_payables();
  fdm->tipo_doc = "41";
  fdm->id_doc = "901";
  QPointer<Tfabonoscli> abonos = qobject_cast<Tfabonoscli*>(kv::crear_ventana("Tfabonoscli"));
  ASSERT_TRUE(abonos) << e.dialogos.textos().join(" | ").toStdString();
  abonos->show();
  ASSERT_TRUE(abonos->CAbonos->localizar("TIPOAB", 62));
  EXPECT_EQ(abonos->CAbonos->texto("PREFIJO").trimmed() + abonos->CAbonos->texto("NUMERO").trimmed(), "CE000003");
  EXPECT_EQ(abonos->CAbonos->decimal("ABONO"), Decimal(59500));
  abonos->DBGridEh1->setCurrentIndex(abonos->DBGridEh1->model()->index(abonos->CAbonos->posicion(), 0));
  QTest::keyClick(abonos, Qt::Key_F4);
  const auto vistas = abonos->findChildren<Tfconsegresos*>();
  ASSERT_EQ(vistas.size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(vistas[0]->ENumero->text(), "000003");
  EXPECT_EQ(vistas[0]->SumCruce->text(), "59,500.00");
}

// The invoice's row of a crossing line follows the line in place and goes with its cancellation.
TEST_F(VistaEgresos, CruceEnLaCarteraDelCliente) {
  auto fila = [this] {
    return kv::filas(
        fdm->Ketrova,
        "SELECT MVCL_ID, MVCL_CREDITO FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 62 AND MVCL_IDMOV = 3");
  };
  const auto antes = fila();
  ASSERT_EQ(antes.size(), 1u);
  sql("UPDATE EGRESOS_CRUCEC SET EGCC_ABONO = 50000, EGCC_RTFTE = 1000 WHERE EGRE_ID = 3");
  const auto despues = fila();
  ASSERT_EQ(despues.size(), 1u);
  EXPECT_EQ(despues[0][0], antes[0][0]) << "changed in place";
  EXPECT_EQ(kv::decimal_de(despues[0][1]), Decimal(51000));
  sql("UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 3");
  EXPECT_TRUE(fila().empty());
  sql("UPDATE EGRESOS SET EGRE_ANULADO = 'N' WHERE EGRE_ID = 3");
  EXPECT_EQ(fila().size(), 1u);
  sql("DELETE FROM EGRESOS WHERE EGRE_ID = 3");
  EXPECT_TRUE(fila().empty());
}

// --- posting ---------------------------------------------------------------------------------------------------

// F11 posts the distribution as stored, balanced in both books, the NIIF book in each account's equivalent; the
// next F11 opens the voucher instead of posting again.
TEST_F(VistaEgresos, F11PostaYLuegoAbreElComprobante) {
  sql("UPDATE CUENTAS SET CUEN_EQNIIF = '11100502' WHERE CUEN_COD = '11100501'");
  auto* w = abrir(2);
  ASSERT_TRUE(w);
  e.dialogos.limpiar_registro();
  int vistas = 0;
  revisar(true, &vistas);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(vistas, 1);
  EXPECT_TRUE(mensajes().empty()) << mensajes().join(" | ").toStdString();
  ASSERT_EQ(comprobantes(2), 1);
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 2), std::pair(Decimal(1000000), Decimal(1000000)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 2), std::pair(Decimal(1000000), Decimal(1000000)));
  const auto lineas =
      kv::filas(fdm->Ketrova,
                "SELECT D.CUEN_COD, D.TERC_NIT FROM COMPROBANTE_DETALLE_NIIF D JOIN COMPROBANTE_ENCABEZADO "
                "E ON E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 62 AND E.ENCO_IDREF = 2 "
                "ORDER BY D.CODE_CREDITO");
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(kv::texto_valor(lineas[0][0]).trimmed(), "220505");
  EXPECT_EQ(kv::texto_valor(lineas[0][1]).trimmed(), "805017300");
  EXPECT_EQ(kv::texto_valor(lineas[1][0]).trimmed(), "11100502");
  EXPECT_EQ(kv::texto_valor(lineas[1][1]).trimmed(), "805017300") << "a line without third party takes the payee";
  QTest::keyClick(w, Qt::Key_F11);
  QPointer<Tfedtmovimien> editor = w->findChild<Tfedtmovimien*>();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (!editor) editor = qobject_cast<Tfedtmovimien*>(t);
  ASSERT_TRUE(editor) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_IDREF").toInt(), 2);
  EXPECT_EQ(comprobantes(2), 1);
  delete editor.data();
}

// What stops F11 before a voucher: nothing is posted; once the cause is gone the next F11 posts it whole.
TEST_F(VistaEgresos, F11SeDetieneSinComprobanteYElSiguientePosta) {
  struct Caso {
    const char* nombre;
    QStringList preparar;
    std::function<void()> guion;
    QString mensaje;
    QStringList deshacer;
  };
  const std::vector<Caso> casos = {
      {"sin interfaz",
       {"UPDATE INTERFAZ_CAJA SET PREF_PRE = 'ZZ' WHERE TIDO_COD = 62"},
       {},
       "No se han definido interfaces",
       {"UPDATE INTERFAZ_CAJA SET PREF_PRE = 'CE' WHERE TIDO_COD = 62"}},
      {"anulado por otro equipo",
       {"UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = 1"},
       {},
       "",
       {"UPDATE EGRESOS SET EGRE_ANULADO = 'N' WHERE EGRE_ID = 1"}},
      // An unbalanced distribution is an error: the review opens on it and is left unsaved.
      {"distribución desbalanceada",
       {"UPDATE EGRESOS_CONTABILIDAD SET EGCO_CREDITOS = 100000 WHERE EGRE_ID = 1 AND EGCO_ITEM = 2"},
       [this] { revisar(false); },
       "no está balanceada",
       {"UPDATE EGRESOS_CONTABILIDAD SET EGCO_CREDITOS = 116500 WHERE EGRE_ID = 1 AND EGCO_ITEM = 2"}},
      {"cuenta que no existe",
       {"UPDATE EGRESOS_CONTABILIDAD SET CUEN_COD = '999999' WHERE EGRE_ID = 1 AND EGCO_ITEM = 2"},
       [this] { revisar(false); },
       "999999",
       {"UPDATE EGRESOS_CONTABILIDAD SET CUEN_COD = '11050503' WHERE EGRE_ID = 1 AND EGCO_ITEM = 2"}},
  };
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const auto& s : c.preparar) sql(s);
    if (c.guion) c.guion();
    e.dialogos.limpiar_registro();
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(1), 0);
    const QString vistos = mensajes().join(" | ");
    if (c.mensaje.isEmpty())
      EXPECT_TRUE(vistos.isEmpty()) << vistos.toStdString();
    else
      EXPECT_TRUE(vistos.contains(c.mensaje)) << vistos.toStdString();
    for (const auto& s : c.deshacer) sql(s);
  }
  e.dialogos.limpiar_registro();
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_TRUE(mensajes().empty()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(comprobantes(1), 1);
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 1), std::pair(Decimal(116500), Decimal(116500)));
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE_NIIF", 1), std::pair(Decimal(116500), Decimal(116500)));
}

// A failure at each step of F11: nothing half-way, the next F11 posts.
TEST_F(VistaEgresos, F11ConFallaEnCadaPasoNoDejaNadaAMedias) {
  sql("UPDATE INTERFAZ_CAJA SET INCJ_REVISAR = 'S' WHERE TIDO_COD = 62");
  auto* w = abrir(3);
  ASSERT_TRUE(w);
  for (const char* paso : {"comprobante", "interfaz", "contabilice", "revision", "pendiente"}) {
    SCOPED_TRACE(paso);
    kv::antes_de_paso_vista() = [paso](const QString& p) {
      if (p == paso) throw kv::DbError("Falla de prueba en " + p, {});
    };
    e.dialogos.limpiar_registro();
    if (QString(paso) == "pendiente") revisar(true);
    QTest::keyClick(w, Qt::Key_F11);
    EXPECT_EQ(comprobantes(3), 0);
    EXPECT_TRUE(e.dialogos.vio("Falla de prueba en")) << e.dialogos.textos().join(" | ").toStdString();
  }
  kv::antes_de_paso_vista() = {};
  revisar(true);
  QTest::keyClick(w, Qt::Key_F11);
  EXPECT_EQ(comprobantes(3), 1);
  EXPECT_EQ(sumas("COMPROBANTE_DETALLE", 3), std::pair(Decimal(100000), Decimal(100000)));
}

// Every text of the window readable at the main window's size.
TEST_F(VistaEgresos, VentanaLegible) {
  auto* w = abrir(2);
  ASSERT_TRUE(w);
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
}

class VistaEgresosServidor : public VistaEgresos {
 protected:
  VistaEgresosServidor() : VistaEgresos(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    VistaEgresos::SetUp();
  }
};

// Two desks press F11 on one payment: this desk waits for the other's posting, is told which voucher it made, and
// the payment keeps one voucher.
TEST_F(VistaEgresosServidor, F11EnDosEquiposDejaUnComprobante) {
  auto* w = abrir(1);
  ASSERT_TRUE(w);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_EGRESO(1, 6)").toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "SELECT NERRORES FROM CONTABIL_EGRESO_NIIF(1, 6, ?)", {idcnt});
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(1), 1);
  const QStringList m = e.dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(
      m[0].startsWith("El egreso ya fue contabilizado desde otro equipo: comprobante COMPROBANTES DE EGRESO CE-"))
      << m[0].toStdString();
}

}  // namespace

namespace {

using Peer = kv::test::ServidorHttpsPrueba;

Peer::Respuesta json_egreso(const QByteArray& cuerpo, int estado = 200) {
  return {.estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo};
}

QByteArray leer_egreso(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "Almera" of the payment view. On the demo as shipped the button shows (its key set) and the log-in to the demo's
// loopback port fails, said with its reason. Then against the local HTTPS peer: the key still in CAJA/EGRESOS is used
// where it stands, moved by nothing the view does; CE 000001 (cash line, observations with quotes and a line break,
// posted, two paid documents) logs in once and sends a record per document (golden bytes), the first refused and the
// second accepted: both outcomes said, the second code kept; a second press asks first, and a yes logs in again and
// sends both again, the last code kept. CE 000002 (cheque, no cash line, not posted) sends its golden record. No secret
// in either log.
TEST_F(VistaEgresos, AlmeraUnRegistroPorDocumentoPagado) {
  Tfconsegresos* w = abrir(1);
  ASSERT_TRUE(w) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_FALSE(w->AdvGlowButton5->isHidden());
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.textos()[0].startsWith("Login error:No se pudo conectar con el servidor 127.0.0.1:"))
      << e.dialogos.textos()[0].toStdString();
  delete w;

  Peer servidor;
  kv::test::instalar_ca(e.inst.directorio());
  configurar("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", servidor.url("/api/"));
  configurar("CAJA", "EGRESOS", "API KEY ALMERA", "k-egresos-4471");
  kv::secretos().guardar("ALMERA", "API KEY CAJA/EGRESOS", "");
  kv::secretos().guardar("ALMERA", "USUARIO", "tesoreria.caja");
  kv::secretos().guardar("ALMERA", "CLAVE", "clave-almera-8820");
  kv::secretos().guardar("ALMERA", "INSTANCIA", "ketrova-demo");
  sql("UPDATE EGRESOS SET EGRE_OBS = 'Pago \"urgente\"' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'segunda línea' "
      "WHERE EGRE_ID = 1");
  sql("INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, "
      "EGDE_NUMPROV, EGDE_ABONO) VALUES (1, 2, 51, 3, 'NDP', '000003', 'LV-BOD-7', 0)");
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF, "
      "ENCO_IDREF) VALUES (900, 'CE', 'CE', '000900', '20261201', 62, 1)");
  sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) VALUES "
      "(900, 1, '220505', 116500, 0)");
  sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) VALUES "
      "(900, 2, '110505', 0, 116500)");
  auto codigo = [this] {
    return kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                           "SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 62 AND "
                                           "MVPR_IDREF = 1 AND MVPR_TIPOMOV = 62"));
  };

  w = abrir(1);
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->AdvGlowButton5->isHidden());
  // The key stands in the setting: used there, and the view's opening moves nothing and says nothing of it.
  EXPECT_EQ(kv::secretos().valor("ALMERA", "API KEY CAJA/EGRESOS"), "");
  EXPECT_EQ(fdm->configuracion_o_defecto("CAJA", "EGRESOS", "API KEY ALMERA", "x"), "k-egresos-4471");
  EXPECT_FALSE(fdm->barra()->texto().contains("secretos")) << fdm->barra()->texto().toStdString();

  servidor.responder(json_egreso(R"({"status":true,"jwt":"jwt-egreso-31aa"})"));
  servidor.responder(json_egreso(R"({"status":false,"message":"tercero"})"));
  servidor.responder(json_egreso(R"({"status":true,"code":"EG-0002"})", 201));
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  EXPECT_EQ(
      e.dialogos.textos(),
      QStringList({"Carga del egreso CE 000001 en Almera (1 de 2 documentos cargados):\n"
                   "900111222-FL-0912: Error actualizando el documento {\"status\":false,\"message\":\"tercero\"}\n"
                   "900111222-LV-BOD-7: cargado con el código EG-0002"}));
  EXPECT_EQ(codigo(), "EG-0002");
  auto p = servidor.peticiones();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].linea, "POST /api/login HTTP/1.1");
  EXPECT_EQ(p[1].linea, "POST /api/custom/service?apikey=k-egresos-4471 HTTP/1.1");
  EXPECT_EQ(p[1].cabecera("Authorization"), "Bearer jwt-egreso-31aa");
  EXPECT_EQ(p[2].cabecera("Authorization"), "Bearer jwt-egreso-31aa");
  const QByteArray oro = leer_egreso(KV_SOURCE_DIR "/tests/payables/oro/almera_CE000001.txt");
  ASSERT_FALSE(oro.isEmpty());
  EXPECT_EQ(p[1].cuerpo, oro) << p[1].cuerpo.toStdString();
  EXPECT_EQ(p[2].cuerpo, QByteArray(oro).replace("FL-0912", "LV-BOD-7")) << "the same fields, its own code";

  // Again: asked first; no sends nothing, yes sends both records after a new log-in.
  e.dialogos.limpiar_registro();
  e.dialogos.responder(false);
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_EQ(e.dialogos.textos()[0],
            "El egreso CE 000001 ya fue cargado en Almera con el código EG-0002. ¿Desea cargarlo de nuevo?");
  EXPECT_EQ(servidor.peticiones().size(), 3u);
  servidor.responder(json_egreso(R"({"status":true,"jwt":"jwt-egreso-52bb"})"));
  servidor.responder(json_egreso(R"({"status":true,"code":"EG-0003"})"));
  servidor.responder(json_egreso(R"({"status":true,"code":"EG-0004"})"));
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.textos().size(), 2);
  EXPECT_EQ(e.dialogos.textos()[1],
            "Carga del egreso CE 000001 en Almera (2 de 2 documentos cargados):\n"
            "900111222-FL-0912: cargado con el código EG-0003\n900111222-LV-BOD-7: cargado con el código EG-0004");
  EXPECT_EQ(codigo(), "EG-0004") << "the last accepted code stays";
  p = servidor.peticiones();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_TRUE(p[3].cabecera("Content-Type").startsWith("multipart/form-data; boundary=")) << "logs in again";
  delete w;

  // CE 000002: a cheque, no cash line, no voucher, no observations; its paid document has no supplier number.
  w = abrir(2);
  ASSERT_TRUE(w);
  servidor.responder(json_egreso(R"({"status":true,"jwt":"jwt-egreso-73cc"})"));
  servidor.responder(json_egreso(R"({"status":true})"));
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"Carga del egreso CE 000002 en Almera (0 de 1 documentos cargados):\n"
                                              "805017300-: Error actualizando el documento {\"status\":true}"}));
  p = servidor.peticiones();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[7].cuerpo, leer_egreso(KV_SOURCE_DIR "/tests/payables/oro/almera_CE000002.txt"))
      << p[7].cuerpo.toStdString();
  delete w;

  const QByteArray login = leer_egreso(e.inst.directorio() + "/Cxpagar/LOGRESTALM.TXT");
  const QByteArray cargas = leer_egreso(e.inst.directorio() + "/Tesoreria/LOGRESTALM.TXT");
  EXPECT_EQ(login.count("Login Almera \r\n"), 4) << "the demo's failed log-in and three more";
  EXPECT_EQ(login.count("Cargo Almera"), 0);
  EXPECT_EQ(cargas.count("Cargo Almera \r\n"), 5);
  for (const QByteArray& log : {login, cargas})
    for (const char* secreto : {"clave-almera-8820", "jwt-egreso", "k-egresos-4471", "demo-almera"})
      EXPECT_FALSE(log.contains(secreto)) << secreto;
}

// Both paid documents of CE 000001 uploaded but the last code not kept (longer than the column holds): the count
// is of documents only, the keep failure said after the list, and the whole a warning.
TEST_F(VistaEgresos, AlmeraCodigoSinGuardarNoCuentaComoDocumento) {
  Peer servidor;
  kv::test::instalar_ca(e.inst.directorio());
  configurar("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", servidor.url("/api/"));
  kv::secretos().guardar("ALMERA", "API KEY CAJA/EGRESOS", "k-3");
  sql("INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO, EGDE_NUMERO, "
      "EGDE_NUMPROV, EGDE_ABONO) VALUES (1, 2, 51, 3, 'NDP', '000003', 'LV-BOD-7', 0)");
  Tfconsegresos* w = abrir(1);
  ASSERT_TRUE(w);
  const QString largo(61, 'E');
  servidor.responder(json_egreso(R"({"status":true,"jwt":"jwt-1"})"));
  servidor.responder(json_egreso(R"({"status":true,"code":"EG-0001"})"));
  servidor.responder(json_egreso(R"({"status":true,"code":")" + largo.toUtf8() + R"("})"));
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  ASSERT_EQ(e.dialogos.registro().size(), 1u);
  EXPECT_EQ(e.dialogos.registro()[0].tipo, "advertencia");
  EXPECT_EQ(e.dialogos.registro()[0].texto,
            "Carga del egreso CE 000001 en Almera (2 de 2 documentos cargados):\n"
            "900111222-FL-0912: cargado con el código EG-0001\n900111222-LV-BOD-7: cargado con el código " +
                largo + "\nEl código " + largo + " no se pudo guardar en el egreso.");
  EXPECT_EQ(kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                            "SELECT MVPR_CODEALM FROM MOVIMIENTO_PROVEEDOR WHERE MVPR_TIPOREF = 62 "
                                            "AND MVPR_IDREF = 1 AND MVPR_TIPOMOV = 62")),
            "");
  delete w;
}

// A payment that pays no supplier document (CE 000003, a customer's crossing) logs in and says that nothing went.
TEST_F(VistaEgresos, AlmeraSinDocumentosPagadosLoDice) {
  Peer servidor;
  kv::test::instalar_ca(e.inst.directorio());
  configurar("COMPRAS", "FACTURAS", "URL WEBSERVICE ALMERA", servidor.url("/api/"));
  kv::secretos().guardar("ALMERA", "API KEY CAJA/EGRESOS", "k-2");
  Tfconsegresos* w = abrir(3);
  ASSERT_TRUE(w);
  servidor.responder(json_egreso(R"({"status":true,"jwt":"jwt-1"})"));
  e.dialogos.limpiar_registro();
  QTest::mouseClick(w->AdvGlowButton5, Qt::LeftButton);
  EXPECT_EQ(e.dialogos.textos(),
            QStringList({"El egreso CE 000003 no paga documentos de proveedor: no se cargó nada en Almera."}));
  EXPECT_EQ(servidor.peticiones().size(), 1u);
  delete w;
}

}  // namespace
