// The prints of stored orders, quotations and payment vouchers on the demo documents, opened through the window
// registry with their hand-over fields set, driven by keys, written as PDF and read back or printed to the test
// CUPS queues: the items of each vocabulary, the copies with the second printer and the warehouse printouts (jobs,
// "printed" marks and copy counter), the stamps, the missing layout and F10, the order key (its mapped values and a
// value that would change the SQL), the shortage of a quotation, the voucher's one walk, the notice and the e-mail
// to a local SMTP server, the order notification to a local HTTPS peer, and two desks printing one order.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <thread>

#include "data/barra_estado.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "sales/documento_venta.h"
#include "sales/imprbonopago.h"
#include "sales/imprcotizacion.h"
#include "sales/imprpedido.h"
#include "sales/mensajeria.h"
#include "sales/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::Entorno;
using kv::test::LectorPdf;
using kv::ventas::DocumentoVenta;

namespace {

struct ItemPedido {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next line of the layout
  int largo = 80;
  int letra = 0;
  QString liquida = "N";
};

class ImprVentas : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
  }
  void TearDown() override {
    delete pedido.data();
    delete cotizacion.data();
    delete bono.data();
  }

  // A layout of `tipo` and `prefijo`: one item a line, 40 units apart, in the order given.
  void formato(int tipo, const QString& prefijo, const std::vector<ItemPedido>& items, int nroitems = 20,
               int entrelinea = 40, const QString& paginas = "S") {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t),
                   {tipo, prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE) VALUES (?, ?, ?, ?, ?, 'Arial', 9)",
                 {tipo, prefijo, nroitems, paginas, entrelinea});
    int y = 60, n = 0;
    for (const ItemPedido& i : items) {
      kv::ejecutar(
          e.dm->Ketrova,
          "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
          "DAFO_LONG, DAFO_FSIZE, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, "
          "?, ?, ?, ?, ?, '0', ?)",
          {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.letra, i.repite, i.liquida, ++n});
      y += 40;
    }
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  Tfimprpedido* abrir_pedido(int id) {
    fdmfact->id_pedido_impr = QString::number(id);
    pedido = qobject_cast<Tfimprpedido*>(kv::crear_ventana("Tfimprpedido", nullptr));
    EXPECT_TRUE(fdmfact->id_pedido_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (pedido) pedido->show();
    return pedido;
  }
  Tfimprcotizacion* abrir_cotizacion(int id) {
    fdmfact->id_cotizacion_impr = QString::number(id);
    cotizacion = qobject_cast<Tfimprcotizacion*>(kv::crear_ventana("Tfimprcotizacion", nullptr));
    if (cotizacion) cotizacion->show();
    return cotizacion;
  }
  Tfimprbonopago* abrir_bono(int id) {
    fdmfact->id_bono_impr = QString::number(id);
    bono = qobject_cast<Tfimprbonopago*>(kv::crear_ventana("Tfimprbonopago", nullptr));
    if (bono) bono->show();
    return bono;
  }
  // The window's PDF-only run, read back.
  LectorPdf pdf(kv::impresion::VentanaImpresion* w) {
    const QString ruta = w->generar_pdf();
    return LectorPdf(ruta.isEmpty() ? e.inst.ruta(w->nombre_pdf + ".PDF") : ruta);
  }
  int copias(int tipo, int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = ? AND "
                           "CPDO_IDDOC = ?",
                           {tipo, id})
        .toInt();
  }
  int marcas(int tipo, int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = ? AND AUDI_IDDOC = ? AND AUDI_OPER = 'I'",
                           {tipo, id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }
  // Order `id` of the hardware store with `lineas` lines of article 1001 in warehouse 01.
  void pedido_de(int id, int lineas, const QString& fecha = "CURRENT_DATE") {
    kv::ejecutar(e.dm->Ketrova,
                 QString("INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD) "
                         "VALUES (?, 'PE', ?, %1, '800123456', 1)")
                     .arg(fecha),
                 {id, QString("%1").arg(id, 6, 10, QChar('0'))});
    for (int i = 1; i <= lineas; ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, "
                   "PEDE_PRUNIT) VALUES (?, ?, '1001', '01', 'UND', ?, 1000)",
                   {id, i, i});
  }

  Entorno e;
  QPointer<Tfimprpedido> pedido;
  QPointer<Tfimprcotizacion> cotizacion;
  QPointer<Tfimprbonopago> bono;
};

