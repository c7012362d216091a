// The delivery-note print and the backorder print on the demo note RM 000003 (from orders PE 000901 and PE 000902,
// lines in warehouses 01 and 02) and its backorder PN 000001, opened through the window registry with the hand-over
// fields set, driven by keys, written as PDF and read back or printed to the test CUPS queues: the items of the
// note, the pages with "PASAN", the copies with the second printer and their marks, the backorder after each copy,
// the delivery orders per warehouse, the labels window, a cancelled options dialog, and two desks at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/extras_factura.h"
#include "sales/imprpendiente.h"
#include "sales/imprremision.h"
#include "sales/items_remision.h"
#include "sales/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

struct ItemRemision {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next line of the layout
  int largo = 80;
  QString liquida = "N";
  QString posyvar = "N";
  QString cortar = "S";
  QString justifica;
};

class ImprRemision : public ::testing::Test {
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
    delete remision.data();
    delete pendiente.data();
  }

  void formato(int tipo, const QString& prefijo, const std::vector<ItemRemision>& items, int nroitems = 20,
               const QString& paginas = "S") {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t),
                   {tipo, prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE, FORM_PAPELAN, FORM_PAPELAL) VALUES (?, ?, ?, ?, 40, 'Arial', 9, 8.5, 11)",
                 {tipo, prefijo, nroitems, paginas});
    int y = 60, n = 0;
    for (const ItemRemision& i : items) {
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_CORTARPALABRAS, DAFO_JUSTIFICA, "
                   "DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, ?, '0', ?)",
                   {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.repite, i.liquida, i.posyvar, i.cortar,
                    i.justifica.isEmpty() ? QVariant() : QVariant(i.justifica), ++n});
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
  Tfimprremision* abrir_remision(int id) {
    fdmfact->id_remision_impr = QString::number(id);
    remision = qobject_cast<Tfimprremision*>(kv::crear_ventana("Tfimprremision", nullptr));
    EXPECT_TRUE(fdmfact->id_remision_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (remision) remision->show();
    return remision;
  }
  Tfimprpendiente* abrir_pendiente(const QString& id, bool solo = true) {
    fdmfact->id_pendiente_impr = id;
    fdmfact->solo_pendientes_impr = solo;
    pendiente = qobject_cast<Tfimprpendiente*>(kv::crear_ventana("Tfimprpendiente", nullptr));
    if (pendiente) pendiente->show();
    return pendiente;
  }
  LectorPdf pdf(kv::impresion::VentanaImpresion* w) {
    const QString ruta = w->generar_pdf();
    return LectorPdf(ruta.isEmpty() ? e.inst.ruta(w->nombre_pdf + ".PDF") : ruta);
  }
  int marcas(int id = 3) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 232 AND AUDI_IDDOC = ? AND AUDI_OPER = 'I'",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }
  // Delivery note `id` of the hardware store with `lineas` lines of article 1001 in warehouse 01.
  void remision_de(int id, int lineas) {
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT) VALUES (?, 'RM', "
                 "?, CURRENT_DATE, '800123456')",
                 {id, QString("%1").arg(id, 6, 10, QChar('0'))});
    for (int i = 1; i <= lineas; ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, "
                   "RVDE_CANT, RVDE_PRUNIT) VALUES (?, ?, '1001', '01', 'UND', ?, 1000)",
                   {id, i, i});
  }

  Entorno e;
  QPointer<Tfimprremision> remision;
  QPointer<Tfimprpendiente> pendiente;
};

TEST(NumeroCompletoBarras, RellenaAseisSinCortar) {
  struct Caso {
    QString prefijo, numero, esperado;
  };
  for (const Caso& c : std::vector<Caso>{{"RM", "123", "*RM000123*"},
                                         {"RM", "000123", "*RM000123*"},
                                         {"R", "1234567", "*R1234567*"},
                                         {"", "", "*000000*"}})
    EXPECT_EQ(kv::ventas::numero_completo_barras(c.prefijo, c.numero), c.esperado) << c.numero.toStdString();
}

