// A fresh installation folder for one test, removed when the test ends.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv::test {

// Makes a temporary installation of company "001":
//   DIR/datos/general.fdb, DIR/datos/001/ketrova.fdb   copies of the templates
//   DIR/SERVIDORES.cfg                                  one line: servidor()
//   DIR/impresoras.cfg                                  "1,recibos", "2,facturas"
// The databases are plain file copies of the templates built by kv_templates
// (with the demo data, or the schema only on request).
//
// Embebido: servidor() is DIR itself; the databases open in-process.
// Servidor: servidor() is KETROVA_FBSERVER ("127.0.0.1", or "127.0.0.1/PORT") + ":" + DIR, for the Firebird server
// started
//   by scripts/fbserver.sh; the folder belongs to the user firebird. Log in
//   as CAJERO or ADMIN with the passwords of KETROVA_TEST_CLAVE_CAJERO and
//   KETROVA_TEST_CLAVE_ADMIN.
//
// Throws std::runtime_error when the installation cannot be made.
class InstalacionPrueba {
 public:
  enum class Modo { Embebido, Servidor };
  enum class Datos { Demo, SoloEsquema };

  explicit InstalacionPrueba(Modo modo = Modo::Embebido, Datos datos = Datos::Demo);
  ~InstalacionPrueba();

  InstalacionPrueba(const InstalacionPrueba&) = delete;
  InstalacionPrueba& operator=(const InstalacionPrueba&) = delete;

  Modo modo() const { return modo_; }

  // Absolute path of the installation folder, without a trailing "/".
  const QString& directorio() const { return directorio_; }

  // The line of SERVIDORES.cfg: what the log-in offers as the server.
  const QString& servidor() const { return servidor_; }

  // Database paths as the program builds them from servidor().
  QString ruta_general() const;
  QString ruta_compania() const;

  // Path of a file of the installation folder ("ERRORES.TXT", "conexion.cfg").
  QString ruta(const QString& nombre) const;

  // Adds the database of another company of the group, DIR/datos/<codigo>/ketrova.fdb: a copy of the demo
  // company template, reachable as the company's own is (embedded or on the server).
  void agregar_compania(const QString& codigo) const;

  // Writes (or replaces) a file of the installation folder, byte for byte.
  void escribir_archivo(const QString& nombre, const QByteArray& contenido) const;

 private:
  Modo modo_;
  QString directorio_;
  QString servidor_;
};

}  // namespace kv::test