// Item name to the text printed, for the demo order PE 000001 (from quotation CO 000001, lines in 01 and 02).
TEST_F(ImprVentas, ItemsDelPedido) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_NIVRIES = 2, ARTI_MEDCONTR = 'S' WHERE ARTI_COD = '1001'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE PEDIDOS_DETALLE SET PEDE_TIVA = 5 WHERE PEDI_ID = 1 AND PEDE_ITEM = 2");
  struct Caso {
    ItemPedido item;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {{"PREFIJO"}, "PE"},
      {{"NUMERO COMPLETO BARRAS"}, "*PE000001*"},
      {{"TERCERO NOMBRE"}, "FERRETERIA EL TORNILLO S.A.S."},
      {{"COTIZACION"}, "CO000001"},
      {{"CONSECUTIVO CLIENTE"}, "1/1"},
      {{"TIPO ENTREGA"}, "ENTREGA EN BODEGA DEL CLIENTE"},
      {{"PEDIDO CANAL"}, "VENTA DIRECTA"},
      {{"ENTREGAR A"}, "ALMACENISTA"},
      {{"ORDEN CLIENTE"}, "OC-4471"},
      {{"NOMBRE COPIA"}, "ORIGINAL"},
      {{"TOTAL FACTURA", "N", 1400}, "75,400"},
      {{"SUMA CANTIDADES", "N", 1400}, "14"},
      {{"ARTICULO NIVEL RIESGO", "S", 100, 900}, "IIA RIESGO MODERADO"},
      {{"ARTICULO CONTROLADO", "S", 600, 900}, "S"},
      {{"NOMBRE BODEGA ITEM", "S", 800, 900}, "BODEGA NORTE"},
  };
  std::vector<ItemPedido> items;
  for (const auto& c : casos) items.push_back(c.item);
  items.push_back({"NUMERO RENGLON", "S", 1450, 900, 4});
  items.push_back({"TARIFA IVA", "S", 1100, 900, 30});
  formato(34, "PE", items);
  ASSERT_NE(abrir_pedido(1), nullptr) << mensajes();
  LectorPdf p = pdf(pedido);
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString todo = p.renglones(0).join(" / ");
  for (const auto& c : casos)
    EXPECT_TRUE(todo.contains(c.esperado)) << c.item.dato.toStdString() << " in " << todo.toStdString();
  EXPECT_EQ(p.contar(0, "IIA RIESGO MODERADO"), 1) << "only article 1001 has a level";
  EXPECT_TRUE(p.buscar(0, "2").has_value()) << "the second line's running number";
  EXPECT_EQ(pedido->nombre_pdf, "Pedido No PE000001");
  EXPECT_EQ(marcas(238, 1), 1) << "a PDF-only run writes its mark";
}

// 7 lines on a layout of 3 lines a page: pages of 3, 3 and 1 lines, "PASAN" 100 units left of the total on the
// first two, the running line number going on, the closing items once on the last page; with FORM_PAGINAS 'N'
// only 3 lines print.
TEST_F(ImprVentas, TresLineasPorPaginaConPasan) {
  pedido_de(50, 7);
  formato(34, "PE",
          {{"NUMERO PAGINA", "N", 100, 60, 4},
           {"NUMERO RENGLON", "S", 100, 300, 4},
           {"CANTIDAD", "S", 600, 300, 10},
           {"TOTAL FACTURA", "N", 1400, 1800, 15, 0, "S"}},
          3, 40);
  // Letter paper: 8.5 inches over 1500 units is 0.0057 an inch a unit, rounded to four places.
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATOS SET FORM_PAPELAN = 8.5, FORM_PAPELAL = 11 WHERE TIDO_COD = 34 AND PREF_PRE = 'PE'");
  ASSERT_NE(abrir_pedido(50), nullptr) << mensajes();
  LectorPdf p = pdf(pedido);
  ASSERT_EQ(p.paginas(), 3) << mensajes();
  EXPECT_EQ(p.renglones(0).value(0), "1");
  EXPECT_EQ(p.renglones(2).value(0), "3");
  for (int pagina : {0, 1}) {
    auto pasan = p.buscar(pagina, "PASAN");
    ASSERT_TRUE(pasan.has_value()) << pagina;
    // 1300 layout units × 0.0057 inches at 72 points each
    EXPECT_NEAR(pasan->left(), 1300 * 0.0057 * 72, 1.0);
  }
  EXPECT_FALSE(p.buscar(2, "PASAN").has_value());
  EXPECT_TRUE(p.buscar(2, "7").has_value()) << p.renglones(2).join(" / ").toStdString();
  EXPECT_TRUE(p.buscar(2, "28,000").has_value()) << "the total, once, on the last page";
  EXPECT_FALSE(p.buscar(0, "28,000").has_value());
  delete pedido.data();

  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_PAGINAS = 'N' WHERE TIDO_COD = 34 AND PREF_PRE = 'PE'");
  ASSERT_NE(abrir_pedido(50), nullptr);
  LectorPdf q = pdf(pedido);
  ASSERT_EQ(q.paginas(), 1);
  EXPECT_TRUE(q.buscar(0, "3").has_value());
  EXPECT_FALSE(q.buscar(0, "4").has_value()) << "the rows beyond the page are left out";
}

