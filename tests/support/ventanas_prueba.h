// What the tests of windows share: the windows a test's stand-in openers were asked for, and a few turns of the
// event loop that also delete what was deleted later (a closed window), as the application's loop would.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace kv::test {

// The windows the stand-in openers were asked for, as each test words them; a test clears it first.
inline QStringList& abiertas() {
  static QStringList a;
  return a;
}

inline void procesar() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace kv::test
