// The order and quotation views driven by keys: opening with the derived-document label, the audit line and the
// rights, lines typed into the grid priced and totalled, the stock refusal, the line limit, F2 storing header and
// lines in one transaction (and nothing when a step fails), the question on closing an edited view, and the
// quotation's print-only state once it was turned into an order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "data/dataset.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/conscotizacion.h"
#include "sales/conspedido.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using kv::test::Entorno;

namespace {

class VistaPedidoTest : public ::testing::Test {
 protected:
  virtual kv::test::InstalacionPrueba::Modo modo() const { return kv::test::InstalacionPrueba::Modo::Embebido; }
  void SetUp() override {
    if (modo() == kv::test::InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(modo());
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
    for (int opcion : {4, 51, 53, 61, 63}) acceso(opcion, true);
  }
  void TearDown() override {
    if (w) {
      w->hide();
      delete w;
    }
  }
  void acceso(int opcion, bool si) {
    kv::ejecutar(e->dm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', 'FACTURACION', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {opcion, si ? "S" : "N"});
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    kv::ejecutar(e->dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {modulo, categoria, propiedad, valor});
    e->dm->cargue_configuracion();
  }
  kv::ventas::VistaPedido* abrir(bool cotizacion, int id, bool editar = false) {
    (cotizacion ? fdmfact->id_cotizacion : fdmfact->id_pedido) = QString::number(id);
    fdmfact->editar_pedido = editar;
    w = qobject_cast<kv::ventas::VistaPedido*>(
        kv::crear_ventana(cotizacion ? "Tfconscotizacion" : "Tfconspedido", nullptr));
    EXPECT_TRUE(fdmfact->id_pedido.isEmpty() && fdmfact->id_cotizacion.isEmpty());
    EXPECT_FALSE(fdmfact->editar_pedido) << "the view takes the flag and clears it";
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Moves to a cell and types over it, ending with Enter.
  void celda(int fila, const QString& campo, const QString& texto) {
    kv::GrillaEdicion* g = w->DBGrid1;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  // A new line at the end of the grid (Insert).
  void linea_nueva() {
    w->DBGrid1->setFocus();
    tecla(Qt::Key_Insert);
  }
  // A grid cell as a number (-1 when it holds none).
  Decimal en_grilla(int fila, const QString& campo) {
    QString t = w->DBGrid1->model()->index(fila, w->DBGrid1->modelo()->columna(campo)).data().toString();
    return Decimal::parse(t.remove(',')).value_or(Decimal(-1));
  }
  Decimal monto(const QString& sql, const QVariantList& p = {}) {
    return kv::decimal_de(kv::valor_unico(e->dm->Ketrova, sql, p));
  }
  int contar(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e->dm->Ketrova, sql, p).toInt(); }
  Decimal en_campo(QLineEdit* c) { return kv::leer_monto(c->text(), true).value_or(Decimal(-1)); }
  std::unique_ptr<Entorno> e;
  QPointer<kv::ventas::VistaPedido> w;
};

TEST_F(VistaPedidoTest, VistaDelPedidoMuestraDerivadosAuditoriaYSoloImprime) {
  // Order 1 came from a quotation; an invoice made from it that was cancelled does not count, an active
  // delivery note does.
  kv::ejecutar(e->dm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, "
               "COFA_CANTCR) SELECT 1, 34, 1, 31, FACT_ID, 1 FROM FACTURAS WHERE FACT_ANULADO = 'S' ROWS 1");
  ASSERT_TRUE(abrir(false, 1));
  EXPECT_FALSE(w->en_edicion());
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
  EXPECT_TRUE(w->LFacturado->isHidden()) << w->LFacturado->text().toStdString();
  EXPECT_TRUE(w->LAuditoria->text().startsWith("Ult.modificación: ID:1 Registro: "))
      << w->LAuditoria->text().toStdString();
  EXPECT_TRUE(w->BitBtn2->isHidden());
  EXPECT_FALSE(w->DBGrid1->modelo()->flags(w->DBGrid1->model()->index(0, 1)) & Qt::ItemIsEditable);
  // F2 prints without writing.
  const int auditorias = contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 34 AND AUDI_IDDOC = 1");
  e->dialogos.al_ejecutar([](QDialog*) { return 0; });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 34 AND AUDI_IDDOC = 1"), auditorias);
  EXPECT_TRUE(w->isVisible()) << "the order view stays open after printing";

  // Print refused; a missing order; the access refused still clears the flags.
  acceso(63, false);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  delete w;
  EXPECT_EQ(abrir(false, 999), nullptr);
  EXPECT_TRUE(e->dialogos.vio("No se encontró el pedido a consultar"));
  acceso(61, false);
  EXPECT_EQ(abrir(false, 1, true), nullptr);
}

TEST_F(VistaPedidoTest, LineasTecleadasSePrecianYGrabanConElPie) {
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR VARIAS OCURRENCIAS DEL MISMO ARTICULO EN UN DOCUMENTO", "SI");
  ASSERT_TRUE(abrir(false, 3, true));
  ASSERT_TRUE(w->en_edicion());
  EXPECT_EQ(w->BitBtn2->text(), "F2:Grabar");
  // The stored order opens as it was stored: footer 72,900.
  EXPECT_EQ(en_campo(w->ETotal), Decimal(72900));
  linea_nueva();
  celda(2, "PEDE_CODBAR", "1002");
  EXPECT_EQ(en_grilla(2, "PEDE_PRUNIT"), Decimal(13900)) << "list 1 price";
  celda(2, "PEDE_CANT", "2");
  EXPECT_EQ(en_grilla(2, "PEDE_IVAMONTO"), Decimal(1390));
  EXPECT_EQ(en_grilla(2, "PEDE_TOTAL"), Decimal(29190));
  // Posting the line (moving off it) brings the footer up to date.
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
  EXPECT_EQ(en_campo(w->ETotal), Decimal(72900 + 29190));
  EXPECT_EQ(en_campo(w->EIva), Decimal(2400 + 1390));

  e->dialogos.al_ejecutar([](QDialog*) { return 0; });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3"), 3);
  EXPECT_EQ(monto("SELECT PEDE_TOTAL FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3 AND PEDE_ITEM = 3"), Decimal(29190));
  EXPECT_EQ(monto("SELECT PEDI_TOTAL FROM PEDIDOS WHERE PEDI_ID = 3"), Decimal(102090));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 34 AND AUDI_IDDOC = 3 AND AUDI_OPER = 'U'"), 1);
  // Saved: closing asks nothing.
  w->close();
  EXPECT_FALSE(e->dialogos.vio("perderá los datos"));
}

TEST_F(VistaPedidoTest, UnaGrabacionQueFallaEnCualquierPasoNoDejaNadaYConservaLoTecleado) {
  for (const QString& paso : kv::pasos_grabar_pedido()) {
    if (paso == "derivada") continue;  // quotations only
    ASSERT_TRUE(abrir(false, 3, true)) << paso.toStdString();
    celda(1, "PEDE_CANT", "5");
    fdmfact->antes_de_paso_pedido = [paso](const char* p) {
      if (paso == p) throw kv::DbError("falla simulada en " + paso);
    };
    QTest::keyClick(w, Qt::Key_F2);
    fdmfact->antes_de_paso_pedido = nullptr;
    EXPECT_EQ(monto("SELECT PEDE_CANT FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3 AND PEDE_ITEM = 2"), Decimal(4))
        << paso.toStdString();
    EXPECT_EQ(monto("SELECT PEDI_TOTAL FROM PEDIDOS WHERE PEDI_ID = 3"), Decimal(72900)) << paso.toStdString();
    EXPECT_EQ(contar("SELECT COALESCE(PEDI_VERSION, 0) FROM PEDIDOS WHERE PEDI_ID = 3"), 0) << paso.toStdString();
    EXPECT_EQ(en_grilla(1, "PEDE_CANT"), Decimal(5)) << "the edit is kept for another try";
    // Closing now asks, and No keeps the window.
    e->dialogos.responder(false);
    w->close();
    EXPECT_TRUE(w->isVisible());
    e->dialogos.responder(true);
    w->close();
    EXPECT_TRUE(e->dialogos.vio("Si cancela ahora perderá los datos no grabados, continuar?"));
    delete w;
  }
}

TEST_F(VistaPedidoTest, ExistenciasProhibidasYLimiteDeLineas) {
  configurar("FACTURACION", "PEDIDOS", "VALIDAR EXISTENCIAS DESDE EL PEDIDO", "SI");
  configurar("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "PROHIBIR");
  configurar("FACTURACION", "PEDIDOS", "NUMERO DE ITEMS EN PEDIDO", "3");
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR VARIAS OCURRENCIAS DEL MISMO ARTICULO EN UN DOCUMENTO", "SI");
  ASSERT_TRUE(abrir(false, 3, true));
  celda(1, "PEDE_CANT", "999999");
  EXPECT_TRUE(e->dialogos.vio("Existencia insuficiente en la bodega bodega 01"));
  EXPECT_EQ(en_grilla(1, "PEDE_CANT"), Decimal(0));
  celda(1, "PEDE_CANT", "4");
  linea_nueva();
  celda(2, "PEDE_CODBAR", "1001");
  celda(2, "PEDE_CANT", "1");
  ASSERT_EQ(w->DBGrid1->model()->rowCount(), 3);
  linea_nueva();
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 3) << "a fourth line is refused with a beep";
  EXPECT_EQ(en_grilla(2, "PEDE_CANT"), Decimal(1)) << "the third line was posted";
}

TEST_F(VistaPedidoTest, CotizacionDerivadaSoloImprimeYLaEditableExigeLineas) {
  ASSERT_TRUE(abrir(true, 1));
  EXPECT_FALSE(w->en_edicion()) << "quotation 1 was turned into order 1";
  EXPECT_TRUE(w->BitBtn2->isHidden());
  delete w;

  ASSERT_TRUE(abrir(true, 3));
  ASSERT_TRUE(w->en_edicion());
  EXPECT_FALSE(w->BitBtn2->isHidden());
  EXPECT_EQ(en_campo(w->ETotal), Decimal(68040));
  EXPECT_EQ(en_campo(w->ERtfteMonto), Decimal(1620));
  w->DBGrid1->setFocus();
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
  e->dialogos.responder(true);
  w->DBGrid1->navegador()->Borrar->click();
  EXPECT_EQ(w->DBGrid1->model()->rowCount(), 0);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("Debe incluir al menos un item en la cotización."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COTIZACIONES_DETALLE WHERE COTI_ID = 3"), 1);
}

// "?" typed under "Artículo" opens the article search with the rest as criterion; the article it hands back
// fills the line and is priced. Enter moves on from the article to the next column.
TEST_F(VistaPedidoTest, BusquedaDeArticuloDesdeLaGrilla) {
  QString criterio;
  QPointer<kv::Ventana> busqueda;
  kv::registrar_ventana("TFBuscarti", "Busqueda de artículos", [&](QWidget* padre) -> QWidget* {
    criterio = fdmArt->criterio_busqueda_articulo;
    busqueda = new kv::Ventana(padre);
    return busqueda;
  });
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR VARIAS OCURRENCIAS DEL MISMO ARTICULO EN UN DOCUMENTO", "SI");
  ASSERT_TRUE(abrir(false, 3, true));
  linea_nueva();
  teclas("?cafe");
  tecla(Qt::Key_Return);
  ASSERT_TRUE(busqueda);
  EXPECT_EQ(criterio, "cafe");
  EXPECT_TRUE(fdm->articulos_modo_n);
  fdm->codigo_articulo = "1002";
  busqueda->cerrar();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty()) << "the view took the choice";
  EXPECT_EQ(w->CDetalle->texto("ARTI_COD"), "1002");
  EXPECT_EQ(en_grilla(2, "PEDE_PRUNIT"), Decimal(13900));
  // Enter after an article goes on to the next column, as Tab does.
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(2, w->DBGrid1->modelo()->columna("PEDE_CODBAR")));
  teclas("1001");
  tecla(Qt::Key_Return);
  EXPECT_EQ(w->DBGrid1->currentIndex().column(), w->DBGrid1->modelo()->columna("PEDE_CODBAR") + 1);
  celda(2, "PEDE_CANT", "3");
  EXPECT_EQ(en_grilla(2, "PEDE_TOTAL"), Decimal(3 * 2900));
  e->dialogos.responder(true);
  w->close();
}

// An exempt customer on prices with taxes: the list price 13,900 with VAT 5 % goes in without VAT, VAT 0 %.
TEST_F(VistaPedidoTest, ClienteExentoSinIvaEnPreciosConImpuestos) {
  ASSERT_TRUE(abrir(false, 4, true));
  linea_nueva();
  celda(1, "PEDE_CODBAR", "2001");
  celda(1, "PEDE_CANT", "1");
  EXPECT_EQ(en_grilla(1, "PEDE_IVAPORC"), Decimal());
  linea_nueva();
  celda(2, "PEDE_CODBAR", "1002");
  celda(2, "PEDE_CANT", "1");
  EXPECT_EQ(en_grilla(2, "PEDE_IVAPORC"), Decimal());
  EXPECT_EQ(en_grilla(2, "PEDE_PRUNIT"), *Decimal::parse("13238.0952")) << "13,900 / 1.05, not rounded";
  EXPECT_EQ(en_grilla(2, "PEDE_TOTAL"), Decimal(13238)) << "the net price rounds to units";
  EXPECT_EQ(en_grilla(2, "PEDE_IVAMONTO"), Decimal());
  e->dialogos.responder(true);
  w->close();
}

// Quotation footer: the early-payment amount above the 5 % maximum, and the header checks before the save.
TEST_F(VistaPedidoTest, ProntoPagoYDatosDelEncabezadoDeLaCotizacion) {
  configurar("FACTURACION", "FACTURAS", "DESCUENTO MAXIMO POR PRONTO PAGO PERMITIDO", "5");
  kv::ejecutar(e->dm->Ketrova, "UPDATE COTIZACIONES SET VEND_COD = NULL WHERE COTI_ID = 3");
  ASSERT_TRUE(abrir(true, 3));
  ASSERT_FALSE(w->EDtofMonto->isReadOnly());
  // A letter is no amount: refused naming the field, which keeps it to be mended, and F2 stores nothing of it.
  w->EDtofMonto->setFocus();
  w->EDtofMonto->selectAll();
  QTest::keyClicks(w->EDtofMonto, "abc");
  QTest::keyClick(w->EDtofMonto, Qt::Key_Tab);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_TRUE(e->dialogos.vio("'abc' no es un valor válido para el campo Pronto pago"))
      << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(QApplication::focusWidget(), w->EDtofMonto);
  EXPECT_EQ(w->EDtofMonto->text(), "abc");
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->EDtofMonto, Qt::Key_F2);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(e->dialogos.textos().filter("'abc' no es un valor válido para el campo Pronto pago").size(), 1)
      << "told once: " << e->dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(e->dialogos.vio("Debe indicar el vendedor.")) << "the store stops at the refused field";
  EXPECT_EQ(monto("SELECT COTI_DTOFMONTO FROM COTIZACIONES WHERE COTI_ID = 3"), Decimal());
  // Total 68,040, VAT 3,240: 64,800 typed is 100 %.
  w->EDtofMonto->setFocus();
  w->EDtofMonto->selectAll();
  QTest::keyClicks(w->EDtofMonto, "64800");
  QTest::keyClick(w->EDtofMonto, Qt::Key_Tab);
  EXPECT_TRUE(e->dialogos.vio("El descuento máximo configurado es de 5"));
  EXPECT_EQ(en_campo(w->EDtofPor), Decimal(5));
  EXPECT_EQ(en_campo(w->EDtofMonto), Decimal(3240));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("Debe indicar el vendedor."));
  EXPECT_EQ(monto("SELECT COTI_DTOFMONTO FROM COTIZACIONES WHERE COTI_ID = 3"), Decimal());
  e->dialogos.responder(true);
  w->close();
}

// Priced at cost: the last cost of each line plus the minimum profit, price and discount columns closed.
TEST_F(VistaPedidoTest, CotizacionAutomaticaAlCostoMasUtilidad) {
  configurar("FACTURACION", "COTIZACIONES", "PORCENTAJE MINIMO DE UTILIDAD EN COTIZACION AUTOMATICA", "20");
  fdmfact->cotizacion_automatica = true;
  const auto fin = qScopeGuard([] { fdmfact->cotizacion_automatica = false; });
  ASSERT_TRUE(abrir(true, 3));
  EXPECT_TRUE(w->LMinimos->isVisible());
  EXPECT_TRUE(w->BCompras->isEnabled());
  const Decimal costo = kv::decimal_de(
      kv::valor_unico(e->dm->Ketrova, "SELECT UCOSTO FROM ULTIMO_COSTO('1002', CURRENT_DATE - 1, 'UND')"));
  EXPECT_EQ(en_grilla(0, "CTDE_PRUNIT"), (costo * Decimal(12) / Decimal(10)).redondeado(0, kv::Redondeo::MitadPar));
  EXPECT_FALSE(
      w->DBGrid1->modelo()->flags(w->DBGrid1->model()->index(0, w->DBGrid1->modelo()->columna("CTDE_PRUNIT"))) &
      Qt::ItemIsEditable);
}

// The order's panels over the window, by keys: F5 the line's reference and observation (leaving the panel closes
// it), Shift+F8 weight and volume, Shift+F11 each line's profit, a double click on the NIT the final customer;
// F5 and Esc close the open one first. Its internal number and delivery terms in the header.
TEST_F(VistaPedidoTest, PanelesDelPedido) {
  ASSERT_TRUE(abrir(false, 1));
  EXPECT_TRUE(w->ENroOri->isVisible());
  EXPECT_EQ(w->ENroOri->text(), "INT-4471");
  EXPECT_EQ(w->EEntrega->text(), "ENTREGA EN BODEGA DEL CLIENTE");
  EXPECT_FALSE(w->ETasa->isVisible()) << "the order shows no exchange rate";
  w->DBGrid1->setFocus();
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 0));
  EXPECT_EQ(w->EDescripcion->text(), "ARROZ BLANCO X 500 G");

  QTest::keyClick(w->DBGrid1, Qt::Key_F5);
  ASSERT_TRUE(w->PLinea->isVisible());
  EXPECT_EQ(w->EReferencia->text(), "REF-4471-1");
  EXPECT_EQ(w->EObsLinea->toPlainText(), "EMPACAR EN BOLSAS DE 5 KG");
  EXPECT_TRUE(w->EReferencia->isReadOnly()) << "the order's lines are only shown";
  EXPECT_EQ(QApplication::focusWidget(), w->EReferencia);
  w->DBGrid1->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(w->PLinea->isVisible()) << "leaving the panel closes it";

  QTest::keyClick(w->DBGrid1, Qt::Key_F8, Qt::ShiftModifier);
  ASSERT_TRUE(w->GroupBox2->isVisible());
  Decimal peso;
  for (int i = 0; i < w->CDetalle->registros(); ++i)
    peso += Decimal::fromDouble(w->CDetalle->valor(i, "FADE_PESO").toDouble()).redondeado(2);
  EXPECT_FALSE(peso.esCero()) << "the demo's articles weigh";
  EXPECT_EQ(w->EPesoTotal->text(), peso.toGrouped(3));
  tecla(Qt::Key_F5);
  EXPECT_FALSE(w->GroupBox2->isVisible());

  QTest::keyClick(w->DBGrid1, Qt::Key_F11, Qt::ShiftModifier);
  ASSERT_TRUE(w->GroupBox3->isVisible());
  const kv::TablaGrilla u = w->DBGridUtilidad->tabla(false);
  EXPECT_EQ(u.titulos, QStringList({"Artículo", "Cantidad", "Unidad", "Pr. Neto", "Costo unit.", "Utilidad"}));
  const Decimal costo = kv::decimal_de(w->CDetalle->valor(0, "FADE_COSTO"));
  EXPECT_EQ(kv::decimal_de(w->CDetalle->valor(0, "FADE_UTILIDAD")),
            ((Decimal(2500) - costo) * Decimal(10)).redondeado(2));
  tecla(Qt::Key_Escape);
  EXPECT_FALSE(w->GroupBox3->isVisible());
  EXPECT_TRUE(w->isVisible()) << "Esc closes the panel first";

  QTest::mouseDClick(w->ENit, Qt::LeftButton);
  ASSERT_TRUE(w->GroupBox4->isVisible());
  EXPECT_EQ(w->EDetCliNom->text(), "JUAN PEREZ");
  EXPECT_EQ(w->EDetCliRegimen->text(), "Contributivo");
  tecla(Qt::Key_F5);
  EXPECT_FALSE(w->GroupBox4->isVisible());
  EXPECT_TRUE(kv::test::textos_cortados(w).isEmpty()) << kv::test::textos_cortados(w).join("\n").toStdString();
}

