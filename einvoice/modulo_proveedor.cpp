/*
 * Loads the provider's shared library at run time and calls its four exported functions. The
 * constructor resolves all four before it sets enviar_custom_, the pointer that cargado() tests,
 * so an object is either fully usable or holds only an error text. Each call turns its texts into
 * UTF-8 buffers, then hands a lambda to en_carpeta, which runs it on a short-lived thread standing
 * in the working folder. Since en_carpeta joins that thread before it returns, the lambdas can
 * capture the caller's buffers and result by reference.
 */
#include "einvoice/modulo_proveedor.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <thread>
#include <vector>

#include "platform/instalacion.h"

namespace kv::fe {

namespace {

// The texts live in the caller's vector while the module runs.
std::vector<QByteArray> utf8(const QStringList& textos, qsizetype n) {
  std::vector<QByteArray> r;
  r.reserve(size_t(n));
  // Pads a short list with empty texts up to n and ignores any beyond it, so the fixed indexes
  // used by the callers exist. With n = 4 and three texts, t[3] is an empty string, whose
  // constData() is still a valid pointer.
  for (qsizetype i = 0; i < n; ++i) r.push_back(i < textos.size() ? textos[i].toUtf8() : QByteArray());
  return r;
}

}  // namespace

ModuloProveedor::ModuloProveedor(const QString& ruta) {
  if (ruta.isEmpty()) {
    error_ = "No se ha configurado el módulo del proveedor de factura electrónica (ModuloFacturaElectronica).";
    return;
  }
  if (!QFileInfo(ruta).isAbsolute() || !QFileInfo::exists(ruta)) {
    error_ = "No se encontró el módulo del proveedor de factura electrónica " + ruta + ".";
    return;
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a later call;
  // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded afterwards.
  manejador_ = dlopen(QFile::encodeName(ruta).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!manejador_) {
    error_ = "No se pudo cargar el módulo del proveedor de factura electrónica: " + QString::fromLocal8Bit(dlerror());
    return;
  }
  auto simbolo = [this](const char* nombre) { return dlsym(manejador_, nombre); };
  auto* custom = reinterpret_cast<FnCustom>(simbolo("EnviarCustom"));
  enviar_ = reinterpret_cast<FnEnviar>(simbolo("Enviar"));
  enviar_archivo_ = reinterpret_cast<FnArchivo>(simbolo("EnviarArchivo"));
  descargar_pdf_ = reinterpret_cast<FnDescargar>(simbolo("DescargarPDF"));
  if (!custom || !enviar_archivo_ || !descargar_pdf_ || !enviar_) {
    error_ =
        "El módulo del proveedor de factura electrónica no tiene las funciones EnviarCustom, Enviar, "
        "EnviarArchivo y DescargarPDF.";
    // The pointers already found are cleared, so every call method returns 0; the handle stays
    // open until the destructor closes it.
    enviar_archivo_ = nullptr;
    descargar_pdf_ = nullptr;
    enviar_ = nullptr;
    return;
  }
  enviar_custom_ = custom;
}

ModuloProveedor::~ModuloProveedor() {
  if (manejador_) dlclose(manejador_);
}

QString ModuloProveedor::ruta_configurada() { return kv::ajuste_instalacion("ModuloFacturaElectronica"); }

int ModuloProveedor::EnviarCustom(const QString& carpeta, const QStringList& textos, const QString& archivo_respuesta) {
  // A result of 0 also comes back when the folder could not be made or entered, because r keeps
  // its initial value.
  if (!enviar_custom_) return 0;
  auto t = utf8(textos, 15);
  const QByteArray archivo = archivo_respuesta.toUtf8();
  int r = 0;
  en_carpeta(carpeta, [&] {
    r = enviar_custom_(t[0].constData(), t[1].constData(), t[2].constData(), t[3].constData(), t[4].constData(),
                       t[5].constData(), t[6].constData(), t[7].constData(), t[8].constData(), t[9].constData(),
                       t[10].constData(), t[11].constData(), t[12].constData(), t[13].constData(), t[14].constData(),
                       archivo.constData(), 1);
  });
  return r;
}

int ModuloProveedor::Enviar(const QString& carpeta, const QStringList& textos) {
  if (!enviar_) return 0;
  auto t = utf8(textos, 15);
  int r = 0;
  en_carpeta(carpeta, [&] {
    r = enviar_(t[0].constData(), t[1].constData(), t[2].constData(), t[3].constData(), t[4].constData(),
                t[5].constData(), t[6].constData(), t[7].constData(), t[8].constData(), t[9].constData(),
                t[10].constData(), t[11].constData(), t[12].constData(), t[13].constData(), t[14].constData(), 1);
  });
  return r;
}

int ModuloProveedor::EnviarArchivo(const QString& carpeta, const QStringList& textos, bool prueba) {
  if (!enviar_archivo_) return 0;
  auto t = utf8(textos, 10);
  int r = 0;
  en_carpeta(carpeta, [&] {
    r = enviar_archivo_(t[0].constData(), t[1].constData(), t[2].constData(), t[3].constData(), t[4].constData(),
                        t[5].constData(), t[6].constData(), t[7].constData(), t[8].constData(), t[9].constData(),
                        prueba ? 1 : 0);
  });
  return r;
}

int ModuloProveedor::DescargarPDF(const QString& carpeta, const QStringList& textos) {
  if (!descargar_pdf_) return 0;
  auto t = utf8(textos, 4);
  int r = 0;
  en_carpeta(carpeta,
             [&] { r = descargar_pdf_(t[0].constData(), t[1].constData(), t[2].constData(), t[3].constData(), 1); });
  return r;
}

bool en_carpeta(const QString& carpeta, const std::function<void()>& f) {
  if (!QDir().mkpath(carpeta)) return false;
  // Made absolute on the calling thread, before the new thread changes folder. f must not let an
  // exception escape: one leaving a std::thread function ends the program.
  const QByteArray ruta = QFile::encodeName(QDir(carpeta).absolutePath());
  bool entro = false;
  // A thread that no longer shares the process's file-system context has a current folder of its own.
  std::thread hilo([&] {
    if (unshare(CLONE_FS) != 0 || chdir(ruta.constData()) != 0) return;
    entro = true;
    f();
  });
  hilo.join();
  return entro;
}

}  // namespace kv::fe
