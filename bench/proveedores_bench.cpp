// The supplier master with forced writes on: the supplier list's search by name anywhere over 20,000 suppliers
// against the plain select of the same list by its name index (goal: 3 times the floor), the store of a new
// supplier with three contacts against the same rows inserted by plain prepared statements in one transaction
// (goal: 4 times), and its copy to two related companies on the loopback server against the same two statements
// sent to each on a fresh connection (goal: 2 times).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/proveedores.h"
#include "data/replica.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/registro.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;
namespace prov = kv::proveedores;

// Compares three supplier operations with plain SQL doing the equivalent work. Each benchmark
// prepares its own installation and then hands contra_piso two callables, first the program's way
// and then the floor, each returning the seconds it took. Whatever a callable does outside its own
// clock, such as filling in a new supplier, is left out of the result. Both store-related
// benchmarks share nuevo_en_registro to fill the datasets and grabar_proveedor to store them.
// Failures are thrown and turned into a skipped benchmark.
const char* const kVeinteMil = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 20000) DO
  BEGIN
    INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV, TERC_CIU, TERC_TEL)
      VALUES ('95' || LPAD(:i, 8, '0'), IIF(MOD(:i, 50) = 0, 'CARNICOS ', 'PROVEEDOR ') || :i, 'J', 'S', 'CALI',
              '602 ' || :i);
    INSERT INTO PROVEEDORES (TERC_NIT, PROV_COD) VALUES ('95' || LPAD(:i, 8, '0'), 'P' || :i);
    i = i + 1;
  END
END)";

