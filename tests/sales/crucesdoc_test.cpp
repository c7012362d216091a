// The cross-references window: the crossings of a document in both directions, newest first, the destination
// types offered for each kind of document, opening a crossed document, the pending list of orders, quotations and
// delivery notes with their stock, and the e-mail of the pending items.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "customers/enviocorreo.h"
#include "customers/registro.h"
#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/ventanas_prueba.h"
#include "ui/grilla.h"

using kv::test::abiertas;
using kv::test::Entorno;

namespace {

class Cruces : public ::testing::Test {
 protected:
  void SetUp() override {
    e = std::make_unique<Entorno>();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    kv::registrar_ventanas_sales();
  }
  void TearDown() override { delete ventana; }

  void cruce(int tipoori, int idori, int tipodes, int iddes) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO CONSOLIDADO_FALTANTES (COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, COFA_IDDES) "
                 "VALUES (?, ?, ?, ?)",
                 {tipoori, idori, tipodes, iddes});
  }

  Tfcrucesdoc* abrir(const QString& tipo, const QString& id) {
    fdm->tipo_doc = tipo;
    fdm->id_doc = id;
    ventana = qobject_cast<Tfcrucesdoc*>(kv::crear_ventana("Tfcrucesdoc"));
    if (ventana) {
      ventana->hoy = [] { return QDate(2026, 11, 17); };
      ventana->show();
    }
    return ventana;
  }

  QStringList combo() const {
    QStringList r;
    for (int i = 0; i < ventana->LoDocum->count(); ++i) r << ventana->LoDocum->itemText(i);
    return r;
  }

  std::unique_ptr<Entorno> e;
  QPointer<Tfcrucesdoc> ventana;
};

TEST_F(Cruces, CrucesEnAmbosSentidosMasRecientesPrimero) {
  // Invoice 3 was made from an advance and a receipt was made from it (dates 2026/11/05 and 2026/11/20).
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, TERC_NIT) "
               "VALUES (100, 1, 'RC', '000010', 'S', DATE '2026-11-20', '900555777')");
  cruce(45, 1, 31, 3);
  cruce(31, 3, 61, 100);
  cruce(31, 3, 61, 100);  // several lines of the same crossing are one row
  ASSERT_TRUE(abrir("31", "3"));
  EXPECT_TRUE(fdm->tipo_doc.isEmpty());
  EXPECT_TRUE(fdm->id_doc.isEmpty());
  EXPECT_EQ(ventana->size(), QSize(900, 420));
  kv::TablaGrilla t = ventana->DBGridEh1->tabla(false);
  EXPECT_EQ(t.titulos, QStringList({"Tipo doc.", "Prefijo", "Número", "Fecha", "Uso/Origen"}));
  ASSERT_EQ(t.filas.size(), 2u);
  auto textos = [&](int f) {
    QStringList r;
    for (const auto& c : t.filas[f]) r << c.texto;
    return r;
  };
  EXPECT_EQ(textos(0), QStringList({"RECIBO", "RC", "000010", "2026/11/20", "USO"}));
  EXPECT_EQ(textos(1), QStringList({"ANTCLIE", "0000", "000001", "2026/11/05", "ORIGEN"}));

  // 'S' gives only where the document came from.
  auto origenes = kv::filas(fdm->Ketrova, "SELECT TIPODES, ID FROM cruces_documentos(31, 3, 'S')");
  ASSERT_EQ(origenes.size(), 1u);
  EXPECT_EQ(origenes[0][0].toInt(), 45);
}

