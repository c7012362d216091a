// The cross-references window: the crossings of a document in both directions, newest first, the destination
// types offered for each kind of document, opening a crossed document, the pending list not available yet, and
// the e-mail of the pending items.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "data/dataset.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "sales/crucesdoc.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

using kv::test::Entorno;

namespace {

QStringList& abiertas() {
  static QStringList a;
  return a;
}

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

TEST_F(Cruces, LaListaDePendientesAunNoEstaDisponible) {
  ASSERT_TRUE(abrir("32", "7"));
  EXPECT_EQ(fdm->barra()->texto(), "Advertencia: " + texto_pendientes_no_disponibles());
  EXPECT_EQ(ventana->DBGridEh2->tabla(false).titulos,
            QStringList({"Artículo", "Cantidad", "Pendiente", "Unidad", "Exist.", "Bod.", "Descripción"}));
  EXPECT_EQ(ventana->CFaltadoc->registros(), 0);
  ventana->SBCorreo->click();
  EXPECT_TRUE(e->dialogos.vio("No hay pendientes para el documento."));
}

// An order's pending items name the customer's purchase order in the subject.
TEST_F(Cruces, AsuntoDelPedidoConLaOrdenDelCliente) {
  e->como_dueno(
      {"INSERT INTO PEDIDOS (PEDI_ID, PREF_PRE, PEDI_NUMERO, PEDI_FECHA, TERC_NIT, PEDI_ORDENCLI, PEDI_TOTAL) "
       "VALUES (77, 'PE', '000077', DATE '2026-11-17', '800123456', 'OC-4411', 1000)"});
  ASSERT_TRUE(abrir("34", "77"));
  EXPECT_EQ(ventana->asunto_correo(), "PENDIENTES POR ENTREGAR PEDIDO PE000077 ORDEN: OC-4411");
}

// The e-mail of pending items, from the rows the list will hold once the order and delivery lines exist: the
// rows are put straight into the list because nothing in this database produces them yet.
TEST_F(Cruces, CorreoDePendientes) {
  e->como_dueno(
      {"INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_TOTAL) "
       "VALUES (7, 'RM', '000042', DATE '2026-11-17', '800123456', 1000)"});
  cruce(32, 7, 31, 3);
  ASSERT_TRUE(abrir("32", "7"));
  auto pendiente = [&](const char* arti, const char* cantori, const char* cant, const char* unidad, const char* des,
                       const char* prunit) {
    auto d = [](const char* t) { return QVariant::fromValue(*kv::Decimal::parse(t)); };
    kv::ClientDataSet& f = *ventana->CFaltadoc;
    f.agregar();
    f.set_valor("ARTI", arti);
    f.set_valor("CANTORI", d(cantori));
    f.set_valor("CANT", d(cant));
    f.set_valor("UNIDAD", unidad);
    f.set_valor("DES", des);
    f.set_valor("PRUNIT", d(prunit));
    f.grabar();
  };
  // A delivery note of 1,000.00 with 250.00 still to deliver, made into invoice FV00000003.
  pendiente("TORN-001", "10", "2", "UND", "TORNILLO 1/4", "100");
  pendiente("TUERCA-ACERO-INOX-1", "4", "1.5", "CAJA", "TUERCA", "33.33");
  EXPECT_EQ(ventana->SumTotal(), kv::Decimal::fromRaw(2499950));  // 2 x 100 + 1.5 x 33.33
  EXPECT_EQ(ventana->asunto_correo(), "PENDIENTES POR ENTREGAR REMISION RM000042");
  const QString sep = "\r\n";
  const QString esperado =
      "A continuacion relacionamos los pendientes por entregar del documento REMISION RM000042"
      " con el documento FACTURA FV00000003 a la fecha :2026/11/17"
      " que actualmente tiene un porcentaje de entrega de 75.00%" +
      sep + sep + QString("ARTICULO").leftJustified(15) + "\t\t" + QString("DESCRIPCION").leftJustified(100) +
      "\t\tPENDIENTE\tUNIDAD" + sep + QString("TORN-001").leftJustified(15) + "\t\t" +
      QString("TORNILLO 1/4").leftJustified(100) + "\t\t2/10\t\tUND" + sep + "TUERCA-ACERO-IN\t\t" +
      QString("TUERCA").leftJustified(100) + "\t\t1.5/4\t\tCAJA" + sep;
  EXPECT_EQ(ventana->cuerpo_correo(), esperado);

  // The e-mail window is not built yet: the status bar says so and nothing else happens.
  e->dialogos.limpiar_registro();
  ventana->SBCorreo->click();
  EXPECT_TRUE(e->dialogos.registro().empty());
  EXPECT_TRUE(fdm->barra()->texto().contains(kv::texto_no_disponible("Tfenviocorreo")));
}

}  // namespace
