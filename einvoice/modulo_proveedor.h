// The e-invoicing provider's library, loaded at run time: a shared module that exports the provider's four
// functions with C linkage (UTF-8 texts, ending in zero):
//   int EnviarCustom(17 arguments: 15 texts, the answer file's name, the integer 1)
//   int Enviar(15 texts, the integer 1)
//   int EnviarArchivo(url, user, password, document, last, "PDF", name, kind, address, path, test mode)
//   int DescargarPDF(url, user, password, document, 1)
// The module writes its answer files into its current folder, so each call runs on a thread of its own whose
// current folder is the call's working folder; the process's folder never changes. Its path is the installation setting
// "ModuloFacturaElectronica" (KVO/Ketrova2026.conf); the provider supplies the module for Linux.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv::fe {

class ModuloProveedor {
 public:
  // Loads the module; cargado() false (and error() saying why, in Spanish) when it cannot be used.
  explicit ModuloProveedor(const QString& ruta);
  ~ModuloProveedor();
  ModuloProveedor(const ModuloProveedor&) = delete;
  ModuloProveedor& operator=(const ModuloProveedor&) = delete;

  bool cargado() const { return enviar_custom_ != nullptr; }
  const QString& error() const { return error_; }

  // The 15 texts of EnviarCustom, then the answer file's name; run with carpeta as the current folder.
  int EnviarCustom(const QString& carpeta, const QStringList& textos, const QString& archivo_respuesta);
  // The 15 texts of Enviar; the answer is "hkafact21fresult.txt" in carpeta.
  int Enviar(const QString& carpeta, const QStringList& textos);
  int EnviarArchivo(const QString& carpeta, const QStringList& textos, bool prueba);
  int DescargarPDF(const QString& carpeta, const QStringList& textos);

  // The installation's module path; empty when none is set.
  static QString ruta_configurada();

 private:
  void* manejador_ = nullptr;
  using FnCustom = int (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, int);
  using FnArchivo = int (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                            const char*, const char*, const char*, int);
  using FnDescargar = int (*)(const char*, const char*, const char*, const char*, int);
  using FnEnviar = int (*)(const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, int);
  FnCustom enviar_custom_ = nullptr;
  FnEnviar enviar_ = nullptr;
  FnArchivo enviar_archivo_ = nullptr;
  FnDescargar descargar_pdf_ = nullptr;
  QString error_;
};

// Runs f on a thread of its own whose current folder is carpeta (created when missing); the process's current
// folder, which every other thread shares, stays as it is. False, without running f, when the folder cannot be
// made or entered.
bool en_carpeta(const QString& carpeta, const std::function<void()>& f);

}  // namespace kv::fe
