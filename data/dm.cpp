/*
 * Holds what the windows share: the connection to the general database, the one to the open
 * company, the cached settings and field captions, and the status bar. A session runs
 * conectar_general, conectar_compania and cargue_configuracion in that order, since the setting
 * look-ups read only the cache. Datasets wired by ConfigurarProviders send their failures to
 * ManejarError, which logs them, translates them and shows them. The remaining methods check
 * access, dates and document numbers against those databases and settings.
 */
#include "data/dm.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include "data/errores.h"
#include "data/numeracion.h"
#include "data/textos.h"
#include "platform/archivos_cfg.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "platform/registro_errores.h"

// Set by the first Tfdm constructed and cleared when that same object is destroyed.
Tfdm* fdm = nullptr;

namespace {

// The separator character keeps the parts apart: without it "AB" + "C" and "A" + "BC" would give
// the same key.
QString clave_conf(const QString& m, const QString& c, const QString& p) {
  return m + QChar(0x1F) + c + QChar(0x1F) + p;
}

// Configuration values are text; a value that should be a number or a date and is not raises this, which
// the central handler reports like any other failure.
[[noreturn]] void error_conversion(const QString& valor, const QString& que) {
  throw std::runtime_error(QString("'%1' no es %2 válido").arg(valor, que).toStdString());
}

}  // namespace

Tfdm::Tfdm(QObject* parent) : QObject(parent) {
  setObjectName("fdm");
  // The empty first entry lets a month number index the list directly: 1 is Enero, 12 Diciembre,
  // and 13 and 14 are the extra periods Ajustes and Cierre.
  meses = {"",       "Enero",      "Febrero", "Marzo",     "Abril",     "Mayo",    "Junio", "Julio",
           "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Ajustes", "Cierre"};
  registros_por_paquete = 1000;
  suprimir_aviso_datos = ocultar_costos = articulos_modo_n = modo_caja = false;

  CConfiguracion = new kv::ClientDataSet("CConfiguracion", this);
  CConfiguracion->set_conexion(&Ketrova);
  CConfiguracion->set_sql("SELECT * FROM CONFIGURACION");
  // CBorrar and CBorrarGen get a connection but no query; whoever uses them sets the SQL first.
  CBorrar = new kv::ClientDataSet("CBorrar", this);
  CBorrar->set_conexion(&Ketrova);
  CBorrarGen = new kv::ClientDataSet("CBorrarGen", this);
  CBorrarGen->set_conexion(&ConGeneral);
  CNomcampos = new kv::ClientDataSet("CNomcampos", this);
  CNomcampos->set_conexion(&Ketrova);
  CNomcampos->set_sql("SELECT * FROM NOMBRES_CAMPOS");
  CCompania = new kv::ClientDataSet("CCompania", this);
  CCompania->set_conexion(&ConGeneral);
  CCompania->set_origen("TCompania");

  barra_ = new kv::BarraEstado(this);
  if (!fdm) fdm = this;
}

Tfdm::~Tfdm() {
  // What it owns (the area modules, datasets) goes first, newest first, while the connections are still open:
  // the production module deletes its rows on the way out.
  while (!children().isEmpty()) delete children().last();
  if (fdm == this) fdm = nullptr;
}

// Null goes back to the module's own values, so principal_ can be read without a check. The
// pointer is kept, so the object passed must live until it is replaced.
void Tfdm::set_principal(ValoresPrincipal* p) { principal_ = p ? p : &propios_; }

// Returns an empty string when no folder is registered, after telling the user, so callers must
// expect it.
QString Tfdm::diraplicacion() {
  auto d = kv::directorio_instalacion();
  if (!d) {
    kv::mostrar_error(kv::nombre_programa(),
                      "No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\KVO\\Ketrova2026\\Directorio");
    return QString();
  }
  return *d;
}

