#include "data/fb.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

using namespace Firebird;

namespace kv {
namespace {

IMaster* master() {
  static IMaster* m = fb_get_master_interface();
  return m;
}

IUtil* util() {
  static IUtil* u = master()->getUtilInterface();
  return u;
}

// RAII holder of a status object wrapped for throwing calls.
struct Estado {
  IStatus* st = master()->getStatus();
  ThrowStatusWrapper w{st};
  ~Estado() { w.dispose(); }
};

QString texto_estado(IStatus* st) {
  char buf[2048];
  util()->formatStatus(buf, sizeof buf, st);
  // The engine speaks in the connection's character set.
  return QString::fromLatin1(buf).trimmed();
}

[[noreturn]] void lanzar(const FbException& e) {
  IStatus* st = e.getStatus();
  std::vector<intptr_t> codigos;
  int sistema = 0;
  const intptr_t* v = st->getErrors();
  for (const intptr_t* p = v; p && *p != isc_arg_end;) {
    intptr_t tipo = *p++;
    intptr_t val = *p++;
    if (tipo == isc_arg_gds) codigos.push_back(val);
    if (tipo == isc_arg_unix) sistema = int(val);
  }
  int sqlcode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v)));
  throw DbError(texto_estado(st), std::move(codigos), sqlcode, sistema);
}

template <typename F>
auto llamar(F&& f) -> decltype(f(std::declval<ThrowStatusWrapper*>())) {
  Estado e;
  try {
    return f(&e.w);
  } catch (const FbException& ex) {
    lanzar(ex);
  }
}

bool es_entero(int t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

// Replaces ':NAME' markers by '?' outside literals and comments; records the names in order.
QString convertir_parametros(const QString& sql, QStringList& nombres) {
  // Procedure bodies use ':name' for their own variables: leave definitions and blocks as they are.
  static const QRegularExpression psql(R"(^\s*(EXECUTE\s+BLOCK|CREATE|ALTER|RECREATE)\b)",
                                       QRegularExpression::CaseInsensitiveOption);
  if (psql.match(sql).hasMatch()) {
    for (QChar c : sql)
      if (c == '?') nombres << QString();
    return sql;
  }
  QString out;
  out.reserve(sql.size());
  const int n = sql.size();
  for (int i = 0; i < n; ++i) {
    QChar c = sql[i];
    if (c == '\'' || c == '"') {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      int j = sql.indexOf('\n', i);
      if (j < 0) j = n - 1;
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int j = sql.indexOf("*/", i + 2);
      j = j < 0 ? n - 1 : j + 1;
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '?') {
      nombres << QString();
      out += c;
    } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
      nombres << sql.mid(i + 1, j - i - 1).toUpper();
      out += '?';
      i = j - 1;
    } else {
      out += c;
    }
  }
  return out;
}

Decimal a_decimal(const QVariant& v) {
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
      return Decimal(static_cast<long long>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Decimal::fromDouble(v.toDouble());
    case QMetaType::Bool:
      return Decimal(v.toBool() ? 1 : 0);
    default: {
      auto d = Decimal::parse(v.toString());
      if (!d) throw DbError(QString("Valor numérico no válido: \"%1\"").arg(v.toString()));
      return *d;
    }
  }
}

QString a_texto(const QVariant& v) {
  if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return v.toString();
}

QDate a_fecha(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  QString s = v.toString().trimmed();
  QDate d = QDate::fromString(s, "yyyy/MM/dd");
  if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
  if (!d.isValid()) throw DbError(QString("Fecha no válida: \"%1\"").arg(s));
  return d;
}

QDateTime a_fecha_hora(const QVariant& v) {
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  QString s = v.toString().trimmed();
  QDateTime d = QDateTime::fromString(s, "yyyy/MM/dd HH:mm:ss");
  if (!d.isValid()) d = QDateTime::fromString(s, Qt::ISODate);
  if (!d.isValid()) return QDateTime(a_fecha(v), QTime(0, 0));
  return d;
}

ISC_TIME codificar_hora(const QTime& t) { return util()->encodeTime(t.hour(), t.minute(), t.second(), t.msec() * 10); }

QTime decodificar_hora(ISC_TIME t) {
  unsigned h, m, s, f;
  util()->decodeTime(t, &h, &m, &s, &f);
  return QTime(int(h), int(m), int(s), int(f / 10));
}

QDate decodificar_fecha(ISC_DATE d) {
  unsigned y, m, dd;
  util()->decodeDate(d, &y, &m, &dd);
  return QDate(int(y), int(m), int(dd));
}

}  // namespace

DbError::DbError(const QString& mensaje, std::vector<intptr_t> codigos, int sqlcode, int error_sistema)
    : std::runtime_error(mensaje.toStdString()),
      mensaje_(mensaje),
      codigos_(std::move(codigos)),
      sqlcode_(sqlcode),
      error_sistema_(error_sistema) {}

