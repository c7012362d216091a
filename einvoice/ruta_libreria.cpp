// The provider library's route, every kind: the document's data sections come from the company database's
// cadena_factelectronica22 (the invoice, the return) or cadena_factelectronica21 (the customer notes), the module
// sends them and writes an answer file whose lines say what the provider did; an accepted line for this
// document stores its code (and the authority's date, the state), then the representation and the annexes are
// uploaded where the kind has them.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/modulo_proveedor.h"
#include "einvoice/rutas.h"
#include "einvoice/web_fe.h"
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

constexpr const char* kRespuestaEnviar = "hkafact21fresult.txt";

// What each kind calls and reads where they differ.
struct ClaseLibreria {
  bool cadena22;              // the sections of cadena_factelectronica22 (else 21)
  bool todas_las_filas;       // the details of every row and the last row's sections (else the first row's)
  bool ancho_corto;           // the sections read at the width a note's or a line's records have
  bool enviar;                // Enviar, its answer in "hkafact21fresult.txt" (else EnviarCustom, "<document>.txt")
  bool url_configurada;       // FACTURACION/FACTURAS "URL WEBSERVICE FACTURA ELECTRONICA" (else the row's)
  bool puntos;                // an answer field's dots become "_" too
  bool bloquea;               // a refused line blocks the point of sale (else it is told, whole or its status)
  bool linea_entera;          // a refused line is told whole
  bool otro_detiene;          // a line of another document ends the reading
  bool validada;              // an accepted line counts only with field 9 = "1"
  bool validada_detiene;      // ... and one that is not ends the reading
  bool fecha_requerida;       // an accepted line without a readable date stores nothing
  const char* fecha;          // the column of the authority's date; nullptr: not stored
  bool fecha_texto;           // the date stored as its text
  const char* estado;         // the column of state 99 of an answer 201; nullptr: none
  const char* error_linea;    // what a refused line's message starts with
  const char* sin_respuesta;  // the message of a call that left no answer file, before the prefix and number
  // The purchase kinds (ClaseFe::compra: a line counts only when it names this document, zeros dropped on both
  // sides, and carries its code; an accepted line without them is shown): the support document's address
  // (CXPAGAR/DOCUMENTOS), status "208" passed over in silence.
  bool url_soporte = false;
  bool silencio_208 = false;
};

const ClaseLibreria& clase_libreria(Clase k) {
  static const ClaseLibreria factura{.cadena22 = true,
                                     .todas_las_filas = true,
                                     .puntos = true,
                                     .bloquea = true,
                                     .validada = true,
                                     .fecha_requerida = true,
                                     .fecha = "FACT_FECHADIAN",
                                     .estado = "FACT_ESTADO",
                                     .error_linea = "",
                                     .sin_respuesta = "Error de comunicación enviando la Factura electrónica "};
  static const ClaseLibreria devolucion{.cadena22 = true,
                                        .todas_las_filas = true,
                                        .ancho_corto = true,
                                        .enviar = true,
                                        .otro_detiene = true,
                                        .validada = true,
                                        .validada_detiene = true,
                                        .fecha = "DEVT_FECHADIAN",
                                        .fecha_texto = true,
                                        .estado = "DEVT_ESTADO",
                                        .error_linea = "Error enviando nota crédito electrónica:",
                                        .sin_respuesta = "Error enviando la Nota Crédito electrónica "};
  static const ClaseLibreria debito{.ancho_corto = true,
                                    .linea_entera = true,
                                    .error_linea = "Error enviando nota débito electrónica:",
                                    .sin_respuesta = "Error enviando la Nota débito electrónica "};
  static const ClaseLibreria credito{.ancho_corto = true,
                                     .url_configurada = true,
                                     .linea_entera = true,
                                     .error_linea = "Error enviando nota crédito electrónica:",
                                     .sin_respuesta = "Error enviando la Nota Crédito electrónica "};
  // A purchase document's sections: the header on each of its rows, one line's record in each, every record
  // sent, read at the width they have.
  static const ClaseLibreria soporte{.todas_las_filas = true,
                                     .ancho_corto = true,
                                     .linea_entera = true,
                                     .error_linea = "Error enviando documento soporte electrónico:",
                                     .sin_respuesta = "Error enviando documento soporte electrónico ",
                                     .url_soporte = true};
  static const ClaseLibreria factura_compra = [] {
    ClaseLibreria t = soporte;
    t.silencio_208 = true;
    return t;
  }();
  static const ClaseLibreria ajuste{.todas_las_filas = true,
                                    .ancho_corto = true,
                                    .linea_entera = true,
                                    .error_linea = "Error enviando nota electrónica:",
                                    .sin_respuesta = "Error enviando la Nota electrónica ",
                                    .url_soporte = true};
  return por_clase(k, factura, devolucion, debito, credito, factura_compra, ajuste, soporte, ajuste);
}