// Copies, the second printer and the warehouse printouts on real queues: the jobs each queue receives, one mark per
// copy that printed, one count per printout.
TEST_F(ImprVentas, CopiasSegundaImpresoraYBodegas) {
  ColaCruda primera, segunda;
  ASSERT_TRUE(primera.creada && segunda.creada);
  e.inst.escribir_archivo("impresoras.cfg",
                          "1," + primera.nombre.toUtf8() + "\r\n2," + segunda.nombre.toUtf8() + "\r\n");
  configurar("FACTURACION", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(34, "PE", {{"PREFIJO"}, {"NUMERO PAGINA", "N", 1400, 60, 4}, {"BODEGA ITEM", "S", 100, 300, 2}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 34");

  struct Caso {
    int copias;
    bool segunda;
    bool por_bodega;
    int trabajos_primera, trabajos_segunda, marcas, cuenta;
  };
  const std::vector<Caso> casos = {
      {3, false, false, 3, 0, 3, 3},
      {2, true, false, 2, 2, 2, 4},
      {1, false, true, 2, 0, 1, 2},
  };
  int marcas_antes = marcas(238, 1), cuenta_antes = copias(34, 1);
  for (const Caso& c : casos) {
    configurar("FACTURACION", "PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA", c.segunda ? "2" : "Predeterminada");
    ASSERT_NE(abrir_pedido(1), nullptr) << mensajes();
    pedido->Copias->setValue(c.copias);
    if (c.por_bodega) {
      pedido->ckpagina->setChecked(true);
      pedido->bodini->setCurrentIndex(pedido->bodini->findData("01"));
      pedido->Bodfin->setCurrentIndex(pedido->Bodfin->findData("03"));
    }
    QTest::keyClick(pedido, Qt::Key_F2);
    EXPECT_EQ(mensajes(), "");
    std::vector<QString> hojas;
    for (int i = 0; i < c.trabajos_primera; ++i) {
      auto t = primera.siguiente();
      ASSERT_TRUE(t && t->valido()) << c.copias << " job " << i;
      hojas.push_back(t->renglones(0).join(" / "));
    }
    for (int i = 0; i < c.trabajos_segunda; ++i) ASSERT_TRUE(segunda.siguiente()) << "second printer job " << i;
    EXPECT_FALSE(primera.siguiente(500)) << "no more jobs";
    EXPECT_FALSE(segunda.siguiente(500));
    if (c.por_bodega) {
      // Each warehouse's printout starts at page 1 with its own lines, in the order of the warehouses' names.
      EXPECT_EQ(hojas[0], "PE 1 / 02");
      EXPECT_EQ(hojas[1], "PE 1 / 01");
    } else {
      EXPECT_EQ(hojas[0], "PE 1 / 01 / 02");
    }
    EXPECT_EQ(marcas(238, 1) - marcas_antes, c.marcas);
    EXPECT_EQ(copias(34, 1) - cuenta_antes, c.cuenta);
    marcas_antes = marcas(238, 1);
    cuenta_antes = copias(34, 1);
    EXPECT_FALSE(pedido->isVisible()) << "closes after printing";
    delete pedido.data();
  }
}

// The warehouse printouts rendered for the e-mail: one PDF holds both warehouses, each from page 1; a range without
// lines prints nothing and writes no mark.
TEST_F(ImprVentas, UnPdfConTodasLasBodegas) {
  formato(34, "PE", {{"NUMERO PAGINA", "N", 1400, 60, 4}, {"BODEGA ITEM", "S", 100, 300, 2}});
  ASSERT_NE(abrir_pedido(1), nullptr);
  pedido->ckpagina->setChecked(true);
  LectorPdf p = pdf(pedido);
  ASSERT_EQ(p.paginas(), 2) << mensajes();
  EXPECT_EQ(p.renglones(0), (QStringList{"1", "02"})) << "BODEGA NORTE before BODEGA PRINCIPAL";
  EXPECT_EQ(p.renglones(1), (QStringList{"1", "01"}));
  const int antes = marcas(238, 1);
  pedido->bodini->setCurrentIndex(pedido->bodini->findData("02"));
  pedido->Bodfin->setCurrentIndex(pedido->Bodfin->findData("02"));
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM PEDIDOS_DETALLE WHERE PEDI_ID = 1 AND BODE_COD = '02'");
  EXPECT_TRUE(pedido->generar_pdf().isEmpty());
  EXPECT_EQ(marcas(238, 1), antes) << "no lines in the range: no mark";
}

// An order whose prefix has no layout: the message once per copy, no mark, no count; F10 prints on '0000' and the
// window keeps it for the next F2.
TEST_F(ImprVentas, SinFormatoPorCopiaYF10) {
  configurar("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 34 AND PREF_PRE = 'PE'");
  formato(34, "0000", {{"PREFIJO"}, {"NUMERO"}});
  ASSERT_NE(abrir_pedido(1), nullptr);
  pedido->Copias->setValue(2);
  pedido->solo_pdf = true;
  QTest::keyClick(pedido, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(),
            (QStringList{"No se encontró el formato de impresión.", "No se encontró el formato de impresión."}));
  EXPECT_EQ(marcas(238, 1), 0);
  EXPECT_EQ(copias(34, 1), 0);
  e.dialogos.limpiar_registro();
  QTest::keyClick(pedido, Qt::Key_F10);
  EXPECT_EQ(mensajes(), "");
  EXPECT_EQ(marcas(238, 1), 2);
  QTest::keyClick(pedido, Qt::Key_F2);
  EXPECT_EQ(mensajes(), "") << "F10 chose '0000' for the window's life";
  EXPECT_EQ(marcas(238, 1), 4);
  EXPECT_TRUE(pedido->isVisible()) << "the window waits for more copies";
}

// The stamps over the page: cancelled, invoiced through a delivery note, only delivered.
TEST_F(ImprVentas, SellosDelPedido) {
  auto bmp = [&](const char* nombre, QColor color) {
    QImage i(20, 20, QImage::Format_RGB32);
    i.fill(color);
    ASSERT_TRUE(i.save(e.inst.ruta(nombre), "BMP"));
  };
  bmp("anulado.bmp", Qt::red);
  bmp("facturado.bmp", Qt::green);
  bmp("remisionado.bmp", Qt::blue);
  formato(34, "PE", {{"PREFIJO", "N", 100, 1000}, {"IMAGEN FACTURADO", "N", 100, 1000}});
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT) "
               "VALUES (900, 'RM', '000900', CURRENT_DATE, '800123456')");
  // The colour that dominates the stamped area: "rojo", "verde", "azul" or "blanco".
  auto color = [&](int id) -> QString {
    if (!abrir_pedido(id)) return "sin ventana";
    LectorPdf p = pdf(pedido);
    const QColor c = p.imagen(0, 50).pixelColor(200, 200);
    delete pedido.data();
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200) return "blanco";
    if (c.red() > 200) return "rojo";
    if (c.green() > 200) return "verde";
    if (c.blue() > 200) return "azul";
    return c.name();
  };
  EXPECT_EQ(color(2), "rojo") << "the cancelled order";
  EXPECT_EQ(color(1), "blanco") << "nothing took the order over";
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, "
               "COFA_CANTCR) VALUES (1, 34, 1, 32, 900, 10)");
  EXPECT_EQ(color(1), "azul") << "only delivered";
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, "
               "COFA_CANTCR) VALUES (1, 32, 900, 31, 60, 10)");
  EXPECT_EQ(color(1), "verde") << "invoiced through its delivery note";
}

