// The additional data of an article and its pictures, by keys: the pictures numbered from the article's
// highest item, a file that is no picture refused, a refused picture keeping its window, the delete with its
// question and its access right, and F2 storing the article's columns.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "articles/datosadicart.h"
#include "tests/articles/satelites_prueba.h"
#include "tests/support/bloqueos.h"
#include "ui/grilla.h"

namespace kv::test {
namespace {

class DatosAdicionales : public Satelites {
 protected:
  void SetUp() override {
    Satelites::SetUp();
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::red);
    bmp = dir.filePath("frente.bmp");
    img.save(bmp, "BMP");
    texto_plano = dir.filePath("nota.bmp");
    QFile f(texto_plano);
    f.open(QIODevice::WriteOnly);
    f.write("no soy una imagen");
  }
  // F5 of the additional-data window, a name and a file.
  Tfnvaimgarti* nueva_imagen(Tfdatosadicart* w, const QString& nombre, const QString& archivo) {
    QTest::keyClick(w, Qt::Key_F5);
    auto* n = abierta<Tfnvaimgarti>();
    if (!n) return nullptr;
    n->ENombre->setFocus();
    QTest::keyClicks(n->ENombre, nombre);
    e.dialogos.dar_archivo(archivo);
    n->BImagen->click();
    return n;
  }
  void volver(QWidget* w) {
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  QString fotos(const QString& art) {
    return uno("SELECT LIST(FTAR_ITEM || ':' || FTAR_NOMBRE, ',') FROM (SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD "
               "= ? ORDER BY FTAR_ITEM)",
               {art})
        .toString();
  }

  QTemporaryDir dir;
  QString bmp, texto_plano;
};

TEST_F(DatosAdicionales, ImagenesNumeradasBorradoYDatosDelArticulo) {
  articulo_solo("3401");
  auto* w = abrir<Tfdatosadicart>("Tfdatosadicart", "3401");
  ASSERT_TRUE(w);
  EXPECT_TRUE(fdm->codigo_articulo_adic.isEmpty());
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F3);  // no picture: nothing to ask
  EXPECT_TRUE(cajas().isEmpty());

  // The picture button before a name says so and opens no file dialog.
  QTest::keyClick(w, Qt::Key_F5);
  auto* n = abierta<Tfnvaimgarti>();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->ECodigo->text(), "3401");
  EXPECT_EQ(n->EDescripcion->text(), "ARTICULO 3401");
  n->BImagen->click();
  EXPECT_EQ(cajas(), QStringList({"Falta indicar el nombre de la imagen"}));
  QTest::keyClicks(n->ENombre, "FRENTE");
  e.dialogos.dar_archivo(texto_plano);
  n->BImagen->click();
  EXPECT_TRUE(e.dialogos.vio("no es una imagen BMP, JPEG o WMF.")) << cajas().join("|").toStdString();
  EXPECT_TRUE(n->imagen().isEmpty());
  e.dialogos.dar_archivo(bmp);
  n->BImagen->click();
  EXPECT_FALSE(n->imagen().isEmpty());
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_FALSE(n->isVisible());
  volver(w);
  EXPECT_EQ(w->CFotos->registros(), 1) << "listed without reopening";

  // The second picture takes item 2 (not 1 again).
  n = nueva_imagen(w, "LADO", bmp);
  ASSERT_TRUE(n);
  QTest::keyClick(n, Qt::Key_F2);
  volver(w);
  EXPECT_EQ(fotos("3401"), "1:FRENTE,2:LADO");
  EXPECT_EQ(w->CFotos->registros(), 2);
  EXPECT_EQ(uno("SELECT FTAR_IMAGEN FROM FOTOS_ARTICULO WHERE ARTI_COD = '3401' AND FTAR_ITEM = 2").toByteArray(), [&] {
    QFile f(bmp);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }()) << "stored as loaded";

