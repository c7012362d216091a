// The counter at the scale of a shop with several desks, on the Firebird server on 127.0.0.1, over a copy of the
// demo company into which the benchmark generates 20,000 customers and 1,000,000 invoices of the last year:
//  - eight desks, each a child process of this program with its own connection, storing 500 receipts each
//    through F2 of the cash module (Tfdmcja::grabar_recibo_caja over the receipt window's four datasets), first
//    all of one prefix, then each of its own: receipts per second, F2 time (median and 99th percentile), refused
//    F2s, lock conflicts retried and pages written per F2. Floor: the same desks writing each receipt's rows
//    (header, payment line, paid invoice, received amount, voucher with two lines per book) by plain prepared
//    statements in one transaction. Both run with forced writes off (as the templates) and then on (as every
//    installation).
//  - the eight desks paying the same ten invoices at once: each invoice paid once, the other desks told.
//  - the eight desks paying, each a part, the same invoices that carry withholdings: every F2 stored (a single desk
//    would store each), the withholding taken once; floor: the same parts written by plain statements.
//  - the invoice search window in every mode over the million invoices. Floor: the same rows by a plain select.
// After each load the stored rows are checked by SQL: a duplicate or missing number, a receipt without its voucher
// balanced in both books, an invoice paid beyond its balance, a lost receipt or an engine message shown to a
// cashier prints the rows and makes the program exit non-zero, whatever the times. The installation (and so every
// database) is removed when the run ends.
#include <benchmark/benchmark.h>

#include <sys/prctl.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/carga.h"
#include "bench/escritura.h"
#include "cash/buscfactura.h"
#include "cash/registro.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcja.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

namespace {

using Modo = kv::test::InstalacionPrueba::Modo;

constexpr int kClientes = 20000;
constexpr int kFacturas = 1000000;
constexpr int kCajas = 8;
constexpr int kRecibosPorCaja = 500;
constexpr int kFacturasDisputadas = 10;
// Invoices that carry withholdings (every tenth generated one), each paid in parts by all eight desks.
constexpr int kFacturasEnPartes = 125;
// Invoices paid by the loads: blocks of kCajas * kRecibosPorCaja from here on, one block per load, dated some
// ten months back so that the search's days keep the same rows whatever the loads did.
constexpr int kPrimeraPagada = 100000;

// Invoice i of the generated year (0 .. kFacturas - 1): FACT_ID, prefix and number. Even ones are sold at the main
// branch's point of sale (FV), odd ones at the north branch's (FVN); ids and dates grow together, as they do when
// a year of invoices is typed day by day.
int id_factura(int i) { return 10000 + i; }
QString prefijo_factura(int i) { return i % 2 == 0 ? "FV" : "FVN"; }
QString numero_factura(int i) { return QString::number(1000000 + i).rightJustified(8, '0'); }

int fallas_encontradas = 0;

QString texto_fila(const QVariantList& fila) {
  QStringList partes;
  for (const auto& v : fila) partes << (v.isNull() ? QStringLiteral("NULL") : kv::texto_valor(v).trimmed());
  return partes.join(" | ");
}

// A fault: its description and the rows that show it, on stderr; the program will exit non-zero.
void falla(const QString& que, const std::vector<QVariantList>& filas = {}) {
  ++fallas_encontradas;
  std::cerr << "FALLA: " << que.toStdString() << "\n";
  const size_t mostradas = std::min<size_t>(filas.size(), 40);
  for (size_t i = 0; i < mostradas; ++i) std::cerr << "  " << texto_fila(filas[i]).toStdString() << "\n";
  if (filas.size() > mostradas) std::cerr << "  ... y " << filas.size() - mostradas << " filas más\n";
  std::cerr.flush();
}

// --- the generated company -------------------------------------------------------------------------------------

// Customers: people named from common first names and surnames (so that a name search finds many, as in a real
// shop) and every tenth one a company that withholds 2.5 % at source.
const char* const kGenerarClientes = R"(
EXECUTE BLOCK (CUANTOS INTEGER = ?) AS
  DECLARE k INTEGER = 0;
  DECLARE nit VARCHAR(20);
  DECLARE nombre VARCHAR(100);
BEGIN
  WHILE (k < CUANTOS) DO
  BEGIN
    nit = '7' || LPAD(k, 8, '0');
    IF (MOD(k, 10) = 0) THEN
      nombre = DECODE(MOD(k / 10, 6), 0, 'FERRETERIA ', 1, 'DROGUERIA ', 2, 'PANADERIA ', 3, 'MISCELANEA ',
                      4, 'DEPOSITO ', 'DISTRIBUIDORA ')
               || DECODE(MOD(k / 60, 8), 0, 'LA ESPERANZA', 1, 'EL PROGRESO', 2, 'SAN JOSE', 3, 'LA 80',
                         4, 'EL PORVENIR', 5, 'LOS ANDES', 6, 'LA PRIMAVERA', 'SANTA FE')
               || ' ' || :k || ' S.A.S.';
    ELSE
      nombre = DECODE(MOD(k, 12), 0, 'JUAN', 1, 'MARIA', 2, 'CARLOS', 3, 'ANA', 4, 'LUIS', 5, 'SANDRA',
                      6, 'JORGE', 7, 'DIANA', 8, 'ANDRES', 9, 'PAOLA', 10, 'JOSE', 'CLAUDIA')
               || ' ' || DECODE(MOD(k / 12, 16), 0, 'PEREZ', 1, 'GOMEZ', 2, 'RODRIGUEZ', 3, 'MARTINEZ', 4, 'GARCIA',
                                5, 'LOPEZ', 6, 'HERNANDEZ', 7, 'GONZALEZ', 8, 'SANCHEZ', 9, 'RAMIREZ', 10, 'TORRES',
                                11, 'DIAZ', 12, 'VARGAS', 13, 'MORENO', 14, 'ROJAS', 'CASTRO')
               || ' ' || DECODE(MOD(k / 192, 16), 0, 'CASTRO', 1, 'ROJAS', 2, 'MORENO', 3, 'VARGAS', 4, 'DIAZ',
                                5, 'TORRES', 6, 'RAMIREZ', 7, 'SANCHEZ', 8, 'GONZALEZ', 9, 'HERNANDEZ', 10, 'LOPEZ',
                                11, 'GARCIA', 12, 'MARTINEZ', 13, 'RODRIGUEZ', 14, 'GOMEZ', 'PEREZ');
    INSERT INTO TERCEROS (TERC_NIT, TERC_TIPOID, TERC_NOM, TERC_DIR, TERC_CIU, TERC_CLIE)
      VALUES (:nit, IIF(MOD(:k, 10) = 0, '31', '13'), :nombre, 'CALLE ' || MOD(:k, 200) || ' # ' || MOD(:k, 97) || '-10',
              DECODE(MOD(:k, 5), 0, 'MEDELLIN', 1, 'CALI', 'BOGOTA'), 'S');
    INSERT INTO CLIENTES (TERC_NIT, VEND_COD, COBR_COD, CLIE_ESTADO, CLIE_RTEFTE)
      VALUES (:nit, 1 + MOD(:k, 2), 1, 'A', IIF(MOD(:k, 10) = 0, 2.5, 0));
    k = k + 1;
  END
END)";

// Invoices DESDE .. HASTA - 1 of TOTAL spread over the year that ends on HOY. Their insert triggers run as for any
// invoice (receivables ledger, copy counter, audit). A quarter carry cents; the companies' ones withhold.
// (IIF of 'FV' and 'FVN' is a CHAR(3): without the TRIM the main branch's prefix would be stored as "FV ".)
const char* const kGenerarFacturas = R"(
EXECUTE BLOCK (DESDE INTEGER = ?, HASTA INTEGER = ?, TOTAL INTEGER = ?, CLIENTES INTEGER = ?, HOY DATE = ?) AS
  DECLARE i INTEGER;
  DECLARE k INTEGER;
  DECLARE nit VARCHAR(20);
  DECLARE nombre VARCHAR(100);
  DECLARE monto NUMERIC(18,4);
  DECLARE base NUMERIC(18,4);
  DECLARE rtfte NUMERIC(18,4);
