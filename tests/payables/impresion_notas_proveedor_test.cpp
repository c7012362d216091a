// The prints of supplier debit and credit notes (Tfimprnotadbp, Tfimprnotacrp) on the demo's notes, written to
// PDF or to a raw queue of the test CUPS scheduler and read back with poppler and zbarimg: the items of both
// vocabularies, the support document's QR text and symbol, the posting lines' pages, the keys, the copy counter,
// the submission of the creation and the e-mail to the supplier through a local SMTP peer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/imprnotaproveedor.h"
#include "payables/notasproveedor.h"
#include "payables/registro.h"
#include "platform/secretos.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/modulo_fe.h"
#include "tests/support/pdf_lectura.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/servidor_https.h"
#include "tests/support/servidor_smtp.h"
#include "ui/registro.h"

using kv::test::ColaCruda;
using kv::test::LectorPdf;

namespace {

const QString kCudsDemo =
    "3a9c5e7f1b2d4f6a8c0e2b4d6f8a0c2e4b6d8f0a2c4e6b8d0f2a4c6e8b0d2f4a6c8e0b2d4f6a8c0e2b4d6f8a0c2e4b6";

class ImpresionNotasProveedor : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_payables();
    e.dm->principal().nit_compania = "900123456";
    kv::secretos().guardar("DOCUMENTO SOPORTE", "PIN SOFTWARE", "75315");
    // Straight to the printer, as an installation that asks for no options has it (the demo offers them).
    configurar("CXPAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  }
  void TearDown() override {
    delete w.data();
    if (!antes_.isNull()) qputenv("LPDEST", antes_);
  }
  void sql(const QString& s, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, s, p); }
  int contar(const QString& s, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, s, p).toInt(); }
  void configurar(const QString& m, const QString& c, const QString& p, const QString& v) {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, "
        "CONF_PROPIEDAD)",
        {m, c, p, v});
    e.dm->cargue_configuracion();
  }
  struct Item {
    QString dato;
    int largo = 60;
    bool linea = false;
    int y = -1;  // -1: the next row
  };
  // A layout of the type and prefix, each item on a row of its own (left at x 100, numbers end at x 700).
  void formato(int tipo, const QString& prefijo, const std::vector<Item>& items, int nroitems = 20,
               bool paginas = true) {
    for (const char* t : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = ? AND PREF_PRE = ?").arg(t), {tipo, prefijo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE) VALUES (?, ?, ?, ?, 40, 'Arial', 9)",
        {tipo, prefijo, nroitems, QString(paginas ? "S" : "N")});
    int y = 60, n = 0;
    for (const Item& i : items) {
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', 100, ?, ?, 1, ?, 'N', "
          "'0', ?)",
          {tipo, prefijo, i.dato, i.y >= 0 ? i.y : y, i.largo, QString(i.linea ? "S" : "N"), ++n});
      y += 40;
    }
  }
  // The voucher of a note: `locales` local lines (LINEA01...), `niif` NIIF lines (NIIF01...).
  void comprobante(int tipo, int id, int locales, int niif) {
    const int c = kv::valor_unico(e.dm->Ketrova, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO, ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK, ENCO_TIPOREF, "
        "ENCO_IDREF) VALUES (?, 'CC', 'CP', ?, '20261210', 'NOTA', 'ADMIN', '900111222', 100, 'S', 'S', 'N', "
        "?, ?)",
        {c, QString::number(900000 + c), tipo, id});
    for (int i = 1; i <= locales; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '513530', ?, 10, 0)",
          {c, i, QString("LINEA%1").arg(i, 2, 10, QChar('0'))});
    for (int i = 1; i <= niif; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '513530', ?, 10, 0)",
          {c, i, QString("NIIF%1").arg(i, 2, 10, QChar('0'))});
  }
  template <typename T = ImpresionNotaProveedor>
  T* abrir(bool debito, int id) {
    delete w.data();
    QString& campo = debito ? fdmcxp->id_notadb : fdmcxp->id_notacr;
    campo = QString::number(id);
    w = qobject_cast<ImpresionNotaProveedor*>(kv::crear_ventana(debito ? "Tfimprnotadbp" : "Tfimprnotacrp"));
    EXPECT_TRUE(campo.isEmpty()) << "the creation takes the id and clears the field";
    if (w) w->show();
    return static_cast<T*>(w.data());
  }
  // The note's PDF as the e-mail writes it; empty lines of the pages when it wrote none.
  std::optional<LectorPdf> pdf() {
    const QString ruta = w->generar_pdf();
    if (ruta.isEmpty()) return std::nullopt;
    return LectorPdf(ruta);
  }
  bool con_cola() {
    if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) return false;
    cola_ = std::make_unique<ColaCruda>();
    if (!cola_->creada) return false;
    antes_ = qgetenv("LPDEST");
    if (antes_.isNull()) antes_ = "";
    qputenv("LPDEST", cola_->nombre.toUtf8());
    return true;
  }
  int copias(int tipo, int id) {
    return contar("SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = ? AND CPDO_IDDOC = ?",
                  {tipo, id});
  }
  std::string mensajes() const { return e.dialogos.textos().join(" | ").toStdString(); }

  kv::test::Entorno e;
  QPointer<ImpresionNotaProveedor> w;
  std::unique_ptr<ColaCruda> cola_;
  QByteArray antes_;
};

