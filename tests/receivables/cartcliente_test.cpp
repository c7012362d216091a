// The customer's receivables statement on the demo customer DISTRIBUIDORA EL PORVENIR (830111222, branches 01 and
// 02) at the cut-off 2026/12/17: its rows, sums, ageing and credit, the advances a user without CARTERA 5 never
// sees, each document's view by type, the picker's fields, the batch of several rows and maintenance mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmter.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "receivables/cartcliente.h"
#include "receivables/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

using kv::test::abiertas;
using kv::test::Entorno;

namespace {

const QString kNit = "830111222";

// A view that is not this area's: it notes which window was asked for with which key, as a user would see it open.
void registrar_vista(const QString& clase, QString* campo) {
  kv::registrar_ventana(clase, clase, [clase, campo](QWidget*) -> QWidget* {
    abiertas() << clase + " " + *campo;
    campo->clear();
    return nullptr;
  });
}

class Estado : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_receivables();
    fdm->hoy = [] { return QDate(2026, 12, 17); };
    abiertas().clear();
  }
  void TearDown() override { delete ventana; }

  Tfcartcliente* abrir() {
    fdmter->nit_elegido = kNit;
    ventana = qobject_cast<Tfcartcliente*>(kv::crear_ventana("Tfcartcliente"));
    if (ventana) ventana->show();
    return ventana;
  }
  QStringList columna(const QString& campo) const {
    QStringList r;
    for (int i = 0; i < ventana->CCartera->registros(); ++i) r << ventana->CCartera->valor(i, campo).toString();
    return r;
  }
  void acceso_anticipos() {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
                 "VALUES ('CAJERO', 'CARTERA', 5, 'S')");
  }
  bool ir_a(int tipo) { return ventana->CCartera->localizar("TIPO", tipo); }

  std::unique_ptr<Entorno> e;
  QPointer<Tfcartcliente> ventana;
};

TEST_F(Estado, MuestraLosDocumentosAbiertosConSumasEdadesYCupo) {
  acceso_anticipos();
  ASSERT_TRUE(abrir());
  EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
  EXPECT_EQ(ventana->Nombre->text(), "DISTRIBUIDORA EL PORVENIR S.A.S.");
  EXPECT_EQ(ventana->Fecha->date(), QDate(2026, 12, 17));
  EXPECT_EQ(ventana->Suc->count(), 3);
  EXPECT_EQ(ventana->Suc->currentData().toString(), "0");
  // The fully financed invoice FV 00000304 is not open; its three instalments are.
  EXPECT_EQ(columna("NUMERO"), QStringList({"00000301", "00000101", "00000102", "00000103", "00000302", "000301",
                                            "000301", "000301", "00000303", "000301"}));
  EXPECT_EQ(ventana->DBGridEh1->suma("SALDO")->text(), "798,500.00");
  EXPECT_EQ(ventana->DBGridEh1->suma("RTFTE")->text(), "2,500.00");
  EXPECT_EQ(ventana->Cupo->text(), "3,000,000.00");
  EXPECT_EQ(ventana->Disponible->text(), "2,201,500.00");
  kv::TablaGrilla t = ventana->DBGridEh1->tabla(false);
  EXPECT_EQ(t.titulos, QStringList({"Tipo", "Pref.", "Número", "Fecha", "Vence", "Días", "Cobr.", "Ret.fuente",
                                    "Ret.IVA", "Ret.ICA", "Ret.CREE", "Dto. Finan.", "Saldo", "Convenio", "Nota"}));
  EXPECT_EQ(t.filas[0][14].texto, "PROMETE PAGAR EL VIERNES");

  // Ageing: the balance falls in one bucket by the days past due (108 days: more than 90).
  ventana->CBEdades->click();
  t = ventana->DBGridEh1->tabla(false);
  EXPECT_EQ(t.titulos.mid(7),
            QStringList({"Saldo", "Convenio", "Nota", "Corriente", "Treinta", "Sesenta", "Noventa", "Más de 90"}));
  EXPECT_EQ(ventana->DBGridEh1->suma("CORRIENTE")->text(), "178,500.00");
  EXPECT_EQ(ventana->DBGridEh1->suma("TREINTA")->text(), "382,000.00");
  EXPECT_EQ(ventana->DBGridEh1->suma("SESENTA")->text(), "119,000.00");
  EXPECT_EQ(ventana->DBGridEh1->suma("NOVENTA")->text(), "0.00");
  EXPECT_EQ(ventana->DBGridEh1->suma("MAS")->text(), "119,000.00");
  EXPECT_TRUE(ventana->DBGridEh1->suma("RTFTE")->isHidden());

  // One branch; the cut-off moved back leaves out what came later.
  ventana->Suc->setCurrentIndex(ventana->Suc->findData("02"));
  EXPECT_EQ(columna("NUMERO"), QStringList({"00000302", "000301", "000301"}));
  EXPECT_EQ(ventana->DBGridEh1->suma("SALDO")->text(), "268,000.00");
  ventana->Fecha->setDate(QDate(2026, 11, 29));
  EXPECT_EQ(columna("NUMERO"), QStringList({"00000302"}));

  // Orders still to be invoiced come in with the box, and go out again.
  ventana->Suc->setCurrentIndex(0);
  ventana->Fecha->setDate(QDate(2026, 12, 17));
  ventana->CBPedidos->click();
  EXPECT_EQ(columna("TIPO").count("34"), 2);
  ventana->CBPedidos->click();
  EXPECT_EQ(columna("TIPO").count("34"), 0);
}

