// The submission of an electronic document from its print window's creation, before the window shows, for the
// eight kinds: the sales invoice (type 31), the credit note of a sales return (33), the customer debit note (41)
// and the customer credit note (42); the purchase invoice's support document (21), the purchase return's
// adjustment note (24), the supplier debit note's support document (51) and the supplier credit note's
// adjustment note (52). One sender for every kind: the kinds are rows of one table (ClaseFe) that says what tells
// them apart (the gate, the document's row and code column, the provider row and its fallback, the route keys and
// their order, the send reservation, the area folder, the waits, the messages, the e-mail), and each provider's
// route serves every kind with its own table of differences (proveedores.h). A failed submission leaves the
// document without code, says why, and never stops the print. Example, from a print window's creation:
//   kv::fe::Envio e;  // db, installation, user, kind, the document's id, the window's parts
//   e.tipo = 33;
//   e.id = id_devolucion;
//   kv::fe::enviar(e);
//   if (!e.codigo.isEmpty()) ...  // the code it has now
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "data/decimal.h"

namespace kv {
class Attachment;
class Transaction;
}  // namespace kv

namespace kv::fe {

// The kinds as the request heads and the providers' tables tell them apart.
// The purchase kinds come after the sales kinds; a provider's table that has no row for them is never asked.
enum class Clase {
  Factura,
  Devolucion,
  Debito,
  Credito,
  FacturaCompra,
  DevolucionCompra,
  DebitoProveedor,
  CreditoProveedor
};

// What tells one kind's submission from another's, a row per kind. A new kind is a row here and a row at its
// place in each route's and provider's table (por_clase); the purchase kinds' rows give their gate (the
// automatic-send key, or the referenced support document's code), their provider row (the referenced document's
// type and prefix), their library rule and keys, their area folders ("\Compras\", "\Cxpagar\") and titles.
struct ClaseFe {
  int tipo;  // 31, 33, 41, 42; 21, 24, 51, 52
  Clase clase;
  bool compra = false;      // a purchase kind: the supplier's support document (21, 51) or its adjustment note (24, 52)
  const char* tabla;        // the document's table
  const char* columna;      // its column prefix ("FACT", "DEVT"...); the key is <columna>_ID
  const char* numero;       // the column of its number
  const char* codigo;       // the column that receives the provider's code
  const char* referencia;   // the referenced invoice: prefix followed by its 8-digit number; nullptr for none
  const char* remision;     // the delivery note it comes from (the return's DEVT_REMID); nullptr for none
  const char* cufe;         // the referenced invoice's CUFE, written beside the code; nullptr for none
  const char* vista;        // its print rows' procedure, PROC(ID, MONEDA)
  const char* col_prefijo;  // the print rows' prefix column
  const char* punto_venta;  // the point of sale a refusal may block; nullptr for none
  const char* marcas;       // the table of the send reservation (ReservaEnvio)
  bool puerta_configuracion;  // sent only with the automatic send on or the forced flag set
  bool fila_con_codigo;       // the provider row is read for a document that has its code (its stored PDF)
  bool requiere_usuario;      // a provider row without AUTO_TOKENEMP counts as none
  bool respaldo_factura;      // without its own row, the row of any type that covers the referenced invoice
  bool cufe_respaldo;         // ... and the invoice's CUFE read first
  bool contingencia;          // the keys of orden_contingencia run only out of contingency (or when allowed)
  QStringList orden;          // the provider keys of its own routes, in the order they are tried
  QStringList orden_contingencia;
  QStringList sin_ruta;  // keys of other kinds' routes: no route of this kind, and never the library's
  // The area folder of every route's files and request log ("\Facturacion\", "\Cartera\", "\Compras\",
  // "\Cxpagar\"), the library's work folder below it.
  const char* carpeta;
  // How long a web route waits for its provider on each client: the main one (the document) and the second
  // (log-ins, status and code queries).
  std::chrono::seconds espera_principal;
  std::chrono::seconds espera_secundario;
  // Messages: "la factura electrónica", "la Nota Crédito electrónica"... are nombre() below.
  const char* nombre;                 // "factura", "Nota Crédito", "Nota débito": "la <nombre> electrónica <number>"
  const char* documento;              // "la factura", "la devolución", "la nota débito"
  const char* nombre_codigo;          // "CUFE", "CUDE"
  const char* vendedor = "VEND_COD";  // the column of its salesperson; "NULL" for none
  // The purchase kinds' reference: a statement of the document's id giving the referenced support document
  // (prefix followed by its 6-character number), that document's type and its code; nullptr for none. A kind
  // with it is sent only when the reference has its code, and its provider row is the reference's.
  const char* sql_referencia = nullptr;
  bool libreria_hka = false;    // the library runs only for the empty key or "HKA" (else for every key of no route)
  bool requiere_clave = false;  // without user and password no route at all
};

// A kind's row of a provider's or a route's table: the rows in the order of Clase (a kind that joins brings its
// row at its place in every table).
template <class T, class... Resto>
const T& por_clase(Clase k, const T& factura, const Resto&... resto) {
  const T* filas[] = {&factura, &resto...};
  // A kind without a row in this table never reaches it; an index past the table would read anything.
  if (std::size_t(k) >= std::size(filas)) throw std::out_of_range("kind without a row in the provider's table");
  return *filas[int(k)];
}

// The row of a document type (31, 33, 41, 42, 21, 24, 51, 52); nullptr for any other.
const ClaseFe* clase_documento(int tipo);
// Every row of the table.
const std::vector<const ClaseFe*>& clases_documento();

// The provider row of AUTORIZACIONES for a document's prefix and number.
struct Proveedor {
  bool encontrado = false;
  QString token_fe;  // AUTO_TOKENEMP: the provider's user
  QString clave_fe;  // AUTO_TOKENPSW: the provider's password, the web routes' token
  QString clave;     // AUTO_ARCHFE: the provider key that names the route
  bool contingencia = false;
  QString url_fe;           // AUTO_URL
  QString repgra_fe;        // AUTO_REPGRA: 'S' = the program renders and uploads its own representation
  QString plantilla_rg_fe;  // AUTO_RGPLAN, "7" when empty
};

// The newest row of the document type (0: any type) whose range holds the number (compared as integers);
// encontrado false when none or when the number is not a number.
Proveedor leer_proveedor(kv::Transaction& db, const QString& prefijo, const QString& numero, int tipo = 31);
Proveedor leer_proveedor(kv::Attachment& db, const QString& prefijo, const QString& numero, int tipo = 31);

// The route keys of a provider row.
inline constexpr const char* kRutaLibreria = "LIBRERIA";

// The document's row as the sender reads it.
struct Documento {
  bool existe = false;
  bool anulado = false;
  QString codigo;  // as stored
  QString prefijo, numero, vendedor, nit;
  QString referencia;  // the referenced invoice (prefix + 8 digits); empty when none
  QString remid;       // the delivery note of a return; empty or "0" when none
  int punto_venta = 0;
  int tipo_fe = 10;  // the invoice's FACT_TIPOFE, 10 when empty
  // A purchase kind's referenced support document: its prefix, number, type and code.
  QString ref_prefijo, ref_numero, ref_codigo;
  int ref_tipo = 0;
};
Documento leer_documento(kv::Transaction& db, const ClaseFe& c, long long id);
Documento leer_documento(kv::Attachment& db, const ClaseFe& c, long long id);

// What the print window hands to the sender, and what the sender leaves for it.
struct Envio {
  kv::Attachment* db = nullptr;
  QString dir_instalacion;
  QString usuario;  // the logged-in user's code
  int tipo = 31;
  long long id = 0;
  QString remision_vista;               // REMISION of the return's print rows
  bool* forzado = nullptr;              // Tfdmfact.enviar_fe_forzado: read, then cleared on every path
  bool enviar_en_contingencia = false;  // Tfdmfact.enviar_fe_en_contingencia
  // The window's foreign-currency box: the print rows in the document's foreign currency.
  bool moneda_extranjera = false;
  kv::Decimal total;  // the return's total, for its e-mail
  // How long a web route waits for its provider; zero: the kind's own.
  std::chrono::milliseconds tiempo_limite_fe{0};

