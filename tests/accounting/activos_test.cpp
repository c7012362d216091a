// The fixed-asset register as users reach it inside the main window's MDI area: the list's searches and doors,
// the groups, a new asset with its group months and accounts picked through the charts of both books, the editing
// window's current values and centre split, the documents, the deletion with and without history, the value of an
// asset in each book, and two desks attaching a document to one asset on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <thread>

#include "accounting/activos.h"
#include "accounting/cuentas.h"
#include "accounting/cuentasniif.h"
#include "accounting/docsact.h"
#include "accounting/edtactivo.h"
#include "accounting/gruposact.h"
#include "accounting/nvoactivo.h"
#include "accounting/nvodocact.h"
#include "accounting/referencia_comprobante.h"
#include "accounting/registro.h"
#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/qt_en_fallos.h"
#include "tests/support/textos_cortados.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"
#include "ui/visorpdf.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class Activos : public ::testing::Test {
 protected:
  explicit Activos(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    // Creating accounts (0), the NIIF chart (1), asset documents (12), assets (170, 172).
    for (int opcion : {0, 1, 12, 170, 172}) acceso(opcion, true);
    fdmcnt->ano_contable = "2026";
    fdmcnt->mes_contable = 11;
    area.resize(1366, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    kv::set_contenedor_hijas([this](QWidget* w) {
      QMdiSubWindow* s = area.addSubWindow(w);
      s->setAttribute(Qt::WA_DeleteOnClose);
      w->show();
    });
  }
  void TearDown() override {
    kv::set_contenedor_hijas(nullptr);
    area.closeAllSubWindows();
    procesar();
  }
  static void procesar() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  int contar(const QString& texto, const QVariantList& p = {}) { return uno(texto, p).toInt(); }
  QString importe(const QString& texto, const QVariantList& p = {}) {
    return kv::decimal_de(uno(texto, p)).toString(2);
  }
  QString columna(const QString& col, const QString& cod) {
    return kv::texto_valor(uno("SELECT " + col + " FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ?", {cod})).trimmed();
  }
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  template <class W>
  W* hija() {
    procesar();
    return qobject_cast<W*>(area.activeSubWindow() ? area.activeSubWindow()->widget() : nullptr);
  }
  template <class W>
  W* abrir(const QString& clase) {
    QWidget* w = kv::crear_ventana(clase);
    if (w) kv::mostrar_hija(w);
    procesar();
    return qobject_cast<W*>(w);
  }
  // A key where the focus is, in the window that has it.
  void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : static_cast<QWidget*>(&area), Qt::Key(k), m);
    procesar();
  }
  void escribir(QLineEdit* campo, const QString& texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
  }
  // The codes the list shows, in the grid's order.
  static QStringList codigos(Tfactivos* l) {
    QStringList r;
    auto* m = l->DBGrid1->model();
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data().toString().trimmed();
    return r;
  }
  static void ir_a(Tfactivos* l, const QString& codigo) {
    const int fila = codigos(l).indexOf(codigo);
    ASSERT_GE(fila, 0) << codigo.toStdString();
    l->DBGrid1->setFocus();
    l->DBGrid1->setCurrentIndex(l->DBGrid1->model()->index(fila, 0));
  }
  // Types into a cell of the current line of an edit grid, ending with Enter.
  void celda(kv::GrillaEdicion* g, const QString& campo, const QString& texto) {
    g->setFocus();
    const int fila = std::max(g->dataset()->posicion(), 0);
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    QWidget* foco = QApplication::focusWidget();
    auto* lista = qobject_cast<QComboBox*>(foco);
    if (!lista && foco) lista = qobject_cast<QComboBox*>(foco->parentWidget());
    QLineEdit* editor = lista ? lista->lineEdit() : qobject_cast<QLineEdit*>(foco);
    ASSERT_TRUE(editor || lista) << campo.toStdString();
    QWidget* destino = lista ? static_cast<QWidget*>(lista) : editor;
    if (editor) editor->selectAll();
    QTest::keyClicks(destino, texto);
    QTest::keyClick(destino, Qt::Key_Return);
  }
  // A PDF of one page saying its text, in the installation's test folder.
  QString pdf(const QString& nombre) {
    const QString ruta = e.inst.ruta(nombre);
    QPdfWriter w(ruta);
    QPainter p(&w);
    p.drawText(200, 400, nombre);
    p.end();
    return ruta;
  }
  // Picks `codigo` in the chart window that a double click opened and presses Enter in it.
  void elegir_en_plan(VentanaPlanCuentas* plan, const QString& codigo) {
    ASSERT_TRUE(plan);
    plan->RaCodigo->setChecked(true);
    plan->CkDesorden->setChecked(false);
    plan->Buscar->setText(codigo);
    plan->SBBuscar->click();
    ASSERT_EQ(plan->codigo_actual(), codigo);
    plan->DBGrid1->setFocus();
    QTest::keyClick(plan->DBGrid1, Qt::Key_Return);
    procesar();
  }

  Entorno e;
  QMdiArea area;
};

// --- list -----------------------------------------------------------------------------------------------------

