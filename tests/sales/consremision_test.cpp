// The delivery-note view driven by keys: opened from the cross-references of the order it delivered, the lines
// with net price, "Ref:" and lot expiry, the F5 and Esc panel order, the refusals, and "F11:Contabilidad" posting
// the note once (or opening its voucher).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/consremision.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

class ConsRemision : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
    acceso("FACTURACION", 31, true);
    acceso("FACTURACION", 33, true);
    conf("FACTURACION", "DOCUMENTOS", "MOSTRAR COLUMNA DE LOTE POR ITEM", "SI");
    conf("FACTURACION", "DOCUMENTOS", "PERMITIR DESCUENTOS POR ITEM", "SI");
  }
  void TearDown() override {
    delete w;
    delete cruces;
  }
  void acceso(const char* modulo, int opcion, bool si) {
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', ?, ?, ?) MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)",
                 {modulo, opcion, si ? "S" : "N"});
  }
  void conf(const QString& m, const QString& c, const QString& p, const QString& v) { e->configurar(m, c, p, v); }
  Tfconsremision* abrir(const QString& id) {
    fdmfact->id_remision = id;
    w = qobject_cast<Tfconsremision*>(kv::crear_ventana("Tfconsremision"));
    EXPECT_TRUE(fdmfact->id_remision.isEmpty());
    if (w) {
      w->resize(1300, 700);
      w->show();
      QApplication::setActiveWindow(w);
    }
    return w;
  }
  QString celda(int fila, const QString& campo) {
    const int c = w->CDetalle->nombres_campos().indexOf(campo);
    return w->DBGridEh1->model()->index(fila, c).data().toString();
  }
  void a_linea(int fila) {
    w->DBGridEh1->setFocus();
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(fila, 0));
  }
  int comprobantes(int id) {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 32 AND ENCO_IDREF = ?",
                           {id})
        .toInt();
  }

  std::unique_ptr<Entorno> e;
  QPointer<Tfconsremision> w;
  QPointer<Tfcrucesdoc> cruces;
};

// The order PE 000901 lists the delivery note that delivered it; F4 there opens this view on it.
TEST_F(ConsRemision, SeAbreDesdeLosCrucesDelPedido) {
  fdm->tipo_doc = "34";
  fdm->id_doc = "903";
  cruces = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
  ASSERT_TRUE(cruces);
  cruces->show();
  ASSERT_TRUE(cruces->CCrucesdoc->localizar("TIPODES", 32));
  QTest::keyClick(cruces, Qt::Key_F4);
  Tfconsremision* v = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<Tfconsremision*>(t)) v = c;
  for (QObject* o : cruces->findChildren<Tfconsremision*>()) v = qobject_cast<Tfconsremision*>(o);
  ASSERT_TRUE(v) << e->dialogos.textos().join(" | ").toStdString();
  w = v;
  EXPECT_EQ(w->ENumero->text(), "RM 000003");
  EXPECT_TRUE(fdmfact->id_remision.isEmpty());
}

