// The counter's hot path: posting a stored receipt, F2 (the cash module storing and posting the receipt in one
// transaction), and the floor F2 is measured against (the receipt's own rows written by plain prepared statements
// in one transaction into tables with only their primary keys). F2 and its floor run with forced writes off (the
// templates) and on (every installation), and report the pages each writes and fetches beside the time.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <map>

#include "bench/escritura.h"
#include "data/contabilizacion.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

using kv::test::InstalacionPrueba;
using Modo = kv::test::InstalacionPrueba::Modo;

namespace {

// The floor's tables: the receipt's rows with only their primary keys (no trigger, no other index).
const char* const kTablasPiso[] = {
    "CREATE TABLE PISO_RECIBO (RECA_ID INTEGER NOT NULL PRIMARY KEY, CAJA_ID INTEGER, PREF_PRE VARCHAR(4), "
    "RECA_NUMERO VARCHAR(10), RECA_FECHA DATE, TERC_NIT VARCHAR(20), COBR_COD INTEGER, RECA_MONTO NUMERIC(15,2), "
    "RECA_CONC VARCHAR(60))",
    "CREATE TABLE PISO_RECIBO_PAGO (RECA_ID INTEGER NOT NULL, RCPA_ITEM INTEGER NOT NULL, FOPA_ID INTEGER, "
    "RCPA_FECHA DATE, RCPA_MONTO NUMERIC(15,2), PRIMARY KEY (RECA_ID, RCPA_ITEM))",
    "CREATE TABLE PISO_RECIBO_DETALLE (RECA_ID INTEGER NOT NULL, RCDE_ITEM INTEGER NOT NULL, RCDE_TIPODOC INTEGER, "
    "RCDE_IDDOC INTEGER, RCDE_PREFIJO VARCHAR(4), RCDE_NUMERO VARCHAR(10), RCDE_ABONO NUMERIC(15,2), "
    "PRIMARY KEY (RECA_ID, RCDE_ITEM))",
    "CREATE TABLE PISO_FACTURA (FACT_ID INTEGER NOT NULL PRIMARY KEY, FACT_RECIBIDO NUMERIC(18,4))",
    "CREATE TABLE PISO_COMPROBANTE_LINEA (ENCO_CONSEC INTEGER NOT NULL, CODE_LIBRO CHAR(1) NOT NULL, "
    "CODE_ITEM INTEGER NOT NULL, CUEN_COD VARCHAR(20), TERC_NIT VARCHAR(20), CODE_FECHA CHAR(8), "
    "CODE_DEBITO NUMERIC(18,2), CODE_CREDITO NUMERIC(18,2), PRIMARY KEY (ENCO_CONSEC, CODE_LIBRO, CODE_ITEM))",
};

// Invoices the F2 benchmarks pay, one after the other: copies of FV00000003 (same customer and amounts, no
// withholding or discount left to take, its payment forms kept from an earlier receipt) numbered FV90000001 on.
// Each F2 pays another part of an invoice, as at a counter, instead of one invoice that every F2 before has paid,
// whose ledger grows by a row at each.
constexpr int kFacturasPorPagar = 2000;
const char* const kCopiarFacturas = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < %1) DO
  BEGIN
    i = i + 1;
    INSERT INTO FACTURAS (%2) SELECT %3 FROM FACTURAS WHERE FACT_ID = 3;
    INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_FECHA, FCNP_MONTO, FCNP_ANULADO, FCNP_CERRADO)
      VALUES (100000 + :i, 1, 1, CURRENT_DATE, 100, 'N', 'S');
  END
END)";