TEST_F(Activos, LaListaBuscaPorCodigoODescripcion) {
  sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC) VALUES ('A-100', 'SILLA D''ORO')");
  sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC) VALUES ('X_1', 'ARCHIVADOR')");
  sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC) VALUES ('XA1', 'BANCA')");
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(l).empty());
  EXPECT_EQ(codigos(l).size(), 9);
  EXPECT_EQ(l->DBGrid1->nombre_archivo, "Activos");
  struct Caso {
    const char* nombre;
    bool por_descripcion;
    const char* texto;
    bool desorden;
    QStringList esperados;
  };
  const Caso casos[] = {
      {"empty text, by description",
       true,
       "",
       false,
       {"X_1", "XA1", "COMP-001", "TEL-001", "COMP-002", "MOTO-001", "MAQ-001", "A-100", "MUEB-001"}},
      {"B from, by code",
       false,
       "B",
       false,
       {"COMP-001", "COMP-002", "MAQ-001", "MOTO-001", "MUEB-001", "TEL-001", "XA1", "X_1"}},
      {"B anywhere, by code", false, "B", true, {"MUEB-001"}},
      {"a quote anywhere", true, "D'O", true, {"A-100"}},
      {"a quote from", true, "'", false, {}},
      {"an underscore is itself", false, "_", true, {"X_1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTest::keyClick(l->DBGrid1, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(l->Buscar->hasFocus());
    (c.por_descripcion ? l->RaDescripcion : l->RaCodigo)->click();
    if (l->CkDesorden->isChecked() != c.desorden) l->CkDesorden->click();
    escribir(l->Buscar, c.texto);
    l->SBBuscar->click();
    procesar();
    if (QString(c.texto) == "'") {
      // Every description is above a quote: none is below it, and nothing broke.
      EXPECT_EQ(codigos(l).size(), 9);
      continue;
    }
    EXPECT_EQ(codigos(l), c.esperados);
  }
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join(" | ").toStdString();

  // F6, F7 and F9 are buttons only.
  const int hijas = area.subWindowList().size();
  for (int k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F9}) tecla(k);
  EXPECT_EQ(area.subWindowList().size(), hijas);
}

TEST_F(Activos, F4EnUnaListaVaciaAbreLaEdicionSinActivo) {
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  escribir(l->Buscar, "ZZZ");
  l->SBBuscar->click();
  ASSERT_TRUE(codigos(l).isEmpty());
  l->DBGrid1->setFocus();
  tecla(Qt::Key_F4);
  QPointer<Tfedtactivo> w = hija<Tfedtactivo>();
  ASSERT_TRUE(w);
  EXPECT_EQ(e.dialogos.textos(), QStringList("No se encontró el activo "));
  EXPECT_TRUE(w->DBEdit1->text().isEmpty());
  EXPECT_FALSE(w->SBGrabar->isEnabled());
  tecla(Qt::Key_Escape);
  EXPECT_TRUE(w.isNull());
}

TEST_F(Activos, SinOpcionNoSeAbreNiSeBorra) {
  acceso(170, false);
  acceso(172, false);
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  ir_a(l, "MOTO-001");
  const int hijas = area.subWindowList().size();
  for (int k : {Qt::Key_F5, Qt::Key_F4, Qt::Key_F3}) tecla(k);
  EXPECT_EQ(area.subWindowList().size(), hijas);
  EXPECT_EQ(e.dialogos.textos(), QStringList(3, "Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'MOTO-001'"), 1);
}

// --- deletion -------------------------------------------------------------------------------------------------

TEST_F(Activos, BorradoConYSinHistoria) {
  // MOTO-001 has a split and a document and no history; MAQ-001 is a production machine the database keeps.
  sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) "
      "VALUES ('MOTO-001', 1, '02', '01', 100)");
  sql("INSERT INTO ACTIVOS_DOCUMENTOS (ACFJ_COD, ACDO_ITEM, ACDO_NOMBRE) VALUES ('MOTO-001', 1, 'SOAT')");
  sql("INSERT INTO ACTIVOS_CENTROS (ACFJ_COD, ACCE_ITEM, ACCE_PROY, ACCE_CENTRO, ACCE_PORC) "
      "VALUES ('MAQ-001', 1, '03', '01', 100)");
  sql("INSERT INTO ACTIVOS_DOCUMENTOS (ACFJ_COD, ACDO_ITEM, ACDO_NOMBRE) VALUES ('MAQ-001', 1, 'MANUAL')");
  // COMP-002 on a voucher line of an asset account.
  const int consec = uno("SELECT FIRST 1 ENCO_CONSEC FROM COMPROBANTE_DETALLE").toInt();
  sql("INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO, ARTI_COD) "
      "VALUES (?, 9901, '152805', 0, 0, 'COMP-002')",
      {consec});

  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  struct Caso {
    const char* codigo;
    const char* mensaje;
  };
  const Caso rechazos[] = {
      {"MUEB-001", "El activo MUEB-001 tiene revisiones de valor y no puede ser eliminado."},
      {"COMP-001", "El activo COMP-001 tiene depreciaciones y no puede ser eliminado."},
      {"COMP-002", "El activo COMP-002 tiene comprobantes contables y no puede ser eliminado."},
  };
  for (const Caso& c : rechazos) {
    SCOPED_TRACE(c.codigo);
    e.dialogos.limpiar_registro();
    ir_a(l, c.codigo);
    e.dialogos.responder(true);
    tecla(Qt::Key_F3);
    const QStringList vistos = e.dialogos.textos();
    ASSERT_EQ(vistos.size(), 2) << vistos.join(" | ").toStdString();
    EXPECT_EQ(vistos[0], QString("Desea borrar definitivamente el activo %1 ?").arg(c.codigo));
    EXPECT_EQ(vistos[1], c.mensaje);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = ?", {c.codigo}), 1);
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'COMP-001'"), 2);

  // The engine refuses the machine: its split and document stay with it.
  e.dialogos.limpiar_registro();
  ir_a(l, "MAQ-001");
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos().size(), 2) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MAQ-001'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'MAQ-001'"), 1);

  // No is no; Yes deletes the asset with its split and documents.
  ir_a(l, "MOTO-001");
  e.dialogos.responder(false);
  tecla(Qt::Key_F3);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'MOTO-001'"), 1);
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'MOTO-001'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'MOTO-001'"), 0);
  EXPECT_FALSE(codigos(l).contains("MOTO-001"));
}

