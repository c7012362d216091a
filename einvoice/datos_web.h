// What the PLEMSI and DIANKETROVA documents read besides the print rows: the customer as the notes' documents
// read it, the note's rows (its invoice, its type at the authority, its hour), and their value forms.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "data/decimal.h"
#include "einvoice/envio.h"
#include "einvoice/json_fe.h"

namespace kv::fe {
class VistaFactura;
}

namespace kv::fe::datos_web {

// The customer of a note: the TERCEROS row of a NIT joined with its identification type, and CODPT of
// CIUDAD_TERCERO for it.
struct Cliente {
  bool existe = false;
  QString organizacion;  // "2" for a natural person, else "1"
  QString tipo_id;       // TIID_NOMFE
  QString nombre, correo, direccion, regimen, dv, nit_contable, dv_dian;
  QString responsabilidad;  // TERC_RESPRUT mapped to the notes' type_liability_id
  QString municipio;        // CODPT
};
Cliente leer_cliente(kv::Transaction& db, const QString& nit);

// The return's row for its credit note (DEVOLUCION_FE_WEB).
struct Devolucion {
  bool existe = false;
  bool sin_referencia = false;  // DEVT_NOREFDIAN 'S'
  bool iva_incluido = false;
  Decimal factor{1};
  bool hay_factura = false;
  QString fact_prefijo, fact_numero, fact_fecha, fact_cufe;
  Decimal fact_total, g, g19, g5, base_inc;
};
Devolucion leer_devolucion(kv::Transaction& db, long long id);

// A customer note's rows (NOTA_CLIENTE_FE_WEB).
struct NotaCliente {
  QString tipo_dian;  // NCTI_TIPO
  QString fecha_factura, hora;
  bool hay_factura = false;
  QString fact_prefijo, fact_numero, fact_fecha, fact_cufe;
};
NotaCliente leer_nota_cliente(kv::Transaction& db, int tipo, long long id);

// AUDI_HORA of a document's newest creation mark (AUDITORIA, 'I'), "HH:mm:ss"; empty when none.
QString hora_creacion(kv::Transaction& db, int tipo, long long id);
// AUTO_NUMERO of the note's numbering row; empty when none.
QString resolucion(kv::Transaction& db, int tipo, const QString& prefijo, const QString& numero);
// A number as the documents write it (an integer); false when it is not one.
bool entero(const QString& texto, long long& n);
// "FE00001234" -> "FE" and "00001234"; false when it does not end in 8 digits.
bool partir_factura(const QString& factura, QString& prefijo, QString& numero);
// The first and the last day of the month of a date "yyyy-mm-dd".
Json periodo_mes(const QString& fecha);
// A line's amount divided by its quantity, to two places; 0.00 for a quantity of 0.
Json por_unidad(Decimal monto, Decimal cantidad);
// A column's value as text, trimmed; "" for NULL.
QString txt(const QVariant& v);
// A setting of the installation, trimmed.
QString conf(const char* modulo, const char* categoria, const char* propiedad);
// A tax member of PLEMSI's and DIANKETROVA's documents.
Json impuesto(int id, Json monto, Json porcentaje, Json base);
// An amount to four places, half to even.
Json cuatro_decimales(Decimal d);
// A document as it goes on the wire, after a CR LF or from its opening brace.
QByteArray texto_nota(const Json& d, bool salto_inicial);

// The VAT-rate codes the lines of a return have, each line's as its documents read it (FE_DEVOLUCION_LINEAS).
QSet<QString> tarifas_devolucion(kv::Transaction& db, long long id);

// The base and VAT of a return's rate group: its print rows' columns SUMA<c> and IVA<c> summed over the group's
// codes c. A code the rows carry no columns for (they carry 0 to 14) counts only when one of the return's lines
// has it (usadas): then nullopt, with 'error' naming it; a code no line has adds nothing.
struct GrupoIva {
  Decimal base, iva;
};
std::optional<GrupoIva> grupo_por_columnas(const VistaFactura& v, const QStringList& codigos,
                                           const QSet<QString>& usadas, QString& error);

}  // namespace kv::fe::datos_web
