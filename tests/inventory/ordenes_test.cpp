// The merchandise order view (Tfedtordenmcia) on the demo's orders, opened as a user opens it (the orders of an
// article, F4) and driven by keys and the mouse: header and lines with their sums, the money columns a refused right
// hides, the fields that change only on screen (nothing stored, closing drops them), the line amounts figured by
// calcule_totales (a table of cases), the keys (no F11), and "F11:WMS" against real HTTPS peers with the test CA:
// the access setting as a table, the `validarSalidas` message against golden bytes, each answer of the service, a
// cancelled order and the request log without credentials.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <thread>

#include "articles/existencias.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtordenmcia.h"
#include "inventory/imprordeninv.h"
#include "inventory/registro.h"
#include "platform/secretos.h"
#include "tests/inventory/oro_inventario.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/bloqueos.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::basica;
using kv::test::d;
using kv::test::Entorno;
using kv::test::oro;
using kv::test::ServidorHttpsPrueba;

namespace {

// cost, quantity, discount, VAT, consumption per unit, taxes included -> VAT, total (four decimals).
TEST(CalculeTotales, TablaDeCasos) {
  struct Caso {
    const char *costo, *cantidad, *descuento, *iva, *consumo;
    bool incluidos;
    const char *monto_iva, *total;
  } casos[] = {
      {"1000", "3", "10", "19", "0", true, "431.0924", "2700"},
      {"1000", "3", "10", "19", "0", false, "513", "3213"},
      {"1430", "24", "0", "5", "0", false, "1716", "36036"},
      {"2050", "24", "2", "19", "310", false, "7747.44", "55963.44"},  // the consumption tax is left out of VAT
      {"2050", "24", "2", "19", "310", true, "6510.4538", "48216"},
      {"0.25", "1", "0", "2", "0", false, "0.005", "0.255"},
      {"0.01", "0.5", "0", "0", "0", false, "0", "0.005"},
      {"0.0001", "0.5", "0", "0", "0", false, "0", "0"},       // a half of the fourth decimal goes to the even 0
      {"0.0003", "0.5", "0", "0", "0", false, "0", "0.0002"},  // ... and to the even 2
      {"1000", "0", "10", "19", "0", false, "0", "0"},
  };
  for (const Caso& c : casos) {
    const auto t =
        kv::inventario::calcule_totales(d(c.costo), d(c.cantidad), d(c.descuento), d(c.iva), d(c.consumo), c.incluidos);
    EXPECT_EQ(t.iva, d(c.monto_iva)) << c.costo << " x " << c.cantidad << (c.incluidos ? " incl." : "");
    EXPECT_EQ(t.total, d(c.total)) << c.costo << " x " << c.cantidad << (c.incluidos ? " incl." : "");
  }
}

class OrdenesMercancia : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>(modo_);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_inventory();
    kv::test::instalar_ca(e->dm->diraplicacion());
    // As the log-in leaves it for the demo's company.
    e->dm->principal().nit_compania = "900123456";
  }
  void TearDown() override {
    delete w.data();
    delete lista.data();
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e->dm->Ketrova, texto, p); }
  void derecho_83(bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'INVENTARIO', 83, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {si ? "S" : "N"});
  }
  void ajuste(const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES ('FACTURACION', 'PEDIDOS', 'URL WEBSERVICE WMS', ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {valor});
    e->dm->cargue_configuracion();
  }
  // The view as its opener makes it: the order's id in the hand-over field, the window through the registry.
  Tfedtordenmcia* abrir(int id = 31) {
    delete w.data();
    fdmInv->id_orden_mercancia = QString::number(id);
    w = qobject_cast<Tfedtordenmcia*>(kv::crear_ventana("Tfedtordenmcia", nullptr));
    preparar();
    return w;
  }
  void preparar() {
    if (!w) return;
    w->resize(1300, 700);
    w->show();
    QApplication::setActiveWindow(w);
    w->ajustes_wms.tiempo_limite = std::chrono::milliseconds(1500);
  }
  QWidget* control(const char* columna) { return w->findChild<QWidget*>(QString("E") + columna); }
  QString celda(int fila, const QString& campo) {
    const int c = w->CEntradaDet->nombres_campos().indexOf(campo);
    return w->GrDetentr->model()->index(fila, c).data().toString();
  }
  QStringList columnas_visibles() {
    QStringList r;
    for (const QString& n : w->CEntradaDet->nombres_campos())
      if (!w->GrDetentr->isColumnHidden(w->CEntradaDet->nombres_campos().indexOf(n))) r << n;
    return r;
  }
  // "F11:WMS" is pressed with the mouse (the button has no key); the text the view showed.
  QString pulsar_wms() {
    e->dialogos.limpiar_registro();
    QTest::mouseClick(w->AdvGlowButton2, Qt::LeftButton);
    const QStringList t = e->dialogos.textos();
    return t.isEmpty() ? QString() : t.last();
  }
  QString log() {
    QFile f(e->dm->diraplicacion() + "/Inventario/LOGRESTWMS.TXT");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }
  QVariant guardado(const char* columna, int id = 31) {
    return kv::valor_unico(e->dm->Ketrova, QString("SELECT %1 FROM ORDENES_INVENTARIO WHERE ORIN_ID = ?").arg(columna),
                           {id});
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }

  kv::test::InstalacionPrueba::Modo modo_ = kv::test::InstalacionPrueba::Modo::Embebido;
  std::unique_ptr<Entorno> e;
  QPointer<Tfedtordenmcia> w;
  QPointer<QWidget> lista;
};

