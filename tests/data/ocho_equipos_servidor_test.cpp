// Every store of the unit of work (data/README.md, "One unit of work") pressed at eight desks at once on the Firebird
// server with forced writes on, the desks real processes that each store several times against the same rows: no
// number twice, none skipped, nothing half stored; a desk waits for the others within the store's bound, and what a
// store still refuses reads in Spanish, with neither the engine's text nor a table's name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "customers/puntos_datos.h"
#include "customers/vendedores_datos.h"
#include "data/bodegas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/dmcmp.h"
#include "data/dmcnt.h"
#include "data/dmfact.h"
#include "data/dmimport.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "printing/ventana_impresion.h"
#include "tests/data/comprobante_prueba.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"
#include "tests/support/nombres_casos.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// Runs the table of stores built by `almacenes` under contention, in two ways. `OchoEquipos`
// prepares a row's data, starts this same test program once per desk, and lets each copy run
// `EquipoDeOcho`, which finds its row by name and writes one text line per store. The parent reads
// those lines back as `Grabaciones` and hands them to the row's own check.
// `FilaRetenidaPorOtroEquipo` reuses the preparation and the store of some rows in a single
// process, against a second connection that holds a record. Processes share only the environment
// variables, the output files and the database.
constexpr int kEquipos = 8;

// What one store of a desk came to.
struct GrabacionDeEquipo {
  // Counts from 0 to 7, and is the number the desk was given in its environment, so the rows can
  // derive separate data from it.
  int equipo = 0;
  // What the row's store returned. It stays false when the store threw, whatever the reason.
  bool grabado = false;
  qint64 ms = 0;
  QStringList textos;  // the messages shown, then the status bar when it says something
};

using Grabaciones = std::vector<GrabacionDeEquipo>;

// One store of the table: the rows it works on, made before the desks start, what a desk does for its `vez`-th
// store (true when it stored), and what the stored rows must show afterwards.
struct AlmacenEnOcho {
  // Has to be unique: the desk process receives only this name and takes the first row that
  // matches. It also forms part of the output file names, and `FilaRetenida` refers to rows by it.
  const char* nombre;
  // Both the parent and the eight desks log in as this user.
  const char* usuario;
  int veces;         // stores per desk
  // Applied to every store by itself, the refused ones included, so a refusal that takes too long
  // fails as well.
  qint64 limite_ms;  // the longest one store may take: its bound and a margin
  // Runs once in the parent, before any desk exists. Nothing it leaves in memory reaches `grabar`,
  // which runs in other processes; only what it writes to the database does.
  std::function<void(Entorno&)> preparar;
  // Runs in the desk's process and works through the global data modules. An exception counts as
  // not stored, so stores that report refusal by throwing can simply return true at the end.
  std::function<bool(int equipo, int vez)> grabar;
  // Back in the parent, after the desks' results have been read. It compares what the desks
  // claimed with what the database holds.
  std::function<void(Entorno&, const Grabaciones&)> revisar;
};

QVariant uno_en(Entorno& e, const QString& sql, const QVariantList& p = {}) {
  return kv::valor_unico(e.dm->Ketrova, sql, p);
}

// The values a query gives, in order, as texts.
QStringList lista(Entorno& e, const QString& sql, const QVariantList& p = {}) {
  QStringList r;
  // Only the first column is read. Trimming drops the blanks that pad fixed-width CHAR columns,
  // which would otherwise break the comparison with the expected lists.
  for (const auto& f : kv::filas(e.dm->Ketrova, sql, p)) r << kv::texto_valor(f[0]).trimmed();
  return r;
}

// "1", "2", ... "n".
QStringList del_uno_al(int n, int desde = 1) {
  QStringList r;
  for (int i = desde; i < desde + n; ++i) r << QString::number(i);
  return r;
}

int grabadas(const Grabaciones& g) {
  return int(std::count_if(g.begin(), g.end(), [](const GrabacionDeEquipo& x) { return x.grabado; }));
}

// Every store stored.
void todas_grabadas(const Grabaciones& g) {
  for (const auto& x : g) {
    EXPECT_TRUE(x.grabado) << "equipo " << x.equipo << ": " << x.textos.join(" | ").toStdString();
  }
}

// --- the stores ---------------------------------------------------------------------------------------------------

// A new group of warehouse 01, numbered by the store after the highest one there.
bool grupo_de_bodega(int, int) {
  kv::ClientDataSet bodegas("CBodega"), grupos("CBodgrupo");
  bodegas.set_conexion(&fdm->Ketrova);
  bodegas.set_sql("SELECT * FROM BODEGA ORDER BY BODE_NOM");
  bodegas.set_tabla_actualizacion("BODEGA", {"BODE_COD"});
  grupos.set_conexion(&fdm->Ketrova);
  grupos.set_sql("SELECT BODE_COD, BODG_ITEM, BODG_GRUPO, BODG_SUBG FROM BODEGA_GRUPOS ORDER BY BODE_COD, BODG_ITEM");
  // The warehouse and the item together identify a group, so two desks that kept the same item for
  // warehouse 01 would be writing the same row.
  grupos.set_tabla_actualizacion("BODEGA_GRUPOS", {"BODE_COD", "BODG_ITEM"});
  bodegas.abrir();
  grupos.abrir();
  grupos.agregar();
  grupos.set_valor("BODE_COD", "01");
  // Every desk proposes item 1 on purpose. The check expects 1 to 80 from eight desks storing ten
  // times each, which works out only if the store replaces this number.
  grupos.set_valor("BODG_ITEM", 1);
  grupos.set_valor("BODG_GRUPO", "01");
  grupos.grabar();
  kv::grabe_bodegas(fdm->Ketrova, bodegas, grupos);
  return true;
}

// A salesperson's commission bracket, as the brackets window stores it: its number is the highest + 1 when stored.
bool tramo_de_comision(int equipo, int vez) {
  kv::ClientDataSet ds("TTabla");
  ds.set_conexion(&fdm->Ketrova);
  ds.set_sql("SELECT * FROM COMISIONES WHERE VEND_COD = ? ORDER BY COMI_ID");
  ds.set_tabla_actualizacion("COMISIONES", {"VEND_COD", "COMI_ID"});
  ds.set_parametros({1});
  ds.abrir();
  ds.agregar();
  ds.set_valor("VEND_COD", 1);
  // A provisional number taken from the rows this desk has read. Other desks may have added
  // brackets since, so `grabe_numerados` has to settle the final one when it stores.
  ds.set_valor("COMI_ID", ds.registros());
  // The start of the bracket identifies the store that wrote it: desk 3 on its fifth store (`vez`
  // 4) writes 3004 to 3005. Counting distinct starts afterwards shows whether any bracket was
  // lost.
  ds.set_valor("COMI_INICIAL", QVariant::fromValue(kv::Decimal(equipo * 1000 + vez)));
  ds.set_valor("COMI_FINAL", QVariant::fromValue(kv::Decimal(equipo * 1000 + vez + 1)));
  ds.set_valor("COMI_PORC", QVariant::fromValue(kv::Decimal(1)));
  ds.grabar();
  return kv::vendedores::grabe_numerados(ds, "VENDEDORES", "VEND_COD", "COMI_ID");
}

