// What the FACTURA1 and DISPAPELES note documents read besides their print rows: the customer, its place, the
// referenced invoice, and per kind the note's own columns (the customer notes' amounts by VAT rate, the
// return's line and total columns the database computes). Shared by nota_factura1.cpp and nota_dispapeles.cpp.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>

#include "data/decimal.h"
#include "einvoice/envio_nota.h"
#include "einvoice/vista_factura.h"

namespace kv::fe::nota {

struct Tercero {
  QString natural;  // "2" for a natural person, else "1"
  QString tiid_codigo, regimen, zona, email, matricula, resprut, dir, apellido1, nombre1, apellido2, nombre2, contacto,
      email_contacto, nom, nitconta, dvdian, dv;
};
Tercero leer_tercero(kv::Attachment& db, const QString& nit);

struct Lugar {
  QString ciu, dpto, codciu, paiscod, paisnom;
};
Lugar leer_lugar(kv::Attachment& db, const QString& nit);

struct Factura {
  bool existe = false;
  QString pref, numero, cufe, ordencli, coddian;
  QDate fecha;
  Decimal total;
  bool contado = false;
};

// The note as both documents read it.
struct Datos {
  const ClaseNota* clase = nullptr;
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

// Whether a line of the return has this VAT rate code (TARIFA).
bool usa_tarifa(const Datos& d, const QString& codigo);

// Reads the note; false with 'error' set when it cannot be documented (its number is not an integer, its
// referenced invoice is not stored).
bool leer(kv::Attachment& db, const ClaseNota& c, long long id, bool moneda_extranjera, Datos& d, QString& error);

// The invoice's exchange state for a note's web route: the note, its provider row, its request log
// ("\Facturacion\LOGREST.TXT" for the return, "\Cartera\LOGREST.TXT" for the customer notes), the
// window's messages.
Envio envio_de(EnvioNota& e, const ClaseNota& c);
// "la devolución DVE00000001" for the messages.
QString nombre_nota(const ClaseNota& c, const EnvioNota& e);
// The same at the start of a sentence: "La devolución DVE00000001".
QString titulo_nota(const ClaseNota& c, const EnvioNota& e);

// The documents from a note already read (the routes read it and build at once; the benchmark builds from
// open rows, as the invoice's documents are timed).
QByteArray documento_factura1(kv::Attachment& db, const Datos& d, QString& error);
QByteArray documento_dispapeles(kv::Attachment& db, const Datos& d, const Proveedor& p, QString& error);

// The write-back of an accepted note, one statement that writes only while the note has no code; a failure
// is said with the code so it is not lost. True when the row was written.
bool guardar_codigo(Envio& x, const ClaseNota& c, const EnvioNota& e, const QString& sql,
                    const QVariantList& parametros, const QString& codigo);

// The first and the last day of the date's month, "yyyy-mm-dd".
QString primer_dia(const QDate& f);
QString ultimo_dia(const QDate& f);
inline QString dia(const QDate& f) { return f.isValid() ? f.toString("yyyy-MM-dd") : QString(); }

}  // namespace kv::fe::nota
