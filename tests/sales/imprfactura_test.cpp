// The sales-invoice print on the demo invoices, written as a PDF and read back or printed to the test CUPS
// queue: header and detail items, the copies with their counter and the one audit mark, the electronic
// prefix without CUFE refused (and its contingency range printed), the missing layout, an invoice still
// being closed at the point of sale, and the PDF copy folder written once.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QUuid>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/imprfactura.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escucha_tcp.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

struct Item {
  QString dato;
  QString repite = "N";
  int x = 100;
  int y = -1;  // -1: the next line of the layout
  int largo = 80;
  int letra = 0;
};

class ImprFactura : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
  }
  void TearDown() override { delete w.data(); }

  // A layout of type 31 and `prefijo`: one item a line, 40 units apart, in the order given.
  void formato(const QString& prefijo, const std::vector<Item>& items, int nroitems = 20, int entrelinea = 40) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = 31 AND PREF_PRE = ?").arg(t), {prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE) VALUES (31, ?, ?, 'S', ?, 'Arial', 9)",
                 {prefijo, nroitems, entrelinea});
    int y = 60, n = 0;
    for (const Item& i : items) {
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_FSIZE, DAFO_REPITE, DAFO_FORMATO, DAFO_ITEM) VALUES (31, ?, ?, 'S', ?, ?, ?, ?, ?, "
                   "'0', ?)",
                   {prefijo, i.dato, i.x, i.y >= 0 ? i.y : y, i.largo, i.letra, i.repite, ++n});
      y += 40;
    }
  }
  void configurar(const QString& categoria, const QString& propiedad, const QString& valor) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {categoria, propiedad, valor});
    e.dm->cargue_configuracion();
  }
  Tfimprfactura* abrir(int id) {
    fdmfact->id_factura_impr = QString::number(id);
    w = qobject_cast<Tfimprfactura*>(kv::crear_ventana("Tfimprfactura", nullptr));
    if (w) w->show();
    return w;
  }
  QString pdf_de(const QString& nombre) const { return e.inst.ruta(nombre + ".PDF"); }
  LectorPdf pdf() {
    w->solo_pdf = true;
    w->imprimir();
    w->solo_pdf = false;
    return LectorPdf(pdf_de(w->nombre_pdf));
  }
  int copias(int id) {
    return kv::valor_unico(e.dm->Ketrova,
                           "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = ?", {id})
        .toInt();
  }
  int auditorias(int id) {
    return kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 231 AND AUDI_IDDOC = ?",
                           {id})
        .toInt();
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QPointer<Tfimprfactura> w;
};

TEST_F(ImprFactura, ItemsDelEncabezadoYDelDetalle) {
  struct Caso {
    Item item;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {{"PREFIJO"}, "FV"},
      {{"NUMERO"}, "00000009"},
      {{"NUMERO COMPLETO BARRAS"}, "*FV00000009*"},
      {{"CLIENTE NOMBRE"}, "FERRETERIA EL TORNILLO S.A.S."},
      {{"CONTADO/CREDITO"}, "CONTADO"},
      {{"TOTAL FACTURA", "N", 1400}, "245,710"},
      {{"RETEFUENTE MONTO", "N", 1400}, "5,338"},
      {{"SUBTOTAL MAS DESCUENTO ITEM", "N", 1400}, "219,000"},
      {{"SUMA CANTIDADES", "N", 1400}, "54"},
      {{"NOMBRE COPIA"}, "ORIGINAL"},
      {{"NUMERO RENGLON", "S"}, "1"},
  };
  std::vector<Item> items;
  for (const auto& c : casos) items.push_back(c.item);
  formato("FV", items);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QStringList r = p.renglones(0);
  for (const auto& c : casos)
    EXPECT_TRUE(r.contains(c.esperado)) << c.item.dato.toStdString() << " in " << r.join(" / ").toStdString();
  // The detail walks the five lines: the running number reaches 5, and the print left the invoice as it was.
  EXPECT_TRUE(r.contains("5")) << r.join(" / ").toStdString();
  EXPECT_EQ(w->nombre_pdf, "FVFV9");
  EXPECT_EQ(copias(60), 0);
  EXPECT_EQ(auditorias(60), 0) << "a PDF-only run is neither counted nor audited";
}

// The demo installation's own layout: every item of it prints on the richest demo invoice, nothing skipped.
TEST_F(ImprFactura, ElFormatoDeLaDemoImprimeLaFactura) {
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QString texto = p.renglones(0).join(" / ");
  for (const char* t : {"FACTURA DE VENTA", "FERRETERIA EL TORNILLO S.A.S.", "CAFE MOLIDO TOSTADO X 500 G", "245,710",
                        "234,064", "18764000000001"})
    EXPECT_TRUE(texto.contains(t)) << t << " in " << texto.toStdString();
  EXPECT_EQ(mensajes(), "");
  EXPECT_FALSE(fdm->barra()->texto().contains("Advertencia")) << fdm->barra()->texto().toStdString();
}

TEST_F(ImprFactura, TresCopiasContadasYUnaMarcaDeAuditoria) {
  configurar("DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato("FV", {{"PREFIJO"}, {"NUMERO"}});
  ASSERT_NE(abrir(9), nullptr);
  w->Copias->setValue(3);
  w->imprimir();
  EXPECT_EQ(copias(9), 3) << mensajes();
  EXPECT_EQ(auditorias(9), 1);
  EXPECT_FALSE(w->isVisible()) << "the window closes after the print";
}

TEST_F(ImprFactura, RotulosDeLosArticulosMarcadosPorLaVentanaDeRotulos) {
  configurar("FACTURAS", "IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS", "SI");
  kv::ejecutar(e.dm->Ketrova, "UPDATE ARTICULO SET ARTI_IMPLABF = 'S' WHERE ARTI_COD = '2003'");
  formato("FV", {{"PREFIJO"}});
  ASSERT_NE(abrir(9), nullptr);
  pdf();
  // The labels window is the articles area's, which these tests do not register: the status bar says so, and the
  // labels' title is handed over for it.
  EXPECT_TRUE(fdm->barra()->texto().contains("no está disponible todavía")) << fdm->barra()->texto().toStdString();
  EXPECT_TRUE(fdmArt->titulo_rotulos.startsWith("FV00000008 ")) << fdmArt->titulo_rotulos.toStdString();
}

TEST_F(ImprFactura, PrefijoElectronicoSinCufe) {
  formato("FE", {{"PREFIJO"}, {"NUMERO"}});
  ASSERT_NE(abrir(62), nullptr);
  w->imprimir();
  EXPECT_EQ(mensajes(), "No puede imprimir la factura FE00001234 ya que es un prefijo electrónico y no tiene CUFE.");
  EXPECT_EQ(auditorias(62), 0);
  // With the signature check off it prints.
  configurar("FACTURAS", "VALIDAR FIRMA DIAN ANTES DE GRABAR CUFE EN FACTURA", "NO");
  EXPECT_TRUE(pdf().valido());
  // A number of the contingency range prints without CUFE; a number outside every range is refused.
  configurar("FACTURAS", "VALIDAR FIRMA DIAN ANTES DE GRABAR CUFE EN FACTURA", "SI");
  delete w.data();
  ASSERT_NE(abrir(63), nullptr);
  EXPECT_TRUE(pdf().valido()) << mensajes();
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_NUMERO = '00099999' WHERE FACT_ID = 63");
  e.dialogos.limpiar_registro();
  w->imprimir();
  EXPECT_EQ(mensajes(), "No puede imprimir la factura FE00099999 ya que es un prefijo electrónico y no tiene CUFE.");
}

TEST_F(ImprFactura, SinFormatoYFacturaSinCerrarEnElPos) {
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  ASSERT_NE(abrir(9), nullptr);
  w->imprimir();
  EXPECT_EQ(mensajes(), "No se encontró el formato de impresión.");
  delete w.data();
  e.dialogos.limpiar_registro();
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_TRANSMIT = 'S' WHERE FACT_ID = 9");
  EXPECT_EQ(abrir(9), nullptr);
  EXPECT_EQ(mensajes(),
            "La factura no se ha terminado de cerrar en el POS. No podrá imprimirla hasta que se cierre "
            "correctamente.");
}

TEST_F(ImprFactura, CopiaEnPdfEnLaCarpetaUnaSolaVez) {
  const QString carpeta = e.inst.ruta("copias");
  QDir().mkpath(carpeta);
  configurar("FACTURAS", "CARPETA PARA GENERAR COPIA EN PDF DE LA FACTURA AL MOMENTO DE IMPRIMIR EL ORIGINAL", carpeta);
  configurar("DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS", "SI");
  formato("FV", {{"PREFIJO"}, {"NUMERO"}});
  ASSERT_NE(abrir(9), nullptr);
  pdf();
  const QString copia = carpeta + "/FVFV8.PDF";
  ASSERT_TRUE(QFile::exists(copia)) << mensajes();
  QFile f(copia);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray primera = f.readAll();
  f.close();
  pdf();
  QFile g(copia);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), primera) << "never overwritten";
}