BEGIN
  i = DESDE;
  WHILE (i < HASTA) DO
  BEGIN
    k = MOD(CAST(:i AS BIGINT) * 7919, CLIENTES);
    nit = '7' || LPAD(k, 8, '0');
    SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :nit INTO :nombre;
    monto = 5000 + MOD(CAST(:i AS BIGINT) * 104729, 995000) + IIF(MOD(:i, 4) = 0, 0.5, 0);
    base = ROUND(monto / 1.19, 2);
    rtfte = IIF(MOD(k, 10) = 0, ROUND(base * 0.025, 0), 0);
    INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_VENCE, TERC_NIT, FACT_NOMCLIENTE,
                          VEND_COD, COBR_COD, PTVT_ID, FACT_USUARIO, FACT_IVAMONTO, FACT_TOTAL, FACT_RTFTEPOR,
                          FACT_RTFTEMONTO, FACT_FORMAP, FACT_ORDENCLI, FACT_DETCLI, FACT_DETCLINOM, FACT_ESTADO)
    VALUES (10000 + :i, TRIM(IIF(MOD(:i, 2) = 0, 'FV', 'FVN')), LPAD(1000000 + :i, 8, '0'),
            DATEADD(((:i * 365) / :TOTAL) - 364 DAY TO :HOY), DATEADD(((:i * 365) / :TOTAL) - 334 DAY TO :HOY),
            :nit, :nombre, 1 + MOD(:i / 2, 2), 1, 1 + MOD(:i, 2), 'CAJERO', :monto - :base, :monto,
            IIF(:rtfte > 0, 2.5, 0), :rtfte, 1, 'OC-' || :i, MOD(:i, 37),
            'OBRA ' || DECODE(MOD(:i, 8), 0, 'CALLE 80', 1, 'AV BOYACA', 2, 'CHAPINERO', 3, 'SUBA',
                              4, 'KENNEDY', 5, 'USAQUEN', 6, 'FONTIBON', 'BOSA') || ' ' || MOD(:i, 37),
            IIF(MOD(:i, 10) = 0, 0, 1));
    i = i + 1;
  END
END)";

QString prefijo_caja(int k) { return "RC" + QString::number(k + 1); }
QString prefijo_piso(int k) { return "PS" + QString::number(k + 1); }
int caja_id(int k) { return 11 + k; }

// The desks' registers, prefixes, voucher prefixes and interfaces (each prefix its own, with the accounts of the
// main receipts' interface), the floor's prefixes, and the invoice search allowed to the cashier.
void preparar_cajas(kv::Attachment& a) {
  for (int k = 0; k < kCajas; ++k)
    kv::ejecutar(a,
                 "INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, CAJA_CUENTA, CAJA_RESP, CAJE_ID, SUCU_ID, CAJA_ACTIVA, "
                 "CAJA_FPBCO) VALUES (?, ?, '11050501', 'CAJERO DEMO', 1, 1, 'S', '01')",
                 {caja_id(k), "CAJA DE CARGA " + QString::number(k + 1)});
  QStringList receipts, floor{"PS"};
  for (int k = 0; k < kCajas; ++k) {
    receipts << prefijo_caja(k);
    floor << prefijo_piso(k);
  }
  for (const QString& p : receipts + floor) {
    kv::ejecutar(a,
                 "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL, PREF_IVAINC, PREF_ACTIVO, SUCU_ID) "
                 "VALUES (61, ?, 'S', '000001', 'N', 'S', 1)",
                 {p});
    kv::ejecutar(a,
                 "INSERT INTO PREFIJOS_CONTA (TICO_COD, PRCO_PREF, PRCO_AUTO, PREF_NUMERO, PRCO_ACTIVO) "
                 "VALUES ('RC', ?, 'S', '000001', 'S')",
                 {p});
  }
  for (int k = 0; k < kCajas; ++k) {
    const int id = 20 + k;
    kv::ejecutar(a,
                 "INSERT INTO INTERFAZ_CAJA (INCJ_ID, INCJ_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, PRCO_PREF, "
                 "INCJ_REVISAR) VALUES (?, ?, 61, ?, 'RC', ?, 'N')",
                 {id, "RECIBOS DE LA CAJA DE CARGA " + QString::number(k + 1), prefijo_caja(k), prefijo_caja(k)});
    kv::ejecutar(a,
                 "INSERT INTO INTERFAZ_CAJA_CTAS (INCJ_ID, ICCT_CONCEPTO, CUEN_COD) "
                 "SELECT ?, ICCT_CONCEPTO, CUEN_COD FROM INTERFAZ_CAJA_CTAS WHERE INCJ_ID = 1",
                 {id});
    kv::ejecutar(a,
                 "INSERT INTO INTERFAZ_CAJA_NIIF (INCJ_ID, ICNI_CONCEPTO, CUEN_COD) "
                 "SELECT ?, ICNI_CONCEPTO, CUEN_COD FROM INTERFAZ_CAJA_NIIF WHERE INCJ_ID = 1",
                 {id});
  }
  kv::ejecutar(a,
               "UPDATE OR INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) "
               "VALUES ('CAJERO', 'FACTURACION', 21, 'S') MATCHING (USER_COD, ACUS_MODULO, ACUS_OPCION)");
}

struct Tienda {
  std::unique_ptr<kv::test::Entorno> e;
  double segundos_clientes = 0;
  double segundos_facturas = 0;
  bool conectada = false;  // the benchmark's own cashier logged in (the searches)
  bool forzada = false;    // forced writes of the company
};

std::unique_ptr<Tienda> la_tienda;

// The company, generated once for every benchmark of this file: embedded on the file itself, as its owner, before
// the server opens it, with forced writes off as the templates have them.
Tienda& tienda() {
  if (la_tienda) return *la_tienda;
  auto t = std::make_unique<Tienda>();
  t->e = std::make_unique<kv::test::Entorno>(Modo::Servidor);
  QString ruta = t->e->inst.ruta_compania();
  ruta = ruta.mid(ruta.indexOf(':') + 1);
  {
    kv::Attachment dueno;
    dueno.conectar(ruta, "SYSDBA", "local");
    preparar_cajas(dueno);
    QElapsedTimer reloj;
    reloj.start();
    kv::ejecutar(dueno, kGenerarClientes, {kClientes});
    t->segundos_clientes = reloj.nsecsElapsed() / 1e9;
    reloj.restart();
    // In slices, each its own transaction, so the engine never holds the undo of a million rows at once. (Several
    // connections at once were slower: they contend for the same index pages.)
    constexpr int kTramo = 100000;
    for (int desde = 0; desde < kFacturas; desde += kTramo)
      kv::ejecutar(dueno, kGenerarFacturas,
                   {desde, std::min(desde + kTramo, kFacturas), kFacturas, kClientes, QDate::currentDate()});
    t->segundos_facturas = reloj.nsecsElapsed() / 1e9;
    kv::ejecutar(dueno, QString("ALTER SEQUENCE GEN_FACTURAS_ID RESTART WITH %1").arg(id_factura(kFacturas)));
  }
  la_tienda = std::move(t);
  return *la_tienda;
}

// The company with the benchmark's own cashier logged in on the server, with the data modules (the searches).
// From then on the server holds the company open until the run ends.
Tienda& tienda_conectada() {
  Tienda& t = tienda();
  if (!t.conectada) {
    t.e->conectar("CAJERO", "001");
    kv::crear_modulos_datos(t.e->dm.get());
    t.conectada = true;
  }
  return t;
}

// Forced writes of the company on or off: set on the file while no connection holds it (the loads open their own
// connections and close them when they end).
void escritura_de(Tienda& t, bool forzada) {
  if (t.forzada == forzada) return;
  if (t.conectada)
    throw std::runtime_error("la empresa de la carga ya está abierta: no se puede cambiar su escritura forzada");
  kv::test::escritura_forzada(t.e->inst.ruta_compania(), forzada);
  t.forzada = forzada;
}

// A connection of the benchmark's cashier for the checks of one load, closed when the load ends.
void conectar_revision(Tienda& t, kv::Attachment& a) {
  a.conectar(t.e->inst.ruta_compania(), "CAJERO", t.e->clave("CAJERO"));
}

bool sin_servidor_carga(benchmark::State& state) {
  if (kv::test::hay_servidor()) return false;
  state.SkipWithError("Sin servidor Firebird (KETROVA_FBSERVER)");
  return true;
}

// --- desks as child processes ------------------------------------------------------------------------------------

// What a desk does, from KV_CARGA_CAJA: "flujo" stores its invoices' receipts through F2 one after the other,
// reading each invoice first as the cashier does; "disputa" reads all its invoices first and then presses F2 on
// each; "piso" writes the receipts' rows by plain statements.
struct CajaCarga {
  QString modo;
  QString prefijo;
  int caja = 0;
  int desde = 0;  // first generated invoice it pays
  int cuantas = 0;
  int paso = 1;          // it pays invoices desde, desde + paso, ...
  QString entrega = {};  // the money handed over for each, when not the whole balance
};

struct Muestra {
  double ms = 0;
  bool grabado = false;
  int reintentos = 0;
  int id = 0;
  QString mensajes;
};

struct CorridaCarga {
  double segundos = 0;
  std::vector<Muestra> f2;
  std::vector<QVariantList> facturas_rechazadas;  // invoice, what the desk showed when reading it
  std::vector<QVariantList> accesos_rechazados;   // the error of a desk's log-in
  std::vector<double> lectura_ms;                 // reading each invoice into the receipt, before F2
  std::map<QString, double> por_paso_ms;          // F2's time by step of the flow, every desk summed
  int grabados() const {
    return int(std::count_if(f2.begin(), f2.end(), [](const Muestra& m) { return m.grabado; }));
  }
};

