// The article catalogues driven by keys. The inventory groups window: the default accounts of a new group, the accounts
// typed with
// "?" or checked, the charts opened by a double click, the price lists, the pictures kept byte for byte, the
// access test and the all-or-nothing F2 with its replication to two companies on the server; the brands and
// manufacturers with their paste and members M and F.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/registro.h"
#include "articles/catalogos.h"
#include "articles/grupinve.h"
#include "articles/marcas.h"
#include "articles/registro.h"
#include "data/dataset.h"
#include "data/dmcnt.h"
#include "data/replica.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/data/dmart_prueba.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

namespace kv::test {
namespace {

int resultado(QDialog* dlg) {
  QApplication::processEvents();
  return dlg->result();
}

class Grupos : public Articulos {
 protected:
  explicit Grupos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : Articulos(modo) {}
  void SetUp() override {
    Articulos::SetUp();
    registrar_ventanas_articles();
    registrar_ventanas_accounting();
    e.dm->principal().es_administrador = true;
  }
  void TearDown() override { delete w.data(); }

  TFGrupinve* abrir() {
    w = qobject_cast<TFGrupinve*>(crear_ventana("TFGrupinve"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
      // KV_CAPTURAS=<folder>: a picture of the window as it opens, to look at its layout.
      if (qEnvironmentVariableIsSet("KV_CAPTURAS")) {
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("KV_CAPTURAS") + "/" + w->objectName() + ".png");
      }
    }
    return w;
  }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Moves to a cell and types over it, ending with Enter.
  void celda(GrillaEdicion* g, int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(w);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  // A new line at the end of the grid (Insert posts the line being typed and adds one).
  int nueva_linea(GrillaEdicion* g) {
    QApplication::setActiveWindow(w);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    return g->model()->rowCount() - 1;
  }
  QString en(GrillaEdicion* g, int fila, const QString& campo) {
    return g->model()->index(fila, g->modelo()->columna(campo)).data().toString().trimmed();
  }
  int fila_grupo(const QString& codigo) {
    for (int i = 0; i < w->DBGrid1->model()->rowCount(); ++i)
      if (en(w->DBGrid1, i, "GRUP_COD") == codigo) return i;
    return -1;
  }
  void doble_clic(GrillaEdicion* g, int fila, const QString& campo) {
    const QModelIndex i = g->model()->index(fila, g->modelo()->columna(campo));
    g->setCurrentIndex(i);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    // A double click as the mouse gives it: a click, then the second press that the view reads as double.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
  }

  QPointer<TFGrupinve> w;
};

// A new group takes the five configured accounts, each only when the chart has it active.
TEST_F(Grupos, CuentasPredeterminadasDeUnGrupoNuevo) {
  struct Caso {
    const char* inactiva;   // an account made inactive in the chart, or none
    QStringList esperadas;  // inventory, sales, cost, purchase VAT, sales VAT
    const char* mensaje;
  } casos[] = {
      {nullptr, {"143505", "413505", "613505", "240820", "240805"}, nullptr},
      {"413505", {"143505", "", "613505", "240820", "240805"}, "413505"},
  };
  const QStringList campos = {"GRUP_CTAINVENT", "GRUP_CTAVENTAS", "GRUP_CTACOSTOS", "GRUP_CTAIVACMP", "GRUP_CTAIVAVNT"};
  for (const Caso& c : casos) {
    sql("UPDATE CUENTAS SET CUEN_ACTIVA = 'S'");
    if (c.inactiva) sql("UPDATE CUENTAS SET CUEN_ACTIVA = 'N' WHERE CUEN_COD = ?", {QString(c.inactiva)});
    e.dialogos.limpiar_registro();
    ASSERT_TRUE(abrir());
    const int f = nueva_linea(w->DBGrid1);
    QStringList vistas;
    for (const QString& campo : campos) vistas << en(w->DBGrid1, f, campo);
    EXPECT_EQ(vistas, c.esperadas) << (c.inactiva ? c.inactiva : "-");
    EXPECT_EQ(e.dialogos.vio(c.mensaje ? c.mensaje : "ZZZ"), c.mensaje != nullptr)
        << e.dialogos.textos().join("|").toStdString();
    delete w.data();
  }
  // A new subgroup: no VAT-free day, accumulates points, stock validated.
  ASSERT_TRUE(abrir());
  const int g = fila_grupo("01");
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(g, 0));
  EXPECT_EQ(w->DBGrid2->model()->rowCount(), 2) << "the subgroups of 01 only";
  const int s = nueva_linea(w->DBGrid2);
  EXPECT_EQ(QStringList({en(w->DBGrid2, s, "SUBG_DIAIVA"), en(w->DBGrid2, s, "SUBG_ACUMPTOS"),
                         en(w->DBGrid2, s, "SUBG_VALEX")}),
            QStringList({"N", "S", "S"}));
}

// "?" plus a code opens the local chart there; cancelling keeps the text, choosing takes the account. A typed
// account is checked and emptied when it cannot take postings. A double click opens the chart of the
// column's book.
TEST_F(Grupos, CuentasConInterrogacionValidacionYDobleClic) {
  ASSERT_TRUE(abrir());
  const int f = fila_grupo("02");
  QString inicio;
  QString clase;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* c = dlg->findChild<Tfcuentas*>();
    clase = c ? "Tfcuentas" : "";
    inicio = c ? c->codigo_actual() : QString();
    EXPECT_TRUE(c && c->SBBorrar->isHidden());
    return int(QDialog::Rejected);
  });
  celda(w->DBGrid1, f, "GRUP_CTAINVENT", "?1435");
  EXPECT_EQ(clase, "Tfcuentas");
  EXPECT_EQ(inicio, "1435");
  EXPECT_EQ(en(w->DBGrid1, f, "GRUP_CTAINVENT"), "?1435") << "a cancelled picker leaves the typing";

  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* c = dlg->findChild<Tfcuentas*>();
    if (!c) return int(QDialog::Rejected);
    c->DBGrid1->setFocus();
    QTest::keyClick(c->DBGrid1, Qt::Key_Down);  // 1435 -> 143505
    QTest::keyClick(c->DBGrid1, Qt::Key_Return);
    return resultado(dlg);
  });
  celda(w->DBGrid1, f, "GRUP_CTAINVENT", "?143");
  EXPECT_EQ(en(w->DBGrid1, f, "GRUP_CTAINVENT"), "143505");
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());

  // An account that has sub-accounts is refused and the field emptied.
  e.dialogos.limpiar_registro();
  celda(w->DBGrid1, f, "GRUP_CTAVENTAS", "4135");
  EXPECT_FALSE(e.dialogos.textos().isEmpty());
  EXPECT_EQ(en(w->DBGrid1, f, "GRUP_CTAVENTAS"), "");
  celda(w->DBGrid1, f, "GRUP_CTAVENTAS", "413505");
  EXPECT_EQ(en(w->DBGrid1, f, "GRUP_CTAVENTAS"), "413505");

  // Double click: the NIIF chart for a NIIF column, the local one for a local column, nothing for a name.
  struct Caso {
    const char* campo;
    const char* clase;
  } casos[] = {{"GRUP_CTAINVNIIF", "Tfcuentasniif"}, {"GRUP_CTAIVADV", "Tfcuentas"}};
  for (const Caso& c : casos) {
    QString vista;
    e.dialogos.al_ejecutar([&](QDialog* dlg) {
      vista = dlg->findChild<Tfcuentasniif*>() ? "Tfcuentasniif" : dlg->findChild<Tfcuentas*>() ? "Tfcuentas" : "";
      return int(QDialog::Rejected);
    });
    doble_clic(w->DBGrid1, f, c.campo);
    EXPECT_EQ(vista, c.clase) << c.campo;
  }
  e.dialogos.limpiar_registro();
  doble_clic(w->DBGrid1, f, "GRUP_DSCTO");
  EXPECT_TRUE(e.dialogos.registro().empty());
}

