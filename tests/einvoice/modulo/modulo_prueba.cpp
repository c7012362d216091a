// A provider module for the tests: it answers as its script says. KV_FE_GUION names a file whose text is
// written as the answer of EnviarCustom and Enviar ("SIN ARCHIVO" as its first line: no answer at all); KV_FE_ADJUNTO
// is the answer line of each EnviarArchivo ("200" when unset, "SIN ARCHIVO": none); KV_FE_PDF the provider's
// PDF that DescargarPDF leaves (none when unset). Every call is appended to
// KV_FE_LLAMADAS: the function, the current folder and the arguments, one per line. KV_FE_RECIBIDOS names a
// folder where each file EnviarArchivo uploads arrives, as the provider receives it: "<name>.pdf" with the
// bytes read from its path.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void anotar(const std::string& funcion, std::initializer_list<const char*> args) {
  const char* ruta = std::getenv("KV_FE_LLAMADAS");
  if (!ruta) return;
  std::ofstream f(ruta, std::ios::app);
  char cwd[4096] = {};
  if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  f << "== " << funcion << "\n" << cwd << "\n";
  int i = 1;
  for (const char* a : args) f << i++ << "=" << (a ? a : "") << "\n";
}

std::string leer(const char* ruta) {
  std::ifstream f(ruta);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

extern "C" {

int EnviarCustom(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5, const char* a6,
                 const char* a7, const char* a8, const char* a9, const char* a10, const char* a11, const char* a12,
                 const char* a13, const char* a14, const char* a15, const char* archivo, int uno) {
  anotar("EnviarCustom",
         {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, archivo, uno == 1 ? "1" : "?"});
  const char* guion = std::getenv("KV_FE_GUION");
  const std::string respuesta = guion ? leer(guion) : std::string();
  if (respuesta.rfind("SIN ARCHIVO", 0) == 0) return 0;
  std::ofstream(archivo) << respuesta;
  std::string qr(archivo);
  qr = qr.substr(0, qr.size() - 4) + "_QR.txt";
  std::ofstream(qr) << "QR";
  return 1;
}

// Enviar answers as EnviarCustom does, into "hkafact21fresult.txt".
int Enviar(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5, const char* a6,
           const char* a7, const char* a8, const char* a9, const char* a10, const char* a11, const char* a12,
           const char* a13, const char* a14, const char* a15, int uno) {
  anotar("Enviar", {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, uno == 1 ? "1" : "?"});
  const char* guion = std::getenv("KV_FE_GUION");
  const std::string respuesta = guion ? leer(guion) : std::string();
  if (respuesta.rfind("SIN ARCHIVO", 0) == 0) return 0;
  std::ofstream("hkafact21fresult.txt") << respuesta;
  return 1;
}

int EnviarArchivo(const char* url, const char* usuario, const char* clave, const char* documento, const char* ultimo,
                  const char* tipo, const char* nombre, const char* clase, const char* correo, const char* ruta,
                  int prueba) {
  anotar("EnviarArchivo",
         {url, usuario, clave, documento, ultimo, tipo, nombre, clase, correo, ruta, prueba ? "1" : "0"});
  if (const char* recibidos = std::getenv("KV_FE_RECIBIDOS"); recibidos && ruta && nombre) {
    std::ifstream origen(ruta, std::ios::binary);
    if (origen) std::ofstream(std::string(recibidos) + "/" + nombre + ".pdf", std::ios::binary) << origen.rdbuf();
  }
  const char* guion = std::getenv("KV_FE_ADJUNTO");
  const std::string linea = guion ? guion : "0|200|OK";
  if (linea == "SIN ARCHIVO") return 0;
  std::ofstream("hkafact21fresult.txt") << linea << "\n";
  return linea.find("|200|") != std::string::npos ? 1 : 0;
}

// KV_FE_PDF set: the provider's PDF is written as <document>.pdf with that text.
int DescargarPDF(const char* url, const char* usuario, const char* clave, const char* documento, int) {
  anotar("DescargarPDF", {url, usuario, clave, documento});
  const char* pdf = std::getenv("KV_FE_PDF");
  if (!pdf) return 0;
  std::ofstream(std::string(documento) + ".pdf") << pdf;
  return 1;
}
}
