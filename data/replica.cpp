#include "data/replica.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <list>
#include <memory>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/errores.h"
#include "data/secretos_conf.h"
#include "platform/dialogos.h"
#include "platform/secretos.h"

namespace kv {

namespace {

const char* const kInventarioReplica = "INVENTARIO";
const char* const kArticulosReplica = "ARTICULOS";
// A server that does not answer is given up after this long: the user waits at the desk.
constexpr int kEsperaServidorReplica = 8;

bool con_valor_replica(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty(); }

// One "UPDATE ARTICULO SET ..." whose columns come from a fixed list, each with its value as a parameter.
class Actualizacion {
 public:
  explicit Actualizacion(const QVariantMap& fila) : fila_(fila) {}
  // The column always goes.
  Actualizacion& columna(const char* nombre) {
    cols_ << QString(nombre) + " = ?";
    valores_ << fila_.value(nombre);
    return *this;
  }
  // The column goes only when the row has a value for it.
  Actualizacion& si_tiene(const char* nombre) {
    if (con_valor_replica(fila_.value(nombre))) columna(nombre);
    return *this;
  }
  void ejecutar(Transaction& t) const {
    QVariantList v = valores_;
    v << fila_.value("ARTI_COD");
    kv::ejecutar(t, "UPDATE ARTICULO SET " + cols_.join(", ") + " WHERE ARTI_COD = ?", v);
  }

 private:
  const QVariantMap& fila_;
  QStringList cols_;
  QVariantList valores_;
};

// The attachments to the other companies stay open for the process: opening an encrypted server attachment
// costs far more than the statements a save sends. Keyed by database and user; the password is kept to
// notice a changed one. They are closed when the session's data module goes away.
class ConexionesReplica {
 public:
  struct Conexion {
    QString ruta, usuario, clave;
    std::unique_ptr<Attachment> att = std::make_unique<Attachment>();
  };

  // The open attachment of the company, or a new one; `reusada` says whether it was open before.
  Attachment& de(const CompaniaReplica& destino, const CuentaReplica& cuenta, bool& reusada) {
    del_dueno_actual();
    const QString ruta = ruta_replica(destino.servidor, destino.codigo, fdm->principal().separador);
    for (auto it = conexiones_.begin(); it != conexiones_.end(); ++it) {
      if (it->ruta != ruta || it->usuario != cuenta.usuario) continue;
      if (it->clave == cuenta.clave && it->att->conectado()) {
        conexiones_.splice(conexiones_.begin(), conexiones_, it);  // most recently used first
        reusada = true;
        return *conexiones_.front().att;
      }
      cerrar(it);
      break;
    }
    reusada = false;
    Conexion c{ruta, cuenta.usuario, cuenta.clave};
    conectar_replica(*c.att, destino, cuenta);
    conexiones_.push_front(std::move(c));
    while (conexiones_.size() > kMaximo) cerrar(std::prev(conexiones_.end()));
    return *conexiones_.front().att;
  }

  void descartar(Attachment& att) {
    for (auto it = conexiones_.begin(); it != conexiones_.end(); ++it)
      if (it->att.get() == &att) {
        cerrar(it);
        return;
      }
  }

  void cerrar_todas() {
    while (!conexiones_.empty()) cerrar(conexiones_.begin());
  }

  int abiertas() const { return int(conexiones_.size()); }

 private:
  static constexpr size_t kMaximo = 8;

  void cerrar(std::list<Conexion>::iterator it) {
    try {
      it->att->desconectar();
    } catch (const DbError&) {
      // A broken attachment cannot be detached cleanly; it is released all the same.
    }
    conexiones_.erase(it);
  }

  // A new session (another data module) starts with no attachments of the one before.
  void del_dueno_actual() {
    if (dueno_ == fdm) return;
    cerrar_todas();
    dueno_ = fdm;
    if (fdm) QObject::connect(fdm, &QObject::destroyed, [this] { cerrar_todas(); });
  }

