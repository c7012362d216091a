// The day's cash count of a register against a day stored through the counter's own flow: the totals of the
// database's procedures agree with the stored receipts, and the window prints them (chosen by keys in its
// fields) on a layout whose detail runs over two pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "cash/cuadcaja.h"
#include "cash/registro.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::LectorPdf;
using kv::test::LineaPago;

namespace {

Decimal d(const char* t) { return *Decimal::parse(t); }

class Cuadre : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    recibo = std::make_unique<kv::test::ReciboCajaPrueba>();
    // A day at the counter: an old invoice paid in cash, another with a cheque and cash, and a part payment.
    pagar("2", d("50000.75"), {});
    pagar("5", d("23800"), {{2, d("20000"), "07", "1234", "555001"}, {1, d("3800")}});
    pagar("8", d("10000"), {{2, d("10000"), "07", "1234", "555002"}});
  }
  void pagar(const QString& factura, Decimal recibido, const std::vector<LineaPago>& lineas) {
    recibo->nuevo();
    ASSERT_TRUE(recibo->factura("FV", factura.rightJustified(8, QChar(0x30)))) << factura.toStdString();
    recibo->entregar(recibido);
    if (!lineas.empty()) recibo->lineas(lineas);
    try {
      recibo->grabar();
    } catch (...) {
      FAIL() << e.dialogos.textos().join(" | ").toStdString();
    }
  }
  QVariantList totales(const QStringList& columnas) {
    auto f = kv::filas(e.dm->Ketrova, "SELECT " + columnas.join(", ") + " FROM CUADRE_UNA_CAJA(CURRENT_DATE, 1)");
    return f.empty() ? QVariantList() : f[0];
  }
  Decimal suma(const QString& sql) { return kv::valor_unico(e.dm->Ketrova, sql).value<Decimal>(); }

  Entorno e;
  std::unique_ptr<kv::test::ReciboCajaPrueba> recibo;
};

TEST_F(Cuadre, TotalesDelDiaCuadranConLosRecibosGuardados) {
  const Decimal recibido =
      suma("SELECT SUM(RECA_MONTO) FROM RECIBOS_CAJA WHERE CAJA_ID = 1 AND RECA_FECHA = CURRENT_DATE");
  ASSERT_EQ(recibido, d("83800")) << "the cash counter rounds the first receipt to whole pesos";
  const auto t = totales({"RECIMIN", "RECIMAX", "INGTOTAL", "FORMAP1", "FORMAP2", "FORMAOT", "SALDOINI", "SALDOFIN",
                          "MOVDIA", "INGCXC + INGCONTADO + INGOTROS", "FORMAP0"});
  ASSERT_EQ(t.size(), 11);
  const auto numeros =
      kv::filas(e.dm->Ketrova,
                "SELECT MIN(TRIM(PREF_PRE) || TRIM(RECA_NUMERO)), MAX(TRIM(PREF_PRE) || TRIM(RECA_NUMERO)) "
                "FROM RECIBOS_CAJA WHERE CAJA_ID = 1 AND RECA_FECHA = CURRENT_DATE");
  EXPECT_EQ(t[0].toString().trimmed(), numeros[0][0].toString());
  EXPECT_EQ(t[1].toString().trimmed(), numeros[0][1].toString());
  EXPECT_EQ(t[2].value<Decimal>(), recibido);
  EXPECT_EQ(t[3].value<Decimal>(), d("53800")) << "cash lines";
  EXPECT_EQ(t[4].value<Decimal>(), d("30000")) << "cheque lines";
  EXPECT_EQ(t[5].value<Decimal>(), d("30000")) << "other payment forms";
  EXPECT_EQ(t[7].value<Decimal>() - t[6].value<Decimal>(), d("53800")) << "the register's cash grew by the cash in";
  EXPECT_EQ(t[8].value<Decimal>(), d("53800"));
  EXPECT_EQ(t[9].value<Decimal>(), recibido);
  EXPECT_EQ(t[10].value<Decimal>(), Decimal()) << "form 10 moved nothing: zero, not empty";

  // The lists: the cheques received, the documents settled and the one left with a balance.
  auto cheques = kv::filas(e.dm->Ketrova, "SELECT CHENUMERO, CHEMONTO FROM CUADRE_UNA_CAJA_FPAGO(CURRENT_DATE, 1)");
  ASSERT_EQ(cheques.size(), 2u);
  EXPECT_EQ(suma("SELECT SUM(CHEMONTO) FROM CUADRE_UNA_CAJA_FPAGO(CURRENT_DATE, 1)"), d("30000"));
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM CUADRE_UNA_CAJA_DETALLE(CURRENT_DATE, 1)").toInt(), 2)
      << "invoices 2 and 5 settled";
  auto abonos =
      kv::filas(e.dm->Ketrova, "SELECT AXCNUMERO, AXCMONTO, AXCSALDO FROM CUADRE_UNA_CAJA_ABONOS(CURRENT_DATE, 1)");
  ASSERT_EQ(abonos.size(), 1u);
  EXPECT_EQ(abonos[0][1].value<Decimal>(), d("10000"));
  EXPECT_EQ(abonos[0][2].value<Decimal>(), d("37600"));

  // Another register and another day see none of it.
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT INGTOTAL FROM CUADRE_UNA_CAJA(CURRENT_DATE, 3)").value<Decimal>(),
            Decimal());
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova, "SELECT INGTOTAL FROM CUADRE_UNA_CAJA(CURRENT_DATE - 1, 1)").value<Decimal>(),
      Decimal());
}

