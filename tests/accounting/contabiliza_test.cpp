// The posting review driven by keys: lines typed into its grids, pickers opened with "?" and answered through the
// dialog seam, the quote key, F5 and F2 in both books, and the window that stores itself when no review is asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "accounting/activos.h"
#include "accounting/buscplantilla.h"
#include "accounting/contabiliza.h"
#include "accounting/cuentas.h"
#include "accounting/registro.h"
#include "customers/nvotercero.h"
#include "customers/registro.h"
#include "customers/terceros.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcnt.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/support/decimal_prueba.h"
#include "tests/support/entorno.h"
#include "ui/construir.h"
#include "ui/grilla.h"
#include "ui/grilla_edicion.h"

using kv::Decimal;
using kv::test::d;
using kv::test::Entorno;

namespace {

// What the modal run of a picker ends with once the window closed itself (its frame finishes on the next turn of
// the event loop).
int resultado(QDialog* dlg) {
  QApplication::processEvents();
  return dlg->result();
}

class Revision : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar();
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_accounting();
    kv::registrar_ventanas_customers();
    // The entry a cash receipt's posting prepared.
    sql("INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA, "
        "CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_REF, CNTB_CONCEPTO) VALUES (50, 61, 777, 'RC', '000777', '20261118', 'RC', "
        "'RC', 'RC000777', 'RECIBO DE CAJA 777')");
    linea(1, "11050501", "100000", "0");
    linea(2, "130505", "0", "100000", "800123456");
    linea(100001, "11050501", "100000", "0");
    linea(100002, "130505", "0", "100000", "800123456");
    // The document's voucher from an earlier posting; the entry prepared now lacks 1,000.00 of credit.
    sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)");
    sql("UPDATE CONTABILIZACION_DET SET CNDE_CREDITOS = 99000 WHERE CNTB_ID = 50 AND CNDE_ITEM = 2");
  }
  void TearDown() override { delete w.data(); }

  void sql(const QString& texto, const QVariantList& p = {}) { kv::ejecutar(e.dm->Ketrova, texto, p); }
  QVariant uno(const QString& texto, const QVariantList& p = {}) { return kv::valor_unico(e.dm->Ketrova, texto, p); }
  void linea(int item, const char* cuenta, const char* deb, const char* cre, const char* nit = nullptr) {
    sql("INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS, CNDE_TERC) "
        "VALUES (50, ?, ?, ?, ?, ?)",
        {item, QString(cuenta), QString(deb), QString(cre), nit ? QVariant(QString(nit)) : QVariant()});
  }

  Tfcontabiliza* abrir(bool revisar = true) {
    fdm->tipo_doc_contab = 61;
    fdm->id_doc_contab = 777;
    fdm->revisar_contabilizacion = revisar;
    w = qobject_cast<Tfcontabiliza*>(kv::crear_ventana("Tfcontabiliza"));
    if (w) {
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }

  kv::GrillaEdicion* grilla() { return w->grilla(); }
  void teclas(const QString& texto) {
    for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Moves to a cell of the grid in view and types over it, ending with Enter.
  void celda(int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(w);  // back from a picker
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    teclas(texto);
    tecla(Qt::Key_Return);
  }
  // The same with the cell's editor opened first, for a key the grid does not take to open it.
  void celda_abierta(int fila, const QString& campo, const QString& texto) {
    QApplication::setActiveWindow(w);
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(fila, g->modelo()->columna(campo)));
    g->QAbstractItemView::edit(g->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  // A new line at the end of the grid in view (Down on the last line).
  void nueva_linea() {
    kv::GrillaEdicion* g = grilla();
    g->setFocus();
    g->setCurrentIndex(g->model()->index(g->model()->rowCount() - 1, 0));
    tecla(Qt::Key_Down);
  }
  QString en_grilla(int fila, const QString& campo) {
    return grilla()->model()->index(fila, grilla()->modelo()->columna(campo)).data().toString();
  }
  int lineas_guardadas(bool niif) {
    return uno(QString("SELECT COUNT(*) FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM %1 100000")
                   .arg(niif ? ">=" : "<"))
        .toInt();
  }
  // Local lines of the document's voucher (-1: it has none).
  int lineas_comprobante() {
    if (!hay_comprobante()) return -1;
    return uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON E.ENCO_CONSEC = "
               "D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = 777")
        .toInt();
  }
  bool hay_comprobante() {
    return !uno("SELECT FIRST 1 1 FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = 777").isNull();
  }

  Entorno e;
  QPointer<Tfcontabiliza> w;
};

TEST_F(Revision, MuestraLaEntradaEnSusDosLibros) {
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(w->hay_movimientos);
  EXPECT_EQ(fdm->tipo_doc_contab, 0);
  EXPECT_EQ(fdm->id_doc_contab, 0);
  EXPECT_EQ(w->DBEdit1->text(), "RC");
  EXPECT_EQ(w->DBEdit4->text(), "2026/11/18");
  EXPECT_EQ(w->DBEdit5->text(), "RECIBO DE CAJA 777");
  EXPECT_EQ(w->PageControl1->tabText(0), "Dec.2649");
  EXPECT_FALSE(w->libro_niif());
  EXPECT_EQ(grilla()->model()->rowCount(), 2);
  // The columns keep their titles after the lines were opened.
  QStringList titulos;
  for (int c = 0; c < grilla()->model()->columnCount(); ++c)
    titulos << grilla()->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos.join(","), "Cuenta,Tercero,Centro,Subc,Concepto,Ref.,Categoría,Base,Porc.,Débito,Crédito");
  // The sums stand under their columns, also once the grid is scrolled to them.
  kv::GrillaEdicion* g = grilla();
  const int col = g->modelo()->columna("CNDE_CREDITOS");
  g->scrollTo(g->model()->index(0, col));
  QApplication::processEvents();
  QLabel* suma = g->suma("CNDE_CREDITOS");
  ASSERT_TRUE(suma);
  EXPECT_EQ(suma->x(), g->frameWidth() + g->columnViewportPosition(col));
  EXPECT_LE(suma->geometry().right(), g->pie()->width());
  EXPECT_TRUE(suma->isVisible());
  EXPECT_EQ(w->siguiente_item_local(), 2);
  EXPECT_EQ(w->siguiente_item_niif(), 100002);
  EXPECT_EQ(w->ENomcuenta->text(), "CAJA PRINCIPAL");
  w->PageControl1->setCurrentIndex(1);
  EXPECT_TRUE(w->libro_niif());
  EXPECT_EQ(grilla()->model()->rowCount(), 2);
  EXPECT_TRUE(kv::ui::mnemonicos_repetidos(w).empty());
}