// "F4: Listas" needs a group code; the lists of a group are stored together by the panel's "Grabar".
// "Selecciona" hands back group and subgroup.
TEST_F(Grupos, ListasDePreciosYSelecciona) {
  ASSERT_TRUE(abrir());
  nueva_linea(w->DBGrid1);
  w->SBListas->click();
  EXPECT_TRUE(e.dialogos.vio("Ingrese un código de grupo o seleccione un grupo existente para asociar las listas"));
  EXPECT_FALSE(w->PanelListas->isVisible());
  w->TGrupos->cancelar();

  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(fila_grupo("02"), 0));
  w->SBListas->click();
  ASSERT_TRUE(w->PanelListas->isVisible());
  EXPECT_EQ(w->DBGrid3->model()->rowCount(), 1);
  EXPECT_EQ(en(w->DBGrid3, 0, "NOMLISTA"), "GENERAL");
  const int f = nueva_linea(w->DBGrid3);
  celda(w->DBGrid3, f, "LIPR_COD", "3");
  EXPECT_EQ(en(w->DBGrid3, f, "NOMLISTA"), "MAYORISTA DESDE 100");
  w->BGrabarListas->click();
  EXPECT_FALSE(w->PanelListas->isVisible());
  EXPECT_EQ(uno("SELECT LIST(LIPR_COD, ',') FROM (SELECT LIPR_COD FROM LISTA_GRUPOS WHERE GRUP_COD = '02' "
                "ORDER BY LIPR_COD)")
                .toString(),
            "1,3");

  w->DBGrid2->setFocus();
  w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(2, 0));
  w->SBSelecciona->click();
  EXPECT_EQ(fdmArt->grupo_elegido, "02");
  EXPECT_EQ(fdmArt->subgrupo_elegido, "003");
  EXPECT_FALSE(w->isVisible());
}