// Items read from the company database and the per-rate, payment and portfolio totals of the procedure.
TEST_F(ImprFactura, ConsultasTotalesPorTarifaPagosYCartera) {
  auto sql = [&](const QString& q, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, q, p); };
  sql("UPDATE CLIENTE_SUCURSALES SET CLSU_CONTACTO = 'ANA RUIZ' WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'");
  sql("UPDATE TERCEROS SET TERC_RESPRUT = 'O-13' WHERE TERC_NIT = '800123456'");
  sql("UPDATE FACTURAS SET FACT_DETCLINOM = 'LUISA PEREZ' WHERE FACT_ID = 60");
  sql("UPDATE FACTURAS SET FACT_ORDENCLI = 'OC-77', FACT_FECHADIAN = TIMESTAMP '2026-12-01 10:11:12' WHERE FACT_ID = "
      "60");
  sql("INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES (60, 1, 1, 200000)");
  sql("INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES (60, 2, 3, 45710)");
  sql("INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO, FCNP_ANULADO) "
      "VALUES (60, 3, 2, 999, 'S')");
  sql("UPDATE ARTICULO SET ARTI_NIVRIES = 2, ARTI_INVIMA = 'INV-2020M-1' WHERE ARTI_COD = '1001'");
  sql("UPDATE ARTICULO SET ARTI_NIVRIES = 0 WHERE ARTI_COD = '2001'");
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD, COBA_ACTIVO) "
      "VALUES ('7700001', 'CAJA', 'CAJ', '2001', 'S')");
  sql("INSERT INTO BARRAS_ARTICULO (COBA_COD, COBA_DES, COBA_UNIDAD, ARTI_COD, COBA_ACTIVO) "
      "VALUES ('7700002', 'UNIDAD', 'UND', '1001', 'S')");
  sql("UPDATE FACTURAS_DETALLE SET FADE_TIVA = 5 WHERE FACT_ID = 60 AND FADE_ITEM = 4");
  sql("UPDATE TARIFA_IVA SET TAIV_CODNOM = 'B' WHERE TAIV_COD = 5");
  configurar("FACTURAS", "INCLUIR VIGENCIA EN MESES EN DATO DE IMPRESION NUMERO AUTORIZACION", "SI");
  struct Caso {
    Item item;
    QString esperado;  // on a line of its own; empty: the item prints nothing
  };
  const std::vector<Caso> casos = {
      {{"SUMA TARIFA 0", "N", 1400}, "22,500"},
      {{"SUMA TARIFA 5", "N", 1400}, "57,000"},
      {{"IVA TARIFA 5", "N", 1400}, "2,850"},
      {{"FORMA PAGO 1"}, "EFECTIVO"},
      {{"MONTO PAGO 1", "N", 1400}, "200,000"},
      {{"FORMA PAGO 2"}, "TARJETA VISA"},
      {{"MONTO PAGO 2", "N", 1400}, "45,710"},
      {{"FORMA PAGO 3"}, ""},
      {{"NUMERO AUTORIZACION"}, "18764000000001 de 2026/01/15 del FV 1 al FV 5000 vigencia 18 meses"},
      {{"CONTACTO SUCURSAL"}, "ANA RUIZ"},
      {{"TERCERO RESPONSABILIDADES"}, "O-13"},
      {{"TERCERO CORREO"}, "compras@eltornillo.com.co"},
      {{"DV ORIGINAL"}, "5"},
      {{"ORDEN DEL CLIENTE"}, "OC-77"},
      {{"FECHA DIAN"}, "2026/12/01 10:11:12"},
      {{"METODO PAGO DIAN"}, "Crédito"},
      {{"NUMERO DE ITEMS", "N", 1400}, "5"},
      {{"VENDEDOR"}, "1"},
      {{"REFERENCIA NOMBRE"}, "LUISA PEREZ"},
      {{"ARTICULO NIVEL RIESGO", "S"}, "IIA RIESGO MODERADO"},
      {{"ARTICULO INVIMA", "S"}, "INV-2020M-1"},
      {{"ARTICULO BARRAS", "S"}, "*7700002*"},
      {{"TARIFA IVA", "S"}, "B"},
      {{"SUBGRUPO NOMBRE", "S"}, "GRANOS"},
  };
  std::vector<Item> items;
  for (const auto& c : casos) items.push_back(c.item);
  formato("FV", items);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QStringList r = p.renglones(0);
  const QString todo = r.join(" / ");
  for (const auto& c : casos) {
    if (c.esperado.isEmpty()) continue;
    EXPECT_TRUE(r.contains(c.esperado) || todo.contains(c.esperado))
        << c.item.dato.toStdString() << " in " << todo.toStdString();
  }
  EXPECT_FALSE(todo.contains("CHEQUE")) << "a void payment line is not printed";
  EXPECT_FALSE(todo.contains("*7700001*")) << "a bar code of another unit is not printed";
  EXPECT_EQ(todo.count("RIESGO"), 1) << "risk level 0 prints nothing";
  EXPECT_EQ(mensajes(), "");
}

// The DIAN QR and the CUFE bar code on the header, the article's QR and photo on the lines: decoded from the
// printed page. A photo that is not a picture prints the rest and says so.
TEST_F(ImprFactura, CodigosQrYFotos) {
  const QString cufe = "9f2b1c0e8d7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e2f1a0b9c8d7e6f";
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = 60", {cufe});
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
  kv::ejecutar(e.dm->Ketrova, "INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_IMAGEN) VALUES ('2001', 1, ?)",
               {QByteArray("esto no es una imagen")});
  // Lines 300 units apart from Y 900, two a page; the QR of a line and its photo side by side.
  formato("FV",
          {{"CODIGO QR", "N", 100, 60},
           {"CODIGO CUFE", "N", 100, 400},
           {"QR ARTICULO", "S", 100, 900, 200, 200},
           {"ARTICULO FOTO", "S", 1200, 900, 100, 100}},
          2, 300);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  EXPECT_EQ(mensajes(), "La factura se imprimió sin: la foto del artículo 2001 no es una imagen.");

  const QVariantList f = kv::filas(e.dm->Ketrova, "SELECT FECHA, HORA FROM IMPR_FACTURA(60, 'N') ROWS 1")[0];
  const QString qr = "NumFac=FV9\nFecFac=" + f[0].toDate().toString("yyyy/MM/dd") +
                     "\nHorFac=" + f[1].toTime().toString("HH:mm:ss") + "\nNitFac=" + fdm->principal().nit_compania +
                     "\nDocAdq=800123456\nValFac=213500.00\nValIva=28310.00\nValOtroIm=2400.00\nValTotFac=245710.00"
                     "\nCUFE=" +
                     cufe + "\nhttps://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + cufe;
  // QR symbols at 300 dpi; the CUFE's 1,091 modules over 6 inches need 600 (its strip only).
  const QImage pagina = p.imagen(0, 300, QRect(0, 0, 2550, 2400));
  QStringList qrs, barras;
  for (const auto& c : kv::test::leer_codigos(pagina)) (c.tipo == "QR-Code" ? qrs : barras) << c.texto;
  for (const auto& c : kv::test::leer_codigos(p.imagen(0, 600, QRect(0, int(2.1 * 600), 8 * 600, 400))))
    barras << c.texto;
  EXPECT_TRUE(qrs.contains(qr)) << qrs.join(" | ").toStdString();
  EXPECT_EQ(barras, QStringList{cufe});
  EXPECT_TRUE(std::any_of(qrs.begin(), qrs.end(), [](const QString& t) {
    return t.startsWith("Codigo=1001\nDescripcion=") && t.contains("\nUnidad=UND\n");
  })) << qrs.join(" | ").toStdString();

  // The photo of line 1 (article 1001): red in its box from X 1200, Y 900, 100 x 100 units.
  const double ppp = 300;
  const QColor c = pagina.pixelColor(int((1200 + 50) * 0.0057 * ppp), int((900 + 50) * 0.0055 * ppp));
  EXPECT_GT(c.red(), 200);
  EXPECT_LT(c.green(), 80);
}