TEST_F(Revision, CuentaElegidaConInterrogacionF5CuadraYF2Graba) {
  ASSERT_TRUE(abrir());
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("No puede grabar un comprobante descuadrado"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(lineas_guardadas(false), 2);

  // "?4295" opens the local chart on the first account under 4295; the user goes down to 429581 and takes it.
  QString primera;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* c = dlg->findChild<Tfcuentas*>();
    if (!c) return int(QDialog::Rejected);
    primera = c->codigo_actual();
    EXPECT_TRUE(c->SBBorrar->isHidden()) << "a picker cannot delete";
    c->DBGrid1->setFocus();
    QTest::keyClick(c->DBGrid1, Qt::Key_Down);
    QTest::keyClick(c->DBGrid1, Qt::Key_Return);
    return resultado(dlg);
  });
  nueva_linea();
  EXPECT_EQ(w->CContadetalle->valor("CNDE_ITEM").toInt(), 3);
  celda(2, "CNDE_CUENTA", "?4295");
  EXPECT_EQ(primera, "4295");
  EXPECT_EQ(en_grilla(2, "CNDE_CUENTA"), "429581");
  EXPECT_TRUE(fdmcnt->cuenta_elegida.isEmpty()) << "the hand-over is cleared after use";
  EXPECT_EQ(w->ENomcuenta->text(), "AJUSTE AL PESO");

  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_EQ(en_grilla(2, "CNDE_CREDITOS"), "1,000.00");
  EXPECT_EQ(w->CContadetalle->decimal("CNDE_DEBITOS"), Decimal());
  QTest::keyClick(w, Qt::Key_F5);  // a line with an amount is left alone
  EXPECT_EQ(en_grilla(2, "CNDE_CREDITOS"), "1,000.00");

  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(lineas_guardadas(false), 3);
  EXPECT_EQ(uno("SELECT CNDE_CREDITOS FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 3").value<Decimal>(),
            d("1000"));
  // The document's voucher stays until the caller's CONTABILIZA_PENDIENTE replaces it with the reviewed entry.
  const QVariant clave =
      uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = 777");
  EXPECT_EQ(lineas_comprobante(), 2);
  sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)");
  EXPECT_EQ(uno("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = 777"), clave);
  EXPECT_EQ(lineas_comprobante(), 3);
}

