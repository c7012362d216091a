// The delivery-note view of a 200-line note with each line's cost and margin, embedded (goal: under 150 ms), and
// "Replica Inv" of that note as a stock issue into the stock company on the server over loopback (goal: under
// 200 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <stdexcept>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "sales/consremision.h"
#include "sales/registro.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Delivery note 9000, RM 009000, of 200 lines over the demo's articles, whose goods left the warehouse.
const char* const kRemision = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO, REVT_FECHA, TERC_NIT, REVT_SUCURSAL, REVT_NOMCLIENTE,
      REVT_CONC, REVT_TOTAL, VEND_COD, PTVT_ID, BODE_COD, REVT_IVAINC, REVT_IVAMONTO, REVT_USUARIO, REVT_TRM)
    VALUES (9000, 'RM', '009000', CURRENT_DATE, '900555777', '01', 'SUPERMERCADO LA ESQUINA LTDA', 'BENCH',
            1190000, 1, 1, '01', 'N', 190000, 'ADMIN', 1);
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO REMISIONES_VENTA_DETALLE (REVT_ID, RVDE_ITEM, ARTI_COD, BODE_COD, RVDE_UNIDAD, RVDE_FACTOR,
        RVDE_CANT, RVDE_PRUNIT, RVDE_DTOPORC, RVDE_DTOMONTO, RVDE_IVAPORC, RVDE_IVAMONTO, RVDE_TOTAL, RVDE_CODBAR)
      VALUES (9000, :i, :arti, '01', 'UND', 1, 2, 2500, 0, 0, 19, 950, 5950, :arti);
    INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM,
        MVAR_CANTIDAD)
      VALUES (:arti, '01', CURRENT_DATE, 32, 9000, :i, -2);
    i = i + 1;
  END
END)";

// Stores the note first, over an ADMIN connection on a server or through como_dueno when embedded,
// and only then connects the cashier. The data modules need the e.dm of that connection, so they
// come last.
void preparar_remision_vista(kv::test::Entorno& e) {
  if (e.inst.modo() == Modo::Servidor) {
    kv::Attachment admin;
    admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
    kv::ejecutar(admin, kRemision);
  } else {
    e.como_dueno({kRemision});
  }
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  // Gives the cashier option 31 of FACTURACION. MATCHING names the user, module and option, so an
  // existing row is changed instead of a second one being added.
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'FACTURACION', 31, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
}

// Only the time returned by vista_abierta is reported; the company, the note and the window
// registration are prepared once, before the loop.
void BM_VistaRemision200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_remision_vista(e);
    // The window is opened below by its class name, so the registrations have to come before the
    // first turn.
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_sales();
    int lineas = 0;
    for (auto _ : state) {
      fdmfact->id_remision = "9000";
      // The callback receives the open window and keeps its number of detail rows, for the check
      // after the loop.
      state.SetIterationTime(kv::bench::vista_abierta<Tfconsremision>(
          "Tfconsremision", "de la remisión", [&](Tfconsremision& w) { lineas = w.CDetalle->registros(); }));
    }
    // A view that came up short would still give a time, and a misleadingly good one, so the run
    // is reported as an error instead. lineas starts at 0, which also fails here.
    if (lineas != 200) throw std::runtime_error("la vista no mostró las 200 líneas");
    state.counters["lineas"] = lineas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
// A fixed count keeps the library from repeating the function to find one, so the costly
// preparation is done once.
BENCHMARK(BM_VistaRemision200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The server is checked before anything is created, so a machine without one reports a skip rather
// than a failed connection.
void BM_ReplicaRemision200LineasServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    preparar_remision_vista(e);
    e.inst.agregar_compania("002");
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    // Names the user for the replication and company 002 as the one consulted for stock. The
    // tuples spell out their type because a bare braced list could not be deduced in a range for.
    for (const auto& [cat, prop, valor] :
         {std::tuple{"ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN"},
          std::tuple{"EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002"}})
      kv::ejecutar(e.dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('INVENTARIO', ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {cat, prop, valor});
    // Reloads the configuration after the rows above are written; loaded earlier, it would not
    // contain them.
    e.dm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    kv::Attachment destino;
    // A separate connection to company 002, used only to remove each copy between turns.
    destino.conectar(e.inst.servidor() + "/datos/002/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoCopiaFactura r = kv::replique_salida_remision(9000);
      // The time is recorded before the check and the delete, so neither counts.
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      // Exactly one copy must have been made. Otherwise the error carries the queued and already
      // existing documents and the dialog texts, which tell why the copy did not happen.
      if (r.copiadas.size() != 1)
        throw std::runtime_error(("la copia no se hizo: " + r.encoladas.join(",") + r.existentes.join(",") + " " +
                                  e.dialogos.textos().join(" | "))
                                     .toStdString());
      // The next press must copy again, not find the copy.
      kv::ejecutar(destino, "DELETE FROM SALIDAS WHERE SALI_TIPOREF = 32 AND SALI_IDREF = 9000");
    }
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
// Each of the ten turns makes a real copy, since the previous one has been deleted.
BENCHMARK(BM_ReplicaRemision200LineasServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
