/*
 * Sends a sales return, customer debit note or customer credit note to the electronic invoicing
 * provider and stores the code that comes back. One constant record per document type supplies
 * table names, columns and switches, so the same functions serve the three kinds. enviar_nota
 * drives the step: it reads the note, applies the gate, finds the provider row, chooses a route,
 * marks the note as taken by this desk and runs that route. The library route is written out here,
 * from the data sections through the answer file to the update of the note's row; the other routes
 * are called by name. EnvioNota carries the state between the steps, and a return ends with its
 * e-mail whether or not it was sent.
 */
#include "einvoice/envio_nota.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/correo_venta.h"
#include "einvoice/modulo_proveedor.h"
#include "einvoice/notas_archivo.h"
#include "einvoice/notas_dft.h"
#include "einvoice/notas_web.h"
#include "einvoice/notas_xml.h"
#include "einvoice/rutas.h"
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

// Trimming makes a column holding only blanks count as empty, which the tests for a stored code, a
// void flag and a delivery note depend on.
QString texto_envio_nota(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// The answer file looked for after Enviar; EnviarCustom is handed its file name as an argument
// instead.
constexpr const char* kRespuestaEnviar = "hkafact21fresult.txt";

// The values are positional and follow the field order of ClaseNota, so a field added in the
// middle there must be added at the same place in the three records. This is the one kind with the
// configuration gate, the DIAN validation check and the Enviar call.
const ClaseNota kDevolucion{
    33,
    "DEVOLUCIONES_VENTAS",
    "DEVT",
    "DEVT_NUMERO",
    "DEVT_NRONCE",
    "DEVT_FACTURA",
    "DEVT_REMID",
    nullptr,
    true,
    false,
    {"SI", "CARVAJAL", "FACTURA1", "DISPAPELES", "FACTURATECH", "PLEMSI", "DATAICO", "DIANKETROVA"},
    true,
    false,
    true,
    false,
    "\\Facturacion\\",
    "Nota Crédito",
    "Error enviando nota crédito electrónica:",
    "la devolución"};
// Not gated by configuration. The library's address comes from the provider row, and the
// referenced invoice's CUFE can be stored beside the code.
const ClaseNota kDebitoEnvioNota{
    41,
    "NOTAS_DEBITO_CLIENTES",
    "NDCL",
    "NDCL_NUMERO",
    "NDCL_NRONDE",
    "NDCL_FACTELE",
    nullptr,
    "NDCL_CUFE",
    false,
    true,
    {"SI", "CARVAJAL", "PLEMSI", "FACTURA1", "DISPAPELES", "FACTURATECH", "DATAICO", "DIANKETROVA"},
    false,
    false,
    false,
    true,
    "\\Cartera\\",
    "Nota débito",
    "Error enviando nota débito electrónica:",
    "la nota débito"};
// Differs from the debit note in behaviour by url_configurada: the library's address is read from
// the configuration, not from the provider row.
const ClaseNota kCredito{
    42,
    "NOTAS_CREDITO_CLIENTES",
    "NCCL",
    "NCCL_NUMERO",
    "NCCL_NRONCE",
    "NCCL_FACTELE",
    nullptr,
    "NCCL_CUFE",
    false,
    true,
    {"SI", "CARVAJAL", "FACTURA1", "DISPAPELES", "FACTURATECH", "DATAICO", "PLEMSI", "DIANKETROVA"},
    false,
    true,
    false,
    true,
    "\\Cartera\\",
    "Nota Crédito",
    "Error enviando nota crédito electrónica:",
    "la nota crédito"};

// Rejects empty text, letters and values beyond 64 bits: "000123" passes, "12A" does not. Provider
// ranges are compared as integers, so such a number could match no row of its own.
bool es_entero_envio_nota(const QString& t) {
  bool ok = false;
  t.trimmed().toLongLong(&ok);
  return ok;
}

// The forced flag is cleared however the step ends.
struct LimpiarForzado {
  // Borrowed from the window, and null when it has no such flag.
  bool* f;
  ~LimpiarForzado() {
    if (f) *f = false;
  }
};

}  // namespace

// The pointers refer to constants that live as long as the program; callers neither free nor
// change them.
const ClaseNota* clase_nota(int tipo) {
  switch (tipo) {
    case 33:
      return &kDevolucion;
    case 41:
      return &kDebitoEnvioNota;
    case 42:
      return &kCredito;
    default:
      return nullptr;
  }
}