// In edit mode a double click on a line's other columns shows its specifications, on "Cantidad" the stock window;
// Shift+F6 the article's additional data. The internal number typed is stored with F2.
TEST_F(VistaPedidoTest, EspecificacionesExistenciasYNumeroInterno) {
  QStringList abiertas;
  for (const char* clase : {"TFExistencias", "Tfdatosadicart", "Tfimprpedido"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + " " + fdm->codigo_articulo_exist + fdm->codigo_articulo_adic;
      fdm->codigo_articulo_exist.clear();
      fdm->codigo_articulo_adic.clear();
      return nullptr;
    });
  ASSERT_TRUE(abrir(false, 1, true));
  kv::GrillaEdicion* g = w->DBGrid1;
  auto doble_clic = [&](int fila, const QString& campo) {
    const QModelIndex i = g->model()->index(fila, g->modelo()->columna(campo));
    g->setFocus();
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    QApplication::processEvents();
  };
  doble_clic(0, "PEDE_TOTAL");
  ASSERT_TRUE(w->PEspecifica->isVisible());
  const kv::TablaGrilla t = w->DBGridEspecifica->tabla(false);
  ASSERT_EQ(t.filas.size(), 1u);
  EXPECT_EQ(t.filas[0][1].texto, "BOLSA PLASTICA");
  QTest::keyClick(w->DBGridEspecifica, Qt::Key_F5);
  EXPECT_FALSE(w->PEspecifica->isVisible());
  doble_clic(1, "PEDE_TOTAL");
  EXPECT_FALSE(w->PEspecifica->isVisible()) << "line 2 has no specification";
  doble_clic(1, "PEDE_CANT");
  QTest::keyClick(g, Qt::Key_Escape);
  EXPECT_EQ(abiertas, QStringList{"TFExistencias 1002"});
  QTest::keyClick(g, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(abiertas.last(), "Tfdatosadicart 1002");

  ASSERT_FALSE(w->ENroOri->isReadOnly());
  w->ENroOri->setFocus();
  w->ENroOri->selectAll();
  QTest::keyClicks(w->ENroOri, "INT-9");
  QTest::keyClick(w->ENroOri, Qt::Key_Tab);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(kv::valor_unico(e->dm->Ketrova, "SELECT PEDI_NUMORI FROM PEDIDOS WHERE PEDI_ID = 1").toString(), "INT-9")
      << e->dialogos.textos().join("|").toStdString();
}

// The quotation's price column by "PERMITIR MODIFICAR PRECIOS EN LA COTIZACION" and option 54, and its discount
// capped by the group, the brand or the line's list; a cap of 0 caps nothing.
TEST_F(VistaPedidoTest, DerechosYTopesDeLaCotizacion) {
  struct Precio {
    const char* valor;
    bool opcion54;
    bool editable;
  } precios[] = {{"SI", false, true}, {"NO", true, false}, {"USUARIO", true, true}, {"USUARIO", false, false}};
  for (const Precio& c : precios) {
    SCOPED_TRACE(std::string(c.valor) + (c.opcion54 ? " con 54" : " sin 54"));
    configurar("FACTURACION", "COTIZACIONES", "PERMITIR MODIFICAR PRECIOS EN LA COTIZACION", c.valor);
    acceso(54, c.opcion54);
    ASSERT_TRUE(abrir(true, 3));
    const QModelIndex i = w->DBGrid1->model()->index(0, w->DBGrid1->modelo()->columna("CTDE_PRUNIT"));
    EXPECT_EQ(bool(w->DBGrid1->modelo()->flags(i) & Qt::ItemIsEditable), c.editable);
    delete w;
  }
  configurar("FACTURACION", "COTIZACIONES", "PERMITIR MODIFICAR PRECIOS EN LA COTIZACION", "SI");
  kv::ejecutar(e->dm->Ketrova, "UPDATE GRUPO SET GRUP_DSCTO = 4 WHERE GRUP_COD = '01'");
  kv::ejecutar(e->dm->Ketrova, "UPDATE MARCAS SET MARC_DSCTO = 6 WHERE MARC_COD = 'KET'");
  kv::ejecutar(e->dm->Ketrova, "UPDATE LISTA_PRECIOS SET LIPR_DSCTO = 0 WHERE LIPR_COD = 1");
  struct Tope {
    const char* fuente;
    Decimal esperado;
  } topes[] = {{"GRUPO", Decimal(4)}, {"MARCA", Decimal(6)}, {"LISTA", Decimal(9)}, {"NO", Decimal(9)}};
  for (const Tope& c : topes) {
    SCOPED_TRACE(c.fuente);
    configurar("FACTURACION", "DOCUMENTOS", "CONTROLAR DESCUENTO MAXIMO POR GRUPO, MARCA O LISTA DE PRECIOS", c.fuente);
    ASSERT_TRUE(abrir(true, 3));
    celda(0, "CTDE_DTOPORC", "9");
    EXPECT_EQ(en_grilla(0, "CTDE_DTOPORC"), c.esperado);
    e->dialogos.responder(true);
    w->close();
    delete w;
  }
}

// The quotation's typed header and line panel, a description line, the column copy of the discount, the
// "Descuentos" prices by the quantities of group and brand, the exchange rate and the description's colour.
TEST_F(VistaPedidoTest, CotizacionTecleadaCopiaDeColumnaYDescuentos) {
  configurar("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA", "SI");
  configurar("FACTURACION", "DOCUMENTOS", "COLOR DE FONDO PARA LA DESCRIPCION DE ARTICULOS EN DOCUMENTOS", "clYellow");
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR RENGLONES DE DESCRIPCION ADICIONALES", "SI");
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR VALOR EXTRA EN DOCUMENTOS DE VENTA", "SI");
  // 1002 costs 13,900 a unit by its list from one unit on; from 10 units on, 12,500 by list 3.
  kv::ejecutar(e->dm->Ketrova,
               "UPDATE PRECIOS_ARTICULO SET PRAR_ESCALAS = 'S', PRAR_CANTMIN = 1 WHERE ARTI_COD = '1002' AND "
               "LIPR_COD = 1");
  kv::ejecutar(e->dm->Ketrova,
               "UPDATE OR INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
               "VALUES ('1002', 3, 12500, 'S', 10) MATCHING (ARTI_COD, LIPR_COD)");
  ASSERT_TRUE(abrir(true, 3));
  EXPECT_TRUE(w->ETasa->isVisible());
  EXPECT_TRUE(w->EExtra->isEnabled());
  EXPECT_FALSE(w->EAdicional->isEnabled());
  EXPECT_TRUE(w->EExtra->isReadOnly()) << "the extra value is computed, never typed";
  EXPECT_EQ(w->EDescripcion->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_TRUE(w->BDescuentos->isVisible());

  // Header: observations, validity and date typed. The date is the program's date field: a day that does not exist
  // is refused naming the field, which keeps the keys; a whole date goes into the quotation.
  auto teclear = [&](auto* c, const QString& texto) {
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, texto);
    QTest::keyClick(c, Qt::Key_Tab);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  };
  teclear(w->EObs, "VALIDA HASTA AGOTAR EXISTENCIAS");
  teclear(w->EValidez, "45");
  ASSERT_TRUE(w->EFecha->focusPolicy() & Qt::TabFocus);
  const QDate fecha = w->CFactura->valor("COTI_FECHA").toDate();
  EXPECT_GE(w->EFecha->width(), w->EFecha->sizeHint().width()) << "the date is read whole";
  EXPECT_EQ(w->EFecha->text(), fecha.toString("yyyy/MM/dd"));
  teclear(w->EFecha, "20261235");
  EXPECT_TRUE(e->dialogos.vio("'2026/12/35' no es una fecha válida (aaaa/mm/dd) para el campo Fecha"))
      << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(QApplication::focusWidget(), w->EFecha);
  EXPECT_EQ(w->CFactura->valor("COTI_FECHA").toDate(), fecha);
  const QDate otra = fecha.addDays(-1);
  teclear(w->EFecha, otra.toString("yyyyMMdd"));
  EXPECT_EQ(w->CFactura->valor("COTI_FECHA").toDate(), otra);

  // A second line of 1002 and a description line started in "Descripción".
  configurar("FACTURACION", "DOCUMENTOS", "PERMITIR VARIAS OCURRENCIAS DEL MISMO ARTICULO EN UN DOCUMENTO", "SI");
  linea_nueva();
  celda(1, "CTDE_CODBAR", "1002");
  celda(1, "CTDE_CANT", "4");
  kv::GrillaEdicion* g = w->DBGrid1;
  g->setFocus();
  g->setCurrentIndex(g->model()->index(1, g->modelo()->columna("CTDE_DESC")));
  tecla(Qt::Key_Insert);
  ASSERT_EQ(g->model()->rowCount(), 3) << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(w->CDetalle->texto("ARTI_COD").trimmed(), ".t");
  celda(2, "CTDE_DESC", "INCLUYE TRANSPORTE");
  // The line panel of the first line, typed.
  g->setCurrentIndex(g->model()->index(0, 0));
  QTest::keyClick(g, Qt::Key_F5);
  ASSERT_TRUE(w->PLinea->isVisible());
  ASSERT_FALSE(w->EReferencia->isReadOnly());
  QTest::keyClicks(w->EReferencia, "REF-CO3");
  QTest::keyClick(w->EReferencia, Qt::Key_Tab);
  g->setFocus();

  // The whole discount column selected by its title: 3 % typed in one line goes to every line with an article.
  g->horizontalHeader()->sectionClicked(g->modelo()->columna("CTDE_DTOPORC"));
  ASSERT_TRUE(g->selectionModel()->isColumnSelected(g->modelo()->columna("CTDE_DTOPORC"), QModelIndex()));
  teclas("3");
  tecla(Qt::Key_Return);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(en_grilla(0, "CTDE_DTOPORC"), Decimal(3)) << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(en_grilla(1, "CTDE_DTOPORC"), Decimal(3));
  EXPECT_EQ(en_grilla(2, "CTDE_DTOPORC"), Decimal()) << "a description line takes no discount";

  // "Descuentos": 6 + 4 units of 1002 take the price of 10.
  QTest::mouseClick(w->BDescuentos, Qt::LeftButton);
  EXPECT_EQ(en_grilla(0, "CTDE_PRUNIT"), Decimal(12500));
  EXPECT_EQ(en_grilla(1, "CTDE_PRUNIT"), Decimal(12500));

  e->dialogos.al_ejecutar([](QDialog*) { return 0; });
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(
      kv::valor_unico(e->dm->Ketrova, "SELECT COTI_OBS || '/' || COTI_VALIDEZ FROM COTIZACIONES WHERE COTI_ID = 3")
          .toString(),
      "VALIDA HASTA AGOTAR EXISTENCIAS/45")
      << e->dialogos.textos().join("|").toStdString();
  EXPECT_EQ(kv::valor_unico(e->dm->Ketrova, "SELECT COTI_FECHA FROM COTIZACIONES WHERE COTI_ID = 3").toDate(), otra);
  EXPECT_EQ(
      kv::valor_unico(e->dm->Ketrova,
                      "SELECT LIST(CTDE_ITEM || ':' || ARTI_COD || ':' || COALESCE(CTDE_REFERENCIA, '') || ':' || "
                      "COALESCE(CTDE_DESC, ''), ',') FROM (SELECT * FROM COTIZACIONES_DETALLE WHERE COTI_ID = 3 "
                      "ORDER BY CTDE_ITEM)")
          .toString(),
      QString("1:1002:REF-CO3:,2:1002::CAFE MOLIDO TOSTADO X 500 G,3:.t::INCLUYE TRANSPORTE"));
}

// The user's path: the cross-references of quotation CO 000001 list order PE 000001; F4 opens the order view as a
// child of the main window, placed after the open children, whose F7 leads back to the cross-references.
TEST_F(VistaPedidoTest, ElPedidoSeAbreDesdeLosCrucesDeLaCotizacion) {
  QMdiArea area;
  area.resize(1300, 800);
  area.show();
  QApplication::setActiveWindow(&area);
  kv::set_contenedor_hijas([&](QWidget* v) {
    QMdiSubWindow* s = area.addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
  });
  const auto fin = qScopeGuard([] { kv::set_contenedor_hijas(nullptr); });
  fdm->tipo_doc = "35";
  fdm->id_doc = "1";
  QWidget* cruces = kv::crear_ventana("Tfcrucesdoc");
  ASSERT_TRUE(cruces);
  kv::mostrar_hija(cruces);
  QTest::keyClick(cruces, Qt::Key_F4);
  ASSERT_EQ(area.subWindowList().size(), 2);
  w = qobject_cast<kv::ventas::VistaPedido*>(area.activeSubWindow()->widget());
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->cotizacion);
  EXPECT_EQ(w->ENumero->text(), "000001");
  EXPECT_EQ(w->marco()->geometry().top(), 8) << "one child was open";
  QTest::keyClick(w, Qt::Key_F7);
  EXPECT_EQ(area.subWindowList().size(), 3);
  for (QMdiSubWindow* s : area.subWindowList()) s->close();
}

