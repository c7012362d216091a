// Every text of the counter's windows can be read whole at 1366×768: the windows are opened the way the cashier
// opens them, inside the real main window at that size, and no label, button or check box is cut, no field is
// squeezed and nothing lies outside what the window shows. The invoice view shows the five lines of the demo
// invoice; the receipt view's "Detalle Pago" grows the window instead of halving its fields; the print windows
// show their "Prepare la impresora y presione Imprimir para generar …" whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "cash/consrecicaja.h"
#include "customers/abonoscli.h"
#include "data/dataset.h"
#include "data/modulos.h"
#include "receivables/aplicacioncar.h"
#include "tests/app/acceso_teclado.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"

using kv::test::Entorno;
using kv::test::textos_cortados;

namespace {

std::string lista(const QStringList& l) { return l.join("\n").toStdString(); }

class TextosVentanas : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    principal = std::make_unique<Tfprincipal>();
    principal->terminar = [] {};
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_areas();
    e->dialogos.al_ejecutar([this](QDialog* d) {
      auto* a = qobject_cast<Tfacceso*>(d);
      if (!a) return int(QDialog::Rejected);
      QApplication::setActiveWindow(a);
      EXPECT_EQ(lista(textos_cortados(a)), "") << "log-in";
      kv::test::entrar_como_cajero(a, *e);
      return a->result();
    });
    // The screen of the counter's computers, the main window maximized on it.
    principal->resize(kv::test::kPantalla);
    principal->FormActivate();
    principal->show();
    QApplication::setActiveWindow(principal.get());
    procesar();
    ASSERT_NE(activa<QWidget>(), nullptr) << e->dialogos.textos().join(" | ").toStdString();
    e->dialogos.limpiar_registro();
  }
  void TearDown() override {
    principal->mdi->closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <class T>
  T* activa() const {
    QMdiSubWindow* s = principal->mdi->activeSubWindow();
    return s ? qobject_cast<T*>(s->widget()) : nullptr;
  }
  void teclear(QWidget* w, Qt::Key tecla) {
    QTest::keyClick(w, tecla);
    procesar();
  }

  // From the counter receipt: F8 opens the invoice search, the number typed and Enter; the invoice's row current.
  Tfbuscfactura* buscar_factura(const QString& numero) {
    QWidget* recibo = principal->mdi->subWindowList().front()->widget();
    teclear(recibo->findChild<QLineEdit*>("Nrofac"), Qt::Key_F8);
    auto* busqueda = activa<Tfbuscfactura>();
    if (!busqueda) return nullptr;
    busqueda->RaNumero->click();
    busqueda->TxBuscar->setFocus();
    QTest::keyClicks(busqueda->TxBuscar, numero);
    teclear(busqueda->TxBuscar, Qt::Key_Return);
    for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
      if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == numero) {
        busqueda->DBGrid1->setFocus();
        busqueda->DBGrid1->setCurrentIndex(busqueda->DBGrid1->model()->index(r, 1));
        return busqueda;
      }
    return nullptr;
  }

  // The print window a key opens: its texts are checked while it is up, then it is left with Esc.
  void revisar_impresion(QWidget* ventana, Qt::Key tecla, const QString& nombre) {
    bool visto = false;
    e->dialogos.al_ejecutar([&](QDialog* d) {
      visto = true;
      EXPECT_EQ(d->objectName(), nombre);
      EXPECT_EQ(lista(textos_cortados(d)), "") << nombre.toStdString();
      if (auto* l = d->findChild<QLabel*>("Label1")) {
        EXPECT_TRUE(l->text().contains("presione Imprimir para generar"));
      }
      return int(QDialog::Rejected);
    });
    teclear(ventana, tecla);
    EXPECT_TRUE(visto) << nombre.toStdString() << ": " << e->dialogos.textos().join(" | ").toStdString();
  }

  std::unique_ptr<Entorno> e;
  std::unique_ptr<Tfprincipal> principal;
};

TEST_F(TextosVentanas, ReciboBusquedaVistaEImpresionDeLaFactura) {
  EXPECT_EQ(lista(textos_cortados(activa<QWidget>())), "") << "counter receipt";
  auto* busqueda = buscar_factura("00000009");
  ASSERT_NE(busqueda, nullptr) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(lista(textos_cortados(busqueda)), "") << "invoice search";

  teclear(busqueda->DBGrid1, Qt::Key_F4);
  auto* vista = activa<Tfconsfactventa>();
  ASSERT_NE(vista, nullptr);
  procesar();
  EXPECT_EQ(lista(textos_cortados(vista)), "") << "invoice view";
  // The demo invoice's five lines are all in sight.
  ASSERT_EQ(vista->DBGrid1->model()->rowCount(), 5);
  const QRect celdas = vista->DBGrid1->viewport()->rect();
  int columna = 0;  // the first one shown
  while (vista->DBGrid1->isColumnHidden(columna)) ++columna;
  for (int r = 0; r < 5; ++r)
    EXPECT_TRUE(celdas.contains(vista->DBGrid1->visualRect(vista->DBGrid1->model()->index(r, columna))))
        << "line " << r + 1 << " of 5 in a grid " << celdas.height() << " high";

  revisar_impresion(vista->DBGrid1, Qt::Key_F2, "fimprfactura");
}

