#include "tests/support/escritura_forzada.h"

#include <QProcess>
#include <QThread>
#include <stdexcept>

namespace kv::test {

QString archivo_local(const QString& ruta) {
  // A server names the file after "host:" or "host/port:"; a plain path starts with "/".
  return ruta.startsWith('/') ? ruta : ruta.mid(ruta.indexOf(':') + 1);
}

void escritura_forzada(const QString& ruta, bool sincronica) {
  const QString gfix = qEnvironmentVariable("GFIX", "gfix");
  const QString archivo = archivo_local(ruta);
  QString salida;
  for (int intento = 0; intento < 50; ++intento) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gfix, {"-write", sincronica ? "sync" : "async", "-user", "SYSDBA", archivo});
    if (!p.waitForFinished(30000)) throw std::runtime_error("gfix no terminó sobre " + archivo.toStdString());
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return;
    salida = QString::fromLocal8Bit(p.readAll()).trimmed();
    QThread::msleep(200);  // a pause before gfix tries again
  }
  throw std::runtime_error("gfix -write no pudo cambiar " + archivo.toStdString() + ": " + salida.toStdString());
}

}  // namespace kv::test
