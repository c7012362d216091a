#include "data/replica_documento.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <optional>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/errores.h"
#include "data/fb.h"
#include "data/replica.h"
#include "platform/archivos_cfg.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"

namespace kv {

std::function<void(const char* paso)> antes_de_paso_copia;

namespace {

void paso(const char* nombre) {
  if (antes_de_paso_copia) antes_de_paso_copia(nombre);
}

// A server that does not answer is given up after this long: the cashier waits at the desk.
constexpr int kEsperaServidor = 8;
// Firebird's "violation of PRIMARY or UNIQUE KEY constraint".
constexpr intptr_t kClaveDuplicada = 335544665;

// The destination's key that holds one copy per source document: a violation of it means another desk made the
// copy between our test and our insert; any other key refused is a real failure.
bool copia_ya_hecha(const DbError* e, const char* restriccion) {
  return e && e->tiene_codigo(kClaveDuplicada) && e->mensaje().contains(restriccion, Qt::CaseInsensitive);
}

QString texto_error(const std::exception& e) {
  const auto* dbe = dynamic_cast<const DbError*>(&e);
  return dbe ? dbe->mensaje() : QString::fromUtf8(e.what());
}

// A stored row by column name, with which columns are amounts.
struct Fila {
  QStringList columnas;
  QVariantList valores;
  QList<bool> montos;