// A header and its lines over one stored document, as its view reads them.
struct DocumentoAbierto {
  // `clave` names the key column in both tables, and the same `id` opens the header and its lines.
  // Table and column names are joined into the SQL as they come, so they have to be constants in
  // the code; only the id is a parameter.
  DocumentoAbierto(const QString& tabla, const QString& clave, const QString& tabla_lineas, const QString& item, int id)
      : cabecera("CCabecera"), lineas("CLineas") {
    cabecera.set_conexion(&fdm->Ketrova);
    cabecera.set_sql("SELECT * FROM " + tabla + " WHERE " + clave + " = ?");
    cabecera.set_tabla_actualizacion(tabla, {clave});
    cabecera.set_parametros({id});
    cabecera.abrir();
    lineas.set_conexion(&fdm->Ketrova);
    lineas.set_sql("SELECT * FROM " + tabla_lineas + " WHERE " + clave + " = ? ORDER BY " + item);
    lineas.set_tabla_actualizacion(tabla_lineas, {clave, item});
    lineas.set_parametros({id});
    lineas.abrir();
  }
  // The callers read the document's version before they come here, so the save that follows
  // carries the version the desk saw on opening.
  void cambie(const char* campo, const QVariant& valor) {
    cabecera.editar();
    cabecera.set_valor(campo, valor);
    cabecera.grabar();
  }
  // The document structures passed to the save methods hold pointers to these two sets, so this
  // object has to outlive the call.
  kv::ClientDataSet cabecera, lineas;
};

// An open invoice of the final consumer numbered after its key, 10,000.50.
void factura_de_consumidor(Entorno& e, int clave) {
  kv::ejecutar(e.dm->Ketrova,
               "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, COBR_COD, "
               "FACT_TOTAL) VALUES (?, 'FV', ?, CURRENT_DATE - 1, '222222222222', 'CONSUMIDOR FINAL', 1, 10000.50)",
               {clave, kv::complete_numero_n(QString::number(clave), 8)});
}

// The vouchers of the stored receipts: one each, balanced in both books.
void recibos_con_su_comprobante(Entorno& e, int recibos) {
  // Counts receipts that have exactly one voucher. A receipt with none, or with two because two
  // desks both posted it, drops out of the count, and the total falls short.
  EXPECT_EQ(uno_en(e,
                   "SELECT COUNT(*) FROM RECIBOS_CAJA R WHERE (SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO C "
                   "WHERE C.ENCO_TIPOREF = 61 AND C.ENCO_IDREF = R.RECA_ID) = 1")
                .toInt(),
            recibos);
  // Adds up each voucher's debits and credits in both detail tables and expects no voucher where
  // they differ.
  for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
    EXPECT_EQ(uno_en(e, QString("SELECT COUNT(*) FROM (SELECT C.ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO C JOIN %1 D "
                                "ON D.ENCO_CONSEC = C.ENCO_CONSEC WHERE C.ENCO_TIPOREF = 61 GROUP BY C.ENCO_CONSEC "
                                "HAVING SUM(D.CODE_DEBITO) <> SUM(D.CODE_CREDITO))")
                            .arg(tabla))
                  .toInt(),
              0)
        << tabla;
}