// Item name to the text printed for the demo note: crossings, consolidated orders, look-ups and the zero rule.
TEST_F(ImprRemision, ItemsDeLaRemision) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_NIVRIES = 2 WHERE ARTI_COD = '1001'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_FACTURA = 'FV77' WHERE REVT_ID = 3");
  kv::ejecutar(e.dm->Ketrova, "UPDATE PEDIDOS SET PEDI_DIRENTR = 'CALLE 60 # 9-15' WHERE PEDI_ID = 903");
  struct Caso {
    ItemRemision item;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {{"NUMERO COMPLETO BARRAS"}, "*RM000003*"},
      {{"TERCERO NOMBRE"}, "SUPERMERCADO LA ESQUINA LTDA"},
      {{"ORDEN CLIENTE"}, "OC-5120,OC-5121"},
      {{"PEDIDO"}, "PE000901,PE000902"},
      {{"FACTURA"}, "FV77"},
      {{"PENDIENTE"}, "PN000001"},
      {{"FORMA ENTREGA"}, "ENTREGA EN BODEGA DEL CLIENTE"},
      {{"DIRECCION ENTREGA PEDIDO"}, "CALLE 60 # 9-15"},
      {{"CONDUCTOR VEHICULO"}, "800123456"},  // the demo's vehicle V01
      {{"NOMBRE CONDUCTOR VEHICULO"}, "FERRETERIA EL TORNILLO"},
      {{"TOTAL FACTURA", "N", 1400}, "54,700"},
      {{"SUMA CANTIDADES", "N", 1400}, "15"},
      {{"ARTICULO NIVEL RIESGO", "S", 100, 900}, "IIA RIESGO MODERADO"},
      {{"NOMBRE BODEGA ITEM", "S", 800, 900}, "BODEGA NORTE"},
  };
  std::vector<ItemRemision> items;
  for (const auto& c : casos) items.push_back(c.item);
  items.push_back({"DESCUENTO ITEM MONTO", "S", 1450, 900, 10});
  formato(32, "RM", items);
  ASSERT_NE(abrir_remision(3), nullptr) << mensajes();
  remision->ckpend->setChecked(false);
  LectorPdf p = pdf(remision);
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString todo = p.renglones(0).join(" / ");
  for (const auto& c : casos)
    EXPECT_TRUE(todo.contains(c.esperado)) << c.item.dato.toStdString() << " in " << todo.toStdString();
  EXPECT_EQ(p.contar(0, "IIA RIESGO MODERADO"), 1) << "only article 1001 has a level";
  EXPECT_EQ(p.contar(0, "0"), 0) << "a zero discount prints nothing: " << todo.toStdString();
  delete remision.data();

  // The invoice crossed with the note replaces the column; the zero prints with the setting.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
               "COFA_IDDES, ARTI_COD, COFA_CANTCR) SELECT 950, 1, 32, 3, 31, FACT_ID, '1001', 10 FROM FACTURAS WHERE "
               "PREF_PRE = 'FV' AND FACT_NUMERO = '00000009'");
  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR CANTIDADES Y PRECIOS EN CERO", "SI");
  ASSERT_NE(abrir_remision(3), nullptr);
  remision->ckpend->setChecked(false);
  LectorPdf q = pdf(remision);
  const QString otra = q.renglones(0).join(" / ");
  EXPECT_TRUE(otra.contains("FV00000009")) << otra.toStdString();
  EXPECT_FALSE(otra.contains("FV77"));
  EXPECT_EQ(q.contar(0, "0"), 3) << "one zero discount per line: " << otra.toStdString();
}

// The demo's own layout as shipped: RM 000003 prints its customer, its orders and the driver of its vehicle.
TEST_F(ImprRemision, LaRemisionDelDemoConSuConductor) {
  ASSERT_NE(abrir_remision(3), nullptr) << mensajes();
  remision->ckpend->setChecked(false);
  LectorPdf p = pdf(remision);
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString todo = p.renglones(0).join(" / ");
  for (const char* esperado :
       {"*RM000003*", "SUPERMERCADO LA ESQUINA LTDA", "PE000901,PE000902", "800123456", "FERRETERIA EL TORNILLO"})
    EXPECT_TRUE(todo.contains(esperado)) << esperado << " in " << todo.toStdString();
}

