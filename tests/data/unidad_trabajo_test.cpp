// One unit of work (data/unidad_trabajo.h) on the demo company: what another desk's lock makes it do under each
// policy, the stores that tell their own message when another desk keeps them from storing, the savepoint that
// undoes only its own statements, and the step table no step escapes.
#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmimport.h"
#include "data/dminv.h"
#include "data/modulos.h"
#include "data/unidad_trabajo.h"
#include "tests/support/bloqueos.h"
#include "tests/support/entorno.h"
#include "tests/support/nombres_casos.h"

using kv::test::Entorno;

namespace {

constexpr intptr_t kLockConflict = 335544345, kUniqueKeyViolation = 335544665;

class UnidadTrabajoPrueba : public ::testing::Test {
 protected:
  void SetUp() override {
    e.conectar("CAJERO");
    e.como_dueno({"CREATE TABLE UT_FILAS (ID INTEGER NOT NULL PRIMARY KEY)", "GRANT ALL ON UT_FILAS TO PUBLIC"});
  }
  int filas() { return kv::valor_unico(e.dm->Ketrova, "SELECT COUNT(*) FROM UT_FILAS").toInt(); }

  Entorno e;
};

// Each case fails its first `fallos` attempts with the failure given, then writes its row.
TEST_F(UnidadTrabajoPrueba, CadaPoliticaReintentaLoQueDiceYAvisaEnEspanol) {
  const QString aviso = "Otro equipo está grabando este documento. Intente de nuevo.";
  struct Caso {
    const char* nombre;
    kv::PoliticaReintento politica;
    intptr_t codigo;
    int fallos;
    int intentos;  // attempts the unit makes
    bool guarda;   // the row is committed
    bool avisa;    // the policy's message is told, and kv::Abortar
  } casos[] = {
      {"dos conflictos en tres intentos", {.intentos = 3, .aviso = aviso}, kLockConflict, 2, 3, true, false},
      {"conflictos que agotan los intentos", {.intentos = 3, .aviso = aviso}, kLockConflict, 9, 3, false, true},
      {"sin aviso el conflicto sigue al llamador", {.intentos = 2}, kLockConflict, 9, 2, false, false},
      {"una clave repetida no se reintenta", {.intentos = 3}, kUniqueKeyViolation, 1, 1, false, false},
      {"salvo que la política lo diga",
       {.intentos = 3, .clave_repetida = true},
       kUniqueKeyViolation,
       1,
       2,
       true,
       false},
      {"un intento", {}, kLockConflict, 1, 1, false, false},
  };
  int id = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    e.dialogos.limpiar_registro();
    const int antes = filas();
    int intentos = 0;
    ++id;
    auto trabajo = [&](kv::UnidadTrabajo& u) {
      ++intentos;
      EXPECT_EQ(u.intento(), intentos);
      kv::ejecutar(u.t(), "INSERT INTO UT_FILAS (ID) VALUES (?)", {id});
      if (intentos <= c.fallos) throw kv::DbError("fallo de prueba", {c.codigo});
    };
    bool abortada = false, fallida = false;
    try {
      kv::UnidadTrabajo(e.dm->Ketrova, c.politica).ejecutar(trabajo);
    } catch (const kv::Abortar&) {
      abortada = true;
    } catch (const kv::DbError&) {
      fallida = true;
    }
    EXPECT_EQ(intentos, c.intentos);
    EXPECT_EQ(filas(), antes + (c.guarda ? 1 : 0));
    EXPECT_EQ(abortada, c.avisa);
    EXPECT_EQ(fallida, !c.guarda && !c.avisa);
    EXPECT_EQ(e.dialogos.vio(aviso), c.avisa);
  }
}