  // The window's parts: a message of the submission (Tfdm.mensaje_FE), a status-bar notice, the file picker of
  // the invoice's annex (a null text when the user cancels, an empty one when the dialog closed without a
  // name), the document's rendering to "<installation>/<nombre>.PDF" (the invoice on the layout its print
  // chooses, por_items after an accepted submission; the return on the layout of prefix formato; true when
  // the file was written), the invoice's article labels to their automatic PDF, the return's PDF for its e-mail.
  std::function<void(const QString&)> mensaje;
  std::function<void(const QString&)> aviso;
  std::function<QString()> elegir_anexo;
  std::function<bool(const QString& nombre, const QString& formato, bool por_items)> representar;
  std::function<void()> rotulos_pdf;
  std::function<QString()> pdf_correo;
  // The e-document message (Tfdm.mensaje_FE: logged when the installation logs them) of the DISPAPELES route's
  // refusals of the supplier notes; e.mensaje when unset.
  std::function<void(const QString&)> mensaje_fe;

  // Read by the sender.
  const ClaseFe* clase = nullptr;
  Documento documento;
  QString prefijo, numero, vendedor, nit;  // the document's, as its row gives them
  bool modo_debug_fe = false;
  QString email_fe;  // TERC_EMAILFE of the customer
  Proveedor proveedor;
  QString cufe_factura;  // the referenced invoice's CUFE, when the kind reads it

  // The route's request state.
  QString proveedor_fe;     // the web route's key while it runs
  QString cuerpo_fe;        // the body of the current request
  QString log_rest;         // the first line of the current exchange's log entry
  QString log_fe;           // the request log of the exchange
  QString token_sesion_fe;  // FACTURA1: the token its log-in returned
  QString tipo_envio_fe;    // FACTURA1: "Envio", "Adjunto" or "RepGrafica"
  QString anexo;            // the PDF the user picked to go with the invoice
  int punto_venta = 0;      // the point of sale a refusal may block

