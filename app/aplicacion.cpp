#include "app/aplicacion.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <fcntl.h>
#include <malloc.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"

namespace kv {

namespace {

// The write end is used inside the signal handler, which may only do async-signal-safe work.
int g_tubo[2] = {-1, -1};

volatile sig_atomic_t g_senal_pendiente = 0;
volatile sig_atomic_t g_senal = 0;

// The orderly end runs on the main thread, in its event loop. When that thread is held elsewhere (a write to a
// file that never returns, a stalled network share) the request would wait forever, so a watcher thread gives
// it a deadline: the event loop must take the request within kPlazoRecepcion and the program must have ended
// kPlazoCierre after that; otherwise the program ends at once, as without a handler.
constexpr std::chrono::seconds kPlazoRecepcion{5};
constexpr std::chrono::seconds kPlazoCierre{30};
sem_t g_vigia_senal;     // posted by the signal handler (sem_post is async-signal-safe)
sem_t g_vigia_recibida;  // posted when the event loop took the request
bool g_vigia_activo = false;

[[noreturn]] void terminar_ya() {
  const int senal = g_senal != 0 ? int(g_senal) : SIGTERM;
  ::signal(senal, SIG_DFL);
  ::raise(senal);
  std::_Exit(128 + senal);
}

bool esperar(sem_t* semaforo, std::chrono::seconds plazo) {
  timespec limite{};
  ::clock_gettime(CLOCK_REALTIME, &limite);
  limite.tv_sec += plazo.count();
  for (;;) {
    if (::sem_timedwait(semaforo, &limite) == 0) return true;
    if (errno != EINTR) return false;
  }
}

void vigilar_fin() {
  while (::sem_wait(&g_vigia_senal) != 0) {
  }
  if (esperar(&g_vigia_recibida, kPlazoRecepcion)) std::this_thread::sleep_for(kPlazoCierre);
  terminar_ya();
}

void iniciar_vigia() {
  if (g_vigia_activo) return;
  if (::sem_init(&g_vigia_senal, 0, 0) != 0 || ::sem_init(&g_vigia_recibida, 0, 0) != 0) return;
  std::thread(vigilar_fin).detach();
  g_vigia_activo = true;
}

extern "C" void al_recibir_senal(int senal) {
  // A second signal while the first is still being handled ends the program at once, as without a handler.
  if (g_senal_pendiente) {
    ::signal(senal, SIG_DFL);
    ::raise(senal);
    return;
  }
  g_senal_pendiente = 1;
  g_senal = senal;
  const int guardado = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &byte, 1);
  if (g_vigia_activo) ::sem_post(&g_vigia_senal);
  errno = guardado;
}

void instalar_senales() {
  if (g_tubo[0] < 0 && ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_tubo[0] = g_tubo[1] = -1;
    return;
  }
  iniciar_vigia();
  struct sigaction accion {};
  accion.sa_handler = al_recibir_senal;
  sigemptyset(&accion.sa_mask);
  accion.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &accion, nullptr);
  ::sigaction(SIGINT, &accion, nullptr);
  // Firebird's client installs its own handlers at the first connection and, on these signals, shuts every
  // connection while the program runs on; it keeps calling ours. Refusing its shutdown leaves the
  // connections to the orderly end below.
  rechazar_cierre_firebird_por_senal();
}

QtMessageHandler g_manejador_previo = nullptr;

void vigilar_mensaje(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
  if (tipo == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", kSinSesionGrafica);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (g_manejador_previo)
    g_manejador_previo(tipo, contexto, texto);
  else
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

}  // namespace

bool hay_sesion_grafica() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return true;
  std::fprintf(stderr, "%s\n", kSinSesionGrafica);
  return false;
}

namespace detalle {

VigiaPantalla::VigiaPantalla() { g_manejador_previo = qInstallMessageHandler(vigilar_mensaje); }

void VigiaPantalla::terminar_vigilancia() {
  qInstallMessageHandler(g_manejador_previo);
  g_manejador_previo = nullptr;
}

}  // namespace detalle

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {
  terminar_vigilancia();
  // A ledger or a list reads tens of thousands of rows, each value its own small block, and frees them all when it
  // is read again: the C library would hand that memory back to the system every time and fault it in again page
  // by page on the next reading. Up to 64 MB of freed memory stays with the program instead, and the heap grows
  // 16 MB at a time.
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  ::mallopt(M_TOP_PAD, 16 << 20);
  setApplicationName("Ketrova");
  // No display name: Qt would append it to every window's title, and a small dialog's own title would be lost
  // behind it. Messages take the program's name from kv::nombre_programa().
  setOrganizationName("KVO");
  // Qt's own dialogs (printer set-up, file dialogs, the buttons of message boxes) speak Spanish, whatever the
  // desktop's language; without Debian's translations installed they stay in English.
  auto* traductor = new QTranslator(this);
  if (traductor->load(QLocale(QLocale::Spanish, QLocale::Colombia), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(traductor);
  instalar_senales();
  if (g_tubo[0] >= 0) {
    senales_ = new QSocketNotifier(g_tubo[0], QSocketNotifier::Read, this);
    connect(senales_, &QSocketNotifier::activated, this, [this] { senal_recibida(); });
  }
}

void Aplicacion::senal_recibida() {
  char bytes[16];
  while (::read(g_tubo[0], bytes, sizeof bytes) > 0) {
  }
  if (g_vigia_activo) ::sem_post(&g_vigia_recibida);
  // Every event loop ends, modal ones included; main() then closes the windows and the connections.
  QCoreApplication::exit(0);
}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  try {
    return QApplication::notify(receptor, evento);
  } catch (const Abortar&) {
  } catch (const std::exception& e) {
    if (fdm) fdm->ENoManejada(e);
  }
  return false;
}

}  // namespace kv