// --- groups ---------------------------------------------------------------------------------------------------

TEST_F(Activos, GruposF12YMetodoDeDepreciacion) {
  auto* g = abrir<Tfgruposact>("Tfgruposact");
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->DBGrid1->hasFocus());
  tecla(Qt::Key_F12);
  EXPECT_TRUE(g->DBGrid2->hasFocus());
  tecla(Qt::Key_F12);
  EXPECT_TRUE(g->DBGrid1->hasFocus());

  // A new group typed in the grid with the method "Unidades/Horas producción", and a subgroup under it.
  g->DBGrid1->insertar_linea();
  celda(g->DBGrid1, "ACGR_ID", "9");
  celda(g->DBGrid1, "ACGR_NOM", "HERRAMIENTAS");
  celda(g->DBGrid1, "ACGR_MESDEP", "36");
  celda(g->DBGrid1, "ACGR_MESDEPN", "48");
  g->DBGrid1->setCurrentIndex(
      g->DBGrid1->model()->index(g->TActivogr->posicion(), g->DBGrid1->modelo()->columna("ACGR_TIPODEP")));
  g->DBGrid1->QAbstractItemView::edit(g->DBGrid1->currentIndex());
  auto* metodo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_TRUE(metodo);
  metodo->setCurrentIndex(metodo->findText("Unidades/Horas producción"));
  QTest::keyClick(metodo, Qt::Key_Return);
  ASSERT_TRUE(g->DBGrid1->grabar_linea());
  tecla(Qt::Key_F12);
  g->DBGrid2->insertar_linea();
  celda(g->DBGrid2, "ACSG_ID", "1");
  celda(g->DBGrid2, "ACSG_NOMBRE", "TALADROS");

  // Without option 170 nothing is stored and the window stays with the rows.
  acceso(170, false);
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 9"), 0);
  EXPECT_EQ(hija<Tfgruposact>(), g);
  acceso(170, true);
  tecla(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT ACGR_TIPODEP FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 9"), 2);
  EXPECT_EQ(contar("SELECT ACGR_MESDEPN FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 9"), 48);
  EXPECT_EQ(kv::texto_valor(uno("SELECT ACGR_DEP FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 9")), "S");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_SUBGRUPO WHERE ACGR_ID = 9 AND ACSG_NOMBRE = 'TALADROS'"), 1);
  EXPECT_EQ(hija<Tfgruposact>(), nullptr) << "closed after storing";
}

