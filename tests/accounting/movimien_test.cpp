// The voucher entry driven by keys: an unfinished key-0 voucher deleted or recovered, storing with F2 (print, then
// the next voucher of the same type), a header alone, both unbalanced messages, a change of page storing, a
// failure at each step of the store leaving nothing stored, and two desks on the server numbering one prefix.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "accounting/lineas_comprobante.h"
#include "accounting/movimien.h"
#include "accounting/registro.h"
#include "customers/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/instalacion_prueba.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

class Entrada : public ::testing::Test {
 protected:
  explicit Entrada(InstalacionPrueba::Modo modo = InstalacionPrueba::Modo::Embebido) : e(modo) {}
  void SetUp() override { preparar(); }
  void preparar() {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    acceso(30, true);
    fdmcnt->ano_contable = "2026";
    fdmcnt->mes_contable = 11;
    fdmcnt->dia_contable = 15;
  }
  // The print window a store opens: closed with Esc, as a user who does not print.
  void al_imprimir() {
    e.dialogos.al_ejecutar([](QDialog* d) {
      QTest::keyClick(d, Qt::Key_Escape);
      return int(QDialog::Rejected);
    });
  }
  void TearDown() override { delete w.data(); }

  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  int contar(const QString& texto, const QVariantList& p = {}) { return uno(texto, p).toInt(); }
  int cabeceras() { return contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO"); }
  int todas_las_lineas() {
    return contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE") + contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF");
  }
  void acceso(int opcion, bool si) {
    sql("UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
        "VALUES ('CAJERO', 'CONTABILIDAD', ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
        {opcion, si ? "S" : "N"});
  }
  void conf(const char* categoria, const char* propiedad, const QString& valor) {
    e.configurar("CONTABILIDAD", categoria, propiedad, valor);
  }

