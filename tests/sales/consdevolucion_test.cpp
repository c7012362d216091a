// The sales-return view and the reservation view driven by keys on the demo returns DV 000011 (with CUDE, two
// warehouses), DV 000012 (not sent) and DV 000013 (dollars) and the demo reservation: "Neto a pagar:" by the
// self-withholding dates, ".t" lines, the no-reference mark F2 writes once, the refusals, F11 posting the return
// once in both books, and the reservation's lines, audit line and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <thread>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/consdevolucion.h"
#include "sales/crucesdoc.h"
#include "sales/edtreservas.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

class ConsDevolucion : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
    acceso("FACTURACION", 41, true);
    acceso("FACTURACION", 43, true);
    acceso("INVENTARIO", 71, true);
  }
  void TearDown() override {
    delete w;
    delete r;
  }
  void acceso(const char* modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  Tfconsdevolucion* abrir(const QString& id) {
    delete w;
    fdmfact->id_devolucion = id;
    w = qobject_cast<Tfconsdevolucion*>(kv::crear_ventana("Tfconsdevolucion"));
    EXPECT_TRUE(fdmfact->id_devolucion.isEmpty());
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString celda(int fila, const QString& campo) {
    const int c = w->CDetalle->nombres_campos().indexOf(campo);
    return w->DBGridEh1->model()->index(fila, c).data().toString();
  }
  int comprobantes(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 33 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<Tfconsdevolucion> w;
  QPointer<Tfedtreservas> r;
};

// The invoice's cross-references list the return made of it; F4 there opens this view on it, as a user does.
TEST_F(ConsDevolucion, SeAbreDesdeLosCrucesDeLaFactura) {
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
               "COFA_IDDES, ARTI_COD, COFA_CANT, COFA_CANTCR) VALUES (5690, 1, 31, 60, 33, 5600, '1002', 2, 0)");
  acceso("FACTURACION", 30, true);
  fdm->tipo_doc = "31";
  fdm->id_doc = "60";
  QPointer<Tfcrucesdoc> cruces = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
  ASSERT_TRUE(cruces) << mensajes();
  cruces->show();
  ASSERT_TRUE(cruces->CCrucesdoc->localizar("TIPODES", 33));
  // The row names the return.
  EXPECT_EQ(kv::texto_valor(cruces->CCrucesdoc->valor("PREFIJO")).trimmed() + " " +
                kv::texto_valor(cruces->CCrucesdoc->valor("NUMERO")).trimmed(),
            "DV 000011");
  QTest::keyClick(cruces, Qt::Key_F4);
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<Tfconsdevolucion*>(t)) w = c;
  for (QObject* o : cruces->findChildren<Tfconsdevolucion*>()) w = qobject_cast<Tfconsdevolucion*>(o);
  ASSERT_TRUE(w) << mensajes();
  EXPECT_EQ(w->ENumero->text(), "DV 000011");
  EXPECT_TRUE(fdmfact->id_devolucion.isEmpty());
  delete cruces.data();
}

// DV 000011: 43,800 with 1,000 of source withholding, 500 of ICA and 300 of CREE. Each withholding is taken off
// "Neto a pagar:" while the return is dated before its key's date, and always without a date: on the day itself it
// is not.
TEST_F(ConsDevolucion, NetoPorFechasDeAutorretenedor) {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE DEVOLUCIONES_VENTAS SET DEVT_RTICAMONTO = 500, DEVT_RTCREEM = 300, DEVT_RTIVAMONTO = 100 "
               "WHERE DEVT_ID = 5600");
  const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
  const QString manana = QDate::currentDate().addDays(1).toString("dd/MM/yyyy");
  struct Caso {
    QString cree, ica, fuente, neto;
  } casos[] = {
      {"", "", "", "41,900.00"},              // no dates: every one of them, as the invoice's view
      {manana, manana, manana, "41,900.00"},  // dated the day before every date: all of them
      {hoy, manana, "", "42,200.00"},         // on the CREE date: not the CREE; before the ICA date: the ICA
      {"", hoy, manana, "42,400.00"},
      {hoy, hoy, hoy, "43,700.00"},  // on every date: only the VAT withholding
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.neto.toStdString());
    conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", c.cree);
    conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", c.ica);
    conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR NO DESCONTAR RETENCIONES DEL SALDO PERO SI CONTABILIZARLAS",
         c.fuente);
    ASSERT_TRUE(abrir("5600")) << mensajes();
    EXPECT_EQ(w->ENeto->text(), c.neto);
    EXPECT_EQ(w->ETotal->text(), "43,800.00");
  }
}