// Pictures: a BMP is drawn, a WMF is kept byte for byte, a file that is no picture is refused and a
// cancelled dialog changes nothing.
TEST_F(Grupos, ImagenesBmpYWmfSeGuardanTalCual) {
  QTemporaryDir dir;
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(dir.filePath("grupo.bmp"), "BMP"));
  // A placeable metafile: key, header and the end record.
  QByteArray wmf = QByteArray::fromHex(
      "d7cdc69a0000000000001000100060040000000000f9550100090000034c000000000005000000000003000000000000");
  QFile f(dir.filePath("sub.wmf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(wmf);
  f.close();
  QFile t(dir.filePath("nota.wmf"));
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("no soy una imagen");
  t.close();
  QFile bmp(dir.filePath("grupo.bmp"));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  const QByteArray bytes_bmp = bmp.readAll();

  ASSERT_TRUE(abrir());
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(fila_grupo("03"), 0));
  w->BImagenGrupo->click();
  ASSERT_TRUE(w->PanelImagen->isVisible());
  EXPECT_EQ(w->LImagenTitulo->text(), "Imagen Grupo");
  e.dialogos.dar_archivo("");  // cancelled
  w->Imagen->click();
  EXPECT_FALSE(w->TGrupos->editando());
  e.dialogos.dar_archivo(dir.filePath("nota.wmf"));
  w->Imagen->click();
  EXPECT_TRUE(e.dialogos.vio("El archivo nota.wmf no es una imagen BMP, JPEG o WMF."));
  EXPECT_TRUE(w->TGrupos->valor("GRUP_IMAGEN").isNull());
  e.dialogos.dar_archivo(dir.filePath("grupo.bmp"));
  w->Imagen->click();
  EXPECT_FALSE(w->Imagen->icon().isNull());
  EXPECT_EQ(en(w->DBGrid1, fila_grupo("03"), "IMAGEN"), "BMP");
  w->BCerrarImagen->click();

  w->DBGrid2->setCurrentIndex(w->DBGrid2->model()->index(0, 0));
  doble_clic(w->DBGrid2, 0, "IMAGEN");
  ASSERT_TRUE(w->PanelImagen->isVisible());
  EXPECT_EQ(w->LImagenTitulo->text(), "Imagen Subgrupo");
  e.dialogos.dar_archivo(dir.filePath("sub.wmf"));
  w->Imagen->click();
  EXPECT_TRUE(w->Imagen->text().startsWith("Imagen WMF"));
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT GRUP_IMAGEN FROM GRUPO WHERE GRUP_COD = '03'").toByteArray(), bytes_bmp);
  EXPECT_EQ(uno("SELECT SUBG_IMAGEN FROM SUBGRUPO WHERE GRUP_COD = '03' AND SUBG_COD = '001'").toByteArray(), wmf);
  EXPECT_EQ(catalogos::tipo_imagen(wmf), "WMF");
}

