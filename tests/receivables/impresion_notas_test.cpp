// The prints of customer debit and credit notes, opened with F2 from the note views on the demo's notes (debit
// note ND 000302, id 5000, in dollars at 4000; ND 000303, id 5001, cancelled; credit note NC 000302, id 5000) and
// printed through the test run's CUPS queue to PDF: the items over their names, the posting lines of both books
// with and without page breaks, the currency box, the QR symbol, the void mark's width, the copy counter and the
// layout that exists only under '0000'.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "printing/motor.h"
#include "receivables/consanticipocar.h"
#include "receivables/consnotacar.h"
#include "receivables/imprimenotacar.h"
#include "receivables/registro.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/entorno.h"
#include "tests/support/pdf_lectura.h"
#include "ui/registro.h"

using kv::test::Entorno;

namespace {

class ImpresionNotas : public ::testing::Test {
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

  // A layout of a type and prefix; each item is (name, x, y, repeated per posting line).
  struct Item {
    QString dato;
    int x, y;
    bool linea = false;
  };
  // Any layout of the type (the demo's included) goes first.
  void formato(int tipo, const QString& prefijo, int nroitems, bool paginas, const std::vector<Item>& items) {
    for (const char* tabla : {"FORMATO_DATOS", "FORMATO_LINEAS", "FORMATOS"})
      sql(QString("DELETE FROM %1 WHERE TIDO_COD = ?").arg(tabla), {tipo});
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, "
        "FORM_FSIZE) VALUES (?, ?, ?, ?, 40, 'Arial', 9)",
        {tipo, prefijo, nroitems, QString(paginas ? "S" : "N")});
    int n = 0;
    for (const Item& i : items)
      sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
          "DAFO_FSIZE, DAFO_REPITE, DAFO_LIQUIDA, DAFO_FORMATO, DAFO_ITEM) VALUES (?, ?, ?, 'S', ?, ?, 60, 10, ?, 'N', "
          "'0', ?)",
          {tipo, prefijo, i.dato, i.x, i.y, QString(i.linea ? "S" : "N"), ++n});
  }
  // The voucher of a note: `locales` local lines (LINEA01...), `niif` NIIF lines (NIIF01...).
  void comprobante(int tipo, int id, int locales, int niif) {
    const int c = kv::valor_unico(fdm->Ketrova, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
    sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
        "ENCO_CONCEPTO, ENCO_USUARIO, TERC_NIT, ENCO_MONTO, ENCO_DESCONTABLE, ENCO_REPNIIF, ENCO_OK, ENCO_TIPOREF, "
        "ENCO_IDREF) VALUES (?, 'NR', 'ND', '900001', '20261210', 'NOTA', 'ADMIN', '901555321', 100, 'S', 'S', 'N', "
        "?, ?)",
        {c, tipo, id});
    for (int i = 1; i <= locales; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '130505', ?, 10, 0)",
          {c, i, QString("LINEA%1").arg(i, 2, 10, QChar('0'))});
    for (int i = 1; i <= niif; ++i)
      sql("INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, "
          "CODE_CREDITO) VALUES (?, ?, '130505', ?, 10, 0)",
          {c, i, QString("NIIF%1").arg(i, 2, 10, QChar('0'))});
  }
  void copias_controladas() {
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CARTERA', 'DOCUMENTOS', "
        "'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.', 'SI') "
        "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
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
  // F2 in the note's view, then `antes` on the print window and F2 there. False when no print window opened.
  bool imprimir(bool debito, int id, const std::function<void(ImpresionNotaCartera*)>& antes = {}) {
    QString& campo = debito ? fdmcar->id_notadb : fdmcar->id_notacr;
    campo = QString::number(id);
    auto* vista =
        qobject_cast<VistaNotaCartera*>(kv::crear_ventana(debito ? "Tfconsnotadebicar" : "Tfconsnotacredcar"));
    if (!vista) return false;
    vista->show();
    bool visto = false;
    e.dialogos.al_ejecutar([&](QDialog* d) {
      auto* w = qobject_cast<ImpresionNotaCartera*>(d);
      if (!w) w = d->findChild<ImpresionNotaCartera*>();
      if (!w) return int(QDialog::Rejected);
      visto = true;
      if (antes) antes(w);
      QTest::keyClick(w, Qt::Key_F2);
      return int(QDialog::Accepted);
    });
    QTest::keyClick(vista, Qt::Key_F2);
    return visto;
  }
  // The print window itself, created as the view creates it.
  ImpresionNotaCartera* ventana(bool debito, int id) {
    (debito ? fdmcar->id_notadb : fdmcar->id_notacr) = QString::number(id);
    return qobject_cast<ImpresionNotaCartera*>(
        kv::crear_ventana(debito ? "Tfimprimenotadebitocar" : "Tfimprimenotacreditocar"));
  }
  Entorno e;
  std::unique_ptr<kv::test::ColaCruda> cola_;
  QByteArray antes_;
};

}  // namespace