// The order key: its mapped values, a list of the rows' own columns, and values that would change the SQL.
TEST(OrdenItems, ValoresDeLaConfiguracion) {
  const QStringList columnas = {"ITEM", "CODBAR", "ARTIDES", "GRUPO", "BODEGA", "STAND", "CANT"};
  struct Caso {
    const char* valor;
    DocumentoVenta doc;
    std::optional<QString> orden;
  };
  const std::vector<Caso> casos = {
      {"", DocumentoVenta::Pedido, "ITEM"},
      {"NO", DocumentoVenta::Pedido, "ITEM"},
      {"SI", DocumentoVenta::Cotizacion, "CODBAR"},
      {"DESCRIPCION", DocumentoVenta::Pedido, "ARTIDES"},
      {"GRUPO", DocumentoVenta::Cotizacion, "GRUPO, ARTIDES"},
      {"STAND", DocumentoVenta::Pedido, "BODEGA, STAND, ARTIDES"},
      {"STAND", DocumentoVenta::Cotizacion, "STAND"},
      {"cant desc, item", DocumentoVenta::Pedido, "CANT DESC, ITEM"},
      {"ITEM; DELETE FROM PEDIDOS", DocumentoVenta::Pedido, std::nullopt},
      {"ITEM, (SELECT 1 FROM RDB$DATABASE)", DocumentoVenta::Pedido, std::nullopt},
      {"PRECIO", DocumentoVenta::Pedido, std::nullopt},
      {"ITEM --", DocumentoVenta::Pedido, std::nullopt},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(kv::ventas::orden_items_documento(c.valor, c.doc, columnas), c.orden) << c.valor;
}

TEST_F(ImprVentas, OrdenPorConfiguracionYValorInyectado) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE PEDIDOS_DETALLE SET PEDE_DESC = 'ZETA' WHERE PEDI_ID = 1 AND PEDE_ITEM = 1");
  formato(34, "PE", {{"ARTICULO DESCRIPCION", "S", 100, 300, 30}});
  configurar("FACTURACION", "PEDIDOS", "ORDENAR ITEMS POR CODIGO DE ARTICULO", "DESCRIPCION");
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_EQ(pdf(pedido).renglones(0), (QStringList{"CAFE MOLIDO TOSTADO X 500 G", "ZETA"}));
  delete pedido.data();

  configurar("FACTURACION", "PEDIDOS", "ORDENAR ITEMS POR CODIGO DE ARTICULO", "ITEM; DELETE FROM PEDIDOS_DETALLE");
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_TRUE(e.dialogos.vio("\"ORDENAR ITEMS POR CODIGO DE ARTICULO\"")) << mensajes();
  EXPECT_EQ(pdf(pedido).renglones(0), (QStringList{"ZETA", "CAFE MOLIDO TOSTADO X 500 G"})) << "line order";
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM PEDIDOS_DETALLE WHERE PEDI_ID = 1").toInt(), 2);
}

