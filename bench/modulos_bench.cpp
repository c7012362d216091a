// The production module's resource check and the assistant chat's question.
// - recurso_insuficiente for a product of 20 components (each with a year of stock movements in two
//   warehouses), a machine and a labour profile: the delete of the previous check, the explosion and the
//   comparison in one transaction. Goal: under 5 ms embedded.
// - A chat question (F2) against an HTTPS server on 127.0.0.1 that answers at once, next to a bare libcurl
//   POST of the same body to the same server on a kept connection. Goal: within 20 ms of the bare request;
//   the benchmark fails when it is not.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/chaterror.h"
#include "data/dm.h"
#include "data/dmpro.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/secretos.h"
#include "tests/support/entorno.h"
#include "tests/support/servidor_https.h"

namespace {

const QDate kHoyModulos(2026, 12, 15);

// Product PB with components CB01 ... CB20 (2 units each, 5 % waste), 4 minutes of machine MB and 6 of
// profile 90; every component entered and sold once a week for a year in both warehouses.
const char* const kProducto = R"(
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
  DECLARE s INTEGER;
  DECLARE cod VARCHAR(15);
BEGIN
  INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD) VALUES ('PB', 'PRODUCTO DE CARGA', 'UND', '01');
  INSERT INTO ACTIVOS_FIJOS (ACFJ_COD, ACFJ_DESC) VALUES ('MB', 'MAQUINA DE CARGA');
  INSERT INTO MAQUINA_PRODUCCION (ACFJ_COD, MAPR_HORASDIA) VALUES ('MB', 16);
  INSERT INTO ARTICULOS_ACTIVOFIJO_PROD (ARTI_COD, ACFJ_COD, ARAF_MINUTOS) VALUES ('PB', 'MB', 4);
  INSERT INTO PERFIL_PRODUCCION (PRRH_ID, PRRH_NOMBRE) VALUES (90, 'PERFIL DE CARGA');
  INSERT INTO ENSAMBLE_OPERARIO (ENOP_ID, ENOP_NOMBRE, PRRH_ID, ENOP_HORASDIA) VALUES (90, 'OPERARIO', 90, 8);
  INSERT INTO ENSAMBLE_OPERARIO (ENOP_ID, ENOP_NOMBRE, PRRH_ID, ENOP_HORASDIA) VALUES (91, 'OPERARIO', 90, 8);
  INSERT INTO ARTICULOS_MANO_OBRA (ARTI_COD, ARMO_ITEM, PRRH_ID, ARMO_CANT) VALUES ('PB', 1, 90, 6);
  WHILE (i <= 20) DO
  BEGIN
    cod = 'CB' || LPAD(:i, 2, '0');
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, GRUP_COD) VALUES (:cod, 'COMPONENTE ' || :i, 'UND', '01');
    INSERT INTO ARTICULOS_PRODUCTO (ARTI_COD, ARPR_ITEM, ARPR_CODBAR, ARPR_COMP, ARPR_CANT, ARPR_UNIDAD, ARPR_MERMA)
      VALUES ('PB', :i, :cod, :cod, 2, 'UND', 5);
    s = 0;
    WHILE (s < 52) DO
    BEGIN
      INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD,
                                       MVAR_COSTO, MVAR_ENTRADA)
        VALUES (:cod, IIF(MOD(:s, 2) = 0, '01', '02'), DATEADD(-7 * :s DAY TO DATE '2026-12-14'), 11, :s, 100, 500,
                'S');
      INSERT INTO MOVIMIENTO_ARTICULO (ARTI_COD, BODE_COD, MVAR_FECHA, MVAR_TIPODOC, MVAR_IDREF, MVAR_CANTIDAD)
        VALUES (:cod, IIF(MOD(:s, 2) = 0, '01', '02'), DATEADD(-7 * :s + 3 DAY TO DATE '2026-12-14'), 31, :s, -60);
      s = s + 1;
    END
    i = i + 1;
  END
END)";

kv::test::Entorno& produccion() {
  static std::unique_ptr<kv::test::Entorno> e;
  static Tfdmpro* modulo = nullptr;
  if (!e) {
    e = std::make_unique<kv::test::Entorno>();
    {
      kv::Attachment dueno;
      dueno.conectar(e->inst.ruta_compania(), "SYSDBA", "local");
      kv::ejecutar(dueno, kProducto);
    }
    e->conectar("CAJERO", "001");
    kv::crear_modulos_datos(e->dm.get());
    modulo = fdmpro;
  }
  // The modules are global: point them at this company.
  fdm = e->dm.get();
  fdmpro = modulo;
  return *e;
}

