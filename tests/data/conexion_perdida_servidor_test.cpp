// A desk whose Firebird server goes away. A server of the test's own (never the run's) is stopped at each step of
// the counter receipt's F2 and of a transfer's delivery confirmation, and started again; and the wire to the run's
// server is cut just after a commit went out, so that the server stores what the desk never hears of. The desk is
// told that the connection was lost and whether the document was stored, nothing is stored half-way or twice, and
// the same session connects again by itself and stores the next document.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/dminv.h"
#include "data/errores.h"
#include "tests/data/comprobante_balanceado.h"
#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/puente_tcp.h"
#include "tests/support/servidor_firebird_propio.h"

using kv::Decimal;
using kv::test::Entorno;
using kv::test::InstalacionPrueba;
using kv::test::ReciboCajaPrueba;

namespace {

const QString kNoGrabado = "El recibo no se grabó; presione F2 de nuevo.";
const QString kEnDudaRecibo =
    " No se sabe todavía si la grabación llegó al servidor: cuando el programa se conecte de nuevo leerá si quedó "
    "grabada y lo dirá; presionar F2 de nuevo no la graba dos veces.";
const QString kDeNuevo = "La conexión con el servidor de la base de datos se hizo de nuevo. ";

// An installation whose server line is `servidor` (the test's own server, or the wire to the run's).
std::unique_ptr<Entorno> entorno_en(const QString& servidor) {
  const QByteArray de_la_corrida = qgetenv("KETROVA_FBSERVER");
  qputenv("KETROVA_FBSERVER", servidor.toUtf8());
  auto e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
  qputenv("KETROVA_FBSERVER", de_la_corrida);
  return e;
}

class DeskSinServidor : public ::testing::Test {
 protected:
  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e->dm->Ketrova, sql, p); }
  int contar(const QString& sql, const QVariantList& p = {}) { return uno(sql, p).toInt(); }

  QStringList huella() {
    QStringList h;
    for (const char* sql :
         {"SELECT COUNT(*) FROM RECIBOS_CAJA", "SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO",
          "SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE", "SELECT COUNT(*) FROM FACTURAS_CONTADO_PAGO",
          "SELECT LIST(FACT_ID || ':' || FACT_RECIBIDO) FROM FACTURAS",
          "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 61", "SELECT COUNT(*) FROM CONTABILIZACION",
          "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO", "SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA",
          "SELECT LIST(PREF_PRE || ':' || PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 61",
          "SELECT LIST(PRCO_PREF || ':' || PREF_NUMERO) FROM PREFIJOS_CONTA"})
      h << kv::texto_valor(uno(sql));
    return h;
  }

  // The receipt whole: its number, and its voucher balanced in both books.
  void espere_completo(int id, const QString& numero) {
    EXPECT_EQ(uno("SELECT RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), numero);
    kv::test::espere_comprobante_balanceado(e->dm->Ketrova, 61, id);
  }

  // F2 as the window presses it: the id stored, or 0 when it ended told.
  static int f2(ReciboCajaPrueba& r) {
    try {
      return r.grabar();
    } catch (const kv::Abortar&) {
      return 0;
    }
  }

  // While the server is away, every action says so, as often as it is tried.
  void cada_accion_dice_la_conexion_perdida() {
    for (int vez = 0; vez < 2; ++vez) {
      e->dialogos.limpiar_registro();
      EXPECT_FALSE(fdm->protegido([] { kv::valor_leido(fdm->Ketrova, "SELECT 1 FROM RDB$DATABASE"); }));
      ASSERT_FALSE(e->dialogos.registro().empty());
      const QString t = e->dialogos.registro().back().texto;
      EXPECT_TRUE(t.startsWith(kv::kConexionPerdida + " ") && t.size() > kv::kConexionPerdida.size() + 1)
          << t.toStdString();
    }
  }

  std::unique_ptr<Entorno> e;
};

// --- the test's own server, stopped and started again --------------------------------------------------------

class ConServidorPropio : public DeskSinServidor {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    servidor = std::make_unique<kv::test::ServidorFirebirdPropio>();
    e = entorno_en(servidor->servidor());
    e->conectar("ADMIN");
    kv::crear_modulos_datos(e->dm.get());
    fdm->principal().es_administrador = true;
    fdm->sucursal = 0;
  }
  void TearDown() override {
    e.reset();
    servidor.reset();
  }

  // The step hook: the server stops before step `paso`, once.
  std::function<void(const char*)> detener_en(const QString& paso) {
    return [this, paso](const char* p) {
      if (!detenido && paso == p) {
        detenido = true;
        servidor->detener();
      }
    };
  }

  std::unique_ptr<kv::test::ServidorFirebirdPropio> servidor;
  bool detenido = false;
};