// --- connections -----------------------------------------------------------------------------------------------
QString Tfdm::ruta_general(const QString& servidor) const {
  const QString& s = principal_->separador;
  // With server "SRV" and separator "/" this gives "SRV/datos/general.fdb"; each company has its
  // own folder under the same "datos".
  return servidor + s + "datos" + s + "general.fdb";
}

QString Tfdm::ruta_compania(const QString& servidor, const QString& compania) const {
  const QString& s = principal_->separador;
  return servidor + s + "datos" + s + compania + s + "ketrova.fdb";
}

void Tfdm::conectar_general(const QString& servidor, const QString& usuario_, const QString& clave) {
  ConGeneral.desconectar();
  ConGeneral.conectar(ruta_general(servidor), usuario_, clave);
  // Must follow the connection, because the stamp is written through it and for the user it logged
  // in.
  ConGeneralAfterConnect();
}

void Tfdm::conectar_compania(const QString& servidor, const QString& compania, const QString& usuario_,
                             const QString& clave) {
  Ketrova.desconectar();
  // Emptied before connecting so that no setting or caption of the previous company survives, even
  // if the new connection fails. The captions reload on first use, but the settings stay empty
  // until cargue_configuracion runs.
  configuracion_.clear();
  nombres_campos_.clear();
  CConfiguracion->cerrar();
  CNomcampos->cerrar();
  Ketrova.conectar(ruta_compania(servidor, compania), usuario_, clave);
}

void Tfdm::ConGeneralAfterConnect() {
  // The stamp goes on the user's row, whose code is kept in upper case whatever was typed. Desks of one user
  // logging in at the same moment stamp the same row: the one that finds it taken leaves the other's stamp,
  // which holds the same day.
  try {
    kv::ejecutar(ConGeneral, "UPDATE USUARIO SET FECCON = ? WHERE USUA_COD = ?",
                 {hoy().toString("yyyy/MM/dd"), ConGeneral.usuario().toUpper()});
  } catch (const kv::DbError& e) {
    // Only a conflict over the row is ignored; other database errors still reach the caller of
    // conectar_general.
    if (!e.es_conflicto()) throw;
  }
}

// --- configuration and access ----------------------------------------------------------------------------------
void Tfdm::cargue_configuracion() {
  CConfiguracion->cerrar();
  CConfiguracion->abrir();
  auto& c = configuracion_;
  // Cleared only after the select has succeeded, so a failed reload keeps the settings already
  // held.
  c.clear();
  for (int i = 0; i < CConfiguracion->registros(); ++i) {
    // If two rows share module, category and property, the later one replaces the earlier.
    c.insert(clave_conf(CConfiguracion->valor(i, "CONF_MODULO").toString(),
                        CConfiguracion->valor(i, "CONF_CATEGORIA").toString(),
                        CConfiguracion->valor(i, "CONF_PROPIEDAD").toString()),
             CConfiguracion->valor(i, "CONF_VALOR").toString());
  }
}

// A setting that is absent is reported to the user and leaves valor empty; nothing is thrown, so
// the caller carries on with the blank.
void Tfdm::configuracion(const QString& mod, const QString& cat, QString& valor, const QString& prop) {
  auto& c = configuracion_;
  auto it = c.constFind(clave_conf(mod, cat, prop));
  if (it == c.constEnd()) {
    kv::mostrar_error(kv::nombre_programa(), "No se encontró la configuración " + mod + "-" + cat + "-" + prop);
    valor.clear();
    return;
  }
  valor = it.value();
}

// The silent look-up: defecto is returned only when the setting does not exist. One that exists
// with a blank value comes back blank.
QString Tfdm::configuracion_o_defecto(const QString& mod, const QString& cat, const QString& prop,
                                      const QString& defecto) const {
  return configuracion_.value(clave_conf(mod, cat, prop), defecto);
}

QString Tfdm::configuracion(const QString& mod, const QString& cat, const QString& prop) {
  QString v;
  configuracion(mod, cat, v, prop);
  return v;
}