QString texto_ruta_libreria(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

QString documento(const Envio& e) { return e.prefijo + sin_ceros(e.numero); }

// Whether an answer's field 2 names this document: its prefix, then its number with or without its zeros.
bool nombra_documento(const Envio& e, const QString& campo) {
  if (!campo.startsWith(e.prefijo)) return false;
  const QString numero = campo.mid(e.prefijo.size());
  bool ok = false;
  numero.toLongLong(&ok);
  return ok && !numero.startsWith('-') && !numero.startsWith('+') && sin_ceros(numero) == sin_ceros(e.numero);
}

// The authority's date and time as the answer gives it ("2026-12-16 10:15:02"; older answers "_" for the blank).
std::optional<QDateTime> fecha_dian_ruta_libreria(const QString& campo) {
  const QString t = campo.left(19);
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd_HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy/MM/dd HH:mm:ss",
                        "dd/MM/yyyy HH:mm:ss"}) {
    const QDateTime d = QDateTime::fromString(t, f);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

// One upload through EnviarArchivo, its answer read from the folder the module writes to.
struct Subida {
  bool aceptada = false;
  bool sin_respuesta = false;
  QString linea;
};

Subida subir(Envio& e, ModuloProveedor& m, const QString& carpeta, const QString& ultimo, const QString& nombre,
             const QString& clase, const QString& ruta) {
  Subida s;
  const QString respuesta = carpeta + "/" + kRespuestaEnviar;
  // An answer left by an earlier upload must not be read as this one's.
  if (QFile::exists(respuesta) && !QFile::remove(respuesta)) {
    s.sin_respuesta = true;
    return s;
  }
  m.EnviarArchivo(carpeta,
                  {conf_fe("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA"), e.proveedor.token_fe,
                   e.proveedor.clave_fe, documento(e), ultimo, "PDF", nombre, clase, e.email_fe, ruta},
                  e.modo_debug_fe);
  QFile f(respuesta);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    s.sin_respuesta = true;
    return s;
  }
  s.linea = QString::fromUtf8(f.readLine()).trimmed();
  const QStringList c = s.linea.split('|');
  s.aceptada = c.size() > 1 && c[1] == "200";
  return s;
}

void guardar_repgra(Envio& e, const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return;
  kv::ejecutar(*e.db, "UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = ?", {f.readAll(), e.id});
}

QString ruta_pdf(const Envio& e, const QString& nombre) {
  return kv::net::ruta_segura(e.dir_instalacion, nombre + ".PDF");
}

// One annex upload (kind "2") with its messages.
void subir_adjunto(Envio& e, ModuloProveedor& m, const QString& carpeta, const QString& ultimo, const QString& nombre,
                   const QString& ruta) {
  const Subida s = subir(e, m, carpeta, ultimo, nombre, "2", ruta);
  if (s.sin_respuesta)
    e.mensaje("Error enviando archivo adjunto " + nombre + ". No se generó archivo de respuesta.");
  else if (!s.aceptada)
    e.mensaje("Error enviando archivo adjunto " + nombre + "\n" + s.linea);
}