// Called while the parameterized tests are being registered, before any test has connected, and
// again by `almacen_llamado`. Building the table must therefore not touch the database or the data
// modules; only the functions stored in the rows may do that, when a test runs them.
std::vector<AlmacenEnOcho> almacenes() {
  return {
      // Receipts of one prefix: every desk its own invoices.
      {"ReciboDeCaja", "CAJERO", 5, 12000,
       [](Entorno& e) {
         // Makes 40 invoices, 1000 to 1039, one for each store of each desk.
         for (int i = 0; i < kEquipos * 5; ++i) factura_de_consumidor(e, 1000 + i);
       },
       [](int equipo, int vez) {
         kv::test::ReciboCajaPrueba r("RC", 1 + equipo % 2);
         // Desk 3 on its third store takes 1000 + 3 * 5 + 2 = 1017. No two desks touch the same
         // invoice, so what they compete for is the next number of prefix RC.
         if (!r.factura("FV", kv::complete_numero_n(QString::number(1000 + equipo * 5 + vez), 8))) return false;
         r.grabar();
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         QStringList esperados;
         for (const QString& n : del_uno_al(int(g.size()))) esperados << kv::complete_numero(n);
         // Forty stores must leave exactly 000001 to 000040. A gap, a repeat or an extra receipt
         // makes the lists differ, and the zero padding lets the text order match the numeric
         // order.
         EXPECT_EQ(lista(e, "SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC' ORDER BY 1"), esperados);
         // Each invoice must have been paid down to a zero balance, so a receipt stored without
         // its effect on the invoice shows up here.
         EXPECT_EQ(uno_en(e,
                          "SELECT COUNT(*) FROM FACTURAS F WHERE F.FACT_ID >= 1000 AND (SELECT BRUTO FROM "
                          "SALDO_MOVCLI(31, F.FACT_ID, NULL)) = 0")
                       .toInt(),
                   int(g.size()));
         recibos_con_su_comprobante(e, int(g.size()));
       }},
      // Receipts whose entries wait for their review, finished by every desk at once when its counter starts.
      {"ContabilizacionPendiente", "CAJERO", 1, 12000,
       [](Entorno& e) {
         // The hook throws at the review step, which leaves each receipt stored with its entries
         // still pending. It is set on the parent's module only, so the desks started later run
         // without it.
         fdmcja->antes_de_paso = [](const char* paso) {
           if (QString(paso) == "revision") throw kv::Abortar();
         };
         for (int i = 0; i < 6; ++i) {
           factura_de_consumidor(e, 1000 + i);
           kv::test::ReciboCajaPrueba r("RCA", 1);
           ASSERT_TRUE(r.factura("FV", kv::complete_numero_n(QString::number(1000 + i), 8)));
           r.doc.id_interfaz = 3;
           r.grabar();
         }
         // Cleared as soon as the six receipts are stored, so that no later step in the parent is
         // aborted by it.
         fdmcja->antes_de_paso = nullptr;
         // Confirms that six entries really are waiting. Without this, desks that found nothing to
         // do would pass the final check for the wrong reason.
         ASSERT_EQ(
             uno_en(e, "SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_PROCESADO = 'N'").toInt(),
             6);
       },
       [](int, int) { return fdmcja->termine_recibos_pendientes(1).isEmpty(); },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(uno_en(e, "SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_PROCESADO <> 'S'")
                       .toInt(),
                   0);
         // One voucher per receipt is the real proof here: a receipt finished by two desks would
         // have two and drop out of the count.
         recibos_con_su_comprobante(e, 6);
       }},
      // The counting sheet AJ 000002, saved by every desk over and over: a save that read the version another desk
      // raised meanwhile is refused with the sheet's message.
      {"HojaDeConteo", "ADMIN", 5, 5000, [](Entorno&) {},
       [](int equipo, int vez) {
         fdm->principal().es_administrador = true;
         DocumentoAbierto d("AJUSTES", "AJUS_ID", "AJUSTES_DETALLE", "AJUS_ITEM", 2);
         // The version travels with the document as it was read on opening. The save compares it
         // with the stored one, which is how a desk learns that another has saved in between.
         kv::DocumentoAjuste doc{&d.cabecera, &d.lineas,
                                 2,           d.cabecera.valor("AJUS_VERSION").toInt(),
                                 0,           d.cabecera.valor("AJUS_FECHA").toDate(),
                                 nullptr};
         d.cambie("AJUS_STAND", QString("E%1-%2").arg(equipo).arg(vez));
         return fdmInv->grabar_ajuste(doc) != kv::GrabacionAjuste::Rehusada;
       },
       [](Entorno& e, const Grabaciones& g) {
         // Refusals are expected, but at least one save must get through; otherwise the desks
         // would only be blocking each other.
         EXPECT_GT(grabadas(g), 0);
         for (const auto& x : g) {
           if (!x.grabado) {
             // The whole list is compared, so a refused desk must see this message and nothing
             // beside it, neither a second dialog nor a status bar text.
             EXPECT_EQ(x.textos,
                       QStringList{"El ajuste fue modificado en otro equipo después de abrirlo. No se grabaron "
                                   "los cambios; cierre la ventana y ábrala de nuevo."})
                 << x.equipo;
           }
         }
         // Each accepted save raises the version by one from zero. If 23 of the 40 saves report
         // success, the version must be 23; a lower value would mean that one save silently
         // overwrote another.
         EXPECT_EQ(uno_en(e, "SELECT AJUS_VERSION FROM AJUSTES WHERE AJUS_ID = 2").toInt(), grabadas(g));
       }},
      // A customer order saved by every desk over and over, as the sheet.
      {"Pedido", "ADMIN", 5, 5000, [](Entorno&) {},
       [](int equipo, int vez) {
         fdm->principal().es_administrador = true;
         // All desks pick the order with the lowest key, which guarantees that they compete for
         // the same one.
         const int id = kv::valor_unico(fdm->Ketrova, "SELECT MIN(PEDI_ID) FROM PEDIDOS").toInt();
         DocumentoAbierto d("PEDIDOS", "PEDI_ID", "PEDIDOS_DETALLE", "PEDE_ITEM", id);
         kv::DocumentoPedido doc{&d.cabecera, &d.lineas, false, id, d.cabecera.valor("PEDI_VERSION").toInt()};
         d.cambie("PEDI_OBS", QString("E%1-%2").arg(equipo).arg(vez));
         return fdmfact->grabar_pedido(doc);
       },
       [](Entorno& e, const Grabaciones& g) {
         EXPECT_GT(grabadas(g), 0);
         for (const auto& x : g) {
           if (!x.grabado) {
             EXPECT_EQ(x.textos, QStringList{"El pedido fue modificado en otro equipo después de abrirlo. No se "
                                             "grabaron los cambios; cierre la ventana y ábrala de nuevo."})
                 << x.equipo;
           }
         }
         // The version column may be null on an order that has not been saved through this path,
         // so null is read as 0 before it is compared with the number of accepted saves.
         EXPECT_EQ(uno_en(e,
                          "SELECT COALESCE(PEDI_VERSION, 0) FROM PEDIDOS WHERE PEDI_ID = (SELECT MIN(PEDI_ID) "
                          "FROM PEDIDOS)")
                       .toInt(),
                   grabadas(g));
       }},
      // A purchase order saved by every desk over and over, as the sheet.
      {"OrdenDeCompra", "ADMIN", 5, 5000, [](Entorno&) {},
       [](int equipo, int vez) {
         fdm->principal().es_administrador = true;
         DocumentoAbierto d("ORDENES_COMPRA", "ORDC_ID", "ORDENES_COMPRA_DETALLE", "OCDE_ITEM", 1);
         // As with the sheet, the version is taken before the header is changed, and it decides
         // whether this desk's save is still valid.
         kv::DocumentoOrdenCompra doc{&d.cabecera, &d.lineas, 1, d.cabecera.valor("ORDC_VERSION").toInt(), {}};
         d.cambie("ORDC_OBS", QString("E%1-%2").arg(equipo).arg(vez));
         return fdmcmp->grabar_orden(doc) == kv::GrabacionOrden::Grabada;
       },
       [](Entorno& e, const Grabaciones& g) {
         EXPECT_GT(grabadas(g), 0);
         for (const auto& x : g) {
           if (!x.grabado) {
             EXPECT_EQ(x.textos, QStringList{"La orden de compra fue modificada en otro equipo después de abrirla. No "
                                             "se grabaron los cambios; cierre la ventana y ábrala de nuevo."})
                 << x.equipo;
           }
         }
         EXPECT_EQ(uno_en(e, "SELECT ORDC_VERSION FROM ORDENES_COMPRA WHERE ORDC_ID = 1").toInt(), grabadas(g));
       }},
      // Depreciation runs of October, November and December under one automatic prefix, each month run by every
      // desk at once: one run a month, numbered one after the other, every other desk told the month is done.
      {"CorridaDeActivos", "ADMIN", 3, 21000,
       [](Entorno& e) {
         // The order matters: the first statement switches depreciation off for all existing
         // assets, and the last adds S1 with it on, so S1 is the only asset marked for it. Group
         // 51 is written before the asset that refers to it.
         for (const char* sql :
              {"UPDATE ACTIVOS_FIJOS SET ACFJ_DEP = 'N'",
               "INSERT INTO TIPO_COMPROBANTE (TICO_COD, TICO_NOM) VALUES ('ZD', 'DEPRECIACIONES')",
               "INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO) VALUES ('ZD', 'DP', 'S', "
               "'000001')",
               "UPDATE OR INSERT INTO ACTIVOS_GRUPOS (ACGR_ID, ACGR_NOM, ACGR_MESDEP, ACGR_DEP, ACGR_MESDEPN, "
               "ACGR_TIPODEP) VALUES (51, 'METODO', 12, 'S', 12, 1) MATCHING (ACGR_ID)",
               "INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC, ACFJ_FECING, ACFJ_VRORIG, ACFJ_RESCATE, ACGR_ID, "
               "ACFJ_ACTIVO, ACFJ_DEP, ACFJ_UNIDADES, ACFJ_UNITOT, ACFJ_MESDEP, ACFJ_DEPNIIF, ACFJ_CTACONTA, "
               "ACFJ_CTADEPD, ACFJ_CTADEPC, ACFJ_CTANIIF, ACFJ_CTANIIFD, ACFJ_CTANIIFC, ACFJ_CTADETERD, "
               "ACFJ_CTADETERC) VALUES ('S1', 'ACTIVO S1', DATE '2026-01-10', 1200, 120, 51, 'S', 'S', 'N', 0, 12, "
               "12, '152805', '516020', '159220', '152805', '516020', '159220', '519905', '159705')"})
           kv::ejecutar(e.dm->Ketrova, sql);
       },
       [](int, int vez) {
         fdm->principal().es_administrador = true;
         fdmcnt->ano_contable = "2026";
         fdmcnt->mes_contable = 11;
         // Indexed by `vez`, so the row's number of stores per desk cannot exceed the dates listed
         // here.
         const char* fechas[] = {"20261031", "20261130", "20261231"};
         kv::Depreciacion d;
         d.fecha = fechas[vez];
         d.tipo = "ZD";
         d.prefijo = "DP";
         // Every desk asks for 000001 in every month. The prefix is automatic, so the later months
         // must still come out as 000002 and 000003.
         d.numero = "000001";
         d.concepto = QString("DEPRECIACION ") + fechas[vez];
         d.referencia = "REF";
         d.libros = "A";
         fdmcnt->grabe_depreciacion(d);
         // Reached only if `grabe_depreciacion` did not throw, so a desk that finds the month done
         // is recorded as not stored.
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         // Twenty-four attempts, eight for each month, may leave only three runs.
         EXPECT_EQ(grabadas(g), 3);
         for (const auto& x : g) {
           if (!x.grabado) {
             ASSERT_FALSE(x.textos.isEmpty()) << x.equipo;
             // The text is cut after the first digit of the month so that it fits 2026/10, 2026/11
             // and 2026/12 alike.
             for (const QString& t : x.textos) EXPECT_TRUE(t.startsWith("El mes 2026/1")) << t.toStdString();
           }
         }
         // A desk starts November only after its October attempt has ended, by which time some
         // desk has stored October. The numbers must therefore follow the months.
         EXPECT_EQ(lista(e,
                         "SELECT LEFT(DEPR_FECHA, 6) || ':' || ENCO_NUMERO FROM DEPRECIACION WHERE TICO_COD = 'ZD' "
                         "ORDER BY DEPR_FECHA"),
                   QStringList({"202610:000001", "202611:000002", "202612:000003"}));
       }},
      // Expense lines of import invoice 1, numbered by the store under the invoice's lock.
      {"GastosDeImportacion", "ADMIN", 5, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1"); },
       [](int equipo, int vez) {
         kv::ClientDataSet ds("CGastos");
         ds.set_conexion(&fdm->Ketrova);
         ds.set_sql(
             "SELECT * FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = ? AND FPGA_ANULADO = 'N' ORDER BY "
             "FPGA_ITEM");
         ds.set_tabla_actualizacion("FACTURA_PROFORMA_GASTOS", {"FAPO_ID", "FPGA_ITEM"});
         ds.set_parametros({1});
         ds.abrir();
         ds.agregar();
         ds.set_valor("FAPO_ID", 1);
         // Zero is only a placeholder. The check expects items 1 to 40, so the store has to assign
         // the real number.
         ds.set_valor("FPGA_ITEM", 0);
         ds.set_valor("TIGI_COD", 1);
         ds.set_valor("FPGA_CONC", QString("GASTO %1-%2").arg(equipo).arg(vez));
         ds.set_valor("FPGA_VALOR", QVariant::fromValue(kv::Decimal(100)));
         ds.set_valor("FPGA_ANULADO", "N");
         ds.grabar();
         return fdmimport->grabar_gastos(ds, 1);
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT FPGA_ITEM FROM FACTURA_PROFORMA_GASTOS WHERE FAPO_ID = 1 ORDER BY 1"),
                   del_uno_al(int(g.size())));
       }},
      // A customer order consolidated by every desk at once, over and over: every batch lists what the order has
      // pending, whole.
      {"ConsolidacionDeCartera", "ADMIN", 3, 5000, [](Entorno&) {},
       [](int, int) {
         const int pedido = kv::valor_unico(fdm->Ketrova, "SELECT MIN(PEDI_ID) FROM PEDIDOS").toInt();
         // Every desk consolidates the same order, and each call is expected to make a batch of
         // its own instead of finding the work already done.
         fdmcar->consolide_pendientes({{34, pedido}}, 31);
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(uno_en(e, "SELECT COUNT(DISTINCT CEFA_ID) FROM CONSOLIDE_FALTANTES").toInt(), int(g.size()));
         // one listing of the order's lines, the same in every batch
         const QString de_los_lotes =
             " FROM CONSOLIDADO_FALTANTES WHERE COFA_ID IN (SELECT CEFA_ID FROM CONSOLIDE_FALTANTES)";
         // If all batches are alike, the distinct lines are simply the lines of one batch. With 3
         // lines and 24 batches there must be 72 rows; a batch that is short raises no distinct
         // line but lowers the total, and a batch with another quantity raises the distinct count.
         const int lineas =
             uno_en(e, "SELECT COUNT(*) FROM (SELECT DISTINCT COFA_ITEM, ARTI_COD, COFA_CANT" + de_los_lotes + ")")
                 .toInt();
         // Without this, an order with nothing pending would satisfy the product below as 0 = 0.
         EXPECT_GT(lineas, 0);
         EXPECT_EQ(uno_en(e, "SELECT COUNT(*)" + de_los_lotes).toInt(), lineas * int(g.size()));
       }},
      // Credits of receivables, each cancelled by every desk at once: cancelled once, its ledger rows gone.
      {"CreditoDeCartera", "ADMIN", 4, 5000,
       [](Entorno& e) {
         // Four credits, 3000 to 3003, each with an invoice of the same key and one instalment.
         // The instalment's number is the credit's with a 1 added at the end, such as 30001.
         for (int i = 0; i < 4; ++i) {
           kv::ejecutar(e.dm->Ketrova,
                        "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
                        "COBR_COD, FACT_TOTAL) VALUES (?, 'FV', ?, CURRENT_DATE - 1, '222222222222', "
                        "'CONSUMIDOR FINAL', 1, 46000)",
                        {3000 + i, kv::complete_numero_n(QString::number(3000 + i), 8)});
           kv::ejecutar(e.dm->Ketrova,
                        "INSERT INTO CREDITO_CARTERA (CRCA_ID, CRCA_FECHA, CRCA_NIT, CRCA_TIPODOC, CRCA_IDDOC, "
                        "CRCA_SALDO, CRCA_PREF, CRCA_NUMERO, CRCA_CUOTAS) VALUES (?, CURRENT_DATE - 1, "
                        "'222222222222', 31, ?, 40000, 'CR', ?, 1)",
                        {3000 + i, 3000 + i, kv::complete_numero(QString::number(3000 + i))});
           kv::ejecutar(e.dm->Ketrova,
                        "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, "
                        "CRCC_VENCE, CRCC_MONTO) VALUES (?, 1, 'CR', ?, CURRENT_DATE - 1, CURRENT_DATE + 30, 40000)",
                        {3000 + i, QString::number(3000 + i) + "1"});
         }
       },
       [](int equipo, int vez) {
         // `vez` chooses the credit, so all desks go through the same four in the same order and
         // meet on each one.
         fdmcar->anule_credito(3000 + vez, QString("ANULADO EN EL EQUIPO %1").arg(equipo));
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         // All 32 calls must end without an exception, although only four of them can find a
         // credit still to cancel. Repeating a cancellation is therefore not an error for the
         // desk.
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT CRCA_ANULADO FROM CREDITO_CARTERA WHERE CRCA_ID >= 3000 ORDER BY CRCA_ID"),
                   QStringList({"S", "S", "S", "S"}));
         // Looks for ledger rows of the credit itself and of its instalments, which have keys of
         // their own; neither may remain.
         EXPECT_EQ(uno_en(e,
                          "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOREF IN (48, 49) AND MVCL_IDREF IN "
                          "(SELECT CRCA_ID FROM CREDITO_CARTERA WHERE CRCA_ID >= 3000 UNION SELECT CRCC_IDCUOTA "
                          "FROM CREDITO_CARTERA_CUOTAS WHERE CRCA_ID >= 3000)")
                       .toInt(),
                   0);
         // One audit entry per credit shows that the desks arriving late did not cancel it a
         // second time.
         EXPECT_EQ(uno_en(e,
                          "SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 48 AND AUDI_OPER = 'A' AND AUDI_IDDOC >= "
                          "3000")
                       .toInt(),
                   4);
       }},
      // New vouchers of one automatic prefix, all typed with the same number: each takes the next free one.
      {"PrefijoDeComprobante", "ADMIN", 5, 21000,
       [](Entorno& e) {
         // Clears the numbers from 000500 up, so the new vouchers have a known stretch to fill: 40
         // stores must give 000500 to 000539.
         kv::ejecutar(e.dm->Ketrova,
                      "DELETE FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ' AND ENCO_NUMERO "
                      ">= '000500'");
       },
       [](int equipo, int vez) {
         fdm->principal().es_administrador = true;
         return kv::test::comprobante_nuevo(QString("AJUSTE %1-%2").arg(equipo).arg(vez));
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         QStringList esperados;
         for (const QString& n : del_uno_al(int(g.size()), 500)) esperados << kv::complete_numero(n);
         EXPECT_EQ(lista(e,
                         "SELECT ENCO_NUMERO FROM COMPROBANTE_ENCABEZADO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ' "
                         "AND ENCO_NUMERO >= '000500' ORDER BY 1"),
                   esperados);
       }},
      // The vouchers of the demo awaiting approval, approved by every desk at once.
      {"AprobacionDeComprobantes", "ADMIN", 2, 31000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_OK = 'N'"); },
       [](int, int) {
         // Each desk asks for all the vouchers in the same order, which makes them meet on the
         // same records. On its second round a desk hands over vouchers that are already approved,
         // and that must pass quietly.
         std::vector<int> ids;
         for (const auto& f : kv::filas(fdm->Ketrova, "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO ORDER BY 1"))
           ids.push_back(f[0].toInt());
         fdmcnt->apruebe_comprobantes(ids);
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(uno_en(e, "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_OK <> 'S'").toInt(), 0);
       }},
      {"GruposDeBodega", "CAJERO", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM BODEGA_GRUPOS WHERE BODE_COD = '01'"); },
       grupo_de_bodega,
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT BODG_ITEM FROM BODEGA_GRUPOS WHERE BODE_COD = '01' ORDER BY 1"),
                   del_uno_al(int(g.size())));
       }},
      {"TramosDeComision", "CAJERO", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM COMISIONES WHERE VEND_COD = 1"); }, tramo_de_comision,
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT COMI_ID FROM COMISIONES WHERE VEND_COD = 1 ORDER BY 1"), del_uno_al(int(g.size())));
         EXPECT_EQ(uno_en(e, "SELECT COUNT(DISTINCT COMI_INICIAL) FROM COMISIONES WHERE VEND_COD = 1").toInt(),
                   int(g.size()));
       }},
      {"DocumentosDeArticulo", "CAJERO", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '1001'"); },
       [](int equipo, int vez) {
         // The item number is not among the values given, so the method has to find it from the
         // article's existing documents.
         fdmArt->inserte_item_articulo("ARTICULO_DOCUMENTOS", "ARDO_ITEM", "1001", {"ARDO_ARCHIVO", "ARDO_NOMBRE"},
                                       {QByteArray("%PDF-1.4\n"), QString("DOC %1-%2").arg(equipo).arg(vez)});
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT ARDO_ITEM FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '1001' ORDER BY 1"),
                   del_uno_al(int(g.size())));
         // Consecutive items show that no number repeats; distinct names show that each desk's own
         // document was kept.
         EXPECT_EQ(
             uno_en(e, "SELECT COUNT(DISTINCT ARDO_NOMBRE) FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '1001'").toInt(),
             int(g.size()));
       }},
      {"ArticuloNuevo", "CAJERO", 10, 5000, [](Entorno&) {},
       [](int equipo, int vez) {
         kv::ClientDataSet ds("CArticulo");
         ds.set_conexion(&fdm->Ketrova);
         ds.set_sql(
             "SELECT ARTI_COD, ARTI_DES, GRUP_COD, SUBG_COD, MARC_COD, ARTI_UNIDAD, TAIV_COD FROM ARTICULO "
             "WHERE ARTI_COD = ?");
         ds.set_parametros({QString()});
         ds.set_tabla_actualizacion("ARTICULO", {"ARTI_COD"});
         ds.abrir();
         ds.agregar();
         // The code is proposed before anything is stored, so two desks can receive the same one.
         // `grabe_articulo_nuevo` is given the same group rule and has to resolve the clash when
         // it stores.
         ds.set_valor("ARTI_COD", fdmArt->codigo_automatico("GRUPO", 4, "02", "", ""));
         ds.set_valor("ARTI_DES", QString("NUEVO %1-%2").arg(equipo).arg(vez));
         ds.set_valor("GRUP_COD", "02");
         ds.set_valor("ARTI_UNIDAD", "UND");
         ds.set_valor("TAIV_COD", 10);
         kv::NuevoArticulo n{&ds, true, "GRUPO", 4, {}};
         return fdmArt->grabe_articulo_nuevo(n);
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         // Picks out the articles made here by the start of their description, as the table also
         // holds those of the demo data.
         const QStringList codigos = lista(e,
                                           "SELECT ARTI_COD FROM ARTICULO WHERE ARTI_DES STARTING WITH 'NUEVO ' "
                                           "ORDER BY 1");
         // Stops here if the count is off, since comparing neighbours would only bury that failure
         // under others.
         ASSERT_EQ(codigos.size(), int(g.size()));
         // one after the other from the first free code of the group
         for (int i = 1; i < codigos.size(); ++i)
           EXPECT_EQ(codigos[i].toInt(), codigos[i - 1].toInt() + 1) << codigos.join(' ').toStdString();
       }},
      {"DocumentosDeActivo", "ADMIN", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM ACTIVOS_DOCUMENTOS"); },
       [](int equipo, int vez) {
         // The asset with the lowest code serves all desks. Because the table was emptied and only
         // this asset receives documents, the check can list items without filtering by asset.
         const QString activo =
             kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT MIN(ACFJ_COD) FROM ACTIVOS_FIJOS")).trimmed();
         fdmcnt->agregue_documento_activo(activo, QString("DOC %1-%2").arg(equipo).arg(vez), "%PDF-1.4\n");
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT ACDO_ITEM FROM ACTIVOS_DOCUMENTOS ORDER BY 1"), del_uno_al(int(g.size())));
       }},
      {"CopiasImpresas", "CAJERO", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31"); },
       [](int, int) {
         // All the desks raise one counter. Eighty calls must leave 80 in a single row, so two
         // desks reading the same count and each adding one would be noticed.
         kv::impresion::cuente_copia(fdm->Ketrova, 31, 1);
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = 1"),
                   QStringList{QString::number(g.size())});
       }},
      {"RedencionDePuntos", "CAJERO", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM PUNTOS_VEND_REDENCION"); },
       [](int equipo, int vez) {
         kv::puntos::Redencion r;
         // Read outside the store, so several desks may start from the same number. The check for
         // 000001 to 000080 requires the store to move on to a free one.
         r.numero = kv::puntos::siguiente_numero(fdm->Ketrova);
         r.fecha = QDate::currentDate();
         r.vendedor = 1;
         r.puntos = kv::Decimal(1);
         r.premio = QString("PREMIO %1-%2").arg(equipo).arg(vez);
         kv::puntos::grabe_redencion(fdm->Ketrova, r, false);
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         QStringList esperados;
         for (const QString& n : del_uno_al(int(g.size()))) esperados << kv::complete_numero(n);
         EXPECT_EQ(lista(e, "SELECT PTVR_NUMERO FROM PUNTOS_VEND_REDENCION ORDER BY 1"), esperados);
       }},
      // Two transfers waiting for their delivery, which every desk confirms: each is confirmed once, and every other
      // desk is told it already was.
      {"EntregaDeTraslado", "ADMIN", 2, 5000,
       [](Entorno& e) {
         kv::ejecutar(e.dm->Ketrova, "UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'N' WHERE TRAN_ID IN (1, 2)");
       },
       [](int, int vez) {
         fdm->principal().es_administrador = true;
         // `vez` starts at 0 and the transfers at 1, hence the + 1. Eight desks try both
         // transfers, which makes 16 attempts for 2 confirmations.
         return fdmInv->confirme_traslado(vez + 1, true) == kv::ConfirmacionTraslado::Confirmada;
       },
       [](Entorno& e, const Grabaciones& g) {
         EXPECT_EQ(grabadas(g), 2);
         for (const auto& x : g) {
           if (!x.grabado) {
             EXPECT_EQ(x.textos, QStringList{"La entrega de este traslado ya fue confirmada."}) << x.equipo;
           }
         }
         EXPECT_EQ(lista(e, "SELECT TRAN_CONFIRMA FROM TRASFERENCIAS WHERE TRAN_ID IN (1, 2)"),
                   QStringList({"S", "S"}));
       }},
  };
}