// There are three outcomes: a date; nothing with valida true when the setting is blank; nothing
// with valida false when it holds text that is no date. An absent setting is reported by
// configuracion and then counts as blank.
std::optional<QDate> Tfdm::configuracion_fecha(const QString& mod, const QString& cat, const QString& prop,
                                               bool& valida) {
  const QString t = configuracion(mod, cat, prop).trimmed();
  valida = true;
  if (t.isEmpty()) return std::nullopt;
  // The first format that fits the whole text wins, and those with slashes put the day before the
  // month unless the year leads: "5/3/2026" fits only "d/M/yyyy" and is 5 March.
  for (const char* f : {"yyyy/MM/dd", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd-MM-yyyy"}) {
    const QDate d = QDate::fromString(t, f);
    if (d.isValid()) return d;
  }
  valida = false;
  return std::nullopt;
}

int Tfdm::configuracion_entera(const QString& mod, const QString& cat, const QString& prop) {
  QString v = configuracion(mod, cat, prop);
  bool ok = false;
  int n = v.trimmed().toInt(&ok);
  // Blank text is no integer either, so an absent setting first shows its own message and then
  // throws here.
  if (!ok) error_conversion(v, "un valor entero");
  return n;
}

bool Tfdm::valide_acceso(const QString& mod, int opcion) { return acceso_editacomproba(usuario, mod, opcion); }

bool Tfdm::acceso_editacomproba(const QString& usr, const QString& mod, int opcion) {
  // The flag belongs to the session, so an administrator passes whatever usr, mod and opcion are,
  // without a query.
  if (principal_->es_administrador) return true;
  // Asked by every view as it opens: read-only, so its commit waits for no disk.
  QVariant v = kv::valor_leido(
      Ketrova, "SELECT ACUS_SI FROM ACCESO_USUARIO WHERE USER_COD = ? AND ACUS_MODULO = ? AND ACUS_OPCION = ?",
      {usr, mod, opcion});
  // A user without a row for the option, or with anything but "S" in it, is refused.
  return v.toString() == "S";
}

// Checks a date against the administrative lock, the accounting lock and the limit for future
// documents, in that order. The first rule it breaks shows a message, replaces the date through
// the reference and ends the check. An invalid date is left as it is.
void Tfdm::valide_fecha(QDate& fecha) {
  if (!fecha.isValid()) return;
  QString t1 = configuracion("GENERAL", "GENERAL", "FECHA DE BLOQUEO ADMINISTRATIVO");
  QDate l1 = QDate::fromString(t1.trimmed(), "yyyy/MM/dd");
  // This lock date is mandatory: blank text throws here, while a blank accounting lock further
  // down just ends the check.
  if (!l1.isValid()) error_conversion(t1, "una fecha");
  if (fecha <= l1) {
    kv::mostrar("Los módulos estan bloqueados a: " + l1.toString("yyyy/MM/dd"));
    // The lock day itself is closed, so a lock at 2026/03/31 moves the date to 2026/04/01.
    fecha = l1.addDays(1);
    return;
  }
  QString t2 = configuracion("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO").trimmed();
  if (t2.isEmpty()) return;
  // This setting is written as eight digits without separators: "20260331" splits into 2026, 03
  // and 31. Text of another length may still yield a date here, hence the size test that follows.
  QDate l2(t2.left(4).toInt(), t2.mid(4, 2).toInt(), t2.right(2).toInt());
  if (t2.size() != 8 || !l2.isValid()) error_conversion(t2, "una fecha");
  if (fecha <= l2) {
    kv::mostrar("La contabilidad esta bloqueada a: " + l2.toString("yyyy/MM/dd"));
    fecha = hoy();
    if (hoy() < l2) fecha = l2;
    return;
  }
  int n = configuracion_entera("GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS");
  // The limit day is still accepted: with n = 30 and today 2026/03/01, the last date allowed is
  // 2026/03/31.
  if (hoy().addDays(n) < fecha) {
    kv::mostrar("La fecha del documento es demasiado lejana. Revise la fecha del mismo y la fecha del sistema.");
    fecha = hoy();
  }
}

void Tfdm::valide_fecha(kv::ClientDataSet& ds, const QString& campo) {
  if (ds.es_nulo(campo)) return;
  QVariant v = ds.valor(campo);
  // The field may hold a real date or "yyyy/MM/dd" text, and a corrected value is written back in
  // the same form. Text that does not parse gives an invalid date, which passes unchanged and
  // writes nothing.
  QDate f = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString(), "yyyy/MM/dd");
  QDate antes = f;
  valide_fecha(f);
  if (f != antes) {
    // The dataset enters edit mode only when the date had to change, and it is left there: posting
    // is up to the caller.
    if (!ds.editando()) ds.editar();
    ds.set_valor(campo, v.typeId() == QMetaType::QDate ? QVariant(f) : QVariant(f.toString("yyyy/MM/dd")));
  }
}

