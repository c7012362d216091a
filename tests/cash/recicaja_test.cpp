// The counter receipt driven as the cashier drives it, keys into its fields and its payment grid, on the demo
// company: invoice entry, amounts and change, payment lines typed into the grid, and F2 storing, posting and
// starting the next receipt.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "accounting/registro.h"
#include "cash/buscfactura.h"
#include "cash/recicaja.h"
#include "cash/registro.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"
#include "ui/preginterfaz.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;

namespace {

class Recibo : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    // The prints after F2 have their own tests; here they open nothing, whatever an earlier test of this
    // binary left registered.
    for (const char* clase : {"Tfimprrecicaja", "Tfimprfactura"})
      kv::registrar_ventana(clase, clase, [](QWidget*) -> QWidget* { return nullptr; });
    auto& p = e.dm->principal();
    p.caja = "1";
    p.prefijo_recibo = "RC";
    p.prefijo_factura = "FV";
    p.cobrador = "1";
    e.dm->fecha_trabajo = QDate::currentDate().toString("yyyy/MM/dd");
  }
  void abrir() {
    w = new Tfrecicaja;
    w->show();
    QApplication::setActiveWindow(w);
  }
  void TearDown() override { delete w.data(); }
  // Types into a field and leaves it with Tab, as the cashier does.
  void teclear(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  void factura(const QString& numero) { teclear(w->Nrofac, numero); }
  // Keys to whatever has the focus (the grid, then the cell editor it opens).
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
  }
  // Moves to a cell of the payment grid and types over it, ending with Enter.
  void celda(int fila, const QString& campo, const QString& texto) {
    kv::GrillaEdicion* g = w->GPago;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  QString en_grilla(int fila, const QString& campo) {
    return w->GPago->model()->index(fila, w->GPago->modelo()->columna(campo)).data().toString();
  }
  Decimal monto(QLineEdit* campo) { return kv::leer_monto(campo->text(), true).value_or(Decimal(-1)); }
  int contar(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, sql, p).toInt(); }
  Decimal valor(const QString& sql, const QVariantList& p = {}) {
    return kv::valor_unico(e.dm->Ketrova, sql, p).value<Decimal>();
  }

  Entorno e;
  QPointer<Tfrecicaja> w;
};

TEST_F(Recibo, EntradaDelNumeroDeFactura) {
  abrir();
  struct Caso {
    QString prefijo, texto, mensaje, prefijo_despues;
  } casos[] = {
      {"FE01", "123", "Factura FE01 00000123 no encontrada.", "FE01"},
      // A prefix split off an entry that found nothing does not stay for the next one.
      {"FV", "FE0100000123", "Factura FE01 00000123 no encontrada.", "FV"},
      {"FV", "ABCDEFGHIJ", "Factura AB CDEFGHIJ no encontrada.", "FV"},
  };
  for (const auto& c : casos) {
    e.dialogos.limpiar_registro();
    teclear(w->Edit1, c.prefijo);
    factura(c.texto);
    EXPECT_EQ(e.dialogos.textos(), QStringList{c.mensaje}) << c.texto.toStdString();
    EXPECT_TRUE(w->Nrofac->text().isEmpty());
    EXPECT_EQ(w->Edit1->text(), c.prefijo_despues) << c.texto.toStdString();
  }
  factura("2");
  EXPECT_EQ(w->id_factura, "2");
  EXPECT_EQ(w->Nrofac->text(), "2");
  EXPECT_EQ(w->CRecidetalle->texto("RCDE_NUMERO"), "00000002");
  // Leaving the prefix with an empty number does nothing.
  e.dialogos.limpiar_registro();
  w->Nrofac->clear();
  teclear(w->Edit1, "FV");
  EXPECT_TRUE(e.dialogos.registro().empty());
}