TEST_F(Activos, GruposRechazadosQuedanParaCorregir) {
  auto* g = abrir<Tfgruposact>("Tfgruposact");
  ASSERT_TRUE(g);
  // A second group with code 1: refused, the window stays with both rows.
  g->DBGrid1->insertar_linea();
  celda(g->DBGrid1, "ACGR_ID", "1");
  celda(g->DBGrid1, "ACGR_NOM", "REPETIDO");
  tecla(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_EQ(hija<Tfgruposact>(), g);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_GRUPOS WHERE ACGR_NOM = 'REPETIDO'"), 0);
  celda(g->DBGrid1, "ACGR_ID", "10");
  tecla(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 10 AND ACGR_NOM = 'REPETIDO'"), 1);

  // A renamed group takes its subgroups and assets along, those without subgroup too.
  sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACGR_ID) VALUES ('SIN-SUB', 'ESCRITORIO', 3)");
  g = abrir<Tfgruposact>("Tfgruposact");
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->TActivogr->localizar("ACGR_ID", 3));
  celda(g->DBGrid1, "ACGR_ID", "33");
  ASSERT_TRUE(g->DBGrid1->grabar_linea());
  tecla(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_SUBGRUPO WHERE ACGR_ID = 33"), 2);
  EXPECT_EQ(columna("ACGR_ID", "COMP-001"), "33");
  EXPECT_EQ(columna("ACGR_ID", "SIN-SUB"), "33");

  // The database keeps an asset without subgroup on a group that exists.
  EXPECT_ANY_THROW(sql("UPDATE ACTIVOS_FIJOS SET ACGR_ID = 77 WHERE ACFJ_COD = 'SIN-SUB'"));
  EXPECT_ANY_THROW(sql("DELETE FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 33"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_GRUPOS WHERE ACGR_ID = 33"), 1);
}

// --- entry and editing ----------------------------------------------------------------------------------------

TEST_F(Activos, NuevoActivoConMesesDelGrupoYCuentasDeAmbosLibros) {
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  tecla(Qt::Key_F5);
  auto* w = hija<Tfnvoactivo>();
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());

  // The look-up: EQUIPO DE COMPUTO gives 60 and 72 months.
  w->DBLookupComboBox1->setFocus();
  w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findText("EQUIPO DE COMPUTO") - 1);
  QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
  ASSERT_EQ(w->DBLookupComboBox1->currentText(), "EQUIPO DE COMPUTO");
  EXPECT_EQ(w->DBMesdep->text(), "60");
  EXPECT_EQ(w->DBDepniif->text(), "72");
  // Another group, then the same one handed back by the group window with a subgroup.
  w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findText("VEHICULOS") - 1);
  QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
  EXPECT_EQ(w->DBDepniif->text(), "96");
  w->SBGrupos->click();
  auto* g = hija<Tfgruposact>();
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->TActivogr->localizar("ACGR_ID", 3));
  ASSERT_TRUE(g->TActivosg->localizar("ACSG_ID", 2));
  g->SBSelecciona->click();
  ASSERT_EQ(hija<Tfnvoactivo>(), w);
  EXPECT_EQ(w->DBLookupComboBox1->currentText(), "EQUIPO DE COMPUTO");
  EXPECT_EQ(w->DBLookupComboBox2->currentText(), "IMPRESORAS Y CAJONES");
  EXPECT_EQ(w->DBMesdep->text(), "60");
  EXPECT_EQ(w->DBDepniif->text(), "72");
  EXPECT_TRUE(fdmcnt->grupo_elegido.isEmpty());

  // "Selecciona" on a group without subgroups changes nothing.
  w->SBGrupos->click();
  g = hija<Tfgruposact>();
  ASSERT_TRUE(g && g->TActivogr->localizar("ACGR_ID", 6));
  g->SBSelecciona->click();
  EXPECT_EQ(hija<Tfnvoactivo>()->DBLookupComboBox1->currentText(), "EQUIPO DE COMPUTO");

  // "Cta. IVA:" of the local tab takes the local chart's choice and nothing else.
  QTest::mouseDClick(w->cuentas.value("ACFJ_CTAIVA"), Qt::LeftButton);
  elegir_en_plan(hija<Tfcuentas>(), "240830");
  ASSERT_EQ(hija<Tfnvoactivo>(), w);
  EXPECT_EQ(w->cuentas.value("ACFJ_CTAIVA")->text(), "240830");
  EXPECT_TRUE(w->cuentas.value("ACFJ_CTACONTA")->text().isEmpty());
  // The NIIF tab's "CTa. IVA:" through the NIIF chart.
  w->PageControl1->setCurrentWidget(w->TabSheet2);
  QTest::mouseDClick(w->cuentas.value("ACFJ_CTAIVANIIF"), Qt::LeftButton);
  elegir_en_plan(hija<Tfcuentasniif>(), "240830");
  EXPECT_EQ(w->cuentas.value("ACFJ_CTAIVANIIF")->text(), "240830");
  // A local field asked, the NIIF tab showing when the account comes back: nobody takes it.
  w->PageControl1->setCurrentWidget(w->TabSheet1);
  QTest::mouseDClick(w->cuentas.value("ACFJ_CTACONTA"), Qt::LeftButton);
  auto* plan = hija<Tfcuentas>();
  w->PageControl1->setCurrentWidget(w->TabSheet2);
  elegir_en_plan(plan, "152805");
  EXPECT_TRUE(w->cuentas.value("ACFJ_CTACONTA")->text().isEmpty());
  EXPECT_TRUE(w->cuentas.value("ACFJ_CTANIIF")->text().isEmpty());
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty());
  // F9 on the local tab: the account goes to the field a double click named last.
  w->PageControl1->setCurrentWidget(w->TabSheet1);
  w->DBEdit1->setFocus();
  tecla(Qt::Key_F9);
  elegir_en_plan(hija<Tfcuentas>(), "152805");
  EXPECT_EQ(w->cuentas.value("ACFJ_CTACONTA")->text(), "152805");

  // An empty code is refused and the window keeps what was typed.
  escribir(w->DBEdit2, "PORTATIL DE GERENCIA");
  escribir(w->DBVrorig, "4200000");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1);
  ASSERT_EQ(hija<Tfnvoactivo>(), w);
  EXPECT_EQ(w->DBEdit2->text(), "PORTATIL DE GERENCIA");
  // An account typed that the chart lacks and the user does not create: refused too.
  escribir(w->DBEdit1, "COMP-003");
  escribir(w->cuentas.value("ACFJ_CTADEPD"), "99999999");
  e.dialogos.limpiar_registro();
  e.dialogos.responder(false);
  tecla(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("La cuenta especificada no existe. Desea Crearla?"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'COMP-003'"), 0);
  ASSERT_EQ(hija<Tfnvoactivo>(), w);
  escribir(w->cuentas.value("ACFJ_CTADEPD"), "516020");
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ACFJ_DESC", "COMP-003"), "PORTATIL DE GERENCIA");
  EXPECT_EQ(columna("ACGR_ID", "COMP-003"), "3");
  EXPECT_EQ(columna("ACSG_ID", "COMP-003"), "2");
  EXPECT_EQ(columna("ACFJ_MESDEP", "COMP-003"), "60");
  EXPECT_EQ(columna("ACFJ_DEPNIIF", "COMP-003"), "72");
  EXPECT_EQ(columna("ACFJ_CTAIVA", "COMP-003"), "240830");
  EXPECT_EQ(columna("ACFJ_CTAIVANIIF", "COMP-003"), "240830");
  EXPECT_EQ(columna("ACFJ_CTACONTA", "COMP-003"), "152805");
  EXPECT_EQ(columna("ACFJ_CTANIIF", "COMP-003"), "");
  EXPECT_EQ(importe("SELECT ACFJ_VRORIG FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'COMP-003'"), "4200000.00");
  EXPECT_EQ(columna("ACFJ_ACTIVO", "COMP-003") + columna("ACFJ_DEP", "COMP-003") + columna("ACFJ_UNIDADES", "COMP-003"),
            "SSN");
  // Back in the list, which shows it.
  EXPECT_EQ(hija<Tfactivos>(), l);
  EXPECT_TRUE(codigos(l).contains("COMP-003"));
}

TEST_F(Activos, UnCodigoRepetidoSeRechazaYLaVentanaQueda) {
  auto* w = abrir<Tfnvoactivo>("Tfnvoactivo");
  ASSERT_TRUE(w);
  escribir(w->DBEdit1, "COMP-001");
  escribir(w->DBEdit2, "OTRO");
  tecla(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_EQ(hija<Tfnvoactivo>(), w);
  EXPECT_EQ(columna("ACFJ_DESC", "COMP-001"), "COMPUTADOR CAJA PRINCIPAL");
}

// Opened where no accounting window loaded the period (the posting review of the counter), the list and its
// editing window work in the user's period: the current value counts the runs before it.
TEST_F(Activos, ValorActualEnElPeriodoDelUsuarioSinVentanaContableAbierta) {
  fdmcnt->ano_contable.clear();
  fdmcnt->mes_contable = 0;
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  EXPECT_FALSE(fdmcnt->ano_contable.isEmpty());
  ir_a(l, "COMP-001");
  tecla(Qt::Key_F4);
  auto* w = hija<Tfedtactivo>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->EValor->text(), "3,480,000.00");
}

TEST_F(Activos, EdicionConValorActualYGrupoSinMeses) {
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  ir_a(l, "COMP-001");
  tecla(Qt::Key_F4);
  auto* w = hija<Tfedtactivo>();
  ASSERT_TRUE(w);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
  EXPECT_EQ(w->DBEdit1->text(), "COMP-001");
  EXPECT_EQ(w->DBLookupComboBox2->currentText(), "COMPUTADORES");
  // Two runs of both books: 60,000 local and 45,000 NIIF each.
  EXPECT_EQ(w->EValor->text(), "3,480,000.00");
  EXPECT_EQ(w->EValorniif->text(), "3,510,000.00");
  // The look-up of the editing window leaves the months.
  w->DBLookupComboBox1->setFocus();
  w->DBLookupComboBox1->setCurrentIndex(w->DBLookupComboBox1->findText("VEHICULOS") - 1);
  QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
  EXPECT_EQ(w->DBMesdep->text(), "60");
  EXPECT_EQ(w->DBDepniif->text(), "72");
  w->DBDep->click();
  escribir(w->DBMarca, "HP");
  tecla(Qt::Key_F2);
  EXPECT_EQ(columna("ACGR_ID", "COMP-001"), "4");
  EXPECT_EQ(columna("ACFJ_DEP", "COMP-001"), "N");
  EXPECT_EQ(columna("ACFJ_MARCA", "COMP-001"), "HP");
  EXPECT_EQ(columna("ACFJ_DEPNIIF", "COMP-001"), "72");
  EXPECT_EQ(hija<Tfactivos>(), l);
}

TEST_F(Activos, RepartoPorCentros) {
  fdmcnt->activo_elegido = "MOTO-001";
  auto* w = abrir<Tfedtactivo>("Tfedtactivo");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->contador_centros(), 0);
  EXPECT_FALSE(w->GCentros->isVisible());
  w->SBCentros->click();
  ASSERT_TRUE(w->GCentros->isVisible());
  EXPECT_TRUE(w->DBGrid1->hasFocus());
  auto* ds = w->TActivocent;
  for (const char* proy : {"02", "01", "03"}) {
    w->DBGrid1->insertar_linea();
    celda(w->DBGrid1, "ACCE_PROY", proy);
    celda(w->DBGrid1, "ACCE_CENTRO", "01");
    ASSERT_TRUE(w->DBGrid1->grabar_linea());
  }
  EXPECT_EQ(ds->valor(0, "ACCE_ITEM").toInt(), 1);
  EXPECT_EQ(ds->valor(2, "ACCE_ITEM").toInt(), 3);
  // Row 3 of 3 deleted, a new one is item 4.
  ds->ultimo();
  w->DBGrid1->navegador()->confirmar_borrado = [] { return true; };
  w->DBGrid1->navegador()->Borrar->click();
  w->DBGrid1->insertar_linea();
  celda(w->DBGrid1, "ACCE_PROY", "99");
  celda(w->DBGrid1, "ACCE_CENTRO", "99");
  ASSERT_TRUE(w->DBGrid1->grabar_linea());
  EXPECT_EQ(ds->valor(2, "ACCE_ITEM").toInt(), 4);

  // A pair that does not exist, then 50 + 40 + 0: each refused with nothing stored and the panel open.
  ds->ir_a(0);
  celda(w->DBGrid1, "ACCE_PORC", "50");
  ds->ir_a(1);
  celda(w->DBGrid1, "ACCE_PORC", "40");
  ds->ir_a(2);
  celda(w->DBGrid1, "ACCE_PORC", "10");
  w->SBGrabacent->click();
  EXPECT_EQ(e.dialogos.textos(), QStringList("Proyecto-Centro 99-99 no encontrado."));
  ds->ir_a(2);
  w->DBGrid1->navegador()->Borrar->click();
  e.dialogos.limpiar_registro();
  w->SBGrabacent->click();
  EXPECT_EQ(e.dialogos.textos(), QStringList("Los porcentajes de los centros suman 90; deben sumar 100."));
  EXPECT_TRUE(w->GCentros->isVisible());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), 0);
  ds->ir_a(1);
  celda(w->DBGrid1, "ACCE_PORC", "50");
  w->SBGrabacent->click();
  EXPECT_FALSE(w->GCentros->isVisible());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), 2);
  EXPECT_EQ(importe("SELECT SUM(ACCE_PORC) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), "100.00");
  EXPECT_EQ(contar("SELECT MAX(ACCE_ITEM) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), 2);

  // Every row deleted is an empty split, which is stored.
  w->SBCentros->click();
  w->DBGrid1->navegador()->confirmar_borrado = [] { return true; };
  while (!ds->vacio()) w->DBGrid1->navegador()->Borrar->click();
  w->SBGrabacent->click();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_CENTROS WHERE ACFJ_COD = 'MOTO-001'"), 0);
}

// --- documents ------------------------------------------------------------------------------------------------

TEST_F(Activos, DocumentosDesdeLaEdicion) {
  const QStringList antes = QDir(e.inst.ruta("")).entryList(QDir::Files);
  fdmcnt->activo_elegido = "MUEB-001";
  auto* w = abrir<Tfedtactivo>("Tfedtactivo");
  ASSERT_TRUE(w);
  w->SBDocumentos->click();
  auto* d = hija<Tfdocsact>();
  ASSERT_TRUE(d);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(d).empty());
  EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
  EXPECT_EQ(d->ECodigo->text(), "MUEB-001");
  EXPECT_EQ(d->EDescripcion->text(), "VITRINA REFRIGERADA");
  ASSERT_EQ(d->QDocsact->registros(), 1);
  EXPECT_EQ(d->item_mostrado(), 1);
  EXPECT_EQ(d->AcroPDF1->paginas(), 1);

  // A second document: item 2. A file that is no PDF is refused first.
  tecla(Qt::Key_F5);
  auto* n = hija<Tfnvodocact>();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->ECodigo->text(), "MUEB-001");
  const QString texto = e.inst.ruta("nota.pdf");
  {
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no soy un pdf");
  }
  e.dialogos.dar_archivo(texto);
  n->SpeedButton1->click();
  EXPECT_TRUE(e.dialogos.vio("El archivo " + texto + " no es un documento PDF."));
  EXPECT_TRUE(n->archivo().isEmpty());
  e.dialogos.limpiar_registro();
  escribir(n->DBEdit1, "MANUAL DE USO");
  tecla(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Debe elegir el archivo PDF del documento."));
  ASSERT_EQ(hija<Tfnvodocact>(), n) << "stays open with its title";
  EXPECT_EQ(n->DBEdit1->text(), "MANUAL DE USO");
  e.dialogos.dar_archivo(pdf("manual.pdf"));
  n->SpeedButton1->click();
  EXPECT_EQ(n->AcroPDF1->paginas(), 1);
  tecla(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT ACDO_ITEM FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'MUEB-001' AND "
                   "ACDO_NOMBRE = 'MANUAL DE USO'"),
            2);
  ASSERT_EQ(hija<Tfdocsact>(), d);
  ASSERT_EQ(d->QDocsact->registros(), 2);
  d->DBGrid1->setFocus();
  d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(1, 0));
  EXPECT_EQ(d->item_mostrado(), 2);

  // Deletion: the question names the document; Yes deletes it.
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  tecla(Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Desea borrar definitivamente el documento MANUAL DE USO?"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'MUEB-001'"), 1);
  EXPECT_EQ(d->QDocsact->registros(), 1);
  // Without option 12: the refusal, and the list closes.
  acceso(12, false);
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F3);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Acceso no permitido. comuníquese con el administrador del sistema."));
  EXPECT_EQ(hija<Tfdocsact>(), nullptr);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'MUEB-001'"), 1);
  // Nothing was written to the installation folder.
  QStringList despues = QDir(e.inst.ruta("")).entryList(QDir::Files);
  despues.removeAll("nota.pdf");
  despues.removeAll("manual.pdf");
  EXPECT_EQ(despues, antes);
}

