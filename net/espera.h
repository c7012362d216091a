// Waiting for the network without freezing the screen. A request runs on a worker thread while the calling
// thread turns a local event loop that repaints and runs timers but holds back keys and clicks, so the window
// that asked is blocked from new input and still shows its progress panel. Example:
//   kv::net::esperar([&] { codigo = curl_easy_perform(manejador); });
#pragma once

#include <functional>

namespace kv::net {

// Runs trabajo to its end and rethrows what it threw. On the application's main thread the wait turns the
// event loop (user input excluded; it is delivered after the wait); anywhere else trabajo simply runs.
void esperar(const std::function<void()>& trabajo);

// Calls aviso on the thread that is waiting in esperar, in order, during the wait (progress messages).
// Outside a wait, or without an application object, aviso runs at once.
void avisar_al_esperar(std::function<void()> aviso);

}  // namespace kv::net
