// The printers of the workstation are the queues of the CUPS server. A layout names its printer by a code
// that "impresoras.cfg" turns into a printer name (a line "2,Epson TM-T20"); that name is matched against
// the queues: by queue name ("Epson_TM-T20"), by the queue's description ("Epson TM-T20"), or by the name
// with the characters a queue name cannot hold turned into "_".
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kv::impresion {

struct ColaImpresion {
  QString nombre;       // queue name, what the spooler takes
  QString descripcion;  // printer-info, the name people see
  QString dispositivo;  // device-uri, e.g. "socket://10.0.0.9:9100"
  bool predeterminada = false;
};

// The queues of the CUPS server in use (CUPS_SERVER or the default one); empty when there is none or the
// server does not answer.
std::vector<ColaImpresion> colas_instaladas();

// The queues of the CUPS server in use, or nullopt when asking for them failed (the server does not answer or
// refuses): a window that tells "no printer installed" apart from "could not list the printers" uses this.
std::optional<std::vector<ColaImpresion>> verificar_colas();

// The queue for a printer name; empty when none matches.
QString cola_para(const QString& nombre_impresora, const std::vector<ColaImpresion>& colas);

// The default queue: the one CUPS marks as default, else the first; empty when there are none.
QString cola_predeterminada(const std::vector<ColaImpresion>& colas);

// Message of a print that finds no printer.
inline const QString kSinImpresoras = QStringLiteral("No hay impresoras instaladas.");
// Message of a print whose printers could not be listed.
inline const QString kErrorImpresoras = QStringLiteral("Error al verificar impresoras.");

}  // namespace kv::impresion
