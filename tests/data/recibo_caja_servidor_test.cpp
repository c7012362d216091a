// The counter receipt's F2 against the Firebird server on 127.0.0.1, with desks that are real processes: a desk
// killed (SIGKILL) at each step of the store leaves the whole receipt or nothing, and two desks storing receipts
// of one prefix at once show no engine message, skip or repeat no number and never pay an invoice twice.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/data/comprobante_balanceado.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;
using kv::test::ReciboCajaPrueba;

namespace {

// One desk of an installation that the test process made: logs in as the cashier, presses F2 once on a receipt
// for each invoice it is given and writes every message it showed to a file. Started by the tests below, never on its
// own.
TEST(CajaHija, DISABLED_Grabar) {
  kv::test::DialogosGuionados dialogos;
  const auto dm = kv::test::equipo_hijo("CAJERO");
  if (!dm) GTEST_SKIP() << "solo como caja de otra prueba";

  const QString paso = qEnvironmentVariable("KV_HIJO_PASO");
  // With KV_HIJO_PAUSA the desk stops at that step of its first store, says "pausa" and goes on when told to.
  const QString pausa = qEnvironmentVariable("KV_HIJO_PAUSA");
  if (!paso.isEmpty() || !pausa.isEmpty())
    fdmcja->antes_de_paso = [paso, pausa, pausada = false](const char* p) mutable {
      if (paso == p) ::kill(::getpid(), SIGKILL);
      if (pausa == p && !pausada) {
        pausada = true;
        std::cout << "pausa" << std::endl;
        std::string sigue;
        std::getline(std::cin, sigue);
      }
    };
  const QString prefijo = qEnvironmentVariable("KV_HIJO_PREFIJO", "RC");
  const int caja = qEnvironmentVariableIntValue("KV_HIJO_CAJA");
  const int interfaz = qEnvironmentVariableIntValue("KV_HIJO_INTERFAZ");
  // The money handed over, when it is not what the receipt proposes.
  const auto entrega = Decimal::parse(qEnvironmentVariable("KV_HIJO_ENTREGA"));
  // With KV_HIJO_A_LA_VEZ the desk reads every invoice, says "lista" and presses F2 only when told to ("ya"), so
  // that the desks of a test all read an invoice before any of them stores it.
  const bool a_la_vez = qEnvironmentVariableIsSet("KV_HIJO_A_LA_VEZ");
  std::vector<std::unique_ptr<ReciboCajaPrueba>> recibos;
  // With KV_HIJO_FORMAS ("3,5") the receipt is paid by those forms instead of cash: 1,000.00 by each but the
  // first, which takes the rest, each a payment document numbered after the invoice.
  const QStringList formas = qEnvironmentVariable("KV_HIJO_FORMAS").split(',', Qt::SkipEmptyParts);
  for (const QString& numero : qEnvironmentVariable("KV_HIJO_FACTURAS").split(',', Qt::SkipEmptyParts)) {
    auto r = std::make_unique<ReciboCajaPrueba>(prefijo, caja ? caja : 1);
    if (!r->factura("FV", numero)) continue;
    if (entrega) r->entregar(*entrega);
    if (!formas.isEmpty()) {
      std::vector<kv::test::LineaPago> lineas;
      const Decimal mil(1000);
      for (int i = 0; i < formas.size(); ++i)
        lineas.push_back({formas[i].toInt(),
                          i == 0 ? r->recibo->decimal("RECA_MONTO") - mil * (formas.size() - 1) : mil, "07", "123456",
                          numero + QString::number(i)});
      r->lineas(lineas);
    }
    r->doc.id_interfaz = interfaz;
    recibos.push_back(std::move(r));
  }
  if (a_la_vez) {
    kv::test::espere_la_senal();
  }
  for (auto& r : recibos) {
    dialogos.limpiar_registro();
    try {
      r->grabar();
    } catch (const kv::Abortar&) {
    }
    QFile salida(qEnvironmentVariable("KV_HIJO_SALIDA"));
    ASSERT_TRUE(salida.open(QIODevice::Append));
    QStringList vistos = dialogos.textos();
    vistos << fdm->barra()->texto();
    salida.write((vistos.join('\n') + '\n').toUtf8());
  }
}

class CajasEnServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    // Before anything opens the company: the file's forced writes can only change while no server holds it.
    if (escritura_forzada_) kv::test::escritura_forzada(e->inst.ruta_compania(), true);
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
    if (escritura_forzada_) {
      ASSERT_EQ(contar("SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
    }
  }

  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e->dm->Ketrova, sql, p); }
  int contar(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }

  QStringList huella() {
    QStringList h;
    for (const char* sql : {"SELECT COUNT(*) FROM RECIBOS_CAJA", "SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO",
                            "SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE", "SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO",
                            "SELECT LIST(FACT_ID || ':' || FACT_RECIBIDO) FROM FACTURAS",
                            "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 61",
                            "SELECT COUNT(*) FROM CONTABILIZACION", "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO",
                            "SELECT COUNT(*) FROM ERRORES", "SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA",
                            "SELECT LIST(PREF_PRE || ':' || PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 61",
                            "SELECT LIST(PRCO_PREF || ':' || PREF_NUMERO) FROM PREFIJOS_CONTA"})
      h << kv::texto_valor(uno(sql));
    return h;
  }

  // A desk as a process of its own. Returns it started; 'salida' receives what it showed.
  std::unique_ptr<QProcess> caja(const QMap<QString, QString>& valores, const QString& salida) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KV_HIJO_DIRECTORIO", e->inst.directorio());
    env.insert("KV_HIJO_SERVIDOR", e->inst.servidor());
    env.insert("KV_HIJO_SALIDA", salida);
    for (auto it = valores.begin(); it != valores.end(); ++it) env.insert(it.key(), it.value());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(),
             {"--gtest_filter=CajaHija.DISABLED_Grabar", "--gtest_also_run_disabled_tests"});
    EXPECT_TRUE(p->waitForStarted());
    return p;
  }

  void espere_completo(int id) { kv::test::espere_comprobante_balanceado(e->dm->Ketrova, 61, id); }

  QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // 'cajas' desks that each read the invoices of 'valores' and press F2 on them only once every desk has read them,
  // as cashiers at several desks collecting the same invoice do. Returns what each desk showed, in its order.
  QStringList a_la_vez(int cajas, QMap<QString, QString> valores) {
    valores.insert("KV_HIJO_A_LA_VEZ", "1");
    std::vector<std::unique_ptr<QProcess>> procesos;
    QStringList salidas;
    for (int k = 0; k < cajas; ++k) {
      salidas << e->inst.ruta(QString("a-la-vez-%1-%2.txt").arg(++tandas_).arg(k + 1));
      valores.insert("KV_HIJO_CAJA", QString::number(1 + k % 2));
      procesos.push_back(caja(valores, salidas.back()));
    }
    kv::test::arranque_a_la_vez(procesos, std::chrono::minutes(2));
    QStringList vistos;
    for (const QString& s : salidas) vistos << leer(s);
    return vistos;
  }

  Decimal monto(const QString& sql, const QVariantList& p = {}) { return kv::decimal_de(uno(sql, p)); }

  // An open invoice of 10,000.50 of the final consumer, numbered FV and its key; its number.
  QString factura_consumidor(int clave) {
    const QString numero = kv::complete_numero_n(QString::number(clave), 8);
    kv::ejecutar(e->dm->Ketrova,
                 "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
                 "COBR_COD, FACT_TOTAL) VALUES (?, 'FV', ?, CURRENT_DATE - 1, '222222222222', 'CONSUMIDOR FINAL', 1, "
                 "10000.50)",
                 {clave, numero});
    return numero;
  }

  std::unique_ptr<Entorno> e;
  bool escritura_forzada_ = false;

 private:
  int tandas_ = 0;
};

