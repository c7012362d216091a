// One unit of work: what a store runs in one transaction, how it meets another desk's lock, and the named steps
// the tests stop it at. Every store that tries again, or undoes part of its work in a savepoint, runs through it.
// Example: the counter's F2 runs the steps of pasos_recibo_caja() in one kv::UnidadTrabajo with a policy of ten
// seconds; a transfer's delivery confirmation runs its three steps with a policy of kIntentosEquipos attempts and
// its own message.
#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "data/fb.h"

namespace kv {

// The attempts of a store that counts them: one per desk of the eight a store is held at. An attempt fails only
// when another desk's store committed first (a store that failed commits nothing), so a desk storing once has at
// most seven ahead of it.
inline constexpr int kIntentosEquipos = 8;

// What a transaction's lock wait is given beyond the store's time (kv::Transaction's `espera`): the engine counts it
// in whole seconds and may end it up to a second early.
inline constexpr std::chrono::milliseconds kHolguraEspera{1000};

// How a unit of work meets a row another desk holds or changed meanwhile (kv::DbError::es_conflicto). The work is
// done again in a new transaction, after a short random pause, while the bound allows, then the desk is told.
struct PoliticaReintento {
  // Attempts in all, the first included; ignored when `plazo` is given.
  int intentos = 1;
  // Tried again for this long after the first attempt began instead of a number of attempts: on a busy counter a
  // desk may meet several conflicts before its turn.
  std::chrono::milliseconds plazo{0};
  // How long a statement sent in its turn (UnidadTrabajo::en_su_turno, bloquee_en_su_turno) waits for the desks
  // ahead of it when the policy counts attempts; with `plazo`, that time. Ten seconds, the period of the Firebird
  // server's deadlock scan (DeadlockTimeout): a wait the server ends only at its scan may last that long.
  std::chrono::milliseconds turno{std::chrono::seconds(10)};
  // A duplicate key means another desk took the same number first (the next item of a list): tried again too.
  bool clave_repetida = false;
  // When given, what is tried again in place of the two above (a store that takes a new code on a taken one).
  std::function<bool(const DbError&)> repetible;
  // What the desk is told, with the transaction undone, when the failures tried again outlast the bound (and then
  // kv::Abortar); empty: the last one goes on to the caller, whose handler tells it (the central handler words a
  // conflict in Spanish, data/errores.h).
  QString aviso;
  // What the desk is told instead, with the transaction undone, when a row stays held by another desk past the
  // bound (the turn's time, or `plazo`): the record held, and to try again. Empty: `aviso`, as above.
  QString ocupado;
};

// Whether the failure is one the policy tries again.
bool es_reintentable(const DbError& e, const PoliticaReintento& politica);

// The short random wait before attempt `intento` + 1 (10 to 40 ms, times the attempt up to five), so that desks
// woken together by one commit do not meet again at once.
void pausa_entre_intentos(int intento);

// The named steps of a flow in the order it runs them. The failure-at-each-step tests walk this table, and the
// flow names its steps through it: a step that is not in the table is a fault of the code (std::logic_error), so
// no step escapes the tests.
class PasosFlujo {
 public:
  PasosFlujo(std::initializer_list<const char*> nombres);
  explicit PasosFlujo(QStringList nombres) : nombres_(std::move(nombres)) {}
  const QStringList& nombres() const { return nombres_; }
  // Calls the tests' hook with the step about to run.
  void antes_de(const char* paso, const std::function<void(const char*)>& gancho) const;

 private:
  QStringList nombres_;
};

// Runs f inside a savepoint named `nombre` of t: a failure other than a lock conflict or a full disk undoes only f and
// comes back as the message the user reads (the engine's own text goes to the error log); a conflict or a full disk
// undoes the whole unit, as any other statement's.
std::optional<QString> en_punto_de_guardado(Transaction& t, const char* nombre, const std::function<void()>& f);

// Sends one statement again, in the same transaction, while another desk's lock makes it fail and `limite` has
// not passed: only the statement is undone, and read committed sees the other desk's version on the next try.
void en_su_turno(std::chrono::steady_clock::time_point limite, const std::function<void()>& sentencia,
                 bool clave_repetida = false);

// The document a store writes, as the unit reads it by its own key after the connection to the server fell: a
// commit sent as the connection fell may have reached the server or not, and the desk is told which, never left
// in doubt; the store pressed again once the server is back finds it stored and does not store it twice.
struct DocumentoGrabado {
  // The kind of document: with the database and the key, which doubt is this document's.
  QString tipo;
  // The key the store took for its document before the commit, 0 while it has none (read when the connection
  // falls, and when the store starts again).
  std::function<int()> clave;
  // The stored document by that key, as the user is told it ("El recibo quedó grabado como RC 000004."), or
  // nothing when it was not stored.
  std::function<std::optional<QString>(Transaction& t, int clave)> grabado;
  // What the user is told when it was not stored: "El recibo no se grabó; presione F2 de nuevo."
  QString no_grabado;
  // Gives up the key once the document is known not stored, so that the next store takes another: a server that
  // stopped before it wrote its sequence hands the same number out again, and a key kept would meet it stored by
  // the next document (may be empty: a store whose key is its document's own).
  std::function<void()> olvidar_clave;
};

class UnidadTrabajo {
 public:
  // `gancho` is the tests' hook the steps call, read at each step (may be null or empty); `pasos` may be null
  // for a flow without named steps.
  UnidadTrabajo(Attachment& att, PoliticaReintento politica, const PasosFlujo* pasos = nullptr,
                const std::function<void(const char*)>* gancho = nullptr);

