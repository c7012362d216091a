/*
 * Turns a stored invoice, return, debit note or credit note into the text of a file and puts that
 * file where an outside agent or service takes it. Two builders share one reader: leer fills a
 * Fuente with the print rows and the values worked out from them, then texto_documento writes
 * sections with fields divided by "|", or registros_nota writes comma-joined records for
 * everything but the invoice. The entry points at the end build the text, pass it to escribir and
 * report failures through e.mensaje. A document that cannot be written throws ErrorArchivoFe,
 * which they catch.
 */
#include "einvoice/archivo_fe.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTime>

#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/cp1252.h"
#include "einvoice/envio.h"
#include "einvoice/vista_factura.h"
#include "net/cliente_sftp.h"
#include "net/error_red.h"
#include "net/nombres_seguros.h"
#include "platform/registro_errores.h"

namespace kv::fe {

namespace {

// What tells the kinds apart in their files: the print rows and the columns that name the same thing.
struct ClaseArchivo {
  int tipo;
  const char* vista;      // the print rows, called with the document's id and 'N' or 'S' (its foreign currency)
  const char* nombre;     // the customer's name
  const char* direccion;  // its address
  const char* telefono;   // its telephone
  const char* neto;       // the amount before VAT
  const char* total;      // the total
  const char* vendedor;   // the salesperson's or collector's name
  const char* dto_porc;   // the discount's rate and amount
  const char* dto_monto;
  const char* factura;                  // the referenced invoice: prefix followed by its 8-digit number
  const char* vence;                    // the date of PAGO, of the records' ENC field 17 and MEP
  const char* tipo_documento;           // the text file's TipoDocumento
  const char* nc_nd = "";               // ENC field 2
  const char* descripcion = "";         // ENC field 6
  bool lineas = false;                  // one line per row, its taxes by rate of the lines (the invoice, the return)
  // Needed where lineas is true, because suma_tasa adds up this column. The notes 41 and 42 leave
  // it null and take their tax from the document's own IVAPORC, MONTO and IVAMONTO instead.
  const char* base_linea = nullptr;     // the column of a line's base in the rate totals
  bool devolucion = false;              // the return's records: ICC and DRF
  bool guion_blanco_registros = false;  // the record file's prefix with its dashes as blanks
  bool letras_enteras = false;          // the amount in words of the total rounded to a whole amount
};

// The return's row is the invoice's with its own differences, the credit note's the debit note's.
const std::vector<ClaseArchivo>& clases_archivo() {
  static const std::vector<ClaseArchivo> t = [] {
    const ClaseArchivo factura{.tipo = 31,
                               .vista = "IMPR_FACTURA",
                               .nombre = "NOMCLIENTE",
                               .direccion = "DIRECCION",
                               .telefono = "TELEFONO",
                               .neto = "SUBTOTAL",
                               .total = "TOTALFAC",
                               .vendedor = "NOMVENDEDOR",
                               .dto_porc = "DTOPORC",
                               .dto_monto = "DTOMONTO",
                               .factura = nullptr,
                               .vence = "VENCE",
                               .tipo_documento = "1",
                               .lineas = true,
                               .base_linea = "BASE"};
    // The copy keeps what is not set again below: lineas stays true and the address, telephone,
    // net, total, salesperson and discount columns are the invoice's. A change to factura
    // therefore changes the return too. The return's SELECT in leer names its columns one by one,
    // so a column named here must also be listed there.
    ClaseArchivo devolucion = factura;
    devolucion.tipo = 33;
    devolucion.vista = "IMPR_DEVOLUCION";
    devolucion.nombre = "NOMTERCERO";
    devolucion.factura = "FACTURA";
    devolucion.vence = "FECHA";
    devolucion.tipo_documento = "3";
    devolucion.nc_nd = "NC";
    devolucion.descripcion = "DIAN 2.1: Nota Crédito de Factura Electrónica de Venta";
    devolucion.base_linea = "SUBTOTIT";
    devolucion.devolucion = true;
    const ClaseArchivo debito{.tipo = 41,
                              .vista = "IMPR_NOTADBCL",
                              .nombre = "NOMBRE",
                              .direccion = "DIR",
                              .telefono = "TEL",
                              .neto = "MONTO",
                              .total = "TOTAL",
                              .vendedor = "COBR_NOM",
                              .dto_porc = "DTOP",
                              .dto_monto = "DTOM",
                              .factura = "FACTELE",
                              .vence = "VENCE",
                              .tipo_documento = "2",
                              .nc_nd = "ND",
                              .descripcion = "DIAN 2.1: Nota Débito de Factura Electrónica de Venta",
                              .guion_blanco_registros = true};
    ClaseArchivo credito = debito;
    credito.tipo = 42;
    credito.vista = "IMPR_NOTACRCL";
    credito.dto_porc = "DTOPORC";
    credito.dto_monto = "DTOMONTO";
    credito.vence = "FECHA";
    credito.tipo_documento = "3";
    credito.nc_nd = "NC";
    credito.descripcion = "DIAN 2.1: Nota Crédito de Factura Electrónica de Venta";
    credito.letras_enteras = true;
    return std::vector<ClaseArchivo>{factura, devolucion, debito, credito};
  }();
  return t;
}

const ClaseArchivo& clase(int tipo) {
  for (const ClaseArchivo& c : clases_archivo())
    if (c.tipo == tipo) return c;
  // Stops an unknown type before any query runs, since both builders call clase() ahead of leer.
  // fuente_de can then treat whatever is left over as type 42.
  throw ErrorArchivoFe("El documento de tipo " + QString::number(tipo) + " no es un documento electrónico.");
}

// The text file's header: each label (with its padding and "|", as written) and its source per kind: a column
// of the print rows, "=" and a fixed text, "@" and a value of the document (Fuente::especial); nullptr: no line.
struct LineaEncabezado {
  const char* etiqueta;
  int ancho;  // 0: the label carries its own padding and "|"
  const char* factura;
  const char* devolucion;
  const char* debito;
  const char* credito;
};

// The order here is the order of the lines in the file. A label that is spaced differently by kind
// has two entries, with nullptr closing one of them for each kind: for type 31 the first
// xDespachado takes DESPACHO and the second is skipped, for type 33 the first is skipped and the
// second writes its label with nothing after it, as "=" stands for an empty fixed text.
const LineaEncabezado kEncabezado[] = {
    {"NumeroDocumento", 41, "@numero", "@numero", "@numero", "@numero"},
    {"FechaEmision", 41, "@fecha", "@fecha", "@fecha", "@fecha"},
    {"HoraEmision", 41, "@hora", "@hora", "@hora", "@hora"},
    {"TipoDocumento", 41, "@tipo_documento", "@tipo_documento", "@tipo_documento", "@tipo_documento"},
    {"TipoFactura", 41, "=01", nullptr, nullptr, nullptr},
    {"TipoOperacion", 41, "=10", "=05", "=05", "=05"},
    {"xObs1", 41, "OBS", "@obs", "OBS", "OBS"},
    {"TipoMoneda", 41, "@moneda", "=COP", "=COP", "=COP"},
    {"TerceroTipoEmpresa", 41, "@natur", "@natur", "@natur", "@natur"},
    {"TerceroNroDoc", 41, "NIT", "NIT", "NIT", "NIT"},
    {"TerceroNroDocDV", 41, "DV", "DV", "@dv", "@dv"},
    {"TerceroIdenDoc", 41, "@tiid", "@tiid", "@tiid", "@tiid"},
    {"TerceroResponsabilidades", 41, "@resprut", "@resprut", "@resprut", "@resprut"},
    {"TerceroRegimen", 41, "@regimen", "@regimen", "@regimen", "@regimen"},
    {"TerceroRazonSocial", 41, "NOMCLIENTE", "NOMTERCERO", "NOMBRE", "NOMBRE"},
    {"TerceroMunicipioCodigo", 41, "@ciud_cod", "@ciud_cod", "@ciud_cod", "@ciud_cod"},
    {"TerceroCiudad", 41, "@ciu", "@ciu", "@ciu", "@ciu"},
    {"TerceroDepartamento", 41, "@dpto", "@dpto", "@dpto", "@dpto"},
    {"TerceroDepartamentoCodigo", 41, "@dpto_cod", "@dpto_cod", "@dpto_cod", "@dpto_cod"},
    {"TerceroDireccion", 41, "DIRECCION", "DIRECCION", "DIR", "DIR"},
    {"TerceroPaisCodigo", 41, "@paiscod", "@paiscod", "@paiscod", "@paiscod"},
    {"TerceroPais", 41, "@paisnom", "@paisnom", "@paisnom", "@paisnom"},
    {"TerceroPaisLenguaje", 41, "=ES", "=ES", "=ES", "=ES"},
    {"TerceroContactoTelefono\t\t\t\t\t        |", 0, "TELEFONO", "TELEFONO", "TEL", "TEL"},
    {"TipoCambioMonedaDesde", 41, "@moneda", "=COP", "=COP", "=COP"},
    {"TipoCambioMonedaHacia", 41, "=COP", "=COP", "=COP", "=COP"},
    {"TipoCambioFactor", 41, "@trm", "=1,0", "=1,0", "=1,0"},
    {"TipoCambioFecha", 41, "@fecha", "@fecha", "@fecha", "@fecha"},
    {"NetoLineas", 41, "SUBTOTAL", "SUBTOTAL", "MONTO", "MONTO"},
    {"TotalBaseImponible", 41, "SUBTOTAL", "SUBTOTAL", "MONTO", "MONTO"},
    {"TotalImpuestoIncluidos", 41, "TOTALFAC", "TOTALFAC", "TOTAL", "TOTAL"},
    {"Total", 41, "TOTALFAC", "TOTALFAC", "TOTAL", "TOTAL"},
    {"ImpuestoTotal_01", 41, "IVAMONTO", "IVAMONTO", "IVAMONTO", "IVAMONTO"},
    {"xDespachado\t\t\t\t \t\t\t\t |", 0, "DESPACHO", nullptr, nullptr, nullptr},
    {"xDespachado\t\t\t\t \t\t\t\t | ", 0, nullptr, "=", "=", "="},
    {"xRemision\t\t\t\t \t\t\t\t |", 0, "@remisiones", nullptr, nullptr, nullptr},
    {"xRemision\t\t\t\t \t\t\t\t | ", 0, nullptr, "=", "=", "="},
    {"xPedido\t\t\t\t\t\t\t\t\t |", 0, "@pedidos", nullptr, nullptr, nullptr},
    {"xPedido\t\t\t\t\t\t\t\t\t | ", 0, nullptr, "=", "=", "="},
    {"xCondicionesPago\t\t\t \t\t\t |", 0, "CONTCRED", "=Contado", "=Contado", "=Contado"},
    {"xVendedor  \t\t\t\t \t\t\t\t |", 0, "NOMVENDEDOR", nullptr, nullptr, nullptr},
    {"xVendedor\t\t\t\t \t\t\t\t |", 0, nullptr, "NOMVENDEDOR", "COBR_NOM", "COBR_NOM"},
    {"MontoLetras\t\t\t\t \t\t\t\t |", 0, "@letras", "@letras", "@letras", "@letras"},
    {"xReteFuente", 28, "RTEFTEMONTO", "RTEFTEMONTO", nullptr, nullptr},
    {"xReteIVA", 28, "RTEIVAMONTO", "RTEIVAMONTO", nullptr, nullptr},
    {"xReteICA", 28, "RTEICAMONTO", "RTEICAMONTO", nullptr, nullptr},
    {"xTotalPagar", 28, "TOTALPAGAR", nullptr, nullptr, nullptr},
};

const char* fuente_de(const LineaEncabezado& l, int tipo) {
  switch (tipo) {
    case 31:
      return l.factura;
    case 33:
      return l.devolucion;
    case 41:
      return l.debito;
    default:
      return l.credito;
  }
}

// Each heading must keep the column order of the function that writes its rows: six columns here
// for linea_impuesto_texto, ten in kColumnasDetalle for linea_detalle_texto and seven in
// kColumnasImpuestoLinea for linea_impuesto_detalle_texto. Adding or moving a column means
// changing both.
const char* const kColumnasImpuestos = "ImpRetTipo\t|ImpRetCodigo|ImpRetNombre|ImpRetTasa  |ImpRetBase  |ImpRetValor";
const char* const kColumnasDetalle =
    "ItemLinea|ItemCantidad|ItemUM \t\t |ItemPrecioVentaUnit|ItemPrecioCantidadReal|ItemPrecioUM |ItemDescripcion "
    "\t|ItemVendedorCodigo|ItemEstandarCodigo|ItemValorVenta";
const char* const kColumnasImpuestoLinea =
    "ImpRetDetLinea|ImpRetDetTipo|ImpRetDetCodigo|ImpRetDetNombre |ImpRetDetTasa   |ImpRetDetBase   |ImpRetDetValor";

// A header label padded with blanks to ancho characters, then "|".
QString etiqueta_texto(const QString& etiqueta, int ancho) { return etiqueta.leftJustified(ancho, ' ') + "|"; }

// "IMPUESTO   \t|01          |IVA         |" + tasa + 10 blanks + "|" + base + "|" + valor.
QString linea_impuesto_texto(const QString& tasa, const QString& base, const QString& valor) {
  return "IMPUESTO   \t|01          |IVA         |" + tasa + "          |" + base + "|" + valor;
}

// n|cant|94            |precio|cant|94           |descripcion|codigo|<4 tabs, 5 blanks>|valor
QString linea_detalle_texto(int n, const QString& cantidad, const QString& precio, const QString& descripcion,
                            const QString& codigo, const QString& valor) {
  // The quantity is written twice, once for the item and once beside its price. descripcion and
  // codigo must arrive without a "|", which would push the later columns out of place; the callers
  // pass database values through valor_texto first.
  return QString::number(n) + "|" + cantidad + "|94            |" + precio + "|" + cantidad + "|94           |" +
         descripcion + "|" + codigo + "|\t\t\t\t     |" + valor;
}

// n|IMPUESTO     |01             | IVA            |tasa|base|valor
QString linea_impuesto_detalle_texto(int n, const QString& tasa, const QString& base, const QString& valor) {
  return QString::number(n) + "|IMPUESTO     |01             | IVA            |" + tasa + "|" + base + "|" + valor;
}

// The document as the files read it: its print rows, what DATOS_ARCHIVO_NOTA_FE adds for a note, and the values
// of the header's "@" sources.
struct Fuente {
  const ClaseArchivo& c;
  kv::ClientDataSet v{"impr_documento"};
  kv::ClientDataSet d{"datos_nota"};
  QHash<QString, QString> especial;