  // Delete: without the right nothing is asked; No keeps it; Yes deletes at once, Esc does not bring it back.
  w->CFotos->ultimo();
  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  e.dm->principal().es_administrador = true;
  e.dialogos.responder(false);
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.vio("Desea borrar definitivamente la imagen LADO?"));
  EXPECT_EQ(fotos("3401"), "1:FRENTE,2:LADO");
  e.dialogos.responder(true);
  QTest::keyClick(w, Qt::Key_F3);
  EXPECT_EQ(fotos("3401"), "1:FRENTE");
  EXPECT_EQ(w->CFotos->registros(), 1);

  // The article's own columns: typed, refused without the right, then stored by F2.
  w->EPeso->setFocus();
  QTest::keyClicks(w->EPeso, "500");
  w->ELargo->setFocus();
  QTest::keyClicks(w->ELargo, "12.5");
  w->MObs->setFocus();
  QTest::keyClicks(w->MObs, "Caja grande");
  w->CBPesoAuto->click();
  w->CBDecimales->click();
  negar_acceso();
  olvidar_mensajes();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(cajas(), QStringList({"Acceso no permitido. NO se grabarán los cambios."}));
  EXPECT_TRUE(w->isVisible());
  e.dm->principal().es_administrador = true;
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT CAST(ARTI_PESO AS INTEGER) || '/' || CAST(ARTI_LARGO AS NUMERIC(9,1)) || '/' || ARTI_PESOAUTO "
                "|| ARTI_DECIMALES || '/' || ARTI_OBS FROM ARTICULO WHERE ARTI_COD = '3401'")
                .toString(),
            "500/12.5/SN/Caja grande");
}

// A picture the database refuses (its article was deleted meanwhile) is told and the window keeps the name and
// the picture; Esc drops them.
TEST_F(DatosAdicionales, ImagenRechazadaDejaLaVentanaAbierta) {
  articulo_solo("3402");
  auto* w = abrir<Tfdatosadicart>("Tfdatosadicart", "3402");
  ASSERT_TRUE(w);
  auto* n = nueva_imagen(w, "FRENTE", bmp);
  ASSERT_TRUE(n);
  w->close();
  sql("DELETE FROM ARTICULO WHERE ARTI_COD = '3402'");
  olvidar_mensajes();
  QTest::keyClick(n, Qt::Key_F2);
  EXPECT_EQ(cajas().size(), 1) << cajas().join("|").toStdString();
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->ENombre->text(), "FRENTE");
  EXPECT_FALSE(n->imagen().isEmpty());
  QTest::keyClick(n, Qt::Key_Escape);
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM FOTOS_ARTICULO WHERE ARTI_COD = '3402'").toInt(), 0);
}

// The next item of an article's detail row is its own highest + 1 (other articles' rows do not count); a desk
// that stores the same item first makes this one take the next; a refused row stores nothing.
TEST_F(DatosAdicionales, ItemSiguienteConOtroPuestoALaVez) {
  articulo_solo("3403");
  articulo_solo("3404");
  sql("INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_NOMBRE) VALUES ('3404', 7, 'OTRO')");
  auto nueva = [&](const QString& nombre) {
    return fdmArt->inserte_item_articulo("FOTOS_ARTICULO", "FTAR_ITEM", "3403", {"FTAR_NOMBRE", "FTAR_IMAGEN"},
                                         {nombre, QByteArray("BM")});
  };
  EXPECT_EQ(nueva("UNO"), 1);
  EXPECT_EQ(nueva("DOS"), 2);

  // Another desk has item 3 pending; it commits while this insert waits on it.
  Attachment otro;
  otro.conectar(e.dm->Ketrova.ruta(), e.dm->Ketrova.usuario(), e.clave(e.dm->Ketrova.usuario()));
  Transaction t(otro);
  ejecutar(t, "INSERT INTO FOTOS_ARTICULO (ARTI_COD, FTAR_ITEM, FTAR_NOMBRE) VALUES ('3403', 3, 'OTRO PUESTO')");
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otro));
    t.commit();
  });
  const int item = nueva("TRES");
  confirma.join();
  EXPECT_EQ(item, 4);

  EXPECT_THROW(nueva(QString(61, 'X')), DbError);
  EXPECT_EQ(uno("SELECT LIST(FTAR_ITEM || ':' || FTAR_NOMBRE, ',') FROM (SELECT * FROM FOTOS_ARTICULO WHERE ARTI_COD "
                "= '3403' ORDER BY FTAR_ITEM)")
                .toString(),
            "1:UNO,2:DOS,3:OTRO PUESTO,4:TRES");
}

}  // namespace
}  // namespace kv::test