TEST_F(Recibo, SaldoConCentavosCambioYAbonoParcial) {
  abrir();
  EXPECT_TRUE(e.dialogos.registro().empty()) << "the demo company has every setting the window reads";
  factura("2");  // FV00000002: balance 50,000.75
  EXPECT_EQ(monto(w->Neto), d("50000.75"));
  EXPECT_EQ(monto(w->Recibido), d("50000"));
  EXPECT_EQ(monto(w->DBEdit7), d("-0.75"));
  EXPECT_EQ(monto(w->Cambio), Decimal());

  teclear(w->Recibido, "60000");
  EXPECT_EQ(monto(w->Cambio), d("10000"));
  ASSERT_EQ(w->GPago->model()->rowCount(), 1);
  EXPECT_EQ(en_grilla(0, "NOMFORMA"), "EFECTIVO");
  EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "50,000.00");
  EXPECT_EQ(w->GPago->suma("RCPA_MONTO")->text(), "50,000.00");

  teclear(w->Recibido, "50000.75");
  EXPECT_EQ(monto(w->Cambio), d("0.75"));

  // A partial payment forgives no cents: the surplus shown is the one kept.
  teclear(w->Recibido, "20000");
  EXPECT_EQ(monto(w->Cambio), Decimal());
  EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "20,000.00");
  EXPECT_EQ(monto(w->DBEdit7), Decimal());
  EXPECT_EQ(w->CRecicaja->decimal("RECA_EXEDENTE"), Decimal());
  EXPECT_TRUE(w->LConcepto->text().startsWith("Abono a factura ")) << w->LConcepto->text().toStdString();
  // Back to the full amount, the cents are forgiven again.
  teclear(w->Recibido, "50000");
  EXPECT_EQ(monto(w->DBEdit7), d("-0.75"));
  // A withholding that is not an amount is not taken silently.
  teclear(w->ERcree, "0.0050000");
  EXPECT_TRUE(fdm->barra()->texto().contains("Retención no válida en Ret. CREE: 0.0050000"))
      << fdm->barra()->texto().toStdString();
}

TEST_F(Recibo, SalirDelNumeroConTabLeeLaFacturaYEnterPasaAlSiguiente) {
  abrir();
  EXPECT_TRUE(w->Nrofac->hasFocus()) << "the cashier starts with the invoice number";
  teclear(w->Nrofac, "2");
  EXPECT_EQ(monto(w->Neto), d("50000.75")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(w->Recibido->hasFocus()) << "the next control is the amount handed over";
  QTest::keyClick(w->Recibido, Qt::Key_Return);
  EXPECT_TRUE(w->ERtfte->hasFocus()) << "Enter moves on as Tab";
}

TEST_F(Recibo, UnMontoAMedioEscribirNoSeReportaHastaSalirDelCampo) {
  abrir();
  factura("2");
  QStringList barra;
  QObject::connect(fdm->barra(), &kv::BarraEstado::cambio, [&] { barra << fdm->barra()->texto(); });
  w->Recibido->setFocus();
  w->Recibido->selectAll();
  QTest::keyClicks(w->Recibido, "20000.50");
  EXPECT_FALSE(barra.join("|").contains("no válido")) << barra.join("|").toStdString();
  QTest::keyClick(w->Recibido, Qt::Key_Tab);
  EXPECT_EQ(w->CRecicaja->decimal("RECA_MONTO"), d("20000.50"));

  teclear(w->Recibido, "60.000,00");
  EXPECT_TRUE(fdm->barra()->texto().contains("Monto recibido no válido")) << fdm->barra()->texto().toStdString();
  // The refused text stays in the field with the keys, selected to be typed over.
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->Recibido->hasFocus());
  EXPECT_EQ(w->Recibido->selectedText(), "60.000,00");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Monto recibido no válido"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
}