std::vector<std::string> pasos_del_recibo() {
  std::vector<std::string> r;
  for (const auto& paso : kv::pasos_recibo_caja()) r.push_back(paso.toStdString());
  return r;
}

std::string nombre_de_paso(const ::testing::TestParamInfo<std::string>& info) {
  return QString::fromStdString(info.param).replace(' ', '_').toStdString();
}

// Servers of their own started at once, and one started while another is stopped, each take a port no other holds.
TEST(ServidorPropio, VariosALaVezYUnoDetenidoTomanPuertosDistintos) {
  KV_REQUIERE_SERVIDOR();
  constexpr int kServidores = 4;
  std::vector<std::unique_ptr<kv::test::ServidorFirebirdPropio>> s(kServidores);
  std::vector<std::string> errores(kServidores);
  {
    std::vector<std::thread> hilos;
    for (int i = 0; i < kServidores; ++i)
      hilos.emplace_back([&, i] {
        try {
          s[i] = std::make_unique<kv::test::ServidorFirebirdPropio>();
        } catch (const std::exception& err) {
          errores[i] = err.what();
        }
      });
    for (auto& h : hilos) h.join();
  }
  std::set<quint16> puertos;
  for (int i = 0; i < kServidores; ++i) {
    ASSERT_TRUE(s[i]) << errores[i];
    puertos.insert(s[i]->puerto());
  }
  EXPECT_EQ(int(puertos.size()), kServidores);
  // Stopped, its port stays its own: the next server takes another, and the stopped one starts again on it.
  s[0]->detener();
  kv::test::ServidorFirebirdPropio otro;
  EXPECT_EQ(puertos.count(otro.puerto()), 0u) << otro.puerto();
  EXPECT_NO_THROW(s[0]->iniciar());
}

class ServidorDetenidoEnUnPasoDelRecibo : public ConServidorPropio,
                                          public ::testing::WithParamInterface<std::string> {};

