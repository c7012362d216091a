/*
 * Builds, in memory, the two files of a return (33), debit note (41) or credit note (42): the
 * sectioned text of texto_nota and the comma-separated records of registros_nota. Both take the
 * same path: clase picks the kind's row of column names, leer fills a NotaArchivoNota from the
 * database, and the builder appends line after line to a list joined with CR LF. The getters of
 * NotaArchivoNota give meaningful values only after leer has opened its two datasets. What cannot
 * be written is thrown as ErrorNotaArchivo, so a caller gets a whole file or none. The global fdm
 * supplies settings, company data and amounts in words; when it is null those parts stay empty.
 */
#include "einvoice/archivo_nota.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio_fe.h"
#include "einvoice/ruta_texto.h"

namespace kv::fe {

namespace {

// What tells the three kinds apart in their files: the print view and the columns that name the same thing.
struct ArchivoClase {
  int tipo;
  const char* vista;      // the print view, called with the note id and 'N' (amounts in pesos)
  const char* nombre;     // the customer's name
  const char* direccion;  // its address
  const char* telefono;   // its telephone
  const char* neto;       // the amount before VAT
  const char* total;      // the total
  const char* vendedor;   // the salesperson's or collector's name
  const char* dto_porc;   // the discount's rate and amount
  const char* dto_monto;
  const char* factura;          // the referenced invoice: prefix followed by its 8-digit number
  const char* vence;            // the date of the records' ENC field 17 and MEP
  const char* tipo_documento;   // the text file's TipoDocumento
  const char* nc_nd;            // ENC field 2
  const char* descripcion;      // ENC field 6
  bool devolucion;              // a return: one line per row, its own taxes per VAT code, ICC and DRF
  bool guion_blanco_registros;  // the record file's prefix with its dashes as blanks
  bool letras_enteras;          // the amount in words of the total rounded to a whole amount
};

// The rows are filled by position, so a field added to ArchivoClase needs its value at the same
// place in all three. The closing flags are devolucion, guion_blanco_registros and letras_enteras:
// only the return has the first, both other notes the second, only the credit note the third.
const ArchivoClase kClases[] = {
    {33, "IMPR_DEVOLUCION", "NOMTERCERO", "DIRECCION", "TELEFONO", "SUBTOTAL", "TOTALFAC", "NOMVENDEDOR", "DTOPORC",
     "DTOMONTO", "FACTURA", "FECHA", "3", "NC", "DIAN 2.1: Nota Crédito de Factura Electrónica de Venta", true, false,
     false},
    {41, "IMPR_NOTADBCL", "NOMBRE", "DIR", "TEL", "MONTO", "TOTAL", "COBR_NOM", "DTOP", "DTOM", "FACTELE", "VENCE", "2",
     "ND", "DIAN 2.1: Nota Débito de Factura Electrónica de Venta", false, true, false},
    {42, "IMPR_NOTACRCL", "NOMBRE", "DIR", "TEL", "MONTO", "TOTAL", "COBR_NOM", "DTOPORC", "DTOMONTO", "FACTELE",
     "FECHA", "3", "NC", "DIAN 2.1: Nota Crédito de Factura Electrónica de Venta", false, true, true},
};

// Returns a reference into the static table, which is why NotaArchivoNota may keep it. Any type
// but 33, 41 and 42 throws here, before a query runs, so later code can treat "neither 33 nor 41"
// as the credit note.
const ArchivoClase& clase(int tipo) {
  for (const ArchivoClase& c : kClases)
    if (c.tipo == tipo) return c;
  throw ErrorNotaArchivo("El documento de tipo " + QString::number(tipo) + " no es una nota electrónica.");
}

// The text file's header: each label (with its padding and "|", as written) and its source per kind: a column
// of the print view, "=" and a fixed text, "@" and a value of the note (valores below); nullptr: no line.
struct LineaEncabezado {
  const char* etiqueta;
  int ancho;  // 0: the label carries its own padding and "|"
  const char* devolucion;
  const char* debito;
  const char* credito;
};

// The order of the rows is the order of the lines in the file. A lone "=" still writes its line,
// with an empty value, while nullptr drops the line: the last three rows therefore appear only in
// a return.
const LineaEncabezado kEncabezado[] = {
    {"NumeroDocumento", 41, "@numero", "@numero", "@numero"},
    {"FechaEmision", 41, "@fecha", "@fecha", "@fecha"},
    {"HoraEmision", 41, "@hora", "@hora", "@hora"},
    {"TipoDocumento", 41, "@tipo_documento", "@tipo_documento", "@tipo_documento"},
    {"TipoOperacion", 41, "=05", "=05", "=05"},
    {"xObs1", 41, "@obs", "OBS", "OBS"},
    {"TipoMoneda", 41, "=COP", "=COP", "=COP"},
    {"TerceroTipoEmpresa", 41, "@natur", "@natur", "@natur"},
    {"TerceroNroDoc", 41, "NIT", "NIT", "NIT"},
    {"TerceroNroDocDV", 41, "DV", "@dv", "@dv"},
    {"TerceroIdenDoc", 41, "@tiid", "@tiid", "@tiid"},
    {"TerceroResponsabilidades", 41, "@resprut", "@resprut", "@resprut"},
    {"TerceroRegimen", 41, "@regimen", "@regimen", "@regimen"},
    {"TerceroRazonSocial", 41, "NOMTERCERO", "NOMBRE", "NOMBRE"},
    {"TerceroMunicipioCodigo", 41, "@ciud_cod", "@ciud_cod", "@ciud_cod"},
    {"TerceroCiudad", 41, "@ciu", "@ciu", "@ciu"},
    {"TerceroDepartamento", 41, "@dpto", "@dpto", "@dpto"},
    {"TerceroDepartamentoCodigo", 41, "@dpto_cod", "@dpto_cod", "@dpto_cod"},
    {"TerceroDireccion", 41, "DIRECCION", "DIR", "DIR"},
    {"TerceroPaisCodigo", 41, "@paiscod", "@paiscod", "@paiscod"},
    {"TerceroPais", 41, "@paisnom", "@paisnom", "@paisnom"},
    {"TerceroPaisLenguaje", 41, "=ES", "=ES", "=ES"},
    {"TerceroContactoTelefono\t\t\t\t\t        |", 0, "TELEFONO", "TEL", "TEL"},
    {"TipoCambioMonedaDesde", 41, "=COP", "=COP", "=COP"},
    {"TipoCambioMonedaHacia", 41, "=COP", "=COP", "=COP"},
    {"TipoCambioFactor", 41, "=1,0", "=1,0", "=1,0"},
    {"TipoCambioFecha", 41, "@fecha", "@fecha", "@fecha"},
    {"NetoLineas", 41, "SUBTOTAL", "MONTO", "MONTO"},
    {"TotalBaseImponible", 41, "SUBTOTAL", "MONTO", "MONTO"},
    {"TotalImpuestoIncluidos", 41, "TOTALFAC", "TOTAL", "TOTAL"},
    {"Total", 41, "TOTALFAC", "TOTAL", "TOTAL"},
    {"ImpuestoTotal_01", 41, "IVAMONTO", "IVAMONTO", "IVAMONTO"},
    {"xDespachado\t\t\t\t \t\t\t\t | ", 0, "=", "=", "="},
    {"xRemision\t\t\t\t \t\t\t\t | ", 0, "=", "=", "="},
    {"xPedido\t\t\t\t\t\t\t\t\t | ", 0, "=", "=", "="},
    {"xCondicionesPago\t\t\t \t\t\t |", 0, "=Contado", "=Contado", "=Contado"},
    {"xVendedor\t\t\t\t \t\t\t\t |", 0, "NOMVENDEDOR", "COBR_NOM", "COBR_NOM"},
    {"MontoLetras\t\t\t\t \t\t\t\t |", 0, "@letras", "@letras", "@letras"},
    {"xReteFuente", 28, "RTEFTEMONTO", nullptr, nullptr},
    {"xReteIVA", 28, "RTEIVAMONTO", nullptr, nullptr},
    {"xReteICA", 28, "RTEICAMONTO", nullptr, nullptr},
};

// The note as the files read it: its print rows and what DATOS_ARCHIVO_NOTA_FE adds.
struct NotaArchivoNota {
  // Refers to a row of kClases, which lives as long as the program.
  const ArchivoClase& c;
  kv::ClientDataSet v{"impr_nota"};
  kv::ClientDataSet d{"datos_nota"};
  QString obs;  // the return's observations (its print rows repeat them in every row)

