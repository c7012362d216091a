// The purchase invoice print (Tfimprfacturac) on the demo's invoices, opened by the view's F2 or through the registry
// with its hand-over, printed to a raw queue of the test CUPS scheduler or to PDF and read back with poppler and
// zbarimg: the support document's QR, the header items that read the database, the warehouse range and the
// printouts per warehouse, the copy counter, the posting lines' pages, the line items, the technical reception
// certificate and the submission of the creation.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "printing/documento_soporte.h"
#include "printing/setupform.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/imprfacturac.h"
#include "purchasing/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/modulo_fe.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/servidor_https.h"
#include "ui/grilla.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::LectorPdf;

namespace {

struct Item {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next row of the layout
  int largo = 60;
  QString liquida = "N";
  QVariant formato = QVariant();  // DAFO_FORMATO
};

class ImpresionCompra : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_purchasing();
    e.dm->modulo = "CAJA";
    configurar("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    e.dm->principal().nit_compania = "900123456";
    kv::secretos().guardar("DOCUMENTO SOPORTE", "PIN SOFTWARE", "75315");
  }
  void TearDown() override { delete w.data(); }
  bool con_cola() const { return !qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA"); }

  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  void formato(int tipo, const QString& prefijo, const std::vector<Item>& items, int nroitems = 20,
               const QString& paginas = "S") {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t), {tipo, prefijo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE, "
        "FORM_PAPELAN, FORM_PAPELAL) VALUES (?, ?, ?, ?, 40, 'Arial', 9, 8.5, 11)",
        {tipo, prefijo, nroitems, paginas});
    int y = 60, n = 0;
    for (const Item& i : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, ?, ?, 1, ?, ?, ?, ?)",
          {tipo, prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.repite, i.liquida, i.formato, ++n});
      y += 40;
    }
  }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
        "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  // The print of invoice `id`, as its view opens it.
  Tfimprfacturac* abrir(int id) {
    delete w.data();
    fdmcmp->id_factura_impr = QString::number(id);
    w = qobject_cast<Tfimprfacturac*>(kv::crear_ventana("Tfimprfacturac", nullptr));
    EXPECT_TRUE(fdmcmp->id_factura_impr.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return w;
  }
  std::optional<LectorPdf> imprimir(ColaCruda& cola, Qt::Key tecla = Qt::Key_F2) {
    w->RvSystem1.impresora = cola.nombre;
    QTest::keyClick(w, tecla);
    return cola.siguiente();
  }
  int copias(int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 21 AND "
                           "CPDO_IDDOC = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<Tfimprfacturac> w;
};

// The QR text of FC 000101: its lines exactly, the hour of its insert audit row, the PIN of the installation's
// secrets and the CUDS in the look-up link; without the audit row no "HorDS: " line, with an empty CUDS an empty
// "CUDS: " line and a link that ends in "documentkey=". The symbol printed on the page reads back the same.
TEST_F(ImpresionCompra, TextoYSimboloQr) {
  sql("UPDATE AUDITORIA SET AUDI_HORA = '14:05:09' WHERE TIDO_COD = 21 AND AUDI_IDDOC = 1 AND AUDI_OPER = 'I'");
  ASSERT_TRUE(abrir(1));
  const QString fecha = w->CEntrada->valor(0, "FECHA").toDate().toString("yyyy/MM/dd");
  const QString cuds =
      "5f2c8a61d0e94b7a83c61f09e2b7d4a0c13e5b8f6a7d9e0c2b4f6a8d0e1c3b5a7f9d1e3c5b7a9f0e2d4c6b8a0f1e3d5c";
  const QString esperado = "NumDS: FC101\r\nFecDS: " + fecha +
                           "\r\nHorDS: 14:05:09\r\nValDS: 373920.00\r\nCodImp: 06\r\nValImp: 9348.00\r\n"
                           "ValTol: 444964.80\r\nNumSNO: 900111222\r\nNITABS: 900123456\r\nSoftware-PIN: 75315\r\n"
                           "CUDS: " +
                           cuds + "\r\nhttps://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + cuds;
  EXPECT_EQ(w->texto_qr(*w->CEntrada), esperado);

  sql("DELETE FROM AUDITORIA WHERE TIDO_COD = 21 AND AUDI_IDDOC = 3");
  ASSERT_TRUE(abrir(3));
  const QString sin = w->texto_qr(*w->CEntrada);
  EXPECT_FALSE(sin.contains("HorDS")) << sin.toStdString();
  EXPECT_TRUE(sin.contains("\r\nCUDS: \r\nhttps://")) << sin.toStdString();
  EXPECT_TRUE(sin.endsWith("documentkey=")) << sin.toStdString();
  EXPECT_TRUE(sin.startsWith("NumDS: FC103\r\n")) << sin.toStdString();

  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  formato(21, "FC", {{"CODIGO QR", "N", 100, 100}});
  ASSERT_TRUE(abrir(1));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  const auto codigos = kv::test::leer_codigos(p->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0].tipo, "QR-Code");
  EXPECT_EQ(codigos[0].texto, QString(esperado).replace("\r\n", "\n"));
}

