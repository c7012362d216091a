#include "tests/support/servidor_sftp.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <pwd.h>
#include <unistd.h>

#include <csignal>

#include <stdexcept>

#include "tests/support/escucha_tcp.h"

#ifndef KV_SOURCE_DIR
#error "KV_SOURCE_DIR must name the source folder"
#endif

namespace kv::test {

namespace {

const QString kScript = QStringLiteral(KV_SOURCE_DIR "/scripts/sftp-prueba.sh");

// The test run's own SFTP account (scripts/corrida.sh makes it for the run, with the run's password), or empty
// outside a run of scripts/test.sh or scripts/bench.sh: a test never makes or changes a system account itself.
QString usuario_prueba() { return qEnvironmentVariable("KETROVA_TEST_SFTP_USUARIO"); }
QString clave_prueba() { return qEnvironmentVariable("KETROVA_TEST_CLAVE_SFTP"); }

quint16 puerto_libre() { return EscuchaTcp().puerto(); }

// The processes whose parent is padre, and theirs.
QList<qint64> descendientes(qint64 padre) {
  QList<qint64> r;
  for (const QString& n : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool es_numero = false;
    const qint64 pid = n.toLongLong(&es_numero);
    if (!es_numero) continue;
    QFile stat("/proc/" + n + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // "pid (name) state ppid ...": the name may hold blanks, the fields after its last ')' do not.
    const QByteArray linea = stat.readAll();
    const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
    if (campos.size() > 1 && campos[1].toLongLong() == padre) r << pid << descendientes(pid);
  }
  return r;
}

}  // namespace

QString ServidorSftpPrueba::no_disponible() {
  if (::geteuid() != 0) return "El servidor SFTP de prueba necesita root (su cuenta es una cuenta del sistema).";
  if (!QFileInfo("/usr/sbin/sshd").isExecutable())
    return "Falta /usr/sbin/sshd: bash scripts/install-deps.sh instala openssh-server.";
  if (qEnvironmentVariable("KETROVA_PRUEBAS_DIR").isEmpty() || usuario_prueba().isEmpty() || clave_prueba().isEmpty())
    return "Las pruebas SFTP entran con la cuenta del sistema que una corrida de las pruebas hace para sí, y esta "
           "prueba corre fuera de una: córrala con bash scripts/test.sh, o tras corrida_iniciar de scripts/corrida.sh.";
  if (!::getpwnam(usuario_prueba().toLocal8Bit().constData()))
    return "Falta la cuenta SFTP de prueba " + usuario_prueba() + " de esta corrida.";
  return {};
}

ServidorSftpPrueba::ServidorSftpPrueba() : usuario_(usuario_prueba()), clave_(clave_prueba()) {
  if (const QString r = no_disponible(); !r.isEmpty()) throw std::runtime_error(r.toStdString());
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

void ServidorSftpPrueba::cortar_sesiones() {
  // A server that already ended has pid 0, whose descendants are every process of the machine (the run's
  // Firebird server among them): nothing is signalled then.
  const qint64 servidor = proceso_.processId();
  if (servidor <= 0) return;
  for (const qint64 pid : descendientes(servidor)) ::kill(pid_t(pid), SIGKILL);
}

void ServidorSftpPrueba::detener() {
  // By signals only, not through the QProcess: a test may stop the server from a thread of its own.
  const qint64 servidor = proceso_.processId();
  if (servidor <= 0) return;  // as in cortar_sesiones: kill(0) and pid 0's descendants are the whole machine
  const QList<qint64> sesiones = descendientes(servidor);
  ::kill(pid_t(servidor), SIGKILL);
  for (const qint64 pid : sesiones) ::kill(pid_t(pid), SIGKILL);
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
