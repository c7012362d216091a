/*
 * Fetches a PDF and writes it to disk only after the transfer, the status and the first bytes have
 * passed, in that order.
 */
#include "net/descarga_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace kv::net {

Respuesta descargar_pdf(ClienteHttps& cliente, const Peticion& peticion, const QString& destino) {
  Respuesta r = cliente.enviar(peticion);
  if (!r.error.isEmpty()) return r;
  const QString servidor = QUrl(peticion.url).host();
  const auto fallar = [&](const QString& error) {
    r.error = error;
    // The reason also joins the trace, so a log made from it shows why the file was not kept.
    r.traza += "\r\n" + error;
    return r;
  };
  if (!r.exito())
    return fallar("El servidor " + servidor + " no entregó el PDF (estado " + QString::number(r.estado) + ").");
  if (!r.cuerpo.startsWith("%PDF-")) return fallar("Lo recibido de " + servidor + " no es un archivo PDF.");

  QDir().mkpath(QFileInfo(destino).absolutePath());
  // Data goes to a temporary file that commit() renames over destino; after a short write commit()
  // is skipped and the temporary file is discarded.
  QSaveFile archivo(destino);
  if (!archivo.open(QIODevice::WriteOnly) || archivo.write(r.cuerpo) != r.cuerpo.size() || !archivo.commit())
    return fallar("No se pudo escribir el PDF en " + destino + ".");
  return r;
}

}  // namespace kv::net
