/*
 * Lists the CUPS queues and finds the one a printer name refers to. The two lookup functions work
 * on a list the caller already has, so they do not ask the server again.
 */
#include "printing/impresoras.h"

#include <cups/cups.h>

namespace kv::impresion {

std::vector<ColaImpresion> colas_instaladas() {
  std::vector<ColaImpresion> r;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance) continue;  // instances share their queue
    ColaImpresion c;
    c.nombre = QString::fromUtf8(d.name);
    // cupsGetOption gives NULL for an option the queue lacks, which fromUtf8 turns into an empty
    // text.
    c.descripcion = QString::fromUtf8(cupsGetOption("printer-info", d.num_options, d.options));
    c.dispositivo = QString::fromUtf8(cupsGetOption("device-uri", d.num_options, d.options));
    c.predeterminada = d.is_default != 0;
    r.push_back(std::move(c));
  }
  // Frees the names and options too; the QStrings above hold their own copies.
  cupsFreeDests(n, dests);
  return r;
}

std::optional<std::vector<ColaImpresion>> verificar_colas() {
  std::vector<ColaImpresion> r = colas_instaladas();
  if (!r.empty()) return r;
  // No queue: an answer without printers ("not found" included) or a failure to ask.
  const ipp_status_t estado = cupsLastError();
  // Read straight after the listing, since another CUPS call would replace the last status.
  if (estado > IPP_STATUS_OK_EVENTS_COMPLETE && estado != IPP_STATUS_ERROR_NOT_FOUND) return std::nullopt;
  return r;
}

// Three full passes, so a queue name match anywhere in the list beats a description match in an
// earlier queue. The result is the queue's own spelling, not the text searched for.
QString cola_para(const QString& nombre_impresora, const std::vector<ColaImpresion>& colas) {
  const QString buscado = nombre_impresora.trimmed();
  if (buscado.isEmpty()) return {};
  for (const auto& c : colas)
    if (c.nombre.compare(buscado, Qt::CaseInsensitive) == 0) return c.nombre;
  for (const auto& c : colas)
    if (!c.descripcion.isEmpty() && c.descripcion.trimmed().compare(buscado, Qt::CaseInsensitive) == 0) return c.nombre;
  // What lpadmin accepts as a queue name: no blanks, "/", "#" or control characters.
  QString saneado;
  // "Epson TM-T20" becomes "Epson_TM-T20".
  for (QChar ch : buscado) saneado += (ch.isSpace() || ch == '/' || ch == '#' || ch.unicode() < 32) ? QChar('_') : ch;
  for (const auto& c : colas)
    if (c.nombre.compare(saneado, Qt::CaseInsensitive) == 0) return c.nombre;
  return {};
}

QString cola_predeterminada(const std::vector<ColaImpresion>& colas) {
  for (const auto& c : colas)
    if (c.predeterminada) return c.nombre;
  return colas.empty() ? QString() : colas.front().nombre;
}

}  // namespace kv::impresion
