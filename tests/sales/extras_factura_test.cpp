// The extras the sales-invoice print adds after the invoice, on the demo invoice 60 (FV 9, which withholds
// income tax, ICA and VAT): the withholding certificates offered and printed as the settings say, each on
// its own layout with its own items, as PDF files with safe names in PDF-only mode; the delivery orders,
// one job per warehouse on a raw queue of the test's own, with only that warehouse's lines and sums and the
// order's own item forms; the raffle tickets numbered once per invoice (also with two desks at once) and
// printed one job each; and the claim voucher listing the invoices grouped under it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/extras_factura.h"
#include "sales/imprfactura.h"
#include "sales/items_extras.h"
#include "sales/registro.h"
#include "tests/support/bloqueos.h"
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
constexpr const char* kSorteo = "GENERAR BOLETAS DE SORTEO POR COMPRAS";
constexpr const char* kVale = "IMPRIMIR VALE PARA RECLAMAR FACTURA";

std::vector<QVariantList> boletas(kv::Attachment& att, int factura) {
  return kv::filas(att,
                   "SELECT S.SORT_PREF, B.BOLE_NUMERO FROM SORTEO_BOLETAS B JOIN SORTEOS S ON S.SORT_ID = B.SORT_ID "
                   "WHERE B.FACT_ID = ? ORDER BY S.SORT_PREF, B.BOLE_ITEM",
                   {factura});
}

class ExtrasFactura : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    e.dm->modulo = "FACTURACION";
    // The demo offers tickets and voucher; each test asks for the extras it prints.
    configurar(kSorteo, "NO");
    configurar(kVale, "NO");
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

