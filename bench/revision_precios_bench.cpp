// The sale-price revision after a purchase and the supplier delivery note's print, each against a floor measured in
// the same run with forced writes on:
//   - the revision panel of a 200-line purchase invoice prepared by its view's F10, against reading the invoice's
//     lines and each line's proposal by plain prepared statements (goal: at most 3 times);
//   - a 50-row revision stored, against writing its header and lines by plain prepared statements in one
//     transaction (goal: at most 4 times);
//   - its prices pushed to two replica companies on the loopback server, against the same updates over a fresh
//     connection to each (goal: at most 2 times);
//   - a 200-line supplier delivery note printed to PDF, against the engine drawing its pages from constant values
//     (goal: at most 2 times).
// Each reports its own time, the floor's ("piso_ms") and their ratio ("veces_piso").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <stdexcept>

#include "bench/pisos.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/replica.h"
#include "data/revision_precios.h"
#include "data/ventanas.h"
#include "platform/secretos.h"
#include "printing/formato.h"
#include "purchasing/consfactcomp.h"
#include "purchasing/imprremisionc.h"
#include "purchasing/registro.h"
#include "purchasing/revision_precios.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "ui/registro.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

// Purchase invoice 9100, FC 009100, and supplier delivery note 9100, RP 009100, of 200 lines each over five of the
// demo's articles.
const char* const kDocumentos = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE arti VARCHAR(15);
BEGIN
  INSERT INTO FACTURAS_COMPRA (FACO_ID, PREF_PRE, FACO_NUMERO, FACO_FECHA, TERC_NIT, FACO_NOMPROV, BODE_COD,
      FACO_TOTAL, FACO_USUARIO)
    VALUES (9100, 'FC', '009100', CURRENT_DATE, '900111222', 'DISTRIBUIDORA DE BEBIDAS DEL VALLE S.A.S.', '01',
            476000, 'ADMIN');
  INSERT INTO REMISION_PROVEEDOR (REPR_ID, PREF_PRE, REPR_NUMERO, REPR_FECHA, TERC_NIT, BODE_COD, REPR_TOTAL)
    SELECT 9100, 'RP', '009100', CURRENT_DATE, TERC_NIT, '01', 476000 FROM REMISION_PROVEEDOR WHERE REPR_ID = 1;
  WHILE (i <= 200) DO
  BEGIN
    arti = DECODE(MOD(:i, 5), 0, '1001', 1, '1002', 2, '1003', 3, '2001', '2003');
    INSERT INTO FACTURAS_COMPRAS_DETALLE (FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT, FCDE_UNIDAD, FCDE_FACTOR,
        FCDE_CODBAR, FCDE_DESC, FCDE_PRUNIT, FCDE_IVAPORC, FCDE_IVAMONTO, FCDE_TOTAL)
      VALUES (9100, :i, :arti, '01', 2, 'UND', 1, :arti, 'LINEA ' || :i, 1000, 19, 380, 2380);
    INSERT INTO REMISION_PROVEEDOR_DET (REPR_ID, RPVD_ITEM, ARTI_COD, BODE_COD, RPVD_CODBAR, RPVD_DESC, RPVD_CANT,
        RPVD_UNIDAD, RPVD_LOTE, RPVD_PRUNIT, RPVD_IVAPORC, RPVD_IVAMONTO, RPVD_TOTAL)
      VALUES (9100, :i, :arti, '01', :arti, 'LINEA ' || :i, 2, 'UND', 'L' || :i, 1000, 19, 380, 2380);
    i = i + 1;
  END
END)";

struct MundoRevision {
  explicit MundoRevision(Modo modo = Modo::Embebido) : e(modo) {
    {
      kv::Attachment admin;
      admin.conectar(e.inst.ruta_compania(), "ADMIN", e.clave("ADMIN"));
      kv::ejecutar(admin, kDocumentos);
    }
    kv::test::escritura_forzada(e.inst.ruta_compania(), true);
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::registrar_ventanas_ui();
    kv::registrar_ventanas_purchasing();
  }
  kv::test::Entorno e;
};