// A raw queue of the test's own on this run's scheduler whose device is the test's listener; removed at the end.
class ColaTextos {
 public:
  ColaTextos() : nombre("kvfact_" + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    if (!escucha.ok()) return;
    QProcess p;
    p.start("lpadmin", {"-p", nombre, "-E", "-v", QString("socket://127.0.0.1:%1").arg(escucha.puerto())});
    creada = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  ~ColaTextos() {
    if (!creada) return;
    QProcess p;
    p.start("lpadmin", {"-x", nombre});
    p.waitForFinished(30000);
  }
  // The texts of the next job the printer receives; empty when none comes.
  QString siguiente(int espera_ms = 30000) {
    const auto datos = escucha.recibir(espera_ms);
    if (!datos) return {};
    LectorPdf pdf = LectorPdf::desde_datos(*datos);
    return pdf.valido() ? pdf.renglones(0).join(" / ") : QString("(no es un PDF)");
  }
  const QString nombre;
  kv::test::EscuchaTcp escucha;
  bool creada = false;
};

// Two copies with a second printer: the first on the layout's printer, then one uncounted copy and one counted
// copy on the second printer with its own layout; two counted prints, one audit mark.
TEST_F(ImprFactura, SegundaImpresoraEnDosColasReales) {
  ColaTextos primera, segunda;
  ASSERT_TRUE(primera.creada && segunda.creada);
  e.inst.escribir_archivo("impresoras.cfg",
                          "1," + primera.nombre.toUtf8() + "\r\n2," + segunda.nombre.toUtf8() + "\r\n");
  configurar("DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  configurar("FACTURAS", "CODIGO DE LA SEGUNDA IMPRESORA", "2");
  configurar("FACTURAS", "PREFIJO FORMATO PARA LA SEGUNDA IMPRESORA", "FV2");
  configurar("FACTURAS", "MENSAJE PARA FACTURAS IMPRESAS EN LA SEGUNDA IMPRESORA", "COPIA BODEGA");
  formato("FV", {{"PREFIJO"}, {"NUMERO"}, {"MENSAJE SEGUNDA IMPRESORA"}});
  formato("FV2", {{"NUMERO"}, {"MENSAJE SEGUNDA IMPRESORA"}});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV2'");
  ASSERT_NE(abrir(9), nullptr) << mensajes();
  w->Copias->setValue(2);
  w->imprimir();
  EXPECT_EQ(mensajes(), "");

  const QString original = primera.siguiente();
  EXPECT_TRUE(original.contains("FV / 00000008")) << original.toStdString();
  EXPECT_FALSE(original.contains("COPIA BODEGA")) << original.toStdString();
  for (int i = 0; i < 2; ++i) {
    const QString copia = segunda.siguiente();
    EXPECT_TRUE(copia.contains("00000008 / COPIA BODEGA")) << i << ": " << copia.toStdString();
    EXPECT_FALSE(copia.contains("FV /")) << "the second printer's own layout";
  }
  EXPECT_EQ(primera.siguiente(500), "") << "one print on the first printer";
  EXPECT_EQ(segunda.siguiente(500), "");
  EXPECT_EQ(copias(9), 2);
  EXPECT_EQ(auditorias(9), 1);
}

// "IMPRIMIR CAMPO OBSERVACIONES COMO TIPO MEMO" "SI": a line's observations of 12 lines on a 10-line layout
// print 10 lines, "PASAN" at the total, and the rest with the next lines on the new page.
TEST_F(ImprFactura, ObservacionesDeLineaContinuanEnLaPaginaSiguiente) {
  QStringList obs;
  for (int i = 1; i <= 12; ++i) obs << QString("OBS%1").arg(i, 2, 10, QChar('0'));
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS_DETALLE SET FADE_OBS = ? WHERE FACT_ID = 60 AND FADE_ITEM = 1",
               {obs.join("\n")});
  formato(
      "FV",
      {{"ARTICULO CODIGO", "S", 100, 400}, {"OBSERVACIONES ITEM", "S", 400, 400}, {"TOTAL FACTURA", "N", 1400, 1900}},
      10);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  ASSERT_GE(p.paginas(), 2);
  const QString uno = p.renglones(0).join(" / "), dos = p.renglones(1).join(" / ");
  EXPECT_TRUE(uno.contains("OBS10") && !uno.contains("OBS11")) << uno.toStdString();
  EXPECT_TRUE(uno.contains("PASAN")) << uno.toStdString();
  EXPECT_TRUE(dos.contains("OBS11") && dos.contains("OBS12")) << dos.toStdString();
  EXPECT_TRUE(dos.contains("2001")) << "line 2 follows the block on the new page: " << dos.toStdString();
  EXPECT_FALSE(uno.contains("2001"));
}

}  // namespace
namespace {

// Invoice 60 with every kind of data the items read: a lot with its expiry, stands, serials, price lists, box
// packagings, AIU amounts, the additional prompt-payment discounts, health-sector data, two delivery notes as
// origin, a line sold for a principal, the customer's and salesperson's extra data, a DIAN payment means and a
// receivables agreement.
void factura_completa(kv::Attachment& db) {
  const QStringList sql = {
      "INSERT INTO LOTES (LOTE_ID, ARTI_COD, BODE_COD, LOTE_NRO, LOTE_VENCE) "
      "VALUES (900, '2003', '02', 'L2026-11', DATE '2027-05-31')",
      // the same lot number in another warehouse expires on another day and must not be taken
      "INSERT INTO LOTES (LOTE_ID, ARTI_COD, BODE_COD, LOTE_NRO, LOTE_VENCE) "
      "VALUES (901, '2003', '01', 'L2026-11', DATE '2027-01-01')",
      "INSERT INTO MOVIMIENTO_SERIALES (ARTI_COD, SEAR_COD, BODE_COD, MVSE_FECHA, MVSE_TIPODOC, MVSE_IDREF, "
      "MVSE_ITEM, MVSE_ENTRADA) VALUES ('1003', 'SN-002', '01', CURRENT_DATE, 31, 60, 5, 'N')",
      "INSERT INTO MOVIMIENTO_SERIALES (ARTI_COD, SEAR_COD, BODE_COD, MVSE_FECHA, MVSE_TIPODOC, MVSE_IDREF, "
      "MVSE_ITEM, MVSE_ENTRADA) VALUES ('1003', 'SN-001', '01', CURRENT_DATE, 31, 60, 5, 'N')",
      // serials of another document's line with the same item number stay off this invoice
      "INSERT INTO MOVIMIENTO_SERIALES (ARTI_COD, SEAR_COD, BODE_COD, MVSE_FECHA, MVSE_TIPODOC, MVSE_IDREF, "
      "MVSE_ITEM, MVSE_ENTRADA) VALUES ('1003', 'SN-999', '01', CURRENT_DATE, 31, 9, 5, 'N')",
      "UPDATE FACTURAS_DETALLE SET LIPR_COD = 2 WHERE FACT_ID = 60 AND FADE_ITEM = 2",
      "UPDATE FACTURAS_DETALLE SET FADE_MANDANTE = '900111222' WHERE FACT_ID = 60 AND FADE_ITEM = 3",
      "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_ORDENCLI, "
      "REVT_DETCLI, REVT_DETCLINOM) VALUES (7700, 'RQ', '000501', CURRENT_DATE, '800123456', 'OC-555', '1020304', "
      "'PEDRO PACIENTE')",
      "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT) "
      "VALUES (7701, 'RQ', '000502', CURRENT_DATE, '800123456')",
      "UPDATE FACTURAS_DETALLE SET FADE_IDORI = IIF(FADE_ITEM <= 3, 7700, 7701) WHERE FACT_ID = 60",
      "UPDATE FACTURAS SET FACT_AIUADMON = 12000, FACT_AIUIMPRE = 3000, FACT_AIUUTIL = 7500, FACT_DTOF1 = 2, "
      "FACT_DTOF1M = 2000, FACT_DTOF1FEC = DATE '2027-01-15', FACT_DTOF2 = 0, FACT_DTOF2M = 500, "
      "FACT_DTOF2FEC = DATE '2027-01-20', FACT_CONVCART = 2, FACT_DTOMONTO = 1000, FACT_DEC2799 = 4321.5, "
      "FACT_VALE = 'MARCA-17' WHERE FACT_ID = 60",
      "INSERT INTO FACTURAS_SALUD (FACT_ID, FASS_FECINI, FASS_FECFIN, FASS_IDENTREGA) "
      "VALUES (60, DATE '2026-12-01', DATE '2026-12-31', 'ENT-778')",
      "UPDATE TERCEROS SET TERC_ACTIVIDAD = '4752', TERC_OBS = 'CLIENTE PUNTUAL', TERC_ANIV = DATE '1990-01-01', "
      "CIUD_COD = '11001' WHERE TERC_NIT = '800123456'",
      "UPDATE CLIENTES SET CLIE_MAILCART = 'cartera@eltornillo.com.co', CLIE_INSTRUCCIONES = 'PAGO A 30 DIAS', "
      "LIPR_COD = 3 WHERE TERC_NIT = '800123456'",
      "UPDATE VENDEDORES SET VEND_TELEFONOS = '6015551234', VEND_EMAIL = 'ventas@demo.com.co', "
      "VEND_DIRECCION = 'CALLE 1 # 2-3' WHERE VEND_COD = 1",
      "UPDATE OR INSERT INTO MEDIOS_PAGO_DIAN (MEPA_ID, MEPA_NOMBRE) VALUES ('10', 'Efectivo') MATCHING (MEPA_ID)",
  };
  for (const QString& q : sql) kv::ejecutar(db, q);
}

}  // namespace

