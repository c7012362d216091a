// What every route sends for every kind of document, on the demo's documents, against stored golden files
// (tests/einvoice/oro/peticiones/<route>_<kind>.txt): the HTTPS requests of the web providers with their request
// line, header lines and body, the provider module's calls with their arguments, the files the text-file and
// SFTP routes write. An answer that accepts the document runs every step of the route. With KV_ORO_RECIBIDOS set
// to a folder, what each case sent is written there too, for reading against the provider's layout.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/einvoice/demo_fe.h"

namespace {

using kv::test::CasoFe;

QString ruta_oro(const CasoFe& c) {
  return QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/peticiones/") +
         QString::fromStdString(kv::test::nombre_caso(c)) + ".txt";
}

class PeticionesOro : public ::testing::TestWithParam<CasoFe> {};

TEST_P(PeticionesOro, ComoSuCopiaDeOro) {
  const CasoFe c = GetParam();
  kv::test::DemoFe d;
  d.preparar(c);
  d.aceptar(c);
  d.enviar(c);
  const QByteArray obtenido = d.salida(c);
  if (const QString carpeta = qEnvironmentVariable("KV_ORO_RECIBIDOS"); !carpeta.isEmpty()) {
    QDir().mkpath(carpeta);
    QFile f(QDir(carpeta).filePath(QFileInfo(ruta_oro(c)).fileName()));
    if (f.open(QIODevice::WriteOnly)) f.write(obtenido);
    QFile m(QDir(carpeta).filePath(QFileInfo(ruta_oro(c)).completeBaseName() + ".mensajes"));
    if (m.open(QIODevice::WriteOnly)) m.write((d.mensajes + d.avisos + d.e.dialogos.textos()).join("\n").toUtf8());
  }
  QFile oro(ruta_oro(c));
  ASSERT_TRUE(oro.open(QIODevice::ReadOnly)) << ruta_oro(c).toStdString();
  EXPECT_EQ(obtenido, oro.readAll()) << d.mensajes.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(RutasPorClase, PeticionesOro, ::testing::ValuesIn(kv::test::casos_fe()),
                         [](const ::testing::TestParamInfo<CasoFe>& i) { return kv::test::nombre_caso(i.param); });

}  // namespace
