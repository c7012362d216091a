// The local text-file route: the invoice is written as a tagged text file (Windows-1252, CR LF) and handed to
// an outside agent by copying it into its pickup folder; the invoice counts as submitted once the file is
// there, and its CUFE column keeps the file's name.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/cp1252.h"
#include "einvoice/ruta_texto.h"
#include "einvoice/rutas.h"
#include "einvoice/vista_factura.h"
#include "net/nombres_seguros.h"
#include "platform/registro_errores.h"

namespace kv::fe {

namespace {

// Trimming comes first, so line breaks at either end vanish and the ones inside the value become
// blanks.
QString texto_ruta_texto(const QVariant& v) { return valor_texto(kv::texto_valor(v).trimmed()); }
QString fecha(const QVariant& v) { return fecha_texto(v); }
QString etiqueta(const QString& e, int ancho) { return etiqueta_texto(e, ancho); }

}  // namespace

// The header's extern declaration gives these constants external linkage; a namespace-level const
// would otherwise be private to this unit. Each heading must have as many fields as its line form
// below: six for linea_impuesto_texto, ten for linea_detalle_texto, seven for
// linea_impuesto_detalle_texto.
const char* const kColumnasImpuestos = "ImpRetTipo\t|ImpRetCodigo|ImpRetNombre|ImpRetTasa  |ImpRetBase  |ImpRetValor";
const char* const kColumnasDetalle =
    "ItemLinea|ItemCantidad|ItemUM \t\t |ItemPrecioVentaUnit|ItemPrecioCantidadReal|ItemPrecioUM |ItemDescripcion "
    "\t|ItemVendedorCodigo|ItemEstandarCodigo|ItemValorVenta";
const char* const kColumnasImpuestoLinea =
    "ImpRetDetLinea|ImpRetDetTipo|ImpRetDetCodigo|ImpRetDetNombre |ImpRetDetTasa   |ImpRetDetBase   |ImpRetDetValor";

// Positions 4 and 7 are skipped whatever they hold, and anything after the tenth character is
// dropped, so "2024/03/15 10:20" gives "2024-03-15".
QString fecha_texto(const QVariant& v) {
  const QString t = kv::texto_valor(v);
  return t.left(4) + "-" + t.mid(5, 2) + "-" + t.mid(8, 2);
}

// leftJustified pads but does not cut: "NumeroDocumento" (15 characters) at 41 gets 26 blanks,
// while a longer label would push its "|" to the right.
QString etiqueta_texto(const QString& e, int ancho) { return e.leftJustified(ancho, ' ') + "|"; }

QString valor_texto(const QString& valor) {
  QString v = valor;
  for (QChar& c : v)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return v;
}

QString linea_impuesto_texto(const QString& tasa, const QString& base, const QString& valor) {
  return "IMPUESTO   \t|01          |IVA         |" + tasa + "          |" + base + "|" + valor;
}

// The quantity fills two fields, ItemCantidad and ItemPrecioCantidadReal.
QString linea_detalle_texto(int n, const QString& cantidad, const QString& precio, const QString& descripcion,
                            const QString& codigo, const QString& valor) {
  return QString::number(n) + "|" + cantidad + "|94            |" + precio + "|" + cantidad + "|94           |" +
         descripcion + "|" + codigo + "|\t\t\t\t     |" + valor;
}

QString linea_impuesto_detalle_texto(int n, const QString& tasa, const QString& base, const QString& valor) {
  return QString::number(n) + "|IMPUESTO     |01             | IVA            |" + tasa + "|" + base + "|" + valor;
}

// Must stay in step with the NumeroDocumento line of documento_texto, which builds the same text,
// so that file and content carry one number. A dash inside the prefix stays as a blank: "A-B-" and
// "0012" give "A B12.txt".
QString nombre_archivo_texto(const QString& prefijo, const QString& numero) {
  return QString(prefijo).replace('-', ' ').trimmed() + sin_ceros(numero) + ".txt";
}

QString documento_texto(Envio& e) {
  kv::ClientDataSet v("CImpfactura");
  // The WHERE drops rows whose article code starts with four blanks, and also those with a NULL
  // code, since the comparison is then not true. The remaining rows feed the header, the tax sums
  // and both line sections.
  v.set_conexion(e.db);
  // The print rows as the printed invoice lists them: its order, and its currency when the window prints the
  // invoice in the foreign one. The order clause is one of orden_items' fixed texts.
  v.set_sql("SELECT * FROM IMPR_FACTURA(:ID, :MONEDA) WHERE SUBSTRING(ARTICULO FROM 1 FOR 4) <> '    '" +
            orden_items(conf_fe("ORDENAR ITEMS POR CODIGO DE ARTICULO")));
  v.set_parametro("ID", e.id_factura);
  v.set_parametro("MONEDA", e.moneda_extranjera ? QStringLiteral("S") : QStringLiteral("N"));
  v.abrir();
  // Header columns from the first row; a column the print rows do not carry is empty.
  auto cv = [&](const char* col) { return v.vacio() || v.indice_campo(col) < 0 ? QVariant() : v.valor(0, col); };
  // c gives cleaned text for a field; cv keeps the raw value for the dates, the time and the
  // decimals, which are converted from it.
  auto c = [&](const char* col) { return texto_ruta_texto(cv(col)); };

  // The join yields no row when the invoice's currency is not in TIPOS_MONEDA; the code then falls
  // back to "COP" and the rate to 1.
  const auto moneda = kv::filas(*e.db,
                                "SELECT T.TIMO_CODISO, F.FACT_TRM FROM FACTURAS F JOIN TIPOS_MONEDA T ON "
                                "F.FACT_MONEDA = T.TIMO_COD WHERE F.FACT_ID = ?",
                                {e.id_factura});
  QString iso = moneda.empty() ? QString() : texto_ruta_texto(moneda[0][0]);
  if (iso.isEmpty()) iso = "COP";
  // The rate is kept to 4 decimals, and written in the shortest form like every other number ("3950.1234", "1").
  const kv::Decimal trm =
      moneda.empty() || moneda[0][1].isNull() ? kv::Decimal(1) : kv::Decimal::fromDouble(moneda[0][1].toDouble());
  // The columns are read by position through cl(0) to cl(4), so their order matters. The first is
  // 1 when TIID_NATUR is 'J' and 2 for anything else, NULL included. A customer without a matching
  // id type gives no row and leaves the five fields empty.
  const auto cliente = kv::filas(*e.db,
                                 "SELECT IIF(TI.TIID_NATUR = 'J', 1, 2), TI.TIID_CODIGO, T.TERC_RESPRUT, "
                                 "T.TERC_REGIMEN, T.CIUD_COD FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                                 "T.TERC_TIPOID = TI.TIID_COD",
                                 {e.nit});
  auto cl = [&](int i) { return cliente.empty() ? QString() : texto_ruta_texto(cliente[0][i]); };
  const auto ciudad = kv::filas(*e.db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {e.nit});
  auto ci = [&](int i) { return ciudad.empty() ? QString() : texto_ruta_texto(ciudad[0][i]); };

  QString hora;
  const QVariant h = cv("HORA");
  if (h.canConvert<QTime>() && h.toTime().isValid()) hora = h.toTime().toString("H:mm:ss");
  // "H:mm:ss" writes one digit before ten, so "9:05:07" becomes "09:05:07"; without a valid time
  // the field is just "0".
  if (hora.size() < 8) hora = "0" + hora;

  const QString fecha_fac = fecha(cv("FECHA"));
  const QString tabs4 = "\t\t\t\t", tabs3 = "\t\t\t";
  QStringList l;
  l << "<ENCABEZADO>";
  l << etiqueta("NumeroDocumento", 41) + QString(e.prefijo).replace('-', ' ').trimmed() + sin_ceros(e.numero);
  l << etiqueta("FechaEmision", 41) + fecha_fac;
  l << etiqueta("HoraEmision", 41) + hora;
  l << etiqueta("TipoDocumento", 41) + "1";
  l << etiqueta("TipoFactura", 41) + "01";
  l << etiqueta("TipoOperacion", 41) + "10";
  l << etiqueta("xObs1", 41) + c("OBS");
  l << etiqueta("TipoMoneda", 41) + iso;
  l << etiqueta("TerceroTipoEmpresa", 41) + cl(0);
  l << etiqueta("TerceroNroDoc", 41) + c("NIT");
  l << etiqueta("TerceroNroDocDV", 41) + c("DV");
  l << etiqueta("TerceroIdenDoc", 41) + cl(1);
  l << etiqueta("TerceroResponsabilidades", 41) + cl(2);
  l << etiqueta("TerceroRegimen", 41) + cl(3);
  l << etiqueta("TerceroRazonSocial", 41) + c("NOMCLIENTE");
  l << etiqueta("TerceroMunicipioCodigo", 41) + cl(4);
  l << etiqueta("TerceroCiudad", 41) + ci(0);
  l << etiqueta("TerceroDepartamento", 41) + ci(1);
  // The department code is the first two characters of the city code: "05001" gives "05".
  l << etiqueta("TerceroDepartamentoCodigo", 41) + ci(2).left(2);
  l << etiqueta("TerceroDireccion", 41) + c("DIRECCION");
  l << etiqueta("TerceroPaisCodigo", 41) + ci(3);
  l << etiqueta("TerceroPais", 41) + ci(4);
  l << etiqueta("TerceroPaisLenguaje", 41) + "ES";
  // This label is padded with tabs and blanks of its own, as are several of the x lines below, so
  // etiqueta does not fit them.
  l << "TerceroContactoTelefono" + QString("\t").repeated(5) + QString(8, ' ') + "|" + c("TELEFONO");
  l << etiqueta("TipoCambioMonedaDesde", 41) + iso;
  l << etiqueta("TipoCambioMonedaHacia", 41) + "COP";
  l << etiqueta("TipoCambioFactor", 41) + trm.toString();
  l << etiqueta("TipoCambioFecha", 41) + fecha_fac;
  l << etiqueta("NetoLineas", 41) + c("SUBTOTAL");
  l << etiqueta("TotalBaseImponible", 41) + c("SUBTOTAL");
  l << etiqueta("TotalImpuestoIncluidos", 41) + c("TOTALFAC");
  l << etiqueta("Total", 41) + c("TOTALFAC");
  l << etiqueta("ImpuestoTotal_01", 41) + c("IVAMONTO");
  l << "xDespachado" + tabs4 + " " + tabs4 + " |" + c("DESPACHO");
  // The delivery notes and orders the invoice was made from (its consolidation batch), else the print's own.
  auto origenes = [&](const QString& sql, const char* columna) {
    // Several sources are joined with commas, "A12,A15". An invoice with no consolidation batch
    // matches no row and takes the print's column instead.
    QStringList r;
    for (const auto& f : kv::filas(*e.db, sql, {e.id_factura})) r << texto_ruta_texto(f[0]);
    return r.isEmpty() ? c(columna) : r.join(",");
  };
  // The origin type must agree with the joined table, 32 for REMISIONES_VENTA here and 34 for
  // PEDIDOS below, because COFA_IDORI alone does not tell whose id it is. Rows with COFA_CANTCR at
  // zero are left out.
  l << "xRemision" + tabs4 + " " + tabs4 + " |" +
           origenes(
               "SELECT DISTINCT R.PREF_PRE || R.REVT_NUMERO FROM CONSOLIDADO_FALTANTES C, REMISIONES_VENTA R, "
               "FACTURAS F WHERE C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 32 AND C.COFA_IDORI = "
               "R.REVT_ID AND C.COFA_CANTCR <> 0 AND F.FACT_ID = ?",
               "REMISION");
  l << "xPedido" + QString("\t").repeated(9) + " |" +
           origenes(
               "SELECT DISTINCT P.PREF_PRE || P.PEDI_NUMERO FROM CONSOLIDADO_FALTANTES C, PEDIDOS P, FACTURAS F "
               "WHERE C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 34 AND C.COFA_CANTCR <> 0 AND "
               "C.COFA_IDORI = P.PEDI_ID AND F.FACT_ID = ?",
               "PEDIDO");
  l << "xCondicionesPago" + tabs3 + " " + tabs3 + " |" + c("CONTCRED");
  l << "xVendedor  " + tabs4 + " " + tabs4 + " |" + c("NOMVENDEDOR");
  // The words spell TOTALPAGAR, the amount of the xTotalPagar line, not the TOTALFAC written as
  // Total; with no rows they spell zero.
  l << "MontoLetras" + tabs4 + " " + tabs4 + " |" +
           "Son: " + fdm->numero_a_letras(v.vacio() ? kv::Decimal() : kv::decimal_de(cv("TOTALPAGAR")));
  l << etiqueta("xReteFuente", 28) + c("RTEFTEMONTO");
  l << etiqueta("xReteIVA", 28) + c("RTEIVAMONTO");
  l << etiqueta("xReteICA", 28) + c("RTEICAMONTO");
  l << etiqueta("xTotalPagar", 28) + c("TOTALPAGAR");

  l << "<PAGO>";
  l << "PagoMetodo|PagoMedioCodigo|PagoFecha |PagoID";
  l << "2         |41             |" + fecha(cv("VENCE")) + "|1";

  // Taxes by rate, summed over the printed lines of each rate (whatever code the installation gave the rate);
  // a line taxed on part of its value counts with its taxed part.
  l << "<IMPUESTO O RETENCION>";
  l << kColumnasImpuestos;
  // The SUMAEX amount gets its own line at rate 0 with no tax, and only when it is not zero.
  if (kv::decimal_de(cv("SUMAEX")) != kv::Decimal()) l << linea_impuesto_texto("0", c("SUMAEX"), "0");
  // Two lines at 19 with BASE 1000 and 500 and IVAITMONTO 190 and 95 give one line: 19, 1500, 285.
  // Only the rates listed here are summed, in this order.
  for (int tasa : {19, 5}) {
    kv::Decimal base, iva;
    for (int i = 0; i < v.registros(); ++i)
      if (kv::decimal_de(v.valor(i, "IVAPORC")) == kv::Decimal(tasa)) {
        base += kv::decimal_de(v.valor(i, "BASE"));
        iva += kv::decimal_de(v.valor(i, "IVAITMONTO"));
      }
    // The test is on the tax, not the base, so a rate with no lines, or whose tax adds up to zero,
    // writes nothing.
    if (iva != kv::Decimal()) l << linea_impuesto_texto(QString::number(tasa), base.toString(), iva.toString());
  }

  l << "<DETALLE>";
  l << kColumnasDetalle;
  for (int i = 0; i < v.registros(); ++i) {
    auto d = [&](const char* col) { return texto_ruta_texto(v.valor(i, col)); };
    l << linea_detalle_texto(i + 1, d("CANT"), d("PRNETO"), d("ARTIDES"), d("ARTICULO"), d("SUBTOTIT"));
  }
  l << "<IMP O RET LINEAS>";
  l << kColumnasImpuestoLinea;
  // Walks the same rows in the same order as the detail above, so ImpRetDetLinea 3 belongs to
  // ItemLinea 3. Lines without tax are written too, which keeps the two sections equal in length.
  for (int i = 0; i < v.registros(); ++i) {
    auto d = [&](const char* col) { return texto_ruta_texto(v.valor(i, col)); };
    l << linea_impuesto_detalle_texto(i + 1, d("IVAPORC"), d("SUBTOTIT"), d("IVAITMONTO"));
  }
  l << "<REFERENCIA>";
  l << "ReferenciaNroDoc|ReferenciaTipo   |ReferenciaFechaDoc |ReferenciaTipoDoc|ReferenciaCUFEAlgoritmo|"
       "ReferenciaCUFE";
  const QString orden =
      texto_ruta_texto(kv::valor_unico(*e.db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {e.id_factura}));
  // Without a customer order the reference number is "OC1", padded with blanks.
  l << (orden.isEmpty() ? QString("OC1             ") : orden) + "|Orden            |" + fecha_fac +
           "|                 |                       |";
  // join puts CR LF only between lines; the last one needs its own.
  return l.join("\r\n") + "\r\n";
}

// Builds the file in the installation folder, copies it to the pickup folder, and only then
// records it. Each failure returns before the UPDATE, so FACT_CUFE changes only for a delivered
// file.
void ruta_archivo_texto(Envio& e) {
  const QString nombre = kv::net::nombre_seguro(nombre_archivo_texto(e.prefijo, e.numero));
  if (nombre.isEmpty()) return;
  const QString local = kv::net::ruta_segura(e.dir_instalacion, nombre);
  // The whole document is built and encoded before the file is opened, so a refused one leaves no
  // file behind.
  const TextoCp1252 t = a_cp1252(documento_texto(e));
  // A character the agent's code page cannot hold would reach the authority changed: nothing is written.
  if (!t.no_representables.isEmpty()) {
    e.mensaje("La factura electrónica " + e.prefijo + e.numero +
              " tiene caracteres que no se pueden escribir en el archivo de texto (Windows-1252): " +
              t.no_representables + ". Corríjalos e imprima de nuevo.");
    return;
  }
  QFile f(local);
  // Opened without text mode, so the CR LF pairs go out as built. A short write counts as failure,
  // and flush brings out errors, such as a full disk, that buffering would otherwise hide until
  // close.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(t.bytes) != t.bytes.size() || !f.flush()) {
    // Read before close, which can reset the error text.
    const QString error = f.errorString();
    f.close();
    QFile::remove(local);
    e.mensaje(error + " creando archivo " + nombre);
    kv::registrar_error(e.dir_instalacion, e.usuario, error + "creando archivo " + nombre,
                        QDateTime::currentDateTime());
    return;
  }
  f.close();
  if (!QFileInfo::exists(local)) {
    e.mensaje("No se encontró el archivo a enviar.");
    return;
  }
  // The pickup folder; a relative one lies under the installation folder.
  QString carpeta = conf_fe("UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA");
  // An empty setting stays empty: resolved like a relative path it would become the installation
  // folder itself, instead of ending in the copy error below.
  if (!carpeta.isEmpty() && QFileInfo(carpeta).isRelative()) carpeta = QDir(e.dir_instalacion).filePath(carpeta);
  // The agent must never pick up half a file: it is copied under a hidden name and then renamed.
  bool copiado = false;
  if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
    // Both names lie in the same folder, so the rename does not cross file systems and the
    // finished file appears in one step.
    const QString destino = QDir(carpeta).filePath(nombre), parcial = QDir(carpeta).filePath("." + nombre + ".part");
    // QFile::copy refuses to overwrite, so a partial file left by an interrupted run would block
    // this one.
    QFile::remove(parcial);
    if (QFile::copy(local, parcial)) {
      // QFile::rename refuses an existing target as well; a file of the same name still waiting
      // there is replaced.
      QFile::remove(destino);
      copiado = QFile::rename(parcial, destino);
      if (!copiado) QFile::remove(parcial);
    }
  }
  // The local file is kept here, and the next attempt truncates and rewrites it.
  if (!copiado) {
    e.mensaje("Error copiando archivo " + local);
    return;
  }
  QFile::remove(local);
  kv::ejecutar(*e.db, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ?", {nombre, e.id_factura});
}

}  // namespace kv::fe