// 25 lines at 10 a page: three pages, "PASAN" on the first two only when the total item is 5 characters or more,
// and the closing total once on the last page, moved down by that page's lines.
TEST_F(ImprRemision, PaginasPasanYCierre) {
  remision_de(50, 25);
  for (const int largo : {15, 4}) {
    formato(32, "RM",
            {{"NUMERO PAGINA", "N", 100, 60, 4},
             {"ARTICULO CODIGO", "S", 100, 300, 10},
             {"CANTIDAD", "S", 600, 300, 10},
             {"TOTAL FACTURA", "N", 1400, 800, largo, "S", "S"}},
            10);
    ASSERT_NE(abrir_remision(50), nullptr) << mensajes();
    LectorPdf p = pdf(remision);
    ASSERT_EQ(p.paginas(), 3) << mensajes();
    for (int pagina : {0, 1})
      EXPECT_EQ(p.buscar(pagina, "PASAN").has_value(), largo >= 5) << pagina << " largo " << largo;
    EXPECT_FALSE(p.buscar(2, "PASAN").has_value());
    EXPECT_TRUE(p.buscar(2, "25").has_value());
    const auto total = p.buscar(2, "325,000");
    ASSERT_TRUE(total.has_value()) << p.renglones(2).join(" / ").toStdString();
    EXPECT_FALSE(p.buscar(0, "325,000").has_value());
    // 800 + 5 lines × 40 units, × 11 inches / 2000 units, at 72 points an inch (a line is 15.8 points).
    EXPECT_NEAR(total->top(), (800 + 5 * 40) * 0.0055 * 72, 10.0);
    delete remision.data();
  }
}

