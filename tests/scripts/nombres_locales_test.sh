#!/usr/bin/env bash
# scripts/nombres_locales.py: on small folders of its own it finds what would break a unity batch (two sources that
# define one file-local name, one that redefines a name of the folder's header, a using-directive that brings a name
# another header of the namespace also declares) and leaves alone what does not (overloads of a header's function,
# an alias declared again for the same type, a source kept out of the batches), reads the test folders unasked;
# then the program's and its tests' own folders are clean.
set -euo pipefail

RAIZ=$(cd "$(dirname "$0")/../.." && pwd)
SCRIPT=$RAIZ/scripts/nombres_locales.py
T=$(mktemp -d)
trap 'rm -rf -- "$T"' EXIT
fallo() { echo "FALLO: $*" >&2; exit 1; }

mkdir -p "$T/area" "$T/otra"
touch "$T/area/CMakeLists.txt" "$T/otra/CMakeLists.txt"
cat >"$T/area/a.cpp" <<'EOF'
#include "area/a.h"
namespace kv {
namespace {
const char* kSinAcceso = "Acceso no permitido";  // "kSinAcceso" in a string is no definition
QString texto(const QVariant& v) { return v.toString(); }
struct Fila {
  int n;
};
using Json = nlohmann::ordered_json;
}  // namespace
}  // namespace kv
// a raw string with a brace and a quote: R"(no { "es" })"
static const char* kCrudo = R"({"x": "}"})";
EOF
cat >"$T/area/b.cpp" <<'EOF'
namespace kv {
namespace {
const QString kSinAcceso = "otro texto";
QString texto(const Decimal& d) { return d.toString(); }
using Json = nlohmann::ordered_json;
QString unico() { return {}; }
}  // namespace
}  // namespace kv
EOF
cat >"$T/area/c.cpp" <<'EOF'
namespace kv {
namespace {
struct Documento {};
QString lista(const QVariant& clave, int n) { return {}; }
}  // namespace
}  // namespace kv
EOF
cat >"$T/area/a.h" <<'EOF'
#pragma once
namespace kv {
struct Documento {
  int id;
};
QString lista(int n);
}  // namespace kv
EOF
cat >"$T/area/apartado.cpp" <<'EOF'
namespace kv {
namespace {
QString texto(const QVariant& v) { return {}; }
}  // namespace
}  // namespace kv
EOF
cat >>"$T/area/CMakeLists.txt" <<'EOF'
set_source_files_properties(apartado.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
EOF
cat >"$T/otra/u.h" <<'EOF'
#pragma once
namespace kv::fe {
enum class Ruta { Ninguna };
namespace web {
struct Ruta {};
}  // namespace web
}  // namespace kv::fe
EOF
cat >"$T/otra/u.cpp" <<'EOF'
#include "otra/u.h"
namespace kv::fe {
using namespace web;
}  // namespace kv::fe
EOF

rc=0
python3 "$SCRIPT" --raiz "$T" area otra >"$T/salida" 2>"$T/error" || rc=$?
[[ $rc -eq 1 ]] || fallo "salida $rc en carpetas con choques: $(cat "$T/salida" "$T/error")"
tiene() { grep -q "$1" "$T/salida" || fallo "no se dijo $1: $(cat "$T/salida")"; }
no_tiene() { grep -q "$1" "$T/salida" && fallo "se dijo $1 sin choque: $(cat "$T/salida")" || true; }
tiene "^kSinAcceso: area/a.cpp:4, area/b.cpp:3$"
tiene "^texto: area/a.cpp:5, area/b.cpp:4$"
tiene "^Documento: area/c.cpp:3, area/a.h:3$"
tiene "^Ruta: using namespace kv::fe::web en otra/u.cpp:3"
no_tiene "^Json"
no_tiene "^lista"
no_tiene "^unico"
no_tiene "^Fila"
no_tiene "apartado"
no_tiene "^kCrudo"
grep -q "docs/architecture.md" "$T/error" || fallo "el mensaje no dice dónde está la regla: $(cat "$T/error")"

# Without folders named, the test folders are read too: their sources share batches as the program's do.
mkdir -p "$T/raiz/area" "$T/raiz/tests/area" "$T/raiz/tests/scripts"
touch "$T/raiz/area/CMakeLists.txt"
cp "$T/area/c.cpp" "$T/raiz/area/"
for f in uno dos; do
  printf 'namespace {\nDecimal d(const char* t) { return *Decimal::parse(t); }\n}  // namespace\n' >"$T/raiz/tests/area/${f}_test.cpp"
done
touch "$T/raiz/tests/scripts/x.sh"
rc=0
python3 "$SCRIPT" --raiz "$T/raiz" >"$T/salida" 2>"$T/error" || rc=$?
[[ $rc -eq 1 ]] || fallo "salida $rc con dos pruebas de una carpeta que definen d: $(cat "$T/salida" "$T/error")"
tiene "^d: tests/area/dos_test.cpp:2, tests/area/uno_test.cpp:2$"
no_tiene "scripts"

python3 "$SCRIPT" || fallo "las carpetas del programa o de sus pruebas tienen nombres locales repetidos (arriba)"
echo "nombres_locales.py: bien"