// The debit note's items read from its PDF: the number without its zeros and between asterisks, the due date under
// both its names, the supplier, the subtotal before the discounts, the numbering authorisation, the company's and
// the user's branch; each on its row.
TEST_F(ImpresionNotasProveedor, ItemsDeLaNotaDebito) {
  sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NUMERO = '000123', NDPR_VENCE = DATE '2026-12-31' WHERE NDPR_ID = 1");
  formato(51, "NDP",
          {{"NUMERO SIN CEROS"},
           {"NUMERO COMPLETO BARRAS"},
           {"VENCE"},
           {"DIAS VENCE"},
           {"TERC NOMBRE"},
           {"SUBTOTAL"},
           {"NUMERO AUTORIZACION", 100},
           {"NIT COMPANIA"},
           {"TIPO DOC SOPORTE"},
           {"NOMBRE COMPANIA"}});
  struct Caso {
    const char* nombre;
    int sucursal;
    QString compania;
  };
  e.dm->principal().nombre_compania = "SUPERMERCADO DEMO S.A.S.";
  const QString empresa = e.dm->principal().nombre_compania;
  const QString sucursal = kv::texto_valor(kv::valor_unico(e.dm->Ketrova,
                                                           "SELECT SUCU_NOMBRE FROM SUCURSALES "
                                                           "WHERE SUCU_ID = 1"))
                               .trimmed();
  for (const Caso& c : {Caso{"sin sucursal", 0, empresa}, Caso{"sucursal 1", 1, sucursal}}) {
    SCOPED_TRACE(c.nombre);
    e.dm->sucursal = c.sucursal;
    ASSERT_TRUE(abrir(true, 1));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    const QStringList r = p->renglones(0);
    // "TIPO DOC SOPORTE" is the credit note's: nothing on the debit note.
    EXPECT_EQ(r, QStringList({"123", "*NDP000123*", "2026/12/31", "2026/12/31",
                              "DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.", "105,000",
                              "18764052896412 de 2026-03-01 "
                              "del NDP1 al NDP500",
                              e.dm->principal().nit_compania, c.compania}));
    EXPECT_EQ(p->titulo(), "Cargos en Cuenta No. NDP000123");
  }
}

