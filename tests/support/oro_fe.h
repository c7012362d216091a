// The golden copies of the electronic documents' tests (tests/einvoice/oro/ of the sources) and the checks that
// hold what the code sends against them, with the answers a test's HTTPS peer gives in JSON. Example:
//   comparar_xml("DVE1_facturatech.xml", peer.peticiones()[0].cuerpo);
//   peer.responder(json(200, R"({"token" : "t"})"));
//   EXPECT_EQ(json(cuerpo), json(oro("FE1234_dataico.json")));
// KV_ORO_NUEVO=1 writes each golden copy from what the code gave (then read it against the provider's format,
// element by element, before it is kept).
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include "tests/support/servidor_https.h"

namespace kv::test {

// The golden copy NOMBRE; with KV_ORO_NUEVO=1 it is first written with `obtenido`, when that is not empty.
QByteArray oro(const QString& nombre, const QByteArray& obtenido = {});
// xmllint's complaints about an XML document; "" when it is well formed.
QString xmllint(const QByteArray& xml);
// `obtenido` byte for byte as its golden copy, well formed, one CR LF per line end.
void comparar_xml(const QString& nombre, const QByteArray& obtenido);
// `obtenido` as its golden copy's JSON, member order included, one CR LF per line end.
void comparar_json(const QString& nombre, const QByteArray& obtenido);

// Two documents as parsed JSON: the same members in the same order, numbers by value (3000.00 is 3000).
bool igual(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

// A JSON text as the ordered document the providers' code builds (member order kept).
inline nlohmann::ordered_json json(const char* texto) { return nlohmann::ordered_json::parse(texto); }
inline nlohmann::ordered_json json(const QByteArray& texto) {
  return nlohmann::ordered_json::parse(texto.begin(), texto.end());
}
// The golden copy NOMBRE as JSON.
inline nlohmann::ordered_json oro_json(const char* nombre) { return json(oro(nombre)); }
// An HTTPS answer with a JSON body.
inline ServidorHttpsPrueba::Respuesta json(int estado, const QByteArray& cuerpo, int demora_ms = 0) {
  return {
      .estado = estado, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = cuerpo, .demora_ms = demora_ms};
}

}  // namespace kv::test

// Two JSON documents equal member by member (kv::test::igual), both shown when they are not.
#define EXPECT_JSON(a, b) EXPECT_TRUE(kv::test::igual(a, b)) << (a).dump(1) << "\n---\n" << (b).dump(1)
