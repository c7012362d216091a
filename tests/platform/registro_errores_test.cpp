#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/registro_errores.h"
#include "tests/support/archivos.h"

using kv::test::leer;

namespace {

TEST(RegistroErrores, CadaLlamadaAgregaUnaLineaConFechaHoraUsuarioYMensaje) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("ERRORES.TXT");
  ASSERT_FALSE(QFile::exists(ruta));

  kv::registrar_error(dir.path(), "", "Your user name and password are not defined",
                      QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
  kv::registrar_error(dir.path(), "CAJERO1", "violation of FOREIGN KEY, tabla \"RECIBOS\"\nlinea dos",
                      QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));

  EXPECT_EQ(leer(ruta),
            "2026/03/04,09:05:07,,Your user name and password are not defined\n"
            "2026/12/31,23:59:58,CAJERO1,violation of FOREIGN KEY, tabla \"RECIBOS\"\nlinea dos\n");
}

// The log may carry what a user typed; it was once created readable by every local account.
TEST(RegistroErrores, ElArchivoNuevoEsSoloDelDuenoYSuGrupo) {
  QTemporaryDir dir;
  const mode_t antes = ::umask(0);
  kv::registrar_error(dir.path(), "CAJERO1", "mensaje", QDateTime::currentDateTime());
  ::umask(antes);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("ERRORES.TXT")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

mode_t modo(const QString& ruta) {
  struct stat st {};
  return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode : 0;
}

// A FIFO in the log's place held the desk at its first error: opening it for writing waits for a reader, and
// a reader that never reads fills it. Only a regular file is written; the error is still shown.
TEST(RegistroErrores, UnFifoEnSuLugarNoDetieneElPuesto) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("ERRORES.TXT");
  const QByteArray local = QFile::encodeName(ruta);
  ASSERT_EQ(::mkfifo(local.constData(), 0660), 0);
  for (bool con_lector : {false, true}) {
    SCOPED_TRACE(con_lector ? "con un lector que no lee" : "sin lector");
    const int lector = con_lector ? ::open(local.constData(), O_RDONLY | O_NONBLOCK) : -1;
    auto escritura = std::async(std::launch::async, [&] {
      // Far more than a pipe holds.
      for (int i = 0; i < 2000; ++i)
        kv::registrar_error(dir.path(), "CAJERO1", QString(200, u'x'), QDateTime::currentDateTime());
    });
    const bool volvio = escritura.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A blocked writer is let go so the test can end: a reader that drains the FIFO.
    const int drenaje = ::open(local.constData(), O_RDONLY | O_NONBLOCK);
    char bloque[65536];
    while (!volvio && escritura.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      [[maybe_unused]] const ssize_t n = ::read(drenaje, bloque, sizeof bloque);
    }
    ::close(drenaje);
    if (lector >= 0) ::close(lector);
    EXPECT_TRUE(volvio) << "registrar_error quedó detenido en la FIFO";
  }
  EXPECT_TRUE(S_ISFIFO(modo(ruta)));
}

// A log an older version left readable by every account is narrowed to its owner and group, as the secrets
// file is narrowed to its owner; what it held stays.
TEST(RegistroErrores, UnArchivoAbiertoAOtrosSeCierraAlDuenoYSuGrupo) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("ERRORES.TXT");
  struct Caso {
    mode_t antes;
    mode_t despues;
  };
  for (const Caso& c : {Caso{0644, 0640}, Caso{0666, 0660}, Caso{0600, 0600}, Caso{0660, 0660}}) {
    SCOPED_TRACE(c.antes);
    {
      QFile f(ruta);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("linea anterior\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), c.antes), 0);
    kv::registrar_error(dir.path(), "CAJERO1", "mensaje", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(modo(ruta) & 0777, c.despues);
    EXPECT_EQ(leer(ruta), "linea anterior\n2026/01/02,03:04:05,CAJERO1,mensaje\n");
  }
}

TEST(RegistroErrores, AgregaAUnArchivoExistenteEnUtf8) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath("ERRORES.TXT");
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linea anterior\n");
  }
  kv::registrar_error(dir.path(), "ÑOÑO", "Código inválido", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(leer(ruta),
            QByteArray("linea anterior\n") + QStringLiteral("2026/01/02,03:04:05,ÑOÑO,Código inválido\n").toUtf8());
}

TEST(RegistroMensajesFe, FechaHoraYMensajeEnErroresFe) {
  QTemporaryDir dir;
  const mode_t antes = ::umask(0);
  kv::registrar_mensaje_fe(dir.path(), "Factura no validada, código 99", QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
  ::umask(antes);
  kv::registrar_mensaje_fe(dir.path(), "segunda", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
  EXPECT_EQ(
      leer(dir.filePath("ERRORESFE.TXT")),
      QStringLiteral("2026/03/04,09:05:07,Factura no validada, código 99\n2026/12/31,23:59:58,segunda\n").toUtf8());
  EXPECT_FALSE(QFile::exists(dir.filePath("ERRORES.TXT")));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("ERRORESFE.TXT")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

// A FIFO nobody reads, put where a log goes, must not hang the desk that reports an error.
TEST(RegistroErrores, UnFifoEnLugarDelRegistroNoDetieneAlEquipo) {
  const std::vector<std::pair<const char*, std::function<void(const QString&)>>> registros = {
      {"ERRORES.TXT", [](const QString& d) { kv::registrar_error(d, "CAJERO1", "x", QDateTime::currentDateTime()); }},
      {"ERRORESFE.TXT", [](const QString& d) { kv::registrar_mensaje_fe(d, "x", QDateTime::currentDateTime()); }},
  };
  for (const auto& [archivo, registrar] : registros) {
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(archivo)).constData(), 0660), 0);
    const auto inicio = std::chrono::steady_clock::now();
    registrar(dir.path());
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2)) << archivo;
  }
}

}  // namespace