  Tfmovimien* abrir() {
    delete w.data();
    w = qobject_cast<Tfmovimien*>(kv::crear_ventana("Tfmovimien"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  kv::GrillaEdicion* grilla() { return w->pagina_niif() ? w->DBGridEh2 : w->DBGridEh1; }
  kv::ClientDataSet* lineas() { return grilla()->dataset(); }
  void tecla_ventana(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(w);
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : w.data(), k, m);
  }
  // Types into a header field and leaves it.
  void escribir(QLineEdit* campo, const QString& texto) {
    QApplication::setActiveWindow(w);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    QTest::keyClick(campo, Qt::Key_Tab);
  }
  void elegir_tipo(const QString& nombre) {
    const int i = w->CBTipo->findText(nombre);
    ASSERT_GE(i, 0) << nombre.toStdString();
    w->CBTipo->setCurrentIndex(i);
    emit w->CBTipo->activated(i);
  }
  // Types into a cell of the current line of the grid in view, ending with Enter.
  void celda(const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(w);
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    const int fila = std::max(lineas()->posicion(), 0);
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << campo.toStdString();
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  void nueva_linea() {
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    if (lineas()->vacio()) {
      g->insertar_linea();
      return;
    }
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
    if (lineas()->editando()) {
      ASSERT_TRUE(g->grabar_linea());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  }
  // A line of cash 11050501 or 11050503 with a debit or a credit.
  void linea(const char* cuenta, const char* debito, const char* credito) {
    nueva_linea();
    celda("CUEN_COD", cuenta);
    if (*debito) celda("CODE_DEBITO", debito);
    if (*credito) celda("CODE_CREDITO", credito);
    ASSERT_TRUE((w->pagina_niif() ? w->niif : w->local)->grabar_pendiente());
  }
  QString numero() { return w->DBEdit2->text(); }
  QString lista_de(const char* consulta, const QVariantList& p = {}) { return kv::texto_valor(uno(consulta, p)); }

  Entorno e;
  QPointer<Tfmovimien> w;
};

// A header with key 0 left in the table, with a line in each book.
void dejar_inconcluso(kv::Attachment& db) {
  kv::ejecutar(db,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
               "ENCO_CONCEPTO) VALUES (0, 'CE ', 'CE', '000050', '20261203', 'A MEDIAS')");
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
    kv::ejecutar(db, QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO) "
                             "VALUES (0, 4, '11050501', 70, 0)")
                         .arg(tabla));
}

TEST_F(Entrada, InconclusoSeBorraORecupera) {
  const int antes = cabeceras(), lineas_antes = todas_las_lineas();
  // Delete: header and lines of both books go.
  dejar_inconcluso(e.dm->Ketrova);
  e.dialogos.elegir_opcion(0);
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(
      e.dialogos.vio("Se encontró un comprobante previo que no está correctamente registrado. Desea "
                     "Eliminarlo o Recuperarlo?"));
  EXPECT_EQ(cabeceras(), antes);
  EXPECT_EQ(todas_las_lineas(), lineas_antes);
  EXPECT_EQ(w->CDetalle->registros(), 0);
  EXPECT_EQ(w->DBEdit4->text(), "");

  // Recover: its lines are shown, the next line follows the highest item, and F2 gives it a key.
  dejar_inconcluso(e.dm->Ketrova);
  e.dialogos.elegir_opcion(1);
  ASSERT_TRUE(abrir());
  EXPECT_EQ(w->DBEdit4->text(), "A MEDIAS");
  EXPECT_EQ(w->CBTipo->currentText(), "COMPROBANTES DE EGRESO");
  EXPECT_EQ(numero(), "000050");
  EXPECT_EQ(w->EDia->text(), "03");
  ASSERT_EQ(w->CDetalle->registros(), 1);
  ASSERT_EQ(w->Cdetniif->registros(), 1);
  w->PageControl1->setCurrentIndex(0);
  linea("11050503", "", "70");
  EXPECT_EQ(w->CDetalle->valor(1, "CODE_ITEM").toInt(), 5);
  w->PageControl1->setCurrentIndex(1);
  linea("11050503", "", "70");
  EXPECT_EQ(w->Cdetniif->valor(1, "CODE_ITEM").toInt(), 5);
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = 0"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = 0"), 0);
  const int clave = contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONCEPTO = 'A MEDIAS'");
  EXPECT_GT(clave, 0);
  EXPECT_EQ(lista_de("SELECT LIST(CODE_ITEM) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {clave}), "4,5");
}

// F2 stores, prints and proposes the next voucher of the same type with the same day; a header alone is stored
// too; a type with one prefix has its list disabled; without access the window does not open.
TEST_F(Entrada, F2GuardaImprimeYSigueConElMismoTipo) {
  ASSERT_TRUE(abrir());
  EXPECT_EQ(w->windowTitle(), "Comprobantes contables");
  EXPECT_EQ(w->EAno->text(), "2026");
  EXPECT_EQ(w->EMes->text(), "Diciembre");
  EXPECT_EQ(w->EDia->text(), "15");
  elegir_tipo("COMPROBANTES DE CONTABILIDAD");
  EXPECT_TRUE(w->CBPrefijo->isEnabled()) << "two prefixes";
  elegir_tipo("COMPROBANTES DE EGRESO");
  EXPECT_FALSE(w->CBPrefijo->isEnabled()) << "one prefix";
  EXPECT_EQ(w->CBPrefijo->currentText(), "CE");
  // The demo's CE 000001 exists: the proposed number moves to the first free one.
  EXPECT_EQ(numero(), "000002");
  EXPECT_TRUE(w->DBEdit2->isReadOnly()) << "automatic numbering";
  escribir(w->EDia, "31");
  escribir(w->DBEdit4, "PAGO DE ARRIENDO");
  w->PageControl1->setCurrentIndex(0);
  linea("11050501", "1500", "");
  linea("11050503", "", "1500");
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("fimprcomproba")) << "the print window opened";
  const auto f = kv::filas(e.dm->Ketrova,
                           "SELECT ENCO_CONSEC, ENCO_FECHA, ENCO_CONCEPTO, ENCO_USUARIO, ENCO_OK FROM "
                           "COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CE' AND ENCO_NUMERO = '000002'");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(kv::texto_valor(f[0][1]), "20261231");
  EXPECT_EQ(kv::texto_valor(f[0][2]), "PAGO DE ARRIENDO");
  EXPECT_EQ(kv::texto_valor(f[0][4]), "N");
  EXPECT_EQ(lista_de("SELECT LIST(CUEN_COD) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {f[0][0]}),
            "11050501,11050503");
  EXPECT_EQ(fdmcnt->dia_contable, 31);
  // The next voucher: same type, same day, the next number, no lines, the focus on the concept.
  EXPECT_EQ(w->CBTipo->currentText(), "COMPROBANTES DE EGRESO");
  EXPECT_EQ(w->EDia->text(), "31");
  EXPECT_EQ(numero(), "000003");
  EXPECT_EQ(w->DBEdit4->text(), "");
  EXPECT_EQ(w->CDetalle->registros(), 0);
  EXPECT_EQ(w->focusWidget(), w->DBEdit4);
  EXPECT_EQ(w->clave(), 0);

  // A header alone.
  escribir(w->DBEdit4, "SOLO ENCABEZADO");
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000003' AND TICO_COD = 'CE' "
                   "AND ENCO_CONCEPTO = 'SOLO ENCABEZADO'"),
            1);

