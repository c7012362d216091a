// A dataset read on demand over 2,500 rows in packets of 1,000: what needs the whole set reads the rest first and
// answers as if every row had been read at once; the open select's transaction ends with the last row, the close
// or the dataset itself, so it never stays behind to block a sweep or a change of the tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/dataset.h"
#include "tests/support/instalacion_prueba.h"

using kv::ClientDataSet;
using kv::Decimal;
using kv::test::InstalacionPrueba;

namespace {

constexpr int kFilas = 2500;

class DataSetAPedido : public ::testing::Test {
 protected:
  void SetUp() override {
    att.conectar(inst.ruta_compania(), "SYSDBA", "local");
    kv::ejecutar(att, "CREATE TABLE LINEA (ID INTEGER NOT NULL PRIMARY KEY, GRUPO INTEGER, VALOR NUMERIC(18,2))");
    // ID 1..2500; GRUPO counts down so an order by it reverses the rows; VALOR = ID / 100.
    kv::ejecutar(att,
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2500) DO BEGIN "
                 "INSERT INTO LINEA VALUES (:I, 2501 - :I, :I / 100.00); I = I + 1; END END");
    abrir(ds);
  }
  void abrir(ClientDataSet& d) {
    d.set_conexion(&att);
    d.set_sql("SELECT ID, GRUPO, VALOR FROM LINEA ORDER BY ID");
    d.set_tabla_actualizacion("LINEA", {"ID"});
    d.leer_a_pedido = true;
    d.registros_por_paquete = 1000;
    d.abrir();
  }
  // Transactions of this connection besides the one asking.
  int transacciones_abiertas() {
    return kv::valor_unico(att, "SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")
               .toInt() -
           1;
  }

  InstalacionPrueba inst{InstalacionPrueba::Modo::Embebido, InstalacionPrueba::Datos::SoloEsquema};
  kv::Attachment att;
  ClientDataSet ds{"CLinea"};
};

