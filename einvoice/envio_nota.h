// The submission of an electronic note from its print window's creation, before the window shows: the credit
// note of a sales return (type 33), the customer debit note (41) and the customer credit note (42). One frame for
// the three, the kinds told apart by a table (clase_nota): the gate, the note's row and code column, the
// provider row (the note's own, else the referenced invoice's), the order of the provider keys, the library call
// and its answer, the write-back. The invoice's provider-row reader, the library's module, the safe names and the
// sale's e-mail are shared with the invoice (envio_fe.h, modulo_proveedor.h, correo_venta.h). Example, from a print
// window's creation:
//   kv::fe::EnvioNota e;  // db, installation folder, user, kind, note id, the window's callbacks
//   kv::fe::enviar_nota(e);
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

#include "data/decimal.h"
#include "einvoice/envio_fe.h"

namespace kv::fe {

// What tells one note kind's submission from another's.
struct ClaseNota {
  int tipo;                   // 33, 41, 42
  const char* tabla;          // the note's table
  const char* columna;        // its column prefix: "DEVT", "NDCL", "NCCL"
  const char* numero;         // the column of its number
  const char* codigo;         // the column that receives the CUDE
  const char* factura;        // the referenced invoice: prefix followed by its 8-digit number
  const char* remision;       // the delivery note it comes from (the return's DEVT_REMID); nullptr for none
  const char* cufe;           // the referenced invoice's CUFE, written beside the code; nullptr for none
  bool puerta_configuracion;  // sent only with the automatic send on or the forced flag set
  bool cufe_respaldo;         // the invoice's row found through the invoice: its CUFE read first
  QStringList orden;          // the provider keys of its own routes, in the order they are tried
  bool enviar_todas;          // Enviar with every CADDETALLE and the health block; else EnviarCustom, first row
  bool url_configurada;       // the library's URL is FACTURACION/FACTURAS "URL WEBSERVICE FACTURA ELECTRONICA"
  bool validada_dian;         // an accepted line counts only with field 9 = "1"
  bool error_linea_entera;    // an error line is shown whole (else its status)
  const char* carpeta;        // the library's working folder under the installation
  const char* nombre;         // "Nota Crédito", "Nota débito": "Error enviando la <nombre> electrónica "
  const char* error_linea;    // "Error enviando nota crédito electrónica:"
  const char* documento;      // "la devolución", "la nota débito": other messages
};

// The kind of a document type (33, 41, 42); nullptr for any other.
const ClaseNota* clase_nota(int tipo);

// The provider row a route reads, with what the note's row says.
struct Nota {
  bool existe = false;
  bool anulada = false;
  QString codigo;  // the CUDE as stored
  QString prefijo, numero, vendedor, nit;
  QString factura;  // the referenced invoice (prefix + 8 digits); empty when none
  QString remid;    // the delivery note of a return; empty or "0" when none
};
Nota leer_nota(kv::Attachment& db, const ClaseNota& c, long long id);

// Whether the note is submitted at this opening: not void, no code, and for the return no delivery note in
// its print rows and the automatic send on or the forced flag set.
bool debe_enviarse(const ClaseNota& c, const Nota& n, const QString& remision_vista, bool automatico, bool forzado);

// The note's own provider row (its type, prefix and number, compared as integers), else the row of any type
// that covers the referenced invoice; a row without AUTO_TOKENEMP counts as none. cufe_factura receives the
// invoice's CUFE when the kind reads it and the row came through the invoice. A repgra_fe only from the note's
// own row.
Proveedor proveedor_nota(kv::Attachment& db, const ClaseNota& c, const Nota& n, QString* cufe_factura);

// The route the row names for this kind: "LIBRERIA" (user and password set and a key of no route of its own,
// empty and lower-case keys included), one of the kind's own keys (exact), or empty for none. A return that
// comes from a delivery note has no "SI" or "CARVAJAL" route.
QString ruta_nota(const ClaseNota& c, const Proveedor& p, bool de_remision);
inline constexpr const char* kRutaLibreria = "LIBRERIA";

// The line of the library's answer that decides the note, or nullopt: a status other than "200"/"201" is
// reported (one message per line) and reading goes on; an accepted line counts only when it names this note
// (prefix + number without zeros) and carries a code, and for the return when the authority validated it.
struct LineaNota {
  QString estado, codigo, fecha_dian, nombre_pdf;
};
std::optional<LineaNota> leer_respuesta_nota(const ClaseNota& c, const QString& ruta_respuesta, const QString& prefijo,
                                             const QString& numero, const std::function<void(const QString&)>& mensaje,
                                             bool* hay_archivo = nullptr);

// What the print window hands to the sender, and what the sender leaves for it.
struct EnvioNota {
  kv::Attachment* db = nullptr;
  QString dir_instalacion;
  QString usuario;
  int tipo = 0;
  long long id = 0;
  QString remision_vista;                       // REMISION of the return's print rows
  bool* forzado = nullptr;                      // Tfdmfact.enviar_fe_forzado: read, then cleared on every path
  std::function<void(const QString&)> mensaje;  // a message box
  std::function<void(const QString&)> aviso;    // a status-bar notice
  // The return's rendering to "<installation>/<nombre>.PDF" on the layout of type 33 and prefix `formato`, with
  // the e-invoices' printer (true when written).
  std::function<bool(const QString& nombre, const QString& formato)> representar;
  // The return's PDF for its e-mail, "<installation>/Devolucion No <prefix><number>.PDF"; empty when none.
  std::function<QString()> pdf_correo;
  kv::Decimal total;  // the return's total, for its e-mail
  // How long a web route waits for its provider; zero: the client's own.
  std::chrono::milliseconds tiempo_limite_fe{0};

  // Left by the sender.
  Nota nota;
  Proveedor proveedor;
  QString ruta;        // the route that ran ("LIBRERIA", a key), empty when none
  QString codigo;      // the note's code after the send (the stored one when it had it)
  QString nombre_pdf;  // the return's representation as the provider named it
};

// The whole step of the print window's creation: reads the note, applies its gate, takes the note for this desk
// (another desk sending it at the same time: told, nothing sent), reads the provider row, runs the one route it
// names (a route of a later version says so in the status bar), clears the forced flag, and for the return mails
// its PDF when configured. Failures are told through e.mensaje; the window opens and prints whatever happened.
void enviar_nota(EnvioNota& e);

// The library route of a note whose provider row is in e.proveedor.
void ruta_libreria_nota(EnvioNota& e, const ClaseNota& c, const QString& cufe_factura);

}  // namespace kv::fe