// A desktop in another language (here the C locale, as LANG=C gives) still prints dates in Spanish.
TEST_F(ExtrasFactura, FechaEnLetrasEnEspanolConCualquierIdiomaDelEscritorio) {
  const QLocale anterior;
  QLocale::setDefault(QLocale::c());
  struct Restaurar {
    QLocale l;
    ~Restaurar() { QLocale::setDefault(l); }
  } restaurar{anterior};
  configurar(kRetencion, "SI");
  configurar(kReteica, "NO");
  configurar(kReteiva, "NO");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_FECHA = DATE '2026-12-17' WHERE FACT_ID = 60");
  formato(82, "RF", {"FECHA LETRAS", "FECHA"});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  ASSERT_EQ(certificados_pdf(), QStringList{"CertFVFV9.PDF"}) << mensajes();
  LectorPdf p(e.inst.ruta("CertFVFV9.PDF"));
  ASSERT_TRUE(p.valido());
  EXPECT_EQ(p.renglones(0), (QStringList{"jueves, diciembre 17, 2026", "2026/12/17"}));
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
  EXPECT_TRUE(factura->buscar(0, "FACTURA DE VENTA")) << "the invoice comes first";
  auto orden1 = cola.siguiente();
  ASSERT_TRUE(orden1 && orden1->valido());
  ASSERT_EQ(orden1->paginas(), 2);
  const QStringList p1 = orden1->renglones(0), p2 = orden1->renglones(1);
  for (const char* s : {"1", "1001", "2001", "PASAN"})
    EXPECT_TRUE(p1.contains(s)) << s << " in " << p1.join(" / ").toStdString();
  // The amount in words is kept in a QString: a pointer into a temporary's bytes would dangle.
  const QString en_letras = letras("245710").simplified();
  for (const QString& s : {QStringLiteral("2"), QStringLiteral("1003"), QStringLiteral("37"), en_letras})
    EXPECT_TRUE(p2.contains(s)) << s.toStdString() << " in " << p2.join(" / ").toStdString();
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

// How many tickets an invoice earns, by campaign: one per full purchase amount of its total, only inside the
// campaign's dates and never for a voided invoice; each campaign's tickets are made once.
TEST_F(ExtrasFactura, BoletasQueGanaLaFactura) {
  struct Caso {
    const char* nombre;
    const char* monto;
    int desde, hasta;  // days from the invoice's date
    bool anulada;
    int boletas;
  };
  const std::vector<Caso> casos = {
      {"dos de 100.000 en 245.710", "100000", -30, 365, false, 2},
      {"exactamente el total", "245710", 0, 0, false, 1},
      {"un peso más que el total", "245711", -1, 1, false, 0},
      {"campaña vencida", "1000", -30, -1, false, 0},
      {"campaña futura", "1000", 1, 30, false, 0},
      {"factura anulada", "1000", -30, 30, true, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM SORTEO_BOLETAS");
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM SORTEOS");
    kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS SET FACT_ANULADO = ? WHERE FACT_ID = 60", {c.anulada ? "S" : "N"});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO SORTEOS (SORT_PREF, SORT_PREMIO, SORT_MONTO, SORT_DESDE, SORT_HASTA) SELECT 'S1', 'X', "
                 "?, DATEADD(? DAY TO FACT_FECHA), DATEADD(? DAY TO FACT_FECHA) FROM FACTURAS WHERE FACT_ID = 60",
                 {c.monto, c.desde, c.hasta});
    kv::ClientDataSet ds("CImpSort");
    kv::ventas::abrir_sorteo(ds, e.dm->Ketrova, 60);
    EXPECT_EQ(ds.registros(), c.boletas);
    EXPECT_EQ(int(boletas(e.dm->Ketrova, 60).size()), c.boletas) << "kept";
    kv::ventas::abrir_sorteo(ds, e.dm->Ketrova, 60);
    EXPECT_EQ(int(boletas(e.dm->Ketrova, 60).size()), c.boletas) << "made once";
  }
}

// The ticket box by its setting: only "SI" shows it, and only then are tickets made; it starts ticked when the
// invoice has tickets.
TEST_F(ExtrasFactura, CasillaDeSorteoSegunAjuste) {
  struct Caso {
    QString ajuste;
    bool con_campana;
    bool visible, marcada;
    size_t boletas;
  };
  for (const Caso& c : {Caso{"", true, false, false, 0}, Caso{"NO", true, false, false, 0},
                        Caso{"SI", false, true, false, 0}, Caso{"SI", true, true, true, 2}}) {
    SCOPED_TRACE(c.ajuste.toStdString() + (c.con_campana ? " con campaña" : " sin campaña"));
    configurar(kSorteo, c.ajuste);
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM SORTEO_BOLETAS");
    // A campaign that starts after the invoice gives it nothing.
    kv::ejecutar(
        e.dm->Ketrova,
        "UPDATE SORTEOS SET SORT_DESDE = (SELECT DATEADD(? DAY TO FACT_FECHA) FROM FACTURAS WHERE FACT_ID = 60)",
        {c.con_campana ? -30 : 30});
    ASSERT_NE(abrir(60), nullptr) << mensajes();
    EXPECT_EQ(!w->ckSorteo->isHidden(), c.visible);
    EXPECT_EQ(w->ckSorteo->isChecked(), c.marcada);
    EXPECT_EQ(boletas(e.dm->Ketrova, 60).size(), c.boletas);
    EXPECT_EQ(mensajes(), "");
    delete w.data();
  }
}

// Tickets S1, S1 and S2 with a layout only for S1: two jobs after the invoice, one message naming S2, each
// ticket with its own number and the invoice's data. A second print in the same window prints no ticket; a
// new window reads the same tickets again.
TEST_F(ExtrasFactura, BoletasDeSorteoUnTrabajoCadaUna) {
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar(kRetencion, "NO");
  configurar(kSorteo, "SI");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) VALUES "
               "('FACTURACION', 'DOCUMENTOS', 'ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS', 'SI') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO SORTEOS (SORT_PREF, SORT_PREMIO, SORT_MONTO, SORT_DESDE, SORT_HASTA) SELECT 'S2', "
               "'UN TELEVISOR', 200000, FACT_FECHA, FACT_FECHA FROM FACTURAS WHERE FACT_ID = 60");
  formato(84, "S1", {"PREFIJO", "NUMERO", "PREMIO", "NUMERO FACTURA", "TERCERO NOMBRE", "TOTAL", "TERCERO CORREO"});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 84");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  EXPECT_FALSE(w->ckSorteo->isHidden());
  EXPECT_TRUE(w->ckSorteo->isChecked());
  const auto hechas = boletas(e.dm->Ketrova, 60);
  ASSERT_EQ(hechas.size(), 3u);
  EXPECT_EQ(kv::texto_valor(hechas[2][0]), "S2");
  const QString correo =
      kv::texto_valor(kv::valor_unico(e.dm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = '800123456'"));
  w->imprimir();
  EXPECT_EQ(mensajes(), "No se encontró el formato de impresión del sorteo con prefijo S2");
  ASSERT_TRUE(cola.siguiente().has_value()) << "the invoice";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto boleta = cola.siguiente();
    ASSERT_TRUE(boleta && boleta->valido());
    EXPECT_EQ(boleta->paginas(), 1);
    const QStringList r = boleta->renglones(0);
    for (const QString& s : {QString("S1"), kv::texto_valor(hechas[i][1]), QString("UNA BICICLETA TODO TERRENO"),
                             QString("FV00000009"), QString("FERRETERIA EL TORNILLO S.A.S."), QString("245,710")})
      EXPECT_TRUE(r.contains(s)) << s.toStdString() << " in " << r.join(" / ").toStdString();
    if (!correo.trimmed().isEmpty()) {
      EXPECT_TRUE(r.contains(correo.trimmed()));
    }
    EXPECT_FALSE(r.contains(kv::texto_valor(hechas[1 - i][1]))) << "the other ticket's number";
  }
  EXPECT_EQ(w->RvSystem1.titulo_trabajo, "Sorteo factura de venta No. FV00000009");
  EXPECT_FALSE(cola.siguiente(500).has_value());

  e.dialogos.limpiar_registro();
  w->imprimir();
  ASSERT_TRUE(cola.siguiente().has_value()) << "the invoice again";
  EXPECT_FALSE(cola.siguiente(500).has_value()) << "no ticket on the second print";
  EXPECT_EQ(mensajes(), "");
  delete w.data();

  ASSERT_NE(abrir(60), nullptr) << mensajes();
  EXPECT_EQ(boletas(e.dm->Ketrova, 60), hechas) << "a reprint gets the same tickets";
  EXPECT_EQ(w->extras().CImpSort->registros(), 3);
}