  explicit NotaArchivoNota(const ArchivoClase& clase) : c(clase) {}

  // A column's value in a row; the columns' places are looked up once per name (a return has hundreds of rows).
  mutable QHash<const char*, int> indices;
  // The cache is keyed by the pointer, not by its text. Equal literals at different addresses only
  // cost a second lookup, but a temporary buffer could later share an address with another name
  // and get the wrong column, so pass literals or the tables' own strings. The first lookup must
  // also come after the dataset is open, since its result is kept. No rows or an unknown column
  // gives a null value, not an error.
  QVariant cruda(const char* col, int fila = 0) const {
    auto it = indices.constFind(col);
    if (it == indices.constEnd()) it = indices.insert(col, v.indice_campo(QString::fromLatin1(col)));
    return v.vacio() || it.value() < 0 ? QVariant() : v.valor_fila(fila, it.value());
  }
  QString col(const char* col, int fila = 0) const { return kv::texto_valor(cruda(col, fila)).trimmed(); }
  kv::Decimal num(const char* col, int fila = 0) const { return kv::decimal_de(cruda(col, fila)); }
  // Reads only the first row of the extra data. When that query returns no row, each of its values
  // is null and the file is still written, because leer insists only on print rows.
  QVariant dato_crudo(const char* nombre) const {
    return d.vacio() || d.indice_campo(nombre) < 0 ? QVariant() : d.valor(0, nombre);
  }
  QString dato(const char* nombre) const { return kv::texto_valor(dato_crudo(nombre)).trimmed(); }
  QString fecha(const char* col) const { return fecha_texto(cruda(col)); }

