#include "data/unidad_trabajo.h"

#include <QRandomGenerator>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "data/errores.h"
#include "platform/dialogos.h"

namespace kv {

namespace {

// A store's document whose commit was sent as the connection fell, while the server did not answer: the next
// connection to that database reads whether it was stored and tells it, and the store of the same key pressed again
// reads it before anything else.
struct DudaGrabacion {
  QString base;  // the database's path
  QString tipo;
  int clave = 0;
  std::function<std::optional<QString>(Transaction&, int)> grabado;
  QString no_grabado;
  bool dicha = false;    // told by the connection made again
  bool grabada = false;  // and found stored
};

std::vector<DudaGrabacion>& dudas_grabacion() {
  static std::vector<DudaGrabacion> d;
  return d;
}

const QString kEnDuda = QStringLiteral(
    " No se sabe todavía si la grabación llegó al servidor: cuando el programa se conecte de nuevo leerá si quedó "
    "grabada y lo dirá; presionar F2 de nuevo no la graba dos veces.");

const QString kConexionRecuperada =
    QStringLiteral("La conexión con el servidor de la base de datos se hizo de nuevo. ");

std::optional<QString> lea_grabado(Attachment& att, const DudaGrabacion& d) {
  Transaction t(att, true);
  return d.grabado(t, d.clave);
}

// Run by the connection made again: each doubt of that database read and told.
void diga_dudas(Attachment& att) {
  // By position: the message below lets other events run.
  for (size_t i = 0; i < dudas_grabacion().size(); ++i) {
    if (dudas_grabacion()[i].dicha || dudas_grabacion()[i].base != att.ruta()) continue;
    const DudaGrabacion d = dudas_grabacion()[i];
    std::optional<QString> grabado;
    try {
      grabado = lea_grabado(att, d);
    } catch (const DbError& e) {
      anotar_error(e.mensaje());
      if (e.es_conexion_perdida()) att.al_reconectar([&att] { diga_dudas(att); });
      return;
    }
    dudas_grabacion()[i].dicha = true;
    dudas_grabacion()[i].grabada = grabado.has_value();
    mostrar(kConexionRecuperada + (grabado ? *grabado : d.no_grabado));
  }
  // Each stays known to the next press of its store: what was stored ends that press as stored, and what was not is
  // stored by it under a new key (DocumentoGrabado::olvidar_clave).
}

}  // namespace

bool es_reintentable(const DbError& e, const PoliticaReintento& politica) {
  if (politica.repetible) return politica.repetible(e);
  return e.es_conflicto() || (politica.clave_repetida && e.es_clave_repetida());
}

void pausa_entre_intentos(int intento) {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(QRandomGenerator::global()->bounded(10, 40) * std::min(intento, 5)));
}

PasosFlujo::PasosFlujo(std::initializer_list<const char*> nombres) {
  for (const char* n : nombres) nombres_ << QString::fromUtf8(n);
}

void PasosFlujo::antes_de(const char* paso, const std::function<void(const char*)>& gancho) const {
  if (!nombres_.contains(QString::fromUtf8(paso)))
    throw std::logic_error(std::string("el paso \"") + paso + "\" no está en la tabla de pasos del flujo");
  if (gancho) gancho(paso);
}

std::optional<QString> en_punto_de_guardado(Transaction& t, const char* nombre, const std::function<void()>& f) {
  const QString punto = QString::fromUtf8(nombre);
  ejecutar(t, "SAVEPOINT " + punto);
  try {
    f();
  } catch (const DbError& e) {
    // A full disk is no refusal of f: the rest of the unit could not be written either.
    if (e.es_conflicto() || e.es_disco_lleno()) throw;
    ejecutar(t, "ROLLBACK TO SAVEPOINT " + punto);
    return anotar_y_traducir(e);
  }
  ejecutar(t, "RELEASE SAVEPOINT " + punto);
  return std::nullopt;
}

void en_su_turno(std::chrono::steady_clock::time_point limite, const std::function<void()>& sentencia,
                 bool clave_repetida) {
  for (;;) {
    try {
      sentencia();
      return;
    } catch (const DbError& e) {
      if (!(e.es_conflicto() || (clave_repetida && e.es_clave_repetida())) ||
          std::chrono::steady_clock::now() >= limite)
        throw;
    }
  }
}

UnidadTrabajo::UnidadTrabajo(Attachment& att, PoliticaReintento politica, const PasosFlujo* pasos,
                             const std::function<void(const char*)>* gancho)
    : att_(att), politica_(std::move(politica)), pasos_(pasos), gancho_(gancho) {}

void UnidadTrabajo::paso(const char* nombre) const {
  static const std::function<void(const char*)> sin_gancho;
  const auto& g = gancho_ ? *gancho_ : sin_gancho;
  if (pasos_)
    pasos_->antes_de(nombre, g);
  else if (g)
    g(nombre);
}