TEST_F(Cuadre, ImprimeLaCajaElegidaConElDetalleEnDosPaginas) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 131");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
               "FORM_FSIZE) VALUES (131, '0000', 1, 'S', 40, 'Arial', 9)");
  struct Item {
    const char* dato;
    int x, y;
    const char* repite;
    const char* liquida;
  };
  const Item items[] = {
      {"NOMBRE CAJA", 100, 100, "N", "N"},
      {"CAJERO", 100, 150, "N", "N"},
      {"OBSERVACION", 100, 200, "N", "N"},
      {"INGRESO TOTAL", 1400, 250, "N", "N"},
      {"INGRESO FORMA PAGO 10", 1400, 300, "N", "N"},
      {"SALDO FINAL", 1400, 350, "N", "S"},
      {"NUMERO PAGINA", 1400, 400, "N", "N"},
      {"FORMA PAGO NUMERO", 100, 500, "S", "N"},
      {"FORMA PAGO MONTO", 1400, 500, "S", "N"},
  };
  int n = 0;
  for (const Item& i : items)
    kv::ejecutar(
        e.dm->Ketrova,
        "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
        "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (131, '0000', ?, 'S', ?, ?, 40, ?, ?, "
        "'2', ?)",
        {i.dato, i.x, i.y, i.repite, i.liquida, ++n});

  QPointer<Tfcuadcaja> w = qobject_cast<Tfcuadcaja*>(kv::crear_ventana("Tfcuadcaja", nullptr));
  ASSERT_TRUE(w);
  w->show();
  QApplication::setActiveWindow(w);
  EXPECT_EQ(w->Fecini->date(), QDate::currentDate());
  EXPECT_EQ(w->Cajaini->currentData().toInt(), 1) << "the first register listed";
  EXPECT_EQ(w->Cajaini->count(), 3) << "a user without branch sees every register";
  w->EObs->setFocus();
  QTest::keyClicks(w->EObs, "SIN NOVEDAD");
  w->solo_pdf = true;
  w->nombre_pdf = "cuadre";
  QTest::keyClick(w->EObs, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible()) << "the window closes after its print";

  LectorPdf p(e.inst.ruta("cuadre.PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(p.paginas(), 2);
  const QStringList uno = p.renglones(0), dos = p.renglones(1);
  EXPECT_TRUE(uno.contains("CAJA PRINCIPAL")) << uno.join(" | ").toStdString();
  EXPECT_TRUE(uno.contains("CAJERO DEMO"));
  EXPECT_TRUE(uno.contains("SIN NOVEDAD"));
  EXPECT_TRUE(uno.contains("83,800.00"));
  EXPECT_TRUE(uno.contains("0.00")) << "form 10 prints its zero";
  EXPECT_FALSE(uno.join(" ").contains("53,800.00")) << "SALDO FINAL is a closing item: never printed";
  EXPECT_TRUE(uno.contains("555001 20,000.00")) << uno.join(" | ").toStdString();
  EXPECT_TRUE(dos.contains("555002 10,000.00")) << dos.join(" | ").toStdString();
  EXPECT_TRUE(dos.contains("2")) << "page number";
  EXPECT_TRUE(dos.contains("83,800.00")) << "the totals on every page";
}

}  // namespace