bool DbError::tiene_codigo(intptr_t gds) const {
  return std::find(codigos_.begin(), codigos_.end(), gds) != codigos_.end();
}

bool DbError::es_conflicto() const {
  constexpr intptr_t kDeadlock = 335544336, kLockConflict = 335544345, kUpdateConflict = 335544451,
                     kConcurrentTransaction = 335544878, kRandom = 335544382;
  // A row this statement waited for and the holder then deleted: Firebird 3 says so only in words.
  return tiene_codigo(kDeadlock) || tiene_codigo(kLockConflict) || tiene_codigo(kUpdateConflict) ||
         tiene_codigo(kConcurrentTransaction) ||
         (tiene_codigo(kRandom) && mensaje_.contains(QLatin1String("cannot update erased record")));
}

bool DbError::es_conexion_perdida() const {
  // The Firebird 3 client: "Error reading data from the connection.", "Error writing data to the connection.",
  // "connection shutdown", "database ... shutdown", "connection lost to database".
  return perdida_ || tiene_codigo(isc_net_read_err) || tiene_codigo(isc_net_write_err) ||
         tiene_codigo(isc_att_shutdown) || tiene_codigo(isc_shutdown) || tiene_codigo(isc_lost_db_connection);
}

bool DbError::es_clave_repetida() const {
  constexpr intptr_t kUniqueKeyViolation = 335544665, kNoDup = 335544349;
  return tiene_codigo(kUniqueKeyViolation) || tiene_codigo(kNoDup);
}

bool DbError::es_disco_lleno() const {
  // The embedded engine gives the system's error number; a server sends it worded in its own language (English for
  // a server run as a service, which sets no language).
  return error_sistema_ == ENOSPC || error_sistema_ == EDQUOT ||
         mensaje_.contains(QLatin1String("No space left on device")) ||
         mensaje_.contains(QLatin1String("No queda espacio en el dispositivo"));
}

QByteArray a_latin1(const QString& texto) {
  QByteArray out(texto.size(), Qt::Uninitialized);
  for (int i = 0; i < texto.size(); ++i) {
    ushort u = texto[i].unicode();
    if (u > 0xFF) {
      throw DbError(QString("El texto \"%1\" contiene el carácter \"%2\", que la base de datos no puede guardar. "
                            "Reemplácelo por otro.")
                        .arg(texto, QString(texto[i])));
    }
    out[i] = char(u);
  }
  return out;
}

namespace {

int rechazar_por_senal(const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; }

}  // namespace

void rechazar_cierre_firebird_por_senal() {
  ISC_STATUS_ARRAY estado{};
  fb_shutdown_callback(estado, rechazar_por_senal, fb_shut_confirmation, nullptr);
}

namespace {

// A password is never echoed in a message, not even the one character the engine cannot take: the message
// reaches the error dialog, the status bar and "ERRORES.TXT".
QByteArray clave_latin1(const QString& clave) {
  for (QChar c : clave)
    if (c.unicode() > 0xFF)
      throw DbError(
          "La clave contiene un carácter que la base de datos no puede recibir. Use solo letras, números y signos "
          "del alfabeto latino.");
  return clave.toLatin1();
}

}  // namespace

QMetaType::Type Columna::tipo_qt() const {
  if (es_decimal()) return QMetaType::Type(qMetaTypeId<Decimal>());
  switch (tipo) {
    case SQL_TEXT:
    case SQL_VARYING:
      return QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
      return QMetaType::Int;
    case SQL_INT64:
      return QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return QMetaType::Double;
    case SQL_TYPE_DATE:
      return QMetaType::QDate;
    case SQL_TYPE_TIME:
      return QMetaType::QTime;
    case SQL_TIMESTAMP:
      return QMetaType::QDateTime;
    case SQL_BLOB:
      return subtipo == 1 ? QMetaType::QString : QMetaType::QByteArray;
    case SQL_BOOLEAN:
      return QMetaType::Bool;
    default:
      return QMetaType::QString;
  }
}

bool Columna::es_decimal() const { return es_entero(tipo) && escala < 0; }

namespace detail {

// One statement the engine prepared, with what is read of it once: its kind, messages and columns.
struct Preparada {
  IStatement* stmt = nullptr;
  IMessageMetadata* in_meta = nullptr;
  IMessageMetadata* out_meta = nullptr;
  bool es_select = false;
  bool guardable = false;  // a kind of statement that may be kept for the next run of its text
  bool es_ddl = false;
  unsigned parametros = 0;
  std::vector<unsigned char> entrada_inicial;  // the input message with every parameter NULL
  unsigned largo_salida = 0;
  std::vector<Columna> columnas;
  // Where each column's value and its NULL flag are in the output message, read once here rather than asked of
  // the metadata for every value of every row.
  std::vector<std::pair<unsigned, unsigned>> desplazamientos;
  QStringList nombres_param;
  // Kept in the connection's statements: taken by a Statement (en_uso) or free for the next one.
  bool en_uso = false;
  uint64_t ultimo_uso = 0;

