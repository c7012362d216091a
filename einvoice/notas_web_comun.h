// What the PLEMSI and DIANKETROVA note routes share: the customer as the notes' documents read it, the note's
// rows besides its print rows, the note's messages, the send, the answer and the write-back.
#pragma once

#include <QByteArray>
#include <QString>

#include "data/decimal.h"
#include "einvoice/envio_fe.h"
#include "einvoice/intercambio_fe.h"
#include "einvoice/json_fe.h"

namespace kv::fe {

struct EnvioNota;

namespace notas_web {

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
Cliente leer_cliente(kv::Attachment& db, const QString& nit);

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
Devolucion leer_devolucion(kv::Attachment& db, long long id);

// A customer note's rows (NOTA_CLIENTE_FE_WEB).
struct NotaCliente {
  QString tipo_dian;  // NCTI_TIPO
  QString fecha_factura, hora;
  bool hay_factura = false;
  QString fact_prefijo, fact_numero, fact_fecha, fact_cufe;
};
NotaCliente leer_nota_cliente(kv::Attachment& db, NotaFe n, long long id);

// AUTO_NUMERO of the note's numbering row; empty when none.
QString resolucion(kv::Attachment& db, int tipo, const QString& prefijo, const QString& numero);
// The document type of a kind (33, 41, 42) and its print rows' procedure.
int tipo_nota(NotaFe n);
const char* vista_nota(NotaFe n);
// "La Nota Crédito electrónica DVP12", for the messages.
QString nombre_nota(const Envio& e, NotaFe n);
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

// One route's send: the address (empty or not https: said, nothing sent), the log title, the answer's patterns.
struct Ruta {
  QString url;
  QString ajuste_url;  // what the user corrects when the address is wrong
  QString titulo;
  const char* fin_cude;  // the key that follows "cude" in an accepted answer
  enum class Validez { Ninguna, Exito, EsValida } validez = Validez::Ninguna;
  int largo_rechazo = -1;  // characters of a refusal shown; -1: all
};
// Whether the route's address can be used: an empty one or one that is not https is said (naming the setting to
// correct) and nothing is sent.
bool direccion_valida(Envio& e, NotaFe k, const Ruta& r);
// Sends the document and, with an accepted answer that carries a usable CUDE, stores it (one statement, only
// while the note has none) and leaves it in n.codigo.
void enviar(EnvioNota& n, Envio& e, NotaFe k, const QByteArray& documento, const Ruta& r);

}  // namespace notas_web
}  // namespace kv::fe