void Tfdm::nombre_impresora(const QString& codigo, QString& nombre) {
  QString ruta = kv::ruta_instalacion(diraplicacion(), "impresoras.cfg");
  auto r = kv::nombre_impresora(ruta, codigo);
  if (!r.abierto) {
    kv::mostrar("Error abriendo el archivo" + ruta);
    // nombre keeps the value the caller gave it when the file cannot be opened.
    return;
  }
  nombre = r.nombre;
}

// --- errors and messages ---------------------------------------------------------------------------------------
void Tfdm::ConfigurarProviders(QObject* owner) {
  if (!owner) return;
  // findChildren also looks inside nested children, but finds only datasets that exist now, so
  // call this once the owner has created its own. It replaces handlers already set for these
  // events. The handlers hold this module's pointer, so it must outlive their use.
  for (kv::ClientDataSet* ds : owner->findChildren<kv::ClientDataSet*>()) {
    ds->registros_por_paquete = registros_por_paquete;
    ds->antes_leer = [this](kv::ClientDataSet&) { mostrar_mensaje(); };
    ds->despues_leer = [this](kv::ClientDataSet&) { quitar_mensaje(); };
    auto cliente = [this](kv::ClientDataSet& d, const std::exception& e, kv::AccionError& a) {
      ManejarClientError(d, e, a);
    };
    ds->error_edicion = cliente;
    ds->error_grabar = cliente;
    ds->error_borrar = cliente;
    ds->error_actualizacion = [this](kv::ClientDataSet& d, const kv::DbError& e, kv::TipoActualizacion) {
      // Passing the dataset as both provider and dataset is what marks the failure as one of
      // applying updates in ManejarError; ManejarClientError passes it only as the dataset.
      ManejarError(&d, &d, e);
    };
  }
}

void Tfdm::ENoManejada(const std::exception& e) { ManejarError(nullptr, nullptr, e); }

void Tfdm::ManejarClientError(kv::ClientDataSet& ds, const std::exception& e, kv::AccionError& accion) {
  // Chosen before reporting, so the operation is abandoned even if the report itself throws.
  accion = kv::AccionError::Abortar;
  ManejarError(nullptr, &ds, e);
}

namespace {

// The caption users see for a field of the dataset: its row in NOMBRES_CAMPOS, else the caption the window gave
// the field, else its name.
QString titulo_campo(Tfdm& dm, const kv::ClientDataSet* ds, const QString& campo) {
  const QString t = dm.nombre_campo(campo);
  // nombre_campo returns the name unchanged when it has no row for it, so equality here means that
  // no caption was found.
  if (t != campo || !ds) return t;
  const kv::Campo* c = ds->buscar_campo(campo);
  return c && !c->titulo.trimmed().isEmpty() ? c->titulo.trimmed() : campo;
}

// A message as the user, the status bar and ERRORES.TXT get it: the dataset's own wording for a required field
// left empty (ClientDataSet::grabar) names the field by its caption, in Spanish.
QString texto_para_usuario(Tfdm& dm, const QString& mensaje, const kv::ClientDataSet* ds) {
  // The pattern has to match the dataset's wording exactly; if that text changes, users would see
  // it untranslated.
  static const QRegularExpression requerido(QStringLiteral("^Field '([^']+)' must have a value$"));
  const auto r = requerido.match(mensaje);
  if (r.hasMatch()) return "Falta el valor del campo " + titulo_campo(dm, ds, r.captured(1)) + ".";
  return mensaje;
}

}  // namespace