// A logged-in cashier on a fresh copy of the demo company, with the data modules. The company's forced writes and
// the floor's tables are set on the file itself, before any connection (a server would hold it open).
struct CajaRecibo {
  explicit CajaRecibo(Modo modo, bool forzada = false, bool piso = false) : entorno(modo) {
    {
      kv::Attachment dueno;
      dueno.conectar(kv::test::archivo_local(entorno.inst.ruta_compania()), "SYSDBA", "local");
      QStringList columnas, valores;
      for (const auto& f : kv::filas(dueno,
                                     "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                     "'FACTURAS' AND RDB$UPDATE_FLAG = 1 ORDER BY RDB$FIELD_POSITION")) {
        const QString c = f[0].toString();
        columnas << c;
        if (c == "FACT_ID")
          valores << "100000 + :i";
        else if (c == "FACT_NUMERO")
          valores << "'9' || LPAD(:i, 7, '0')";
        else if (QStringList{"FACT_RTFTEMONTO", "FACT_RTIVAMONTO", "FACT_RTICAMONTO", "FACT_RTCREEM", "FACT_DTOFMONTO",
                             "FACT_RECIBIDO"}
                     .contains(c))
          valores << "0";
        else
          valores << c;
      }
      kv::ejecutar(dueno, QString(kCopiarFacturas).arg(kFacturasPorPagar).arg(columnas.join(", "), valores.join(", ")));
    }
    if (piso) {
      kv::Attachment dueno;
      dueno.conectar(kv::test::archivo_local(entorno.inst.ruta_compania()), "SYSDBA", "local");
      for (const char* sql : kTablasPiso) kv::ejecutar(dueno, sql);
      for (const char* tabla :
           {"PISO_RECIBO", "PISO_RECIBO_PAGO", "PISO_RECIBO_DETALLE", "PISO_FACTURA", "PISO_COMPROBANTE_LINEA"})
        kv::ejecutar(dueno, QString("GRANT ALL ON %1 TO PUBLIC").arg(tabla));
      kv::ejecutar(dueno, "INSERT INTO PISO_FACTURA (FACT_ID, FACT_RECIBIDO) VALUES (3, 0)");
    }
    kv::test::escritura_forzada(entorno.inst.ruta_compania(), forzada);
    entorno.conectar("CAJERO", "001");
    kv::crear_modulos_datos(entorno.dm.get());
    auto& p = entorno.dm->principal();
    p.caja = "1";
    p.prefijo_recibo = "RC";
    p.prefijo_factura = "FV";
    p.cobrador = "1";
    entorno.dm->fecha_trabajo = QDate::currentDate().toString("yyyy/MM/dd");
  }
  // A partial payment of the next invoice ready as the window leaves it for F2 (not timed).
  void preparar(kv::test::ReciboCajaPrueba& r) {
    r.nuevo();
    const QString numero = "9" + QString::number(siguiente++ % kFacturasPorPagar + 1).rightJustified(7, '0');
    if (!r.factura("FV", numero)) throw std::runtime_error("FV" + numero.toStdString() + " no se pudo leer");
    r.entregar(*kv::Decimal::parse("100"));
  }
  int siguiente = 0;
  kv::test::Entorno entorno;
};

bool sin_servidor_recibo(benchmark::State& state, Modo modo) {
  if (modo == Modo::Servidor && !kv::test::hay_servidor()) {
    state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
    return true;
  }
  return false;
}

// contabil_recicaja + its NIIF twin + CONTABILIZA_PENDIENTE on one stored receipt (posting again replaces the
// entry and the voucher).
void correr_contabilizacion(benchmark::State& state, Modo modo) {
  if (sin_servidor_recibo(state, modo)) return;
  try {
    CajaRecibo caja(modo);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    int id = r.grabar();
    const QDate fecha = QDate::currentDate();
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      int cnt = fdmcja->contabilice_recibo(id, 1, fecha);
      kv::contabiliza_pendiente(cnt);
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_ContabilizarReciboEmbebido(benchmark::State& s) { correr_contabilizacion(s, Modo::Embebido); }
void BM_ContabilizarReciboServidor(benchmark::State& s) { correr_contabilizacion(s, Modo::Servidor); }
BENCHMARK(BM_ContabilizarReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContabilizarReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);

// F2: validate, key, lock the prefix and the invoice, re-read the balance, store, copy the payment forms, post
// both books and make the voucher, in one transaction (printing and the drawer are the window's).
// Counters: pages written and fetched from the cache per F2.
void correr_f2(benchmark::State& state, Modo modo, bool forzada) {
  if (sin_servidor_recibo(state, modo)) return;
  try {
    CajaRecibo caja(modo, forzada);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    r.grabar();  // warm-up
    kv::bench::ContadorPaginas paginas(fdm->Ketrova);
    for (auto _ : state) {
      caja.preparar(r);
      paginas.antes();
      QElapsedTimer reloj;
      reloj.start();
      r.grabar();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      paginas.despues();
    }
    state.counters["paginas_escritas"] = paginas.escritas_por_vez();
    state.counters["paginas_consultadas"] = paginas.consultadas_por_vez();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_F2ReciboEmbebido(benchmark::State& s) { correr_f2(s, Modo::Embebido, false); }
void BM_F2ReciboEmbebidoForzada(benchmark::State& s) { correr_f2(s, Modo::Embebido, true); }
void BM_F2ReciboServidor(benchmark::State& s) { correr_f2(s, Modo::Servidor, false); }
void BM_F2ReciboServidorForzada(benchmark::State& s) { correr_f2(s, Modo::Servidor, true); }
BENCHMARK(BM_F2ReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F2ReciboEmbebidoForzada)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F2ReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F2ReciboServidorForzada)->UseManualTime()->Unit(benchmark::kMillisecond);

// Where F2's pages go: the pages fetched and the time of each of its steps (the data module's own names, spaces
// as '_'), embedded with forced writes off; the counters are read between the steps, outside their time.
void BM_F2ReciboPasos(benchmark::State& state) {
  try {
    CajaRecibo caja(Modo::Embebido);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    r.grabar();  // warm-up
    auto& k = fdm->Ketrova;
    // What one reading of the counters fetches by itself.
    int64_t propio = 0;
    for (int i = 0; i < 5; ++i) {
      const int64_t antes = kv::bench::paginas(k).consultadas;
      propio += kv::bench::paginas(k).consultadas - antes;
    }
    propio /= 5;
    std::map<QString, std::pair<int64_t, int64_t>> pasos;  // pages, ns
    QString actual;
    int64_t marca = 0;
    QElapsedTimer reloj;
    int64_t ns_vuelta = 0;
    auto cerrar_paso = [&] {
      const int64_t ns = reloj.nsecsElapsed();
      ns_vuelta += ns;
      auto& [pag, t] = pasos[actual];
      pag += kv::bench::paginas(k).consultadas - marca - propio;
      t += ns;
    };
    auto abrir_paso = [&](const QString& nombre) {
      actual = nombre;
      marca = kv::bench::paginas(k).consultadas;
      reloj.start();
    };
    fdmcja->antes_de_paso = [&](const char* nombre) {
      cerrar_paso();
      abrir_paso(QString(nombre).replace(' ', '_'));
    };
    for (auto _ : state) {
      caja.preparar(r);
      ns_vuelta = 0;
      abrir_paso("inicio");
      r.grabar();
      cerrar_paso();
      state.SetIterationTime(double(ns_vuelta) / 1e9);
    }
    fdmcja->antes_de_paso = nullptr;
    const double veces = double(state.iterations());
    for (const auto& [nombre, v] : pasos) {
      state.counters["pag_" + nombre.toStdString()] = double(v.first) / veces;
      state.counters["us_" + nombre.toStdString()] = double(v.second) / 1e3 / veces;
    }
  } catch (const std::exception& e) {
    fdmcja->antes_de_paso = nullptr;
    state.SkipWithError(e.what());
  }
}
BENCHMARK(BM_F2ReciboPasos)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor: the receipt's own rows (header, two payment lines, the paid document, the invoice's received amount and
// the voucher's eight lines, four in each book) by plain prepared statements into tables with only their primary
// keys, in one transaction with one commit.
void correr_piso_recibo(benchmark::State& state, Modo modo, bool forzada) {
  if (sin_servidor_recibo(state, modo)) return;
  try {
    CajaRecibo caja(modo, forzada, true);
    auto& k = fdm->Ketrova;
    kv::bench::ContadorPaginas paginas(k);
    for (auto _ : state) {
      paginas.antes();
      QElapsedTimer reloj;
      reloj.start();
      kv::Transaction t(k);
      int id = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_RECIBOS_CAJA_ID FROM RDB$DATABASE").toInt();
      kv::ejecutar(t,
                   "INSERT INTO PISO_RECIBO (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, RECA_FECHA, TERC_NIT, COBR_COD, "
                   "RECA_MONTO, RECA_CONC) VALUES (?, 1, 'RC', ?, CURRENT_DATE, '900555777', 1, 100, "
                   "'Abono a factura FV00000003')",
                   {id, QString::number(id)});
      for (int item : {1, 2})
        kv::ejecutar(t,
                     "INSERT INTO PISO_RECIBO_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO) "
                     "VALUES (?, ?, 1, CURRENT_DATE, 50)",
                     {id, item});
      kv::ejecutar(t,
                   "INSERT INTO PISO_RECIBO_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
                   "RCDE_NUMERO, RCDE_ABONO) VALUES (?, 1, 31, 3, 'FV', '00000003', 100)",
                   {id});
      kv::ejecutar(t, "UPDATE PISO_FACTURA SET FACT_RECIBIDO = ? WHERE FACT_ID = 3", {100});
      for (const char* libro : {"L", "N"})
        for (int item = 1; item <= 4; ++item)
          kv::ejecutar(t,
                       "INSERT INTO PISO_COMPROBANTE_LINEA (ENCO_CONSEC, CODE_LIBRO, CODE_ITEM, CUEN_COD, TERC_NIT, "
                       "CODE_FECHA, CODE_DEBITO, CODE_CREDITO) VALUES (?, ?, ?, ?, '900555777', '20261216', ?, ?)",
                       {id, QString(libro), item, QString(item <= 2 ? "11050501" : "130505"), item <= 2 ? 50 : 0,
                        item <= 2 ? 0 : 50});
      t.commit();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      paginas.despues();
    }
    state.counters["paginas_escritas"] = paginas.escritas_por_vez();
    state.counters["paginas_consultadas"] = paginas.consultadas_por_vez();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The bound under the whole of F2: the rows one F2 wrote (found by their record version, its transaction's number),
// written again by plain prepared statements into the company's own tables with every key, index, foreign key and
// check they have, but with those tables' triggers off: the rows it adds inserted again under new keys, the rows it
// changes (the invoice's received amount, the register's cash of the day, the voucher's and the receipt's counters,
// the period balances) changed again by their primary keys. One transaction with one commit, embedded, with forced
// writes off and on: what F2 writes cannot cost fewer pages than this.
struct TablaDeF2 {
  const char* nombre;
  const char* cambio;  // SET clause of a changed row; nullptr: the table's rows are added
  const char* llave;   // the changed row's primary key columns
};
const TablaDeF2 kTablasDeF2[] = {
    {"RECIBOS_CAJA", nullptr, nullptr},
    {"RECIBOS_CAJA_PAGO", nullptr, nullptr},
    {"RECIBOS_CAJA_DETALLE", nullptr, nullptr},
    {"MOVIMIENTO_CLIENTES", nullptr, nullptr},
    {"FACTURAS", "FACT_RECIBIDO = FACT_RECIBIDO + 100", "FACT_ID"},
    {"EFECTIVO_CAJA", "EFCA_MONTO = EFCA_MONTO + 100", "CAJA_ID, EFCA_FECHA, EFCA_PUESTO"},
    {"COMPROBANTE_ENCABEZADO", nullptr, nullptr},
    {"COMPROBANTE_DETALLE", nullptr, nullptr},
    {"COMPROBANTE_DETALLE_NIIF", nullptr, nullptr},
    {"SALDO_CUENTA_PERIODO", "SAPE_SALDO = SAPE_SALDO + 0", "SAPE_LIBRO, CUEN_COD, SAPE_PERIODO, SAPE_PUESTO"},
    {"SALDO_TERCERO_PERIODO", "SAPE_SALDO = SAPE_SALDO + 0",
     "SAPE_LIBRO, CUEN_COD, TERC_NIT, SAPE_PERIODO, SAPE_PUESTO"},
    {"PREFIJOS", "PREF_ACTUAL = PREF_ACTUAL", "TIDO_COD, PREF_PRE"},
    {"PREFIJOS_CONTA", "PREF_NUMERO = PREF_NUMERO", "TICO_COD, PRCO_PREF"},
    {"AUDITORIA", nullptr, nullptr},
};

void correr_piso_con_llaves(benchmark::State& state, bool forzada) {
  try {
    CajaRecibo caja(Modo::Embebido, forzada);
    kv::test::ReciboCajaPrueba r;
    caja.preparar(r);
    r.grabar();  // warm-up
    caja.preparar(r);
    const int modelo = r.grabar();
    auto& k = fdm->Ketrova;
    const QVariant tx = kv::valor_unico(k, "SELECT RDB$RECORD_VERSION FROM RECIBOS_CAJA WHERE RECA_ID = ?", {modelo});
    // Every table F2 wrote must be in the list, or the bound would leave its rows out.
    QStringList lista;
    for (const auto& t : kTablasDeF2) lista << t.nombre;
    for (const auto& t : kv::filas(k,
                                   "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL AND "
                                   "RDB$RELATION_TYPE = 0")) {
      const QString nombre = t[0].toString();
      if (!lista.contains(nombre) &&
          kv::valor_unico(k, QString("SELECT COUNT(*) FROM %1 WHERE RDB$RECORD_VERSION = ?").arg(nombre), {tx})
                  .toInt() > 0)
        throw std::runtime_error("F2 escribe en " + nombre.toStdString() + ", que la cota no repite");
    }
    // Each row F2 wrote, as a statement and its values; the columns that make an added row's key take new values
    // at each turn.
    struct Fila {
      QString sql;
      QVariantList valores;
      std::vector<std::pair<int, QString>> nuevas;  // parameter, column
    };
    std::vector<Fila> f2;
    int filas_f2 = 0;
    for (const auto& tabla : kTablasDeF2) {
      QStringList columnas;
      for (const auto& c : kv::filas(k,
                                     "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                     "AND RDB$UPDATE_FLAG = 1 ORDER BY RDB$FIELD_POSITION",
                                     {QString(tabla.nombre)}))
        columnas << c[0].toString();
      const QStringList leidas = tabla.cambio ? QString(tabla.llave).split(", ") : columnas;
      for (const auto& v :
           kv::filas(k, QString("SELECT %1 FROM %2 WHERE RDB$RECORD_VERSION = ?").arg(leidas.join(", "), tabla.nombre),
                     {tx})) {
        Fila fila;
        fila.valores = v;
        if (tabla.cambio) {
          fila.sql = QString("UPDATE %1 SET %2 WHERE %3 = ?").arg(tabla.nombre, tabla.cambio, leidas.join(" = ? AND "));
        } else {
          fila.sql = QString("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(tabla.nombre, columnas.join(", "), QStringList(columnas.size(), "?").join(", "));
          for (int i = 0; i < columnas.size(); ++i)
            if (QStringList{"RECA_ID", "RECA_NUMERO", "MVCL_IDMOV", "ENCO_CONSEC", "ENCO_IDREF", "ENCO_NUMERO",
                            "AUDI_ID", "AUDI_IDDOC"}
                    .contains(columnas[i]))
              fila.nuevas.push_back({i, columnas[i]});
        }
        f2.push_back(fila);
        ++filas_f2;
      }
    }
    {
      kv::Attachment dueno;
      dueno.conectar(kv::test::archivo_local(caja.entorno.inst.ruta_compania()), "SYSDBA", "local");
      QStringList nombres;
      for (const auto& t : kTablasDeF2) nombres << QString("'%1'").arg(t.nombre);
      for (const auto& t : kv::filas(dueno, QString("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                                                    "RDB$RELATION_NAME IN (%1) AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0")
                                                .arg(nombres.join(", "))))
        kv::ejecutar(dueno, QString("ALTER TRIGGER %1 INACTIVE").arg(t[0].toString()));
    }
    kv::Attachment a;
    a.conectar(kv::test::archivo_local(caja.entorno.inst.ruta_compania()), "SYSDBA", "local");
    int vez = 0, auditoria = 0;
    // One turn: F2's rows under the next keys, in one transaction.
    auto escribir = [&] {
      ++vez;
      const int id = 50000000 + vez;
      const QString numero = "B" + QString::number(vez).rightJustified(7, '0');
      for (auto& fila : f2)
        for (const auto& [i, columna] : fila.nuevas)
          fila.valores[i] = columna == "RECA_NUMERO" || columna == "ENCO_NUMERO" ? QVariant(numero)
                            : columna == "AUDI_ID"                               ? QVariant(50000000 + ++auditoria)
                                                                                 : QVariant(id);
      kv::Transaction t(a);
      for (const auto& fila : f2) kv::ejecutar(t, fila.sql, fila.valores);
      t.commit();
    };
    escribir();  // warm-up: the tables' new metadata read once
    kv::bench::ContadorPaginas paginas(a);
    for (auto _ : state) {
      paginas.antes();
      QElapsedTimer reloj;
      reloj.start();
      escribir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      paginas.despues();
    }
    state.counters["filas"] = filas_f2;
    state.counters["paginas_escritas"] = paginas.escritas_por_vez();
    state.counters["paginas_consultadas"] = paginas.consultadas_por_vez();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}
void BM_PisoReciboConLlavesEmbebido(benchmark::State& s) { correr_piso_con_llaves(s, false); }
void BM_PisoReciboConLlavesEmbebidoForzada(benchmark::State& s) { correr_piso_con_llaves(s, true); }
BENCHMARK(BM_PisoReciboConLlavesEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoReciboConLlavesEmbebidoForzada)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PisoReciboEmbebido(benchmark::State& s) { correr_piso_recibo(s, Modo::Embebido, false); }
void BM_PisoReciboEmbebidoForzada(benchmark::State& s) { correr_piso_recibo(s, Modo::Embebido, true); }
void BM_PisoReciboServidor(benchmark::State& s) { correr_piso_recibo(s, Modo::Servidor, false); }
void BM_PisoReciboServidorForzada(benchmark::State& s) { correr_piso_recibo(s, Modo::Servidor, true); }
BENCHMARK(BM_PisoReciboEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoReciboEmbebidoForzada)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoReciboServidor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PisoReciboServidorForzada)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
