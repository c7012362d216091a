// The one error of the network layer: a request, a mail or a file name that could not be handled, with a
// message in Spanish the window shows as it stands, e.g. "No se pudo verificar el certificado del servidor
// 127.0.0.1". Messages never carry a password, a token or an authorisation header.
#pragma once

#include <QString>

#include <stdexcept>

namespace kv::net {

class ErrorRed : public std::runtime_error {
 public:
  explicit ErrorRed(const QString& mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
  const QString& mensaje() const { return mensaje_; }

 private:
  QString mensaje_;
};

}  // namespace kv::net
