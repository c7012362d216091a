// Supplier notes, with forced writes on as installations run, each against a floor measured in the same run:
//   - the debit note NDP 000001 with 60 posting lines in each book printed to PDF by its print window
//     (Tfimprnotadbp: its print row, the layout, the QR, the posting lines of both books read from the voucher)
//     against the engine drawing the same pages from constant item values (goal: at most 2 times);
//   - its F11 on the loopback server, both books, no review (the posting procedures and CONTABILIZA_PENDIENTE
//     through the views' one posting flow) against writing the same voucher rows by plain prepared statements in
//     one transaction (goal: at most 4 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench/pisos.h"
#include "data/contabilizacion.h"
#include "data/contabilizar_vista.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "payables/imprnotaproveedor.h"
#include "payables/registro.h"
#include "printing/documento_soporte.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

using Modo = kv::test::InstalacionPrueba::Modo;
using namespace kv::impresion;

namespace {

// The voucher of NDP 000001 with 60 lines in each book.
const char* kComprobanteNotaProveedor = R"(EXECUTE BLOCK AS
  DECLARE consec INTEGER;
  DECLARE i INTEGER;
BEGIN
  consec = NEXT VALUE FOR GEN_COMPROBANTE_ID;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF,
      ENCO_IDREF, ENCO_CONCEPTO)
    VALUES (:consec, 'CC', 'CP', '009100', REPLACE(CAST(CURRENT_DATE AS VARCHAR(10)), '-', ''), 51, 1, 'BENCH');
  i = 1;
  WHILE (i <= 60) DO
  BEGIN
    INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO, CODE_CREDITO,
        TERC_NIT)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '513530', '220505'), 'FLETE ' || :i, IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100), '900111222');
    INSERT INTO COMPROBANTE_DETALLE_NIIF (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_CONCEPTO, CODE_DEBITO,
        CODE_CREDITO, TERC_NIT)
      VALUES (:consec, :i, IIF(MOD(:i, 2) = 1, '513530', '220505'), 'FLETE ' || :i, IIF(MOD(:i, 2) = 1, 100, 0),
              IIF(MOD(:i, 2) = 1, 0, 100), '900111222');
    i = i + 1;
  END
END)";

// The floor: the engine drawing the same layout with the same variant, every header item a constant (the QR
// symbol a picture made once), 60 constant posting lines in each book, to a PDF.
double piso_nota_proveedor(const FormatoImpresion& formato, const QString& ruta) {
  QElapsedTimer reloj;
  reloj.start();
  static const ValorItem qr = imagen_qr_documento("NumDS: NDP1\r\nFecDS: 2026/12/07\r\nValDS: 100000.00");
  DatosImpresion d;
  d.encabezado = [](const QString& dato) { return dato == "CODIGO QR" ? qr : ValorItem::texto("NDP000001"); };
  d.contabilizacion = [](const QString&) {
    std::vector<LineaContable> l(60);
    for (auto& x : l) {
      x.CUENTA = "513530";
      x.NOMCUENTA = "ENERGIA ELECTRICA";
      x.DEBITO = kv::Decimal(100);
    }
    return l;
  };
  Variante v;
  v.un_pase = true;
  v.pase_cierre = false;
  v.libros = {"C", "N"};
  v.contabilizacion_desde_cero_tras_salto = true;
  MotorFormato m(formato, v, std::move(d));
  Instantanea r;
  r.tamano = QSizeF(8.5, 11);
  m.imprimir(r);
  if (!escribir_pdf(r, ruta)) throw std::runtime_error("no se pudo escribir el PDF del piso");
  return reloj.nsecsElapsed() / 1e9;
}

void BM_NotaProveedor60LineasPdf(benchmark::State& state) {
  try {
    kv::test::Entorno e;
    e.como_dueno({kComprobanteNotaProveedor});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_payables();
    const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, 51, "NDP");
    if (!formato) throw std::runtime_error("sin el formato del demo para NDP");
    int paginas = 0;
    kv::bench::contra_piso(
        state,
        [&] {
          fdmcxp->id_notadb = "1";
          Tfimprnotadbp w;
          w.FormCreate();
          QString ruta;
          const double p = kv::bench::segundos([&] { ruta = w.generar_pdf(); });
          if (ruta.isEmpty()) throw std::runtime_error("la nota no llegó al PDF");
          paginas = w.paginas_impresas();
          return p;
        },
        [&] { return piso_nota_proveedor(*formato, e.inst.ruta("piso.pdf")); });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_NotaProveedor60LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// F11 on a fresh copy of NDP 000001 each round (the copy is made outside the clock); the floor writes the voucher
// the round made (header and the lines of both books) again, by plain prepared statements in one transaction.
void BM_F11NotaProveedorServidor(benchmark::State& state) {
  if (!kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return;
  }
  try {
    kv::test::Entorno e(Modo::Servidor);
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("ADMIN");
    fdm->principal().es_administrador = true;
    kv::crear_modulos_datos(e.dm.get());
    kv::FilaContableVista fila;
    fila.tipo = 51;
    fila.interfaz = [](const QString& prefijo) { return fdmcxp->abre_interfaz(51, prefijo, true); };
    fila.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return kv::contabilizar(kv::Contable::notadbpr, id, interfaz, fecha);
    };
    int id = 90000, numero = 900000;
    kv::bench::contra_piso(
        state,
        [&] {
          ++id;
          ++numero;
          kv::ejecutar(
              fdm->Ketrova,
              "INSERT INTO NOTAS_DEBITO_PROVEEDOR (NDPR_ID, TERC_NIT, PREF_PRE, NDPR_NUMERO, NDPR_FECHA, "
              "NDPR_CONC, NDPR_MONTO, NDPR_IVAPORC, NDPR_IVAMONTO, NDPR_RTFTEPORC, NDPR_RTFTEMONTO, NDPR_PROY, "
              "NDPR_CENTRO, NDPR_CTAPAGAR, NDPR_CTAPAGARN, NDPR_CTACAUSA, NDPR_CTACAUSAN) "
              "SELECT ?, TERC_NIT, PREF_PRE, ?, NDPR_FECHA, NDPR_CONC, NDPR_MONTO, NDPR_IVAPORC, NDPR_IVAMONTO, "
              "NDPR_RTFTEPORC, NDPR_RTFTEMONTO, NDPR_PROY, NDPR_CENTRO, NDPR_CTAPAGAR, NDPR_CTAPAGARN, "
              "NDPR_CTACAUSA, NDPR_CTACAUSAN FROM NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = 1",
              {id, QString::number(numero)});
          const kv::DocumentoVista doc{id, "NDP", QDate::currentDate()};
          kv::ResultadoVista r{};
          const double p = kv::bench::segundos([&] { r = kv::contabilizar_desde_vista(nullptr, fila, doc); });
          if (r != kv::ResultadoVista::contabilizado) throw std::runtime_error("la nota no quedó contabilizada");
          return p;
        },
        [&] { return kv::bench::piso_comprobante(fdm->Ketrova, 51, id, "CC", "CP", QString::number(numero)); });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_F11NotaProveedorServidor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
