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
#include "platform/registro_errores.h"

namespace kv {

std::function<void(const char* paso)> antes_de_paso_copia;

namespace {

void paso_replica_documento(const char* nombre) {
  if (antes_de_paso_copia) antes_de_paso_copia(nombre);
}

// A server that does not answer is given up after this long: the cashier waits at the desk.
constexpr int kEsperaServidorReplicaDocumento = 8;
// Firebird's "violation of PRIMARY or UNIQUE KEY constraint".
constexpr intptr_t kClaveDuplicada = 335544665;

// The destination's key that holds one copy per source document: a violation of it means another desk made the
// copy between our test and our insert; any other key refused is a real failure.
bool copia_ya_hecha(const DbError* e, const char* restriccion) {
  return e && e->tiene_codigo(kClaveDuplicada) && e->mensaje().contains(restriccion, Qt::CaseInsensitive);
}

void anotar_error_replica_documento(const QString& texto) {
  if (auto dir = directorio_instalacion()) registrar_error(*dir, fdm->usuario, texto, QDateTime::currentDateTime());
}

QString texto_error_replica_documento(const std::exception& e) {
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
  o.espera_segundos = kEsperaServidorReplicaDocumento;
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
enum class Copia { Hecha, Existia, Encolada };

template <typename Trabajo>
Copia copiar_en(const QString& ruta, const QString& compania, qlonglong id, const QString& clave,
                const QString& documento, const char* restriccion, Trabajo&& trabajo, QChar letra = 'F') {
  Attachment& con = fdm->ConReplica;
  const CuentaReplica cuenta = cuenta_replica();
  try {
    paso_replica_documento("conectar");
    conectar(con, ruta, cuenta);
  } catch (const std::exception& e) {
    anotar_error_replica_documento("No se pudo entablar la conexión con " + ruta + ": " +
                                   texto_error_replica_documento(e));
    desconectar(con);
    encolar(id, clave, compania, ruta, letra);
    mostrar("No se pudo entablar la conexión con " + ruta);
    return Copia::Encolada;
  }
  Copia r = Copia::Hecha;
  try {
    Transaction t(con);
    if (trabajo(t)) {
      paso_replica_documento("confirmar");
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
      const QString m = texto_error_replica_documento(e);
      anotar_error_replica_documento("No se pudo copiar " + documento + " en " + ruta + ": " + m);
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

// What the status bar says after a copy.
void avisar(const ResultadoCopiaFactura& r, const QString& documento) {
  QStringList partes;
  if (!r.copiadas.isEmpty()) partes << "copiada en " + r.copiadas.join(", ");
  if (!r.existentes.isEmpty()) partes << "ya estaba copiada en " + r.existentes.join(", ");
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

// A sales document whose stock issue is copied: how its header and lines are read (under the column
// names) and how the issue names it.
struct OrigenSalida {
  int tipo;                // 31 invoice, 32 delivery note
  QChar letra;             // queue letter
  const char* siglas;      // "FV No." / "RV No." in SALI_CONC
  const char* nombre;      // "la factura" / "la remisión" in the messages
  const char* titulo;      // "Salida de la factura" / "Salida de la remisión" in the status bar
  const char* encabezado;  // ID, PREF_PRE, NUMERO, FECHA, NOMBRE, IVAINC, OBS, TERC_NIT, USUARIO, BODE_COD
  const char* lineas;      // ITEM, ARTI_COD, BODE_COD, CANT, UNIDAD, LOTE, FACTOR, DESC, OBS, IVAPORC, IVAMONTO,
                           // CONSUMO, CODBAR
  bool avisar_sin_movimiento;
};

const OrigenSalida kSalidaFactura{
    31,
    'F',
    "FV No.",
    "la factura ",
    "Salida de la factura ",
    "SELECT FACT_ID, PREF_PRE, FACT_NUMERO AS NUMERO, FACT_FECHA AS FECHA, FACT_NOMCLIENTE AS NOMBRE, "
    "FACT_IVAINC AS IVAINC, FACT_OBS AS OBS, TERC_NIT, FACT_USUARIO AS USUARIO, CAST(NULL AS VARCHAR(2)) AS BODE_COD "
    "FROM FACTURAS WHERE FACT_ID = ?",
    "SELECT FADE_ITEM AS ITEM, ARTI_COD, BODE_COD, FADE_CANT AS CANT, FADE_UNIDAD AS UNIDAD, FADE_LOTE AS LOTE, "
    "FADE_FACTOR AS FACTOR, FADE_DESC AS DESCR, FADE_OBS AS OBS, FADE_IVAPORC AS IVAPORC, FADE_IVAMONTO AS IVAMONTO, "
    "FADE_CONSUMO AS CONSUMO, FADE_CODBAR AS CODBAR FROM FACTURAS_DETALLE WHERE FACT_ID = ? ORDER BY FADE_ITEM",
    true};

const OrigenSalida kSalidaRemision{
    32,
    'R',
    "RV No.",
    "la remisión ",
    "Salida de la remisión ",
    "SELECT REVT_ID, PREF_PRE, REVT_NUMERO AS NUMERO, REVT_FECHA AS FECHA, REVT_NOMCLIENTE AS NOMBRE, "
    "REVT_IVAINC AS IVAINC, REVT_OBS AS OBS, TERC_NIT, REVT_USUARIO AS USUARIO, BODE_COD "
    "FROM REMISIONES_VENTA WHERE REVT_ID = ?",
    "SELECT RVDE_ITEM AS ITEM, ARTI_COD, BODE_COD, RVDE_CANT AS CANT, RVDE_UNIDAD AS UNIDAD, RVDE_LOTE AS LOTE, "
    "RVDE_FACTOR AS FACTOR, RVDE_DESC AS DESCR, RVDE_OBS AS OBS, RVDE_IVAPORC AS IVAPORC, RVDE_IVAMONTO AS IVAMONTO, "
    "RVDE_CONSUMO AS CONSUMO, RVDE_CODBAR AS CODBAR FROM REMISIONES_VENTA_DETALLE WHERE REVT_ID = ? ORDER BY RVDE_ITEM",
    false};

ResultadoCopiaFactura replique_salida(const OrigenSalida& o, qlonglong id) {
  ResultadoCopiaFactura r;
  // Only a document that moved stock has an issue to copy.
  const QString mov = texto_valor(valor_unico(fdm->Ketrova,
                                              "SELECT FIRST 1 MVAR_CONS FROM MOVIMIENTO_ARTICULO WHERE "
                                              "MVAR_TIPODOC = ? AND MVAR_IDREF = ? ORDER BY MVAR_CONS",
                                              {o.tipo, id}))
                          .trimmed();
  if (mov.isEmpty() || mov == "0") {
    if (o.avisar_sin_movimiento) fdm->mostrar_advertencia("La factura no movió inventario: no hay salida que copiar.");
    return r;
  }
  const QString codigo = fdm->configuracion("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS");
  if (codigo.trimmed().isEmpty()) {
    fdm->mostrar_advertencia("No está configurada la compañía de existencias (CODIGO COMPANIA CONSULTA EXISTENCIAS).");
    return r;
  }
  const std::optional<QString> destino = ruta_existencias(codigo);
  if (!destino) return r;
  const QString ruta = *destino;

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
  const QString nombre = f.valor("NOMBRE").toString().trimmed();
  const QDate fecha = f.valor("FECHA").toDate();
  // The warehouse of the issue is the document's own, or that of its first line.
  QVariant bodega = f.valor("BODE_COD");
  if (bodega.toString().trimmed().isEmpty()) bodega = lineas.empty() ? QVariant() : lineas.front().valor("BODE_COD");
  // Costs are this company's, read before the stock company is reached.
  std::vector<Decimal> costos;
  for (const Fila& l : lineas)
    costos.push_back(fdmArt->costo_promedio(l.valor("ARTI_COD").toString().trimmed(),
                                            l.valor("UNIDAD").toString().trimmed(), fecha));

  const QString documento = QString("la salida de ") + o.nombre + pref + numero;
  const Copia c = copiar_en(
      ruta, "INV", id, pref + numero, documento, "UQ_SALIDAS_ORIGEN",
      [&](Transaction& t) {
        paso_replica_documento("buscar");
        const QVariant previa =
            valor_unico(t, "SELECT SALI_ID FROM SALIDAS WHERE SALI_TIPOREF = ? AND SALI_IDREF = ? AND PREF_PRE = ?",
                        {o.tipo, id, pref});
        if (!previa.isNull() && previa.toLongLong() != 0) return false;
        paso_replica_documento("clave");
        const qlonglong sali = valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_SALIDA").toLongLong();
        paso_replica_documento("encabezado");
        ejecutar(t,
                 "INSERT INTO SALIDAS (SALI_ID, TIDO_COD, PREF_PRE, BODE_COD, SALI_NUMERO, SALI_FECHA, SALI_CONC, "
                 "SALI_REFER, SALI_IMPTOS, SALI_NOMTERC, SALI_ANULADO, SALI_TRANSMIT, SALI_OBS, TERC_NIT, "
                 "SALI_USUARIO, SALI_TIPOREF, SALI_IDREF, NUMOK) "
                 "VALUES (?, 12, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', ?, ?, ?, ?, ?, 'N')",
                 {sali, pref, bodega, numero.right(6), fecha, (o.siglas + pref + numero + "-" + nombre).left(60),
                  (pref + numero).left(20), f.valor("IVAINC"), nombre.left(60), f.valor("OBS"), f.valor("TERC_NIT"),
                  f.valor("USUARIO"), o.tipo, id});
        Statement linea(t,
                        "INSERT INTO SALIDAS_DETALLE (SALI_ID, SADE_ITEM, ARTI_COD, BODE_COD, SADE_CANT, SADE_UNIDAD, "
                        "SADE_LOTE, SADE_FACTOR, SADE_DESC, SADE_OBS, SADE_IVAPORC, SADE_IVAMONTO, SADE_CONSUMO, "
                        "SADE_CODBAR, SADE_COSTO, SADE_TOTAL, SADE_ANULADO, SADE_TRANSMIT) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')");
        paso_replica_documento("lineas");
        for (size_t i = 0; i < lineas.size(); ++i) {
          const Fila& l = lineas[i];
          const Decimal cant = l.valor("CANT").isNull() ? Decimal() : decimal_de(l.valor("CANT"));
          const Decimal costo = costos[i].redondeado(2);
          linea.bind_todos({sali, l.valor("ITEM"), l.valor("ARTI_COD"), l.valor("BODE_COD"), QVariant::fromValue(cant),
                            l.valor("UNIDAD"), l.valor("LOTE"), l.valor("FACTOR"), l.valor("DESCR"), l.valor("OBS"),
                            l.valor("IVAPORC"), l.valor("IVAMONTO"), l.valor("CONSUMO"), l.valor("CODBAR"),
                            QVariant::fromValue(costo), QVariant::fromValue((cant * costo).redondeado(2))});
          linea.ejecutar();
        }
        // The goods leave the stock company's warehouses with the issue.
        paso_replica_documento("movimientos");
        ejecutar(t, "EXECUTE PROCEDURE MUEVA_SALIDA(?)", {sali});
        return true;
      },
      o.letra);
  anotar(r, c, ruta);
  avisar(r, o.titulo + pref + numero);
  return r;
}

}  // namespace

ResultadoCopiaFactura replique_salida_factura(qlonglong id) { return replique_salida(kSalidaFactura, id); }

ResultadoCopiaFactura replique_salida_remision(qlonglong id) { return replique_salida(kSalidaRemision, id); }

ResultadoCopiaFactura replique_factura(qlonglong id) {
  ResultadoCopiaFactura r;
  std::vector<Fila> fac, lineas;
  {
    Transaction t(fdm->Ketrova, true);
    fac = leer_filas(t, "SELECT * FROM FACTURAS WHERE FACT_ID = ?", {id});
    lineas = leer_filas(t, "SELECT * FROM FACTURAS_DETALLE WHERE FACT_ID = ? ORDER BY FADE_ITEM", {id});
  }
  if (fac.empty()) return r;
  const QString pref = fac.front().valor("PREF_PRE").toString().trimmed();
  const QString numero = fac.front().valor("FACT_NUMERO").toString().trimmed();
  const QVariant ptvt = fac.front().valor("PTVT_ID");
  const auto destinos = filas(fdm->Ketrova,
                              "SELECT RPVE_COD, RPVE_SERVIDOR, RPVE_PREFDES, RPVE_PTVTDES FROM REPLICA_VENTAS "
                              "WHERE RPVE_COD > '' AND RPVE_PREF = ? AND RPVE_PTVT = ? ORDER BY RPVE_COD",
                              {pref, ptvt});
  if (destinos.empty())
    fdm->mostrar_advertencia("No hay compañías a las que se copien las facturas de " + pref +
                             " de este punto de venta.");
  for (const auto& d : destinos) {
    const QString cia = d[0].toString().trimmed();
    const QString prefdes = d[2].toString().trimmed();
    QString ruta;
    try {
      ruta = ruta_replica(d[1].toString(), cia, "/");
    } catch (const DbError& e) {
      encolar(id, pref + numero, cia, d[1].toString().trimmed());
      mostrar(e.mensaje());
      r.encoladas << d[1].toString().trimmed();
      continue;
    }
    const Copia c = copiar_en(
        ruta, cia, id, pref + numero, "la factura " + pref + numero, "UQ_FACTURAS_NUMERO", [&](Transaction& t) {
          paso_replica_documento("buscar");
          // The copy is stored under the destination's prefix: that is where a copy made before stands.
          const QVariant previa =
              valor_unico(t, "SELECT FACT_ID FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?", {prefdes, numero});
          if (!previa.isNull() && previa.toLongLong() != 0) return false;
          paso_replica_documento("clave");
          const QVariant nuevo = valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_FACTURA");
          Fila cab = fac.front();
          cab.poner("FACT_ID", nuevo);
          cab.poner("PREF_PRE", prefdes);
          cab.poner("PTVT_ID", d[3]);
          paso_replica_documento("encabezado");
          insertar(t, "FACTURAS", {cab}, columnas_destino(t, "FACTURAS"));
          std::vector<Fila> copia = lineas;
          for (Fila& l : copia) l.poner("FACT_ID", nuevo);
          paso_replica_documento("lineas");
          insertar(t, "FACTURAS_DETALLE", copia, columnas_destino(t, "FACTURAS_DETALLE"));
          return true;
        });
    anotar(r, c, ruta);
  }
  avisar(r, "Factura " + pref + numero);
  return r;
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

ResultadoCopiaFactura replique_entrada_devolucion(qlonglong id) {
  ResultadoCopiaFactura r;
  if (!replica_inventario_activa()) return r;
  const QString codigo =
      fdm->configuracion("INVENTARIO", "EXISTENCIAS", "CODIGO COMPANIA CONSULTA EXISTENCIAS").trimmed();
  if (codigo.isEmpty()) return r;
  if (!valor_compania_existencias_valido(codigo)) {
    mostrar("La compañía de existencias \"" + codigo +
            "\" (INVENTARIO / EXISTENCIAS \"CODIGO COMPANIA CONSULTA EXISTENCIAS\") no es un código de compañía ni "
            "una ubicación de base de datos: no se copió la devolución.");
    return r;
  }
  const std::optional<QString> destino = ruta_existencias(codigo);
  if (!destino) return r;
  const QString ruta = *destino;

  std::vector<Fila> doc, lineas;
  {
    Transaction t(fdm->Ketrova, true);
    doc = leer_filas(t,
                     "SELECT PREF_PRE, DEVT_NUMERO, DEVT_FECHA, COALESCE(NULLIF(TRIM(DEVT_NOMTERC), ''), "
                     "DEVT_NOMCLIENTE) AS NOMBRE, DEVT_IVAINC, DEVT_OBS, TERC_NIT, DEVT_USUARIO, BODE_COD "
                     "FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = ?",
                     {id});
    lineas = leer_filas(t,
                        "SELECT DVDE_ITEM, ARTI_COD, BODE_COD, DVDE_CANT, DVDE_UNIDAD, DVDE_LOTE, DVDE_FACTOR, "
                        "DVDE_DESC, DVDE_OBS, DVDE_IVAPORC, DVDE_IVAMONTO, DVDE_CONSUMO, DVDE_CODBAR "
                        "FROM DEVOLUCIONES_VENTAS_DETALLE WHERE DEVT_ID = ? ORDER BY DVDE_ITEM",
                        {id});
  }
  if (doc.empty()) return r;
  const Fila& f = doc.front();
  const QString pref = f.valor("PREF_PRE").toString().trimmed();
  const QString numero = f.valor("DEVT_NUMERO").toString().trimmed();
  const QString nombre = f.valor("NOMBRE").toString().trimmed();
  const QDate fecha = f.valor("DEVT_FECHA").toDate();
  // Costs are this company's, read before the stock company is reached.
  std::vector<Decimal> costos;
  for (const Fila& l : lineas)
    costos.push_back(fdmArt->costo_promedio(l.valor("ARTI_COD").toString().trimmed(),
                                            l.valor("DVDE_UNIDAD").toString().trimmed(), fecha));

  const Copia c = copiar_en(
      ruta, "INV", id, pref + numero, "la entrada de la devolución " + pref + numero, "UQ_ENTRADAS_REFERENCIA",
      [&](Transaction& t) {
        paso_replica_documento("buscar");
        const QString previa = texto_valor(valor_unico(t,
                                                       "SELECT ENTR_ID FROM ENTRADAS WHERE ENTR_TIPOREF = 33 AND "
                                                       "ENTR_IDREF = ? AND PREF_PRE = ?",
                                                       {id, pref}))
                                   .trimmed();
        if (!previa.isEmpty() && previa != "0") return false;
        paso_replica_documento("clave");
        const qlonglong entr = valor_unico(t, "EXECUTE PROCEDURE CAMBIE_ID_ENTRADA").toLongLong();
        paso_replica_documento("encabezado");
        ejecutar(t,
                 "INSERT INTO ENTRADAS (ENTR_ID, TIDO_COD, PREF_PRE, BODE_COD, ENTR_NUMERO, ENTR_FECHA, ENTR_CONC, "
                 "ENTR_REFER, ENTR_IMPTOS, ENTR_NOMTERC, ENTR_ANULADO, ENTR_TRANSMIT, NUMOK, ENTR_OBS, TERC_NIT, "
                 "ENTR_USUARIO, ENTR_TIPOREF, ENTR_IDREF) "
                 "VALUES (?, 11, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'N', ?, ?, ?, 33, ?)",
                 {entr, pref, f.valor("BODE_COD"), numero, fecha, ("DV No." + pref + numero + "-" + nombre).left(60),
                  (pref + numero).left(20), f.valor("DEVT_IVAINC"), nombre.left(60), f.valor("DEVT_OBS"),
                  f.valor("TERC_NIT"), f.valor("DEVT_USUARIO"), id});
        Statement linea(t,
                        "INSERT INTO ENTRADAS_DETALLE (ENTR_ID, ENDE_ITEM, ARTI_COD, BODE_COD, ENDE_CANT, ENDE_UNIDAD, "
                        "ENDE_LOTE, ENDE_FACTOR, ENDE_DESC, ENDE_OBS, ENDE_IVAPORC, ENDE_IVAMONTO, ENDE_CONSUMO, "
                        "ENDE_CODBAR, ENDE_COSTO, ENDE_TOTAL, ENDE_ANULADO, ENDE_TRANSMIT) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N')");
        paso_replica_documento("lineas");
        for (size_t i = 0; i < lineas.size(); ++i) {
          const Fila& l = lineas[i];
          const Decimal cant = l.valor("DVDE_CANT").isNull() ? Decimal() : decimal_de(l.valor("DVDE_CANT"));
          const Decimal costo = costos[i].redondeado(2);
          linea.bind_todos({entr, l.valor("DVDE_ITEM"), l.valor("ARTI_COD"), l.valor("BODE_COD"),
                            QVariant::fromValue(cant), l.valor("DVDE_UNIDAD"), l.valor("DVDE_LOTE"),
                            l.valor("DVDE_FACTOR"), l.valor("DVDE_DESC"), l.valor("DVDE_OBS"), l.valor("DVDE_IVAPORC"),
                            l.valor("DVDE_IVAMONTO"), l.valor("DVDE_CONSUMO"), l.valor("DVDE_CODBAR"),
                            QVariant::fromValue(costo), QVariant::fromValue((cant * costo).redondeado(2))});
          linea.ejecutar();
        }
        return true;
      },
      'D');
  anotar(r, c, ruta);
  avisar(r, "Entrada de la devolución " + pref + numero);
  return r;
}

}  // namespace kv
