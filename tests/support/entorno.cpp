/*
 * Builds a test's data module over an installation folder, either in the test's own process or in
 * a child process that acts as another desk. Both paths set KETROVA_DIRECTORIO before creating a
 * Tfdm, point the global fdm at it and route its errors to the dialog seam; the general
 * connection, the company connection and the configuration cache then follow in that order. Desks
 * that must start together synchronise over stdin and stdout, espere_la_senal in the child
 * answering arranque_a_la_vez in the parent.
 */
#include "tests/support/entorno.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <iostream>
#include <string>

#include "data/modulos.h"

namespace kv::test {

bool hay_servidor() { return !qEnvironmentVariableIsEmpty("KETROVA_FBSERVER"); }

std::unique_ptr<Tfdm> equipo_hijo(const QString& usuario) {
  const QString directorio = qEnvironmentVariable("KV_HIJO_DIRECTORIO");
  if (directorio.isEmpty()) return nullptr;
  qputenv("KETROVA_DIRECTORIO", directorio.toUtf8());
  auto dm = std::make_unique<Tfdm>();
  // fdm only borrows the module. The returned unique_ptr owns it, so the caller must keep it for
  // as long as anything reaches the module through fdm.
  fdm = dm.get();
  dm->mostrar_dialogo_error = [](const QString& texto, const QString&) {
    kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Error, "Mensaje de error o advertencia", texto);
  };
  const QString servidor = qEnvironmentVariable("KV_HIJO_SERVIDOR");
  // For "cajero" this reads KETROVA_TEST_CLAVE_CAJERO; an unset variable gives an empty password.
  const QString clave = qEnvironmentVariable(("KETROVA_TEST_CLAVE_" + usuario.toUpper()).toUtf8().constData());
  dm->conectar_general(servidor, usuario, clave);
  dm->usuario = usuario.toUpper();
  dm->conectar_compania(servidor, "001", usuario, clave);
  dm->cargue_configuracion();
  kv::crear_modulos_datos(dm.get());
  return dm;
}

void espere_la_senal() {
  // std::endl flushes. With a plain "\n" the word could stay in the pipe's buffer while both sides
  // wait for each other.
  std::cout << "lista" << std::endl;
  std::string ya;
  std::getline(std::cin, ya);
}

void arranque_a_la_vez(std::vector<std::unique_ptr<QProcess>>& procesos, std::chrono::milliseconds plazo) {
  for (auto& p : procesos) {
    // The word can arrive split over several reads, so the output is gathered until the whole line
    // is there. The 60 s limit applies to each wait for more output, and a child that ends early
    // also stops the loop.
    QByteArray leido;
    while (!leido.contains("lista\n") && p->waitForReadyRead(60000)) leido += p->readAll();
    EXPECT_TRUE(leido.contains("lista\n")) << leido.toStdString();
  }
  for (auto& p : procesos) p->write("ya\n");
  for (auto& p : procesos) EXPECT_TRUE(p->waitForBytesWritten(10000));
  for (auto& p : procesos) {
    // The limit starts anew for each process: three desks with a 10 s limit can take up to 30 s
    // here.
    EXPECT_TRUE(p->waitForFinished(int(plazo.count())));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
}

Entorno::Entorno(InstalacionPrueba::Modo modo, InstalacionPrueba::Datos datos) : inst(modo, datos) {
  // A variable that was not set comes back as a null array, which the destructor tells apart from
  // one set to empty.
  directorio_anterior_ = qgetenv("KETROVA_DIRECTORIO");
  qputenv("KETROVA_DIRECTORIO", inst.directorio().toUtf8());
  dm = std::make_unique<Tfdm>();
  fdm = dm.get();
  dm->mostrar_dialogo_error = [](const QString& texto, const QString&) {
    kv::dialogos().mensaje(nullptr, kv::TipoMensaje::Error, "Mensaje de error o advertencia", texto);
  };
}

Entorno::~Entorno() {
  // The module goes first, while its folder, the dialog script and KETROVA_DIRECTORIO are still in
  // place. Left to the member destructors, it would go after the variable had been restored.
  dm.reset();
  fdm = nullptr;
  if (directorio_anterior_.isNull())
    qunsetenv("KETROVA_DIRECTORIO");
  else
    qputenv("KETROVA_DIRECTORIO", directorio_anterior_);
}

QString Entorno::clave(const QString& usuario) const {
  if (inst.modo() == InstalacionPrueba::Modo::Embebido) return "local";
  return qEnvironmentVariable(("KETROVA_TEST_CLAVE_" + usuario.toUpper()).toUtf8().constData());
}

void Entorno::conectar(const QString& usuario, const QString& compania) {
  dm->conectar_general(inst.servidor(), usuario, clave(usuario));
  dm->principal().usuario_acceso = usuario;
  dm->principal().clave_usuario = clave(usuario);
  dm->usuario = usuario.toUpper();
  dm->conectar_compania(inst.servidor(), compania, usuario, clave(usuario));
  dm->cargue_configuracion();
}

void Entorno::como_dueno(const QStringList& sentencias) {
  kv::Attachment dueno;
  dueno.conectar(inst.ruta_compania(), "SYSDBA", qEnvironmentVariable("ISC_PASSWORD", "local"));
  // Captures the kind and the name: "create or alter procedure P_X" gives "procedure" and "P_X",
  // hence GRANT EXECUTE ON PROCEDURE P_X TO PUBLIC. Other statements run without a grant.
  static const QRegularExpression crear(R"(^\s*CREATE\s+(?:OR\s+ALTER\s+)?(TABLE|PROCEDURE)\s+([A-Za-z0-9_$]+))",
                                        QRegularExpression::CaseInsensitiveOption);
  for (const auto& sql : sentencias) {
    kv::ejecutar(dueno, sql);
    auto m = crear.match(sql);
    if (!m.hasMatch()) continue;
    QString objeto = m.captured(2);
    kv::ejecutar(dueno, m.captured(1).toUpper() == "TABLE" ? "GRANT ALL ON " + objeto + " TO PUBLIC"
                                                           : "GRANT EXECUTE ON PROCEDURE " + objeto + " TO PUBLIC");
  }
}

void Entorno::configurar(const QString& modulo, const QString& categoria, const QString& propiedad,
                         const QString& valor) {
  // MATCHING makes the three names the key, so setting the same property twice replaces its value
  // instead of adding a row.
  kv::ejecutar(dm->Ketrova,
               "UPDATE OR INSERT INTO CONFIGURACION (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD, CONF_VALOR) "
               "VALUES (?, ?, ?, ?) MATCHING (CONF_MODULO, CONF_CATEGORIA, CONF_PROPIEDAD)",
               {modulo, categoria, propiedad, valor});
  dm->cargue_configuracion();
}

}  // namespace kv::test