void Tfdm::ManejarError(kv::ClientDataSet* proveedor, kv::ClientDataSet* ds, const std::exception& e) {
  const auto* dbe = dynamic_cast<const kv::DbError*>(&e);
  // Database errors carry their own text and the flags used below; other exceptions offer only
  // what().
  QString m = dbe ? dbe->mensaje() : QString::fromUtf8(e.what());
  // The log and the dialog's raw text name a field by its caption, in Spanish; the
  // translation below still reads the dataset's own wording.
  const QString visible = texto_para_usuario(*this, m, ds);

  // The log must never make matters worse: without an installation folder there is nowhere to write it.
  if (auto dir = kv::directorio_instalacion())
    kv::registrar_error(*dir, usuario, visible, QDateTime::currentDateTime());

  kv::ContextoError ctx;
  ctx.de_base_datos = dbe != nullptr;
  ctx.conflicto = dbe && dbe->es_conflicto();
  ctx.conexion_perdida = dbe && dbe->es_conexion_perdida();
  ctx.disco_lleno = dbe && dbe->es_disco_lleno();
  ctx.termina_accion = true;
  // The pair of pointers tells where the error arose: both mean applying updates, ds alone a local
  // edit, post or delete, and neither leaves the context's default origin.
  if (proveedor && ds) {
    ctx.origen = kv::OrigenError::Actualizacion;
    // Drops the query's prefix letter: origin "TCompania" names the table "Compania".
    ctx.tabla = proveedor->origen().mid(1);
  } else if (ds) {
    ctx.origen = kv::OrigenError::ClienteDataSet;
    for (int i = 0; i < ds->campos(); ++i) {
      const kv::Campo& c = ds->campo(i);
      // Gathers captions so that the translation can name the fields involved: required ones still
      // empty in the current row, and below, the key columns. Without a current row there is no
      // value to test, hence the position check.
      if (c.requerido && !c.calculado && ds->posicion() >= 0 && ds->valor(c.nombre).isNull())
        ctx.titulos_requeridos << titulo_campo(*this, ds, c.nombre);
      if (c.clave) ctx.titulos_indice << titulo_campo(*this, ds, c.nombre);
    }
  }
  const QString t = kv::traducir_error(m, ctx);
  // The status bar says what the dialog says; the engine's own wording stays in the log.
  barra_->texto_error(t);
  if (ctx.origen == kv::OrigenError::ClienteDataSet) {
    // The warning reads its duration from the settings and may throw; the dialog below must appear
    // all the same.
    try {
      // Said with the field's caption, as the user knows it; the dataset's own name means nothing to them.
      mostrar_advertencia(visible);
    } catch (const std::exception&) {
    }
  }
  QApplication::beep();
  if (mostrar_dialogo_error)
    mostrar_dialogo_error(t, visible);
  else
    kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Error, "Mensaje de error o advertencia", t);
}

// Runs f as an event handler's body and returns true only if it finished. Abortar ends it quietly
// because its error was already shown; it derives from std::exception, so its catch has to come
// first or it would be reported twice.
bool Tfdm::protegido(const std::function<void()>& f) {
  try {
    f();
    return true;
  } catch (const kv::Abortar&) {
  } catch (const std::exception& e) {
    ManejarError(nullptr, nullptr, e);
  }
  return false;
}