  explicit Fuente(const ClaseArchivo& clase) : c(clase) {}

  // A column's value in a row; the columns' places are looked up once per name (a return has hundreds of rows).
  mutable QHash<const char*, int> indices;
  // The cache is keyed by the address of col, not by its letters, so callers must pass string
  // literals or the ClaseArchivo members: a buffer reused for another name would find the first
  // name's column. The place found first is kept, which means v must be open before the first
  // call. The same name at two addresses merely costs a second lookup.
  QVariant cruda(const char* col, int fila = 0) const {
    auto it = indices.constFind(col);
    if (it == indices.constEnd()) it = indices.insert(col, v.indice_campo(QString::fromLatin1(col)));
    return v.vacio() || it.value() < 0 ? QVariant() : v.valor_fila(fila, it.value());
  }
  QString col(const char* col, int fila = 0) const { return kv::texto_valor(cruda(col, fila)).trimmed(); }
  kv::Decimal num(const char* col, int fila = 0) const { return kv::decimal_de(cruda(col, fila)); }
  QVariant dato_crudo(const char* nombre) const {
    return d.vacio() || d.indice_campo(nombre) < 0 ? QVariant() : d.valor(0, nombre);
  }
  QString dato(const char* nombre) const { return kv::texto_valor(dato_crudo(nombre)).trimmed(); }
  QString fecha(const char* col) const { return fecha_texto(cruda(col)); }

