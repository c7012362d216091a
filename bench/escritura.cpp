#include "bench/escritura.h"

#include <QProcess>
#include <QThread>
#include <stdexcept>

namespace kv::bench {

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
    QThread::msleep(200);
  }
  throw std::runtime_error("gfix -write no pudo cambiar " + archivo.toStdString() + ": " + salida.toStdString());
}

Paginas paginas(kv::Attachment& a) {
  kv::Transaction t(a, true);
  auto f = kv::filas(t,
                     "SELECT MON$PAGE_WRITES, MON$PAGE_READS, MON$PAGE_FETCHES FROM MON$IO_STATS "
                     "WHERE MON$STAT_GROUP = 0");
  t.commit();
  if (f.empty()) throw std::runtime_error("MON$IO_STATS no trae los contadores de la base");
  return {f[0][0].toLongLong(), f[0][1].toLongLong(), f[0][2].toLongLong()};
}

ContadorPaginas::ContadorPaginas(kv::Attachment& a) : a_(a) {
  // Two readings with nothing between them, a few times: what one reading adds by itself.
  paginas(a_);
  Paginas suma;
  constexpr int kVeces = 5;
  for (int i = 0; i < kVeces; ++i) {
    const Paginas x = paginas(a_);
    const Paginas y = paginas(a_);
    suma.escritas += y.escritas - x.escritas;
    suma.consultadas += y.consultadas - x.consultadas;
  }
  propio_.escritas = suma.escritas / kVeces;
  propio_.consultadas = suma.consultadas / kVeces;
}

void ContadorPaginas::antes() { base_ = paginas(a_); }

void ContadorPaginas::despues() {
  const Paginas p = paginas(a_);
  suma_.escritas += p.escritas - base_.escritas - propio_.escritas;
  suma_.consultadas += p.consultadas - base_.consultadas - propio_.consultadas;
  ++veces_;
}

double ContadorPaginas::escritas_por_vez() const { return veces_ ? double(suma_.escritas) / veces_ : 0; }
double ContadorPaginas::consultadas_por_vez() const { return veces_ ? double(suma_.consultadas) / veces_ : 0; }

}  // namespace kv::bench
