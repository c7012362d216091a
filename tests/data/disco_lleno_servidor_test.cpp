// The counter receipt's F2 with the company database on a disk that fills, on the Firebird server: the cashier reads
// that there is no room left on the server's disk and that nothing was stored (not that the file is missing), nothing
// of the receipt is stored, and once room is made the same session stores it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/data/recibo_caja_prueba.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_firebird_propio.h"

using kv::test::Entorno;
using kv::test::InstalacionPrueba;
using kv::test::ReciboCajaPrueba;

namespace {

// A small file system of its own (tmpfs) mounted over a folder, with the folder's files copied in: the disk the
// company database fills. Unmounted when it ends, the folder's own files as they were.
class DiscoPequeno {
 public:
  DiscoPequeno(const QString& carpeta, qint64 bytes) : carpeta_(carpeta) {
    struct stat st {};
    if (::stat(carpeta.toLocal8Bit().constData(), &st) != 0) {
      error_ = "no existe " + carpeta;
      return;
    }
    const QDir d(carpeta);
    const QString aparte = carpeta + ".aparte";
    QDir().mkpath(aparte);
    const QStringList archivos = d.entryList(QDir::Files);
    for (const QString& a : archivos) QFile::rename(d.filePath(a), aparte + "/" + a);
    const QByteArray opciones = QString("size=%1,mode=%2,uid=%3,gid=%4")
                                    .arg(bytes)
                                    .arg(st.st_mode & 07777, 0, 8)
                                    .arg(st.st_uid)
                                    .arg(st.st_gid)
                                    .toLatin1();
    if (::mount("tmpfs", carpeta.toLocal8Bit().constData(), "tmpfs", 0, opciones.constData()) != 0) {
      error_ = QString("no se pudo montar un tmpfs en %1: %2").arg(carpeta, QString::fromLocal8Bit(strerror(errno)));
    } else {
      montado_ = true;
    }
    for (const QString& a : archivos) {
      struct stat sa {};
      const QString origen = aparte + "/" + a, destino = d.filePath(a);
      ::stat(origen.toLocal8Bit().constData(), &sa);
      if (montado_) {
        QFile::copy(origen, destino);
        if (::chown(destino.toLocal8Bit().constData(), sa.st_uid, sa.st_gid) != 0 ||
            ::chmod(destino.toLocal8Bit().constData(), sa.st_mode & 07777) != 0)
          error_ = "no se pudo entregar " + destino;
        QFile::remove(origen);
      } else {
        QFile::rename(origen, destino);
      }
    }
    QDir().rmdir(aparte);
  }
  ~DiscoPequeno() {
    // Lazily: the server may hold the database file a moment longer.
    if (montado_) ::umount2(carpeta_.toLocal8Bit().constData(), MNT_DETACH);
  }
  DiscoPequeno(const DiscoPequeno&) = delete;
  DiscoPequeno& operator=(const DiscoPequeno&) = delete;

  const QString& error() const { return error_; }