// 50 proposals of the demo's articles in list 1, each ticked with a new price.
std::vector<kv::PropuestaPrecio> cincuenta_filas() {
  std::vector<kv::PropuestaPrecio> r;
  const char* articulos[] = {"1001", "1002", "1003", "2001", "2003"};
  kv::Transaction t(fdm->Ketrova, true);
  for (int i = 0; i < 50; ++i) {
    auto p = kv::propuesta_precio(t, articulos[i % 5], QDate::currentDate(), 1);
    if (!p) throw std::runtime_error("sin propuesta del artículo");
    p->nuevo = kv::Decimal(2000 + i);
    p->cambiar = true;
    r.push_back(*p);
  }
  return r;
}

void BM_PanelRevision200Lineas(benchmark::State& state) {
  try {
    MundoRevision m;
    kv::bench::contra_piso(state, [&] {
      fdmfact->id_factura = "9100";
      QPointer<Tfconsfactcomp> w = qobject_cast<Tfconsfactcomp*>(kv::crear_ventana("Tfconsfactcomp"));
      if (!w) throw std::runtime_error("la vista de la factura no abrió");
      w->resize(1300, 700);
      w->show();
      QElapsedTimer reloj;
      reloj.start();
      w->boton("AdvGlowButton2")->click();
      QApplication::processEvents();
      const double s = reloj.nsecsElapsed() / 1e9;
      if (!w->revision_precios || w->revision_precios->CReviprecio->registros() != 200)
        throw std::runtime_error(
            ("el panel no tiene las 200 filas: " + m.e.dialogos.textos().join(" | ")).toStdString());
      delete w.data();
      // The floor: the lines and each line's proposal by plain prepared statements.
      reloj.restart();
      {
        kv::Transaction t(fdm->Ketrova, true);
        const auto lineas =
            kv::filas(t, "SELECT ARTI_COD FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? ORDER BY FCDE_ITEM", {9100});
        const QString hoy = QDate::currentDate().toString("yyyy/MM/dd");
        for (const auto& l : lineas)
          kv::filas(t,
                    "SELECT DESCR, FIJO, UNIDAD, COSTO, PORC, SUGERIDO, DIFER, NUEVO, OK FROM "
                    "REVISA_PRECIOS_ARTICULO_COMPRAS(?, ?, ?)",
                    {l[0], hoy, 1});
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_PanelRevision200Lineas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GrabarRevision50Filas(benchmark::State& state) {
  try {
    MundoRevision m;
    const std::vector<kv::PropuestaPrecio> filas = cincuenta_filas();
    int veces = 0;  // rounds done, for the ids of the next
    kv::bench::contra_piso(state, [&] {
      kv::RevisionPrecios r;
      r.prefijo = "RV";
      r.lista = 1;
      r.fecha = QDate::currentDate();
      r.usuario = "CAJERO";
      QElapsedTimer reloj;
      reloj.start();
      if (!fdmfact->grabe_revision_compras(r, filas))
        throw std::runtime_error(("no se grabó la revisión: " + m.e.dialogos.textos().join(" | ")).toStdString());
      const double s = reloj.nsecsElapsed() / 1e9;
      // The floor: the same header and lines by plain prepared statements in one transaction.
      reloj.restart();
      {
        kv::Transaction t(fdm->Ketrova);
        const int id = 900000 + veces;
        kv::ejecutar(t,
                     "INSERT INTO REVISION_PRECIOS (RVPR_ID, RVPR_PREF, RVPR_NUMERO, RVPR_FECHA, RVPR_LISTA, "
                     "RVPR_NUMOK) VALUES (?, 'PI', ?, CURRENT_DATE, 1, 'S')",
                     {id, QString::number(id)});
        int item = 0;
        for (const kv::PropuestaPrecio& p : filas)
          kv::ejecutar(t,
                       "INSERT INTO REVPRECIOS_DETALLE (RVPR_ID, RVPD_ITEM, ARTI_COD, RVPD_DESC, RVPD_PRVIEJO, "
                       "RVPR_PRNUEVO, RVPR_ANULADO, RVPD_UNIDAD, RVPD_COSTO, RVPD_PORC, RPVD_SUGERIDO) "
                       "VALUES (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)",
                       {id, ++item, p.articulo, p.descripcion, QVariant::fromValue(p.fijo),
                        QVariant::fromValue(p.nuevo), p.unidad, QVariant::fromValue(p.costo),
                        QVariant::fromValue(p.porcentaje), QVariant::fromValue(p.sugerido)});
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      ++veces;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_GrabarRevision50Filas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplicaRevision50FilasDosServidores(benchmark::State& state) {
  try {
    if (!kv::test::hay_servidor()) throw std::runtime_error("sin servidor Firebird de pruebas");
    MundoRevision m(Modo::Servidor);
    kv::test::Entorno& e = m.e;
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    auto ruta = [&e](const char* c) { return e.inst.servidor() + "/datos/" + c + "/ketrova.fdb"; };
    for (const char* c : {"002", "003"}) kv::test::escritura_forzada(ruta(c), true);
    for (const char* c : {"002", "003"})
      kv::ejecutar(fdm->Ketrova,
                   "INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES (?, ?, ?, "
                   "'S')",
                   {c, QString("COMPANIA ") + c, e.inst.servidor()});
    kv::ejecutar(fdm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('INVENTARIO', 'ARTICULOS', 'NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS', 'ADMIN')");
    fdm->cargue_configuracion();
    kv::secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    const std::vector<kv::PropuestaPrecio> filas = cincuenta_filas();
    kv::bench::contra_piso(state, [&] {
      QElapsedTimer reloj;
      reloj.start();
      const kv::ResultadoReplica r = kv::replique_revision_precios(1, filas);
      const double s = reloj.nsecsElapsed() / 1e9;
      if (r.actualizadas.size() != 2)
        throw std::runtime_error(
            ("los precios no llegaron a las dos compañías: " + e.dialogos.textos().join(" | ")).toStdString());
      // The floor: the same updates over a fresh connection to each company, one transaction each.
      reloj.restart();
      for (const char* c : {"002", "003"}) {
        kv::Attachment a;
        a.conectar(ruta(c), "ADMIN", e.clave("ADMIN"));
        kv::Transaction t(a);
        for (const kv::PropuestaPrecio& p : filas)
          kv::ejecutar(t, "UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ? WHERE ARTI_COD = ? AND LIPR_COD = ?",
                       {QVariant::fromValue(p.nuevo), p.articulo, 1});
        t.commit();
      }
      const double p = reloj.nsecsElapsed() / 1e9;
      return kv::bench::Medida{s, p};
    });
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ReplicaRevision50FilasDosServidores)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ImpresionRemisionProveedor200LineasPdf(benchmark::State& state) {
  using namespace kv::impresion;
  try {
    MundoRevision m;
    const std::optional<FormatoImpresion> f = cargar_formato(m.e.dm->Ketrova, 22, "RP");
    if (!f) throw std::runtime_error("sin formato de la remisión de proveedor");
    int paginas = 0;
    kv::bench::contra_piso(state, [&] {
      fdmcmp->id_remision_impr = "9100";
      const double s =
          kv::bench::impresion_pdf<Tfimprremisionc>("Tfimprremisionc", "de la remisión", m.e.dialogos, paginas);
      const double p =
          kv::bench::piso_impresion(*f, 200, ValorItem::texto("RP009100"), ValorItem::numero(kv::Decimal(2380), true),
                                    0, m.e.inst.ruta("piso.pdf"));
      return kv::bench::Medida{s, p};
    });
    state.counters["paginas"] = paginas;
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_ImpresionRemisionProveedor200LineasPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