// Desks on the server as installations run it: every page a synchronous write, so that a store takes long enough
// for the others to meet it.
class CajasConEscrituraForzada : public CajasEnServidor {
 protected:
  CajasConEscrituraForzada() { escritura_forzada_ = true; }
};

std::vector<std::string> todos_los_pasos() {
  std::vector<std::string> r;
  for (const auto& paso : kv::pasos_recibo_caja()) r.push_back(paso.toStdString());
  return r;
}

class MuerteEnUnPaso : public CajasEnServidor, public ::testing::WithParamInterface<std::string> {};

TEST_P(MuerteEnUnPaso, QuedaTodoElReciboONada) {
  const QString paso = QString::fromStdString(GetParam());
  const bool guardado = kv::pasos_recibo_caja().indexOf(paso) > kv::pasos_recibo_caja().indexOf("confirmar");
  const QStringList antes = huella();
  const QString salida = e->inst.ruta("caja.txt");
  auto p = caja({{"KV_HIJO_FACTURAS", "00000004"}, {"KV_HIJO_PASO", paso}}, salida);
  ASSERT_TRUE(p->waitForFinished(60000));
  ASSERT_EQ(p->exitStatus(), QProcess::CrashExit) << p->readAll().toStdString();

  if (!guardado) {
    EXPECT_EQ(huella(), antes);
  } else {
    int id = contar("SELECT RECA_ID FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'");
    espere_completo(id);
    EXPECT_EQ(kv::decimal_de(uno("SELECT FACT_RECIBIDO FROM FACTURAS WHERE FACT_ID = 4")), *Decimal::parse("35700"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 4"), 1);
  }
  EXPECT_TRUE(fdmcja->termine_recibos_pendientes(1).isEmpty());

  // The killed desk left no lock behind: this desk stores the next receipt of the prefix at once.
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", guardado ? "00000005" : "00000004"));
  int id = r.grabar();
  espere_completo(id);
  EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(),
            guardado ? "000002" : "000001");
}

INSTANTIATE_TEST_SUITE_P(Pasos, MuerteEnUnPaso, ::testing::ValuesIn(todos_los_pasos()), [](const auto& info) {
  return QString::fromStdString(info.param).replace(' ', '_').toStdString();
});

// Killed after the commit of a receipt whose interface asks for the review: the entry stays prepared, and the
// counter that starts next turns it into the voucher.
TEST_F(CajasEnServidor, MuerteAntesDeLaRevisionSeTerminaAlAbrirLaCaja) {
  auto p = caja({{"KV_HIJO_FACTURAS", "00000004"},
                 {"KV_HIJO_PASO", "revision"},
                 {"KV_HIJO_PREFIJO", "RCA"},
                 {"KV_HIJO_INTERFAZ", "3"}},
                e->inst.ruta("caja.txt"));
  ASSERT_TRUE(p->waitForFinished(60000));
  int id = contar("SELECT RECA_ID FROM RECIBOS_CAJA WHERE PREF_PRE = 'RCA'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_PROCESADO = 'N'"), 1);
  EXPECT_TRUE(fdmcja->termine_recibos_pendientes(1).isEmpty());
  espere_completo(id);
}