// A placeable metafile of 100×50 units at 96 a inch holding one red rectangle over the whole window.
QByteArray metarchivo_rojo() {
  QByteArray b;
  auto w16 = [&](int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
  };
  auto w32 = [&](unsigned int v) {
    w16(int(v & 0xFFFF));
    w16(int(v >> 16));
  };
  w32(0x9AC6CDD7);
  for (int v : {0, 0, 0, 100, 50, 96}) w16(v);
  w32(0);
  int suma = 0;
  for (int i = 0; i < 20; i += 2) suma ^= uchar(b[i]) | (uchar(b[i + 1]) << 8);
  w16(suma);
  // Each record: its function, then its parameters (the brush's colour is 0x000000FF, red).
  const std::vector<std::vector<int>> registros = {{0x020B, 0, 0}, {0x020C, 50, 100},       {0x02FC, 0, 0x00FF, 0, 0},
                                                   {0x012D, 0},    {0x041B, 50, 100, 0, 0}, {0}};
  unsigned int palabras = 9, mayor = 0;
  for (const auto& r : registros) {
    palabras += unsigned(2 + r.size());
    mayor = std::max(mayor, unsigned(2 + r.size()));
  }
  for (int v : {1, 9, 0x0300}) w16(v);
  w32(palabras);
  w16(1);
  w32(mayor);
  w16(0);
  for (const auto& r : registros) {
    w32(unsigned(2 + r.size()));
    for (int v : r) w16(v);
  }
  return b;
}

TEST(ImagenesCatalogo, UnMetarchivoSeDibuja) {
  const QImage img = catalogos::dibujar_imagen(metarchivo_rojo());
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 100);
  EXPECT_EQ(img.height(), 50);
  EXPECT_EQ(QColor(img.pixel(50, 25)), QColor(Qt::red));
  EXPECT_TRUE(catalogos::dibujar_imagen(QByteArray("\xD7\xCD\xC6\x9A roto", 10)).isNull()) << "a broken one";
}

