// Article labels: where each label of a sheet goes (first row and column, rows of the layout, a new page),
// the work table filled from the label list and from the document sources, the refusals before a print, the
// Code 39 and QR symbols read back from the PDF, the file of the automatic PDF, and two connections printing
// at once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "articles/imprarticulo.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/fb.h"
#include "data/ventanas.h"
#include "printing/formato.h"
#include "printing/instantanea.h"
#include "printing/sistema_impresion.h"
#include "tests/data/dmart_prueba.h"
#include "tests/support/cola_cruda.h"
#include "tests/support/pdf_lectura.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

using rotulos::Valor;

// A layout of 3 labels across, 500 units apart, rows 200 units apart, on a letter sheet.
impresion::FormatoImpresion formato_tres() {
  impresion::FormatoImpresion f;
  f.formato.TIDO_COD = 36;
  f.formato.FORM_NROITEMS = 3;
  f.formato.FORM_ENTRELINEA = 500;
  f.formato.FORM_FSIZE = 200;
  f.formato.FORM_FONT = "Arial";
  impresion::DatoFormato d;
  d.DAFO_DATO = "CODIGO";
  d.DAFO_IMPRIME = "S";
  d.DAFO_REPITE = "N";
  d.DAFO_POSX = 20;
  d.DAFO_POSY = 50;
  d.DAFO_LONG = 10;
  d.DAFO_INI = 1;
  d.DAFO_FSIZE = 10;
  f.datos.push_back(d);
  return f;
}

// The PDF's words "R1", "R2"... with the label column and row their left edge and baseline fall in.
QStringList casillas(const QString& pdf) {
  LectorPdf l(pdf);
  QStringList r;
  for (int p = 0; p < l.paginas(); ++p) {
    const QSizeF pag = l.tamano(p);
    for (const auto& w : l.palabras(p)) {
      const double x = w.caja.left() / pag.width() * 1500, y = w.caja.bottom() / pag.height() * 2000;
      r << QString("%1 p%2 c%3 f%4").arg(w.texto).arg(p + 1).arg(int(x / 500)).arg(int((y - 1) / 200));
    }
  }
  return r;
}

TEST(Rotulos, PrimeraFilaYColumnaYSaltoDePagina) {
  struct Caso {
    int fila, columna, rotulos;
    QStringList esperadas;
  };
  const Caso casos[] = {
      // Row 2, column 3: the first label in the third column of the second row, the next along the third.
      {2, 3, 5, {"R1 p1 c2 f1", "R2 p1 c0 f2", "R3 p1 c1 f2", "R4 p1 c2 f2", "R5 p1 c0 f3"}},
      // Row 10 of 10: the fourth label falls below the page and starts the next one at its top.
      {10, 1, 4, {"R1 p1 c0 f9", "R2 p1 c1 f9", "R3 p1 c2 f9", "R4 p2 c0 f0"}},
  };
  for (const Caso& c : casos) {
    std::vector<rotulos::Valores> v;
    for (int i = 1; i <= c.rotulos; ++i)
      v.push_back([i](const QString& item) {
        Valor x;
        if (item == "CODIGO") {
          x.tipo = Valor::Tipo::Texto;
          x.texto = QString("R%1").arg(i);
        }
        return x;
      });
    impresion::Instantanea r;
    r.tamano = QSizeF(8.5, 11);
    rotulos::dibujar(r, formato_tres(), {c.fila, c.columna, QLocale::c()}, v);
    QTemporaryDir dir;
    ASSERT_TRUE(impresion::escribir_pdf(r, dir.filePath("r.pdf")));
    QStringList hechas = casillas(dir.filePath("r.pdf")), esperadas = c.esperadas;
    hechas.sort();
    esperadas.sort();
    EXPECT_EQ(hechas, esperadas) << c.fila << "," << c.columna;
  }
}