// Header items: the number without its zeros and between asterisks, the numbering authorisation found by the
// number as an integer (000123 lies in "1" to "500" though "000123" < "1" as text), with and without its months, and
// nothing past the range; the supplier's e-mail read from the third party; "TOTAL A PAGAR" as money.
TEST_F(ImpresionCompra, EncabezadoNumeroYAutorizacion) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  sql("UPDATE FACTURAS_COMPRA SET FACO_NUMERO = '000123' WHERE FACO_ID = 1");
  formato(21, "FC",
          {{"NUMERO SIN CEROS", "N", 100, 60, 10},
           {"NUMERO COMPLETO BARRAS", "N", 100, 100, 20},
           {"NUMERO AUTORIZACION", "N", 100, 140, 100},
           {"TERCERO EMAIL", "N", 100, 180, 60}});
  struct Caso {
    const char* vigencia;
    const char* numero;
    QString autorizacion;
  } casos[] = {
      {"SI", "000123", "18764052896411 de 2026-03-01 del FC 1 al FC 500 vigencia 12 meses"},
      {"NO", "000123", "18764052896411 de 2026-03-01 del FC 1 al FC 500"},
      {"SI", "000501", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.vigencia) + c.numero);
    configurar("FACTURACION", "FACTURAS", "INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO AUTORIZACION",
               c.vigencia);
    sql("UPDATE FACTURAS_COMPRA SET FACO_NUMERO = ? WHERE FACO_ID = 1", {c.numero});
    ASSERT_TRUE(abrir(1));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    QStringList r = p->renglones(0);
    EXPECT_EQ(r.value(0), QString(c.numero).mid(3)) << r.join(" / ").toStdString();
    EXPECT_EQ(r.value(1), "*FC" + QString(c.numero) + "*");
    EXPECT_EQ(r.contains(c.autorizacion), !c.autorizacion.isEmpty()) << r.join(" / ").toStdString();
    EXPECT_EQ(r.last(), "pedidos@bebidasdelvalle.com.co");
  }
}

// FC 000101 in warehouses 01 and 02 and an empty 03 in the range: per warehouse, one job of two printouts numbered in
// order, in the order of the warehouses' names, and one copy counted; unticked, one printout of every
// line. A range that holds no line still prints its page, without lines.
TEST_F(ImpresionCompra, RangoYPaginaPorBodega) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  sql("UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA) VALUES ('03', "
      "'BODEGA SUR', 1, 'S', 'N', 'S')");
  configurar("COMPRAS", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(
      21, "FC",
      {{"NUMERO PAGINA", "N", 100, 60, 4}, {"ARTICULO CODIGO", "S", 100, 200, 10}, {"BODEGA ITEM", "S", 400, 200, 2}});
  ASSERT_TRUE(abrir(1));
  const int antes = copias(1);
  w->CheckBox1->setChecked(true);
  w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findData("01"));
  w->DBLookupComboBox2->setCurrentIndex(w->DBLookupComboBox2->findData("03"));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  ASSERT_EQ(p->paginas(), 2);
  // By the warehouses' names: BODEGA NORTE (02) before BODEGA PRINCIPAL (01), the job's pages numbered in order.
  EXPECT_EQ(p->renglones(0), QStringList({"1", "2001 02", "2002 02"}));
  EXPECT_EQ(p->renglones(1), QStringList({"2", "2001 01"}));
  EXPECT_FALSE(cola.siguiente(1500)) << "one job";
  EXPECT_EQ(copias(1), antes + 1);

  ASSERT_TRUE(abrir(1));
  const auto todo = imprimir(cola);
  ASSERT_TRUE(todo) << mensajes();
  EXPECT_EQ(todo->renglones(0), QStringList({"1", "2001 01", "2001 02", "2002 02"}));

  ASSERT_TRUE(abrir(1));
  w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findData("03"));
  w->DBLookupComboBox2->setCurrentIndex(w->DBLookupComboBox2->findData("03"));
  const auto vacio = imprimir(cola);
  ASSERT_TRUE(vacio) << mensajes();
  EXPECT_EQ(vacio->renglones(0), QStringList({"1"}));
  EXPECT_EQ(copias(1), antes + 3);
}