  // Every dash becomes a blank, but only the outer ones are trimmed away: "FE-" gives "FE" and
  // "A-B" gives "A B".
  QString prefijo_blancos() const { return col(c.devolucion ? "PREF" : "PREFIJO").replace('-', ' ').trimmed(); }
  QString prefijo() const { return col(c.devolucion ? "PREF" : "PREFIJO"); }
  QString numero() const { return sin_ceros(col("NUMERO")); }
  QString hora() const {
    const QVariant h = dato_crudo("HORA");
    return h.isNull() ? QString() : kv::texto_valor(h);
  }
  // The referenced invoice's prefix (the value less its last 8 characters) and number (those 8).
  QString factura() const { return col(c.factura); }
  // The cut counts from the right: "FE-00001234" has 11 characters, so the first 3, "FE-", are the
  // prefix and the number becomes "1234". A value of 8 characters or fewer has no prefix and
  // counts wholly as number. It relies on col having trimmed the value, as trailing blanks would
  // move the cut.
  QString prefijo_factura() const {
    const QString f = factura();
    return f.size() > 8 ? f.left(f.size() - 8).trimmed() : QString();
  }
  QString numero_factura() const { return factura().isEmpty() ? QString() : sin_ceros(factura().right(8)); }
};

// Must run once before anything is read from n. A return names its columns one by one, so a column
// newly read for it, through kEncabezado, kClases or the builders, has to be added to this list
// too; otherwise cruda finds no place for it and the field goes out empty without any error.
void leer(NotaArchivoNota& n, kv::Attachment& db, int tipo, long long id) {
  // The return's rows with the columns the files read: its observations, a text blob repeated in every row, are
  // read once from the return itself.
  QString sql = QString("SELECT %1 FROM %2(:ID, 'N')")
                    .arg(n.c.devolucion ? "PREF, NUMERO, FECHA, HORA, NIT, DV, NOMTERCERO, DIRECCION, TELEFONO, "
                                          "CONTACTO, FAX, SUBTOTAL, TOTALFAC, IVAMONTO, NOMVENDEDOR, RTEFTEMONTO, "
                                          "RTEIVAMONTO, RTEICAMONTO, DTOPORC, DTOMONTO, FACTURA, NUMITEMS, SUMAEX, "
                                          "CANT, PRNETO, ARTIDES, ARTICULO, SUBTOTIT, IVAPORC, IVAITMONTO, CONSUMO, "
                                          "TOTAL, GRUPO"
                                        : "*",
                         n.c.vista);
  // The row order decides the item numbers in both files, since the builders number lines by their
  // position in the dataset.
  if (n.c.devolucion && fdm &&
      fdm->configuracion_o_defecto("FACTURACION", "DOCUMENTOS", "ORDENAR ITEMS POR CODIGO DE ARTICULO", "") == "GRUPO")
    sql += " ORDER BY GRUPO, ARTIDES";
  n.v.set_conexion(&db);
  n.v.set_sql(sql);
  n.v.set_parametro("ID", id);
  n.v.abrir();
  // Comes before the check of the number, which would otherwise report an unknown id as a note
  // with a bad number.
  if (n.v.vacio()) throw ErrorNotaArchivo("No se encontró la nota " + QString::number(id) + ".");
  // The number becomes part of the document's number and of the file's name, so an empty one or
  // one like "12A" stops the note here.
  bool entero = false;
  n.col("NUMERO").toLongLong(&entero);
  if (!entero)
    throw ErrorNotaArchivo("El número " + n.col("NUMERO") + " de la nota " + n.prefijo() +
                           " no es un número entero: no se escribe su archivo.");
  // Kept as read, line breaks included; valor_texto turns those into blanks when the header line
  // is written.
  if (n.c.devolucion)
    n.obs = kv::texto_valor(kv::valor_unico(db, "SELECT DEVT_OBS FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?", {id}))
                .trimmed();
  n.d.set_conexion(&db);
  n.d.set_sql("SELECT * FROM DATOS_ARCHIVO_NOTA_FE(:TIPO, :ID)");
  n.d.set_parametro("TIPO", tipo);
  n.d.set_parametro("ID", id);
  n.d.abrir();
}

// A rate's base and VAT, summed over the printed lines of that rate: every code the installation gave the rate
// counts (the print view's SUMA<k>/IVA<k> columns stop at code 14 and the tax would vanish for a higher one).
std::pair<kv::Decimal, kv::Decimal> suma_tasa(const NotaArchivoNota& n, int tasa) {
  // Two lines at 19 with 10000/1900 and 5000/950 give {15000, 2850}. A rate with no line gives
  // zeros, which the callers take as the sign to write nothing for it.
  kv::Decimal base, iva;
  for (int i = 0; i < n.v.registros(); ++i)
    if (n.num("IVAPORC", i) == kv::Decimal(tasa)) {
      base += n.num("SUBTOTIT", i);
      iva += n.num("IVAITMONTO", i);
    }
  return {base, iva};
}

// With letras_enteras a total of 1500.60 is put into words as 1501; the other kinds pass the total
// with its decimals. Without fdm only "Son: " is left.
QString letras(const NotaArchivoNota& n) {
  kv::Decimal total = n.num(n.c.total);
  if (n.c.letras_enteras) total = total.redondeado(0);
  return "Son: " + (fdm ? fdm->numero_a_letras(total) : QString());
}

// The first character of the source decides: "=" gives the rest as it stands, "@" a computed
// value, anything else a column of the first print row.
QString valor_encabezado(const NotaArchivoNota& n, const char* fuente) {
  const QString f = QString::fromUtf8(fuente);
  if (f.startsWith('=')) return f.mid(1);
  // Passes the table's own pointer rather than text taken from f, because cruda caches places by
  // address.
  if (!f.startsWith('@')) return n.col(fuente);
  const QString k = f.mid(1);
  if (k == "numero") return n.prefijo_blancos() + n.numero();
  if (k == "fecha") return n.fecha("FECHA");
  // A return has its hour in the print rows, the other notes in the extra data.
  if (k == "hora") return n.c.devolucion ? n.col("HORA") : n.hora();
  if (k == "tipo_documento") return n.c.tipo_documento;
  if (k == "natur") return n.dato("NATUR");
  if (k == "dv") return n.dato("DV");
  if (k == "tiid") return n.dato("TIID_CODIGO");
  if (k == "resprut") return n.dato("RESPRUT");
  if (k == "regimen") return n.dato("REGIMEN");
  if (k == "ciud_cod") return n.dato("CIUD_COD");
  if (k == "ciu") return n.dato("CIU");
  if (k == "dpto") return n.dato("DPTO");
  // The department's code is the first two characters of the city's: "05001" gives "05".
  if (k == "dpto_cod") return n.dato("CODCIU").left(2);
  if (k == "paiscod") return n.dato("PAISCOD");
  if (k == "paisnom") return n.dato("PAISNOM");
  if (k == "letras") return letras(n);
  if (k == "obs") return n.obs;
  // A misspelt "@" name ends here and leaves its field empty, so check new names of kEncabezado
  // against the list above.
  return {};
}

// A record: its fields joined by commas; a comma or line break inside a value becomes a blank.
QString registro(const QStringList& campos) {
  // Works on copies, so the caller's values keep their commas. Empty fields keep their separators,
  // which holds every later field in place: {"A", "b,c", "", "D"} becomes "A,b c,,D".
  QStringList limpios;
  limpios.reserve(campos.size());
  for (QString v : campos) {
    for (QChar& ch : v)
      if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
    limpios << v;
  }
  return limpios.join(',');
}

// Filler for unused positions of a record; changing a count moves all the fields after it.
QStringList vacios(int n) { return QStringList(n, QString()); }

QString texto_decimal(kv::Decimal d) { return d.toString(); }

}  // namespace

DocumentoNota texto_nota(kv::Attachment& db, int tipo, long long id) {
  NotaArchivoNota n(clase(tipo));
  leer(n, db, tipo, id);
  const ArchivoClase& c = n.c;
  QStringList l;
  l << "<ENCABEZADO>";
  for (const LineaEncabezado& e : kEncabezado) {
    const char* fuente = tipo == 33 ? e.devolucion : tipo == 41 ? e.debito : e.credito;
    if (!fuente) continue;
    // Only the value goes through valor_texto: the label's own "|" is the separator and must
    // survive. A width of 0 means the label already carries its tabs and bar, so it is not padded
    // again.
    l << (e.ancho > 0 ? etiqueta_texto(e.etiqueta, e.ancho) : QString::fromUtf8(e.etiqueta)) +
             valor_texto(valor_encabezado(n, fuente));
  }
  l << "<PAGO>";
  l << "PagoMetodo|PagoMedioCodigo|PagoFecha |PagoID";
  l << "2         |41             |" + n.fecha("FECHA") + "|1";

  l << "<IMPUESTO O RETENCION>";
  l << kColumnasImpuestos;
  // A return can mix rates, so it may write several lines here, and a rate whose VAT sums to zero
  // is left out. The other notes have one amount and write exactly one line: at rate 0 when there
  // is no VAT, else at the note's own rate.
  if (c.devolucion) {
    // The exempt base, then each rate summed over every code the installation gave it.
    if (!n.num("SUMAEX").esCero()) l << linea_impuesto_texto("0", n.col("SUMAEX"), "0");
    for (int tasa : {19, 5}) {
      const auto [base, iva] = suma_tasa(n, tasa);
      if (!iva.esCero()) l << linea_impuesto_texto(QString::number(tasa), texto_decimal(base), texto_decimal(iva));
    }
  } else if (n.num("IVAMONTO").esCero()) {
    l << linea_impuesto_texto("0", n.col("MONTO"), "0");
  } else {
    l << linea_impuesto_texto(n.col("IVAPORC"), n.col("MONTO"), n.col("IVAMONTO"));
  }

  l << "<DETALLE>";
  l << kColumnasDetalle;
  if (c.devolucion) {
    // The number i + 1 is what ties an item to its tax line, so this loop and the one under <IMP O
    // RET LINEAS> must walk the same rows in the same order.
    for (int i = 0; i < n.v.registros(); ++i)
      l << linea_detalle_texto(i + 1, n.col("CANT", i), n.col("PRNETO", i), valor_texto(n.col("ARTIDES", i)),
                               valor_texto(n.col("ARTICULO", i)), n.col("SUBTOTIT", i));
  } else {
    // A debit or credit note has no articles: its concept stands as a single item of quantity 1,
    // with MONTO both as unit price and as subtotal.
    l << linea_detalle_texto(1, "1", n.col("MONTO"), valor_texto(n.col("CONCEPTO")), "01", n.col("MONTO"));
  }
  l << "<IMP O RET LINEAS>";
  l << kColumnasImpuestoLinea;
  if (c.devolucion) {
    for (int i = 0; i < n.v.registros(); ++i)
      l << linea_impuesto_detalle_texto(i + 1, n.col("IVAPORC", i), n.col("SUBTOTIT", i), n.col("IVAITMONTO", i));
  } else {
    l << linea_impuesto_detalle_texto(1, n.col("IVAPORC"), n.col("MONTO"), n.col("IVAMONTO"));
  }

  l << "<REFERENCIA>";
  l << "ReferenciaNroDoc| ReferenciaPrefijo | ReferenciaConsecutivo |ReferenciaTipo|ReferenciaFechaDoc\t "
       "|ReferenciaTipoDoc|ReferenciaAfectacionConcepto|ReferenciaCUFEAlgoritmo|ReferenciaCUFE";
  // Without a referenced invoice the line keeps its fields, empty.
  const QString prefijo_factura = QString(n.prefijo_factura()).replace('-', ' ').trimmed();
  const QString referencia = "                |" + valor_texto(prefijo_factura) + "|" + valor_texto(n.numero_factura());
  // Only a return writes the invoice's date. The null test is needed because fecha_texto would
  // turn a missing date into "--" instead of an empty field.
  if (c.devolucion)
    l << referencia + "|Afectacion|" +
             (n.dato_crudo("FACTURA_FECHA").isNull() ? QString() : fecha_texto(n.dato_crudo("FACTURA_FECHA"))) +
             "|      |2     |      |";
  else
    l << referencia + "|Afectacion|      |      |2     |      |";

  // The prefix is passed with its dashes, as nombre_archivo_texto cleans it itself. The join puts
  // breaks only between lines, so the last one is added by hand.
  return {nombre_archivo_texto(n.prefijo(), n.col("NUMERO")), l.join("\r\n") + "\r\n"};
}

DocumentoNota registros_nota(kv::Attachment& db, int tipo, long long id, bool depuracion) {
  NotaArchivoNota n(clase(tipo));
  leer(n, db, tipo, id);
  const ArchivoClase& c = n.c;
  const bool dev = c.devolucion;
  // Null without fdm; the company's number, name and address are then written empty.
  const ValoresPrincipal* cia = fdm ? &fdm->principal() : nullptr;
  const QString nit_cia = cia ? cia->nit_compania : QString(), nombre_cia = cia ? cia->nombre_compania : QString(),
                dir_cia = cia ? cia->direccion_compania : QString();
  // An installation without one of these settings writes the field empty.
  auto conf = [](const char* m, const char* k, const char* p) {
    return fdm ? fdm->configuracion_o_defecto(m, k, p, QString()) : QString();
  };
  const QString ciudad = conf("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR");
  // Turns the configured city code into the company's city and department names. When no row comes
  // back both stay empty and the records are still written.
  const auto ciudad_fila = kv::filas(db, "SELECT NOMBRE, DPTO FROM CIUDAD_EMPRESA_FE(?)", {ciudad});
  const QString nombre_ciudad = ciudad_fila.empty() ? QString() : kv::texto_valor(ciudad_fila[0][0]).trimmed();
  const QString dpto_cia = ciudad_fila.empty() ? QString() : kv::texto_valor(ciudad_fila[0][1]).trimmed();
  const QString postal = conf("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA");
  const QString dv_cia = conf("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA");

  // A return keeps the dashes of its prefix, the other notes get blanks. The same prefix serves
  // the ENC record and the file's name, so the two agree.
  const QString prefijo = c.guion_blanco_registros ? n.prefijo_blancos() : n.prefijo().trimmed();
  const QString fecha = n.fecha("FECHA");
  const QString natur = n.dato("NATUR");
  const QString nit = n.col("NIT");
  const QString tiid = n.dato("TIID_CODIGO");
  const QString terc_nom = n.dato("NOMBRE");
  const QString dv = dev ? n.col("DV") : n.dato("DV");
  // In a return the check digit is written only when NATUR is "1"; the other notes write it for
  // every customer. With NATUR "2" and digit 7, a return leaves the field empty and a debit note
  // writes 7.
  const QString dv_juridica = dev ? (natur == "1" ? dv : QString()) : dv;
  // Any value other than "05", an empty one included, gives "49".
  const QString regimen = n.dato("REGIMEN") == "05" ? "48" : "49";
  const QString responsabilidad = dev ? "R-99-PN" : "O-99";
  const QString codciu = n.dato("CODCIU");
  // Adds Colombia's fixed offset from UTC, as the stored hour carries none.
  const QString hora = (dev ? n.col("HORA") : n.hora()) + "-05:00";
  const QString pais = dev ? QString("91") : n.dato("PAISISO") == "CO" ? QString("01") : QString("02");

  QStringList l;
  // Positions count the record's name as field 1. The first list fills 1 to 11, four blanks reach
  // 15, the item count and date are 16 and 17, three blanks reach 20, and so the debug flag lands
  // on 21. Keep these sums when adding a field.
  l << registro(QStringList{"ENC", c.nc_nd, nit_cia, nit, "UBL 2.1", QString::fromUtf8(c.descripcion),
                            prefijo + n.numero(), fecha, hora, pais, "COP"} +
                vacios(4) + QStringList{dev ? n.col("NUMITEMS") : QString("1"), n.fecha(c.vence)} + vacios(3) +
                QStringList{depuracion ? "2" : "1", dev ? (n.factura().isEmpty() ? "22" : "20") : "10", ""});
  l << registro(QStringList{"EMI", "1", nit_cia, "31", "48", "", nombre_cia, nombre_cia, "", "", dir_cia,
                            ciudad.left(2), "", nombre_ciudad, postal, "CO"} +
                vacios(3) + QStringList{dpto_cia, "", "Colombia", dv_cia, ciudad, nombre_cia, ""});
  l << registro(QStringList{"TAC", responsabilidad} + vacios(10));
  l << registro({"DFE", ciudad, ciudad.left(2), "CO", postal, "Colombia", dpto_cia, nombre_ciudad, ""});
  l << registro({"GTE", "01", "IVA"});
  {
    // Given names and surnames are written apart only for NATUR "2"; for other customers those two
    // fields stay empty but keep their places.
    const bool natural = natur == "2";
    QStringList adq{"ADQ",
                    natur,
                    nit,
                    tiid,
                    regimen,
                    "",
                    terc_nom,
                    dev && natural ? terc_nom : QString(),
                    natural ? n.dato("NOMBRES") : QString(),
                    natural ? n.dato("APELLIDOS") : QString(),
                    n.col(c.direccion),
                    n.dato("CIUD_COD").left(2),
                    "",
                    n.dato("CIU"),
                    "",
                    n.dato("PAISCOD")};
    adq << vacios(3) << n.dato("DPTO") << "" << n.dato("PAISNOM") << dv_juridica << codciu;
    // The kinds end this record differently: a return repeats the customer's number, its document
    // type and the check digit, the others close with one empty field.
    if (dev)
      adq << nit << tiid << dv_juridica;
    else
      adq << "";
    l << registro(adq);
  }
  if (dev) l << registro(QStringList{"ICC", n.dato("MATRICULA")} + vacios(7) + QStringList{n.col("PREF")});
  l << registro(QStringList{"TCR", responsabilidad} + vacios(10));
  l << registro({"ILA", terc_nom, nit, tiid, dv_juridica});
  l << registro({"DFA", n.dato("PAISCOD"), codciu.left(2), n.dato("ZONAPOSTAL"), codciu, n.dato("PAISNOM"),
                 n.dato("DPTO"), n.dato("CIU"), ""});
  // Without a contact name no CDA record is written, even if there is an e-mail.
  if (!n.col("CONTACTO").isEmpty()) {
    const QString correo = n.dato("EMAIL");
    QStringList direcciones;
    // A return writes one CDA record per address, split at semicolons and white space: "a; b"
    // gives two. The other notes keep the whole text in a single record.
    if (dev) direcciones = correo.split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts);
    // An empty list would skip the loop and lose the contact's name and telephone, so one record
    // is written with whatever the e-mail field holds.
    if (direcciones.isEmpty()) direcciones << correo;
    for (const QString& d : direcciones)
      l << registro({"CDA", "1", n.col("CONTACTO"), n.col(c.telefono), d, n.col("FAX"), ""});
  }
  l << registro({"GTA", "01", "IVA"});
  const kv::Decimal dto = n.num(c.dto_monto);
  // A discount of zero, or a negative one, writes no record.
  if (dto > kv::Decimal())
    l << registro({"DSC", "false", n.col(c.dto_porc), n.col(c.dto_monto), "COP", "09", "Descuento general",
                   dev ? n.col("SUBTOTAL") : texto_decimal(n.num("MONTO") + dto - n.num("ADICIONAL")), "COP", "",
                   dev ? "1" : ""});
  {
    // For a return with SUBTOTAL 100000 and a discount of 10000, the net is 90000; net and total
    // are each written twice, in neighbouring amount fields.
    const QString neto = texto_decimal(n.num(c.neto) - dto), total = n.col(c.total);
    l << registro({"TOT", neto, "COP", neto, "COP", total, "COP", total, "COP", n.col(c.dto_monto), "COP", "0", "COP",
                   "", "COP", "", ""});
  }
  if (dev) {
    l << registro({"TIM", "false", n.col("IVAMONTO"), "COP", "0.00", "COP"});
    if (!n.num("SUMAEX").esCero())
      l << registro({"IMP", "01", n.col("SUMAEX"), "COP", "0", "COP", "0.00", "0", "94", "0", "COP"});
    // The sums come from suma_tasa, as in the text file, so both files state the same base and VAT
    // for a rate.
    for (int tasa : {19, 5}) {
      const auto [base, iva] = suma_tasa(n, tasa);
      if (!iva.esCero())
        l << registro({"IMP", "01", texto_decimal(base), "COP", texto_decimal(iva), "COP",
                       QString::number(tasa) + ".00", "0", "94", "0", "COP"});
    }
  } else {
    if (!n.num("IVAMONTO").esCero())
      l << registro({"TIM", "false", n.col("IVAMONTO"), "COP"});
    else
      l << registro({"IMP", "01", n.col("MONTO"), "COP", "0", "COP", "0", "0", "94", "0", "COP"});
    // The rate is compared as a decimal and written from the loop's integer, so the record says
    // "19" however the column prints it.
    for (int tasa : {19, 5})
      if (n.num("IVAPORC") == kv::Decimal(tasa))
        l << registro({"IMP", "01", n.col("MONTO"), "COP", n.col("IVAMONTO"), "COP", QString::number(tasa), "0", "94",
                       "0", "COP"});
  }
  l << registro({"TDC", "COP", "COP", "1.00", fecha, "1.00", "1.00", "", ""});
  if (dev) {
    // Tests for null first, because fecha_texto gives "--" for a missing date and these fields
    // must then be empty.
    auto f = [&](const char* d) { return n.dato_crudo(d).isNull() ? QString() : fecha_texto(n.dato_crudo(d)); };
    l << registro({"DRF", n.dato("AUTO_NUMERO"), f("AUTO_FECHA"), f("AUTO_VENCE"), n.col("PREF"), "1", "5000"});
  }
  // The date comes from the kind's own column: VENCE for a debit note, FECHA for the other two.
  l << registro(QStringList{"MEP", "ZZZ", "2", n.fecha(c.vence)} + vacios(6));
  l << registro(QStringList{"CTS", "CGEN03"} + vacios(7));
  // Unlike the text file, which keeps an empty reference line, the records leave REF out when
  // there is no invoice. The prefix keeps its dashes here: "FE-00001234" is written as "FE-1234".
  if (!n.factura().isEmpty()) {
    QString cufe = n.dato("FACTURA_CUFE");
    // Only a return falls back on CUFE_NOTA when the invoice's own CUFE is empty; for the other
    // notes the field stays empty.
    if (dev && cufe.isEmpty()) cufe = n.dato("CUFE_NOTA");
    const QVariant fecha_factura = n.dato_crudo("FACTURA_FECHA");
    l << registro({"REF", "IV", n.prefijo_factura() + n.numero_factura(),
                   fecha_factura.isNull() ? QString() : fecha_texto(fecha_factura), cufe, "CUFE-SHA384"});
  }
  if (dev) {
    const QString bolsa = conf("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
    // The records of an item follow one another in this order: ITE, IAE, TII, IIM for the VAT and,
    // if there is consumption tax, a second IIM. Position is all that links them, as only ITE
    // carries the item's number.
    for (int i = 0; i < n.v.registros(); ++i) {
      const QString articulo = n.col("ARTICULO", i), cant = n.col("CANT", i);
      l << registro(QStringList{"ITE", QString::number(i + 1), "", cant, "NAR", n.col("SUBTOTIT", i), "COP",
                                n.col("PRNETO", i), "COP", "", "", n.col("ARTIDES", i)} +
                    vacios(5) + QStringList{articulo, articulo, n.col("TOTAL", i), "COP", n.col("TOTAL", i), "COP"} +
                    vacios(4) + QStringList{cant, "NAR", ""});
      l << registro({"IAE", articulo, "999", "", ""});
      const kv::Decimal consumo = n.num("CONSUMO", i);
      // The item's tax total covers both taxes, and the IIM records after it break it down: VAT
      // 1900 and consumption 100 give 2000 here, then 1900 and 100 apart.
      l << registro({"TII", texto_decimal(n.num("IVAITMONTO", i) + consumo), "COP", "false", "0.00", "COP"});
      l << registro({"IIM", "01", n.col("IVAITMONTO", i), "COP", n.col("SUBTOTIT", i), "COP",
                     n.col("IVAPORC", i) + ".00", "", "", "", ""});
      if (!consumo.esCero()) {
        // The unit value of the consumption tax; a line without quantity has none.
        const kv::Decimal cantidad = n.num("CANT", i);
        // The tax is divided by the quantity and rounded to four decimals: 50 over 3 units gives
        // 16.6667. The zero test keeps a line without quantity from dividing by zero.
        const QString unidad = cantidad.esCero() ? QString("0") : texto_decimal((consumo / cantidad).redondeado(4));
        // The configured bag article gets code "22", any other "02". The test for an empty setting
        // matters: without it, a line with no article code would equal an absent setting and be
        // taken for a bag.
        l << registro({"IIM", !bolsa.isEmpty() && articulo == bolsa ? "22" : "02", n.col("CONSUMO", i), "COP", "",
                       "COP", "", unidad, "NAR", unidad});
      }
    }
  } else {
    // The concept again stands as item 1 with quantity 1, priced at MONTO, while the two closing
    // amounts carry the note's TOTAL.
    l << registro(QStringList{"ITE", "1", "", "1", "NAR", n.col("MONTO"), "COP", n.col("MONTO"), "COP", "", "",
                              n.col("CONCEPTO")} +
                  vacios(5) + QStringList{"01", "01", n.col("TOTAL"), "COP", n.col("TOTAL"), "COP"} + vacios(4) +
                  QStringList{"1", "NAR", ""});
    l << registro({"IAE", "01", "999", "", ""});
    l << registro({"TII", n.col("IVAMONTO"), "COP", "false"});
    l << registro({"IIM", "01", n.col("IVAMONTO"), "COP", n.col("MONTO"), "COP", n.col("IVAPORC"), "", "", "", ""});
  }
  // Named with the number written in ENC, so a return "DV-" 000123 gives "DV-123.txt" here, while
  // its text file is "DV123.txt".
  return {prefijo + n.numero() + ".txt", l.join("\r\n") + "\r\n"};
}

}  // namespace kv::fe