namespace {

// An item's value as a short text: a text as it is, an amount with "$" before it, nothing as "".
QString mostrar_nota(const kv::impresion::ValorItem& v) {
  using C = kv::impresion::ValorItem::Clase;
  switch (v.clase()) {
    case C::Texto:
    case C::Memo:
      return v.cadena();
    case C::Numero:
      return (v.moneda() ? "$" : "") + (v.valor() ? v.valor()->toString() : QString());
    case C::Imagen:
      return "<imagen>";
    default:
      return {};
  }
}

}  // namespace

// The vocabulary of both notes over their print rows: the debit note in pesos and the credit note, with the names
// one of them lacks printing nothing.
TEST_F(ImpresionNotas, ItemsPorNombre) {
  sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = 'cude41' WHERE NDCL_ID = 5000");
  struct Caso {
    bool debito;
    QString dato, esperado;
  };
  const std::vector<Caso> casos = {
      {true, "PREFIJO", "ND"},
      {true, "NUMERO", "000302"},
      {true, "NUMERO BARRAS", "*000302*"},
      {true, "NUMERO COMPLETO BARRAS", "*ND000302*"},
      {true, "TERC NIT", "901555321"},
      {true, "NIT BARRAS", "*901555321*"},
      {true, "TERC NOMBRE", "COMERCIALIZADORA ANDINA S.A.S."},
      {true, "TERC EMAIL", "tesoreria@andina.com.co"},
      {true, "CONCEPTO", "AJUSTE POR DIFERENCIA EN CAMBIO"},
      {true, "OBSERVACION", "Valores en pesos; el cliente paga en dolares."},
      {true, "FECHA", "2026/12/10"},
      {true, "DIAS VENCE", "2027/01/09"},
      {true, "MONTO", "$100000"},
      {true, "IVA PORC", "19"},
      {true, "IVA MONTO", "$19000"},
      {true, "RETEFUENTE PORC", "2.5"},
      {true, "RETEFUENTE MONTO", "$2500"},
      {true, "RETECREE PORC", "0.4"},
      {true, "RETECREE MONTO", "$400"},
      {true, "NETO", "$116500"},
      {true, "CUFE NOTA", "cude41"},
      {true, "CODIGO QR", "<imagen>"},
      {true, "NOMBRE COPIA", "ORIGINAL"},
      {true, "RETENCION CREE MONTO", ""},  // the advance's name
      {false, "PREFIJO", "NC"},
      {false, "TERC NOMBRE", "INVERSIONES EL OCASO LTDA"},
      {false, "MONTO", "$30000"},
      {false, "NETO", "$30000"},
      {false, "DIAS VENCE", ""},
      {false, "DTO MONTO", ""},
      {false, "DTO FECHA", ""},
      {false, "DESCUENTO PIE MONTO", "$0"},
      {false, "CUFE NOTA", ""},
  };
  ImpresionNotaCartera* db = ventana(true, 5000);
  ImpresionNotaCartera* cr = ventana(false, 5000);
  ASSERT_TRUE(db && cr);
  // Pesos: the rows the print reads after the box is unticked.
  db->CBMoneda->setChecked(false);
  db->imprimir();  // no layout: says so and closes; the rows are now in pesos
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.debito ? "ND " : "NC ") + c.dato.toStdString());
    EXPECT_EQ(mostrar_nota((c.debito ? db : cr)->item(c.dato)), c.esperado);
  }
  EXPECT_TRUE(fdmcar->id_notadb.isEmpty() && fdmcar->id_notacr.isEmpty());
  delete db;
  delete cr;
}