// Twelve posting lines of the local book on a layout of ten lines a page: nine, then three on a new page with its
// header. F10 prints on the general layout "0000".
TEST_F(ImpresionCompra, DocePartidasYFormatoGeneral) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  const int consec = kv::valor_unico(e.dm->Ketrova,
                                     "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 21 AND "
                                     "ENCO_IDREF = 2")
                         .toInt();
  ASSERT_GT(consec, 0);
  const int hay =
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {consec})
          .toInt();
  for (int i = hay + 1; i <= 12; ++i)
    sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) VALUES (?, ?, "
        "?, "
        "?, ?)",
        {consec, i + 10, i % 2 ? "143505" : "220505", i % 2 ? 1 : 0, i % 2 ? 0 : 1});
  formato(21, "FC", {{"PREFIJO", "N", 100, 60, 4}, {"CUENTA CONTABLE", "S", 100, 300, 12}}, 10);
  formato(21, "0000", {{"NUMERO COMPLETO BARRAS", "N", 100, 60, 20}});
  ASSERT_TRUE(abrir(2));
  const auto p = imprimir(cola);
  ASSERT_TRUE(p) << mensajes();
  ASSERT_EQ(p->paginas(), 2);
  EXPECT_EQ(p->renglones(0).size(), 1 + 9) << "the header and nine posting lines";
  EXPECT_EQ(p->renglones(1).size(), 1 + 3);
  EXPECT_EQ(p->renglones(1).first(), "FC");
  ASSERT_TRUE(abrir(2));
  const auto g = imprimir(cola, Qt::Key_F10);
  ASSERT_TRUE(g) << mensajes();
  EXPECT_EQ(g->renglones(0), QStringList({"*FC000102*"}));
}

// Line items: "PRECIO VENTA" by the configured price list (money) and nothing without it; a lot of the year 9999
// prints no expiry; the health data and the sample of the inspection level for the line's quantity.
TEST_F(ImpresionCompra, ItemsDeLinea) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  sql("UPDATE ARTICULO SET ARTI_INVIMA = 'RSA-0042', ARTI_NIVINS = 'B' WHERE ARTI_COD = '3001'");
  sql("DELETE FROM NIVEL_INSPECCION");
  sql("INSERT INTO NIVEL_INSPECCION (NIIN_ID, NIIN_DESDE, NIIN_HASTA, NIIN_NIVEL, NIIN_MUESTRA) VALUES (1, 0, 50, 'B', "
      "5)");
  sql("INSERT INTO NIVEL_INSPECCION (NIIN_ID, NIIN_DESDE, NIIN_HASTA, NIIN_NIVEL, NIIN_MUESTRA) VALUES (2, 51, 500, "
      "'B', "
      "13)");
  sql("UPDATE OR INSERT INTO PRECIOS_ARTICULO (ARTI_COD, LIPR_COD, PRAR_FIJO) VALUES ('3001', 1, 2300) MATCHING "
      "(ARTI_COD, LIPR_COD)");
  formato(21, "FC",
          {{"PRECIO VENTA", "S", 300, 200, 0, "N", "0"},
           {"LOTE VENCE", "S", 600, 200, 10},
           {"ARTICULO INVIMA", "S", 900, 200, 10},
           {"ARTICULO MUESTRA", "S", 1200, 200, 5}});
  struct Caso {
    const char* lista;
    const char* vence;  // of the lot in LOTES
    QString esperado;
  } casos[] = {
      {"1", "2027-01-31", "2,300 / 2027/01/31 / RSA-0042 / 13"},
      {"", "9999-12-31", "RSA-0042 / 13"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.vence);
    configurar("COMPRAS", "DOCUMENTOS", "CODIGO DE LISTA DE PRECIOS A IMPRIMIR EN DOCUMENTOS", c.lista);
    sql("UPDATE LOTES SET LOTE_VENCE = ? WHERE ARTI_COD = '3001' AND LOTE_NRO = 'LF2611A'", {c.vence});
    ASSERT_TRUE(abrir(2));
    const auto p = imprimir(cola);
    ASSERT_TRUE(p) << mensajes();
    // Each item as a word of the line, the money one without the currency sign the workstation's locale gives it.
    QStringList palabras;
    for (const auto& pal : p->palabras(0)) palabras << QString(pal.texto).remove(QLocale().currencySymbol());
    palabras.removeAll(QString());
    EXPECT_EQ(palabras.join(" / "), c.esperado);
  }
}

