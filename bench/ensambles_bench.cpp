// The assembly of 200 components, each against a floor measured in the same run with forced writes on:
//   - its print to PDF on the demo's layout with 12 posting lines in each book, against the engine drawing the same
//     pages from constant item values and writing them (goal: at most 2 times);
//   - the warehouse service's document message as "F11:WMS" makes it from the open view (the header and the line
//     under the cursor, the company's supplier name read, the envelope written), against one loopback HTTPS
//     exchange of that message (goal: at most 5 %).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "inventory/edtensambles.h"
#include "inventory/imprensamble.h"
#include "inventory/registro.h"
#include "net/cliente_https.h"
#include "net/wms.h"
#include "printing/formato.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Assembly 9000, EA 009000, of 200 components over the demo's articles, posted in both books; its vouchers carry
// ten lines more in each book (five balanced pairs), twelve in all.
const char* const kEnsamble = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO ENSAMBLES (ENSA_ID, PREF_PRE, BODE_COD, ENSA_NUMERO, ENSA_FECHA, ENSA_CONC, ENSA_CANT, ENSA_UNIDAD,
      ARTI_COD, ENSA_DESC, ENSA_CODBAR, ENSA_OPER, ENSA_MAQUINA, ENSA_TURNO, ENSA_CODRETAL, ENSA_CANTRETAL)
    VALUES (9000, 'EA', '01', '009000', CURRENT_DATE, 'BENCH', 50, 'UND', '5001', 'ANCHETA', '5001', 1, 1, 1,
            '9001', 2);
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO ENSAMBLES_DETALLE (ENSA_ID, ESDE_ITEM, ARTI_COD, ESDE_CODBAR, ESDE_DESC, BODE_COD, ESDE_CANT,
        ESDE_UNIDAD, ESDE_FACTOR, ESDE_COSTO, ESDE_TOTAL, ESDE_PESO)
      VALUES (9000, :i, :arti, :arti, 'COMPONENTE ' || :i, '01', 2.5, 'UND', 1, 1000, 2500, 0.5);
    i = i + 1;
  END
END)";

const char* const kContabilizacion = R"(
EXECUTE BLOCK AS
  DECLARE interfaz INTEGER;
  DECLARE idcnt INTEGER;
  DECLARE e INTEGER;
  DECLARE consec INTEGER;
  DECLARE i INTEGER;
BEGIN
  SELECT ININ_ID FROM INTERFAZ_INVENTARIO WHERE TIDO_COD = 15 INTO :interfaz;
  SELECT IDCNT FROM CONTABIL_ENSAMBLE(9000, :interfaz) INTO :idcnt;
  SELECT NERRORES FROM CONTABIL_ENSAMBLE_NIIF(9000, :interfaz, :idcnt) INTO :e;
  EXECUTE PROCEDURE CONTABILIZA_PENDIENTE :idcnt;
  SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 15 AND ENCO_IDREF = 9000 INTO :consec;
  i = 1;
  WHILE (i <= 10) DO
  BEGIN
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, 100 + :i, '143505', 'BENCH', IIF(MOD(:i, 2) = 1, 1000, 0), IIF(MOD(:i, 2) = 1, 0, 1000));
    INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO)
      VALUES (:consec, 100 + :i, '143505', 'BENCH', IIF(MOD(:i, 2) = 1, 1000, 0), IIF(MOD(:i, 2) = 1, 0, 1000));
    i = i + 1;
  END
END)";

struct MundoEnsambles {
  kv::test::Entorno e{Modo::Embebido};
  kv::test::ServidorHttpsPrueba wms;
  MundoEnsambles() {
    e.como_dueno({kEnsamble, kContabilizacion});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_inventory();
    e.dm->principal().nit_compania = "900123456";
    kv::test::instalar_ca(e.dm->diraplicacion());
  }
  kv::net::AjustesHttps ajustes() const {
    kv::net::AjustesHttps a = kv::wms::ajustes_salidas();
    a.directorio = e.dm->diraplicacion();
    return a;
  }
  double post_desnudo(const QByteArray& cuerpo) {
    wms.responder({.cuerpo = "<r><estado>OK</estado></r>"});
    kv::net::ClienteHttps cliente(ajustes());
    kv::net::Peticion p{.url = wms.url("/ws"), .cuerpo = cuerpo};
    QElapsedTimer reloj;
    reloj.start();
    const kv::net::Respuesta r = cliente.enviar(p);
    const double s = reloj.nsecsElapsed() / 1e9;
    if (!r.exito()) throw std::runtime_error("el POST del piso falló");
    return s;
  }
};

void BM_ImpresionEnsamble200ComponentesPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    MundoEnsambles m;
    const std::optional<FormatoImpresion> f = cargar_formato(m.e.dm->Ketrova, 15, "EA");
    if (!f) throw std::runtime_error("sin formato del ensamble");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmInv->id_ensamble = "9000";
      const double s =
          kv::bench::impresion_pdf<Tfimprensamble>("Tfimprensamble", "del ensamble", m.e.dialogos, paginas);
      const double p =
          kv::bench::piso_impresion(*f, 200, ValorItem::texto("EA009000"), ValorItem::numero(kv::Decimal(2500), true),
                                    12, m.e.inst.ruta("piso.pdf"));
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
    state.SetLabel("meta <= 2 veces el motor");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionEnsamble200ComponentesPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MensajeEnsamble(benchmark::State& state) {
  try {
    MundoEnsambles m;
    fdmInv->id_ensamble = "9000";
    QPointer<Tfedtensambles> w = qobject_cast<Tfedtensambles*>(kv::crear_ventana("Tfedtensambles", nullptr));
    if (!w || w->CEntradaDet->registros() != 200) throw std::runtime_error("la vista del ensamble no abrió");
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      const QByteArray cuerpo =
          kv::wms::mensaje_documentos(kv::wms::documento_ensamble(w->datos_wms(), kv::wms::separador_decimal()));
      const double s = reloj.nsecsElapsed() / 1e9;
      if (cuerpo.count("<arreglo_detalles>") != 1) throw std::runtime_error("el mensaje no tiene su línea");
      return kv::bench::Medida{s, m.post_desnudo(cuerpo)};
    });
    delete w.data();
    state.SetLabel("meta <= 0.05 veces el intercambio");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_MensajeEnsamble)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