TEST_F(Cruces, TiposDeDestinoSegunElDocumento) {
  struct Caso {
    QString tipo;
    QStringList combo;
    int leido;
  } casos[] = {
      {"31", {"REMISION A CLIENTE"}, 32},
      {"32", {"FACTURA DE VENTA"}, 31},
      {"11", {"ORDEN DE MERCANCIA"}, 18},
      {"13", {"ORDEN DE MERCANCIA"}, 18},
      {"34", {"FACTURA DE VENTA", "REMISION A CLIENTE"}, 31},
      {"23", {"FACTURA DE COMPRA", "REMISION DE PROVEEDOR"}, 21},
      {"61", {"COTIZACION", "FACTURA DE VENTA", "PEDIDO DE CLIENTE", "REMISION A CLIENTE"}, 31},
  };
  for (const auto& c : casos) {
    ASSERT_TRUE(abrir(c.tipo, "1"));
    EXPECT_EQ(combo(), c.combo) << c.tipo.toStdString();
    EXPECT_EQ(ventana->tipo_destino(), c.leido) << c.tipo.toStdString();
    EXPECT_EQ(ventana->LoDocum->currentText(),
              kv::valor_unico(fdm->Ketrova, "SELECT TIDO_NOMLARGO FROM TIPO_DOCUMENTO WHERE TIDO_COD = ?", {c.leido})
                  .toString())
        << "the combo shows the type the pending list was read for";
    delete ventana;
  }
  // Choosing another destination reads the pending items for it.
  ASSERT_TRUE(abrir("34", "1"));
  ventana->LoDocum->setCurrentText("REMISION A CLIENTE");
  EXPECT_EQ(ventana->tipo_destino(), 32);
}