TEST_F(TextosVentanas, DetallePagoDeLaVistaDelReciboYSuImpresion) {
  // A receipt paying invoice 00000007 with a cheque and a transfer, as the demo installation has it.
  e->como_dueno({
      "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, RECA_FECHA, RECA_CONC, "
      "RECA_MONTO, TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_USUARIO) VALUES (1, 1, 61, 'RC', '', CURRENT_DATE, "
      "'CANCELA FACTURA FV00000007', 41400.40, '52987654', 'MARIA FERNANDA LOPEZ RUIZ', 1, 'CAJERO')",
      "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
      "RCPA_FECHA, RCPA_MONTO) VALUES (1, 1, 2, '51', '0012345678', '777001', CURRENT_DATE, 25000)",
      "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA, RCPA_NUMERO, "
      "RCPA_FECHA, RCPA_MONTO) VALUES (1, 2, 5, '07', '0098765432', 'TR-55120', CURRENT_DATE, 16400.40)",
      "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, RCDE_NUMERO, "
      "RCDE_ABONO, RCDE_COMIP, RCDE_COBR) VALUES (1, 1, 31, 8, 'FV', '00000007', 41400.40, 'Q', 1)",
  });
  auto* busqueda = buscar_factura("00000007");
  ASSERT_NE(busqueda, nullptr);
  teclear(busqueda->DBGrid1, Qt::Key_F7);
  auto* abonos = activa<Tfabonoscli>();
  ASSERT_NE(abonos, nullptr) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(lista(textos_cortados(abonos)), "") << "payments of the invoice";
  abonos->DBGridEh1->setFocus();
  abonos->SBConsultar->click();
  procesar();
  auto* recibo = activa<Tfconsrecicaja>();
  ASSERT_NE(recibo, nullptr) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(lista(textos_cortados(recibo)), "") << "receipt view";

  recibo->SBDetalle->click();
  procesar();
  ASSERT_TRUE(recibo->APagoCliente->isVisible());
  EXPECT_EQ(lista(textos_cortados(recibo)), "") << "receipt view with the payment detail";
  // Back to its place once the detail is closed.
  const QSize grande = recibo->size();
  teclear(recibo->DBGridEh1, Qt::Key_Escape);
  EXPECT_FALSE(recibo->APagoCliente->isVisible());
  EXPECT_LE(recibo->height(), grande.height());
  EXPECT_EQ(lista(textos_cortados(recibo)), "");

  revisar_impresion(recibo->SBImprimir, Qt::Key_F2, "fimprrecicaja");
}

// The payments of invoice 00000007 list an application that settled it; "F4: Consultar" opens its view inside the
// main window, whole at 1366x768 also with the crossed payables shown, and F2 its print window.
TEST_F(TextosVentanas, AplicacionDesdeLosAbonosYSuImpresion) {
  e->como_dueno(
      {"UPDATE APLICACION_CLIENTE_DETALLE SET ACDE_IDDOC = 8, ACDE_NUMERO = '00000007' "
       "WHERE APCL_ID = 5400 AND ACDE_ITEM = 1"});
  auto* busqueda = buscar_factura("00000007");
  ASSERT_NE(busqueda, nullptr);
  teclear(busqueda->DBGrid1, Qt::Key_F7);
  auto* abonos = activa<Tfabonoscli>();
  ASSERT_NE(abonos, nullptr) << e->dialogos.textos().join(" | ").toStdString();
  ASSERT_TRUE(abonos->CAbonos->localizar("TIPOAB", 43));
  abonos->DBGridEh1->setFocus();
  teclear(abonos->DBGridEh1, Qt::Key_F4);
  auto* aplicacion = activa<TfaplicacionCaR>();
  ASSERT_NE(aplicacion, nullptr) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(aplicacion->ENumero->text(), "005400");
  EXPECT_EQ(lista(textos_cortados(aplicacion)), "") << "application view";
  aplicacion->SBCruce->click();
  procesar();
  EXPECT_EQ(lista(textos_cortados(aplicacion)), "") << "application view with the crossed payables";
  revisar_impresion(aplicacion->SBImprimir, Qt::Key_F2, "fimprimeplicacion");
}

TEST_F(TextosVentanas, ImpresionDelCuadreDeCaja) {
  bool visto = false;
  e->dialogos.al_ejecutar([&](QDialog* d) {
    visto = true;
    EXPECT_EQ(lista(textos_cortados(d)), "") << d->objectName().toStdString();
    return int(QDialog::Rejected);
  });
  principal->Cierre1->trigger();
  procesar();
  EXPECT_TRUE(visto) << e->dialogos.textos().join(" | ").toStdString();
}

}  // namespace