  // Without option 30.
  acceso(30, false);
  e.dialogos.limpiar_registro();
  EXPECT_FALSE(abrir());
  EXPECT_EQ(e.dialogos.textos(), QStringList("Acceso no permitido. comuníquese con el administrador del sistema."));
}

// With the balances shown while typing, coming back to the entry from another window reads its type and prefix
// lists again: a type and a prefix another desk created meanwhile can be chosen, and the voucher keeps its own.
// Without the balances the lists stay as they were read.
TEST_F(Entrada, VolverALaEntradaReleeTiposYPrefijosConSaldos) {
  int n = 0;
  for (const bool saldos : {false, true}) {
    SCOPED_TRACE(saldos ? "SI" : "NO");
    conf("COMPROBANTES", "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS", saldos ? "SI" : "NO");
    ASSERT_TRUE(abrir());
    elegir_tipo("COMPROBANTES DE EGRESO");
    const QString propuesto = numero();
    const int tipos = w->CBTipo->count(), prefijos = w->CBPrefijo->count();

    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    ++n;
    const QString tipo = QString("Z%1").arg(n), nombre = QString("TIPO NUEVO %1").arg(n),
                  prefijo = QString("X%1").arg(n);
    sql("INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES (?, ?)", {tipo, nombre});
    sql("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PREF_NUMERO) VALUES (?, ?, '000041')", {tipo, tipo});
    sql("INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PREF_NUMERO) VALUES ('CE', ?, '000071')", {prefijo});
    QApplication::setActiveWindow(w);

    EXPECT_EQ(w->CBTipo->count(), tipos + (saldos ? 1 : 0));
    EXPECT_EQ(w->CBPrefijo->count(), prefijos + (saldos ? 1 : 0));
    EXPECT_EQ(w->CBPrefijo->isEnabled(), w->CBPrefijo->count() > 1);
    // The voucher on screen is untouched.
    EXPECT_EQ(w->CBTipo->currentText(), "COMPROBANTES DE EGRESO");
    EXPECT_EQ(w->CBPrefijo->currentText(), "CE");
    EXPECT_EQ(numero(), propuesto);
    EXPECT_EQ(kv::texto_valor(w->CMovimiento->valor("TICO_COD")).trimmed(), "CE");
    if (!saldos) continue;
    // The new prefix and the new type can be chosen, each proposing its number.
    const int p = w->CBPrefijo->findText(prefijo);
    ASSERT_GE(p, 0);
    w->CBPrefijo->setCurrentIndex(p);
    emit w->CBPrefijo->activated(p);
    EXPECT_EQ(numero(), "000071");
    elegir_tipo(nombre);
    EXPECT_EQ(w->CBPrefijo->currentText(), tipo);
    EXPECT_EQ(numero(), "000041");
  }
}