TEST_F(CajasEnServidor, DosCajasDelMismoPrefijoAlMismoTiempo) {
  // Twenty open invoices of the final consumer, ten for each desk; both desks also collect FV00000004.
  QStringList a{"00000004"}, b{"00000004"};
  for (int i = 0; i < 20; ++i) (i < 10 ? a : b) << factura_consumidor(100 + i);
  auto pa = caja({{"KV_HIJO_FACTURAS", a.join(',')}, {"KV_HIJO_CAJA", "1"}}, e->inst.ruta("caja1.txt"));
  auto pb = caja({{"KV_HIJO_FACTURAS", b.join(',')}, {"KV_HIJO_CAJA", "2"}}, e->inst.ruta("caja2.txt"));
  ASSERT_TRUE(pa->waitForFinished(120000));
  ASSERT_TRUE(pb->waitForFinished(120000));
  EXPECT_EQ(pa->exitCode(), 0) << pa->readAll().toStdString();
  EXPECT_EQ(pb->exitCode(), 0) << pb->readAll().toStdString();

  const QString vistos = leer(e->inst.ruta("caja1.txt")) + leer(e->inst.ruta("caja2.txt"));
  for (const char* crudo : {"deadlock", "conflict", "concurrent", "lock", "otra caja estaba grabando"})
    EXPECT_FALSE(vistos.contains(crudo, Qt::CaseInsensitive)) << vistos.toStdString();

  // 21 receipts: each invoice once, FV00000004 by one desk only; numbers 000001 to 000021, each once.
  auto numeros = kv::filas(e->dm->Ketrova, "SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC' ORDER BY 1");
  ASSERT_EQ(numeros.size(), 21u) << vistos.toStdString();
  for (int i = 0; i < 21; ++i) EXPECT_EQ(numeros[i][0].toString(), kv::complete_numero(QString::number(i + 1)));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 4"), 1);
  EXPECT_EQ(kv::decimal_de(uno("SELECT BRUTO FROM SALDO_MOVCLI(31, 4, NULL)")), Decimal());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = 4"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61"), 21);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_TIPOREF = 61 AND CNTB_PROCESADO <> 'S'"), 0);
}

// Receipts paid by card and by bank transfer, whose money the database deposits as the payment lines are stored: a
// card deposit and a bank deposit of the counters every desk shares. A desk stopped in the middle of its store, its
// deposits written, holds neither counter: the other desks store theirs meanwhile, each in the time of its own
// store. Once it goes on, every deposit has a number of its own, one after the other, and its voucher.
class DepositosEnVariasCajas : public CajasConEscrituraForzada, public ::testing::WithParamInterface<int> {};

