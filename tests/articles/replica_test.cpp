// Master-data replication into the other companies of the group: two companies on the server on 127.0.0.1,
// a third whose server port is closed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "data/replica.h"
#include "data/revision_precios.h"
#include "data/secretos_conf.h"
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

// A Firebird server of the test's own on 127.0.0.1 whose firebird.conf turns wire encryption off
// (WireCrypt = Disabled), as an old or misconfigured server of another company may run: a root folder of its
// own (the system's files linked, the character sets copied, its own firebird.conf and security database with
// the user ADMIN), its own lock folder and port, and the demo company "006" in its data folder. Stopped by its
// process id when the test ends.
class ServidorSinCifrado {
 public:
  explicit ServidorSinCifrado(const QString& clave_admin) { listo_ = preparar(clave_admin); }
  ~ServidorSinCifrado() {
    if (servidor_.state() == QProcess::NotRunning) return;
    servidor_.terminate();
    if (!servidor_.waitForFinished(15000)) {
      servidor_.kill();
      servidor_.waitForFinished(5000);
    }
  }
  bool listo() const { return listo_; }
  const QString& motivo() const { return motivo_; }
  // RPCO_SERVIDOR of a company on this server.
  QString servidor() const { return "127.0.0.1/" + QString::number(puerto_) + ":" + dir_.path(); }

 private:
  bool fallo(const QString& m) {
    motivo_ = m;
    return false;
  }
  bool preparar(const QString& clave_admin) {
    if (!dir_.isValid()) return fallo("sin carpeta temporal");
    const QString raiz_sistema = raiz_del_sistema();
    if (raiz_sistema.isEmpty() || !QFile::exists("/usr/sbin/firebird"))
      return fallo("falta el servidor Firebird (firebird3.0-server)");
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    if (isql.isEmpty()) return fallo("falta isql-fb");
    const QString raiz = dir_.filePath("raiz");
    QDir().mkpath(raiz + "/intl");
    QDir().mkpath(dir_.filePath("lock"));
    QDir().mkpath(dir_.filePath("datos/006"));
    for (const QFileInfo& f : QDir(raiz_sistema).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (f.fileName() == "firebird.conf" || f.fileName() == "databases.conf") continue;
      // The character sets' module must sit under this root itself, not behind a link.
      if (f.fileName() == "intl") {
        for (const QFileInfo& i : QDir(f.canonicalFilePath()).entryInfoList(QDir::Files))
          QFile::copy(i.canonicalFilePath(), raiz + "/intl/" + i.fileName());
        continue;
      }
      QFile::link(f.canonicalFilePath(), raiz + "/" + f.fileName());
    }
    puerto_ = puerto_libre();
    QFile sistema(QFileInfo(raiz_sistema + "/firebird.conf").canonicalFilePath());
    if (!sistema.open(QIODevice::ReadOnly)) return fallo("no se lee firebird.conf del sistema");
    QByteArray conf;
    static const QRegularExpression propia(
        R"(^\s*(RemoteBindAddress|RemoteServicePort|RemoteServiceName|WireCrypt|SecurityDatabase)\s*=)");
    for (const QByteArray& linea : sistema.readAll().split('\n'))
      if (!propia.match(QString::fromUtf8(linea)).hasMatch()) conf += linea + '\n';
    conf += "RemoteBindAddress = 127.0.0.1\nRemoteServicePort = " + QByteArray::number(puerto_) +
            "\nWireCrypt = Disabled\nSecurityDatabase = " + dir_.filePath("security3.fdb").toUtf8() + "\n";
    QFile propio(raiz + "/firebird.conf");
    if (!propio.open(QIODevice::WriteOnly) || propio.write(conf) != conf.size()) return fallo("firebird.conf");
    propio.close();

    QProcessEnvironment entorno;
    entorno.insert("PATH", "/usr/sbin:/usr/bin:/sbin:/bin");
    entorno.insert("FIREBIRD", raiz);
    entorno.insert("FIREBIRD_LOCK", dir_.filePath("lock"));
    // The security database and its user, embedded under this root; the password goes on standard input.
    QProcess crear;
    crear.setProcessEnvironment(entorno);
    crear.start(isql, {"-q", "-bail"});
    QString clave = clave_admin;
    clave.replace("'", "''");
    crear.write(("CREATE DATABASE '" + dir_.filePath("security3.fdb") +
                 "' USER 'SYSDBA';\nCREATE USER \"ADMIN\" "
                 "PASSWORD '" +
                 clave + "' USING PLUGIN Srp;\nCOMMIT;\n")
                    .toUtf8());
    crear.closeWriteChannel();
    if (!crear.waitForFinished(30000) || crear.exitCode() != 0)
      return fallo("base de seguridad: " + QString::fromUtf8(crear.readAllStandardError()));
    if (!QFile::copy(QString(KV_TEMPLATE_DIR) + "/company-demo.fdb", dir_.filePath("datos/006/ketrova.fdb")))
      return fallo("copia de la compañía");

    servidor_.setProcessEnvironment(entorno);
    servidor_.setWorkingDirectory(dir_.path());
    servidor_.start("/usr/sbin/firebird", {});
    if (!servidor_.waitForStarted(10000)) return fallo("el servidor no arranca");
    for (int i = 0; i < 100 && !atiende(); ++i) QThread::msleep(100);
    if (!atiende()) return fallo("el servidor no atiende en 127.0.0.1:" + QString::number(puerto_));
    return true;
  }
  static QString raiz_del_sistema() {
    for (const QFileInfo& d : QDir("/usr/lib").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (QFile::exists(d.filePath() + "/firebird/3.0/firebird.msg")) return d.filePath() + "/firebird/3.0";
    return QFile::exists("/usr/lib/firebird/3.0/firebird.msg") ? "/usr/lib/firebird/3.0" : QString();
  }
  static int puerto_libre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
  }
  bool atiende() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(puerto_));
    const bool si = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return si;
  }

  QTemporaryDir dir_;
  QProcess servidor_;
  int puerto_ = 0;
  bool listo_ = false;
  QString motivo_;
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
  // Both failures are logged, and the password with neither.
  QFile errores(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(errores.open(QIODevice::ReadOnly)) << "the failures go to ERRORES.TXT";
  const QByteArray registro = errores.readAll();
  EXPECT_TRUE(registro.contains("No se pudo actualizar la información en la compañia COMERCIAL SUR"))
      << registro.constData();
  EXPECT_TRUE(registro.contains("No se pudo entablar la conexión con COMERCIAL CERRADA")) << registro.constData();
  EXPECT_FALSE(registro.contains(e.clave("ADMIN").toUtf8()));
}