class Imprarticulo : public Articulos {
 protected:
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    e.dm->principal().es_administrador = true;
    // Layout "ET": 3 across; the code, the label's number, a Code 39 and a big QR on each label.
    sql("INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_ACTIVO) VALUES (36, 'ET', 'S')");
    sql("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_NROITEMS, FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, "
        "FORM_PAPELAN, FORM_PAPELAL) VALUES (36, 'ET', 3, 500, 'Arial', 500, 8.5, 11)");
    dato("CODIGO", 20, 40, 15);
    dato("CONSECUTIVO ARTICULO", 480, 40, 0, "0");
    dato("IMAGEN BARRAS INTERNO", 20, 80);
    dato("CODIGO QR", 20, 200, 280, nullptr, 280);
    dato("LISTA2", 300, 40, 5);
  }
  void TearDown() override { delete ventana; }

  void dato(const char* nombre, int x, int y, int largo = 0, const char* formato = nullptr, int tamano = 9) {
    static int item = 0;
    sql("INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, "
        "DAFO_INI, DAFO_REPITE, DAFO_FSIZE, DAFO_FORMATO, DAFO_ITEM) VALUES (36, 'ET', ?, 'S', ?, ?, ?, 1, 'N', ?, ?, "
        "?)",
        {nombre, x, y, largo, tamano, formato ? QVariant(formato) : QVariant(), ++item});
  }

  Tfimprarticulo* abrir() {
    ventana = qobject_cast<Tfimprarticulo*>(crear_ventana("Tfimprarticulo"));
    if (ventana) {
      ventana->show();
      ventana->CBPrefijo->setCurrentText("ET");
    }
    return ventana;
  }
  // Prints to the automatic PDF, through the property and the method the invoice print calls by name.
  QString imprimir_pdf() {
    const QString ruta = ventana->ruta_pdf();
    ventana->setProperty("imprimir_a_pdf", true);
    QMetaObject::invokeMethod(ventana, "SpeedButton1Click");
    return ruta;
  }
  // Types a quantity over the first row's, key by key, ending with Enter.
  void cantidad(const QString& texto) {
    auto* g = ventana->DBGridEh1;
    QApplication::setActiveWindow(ventana);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, g->modelo()->columna("Cantidad")));
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }

  QPointer<Tfimprarticulo> ventana;
};

TEST_F(Imprarticulo, CantidadCuatroDaCuatroRotulosNumeradosYSeLeenSusCodigos) {
  fdm->codigo_articulo = "2001";
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(fdm->codigo_articulo.isEmpty());
  ASSERT_EQ(ventana->CRotulos->registros(), 1);
  cantidad("4");
  const QString pdf = imprimir_pdf();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join('|').toStdString();
  EXPECT_EQ(ventana->ultimas_etiquetas(), QStringList({"2001 1 4", "2001 1 3", "2001 1 2", "2001 1 1"}));
  EXPECT_FALSE(ventana->imprimir_a_pdf);
  ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
  QFile archivo(pdf);
  ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
  const QByteArray bytes = archivo.readAll();
  EXPECT_EQ(bytes.count("/Subtype /Image"), 2) << "one Code 39 and one QR for the four labels of one article";
  EXPECT_FALSE(bytes.contains("/DCTDecode")) << "symbols are one-bit bitmaps, never JPEG";
  LectorPdf l(pdf);
  const QStringList r = l.renglones(0);
  EXPECT_EQ(l.contar(0, "2001"), 4) << r.join('\n').toStdString();
  for (const char* n : {"4", "3", "2", "1"}) EXPECT_GE(l.contar(0, n), 1) << n;
  EXPECT_EQ(l.contar(0, "0"), 4) << "\"Lista 2:\" left empty prints 0";

  // The first label's symbols, read back from the page.
  const QImage pagina = l.imagen(0, 300, QRect(0, 0, 850, 1000));
  QString barras, qr;
  for (const auto& c : leer_codigos(pagina)) (c.tipo == "QR-Code" ? qr : barras) = c.texto;
  EXPECT_EQ(barras, "2001");
  EXPECT_TRUE(qr.startsWith("Codigo=2001\nDescripcion=GASEOSA COLA X 400 ML\nUnidad=UND\n")) << qr.toStdString();
  EXPECT_TRUE(qr.contains("\nObservaciones=")) << qr.toStdString();
}

