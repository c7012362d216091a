// The counter receipt the log-in opens in the real main window, typed by keys as the cashier does on the demo as
// shipped: an invoice refused leaves nothing of itself on the receipt (no customer, no concept, no paid line), so the
// next receipt starts clean; an amount refused says what is wrong with it, the largest amount when it is too large,
// and which withholding it is.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "cash/recicaja.h"
#include "data/barra_estado.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/qt_en_fallos.h"

using kv::test::PrincipalPrueba;

namespace {

// Types into a field of the receipt and leaves it with Tab.
void teclear_en_recibo(PrincipalPrueba& p, QLineEdit* campo, const QString& texto) {
  campo->setFocus();
  campo->selectAll();
  QTest::keyClicks(campo, texto);
  p.tecla(Qt::Key_Tab);
}

// A demo invoice whose balance is paid in full: the receivables check refuses it.
QString factura_pagada() {
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT FIRST 1 F.FACT_NUMERO FROM FACTURAS F WHERE F.PREF_PRE = 'FV' AND "
                           "EXISTS (SELECT 1 FROM SALDO_MOVCLI(31, F.FACT_ID, NULL) S WHERE S.BRUTO = 0) "
                           "ORDER BY F.FACT_ID");
  return f.empty() ? QString() : kv::texto_valor(f[0][0]).trimmed();
}

TEST(ReciboRechazos, UnaFacturaRechazadaNoDejaSuClienteEnElRecibo) {
  PrincipalPrueba p("CAJERO", true);
  auto* r = qobject_cast<Tfrecicaja*>(p.recibo());
  ASSERT_NE(r, nullptr) << p.mensajes().toStdString();
  const QString pagada = factura_pagada();
  ASSERT_FALSE(pagada.isEmpty()) << "the demo has a paid invoice";
  struct Caso {
    QString factura;
    QStringList mensajes;
  } casos[] = {
      {"99999", {"Factura FV 00099999 no encontrada."}},
      // the receivables check's own message, then the receipt's
      {pagada, {"No se encontró el documento indicado.", "No se encontró el documento indicado."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.factura.toStdString());
    teclear_en_recibo(p, r->Nrofac, "2");
    ASSERT_FALSE(r->LCliente->text().isEmpty()) << p.mensajes().toStdString();
    ASSERT_FALSE(r->LConcepto->text().isEmpty());
    p.e->dialogos.limpiar_registro();
    teclear_en_recibo(p, r->Nrofac, c.factura);
    EXPECT_EQ(p.e->dialogos.textos().join(" | "), c.mensajes.join(" | "));
    EXPECT_TRUE(r->LCliente->text().isEmpty()) << r->LCliente->text().toStdString();
    EXPECT_TRUE(r->LConcepto->text().isEmpty()) << r->LConcepto->text().toStdString();
    EXPECT_TRUE(r->CRecicaja->es_nulo("TERC_NIT"));
    EXPECT_TRUE(r->CRecicaja->es_nulo("RECA_CONC"));
    EXPECT_EQ(r->CRecidetalle->registros(), 0);
    EXPECT_EQ(r->CRecipago->registros(), 0);
    for (QLineEdit* e : {r->Total, r->Neto, r->Recibido, r->ERtfte, r->ERtiva, r->ERtica, r->ERcree})
      EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << " " << e->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), r->Nrofac);
    // F2 on the receipt left so stores nothing and says why.
    const int antes = kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM RECIBOS_CAJA").toInt();
    p.e->dialogos.limpiar_registro();
    p.tecla(Qt::Key_F2);
    EXPECT_FALSE(p.e->dialogos.textos().isEmpty());
    EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM RECIBOS_CAJA").toInt(), antes);
  }
  // The next invoice reads as on a receipt that just started.
  teclear_en_recibo(p, r->Nrofac, "2");
  EXPECT_TRUE(r->LConcepto->text().startsWith("Cancela factura FV")) << r->LConcepto->text().toStdString();
  EXPECT_EQ(r->CRecidetalle->registros(), 1);
}

TEST(ReciboRechazos, UnMontoRechazadoDiceQueCampoYCualEsElMasAlto) {
  PrincipalPrueba p("CAJERO", true);
  auto* r = qobject_cast<Tfrecicaja*>(p.recibo());
  ASSERT_NE(r, nullptr) << p.mensajes().toStdString();
  teclear_en_recibo(p, r->Nrofac, "2");
  const QString cola = ". Escriba el valor en números, por ejemplo 50000.75";
  // A withholding's digits go into the figures as they are typed (a withholding larger than the invoice moves the
  // amount handed over below zero before the text grows too long): F2's own word on those is tested elsewhere.
  struct Caso {
    QLineEdit* campo;
    QString texto, aviso;
    bool f2 = true;
  } casos[] = {
      {r->Recibido, "1000000000000",
       "Monto recibido no válido: 1000000000000. El valor más alto es 999,999,999,999.99."},
      {r->Recibido, "abc", "Monto recibido no válido: abc" + cola},
      {r->ERtfte, "abc", "Retención no válida en Ret. fuente: abc" + cola},
      {r->ERtiva, "-5", "Retención no válida en Ret. IVA: -5. Una retención no puede ser negativa."},
      {r->ERtica, "99999999999999",
       "Retención no válida en Ret. ICA: 99999999999999. El valor más alto es 999,999,999,999.99.", false},
      {r->ERcree, "1.2.3", "Retención no válida en Ret. CREE: 1.2.3" + cola},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    teclear_en_recibo(p, c.campo, c.texto);
    EXPECT_EQ(fdm->barra()->texto(), "Advertencia: " + c.aviso);
    EXPECT_EQ(QApplication::focusWidget(), c.campo) << "the field keeps the keys to be mended";
    EXPECT_EQ(c.campo->text(), c.texto);
    if (c.f2) {
      p.e->dialogos.limpiar_registro();
      p.tecla(Qt::Key_F2);
      EXPECT_EQ(p.e->dialogos.textos().join(" | "), c.aviso);
    }
    teclear_en_recibo(p, c.campo, c.campo == r->Recibido ? "50000" : "0");
    teclear_en_recibo(p, r->Recibido, "50000");
  }
}

}  // namespace