TEST_F(Estado, SinElAccesoCartera5LosAnticiposNoEntranNiEnTotalesNiEnElRecordatorio) {
  ASSERT_TRUE(abrir());
  EXPECT_FALSE(columna("TIPO").contains("45"));
  EXPECT_EQ(ventana->DBGridEh1->suma("SALDO")->text(), "848,500.00");
  EXPECT_EQ(ventana->recordatorio(false).filas.size(), 9u);
  EXPECT_EQ(ventana->recordatorio(false).total->toGrouped(2), "848,500.00");
  // The credit limit is the customer's, advances included, and may go below zero.
  kv::ejecutar(fdm->Ketrova, "UPDATE CLIENTES SET CLIE_CUPO = 500000 WHERE TERC_NIT = ?", {kNit});
  delete ventana;
  ASSERT_TRUE(abrir());
  EXPECT_EQ(ventana->Disponible->text(), "-298,500.00");
}

TEST_F(Estado, ConsultarAbreLaVistaDeCadaTipo) {
  acceso_anticipos();
  registrar_vista("Tfconsfactventa", &fdmfact->id_factura);
  registrar_vista("Tfconsremision", &fdmfact->id_remision);
  registrar_vista("Tfconsdevolucion", &fdmfact->id_devolucion);
  registrar_vista("Tfconspedido", &fdmfact->id_pedido);
  registrar_vista("Tfconsnotadebicar", &fdmcar->id_notadb);
  registrar_vista("Tfconsnotacredcar", &fdmcar->id_notacr);
  registrar_vista("Tfconsanticipocar", &fdmcar->id_anticipo);
  registrar_vista("Tfconscausacredito", &fdmfact->id_credito);
  registrar_vista("Tfconsdevolucioncheque", &fdmbnc->id_devolcheq);
  // A delivery note and a sales return of the customer in the ledger, and a row of a type without a view.
  for (int tipo : {32, 33, 43})
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, "
                 "MVCL_FECHA, MVCL_TIPOMOV, MVCL_IDMOV, MVCL_DEBITO) VALUES (?, 900, 'X', '000900', ?, "
                 "DATE '2026-12-10', ?, 900, 1000)",
                 {tipo, kNit, tipo});
  ASSERT_TRUE(abrir());
  ventana->CBPedidos->click();
  struct Caso {
    int tipo;
    QString abre;
  };
  const std::vector<Caso> casos = {{31, "Tfconsfactventa 301"},        {32, "Tfconsremision 900"},
                                   {33, "Tfconsdevolucion 900"},       {34, "Tfconspedido 301"},
                                   {41, "Tfconsnotadebicar 301"},      {42, "Tfconsnotacredcar 301"},
                                   {45, "Tfconsanticipocar 301"},      {49, "Tfconscausacredito 301"},
                                   {77, "Tfconsdevolucioncheque 301"}, {43, ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    abiertas().clear();
    ASSERT_TRUE(ir_a(c.tipo));
    QTest::keyClick(ventana, Qt::Key_F4);
    EXPECT_EQ(abiertas(), c.abre.isEmpty() ? QStringList() : QStringList{c.abre});
  }
  // An instalment whose credit is gone.
  ASSERT_TRUE(ir_a(49));
  kv::ejecutar(fdm->Ketrova, "UPDATE CREDITO_CARTERA_CUOTAS SET CRCC_IDCUOTA = 999 WHERE CRCC_IDCUOTA = ?",
               {ventana->CCartera->entero("ID")});
  abiertas().clear();
  ventana->SBConsultar->click();
  EXPECT_TRUE(abiertas().isEmpty());
  EXPECT_TRUE(e->dialogos.vio(QString::fromUtf8("No se econtró el crédito para esa cuota")));
  // With no document the button does nothing, and its action tells and closes the window.
  ventana->Fecha->setDate(QDate(2026, 1, 1));
  EXPECT_FALSE(ventana->SBConsultar->isEnabled());
  QTest::keyClick(ventana, Qt::Key_F4);
  EXPECT_FALSE(e->dialogos.vio("No Existe un Documento a Consultar"));
  ventana->SBConsultarClick();
  EXPECT_TRUE(e->dialogos.vio("No Existe un Documento a Consultar"));
  QApplication::processEvents();
  EXPECT_TRUE(ventana.isNull() || ventana->isHidden());
}