// The header items of the invoice's extra terms, customer, salesperson and health-sector data on a fixture that
// has each of them.
TEST_F(ImprFactura, ItemsDelEncabezadoDeDatosAdicionales) {
  factura_completa(e.dm->Ketrova);
  struct Caso {
    Item item;
    QString esperado;  // on a line of its own; empty: the item prints nothing
  };
  const std::vector<Caso> casos = {
      {{"AIU ADMINISTRACION", "N", 1400}, "12,000"},
      {{"AIU IMPREVISTOS", "N", 1400}, "3,000"},
      {{"AIU UTILIDAD", "N", 1400}, "7,500"},
      {{"DESCUENTO FINANCIERO 1 PORC.", "N", 1400}, "2"},
      {{"DESCUENTO FINANCIERO 1 MONTO", "N", 1400}, "2,000"},
      {{"DESCUENTO FINANCIERO 1 PAGAR", "N", 1400}, "243,710"},
      // less the withholdings 5,337.5, 4,246.5 and 2,062.41
      {{"DESCUENTO FINANCIERO 1 NETO", "N", 1400}, "232,064"},
      {{"DESCUENTO FINANCIERO 1 FECHA"}, "Si paga antes de 2027/01/15 descuente 2.0% Valor a pagar"},
      // discount 2 has a date but no rate: none of its four items prints
      {{"DESCUENTO FINANCIERO 2 MONTO", "N", 1400}, ""},
      {{"DESCUENTO FINANCIERO 2 FECHA"}, ""},
      {{"MOTIVO DESCUENTO"}, ""},
      {{"TERCERO ACTIVIDAD ECONOMICA"}, "4752"},
      {{"CLIENTE OBSERVACIONES"}, "CLIENTE PUNTUAL"},
      {{"CLIENTE ANIVERSARIO"}, "1990/01/01"},
      {{"TERCERO CODIGO CIUDAD"}, "11001"},
      {{"TERCERO CONDICIONES"}, "PAGO A 30 DIAS"},
      {{"CORREO CARTERA"}, "cartera@eltornillo.com.co"},
      {{"CLIENTE LISTA"}, "MAYORISTA DESDE 100"},
      {{"VENDEDOR TELEFONOS"}, "6015551234"},
      {{"VENDEDOR CORREO"}, "ventas@demo.com.co"},
      {{"VENDEDOR DIRECCION"}, "CALLE 1 # 2-3"},
      {{"FORMA PAGO DIAN"}, "Efectivo"},
      {{"CONVENIO"}, "2"},
      {{"CONVENIO NOMBRE"}, "CONVENIO COOPERATIVA"},
      {{"FECHA INICIO PERIODO"}, "2026/12/01"},
      {{"FECHA FINAL PERIODO"}, "2026/12/31"},
      {{"ID DE ENTREGA"}, "ENT-778"},
      {{"SUMA ALTERNATIVAS", "N", 1400}, "3"},
      {{"SUMA PRINCIPALES", "N", 1400}, "18"},
      {{"DECRETO 2799", "N", 1400}, "4,322"},
      {{"VALE"}, "MARCA-17"},
      // group 02 is lines 2 and 3 with their taxes: 71,000 + 13,490 and 48,000 + 9,120 + 2,400; the own income is
      // the subtotal 213,500 without them
      {{"INGRESOS DE TERCEROS", "N", 1400}, "144,010"},
      {{"INGRESOS PROPIOS", "N", 1400}, "69,490"},
  };
  configurar("FACTURAS", "GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS", "02");
  std::vector<Item> items;
  for (const auto& c : casos) items.push_back(c.item);
  formato("FV", items);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  const QStringList r = p.renglones(0);
  const QString todo = r.join(" / ");
  for (const auto& c : casos) {
    if (!c.esperado.isEmpty()) {
      EXPECT_TRUE(r.contains(c.esperado)) << c.item.dato.toStdString() << " in " << todo.toStdString();
    }
  }
  EXPECT_FALSE(r.contains("500")) << "discount 2 without a rate prints nothing: " << todo.toStdString();
  EXPECT_FALSE(todo.contains("DESCUENTO")) << "no reason for the footer discount: " << todo.toStdString();
  EXPECT_EQ(mensajes(), "");
}

// An invoice grouped under another prints that one's prefix and number; the one it is grouped under prints none.
TEST_F(ImprFactura, FacturaMarcaDeUnaFacturaAgrupada) {
  formato("FV", {{"NUMERO", "N", 100}, {"FACTURAS MARCA", "N", 100}});
  ASSERT_NE(abrir(9), nullptr) << mensajes();
  LectorPdf agrupada = pdf();
  ASSERT_TRUE(agrupada.valido()) << mensajes();
  EXPECT_TRUE(agrupada.renglones(0).contains("FV00000009")) << agrupada.renglones(0).join(" / ").toStdString();
  delete w.data();
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf marca = pdf();
  ASSERT_TRUE(marca.valido()) << mensajes();
  EXPECT_EQ(marca.renglones(0).join(" / "), "00000009") << mensajes();
}