  // Runs trabajo(*this) in a new transaction, committed when trabajo leaves it open, and again under the policy.
  // Returns what trabajo returns; anything but a conflict goes on to the caller with the transaction undone.
  // With a document (documento()), a store whose commit was sent as the connection fell ends as stored when the
  // document is found stored (a work that returns nothing; one that returns a value ends with kv::Abortar), and is
  // told and ends with kv::Abortar otherwise.
  template <typename F>
  auto ejecutar(F&& trabajo) {
    constexpr bool sin_valor = std::is_void_v<decltype(trabajo(*this))>;
    inicio_ = std::chrono::steady_clock::now();
    if (documento_ && ya_grabado()) {
      if constexpr (sin_valor) return;
      throw Abortar();
    }
    for (intento_ = 1;; ++intento_) {
      bool enviada = false;
      try {
        // Every statement of the attempt waits for another desk's row only until the store's bound.
        Transaction t(att_, false, espera_restante());
        t_ = &t;
        const auto sin_t = qScopeGuard([this, &t, &enviada] {
          enviada = t.confirmacion_enviada();
          t_ = nullptr;
        });
        if constexpr (sin_valor) {
          trabajo(*this);
          if (t.activa()) t.commit();
          return;
        } else {
          auto r = trabajo(*this);
          if (t.activa()) t.commit();
          return r;
        }
      } catch (const DbError& e) {
        if (documento_ && e.es_conexion_perdida() && grabado_tras_perdida(e, enviada)) {
          if constexpr (sin_valor) return;
          throw Abortar();
        }
        if (!otra_vez(e)) throw;
      }
    }
  }

  // The document the work stores, read by its key when the connection falls.
  void documento(DocumentoGrabado d) { documento_ = std::move(d); }

  Transaction& t() const { return *t_; }
  int intento() const { return intento_; }
  // Names the step about to run (one of the flow's table).
  void paso(const char* nombre) const;
  // The step, whose statement is sent again in its turn (en_su_turno) until the policy's time runs out.
  void en_su_turno(const char* paso, const std::function<void()>& sentencia) const;
  // Locks the rows a SELECT ... WITH LOCK reads, in their turn, and returns them. A store that numbers its row after
  // the highest stored (an item of a list, a document's number) takes the number only under such a lock of the
  // row the numbers belong to: a desk whose insert meets a key another desk's unfinished store holds waits for that
  // store, and the server may end that wait only at its next deadlock scan (DeadlockTimeout, 10 s by default),
  // where a desk waiting for a locked row goes on as soon as the holder commits.
  std::vector<QVariantList> bloquee_en_su_turno(const QString& sql, const QVariantList& parametros = {}) const;
  std::optional<QString> en_punto_de_guardado(const char* nombre, const std::function<void()>& f) const {
    return kv::en_punto_de_guardado(*t_, nombre, f);
  }

 private:
  // After a failed attempt: true to try again (after the pause), false to let it go on; told and kv::Abortar when
  // the policy's bound ran out and it has a message.
  bool otra_vez(const DbError& e);
  // Until when a statement sent in its turn waits.
  std::chrono::steady_clock::time_point limite() const;
  // The connection fell during an attempt: true when the document is stored (told), else told and kv::Abortar.
  // When the server does not answer yet, the doubt is kept for the next connection, which tells it.
  bool grabado_tras_perdida(const DbError& e, bool enviada);
  // Before the first attempt: a doubt of this document left by an earlier store, read now. True when it is stored.
  bool ya_grabado();
  // What is left of that time, the lock wait of the attempt's transaction.
  std::chrono::milliseconds espera_restante() const;

  Attachment& att_;
  PoliticaReintento politica_;
  std::optional<DocumentoGrabado> documento_;
  const PasosFlujo* pasos_;
  const std::function<void(const char*)>* gancho_;
  Transaction* t_ = nullptr;
  int intento_ = 0;
  std::chrono::steady_clock::time_point inicio_;
};

}  // namespace kv
