#include "cash/cajon.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "data/dm.h"
#include "data/fb.h"
#include "platform/puertos.h"
#include "printing/impresoras.h"

namespace kv {

namespace {

constexpr int kIdPuertoCajon = 31;
constexpr int kTipoReciboCaja = 61;

[[noreturn]] void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

QString texto_errno(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes the descriptor on every way out, errors included.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // A close that fails may have lost the last bytes: the caller wants to know.
  int cerrar() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

}  // namespace

QByteArray orden_cajon_serial() { return QByteArray("\x01\x01\x01\x00\x00", 5); }

QByteArray orden_cajon_impresora() { return QByteArray("\x1B\x70\x00\x64\xFA", 5); }

ConexionCajon conexion_cajon(const QString& valor) {
  const QString via = valor.left(3);
  if (via == u"COM") return ConexionCajon::PuertoSerie;
  if (via == u"LPT") return ConexionCajon::Impresora;
  return ConexionCajon::Ninguna;
}

void enviar_puerto_serie(const QString& puerto, const QByteArray& datos) {
  const QString dispositivo = dispositivo_puerto(puerto);
  if (dispositivo.isEmpty())
    fallar("El puerto " + puerto +
           " del cajón monedero no corresponde a ningún dispositivo. Indíquelo en el "
           "grupo [Puertos] del archivo de ajustes KVO/Ketrova2026.conf.");
  const QString cual = "el puerto " + puerto.trimmed() + " (" + dispositivo + ") del cajón monedero";

  // Non-blocking only while opening: without CLOCAL yet, a port could wait for a carrier that never comes.
  Descriptor fd(::open(dispositivo.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int e = errno;
    switch (e) {
      case ENOENT:
      case ENODEV:
      case ENXIO:
        fallar("No existe " + cual + " en este equipo.");
      case EACCES:
      case EPERM:
        fallar("No hay permiso para usar " + cual + ". El usuario debe pertenecer al grupo dialout.");
      case EBUSY:
        fallar("Otro programa está usando " + cual + ".");
      default:
        fallar("No se pudo abrir " + cual + ": " + texto_errno(e));
    }
  }

  termios t{};
  if (::tcgetattr(fd.get(), &t) != 0) {
    const int e = errno;
    fallar("No se pudo configurar " + cual +
           (e == ENOTTY ? QString(": no es un puerto serie.") : ": " + texto_errno(e)));
  }
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B1200);
  ::cfsetospeed(&t, B1200);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (::tcsetattr(fd.get(), TCSANOW, &t) != 0) fallar("No se pudo configurar " + cual + ": " + texto_errno(errno));

  // Linux raises DTR and RTS on open; the drawer wants them low. A pseudo-terminal has no modem lines at all.
  int lineas = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd.get(), TIOCMBIC, &lineas) != 0 && errno != ENOTTY && errno != EINVAL)
    fallar("No se pudieron bajar las líneas DTR y RTS de " + cual + ": " + texto_errno(errno));

  const int banderas = ::fcntl(fd.get(), F_GETFL);
  if (banderas < 0 || ::fcntl(fd.get(), F_SETFL, banderas & ~O_NONBLOCK) != 0)
    fallar("No se pudo configurar " + cual + ": " + texto_errno(errno));

  qsizetype enviado = 0;
  while (enviado < datos.size()) {
    const ssize_t n = ::write(fd.get(), datos.constData() + enviado, size_t(datos.size() - enviado));
    if (n < 0) {
      if (errno == EINTR) continue;
      fallar("No se pudo escribir en " + cual + ": " + texto_errno(errno));
    }
    enviado += n;
  }
  // At 1200 baud the five bytes take about 40 ms; closing before they left could cut them.
  while (::tcdrain(fd.get()) != 0) {
    if (errno != EINTR) fallar("No se pudo escribir en " + cual + ": " + texto_errno(errno));
  }
  if (fd.cerrar() != 0 && errno != EINTR) fallar("No se pudo cerrar " + cual + ": " + texto_errno(errno));
}

bool enviar_impresora(const QString& cola, const QString& titulo, const QByteArray& datos) {
  if (cola.trimmed().isEmpty()) return false;
  const QByteArray nombre = cola.toUtf8();
  const QByteArray documento = titulo.toUtf8();

  cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
  if (!destino) return false;
  cupsFreeDests(1, destino);

  const int trabajo = cupsCreateJob(CUPS_HTTP_DEFAULT, nombre.constData(), documento.constData(), 0, nullptr);
  if (trabajo <= 0) return false;

  bool bien = cupsStartDocument(CUPS_HTTP_DEFAULT, nombre.constData(), trabajo, documento.constData(), CUPS_FORMAT_RAW,
                                1) == HTTP_STATUS_CONTINUE;
  bien =
      bien && cupsWriteRequestData(CUPS_HTTP_DEFAULT, datos.constData(), size_t(datos.size())) == HTTP_STATUS_CONTINUE;
  // cupsFinishDocument must run once the document started, whatever the write gave, to end the request.
  if (bien) bien = cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.constData()) <= IPP_STATUS_OK_CONFLICTING;
  if (!bien) {
    const QString motivo = QString::fromUtf8(cupsLastErrorString());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.constData(), trabajo, 0);
    fallar("No se pudo enviar a la impresora " + cola + " la orden de abrir el cajón monedero: " + motivo);
  }
  return true;
}

void abrir_cajon(const QString& prefijo_recibo) {
  QString valor;
  QString codigo;
  {
    Transaction t(fdm->Ketrova, true);
    valor = valor_unico(t, "SELECT CFGP_VALOR FROM CONFIGURA_POS WHERE CFGP_ID = ?", {kIdPuertoCajon}).toString();
    if (conexion_cajon(valor) == ConexionCajon::Impresora)
      codigo = valor_unico(t, "SELECT FORM_IMPRE FROM FORMATOS WHERE TIDO_COD = ? AND PREF_PRE = ?",
                           {kTipoReciboCaja, prefijo_recibo})
                   .toString()
                   .trimmed();
    t.commit();
  }

  switch (conexion_cajon(valor)) {
    case ConexionCajon::PuertoSerie:
      enviar_puerto_serie(valor, orden_cajon_serial());
      return;
    case ConexionCajon::Impresora: {
      if (codigo.isEmpty()) return;
      QString impresora;
      fdm->nombre_impresora(codigo, impresora);
      // The same match of a printer name to a queue as every printed document; a printer that is not
      // installed gets nothing (no drawer pulse on whatever printer is the default).
      const QString cola = impresion::cola_para(impresora, impresion::colas_instaladas());
      if (!cola.isEmpty()) enviar_impresora(cola, "abre cajon", orden_cajon_impresora());
      return;
    }
    case ConexionCajon::Ninguna:
      return;
  }
}

}  // namespace kv
