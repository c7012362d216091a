// The prints of the receivables application, the provisional cash receipt and the returned cheque, opened with F2
// from their views on the demo's documents (id 5400 each) and printed through the test run's CUPS queue to PDF:
// their vocabularies, the application's detail and cross lines and the receipt's two blocks with and without
// pages, a layout without room for a line, the cheque's posting lines over two pages with the logo on the first
// only, the copy counter and the copies the window waits for, and the cheque whose bank account is gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTest>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/motor.h"
#include "receivables/aplicacioncar.h"
#include "receivables/consdevolucioncheque.h"
#include "receivables/consreciprov.h"
#include "receivables/imprdevcheque.h"
#include "receivables/imprreciprov.h"
#include "receivables/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/impresion_aplicacion.h"
#include "ui/registro.h"

using kv::Decimal;
using kv::test::Entorno;
using namespace kv::impresion;

namespace {

constexpr int kIdImpresion = 5400;

// An item's value as a short text: a text as it is, an amount with "$" before it, nothing as "".
QString mostrar(const ValorItem& v) {
  switch (v.clase()) {
    case ValorItem::Clase::Texto:
    case ValorItem::Clase::Memo:
      return v.cadena();
    case ValorItem::Clase::Numero:
      return (v.moneda() ? "$" : "") + (v.valor() ? v.valor()->toString() : QString());
    case ValorItem::Clase::Imagen:
      return "<imagen>";
    default:
      return {};
  }
}

class ImpresionDocumentos : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_receivables();
  }
  void TearDown() override {
    if (!antes_.isNull()) qputenv("LPDEST", antes_);
    QList<QPointer<QWidget>> ventanas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<kv::Ventana*>(w)) ventanas << w;
    for (const auto& w : ventanas) delete w.data();
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(fdm->Ketrova, s, p); }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(fdm->Ketrova, s, p).toInt(); }
  void configurar(const QString& modulo, const QString& propiedad, const QString& valor) {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES (?, 'DOCUMENTOS', ?, ?) "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
        {modulo, propiedad, valor});
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
  }

  // A layout item: name, position, and whether it repeats per line.
  struct Item {
    QString dato;
    int x, y;
    bool linea = false;
    int largo = 60;
  };
  void formato(int tipo, const QString& prefijo, int nroitems, bool paginas, const std::vector<Item>& items) {
    for (const char* tabla : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = ?").arg(tabla), {tipo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE) VALUES (?, ?, ?, ?, 40, 'Arial', 9)",
        {tipo, prefijo, nroitems, QString(paginas ? "S" : "N")});
    int n = 0;
    for (const Item& i : items)
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_FSIZE, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, ?, ?, 10, ?, 'N', "
          "'0', ?)",
          {tipo, prefijo, i.dato, i.x, i.y, i.largo, QString(i.linea ? "S" : "N"), ++n});
  }
  bool con_cola() {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) return false;
    cola_ = std::make_unique<kv::test::ColaCruda>();
    if (!cola_->creada) return false;
    antes_ = qgetenv("LPDEST");
    if (antes_.isNull()) antes_ = "";
    qputenv("LPDEST", cola_->nombre.toUtf8());
    return true;
  }
  // F2 in the view, `en_impresion` on the print window (default: F2 there). False when no print window opened.
  bool imprimir(kv::Ventana* vista, const std::function<void(QDialog*)>& en_impresion = {}) {
    if (!vista) return false;
    vista->show();
    bool visto = false;
    e.dialogos.al_ejecutar([&](QDialog* d) {
      visto = true;
      if (en_impresion)
        en_impresion(d);
      else
        QTest::keyClick(d, Qt::Key_F2);
      return int(QDialog::Accepted);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    return visto;
  }
  kv::Ventana* vista(const QString& clase, QString& campo) {
    campo = QString::number(kIdImpresion);
    return qobject_cast<kv::Ventana*>(kv::crear_ventana(clase));
  }
  kv::Ventana* aplicacion() { return vista("TfaplicacionCaR", fdmcar->id_aplicacion); }
  kv::Ventana* reciprov() { return vista("Tfconsreciprov", fdmcja->id_reciprov); }
  kv::Ventana* cheque() { return vista("Tfconsdevolucioncheque", fdmbnc->id_devolcheq); }
  // The voucher of the returned cheque: `locales` local lines (LINEA01...), `niif` NIIF lines (NIIF01...).
  void comprobante(int locales, int niif) {
    const int c = kv::valor_unico(fdm->Ketrova, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO, ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK, ENCO_TIPOREF, "
        "ENCO_IDREF) VALUES (?, 'CB', '0000', '900001', '20261207', 'CHEQUE', 'ADMIN', '900540054', 100, 'S', 'S', "
        "'N', 77, 5400)",
        {c});
    for (int i = 1; i <= locales; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '130505', ?, 10, 0)",
          {c, i, QString("LINEA%1").arg(i, 2, 10, QChar('0'))});
    for (int i = 1; i <= niif; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '130505', ?, 10, 0)",
          {c, i, QString("NIIF%1").arg(i, 2, 10, QChar('0'))});
  }
  // Application with five settled documents D1..D5 and four crossed payables C1..C4.
  void aplicacion_larga() {
    for (int i = 3; i <= 5; ++i)
      sql("INSERT INTO APLICACION_CLIENTE_DETALLE (APCL_ID, ACDE_ITEM, ACDE_TIPODOC, ACDE_PREFIJO, ACDE_NUMERO, "
          "ACDE_APLICADO) VALUES (5400, ?, 31, 'FV', 'X', 1)",
          {i});
    for (int i = 2; i <= 4; ++i)
      sql("INSERT INTO APLICACION_CLIENTE_CRUCE (APCL_ID, APCR_ITEM, APCR_TIPODOC, APCR_PREFIJO, APCR_NUMERO, "
          "APCR_APLICADO) VALUES (5400, ?, 21, 'FC', 'X', 1)",
          {i});
    sql("UPDATE APLICACION_CLIENTE_DETALLE SET ACDE_NUMERO = 'D' || ACDE_ITEM WHERE APCL_ID = 5400");
    sql("UPDATE APLICACION_CLIENTE_CRUCE SET APCR_NUMERO = 'C' || APCR_ITEM WHERE APCL_ID = 5400");
  }
  Entorno e;
  std::unique_ptr<kv::test::ColaCruda> cola_;
  QByteArray antes_;
};

}  // namespace

