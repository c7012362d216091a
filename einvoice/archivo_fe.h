// The file routes of every kind: key "SI" writes the document's sectioned text file (Windows-1252, CR LF) into
// the folder of FACTURACION/FACTURAS "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA" for an outside agent
// to collect (the invoice then counts as submitted: its CUFE column keeps the file's name); key "CARVAJAL" writes a
// note's comma-separated record file there and uploads it to the provider's SFTP inbox (the account of section
// [CARVAJAL] of the installation's secrets: USUARIO, CLAVE, SERVIDOR, HUELLA, CARPETA). One text writer for every
// kind: a table of header labels with each kind's source, and per kind its print rows, the columns that name the
// same thing in each, and the sections each one writes. Values never shift the agent's fields: a "|" or line break
// inside a text-file value, a comma or line break inside a record value, becomes a blank. A file is written whole
// or not at all. Example:
//   const kv::fe::DocumentoArchivo d = kv::fe::texto_documento(db, 33, id_devolucion);
//   // d.nombre "DV123.txt", d.texto "<ENCABEZADO>\r\n..."
#pragma once

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace kv {
class Attachment;
}

namespace kv::fe {

struct Envio;

struct DocumentoArchivo {
  QString nombre;  // the file's name: prefix text, number without leading zeros, ".txt"
  QString texto;   // the lines, each ended by CR LF (to be written in Windows-1252)
};

// A document that cannot be written (not found, a number that is no integer), with its Spanish message.
class ErrorArchivoFe : public std::runtime_error {
 public:
  explicit ErrorArchivoFe(const QString& m) : std::runtime_error(m.toStdString()), mensaje_(m) {}
  const QString& mensaje() const { return mensaje_; }

 private:
  QString mensaje_;
};

// The text file ("SI") of a document of type 31, 33, 41 or 42; moneda_extranjera: the invoice's print rows in its
// foreign currency. Throws ErrorArchivoFe.
DocumentoArchivo texto_documento(kv::Attachment& db, int tipo, long long id, bool moneda_extranjera = false);
// The record file ("CARVAJAL") of a note; depuracion: the installation's e-invoice debug mode (ENC field 21 "2").
DocumentoArchivo registros_nota(kv::Attachment& db, int tipo, long long id, bool depuracion);

// "FE-" and "000123" give "FE123.txt": the prefix's dashes become blanks and it is trimmed, the number loses
// its leading zeros.
QString nombre_archivo_texto(const QString& prefijo, const QString& numero);
// "yyyy/mm/dd" of the database layer as "yyyy-mm-dd", cut by position as the agent expects: no date gives "--".
QString fecha_texto(const QVariant& v);
// A value as one field of a line: a "|", CR or LF inside it becomes a blank, so it never shifts the fields.
QString valor_texto(const QString& valor);

// The section of secretos.cfg that holds the SFTP account of key "CARVAJAL".
inline constexpr const char* kSeccionSftpCarvajal = "CARVAJAL";

// Key "SI". Failures (the folder, a character Windows-1252 cannot hold, the disk) are told through e.mensaje.
void ruta_archivo_texto(Envio& e);
// Key "CARVAJAL": the record file, then the upload; the outcome is told (e.aviso when the server took it,
// e.mensaje when not: the file stays, nothing is stored). Without an account nothing is uploaded, and it says so.
void ruta_sftp(Envio& e);

}  // namespace kv::fe
