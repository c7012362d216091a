#include "net/curl_comun.h"

#include <QFile>

#include <mutex>

namespace kv::net {

void iniciar_curl() {
  static std::once_flag una_vez;
  std::call_once(una_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void configurar_tls(CURL* h, const QString& ca) {
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  if (!ca.isEmpty()) {
    // Only the installation's bundle is trusted then, not the system's folder of roots besides it.
    curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(ca).constData());
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
}

}  // namespace kv::net
