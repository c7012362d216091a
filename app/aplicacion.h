// The program's application object: whatever a window's handler throws and nobody caught ends here and is
// reported by the central error handler, so the program keeps running.
#pragma once

#include <QApplication>

namespace kv {

class Aplicacion : public QApplication {
 public:
  Aplicacion(int& argc, char** argv);
  bool notify(QObject* receptor, QEvent* evento) override;
};

}  // namespace kv