// A note without CUDE whose prefix and invoice have no provider row is not submitted and nothing is said; a
// cancelled note is not submitted at all.
TEST_F(ImpresionNotas, NotaSinProveedorNoSeEnviaNiDiceNada) {
  fdm->barra()->mostrar_advertencia("otra cosa", 60000);
  std::unique_ptr<ImpresionNotaCartera> w(ventana(true, 5000));
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->cude_nota.isEmpty());
  EXPECT_EQ(fdm->barra()->texto().indexOf("nota electrónica"), -1) << fdm->barra()->texto().toStdString();
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();
  sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = 'cude-anulada' WHERE NDCL_ID = 5001");
  std::unique_ptr<ImpresionNotaCartera> anulada(ventana(true, 5001));
  ASSERT_TRUE(anulada);
  EXPECT_TRUE(anulada->documento_anulado);
  EXPECT_TRUE(anulada->cude_nota.isEmpty()) << "a cancelled note prints no CUDE";
  EXPECT_TRUE(anulada->texto_qr().contains("\r\nCUFE=\r\n"));
  EXPECT_EQ(fdm->barra()->texto().indexOf("nota electrónica"), -1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = 5000 AND NDCL_NRONDE IS NOT NULL "
                   "AND NDCL_NRONDE <> ''"),
            0);
}

// Seven local posting lines on a layout of 5 lines: with pages, 4 on the first page and the other 3 on the
// second under the header drawn again, the NIIF lines starting again at line 1 there; without pages, 4 lines and
// the NIIF lines from line 1 of the same page. A layout of 1 line with pages prints no posting line and says so.
TEST_F(ImpresionNotas, LineasContablesConYSinPaginas) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  comprobante(41, 5000, 7, 2);
  struct Caso {
    const char* nombre;
    int nroitems;
    bool paginas;
    std::vector<QStringList> esperado;
    bool aviso;
  };
  const QString n = "000302";
  const std::vector<Caso> casos = {
      {"con paginas",
       5,
       true,
       {{n, "130505 LINEA01", "130505 LINEA02", "130505 LINEA03", "130505 LINEA04"},
        {n, "130505 LINEA05 NIIF01", "130505 LINEA06 NIIF02", "130505 LINEA07"}},
       false},
      {"sin paginas",
       5,
       false,
       {{n, "130505 LINEA01 NIIF01", "130505 LINEA02 NIIF02", "130505 LINEA03", "130505 LINEA04"}},
       false},
      {"sin lugar", 1, true, {{n}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    formato(41, "ND", c.nroitems, c.paginas,
            {{"NUMERO", 100, 60},
             {"CUENTA CONTABLE", 100, 200, true},
             {"CONCEPTO CONTABLE", 400, 200, true},
             {"CONCEPTO CONTABLE NIIF", 800, 200, true}});
    fdm->barra()->mostrar_advertencia("antes", 60000);
    ASSERT_TRUE(imprimir(true, 5000));
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    ASSERT_EQ(pdf->paginas(), int(c.esperado.size()));
    for (int p = 0; p < pdf->paginas(); ++p) EXPECT_EQ(pdf->renglones(p), c.esperado[p]) << "página " << p + 1;
    EXPECT_EQ(fdm->barra()->texto().contains("no hay lugar para líneas de contabilización"), c.aviso)
        << fdm->barra()->texto().toStdString();
  }
}

// The currency box: shown and ticked for the note in dollars (amounts in dollars), unticked before F2 the local
// amounts; hidden for a note in pesos.
TEST_F(ImpresionNotas, CasillaDeMonedaExtranjera) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  formato(41, "ND", 20, false, {{"MONTO", 100, 60}});
  formato(42, "NC", 20, false, {{"MONTO", 100, 60}});
  struct Caso {
    bool debito;
    bool destildar;
    bool visible;
    QString monto;
  };
  for (const Caso& c :
       {Caso{true, false, true, "25"}, Caso{true, true, true, "100,000"}, Caso{false, false, false, "30,000"}}) {
    SCOPED_TRACE(c.monto.toStdString());
    bool visible = false, marcada = false;
    ASSERT_TRUE(imprimir(c.debito, 5000, [&](ImpresionNotaCartera* w) {
      visible = !w->CBMoneda->isHidden();
      marcada = w->CBMoneda->isChecked();
      if (c.destildar) QTest::mouseClick(w->CBMoneda, Qt::LeftButton);
    }));
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(marcada, c.visible);
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido());
    EXPECT_EQ(pdf->renglones(0), QStringList{c.monto});
  }
}

