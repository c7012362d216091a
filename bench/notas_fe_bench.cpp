// Electronic notes: creating the print window of a debit note that already has its code (the note read, the
// sender's gate, the print rows; goal: under 50 ms), and the provider library's route of a return of 200 lines
// through the test module (the document's sections, the call, the answer read and the write-back; goal: under
// 30 ms beside the module's own time, which writes one small file).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/envio.h"
#include "receivables/registro.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "ui/registro.h"

namespace {

void BM_AbrirNotaConCodigo(benchmark::State& state) {
  kv::test::Entorno e;
  e.conectar("ADMIN");
  fdm->principal().es_administrador = true;
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_receivables();
  const QString id = kv::texto_valor(kv::valor_unico(
      fdm->Ketrova, "SELECT NDCL_ID FROM NOTAS_DEBITO_CLIENTES WHERE PREF_PRE = 'NDE' AND NDCL_NUMERO = '000002'"));
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    fdmcar->id_notadb = id;
    QWidget* w = kv::crear_ventana("Tfimprimenotadebitocar");
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    if (!w) {
      state.SkipWithError("La ventana no abrió");
      return;
    }
    delete w;
  }
}

#ifdef KV_MODULO_FE
void BM_LibreriaDevolucion200Lineas(benchmark::State& state) {
  kv::test::Entorno e;
  e.conectar("CAJERO");
  kv::test::CarpetasAjustes ajustes;
  ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("guion.txt"));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("x|200|DVE1|C1|2026-12-16 10:00:00|||||1|\n");
  }
  qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION VALUES ('FACTURACION', 'FACTURAS', "
               "'ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR', 'SI') "
               "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
  fdm->cargue_configuracion();
  for (int i = 2; i <= 200; ++i)
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, "
                 "DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO) VALUES (5700, ?, '2001', '01', 1, 3000, 19, 570)",
                 {i});
  for (auto _ : state) {
    kv::ejecutar(fdm->Ketrova, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = NULL WHERE DEVT_ID = 5700");
    kv::fe::Envio x;
    x.db = &fdm->Ketrova;
    x.dir_instalacion = e.inst.directorio();
    x.usuario = "CAJERO";
    x.tipo = 33;
    x.id = 5700;
    QString falla;
    x.mensaje = [&](const QString& t) { falla = t; };
    QElapsedTimer reloj;
    reloj.start();
    kv::fe::enviar(x);
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    if (x.codigo != "C1") {
      state.SkipWithError(("No se guardó el código: " + falla).toStdString().c_str());
      break;
    }
  }
  qunsetenv("KV_FE_GUION");
}
BENCHMARK(BM_LibreriaDevolucion200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK(BM_AbrirNotaConCodigo)->UseManualTime()->Unit(benchmark::kMillisecond);