// "ZONA CODIGO" and "ZONA NOMBRE": the zone of the invoice's customer branch, else that of the customer.
TEST_F(ImprFactura, ZonaDeLaSucursalODelCliente) {
  struct Caso {
    const char* zona_sucursal;  // of branch 01 of 800123456, the invoice's
    const char* zona_cliente;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {"01", "01", "FV / 01 / CENTRO"},
      {"05", "01", "FV / 05 / SUR"},
      {nullptr, "02", "FV / 02 / NORTE"},
      {nullptr, nullptr, "FV"},
  };
  formato("FV", {{"PREFIJO"}, {"ZONA CODIGO"}, {"ZONA NOMBRE"}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado.toStdString());
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE CLIENTE_SUCURSALES SET ZONA_COD = ? WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'",
                 {c.zona_sucursal ? QVariant(c.zona_sucursal) : QVariant()});
    kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET ZONA_COD = ? WHERE TERC_NIT = '800123456'",
                 {c.zona_cliente ? QVariant(c.zona_cliente) : QVariant()});
    delete w.data();
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    EXPECT_EQ(p.renglones(0).join(" / "), c.esperado);
  }
}

// The reason of a footer discount: the customer's anniversary, its first purchase, both, or neither.
TEST_F(ImprFactura, MotivoDelDescuentoPorCumpleanosYPrimeraCompra) {
  struct Caso {
    const char* aniversario;  // SQL date of TERC_ANIV
    bool primera;             // no earlier invoice of the customer
    int descuento;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {"DATEADD(-30 YEAR TO CURRENT_DATE)", false, 1000, "DESCUENTO CUMPLEAÑOS"},
      {"DATE '1990-01-01'", true, 1000, "DESCUENTO PRIMERA COMPRA"},
      {"DATEADD(-30 YEAR TO CURRENT_DATE)", true, 1000, "DESCUENTO CUMPLEAÑOS - DESCUENTO PRIMERA COMPRA"},
      {"DATEADD(-30 YEAR TO CURRENT_DATE)", true, 0, ""},
  };
  formato("FV", {{"PREFIJO"}, {"MOTIVO DESCUENTO"}});
  for (const Caso& c : casos) {
    kv::ejecutar(e.dm->Ketrova,
                 QString("UPDATE TERCEROS SET TERC_ANIV = %1 WHERE TERC_NIT = '800123456'").arg(c.aniversario));
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_DTOMONTO = ? WHERE FACT_ID = 60", {c.descuento});
    // The customer's other invoices are earlier or moved to another customer.
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE FACTURAS SET TERC_NIT = ? WHERE FACT_ID <> 60 AND TERC_NIT IN ('800123456', '900555777')",
                 {c.primera ? "900555777" : "800123456"});
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_FECHA = DATEADD(-1 DAY TO CURRENT_DATE) WHERE FACT_ID <> 60");
    delete w.data();
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    const QStringList r = p.renglones(0);
    if (c.esperado.isEmpty()) {
      EXPECT_FALSE(r.join(" ").contains("DESCUENTO")) << r.join(" / ").toStdString();
    } else {
      EXPECT_TRUE(r.contains(c.esperado)) << c.esperado.toStdString() << " in " << r.join(" / ").toStdString();
    }
  }
}

// Detail items computed from the stored invoice: each on the same line as the article code of its row.
TEST_F(ImprFactura, ItemsDelDetalleDeLotesStandsSerialesYOrigen) {
  factura_completa(e.dm->Ketrova);
  struct Caso {
    QString dato;
    QStringList esperados;  // "<article> <value>" lines that must be printed
    QStringList ausentes;   // words that must not be printed
  };
  const std::vector<Caso> casos = {
      {"LOTE VENCE", {"2003 2027/05/31"}, {"2027/01/01"}},
      {"STAND ITEM", {"1001 PASILLO 1", "2001 PASILLO 3 - NEVERA"}, {}},
      {"SERIALES", {"1003 SN-001, SN-002"}, {"SN-999"}},
      {"LISTA PRECIOS", {"2001 2"}, {}},
      {"UNIDAD ALTERNATIVA", {"2001 CAJX12", "1001 PACAX25"}, {}},
      // 24 units in boxes of 12: two boxes and none left; 10 units under a pack of 25: no pack, 10 units
      {"CANTIDAD CAJAS", {"2001 2", "2003 1"}, {}},
      {"CANTIDAD UNIDADES", {"1001 10", "1002 5"}, {}},
      {"MANDANTE ITEM", {"2003 900111222"}, {}},
      {"MANDANTE ITEM NOMBRE", {"2003 DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S."}, {}},
      // the delivery note heads its group only: lines 1 and 4 (the rows keep the invoice's line order)
      {"NUMERO REMISION ITEM", {"1001 000501", "1002 000502"}, {"2001 000501", "1003 000502"}},
      {"PREFIJO REMISION ITEM", {"1001 RQ", "1002 RQ"}, {"2001 RQ"}},
      {"ORDEN REMISION ITEM", {"1001 OC-555"}, {}},
      {"PACIENTE REMISION", {"1001 1020304"}, {}},
      {"NOMBRE PACIENTE REMISION", {"1001 PEDRO PACIENTE"}, {}},
  };
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  for (const Caso& c : casos) {
    formato("FV", {{"ARTICULO CODIGO", "S", 100, 400}, {c.dato, "S", 400, 400, 150}});
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    const QStringList r = p.renglones(0);
    const QString todo = r.join(" / ");
    for (const QString& l : c.esperados)
      EXPECT_TRUE(r.contains(l)) << c.dato.toStdString() << ": " << l.toStdString() << " in " << todo.toStdString();
    for (const QString& a : c.ausentes)
      EXPECT_FALSE(todo.contains(a)) << c.dato.toStdString() << ": " << a.toStdString() << " in " << todo.toStdString();
  }
  EXPECT_EQ(mensajes(), "");
}

namespace {

// Invoice 60 (FV 9, customer 800123456 branch 01, salesperson 1, subtotal 213,500) made from customer order PE
// 000123 (lines 1 to 3) and PE 000124 (lines 4 and 5), in the customer's receivables group 2 and its branch's group
// 3, on a two-instalment credit; the same order number of another customer and a cancelled credit stay off it.
void pedidos_y_credito(kv::Attachment& db) {
  const QStringList sql = {
      "INSERT INTO CANAL (CANA_ID, CANA_NOM) VALUES (5201, 'DISTRIBUIDORES')",
      "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD, PEDI_ORDENCLI, "
      "PEDI_NUMORI, PEDI_CANAL, PEDI_DETCLI, PEDI_DETCLINOM) VALUES (5201, 'PE', '000123', CURRENT_DATE, "
      "'800123456', 2, 'OC-123', 'INT-77', 5201, '1020304', 'PEDRO PACIENTE')",
      "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_ORDENCLI, PEDI_NUMORI) "
      "VALUES (5202, 'PX', '000123', CURRENT_DATE, '900555777', 'OC-AJENA', 'INT-AJENO')",
      "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, VEND_COD, PEDI_ORDENCLI) "
      "VALUES (5203, 'PF', '000124', CURRENT_DATE, '800123456', 1, 'OC-124')",
      "UPDATE FACTURAS SET FACT_PEDIDO = 'PE000123' WHERE FACT_ID = 60",
      "UPDATE FACTURAS_DETALLE SET FADE_IDORI = IIF(FADE_ITEM <= 3, 5201, 5203) WHERE FACT_ID = 60",
      "UPDATE CLIENTES SET GRCA_COD = 2 WHERE TERC_NIT = '800123456'",
      "UPDATE CLIENTE_SUCURSALES SET GRCA_COD = '3' WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'",
      "INSERT INTO CREDITO_CARTERA (CRCA_ID, CRCA_FECHA, CRCA_NIT, CRCA_TIPODOC, CRCA_IDDOC, CRCA_PREF, "
      "CRCA_NUMERO, CRCA_CUOTAS) VALUES (5201, CURRENT_DATE, '800123456', 31, 60, 'CR', '5201', 2)",
      "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, "
      "CRCC_MONTO, CRCC_IDCUOTA) VALUES (5201, 1, 'CR', '5201-1', CURRENT_DATE, DATE '2027-01-15', 120000, 5201)",
      "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, "
      "CRCC_MONTO, CRCC_IDCUOTA) VALUES (5201, 2, 'CR', '5201-2', CURRENT_DATE, DATE '2027-02-15', 125710, 5202)",
      "INSERT INTO CREDITO_CARTERA (CRCA_ID, CRCA_FECHA, CRCA_NIT, CRCA_TIPODOC, CRCA_IDDOC, CRCA_PREF, "
      "CRCA_NUMERO, CRCA_ANULADO) VALUES (5202, CURRENT_DATE, '800123456', 31, 60, 'CR', '5202', 'S')",
      "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, "
      "CRCC_MONTO, CRCC_IDCUOTA) VALUES (5202, 1, 'CR', '5202-1', CURRENT_DATE, DATE '2027-03-15', 99999, 5203)",
  };
  for (const QString& q : sql) kv::ejecutar(db, q);
}

}  // namespace

