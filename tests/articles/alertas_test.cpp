// Alerts and attached documents of an article, by keys: alerts numbered on from the article's highest item and
// shown only inside their dates; documents numbered the same way, refused when they are no PDF, shown from
// memory with no file left anywhere, and deleted with their question and access right.
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>

#include "articles/alertas.h"
#include "tests/articles/satelites_prueba.h"
#include "ui/grilla.h"
#include "ui/visorpdf.h"

namespace kv::test {
namespace {

using Alertas = Satelites;

TEST_F(Alertas, NumeracionYVentanaDeFechas) {
  articulo_solo("3801");
  e.dm->usuario = "CAJERO";
  auto* w = abrir<Tfalertas>("Tfalertas", "3801");
  ASSERT_TRUE(w);
  struct Linea {
    const char* mensaje;
    const char* desde;
    const char* hasta;
  };
  for (auto l : {Linea{"Vencida ayer", "2026/12/01", "2026/12/14"}, Linea{"Empieza hoy", "2026/12/15", "2026/12/31"}}) {
    const int f = nueva_linea(w->DBGrid1);
    celda(w->DBGrid1, f, "ARAL_MENSAJE", l.mensaje);
    celda(w->DBGrid1, f, "ARAL_FECHAINI", l.desde);
    celda(w->DBGrid1, f, "ARAL_FECHAFIN", l.hasta);
  }
  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_TRUE(w->isVisible());
  e.dm->principal().es_administrador = true;
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT LIST(ARTI_ITEM || ':' || ARAL_USUARIO || ':' || ARAL_MENSAJE, ',') FROM (SELECT * FROM "
                "ARTICULO_ALERTAS WHERE ARTI_COD = '3801' ORDER BY ARTI_ITEM)")
                .toString(),
            "1:CAJERO:Vencida ayer,2:CAJERO:Empieza hoy");

  // Today (2026/12/15) only the alert that starts today is shown.
  olvidar_mensajes();
  fdmArt->mostrar_alerta_articulo("3801", QDate(2026, 12, 15));
  EXPECT_TRUE(barra().contains("Empieza hoy. ARTICULO:3801")) << barra().toStdString();
  olvidar_mensajes();
  fdmArt->mostrar_alerta_articulo("3801", QDate(2027, 1, 1));
  EXPECT_FALSE(barra().contains("ARTICULO:3801")) << barra().toStdString();

  // The next one goes on from item 2; another desk took item 3 meanwhile: told, the window stays with its row.
  w = abrir<Tfalertas>("Tfalertas", "3801");
  ASSERT_TRUE(w);
  const int f = nueva_linea(w->DBGrid1);
  celda(w->DBGrid1, f, "ARAL_MENSAJE", "Tercera");
  EXPECT_EQ(w->CAlertas->valor("ARTI_ITEM").toInt(), 3);
  sql("INSERT INTO ARTICULO_ALERTAS (ARTI_COD, ARTI_ITEM, ARAL_MENSAJE) VALUES ('3801', 3, 'De otro puesto')");
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas().size(), 1) << cajas().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->CAlertas->registros(), 3);
}

class Documentos : public Satelites {
 protected:
  void SetUp() override {
    Satelites::SetUp();
    for (const char* n : {"ficha", "registro"}) {
      QPdfWriter pdf(dir.filePath(QString(n) + ".pdf"));
      QPainter p(&pdf);
      p.drawText(100, 100, n);
    }
    QFile f(dir.filePath("falso.pdf"));
    f.open(QIODevice::WriteOnly);
    f.write("no es un pdf");
  }
  Tfnvodocarti* nuevo_documento(Tfdocsarti* w, const QString& titulo, const QString& archivo) {
    QTest::keyClick(w, Qt::Key_F5);
    auto* n = abierta<Tfnvodocarti>();
    if (!n) return nullptr;
    n->ETitulo->setFocus();
    QTest::keyClicks(n->ETitulo, titulo);
    e.dialogos.dar_archivo(archivo);
    n->BArchivo->click();
    return n;
  }
  // PDF files anywhere in the installation folder or the working folder.
  QStringList pdfs() {
    QStringList r;
    for (const QString& d : {e.inst.directorio(), QDir::currentPath()}) {
      QDirIterator it(d, {"*.pdf", "*.PDF"}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) r << it.next();
    }
    return r;
  }
  QTemporaryDir dir;
};

TEST_F(Documentos, NumeracionVisorEnMemoriaYBorrado) {
  articulo_solo("3901");
  const QStringList antes = pdfs();
  auto* w = abrir<Tfdocsarti>("Tfdocsarti", "3901");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->EDescripcion->text(), "ARTICULO 3901");

  // A file that is no PDF is refused; the new document needs its file and the right to save.
  auto* n = nuevo_documento(w, "Ficha", dir.filePath("falso.pdf"));
  ASSERT_TRUE(n);
  EXPECT_TRUE(e.dialogos.vio("El archivo falso.pdf no es un documento PDF.")) << cajas().join("|").toStdString();
  EXPECT_TRUE(n->documento().isEmpty());
  e.dialogos.dar_archivo(dir.filePath("ficha.pdf"));
  n->BArchivo->click();
  EXPECT_GT(n->Visor->paginas(), 0);
  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_TRUE(n->isVisible());
  e.dm->principal().es_administrador = true;
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_FALSE(n->isVisible());
  QApplication::setActiveWindow(w);
  QApplication::processEvents();

  n = nuevo_documento(w, "Registro", dir.filePath("registro.pdf"));
  ASSERT_TRUE(n);
  QTest::keyClick(n, Qt::Key_F2);
  QApplication::setActiveWindow(w);
  QApplication::processEvents();
  EXPECT_EQ(uno("SELECT LIST(ARDO_ITEM || ':' || ARDO_NOMBRE, ',') FROM (SELECT * FROM ARTICULO_DOCUMENTOS WHERE "
                "ARTI_COD = '3901' ORDER BY ARDO_ITEM)")
                .toString(),
            "1:Ficha,2:Registro")
      << "the second document takes item 2";
  ASSERT_EQ(w->CDocumentos->registros(), 2);
  EXPECT_GT(w->Visor->paginas(), 0);
  w->DBGrid1->setFocus();
  QTest::keyClick(w->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(w->CDocumentos->texto("ARDO_NOMBRE"), "Registro");
  EXPECT_GT(w->Visor->paginas(), 0);
  EXPECT_EQ(pdfs(), antes) << "the viewer leaves no file";

  // Delete: No keeps it, Yes deletes it; without option 1 of FACTURACION the window closes.
  e.dialogos.responder(false);
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente el documento Registro?"));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '3901'").toInt(), 2);
  e.dialogos.responder(true);
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(uno("SELECT LIST(ARDO_NOMBRE) FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '3901'").toString(), "Ficha");
  EXPECT_EQ(w->CDocumentos->registros(), 1);
  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. comuníquese con el administrador del sistema."}));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '3901'").toInt(), 1);
}

}  // namespace
}  // namespace kv::test
