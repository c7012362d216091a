// The receipt print on a receipt stored through the counter's own flow, written as a PDF and read back: every
// item of the layout vocabulary, the copy counter and the audit mark, F10's general layout, the pages with
// posting lines, the deposits printed after it and the e-mail to a real SMTP peer on 127.0.0.1.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "cash/imprconsignabco.h"
#include "cash/imprrecicaja.h"
#include "cash/registro.h"
#include "data/cuenta_correo.h"
#include "data/dmbnc.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::LectorPdf;

namespace {

// One printed item of a layout. `repite` "N" is a header item that stays at its own position; "S"
// is a detail item printed on the detail lines. `x` and `largo` are in the layout's own units and
// characters of the FORMATO_DATOS columns they fill.
struct Item {
  QString dato;
  QString repite = "N";
  int x = 100;
  int largo = 60;
};

// SetUp stores a real receipt and keeps its id. A test then replaces the layout with formato(),
// opens the window with abrir(), prints with pdf() or a key, and reads the text back from the
// file. Settings and layout go in before the window opens, so that the print works with them.
class ImprRecibo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves the test body out, but TearDown still runs, with `w` null.
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    // abrir() creates its window by class name, so the windows must be registered before any test
    // asks for one.
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    e.dm->modulo = "CAJA";
    recibo = std::make_unique<kv::test::ReciboCajaPrueba>();
    recibo->factura("FV", "00000002");
    // 60000 is handed over for this receipt. The encabezado test passes a change of 10000, which
    // leaves the 50000 that it expects in words.
    recibo->entregar(Decimal(60000));
    id = recibo->grabar();
  }

  // A layout of type 61 and `prefijo`: one item a line, 40 units apart, in the order given.
  void formato(const QString& prefijo, const std::vector<Item>& items, int nroitems = 20, const char* paginas = "S") {
    // Any layout already stored for the prefix is removed first, or its items would print beside
    // those under test. The item rows go before the FORMATOS row they belong to, and the new rows
    // are inserted the other way round.
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 61 AND PREF_PRE = ?", {prefijo});
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 61 AND PREF_PRE = ?", {prefijo});
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 61 AND PREF_PRE = ?", {prefijo});
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
                 "FORM_FSIZE) VALUES (61, ?, ?, ?, 40, 'Arial', 9)",
                 {prefijo, nroitems, paginas});
    // The first item lands at y 60, the second at 100, the third at 140, and DAFO_ITEM counts from
    // 1. Reading the page from top to bottom therefore gives the items in the order of the vector.
    int y = 60, n = 0;
    for (const Item& i : items) {
      kv::ejecutar(e.dm->Ketrova,
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_FORMATO, DAFO_ITEM) VALUES (61, ?, ?, 'S', ?, ?, ?, ?, '0', ?)",
                   {prefijo, i.dato, i.x, y, i.largo, i.repite, ++n});
      y += 40;
    }
  }

  // Opens the print window as the counter does and returns it (nullptr when it refused to open).
  Tfimprrecicaja* abrir(Decimal cambio = Decimal()) {
    // The receipt's id and the change travel through fields of the shared cash module, not through
    // the constructor, so both are set before the window is created.
    fdmcja->id_recibo_impr = QString::number(id);
    fdmcja->cambio_recibo = cambio;
    w = qobject_cast<Tfimprrecicaja*>(kv::crear_ventana("Tfimprrecicaja", nullptr));
    if (w) w->show();
    return w;
  }
  // F12 without a mail account is not the way here: the PDF-only print the e-mail command makes.
  LectorPdf pdf() {
    // The flag is raised just around this print, so a key pressed later in the test finds the
    // window in its normal mode. The file keeps the same name for each print of a receipt, so the
    // reader sees the latest one.
    w->solo_pdf = true;
    w->imprimir();
    w->solo_pdf = false;
    return LectorPdf(ruta());
  }
  QString numero() const {
    // The number becomes part of the file name and of expected texts, so the padding of the column
    // is trimmed off.
    return kv::valor_unico(e.dm->Ketrova, "SELECT TRIM(RECA_NUMERO) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id})
        .toString();
  }
  QString ruta() const { return e.inst.ruta("Recibo de Caja No RC" + numero() + ".PDF"); }
  void configurar(const QString& modulo, const QString& categoria, const QString& propiedad, const QString& valor) {
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                 {modulo, categoria, propiedad, valor});
    // The row alone is not enough: the settings are reloaded so that the next window works with
    // the new value.
    e.dm->cargue_configuracion();
  }
  // The window is destroyed while the environment and its database connection still exist. If it
  // is already gone the pointer is null, and deleting null does nothing.
  void TearDown() override { delete w.data(); }

  // Members are destroyed in reverse order, so the environment comes first in order to outlive the
  // receipt helper, which works on its database.
  Entorno e;
  std::unique_ptr<kv::test::ReciboCajaPrueba> recibo;
  int id = 0;
  // A QPointer turns null by itself when the window is destroyed, which lets the tests ask whether
  // it is still there after a print.
  QPointer<Tfimprrecicaja> w;
};