int64_t ahora_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QString una_linea(QString s) { return s.replace('\t', ' ').replace('\n', " / ").replace('\r', ' '); }

// Texts of the engine that a cashier must never see: the flow retries lock conflicts or turns them into its own
// message, and the numbering never collides.
bool es_mensaje_crudo(const QString& texto) {
  for (const char* crudo : {"deadlock", "conflict", "concurrent", "lock", "violation", "unique", "isc_", "SQLSTATE"})
    if (texto.contains(QLatin1String(crudo), Qt::CaseInsensitive)) return true;
  return false;
}

const QString kOtraCaja = "otra caja estaba grabando";

CorridaCarga correr_cajas(Tienda& t, const std::vector<CajaCarga>& cajas) {
  std::vector<std::unique_ptr<QProcess>> procesos;
  QStringList salidas;
  auto detener_todos = [&] {
    for (auto& p : procesos)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  };
  // The end of what a desk wrote, for a desk that failed.
  auto informe = [&](size_t n) {
    QFile f(salidas[int(n)]);
    return (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).right(2000) : QString("(sin informe)"))
        .toStdString();
  };
  // The desks' Qt wants a runtime folder of its own.
  const QString runtime = t.e->inst.ruta("runtime");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  for (size_t n = 0; n < cajas.size(); ++n) {
    const CajaCarga& c = cajas[n];
    salidas << t.e->inst.ruta(QString("caja-%1.txt").arg(n + 1));
    QFile::remove(salidas.back());
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_CARGA_CAJA", c.modo);
    env.insert("KV_CARGA_DIRECTORIO", t.e->inst.directorio());
    env.insert("KV_CARGA_SERVIDOR", t.e->inst.servidor());
    env.insert("KV_CARGA_PREFIJO", c.prefijo);
    env.insert("KV_CARGA_CAJA_ID", QString::number(c.caja));
    env.insert("KV_CARGA_DESDE", QString::number(c.desde));
    env.insert("KV_CARGA_CUANTAS", QString::number(c.cuantas));
    env.insert("KV_CARGA_PASO", QString::number(c.paso));
    env.insert("KV_CARGA_ENTREGA", c.entrega);
    env.insert("KV_CARGA_SALIDA", salidas.back());
    env.insert("XDG_RUNTIME_DIR", runtime);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {});
    if (!p->waitForStarted(10000)) {
      detener_todos();
      throw std::runtime_error("no arrancó la caja " + std::to_string(n + 1));
    }
    procesos.push_back(std::move(p));
  }
  // Every desk logs in and reads what it needs first; then all start at once.
  for (size_t n = 0; n < procesos.size(); ++n) {
    QProcess& p = *procesos[n];
    bool lista = false;
    while (!lista) {
      while (!lista && p.canReadLine()) lista = p.readLine().trimmed() == "lista";
      if (!lista && !p.waitForReadyRead(180000)) {
        detener_todos();
        throw std::runtime_error("la caja " + std::to_string(n + 1) + " no quedó lista: " + informe(n));
      }
    }
  }
  for (auto& p : procesos) {
    p->write("ya\n");
    p->waitForBytesWritten(5000);
  }
  for (size_t n = 0; n < procesos.size(); ++n) {
    QProcess& p = *procesos[n];
    if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      detener_todos();
      throw std::runtime_error("la caja " + std::to_string(n + 1) + " terminó mal: " + informe(n));
    }
  }

  CorridaCarga r;
  int64_t inicio = INT64_MAX, fin = 0;
  for (const QString& ruta : salidas) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("sin informe de una caja: " + ruta.toStdString());
    for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
      const QStringList c = linea.split('\t');
      if (c[0] == "T" && c.size() >= 3) {
        inicio = std::min<int64_t>(inicio, c[1].toLongLong());
        fin = std::max<int64_t>(fin, c[2].toLongLong());
      } else if (c[0] == "F" && c.size() >= 6) {
        r.f2.push_back({c[1].toDouble() / 1000.0, c[2] == "G", c[3].toInt(), c[4].toInt(), c[5]});
      } else if (c[0] == "R" && c.size() >= 2) {
        r.lectura_ms.push_back(c[1].toDouble() / 1000.0);
      } else if (c[0] == "P" && c.size() >= 3) {
        r.por_paso_ms[c[1]] += c[2].toDouble() / 1000.0;
      } else if (c[0] == "A" && c.size() >= 2) {
        r.accesos_rechazados.push_back({c[1]});
      } else if (c[0] == "L" && c.size() >= 3) {
        r.facturas_rechazadas.push_back({c[1], c[2]});
      }
    }
  }
  if (fin <= inicio) throw std::runtime_error("las cajas no informaron sus tiempos");
  r.segundos = (fin - inicio) / 1e9;
  return r;
}

// The value at percentile p (0..100).
double percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

// --- the desk itself (child process) -------------------------------------------------------------------------------

// The receipt rows of one payment in full, by plain prepared statements in one transaction: paid invoice and its
// received amount, header waiting for its number, cash line, and the voucher with two lines in each book and a
// provisional number; then, last, the receipt's number (taken by the database's trigger under the prefix's lock)
// written into the voucher's reference, and the voucher's number taken under the voucher prefix's lock. A lock
// conflict on a counter is retried in place; one further on starts the transaction again after a pause. Returns the
// receipt's id; 'reintentos' counts the conflicts.
int grabar_piso(kv::Attachment& a, const QString& prefijo, int caja, const QVariantList& f, int& reintentos) {
  // f: FACT_ID, TERC_NIT, FACT_NOMCLIENTE, PREF_PRE, FACT_NUMERO, amount paid, withholding
  const QVariant monto = f[5];
  const QVariant credito = QVariant::fromValue(kv::decimal_de(f[5]) + kv::decimal_de(f[6]));
  for (;;) {
    try {
      kv::Transaction t(a);
      const int id = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_RECIBOS_CAJA_ID FROM RDB$DATABASE").toInt();
      // The same statements in the same order as the flow: the invoice first and the receipt's number last, each
      // lock conflict retried in place.
      auto en_su_turno = [&](const QString& sql, const QVariantList& valores, QString* devuelto = nullptr) {
        for (;;) {
          try {
            if (devuelto)
              *devuelto = kv::texto_valor(kv::valor_unico(t, sql, valores)).trimmed();
            else
              kv::ejecutar(t, sql, valores);
            return;
          } catch (const kv::DbError& e) {
            if (!e.es_conflicto()) throw;
            ++reintentos;
          }
        }
      };
      en_su_turno("UPDATE FACTURAS SET FACT_RECIBIDO = ? WHERE FACT_ID = ?", {monto, f[0]});
      kv::ejecutar(
          t,
          "INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, TIDO_COD, PREF_PRE, RECA_NUMERO, NUMOK, RECA_FECHA, "
          "TERC_NIT, RECA_NOMTERC, COBR_COD, RECA_MONTO, RECA_RTFTEMONTO, RECA_CONC, RECA_USUARIO) "
          "VALUES (?, ?, 61, ?, '', 'P', CURRENT_DATE, ?, ?, 1, ?, ?, ?, 'CAJERO')",
          {id, caja, prefijo, f[1], f[2], monto, f[6], "Cancela factura " + f[3].toString() + f[4].toString()});
      kv::ejecutar(t,
                   "INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC, RCDE_PREFIJO, "
                   "RCDE_NUMERO, RCDE_ABONO, RCDE_RTFTE) VALUES (?, 1, 31, ?, ?, ?, ?, ?)",
                   {id, f[0], f[3], f[4], monto, f[6]});
      kv::ejecutar(t,
                   "INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO) "
                   "VALUES (?, 1, 1, CURRENT_DATE, ?)",
                   {id, monto});
      const int consec = kv::valor_unico(t, "SELECT NEXT VALUE FOR GEN_COMPROBANTE_ID FROM RDB$DATABASE").toInt();
      kv::ejecutar(t,
                   "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_FECHA, "
                   "ENCO_TIPOREF, ENCO_IDREF, TERC_NIT, ENCO_MONTO, ENCO_REFER) "
                   "VALUES (?, 'RC', ?, NUMERO_PROVISIONAL(?), ?, 61, ?, ?, ?, NUMERO_PROVISIONAL(?))",
                   {consec, prefijo, consec, QDate::currentDate().toString("yyyyMMdd"), id, f[1], credito, id});
      for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
        kv::ejecutar(t,
                     QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO, "
                             "CODE_REFER) VALUES (?, 1, '11050501', ?, 0, NUMERO_PROVISIONAL(?))")
                         .arg(tabla),
                     {consec, monto, id});
        kv::ejecutar(t,
                     QString("INSERT INTO %1 (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO, CODE_CREDITO, TERC_NIT, "
                             "CODE_REFER) VALUES (?, 2, '130505', 0, ?, ?, NUMERO_PROVISIONAL(?))")
                         .arg(tabla),
                     {consec, monto, f[1], id});
      }
      QString numero;
      en_su_turno("UPDATE RECIBOS_CAJA SET NUMOK = 'N' WHERE RECA_ID = ? RETURNING RECA_NUMERO", {id}, &numero);
      kv::ejecutar(t, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_REFER = ? WHERE ENCO_CONSEC = ?", {numero, consec});
      for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"})
        kv::ejecutar(t, QString("UPDATE %1 SET CODE_REFER = ? WHERE ENCO_CONSEC = ?").arg(tabla), {numero, consec});
      QString comprobante;
      en_su_turno(
          "UPDATE PREFIJOS_CONTA SET PREF_NUMERO = SIGUIENTE_NUMERO(PREF_NUMERO) "
          "WHERE TICO_COD = 'RC' AND PRCO_PREF = ? RETURNING OLD.PREF_NUMERO",
          {prefijo}, &comprobante);
      kv::ejecutar(t, "UPDATE COMPROBANTE_ENCABEZADO SET ENCO_NUMERO = ? WHERE ENCO_CONSEC = ?", {comprobante, consec});
      t.commit();
      return id;
    } catch (const kv::DbError& e) {
      if (!e.es_conflicto()) throw;
      // The same pause as the flow's before it tries again, so that both pay the same for a conflict.
      ++reintentos;
      QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * std::min(reintentos, 5));
    }
  }
}