  Preparada(Transaction& tra, const QString& sql) {
    const QString texto = convertir_parametros(sql, nombres_param);
    const QByteArray s = a_latin1(texto);
    llamar([&](ThrowStatusWrapper* st) {
      stmt = tra.attachment().raw()->prepare(st, tra.raw(), 0, s.constData(), SQL_DIALECT_V6,
                                             IStatement::PREPARE_PREFETCH_METADATA);
      const unsigned tipo = stmt->getType(st);
      es_select = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
      // Data statements and savepoints; never a change of the schema, nor the transaction's own statements.
      guardable = es_select || tipo == isc_info_sql_stmt_insert || tipo == isc_info_sql_stmt_update ||
                  tipo == isc_info_sql_stmt_delete || tipo == isc_info_sql_stmt_exec_procedure ||
                  tipo == isc_info_sql_stmt_savepoint;
      es_ddl = tipo == isc_info_sql_stmt_ddl;
      in_meta = stmt->getInputMetadata(st);
      out_meta = stmt->getOutputMetadata(st);
      entrada_inicial.assign(in_meta->getMessageLength(st), 0);
      largo_salida = out_meta->getMessageLength(st);
      const unsigned n = out_meta->getCount(st);
      columnas.resize(n);
      desplazamientos.resize(n);
      for (unsigned i = 0; i < n; ++i) {
        Columna& c = columnas[i];
        c.nombre = QString::fromLatin1(out_meta->getAlias(st, i));
        c.campo = QString::fromLatin1(out_meta->getField(st, i));
        c.relacion = QString::fromLatin1(out_meta->getRelation(st, i));
        c.tipo = int(out_meta->getType(st, i));
        c.subtipo = out_meta->getSubType(st, i);
        c.escala = out_meta->getScale(st, i);
        c.longitud = out_meta->getLength(st, i);
        c.anulable = out_meta->isNullable(st, i);
        desplazamientos[i] = {out_meta->getOffset(st, i), out_meta->getNullOffset(st, i)};
      }
      parametros = in_meta->getCount(st);
      for (unsigned i = 0; i < parametros; ++i)
        *reinterpret_cast<int16_t*>(&entrada_inicial[in_meta->getNullOffset(st, i)]) = -1;
      while (nombres_param.size() < int(parametros)) nombres_param << QString();
    });
  }
  ~Preparada() {
    if (in_meta) in_meta->release();
    if (out_meta) out_meta->release();
    if (stmt) {
      try {
        llamar([&](ThrowStatusWrapper* st) { stmt->free(st); });
      } catch (...) {
        // The connection is gone: only the client's handle is left.
        stmt->release();
      }
    }
  }
  Preparada(const Preparada&) = delete;
  Preparada& operator=(const Preparada&) = delete;
};

// The statements a connection keeps prepared, by their text. The engine does not tell a connection that an object
// its prepared statements use was changed: a statement prepared before a trigger or procedure changed keeps running
// the old one. Every change of the schema (from any connection) adds a row to CAMBIOS_ESQUEMA through the
// database's DDL trigger; each transaction reads the latest once, before it takes its first kept statement, and a
// new value drops them all. The row becomes visible when the change commits, that is, once the engine has the new
// objects. A database without that table (one made before it) keeps nothing.
struct Preparadas {
  static constexpr size_t kMaximo = 256;

  std::mutex mutex;
  std::unordered_map<QString, std::shared_ptr<Preparada>> por_texto;
  bool activa = true;
  bool version_leida = false;
  int64_t version = 0;
  std::unique_ptr<Preparada> consulta_version;
  uint64_t reloj = 0;
  Attachment::UsoPreparadas uso;

  // Drops every kept statement: a free one now, one in use when its Statement ends.
  void vaciar() {
    por_texto.clear();
    ++uso.vaciados;
  }

  // False when this connection keeps nothing. Called with the mutex held.
  bool revisar_esquema(Transaction& tra) {
    if (!activa) return false;
    if (tra.esquema_revisado_) return true;
    if (!consulta_version) {
      try {
        consulta_version = std::make_unique<Preparada>(tra, "SELECT CAST(MAX(CAES_ID) AS BIGINT) FROM CAMBIOS_ESQUEMA");
      } catch (const DbError&) {
        activa = false;
        por_texto.clear();
        return false;
      }
    }
    int64_t leida = 0;
    // A failure here (the transaction's own) is the statement's to report: nothing is taken or kept.
    try {
      llamar([&](ThrowStatusWrapper* st) {
        std::vector<unsigned char> salida(consulta_version->largo_salida);
        consulta_version->stmt->execute(st, tra.raw(), nullptr, nullptr, consulta_version->out_meta, salida.data());
        int16_t nulo;
        std::memcpy(&nulo, &salida[consulta_version->out_meta->getNullOffset(st, 0)], 2);
        if (!nulo) std::memcpy(&leida, &salida[consulta_version->out_meta->getOffset(st, 0)], 8);
      });
    } catch (const DbError&) {
      return false;
    }
    if (version_leida && leida != version) vaciar();
    version = leida;
    version_leida = true;
    tra.esquema_revisado_ = true;
    return true;
  }