// Runs the search through the real window, calling its button handler directly. Every fiftieth
// seeded name starts with CARNICOS, which makes 20000 / 50 = 400 names for the text "car"; the
// rest start with PROVEEDOR. The count reported as filas allows the result to be checked against
// that.
void BM_BuscprovePorNombre20000(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("ADMIN", "001");
    kv::ejecutar(e.dm->Ketrova, kVeinteMil);
    kv::crear_modulos_datos(e.dm.get());
    // The window classes must be registered before one can be created by name below.
    kv::registrar_ventanas_payables();
    fdm->modo_mantenimiento = true;
    QPointer<Tfbuscprove> w = qobject_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
    w->show();
    w->EBuscar->setText("car");
    int filas = 0;
    kv::bench::contra_piso(
        state,
        [&] {
          return kv::bench::segundos([&] {
            w->SBBuscarClick();
            filas = w->QProveedores->registros();
          });
        },
        [&] {
          std::vector<QVariantList> r;
          // The floor asks for names from 'CAR' up to but not including 'CAS', which is every name
          // starting with CAR. A range like this can be read from an index on the name, unlike a
          // search for text anywhere in it.
          const double p = kv::bench::segundos([&] {
            r = kv::filas(fdm->Ketrova,
                          "SELECT T.TERC_NIT, T.TERC_NOM, T.TERC_CIU, T.TERC_TEL, T.TERC_CONTACTO, P.PROV_COD, "
                          "P.PROV_SIMPLIFICADO FROM TERCEROS T JOIN PROVEEDORES P ON P.TERC_NIT = T.TERC_NIT "
                          "WHERE T.TERC_NOM >= 'CAR' AND T.TERC_NOM < 'CAS' ORDER BY T.TERC_NOM");
          });
          // Keeps the fetched rows in use so the compiler cannot drop the work being timed.
          benchmark::DoNotOptimize(r);
          return p;
        });
    state.counters["filas"] = filas;
    // The QPointer turns null if the window has already been destroyed, and deleting null does
    // nothing.
    delete w.data();
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// Fills the register with one new supplier: its third-party row, its supplier row and contacts
// numbered 1 to 3, all under the same NIT. Defaults are applied before the NIT and name are set,
// so these values are the ones that remain. Callers must follow with grabar_proveedor, whose
// result tells whether the supplier was stored.
void nuevo_en_registro(prov::RegistroProveedor& r, const QString& nit) {
  prov::abrir_registro_proveedor(r, "0");
  r.tercero->agregar();
  prov::defectos_tercero_proveedor(*r.tercero, "", "");
  r.tercero->set_valor("TERC_NIT", nit);
  r.tercero->set_valor("TERC_NOM", "PROVEEDOR " + nit);
  r.tercero->grabar();
  r.proveedor->agregar();
  prov::defectos_fila_proveedor(*r.proveedor, nit, "01");
  r.proveedor->grabar();
  for (int i = 1; i <= 3; ++i) {
    r.contactos->agregar();
    r.contactos->set_valor("TERC_NIT", nit);
    r.contactos->set_valor("TECC_ITEM", i);
    r.contactos->set_valor("TECC_NOMBRE", QString("CONTACTO %1").arg(i));
    r.contactos->grabar();
  }
}

// Stores a different supplier each round, because a repeated NIT would not be a new one. The
// program's suppliers start with 9700 and the floor's with 9800, so round 3 uses 970000003 and
// 980000003 and the two never collide.
void BM_GrabarProveedor(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("ADMIN", "001");
    kv::crear_modulos_datos(e.dm.get());
    QObject dueno;
    auto r = prov::crear_registro_proveedor(&dueno);
    int veces = 0;  // rounds done, for the NITs of the next
    kv::bench::contra_piso(
        state,
        [&] {
          const QString nit = QString("9700%1").arg(veces, 5, 10, QChar('0'));
          // Filling the datasets happens before the clock starts; only grabar_proveedor is
          // measured.
          nuevo_en_registro(r, nit);
          QElapsedTimer t;
          t.start();
          if (prov::grabar_proveedor(fdm->Ketrova, r) != prov::GrabacionProveedor::Grabado)
            throw std::runtime_error("no se grabó");
          return t.nsecsElapsed() / 1e9;
        },
        [&] {
          // Only the floor advances veces, so it must run after the program's store in each round
          // for both to share a number.
          const QString otro = QString("9800%1").arg(veces++, 5, 10, QChar('0'));
          return kv::bench::segundos([&] {
            // The transaction opens and commits inside the timed block, so the floor also pays for
            // the forced write at commit.
            kv::Transaction tra(fdm->Ketrova);
            kv::ejecutar(tra,
                         "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_TIPOID, TERC_PROV, TERC_CLIE, TERC_EMPL, "
                         "TERC_ESTADO, PAIS_ID) VALUES (?, ?, 'J', 'S', 'N', 'N', 'S', '169')",
                         {otro, "PROVEEDOR " + otro});
            kv::ejecutar(tra,
                         "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_COD, PROV_RETEFTE, PROV_RTEIVA, "
                         "PROV_RTEICA, PROV_SIMPLIFICADO, PROV_FOMENTO, PROV_IMPINC, PROV_RTFTEICO) VALUES (?, '01', "
                         "?, 0, 0, 0, 'N', 'N', 'N', 'N')",
                         {otro, otro});
            for (int i = 1; i <= 3; ++i)
              kv::ejecutar(tra, "INSERT INTO TERCEROS_CONTACTOS (TERC_NIT, TECC_ITEM, TECC_NOMBRE) VALUES (?, ?, ?)",
                           {otro, i, QString("CONTACTO %1").arg(i)});
            tra.commit();
          });
        });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

// Stores one supplier in company 001 and then copies that same supplier to 002 and 003 in every
// round. It needs a server, so without one it skips before building anything.
void BM_CopiaProveedorDosCompanias(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird de pruebas");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    // The copies commit in 002 and 003, so forced writes are turned on there as well as in 001.
    for (const QString& c : {QString("001"), QString("002"), QString("003")})
      kv::test::escritura_forzada(e.inst.directorio() + "/datos/" + c + "/ketrova.fdb", true);
    e.conectar("ADMIN", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    // Reloads the configuration after the row naming the replication user is written, so that fdm
    // works with the new value. The password for that user is stored next, and both steps come
    // before cuenta_replica is called.
    fdm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    // Clears existing targets so that exactly the two companies inserted below remain, the number
    // the check after the copy demands.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
    for (const char* c : {"002", "003"})
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_NOMBRE, RPCM_SERVIDOR, RPCM_PREDDES) VALUES "
                   "(?, 'FC', 'RELACIONADA', ?, 'XX')",
                   {c, e.inst.servidor()});
    QObject dueno;
    auto r = prov::crear_registro_proveedor(&dueno);
    nuevo_en_registro(r, "970000001");
    if (prov::grabar_proveedor(fdm->Ketrova, r) != prov::GrabacionProveedor::Grabado)
      throw std::runtime_error("no se grabó");
    // The stored rows are read once, outside the timing, and the floor sends these same values in
    // every round.
    const QVariantMap tercero = prov::tercero_guardado(fdm->Ketrova, "970000001");
    const QVariantMap proveedor = prov::proveedor_guardado(fdm->Ketrova, "970000001");
    const auto cuenta = kv::cuenta_replica();
    kv::bench::contra_piso(
        state,
        [&] {
          QElapsedTimer t;
          t.start();
          const auto res = prov::replique_proveedor("970000001");
          const double s = t.nsecsElapsed() / 1e9;
          // A copy that reached fewer companies would look fast, so it stops the benchmark
          // instead.
          if (res.actualizadas.size() != 2) throw std::runtime_error("no se copió a las dos compañías");
          return s;
        },
        [&] {
          return kv::bench::segundos([&] {
            for (const char* c : {"002", "003"}) {
              // A new attachment per company puts the cost of connecting into the floor. The
              // transaction is declared after it and so is destroyed first, while the connection
              // still exists.
              kv::Attachment con;
              kv::conectar_replica(con, {c, "RELACIONADA", e.inst.servidor()}, cuenta);
              kv::Transaction tra(con);
              prov::paso_proveedor(tercero, proveedor)(tra);
              tra.commit();
            }
          });
        });
    // Closes the replica connections while the test installation is still in place; e is torn down
    // only when this block ends.
    kv::cerrar_conexiones_replica();
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}

}  // namespace

BENCHMARK(BM_BuscprovePorNombre20000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GrabarProveedor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CopiaProveedorDosCompanias)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