// The credit note's items: what it names otherwise and adds, the debit note's items it leaves out drawing
// nothing, and the kind of the support document by its type.
TEST_F(ImpresionNotasProveedor, ItemsDeLaNotaCreditoYLosQueOmite) {
  formato(52, "NCP",
          {{"TIPO DOC SOPORTE"},
           {"DOCUMENTO SOPORTE"},
           {"TIPO NOTA"},
           {"SUBTOTAL"},
           {"VENCE"},
           {"DIAS VENCE"},
           {"NUMERO SIN CEROS"},
           {"CARTERA"},
           {"DESCUENTO 1 MONTO"},
           {"NUMERO"}});
  struct Caso {
    int id;
    QStringList esperado;
  };
  for (const Caso& c : {Caso{1, {"Factura compra", "FC000101", "DESCUENTO COMERCIAL", "50,000", "000001"}},
                        Caso{2, {"Cargo Cxpagar", "NDP000001", "AJUSTE DE PRECIO", "10,000", "000002"}}}) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(abrir(false, c.id));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->renglones(0), c.esperado);
    EXPECT_EQ(p->titulo(), "Abono a Cuenta No. NCP" + c.esperado.last());
  }
  EXPECT_EQ(w->subtotal(), kv::Decimal(10000));
  sql("UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_MONTO = 1000, NCPR_DTOMONTO = 50, NCPR_ADICIONAL = 20 WHERE NCPR_ID = "
      "1");
  ASSERT_TRUE(abrir(false, 1));
  EXPECT_EQ(w->subtotal(), kv::Decimal(1030));
}

// The QR text of NDP 000001 byte for byte: the hour of its insert audit row, the PIN of the installation's secrets,
// its CUDS in the link; without the audit row no "HorDS: " line, with no CUDS an empty "CUDS: " line; amounts with
// "." whatever the locale. The symbol on the page reads back the same.
TEST_F(ImpresionNotasProveedor, TextoYSimboloQr) {
  sql("UPDATE AUDITORIA SET AUDI_HORA = '09:15:42' WHERE TIDO_COD = 51 AND AUDI_IDDOC = 1 AND AUDI_OPER = 'I'");
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
  ASSERT_TRUE(abrir(true, 1));
  const QString fecha = w->Cimprime_nota->valor(0, "FECHA").toDate().toString("yyyy/MM/dd");
  const QString esperado = "NumDS: NDP1\r\nFecDS: " + fecha +
                           "\r\nHorDS: 09:15:42\r\nValDS: 100000.00\r\nCodImp: 06\r\nValImp: 2500.00\r\n"
                           "ValTol: 119000.00\r\nNumSNO: 900111222\r\nNITABS: 900123456\r\nSoftware-PIN: 75315\r\n"
                           "CUDS: " +
                           kCudsDemo +
                           "\r\nhttps://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + kCudsDemo;
  EXPECT_EQ(w->texto_qr(), esperado);
  QLocale::setDefault(QLocale::c());

  sql("DELETE FROM AUDITORIA WHERE TIDO_COD = 52 AND AUDI_IDDOC = 1");
  ASSERT_TRUE(abrir(false, 1));
  const QString sin = w->texto_qr();
  EXPECT_TRUE(sin.startsWith("NumDS: NCP1\r\n")) << sin.toStdString();
  EXPECT_FALSE(sin.contains("HorDS")) << sin.toStdString();
  EXPECT_TRUE(sin.contains("\r\nCUDS: \r\nhttps://")) << sin.toStdString();
  EXPECT_TRUE(sin.endsWith("documentkey=")) << sin.toStdString();

  formato(51, "NDP", {{"CODIGO QR"}});
  ASSERT_TRUE(abrir(true, 1));
  const auto p = pdf();
  ASSERT_TRUE(p) << mensajes();
  const auto codigos = kv::test::leer_codigos(p->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0].tipo, "QR-Code");
  EXPECT_EQ(codigos[0].texto, QString(esperado).replace("\r\n", "\n"));
}