// A policy of a time keeps trying for that long, and not much longer.
TEST_F(UnidadTrabajoPrueba, UnPlazoSeRespeta) {
  int intentos = 0;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(
      kv::UnidadTrabajo(e.dm->Ketrova, {.plazo = std::chrono::milliseconds(300)}).ejecutar([&](kv::UnidadTrabajo&) {
        ++intentos;
        throw kv::DbError("fallo de prueba", {kLockConflict});
      }),
      kv::DbError);
  const auto duro = std::chrono::steady_clock::now() - inicio;
  EXPECT_GE(duro, std::chrono::milliseconds(300));
  EXPECT_LT(duro, std::chrono::seconds(3));
  EXPECT_GT(intentos, 1);
}

// Every policy pauses a short random while before each new attempt (10 to 40 ms, times the attempt): five attempts
// that desks woken by one commit make are not used up at once.
TEST_F(UnidadTrabajoPrueba, CadaIntentoEsperaUnPoco) {
  int intentos = 0;
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(kv::UnidadTrabajo(e.dm->Ketrova, {.intentos = 5}).ejecutar([&](kv::UnidadTrabajo&) {
    ++intentos;
    throw kv::DbError("fallo de prueba", {kLockConflict});
  }),
               kv::DbError);
  EXPECT_EQ(intentos, 5);
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(10 + 20 + 30 + 40));
}

// A store that tells its own message when another desk keeps it from storing: at every attempt another desk's
// change meets the store's write at its step, and the store makes its attempts, one per desk, tells its message and
// stores nothing. Where a real desk can do that, it does: it holds the row the store writes and commits once this
// desk waits for it. A transfer's row is locked before anything is written (WITH LOCK, which takes the committed
// row when its holder lets go, never a conflict), so no other desk can; there the write's step meets the conflict.
struct AlmacenRetenido {
  const char* nombre;
  const char* paso;     // the store's step where the other desk's change meets it
  const char* retener;  // what the other desk writes and holds; null: the step meets a lock conflict
  // Sets the store's step hook (empty: takes it off).
  std::function<void(std::function<void(const char*)>)> enganchar;
  std::function<bool()> grabar;  // true when it stored
  const char* sin_grabar;        // a query whose value the store would have changed
  int intentos;
  const char* aviso;
};

std::vector<AlmacenRetenido> almacenes_retenidos() {
  return {
      {"EntregaDeTraslado", "confirmacion", nullptr,
       [](std::function<void(const char*)> g) { fdmInv->antes_de_paso_traslado = std::move(g); },
       [] { return fdmInv->confirme_traslado(2, true) == kv::ConfirmacionTraslado::Confirmada; },
       "SELECT TRAN_CONFIRMA FROM TRASFERENCIAS WHERE TRAN_ID = 2", 8,
       "Otro equipo está grabando este traslado en este momento. Intente de nuevo."},
      // A line of FI 000003 that another desk changes meanwhile (its void takes no lock of the invoice).
      {"GastosDeImportacion", "gastos",
       "UPDATE FACTURA_PROFORMA_GASTOS SET FPGA_CONC = FPGA_CONC WHERE FAPO_ID = 3 AND FPGA_ITEM = 1",
       [](std::function<void(const char*)> g) { fdmimport->antes_de_paso_gasto = std::move(g); },
       [] {
         kv::ClientDataSet ds("CGastos");
         ds.set_conexion(&fdm->Ketrova);
         ds.set_sql("SELECT * FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 3 AND FPGA_ITEM = 1");
         ds.set_tabla_actualizacion("FACTURA_PROFORMA_GASTOS", {"FAPO_ID", "FPGA_ITEM"});
         ds.abrir();
         ds.editar();
         ds.set_valor("FPGA_CONC", "FLETE CORREGIDO");
         ds.grabar();
         return fdmimport->grabar_gastos(ds, 3);
       },
       "SELECT FPGA_CONC FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 3 AND FPGA_ITEM = 1", 8,
       "Otro equipo está grabando gastos de esta factura de importación en este momento. Intente de nuevo."},
  };
}