// The customer's groups, the customer order the invoice names, the salesperson's commission bracket and the
// instalments of the credit (one line each, 40 units apart, only under their setting).
TEST_F(ImprFactura, GruposPedidoComisionYCuotasDelEncabezado) {
  pedidos_y_credito(e.dm->Ketrova);
  struct Caso {
    QStringList esperados;  // lines printed
    QStringList ausentes;   // texts not printed
    bool cuotas;            // "PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA"
    const char* pedido;     // FACT_PEDIDO
    int vendedor;
  };
  const std::vector<Caso> casos = {
      // 2 % of the 213,500 subtotal (salesperson 1's first bracket, up to 10,000,000), the rate with the item's no
      // decimals
      {{"CREDITO EMPRESAS", "COBRO JURIDICO", "OC-123", "INT-77", "DISTRIBUIDORES", "4270", "2%", "2027/01/15 120,000",
        "2027/02/15 125,710"},
       {"99,999", "2027/03/15", "OC-AJENA"},
       true,
       "PE000123",
       1},
      // without the setting no instalment prints; an order number of another customer names no order; a
      // salesperson without brackets has no commission
      {{"CREDITO EMPRESAS", "COBRO JURIDICO"},
       {"2027/01/15", "120,000", "OC-", "INT-", "DISTRIBUIDORES", "4270", "%"},
       false,
       "000125",
       5},
  };
  formato("FV", {{"CLIENTE GRUPO"},
                 {"SUCURSAL GRUPO"},
                 {"ORDEN CLIENTE"},
                 {"NUMERO ORIGINAL PEDIDO"},
                 {"PEDIDO CANAL"},
                 {"COMISION_MONTO"},
                 {"COMISION_PORCENTAJE"},
                 {"CUOTA VENCE", "N", 100, 1000},
                 {"CUOTA MONTO", "N", 1400, 1000}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido);
    configurar("FACTURAS", "PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA",
               c.cuotas ? "SI" : "NO");
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_PEDIDO = ?, VEND_COD = ? WHERE FACT_ID = 60",
                 {c.pedido, c.vendedor});
    delete w.data();
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    const QStringList r = p.renglones(0);
    const QString todo = r.join(" / ");
    for (const QString& l : c.esperados) EXPECT_TRUE(r.contains(l)) << l.toStdString() << " in " << todo.toStdString();
    for (const QString& a : c.ausentes)
      EXPECT_FALSE(todo.contains(a)) << a.toStdString() << " in " << todo.toStdString();
  }
  EXPECT_EQ(mensajes(), "");
}

// The customer order a line came from heads its group of lines (lines 1 to 3 from PE 000123, 4 and 5 from
// PF 000124), on the line of the group's first article. The delivery address of the first order consolidated into
// the invoice (PF 000124, then PE 000123) prints on every line.
TEST_F(ImprFactura, PedidoDeOrigenDeCadaGrupoDeLineas) {
  pedidos_y_credito(e.dm->Ketrova);
  for (const char* q :
       {"INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES) "
        "VALUES (5201, 1, 34, 5203, 31, 60)",
        "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES) "
        "VALUES (5201, 2, 34, 5201, 31, 60)",
        "UPDATE PEDIDOS SET PEDI_DIRENTR = 'CRA 7 # 12-30', PEDI_BARENTR = 'LAS NIEVES', PEDI_CIUENTR = 'BOGOTA' "
        "WHERE PEDI_ID = 5203",
        "UPDATE PEDIDOS SET PEDI_DIRENTR = 'CALLE 99', PEDI_BARENTR = 'CHICO', PEDI_CIUENTR = 'CALI' "
        "WHERE PEDI_ID = 5201",
        "UPDATE FACTURAS SET FACT_CONSOLIDA = 5201 WHERE FACT_ID = 60"})
    kv::ejecutar(e.dm->Ketrova, q);
  struct Caso {
    QString dato;
    QStringList esperados;  // "<article> <value>" lines that must be printed
    QStringList ausentes;   // lines that must not be printed
  };
  const std::vector<Caso> casos = {
      {"PREFIJO PEDIDO ITEM", {"1001 PE", "1002 PF"}, {"2001 PE", "2003 PE", "1003 PF"}},
      {"NUMERO PEDIDO ITEM", {"1001 000123", "1002 000124"}, {"2001 000123", "1003 000124"}},
      {"ORDEN PEDIDO ITEM", {"1001 OC-123", "1002 OC-124"}, {"2001 OC-123"}},
      {"PACIENTE PEDIDO", {"1001 1020304"}, {"2001 1020304"}},
      {"NOMBRE PACIENTE PEDIDO", {"1001 PEDRO PACIENTE"}, {"2003 PEDRO PACIENTE"}},
      {"NOMBRE VENDEDOR PEDIDO", {"1001 VENDEDORA NORTE", "1002 VENDEDOR PRINCIPAL"}, {"1003 VENDEDOR PRINCIPAL"}},
      {"DIRECCION ENTREGA PEDIDO",
       {"1001 CRA 7 # 12-30", "2003 CRA 7 # 12-30", "1003 CRA 7 # 12-30"},
       {"1001 CALLE 99"}},
      {"BARRIO ENTREGA PEDIDO", {"1001 LAS NIEVES", "1002 LAS NIEVES"}, {"1001 CHICO"}},
      {"CIUDAD ENTREGA PEDIDO", {"2001 BOGOTA", "1003 BOGOTA"}, {"2001 CALI"}},
  };
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  for (const Caso& c : casos) {
    formato("FV", {{"ARTICULO CODIGO", "S", 100, 400}, {c.dato, "S", 400, 400, 150}});
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    const QStringList r = p.renglones(0);
    const QString todo = r.join(" / ");
    for (const QString& l : c.esperados)
      EXPECT_TRUE(r.contains(l)) << c.dato.toStdString() << ": " << l.toStdString() << " in " << todo.toStdString();
    for (const QString& a : c.ausentes)
      EXPECT_FALSE(r.contains(a)) << c.dato.toStdString() << ": " << a.toStdString() << " in " << todo.toStdString();
  }
  EXPECT_EQ(mensajes(), "");
}

