#include "tests/support/servidor_sftp.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <unistd.h>

#include <stdexcept>

#include "tests/support/escucha_tcp.h"

#ifndef KV_SOURCE_DIR
#error "KV_SOURCE_DIR must name the source folder"
#endif

namespace kv::test {

namespace {

const QString kScript = QStringLiteral(KV_SOURCE_DIR "/scripts/sftp-prueba.sh");

QString usuario_prueba() {
  const QString u = qEnvironmentVariable("KETROVA_TEST_SFTP_USUARIO");
  return u.isEmpty() ? QStringLiteral("ketrova-sftp") : u;
}

// The account, made or checked by the script; its password, or empty with the reason in error.
QString preparar_cuenta(QString* error) {
  QProcess p;
  p.start("/bin/bash", {kScript, "cuenta"});
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    if (error) *error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

quint16 puerto_libre() { return EscuchaTcp().puerto(); }

}  // namespace

QString ServidorSftpPrueba::no_disponible() {
  if (::geteuid() != 0) return "El servidor SFTP de prueba necesita root (su cuenta es una cuenta del sistema).";
  if (!QFileInfo("/usr/sbin/sshd").isExecutable())
    return "Falta /usr/sbin/sshd: bash scripts/install-deps.sh instala openssh-server.";
  QString error;
  if (preparar_cuenta(&error).isEmpty()) return "No se pudo preparar la cuenta SFTP de prueba: " + error;
  return {};
}

ServidorSftpPrueba::ServidorSftpPrueba() : usuario_(usuario_prueba()) {
  QString error;
  clave_ = preparar_cuenta(&error);
  if (clave_.isEmpty()) throw std::runtime_error(("Sin cuenta SFTP de prueba: " + error).toStdString());
  // A port the system just gave out can be taken again before sshd binds it: a few tries.
  for (int intento = 0; intento < 5 && puerto_ == 0; ++intento) {
    const quint16 p = puerto_libre();
    proceso_.setProcessChannelMode(QProcess::SeparateChannels);
    proceso_.start("/bin/bash", {kScript, "servidor", dir_.path(), QString::number(p)});
    if (!proceso_.waitForStarted(5000)) break;
    QByteArray salida;
    const QDeadlineTimer fin(15000);
    while (!fin.hasExpired() && proceso_.state() == QProcess::Running) {
      proceso_.waitForReadyRead(200);
      salida += proceso_.readAllStandardError();
      if (salida.contains("Server listening on 127.0.0.1 port " + QByteArray::number(p))) {
        puerto_ = p;
        break;
      }
    }
    if (puerto_ == 0) {
      proceso_.terminate();
      proceso_.waitForFinished(3000);
      if (!salida.contains("Address already in use"))
        throw std::runtime_error("No arrancó el sshd de prueba: " + salida.toStdString());
    }
  }
  if (puerto_ == 0) throw std::runtime_error("El sshd de prueba no encontró un puerto libre");
  QFile pub(dir_.filePath("llave.pub"));
  if (!pub.open(QIODevice::ReadOnly)) throw std::runtime_error("El sshd de prueba no dejó su llave pública");
  const QByteArray blob = QByteArray::fromBase64(pub.readAll().split(' ').value(1));
  huella_ = "ssh-ed25519 255 " +
            QString::fromLatin1(
                QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64(QByteArray::OmitTrailingEquals));
}

ServidorSftpPrueba::~ServidorSftpPrueba() {
  if (proceso_.state() != QProcess::NotRunning) {
    proceso_.terminate();
    if (!proceso_.waitForFinished(3000)) {
      proceso_.kill();
      proceso_.waitForFinished(1000);
    }
  }
}

QString ServidorSftpPrueba::carpeta() const { return dir_.path() + "/bandeja/"; }

kv::net::CuentaSftp ServidorSftpPrueba::cuenta() const {
  return {usuario_, clave_, "127.0.0.1:" + QString::number(puerto_), huella_, carpeta()};
}

std::optional<QByteArray> ServidorSftpPrueba::leer(const QString& nombre) const {
  QFile f(carpeta() + nombre);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

QStringList ServidorSftpPrueba::nombres() const {
  return QDir(carpeta()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace kv::test
