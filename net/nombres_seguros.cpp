/*
 * Turns names from outside into file names and paths that stay under a folder the caller chose.
 * One reduction does the cleaning, and the two path builders use it differently: one joins the
 * cleaned name, the other refuses any part that cleaning would change. Failure is told differently
 * too, by ErrorRed in the first and by an empty path in the second.
 */
#include "net/nombres_seguros.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "net/error_red.h"

namespace kv::net {

namespace {

// The extension does not matter: "nul.txt" is reserved, "null.txt" is not.
bool es_reservado(const QString& nombre) {
  static const QRegularExpression dispositivo(R"(^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\..*)?$)",
                                              QRegularExpression::CaseInsensitiveOption);
  return dispositivo.match(nombre).hasMatch();
}

bool es_prohibido(QChar c) {
  if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  // Format characters (right-to-left override, zero-width joiners) make a name read as another.
  const auto categoria = c.category();
  if (categoria == QChar::Other_Control || categoria == QChar::Other_Format) return true;
  return QStringLiteral("<>:\"|?*").contains(c);
}

// The first n characters, one fewer when the cut would split a surrogate pair.
QString cortar(const QString& texto, qsizetype n) {
  if (n > 0 && n < texto.size() && texto[n - 1].isHighSurrogate()) --n;
  return texto.left(n);
}

}  // namespace

QString nombre_seguro(const QString& texto, int largo_maximo) {
  // A text that ends in a separator has an empty last part and so gives no name.
  QString nombre = texto.section(QRegularExpression(R"([/\\])"), -1);
  for (QChar& c : nombre) {
    if (es_prohibido(c)) c = u'_';
  }
  qsizetype inicio = 0;
  while (inicio < nombre.size() && (nombre[inicio] == u'.' || nombre[inicio].isSpace() || nombre[inicio] == u'-'))
    ++inicio;
  qsizetype fin = nombre.size();
  while (fin > inicio && (nombre[fin - 1] == u'.' || nombre[fin - 1].isSpace())) --fin;
  nombre = nombre.mid(inicio, fin - inicio);
  if (nombre.isEmpty()) return {};
  // Tested after trimming, which can uncover a device name: ".CON" becomes "CON" and then "_CON".
  if (es_reservado(nombre)) nombre.prepend(u'_');

  if (nombre.size() > largo_maximo) {
    const qsizetype punto = nombre.lastIndexOf(u'.');
    const qsizetype largo_ext = punto > 0 ? nombre.size() - punto : 0;
    // The extension counts its dot. With a limit of 100, a 120-character name ending in ".pdf"
    // keeps its first 96 characters and those 4.
    const bool con_ext = largo_ext > 0 && largo_ext <= 10 && largo_ext < largo_maximo;
    nombre =
        cortar(nombre, con_ext ? largo_maximo - largo_ext : largo_maximo) + (con_ext ? nombre.mid(punto) : QString());
  }
  return nombre;
}

QString ruta_segura(const QString& carpeta, const QString& nombre) {
  const QString limpio = nombre_seguro(nombre);
  if (limpio.isEmpty()) throw ErrorRed("El nombre de archivo \"" + nombre.left(80) + "\" no es válido.");
  const QString ruta = QDir(carpeta).filePath(limpio);
  // Checked on the final path, since a link here would send the write to its target.
  if (QFileInfo(ruta).isSymLink())
    throw ErrorRed("El archivo " + ruta + " es un enlace simbólico; no se escribe en él.");
  return ruta;
}

QString ruta_en_instalacion(const QString& dir, const QString& relativa, bool crear) {
  // An empty dir would make the path start at the root.
  if (dir.isEmpty()) return {};
  const QStringList partes = relativa.split(QRegularExpression(R"([/\\])"), Qt::SkipEmptyParts);
  if (partes.isEmpty()) return {};
  QString ruta = dir;
  for (qsizetype i = 0; i < partes.size(); ++i) {
    const QString& parte = partes[i];
    // Cleaning changes "C:" to "C_", so a drive is refused, as is a part over 100 characters.
    if (parte == u"." || parte == u".." || nombre_seguro(parte) != parte) return {};
    QString elegida = parte;
    const bool ultima = i + 1 == partes.size();
    // An existing entry of another case is the same one (the original ran on a case-blind file system).
    const QStringList existentes = QDir(ruta).entryList(ultima ? QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot
                                                               : QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : existentes) {
      if (e.compare(parte, Qt::CaseInsensitive) == 0) {
        elegida = e;
        break;
      }
    }
    ruta += u'/' + elegida;
    // Folders are made one level at a time, each inside the one settled by the previous turn; the
    // last part is never created.
    if (!ultima && crear && !QFileInfo(ruta).isDir() && !QDir().mkdir(ruta)) return {};
  }
  return ruta;
}

}  // namespace kv::net