// Two desks on the server: both edit one order (the first save wins, the second is told and stores nothing),
// and one turns the quotation the other is editing into an order.
class VistaPedidoServidor : public VistaPedidoTest {
 protected:
  kv::test::InstalacionPrueba::Modo modo() const override { return kv::test::InstalacionPrueba::Modo::Servidor; }
};

TEST_F(VistaPedidoServidor, DosCajasEditanElMismoPedido) {
  ASSERT_TRUE(abrir(false, 3, true));
  QPointer<kv::ventas::VistaPedido> primera = w;
  ASSERT_TRUE(abrir(false, 3, true));
  QPointer<kv::ventas::VistaPedido> segunda = w;
  // The second desk lowers line 2 to 3 units and saves first.
  celda(1, "PEDE_CANT", "3");
  e->dialogos.al_ejecutar([](QDialog*) { return 0; });
  QTest::keyClick(segunda, Qt::Key_F2);
  EXPECT_EQ(monto("SELECT PEDE_CANT FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3 AND PEDE_ITEM = 2"), Decimal(3));
  // The first desk, which read the order before that save, raises it to 9: refused, nothing of it stored.
  w = primera;
  QApplication::setActiveWindow(w);
  celda(1, "PEDE_CANT", "9");
  QTest::keyClick(primera, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("El pedido fue modificado en otro equipo después de abrirlo."));
  EXPECT_EQ(monto("SELECT PEDE_CANT FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3 AND PEDE_ITEM = 2"), Decimal(3));
  EXPECT_EQ(en_grilla(1, "PEDE_CANT"), Decimal(9)) << "its edit is kept";
  e->dialogos.responder(true);
  primera->close();
  delete primera;
  w = segunda;
}