void Tfdm::mostrar_advertencia(const QString& texto) {
  // Read at each call, so a new duration applies as soon as the settings are reloaded; a value
  // that is not an integer throws. A setting of 5 is passed on as 5000.
  int d = configuracion_entera("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS");
  barra_->mostrar_advertencia(texto, d * 1000);
}

void Tfdm::mostrar_alerta(const QString& texto) {
  int d = configuracion_entera("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS");
  barra_->mostrar_alerta(texto, d * 100);
}

void Tfdm::mostrar_aviso(const QString& texto) {
  int d = configuracion_entera("GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS");
  barra_->mostrar_aviso(texto, d * 1000);
}

void Tfdm::mostrar_mensaje() { barra_->mostrar_mensaje(suprimir_aviso_datos); }
void Tfdm::quitar_mensaje() { barra_->quitar_mensaje(); }

void Tfdm::mensaje_error(const QString& texto) {
  QApplication::beep();
  // Uses a fixed time of 5000 instead of the setting, so it works before the settings are loaded.
  kv::dialogos().aviso_temporal(nullptr, kv::TipoMensaje::Error, "Advertencia", texto, 10 * 500);
}

void Tfdm::mensaje_FE(const QString& texto) {
  // With this flag on, the message goes to the log and the status bar and no dialog waits for an
  // answer; otherwise the user has to close one.
  if (registrar_mensajes_fe) {
    // Logged first: the warning reads a setting, and the message must be kept whatever that does.
    if (auto dir = kv::directorio_instalacion()) kv::registrar_mensaje_fe(*dir, texto, QDateTime::currentDateTime());
    mostrar_advertencia(texto);
    return;
  }
  kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
}

// --- document numbers ----------------------------------------------------------------------------------------
QString Tfdm::complete_numero(const QString& texto) { return kv::complete_numero(texto); }
QString Tfdm::complete_numero_n(const QString& texto, int n) { return kv::complete_numero_n(texto, n); }
QString Tfdm::complete_cadena(const QString& texto, int n) { return kv::complete_cadena(texto, n); }
QString Tfdm::complete_cadena_r(const QString& texto, int n) { return kv::complete_cadena_r(texto, n); }

QString Tfdm::nombre_tipo(int tipo) {
  return kv::valor_unico(Ketrova, "SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = ?", {tipo}).toString();
}

void Tfdm::registre_prefijo(int tipo) {
  kv::Transaction t(Ketrova);
  // The update count tells whether the type already has its "0000" prefix: an existing row is only
  // switched on and keeps its current number, and zero rows lead to the insert. Both run in one
  // transaction.
  if (kv::ejecutar(t, "UPDATE PREFIJOS SET PREF_ACTIVO = 'S' WHERE TIDO_COD = ? AND PREF_PRE = '0000'", {tipo}) == 0)
    kv::ejecutar(t,
                 "INSERT INTO PREFIJOS (TIDO_COD, PREF_PRE, PREF_AUTO, PREF_ACTUAL, PREF_IVAINC, PREF_ACTIVO) "
                 "VALUES (?, '0000', 'N', '000001', 'N', 'S')",
                 {tipo});
  t.commit();
}

bool Tfdm::existe_numero(int tipo, const QString& prefijo, const QString& numero) {
  // An empty number counts as taken, so callers that read true as "found" must rule it out first,
  // as valide_numero does.
  if (numero.isEmpty()) return true;
  const kv::TablaDocumento* t = kv::tabla_documento(tipo);
  if (!t || !t->chequeo)
    throw std::invalid_argument(QString("Tipo de documento sin control de número: %1").arg(tipo).toStdString());
  // Table and column names come from the document table's entry, while the number and prefix are
  // bound as parameters. The number is completed first so that it compares equal to the stored
  // form.
  QString sql = QString("SELECT FIRST 1 %1 FROM %2 WHERE %3 = ?")
                    .arg(t->clave_numero ? t->clave_numero : t->clave, t->tabla, t->numero);
  QVariantList params{kv::complete_numero(numero)};
  if (!t->sin_prefijo) {
    sql += QString(" AND %1 = ?").arg(t->prefijo);
    params << prefijo;
  }
  if (t->condicion) sql += QString(" AND ") + t->condicion;
  auto f = kv::filas(Ketrova, sql, params);
  if (t->campo_id)
    if (QString* campo = t->campo_id()) *campo = f.empty() ? QString() : kv::texto_valor(f.front()[0]);
  return !f.empty();
}