void UnidadTrabajo::en_su_turno(const char* nombre, const std::function<void()>& sentencia) const {
  // The step is named before each send, as the tests count the turns.
  kv::en_su_turno(limite(), [&] {
    paso(nombre);
    sentencia();
  });
}

std::vector<QVariantList> UnidadTrabajo::bloquee_en_su_turno(const QString& sql, const QVariantList& parametros) const {
  std::vector<QVariantList> r;
  kv::en_su_turno(limite(), [&] { r = filas(*t_, sql, parametros); });
  return r;
}

std::chrono::steady_clock::time_point UnidadTrabajo::limite() const {
  return inicio_ + (politica_.plazo.count() > 0 ? politica_.plazo : politica_.turno);
}

std::chrono::milliseconds UnidadTrabajo::espera_restante() const {
  const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite() - std::chrono::steady_clock::now());
  // A statement in its turn that failed before the limit would be sent again, to wait once more.
  return std::max(resta, std::chrono::milliseconds(0)) + kHolguraEspera;
}

bool UnidadTrabajo::otra_vez(const DbError& e) {
  if (!es_reintentable(e, politica_)) return false;
  // A conflict once the bound has passed is a holder that outlasted it (the lock wait of the transaction ended),
  // not a desk that stored first: an attempt again would wait once more.
  const bool a_tiempo = std::chrono::steady_clock::now() < limite();
  const bool vencido = e.es_conflicto() && !a_tiempo;
  const bool queda = politica_.plazo.count() > 0 ? a_tiempo : !vencido && intento_ < politica_.intentos;
  if (queda) {
    pausa_entre_intentos(intento_);
    return true;
  }
  const QString& aviso = vencido && !politica_.ocupado.isEmpty() ? politica_.ocupado : politica_.aviso;
  if (aviso.isEmpty()) return false;
  mostrar(aviso);
  throw Abortar();
}

bool UnidadTrabajo::grabado_tras_perdida(const DbError& e, bool enviada) {
  anotar_error(e.mensaje());
  const int clave = documento_->clave ? documento_->clave() : 0;
  // The commit was never sent: the server undid the transaction.
  if (!enviada || clave == 0) {
    if (documento_->olvidar_clave) documento_->olvidar_clave();
    mostrar(kConexionPerdida + " " + documento_->no_grabado);
    throw Abortar();
  }
  DudaGrabacion d{att_.ruta(), documento_->tipo, clave, documento_->grabado, documento_->no_grabado};
  std::optional<QString> grabado;
  try {
    // The transaction connects again: the server may be back already, or the connection alone was lost.
    grabado = lea_grabado(att_, d);
  } catch (const DbError& otro) {
    if (!otro.es_conexion_perdida()) throw;
    anotar_error(otro.mensaje());
    dudas_grabacion().push_back(std::move(d));
    att_.al_reconectar([&att = att_] { diga_dudas(att); });
    mostrar(kConexionPerdida + kEnDuda);
    throw Abortar();
  }
  const QString texto =
      "Se perdió la conexión con el servidor de la base de datos mientras se grababa. " + kConexionRecuperada;
  if (grabado) {
    mostrar(texto + *grabado);
    return true;
  }
  if (documento_->olvidar_clave) documento_->olvidar_clave();
  mostrar(texto + documento_->no_grabado);
  throw Abortar();
}

bool UnidadTrabajo::ya_grabado() {
  const int clave = documento_->clave ? documento_->clave() : 0;
  if (clave == 0) return false;
  auto& todas = dudas_grabacion();
  const auto es_esta = [&](const DudaGrabacion& d) {
    return d.base == att_.ruta() && d.tipo == documento_->tipo && d.clave == clave;
  };
  auto it = std::find_if(todas.begin(), todas.end(), es_esta);
  if (it == todas.end()) return false;
  // Read even when the connection told it already; a failure (the server still away) goes on to the caller, the
  // doubt kept. The read may connect again, and the connection then tells the doubt itself.
  const bool dicha_antes = it->dicha;
  const DudaGrabacion d = *it;
  const auto grabado = lea_grabado(att_, d);
  it = std::find_if(todas.begin(), todas.end(), es_esta);
  const bool dicha = it == todas.end() || it->dicha;
  if (it != todas.end()) todas.erase(it);
  if (!grabado) {
    if (documento_->olvidar_clave) documento_->olvidar_clave();
    // Just told that it was not stored and to press again: this press ends there.
    if (dicha && !dicha_antes) throw Abortar();
    return false;
  }
  if (!dicha) mostrar(*grabado);
  return true;
}

}  // namespace kv
