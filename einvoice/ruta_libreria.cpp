// The provider library's route: the document's data sections come from the company database's
// cadena_factelectronica22, the module sends them and writes an answer file whose lines say what the
// provider did; an accepted line for this invoice stores the CUFE, the authority's date and the state, then
// the representation and the annex are uploaded.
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
#include "net/nombres_seguros.h"

namespace kv::fe {

namespace {

constexpr const char* kRespuestaAdjunto = "hkafact21fresult.txt";

QString texto_ruta_libreria(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

QString documento(const Envio& e) { return e.prefijo + sin_ceros(e.numero); }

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

// One upload through EnviarArchivo, its answer read from the folder the module writes to. Empty when
// accepted; else the message's tail (the answer line, or nothing when no answer came) and `sin_respuesta`.
struct Subida {
  bool aceptada = false;
  bool sin_respuesta = false;
  QString linea;
};

Subida subir(Envio& e, ModuloProveedor& m, const QString& carpeta, const QString& ultimo, const QString& nombre,
             const QString& clase, const QString& ruta) {
  Subida s;
  const QString respuesta = carpeta + "/" + kRespuestaAdjunto;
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
  kv::ejecutar(*e.db, "UPDATE FACTURAS SET FACT_REPGRA = ? WHERE FACT_ID = ?", {f.readAll(), e.id_factura});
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
                                            {e.id_factura});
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

}  // namespace

QString carpeta_trabajo(const Envio& e) {
  return carpeta_trabajo(e.dir_instalacion, "\\Facturacion\\", e.vendedor, e.usuario);
}

QString carpeta_trabajo(const QString& dir_instalacion, const QString& carpeta, const QString& vendedor,
                        const QString& usuario) {
  QString v = kv::net::nombre_seguro(vendedor), u = kv::net::nombre_seguro(usuario);
  if (v.isEmpty()) v = "0";
  if (u.isEmpty()) u = "_";
  const QString base = kv::net::ruta_en_instalacion(dir_instalacion, carpeta, true);
  if (base.isEmpty()) return {};
  return base + "/" + v + "/" + u;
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
  // 1. The data sections.
  const auto filas = kv::filas(*e.db,
                               "SELECT CADCLIENTE, CADENCABEZA, CADANTICIPO, CADAUTORIZADO, CADDESCUENTO, CADCONDPAGO, "
                               "CADENTREGA, CADIMPTOS, CADPAGO, CADORDEN, CADTRM, CADEXTRA, CADDETALLE "
                               "FROM CADENA_FACTELECTRONICA22(31, ?, ?)",
                               {e.prefijo, e.numero});
  QString detalle;
  for (const auto& f : filas) detalle += kv::texto_valor(f[12]);
  const QVariantList ultima = filas.empty() ? QVariantList(13) : filas.back();
  auto c = [&](int i) { return kv::texto_valor(ultima[i]); };

  // 2. The attachment code; the annex is picked now when configured.
  QString codigo = "0";
  if (e.proveedor.repgra_fe == "S") {
    codigo = "11";
  } else {
    if (conf_fe("ANEXAR DOCUMENTO PDF A LA FACTURA ELECTRONICA") == "SI" && e.elegir_anexo) e.anexo = e.elegir_anexo();
    if (!e.anexo.isEmpty() || conf_fe("ENVIAR PDF CON ROTULOS DE ARTICULOS ADJUNTO A FACTURA ELECTRONICA") == "SI")
      codigo = "1";
  }

  ModuloProveedor modulo(ModuloProveedor::ruta_configurada());
  if (!modulo.cargado()) {
    e.mensaje(modulo.error());
    return;
  }
  // 3-4. The working folder, and no answer of an earlier call left in it (it would be read as this one's).
  const QString carpeta = carpeta_trabajo(e);
  const QString nombre = kv::net::nombre_seguro(documento(e) + ".txt");
  if (!QDir().mkpath(carpeta)) {
    e.mensaje("Error creando la carpeta " + carpeta);
    return;
  }
  const QString respuesta = carpeta + "/" + nombre;
  if (QFile::exists(respuesta) && !QFile::remove(respuesta)) {
    e.mensaje("Error borrando archivo " + nombre);
    return;
  }

  // 5-6. The call.
  modulo.EnviarCustom(carpeta,
                      {e.proveedor.url_fe, e.proveedor.token_fe, e.proveedor.clave_fe, c(0), c(1),
                       c(2) + "%%" + c(3) + "%%" + c(4), c(5), c(6), c(7), c(8) + "%%" + c(9), c(10), c(11), detalle,
                       codigo, e.tipo_fe == 2 ? bloque_salud(*e.db, e.id_factura) : QString("%%%%%")},
                      nombre);

  // 7. No answer: a communication failure.
  QFile f(respuesta);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    e.mensaje("Error de comunicación enviando la Factura electrónica " + e.prefijo + e.numero);
    return;
  }
  // 8. The lines until one is done.
  QTextStream in(&f);
  QString ultima_linea;
  bool hecha = false;
  while (!in.atEnd() && !hecha) {
    const LineaRespuesta l = leer_linea_respuesta(in.readLine(), true);
    const QStringList& campos = l.campos;
    ultima_linea = campos.join('|');
    const QString estado = campos.value(1);
    if (estado != "200" && estado != "201") {
      bloquear_punto_venta(e);
      continue;
    }
    if (campos.value(2) != documento(e)) continue;
    if (campos.value(9) != "1") {
      e.mensaje(
          "Factura no aprobada por la DIAN, Si no hay una causal de rechazo puede ser una intermitencia en la "
          "comunicación, reintente en un momento.");
      continue;
    }
    // An acceptance without a code or a readable date is not stored: the invoice stays unsubmitted.
    const QString cufe = campos.value(3);
    const auto fecha = fecha_dian_ruta_libreria(l.fecha_dian);
    if (cufe.isEmpty() || !fecha) continue;
    kv::ejecutar(*e.db,
                 estado == "201"
                     ? "UPDATE FACTURAS SET FACT_CUFE = ?, FACT_FECHADIAN = ?, FACT_ESTADO = 99 WHERE FACT_ID = ?"
                     : "UPDATE FACTURAS SET FACT_CUFE = ?, FACT_FECHADIAN = ? WHERE FACT_ID = ?",
                 {cufe, *fecha, e.id_factura});
    hecha = pasos_linea_aceptada(e, campos, codigo);
  }
  f.close();
  // 9. The outcome.
  if (!hecha) {
    e.mensaje("Error enviando la Factura electrónica: " + ultima_linea);
    return;
  }
  QFile::remove(respuesta);
  QFile::remove(carpeta + "/" + QFileInfo(nombre).completeBaseName() + "_QR.txt");
}

bool pasos_linea_aceptada(Envio& e, const QStringList& campos, const QString& codigo_adjunto) {
  const QString carpeta = carpeta_trabajo(e) + "/adjuntos";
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
  if (!e.representar || !e.representar(e.nombre_pdf, true)) return false;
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

void pdf_guardado(Envio& e) {
  if (conf_fe("GUARDAR REPRESENTACION GRAFICA EN BASE DE DATOS") != "SI" || e.proveedor.repgra_fe != "S") return;
  const QVariant actual =
      kv::valor_unico(*e.db, "SELECT OCTET_LENGTH(FACT_REPGRA) FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura});
  if (!actual.isNull() && actual.toLongLong() > 0) return;
  e.nombre_pdf = "FV" + e.prefijo + e.numero;
  if (!e.representar || !e.representar(e.nombre_pdf, false)) return;
  const QString pdf = ruta_pdf(e, e.nombre_pdf);
  if (QFileInfo::exists(pdf)) guardar_repgra(e, pdf);
}

}  // namespace kv::fe