// The NIIF tab shown first and no NIIF line: F2 still checks the local book, shows it, and stores nothing; the
// document keeps its voucher.
TEST_F(Revision, F2RevisaAmbosLibrosSeaCualSeaLaPestana) {
  sql("DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM >= 100000");
  for (auto [propiedad, valor] :
       {std::pair{"GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "INTERFAZ"},
        std::pair{"MOSTRAR VENTANAS 2649 O NIIF INICIALMENTE AL REGISTRAR COMPROBANTES Y HACER CONSULTAS", "NIIF"}})
    sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', ?, ?)",
        {QString(propiedad), QString(valor)});
  fdm->cargue_configuracion();
  ASSERT_TRUE(abrir());
  ASSERT_TRUE(w->libro_niif());
  EXPECT_EQ(grilla()->model()->rowCount(), 0);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("No puede grabar un comprobante descuadrado"));
  EXPECT_FALSE(w->libro_niif()) << "the book that does not balance is shown";
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(uno("SELECT CNDE_CREDITOS FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 2").value<Decimal>(),
            d("99000"));
  EXPECT_EQ(lineas_comprobante(), 2) << "the document's voucher as it was";

  // Balanced, but the posting refuses the entry (its voucher prefix is gone): the old voucher still stands.
  celda(1, "CNDE_CREDITOS", "100000");
  sql("UPDATE CONTABILIZACION SET CNTB_PREFCNT = 'ZZ' WHERE CNTB_ID = 50");
  e.dialogos.limpiar_registro();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(w->result(), QDialog::Accepted) << e.dialogos.textos().join("|").toStdString();
  EXPECT_THROW(sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)"), kv::DbError);
  EXPECT_EQ(lineas_comprobante(), 2);
  sql("UPDATE CONTABILIZACION SET CNTB_PREFCNT = 'RC' WHERE CNTB_ID = 50");
  sql("EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(50)");
  EXPECT_EQ(lineas_comprobante(), 2);
  EXPECT_EQ(uno("SELECT SUM(D.CODE_CREDITO) FROM COMPROBANTE_DETALLE D JOIN COMPROBANTE_ENCABEZADO E ON "
                "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = 777")
                .value<Decimal>(),
            d("100000"));
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_DETALLE_NIIF D JOIN COMPROBANTE_ENCABEZADO E ON "
                "E.ENCO_CONSEC = D.ENCO_CONSEC WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = 777")
                .toInt(),
            0)
      << "the reviewed entry has no NIIF lines";
}

TEST_F(Revision, TerceroConComillaDesconocidoEInterrogacion) {
  ASSERT_TRUE(abrir());
  celda(0, "CNDE_TERC", "79123456");
  EXPECT_EQ(w->ENomtercero->text(), "JUAN CARLOS PEREZ GOMEZ");
  // The line is stored when the cursor leaves it; the quote key repeats its third party on the next.
  celda(1, "CNDE_TERC", "\"");
  EXPECT_EQ(en_grilla(1, "CNDE_TERC"), "79123456");

  // An unknown NIT may be created; No empties the field.
  e.dialogos.responder(false);
  celda(0, "CNDE_TERC", "999888777");
  EXPECT_TRUE(e.dialogos.vio("Tercero no encontrado. Desea crearlo?"));
  EXPECT_EQ(en_grilla(0, "CNDE_TERC"), "");

  // The picker of third parties: the user types part of the name and takes the row.
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* t = dlg->findChild<Tfterceros*>();
    if (!t) return int(QDialog::Rejected);
    t->Buscar->setFocus();
    QTest::keyClicks(t->Buscar, "TORNILLO");
    QTest::keyClick(t->Buscar, Qt::Key_Return);
    EXPECT_EQ(t->CTerceros->registros(), 1);
    t->DBGrid1->setFocus();
    QTest::keyClick(t->DBGrid1, Qt::Key_Return);
    return resultado(dlg);
  });
  celda(1, "CNDE_TERC", "?");
  EXPECT_EQ(en_grilla(1, "CNDE_TERC"), "800123456");
  EXPECT_EQ(w->ENomtercero->text(), "FERRETERIA EL TORNILLO S.A.S.");
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty()) << "the hand-over is cleared after use";
}