// On the layout's printer: the job reaches the queue whole, with its texts and both symbols readable.
// "USUARIO REGISTRO" prints who created the article: the database records it, whatever window stored the row.
TEST_F(Imprarticulo, ElUsuarioDeRegistroLoDejaLaBaseDeDatos) {
  articulo("9301");
  dato("USUARIO REGISTRO", 300, 150, 10);
  fdm->codigo_articulo = "9301";
  ASSERT_TRUE(abrir());
  const QString pdf = imprimir_pdf();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join('|').toStdString();
  LectorPdf l(pdf);
  EXPECT_EQ(l.contar(0, "CAJERO"), 1) << l.renglones(0).join('\n').toStdString();
}

TEST_F(Imprarticulo, ImprimeEnLaColaDeLaImpresora) {
  if (qEnvironmentVariableIsEmpty("KETROVA_CUPS_COLA")) GTEST_SKIP() << "Sin servidor CUPS de pruebas";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada);
  e.inst.escribir_archivo("impresoras.cfg", "1," + cola.nombre.toUtf8() + "\r\n");
  sql("UPDATE FORMATOS SET FORM_IMPRE = '1' WHERE TIDO_COD = 36 AND PREF_PRE = 'ET'");
  conf("CAJA", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  fdm->codigo_articulo = "2001";
  ASSERT_TRUE(abrir());
  cantidad("2");
  QMetaObject::invokeMethod(ventana, "SpeedButton1Click");
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join('|').toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(ventana) << "printed and closed";
  auto trabajo = cola.siguiente();
  ASSERT_TRUE(trabajo && trabajo->valido());
  EXPECT_EQ(trabajo->contar(0, "2001"), 2);
  QString barras, qr;
  for (const auto& c : leer_codigos(trabajo->imagen(0, 300, QRect(0, 0, 850, 1000))))
    (c.tipo == "QR-Code" ? qr : barras) = c.texto;
  EXPECT_EQ(barras, "2001");
  EXPECT_TRUE(qr.startsWith("Codigo=2001\n")) << qr.toStdString();
}