  // The one read-only transaction that every read of the submission shares while the sender runs (LecturaFe).
  kv::Transaction* lectura = nullptr;

  // Left by the sender.
  QString ruta;        // the route that ran ("LIBRERIA", a key), empty when none
  QString codigo;      // the document's code after the send (the stored one when it had it)
  QString nombre_pdf;  // the document's representation as the provider named it
};

// The reads of a submission (its document, provider row, print rows and every look-up of its route) in one
// read-only transaction: the sender's (Envio::lectura) while it runs; outside a submission (a document built on
// its own) the first LecturaFe opens one and the reads under it share it while it lives. Each read on the
// attachment would be a transaction of its own, written through to disk with forced writes. Example, in a
// document builder:
//   LecturaFe lectura(e);
//   kv::Transaction& db = lectura;
class LecturaFe {
 public:
  explicit LecturaFe(Envio& e);
  ~LecturaFe();
  LecturaFe(const LecturaFe&) = delete;
  LecturaFe& operator=(const LecturaFe&) = delete;
  operator kv::Transaction&() { return *t_; }

 private:
  Envio& e_;
  std::unique_ptr<kv::Transaction> propia_;
  kv::Transaction* t_;
};

// The whole step of the print window's creation: reads the document, applies its kind's gate, takes it for
// this desk (another desk sending it at the same time: told, nothing sent), reads the provider row, runs the
// one route it names, clears the forced flag, and for the return mails its PDF when configured. Failures are
// told through e.mensaje.
void enviar(Envio& e);

// The step of a print window's creation that needs nothing of the window but its document (the purchase kinds):
// the sender on the session's database, installation and user, its messages in message boxes and the status
// bar. The document's code after the step (empty when it has none).
QString enviar_documento(int tipo, long long id);

// The document of e.tipo and e.id read into e: its kind's row, the row, its prefix, number, salesperson,
// customer, point of sale and code, the installation's test mode. False when the type has no row.
bool leer_envio(Envio& e);

// Whether the document goes now: it exists, is not void, has no code, and for a gated kind the automatic send
// is on or forced; a return of a delivery note (its print rows' REMISION) never goes.
bool debe_enviarse(const ClaseFe& c, const Documento& d, const QString& remision_vista, bool automatico, bool forzado);
// The document's own provider row, else (for the kinds with a fallback) the row of any type that covers the
// referenced invoice; cufe_factura receives the invoice's CUFE when the kind reads it. A repgra_fe only from
// the document's own row.
Proveedor proveedor_documento(kv::Transaction& db, const ClaseFe& c, const Documento& d, QString* cufe_factura);
Proveedor proveedor_documento(kv::Attachment& db, const ClaseFe& c, const Documento& d, QString* cufe_factura);
// The route the row names for this kind: kRutaLibreria (user and password set and a key of no route of its
// own, empty and lower-case keys included), one of the kind's own keys (exact), or empty for none. A return of
// a delivery note has no "SI" or "CARVAJAL" route; the invoice's text file only while it has no CUFE.
QString ruta_documento(const ClaseFe& c, const Proveedor& p, const Documento& d, bool enviar_en_contingencia);

// A document marked as being submitted by this desk for as long as the object lives, in a table of marks
// (FACTURAS_ENVIO_FE, NOTAS_ENVIO_FE: the document's key columns, FEEN_INICIO, FEEN_USUARIO). tomada() false when
// another desk holds it; a mark older than ten minutes is a desk that stopped half-way and is taken over.
class ReservaEnvio {
 public:
  ReservaEnvio(kv::Attachment& db, const char* tabla, const QStringList& claves, const QVariantList& valores,
               const QString& usuario);
  ~ReservaEnvio();
  ReservaEnvio(const ReservaEnvio&) = delete;
  ReservaEnvio& operator=(const ReservaEnvio&) = delete;
  bool tomada() const { return tomada_; }
  // The user of the desk that holds the mark.
  QString quien();

 private:
  kv::Attachment& db_;
  QString tabla_, donde_;
  QVariantList valores_;
  bool tomada_ = false;
};

// "la factura electrónica FE00001234", "la Nota Crédito electrónica DVE00000001" for the messages; titulo()
// starts with a capital.
QString nombre_documento(const Envio& e);
QString titulo_documento(const Envio& e);

// "UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S'" for the document's point of sale, when configured to block after a
// rejected submission.
void bloquear_punto_venta(Envio& e);

// The number without leading zeros ("000123" -> "123"); a text that is not a number is returned trimmed.
QString sin_ceros(const QString& numero);

// A configuration value of FACTURACION/FACTURAS.
QString conf_fe(const char* propiedad);

// The provider key of a web route ("DATAICO"); the providers with a route of their own.
const QStringList& proveedores_web();

}  // namespace kv::fe