const AlmacenEnOcho* almacen_llamado(const QString& nombre) {
  // Static, so the pointers returned stay valid until the process ends. An unknown or unset name
  // gives null, which both callers check.
  static const std::vector<AlmacenEnOcho> todos = almacenes();
  for (const auto& a : todos)
    if (nombre == a.nombre) return &a;
  return nullptr;
}

// One desk of an installation the test made: logs in, says "lista", and once told "ya" stores its row's `veces`
// times, writing a line per store (stored or not, milliseconds, what it showed). Started by the test below only.
TEST(EquipoDeOcho, DISABLED_Grabar) {
  // Declared ahead of the login, so it is in place first and is destroyed after `dm`.
  kv::test::DialogosGuionados dialogos;
  const AlmacenEnOcho* a = almacen_llamado(qEnvironmentVariable("KV_HIJO_ALMACEN"));
  const auto dm = kv::test::equipo_hijo(a ? a->usuario : "CAJERO");
  // Covers someone running the disabled tests by hand: without the parent's environment there is
  // no row or installation to work on.
  if (!dm || !a) GTEST_SKIP() << "solo como equipo de otra prueba";
  const int equipo = qEnvironmentVariableIntValue("KV_HIJO_EQUIPO");
  // The desk is already logged in at this point. Waiting here keeps login time out of the
  // measurements and makes the stores overlap.
  kv::test::espere_la_senal();
  QFile salida(qEnvironmentVariable("KV_HIJO_SALIDA"));
  ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
  for (int vez = 0; vez < a->veces; ++vez) {
    // The messages and the status bar are dealt with before each store, so that text from the
    // previous one is not credited to this one.
    dialogos.limpiar_registro();
    fdm->barra()->timer_vencido();
    QElapsedTimer reloj;
    reloj.start();
    bool grabado = false;
    try {
      grabado = a->grabar(equipo, vez);
    } catch (const kv::Abortar&) {
    } catch (const std::exception& ex) {
      // Other failures go through the application's own handler, so the text recorded is what a
      // user would see. `Abortar` is caught before this and adds no message.
      fdm->ManejarError(nullptr, nullptr, ex);
    }
    QStringList vistos = dialogos.textos();
    if (!fdm->barra()->texto().isEmpty()) vistos << fdm->barra()->texto();
    // One line per store: 1 or 0, milliseconds and messages, split by tabs. The messages are
    // joined with the unit separator 0x1f, and their line breaks become blanks because the parent
    // splits the file by lines.
    const QString linea = QString("%1\t%2\t%3\n")
                              .arg(grabado ? 1 : 0)
                              .arg(reloj.elapsed())
                              .arg(vistos.join(QChar(0x1f)).replace('\n', ' '));
    salida.write(linea.toUtf8());
  }
}

