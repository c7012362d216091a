// Master-data replication into the other companies of the group: two companies on the server on 127.0.0.1,
// a third whose server port is closed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "data/replica.h"
#include "platform/secretos.h"
#include "tests/data/dmart_prueba.h"

namespace kv::test {
namespace {

// A relay on 127.0.0.1 in front of the Firebird server, whose open connections the test can cut as a lost
// network or a restarted server would.
class Relevo {
 public:
  explicit Relevo(int destino) : destino_(destino) {
    escucha_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(escucha_, 8);
    socklen_t n = sizeof a;
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &n);
    puerto_ = ntohs(a.sin_port);
    hilo_ = std::thread([this] { correr(); });
  }
  ~Relevo() {
    fin_ = true;
    hilo_.join();
    cortar();
    ::close(escucha_);
  }
  int puerto() const { return puerto_; }
  // Every connection passing now is closed at both ends.
  void cortar() {
    std::lock_guard<std::mutex> g(m_);
    for (auto& [a, b] : pares_) {
      ::shutdown(a, SHUT_RDWR);
      ::shutdown(b, SHUT_RDWR);
    }
  }

 private:
  void correr() {
    char buf[65536];
    while (!fin_) {
      std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
      {
        std::lock_guard<std::mutex> g(m_);
        for (auto& [a, b] : pares_) {
          fds.push_back({a, POLLIN, 0});
          fds.push_back({b, POLLIN, 0});
        }
      }
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      std::lock_guard<std::mutex> g(m_);
      if (fds[0].revents & POLLIN) {
        const int cliente = ::accept(escucha_, nullptr, nullptr);
        const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(destino_);
        if (::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
          pares_.push_back({cliente, servidor});
        } else {
          ::close(cliente);
          ::close(servidor);
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const int de = fds[i].fd;
        auto par =
            std::find_if(pares_.begin(), pares_.end(), [de](auto& p) { return p.first == de || p.second == de; });
        if (par == pares_.end()) continue;
        const int a = par->first == de ? par->second : par->first;
        const ssize_t n = ::recv(de, buf, sizeof buf, 0);
        if (n <= 0 || ::send(a, buf, size_t(n), MSG_NOSIGNAL) != n) {
          ::close(par->first);
          ::close(par->second);
          pares_.erase(par);
        }
      }
    }
  }

  int destino_, escucha_ = -1, puerto_ = 0;
  std::atomic<bool> fin_{false};
  std::mutex m_;
  std::vector<std::pair<int, int>> pares_;
  std::thread hilo_;
};

TEST(RutaReplica, CodigoSimpleYServidor) {
  EXPECT_EQ(ruta_replica("127.0.0.1:/srv/k", "002"), "127.0.0.1:/srv/k/datos/002/ketrova.fdb");
  EXPECT_EQ(ruta_replica("/srv/k", "A-1"), "/srv/k/datos/A-1/ketrova.fdb");
  for (const char* malo : {"../x", "0/2", "", "a b", "00:", "..", "x\\y"})
    EXPECT_THROW(ruta_replica("/srv/k", malo), DbError) << malo;
  struct Caso {
    const char* servidor;
    bool remoto;
  };
  for (auto c : {Caso{"/srv/k", false}, Caso{"C:\\datos", false}, Caso{"127.0.0.1:/srv/k", true},
                 Caso{"10.0.0.5/3051:/srv/k", true}, Caso{"servidor:C:\\datos", true}})
    EXPECT_EQ(servidor_remoto(c.servidor), c.remoto) << c.servidor;
}

class Replica : public Articulos {
 protected:
  Replica() : Articulos(InstalacionPrueba::Modo::Servidor) {}

  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    Articulos::SetUp();
    e.inst.agregar_compania("002");
    e.inst.agregar_compania("003");
    const QString srv = e.inst.servidor();
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('002', 'COMERCIAL NORTE', ?, 'S')",
        {srv});
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('003', 'COMERCIAL SUR', ?, 'S')",
        {srv});
    // A server that nobody listens on.
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('004', 'COMERCIAL CERRADA', ?, 'S')",
        {"127.0.0.1/1:" + e.inst.directorio()});
    sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
        "('005', 'COMERCIAL INACTIVA', ?, 'N')",
        {srv});
    conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "SI");
    conf("INVENTARIO", "ARTICULOS", "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS", "ADMIN");
    // The password lives in the installation's secrets; the configuration's key stays empty.
    secretos().guardar("REPLICACION", "CLAVE", e.clave("ADMIN"));
    for (const char* c : {"002", "003"}) {
      companias[c] = std::make_unique<Attachment>();
      companias[c]->conectar(srv + "/datos/" + c + "/ketrova.fdb", "ADMIN", e.clave("ADMIN"));
    }
  }
  void TearDown() override { companias.clear(); }

  QVariant en(const char* cia, const QString& texto, const QVariantList& p = {}) {
    return valor_unico(*companias[cia], texto, p);
  }
  // The queue rows: company, letter and key, in company order.
  QStringList cola() {
    QStringList r;
    for (const auto& f : filas(e.dm->Ketrova,
                               "SELECT RPAE_CIA, RPAE_TIPO, ARTI_COD, RPAE_ID, RPAE_FECHA, RPAE_HORA, RPAE_SERVIDOR "
                               "FROM REPLICA_ARTICULO_ESTADO ORDER BY RPAE_CIA, RPAE_CONS")) {
      EXPECT_EQ(f[3].toInt(), 0);
      EXPECT_TRUE(f[4].toDate().isValid() && f[5].toTime().isValid());
      EXPECT_FALSE(f[6].toString().isEmpty());
      r << f[0].toString() + " " + f[1].toString() + " " + f[2].toString();
    }
    return r;
  }

  std::map<QString, std::unique_ptr<Attachment>> companias;
};