// Returns true when the caller may go on: the number is empty, free, replaced by a free one, or
// belongs to a document the user wants to consult. In that last case the document's key stays in
// its slot; in the others that reach the search, the slots end up empty.
bool Tfdm::valide_numero(int tipo, const QString& prefijo, const QString& propuesto, QString& numero) {
  if (numero.isEmpty()) return true;
  auto limpiar = [] {
    for (QString* c : kv::campos_id_documentos()) c->clear();
  };
  limpiar();
  if (!existe_numero(tipo, prefijo, numero)) return true;
  if (numero == propuesto) {
    // The proposed number was taken meanwhile: move on to the first free one, silently.
    const int ancho = (tipo == 31 || tipo == 50) ? 8 : 6;
    QString siguiente = propuesto;
    // Counts up until a number is free: if 123 was proposed and 123 and 124 are taken, numero
    // becomes 125. Each probe rewrites the slot, so the last one, which finds nothing, leaves it
    // empty.
    do {
      bool ok = false;
      qlonglong n = siguiente.toLongLong(&ok);
      if (!ok) throw std::runtime_error(QString("'%1' no es un número válido").arg(siguiente).toStdString());
      siguiente = kv::complete_numero_n(QString::number(n + 1), ancho);
    } while (existe_numero(tipo, prefijo, siguiente));
    numero = siguiente;
    return true;
  }
  if (kv::dialogos().pregunta(nullptr, kv::nombre_programa(),
                              "Documento " + numero + " previamente registrado. Consultar?"))
    return true;
  // The user declined, so the key found by the search must not remain for the caller to open.
  limpiar();
  return false;
}

namespace {
// The flag picks which of the two look-ups the type must support, since a type may allow one and
// not the other. An unknown type throws before any SQL is built.
const kv::TablaDocumento& tabla_por_clave(int tipo, bool num_documento) {
  const kv::TablaDocumento* t = kv::tabla_documento(tipo);
  if (!t || !(num_documento ? t->num_documento : t->numero_documento))
    throw std::invalid_argument(
        QString("Tipo de documento no válido para buscar por su clave: %1").arg(tipo).toStdString());
  return *t;
}

std::vector<QVariantList> prefijo_y_numero(Tfdm& dm, const kv::TablaDocumento& t, qlonglong id) {
  // Returns at most one row, with the prefix in column 0 and the number in column 1, the order
  // both callers read.
  QString sql = QString("SELECT FIRST 1 %1, %2 FROM %3 WHERE %4 = ?").arg(t.prefijo, t.numero, t.tabla, t.clave);
  if (t.condicion) sql += QString(" AND ") + t.condicion;
  return kv::filas(dm.Ketrova, sql, {id});
}
}  // namespace

QString Tfdm::num_documento(int tipo, qlonglong id) {
  auto f = prefijo_y_numero(*this, tabla_por_clave(tipo, true), id);
  return f.empty() ? QString() : kv::texto_valor(f.front()[0]) + kv::texto_valor(f.front()[1]);
}

void Tfdm::numero_documento(int tipo, qlonglong id, QString& prefijo, QString& numero) {
  // Types below 11 have no look-up here; both results are blanked without a query or an exception.
  if (tipo < 11) {
    prefijo.clear();
    numero.clear();
    return;
  }
  auto f = prefijo_y_numero(*this, tabla_por_clave(tipo, false), id);
  // When the document is not found, prefijo and numero keep what the caller had in them.
  if (f.empty()) return;
  prefijo = kv::texto_valor(f.front()[0]);
  numero = kv::texto_valor(f.front()[1]);
}