TEST_F(Cruces, ConsultarAbreElDocumentoCruzadoPorSuTipo) {
  abiertas().clear();
  kv::registrar_ventana("Tfconsfactventa", "Tfconsfactventa", [](QWidget*) -> QWidget* {
    abiertas() << "Tfconsfactventa " + fdmfact->id_factura;
    fdmfact->id_factura.clear();
    return nullptr;
  });
  cruce(32, 7, 31, 3);
  ASSERT_TRUE(abrir("32", "7"));
  ASSERT_EQ(ventana->CCrucesdoc->registros(), 1);
  QTest::keyClick(ventana->LoDocum, Qt::Key_Return);  // Enter in the combo acts as F4
  QTest::keyClick(ventana, Qt::Key_F4);
  QTest::keyClick(ventana, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(abiertas(), QStringList({"Tfconsfactventa 3", "Tfconsfactventa 3"}));
  delete ventana;

  // A crossing of a type outside the table opens nothing; so does an empty list.
  cruce(31, 3, 61, 100);
  ASSERT_TRUE(abrir("31", "3"));
  ASSERT_TRUE(ventana->CCrucesdoc->localizar("TIPODES", 61));
  ventana->SBSelec->click();
  delete ventana;
  ASSERT_TRUE(abrir("31", "4"));
  ventana->SBSelec->click();
  EXPECT_EQ(abiertas().size(), 2);
}

// The pending list of orders, quotations and delivery notes read through the window's grid: what each line
// ordered, what is left once the documents of the chosen type took their part (a cancelled invoice takes
// nothing), and the stock (demo: 10 units of 1001 and 216 of 1002 in warehouse 01, none of 1002 in 02).
TEST_F(Cruces, PendientesConCantidadPedidaYExistencias) {
  e->como_dueno({
      "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_TOTAL) "
      "VALUES (5210, 'PE', '005210', DATE '2026-12-10', '800123456', 73200)",
      "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT, "
      "PEDE_DTOPORC) VALUES (5210, 1, '1001', '01', 'UND', 10, 2500, 0)",
      "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT, "
      "PEDE_DTOPORC) VALUES (5210, 2, '1002', '02', 'UND', 4, 12000, 10)",
      "INSERT INTO COTIZACIONES (COTI_ID, PREF_PRE, COTI_NUMERO, COTI_FECHA, TERC_NIT) "
      "VALUES (5211, 'CT', '005211', DATE '2026-12-10', '800123456')",
      "INSERT INTO COTIZACIONES_DETALLE (COTI_ID, CTDE_ITEM, ARTI_COD, CTDE_UNIDAD, CTDE_CANT, CTDE_PRUNIT) "
      "VALUES (5211, 1, '1002', 'UND', 3, 12000)",
      "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_TOTAL) "
      "VALUES (5212, 'RM', '005212', DATE '2026-12-10', '800123456', 25000)",
      "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, "
      "RVDE_PRUNIT) VALUES (5212, 1, '1001', '01', 'UND', 10, 2500)",
  });
  // Invoice 60 took 4 of the order's 1001 and all of the delivery note; cancelled invoice 6 took 3 of 1002.
  auto tomado = [](int lote, int tipoori, int idori, int iddes, const char* arti, int cant) {
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
                 "COFA_IDDES, ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (?, 1, ?, ?, 31, ?, ?, 'UND', ?)",
                 {lote, tipoori, idori, iddes, arti, cant});
  };
  tomado(5210, 34, 5210, 60, "1001", 4);
  tomado(5211, 34, 5210, 6, "1002", 3);
  tomado(5212, 32, 5212, 60, "1001", 10);

  struct Caso {
    QString tipo, id;
    QString destino;    // the combo's choice; empty: the one the window opens on
    QStringList filas;  // the grid's rows, cells joined by "|"
    const char* valor;  // SumTotal
  } casos[] = {
      {"34",
       "5210",
       "",
       {"1001|10.0000|6.0000|UND|10.0000|01|ARROZ BLANCO X 500 G",
        "1002|4.0000|4.0000|UND|0.0000|02|CAFE MOLIDO TOSTADO X 500 G"},
       "63000"},
      {"34",
       "5210",
       "REMISION A CLIENTE",
       {"1001|10.0000|10.0000|UND|10.0000|01|ARROZ BLANCO X 500 G",
        "1002|4.0000|4.0000|UND|0.0000|02|CAFE MOLIDO TOSTADO X 500 G"},
       "73000"},
      // a quotation names no warehouse: the stock of every warehouse
      {"35", "5211", "FACTURA DE VENTA", {"1002|3.0000|3.0000|UND|216.0000||CAFE MOLIDO TOSTADO X 500 G"}, "36000"},
      {"32", "5212", "", {}, "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.tipo + " " + c.destino).toStdString());
    ASSERT_TRUE(abrir(c.tipo, c.id));
    if (!c.destino.isEmpty()) ventana->LoDocum->setCurrentText(c.destino);
    kv::TablaGrilla t = ventana->DBGridEh2->tabla(false);
    EXPECT_EQ(t.titulos, QStringList({"Artículo", "Cantidad", "Pendiente", "Unidad", "Exist.", "Bod.", "Descripción"}));
    QStringList filas;
    for (const auto& f : t.filas) {
      QStringList celdas;
      for (const auto& celda : f) celdas << celda.texto.trimmed();
      filas << celdas.join("|");
    }
    EXPECT_EQ(filas, c.filas);
    EXPECT_EQ(ventana->SumTotal().toString(), c.valor);
    delete ventana;
  }
  // The pending value and DTO, TOTAL as the procedure gives them: 4 x 12,000 less 10 %.
  auto r = kv::filas(fdm->Ketrova, "SELECT DTO, TOTAL FROM FALTANTE_DOCUMENTO(34, 31, 5210) WHERE ARTI = '1002'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(kv::decimal_de(r[0][1]).toString(2), "43200.00");

  // Nothing pending: the e-mail says so and opens nothing.
  ASSERT_TRUE(abrir("32", "5212"));
  ventana->SBCorreo->click();
  EXPECT_TRUE(e->dialogos.vio("No hay pendientes para el documento."));
}

// A line worth 2,000 million less 10 % (100 units at 20 million) is figured whole: the exact product of its value
// and the discount leaves the engine's 64 bits.
TEST_F(Cruces, ValorPendienteDeUnaLineaGrande) {
  e->como_dueno({
      "INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_TOTAL) "
      "VALUES (5213, 'PE', '005213', DATE '2026-12-10', '800123456', 1800000000)",
      "INSERT INTO PEDIDOS_DETALLE (PEDI_ID, PEDE_ITEM, ARTI_COD, BODE_COD, PEDE_UNIDAD, PEDE_CANT, PEDE_PRUNIT, "
      "PEDE_DTOPORC) VALUES (5213, 1, '1002', '01', 'UND', 100, 20000000, 10)",
  });
  EXPECT_EQ(
      kv::decimal_de(kv::valor_unico(fdm->Ketrova, "SELECT TOTAL FROM FALTANTE_DOCUMENTO(34, 31, 5213)")).toString(2),
      "1800000000.00");
}

// An order's pending items name the customer's purchase order in the subject.
TEST_F(Cruces, AsuntoDelPedidoConLaOrdenDelCliente) {
  e->como_dueno(
      {"INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_ORDENCLI, PEDI_TOTAL) "
       "VALUES (77, 'PE', '000077', DATE '2026-11-17', '800123456', 'OC-4411', 1000)"});
  ASSERT_TRUE(abrir("34", "77"));
  EXPECT_EQ(ventana->asunto_correo(), "PENDIENTES POR ENTREGAR PEDIDO PE000077 ORDEN: OC-4411");
}

// The e-mail of the pending items of a delivery note made into an invoice.
TEST_F(Cruces, CorreoDePendientes) {
  e->como_dueno(
      {"INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_TOTAL) "
       "VALUES (7, 'RM', '000042', DATE '2026-11-17', '800123456', 1000)",
       "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, "
       "RVDE_PRUNIT) VALUES (7, 1, '1001', '01', 'UND', 10, 100)",
       "INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_CANT, "
       "RVDE_PRUNIT) VALUES (7, 2, '2001', '01', 'CAJX12', 4, 33.33)"});
  cruce(32, 7, 31, 3);
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
               "COFA_IDDES, ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (5220, 1, 32, 7, 31, 3, ?, ?, ?)",
               {"1001", "UND", 8});
  kv::ejecutar(fdm->Ketrova,
               "INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, COFA_TIPODES, "
               "COFA_IDDES, ARTI_COD, COFA_UNIDAD, COFA_CANTCR) VALUES (5220, 2, 32, 7, 31, 3, ?, ?, ?)",
               {"2001", "CAJX12", QVariant::fromValue(*kv::Decimal::parse("2.5"))});
  ASSERT_TRUE(abrir("32", "7"));
  // A delivery note of 1,000.00 with 250.00 still to deliver, made into invoice FV00000003.
  EXPECT_EQ(ventana->SumTotal(), kv::Decimal::fromRaw(2499950));  // 2 x 100 + 1.5 x 33.33
  EXPECT_EQ(ventana->asunto_correo(), "PENDIENTES POR ENTREGAR REMISION RM000042");
  const QString sep = "\r\n";
  const QString esperado =
      "A continuacion relacionamos los pendientes por entregar del documento REMISION RM000042"
      " con el documento FACTURA FV00000003 a la fecha :2026/11/17"
      " que actualmente tiene un porcentaje de entrega de 75.00%" +
      sep + sep + QString("ARTICULO").leftJustified(15) + "\t\t" + QString("DESCRIPCION").leftJustified(100) +
      "\t\tPENDIENTE\tUNIDAD" + sep + QString("1001").leftJustified(15) + "\t\t" +
      QString("ARROZ BLANCO X 500 G").leftJustified(100) + "\t\t2/10\t\tUND" + sep + QString("2001").leftJustified(15) +
      "\t\t" + QString("GASEOSA COLA X 400 ML").leftJustified(100) + "\t\t1.5/4\t\tCAJX12" + sep;
  EXPECT_EQ(ventana->cuerpo_correo(), esperado);

  // The button hands subject and body to the e-mail window, which opens with them from the user's mail account.
  kv::registrar_ventanas_customers();
  kv::ejecutar(fdm->Ketrova,
               "UPDATE USUARIO SET USER_EMAIL = 'caja1@empresa.co', USER_MAILSERVER = '127.0.0.1', "
               "USER_MAILUSER = 'caja1@empresa.co' WHERE USER_COD = 'CAJERO'");
  kv::guardar_clave_correo(fdm->Ketrova, "CAJERO", "clave-5521", fdm->principal().clave_usuario);
  QString asunto, cuerpo;
  bool abierta = false;
  e->dialogos.al_ejecutar([&](QDialog* d) {
    auto* w = qobject_cast<Tfenviocorreo*>(d);
    abierta = w != nullptr;
    if (w) {
      asunto = w->Asunto->text();
      cuerpo = w->Body->toPlainText();
    }
    return int(QDialog::Rejected);
  });
  ventana->SBCorreo->click();
  ASSERT_TRUE(abierta) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(asunto, "PENDIENTES POR ENTREGAR REMISION RM000042");
  EXPECT_EQ(cuerpo, QString(esperado).replace(sep, "\n"));
}

}  // namespace