TEST_P(DepositosEnVariasCajas, NingunaEsperaPorLaConsignacionDeOtra) {
  const int cajas = GetParam();
  std::vector<QStringList> facturas(cajas);
  for (int k = 0; k < cajas; ++k)
    for (int i = 0; i < (k == 0 ? 1 : 2); ++i) facturas[k] << factura_consumidor(200 + 10 * k + i);
  const int recibos = 1 + 2 * (cajas - 1);
  auto desde = [&](const char* sql) { return uno(sql).toString().trimmed(); };
  const QString siguiente_tarjeta = desde("SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 64 AND PREF_PRE = '0000'");
  const QString siguiente_banco =
      desde("SELECT PRBA_NUMERO FROM PREFIJOS_BANCOS WHERE TIDO_COD = 71 AND CUBA_COD = 2 AND PRBA_PREF = '0000'");

  QStringList salidas{e->inst.ruta("detenida.txt")};
  auto detenida = caja({{"KV_HIJO_FACTURAS", facturas[0].join(',')},
                        {"KV_HIJO_FORMAS", "3,5"},
                        {"KV_HIJO_PAUSA", "consignaciones"},
                        {"KV_HIJO_CAJA", "1"}},
                       salidas[0]);
  QByteArray leido;
  while (!leido.contains("pausa\n") && detenida->waitForReadyRead(60000)) leido += detenida->readAll();
  ASSERT_TRUE(leido.contains("pausa\n")) << leido.toStdString();

  std::vector<std::unique_ptr<QProcess>> otras;
  for (int k = 1; k < cajas; ++k) {
    salidas << e->inst.ruta(QString("caja%1.txt").arg(k));
    otras.push_back(caja({{"KV_HIJO_FACTURAS", facturas[k].join(',')},
                          {"KV_HIJO_FORMAS", "3,5"},
                          {"KV_HIJO_CAJA", QString::number(1 + k % 2)}},
                         salidas.back()));
  }
  const QDeadlineTimer plazo(90000);
  int sin_terminar = 0;
  for (auto& p : otras)
    if (!p->waitForFinished(int(std::max<qint64>(plazo.remainingTime(), 1)))) ++sin_terminar;
  EXPECT_EQ(sin_terminar, 0) << "cajas que esperaron por las consignaciones de la caja detenida";
  detenida->write("sigue\n");
  ASSERT_TRUE(detenida->waitForFinished(120000));
  EXPECT_EQ(detenida->exitCode(), 0) << detenida->readAll().toStdString();
  for (auto& p : otras) {
    EXPECT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  for (const QString& salida : salidas) {
    const QString vistos = leer(salida);
    for (const char* crudo : {"deadlock", "conflict", "concurrent", "lock", "otra caja estaba grabando", "~"})
      EXPECT_FALSE(vistos.contains(crudo, Qt::CaseInsensitive)) << vistos.toStdString();
  }

  // One card deposit and one bank deposit per receipt, numbered one after the other from where each counter stood,
  // each with its voucher, audited once, and nothing left with a provisional number.
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA"), recibos);
  for (const auto& f : kv::filas(e->dm->Ketrova, "SELECT RECA_ID FROM RECIBOS_CAJA")) espere_completo(f[0].toInt());
  struct Contador {
    int tipo;
    const char *numeros, *siguiente;
    QString desde;
  } contadores[] = {
      {64,
       "SELECT C.COTA_NUMERO FROM CONSIGNA_TARJETAS C JOIN CONSOLIDADO_FALTANTES F ON F.COFA_TIPODES = 64 "
       "AND F.COFA_IDDES = C.COTA_ID AND F.COFA_TIPOORI = 61 ORDER BY 1",
       "SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 64 AND PREF_PRE = '0000'", siguiente_tarjeta},
      {71,
       "SELECT C.CONS_NUMERO FROM CONSIGNA C JOIN CONSOLIDADO_FALTANTES F ON F.COFA_TIPODES = 71 "
       "AND F.COFA_IDDES = C.CONS_ID AND F.COFA_TIPOORI = 61 ORDER BY 1",
       "SELECT PRBA_NUMERO FROM PREFIJOS_BANCOS WHERE TIDO_COD = 71 AND CUBA_COD = 2 AND PRBA_PREF = '0000'",
       siguiente_banco},
  };
  for (const auto& c : contadores) {
    SCOPED_TRACE(c.tipo);
    const auto numeros = kv::filas(e->dm->Ketrova, c.numeros);
    ASSERT_EQ(int(numeros.size()), recibos);
    for (int i = 0; i < recibos; ++i)
      EXPECT_EQ(numeros[i][0].toString().trimmed(), kv::complete_numero(QString::number(c.desde.toInt() + i)));
    EXPECT_EQ(desde(c.siguiente), kv::complete_numero(QString::number(c.desde.toInt() + recibos)));
    const QString de_recibos =
        " JOIN CONSOLIDADO_FALTANTES F ON F.COFA_TIPOORI = 61 AND F.COFA_TIPODES = %1 AND F.COFA_IDDES = %2";
    EXPECT_EQ(
        contar("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO E" + de_recibos.arg(c.tipo).arg("E.ENCO_IDREF") +
                   " WHERE E.ENCO_TIPOREF = ? AND E.ENCO_NUMERO NOT CONTAINING '~' AND E.ENCO_REFER NOT CONTAINING "
                   "'~'",
               {c.tipo}),
        recibos);
    EXPECT_EQ(uno("SELECT LIST(A.AUDI_OPER, '') FROM AUDITORIA A" + de_recibos.arg(c.tipo).arg("A.AUDI_IDDOC") +
                      " WHERE A.TIDO_COD = ?",
                  {c.tipo})
                  .toString(),
              QString(recibos, 'I'));
  }
}

INSTANTIATE_TEST_SUITE_P(Cajas, DepositosEnVariasCajas, ::testing::Values(2, 8),
                         [](const auto& info) { return info.param == 2 ? "DosCajas" : "OchoCajas"; });

// A receivables document that one desk changes over and over while another desk looks it up: what the look-up
// may read, row by row, at any moment. Its rows in the ledger are padded with rows that change no balance, which
// a look-up reads between a row as it was and as it is.
struct CambioEnCartera {
  const char* nombre;
  std::vector<const char*> preparar;
  const char* escritor;                                       // the change, sent 300 times
  std::function<QVariantList(int vez)> valores;               // its values the time 'vez'
  std::pair<int, int> relleno;                                // the document whose rows are padded (type, id)
  std::vector<std::pair<const char*, QStringList>> lecturas;  // each look-up and the rows it may give
};

void PrintTo(const CambioEnCartera& c, std::ostream* os) { *os << c.nombre; }

// The invoice all cases start from: FV00000300, 46,000.00 of the final consumer.
const char* const kFactura300 =
    "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, COBR_COD, "
    "FACT_TOTAL) VALUES (300, 'FV', '00000300', CURRENT_DATE - 1, '222222222222', 'CONSUMIDOR FINAL', 1, 46000)";

QVariant dinero(int pesos) { return QVariant::fromValue(Decimal(pesos)); }

std::vector<CambioEnCartera> cambios_en_cartera() {
  const QString nit = "'222222222222'";
  return {
      {"Factura",
       {kFactura300},
       "UPDATE FACTURAS SET FACT_RECIBIDO = ?, FACT_TOTAL = ? WHERE FACT_ID = 300",
       [](int i) {
         return QVariantList{dinero(i % 2 ? 46000 : 0), dinero((i / 3) % 2 ? 52500 : 46000)};
       },
       {31, 300},
       {{"SELECT ID, NERROR, SALDO FROM BUSCA_ID_DOC_CARTERA(31, 'FV', '300', '222222222222', CURRENT_DATE)",
         {"300 0 46000", "300 0 52500"}},
        {"SELECT SALDO FROM SALDO_DOC_CARTERA(31, 300, CURRENT_DATE, 0)", {"46000", "52500"}}}},
      {"Anticipo",
       {"INSERT INTO ANTICIPOS_CLIENTE (ANCL_ID, PREF_PRE, ANCL_NUMERO, ANCL_FECHA, TERC_NIT, ANCL_BASE) "
        "VALUES (300, '0000', '000300', CURRENT_DATE - 1, '222222222222', 46000)"},
       "UPDATE ANTICIPOS_CLIENTE SET ANCL_CONC = ?, ANCL_BASE = ? WHERE ANCL_ID = 300",
       [](int i) {
         return QVariantList{QString("ANTICIPO %1").arg(i), dinero((i / 3) % 2 ? 52500 : 46000)};
       },
       {45, 300},
       {{"SELECT ID, NERROR, SALDO FROM BUSCA_ID_DOC_CARTERA(45, '0000', '300', '222222222222', CURRENT_DATE)",
         {"300 0 46000", "300 0 52500"}},
        {"SELECT SALDO FROM SALDO_DOC_CARTERA(45, 300, CURRENT_DATE, 0)", {"46000", "52500"}}}},
      // A credit of 40,000.00 on the invoice, in two instalments of 20,000.00; the first one changes.
      {"Cuota",
       {kFactura300,
        "INSERT INTO CREDITO_CARTERA (CRCA_ID, CRCA_FECHA, CRCA_NIT, CRCA_TIPODOC, CRCA_IDDOC, CRCA_SALDO, CRCA_PREF, "
        "CRCA_NUMERO, CRCA_CUOTAS) VALUES (300, CURRENT_DATE - 1, '222222222222', 31, 300, 40000, 'CR', '000300', 2)",
        "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, "
        "CRCC_MONTO, CRCC_IDCUOTA) VALUES (300, 1, 'CR', '0003001', CURRENT_DATE - 1, CURRENT_DATE + 30, 20000, 3001)",
        "INSERT INTO CREDITO_CARTERA_CUOTAS (CRCA_ID, CRCC_ITEM, CRCC_PREF, CRCC_NUMERO, CRCC_FECHA, CRCC_VENCE, "
        "CRCC_MONTO, CRCC_IDCUOTA) VALUES (300, 2, 'CR', '0003002', CURRENT_DATE - 1, CURRENT_DATE + 60, 20000, 3002)"},
       "UPDATE CREDITO_CARTERA_CUOTAS SET CRCC_CONCEPTO = ?, CRCC_MONTO = ? WHERE CRCA_ID = 300 AND CRCC_ITEM = 1",
       [](int i) {
         return QVariantList{QString("CUOTA %1").arg(i), dinero((i / 3) % 2 ? 26500 : 20000)};
       },
       {49, 3002},
       {{"SELECT SALDO FROM SALDO_DOC_CARTERA(49, 3001, CURRENT_DATE, 0)", {"20000", "26500"}},
        {"SELECT ID, NERROR, SALDO FROM BUSCA_ID_DOC_CARTERA(49, 'CR', '0003002', '222222222222', CURRENT_DATE)",
         {"3002 0 20000"}},
        {"SELECT SALDO FROM SALDO_DOC_CARTERA(31, 300, CURRENT_DATE, 0)", {"6000"}}}},
      {"NotaDebito",
       {"INSERT INTO NOTAS_DEBITO_CLIENTES (NDCL_ID, PREF_PRE, NDCL_NUMERO, NDCL_FECHA, TERC_NIT, NDCL_MONTO) "
        "VALUES (300, 'ND', '000300', CURRENT_DATE - 1, '222222222222', 46000)"},
       "UPDATE NOTAS_DEBITO_CLIENTES SET NDCL_CONC = ?, NDCL_MONTO = ? WHERE NDCL_ID = 300",
       [](int i) {
         return QVariantList{QString("NOTA %1").arg(i), dinero(i % 2 ? 52500 : 46000)};
       },
       {41, 300},
       {{"SELECT ID, NERROR, SALDO FROM BUSCA_ID_DOC_CARTERA(41, 'ND', '000300', '222222222222', CURRENT_DATE)",
         {"300 0 46000", "300 0 52500"}}}},
      // An advance of 100,000.00 applied to the invoice: the amount applied to the invoice changes, the one taken
      // from the advance stays.
      {"Aplicacion",
       {kFactura300,
        "INSERT INTO ANTICIPOS_CLIENTE (ANCL_ID, PREF_PRE, ANCL_NUMERO, ANCL_FECHA, TERC_NIT, ANCL_BASE) "
        "VALUES (390, '0000', '000390', CURRENT_DATE - 1, '222222222222', 100000)",
        "INSERT INTO APLICACION_CLIENTE (APCL_ID, PREF_PRE, APCL_NUMERO, APCL_FECHA, TERC_NIT) "
        "VALUES (300, 'AC', '000300', CURRENT_DATE - 1, '222222222222')",
        "INSERT INTO APLICACION_CLIENTE_DETALLE (APCL_ID, ACDE_ITEM, ACDE_TIPODOC, ACDE_IDDOC, ACDE_PREFIJO, "
        "ACDE_NUMERO, ACDE_APLICADO) VALUES (300, 1, 31, 300, 'FV', '00000300', 10000)",
        "INSERT INTO APLICACION_CLIENTE_DETALLE (APCL_ID, ACDE_ITEM, ACDE_TIPODOC, ACDE_IDDOC, ACDE_PREFIJO, "
        "ACDE_NUMERO, ACDE_APLICADO) VALUES (300, 2, 45, 390, '0000', '000390', 10000)"},
       "UPDATE APLICACION_CLIENTE_DETALLE SET ACDE_APLICADO = ? WHERE APCL_ID = 300 AND ACDE_ITEM = 1",
       [](int i) { return QVariantList{dinero(i % 2 ? 16500 : 10000)}; },
       {45, 390},
       {{"SELECT SALDO FROM SALDO_DOC_CARTERA(31, 300, CURRENT_DATE, 0)", {"36000", "29500"}},
        {"SELECT SALDO FROM SALDO_DOC_CARTERA(45, 390, CURRENT_DATE, 0)", {"90000"}}}},
  };
}

class ConsultaMientrasOtraCajaCambia : public CajasEnServidor, public ::testing::WithParamInterface<CambioEnCartera> {};

// A desk looking a receivables document up while another desk changes it always finds it and reads one of its true
// balances: never "no such document", paid, doubled or negative.
TEST_P(ConsultaMientrasOtraCajaCambia, SoloVeLoQueEraOLoQueEs) {
  const CambioEnCartera& c = GetParam();
  for (const char* sql : c.preparar) kv::ejecutar(e->dm->Ketrova, sql);
  kv::ejecutar(e->dm->Ketrova, R"(
EXECUTE BLOCK (TIPO INTEGER = ?, ID INTEGER = ?) AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 2000) DO
  BEGIN
    i = i + 1;
    INSERT INTO MOVIMIENTO_CLIENTES (MVCL_TIPOREF, MVCL_IDREF, MVCL_PREFIJO, MVCL_NUMERO, TERC_NIT, MVCL_FECHA,
        MVCL_TIPOMOV, MVCL_IDMOV, MVCL_ITEMMOV, MVCL_DEBITO, MVCL_CREDITO)
    VALUES (:TIPO, :ID, 'XX', '0', '222222222222', CURRENT_DATE - 1, 61, 900000 + :i, 1, 0, 0);
  END
END)",
               {c.relleno.first, c.relleno.second});

  std::atomic<bool> fin{false};
  std::string falla_escritor;
  std::thread escritor([&] {
    try {
      kv::Attachment att;
      att.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
      for (int i = 0; i < 300; ++i) {
        kv::Transaction t(att);
        kv::ejecutar(t, c.escritor, c.valores(i));
        t.commit();
      }
    } catch (const std::exception& ex) {
      falla_escritor = ex.what();
    }
    fin = true;
  });

  kv::Attachment lector;
  lector.conectar(e->inst.ruta_compania(), "CAJERO", e->clave("CAJERO"));
  int lecturas = 0;
  QStringList vistas;
  while (!fin || lecturas < 20) {
    for (const auto& [sql, posibles] : c.lecturas) {
      QStringList fila;
      const auto leidas = kv::filas(lector, sql);
      for (const QVariant& v : leidas.at(0))
        fila << (v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString());
      if (!posibles.contains(fila.join(' '))) vistas << QString(sql).left(40) + "…: " + fila.join(' ');
    }
    ++lecturas;
  }
  escritor.join();
  EXPECT_EQ(falla_escritor, "");
  EXPECT_TRUE(vistas.isEmpty()) << vistas.size() << " lecturas de " << lecturas
                                << " veces: " << vistas.mid(0, 5).join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documentos, ConsultaMientrasOtraCajaCambia, ::testing::ValuesIn(cambios_en_cartera()),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Invoice FV00000003 carries 5,000.00 of withholding at source and 1,932.00 of ICA. Desks that each read it while no