// The three vocabularies over the demo's documents, as tables; names a window does not know print nothing.
TEST_F(ImpresionDocumentos, Vocabularios) {
  sql("UPDATE APLICACION_CLIENTE_CRUCE SET APCR_RTFTE = 300, APCR_RTIVA = 150, APCR_RTICA = 50 WHERE APCL_ID = 5400");
  fdmcar->id_aplicacion = "5400";
  std::unique_ptr<Tfimprimeplicacion> a(qobject_cast<Tfimprimeplicacion*>(kv::crear_ventana("Tfimprimeplicacion")));
  fdmcja->id_reciprov_impr = "5400";
  std::unique_ptr<Tfimprreciprov> r(qobject_cast<Tfimprreciprov*>(kv::crear_ventana("Tfimprreciprov")));
  fdmbnc->id_devolcheq = "5400";
  std::unique_ptr<Tfimprdevcheque> c(qobject_cast<Tfimprdevcheque*>(kv::crear_ventana("Tfimprdevcheque")));
  ASSERT_TRUE(a && r && c);
  EXPECT_TRUE(fdmcar->id_aplicacion.isEmpty() && fdmcja->id_reciprov_impr.isEmpty());
  EXPECT_EQ(fdmbnc->id_devolcheq, "5400") << "the cheque's print leaves the field";
  c->QReportes->abrir();
  struct Caso {
    std::function<ValorItem(const QString&)> item;
    QString dato, esperado;
  };
  auto ap = [&](const QString& d) { return a->item(d); };
  auto det = [&](const QString& d) { return a->item_detalle(d, 0); };
  auto cru = [&](const QString& d) { return a->item_cruce(d, 0); };
  auto rp = [&](const QString& d) { return r->item(d); };
  auto doc = [&](const QString& d) { return r->item_documento(d, 0); };
  auto pago = [&](const QString& d) { return r->item_pago(d, 1); };
  auto ch = [&](const QString& d) { return c->item(d); };
  const std::vector<Caso> casos = {
      {ap, "PREFIJO", "AP"},
      {ap, "NUMERO BARRAS", "*005400*"},
      {ap, "FECHA", "2026/12/08"},
      {ap, "TERC NOMBRE", "SURTIDORA LOS ANDES S.A.S."},
      {ap, "COD COBRADOR", "1"},
      {ap, "NOM COBRADOR", "COBRADOR PRINCIPAL"},
      {ap, "OBSERVACION", "Acordado con tesoreria del cliente."},
      {ap, "TIPODOC", ""},
      {det, "TIPODOC", "FACTURA"},
      {det, "NUMDOC", "00005400"},
      {det, "ITEM", "1"},
      {det, "ABONO", "$50000"},
      {det, "RETEFUENTE", "$0"},
      {det, "CRUCE ABONO", ""},
      {cru, "CRUCE ITEM", "1"},
      {cru, "CRUCE TIPO", "FACTCOMP"},
      {cru, "CRUCE REFERENCIA", "PRV-8812"},
      {cru, "CRUCE ABONO", "30000"},
      {cru, "CRUCE RETEFUENTE", "300"},
      // The cross row's applied amount plus its withholdings.
      {cru, "CRUCE TOTAL ABONO", "30500"},
      {rp, "NUMERO COMPLETO BARRAS", "*RP005400*"},
      {rp, "CAJA", kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = 1"))},
      {rp, "COBRADOR NOMBRE", "COBRADOR PRINCIPAL"},
      {rp, "TOTAL RECIBIDO", "$50000"},
      {rp, "TOTAL RETEFUENTE", "$1000"},
      {rp, "TOTAL DESCUENTO", "$0"},
      {rp, "NOMBRE COPIA", "ORIGINAL"},
      {doc, "DOCUMENTO TIPO", "FACTURA"},
      {doc, "DOCUMENTO NUMERO", "00005401"},
      {doc, "DOCUMENTO SUCURSAL", "01"},
      {doc, "DOCUMENTO ABONO", "35000"},
      {doc, "DOCUMENTO RETEFUENTE", "1000"},
      {pago, "PAGO FORMA", "CHEQUE"},
      {pago, "PAGO BANCO", "51"},
      {pago, "PAGO NUMERO", "334455"},
      {pago, "PAGO FECHA", "2026/12/09"},
      {pago, "PAGO MONTO", "20000"},
      {ch, "PREFIJO", "0000"},
      {ch, "NUMERO BARRAS", "*005400*"},
      {ch, "FECHA", "2026/12/07"},
      {ch, "FECHA LETRAS", "2026/12/07"},
      // The returned cheque's bank and the name of the company account's bank, each under its own name.
      {ch, "BANCO", "07"},
      {ch, "NOMBRE BANCO", "BANCOLOMBIA"},
      {ch, "COD BANCO", "7"},
      {ch, "NRO CUENTA", "03012345678"},
      {ch, "NRO CHEQUE", "889900"},
      {ch, "CTA CHEQUE", "123456"},
      {ch, "MONTO", "45000"},
      {ch, "CARTERA", "S"},
      {ch, "TERCERO NOMBRE", "SURTIDORA LOS ANDES S.A.S."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.dato.toStdString());
    EXPECT_EQ(mostrar(k.item(k.dato)), k.esperado);
  }
  EXPECT_FALSE(mostrar(r->item("TOTAL LETRAS")).isEmpty());
}

// Five settled documents and four crosses on a layout of four lines: without pages four detail lines and three
// cross lines (the first one pitch below the cross items); with pages the detail goes on to page 2 and the crosses
// start again one pitch down on each page they open; a layout of one line has no room for a cross line.
TEST_F(ImpresionDocumentos, AplicacionDetalleYCrucesConYSinPaginas) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  aplicacion_larga();
  struct Caso {
    const char* nombre;
    int nroitems;
    bool paginas;
    std::vector<QStringList> esperado;
    bool aviso;
  };
  const std::vector<Caso> casos = {
      {"sin paginas", 4, false, {{"1", "D1", "D2 C1", "D3 C2", "D4 C3"}}, false},
      {"con paginas", 4, true, {{"1", "D1", "D2", "D3", "D4"}, {"2", "D5", "C1", "C2", "C3"}, {"3", "C4"}}, false},
      // One line a page leaves the crosses no room: the detail pages on, the crosses end with a message.
      {"sin lugar para cruces", 1, true, {{"1", "D1"}, {"2", "D2"}, {"3", "D3"}, {"4", "D4"}, {"5", "D5"}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    formato(43, "AP", c.nroitems, c.paginas,
            {{"NUMERO PAGINA", 100, 60}, {"NUMDOC", 100, 200, true}, {"CRUCE NUMERO", 600, 200}});
    fdm->barra()->mostrar_advertencia("antes", 60000);
    ASSERT_TRUE(imprimir(aplicacion()));
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    ASSERT_EQ(pdf->paginas(), int(c.esperado.size()));
    for (int p = 0; p < pdf->paginas(); ++p) EXPECT_EQ(pdf->renglones(p), c.esperado[p]) << "página " << p + 1;
    EXPECT_EQ(fdm->barra()->texto().contains("no hay lugar para las líneas"), c.aviso)
        << fdm->barra()->texto().toStdString();
  }
}

// The receipt's documents and payments, each block from the top of its own place: with pages the payments start
// on the page where the documents ended. A layout without room for a line prints the header once and says so.
TEST_F(ImpresionDocumentos, ReciboProvisionalDosBloques) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  for (int i = 3; i <= 5; ++i)
    sql("INSERT INTO RECIBO_PROVISIONAL_DETALLE (RCPR_ID, RPDE_ITEM, RPDE_TIPODOC, RPDE_PREFDOC, RPDE_NUMDOC, "
        "RPDE_ABONO) VALUES (5400, ?, 31, 'FV', 'X', 1)",
        {i});
  sql("UPDATE RECIBO_PROVISIONAL_DETALLE SET RPDE_NUMDOC = 'D' || RPDE_ITEM WHERE RCPR_ID = 5400");
  sql("UPDATE RECIBO_PROVISIONAL_PAGO SET RPPA_NUMERO = 'P' || RPPA_ITEM WHERE RCPR_ID = 5400");
  struct Caso {
    const char* nombre;
    int nroitems;
    bool paginas;
    std::vector<QStringList> esperado;
    bool aviso;
  };
  const std::vector<Caso> casos = {
      {"sin paginas", 4, false, {{"RP", "D1", "D2", "D3", "D4", "P1", "P2"}}, false},
      {"con paginas", 4, true, {{"RP", "D1", "D2", "D3", "D4"}, {"RP", "D5", "P1", "P2"}}, false},
      {"sin lugar", 0, true, {{"RP"}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    formato(65, "RP", c.nroitems, c.paginas,
            {{"PREFIJO", 100, 60}, {"DOCUMENTO NUMERO", 100, 200, true}, {"PAGO NUMERO", 100, 600, true}});
    fdm->barra()->mostrar_advertencia("antes", 60000);
    ASSERT_TRUE(imprimir(reciprov()));
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    ASSERT_EQ(pdf->paginas(), int(c.esperado.size()));
    for (int p = 0; p < pdf->paginas(); ++p) EXPECT_EQ(pdf->renglones(p), c.esperado[p]) << "página " << p + 1;
    EXPECT_EQ(fdm->barra()->texto().contains("no hay lugar para las líneas"), c.aviso)
        << fdm->barra()->texto().toStdString();
  }
}

// Five local posting lines on a layout of four: three on page 1, two on page 2 under the header again; the logo
// only on page 1.
TEST_F(ImpresionDocumentos, ChequeLineasContablesYLogoEnLaPrimeraPagina) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::black);
  fdm->principal().logo_compania = logo;
  comprobante(5, 0);
  formato(77, "0000", 4, true,
          {{"LOGO COMPANIA", 1200, 40, false, 150},
           {"NUMERO", 100, 60},
           {"CONCEPTO CONTABLE", 100, 200, true},
           {"CONCEPTO CONTABLE NIIF", 600, 200, true}});
  ASSERT_TRUE(imprimir(cheque()));
  auto pdf = cola_->siguiente();
  ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(pdf->paginas(), 2);
  EXPECT_EQ(pdf->renglones(0), (QStringList{"005400", "LINEA01", "LINEA02", "LINEA03"}));
  EXPECT_EQ(pdf->renglones(1), (QStringList{"005400", "LINEA04", "LINEA05"}));
  auto oscuro = [&](int pagina) {
    const QImage img = pdf->imagen(pagina, 50);
    const double ancho = pdf->tamano(pagina).width() / 72.0;
    const int x = int((1200 + 75) * ancho / 1500 * 50);  // the middle of the logo's square
    const int y = int((40 + 75) * (pdf->tamano(pagina).height() / 72.0) / 2000 * 50);
    return qGray(img.pixel(x, y)) < 100;
  };
  EXPECT_TRUE(oscuro(0));
  EXPECT_FALSE(oscuro(1));
}

// The copy counter counts each print that printed; with "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO" the
// receipt's window stays for another copy; a missing layout says so, counts nothing, and the window still waits.
TEST_F(ImpresionDocumentos, CopiasDelReciboProvisional) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  configurar("CAJA", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  configurar("CAJA", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "SI");
  formato(65, "RP", 4, false, {{"NOMBRE COPIA", 100, 60}});
  QPointer<QDialog> ventana;
  ASSERT_TRUE(imprimir(reciprov(), [&](QDialog* d) {
    ventana = d;
    QTest::keyClick(d, Qt::Key_F2);
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible()) << "it waits for more copies";
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  for (const char* copia : {"ORIGINAL", "COPIA 1"}) {
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido());
    EXPECT_EQ(pdf->renglones(0), QStringList{copia});
  }
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 65 AND CPDO_IDDOC = 5400"), 2);

  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 65");
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(imprimir(reciprov(), [&](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d, Qt::Key_Escape);
  }));
  EXPECT_TRUE(e.dialogos.vio("No se encontró el formato de impresión."));
  EXPECT_FALSE(cola_->siguiente(2000));
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 65 AND CPDO_IDDOC = 5400"), 2);
}

// The application and the cheque count under their modules; a layout only under '0000' of the application's type
// is not used; a cheque whose bank account is gone is told so and prints nothing.
TEST_F(ImpresionDocumentos, ContadoresYFaltantes) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  configurar("CARTERA", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  configurar("CAJA", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "SI");
  formato(77, "0000", 4, false, {{"NOMBRE COPIA", 100, 60}});
  ASSERT_TRUE(imprimir(cheque()));
  auto pdf = cola_->siguiente();
  ASSERT_TRUE(pdf && pdf->valido());
  EXPECT_EQ(pdf->renglones(0), QStringList{"ORIGINAL"});
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 77 AND CPDO_IDDOC = 5400"), 1);

  formato(43, "0000", 4, false, {{"NUMERO", 100, 60}});
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(imprimir(aplicacion()));
  EXPECT_TRUE(e.dialogos.vio("No se encontró el formato de impresión."));
  EXPECT_FALSE(cola_->siguiente(2000));
  EXPECT_EQ(contar("SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 43 AND "
                   "CPDO_IDDOC = 5400"),
            0);

  kv::Ventana* v = cheque();
  ASSERT_TRUE(v);
  e.como_dueno({"ALTER TABLE DEVOLUCION_CHEQUES DROP CONSTRAINT FK_DEVOLUCION_CHEQUES_CUBA",
                "UPDATE DEVOLUCION_CHEQUES SET CUBA_COD = 99 WHERE DVCH_ID = 5400"});
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(imprimir(v));
  EXPECT_TRUE(e.dialogos.vio("No se puede imprimir la devolución de cheque: no existe la cuenta bancaria 99."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(cola_->siguiente(2000));
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 77 AND CPDO_IDDOC = 5400"), 1);
}