int correr_caja() {
  // A desk never outlives the benchmark that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  const QString modo = qEnvironmentVariable("KV_CARGA_CAJA");
  const QString prefijo = qEnvironmentVariable("KV_CARGA_PREFIJO");
  const int caja = qEnvironmentVariableIntValue("KV_CARGA_CAJA_ID");
  const int desde = qEnvironmentVariableIntValue("KV_CARGA_DESDE");
  const int cuantas = qEnvironmentVariableIntValue("KV_CARGA_CUANTAS");
  const int paso = std::max(1, qEnvironmentVariableIntValue("KV_CARGA_PASO"));
  const std::optional<kv::Decimal> entrega = kv::Decimal::parse(qEnvironmentVariable("KV_CARGA_ENTREGA"));
  QFile salida(qEnvironmentVariable("KV_CARGA_SALIDA"));
  if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 3;
  auto escribir = [&](const QStringList& campos) { salida.write((campos.join('\t') + '\n').toUtf8()); };
  try {
    const QString servidor = qEnvironmentVariable("KV_CARGA_SERVIDOR");
    const QString clave = qEnvironmentVariable("KETROVA_TEST_CLAVE_CAJERO");
    qputenv("KETROVA_DIRECTORIO", qgetenv("KV_CARGA_DIRECTORIO"));
    auto dm = std::make_unique<Tfdm>();
    fdm = dm.get();
    kv::test::DialogosGuionados dialogos;
    dm->mostrar_dialogo_error = [](const QString& texto, const QString&) {
      kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Error, "Mensaje de error o advertencia", texto);
    };
    // The desks log in at the same moment, as when a shop opens. A log-in refused is written down and tried again
    // after a moment, as the cashier would.
    for (int vez = 1;; ++vez) {
      try {
        dm->conectar_general(servidor, "CAJERO", clave);
        dm->principal().usuario_acceso = "CAJERO";
        dm->principal().clave_usuario = clave;
        dm->usuario = "CAJERO";
        dm->conectar_compania(servidor, "001", "CAJERO", clave);
        dm->cargue_configuracion();
        break;
      } catch (const kv::DbError& e) {
        escribir({"A", una_linea(e.mensaje())});
        if (vez == 5) throw;
        QThread::msleep(100 * vez);
      }
    }
    kv::crear_modulos_datos(dm.get());
    // Lock conflicts the flow retried during one F2.
    int intentos = 0;
    // Where F2's time goes: from each step to the next, summed over every F2 of the desk.
    std::map<QString, int64_t> por_paso;
    QString paso_actual;
    int64_t marca = 0;
    auto marcar = [&](const QString& paso) {
      const int64_t ahora = ahora_ns();
      por_paso[paso_actual] += ahora - marca;
      paso_actual = paso;
      marca = ahora;
    };
    // A step seen again, or an earlier one, is a lock conflict retried: in place, or from the start.
    const QStringList& orden = kv::pasos_recibo_caja();
    fdmcja->antes_de_paso = [&](const char* paso) {
      const QString p = QString::fromLatin1(paso);
      if (orden.indexOf(p) <= orden.indexOf(paso_actual)) ++intentos;
      marcar(p);
    };

    std::vector<std::unique_ptr<kv::test::ReciboCajaPrueba>> preparados;
    std::vector<QVariantList> facturas;
    if (modo == "disputa") {
      // The cashiers read the same invoices while all of them are still open.
      for (int i = desde; i < desde + cuantas; ++i) {
        auto r = std::make_unique<kv::test::ReciboCajaPrueba>(prefijo, caja);
        dialogos.limpiar_registro();
        if (!r->factura(prefijo_factura(i), numero_factura(i)))
          escribir({"L", prefijo_factura(i) + numero_factura(i), una_linea(dialogos.textos().join(" | "))});
        else
          preparados.push_back(std::move(r));
      }
    } else if (modo == "piso") {
      // The whole balance with its withholding, or the part handed over alone.
      facturas = kv::filas(fdm->Ketrova,
                           QString("SELECT F.FACT_ID, F.TERC_NIT, F.FACT_NOMCLIENTE, F.PREF_PRE, F.FACT_NUMERO, %1 "
                                   "FROM FACTURAS F CROSS JOIN SALDO_MOVCLI(31, F.FACT_ID, NULL) S "
                                   "WHERE F.FACT_ID BETWEEN ? AND ? AND MOD(F.FACT_ID - ?, ?) = 0 ORDER BY F.FACT_ID")
                               .arg(entrega ? "CAST(" + entrega->toString() + " AS NUMERIC(18,4)), 0"
                                            : QString("S.BRUTO - S.RTFTE, S.RTFTE")),
                           {id_factura(desde), id_factura(desde + (cuantas - 1) * paso), id_factura(desde), paso});
    }
    std::cout << "lista" << std::endl;
    std::string inicio;
    std::getline(std::cin, inicio);

    // One F2 press of a receipt; true when it was stored or refused for good (not for another desk's lock).
    auto presionar_f2 = [&](kv::test::ReciboCajaPrueba& r) {
      dialogos.limpiar_registro();
      intentos = 0;
      int id = 0;
      const int64_t t0 = ahora_ns();
      paso_actual = "comprobaciones";
      marca = t0;
      try {
        id = r.grabar();
      } catch (const kv::Abortar&) {
      }
      marcar({});
      const int64_t t1 = ahora_ns();
      escribir({"F", QString::number((t1 - t0) / 1000), id ? "G" : "R", QString::number(intentos), QString::number(id),
                una_linea(dialogos.textos().join(" | "))});
      return id != 0 || !dialogos.vio(kOtraCaja);
    };
    // A cashier told that another desk was storing presses F2 again, a few times.
    auto cobrar = [&](kv::test::ReciboCajaPrueba& r) {
      for (int vez = 0; vez < 5; ++vez)
        if (presionar_f2(r)) return;
    };

    const int64_t t0 = ahora_ns();
    if (modo == "flujo") {
      for (int j = 0; j < cuantas; ++j) {
        const int i = desde + j * paso;
        kv::test::ReciboCajaPrueba r(prefijo, caja);
        dialogos.limpiar_registro();
        const int64_t a = ahora_ns();
        const bool leida = r.factura(prefijo_factura(i), numero_factura(i));
        escribir({"R", QString::number((ahora_ns() - a) / 1000)});
        if (!leida) {
          escribir({"L", prefijo_factura(i) + numero_factura(i), una_linea(dialogos.textos().join(" | "))});
          continue;
        }
        // Most pay the whole balance; some pay part of it, some hand over more and get change. Desks that share
        // their invoices each pay the part they are given.
        if (entrega)
          r.entregar(*entrega);
        else if (j % 5 == 1)
          r.entregar(kv::Decimal(int((r.neto.entero() / 2))));
        else if (j % 5 == 2)
          r.entregar(kv::Decimal(int(r.neto.entero() + 20000)));
        cobrar(r);
      }
    } else if (modo == "disputa") {
      for (auto& r : preparados) cobrar(*r);
    } else if (modo == "piso") {
      for (const auto& f : facturas) {
        int reintentos = 0;
        const int64_t a = ahora_ns();
        const int id = grabar_piso(fdm->Ketrova, prefijo, caja, f, reintentos);
        const int64_t b = ahora_ns();
        escribir({"F", QString::number((b - a) / 1000), "G", QString::number(reintentos), QString::number(id), ""});
      }
    } else {
      escribir({"X", "modo desconocido " + modo});
      return 2;
    }
    escribir({"T", QString::number(t0), QString::number(ahora_ns())});
    por_paso.erase(QString());
    for (const auto& [paso, ns] : por_paso) escribir({"P", paso, QString::number(ns / 1000)});
    fdmcja->antes_de_paso = nullptr;
    preparados.clear();
  } catch (const std::exception& e) {
    escribir({"X", una_linea(QString::fromUtf8(e.what()))});
    return 2;
  }
  return 0;
}