// --- text utilities --------------------------------------------------------------------------------------------
QString Tfdm::numero_a_letras(kv::Decimal monto) {
  // Zero and negative amounts have no wording and give an empty text, before any setting is read.
  if (monto <= kv::Decimal()) return QString();
  QString moneda = configuracion("GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS");
  QString final_ = configuracion("GENERAL", "GENERAL", "FINAL DE LA CADENA DE MONTOS EN LETRAS");
  QString fraccion = configuracion("GENERAL", "GENERAL", "FRACCION DE MONEDA EN MONTOS EN LETRAS");
  return kv::numero_a_letras(monto, moneda, final_, fraccion);
}

double Tfdm::Redondear(int d, double x) { return kv::Redondear(d, x); }
QString Tfdm::Htmlencode(const QString& s) { return kv::Htmlencode(s); }
QString Tfdm::Htmldecode(const QString& s) { return kv::Htmldecode(s); }
QString Tfdm::ReemplazarEnterYTab(const QString& s) { return kv::ReemplazarEnterYTab(s); }
bool Tfdm::ValidarEmail(const QString& direccion, QString& mensaje) { return kv::ValidarEmail(direccion, mensaje); }

QString Tfdm::razon_anulacion(int tipo, qlonglong id) {
  // The audit row is in the company's database but holds only the user's code; the name is looked
  // up in the general one below.
  auto f = kv::filas_leidas(Ketrova,
                            "SELECT FIRST 1 AUDI_RAZON, AUDI_USUARIO, AUDI_FECHA FROM AUDITORIA "
                            "WHERE TIDO_COD = ? AND AUDI_IDDOC = ? AND AUDI_OPER = 'A'",
                            {tipo, id});
  if (f.empty()) return "Sin explicación del usuario. Anulado por:, el dia: ";
  QString razon = f[0][0].toString().trimmed();
  QString nombre =
      kv::valor_unico(ConGeneral, "SELECT USUA_NOMBRE FROM USUARIO WHERE USUA_COD = ?", {f[0][1]}).toString();
  QString fecha = kv::texto_valor(f[0][2]);
  if (razon.isEmpty()) return "Sin explicación del usuario. Anulado por:" + nombre + ", el dia: " + fecha;
  return razon + ". Anulado por:" + nombre + ", el dia: " + fecha;
}

QString Tfdm::nombre_campo(const QString& campo) {
  auto& c = nombres_campos_;
  // Loads the captions on the first request after connecting, or after conectar_compania cleared
  // them. While there is no connection the name itself is returned and nothing is marked as
  // loaded, so a later call tries again.
  if (c.isEmpty() && Ketrova.conectado()) {
    CNomcampos->abrir();
    for (int i = 0; i < CNomcampos->registros(); ++i)
      c.insert(CNomcampos->valor(i, "NOMBRE").toString(), CNomcampos->valor(i, "DESCRIPCION").toString());
    // Without this entry an empty table would look like one not yet loaded and be read again on
    // each call.
    if (c.isEmpty()) c.insert(QString(), QString());  // loaded, and empty
  }
  auto it = c.constFind(campo);
  return it == c.constEnd() ? campo : it.value();
}

QString Tfdm::valide_usuario(const QString& codigo) {
  QVariant v = kv::valor_unico(ConGeneral, "SELECT USUA_NOMBRE FROM USUARIO WHERE USUA_COD = ?", {codigo});
  // An unknown code is reported here, so the caller only has to stop when it receives an empty
  // name.
  if (v.isNull()) {
    kv::mostrar_error(kv::nombre_programa(), "Nombre de usuario incorrecto");
    return QString();
  }
  return v.toString();
}
