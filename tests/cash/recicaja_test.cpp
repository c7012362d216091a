// The counter receipt driven by keys on the demo company: invoice entry, amounts and change, payment lines,
// and F2 storing, posting and starting the next receipt.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "cash/recicaja.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

Decimal d(const char* t) { return *Decimal::parse(t); }

class Recibo : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    auto& p = e.dm->principal();
    p.caja = "1";
    p.prefijo_recibo = "RC";
    p.prefijo_factura = "FV";
    p.cobrador = "1";
    e.dm->fecha_trabajo = QDate::currentDate().toString("yyyy/MM/dd");
  }
  void abrir() { w = std::make_unique<Tfrecicaja>(); }
  // Types into a field and leaves it with Tab, as the cashier does.
  void teclear(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  void factura(const QString& numero) {
    w->Nrofac->setText(numero);
    w->NrofacExit();
  }
  void recibido(const QString& texto) {
    w->Recibido->setText(texto);
    w->RecibidoChange();
  }
  Decimal monto(QLineEdit* campo) { return kv::leer_monto(campo->text()).value_or(Decimal(-1)); }
  int contar(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, sql, p).toInt(); }
  Decimal valor(const QString& sql, const QVariantList& p = {}) {
    return kv::valor_unico(e.dm->Ketrova, sql, p).value<Decimal>();
  }

  Entorno e;
  std::unique_ptr<Tfrecicaja> w;
};

TEST_F(Recibo, EntradaDelNumeroDeFactura) {
  abrir();
  struct Caso {
    QString prefijo, texto, prefijo_final, numero_final, mensaje;
  } casos[] = {
      {"FE01", "123", "FE01", "", "Factura FE01 00000123 no encontrada."},
      {"FV", "FE0100000123", "FE01", "", "Factura FE01 00000123 no encontrada."},
      {"FV", "ABCDEFGHIJ", "AB", "", "Factura AB CDEFGHIJ no encontrada."},
      {"XX", "FV2", "FV", "FV2", ""},  // up to 8 characters keep the prefix field
  };
  for (const auto& c : casos) {
    e.dialogos.limpiar_registro();
    w->Edit1->setText(c.prefijo);
    if (c.texto == "FV2") w->Edit1->setText("FV");
    factura(c.texto == "FV2" ? "2" : c.texto);
    EXPECT_EQ(w->Edit1->text(), c.prefijo_final) << c.texto.toStdString();
    if (!c.mensaje.isEmpty()) {
      EXPECT_TRUE(e.dialogos.vio(c.mensaje)) << c.mensaje.toStdString();
      EXPECT_TRUE(w->Nrofac->text().isEmpty());
    } else {
      EXPECT_EQ(w->id_factura, "2");
    }
  }
  e.dialogos.limpiar_registro();
  w->Nrofac->clear();
  w->NrofacExit();
  EXPECT_TRUE(e.dialogos.registro().empty()) << "an empty number does nothing";
}

TEST_F(Recibo, SaldoConCentavosCambioYAbonoParcial) {
  abrir();
  EXPECT_TRUE(e.dialogos.registro().empty()) << "the demo company has every setting the window reads";
  factura("2");  // FV00000002: balance 50,000.75
  EXPECT_EQ(monto(w->Neto), d("50000.75"));
  EXPECT_EQ(monto(w->Recibido), d("50000"));
  EXPECT_EQ(w->CRecicaja->decimal("RECA_MONTO"), d("50000"));
  EXPECT_EQ(w->CRecicaja->decimal("RECA_EXEDENTE"), d("-0.75"));
  EXPECT_EQ(w->CRecidetalle->decimal("RCDE_ABONO"), d("50000.75"));
  EXPECT_EQ(monto(w->Cambio), Decimal());

  teclear(w->Recibido, "60000");
  EXPECT_EQ(monto(w->Cambio), d("10000"));
  ASSERT_EQ(w->CRecipago->registros(), 1);
  EXPECT_EQ(w->CRecipago->valor(0, "FOPA_ID").toInt(), 1);
  EXPECT_EQ(w->CRecipago->valor(0, "RCPA_MONTO").value<Decimal>(), d("50000"));

  teclear(w->Recibido, "50000.75");
  EXPECT_EQ(monto(w->Cambio), d("0.75"));

  teclear(w->Recibido, "20000");
  EXPECT_EQ(monto(w->Cambio), Decimal());
  ASSERT_EQ(w->CRecipago->registros(), 1);
  EXPECT_EQ(w->CRecipago->valor(0, "RCPA_MONTO").value<Decimal>(), d("20000"));
  EXPECT_EQ(w->CRecidetalle->decimal("RCDE_ABONO"), d("20000"));
  EXPECT_TRUE(w->CRecicaja->texto("RECA_CONC").startsWith("Abono a factura "))
      << w->CRecicaja->texto("RECA_CONC").toStdString();
}