// F2 on the server: without the right nothing is stored and the window stays; a refused subgroup keeps the
// window open with nothing stored or replicated; mended, the group and its subgroups are stored together and
// reach both companies (the closed one is queued).
class GruposReplica : public Grupos {
 protected:
  GruposReplica() : Grupos(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Grupos::SetUp();
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    const QString srv = e.inst.servidor();
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('002', 'COMERCIAL NORTE', ?, 'S')",
        {srv});
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('003', 'COMERCIAL SUR', ?, 'S')",
        {srv});
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    for (const char* c : {"002", "003"}) {
      companias[c] = std::make_unique<Attachment>();
      companias[c]->conectar(srv + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override {
    Grupos::TearDown();
    companias.clear();
  }
  QVariant en_cia(const char* cia, const QString& texto) { return valor_unico(*companias[cia], texto); }
  // Types a new group with two subgroups.
  void teclear_grupo(const QString& segundo_subgrupo) {
    const int g = nueva_linea(w->DBGrid1);
    celda(w->DBGrid1, g, "GRUP_COD", "07");
    celda(w->DBGrid1, g, "GRUP_NOM", "PANADERIA");
    celda(w->DBGrid1, g, "GRUP_DSCTO", "4");
    int s = nueva_linea(w->DBGrid2);
    celda(w->DBGrid2, s, "SUBG_COD", "001");
    celda(w->DBGrid2, s, "SUBG_NOM", "PANES");
    s = nueva_linea(w->DBGrid2);
    celda(w->DBGrid2, s, "SUBG_COD", segundo_subgrupo);
    celda(w->DBGrid2, s, "SUBG_NOM", "TORTAS");
  }

  std::map<QString, std::unique_ptr<Attachment>> companias;
};

TEST_F(GruposReplica, UnSubgrupoRechazadoNoGuardaNiReplicaNada) {
  e.dm->principal().es_administrador = false;
  ASSERT_TRUE(abrir());
  teclear_grupo("002");
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(uno("SELECT GRUP_COD FROM GRUPO WHERE GRUP_COD = '07'").isNull());
  delete w.data();

  e.dm->principal().es_administrador = true;
  e.dialogos.limpiar_registro();
  ASSERT_TRUE(abrir());
  teclear_grupo("001");  // the same subgroup twice
  QTest::keyClick(w, Qt::Key_F2);
  ASSERT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(uno("SELECT GRUP_COD FROM GRUPO WHERE GRUP_COD = '07'").isNull()) << "nothing half-way";
  EXPECT_TRUE(en_cia("002", "SELECT GRUP_COD FROM GRUPO WHERE GRUP_COD = '07'").isNull());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);

  // Mended in the grid, the same window stores and replicates.
  const int s = w->DBGrid2->model()->rowCount() - 1;
  celda(w->DBGrid2, s, "SUBG_COD", "002");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM SUBGRUPO WHERE GRUP_COD = '07'").toInt(), 2);
  for (const char* c : {"002", "003"}) {
    EXPECT_EQ(en_cia(c,
                     "SELECT GRUP_NOM || '/' || GRUP_CTAINVENT || '/' || CAST(GRUP_DSCTO AS INTEGER) FROM GRUPO "
                     "WHERE GRUP_COD = '07'")
                  .toString(),
              "PANADERIA/143505/4")
        << c;
    EXPECT_EQ(en_cia(c,
                     "SELECT LIST(SUBG_NOM, ',') FROM (SELECT SUBG_NOM FROM SUBGRUPO WHERE GRUP_COD = '07' "
                     "ORDER BY SUBG_COD)")
                  .toString(),
              "PANES,TORTAS");
  }
  EXPECT_EQ(uno("SELECT COUNT(*) FROM REPLICA_ARTICULO_ESTADO").toInt(), 0);

  // What the companies already hold is not sent again, a changed row is; an emptied discount leaves theirs.
  sql("UPDATE SUBGRUPO SET SUBG_NOM = 'VIEJO' WHERE GRUP_COD = '01' AND SUBG_COD = '001'");
  ASSERT_TRUE(abrir());
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(fila_grupo("07"), 0));
  celda(w->DBGrid2, 1, "SUBG_NOM", "PASTELES");
  celda(w->DBGrid1, fila_grupo("07"), "GRUP_NOM", "PANADERIA FINA");
  w->DBGrid1->setCurrentIndex(
      w->DBGrid1->model()->index(fila_grupo("07"), w->DBGrid1->modelo()->columna("GRUP_DSCTO")));
  tecla(Qt::Key_Backspace);  // the discount emptied
  tecla(Qt::Key_Return);
  EXPECT_TRUE(w->TGrupos->valor("GRUP_DSCTO").isNull());
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_FALSE(w->isVisible());
  for (const char* c : {"002", "003"}) {
    EXPECT_EQ(
        en_cia(c, "SELECT GRUP_NOM || '/' || CAST(GRUP_DSCTO AS INTEGER) FROM GRUPO WHERE GRUP_COD = '07'").toString(),
        "PANADERIA FINA/4")
        << c;
    EXPECT_EQ(en_cia(c, "SELECT SUBG_NOM FROM SUBGRUPO WHERE GRUP_COD = '07' AND SUBG_COD = '002'").toString(),
              "PASTELES");
    EXPECT_EQ(en_cia(c, "SELECT SUBG_NOM FROM SUBGRUPO WHERE GRUP_COD = '01' AND SUBG_COD = '001'").toString(),
              "VIEJO");
  }
}