// A date key that is no date names its key and the view does not open.
TEST_F(ConsDevolucion, FechaQueNoEsFecha) {
  conf("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE ICA", "31/02/20X6");
  EXPECT_FALSE(abrir("5600"));
  EXPECT_TRUE(
      e->dialogos.vio("La configuración \"FECHA AUTORETENEDOR DE ICA\" (CARTERA/SALDOS) no es una fecha "
                      "válida. Corríjala para consultar la devolución."))
      << mensajes();
}

// The lines, the sums and a ".t" line: shown with 0 VAT and total, kept in "Suma Mercancía:".
TEST_F(ConsDevolucion, LineasYLineaDeTexto) {
  ASSERT_TRUE(abrir("5600"));
  ASSERT_EQ(w->DBGridEh1->model()->rowCount(), 2);
  EXPECT_EQ(w->ENumero->text(), "DV 000011");
  EXPECT_EQ(w->EMotivo->text(), "MERCANCIA AVERIADA");
  EXPECT_EQ(w->ESuma->text(), "40,000.00");
  EXPECT_EQ(celda(0, "DVDE_TOTAL"), "23,800.00");
  const auto pie = [&] {
    QStringList l;
    for (const char* c : {"DVDE_CANT", "DVDE_IVAMONTO", "DVDE_TOTAL"}) l << w->DBGridEh1->suma(c)->text();
    return l.join(" ");
  };
  EXPECT_EQ(pie(), "10.00 3,800.00 43,800.00");
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:5600 Registro: ")) << w->LabAudit->text().toStdString();
  EXPECT_TRUE(w->LabAudit->text().endsWith("-10:15:00-ADMIN")) << w->LabAudit->text().toStdString();
  kv::ejecutar(fdm->Ketrova,
               "UPDATE DEVOLUCIONES_VENTAS_DETALLE SET DVDE_REFERENCIA = '.t' WHERE DEVT_ID = 5600 AND DVDE_ITEM = 1");
  ASSERT_TRUE(abrir("5600"));
  EXPECT_EQ(celda(0, "DVDE_TOTAL"), "0.00");
  EXPECT_EQ(celda(0, "DVDE_IVAMONTO"), "0.00");
  EXPECT_EQ(w->ESuma->text(), "40,000.00") << "the stored amounts stay in the sum";
  EXPECT_EQ(
      kv::decimal_de(kv::valor_unico(
          fdm->Ketrova, "SELECT DVDE_TOTAL FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = 5600 AND DVDE_ITEM = 1")),
      kv::Decimal(23800));
}

