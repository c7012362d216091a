#include "tests/support/servidor_firebird_propio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kv::test {

namespace {

// A port nothing listens on, from 3150 to 3249.
quint16 puerto_libre_propio() {
  const quint16 desde = 3150 + quint16(QRandomGenerator::global()->bounded(100));
  for (quint16 i = 0; i < 100; ++i) {
    const quint16 p = quint16(3150 + (desde - 3150 + i) % 100);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(p);
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool libre = ::bind(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0;
    ::close(fd);
    if (libre) return p;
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
  puerto_ = puerto_libre_propio();
  iniciar();
}

ServidorFirebirdPropio::~ServidorFirebirdPropio() {
  try {
    detener();
  } catch (...) {
  }
  QDir(carpeta_).removeRecursively();
}

QString ServidorFirebirdPropio::servidor() const { return "127.0.0.1/" + QString::number(puerto_); }

void ServidorFirebirdPropio::detener() { correr("stop"); }

void ServidorFirebirdPropio::iniciar() { correr("start"); }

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
