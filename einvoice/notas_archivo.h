// The electronic notes' file routes: key "SI" writes the note's text file into the folder of FACTURACION/FACTURAS
// "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA" for an outside program to collect; key "CARVAJAL"
// writes its record file there and uploads it to the provider's SFTP inbox (the account of section [CARVAJAL]
// of the installation's secrets: USUARIO, CLAVE, SERVIDOR, HUELLA, CARPETA). Neither gets a code back, so each
// opening of the note's print window writes, and uploads, again. A file is written whole or not at all.
#pragma once

#include "einvoice/envio_nota.h"

namespace kv::fe {

// The section of secretos.cfg that holds the SFTP account of key "CARVAJAL".
inline constexpr const char* kSeccionSftpCarvajal = "CARVAJAL";

// Key "SI". Failures (the folder, a character Windows-1252 cannot hold, the disk) are told through e.mensaje.
void ruta_texto_nota(EnvioNota& e, const ClaseNota& c);
// Key "CARVAJAL": the record file, then the upload; the outcome is told (e.aviso when the server took it,
// e.mensaje when not: the file stays, nothing is stored). Without an account nothing is uploaded, and it says so.
void ruta_sftp_nota(EnvioNota& e, const ClaseNota& c);

}  // namespace kv::fe
