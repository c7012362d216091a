#include "net/espera.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <thread>

namespace kv::net {

namespace {
// The loop that waits for the work of this worker thread; null outside a wait.
thread_local QObject* bucle_en_espera = nullptr;
}  // namespace

void esperar(const std::function<void()>& trabajo) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    trabajo();
    return;
  }
  QEventLoop bucle;
  std::exception_ptr error;
  std::thread hilo([&] {
    bucle_en_espera = &bucle;
    try {
      trabajo();
    } catch (...) {
      error = std::current_exception();
    }
    bucle_en_espera = nullptr;
    // Queued after every notice of the work, so the loop delivers them all before it ends.
    QMetaObject::invokeMethod(&bucle, &QEventLoop::quit, Qt::QueuedConnection);
  });
  bucle.exec(QEventLoop::ExcludeUserInputEvents);
  hilo.join();
  if (error) std::rethrow_exception(error);
}

void avisar_al_esperar(std::function<void()> aviso) {
  if (bucle_en_espera == nullptr) {
    aviso();
    return;
  }
  QMetaObject::invokeMethod(bucle_en_espera, std::move(aviso), Qt::QueuedConnection);
}

}  // namespace kv::net
