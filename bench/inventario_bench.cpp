// The inventory entry of 200 lines, each against a floor measured in the same run with forced writes on:
//   - its view (Tfedtentrada) opened and shown, against what any view of these rows must do: the same reads by
//     plain prepared statements (with the warehouses' names) and a bare QTableView of the lines shown once (goal: at
//     most 2 times);
//   - its print to PDF with 12 posting lines, against the engine drawing the same pages from constant item values
//     and writing them (goal: at most 2 times);
//   - its "Replica Inv" into the stock company on the server over loopback, against the same inserts and stock
//     movements over one fresh connection (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica.h"
#include "data/replica_documento.h"
#include "data/ventanas.h"
#include "inventory/imprentrada.h"
#include "inventory/registro.h"
#include "platform/secretos.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"
#include "ui/vista_documento.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Entry 9000, EN 009000, of 200 lines over the demo's articles, with a voucher of 12 lines in each book.
const char* const kEntrada = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
  DECLARE consec INTEGER;
BEGIN
  INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, ENTR_NUMERO, ENTR_FECHA, BODE_COD, ENTR_CONC, ENTR_REFER,
      TERC_NIT, ENTR_NOMTERC, ENTR_USUARIO)
    VALUES (9000, 11, 'EN', '009000', CURRENT_DATE, '01', 'BENCH', 'REM-9000', '900111222',
            'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', 'ADMIN');
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO ENTRADAS_DETALLE (ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_UNIDAD, ENDE_FACTOR, ENDE_CANT,
        ENDE_COSTO, ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_TOTAL, ENDE_COSTON, ENDE_TOTALN, ENDE_CODBAR, ENDE_DESC)
      VALUES (9000, :i, :arti, '01', 'UND', 1, 2, 1000, 19, 380, 2000, 1000, 2000, :arti, 'LINEA ' || :i);
    i = i + 1;
  END
  SELECT MAX(ENCO_CONSEC) + 1 FROM COMPROBANTE_ENCABEZADO INTO :consec;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF,
      ENCO_IDREF, ENCO_CONCEPTO)
    VALUES (:consec, 'CC', 'IN', '009000', '20261201', 11, 9000, 'BENCH');
  i = 1;
  WHILE (i <= 12) DO
  BEGIN
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '143505', '220505'), IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100));
    INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '143505', '220505'), IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100));
    i = i + 1;
  END
END)";

void preparar(kv::test::Entorno& e) {
  if (e.inst.modo() == Modo::Servidor) {
    kv::Attachment admin;
    admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
    kv::ejecutar(admin, kEntrada);
  } else {
    e.como_dueno({kEntrada});
  }
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_inventory();
}

void BM_VistaEntrada200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar(e);
    int lineas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmInv->id_entrada = "9000";
      const double s = kv::bench::vista_abierta<kv::VistaDocumento>(
          "Tfedtentrada", "de la entrada", [&](kv::VistaDocumento& w) { lineas = w.CEntradaDet->registros(); });
      // The floor: what the view shows read by plain prepared statements (the header with its warehouse's name, the
      // lines with theirs), every value taken, and the lines shown once in a bare table.
      return kv::bench::Medida{
          s, kv::bench::piso_vista(
                 e.dm->Ketrova,
                 {"SELECT H.*, B.BODE_NOM FROM ENTRADAS H LEFT JOIN BODEGA B ON B.BODE_COD = H.BODE_COD "
                  "WHERE H.ENTR_ID = ?",
                  "SELECT D.*, B.BODE_NOM FROM ENTRADAS_DETALLE D LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD "
                  "WHERE D.ENTR_ID = ? ORDER BY D.ENDE_ITEM"},
                 9000)};
    });
    if (lineas != 200) throw std::runtime_error("la vista no mostró las 200 líneas");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_VistaEntrada200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ImpresionEntrada200LineasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar(e);
    // The demo's entry layout, 10 lines a page: 20 pages of lines, the posting lines of both books after them.
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 11, "EN");
    if (!f) throw std::runtime_error("sin formato de la entrada");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmInv->id_entrada = "9000";
      const double s = kv::bench::impresion_pdf<Tfimprentrada>("Tfimprentrada", "de la entrada", e.dialogos, paginas);
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      const double p =
          kv::bench::piso_impresion(*f, 200, ValorItem::texto("EN009000"), ValorItem::numero(kv::Decimal(2000), true),
                                    12, e.inst.ruta("piso.pdf"));
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionEntrada200LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplicaEntrada200LineasServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    e.inst.agregar_compania("002");
    const QString ruta = e.inst.servidor() + "/datos/002/ketrova.fdb";
    kv::test::escritura_forzada(ruta, true);
    preparar(e);
    e.inst.escribir_archivo("conexion.cfg", (e.inst.servidor() + "\r\n").toUtf8());
    for (const auto& [cat, prop, valor] :
         {std::tuple{"ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN"},
          std::tuple{"EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS", "002"}})
      kv::ejecutar(e.dm->Ketrova,
                   "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                   "VALUES ('INVENTARIO', ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
                   {cat, prop, valor});
    e.dm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    kv::Attachment destino;
    destino.conectar(ruta, "ADMIN", e.clave("ADMIN"));
    const auto borrar = [&destino] {
      kv::ejecutar(destino,
                   "DELETE FROM MOVIMIENTO_ARTICULO WHERE MVAR_TIPODOC = 11 AND MVAR_IDREF IN "
                   "(SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = 11 AND ENTR_IDREF = 9000)");
      kv::ejecutar(destino, "DELETE FROM ENTRADAS WHERE ENTR_TIPOREF = 11 AND ENTR_IDREF = 9000");
    };
    const auto lineas =
        kv::filas(e.dm->Ketrova,
                  "SELECT ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, ENDE_FACTOR, ENDE_DESC, "
                  "ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_CODBAR, ENDE_COSTO, ENDE_TOTAL "
                  "FROM ENTRADAS_DETALLE WHERE ENTR_ID = 9000 ORDER BY ENDE_ITEM");
    const kv::CuentaReplica cuenta = kv::cuenta_replica();
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoCopiaFactura r = kv::replique_entrada_inventario(9000);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (r.copiadas.size() != 1)
        throw std::runtime_error(("la copia no se hizo: " + e.dialogos.textos().join(" | ")).toStdString());
      borrar();
      // The floor: the same header, lines and stock movements over one fresh connection, one transaction.
      reloj.restart();
      {
        kv::Attachment con;
        kv::OpcionesConexion o;
        o.cifrado_requerido = true;
        con.conectar(ruta, cuenta.usuario, cuenta.clave, o);
        kv::Transaction t(con);
        const qlonglong id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_ENTRADA").toLongLong();
        kv::ejecutar(t,
                     "INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, BODE_COD, ENTR_NUMERO, ENTR_FECHA, ENTR_CONC, "
                     "ENTR_TIPOREF, ENTR_IDREF) VALUES (?, 11, 'EN', '01', '009000', CURRENT_DATE, 'PISO', 11, 9000)",
                     {id});
        kv::Statement l(t,
                        "INSERT INTO ENTRADAS_DETALLE (ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, "
                        "ENDE_FACTOR, ENDE_DESC, ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_CODBAR, ENDE_COSTO, ENDE_TOTAL) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto& f : lineas) {
          QVariantList v{id};
          v.append(f);
          l.bind_todos(v);
          l.ejecutar();
        }
        kv::ejecutar(t, "EXECUTE PROCEDURE MUEVA_ENTRADA(?)", {id});
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      borrar();
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ReplicaEntrada200LineasServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