// Five local posting lines on a layout of 3 lines: with pages, rows 1 and 2 on the first page, rows 3 to 5 on the
// second from its items' own height, the NIIF lines from line 1 there; without pages, rows 1 and 2 only.
TEST_F(ImpresionNotasProveedor, LineasContablesConYSinPaginas) {
  comprobante(51, 1, 5, 1);
  struct Caso {
    const char* nombre;
    bool paginas;
    std::vector<QStringList> esperado;
  };
  const std::vector<Caso> casos = {
      {"con paginas", true, {{"000001", "LINEA01", "LINEA02"}, {"000001", "LINEA03", "LINEA04 NIIF01", "LINEA05"}}},
      {"sin paginas", false, {{"000001", "LINEA01 NIIF01", "LINEA02"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The number above the lines, the local lines' items at y 100 and the NIIF lines' beside them.
    sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 51");
    formato(51, "NDP", {{"NUMERO", 6, false, 60}, {"CONCEPTO CONTABLE", 10, true, 100}}, 3, c.paginas);
    sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
        "DAFO_INI, DAFO_REPITE, DAFO_LIQUIDA, DAFO_ITEM) VALUES (51, 'NDP', 'CONCEPTO CONTABLE NIIF', 'S', 600, 100, "
        "10, 1, 'S', 'N', 9)");
    ASSERT_TRUE(abrir(true, 1));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    ASSERT_EQ(p->paginas(), int(c.esperado.size()));
    for (int i = 0; i < p->paginas(); ++i) EXPECT_EQ(p->renglones(i), c.esperado[i]) << "página " << i + 1;
  }
}

// A cancelled note prints "anulado.bmp" over the layout across the whole page, on every page; a note in force does
// not.
TEST_F(ImpresionNotasProveedor, MarcaDeAnuladoEnCadaPagina) {
  QImage negra(60, 60, QImage::Format_RGB32);
  negra.fill(Qt::black);
  QByteArray bmp;
  {
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    negra.save(&b, "BMP");
  }
  e.inst.escribir_archivo("anulado.bmp", bmp);
  formato(51, "NDP", {{"NUMERO", 6, false, 60}, {"CONCEPTO CONTABLE", 10, true, 100}, {"NOMBRE COPIA", 20, false, 900}},
          3);
  // The darkest column reached at a third of the page's height, in inches from the left.
  auto derecha = [](const LectorPdf& pdf, int pagina) {
    const QImage img = pdf.imagen(pagina, 50);
    int maximo = -1;
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, img.height() / 3)) < 100) maximo = x;
    return (maximo + 1) / 50.0;
  };
  for (int id : {2, 1}) {
    SCOPED_TRACE(id);
    comprobante(51, id, 5, 0);
    ASSERT_TRUE(abrir(true, id));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    ASSERT_EQ(p->paginas(), 2);
    for (int i = 0; i < 2; ++i) {
      if (id == 2) {
        EXPECT_NEAR(derecha(*p, i), p->tamano(i).width() / 72.0, 0.05) << "página " << i + 1;
      } else {
        EXPECT_LT(derecha(*p, i), 0.1) << "página " << i + 1;
      }
    }
  }
}

// The company's logo on the first page only; the pages the posting lines add get the header without it.
TEST_F(ImpresionNotasProveedor, LogoSoloEnLaPrimeraPagina) {
  QImage logo(60, 60, QImage::Format_RGB32);
  logo.fill(Qt::black);
  e.dm->principal().logo_compania = logo;
  formato(51, "NDP", {{"LOGO COMPANIA", 300, false, 60}, {"CONCEPTO CONTABLE", 10, true, 600}}, 3);
  comprobante(51, 1, 5, 0);
  ASSERT_TRUE(abrir(true, 1));
  const auto p = pdf();
  ASSERT_TRUE(p) << mensajes();
  ASSERT_EQ(p->paginas(), 2);
  // Dark pixels in the logo's square (x 100 to 400, y 60 to 360 of 1500 x 2000 layout units).
  auto oscuros = [&](int pagina) {
    const QImage img = p->imagen(pagina, 30);
    int n = 0;
    for (int y = img.height() * 60 / 2000; y < img.height() * 360 / 2000; ++y)
      for (int x = img.width() * 100 / 1500; x < img.width() * 400 / 1500; ++x) n += qGray(img.pixel(x, y)) < 100;
    return n;
  };
  EXPECT_GT(oscuros(0), 50);
  EXPECT_EQ(oscuros(1), 0);
}