// The orders of article 2001 list OI 000031 bound for the north warehouse; F4 opens its view, which shows the
// header and lines as stored, and the cashier without INVENTARIO option 83 sees article, quantity and unit and only
// the quantity's sum. The view leaves the order's id in the hand-over for its print.
TEST_F(OrdenesMercancia, SeAbreDesdeLasOrdenesDelArticuloSinLosMontos) {
  fdm->codigo_articulo_exist = "2001";
  auto* ordenes = qobject_cast<Tfordeninvart*>(kv::crear_ventana("Tfordeninvart", nullptr));
  ASSERT_TRUE(ordenes) << mensajes();
  lista = ordenes;
  ordenes->show();
  // Its one merchandise order, beside the purchase orders that bring the cola.
  ASSERT_TRUE(ordenes->COrdenes->localizar("TIPO", 18));
  EXPECT_EQ(ordenes->COrdenes->texto("NUMERO"), "000031");
  EXPECT_EQ(ordenes->COrdenes->texto("CODBOD"), "02");
  ordenes->DBGrid1->setFocus();
  QTest::keyClick(ordenes->DBGrid1, Qt::Key_F4);
  w = ordenes->findChild<Tfedtordenmcia*>();
  ASSERT_TRUE(w) << mensajes();
  preparar();
  EXPECT_EQ(fdmInv->id_orden_mercancia, "31") << "the view does not clear the hand-over";
  EXPECT_EQ(w->windowTitle(), "Consulta de ordenes de mercancía");
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes() << ": a refused right is not told";

  EXPECT_EQ(static_cast<QLineEdit*>(control("PREF_PRE"))->text(), "OI");
  EXPECT_EQ(static_cast<QLineEdit*>(control("ORIN_NUMERO"))->text(), "000031");
  EXPECT_EQ(static_cast<QLineEdit*>(control("ORIN_NOMTERC"))->text(), "TRANSPORTES & ACARREOS #1 + CIA S.A.S.");
  EXPECT_EQ(static_cast<QLineEdit*>(control("NOMBODEGA"))->text(), "BODEGA PRINCIPAL");
  EXPECT_EQ(static_cast<QComboBox*>(control("ORIN_BODDES"))->currentText(), "BODEGA NORTE");
  EXPECT_EQ(static_cast<QDateEdit*>(control("ORIN_FECHA"))->date(), guardado("ORIN_FECHA").toDate());
  EXPECT_EQ(static_cast<QDateEdit*>(control("ORIN_FECLLEGA"))->date(), guardado("ORIN_FECLLEGA").toDate());
  EXPECT_FALSE(w->CImptos->isChecked());
  EXPECT_TRUE(w->CImptos->isEnabled());
  EXPECT_EQ(w->EObs->toPlainText(), "Despachar en el camión refrigerado de la mañana.");
  EXPECT_EQ(w->CEntradaDet->registros(), 3);
  EXPECT_EQ(celda(0, "ORID_CODBAR"), "7702000400011");
  EXPECT_EQ(celda(0, "ORID_CANT"), "3.00");
  EXPECT_EQ(w->ERef->text(), "2001") << "a line entered by its bar code shows the article";
  EXPECT_EQ(w->LDescripcion->text(), "GASEOSA COLA X 400 ML");

  EXPECT_EQ(columnas_visibles(), QStringList({"ORID_CODBAR", "ORID_CANT", "ORID_UNIDAD"}));
  EXPECT_EQ(w->GrDetentr->suma("ORID_CANT")->text(), "33.00");
  EXPECT_TRUE(w->GrDetentr->suma("ORID_CANT")->isVisible());
  EXPECT_FALSE(w->GrDetentr->suma("ORID_IVAMONTO")->isVisible());
  EXPECT_FALSE(w->GrDetentr->suma("ORID_TOTAL")->isVisible());

  // No posting, no replication, no key for the send.
  EXPECT_FALSE(w->SpeedButton2->isVisible());
  EXPECT_FALSE(w->AdvGlowButton1->isVisible());
  EXPECT_EQ(w->AdvGlowButton2->text(), "F11:WMS");
  delete w.data();
  EXPECT_EQ(fdmInv->id_orden_mercancia, "31");
}

