// The purchase invoice of 200 lines in three warehouses, each against a floor measured in the same run with forced
// writes on:
//   - its print to PDF, a printout per warehouse and the technical reception certificate, with 12 posting lines in each
//     book, against the engine drawing the same pages from constant item values and writing them (goal: at most 2
//     times);
//   - its view (Tfconsfactcomp) opened and shown with "Ult.Costo:" of its first line, against what any view of these
//     rows must do: the same reads by plain prepared statements (with the names and the last cost it shows) and a
//     bare QTableView of the lines shown once (goal: at most 2 times);
//   - its print window (Tfimprfacturac) created when the invoice has its CUDS, against reading its print rows by a
//     plain prepared statement (goal: at most 3 times);
//   - its provider library's route through the tests' module, write-back included, against what the route must do
//     at the least: the send mark taken and released (kv::bench::con_marca_envio), the rows it writes read by one
//     plain prepared statement (kv::bench::kFilasSoporte), the module's call and a plain write-back (goal: at most 2
//     times);
//   - each JSON route's document (PLEMSI, DATAICO) from the open print rows, against one loopback exchange of it
//     (goal: at most 5 %), and each route's whole submission to a loopback HTTPS peer, TLS, log and write-back
//     included, against the same mark, the same read, a bare POST of the same body to the same peer and a plain
//     write-back (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "einvoice/envio.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/modulo_proveedor.h"
#include "einvoice/proveedores.h"
#include "einvoice/vista_factura.h"
#include "printing/formato.h"
#include "printing/motor.h"
#include "printing/sistema_impresion.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/imprfacturac.h"
#include "purchasing/registro.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/servidor_https.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Invoice 9000, FC 009000, of 200 lines over the demo's articles in warehouses 01, 02 and 03, with its certificate AR
// 009000 and a voucher of 12 lines in each book.
const char* const kFacturaCompras = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
  DECLARE consec INTEGER;
BEGIN
  UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA)
    VALUES ('03', 'BODEGA SUR', 1, 'S', 'N', 'S');
  INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, BODE_COD,
      FACO_FTOREC, FACO_PREFACTA, FACO_NUMACTA, FACO_IVAMONTO, FACO_TOTAL, FACO_USUARIO)
    VALUES (9000, 'FC', '009000', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01', 'S',
            'AR', '009000', 76000, 476000, 'ADMIN');
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_FACTOR,
        FCDE_CODBAR, FCDE_DESC, FCDE_PRUNIT, FCDE_COSTONEG, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL)
      VALUES (9000, :i, :arti, DECODE(MOD(:i, 3), 0, '01', 1, '02', '03'), 2, 'UND', 1, :arti, 'LINEA ' || :i, 1000,
              990, 19, 380, 2380);
    i = i + 1;
  END
  SELECT MAX(ENCO_CONSEC) + 1 FROM COMPROBANTE_ENCABEZADO INTO :consec;
  INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, ENCO_TIPOREF,
      ENCO_IDREF, ENCO_CONCEPTO)
    VALUES (:consec, 'CC', 'CP', '009000', REPLACE(CAST(CURRENT_DATE AS VARCHAR(10)), '-', ''), 21, 9000, 'BENCH');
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

void preparar_compras(kv::test::Entorno& e) {
  e.como_dueno({kFacturaCompras});
  kv::test::escritura_forzada(e.inst.ruta_compania(), true);
  e.conectar("CAJERO", "001");
  kv::crear_modulos_datos(e.dm.get());
  kv::registrar_ventanas_ui();
  kv::registrar_ventanas_purchasing();
}