// A text that is not an amount is refused by F2 with its own message, however the field got there (left empty
// before, so the receipt held no amount); while it is typed nothing of it, nor of what an earlier keystroke read,
// shows in the payment grid or the concept.
TEST_F(Recibo, UnTextoQueNoEsMontoNoSeMuestraYF2LoRechaza) {
  abrir();
  factura("2");
  const QString concepto = w->LConcepto->text();
  ASSERT_TRUE(concepto.startsWith("Cancela factura ")) << concepto.toStdString();
  for (const QString texto : {"abc", "-500", "1.2.3"}) {
    SCOPED_TRACE(texto.toStdString());
    w->Recibido->setFocus();
    w->Recibido->selectAll();
    QTest::keyClick(w->Recibido, Qt::Key_Backspace);
    QTest::keyClick(w->Recibido, Qt::Key_Tab);
    w->Recibido->setFocus();
    QTest::keyClicks(w->Recibido, texto);
    ASSERT_EQ(w->Recibido->text(), texto);
    ASSERT_EQ(w->GPago->model()->rowCount(), 1);
    EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "50,000.00") << "the invoice's proposal, not a value of the text";
    EXPECT_EQ(w->LConcepto->text(), concepto);
    e.dialogos.limpiar_registro();
    QTest::keyClick(w->Recibido, Qt::Key_F2);
    EXPECT_EQ(e.dialogos.textos(),
              QStringList("Monto recibido no válido: " + texto +
                          (texto == "-500" ? ". El monto recibido no puede ser negativo."
                                           : ". Escriba el valor en números, por ejemplo 50000.75")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  }
}

TEST_F(Recibo, UnMontoBorradoNoGuardaElUltimoEscrito) {
  abrir();
  factura("2");
  teclear(w->Recibido, "1");
  w->Recibido->setFocus();
  w->Recibido->selectAll();
  QTest::keyClick(w->Recibido, Qt::Key_Backspace);
  ASSERT_TRUE(w->Recibido->text().isEmpty());
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("El monto del recibo no puede ser cero."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  EXPECT_EQ(w->GPago->model()->rowCount(), 0) << "what the window shows is what it holds";
}

TEST_F(Recibo, F2GuardaContabilizaYEmpiezaOtro) {
  abrir();
  factura("2");
  teclear(w->Recibido, "60000");
  QTest::keyClick(w->Recibido, Qt::Key_F2);

  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();
  int id = contar("SELECT RECA_ID FROM RECIBOS_CAJA");
  EXPECT_GT(id, 0);
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("50000"));
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA"), d("-0.75"));
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT RECA_CONC FROM RECIBOS_CAJA").toString(),
            "Cancela factura FV00000002")
      << "a full payment of a balance with cents settles the invoice; the number is the padded one";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ?", {id}), 1);
  EXPECT_EQ(valor("SELECT RCPA_MONTO FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ?", {id}), d("50000"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?", {id}), 1);
  EXPECT_EQ(valor("SELECT RCDE_ABONO FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = ?", {id}), d("50000.75"));
  EXPECT_EQ(valor("SELECT FACT_RECIBIDO FROM FACTURAS WHERE FACT_ID = 2"), d("60000"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 2"), 1);
  // The voucher balances in both books.
  int enco = contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id});
  ASSERT_GT(enco, 0);
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
    auto f = kv::filas(
        e.dm->Ketrova,
        QString("SELECT SUM(CODE_DEBITO), SUM(CODE_CREDITO), COUNT(*) FROM %1 WHERE ENCO_CONSEC = ?").arg(tabla),
        {enco});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_GT(f[0][2].toInt(), 1) << tabla;
    EXPECT_EQ(f[0][0].value<Decimal>(), f[0][1].value<Decimal>()) << tabla;
  }
  // The next receipt is ready.
  EXPECT_EQ(w->CRecicaja->valor("RECA_ID").toInt(), 0);
  EXPECT_TRUE(w->Nrofac->text().isEmpty());
  EXPECT_TRUE(w->Nrofac->hasFocus());
  EXPECT_EQ(w->GPago->model()->rowCount(), 0);
}

TEST_F(Recibo, AbonoParcialConCentavosGuardaLoEntregado) {
  abrir();
  factura("2");
  teclear(w->Recibido, "20000.50");
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("20000.50"));
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA"), Decimal());
  EXPECT_EQ(valor("SELECT RCPA_MONTO FROM RECIBOS_CAJA_PAGO"), d("20000.50"));
  EXPECT_EQ(valor("SELECT RCDE_ABONO FROM RECIBOS_CAJA_DETALLE"), d("20000.50"));
}