// Copies on the layout's printer and on the second printer: the jobs each queue gets and one mark per copy.
// The second desk prints the same note at the same time on its own connection: every mark is kept.
TEST_F(ImprRemision, CopiasSegundaImpresoraYMarcas) {
  ColaCruda primera, segunda;
  ASSERT_TRUE(primera.creada && segunda.creada);
  e.inst.escribir_archivo("impresoras.cfg",
                          "1," + primera.nombre.toUtf8() + "\r\n2," + segunda.nombre.toUtf8() + "\r\n");
  formato(32, "RM", {{"PREFIJO"}, {"NUMERO PAGINA", "N", 1400, 60, 4}, {"ARTICULO CODIGO", "S", 100, 300, 10}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 32 AND PREF_PRE = 'RM'");
  struct Caso {
    int copias;
    bool segunda;
    int trabajos_primera, trabajos_segunda;
  };
  for (const Caso& c : std::vector<Caso>{{3, false, 3, 0}, {2, true, 2, 2}}) {
    configurar("FACTURACION", "REMISIONES", "CODIGO DE LA SEGUNDA IMPRESORA", c.segunda ? "2" : "Predeterminada");
    const int antes = marcas();
    ASSERT_NE(abrir_remision(3), nullptr) << mensajes();
    remision->ckpend->setChecked(false);
    remision->Copias->setValue(c.copias);
    QTest::keyClick(remision, Qt::Key_F2);
    EXPECT_EQ(mensajes(), "");
    for (int i = 0; i < c.trabajos_primera; ++i) {
      auto t = primera.siguiente();
      ASSERT_TRUE(t && t->valido()) << "job " << i;
      EXPECT_EQ(t->renglones(0).join(" / "), "RM 1 / 1001 / 1002 / 2004");
    }
    for (int i = 0; i < c.trabajos_segunda; ++i) ASSERT_TRUE(segunda.siguiente()) << "second printer job " << i;
    EXPECT_FALSE(primera.siguiente(500));
    EXPECT_FALSE(segunda.siguiente(500));
    EXPECT_EQ(marcas() - antes, c.copias);
    EXPECT_FALSE(remision->isVisible()) << "closes after printing";
    delete remision.data();
  }
}

// The backorder after each copy: only the lines still pending, its own layout, "PAGINAS TOTALES" over the pending
// lines; without a pending crossing the box is hidden and nothing opens.
TEST_F(ImprRemision, PendienteDespuesDeCadaCopia) {
  configurar("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  formato(32, "RM", {{"PREFIJO"}});
  formato(40, "PN",
          {{"PREFIJO"},
           {"PAGINAS TOTALES", "N", 600, 60, 4},
           {"ARTICULO CODIGO", "S", 100, 300, 10},
           {"CANTIDAD PENDIENTE", "S", 600, 300, 10}});
  ASSERT_NE(abrir_remision(3), nullptr) << mensajes();
  ASSERT_TRUE(remision->ckpend->isVisible());
  ASSERT_TRUE(remision->ckpend->isChecked());
  remision->Copias->setValue(2);
  std::vector<QStringList> hojas;
  for (int i = 0; i < 2; ++i)
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = d->findChild<Tfimprpendiente*>();
      if (!w && qobject_cast<Tfimprpendiente*>(d)) w = qobject_cast<Tfimprpendiente*>(d);
      EXPECT_NE(w, nullptr) << "the backorder window opens";
      if (w) {
        LectorPdf p(w->generar_pdf());
        hojas.push_back(p.renglones(0));
      }
      return int(QDialog::Accepted);
    });
  remision->solo_pdf = true;
  QTest::keyClick(remision, Qt::Key_F2);
  remision->solo_pdf = false;
  ASSERT_EQ(hojas.size(), 2u) << mensajes();
  EXPECT_EQ(hojas[0], (QStringList{"PN 1", "1002 2"})) << hojas[0].join(" / ").toStdString();
  EXPECT_EQ(marcas(), 2);
  delete remision.data();

  kv::ejecutar(e.dm->Ketrova, "UPDATE CONSOLIDADO_FALTANTES SET COFA_CANTCR = 0 WHERE COFA_TIPOORI = 40");
  ASSERT_NE(abrir_remision(3), nullptr);
  EXPECT_FALSE(remision->ckpend->isVisible()) << "nothing pending: no box";
}

// The backorder window by itself: 25 pending lines at 10 a page are three pages; given no id it says so and stays
// closed; F10 prints on the general layout and keeps it.
TEST_F(ImprRemision, VentanaDelPendiente) {
  for (int i = 3; i <= 25; ++i)
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO PENDIENTE_VENTAS_DETALLE (PEND_ID, PEVD_ITEM, ARTI_COD, BODE_COD, PEVD_UNIDAD, "
                 "PEVD_CANT, PEVD_PRUNIT) VALUES (1, ?, '2004', '01', 'UND', 1, 100)",
                 {i});
  formato(40, "PN",
          {{"PAGINAS TOTALES", "N", 600, 60, 4},
           {"CANTIDAD PENDIENTE", "S", 600, 300, 10},
           {"TOTAL PENDIENTE", "N", 1400, 1800, 15, "S"}},
          10);
  ASSERT_NE(abrir_pendiente("1"), nullptr) << mensajes();
  LectorPdf p = pdf(pendiente);
  ASSERT_EQ(p.paginas(), 3) << "24 pending lines (1001 is delivered)";
  EXPECT_EQ(p.renglones(0).value(0), "3");
  EXPECT_TRUE(p.buscar(0, "PASAN").has_value());
  EXPECT_FALSE(p.buscar(2, "PASAN").has_value());
  delete pendiente.data();

  EXPECT_EQ(abrir_pendiente(""), nullptr);
  EXPECT_EQ(mensajes(), "No hay un pendiente por entregar para imprimir.");
  e.dialogos.limpiar_registro();

  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 40 AND PREF_PRE = 'PN'");
  formato(40, "0000", {{"NUMERO"}});
  configurar("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  ASSERT_NE(abrir_pendiente("1"), nullptr);
  pendiente->solo_pdf = true;
  QTest::keyClick(pendiente, Qt::Key_F2);
  EXPECT_EQ(mensajes(), "No se encontró el formato de impresión.");
  e.dialogos.limpiar_registro();
  QTest::keyClick(pendiente, Qt::Key_F10);
  EXPECT_EQ(mensajes(), "");
  EXPECT_TRUE(QFile::exists(e.inst.ruta(pendiente->nombre_pdf + ".PDF")));
}

// One delivery order per warehouse with a layout, on paper even while the note renders its PDF: each with only its
// own lines; the word cut at 20 and the right-aligned item of the order's text routine.
TEST_F(ImprRemision, OrdenesDeEntregaPorBodega) {
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar("FACTURACION", "REMISIONES", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE REMISIONES_VENTA_DETALLE SET RVDE_DESC = 'TORNILLO GALVANIZADO DE TRES "
               "PUL' WHERE REVT_ID = 3 AND RVDE_ITEM = 1");
  formato(32, "RM", {{"PREFIJO"}});
  for (const QString b : {"01", "02"}) {
    formato(331, b,
            {{"BODEGA"},
             {"ARTICULO CODIGO", "S", 100, 300, 10},
             {"ARTICULO DESCRIPCION", "S", 300, 300, 20, "N", "N", "N"},
             {"CANTIDAD", "S", 1400, 300, 10, "N", "N", "S", "D"}});
    kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 331 AND PREF_PRE = ?", {b});
  }
  ASSERT_NE(abrir_remision(3), nullptr) << mensajes();
  ASSERT_TRUE(remision->ckOrden->isVisible() && remision->ckOrden->isChecked());
  remision->ckpend->setChecked(false);
  LectorPdf nota = pdf(remision);
  ASSERT_TRUE(nota.valido()) << mensajes();
  auto primera = cola.siguiente();
  auto segunda = cola.siguiente();
  ASSERT_TRUE(primera && segunda) << mensajes();
  QStringList hojas{primera->renglones(0).join(" / "), segunda->renglones(0).join(" / ")};
  hojas.sort();
  // "BODEGA" is the note's own warehouse on every order; the lines are the warehouse's.
  EXPECT_EQ(hojas[0], "01 / 1001 TORNILLO GALVANIZADO 10 / 2004 CANASTA RETORNABLE 3") << hojas[0].toStdString();
  EXPECT_EQ(hojas[1], "01 / 1002 CAFE MOLIDO TOSTADO 2") << hojas[1].toStdString();
  EXPECT_FALSE(cola.siguiente(500));

  // Only 01 has its layout now: one order.
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 331 AND PREF_PRE = '02'");
  remision->generar_pdf();
  auto sola = cola.siguiente();
  ASSERT_TRUE(sola);
  EXPECT_TRUE(sola->renglones(0).join(" / ").contains("1001")) << "warehouse 01's order";
  EXPECT_FALSE(cola.siguiente(500));
}

// A cancelled options dialog: no mark, no backorder, no delivery orders, no labels for that copy.
TEST_F(ImprRemision, DialogoCanceladoNoSigue) {
  configurar("FACTURACION", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "SI");
  configurar("FACTURACION", "REMISIONES", "GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS", "SI");
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_IMPLABF = 'S' WHERE ARTI_COD = '1001'");
  formato(32, "RM", {{"PREFIJO"}});
  ASSERT_NE(abrir_remision(3), nullptr);
  ASSERT_TRUE(remision->ckpend->isChecked());
  int dialogos = 0;
  e.dialogos.al_ejecutar([&](QDialog*) {
    ++dialogos;
    return int(QDialog::Rejected);
  });
  QTest::keyClick(remision, Qt::Key_F2);
  EXPECT_EQ(dialogos, 1) << "only the options dialog: no backorder, order or labels window";
  EXPECT_EQ(marcas(), 0);
}

// After a printed copy the labels window opens through the registry with the note's marked articles and title.
TEST_F(ImprRemision, RotulosDeArticulosMarcados) {
  configurar("FACTURACION", "FACTURAS", "IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS", "SI");
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_IMPLABF = 'S' WHERE ARTI_COD = '1001'");
  formato(32, "RM", {{"PREFIJO"}});
  ASSERT_NE(abrir_remision(3), nullptr);
  remision->ckpend->setChecked(false);
  // The articles area is not linked into this program: a window under the labels window's class name takes
  // what the print hands over, as the real one reads it in its creation.
  QString id, titulo;
  kv::registrar_ventana("Tfimprarticulo", "Rótulos", [&](QWidget* padre) -> QWidget* {
    id = fdmfact->id_remision_impr;
    titulo = fdmArt->titulo_rotulos;
    auto* d = new QDialog(padre);
    d->setObjectName("fimprarticulo");
    return d;
  });
  QString clase;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    clase = d->objectName();
    return int(QDialog::Accepted);
  });
  remision->solo_pdf = true;
  QTest::keyClick(remision, Qt::Key_F2);
  EXPECT_EQ(clase, "fimprarticulo") << mensajes();
  EXPECT_EQ(id, "3");
  EXPECT_EQ(titulo, "RM000003 SUPERMERCADO LA ESQUINA LTDA");
  EXPECT_TRUE(fdmfact->id_remision_impr.isEmpty()) << "the hand-over field is cleared after the window";
  kv::registrar_ventana("Tfimprarticulo", "Rótulos");
}