TEST_F(Estado, EnterEscribeLosCincoCamposDelSelectorYCierra) {
  ASSERT_TRUE(abrir());
  ventana->DBGridEh1->setFocus();
  ASSERT_TRUE(ir_a(41));
  // While the filter row shows, Enter is the filter's.
  ventana->CBFiltros->click();
  QTest::keyClick(ventana->DBGridEh1, Qt::Key_Return);
  EXPECT_TRUE(fdm->numero_doc_elegido.isEmpty());
  ventana->CBFiltros->click();
  ventana->DBGridEh1->setFocus();
  QTest::keyClick(ventana->DBGridEh1, Qt::Key_Return);
  EXPECT_EQ(fdm->nombre_tipo_elegido, "NDCLIE");
  EXPECT_EQ(fdm->prefijo_doc_elegido, "ND");
  EXPECT_EQ(fdm->numero_doc_elegido, "000301");
  EXPECT_EQ(fdm->id_doc, "301");
  EXPECT_EQ(fdm->tipo_doc_elegido, "41");
  QApplication::processEvents();
  EXPECT_TRUE(ventana.isNull() || ventana->isHidden());
}

TEST_F(Estado, VariosFilasSonUnLoteDeItems0a2) {
  ASSERT_TRUE(abrir());
  kv::Grilla* g = ventana->DBGridEh1;
  g->setFocus();
  g->clearSelection();
  for (int fila : {4, 0, 8})
    g->selectionModel()->select(g->model()->index(fila, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(ventana, Qt::Key_F5);
  const int lote = fdm->lote_documentos_elegidos;
  ASSERT_GT(lote, 0);
  auto f =
      kv::filas(fdm->Ketrova,
                "SELECT CEFA_ITEM, CEFA_TIPOORI, CEFA_IDORI, CEFA_TIPODES FROM CONSOLIDE_FALTANTES ORDER BY CEFA_ID, "
                "CEFA_ITEM");
  ASSERT_EQ(f.size(), 3u) << "one batch";
  QStringList filas;
  for (const auto& r : f)
    filas << QString("%1:%2/%3>%4").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt());
  EXPECT_EQ(filas, QStringList({"0:31/301>61", "1:31/302>61", "2:31/303>61"}));
  EXPECT_EQ(kv::valor_unico(fdm->Ketrova, "SELECT MIN(CEFA_ID) FROM CONSOLIDE_FALTANTES").toInt(), lote);
  QApplication::processEvents();
  EXPECT_TRUE(ventana.isNull() || ventana->isHidden());
}

TEST_F(Estado, EnModoMantenimientoEnterYF5NoActuan) {
  fdm->modo_mantenimiento = true;
  ASSERT_TRUE(abrir());
  fdm->modo_mantenimiento = false;
  EXPECT_TRUE(ventana->SBSeleccion->isHidden());
  EXPECT_TRUE(ventana->SBVarios->isHidden());
  ventana->DBGridEh1->setFocus();
  ventana->DBGridEh1->selectAll();
  QTest::keyClick(ventana->DBGridEh1, Qt::Key_Return);
  QTest::keyClick(ventana, Qt::Key_F5);
  QTest::keyClick(ventana, Qt::Key_F6);
  QTest::keyClick(ventana, Qt::Key_F7);  // no provisional receipt behind any row
  EXPECT_TRUE(fdm->numero_doc_elegido.isEmpty());
  EXPECT_EQ(fdm->lote_documentos_elegidos, 0);
  EXPECT_TRUE(kv::filas(fdm->Ketrova, "SELECT 1 FROM CONSOLIDE_FALTANTES").empty());
  EXPECT_FALSE(ventana->isHidden());
  // Closing clears the picker flag and the branch hand-over.
  fdmcar->seleccion_cartera = true;
  fdmter->sucursal_cliente = "02";
  QTest::keyClick(ventana, Qt::Key_Escape);
  EXPECT_FALSE(fdmcar->seleccion_cartera);
  EXPECT_TRUE(fdmter->sucursal_cliente.isEmpty());
}

}  // namespace