  // Fills what is left of the disk with a file of its own; false when it could not be written.
  bool llenar() {
    QFile f(QDir(carpeta_).filePath("lastre"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bloque(4096, 'x');
    while (f.write(bloque) == bloque.size() && f.flush()) {
    }
    f.close();
    return f.size() > 0;
  }
  void vaciar() { QFile::remove(QDir(carpeta_).filePath("lastre")); }

 private:
  QString carpeta_;
  QString error_;
  bool montado_ = false;
};

class DiscoLleno : public ::testing::Test {
 protected:
  void SetUp() override {
    KV_REQUIERE_SERVIDOR();
    if (::geteuid() != 0) GTEST_SKIP() << "montar el disco pequeño necesita root";
    // A server of the test's own: the run's serves every other test, and a full disk is a fault the engine may not
    // live through.
    servidor = std::make_unique<kv::test::ServidorFirebirdPropio>();
    const QByteArray de_la_corrida = qgetenv("KETROVA_FBSERVER");
    qputenv("KETROVA_FBSERVER", servidor->servidor().toUtf8());
    e = std::make_unique<Entorno>(InstalacionPrueba::Modo::Servidor);
    qputenv("KETROVA_FBSERVER", de_la_corrida);
    const QString carpeta = e->inst.directorio() + "/datos/001";
    // the database and a few megabytes: the ballast takes what is left once the invoices are in
    disco = std::make_unique<DiscoPequeno>(carpeta, QFileInfo(carpeta + "/ketrova.fdb").size() + (8 << 20));
    ASSERT_TRUE(disco->error().isEmpty()) << disco->error().toStdString();
    e->conectar("CAJERO");
    kv::crear_modulos_datos(e->dm.get());
  }

  void TearDown() override {
    disco.reset();
    e.reset();
    servidor.reset();
  }

  QVariant uno(const QString& sql, const QVariantList& p = {}) { return kv::valor_unico(e->dm->Ketrova, sql, p); }

  QStringList huella() {
    QStringList h;
    for (const char* sql :
         {"SELECT COUNT(*) FROM RECIBOS_CAJA", "SELECT COUNT(*) FROM RECIBOS_CAJA_PAGO",
          "SELECT COUNT(*) FROM RECIBOS_CAJA_DETALLE", "SELECT LIST(FACT_ID || ':' || FACT_RECIBIDO) FROM FACTURAS",
          "SELECT COUNT(*) FROM MOVIMIENTO_CLIENTES WHERE MVCL_TIPOMOV = 61", "SELECT COUNT(*) FROM CONTABILIZACION",
          "SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO", "SELECT COUNT(*) FROM DOCUMENTOS_PAGO_CAJA",
          "SELECT LIST(PREF_PRE || ':' || PREF_ACTUAL) FROM PREFIJOS WHERE TIDO_COD = 61"})
      h << kv::texto_valor(uno(sql));
    return h;
  }

  std::unique_ptr<kv::test::ServidorFirebirdPropio> servidor;
  std::unique_ptr<Entorno> e;
  std::unique_ptr<DiscoPequeno> disco;
};

TEST_F(DiscoLleno, ElReciboNoSeGrabaYSeDiceQueNoHayEspacio) {
  constexpr int kFacturas = 200;
  {
    kv::Transaction t(e->dm->Ketrova);
    for (int i = 0; i < kFacturas; ++i)
      kv::ejecutar(t,
                   "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, FACT_FECHA, TERC_NIT, FACT_NOMCLIENTE, "
                   "COBR_COD, FACT_TOTAL) VALUES (?, 'FV', ?, CURRENT_DATE - 1, '222222222222', 'CONSUMIDOR FINAL', 1, "
                   "10000.50)",
                   {50000 + i, kv::complete_numero_n(QString::number(50000 + i), 8)});
    t.commit();
  }
  // The disk full, then the database's own free pages taken by documents of an article until the engine finds no
  // room to grow: what is left is only what a page half used still holds. Each document fits in a data page, as a
  // desk's rows do: the engine (Firebird 3.0) crashes when a write that fails for want of space is of a blob
  // larger than a page.
  ASSERT_TRUE(disco->llenar());
  bool lleno = false;
  for (int i = 0; i < 20000 && !lleno; ++i) {
    QByteArray pieza(1500, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(pieza.data()), pieza.size() / 4);
    try {
      kv::ejecutar(e->dm->Ketrova,
                   "INSERT INTO ARTICULO_DOCUMENTOS (ARTI_COD, ARDO_ITEM, ARDO_ARCHIVO, ARDO_NOMBRE) VALUES ('1001', "
                   "?, ?, 'LASTRE')",
                   {100000 + i, pieza});
    } catch (const kv::DbError& err) {
      ASSERT_TRUE(err.es_disco_lleno()) << err.what();
      lleno = true;
    }
  }
  ASSERT_TRUE(lleno);
  // Receipts are stored until the database needs a page the disk has no room for: that F2 is the one tried.
  std::unique_ptr<ReciboCajaPrueba> r;
  QStringList antes;
  int guardados = 0;
  for (int i = 0; i < kFacturas; ++i) {
    r = std::make_unique<ReciboCajaPrueba>("RC", 1);
    ASSERT_TRUE(r->factura("FV", kv::complete_numero_n(QString::number(50000 + i), 8)));
    e->dialogos.limpiar_registro();
    antes = huella();
    try {
      if (r->grabar() > 0) ++guardados;
    } catch (const kv::Abortar&) {
    }
    if (!e->dialogos.textos().isEmpty()) break;
  }
  ASSERT_EQ(e->dialogos.textos().size(), 1) << guardados << " recibos grabados y el disco no se llenó";
  const QString visto = e->dialogos.textos().front();
  const QString base = e->inst.directorio() + "/datos/001/ketrova.fdb";
  EXPECT_TRUE(visto.startsWith("No queda espacio en el disco del servidor para la base de datos " + base +
                               ": no se grabó nada. Libere espacio en ese disco e intente de nuevo. I/O error"))
      << visto.toStdString();
  EXPECT_TRUE(visto.contains("No space left on device")) << visto.toStdString();
  EXPECT_FALSE(visto.contains("No se encontró")) << visto.toStdString();
  EXPECT_EQ(huella(), antes) << "half stored";

  // Room again: the same session stores the same receipt, whole.
  disco->vaciar();
  e->dialogos.limpiar_registro();
  const int id = r->grabar();
  EXPECT_GT(id, 0) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_TRUE(e->dialogos.textos().isEmpty()) << e->dialogos.textos().join(" | ").toStdString();
  EXPECT_EQ(uno("SELECT COUNT(*) FROM RECIBOS_CAJA").toInt(), antes[0].toInt() + 1);
  EXPECT_EQ(uno("SELECT NUMOK FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id}).toString(), "S");
  EXPECT_EQ(uno("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 61 AND ENCO_IDREF = ?", {id}).toInt(),
            1);
}

}  // namespace
