// What the notes' documents read besides their print rows: the referenced invoice, the numbering authorisation,
// the currency and hour (FE_NOTA_REFERENCIA, DATAICO's and FACTURATECH's), and for FACTURA1's and DISPAPELES' the
// customer, its place, and per kind the note's own columns (the customer notes' amounts by VAT rate, the
// return's line and total columns the database computes).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

#include "data/decimal.h"
#include "einvoice/envio.h"
#include "einvoice/vista_factura.h"

namespace kv::fe {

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

}  // namespace kv::fe

namespace kv::fe::nota {

struct Tercero {
  QString natural;  // "2" for a natural person, else "1"
  QString tiid_codigo, regimen, zona, email, matricula, resprut, dir, apellido1, nombre1, apellido2, nombre2, contacto,
      email_contacto, nom, nitconta, dvdian, dv;
};
Tercero leer_tercero(kv::Transaction& db, const QString& nit);

struct Lugar {
  QString ciu, dpto, codciu, paiscod, paisnom;
};
Lugar leer_lugar(kv::Transaction& db, const QString& nit);

struct Factura {
  bool existe = false;
  QString pref, numero, cufe, ordencli, coddian;
  QDate fecha;
  Decimal total;
  bool contado = false;
};

// The note as both documents read it.
struct Datos {
  const ClaseFe* clase = nullptr;
  long long id = 0;
  std::unique_ptr<VistaFactura> v;
  QString prefijo, numero, folio;  // folio: the number as an integer
  QDate fecha;
  QString hora;  // "HH:mm:ss"
  bool con_referencia = false;
  Factura factura;

  // Customer notes (41, 42).
  Decimal bases[4], ivas[4];  // exempt, 19 %, 5 %, 16 %; ivas[0] is 0
  QString tipo_nota;          // NDCL_TIPO, NCCL_TIPO
  QDate fecfac;

  // The return (33): per print row the columns the database adds, by name.
  QHash<QString, int> col_lineas;
  QList<QVariantList> lineas;  // in the print rows' order
  Decimal baseimpuesto, muestras19, muestras5, cantbolsa, cantconsumo, maximpupp, baseup;
  Decimal totimpbolsa, totconsumo, trm, factor;
  QString moneda_iso, bolsa;

  // A print-row column: the database's line columns first (the return), then the print rows'.
  Decimal dec(const char* columna, int fila = 0) const;
  QString texto(const char* columna, int fila = 0) const;
  int filas() const { return v ? v->filas() : 0; }
};

// A line's column as the builders of every kind read it: the return's database line columns first, else the
// print rows'.
struct Lineas {
  const VistaFactura& v;
  const Datos* n = nullptr;
  Decimal dec(const char* columna, int fila) const;
  QString texto(const char* columna, int fila) const;
};

// Whether a line of the return has this VAT rate code (TARIFA).
bool usa_tarifa(const Datos& d, const QString& codigo);

// Reads the note; false with 'error' set when it cannot be documented (its number is not an integer, its
// referenced invoice is not stored).
bool leer(kv::Attachment& db, const ClaseFe& c, long long id, bool moneda_extranjera, Datos& d, QString& error);

// The documents from a note already read (the routes read it and build at once; the benchmark builds from
// open rows, as the invoice's documents are timed).
QByteArray documento_factura1(kv::Attachment& db, const Datos& d, QString& error);
QByteArray documento_dispapeles(kv::Attachment& db, const Datos& d, const Proveedor& p, QString& error);

// The first and the last day of the date's month, "yyyy-mm-dd".
QString primer_dia(const QDate& f);
QString ultimo_dia(const QDate& f);
inline QString dia(const QDate& f) { return f.isValid() ? f.toString("yyyy-MM-dd") : QString(); }

}  // namespace kv::fe::nota