// The labels of the invoice's marked articles, printed to PDF and uploaded, then the fixed PDF of the invoices
// with labels; each the last file only when nothing follows it (the fixed PDF, the representation, a picked
// annex).
void anexos_rotulos(Envio& e, ModuloProveedor& m, const QString& carpeta, bool elegido) {
  if (conf_fe("IMPRIMIR AUTOMATICAMENTE ROTULOS DE ARTICULOS FACTURADOS MARCADOS") != "SI" ||
      conf_fe("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA") != "SI")
    return;
  const QVariant marcados = kv::valor_unico(*e.db,
                                            "SELECT COUNT(*) FROM FACTURAS_DETALLE D JOIN ARTICULO A ON "
                                            "A.ARTI_COD = D.ARTI_COD WHERE D.FACT_ID = ? AND A.ARTI_IMPLABF = 'S'",
                                            {e.id});
  if (marcados.toInt() == 0) return;
  const QString nombre = "artfv" + e.prefijo + e.numero;
  const QString carpeta_rotulos = kv::net::ruta_en_instalacion(e.dir_instalacion, "\\facturacion");
  const QString rotulos =
      carpeta_rotulos.isEmpty() ? QString() : kv::net::ruta_segura(carpeta_rotulos, nombre + ".PDF");
  // A file of an earlier print must not go as this invoice's labels.
  if (!rotulos.isEmpty() && QFile::exists(rotulos)) QFile::remove(rotulos);
  if (e.rotulos_pdf) e.rotulos_pdf();
  const QString fijo = conf_fe("ARCHIVO PDF A ADJUNTAR A LAS FACTURAS ELECTRONICAS CON ROTULOS DE ARTICULOS").trimmed();
  const bool sigue_representacion = e.proveedor.repgra_fe == "S" || elegido;
  if (!rotulos.isEmpty() && QFileInfo::exists(rotulos))
    subir_adjunto(e, m, carpeta, !fijo.isEmpty() || sigue_representacion ? "0" : "1", nombre, rotulos);
  if (!fijo.isEmpty()) {
    // Written without its ".pdf"; named by its file-name part, whichever separator the path uses.
    const QString ruta = QString(fijo).replace('\\', '/') + ".pdf";
    subir_adjunto(e, m, carpeta, sigue_representacion ? "0" : "1", ruta.section('/', -1).chopped(4), ruta);
  }
}

// The steps after an invoice's accepted answer line (labels, representation, annex): true when the line is done.
bool pasos_factura(Envio& e, const QStringList& campos, const QString& codigo_adjunto, const QString& trabajo) {
  const QString carpeta = trabajo + "/adjuntos";
  QDir().mkpath(carpeta);
  ModuloProveedor modulo(ModuloProveedor::ruta_configurada());
  const bool elegido = !e.anexo.isEmpty() && QFileInfo::exists(e.anexo);
  const QString nombre_anexo =
      QFileInfo(e.anexo).fileName().chopped(std::min<qsizetype>(4, QFileInfo(e.anexo).fileName().size()));

  // A. The labels PDF of the marked articles and the fixed PDF, ahead of the representation and the picked annex.
  anexos_rotulos(e, modulo, carpeta, elegido);

  auto subir_anexo = [&](const QString& falla_sin_respuesta) {
    const Subida s = subir(e, modulo, carpeta, "1", nombre_anexo, "2", e.anexo);
    if (s.sin_respuesta)
      e.mensaje("Error enviando archivo adjunto " + nombre_anexo + falla_sin_respuesta);
    else if (!s.aceptada)
      e.mensaje("Error enviando archivo adjunto " + nombre_anexo + "\n" + s.linea);
  };

  if (e.proveedor.repgra_fe != "S") {
    // C. The picked annex.
    if (codigo_adjunto == "1" && elegido) subir_anexo(". No se generó archivo de respuesta.");
    return true;
  }
  // B. The program's own representation, named as the provider answered (field 10).
  e.nombre_pdf = kv::net::nombre_seguro(campos.value(10));
  if (e.nombre_pdf.isEmpty()) e.nombre_pdf = "FV" + documento(e);
  if (!e.representar || !e.representar(e.nombre_pdf, {}, true)) return false;
  const QString pdf = ruta_pdf(e, e.nombre_pdf);
  if (!QFileInfo::exists(pdf)) return false;
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") == "SI") guardar_repgra(e, pdf);
  const QString falla = "Error enviando la representación gráfica personalizada.";
  const Subida s = subir(e, modulo, carpeta, elegido ? "0" : "1", e.nombre_pdf, "1", pdf);
  if (s.sin_respuesta)
    e.mensaje(falla + " No se generó archivo de respuesta.");
  else if (!s.aceptada)
    e.mensaje(falla + "\n" + s.linea);
  else if (elegido)
    subir_anexo(". No se generó archivo de respuesta.");
  QFile::remove(pdf);
  e.nombre_pdf.clear();
  return true;
}