  QVariant valor(const QString& c) const {
    const qsizetype i = columnas.indexOf(c);
    return i < 0 ? QVariant() : valores.at(i);
  }
  void poner(const QString& c, const QVariant& v) {
    const qsizetype i = columnas.indexOf(c);
    if (i >= 0) valores[i] = v;
  }
};

std::vector<Fila> leer_filas(Transaction& t, const QString& sql, const QVariantList& params) {
  Statement s(t, sql);
  s.bind_todos(params);
  s.ejecutar();
  std::vector<Fila> r;
  while (s.next()) {
    Fila f;
    for (int i = 0; i < s.columnas(); ++i) {
      f.columnas << s.columna(i).nombre;
      f.valores << s.valor(i);
      f.montos << s.columna(i).es_decimal();
    }
    r.push_back(std::move(f));
  }
  return r;
}

// The stored (not computed) columns of a table in the destination: a column the destination lacks is not
// sent, so a copy between installations of different versions still goes through.
QSet<QString> columnas_destino(Transaction& t, const QString& tabla) {
  QSet<QString> r;
  for (const auto& f : filas(t,
                             "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$COMPUTED_BLR IS NULL",
                             {tabla}))
    r.insert(f[0].toString());
  return r;
}

// Inserts rows of one table, all with the columns of the first, keeping those the destination stores; an empty
// amount goes as 0. The statement is prepared once for every row (an invoice may have hundreds of lines).
void insertar(Transaction& t, const QString& tabla, const std::vector<Fila>& filas, const QSet<QString>& destino) {
  if (filas.empty()) return;
  QStringList cols, marcas;
  std::vector<qsizetype> indices;
  for (qsizetype i = 0; i < filas.front().columnas.size(); ++i) {
    if (!destino.contains(filas.front().columnas[i])) continue;
    cols << filas.front().columnas[i];
    marcas << "?";
    indices.push_back(i);
  }
  Statement s(t, "INSERT INTO " + tabla + " (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")");
  for (const Fila& f : filas) {
    QVariantList valores;
    for (qsizetype i : indices) {
      QVariant v = f.valores[i];
      if (f.montos[i] && v.isNull()) v = QVariant::fromValue(Decimal());
      valores << v;
    }
    s.bind_todos(valores);
    s.ejecutar();
  }
}

void conectar(Attachment& con, const QString& ruta, const CuentaReplica& cuenta) {
  try {
    con.desconectar();
  } catch (const DbError&) {
  }
  OpcionesConexion o;
  o.cifrado_requerido = servidor_remoto(ruta);
  o.espera_segundos = kEsperaServidor;
  con.conectar(ruta, cuenta.usuario, cuenta.clave, o);
}

void desconectar(Attachment& con) {
  try {
    con.desconectar();
  } catch (const DbError&) {
  }
}

// The queue row, in this company, after the destination's transaction failed or never opened.
void encolar(qlonglong id, const QString& clave, const QString& compania, const QString& ruta, QChar letra = 'F') {
  Transaction t(fdm->Ketrova);
  registre_pendiente_replica(t, PendienteReplica{int(id), clave, compania, letra, ruta});
  t.commit();
}

// One destination: connect, then the caller's work in one transaction. Says what failed and queues it.
enum class Copia { Hecha, Existia, Encolada, SinConexion };

template <typename Trabajo>
Copia copiar_en(const QString& ruta, const QString& compania, qlonglong id, const QString& clave,
                const QString& documento, const char* restriccion, Trabajo&& trabajo, QChar letra = 'F') {
  Attachment& con = fdm->ConReplica;
  const CuentaReplica cuenta = cuenta_replica();
  try {
    paso("conectar");
    conectar(con, ruta, cuenta);
  } catch (const std::exception& e) {
    anotar_error("No se pudo entablar la conexión con " + ruta + ": " + texto_error(e));
    desconectar(con);
    encolar(id, clave, compania, ruta, letra);
    mostrar("No se pudo entablar la conexión con " + ruta);
    return Copia::SinConexion;
  }
  Copia r = Copia::Hecha;
  try {
    Transaction t(con);
    if (trabajo(t)) {
      paso("confirmar");
      t.commit();
    } else
      r = Copia::Existia;
  } catch (const std::exception& e) {
    // The destination keeps nothing: its transaction rolled back as it went out of scope.
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    if (copia_ya_hecha(dbe, restriccion)) {
      // Another desk copied it between our test and our insert.
      r = Copia::Existia;
    } else {
      const QString m = texto_error(e);
      anotar_error("No se pudo copiar " + documento + " en " + ruta + ": " + m);
      desconectar(con);
      encolar(id, clave, compania, ruta, letra);
      ContextoError ctx;
      ctx.de_base_datos = dbe != nullptr;
      mostrar("No se pudo copiar " + documento + " en " + ruta + ". " + traducir_error(m, ctx));
      return Copia::Encolada;
    }
  }
  desconectar(con);
  return r;
}

void anotar(ResultadoCopiaFactura& r, Copia c, const QString& ruta) {
  (c == Copia::Hecha ? r.copiadas : c == Copia::Existia ? r.existentes : r.encoladas) << ruta;
}

// The companies of some databases, as a clerk names them: by their codes (the folder ".../datos/<code>/ketrova.fdb"
// names it), never by the database's path.
QString companias_de(const QStringList& rutas) {
  static const QRegularExpression carpeta(R"([\\/]datos[\\/]([^\\/]+)[\\/][^\\/]+$)");
  QStringList codigos;
  for (const QString& r : rutas) {
    const auto m = carpeta.match(r.trimmed());
    codigos << (m.hasMatch() ? m.captured(1) : QStringLiteral("de existencias"));
  }
  codigos.removeDuplicates();
  if (codigos.size() == 1) return "la compañía " + codigos.front();
  const QString ultima = codigos.takeLast();
  return "las compañías " + codigos.join(", ") + " y " + ultima;
}

// What the status bar says after a copy.
void avisar(const ResultadoCopiaFactura& r, const QString& documento) {
  QStringList partes;
  if (!r.copiadas.isEmpty()) partes << "copiada en " + companias_de(r.copiadas);
  if (!r.existentes.isEmpty()) partes << "ya estaba copiada en " + companias_de(r.existentes);
  if (!partes.isEmpty()) fdm->mostrar_advertencia(documento + " " + partes.join("; ") + ".");
}

}  // namespace

bool replica_inventario_activa() {
  return fdm->configuracion("INVENTARIO", "EXISTENCIAS",
                            "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPANIA DE EXISTENCIAS") == "SI";
}

bool hay_destinos_replica_ventas() {
  return !valor_unico(fdm->Ketrova, "SELECT FIRST 1 RPVE_COD FROM REPLICA_VENTAS WHERE RPVE_COD > ''")
              .toString()
              .trimmed()
              .isEmpty();
}

QString ruta_compania_existencias(const QString& codigo, const QString& ubicacion) {
  const QString c = codigo.trimmed();
  if (c.contains(':')) return c;
  return ruta_replica(ubicacion, c, "/");
}

namespace {

// The stock company's database for a configured value, or nothing (and the user was told why, when there is
// something to tell).
std::optional<QString> ruta_existencias(const QString& codigo) {
  if (codigo.contains(':')) return codigo.trimmed();
  const QString dir = fdm->diraplicacion();
  if (dir.isEmpty()) return std::nullopt;
  const auto ubicacion = leer_conexion(ruta_instalacion(dir, "conexion.cfg"));
  if (!ubicacion || ubicacion->trimmed().isEmpty()) {
    mostrar("No se encontró el archivo de conexión con la base de datos.");
    return std::nullopt;
  }
  return ruta_compania_existencias(codigo, ubicacion->trimmed());
}

// The stock company's database for the configured value, or nothing (the user was told why, when there is something
// to tell): an empty value does nothing; one that is neither a plain company code nor a database location is refused
// before it becomes a path.
std::optional<QString> destino_existencias(const QString& documento, bool avisar_sin_compania) {
  const QString codigo =
      fdm->configuracion("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS").trimmed();
  if (codigo.isEmpty()) {
    if (avisar_sin_compania)
      fdm->mostrar_advertencia(
          "No está configurada la compañía de existencias (CODIGO COMPANIA CONSULTA EXISTENCIAS).");
    return std::nullopt;
  }
  if (!valor_compania_existencias_valido(codigo)) {
    mostrar("La compañía de existencias \"" + codigo +
            "\" (INVENTARIO / EXISTENCIAS \"CODIGO COMPANIA CONSULTA EXISTENCIAS\") no es un código de compañía ni "
            "una ubicación de base de datos: no se copió " +
            documento + ".");
    return std::nullopt;
  }
  return ruta_existencias(codigo);
}

// How a stock movement of this company is read for its copy into the stock company. The header is read under the
// columns PREF_PRE, NUMERO, FECHA, NOMBRE, IVAINC, OBS, TERC_NIT, USUARIO, BODE_COD, ANULADO; the lines under
// ITEM, ARTI_COD, BODE_COD, CANT, UNIDAD, LOTE, FACTOR, DESCR, OBS, IVAPORC, IVAMONTO, CONSUMO, CODBAR, and COSTO and
// TOTAL when the document carries its own costs (otherwise each line goes at this company's average cost at the
// document's date).
struct OrigenMovimiento {
  int tipo;            // TIPOREF of the copy: the source document's type
  QChar letra;         // queue letter
  const char* siglas;  // the concept's start: "FV No.", "Salida No."
  // The header column whose text ends the concept after "-" (the third party's name, the supplier's own number);
  // nullptr: none.
  const char* fin_concepto;
  const char* nombre;  // "la salida de la factura ", "la salida " in the messages
  const char* titulo;  // "Salida de la factura " in the status bar
  const char* encabezado;
  const char* lineas;
  bool costos_propios;  // COSTO and TOTAL come from the lines
  bool solo_si_movio;   // copied only when it moved stock here (a MOVIMIENTO_ARTICULO row of its type)
  bool avisar_sin_movimiento;
  bool avisar_sin_compania;  // an empty stock company is said in the status bar
  // A copy found made before, and a stock company that could not be reached, are said in an alert ("Ya se encontro
  // la entrada.", "No se pudo abrir la conexión.").
  bool alertas = false;
};

// The sales documents and the inventory issue whose goods leave the stock company as an issue (SALIDAS).
const OrigenMovimiento kSalidaFactura{
    31,
    'F',
    "FV No.",
    "NOMBRE",
    "la salida de la factura ",
    "Salida de la factura ",
    "SELECT PREF_PRE, FACT_NUMERO AS NUMERO, FACT_FECHA AS FECHA, FACT_NOMCLIENTE AS NOMBRE, FACT_IVAINC AS IVAINC, "
    "FACT_OBS AS OBS, TERC_NIT, FACT_USUARIO AS USUARIO, CAST(NULL AS VARCHAR(2)) AS BODE_COD, FACT_ANULADO AS ANULADO "
    "FROM FACTURAS WHERE FACT_ID = ?",
    "SELECT FADE_ITEM AS ITEM, ARTI_COD, BODE_COD, FADE_CANT AS CANT, FADE_UNIDAD AS UNIDAD, FADE_LOTE AS LOTE, "
    "FADE_FACTOR AS FACTOR, FADE_DESC AS DESCR, FADE_OBS AS OBS, FADE_IVAPORC AS IVAPORC, FADE_IVAMONTO AS IVAMONTO, "
    "FADE_CONSUMO AS CONSUMO, FADE_CODBAR AS CODBAR FROM FACTURAS_DETALLE WHERE FACT_ID = ? ORDER BY FADE_ITEM",
    false,
    true,
    true,
    true};

const OrigenMovimiento kSalidaRemision{
    32,
    'R',
    "RV No.",
    "NOMBRE",
    "la salida de la remisión ",
    "Salida de la remisión ",
    "SELECT PREF_PRE, REVT_NUMERO AS NUMERO, REVT_FECHA AS FECHA, REVT_NOMCLIENTE AS NOMBRE, REVT_IVAINC AS IVAINC, "
    "REVT_OBS AS OBS, TERC_NIT, REVT_USUARIO AS USUARIO, BODE_COD, REVT_ANULADO AS ANULADO "
    "FROM REMISIONES_VENTA WHERE REVT_ID = ?",
    "SELECT RVDE_ITEM AS ITEM, ARTI_COD, BODE_COD, RVDE_CANT AS CANT, RVDE_UNIDAD AS UNIDAD, RVDE_LOTE AS LOTE, "
    "RVDE_FACTOR AS FACTOR, RVDE_DESC AS DESCR, RVDE_OBS AS OBS, RVDE_IVAPORC AS IVAPORC, RVDE_IVAMONTO AS IVAMONTO, "
    "RVDE_CONSUMO AS CONSUMO, RVDE_CODBAR AS CODBAR FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = ? ORDER BY RVDE_ITEM",
    false,
    true,
    false,
    true};

const OrigenMovimiento kSalidaInventario{
    12,
    'S',
    "Salida No.",
    nullptr,
    "la salida ",
    "Salida ",
    "SELECT PREF_PRE, SALI_NUMERO AS NUMERO, SALI_FECHA AS FECHA, SALI_NOMTERC AS NOMBRE, SALI_IMPTOS AS IVAINC, "
    "SALI_OBS AS OBS, TERC_NIT, SALI_USUARIO AS USUARIO, BODE_COD, SALI_ANULADO AS ANULADO "
    "FROM SALIDAS WHERE SALI_ID = ?",
    "SELECT SADE_ITEM AS ITEM, ARTI_COD, BODE_COD, SADE_CANT AS CANT, SADE_UNIDAD AS UNIDAD, SADE_LOTE AS LOTE, "
    "SADE_FACTOR AS FACTOR, SADE_DESC AS DESCR, SADE_OBS AS OBS, SADE_IVAPORC AS IVAPORC, SADE_IVAMONTO AS IVAMONTO, "
    "SADE_CONSUMO AS CONSUMO, SADE_CODBAR AS CODBAR, SADE_COSTO AS COSTO, SADE_TOTAL AS TOTAL "
    "FROM SALIDAS_DETALLE WHERE SALI_ID = ? ORDER BY SADE_ITEM",
    true,
    false,
    false,
    false};

// The purchase return, whose goods leave the stock company as an issue at this company's average cost at the
// return's date, whether or not it moved stock here; a copy made before is passed over without a word.
const OrigenMovimiento kSalidaDevolucionCompra{
    24,
    'V',
    "DC No.",
    nullptr,
    "la salida de la devolución en compra ",
    "Salida de la devolución en compra ",
    "SELECT D.PREF_PRE, D.DVCO_NUMERO AS NUMERO, D.DVCO_FECHA AS FECHA, (SELECT T.TERC_NOM FROM TERCEROS T WHERE "
    "T.TERC_NIT = D.TERC_NIT) AS NOMBRE, D.DVCO_IMPTOS AS IVAINC, D.DVCO_OBS AS OBS, D.TERC_NIT, "
    "D.DVCO_USUARIO AS USUARIO, D.BODE_COD, D.DVCO_ANULADO AS ANULADO FROM DEVOLUCIONES_COMPRAS D WHERE D.DVCO_ID = ?",
    "SELECT DVCD_ITEM AS ITEM, ARTI_COD, BODE_COD, DVCD_CANT AS CANT, DVCD_UNIDAD AS UNIDAD, DVCD_LOTE AS LOTE, "
    "DVCD_FACTOR AS FACTOR, DVCD_DESC AS DESCR, DVCD_OBS AS OBS, DVCD_IVAPORC AS IVAPORC, DVCD_IVAMONTO AS IVAMONTO, "
    "DVCD_CONSUMO AS CONSUMO, DVCD_CODBAR AS CODBAR FROM DEVOLUCIONES_COMPRAS_DET WHERE DVCO_ID = ? "
    "ORDER BY DVCD_ITEM",
    false,
    false,
    false,
    false};

// The sales return and the inventory entry, whose goods enter the stock company as an entry (ENTRADAS).
const OrigenMovimiento kEntradaDevolucion{
    33,
    'D',
    "DV No.",
    "NOMBRE",
    "la entrada de la devolución ",
    "Entrada de la devolución ",
    "SELECT PREF_PRE, DEVT_NUMERO AS NUMERO, DEVT_FECHA AS FECHA, COALESCE(NULLIF(TRIM(DEVT_NOMTERC), ''), "
    "DEVT_NOMCLIENTE) AS NOMBRE, DEVT_IVAINC AS IVAINC, DEVT_OBS AS OBS, TERC_NIT, DEVT_USUARIO AS USUARIO, BODE_COD, "
    "DEVT_ANULADO AS ANULADO FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?",
    "SELECT DVDE_ITEM AS ITEM, ARTI_COD, BODE_COD, DVDE_CANT AS CANT, DVDE_UNIDAD AS UNIDAD, DVDE_LOTE AS LOTE, "
    "DVDE_FACTOR AS FACTOR, DVDE_DESC AS DESCR, DVDE_OBS AS OBS, DVDE_IVAPORC AS IVAPORC, DVDE_IVAMONTO AS IVAMONTO, "
    "DVDE_CONSUMO AS CONSUMO, DVDE_CODBAR AS CODBAR FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ? "
    "ORDER BY DVDE_ITEM",
    false,
    false,
    false,
    false};

const OrigenMovimiento kEntradaInventario{
    11,
    'E',
    "Ent No.",
    nullptr,
    "la entrada ",
    "Entrada ",
    "SELECT PREF_PRE, ENTR_NUMERO AS NUMERO, ENTR_FECHA AS FECHA, ENTR_NOMTERC AS NOMBRE, ENTR_IMPTOS AS IVAINC, "
    "ENTR_OBS AS OBS, TERC_NIT, ENTR_USUARIO AS USUARIO, BODE_COD, ENTR_ANULADO AS ANULADO "
    "FROM ENTRADAS WHERE ENTR_ID = ?",
    "SELECT ENDE_ITEM AS ITEM, ARTI_COD, BODE_COD, ENDE_CANT AS CANT, ENDE_UNIDAD AS UNIDAD, ENDE_LOTE AS LOTE, "
    "ENDE_FACTOR AS FACTOR, ENDE_DESC AS DESCR, ENDE_OBS AS OBS, ENDE_IVAPORC AS IVAPORC, ENDE_IVAMONTO AS IVAMONTO, "
    "ENDE_CONSUMO AS CONSUMO, ENDE_CODBAR AS CODBAR, ENDE_COSTO AS COSTO, ENDE_TOTAL AS TOTAL "
    "FROM ENTRADAS_DETALLE WHERE ENTR_ID = ? ORDER BY ENDE_ITEM",
    true,
    false,
    false,
    false};

// The purchase invoice, whose goods enter the stock company as an entry: each line at its unit price less its
// discount, its total with its taxes and its consumption tax as the line's amount, as every stock line holds it;
// the concept ends with the supplier's own invoice number.
const OrigenMovimiento kEntradaCompra{
    21,
    'C',
    "FC No.",
    "NUMPROV",
    "la entrada de la factura de compra ",
    "Entrada de la factura de compra ",
    "SELECT F.PREF_PRE, F.FACO_NUMERO AS NUMERO, F.FACO_FECHA AS FECHA, (SELECT T.TERC_NOM FROM TERCEROS T WHERE "
    "T.TERC_NIT = F.TERC_NIT AND T.TERC_ESTADO = 'S') AS NOMBRE, F.FACO_IMPTOS AS IVAINC, F.FACO_OBS AS OBS, "
    "F.TERC_NIT, F.FACO_USUARIO AS USUARIO, F.BODE_COD, F.FACO_ANULADO AS ANULADO, F.FACO_NUMPROV AS NUMPROV "
    "FROM FACTURAS_COMPRA F WHERE F.FACO_ID = ?",
    "SELECT FCDE_ITEM AS ITEM, ARTI_COD, BODE_COD, FCDE_CANT AS CANT, FCDE_UNIDAD AS UNIDAD, FCDE_LOTE AS LOTE, "
    "FCDE_FACTOR AS FACTOR, FCDE_DESC AS DESCR, FCDE_OBS AS OBS, FCDE_IVAPORC AS IVAPORC, FCDE_IVAMONTO AS IVAMONTO, "
    "FCDE_CONSUMO AS CONSUMO, FCDE_CODBAR AS CODBAR, "
    "FCDE_PRUNIT - COALESCE(FCDE_DTOMONTO, 0) AS COSTO, FCDE_TOTAL AS TOTAL "
    "FROM FACTURAS_COMPRAS_DETALLE WHERE FACO_ID = ? ORDER BY FCDE_ITEM",
    true,
    true,
    false,
    false,
    true};

// The supplier delivery note, whose goods enter the stock company as an entry as the purchase invoice's do: each line
// at its unit cost less its discount with its total; the concept ends with the supplier's own delivery number.
const OrigenMovimiento kEntradaRemisionProveedor{
    22,
    'P',
    "Remisión proveedor No.",
    "NUMPROV",
    "la entrada de la remisión de proveedor ",
    "Entrada de la remisión de proveedor ",
    "SELECT R.PREF_PRE, R.REPR_NUMERO AS NUMERO, R.REPR_FECHA AS FECHA, (SELECT T.TERC_NOM FROM TERCEROS T WHERE "
    "T.TERC_NIT = R.TERC_NIT) AS NOMBRE, R.REPR_IMPTOS AS IVAINC, R.REPR_OBS AS OBS, R.TERC_NIT, "
    "R.REPR_USUARIO AS USUARIO, R.BODE_COD, R.REPR_ANULADO AS ANULADO, R.REPR_NUMPROV AS NUMPROV "
    "FROM REMISION_PROVEEDOR R WHERE R.REPR_ID = ?",
    "SELECT RPVD_ITEM AS ITEM, ARTI_COD, BODE_COD, RPVD_CANT AS CANT, RPVD_UNIDAD AS UNIDAD, RPVD_LOTE AS LOTE, "
    "RPVD_FACTOR AS FACTOR, RPVD_DESC AS DESCR, RPVD_OBS AS OBS, RPVD_IVAPORC AS IVAPORC, RPVD_IVAMONTO AS IVAMONTO, "
    "RPVD_CONSUMO AS CONSUMO, RPVD_CODBAR AS CODBAR, RPVD_PRUNIT - COALESCE(RPVD_DTOMONTO, 0) AS COSTO, "
    "RPVD_TOTAL AS TOTAL FROM REMISION_PROVEEDOR_DET WHERE REPR_ID = ? ORDER BY RPVD_ITEM",
    true,
    false,
    false,
    false};

// Where the copy is written in the stock company: an issue or an entry, its tables, key procedure, one-copy key
// and the procedure that writes its stock ledger there.
struct DestinoMovimiento {
  const char* cabecera;             // SALIDAS
  const char* prefijo;              // SALI: the columns' prefix of the header
  const char* lineas;               // SALIDAS_DETALLE
  const char* linea;                // SADE
  const char* clave;                // SALI_ID
  int tipo;                         // 12
  const char* procedimiento_clave;  // CAMBIE_ID_SALIDA
  const char* restriccion;          // the unique key that holds one copy per source document
  const char* movimientos;          // MUEVA_SALIDA
  int largo_numero;                 // the number's width in the header
};

const DestinoMovimiento kSalidas{"SALIDAS",      "SALI", "SALIDAS_DETALLE",  "SADE",
                                 "SALI_ID",      12,     "CAMBIE_ID_SALIDA", "UQ_SALIDAS_ORIGEN",
                                 "MUEVA_SALIDA", 6};
const DestinoMovimiento kEntradas{"ENTRADAS",      "ENTR", "ENTRADAS_DETALLE",  "ENDE",
                                  "ENTR_ID",       11,     "CAMBIE_ID_ENTRADA", "UQ_ENTRADAS_REFERENCIA",
                                  "MUEVA_ENTRADA", 10};

// "Replica Inv" of one document: read here, then, in one transaction of the stock company, the test for a copy
// made before, the new key, the header, the lines at cost and the stock ledger.
ResultadoCopiaFactura replique_movimiento(const OrigenMovimiento& o, const DestinoMovimiento& d, qlonglong id) {
  ResultadoCopiaFactura r;
  if (o.solo_si_movio) {
    // Only a document that moved stock has goods to copy.
    const QString mov = texto_valor(valor_unico(fdm->Ketrova,
                                                "SELECT FIRST 1 MVAR_CONS FROM MOVIMIENTO_ARTICULO WHERE "
                                                "MVAR_TIPODOC = ? AND MVAR_IDREF = ? ORDER BY MVAR_CONS",
                                                {o.tipo, id}))
                            .trimmed();
    if (mov.isEmpty() || mov == "0") {
      if (o.avisar_sin_movimiento)
        fdm->mostrar_advertencia("La factura no movió inventario: no hay salida que copiar.");
      return r;
    }
  }
  std::vector<Fila> doc, lineas;
  {
    Transaction t(fdm->Ketrova, true);
    doc = leer_filas(t, o.encabezado, {id});
    lineas = leer_filas(t, o.lineas, {id});
  }
  if (doc.empty()) return r;
  const Fila& f = doc.front();
  const QString pref = f.valor("PREF_PRE").toString().trimmed();
  const QString numero = f.valor("NUMERO").toString().trimmed();
  const QString documento = o.nombre + pref + numero;
  if (texto_valor(f.valor("ANULADO")).trimmed() == "S") {
    // A cancelled document moved nothing here: the stock company gets nothing either.
    mostrar(o.titulo + pref + numero + " está anulada: no se copia en la compañía de existencias.");
    return r;
  }
  const std::optional<QString> destino = destino_existencias(documento, o.avisar_sin_compania);
  if (!destino) return r;
  const QString ruta = *destino;

  const QString nombre = f.valor("NOMBRE").toString().trimmed();
  const QDate fecha = f.valor("FECHA").toDate();
  // The warehouse of the copy is the document's own, or that of its first line.
  QVariant bodega = f.valor("BODE_COD");
  if (bodega.toString().trimmed().isEmpty()) bodega = lineas.empty() ? QVariant() : lineas.front().valor("BODE_COD");
  // Costs are this company's, read before the stock company is reached.
  std::vector<std::pair<QVariant, QVariant>> costos;
  for (const Fila& l : lineas) {
    if (o.costos_propios) {
      costos.emplace_back(l.valor("COSTO"), l.valor("TOTAL"));
      continue;
    }
    const Decimal cant = l.valor("CANT").isNull() ? Decimal() : decimal_de(l.valor("CANT"));
    const Decimal costo =
        fdmArt->costo_promedio(l.valor("ARTI_COD").toString().trimmed(), l.valor("UNIDAD").toString().trimmed(), fecha)
            .redondeado(2);
    costos.emplace_back(QVariant::fromValue(costo), QVariant::fromValue((cant * costo).redondeado(2)));
  }
  QString concepto = o.siglas + pref + numero;
  if (o.fin_concepto) concepto += "-" + f.valor(o.fin_concepto).toString().trimmed();

  const QString cab = d.prefijo, lin = d.linea;
  const Copia c = copiar_en(
      ruta, "INV", id, pref + numero, documento, d.restriccion,
      [&](Transaction& t) {
        paso("buscar");
        const QString previa =
            texto_valor(valor_unico(t,
                                    QString("SELECT %1 FROM %2 WHERE %3_TIPOREF = ? AND %3_IDREF = ? AND PREF_PRE = ?")
                                        .arg(d.clave, d.cabecera, cab),
                                    {o.tipo, id, pref}))
                .trimmed();
        if (!previa.isEmpty() && previa != "0") return false;
        paso("clave");
        const qlonglong nuevo = valor_unico(t, QString("EXECUTE PROCEDURE ") + d.procedimiento_clave).toLongLong();
        paso("encabezado");
        ejecutar(t,
                 QString("INSERT INTO %1 (%2, TIDO_COD, PREF_PRE, BODE_COD, %3_NUMERO, %3_FECHA, %3_CONC, %3_REFER, "
                         "%3_IMPTOS, %3_NOMTERC, %3_ANULADO, %3_TRANSMIT, %3_OBS, TERC_NIT, %3_USUARIO, %3_TIPOREF, "
                         "%3_IDREF, NUMOK) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', ?, ?, ?, ?, ?, 'N')")
                     .arg(d.cabecera, d.clave, cab),
                 {nuevo, d.tipo, pref, bodega, numero.right(d.largo_numero), fecha, concepto.left(60),
                  (pref + numero).left(20), f.valor("IVAINC"), nombre.left(60), f.valor("OBS"), f.valor("TERC_NIT"),
                  f.valor("USUARIO"), o.tipo, id});
        Statement linea(t, QString("INSERT INTO %1 (%2, %3_ITEM, ARTI_COD, BODE_COD, %3_CANT, %3_UNIDAD, %3_LOTE, "
                                   "%3_FACTOR, %3_DESC, %3_OBS, %3_IVAPORC, %3_IVAMONTO, %3_CONSUMO, %3_CODBAR, "
                                   "%3_COSTO, %3_TOTAL, %3_ANULADO, %3_TRANSMIT) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')")
                               .arg(d.lineas, d.clave, lin));
        paso("lineas");
        for (size_t i = 0; i < lineas.size(); ++i) {
          const Fila& l = lineas[i];
          const QVariant cant = l.valor("CANT").isNull() ? QVariant::fromValue(Decimal())
                                                         : QVariant::fromValue(decimal_de(l.valor("CANT")));
          linea.bind_todos({nuevo, l.valor("ITEM"), l.valor("ARTI_COD"), l.valor("BODE_COD"), cant, l.valor("UNIDAD"),
                            l.valor("LOTE"), l.valor("FACTOR"), l.valor("DESCR"), l.valor("OBS"), l.valor("IVAPORC"),
                            l.valor("IVAMONTO"), l.valor("CONSUMO"), l.valor("CODBAR"), costos[i].first,
                            costos[i].second});
          linea.ejecutar();
        }
        // The goods move in the stock company's warehouses with the copy.
        paso("movimientos");
        ejecutar(t, QString("EXECUTE PROCEDURE %1(?)").arg(d.movimientos), {nuevo});
        return true;
      },
      o.letra);
  anotar(r, c, ruta);
  if (o.alertas && c == Copia::SinConexion)
    fdm->mostrar_alerta("No se pudo abrir la conexión.");
  else if (o.alertas && c == Copia::Existia)
    fdm->mostrar_alerta("Ya se encontro la entrada.");
  else
    avisar(r, o.titulo + pref + numero);
  return r;
}

}  // namespace

ResultadoCopiaFactura replique_salida_factura(qlonglong id) {
  return replique_movimiento(kSalidaFactura, kSalidas, id);
}

ResultadoCopiaFactura replique_salida_remision(qlonglong id) {
  return replique_movimiento(kSalidaRemision, kSalidas, id);
}

ResultadoCopiaFactura replique_salida_inventario(qlonglong id) {
  return replique_movimiento(kSalidaInventario, kSalidas, id);
}

ResultadoCopiaFactura replique_salida_devolucion_compra(qlonglong id) {
  if (!replica_inventario_activa()) return {};
  return replique_movimiento(kSalidaDevolucionCompra, kSalidas, id);
}

ResultadoCopiaFactura replique_entrada_devolucion(qlonglong id) {
  if (!replica_inventario_activa()) return {};
  return replique_movimiento(kEntradaDevolucion, kEntradas, id);
}

ResultadoCopiaFactura replique_entrada_inventario(qlonglong id) {
  return replique_movimiento(kEntradaInventario, kEntradas, id);
}

ResultadoCopiaFactura replique_entrada_compra(qlonglong id) {
  if (!replica_inventario_activa()) return {};
  return replique_movimiento(kEntradaCompra, kEntradas, id);
}

ResultadoCopiaFactura replique_entrada_remision_proveedor(qlonglong id) {
  if (!replica_inventario_activa()) return {};
  return replique_movimiento(kEntradaRemisionProveedor, kEntradas, id);
}

namespace {

// A document copied whole, header and lines column by column, into the companies of its destination list: the
// sales invoice ("Replica Fac", REPLICA_VENTAS by prefix and point of sale) and the purchase invoice and return
// ("Replica Cmp", "Replica Dev", REPLICA_COMPRAS by prefix).
struct OrigenCopia {
  const char* tabla;          // FACTURAS
  const char* clave;          // FACT_ID
  const char* lineas;         // FACTURAS_DETALLE
  const char* item;           // FADE_ITEM: the lines' order
  const char* numero;         // FACT_NUMERO
  const char* procedimiento;  // the destination's new key: CAMBIE_ID_FACTURA
  const char* restriccion;    // the destination's one-copy key: UQ_FACTURAS_NUMERO
  QChar letra;                // queue letter
  const char* nombre;         // "la factura " in the messages
  const char* titulo;         // "Factura " in the status bar after a copy; nullptr: nothing said after a copy
  // The destinations of a document: company, location, destination prefix, destination point of sale (or NULL).
  const char* destinos;
  bool por_punto_venta;      // the destinations are also chosen by the document's PTVT_ID, which the copy changes
  const char* sin_destinos;  // said when no destination takes the prefix; nullptr: nothing said
};

const OrigenCopia kCopiaFactura{"FACTURAS",
                                "FACT_ID",
                                "FACTURAS_DETALLE",
                                "FADE_ITEM",
                                "FACT_NUMERO",
                                "CAMBIE_ID_FACTURA",
                                "UQ_FACTURAS_NUMERO",
                                'F',
                                "la factura ",
                                "Factura ",
                                "SELECT RPVE_COD, RPVE_SERVIDOR, RPVE_PREFDES, RPVE_PTVTDES FROM REPLICA_VENTAS "
                                "WHERE RPVE_COD > '' AND RPVE_PREF = ? AND RPVE_PTVT = ? ORDER BY RPVE_COD",
                                true,
                                "No hay compañías a las que se copien las facturas de %1 de este punto de venta."};

const char* const kDestinosCompras =
    "SELECT RPCM_COD, RPCM_SERVIDOR, RPCM_PREDDES, CAST(NULL AS INTEGER) FROM REPLICA_COMPRAS "
    "WHERE TRIM(RPCM_COD) > '' AND RPCM_PREF = ? ORDER BY RPCM_COD";

const OrigenCopia kCopiaFacturaCompra{"FACTURAS_COMPRA",
                                      "FACO_ID",
                                      "FACTURAS_COMPRAS_DETALLE",
                                      "FCDE_ITEM",
                                      "FACO_NUMERO",
                                      "CAMBIE_ID_COMPRAS",
                                      "UQ_FACTURAS_COMPRA_NUMERO",
                                      'C',
                                      "la factura de compra ",
                                      nullptr,
                                      kDestinosCompras,
                                      false,
                                      nullptr};

const OrigenCopia kCopiaDevolucionCompra{"DEVOLUCIONES_COMPRAS",
                                         "DVCO_ID",
                                         "DEVOLUCIONES_COMPRAS_DET",
                                         "DVCD_ITEM",
                                         "DVCO_NUMERO",
                                         "CAMBIE_ID_DEVOLPROV",
                                         "UQ_DEVOLUCIONES_COMPRAS_NUMERO",
                                         'd',
                                         "la devolución en compra ",
                                         nullptr,
                                         kDestinosCompras,
                                         false,
                                         nullptr};

// The supplier notes travel without their lines: the copy is the charge or discount in the supplier's account.
const OrigenCopia kCopiaNotaDebitoProveedor{"NOTAS_DEBITO_PROVEEDOR",
                                            "NDPR_ID",
                                            nullptr,
                                            nullptr,
                                            "NDPR_NUMERO",
                                            "CAMBIE_ID_NOTADBPROV",
                                            "UQ_NOTAS_DEBITO_PROVEEDOR_NUM",
                                            'N',
                                            "la nota débito de proveedor ",
                                            "Nota débito de proveedor ",
                                            kDestinosCompras,
                                            false,
                                            nullptr};

const OrigenCopia kCopiaNotaCreditoProveedor{"NOTAS_CREDITO_PROVEEDOR",
                                             "NCPR_ID",
                                             nullptr,
                                             nullptr,
                                             "NCPR_NUMERO",
                                             "CAMBIE_ID_NOTACRPROV",
                                             "UQ_NOTAS_CREDITO_PROVEEDOR_NUM",
                                             'n',
                                             "la nota crédito de proveedor ",
                                             "Nota crédito de proveedor ",
                                             kDestinosCompras,
                                             false,
                                             nullptr};

ResultadoCopiaFactura replique_documento(const OrigenCopia& o, qlonglong id) {
  ResultadoCopiaFactura r;
  std::vector<Fila> doc, lineas;
  {
    Transaction t(fdm->Ketrova, true);
    doc = leer_filas(t, QString("SELECT * FROM %1 WHERE %2 = ?").arg(o.tabla, o.clave), {id});
    if (o.lineas)
      lineas = leer_filas(t, QString("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3").arg(o.lineas, o.clave, o.item), {id});
  }
  if (doc.empty()) return r;
  const QString pref = doc.front().valor("PREF_PRE").toString().trimmed();
  const QString numero = doc.front().valor(o.numero).toString().trimmed();
  QVariantList filtro{pref};
  if (o.por_punto_venta) filtro << doc.front().valor("PTVT_ID");
  const auto destinos = filas(fdm->Ketrova, o.destinos, filtro);
  if (destinos.empty() && o.sin_destinos) fdm->mostrar_advertencia(QString(o.sin_destinos).arg(pref));
  for (const auto& d : destinos) {
    const QString cia = d[0].toString().trimmed();
    const QString prefdes = d[2].toString().trimmed();
    QString ruta;
    try {
      ruta = ruta_replica(d[1].toString(), cia, "/");
    } catch (const DbError& e) {
      encolar(id, pref + numero, cia, d[1].toString().trimmed(), o.letra);
      mostrar(e.mensaje());
      r.encoladas << d[1].toString().trimmed();
      continue;
    }
    const Copia c = copiar_en(
        ruta, cia, id, pref + numero, o.nombre + pref + numero, o.restriccion,
        [&](Transaction& t) {
          paso("buscar");
          // The copy is stored under the destination's prefix: that is where a copy made before stands.
          const QVariant previa =
              valor_unico(t, QString("SELECT %1 FROM %2 WHERE PREF_PRE = ? AND %3 = ?").arg(o.clave, o.tabla, o.numero),
                          {prefdes, numero});
          if (!previa.isNull() && previa.toLongLong() != 0) return false;
          paso("clave");
          const QVariant nuevo = valor_unico(t, QString("EXECUTE PROCEDURE ") + o.procedimiento);
          Fila cab = doc.front();
          cab.poner(o.clave, nuevo);
          cab.poner("PREF_PRE", prefdes);
          if (o.por_punto_venta) cab.poner("PTVT_ID", d[3]);
          paso("encabezado");
          insertar(t, o.tabla, {cab}, columnas_destino(t, o.tabla));
          if (!o.lineas) return true;
          std::vector<Fila> copia = lineas;
          for (Fila& l : copia) l.poner(o.clave, nuevo);
          paso("lineas");
          insertar(t, o.lineas, copia, columnas_destino(t, o.lineas));
          return true;
        },
        o.letra);
    anotar(r, c, ruta);
  }
  if (o.titulo) avisar(r, o.titulo + pref + numero);
  return r;
}

}  // namespace

ResultadoCopiaFactura replique_factura(qlonglong id) { return replique_documento(kCopiaFactura, id); }

ResultadoCopiaFactura replique_factura_compra(qlonglong id) { return replique_documento(kCopiaFacturaCompra, id); }

ResultadoCopiaFactura replique_devolucion_compra(qlonglong id) {
  return replique_documento(kCopiaDevolucionCompra, id);
}

ResultadoCopiaFactura replique_nota_debito_proveedor(qlonglong id) {
  return replique_documento(kCopiaNotaDebitoProveedor, id);
}

ResultadoCopiaFactura replique_nota_credito_proveedor(qlonglong id) {
  return replique_documento(kCopiaNotaCreditoProveedor, id);
}

bool valor_compania_existencias_valido(const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return false;
  if (!c.contains(':')) return QRegularExpression("^[A-Za-z0-9_-]+$").match(c).hasMatch();
  if (c.contains("..")) return false;
  for (const QChar ch : c)
    if (ch.isSpace() || ch.category() == QChar::Other_Control) return false;
  return true;
}

QString tercero_replica_orden() {
  return fdm
      ->configuracion("COMPRAS", "ORDENES", "TERCERO PARA REPLICAR ORDEN DE COMPRA COMO PEDIDO EN COMPANIA RELACIONADA")
      .trimmed();
}

QStringList servidores_relacionada(const QString& nit) {
  QStringList r;
  if (nit.trimmed().isEmpty()) return r;
  for (const auto& f : filas(fdm->Ketrova,
                             "SELECT TRIM(PROV_SERVIDOR) FROM PROVEEDORES WHERE TERC_NIT = ? AND "
                             "TRIM(COALESCE(PROV_SERVIDOR, '')) > ''",
                             {nit.trimmed()}))
    r << f[0].toString();
  return r;
}

namespace {

// The queue's company code of a related company's location: the REPLICA_COMPANIA row whose database it is; empty
// when none is.
QString compania_de_servidor(const QString& servidor) {
  for (const auto& f : filas(fdm->Ketrova, "SELECT RPCO_COD, RPCO_SERVIDOR FROM REPLICA_COMPANIA ORDER BY RPCO_COD")) {
    try {
      if (ruta_replica(f[1].toString().trimmed(), f[0].toString().trimmed(), "/") == servidor)
        return f[0].toString().trimmed();
    } catch (const DbError&) {
    }
  }
  return {};
}

// The purchase order's queue key: prefix and number.
QString clave_orden(qlonglong id) {
  const auto f = filas(fdm->Ketrova, "SELECT PREF_PRE, ORDC_NUMERO FROM ORDENES_COMPRA WHERE ORDC_ID = ?", {id});
  return f.empty() ? QString() : f.front()[0].toString().trimmed() + f.front()[1].toString().trimmed();
}

// The location is one of the related company's (said otherwise): its password goes to no other host.
bool servidor_relacionada_valido(const QString& servidor) {
  if (servidores_relacionada(tercero_replica_orden()).contains(servidor)) return true;
  if (servidor.trimmed().isEmpty()) {
    mostrar("El proveedor " + tercero_replica_orden() +
            " no tiene la ubicación de la base de datos de la compañía relacionada (PROV_SERVIDOR): no se conecta.");
    return false;
  }
  mostrar("\"" + servidor + "\" no es una ubicación de la compañía relacionada (PROV_SERVIDOR del proveedor " +
          tercero_replica_orden() + "): no se conecta.");
  return false;
}

}  // namespace

std::optional<ListasRelacionada> conecte_relacionada(qlonglong id_orden, const QString& servidor) {
  if (!servidor_relacionada_valido(servidor)) return std::nullopt;
  Attachment& con = fdm->ConReplica;
  ListasRelacionada r;
  try {
    conectar(con, servidor, cuenta_replica());
    Transaction t(con, true);
    for (const auto& f : filas(t, "SELECT PREF_PRE FROM PREFIJOS WHERE TIDO_COD = 34 ORDER BY PREF_PRE"))
      r.prefijos << f[0].toString().trimmed();
    for (const auto& f : filas(t, "SELECT PTVT_ID, PTVT_NOM, BODE_COD FROM PUNTO_VENTA ORDER BY PTVT_ID"))
      r.puntos.push_back({f[0].toInt(), f[1].toString().trimmed(), f[2].toString().trimmed()});
  } catch (const std::exception& e) {
    anotar_error("No se pudo entablar la conexión con " + servidor + ": " + texto_error(e));
    desconectar(con);
    encolar(id_orden, clave_orden(id_orden), compania_de_servidor(servidor), servidor, 'O');
    mostrar("No se pudo entablar la conexión con " + servidor);
    return std::nullopt;
  }
  desconectar(con);
  return r;
}

ResultadoCopiaFactura replique_orden_como_pedido(qlonglong id_orden, const PedidoRelacionada& p) {
  ResultadoCopiaFactura r;
  if (!servidor_relacionada_valido(p.servidor)) return r;
  std::vector<Fila> orden, lineas;
  QVariant vendedor;
  {
    Transaction t(fdm->Ketrova, true);
    orden = leer_filas(t, "SELECT * FROM ORDENES_COMPRA WHERE ORDC_ID = ?", {id_orden});
    lineas = leer_filas(t, "SELECT * FROM ORDENES_COMPRA_DETALLE WHERE ORDC_ID = ? ORDER BY OCDE_ITEM", {id_orden});
    if (!orden.empty())
      vendedor = valor_unico(t, "SELECT FIRST 1 VEND_COD FROM CLIENTES WHERE TERC_NIT = ?",
                             {orden.front().valor("TERC_NIT").toString().trimmed()});
  }
  if (orden.empty()) return r;
  const Fila& o = orden.front();
  const QString clave = o.valor("PREF_PRE").toString().trimmed() + o.valor("ORDC_NUMERO").toString().trimmed();
  const QString pedido = p.prefijo + " " + p.numero;
  // Every column the customer order takes; those it leaves empty are not written.
  Fila cab;
  auto poner = [](Fila& f, const char* c, const QVariant& v) {
    f.columnas << c;
    f.valores << v;
    f.montos << false;
  };
  const QString validez = fdm->configuracion("FACTURACION", "PEDIDOS", "DIAS DE VALIDEZ").trimmed();
  poner(cab, "PEDI_ID", {});
  poner(cab, "TIDO_COD", 34);
  poner(cab, "PREF_PRE", p.prefijo);
  poner(cab, "PEDI_NUMERO", p.numero);
  poner(cab, "PTVT_ID", p.punto.id);
  poner(cab, "PEDI_FECHA", o.valor("ORDC_FECHA"));
  poner(cab, "PEDI_IVAINC", o.valor("ORDC_IMPTOS"));
  poner(cab, "TERC_NIT", fdm->principal().nit_compania);
  poner(cab, "PEDI_NOMTERC", fdm->principal().nombre_compania);
  poner(cab, "VEND_COD", vendedor.isNull() ? QVariant(0) : vendedor);
  poner(cab, "PEDI_VALIDEZ", validez.isEmpty() ? QVariant() : QVariant(validez.toInt()));
  const std::pair<const char*, const char*> copiadas[] = {
      {"PEDI_OBS", "ORDC_OBS"},           {"PEDI_USUARIO", "ORDC_USUARIO"},     {"PEDI_DTOPOR", "ORDC_DTOPORC"},
      {"PEDI_DTOMONTO", "ORDC_DTOMONTO"}, {"PEDI_ADICIONAL", "ORDC_ADICIONAL"}, {"PEDI_IVAMONTO", "ORDC_IVAMONTO"},
      {"PEDI_EXTRA", "ORDC_EXTRA"},       {"PEDI_TOTAL", "ORDC_TOTAL"}};
  for (const auto& [destino, origen] : copiadas) poner(cab, destino, o.valor(origen));
  for (const char* c : {"PEDI_ANULADO", "PEDI_TRANSMIT", "NUMOK"}) poner(cab, c, "N");
  std::vector<Fila> detalle;
  const std::pair<const char*, const char*> de_linea[] = {
      {"PEDE_ITEM", "OCDE_ITEM"},         {"ARTI_COD", "ARTI_COD"},         {"PEDE_CODBAR", "OCDE_CODBAR"},
      {"PEDE_DESC", "OCDE_DESC"},         {"PEDE_CANT", "OCDE_CANT"},       {"PEDE_UNIDAD", "OCDE_UNIDAD"},
      {"PEDE_FACTOR", "OCDE_FACTOR"},     {"PEDE_PRUNIT", "OCDE_PRUNIT"},   {"PEDE_DTOPORC", "OCDE_DTOPORC"},
      {"PEDE_DTOMONTO", "OCDE_DTOMONTO"}, {"PEDE_IVAPORC", "OCDE_IVAPORC"}, {"PEDE_CONSUMO", "OCDE_CONSUMO"},
      {"PEDE_TOTAL", "OCDE_TOTAL"}};
  for (const Fila& l : lineas) {
    Fila d;
    poner(d, "PEDI_ID", {});
    for (const auto& [destino, origen] : de_linea) poner(d, destino, l.valor(origen));
    poner(d, "BODE_COD", p.punto.bodega);
    // The order's VAT amount is copied, the lines' is left empty (not the column's 0).
    poner(d, "PEDE_IVAMONTO", {});
    poner(d, "PEDE_ANULADO", "N");
    poner(d, "PEDE_TRANSMIT", "N");
    detalle.push_back(std::move(d));
  }
  bool repetido = false;
  const Copia c = copiar_en(
      p.servidor, compania_de_servidor(p.servidor), id_orden, clave, "el pedido " + pedido, "UQ_PEDIDOS_NUMERO",
      [&](Transaction& t) {
        paso("buscar");
        if (!valor_unico(t, "SELECT PEDI_ID FROM PEDIDOS WHERE TIDO_COD = 34 AND PREF_PRE = ? AND PEDI_NUMERO = ?",
                         {p.prefijo, p.numero})
                 .isNull())
          return false;
        paso("clave");
        const QVariant nuevo = valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_PEDIDO");
        cab.poner("PEDI_ID", nuevo);
        paso("encabezado");
        insertar(t, "PEDIDOS", {cab}, columnas_destino(t, "PEDIDOS"));
        for (Fila& d : detalle) d.poner("PEDI_ID", nuevo);
        paso("lineas");
        insertar(t, "PEDIDOS_DETALLE", detalle, columnas_destino(t, "PEDIDOS_DETALLE"));
        return true;
      },
      'O');
  // A number used before (here or by another desk at the same moment) is another order's: nothing is written.
  repetido = c == Copia::Existia;
  if (repetido)
    mostrar("El pedido " + pedido + " ya existe en la compañía relacionada: no se escribió el pedido de la orden " +
            clave + ".");
  else
    anotar(r, c, p.servidor);
  return r;
}

}  // namespace kv
