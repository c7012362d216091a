/*
 * Holds what a test produced against a stored file of expected bytes, which one environment
 * variable can have rewritten first. Both comparers fetch that file through oro and stop at once
 * when it is empty. XML must then match byte for byte and pass an external xmllint process; JSON
 * is parsed on both sides and compared as ordered values, so its spacing may differ.
 */
#include "tests/support/oro_fe.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace kv::test {

QByteArray oro(const QString& nombre, const QByteArray& obtenido) {
  const QString ruta = QStringLiteral(KV_SOURCE_DIR "/tests/einvoice/oro/") + nombre;
  if (qEnvironmentVariableIsSet("KV_ORO_NUEVO") && !obtenido.isEmpty()) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write(obtenido);
  }
  // The writing QFile above has closed, and so flushed, at the end of its block, so a rewriting
  // run reads its new bytes back from disk.
  QFile f(ruta);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "sin copia de oro " << nombre.toStdString();
  return f.readAll();
}

QString xmllint(const QByteArray& xml) {
  QProcess p;
  p.start("xmllint", {"--noout", "-"});
  p.write(xml);
  // xmllint reads standard input to its end; left open, it would wait until the 30 s limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) return QStringLiteral("xmllint no terminó: ") + p.errorString();
  const QString quejas = QString::fromUtf8(p.readAllStandardError());
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return quejas.isEmpty() ? QStringLiteral("xmllint salió con %1").arg(p.exitCode()) : quejas;
  // Warnings printed with exit code 0 come back too, so comparar_xml asks for a silent run.
  return quejas;
}

void comparar_xml(const QString& nombre, const QByteArray& obtenido) {
  const QByteArray esperado = oro(nombre, obtenido);
  ASSERT_FALSE(esperado.isEmpty()) << nombre.toStdString();
  EXPECT_EQ(obtenido, esperado) << nombre.toStdString() << "\n" << obtenido.constData();
  EXPECT_EQ(xmllint(obtenido), "") << nombre.toStdString();
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
}

void comparar_json(const QString& nombre, const QByteArray& obtenido) {
  const QByteArray esperado = oro(nombre, obtenido);
  ASSERT_FALSE(esperado.isEmpty()) << nombre.toStdString();
  // The last argument turns exceptions off: bad JSON gives a discarded value, which the asserts
  // below report.
  const auto a = nlohmann::ordered_json::parse(obtenido.begin(), obtenido.end(), nullptr, false);
  const auto b = nlohmann::ordered_json::parse(esperado.begin(), esperado.end(), nullptr, false);
  ASSERT_FALSE(a.is_discarded()) << obtenido.constData();
  ASSERT_FALSE(b.is_discarded()) << nombre.toStdString();
  // ordered_json compares members in order: a member out of place is a difference.
  EXPECT_EQ(a, b) << nombre.toStdString() << "\n" << obtenido.constData();
  EXPECT_EQ(obtenido.count("\r\n"), obtenido.count("\n")) << nombre.toStdString();
}

bool igual(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  // Must come before the type check: 3000 parses as an integer and 3000.00 as floating point, two
  // different types.
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !igual(*i, *j)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!igual(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace kv::test
