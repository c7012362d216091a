// The purchase orders on the demo's orders: their print rows (IMPR_ORDENCMP: the range, the warehouse columns, the
// bases and totals), the view (Tfconsordencomp) opened through the registry as the cross-references and the
// article's orders open it (its columns, amounts, newest audit row, approved order's navigator, F2 into the print),
// the print (Tfimprorden) to PDF with a printout per warehouse in one job and its copy counter, the e-mail to the
// supplier against a local SMTP server, the export of every warehouse's rows and the "F11:WMS" message against
// golden bytes on a local HTTPS peer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "accounting/registro.h"
#include "articles/existencias.h"
#include "articles/registro.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "purchasing/consordencomp.h"
#include "purchasing/improrden.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "tests/support/textos_cortados.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/registro.h"

using kv::test::LectorPdf;
using kv::test::ServidorHttpsPrueba;

namespace {

class OrdenCompra : public ::testing::Test {
 protected:
  virtual kv::test::InstalacionPrueba::Modo modo() const { return kv::test::InstalacionPrueba::Modo::Embebido; }
  void SetUp() override {
    if (modo() == kv::test::InstalacionPrueba::Modo::Servidor) KV_REQUIERE_SERVIDOR();
    e = std::make_unique<kv::test::Entorno>(modo());
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_articles();
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_purchasing();
    e->dm->modulo = "CAJA";
    conf("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  }
  void TearDown() override {
    fdmcmp->editar_orden = false;
    fdmcmp->antes_de_paso_orden = nullptr;
    delete impr.data();
    delete vista.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e->dm->Ketrova, s, p); }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  Tfconsordencomp* abrir_vista(int id) {
    delete vista.data();
    fdmfact->id_pedido = QString::number(id);
    vista = qobject_cast<Tfconsordencomp*>(kv::crear_ventana("Tfconsordencomp"));
    EXPECT_TRUE(fdmfact->id_pedido.isEmpty()) << "the opening takes the id and clears the field";
    return vista;
  }
  Tfimprorden* abrir_impresion(int id) {
    delete impr.data();
    fdmcmp->id_orden_impr = QString::number(id);
    impr = qobject_cast<Tfimprorden*>(kv::crear_ventana("Tfimprorden", nullptr));
    EXPECT_TRUE(fdmcmp->id_orden_impr.isEmpty());
    if (impr) impr->show();
    return impr;
  }
  int copias(int id) {
    return kv::valor_unico(e->dm->Ketrova,
                           "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 23 AND "
                           "CPDO_IDDOC = ?",
                           {id})
        .toInt();
  }
  // A layout of type 23 OC: page number, then per line its code, warehouse and the three warehouse columns.
  void formato_bodegas() {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS"}) sql(QString("DELETE FROM %1 WHERE TIDO_COD = 23").arg(t));
    sql("UPDATE FORMATOS SET FORM_NROITEMS = 20 WHERE TIDO_COD = 23 AND PREF_PRE = 'OC'");
    const std::vector<std::tuple<const char*, char, int, int, int, const char*>> items = {
        {"NUMERO PAGINA", 'N', 100, 60, 4, nullptr},     {"BODEGA1", 'N', 300, 60, 2, nullptr},
        {"BODEGA2", 'N', 400, 60, 2, nullptr},           {"BODEGA3", 'N', 500, 60, 2, nullptr},
        {"ARTICULO CODIGO", 'S', 100, 200, 10, nullptr}, {"BODEGA ITEM", 'S', 300, 200, 2, nullptr},
        {"CANTIDAD BODEGA1", 'S', 700, 200, 0, "0"},     {"CANTIDAD BODEGA2", 'S', 900, 200, 0, "0"},
        {"CANTIDAD BODEGA3", 'S', 1100, 200, 0, "0"}};
    int n = 0;
    for (const auto& [dato, repite, x, y, largo, decimales] : items)
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (23, 'OC', ?, 'S', ?, ?, ?, 1, ?, 'N', "
          "?, ?)",
          {dato, x, y, largo, QString(repite), decimales ? QVariant(decimales) : QVariant(), ++n});
  }
  std::string mensajes() const { return e->dialogos.textos().join(" | ").toStdString(); }
  // The print window replaced by a record of the orders handed to it.
  void registrar_impresion() {
    impresas.clear();
    kv::registrar_ventana("Tfimprorden", "Tfimprorden", [this](QWidget*) -> QWidget* {
      impresas << fdmcmp->id_orden_impr;
      fdmcmp->id_orden_impr.clear();
      return nullptr;
    });
  }
  // The view in edit mode on order `id`.
  Tfconsordencomp* editar(int id) {
    fdmcmp->editar_orden = true;
    Tfconsordencomp* v = abrir_vista(id);
    if (v) v->show();
    return v;
  }
  // Types `cantidad` into the quantity box under the grid for line `fila` of the view.
  void cantidad(Tfconsordencomp* v, int fila, const QString& cantidad) {
    v->CEntradaDet->ir_a(fila);
    auto* caja = qobject_cast<QLineEdit*>(v->controles_bajo_lineas.front());
    ASSERT_TRUE(caja);
    caja->setFocus();
    caja->selectAll();
    QTest::keyClicks(caja, cantidad);
  }
  int contar(const QString& s) { return kv::valor_unico(e->dm->Ketrova, s).toInt(); }
  QStringList impresas;

  std::unique_ptr<kv::test::Entorno> e;
  QPointer<Tfconsordencomp> vista;
  QPointer<Tfimprorden> impr;
};

// The print rows of OC 000001: every line in the whole range with the three warehouses heading the quantity
// columns (each line's quantity under its own warehouse only), the one VAT rate's base, the total to pay less the
// withholding, the weights from the articles; a range of one warehouse narrows the lines, the columns and the totals,
// and an empty range gives no row.
TEST_F(OrdenCompra, FilasDeImpresion) {
  const auto todas = kv::filas(e->dm->Ketrova,
                               "SELECT ITEM, BODITEM, BOD1, BOD2, BOD3, BOD4, CANTB1, CANTB2, CANTB3, SUMA1, IVA1, "
                               "SUMAEX, SUMAGR, SUBTOTAL, TOTALPAGAR, NUMITEMS, NOMBODEGA FROM IMPR_ORDENCMP(1, '0', "
                               "'zz')");
  ASSERT_EQ(todas.size(), 5u);
  for (const QVariantList& f : todas) {
    EXPECT_EQ(f[2].toString(), "01");
    EXPECT_EQ(f[3].toString(), "02");
    EXPECT_EQ(f[4].toString(), "03");
    EXPECT_TRUE(f[5].isNull()) << "only three warehouses have lines";
    EXPECT_EQ(kv::decimal_de(f[9]), kv::Decimal(1002000));
    EXPECT_EQ(kv::decimal_de(f[10]), kv::Decimal(190380));
    EXPECT_EQ(kv::decimal_de(f[11]), kv::Decimal(0));
    EXPECT_EQ(kv::decimal_de(f[12]), kv::Decimal(1002000));
    EXPECT_EQ(kv::decimal_de(f[13]), kv::Decimal(1002000));
    EXPECT_EQ(kv::decimal_de(f[14]), kv::Decimal(1167330));
    EXPECT_EQ(f[15].toInt(), 5);
    EXPECT_EQ(f[16].toString().trimmed(), "BODEGA PRINCIPAL");
  }
  // Line 3 (beer, warehouse 03): 100 under BOD3, zero under the others.
  EXPECT_EQ(todas[2][1].toString(), "03");
  EXPECT_EQ(kv::decimal_de(todas[2][6]), kv::Decimal(0));
  EXPECT_EQ(kv::decimal_de(todas[2][7]), kv::Decimal(0));
  EXPECT_EQ(kv::decimal_de(todas[2][8]), kv::Decimal(100));

  const auto norte =
      kv::filas(e->dm->Ketrova, "SELECT ITEM, BOD1, BOD2, CANTB1, NUMITEMS FROM IMPR_ORDENCMP(1, '02', '02')");
  ASSERT_EQ(norte.size(), 1u);
  EXPECT_EQ(norte[0][0].toInt(), 2);
  EXPECT_EQ(norte[0][1].toString(), "02");
  EXPECT_TRUE(norte[0][2].isNull());
  EXPECT_EQ(kv::decimal_de(norte[0][3]), kv::Decimal(150));
  EXPECT_EQ(norte[0][4].toInt(), 1);
  // One warehouse's printout sums its own lines: subtotal, VAT, bases and total, and its share of the withholding;
  // the three warehouses' printouts add up to the order.
  const auto suma_norte = kv::filas(e->dm->Ketrova,
                                    "SELECT SUBTOTAL, IVAMONTO, SUMA1, IVA1, TOTALFAC, RTEFTEMONTO, TOTALPAGAR "
                                    "FROM IMPR_ORDENCMP(1, '02', '02')");
  ASSERT_EQ(suma_norte.size(), 1u);
  QStringList norte_sumas;
  for (const QVariant& v : suma_norte[0]) norte_sumas << kv::decimal_de(v).toString(2);
  EXPECT_EQ(norte_sumas,
            QStringList({"180000.00", "34200.00", "180000.00", "34200.00", "214200.00", "4500.00", "209700.00"}));
  kv::Decimal total, pagar;
  for (const char* b : {"01", "02", "03"}) {
    const auto f = kv::filas(e->dm->Ketrova,
                             QString("SELECT FIRST 1 TOTALFAC, TOTALPAGAR FROM IMPR_ORDENCMP(1, '%1', '%1')").arg(b));
    ASSERT_EQ(f.size(), 1u) << b;
    total += kv::decimal_de(f[0][0]);
    pagar += kv::decimal_de(f[0][1]);
  }
  EXPECT_EQ(total, kv::Decimal(1192380));
  EXPECT_EQ(pagar, kv::Decimal(1167330));
  EXPECT_TRUE(kv::filas(e->dm->Ketrova, "SELECT ITEM FROM IMPR_ORDENCMP(1, '04', '09')").empty());
  EXPECT_TRUE(kv::filas(e->dm->Ketrova, "SELECT ITEM FROM IMPR_ORDENCMP(99, '0', 'zz')").empty());
}

// The view as an opener makes it: the lines' columns in their order, "Suma Mercancía" and "Neto a pagar", the newest
// insertion audit row; an approved order's navigator only moves; F2 hands the order to its print window.
TEST_F(OrdenCompra, Vista) {
  sql("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_FECHA, AUDI_HORA, AUDI_USUARIO) "
      "VALUES (23, 1, 'I', CURRENT_DATE, '17:45:10', 'COMPRAS2')");
  ASSERT_TRUE(abrir_vista(1)) << mensajes();
  vista->show();
  EXPECT_EQ(vista->windowTitle(), "Consulta órdenes de compra");
  EXPECT_EQ(vista->CEntradaDet->registros(), 5);
  EXPECT_EQ(vista->suma_mercancia(), kv::Decimal(1002000));
  EXPECT_EQ(vista->neto_a_pagar(), kv::Decimal(1167330));
  EXPECT_TRUE(vista->LabAudit->text().startsWith("ID:1 Registro: "));
  EXPECT_TRUE(vista->LabAudit->text().endsWith("-17:45:10-COMPRAS2")) << vista->LabAudit->text().toStdString();
  QStringList titulos;
  for (const auto& c : vista->documento().columnas) titulos << c.titulo;
  EXPECT_EQ(titulos, QStringList({"Artículo",      "Descripción", "Bodega",       "Cod.Proveedor", "Cantidad",
                                  "Unidad",        "Costo Unit.", "Dto%",         "Dto.1",         "Dto.2",
                                  "Dto.3",         "Subtotal",    "%IVA",         "I.V.A.",        "Consumo",
                                  "Imp. Beb. Az.", "Imp.UP%",     "Imp. UltraP.", "Total",         "Costo Neg."}));
  EXPECT_EQ(vista->GrDetentr->nombre_archivo, "ordcompraOC000001");
  EXPECT_FALSE(vista->navegador->Insertar->isHidden()) << "an order not approved offers the line edits";
  EXPECT_EQ(vista->CEntradaDet->valor(0, "SUBTOTAL").value<kv::Decimal>(), kv::Decimal(400000));

  ASSERT_TRUE(abrir_vista(2)) << mensajes();
  EXPECT_TRUE(vista->navegador->Insertar->isHidden());
  EXPECT_TRUE(vista->navegador->Borrar->isHidden());
  EXPECT_FALSE(vista->navegador->Siguiente->isHidden());

  e->dialogos.limpiar_registro();
  ASSERT_EQ(abrir_vista(77), nullptr);
  EXPECT_TRUE(e->dialogos.vio("No se encontró la órden de compra indicada.")) << mensajes();
}

// The orders still to arrive of the beer list OC 000001's line for the west warehouse; F4 opens the order's view.
TEST_F(OrdenCompra, SeAbreDesdeLasOrdenesDelArticulo) {
  fdm->codigo_articulo_exist = "2003";
  QPointer<Tfordeninvart> ordenes = qobject_cast<Tfordeninvart*>(kv::crear_ventana("Tfordeninvart", nullptr));
  ASSERT_TRUE(ordenes) << mensajes();
  ordenes->show();
  ASSERT_TRUE(ordenes->COrdenes->localizar("TIPO", 23));
  EXPECT_EQ(ordenes->COrdenes->texto("NUMERO"), "000001");
  EXPECT_EQ(ordenes->COrdenes->texto("CODBOD"), "03");
  ordenes->DBGrid1->setFocus();
  QTest::keyClick(ordenes->DBGrid1, Qt::Key_F4);
  vista = ordenes->findChild<Tfconsordencomp*>();
  ASSERT_TRUE(vista) << mensajes();
  EXPECT_EQ(vista->texto("ORDC_NUMERO"), "000001");
  EXPECT_TRUE(fdmfact->id_pedido.isEmpty());
  delete ordenes.data();
}

// A printout per warehouse: the three warehouses of the range in one job (one PDF), its pages numbered in order,
// each with its own lines and only its warehouse heading the columns; one copy counted per command. Unticked, one
// printout of every line, each quantity under its warehouse's column.
TEST_F(OrdenCompra, UnaImpresionPorBodegaEnUnTrabajo) {
  conf("COMPRAS", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato_bodegas();
  ASSERT_TRUE(abrir_impresion(1)) << mensajes();
  EXPECT_EQ(impr->nombre_pdf, "Orden compra No OC000001");
  const int antes = copias(1);
  impr->CheckBox1->setChecked(true);
  const QString ruta = impr->generar_pdf();
  ASSERT_FALSE(ruta.isEmpty()) << mensajes();
  EXPECT_TRUE(ruta.endsWith("/Orden compra No OC000001.PDF")) << ruta.toStdString();
  LectorPdf p(ruta);
  ASSERT_EQ(p.paginas(), 3);
  EXPECT_EQ(p.renglones(0), QStringList({"1 01", "2001 01 200", "2002 01 60"}));
  EXPECT_EQ(p.renglones(1), QStringList({"2 02", "2002 02 150"}));
  EXPECT_EQ(p.renglones(2), QStringList({"3 03", "2003 03 100", "2001 03 50"}));
  EXPECT_EQ(copias(1), antes + 1);

  ASSERT_TRUE(abrir_impresion(1));
  const QString todo = impr->generar_pdf();
  ASSERT_FALSE(todo.isEmpty()) << mensajes();
  LectorPdf t(todo);
  ASSERT_EQ(t.paginas(), 1);
  EXPECT_EQ(t.renglones(0), QStringList({"1 01 02 03", "2001 01 200 0 0", "2002 02 0 150 0", "2003 03 0 0 100",
                                         "2001 03 0 0 50", "2002 01 60 0 0"}));
  EXPECT_EQ(copias(1), antes + 2);

  // No layout for the prefix: said, nothing counted.
  sql("UPDATE FORMATOS SET PREF_PRE = 'XX' WHERE TIDO_COD = 23 AND PREF_PRE = 'OC'");
  ASSERT_TRUE(abrir_impresion(1));
  e->dialogos.limpiar_registro();
  QTest::mouseClick(impr->SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(e->dialogos.vio("No se encontró el formato de impresión.")) << mensajes();
  EXPECT_EQ(copias(1), antes + 2);
}

// "F12:Email" to a local SMTP server with STARTTLS: the supplier's address, the configured copy, the subject, the
// order's letter and one PDF holding every warehouse; the user without a mail account and the supplier without an
// address are told.
TEST_F(OrdenCompra, CorreoAlProveedor) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  kv::test::instalar_ca(e->dm->diraplicacion());
  conf("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  conf("COMPRAS", "ORDENES", "CUENTA PARA ENVIAR COPIA DEL CORREO ELECTRONICO DE ORDENES DE COMPRA",
       "compras@empresa.co");
  conf("COMPRAS", "ORDENES", "MENSAJE DE PIE DE CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA",
       "Favor confirmar\r\nla entrega");
  conf("COMPRAS", "ORDENES", "FIRMA DEL CORREO ELECTRONICO PARA ENVIO DE ORDENES DE COMPRA", "Compras");
  e->dm->principal().nombre_compania = "KETROVA DEMO S.A.S.";
  e->dm->principal().telefonos_compania = "602 5550000";

  ASSERT_TRUE(abrir_impresion(1));
  e->dialogos.limpiar_registro();
  QTest::mouseClick(impr->AdvGlowButton1, Qt::LeftButton);
  EXPECT_TRUE(e->dialogos.vio("Debe configurar una cuenta de correo para el usuario.")) << mensajes();
  EXPECT_TRUE(smtp.mensajes().empty());

  sql("UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
      "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  kv::guardar_clave_correo(e->dm->Ketrova, "CAJERO", "clave-5521", e->dm->principal().clave_usuario);
  ASSERT_TRUE(abrir_impresion(1));
  impr->CheckBox1->setChecked(true);
  QTest::mouseClick(impr->AdvGlowButton1, Qt::LeftButton);
  auto m = smtp.mensajes();
  ASSERT_EQ(m.size(), 1u) << mensajes();
  EXPECT_EQ(m[0]["to"].toString(), "pedidos@bebidasdelvalle.com.co");
  EXPECT_EQ(m[0]["cc"].toString(), "compras@empresa.co");
  EXPECT_TRUE(m[0]["subject"].toString().endsWith("-ORDEN DE COMPRA No OC000001"))
      << m[0]["subject"].toString().toStdString();
  const QString fecha = kv::valor_unico(e->dm->Ketrova, "SELECT ORDC_FECHA FROM ORDENES_COMPRA WHERE ORDC_ID = 1")
                            .toDate()
                            .toString("yyyy/MM/dd");
  QString cuerpo = m[0]["cuerpo"].toString();
  cuerpo.replace("\r\n", "\n");
  EXPECT_EQ(cuerpo.trimmed(),
            "SEÑORES:\nDISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.\n\nAnexo órden de compra No. OC000001 de fecha " +
                fecha +
                " expedida a su nombre.\n\nCordialmente,\n\nKETROVA DEMO S.A.S.\nDepartamento de compras\n602 "
                "5550000\n\n\n________________________\nFavor confirmar\nla entrega\n\n\nCompras");
  const QJsonArray adjuntos = m[0]["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1) << "every warehouse in the one PDF";
  EXPECT_EQ(adjuntos[0]["nombre"].toString(), "Orden compra No OC000001.PDF");
  EXPECT_FALSE(impr->isVisible()) << "the window closes after the e-mail";

  sql("UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '900111222'");
  ASSERT_TRUE(abrir_impresion(1));
  e->dialogos.limpiar_registro();
  QTest::mouseClick(impr->AdvGlowButton1, Qt::LeftButton);
  EXPECT_TRUE(
      e->dialogos.vio("El proveedor DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S. no tiene una dirección de "
                      "correo electrónico registrada."))
      << mensajes();
  EXPECT_EQ(smtp.mensajes().size(), 1u);
  for (const QString& t : e->dialogos.textos()) EXPECT_FALSE(t.contains("clave-5521"));
}

// "F5: Exportar": every warehouse's rows whatever the range, in the chosen format with its extension added; the
// window closes.
TEST_F(OrdenCompra, ExportaTodasLasBodegas) {
  ASSERT_TRUE(abrir_impresion(1));
  impr->DBLookupComboBox1->setCurrentIndex(impr->DBLookupComboBox1->findData("02"));
  impr->DBLookupComboBox2->setCurrentIndex(impr->DBLookupComboBox2->findData("02"));
  const QString ruta = e->dm->diraplicacion() + "/ordenes";
  e->dialogos.dar_archivo(ruta, 1);
  QTest::mouseClick(impr->BExportar, Qt::LeftButton);
  QFile f(ruta + ".csv");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << mensajes();
  const QStringList lineas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lineas.size(), 6) << "a header and the five lines";
  EXPECT_TRUE(lineas[0].startsWith("PREF")) << lineas[0].toStdString();
  EXPECT_TRUE(lineas[0].contains("DTOITEM3")) << lineas[0].toStdString();
  EXPECT_FALSE(impr->isVisible());
}

// "F11:WMS": the order's lines as the view holds them, the supplier's name cleaned, against golden bytes, with basic
// authentication and a log without the password; "Documento correctamente creado en WMS" on <estado>OK</estado>,
// the service's message otherwise. A setting with one "|" sends nothing and says nothing; a cancelled order is not
// sent.
TEST_F(OrdenCompra, EnvioAlWms) {
  ServidorHttpsPrueba wms;
  kv::test::instalar_ca(e->dm->diraplicacion());
  sql("UPDATE ORDENES_COMPRA SET ORDC_FECHA = DATE '2026-03-09' WHERE ORDC_ID = 1");
  sql("UPDATE TERCEROS SET TERC_NOM = 'BEBIDAS & CIA +#1' WHERE TERC_NIT = '900111222'");
  auto pulsar = [&] {
    e->dialogos.limpiar_registro();
    QTest::mouseClick(vista->AdvGlowButton2, Qt::LeftButton);
    const QStringList t = e->dialogos.textos();
    return t.isEmpty() ? QString() : t.last();
  };
  ASSERT_TRUE(abrir_vista(1)) << mensajes();
  vista->ajustes_wms.tiempo_limite = std::chrono::milliseconds(1500);
  conf("COMPRAS", "ORDENES", "URL WEBSERVICE WMS", wms.url("/ws") + "|solo-usuario");
  EXPECT_EQ(pulsar(), QString());
  EXPECT_TRUE(wms.peticiones().empty());

  conf("COMPRAS", "ORDENES", "URL WEBSERVICE WMS", wms.url("/ws") + "|bodega|Cl4veWms");
  wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
  EXPECT_EQ(pulsar(), "Documento correctamente creado en WMS");
  ASSERT_EQ(wms.peticiones().size(), 1u);
  QFile oro(QStringLiteral(KV_SOURCE_DIR "/tests/purchasing/oro/OC000001_CrearDocumentos.xml"));
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly));
  EXPECT_EQ(wms.peticiones()[0].cuerpo.toStdString(), oro.readAll().trimmed().toStdString());
  EXPECT_EQ(wms.peticiones()[0].cabecera("Authorization"), "Basic " + QByteArray("bodega:Cl4veWms").toBase64());

  wms.responder({.estado = 500, .cuerpo = "<f>sin detalle</f>"});
  EXPECT_EQ(pulsar(), "<f>sin detalle</f>");
  wms.responder({.cuerpo = "<r><estado>ERROR</estado><mensaje>Proveedor &quot;X&quot; inactivo</mensaje></r>"});
  EXPECT_EQ(pulsar(), "WMS:Proveedor \"X\" inactivo");

  QFile log(e->dm->diraplicacion() + "/Compras/LOGRESTWMS.TXT");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray l = log.readAll();
  EXPECT_TRUE(l.contains("Enviar ORDEN COMPRA OC000001"));
  EXPECT_FALSE(l.contains("Cl4veWms"));

  sql("UPDATE ORDENES_COMPRA SET ORDC_ANULADO = 'S' WHERE ORDC_ID = 1");
  ASSERT_TRUE(abrir_vista(1));
  EXPECT_EQ(pulsar(), "La orden de compra está anulada: no se envía al WMS.");
  EXPECT_EQ(wms.peticiones().size(), 3u);
}

// Edit mode: F2 saves before printing. A line typed to 0 is dropped and the rest stored in one transaction with its
// audit row; the supplier's minimum refuses a total below it (nothing stored, nothing printed, the edit kept) and lets
// an equal one pass; an order whose lines are all 0 is not stored and still prints as stored.
TEST_F(OrdenCompra, GrabacionEnModoEdicion) {
  registrar_impresion();
  sql("UPDATE PROVEEDORES SET PROV_ORDMIN = 1192380.01 WHERE TERC_NIT = '900111222'");
  ASSERT_TRUE(editar(1)) << mensajes();
  cantidad(vista, 1, "0");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("El monto de la orden de compra es inferior al pedido mínimo aceptado por el proveedor."))
      << mensajes();
  EXPECT_TRUE(impresas.isEmpty()) << "a refused save prints nothing";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1"), 5);
  EXPECT_EQ(vista->CEntradaDet->registros(), 4) << "the zero line is gone on screen";