// "ORDENAR ITEMS POR CODIGO DE ARTICULO" "STAND" sorts the lines by warehouse and the stands now stored.
TEST_F(ImprFactura, OrdenPorStandSobreLosStandsGuardados) {
  kv::ejecutar(e.dm->Ketrova, "INSERT INTO STANDS (ARTI_COD, STAND_BODEGA, STAND_COD) VALUES ('1003', '01', 'A0')");
  configurar("FACTURAS", "ORDENAR ITEMS POR CODIGO DE ARTICULO", "STAND");
  formato("FV", {{"ARTICULO CODIGO", "S", 100, 400}});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << mensajes();
  QStringList codigos;
  for (const QString& l : p.renglones(0))
    if (QStringList{"1001", "1002", "1003", "2001", "2003"}.contains(l)) codigos << l;
  // warehouse 01: A0, PASILLO 1, PASILLO 3 - NEVERA; then warehouse 02 by description
  EXPECT_EQ(codigos.join(","), "1003,1001,2001,1002,2003");
}

// "PAGINAS TOTALES" counts by the layout of the invoice's own prefix, whatever layout prints.
TEST_F(ImprFactura, PaginasTotalesPorElFormatoDelPrefijo) {
  struct Caso {
    int nroitems;
    QString esperado;
  };
  for (const Caso& c : std::vector<Caso>{{2, "3"}, {5, "1"}, {0, ""}}) {
    formato("FV", {{"PREFIJO"}, {"PAGINAS TOTALES", "N", 100, 200}, {"ARTICULO CODIGO", "S", 100, 400}}, c.nroitems);
    formato("0000", {{"PREFIJO"}, {"PAGINAS TOTALES", "N", 100, 200}}, 20);
    delete w.data();
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    w->formato_general = true;  // F10: the general layout prints
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    const QStringList r = p.renglones(0);
    if (c.esperado.isEmpty()) {
      EXPECT_EQ(r.join(" / "), "FV") << "nothing without the prefix layout's line count";
    } else {
      EXPECT_TRUE(r.contains(c.esperado)) << c.nroitems << ": " << r.join(" / ").toStdString();
    }
  }
}

