// The SFTP client against OpenSSH's sshd on 127.0.0.1: the file read back from the server's folder byte for byte
// (a name with a blank, a second upload replacing the first), every refusal said without the password: a server
// key other than the fingerprint, a wrong password, a missing remote folder, a closed port, a setting that is no
// SHA-256 fingerprint, the password inside any other datum of the account; and an upload cut on its way.
#include "net/cliente_sftp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include "net/error_red.h"
#include "tests/support/escucha_tcp.h"
#include "tests/support/servidor_sftp.h"

namespace kv::net {
namespace {

using kv::test::ServidorSftpPrueba;

class ClienteSftp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString r = ServidorSftpPrueba::no_disponible(); !r.isEmpty()) GTEST_SKIP() << r.toStdString();
    sftp = std::make_unique<ServidorSftpPrueba>();
  }
  QString local(const QString& nombre, const QByteArray& datos) {
    const QString ruta = dir.filePath(nombre);
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    return ruta;
  }
  // The message of the refusal, or empty when the upload went through.
  QString refusal(const CuentaSftp& c, const QString& archivo, const QString& nombre) {
    try {
      subir_sftp(c, archivo, nombre,
                 {.tiempo_conexion = std::chrono::seconds(5), .tiempo_limite = std::chrono::seconds(20)});
    } catch (const ErrorRed& e) {
      return e.mensaje();
    }
    return {};
  }

  QTemporaryDir dir;
  std::unique_ptr<ServidorSftpPrueba> sftp;
};

TEST_F(ClienteSftp, ElArchivoLlegaByteAByteYUnaSegundaSubidaLoReemplaza) {
  // Every byte value, CR LF and the cp1252 bytes of "Crédito" included.
  QByteArray datos =
      "ENC,NC,900123456\r\nDIAN 2.1: Nota Cr\xe9"
      "dito\r\n";
  for (int i = 0; i < 256; ++i) datos += char(i);
  ASSERT_EQ(refusal(sftp->cuenta(), local("F E45.txt", datos), "F E45.txt"), "");
  EXPECT_EQ(sftp->leer("F E45.txt"), datos);
  EXPECT_EQ(sftp->nombres(), QStringList{"F E45.txt"});

  ASSERT_EQ(refusal(sftp->cuenta(), local("F E45.txt", "corto\r\n"), "F E45.txt"), "");
  EXPECT_EQ(sftp->leer("F E45.txt"), QByteArray("corto\r\n"));
  // The fingerprint also goes with its padding or as ssh-keygen writes it.
  CuentaSftp c = sftp->cuenta();
  c.huella = "SHA256:" + c.huella.section(' ', -1) + "=";
  ASSERT_EQ(refusal(c, local("DV123.txt", "x"), "DV123.txt"), "");
  EXPECT_EQ(sftp->leer("DV123.txt"), QByteArray("x"));
}

TEST_F(ClienteSftp, CadaRechazoSeDiceSinLaClaveYNoDejaArchivo) {
  const QString archivo = local("DV1.txt", "ENC,NC\r\n");
  const QString maquina = "127.0.0.1:" + QString::number(sftp->puerto());
  quint16 cerrado = 0;  // a port nobody listens on any more
  {
    const kv::test::EscuchaTcp t;
    cerrado = t.puerto();
  }

  struct Caso {
    const char* nombre;
    std::function<void(CuentaSftp&)> cambio;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {"llave ajena", [](CuentaSftp& c) { c.huella = "ssh-ed25519 255 AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE"; },
       "La llave del servidor SFTP " + maquina +
           " no coincide con la huella configurada; no se envió la contraseña ni el archivo."},
      {"clave errada", [](CuentaSftp& c) { c.clave = "clave-errada-7781"; },
       "El servidor SFTP " + maquina + " rechazó el usuario o la contraseña de la cuenta " +
           qEnvironmentVariable("KETROVA_TEST_SFTP_USUARIO") + "."},
      {"carpeta ausente", [&](CuentaSftp& c) { c.carpeta = sftp->carpeta() + "no-existe/"; },
       "La carpeta " + sftp->carpeta() + "no-existe/ no existe en el servidor SFTP " + maquina + "."},
      {"puerto cerrado", [&](CuentaSftp& c) { c.servidor = "127.0.0.1:" + QString::number(cerrado); },
       "No se pudo conectar con el servidor SFTP 127.0.0.1:" + QString::number(cerrado) + "."},
      {"huella MD5", [](CuentaSftp& c) { c.huella = "ssh-rsa 2048 8e:7c:2b:00:11:22:33:44:55:66:77:88:99:aa:bb:cc"; },
       "La huella \"ssh-rsa 2048 8e:7c:2b:00:11:22:33:44:55:66:77:88:99:aa:bb:cc\" del servidor SFTP " + maquina +
           " no es una huella SHA-256 en base64 (\"tipo bits huella\"); no se envió el archivo."},
      {"carpeta relativa", [](CuentaSftp& c) { c.carpeta = "IN/"; },
       "La carpeta SFTP \"IN/\" no es una carpeta absoluta válida."},
      {"sin clave", [](CuentaSftp& c) { c.clave.clear(); },
       "La cuenta SFTP está incompleta: faltan el usuario, la clave, el servidor, la huella o la carpeta."},
  };
  for (const Caso& caso : casos) {
    CuentaSftp c = sftp->cuenta();
    caso.cambio(c);
    const QString m = refusal(c, archivo, "DV1.txt");
    // The message starts with what the user reads; libcurl's own detail may follow in parentheses.
    EXPECT_TRUE(m.startsWith(caso.esperado)) << caso.nombre << ": " << m.toStdString();
    EXPECT_FALSE(m.contains(sftp->cuenta().clave)) << caso.nombre;
    EXPECT_TRUE(sftp->nombres().isEmpty()) << caso.nombre;
  }
  // A local file that is not there.
  EXPECT_TRUE(
      refusal(sftp->cuenta(), dir.filePath("no-hay.txt"), "no-hay.txt").startsWith("No se pudo leer el archivo"));
  EXPECT_TRUE(sftp->nombres().isEmpty());
}