  // The kept statement of this text, when it is free and the schema has not changed since it was prepared.
  std::shared_ptr<Preparada> tomar(Transaction& tra, const QString& sql) {
    std::lock_guard bloqueo(mutex);
    if (por_texto.find(sql) == por_texto.end() || !revisar_esquema(tra)) return nullptr;
    auto it = por_texto.find(sql);  // the check may have dropped it
    if (it == por_texto.end() || it->second->en_uso) return nullptr;
    it->second->en_uso = true;
    it->second->ultimo_uso = ++reloj;
    ++uso.reusadas;
    return it->second;
  }

  // A statement just prepared by tra, kept when it may be and its text is not kept already. The schema's version is
  // read before the first one is kept: a statement prepared now is as new as that version, or newer.
  void guardar(Transaction& tra, const QString& sql, const std::shared_ptr<Preparada>& p) {
    std::lock_guard bloqueo(mutex);
    ++uso.preparadas;
    if (!p->guardable || por_texto.count(sql) || !revisar_esquema(tra)) return;
    if (por_texto.size() >= kMaximo) {
      auto viejo = por_texto.end();
      for (auto it = por_texto.begin(); it != por_texto.end(); ++it)
        if (!it->second->en_uso && (viejo == por_texto.end() || it->second->ultimo_uso < viejo->second->ultimo_uso))
          viejo = it;
      if (viejo == por_texto.end()) return;
      por_texto.erase(viejo);
    }
    p->en_uso = true;
    p->ultimo_uso = ++reloj;
    por_texto.emplace(sql, p);
  }

  // A change of the schema from this connection: what it keeps would hold the objects the change may drop.
  void soltar() {
    std::lock_guard bloqueo(mutex);
    por_texto.clear();
    consulta_version.reset();
  }

  // The connection closes: its statements are freed while it is there, and the next one starts anew.
  void reiniciar() {
    soltar();
    std::lock_guard bloqueo(mutex);
    activa = true;
    version_leida = false;
  }