// An invoice left with less than a peso: the window proposes those cents, and F2 collects them.
TEST_F(Recibo, LosUltimosCentavosSeCobran) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, COBR_COD, "
               "FACT_TOTAL) VALUES (320, 'FV', '00000320', CURRENT_DATE - 1, '222222222222', 'CONSUMIDOR FINAL', 1, "
               "0.50)");
  abrir();
  factura("320");
  EXPECT_EQ(monto(w->Neto), d("0.50"));
  EXPECT_EQ(monto(w->Recibido), d("0.50"));
  EXPECT_EQ(monto(w->DBEdit7), Decimal());
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("0.50"));
  EXPECT_EQ(valor("SELECT BRUTO FROM SALDO_MOVCLI(31, 320, NULL)"), Decimal());
}

TEST_F(Recibo, ExcedenteNegativoSoloPerdonaLosCentavos) {
  abrir();
  factura("2");  // balance 50,000.75
  teclear(w->DBEdit7, "-49000");
  EXPECT_TRUE(e.dialogos.vio("Excedente no válido: -49,000.00. Solo se pueden perdonar los centavos del saldo"));
  EXPECT_EQ(w->CRecicaja->decimal("RECA_EXEDENTE"), d("-0.75"));
  EXPECT_EQ(w->CRecicaja->decimal("RECA_MONTO"), d("50000"));
  EXPECT_EQ(monto(w->DBEdit7), d("-0.75"));
  // A positive surplus is money kept on top of the balance.
  teclear(w->DBEdit7, "500");
  EXPECT_EQ(w->CRecicaja->decimal("RECA_MONTO"), d("50500.75"));
}

// F2 pressed while an amount field still holds what was typed checks it as leaving the field does: no surplus
// kept from an earlier keystroke ("1.2" of "1.2.3") and no proposed surplus stored under a refused one.
TEST_F(Recibo, F2RevisaElExcedenteYLasRetencionesSinSalirDelCampo) {
  abrir();
  factura("2");  // balance 50,000.75
  const QString cola = ". Escriba el valor en números, por ejemplo 50000.75";
  struct Caso {
    QLineEdit* campo;
    QString texto, mensaje;
  } casos[] = {
      {w->DBEdit7, "-49000",
       "Excedente no válido: -49,000.00. Solo se pueden perdonar los centavos del saldo de la factura: hasta -0.75."},
      {w->DBEdit7, "-1",
       "Excedente no válido: -1.00. Solo se pueden perdonar los centavos del saldo de la factura: hasta -0.75."},
      {w->DBEdit7, "abc", "Excedente no válido: abc" + cola},
      {w->DBEdit7, "1.2.3", "Excedente no válido: 1.2.3" + cola},
      {w->ERtica, "1.2.3", "Retención no válida en Ret. ICA: 1.2.3" + cola},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    e.dialogos.limpiar_registro();
    c.campo->setFocus();
    c.campo->selectAll();
    QTest::keyClicks(c.campo, c.texto);
    QTest::keyClick(c.campo, Qt::Key_F2);
    EXPECT_EQ(e.dialogos.textos(), QStringList{c.mensaje});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
    EXPECT_EQ(c.campo->text(), c.texto) << "the text stays for the cashier to mend";
    teclear(c.campo, c.campo == w->DBEdit7 ? "-0.75" : "0");
  }
  // Mended (the amount handed over typed again after the withholding edit), F2 stores what the fields say.
  teclear(w->Recibido, "50000");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA"), d("-0.75"));
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("50000"));
  EXPECT_EQ(valor("SELECT RCDE_ABONO FROM RECIBOS_CAJA_DETALLE"), d("50000.75"));
}