TEST_F(Activos, BorrarEnUnaListaVaciaNoHaceNada) {
  fdmcnt->activo_elegido = "MOTO-001";
  auto* d = abrir<Tfdocsact>("Tfdocsact");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->QDocsact->registros(), 0);
  tecla(Qt::Key_F3);
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  EXPECT_EQ(hija<Tfdocsact>(), d);
}

// --- the value of an asset ------------------------------------------------------------------------------------

TEST_F(Activos, ValorDelActivoEnCadaLibro) {
  // A test asset: 1,000 original, 100 salvage; runs of 300 (local) / 400 (NIIF) on Jan 31 and Feb 28, a local-only
  // run of 500 in March, and an impairment of 200 on Feb 15.
  sql("INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_VRORIG, ACFJ_RESCATE) VALUES ('V1', 'PRUEBA', 1000, 100)");
  sql("INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, DEPR_NIIF) VALUES (901, '20260131', 'A')");
  sql("INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, DEPR_NIIF) VALUES (902, '20260228', 'A')");
  sql("INSERT INTO DEPRECIACION (DEPR_ID, DEPR_FECHA, DEPR_NIIF) VALUES (903, '20260331', 'C')");
  for (int id : {901, 902})
    sql("INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF) "
        "VALUES (?, 1, 'V1', 300, 400)",
        {id});
  sql("INSERT INTO DEPRECIACION_DETALLE (DEPR_ID, DEPD_ITEM, ACFJ_COD, DEPD_VALOR, DEPD_VALORNIIF) "
      "VALUES (903, 1, 'V1', 500, 0)");
  sql("INSERT INTO ACTIVOS_FIJOS_VALOR (ACFJ_COD, ACFV_FECHA, ACFV_DIFER) VALUES ('V1', '20260215', -200)");
  struct Caso {
    const char* fecha;
    const char* incluir;
    const char* local;
    const char* niif;
  };
  const Caso casos[] = {
      {"20251231", "S", "1000.00", "1000.00"},  // before anything
      {"20260131", "S", "700.00", "600.00"},    // the date's own run counts
      {"20260131", "N", "1000.00", "1000.00"},  // ... or not
      {"20260215", "S", "700.00", "400.00"},    // the impairment lowers the NIIF book only
      {"20260228", "S", "400.00", "100.00"},    // NIIF: 800 - 800 would pass the salvage value; it stops there
      {"20260331", "S", "0.00", "100.00"},      // local: never below zero; NIIF-less run
      {"20261331", "S", "0.00", "100.00"},      // the adjustments period
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fecha) + c.incluir);
    EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR('V1', ?, ?)", {c.fecha, c.incluir}), c.local);
    EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR_NIIF('V1', ?, ?)", {c.fecha, c.incluir}), c.niif);
  }
  EXPECT_EQ(importe("SELECT VALOR FROM ACTIVO_VALOR('NO-EXISTE', '20261231', 'S')"), "0.00");
  EXPECT_EQ(fdmcnt->valor_activo("V1", "20260215", true), kv::Decimal(400));
  // Retirements and runs take keys from one sequence.
  const int a = uno("SELECT ID FROM CAMBIE_ID_DEPRECIA").toInt();
  EXPECT_EQ(uno("SELECT ID FROM CAMBIE_ID_DEPRECIA").toInt(), a + 1);
}