TEST_F(Imprarticulo, FuentesDeDocumento) {
  // A purchase invoice: 2.7 units give 2 labels, or 1 with "UNO".
  sql("INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT) "
      "VALUES (5, 'FC', '000005', DATE '2026-12-01', '890903938')");
  sql("INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, FCDE_CANT) VALUES (5, 1, '2001', 2.7)");
  sql("INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, FCDE_CANT) VALUES (5, 2, '2002', 1)");
  struct Caso {
    const char* uno;
    QStringList esperadas;
  };
  for (const Caso& c : {Caso{"NO", {"2001 1 2", "2001 1 1", "2002 2 1"}}, Caso{"UNO", {"2001 1 1", "2002 2 1"}}}) {
    conf("COMPRAS", "FACTURAS", "IMPRIMIR UN SOLO ROTULO POR ARTICULO O LA CANTIDAD ENTRADA", c.uno);
    fdmcmp->id_factura_impr = "5";
    ASSERT_TRUE(abrir());
    EXPECT_TRUE(fdmcmp->id_factura_impr.isEmpty());
    imprimir_pdf();
    EXPECT_EQ(ventana->ultimas_etiquetas(), c.esperadas) << c.uno;
    delete ventana;
  }

  // A sales invoice: only the articles marked for labels, by the whole part of the quantity; the PDF goes to
  // the billing folder under a name made safe from the customer's text.
  const int factura = uno("SELECT MIN(FACT_ID) FROM FACTURAS_DETALLE").toInt();
  sql("UPDATE ARTICULO SET ARTI_IMPLABF = 'N'");
  const QString marcado =
      uno("SELECT FIRST 1 ARTI_COD FROM FACTURAS_DETALLE WHERE FACT_ID = ? ORDER BY FADE_ITEM", {factura}).toString();
  sql("UPDATE ARTICULO SET ARTI_IMPLABF = 'S' WHERE ARTI_COD = ?", {marcado});
  const int etiquetas = uno("SELECT SUM(CAST(FADE_CANT - 0.49999 AS INTEGER)) FROM FACTURAS_DETALLE "
                            "WHERE FACT_ID = ? AND ARTI_COD = ?",
                            {factura, marcado})
                            .toInt();
  fdmfact->id_factura_impr = QString::number(factura);
  fdmArt->titulo_rotulos = "FV00000009 ../../ACME/S.A.S.";
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->EdTexto->text(), "FV00000009 ../../ACME/S.A.S.");
  const QString pdf = imprimir_pdf();
  EXPECT_EQ(ventana->ultimas_etiquetas().size(), etiquetas);
  for (const QString& r : ventana->ultimas_etiquetas()) EXPECT_TRUE(r.startsWith(marcado + " ")) << r.toStdString();
  EXPECT_EQ(QFileInfo(pdf).fileName(), "artfvFV00000009 .._.._ACME_S.A.S..PDF");
  EXPECT_EQ(QFileInfo(pdf).dir().dirName(), "facturacion");
  EXPECT_TRUE(pdf.startsWith(e.inst.directorio() + "/"));
  EXPECT_TRUE(QFile::exists(pdf));
  delete ventana;

  // An inventory issue: its PDF goes to the inventory folder; unmarked articles give no labels.
  sql("INSERT INTO SALIDAS (SALI_ID, PREF_PRE, SALI_NUMERO, SALI_FECHA) VALUES (77, 'SA', '000077', DATE "
      "'2026-12-01')");
  sql("INSERT INTO SALIDAS_DETALLE (SALI_ID, SADE_ITEM, ARTI_COD, SADE_CANT) VALUES (77, 1, ?, 3)", {marcado});
  sql("INSERT INTO SALIDAS_DETALLE (SALI_ID, SADE_ITEM, ARTI_COD, SADE_CANT) VALUES (77, 2, ?, 3)",
      {marcado == "1002" ? "1003" : "1002"});
  fdmInv->id_salida = "77";
  fdmArt->titulo_rotulos = "SA000077";
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->CRotulos->registros(), 1);
  EXPECT_EQ(QDir(e.inst.directorio()).relativeFilePath(imprimir_pdf()), "inventario/artsaSA000077.PDF");
  delete ventana;

  // A price revision: one label for each article whose price changed, the unchanged one none.
  sql("INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_FECHA, RVPR_LISTA) VALUES (39, DATE '2026-12-01', 1)");
  sql("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO) VALUES "
      "(39, 1, '2001', 2500, 2600)");
  sql("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO) VALUES "
      "(39, 2, '2002', 1200, 1200)");
  sql("INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_PRVIEJO, RVPR_PRNUEVO) VALUES "
      "(39, 3, '2003', NULL, 2700)");
  fdmfact->id_revision_precios = "39";
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(fdmfact->id_revision_precios.isEmpty());
  imprimir_pdf();
  EXPECT_EQ(ventana->ultimas_etiquetas(), QStringList({"2001 1 1", "2003 3 1"}));
  delete ventana;

  // A customer delivery note: marked articles only, by the whole part of the quantity.
  sql("UPDATE ARTICULO SET ARTI_IMPLABF = 'S' WHERE ARTI_COD = '2001'");
  sql("UPDATE ARTICULO SET ARTI_IMPLABF = 'N' WHERE ARTI_COD = '2002'");
  sql("INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT) "
      "VALUES (32, 'RV', '000032', DATE '2026-12-01', '890903938')");
  sql("INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, RVDE_CANT) VALUES (32, 1, '2002', 5)");
  sql("INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, RVDE_CANT) VALUES (32, 2, '2001', 2.9)");
  fdmfact->id_remision_impr = "32";
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(fdmfact->id_remision_impr.isEmpty());
  imprimir_pdf();
  EXPECT_EQ(ventana->ultimas_etiquetas(), QStringList({"2001 2 2", "2001 2 1"}));
}