// The certificate follows the invoice on layout 221 of its prefix, over the whole range even after per-warehouse
// printouts, without posting lines and without counting a copy; without its layout it says so and prints nothing.
TEST_F(ImpresionCompra, ActaDeRecepcionTecnica) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  configurar("COMPRAS", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  sql("UPDATE FACTURAS_COMPRA SET FACO_FTOREC = 'S', FACO_PREFACTA = 'AR', FACO_NUMACTA = '000044' WHERE FACO_ID = 1");
  formato(21, "FC", {{"PREFIJO", "N", 100, 60, 4}, {"ARTICULO CODIGO", "S", 100, 200, 10}});
  formato(221, "AR",
          {{"NUMERO ACTA", "N", 100, 60, 8},
           {"ARTICULO CODIGO", "S", 100, 200, 10},
           {"CUENTA CONTABLE", "S", 600, 200, 10}});
  ASSERT_TRUE(abrir(1));
  EXPECT_TRUE(w->CheckBox2->isVisible());
  EXPECT_TRUE(w->CheckBox2->isChecked());
  w->CheckBox1->setChecked(true);
  const int antes = copias(1);
  const auto factura = imprimir(cola);
  ASSERT_TRUE(factura) << mensajes();
  EXPECT_EQ(factura->paginas(), 2);
  const auto acta = cola.siguiente();
  ASSERT_TRUE(acta) << mensajes();
  EXPECT_EQ(acta->paginas(), 1);
  EXPECT_EQ(acta->renglones(0), QStringList({"000044", "2001", "2001", "2002"}));
  EXPECT_EQ(copias(1), antes + 1);

  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 221");
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(1));
  ASSERT_TRUE(imprimir(cola)) << mensajes();
  EXPECT_FALSE(cola.siguiente(1500)) << "no certificate page";
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se ecnontró el formato del acta de recepción técnica"}));

  ASSERT_TRUE(abrir(3));
  EXPECT_FALSE(w->CheckBox2->isVisible()) << "an invoice that generates no certificate";
  EXPECT_FALSE(w->ckmoneda->isVisible());
}