// The quotation: the shortage per line, the order's two quotations joined, F10 then F2 keeping '0000', its mark.
TEST_F(ImprVentas, CotizacionFaltanteYF10) {
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 35 AND PREF_PRE = 'CO'");
  formato(35, "0000",
          {{"DIAS VENCE"},
           {"ARTICULO CODIGO", "S", 100, 300, 10},
           {"CANTIDAD FALTANTE", "S", 800, 300, 10},
           {"TOTAL FACTURA", "N", 1400, 1800, 15, 0, "S"}});
  configurar("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  ASSERT_NE(abrir_cotizacion(1), nullptr) << mensajes();
  cotizacion->solo_pdf = true;
  QTest::keyClick(cotizacion, Qt::Key_F2);
  EXPECT_EQ(mensajes(), "No se encontró el formato de impresión.");
  EXPECT_EQ(marcas(239, 1), 0);
  cotizacion->solo_pdf = false;
  e.dialogos.limpiar_registro();
  // A paper print of the quotation always offers the print options: the user accepts them.
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Accepted); });
  QTest::keyClick(cotizacion, Qt::Key_F10);
  EXPECT_EQ(marcas(239, 1), 1) << mensajes();
  // 1001: 10 quoted, 10 ordered, nothing missing and zeros not printed; 1002: 6 quoted, 4 ordered.
  LectorPdf p = pdf(cotizacion);
  EXPECT_EQ(p.renglones(0), (QStringList{"15", "1001", "1002 2", "100,600"}));
  EXPECT_EQ(marcas(239, 1), 2);
  EXPECT_EQ(cotizacion->nombre_pdf, "Cotizacion No CO000001");

  // A second quotation crossed to the order: the order prints both.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO COTIZACIONES (COTI_ID, PREF_PRE, COTI_NUMERO, COTI_FECHA, TERC_NIT) "
               "VALUES (2, 'CO', '000002', CURRENT_DATE, '800123456')");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES, "
               "ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (1, 35, 2, 34, 1, '1001', 'UND', 1)");
  formato(34, "PE", {{"COTIZACION", "N", 100, 60, 30}});
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_EQ(pdf(pedido).renglones(0), QStringList{"CO000001,CO000002"});
}

// The payment voucher: one walk of its layout (a closing item and a moving item print once, at their own place),
// the zero amount printed, the invoice it refers to, Alt+F2 ignored and F4 closing.
TEST_F(ImprVentas, BonoDePago) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE BONOS_PAGO SET BOPA_MONTO = 0 WHERE BOPA_ID = 1");
  formato(69, "BP",
          {{"NUMERO"}, {"NUMERO FACTURA"}, {"MONTO", "N", 1400, 300, 15, 0, "S"}, {"FECHA", "N", 100, 400, 10, 0, "S"}},
          0);
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATO_DATOS SET DAFO_POSYVAR = 'S', DAFO_FORMATO = '2' WHERE TIDO_COD = 69");
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 69");
  ASSERT_NE(abrir_bono(1), nullptr) << mensajes();
  QTest::keyClick(bono, Qt::Key_F2, Qt::AltModifier);
  EXPECT_TRUE(bono->isVisible()) << "Alt alone held: nothing";
  EXPECT_FALSE(cola.siguiente(500));
  QTest::keyClick(bono, Qt::Key_F2);
  EXPECT_FALSE(bono->isVisible()) << "closes after printing";
  auto p = cola.siguiente();
  ASSERT_TRUE(p && p->valido()) << mensajes();
  ASSERT_EQ(p->paginas(), 1);
  const QStringList r = p->renglones(0);
  EXPECT_EQ(r.value(0), "000001");
  EXPECT_EQ(r.value(1), "FV00000009");
  EXPECT_TRUE(r.value(2).endsWith("0.00")) << r.join(" / ").toStdString();
  EXPECT_EQ(r.size(), 4);
  delete bono.data();
  ASSERT_NE(abrir_bono(1), nullptr);
  QTest::keyClick(bono, Qt::Key_F4);
  EXPECT_FALSE(bono->isVisible()) << "F4 closes like Esc";
}