// --- every asset window at 1366x768 ---------------------------------------------------------------------------

TEST_F(Activos, NingunTextoCortado) {
  area.resize(kv::test::kPantalla.width(), kv::test::kPantalla.height() - 68);
  auto revisar = [&](QWidget* w, const char* nombre) {
    ASSERT_TRUE(w) << nombre;
    procesar();
    EXPECT_EQ(kv::test::textos_cortados(w).join("\n").toStdString(), "") << nombre;
    EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty()) << nombre;
  };
  revisar(abrir<Tfactivos>("Tfactivos"), "Tfactivos");
  revisar(abrir<Tfgruposact>("Tfgruposact"), "Tfgruposact");
  auto* n = abrir<Tfnvoactivo>("Tfnvoactivo");
  revisar(n, "Tfnvoactivo");
  n->PageControl1->setCurrentWidget(n->TabSheet2);
  revisar(n, "Tfnvoactivo NIIF");
  fdmcnt->activo_elegido = "COMP-001";
  auto* w = abrir<Tfedtactivo>("Tfedtactivo");
  revisar(w, "Tfedtactivo");
  w->SBCentros->click();
  revisar(w, "Tfedtactivo Centros");
  w->PageControl1->setCurrentWidget(w->TabSheet2);
  revisar(w, "Tfedtactivo NIIF");
  fdmcnt->activo_elegido = "COMP-001";
  revisar(abrir<Tfdocsact>("Tfdocsact"), "Tfdocsact");
  fdmcnt->activo_elegido = "COMP-001";
  revisar(abrir<Tfnvodocact>("Tfnvodocact"), "Tfnvodocact");
}