class AlmacenOcupado : public ::testing::TestWithParam<AlmacenRetenido> {
 protected:
  void SetUp() override {
    e.conectar("ADMIN");
    kv::crear_modulos_datos(e.dm.get());
    fdm->principal().es_administrador = true;
    fdm->sucursal = 0;
  }
  void TearDown() override { GetParam().enganchar({}); }
  QString valor(const char* sql) { return kv::texto_valor(kv::valor_unico(fdm->Ketrova, sql)).trimmed(); }

  Entorno e;
};

TEST_P(AlmacenOcupado, IntentaUnaVezPorEquipoYAvisa) {
  const AlmacenRetenido& c = GetParam();
  const QString antes = valor(c.sin_grabar);
  kv::Attachment otra;
  otra.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
  std::unique_ptr<kv::Transaction> retenida;
  std::thread suelta;
  int intentos = 0;
  c.enganchar([&](const char* paso) {
    if (std::string(paso) != c.paso) return;
    ++intentos;
    if (!c.retener) throw kv::DbError("lock conflict on no wait transaction", {kLockConflict});
    if (suelta.joinable()) suelta.join();
    retenida = std::make_unique<kv::Transaction>(otra);
    kv::ejecutar(*retenida, c.retener);
    suelta = std::thread([&] {
      EXPECT_TRUE(kv::test::espera_otro_bloqueado(otra));
      retenida->commit();
    });
  });
  const bool grabado = c.grabar();
  if (suelta.joinable()) suelta.join();
  EXPECT_FALSE(grabado);
  EXPECT_EQ(intentos, c.intentos);
  EXPECT_EQ(e.dialogos.textos(), QStringList{c.aviso});
  EXPECT_EQ(valor(c.sin_grabar), antes);
}

INSTANTIATE_TEST_SUITE_P(Almacenes, AlmacenOcupado, ::testing::ValuesIn(almacenes_retenidos()), kv::test::PorNombre());

// The savepoint undoes only what ran inside it, and gives the refusal back in Spanish, the engine's own text kept in
// the error log; the unit goes on and commits the rest.
TEST_F(UnidadTrabajoPrueba, ElPuntoDeGuardadoDeshaceSoloLoSuyo) {
  std::optional<QString> fallo;
  kv::UnidadTrabajo(e.dm->Ketrova, {}).ejecutar([&](kv::UnidadTrabajo& u) {
    kv::ejecutar(u.t(), "INSERT INTO UT_FILAS (ID) VALUES (1)");
    fallo = u.en_punto_de_guardado("KV_PRUEBA", [&] {
      kv::ejecutar(u.t(), "INSERT INTO UT_FILAS (ID) VALUES (2)");
      kv::ejecutar(u.t(), "INSERT INTO UT_FILAS (ID) VALUES (1)");  // the key is taken
    });
  });
  ASSERT_TRUE(fallo.has_value());
  EXPECT_TRUE(fallo->contains("UT_FILAS")) << fallo->toStdString();  // the refusal of the statement inside
  EXPECT_EQ(fallo->toStdString(), "Ya existe el registro en la tabla UT_FILAS.");
  EXPECT_EQ(kv::valor_unico(e.dm->Ketrova, "SELECT LIST(ID) FROM UT_FILAS").toString(), "1");
  QFile registro(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(registro.readAll()).contains(",CAJERO,violation of PRIMARY or UNIQUE KEY"));
}

// The steps a flow names are the rows of its table: the tests' hook sees each, and a step outside the table is a
// fault of the code, never a step the failure-at-each-step tests skip.
TEST_F(UnidadTrabajoPrueba, UnPasoFueraDeLaTablaEsUnaFalla) {
  const kv::PasosFlujo pasos{"uno", "dos"};
  QStringList vistos;
  std::function<void(const char*)> gancho = [&](const char* p) { vistos << p; };
  kv::UnidadTrabajo u(e.dm->Ketrova, {}, &pasos, &gancho);
  EXPECT_THROW(u.ejecutar([](kv::UnidadTrabajo& u) {
    u.paso("uno");
    u.paso("dos");
    u.paso("tres");
  }),
               std::logic_error);
  EXPECT_EQ(vistos, pasos.nombres());
}

}  // namespace
