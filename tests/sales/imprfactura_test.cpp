// The sales-invoice print on the demo invoices, written as a PDF and read back or printed to the test CUPS
// queue: header and detail items, the copies with their counter and the one audit mark, the electronic
// prefix without CUFE refused (and its contingency range printed), the missing layout, an invoice still
// being closed at the point of sale, and the PDF copy folder written once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSpinBox>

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
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

struct Item {
  QString dato;
  QString repite = "N";
  int x = 100;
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
  void formato(const QString& prefijo, const std::vector<Item>& items, int nroitems = 20) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = 31 AND PREF_PRE = ?").arg(t), {prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE) VALUES (31, ?, ?, 'S', 40, 'Arial', 9)",
                 {prefijo, nroitems});
    int y = 60, n = 0;
    for (const Item& i : items) {
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_FORMATO, DAFO_ITEM) VALUES (31, ?, ?, 'S', ?, ?, 80, ?, '0', ?)",
                   {prefijo, i.dato, i.x, y, i.repite, ++n});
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
  // The labels window comes with the articles; until then the status bar says so.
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

}  // namespace