TEST_F(Entrada, DescuadresYPrefijosNoGuardanNada) {
  struct Caso {
    const char *local_credito, *niif_credito;
    QStringList mensajes;
  } casos[] = {
      {"90", "100", {"No puede grabar un comprobante descuadrado"}},
      {"90", "80", {"No puede grabar un comprobante descuadrado", "No puede grabar un comprobante NIIF descuadrado"}},
  };
  const int antes = cabeceras();
  for (const auto& c : casos) {
    conf("GENERAL", "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS", "2649");
    ASSERT_TRUE(abrir());
    EXPECT_FALSE(w->pagina_niif());
    linea("11050501", "100", "");
    linea("11050503", "", c.local_credito);
    // The NIIF lines typed with the page shown while nothing stores (the local book does not balance).
    w->PageControl1->blockSignals(true);
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->blockSignals(false);
    linea("11050501", "100", "");
    linea("11050503", "", c.niif_credito);
    e.dialogos.limpiar_registro();
    tecla_ventana(Qt::Key_F2);
    EXPECT_EQ(e.dialogos.textos(), c.mensajes);
    EXPECT_EQ(cabeceras(), antes);
    EXPECT_EQ(w->clave(), 0);
  }
  // The NIIF page first when so configured.
  conf("GENERAL", "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS", "NIIF");
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(w->pagina_niif());
  // A type whose only prefix is inactive.
  sql("UPDATE PREFIJOS_CONTA SET PRCO_ACTIVO = 'N' WHERE TICO_COD = 'CE'");
  e.dialogos.limpiar_registro();
  elegir_tipo("COMPROBANTES DE EGRESO");
  EXPECT_EQ(e.dialogos.textos(), QStringList("Debe registrar antes los prefijos."));
  EXPECT_EQ(w->CBPrefijo->count(), 0);
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Debe registrar antes los prefijos."));
  EXPECT_EQ(cabeceras(), antes);
}

// Entering the NIIF page stores the balanced local book (the voucher gets its key); leaving the window afterwards
// keeps what was stored.
TEST_F(Entrada, ElCambioDePaginaGuarda) {
  conf("GENERAL", "MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS", "2649");
  ASSERT_TRUE(abrir());
  elegir_tipo("COMPROBANTES DE EGRESO");
  escribir(w->DBEdit4, "POR PAGINAS");
  linea("11050501", "40", "");
  linea("11050503", "", "40");
  w->PageControl1->setCurrentIndex(1);
  ASSERT_GT(w->clave(), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {w->clave()}), 2);
  EXPECT_EQ(w->CDetalle->registros(), 2) << "re-read from the database";
  linea("11050501", "40", "");
  linea("11050503", "", "40");
  const int clave = w->clave();
  w->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(w->clave(), clave) << "the same voucher";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {clave}), 2);
  // A line typed and then the window left: asked, and what was stored stays.
  linea("11050501", "5", "");
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  tecla_ventana(Qt::Key_Escape);
  tecla_ventana(Qt::Key_Escape);
  EXPECT_TRUE(e.dialogos.vio("Desea salir del comprobante y perder los movimientos que no ha grabado?"));
  QApplication::processEvents();
  EXPECT_FALSE(w);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {clave}), 2);
}

