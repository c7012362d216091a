// The purchase orders' two measures against a floor of the same run, with forced writes on:
//   - the order of 200 lines in ten warehouses printed to PDF on the demo's layout with the ten warehouse columns, a
//     printout per warehouse in one job, against the engine drawing the same pages from constant item values and
//     writing them (goal: at most 2 times);
//   - the same order written as the related company's customer order of 200 lines on the loopback server, against
//     the same header and lines inserted over one fresh connection (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <stdexcept>
#include <tuple>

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
#include "purchasing/improrden.h"
#include "purchasing/registro.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Order 9000, OC 009000, of 200 lines over the demo's articles in warehouses 01 to 10 (the demo's three and seven
// more), 20 lines each; the layout OC with the ten warehouse columns.
const char* const kOrdenCompras = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE n INTEGER = 0;
  DECLARE arti VARCHAR(15);
BEGIN
  WHILE (i <= 10) DO
  BEGIN
    UPDATE OR INSERT INTO BODEGA (BODE_COD, BODE_NOM, SUCU_ID, BODE_ACTIVA)
      VALUES (LPAD(:i, 2, '0'), 'BODEGA ' || :i, 1, 'S');
    n = n + 1;
    UPDATE OR INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_LONG, DAFO_INI,
        DAFO_REPITE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_ITEM)
      VALUES (23, 'OC', 'BODEGA' || MOD(:i, 10), 'S', 300 + 100 * :i, 280, 2, 1, 'N', 'N', 'N', 900 + :n)
      MATCHING (TIDO_COD, PREF_PRE, DAFO_DATO);
    UPDATE OR INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_FORMATO,
        DAFO_REPITE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_ITEM)
      VALUES (23, 'OC', 'CANTIDAD BODEGA' || MOD(:i, 10), 'S', 380 + 100 * :i, 345, '0', 'S', 'N', 'N', 950 + :n)
      MATCHING (TIDO_COD, PREF_PRE, DAFO_DATO);
    i = i + 1;
  END
  INSERT INTO ORDENES_COMPRA (ORDC_ID, PREF_PRE, ORDC_NUMERO, ORDC_FECHA, TERC_NIT, ORDC_NOMPROV, BODE_COD, ORDC_TOTAL,
      ORDC_IVAMONTO, ORDC_USUARIO)
    VALUES (9000, 'OC', '009000', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01', 476000,
            76000, 'ADMIN');
  i = 1;
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO ORDENES_COMPRA_DETALLE (ORDC_ID, OCDE_ITEM, ARTI_COD, BODE_COD, OCDE_CANT, OCDE_UNIDAD, OCDE_FACTOR,
        OCDE_CODBAR, OCDE_DESC, OCDE_PRUNIT, OCDE_IVAPORC, OCDE_IVAMONTO, OCDE_TOTAL)
      VALUES (9000, :i, :arti, LPAD(MOD(:i - 1, 10) + 1, 2, '0'), 2, 'UND', 1, :arti, 'LINEA ' || :i, 1000, 19, 380,
              2380);
    i = i + 1;
  END
END)";