TEST_F(ImprRecibo, CadaItemDelEncabezadoYDelDetalle) {
  const QString num = numero();
  struct Caso {
    Item item;
    QString esperado;
  };
  // Each item is paired with the text it must print. DOCUMENTO TIPO, the one detail item, comes
  // last so that moving down to a detail line cannot put it among the header items: its y is 60 +
  // 12 * 40 = 540, below all the others.
  const std::vector<Caso> casos = {
      {{"PREFIJO"}, "RC"},
      {{"NUMERO"}, num},
      {{"NUMERO BARRAS"}, "*" + num + "*"},
      {{"NUMERO COMPLETO BARRAS"}, "*RC" + num + "*"},
      {{"FECHA"}, QDate::currentDate().toString("yyyy/MM/dd")},
      {{"CAJA"}, "CAJA PRINCIPAL"},
      {{"TOTAL RECIBIDO", "N", 1400}, "60,000"},
      {{"CAMBIO", "N", 1400}, "10,000"},
      {{"TOTAL LETRAS"}, "CINCUENTA MIL PESOS M/CTE"},
      {{"NOMBRE COPIA"}, "ORIGINAL"},
      {{"USUARIO REGISTRO"}, "CAJERO"},
      {{"CODIGO USUARIO"}, "CAJERO"},
      {{"DOCUMENTO TIPO", "S"}, "FACTURA"},
  };
  std::vector<Item> items;
  for (const auto& c : casos) items.push_back(c.item);
  formato("RC", items);
  ASSERT_NE(abrir(Decimal(10000)), nullptr) << e.dialogos.textos().join(" | ").toStdString();
  LectorPdf p = pdf();
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  QStringList esperado;
  for (const auto& c : casos) esperado << c.esperado;
  // Comparing the whole list also catches an extra line, a missing one or two in the wrong order.
  EXPECT_EQ(p.renglones(0), esperado);
}

// With both settings on, the first print is the ORIGINAL and the second is COPIA 1, while the
// stored counter says 2: the label runs one behind the count.
TEST_F(ImprRecibo, CopiasContadasYMarcaDeAuditoria) {
  configurar("CAJA", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  configurar("CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "SI");
  formato("RC", {{"NOMBRE COPIA"}, {"USUARIO REGISTRO"}, {"FECHA REGISTRO"}});
  ASSERT_NE(abrir(), nullptr);
  EXPECT_EQ(pdf().renglones(0), (QStringList{"ORIGINAL", "CAJERO", QDate::currentDate().toString("yyyy/MM/dd")}));
  // The second print goes through the same window, so the test stops here if it has been
  // destroyed.
  ASSERT_TRUE(w) << "waits for more copies";
  EXPECT_EQ(pdf().renglones(0).value(0), "COPIA 1");
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 61 AND "
                            "CPDO_IDDOC = ?",
                            {id})
                .toInt(),
            2);
}

TEST_F(ImprRecibo, SinControlDeCopiasNoCuentaYCierraTrasImprimir) {
  configurar("CAJA", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "NO");
  formato("RC", {{"NOMBRE COPIA"}, {"PREFIJO"}});
  ASSERT_NE(abrir(), nullptr);
  pdf();
  EXPECT_FALSE(w->isVisible()) << "closes after the print";
  // MAX over no rows is NULL and COALESCE makes it 0, so a missing counter row and a counter at
  // zero both pass.
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE "
                            "TIDO_COD = 61 AND CPDO_IDDOC = ?",
                            {id})
                .toInt(),
            0);
}