// The QR symbol: its text line by line, and the symbol on the printed page decoded by zbarimg.
TEST_F(ImpresionNotas, CodigoQr) {
  sql("UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_NRONDE = 'a1b2c3' WHERE NDCL_ID = 5000");
  sql("UPDATE AUDITORIA SET AUDI_HORA = '10:20:30' WHERE TIDO_COD = 41 AND AUDI_IDDOC = 5000 AND AUDI_OPER = 'I'");
  ASSERT_GT(contar("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 41 AND AUDI_IDDOC = 5000 AND AUDI_OPER = 'I'"), 0);
  fdm->principal().nit_compania = "900123456";
  const QString esperado =
      "NroFactura=ND302\r\nNitFacturador=900123456\r\nNitAdquiriente=901555321\r\nFechaFactura=2026/12/1010:20:30\r\n"
      "ValorTotalFactura=25\r\nCUFE=a1b2c3\r\nURL=https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey="
      "a1b2c3";
  {
    std::unique_ptr<ImpresionNotaCartera> w(ventana(true, 5000));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->texto_qr(), esperado);
  }
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  formato(41, "ND", 20, false, {{"CODIGO QR", 100, 100}});
  ASSERT_TRUE(imprimir(true, 5000));
  auto pdf = cola_->siguiente();
  ASSERT_TRUE(pdf && pdf->valido());
  const auto codigos = kv::test::leer_codigos(pdf->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_EQ(codigos[0].tipo, "QR-Code");
  EXPECT_EQ(codigos[0].texto, QString(esperado).replace("\r\n", "\n"));
}

// The void mark: 1400 layout units across on a cancelled note, the whole page on a cancelled advance.
TEST_F(ImpresionNotas, AnchoDeLaMarcaDeAnulado) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  QImage negra(60, 60, QImage::Format_RGB32);
  negra.fill(Qt::black);
  QByteArray bmp;
  {
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    negra.save(&b, "BMP");
  }
  e.inst.escribir_archivo("anulado.bmp", bmp);
  formato(41, "ND", 20, false, {{"NUMERO", 100, 900}});
  formato(45, "0000", 20, false, {{"NUMERO", 100, 900}});
  auto derecha = [](const kv::test::LectorPdf& pdf) {
    const QImage img = pdf.imagen(0, 50);
    int maximo = -1;
    const int y = img.height() / 3;  // inside the mark, above the item
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 100) maximo = x;
    return (maximo + 1) / 50.0;  // inches
  };
  ASSERT_TRUE(imprimir(true, 5001));
  auto nota = cola_->siguiente();
  ASSERT_TRUE(nota && nota->valido());
  const double ancho = nota->tamano(0).width() / 72.0;
  const double escala = std::round(ancho / 1500 * 10000) / 10000;
  EXPECT_NEAR(derecha(*nota), std::min(1400 * escala, ancho), 0.03);

  fdmcar->id_anticipo = "5001";
  auto* vista = qobject_cast<Tfconsanticipocar*>(kv::crear_ventana("Tfconsanticipocar"));
  ASSERT_TRUE(vista);
  vista->show();
  e.dialogos.al_ejecutar([](QDialog* d) {
    QTest::keyClick(d, Qt::Key_F2);
    return int(QDialog::Accepted);
  });
  QTest::keyClick(vista, Qt::Key_F2);
  auto anticipo = cola_->siguiente();
  ASSERT_TRUE(anticipo && anticipo->valido());
  EXPECT_NEAR(derecha(*anticipo), std::min(1500 * escala, ancho), 0.03);
}