void BM_ImpresionCompra200Lineas3BodegasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    // The demo's layouts, 10 lines a page: about 7 pages of lines per warehouse with the posting lines after them, and
    // 20 pages of the certificate.
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 21, "FC");
    const std::optional<FormatoImpresion> acta = cargar_formato(e.dm->Ketrova, 221, "AR");
    if (!f || !acta) throw std::runtime_error("sin los formatos de la factura de compra");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmcmp->id_factura_impr = "9000";
      const double s = kv::bench::impresion_pdf<Tfimprfacturac>("Tfimprfacturac", "de la factura de compra", e.dialogos,
                                                                paginas, [](Tfimprfacturac& w) {
                                                                  w.CheckBox1->setChecked(true);
                                                                  w.nombre_pdf = "compra";
                                                                });
      // The floor: the engine drawing the same pages from constant values, and the PDF written.
      QElapsedTimer reloj;
      reloj.start();
      {
        auto datos = [](int filas, bool libros) {
          DatosImpresion d;
          d.encabezado = [](const QString&) { return ValorItem::texto("FC009000"); };
          GrupoDetalle g;
          g.filas = filas;
          g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2380), true); };
          d.detalle = {std::move(g)};
          if (libros)
            d.contabilizacion = [](const QString&) {
              std::vector<LineaContable> l(12);
              for (auto& x : l) {
                x.CUENTA = "143505";
                x.NOMCUENTA = "MERCANCIAS EN ALMACEN";
                x.DEBITO = kv::Decimal(100);
              }
              return l;
            };
          return d;
        };
        Variante v;
        v.libros = {"C", "N"};
        v.repetir_lineas = true;
        Instantanea r;
        r.tamano = QSizeF(8.5, 11);
        for (int tramo = 0; tramo < 3; ++tramo) {
          if (tramo > 0) r.nueva_pagina();
          MotorFormato m(*f, v, datos(tramo == 0 ? 68 : 66, true));
          m.imprimir(r);
        }
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
        Variante va = v;
        va.libros.clear();
        MotorFormato ma(*acta, va, datos(200, false));
        Instantanea ra;
        ra.tamano = QSizeF(8.5, 11);
        ma.imprimir(ra);
        if (!escribir_pdf(ra, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionCompra200Lineas3BodegasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_VistaCompra200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    int lineas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmfact->id_factura = "9000";
      const double s = kv::bench::vista_abierta<Tfconsfactcomp>(
          "Tfconsfactcomp", "de la factura de compra", [&](Tfconsfactcomp& w) { lineas = w.CEntradaDet->registros(); });
      // The floor: what the view shows read by plain prepared statements (the header with its warehouse's name, the
      // supplier's name, the first line's last cost, the lines with their warehouse's name), every value taken, and
      // the lines shown once in a bare table.
      return kv::bench::Medida{
          s,
          kv::bench::piso_vista(
              e.dm->Ketrova,
              {"SELECT H.*, B.BODE_NOM FROM FACTURAS_COMPRA H LEFT JOIN BODEGA B ON B.BODE_COD = H.BODE_COD "
               "WHERE H.FACO_ID = ?",
               "SELECT T.TERC_NOM FROM FACTURAS_COMPRA H JOIN TERCEROS T ON T.TERC_NIT = H.TERC_NIT "
               "WHERE H.FACO_ID = ?",
               "SELECT FIRST 1 COSTO FROM VARIACION_COSTOS((SELECT FIRST 1 ARTI_COD FROM FACTURAS_COMPRAS_DETALLE "
               "WHERE FACO_ID = ? ORDER BY FCDE_ITEM), (SELECT FACO_FECHA - 1 FROM FACTURAS_COMPRA WHERE FACO_ID = ?), "
               "0)",
               "SELECT D.*, B.BODE_NOM FROM FACTURAS_COMPRAS_DETALLE D LEFT JOIN BODEGA B ON B.BODE_COD = D.BODE_COD "
               "WHERE D.FACO_ID = ? ORDER BY D.FCDE_ITEM"},
              9000)};
    });
    if (lineas != 200) throw std::runtime_error("la vista no mostró las 200 líneas");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_VistaCompra200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void configurar_compras(kv::test::Entorno& e, const char* modulo, const char* categoria, const char* propiedad,
                        const QString& valor) {
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
               {modulo, categoria, propiedad, valor});
  e.dm->cargue_configuracion();
}

// The submission of invoice 9000 as its print window hands it to the sender; messages go nowhere.
kv::fe::Envio envio_compra(kv::test::Entorno& e) {
  kv::fe::Envio x;
  x.db = &e.dm->Ketrova;
  x.dir_instalacion = e.inst.directorio();
  x.usuario = "CAJERO";
  x.tipo = 21;
  x.id = 9000;
  x.mensaje = [](const QString&) {};
  x.aviso = [](const QString&) {};
  return x;
}

// The demo's numbering authorisation of FC covers invoice 009000 too.
void autorizacion_compra(kv::test::Entorno& e) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE AUTORIZACIONES SET AUTO_FINAL = '9999' WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'");
}

