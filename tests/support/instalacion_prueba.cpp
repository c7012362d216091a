/*
 * Creates a uniquely named folder, fills it with database copies and configuration files, and
 * deletes it on destruction. Two forms of its location are kept: directorio_ for file access from
 * the test process, and servidor_ as the prefix of database paths, which in server mode also
 * carries the host. The helpers report failure by throwing, and the constructor cleans up before
 * passing the exception on.
 */
#include "tests/support/instalacion_prueba.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#ifndef KV_TEMPLATE_DIR
#error "KV_TEMPLATE_DIR must name the folder of the template databases"
#endif

namespace fs = std::filesystem;

namespace kv::test {

namespace {

const char* const kCompania = "001";

[[noreturn]] void fallar(const std::string& texto) { throw std::runtime_error(texto); }

// Opened without text mode, so the "\r\n" endings reach the disk as given. A short write counts as
// a failure too.
void escribir(const fs::path& ruta, const QByteArray& contenido) {
  QFile archivo(QString::fromStdString(ruta.string()));
  if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(contenido) != contenido.size()) {
    fallar("No se pudo escribir " + ruta.string());
  }
}

void copiar(const fs::path& origen, const fs::path& destino) {
  std::error_code error;
  fs::copy_file(origen, destino, fs::copy_options::overwrite_existing, error);
  if (error) {
    fallar("No se pudo copiar " + origen.string() + " a " + destino.string() + ": " + error.message() +
           " (compile el objetivo kv_templates)");
  }
}

// The server runs as user firebird and must read and write the databases.
void entregar_al_servidor(const fs::path& raiz) {
  const passwd* usuario = getpwnam("firebird");
  if (usuario == nullptr) fallar("No existe el usuario firebird del servidor");

  // The recursive walk does not yield its own starting folder, so that one is put in by hand. The
  // list is complete before any owner or mode changes, so the walk itself does not depend on them.
  std::vector<fs::path> rutas{raiz};
  for (const auto& entrada : fs::recursive_directory_iterator(raiz)) rutas.push_back(entrada.path());

  const bool es_root = geteuid() == 0;
  for (const auto& ruta : rutas) {
    const bool carpeta = fs::is_directory(ruta);
    if (es_root) {
      if (chown(ruta.c_str(), usuario->pw_uid, usuario->pw_gid) != 0)
        fallar("No se pudo entregar " + ruta.string() + " al usuario firebird");
      // Folders need the execute bit to be entered; files get read and write only.
      fs::permissions(ruta, carpeta ? fs::perms(0770) : fs::perms(0660));
    } else {
      // without root the files cannot change owner: open them to everyone
      fs::permissions(ruta, carpeta ? fs::perms(0777) : fs::perms(0666));
    }
  }
}

}  // namespace

InstalacionPrueba::InstalacionPrueba(Modo modo, Datos datos) : modo_(modo) {
  // The server must be able to reach the folder, so it lives directly in
  // /tmp; embedded installations follow TMPDIR.
  const std::string base = modo == Modo::Servidor ? std::string("/tmp") : QDir::tempPath().toStdString();
  // mkdtemp replaces the six X in place, so afterwards this string holds the real path. The folder
  // starts out open to its creator alone, which is why server mode has to hand it over.
  std::string plantilla = base + "/kv-prueba-XXXXXX";
  if (mkdtemp(plantilla.data()) == nullptr) fallar("No se pudo crear una carpeta en " + base);
  const fs::path raiz(plantilla);
  directorio_ = QString::fromStdString(plantilla);

  try {
    const fs::path plantillas(KV_TEMPLATE_DIR);
    const bool demo = datos == Datos::Demo;
    fs::create_directories(raiz / "datos" / kCompania);
    // Both sets of data end up under the same file names, so the path methods need not know which
    // one was chosen.
    copiar(plantillas / (demo ? "general-demo.fdb" : "general.fdb"), raiz / "datos" / "general.fdb");
    copiar(plantillas / (demo ? "company-demo.fdb" : "company.fdb"), raiz / "datos" / kCompania / "ketrova.fdb");

    // KETROVA_FBSERVER is the test server's host, with "/port" when it is not on 3050.
    servidor_ = modo == Modo::Servidor ? qEnvironmentVariable("KETROVA_FBSERVER", "127.0.0.1") + ":" + directorio_
                                       : directorio_;
    escribir(raiz / "SERVIDORES.cfg", servidor_.toUtf8() + "\r\n");
    escribir(raiz / "impresoras.cfg", "1,recibos\r\n2,facturas\r\n");

    // Comes last because it changes only what already exists in the folder.
    if (modo == Modo::Servidor) entregar_al_servidor(raiz);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the folder is removed
    // here. The error_code overload keeps a failed removal from replacing the original exception.
    std::error_code ignorado;
    fs::remove_all(raiz, ignorado);
    throw;
  }
}

InstalacionPrueba::~InstalacionPrueba() {
  // A failed removal is ignored, since an exception leaving a destructor would end the test
  // program.
  std::error_code ignorado;
  fs::remove_all(fs::path(directorio_.toStdString()), ignorado);
}

QString InstalacionPrueba::ruta_general() const { return servidor_ + QStringLiteral("/datos/general.fdb"); }

QString InstalacionPrueba::ruta_compania() const {
  return servidor_ + QStringLiteral("/datos/") + QLatin1String(kCompania) + QStringLiteral("/ketrova.fdb");
}

// Built on directorio_, not servidor_, so the result can be opened as a local file in server mode
// as well.
QString InstalacionPrueba::ruta(const QString& nombre) const { return directorio_ + QLatin1Char('/') + nombre; }

void InstalacionPrueba::agregar_compania(const QString& codigo) const {
  const fs::path raiz(directorio_.toStdString());
  const fs::path carpeta = raiz / "datos" / codigo.toStdString();
  fs::create_directories(carpeta);
  copiar(fs::path(KV_TEMPLATE_DIR) / "company-demo.fdb", carpeta / "ketrova.fdb");
  // Only the new folder needs handing over; the constructor already did the rest.
  if (modo_ == Modo::Servidor) entregar_al_servidor(carpeta);
}

void InstalacionPrueba::escribir_archivo(const QString& nombre, const QByteArray& contenido) const {
  escribir(fs::path(ruta(nombre).toStdString()), contenido);
}

}  // namespace kv::test