// --- checks over the stored rows ---------------------------------------------------------------------------------

// Every check of the whole company; each fault found prints its rows.
void revisar_recibos(kv::Attachment& a) {
  auto revisar = [&](const QString& que, const QString& sql) {
    auto filas = kv::filas(a, sql);
    if (!filas.empty()) falla(que, filas);
  };
  revisar("número de recibo repetido (prefijo | número | veces)",
          "SELECT PREF_PRE, RECA_NUMERO, COUNT(*) FROM RECIBOS_CAJA WHERE TIDO_COD = 61 "
          "GROUP BY PREF_PRE, RECA_NUMERO HAVING COUNT(*) > 1");
  revisar("número de comprobante repetido (tipo | prefijo | número | veces)",
          "SELECT TICO_COD, PRCO_PREF, ENCO_NUMERO, COUNT(*) FROM COMPROBANTE_ENCABEZADO "
          "GROUP BY TICO_COD, PRCO_PREF, ENCO_NUMERO HAVING COUNT(*) > 1");
  revisar("recibos que no empiezan en 000001 (prefijo | primero)",
          "SELECT PREF_PRE, MIN(CAST(RECA_NUMERO AS INTEGER)) FROM RECIBOS_CAJA WHERE TIDO_COD = 61 "
          "GROUP BY PREF_PRE HAVING MIN(CAST(RECA_NUMERO AS INTEGER)) <> 1");
  revisar("hueco en la numeración de recibos (prefijo | número tras el que falta el siguiente)",
          "SELECT R.PREF_PRE, R.RECA_NUMERO FROM RECIBOS_CAJA R "
          "JOIN (SELECT PREF_PRE, MAX(CAST(RECA_NUMERO AS INTEGER)) AS ULTIMO FROM RECIBOS_CAJA WHERE TIDO_COD = 61 "
          "      GROUP BY PREF_PRE) M ON M.PREF_PRE = R.PREF_PRE "
          "WHERE R.TIDO_COD = 61 AND CAST(R.RECA_NUMERO AS INTEGER) < M.ULTIMO AND NOT EXISTS ("
          "  SELECT 1 FROM RECIBOS_CAJA S WHERE S.TIDO_COD = 61 AND S.PREF_PRE = R.PREF_PRE "
          "  AND S.RECA_NUMERO = LPAD(CAST(R.RECA_NUMERO AS INTEGER) + 1, CHAR_LENGTH(TRIM(R.RECA_NUMERO)), '0')) "
          "ORDER BY 1, 2");
  revisar("contador del prefijo distinto del siguiente número libre (prefijo | contador | último usado)",
          "SELECT P.PREF_PRE, P.PREF_ACTUAL, M.ULTIMO FROM PREFIJOS P "
          "JOIN (SELECT PREF_PRE, MAX(CAST(RECA_NUMERO AS INTEGER)) AS ULTIMO FROM RECIBOS_CAJA WHERE TIDO_COD = 61 "
          "      GROUP BY PREF_PRE) M ON M.PREF_PRE = P.PREF_PRE "
          "WHERE P.TIDO_COD = 61 AND CAST(P.PREF_ACTUAL AS INTEGER) <> M.ULTIMO + 1");
  revisar("recibo sin exactamente un comprobante (id | prefijo | número | comprobantes | error de contabilización)",
          "SELECT R.RECA_ID, R.PREF_PRE, R.RECA_NUMERO, "
          "  (SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO E WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = R.RECA_ID), "
          "  (SELECT FIRST 1 ERRO_CADENA FROM ERRORES X WHERE X.ERRO_TIPODOC = 61 AND X.ERRO_IDDOC = R.RECA_ID) "
          "FROM RECIBOS_CAJA R WHERE R.RECA_ANULADO = 'N' AND (SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO E "
          "  WHERE E.ENCO_TIPOREF = 61 AND E.ENCO_IDREF = R.RECA_ID) <> 1 ORDER BY 1");
  revisar(
      "comprobante de recibo descuadrado o sin líneas (recibo | comprobante | débitos, créditos, líneas "
      "Dec.2649 | débitos, créditos, líneas NIIF)",
      "SELECT E.ENCO_IDREF, E.PRCO_PREF || E.ENCO_NUMERO, L.D, L.C, L.N, N.D, N.C, N.N "
      "FROM COMPROBANTE_ENCABEZADO E "
      "LEFT JOIN (SELECT ENCO_CONSEC, SUM(CODE_DEBITO) AS D, SUM(CODE_CREDITO) AS C, COUNT(*) AS N "
      "           FROM COMPROBANTE_DETALLE GROUP BY ENCO_CONSEC) L ON L.ENCO_CONSEC = E.ENCO_CONSEC "
      "LEFT JOIN (SELECT ENCO_CONSEC, SUM(CODE_DEBITO) AS D, SUM(CODE_CREDITO) AS C, COUNT(*) AS N "
      "           FROM COMPROBANTE_DETALLE_NIIF GROUP BY ENCO_CONSEC) N ON N.ENCO_CONSEC = E.ENCO_CONSEC "
      "WHERE E.ENCO_TIPOREF = 61 AND (COALESCE(L.N, 0) < 2 OR COALESCE(N.N, 0) < 2 OR L.D <> L.C OR N.D <> N.C) "
      "ORDER BY 1");
  revisar("factura pagada por encima de su saldo según los recibos (factura | total | abonado | recibos)",
          "SELECT F.PREF_PRE || F.FACT_NUMERO, F.FACT_TOTAL, A.PAGADO, A.RECIBOS FROM FACTURAS F "
          "JOIN (SELECT D.RCDE_IDDOC, COUNT(*) AS RECIBOS, SUM(COALESCE(D.RCDE_ABONO, 0) + COALESCE(D.RCDE_RTFTE, 0) "
          "        + COALESCE(D.RCDE_RTIVA, 0) + COALESCE(D.RCDE_RTICA, 0) + COALESCE(D.RCDE_RCREE, 0) "
          "        + COALESCE(D.RCDE_DTOF, 0)) AS PAGADO "
          "      FROM RECIBOS_CAJA_DETALLE D JOIN RECIBOS_CAJA R ON R.RECA_ID = D.RECA_ID "
          "      WHERE D.RCDE_TIPODOC = 31 AND R.RECA_ANULADO = 'N' AND COALESCE(D.RCDE_ANULADO, 'N') <> 'S' "
          "      GROUP BY D.RCDE_IDDOC) A ON A.RCDE_IDDOC = F.FACT_ID "
          "WHERE A.PAGADO > F.FACT_TOTAL - COALESCE(F.FACT_ANTICIPO, 0) - COALESCE(F.FACT_GARANTIA, 0) ORDER BY 1");
  // Every invoice a receipt paid: each withholding taken at most once, and nothing left deductible below zero.
  revisar("factura con retención tomada más de lo que lleva (factura | retenciones de la factura | de los recibos)",
          "SELECT F.PREF_PRE || F.FACT_NUMERO, COALESCE(F.FACT_RTFTEMONTO, 0) + COALESCE(F.FACT_RTIVAMONTO, 0) "
          "  + COALESCE(F.FACT_RTICAMONTO, 0), A.RETENIDO "
          "FROM FACTURAS F "
          "JOIN (SELECT D.RCDE_IDDOC, SUM(COALESCE(D.RCDE_RTFTE, 0) + COALESCE(D.RCDE_RTIVA, 0) "
          "        + COALESCE(D.RCDE_RTICA, 0)) AS RETENIDO "
          "      FROM RECIBOS_CAJA_DETALLE D JOIN RECIBOS_CAJA R ON R.RECA_ID = D.RECA_ID "
          "      WHERE D.RCDE_TIPODOC = 31 AND R.RECA_ANULADO = 'N' GROUP BY D.RCDE_IDDOC) A "
          "  ON A.RCDE_IDDOC = F.FACT_ID "
          "WHERE A.RETENIDO > COALESCE(F.FACT_RTFTEMONTO, 0) + COALESCE(F.FACT_RTIVAMONTO, 0) "
          "  + COALESCE(F.FACT_RTICAMONTO, 0) ORDER BY 1");
  revisar("factura con retención por aplicar negativa en cartera (id | Ret. fuente | Ret. IVA | Ret. ICA)",
          "SELECT M.MVCL_IDREF, SUM(M.MVCL_RTFTE), SUM(M.MVCL_RTIVA), SUM(M.MVCL_RTICA) FROM "
          "(SELECT DISTINCT RCDE_IDDOC FROM RECIBOS_CAJA_DETALLE WHERE RCDE_TIPODOC = 31) D "
          "JOIN MOVIMIENTO_CLIENTES M ON M.MVCL_TIPOREF = 31 AND M.MVCL_IDREF = D.RCDE_IDDOC "
          "GROUP BY M.MVCL_IDREF HAVING SUM(M.MVCL_RTFTE) < 0 OR SUM(M.MVCL_RTIVA) < 0 OR SUM(M.MVCL_RTICA) < 0");
  revisar("factura con saldo negativo en cartera (id | saldo)",
          "SELECT M.MVCL_IDREF, SUM(M.MVCL_DEBITO - M.MVCL_CREDITO) FROM "
          "(SELECT DISTINCT RCDE_IDDOC FROM RECIBOS_CAJA_DETALLE WHERE RCDE_TIPODOC = 31) D "
          "JOIN MOVIMIENTO_CLIENTES M ON M.MVCL_TIPOREF = 31 AND M.MVCL_IDREF = D.RCDE_IDDOC "
          "GROUP BY M.MVCL_IDREF HAVING SUM(M.MVCL_DEBITO - M.MVCL_CREDITO) < 0");
}