TEST_F(VistaPedidoServidor, LaGrabacionEsperaALaOtraCajaYLuegoSeRechaza) {
  ASSERT_TRUE(abrir(false, 3, true));
  celda(1, "PEDE_CANT", "9");
  // The other desk is in the middle of its save of the same order: it holds the raised version until it commits.
  std::promise<void> tomada;
  std::thread otra_caja([&] {
    kv::Attachment otra;
    otra.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
    kv::Transaction t(otra);
    kv::ejecutar(t, "UPDATE PEDIDOS SET PEDI_VERSION = 1 WHERE PEDI_ID = 3 AND COALESCE(PEDI_VERSION, 0) = 0");
    kv::ejecutar(t, "UPDATE PEDIDOS_DETALLE SET PEDE_CANT = 2 WHERE PEDI_ID = 3 AND PEDE_ITEM = 2");
    tomada.set_value();
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t.commit();
  });
  tomada.get_future().wait();
  QTest::keyClick(w, Qt::Key_F2);
  otra_caja.join();
  EXPECT_TRUE(e->dialogos.vio("El pedido fue modificado en otro equipo después de abrirlo."));
  EXPECT_EQ(monto("SELECT PEDE_CANT FROM PEDIDOS_DETALLE WHERE PEDI_ID = 3 AND PEDE_ITEM = 2"), Decimal(2));
  e->dialogos.responder(true);
  w->close();
}