// The creation hands the invoice to the one sender: without CUDS, not void and with the installation submitting on
// storing it goes through the provider's (test) module when the provider row has user and password and a key
// outside the sales routes' (empty, "HKA", "DISPAPELES"...); the code stored is the one the print carries. A key
// of a sales route sends nothing (the web keys' routes: EnvioWebAlCrear).
TEST_F(ImpresionCompra, EnvioAlCrear) {
  kv::test::ModuloFe modulo(KV_MODULO_FE);
  modulo.guion("x|208|FC103|\nx|200|FC000103|cuds-fc103\n");
  struct Caso {
    const char* nombre;
    const char* ajuste;
    int id;
    bool anulada;
    const char* clave;  // AUTO_ARCHFE
    const char* token;
    bool envia;
  } casos[] = {
      {"envío automático", "SI", 3, false, "", "empresa-ds", true},
      {"HKA", "SI", 3, false, "HKA", "empresa-ds", true},
      {"otra clave", "SI", 3, false, "DISPAPELES", "empresa-ds", true},
      {"sin envío automático", "NO", 3, false, "", "empresa-ds", false},
      {"con código", "SI", 1, false, "", "empresa-ds", false},
      {"anulada", "SI", 3, true, "", "empresa-ds", false},
      {"sin usuario", "SI", 3, false, "", "", false},
      {"clave SI", "SI", 3, false, "SI", "empresa-ds", false},
      {"clave CARVAJAL", "SI", 3, false, "CARVAJAL", "empresa-ds", false},
      {"clave YABI", "SI", 3, false, "YABI", "empresa-ds", false},
      {"clave DIANKETROVA", "SI", 3, false, "DIANKETROVA", "empresa-ds", false},
  };
  const QString demo =
      kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = 1"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", c.ajuste);
    configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "https://ds.proveedor.test/ws");
    sql("UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL, FACO_ANULADO = ? WHERE FACO_ID = 3", {c.anulada ? "S" : "N"});
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_TOKENEMP = ?, AUTO_TOKENPSW = 'clave-ds' "
        "WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'",
        {c.clave, c.token});
    const int antes = modulo.envios();
    e.dialogos.limpiar_registro();
    ASSERT_TRUE(abrir(c.id));
    EXPECT_EQ(modulo.envios() - antes, c.envia ? 1 : 0);
    const QString guardado = kv::texto_valor(
        kv::valor_unico(e.dm->Ketrova, "SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = ?", {c.id}));
    EXPECT_EQ(guardado, c.envia ? "cuds-fc103" : c.id == 1 ? demo : "");
    EXPECT_EQ(kv::texto_valor(w->CEntrada->valor(0, "CUDS")).trimmed(), guardado) << "the row printed";
    // Status 208 is passed over in silence; nothing else is said.
    EXPECT_EQ(e.dialogos.textos(), QStringList()) << mensajes();
  }
  // The call: the support document's address, the provider row's user and password, the answer file's name.
  const QString l = modulo.llamadas();
  EXPECT_TRUE(l.contains("\n1=https://ds.proveedor.test/ws\n2=empresa-ds\n3=clave-ds\n")) << l.toStdString();
  EXPECT_TRUE(l.contains("\n16=FC103.txt\n17=1\n")) << l.toStdString();
  EXPECT_TRUE(l.contains("\n5=02|FC103|FC|103|")) << l.toStdString();

  // Another desk sending the same invoice right now: this one is told and sends nothing.
  sql("UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL WHERE FACO_ID = 3");
  sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'");
  sql("INSERT INTO NOTAS_ENVIO_FE (TIDO_COD, NOTA_ID, FEEN_USUARIO) VALUES (21, 3, 'OTRA_CAJA')");
  const int antes = modulo.envios();
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir(3));
  EXPECT_EQ(modulo.envios(), antes);
  EXPECT_TRUE(e.dialogos.textos().join(" | ").contains("se está enviando desde otro equipo (OTRA_CAJA)")) << mensajes();
  EXPECT_EQ(
      kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = 3")), "");
}