  sql("UPDATE PROVEEDORES SET PROV_ORDMIN = 1192380 WHERE TERC_NIT = '900111222'");
  ASSERT_TRUE(editar(1));
  cantidad(vista, 1, "0");
  cantidad(vista, 0, "210");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1"})) << mensajes();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1"), 4);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1 AND OCDE_ITEM = 2"), 0);
  EXPECT_EQ(contar("SELECT CAST(OCDE_CANT AS INTEGER) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1 AND OCDE_ITEM = 1"),
            210);
  EXPECT_EQ(contar("SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 23 AND AUDI_IDDOC = 1 AND AUDI_OPER = 'U'"), 1);

  ASSERT_TRUE(editar(2));
  cantidad(vista, 0, "0");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1", "2"}));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 2"), 1) << "nothing stored";
}

// The quantity under the grid in edit mode, typed by keys: what is no quantity (or nothing) is refused naming
// "Cantidad", on leaving the field and by F2 while it is still typed; the text stays, nothing is saved or printed,
// and no line is dropped as one of quantity 0. Mended, F2 saves what the field says.
TEST_F(OrdenCompra, UnaCantidadQueNoValeNoSeGuarda) {
  registrar_impresion();
  ASSERT_TRUE(editar(1)) << mensajes();
  QApplication::setActiveWindow(vista);
  auto* caja = qobject_cast<QLineEdit*>(vista->controles_bajo_lineas.front());
  ASSERT_TRUE(caja);
  const struct {
    const char* texto;
    const char* mensaje;
  } casos[] = {
      {"abc", "'abc' no es un valor válido para el campo Cantidad"},
      {"-5", "'-5' no es un valor válido para el campo Cantidad: no puede ser negativo."},
      {"1e+20", "'1e+20' no es un valor válido para el campo Cantidad"},
      {"12.3.4", "'12.3.4' no es un valor válido para el campo Cantidad"},
      {" ", "Falta el valor del campo Cantidad."},
  };
  for (const bool por_f2 : {false, true})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.texto) + (por_f2 ? " F2" : " Tab"));
      e->dialogos.limpiar_registro();
      cantidad(vista, 0, c.texto);
      QTest::keyClick(caja, por_f2 ? Qt::Key_F2 : Qt::Key_Tab);
      QCoreApplication::processEvents();
      EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
      EXPECT_EQ(caja->text(), c.texto);
      EXPECT_EQ(QApplication::focusWidget(), caja);
      EXPECT_TRUE(impresas.isEmpty());
      EXPECT_EQ(contar("SELECT COALESCE(ORDC_VERSION, 0) FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), 0);
      EXPECT_EQ(contar("SELECT COUNT(*) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1"), 5);
    }
  cantidad(vista, 0, "12.5");
  QTest::keyClick(caja, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1"})) << mensajes();
  EXPECT_EQ(kv::decimal_de(kv::valor_unico(e->dm->Ketrova,
                                           "SELECT OCDE_CANT FROM ORDENES_COMPRA_DETALLE WHERE "
                                           "ORDC_ID = 1 AND OCDE_ITEM = 1")),
            *kv::Decimal::parse("12.5"));
}

// The header fields edit mode stores, typed by keys: a withholding that is no value of what it holds is refused
// naming its caption, on leaving the field and by F2, with the text kept and nothing saved or printed; a text takes
// no more than its column. Mended, F2 stores what the fields say. The consultation takes no typing there at all.
TEST_F(OrdenCompra, UnaRetencionQueNoValeNoSeGuarda) {
  registrar_impresion();
  ASSERT_TRUE(editar(1)) << mensajes();
  QApplication::setActiveWindow(vista);
  auto* porc = vista->findChild<QLineEdit*>("EORDC_RTFTEPORC");
  auto* monto = vista->findChild<QLineEdit*>("EORDC_RTFTEMONTO");
  auto* numprov = vista->findChild<QLineEdit*>("EORDC_NUMPROV");
  ASSERT_TRUE(porc && monto && numprov);
  const QString nv = "' no es un valor válido para el campo ";
  const struct {
    QLineEdit* campo;
    const char* texto;
    QString mensaje;
  } casos[] = {
      {porc, "150", "'150" + nv + "% Ret. Fuente: un porcentaje va de 0 a 100."},
      {porc, "-1", "'-1" + nv + "% Ret. Fuente: un porcentaje va de 0 a 100."},
      {porc, "100000000000000", "'100000000000000" + nv + "% Ret. Fuente: un porcentaje va de 0 a 100."},
      {porc, "abc", "'abc" + nv + "% Ret. Fuente"},
      {monto, "-5", "'-5" + nv + "Ret. Fuente: no puede ser negativo."},
      {monto, "1.2.3", "'1.2.3" + nv + "Ret. Fuente"},
  };
  for (const bool por_f2 : {false, true})
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(c.texto) + (por_f2 ? " F2" : " Tab"));
      e->dialogos.limpiar_registro();
      c.campo->setFocus();
      c.campo->selectAll();
      QTest::keyClicks(c.campo, c.texto);
      QTest::keyClick(c.campo, por_f2 ? Qt::Key_F2 : Qt::Key_Tab);
      QCoreApplication::processEvents();
      EXPECT_EQ(e->dialogos.textos(), QStringList{c.mensaje});
      EXPECT_EQ(c.campo->text(), c.texto);
      EXPECT_EQ(QApplication::focusWidget(), c.campo);
      EXPECT_TRUE(impresas.isEmpty());
      EXPECT_EQ(contar("SELECT COALESCE(ORDC_VERSION, 0) FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), 0);
      c.campo->selectAll();
      QTest::keyClicks(c.campo, "0");
    }
  numprov->setFocus();
  numprov->selectAll();
  QTest::keyClicks(numprov, "PROV-1234567890123");
  EXPECT_EQ(numprov->text(), "PROV-1234567890") << "ORDC_NUMPROV holds 15";
  porc->setFocus();
  porc->selectAll();
  QTest::keyClicks(porc, "2.5");
  monto->setFocus();
  monto->selectAll();
  QTest::keyClicks(monto, "25,050");
  QTest::keyClick(monto, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1"})) << mensajes();
  const auto f = kv::filas(
      e->dm->Ketrova, "SELECT ORDC_RTFTEPORC, ORDC_RTFTEMONTO, ORDC_NUMPROV FROM ORDENES_COMPRA WHERE ORDC_ID = 1");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(kv::decimal_de(f[0][0]), *kv::Decimal::parse("2.5"));
  EXPECT_EQ(kv::decimal_de(f[0][1]), kv::Decimal(25050));
  EXPECT_EQ(kv::texto_valor(f[0][2]).trimmed(), "PROV-1234567890");
}

// A failure at each step of the save stores nothing, prints nothing and keeps what was typed.
TEST_F(OrdenCompra, GrabacionQueFallaEnCadaPaso) {
  registrar_impresion();
  for (const QString& paso : kv::pasos_grabar_orden()) {
    ASSERT_TRUE(editar(1)) << paso.toStdString();
    cantidad(vista, 0, "7");
    fdmcmp->antes_de_paso_orden = [paso](const char* p) {
      if (paso == p) throw kv::DbError("falla simulada en " + paso);
    };
    QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
    fdmcmp->antes_de_paso_orden = nullptr;
    EXPECT_TRUE(impresas.isEmpty()) << paso.toStdString();
    EXPECT_EQ(
        contar("SELECT CAST(OCDE_CANT AS INTEGER) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1 AND OCDE_ITEM = 1"),
        200)
        << paso.toStdString();
    EXPECT_EQ(contar("SELECT COALESCE(ORDC_VERSION, 0) FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), 0)
        << paso.toStdString();
    EXPECT_EQ(kv::decimal_de(vista->CEntradaDet->valor(0, "OCDE_CANT")), kv::Decimal(7)) << paso.toStdString();
  }
}

// Two desks on the server save one order: the first save wins, the second desk is told and stores nothing.
class OrdenCompraServidor : public OrdenCompra {
 protected:
  kv::test::InstalacionPrueba::Modo modo() const override { return kv::test::InstalacionPrueba::Modo::Servidor; }
};

TEST_F(OrdenCompraServidor, DosEquiposGrabanLaMismaOrden) {
  registrar_impresion();
  ASSERT_TRUE(editar(1)) << mensajes();
  QPointer<Tfconsordencomp> primera = vista;
  vista = nullptr;
  ASSERT_TRUE(editar(1));
  cantidad(vista, 0, "150");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(contar("SELECT CAST(OCDE_CANT AS INTEGER) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1 AND OCDE_ITEM = 1"),
            150);
  cantidad(primera, 0, "999");
  QTest::keyClick(primera->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("La orden de compra fue modificada en otro equipo después de abrirla.")) << mensajes();
  EXPECT_EQ(contar("SELECT CAST(OCDE_CANT AS INTEGER) FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = 1 AND OCDE_ITEM = 1"),
            150);
  EXPECT_EQ(impresas, QStringList({"1"}));
  delete primera.data();
}

// The related company's customer order: the distributor 900111222 is the group's company 003 (a copy of the demo
// company), whose database its supplier row names. Each case reads what that database really holds.
class PedidoRelacionada : public OrdenCompra {
 protected:
  void SetUp() override {
    OrdenCompra::SetUp();
    if (IsSkipped()) return;
    e->inst.agregar_compania("003");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    kv::secretos().guardar("REPLICACION", "CLAVE", e->clave("ADMIN"));
    servidor(ruta_003());
    relacionada = std::make_unique<kv::Attachment>();
    relacionada->conectar(ruta_003(), "ADMIN", e->clave("ADMIN"));
  }
  void TearDown() override {
    kv::antes_de_paso_copia = nullptr;
    relacionada.reset();
    OrdenCompra::TearDown();
  }
  QString ruta_003() const { return e->inst.servidor() + "/datos/003/ketrova.fdb"; }
  void servidor(const QString& ruta) {
    sql("UPDATE PROVEEDORES SET PROV_SERVIDOR = ? WHERE TERC_NIT = '900111222'", {ruta});
  }
  // Ticks the box, connects and types the customer order's number.
  void conectar(Tfconsordencomp* v, const QString& numero) {
    ASSERT_TRUE(v->GBReplica->isVisible());
    v->CBGenerar->setChecked(true);
    ASSERT_TRUE(v->BConectar->isEnabled());
    QTest::mouseClick(v->BConectar, Qt::LeftButton);
    if (numero.isEmpty()) return;
    ASSERT_TRUE(v->ENumeroPedido->isEnabled()) << mensajes();
    QTest::keyClicks(v->ENumeroPedido, numero);
  }
  std::vector<QVariantList> pedido(const QString& numero) {
    return kv::filas(
        *relacionada,
        "SELECT P.PEDI_ID, P.TERC_NIT, P.PEDI_NOMTERC, P.VEND_COD, P.PTVT_ID, P.PEDI_FECHA, P.PEDI_IVAINC, "
        "P.PEDI_VALIDEZ, P.PEDI_USUARIO, P.PEDI_IVAMONTO, P.PEDI_TOTAL, P.NUMOK, P.PEDI_ANULADO FROM PEDIDOS "
        "P WHERE P.TIDO_COD = 34 AND P.PREF_PRE = 'PE' AND P.PEDI_NUMERO = ?",
        {numero});
  }
  // The lines of a customer order: item, article, warehouse, quantity, VAT amount (NULL shown as "-"), total.
  QStringList lineas(const QVariant& id) {
    QStringList r;
    for (const auto& f : kv::filas(*relacionada,
                                   "SELECT PEDE_ITEM, ARTI_COD, BODE_COD, CAST(PEDE_CANT AS INTEGER), "
                                   "COALESCE(CAST(PEDE_IVAMONTO AS VARCHAR(20)), '-'), CAST(PEDE_TOTAL AS INTEGER) "
                                   "FROM PEDIDOS_DETALLE WHERE PEDI_ID = ? ORDER BY PEDE_ITEM",
                                   {id}))
      r << QStringList{f[0].toString(), f[1].toString(), f[2].toString(),
                       f[3].toString(), f[4].toString(), f[5].toString()}
               .join(" ");
    return r;
  }
  QStringList cola() {
    QStringList r;
    for (const auto& f : kv::filas(e->dm->Ketrova,
                                   "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD, RPAE_ID, RPAE_SERVIDOR FROM "
                                   "REPLICA_ARTICULO_ESTADO ORDER BY RPAE_CONS"))
      r << QStringList{f[0].toString().trimmed(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString()}
               .join(" ");
    return r;
  }
  // The related company's first point of sale and its warehouse.
  std::pair<int, QString> primer_punto() {
    const auto f = kv::filas(*relacionada, "SELECT FIRST 1 PTVT_ID, BODE_COD FROM PUNTO_VENTA ORDER BY PTVT_ID");
    return {f.at(0)[0].toInt(), f.at(0)[1].toString().trimmed()};
  }
  std::unique_ptr<kv::Attachment> relacionada;
};

class PedidoRelacionadaServidor : public PedidoRelacionada {
 protected:
  kv::test::InstalacionPrueba::Modo modo() const override { return kv::test::InstalacionPrueba::Modo::Servidor; }
};

// The group shows only for an order to the configured supplier, offering that supplier's location alone with
// "Conectar" off until the box is ticked. A save without "Conectar" writes nothing there; after it, the saved order
// (its zero line dropped) becomes customer order PE 000900 of this company: the header's amounts and user, the
// company as customer, its salesperson 0 when it is no customer here, the lines in the first point of sale's
// warehouse with their VAT amount empty. A second desk's order typed with the same number is refused and said, its
// purchase order still saved; an empty number stops the save.
TEST_F(PedidoRelacionadaServidor, GrupoConectarYEscritura) {
  registrar_impresion();
  conf("COMPRAS", "ORDENES", "TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPANIA RELACIONADA", "");
  ASSERT_TRUE(editar(1)) << mensajes();
  EXPECT_FALSE(vista->GBReplica->isVisible()) << "no related company configured";
  conf("COMPRAS", "ORDENES", "TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPANIA RELACIONADA", "900111222");
  ASSERT_TRUE(editar(2));
  EXPECT_FALSE(vista->GBReplica->isVisible()) << "another supplier";
  ASSERT_TRUE(editar(1));
  ASSERT_TRUE(vista->GBReplica->isVisible());
  EXPECT_EQ(vista->CBServidor->count(), 1);
  EXPECT_EQ(vista->CBServidor->currentText(), ruta_003());
  EXPECT_FALSE(vista->CBServidor->isEditable()) << "no location but the supplier's";
  EXPECT_FALSE(vista->BConectar->isEnabled());
  EXPECT_FALSE(vista->CBPrefijo->isEnabled());
  const int antes = kv::valor_unico(*relacionada, "SELECT COUNT(*) FROM PEDIDOS").toInt();
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1"})) << mensajes();
  EXPECT_EQ(kv::valor_unico(*relacionada, "SELECT COUNT(*) FROM PEDIDOS").toInt(), antes) << "no \"Conectar\"";

  ASSERT_TRUE(editar(1));
  conectar(vista, "000900");
  EXPECT_TRUE(vista->CBPrefijo->findText("PE") >= 0);
  vista->CBPrefijo->setCurrentText("PE");
  cantidad(vista, 1, "0");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1", "1"})) << mensajes();
  const auto p = pedido("000900");
  ASSERT_EQ(p.size(), 1u) << mensajes();
  const auto [punto, bodega] = primer_punto();
  EXPECT_EQ(p[0][1].toString(), fdm->principal().nit_compania);
  EXPECT_NE(p[0][1].toString(), "900111222") << "the customer is this company, not the supplier";
  EXPECT_EQ(p[0][2].toString(), fdm->principal().nombre_compania);
  EXPECT_EQ(p[0][3].toInt(), 0);
  EXPECT_EQ(p[0][4].toInt(), punto);
  EXPECT_EQ(p[0][5].toDate(), QDate::currentDate().addDays(-2));
  EXPECT_EQ(p[0][6].toString(), "N");
  EXPECT_EQ(p[0][7].toInt(), 15);
  EXPECT_EQ(p[0][8].toString(), "ADMIN");
  EXPECT_EQ(kv::decimal_de(p[0][9]), kv::Decimal(190380));
  EXPECT_EQ(kv::decimal_de(p[0][10]), kv::Decimal(1192380));
  EXPECT_EQ(p[0][11].toString(), "N");
  EXPECT_EQ(p[0][12].toString(), "N");
  const QString b = bodega;
  EXPECT_EQ(lineas(p[0][0]), QStringList({"1 2001 " + b + " 200 - 476000", "3 2003 " + b + " 100 - 297500",
                                          "4 2001 " + b + " 50 - 119000", "5 2002 " + b + " 60 - 85680"}));
  EXPECT_FALSE(vista->CBPrefijo->isEnabled()) << "disconnected after the write";
  EXPECT_EQ(cola(), QStringList());

  // A second desk, another order to the related company, the same number.
  sql("INSERT INTO ORDENES_COMPRA (ORDC_ID, TIDO_COD, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT, BODE_COD, "
      "ORDC_TOTAL, ORDC_IVAMONTO, ORDC_USUARIO) VALUES (3, 23, 'OC', '000003', CURRENT_DATE, '900111222', '01', "
      "23800, 3800, 'ADMIN')");
  sql("INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, "
      "OCDE_PRUNIT, OCDE_TOTAL) VALUES (3, 1, '2001', '01', 10, 'UND', 2000, 23800)");
  ASSERT_TRUE(editar(3));
  conectar(vista, "");
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("Escriba el número del pedido en la compañía relacionada.")) << mensajes();
  EXPECT_EQ(impresas.size(), 2) << "an empty number stops the save";
  EXPECT_EQ(contar("SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 3"), 0);
  QTest::keyClicks(vista->ENumeroPedido, "000900");
  e->dialogos.limpiar_registro();
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_TRUE(e->dialogos.vio("El pedido PE 000900 ya existe en la compañía relacionada")) << mensajes();
  EXPECT_EQ(contar("SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 3"), 1) << "the purchase order is saved";
  ASSERT_EQ(pedido("000900").size(), 1u);
  EXPECT_EQ(lineas(pedido("000900")[0][0]).size(), 4) << "the first order's";
  EXPECT_EQ(cola(), QStringList()) << "a used number is refused, not queued";
}

// Two desks take one number at once: the other desk stores PE 000950 between this desk's test and its insert. The
// related company keeps the other desk's order alone, this desk is told the number is taken (no raw key error) and
// nothing is queued.
TEST_F(PedidoRelacionadaServidor, DosEquiposElMismoNumeroALaVez) {
  registrar_impresion();
  ASSERT_TRUE(editar(1)) << mensajes();
  conectar(vista, "000950");
  kv::Attachment otra;
  otra.conectar(ruta_003(), "ADMIN", e->clave("ADMIN"));
  bool hecho = false;
  kv::antes_de_paso_copia = [&](const char* paso) {
    if (hecho || QString(paso) != "encabezado") return;
    hecho = true;
    kv::Transaction t(otra);
    kv::ejecutar(t,
                 "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT) "
                 "SELECT ID, 'PE', '000950', CURRENT_DATE, '222222222' FROM CAMBIE_ID_PEDIDO");
    t.commit();
  };
  e->dialogos.limpiar_registro();
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  kv::antes_de_paso_copia = nullptr;
  ASSERT_TRUE(hecho);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList({"El pedido PE 000950 ya existe en la compañía relacionada: no se escribió el pedido de la "
                         "orden OC000001."}));
  const auto p = pedido("000950");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0][1].toString(), "222222222");
  EXPECT_EQ(lineas(p[0][0]), QStringList());
  EXPECT_EQ(cola(), QStringList());
  EXPECT_EQ(impresas, QStringList({"1"})) << "the purchase order was saved and printed";
}

// A related company that does not answer: "Conectar" queues the order ("O", its prefix and number, its id, the
// location; the company's code when REPLICA_COMPANIA names that database, empty otherwise), says so, stays
// disconnected and can be tried again; the save then stores the purchase order only.
TEST_F(PedidoRelacionadaServidor, InalcanzableEncolaYSeDice) {
  registrar_impresion();
  const QString cerrado = "127.0.0.1/1:" + e->inst.directorio();
  const QString ruta = cerrado + "/datos/003/ketrova.fdb";
  servidor(ruta);
  ASSERT_TRUE(editar(1)) << mensajes();
  conectar(vista, "");
  EXPECT_TRUE(e->dialogos.vio("No se pudo entablar la conexión con " + ruta)) << mensajes();
  EXPECT_FALSE(vista->CBPrefijo->isEnabled());
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR) VALUES ('003', 'COMERCIALIZADORA', ?)",
      {cerrado});
  QTest::mouseClick(vista->BConectar, Qt::LeftButton);
  EXPECT_EQ(cola(), QStringList({" O OC000001 1 " + ruta, "003 O OC000001 1 " + ruta}));
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  EXPECT_EQ(impresas, QStringList({"1"})) << mensajes();
  EXPECT_EQ(contar("SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), 1);
  EXPECT_EQ(cola().size(), 2);
}

// A failure at each step of the write leaves nothing in the related company, queues the order once and says it; the
// purchase order stays saved.
TEST_F(PedidoRelacionadaServidor, FallaEnCadaPasoNoDejaNadaYEncola) {
  registrar_impresion();
  const QStringList pasos = {"conectar", "buscar", "clave", "encabezado", "lineas", "confirmar"};
  for (int i = 0; i < pasos.size(); ++i) {
    const QString paso = pasos[i];
    SCOPED_TRACE(paso.toStdString());
    const QString numero = QString("00091%1").arg(i);
    ASSERT_TRUE(editar(1)) << mensajes();
    conectar(vista, numero);
    e->dialogos.limpiar_registro();
    kv::antes_de_paso_copia = [paso](const char* p) {
      if (paso == p) throw kv::DbError("falla simulada en " + paso);
    };
    QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
    kv::antes_de_paso_copia = nullptr;
    EXPECT_TRUE(e->dialogos.vio("No se pudo")) << mensajes();
    EXPECT_EQ(pedido(numero).size(), 0u);
    EXPECT_EQ(kv::valor_unico(*relacionada,
                              "SELECT COUNT(*) FROM PEDIDOS_DETALLE D WHERE NOT EXISTS (SELECT 1 FROM "
                              "PEDIDOS P WHERE P.PEDI_ID = D.PEDI_ID)")
                  .toInt(),
              0);
    EXPECT_EQ(cola().size(), i + 1);
    EXPECT_TRUE(cola().last().startsWith(" O OC000001 1 ")) << cola().last().toStdString();
    EXPECT_EQ(contar("SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 1"), i + 1);
  }
  EXPECT_EQ(impresas.size(), pasos.size());
}

// The demo as shipped (company 003 in the installation's folder, its location in the distributor's supplier row as
// make-demo.sh writes it): OC 000001 offers the group on that database, "Conectar" brings its order prefix PE and
// its points of sale, and the saved order arrives there with its five lines. The group leaves the view readable.
TEST_F(PedidoRelacionada, DemoComoSeEntrega) {
  registrar_impresion();
  servidor(e->inst.directorio() + "/datos/003/ketrova.fdb");
  ASSERT_TRUE(editar(1)) << mensajes();
  ASSERT_EQ(vista->CBServidor->currentText(), e->inst.directorio() + "/datos/003/ketrova.fdb");
  // The group at the main window's size: every text readable, the lines still in sight.
  vista->resize(1366 - 20, 768 - 120);
  EXPECT_EQ(kv::test::textos_cortados(vista), QStringList());
  EXPECT_GE(vista->GrDetentr->viewport()->height(), 3 * vista->GrDetentr->verticalHeader()->defaultSectionSize());
  conectar(vista, "000777");
  EXPECT_EQ(vista->CBPrefijo->currentText(), "PE");
  EXPECT_EQ(vista->CBPuntoVenta->count(), kv::valor_unico(*relacionada, "SELECT COUNT(*) FROM PUNTO_VENTA").toInt());
  QTest::keyClick(vista->GrDetentr, Qt::Key_F2);
  const auto p = pedido("000777");
  ASSERT_EQ(p.size(), 1u) << mensajes();
  EXPECT_EQ(lineas(p[0][0]).size(), 5);
  EXPECT_EQ(cola(), QStringList());
}

}  // namespace