// A voucher typed in the local book only with "Generar comprobante NIIF" ticked is stored in both books: F2 builds its
// NIIF lines from the local ones, each account by its NIIF equivalent, as "Replicar a NIIF" does. A local account
// without an equivalent stops the store, naming it; unticked, the voucher is stored in the local book only. NIIF
// lines the user typed are stored as typed.
TEST_F(Entrada, MarcadoParaAmbosLibrosQuedaEnAmbos) {
  sql("UPDATE CUENTAS SET CUEN_EQNIIF = '11050501' WHERE CUEN_COD = '11050503'");
  ASSERT_TRUE(abrir());
  elegir_tipo("COMPROBANTES DE CONTABILIDAD");
  const int aj = w->CBPrefijo->findText("AJ");
  ASSERT_GE(aj, 0);
  w->CBPrefijo->setCurrentIndex(aj);
  emit w->CBPrefijo->activated(aj);
  escribir(w->DBEdit4, "AJUSTE DE CAJA");
  ASSERT_TRUE(w->DBCheckBox2->isChecked()) << "a 2026 voucher starts ticked";
  w->PageControl1->setCurrentIndex(0);
  linea("11050501", "1500", "");
  linea("11050503", "", "1500");
  const QString numero_aj = numero();
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  const int clave =
      contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE PRCO_PREF = 'AJ' AND ENCO_NUMERO = ?", {numero_aj});
  ASSERT_GT(clave, 0) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(lista_de("SELECT LIST(CUEN_COD || ':' || CAST(CODE_DEBITO AS INTEGER) || '/' || CAST(CODE_CREDITO AS "
                     "INTEGER), ' ') FROM (SELECT * FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ? ORDER BY "
                     "CODE_ITEM)",
                     {clave}),
            "11050501:1500/0 11050501:0/1500");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {clave}), 2);

  // An account without equivalent: refused, nothing stored; unticked, the local book alone.
  sql("UPDATE CUENTAS SET CUEN_EQNIIF = NULL WHERE CUEN_COD = '11050503'");
  const int antes = cabeceras();
  escribir(w->DBEdit4, "SIN EQUIVALENCIA");
  w->PageControl1->setCurrentIndex(0);
  linea("11050501", "700", "");
  linea("11050503", "", "700");
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  ASSERT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(
      e.dialogos.textos()[0].startsWith("No se grabó el comprobante: está marcado para generar el comprobante "
                                        "NIIF"))
      << e.dialogos.textos()[0].toStdString();
  EXPECT_TRUE(e.dialogos.textos()[0].contains("11050503: sin equivalencia NIIF"));
  EXPECT_EQ(cabeceras(), antes);
  EXPECT_EQ(w->Cdetniif->registros(), 0);
  w->DBCheckBox2->setFocus();
  QTest::keyClick(w->DBCheckBox2, Qt::Key_Space);
  ASSERT_FALSE(w->DBCheckBox2->isChecked());
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  const int otra = contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONCEPTO = 'SIN EQUIVALENCIA'");
  ASSERT_GT(otra, 0) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = ?", {otra}), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF WHERE ENCO_CONSEC = ?", {otra}), 0);
  EXPECT_EQ(lista_de("SELECT ENCO_REPNIIF FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {otra}), "N");
}

// At 1366x768 the main window leaves its MDI area about 1366x600 (menu, its header panel, status bar); the entry
// and the editor take that less 140 each way, less their frame's title. Their line grids still show several lines.
TEST_F(Entrada, LaGrillaTieneLugarA1366x768) {
  const QSize contenido(1366 - 140, 600 - 140 - 30);
  auto lineas_visibles = [&](QWidget* ventana, kv::GrillaEdicion* g) {
    ventana->resize(contenido);
    ventana->show();
    QApplication::processEvents();
    if (const char* ruta = getenv("KETROVA_CAPTURA_COMPROBANTE"))
      ventana->grab().save(QString(ruta) + "-" + ventana->objectName() + ".png");
    return (g->viewport()->height()) / g->verticalHeader()->defaultSectionSize();
  };
  ASSERT_TRUE(abrir());
  EXPECT_GE(lineas_visibles(w, w->DBGridEh1), 6);
  fdmcnt->id_comprobante =
      kv::texto_valor(uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND ENCO_NUMERO = "
                          "'000001'"));
  std::unique_ptr<Tfedtmovimien> editor(qobject_cast<Tfedtmovimien*>(kv::crear_ventana("Tfedtmovimien")));
  ASSERT_TRUE(editor);
  EXPECT_GE(lineas_visibles(editor.get(), editor->DBGridEh1), 6);
  EXPECT_FALSE(editor->DBGridEh1->horizontalScrollBar()->isVisible()) << "every column in sight";
}