void BM_ImpresionOrden200Lineas10BodegasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    kv::test::Entorno e(Modo::Embebido);
    e.como_dueno({kOrdenCompras});
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
    const std::optional<FormatoImpresion> f = cargar_formato(e.dm->Ketrova, 23, "OC");
    if (!f) throw std::runtime_error("sin el formato de la orden de compra");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmcmp->id_orden_impr = "9000";
      const double s =
          kv::bench::impresion_pdf<Tfimprorden>("Tfimprorden", "de la orden de compra", e.dialogos, paginas,
                                                [](Tfimprorden& w) { w.CheckBox1->setChecked(true); });
      // The floor: the engine drawing the same printouts from constant values, and the PDF written.
      QElapsedTimer reloj;
      reloj.start();
      {
        DatosImpresion d;
        d.encabezado = [](const QString&) { return ValorItem::texto("OC009000"); };
        GrupoDetalle g;
        g.filas = 20;
        g.valor = [](const QString&, int) { return ValorItem::numero(kv::Decimal(2380), true); };
        d.detalle = {std::move(g)};
        Variante v;
        v.repetir_lineas = true;
        Instantanea r;
        r.tamano = QSizeF(8.5, 11);
        for (int tramo = 0; tramo < 10; ++tramo) {
          if (tramo > 0) r.nueva_pagina();
          MotorFormato m(*f, v, d);
          m.imprimir(r);
        }
        if (!escribir_pdf(r, e.inst.ruta("piso.pdf"))) throw std::runtime_error("no se pudo escribir el PDF del piso");
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionOrden200Lineas10BodegasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PedidoRelacionada200Lineas(benchmark::State& state) {
  try {
    if (!kv::test::hay_servidor()) throw std::runtime_error("sin servidor Firebird de pruebas");
    kv::test::Entorno e(Modo::Servidor);
    {
      kv::Attachment admin;
      admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(admin, kOrdenCompras);
    }
    e.inst.agregar_compania("003");
    const QString ruta = e.inst.servidor() + "/datos/003/ketrova.fdb";
    for (const QString& r : {e.inst.ruta_compania(), ruta}) kv::test::escritura_forzada(r, true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    fdm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    kv::ejecutar(fdm->Ketrova, "UPDATE PROVEEDORES SET PROV_SERVIDOR = ? WHERE TERC_NIT = ?",
                 {ruta, kv::tercero_replica_orden()});
    const auto listas = kv::conecte_relacionada(9000, ruta);
    if (!listas || listas->puntos.empty())
      throw std::runtime_error(
          ("la compañía relacionada no respondió: " + e.dialogos.textos().join(" | ")).toStdString());
    const kv::PedidoRelacionada pedido{ruta, "PE", "009000", listas->puntos.front()};
    kv::Attachment rel;
    rel.conectar(ruta, "ADMIN", e.clave("ADMIN"));
    auto borrar = [&rel] {
      kv::Transaction t(rel);
      kv::ejecutar(t, "DELETE FROM PEDIDOS WHERE PREF_PRE = 'PE' AND PEDI_NUMERO IN ('009000', '909000')");
      t.commit();
    };
    kv::bench::contra_piso(state, [&] {
      borrar();
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoCopiaFactura r = kv::replique_orden_como_pedido(9000, pedido);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (r.copiadas.size() != 1)
        throw std::runtime_error(("el pedido no llegó: " + e.dialogos.textos().join(" | ")).toStdString());
      // The floor: the rows just written, read back, inserted again under another number over one fresh connection in
      // one transaction (the header once, the lines through one prepared statement).
      std::vector<QVariantList> cab, lin;
      QStringList ccab, clin;
      {
        kv::Transaction t(rel, true);
        for (auto [sql, cols, destino] :
             {std::tuple{"SELECT * FROM PEDIDOS WHERE PREF_PRE = 'PE' AND PEDI_NUMERO = '009000'", &ccab, &cab},
              std::tuple{"SELECT D.* FROM PEDIDOS_DETALLE D JOIN PEDIDOS P ON P.PEDI_ID = D.PEDI_ID WHERE "
                         "P.PREF_PRE = 'PE' AND P.PEDI_NUMERO = '009000' ORDER BY D.PEDE_ITEM",
                         &clin, &lin}}) {
          kv::Statement st(t, sql);
          st.ejecutar();
          for (int c = 0; c < st.columnas(); ++c) *cols << st.columna(c).nombre;
          while (st.next()) {
            QVariantList f;
            for (int c = 0; c < st.columnas(); ++c) f << st.valor(c);
            destino->push_back(f);
          }
        }
      }
      reloj.restart();
      {
        kv::Attachment a;
        a.conectar(ruta, "ADMIN", e.clave("ADMIN"));
        kv::Transaction t(a);
        const QVariant id = kv::valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_PEDIDO");
        for (auto [tabla, cols, filas] :
             {std::tuple{"PEDIDOS", &ccab, &cab}, std::tuple{"PEDIDOS_DETALLE", &clin, &lin}}) {
          QStringList marcas;
          for (qsizetype c = 0; c < cols->size(); ++c) marcas << "?";
          kv::Statement st(t,
                           QString("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, cols->join(", "), marcas.join(", ")));
          const qsizetype k = cols->indexOf("PEDI_ID"), n = cols->indexOf("PEDI_NUMERO");
          for (QVariantList f : *filas) {
            f[k] = id;
            if (n >= 0) f[n] = "909000";
            st.bind_todos(f);
            st.ejecutar();
          }
        }
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_PedidoRelacionada200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