TEST_F(Revision, LineasRechazadasYBaseConPorcentaje) {
  ASSERT_TRUE(abrir());
  // A withholding account takes its rate once the base is typed, and the base gives the amount.
  nueva_linea();
  celda(2, "CNDE_CUENTA", "135515");
  celda(2, "CNDE_BASE", "40000");
  EXPECT_EQ(en_grilla(2, "CNDE_PORC"), "2.5000");
  EXPECT_EQ(en_grilla(2, "CNDE_DEBITOS"), "1,000.00");
  // Without a NIT the line cannot be stored: the cursor stays on it.
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_TRUE(e.dialogos.vio("Debe indicar un NIT para el movimiento."));
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CContadetalle->editando());
  EXPECT_EQ(lineas_guardadas(false), 2);
  // A wrong account is refused with the chart's message and emptied.
  e.dialogos.limpiar_registro();
  celda(2, "CNDE_CUENTA", "1105");
  EXPECT_EQ(e.dialogos.textos(), QStringList("La cuenta indicada tiene auxiliares definidos."));
  EXPECT_EQ(en_grilla(2, "CNDE_CUENTA"), "");
}

TEST_F(Revision, ElLibroNiifTambienDebeCuadrar) {
  ASSERT_TRUE(abrir());
  // Balance the local book by hand; then unbalance the NIIF one.
  celda(1, "CNDE_CREDITOS", "100000");
  w->PageControl1->setCurrentIndex(1);
  celda(1, "CNDE_CREDITOS", "90000");
  w->PageControl1->setCurrentIndex(0);
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(e.dialogos.textos(), QStringList("No puede grabar un comprobante NIIF descuadrado"));
  EXPECT_TRUE(w->libro_niif()) << "the book that does not balance is shown";
  EXPECT_TRUE(hay_comprobante());

  // The company may allow unbalanced vouchers.
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', "
      "'SI')");
  fdm->cargue_configuracion();
  QTest::keyClick(w, Qt::Key_F2);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(
      uno("SELECT CNDE_CREDITOS FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 100002").value<Decimal>(),
      d("90000"));
}

TEST_F(Revision, SinPermisoNoSeCierraSinGrabar) {
  ASSERT_TRUE(abrir());
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_EQ(e.dialogos.textos(), QStringList("Es necesario grabar el comprobante para poder cerrar"));
  EXPECT_TRUE(w->isVisible());

  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'GENERAL', "
      "'PERMITIR CERRAR LA VENTANA DE CONTABILIZACION SIN GRABAR EL COMPROBANTE', 'SI')");
  fdm->cargue_configuracion();
  delete w.data();
  ASSERT_TRUE(abrir());
  celda(0, "CNDE_CONC", "CAMBIO");
  e.dialogos.limpiar_registro();
  e.dialogos.responder(true);
  w->setFocus();
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(e.dialogos.vio("Desea salir del comprobante y perder los movimientos que no ha grabado?"));
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(uno("SELECT CNDE_CONC FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM = 1").isNull());
}

TEST_F(Revision, SinRevisionSeGrabaSolaONoSeMuestra) {
  // Balanced entry, no review asked: the window stores itself and closes.
  sql("UPDATE CONTABILIZACION_DET SET CNDE_CREDITOS = 100000 WHERE CNTB_ID = 50 AND CNDE_ITEM = 2");
  ASSERT_TRUE(abrir(false));
  QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 2000);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_TRUE(hay_comprobante()) << "replaced only by the caller's CONTABILIZA_PENDIENTE";
  delete w.data();

  // No local line and no review: nothing to show.
  sql("DELETE FROM CONTABILIZACION_DET WHERE CNTB_ID = 50 AND CNDE_ITEM < 100000");
  EXPECT_EQ(abrir(false), nullptr);
  EXPECT_EQ(fdm->id_doc_contab, 0);
}