// A failure while the tickets are numbered keeps none of them and says so; the box stays unticked. The next
// window numbers them whole.
TEST_F(ExtrasFactura, BoletasSinMitadesAnteUnFallo) {
  configurar(kSorteo, "SI");
  // The second ticket is refused while the fixture's marker row exists.
  e.como_dueno({"CREATE TABLE PRUEBA_FALLO (X INTEGER)", "INSERT INTO PRUEBA_FALLO VALUES (1)",
                "CREATE TRIGGER PRUEBA_BOLETA FOR SORTEO_BOLETAS BEFORE INSERT AS BEGIN IF (NEW.BOLE_ITEM = 2 AND "
                "EXISTS (SELECT 1 FROM PRUEBA_FALLO)) THEN NEW.BOLE_NUMERO = NULL; END"});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  EXPECT_NE(mensajes().find("No se pudieron generar las boletas de sorteo de la factura"), std::string::npos)
      << mensajes();
  EXPECT_NE(mensajes().find("BOLE_NUMERO"), std::string::npos) << "the second ticket's own failure";
  EXPECT_FALSE(w->ckSorteo->isChecked());
  EXPECT_TRUE(boletas(e.dm->Ketrova, 60).empty()) << "not the first ticket either";
  delete w.data();
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM PRUEBA_FALLO");
  e.dialogos.limpiar_registro();
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  EXPECT_TRUE(w->ckSorteo->isChecked()) << mensajes();
  EXPECT_EQ(boletas(e.dm->Ketrova, 60).size(), 2u);
}