// "Env. sin referencia a FE" is offered only while the note is not sent and the invoice had a CUFE; F2 writes
// 'S' once and never clears it.
TEST_F(ConsDevolucion, SinReferenciaAFe) {
  struct Caso {
    const char* id;
    bool habilitada;
  } casos[] = {{"5600", false}, {"5601", true}, {"5602", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(abrir(c.id));
    EXPECT_EQ(w->CNoRef->isEnabled(), c.habilitada);
  }
  ASSERT_TRUE(abrir("5601"));
  w->CNoRef->click();
  ASSERT_TRUE(w->CNoRef->isChecked());
  // Only the mark matters here: the print window is a stand-in that checks the hand-over.
  int impresiones = 0;
  kv::registrar_ventana("Tfimprdevolucion", "Imprimir devolución", [&](QWidget*) -> QWidget* {
    ++impresiones;
    EXPECT_EQ(fdmfact->id_devolucion_impr, "5601");
    return nullptr;
  });
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  auto marca = [] {
    return kv::texto_valor(
               kv::valor_unico(fdm->Ketrova, "SELECT DEVT_NOREFDIAN FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = 5601"))
        .trimmed();
  };
  EXPECT_EQ(marca(), "S") << mensajes();
  EXPECT_EQ(impresiones, 1);
  ASSERT_TRUE(abrir("5601"));
  EXPECT_TRUE(w->CNoRef->isChecked());
  w->CNoRef->click();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(marca(), "S") << "unticking never writes N";
  // Without the print right nothing is written.
  kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NOREFDIAN = 'N' WHERE DEVT_ID = 5601");
  acceso("FACTURACION", 43, false);
  ASSERT_TRUE(abrir("5601"));
  w->CNoRef->click();
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(marca(), "N");
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
}

TEST_F(ConsDevolucion, RechazosAlAbrir) {
  struct Caso {
    const char* id;
    bool acceso;
    const char* mensaje;
  } casos[] = {{"5600", false, "Acceso no permitido. comuníquese con el administrador del sistema."},
               {"999", true, "No se encontró la devolución a consultar"},
               {"", true, "No se encontró la devolución a consultar"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    acceso("FACTURACION", 41, c.acceso);
    e->dialogos.limpiar_registro();
    EXPECT_FALSE(abrir(c.id));
    EXPECT_TRUE(e->dialogos.vio(c.mensaje)) << mensajes();
  }
}

// A cancelled return: the panel with its reason, F11 disabled and "Replica Inv" hidden even when configured.
TEST_F(ConsDevolucion, AnuladaSinContabilidadNiReplica) {
  conf("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS", "SI");
  ASSERT_TRUE(abrir("5601"));
  EXPECT_TRUE(w->SpeedButton2->isVisible());
  kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_ANULADO = 'S' WHERE DEVT_ID = 5601");
  ASSERT_TRUE(abrir("5601"));
  EXPECT_FALSE(w->SpeedButton2->isVisible());
  EXPECT_FALSE(w->SpeedButton8->isEnabled());
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_TRUE(w->LAnulado->text().startsWith("ANULADA: ")) << w->LAnulado->text().toStdString();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  EXPECT_EQ(comprobantes(5601), 0);
}

// F11 posts the return once, balanced in both books; a second F11 finds the voucher.
TEST_F(ConsDevolucion, ContabilidadUnaVezEnAmbosLibros) {
  acceso("CONTABILIDAD", 31, false);
  ASSERT_TRUE(abrir("5600"));
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  ASSERT_EQ(comprobantes(5600), 1) << mensajes();
  // Each book balances on its own, and the NIIF book has its lines too.
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    SCOPED_TRACE(tabla);
    const auto libro =
        kv::filas(fdm->Ketrova, QString("SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO), COUNT(*) FROM "
                                        "COMPROBANTE_ENCABEZADO E JOIN %1 D ON D.ENCO_CONSEC = E.ENCO_CONSEC "
                                        "WHERE E.ENCO_TIPOREF = 33 AND E.ENCO_IDREF = 5600")
                                    .arg(tabla));
    EXPECT_GT(libro[0][2].toInt(), 0);
    EXPECT_EQ(kv::decimal_de(libro[0][0]), kv::decimal_de(libro[0][1]));
  }
  // The customer's balance goes down by the total less the withholding given back.
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova,
                            "SELECT CAST(SUM(D.CODE_CREDITO) AS INTEGER) FROM COMPROBANTE_ENCABEZADO E "
                            "JOIN COMPROBANTE_DETALLE D ON D.ENCO_CONSEC = E.ENCO_CONSEC "
                            "WHERE E.ENCO_TIPOREF = 33 AND E.ENCO_IDREF = 5600 AND D.CUEN_COD = '130505'")
                .toInt(),
            42800);
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  EXPECT_EQ(comprobantes(5600), 1);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
}

// An account missing from the interface is an ERRORES row of type 33 and no voucher.
TEST_F(ConsDevolucion, CuentaQueFaltaEsUnError) {
  kv::ejecutar(fdm->Ketrova,
               "DELETE FROM INTERFAZ_VENTAS_CTAS WHERE IVCT_CONCEPTO = 'CLIENTES' AND INVE_ID IN "
               "(SELECT INVE_ID FROM INTERFAZ_VENTAS WHERE TIDO_COD = 33)");
  ASSERT_TRUE(abrir("5600"));
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  EXPECT_EQ(comprobantes(5600), 0);
  EXPECT_GE(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM ERRORES WHERE ERRO_TIPODOC = 33 AND ERRO_IDDOC = 5600")
                .toInt(),
            1)
      << mensajes();
}