// Brands: a row left without a code is dropped when the user moves off it; F2 replicates the whole table, an
// empty discount arriving as 0. Manufacturers: pasted rows stay pending until F2, a row that does not fit is
// named and left out; an empty supplier NIT arrives as an empty text.
TEST_F(GruposReplica, MarcasYFabricantesConPegadoYReplica) {
  auto* m = qobject_cast<TFMarcas*>(crear_ventana("TFMarcas"));
  ASSERT_TRUE(m);
  QPointer<TFMarcas> marcas(m);
  m->show();
  QApplication::setActiveWindow(m);
  const int antes = m->DBGrid1->model()->rowCount();
  m->DBGrid1->setFocus();
  m->DBGrid1->setCurrentIndex(m->DBGrid1->model()->index(antes - 1, 0));
  QTest::keyClick(m->DBGrid1, Qt::Key_Down);  // a new row...
  EXPECT_EQ(m->DBGrid1->model()->rowCount(), antes + 1);
  EXPECT_EQ(m->TTabla->texto("MARC_VALEX"), "S");
  QTest::keyClick(m->DBGrid1, Qt::Key_Up);  // ...left without a code
  EXPECT_EQ(m->DBGrid1->model()->rowCount(), antes);
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  // A new brand typed; the existing ones have no discount.
  m->DBGrid1->setCurrentIndex(m->DBGrid1->model()->index(antes - 1, 0));
  QTest::keyClick(m->DBGrid1, Qt::Key_Down);
  teclas("NUE");
  tecla(Qt::Key_Return);
  teclas("NUEVA MARCA");
  tecla(Qt::Key_Return);
  QTest::keyClick(m, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(marcas.isNull() || !marcas->isVisible());
  delete marcas.data();
  EXPECT_TRUE(uno("SELECT MARC_DSCTO FROM MARCAS WHERE MARC_COD = 'KET'").isNull()) << "stored as it was";
  for (const char* c : {"002", "003"}) {
    EXPECT_EQ(en_cia(c, "SELECT COUNT(*) FROM MARCAS").toInt(), antes + 1) << c;
    EXPECT_EQ(en_cia(c, "SELECT MARC_DSCTO FROM MARCAS WHERE MARC_COD = 'KET'").value<Decimal>(), Decimal());
    EXPECT_EQ(en_cia(c, "SELECT MARC_NOM FROM MARCAS WHERE MARC_COD = 'NUE'").toString(), "NUEVA MARCA");
  }

  // Manufacturers: without option 131 nothing is stored and the window stays.
  e.dm->principal().es_administrador = false;
  auto* f = qobject_cast<Tffabricante*>(crear_ventana("Tffabricante"));
  ASSERT_TRUE(f);
  QPointer<Tffabricante> fab(f);
  f->show();
  QApplication::setActiveWindow(f);
  const int fabricantes = f->TTabla->registros();
  QApplication::clipboard()->setText(
      "004\tLACTEOS DEL NORTE\t900123456\tS\r\n"
      "00005\tCODIGO LARGO\t\tS\r\n"
      "005\tSIN PROVEEDOR\r\n"
      "006\tACTIVO RARO\t\tX\r\n");
  f->pegar();
  EXPECT_EQ(e.dialogos.textos(), QStringList("No se pegaron estas filas:\nFila 2: el código debe tener de 1 a 3 "
                                             "caracteres\nFila 4: Activo debe ser S o N"));
  EXPECT_EQ(f->TTabla->registros(), fabricantes + 2);
  EXPECT_EQ(uno("SELECT COUNT(*) FROM FABRICANTES").toInt(), fabricantes) << "nothing stored before F2";
  e.dialogos.limpiar_registro();
  QTest::keyClick(f, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. NO se grabarán los cambios."));
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(uno("SELECT COUNT(*) FROM FABRICANTES").toInt(), fabricantes);

  e.dm->principal().es_administrador = true;
  e.dialogos.limpiar_registro();
  QTest::keyClick(f, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  delete fab.data();
  EXPECT_EQ(uno("SELECT TERC_NIT || '/' || FABR_ACTIVO FROM FABRICANTES WHERE FABR_COD = '004'").toString(),
            "900123456/S");
  EXPECT_TRUE(uno("SELECT TERC_NIT FROM FABRICANTES WHERE FABR_COD = '005'").isNull());
  for (const char* c : {"002", "003"}) {
    EXPECT_EQ(en_cia(c, "SELECT '[' || TERC_NIT || ']' FROM FABRICANTES WHERE FABR_COD = '005'").toString(), "[]") << c;
    EXPECT_EQ(en_cia(c, "SELECT COUNT(*) FROM FABRICANTES").toInt(), fabricantes + 2);
  }
}

}  // namespace
}  // namespace kv::test