// A copies setting that is not a whole number of 1 or more starts the box at 1 and names the key.
TEST_F(ImprRemision, CopiasPredeterminadasInvalidas) {
  for (const QString valor : {"0", "dos", "3"}) {
    configurar("FACTURACION", "REMISIONES", "NUMERO DE COPIAS A IMPRIMIR DE FORMA PREDETERMINADA", valor);
    ASSERT_NE(abrir_remision(3), nullptr);
    EXPECT_EQ(remision->Copias->value(), valor == "3" ? 3 : 1);
    if (valor != "3") {
      EXPECT_TRUE(fdm->barra()->texto().contains("NUMERO DE COPIAS A IMPRIMIR DE FORMA PREDETERMINADA"))
          << fdm->barra()->texto().toStdString();
    }
    delete remision.data();
  }
}

}  // namespace

namespace {

// Two desks on the server print the same note at once: the second desk's mark, written in a transaction still
// open while the first desk prints its copies, neither waits on nor is lost to the first; every mark is kept.
TEST(ImprRemisionServidor, DosCajasMarcanLaMismaRemision) {
  KV_REQUIERE_SERVIDOR();
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  Entorno e(kv::test::InstalacionPrueba::Modo::Servidor);
  e.conectar("CAJERO");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_sales();
  e.dm->modulo = "FACTURACION";
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  kv::Transaction t(otra);
  kv::ejecutar(t, "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (232, 3, 'I', 'RM000003')");

  fdmfact->id_remision_impr = "3";
  QPointer<Tfimprremision> w = qobject_cast<Tfimprremision*>(kv::crear_ventana("Tfimprremision", nullptr));
  ASSERT_NE(w, nullptr);
  w->ckpend->setChecked(false);
  w->Copias->setValue(2);
  EXPECT_FALSE(w->generar_pdf().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(e.dialogos.textos(), QStringList()) << "no lock error";
  t.commit();
  EXPECT_EQ(
      kv::valor_unico(e.dm->Ketrova,
                      "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 232 AND AUDI_IDDOC = 3 AND AUDI_OPER = 'I'")
          .toInt(),
      3);
  delete w.data();
}

}  // namespace

namespace {

// Faults that must end cleanly: a layout with no room for a line says the engine's message once for all copies and
// marks nothing; a photo that is no picture prints nothing and is said once.
TEST_F(ImprRemision, SinLugarYFotoQueNoEsImagen) {
  formato(32, "RM", {{"PREFIJO"}, {"ARTICULO CODIGO", "S", 100, 300, 10}}, 0);
  ASSERT_NE(abrir_remision(3), nullptr);
  remision->ckpend->setChecked(false);
  remision->Copias->setValue(2);
  remision->solo_pdf = true;
  QTest::keyClick(remision, Qt::Key_F2);
  remision->solo_pdf = false;
  EXPECT_EQ(e.dialogos.textos().size(), 1) << mensajes();
  EXPECT_EQ(marcas(), 0);
  delete remision.data();
  e.dialogos.limpiar_registro();

  kv::ejecutar(e.dm->Ketrova, "INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN) VALUES ('1001', 0, ?)",
               {QByteArray("esto no es una imagen")});
  formato(32, "RM", {{"PREFIJO"}, {"ARTICULO CODIGO", "S", 100, 300, 10}, {"ARTICULO FOTO", "S", 600, 300, 60}});
  ASSERT_NE(abrir_remision(3), nullptr);
  remision->ckpend->setChecked(false);
  remision->Copias->setValue(2);
  LectorPdf p = pdf(remision);
  ASSERT_TRUE(p.valido()) << mensajes();
  EXPECT_EQ(p.renglones(0).join(" / "), "RM / 1001 / 1002 / 2004");
  const QString barra = fdm->barra()->texto();
  EXPECT_EQ(barra.count("no es una imagen"), 1) << barra.toStdString();
}

}  // namespace

namespace {

// A memo of observations in the opening pass that runs past the page continues after "PASAN" and is printed once:
// the continuation page's opening pass does not start it again, and the run ends.
TEST_F(ImprRemision, MemoDelEncabezadoUnaVez) {
  configurar("FACTURACION", "DOCUMENTOS", "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO", "SI");
  QStringList palabras;
  for (int i = 1; i <= 60; ++i) palabras << QString("OBS%1").arg(i);
  kv::ejecutar(e.dm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_OBS = ? WHERE REVT_ID = 3", {palabras.join(" ")});
  formato(32, "RM",
          {{"OBSERVACIONES", "N", 100, 1700, 8},
           {"ARTICULO CODIGO", "S", 100, 300, 10},
           {"TOTAL FACTURA", "N", 1400, 1900, 15, "S"}});
  ASSERT_NE(abrir_remision(3), nullptr);
  remision->ckpend->setChecked(false);
  LectorPdf p = pdf(remision);
  ASSERT_TRUE(p.valido()) << mensajes();
  QString todo;
  for (int i = 0; i < p.paginas(); ++i) todo += p.renglones(i).join(" ") + " ";
  EXPECT_GE(p.paginas(), 2);
  EXPECT_EQ(todo.count("OBS1 "), 1) << todo.toStdString();
  EXPECT_EQ(todo.count("OBS60"), 1) << todo.toStdString();
}

}  // namespace