// Table and column names come from the constant record and only the id is bound. For type 41 the
// text reads SELECT NDCL_ANULADO, NDCL_NRONDE, PREF_PRE, NDCL_NUMERO and so on, FROM
// NOTAS_DEBITO_CLIENTES.
Nota leer_nota(kv::Attachment& db, const ClaseNota& c, long long id) {
  const QString col = c.columna;
  // The literal NULL keeps eight columns for kinds without a delivery note, so the read of index 7
  // below stays valid. A change of column order must be repeated in the assignments.
  const QString sql = QString("SELECT %1_ANULADO, %2, PREF_PRE, %3, VEND_COD, TERC_NIT, %4, %5 FROM %6 WHERE %1_ID = ?")
                          .arg(col, c.codigo, c.numero, c.factura, c.remision ? c.remision : "NULL", c.tabla);
  const auto f = kv::filas(db, sql, {id});
  Nota n;
  // With existe false the note is neither sent nor mailed.
  if (f.empty()) return n;
  n.existe = true;
  n.anulada = texto_envio_nota(f[0][0]) == "S";
  n.codigo = texto_envio_nota(f[0][1]);
  n.prefijo = texto_envio_nota(f[0][2]);
  n.numero = texto_envio_nota(f[0][3]);
  n.vendedor = texto_envio_nota(f[0][4]);
  n.nit = texto_envio_nota(f[0][5]);
  n.factura = texto_envio_nota(f[0][6]);
  n.remid = texto_envio_nota(f[0][7]);
  return n;
}

bool debe_enviarse(const ClaseNota& c, const Nota& n, const QString& remision_vista, bool automatico, bool forzado) {
  if (!n.existe || n.anulada || !n.codigo.isEmpty()) return false;
  if (!c.puerta_configuracion) return true;
  // A delivery note on the print rows stops the send even when the user forced it, because this
  // test comes before the flags.
  if (!remision_vista.trimmed().isEmpty()) return false;
  return automatico || forzado;
}

Proveedor proveedor_nota(kv::Attachment& db, const ClaseNota& c, const Nota& n, QString* cufe_factura) {
  Proveedor p = leer_proveedor(db, n.prefijo, n.numero, c.tipo);
  // A row without a user cannot send, so the search goes on to the referenced invoice as if there
  // were no row.
  if (p.encontrado && !p.token_fe.isEmpty()) return p;
  // The last 8 characters are the invoice number and the rest its prefix: "FE00001234" gives "FE"
  // and "00001234". With 8 characters or fewer there is no prefix to look up.
  if (n.factura.size() <= 8) return {};
  const QString prefijo = n.factura.left(n.factura.size() - 8), numero = n.factura.right(8);
  if (c.cufe_respaldo && cufe_factura)
    *cufe_factura = texto_envio_nota(kv::valor_unico(
        db, "SELECT FIRST 1 FACT_CUFE FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?", {prefijo, numero}));
  // Type 0 accepts a numbering row of any document type, since the note is borrowing the invoice's
  // provider.
  p = leer_proveedor(db, prefijo, numero, 0);
  if (!p.encontrado || p.token_fe.isEmpty()) {
    // The CUFE was read before the row was known; it is dropped so that it never goes out without
    // a provider found through the invoice.
    if (cufe_factura) cufe_factura->clear();
    return {};
  }
  // The representation is the note's own row's to ask for.
  p.repgra_fe.clear();
  return p;
}

// With user and password set, an empty key or "si" gives LIBRERIA, while "PLEMSI" gives PLEMSI.
// Only membership in orden is tested, so the position of a key there has no effect here.
QString ruta_nota(const ClaseNota& c, const Proveedor& p, bool de_remision) {
  if (!p.encontrado || p.token_fe.isEmpty()) return {};
  const QString& k = p.clave;
  if (!p.clave_fe.isEmpty() && !c.orden.contains(k)) return kRutaLibreria;
  // Reached with an unlisted key only when the password is missing, which the library route
  // requires; a listed key goes on without one.
  if (!c.orden.contains(k)) return {};
  if (c.remision && de_remision && (k == "SI" || k == "CARVAJAL")) return {};
  return k;
}