// A picker left with Esc and then the line's edit cancelled: the line and the names beside it are the stored ones.
TEST_F(Revision, PickerCanceladoYEscDejanLaLineaComoEstaba) {
  ASSERT_TRUE(abrir());
  e.dialogos.al_ejecutar([](QDialog*) { return int(QDialog::Rejected); });
  celda(0, "CNDE_CUENTA", "?");
  EXPECT_TRUE(w->CContadetalle->editando());
  QApplication::setActiveWindow(w);  // back from the picker
  grilla()->setFocus();
  QTest::keyClick(grilla(), Qt::Key_Escape);
  EXPECT_FALSE(w->CContadetalle->editando());
  EXPECT_EQ(en_grilla(0, "CNDE_CUENTA"), "11050501");
  EXPECT_EQ(w->ENomcuenta->text(), "CAJA PRINCIPAL");
  EXPECT_TRUE(w->isVisible());
}

// F9 drives the template search with the entry's voucher type; the chosen template replaces the lines of the book
// in view (after asking), each line's concept going to the header. The asset box's button opens the asset picker,
// whose Enter hands the asset to the line.
TEST_F(Revision, F9TraeLaPlantillaAlLibroEnVista) {
  sql("INSERT INTO PLANTILLA_ENCABEZADO (PLAN_ID, TICO_COD, PRCO_PREF, PLAN_CONCEPTO) VALUES (7, 'RC', 'RC', "
      "'RECAUDO')");
  sql("INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, PLDE_CREDITOS) "
      "VALUES (7, 1, '11050501', 'RECAUDO CAJA', 500, 0)");
  sql("INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, PLDE_CREDITOS, "
      "TERC_NIT) VALUES (7, 2, '130505', 'RECAUDO CLIENTE', 0, 500, '800123456')");
  ASSERT_TRUE(abrir());
  QStringList listadas;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* b = d->findChild<Tfbuscplantilla*>();
    if (!b) return int(QDialog::Rejected);
    for (int i = 0; i < b->QPlantilla->registros(); ++i)
      listadas << kv::texto_valor(b->QPlantilla->valor(i, "PLAN_ID"));
    b->DBGrid1->setFocus();
    QTest::keyClick(b->DBGrid1, Qt::Key_Return);
    return resultado(d);
  });
  e.dialogos.responder(true);
  QTest::keyClick(w, Qt::Key_F9);
  EXPECT_EQ(listadas, QStringList("7")) << "the entry's type only";
  EXPECT_TRUE(e.dialogos.vio("Al traer la plantilla perderá los movimientos digitados en el comprobante, Continuar?"));
  EXPECT_TRUE(fdmcnt->plantilla_elegida.isEmpty());
  ASSERT_EQ(grilla()->model()->rowCount(), 2);
  EXPECT_EQ(en_grilla(0, "CNDE_CUENTA"), "11050501");
  EXPECT_EQ(en_grilla(1, "CNDE_TERC"), "800123456");
  EXPECT_EQ(w->DBEdit5->text(), "RECAUDO CLIENTE");
  w->mostrar_libro(true);
  EXPECT_EQ(grilla()->model()->rowCount(), 2) << "the NIIF book as it was";

  // The asset picker runs modally with its other doors hidden; Enter on an asset hands it to the line.
  QStringList visibles;
  e.dialogos.al_ejecutar([&](QDialog* d) {
    auto* a = d->findChild<Tfactivos*>();
    if (!a) return int(QDialog::Rejected);
    for (auto* b : a->findChildren<QPushButton*>())
      if (!b->isHidden()) visibles << b->text();
    const int fila = a->QActivos->localizar("ACFJ_COD", "COMP-002") ? a->QActivos->posicion() : -1;
    a->DBGrid1->setFocus();
    a->DBGrid1->setCurrentIndex(a->DBGrid1->model()->index(fila, 0));
    QTest::keyClick(a->DBGrid1, Qt::Key_Return);
    return resultado(d);
  });
  w->SBActivo->click();
  EXPECT_EQ(visibles, QStringList({"Buscar", "Selecciona", "Esc:Salir"}));
  EXPECT_EQ(w->EActivo->text(), "COMP-002");
  EXPECT_EQ(w->EDescactivo->text(), "IMPRESORA DE TIRILLAS MOSTRADOR NORTE");
  EXPECT_EQ(kv::texto_valor(w->CContadetalle->valor("CNDE_ARTICULO")).trimmed(), "COMP-002");
  EXPECT_TRUE(fdmcnt->activo_elegido.isEmpty());
  EXPECT_TRUE(w->isVisible());
  // Esc in the picker changes nothing.
  e.dialogos.al_ejecutar([&](QDialog* d) {
    if (auto* a = d->findChild<Tfactivos*>()) QTest::keyClick(a->DBGrid1, Qt::Key_Escape);
    return resultado(d);
  });
  w->SBActivo->click();
  EXPECT_EQ(w->EActivo->text(), "COMP-002");
}

