// The invoice view's "Recibido:" and "Cambio:" as the cashier reaches them at the counter: after a receipt of 60,000
// for FV 00000002 (50,000.75, whose cents the receipt leaves as surplus) the view says what was handed over and the
// change the receipt gave; an invoice nobody paid at the counter shows neither.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "cash/recicaja.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/qt_en_fallos.h"
#include "ui/grilla.h"

using kv::test::PrincipalPrueba;

namespace {

// F8 at the counter, the number typed into the invoice search, F4: the invoice view.
Tfconsfactventa* vista_factura(PrincipalPrueba& p, const QString& numero) {
  p.teclear(p.recibo()->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
  auto* b = p.activa<Tfbuscfactura>();
  if (!b) return nullptr;
  b->RaNumero->setChecked(true);
  b->TxBuscar->setFocus();
  QTest::keyClicks(b->TxBuscar, numero);
  p.teclear(b->TxBuscar, Qt::Key_Return);
  if (!b->CBusccomp->localizar("FACT_NUMERO", numero)) return nullptr;
  p.teclear(b->DBGrid1, Qt::Key_F4);
  return p.activa<Tfconsfactventa>();
}

TEST(CifrasVistaFactura, RecibidoYCambioDicenLoQueElRecibo) {
  PrincipalPrueba p("CAJERO");
  auto* recibo = qobject_cast<Tfrecicaja*>(p.recibo());
  ASSERT_NE(recibo, nullptr) << p.mensajes().toStdString();

  // Unpaid at the counter: nothing handed over, no change.
  Tfconsfactventa* vista = vista_factura(p, "00030001");
  ASSERT_NE(vista, nullptr) << p.mensajes().toStdString();
  EXPECT_EQ(vista->Neto->text(), "9,520.00");
  EXPECT_EQ(vista->ERecibido->text(), "");
  EXPECT_EQ(vista->Cambio->text(), "");
  // Esc on the view, Esc on the search: back at the counter.
  p.tecla(Qt::Key_Escape);
  p.tecla(Qt::Key_Escape);
  ASSERT_EQ(p.activa(), recibo);

  recibo->Nrofac->setFocus();
  QTest::keyClicks(recibo->Nrofac, "2");
  p.tecla(Qt::Key_Tab);
  ASSERT_EQ(recibo->Neto->text(), "50,000.75") << p.mensajes().toStdString();
  recibo->Recibido->setFocus();
  QTest::keyClicks(recibo->Recibido, "60000");
  p.tecla(Qt::Key_Tab);
  const QString dijo = recibo->Cambio->text();
  EXPECT_EQ(dijo, "10,000.00");
  p.e->dialogos.sin_guion();  // its print, left with Esc
  p.tecla(Qt::Key_F2);
  ASSERT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ANULADO = 'N'").toInt(), 1)
      << p.mensajes().toStdString();

  fdm->hoy = [] { return QDate(2026, 11, 12); };  // the search's days are those of the invoice
  vista = vista_factura(p, "00000002");
  ASSERT_NE(vista, nullptr) << p.mensajes().toStdString();
  EXPECT_EQ(vista->ERecibido->text(), "60,000.00");
  EXPECT_EQ(vista->Cambio->text(), dijo) << "the change the receipt gave";
}

}  // namespace