TEST_F(Imprarticulo, RechazosAntesDeImprimir) {
  fdm->codigo_articulo = "2001";
  ASSERT_TRUE(abrir());
  const QString pdf = ventana->ruta_pdf();
  struct Caso {
    const char* fila;
    const char* columna;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"x", "1", "\"Fila Inicio:\" debe ser un número entero desde 1."},
      {"0", "1", "\"Fila Inicio:\" debe ser un número entero desde 1."},
      {"1", "4", "\"Col. Inicio:\" debe ser un número entero de 1 a 3."},
      {"1", "", "\"Col. Inicio:\" debe ser un número entero de 1 a 3."},
  };
  for (const Caso& c : casos) {
    olvidar_mensajes();
    ventana->EdFila->setText(c.fila);
    ventana->EdColumna->setText(c.columna);
    imprimir_pdf();
    EXPECT_EQ(cajas(), QStringList{c.mensaje}) << c.fila << "," << c.columna;
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_TRUE(ventana) << "the window stays open";
  }
  ventana->EdFila->setText("1");
  ventana->EdColumna->setText("1");
  olvidar_mensajes();
  sql("DELETE FROM FORMATOS WHERE TIDO_COD = 36 AND PREF_PRE = 'ET'");
  imprimir_pdf();
  EXPECT_EQ(cajas(), QStringList{"No se encontró el formato de impresión."});
  olvidar_mensajes();
  ventana->CBPrefijo->setCurrentIndex(-1);
  imprimir_pdf();
  EXPECT_EQ(cajas(), QStringList{"Debe seleccionar el prefijo."});
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Imprarticulo, AgregarPorRangosYFilasSinArticulo) {
  ASSERT_TRUE(abrir());
  QTest::keyClick(ventana, Qt::Key_F5);
  ASSERT_TRUE(ventana->PAgregar->isVisible());
  QTest::keyClicks(ventana->EdDesde, "2001");
  QTest::keyClicks(ventana->EdHasta, "2003");
  ventana->AdvGlowButton1->click();
  const int bebidas =
      uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD BETWEEN '2001' AND '2003' AND ESAR_COD <> 'I'").toInt();
  EXPECT_EQ(ventana->CRotulos->registros(), bebidas);
  EXPECT_TRUE(ventana->CRotulos->es_nulo("Item"));
  QTest::keyClick(ventana, Qt::Key_Escape);
  EXPECT_FALSE(ventana->PAgregar->isVisible());
  ASSERT_TRUE(ventana);
  // A row without article is dropped; the rows added by range are numbered at the print.
  ventana->DBGridEh1->insertar_linea();
  ventana->DBGridEh1->grabar_linea();
  EXPECT_EQ(ventana->CRotulos->registros(), bebidas);
  imprimir_pdf();
  ASSERT_EQ(ventana->ultimas_etiquetas().size(), bebidas);
  EXPECT_EQ(ventana->ultimas_etiquetas().first(), "2001 1 1");
}

TEST_F(Imprarticulo, DosConexionesImprimenASuVez) {
  // Another desk on the same company fills the work table with its own labels and keeps them.
  Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "CAJERO", e.clave("CAJERO"));
  ejecutar(otra, "INSERT INTO ARTICULOS_REPORTE (ARRE_ORDEN, ARTI_COD, ARRE_ITEM, ARRE_NRO) VALUES (1, '1002', 9, 1)");
  ejecutar(otra, "INSERT INTO ARTICULOS_REPORTE (ARRE_ORDEN, ARTI_COD, ARRE_ITEM, ARRE_NRO) VALUES (2, '1002', 9, 2)");

  fdm->codigo_articulo = "2001";
  ASSERT_TRUE(abrir());
  const QString pdf = imprimir_pdf();
  LectorPdf l(pdf);
  EXPECT_EQ(l.contar(0, "2001"), 1);
  EXPECT_EQ(l.contar(0, "1002"), 0);
  // This desk's print neither saw nor deleted the other's rows, and the other sees none of this one's.
  EXPECT_EQ(valor_unico(otra, "SELECT COUNT(*) FROM IMPR_ARTICULO(1, 'ET', 1, 0) WHERE ARTICULO = '1002'").toInt(), 2);
  EXPECT_EQ(valor_unico(otra, "SELECT COUNT(*) FROM ARTICULOS_REPORTE WHERE ARTI_COD = '2001'").toInt(), 0);
}

}  // namespace
}  // namespace kv::test