TEST_P(ServidorDetenidoEnUnPasoDelRecibo, SeDiceSiQuedoGrabadoYLaMismaSesionSigue) {
  const QString paso = QString::fromStdString(GetParam());
  const QStringList& pasos = kv::pasos_recibo_caja();
  const bool guardado = pasos.indexOf(paso) > pasos.indexOf("confirmar");
  const QStringList antes = huella();
  fdmcja->antes_de_paso = detener_en(paso);
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  e->dialogos.limpiar_registro();
  const int id = f2(r);
  ASSERT_TRUE(detenido);
  const QStringList dicho = e->dialogos.textos();
  if (guardado) {
    EXPECT_GT(id, 0);
    EXPECT_TRUE(dicho.isEmpty()) << dicho.join('\n').toStdString();
  } else if (paso == "confirmar") {
    // The commit went out as the server stopped: whether it reached it is known only once it answers again.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dicho, QStringList{kv::kConexionPerdida + kEnDudaRecibo});
  } else {
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dicho, QStringList{kv::kConexionPerdida + " " + kNoGrabado});
  }
  cada_accion_dice_la_conexion_perdida();

  servidor->iniciar();
  // The first action after it connects again by itself, and tells the doubt the store left.
  e->dialogos.limpiar_registro();
  const QStringList despues = huella();
  EXPECT_EQ(e->dialogos.textos(), paso == "confirmar" ? QStringList{kDeNuevo + kNoGrabado} : QStringList{});
  if (!guardado) {
    EXPECT_EQ(despues, antes);
  } else {
    espere_completo(id, "000001");
  }

  // F2 again on the same receipt stores it when it was not stored, and never a second time.
  e->dialogos.limpiar_registro();
  const int otra = f2(r);
  if (guardado) {
    EXPECT_EQ(otra, 0);
  } else {
    ASSERT_GT(otra, 0) << e->dialogos.textos().join('\n').toStdString();
    espere_completo(otra, "000001");
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE WHERE RCDE_IDDOC = 4"), 1);

  // And the next receipt of the same session.
  ReciboCajaPrueba siguiente;
  ASSERT_TRUE(siguiente.factura("FV", "00000005"));
  const int tercera = f2(siguiente);
  ASSERT_GT(tercera, 0) << e->dialogos.textos().join('\n').toStdString();
  espere_completo(tercera, "000002");
  EXPECT_TRUE(fdmcja->termine_recibos_pendientes(1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pasos, ServidorDetenidoEnUnPasoDelRecibo, ::testing::ValuesIn(pasos_del_recibo()),
                         nombre_de_paso);

// A server killed as the receipt was being written (a power cut) forgets the key its sequence had handed out, as
// the transaction that took it never committed: the receipt pressed again takes a new one, so the next receipt is
// never given the key of the one stored before it.
TEST_F(ConServidorPropio, ServidorMuertoAlGrabarElReciboNoRepiteSuClave) {
  fdmcja->antes_de_paso = [this](const char* p) {
    if (!detenido && std::string(p) == "detalle") {
      detenido = true;
      servidor->matar();
    }
  };
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  e->dialogos.limpiar_registro();
  ASSERT_EQ(f2(r), 0);
  ASSERT_TRUE(detenido);
  servidor->iniciar();
  e->dialogos.limpiar_registro();
  const int otra = f2(r);
  ASSERT_GT(otra, 0) << e->dialogos.textos().join('\n').toStdString();
  espere_completo(otra, "000001");
  ReciboCajaPrueba siguiente;
  ASSERT_TRUE(siguiente.factura("FV", "00000005"));
  const int tercera = f2(siguiente);
  ASSERT_GT(tercera, 0) << e->dialogos.textos().join('\n').toStdString();
  EXPECT_NE(tercera, otra);
  espere_completo(tercera, "000002");
}

std::vector<std::string> pasos_del_traslado() {
  std::vector<std::string> r;
  for (const auto& paso : kv::pasos_confirmar_traslado()) r.push_back(paso.toStdString());
  return r;
}

class ServidorDetenidoAlConfirmarUnTraslado : public ConServidorPropio,
                                              public ::testing::WithParamInterface<std::string> {};

TEST_P(ServidorDetenidoAlConfirmarUnTraslado, SeDiceSiQuedoConfirmadoYLaMismaSesionSigue) {
  const QString paso = QString::fromStdString(GetParam());
  const QString sin_confirmar = "La entrega del traslado no se confirmó; confírmela de nuevo.";
  kv::ejecutar(e->dm->Ketrova, "UPDATE TRASFERENCIAS SET TRAN_CONFIRMA = 'N' WHERE TRAN_ID IN (1, 2)");
  fdmInv->antes_de_paso_traslado = detener_en(paso);
  e->dialogos.limpiar_registro();
  EXPECT_EQ(fdmInv->confirme_traslado(2, true), kv::ConfirmacionTraslado::Fallida);
  ASSERT_TRUE(detenido);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList{kv::kConexionPerdida + (paso == "confirmar" ? kEnDudaRecibo : " " + sin_confirmar)});
  cada_accion_dice_la_conexion_perdida();

  servidor->iniciar();
  e->dialogos.limpiar_registro();
  EXPECT_EQ(uno("SELECT TRAN_CONFIRMA FROM TRASFERENCIAS WHERE TRAN_ID = 2").toString(), "N");
  EXPECT_EQ(e->dialogos.textos(), paso == "confirmar" ? QStringList{kDeNuevo + sin_confirmar} : QStringList{});

  e->dialogos.limpiar_registro();
  EXPECT_EQ(fdmInv->confirme_traslado(2, true), kv::ConfirmacionTraslado::Confirmada)
      << e->dialogos.textos().join('\n').toStdString();
  EXPECT_EQ(fdmInv->confirme_traslado(1, true), kv::ConfirmacionTraslado::Confirmada);
  EXPECT_EQ(uno("SELECT LIST(TRAN_CONFIRMA) FROM TRASFERENCIAS WHERE TRAN_ID IN (1, 2)").toString(), "S,S");
}

INSTANTIATE_TEST_SUITE_P(Pasos, ServidorDetenidoAlConfirmarUnTraslado, ::testing::ValuesIn(pasos_del_traslado()),
                         nombre_de_paso);

// --- the wire to the run's server, cut after the commit went out -----------------------------------------------

class ConexionCortadaTrasElCommit : public DeskSinServidor {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    const QString corrida = qEnvironmentVariable("KETROVA_FBSERVER");
    const int barra = corrida.indexOf('/');
    puente = std::make_unique<kv::test::PuenteTcp>(quint16(barra < 0 ? 3050 : corrida.mid(barra + 1).toInt()));
    e = entorno_en("127.0.0.1/" + QString::number(puente->puerto()));
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
  }
  void TearDown() override {
    e.reset();
    puente.reset();
  }

  // The step hook: the wire is cut just after the commit went out (and stays closed when `cerrado`).
  std::function<void(const char*)> cortar_en_el_commit(bool cerrado) {
    return [this, cerrado](const char* p) {
      if (QString::fromUtf8(p) != "confirmar" || cortado) return;
      cortado = true;
      puente->cortar_tras_el_proximo_envio();
      if (cerrado) puente->cerrar(true);
    };
  }

  std::unique_ptr<kv::test::PuenteTcp> puente;
  bool cortado = false;
};