// Fields count from 0: 1 is the status, 2 the document, 3 the code, 9 the validation and 10 the
// PDF name. The first line that passes the tests is returned and later ones are not read.
std::optional<LineaNota> leer_respuesta_nota(const ClaseNota& c, const QString& ruta_respuesta, const QString& prefijo,
                                             const QString& numero, const std::function<void(const QString&)>& mensaje,
                                             bool* hay_archivo) {
  QFile f(ruta_respuesta);
  const bool abierto = f.open(QIODevice::ReadOnly | QIODevice::Text);
  // Lets the caller tell a missing answer file from one in which no line decided the note.
  if (hay_archivo) *hay_archivo = abierto;
  if (!abierto) return std::nullopt;
  // The answer names the document without leading zeros: prefix "NC" and number "000123" are
  // compared as "NC123".
  const QString documento = prefijo + sin_ceros(numero);
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString crudo = in.readLine();
    if (crudo.trimmed().isEmpty()) continue;
    const LineaRespuesta l = leer_linea_respuesta(crudo, false);
    // value() gives empty text past the end of the list, so a line cut short is reported as an
    // error line instead of failing on the index.
    const QString estado = l.campos.value(1);
    if (estado != "200" && estado != "201") {
      mensaje(QString::fromUtf8(c.error_linea) + (c.error_linea_entera ? l.campos.join('|') : estado));
      continue;
    }
    // Another document's answer, or one without a code, decides nothing for this note.
    if (l.campos.value(2) != documento) {
      // For a return, an accepted line naming another document ends the reading; the customer
      // notes go on to the next line.
      if (c.tipo == 33) return std::nullopt;
      continue;
    }
    if (l.campos.value(3).isEmpty()) continue;
    if (c.validada_dian && l.campos.value(9) != "1") {
      mensaje(
          "Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede ser una intermitencia en la "
          "comunicación, reintente en un momento.");
      return std::nullopt;
    }
    // The PDF name comes from the provider and later becomes part of a local path, so it passes
    // through nombre_seguro first.
    return LineaNota{estado, l.campos.value(3), l.fecha_dian, kv::net::nombre_seguro(l.campos.value(10))};
  }
  return std::nullopt;
}

namespace {

// The return's representation on its layout of type 33, kept and uploaded.
void representacion_devolucion(EnvioNota& e, ModuloProveedor& m, const QString& carpeta) {
  const Nota& n = e.nota;
  // FORMATOS can assign the note's prefix to a layout kept under another prefix; without such a
  // row the note's own prefix is tried.
  QString formato = texto_envio_nota(kv::valor_unico(
      *e.db, "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 33 AND FORM_PREFFE = ?", {n.prefijo}));
  if (formato.isEmpty()) formato = n.prefijo;
  const QVariant hay =
      kv::valor_unico(*e.db, "SELECT COUNT(*) FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = ?", {formato});
  // No layout means no custom representation; this is a normal case and shows no message.
  if (hay.toInt() == 0) return;
  // The name the provider returned is kept; otherwise it is built, for example "NC123".
  if (e.nombre_pdf.isEmpty()) e.nombre_pdf = n.prefijo + sin_ceros(n.numero);
  const QString pdf = kv::net::ruta_segura(e.dir_instalacion, e.nombre_pdf + ".PDF");
  // A file of an earlier rendering must not go as this one.
  if (QFile::exists(pdf) && !QFile::remove(pdf)) {
    e.mensaje("Error borrando archivo " + pdf);
    return;
  }
  // The callback's word is not enough: the file must also exist before it is stored and uploaded.
  if (!e.representar || !e.representar(e.nombre_pdf, formato) || !QFileInfo::exists(pdf)) {
    e.mensaje("No se pudo generar la representación gráfica " + e.nombre_pdf + ".");
    return;
  }
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") == "SI") {
    QFile f(pdf);
    if (f.open(QIODevice::ReadOnly)) {
      try {
        kv::ejecutar(*e.db, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = ?", {f.readAll(), e.id});
      } catch (const kv::DbError& error) {
        // A failed save is reported but does not stop the upload that follows.
        e.mensaje("No se pudo guardar la representación gráfica de " + n.prefijo + n.numero + ": " + error.what());
      }
    }
  }
  const QString url = conf_fe("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA");
  e.proveedor.url_fe = url;
  const QString correo_fe =
      texto_envio_nota(kv::valor_unico(*e.db, "SELECT TERC_EMAILFE FROM TERCEROS WHERE TERC_NIT = ?", {n.nit}));
  const int r = m.EnviarArchivo(carpeta,
                                {url, e.proveedor.token_fe, e.proveedor.clave_fe, n.prefijo + sin_ceros(n.numero), "1",
                                 "PDF", e.nombre_pdf, "1", correo_fe, pdf},
                                fdm && conf_fe("HABILITAR MODO DEBUG ENVIO FACTURA ELECTRONICA") == "SI");
  // Here 1 is the only result taken as success. The local PDF is removed afterwards either way.
  if (r != 1) e.mensaje("Error enviando la representación gráfica personalizada.");
  QFile::remove(pdf);
}

}  // namespace