// Every header name of the sales-invoice vocabulary prints on the invoice with every kind of data, but for the
// names whose data waits for a later table (each named in docs/pendientes.md) and those that print only under
// a setting or a second printer.
TEST_F(ImprFactura, TodosLosNombresDelEncabezadoSeConocen) {
  QStringList nombres = {"PREFIJO",
                         "NUMERO",
                         "FECHA",
                         "VENCE",
                         "DIAS VENCE",
                         "CONTADO CREDITO",
                         "FECHA ENTREGA",
                         "NIT",
                         "CLIENTE NOMBRE",
                         "CLIENTE SUCURSAL",
                         "DV",
                         "TERCERO DIRECCION",
                         "TERCERO CIUDAD",
                         "TERCERO TELEFONO",
                         "TERCERO CONTACTO",
                         "TERCERO FAX",
                         "TERCERO CELULAR",
                         "CLIENTE CODIGO",
                         "ZONA CODIGO",
                         "ZONA NOMBRE",
                         "VALE",
                         "FACTURAS MARCA",
                         "VENDEDOR",
                         "NOMBRE VENDEDOR",
                         "PUNTO DE VENTA",
                         "NOMBRE PUNTO VENTA",
                         "BODEGA",
                         "NOMBRE BODEGA",
                         "REFERENCIA CLIENTE",
                         "REFERENCIA NOMBRE",
                         "REFERENCIA DIRECCION",
                         "REFERENCIA CIUDAD",
                         "REFERENCIA TELEFONO",
                         "REFERENCIA TRANSACCION",
                         "DESPACHAR A",
                         "TRANSPORTADOR",
                         "CONVENIO",
                         "COMISION_MONTO",
                         "MONEDA",
                         "DESCUENTO FINANCIERO FECHA",
                         "CODIGO RECAUDO LEE",
                         "CUFE",
                         "FECHA INICIAL",
                         "FECHA FINAL",
                         "HORA REGISTRO",
                         "FORMA PAGO",
                         "SUBTOTAL",
                         "INGRESOS DE TERCEROS",
                         "INGRESOS PROPIOS",
                         "SUBTOTAL SIN IMPTOS",
                         "SUBTOTAL NETO",
                         "SUBTOTAL MAS DESCUENTO ITEM",
                         "DESCUENTO PIE MONTO",
                         "VALOR ADICIONAL",
                         "IVA TOTAL",
                         "SALDO FACTURA",
                         "DECRETO 2799",
                         "RETEFUENTE MONTO",
                         "RETENCION IVA MONTO",
                         "RETENCION ICA MONTO",
                         "RETENCION CREE MONTO",
                         "VALOR EXTRA",
                         "TOTAL SIN EXTRA",
                         "ANTICIPO",
                         "RETEGARANTIA",
                         "DESCUENTO FINANCIERO MONTO",
                         "AIU ADMINISTRACION",
                         "AIU IMPREVISTOS",
                         "AIU UTILIDAD",
                         "TOTAL FACTURA",
                         "TOTAL A PAGAR",
                         "TOTAL NETO",
                         "TOTAL CONSUMO",
                         "TOTAL IMPUESTO BOLSA",
                         "BASE INALC",
                         "TOTAL INALC",
                         "TOTAL IMP BEBIDAS AZUCARADAS",
                         "TOTAL IMP ULTRAPROCESADOS",
                         "TOTAL AHORRO",
                         "TOTAL BASE",
                         "SUMA DESCUENTOS ITEM",
                         "TOTAL DESCUENTOS ITEM",
                         "SUMA EXENTOS",
                         "SUMA GRAVADOS",
                         "SUMA DESCUENTOS 123",
                         "RECIBIDO",
                         "CAMBIO",
                         "TRM",
                         "DESCUENTO FINANCIERO PORC.",
                         "DESCUENTO FINANCIERO 0 PORC.",
                         "PESO FACTURA",
                         "SUMA CANTIDADES",
                         "SUMA CAJAS",
                         "SUMA PRINCIPALES",
                         "SUMA ALTERNATIVAS",
                         "SUMA PESO",
                         "SUMA VOLUMEN",
                         "CARTERA INICIAL",
                         "CARTERA FINAL",
                         "ABONOS PERIODO",
                         "CARGOS PERIODO",
                         "PUNTOS CLIENTE",
                         "PUNTOS ACUMULADOS",
                         "PUNTOS POR VENCER",
                         "COMISION_PORCENTAJE",
                         "DESCUENTO PIE PORCENTAJE",
                         "RETEFUENTE PORCENTAJE",
                         "RETENCION IVA PORCENTAJE",
                         "RETENCION ICA PORCENTAJE",
                         "RETENCION CREE PORCENTAJE",
                         "FECHA LETRAS",
                         "VENCE LETRAS",
                         "ENTREGA LETRAS",
                         "NUMERO BARRAS",
                         "NUMERO COMPLETO BARRAS",
                         "NIT BARRAS",
                         "CONTADO/CREDITO",
                         "MOTIVO DESCUENTO",
                         "MENSAJE SEGUNDA IMPRESORA",
                         "PROVEEDOR TECNOLOGIGO",
                         "TOTAL FACTURA LETRAS",
                         "TOTAL A PAGAR LETRAS",
                         "TOTAL NETO LETRAS",
                         "NOMBRE COPIA",
                         "NUMERO PAGINA",
                         "PAGINAS TOTALES",
                         "PUNTOS FECHA VENCE",
                         "NOMBRE USUARIO",
                         "CODIGO USUARIO",
                         "NOMBRE COMPANIA",
                         "DIR COMPANIA",
                         "TELS COMPANIA",
                         "NIT COMPANIA",
                         "ENCABEZA COMPANIA",
                         "FECHA DIAN",
                         "NIT ORIGINAL",
                         "DV ORIGINAL",
                         "TERCERO NOMBRE",
                         "CONTACTO SUCURSAL",
                         "OBSERVACIONES SUCURSAL",
                         "TERCERO DIRECCION PRINCIPAL",
                         "TERCERO CIUDAD PRINCIPAL",
                         "TERCERO TELEFONO PRINCIPAL",
                         "TERCERO ACTIVIDAD ECONOMICA",
                         "TERCERO RESPONSABILIDADES",
                         "TERCERO CORREO",
                         "CORREO FACTURA ELECTRONICA",
                         "CLIENTE OBSERVACIONES",
                         "CLIENTE ANIVERSARIO",
                         "TERCERO CODIGO CIUDAD",
                         "TERCERO CONDICIONES",
                         "CORREO CARTERA",
                         "CLIENTE GRUPO",
                         "SUCURSAL GRUPO",
                         "SUCURSAL CODIGO CIUDAD",
                         "CLIENTE LISTA",
                         "ORDEN CLIENTE",
                         "NUMERO ORIGINAL PEDIDO",
                         "PEDIDO CANAL",
                         "VENDEDOR TELEFONOS",
                         "VENDEDOR CORREO",
                         "VENDEDOR DIRECCION",
                         "TIPO ENTREGA",
                         "REFERENCIA CORREO",
                         "REFERENCIA MIPRES",
                         "REFERENCIA REGIMEN",
                         "REFERENCIA CATEGORIA",
                         "ORDEN DEL CLIENTE",
                         "FECHA INICIO PERIODO",
                         "FECHA FINAL PERIODO",
                         "ID DE ENTREGA",
                         "CONVENIO NOMBRE",
                         "COTIZACION",
                         "PEDIDO",
                         "REMISION",
                         "NUMERO AUTORIZACION",
                         "FORMA PAGO DIAN",
                         "METODO PAGO DIAN",
                         "NUMERO DE ITEMS",
                         "FECHA REGISTRO",
                         "USUARIO REGISTRO",
                         "SUBTOTAL MONEDA EXTRANJERA",
                         "TOTAL MONEDA EXTRANJERA",
                         "CUOTA VENCE",
                         "CUOTA MONTO",
                         "OBSERVACIONES",
                         "LINK DE PAGO",
                         "CODIGO RECAUDO",
                         "CODIGO CUFE",
                         "CODIGO QR",
                         "LOGO COMPANIA"};
  for (int i = 1; i <= 6; ++i)
    nombres << QString("FORMA PAGO %1").arg(i) << QString("MONTO PAGO %1").arg(i)
            << QString("MONTO PAGO EXTRANJERA %1").arg(i);
  for (int i = 0; i <= 14; ++i) nombres << QString("SUMA TARIFA %1").arg(i) << QString("IVA TARIFA %1").arg(i);
  for (int i = 1; i <= 3; ++i)
    nombres << QString("DESCUENTO %1 ITEM").arg(i) << QString("SUMA DESCUENTO %1").arg(i)
            << QString("DESCUENTO FINANCIERO %1 PORC.").arg(i);
  for (int i = 0; i <= 3; ++i)
    for (const char* q : {"MONTO", "PAGAR", "NETO", "FECHA"})
      nombres << QString("DESCUENTO FINANCIERO %1 %2").arg(i).arg(q);
  ASSERT_EQ(nombres.size(), 264);

  // Printed only under a setting or on a second printer's copy.
  const QStringList condicionales = {"MENSAJE SEGUNDA IMPRESORA", "PROVEEDOR TECNOLOGIGO", "LINK DE PAGO"};
  factura_completa(e.dm->Ketrova);
  pedidos_y_credito(e.dm->Ketrova);
  configurar("FACTURAS", "PREGUNTAR CUOTAS DE CREDITO AL GRABAR FACTURAS CON FORMA DE PAGO CARTERA", "SI");
  for (int i = 1; i <= 6; ++i)
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_MONTO) VALUES (60, ?, 1, 100)",
                 {i});
  for (const char* q :
       {"UPDATE FACTURAS SET FACT_DTOF2 = 1, FACT_DTOF3 = 1, FACT_DTOF3M = 10, FACT_DTOF3FEC = CURRENT_DATE, "
        "FACT_DTOFPOR = 1, FACT_DTOFMONTO = 10, FACT_DTOFFECHA = CURRENT_DATE, FACT_PEDIDO = '000123', "
        "FACT_REMISION = '000456', FACT_COTIZACI = '000789', FACT_FECHADIAN = CURRENT_TIMESTAMP, "
        "FACT_ORDENCLI = 'OC-1', FACT_DETCLI = '1020304', FACT_DETCLINOM = 'PEDRO PACIENTE', "
        "FACT_DETCLIDIR = 'CALLE 5', FACT_DETCLICIU = '11001' WHERE FACT_ID = 60",
        "UPDATE TERCEROS SET TERC_ANIV = CURRENT_DATE, TERC_RESPRUT = 'O-13', TERC_EMAILFE = 'fe@eltornillo.co' "
        "WHERE TERC_NIT = '800123456'",
        "UPDATE CLIENTE_SUCURSALES SET CLSU_CONTACTO = 'ANA', CLSU_OBS = 'PORTERIA 2', CIUD_COD = '11001' "
        "WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'",
        "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (31, 60, 'I', 'FV00000009')"})
    kv::ejecutar(e.dm->Ketrova, q);
  // The company and the user of the session.
  ValoresPrincipal& p = fdm->principal();
  p.nombre_compania = "DEMO S.A.S.";
  p.direccion_compania = "CALLE 1";
  p.telefonos_compania = "6010000000";
  p.nit_compania = "900000001";
  p.encabezado_compania = "REGIMEN COMUN";
  p.logo_compania = QImage(10, 10, QImage::Format_RGB32);
  fdm->nombre_usuario = "CAJERO PRINCIPAL";
  formato("FV", {{"PREFIJO"}, {"ARTICULO CODIGO", "S", 100, 400}});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  ASSERT_TRUE(pdf().valido()) << mensajes();

  QFile f(QString(KV_SOURCE_DIR) + "/docs/pendientes.md");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Only the invoice print's own entries: other prints wait for names the invoice shares.
  QString pendientes = QString::fromUtf8(f.readAll());
  pendientes = pendientes.section("## Invoice print and electronic invoice", 1).section("\n## ", 0, 0);
  ASSERT_FALSE(pendientes.isEmpty());
  QStringList sin_valor;
  for (const QString& n : nombres) {
    if (condicionales.contains(n)) continue;
    if (w->encabezado(n).clase() == kv::impresion::ValorItem::Clase::Nada && !pendientes.contains("\"" + n + "\""))
      sin_valor << n;
  }
  EXPECT_TRUE(sin_valor.isEmpty()) << "names neither printed nor waiting in docs/pendientes.md: "
                                   << sin_valor.join(", ").toStdString();
  // A name the list says waits and that prints already belongs off the list.
  QStringList ya_impresos;
  for (const QString& n : nombres)
    if (pendientes.contains("\"" + n + "\"") && w->encabezado(n).clase() != kv::impresion::ValorItem::Clase::Nada)
      ya_impresos << n;
  EXPECT_TRUE(ya_impresos.isEmpty()) << "printed but still listed as waiting: " << ya_impresos.join(", ").toStdString();
}

// A customer marked to stand out prints its name in italics, and only that item; unmarked, nothing is italic.
TEST_F(ImprFactura, NombreDelClienteResaltadoEnCursiva) {
  formato("FV", {{"TERCERO NOMBRE"}, {"CLIENTE NOMBRE"}, {"NUMERO"}});
  for (const char* marca : {"N", "S"}) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE CLIENTES SET CLIE_RESALTAR = ? WHERE TERC_NIT = (SELECT TERC_NIT FROM FACTURAS WHERE FACT_ID "
                 "= 60)",
                 {QString(marca)});
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    LectorPdf p = pdf();
    ASSERT_TRUE(p.valido()) << mensajes();
    EXPECT_EQ(p.contar(0, "FERRETERIA EL TORNILLO S.A.S."), 2) << marca;
    EXPECT_EQ(p.fuentes().join(' ').contains("Italic"), QString(marca) == "S") << p.fuentes().join(' ').toStdString();
    delete w.data();
  }
}