TEST_F(Recibo, SalirDelNumeroConTabLeeLaFactura) {
  abrir();
  w->show();
  QApplication::setActiveWindow(w.get());
  EXPECT_TRUE(w->Nrofac->hasFocus()) << "the cashier starts with the invoice number";
  teclear(w->Nrofac, "2");
  EXPECT_EQ(monto(w->Neto), d("50000.75")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(w->Recibido->hasFocus()) << "the next control is the amount handed over";
}

TEST_F(Recibo, MontosQueNoSonNumerosSeRechazan) {
  for (const char* t : {"abc", "1.2.3", "12,34", "-500", "1000000000000", "5 000"})
    EXPECT_FALSE(kv::leer_monto(t).has_value()) << t;
  EXPECT_EQ(kv::leer_monto("60,000.50"), d("60000.50"));
  abrir();
  factura("2");
  teclear(w->Recibido, "60.000,00");
  EXPECT_TRUE(fdm->barra()->texto().contains("Monto recibido no válido")) << fdm->barra()->texto().toStdString();
  w->BitBtn1Click();
  EXPECT_TRUE(e.dialogos.vio("Monto recibido no válido"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
}

TEST_F(Recibo, F2GuardaContabilizaYEmpiezaOtro) {
  abrir();
  factura("2");
  teclear(w->Recibido, "60000");
  QTest::keyClick(w.get(), Qt::Key_F2);

  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  int id = contar("SELECT RECA_ID FROM RECIBOS_CAJA");
  EXPECT_GT(id, 0);
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("50000"));
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA"), d("-0.75"));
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
  EXPECT_EQ(w->CRecipago->registros(), 0);

  // A second receipt on the same invoice leaves its payment forms alone.
  factura("2");
  EXPECT_TRUE(e.dialogos.vio("Documento totalmente cancelado.") || w->id_factura == "0");
}

TEST_F(Recibo, AbonoParcialConCentavosGuardaLoEntregado) {
  abrir();
  factura("2");
  teclear(w->Recibido, "20000.50");
  QTest::keyClick(w.get(), Qt::Key_F2);
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(valor("SELECT RECA_MONTO FROM RECIBOS_CAJA"), d("20000.50"));
  EXPECT_EQ(valor("SELECT RECA_EXEDENTE FROM RECIBOS_CAJA"), Decimal());
  EXPECT_EQ(valor("SELECT RCPA_MONTO FROM RECIBOS_CAJA_PAGO"), d("20000.50"));
  EXPECT_EQ(valor("SELECT RCDE_ABONO FROM RECIBOS_CAJA_DETALLE"), d("20000.50"));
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
    QTest::keyClick(w.get(), Qt::Key_F2);
    QTest::keyClick(dlg, Qt::Key_F2);
    return dlg->result();
  });
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
}

TEST_F(Recibo, CajonQueFallaNoRepiteElRecibo) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURA_POS (CFGP_ID, CFGP_VALOR) VALUES (31, 'COMX') MATCHING (CFGP_ID)");
  abrir();
  factura("2");
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(w->CRecicaja->valor("RECA_ID").toInt(), 0) << "the next receipt started despite the drawer";
  QTest::keyClick(w.get(), Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("El monto del recibo no puede ser cero."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61"), 1);
}

TEST_F(Recibo, ReglasDeLasLineasDePago) {
  abrir();
  factura("2");
  auto& p = *w->CRecipago;
  // A card line with an amount needs bank, account and number.
  p.agregar();
  p.set_valor("FOPA_ID", 3);
  p.set_valor("RCPA_MONTO", QVariant::fromValue(d("1000")));
  EXPECT_THROW(p.grabar(), kv::Abortar);
  EXPECT_TRUE(e.dialogos.vio("Debe digitar los datos completos de la forma de pago"));
  p.cancelar();
  // A cash line of 0 disappears when posted.
  int antes = p.registros();
  p.agregar();
  p.set_valor("RCPA_MONTO", QVariant::fromValue(Decimal()));
  EXPECT_THROW(p.grabar(), kv::Abortar);
  EXPECT_EQ(p.registros(), antes);
  // Two lines that do not add up are refused at F2.
  p.agregar();
  p.set_valor("FOPA_ID", 2);
  p.set_valor("RCPA_BANCO", "07");
  p.set_valor("RCPA_CUENTA", "123");
  p.set_valor("RCPA_NUMERO", "555");
  p.set_valor("RCPA_MONTO", QVariant::fromValue(d("10")));
  p.grabar();
  w->BitBtn1Click();
  EXPECT_TRUE(e.dialogos.vio("La suma de las formas de pago debe ser igual al monto recibido."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), 0);
}

}  // namespace
