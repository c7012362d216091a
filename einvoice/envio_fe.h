// The submission of a sales invoice to the tax authority, run by the invoice print window before it shows:
// the invoice's numbering authorisation names the provider route, the route sends the invoice and writes back
// the code the provider returns (the CUFE). A failed submission leaves the invoice without CUFE, says why, and
// never stops the print. Example, from the print window's creation:
//   kv::fe::Envio e = ...;  // the invoice, its print rows' prefix/number/salesperson, the window's callbacks
//   kv::fe::enviar(e);
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>

namespace kv {
class Attachment;
}

namespace kv::fe {

// The routes a numbering authorisation can name (AUTO_ARCHFE).
enum class Ruta { Ninguna, Libreria, ArchivoTexto, Facturatech, Dataico, Dianketrova, Plemsi, Dispapeles, Factura1 };

// The provider row of AUTORIZACIONES for the invoice's prefix and number.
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

// The newest row of the document type (31, the invoice, unless said; 0: any type) whose range holds the number
// (compared as integers); encontrado false when none or when the number is not a number.
Proveedor leer_proveedor(kv::Attachment& db, const QString& prefijo, const QString& numero, int tipo = 31);

// The route the provider row names; Ninguna for "CARVAJAL", "YABI", a library key without user or password,
// a contingency-gated route in contingency (unless sending in contingency is allowed), "SI" for an invoice
// with a CUFE, and no row at all.
Ruta elegir_ruta(const Proveedor& p, bool enviar_en_contingencia, bool cufe_vacio);
// The provider key of a web route ("DATAICO"); empty for the others.
QString nombre_proveedor(Ruta r);

// What the print window hands to the route that runs, and what the route leaves for the window.
struct Envio {
  kv::Attachment* db = nullptr;
  QString dir_instalacion;
  QString usuario;  // the logged-in user's code

  // The invoice (its prefix, number and salesperson as the print rows give them).
  long long id_factura = 0;
  QString prefijo, numero, vendedor, nit;
  int punto_venta = 0;
  QString cufe;      // as stored before the submission
  int tipo_fe = 10;  // FACT_TIPOFE, 10 when empty
  QString email_fe;  // TERC_EMAILFE of the customer
  bool modo_debug_fe = false;
  bool enviar_en_contingencia = false;
  // The window's "Imprimir factura en moneda extranjera": the print rows in the invoice's foreign currency.
  bool moneda_extranjera = false;

  Proveedor proveedor;
  QString proveedor_fe;     // the web route's key while it runs
  QString cuerpo_fe;        // the body of the web route's current request
  QString log_rest;         // the first line of the current exchange's log entry
  QString log_fe;           // the request log of the route when not "\Facturacion\LOGREST.TXT"
  QString token_sesion_fe;  // FACTURA1: the token its log-in returned
  QString tipo_envio_fe;    // FACTURA1: "Envio", "Adjunto" or "RepGrafica"
  QString anexo;            // the PDF the user picked to go with the invoice
  QString nombre_pdf;       // the rendered representation's name; empty after an upload
  // How long a web route waits for its provider; zero: the client's own (90 s).
  std::chrono::milliseconds tiempo_limite_fe{0};

  // The window's own parts: a message of the submission (Tfdm.mensaje_FE), a status-bar notice, the file
  // picker for the annex, and the invoice's rendering to the PDF "<installation>/<nombre>.PDF" on the
  // layout of the electronic invoice (true when a layout existed and the file was written).
  std::function<void(const QString&)> mensaje;
  std::function<void(const QString&)> aviso;
  // elegir_anexo gives a null text when the user cancels, an empty one when the dialog closed without a name.
  std::function<QString()> elegir_anexo;
  std::function<bool(const QString& nombre, bool por_items)> representar;
  // The labels of the invoice's articles marked for them, printed by the labels window to its automatic PDF,
  // "<installation>/facturacion/artfv<prefix><number>.PDF".
  std::function<void()> rotulos_pdf;
};

// The frame from the provider row on: reads the row, and for an invoice already submitted keeps its
// representation when configured; otherwise runs the one route the row names. Returns the route tried.
Ruta enviar(Envio& e);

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

// "UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S'" for the invoice's point of sale, when configured to block after a
// rejected submission.
void bloquear_punto_venta(Envio& e);

// The number without leading zeros ("000123" -> "123"); a text that is not a number is returned trimmed.
QString sin_ceros(const QString& numero);

// A configuration value of FACTURACION/FACTURAS.
QString conf_fe(const char* propiedad);

}  // namespace kv::fe
