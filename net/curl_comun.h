// What the HTTPS client and the mail sender share about libcurl: one global start, one TLS policy (peer and
// host always verified, TLS 1.2 or later, the installation's root bundle or the system's store) and an owned
// list of header lines.
#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace kv::net {

// curl_global_init, once per process, before any thread uses curl.
void iniciar_curl();

// ca: a PEM bundle to trust, or empty for the system's store.
void configurar_tls(CURL* h, const QString& ca);

class ListaCurl {
 public:
  ListaCurl() = default;
  ~ListaCurl() { curl_slist_free_all(lista_); }
  ListaCurl(const ListaCurl&) = delete;
  ListaCurl& operator=(const ListaCurl&) = delete;

  void agregar(const QByteArray& linea) { lista_ = curl_slist_append(lista_, linea.constData()); }
  curl_slist* get() const { return lista_; }

 private:
  curl_slist* lista_ = nullptr;
};

}  // namespace kv::net