// A new article whose brand only company 002 knows: 002 gets the article, 003 refuses the brand after the
// insert and keeps nothing, 004 cannot be reached; both are queued and named, and the loop went on.
TEST_F(Replica, ArticuloNuevoConUnaCompaniaQueRehusaYOtraCaida) {
  sql("INSERT INTO MARCAS (MARC_COD, MARC_NOM) VALUES ('NUE', 'MARCA NUEVA')");
  ejecutar(*companias["002"], "INSERT INTO MARCAS (MARC_COD, MARC_NOM) VALUES ('NUE', 'MARCA NUEVA')");
  articulo("7301", "MARC_COD, ARTI_DESCORTA", {"NUE", "NUEVO"});
  QVariantMap fila = articulo_guardado(e.dm->Ketrova, "7301");

  QStringList avisos;
  OpcionesReplica o;
  o.aviso = [&](const QString& t) { avisos << t; };
  auto r = replique_en_companias('A', "7301", paso_articulo(fila, FormaReplicaArticulo::Insercion, false), o);

  EXPECT_EQ(r.actualizadas, QStringList({"002"}));
  EXPECT_EQ(r.encoladas, QStringList({"003", "004"}));
  EXPECT_EQ(en("002", "SELECT MARC_COD FROM ARTICULO WHERE ARTI_COD = '7301'").toString(), "NUE");
  EXPECT_EQ(en("002", "SELECT ARTI_DESCORTA FROM ARTICULO WHERE ARTI_COD = '7301'").toString(), "NUEVO");
  EXPECT_EQ(en("003", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '7301'").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"003 A 7301", "004 A 7301"}));
  const QStringList m = cajas();
  ASSERT_EQ(m.size(), 2) << m.join("\n").toStdString();
  EXPECT_TRUE(m[0].startsWith("No se pudo actualizar la información en la compañia COMERCIAL SUR"));
  EXPECT_EQ(m[1], "No se pudo entablar la conexión con COMERCIAL CERRADA");
  EXPECT_EQ(avisos, QStringList({"Actualizando información en la compañia COMERCIAL NORTE ...",
                                 "Actualizando información en la compañia COMERCIAL SUR ...", ""}));
  // The password reaches no log.
  QFile errores(e.inst.ruta("ERRORES.TXT"));
  if (errores.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(errores.readAll().contains(e.clave("ADMIN").toUtf8()));
  }
}

// The editor's form changes only what a target already has, and the inactive company gets nothing.
TEST_F(Replica, EdicionSoloCambiaLoQueElDestinoTiene) {
  articulo("5004");
  ejecutar(*companias["002"],
           "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_PRECIO) "
           "VALUES ('5004', 'ARTICULO 5004', 'UND', '02', '001', 19, 100)");
  sql("UPDATE ARTICULO SET ARTI_DES = 'ARTICULO 5004 NUEVO', ARTI_PRECIO = 9999 WHERE ARTI_COD = '5004'");
  QVariantMap fila = articulo_guardado(e.dm->Ketrova, "5004");
  auto r = replique_en_companias('A', "5004", paso_articulo(fila, FormaReplicaArticulo::ActualizacionEditor, false));
  EXPECT_EQ(r.actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(en("002", "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '5004'").toString(), "ARTICULO 5004 NUEVO");
  // The price goes only when configuration asks for it.
  EXPECT_EQ(en("002", "SELECT ARTI_PRECIO FROM ARTICULO WHERE ARTI_COD = '5004'").value<Decimal>(), d("100"));
  EXPECT_EQ(en("003", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5004'").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"004 A 5004"}));
  EXPECT_EQ(cajas(), QStringList({"No se pudo entablar la conexión con COMERCIAL CERRADA"}));
}

// Deleting queues every active company first, reachable or not, and deletes where it can.
TEST_F(Replica, BorradoEncolaCadaCompaniaActiva) {
  articulo("5002");
  for (const char* c : {"002", "003"}) {
    ejecutar(*companias[c],
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) "
             "VALUES ('5002', 'ARTICULO 5002', 'UND', '02', '001', 19)");
  }
  QStringList avisos;
  fdmArt->borre_articulo("5002", [&](const QString& t) { avisos << t; });
  EXPECT_EQ(uno("SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5002'").toInt(), 0);
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5002'").toInt(), 0);
  EXPECT_EQ(en("003", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5002'").toInt(), 0);
  EXPECT_EQ(cola(), QStringList({"002 d 5002", "003 d 5002", "004 d 5002"}));
  EXPECT_EQ(cajas(), QStringList({"No se pudo entablar la conexión con COMERCIAL CERRADA"}));
  EXPECT_EQ(avisos.last(), "");
}

// The attachments to the companies are kept between saves; one cut from under it (a lost network, a restarted
// server) is opened again and the save still reaches the company, with nothing queued or told.
TEST_F(Replica, ConexionesGuardadasYRehechasSiSeCortan) {
  Relevo relevo(qEnvironmentVariable("KETROVA_FB_PUERTO", "3050").toInt());
  const QString carpeta = e.inst.servidor().mid(e.inst.servidor().indexOf(':') + 1);
  sql("UPDATE REPLICA_COMPANIA SET RPCO_ACTIVA = 'N' WHERE RPCO_COD = '004'");
  sql("UPDATE REPLICA_COMPANIA SET RPCO_SERVIDOR = ? WHERE RPCO_COD = '002'",
      {QString("127.0.0.1/%1:%2").arg(relevo.puerto()).arg(carpeta)});
  articulo("5010");
  for (const char* c : {"002", "003"})
    ejecutar(*companias[c],
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) "
             "VALUES ('5010', 'ARTICULO 5010', 'UND', '02', '001', 19)");
  // The attachments of the replication in a company: every one but the test's own.
  auto otras = [&](const char* cia) {
    return en(cia,
              "SELECT LIST(MON$ATTACHMENT_ID) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
              "AND MON$SYSTEM_FLAG = 0")
        .toString();
  };
  auto replique = [&](const QString& des) {
    sql("UPDATE ARTICULO SET ARTI_DES = ? WHERE ARTI_COD = '5010'", {des});
    return replique_en_companias(
        'A', "5010",
        paso_articulo(articulo_guardado(e.dm->Ketrova, "5010"), FormaReplicaArticulo::ActualizacionEditor, false));
  };

  EXPECT_EQ(replique("PRIMERA").actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(conexiones_replica_abiertas(), 2);
  const QString en_002 = otras("002"), en_003 = otras("003");
  EXPECT_FALSE(en_002.isEmpty());
  EXPECT_FALSE(en_002.contains(','));
  EXPECT_EQ(replique("SEGUNDA").actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(otras("002"), en_002) << "the same attachment serves the next save";
  EXPECT_EQ(otras("003"), en_003);

  relevo.cortar();
  EXPECT_EQ(replique("TERCERA").actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(en("002", "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '5010'").toString(), "TERCERA");
  EXPECT_EQ(en("003", "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '5010'").toString(), "TERCERA");
  EXPECT_NE(otras("002"), en_002);
  EXPECT_EQ(otras("003"), en_003);
  EXPECT_TRUE(cola().isEmpty());
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join("\n").toStdString();

  // Closed with the session.
  cerrar_conexiones_replica();
  EXPECT_EQ(conexiones_replica_abiertas(), 0);
  EXPECT_TRUE(otras("003").isEmpty());
}

// Replication off: nothing is sent and nothing is queued.
TEST_F(Replica, ApagadaNoEnviaNiEncola) {
  conf("INVENTARIO", "ARTICULOS", "REPLICAR CAMBIOS EN ARTICULOS", "NO");
  articulo("5003");
  for (const char* c : {"002", "003"})
    ejecutar(*companias[c],
             "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD) "
             "VALUES ('5003', 'ARTICULO 5003', 'UND', '02', '001', 19)");
  fdmArt->borre_articulo("5003");
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5003'").toInt(), 1);
  EXPECT_TRUE(cola().isEmpty());
  EXPECT_TRUE(cajas().isEmpty());
}

}  // namespace
}  // namespace kv::test