TEST_F(ConsRemision, LineasConPrecioNetoReferenciaYVencimientoDelLote) {
  // The yoghurt's line: 1,000 less 10 %.
  kv::ejecutar(fdm->Ketrova,
               "UPDATE REMISIONES_VENTA_DETALLE SET RVDE_PRUNIT = 1000 WHERE REVT_ID = 5301 AND RVDE_ITEM = 4");
  ASSERT_TRUE(abrir("5301"));
  ASSERT_EQ(w->DBGridEh1->model()->rowCount(), 4);
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(celda(3, "PRNETO"), "900.00");
  EXPECT_FALSE(celda(3, "VLOTE").isEmpty());
  EXPECT_TRUE(celda(0, "VLOTE").isEmpty());  // no lot, no expiry
  EXPECT_EQ(w->ETotal->text(), "49,400.00");
  EXPECT_EQ(w->EIva->text(), "1,200.00");
  EXPECT_TRUE(w->LabAudit->text().startsWith("ID:5301 Registro: "));
  // The footer sums the lines under their columns; the filter row narrows them to the lines it shows.
  const auto pie = [&] {
    QStringList l;
    for (const char* c : {"RVDE_CANT", "RVDE_IVAMONTO", "RVDE_CONSUMO", "RVDE_TOTAL"})
      l << w->DBGridEh1->suma(c)->text();
    return l.join(" ");
  };
  EXPECT_TRUE(w->DBGridEh1->pie()->isVisible());
  EXPECT_EQ(pie(), "14.00 1,200.00 0.00 49,400.00");
  w->DBGridEh1->mostrar_filtros(true);
  QTest::keyClicks(w->DBGridEh1->editor_filtro("RVDE_CODBAR"), celda(3, "RVDE_CODBAR"));
  QCoreApplication::processEvents();
  EXPECT_EQ(pie(), "4.00 0.00 0.00 7,200.00");
  w->DBGridEh1->editor_filtro("RVDE_CODBAR")->clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(pie(), "14.00 1,200.00 0.00 49,400.00");
  // "Ref:": a line entered by bar code shows the article; one entered by article code its first bar code.
  a_linea(0);
  EXPECT_EQ(w->ERef->text(), "1002");
  a_linea(1);
  EXPECT_EQ(w->ERef->text(), "7701234500018");
  EXPECT_EQ(w->LDescripcion->text(), "ARROZ BLANCO X 500 G");
  EXPECT_TRUE(w->SBReplicaInv->isVisible());  // the demo replicates to its stock company
}

// F5 closes the margin panel before it opens the line panel; Esc closes the open panel, then the window.
TEST_F(ConsRemision, OrdenDePanelesConF5YEsc) {
  ASSERT_TRUE(abrir("5301"));
  QTest::keyClick(w->DBGridEh1, Qt::Key_F11, Qt::ShiftModifier);
  EXPECT_TRUE(w->GroupBox3->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
  EXPECT_FALSE(w->GroupBox3->isVisible());
  EXPECT_FALSE(w->Panel5->isVisible());
  a_linea(3);
  QTest::keyClick(w->DBGridEh1, Qt::Key_F5);
  EXPECT_TRUE(w->Panel5->isVisible());
  EXPECT_EQ(w->ELote->text(), "LF2611A");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(w->GroupBox2->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(w->GroupBox2->isVisible());
  ASSERT_TRUE(w);
  QTest::keyClick(w->DBGridEh1, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ConsRemision, RechazosAlAbrir) {
  struct Caso {
    const char* id;
    bool acceso;
    const char* mensaje;
  } casos[] = {{"5301", false, "Acceso no permitido. comuníquese con el administrador del sistema."},
               {"999", true, "No se encontró la resmisión a consultar"},
               {"", true, "No se encontró la resmisión a consultar"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    acceso("FACTURACION", 31, c.acceso);
    e->dialogos.limpiar_registro();
    EXPECT_FALSE(abrir(c.id));
    EXPECT_TRUE(e->dialogos.vio(c.mensaje)) << e->dialogos.textos().join(" | ").toStdString();
  }
}

// F11 with an interface posts the note once; a second press finds the voucher and, without the accounting
// right to open it, says so; without an interface for the prefix nothing is posted.
TEST_F(ConsRemision, ContabilidadUnaVez) {
  acceso("CONTABILIDAD", 31, false);
  ASSERT_TRUE(abrir("5301"));
  ASSERT_EQ(comprobantes(5301), 0);
  w->SBContabilidad->click();
  EXPECT_EQ(comprobantes(5301), 1) << e->dialogos.textos().join(" | ").toStdString();
  e->dialogos.limpiar_registro();
  w->SBContabilidad->click();
  EXPECT_EQ(comprobantes(5301), 1);
  EXPECT_TRUE(e->dialogos.vio("Acceso no permitido. comuníquese con el administrador del sistema."));
  delete w;

  kv::ejecutar(fdm->Ketrova, "DELETE FROM INTERFAZ_VENTAS WHERE TIDO_COD = 32");
  kv::ejecutar(fdm->Ketrova, "UPDATE REMISIONES_VENTA SET REVT_ANULADO = 'N' WHERE REVT_ID = 1");
  ASSERT_TRUE(abrir("1"));
  w->SBContabilidad->click();
  EXPECT_EQ(comprobantes(1), 0);
}

}  // namespace