// A withholding with cents changes the balance paid: the surplus, the amount proposed, the payment line and the
// change follow as soon as it is typed. An amount the cashier typed before stays. FV00000002 carries no
// withholding, though: F2 refuses one that would leave the invoice deductible below zero (its balances would
// disagree and the next receipt would read a negative withholding), and the receipt stays as it was typed.
class RetencionConCentavos : public Recibo {
 protected:
  void probar(const char* recibido, Decimal cambio) {
    abrir();
    factura("2");  // balance 50,000.75
    if (*recibido) teclear(w->Recibido, recibido);
    teclear(w->ERtfte, "1000.25");
    EXPECT_EQ(monto(w->Neto), d("49000.50"));
    EXPECT_EQ(monto(w->DBEdit7), d("-0.50"));
    EXPECT_EQ(monto(w->Cambio), cambio);
    EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "49,000.00");
    e.dialogos.limpiar_registro();
    QTest::keyClick(w->ERtica, Qt::Key_F2);
    EXPECT_EQ(
        e.dialogos.textos(),
        QStringList("Retención no válida: 1,000.25. La factura FV00000002 tiene 0.00 de Ret. fuente por aplicar."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
    EXPECT_EQ(w->CRecidetalle->decimal("RCDE_RTFTE"), d("1000.25"));
    EXPECT_EQ(w->CRecicaja->decimal("RECA_RTFTEMONTO"), d("1000.25"));
    EXPECT_EQ(monto(w->ERtfte), d("1000.25"));
  }
};

TEST_F(RetencionConCentavos, ConElRecibidoPropuesto) { probar("", Decimal()); }
TEST_F(RetencionConCentavos, ConElRecibidoTecleado) { probar("60000", d("11000")); }

TEST_F(Recibo, AlAbrirSeListanLosRecibosQueQuedaronSinContabilizar) {
  // A posting the database refuses leaves the receipt stored without its voucher: the review opens on the
  // errors and the cashier closes it without saving.
  kv::registrar_ventanas_accounting();
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM INTERFAZ_CAJA_CTAS WHERE INCJ_ID = 1 AND ICCT_CONCEPTO = 'EXCEDENTE'");
  abrir();
  factura("2");
  QString revision;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    revision = dlg->metaObject()->className();
    return int(QDialog::Rejected);
  });
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(revision, "Tfcontabiliza");
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();
  delete w.data();
  e.dialogos.limpiar_registro();
  // Opening again names it, and its review opens on it.
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    revision = dlg->metaObject()->className();
    return int(QDialog::Rejected);
  });
  revision.clear();
  abrir();
  EXPECT_EQ(revision, "Tfcontabiliza");
  EXPECT_TRUE(e.dialogos.vio("Hay recibos de caja sin contabilizar que deben revisarse: RC000001."))
      << e.dialogos.textos().join(" | ").toStdString();
}

TEST_F(Recibo, ReciboPrevioConClaveCeroSeBorra) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA) "
               "VALUES (0, 1, 61, 'RC', '999999', CURRENT_DATE)");
  abrir();
  EXPECT_TRUE(e.dialogos.vio("Se encontró un recibo previo que no está correctamente registrado."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ID = 0"), 0);
}

TEST_F(Recibo, F2DosVecesGuardaUnSoloRecibo) {
  // Prefix RCA has two interfaces: the chooser is open when F2 comes again.
  e.dm->principal().prefijo_recibo = "RCA";
  abrir();
  factura("2");
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    QTest::keyClick(w, Qt::Key_F2);
    QTest::keyClick(dlg, Qt::Key_F2);
    return dlg->result();
  });
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
}

