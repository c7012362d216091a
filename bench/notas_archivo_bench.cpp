// Electronic notes' file routes: the text file ("SI") and the record file ("CARVAJAL") of a return of 200 lines
// (the print rows and the note's data read, the document written; goal: under 10 ms each), and the upload of the
// record file to OpenSSH's sshd on 127.0.0.1, connection and host-key check included (goal: under 300 ms).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/archivo_fe.h"
#include "einvoice/cp1252.h"
#include "net/cliente_sftp.h"
#include "net/error_red.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_sftp.h"

namespace {

// The demo's return DVE 00000001 (5700) with 200 lines.
void devolucion_200(kv::test::Entorno& e) {
  e.conectar("CAJERO");
  for (int i = 2; i <= 200; ++i)
    kv::ejecutar(fdm->Ketrova,
                 "INSERT INTO DEVOLUCIONES_VENTAS_DETALLE (DEVT_ID, DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, "
                 "DVDE_PRUNIT, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_TOTAL) VALUES (5700, ?, '2001', '01', "
                 "3, 3000, 19, 1710, 300, 10710)",
                 {i});
}

void BM_TextoDevolucion200Lineas(benchmark::State& state) {
  kv::test::Entorno e;
  devolucion_200(e);
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    const kv::fe::DocumentoArchivo d = kv::fe::texto_documento(fdm->Ketrova, 33, 5700);
    const QByteArray bytes = kv::fe::a_cp1252(d.texto).bytes;
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    benchmark::DoNotOptimize(bytes.size());
  }
}

void BM_RegistrosDevolucion200Lineas(benchmark::State& state) {
  kv::test::Entorno e;
  devolucion_200(e);
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    const kv::fe::DocumentoArchivo d = kv::fe::registros_nota(fdm->Ketrova, 33, 5700, false);
    const QByteArray bytes = kv::fe::a_cp1252(d.texto).bytes;
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    benchmark::DoNotOptimize(bytes.size());
  }
}

void BM_SubidaSftpRegistros(benchmark::State& state) {
  if (const QString r = kv::test::ServidorSftpPrueba::no_disponible(); !r.isEmpty()) {
    state.SkipWithError(r.toStdString().c_str());
    return;
  }
  kv::test::Entorno e;
  devolucion_200(e);
  kv::test::ServidorSftpPrueba sftp;
  QTemporaryDir dir;
  const QString ruta = dir.filePath("DVE1.txt");
  {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(kv::fe::a_cp1252(kv::fe::registros_nota(fdm->Ketrova, 33, 5700, false).texto).bytes);
  }
  for (auto _ : state) {
    QElapsedTimer reloj;
    reloj.start();
    try {
      kv::net::subir_sftp(sftp.cuenta(), ruta, "DVE1.txt");
    } catch (const kv::net::ErrorRed& error) {
      state.SkipWithError(error.mensaje().toStdString().c_str());
      break;
    }
    state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
  }
}

}  // namespace

BENCHMARK(BM_TextoDevolucion200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistrosDevolucion200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubidaSftpRegistros)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