class OchoEquipos : public ::testing::TestWithParam<AlmacenEnOcho> {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    // Before anything opens the company: forced writes change only while no server holds the file.
    kv::test::escritura_forzada(e->inst.ruta_compania(), true);
    e->conectar(GetParam().usuario);
    kv::crear_modulos_datos(e->dm.get());
    // Asks the server itself whether forced writes are on. With them off the stores would be
    // quicker and the time limits would prove little.
    ASSERT_EQ(uno_en(*e, "SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
  }

  // The eight desks, each storing only once all have logged in. What each store came to.
  Grabaciones a_la_vez(const AlmacenEnOcho& a) {
    std::vector<std::unique_ptr<QProcess>> procesos;
    QStringList salidas;
    for (int k = 0; k < kEquipos; ++k) {
      // One file per desk, named after the store and the desk, so the processes never write to the
      // same one.
      salidas << e->inst.ruta(QString("ocho-%1-%2.txt").arg(a.nombre).arg(k));
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KV_HIJO_DIRECTORIO", e->inst.directorio());
      env.insert("KV_HIJO_SERVIDOR", e->inst.servidor());
      env.insert("KV_HIJO_SALIDA", salidas.back());
      env.insert("KV_HIJO_ALMACEN", a.nombre);
      env.insert("KV_HIJO_EQUIPO", QString::number(k));
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::MergedChannels);
      // Starts this same program, limited to the desk test. That test is disabled so that an
      // ordinary run skips it, hence the second argument.
      p->start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=EquipoDeOcho.DISABLED_Grabar", "--gtest_also_run_disabled_tests"});
      EXPECT_TRUE(p->waitForStarted());
      procesos.push_back(std::move(p));
    }
    // The signal to store is given from here, and three minutes is the time allowed to the desks.
    kv::test::arranque_a_la_vez(procesos, std::chrono::minutes(3));
    Grabaciones r;
    for (int k = 0; k < kEquipos; ++k) {
      QFile f(salidas[k]);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << salidas[k].toStdString();
      for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList c = linea.split('\t');
        // An incomplete line, such as one from a desk that ended halfway through writing, is
        // dropped here and then shows up in the total below.
        if (c.size() < 3) continue;
        // A desk that showed nothing must give an empty list rather than a list with one empty
        // text, because the rows compare these lists exactly. "0", "812" and one message become
        // not stored, 812 ms and that message.
        r.push_back({k, c[0] == "1", c[1].toLongLong(), c[2].split(QChar(0x1f), Qt::SkipEmptyParts)});
      }
    }
    // Five stores per desk must give 40 results. A desk that crashed or did not start is caught
    // here even if the database looks right.
    EXPECT_EQ(int(r.size()), kEquipos * a.veces);
    return r;
  }

  std::unique_ptr<Entorno> e;
};