// The return's representation on its layout of type 33, kept and uploaded.
void representacion_devolucion(Envio& e, ModuloProveedor& m, const QString& carpeta) {
  QString formato = texto_ruta_libreria(kv::valor_unico(
      *e.db, "SELECT FIRST 1 PREF_PRE FROM FORMATOS WHERE TIDO_COD = 33 AND FORM_PREFFE = ?", {e.prefijo}));
  if (formato.isEmpty()) formato = e.prefijo;
  const QVariant hay =
      kv::valor_unico(*e.db, "SELECT COUNT(*) FROM FORMATOS WHERE TIDO_COD = 33 AND PREF_PRE = ?", {formato});
  if (hay.toInt() == 0) return;
  if (e.nombre_pdf.isEmpty()) e.nombre_pdf = documento(e);
  const QString pdf = kv::net::ruta_segura(e.dir_instalacion, e.nombre_pdf + ".PDF");
  // A file of an earlier rendering must not go as this one.
  if (QFile::exists(pdf) && !QFile::remove(pdf)) {
    e.mensaje("Error borrando archivo " + pdf);
    return;
  }
  if (!e.representar || !e.representar(e.nombre_pdf, formato, false) || !QFileInfo::exists(pdf)) {
    e.mensaje("No se pudo generar la representación gráfica " + e.nombre_pdf + ".");
    return;
  }
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") == "SI") {
    QFile f(pdf);
    if (f.open(QIODevice::ReadOnly)) {
      try {
        kv::ejecutar(*e.db, "UPDATE DEVOLUCIONES_VENTAS SET DEVT_REPGRA = ? WHERE DEVT_ID = ?", {f.readAll(), e.id});
      } catch (const kv::DbError& error) {
        e.mensaje("No se pudo guardar la representación gráfica de " + e.prefijo + e.numero + ": " + error.what());
      }
    }
  }
  const QString url = conf_fe("URL WEBSERVICE ARCHIVOS ADJUNTOS FACTURA ELECTRONICA");
  e.proveedor.url_fe = url;
  const int r = m.EnviarArchivo(
      carpeta,
      {url, e.proveedor.token_fe, e.proveedor.clave_fe, documento(e), "1", "PDF", e.nombre_pdf, "1", e.email_fe, pdf},
      e.modo_debug_fe);
  if (r != 1) e.mensaje("Error enviando la representación gráfica personalizada.");
  QFile::remove(pdf);
}

}  // namespace

QString carpeta_trabajo(const QString& dir_instalacion, const QString& carpeta, const QString& vendedor,
                        const QString& usuario) {
  QString v = kv::net::nombre_seguro(vendedor), u = kv::net::nombre_seguro(usuario);
  if (v.isEmpty()) v = "0";
  if (u.isEmpty()) u = "_";
  const QString base = kv::net::ruta_en_instalacion(dir_instalacion, carpeta, true);
  if (base.isEmpty()) return {};
  return base + "/" + v + "/" + u;
}

QString carpeta_trabajo(const Envio& e) {
  return carpeta_trabajo(e.dir_instalacion, e.clase ? e.clase->carpeta : "\\Facturacion\\",
                         !e.clase || e.clase->clase == Clase::Factura || e.clase->clase == Clase::Devolucion
                             ? e.vendedor
                             : QString("notas"),
                         e.usuario);
}

LineaRespuesta leer_linea_respuesta(const QString& linea, bool puntos) {
  LineaRespuesta r;
  r.campos = linea.split('|');
  r.fecha_dian = r.campos.value(4).left(19);
  for (QString& c : r.campos) {
    c.replace(' ', '_');
    if (puntos) c.replace('.', '_');
  }
  return r;
}

