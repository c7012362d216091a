/*
 * Finds one key by reading the settings files again on each call, folder by folder, with no cache;
 * an edited file therefore counts from the next call.
 */
#include "platform/ajustes.h"

#include <QStandardPaths>
#include <QStringConverter>
#include <QStringList>

#include "platform/archivos_cfg.h"

namespace kv {

namespace {

constexpr auto kArchivoAjustes = "KVO/Ketrova2026.conf";

// Stateless makes a sequence cut off at the end count as an error. Example: the bytes 41 F1 6F are
// not valid UTF-8, so they are read as Latin-1, "Año".
QString decodificar_ajustes(const QByteArray& texto) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString r = utf8.decode(texto);
  if (!utf8.hasError()) return r;
  return QString::fromLatin1(texto);
}

bool es_general(const QString& grupo) { return grupo.isEmpty() || grupo.compare(u"General") == 0; }

// The size test keeps a lone quote from counting as both ends. A backslash is dropped and the
// character after it kept, whatever it is; one at the very end stays.
QString sin_comillas(const QString& valor) {
  if (valor.size() < 2 || !valor.startsWith(u'"') || !valor.endsWith(u'"')) return valor;
  QString r;
  const QString dentro = valor.mid(1, valor.size() - 2);
  for (qsizetype i = 0; i < dentro.size(); ++i) {
    if (dentro[i] == u'\\' && i + 1 < dentro.size()) ++i;
    r += dentro[i];
  }
  return r;
}

}  // namespace

QString valor_en_ajustes(const QByteArray& texto, const QString& grupo, const QString& clave) {
  const bool buscar_general = es_general(grupo);
  QString actual;
  QString valor;
  for (QString linea : decodificar_ajustes(texto).split(u'\n')) {
    linea = linea.trimmed();
    if (linea.isEmpty() || linea.startsWith(u';') || linea.startsWith(u'#')) continue;
    if (linea.startsWith(u'[') && linea.endsWith(u']')) {
      actual = linea.mid(1, linea.size() - 2).trimmed();
      continue;
    }
    const qsizetype igual = linea.indexOf(u'=');
    // Skips lines without "=" and lines with nothing before it.
    if (igual <= 0) continue;
    const bool en_grupo = buscar_general ? es_general(actual) : actual == grupo;
    if (en_grupo && linea.left(igual).trimmed() == clave) valor = sin_comillas(linea.mid(igual + 1).trimmed());
  }
  return valor;
}

QString leer_ajuste(const QString& grupo, const QString& clave) {
  const QStringList carpetas = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
  for (const QString& carpeta : carpetas) {
    if (carpeta.isEmpty()) continue;
    const auto texto = leer_archivo_instalacion(carpeta + u'/' + QLatin1String(kArchivoAjustes));
    if (!texto) continue;
    QString valor = valor_en_ajustes(*texto, grupo, clave);
    // An empty value counts as absent: "COM3=" in the user's file lets a system file's value
    // through.
    if (!valor.isEmpty()) return valor;
  }
  return {};
}

}  // namespace kv