int recibos_de(kv::Attachment& a, const QStringList& prefijos) {
  int n = 0;
  for (const QString& p : prefijos)
    n += kv::valor_unico(a, "SELECT COUNT(*) FROM RECIBOS_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = ?", {p}).toInt();
  return n;
}

// What the desks reported against what the database holds: every receipt a desk was told stored is there, and
// nothing else was stored; no engine text reached a cashier.
void revisar_corrida(kv::Attachment& a, const CorridaCarga& r, int antes, const QStringList& prefijos) {
  std::vector<QVariantList> crudos;
  for (const auto& m : r.f2)
    if (es_mensaje_crudo(m.mensajes)) crudos.push_back({m.id, m.mensajes});
  for (const auto& f : r.facturas_rechazadas)
    if (es_mensaje_crudo(f[1].toString())) crudos.push_back(f);
  if (!crudos.empty()) falla("mensaje del motor mostrado a una caja", crudos);
  if (!r.accesos_rechazados.empty())
    falla("log-in de una caja rechazado mientras las otras entraban con el mismo usuario (error)",
          r.accesos_rechazados);

  const int despues = recibos_de(a, prefijos);
  if (despues - antes != r.grabados())
    falla(QString("las cajas grabaron %1 recibos y la base tiene %2 nuevos").arg(r.grabados()).arg(despues - antes));
  std::vector<QVariantList> perdidos;
  for (const auto& m : r.f2)
    if (m.grabado && kv::valor_unico(a, "SELECT COUNT(*) FROM RECIBOS_CAJA WHERE RECA_ID = ?", {m.id}).toInt() != 1)
      perdidos.push_back({m.id});
  if (!perdidos.empty()) falla("recibo dado por grabado que no está en la base (id)", perdidos);
  revisar_recibos(a);
}

void contadores(benchmark::State& state, const CorridaCarga& r) {
  const int rechazados = int(r.f2.size()) - r.grabados();
  int reintentos = 0;
  for (const auto& m : r.f2) reintentos += m.reintentos;
  state.counters["grabados"] = r.grabados();
  state.counters["recibos_s"] = r.grabados() / r.segundos;
  std::vector<double> f2;
  for (const auto& m : r.f2) f2.push_back(m.ms);
  state.counters["f2_mediana_ms"] = percentil(f2, 50);
  state.counters["f2_p99_ms"] = percentil(f2, 99);
  if (!r.lectura_ms.empty()) {
    state.counters["lectura_mediana_ms"] = percentil(r.lectura_ms, 50);
    state.counters["lectura_p99_ms"] = percentil(r.lectura_ms, 99);
  }
  // The three steps that take most of F2, with their share.
  double total = 0;
  std::vector<std::pair<double, QString>> pasos;
  for (const auto& [paso, ms] : r.por_paso_ms) {
    total += ms;
    pasos.push_back({ms, paso});
  }
  std::sort(pasos.rbegin(), pasos.rend());
  QStringList etiqueta;
  for (size_t i = 0; i < std::min<size_t>(3, pasos.size()) && total > 0; ++i)
    etiqueta << QString("%1 %2%").arg(pasos[i].second).arg(qRound(100 * pasos[i].first / total));
  if (!etiqueta.isEmpty()) state.SetLabel(("F2: " + etiqueta.join(", ")).toStdString());
  state.counters["rechazados"] = rechazados;
  state.counters["reintentos"] = reintentos;
  state.counters["facturas_rechazadas"] = double(r.facturas_rechazadas.size());
}

// Eight desks storing their 500 receipts each: 'propios' gives each desk its prefix, otherwise all share "RC"
// (the floor: "PS" or its own). Invoices: block 'bloque' of the paid ones. Counters beside the times: the pages
// the database wrote per receipt stored (every connection's, the checks' reads excluded).
void correr_carga(benchmark::State& state, const QString& modo, bool propios, int bloque, bool forzada) {
  if (sin_servidor_carga(state)) return;
  const int fallas_antes = fallas_encontradas;
  try {
    Tienda& t = tienda();
    escritura_de(t, forzada);
    const bool piso = modo == "piso";
    std::vector<CajaCarga> cajas;
    QStringList prefijos;
    for (int k = 0; k < kCajas; ++k) {
      const QString p = propios ? (piso ? prefijo_piso(k) : prefijo_caja(k)) : (piso ? "PS" : "RC");
      cajas.push_back({modo, p, caja_id(k), kPrimeraPagada + (bloque * kCajas + k) * kRecibosPorCaja, kRecibosPorCaja});
      if (!prefijos.contains(p)) prefijos << p;
    }
    kv::Attachment a;
    conectar_revision(t, a);
    const int antes = recibos_de(a, prefijos);
    CorridaCarga r;
    kv::bench::Paginas inicio, fin;
    for (auto _ : state) {
      inicio = kv::bench::paginas(a);
      r = correr_cajas(t, cajas);
      fin = kv::bench::paginas(a);
      state.SetIterationTime(r.segundos);
    }
    contadores(state, r);
    state.counters["forzada"] = forzada ? 1 : 0;
    if (r.grabados() > 0) state.counters["paginas_f2"] = double(fin.escritas - inicio.escritas) / r.grabados();
    if (!r.facturas_rechazadas.empty()) falla("factura de la carga rechazada al leerla", r.facturas_rechazadas);
    revisar_corrida(a, r, antes, prefijos);
    state.counters["fallas"] = fallas_encontradas - fallas_antes;
  } catch (const std::exception& e) {
    falla(QString("la carga no terminó: ") + e.what());
    state.SkipWithError(e.what());
  }
}

// Forced writes off (the templates), then on (every installation): each run pays its own invoices.
void BM_CargaPisoUnPrefijoAsincrona(benchmark::State& s) { correr_carga(s, "piso", false, 0, false); }
void BM_CargaCajasUnPrefijoAsincrona(benchmark::State& s) { correr_carga(s, "flujo", false, 1, false); }
void BM_CargaPisoSusPrefijosAsincrona(benchmark::State& s) { correr_carga(s, "piso", true, 2, false); }
void BM_CargaCajasSusPrefijosAsincrona(benchmark::State& s) { correr_carga(s, "flujo", true, 3, false); }
void BM_CargaPisoUnPrefijo(benchmark::State& s) { correr_carga(s, "piso", false, 5, true); }
void BM_CargaCajasUnPrefijo(benchmark::State& s) { correr_carga(s, "flujo", false, 6, true); }
void BM_CargaPisoSusPrefijos(benchmark::State& s) { correr_carga(s, "piso", true, 7, true); }
void BM_CargaCajasSusPrefijos(benchmark::State& s) { correr_carga(s, "flujo", true, 8, true); }

