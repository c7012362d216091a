// The cash drawer: its two commands byte for byte, the Windows port names, a real serial line (a
// pseudo-terminal whose other end the test reads) and a real raw print job through CUPS to a socket where the
// test listens, as a network receipt printer on port 9100 would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "cash/cajon.h"
#include "platform/puertos.h"
#include "tests/support/ajustes_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/escucha_tcp.h"

using kv::test::CarpetasAjustes;
using kv::test::Entorno;
using kv::test::EscuchaTcp;

namespace {

// Both ends of a pseudo-terminal: the program opens the slave as it would a serial port, the test reads the
// master. On Linux the master's tcgetattr answers with the slave's line settings.
class Pty {
 public:
  Pty() {
    maestro_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (maestro_ < 0 || ::grantpt(maestro_) != 0 || ::unlockpt(maestro_) != 0) return;
    esclavo_ = QString::fromLocal8Bit(::ptsname(maestro_));
  }
  ~Pty() {
    if (maestro_ >= 0) ::close(maestro_);
  }
  bool valido() const { return !esclavo_.isEmpty(); }
  const QString& esclavo() const { return esclavo_; }
  int maestro() const { return maestro_; }

  // Everything that arrives until nothing more comes for `silencio_ms`.
  QByteArray leer(int silencio_ms = 300) {
    QByteArray r;
    pollfd p{maestro_, POLLIN, 0};
    while (::poll(&p, 1, silencio_ms) > 0 && (p.revents & POLLIN)) {
      char b[64];
      const ssize_t n = ::read(maestro_, b, sizeof b);
      if (n <= 0) break;
      r.append(b, n);
    }
    return r;
  }

 private:
  int maestro_ = -1;
  QString esclavo_;
};

void puerto_cajon(Tfdm& dm, const QVariant& valor) {
  kv::ejecutar(dm.Ketrova,
               "UPDATE OR INSERT INTO CONFIGURA_POS (CFGP_ID, CFGP_VALOR) VALUES (31, ?) MATCHING (CFGP_ID)", {valor});
}

QByteArray hex(const QByteArray& b) { return b.toHex(' '); }

}  // namespace

TEST(OrdenesCajon, BytesExactos) {
  EXPECT_EQ(hex(kv::orden_cajon_serial()), "01 01 01 00 00");
  EXPECT_EQ(hex(kv::orden_cajon_impresora()), "1b 70 00 64 fa");
}

TEST(OrdenesCajon, SoloLasTresPrimerasLetrasEligenLaVia) {
  using kv::ConexionCajon;
  const std::pair<const char*, ConexionCajon> casos[] = {
      {"COM1", ConexionCajon::PuertoSerie}, {"COM12", ConexionCajon::PuertoSerie},
      {"LPT1", ConexionCajon::Impresora},   {"LPT9 lo que sea", ConexionCajon::Impresora},
      {"USB", ConexionCajon::Ninguna},      {"", ConexionCajon::Ninguna},
      {"CO", ConexionCajon::Ninguna},       {" COM1", ConexionCajon::Ninguna},
  };
  for (const auto& [valor, via] : casos) EXPECT_EQ(kv::conexion_cajon(valor), via) << valor;
}

TEST(Puertos, NombresDeWindowsADispositivos) {
  CarpetasAjustes a;
  CarpetasAjustes::escribir(a.usuario, "[Puertos]\nCOM3=/dev/ttyUSB0\n");
  CarpetasAjustes::escribir(a.sistema, "[Puertos]\nCOM3=/dev/ttyUSB9\nCOM4=/dev/ttyACM0\n");
  const std::pair<const char*, const char*> casos[] = {
      {"COM3", "/dev/ttyUSB0"},                             // the user's file before the system's
      {"com3 ", "/dev/ttyUSB0"}, {"COM4", "/dev/ttyACM0"},  // only the system's file has it
      {"COM1", "/dev/ttyS0"},    {"COM10", "/dev/ttyS9"},  {"COM0", ""}, {"COMX", ""}, {"LPT1", ""}, {"", ""},
  };
  for (const auto& [puerto, dispositivo] : casos) EXPECT_EQ(kv::dispositivo_puerto(puerto), dispositivo) << puerto;
}