QString bloque_salud(kv::Attachment& db, long long id_factura) {
  const auto f = kv::filas(db,
                           "SELECT F.FACT_TIPOFE, F.FACT_DETCLI, TI.TIID_CODIGO, F.FACT_DETCLINOM, F.FACT_DETCLIDIR, "
                           "F.FACT_DETCLICIU FROM FACTURAS F JOIN TERCEROS T ON F.TERC_NIT = T.TERC_NIT "
                           "JOIN TIPO_ID TI ON T.TERC_TIPOID = TI.TIID_COD WHERE F.FACT_ID = ?",
                           {id_factura});
  if (f.empty() || texto_ruta_libreria(f[0][0]) != "2") return "%%%%%";
  const auto s = kv::filas(db,
                           "SELECT FASS_TIPOOPER, FASS_PRESTADOR, FASS_MODPAGO, FASS_COPLAN, FASS_NROMIPRES, "
                           "FASS_IDENTREGA, FASS_NROCONT, FASS_NROPOLI, FASS_COPAGO, FASS_CUOTAM, FASS_PAGOCOM, "
                           "FASS_FECINI, FASS_FECFIN FROM FACTURAS_SALUD WHERE FACT_ID = ?",
                           {id_factura});
  auto col = [&](int i) { return s.empty() ? QString() : texto_ruta_libreria(s[0][i]).replace('/', '-'); };
  const QString oper = col(0);
  QString digito;
  if (oper == "SS-Reporte")
    digito = "3";
  else if (oper == "SS-CUFE" || oper == "SS-CUDE" || oper == "SS-POS" || oper == "SS-NUM")
    digito = "2";
  else if (oper == "SS-SinAporte")
    digito = "4";
  const QString dir = texto_ruta_libreria(f[0][4]);
  QString b = "06|" + texto_ruta_libreria(f[0][2]) + "|" + oper + "|" + digito;
  b += "%ID06A|" + texto_ruta_libreria(f[0][3]) + "||||" + dir + "|" + dir.left(2) + "|||||||ES|" + dir +
       "||||169|||||||||%%";
  b += "06B|1|" + col(1) + "%";
  for (int i = 2; i <= 8; ++i) b += "06B|" + QString::number(i) + "||%";
  // Items 9 to 21 from their columns; 11 and 18 are always empty.
  const std::vector<std::pair<int, int>> items = {{9, 2},  {10, 3}, {12, 4},  {13, 5},  {14, 6}, {15, 7},
                                                  {16, 8}, {17, 9}, {19, 10}, {20, 11}, {21, 12}};
  for (int n = 9; n <= 21; ++n) {
    QString v;
    for (const auto& [item, c] : items)
      if (item == n) v = col(c);
    b += "06B|" + QString::number(n) + (v.isEmpty() ? "||%" : "|" + v + "%");
  }
  return b + "%06C|||||||";
}