// --- date and voucher reference of the asset-run windows -------------------------------------------------------

class Referencia : public Activos {
 protected:
  void SetUp() override {
    Activos::SetUp();
    sql("INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('ZZ', 'SIN PREFIJOS')");
  }
  // A host window in the MDI area holding the component and a field after it.
  kv::FechaReferencia* crear(kv::ReglasReferencia reglas) {
    auto* v = new QWidget;
    auto* f = new kv::FechaReferencia(reglas, v);
    auto* despues = new QLineEdit(v);
    despues->setObjectName("Despues");
    auto* capa = new QVBoxLayout(v);
    capa->addWidget(f);
    capa->addWidget(despues);
    QMdiSubWindow* s = area.addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
    area.setActiveSubWindow(s);
    f->refrescar();
    procesar();
    return f;
  }
  // Chooses an item of a look-up by the keyboard, as the user does.
  void elegir(QComboBox* b, const QString& texto) {
    b->setFocus();
    procesar();
    const int i = b->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    b->setCurrentIndex(i - 1);
    QTest::keyClick(b, Qt::Key_Down);
    ASSERT_EQ(b->currentText(), texto);
  }
  void salir(QWidget* w) {
    w->setFocus();
    procesar();
    w->parentWidget()->parentWidget()->findChild<QLineEdit*>("Despues")->setFocus();
    procesar();
  }
};

TEST_F(Referencia, ElDiaDelMesContable) {
  auto* f = crear({});
  EXPECT_EQ(f->EAno->text(), "2026");
  EXPECT_EQ(f->EMes->text(), "Diciembre");
  EXPECT_EQ(f->EDia->text(), "1");
  EXPECT_EQ(f->fecha(), "20261201");
  escribir(f->EDia, "40");
  salir(f->EDia);
  EXPECT_EQ(f->EDia->text(), "31");
  EXPECT_EQ(f->fecha(), "20261231");
  fdmcnt->mes_contable = 10;
  f->refrescar();
  EXPECT_EQ(f->EMes->text(), "Noviembre");
  EXPECT_EQ(f->fecha(), "20261130") << "day 31 in a month of 30";
  fdmcnt->mes_contable = 12;
  f->refrescar();
  EXPECT_EQ(f->fecha(), "20261330") << "the adjustments period is month 13";
}

TEST_F(Referencia, TipoPrefijoYNumeroSegunLaVentana) {
  // The value revision: every rule.
  auto* r = crear({.tipo_renumera = true, .prefijo_renumera = true});
  r->ETipo->setFocus();
  procesar();
  EXPECT_EQ(r->tipo(), "CB") << "entering an empty type takes the first";
  EXPECT_EQ(r->prefijo(), "0000");
  EXPECT_EQ(r->numero(), "000001");
  EXPECT_FALSE(r->EPrefijo->isEnabled()) << "one prefix only";
  elegir(r->ETipo, "COMPROBANTES DE CONTABILIDAD");
  EXPECT_EQ(r->prefijo(), "AJ");
  EXPECT_TRUE(r->numero().isEmpty());
  EXPECT_TRUE(r->EPrefijo->isEnabled());
  elegir(r->EPrefijo, "DM");
  EXPECT_EQ(r->numero(), "000003");
  elegir(r->EPrefijo, "CC");
  EXPECT_EQ(r->numero(), "000004");
  e.dialogos.limpiar_registro();
  elegir(r->ETipo, "SIN PREFIJOS");
  // Raised to the central handler, which shows it.
  ASSERT_EQ(e.dialogos.textos().size(), 1);
  EXPECT_TRUE(e.dialogos.vio("@Debe registrar antes los prefijos."));
  EXPECT_EQ(r->tipo(), "ZZ") << "the type stays as chosen";

  // The depreciation run: a new prefix keeps the number; leaving the prefix with no number fills it.
  auto* d = crear({.tipo_renumera = true, .prefijo_renumera = false});
  elegir(d->ETipo, "COMPROBANTES DE CONTABILIDAD");
  elegir(d->EPrefijo, "DM");
  EXPECT_TRUE(d->numero().isEmpty());
  salir(d->EPrefijo);
  EXPECT_EQ(d->numero(), "000003");

  // The retirement: a new type keeps the number and is never refused; leaving the prefix fills an empty number.
  auto* b = crear({.tipo_renumera = false, .prefijo_renumera = false});
  escribir(b->ENumero, "000777");
  e.dialogos.limpiar_registro();
  elegir(b->ETipo, "SIN PREFIJOS");
  EXPECT_TRUE(e.dialogos.textos().isEmpty());
  elegir(b->ETipo, "COMPROBANTES DE EGRESO");
  EXPECT_EQ(b->numero(), "000777");
  elegir(b->EPrefijo, "CE");
  b->ENumero->clear();
  salir(b->EPrefijo);
  EXPECT_EQ(b->numero(), "000001");
}