  // For example "FE-1" gives "FE 1" and "SETP-" gives "SETP", as the trim comes after the
  // replacement.
  QString prefijo_blancos() const { return prefijo().replace('-', ' ').trimmed(); }
  QString prefijo() const { return col(c.devolucion || c.tipo == 31 ? "PREF" : "PREFIJO"); }
  QString numero() const { return sin_ceros(col("NUMERO")); }
  QString hora() const {
    const QVariant h = dato_crudo("HORA");
    return h.isNull() ? QString() : kv::texto_valor(h);
  }
  // The referenced invoice's prefix (the value less its last 8 characters) and number (those 8).
  QString factura() const { return c.factura ? col(c.factura) : QString(); }
  // The column joins both parts, so "SETP00000990" splits into "SETP" and "00000990". A text of 8
  // characters or fewer has no prefix and counts as number alone.
  QString prefijo_factura() const {
    const QString f = factura();
    return f.size() > 8 ? f.left(f.size() - 8).trimmed() : QString();
  }
  QString numero_factura() const { return factura().isEmpty() ? QString() : sin_ceros(factura().right(8)); }
};

QString texto_de(const QVariant& v) { return valor_texto(kv::texto_valor(v).trimmed()); }

// The amount in words of a total: the invoice's to pay, a note's total (rounded where the kind says).
QString letras(kv::Decimal total) { return "Son: " + (fdm ? fdm->numero_a_letras(total) : QString()); }

// The invoice's rows as the printed invoice lists them (its order, and its currency when the window prints it
// in the foreign one), its customer's tax data and its currency.
void leer_factura(Fuente& n, kv::Attachment& db, long long id, bool moneda_extranjera) {
  // Rows whose ARTICULO begins with four blanks are left out, so an invoice made up only of such
  // rows ends as not found in leer. Only fixed texts are joined into the statement; the id and the
  // currency flag travel as parameters.
  n.v.set_conexion(&db);
  // The order clause is one of orden_items' fixed texts.
  n.v.set_sql("SELECT * FROM IMPR_FACTURA(:ID, :MONEDA) WHERE SUBSTRING(ARTICULO FROM 1 FOR 4) <> '    '" +
              orden_items(conf_fe("ORDENAR ITEMS POR CODIGO DE ARTICULO")));
  n.v.set_parametro("ID", id);
  n.v.set_parametro("MONEDA", moneda_extranjera ? QStringLiteral("S") : QStringLiteral("N"));
  n.v.abrir();
  const QString nit = n.col("NIT");
  const auto moneda = kv::filas(db,
                                "SELECT T.TIMO_CODISO, F.FACT_TRM FROM FACTURAS F JOIN TIPOS_MONEDA T ON "
                                "F.FACT_MONEDA = T.TIMO_COD WHERE F.FACT_ID = ?",
                                {id});
  QString iso = moneda.empty() ? QString() : texto_de(moneda[0][0]);
  if (iso.isEmpty()) iso = "COP";
  // The rate is kept to 4 decimals, and written in the shortest form like every other number ("3950.1234", "1").
  const kv::Decimal trm =
      moneda.empty() || moneda[0][1].isNull() ? kv::Decimal(1) : kv::Decimal::fromDouble(moneda[0][1].toDouble());
  // The first value is 1 when TIID_NATUR is 'J' and 2 for anything else, null included. The
  // lambdas cl and ci give empty text when their query found no row, so an incomplete customer
  // record leaves header values blank rather than stopping the file.
  const auto cliente = kv::filas(db,
                                 "SELECT IIF(TI.TIID_NATUR = 'J', 1, 2), TI.TIID_CODIGO, T.TERC_RESPRUT, "
                                 "T.TERC_REGIMEN, T.CIUD_COD FROM TIPO_ID TI, TERCEROS T WHERE T.TERC_NIT = ? AND "
                                 "T.TERC_TIPOID = TI.TIID_COD",
                                 {nit});
  auto cl = [&](int i) { return cliente.empty() ? QString() : texto_de(cliente[0][i]); };
  const auto ciudad = kv::filas(db, "SELECT CIU, DPTO, CODCIU, PAISCOD, PAISNOM FROM CIUDAD_TERCERO(?)", {nit});
  auto ci = [&](int i) { return ciudad.empty() ? QString() : texto_de(ciudad[0][i]); };
  // The delivery notes and orders the invoice was made from (its consolidation batch), else the print's own.
  auto origenes = [&](const QString& sql, const char* columna) {
    // Joins the numbers found with commas, "RM12" and "RM15" becoming "RM12,RM15". An invoice that
    // was not made from a batch finds none and keeps the text of the print column.
    QStringList r;
    for (const auto& f : kv::filas(db, sql, {id})) r << texto_de(f[0]);
    return r.isEmpty() ? n.col(columna) : r.join(",");
  };
  const QString remisiones = origenes(
      "SELECT DISTINCT R.PREF_PRE || R.REVT_NUMERO FROM CONSOLIDADO_FALTANTES C, REMISIONES_VENTA R, FACTURAS F "
      "WHERE C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 32 AND C.COFA_IDORI = R.REVT_ID AND C.COFA_CANTCR <> 0 "
      "AND F.FACT_ID = ?",
      "REMISION");
  const QString pedidos = origenes(
      "SELECT DISTINCT P.PREF_PRE || P.PEDI_NUMERO FROM CONSOLIDADO_FALTANTES C, PEDIDOS P, FACTURAS F WHERE "
      "C.COFA_ID = F.FACT_CONSOLIDA AND C.COFA_TIPOORI = 34 AND C.COFA_CANTCR <> 0 AND C.COFA_IDORI = P.PEDI_ID AND "
      "F.FACT_ID = ?",
      "PEDIDO");
  QString hora;
  const QVariant h = n.cruda("HORA");
  if (h.canConvert<QTime>() && h.toTime().isValid()) hora = h.toTime().toString("H:mm:ss");
  // "H" writes no leading zero, so 9:05 comes out as "9:05:00", seven characters, and is filled up
  // to "09:05:00".
  if (hora.size() < 8) hora = "0" + hora;
  // Replaces the whole map, which is why leer adds numero, fecha and tipo_documento only after
  // this returns. dpto_cod is the first two characters of the city's code, "11001" giving "11".
  // The amount in words is that of TOTALPAGAR, not of TOTALFAC.
  n.especial = {{"hora", hora},
                {"moneda", iso},
                {"trm", trm.toString()},
                {"natur", cl(0)},
                {"tiid", cl(1)},
                {"resprut", cl(2)},
                {"regimen", cl(3)},
                {"ciud_cod", cl(4)},
                {"ciu", ci(0)},
                {"dpto", ci(1)},
                {"dpto_cod", ci(2).left(2)},
                {"paiscod", ci(3)},
                {"paisnom", ci(4)},
                {"remisiones", remisiones},
                {"pedidos", pedidos},
                {"letras", letras(n.v.vacio() ? kv::Decimal() : kv::decimal_de(n.cruda("TOTALPAGAR")))}};
}

// Fills n in the order the values depend on: print rows first, then the checks on them, then the
// entries of especial that are set for every kind, and last, for notes and returns, the extra
// data. moneda_extranjera matters only for the invoice; the other kinds are read with 'N'.
void leer(Fuente& n, kv::Attachment& db, int tipo, long long id, bool moneda_extranjera) {
  if (tipo == 31) {
    leer_factura(n, db, id, moneda_extranjera);
  } else {
    // The return's rows with the columns the files read: its observations, a text blob repeated in every row,
    // are read once from the return itself.
    QString sql = QString("SELECT %1 FROM %2(:ID, 'N')")
                      .arg(n.c.devolucion ? "PREF, NUMERO, FECHA, HORA, NIT, DV, NOMTERCERO, DIRECCION, TELEFONO, "
                                            "CONTACTO, FAX, SUBTOTAL, TOTALFAC, IVAMONTO, NOMVENDEDOR, RTEFTEMONTO, "
                                            "RTEIVAMONTO, RTEICAMONTO, DTOPORC, DTOMONTO, FACTURA, NUMITEMS, SUMAEX, "
                                            "CANT, PRNETO, ARTIDES, ARTICULO, SUBTOTIT, IVAPORC, IVAITMONTO, CONSUMO, "
                                            "TOTAL, GRUPO"
                                          : "*",
                           n.c.vista);
    if (n.c.devolucion && fdm &&
        fdm->configuracion_o_defecto("FACTURACION", "DOCUMENTOS", "ORDENAR ITEMS POR CODIGO DE ARTICULO", "") ==
            "GRUPO")
      sql += " ORDER BY GRUPO, ARTIDES";
    n.v.set_conexion(&db);
    n.v.set_sql(sql);
    n.v.set_parametro("ID", id);
    n.v.abrir();
  }
  // Tested before the number, because an empty set would give an empty NUMERO and the message
  // would blame the number instead of the missing document.
  if (n.v.vacio()) throw ErrorArchivoFe("No se encontró el documento " + QString::number(id) + ".");
  // Texts such as "A12" or an empty one fail toLongLong and stop the file here. NUMERO goes into
  // the document number and the file name, so both builders can take it as a whole number from
  // here on.
  bool entero = false;
  n.col("NUMERO").toLongLong(&entero);
  if (!entero)
    throw ErrorArchivoFe("El número " + n.col("NUMERO") + " de " + (tipo == 31 ? "la factura " : "la nota ") +
                         n.prefijo() + " no es un número entero: no se escribe su archivo.");
  n.especial.insert("numero", n.prefijo_blancos() + n.numero());
  n.especial.insert("fecha", n.fecha("FECHA"));
  n.especial.insert("tipo_documento", n.c.tipo_documento);
  if (tipo == 31) return;
  if (n.c.devolucion)
    n.especial.insert("obs", kv::texto_valor(kv::valor_unico(db,
                                                             "SELECT DEVT_OBS FROM DEVOLUCIONES_VENTAS WHERE "
                                                             "DEVT_ID = ?",
                                                             {id}))
                                 .trimmed());
  n.d.set_conexion(&db);
  n.d.set_sql("SELECT * FROM DATOS_ARCHIVO_NOTA_FE(:TIPO, :ID)");
  n.d.set_parametro("TIPO", tipo);
  n.d.set_parametro("ID", id);
  n.d.abrir();
  // Rounds only the amount that is spelled out, and only for the credit note: with a total of
  // 1190.40 the words say 1190, while the Total line still prints the TOTAL column.
  kv::Decimal total = n.num(n.c.total);
  if (n.c.letras_enteras) total = total.redondeado(0);
  n.especial.insert("hora", n.c.devolucion ? n.col("HORA") : n.hora());
  n.especial.insert("letras", letras(total));
  // Pairs each header key with the column that supplies it. A key that kEncabezado asks for and
  // nobody inserts prints as an empty value, so a new "@" source needs an entry here and, for the
  // invoice, in leer_factura.
  for (const auto& [clave, columna] :
       {std::pair{"natur", "NATUR"}, std::pair{"dv", "DV"}, std::pair{"tiid", "TIID_CODIGO"},
        std::pair{"resprut", "RESPRUT"}, std::pair{"regimen", "REGIMEN"}, std::pair{"ciud_cod", "CIUD_COD"},
        std::pair{"ciu", "CIU"}, std::pair{"dpto", "DPTO"}, std::pair{"paiscod", "PAISCOD"},
        std::pair{"paisnom", "PAISNOM"}})
    n.especial.insert(clave, n.dato(columna));
  n.especial.insert("dpto_cod", n.dato("CODCIU").left(2));
}

// A rate's base and VAT, summed over the printed lines of that rate: every code the installation gave the rate
// counts (the print rows' SUMA<k>/IVA<k> columns stop at code 14 and the tax would vanish for a higher one).
std::pair<kv::Decimal, kv::Decimal> suma_tasa(const Fuente& n, int tasa) {
  // Adds the lines whose IVAPORC equals the rate. Lines at 19 with bases 1000 and 500 and taxes
  // 190 and 95 give 1500 and 285, while a line at 5 is left for the call with 5. No matching line
  // gives two zeros, which the callers use to leave the rate out.
  kv::Decimal base, iva;
  for (int i = 0; i < n.v.registros(); ++i)
    if (n.num("IVAPORC", i) == kv::Decimal(tasa)) {
      base += n.num(n.c.base_linea, i);
      iva += n.num("IVAITMONTO", i);
    }
  return {base, iva};
}

// "=COP" gives "COP" and "=" an empty text; "@letras" looks up "letras" in especial; anything else
// is a column of the first print row. That last case passes fuente itself to col, not the QString,
// because the column cache needs the literal's address.
QString valor_encabezado(const Fuente& n, const char* fuente) {
  const QString f = QString::fromUtf8(fuente);
  if (f.startsWith('=')) return f.mid(1);
  if (f.startsWith('@')) return n.especial.value(f.mid(1));
  return n.col(fuente);
}

// A record: its fields joined by commas; a comma or line break inside a value becomes a blank.
QString registro(const QStringList& campos) {
  // Fields are told apart by position alone and nothing is quoted, so one comma left inside a
  // value would shift the rest of the record. "Cali,Valle" becomes "Cali Valle", one blank for
  // each character replaced. The values are copied, and the caller's list stays as it was.
  QStringList limpios;
  limpios.reserve(campos.size());
  for (QString v : campos) {
    for (QChar& ch : v)
      if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
    limpios << v;
  }
  return limpios.join(',');
}

QStringList vacios(int n) { return QStringList(n, QString()); }

QString texto_decimal(kv::Decimal d) { return d.toString(); }

}  // namespace

// Picks the parts by position, so it expects year, month and day in that order with one character
// between: "2024/03/15" becomes "2024-03-15". An empty text would give "--", which is why optional
// dates are tested for null before they come here.
QString fecha_texto(const QVariant& v) {
  const QString t = kv::texto_valor(v);
  return t.left(4) + "-" + t.mid(5, 2) + "-" + t.mid(8, 2);
}

QString valor_texto(const QString& valor) {
  QString v = valor;
  for (QChar& c : v)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return v;
}

QString nombre_archivo_texto(const QString& prefijo, const QString& numero) {
  return QString(prefijo).replace('-', ' ').trimmed() + sin_ceros(numero) + ".txt";
}

DocumentoArchivo texto_documento(kv::Attachment& db, int tipo, long long id, bool moneda_extranjera) {
  Fuente n(clase(tipo));
  leer(n, db, tipo, id, moneda_extranjera);
  const ClaseArchivo& c = n.c;
  QStringList l;
  l << "<ENCABEZADO>";
  for (const LineaEncabezado& e : kEncabezado) {
    // A null source drops the line altogether, as xReteFuente for types 41 and 42, whereas an
    // empty value still prints its label.
    const char* fuente = fuente_de(e, tipo);
    if (!fuente) continue;
    // A padded label takes 41 characters and the bar is the 42nd, so the value starts at the 43rd;
    // with ancho 28 it starts at the 30th. Longer labels would not be cut.
    l << (e.ancho > 0 ? etiqueta_texto(e.etiqueta, e.ancho) : QString::fromUtf8(e.etiqueta)) +
             valor_texto(valor_encabezado(n, fuente));
  }
  l << "<PAGO>";
  l << "PagoMetodo|PagoMedioCodigo|PagoFecha |PagoID";
  l << "2         |41             |" + n.fecha(tipo == 31 ? "VENCE" : "FECHA") + "|1";

  l << "<IMPUESTO O RETENCION>";
  l << kColumnasImpuestos;
  if (c.lineas) {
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
  if (c.lineas) {
    for (int i = 0; i < n.v.registros(); ++i)
      l << linea_detalle_texto(i + 1, n.col("CANT", i), n.col("PRNETO", i), valor_texto(n.col("ARTIDES", i)),
                               valor_texto(n.col("ARTICULO", i)), n.col("SUBTOTIT", i));
  } else {
    // A debit or credit note has no article rows, so its concept becomes the only item: quantity
    // 1, code 01, and MONTO as both price and value.
    l << linea_detalle_texto(1, "1", n.col("MONTO"), valor_texto(n.col("CONCEPTO")), "01", n.col("MONTO"));
  }
  l << "<IMP O RET LINEAS>";
  l << kColumnasImpuestoLinea;
  if (c.lineas) {
    // Runs over the same rows in the same order as the detail section, so number 3 here is the tax
    // of item 3 there. Unlike the totals, a line without tax is written as well.
    for (int i = 0; i < n.v.registros(); ++i)
      l << linea_impuesto_detalle_texto(i + 1, n.col("IVAPORC", i), n.col("SUBTOTIT", i), n.col("IVAITMONTO", i));
  } else {
    l << linea_impuesto_detalle_texto(1, n.col("IVAPORC"), n.col("MONTO"), n.col("IVAMONTO"));
  }

  l << "<REFERENCIA>";
  if (tipo == 31) {
    // The invoice refers to its customer's order.
    l << "ReferenciaNroDoc|ReferenciaTipo   |ReferenciaFechaDoc |ReferenciaTipoDoc|ReferenciaCUFEAlgoritmo|"
         "ReferenciaCUFE";
    const QString orden = texto_de(kv::valor_unico(db, "SELECT FACT_ORDENCLI FROM FACTURAS WHERE FACT_ID = ?", {id}));
    l << (orden.isEmpty() ? QString("OC1             ") : orden) + "|Orden            |" + n.fecha("FECHA") +
             "|                 |                       |";
    return {nombre_archivo_texto(n.prefijo(), n.col("NUMERO")), l.join("\r\n") + "\r\n"};
  }
  l << "ReferenciaNroDoc| ReferenciaPrefijo | ReferenciaConsecutivo |ReferenciaTipo|ReferenciaFechaDoc\t "
       "|ReferenciaTipoDoc|ReferenciaAfectacionConcepto|ReferenciaCUFEAlgoritmo|ReferenciaCUFE";
  // Without a referenced invoice the line keeps its fields, empty.
  const QString prefijo_factura = QString(n.prefijo_factura()).replace('-', ' ').trimmed();
  const QString referencia = "                |" + valor_texto(prefijo_factura) + "|" + valor_texto(n.numero_factura());
  if (c.devolucion)
    l << referencia + "|Afectacion|" +
             (n.dato_crudo("FACTURA_FECHA").isNull() ? QString() : fecha_texto(n.dato_crudo("FACTURA_FECHA"))) +
             "|      |2     |      |";
  else
    l << referencia + "|Afectacion|      |      |2     |      |";

  return {nombre_archivo_texto(n.prefijo(), n.col("NUMERO")), l.join("\r\n") + "\r\n"};
}

DocumentoArchivo registros_nota(kv::Attachment& db, int tipo, long long id, bool depuracion) {
  if (tipo == 31) throw ErrorArchivoFe("La factura no tiene archivo de registros.");
  Fuente n(clase(tipo));
  leer(n, db, tipo, id, false);
  const ClaseArchivo& c = n.c;
  const bool dev = c.devolucion;
  const ValoresPrincipal* cia = fdm ? &fdm->principal() : nullptr;
  const QString nit_cia = cia ? cia->nit_compania : QString(), nombre_cia = cia ? cia->nombre_compania : QString(),
                dir_cia = cia ? cia->direccion_compania : QString();
  // An installation without one of these settings writes the field empty.
  auto conf = [](const char* m, const char* k, const char* p) {
    return fdm ? fdm->configuracion_o_defecto(m, k, p, QString()) : QString();
  };
  const QString ciudad = conf("CONTABILIDAD", "TERCEROS", "CODIGO DE CIUDAD A SUGERIR");
  const auto ciudad_fila = kv::filas(db, "SELECT NOMBRE, DPTO FROM CIUDAD_EMPRESA_FE(?)", {ciudad});
  const QString nombre_ciudad = ciudad_fila.empty() ? QString() : kv::texto_valor(ciudad_fila[0][0]).trimmed();
  const QString dpto_cia = ciudad_fila.empty() ? QString() : kv::texto_valor(ciudad_fila[0][1]).trimmed();
  const QString postal = conf("GENERAL", "GENERAL", "CODIGO ZONA POSTAL COMPANIA");
  const QString dv_cia = conf("GENERAL", "GENERAL", "DV NIT DE LA COMPANIA");

  // The return keeps its dashes, so "FE-1" stays as it is, and the notes get "FE 1". The same text
  // begins the file name at the end, which can therefore differ from the name of the return's text
  // file.
  const QString prefijo = c.guion_blanco_registros ? n.prefijo_blancos() : n.prefijo().trimmed();
  const QString fecha = n.fecha("FECHA");
  const QString natur = n.dato("NATUR");
  const QString nit = n.col("NIT");
  const QString tiid = n.dato("TIID_CODIGO");
  const QString terc_nom = n.dato("NOMBRE");
  const QString dv = dev ? n.col("DV") : n.dato("DV");
  // The return writes the check digit here only when natur is 1 and otherwise leaves the field
  // empty. The notes write it in both cases.
  const QString dv_juridica = dev ? (natur == "1" ? dv : QString()) : dv;
  const QString regimen = n.dato("REGIMEN") == "05" ? "48" : "49";
  const QString responsabilidad = dev ? "R-99-PN" : "O-99";
  const QString codciu = n.dato("CODCIU");
  const QString hora = (dev ? n.col("HORA") : n.hora()) + "-05:00";
  const QString pais = dev ? QString("91") : n.dato("PAISISO") == "CO" ? QString("01") : QString("02");

  QStringList l;
  // Counting the tag as field 1, the first list fills 1 to 11 and vacios(4) fills 12 to 15, which
  // puts the item count at 16 and the date at 17. After three more blanks, field 21 is 2 in debug
  // mode and 1 otherwise, and field 22 is 20 for a return with a referenced invoice, 22 for one
  // without and 10 for the notes. Any change in a count of blanks moves all of these.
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
    // The part shared by all ends at field 24. The return adds three fields, 27 in all, and the
    // notes a single empty one, 25 in all.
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
  if (!n.col("CONTACTO").isEmpty()) {
    const QString correo = n.dato("EMAIL");
    QStringList direcciones;
    // The return writes one record per address, dividing the text at semicolons and blanks: two
    // addresses give two records. A note keeps the text whole.
    if (dev) direcciones = correo.split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts);
    // Also covers a return without e-mail: the empty text goes back in so that the contact still
    // gets its record.
    if (direcciones.isEmpty()) direcciones << correo;
    for (const QString& d : direcciones)
      l << registro({"CDA", "1", n.col("CONTACTO"), n.col(c.telefono), d, n.col("FAX"), ""});
  }
  l << registro({"GTA", "01", "IVA"});
  const kv::Decimal dto = n.num(c.dto_monto);
  // A zero discount writes nothing. For a note the base is worked back to the amount before the
  // discount: MONTO 900 with a discount of 100 and no ADICIONAL gives 1000. The return reads its
  // base from SUBTOTAL.
  if (dto > kv::Decimal())
    l << registro({"DSC", "false", n.col(c.dto_porc), n.col(c.dto_monto), "COP", "09", "Descuento general",
                   dev ? n.col("SUBTOTAL") : texto_decimal(n.num("MONTO") + dto - n.num("ADICIONAL")), "COP", "",
                   dev ? "1" : ""});
  {
    const QString neto = texto_decimal(n.num(c.neto) - dto), total = n.col(c.total);
    l << registro({"TOT", neto, "COP", neto, "COP", total, "COP", total, "COP", n.col(c.dto_monto), "COP", "0", "COP",
                   "", "COP", "", ""});
  }
  // The return sums its tax by rate over the rows, as the text file does, and writes an IMP record
  // for the exempt base and for each of the two rates that has tax. Rates carry two decimals here,
  // "19.00", but not in the notes' records.
  if (dev) {
    l << registro({"TIM", "false", n.col("IVAMONTO"), "COP", "0.00", "COP"});
    if (!n.num("SUMAEX").esCero())
      l << registro({"IMP", "01", n.col("SUMAEX"), "COP", "0", "COP", "0.00", "0", "94", "0", "COP"});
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
    for (int tasa : {19, 5})
      if (n.num("IVAPORC") == kv::Decimal(tasa))
        l << registro({"IMP", "01", n.col("MONTO"), "COP", n.col("IVAMONTO"), "COP", QString::number(tasa), "0", "94",
                       "0", "COP"});
  }
  l << registro({"TDC", "COP", "COP", "1.00", fecha, "1.00", "1.00", "", ""});
  if (dev) {
    auto f = [&](const char* d) { return n.dato_crudo(d).isNull() ? QString() : fecha_texto(n.dato_crudo(d)); };
    l << registro({"DRF", n.dato("AUTO_NUMERO"), f("AUTO_FECHA"), f("AUTO_VENCE"), n.col("PREF"), "1", "5000"});
  }
  l << registro(QStringList{"MEP", "ZZZ", "2", n.fecha(c.vence)} + vacios(6));
  l << registro(QStringList{"CTS", "CGEN03"} + vacios(7));
  if (!n.factura().isEmpty()) {
    QString cufe = n.dato("FACTURA_CUFE");
    // Only the return has a second source for the CUFE; a note without FACTURA_CUFE writes the
    // field empty.
    if (dev && cufe.isEmpty()) cufe = n.dato("CUFE_NOTA");
    const QVariant fecha_factura = n.dato_crudo("FACTURA_FECHA");
    l << registro({"REF", "IV", n.prefijo_factura() + n.numero_factura(),
                   fecha_factura.isNull() ? QString() : fecha_texto(fecha_factura), cufe, "CUFE-SHA384"});
  }
  if (dev) {
    const QString bolsa = conf("FACTURACION", "POS", "CODIGO ARTICULO PARA LAS BOLSAS DE EMPAQUE A FACTURAR");
    // Each row gives ITE, IAE, TII and one IIM, and a second IIM when it carries CONSUMO. The
    // records that follow an ITE carry no item number, so their order is what ties them to it.
    for (int i = 0; i < n.v.registros(); ++i) {
      const QString articulo = n.col("ARTICULO", i), cant = n.col("CANT", i);
      l << registro(QStringList{"ITE", QString::number(i + 1), "", cant, "NAR", n.col("SUBTOTIT", i), "COP",
                                n.col("PRNETO", i), "COP", "", "", n.col("ARTIDES", i)} +
                    vacios(5) + QStringList{articulo, articulo, n.col("TOTAL", i), "COP", n.col("TOTAL", i), "COP"} +
                    vacios(4) + QStringList{cant, "NAR", ""});
      l << registro({"IAE", articulo, "999", "", ""});
      const kv::Decimal consumo = n.num("CONSUMO", i);
      // VAT and CONSUMO together, so that the item's total matches its IIM records: 190 and 60
      // give 250.
      l << registro({"TII", texto_decimal(n.num("IVAITMONTO", i) + consumo), "COP", "false", "0.00", "COP"});
      l << registro({"IIM", "01", n.col("IVAITMONTO", i), "COP", n.col("SUBTOTIT", i), "COP",
                     n.col("IVAPORC", i) + ".00", "", "", "", ""});
      if (!consumo.esCero()) {
        // The unit value of the consumption tax; a line without quantity has none.
        const kv::Decimal cantidad = n.num("CANT", i);
        // CONSUMO 100 over a quantity of 3 gives 33.3333. The test for zero comes first because
        // the division needs a quantity.
        const QString unidad = cantidad.esCero() ? QString("0") : texto_decimal((consumo / cantidad).redondeado(4));
        // The article named by the setting gets 22 and the others 02. The setting is tested for
        // being empty so that a row without an article code does not match a missing setting.
        l << registro({"IIM", !bolsa.isEmpty() && articulo == bolsa ? "22" : "02", n.col("CONSUMO", i), "COP", "",
                       "COP", "", unidad, "NAR", unidad});
      }
    }
  } else {
    l << registro(QStringList{"ITE", "1", "", "1", "NAR", n.col("MONTO"), "COP", n.col("MONTO"), "COP", "", "",
                              n.col("CONCEPTO")} +
                  vacios(5) + QStringList{"01", "01", n.col("TOTAL"), "COP", n.col("TOTAL"), "COP"} + vacios(4) +
                  QStringList{"1", "NAR", ""});
    l << registro({"IAE", "01", "999", "", ""});
    l << registro({"TII", n.col("IVAMONTO"), "COP", "false"});
    l << registro({"IIM", "01", n.col("IVAMONTO"), "COP", n.col("MONTO"), "COP", n.col("IVAPORC"), "", "", "", ""});
  }
  return {prefijo + n.numero() + ".txt", l.join("\r\n") + "\r\n"};
}

namespace {

// Writes the file whole or not at all (a temporary file renamed over the old one); false when it was not
// written (already told, and for a write error also in ERRORES.TXT).
bool escribir_archivo(Envio& e, const QString& ruta, const QByteArray& bytes, const QString& nombre) {
  QSaveFile f(ruta);
  // The calls run in this order and stop at the first that fails. Until commit renames the
  // temporary file the old file is untouched, and f drops the temporary one when it goes out of
  // scope uncommitted. A short write counts as a failure.
  if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
  const QString error = f.errorString();
  e.mensaje(error + " creando archivo " + nombre);
  kv::registrar_error(e.dir_instalacion, e.usuario, error + "creando archivo " + nombre, QDateTime::currentDateTime());
  return false;
}

// Writes the document into the configured folder. The invoice's file is written in the installation folder first
// and copied in (under a hidden name, then renamed, so the agent never picks up half a file); a copy that fails
// leaves it there. The full path in the folder, or empty when it is not there (already told).
QString escribir(Envio& e, const DocumentoArchivo& d) {
  const QString ajuste = fdm->configuracion_o_defecto("FACTURACION", "FACTURAS",
                                                      "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA", "");
  // A relative folder lies under the installation folder.
  QString carpeta = ajuste;
  // An empty setting stays empty; joined to the installation folder it would name that folder
  // itself.
  if (!carpeta.isEmpty() && QFileInfo(carpeta).isRelative()) carpeta = QDir(e.dir_instalacion).filePath(carpeta);
  const bool copia = e.clase->clase == Clase::Factura;
  // Notes and returns have no other place to go, so their folder must exist before anything is
  // written. The invoice passes, since it is written in the installation folder first.
  if (!copia && (ajuste.trimmed().isEmpty() || !QFileInfo(carpeta).isDir())) {
    e.mensaje("La carpeta \"" + ajuste + "\" del archivo de texto de factura electrónica no existe: no se escribió " +
              nombre_documento(e) + ".");
    return {};
  }
  // Converted before any path is made or file opened, so a rejected text leaves the disk as it
  // was.
  const TextoCp1252 t = a_cp1252(d.texto);
  // A character the agent's code page cannot hold would reach the authority changed: nothing is written.
  if (!t.no_representables.isEmpty()) {
    e.mensaje(titulo_documento(e) + " tiene caracteres que no se pueden escribir en el archivo (Windows-1252): " +
              t.no_representables + ". Corríjalos e imprima de nuevo.");
    return {};
  }
  QString ruta, local;
  try {
    // ruta_segura builds both paths from the document's name, and an ErrorRed from it is told as a
    // message. ruta stays empty when no folder is set, and the invoice then ends at the copy error
    // below with its file still in the installation folder.
    if (copia) local = kv::net::ruta_segura(e.dir_instalacion, d.nombre);
    if (!ajuste.trimmed().isEmpty()) ruta = kv::net::ruta_segura(carpeta, d.nombre);
  } catch (const kv::net::ErrorRed& error) {
    e.mensaje(error.mensaje());
    return {};
  }
  if (!copia) return escribir_archivo(e, ruta, t.bytes, d.nombre) ? ruta : QString();
  if (!escribir_archivo(e, local, t.bytes, d.nombre)) return {};
  bool copiado = false;
  if (!ruta.isEmpty() && QFileInfo(carpeta).isDir()) {
    // "SETP990.txt" is copied as ".SETP990.txt.part". It lies in the same folder as the final
    // file, so the last step is a rename and not a second copy.
    const QString parcial = QDir(carpeta).filePath("." + QFileInfo(ruta).fileName() + ".part");
    // QFile::copy does not overwrite, so a leftover from an interrupted run would make this copy
    // fail.
    QFile::remove(parcial);
    if (QFile::copy(local, parcial)) {
      // QFile::rename refuses an existing target, so an earlier file of the same name has to go
      // first.
      QFile::remove(ruta);
      copiado = QFile::rename(parcial, ruta);
      if (!copiado) QFile::remove(parcial);
    }
  }
  if (!copiado) {
    e.mensaje("Error copiando archivo " + local);
    return {};
  }
  // Reached only once the renamed file is in place; the failure above returns earlier and so keeps
  // the local copy.
  QFile::remove(local);
  return ruta;
}

}  // namespace

void ruta_archivo_texto(Envio& e) {
  QString ruta;
  try {
    ruta = escribir(e, texto_documento(*e.db, e.clase->tipo, e.id, e.moneda_extranjera));
  } catch (const ErrorArchivoFe& error) {
    e.mensaje(error.mensaje());
    return;
  }
  // The invoice counts as submitted once its file is there: its CUFE column keeps the file's name.
  if (ruta.isEmpty() || e.clase->clase != Clase::Factura) return;
  const QString nombre = QFileInfo(ruta).fileName();
  // Comes after the file is in place, so an invoice whose file failed keeps its FACT_CUFE.
  // e.codigo is set last and stays unchanged if the update throws. The notes have already left
  // above, with their file written and nothing stored.
  kv::ejecutar(*e.db, "UPDATE FACTURAS SET FACT_CUFE = ? WHERE FACT_ID = ?", {nombre, e.id});
  e.codigo = nombre;
}

// Serves notes and returns; an invoice ends with the message of registros_nota. The file is
// written to the folder first and uploaded from there, so it stays behind whatever becomes of the
// upload.
void ruta_sftp(Envio& e) {
  QString ruta;
  try {
    ruta = escribir(e, registros_nota(*e.db, e.clase->tipo, e.id, e.modo_debug_fe));
  } catch (const ErrorArchivoFe& error) {
    e.mensaje(error.mensaje());
    return;
  }
  if (ruta.isEmpty()) return;
  const QString nombre = QFileInfo(ruta).fileName();
  const kv::net::CuentaSftp cuenta = kv::net::cuenta_sftp(kSeccionSftpCarvajal);
  // Checked after the file is written, so without an account the document is still in the folder
  // and only the upload is missing.
  if (!cuenta.completa()) {
    e.mensaje("No hay una cuenta SFTP de CARVAJAL configurada (sección [" + QString(kSeccionSftpCarvajal) +
              "] de secretos.cfg): " + nombre_documento(e) + " quedó en " + ruta + " y no se subió.");
    return;
  }
  try {
    kv::net::subir_sftp(cuenta, ruta, nombre);
  } catch (const kv::net::ErrorRed& error) {
    e.mensaje("No se subió " + nombre_documento(e) + " a CARVAJAL: " + error.mensaje() + " El archivo quedó en " +
              ruta + "; se subirá de nuevo al abrir la nota otra vez.");
    return;
  }
  if (e.aviso) e.aviso(titulo_documento(e) + " se subió a CARVAJAL (" + nombre + ").");
}

}  // namespace kv::fe