// The copy counter runs once per print, under the note's own type; a note whose prefix has a layout only under
// '0000' prints nothing, says so, counts nothing and closes.
TEST_F(ImpresionNotas, ContadorYFormatoSoloGeneral) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  copias_controladas();
  formato(42, "NC", 20, false, {{"NOMBRE COPIA", 100, 60}});
  formato(41, "0000", 20, false, {{"NUMERO", 100, 60}});
  for (const char* copia : {"ORIGINAL", "COPIA 1"}) {
    ASSERT_TRUE(imprimir(false, 5000));
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido());
    EXPECT_EQ(pdf->renglones(0), QStringList{copia});
  }
  EXPECT_EQ(contar("SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 42 AND CPDO_IDDOC = 5000"), 2);

  const QString copias41 =
      "SELECT COALESCE(MAX(CPDO_COPIAS), 0) FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 41 AND "
      "CPDO_IDDOC = 5000";
  const int antes = contar(copias41);
  e.dialogos.limpiar_registro();
  QPointer<ImpresionNotaCartera> w;
  ASSERT_TRUE(imprimir(true, 5000, [&](ImpresionNotaCartera* v) { w = v; }));
  EXPECT_TRUE(e.dialogos.textos().contains("No se encontró el formato de impresión."))
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(cola_->siguiente(3000));
  EXPECT_EQ(contar(copias41), antes);
  EXPECT_TRUE(!w || !w->isVisible());
}

// The demo's layouts: the debit note in dollars prints its header, its QR and, once posted, both books' lines.
TEST_F(ImpresionNotas, FormatoDelDemo) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  comprobante(41, 5000, 3, 3);
  ASSERT_TRUE(imprimir(true, 5000));
  auto pdf = cola_->siguiente();
  ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
  ASSERT_EQ(pdf->paginas(), 1);
  for (const char* texto : {"NOTA DEBITO", "000302", "COMERCIALIZADORA ANDINA S.A.S.", "Dec. 2649", "NIIF"})
    EXPECT_TRUE(pdf->buscar(0, texto)) << texto;
  EXPECT_EQ(pdf->contar(0, "130505"), 6);
  const auto codigos = kv::test::leer_codigos(pdf->imagen(0, 200));
  ASSERT_EQ(codigos.size(), 1u);
  EXPECT_TRUE(codigos[0].texto.startsWith("NroFactura=ND302\n")) << codigos[0].texto.toStdString();
}

namespace {

// The demo's electronic notes, of the library, the text file and a web provider: each prints on the layout of its
// own prefix, after its submission has said what it says.
TEST_F(ImpresionNotas, LasNotasElectronicasDelDemoImprimen) {
  if (!con_cola()) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  for (const auto& [debito, prefijo] : {std::pair{true, "NDE"}, std::pair{true, "NDS"}, std::pair{true, "NDK"},
                                        std::pair{false, "NCE"}, std::pair{false, "NCS"}, std::pair{false, "NCK"}}) {
    SCOPED_TRACE(prefijo);
    const int id = contar(debito ? "SELECT MIN(NDCL_ID) FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = ?"
                                 : "SELECT MIN(NCCL_ID) FROM NOTAS_CREDITO_CLIENTES WHERE PREF_PRE = ?",
                          {QString(prefijo)});
    ASSERT_NE(id, 0);
    e.dialogos.limpiar_registro();
    ASSERT_TRUE(imprimir(debito, id));
    EXPECT_FALSE(e.dialogos.textos().contains("No se encontró el formato de impresión."))
        << e.dialogos.textos().join(" | ").toStdString();
    auto pdf = cola_->siguiente();
    ASSERT_TRUE(pdf && pdf->valido()) << e.dialogos.textos().join(" | ").toStdString();
    EXPECT_TRUE(pdf->buscar(0, debito ? "NOTA DEBITO" : "NOTA CREDITO"));
  }
}

}  // namespace