TEST_F(Revision, UnTerceroDesconocidoSeCreaConSuNitYVuelveALaLinea) {
  ASSERT_TRUE(abrir());
  e.dialogos.responder(true);
  QString entregado;
  e.dialogos.al_ejecutar([&](QDialog* dlg) {
    auto* n = dlg->findChild<Tfnvotercero*>();
    if (!n) return int(QDialog::Rejected);
    entregado = n->ENit->text();
    n->ENombre->setFocus();
    QTest::keyClicks(n->ENombre, "TERCERO NUEVO DE LA REVISION");
    QTest::keyClick(n->ENombre, Qt::Key_F2);
    return resultado(dlg);
  });
  celda(0, "CNDE_TERC", "999888777");
  EXPECT_TRUE(e.dialogos.vio("Tercero no encontrado. Desea crearlo?"));
  EXPECT_EQ(entregado, "999888777");
  EXPECT_EQ(uno("SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = '999888777'").toString(),
            "TERCERO NUEVO DE LA REVISION");
  EXPECT_EQ(fdm->barra()->texto(), "El tercero 999888777 TERCERO NUEVO DE LA REVISION quedó grabado.");
  EXPECT_EQ(en_grilla(0, "CNDE_TERC"), "999888777");
  EXPECT_EQ(w->ENomtercero->text(), "TERCERO NUEVO DE LA REVISION");
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty()) << "the line took the hand-over: no window activated later finds it";
}

// The voucher lines' rules in both grids of the review: a new line typed with the keys is refused with the
// account's message when the navigator moves off it, and stays in edit; Esc then drops it. A line left without account
// and amount is dropped without a word.
TEST_F(Revision, ReglasDeLineaEnAmbosLibros) {
  struct Caso {
    bool niif;
    const char *cuenta, *nit, *proyecto, *centro, *base, *debito;
    QString mensaje;
  };
  const Caso casos[] = {
      {false, "130505", "", "", "", "", "500", "Debe indicar un NIT para el movimiento."},
      {true, "130505", "", "", "", "", "500", "Debe indicar un NIT para el movimiento."},
      {false, "516020", "", "", "", "", "500", "Debe indicar un Proyecto-Centro para el movimiento."},
      {true, "516020", "", "01", "", "", "500", "Debe indicar un Proyecto-Centro para el movimiento."},
      {false, "135515", "79123456", "", "", "", "500", "Debe indicar una base para el movimiento."},
      {false, "11050501", "", "", "", "", "",
       "Debe indicar un valor débito o crédito para la cuenta 11050501 o eliminar el registro completo."},
      {true, "", "", "", "", "", "500", "Debe indicar una cuenta para el movimiento."},
      {false, "1105", "", "", "", "", "500", "Debe indicar una cuenta para el movimiento."},
      {true, "1105", "", "", "", "", "", ""},
  };
  ASSERT_TRUE(abrir());
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cuenta) + (c.niif ? " NIIF" : " local") + " -> " + c.mensaje.toStdString());
    w->mostrar_libro(c.niif);
    nueva_linea();
    ASSERT_TRUE(w->CContadetalle->editando());
    const int fila = grilla()->currentIndex().row();
    e.dialogos.limpiar_registro();
    const std::pair<const char*, const char*> celdas[] = {{"CNDE_CUENTA", c.cuenta}, {"CNDE_TERC", c.nit},
                                                          {"CNDE_PROY", c.proyecto}, {"CNDE_CENTRO", c.centro},
                                                          {"CNDE_BASE", c.base},     {"CNDE_DEBITOS", c.debito}};
    for (auto [campo, valor] : celdas)
      if (*valor) celda(fila, campo, valor);
    if (QString(c.cuenta) == "1105") {
      // An account with sub-accounts is refused as typed and emptied.
      EXPECT_EQ(e.dialogos.textos(), QStringList(c.niif ? "La cuenta NIIF indicada tiene auxiliares definidos."
                                                        : "La cuenta indicada tiene auxiliares definidos."));
      EXPECT_EQ(en_grilla(fila, "CNDE_CUENTA"), "");
      e.dialogos.limpiar_registro();
    }
    EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
    grilla()->navegador()->Anterior->click();
    const bool rechazada = !c.mensaje.isEmpty();
    EXPECT_EQ(e.dialogos.textos(), rechazada ? QStringList(c.mensaje) : QStringList());
    EXPECT_EQ(w->CContadetalle->editando(), rechazada);
    if (!rechazada) continue;
    grilla()->setFocus();
    QTest::keyClick(grilla(), Qt::Key_Escape);
    EXPECT_FALSE(w->CContadetalle->editando());
  }
  EXPECT_EQ(lineas_guardadas(false), 2);
  EXPECT_EQ(lineas_guardadas(true), 2);
}