void sin_cuds(kv::test::Entorno& e) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_NRONDE = NULL WHERE FACO_ID = 9000");
}
void cuds_plano(kv::test::Entorno& e, const char* codigo) {
  kv::ejecutar(e.dm->Ketrova, "UPDATE FACTURAS_COMPRA SET FACO_NRONDE = ? WHERE FACO_ID = 9000", {codigo});
}

void BM_ImpresionCompraConCuds200Lineas(benchmark::State& state) {
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    configurar_compras(e, "FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    cuds_plano(e, "cuds-bench");
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      fdmcmp->id_factura_impr = "9000";
      QPointer<Tfimprfacturac> w = qobject_cast<Tfimprfacturac*>(kv::crear_ventana("Tfimprfacturac", nullptr));
      const double s = reloj.nsecsElapsed() / 1e9;
      if (!w) throw std::runtime_error("la impresión de la factura de compra no abrió");
      delete w.data();
      // The floor: the print rows read by a plain prepared statement, every value taken.
      return kv::bench::Medida{
          s, kv::bench::piso_lectura(e.dm->Ketrova, {"SELECT * FROM IMPR_FACTCOMP(?, '0', 'zz')"}, 9000)};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionCompraConCuds200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef KV_MODULO_FE
void BM_LibreriaCompra200Lineas(benchmark::State& state) {
  try {
    kv::test::CarpetasAjustes ajustes;
    ajustes.escribir(ajustes.usuario, "[General]\nModuloFacturaElectronica=" KV_MODULO_FE "\n");
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    QTemporaryDir dir;
    {
      QFile f(dir.filePath("guion.txt"));
      if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("sin el guion del módulo");
      f.write("x|200|FC009000|cuds-bench\n");
    }
    qputenv("KV_FE_GUION", QFile::encodeName(dir.filePath("guion.txt")));
    configurar_compras(e, "FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
    configurar_compras(e, "CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "https://ds.proveedor.test/ws");
    kv::ejecutar(
        e.dm->Ketrova,
        "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = NULL, AUTO_TOKENEMP = 'empresa-ds', AUTO_TOKENPSW = 'clave-ds' "
        "WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'");
    autorizacion_compra(e);
    kv::fe::ModuloProveedor modulo(KV_MODULO_FE);
    if (!modulo.cargado()) throw std::runtime_error(modulo.error().toStdString());
    QStringList textos;
    for (int i = 0; i < 15; ++i) textos << "texto " + QString::number(i);
    kv::bench::contra_piso(state, [&] {
      sin_cuds(e);
      kv::fe::Envio x = envio_compra(e);
      QElapsedTimer reloj;
      reloj.start();
      kv::fe::enviar(x);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (x.codigo != "cuds-bench") throw std::runtime_error("no se guardó el CUDS de la librería");
      sin_cuds(e);
      // The floor: the send mark taken, the rows the route writes read by a plain statement, the module's call into
      // a folder of its own, the code written by a plain statement and the mark released.
      const double p = kv::bench::con_marca_envio(e.dm->Ketrova, 21, 9000, [&] {
        kv::bench::piso_lectura(e.dm->Ketrova, {kv::bench::kFilasSoporte}, 9000);
        modulo.EnviarCustom(dir.filePath("piso"), textos, "FC009000.txt");
        cuds_plano(e, "cuds-bench");
      });
      return kv::bench::Medida{s, p};
    });
    qunsetenv("KV_FE_GUION");
  } catch (const std::exception& ex) {
    qunsetenv("KV_FE_GUION");
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_LibreriaCompra200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

// Each JSON route of the purchase invoice: its key, the peer's answer that accepts it.
struct RutaCompra {
  const char* clave;
  const char* respuesta;
};
const RutaCompra kRutasCompra[] = {
    {"PLEMSI", R"({"success":true,"cude":"cuds-bench"})"},
    {"DATAICO", R"({"cufe":"cuds-bench","uuid":"u-bench"})"},
};

// Invoice 9000 on the route's key, its provider row and setting on the peer.
void ruta_compra(kv::test::Entorno& e, kv::test::ServidorHttpsPrueba& peer, const RutaCompra& r) {
  kv::test::instalar_ca(e.inst.directorio());
  configurar_compras(e, "FACTURACION", "FACTURAS", "ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR", "SI");
  configurar_compras(e, "CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", peer.url("/dataico/"));
  kv::ejecutar(e.dm->Ketrova,
               "UPDATE AUTORIZACIONES SET AUTO_ARCHFE = ?, AUTO_URL = ?, AUTO_TOKENEMP = 'cuenta', "
               "AUTO_TOKENPSW = 'token' WHERE TIDO_COD = 21 AND PREF_PRE = 'FC'",
               {r.clave, peer.url("/plemsi/")});
  autorizacion_compra(e);
  kv::fe::cerrar_clientes_fe();
}

// The request one submission put on the wire, as the process's client sends it again.
kv::net::Peticion ultima_peticion(kv::fe::Envio& x, kv::test::ServidorHttpsPrueba& peer) {
  const auto recibidas = peer.peticiones();
  if (recibidas.empty()) throw std::runtime_error("no se envió nada");
  const QByteArray linea = recibidas.back().linea;
  const QString url = peer.url(QString::fromLatin1(linea.mid(5, linea.lastIndexOf(' ') - 5)));
  return kv::fe::peticion_fe(x, kv::fe::ClienteFe::Principal, kv::fe::ModoFe::Envio, url, recibidas.back().cuerpo);
}

kv::net::Respuesta post_desnudo(const kv::fe::Envio& x, const kv::net::Peticion& p) {
  return kv::fe::en_cliente(kv::fe::ClienteFe::Principal, x.dir_instalacion, p.url,
                            [&p](kv::net::ClienteHttps& c) { return c.enviar(p); });
}

void BM_DocumentoCompraFe200Lineas(benchmark::State& state) {
  const RutaCompra& r = kRutasCompra[state.range(0)];
  state.SetLabel(r.clave);
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    kv::test::ServidorHttpsPrueba peer;
    ruta_compra(e, peer, r);
    // One submission gives the request the floor sends again.
    sin_cuds(e);
    peer.responder({.estado = 201, .cuerpo = r.respuesta});
    kv::fe::Envio x = envio_compra(e);
    kv::fe::enviar(x);
    const kv::net::Peticion p = ultima_peticion(x, peer);
    const kv::fe::VistaFactura v(e.dm->Ketrova, *x.clase, 9000);
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      QString error;
      const QByteArray d =
          state.range(0) == 0 ? kv::fe::documento_plemsi(x, v, error) : kv::fe::documento_dataico(x, v, error);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (d.isEmpty()) throw std::runtime_error(error.toStdString());
      peer.responder({.estado = 201, .cuerpo = r.respuesta});
      reloj.restart();
      const kv::net::Respuesta a = post_desnudo(x, p);
      const double q = reloj.nsecsElapsed() / 1e9;
      if (!a.exito()) throw std::runtime_error(a.error.toStdString());
      return kv::bench::Medida{s, q};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_DocumentoCompraFe200Lineas)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_EnvioCompraFeLoopback(benchmark::State& state) {
  const RutaCompra& r = kRutasCompra[state.range(0)];
  state.SetLabel(r.clave);
  try {
    kv::test::Entorno e(Modo::Embebido);
    preparar_compras(e);
    kv::test::ServidorHttpsPrueba peer;
    ruta_compra(e, peer, r);
    kv::bench::contra_piso(state, [&] {
      sin_cuds(e);
      peer.responder({.estado = 201, .cuerpo = r.respuesta});
      kv::fe::Envio x = envio_compra(e);
      QElapsedTimer reloj;
      reloj.start();
      kv::fe::enviar(x);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (x.codigo != "cuds-bench") throw std::runtime_error("no se guardó el CUDS");
      // The floor: the send mark taken, the rows the route writes read by a plain statement, the same request posted
      // bare on the kept client, the code written by a plain statement and the mark released.
      const kv::net::Peticion p = ultima_peticion(x, peer);
      sin_cuds(e);
      peer.responder({.estado = 201, .cuerpo = r.respuesta});
      kv::net::Respuesta a;
      const double q = kv::bench::con_marca_envio(e.dm->Ketrova, 21, 9000, [&] {
        kv::bench::piso_lectura(e.dm->Ketrova, {kv::bench::kFilasSoporte}, 9000);
        a = post_desnudo(x, p);
        cuds_plano(e, "cuds-bench");
      });
      if (!a.exito()) throw std::runtime_error(a.error.toStdString());
      return kv::bench::Medida{s, q};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_EnvioCompraFeLoopback)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