// The notice at opening and F12 against a local SMTP server with STARTTLS and the test CA.
TEST_F(ImprVentas, AvisoYCorreoDelPedido) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  kv::test::instalar_ca(e.dm->diraplicacion());
  configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
             "archivo@empresa.co");
  configurar("FACTURACION", "GENERAL", "ENVIAR COPIA DEL DOCUMENTO AL CORREO ELECTRONICO DEL VENDEDOR", "SI");
  configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "SI");
  formato(34, "PE", {{"TERCERO NOMBRE"}, {"TOTAL FACTURA", "N", 1400}});
  // Without the user's account the order says which part is missing, never a password.
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_TRUE(e.dialogos.vio("Debe configurar una cuenta de correo para el usuario. mail:")) << mensajes();
  delete pedido.data();

  kv::ejecutar(e.dm->Ketrova,
               "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
               "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
  kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET CLIE_NOTIFICA = NULL WHERE TERC_NIT = '800123456'");
  e.dialogos.limpiar_registro();
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_EQ(mensajes(),
            "Debe configurar una cuenta de correo para notificar al cliente (pestaña de instrucciones "
            "al editar el cliente).");
  delete pedido.data();

  kv::ejecutar(e.dm->Ketrova,
               "UPDATE CLIENTES SET CLIE_NOTIFICA = 'avisos@eltornillo.com.co' WHERE TERC_NIT = '800123456'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE VENDEDORES SET VEND_EMAIL = 'vendedor1@empresa.co' WHERE VEND_COD = 1");
  e.dialogos.limpiar_registro();
  ASSERT_NE(abrir_pedido(1), nullptr);
  auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(m[0]["to"].toString(), "avisos@eltornillo.com.co");
  EXPECT_EQ(m[0]["cc"].toString(), "archivo@empresa.co");
  EXPECT_TRUE(m[0]["subject"].toString().endsWith(" - PEDIDO No PE000001"));
  EXPECT_TRUE(m[0]["cuerpo"].toString().startsWith("Adjunto pedido expedido a su nombre, por valor de 75,400.0"))
      << m[0]["cuerpo"].toString().toStdString();
  EXPECT_TRUE(pedido->isVisible()) << "the window opens after its notice";

  QTest::mouseClick(pedido->AdvGlowButton1, Qt::LeftButton);
  m = smtp.mensajes();
  ASSERT_EQ(m.size(), 2u) << mensajes();
  EXPECT_EQ(m[1]["to"].toString(), "compras@eltornillo.com.co");
  EXPECT_EQ(m[1]["cc"].toString(), "vendedor1@empresa.co") << "the salesperson, never the configured copy";
  EXPECT_TRUE(m[1]["subject"].toString().endsWith("-PEDIDO No PE000001"));
  const QJsonArray adjuntos = m[1]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(adjuntos[0]["nombre"].toString(), "Pedido No PE000001.PDF");
  EXPECT_FALSE(pedido->solo_pdf);
  EXPECT_TRUE(pedido->isVisible()) << "open after the e-mail";
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-5521"));
}

// F7: the order notification to a local HTTPS peer, golden body bytes, a refused token renewed once; a customer
// without a number is told in the status bar.
TEST_F(ImprVentas, NotificacionDelPedidoPorMensajeria) {
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  kv::ventas::olvidar_token_mensajeria();
  e.dm->principal().nit_compania = "900111222";
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
               {QString(R"({"email":"tienda@empresa.co","password":"x"})")});
  configurar("GENERAL", "GENERAL", "PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP", "57");
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = '3104567890' WHERE TERC_NIT = '800123456'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE PEDIDOS_DETALLE SET PEDE_PRUNIT = 2500.05 WHERE PEDI_ID = 1 AND PEDE_ITEM = 1");
  formato(34, "PE", {{"PREFIJO"}});
  using R = kv::test::ServidorHttpsPrueba::Respuesta;
  const R login{.estado = 200, .cuerpo = R"({"status":"SUCCESS","token":"tok-1"})"};
  peer.responder(login);
  peer.responder({.estado = 401, .cuerpo = "{}"});
  peer.responder({.estado = 200, .cuerpo = R"({"status":"SUCCESS","token":"tok-2"})"});
  peer.responder({.estado = 201, .cuerpo = "{}"});
  ASSERT_NE(abrir_pedido(1), nullptr);
  QTest::mouseClick(pedido->AdvGlowButton2, Qt::LeftButton);
  EXPECT_EQ(mensajes(), "Mensaje enviado al móvil 573104567890");
  const auto p = peer.peticiones();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[3].linea, "POST /send-message/order-notification HTTP/1.1");
  EXPECT_EQ(p[3].cabecera("Authorization"), "Bearer tok-2");
  QFile f(e.inst.ruta("Pedido No PE000001.PDF"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray esperado = R"({ "clientId": "900111222", "phone": "573104567890", "orderNumber": "PE000001", )"
                              R"("amount": 75400.5, "fileName": "Pedido No PE000001.PDF", "pdfBase64": ")" +
                              f.readAll().toBase64() + R"(" })";
  EXPECT_EQ(p[3].cuerpo, esperado);
  EXPECT_FALSE(pedido->solo_pdf);

  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = NULL WHERE TERC_NIT = '800123456'");
  e.dialogos.limpiar_registro();
  QTest::mouseClick(pedido->AdvGlowButton2, Qt::LeftButton);
  EXPECT_EQ(mensajes(), "");
  EXPECT_TRUE(e.dm->barra()->texto().contains("no tiene un número de Whatsapp"))
      << e.dm->barra()->texto().toStdString();
  EXPECT_EQ(peer.peticiones().size(), 4u);
}

