// Every web route with every kind of document, on the demo's documents, through the answers that decide what is
// stored: accepted, refused (shown as the provider wrote it, its escapes decoded), accepted without a code, an
// answer for another document, a redirection to another host, no answer in time, and the same document sent again
// after an answer was lost. One body; the route, the kind and the answer are the case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dm.h"
#include "data/fb.h"
#include "tests/einvoice/demo_fe.h"

namespace {

using kv::test::CasoFe;
using Respuesta = kv::test::ServidorHttpsPrueba::Respuesta;

enum class Escenario { Aceptada, Rechazada, SinCodigo, OtroDocumento, RedireccionAjena, SinRespuesta, Reintento };

struct CasoEscenario {
  CasoFe caso;
  Escenario escenario;
};

const char* nombre(Escenario e) {
  switch (e) {
    case Escenario::Aceptada:
      return "Aceptada";
    case Escenario::Rechazada:
      return "Rechazada";
    case Escenario::SinCodigo:
      return "SinCodigo";
    case Escenario::OtroDocumento:
      return "OtroDocumento";
    case Escenario::RedireccionAjena:
      return "RedireccionAjena";
    case Escenario::SinRespuesta:
      return "SinRespuesta";
    default:
      return "Reintento";
  }
}

void PrintTo(const CasoEscenario& c, std::ostream* os) {
  *os << kv::test::nombre_caso(c.caso) << "_" << nombre(c.escenario);
}

std::vector<CasoEscenario> casos() {
  std::vector<CasoEscenario> v;
  for (const CasoFe& c : kv::test::casos_web())
    for (const Escenario e : {Escenario::Aceptada, Escenario::Rechazada, Escenario::SinCodigo, Escenario::OtroDocumento,
                              Escenario::RedireccionAjena, Escenario::SinRespuesta, Escenario::Reintento})
      v.push_back({c, e});
  return v;
}

// The answer that names document 999 of the prefix sent, as the route's provider names documents.
Respuesta de_otro_documento(Respuesta r, const CasoFe& c) {
  const QString ruta = c.ruta;
  if (ruta == "FACTURATECH") {
    r.cuerpo.replace("<return>", "<return><folio>999</folio>");
    return r;
  }
  const char* clave = ruta == "DISPAPELES" ? "consecutivo" : ruta == "FACTURA1" ? "folio" : "number";
  r.cuerpo.replace(r.cuerpo.indexOf('{'), 1, "{\"" + QByteArray(clave) + "\":999,");
  return r;
}

class EscenariosFe : public ::testing::TestWithParam<CasoEscenario> {};

TEST_P(EscenariosFe, LoQueSeGuardaYLoQueSeDice) {
  const CasoFe c = GetParam().caso;
  const Escenario escenario = GetParam().escenario;
  kv::test::DemoFe d;
  d.preparar(c);
  std::vector<Respuesta> r = d.respuestas(c);
  ASSERT_FALSE(r.empty());
  // The request that carries the document: FACTURA1 logs in first.
  const size_t documento = QString(c.ruta) == "FACTURA1" ? 1 : 0;
  const auto hasta_el_documento = [&](const Respuesta& en_su_lugar) {
    for (size_t i = 0; i < documento; ++i) d.peer.responder(r[i]);
    d.peer.responder(en_su_lugar);
  };
  const auto todas = [&] {
    for (const Respuesta& x : r) d.peer.responder(x);
  };
  const auto unico_mensaje = [&](const char* contiene) {
    ASSERT_EQ(d.mensajes.size(), 1) << d.mensajes.join(" | ").toStdString();
    EXPECT_TRUE(d.mensajes[0].contains(QString::fromUtf8(contiene))) << d.mensajes[0].toStdString();
  };

  switch (escenario) {
    case Escenario::Aceptada:
      todas();
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), kv::test::kCodigoDemo);
      EXPECT_TRUE(d.mensajes.isEmpty()) << d.mensajes.join(" | ").toStdString();
      break;
    case Escenario::Rechazada:
      hasta_el_documento({.estado = 422,
                          .cabeceras = {{"Content-Type", "application/json"}},
                          .cuerpo = R"({"message":"El n\u00famero ya existe"})"});
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), "");
      unico_mensaje("número ya existe");
      break;
    case Escenario::SinCodigo:
      r.back().cuerpo.replace(kv::test::kCodigoDemo, "");
      todas();
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), "");
      unico_mensaje("no quedó enviada: respuesta sin C");
      break;
    case Escenario::OtroDocumento:
      r.back() = de_otro_documento(r.back(), c);
      todas();
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), "");
      unico_mensaje("999, no de la enviada");
      break;
    case Escenario::RedireccionAjena: {
      kv::test::ServidorHttpsPrueba otro;
      otro.responder({.estado = 404});
      hasta_el_documento({.estado = 307, .cabeceras = {{"Location", otro.url("/ajeno").toUtf8()}}});
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), "");
      EXPECT_FALSE(d.mensajes.isEmpty());
      // The provider's password or token never reaches the other host, in a header or in a body.
      const auto fila = kv::filas(d.e.dm->Ketrova,
                                  "SELECT AUTO_TOKENPSW FROM AUTORIZACIONES WHERE PREF_PRE = ? AND "
                                  "AUTO_TOKENPSW IS NOT NULL",
                                  {d.prefijo(c)});
      ASSERT_FALSE(fila.empty());
      for (const auto& p : otro.peticiones()) {
        QByteArray todo = p.linea + "\n" + p.cuerpo;
        for (const QByteArray& l : p.lineas) todo += "\n" + l;
        for (const QVariant& secreto : fila[0]) {
          const QByteArray s = secreto.toString().trimmed().toUtf8();
          if (!s.isEmpty()) {
            EXPECT_FALSE(todo.contains(s)) << todo.constData();
          }
        }
      }
      break;
    }
    case Escenario::SinRespuesta:
      hasta_el_documento({.sin_respuesta = true});
      d.enviar(c, std::chrono::milliseconds(500));
      EXPECT_EQ(d.codigo(c), "");
      EXPECT_FALSE(d.mensajes.isEmpty());
      break;
    case Escenario::Reintento: {
      // The answer is lost: nothing stored; the next opening sends the same document and keeps its code.
      hasta_el_documento({.sin_respuesta = true});
      d.enviar(c, std::chrono::milliseconds(500));
      EXPECT_EQ(d.codigo(c), "");
      const size_t antes = d.peer.peticiones().size();
      ASSERT_GT(antes, documento);
      const QByteArray primero = d.peer.peticiones()[documento].cuerpo;
      d.mensajes.clear();
      todas();
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), kv::test::kCodigoDemo) << d.mensajes.join(" | ").toStdString();
      const auto p = d.peer.peticiones();
      ASSERT_GT(p.size(), antes + documento);
      EXPECT_EQ(p[antes + documento].cuerpo, primero);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RutasClasesYRespuestas, EscenariosFe, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoEscenario>& i) {
                           return kv::test::nombre_caso(i.param.caso) + "_" + nombre(i.param.escenario);
                         });

}  // namespace