  void devolver(Preparada& p) {
    std::lock_guard bloqueo(mutex);
    p.en_uso = false;
  }
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------
Attachment::Attachment() : preparadas_(std::make_shared<detail::Preparadas>()) {}

Attachment::~Attachment() {
  try {
    desconectar();
  } catch (...) {
  }
}

void Attachment::conectar(const QString& ruta, const QString& usuario, const QString& clave,
                          const OpcionesConexion& opciones) {
  desconectar();
  QByteArray r = ruta.toLocal8Bit();
  QByteArray u = a_latin1(usuario);
  QByteArray c = clave_latin1(clave);
  QByteArrayList config;
  if (opciones.cifrado_requerido) config << "WireCrypt = Required";
  // A database this process opens itself (a path, not "host:") collects its garbage in the transaction that meets
  // it: the previous version of a row every F2 updates (the prefix's counter, the invoice, the balances) is then
  // removed in the same page write as the new one, where the background collector writes each such page, and its
  // pointer page, once more after every commit. It takes effect when the process opens the file first; a server
  // keeps the policy of its own configuration.
  if (ruta.startsWith('/')) config << "GCPolicy = cooperative";
  const QByteArray configuracion = config.join('\n');
  att_ = llamar([&](ThrowStatusWrapper* st) {
    IXpbBuilder* dpb = util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
    try {
      dpb->insertString(st, isc_dpb_user_name, u.constData());
      dpb->insertString(st, isc_dpb_password, c.constData());
      dpb->insertString(st, isc_dpb_lc_ctype, "ISO8859_1");
      if (!configuracion.isEmpty()) dpb->insertString(st, isc_dpb_config, configuracion.constData());
      if (opciones.espera_segundos > 0) dpb->insertInt(st, isc_dpb_connect_timeout, opciones.espera_segundos);
      IProvider* prov = master()->getDispatcher();
      IAttachment* a = nullptr;
      try {
        a = prov->attachDatabase(st, r.constData(), dpb->getBufferLength(st), dpb->getBuffer(st));
      } catch (...) {
        prov->release();
        throw;
      }
      prov->release();
      dpb->dispose();
      return a;
    } catch (...) {
      dpb->dispose();
      throw;
    }
  });
  ruta_ = ruta;
  usuario_ = usuario;
  clave_ = clave;
  opciones_ = opciones;
}

void Attachment::reconectar() {
  const QString ruta = ruta_, usuario = usuario_, clave = clave_;
  const OpcionesConexion originales = opciones_;
  OpcionesConexion opciones = opciones_;
  // A server that does not answer (a host that drops the packets) is waited for a few seconds, not the client's
  // own default.
  if (opciones.espera_segundos <= 0) opciones.espera_segundos = 5;
  auto esperan = std::move(al_reconectar_);
  try {
    desconectar();
  } catch (const DbError&) {
    // The old connection is gone: only the client's handle was let go.
  }
  try {
    conectar(ruta, usuario, clave, opciones);
  } catch (DbError& e) {
    perdida_ = true;
    al_reconectar_ = std::move(esperan);
    e.marcar_conexion_perdida();
    throw;
  }
  opciones_ = originales;
  // What waited says its own failures; one of them never keeps the connection from being used.
  for (auto& f : esperan) {
    try {
      f();
    } catch (...) {
    }
  }
}

void Attachment::vigilar_lectura(const void* dueno, std::function<void()> terminar) {
  lecturas_.emplace_back(dueno, std::move(terminar));
}

void Attachment::dejar_lectura(const void* dueno) {
  std::erase_if(lecturas_, [dueno](const auto& l) { return l.first == dueno; });
}

void Attachment::desconectar() {
  perdida_ = false;
  al_reconectar_.clear();
  // Taken out first: ending a read unregisters it.
  auto lecturas = std::move(lecturas_);
  lecturas_.clear();
  for (auto& l : lecturas) {
    try {
      l.second();
    } catch (...) {
    }
  }
  if (!att_) return;
  // A statement still in use is freed when its Statement ends.
  preparadas_->reiniciar();
  IAttachment* a = att_;
  att_ = nullptr;
  try {
    llamar([&](ThrowStatusWrapper* st) { a->detach(st); });
  } catch (const DbError&) {
    a->release();
    throw;
  }
}

QString Attachment::usuario_actual() {
  return valor_unico(*this, "SELECT CURRENT_USER FROM RDB$DATABASE").toString().trimmed();
}

// ---------------------------------------------------------------------------------------------------------
Transaction::Transaction(Attachment& att, bool solo_lectura, std::chrono::milliseconds espera) : att_(att) {
  if (!att.conectado()) throw DbError("No hay conexión con la base de datos.");
  // A connection the server dropped is made again here, by the next action: the desk carries on once the server
  // answers, without starting the program again.
  if (att.perdida()) att.reconectar();
  unsigned char tpb[11] = {isc_tpb_version3, static_cast<unsigned char>(solo_lectura ? isc_tpb_read : isc_tpb_write),
                           isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
  unsigned largo = 5;
  if (espera.count() > 0) {
    // The engine counts the wait in whole seconds; the engine's failure at its end is the same conflict a commit of
    // the holder gives ("deadlock / update conflicts with concurrent update").
    const auto s = static_cast<uint32_t>(std::max<int64_t>(1, (espera.count() + 999) / 1000));
    for (const unsigned char b : {static_cast<unsigned char>(isc_tpb_lock_timeout), static_cast<unsigned char>(4),
                                  static_cast<unsigned char>(s), static_cast<unsigned char>(s >> 8),
                                  static_cast<unsigned char>(s >> 16), static_cast<unsigned char>(s >> 24)})
      tpb[largo++] = b;
  }
  const auto empezar = [&] {
    return llamar([&](ThrowStatusWrapper* st) { return att.raw()->startTransaction(st, largo, tpb); });
  };
  try {
    tra_ = empezar();
  } catch (const DbError& e) {
    if (!e.es_conexion_perdida()) throw;
    // The connection fell since the last transaction: once again now, as the server may be back already.
    att.reconectar();
    tra_ = empezar();
  }
}

Transaction::~Transaction() {
  try {
    rollback();
  } catch (...) {
  }
}

void Transaction::commit() {
  if (!tra_) throw DbError("La transacción ya terminó.");
  ITransaction* t = tra_;
  confirmacion_enviada_ = true;
  llamar([&](ThrowStatusWrapper* st) { t->commit(st); });
  tra_ = nullptr;
}

void Transaction::rollback() {
  if (!tra_) return;
  ITransaction* t = tra_;
  tra_ = nullptr;
  try {
    llamar([&](ThrowStatusWrapper* st) { t->rollback(st); });
  } catch (const DbError&) {
    t->release();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------------------

Attachment::UsoPreparadas Attachment::uso_preparadas() const {
  std::lock_guard bloqueo(preparadas_->mutex);
  return preparadas_->uso;
}

Statement::Statement(Transaction& tra, const QString& sql) : tra_(tra) {
  if (!tra.activa()) throw DbError("La transacción ya terminó.");
  preparadas_ = tra.attachment().preparadas_;
  detail::Preparadas& kept = *preparadas_;
  preparada_ = kept.tomar(tra, sql);
  if (!preparada_) {
    preparada_ = std::make_shared<detail::Preparada>(tra, sql);
    if (preparada_->es_ddl)
      kept.soltar();
    else
      kept.guardar(tra, sql, preparada_);
  }
  const detail::Preparada& p = *preparada_;
  stmt_ = p.stmt;
  in_meta_ = p.in_meta;
  out_meta_ = p.out_meta;
  es_select_ = p.es_select;
  columnas_ = &p.columnas;
  nombres_param_ = &p.nombres_param;
  in_buf_ = p.entrada_inicial;  // every parameter NULL until bound
  out_buf_.assign(p.largo_salida, 0);
  ligado_.assign(p.parametros, false);
}

Statement::~Statement() {
  try {
    cerrar();
  } catch (...) {
  }
  // A kept statement goes back to its connection; one that was not kept is freed with its last owner.
  if (preparada_) preparadas_->devolver(*preparada_);
}

int Statement::parametros() const { return int(ligado_.size()); }

Statement& Statement::bind(const QString& nombre, const QVariant& valor) {
  QString n = nombre.toUpper();
  bool alguno = false;
  for (int i = 0; i < nombres_param_->size(); ++i) {
    if ((*nombres_param_)[i] == n) {
      bind(i, valor);
      alguno = true;
    }
  }
  if (!alguno) throw DbError(QString("La consulta no tiene el parámetro %1").arg(nombre));
  return *this;
}

Statement& Statement::bind_todos(const QVariantList& valores) {
  if (valores.size() != parametros())
    throw DbError(QString("La consulta espera %1 parámetros y recibió %2").arg(parametros()).arg(valores.size()));
  for (int i = 0; i < valores.size(); ++i) bind(i, valores[i]);
  return *this;
}

Statement& Statement::bind(int indice, const QVariant& valor) {
  if (indice < 0 || indice >= parametros()) throw DbError(QString("Parámetro %1 fuera de rango").arg(indice));
  llamar([&](ThrowStatusWrapper* st) {
    unsigned i = unsigned(indice);
    unsigned char* dato = &in_buf_[in_meta_->getOffset(st, i)];
    int16_t* nulo = reinterpret_cast<int16_t*>(&in_buf_[in_meta_->getNullOffset(st, i)]);
    ligado_[i] = true;
    if (valor.isNull() || !valor.isValid()) {
      *nulo = -1;
      return;
    }
    int tipo = int(in_meta_->getType(st, i));
    int escala = in_meta_->getScale(st, i);
    unsigned longitud = in_meta_->getLength(st, i);
    unsigned charset = in_meta_->getCharSet(st, i);
    switch (tipo) {
      case SQL_TEXT:
      case SQL_VARYING: {
        QString t = a_texto(valor);
        QByteArray b = (charset == 1 /* OCTETS */) ? valor.toByteArray() : a_latin1(t);
        if (unsigned(b.size()) > longitud)
          throw DbError(QString("El texto \"%1\" es demasiado largo (máximo %2 caracteres).").arg(t).arg(longitud));
        if (tipo == SQL_VARYING) {
          uint16_t len = uint16_t(b.size());
          std::memcpy(dato, &len, 2);
          std::memcpy(dato + 2, b.constData(), b.size());
        } else {
          std::memset(dato, ' ', longitud);
          std::memcpy(dato, b.constData(), b.size());
        }
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        int64_t m;
        if (escala == 0 && (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong ||
                            valor.typeId() == QMetaType::UInt || valor.typeId() == QMetaType::Bool)) {
          m = valor.toLongLong();
        } else {
          Decimal d = a_decimal(valor);
          if (escala == 0 && d.fraccion() != Decimal())
            throw DbError(QString("Se esperaba un número entero y se recibió %1").arg(d.toString()));
          m = d.toScaled(escala);
        }
        if (tipo == SQL_SHORT) {
          if (m < INT16_MIN || m > INT16_MAX) throw DbError("Valor numérico fuera de rango");
          int16_t v = int16_t(m);
          std::memcpy(dato, &v, 2);
        } else if (tipo == SQL_LONG) {
          if (m < INT32_MIN || m > INT32_MAX) throw DbError("Valor numérico fuera de rango");
          int32_t v = int32_t(m);
          std::memcpy(dato, &v, 4);
        } else {
          std::memcpy(dato, &m, 8);
        }
        break;
      }
      case SQL_FLOAT: {
        float f =
            valor.userType() == qMetaTypeId<Decimal>() ? float(valor.value<Decimal>().toDouble()) : valor.toFloat();
        std::memcpy(dato, &f, 4);
        break;
      }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: {
        double f = valor.userType() == qMetaTypeId<Decimal>() ? valor.value<Decimal>().toDouble() : valor.toDouble();
        std::memcpy(dato, &f, 8);
        break;
      }
      case SQL_TYPE_DATE: {
        QDate d = a_fecha(valor);
        ISC_DATE v = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
        std::memcpy(dato, &v, sizeof v);
        break;
      }
      case SQL_TYPE_TIME: {
        QTime t = valor.typeId() == QMetaType::QDateTime ? valor.toDateTime().time()
                                                         : QTime::fromString(valor.toString(), Qt::ISODate);
        if (valor.typeId() == QMetaType::QTime) t = valor.toTime();
        ISC_TIME v = codificar_hora(t);
        std::memcpy(dato, &v, sizeof v);
        break;
      }
      case SQL_TIMESTAMP: {
        QDateTime d = a_fecha_hora(valor);
        ISC_TIMESTAMP v;
        v.timestamp_date =
            util()->encodeDate(unsigned(d.date().year()), unsigned(d.date().month()), unsigned(d.date().day()));
        v.timestamp_time = codificar_hora(d.time());
        std::memcpy(dato, &v, sizeof v);
        break;
      }
      case SQL_BOOLEAN: {
        unsigned char b = valor.toBool() ? 1 : 0;
        *dato = b;
        break;
      }
      case SQL_BLOB: {
        QByteArray b = valor.typeId() == QMetaType::QByteArray ? valor.toByteArray() : a_latin1(a_texto(valor));
        ISC_QUAD id;
        IBlob* blob = tra_.attachment().raw()->createBlob(st, tra_.raw(), &id, 0, nullptr);
        for (qsizetype pos = 0; pos < b.size(); pos += 32768) {
          unsigned n = unsigned(std::min<qsizetype>(32768, b.size() - pos));
          blob->putSegment(st, n, b.constData() + pos);
        }
        blob->close(st);
        std::memcpy(dato, &id, sizeof id);
        break;
      }
      case SQL_NULL:
        break;
      default:
        throw DbError(QString("Tipo de parámetro no soportado: %1").arg(tipo));
    }
    *nulo = 0;
  });
  return *this;
}

void Statement::ejecutar() {
  cerrar();
  llamar([&](ThrowStatusWrapper* st) {
    if (es_select_) {
      cursor_ = stmt_->openCursor(st, tra_.raw(), in_meta_, in_buf_.data(), out_meta_, 0);
    } else {
      bool salida = !columnas_->empty();
      stmt_->execute(st, tra_.raw(), in_meta_, in_buf_.data(), salida ? out_meta_ : nullptr,
                     salida ? out_buf_.data() : nullptr);
      if (salida) {
        leer_fila();
        tiene_fila_ = true;
      }
    }
  });
}

bool Statement::next() {
  if (!es_select_) {
    bool r = tiene_fila_;
    tiene_fila_ = false;
    return r;
  }
  if (!cursor_) throw DbError("La consulta no está abierta.");
  return llamar([&](ThrowStatusWrapper* st) {
    if (cursor_->fetchNext(st, out_buf_.data()) == IStatus::RESULT_OK) {
      leer_fila();
      return true;
    }
    cursor_->close(st);
    cursor_ = nullptr;
    return false;
  });
}

void Statement::cerrar() {
  if (!cursor_) return;
  IResultSet* c = cursor_;
  cursor_ = nullptr;
  try {
    llamar([&](ThrowStatusWrapper* st) { c->close(st); });
  } catch (...) {
    c->release();
  }
}

void Statement::leer_fila() {
  fila_.clear();
  fila_.reserve(columnas());
  llamar([&](ThrowStatusWrapper* st) {
    for (unsigned i = 0; i < unsigned(columnas_->size()); ++i) {
      const Columna& c = (*columnas_)[i];
      const auto [desplazamiento, desplazamiento_nulo] = preparada_->desplazamientos[i];
      const unsigned char* dato = &out_buf_[desplazamiento];
      int16_t nulo;
      std::memcpy(&nulo, &out_buf_[desplazamiento_nulo], 2);
      if (nulo) {
        fila_ << QVariant(QMetaType(c.tipo_qt()));
        continue;
      }
      switch (c.tipo) {
        case SQL_TEXT: {
          // Straight from the message, without a copy to trim.
          const char* texto = reinterpret_cast<const char*>(dato);
          qsizetype largo = c.longitud;
          while (largo > 0 && texto[largo - 1] == ' ') --largo;
          fila_ << QString::fromLatin1(texto, largo);
          break;
        }
        case SQL_VARYING: {
          uint16_t len;
          std::memcpy(&len, dato, 2);
          fila_ << QString::fromLatin1(reinterpret_cast<const char*>(dato + 2), len);
          break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
          int64_t m;
          if (c.tipo == SQL_SHORT) {
            int16_t v;
            std::memcpy(&v, dato, 2);
            m = v;
          } else if (c.tipo == SQL_LONG) {
            int32_t v;
            std::memcpy(&v, dato, 4);
            m = v;
          } else {
            std::memcpy(&m, dato, 8);
          }
          if (c.escala < 0)
            fila_ << QVariant::fromValue(Decimal::fromScaled(m, c.escala));
          else if (c.tipo == SQL_INT64)
            fila_ << QVariant(qlonglong(m));
          else
            fila_ << QVariant(int(m));
          break;
        }
        case SQL_FLOAT: {
          float f;
          std::memcpy(&f, dato, 4);
          fila_ << double(f);
          break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
          double f;
          std::memcpy(&f, dato, 8);
          fila_ << f;
          break;
        }
        case SQL_TYPE_DATE: {
          ISC_DATE d;
          std::memcpy(&d, dato, sizeof d);
          fila_ << decodificar_fecha(d);
          break;
        }
        case SQL_TYPE_TIME: {
          ISC_TIME t;
          std::memcpy(&t, dato, sizeof t);
          fila_ << decodificar_hora(t);
          break;
        }
        case SQL_TIMESTAMP: {
          ISC_TIMESTAMP t;
          std::memcpy(&t, dato, sizeof t);
          fila_ << QDateTime(decodificar_fecha(t.timestamp_date), decodificar_hora(t.timestamp_time));
          break;
        }
        case SQL_BOOLEAN:
          fila_ << bool(*dato);
          break;
        case SQL_BLOB: {
          ISC_QUAD id;
          std::memcpy(&id, dato, sizeof id);
          IBlob* blob = tra_.attachment().raw()->openBlob(st, tra_.raw(), &id, 0, nullptr);
          QByteArray b;
          char buf[32768];
          for (;;) {
            unsigned len = 0;
            int r = blob->getSegment(st, sizeof buf, buf, &len);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
              b.append(buf, len);
            else
              break;
          }
          blob->close(st);
          if (c.subtipo == 1)
            fila_ << QString::fromLatin1(b);
          else
            fila_ << b;
          break;
        }
        default:
          fila_ << QVariant();
      }
    }
  });
}

int Statement::indice_columna(const QString& nombre) const {
  for (int i = 0; i < columnas(); ++i)
    if ((*columnas_)[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Statement::valor(int i) const { return fila_.value(i); }

QVariant Statement::valor(const QString& nombre) const {
  int i = indice_columna(nombre);
  if (i < 0) throw DbError(QString("La consulta no tiene la columna %1").arg(nombre));
  return fila_.value(i);
}

QVariantList Statement::fila() const { return fila_; }

uint64_t Statement::filas_afectadas() const {
  return llamar([&](ThrowStatusWrapper* st) { return stmt_->getAffectedRecords(st); });
}

// ---------------------------------------------------------------------------------------------------------
QVariant valor_unico(Transaction& tra, const QString& sql, const QVariantList& params) {
  Statement s(tra, sql);
  s.bind_todos(params);
  s.ejecutar();
  return s.next() ? s.valor(0) : QVariant();
}

std::vector<QVariantList> filas(Transaction& tra, const QString& sql, const QVariantList& params) {
  Statement s(tra, sql);
  s.bind_todos(params);
  s.ejecutar();
  std::vector<QVariantList> r;
  while (s.next()) r.push_back(s.fila());
  return r;
}

uint64_t ejecutar(Transaction& tra, const QString& sql, const QVariantList& params) {
  Statement s(tra, sql);
  s.bind_todos(params);
  s.ejecutar();
  return s.filas_afectadas();
}

namespace {
template <typename F>
auto en_transaccion(Attachment& att, F&& f, bool solo_lectura = false) {
  Transaction t(att, solo_lectura);
  auto r = f(t);
  t.commit();
  return r;
}
}  // namespace

QVariant valor_unico(Attachment& att, const QString& sql, const QVariantList& params) {
  return en_transaccion(att, [&](Transaction& t) { return valor_unico(t, sql, params); });
}

std::vector<QVariantList> filas(Attachment& att, const QString& sql, const QVariantList& params) {
  return en_transaccion(att, [&](Transaction& t) { return filas(t, sql, params); });
}

uint64_t ejecutar(Attachment& att, const QString& sql, const QVariantList& params) {
  return en_transaccion(att, [&](Transaction& t) { return ejecutar(t, sql, params); });
}

QVariant valor_leido(Attachment& att, const QString& sql, const QVariantList& params) {
  return en_transaccion(
      att, [&](Transaction& t) { return valor_unico(t, sql, params); }, true);
}

std::vector<QVariantList> filas_leidas(Attachment& att, const QString& sql, const QVariantList& params) {
  return en_transaccion(
      att, [&](Transaction& t) { return filas(t, sql, params); }, true);
}

}  // namespace kv
