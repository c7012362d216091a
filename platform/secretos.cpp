#include "platform/secretos.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archivos_cfg.h"
#include "platform/instalacion.h"

namespace kv {

namespace {

[[noreturn]] void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

QString nombre_dato(const QString& seccion, const QString& clave) {
  return "el dato protegido " + clave.trimmed() + " de la sección [" + seccion.trimmed() + "]";
}

// The file's text. It is read as the other installation files are (Latin-1, the desks' ANSI code page); a file
// that is valid UTF-8 and holds a character beyond ASCII was written in UTF-8 (by an editor, or by an earlier
// version of this program) and is read so. A Latin-1 text is valid UTF-8 only by accident ("Ã±"), which the
// writer below avoids.
QString decodificar_secretos(const QByteArray& datos) {
  const bool ascii = std::all_of(datos.begin(), datos.end(), [](char c) { return uchar(c) < 0x80; });
  if (!ascii) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(datos);
    if (!utf8.hasError()) return texto;
  }
  return QString::fromLatin1(datos);
}

// Latin-1 when the text reads back the same from it; UTF-8 otherwise (a character beyond Latin-1).
QByteArray codificar(const QString& texto) {
  const QByteArray latin1 = texto.toLatin1();
  return decodificar_secretos(latin1) == texto ? latin1 : texto.toUtf8();
}

// A value holding control characters was not written as text of the file's encoding (a "€" of the ANSI
// code page, a file in UTF-16): using it would send a wrong secret without a word.
bool legible(const QString& valor) {
  return std::none_of(valor.begin(), valor.end(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD;
  });
}

// Lines as stored, each without its line end; a missing file gives none. A file that is there and cannot be
// read throws, naming the value asked for and why (`accion` is "leer" or "guardar").
QStringList leer_lineas(const QString& ruta, const QString& dato, const char* accion) {
  if (ruta.isEmpty()) return {};
  const QByteArray local = QFile::encodeName(ruta);
  struct stat info {};
  if (::stat(local.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 &&
      info.st_uid == ::geteuid())
    ::chmod(local.constData(), 0600);

  // A FIFO or a device in its place would hang or never end; nothing but a small regular file is read.
  QString motivo;
  const auto datos = leer_archivo_instalacion(ruta, &motivo);
  if (!datos) {
    if (motivo.isEmpty()) return {};
    fallar(QStringLiteral("No se pudo %1 %2: el archivo %3 %4.").arg(QLatin1String(accion), dato, ruta, motivo));
  }
  QStringList lineas = decodificar_secretos(*datos).split(u'\n');
  if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  for (QString& linea : lineas) {
    if (linea.endsWith(u'\r')) linea.chop(1);
  }
  return lineas;
}

bool es_seccion(const QString& linea, QString* nombre) {
  const QString t = linea.trimmed();
  if (!t.startsWith(u'[') || !t.endsWith(u']')) return false;
  *nombre = t.mid(1, t.size() - 2).trimmed();
  return true;
}

// Splits "key=value"; comments (";" or "#") and lines without "=" are no entries.
bool es_entrada(const QString& linea, QString* clave, QString* valor) {
  const QString t = linea.trimmed();
  if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) return false;
  const qsizetype igual = t.indexOf(u'=');
  if (igual <= 0) return false;
  *clave = t.left(igual).trimmed();
  *valor = t.mid(igual + 1).trimmed();
  return true;
}

bool iguales(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void escribir_protegido(const QString& ruta, const QByteArray& contenido) {
  const QByteArray destino = QFile::encodeName(ruta);
  QByteArray plantilla = destino + ".XXXXXX";
  // mkstemp creates the file with mode 0600 before a single byte is in it.
  const int fd = ::mkstemp(plantilla.data());
  if (fd < 0) fallar("No se pudo crear el archivo de datos protegidos " + ruta);
  bool bien = true;
  for (qsizetype escrito = 0; bien && escrito < contenido.size();) {
    const ssize_t n = ::write(fd, contenido.constData() + escrito, contenido.size() - escrito);
    if (n <= 0) bien = false;
    escrito += n;
  }
  bien = bien && ::fsync(fd) == 0;
  bien = ::close(fd) == 0 && bien;
  if (!bien || ::rename(plantilla.constData(), destino.constData()) != 0) {
    ::unlink(plantilla.constData());
    fallar("No se pudo escribir el archivo de datos protegidos " + ruta);
  }
}

std::mutex& mutex_marcados() {
  static std::mutex m;
  return m;
}

// Longest first, so a secret that contains another is blanked whole.
struct MasLargoPrimero {
  bool operator()(const QString& a, const QString& b) const {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  }
};

std::set<QString, MasLargoPrimero>& marcados() {
  static std::set<QString, MasLargoPrimero> valores;
  return valores;
}

}  // namespace

QString Secretos::valor(const QString& seccion, const QString& clave) const {
  QString actual;
  QString nombre;
  QString encontrado;
  for (const QString& linea : leer_lineas(ruta_, nombre_dato(seccion, clave), "leer")) {
    QString k;
    QString v;
    if (es_seccion(linea, &nombre))
      actual = nombre;
    else if (iguales(actual, seccion) && es_entrada(linea, &k, &v) && iguales(k, clave))
      encontrado = v;
  }
  marcar_secreto(encontrado);
  if (!legible(encontrado)) {
    // The value itself never goes into the message.
    fallar(QStringLiteral("No se pudo leer %1 en %2: tiene caracteres que no son texto. Escríbalo de nuevo con "
                          "letras, números y signos del alfabeto latino, y guarde el archivo en ANSI (Latin-1).")
               .arg(nombre_dato(seccion, clave), ruta_));
  }
  return encontrado;
}

void Secretos::guardar(const QString& seccion, const QString& clave, const QString& valor) const {
  if (ruta_.isEmpty()) fallar("No hay carpeta de instalación donde guardar los datos protegidos.");
  const auto con_salto = [](const QString& t) { return t.contains(u'\n') || t.contains(u'\r'); };
  if (con_salto(seccion) || con_salto(clave) || con_salto(valor) || clave.contains(u'=') || seccion.contains(u']') ||
      clave.trimmed().isEmpty() || seccion.trimmed().isEmpty()) {
    fallar(QStringLiteral("La sección, la clave o el valor de un dato protegido no es válido."));
  }

  // A file that is there and cannot be read is never replaced: the other secrets in it would be lost.
  QStringList lineas = leer_lineas(ruta_, nombre_dato(seccion, clave), "guardar");
  QString actual;
  QString nombre;
  qsizetype fin_seccion = -1;  // where a new key of the section goes
  bool puesto = false;
  for (qsizetype i = 0; i < lineas.size(); ++i) {
    QString k;
    QString v;
    if (es_seccion(lineas[i], &nombre)) {
      actual = nombre;
      if (iguales(actual, seccion)) fin_seccion = i + 1;
    } else if (iguales(actual, seccion)) {
      if (es_entrada(lineas[i], &k, &v) && iguales(k, clave.trimmed())) {
        if (puesto || valor.isEmpty()) {
          lineas.removeAt(i--);
          continue;
        }
        lineas[i] = clave.trimmed() + u'=' + valor.trimmed();
        puesto = true;
      }
      if (!lineas[i].trimmed().isEmpty()) fin_seccion = i + 1;
    }
  }
  if (!puesto && !valor.isEmpty()) {
    const QString entrada = clave.trimmed() + u'=' + valor.trimmed();
    if (fin_seccion >= 0) {
      lineas.insert(fin_seccion, entrada);
    } else {
      lineas << u'[' + seccion.trimmed() + u']' << entrada;
    }
  }
  escribir_protegido(ruta_, codificar(lineas.join(u'\n') + u'\n'));
  marcar_secreto(valor);
}

Secretos secretos() {
  const auto dir = directorio_instalacion();
  return Secretos(dir ? ruta_instalacion(*dir, QStringLiteral("secretos.cfg")) : QString());
}

void marcar_secreto(const QString& valor) {
  if (valor.size() < 4) return;
  std::lock_guard bloqueo(mutex_marcados());
  marcados().insert(valor);
}

QString ocultar_secretos(QString texto) {
  std::lock_guard bloqueo(mutex_marcados());
  for (const QString& valor : marcados()) texto.replace(valor, QStringLiteral("***"));
  return texto;
}

}  // namespace kv