  std::list<Conexion> conexiones_;
  QPointer<QObject> dueno_;
};

ConexionesReplica& conexiones() {
  // Never destroyed: at exit the data module has closed them, and the client library may be gone by then.
  static auto* c = new ConexionesReplica;
  return *c;
}

// The attachment itself is gone (server restarted, network lost, attachment ended by the administrator), as
// opposed to a statement the company refused.
bool conexion_perdida(const DbError& e) {
  constexpr intptr_t kShutdown = 335544528, kNetworkError = 335544721, kNetRead = 335544726, kNetWrite = 335544727,
                     kLostConnection = 335544741, kAttShutdown = 335544856, kNetConnect = 335544722;
  for (intptr_t c : {kShutdown, kNetworkError, kNetRead, kNetWrite, kLostConnection, kAttShutdown, kNetConnect})
    if (e.tiene_codigo(c)) return true;
  return false;
}

}  // namespace

void registre_pendiente_replica(Transaction& tra, const PendienteReplica& p) {
  ejecutar(tra,
           "INSERT INTO REPLICA_ARTICULO_ESTADO (RPAE_ID, ARTI_COD, RPAE_CIA, RPAE_TIPO, RPAE_SERVIDOR) "
           "VALUES (?, ?, ?, ?, ?)",
           {p.id, p.clave, p.compania, QString(p.tipo), p.servidor});
}

bool replicacion_activa() {
  return fdm->configuracion(kInventarioReplica, kArticulosReplica, "REPLICAR CAMBIOS EN ARTICULOS") == "SI";
}

std::vector<CompaniaReplica> companias_replica(Attachment& compania) {
  std::vector<CompaniaReplica> r;
  for (const auto& f : filas(compania,
                             "SELECT RPCO_COD, RPCP_NOMBRE, RPCO_SERVIDOR FROM REPLICA_COMPANIA "
                             "WHERE RPCO_ACTIVA = 'S' ORDER BY RPCO_COD"))
    r.push_back({f[0].toString().trimmed(), f[1].toString().trimmed(), f[2].toString().trimmed()});
  return r;
}

std::vector<CompaniaReplica> companias_replica_compras(Attachment& compania) {
  std::vector<CompaniaReplica> r;
  for (const auto& f : filas(compania,
                             "SELECT TRIM(RPCM_COD), MIN(RPCM_NOMBRE), MIN(RPCM_SERVIDOR) FROM REPLICA_COMPRAS "
                             "WHERE TRIM(RPCM_COD) <> '' GROUP BY 1 ORDER BY 1"))
    r.push_back({f[0].toString().trimmed(), f[1].toString().trimmed(), f[2].toString().trimmed()});
  return r;
}

QString ruta_replica(const QString& servidor, const QString& codigo, const QString& separador) {
  static const QRegularExpression simple("^[A-Za-z0-9_-]+$");
  QString c = codigo.trimmed();
  if (!simple.match(c).hasMatch())
    throw DbError(QString("El código de compañía \"%1\" no es válido para una ruta de base de datos.").arg(c));
  return servidor.trimmed() + separador + "datos" + separador + c + separador + "ketrova.fdb";
}

bool servidor_remoto(const QString& servidor) {
  // "host:/folder" or "host/port:/folder"; a local folder starts with "/" (or a drive letter "C:").
  QString s = servidor.trimmed();
  int dos_puntos = s.indexOf(':');
  if (dos_puntos <= 0 || s.startsWith('/')) return false;
  return !(dos_puntos == 1 && s.at(0).isLetter());
}

CuentaReplica cuenta_replica() {
  CuentaReplica c;
  c.usuario =
      fdm->configuracion(kInventarioReplica, kArticulosReplica, "NOMBRE DE USUARIO PARA REPLICACION DE ARTICULOS");
  try {
    c.clave = secretos().valor("REPLICACION", "CLAVE");
  } catch (const std::exception& e) {
    // Without its password the copies are queued for the next replication, not lost; the reason is kept.
    anotar_error(QString::fromUtf8(e.what()));
  }
  // A password an older installation left in the setting is used where it stands until an administrator's log-in
  // moves it.
  if (c.clave.isEmpty())
    c.clave = secreto_en_configuracion(
        {kInventarioReplica, kArticulosReplica, "CLAVE DE USUARIO PARA REPLICACION DE ARTICULOS"});
  return c;
}

void conectar_replica(Attachment& con, const CompaniaReplica& destino, const CuentaReplica& cuenta) {
  OpcionesConexion o;
  o.cifrado_requerido = servidor_remoto(destino.servidor);
  o.espera_segundos = kEsperaServidorReplica;
  con.conectar(ruta_replica(destino.servidor, destino.codigo, fdm->principal().separador), cuenta.usuario, cuenta.clave,
               o);
}

int conexiones_replica_abiertas() { return conexiones().abiertas(); }

void cerrar_conexiones_replica() { conexiones().cerrar_todas(); }

ResultadoReplica replique_en_companias(QChar letra, const QString& clave, const PasoReplica& paso,
                                       const OpcionesReplica& opciones) {
  ResultadoReplica r;
  const auto destinos = opciones.destinos == DestinosReplica::Compras ? companias_replica_compras(fdm->Ketrova)
                                                                      : companias_replica(fdm->Ketrova);
  if (destinos.empty()) return r;
  const QStringList claves = opciones.claves_cola.isEmpty() ? QStringList{clave} : opciones.claves_cola;
  auto pendientes = [&](Transaction& t, const CompaniaReplica& d) {
    for (const QString& c : claves) registre_pendiente_replica(t, PendienteReplica{0, c, d.codigo, letra, d.servidor});
  };
  auto encolar = [&](const CompaniaReplica& d) {
    Transaction t(fdm->Ketrova);
    pendientes(t, d);
    t.commit();
    r.encoladas << d.codigo;
  };
  if (opciones.encolar_siempre) {
    Transaction t(fdm->Ketrova);
    for (const auto& d : destinos) {
      pendientes(t, d);
      r.encoladas << d.codigo;
    }
    t.commit();
  }

  const CuentaReplica cuenta = cuenta_replica();
  for (const auto& d : destinos) {
    auto no_conecta = [&](const std::exception& e) {
      const auto* dbe = dynamic_cast<const DbError*>(&e);
      anotar_error("No se pudo entablar la conexión con " + d.nombre + ": " +
                   (dbe ? dbe->mensaje() : QString::fromUtf8(e.what())));
      if (!opciones.encolar_siempre) encolar(d);
      mostrar("No se pudo entablar la conexión con " + d.nombre);
    };
    auto rehusa = [&](const std::exception& e) {
      const auto* dbe = dynamic_cast<const DbError*>(&e);
      QString m = dbe ? dbe->mensaje() : QString::fromUtf8(e.what());
      anotar_error("No se pudo actualizar la información en la compañia " + d.nombre + ": " + m);
      if (!opciones.encolar_siempre) encolar(d);
      ContextoError ctx;
      ctx.de_base_datos = dbe != nullptr;
      mostrar("No se pudo actualizar la información en la compañia " + d.nombre + ". " + traducir_error(m, ctx));
    };
    // A kept attachment found broken before the commit is dropped and opened again, once: the company got
    // nothing of the member yet.
    for (bool primera_vez = true;; primera_vez = false) {
      Attachment* con = nullptr;
      bool reusada = false;
      try {
        con = &conexiones().de(d, cuenta, reusada);
      } catch (const std::exception& e) {
        no_conecta(e);
        break;
      }
      if (primera_vez && opciones.aviso) opciones.aviso("Actualizando información en la compañia " + d.nombre + " ...");
      bool confirmando = false;
      try {
        Transaction t(*con);
        paso(t);
        confirmando = true;
        t.commit();
        r.actualizadas << d.codigo;
        break;
      } catch (const std::exception& e) {
        // The company keeps nothing of the member: the transaction is rolled back as it goes out of scope.
        const auto* dbe = dynamic_cast<const DbError*>(&e);
        const bool perdida = dbe && conexion_perdida(*dbe);
        if (perdida) conexiones().descartar(*con);
        if (perdida && reusada && primera_vez && !confirmando) continue;
        rehusa(e);
        break;
      }
    }
  }
  if (opciones.aviso) opciones.aviso(QString());
  return r;
}

// --- the article's members --------------------------------------------------------------------------------------

QVariantMap articulo_guardado(Attachment& att, const QString& codigo) {
  Transaction t(att, true);
  Statement s(t, "SELECT * FROM ARTICULO WHERE ARTI_COD = ?");
  s.bind(0, codigo);
  s.ejecutar();
  QVariantMap m;
  if (s.next())
    for (int i = 0; i < s.columnas(); ++i) m.insert(s.columna(i).nombre, s.valor(i));
  return m;
}

QVariantMap fila_articulo(const ClientDataSet& ds) {
  QVariantMap m;
  for (const QString& c : ds.nombres_campos()) m.insert(c, ds.valor(c));
  return m;
}

PasoReplica paso_articulo(const QVariantMap& articulo, FormaReplicaArticulo forma, bool incluir_precio) {
  return [fila = articulo, forma, incluir_precio](Transaction& t) {
    switch (forma) {
      case FormaReplicaArticulo::Insercion: {
        static const QStringList cols = {"ARTI_COD",      "ARTI_DES",   "GRUP_COD",    "ARTI_DESVAR", "ARTI_TIPO",
                                         "ARTI_EXIST",    "ARTI_FECHA", "ARTI_UNIDAD", "ARTI_PRECIO", "TAIV_COD",
                                         "ARTI_CONSUMO",  "ARTI_MAX",   "ARTI_MIN",    "ARTI_LARGO",  "ARTI_ANCHO",
                                         "ARTI_ALTO",     "ARTI_PESO",  "ARTI_OBS",    "ARTI_DIAS",   "ESAR_COD",
                                         "ARTI_DESCORTA", "ARTI_CUM",   "ARTI_INVIMA", "ARTI_FOMENTO"};
        QVariantList v;
        QStringList marcas;
        for (const auto& c : cols) {
          v << fila.value(c);
          marcas << "?";
        }
        ejecutar(t, "INSERT INTO ARTICULO (" + cols.join(", ") + ") VALUES (" + marcas.join(", ") + ")", v);
        for (const char* c : {"SUBG_COD", "MARC_COD", "FABR_COD"})
          if (con_valor_replica(fila.value(c)))
            ejecutar(t, QString("UPDATE ARTICULO SET %1 = ? WHERE ARTI_COD = ?").arg(c),
                     {fila.value(c), fila.value("ARTI_COD")});
        return;
      }
      case FormaReplicaArticulo::ActualizacionNuevo:
        Actualizacion(fila)
            .columna("ARTI_DES")
            .columna("GRUP_COD")
            .si_tiene("SUBG_COD")
            .si_tiene("MARC_COD")
            .columna("ARTI_DESVAR")
            .columna("ARTI_TIPO")
            .columna("ARTI_EXIST")
            .columna("ARTI_FECHA")
            .columna("ARTI_UNIDAD")
            .columna("ARTI_PRECIO")
            .columna("TAIV_COD")
            .columna("ARTI_DESCORTA")
            .columna("ARTI_CUM")
            .columna("ARTI_INVIMA")
            .columna("ARTI_FOMENTO")
            .si_tiene("ARTI_CONSUMO")
            .si_tiene("ARTI_MAX")
            .si_tiene("ARTI_MIN")
            .si_tiene("ARTI_DIAS")
            .columna("ESAR_COD")
            .ejecutar(t);
        return;
      case FormaReplicaArticulo::ActualizacionEditor: {
        Actualizacion a(fila);
        a.columna("ARTI_DES")
            .columna("GRUP_COD")
            .si_tiene("SUBG_COD")
            .si_tiene("MARC_COD")
            .si_tiene("FABR_COD")
            .columna("ARTI_DESVAR")
            .columna("ARTI_TIPO")
            .columna("ARTI_EXIST")
            .columna("ARTI_FECHA")
            .columna("ARTI_UNIDAD")
            .si_tiene("ARTI_FOMENTO");
        if (incluir_precio) a.columna("ARTI_PRECIO");
        a.columna("TAIV_COD")
            .columna("ARTI_DESCORTA")
            .columna("ARTI_CUM")
            .columna("ARTI_INVIMA")
            .si_tiene("ARTI_CONSUMO")
            .si_tiene("ARTI_MAX")
            .si_tiene("ARTI_MIN")
            .si_tiene("ARTI_DIAS")
            .si_tiene("ARTI_LARGO")
            .si_tiene("ARTI_ANCHO")
            .si_tiene("ARTI_ALTO")
            .si_tiene("ARTI_PESO")
            .si_tiene("ARTI_OBS")
            .columna("ESAR_COD")
            .ejecutar(t);
        return;
      }
    }
  };
}

PasoReplica paso_borrado_articulo(const QString& codigo) {
  return [codigo](Transaction& t) { ejecutar(t, "DELETE FROM ARTICULO WHERE ARTI_COD = ?", {codigo}); };
}

}  // namespace kv