// Keys: Alt+F2 does nothing; Ctrl+F2 prints on paper and closes; a copy is counted once per print; F12 is not the
// e-mail's; F4 closes.
TEST_F(ImpresionNotasProveedor, TeclasYContadorDeCopias) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  formato(51, "NDP", {{"NUMERO"}, {"NOMBRE COPIA"}});
  const int antes = copias(51, 1);
  ASSERT_TRUE(abrir(true, 1));
  QTest::keyClick(w, Qt::Key_F2, Qt::AltModifier);
  EXPECT_FALSE(cola_->siguiente(1500)) << "Alt alone held: nothing";
  QTest::keyClick(w, Qt::Key_F12);
  EXPECT_TRUE(w && w->isVisible());
  EXPECT_EQ(copias(51, 1), antes);
  QTest::keyClick(w, Qt::Key_F2, Qt::ControlModifier);
  const auto p = cola_->siguiente();
  ASSERT_TRUE(p && p->valido()) << mensajes();
  EXPECT_EQ(p->renglones(0), QStringList({"000001", "ORIGINAL"}));
  EXPECT_EQ(copias(51, 1), antes + 1);
  EXPECT_FALSE(w && w->isVisible()) << "the window closes after printing";
  // With no options dialog to show it, the status bar says where the note went.
  EXPECT_TRUE(fdm->barra()->texto().contains(" se imprimió en la impresora ")) << fdm->barra()->texto().toStdString();

  ASSERT_TRUE(abrir(true, 1));
  QTest::keyClick(w, Qt::Key_F4);
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(copias(51, 1), antes + 1);
}

// No layout of the note's prefix: the message, nothing printed, no copy; the general layout is never taken.
TEST_F(ImpresionNotasProveedor, SinFormatoDelPrefijo) {
  sql("DELETE FROM FORMATO_DATOS WHERE TIDO_COD = 52");
  sql("DELETE FROM FORMATO_LINEAS WHERE TIDO_COD = 52");
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 52");
  formato(52, "0000", {{"NUMERO"}});
  const int antes = copias(52, 1);
  ASSERT_TRUE(abrir(false, 1));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList({"No se encontró el formato de impresión."}));
  EXPECT_EQ(copias(52, 1), antes);
  EXPECT_FALSE(w && w->isVisible());
}