void BM_RecursoInsuficienteEmbebido(benchmark::State& state) {
  try {
    auto& e = produccion();
    auto llamada = [&] {
      if (!fdmpro->recurso_insuficiente("PB", "UND", kv::Decimal(50), kHoyModulos) || !fdmpro->CValdisponrec->vacio())
        throw std::runtime_error("la verificación halló recursos insuficientes");
    };
    llamada();
    for (auto _ : state) {
      QElapsedTimer reloj;
      reloj.start();
      llamada();
      state.SetIterationTime(reloj.nsecsElapsed() / 1e9);
    }
    if (!e.dialogos.registro().empty()) state.SkipWithError("mensajes inesperados");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
BENCHMARK(BM_RecursoInsuficienteEmbebido)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- chat -------------------------------------------------------------------------------------------------

const QByteArray kRespuesta = R"({"text":"Es una **clave duplicada**."})";

kv::test::ServidorHttpsPrueba::Respuesta respuesta() {
  return {.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = kRespuesta};
}

size_t descartar(char*, size_t tam, size_t n, void*) { return tam * n; }

// Mean milliseconds of a bare libcurl POST of that body on one kept connection.
double piso_curl(kv::test::ServidorHttpsPrueba& peer, const QByteArray& cuerpo, int veces) {
  CURL* h = curl_easy_init();
  const QByteArray url = peer.url("/chatBot/gemini").toUtf8();
  const QByteArray ca = (kv::test::carpeta_certificados() + "/ca.pem").toUtf8();
  curl_slist* cabeceras = curl_slist_append(nullptr, "Content-Type: application/json");
  cabeceras = curl_slist_append(cabeceras, "Authorization: Bearer tk-bench");
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabeceras);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, cuerpo.constData());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(cuerpo.size()));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descartar);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  double total = 0;
  for (int i = 0; i <= veces; ++i) {
    peer.responder(respuesta());
    QElapsedTimer reloj;
    reloj.start();
    if (curl_easy_perform(h) != CURLE_OK) {
      curl_slist_free_all(cabeceras);
      curl_easy_cleanup(h);
      throw std::runtime_error("la petición de referencia falló");
    }
    if (i > 0) total += reloj.nsecsElapsed() / 1e6;  // the first one opens the connection
  }
  curl_slist_free_all(cabeceras);
  curl_easy_cleanup(h);
  return total / veces;
}

void BM_ChatPregunta(benchmark::State& state) {
  try {
    kv::test::Entorno e;
    e.conectar("CAJERO", "001");
    kv::crear_modulos_datos(e.dm.get());
    kv::ejecutar(e.dm->Ketrova,
                 "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
                 "VALUES ('GENERAL', 'GENERAL', 'RUTA PARA ACCEDER AL SERVIDOR DE BASE DE DATOS', 'bench:/datos') "
                 "MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)");
    e.dm->cargue_configuracion();
    kv::test::instalar_ca(e.inst.directorio());
    kv::test::ServidorHttpsPrueba peer;
    auto s = kv::secretos();
    s.guardar("ASISTENTE", "DIRECCION", peer.url(""));
    s.guardar("ASISTENTE", "INSTALACION", "KVO2026BENCH01");
    s.guardar("ASISTENTE", "USUARIO", "bench");
    s.guardar("ASISTENTE", "CLAVE", "clave-bench");
    peer.responder(
        {.estado = 200, .cabeceras = {{"Content-Type", "application/json"}}, .cuerpo = R"({"token":"tk-bench"})"});
    Tfchaterror w;
    w.FormCreate();
    w.agregar_pregunta("Que significa el mensaje violation of PRIMARY or UNIQUE KEY constraint");
    const QByteArray cuerpo = kv::cuerpo_pregunta_asistente("KVO2026BENCH01", w.DBMemo2->toPlainText());
    const auto antes = peer.peticiones().size();
    peer.responder(respuesta());
    w.BEnviarClick();  // opens the connection
    double total = 0;
    int n = 0;
    for (auto _ : state) {
      peer.responder(respuesta());
      QElapsedTimer reloj;
      reloj.start();
      w.BEnviarClick();
      const double ms = reloj.nsecsElapsed() / 1e6;
      state.SetIterationTime(ms / 1000);
      total += ms;
      ++n;
    }
    if (peer.peticiones().size() != antes + 1 + size_t(n)) {
      state.SkipWithError("la ventana no envió todas las preguntas");
      return;
    }
    const double piso = piso_curl(peer, cuerpo, 50);
    state.counters["piso_curl_ms"] = piso;
    state.counters["diferencia_ms"] = n ? total / n - piso : 0;
    if (!e.dialogos.registro().empty()) {
      state.SkipWithError(("mensaje inesperado: " + e.dialogos.registro().front().texto).toStdString().c_str());
      return;
    }
    if (n && total / n - piso > 20) state.SkipWithError("más de 20 ms por encima de libcurl");
  } catch (const std::exception& ex) {
    state.SkipWithError(ex.what());
  }
}
// A chat of a hundred questions: the history the window keeps grows with each.
BENCHMARK(BM_ChatPregunta)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