void ruta_libreria_nota(EnvioNota& e, const ClaseNota& c, const QString& cufe_factura) {
  const Nota& n = e.nota;
  // 1. The data sections.
  const auto filas =
      kv::filas(*e.db,
                // The sections of a note are short (a line's record under 600 characters): read at the width they
                // have, not at the procedure's 32 KB per column and row.
                QString("SELECT CADCLIENTE, CADENCABEZA, CAST(CADANTICIPO AS VARCHAR(1024)), "
                        "CAST(CADAUTORIZADO AS VARCHAR(1024)), CAST(CADDESCUENTO AS VARCHAR(1024)), CADCONDPAGO, "
                        "CADENTREGA, CADIMPTOS, CADPAGO, CADORDEN, CADTRM, CADEXTRA, CAST(CADDETALLE AS VARCHAR(1024)) "
                        "FROM %1(?, ?, ?)")
                    .arg(c.enviar_todas ? "CADENA_FACTELECTRONICA22" : "CADENA_FACTELECTRONICA21"),
                {c.tipo, n.prefijo, n.numero});
  // A return's detail joins the last column of all rows in the order read; a customer note uses
  // the first row's alone.
  QString detalle;
  if (c.enviar_todas)
    for (const auto& f : filas) detalle += kv::texto_valor(f[12]);
  else if (!filas.empty())
    detalle = kv::texto_valor(filas.front()[12]);
  // When the procedure returns no row, 13 empty values stand in so that s(0) to s(11) remain valid
  // indexes. Otherwise the return takes the header sections from its last row and the customer
  // notes from their first.
  const QVariantList fila = filas.empty() ? QVariantList(13) : (c.enviar_todas ? filas.back() : filas.front());
  auto s = [&](int i) { return kv::texto_valor(fila[i]); };

  ModuloProveedor modulo(ModuloProveedor::ruta_configurada());
  if (!modulo.cargado()) {
    e.mensaje(modulo.error());
    return;
  }
  // 2. A private working folder, without the answer of an earlier call (it would be read as this one's).
  const QString carpeta =
      carpeta_trabajo(e.dir_instalacion, c.carpeta, c.enviar_todas ? n.vendedor : "notas", e.usuario);
  // The send ends here, before the library is called, if the folder cannot be created or limited
  // to its owner.
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta) ||
      !QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    e.mensaje("Error creando la carpeta de trabajo de la nota electrónica " +
              (carpeta.isEmpty() ? e.dir_instalacion + QString(c.carpeta).replace('\\', '/') : carpeta));
    return;
  }
  const QString archivo =
      c.enviar_todas ? QString(kRespuestaEnviar) : kv::net::nombre_seguro(n.prefijo + sin_ceros(n.numero) + ".txt");
  const QString respuesta = carpeta + "/" + archivo;
  // An old answer that cannot be deleted is renamed out of the way for a return, and the send
  // stops if that fails too. QFile::rename does not overwrite, so an existing target also counts
  // as failure.
  if (QFile::exists(respuesta) && !QFile::remove(respuesta)) {
    const QString viejo = carpeta + "/hkafact21fresult" + n.prefijo + n.numero + ".txt";
    if (!c.enviar_todas || !QFile::rename(respuesta, viejo)) {
      e.mensaje("Error borrando archivo " + archivo);
      return;
    }
  }
  const QString url = c.url_configurada ? conf_fe("URL WEBSERVICE FACTURA ELECTRONICA") : e.proveedor.url_fe;
  // The library receives these 15 texts by position, so none may be left out even when empty.
  // Position 5 joins three sections with "%%", 9 joins two, and 14 is the block that a return may
  // replace below.
  const QStringList textos = {url,
                              e.proveedor.token_fe,
                              e.proveedor.clave_fe,
                              s(0),
                              s(1),
                              s(2) + "%%" + s(3) + "%%" + s(4),
                              s(5),
                              s(6),
                              s(7),
                              s(8) + "%%" + s(9),
                              s(10),
                              s(11),
                              detalle,
                              c.enviar_todas && e.proveedor.repgra_fe == "S" ? "11" : "0",
                              QString("%%%%%")};
  // 3. The call; the return's health-sector block from its invoice.
  if (c.enviar_todas) {
    // A copy, so that only position 14 changes; it keeps its placeholder when the referenced
    // invoice is not found.
    QStringList t = textos;
    if (n.factura.size() > 8) {
      const QVariant id_factura =
          kv::valor_unico(*e.db, "SELECT FIRST 1 FACT_ID FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?",
                          {n.factura.left(n.factura.size() - 8), n.factura.right(8)});
      if (!id_factura.isNull()) t[14] = bloque_salud(*e.db, id_factura.toLongLong());
    }
    modulo.Enviar(carpeta, t);
  } else {
    modulo.EnviarCustom(carpeta, textos, archivo);
  }

  // 4. The answer.
  bool hay_archivo = false;
  // The outcome is judged from the answer file for both calls.
  const auto linea = leer_respuesta_nota(c, respuesta, n.prefijo, n.numero, e.mensaje, &hay_archivo);
  if (!hay_archivo) {
    e.mensaje("Error enviando la " + QString::fromUtf8(c.nombre) + " electrónica " + n.prefijo + n.numero);
    return;
  }
  if (!linea) return;

  // 5. The write-back: one statement on the note's row.
  try {
    // Read again so that a row already holding this same code is not updated a second time.
    const QString actual = texto_envio_nota(
        kv::valor_unico(*e.db, QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c.codigo, c.tabla, c.columna), {e.id}));
    if (actual != linea->codigo) {
      if (c.tipo == 33) {
        // Status "201" also sets DEVT_ESTADO to 99; "200" leaves that column as it was.
        kv::ejecutar(*e.db,
                     linea->estado == "201"
                         ? "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = ?, DEVT_FECHADIAN = ?, DEVT_ESTADO = 99 "
                           "WHERE DEVT_ID = ?"
                         : "UPDATE DEVOLUCIONES_VENTAS SET DEVT_NRONCE = ?, DEVT_FECHADIAN = ? WHERE DEVT_ID = ?",
                     {linea->codigo, linea->fecha_dian, e.id});
      } else if (c.cufe && !cufe_factura.isEmpty()) {
        // Code and CUFE go in one statement, so the row cannot end up with just one of them. The
        // CUFE is present only when the provider row was found through the invoice.
        kv::ejecutar(*e.db,
                     QString("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4_ID = ?").arg(c.tabla, c.codigo, c.cufe, c.columna),
                     {linea->codigo, cufe_factura, e.id});
      } else {
        kv::ejecutar(*e.db, QString("UPDATE %1 SET %2 = ? WHERE %3_ID = ?").arg(c.tabla, c.codigo, c.columna),
                     {linea->codigo, e.id});
      }
    }
  } catch (const kv::DbError& error) {
    // The provider has already accepted the note, so the message carries the code that could not
    // be stored; e.codigo keeps its earlier value.
    e.mensaje("La " + QString::fromUtf8(c.nombre) + " electrónica " + n.prefijo + n.numero +
              " fue aceptada con el código " + linea->codigo + ", pero no se pudo guardar: " + error.what());
    return;
  }
  e.codigo = linea->codigo;
  // What follows belongs to the return alone: the PDF name, the clean-up and the representation.
  if (c.tipo != 33) return;
  e.nombre_pdf = linea->nombre_pdf;
  // Not the answer just read, which for a return is hkafact21fresult.txt, but a file named after
  // the document in the same folder.
  QFile::remove(carpeta + "/" + kv::net::nombre_seguro(n.prefijo + sin_ceros(n.numero) + ".txt"));
  // 6. The representation.
  if (e.proveedor.repgra_fe == "S") representacion_devolucion(e, modulo, carpeta);
}