// The voucher of invoice 60 lists the invoices grouped under it and spells its total; an invoice grouped
// under another prints none and says nothing; without its layout it says so; the setting "NO" hides the box.
TEST_F(ExtrasFactura, ValeDeEntrega) {
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar(kRetencion, "NO");
  formato(30, "FV",
          {"NUMERO FACTURA", "NUMEROS OTRAS FACTURAS", "NUMERO BARRAS", "NUMERO COMPLETO BARRAS", "TOTAL FACTURA",
           "TOTAL LETRAS", "TERCERO NOMBRE", "VENDEDOR"});
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD IN (30, 31)");
  // A closing-pass item never prints on a voucher.
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
               "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES "
               "(30, 'FV', 'SUBTOTAL', 'S', 100, 900, 14, 'N', 'S', '0', 20)");
  struct Caso {
    const char* nombre;
    QString ajuste;
    int factura;
    bool con_formato;
    bool casilla, vale;
    std::string mensaje;
  };
  const std::vector<Caso> casos = {
      {"agrupadora", "SI", 60, true, true, true, ""},
      {"agrupada bajo la 60", "SI", 9, true, true, false, ""},
      {"ajuste NO", "NO", 60, true, false, false, ""},
      {"ajuste vacío", "", 60, true, false, false, ""},
      {"sin formato", "SI", 60, false, true, false, "No se encontró el formato de impresión del vale de entrega."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    configurar(kVale, c.ajuste);
    if (!c.con_formato) kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET PREF_PRE = 'XX' WHERE TIDO_COD = 30");
    e.dialogos.limpiar_registro();
    ASSERT_NE(abrir(c.factura), nullptr) << mensajes();
    EXPECT_EQ(!w->ckVale->isHidden(), c.casilla);
    EXPECT_EQ(w->ckVale->isChecked(), c.casilla);
    w->imprimir();
    EXPECT_EQ(mensajes(), c.mensaje);
    ASSERT_TRUE(cola.siguiente().has_value()) << "the invoice";
    if (c.vale) {
      auto vale = cola.siguiente();
      ASSERT_TRUE(vale && vale->valido());
      const QStringList r = vale->renglones(0);
      for (const QString& s :
           {QString("FV00000009"), QString("FV00000001-FV00000008-"), QString("*00000009*"), QString("*FV00000009*"),
            QString("245,710"), letras("245710").simplified(), QString("FERRETERIA EL TORNILLO S.A.S."), QString("1")})
        EXPECT_TRUE(r.contains(s)) << s.toStdString() << " in " << r.join(" / ").toStdString();
      EXPECT_FALSE(r.join(" ").contains("213,500")) << "the closing-pass SUBTOTAL";
      EXPECT_EQ(w->RvSystem1.titulo_trabajo, "Vale entrega factura No. FV00000009");
    }
    EXPECT_FALSE(cola.siguiente(500).has_value());
    delete w.data();
  }
}

// "NUMERO BARRAS" and "NUMERO COMPLETO BARRAS" pad the number to 8 characters on the voucher; an 8-character
// number is not padded.
TEST_F(ExtrasFactura, NumeroBarrasDelVale) {
  struct Caso {
    const char* numero;
    const char* barras;
    const char* completo;
  };
  for (const Caso& c : {Caso{"1234567", "*01234567*", "*FV01234567*"}, Caso{"12345678", "*12345678*", "*FV12345678*"},
                        Caso{"9", "*00000009*", "*FV00000009*"}}) {
    kv::ClientDataSet ds("CImpfactura");
    ds.set_conexion(&e.dm->Ketrova);
    ds.set_sql("SELECT CAST('FV' AS VARCHAR(4)) AS PREF, CAST(? AS VARCHAR(10)) AS NUMERO FROM RDB$DATABASE");
    ds.set_parametros({c.numero});
    ds.abrir();
    EXPECT_EQ(kv::ventas::item_vale(ds, e.dm->Ketrova, 60, "NUMERO BARRAS").cadena(), c.barras);
    EXPECT_EQ(kv::ventas::item_vale(ds, e.dm->Ketrova, 60, "NUMERO COMPLETO BARRAS").cadena(), c.completo);
  }
}