// The voucher editor's rules the review follows now: an account that asks for a third party takes the last stored
// line's as soon as it is typed; a centre must exist, and with the branch filter be of the user's branch or of
// every branch; the base minimum and rate of a NIIF account come from the NIIF chart.
TEST_F(Revision, TerceroPorDefectoCentrosDeLaAgenciaYBaseNiif) {
  sql("UPDATE OR INSERT INTO CONFIGURACION VALUES ('CONTABILIDAD', 'COMPROBANTES', "
      "'FILTRAR CENTROS DE COSTO POR AGENCIA', 'SI')");
  sql("UPDATE CUENTAS_NIIF SET CUEN_BASEMIN = 1000, CUEN_PORC = 4 WHERE CUEN_COD = '135515'");
  fdm->cargue_configuracion();
  fdm->sucursal = 2;
  ASSERT_TRUE(abrir());
  celda(0, "CNDE_TERC", "79123456");
  nueva_linea();
  celda(2, "CNDE_CUENTA", "130505");
  EXPECT_EQ(en_grilla(2, "CNDE_TERC"), "79123456") << "the NIT of the line stored last";
  EXPECT_EQ(w->ENomtercero->text(), "JUAN CARLOS PEREZ GOMEZ");

  e.dialogos.limpiar_registro();
  celda(2, "CNDE_PROY", "02");
  celda(2, "CNDE_CENTRO", "01");
  EXPECT_EQ(e.dialogos.textos(), QStringList("Centro-subcentro no encontrado.")) << "a centre of branch 1";
  EXPECT_EQ(en_grilla(2, "CNDE_CENTRO"), "");
  e.dialogos.limpiar_registro();
  celda(2, "CNDE_CENTRO", "77");
  EXPECT_EQ(e.dialogos.textos(),
            QStringList({"Centro de costos 02-77 no encontrado.", "Proyecto-Centro 02-77 no encontrado."}));
  EXPECT_EQ(en_grilla(2, "CNDE_CENTRO"), "");
  e.dialogos.limpiar_registro();
  celda(2, "CNDE_PROY", "01");
  celda(2, "CNDE_CENTRO", "02");
  EXPECT_TRUE(e.dialogos.textos().isEmpty()) << e.dialogos.textos().join("|").toStdString();
  EXPECT_EQ(en_grilla(2, "CNDE_CENTRO"), "02");
  fdm->sucursal = 0;
  celda(2, "CNDE_DEBITOS", "1000");

  // NIIF: below the NIIF chart's minimum no rate is taken; from it on, the NIIF rate; a negative base credits.
  w->mostrar_libro(true);
  nueva_linea();
  celda(2, "CNDE_CUENTA", "135515");
  celda(2, "CNDE_BASE", "999");
  EXPECT_EQ(en_grilla(2, "CNDE_PORC"), "");
  celda(2, "CNDE_BASE", "-1000.25");
  EXPECT_EQ(en_grilla(2, "CNDE_PORC"), "4.0000");
  EXPECT_EQ(en_grilla(2, "CNDE_CREDITOS"), "40.01");
  EXPECT_EQ(en_grilla(2, "CNDE_DEBITOS"), "0.00");
}

}  // namespace