// Settings the print reads that nobody made act as not made, without a message: no copy counted, no waiting,
// no preview.
TEST_F(ImprRecibo, AjustesQueFaltanValenLoQueValenSinHacerlos) {
  // Removing both categories takes away the rows themselves, which is a different case from a
  // setting stored as "NO".
  kv::ejecutar(e.dm->Ketrova,
               "DELETE FROM CONFIGURACION WHERE CONF_MODULO = 'CAJA' AND CONF_CATEGORIA IN "
               "('DOCUMENTOS', 'GENERAL')");
  e.dm->cargue_configuracion();
  formato("RC", {{"PREFIJO"}});
  ASSERT_NE(abrir(), nullptr);
  EXPECT_EQ(pdf().renglones(0), QStringList{"RC"});
  EXPECT_EQ(e.dialogos.textos(), QStringList{});
  // The window may be hidden or already destroyed at this point; either one counts as closed.
  EXPECT_FALSE(w && w->isVisible()) << "closes after the print";
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 61 AND "
                            "CPDO_IDDOC = ?",
                            {id})
                .toInt(),
            0);
}

TEST_F(ImprRecibo, F10ImprimeEnElFormatoGeneralTambienEnLaSiguienteCopia) {
  configurar("CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "SI");
  formato("RC", {{"PREFIJO"}});
  ASSERT_NE(abrir(), nullptr);
  EXPECT_FALSE(w->CheckBox1->isVisible()) << "no deposit took this receipt's documents";
  // The keys start the print themselves, so the flag is set directly and left on for both of them
  // instead of going through pdf().
  w->solo_pdf = true;
  QTest::keyClick(w, Qt::Key_F10);
  EXPECT_TRUE(LectorPdf(ruta()).buscar(0, "RECIBO DE CAJA")) << "the general layout's title";
  // Without removing the first file, the next reader could open it and pass even if F2 had printed
  // nothing.
  QFile::remove(ruta());
  // F2 alone would use the RC layout, which prints only the prefix. Finding the title again shows
  // that F10's choice stays with the window, as the "0000" checked below confirms.
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(LectorPdf(ruta()).buscar(0, "RECIBO DE CAJA"));
  EXPECT_EQ(w->prefijo_formato, "0000");
}

// The demo's general layout prints the posting amounts with their cents, as the payment line shows them.
TEST_F(ImprRecibo, ElFormatoDelDemoImprimeLosCentavosDeLaContabilizacion) {
  // Starts a second receipt in place of the one from SetUp, and `id` is moved to it before the
  // window opens. The odd 50 cents are the point: an amount rounded to whole pesos would print as
  // 20,001.
  recibo->nuevo();
  ASSERT_TRUE(recibo->factura("FV", "00000005"));
  recibo->entregar(*Decimal::parse("20000.50"));
  recibo->lineas({{2, *Decimal::parse("20000.50"), "07", "1234", "555010"}});
  id = recibo->grabar();
  ASSERT_NE(abrir(), nullptr);
  w->solo_pdf = true;
  QTest::keyClick(w, Qt::Key_F10);
  LectorPdf p(ruta());
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  const QString t = p.renglones(0).join(" / ");
  EXPECT_FALSE(t.contains("20,001")) << t.toStdString();
  EXPECT_GE(t.count("20,000.50"), 4) << "paid document, payment line, debit and credit: " << t.toStdString();
}

TEST_F(ImprRecibo, PaginasTotalesCuentaLasLineasContables) {
  const int lineas =
      kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM IMPR_CONTABILIZACION(61, ?, 'C')", {id}).toInt();
  // With a single posting line the print would fit on one page and the page count would prove
  // nothing.
  ASSERT_GE(lineas, 2);
  // One detail line fits on a page, so the layout must open a page for each posting line.
  formato("RC", {{"PAGINAS TOTALES"}, {"NUMERO PAGINA"}, {"CUENTA CONTABLE", "S"}}, 1);
  ASSERT_NE(abrir(), nullptr);
  LectorPdf p = pdf();
  ASSERT_EQ(p.paginas(), lineas) << "one posting line a page";
  // The last page prints the total first and its own number second, and there the two are equal.
  // The total has to be known before the last page is reached, so the first line checks the count
  // made beforehand.
  EXPECT_EQ(p.renglones(lineas - 1).value(0), QString::number(lineas));
  EXPECT_EQ(p.renglones(lineas - 1).value(1), QString::number(lineas));
}

TEST_F(ImprRecibo, CorreoAlClienteDesdeLaCuentaDelUsuario) {
  kv::test::ServidorSmtpPrueba smtp(kv::test::ServidorSmtpPrueba::Modo::StartTls, "caja1@empresa.co", "clave-5521");
  // The mail peer upgrades its connection with STARTTLS, and its certificate is accepted only with
  // the test CA installed.
  kv::test::instalar_ca(e.dm->diraplicacion());
  configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp.puerto()));
  configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS",
             "archivo@empresa.co");
  configurar("CAJA", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
               "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  // The password is stored with the help of the user's own key, and the next check makes sure the
  // column does not hold it as plain text.
  kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-5521", e.dm->principal().clave_usuario);
  EXPECT_FALSE(kv::valor_unico(e.dm->Ketrova, "SELECT USER_MAILPASS FROM USUARIO WHERE USER_COD = 'CAJERO'")
                   .toString()
                   .contains("clave-5521"));
  formato("RC", {{"TERCERO NOMBRE"}, {"NOMBRE COPIA"}});

  // A customer without an address: told so, no PDF, and F2 still prints normally afterwards.
  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '79123456'");
  ASSERT_NE(abrir(), nullptr);
  QTest::keyClick(w, Qt::Key_F12);
  EXPECT_TRUE(e.dialogos.vio("no tiene una dirección de correo electrónico"))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(QFile::exists(ruta()));
  EXPECT_TRUE(smtp.mensajes().empty());
  EXPECT_FALSE(w->solo_pdf);
  // The first window is removed so that the second attempt starts from a new one, opened after the
  // customer has an address.
  delete w.data();

  kv::ejecutar(e.dm->Ketrova, "UPDATE TERCEROS SET TERC_EMAIL = 'juan@cliente.co' WHERE TERC_NIT = '79123456'");
  e.dialogos.limpiar_registro();
  ASSERT_NE(abrir(), nullptr);
  QTest::keyClick(w, Qt::Key_F12);
  const auto mensajes = smtp.mensajes();
  ASSERT_EQ(mensajes.size(), 1u) << e.dialogos.textos().join(" | ").toStdString();
  const QJsonObject& m = mensajes[0];
  EXPECT_EQ(m["from"].toString(), "caja1@empresa.co");
  EXPECT_EQ(m["to"].toString(), "juan@cliente.co");
  EXPECT_EQ(m["cc"].toString(), "archivo@empresa.co");
  EXPECT_TRUE(m["subject"].toString().endsWith("-RECIBO DE CAJA"));
  EXPECT_TRUE(m["cuerpo"].toString().startsWith("Adjunto recibo de caja expedido a su nombre."));
  const QJsonArray adjuntos = m["adjuntos"].toArray();
  ASSERT_EQ(adjuntos.size(), 1);
  EXPECT_EQ(adjuntos[0]["nombre"].toString(), "Recibo de Caja No RC" + numero() + ".PDF");
  // The attachment is decoded from the message itself and not read from disk, so this checks what
  // the customer receives.
  LectorPdf adjunto = LectorPdf::desde_datos(QByteArray::fromBase64(adjuntos[0]["datos"].toString().toLatin1()));
  // Still ORIGINAL, with a count of 1 below: the attempt refused for lack of an address used up no
  // copy.
  EXPECT_EQ(adjunto.renglones(0), (QStringList{"JUAN CARLOS PEREZ GOMEZ", "ORIGINAL"}));
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova,
                            "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 61 AND "
                            "CPDO_IDDOC = ?",
                            {id})
                .toInt(),
            1)
      << "the PDF counts a copy";
  EXPECT_FALSE(w->isVisible()) << "closes after the e-mail";
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-5521"));
}

