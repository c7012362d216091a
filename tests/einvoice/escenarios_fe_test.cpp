// Every web route with every kind of document, sales and purchase, on the demo's documents, through the answers
// that decide what is stored: accepted (its files and log in the kind's one area folder), refused (shown as the
// provider wrote it, its escapes decoded), accepted without a code, an answer for another document, a redirection
// to another host, no answer in time, the same document sent again after an answer was lost, and DISPAPELES'
// "processed with errors" that carries a code; on each route's invoice and first purchase kind, a 200 head whose
// body is then cut, or stalls past the time-out, at the route's first request: a failed submission, said as the
// HTTPS client words it, with no next request and nothing stored. One body; the route, the kind and the answer are the
// case; a kind of the sender's table without its cells fails CadaClaseConCadaRutaSuya.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/dm.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "tests/einvoice/demo_fe.h"
#include "tests/support/oro_fe.h"

namespace {

using kv::test::CasoFe;
using Respuesta = kv::test::ServidorHttpsPrueba::Respuesta;

enum class Escenario {
  Aceptada,
  Rechazada,
  SinCodigo,
  OtroDocumento,
  RedireccionAjena,
  SinRespuesta,
  Reintento,
  ProcesadaConErrores,
  CuerpoCortado,
  CuerpoDetenido
};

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
    case Escenario::Reintento:
      return "Reintento";
    case Escenario::CuerpoCortado:
      return "CuerpoCortado";
    case Escenario::CuerpoDetenido:
      return "CuerpoDetenido";
    default:
      return "ProcesadaConErrores";
  }
}

void PrintTo(const CasoEscenario& c, std::ostream* os) {
  *os << kv::test::nombre_caso(c.caso) << "_" << nombre(c.escenario);
}

std::vector<CasoEscenario> casos() {
  std::vector<CasoEscenario> v;
  std::set<std::pair<std::string, bool>> cortados;  // route, purchase kind
  for (const CasoFe& c : kv::test::casos_web()) {
    if (cortados.insert({c.ruta, c.tipo < 30 || c.tipo > 50}).second) {
      v.push_back({c, Escenario::CuerpoCortado});
      v.push_back({c, Escenario::CuerpoDetenido});
    }
    for (const Escenario e : {Escenario::Aceptada, Escenario::Rechazada, Escenario::SinCodigo, Escenario::OtroDocumento,
                              Escenario::RedireccionAjena, Escenario::SinRespuesta, Escenario::Reintento})
      v.push_back({c, e});
    if (QString(c.ruta) == "DISPAPELES") v.push_back({c, Escenario::ProcesadaConErrores});
  }
  return v;
}

// The area folder of each kind, as its windows name it: its documents' files and its request log.
QString carpeta_area(int tipo) {
  switch (tipo) {
    case 31:
    case 33:
      return "Facturacion";
    case 41:
    case 42:
      return "Cartera";
    case 21:
    case 24:
      return "Compras";
    default:
      return "Cxpagar";
  }
}

// The answer that names document 999 of the prefix sent, as the route's provider names documents.
Respuesta de_otro_documento(Respuesta r, const CasoFe& c) {
  const QString ruta = c.ruta;
  if (ruta == "FACTURATECH") {
    // The code's download names the document by the members it was asked with: folio or number.
    r.cuerpo.replace("<return>", "<return><folio>999</folio><number>999</number>");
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
      {
        // One area folder, as the kind names it: no twin in another case.
        const QString area = carpeta_area(c.tipo);
        EXPECT_TRUE(QFileInfo(QDir(d.e.inst.directorio()).filePath(area)).isDir()) << area.toStdString();
        for (const QString& n : QDir(d.e.inst.directorio()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
          EXPECT_FALSE(n.compare(area, Qt::CaseInsensitive) == 0 && n != area) << n.toStdString();
        }
      }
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
      // No password or token of the route's provider rows reaches the other host, in a header or in a body.
      const auto fila = kv::filas(d.e.dm->Ketrova,
                                  "SELECT AUTO_TOKENPSW FROM AUTORIZACIONES WHERE AUTO_TOKENPSW IS NOT NULL AND "
                                  "AUTO_ARCHFE = ?",
                                  {c.ruta});
      ASSERT_FALSE(fila.empty());
      for (const auto& p : otro.peticiones()) {
        QByteArray todo = p.linea + "\n" + p.cuerpo;
        for (const QByteArray& l : p.lineas) todo += "\n" + l;
        for (const auto& f : fila)
          for (const QVariant& secreto : f) {
            const QByteArray s = secreto.toString().trimmed().toUtf8();
            if (s.size() >= 4) {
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
    case Escenario::ProcesadaConErrores:
      // Processed with errors: its code is no code of an accepted document.
      hasta_el_documento(kv::test::json(
          200, R"({"estadoProceso":2,"descripcionProceso":"Procesado con errores","cufe":")" +
                   QByteArray(kv::test::kCodigoDemo) +
                   R"(","listaMensajesProceso":[{"descripcionMensaje":"Regla FAK24: NIT del adquirente"}]})"));
      d.enviar(c);
      EXPECT_EQ(d.codigo(c), "");
      unico_mensaje("Regla FAK24: NIT del adquirente");
      break;
    case Escenario::CuerpoCortado:
    case Escenario::CuerpoDetenido: {
      // The route's first answer, accepted as it stands, cut after its head and half its body.
      Respuesta cortada = r.front();
      cortada.corte = escenario == Escenario::CuerpoCortado ? Respuesta::Corte::Cerrar : Respuesta::Corte::Callar;
      cortada.cuerpo_hasta = cortada.cuerpo.size() / 2;
      d.peer.responder(cortada);
      for (size_t i = 1; i < r.size(); ++i) d.peer.responder(r[i]);
      d.enviar(c, std::chrono::milliseconds(500));
      EXPECT_EQ(d.codigo(c), "");
      EXPECT_EQ(d.peer.peticiones().size(), 1u);
      const QString servidor = "127.0.0.1:" + QString::number(d.peer.puerto());
      unico_mensaje((escenario == Escenario::CuerpoCortado
                         ? "Se perdió la conexión con el servidor " + servidor + "."
                         : "El servidor " + servidor + " no respondió en 500 milisegundos.")
                        .toUtf8()
                        .constData());
      break;
    }
  }
}

// Every kind of the sender's table, with every web route it dispatches to, is a row of the scenario table (and of
// the golden requests); the table has no row the sender would not run.
TEST(EscenariosFeTabla, CadaClaseConCadaRutaSuya) {
  std::set<std::pair<int, std::string>> del_envio, de_la_tabla;
  for (const kv::fe::ClaseFe* c : kv::fe::clases_documento())
    for (const QString& clave : c->orden)
      if (kv::fe::proveedores_web().contains(clave)) del_envio.insert({c->tipo, clave.toStdString()});
  for (const CasoFe& c : kv::test::casos_web()) de_la_tabla.insert({c.tipo, c.ruta});
  EXPECT_EQ(de_la_tabla, del_envio);
  std::set<int> tipos;
  for (const CasoFe& c : kv::test::casos_fe())
    if (QString(c.ruta) == kv::fe::kRutaLibreria) tipos.insert(c.tipo);
  EXPECT_EQ(tipos.size(), kv::fe::clases_documento().size());
}

INSTANTIATE_TEST_SUITE_P(RutasClasesYRespuestas, EscenariosFe, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoEscenario>& i) {
                           return kv::test::nombre_caso(i.param.caso) + "_" + nombre(i.param.escenario);
                         });

}  // namespace