// The customer's zone on the claim voucher (the branch's, else the customer's, from the invoice's print rows) and
// on the raffle tickets (the customer's zone and subzone names).
TEST_F(ExtrasFactura, ZonaEnElValeYEnLasBoletas) {
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM SORTEO_BOLETAS");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM SORTEOS");
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO SORTEOS (SORT_PREF, SORT_PREMIO, SORT_MONTO, SORT_DESDE, SORT_HASTA) SELECT 'S1', 'X', "
               "100000, FACT_FECHA, FACT_FECHA FROM FACTURAS WHERE FACT_ID = 60");
  struct Caso {
    const char* zona_sucursal;  // of branch 01 of 800123456, the invoice's
    const char* zona_cliente;
    const char* subzona_cliente;
    QString codigo, zona;           // voucher
    QString tercero_zona, subzona;  // tickets
  };
  const std::vector<Caso> casos = {
      {"01", "01", "001", "01", "CENTRO", "CENTRO", "CHAPINERO"},
      {"05", "01", "002", "05", "SUR", "CENTRO", "TEUSAQUILLO"},
      {nullptr, "02", "001", "02", "NORTE", "NORTE", "USAQUEN"},
      {nullptr, "05", nullptr, "05", "SUR", "SUR", ""},
      {nullptr, nullptr, nullptr, "", "", "", ""},
  };
  auto nulo = [](const char* v) { return v ? QVariant(v) : QVariant(); };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo.toStdString() + " " + c.tercero_zona.toStdString());
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE CLIENTE_SUCURSALES SET ZONA_COD = ? WHERE TERC_NIT = '800123456' AND CLCU_COD = '01'",
                 {nulo(c.zona_sucursal)});
    kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET ZONA_COD = ?, SUBZ_COD = ? WHERE TERC_NIT = '800123456'",
                 {nulo(c.zona_cliente), nulo(c.subzona_cliente)});
    kv::ClientDataSet vale("CImpfactura");
    vale.set_conexion(&e.dm->Ketrova);
    vale.set_sql("SELECT * FROM IMPR_FACTURA(60, 'N')");
    vale.abrir();
    EXPECT_EQ(kv::ventas::item_vale(vale, e.dm->Ketrova, 60, "ZONA CODIGO").cadena(), c.codigo);
    EXPECT_EQ(kv::ventas::item_vale(vale, e.dm->Ketrova, 60, "ZONA NOMBRE").cadena(), c.zona);
    kv::ClientDataSet ds("CImpSort");
    kv::ventas::abrir_sorteo(ds, e.dm->Ketrova, 60);
    ASSERT_EQ(ds.registros(), 2);
    for (int f = 0; f < ds.registros(); ++f) {
      EXPECT_EQ(kv::ventas::item_sorteo(ds, f, e.dm->Ketrova, "TERCERO ZONA").cadena(), c.tercero_zona);
      EXPECT_EQ(kv::ventas::item_sorteo(ds, f, e.dm->Ketrova, "TERCERO SUBZONA").cadena(), c.subzona);
    }
  }
}