// --- two desks ------------------------------------------------------------------------------------------------

class ActivosServidor : public Activos {
 protected:
  ActivosServidor() : Activos(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Activos::SetUp();
  }
};

// Another desk attaches a document to COMP-001 and holds its transaction while this desk attaches one too: this
// desk waits, then stores under the next item without a message.
TEST_F(ActivosServidor, DosCajasAgreganUnDocumentoAlMismoActivo) {
  QFile f(pdf("garantia.pdf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray datos = f.readAll();
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  auto t = std::make_unique<kv::Transaction>(otra);
  const int suyo = kv::valor_unico(*t,
                                   "SELECT COALESCE(MAX(ACDO_ITEM), 0) + 1 FROM ACTIVOS_DOCUMENTOS "
                                   "WHERE ACFJ_COD = 'COMP-001'")
                       .toInt();
  kv::ejecutar(*t,
               "INSERT INTO ACTIVOS_DOCUMENTOS (ACFJ_COD, ACDO_ITEM, ACDO_NOMBRE, ACDO_ARCHIVO) "
               "VALUES ('COMP-001', ?, 'DE LA OTRA CAJA', ?)",
               {suyo, datos});
  std::thread confirma([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  fdmcnt->activo_elegido = "COMP-001";
  auto* n = abrir<Tfnvodocact>("Tfnvodocact");
  ASSERT_TRUE(n);
  escribir(n->DBEdit1, "DE ESTA CAJA");
  e.dialogos.dar_archivo(e.inst.ruta("garantia.pdf"));
  n->SpeedButton1->click();
  tecla(Qt::Key_F2);
  confirma.join();
  // The file dialog was the only interaction: no message.
  EXPECT_EQ(e.dialogos.textos(), QStringList(""));
  EXPECT_EQ(suyo, 3);
  EXPECT_EQ(kv::texto_valor(uno("SELECT ACDO_NOMBRE FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'COMP-001' AND "
                                "ACDO_ITEM = 3")),
            "DE LA OTRA CAJA");
  EXPECT_EQ(kv::texto_valor(uno("SELECT ACDO_NOMBRE FROM ACTIVOS_DOCUMENTOS WHERE ACFJ_COD = 'COMP-001' AND "
                                "ACDO_ITEM = 4")),
            "DE ESTA CAJA");
}

}  // namespace

namespace {

// Every amount of the new asset goes through the one amount check: a value it cannot hold ("Vr. original" below
// zero, which the engine's check would refuse in its own words) is refused by F2 naming the field, the field keeps
// it with the keys, and nothing is stored. Mended, the asset is stored with what the fields say.
TEST_F(Activos, UnMontoDelActivoQueNoValeSeRechazaConSuNombre) {
  auto* l = abrir<Tfactivos>("Tfactivos");
  ASSERT_TRUE(l);
  tecla(Qt::Key_F5);
  auto* w = hija<Tfnvoactivo>();
  ASSERT_TRUE(w);
  escribir(w->DBEdit1, "COMP-009");
  escribir(w->DBEdit2, "PORTATIL DE BODEGA");
  const QString nv = "' no es un valor válido para el campo ";
  const struct {
    QLineEdit* campo;
    const char* texto;
    QString mensaje;
  } casos[] = {
      {w->DBVrorig, "-4200000", "'-4200000" + nv + "Vr. original: no puede ser negativo."},
      {w->DBVrorig, "1.2.3", "'1.2.3" + nv + "Vr. original"},
      {w->DBVrorig, "10000000000000", "'10000000000000" + nv + "Vr. original: el más alto es 999,999,999,999.99."},
      {w->DBRescate, "-1", "'-1" + nv + "Valor Rescate: no puede ser negativo."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    escribir(w->DBVrorig, "4200000");
    escribir(w->DBRescate, "");
    escribir(c.campo, c.texto);
    ASSERT_EQ(c.campo->text(), c.texto);
    e.dialogos.limpiar_registro();
    tecla(Qt::Key_F2);
    EXPECT_EQ(e.dialogos.textos(), QStringList{c.mensaje});
    ASSERT_EQ(hija<Tfnvoactivo>(), w);
    EXPECT_EQ(QApplication::focusWidget(), c.campo);
    EXPECT_EQ(c.campo->text(), c.texto);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'COMP-009'"), 0);
  }
  escribir(w->DBVrorig, "4,200,000.50");
  escribir(w->DBRescate, "100000");
  e.dialogos.limpiar_registro();
  tecla(Qt::Key_F2);
  EXPECT_EQ(importe("SELECT ACFJ_VRORIG FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'COMP-009'"), "4200000.50")
      << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(importe("SELECT ACFJ_RESCATE FROM ACTIVOS_FIJOS WHERE ACFJ_COD = 'COMP-009'"), "100000.00");
}

}  // namespace