TEST_P(OchoEquipos, NadaRepetidoNiPerdidoNiCrudo) {
  const AlmacenEnOcho& a = GetParam();
  a.preparar(*e);
  const Grabaciones g = a_la_vez(a);
  // The names of the company's own tables, as the engine would give them.
  QStringList tablas;
  for (const auto& f : kv::filas(
           e->dm->Ketrova, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
    tablas << f[0].toString();
  // Unlike the engine's words below, this match respects case. Table names are in capitals, so a
  // message may use an ordinary word such as "ajustes" without being taken for the table AJUSTES.
  const QRegularExpression nombre_de_tabla("\\b(" + tablas.join('|') + ")\\b");
  // Mixes words from the engine's English messages with two Spanish phrases of raw error reports.
  // None of them may reach a user, in capitals or not.
  static const QRegularExpression del_motor(
      "deadlock|conflict|concurrent|violation|PRIMARY|FOREIGN|lock |Se presento el siguiente error| en la tabla ",
      QRegularExpression::CaseInsensitiveOption);
  qint64 mas_lenta = 0;
  for (const auto& x : g) {
    mas_lenta = std::max(mas_lenta, x.ms);
    for (const QString& t : x.textos) {
      EXPECT_FALSE(del_motor.match(t).hasMatch()) << "equipo " << x.equipo << ": " << t.toStdString();
      EXPECT_FALSE(nombre_de_tabla.match(t).hasMatch()) << "equipo " << x.equipo << ": " << t.toStdString();
    }
    EXPECT_LE(x.ms, a.limite_ms) << "equipo " << x.equipo << ": " << x.textos.join(" | ").toStdString();
  }
  // Printed before the row's own check, so the counts and times are there to read when that check
  // fails.
  std::cout << a.nombre << ": " << grabadas(g) << " de " << g.size() << " grabadas, la más lenta " << mas_lenta << " ms"
            << std::endl;
  a.revisar(*e, g);
}

INSTANTIATE_TEST_SUITE_P(Almacenes, OchoEquipos, ::testing::ValuesIn(almacenes()), kv::test::PorNombre());

// A store of the table whose row another desk holds for longer than the store's bound: what the holder runs (the
// statements before the last committed, the last left open), the bound, what the desk is told and what the store
// would have written.
struct FilaRetenida {
  const char* nombre;  // the store's row above
  // The statements run in order, and only the last one is left uncommitted, so the list needs at
  // least one entry.
  QStringList tenedor;
  // Seconds the store is expected to wait before it gives up. The measured time must fall close to
  // this on both sides.
  int segundos;
  QString aviso;
  // A query giving one value that changes if the store writes anything. Where several tables are
  // involved their counts are joined with colons, so a row added to just one of them is noticed.
  const char* huella;
};

// Most holders set a column to its own value, which locks the record without changing it. The
// receipt's holder takes invoice 1000 because that is the one desk 0 pays in its first store. The
// copy counter runs its procedure twice: the first, committed, makes sure the row exists, and the
// second keeps it locked.
std::vector<FilaRetenida> filas_retenidas() {
  return {
      {"ReciboDeCaja",
       {"UPDATE FACTURAS SET FACT_RECIBIDO = FACT_RECIBIDO WHERE FACT_ID = 1000"},
       10,
       "No se pudo grabar el recibo porque otra caja estaba grabando al mismo tiempo. Presione F2 para intentarlo de "
       "nuevo.",
       "SELECT (SELECT COUNT(*) FROM RECIBOS_CAJA) || ':' || (SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE) || ':' || "
       "(SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO) FROM RDB$DATABASE"},
      {"GruposDeBodega",
       {"UPDATE BODEGA SET BODE_NOM = BODE_NOM WHERE BODE_COD = '01'"},
       10,
       "Otro equipo está grabando en estas bodegas en este momento; no se grabó nada. Intente de nuevo.",
       "SELECT COUNT(*) FROM BODEGA_GRUPOS WHERE BODE_COD = '01'"},
      {"DocumentosDeArticulo",
       {"UPDATE ARTICULO SET ARTI_DES = ARTI_DES WHERE ARTI_COD = '1001'"},
       10,
       "Otro equipo está grabando en el artículo 1001 en este momento; no se grabó nada. Intente de nuevo.",
       "SELECT COUNT(*) FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '1001'"},
      {"PrefijoDeComprobante",
       {"UPDATE PREFIJOS_CONTA SET PREF_NUMERO = PREF_NUMERO WHERE TICO_COD = 'CC' AND PRCO_PREF = 'AJ'"},
       20,
       "Otro equipo está grabando un comprobante CC del prefijo AJ en este momento; no se grabó nada. Intente de "
       "nuevo.",
       "SELECT (SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO) || ':' || (SELECT COUNT(*) FROM COMPROBANTE_DETALLE) || "
       "':' || (SELECT LIST(PREF_NUMERO) FROM PREFIJOS_CONTA WHERE TICO_COD = 'CC') FROM RDB$DATABASE"},
      {"CopiasImpresas",
       {"EXECUTE PROCEDURE INCREMENTE_NROCOPIA(31, 1)", "EXECUTE PROCEDURE INCREMENTE_NROCOPIA(31, 1)"},
       10,
       "La copia se imprimió, pero otro equipo tiene ocupado el conteo de copias de este documento: esta copia no "
       "quedó contada.",
       "SELECT CPDO_COPIAS FROM COPIAS_DOCUMENTO WHERE TIDO_COD = 31 AND CPDO_IDDOC = 1"},
  };
}

class FilaRetenidaPorOtroEquipo : public ::testing::TestWithParam<FilaRetenida> {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    a = almacen_llamado(GetParam().nombre);
    // Stops the test when a name here matches no row of the main table, before the pointer is
    // used.
    ASSERT_NE(a, nullptr);
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    kv::test::escritura_forzada(e->inst.ruta_compania(), true);
    e->conectar(a->usuario);
    kv::crear_modulos_datos(e->dm.get());
  }

  // The store once, as a desk's window runs it: whether it stored, and in how long.
  std::pair<bool, qint64> grabe() {
    e->dialogos.limpiar_registro();
    QElapsedTimer reloj;
    reloj.start();
    bool grabado = false;
    try {
      grabado = a->grabar(0, 0);
    } catch (const kv::Abortar&) {
    } catch (const std::exception& ex) {
      fdm->ManejarError(nullptr, nullptr, ex);
    }
    return {grabado, reloj.elapsed()};
  }

  // Points into the static table of `almacen_llamado`, so it is not owned and needs no release.
  const AlmacenEnOcho* a = nullptr;
  std::unique_ptr<Entorno> e;
};

// The holder outlasts the bound: the desk waits for it no longer than the bound, is told which record another desk
// holds, and has stored nothing; once the holder lets go, the same desk stores.
TEST_P(FilaRetenidaPorOtroEquipo, EsperaSuPlazoYLoDice) {
  const FilaRetenida& f = GetParam();
  // Set for all rows here, since only some of the stores set it themselves.
  fdm->principal().es_administrador = true;
  a->preparar(*e);
  // The holder needs a connection of its own, so that the server sees it as another desk.
  kv::Attachment otra;
  otra.conectar(e->inst.ruta_compania(), a->usuario, e->clave(a->usuario));
  // Runs all but the last statement. With a single statement the loop does nothing and only the
  // held one remains.
  for (int i = 0; i + 1 < f.tenedor.size(); ++i) kv::ejecutar(otra, f.tenedor[i]);
  // Read after the committed statements and before the held one, so a copy already counted by the
  // holder belongs to the starting value.
  const QString antes = kv::texto_valor(uno_en(*e, f.huella));
  auto tenida = std::make_unique<kv::Transaction>(otra);
  kv::ejecutar(*tenida, f.tenedor.back());

  const auto [grabado, ms] = grabe();
  EXPECT_FALSE(grabado);
  // A second less and three seconds more are allowed: with a bound of 10 the store must take
  // between 9,000 and 13,000 ms. Failing earlier would mean it gave up without giving the other
  // desk its time.
  EXPECT_GE(ms, f.segundos * 1000 - 1000) << "did not wait for the holder";
  EXPECT_LE(ms, f.segundos * 1000 + 3000) << "waited past its bound";
  EXPECT_EQ(e->dialogos.textos(), QStringList{f.aviso});
  // Read while the holder is still open. Its uncommitted change is invisible from this connection,
  // so any difference could come only from the refused store.
  EXPECT_EQ(kv::texto_valor(uno_en(*e, f.huella)), antes) << "half stored";

  // Rolling back discards the holder's change as well as its lock, so the value must still be the
  // starting one.
  tenida->rollback();
  EXPECT_EQ(kv::texto_valor(uno_en(*e, f.huella)), antes);
  const auto [luego, ms_luego] = grabe();
  EXPECT_TRUE(luego) << e->dialogos.textos().join(" | ").toStdString();
  // Shows that the retry really wrote something and that the query can detect it, which gives the
  // earlier equalities their meaning.
  EXPECT_NE(kv::texto_valor(uno_en(*e, f.huella)), antes);
  // With nobody holding the record there is nothing left to wait for, so the store must finish
  // well under its bound.
  EXPECT_LT(ms_luego, 5000);
}

INSTANTIATE_TEST_SUITE_P(Almacenes, FilaRetenidaPorOtroEquipo, ::testing::ValuesIn(filas_retenidas()),
                         kv::test::PorNombre());

}  // namespace