// The creation hands the note to the one sender. A debit note goes as a support document with the installation
// submitting on storing, on its own provider row (type 51), through the library only for the empty key or "HKA"
// (exact: "hka" sends nothing). A credit note goes as the adjustment note of the support document it names once
// that one has its code, on that document's provider row: a purchase invoice (21), a debit note (51) or a weekly
// summary (59). The code stored is the one printed.
TEST_F(ImpresionNotasProveedor, EnvioDeLaCreacion) {
  kv::test::ModuloFe modulo(KV_MODULO_FE);
  configurar("FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
  sql("UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NRONDE = NULL WHERE NDPR_ID IN (1, 2)");
  sql("UPDATE AUTORIZACIONES SET AUTO_TOKENEMP = 'empresa-ds', AUTO_TOKENPSW = 'clave-ds', AUTO_ARCHFE = NULL "
      "WHERE TIDO_COD IN (21, 51)");
  // A weekly summary with its code and its provider row.
  sql("INSERT INTO RESUMEN_DOCSOPORTE (RDSO_ID, TERC_NIT, PREF_PRE, RDSO_NUMERO, RDSO_FECHA, RDSO_CUDS) "
      "VALUES (1, '900111222', 'RS', '000007', CURRENT_DATE, 'cuds-resumen')");
  sql("INSERT INTO AUTORIZACIONES (TIDO_COD, PREF_PRE, AUTO_NUMERO, AUTO_FECHA, AUTO_INICIAL, AUTO_FINAL, "
      "AUTO_TOKENEMP, AUTO_TOKENPSW) VALUES (59, 'RS', '1876', CURRENT_DATE, '1', '99', 'empresa-rs', 'clave-rs')");
  struct Caso {
    const char* nombre;
    bool debito;
    int id;
    QString preparar;
    bool envia;
    const char* respuesta;
    const char* usuario;  // the provider row's user the call carried
  };
  const std::vector<Caso> casos = {
      {"cargo, clave vacía", true, 1, "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL WHERE TIDO_COD = 51", true,
       "x|200|NDP1|CUDS-NUEVO\n", "empresa-ds"},
      {"cargo con código", true, 1, "", false, "", ""},
      {"cargo HKA", true, 1,
       "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NRONDE = NULL WHERE NDPR_ID = 1; "
       "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'HKA' WHERE TIDO_COD = 51",
       true, "x|200|NDP000001|CUDS-NUEVO\n", "empresa-ds"},
      {"cargo hka", true, 1,
       "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NRONDE = NULL WHERE NDPR_ID = 1; "
       "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'hka' WHERE TIDO_COD = 51",
       false, "", ""},
      {"cargo otra clave", true, 1,
       "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NRONDE = NULL WHERE NDPR_ID = 1; "
       "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = 'OTRA' WHERE TIDO_COD = 51",
       false, "", ""},
      {"cargo anulado", true, 2, "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL WHERE TIDO_COD = 51", false, "", ""},
      {"descuento de una factura (21)", false, 1, "", true, "x|200|NCP1|CUDS-NC1\n", "empresa-ds"},
      {"descuento de un cargo sin código (51)", false, 2, "", false, "", ""},
      {"descuento de un cargo con código (51)", false, 2,
       "UPDATE NOTAS_DEBITO_PROVEEDOR SET NDPR_NRONDE = 'CUDS-NDP1' WHERE NDPR_ID = 1", true, "x|200|NCP2|CUDS-NC2\n",
       "empresa-ds"},
      {"descuento de un resumen (59)", false, 2,
       "UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_NRONCE = NULL, NCPR_TIPODS = 59, NCPR_DOCSOPORTE = 'RS000007' "
       "WHERE NCPR_ID = 2",
       true, "x|200|NCP2|CUDS-NC2\n", "empresa-rs"},
      {"descuento sin soporte", false, 2,
       "UPDATE NOTAS_CREDITO_PROVEEDOR SET NCPR_NRONCE = NULL, NCPR_DOCSOPORTE = NULL WHERE NCPR_ID = 2", false, "",
       ""},
      {"cargo sin envío automático", true, 3,
       "UPDATE CONFIGURACION SET CONF_VALOR = 'NO' WHERE CONF_PROPIEDAD = "
       "'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR'",
       false, "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const QString& s : c.preparar.split("; ", Qt::SkipEmptyParts)) sql(s);
    e.dm->cargue_configuracion();
    modulo.guion(c.respuesta);
    e.dialogos.limpiar_registro();
    const QString tabla = c.debito ? "NOTAS_DEBITO_PROVEEDOR" : "NOTAS_CREDITO_PROVEEDOR";
    const QString columna = c.debito ? "NDPR_NRONDE" : "NCPR_NRONCE";
    const QString clave = c.debito ? "NDPR_ID" : "NCPR_ID";
    const QString antes = kv::texto_valor(
        kv::valor_unico(e.dm->Ketrova, QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(columna, tabla, clave), {c.id}));
    const QString llamadas = modulo.llamadas();
    ASSERT_TRUE(abrir(c.debito, c.id));
    const QString nuevas = modulo.llamadas().mid(llamadas.size());
    EXPECT_EQ(nuevas.count("== EnviarCustom"), c.envia ? 1 : 0) << nuevas.toStdString();
    const QString guardado = kv::texto_valor(
        kv::valor_unico(e.dm->Ketrova, QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(columna, tabla, clave), {c.id}));
    if (c.envia) {
      EXPECT_EQ(guardado, QString(c.respuesta).section('|', 3).trimmed());
      EXPECT_TRUE(nuevas.contains(QString("\n2=") + c.usuario + "\n")) << nuevas.toStdString();
    } else {
      EXPECT_EQ(guardado, antes);
    }
    EXPECT_EQ(kv::texto_valor(w->Cimprime_nota->valor(0, "CUDS")).trimmed(), guardado) << "the row printed";
    EXPECT_EQ(e.dialogos.textos(), QStringList()) << e.dialogos.textos().join(" | ").toStdString();
  }
}

class CorreoNotasProveedor : public ImpresionNotasProveedor {
 protected:
  void SetUp() override {
    ImpresionNotasProveedor::SetUp();
    smtp = std::make_unique<kv::test::ServidorSmtpPrueba>(kv::test::ServidorSmtpPrueba::Modo::StartTls,
                                                          "pagos@empresa.co", "clave-517");
    kv::test::instalar_ca(e.dm->diraplicacion());
    configurar("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO", QString::number(smtp->puerto()));
    configurar("GENERAL", "GENERAL", "USAR SSL PARA ENVIO DE CORREO ELECTRONICO", "SI");
    sql("UPDATE USUARIO SET USER_EMAIL = 'pagos@empresa.co', USER_MAILSERVER = '127.0.0.1', "
        "USER_MAILUSER = 'pagos@empresa.co' WHERE USER_COD = 'CAJERO'");
    kv::guardar_clave_correo(e.dm->Ketrova, "CAJERO", "clave-517", e.dm->principal().clave_usuario);
    formato(51, "NDP", {{"NUMERO"}});
    formato(52, "NCP", {{"NUMERO"}});
  }
  QStringList adjuntos(const QJsonObject& m) {
    QStringList r;
    for (const auto& a : m["adjuntos"].toArray()) r << a.toObject()["nombre"].toString();
    return r;
  }
  std::unique_ptr<kv::test::ServidorSmtpPrueba> smtp;
};

// "F12:Email" of both notes: the PDF of "Cxpagar" (made when missing) to the supplier, its subject and sentence,
// the configured copy only with an at sign, one copy counted; the window closes.
TEST_F(CorreoNotasProveedor, AdjuntoAsuntoYCopia) {
  QDir(e.inst.directorio()).rmpath("Cxpagar");
  struct Caso {
    const char* nombre;
    bool debito;
    QString copia, cc, adjunto, asunto, frase;
  };
  const std::vector<Caso> casos = {
      {"cargo con copia", true, "auditoria@empresa.co", "auditoria@empresa.co", "CargoNDP000001.PDF",
       " - CARGO POR PAGAR", "Adjunto Nota expedida a su nombre."},
      {"descuento sin arroba", false, "sin arroba", "", "DescuentoNCP000001.PDF", " - DESCUENTO CUENTAS POR PAGAR",
       "Adjunto Nota de descuento expedido a su nombre."},
  };
  int enviados = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    configurar("FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS", c.copia);
    const int tipo = c.debito ? 51 : 52;
    const int antes = copias(tipo, 1);
    ASSERT_TRUE(abrir(c.debito, 1));
    QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
    const auto m = smtp->mensajes();
    ASSERT_EQ(m.size(), size_t(++enviados)) << mensajes();
    EXPECT_EQ(m.back()["to"].toString(), "pedidos@bebidasdelvalle.com.co");
    EXPECT_EQ(m.back()["cc"].toString(), c.cc);
    EXPECT_EQ(m.back()["subject"].toString(), e.dm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA") + c.asunto);
    EXPECT_TRUE(m.back()["cuerpo"].toString().startsWith(c.frase));
    EXPECT_EQ(adjuntos(m.back()), QStringList({c.adjunto}));
    EXPECT_TRUE(QFile::exists(QDir(e.inst.directorio()).filePath("Cxpagar/" + c.adjunto)));
    EXPECT_EQ(copias(tipo, 1), antes + 1);
    EXPECT_FALSE(w && w->isVisible());
  }
  for (const QString& t : e.dialogos.textos()) EXPECT_FALSE(t.contains("clave-517"));
}

// No mail account, or a supplier without an address: the message, nothing written or sent, the window stays
// open and F2 then prints on paper.
TEST_F(CorreoNotasProveedor, SinCuentaOSinDireccionLaVentanaQueda) {
  struct Caso {
    const char* nombre;
    QString sql, mensaje, deshacer;
  };
  const std::vector<Caso> casos = {
      {"sin cuenta", "UPDATE USUARIO SET USER_MAILSERVER = NULL WHERE USER_COD = 'CAJERO'",
       "Debe configurar una cuenta de correo para el usuario.",
       "UPDATE USUARIO SET USER_MAILSERVER = '127.0.0.1' WHERE USER_COD = 'CAJERO'"},
      {"proveedor sin dirección", "UPDATE TERCEROS SET TERC_EMAIL = NULL WHERE TERC_NIT = '900111222'",
       "El proveedor DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S. no tiene una dirección de correo electrónico "
       "registrada.",
       ""},
  };
  const bool cola = con_cola();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sql(c.sql);
    const int antes = copias(51, 1);
    e.dialogos.limpiar_registro();
    ASSERT_TRUE(abrir(true, 1));
    QTest::mouseClick(w->AdvGlowButton1, Qt::LeftButton);
    EXPECT_EQ(e.dialogos.textos(), QStringList({c.mensaje}));
    EXPECT_TRUE(smtp->mensajes().empty());
    EXPECT_EQ(copias(51, 1), antes);
    EXPECT_FALSE(QFile::exists(QDir(e.inst.directorio()).filePath("Cxpagar/CargoNDP000001.PDF")));
    ASSERT_TRUE(w && w->isVisible()) << "the window stays open";
    if (!c.deshacer.isEmpty()) sql(c.deshacer);
    if (!cola) continue;
    QTest::keyClick(w, Qt::Key_F2);
    const auto p = cola_->siguiente();
    ASSERT_TRUE(p && p->valido()) << mensajes();
    EXPECT_EQ(p->renglones(0), QStringList({"000001"}));
  }
  if (!cola) GTEST_SKIP() << "Sin servidor CUPS de pruebas (lo demás se probó)";
}

// The demo as shipped: both notes print on their own layouts, the cancelled one too, with the posting lines of the
// voucher the demo's F11 makes.
TEST_F(ImpresionNotasProveedor, LasNotasDelDemoImprimen) {
  for (auto [debito, id] :
       {std::pair{true, 1}, std::pair{true, 2}, std::pair{true, 3}, std::pair{false, 1}, std::pair{false, 2}}) {
    SCOPED_TRACE((debito ? "NDP " : "NCP ") + std::to_string(id));
    ASSERT_TRUE(abrir(debito, id));
    const auto p = pdf();
    ASSERT_TRUE(p) << mensajes();
    EXPECT_EQ(p->paginas(), 1);
    const QString texto = p->renglones(0).join(" ");
    EXPECT_TRUE(texto.contains(debito ? "CARGO EN CUENTA" : "DESCUENTO EN CUENTA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString("%1").arg(id, 6, 10, QChar('0')))) << texto.toStdString();
  }
}

}  // namespace
