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
#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "customers/puntos_datos.h"
#include "customers/vendedores_datos.h"
#include "data/bodegas.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/dmcnt.h"
#include "data/dminv.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "data/unidad_trabajo.h"
#include "printing/ventana_impresion.h"
#include "tests/support/entorno.h"
#include "tests/support/escritura_forzada.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;

namespace {

constexpr int kEquipos = 8;

// What one store of a desk came to.
struct GrabacionDeEquipo {
  int equipo = 0;
  bool grabado = false;
  qint64 ms = 0;
  QStringList textos;  // the messages shown, then the status bar when it says something
};

using Grabaciones = std::vector<GrabacionDeEquipo>;

// One store of the table: the rows it works on, made before the desks start, what a desk does for its `vez`-th
// store (true when it stored), and what the stored rows must show afterwards.
struct AlmacenEnOcho {
  const char* nombre;
  const char* usuario;
  int veces;         // stores per desk
  qint64 limite_ms;  // the longest one store may take: its bound and a margin
  std::function<void(Entorno&)> preparar;
  std::function<bool(int equipo, int vez)> grabar;
  std::function<void(Entorno&, const Grabaciones&)> revisar;
};

QVariant uno_en(Entorno& e, const QString& sql, const QVariantList& p = {}) {
  return kv::valor_unico(e.dm->Ketrova, sql, p);
}

// The values a query gives, in order, as texts.
QStringList lista(Entorno& e, const QString& sql, const QVariantList& p = {}) {
  QStringList r;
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

// Every store stored, and said nothing.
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
  grupos.set_tabla_actualizacion("BODEGA_GRUPOS", {"BODE_COD", "BODG_ITEM"});
  bodegas.abrir();
  grupos.abrir();
  grupos.agregar();
  grupos.set_valor("BODE_COD", "01");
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
  ds.set_valor("COMI_ID", ds.registros());
  ds.set_valor("COMI_INICIAL", QVariant::fromValue(kv::Decimal(equipo * 1000 + vez)));
  ds.set_valor("COMI_FINAL", QVariant::fromValue(kv::Decimal(equipo * 1000 + vez + 1)));
  ds.set_valor("COMI_PORC", QVariant::fromValue(kv::Decimal(1)));
  ds.grabar();
  return kv::vendedores::grabe_numerados(ds, "VENDEDORES", "VEND_COD", "COMI_ID");
}

std::vector<AlmacenEnOcho> almacenes() {
  return {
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
         fdmArt->inserte_item_articulo("ARTICULO_DOCUMENTOS", "ARDO_ITEM", "1001", {"ARDO_ARCHIVO", "ARDO_NOMBRE"},
                                       {QByteArray("%PDF-1.4\n"), QString("DOC %1-%2").arg(equipo).arg(vez)});
         return true;
       },
       [](Entorno& e, const Grabaciones& g) {
         todas_grabadas(g);
         EXPECT_EQ(lista(e, "SELECT ARDO_ITEM FROM ARTICULO_DOCUMENTOS WHERE ARTI_COD = '1001' ORDER BY 1"),
                   del_uno_al(int(g.size())));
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
         const QStringList codigos = lista(e,
                                           "SELECT ARTI_COD FROM ARTICULO WHERE ARTI_DES STARTING WITH 'NUEVO ' "
                                           "ORDER BY 1");
         ASSERT_EQ(codigos.size(), int(g.size()));
         // one after the other from the first free code of the group
         for (int i = 1; i < codigos.size(); ++i)
           EXPECT_EQ(codigos[i].toInt(), codigos[i - 1].toInt() + 1) << codigos.join(' ').toStdString();
       }},
      {"DocumentosDeActivo", "ADMIN", 10, 5000,
       [](Entorno& e) { kv::ejecutar(e.dm->Ketrova, "DELETE FROM ACTIVOS_DOCUMENTOS"); },
       [](int equipo, int vez) {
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
  static const std::vector<AlmacenEnOcho> todos = almacenes();
  for (const auto& a : todos)
    if (nombre == a.nombre) return &a;
  return nullptr;
}

// One desk of an installation the test made: logs in, says "lista", and once told "ya" stores its row's `veces`
// times, writing a line per store (stored or not, milliseconds, what it showed). Started by the test below only.
TEST(EquipoDeOcho, DISABLED_Grabar) {
  kv::test::DialogosGuionados dialogos;
  const AlmacenEnOcho* a = almacen_llamado(qEnvironmentVariable("KV_HIJO_ALMACEN"));
  const auto dm = kv::test::equipo_hijo(a ? a->usuario : "CAJERO");
  if (!dm || !a) GTEST_SKIP() << "solo como equipo de otra prueba";
  const int equipo = qEnvironmentVariableIntValue("KV_HIJO_EQUIPO");
  std::cout << "lista" << std::endl;
  std::string ya;
  std::getline(std::cin, ya);
  QFile salida(qEnvironmentVariable("KV_HIJO_SALIDA"));
  ASSERT_TRUE(salida.open(QIODevice::WriteOnly));
  for (int vez = 0; vez < a->veces; ++vez) {
    dialogos.limpiar_registro();
    fdm->barra()->timer_vencido();
    QElapsedTimer reloj;
    reloj.start();
    bool grabado = false;
    try {
      grabado = a->grabar(equipo, vez);
    } catch (const kv::Abortar&) {
    } catch (const std::exception& ex) {
      fdm->ManejarError(nullptr, nullptr, ex);
    }
    QStringList vistos = dialogos.textos();
    if (!fdm->barra()->texto().isEmpty()) vistos << fdm->barra()->texto();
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
    ASSERT_EQ(uno_en(*e, "SELECT MON$FORCED_WRITES FROM MON$DATABASE").toInt(), 1);
  }

  // The eight desks, each storing only once all have logged in. What each store came to.
  Grabaciones a_la_vez(const AlmacenEnOcho& a) {
    std::vector<std::unique_ptr<QProcess>> procesos;
    QStringList salidas;
    for (int k = 0; k < kEquipos; ++k) {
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
      p->start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=EquipoDeOcho.DISABLED_Grabar", "--gtest_also_run_disabled_tests"});
      EXPECT_TRUE(p->waitForStarted());
      procesos.push_back(std::move(p));
    }
    for (auto& p : procesos) {
      QByteArray leido;
      while (!leido.contains("lista\n") && p->waitForReadyRead(60000)) leido += p->readAll();
      EXPECT_TRUE(leido.contains("lista\n")) << leido.toStdString();
    }
    // QProcess writes a process's input only while waiting on it: every desk is told before any is waited for.
    for (auto& p : procesos) p->write("ya\n");
    for (auto& p : procesos) EXPECT_TRUE(p->waitForBytesWritten(10000));
    for (auto& p : procesos) {
      EXPECT_TRUE(p->waitForFinished(180000));
      const QByteArray salida_proceso = p->readAll();
      EXPECT_EQ(p->exitCode(), 0) << salida_proceso.toStdString();
      if (qEnvironmentVariableIsSet("KV_TRAZA_UT")) std::cout << salida_proceso.toStdString();
    }
    Grabaciones r;
    for (int k = 0; k < kEquipos; ++k) {
      QFile f(salidas[k]);
      EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << salidas[k].toStdString();
      for (const QString& linea : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList c = linea.split('\t');
        if (c.size() < 3) continue;
        r.push_back({k, c[0] == "1", c[1].toLongLong(), c[2].split(QChar(0x1f), Qt::SkipEmptyParts)});
      }
    }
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
  const QRegularExpression nombre_de_tabla("\\b(" + tablas.join('|') + ")\\b");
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
  std::cout << a.nombre << ": " << grabadas(g) << " de " << g.size() << " grabadas, la más lenta " << mas_lenta << " ms"
            << std::endl;
  a.revisar(*e, g);
}

INSTANTIATE_TEST_SUITE_P(Almacenes, OchoEquipos, ::testing::ValuesIn(almacenes()),
                         [](const ::testing::TestParamInfo<AlmacenEnOcho>& i) { return std::string(i.param.nombre); });

}  // namespace