// receipt had taken them, and then store a payment of 100 at once, all store their receipt; the withholdings are
// taken once, by the first, and each later desk is told its receipt applied only what was left. The balance
// procedures agree afterwards, and the invoice can still be paid off.
class RetencionesEnVariasCajas : public CajasConEscrituraForzada, public ::testing::WithParamInterface<int> {};

TEST_P(RetencionesEnVariasCajas, SeTomanUnaSolaVez) {
  const int cajas = GetParam();
  const QStringList vistos = a_la_vez(cajas, {{"KV_HIJO_FACTURAS", "00000003"}, {"KV_HIJO_ENTREGA", "100"}});
  for (const QString& v : vistos)
    for (const char* crudo : {"deadlock", "conflict", "concurrent", "lock", "no válida", "otra caja estaba grabando"})
      EXPECT_FALSE(v.contains(crudo, Qt::CaseInsensitive)) << v.toStdString();
  EXPECT_EQ(vistos.filter("otra caja le aplicó un pago").size(), cajas - 1) << vistos.join("\n").toStdString();
  if (cajas == 2 && contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 3 AND RCDE_DTOF <> 0") == 0) {
    EXPECT_EQ(vistos.filter("otra caja").join("").toStdString(),
              "El saldo de la factura FV00000003 es ahora 230,868.00: otra caja le aplicó un pago mientras se grababa "
              "este recibo, y este recibo aplicó solo lo que le quedaba: Ret. fuente 0.00 de 5,000.00, Ret. ICA 0.00 "
              "de 1,932.00.\n\n");
  }

  const QString de_la_factura =
      "SELECT SUM(%1) FROM RECIBOS_CAJA_DETALLE D JOIN RECIBOS_CAJA R ON R.RECA_ID = D.RECA_ID "
      "WHERE D.RCDE_TIPODOC = 31 AND D.RCDE_IDDOC = 3";
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_TIPODOC = 31 AND RCDE_IDDOC = 3"), cajas);
  EXPECT_EQ(monto(de_la_factura.arg("D.RCDE_ABONO")), Decimal(100 * cajas));
  EXPECT_EQ(monto(de_la_factura.arg("D.RCDE_RTFTE")), Decimal(5000));
  EXPECT_EQ(monto(de_la_factura.arg("R.RECA_RTFTEMONTO")), Decimal(5000));
  EXPECT_EQ(monto(de_la_factura.arg("D.RCDE_RTICA")), Decimal(1932));
  EXPECT_EQ(monto(de_la_factura.arg("R.RECA_RTICAMONTO")), Decimal(1932));
  EXPECT_EQ(monto(de_la_factura.arg("D.RCDE_RTIVA + D.RCDE_RCREE")), Decimal());
  // The financial discount, when it was still deductible, was taken once too.
  const Decimal descuento = monto(de_la_factura.arg("D.RCDE_DTOF"));
  EXPECT_TRUE(descuento == Decimal() || descuento == Decimal(4000)) << descuento.toString().toStdString();
  for (const auto& f : kv::filas(e->dm->Ketrova, "SELECT RECA_ID FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 3"))
    espere_completo(f[0].toInt());

  // Nothing left deductible, nothing below zero; the look-up, the balance and the ledger say the same.
  const Decimal saldo = Decimal(238000 - 100 * cajas - 5000 - 1932) - descuento;
  auto m = kv::filas(e->dm->Ketrova, "SELECT BRUTO, RTFTE, RTIVA, RTICA, RCREE FROM SALDO_MOVCLI(31, 3, NULL)");
  EXPECT_EQ(kv::decimal_de(m[0][0]), saldo);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(kv::decimal_de(m[0][i]), Decimal()) << i;
  EXPECT_EQ(monto("SELECT SALDO FROM SALDO_DOC_CARTERA(31, 3, CURRENT_DATE, 1)"), saldo);
  EXPECT_EQ(monto("SELECT SALDO FROM SALDO_DOC_CARTERA(31, 3, CURRENT_DATE, 0)"), saldo);
  EXPECT_EQ(monto("SELECT SALDO FROM BUSCA_ID_DOC_CARTERA(31, 'FV', '3', '900555777', CURRENT_DATE)"), saldo);

  // The next cashier reads the invoice without withholdings and pays it off.
  e->dialogos.limpiar_registro();
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000003")) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(r.neto, saldo);
  EXPECT_EQ(kv::decimal_de(r.detalle->valor(0, "RCDE_RTFTE")), Decimal());
  espere_completo(r.grabar());
  EXPECT_EQ(monto("SELECT BRUTO FROM SALDO_MOVCLI(31, 3, NULL)"), Decimal());
}