TEST(MensajeriaCotizacion, CuerpoEnElOrdenDelServicio) {
  EXPECT_EQ(
      kv::ventas::cuerpo_mensaje_cotizacion("900111222", "573104567890", "CO000001", "Cotizacion No CO000001.PDF",
                                            "%PDF"),
      QByteArray(R"({ "clientId": "900111222", "phone": "573104567890", "message": "Estimado cliente, adjunto )"
                 R"(la cotización No. CO000001 generada a su nombre. Quedamos a su disposición para atenderlo.", )"
                 R"("fileName": "Cotizacion No CO000001.PDF", "pdfBase64": "JVBERg==" })"));
}

// Two desks on the server print the same order at once, the other one holding the copy counter's row in an open
// transaction for a moment: every print counted and marked, no lock error shown.
TEST(ImprVentasServidor, DosPuestosImprimenElMismoPedido) {
  KV_REQUIERE_SERVIDOR();
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_sales();
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
               "('FACTURACION', 'DOCUMENTOS', 'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.', 'SI') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  e.dm->cargue_configuracion();
  std::string falla;
  std::thread otro([&] {
    try {
      kv::Attachment att;
      att.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
      // The other desk counts as the program does: a conflict with this desk is waited for and tried again.
      for (int i = 0; i < 5; ++i) {
        for (int intento = 1;; ++intento) {
          try {
            kv::Transaction t(att);
            kv::ejecutar(t, "EXECUTE PROCEDURE INCREMENTE_NROCOPIA(34, 1)");
            kv::ejecutar(t,
                         "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (238, 1, 'I', "
                         "'PE000001')");
            QThread::msleep(50);  // the other desk's work inside its transaction, which this desk meets
            t.commit();
            break;
          } catch (const kv::DbError& ex) {
            if (!ex.es_conflicto() || intento >= 20) throw;
          }
        }
      }
    } catch (const std::exception& ex) {
      falla = ex.what();
    }
  });
  for (int i = 0; i < 5; ++i) {
    fdmfact->id_pedido_impr = "1";
    QPointer<Tfimprpedido> w = qobject_cast<Tfimprpedido*>(kv::crear_ventana("Tfimprpedido", nullptr));
    ASSERT_TRUE(w);
    w->show();
    EXPECT_FALSE(w->generar_pdf().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
    delete w.data();
  }
  otro.join();
  EXPECT_EQ(falla, "");
  EXPECT_EQ(e.dialogos.textos().join(" | ").toStdString(), "");
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 34 AND "
                            "CPDO_IDDOC = 1")
                .toInt(),
            10);
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 238 AND AUDI_IDDOC = 1").toInt(),
      10);
}

}  // namespace

namespace {

// The QR symbol and the photo of each order line, decoded from the page: the QR's text is the line's data with
// CR LF line ends and the article's address; the photo fills its DAFO_LONG × DAFO_FSIZE box.
TEST_F(ImprVentas, QrYFotoPorLinea) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_URL = 'https://tienda.co/1001' WHERE ARTI_COD = '1001'");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE PEDIDOS_DETALLE SET PEDE_CODBAR = '7701001', PEDE_REFERENCIA = 'REF-9' "
               "WHERE PEDI_ID = 1 AND PEDE_ITEM = 1");
  QImage rojo(40, 40, QImage::Format_RGB32);
  rojo.fill(Qt::red);
  QByteArray jpg;
  {
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rojo.save(&b, "JPG"));
  }
  kv::ejecutar(e.dm->Ketrova, "INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN) VALUES ('1001', 1, ?)",
               {jpg});
  formato(34, "PE", {{"QR ARTICULO", "S", 100, 300, 300, 300}, {"ARTICULO FOTO", "S", 1000, 300, 200, 100}}, 2, 700);
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATOS SET FORM_PAPELAN = 8.5, FORM_PAPELAL = 11 WHERE TIDO_COD = 34 AND PREF_PRE = 'PE'");
  ASSERT_NE(abrir_pedido(1), nullptr);
  LectorPdf p = pdf(pedido);
  ASSERT_TRUE(p.valido()) << mensajes();
  const QImage pagina = p.imagen(0, 300);
  QStringList qrs;
  for (const auto& c : kv::test::leer_codigos(pagina))
    if (c.tipo == "QR-Code") qrs << c.texto;
  const QString fecha = QDate::currentDate().toString("yyyy/MM/dd");
  EXPECT_TRUE(
      qrs.contains("Codigo=1001\nDescripcion=ARROZ BLANCO X 500 G\nUnidad=UND\nBarras=7701001\n"
                   "Grupo=ABARROTES\nMarca=KETROVA\nValor=2500.00\nFecha=" +
                   fecha + "\nObservaciones=REF-9\nhttps://tienda.co/1001"))
      << qrs.join(" | ").toStdString();
  EXPECT_EQ(qrs.size(), 2) << "one symbol a line";
  // The photo of line 1: red inside its box (X 1000 to 1200, Y 300 to 400 units); line 2's article has none.
  const QColor c = pagina.pixelColor(int(1100 * 0.0057 * 300), int(350 * 0.0055 * 300));
  EXPECT_GT(c.red(), 200);
  EXPECT_LT(c.green(), 80);
  const QColor otra = pagina.pixelColor(int(1100 * 0.0057 * 300), int(1050 * 0.0055 * 300));
  EXPECT_GT(otra.green(), 200) << "no photo on line 2";
}

