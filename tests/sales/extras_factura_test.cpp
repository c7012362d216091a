// The extras the sales-invoice print adds after the invoice, on the demo invoice 60 (FV 9, which withholds
// income tax, ICA and VAT): the withholding certificates offered and printed as the settings say, each on
// its own layout with its own items, as PDF files with safe names in PDF-only mode; and the delivery orders,
// one job per warehouse on a raw queue of the test's own, with only that warehouse's lines and sums.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/imprfactura.h"
#include "sales/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

constexpr const char* kRetencion =
    "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETENCION AL IMPRIMIR FACTURAS CON RETENCION EN LA FUENTE";
constexpr const char* kReteica = "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETEICA AL IMPRIMIR FACTURAS CON RETEICA";
constexpr const char* kReteiva = "IMPRIMIR ADICIONALMENTE CERTIFICADO DE RETEIVA AL IMPRIMIR FACTURAS CON RETEIVA";

class ExtrasFactura : public ::testing::Test {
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

  // A layout of `tipo` and `prefijo`: one item a line, 40 units apart, in the order given.
  void formato(int tipo, const QString& prefijo, const QStringList& items, const QStringList& decimales = {}) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = ?").arg(t), {tipo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE) VALUES (?, ?, 1, 'N', 40, 'Arial', 9)",
                 {tipo, prefijo});
    for (int i = 0; i < items.size(); ++i)
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', 100, ?, 90, "
                   "'N', 'N', ?, ?)",
                   {tipo, prefijo, items[i], 60 + 40 * i, i < decimales.size() ? decimales[i] : "0", i + 1});
  }
  void configurar(const QString& propiedad, const QString& valor) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('FACTURACION', 'FACTURAS', ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {propiedad, valor});
    e.dm->cargue_configuracion();
  }
  Tfimprfactura* abrir(int id) {
    fdmfact->id_factura_impr = QString::number(id);
    w = qobject_cast<Tfimprfactura*>(kv::crear_ventana("Tfimprfactura", nullptr));
    if (w) w->show();
    return w;
  }
  // The print command in PDF-only mode; the certificate files it wrote, by name.
  QStringList certificados_pdf() {
    w->solo_pdf = true;
    w->imprimir();
    w->solo_pdf = false;
    QStringList r = QDir(e.inst.directorio()).entryList({"Cert*.PDF"}, QDir::Files, QDir::Name);
    return r;
  }
  QString letras(const char* monto) { return fdm->numero_a_letras(*kv::Decimal::parse(monto)); }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  Entorno e;
  QPointer<Tfimprfactura> w;
};

// Which settings and withholdings show the box, and which certificates the print command then writes.
TEST_F(ExtrasFactura, CasillaYCertificadosSegunAjustesYRetenciones) {
  struct Caso {
    const char* nombre;
    QString retencion, reteica, reteiva;
    bool sin_retefuente;  // the invoice withholds ICA and VAT but no income tax
    bool casilla;
    QStringList archivos;
  };
  const std::vector<Caso> casos = {
      {"los tres", "SI", "SI", "SI", false, true, {"CertFVFV9.PDF", "CertICAFVFV9.PDF", "CertIVAFVFV9.PDF"}},
      {"solo renta", "SI", "NO", "", false, true, {"CertFVFV9.PDF"}},
      {"ICA sin renta", "SI", "SI", "NO", true, true, {"CertICAFVFV9.PDF"}},
      {"ajuste vacío", "", "SI", "SI", false, false, {}},
      {"ajuste NO", "NO", "SI", "SI", false, false, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    configurar(kRetencion, c.retencion);
    configurar(kReteica, c.reteica);
    configurar(kReteiva, c.reteiva);
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_RTFTEPOR = ?, FACT_RTFTEMONTO = ? WHERE FACT_ID = 60",
                 {c.sin_retefuente ? "0" : "2.5", c.sin_retefuente ? "0" : "5337.5"});
    for (const QString& f : QDir(e.inst.directorio()).entryList({"Cert*.PDF"}, QDir::Files))
      QFile::remove(e.inst.ruta(f));
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    EXPECT_EQ(!w->ckcert->isHidden(), c.casilla);
    EXPECT_EQ(w->ckcert->isChecked(), c.casilla);
    EXPECT_EQ(certificados_pdf(), c.archivos);
    EXPECT_EQ(mensajes(), "");
    delete w.data();
  }
}