// The web routes from the print's creation: PLEMSI and DATAICO on a local HTTPS peer store the CUDS the row then
// prints; a refusal is shown in a message box, nothing is stored and the window still opens.
TEST_F(ImpresionCompra, EnvioWebAlCrear) {
  kv::test::ServidorHttpsPrueba peer;
  kv::test::instalar_ca(e.inst.directorio());
  configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
  configurar("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", peer.url("/dataico/"));
  struct Caso {
    const char* clave;
    QByteArray linea;
    kv::test::ServidorHttpsPrueba::Respuesta respuesta;
    const char* guardado;
    const char* mensaje;
  } casos[] = {
      {"PLEMSI",
       "POST /plemsi/purchase/invoice HTTP/1.1",
       {.estado = 200, .cuerpo = R"({"success":true,"cude":"cuds-p"})"},
       "cuds-p",
       ""},
      {"DATAICO",
       "POST /direct/dataico_api/v2/support_docs HTTP/1.1",
       {.estado = 201, .cuerpo = R"({"cufe":"cuds-d","uuid":"u-1"})"},
       "cuds-d",
       ""},
      {"PLEMSI",
       "POST /plemsi/purchase/invoice HTTP/1.1",
       {.estado = 400, .cuerpo = R"({"ErrorMessage":{"string":["Regla DSAK24: NIT del vendedor"]}})"},
       "",
       "Regla DSAK24: NIT del vendedor"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.clave) + " " + c.guardado);
    sql("UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL WHERE FACO_ID = 3");
    sql("UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ?, AUTO_TOKENEMP = 'empresa-ds', "
        "AUTO_TOKENPSW = 'clave-ds' WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'",
        {c.clave, peer.url("/plemsi/")});
    peer.responder(c.respuesta);
    e.dialogos.limpiar_registro();
    ASSERT_TRUE(abrir(3)) << mensajes();
    ASSERT_FALSE(peer.peticiones().empty());
    EXPECT_EQ(peer.peticiones().back().linea, c.linea);
    const QString guardado =
        kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT FACO_NRONDE FROM FACTURAS_COMPRA WHERE FACO_ID = 3"));
    EXPECT_EQ(guardado, c.guardado);
    EXPECT_EQ(kv::texto_valor(w->CEntrada->valor(0, "CUDS")).trimmed(), guardado) << "the row printed";
    if (QByteArray(c.mensaje).isEmpty())
      EXPECT_EQ(e.dialogos.textos(), QStringList()) << mensajes();
    else
      EXPECT_TRUE(e.dialogos.textos().join(" | ").contains(c.mensaje)) << mensajes();
    EXPECT_FALSE(e.dialogos.textos().join(" | ").contains("clave-ds"));
  }
}

// The demo as shipped: F2 in the view of FC 000102 prints it on its layout FC with its posting lines, the QR of its
// CUDS, and then its certificate AR 000012; the copy is the "ORIGINAL".
TEST_F(ImpresionCompra, DemoDesdeLaVista) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", ("2," + cola.nombre + "\r\n").toUtf8());
  fdmfact->id_factura = "2";
  QPointer<Tfconsfactcomp> vista = qobject_cast<Tfconsfactcomp*>(kv::crear_ventana("Tfconsfactcomp"));
  ASSERT_TRUE(vista) << mensajes();
  vista->show();
  e.dialogos.al_ejecutar([](QDialog* d) {
    auto* p = qobject_cast<Tfimprfacturac*>(d);
    if (!p) p = d->findChild<Tfimprfacturac*>();
    EXPECT_TRUE(p);
    if (p) QTest::keyClick(p, Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  const auto factura = cola.siguiente();
  ASSERT_TRUE(factura) << mensajes();
  const QString texto = factura->renglones(0).join(" / ");
  for (const char* t : {"FACTURA DE COMPRA", "ORIGINAL", "LACTEOS DEL VALLE S.A.", "YOGURT DE FRESA X 200 G", "LF2611A",
                        "143505", "220505", "Contabilización NIIF", "88,200.00"})
    EXPECT_TRUE(texto.contains(t)) << t << ": " << texto.toStdString();
  const auto codigos = kv::test::leer_codigos(factura->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u) << texto.toStdString();
  EXPECT_TRUE(codigos[0].texto.startsWith("NumDS: FC102\nFecDS: ")) << codigos[0].texto.toStdString();
  EXPECT_TRUE(
      codigos[0].texto.endsWith("documentkey=a3d9f1c7e5b2084d6c1e3f5a7b9d0c2e4f6a8b1d3c5e7f9a0b2c4d6e8f1a3b5"
                                "c7d9e0f2a4b6c8d1e3f5a7b9c0d2e4f6"));
  const auto acta = cola.siguiente();
  ASSERT_TRUE(acta) << mensajes();
  const QString a = acta->renglones(0).join(" / ");
  EXPECT_TRUE(a.contains("ACTA DE RECEPCION TECNICA")) << a.toStdString();
  EXPECT_TRUE(a.contains("000012")) << a.toStdString();
  EXPECT_FALSE(a.contains("143505")) << "no posting lines";
  delete vista.data();
}

}  // namespace
