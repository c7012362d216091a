// The purchase documents' two measures against a floor of the same run, with forced writes on:
//   - the print of a 200-line purchase return (Tfimprdevolucionc) to PDF on the demo's layout DC, against the engine
//     drawing the same pages from constant item values and writing them (goal: at most 2 times);
//   - "Replica Cmp" of a 200-line purchase invoice to the two REPLICA_COMPRAS companies 002 and 003 on the loopback
//     server, against the same header and lines inserted over one fresh connection to each (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "purchasing/imprdevolucionc.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Return 9000, DC 009000, and invoice 9000, FC 009000, each of 200 lines over the demo's articles.
const char* const kDocumentosCompra = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO DEVOLUCIONES_COMPRAS (DVCO_ID, PREF_PRE, DVCO_NUMERO, DVCO_FECHA, TERC_NIT, DVCO_NOMPROV, BODE_COD,
      DVCO_FACTURA, DVCO_IVAMONTO, DVCO_TOTAL, DVCO_CUDS, DVCO_USUARIO)
    VALUES (9000, 'DC', '009000', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01',
            'FC000101', 76000, 476000, 'cuds-bench', 'ADMIN');
  INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, BODE_COD,
      FACO_IVAMONTO, FACO_TOTAL, FACO_USUARIO)
    VALUES (9000, 'FC', '009000', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01',
            76000, 476000, 'ADMIN');
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO DEVOLUCIONES_COMPRAS_DET (DVCO_ID, DVCD_ITEM, ARTI_COD, BODE_COD, DVCD_CODBAR, DVCD_DESC, DVCD_CANT,
        DVCD_UNIDAD, DVCD_PRUNIT, DVCD_COSTONEG, DVCD_TIVA, DVCD_IVAPORC, DVCD_IVAMONTO, DVCD_TOTAL)
      VALUES (9000, :i, :arti, '01', :arti, 'LINEA ' || :i, 2, 'UND', 1000, 990, 19, 19, 380, 2380);
    INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_FACTOR,
        FCDE_CODBAR, FCDE_DESC, FCDE_PRUNIT, FCDE_COSTONEG, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL)
      VALUES (9000, :i, :arti, '01', 2, 'UND', 1, :arti, 'LINEA ' || :i, 1000, 990, 19, 380, 2380);
    i = i + 1;
  END
END)";