namespace {

void correo_devolucion(EnvioNota& e) {
  if (!e.pdf_correo) return;
  CorreoVenta m;
  m.db = e.db;
  m.nit = e.nota.nit;
  m.prefijo = e.nota.prefijo;
  m.numero = e.nota.numero;
  m.total = e.total;
  m.asunto = "-DEVOLUCION No ";
  m.frase = "Adjunto devolución expedida a su nombre por valor de ";
  m.correo_tercero = true;
  m.vendedor = e.nota.vendedor;
  // The number keeps its leading zeros here, unlike the representation's name; this must match the
  // file pdf_correo writes.
  m.pdf_previo = kv::net::ruta_segura(e.dir_instalacion, "Devolucion No " + e.nota.prefijo + e.nota.numero + ".PDF");
  m.generar_pdf = e.pdf_correo;
  m.mensaje = e.mensaje;
  enviar_correo_venta(m);
}

}  // namespace

void enviar_nota(EnvioNota& e) {
  const ClaseNota* c = clase_nota(e.tipo);
  if (!c) return;
  // Declared before the first database read, so the flag is also cleared if a later call throws.
  // Its value is still intact when debe_enviarse reads it below.
  LimpiarForzado limpiar{e.forzado};
  e.nota = leer_nota(*e.db, *c, e.id);
  // A note sent earlier reports its stored code even though nothing is sent now.
  e.codigo = e.nota.codigo;
  const bool automatico =
      c->puerta_configuracion && conf_fe("ENVIAR FACTURA ELECTRONICA AUTOMATICAMENTE AL GRABAR") == "SI";
  if (debe_enviarse(*c, e.nota, e.remision_vista, automatico, e.forzado && *e.forzado)) {
    if (!es_entero_envio_nota(e.nota.numero)) {
      e.mensaje("El número " + e.nota.numero + " de " + QString::fromUtf8(c->documento) + " " + e.nota.prefijo +
                " no es un número entero: no se envía como nota electrónica.");
    } else {
      QString cufe_factura;
      e.proveedor = proveedor_nota(*e.db, *c, e.nota, &cufe_factura);
      // Both an empty value and "0" mean that the return has no delivery note.
      const bool de_remision = !e.nota.remid.isEmpty() && e.nota.remid != "0";
      e.ruta = ruta_nota(*c, e.proveedor, de_remision);
      if (!e.ruta.isEmpty()) {
        // One desk sends a note at a time, and only while it has no code.
        ReservaEnvio reserva(*e.db, "NOTAS_ENVIO_FE", {"TIDO_COD", "NOTA_ID"}, {c->tipo, e.id}, e.usuario);
        // Read after the mark is requested, because another desk may have finished between
        // leer_nota and the mark. Relying on the first reading could send the note twice. The mark
        // lasts until this block ends, so it covers the whole route.
        const QString ahora = texto_envio_nota(kv::valor_unico(
            *e.db, QString("SELECT %1 FROM %2 WHERE %3_ID = ?").arg(c->codigo, c->tabla, c->columna), {e.id}));
        if (!reserva.tomada()) {
          const QString quien = reserva.quien();
          e.mensaje("La " + QString::fromUtf8(c->nombre) + " electrónica " + e.nota.prefijo + e.nota.numero +
                    " se está enviando desde otro equipo" + (quien.isEmpty() ? QString() : " (" + quien + ")") +
                    "; no se envía de nuevo.");
          // An empty ruta tells the window that no route ran.
          e.ruta.clear();
        } else if (!ahora.isEmpty()) {
          // The other desk's code is passed on as the result.
          e.codigo = ahora;
          e.ruta.clear();
        } else if (e.ruta == kRutaLibreria) {
          // The only route that is handed the invoice's CUFE.
          ruta_libreria_nota(e, *c, cufe_factura);
        } else if (e.ruta == "PLEMSI") {
          ruta_plemsi_nota(e);
        } else if (e.ruta == "DIANKETROVA") {
          ruta_dianketrova_nota(e);
        } else if (e.ruta == "SI") {
          ruta_texto_nota(e, *c);
        } else if (e.ruta == "CARVAJAL") {
          ruta_sftp_nota(e, *c);
        } else if (e.ruta == "FACTURA1") {
          ruta_factura1_nota(e, *c);
        } else if (e.ruta == "DISPAPELES") {
          ruta_dispapeles_nota(e, *c);
        } else if (e.ruta == "DATAICO") {
          ruta_dataico_nota(e, *c);
        } else if (e.ruta == "FACTURATECH") {
          ruta_facturatech_nota(e, *c);
        } else if (e.aviso) {
          // Each key now listed in orden has a branch above; this answers for one added there
          // without its own branch.
          e.aviso("El envío de " + QString::fromUtf8(c->documento) + " como nota electrónica por " + e.ruta +
                  " no está disponible todavía.");
        }
      }
    }
  }
  // Outside the gate, so a return that is void, already coded or refused by a route still reaches
  // the e-mail step. The row must exist because the customer, prefix and number come from it.
  if (c->tipo == 33 && e.nota.existe) correo_devolucion(e);
}

}  // namespace kv::fe
