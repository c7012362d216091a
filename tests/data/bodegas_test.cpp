// The warehouse catalogue's store (kv::grabe_bodegas): warehouses and their groups in one transaction, each new group
// numbered after the highest of its own warehouse there and under that warehouse's lock, a renamed or deleted
// warehouse with its groups, a refused row leaving everything pending, and two desks adding groups to one warehouse
// on the server at once.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

#include "data/bodegas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// The catalogue's two datasets over a connection, as the window reads them.
struct Catalogo {
  explicit Catalogo(kv::Attachment& att) {
    bodegas.set_conexion(&att);
    bodegas.set_sql("SELECT * FROM BODEGA ORDER BY BODE_NOM");
    bodegas.set_tabla_actualizacion("BODEGA", {"BODE_COD"});
    grupos.set_conexion(&att);
    grupos.set_sql("SELECT BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG FROM BODEGA_GRUPOS ORDER BY BODE_COD, BODG_ITEM");
    grupos.set_tabla_actualizacion("BODEGA_GRUPOS", {"BODE_COD", "BODG_ITEM"});
    bodegas.abrir();
    grupos.abrir();
  }
  void bodega(const QString& cod, const QString& nombre) {
    bodegas.agregar();
    bodegas.set_valor("BODE_COD", cod);
    bodegas.set_valor("BODE_NOM", nombre);
    bodegas.grabar();
  }
  // A new group row with the number the window would show (it is provisional).
  void grupo(const QString& bodega, int provisional, const QString& grupo) {
    grupos.agregar();
    grupos.set_valor("BODE_COD", bodega);
    grupos.set_valor("BODG_ITEM", provisional);
    grupos.set_valor("BODG_GRUPO", grupo);
    grupos.grabar();
  }
  kv::ClientDataSet bodegas{"CBodega"};
  kv::ClientDataSet grupos{"CBodgrupo"};
};

class Bodegas : public ::testing::Test {
 protected:
  void SetUp() override { arrancar(InstalacionPrueba::Modo::Embebido); }
  void arrancar(InstalacionPrueba::Modo modo) {
    e = std::make_unique<Entorno>(modo);
    e->conectar("CAJERO");
    sql("DELETE FROM BODEGA_GRUPOS");
    for (int i = 1; i <= 3; ++i)
      sql("INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO) VALUES ('01', ?, '01')", {i});
  }
  void sql(const QString& t, const QVariantList& p = {}) { kv::ejecutar(e->dm->Ketrova, t, p); }
  // The stored groups as "warehouse:item:group", in order.
  QString grupos() {
    return kv::texto_valor(kv::valor_unico(e->dm->Ketrova,
                                           "SELECT LIST(BODE_COD || ':' || BODG_ITEM || ':' || BODG_GRUPO, ' ') FROM "
                                           "(SELECT * FROM BODEGA_GRUPOS ORDER BY BODE_COD, BODG_ITEM)"));
  }
  std::unique_ptr<Entorno> e;
};

// Groups 4 and 5 after the stored 1 to 3, a new warehouse's first groups from 1, whatever the window showed; the
// change logs are confirmed with the numbers taken.
TEST_F(Bodegas, GruposNumeradosPorSuBodega) {
  Catalogo c(e->dm->Ketrova);
  c.bodega("Z1", "BODEGA NUEVA");
  c.grupo("01", 4, "02");
  c.grupo("Z1", 4, "03");  // shown with the number of the other warehouse's sequence
  c.grupo("01", 5, "03");
  c.grupo("Z1", 5, "04");
  kv::grabe_bodegas(e->dm->Ketrova, c.bodegas, c.grupos);
  EXPECT_EQ(grupos(), "01:1:01 01:2:01 01:3:01 01:4:02 01:5:03 Z1:1:03 Z1:2:04");
  EXPECT_EQ(c.bodegas.cambios_pendientes() + c.grupos.cambios_pendientes(), 0);
  QStringList en_pantalla;
  for (int i = 0; i < c.grupos.registros(); ++i)
    en_pantalla << kv::texto_valor(c.grupos.valor(i, "BODE_COD")) + ":" +
                       kv::texto_valor(c.grupos.valor(i, "BODG_ITEM"));
  EXPECT_TRUE(en_pantalla.contains("Z1:2")) << en_pantalla.join(' ').toStdString();
}

