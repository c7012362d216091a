// A real SFTP peer on 127.0.0.1 for the tests of the SFTP client and the upload route: OpenSSH's sshd
// (scripts/sftp-prueba.sh) with a throw-away ed25519 host key made for this peer, password log-in for the
// system account of the test run (scripts/corrida.sh; outside a run the tests skip, see no_disponible) and SFTP
// only, into a private folder. A test reads back what was uploaded, byte for
// byte. Example:
//   if (const QString r = ServidorSftpPrueba::no_disponible(); !r.isEmpty()) GTEST_SKIP() << r.toStdString();
//   ServidorSftpPrueba sftp;
//   kv::net::subir_sftp(sftp.cuenta(), "/tmp/DV123.txt", "DV123.txt");
//   EXPECT_EQ(sftp.leer("DV123.txt"), oro);
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include "net/cliente_sftp.h"

namespace kv::test {

class ServidorSftpPrueba {
 public:
  // Why the peer cannot run here (not root, no sshd, the account cannot be made), or empty when it can.
  static QString no_disponible();

  // Throws std::runtime_error when sshd does not start.
  ServidorSftpPrueba();
  ~ServidorSftpPrueba();
  ServidorSftpPrueba(const ServidorSftpPrueba&) = delete;
  ServidorSftpPrueba& operator=(const ServidorSftpPrueba&) = delete;

  quint16 puerto() const { return puerto_; }
  // "ssh-ed25519 255 " and the host key's SHA-256 in base64, computed here from the public key file.
  QString huella() const { return huella_; }
  // The absolute remote folder the account may write into, ending with "/".
  QString carpeta() const;
  // The whole account: user, password, "127.0.0.1:port", fingerprint, folder.
  kv::net::CuentaSftp cuenta() const;
  // Cuts every open session (the processes sshd started for them), as a connection lost in the middle of an
  // upload; the server goes on taking new ones. detener() stops the server too. Both may be called from any thread.
  void cortar_sesiones();
  void detener();
  // The bytes of a file in the private folder, or nullopt when there is none; nombres() lists them all.
  std::optional<QByteArray> leer(const QString& nombre) const;
  QStringList nombres() const;

 private:
  QTemporaryDir dir_;
  QProcess proceso_;
  quint16 puerto_ = 0;
  QString huella_;
  QString usuario_, clave_;
};

}  // namespace kv::test
