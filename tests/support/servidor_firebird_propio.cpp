#include "tests/support/servidor_firebird_propio.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kv::test {

namespace {

bool nadie_atiende(quint16 p) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(p);
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool libre = ::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0;
  ::close(fd);
  return libre;
}

// The first port from 3150 to 3249 whose lock file this process takes and that nothing listens on; `cerrojo` keeps
// the lock (an open file with flock) for as long as the server lives, stopped or not, so two tests starting at once,
// or one starting while another's server is stopped, never take the same port. The lock goes with the process.
quint16 puerto_propio(int& cerrojo) {
  for (quint16 p = 3150; p < 3250; ++p) {
    const QByteArray ruta = "/run/lock/ketrova-fbpropio-" + QByteArray::number(p) + ".lock";
    const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("no se pudo abrir " + ruta.toStdString() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && nadie_atiende(p)) {
      cerrojo = fd;
      return p;
    }
    ::close(fd);
  }
  throw std::runtime_error("no hay un puerto libre para el servidor Firebird propio de la prueba");
}

}  // namespace

ServidorFirebirdPropio::ServidorFirebirdPropio() {
  QString plantilla = QDir::tempPath() + "/kv-fbpropio-XXXXXX";
  QByteArray ruta = plantilla.toLocal8Bit();
  if (!::mkdtemp(ruta.data())) throw std::runtime_error("no se pudo crear la carpeta del servidor propio");
  carpeta_ = QString::fromLocal8Bit(ruta);
  // The server's user crosses it to its own folders.
  QFile::setPermissions(carpeta_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  try {
    puerto_ = puerto_propio(cerrojo_);
    iniciar();
  } catch (...) {
    if (cerrojo_ >= 0) ::close(cerrojo_);
    QDir(carpeta_).removeRecursively();
    throw;
  }
}

ServidorFirebirdPropio::~ServidorFirebirdPropio() {
  try {
    detener();
  } catch (...) {
  }
  QDir(carpeta_).removeRecursively();
  ::close(cerrojo_);  // the port goes back once its server is gone
}

QString ServidorFirebirdPropio::servidor() const { return "127.0.0.1/" + QString::number(puerto_); }

void ServidorFirebirdPropio::detener() { correr("stop"); }

void ServidorFirebirdPropio::iniciar() { correr("start"); }

void ServidorFirebirdPropio::matar() {
  for (const char* archivo : {"/firebird/ketrova-fbguard.pid", "/firebird/ketrova-firebird.pid"}) {
    QFile f(carpeta_ + archivo);
    bool ok = false;
    const int pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt(&ok) : 0;
    // Never pid 0 or 1: only a process this server's start wrote.
    if (ok && pid > 1) ::kill(pid, SIGKILL);
  }
  correr("stop");  // what the kill left: its pid files, and a server the guard had started meanwhile
}

void ServidorFirebirdPropio::correr(const char* orden) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Everything of its own: folder, port, users' and security databases; nothing of the run's server.
  env.remove("KETROVA_PRUEBAS_DIR");
  env.insert("KETROVA_FB_DIR", carpeta_ + "/firebird");
  env.insert("KETROVA_FB_PUERTO", QString::number(puerto_));
  env.insert("KETROVA_FB_USUARIOS", carpeta_ + "/firebird/usuarios.fdb");
  env.insert("KETROVA_FB_SEGURIDAD", carpeta_ + "/firebird/seguridad.fdb");
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("bash", {QStringLiteral(KV_SOURCE_DIR "/scripts/fbserver.sh"), QString::fromLatin1(orden)});
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error("fbserver.sh " + std::string(orden) +
                             " del servidor propio falló: " + p.readAll().toStdString());
}

}  // namespace kv::test