// A failure at each step of the store: nothing stored, the voucher stays on screen, and once mended F2 stores it
// once.
TEST_F(Entrada, UnaFallaEnCadaPasoNoGuardaNada) {
  ASSERT_TRUE(abrir());
  elegir_tipo("COMPROBANTES DE CONTABILIDAD");
  w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("CC"));
  emit w->CBPrefijo->activated(w->CBPrefijo->currentIndex());
  EXPECT_FALSE(w->DBEdit2->isReadOnly()) << "typed numbering";
  escribir(w->DBEdit2, "77");
  EXPECT_EQ(numero(), "000077");
  escribir(w->DBEdit4, "CON FALLAS");
  w->PageControl1->setCurrentIndex(0);
  linea("11050501", "10", "");
  linea("11050503", "", "10");
  const int antes = cabeceras(), lineas_antes = todas_las_lineas();
  auto nada = [&](const char* paso) {
    SCOPED_TRACE(paso);
    EXPECT_EQ(cabeceras(), antes);
    EXPECT_EQ(todas_las_lineas(), lineas_antes);
    EXPECT_TRUE(w);
    EXPECT_EQ(w->CDetalle->registros(), 2);
  };
  // 1. The day is no number.
  w->EDia->setText("3x");
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("El día '3x' no es válido: escriba un número de 1 a 31."));
  nada("dia");
  w->EDia->setText("2");
  // 2. Another desk stored the typed number meanwhile.
  sql("INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
      "VALUES (GEN_ID(GEN_COMPROBANTE_ID, 1), 'CC', 'CC', '000077', '20261201')");
  const int con_otro = cabeceras();
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Comprobante 000077 previamente registrado."));
  EXPECT_EQ(cabeceras(), con_otro);
  sql("DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000077'");
  // 3. The database refuses the last apply, the NIIF lines.
  w->PageControl1->blockSignals(true);
  w->PageControl1->setCurrentIndex(1);
  w->PageControl1->blockSignals(false);
  linea("11050501", "10", "");
  linea("11050503", "", "10");
  e.como_dueno(
      {"CREATE TRIGGER PRUEBA_NIIF FOR COMPROBANTE_DETALLE_NIIF BEFORE INSERT AS BEGIN "
       "NEW.CODE_ITEM = 1 / 0; END"});
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << "the refusal told once";
  nada("lineas NIIF");
  EXPECT_EQ(w->Cdetniif->registros(), 2);
  e.como_dueno({"DROP TRIGGER PRUEBA_NIIF"});
  // Mended: stored once, with both books.
  e.dialogos.limpiar_registro();
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  const int clave = contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONCEPTO = 'CON FALLAS'");
  ASSERT_GT(clave, 0);
  EXPECT_EQ(
      lista_de("SELECT ENCO_NUMERO || ' ' || ENCO_FECHA FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {clave}),
      "000077 20261202");
  EXPECT_EQ(todas_las_lineas(), lineas_antes + 4);
}

// Two desks store a voucher of one type and automatic prefix at once: both were proposed the same number; the
// second waits for the first, then takes the next free number. No lock error is shown.
class EntradaEnServidor : public Entrada {
 protected:
  EntradaEnServidor() : Entrada(InstalacionPrueba::Modo::Servidor) {}
  void SetUp() override {
    if (!kv::test::hay_servidor()) GTEST_SKIP() << "Sin servidor Firebird de pruebas";
    preparar();
  }
};