// The order's own item forms: its warehouse, percentages without "%", the invoice's electronic and rate-0..14
// items printing nothing, its pages counted over its own lines.
TEST_F(ExtrasFactura, ItemsDeLaOrden) {
  kv::test::ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  configurar("GENERAR ORDEN DE ENTREGA POR BODEGA AL IMPRIMIR", "SI");
  configurar(kRetencion, "NO");
  kv::ejecutar(e.dm->Ketrova, "UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 31 AND PREF_PRE = 'FV'");
  formato(331, "02",
          {"BODEGA", "NOMBRE BODEGA", "RETEFUENTE PORCENTAJE", "NUMERO COMPLETO BARRAS", "PAGINAS TOTALES", "CUFE",
           "SUMA PESO", "SUMA TARIFA 0", "NUMERO", "COMISION_PORCENTAJE", "COMISION_MONTO", "CLIENTE GRUPO"},
          {"0", "0", "2"});
  kv::ejecutar(e.dm->Ketrova, "UPDATE CLIENTES SET GRCA_COD = 2 WHERE TERC_NIT = '800123456'");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE FORMATOS SET FORM_IMPRE = '1', FORM_NROITEMS = 10, FORM_PAGINAS = 'S' WHERE TIDO_COD = 331");
  struct Detalle {
    const char* dato;
    int x;
  };
  int item = 20;
  for (const Detalle& d : {Detalle{"ARTICULO CODIGO", 100}, Detalle{"IVA ITEM PORCENTAJE", 300},
                           Detalle{"PRECIO REFERENCIA", 500}, Detalle{"TARIFA IVA", 700}})
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                 "DAFO_LONG, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (331, '02', ?, 'S', ?, 700, "
                 "10, 'S', 'N', '0', ?)",
                 {d.dato, d.x, item++});
  ASSERT_NE(abrir(60), nullptr) << mensajes();
  w->imprimir();
  ASSERT_TRUE(cola.siguiente().has_value()) << "the invoice";
  auto orden = cola.siguiente();
  ASSERT_TRUE(orden && orden->valido());
  const QStringList r = orden->renglones(0);
  // Warehouse 02 is "BODEGA NORTE"; its lines 2003 and 1002 carry VAT 19 and 5. The salesperson's 2 % of the
  // invoice's 213,500 as plain text, and the customer's receivables group.
  const QStringList esperados = {
      "02",   "BODEGA NORTE",    "2.50", "*FV00000009*", "1", "00000009", "2003 19", "1002 5", "2",
      "4270", "CREDITO EMPRESAS"};
  for (const QString& s : esperados)
    EXPECT_TRUE(r.contains(s)) << s.toStdString() << " in " << r.join(" / ").toStdString();
  const QString todo = r.join(" / ");
  EXPECT_FALSE(todo.contains("%")) << todo.toStdString();
  EXPECT_EQ(r.size(), esperados.size()) << "CUFE, SUMA PESO, SUMA TARIFA 0, PRECIO REFERENCIA and TARIFA IVA print "
                                           "nothing: "
                                        << todo.toStdString();
}

// Two desks open the same invoice at once: the second waits for the first and reads the tickets it made;
// no number is made twice and no lock error reaches the user.
class SorteoServidor : public ::testing::Test {
 protected:
  SorteoServidor() : e(kv::test::InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e.conectar("CAJERO");
  }
  Entorno e;
};

TEST_F(SorteoServidor, DosMostradoresAbrenLaMismaFactura) {
  kv::Attachment a, b;
  a.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  b.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  kv::ClientDataSet da("CImpSort"), db("CImpSort");
  da.set_conexion(&a);
  da.set_sql("SELECT * FROM IMPR_SORTEO(60)");
  kv::Transaction ta(a);
  da.abrir(ta);
  ASSERT_EQ(da.registros(), 2);
  std::thread primera([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(a));
    ta.commit();
  });
  std::string error;
  try {
    kv::ventas::abrir_sorteo(db, b, 60);  // waits for the first desk
  } catch (const std::exception& x) {
    error = x.what();
  }
  primera.join();
  ASSERT_EQ(error, "") << "no lock or key error for the second desk";
  ASSERT_EQ(db.registros(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(db.valor(i, "NUMERO"), da.valor(i, "NUMERO"));
  EXPECT_EQ(boletas(e.dm->Ketrova, 60).size(), 2u);
  // Another invoice's tickets take the next numbers.
  kv::ClientDataSet otra("CImpSort");
  kv::ejecutar(
      e.dm->Ketrova,
      "UPDATE FACTURAS SET FACT_TOTAL = 100000, FACT_FECHA = (SELECT FACT_FECHA FROM FACTURAS WHERE FACT_ID = 60) "
      "WHERE FACT_ID = 9");
  kv::ventas::abrir_sorteo(otra, b, 9);
  ASSERT_EQ(otra.registros(), 1);
  EXPECT_GT(otra.valor(0, "NUMERO").toString(), da.valor(1, "NUMERO").toString());
}

}  // namespace
