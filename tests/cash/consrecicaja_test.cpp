// The receipt query on receipts stored through the counter's own flow: what it shows, the hand-overs of its
// keys (reprint, notes), the posting that never happens twice, the cancelled receipt, the cash-document
// crossings and the panels that take F2 and Esc while they have the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounting/contabiliza.h"
#include "accounting/edtmovimien.h"
#include "accounting/registro.h"
#include "cash/consrecicaja.h"
#include "cash/registro.h"
#include "data/dataset.h"
#include "data/dmcja.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::abiertas;
using kv::test::Entorno;

namespace {

// Flattens a grid row to its cell texts, so a test can look for a value in any column and print
// the whole row when the check fails.
QStringList textos(const std::vector<kv::CeldaGrilla>& fila) {
  QStringList t;
  for (const auto& c : fila) t << c.texto;
  return t;
}

// Each test starts with one receipt already stored and posted by the counter's flow, plus the
// right to open the query. The tests then change rows directly in the database and open the window
// afterwards through abrir(), so the window is checked against the stored state and not against
// what the counter left in memory.
class ConsRecibo : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    // As in the program: F11's posting review and the voucher editor are there.
    kv::registrar_ventanas_accounting();
    e.dm->modulo = "CAJA";
    // The list of opened windows is shared by the tests, so entries from an earlier one must not
    // count in this one.
    abiertas().clear();
    // Right 21 of CAJA is the one the query asks for: ReciboInexistenteOSinAccesoNoAbre deletes it
    // and the window is refused. UPDATE OR INSERT works whether or not the row already exists.
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', 'CAJA', 21, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
    recibo = std::make_unique<kv::test::ReciboCajaPrueba>();
    // Invoice FV 00000005 paid with a cheque and cash.
    EXPECT_TRUE(recibo->factura("FV", "00000005"));
    recibo->entregar(Decimal(23800));
    // The two lines must add up to the invoice: 20,000 by cheque 555001 plus 3,800 in cash is
    // 23,800, the same sum handed over, so there is no change.
    recibo->lineas({{2, Decimal(20000), "07", "1234", "555001"}, {1, Decimal(3800)}});
    id = recibo->grabar();
  }
  // The window may already be gone, closed or deleted by the test; the QPointer is then null and
  // delete does nothing. Deleting it here also means it goes before the fixture's members are
  // destroyed.
  void TearDown() override { delete w.data(); }

  // The window takes no argument: the receipt's id travels through fdmcja->id_recibo, which must
  // be set before the window is created. Returns null when the window refuses to open, and w is
  // null too in that case.
  Tfconsrecicaja* abrir(qlonglong recibo_id) {
    fdmcja->id_recibo = QString::number(recibo_id);
    w = qobject_cast<Tfconsrecicaja*>(kv::crear_ventana("Tfconsrecicaja", nullptr));
    if (w) {
      // isVisible() is false for a child whose window is not shown, so without this the panel
      // checks would fail for the wrong reason.
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  // Counts the vouchers that refer to this receipt, with 61 as the document type. A count tells a
  // missing posting (0) from a double one (2), which a plain lookup would not.
  int comprobantes() {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }

  // Members are destroyed in reverse order, so the environment is declared first to outlive the
  // receipt helper that works on it.
  Entorno e;
  std::unique_ptr<kv::test::ReciboCajaPrueba> recibo;
  int id = 0;
  // A QPointer, because the window can be destroyed by its own closing; it then reads as null
  // instead of dangling.
  QPointer<Tfconsrecicaja> w;
};

TEST_F(ConsRecibo, MuestraElReciboGuardadoConSusLineas) {
  ASSERT_TRUE(abrir(id));
  EXPECT_TRUE(fdmcja->id_recibo.isEmpty()) << "the key is taken";
  const QString numero =
      kv::valor_unico(fdm->Ketrova, "SELECT TRIM(RECA_NUMERO) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString();
  EXPECT_EQ(w->ENumero->text(), "RC " + numero);
  EXPECT_EQ(w->EMonto->text(), "23,800.00");
  EXPECT_EQ(w->VrOrigen->text(), "23,800.00");
  EXPECT_EQ(w->SumCruce->text(), "0.00");
  EXPECT_EQ(w->NomCaja->text(), "CAJA PRINCIPAL");
  EXPECT_FALSE(w->EProvisional->isVisible());
  EXPECT_TRUE(w->LAuditoria->text().startsWith("Ult.modificación: ID:" + QString::number(id) +
                                               " Registro: " + QDate::currentDate().toString("yyyy/MM/dd") + "-"))
      << w->LAuditoria->text().toStdString();
  EXPECT_TRUE(w->LAuditoria->text().endsWith("-CAJERO")) << w->LAuditoria->text().toStdString();

  kv::TablaGrilla pagos = w->DBGrid1->tabla(false);
  ASSERT_EQ(pagos.filas.size(), 2u);
  EXPECT_EQ(pagos.titulos, QStringList({"Forma pago", "Bco", "Cuenta", "Número", "Fecha", "IVA", "Monto"}));
  // Rows come in the order they were entered, so row 0 is the cheque; column 3 is "Número" and
  // column 6 is "Monto".
  EXPECT_EQ(pagos.filas[0][3].texto, "555001");
  EXPECT_EQ(pagos.filas[0][6].texto, "20,000.00");

  // "Detalle Pago" shows the paid invoice; F2 there is "Continuar" and Esc hides the panel, not the window.
  ASSERT_TRUE(w->SBDetalle->isEnabled()) << "the payer is a customer";
  QTest::mouseClick(w->SBDetalle, Qt::LeftButton);
  ASSERT_TRUE(w->APagoCliente->isVisible());
  // The panel must take the focus on opening, since its F2 and Esc act only when the key reaches
  // it.
  EXPECT_EQ(w->focusWidget(), w->DBGridEh1);
  kv::TablaGrilla docs = w->DBGridEh1->tabla(false);
  ASSERT_EQ(docs.filas.size(), 1u);
  EXPECT_TRUE(textos(docs.filas[0]).contains("00000005")) << textos(docs.filas[0]).join(" | ").toStdString();
  EXPECT_FALSE(docs.titulos.contains("Dif.cambio")) << "no exchange rates in this company";
  EXPECT_EQ(w->SumAbono->text(), "23,800.00");
  EXPECT_EQ(w->DBGridEh1->nombre_archivo, "REcibo RC" + numero);
  QTest::keyClick(w->DBGridEh1, Qt::Key_Escape);
  EXPECT_FALSE(w->APagoCliente->isVisible());
  EXPECT_TRUE(w->isVisible());
  // Esc has hidden the panel, so it is opened again to try the other key on it.
  QTest::mouseClick(w->SBDetalle, Qt::LeftButton);
  QTest::keyClick(w->DBGridEh1, Qt::Key_F2);
  EXPECT_FALSE(w->APagoCliente->isVisible());
  EXPECT_TRUE(abiertas().isEmpty()) << "F2 in the panel does not reprint";

  // "F7:Cruce cuentas" and its own "F2:Continuar".
  QTest::mouseClick(w->SBCruceCuentas, Qt::LeftButton);
  EXPECT_TRUE(w->ACruceCuentas->isVisible());
  QTest::keyClick(w->DBGridEh2, Qt::Key_F2);
  EXPECT_FALSE(w->ACruceCuentas->isVisible());

  // "F8:Cruces": where the cheque is now (still in the register).
  QTest::mouseClick(w->SBCruces, Qt::LeftButton);
  ASSERT_TRUE(w->GCruces->isVisible());
  kv::TablaGrilla cruces = w->DBGrid3->tabla(false);
  // The receipt has two payment lines but only the cheque is listed here; the cash line has no
  // row.
  ASSERT_EQ(cruces.filas.size(), 1u);
  // Only the first six titles are fixed by this check; the columns after them are left open.
  EXPECT_EQ(cruces.titulos.mid(0, 6), QStringList({"Forma pago", "Bco", "Cuenta", "Número", "Fec.Ing.", "Monto"}));
  EXPECT_EQ(cruces.filas[0][3].texto, "555001");
  QTest::mouseClick(w->SBSalirCruces, Qt::LeftButton);
  EXPECT_FALSE(w->GCruces->isVisible());

  // With no panel open and the focus outside them, the same Esc now closes the window.
  QTest::keyClick(w->SBImprimir, Qt::Key_Escape);
  // Closing may either hide the window or destroy it, and both count as closed.
  EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ConsRecibo, MontosMostradosSegunTasaYCruces) {
  struct Caso {
    const char* trm;  // nullptr: empty
    const char* monto;
    int cruces;  // payables crossed, 1,000.50 each
    const char* origen;
    const char* cruce;
  };
  // The original value is the amount divided by the rate: 400,000 / 4,000 = 100.00. A rate of zero
  // or an empty one leaves the amount as it is, and a rate of 1 gives the same figure. The crossed
  // total is the number of payables times 1,000.50, so two give 2,001.00.
  const Caso casos[] = {
      {"4000", "400000", 0, "100.00", "0.00"},
      {"0", "400000", 0, "400,000.00", "0.00"},
      {nullptr, "400000", 2, "400,000.00", "2,001.00"},
      {"1", "23800", 1, "23,800.00", "1,000.50"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.origen);
    // An invalid QVariant stores NULL, which is a different case from a stored zero. Only the
    // header changes; the payment lines keep their 23,800.
    kv::ejecutar(fdm->Ketrova, "UPDATE RECIBOS_CAJA SET RECA_TRM = ?, RECA_MONTO = ? WHERE RECA_ID = ?",
                 {c.trm ? QVariant(QString(c.trm).toDouble()) : QVariant(), QString(c.monto), id});
    // All cases reuse one receipt, so the payables of the previous case must go first; otherwise
    // the last case would start with two rows already there and expect one.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM RECIBOS_CAJA_CRUCEC WHERE RECA_ID = ?", {id});
    for (int i = 1; i <= c.cruces; ++i)
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO RECIBOS_CAJA_CRUCEC (RECA_ID, RCCR_ITEM, RCCR_TIPODOC, RCCR_PREFIJO, RCCR_NUMERO, "
                   "RCCR_ABONO) VALUES (?, ?, 21, 'FC', ?, 1000.50)",
                   {id, i, QString::number(i)});
    ASSERT_TRUE(abrir(id));
    EXPECT_EQ(w->VrOrigen->text(), c.origen);
    EXPECT_EQ(w->SumCruce->text(), c.cruce);
    EXPECT_EQ(w->DBGridEh2->tabla(false).filas.size(), size_t(c.cruces));
    // abrir() overwrites w, and TearDown deletes only the last window, so each case removes its
    // own.
    delete w.data();
  }
}

TEST_F(ConsRecibo, ReciboInexistenteOSinAccesoNoAbre) {
  EXPECT_EQ(abrir(id + 1000), nullptr);
  EXPECT_TRUE(e.dialogos.vio("No se encontró el recibo de caja solicitado."));
  EXPECT_TRUE(fdmcja->id_recibo.isEmpty());

  // The receipt id used next does exist, so the missing right is the only reason left for the
  // refusal.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE ACUS_MODULO = 'CAJA' AND ACUS_OPCION = 21");
  EXPECT_EQ(abrir(id), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_TRUE(fdmcja->id_recibo.isEmpty()) << "also cleared after a refused access";
}

TEST_F(ConsRecibo, ReimprimeYAbreLasNotasConLoQueEntrega) {
  kv::registrar_ventana("Tfimprrecicaja", "Imprimir recibo de caja", [](QWidget*) -> QWidget* {
    abiertas() << "Tfimprrecicaja " + fdmcja->id_recibo_impr + " cambio " + fdmcja->cambio_recibo.toGrouped(2);
    fdmcja->id_recibo_impr.clear();
    return nullptr;
  });
  kv::registrar_ventana("Tfnotasdoc", "Notas al documento", [](QWidget*) -> QWidget* {
    abiertas() << "Tfnotasdoc " + fdm->tipo_doc + "/" + fdm->id_doc;
    fdm->tipo_doc.clear();
    fdm->id_doc.clear();
    return nullptr;
  });
  ASSERT_TRUE(abrir(id));
  // The counter just stored another receipt with change: a reprint is of this receipt's own amount.
  fdmcja->cambio_recibo = Decimal(5000);
  QTest::keyClick(w->SBImprimir, Qt::Key_F2);
  QTest::keyClick(w->SBImprimir, Qt::Key_F12);
  QTest::keyClick(w->SBImprimir, Qt::Key_F2, Qt::ControlModifier);  // keys act only without modifiers
  EXPECT_EQ(abiertas(), QStringList({"Tfimprrecicaja " + QString::number(id) + " cambio 0.00",
                                     "Tfnotasdoc 61/" + QString::number(id)}));
}

TEST_F(ConsRecibo, F11ContabilizaUnaSolaVezYLuegoAbreElComprobante) {
  ASSERT_EQ(comprobantes(), 1) << "the counter posted the receipt";
  // A receipt whose posting was lost: F11 posts it, through its review saved by its own button.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id});
  ASSERT_TRUE(abrir(id));
  ASSERT_TRUE(w->SBContabilidad->isEnabled());
  int revisiones = 0;
  // The handler answers the dialog while it is being executed. The review may be the dialog itself
  // or a widget inside it, so both are tried; any other dialog fails the test and is rejected.
  e.dialogos.al_ejecutar([&revisiones](QDialog* d) {
    auto* c = qobject_cast<Tfcontabiliza*>(d);
    if (!c) c = d->findChild<Tfcontabiliza*>();
    EXPECT_TRUE(c) << d->objectName().toStdString();
    if (!c) return int(QDialog::Rejected);
    ++revisiones;
    // Saving goes through the review's own button, and the dialog's result is passed back so that
    // the caller sees the outcome that button produced.
    c->BitBtn1->click();
    return d->result();
  });
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  EXPECT_EQ(revisiones, 1);
  EXPECT_EQ(comprobantes(), 1) << e.dialogos.textos().join(" | ").toStdString();
  const auto debe_haber = kv::filas(fdm->Ketrova,
                                    "SELECT SUM(D.CODE_DEBITO), SUM(D.CODE_CREDITO) FROM COMPROBANTE_DETALLE D "
                                    "JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = D.ENCO_CONSEC "
                                    "WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = ?",
                                    {id});
  // The voucher has to balance, and the next check ties both sides to the receipt's amount, since
  // two equal but wrong sums would pass this one.
  EXPECT_EQ(debe_haber[0][0].value<Decimal>(), debe_haber[0][1].value<Decimal>());
  EXPECT_EQ(debe_haber[0][0].value<Decimal>(), Decimal(23800));

  // Again: the voucher exists, so F11 opens it in the voucher editor and posts nothing.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'CONTABILIDAD', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  const int consec = kv::valor_unico(fdm->Ketrova,
                                     "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND "
                                     "ENCO_IDREF = ?",
                                     {id})
                         .toInt();
  // Empties the dialog log, so the later check that it is empty speaks only of the second F11.
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 1);
  // The editor can be a child of the query or a top-level window, so it is looked for in both
  // places.
  QPointer<Tfedtmovimien> editor = w->findChild<Tfedtmovimien*>();
  for (QWidget* t : QApplication::topLevelWidgets())
    if (!editor) editor = qobject_cast<Tfedtmovimien*>(t);
  ASSERT_TRUE(editor) << fdm->barra()->texto().toStdString() << " | " << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_CONSEC").toInt(), consec);
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_TIPOREF").toInt(), 61);
  EXPECT_EQ(editor->CMovimiento->valor("ENCO_IDREF").toLongLong(), id);
  EXPECT_EQ(editor->CDetalle->suma("CODE_DEBITO"), Decimal(23800));
  EXPECT_EQ(editor->CDetalle->suma("CODE_CREDITO"), Decimal(23800));
  EXPECT_TRUE(fdmcnt->id_comprobante.isEmpty()) << "the editor took the voucher's key";
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join(" | ").toStdString();
  delete editor.data();

  // Without the right to edit vouchers: the message, nothing opened.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM ACCESO_USUARIO WHERE ACUS_MODULO = 'CONTABILIDAD' AND ACUS_OPCION = 31");
  // The query has stayed open while the right was granted and then removed, so this shows that the
  // right is read at each F11 and not once at opening. The log was empty just before, so the
  // message comes from this key.
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
}

TEST_F(ConsRecibo, ReciboAnuladoMuestraLaRazonYNoSeContabiliza) {
  // With the voucher removed, the final count of 0 proves that F11 posted nothing; had it stayed,
  // the count would be 1 either way.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id});
  kv::ejecutar(fdm->Ketrova, "UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = ?", {id});
  // The cancellation's audit row carries the reason the user gave.
  ASSERT_EQ(kv::ejecutar(fdm->Ketrova,
                         "UPDATE AUDITORIA SET AUDI_RAZON = 'CHEQUE DEVUELTO' WHERE TIDO_COD = 61 AND AUDI_IDDOC = ? "
                         "AND AUDI_OPER = 'A'",
                         {id}),
            1u);
  ASSERT_TRUE(abrir(id));
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_TRUE(w->LAnulado->text().contains("CHEQUE DEVUELTO")) << w->LAnulado->text().toStdString();
  EXPECT_FALSE(w->SBContabilidad->isEnabled());
  // The key is tried as well as the button, because a disabled button does not by itself stop a
  // shortcut handled by the window.
  QTest::keyClick(w->SBImprimir, Qt::Key_F11);
  EXPECT_EQ(comprobantes(), 0);
}

}  // namespace