// The eight desks, all on "RC", each with the same ten invoices read while open, then F2 on each at once: one
// receipt per invoice; every other F2 told that the invoice is paid (or its new balance) and nothing stored.
// With forced writes on and off, each on its own ten invoices.
void correr_disputa(benchmark::State& state, bool forzada) {
  if (sin_servidor_carga(state)) return;
  const int fallas_antes = fallas_encontradas;
  try {
    Tienda& t = tienda();
    escritura_de(t, forzada);
    const int desde = kPrimeraPagada + 4 * kCajas * kRecibosPorCaja + (forzada ? 0 : kFacturasDisputadas);
    std::vector<CajaCarga> cajas;
    for (int k = 0; k < kCajas; ++k) cajas.push_back({"disputa", "RC", caja_id(k), desde, kFacturasDisputadas});
    kv::Attachment a;
    conectar_revision(t, a);
    const int antes = recibos_de(a, {"RC"});
    CorridaCarga r;
    for (auto _ : state) {
      r = correr_cajas(t, cajas);
      state.SetIterationTime(r.segundos);
    }
    contadores(state, r);
    if (!r.facturas_rechazadas.empty()) falla("factura disputada rechazada al leerla", r.facturas_rechazadas);
    // Each refused F2 names the paid invoice or its new balance; one told of another desk's lock was pressed again.
    int avisadas = 0;
    std::vector<QVariantList> otros;
    for (const auto& m : r.f2) {
      if (m.grabado || m.mensajes.contains(kOtraCaja)) continue;
      if (m.mensajes.contains("Documento totalmente cancelado.") || m.mensajes.contains("es ahora"))
        ++avisadas;
      else
        otros.push_back({m.mensajes});
    }
    state.counters["avisadas"] = avisadas;
    if (!otros.empty()) falla("F2 rechazado sin decir el saldo de la factura (mensajes)", otros);
    auto pagos = kv::filas(a,
                           "SELECT F.PREF_PRE || F.FACT_NUMERO, (SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE D "
                           "WHERE D.RCDE_TIPODOC = 31 AND D.RCDE_IDDOC = F.FACT_ID) FROM FACTURAS F "
                           "WHERE F.FACT_ID BETWEEN ? AND ? ORDER BY F.FACT_ID",
                           {id_factura(desde), id_factura(desde + kFacturasDisputadas - 1)});
    std::vector<QVariantList> repetidas;
    int pagadas = 0;
    for (const auto& f : pagos) {
      if (f[1].toInt() > 1) repetidas.push_back(f);
      if (f[1].toInt() >= 1) ++pagadas;
    }
    if (!repetidas.empty()) falla("factura disputada pagada más de una vez (factura | recibos)", repetidas);
    state.counters["pagadas"] = pagadas;
    // Collections that ended with five F2s told that another desk was storing.
    state.counters["sin_cobrar"] = kCajas * kFacturasDisputadas - r.grabados() - avisadas - int(otros.size());
    revisar_corrida(a, r, antes, {"RC"});
    state.counters["fallas"] = fallas_encontradas - fallas_antes;
  } catch (const std::exception& e) {
    falla(QString("la carga no terminó: ") + e.what());
    state.SkipWithError(e.what());
  }
}

// The eight desks, each on its own prefix, paying 100 of each of the same invoices with withholdings, all at once:
// each F2 is stored, as a single desk would store it, and each invoice's withholding is taken once (a desk that
// read it before another desk took it is told so). Forced writes on. The floor: the same desks writing the same
// parts by plain statements, meeting the same invoice rows.
void correr_partes(benchmark::State& state, bool piso) {
  if (sin_servidor_carga(state)) return;
  const int fallas_antes = fallas_encontradas;
  try {
    Tienda& t = tienda();
    escritura_de(t, true);
    const int desde = kPrimeraPagada + (piso ? 10 : 9) * kCajas * kRecibosPorCaja;
    std::vector<CajaCarga> cajas;
    QStringList prefijos;
    for (int k = 0; k < kCajas; ++k) {
      const QString p = piso ? prefijo_piso(k) : prefijo_caja(k);
      cajas.push_back({piso ? "piso" : "flujo", p, caja_id(k), desde, kFacturasEnPartes, 10, "100"});
      prefijos << p;
    }
    kv::Attachment a;
    conectar_revision(t, a);
    const int antes = recibos_de(a, prefijos);
    CorridaCarga r;
    for (auto _ : state) {
      r = correr_cajas(t, cajas);
      state.SetIterationTime(r.segundos);
    }
    contadores(state, r);
    state.counters["avisadas"] = double(std::count_if(r.f2.begin(), r.f2.end(), [](const Muestra& m) {
      return m.grabado && m.mensajes.contains("otra caja le aplicó un pago");
    }));
    if (!r.facturas_rechazadas.empty()) falla("factura pagada en partes rechazada al leerla", r.facturas_rechazadas);
    std::vector<QVariantList> rechazados;
    for (const auto& m : r.f2)
      if (!m.grabado) rechazados.push_back({m.mensajes});
    if (!rechazados.empty())
      falla("F2 rechazado de un pago en partes que una sola caja grabaría (mensajes)", rechazados);
    revisar_corrida(a, r, antes, prefijos);
    state.counters["fallas"] = fallas_encontradas - fallas_antes;
  } catch (const std::exception& e) {
    falla(QString("la carga no terminó: ") + e.what());
    state.SkipWithError(e.what());
  }
}

void BM_CargaPisoPartesConRetencion(benchmark::State& s) { correr_partes(s, true); }
void BM_CargaCajasPartesConRetencion(benchmark::State& s) { correr_partes(s, false); }

void BM_CargaDiezFacturas(benchmark::State& s) { correr_disputa(s, true); }
void BM_CargaDiezFacturasAsincrona(benchmark::State& s) { correr_disputa(s, false); }

// Generating the company comes first, so that its time is reported on its own.
void BM_CargaGeneracion(benchmark::State& state) {
  if (sin_servidor_carga(state)) return;
  try {
    const bool nueva = !la_tienda;
    Tienda& t = tienda();
    for (auto _ : state) state.SetIterationTime(nueva ? t.segundos_facturas : 0);
    state.counters["facturas"] = kFacturas;
    state.counters["facturas_s"] = kFacturas / t.segundos_facturas;
    state.counters["clientes_s"] = kClientes / t.segundos_clientes;
  } catch (const std::exception& e) {
    falla(QString("no se pudo generar la empresa: ") + e.what());
    state.SkipWithError(e.what());
  }
}

BENCHMARK(BM_CargaGeneracion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaPisoUnPrefijoAsincrona)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaCajasUnPrefijoAsincrona)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaPisoSusPrefijosAsincrona)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaCajasSusPrefijosAsincrona)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaDiezFacturasAsincrona)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaPisoUnPrefijo)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaCajasUnPrefijo)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaPisoSusPrefijos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaCajasSusPrefijos)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaDiezFacturas)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaPisoPartesConRetencion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CargaCajasPartesConRetencion)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// --- the invoice search over the million invoices ------------------------------------------------------------------

void ajuste(const QString& propiedad, const QString& valor, const QString& mod = "FACTURACION",
            const QString& cat = "FACTURAS") {
  kv::ejecutar(fdm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
               {mod, cat, propiedad, valor});
}

// The records the database read (by index and in sequence, every connection's), around each search as ContadorPaginas.
class Registros {
 public:
  // What a reading adds by itself, with the page counter's reading between the two (as around a search).
  Registros(kv::Attachment& a, kv::bench::ContadorPaginas& paginas) : a_(a) {
    const int64_t x = leidos();
    paginas.antes();
    paginas.despues();
    propio_ = leidos() - x;
  }
  void antes() { base_ = leidos(); }
  void despues() {
    suma_ += leidos() - base_ - propio_;
    ++veces_;
  }
  double por_vez() const { return veces_ ? double(suma_) / veces_ : 0; }

 private:
  int64_t leidos() {
    kv::Transaction t(a_, true);
    const QVariant v = kv::valor_unico(t,
                                       "SELECT MON$RECORD_IDX_READS + MON$RECORD_SEQ_READS FROM MON$RECORD_STATS "
                                       "WHERE MON$STAT_GROUP = 0");
    t.commit();
    return v.toLongLong();
  }
  kv::Attachment& a_;
  int64_t base_ = 0;
  int64_t propio_ = 0;
  int64_t suma_ = 0;
  int veces_ = 0;
};

// A search as the cashier makes it in the window: the option, "any position", the text, Enter.
struct ModoBusqueda {
  int opcion;           // 0 number, 1 customer, 2 the third option
  bool cualquiera;      // "Buscar en cualquier posición"
  const char* texto;    // what is typed
  const char* tercera;  // what the third option searches: "VENDEDOR", "ORDEN" or "REFERENCIA"
  const char* lugar;    // "AGENCIA" (the branch), "PUNTO" (the point of sale) or "TODAS" (a user without branch)
};

