// "F11:Contabilidad" of one stored document pressed at eight desks at once, on the Firebird server with forced writes
// on, the desks real processes: whatever moment of the others' posting a desk meets, the document keeps one voucher
// that balances in both books, the desk that made it names it in the status bar, and every other desk is told that
// another desk posted it (or is posting it), never the engine's text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <memory>
#include <vector>

#include "data/contabilizar_vista.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

// A document posted through the flow: its type, the demo's document and how its area chooses the interface and
// posts it, and the header its prefix and date are read from.
struct DocumentoF11 {
  const char* nombre;
  int tipo;
  int id;
  const char* cabecera;  // "SELECT PREF_PRE, <date> FROM <table> WHERE <key> = ?"
};

const DocumentoF11 kDocumentosF11[] = {
    {"FacturaDeCompra", 21, 1, "SELECT PREF_PRE, FACO_FECHA FROM FACTURAS_COMPRA WHERE FACO_ID = ?"},
    {"Egreso", 62, 1, "SELECT PREF_PRE, EGRE_FECHA FROM EGRESOS WHERE EGRE_ID = ?"},
};

const QString kYaContabilizado = "El documento ya fue contabilizado desde otro equipo: comprobante ";
const QString kEnCurso = "Otro equipo está contabilizando este documento en este momento. Intente de nuevo.";

kv::FilaContableVista fila_f11(int tipo) {
  kv::FilaContableVista f;
  f.tipo = tipo;
  if (tipo == 21) {
    f.interfaz = [](const QString& prefijo) { return fdmcmp->abre_interfaz(21, prefijo, true); };
    f.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return fdmcmp->contabilice_factcomp(id, interfaz, fecha);
    };
  } else {
    f.interfaz = [](const QString& prefijo) { return fdmcja->abre_interfaz(62, prefijo, true); };
    f.contabilice = [](int id, int interfaz, const QDate& fecha) {
      return fdmcja->contabilice_egreso(id, interfaz, fecha);
    };
  }
  f.ya_contabilizado = kYaContabilizado;
  f.en_curso = kEnCurso;
  return f;
}

// One desk of an installation the test made: logs in, reads the document, says "lista", presses F11 once told "ya"
// and writes what it showed (its messages, then its status bar) and how the flow ended to a file. Started by the test
// below only.
TEST(EquipoF11, DISABLED_Contabilizar) {
  kv::test::DialogosGuionados dialogos;
  const auto dm = kv::test::equipo_hijo("ADMIN");
  if (!dm) GTEST_SKIP() << "solo como equipo de otra prueba";
  dm->principal().es_administrador = true;
  const int tipo = qEnvironmentVariableIntValue("KV_HIJO_TIPO");
  const int id = qEnvironmentVariableIntValue("KV_HIJO_ID");
  const auto f = kv::filas(fdm->Ketrova, qEnvironmentVariable("KV_HIJO_CABECERA"), {id});
  ASSERT_EQ(f.size(), 1u);
  const kv::DocumentoVista doc{id, kv::texto_valor(f[0][0]).trimmed(), f[0][1].toDate()};
  kv::test::espere_la_senal();
  int resultado = -1;
  try {
    resultado = int(kv::contabilizar_desde_vista(nullptr, fila_f11(tipo), doc));
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
  }
  QFile salida(qEnvironmentVariable("KV_HIJO_SALIDA"));
  ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
  QStringList vistos = dialogos.textos();
  vistos << "barra:" + fdm->barra()->texto() << "resultado:" + QString::number(resultado);
  salida.write(vistos.join('\n').toUtf8());
}

class F11EnOchoEquipos : public ::testing::TestWithParam<DocumentoF11> {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    // Before anything opens the company: forced writes change only while no server holds the file.
    kv::test::escritura_forzada(e->inst.ruta_compania(), true);
    e->conectar("ADMIN");
    kv::crear_modulos_datos(e->dm.get());
    ASSERT_EQ(contar("SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
  }
  int contar(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e->dm->Ketrova, sql, p).toInt(); }

