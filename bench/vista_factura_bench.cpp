// The sales-invoice view of a 200-line invoice with each line's cost and margin, embedded (goal: under 150 ms),
// and "Replica Fac" of that invoice to a company on the server over loopback (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <stdexcept>

#include "cash/consfactventa.h"
#include "cash/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Invoice 900, FV 00000900 at point of sale 1, of 200 lines over the demo's articles.
const char* const kFacturaVistaFactura = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, PTVT_ID, VEND_COD,
      FACT_IVAMONTO, FACT_TOTAL)
    VALUES (900, 'FV', '00000900', CURRENT_DATE, '800123456', 'FERRETERIA EL TORNILLO S.A.S.', 1, 1, 190000, 1190000);
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_UNIDAD, FADE_CANT, FADE_PRUNIT,
        FADE_IVAPORC, FADE_IVAMONTO)
      VALUES (900, :i, :arti, '01', 'UND', 2, 2500, 19, 950);
    i = i + 1;
  END
END)";

// Plants invoice 900 and only then connects as the cashier who will open it. On the server the
// script goes through a separate ADMIN connection that ends with its block; embedded, it goes
// through como_dueno before the environment has its own connection.
void preparar_vista_factura(kv::test::Entorno& e) {
  if (e.inst.modo() == Modo::Servidor) {
    kv::Attachment admin;
    admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
    kv::ejecutar(admin, kFacturaVistaFactura);
  } else {
    e.como_dueno({kFacturaVistaFactura});
  }
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  // Sets option 21 of FACTURACION to 'S' for the cashier. MATCHING on user, module and option
  // changes a row that already denies it instead of adding a second one.
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'FACTURACION', 21, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
}

void BM_VistaFactura200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_vista_factura(e);
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_cash();
    int lineas = 0;
    for (auto _ : state) {
      // The window is not given the invoice as an argument: it reads this shared field, which must
      // hold the id, as text, before the window is created.
      fdmfact->id_factura = "900";
      // vista_abierta returns the seconds that become this round's time. The callback gets the
      // open window and takes the number of lines from it, since the window is not available here
      // afterwards.
      state.SetIterationTime(kv::bench::vista_abierta<Tfconsfactventa>(
          "Tfconsfactventa", "de la factura", [&](Tfconsfactventa& w) { lineas = w.CDetalle->registros(); }));
    }
    // Checked once after the loop, on the count left by the last opening. A view that showed fewer
    // lines would give a good time for the wrong work, so the benchmark fails instead of reporting
    // it.
    if (lineas != 200) throw std::runtime_error("la vista no mostró las 200 líneas");
    state.counters["lineas"] = lineas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_VistaFactura200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplicaFactura200LineasServidor(benchmark::State& state) {
  // The copy goes to a second company's database on the server, so there is no embedded variant;
  // without a server it ends here with an error.
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    preparar_vista_factura(e);
    e.inst.agregar_compania("002");
    // Existing replication rules are removed so that the one inserted next is the only one. The
    // check for exactly one copy in the loop depends on it.
    kv::ejecutar(e.dm->Ketrova, "DELETE FROM REPLICA_VENTAS");
    // The rule sends FV invoices of point of sale 1 to company 002, under prefix FR and its point
    // of sale 1. The clean-up in the loop looks for the copy by that FR, so both places must
    // agree.
    kv::ejecutar(e.dm->Ketrova,
                 "INSERT INTO REPLICA_VENTAS (RPVE_COD, RPVE_PREF, RPVE_PTVT, RPVE_SERVIDOR, RPVE_PREFDES, "
                 "RPVE_PTVTDES) VALUES ('002', 'FV', 1, ?, 'FR', 1)",
                 {e.inst.servidor()});
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN') "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    // Loaded after the user name is written, since the setting was put straight into the table.
    // The password that goes with that user is stored next.
    e.dm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    // A connection of the benchmark's own to the target company, opened once outside the loop and
    // used only to remove each round's copy.
    kv::Attachment destino;
    destino.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      // Only this call is timed; the check of its result and the removal of the copy come after
      // the time is taken.
      const kv::ResultadoCopiaFactura r = kv::replique_factura(900);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      // Throwing leaves the loop at once, so rounds in which nothing was copied cannot lower the
      // average.
      if (r.copiadas.size() != 1) throw std::runtime_error("la copia no se hizo");
      // The next press must copy again, not find the copy.
      kv::ejecutar(destino, "DELETE FROM FACTURAS WHERE PREF_PRE = 'FR' AND FACT_NUMERO = '00000900'");
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
// Ten timed copies of the same invoice, possible only because each round deletes the one it made.
BENCHMARK(BM_ReplicaFactura200LineasServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