// The interface is read by F2's own transaction. A prefix with several asks the cashier and one with none tells
// him, each with no transaction of the desk open: Esc, or no interface, store nothing; the choice is what posts.
TEST_F(Recibo, InterfazQueSeEligeOQueFaltaSinTransaccionAbierta) {
  e.como_dueno(
      {"INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL, PREF_IVAINC, PREF_ACTIVO, SUCU_ID) "
       "VALUES (61, 'RCZ', 'S', '000001', 'N', 'S', 1)"});
  auto escrituras_abiertas = [&] {
    return contar(
        "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
        "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION AND MON$READ_ONLY = 0");
  };
  std::vector<int> abiertas;
  e.dialogos.al_mostrar([&](const auto&) { abiertas.push_back(escrituras_abiertas()); });
  e.dm->principal().prefijo_recibo = "RCZ";
  abrir();
  factura("2");
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio(" con prefijo RCZ. No podrá grabar hasta no definirla."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  delete w.data();

  QStringList vistas;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    abiertas.push_back(escrituras_abiertas());
    QTest::keyClick(dlg, Qt::Key_Escape);
    return dlg->result();
  });
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    abiertas.push_back(escrituras_abiertas());
    auto* c = qobject_cast<Tfpreginterfaz*>(dlg);
    EXPECT_NE(c, nullptr);
    if (!c) return int(QDialog::Rejected);
    for (int i = 0; i < c->DBGrid1->model()->rowCount(); ++i)
      vistas << c->DBGrid1->model()->index(i, 0).data().toString();
    QTest::keyClick(c->DBGrid1, Qt::Key_F2);
    return c->result();
  });
  e.dm->principal().prefijo_recibo = "RCA";
  abrir();
  factura("2");
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RCA'"), 1);
  EXPECT_EQ(vistas, (QStringList{"RECIBOS DE CAJA AUXILIARES", "RECIBOS AUXILIARES CON REVISION"}));
  // The first interface asks for no review: the receipt is posted and nothing is left pending.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61"), 0);
  ASSERT_GE(abiertas.size(), 3u);
  EXPECT_EQ(std::count(abiertas.begin(), abiertas.end(), 0), static_cast<long>(abiertas.size()));
}

TEST_F(Recibo, CajonQueFallaNoRepiteElRecibo) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURA_POS (CFGP_ID, CFGP_VALOR) VALUES (31, 'COMX') MATCHING (CFGP_ID)");
  abrir();
  factura("2");
  QTest::keyClick(w->Recibido, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(w->CRecicaja->valor("RECA_ID").toInt(), 0) << "the next receipt started despite the drawer";
  QTest::keyClick(w->Nrofac, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("El monto del recibo no puede ser cero."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61"), 1);
}

// Cash plus a cheque, typed into the grid: the form picked in the first column, the consecutive "9999"
// numbering, the amounts kept as typed, the footer sum, and both lines stored 1 and 2.
TEST_F(Recibo, EfectivoYChequeTecleadosEnLaGrilla) {
  abrir();
  factura("5");  // FV00000005: 23,800.00
  teclear(w->Recibido, "23800");
  // The amount changes a few times: the window rebuilds its cash line each time.
  teclear(w->Recibido, "20000");
  teclear(w->Recibido, "23800");
  ASSERT_EQ(w->GPago->model()->rowCount(), 1);
  celda(0, "RCPA_MONTO", "13800");
  EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "13,800.00");

  w->GPago->navegador()->Insertar->click();
  ASSERT_EQ(w->GPago->model()->rowCount(), 2);
  EXPECT_EQ(en_grilla(1, "RCPA_MONTO"), "10,000.00") << "a new line proposes what is missing";
  EXPECT_TRUE(w->GPago->hasFocus());
  EXPECT_EQ(w->GPago->currentIndex().column(), 0) << "the cursor is on the first column";
  teclas("CH");  // the pick list of the forms
  tecla(Qt::Key_Return);
  EXPECT_EQ(en_grilla(1, "NOMFORMA"), "CHEQUE");
  EXPECT_EQ(en_grilla(1, "RCPA_BANCO"), "01") << "the register's bank, consecutive numbering";
  EXPECT_EQ(en_grilla(1, "RCPA_CUENTA"), "9999");
  EXPECT_EQ(en_grilla(1, "RCPA_NUMERO"), "000001");
  EXPECT_EQ(w->GPago->currentIndex().column(), 1) << "Enter moved on to the next column";
  EXPECT_EQ(w->GPago->suma("RCPA_MONTO")->text(), "23,800.00");

  QTest::keyClick(w->GPago, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();
  auto lineas = kv::filas(e.dm->Ketrova,
                          "SELECT RCPA_ITEM, FOPA_ID, RCPA_NUMERO, RCPA_MONTO FROM RECIBOS_CAJA_PAGO "
                          "ORDER BY RCPA_ITEM");
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0][0].toInt(), 1);
  EXPECT_EQ(lineas[0][1].toInt(), 1);
  EXPECT_EQ(lineas[0][3].value<Decimal>(), d("13800"));
  EXPECT_EQ(lineas[1][0].toInt(), 2);
  EXPECT_EQ(lineas[1][1].toInt(), 2);
  EXPECT_EQ(kv::texto_valor(lineas[1][2]), "000001");
  EXPECT_EQ(lineas[1][3].value<Decimal>(), d("10000"));
  auto formas = kv::filas(e.dm->Ketrova,
                          "SELECT FCNP_ITEM, FOPA_ID, FCNP_MONTO FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 5 "
                          "ORDER BY FCNP_ITEM");
  ASSERT_EQ(formas.size(), 2u) << "the invoice keeps the receipt's payment forms";
  EXPECT_EQ(formas[1][1].toInt(), 2);
  EXPECT_EQ(formas[1][2].value<Decimal>(), d("10000"));
}