// Each certificate prints its own items from the certificate row; an item of another certificate prints
// nothing, and "TOTAL LETRAS" spells the amount that certificate withholds.
TEST_F(ExtrasFactura, ItemsDeCadaCertificado) {
  configurar(kRetencion, "SI");
  configurar(kReteica, "SI");
  configurar(kReteiva, "SI");
  const QStringList comunes = {"PREFIJO", "NUMERO", "NIT", "DV", "TERCERO NOMBRE", "TERCERO CIUDAD"};
  formato(
      82, "RF",
      comunes + QStringList{"SUBTOTAL", "RETEFUENTE PORCENTAJE", "RETEFUENTE MONTO", "RETEICA MONTO", "TOTAL LETRAS"},
      {"0", "0", "0", "0", "0", "0", "0", "2", "0", "0"});
  // A second layout of type 82: the first the database gives (by prefix) is used.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS) VALUES (82, 'ZZ', 1, 'N')");
  formato(282, "0000",
          comunes + QStringList{"SUBTOTAL", "RETEICA PORCENTAJE", "RETEICA MONTO", "RETEFUENTE MONTO", "TOTAL LETRAS"},
          {"0", "0", "0", "0", "0", "0", "0", "3", "0", "0"});
  formato(283, "0000",
          comunes + QStringList{"RETEIVA BASE", "RETEIVA PORCENTAJE", "RETEIVA MONTO", "SUBTOTAL", "TOTAL LETRAS"});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  ASSERT_EQ(certificados_pdf().size(), 3) << mensajes();

  struct Caso {
    const char* archivo;
    QStringList esperados;
    QStringList ausentes;
  };
  const QStringList cliente = {"FV", "00000009", "800123456", "FERRETERIA EL TORNILLO S.A.S."};
  const std::vector<Caso> casos = {
      {"CertFVFV9.PDF", cliente + QStringList{"213,500", "2.50%", "5,338", letras("5337.5")}, {"2,062"}},
      {"CertICAFVFV9.PDF", cliente + QStringList{"213,500", "0.966", "2,062", letras("2062.41")}, {"5,338"}},
      {"CertIVAFVFV9.PDF", cliente + QStringList{"28,310", "15", "4,247", letras("4246.5")}, {"213,500"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo);
    LectorPdf p(e.inst.ruta(c.archivo));
    ASSERT_TRUE(p.valido());
    const QStringList r = p.renglones(0);
    for (const QString& s : c.esperados)
      EXPECT_TRUE(r.contains(s)) << s.toStdString() << " in " << r.join(" / ").toStdString();
    for (const QString& s : c.ausentes) EXPECT_FALSE(r.contains(s)) << s.toStdString();
  }
}

// The PDF-only names start with "Cert", "CertICA" or "CertIVA" and the invoice's PDF name, which may come from
// outside: they stay in the installation folder whatever it holds. A certificate without layout says so and
// the others still print.
TEST_F(ExtrasFactura, NombresSegurosYFormatoFaltante) {
  configurar(kRetencion, "SI");
  configurar(kReteica, "SI");
  configurar(kReteiva, "SI");
  for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
    kv::ejecutar(e.dm->Ketrova, QString("DELETE FROM %1 WHERE TIDO_COD = 282").arg(t));
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  w->nombre_pdf = "../../fuera/FV9";
  EXPECT_EQ(certificados_pdf(), (QStringList{"Cert.._.._fuera_FV9.PDF", "CertIVA.._.._fuera_FV9.PDF"}));
  EXPECT_EQ(mensajes(), "No se encontró el formato de impresión del certificado de ICA.");
  EXPECT_FALSE(QDir(e.inst.directorio() + "/../../fuera").exists());
}

// Each warehouse with a layout gets its order, one job each, after the invoice: only its lines, its sums,
// page numbers from 1 for each order, "PASAN" where a full page breaks. A warehouse without layout gets none.
TEST_F(ExtrasFactura, OrdenesDeEntregaPorBodega) {
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  configurar(kRetencion, "NO");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  // Warehouse 01 has three lines on a two-line layout; warehouse 02 two lines on the demo's layout.
  formato(331, "01", {"NUMERO PAGINA", "SUMA CANTIDADES", "TOTAL FACTURA LETRAS"});
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATOS SET FORM_NROITEMS = 2, FORM_PAGINAS = 'S', FORM_IMPRE = '1' WHERE TIDO_COD = 331");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
               "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES "
               "(331, '01', 'ARTICULO CODIGO', 'S', 100, 600, 10, 'S', 'N', '0', 10)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
               "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES "
               "(331, '01', 'TOTAL FACTURA', 'S', 1300, 1500, 14, 'N', 'S', '0', 11)");
  for (const char* sql :
       {"INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, FORM_PAGINAS, "
        "FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE) VALUES (331, '02', '1', 10, 'S', 40, 'Arial', 9)",
        "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
        "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) SELECT 331, '02', DAFO_DATO, "
        "DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, "
        "DAFO_ITEM FROM FORMATO_DATOS WHERE TIDO_COD = 331 AND PREF_PRE = '01'"})
    kv::ejecutar(e.dm->Ketrova, sql);
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  ASSERT_FALSE(w->ckOrden->isHidden());
  w->imprimir();
  EXPECT_EQ(mensajes(), "");

  auto factura = cola.siguiente();
  ASSERT_TRUE(factura && factura->valido());
  EXPECT_TRUE(factura->renglones(0).contains("FACTURA DE VENTA")) << "the invoice comes first";
  auto orden1 = cola.siguiente();
  ASSERT_TRUE(orden1 && orden1->valido());
  ASSERT_EQ(orden1->paginas(), 2);
  const QStringList p1 = orden1->renglones(0), p2 = orden1->renglones(1);
  for (const char* s : {"1", "1001", "2001", "PASAN"})
    EXPECT_TRUE(p1.contains(s)) << s << " in " << p1.join(" / ").toStdString();
  for (const char* s : {"2", "1003", "37", letras("245710").simplified().toUtf8().constData()})
    EXPECT_TRUE(p2.contains(s)) << s << " in " << p2.join(" / ").toStdString();
  EXPECT_FALSE(p1.contains("2003") || p2.contains("2003")) << "a line of warehouse 02";
  auto orden2 = cola.siguiente();
  ASSERT_TRUE(orden2 && orden2->valido());
  EXPECT_EQ(orden2->paginas(), 1);
  const QStringList q = orden2->renglones(0);
  for (const char* s : {"1", "2003", "1002", "17"})
    EXPECT_TRUE(q.contains(s)) << s << " in " << q.join(" / ").toStdString();
  EXPECT_FALSE(q.contains("1001"));
  EXPECT_EQ(w->RvSystem1.titulo_trabajo, "Oerden entrega Bodega 02 factura FV00000009");
  EXPECT_FALSE(cola.siguiente(500).has_value()) << "one job per warehouse";
}