INSTANTIATE_TEST_SUITE_P(Cajas, RetencionesEnVariasCajas, ::testing::Values(2, 8),
                         [](const auto& info) { return info.param == 2 ? "DosCajas" : "OchoCajas"; });

// An invoice of 200.50 that two desks pay 100 each at once keeps 0.50; two desks that then collect those last
// cents at once store one receipt of 0.50 and tell the other the invoice is paid.
TEST_F(CajasConEscrituraForzada, LosUltimosCentavosEnDosCajas) {
  kv::ejecutar(e->dm->Ketrova,
               "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
               "COBR_COD, FACT_TOTAL) VALUES (310, 'FV', '00000310', CURRENT_DATE - 1, '222222222222', "
               "'CONSUMIDOR FINAL', 1, 200.50)");
  a_la_vez(2, {{"KV_HIJO_FACTURAS", "00000310"}, {"KV_HIJO_ENTREGA", "100"}});
  ASSERT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 310"), 2);
  ASSERT_EQ(monto("SELECT BRUTO FROM SALDO_MOVCLI(31, 310, NULL)"), *Decimal::parse("0.50"));

  const QStringList vistos = a_la_vez(2, {{"KV_HIJO_FACTURAS", "00000310"}});
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 310"), 3)
      << vistos.join("\n").toStdString();
  EXPECT_EQ(monto("SELECT RECA_MONTO FROM RECIBOS_CAJA R JOIN RECIBOS_CAJA_DETALLE D ON D.RECA_ID = R.RECA_ID "
                  "WHERE D.RCDE_IDDOC = 310 ORDER BY R.RECA_ID DESC ROWS 1"),
            *Decimal::parse("0.50"));
  EXPECT_EQ(vistos.filter("Documento totalmente cancelado.").size(), 1) << vistos.join("\n").toStdString();
  EXPECT_EQ(monto("SELECT BRUTO FROM SALDO_MOVCLI(31, 310, NULL)"), Decimal());
}

}  // namespace