// A transfer line goes straight to the bank: the deposit the database made for it prints after the receipt,
// its item on detail line 1 and its posting lines of both books after it.
TEST_F(ImprRecibo, LaConsignacionDelReciboSeImprimeDespues) {
  recibo->nuevo();
  ASSERT_TRUE(recibo->factura("FV", "00000005"));
  recibo->entregar(Decimal(23800));
  recibo->lineas({{5, Decimal(23800), "07", "4455", "TR-778"}});
  id = recibo->grabar();
  // The deposit is found by following the link from this receipt (type 61) to the document made
  // from it (type 71). Its prefix decides which layout it prints with, and its number is part of
  // the PDF's name.
  const auto consigna =
      kv::filas(e.dm->Ketrova,
                "SELECT C.CONS_ID, TRIM(C.PRBA_PREF), TRIM(C.CONS_NUMERO) FROM CONSOLIDADO_FALTANTES F "
                "JOIN CONSIGNA C ON C.CONS_ID = F.COFA_IDDES WHERE F.COFA_TIPOORI = 61 AND "
                "F.COFA_IDORI = ? AND F.COFA_TIPODES = 71",
                {id});
  ASSERT_EQ(consigna.size(), 1u);
  const QString pref = consigna[0][1].toString();
  // formato() writes only type 61, so the deposit's layout is replaced by hand with the same three
  // deletes.
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 71 AND PREF_PRE = ?", {pref});
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 71 AND PREF_PRE = ?", {pref});
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 71 AND PREF_PRE = ?", {pref});
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
               "FORM_FSIZE) VALUES (71, ?, 10, 'S', 40, 'Arial', 9)",
               {pref});
  struct I {
    const char* dato;
    int x, y;
    const char* repite;
  };
  int n = 0;
  for (const I& i : {I{"NUMERO CHEQUE", 100, 300, "S"}, I{"MONTO PAGO", 1400, 300, "S"}, I{"TOTAL", 1400, 100, "N"},
                     I{"CUENTA CONTABLE", 100, 1000, "S"}})
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, "
                 "DAFO_LONG, DAFO_REPITE, DAFO_FORMATO, DAFO_ITEM) VALUES (71, ?, ?, 'S', ?, ?, 30, ?, '0', ?)",
                 {pref, i.dato, i.x, i.y, i.repite, ++n});
  formato("RC", {{"PREFIJO"}});

  QString abierta;
  // The deposit's window is run as a dialog inside the receipt's print, so the handler must be in
  // place before pdf() is called. It lets other dialogs pass, notes which deposit was opened and
  // prints it to a PDF with Ctrl+F2.
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* c = qobject_cast<Tfimprconsignabco*>(d);
    if (!c) return 0;
    abierta = c->id_consignacion;
    c->solo_pdf = true;
    QTest::keyClick(c, Qt::Key_F2, Qt::AltModifier);  // Alt+F2 does nothing
    QTest::keyClick(c, Qt::Key_F2, Qt::ControlModifier);
    return 0;
  });
  ASSERT_NE(abrir(), nullptr);
  EXPECT_TRUE(w->CheckBox1->isVisible());
  EXPECT_TRUE(w->CheckBox1->isChecked());
  pdf();
  EXPECT_EQ(abierta, consigna[0][0].toString());
  // The id handed to the deposit's window is cleared once it has been used.
  EXPECT_TRUE(fdmbnc->id_consigna_impr.isEmpty());
  LectorPdf p(e.inst.ruta("Consignacion No " + pref + consigna[0][2].toString() + ".PDF"));
  ASSERT_TRUE(p.valido()) << e.dialogos.textos().join(" | ").toStdString();
  const auto total = p.buscar(0, "23,800");
  const auto cheque = p.buscar(0, "TR-778");
  ASSERT_TRUE(total && cheque) << p.renglones(0).join(" | ").toStdString();
  // Where the layout puts each item, in layout units of this sheet (1500 by 2000, inches per unit rounded to
  // four places): the cheque on detail line 1 (300 + 40), the total where the layout says (pass 0 moves it by no
  // line), and the deposit's posting lines from line 1 of their own counter (1000 + 40, 1000 + 80): the bank's
  // account debited, the transfer form's account credited.
  const auto unidad = [](double puntos, int unidades) { return std::round(puntos / 72 / unidades * 1e4) / 1e4 * 72; };
  // The rounding matters at this precision. For a sheet 612 points wide, 8.5 inches / 1500 is
  // 0.005667, rounded to 0.0057, or 0.4104 points a unit instead of 0.408. Over 1000 units that
  // would drift by 2.4 points, well beyond the 0.5 allowed.
  const double ux = unidad(p.tamano(0).width(), 1500), uy = unidad(p.tamano(0).height(), 2000);
  EXPECT_NEAR(cheque->left(), 100 * ux, 0.5);
  // The amount appears twice, so index 1 asks for the second match, the one on the detail line
  // below the total. If it is missing, the empty rectangle makes the comparison fail without
  // reading an absent value.
  EXPECT_NEAR(cheque->top() - p.buscar(0, "23,800", 1).value_or(QRectF()).top(), 0, 0.5) << "amount on its line";
  // Distances between items are compared rather than absolute heights, so an offset common to the
  // whole page cancels out. The result is negative because the total at 100 stands above the
  // cheque at 340.
  EXPECT_NEAR(total->top() - cheque->top(), (100 - 340) * uy, 0.5);
  const auto banco = p.buscar(0, "11100502");
  const auto forma = p.buscar(0, "11050520");
  ASSERT_TRUE(banco && forma) << p.renglones(0).join(" | ").toStdString();
  EXPECT_NEAR(banco->left(), 100 * ux, 0.5);
  EXPECT_NEAR(banco->top() - cheque->top(), (1040 - 340) * uy, 0.5);
  EXPECT_NEAR(forma->top() - cheque->top(), (1080 - 340) * uy, 0.5);
}

}  // namespace
