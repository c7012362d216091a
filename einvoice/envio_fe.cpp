/*
 * Submits one sales invoice through the route its numbering authorization names. enviar loads the
 * provider row with leer_proveedor, lets elegir_ruta turn its key and contingency flag into a
 * Ruta, takes a ReservaEnvio mark and then calls the one function of that route. All steps share
 * the Envio object, which carries the invoice in and the provider data to the routes. The order
 * matters: the CUFE is read again only once the mark is held, and the mark stays until the route
 * returns.
 */
#include "einvoice/envio_fe.h"

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/rutas.h"

namespace kv::fe {

namespace {

QString texto_envio_fe(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Keys that name a route of their own; any other key (empty included) is the provider's library.
const QStringList kClavesConRuta = {"SI",   "CARVAJAL", "DATAICO",    "DIANKETROVA", "PLEMSI",
                                    "YABI", "FACTURA1", "DISPAPELES", "FACTURATECH"};

}  // namespace

QString conf_fe(const char* propiedad) { return fdm->configuracion("FACTURACION", "FACTURAS", propiedad); }

// A number too large for 64 bits also fails the conversion, so it comes back trimmed with its
// leading zeros kept.
QString sin_ceros(const QString& numero) {
  bool ok = false;
  const qlonglong n = numero.trimmed().toLongLong(&ok);
  return ok ? QString::number(n) : numero.trimmed();
}

// Binding tipo twice makes 0 switch the type filter off. The number and both range ends are
// compared as integers: "000150" becomes 150 and falls within 100 to 200, where a text comparison
// would go by digits and padding.
Proveedor leer_proveedor(kv::Attachment& db, const QString& prefijo, const QString& numero, int tipo) {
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
  p.token_fe = texto_envio_fe(f[0][0]);
  p.clave_fe = texto_envio_fe(f[0][1]);
  p.clave = texto_envio_fe(f[0][2]);
  p.contingencia = texto_envio_fe(f[0][3]) == "S";
  p.url_fe = texto_envio_fe(f[0][4]);
  p.repgra_fe = texto_envio_fe(f[0][5]);
  p.plantilla_rg_fe = texto_envio_fe(f[0][6]);
  if (p.plantilla_rg_fe.isEmpty()) p.plantilla_rg_fe = "7";
  return p;
}

// The key comparison is exact, so "dataico" or an empty key counts as the library's. A row in
// contingency closes the library, PLEMSI, DISPAPELES and FACTURA1 unless enviar_en_contingencia is
// set; the other routes ignore it. CARVAJAL and YABI are kept from the library but have no branch
// here, so they end in Ninguna.
Ruta elegir_ruta(const Proveedor& p, bool enviar_en_contingencia, bool cufe_vacio) {
  if (!p.encontrado) return Ruta::Ninguna;
  const bool puerta = !p.contingencia || enviar_en_contingencia;
  const QString& k = p.clave;
  if (puerta && !p.token_fe.isEmpty() && !p.clave_fe.isEmpty() && !kClavesConRuta.contains(k)) return Ruta::Libreria;
  if (k == "SI") return cufe_vacio ? Ruta::ArchivoTexto : Ruta::Ninguna;
  if (k == "FACTURATECH") return Ruta::Facturatech;
  if (k == "DATAICO") return Ruta::Dataico;
  if (k == "DIANKETROVA") return Ruta::Dianketrova;
  if (k == "PLEMSI" && puerta) return Ruta::Plemsi;
  if (k == "DISPAPELES" && puerta) return Ruta::Dispapeles;
  if (k == "FACTURA1" && puerta) return Ruta::Factura1;
  return Ruta::Ninguna;
}

QString nombre_proveedor(Ruta r) {
  switch (r) {
    case Ruta::Facturatech:
      return "FACTURATECH";
    case Ruta::Dataico:
      return "DATAICO";
    case Ruta::Dianketrova:
      return "DIANKETROVA";
    case Ruta::Plemsi:
      return "PLEMSI";
    case Ruta::Dispapeles:
      return "DISPAPELES";
    case Ruta::Factura1:
      return "FACTURA1";
    default:
      return {};
  }
}

ReservaEnvio::ReservaEnvio(kv::Attachment& db, const char* tabla, const QStringList& claves,
                           const QVariantList& valores, const QString& usuario)
    : db_(db), tabla_(tabla), valores_(valores) {
  // Two keys A and B give "A = ? AND B = ?", so valores must follow the order and count of claves.
  for (const QString& c : claves) donde_ += (donde_.isEmpty() ? "" : " AND ") + c + " = ?";
  // A mark left by a desk that stopped half-way does not hold the document for ever.
  kv::ejecutar(
      db_, "DELETE FROM " + tabla_ + " WHERE " + donde_ + " AND FEEN_INICIO < DATEADD(-10 MINUTE TO CURRENT_TIMESTAMP)",
      valores_);
  try {
    QVariantList p = valores_;
    p << usuario;
    // The insert itself decides who gets the document, which needs a unique key over the claves
    // columns. FEEN_INICIO is not supplied, so the table has to fill it; with a null there the
    // mark would never expire.
    kv::ejecutar(db_,
                 "INSERT INTO " + tabla_ + " (" + claves.join(", ") + ", FEEN_USUARIO) VALUES (" +
                     QString("?, ").repeated(int(claves.size())) + "?)",
                 p);
    tomada_ = true;
  } catch (const kv::DbError& error) {
    // A duplicate key (-803) or a conflict with another transaction means another desk holds the
    // mark, and tomada_ stays false. Any other database error goes up to the caller.
    if (error.sqlcode() != -803 && !error.es_conflicto()) throw;
  }
}

ReservaEnvio::~ReservaEnvio() {
  // A desk that did not get the mark must not delete the row of the one that did.
  if (!tomada_) return;
  try {
    kv::ejecutar(db_, "DELETE FROM " + tabla_ + " WHERE " + donde_, valores_);
  } catch (const kv::DbError&) {
    // The mark expires on its own.
  }
}

QString ReservaEnvio::quien() {
  return texto_envio_fe(kv::valor_unico(db_, "SELECT FEEN_USUARIO FROM " + tabla_ + " WHERE " + donde_, valores_));
}

// The result names the route that was run, not whether the provider accepted the invoice.
Ruta enviar(Envio& e) {
  e.proveedor = leer_proveedor(*e.db, e.prefijo, e.numero);
  if (!e.cufe.isEmpty()) {
    pdf_guardado(e);
    return Ruta::Ninguna;
  }
  // The CUFE is known to be empty here, since an invoice that has one returned above.
  const Ruta r = elegir_ruta(e.proveedor, e.enviar_en_contingencia, true);
  if (r == Ruta::Ninguna) return r;
  // One desk submits an invoice at a time, and only while it has no CUFE.
  ReservaEnvio reserva(*e.db, "FACTURAS_ENVIO_FE", {"FACT_ID"}, {e.id_factura}, e.usuario);
  if (!reserva.tomada()) {
    const QString quien = reserva.quien();
    e.mensaje("La factura electrónica " + e.prefijo + e.numero + " se está enviando desde otro equipo" +
              (quien.isEmpty() ? QString() : " (" + quien + ")") + "; no se envía de nuevo.");
    return Ruta::Ninguna;
  }
  // Another desk may have finished between the loading of e.cufe and the taking of the mark;
  // without this second read the invoice would be submitted twice.
  if (!texto_envio_fe(kv::valor_unico(*e.db, "SELECT FACT_CUFE FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}))
           .isEmpty())
    return Ruta::Ninguna;
  e.email_fe = texto_envio_fe(kv::valor_unico(*e.db, "SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = ?", {e.nit}));
  switch (r) {
    case Ruta::Libreria:
      ruta_libreria(e);
      break;
    case Ruta::ArchivoTexto:
      ruta_archivo_texto(e);
      break;
    case Ruta::Dataico:
      ruta_dataico(e);
      break;
    case Ruta::Dianketrova:
      ruta_dianketrova(e);
      break;
    case Ruta::Plemsi:
      ruta_plemsi(e);
      break;
    case Ruta::Facturatech:
      ruta_facturatech(e);
      break;
    case Ruta::Factura1:
      ruta_factura1(e);
      break;
    case Ruta::Dispapeles:
      ruta_dispapeles(e);
      break;
    default:
      // Catches a route that elegir_ruta returns before it has a case here.
      ruta_no_disponible(e, r);
      break;
  }
  return r;
}

void bloquear_punto_venta(Envio& e) {
  // Any value other than exactly "SI", an empty one included, leaves the point of sale open.
  if (conf_fe("BLOQUEAR EL PUNTO DE VENTA AUTOMATICAMENTE SI ERROR ENVIANDO FACTURA ELECTRONICA") != "SI") return;
  kv::ejecutar(*e.db, "UPDATE PUNTO_VENTA SET PTVT_BLOQFE = 'S' WHERE PTVT_ID = ?", {e.punto_venta});
}

void ruta_no_disponible(Envio& e, Ruta r) {
  e.proveedor_fe = nombre_proveedor(r);
  if (e.aviso) e.aviso("El envío de la factura electrónica por " + e.proveedor_fe + " no está disponible todavía.");
}

}  // namespace kv::fe
