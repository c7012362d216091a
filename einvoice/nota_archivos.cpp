/*
 * Delivers a note as a text file, either left in the configured folder or also uploaded by SFTP to
 * CARVAJAL. Both routes build the document from the database and pass it to escribir, which checks
 * the folder, the characters and the file name before it writes, and tells the user of any failure
 * itself. The SFTP route goes on only with the path escribir returns, and the local file remains
 * when the upload does not happen.
 */
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "data/dm.h"
#include "einvoice/archivo_nota.h"
#include "einvoice/cp1252.h"
#include "einvoice/notas_archivo.h"
#include "net/cliente_sftp.h"
#include "net/error_red.h"
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

QString nombre_nota_nota_archivos(const EnvioNota& e, const ClaseNota& c) {
  return QString::fromUtf8(c.nombre) + " electrónica " + e.nota.prefijo + e.nota.numero;
}

// Writes the document into the configured folder, whole or not at all (a temporary file renamed over the old
// one). The full path, or empty when it was not written (already told).
QString escribir(EnvioNota& e, const ClaseNota& c, const DocumentoNota& d) {
  const QString ajuste = fdm->configuracion_o_defecto("FACTURACION", "FACTURAS",
                                                      "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", "");
  // A relative folder lies under the installation folder, as the invoice's.
  QString carpeta = ajuste;
  if (!carpeta.isEmpty() && QFileInfo(carpeta).isRelative()) carpeta = QDir(e.dir_instalacion).filePath(carpeta);
  if (ajuste.trimmed().isEmpty() || !QFileInfo(carpeta).isDir()) {
    e.mensaje("La carpeta \"" + ajuste +
              "\" del archivo de texto de factura electrónica no existe: no se escribió la " +
              nombre_nota_nota_archivos(e, c) + ".");
    return {};
  }
  // The conversion comes before the file is opened, so a note with characters outside Windows-1252
  // leaves an earlier file as it was.
  const TextoCp1252 t = a_cp1252(d.texto);
  if (!t.no_representables.isEmpty()) {
    e.mensaje("La " + nombre_nota_nota_archivos(e, c) +
              " tiene caracteres que no se pueden escribir en el archivo (Windows-1252): " + t.no_representables +
              ". Corríjalos e imprima de nuevo.");
    return {};
  }
  QString ruta;
  try {
    ruta = kv::net::ruta_segura(carpeta, d.nombre);
  } catch (const kv::net::ErrorRed& error) {
    e.mensaje(error.mensaje());
    return {};
  }
  QSaveFile f(ruta);
  // The tests run in order: a failed open or a short write never reaches commit(), and QSaveFile
  // then drops its temporary file.
  if (!f.open(QIODevice::WriteOnly) || f.write(t.bytes) != t.bytes.size() || !f.commit()) {
    e.mensaje(f.errorString() + " creando archivo " + ruta + ": no se escribió la " + nombre_nota_nota_archivos(e, c) +
              ".");
    return {};
  }
  return ruta;
}

bool depuracion() {
  // Only the exact text "SI" turns it on; a missing setting gives "" and counts as off.
  return fdm->configuracion_o_defecto("FACTURACION", "FACTURAS", "HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA",
                                      "") == "SI";
}

}  // namespace

void ruta_texto_nota(EnvioNota& e, const ClaseNota& c) {
  try {
    escribir(e, c, texto_nota(*e.db, c.tipo, e.id));
  } catch (const ErrorNotaArchivo& error) {
    e.mensaje(error.mensaje());
  }
}

void ruta_sftp_nota(EnvioNota& e, const ClaseNota& c) {
  QString ruta;
  try {
    ruta = escribir(e, c, registros_nota(*e.db, c.tipo, e.id, depuracion()));
  } catch (const ErrorNotaArchivo& error) {
    e.mensaje(error.mensaje());
    return;
  }
  // An empty path means escribir has already told the user why.
  if (ruta.isEmpty()) return;
  const QString nombre = QFileInfo(ruta).fileName();
  const kv::net::CuentaSftp cuenta = kv::net::cuenta_sftp(kSeccionSftpCarvajal);
  if (!cuenta.completa()) {
    e.mensaje("No hay una cuenta SFTP de CARVAJAL configurada (sección [" + QString(kSeccionSftpCarvajal) +
              "] de secretos.cfg): la " + nombre_nota_nota_archivos(e, c) + " quedó en " + ruta + " y no se subió.");
    return;
  }
  try {
    kv::net::subir_sftp(cuenta, ruta, nombre);
  } catch (const kv::net::ErrorRed& error) {
    e.mensaje("No se subió la " + nombre_nota_nota_archivos(e, c) + " a CARVAJAL: " + error.mensaje() +
              " El archivo quedó en " + ruta + "; se subirá de nuevo al abrir la nota otra vez.");
    return;
  }
  // Unlike mensaje, aviso is tested first, because this callback may be unset.
  if (e.aviso) e.aviso("La " + nombre_nota_nota_archivos(e, c) + " se subió a CARVAJAL (" + nombre + ").");
}

}  // namespace kv::fe