// Opened over a modal window (the orders of an article run modally from an article search), the view is a window of
// its own with the room an MDI child has: the screen less its margins (wider where its texts need it), not the size of
// its few visible columns; Enter
// there is no default button's (the send goes by the button only).
TEST_F(OrdenesMercancia, SobreUnaVentanaModalTomaLaPantalla) {
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  fdm->codigo_articulo_exist = "2001";
  QWidget* ordenes = kv::crear_ventana("Tfordeninvart", nullptr);
  ASSERT_TRUE(ordenes) << mensajes();
  QSize visto;
  e->dialogos.al_ejecutar([](QDialog* d) {
    auto* o = d->findChild<Tfordeninvart*>();
    EXPECT_TRUE(o);
    if (!o) return int(QDialog::Rejected);
    o->DBGrid1->setFocus();
    QTest::keyClick(o->DBGrid1, Qt::Key_F4);
    return int(QDialog::Accepted);
  });
  e->dialogos.al_ejecutar([&visto](QDialog* d) {
    auto* v = d->findChild<Tfedtordenmcia*>();
    EXPECT_TRUE(v);
    visto = d->size();
    if (v)
      for (QWidget* c : {static_cast<QWidget*>(v->GrDetentr), v->findChild<QWidget*>("EORIN_FECHA")})
        QTest::keyClick(c, Qt::Key_Return);
    return int(QDialog::Accepted);
  });
  kv::ejecutar_modal(ordenes);
  const QSize pantalla = QApplication::primaryScreen()->availableGeometry().size();
  // Its height the formula's; its width that too, or what its fields need to show their texts whole.
  EXPECT_EQ(visto.height(), pantalla.height() - 150);
  EXPECT_GE(visto.width(), pantalla.width() - 150);
  EXPECT_LE(visto.width(), pantalla.width());
  EXPECT_TRUE(wms.peticiones().empty());
  EXPECT_FALSE(e->dialogos.vio("WMS")) << mensajes();
}

// With option 83 every money column shows, with its sums; an order that does not exist is told and not opened.
TEST_F(OrdenesMercancia, ConElDerechoLosMontosYUnaOrdenQueNoExiste) {
  derecho_83(true);
  ASSERT_TRUE(abrir()) << mensajes();
  EXPECT_EQ(columnas_visibles(), QStringList({"ORID_CODBAR", "ORID_CANT", "ORID_UNIDAD", "ORIN_COSTO", "ORID_DTOPORC",
                                              "ORID_IVAMONTO", "ORID_TOTAL"}));
  EXPECT_EQ(celda(0, "ORIN_COSTO"), "1,000.00");
  EXPECT_EQ(celda(0, "ORID_DTOPORC"), "10.00");
  EXPECT_EQ(w->GrDetentr->suma("ORID_IVAMONTO")->text(), "9,525.00");
  EXPECT_EQ(w->GrDetentr->suma("ORID_TOTAL")->text(), "84,945.00");

  e->dialogos.limpiar_registro();
  fdmInv->id_orden_mercancia = "999";
  EXPECT_FALSE(kv::crear_ventana("Tfedtordenmcia"));
  EXPECT_EQ(e->dialogos.textos(), QStringList({"No se encuentra la orden solicitada"}));
}

