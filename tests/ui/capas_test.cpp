// The layer order as the sources have it: a folder includes only the folders before it, so data/ never
// reaches a window, printing/ never reaches the window layer, and an area reaches no other area.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QStringList incluidos(const QString& carpeta) {
  QStringList r;
  static const QRegularExpression incluye(R"re(#include\s+"([a-z_]+)/)re");
  QDir dir(QStringLiteral(KV_SOURCE_DIR) + "/" + carpeta);
  for (const QString& nombre : dir.entryList({"*.cpp", "*.h"}, QDir::Files)) {
    QFile f(dir.filePath(nombre));
    if (!f.open(QIODevice::ReadOnly)) continue;
    auto it = incluye.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext()) r << nombre + " -> " + it.next().captured(1);
  }
  return r;
}

TEST(Capas, CadaCarpetaIncluyeSoloLasAnteriores) {
  const QStringList capas = {"platform", "data", "net", "printing", "ui", "einvoice"};
  const QStringList areas = QString(KV_AREAS).split(',', Qt::SkipEmptyParts);
  ASSERT_FALSE(areas.isEmpty());
  for (int i = 0; i < capas.size(); ++i) {
    QStringList permitidas = capas.mid(0, i + 1);
    for (const QString& inclusion : incluidos(capas[i])) {
      const QString destino = inclusion.section(" -> ", 1);
      EXPECT_TRUE(permitidas.contains(destino)) << capas[i].toStdString() << "/" << inclusion.toStdString();
    }
  }
  ASSERT_FALSE(incluidos("data").isEmpty()) << "the sources were found";
  for (const QString& area : areas)
    for (const QString& inclusion : incluidos(area)) {
      const QString destino = inclusion.section(" -> ", 1);
      EXPECT_TRUE(capas.contains(destino) || destino == area) << area.toStdString() << "/" << inclusion.toStdString();
    }
}

}  // namespace