TEST_F(DataSetAPedido, LoQueNecesitaTodoElConjuntoLeeElRestoPrimero) {
  // Sum of ID / 100 for 1..2500.
  const Decimal total = *Decimal::parse("31262.50");
  struct Caso {
    const char* nombre;
    std::function<void(ClientDataSet&)> operacion;
  } casos[] = {
      {"registros", [](ClientDataSet& d) { EXPECT_EQ(d.registros(), kFilas); }},
      {"ultimo",
       [](ClientDataSet& d) {
         d.ultimo();
         EXPECT_EQ(d.entero("ID"), kFilas);
         EXPECT_EQ(d.posicion(), kFilas - 1);
       }},
      {"suma y cuenta",
       [&](ClientDataSet& d) {
         EXPECT_EQ(d.suma("VALOR"), total);
         EXPECT_EQ(d.cuenta("GRUPO"), kFilas);
       }},
      {"orden",
       [](ClientDataSet& d) {
         d.set_orden({"GRUPO"});
         d.primero();
         EXPECT_EQ(d.entero("ID"), kFilas) << "the first row of the order is in the last packet";
       }},
      {"filtro",
       [](ClientDataSet& d) {
         d.set_filtro([](const kv::Registro& r) { return r.valor("ID").toInt() > 2490; });
         EXPECT_EQ(d.registros_leidos(), 10);
       }},
      {"recorrido con siguiente hasta eof",
       [](ClientDataSet& d) {
         int n = 0, previo = 0;
         for (d.primero(); !d.eof(); d.siguiente()) {
           EXPECT_EQ(d.entero("ID"), ++previo);
           ++n;
         }
         EXPECT_EQ(n, kFilas);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ClientDataSet d("CLinea");
    abrir(d);
    ASSERT_EQ(d.registros_leidos(), 1000);
    ASSERT_FALSE(d.todo_leido());
    ASSERT_EQ(transacciones_abiertas(), 2) << "the fixture's set and this one keep their selects open";
    c.operacion(d);
    EXPECT_TRUE(d.todo_leido());
    EXPECT_EQ(transacciones_abiertas(), 1) << "the last row read ends the select's transaction";
  }
}

TEST_F(DataSetAPedido, LocalizarEIrALeenSoloHastaLaFila) {
  ASSERT_TRUE(ds.localizar("ID", 1500));
  EXPECT_EQ(ds.posicion(), 1499);
  EXPECT_EQ(ds.registros_leidos(), 2000);
  EXPECT_FALSE(ds.todo_leido());
  EXPECT_FALSE(ds.localizar("ID", 99999));
  EXPECT_TRUE(ds.todo_leido());
  EXPECT_EQ(ds.entero("ID"), 1500) << "a failed locate leaves the cursor where it was";
  // A position beyond what was read reads up to it, as if every row were there.
  ClientDataSet d("CLinea");
  abrir(d);
  d.ir_a(1200);
  EXPECT_EQ(d.entero("ID"), 1201);
  EXPECT_EQ(d.registros_leidos(), 2000);
}

// Rows written while the select is still open would come back in its later packets: editing reads the rest first,
// so a row applied is in the set once.
TEST_F(DataSetAPedido, EditarDespuesDeLeerMasPaquetesNoDuplicaNiPierdeFilas) {
  ASSERT_TRUE(ds.mas_filas());
  ASSERT_EQ(ds.registros_leidos(), 2000);
  ASSERT_TRUE(ds.localizar("ID", 1800));
  ds.editar();
  ds.set_valor("VALOR", "7.77");
  ds.grabar();
  ds.agregar();
  ds.set_valor("ID", 9000);  // sorts after every row not read when the edit began
  ds.set_valor("GRUPO", 0);
  ds.grabar();
  ASSERT_EQ(ds.aplicar_cambios(), 0);
  EXPECT_EQ(ds.registros(), kFilas + 1);
  int vistas = 0;
  for (ds.primero(); !ds.eof(); ds.siguiente()) vistas += ds.entero("ID") == 9000;
  EXPECT_EQ(vistas, 1);
  EXPECT_EQ(kv::valor_unico(att, "SELECT VALOR FROM LINEA WHERE ID = 1800").value<Decimal>().toString(2), "7.77");
  EXPECT_EQ(kv::valor_unico(att, "SELECT COUNT(*) FROM LINEA").toInt(), kFilas + 1);
  EXPECT_EQ(transacciones_abiertas(), 0);
}

TEST_F(DataSetAPedido, CerrarOReabrirADeMitadTerminaLaTransaccionYDejaCambiarLaTabla) {
  ASSERT_EQ(transacciones_abiertas(), 1);
  ds.refrescar();
  EXPECT_EQ(transacciones_abiertas(), 1) << "reopening replaces the open select, it does not add one";
  ds.cerrar();
  EXPECT_EQ(transacciones_abiertas(), 0);
  {
    auto otro = std::make_unique<ClientDataSet>("COtro");
    abrir(*otro);
    ASSERT_EQ(transacciones_abiertas(), 1);
  }
  EXPECT_EQ(transacciones_abiertas(), 0) << "a dataset freed while partly read ends its select";
  // Nothing of the sets holds the table.
  EXPECT_NO_THROW(kv::ejecutar(att, "DROP TABLE LINEA"));
}

TEST_F(DataSetAPedido, DesconectarAMitadDeLecturaTerminaLasLecturasYCierraLaConexion) {
  auto otro = std::make_unique<ClientDataSet>("COtro");
  abrir(*otro);
  otro->mas_filas();
  ASSERT_EQ(transacciones_abiertas(), 2);
  ASSERT_NO_THROW(att.desconectar());
  EXPECT_FALSE(att.conectado());
  // Both sets keep what they had read and read no further.
  EXPECT_TRUE(ds.todo_leido());
  EXPECT_EQ(ds.registros_leidos(), 1000);
  EXPECT_EQ(otro->registros_leidos(), 2000);
  EXPECT_FALSE(ds.mas_filas());
  otro.reset();
  // The same connection object opens again, with nothing of the old reads in it.
  att.conectar(inst.ruta_compania(), "SYSDBA", "local");
  EXPECT_EQ(transacciones_abiertas(), 0);
  ds.abrir();
  EXPECT_EQ(ds.registros_leidos(), 1000);
  EXPECT_EQ(transacciones_abiertas(), 1);
  // A connection freed before its set ends the set's read; the set is freed after it without touching it.
  {
    ClientDataSet tardio("CTardio");
    {
      kv::Attachment breve;
      breve.conectar(inst.ruta_compania(), "SYSDBA", "local");
      tardio.set_conexion(&breve);
      tardio.set_sql("SELECT ID FROM LINEA");
      tardio.leer_a_pedido = true;
      tardio.registros_por_paquete = 10;
      tardio.abrir();
      ASSERT_FALSE(tardio.todo_leido());
    }
    EXPECT_TRUE(tardio.todo_leido());
    EXPECT_EQ(tardio.registros_leidos(), 10);
  }
}

TEST_F(DataSetAPedido, SinLecturaAPedidoOConOrdenPrevioSeLeeTodoAlAbrir) {
  ClientDataSet entero("CEntero");
  entero.set_conexion(&att);
  entero.set_sql("SELECT ID FROM LINEA");
  entero.abrir();
  EXPECT_EQ(entero.registros_leidos(), kFilas);
  ClientDataSet ordenado("COrdenado");
  ordenado.set_orden({"GRUPO"});
  abrir(ordenado);
  EXPECT_EQ(ordenado.registros_leidos(), kFilas);
  EXPECT_EQ(ordenado.entero("ID"), kFilas);
  EXPECT_EQ(transacciones_abiertas(), 1) << "only the fixture's set keeps a select open";
}

}  // namespace
