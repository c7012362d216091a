// The client dataset on a real database: local edits, one-transaction apply, filter, order and sums.
#include <gtest/gtest.h>

#include "data/dataset.h"
#include "tests/support/bloqueos.h"
#include "tests/support/instalacion_prueba.h"

using kv::ClientDataSet;
using kv::Decimal;
using kv::test::InstalacionPrueba;

namespace {

// Every test starts from its own installation whose LINEA holds rows 1 (UNO, 10.5) and 2 (DOS,
// 20.25), with ds already open on them in ID order.
class DataSet : public ::testing::Test {
 protected:
  void SetUp() override {
    att.conectar(inst.ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(att,
                 "CREATE TABLE LINEA (ID INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20) NOT NULL, "
                 "VALOR NUMERIC(18,4))");
    kv::ejecutar(att, "INSERT INTO LINEA VALUES (1, 'UNO', 10.5)");
    kv::ejecutar(att, "INSERT INTO LINEA VALUES (2, 'DOS', 20.25)");
    ds.set_conexion(&att);
    ds.set_sql("SELECT * FROM LINEA ORDER BY ID");
    ds.set_tabla_actualizacion("LINEA", {"ID"});
    ds.abrir();
  }
  // Asks the database through a separate query, so rows that exist only in ds are not counted.
  int contar() { return kv::valor_unico(att, "SELECT COUNT(*) FROM LINEA").toInt(); }

  // Members are destroyed in reverse order: the dataset goes before the connection it points to,
  // and the connection before the installation. Keep this order.
  InstalacionPrueba inst{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema};
  kv::Attachment att;
  ClientDataSet ds{"CLinea"};
};

TEST_F(DataSet, EdicionesLocalesSeAplicanEnUnaTransaccion) {
  ds.agregar();
  ds.set_valor("ID", 3);
  ds.set_valor("NOMBRE", "TRES");
  ds.set_valor("VALOR", "0.3");
  ds.grabar();
  ASSERT_TRUE(ds.localizar("ID", 1));
  ds.editar();
  ds.set_valor("VALOR", QVariant::fromValue(Decimal(11)));
  ds.grabar();
  ASSERT_TRUE(ds.localizar("ID", 2));
  ds.borrar();
  // One insert, one update and one delete are pending.
  EXPECT_EQ(ds.cambios_pendientes(), 3);
  EXPECT_EQ(contar(), 2) << "nothing reaches the database before the apply";

  EXPECT_EQ(ds.aplicar_cambios(), 0);
  EXPECT_EQ(ds.cambios_pendientes(), 0);
  auto f = kv::filas(att, "SELECT ID, VALOR FROM LINEA ORDER BY ID");
  // Two stored rows, less row 2 and plus row 3, leave IDs 1 and 3, so f[1] is the inserted row.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0][1].value<Decimal>(), Decimal(11));
  EXPECT_EQ(f[1][0].toInt(), 3);
  EXPECT_EQ(f[1][1].value<Decimal>().toString(), "0.3");
}

// The handler reports once the apply is undone: while it shows the error another desk can write the rows applied
// before the failing one.
TEST_F(DataSet, UnErrorAlAplicarDeshaceTodoYConservaLosCambios) {
  // The update of row 2 is queued before the failing insert, so the apply has already written that
  // row when the error comes. That makes it the row to probe from the second connection.
  ASSERT_TRUE(ds.localizar("ID", 2));
  ds.editar();
  ds.set_valor("NOMBRE", "DOS BIS");
  ds.grabar();
  ds.agregar();
  ds.set_valor("ID", 3);
  ds.set_valor("NOMBRE", "TRES");
  ds.grabar();
  ds.agregar();
  ds.set_valor("ID", 1);  // duplicate key: the last row fails
  ds.set_valor("NOMBRE", "OTRO");
  ds.grabar();
  kv::Attachment otra;
  otra.conectar(inst.ruta_compania(), "SYSDBA", "local");
  QString error;
  bool libre = false;
  ds.error_actualizacion = [&](ClientDataSet&, const kv::DbError& e, kv::TipoActualizacion tipo) {
    error = e.mensaje();
    EXPECT_EQ(tipo, kv::TipoActualizacion::Insertar);
    // The probe succeeds only if no other transaction holds row 2. Its own write must not stay
    // either, since the name is expected to be DOS again below.
    libre = kv::test::escribe_sin_esperar(otra, "UPDATE LINEA SET NOMBRE = 'OTRA CAJA' WHERE ID = 2");
  };
  // The result counts the errors: 0 in the test above, 1 here. With a handler set, this call
  // reports through it instead of throwing.
  EXPECT_EQ(ds.aplicar_cambios(), 1);
  EXPECT_TRUE(error.contains("PRIMARY")) << error.toStdString();
  EXPECT_TRUE(libre) << "the handler ran while the apply held the row";
  EXPECT_EQ(contar(), 2) << "the inserted row must not stay stored";
  EXPECT_EQ(kv::valor_unico(att, "SELECT NOMBRE FROM LINEA WHERE ID = 2").toString(), "DOS");
  EXPECT_EQ(ds.cambios_pendientes(), 3);

  // Inside the caller's transaction the handler finds it rolled back too.
  {
    kv::Transaction t(att);
    // Reset so that a true value below proves the handler ran again in this apply.
    libre = false;
    EXPECT_THROW(ds.aplicar_cambios(t), kv::DbError);
    EXPECT_FALSE(t.activa());
    EXPECT_TRUE(libre);
  }
  // A caller that retries clears the handler: its transaction stays its own to undo.
  ds.error_actualizacion = nullptr;
  kv::Transaction t(att);
  EXPECT_THROW(ds.aplicar_cambios(t), kv::DbError);
  EXPECT_TRUE(t.activa());
}

TEST_F(DataSet, CampoRequeridoVacioImpideGrabar) {
  ds.agregar();
  ds.set_valor("ID", 9);
  // Starts at a value other than the one the handler sets, so the later check shows the handler
  // was called.
  kv::AccionError usada = kv::AccionError::Fallar;
  QString mensaje;
  ds.error_grabar = [&](ClientDataSet&, const std::exception& e, kv::AccionError& a) {
    // The action goes back through the reference: Abortar makes grabar throw kv::Abortar in place
    // of the original error.
    mensaje = e.what();
    a = kv::AccionError::Abortar;
    usada = a;
  };
  EXPECT_THROW(ds.grabar(), kv::Abortar);
  EXPECT_EQ(usada, kv::AccionError::Abortar);
  EXPECT_EQ(mensaje, "Field 'NOMBRE' must have a value");
  EXPECT_TRUE(ds.editando()) << "the row stays in the editor as it was";
  // Drops the unfinished row, leaving the two the fixture stored.
  ds.cancelar();
  EXPECT_EQ(ds.registros(), 2);
}

TEST_F(DataSet, FiltroOrdenSumaYCalculados) {
  // The fixture left the set open; it is closed so that the calculated field is added before the
  // rows are read.
  ds.cerrar();
  ds.agregar_calculado("DOBLE", qMetaTypeId<Decimal>());
  ds.al_calcular = [](ClientDataSet& d) { d.set_valor("DOBLE", QVariant::fromValue(d.decimal("VALOR") * Decimal(2))); };
  ds.abrir();
  EXPECT_EQ(ds.suma("VALOR").toString(), "30.75");
  // Twice 10.5 plus twice 20.25 is 21 + 40.5 = 61.5.
  EXPECT_EQ(ds.suma("DOBLE").toString(), "61.5");
  ds.set_orden({"NOMBRE"});
  ds.primero();
  // DOS sorts before UNO by name, though its ID comes second.
  EXPECT_EQ(ds.texto("NOMBRE"), "DOS");
  ds.set_filtro([](const kv::Registro& r) { return r.valor("ID").toInt() == 1; });
  EXPECT_EQ(ds.registros(), 1);
  EXPECT_EQ(ds.suma("VALOR").toString(), "10.5");
  // The filter leaves row 1 as the only visible one, so that is the row edited.
  ds.editar();
  ds.set_valor("VALOR", "1.25");
  // 1.25 doubled, read before any grabar: the calculation runs again while the row is still being
  // edited.
  EXPECT_EQ(ds.decimal("DOBLE").toString(), "2.5") << "calculated fields follow the edit";
}

}  // namespace
