/*
 * Decides whether and by which provider route an electronic document is submitted, and runs that
 * route under a reservation. A constant ClaseFe per document type holds the table and column names
 * and the rules, so one path serves the eight kinds: leer_envio loads the document, debe_enviarse
 * judges it, proveedor_documento finds its numbering row, ruta_documento turns that row into a
 * route key, and enviar_por_ruta reserves and dispatches. Envio carries the state between them,
 * including the read transaction that LecturaFe shares.
 */
#include "einvoice/envio.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/correo_venta.h"
#include "einvoice/rutas.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"

namespace kv::fe {

namespace {

QString texto(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The table and column names are pasted into the SQL text, and columna is the stem for names such
// as FACT_ID and FACT_ANULADO. Keys in orden_contingencia are held back during a contingency while
// the other keys of orden still go. Keys in sin_ruta are known but have no route here, which keeps
// them from falling through to the library route.
const ClaseFe kFactura{.tipo = 31,
                       .clase = Clase::Factura,
                       .tabla = "FACTURAS",
                       .columna = "FACT",
                       .numero = "FACT_NUMERO",
                       .codigo = "FACT_CUFE",
                       .vista = "IMPR_FACTURA",
                       .col_prefijo = "PREF",
                       .punto_venta = "PTVT_ID",
                       .marcas = "FACTURAS_ENVIO_FE",
                       .puerta_configuracion = true,
                       .fila_con_codigo = true,
                       .contingencia = true,
                       .orden = {"SI", "FACTURATECH", "DATAICO", "DIANKETROVA", "PLEMSI", "DISPAPELES", "FACTURA1"},
                       .orden_contingencia = {"PLEMSI", "DISPAPELES", "FACTURA1"},
                       .sin_ruta = {"CARVAJAL", "YABI"},
                       .carpeta = "\\Facturacion\\",
                       .espera_principal = std::chrono::seconds(90),
                       .espera_secundario = std::chrono::seconds(30),
                       .nombre = "factura",
                       .documento = "la factura",
                       .nombre_codigo = "CUFE"};
// Without the contingencia flag, the numbering row's contingency does not hold a return back. It
// can borrow the provider row of the invoice it refers to (respaldo_factura), and it is the only
// kind with a remission column, which both debe_enviarse and ruta_documento look at.
const ClaseFe kDevolucion{
    .tipo = 33,
    .clase = Clase::Devolucion,
    .tabla = "DEVOLUCIONES_VENTAS",
    .columna = "DEVT",
    .numero = "DEVT_NUMERO",
    .codigo = "DEVT_NRONCE",
    .referencia = "DEVT_FACTURA",
    .remision = "DEVT_REMID",
    .vista = "IMPR_DEVOLUCION",
    .col_prefijo = "PREF",
    .punto_venta = "PTVT_ID",
    .marcas = "NOTAS_ENVIO_FE",
    .puerta_configuracion = true,
    .requiere_usuario = true,
    .respaldo_factura = true,
    .orden = {"SI", "CARVAJAL", "FACTURA1", "DISPAPELES", "FACTURATECH", "PLEMSI", "DATAICO", "DIANKETROVA"},
    .carpeta = "\\Facturacion\\",
    .espera_principal = std::chrono::seconds(90),
    .espera_secundario = std::chrono::seconds(30),
    .nombre = "Nota Crédito",
    .documento = "la devolución",
    .nombre_codigo = "CUDE"};
// With no puerta_configuracion, the note goes whenever it has no code yet, whatever the
// automatic-sending setting says. cufe_respaldo makes the fallback to the invoice's provider row
// fetch that invoice's CUFE too.
const ClaseFe kDebito{
    .tipo = 41,
    .clase = Clase::Debito,
    .tabla = "NOTAS_DEBITO_CLIENTES",
    .columna = "NDCL",
    .numero = "NDCL_NUMERO",
    .codigo = "NDCL_NRONDE",
    .referencia = "NDCL_FACTELE",
    .cufe = "NDCL_CUFE",
    .vista = "IMPR_NOTADBCL",
    .col_prefijo = "PREFIJO",
    .marcas = "NOTAS_ENVIO_FE",
    .requiere_usuario = true,
    .respaldo_factura = true,
    .cufe_respaldo = true,
    .orden = {"SI", "CARVAJAL", "PLEMSI", "FACTURA1", "DISPAPELES", "FACTURATECH", "DATAICO", "DIANKETROVA"},
    .carpeta = "\\Cartera\\",
    .espera_principal = std::chrono::seconds(30),
    .espera_secundario = std::chrono::seconds(30),
    .nombre = "Nota débito",
    .documento = "la nota débito",
    .nombre_codigo = "CUDE"};
// Follows the rules of the debit note on its own table. The keys in orden are listed differently,
// but ruta_documento tests only whether a key is in the list.
const ClaseFe kCredito{
    .tipo = 42,
    .clase = Clase::Credito,
    .tabla = "NOTAS_CREDITO_CLIENTES",
    .columna = "NCCL",
    .numero = "NCCL_NUMERO",
    .codigo = "NCCL_NRONCE",
    .referencia = "NCCL_FACTELE",
    .cufe = "NCCL_CUFE",
    .vista = "IMPR_NOTACRCL",
    .col_prefijo = "PREFIJO",
    .marcas = "NOTAS_ENVIO_FE",
    .requiere_usuario = true,
    .respaldo_factura = true,
    .cufe_respaldo = true,
    .orden = {"SI", "CARVAJAL", "FACTURA1", "DISPAPELES", "FACTURATECH", "DATAICO", "PLEMSI", "DIANKETROVA"},
    .carpeta = "\\Cartera\\",
    .espera_principal = std::chrono::seconds(30),
    .espera_secundario = std::chrono::seconds(30),
    .nombre = "Nota Crédito",
    .documento = "la nota crédito",
    .nombre_codigo = "CUDE"};

// The purchase kinds: the support document (the purchase invoice, the supplier debit note) and its adjustment
// notes (the purchase return, the supplier credit note). The keys of the sales routes they lack stay out of the
// library route.
const QStringList kSinRutaCompra{"SI", "CARVAJAL", "DIANKETROVA", "YABI"};
// kSinRutaCompra has to stay defined above its users, because the globals of a file are
// initialised in the order of their definition. The "NULL" for vendedor keeps its place in the
// SELECT of leer_documento, as these tables are read without a salesperson.
const ClaseFe kFacturaCompra{.tipo = 21,
                             .clase = Clase::FacturaCompra,
                             .compra = true,
                             .tabla = "FACTURAS_COMPRA",
                             .columna = "FACO",
                             .numero = "FACO_NUMERO",
                             .codigo = "FACO_NRONDE",
                             .vista = "IMPR_FACTCOMP(:ID, '0', 'zz')",
                             .col_prefijo = "PREF",
                             .marcas = "NOTAS_ENVIO_FE",
                             .puerta_configuracion = true,
                             .orden = {"FACTURATECH", "PLEMSI", "FACTURA1", "DATAICO"},
                             .sin_ruta = kSinRutaCompra,
                             .carpeta = "\\Compras\\",
                             .espera_principal = std::chrono::seconds(30),
                             .espera_secundario = std::chrono::seconds(30),
                             .nombre = "factura de compra",
                             .documento = "la factura de compra",
                             .nombre_codigo = "CUDS",
                             .vendedor = "NULL"};
// sql_referencia has to give the adjusted document, its type and its code, in that order. The
// return waits until that code exists and then goes on the provider row of the purchase invoice,
// type 21.
const ClaseFe kDevolucionCompra{.tipo = 24,
                                .clase = Clase::DevolucionCompra,
                                .compra = true,
                                .tabla = "DEVOLUCIONES_COMPRAS",
                                .columna = "DVCO",
                                .numero = "DVCO_NUMERO",
                                .codigo = "DVCO_CUDS",
                                .vista = "IMPR_DEVOLPROV(:ID)",
                                .col_prefijo = "PREF",
                                .marcas = "NOTAS_ENVIO_FE",
                                .orden = {"PLEMSI", "FACTURA1", "FACTURATECH", "DATAICO"},
                                .sin_ruta = kSinRutaCompra,
                                .carpeta = "\\Compras\\",
                                .espera_principal = std::chrono::seconds(30),
                                .espera_secundario = std::chrono::seconds(30),
                                .nombre = "nota de ajuste",
                                .documento = "la devolución de compra",
                                .nombre_codigo = "CUDS",
                                .vendedor = "NULL",
                                .sql_referencia = "SELECT FIRST 1 FACTURA, 21, CUDSFAC FROM IMPR_DEVOLPROV(?)"};
// With libreria_hka only a blank key or "HKA" leads to the library. Any other key outside orden
// gives no route, whereas the classes without this flag send unknown keys to the library.
const ClaseFe kDebitoProveedor{.tipo = 51,
                               .clase = Clase::DebitoProveedor,
                               .compra = true,
                               .tabla = "NOTAS_DEBITO_PROVEEDOR",
                               .columna = "NDPR",
                               .numero = "NDPR_NUMERO",
                               .codigo = "NDPR_NRONDE",
                               .vista = "IMPR_NOTADBPR(:ID)",
                               .col_prefijo = "PREFIJO",
                               .marcas = "NOTAS_ENVIO_FE",
                               .puerta_configuracion = true,
                               .orden = {"FACTURATECH", "PLEMSI", "DISPAPELES", "FACTURA1", "DATAICO"},
                               .carpeta = "\\Cxpagar\\",
                               .espera_principal = std::chrono::seconds(30),
                               .espera_secundario = std::chrono::seconds(30),
                               .nombre = "nota débito de proveedor",
                               .documento = "la nota débito del proveedor",
                               .nombre_codigo = "CUDS",
                               .vendedor = "NULL",
                               .libreria_hka = true};
// The support document a credit note adjusts is a purchase invoice (21), a debit note (51) or a weekly
// summary (any other type).
const ClaseFe kCreditoProveedor{
    .tipo = 52,
    .clase = Clase::CreditoProveedor,
    .compra = true,
    .tabla = "NOTAS_CREDITO_PROVEEDOR",
    .columna = "NCPR",
    .numero = "NCPR_NUMERO",
    .codigo = "NCPR_NRONCE",
    .vista = "IMPR_NOTACRPR(:ID)",
    .col_prefijo = "PREFIJO",
    .marcas = "NOTAS_ENVIO_FE",
    .orden = {"FACTURATECH", "PLEMSI", "DISPAPELES", "FACTURA1", "DATAICO"},
    .carpeta = "\\Cxpagar\\",
    .espera_principal = std::chrono::seconds(30),
    .espera_secundario = std::chrono::seconds(30),
    .nombre = "nota crédito de proveedor",
    .documento = "la nota crédito del proveedor",
    .nombre_codigo = "CUDS",
    .vendedor = "NULL",
    .sql_referencia =
        "SELECT R.DS, R.TIPO, CASE R.TIPO "
        "WHEN 21 THEN (SELECT FIRST 1 F.FACO_NRONDE FROM FACTURAS_COMPRA F WHERE F.PREF_PRE = R.PREFIJO "
        "AND F.FACO_NUMERO = R.NUMERO) "
        "WHEN 51 THEN (SELECT FIRST 1 D.NDPR_NRONDE FROM NOTAS_DEBITO_PROVEEDOR D WHERE D.PREF_PRE = R.PREFIJO "
        "AND D.NDPR_NUMERO = R.NUMERO) "
        "ELSE (SELECT FIRST 1 S.RDSO_CUDS FROM RESUMEN_DOCSOPORTE S WHERE S.PREF_PRE = R.PREFIJO "
        "AND S.RDSO_NUMERO = R.NUMERO) END "
        "FROM (SELECT TRIM(NCPR_DOCSOPORTE) AS DS, COALESCE(NCPR_TIPODS, 0) AS TIPO, "
        "LEFT(TRIM(NCPR_DOCSOPORTE), MAXVALUE(CHAR_LENGTH(TRIM(NCPR_DOCSOPORTE)) - 6, 0)) AS PREFIJO, "
        "RIGHT(TRIM(NCPR_DOCSOPORTE), 6) AS NUMERO FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID = ?) R",
    .libreria_hka = true,
    .requiere_clave = true};

// A sign is accepted and surrounding blanks are ignored; empty text and values beyond 64 bits are
// not integers.
bool es_entero(const QString& t) {
  bool ok = false;
  t.trimmed().toLongLong(&ok);
  return ok;
}

// The forced flag is cleared however the step ends.
struct LimpiarForzado {
  // May be null when there is no flag to clear; otherwise the bool has to outlive the submission.
  bool* f;
  ~LimpiarForzado() {
    if (f) *f = false;
  }
};

// Nothing is mailed unless the caller supplied pdf_correo to render the file. The result of the
// mail is not used, so a failed one changes nothing in the submission.
void correo_devolucion(Envio& e) {
  if (!e.pdf_correo) return;
  CorreoVenta m;
  m.db = e.db;
  m.nit = e.nit;
  m.prefijo = e.prefijo;
  m.numero = e.numero;
  m.total = e.total;
  m.asunto = "-DEVOLUCION No ";
  m.frase = "Adjunto devolución expedida a su nombre por valor de ";
  m.correo_tercero = true;
  m.vendedor = e.vendedor;
  // For prefix DV and number 123 the name asked for is "Devolucion No DV123.PDF".
  m.pdf_previo = kv::net::ruta_segura(e.dir_instalacion, "Devolucion No " + e.prefijo + e.numero + ".PDF");
  m.generar_pdf = e.pdf_correo;
  m.mensaje = e.mensaje;
  enviar_correo_venta(m);
}

// The code as it stands now, read again once the document is reserved (the reads see what other desks committed).
QString codigo_actual(Envio& e) {
  const ClaseFe& c = *e.clase;
  LecturaFe lectura(e);
  // For type 33 this reads SELECT DEVT_NRONCE FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?.
  return texto(
      kv::valor_unico(lectura, QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c.codigo, c.tabla, c.columna), {e.id}));
}

void enviar_por_ruta(Envio& e) {
  const ClaseFe& c = *e.clase;
  // These values pair by position with the key columns given to the reservation. The notes and
  // purchase kinds share one table, so the type is part of their key: a return and a debit note
  // may have the same id.
  const QVariantList marca = c.clase == Clase::Factura ? QVariantList{e.id} : QVariantList{c.tipo, e.id};
  // One desk sends a document at a time, and only while it has no code.
  ReservaEnvio reserva(*e.db, c.marcas,
                       c.clase == Clase::Factura ? QStringList{"FACT_ID"} : QStringList{"TIDO_COD", "NOTA_ID"}, marca,
                       e.usuario);
  // Clearing the route shows the caller that none was run.
  if (!reserva.tomada()) {
    const QString quien = reserva.quien();
    e.mensaje(titulo_documento(e) + " se está enviando desde otro equipo" +
              (quien.isEmpty() ? QString() : " (" + quien + ")") + "; no se envía de nuevo.");
    e.ruta.clear();
    return;
  }
  // Another desk may have finished between the first reading and the reservation. Its code is
  // taken over, and the document is not submitted twice.
  if (const QString ahora = codigo_actual(e); !ahora.isEmpty()) {
    e.codigo = ahora;
    e.ruta.clear();
    return;
  }
  {
    LecturaFe lectura(e);
    e.email_fe = texto(kv::valor_unico(lectura, "SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = ?", {e.nit}));
  }
  // The route runs while reserva is alive, so the mark is held until the route returns or throws.
  for (const RutaFe& r : tabla_rutas())
    if (e.ruta == QLatin1String(r.clave)) return r.correr(e);
}

}  // namespace

const ClaseFe* clase_documento(int tipo) {
  for (const ClaseFe* c : clases_documento())
    if (c->tipo == tipo) return c;
  // leer_envio turns this null into false, so an unknown type ends the submission before a table
  // is touched.
  return nullptr;
}

const std::vector<const ClaseFe*>& clases_documento() {
  static const std::vector<const ClaseFe*> t{&kFactura,         &kDevolucion,      &kDebito,
                                             &kCredito,         &kFacturaCompra,   &kDevolucionCompra,
                                             &kDebitoProveedor, &kCreditoProveedor};
  return t;
}

const QStringList& proveedores_web() {
  static const QStringList p{"FACTURATECH", "DATAICO", "DIANKETROVA", "PLEMSI", "DISPAPELES", "FACTURA1"};
  return p;
}

QString conf_fe(const char* propiedad) { return fdm->configuracion("FACTURACION", "FACTURAS", propiedad); }

// "00001234" becomes "1234"; text that is no integer, such as " A12 ", only loses its outer
// blanks.
QString sin_ceros(const QString& numero) {
  bool ok = false;
  const qlonglong n = numero.trimmed().toLongLong(&ok);
  return ok ? QString::number(n) : numero.trimmed();
}

// The first reader on an Envio opens a read-only transaction and lends it through e.lectura;
// readers nested inside it borrow that one. t_ takes its value from propia_, so propia_ has to be
// declared before it in the class.
LecturaFe::LecturaFe(Envio& e)
    : e_(e),
      propia_(e.lectura ? nullptr : std::make_unique<kv::Transaction>(*e.db, true)),
      t_(e.lectura ? e.lectura : propia_.get()) {
  if (propia_) e_.lectura = t_;
}

LecturaFe::~LecturaFe() {
  // Only the owner takes the pointer back. A borrower doing so would leave the outer reader's
  // later calls without the shared transaction.
  if (propia_) e_.lectura = nullptr;
}

// The overloads taking an Attachment wrap one read in a read-only transaction that ends with the
// call; those taking a Transaction see the same data as the caller's other reads.
Proveedor leer_proveedor(kv::Attachment& db, const QString& prefijo, const QString& numero, int tipo) {
  kv::Transaction t(db, true);
  return leer_proveedor(t, prefijo, numero, tipo);
}

Documento leer_documento(kv::Attachment& db, const ClaseFe& c, long long id) {
  kv::Transaction t(db, true);
  return leer_documento(t, c, id);
}

Proveedor proveedor_documento(kv::Attachment& db, const ClaseFe& c, const Documento& d, QString* cufe_factura) {
  kv::Transaction t(db, true);
  return proveedor_documento(t, c, d, cufe_factura);
}

// Finds the newest numbering row of the prefix whose range holds the number. A tipo of 0 matches
// rows of any type, which is why it is bound twice. A number that is no integer, or one outside
// every range, comes back with encontrado false.
Proveedor leer_proveedor(kv::Transaction& db, const QString& prefijo, const QString& numero, int tipo) {
  Proveedor p;
  bool numerico = false;
  const qlonglong n = numero.trimmed().toLongLong(&numerico);
  if (!numerico) return p;
  const auto f =
      kv::filas(db,
                "SELECT FIRST 1 AUTO_TOKENEMP, AUTO_TOKENPSW, AUTO_ARCHFE, AUTO_CONTINGENCIA, AUTO_URL, "
                "AUTO_REPGRA, AUTO_RGPLAN FROM AUTORIZACIONES WHERE (TIDO_COD = ? OR ? = 0) AND PREF_PRE = ? "
                "AND CAST(AUTO_INICIAL AS BIGINT) <= ? AND CAST(AUTO_FINAL AS BIGINT) >= ? "
                "ORDER BY AUTO_FECHA DESC",
                {tipo, tipo, prefijo, n, n});
  if (f.empty()) return p;
  p.encontrado = true;
  p.token_fe = texto(f[0][0]);
  p.clave_fe = texto(f[0][1]);
  p.clave = texto(f[0][2]);
  p.contingencia = texto(f[0][3]) == "S";
  p.url_fe = texto(f[0][4]);
  p.repgra_fe = texto(f[0][5]);
  p.plantilla_rg_fe = texto(f[0][6]);
  if (p.plantilla_rg_fe.isEmpty()) p.plantilla_rg_fe = "7";
  return p;
}

Documento leer_documento(kv::Transaction& db, const ClaseFe& c, long long id) {
  const QString col = c.columna;
  const bool factura = c.clase == Clase::Factura;
  // The SELECT has ten columns for every kind, with NULL for those a kind lacks, so the positions
  // read below stay fixed. %9, the salesperson, stands fifth in the list and is therefore f[0][4].
  // The arguments are replaced in one arg call, so text that is inserted is not searched for
  // further markers.
  const QString sql =
      QString("SELECT %1_ANULADO, %2, PREF_PRE, %3, %9, TERC_NIT, %4, %5, %6, %7 FROM %8 WHERE %1_ID = ?")
          .arg(col, c.codigo, c.numero, c.referencia ? c.referencia : "NULL", c.remision ? c.remision : "NULL",
               c.punto_venta ? c.punto_venta : "NULL", factura ? "FACT_TIPOFE" : "NULL", c.tabla, c.vendedor);
  const auto f = kv::filas(db, sql, {id});
  Documento d;
  if (f.empty()) return d;
  d.existe = true;
  d.anulado = texto(f[0][0]) == "S";
  d.codigo = texto(f[0][1]);
  d.prefijo = texto(f[0][2]);
  d.numero = texto(f[0][3]);
  d.vendedor = texto(f[0][4]);
  d.nit = texto(f[0][5]);
  d.referencia = texto(f[0][6]);
  d.remid = texto(f[0][7]);
  d.punto_venta = f[0][8].toInt();
  // Kinds without FACT_TIPOFE select NULL and so get the same 10 as an invoice with no value.
  d.tipo_fe = f[0][9].isNull() ? 10 : f[0][9].toInt();
  if (c.sql_referencia) {
    const auto r = kv::filas(db, c.sql_referencia, {id});
    const QString ref = r.empty() ? QString() : texto(r[0][0]);
    // The prefix followed by a 6-character number.
    if (ref.size() > 6) {
      // "DS000123" gives "DS" and "000123". A reference of 6 characters or fewer leaves ref_codigo
      // empty, and debe_enviarse then refuses the note.
      d.ref_prefijo = ref.left(ref.size() - 6);
      d.ref_numero = ref.right(6);
      d.ref_tipo = r[0][1].toInt();
      d.ref_codigo = texto(r[0][2]);
    }
  }
  return d;
}

// A cancelled document, or one that has its code already, is refused even when forced.
bool debe_enviarse(const ClaseFe& c, const Documento& d, const QString& remision_vista, bool automatico, bool forzado) {
  if (!d.existe || d.anulado || !d.codigo.isEmpty()) return false;
  // An adjustment note goes only once the document it adjusts has its code.
  if (c.sql_referencia && d.ref_codigo.isEmpty()) return false;
  // Kinds without the configuration gate are sent without looking at automatico or forzado.
  if (!c.puerta_configuracion) return true;
  // A return shown with a remission stays back even when forced.
  if (c.remision && !remision_vista.trimmed().isEmpty()) return false;
  return automatico || forzado;
}

Proveedor proveedor_documento(kv::Transaction& db, const ClaseFe& c, const Documento& d, QString* cufe_factura) {
  // An adjustment note goes on the provider row of the document it adjusts.
  if (c.sql_referencia) return leer_proveedor(db, d.ref_prefijo, d.ref_numero, d.ref_tipo);
  // The document's own row comes first and is enough when it carries a user. Otherwise the notes
  // with respaldo_factura try the row of the invoice they refer to.
  Proveedor p = leer_proveedor(db, d.prefijo, d.numero, c.tipo);
  if (!c.respaldo_factura) return p;
  if (p.encontrado && !p.token_fe.isEmpty()) return p;
  // A sales reference ends in an 8-character number: "FE00001234" is split into "FE" and
  // "00001234". With 8 characters or fewer there is no prefix to search by, and the empty provider
  // leads to no route.
  if (d.referencia.size() <= 8) return {};
  const QString prefijo = d.referencia.left(d.referencia.size() - 8), numero = d.referencia.right(8);
  if (c.cufe_respaldo && cufe_factura)
    *cufe_factura = texto(kv::valor_unico(
        db, "SELECT FIRST 1 FACT_CUFE FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?", {prefijo, numero}));
  // Type 0 accepts a numbering row of any document type for the invoice's prefix and number.
  p = leer_proveedor(db, prefijo, numero, 0);
  if (!p.encontrado || p.token_fe.isEmpty()) {
    // The CUFE was fetched before the row was known to be usable, so it is dropped together with
    // the row.
    if (cufe_factura) cufe_factura->clear();
    return {};
  }
  // The representation is the document's own row's to ask for.
  p.repgra_fe.clear();
  return p;
}

// Gives the key of the route to run, or empty text when the document must not go. For an invoice
// in contingency that is not to be sent in it, "PLEMSI" gives empty text while "DATAICO" still
// gives "DATAICO".
QString ruta_documento(const ClaseFe& c, const Proveedor& p, const Documento& d, bool enviar_en_contingencia) {
  if (!p.encontrado || (c.requiere_usuario && p.token_fe.isEmpty())) return {};
  if (c.requiere_clave && (p.token_fe.isEmpty() || p.clave_fe.isEmpty())) return {};
  const QString& k = p.clave;
  // Also true for kinds that take no notice of contingencies, so the checks below need not ask for
  // the kind again.
  const bool fuera_de_contingencia = !c.contingencia || !p.contingencia || enviar_en_contingencia;
  // Keys compare exactly: "hka" is no key of the library.
  const bool con_ruta = c.libreria_hka ? !(k.isEmpty() || k == "HKA") : (c.orden.contains(k) || c.sin_ruta.contains(k));
  // The library needs both credentials. Without them an unknown or blank key goes on to the test
  // of orden and ends with no route.
  if (!con_ruta && !p.token_fe.isEmpty() && !p.clave_fe.isEmpty())
    return fuera_de_contingencia ? QString(kRutaLibreria) : QString();
  if (!c.orden.contains(k)) return {};
  if (c.orden_contingencia.contains(k) && !fuera_de_contingencia) return {};
  if (k == "SI" && !d.codigo.isEmpty()) return {};
  // Both an empty value and "0" mean that the return has no remission. One that has a remission is
  // kept off the two file routes, but the web providers still take it.
  const bool de_remision = !d.remid.isEmpty() && d.remid != "0";
  if (c.remision && de_remision && (k == "SI" || k == "CARVAJAL")) return {};
  return k;
}

// The reservation is a row in a marks table, and the insert decides who holds it: a second desk's
// insert fails on the duplicate key and leaves tomada_ false. The caller has to ask tomada()
// before sending.
ReservaEnvio::ReservaEnvio(kv::Attachment& db, const char* tabla, const QStringList& claves,
                           const QVariantList& valores, const QString& usuario)
    : db_(db), tabla_(tabla), valores_(valores) {
  // The keys TIDO_COD and NOTA_ID give "TIDO_COD = ? AND NOTA_ID = ?", so valores has to follow
  // the order of claves.
  for (const QString& c : claves) donde_ += (donde_.isEmpty() ? "" : " AND ") + c + " = ?";
  // One transaction: a mark left by a desk that stopped half-way does not hold the document for ever, and this
  // desk's goes in its place.
  kv::Transaction t(db_);
  kv::ejecutar(
      t, "DELETE FROM " + tabla_ + " WHERE " + donde_ + " AND FEEN_INICIO < DATEADD(-10 MINUTE TO CURRENT_TIMESTAMP)",
      valores_);
  try {
    // The user goes last, matching FEEN_USUARIO at the end of the column list. FEEN_INICIO is not
    // given here, so the ten-minute expiry relies on the table filling it.
    QVariantList p = valores_;
    p << usuario;
    kv::ejecutar(t,
                 "INSERT INTO " + tabla_ + " (" + claves.join(", ") + ", FEEN_USUARIO) VALUES (" +
                     QString("?, ").repeated(int(claves.size())) + "?)",
                 p);
    t.commit();
    tomada_ = true;
  } catch (const kv::DbError& error) {
    // Firebird reports a duplicate key as -803, and a conflict means another transaction is
    // working on the same row. Both count as "taken"; any other error goes up to the caller.
    if (error.sqlcode() != -803 && !error.es_conflicto()) throw;
  }
}

ReservaEnvio::~ReservaEnvio() {
  // A refused reservation must not delete, since the row under this key belongs to the desk that
  // is sending.
  if (!tomada_) return;
  // An exception leaving a destructor would end the program, so a failed delete is swallowed.
  try {
    kv::ejecutar(db_, "DELETE FROM " + tabla_ + " WHERE " + donde_, valores_);
  } catch (const kv::DbError&) {
    // The mark expires on its own.
  }
}

// Empty when the other desk has released its mark in the meantime; the message then leaves the
// name out.
QString ReservaEnvio::quien() {
  return texto(kv::valor_unico(db_, "SELECT FEEN_USUARIO FROM " + tabla_ + " WHERE " + donde_, valores_));
}

// A return with prefix DV and number 123 reads "la Nota Crédito electrónica DV123". Without a
// class the word is "factura".
QString nombre_documento(const Envio& e) {
  const QString nombre = e.clase ? QString::fromUtf8(e.clase->nombre) : QString("factura");
  return "la " + nombre + " electrónica " + e.prefijo + e.numero;
}

QString titulo_documento(const Envio& e) {
  QString t = nombre_documento(e);
  // The text starts with "la ", so a first character exists even when prefix and number are empty.
  t[0] = t[0].toUpper();
  return t;
}

void bloquear_punto_venta(Envio& e) {
  if (conf_fe("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA") != "SI") return;
  kv::ejecutar(*e.db, "UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = ?", {e.punto_venta});
}

// Submits with the desktop's own connection, user and dialogs. The result is the code already
// stored or the one the submission leaves in e.codigo; empty text means there is none.
QString enviar_documento(int tipo, long long id) {
  Envio e;
  e.db = &fdm->Ketrova;
  e.dir_instalacion = fdm->diraplicacion();
  e.usuario = fdm->usuario;
  e.tipo = tipo;
  e.id = id;
  e.mensaje = [](const QString& t) { kv::mostrar(t); };
  e.aviso = [](const QString& t) { fdm->mostrar_advertencia(t); };
  e.mensaje_fe = [](const QString& t) { fdm->mensaje_FE(t); };
  enviar(e);
  return e.codigo;
}

// False means only that the type is unknown. A document that is not found still returns true, with
// documento.existe false and blank fields, so callers have to test existe.
bool leer_envio(Envio& e) {
  e.clase = clase_documento(e.tipo);
  if (!e.clase) return false;
  {
    LecturaFe lectura(e);
    e.documento = leer_documento(lectura, *e.clase, e.id);
  }
  const Documento& d = e.documento;
  e.prefijo = d.prefijo;
  e.numero = d.numero;
  e.vendedor = d.vendedor;
  e.nit = d.nit;
  e.punto_venta = d.punto_venta;
  e.codigo = d.codigo;
  e.modo_debug_fe = conf_fe("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA") == "SI";
  return true;
}

void enviar(Envio& e) {
  // Declared first, so the flag is cleared on every way out, including the early return and
  // exceptions; the flag's value is read further down, before that happens.
  LimpiarForzado limpiar{e.forzado};
  // Every read of the submission in one read-only transaction; the marks and the write-back commit on their own.
  kv::Transaction lectura(*e.db, true);
  e.lectura = &lectura;
  // Locals are destroyed in reverse order, so soltar, declared after lectura, empties the pointer
  // before the transaction it points to is gone.
  struct Soltar {
    Envio& e;
    ~Soltar() { e.lectura = nullptr; }
  } soltar{e};
  if (!leer_envio(e)) return;
  const ClaseFe* c = e.clase;
  const Documento& d = e.documento;
  const bool automatico =
      c->puerta_configuracion && conf_fe("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR") == "SI";
  const bool forzado = e.forzado && *e.forzado;
  // Only the sales invoice sets fila_con_codigo. Other kinds that have their code fall to the next
  // test, where debe_enviarse refuses them.
  if (c->fila_con_codigo && d.existe && !d.anulado && !d.codigo.isEmpty() && (automatico || forzado)) {
    // Submitted already: its representation kept when configured.
    e.proveedor = leer_proveedor(lectura, e.prefijo, e.numero, c->tipo);
    pdf_guardado(e);
  } else if (debe_enviarse(*c, d, e.remision_vista, automatico, forzado)) {
    const bool soporte = c->clase == Clase::FacturaCompra || c->clase == Clase::DebitoProveedor;
    const QString como = c->clase == Clase::Factura ? "factura electrónica."
                         : soporte                  ? "documento soporte electrónico."
                                                    : "nota electrónica.";
    // leer_proveedor would treat such a number as "no row found" and the document would stay
    // unsent without a word, so the user is told here first.
    if (!es_entero(e.numero)) {
      e.mensaje("El número " + e.numero + " de " + QString::fromUtf8(c->documento) + " " + e.prefijo +
                " no es un número entero: no se envía como " + como);
    } else if (c->sql_referencia && !es_entero(d.ref_numero)) {
      e.mensaje("El número " + d.ref_numero + " del documento soporte " + d.ref_prefijo + " de " +
                QString::fromUtf8(c->documento) + " " + e.prefijo + e.numero +
                " no es un número entero: no se envía como " + como);
    } else {
      // cufe_factura is filled only for customer debit and credit notes that fall back on their
      // invoice's provider row.
      e.proveedor = proveedor_documento(lectura, *c, d, &e.cufe_factura);
      e.ruta = ruta_documento(*c, e.proveedor, d, e.enviar_en_contingencia);
      // An empty route ends the submission with no message from here.
      if (!e.ruta.isEmpty()) enviar_por_ruta(e);
    }
  }
  // The return's mail depends only on the return existing, so it is tried whichever branch ran
  // above, even when nothing was submitted.
  if (c->clase == Clase::Devolucion && d.existe) correo_devolucion(e);
}

}  // namespace kv::fe