TEST(CajonSerial, EnviaLaOrdenConLaLineaA1200Baudios) {
  Pty pty;
  ASSERT_TRUE(pty.valido());
  // Start from a line set up the wrong way on every count, so each setting is seen to be made.
  termios previo{};
  ASSERT_EQ(::tcgetattr(pty.maestro(), &previo), 0);
  ::cfsetispeed(&previo, B9600);
  ::cfsetospeed(&previo, B9600);
  previo.c_cflag = (previo.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
  previo.c_iflag |= IXON | IXOFF;
  ASSERT_EQ(::tcsetattr(pty.maestro(), TCSANOW, &previo), 0);

  CarpetasAjustes a;
  CarpetasAjustes::escribir(a.usuario, "[Puertos]\nCOM3=" + pty.esclavo().toLocal8Bit() + "\n");
  Entorno e;
  e.conectar();
  puerto_cajon(*e.dm, "COM3");

  ASSERT_TRUE(e.dm->protegido([] { kv::abrir_cajon("RC"); }));
  EXPECT_EQ(hex(pty.leer()), "01 01 01 00 00");

  termios t{};
  ASSERT_EQ(::tcgetattr(pty.maestro(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), speed_t(B1200));
  EXPECT_EQ(::cfgetispeed(&t), speed_t(B1200));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join('\n').toStdString();

  // The port is closed again: another program can use it and a second receipt sends again.
  ASSERT_TRUE(e.dm->protegido([] { kv::abrir_cajon("RC"); }));
  EXPECT_EQ(hex(pty.leer()), "01 01 01 00 00");
}

TEST(CajonSerial, PuertoQueNoAbreLlegaAlManejadorDeErrores) {
  CarpetasAjustes a;
  QTemporaryDir carpeta;
  const QString archivo = carpeta.filePath("no-es-un-puerto");
  {
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  CarpetasAjustes::escribir(a.usuario, "[Puertos]\nCOM5=/dev/ketrova-no-existe\nCOM6=" + archivo.toLocal8Bit() + "\n");
  Entorno e;
  e.conectar();
  const std::pair<const char*, QString> casos[] = {
      {"COM5", "No existe el puerto COM5 (/dev/ketrova-no-existe) del cajón monedero en este equipo."},
      {"COM6", "No se pudo configurar el puerto COM6 (" + archivo + ") del cajón monedero: no es un puerto serie."},
      {"COMX", "El puerto COMX del cajón monedero no corresponde a ningún dispositivo."},
  };
  for (const auto& [valor, mensaje] : casos) {
    puerto_cajon(*e.dm, valor);
    e.dialogos.limpiar_registro();
    EXPECT_FALSE(e.dm->protegido([] { kv::abrir_cajon("RC"); })) << valor;
    EXPECT_TRUE(e.dialogos.vio(mensaje)) << valor << ": " << e.dialogos.textos().join('\n').toStdString();
  }
  EXPECT_EQ(QFile(archivo).size(), 0);  // a file that is not a port gets nothing written
}

TEST(Cajon, SinCajonNoHaceNadaNiDiceNada) {
  Entorno e;
  e.conectar();
  e.inst.escribir_archivo("impresoras.cfg", "1,ketrova-cola-que-no-existe\r\n");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM CONFIGURA_POS WHERE CFGP_ID = 31");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 61 AND PREF_PRE = 'RC'");
  EXPECT_TRUE(e.dm->protegido([] { kv::abrir_cajon("RC"); })) << "sin fila 31";
  for (const QVariant& valor :
       {QVariant("USB"), QVariant(""), QVariant(QMetaType(QMetaType::QString)), QVariant("LPT1")}) {
    puerto_cajon(*e.dm, valor);
    EXPECT_TRUE(e.dm->protegido([] { kv::abrir_cajon("RC"); })) << valor.toString().toStdString();
  }
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join('\n').toStdString();
}

// --- through CUPS -------------------------------------------------------------------------------------------

namespace {

bool hay_cups() { return !qEnvironmentVariableIsEmpty("KETROVA_CUPS"); }

// A raw queue of the test's own whose device is the test's listener; removed at the end.
class ColaCruda {
 public:
  ColaCruda()
      : nombre("kvcajon_" + QUuid::createUuid().toString(QUuid::Id128).left(16)),
        descripcion("Cajon de prueba " + nombre.mid(8)) {
    if (!escucha.ok()) return;
    QProcess p;
    p.start("lpadmin", {"-p", nombre, "-E", "-v", QStringLiteral("socket://127.0.0.1:%1").arg(escucha.puerto()), "-D",
                        descripcion});
    creada = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    error = QString::fromLocal8Bit(p.readAllStandardError());
  }
  ~ColaCruda() {
    if (!creada) return;
    QProcess p;
    p.start("lpadmin", {"-x", nombre});
    p.waitForFinished(30000);
  }

  // Jobs the queue has ever taken, finished ones included: title and format.
  std::vector<std::pair<QString, QString>> trabajos() const {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nombre.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<QString, QString>> r;
    for (int i = 0; i < n; ++i) r.emplace_back(QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format));
    cupsFreeJobs(n, jobs);
    return r;
  }

  const QString nombre;
  const QString descripcion;  // what people call the printer, as "impresoras.cfg" may name it
  EscuchaTcp escucha;
  bool creada = false;
  QString error;
};

void formato_recibo(Tfdm& dm, const QString& prefijo, const QVariant& impresora) {
  kv::ejecutar(dm.Ketrova,
               "UPDATE OR INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE) VALUES (61, ?, ?) "
               "MATCHING (TIDO_COD, PREF_PRE)",
               {prefijo, impresora});
}

}  // namespace

TEST(CajonImpresora, TrabajoCrudoAbreCajonALaImpresoraDelRecibo) {
  if (!hay_cups()) GTEST_SKIP() << "Sin CUPS de pruebas (KETROVA_CUPS)";
  ColaCruda cola;
  ASSERT_TRUE(cola.creada) << cola.error.toStdString();
  Entorno e;
  e.conectar();
  e.inst.escribir_archivo("impresoras.cfg", "4,otra\r\n7," + cola.nombre.toUtf8() + "\r\n");
  kv::ejecutar(e.dm->Ketrova, "DELETE FROM FORMATOS WHERE TIDO_COD = 61");
  formato_recibo(*e.dm, "RCA", "7");
  formato_recibo(*e.dm, "0000", "7");  // the default layout is no fall-back for a receipt prefix without one
  formato_recibo(*e.dm, "RCN", "");
  puerto_cajon(*e.dm, "LPT1");

  for (const char* sin_formato : {"RC", "RCN"}) {
    EXPECT_TRUE(e.dm->protegido([p = QString(sin_formato)] { kv::abrir_cajon(p); })) << sin_formato;
    EXPECT_TRUE(cola.trabajos().empty()) << sin_formato;
  }

  // The printer as "impresoras.cfg" names it: the queue's own name, or its description as the print engine
  // matches it (the drawer once took the description for a queue name and sent nothing).
  e.inst.escribir_archivo("impresoras.cfg",
                          "4,otra\r\n7," + cola.nombre.toUtf8() + "\r\n8," + cola.descripcion.toUtf8() + "\r\n");
  formato_recibo(*e.dm, "RCD", "8");
  for (const char* prefijo : {"RCA", "RCD"}) {
    SCOPED_TRACE(prefijo);
    ASSERT_TRUE(e.dm->protegido([p = QString(prefijo)] { kv::abrir_cajon(p); }));
    const auto recibido = cola.escucha.recibir();
    ASSERT_TRUE(recibido.has_value()) << "la impresora no recibió nada";
    EXPECT_EQ(hex(*recibido), "1b 70 00 64 fa");
  }
  const auto trabajos = cola.trabajos();
  ASSERT_EQ(trabajos.size(), 2u);
  for (const auto& [titulo, formato] : trabajos) {
    EXPECT_EQ(titulo, "abre cajon");
    EXPECT_EQ(formato, CUPS_FORMAT_RAW);
  }
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join('\n').toStdString();
}

// Runs with or without CUPS: an unknown queue and a missing spooler are both a printer that does not open.
TEST(CajonImpresora, ImpresoraQueNoAbreNoEnviaNiDiceNada) {
  Entorno e;
  e.conectar();
  e.inst.escribir_archivo("impresoras.cfg", "7,ketrova_cola_que_no_existe\r\n");
  formato_recibo(*e.dm, "RCA", "7");
  puerto_cajon(*e.dm, "LPT1");
  EXPECT_TRUE(e.dm->protegido([] { kv::abrir_cajon("RCA"); }));
  EXPECT_FALSE(kv::enviar_impresora("ketrova_cola_que_no_existe", "abre cajon", kv::orden_cajon_impresora()));
  EXPECT_TRUE(e.dialogos.registro().empty()) << e.dialogos.textos().join('\n').toStdString();
}