  // Eight desks on the document, every one pressing F11 only once all have read it. What each showed.
  QStringList ronda(const DocumentoF11& d, int n) {
    std::vector<std::unique_ptr<QProcess>> procesos;
    QStringList salidas;
    for (int k = 0; k < 8; ++k) {
      salidas << e->inst.ruta(QString("f11-%1-%2-%3.txt").arg(d.nombre).arg(n).arg(k));
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("KV_HIJO_DIRECTORIO", e->inst.directorio());
      env.insert("KV_HIJO_SERVIDOR", e->inst.servidor());
      env.insert("KV_HIJO_SALIDA", salidas.back());
      env.insert("KV_HIJO_TIPO", QString::number(d.tipo));
      env.insert("KV_HIJO_ID", QString::number(d.id));
      env.insert("KV_HIJO_CABECERA", d.cabecera);
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::MergedChannels);
      p->start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=EquipoF11.DISABLED_Contabilizar", "--gtest_also_run_disabled_tests"});
      EXPECT_TRUE(p->waitForStarted());
      procesos.push_back(std::move(p));
    }
    kv::test::arranque_a_la_vez(procesos, std::chrono::minutes(2));
    QStringList vistos;
    for (const QString& s : salidas) {
      QFile f(s);
      vistos << (f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("(nada)"));
    }
    return vistos;
  }

  std::unique_ptr<Entorno> e;
};

TEST_P(F11EnOchoEquipos, UnComprobanteYCadaEquipoSabeQuien) {
  const DocumentoF11& d = GetParam();
  const char* comprobantes = "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?";
  // Rounds on the one document: after each the voucher and its entries go, as if it had never been posted.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const QStringList vistos = ronda(d, n);
    ASSERT_EQ(contar(comprobantes, {d.tipo, d.id}), 1) << vistos.join("\n---\n").toStdString();
    const int enco = contar("SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = ? AND ENCO_IDREF = ?",
                            {d.tipo, d.id});
    for (const char* tabla : {"COMPROBANTE_DETALLE", "COMPROBANTE_DETALLE_NIIF"}) {
      const auto s = kv::filas(
          e->dm->Ketrova,
          QString("SELECT SUM(CODE_DEBITO) - SUM(CODE_CREDITO), COUNT(*) FROM %1 WHERE ENCO_CONSEC = ?").arg(tabla),
          {enco});
      EXPECT_GT(s[0][1].toInt(), 1) << tabla;
      EXPECT_EQ(kv::decimal_de(s[0][0]), kv::Decimal()) << tabla;
    }
    const QString numero = kv::texto_valor(kv::valor_unico(
        e->dm->Ketrova,
        "SELECT TRIM(T.TICO_NOM) || ' ' || TRIM(PRCO_PREF) || '-' || TRIM(ENCO_NUMERO) FROM COMPROBANTE_ENCABEZADO "
        "JOIN TIPO_COMPROBANTE T USING (TICO_COD) "
        "WHERE ENCO_CONSEC = ?",
        {enco}));
    int hizo = 0;
    for (const QString& v : vistos) {
      QStringList lineas = v.split('\n');
      ASSERT_GE(lineas.size(), 2) << v.toStdString();
      const QString resultado = lineas.takeLast(), barra = lineas.takeLast();
      if (resultado == "resultado:" + QString::number(int(kv::ResultadoVista::contabilizado))) {
        ++hizo;
        EXPECT_EQ(barra, "barra:Contabilizado en el comprobante " + numero + ".");
        EXPECT_TRUE(lineas.isEmpty()) << v.toStdString();
      } else if (resultado == "resultado:" + QString::number(int(kv::ResultadoVista::otro_equipo))) {
        ASSERT_EQ(lineas.size(), 1) << v.toStdString();
        EXPECT_TRUE(lineas[0] == kYaContabilizado + numero + "." || lineas[0] == kEnCurso) << v.toStdString();
      } else {
        // A desk that came once the voucher stood found it there (its editor is not in this program).
        EXPECT_EQ(resultado, "resultado:" + QString::number(int(kv::ResultadoVista::comprobante_abierto)))
            << v.toStdString();
        EXPECT_TRUE(lineas.isEmpty()) << v.toStdString();
      }
    }
    EXPECT_EQ(hizo, 1) << vistos.join("\n---\n").toStdString();
    kv::ejecutar(e->dm->Ketrova, "DELETE FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = ?", {enco});
    kv::ejecutar(e->dm->Ketrova, "DELETE FROM CONTABILIZACION WHERE CNTB_TIPOREF = ? AND CNTB_IDREF = ?",
                 {d.tipo, d.id});
  }
}

INSTANTIATE_TEST_SUITE_P(Documentos, F11EnOchoEquipos, ::testing::ValuesIn(kDocumentosF11),
                         [](const ::testing::TestParamInfo<DocumentoF11>& i) { return std::string(i.param.nombre); });

}  // namespace