// The box by its setting, and an order layout that could never fit a line ends that order with a message
// instead of looping; the next warehouse still prints.
TEST_F(ExtrasFactura, CasillaDeOrdenesYFormatoSinLineas) {
  struct Caso {
    QString valor;
    bool visible, marcada;
  };
  for (const Caso& c : {Caso{"", true, false}, Caso{"SI", true, true}, Caso{"NO", false, false}}) {
    configurar("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", c.valor);
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    EXPECT_EQ(!w->ckOrden->isHidden(), c.visible) << c.valor.toStdString();
    EXPECT_EQ(w->ckOrden->isChecked(), c.marcada) << c.valor.toStdString();
    delete w.data();
  }
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar(kRetencion, "NO");
  configurar("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD IN (31, 331)");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_NROITEMS = 0 WHERE TIDO_COD = 331 AND PREF_PRE = '01'");
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  w->imprimir();
  EXPECT_NE(mensajes().find("no deja lugar para ninguna línea de detalle"), std::string::npos) << mensajes();
  ASSERT_TRUE(cola.siguiente().has_value()) << "the invoice";
  auto orden = cola.siguiente();
  ASSERT_TRUE(orden && orden->valido());
  const QString texto = orden->renglones(0).join(" / ");
  EXPECT_TRUE(texto.contains("2003 CERVEZA")) << texto.toStdString();
  EXPECT_FALSE(cola.siguiente(500).has_value());
}

}  // namespace