TEST_F(EntradaEnServidor, DosCajasNumeranElMismoPrefijo) {
  ASSERT_TRUE(abrir());
  elegir_tipo("COMPROBANTES DE EGRESO");
  ASSERT_EQ(numero(), "000002");
  escribir(w->DBEdit4, "CAJA DOS");
  // Desk 1 stores CE 000002 and holds the prefix until it commits.
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  auto t = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*t, "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CE' AND PRCO_PREF = 'CE'");
  kv::ejecutar(*t,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
               "ENCO_CONCEPTO) VALUES (GEN_ID(GEN_COMPROBANTE_ID, 1), 'CE', 'CE', '000002', '20261215', 'CAJA UNO')");
  std::thread confirmar([&] {
    EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
    t->commit();
  });
  e.dialogos.limpiar_registro();
  al_imprimir();
  tecla_ventana(Qt::Key_F2);
  confirmar.join();
  EXPECT_FALSE(e.dialogos.vio("lock")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_FALSE(e.dialogos.vio("conflict")) << e.dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(lista_de("SELECT LIST(ENCO_CONCEPTO || ':' || ENCO_NUMERO) FROM (SELECT ENCO_CONCEPTO, ENCO_NUMERO FROM "
                     "COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CE' AND ENCO_CONCEPTO LIKE 'CAJA %' "
                     "ORDER BY ENCO_NUMERO)"),
            "CAJA UNO:000002,CAJA DOS:000003");
}

// No message of the store is up while its transaction holds the prefix row: a second desk storing a voucher of
// the same type and prefix never waits on the first desk's dialog.
TEST_F(EntradaEnServidor, NingunAvisoRetieneElPrefijo) {
  kv::Attachment otra;
  otra.conectar(e.dm->Ketrova.ruta(), "CAJERO", e.clave("CAJERO"));
  const QString prefijo =
      "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'CC'";
  QStringList libre;
  e.dialogos.al_mostrar([&](const kv::test::Interaccion& i) {
    if (!kv::test::escribe_sin_esperar(otra, prefijo)) libre << i.texto;
  });
  kv::ejecutar(otra, "INSERT INTO CUENTAS (CUEN_COD, CUEN_NOM) VALUES ('11050598', 'CAJA DE PASO')");
  ASSERT_TRUE(abrir());
  elegir_tipo("COMPROBANTES DE CONTABILIDAD");
  w->CBPrefijo->setCurrentIndex(w->CBPrefijo->findText("CC"));
  emit w->CBPrefijo->activated(w->CBPrefijo->currentIndex());
  escribir(w->DBEdit2, "77");
  escribir(w->DBEdit4, "DOS CAJAS");
  // The local book alone: the new account has no NIIF equivalent.
  w->DBCheckBox2->setFocus();
  QTest::keyClick(w->DBCheckBox2, Qt::Key_Space);
  ASSERT_FALSE(w->DBCheckBox2->isChecked());
  w->PageControl1->blockSignals(true);
  w->PageControl1->setCurrentIndex(0);
  w->PageControl1->blockSignals(false);
  linea("11050598", "10", "");
  linea("11050503", "", "10");
  // The typed number, taken by another desk meanwhile.
  kv::ejecutar(otra,
               "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA) "
               "VALUES (GEN_ID(GEN_COMPROBANTE_ID, 1), 'CC', 'CC', '000077', '20261201')");
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Comprobante 000077 previamente registrado."));
  kv::ejecutar(otra, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_NUMERO = '000077'");
  // The database refuses the lines (another desk deleted their account meanwhile): the error is told by the
  // dataset's own handler.
  kv::ejecutar(otra, "DELETE FROM CUENTAS WHERE CUEN_COD = '11050598'");
  e.dialogos.limpiar_registro();
  tecla_ventana(Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos().size(), 1) << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(e.dialogos.vio("FOREIGN KEY") || e.dialogos.vio("11050598"))
      << e.dialogos.textos().join("|").toStdString();
  EXPECT_TRUE(libre.isEmpty()) << "shown while the prefix was held: " << libre.join(" | ").toStdString();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONCEPTO = 'DOS CAJAS'"), 0);
  e.dialogos.al_mostrar({});
}

}  // namespace