// The replication password lives in the installation's secrets. One an older installation left in the company's
// configuration is used where it stands, and a replication neither moves it nor says anything of it (a clerk's
// session changes no secret); an administrator's log-in moves it (kv::traslade_secretos_configuracion): into the
// secrets, cleared from the table, said in the program's log only, and once. Secrets that cannot be written leave it
// in the table, said in the log; a stale password in the table beside the secrets' one is dropped.
TEST_F(Replica, LaClaveDeLaConfiguracionLaTrasladaElAdministrador) {
  const QString clave_conf = "CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS";
  const QString en_tabla =
      "SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = 'INVENTARIO' AND CONF_CATEGORIA = 'ARTICULOS' "
      "AND CONF_PROPIEDAD = '" +
      clave_conf + "'";
  const auto registro = [this] {
    QFile f(e.inst.ruta("ERRORES.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  articulo("7302");
  const auto replicar = [&] {
    return replique_en_companias(
        'A', "7302", paso_articulo(articulo_guardado(e.dm->Ketrova, "7302"), FormaReplicaArticulo::Insercion, false));
  };

  // The setting's password, not moved: used, left where it is, nothing said of it.
  secretos().guardar("REPLICACION", "CLAVE", "");
  conf("INVENTARIO", "ARTICULOS", clave_conf, e.clave("ADMIN"));
  olvidar_mensajes();
  auto r = replicar();
  EXPECT_EQ(r.actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(cajas(), QStringList({"No se pudo entablar la conexión con COMERCIAL CERRADA"}));
  EXPECT_EQ(uno(en_tabla).toString(), e.clave("ADMIN"));
  EXPECT_EQ(secretos().valor("REPLICACION", "CLAVE"), "");

  // Secrets that cannot be written: the administrator's move leaves it in the table and the log says why.
  QFile::remove(e.inst.ruta("secretos.cfg"));
  ASSERT_TRUE(QDir().mkdir(e.inst.ruta("secretos.cfg")));
  olvidar_mensajes();
  kv::traslade_secretos_configuracion();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join(" | ").toStdString();
  EXPECT_EQ(uno(en_tabla).toString(), e.clave("ADMIN"));
  EXPECT_TRUE(
      registro().contains("No se pudo trasladar la clave de replicación de artículos a la configuración "
                          "protegida (secretos.cfg, sección REPLICACION): "))
      << registro().toStdString();

  // Writable secrets: moved, cleared, logged, used; once.
  ASSERT_TRUE(QDir().rmdir(e.inst.ruta("secretos.cfg")));
  kv::traslade_secretos_configuracion();
  EXPECT_TRUE(cajas().isEmpty()) << cajas().join(" | ").toStdString();
  EXPECT_EQ(secretos().valor("REPLICACION", "CLAVE"), e.clave("ADMIN"));
  EXPECT_EQ(uno(en_tabla).toString(), "");
  EXPECT_EQ(e.dm->configuracion("INVENTARIO", "ARTICULOS", clave_conf), "");
  const QString trasladada =
      "La clave de replicación de artículos se trasladó de la configuración de la compañía a la configuración "
      "protegida (secretos.cfg, sección REPLICACION)";
  EXPECT_EQ(registro().count(trasladada), 1);
  const qsizetype lineas = registro().count('\n');
  kv::traslade_secretos_configuracion();
  EXPECT_EQ(registro().count('\n'), lineas) << "once: nothing left to move, nothing logged";
  sql("UPDATE ARTICULO SET ARTI_DES = 'ARTICULO 7302 CAMBIADO' WHERE ARTI_COD = '7302'");
  r = replique_en_companias(
      'A', "7302",
      paso_articulo(articulo_guardado(e.dm->Ketrova, "7302"), FormaReplicaArticulo::ActualizacionEditor, false));
  EXPECT_EQ(r.actualizadas, QStringList({"002", "003"}));
  EXPECT_EQ(en("002", "SELECT ARTI_DES FROM ARTICULO WHERE ARTI_COD = '7302'").toString(), "ARTICULO 7302 CAMBIADO");

  // A stale password in the table when the secrets hold one: dropped, the secrets' one kept.
  conf("INVENTARIO", "ARTICULOS", clave_conf, "clave-vieja-7302");
  kv::traslade_secretos_configuracion();
  EXPECT_EQ(secretos().valor("REPLICACION", "CLAVE"), e.clave("ADMIN"));
  EXPECT_EQ(uno(en_tabla).toString(), "");
  EXPECT_TRUE(
      registro().contains("La clave de replicación de artículos guardada en la configuración de la compañía "
                          "se borró; se usa la de secretos.cfg, sección REPLICACION."))
      << registro().toStdString();
  EXPECT_FALSE(registro().contains(e.clave("ADMIN")));
  EXPECT_FALSE(registro().contains("clave-vieja-7302"));
}

// The editor's form changes only what a target already has, and the inactive company gets nothing.
TEST_F(Replica, EdicionSoloCambiaLoQueElDestinoTiene) {
  articulo("5004");
  ejecutar(*companias["002"],
           "INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD, SUBG_COD, TAIV_COD, ARTI_PRECIO) "
           "VALUES ('5004', 'ARTICULO 5004', 'UND', '02', '001', 10, 100)");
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
             "VALUES ('5002', 'ARTICULO 5002', 'UND', '02', '001', 10)");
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

// A price revision of two articles queues both for each company that did not take it: the closed one, or every
// active one when all are queued before the attempt.
TEST_F(Replica, RevisionDePreciosEncolaCadaArticulo) {
  std::vector<PropuestaPrecio> marcadas(2);
  marcadas[0].articulo = "5003";
  marcadas[1].articulo = "5004";
  for (PropuestaPrecio& p : marcadas) p.nuevo = Decimal(1500);
  for (bool siempre : {false, true}) {
    SCOPED_TRACE(siempre ? "queued before the attempt" : "queued on failure");
    sql("DELETE FROM REPLICA_ARTICULO_ESTADO");
    OpcionesReplica o;
    o.encolar_siempre = siempre;
    const ResultadoReplica r = replique_revision_precios(1, marcadas, o);
    EXPECT_EQ(r.actualizadas, QStringList({"002", "003"}));
    const QStringList cerrada{"004 P 5003", "004 P 5004"};
    EXPECT_EQ(cola(),
              siempre ? QStringList({"002 P 5003", "002 P 5004", "003 P 5003", "003 P 5004"}) + cerrada : cerrada);
  }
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
             "VALUES ('5010', 'ARTICULO 5010', 'UND', '02', '001', 10)");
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
             "VALUES ('5003', 'ARTICULO 5003', 'UND', '02', '001', 10)");
  fdmArt->borre_articulo("5003");
  EXPECT_EQ(en("002", "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '5003'").toInt(), 1);
  EXPECT_TRUE(cola().isEmpty());
  EXPECT_TRUE(cajas().isEmpty());
}

// Another company's server that does not encrypt the wire gets neither the password nor the data: the account
// logs in there without encryption, but the replication refuses the connection, queues the company and says so.
TEST_F(Replica, UnServidorSinCifradoNoRecibeLaReplica) {
  ServidorSinCifrado otro(e.clave("ADMIN"));
  ASSERT_TRUE(otro.listo()) << otro.motivo().toStdString();
  const QString ruta = otro.servidor() + "/datos/006/ketrova.fdb";
  Attachment sin_cifrar;
  sin_cifrar.conectar(ruta, "ADMIN", e.clave("ADMIN"));
  ASSERT_TRUE(sin_cifrar.conectado()) << "the server and its account work without encryption";
  Attachment cifrada;
  OpcionesConexion exigir;
  exigir.cifrado_requerido = true;
  EXPECT_THROW(cifrada.conectar(ruta, "ADMIN", e.clave("ADMIN"), exigir), DbError);

  sql("UPDATE REPLICA_COMPANIA SET RPCO_ACTIVA = 'N'");
  sql("INSERT INTO REPLICA_COMPANIA (RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR, RPCO_ACTIVA) VALUES "
      "('006', 'COMERCIAL SIN CIFRADO', ?, 'S')",
      {otro.servidor()});
  articulo("7303");
  auto r = replique_en_companias(
      'A', "7303", paso_articulo(articulo_guardado(e.dm->Ketrova, "7303"), FormaReplicaArticulo::Insercion, false));
  EXPECT_TRUE(r.actualizadas.isEmpty());
  EXPECT_EQ(r.encoladas, QStringList({"006"}));
  EXPECT_EQ(cola(), QStringList({"006 A 7303"}));
  EXPECT_EQ(cajas(), QStringList({"No se pudo entablar la conexión con COMERCIAL SIN CIFRADO"}));
  EXPECT_EQ(valor_unico(sin_cifrar, "SELECT COUNT(*) FROM ARTICULO WHERE ARTI_COD = '7303'").toInt(), 0);
  QFile errores(e.inst.ruta("ERRORES.TXT"));
  ASSERT_TRUE(errores.open(QIODevice::ReadOnly));
  const QByteArray registro = errores.readAll();
  EXPECT_TRUE(registro.contains("No se pudo entablar la conexión con COMERCIAL SIN CIFRADO")) << registro.constData();
  EXPECT_TRUE(registro.toLower().contains("encryption")) << registro.constData();
}

}  // namespace
}  // namespace kv::test
