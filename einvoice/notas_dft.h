// The DATAICO and FACTURATECH routes of the electronic notes: the sales return's credit note (33), the customer
// debit note (41) and the customer credit note (42). DATAICO takes the note as one JSON document (`credit_note` or
// `debit_note`) and answers its code; FACTURATECH takes the flat numbered-tag XML document `NOTA` written to
// "facturacion/" or "cartera/", uploaded Base64, its status asked until it is signed, its code fetched by prefix
// and folio. Example, from the notes' dispatch:
//   if (e.ruta == "DATAICO") kv::fe::ruta_dataico_nota(e, c);
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include "data/dataset.h"
#include "data/decimal.h"
#include "einvoice/envio_fe.h"
#include "net/cliente_https.h"

namespace kv::fe {

struct ClaseNota;
struct EnvioNota;

// The note's print rows (IMPR_DEVOLUCION, IMPR_NOTADBCL, IMPR_NOTACRCL) by column name; a column the procedure does
// not give reads as NULL (0, empty).
class VistaNota {
 public:
  VistaNota(kv::Attachment& db, int tipo, long long id);
  int filas() const { return v_.registros(); }
  QVariant valor(const QString& columna, int fila = 0) const;
  QString texto(const QString& columna, int fila = 0) const;  // trimmed; empty for NULL
  QString crudo(const QString& columna, int fila = 0) const;  // untrimmed
  Decimal dec(const QString& columna, int fila = 0) const;    // 0 for NULL
  QString fecha(const QString& columna, const char* forma = "yyyy-MM-dd", int fila = 0) const;

 private:
  kv::ClientDataSet v_;
  QHash<QString, int> indices_;
};

// What the notes' documents read of the database besides the print rows (procedure FE_NOTA_REFERENCIA): the
// referenced invoice, its payment means, the note's numbering authorisation, its currency and creation hour.
struct ReferenciaNota {
  bool hay_factura = false;  // the referenced invoice's row exists
  long long factura_id = 0;
  QString factura_prefijo, factura_numero, factura_cufe, factura_uuid, factura_orden;
  QVariant factura_fecha;       // DATE
  QString medio_pago;           // MEPA_ID of the invoice's payment form; empty when none
  QString contado;              // FACT_CONTADO
  bool sin_referencia = false;  // DEVT_NOREFDIAN / NDCL_SINREF / NCCL_SINREF = 'S'
  QString moneda_iso;           // the return's TIMO_CODISO
  Decimal tasa{1};              // the return's rate; 1 without a currency row
  bool hay_autorizacion = false;
  QString auto_numero, auto_inicial, auto_final;
  QVariant auto_fecha, auto_vence;
  QString hora;  // AUDI_HORA of the note's creation, "HH:mm:ss"; empty when none
};
ReferenciaNota leer_referencia_nota(kv::Attachment& db, int tipo, long long id);

// What a document needs of the sender: the provider's account and the mode.
struct CuentaNota {
  QString token_fe;
  bool modo_debug_fe = false;
};

// DATAICO's document of a note. A malformed setting or missing data leaves 'error' set and the document empty.
QByteArray documento_dataico_nota(kv::Attachment& db, const ClaseNota& c, long long id, const CuentaNota& cuenta,
                                  QString& error);
// The same from the note's print rows already open.
QByteArray documento_dataico_nota(kv::Attachment& db, const ClaseNota& c, long long id, const VistaNota& v,
                                  const CuentaNota& cuenta, QString& error);
// FACTURATECH's document of a note (UTF-8, CR LF). A debit note that refers to its invoice without a type-41
// authorisation, a return marked without reference whose invoice is missing: 'error' set, the document empty.
// aviso receives the return's "authorisation not found" notice (the document goes without DRF).
QByteArray documento_facturatech_nota(kv::Attachment& db, const ClaseNota& c, long long id, bool modo_debug_fe,
                                      QString& error, QString* aviso = nullptr);
QByteArray documento_facturatech_nota(kv::Attachment& db, const ClaseNota& c, long long id, const VistaNota& v,
                                      bool modo_debug_fe, QString& error, QString* aviso = nullptr);

// What both routes share: the invoice's exchange state for a note (its log by kind, the mode, the window's
// messages), the write-back of the code (only while the note has none) and the text of a failed request.
Envio envio_web_nota(EnvioNota& e, const ClaseNota& c);
bool guardar_codigo_nota(EnvioNota& e, const ClaseNota& c, Envio& w, const QString& codigo);
QString texto_fallo_nota(const ClaseNota& c, const EnvioNota& e, const Envio& w, const kv::net::Respuesta& r);

// The routes, with e.proveedor and e.nota read by the frame and the note reserved for this desk.
void ruta_dataico_nota(EnvioNota& e, const ClaseNota& c);
void ruta_facturatech_nota(EnvioNota& e, const ClaseNota& c);

}  // namespace kv::fe