// Date, arrival, destination, taxes box and a line's observation change by keys in the view and in nothing else: the
// order keeps its stored values, and the view opened again shows them.
TEST_F(OrdenesMercancia, LosCambiosQuedanEnPantalla) {
  ASSERT_TRUE(abrir());
  const QDate fecha = guardado("ORIN_FECHA").toDate();
  auto* f = static_cast<QDateEdit*>(control("ORIN_FECHA"));
  f->setFocus();
  f->setCurrentSection(QDateTimeEdit::YearSection);
  QTest::keyClick(f, Qt::Key_Up);
  EXPECT_EQ(w->CEntrada->valor("ORIN_FECHA").toDate(), fecha.addYears(1));
  auto* destino = static_cast<QComboBox*>(control("ORIN_BODDES"));
  destino->setFocus();
  QTest::keyClick(destino, Qt::Key_Up);
  EXPECT_EQ(destino->currentText(), "BODEGA PRINCIPAL");
  EXPECT_EQ(w->texto("ORIN_BODDES"), "01");
  w->CImptos->setFocus();
  QTest::keyClick(w->CImptos, Qt::Key_Space);
  EXPECT_EQ(w->texto("ORIN_IMPTOS"), "S");
  QTest::keyClick(w->GrDetentr, Qt::Key_F5);
  ASSERT_TRUE(w->AdvPanel3->isVisible());
  EXPECT_EQ(w->MemoObs->toPlainText(), "Empacar en canastas plásticas.");
  QTest::keyClick(w->MemoObs, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(w->MemoObs, " Urgente.");
  EXPECT_EQ(w->CEntradaDet->texto("ORID_OBS"), "Empacar en canastas plásticas. Urgente.");

  for (const auto& [columna, valor] :
       {std::pair{"ORIN_FECHA", QVariant(fecha)}, {"ORIN_BODDES", QVariant("02")}, {"ORIN_IMPTOS", QVariant("N")}})
    EXPECT_EQ(kv::texto_valor(guardado(columna)).trimmed(), kv::texto_valor(valor)) << columna;
  EXPECT_EQ(kv::texto_valor(kv::valor_unico(e->dm->Ketrova,
                                            "SELECT ORID_OBS FROM ORDENINVENTARIO_DETALLE WHERE ORIN_ID = 31 "
                                            "AND ORID_ITEM = 1")),
            "Empacar en canastas plásticas.");
  EXPECT_EQ(
      kv::valor_unico(e->dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 18 AND AUDI_OPER = 'U'").toInt(),
      0);

  ASSERT_TRUE(abrir());
  EXPECT_EQ(static_cast<QDateEdit*>(control("ORIN_FECHA"))->date(), fecha);
  EXPECT_EQ(static_cast<QComboBox*>(control("ORIN_BODDES"))->currentText(), "BODEGA NORTE");
  EXPECT_FALSE(w->CImptos->isChecked());
}

// A line's quantity, unit, cost or code changed in the rows figures its VAT and total again at two decimals, with
// the taxes box as the view shows it; other fields do not.
TEST_F(OrdenesMercancia, LaLineaSigueACalculeTotales) {
  ASSERT_TRUE(abrir());
  kv::ClientDataSet& l = *w->CEntradaDet;
  l.ir_a(0);
  l.editar();
  l.set_valor("ORID_DTOPORC", QVariant::fromValue(Decimal(0)));
  EXPECT_EQ(l.decimal("ORID_TOTAL"), Decimal(3213)) << "the discount alone figures nothing";
  l.set_valor("ORID_CANT", QVariant::fromValue(Decimal(3)));
  EXPECT_EQ(l.decimal("ORID_IVAMONTO"), Decimal(570));
  EXPECT_EQ(l.decimal("ORID_TOTAL"), Decimal(3570));
  l.set_valor("ORID_DTOPORC", QVariant::fromValue(Decimal(10)));
  w->CImptos->setFocus();
  QTest::keyClick(w->CImptos, Qt::Key_Space);
  l.set_valor("ORIN_COSTO", QVariant::fromValue(Decimal(1000)));
  EXPECT_EQ(l.decimal("ORID_IVAMONTO"), d("431.09"));
  EXPECT_EQ(l.decimal("ORID_TOTAL"), Decimal(2700));
  l.grabar();
  EXPECT_EQ(w->GrDetentr->suma("ORID_CANT")->text(), "33.00");
}

// F11 sends nothing and shows nothing; F5 shows and hides the line's observation, "F5:Continuar" hides it; F2 hands
// the order to its print, Shift+F6 the line's article to its additional data; a second window of the same order
// opens the same way.
TEST_F(OrdenesMercancia, Teclas) {
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  ASSERT_TRUE(abrir());
  e->dialogos.limpiar_registro();
  QTest::keyClick(w->GrDetentr, Qt::Key_F11);
  EXPECT_TRUE(wms.peticiones().empty());
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();

  QTest::keyClick(w->GrDetentr, Qt::Key_F5);
  EXPECT_TRUE(w->AdvPanel3->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_FALSE(w->AdvPanel3->isVisible());
  QTest::keyClick(w->GrDetentr, Qt::Key_F5);
  ASSERT_TRUE(w->AdvPanel3->isVisible());
  EXPECT_EQ(w->AdvGlowButton9->text(), "F5:Continuar");
  QTest::mouseClick(w->AdvGlowButton9, Qt::LeftButton);
  EXPECT_FALSE(w->AdvPanel3->isVisible());

  QStringList abiertas;
  for (const char* clase : {"Tfdatosadicart", "Tfimprordeninv"})
    kv::registrar_ventana(clase, clase, [&abiertas, clase](QWidget*) -> QWidget* {
      abiertas << QString(clase) + ":" + fdm->codigo_articulo_adic + fdmInv->id_orden_mercancia;
      fdm->codigo_articulo_adic.clear();
      fdmInv->id_orden_mercancia.clear();
      return nullptr;
    });
  fdmInv->id_orden_mercancia.clear();
  QTest::keyClick(w->GrDetentr, Qt::Key_F6, Qt::ShiftModifier);
  QTest::keyClick(w->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(abiertas, QStringList({"Tfdatosadicart:2001", "Tfimprordeninv:31"}));
}

// The view at the main window's size: every text readable, no mnemonic repeated.
TEST_F(OrdenesMercancia, VentanaLegible) {
  ASSERT_TRUE(abrir());
  w->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(w), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
}

// The setting as a table: address, user and password split at the first two "|" (a third one belongs to the
// password); one "|", a leading "|" or nothing sends nothing and says the service is not configured.
TEST_F(OrdenesMercancia, ElAjusteComoTabla) {
  ServidorHttpsPrueba wms;
  const QString url = wms.url("/ws/Salidas");
  const QString sin_servicio =
      "La orden no se envió al WMS: el servicio no está configurado (\"URL WEBSERVICE WMS\" debe tener "
      "dirección|usuario|clave).";
  struct Caso {
    QString ajuste;
    const char* autorizacion;  // nullptr: nothing sent
  } casos[] = {
      {url + "|bodega|Cl4ve|Wms", "bodega:Cl4ve|Wms"},
      {url + "|bodega", nullptr},
      {"|bodega|Cl4veWms", nullptr},
      {"", nullptr},
      {url + "|bodega|Cl4veWms", "bodega:Cl4veWms"},
  };
  ASSERT_TRUE(abrir());
  size_t enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste.toStdString());
    ajuste(c.ajuste);
    if (c.autorizacion) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
    const QString visto = pulsar_wms();
    const auto p = wms.peticiones();
    if (!c.autorizacion) {
      EXPECT_EQ(visto, sin_servicio);
      EXPECT_EQ(p.size(), enviados);
      continue;
    }
    ASSERT_EQ(p.size(), ++enviados);
    EXPECT_EQ(visto, "Pedido correctamente enviado al WMS");
    EXPECT_EQ(p.back().linea, "POST /ws/Salidas HTTP/1.1");
    EXPECT_EQ(p.back().cabecera("Authorization"), basica(c.autorizacion));
    EXPECT_EQ(p.back().cabecera("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(p.back().cabecera("User-Agent"), "Mozilla/4.0");
    EXPECT_EQ(p.back().cabecera("Accept"), "*.*");
  }
  EXPECT_EQ(log().count("Enviar ORDEN INVENTARIO OI000031"), static_cast<int>(enviados));
}

// OI 000031 sent with its date changed to 7 March 2026 and the destination chosen on screen, one line of an article
// whose code holds "&" and half a unit: the carrier's name cleaned, the company as recipient, the carrier's city of
// five digits with " - ", the quantities with the installation's separator. Nothing of it is stored. The order
// without lines sends no `detalles`; a third party without city takes the service's defaults.
TEST_F(OrdenesMercancia, ElMensajeContraLosBytesDeOro) {
  const kv::test::CarpetasAjustes ajustes;  // no separator set: ","
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  sql("UPDATE ORDENES_INVENTARIO SET ORIN_BODDES = NULL WHERE ORIN_ID = 31");
  sql("UPDATE ORDENINVENTARIO_DETALLE SET ARTI_COD = 'P&G-10', ORID_CANT = 2.5 WHERE ORIN_ID = 31 AND ORID_ITEM = 3");
  for (int i = 0; i < 3; ++i) wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  ASSERT_TRUE(abrir());
  auto* f = static_cast<QDateEdit*>(control("ORIN_FECHA"));
  f->setFocus();
  f->setSelectedSection(QDateTimeEdit::YearSection);
  QTest::keyClicks(f, "20260307");
  ASSERT_EQ(f->date(), QDate(2026, 3, 7));
  auto* destino = static_cast<QComboBox*>(control("ORIN_BODDES"));
  destino->setFocus();
  QTest::keyClick(destino, Qt::Key_Down);
  QTest::keyClick(destino, Qt::Key_Down);
  ASSERT_EQ(destino->currentText(), "BODEGA NORTE");
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  ASSERT_EQ(wms.peticiones().size(), 1u);
  EXPECT_EQ(wms.peticiones()[0].cuerpo.toStdString(), oro("OI000031_validarSalidas.xml").toStdString());
  EXPECT_TRUE(guardado("ORIN_BODDES").isNull());
  EXPECT_NE(guardado("ORIN_FECHA").toDate(), QDate(2026, 3, 7));

  // The separator the installation names.
  kv::test::CarpetasAjustes::escribir(ajustes.usuario, "[WMS]\nSeparadorDecimal=.\n");
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  EXPECT_TRUE(wms.peticiones()[1].cuerpo.contains("<cantidad>2.5</cantidad> </detalles> </arreglo_salidas>"));

  sql("UPDATE TERCEROS SET CIUD_COD = NULL WHERE TERC_NIT = '79123456'");
  sql("UPDATE ORDENES_INVENTARIO SET ORIN_FECHA = '2026-03-09' WHERE ORIN_ID = 32");
  ASSERT_TRUE(abrir(32));
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  ASSERT_EQ(wms.peticiones().size(), 3u);
  EXPECT_EQ(wms.peticiones()[2].cuerpo.toStdString(), oro("OI000032_validarSalidas.xml").toStdString());

  // A company without its own third-party row: no e-mail nor address, the order's third party as the contact.
  e->dm->principal().nit_compania = "900999999";
  wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  ASSERT_EQ(wms.peticiones().size(), 4u);
  EXPECT_TRUE(wms.peticiones()[3].cuerpo.contains(
      "<email></email> <contacto>JUAN CARLOS PEREZ GOMEZ</contacto> <tipo_salida>C</tipo_salida>"));
  EXPECT_TRUE(wms.peticiones()[3].cuerpo.contains("<campo4></campo4> <direccion></direccion>"));

  // A third party with its city but no country: the whole location by default, the city's department too.
  e->dm->principal().nit_compania = "900123456";
  sql("UPDATE TERCEROS SET CIUD_COD = '11001', PAIS_ID = NULL WHERE TERC_NIT = '79123456'");
  wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  EXPECT_EQ(pulsar_wms(), "Pedido correctamente enviado al WMS");
  ASSERT_EQ(wms.peticiones().size(), 5u);
  EXPECT_EQ(wms.peticiones()[4].cuerpo, wms.peticiones()[2].cuerpo);
}

// Each answer of the service as the user is told it, transport failures included; a cancelled order is not sent.
// The log holds every exchange, never the password or the authorisation.
TEST_F(OrdenesMercancia, CadaRespuestaDelServicioYElRegistroSinCredenciales) {
  ServidorHttpsPrueba wms;
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  ASSERT_TRUE(abrir());
  struct Caso {
    ServidorHttpsPrueba::Respuesta respuesta;
    QString visto;
  } casos[] = {
      {{.cuerpo = "<r><estado>OK</estado><mensaje>Recibida</mensaje></r>"}, "Pedido correctamente enviado al WMS"},
      {{.estado = 201, .cuerpo = "<r><estado>ERROR</estado><mensaje>Bodega &quot;02&quot; cerrada</mensaje></r>"},
       "WMS:Bodega \"02\" cerrada"},
      {{.cuerpo = "<r><estado>PENDIENTE</estado></r>"}, "WMS: el servicio no aceptó la orden y no dijo por qué."},
      {{.estado = 500, .cuerpo = "<f><mensaje>Articulo 4001 no existe</mensaje></f>"}, "Articulo 4001 no existe"},
      {{.estado = 500}, "El WMS respondió 500 Internal Server Error sin mensaje."},
      {{.estado = 401}, "El WMS respondió 401 Unauthorized sin mensaje."},
  };
  for (const Caso& c : casos) {
    wms.responder(c.respuesta);
    EXPECT_EQ(pulsar_wms(), c.visto);
    EXPECT_EQ(wms.peticiones().back().cabecera("Authorization"), basica("bodega:Cl4veWms"));
  }
  EXPECT_EQ(wms.peticiones().size(), std::size(casos));

  ServidorHttpsPrueba lento;
  lento.responder({.sin_respuesta = true});
  ajuste(lento.url("/ws") + "|bodega|Cl4veWms");
  EXPECT_TRUE(pulsar_wms().startsWith("No se pudo enviar la orden al WMS: "));
  ServidorHttpsPrueba ajeno(ServidorHttpsPrueba::Certificado::NoConfiable);
  ajuste(ajeno.url("/ws") + "|bodega|Cl4veWms");
  EXPECT_TRUE(pulsar_wms().startsWith("No se pudo enviar la orden al WMS: "));
  EXPECT_TRUE(ajeno.peticiones().empty());
  ajuste("http://127.0.0.1:1/ws|bodega|Cl4veWms");
  EXPECT_EQ(pulsar_wms(), "La orden no se envió al WMS: la dirección del servicio debe empezar por https://");

  const QString l = log();
  EXPECT_EQ(l.count("Enviar ORDEN INVENTARIO OI000031"), static_cast<int>(std::size(casos)) + 3);
  EXPECT_TRUE(l.contains("Request done, StatusCode 401")) << l.toStdString();
  EXPECT_TRUE(l.contains("Request failed: Error: ")) << l.toStdString();
  EXPECT_FALSE(l.contains("Cl4veWms"));
  EXPECT_FALSE(l.contains(QByteArray("bodega:Cl4veWms").toBase64()));

  // A cancelled order is not handed to the warehouse.
  ajuste(wms.url("/ws") + "|bodega|Cl4veWms");
  sql("UPDATE ORDENES_INVENTARIO SET ORIN_ANULADO = 'S' WHERE ORIN_ID = 31");
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(w->anulado->isVisible());
  EXPECT_EQ(pulsar_wms(), "La orden está anulada: no se envía al WMS.");
  EXPECT_EQ(wms.peticiones().size(), std::size(casos));
}

class OrdenesMercanciaServidor : public OrdenesMercancia {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    modo_ = kv::test::InstalacionPrueba::Modo::Servidor;
    OrdenesMercancia::SetUp();
  }
};

// Two desks print OI 000031 at once (the demo counts its copies): this desk waits for the other's count, then counts
// its own; no lock error reaches the user and both copies are counted.
TEST_F(OrdenesMercanciaServidor, DosEquiposImprimenLaOrdenYCuentanDosCopias) {
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "ADMIN", e->clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "EXECUTE PROCEDURE INCREMENTE_NROCOPIA(18, 31)");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  fdmInv->id_orden_mercancia = "31";
  QPointer<Tfimprordeninv> impresion = qobject_cast<Tfimprordeninv*>(kv::crear_ventana("Tfimprordeninv"));
  ASSERT_TRUE(impresion) << mensajes();
  const QString pdf = impresion->generar_pdf();
  confirma.join();
  delete impresion.data();
  EXPECT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << mensajes();
  EXPECT_EQ(kv::valor_unico(e->dm->Ketrova,
                            "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 18 AND "
                            "CPDO_IDDOC = 31")
                .toInt(),
            2);
}

}  // namespace