TEST_F(VistaPedidoServidor, CotizacionConvertidaPorOtraCajaMientrasSeEdita) {
  ASSERT_TRUE(abrir(true, 3));
  ASSERT_TRUE(w->en_edicion());
  celda(0, "CTDE_CANT", "8");
  {
    // The other desk makes an order of it, in its own connection.
    kv::Attachment otra;
    otra.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
    kv::Transaction t(otra);
    kv::ejecutar(t,
                 "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD) "
                 "VALUES (50, 'PE', '000050', CURRENT_DATE, '900555777', 1)");
    kv::ejecutar(t,
                 "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, "
                 "ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (1, 35, 3, 34, 50, '1002', 'UND', 6)");
    t.commit();
  }
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("La cotización ya fue convertida en otro documento y no se puede modificar."));
  EXPECT_EQ(monto("SELECT CTDE_CANT FROM COTIZACIONES_DETALLE WHERE COTI_ID = 3 AND CTDE_ITEM = 1"), Decimal(6));
  EXPECT_EQ(contar("SELECT COALESCE(COTI_VERSION, 0) FROM COTIZACIONES WHERE COTI_ID = 3"), 0);
  EXPECT_TRUE(w->isVisible());
  e->dialogos.responder(true);
  w->close();
}

}  // namespace