// The views at the main window's size: every text readable, no mnemonic repeated.
TEST_F(ConsDevolucion, VentanasLegibles) {
  ASSERT_TRUE(abrir("5600"));
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  fdmInv->id_reserva = "1";
  r = qobject_cast<Tfedtreservas*>(kv::crear_ventana("Tfedtreservas"));
  ASSERT_TRUE(r);
  r->resize(1366 - 20, 768 - 120);
  r->show();
  EXPECT_EQ(kv::test::textos_cortados(r), QStringList());
}

// The reservation: lines, "Ref:", the audit line of who stored it, F5 panel, Ctrl+F2 nothing.
TEST_F(ConsDevolucion, Reserva) {
  kv::ejecutar(fdm->Ketrova, "UPDATE RESERVAS_DETALLE SET RSDE_OBS = 'NEVERA 2' WHERE RESE_ID = 1");
  fdmInv->id_reserva = "1";
  r = qobject_cast<Tfedtreservas*>(kv::crear_ventana("Tfedtreservas"));
  ASSERT_TRUE(r) << mensajes();
  EXPECT_TRUE(fdmInv->id_reserva.isEmpty());
  r->show();
  QApplication::setActiveWindow(r);
  EXPECT_EQ(r->ENumero->text(), "0000 000001");
  EXPECT_EQ(r->LabAudit->text(),
            "Registro: " + QDate::currentDate().addDays(-1).toString("yyyy/MM/dd") + "-08:30:00-ADMIN");
  EXPECT_EQ(r->CBodega->currentText(), "BODEGA PRINCIPAL");
  EXPECT_EQ(r->LDescripcion->text(), "GASEOSA COLA X 400 ML");
  EXPECT_EQ(r->DBGridEh1->suma("RDSE_CANT")->text(), "40.00");
  int impresiones = 0;
  kv::registrar_ventana("Tfimprreserva", "Imprimir reserva", [&](QWidget*) -> QWidget* {
    ++impresiones;
    EXPECT_EQ(fdmInv->id_reserva, "1");
    fdmInv->id_reserva.clear();
    return nullptr;
  });
  QTest::keyClick(r->DBGridEh1, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(impresiones, 0);
  QTest::keyClick(r->DBGridEh1, Qt::Key_F2);
  EXPECT_EQ(impresiones, 1);
  QTest::keyClick(r->DBGridEh1, Qt::Key_F5);
  EXPECT_TRUE(r->Panel3->isVisible());
  EXPECT_EQ(r->EObsArticulo->toPlainText(), "NEVERA 2");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_FALSE(r->Panel3->isVisible());

  fdmInv->id_reserva = "77";
  e->dialogos.limpiar_registro();
  EXPECT_FALSE(kv::crear_ventana("Tfedtreservas"));
  EXPECT_TRUE(fdmInv->id_reserva.isEmpty());
  EXPECT_TRUE(e->dialogos.vio("No se encuentra la reserva solicitada"));
}

class ConsDevolucionServidor : public ConsDevolucion {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    ConsDevolucion::SetUp();
  }
};

// Two desks press F11 on one return at once: the other desk's posting holds the entry while this one posts;
// this desk waits, is told which voucher the other made, and the return keeps one voucher.
TEST_F(ConsDevolucionServidor, F11EnDosEquiposDejaUnComprobante) {
  ASSERT_TRUE(abrir("5600"));
  const int interfaz =
      kv::valor_unico(fdm->Ketrova, "SELECT FIRST 1 INVE_ID FROM INTERFAZ_VENTAS WHERE TIDO_COD = 33").toInt();
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int idcnt = kv::valor_unico(*t, "SELECT IDCNT FROM CONTABIL_DEVOLCLI(5600, ?)", {interfaz}).toInt();
  ASSERT_GT(idcnt, 0);
  kv::ejecutar(*t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?)", {idcnt});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11);
  confirma.join();
  EXPECT_EQ(comprobantes(5600), 1);
  const QStringList m = e->dialogos.textos();
  ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
  EXPECT_TRUE(m[0].startsWith("La devolución ya fue contabilizada desde otro equipo: comprobante "))
      << m[0].toStdString();
}

}  // namespace
