#include "data/unidad_trabajo.h"

#include <QRandomGenerator>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "data/errores.h"
#include "platform/dialogos.h"

namespace kv {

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

}  // namespace kv