// A refusal whose text would quote the password says "***" in its place, whichever step refuses: the log-in of a
// user name that is the password itself, a missing folder or one that is not absolute with the password in it, a
// fingerprint setting that holds it.
TEST_F(ClienteSftp, LaClaveNoApareceNiDentroDeOtroDatoDeLaCuenta) {
  const QString archivo = local("DV1.txt", "ENC,NC\r\n");
  const QString maquina = "127.0.0.1:" + QString::number(sftp->puerto());
  struct Caso {
    const char* nombre;
    std::function<void(CuentaSftp&)> cambio;
    QString esperado;
  };
  const std::vector<Caso> casos = {
      {"usuario igual a la clave", [](CuentaSftp& c) { c.clave = c.usuario; },
       "El servidor SFTP " + maquina + " rechazó el usuario o la contraseña de la cuenta ***."},
      {"clave en la carpeta ausente", [&](CuentaSftp& c) { c.carpeta = sftp->carpeta() + c.clave + "/"; },
       "La carpeta " + sftp->carpeta() + "***/ no existe en el servidor SFTP " + maquina + "."},
      {"clave en una carpeta relativa", [](CuentaSftp& c) { c.carpeta = c.clave + "/IN/"; },
       "La carpeta SFTP \"***/IN/\" no es una carpeta absoluta válida."},
      {"clave en la huella", [](CuentaSftp& c) { c.huella = "ssh-ed25519 255 " + c.clave; },
       "La huella \"ssh-ed25519 255 ***\" del servidor SFTP " + maquina +
           " no es una huella SHA-256 en base64 (\"tipo bits huella\"); no se envió el archivo."},
  };
  for (const Caso& caso : casos) {
    CuentaSftp c = sftp->cuenta();
    caso.cambio(c);
    ASSERT_FALSE(c.clave.isEmpty());
    const QString m = refusal(c, archivo, "DV1.txt");
    EXPECT_TRUE(m.startsWith(caso.esperado)) << caso.nombre << ": " << m.toStdString();
    EXPECT_FALSE(m.contains(c.clave)) << caso.nombre << ": " << m.toStdString();
    EXPECT_TRUE(sftp->nombres().isEmpty()) << caso.nombre;
  }
}

// An upload cut on its way never leaves a short file under the name the provider picks up: when the connection is
// lost (the server's session killed while the bytes travel) or the time runs out, what it wrote is removed; when the
// whole server is gone, the partial file stays under its temporary name and the message says so.
TEST_F(ClienteSftp, UnaSubidaCortadaNoDejaUnArchivoCortoConSuNombre) {
  // 256 MB of zeros (a sparse file, nothing written to disk): long enough on loopback to be cut on its way.
  const QString archivo = dir.filePath("DV123.txt");
  {
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(qint64(256) << 20));
  }
  struct Caso {
    const char* nombre;
    std::function<void(ServidorSftpPrueba&)> corte;  // once a few megabytes are on the server; none: the time runs out
    std::chrono::milliseconds limite;
    bool queda_temporal;
  };
  const Caso casos[] = {
      {"sesion cortada", [](ServidorSftpPrueba& s) { s.cortar_sesiones(); }, std::chrono::seconds(60), false},
      {"tiempo agotado", nullptr, std::chrono::milliseconds(600), false},
      {"servidor detenido", [](ServidorSftpPrueba& s) { s.detener(); }, std::chrono::seconds(60), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sftp = std::make_unique<ServidorSftpPrueba>();
    std::atomic<bool> fin{false};
    std::thread vigia([&] {
      while (!fin && c.corte) {
        for (const QString& n : sftp->nombres())
          if (QFileInfo(sftp->carpeta() + n).size() > (qint64(4) << 20)) {
            c.corte(*sftp);
            return;
          }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    QString m;
    try {
      subir_sftp(sftp->cuenta(), archivo, "DV123.txt",
                 {.tiempo_conexion = std::chrono::seconds(5), .tiempo_limite = c.limite});
    } catch (const ErrorRed& e) {
      m = e.mensaje();
    }
    fin = true;
    vigia.join();
    EXPECT_FALSE(m.isEmpty()) << "la subida no se cortó";
    EXPECT_FALSE(sftp->leer("DV123.txt")) << m.toStdString();
    const QStringList quedan = sftp->nombres();
    if (c.queda_temporal) {
      ASSERT_EQ(quedan.size(), 1) << quedan.join(' ').toStdString();
      EXPECT_TRUE(quedan[0].startsWith("DV123.txt.") && quedan[0].endsWith(".filepart")) << quedan[0].toStdString();
      EXPECT_TRUE(m.contains("No se pudo borrar del servidor el archivo incompleto " + quedan[0] + " de la carpeta " +
                             sftp->carpeta() + "."))
          << m.toStdString();
    } else {
      EXPECT_TRUE(quedan.isEmpty()) << quedan.join(' ').toStdString();
      EXPECT_FALSE(m.contains("No se pudo borrar")) << m.toStdString();
    }
  }
}

}  // namespace
}  // namespace kv::net