// A print the user cancels in the print-options dialog writes no mark and counts no copy.
TEST_F(ImprVentas, DialogoCanceladoNoMarcaNiCuenta) {
  configurar("FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  configurar("FACTURACION", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(34, "PE", {{"PREFIJO"}});
  ASSERT_NE(abrir_pedido(1), nullptr);
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  QTest::keyClick(pedido, Qt::Key_F2);
  EXPECT_EQ(marcas(238, 1), 0);
  EXPECT_EQ(copias(34, 1), 0);
}

// F7 against a peer whose certificate the installation does not trust: refused, nothing sent.
TEST_F(ImprVentas, MensajeriaConCertificadoNoConfiable) {
  kv::test::ServidorHttpsPrueba peer(kv::test::ServidorHttpsPrueba::Certificado::NoConfiable);
  kv::test::instalar_ca(e.inst.directorio());
  kv::secretos().guardar("MENSAJERIA", "DIRECCION", peer.url(""));
  kv::ventas::olvidar_token_mensajeria();
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_DATOS) VALUES (500, 1, 'I', ?)",
               {QString(R"({"email":"tienda@empresa.co","password":"x"})")});
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_FAX = '+573104567890' WHERE TERC_NIT = '800123456'");
  formato(34, "PE", {{"PREFIJO"}});
  ASSERT_NE(abrir_pedido(1), nullptr);
  QTest::mouseClick(pedido->AdvGlowButton2, Qt::LeftButton);
  EXPECT_TRUE(QString::fromStdString(mensajes()).startsWith("Login error:")) << mensajes();
  EXPECT_TRUE(peer.peticiones().empty());
  EXPECT_TRUE(pedido->isVisible());
}

// The windows at the main window's size: every text readable, no mnemonic repeated; the quotation's notice with
// an incomplete account says only the short text.
TEST_F(ImprVentas, VentanasLegiblesYAvisoDeCotizacion) {
  configurar("FACTURACION", "DOCUMENTOS", "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO", "SI");
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_EQ(kv::test::textos_cortados(pedido), QStringList());
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(pedido).empty());
  EXPECT_EQ(pedido->focusProxy(), pedido->Bodfin);
  e.dialogos.limpiar_registro();
  ASSERT_NE(abrir_cotizacion(1), nullptr);
  EXPECT_EQ(mensajes(), "Debe configurar una cuenta de correo para el usuario.");
  EXPECT_EQ(kv::test::textos_cortados(cotizacion), QStringList());
  ASSERT_NE(abrir_bono(1), nullptr);
  EXPECT_EQ(kv::test::textos_cortados(bono), QStringList());
}

}  // namespace

namespace {

// The text and number rules of the scheme on the order's layout: DAFO_INI and DAFO_LONG cut a text, DAFO_LONG 0
// prints nothing, a zero amount prints only with "IMPRIMIR CANTIDADES Y PRECIOS EN CERO", an amount ends at its x.
TEST_F(ImprVentas, CortesDeTextoYReglaDelCero) {
  formato(34, "PE",
          {{"TERCERO NOMBRE", "N", 100, 60, 2},
           {"NIT", "N", 100, 100, 0},
           {"DESCUENTO PIE MONTO", "N", 1400, 140, 15},
           {"TOTAL FACTURA", "N", 1000, 180, 15}});
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATO_DATOS SET DAFO_INI = 3 WHERE TIDO_COD = 34 AND PREF_PRE = 'PE' AND "
               "DAFO_DATO = 'TERCERO NOMBRE'");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATOS SET FORM_PAPELAN = 8.5, FORM_PAPELAL = 11 WHERE TIDO_COD = 34 AND PREF_PRE = 'PE'");
  ASSERT_NE(abrir_pedido(1), nullptr);
  LectorPdf p = pdf(pedido);
  EXPECT_EQ(p.renglones(0), (QStringList{"RR", "75,400"})) << "FERRETERIA from its third letter, two letters";
  const auto total = p.buscar(0, "75,400");
  ASSERT_TRUE(total);
  EXPECT_NEAR(total->right(), 1000 * 0.0057 * 72, 1.5) << "right-aligned at its x";
  delete pedido.data();

  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR CANTIDADES Y PRECIOS EN CERO", "SI");
  ASSERT_NE(abrir_pedido(1), nullptr);
  EXPECT_EQ(pdf(pedido).renglones(0), (QStringList{"RR", "0", "75,400"}));
}

}  // namespace