// Texts chosen from the generated invoices of the window's days (the last four) at the main branch, whose invoices
// are the even ones: the newest numbers are 01999xxx (typed without the zero: "FV19998" is FV 01999800 to
// 01999899), their customer orders OC-999xxx, their references "OBRA CALLE 80", "OBRA CHAPINERO", "OBRA KENNEDY"
// and "OBRA FONTIBON". A search that finds nothing times nothing: it is a fault of the benchmark.
void correr_busqueda(benchmark::State& state, const ModoBusqueda& m) {
  if (sin_servidor_carga(state)) return;
  try {
    tienda_conectada();
    kv::registrar_ventanas_cash();
    ajuste("RESALTAR FACTURAS SIN IMPRIMIR EN BUSQUEDA DE FACTURAS", "SI");
    ajuste("NUMERO DE SEGUNDOS PARA REFRESCAR AUTOMATICAMENTE CONSULTA DE FACTURAS", "0");
    ajuste("PREGUNTAR ORDEN DEL CLIENTE EN FACTURA", QString(m.tercera) == "ORDEN" ? "SI" : "NO");
    ajuste("BUSCAR FACTURAS POR DETALLE DEL CLIENTE EN LUGAR DE POR VENDEDOR",
           QString(m.tercera) == "REFERENCIA" ? "SI" : "NO");
    ajuste("MOSTRAR EN TORNEL FACTURAS SOLO DEL PUNTO DE VENTA O DE LA AGENCIA ASIGNADA AL USUARIO",
           QString(m.lugar) == "PUNTO" ? "PUNTO" : "AGENCIA", "CAJA", "RECIBOS");
    fdm->cargue_configuracion();
    fdm->sucursal = QString(m.lugar) == "TODAS" ? 0 : 1;
    fdm->principal().punto_venta = "1";

    std::unique_ptr<Tfbuscfactura> w(qobject_cast<Tfbuscfactura*>(kv::crear_ventana("Tfbuscfactura")));
    if (!w) throw std::runtime_error("no se abrió la búsqueda de facturas");
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->set_opcion_busqueda(m.opcion);
    w->CkDesorden->setChecked(m.cualquiera);
    w->TxBuscar->setText(QString::fromLatin1(m.texto));
    auto buscar = [&] {
      w->TxBuscar->setFocus();
      QTest::keyClick(w->TxBuscar, Qt::Key_Return);
      QCoreApplication::processEvents();
    };
    buscar();  // warm-up
    int leidas = 0;
    kv::bench::ContadorPaginas paginas(fdm->Ketrova);
    Registros registros(fdm->Ketrova, paginas);
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      buscar();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
      leidas = w->CBusccomp->registros_leidos();
    }
    // Counted apart, a few more times: reading the counters waits for the packets the client asked ahead, which
    // inside the loop the next search's close waits for.
    for (int i = 0; i < 5; ++i) {
      registros.antes();
      paginas.antes();
      buscar();
      paginas.despues();
      registros.despues();
    }
    // The rows the grid got at Enter (the first packet), and every row the search finds; the pages and the
    // records the server read for it (the packets the client fetched ahead too).
    state.counters["leidas"] = leidas;
    state.counters["paginas"] = paginas.consultadas_por_vez();
    state.counters["registros"] = registros.por_vez();
    state.counters["filas"] = w->CBusccomp->registros();
    if (w->CBusccomp->registros() == 0)
      falla(QString("la búsqueda de \"%1\" no encontró facturas: su tiempo no mide nada").arg(m.texto));
    w->close();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// The floor: the same days' invoices of the place read by a plain select into the same kind of dataset (its first
// packet, as the window's), in the same order, down the same index, without the procedure or its joins; with
// 'texto' the plain test of a search's text, so that it reads the rows that search finds.
void correr_piso_busqueda(benchmark::State& state, bool sucursal, const char* texto = "") {
  if (sin_servidor_carga(state)) return;
  try {
    Tienda& t = tienda_conectada();
    kv::ClientDataSet ds("CPiso");
    ds.set_conexion(&t.e->dm->Ketrova);
    ds.set_sql(QString("SELECT FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, FACT_NOMCLIENTE, VEND_COD, FACT_DETCLINOM, "
                       "FACT_IVAMONTO, FACT_TOTAL, FACT_CUFE, FACT_ESTADO, FACT_ANULADO, FACT_ESTOBS, TERC_NIT "
                       "FROM FACTURAS WHERE FACT_FECHA BETWEEN ? AND ? %1 %2 ORDER BY FACT_FECHA DESC, FACT_ID DESC")
                   .arg(sucursal ? "AND PTVT_ID = 1" : "", QString::fromLatin1(texto)));
    const QDate hoy = QDate::currentDate();
    ds.set_parametros({hoy.addDays(-3), hoy});
    ds.leer_a_pedido = true;
    ds.registros_por_paquete = t.e->dm->registros_por_paquete;
    ds.abrir();
    kv::bench::ContadorPaginas paginas(t.e->dm->Ketrova);
    Registros registros(t.e->dm->Ketrova, paginas);
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      ds.cerrar();
      ds.abrir();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
    for (int i = 0; i < 5; ++i) {
      registros.antes();
      paginas.antes();
      ds.cerrar();
      ds.abrir();
      paginas.despues();
      registros.despues();
    }
    state.counters["paginas"] = paginas.consultadas_por_vez();
    state.counters["registros"] = registros.por_vez();
    state.counters["leidas"] = ds.registros_leidos();
    state.counters["filas"] = ds.registros();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

void BM_Busqueda1MLista(benchmark::State& s) { correr_busqueda(s, {1, true, "", "VENDEDOR", "AGENCIA"}); }
void BM_Busqueda1MPuntoVenta(benchmark::State& s) { correr_busqueda(s, {1, true, "", "VENDEDOR", "PUNTO"}); }
void BM_Busqueda1MTodas(benchmark::State& s) { correr_busqueda(s, {1, true, "", "VENDEDOR", "TODAS"}); }
void BM_Busqueda1MNumeroInicio(benchmark::State& s) { correr_busqueda(s, {0, false, "19990", "VENDEDOR", "AGENCIA"}); }
void BM_Busqueda1MNumeroPrefijo(benchmark::State& s) {
  correr_busqueda(s, {0, false, "FV19998", "VENDEDOR", "AGENCIA"});
}
void BM_Busqueda1MNumeroCualquiera(benchmark::State& s) {
  correr_busqueda(s, {0, true, "9990", "VENDEDOR", "AGENCIA"});
}
void BM_Busqueda1MTerceroInicio(benchmark::State& s) { correr_busqueda(s, {1, false, "MARIA", "VENDEDOR", "AGENCIA"}); }
void BM_Busqueda1MTerceroCualquiera(benchmark::State& s) {
  correr_busqueda(s, {1, true, "PEREZ", "VENDEDOR", "AGENCIA"});
}
void BM_Busqueda1MVendedor(benchmark::State& s) { correr_busqueda(s, {2, false, "2", "VENDEDOR", "AGENCIA"}); }
void BM_Busqueda1MVendedorCualquiera(benchmark::State& s) { correr_busqueda(s, {2, true, "1", "VENDEDOR", "AGENCIA"}); }
void BM_Busqueda1MOrdenInicio(benchmark::State& s) { correr_busqueda(s, {2, false, "OC-9995", "ORDEN", "AGENCIA"}); }
void BM_Busqueda1MOrdenCualquiera(benchmark::State& s) { correr_busqueda(s, {2, true, "9995", "ORDEN", "AGENCIA"}); }
void BM_Busqueda1MReferenciaInicio(benchmark::State& s) {
  correr_busqueda(s, {2, false, "OBRA CHAP", "REFERENCIA", "AGENCIA"});
}
void BM_Busqueda1MReferenciaCualquiera(benchmark::State& s) {
  correr_busqueda(s, {2, true, "KENNEDY", "REFERENCIA", "AGENCIA"});
}
void BM_Busqueda1MPisoSucursal(benchmark::State& s) { correr_piso_busqueda(s, true); }
void BM_Busqueda1MPisoTodas(benchmark::State& s) { correr_piso_busqueda(s, false); }
// The rows of the searches in any position whose text most invoices of the days lack.
void BM_Busqueda1MPisoVendedorCualquiera(benchmark::State& s) {
  correr_piso_busqueda(s, true, "AND CAST(VEND_COD AS VARCHAR(11)) CONTAINING '1'");
}
void BM_Busqueda1MPisoReferenciaCualquiera(benchmark::State& s) {
  correr_piso_busqueda(s, true, "AND FACT_DETCLINOM CONTAINING 'KENNEDY'");
}
void BM_Busqueda1MPisoTerceroCualquiera(benchmark::State& s) {
  correr_piso_busqueda(s, true, "AND FACT_NOMCLIENTE CONTAINING 'PEREZ'");
}
// The rows of the reference from its start, which only an eighth of the days' invoices carry.
void BM_Busqueda1MPisoReferenciaInicio(benchmark::State& s) {
  correr_piso_busqueda(s, true, "AND UPPER(FACT_DETCLINOM) STARTING WITH 'OBRA CHAP'");
}

BENCHMARK(BM_Busqueda1MLista)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPuntoVenta)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MTodas)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MNumeroInicio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MNumeroPrefijo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MNumeroCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MTerceroInicio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MTerceroCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MVendedor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MVendedorCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MOrdenInicio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MOrdenCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MReferenciaInicio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MReferenciaCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoSucursal)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoTodas)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoVendedorCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoReferenciaCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoReferenciaInicio)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Busqueda1MPisoTerceroCualquiera)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace kv::bench {

bool es_caja_de_carga() { return !qEnvironmentVariableIsEmpty("KV_CARGA_CAJA"); }

int caja_de_carga() { return correr_caja(); }

bool terminar_carga() {
  la_tienda.reset();
  return fallas_encontradas > 0;
}

}  // namespace kv::bench