// The server stored the receipt and the desk never heard it: connected again at once, the store reads it by its key
// and ends as stored, print and all; F2 again stores nothing.
TEST_F(ConexionCortadaTrasElCommit, ElReciboQuedoGrabadoYSeDiceConSuNumero) {
  fdmcja->antes_de_paso = cortar_en_el_commit(false);
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  e->dialogos.limpiar_registro();
  const int id = f2(r);
  ASSERT_TRUE(cortado);
  EXPECT_EQ(e->dialogos.textos(),
            QStringList{"Se perdió la conexión con el servidor de la base de datos mientras se grababa. " + kDeNuevo +
                        "El recibo quedó grabado como RC000001."});
  ASSERT_GT(id, 0);
  espere_completo(id, "000001");
  EXPECT_EQ(f2(r), 0);
  ReciboCajaPrueba siguiente;
  ASSERT_TRUE(siguiente.factura("FV", "00000005"));
  espere_completo(f2(siguiente), "000002");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'"), 2);
}

// The server stored it while it stays out of reach: the desk is told it does not know yet; the first action once it
// answers says the receipt was stored, and F2 again on that receipt ends as stored without a second one.
TEST_F(ConexionCortadaTrasElCommit, ConElServidorLejosLaDudaSeDiceAlVolverYF2NoGrabaDosVeces) {
  fdmcja->antes_de_paso = cortar_en_el_commit(true);
  ReciboCajaPrueba r;
  ASSERT_TRUE(r.factura("FV", "00000004"));
  e->dialogos.limpiar_registro();
  EXPECT_EQ(f2(r), 0);
  ASSERT_TRUE(cortado);
  EXPECT_EQ(e->dialogos.textos(), QStringList{kv::kConexionPerdida + kEnDudaRecibo});
  cada_accion_dice_la_conexion_perdida();

  puente->cerrar(false);
  e->dialogos.limpiar_registro();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'"), 1);
  EXPECT_EQ(e->dialogos.textos(), QStringList{kDeNuevo + "El recibo quedó grabado como RC000001."});

  e->dialogos.limpiar_registro();
  const int id = f2(r);
  ASSERT_GT(id, 0) << e->dialogos.textos().join('\n').toStdString();
  espere_completo(id, "000001");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM RECIBOS_CAJA WHERE PREF_PRE = 'RC'"), 1);
  EXPECT_EQ(f2(r), 0);
  ReciboCajaPrueba siguiente;
  ASSERT_TRUE(siguiente.factura("FV", "00000005"));
  espere_completo(f2(siguiente), "000002");
}

}  // namespace