void ruta_libreria(Envio& e) {
  const Clase k = e.clase->clase;
  const ClaseLibreria& t = clase_libreria(k);
  const bool factura = k == Clase::Factura;
  // 1. The data sections.
  const QString columnas =
      t.ancho_corto
          // The sections of a note or of a purchase document are short (a line's record under 600 characters):
          // read at the width they have, not at the procedure's 32 KB per column and row.
          ? "CADCLIENTE, CADENCABEZA, CAST(CADANTICIPO AS VARCHAR(1024)), CAST(CADAUTORIZADO AS VARCHAR(1024)), "
            "CAST(CADDESCUENTO AS VARCHAR(1024)), CADCONDPAGO, CADENTREGA, CADIMPTOS, CADPAGO, CADORDEN, CADTRM, "
            "CADEXTRA, CAST(CADDETALLE AS VARCHAR(1024))"
          : "CADCLIENTE, CADENCABEZA, CADANTICIPO, CADAUTORIZADO, CADDESCUENTO, CADCONDPAGO, CADENTREGA, CADIMPTOS, "
            "CADPAGO, CADORDEN, CADTRM, CADEXTRA, CADDETALLE";
  LecturaFe lectura(e);
  const auto filas = kv::filas(static_cast<kv::Transaction&>(lectura),
                               QString("SELECT %1 FROM %2(?, ?, ?)")
                                   .arg(columnas, t.cadena22 ? "CADENA_FACTELECTRONICA22" : "CADENA_FACTELECTRONICA21"),
                               {e.clase->tipo, e.prefijo, e.numero});
  QString detalle;
  if (t.todas_las_filas)
    for (const auto& f : filas) detalle += kv::texto_valor(f[12]);
  else if (!filas.empty())
    detalle = kv::texto_valor(filas.front()[12]);
  const QVariantList fila = filas.empty() ? QVariantList(13) : (t.todas_las_filas ? filas.back() : filas.front());
  auto s = [&](int i) { return kv::texto_valor(fila[i]); };

  // 2. The attachment code; the invoice's annex is picked now when configured. The health-sector block.
  QString codigo_adjunto = "0";
  if (e.proveedor.repgra_fe == "S" && t.cadena22) {
    codigo_adjunto = "11";
  } else if (factura) {
    if (conf_fe("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA") == "SI" && e.elegir_anexo) e.anexo = e.elegir_anexo();
    if (!e.anexo.isEmpty() || conf_fe("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA") == "SI")
      codigo_adjunto = "1";
  }
  QString salud = "%%%%%";
  if (factura && e.documento.tipo_fe == 2) {
    salud = bloque_salud(*e.db, e.id);
  } else if (k == Clase::Devolucion && e.documento.referencia.size() > 8) {
    const QString& r = e.documento.referencia;
    const QVariant id_factura =
        kv::valor_unico(*e.db, "SELECT FIRST 1 FACT_ID FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?",
                        {r.left(r.size() - 8), r.right(8)});
    if (!id_factura.isNull()) salud = bloque_salud(*e.db, id_factura.toLongLong());
  }

  ModuloProveedor modulo(ModuloProveedor::ruta_configurada());
  if (!modulo.cargado()) {
    e.mensaje(modulo.error());
    return;
  }
  // 3. A private working folder, without the answer of an earlier call (it would be read as this one's).
  const QString carpeta = carpeta_trabajo(e);
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta) ||
      !QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    e.mensaje("Error creando la carpeta de trabajo de " + nombre_documento(e) + " " +
              (carpeta.isEmpty() ? e.dir_instalacion + QString(e.clase->carpeta).replace('\\', '/') : carpeta));
    return;
  }
  const QString archivo = t.enviar ? QString(kRespuestaEnviar) : kv::net::nombre_seguro(documento(e) + ".txt");
  const QString respuesta = carpeta + "/" + archivo;
  if (QFile::exists(respuesta) && !QFile::remove(respuesta)) {
    const QString viejo = carpeta + "/hkafact21fresult" + e.prefijo + e.numero + ".txt";
    if (!t.enviar || !QFile::rename(respuesta, viejo)) {
      e.mensaje("Error borrando archivo " + archivo);
      return;
    }
  }
  if (t.url_soporte)
    e.proveedor.url_fe = fdm->configuracion_o_defecto("CXPAGAR", "DOCUMENTOS", "URL WEBSERVICE DOCUMENTO SOPORTE", "");
  const QStringList textos = {t.url_configurada ? conf_fe("URL WEBSERVICE FACTURA ELECTRONICA") : e.proveedor.url_fe,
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
                              codigo_adjunto,
                              salud};
  // 4. The call.
  if (t.enviar)
    modulo.Enviar(carpeta, textos);
  else
    modulo.EnviarCustom(carpeta, textos, archivo);

  // 5. The answer: its lines until one accepts this document.
  QFile f(respuesta);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    e.mensaje(QString::fromUtf8(t.sin_respuesta) + e.prefijo + e.numero);
    return;
  }
  QTextStream in(&f);
  e.proveedor_fe = "el proveedor";
  QString ultima_linea, otra;  // otra: an accepted line's other document
  bool hecha = false;
  while (!in.atEnd() && !hecha) {
    const QString crudo = in.readLine();
    if (crudo.trimmed().isEmpty()) continue;
    const LineaRespuesta l = leer_linea_respuesta(crudo, t.puntos);
    const QStringList& campos = l.campos;
    ultima_linea = campos.join('|');
    const QString estado = campos.value(1);
    if (estado != "200" && estado != "201") {
      if (t.silencio_208 && estado == "208") continue;
      if (t.bloquea)
        bloquear_punto_venta(e);
      else
        e.mensaje(QString::fromUtf8(t.error_linea) + (t.linea_entera ? ultima_linea : estado));
      continue;
    }
    if (e.clase->compra) {
      // An acceptance that names no document or carries no code stores nothing, and says so.
      if (campos.size() < 4 || campos[2].isEmpty() || campos[3].isEmpty()) {
        e.mensaje(titulo_documento(e) + ": respuesta incompleta del proveedor, no se guardó " +
                  QString::fromUtf8(e.clase->nombre_codigo) + ":\n" + ultima_linea);
        continue;
      }
      if (!nombra_documento(e, campos[2])) {
        otra = campos[2];
        continue;
      }
      if (!guardar_codigo(e, campos[3])) return;
      hecha = true;
      continue;
    }
    // Another document's answer, or one without a code, decides nothing for this one.
    if (campos.value(2) != documento(e)) {
      if (!campos.value(3).isEmpty()) otra = campos.value(2);
      if (t.otro_detiene) break;
      continue;
    }
    if (t.validada && campos.value(9) != "1") {
      e.mensaje(
          "Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede ser una intermitencia en la "
          "comunicación, reintente en un momento.");
      if (t.validada_detiene) break;
      continue;
    }
    // An acceptance without a code (or, where the kind needs it, a readable date) is not stored.
    const QString codigo = campos.value(3);
    const auto fecha = fecha_dian_ruta_libreria(l.fecha_dian);
    if (codigo.isEmpty() || (t.fecha_requerida && !fecha)) continue;
    std::vector<std::pair<QString, QVariant>> columnas;
    if (t.fecha)
      columnas.emplace_back(t.fecha, t.fecha_texto ? QVariant(l.fecha_dian) : fecha ? QVariant(*fecha) : QVariant());
    if (t.estado && estado == "201") columnas.emplace_back(t.estado, 99);
    if (e.clase->cufe && !e.cufe_factura.isEmpty()) columnas.emplace_back(e.clase->cufe, e.cufe_factura);
    if (!guardar_codigo(e, codigo, columnas)) return;
    hecha = !factura || pasos_factura(e, campos, codigo_adjunto, carpeta);
    if (k == Clase::Devolucion) e.nombre_pdf = kv::net::nombre_seguro(campos.value(10));
  }
  f.close();
  // 6. The outcome.
  if (!hecha) {
    // The invoice's message holds the last line read; a note says which document the answer was for.
    if (factura)
      e.mensaje("Error enviando la Factura electrónica: " + ultima_linea);
    else if (!otra.isEmpty())
      e.mensaje(otro_documento(e, documento(e), otra));
    return;
  }
  QFile::remove(factura ? respuesta : carpeta + "/" + kv::net::nombre_seguro(documento(e) + ".txt"));
  if (factura) QFile::remove(carpeta + "/" + QFileInfo(archivo).completeBaseName() + "_QR.txt");
  // 7. The return's representation.
  if (k == Clase::Devolucion && e.proveedor.repgra_fe == "S") representacion_devolucion(e, modulo, carpeta);
}

void pdf_guardado(Envio& e) {
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") != "SI" || e.proveedor.repgra_fe != "S") return;
  const QVariant actual =
      kv::valor_unico(*e.db, "SELECT OCTET_LENGTH(FACT_REPGRA) FROM FACTURAS WHERE FACT_ID = ?", {e.id});
  if (!actual.isNull() && actual.toLongLong() > 0) return;
  e.nombre_pdf = "FV" + e.prefijo + e.numero;
  if (!e.representar || !e.representar(e.nombre_pdf, {}, false)) return;
  const QString pdf = ruta_pdf(e, e.nombre_pdf);
  if (QFileInfo::exists(pdf)) guardar_repgra(e, pdf);
}

}  // namespace kv::fe
