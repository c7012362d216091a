// The cash drawer of the counter. It hangs either on a serial port, opened by a short command, or on the
// receipt printer's drawer connector, opened by an ESC/POS pulse sent as a raw print job. The row 31 of
// CONFIGURA_POS says which ("COM3", "LPT1"); any other value means this desk has no drawer.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// The serial drawer's command: 01 01 01 00 00.
QByteArray orden_cajon_serial();

// ESC p 0 100 250: a pulse on pin 2 of the printer's drawer connector, 200 ms on and 500 ms off.
QByteArray orden_cajon_impresora();

enum class ConexionCajon { Ninguna, PuertoSerie, Impresora };

// Only the first three characters count, as written: "COM..." a serial port, "LPT..." the receipt printer,
// anything else (an empty value too) no drawer.
ConexionCajon conexion_cajon(const QString& valor);

// Opens the port (a Windows name such as "COM3", turned into a device by kv::dispositivo_puerto), sets
// 1200 baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS off, writes the bytes, waits
// until they left and closes it, so other programs may use the port between receipts.
// Throws std::runtime_error with a message for the user when the port cannot be opened, set up or written.
void enviar_puerto_serie(const QString& puerto, const QByteArray& datos);

// Sends the bytes as the whole content of one raw job titled `titulo` to the CUPS queue `cola`.
// false, with nothing sent, when the queue cannot be opened (no such queue, no CUPS, jobs refused); throws
// std::runtime_error when the job was started but could not be completed (the job is cancelled).
bool enviar_impresora(const QString& cola, const QString& titulo, const QByteArray& datos);

// Opens the drawer of this desk, reading its settings through fdm->Ketrova. On the printer it uses the
// printer code of the receipt layout (document type 61) of `prefijo_recibo`, and the queue that the print
// engine matches to that printer's name (kv::impresion::cola_para); without such a layout, a printer code,
// an installed printer of that name, or a printer that opens, nothing is sent and nothing is said. A serial port that
// fails throws (the caller reports it through Tfdm::ManejarError).
void abrir_cajon(const QString& prefijo_recibo);

}  // namespace kv