// The line grid by keys: Tab from the header's last control reaches it, a line typed across its cells with Enter is
// posted by the last one and the next line starts; Down then starts a new line, never writing over the first; "abc"
// in "Débito" is refused naming "Débito" and stays in its cell with the keys; Tab leaves the grid with its line kept.
TEST_F(Entrada, LaGrillaDeLineasPorTeclas) {
  ASSERT_TRUE(abrir());
  // Each key where the keys are: the first opens the cell, the others go into it.
  const auto teclear = [](const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  };
  elegir_tipo("COMPROBANTES DE EGRESO");
  escribir(w->DBEdit4, "PAGO POR TECLAS");
  w->PageControl1->setCurrentIndex(0);
  QApplication::setActiveWindow(w);
  w->CBFiltro->setFocus(Qt::TabFocusReason);
  kv::GrillaEdicion* g = w->DBGridEh1;
  // The page's tab, then the lines.
  for (int i = 0; i < 2 && QApplication::focusWidget() != g; ++i) tecla_ventana(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), g)
      << "Tab reaches the lines: " << QApplication::focusWidget()->objectName().toStdString();
  if (lineas()->vacio()) tecla_ventana(Qt::Key_Insert);
  ASSERT_EQ(lineas()->registros(), 1);
  // The account, then Enter across to "Débito".
  teclear("11050501");
  tecla_ventana(Qt::Key_Return);
  while (g->currentIndex().column() != g->modelo()->columna("CODE_DEBITO") &&
         g->currentIndex().column() < g->model()->columnCount() - 1)
    tecla_ventana(Qt::Key_Return);
  ASSERT_EQ(g->currentIndex().column(), g->modelo()->columna("CODE_DEBITO"));
  e.dialogos.limpiar_registro();
  teclear("abc");
  tecla_ventana(Qt::Key_Return);
  EXPECT_EQ(e.dialogos.textos(), QStringList{"'abc' no es un valor válido para el campo Débito"});
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr) << "the cell keeps the keys";
  EXPECT_EQ(editor->selectedText(), "abc");
  QTest::keyClicks(editor, "1500");
  tecla_ventana(Qt::Key_Return);
  // Enter to the line's last cell posts it.
  for (int i = 0; i < 10 && lineas()->registros() == 1 && lineas()->editando(); ++i) tecla_ventana(Qt::Key_Return);
  EXPECT_EQ(kv::texto_valor(lineas()->valor(0, "CUEN_COD")).trimmed(), "11050501");
  EXPECT_EQ(kv::decimal_de(lineas()->valor(0, "CODE_DEBITO")), Decimal(1500));
  // Down: a new line, the first untouched.
  const int filas = lineas()->registros();
  if (lineas()->posicion() == filas - 1) tecla_ventana(Qt::Key_Down);
  teclear("11050503");
  tecla_ventana(Qt::Key_Return);
  EXPECT_EQ(kv::texto_valor(lineas()->valor(0, "CUEN_COD")).trimmed(), "11050501") << "line 1 stays";
  EXPECT_EQ(kv::texto_valor(lineas()->valor(lineas()->registros() - 1, "CUEN_COD")).trimmed(), "11050503");
  EXPECT_GE(lineas()->registros(), 2);
  // Tab leaves the grid, its line kept.
  const int fila = lineas()->posicion();
  tecla_ventana(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w->SBGrabar) << "the buttons under the lines, not the header";
  EXPECT_EQ(lineas()->posicion(), fila);
  tecla_ventana(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), g);
  EXPECT_EQ(lineas()->posicion(), fila);
}