TEST_F(Recibo, UnaLineaTecleadaNoSeCambiaAlGrabar) {
  abrir();
  factura("5");  // 23,800.00
  celda(0, "RCPA_MONTO", "20000");
  QTest::keyClick(w->GPago, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("La suma de las formas de pago debe ser igual al monto recibido."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "20,000.00") << "what the cashier typed stays";
}

TEST_F(Recibo, ReglasDeLasLineasTecleadas) {
  abrir();
  factura("5");
  // A card line with an amount needs bank, account and number: the cashier erases the bank.
  celda(0, "NOMFORMA", "TA");
  EXPECT_EQ(en_grilla(0, "NOMFORMA"), "TARJETA VISA");
  w->GPago->setCurrentIndex(w->GPago->model()->index(0, w->GPago->modelo()->columna("RCPA_BANCO")));
  tecla(Qt::Key_Backspace);
  tecla(Qt::Key_Return);
  EXPECT_TRUE(en_grilla(0, "RCPA_BANCO").isEmpty());
  QTest::keyClick(w->GPago, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Debe digitar los datos completos de la forma de pago"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  w->GPago->navegador()->Cancelar->click();
  EXPECT_EQ(en_grilla(0, "NOMFORMA"), "EFECTIVO") << "cancel undoes the line's edit";

  // Lines that do not add up are refused. Down on the last line starts a new one.
  e.dialogos.limpiar_registro();
  w->GPago->setFocus();
  tecla(Qt::Key_Down);
  ASSERT_EQ(w->GPago->model()->rowCount(), 2);
  celda(1, "RCPA_MONTO", "1000");
  QTest::keyClick(w->GPago, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("La suma de las formas de pago debe ser igual al monto recibido."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);

  // A negative line is drawn bold red; a line deleted with the navigator goes.
  celda(1, "RCPA_MONTO", "-500");
  const QModelIndex i = w->GPago->model()->index(1, 0);
  EXPECT_EQ(i.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_TRUE(i.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(w->GPago->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  e.dialogos.responder(true);
  w->GPago->setCurrentIndex(i);
  w->GPago->navegador()->Borrar->click();
  EXPECT_EQ(w->GPago->model()->rowCount(), 1);
  // A new line with nothing left to pay proposes 0, and disappears when it is left.
  w->GPago->navegador()->Insertar->click();
  ASSERT_EQ(w->GPago->model()->rowCount(), 2);
  EXPECT_EQ(en_grilla(1, "RCPA_MONTO"), "0.00");
  tecla(Qt::Key_Up);
  EXPECT_EQ(w->GPago->model()->rowCount(), 1);
  EXPECT_EQ(en_grilla(0, "RCPA_MONTO"), "23,800.00");
}

TEST_F(Recibo, DocumentoDePagoQueYaEstaEnCaja) {
  abrir();
  factura("5");
  teclear(w->Recibido, "10000");  // a partial payment by cheque
  celda(0, "NOMFORMA", "CH");
  QTest::keyClick(w->GPago, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1) << e.dialogos.textos().join(" | ").toStdString();

  // The next receipt proposes the next number; the same cheque again is refused.
  factura("5");
  teclear(w->Recibido, "5000");
  celda(0, "NOMFORMA", "CH");
  EXPECT_EQ(en_grilla(0, "RCPA_NUMERO"), "000002");
  e.dialogos.limpiar_registro();
  celda(0, "RCPA_NUMERO", "000001");
  EXPECT_TRUE(e.dialogos.vio("El documento de pago ya esta en caja."));
  EXPECT_TRUE(en_grilla(0, "RCPA_NUMERO").isEmpty());
  EXPECT_TRUE(en_grilla(0, "RCPA_BANCO").isEmpty());

  // The second receipt on the invoice leaves the payment forms of the first one.
  celda(0, "NOMFORMA", "EF");
  QTest::keyClick(w->GPago, Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 2) << e.dialogos.textos().join(" | ").toStdString();
  auto formas = kv::filas(e.dm->Ketrova, "SELECT FOPA_ID, FCNP_MONTO FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 5");
  ASSERT_EQ(formas.size(), 1u);
  EXPECT_EQ(formas[0][0].toInt(), 2);
  EXPECT_EQ(formas[0][1].value<Decimal>(), d("10000"));
}

// Inside a real MDI area, as in the program: F8 opens the search, Enter on an invoice loads it into the
// receipt and the search goes with its frame; Esc then closes the receipt and its frame.
TEST_F(Recibo, LaFacturaElegidaEnLaBusquedaLlegaAlReciboYEscCierraElMarco) {
  kv::registrar_ventanas_cash();
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'FACTURACION', 21, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
  fdm->sucursal = 1;
  fdm->hoy = [] { return QDate(2026, 11, 17); };
  QMdiArea area;
  area.resize(1200, 800);
  area.show();
  QApplication::setActiveWindow(&area);
  kv::set_contenedor_hijas([&](QWidget* v) {
    QMdiSubWindow* s = area.addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
  });
  auto procesar = [] {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  w = qobject_cast<Tfrecicaja*>(kv::crear_ventana("Tfrecicaja"));
  ASSERT_TRUE(w);
  kv::mostrar_hija(w);
  EXPECT_EQ(w->marco()->size(), QSize(550, 448));
  QTest::keyClick(w->Nrofac, Qt::Key_F8);
  ASSERT_EQ(area.subWindowList().size(), 2);
  auto* busqueda = qobject_cast<Tfbuscfactura*>(area.activeSubWindow()->widget());
  ASSERT_TRUE(busqueda);
  QAbstractItemView* grilla = busqueda->DBGrid1;
  // The invoice FV00000005 of the last days.
  int fila = -1;
  for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
    if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == "00000005") fila = r;
  ASSERT_GE(fila, 0);
  grilla->setFocus();
  grilla->setCurrentIndex(grilla->model()->index(fila, 1));
  QTest::keyClick(grilla, Qt::Key_Return);
  procesar();

  ASSERT_EQ(area.subWindowList().size(), 1) << "the search went with its frame";
  EXPECT_EQ(area.activeSubWindow(), w->marco());
  EXPECT_EQ(w->Nrofac->text(), "00000005");
  EXPECT_EQ(monto(w->Neto), d("23800"));
  EXPECT_TRUE(fdmfact->id_factura.isEmpty());

  QTest::keyClick(w->Recibido, Qt::Key_Escape);
  procesar();
  EXPECT_TRUE(area.subWindowList().isEmpty()) << "no empty frame stays behind";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
  kv::set_contenedor_hijas(nullptr);
}

}  // namespace