void BM_ImpresionDevolucionCompra200LineasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  // An exception from the setup or from a measured round ends up in the catch below, which reports
  // the benchmark as failed with its message instead of ending the program.
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.como_dueno({kDocumentosCompra});
    // Forced writes are switched on before the session under test connects.
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    // The print window is asked for by its class name further down, so the window classes are
    // registered first.
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
    // The demo's layout DC, 10 lines a page: 20 pages.
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 24, "DC");
    // The floor dereferences the layout with *f, so a missing one must stop the benchmark here.
    if (!f) throw std::runtime_error("sin el formato de la devolución en compra");
    int paginas = 0;
    // The callback measures the window and then the floor in the same round, and returns both in
    // seconds. Taking them one after the other exposes both to much the same machine load, which
    // steadies their ratio.
    kv::bench::contra_piso(state, [&] {
      // The window receives no argument for the document: its id is left as text in the data
      // module before the window opens.
      fdmcmp->id_devolucion_impr = "9000";
      const double s = kv::bench::impresion_pdf<Tfimprdevolucionc>(
          "Tfimprdevolucionc", "de la devolución en compra", e.dialogos, paginas,
          [](Tfimprdevolucionc& w) { w.nombre_pdf = "devolucion"; });
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      QElapsedTimer reloj;
      // The clock covers building the data, drawing and writing the PDF, but not loading the
      // layout, which was read once before the rounds.
      reloj.start();
      {
        DatosImpresion d;
        d.encabezado = [](const QString&) { return ValorItem::texto("DC009000"); };
        GrupoDetalle g;
        // Same number of rows as the return. The values are constants, so the floor spends no time
        // on queries or on looking up items.
        g.filas = 200;
        g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2380), true); };
        d.detalle = {std::move(g)};
        Variante v;
        // The variant affects what is drawn; changing it here without regard to the window's own
        // would make the ratio compare different work.
        v.libros = {"C", "N"};
        v.repetir_lineas = true;
        Instantanea r;
        r.tamano = QSizeF(8.5, 11);
        MotorFormato m(*f, v, std::move(d));
        m.imprimir(r);
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      // Nanoseconds become seconds, the same unit as `s`.
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
// Manual time reports the figure set for each iteration; the loop's own clock would count the
// floor as well.
BENCHMARK(BM_ImpresionDevolucionCompra200LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The rows of a table as the copy writes them: every column by name.
struct FilasCopia {
  // Positions run in parallel: value i of a row belongs to column i.
  QStringList columnas;
  std::vector<QVariantList> filas;
};

// `sql` must have exactly one parameter, the document id, which is bound to 9000. The columns come
// in the order of the SELECT, and a query without rows still returns their names.
FilasCopia leer_copia(kv::Attachment& att, const QString& sql) {
  FilasCopia r;
  kv::Transaction t(att, true);
  kv::Statement st(t, sql);
  st.bind(0, 9000);
  st.ejecutar();
  for (int c = 0; c < st.columnas(); ++c) r.columnas << st.columna(c).nombre;
  while (st.next()) {
    QVariantList f;
    for (int c = 0; c < st.columnas(); ++c) f << st.valor(c);
    r.filas.push_back(f);
  }
  return r;
}

// Writes the rows under a new key, and under a new prefix where the table has one. `clave` must be
// among the columns: indexOf gives -1 when it is missing, and that index is used without a check.
void insertar_copia(kv::Transaction& t, const QString& tabla, const FilasCopia& d, const QString& clave,
                    const QVariant& id, const QString& prefijo) {
  QStringList marcas;
  for (qsizetype i = 0; i < d.columnas.size(); ++i) marcas << "?";
  // Prepared once and run again for each row, so that the floor does not pay for preparing the
  // statement 200 times.
  kv::Statement st(t, "INSERT INTO " + tabla + " (" + d.columnas.join(", ") + ") VALUES (" + marcas.join(", ") + ")");
  const int k = int(d.columnas.indexOf(clave));
  const int p = int(d.columnas.indexOf("PREF_PRE"));
  // The row is taken by value, so changing its key and prefix leaves `d` as it was read, ready for
  // the other company and for later rounds.
  for (QVariantList f : d.filas) {
    f[k] = id;
    // FACTURAS_COMPRA has PREF_PRE; for a table without it `p` is -1 and the prefix argument is
    // ignored.
    if (p >= 0) f[p] = prefijo;
    st.bind_todos(f);
    st.ejecutar();
  }
}

void BM_ReplicaCmp200LineasDosDestinos(benchmark::State& state) {
  try {
    if (!kv::test::hay_servidor()) throw std::runtime_error("sin servidor Firebird de pruebas");
    kv::test::Entorno e(Modo::Servidor);
    {
      // The documents are written over a connection of their own, closed at the end of this block
      // before the CAJERO session starts.
      kv::Attachment admin;
      admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(admin, kDocumentosCompra);
    }
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    for (const char* c : {"001", "002", "003"})
      kv::test::escritura_forzada(e.inst.servidor() + "/datos/" + c + "/ketrova.fdb", true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    fdm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    // Emptying the table leaves 002 and 003 as the sole destinations, which the check for exactly
    // two copies relies on.
    kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
    for (const char* c : {"002", "003"})
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO REPLICA_COMPRAS (RPCM_COD, RPCM_PREF, RPCM_NOMBRE, RPCM_SERVIDOR, RPCM_PREDDES) "
                   "VALUES (?, 'FC', 'RELACIONADA', ?, 'CF')",
                   {c, e.inst.servidor()});
    // Header and lines are read once, before the rounds, so the floor measures writing alone.
    const FilasCopia cabecera = leer_copia(fdm->Ketrova, "SELECT * FROM FACTURAS_COMPRA WHERE FACO_ID = ?");
    const FilasCopia lineas =
        leer_copia(fdm->Ketrova, "SELECT * FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? ORDER BY FCDE_ITEM");
    auto ruta = [&e](const char* c) { return e.inst.servidor() + "/datos/" + c + "/ketrova.fdb"; };
    // Removes what the previous round left in a company: prefix CF from the replica and PF from
    // the floor. The lines go first because their subquery finds them through the headers; with
    // the headers gone it would match nothing.
    auto borrar_copias = [&](const char* c) {
      kv::Attachment a;
      a.conectar(ruta(c), "ADMIN", e.clave("ADMIN"));
      kv::Transaction t(a);
      for (const char* sql : {"DELETE FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID IN (SELECT FACO_ID FROM "
                              "FACTURAS_COMPRA WHERE PREF_PRE IN ('CF', 'PF'))",
                              "DELETE FROM FACTURAS_COMPRA WHERE PREF_PRE IN ('CF', 'PF')"})
        kv::ejecutar(t, sql);
      t.commit();
    };
    kv::bench::contra_piso(state, [&] {
      // Runs before the clock starts, so neither measure includes it.
      for (const char* c : {"002", "003"}) borrar_copias(c);
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoCopiaFactura r = kv::replique_factura_compra(9000);
      const double s = reloj.nsecsElapsed() / 1e9;
      // A copy that reached one company would look faster than it is, so it counts as a failure;
      // the message carries the dialog texts to show the cause.
      if (r.copiadas.size() != 2)
        throw std::runtime_error(
            ("la copia no llegó a las dos compañías: " + e.dialogos.textos().join(" | ")).toStdString());
      // The floor: the same header and lines over one fresh connection to each company, one transaction each.
      reloj.restart();
      for (const char* c : {"002", "003"}) {
        kv::Attachment a;
        a.conectar(ruta(c), "ADMIN", e.clave("ADMIN"));
        kv::Transaction t(a);
        // The new id comes from the destination company and is shared by header and lines, which
        // keeps them linked there whatever id the source had.
        const QVariant id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_COMPRAS");
        // PF keeps the floor's invoice apart from the CF copy with the same number that the
        // replica has just written to this company.
        insertar_copia(t, "FACTURAS_COMPRA", cabecera, "FACO_ID", id, "PF");
        insertar_copia(t, "FACTURAS_COMPRAS_DETALLE", lineas, "FACO_ID", id, {});
        // The commit falls inside the clock, so the floor also pays for the forced writes.
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ReplicaCmp200LineasDosDestinos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
