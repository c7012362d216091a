/*
 * Runs a Python SMTP script as a child process and reads its results back from files. The
 * constructor passes the account, mode and certificate, then blocks until the script prints its
 * port. Messages and log-in attempts are read afresh from the temporary folder on each call, so a
 * later call can return more.
 */
#include "tests/support/servidor_smtp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <stdexcept>

#include "tests/support/servidor_https.h"

#ifndef KV_SOURCE_DIR
#error "KV_SOURCE_DIR must name the source folder"
#endif

namespace kv::test {

ServidorSmtpPrueba::ServidorSmtpPrueba(Modo modo, const QString& usuario, const QString& clave) {
  const QString certificado = modo == Modo::NoConfiable ? "no_confiable" : "servidor";
  const QString certs = carpeta_certificados();
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  // The account travels in the environment, not on a command line every local user can list.
  entorno.insert("KV_SMTP_USUARIO", usuario);
  entorno.insert("KV_SMTP_CLAVE", clave);
  proceso_.setProcessEnvironment(entorno);
  // Only standard error goes to the test's own output; standard output stays readable here, since
  // the port arrives on it.
  proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Debian's interpreter: the one that has python3-aiosmtpd.
  proceso_.start("/usr/bin/python3", {QStringLiteral(KV_SOURCE_DIR) + "/tests/support/servidor_smtp.py",
                                      modo == Modo::SinTls ? "sin_tls" : "starttls", certs + "/" + certificado + ".pem",
                                      certs + "/" + certificado + ".key", carpeta_.path()});
  if (!proceso_.waitForStarted(5000) || !proceso_.waitForReadyRead(10000))
    throw std::runtime_error("No arrancó el servidor SMTP de prueba (¿falta python3-aiosmtpd?)");
  // Text that is not a number converts to 0, which the next check refuses; "40123\n" gives 40123.
  puerto_ = quint16(proceso_.readLine().trimmed().toUInt());
  if (puerto_ == 0) throw std::runtime_error("El servidor SMTP de prueba no dijo su puerto");
}

ServidorSmtpPrueba::~ServidorSmtpPrueba() {
  proceso_.closeWriteChannel();  // the script ends when its input closes
  if (!proceso_.waitForFinished(3000)) {
    proceso_.kill();
    proceso_.waitForFinished(1000);
  }
}

std::vector<QJsonObject> ServidorSmtpPrueba::mensajes() const {
  std::vector<QJsonObject> lista;
  // Numbering starts at 1 and the first file that cannot be opened ends the list: with 1, 2 and 4
  // present, two messages return.
  for (int n = 1;; ++n) {
    QFile archivo(carpeta_.filePath(QStringLiteral("mensaje-%1.json").arg(n)));
    if (!archivo.open(QIODevice::ReadOnly)) break;
    lista.push_back(QJsonDocument::fromJson(archivo.readAll()).object());
  }
  return lista;
}

std::vector<bool> ServidorSmtpPrueba::autenticaciones() const {
  std::vector<bool> lista;
  QFile archivo(carpeta_.filePath("autenticaciones.txt"));
  if (!archivo.open(QIODevice::ReadOnly)) return lista;
  for (const QByteArray& linea : archivo.readAll().split('\n')) {
    // The final newline leaves an empty piece, which is not an attempt.
    if (!linea.isEmpty()) lista.push_back(linea.trimmed() == "tls=True");
  }
  return lista;
}

}  // namespace kv::test