// A warehouse renamed takes its groups and their changes along; a deleted one takes its groups away, its pending
// group changes included.
TEST_F(Bodegas, RenombradaYBorradaConSusGrupos) {
  for (const char* cod : {"X1", "Y1"}) {
    sql("INSERT INTO BODEGA (BODE_COD, BODE_NOM) VALUES (?, ?)", {cod, QString("BODEGA ") + cod});
    for (int i = 1; i <= 2; ++i)
      sql("INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO) VALUES (?, ?, '01')", {cod, i});
  }
  Catalogo c(e->dm->Ketrova);
  ASSERT_TRUE(c.bodegas.localizar("BODE_COD", "X1"));
  c.bodegas.editar();
  c.bodegas.set_valor("BODE_COD", "R1");
  c.bodegas.grabar();
  ASSERT_TRUE(c.grupos.localizar(QStringList{"BODE_COD", "BODG_ITEM"}, {"X1", 2}));
  c.grupos.editar();
  c.grupos.set_valor("BODG_GRUPO", "09");
  c.grupos.grabar();
  c.grupo("R1", 3, "02");
  ASSERT_TRUE(c.grupos.localizar(QStringList{"BODE_COD", "BODG_ITEM"}, {"Y1", 1}));
  c.grupos.editar();
  c.grupos.set_valor("BODG_GRUPO", "05");
  c.grupos.grabar();
  ASSERT_TRUE(c.bodegas.localizar("BODE_COD", "Y1"));
  c.bodegas.borrar();
  kv::grabe_bodegas(e->dm->Ketrova, c.bodegas, c.grupos);
  EXPECT_EQ(grupos(), "01:1:01 01:2:01 01:3:01 R1:1:01 R1:2:09 R1:3:02");
}

// A refused row (a code that exists) stores nothing, the groups of a new warehouse included, and leaves every change
// pending: once it is mended the same store goes through.
TEST_F(Bodegas, FilaRechazadaDejaTodoPendiente) {
  Catalogo c(e->dm->Ketrova);
  c.bodega("Z2", "OTRA NUEVA");
  c.grupo("Z2", 1, "02");
  c.grupo("01", 4, "02");
  c.bodega("01", "REPETIDA");
  const QString antes = grupos();
  EXPECT_THROW(kv::grabe_bodegas(e->dm->Ketrova, c.bodegas, c.grupos), kv::DbError);
  EXPECT_EQ(grupos(), antes);
  EXPECT_EQ(kv::valor_unico(e->dm->Ketrova, "SELECT COUNT(*) FROM BODEGA WHERE BODE_COD = 'Z2'").toInt(), 0);
  EXPECT_EQ(c.bodegas.cambios_pendientes(), 2);
  EXPECT_EQ(c.grupos.cambios_pendientes(), 2);
  ASSERT_TRUE(c.bodegas.localizar("BODE_NOM", "REPETIDA"));
  c.bodegas.editar();
  c.bodegas.set_valor("BODE_COD", "Z3");
  c.bodegas.grabar();
  kv::grabe_bodegas(e->dm->Ketrova, c.bodegas, c.grupos);
  EXPECT_EQ(grupos(), "01:1:01 01:2:01 01:3:01 01:4:02 Z2:1:02");
}

class BodegasEnServidor : public Bodegas {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    arrancar(InstalacionPrueba::Modo::Servidor);
  }
};

// Two desks add two groups each to warehouse 01 at the same moment, both shown as 4 and 5: the one that waits for
// the other's lock starts again and takes 6 and 7. No number twice, no raw lock error.
TEST_F(BodegasEnServidor, DosEscritoriosAgreganGruposALaMismaBodega) {
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
  Catalogo a(e->dm->Ketrova), b(otra);
  for (Catalogo* c : {&a, &b}) {
    c->grupo("01", 4, c == &a ? "0A" : "0B");
    c->grupo("01", 5, c == &a ? "0A" : "0B");
  }
  // Desk A holds the warehouse's lock with an unfinished store of its own while desk B stores.
  kv::Transaction sosten(e->dm->Ketrova);
  kv::ejecutar(sosten, "UPDATE BODEGA SET BODE_NOM = BODE_NOM WHERE BODE_COD = '01'");
  kv::ejecutar(sosten, "INSERT INTO BODEGA_GRUPOS (BODE_COD, BODG_ITEM, BODG_GRUPO) VALUES ('01', 4, '0C')");
  std::atomic<bool> listo{false};
  std::string falla;
  std::thread escritorio_b([&] {
    try {
      kv::grabe_bodegas(otra, b.bodegas, b.grupos);
    } catch (const std::exception& ex) {
      falla = ex.what();
    }
    listo = true;
  });
  EXPECT_TRUE(kv::test::espera_otro_bloqueado(e->dm->Ketrova));
  EXPECT_FALSE(listo) << "desk B waits for the warehouse's lock";
  sosten.commit();
  escritorio_b.join();
  EXPECT_EQ(falla, "");
  kv::grabe_bodegas(e->dm->Ketrova, a.bodegas, a.grupos);
  EXPECT_EQ(grupos(), "01:1:01 01:2:01 01:3:01 01:4:0C 01:5:0B 01:6:0B 01:7:0A 01:8:0A");
}

}  // namespace
