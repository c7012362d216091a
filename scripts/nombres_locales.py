#!/usr/bin/env python3
"""File-local names that two sources of one program folder both define.

The build joins the sources of a folder into a few translation units (a unity build): whatever a .cpp keeps to
itself (its anonymous namespace, a static function or variable, a macro it defines) is then seen by the sources
after it in the same unit, and two files that both define `texto` or `kSinAcceso` no longer compile together. This
reads every folder's .cpp files (comments and strings left out), lists the names each defines at file scope of an
anonymous namespace or as static, and the macros it defines, and prints every name that two files of one folder
define. Exit 1 when there is one.

    nombres_locales.py [--raiz DIR] [CARPETA...]

Without folders it checks every folder whose sources build in batches: the program's, bench/ and every folder of
tests/. It is a reader of this code base's layout (clang-format's), not a C++
parser: the compiler has the last word (scripts/unidad.sh).
"""
import argparse
import os
import re
import sys

IDENT = re.compile(r"[A-Za-z_]\w*")
PALABRAS = {
    "alignas", "alignof", "auto", "bool", "char", "char16_t", "char32_t", "char8_t", "class", "const", "consteval",
    "constexpr", "constinit", "decltype", "double", "enum", "explicit", "extern", "float", "friend", "inline", "int",
    "long", "mutable", "noexcept", "operator", "override", "register", "short", "signed", "static", "struct",
    "template", "thread_local", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "final", "return", "new", "delete", "sizeof", "typedef", "namespace", "throw", "if", "for", "while", "switch",
}


def sin_comentarios_ni_textos(texto):
    """The source with comments, string and character literals blanked (newlines kept) and preprocessor lines
    returned apart as (line number, text)."""
    salida = []
    directivas = []
    i = 0
    n = len(texto)
    inicio_linea = True
    linea = 1
    while i < n:
        c = texto[i]
        if inicio_linea and c in " \t":
            salida.append(c)
            i += 1
            continue
        if inicio_linea and c == "#":
            j = i
            partes = []
            while j < n:
                k = texto.find("\n", j)
                if k < 0:
                    k = n
                partes.append(texto[j:k])
                if k > j and texto[k - 1] == "\\":
                    j = k + 1
                    linea += 1
                    salida.append("\n")
                    continue
                j = k
                break
            directivas.append((linea, " ".join(partes)))
            i = j
            continue
        inicio_linea = False
        if c == "\n":
            salida.append(c)
            linea += 1
            inicio_linea = True
            i += 1
        elif texto.startswith("//", i):
            k = texto.find("\n", i)
            i = n if k < 0 else k
        elif texto.startswith("/*", i):
            k = texto.find("*/", i + 2)
            k = n if k < 0 else k + 2
            trozo = texto[i:k]
            salida.append("\n" * trozo.count("\n"))
            linea += trozo.count("\n")
            i = k
        elif c == '"' or c == "'":
            prefijo = re.search(r"(?:u8|[uUL])?R$", "".join(salida[-3:])) if c == '"' else None
            antes = salida[-len(prefijo.group(0)) - 1] if prefijo and len(salida) > len(prefijo.group(0)) else " "
            if prefijo and not re.match(r"\w", antes):
                m = re.match(r'"([^()\\\s]{0,16})\(', texto[i:])
                fin = ")" + (m.group(1) if m else "") + '"'
                k = texto.find(fin, i)
                k = n if k < 0 else k + len(fin)
            else:
                k = i + 1
                while k < n and texto[k] != c:
                    k += 2 if texto[k] == "\\" else 1
                k += 1
            trozo = texto[i:k]
            salida.append(c + " " + c + "\n" * trozo.count("\n"))
            linea += trozo.count("\n")
            i = k
        else:
            salida.append(c)
            i += 1
    return "".join(salida), directivas


def nombre_declarado(sentencia):
    """The name a file-scope statement declares (a function, a variable, a type or an alias), or None."""
    s = " ".join(sentencia.split())
    s = re.sub(r"^template\s*<[^{;]*?>\s*", "", s)
    if not s or s.startswith(("using namespace", "namespace", "extern \"", "static_assert", "friend")):
        return None
    m = re.match(r"using\s+([A-Za-z_]\w*)\s*=\s*(.*?);?$", s)
    if m:
        # an alias may be declared again for the same type: it is the pair that must be unique
        return m.group(1) + " = " + m.group(2).replace(" ", "")
    m = re.match(r"using\s+((?:typename\s+)?[\w:]+::([A-Za-z_]\w*))$", s)
    if m:
        # a using-declaration names its target here, as an alias does
        return m.group(2) + " = " + m.group(1).replace("typename ", "").lstrip(":")
    m = re.match(r"typedef\b.*?\b([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*$", s)
    if m:
        return m.group(1)
    m = re.match(r"(?:static\s+)?(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)\b", s)
    if m and "(" not in s.split(m.group(1), 1)[0]:
        resto = s[m.end():].lstrip()
        if not resto or resto[0] in ":{;" or resto.startswith("final"):
            return m.group(1)
    # A variable or a function: the declarator is the last identifier before the first "(", "=", "{", "[" or the
    # end, outside template arguments.
    profundidad = 0
    corte = len(s)
    for k, ch in enumerate(s):
        if ch == "<":
            profundidad += 1
        elif ch == ">" and profundidad:
            profundidad -= 1
        elif profundidad == 0 and ch in "(={[;:":
            if ch == ":" and (s[k:k + 2] == "::" or s[k - 1:k + 1] == "::"):
                continue
            corte = k
            break
    cabeza = s[:corte].rstrip()
    if "operator" in cabeza.split():
        return None
    m = re.search(r"([A-Za-z_][\w:]*)\s*$", cabeza)
    if not m:
        return None
    nombre = m.group(1)
    if "::" in nombre or nombre in PALABRAS:
        return None  # a member defined outside its class, or not a declaration
    delante = cabeza[: m.start()].strip()
    if not delante:
        return None  # a call or a macro at file scope (TEST(...), Q_DECLARE_METATYPE(...))
    if corte < len(s) and s[corte] == "(":
        return nombre + "(" + firma(s[corte:]) + ")"
    return nombre


def firma(texto):
    """The parameter types of "(const QString& a, int b = 2) ...", without names or defaults: "constQString&,int"."""
    profundidad = 0
    for k, ch in enumerate(texto):
        if ch in "(<[{":
            profundidad += 1
        elif ch in ")>]}":
            profundidad -= 1
            if profundidad == 0:
                texto = texto[1:k]
                break
    partes, actual, profundidad = [], "", 0
    for ch in texto:
        if ch in "(<[{":
            profundidad += 1
        elif ch in ")>]}":
            profundidad -= 1
        if ch == "," and profundidad == 0:
            partes.append(actual)
            actual = ""
        else:
            actual += ch
    partes.append(actual)
    tipos = []
    for p in partes:
        p = p.split("=")[0].strip()
        p = re.sub(r"(?<=[\w&*>\]])\s+[A-Za-z_]\w*$", "", p)  # the parameter's name
        tipos.append(p.replace(" ", ""))
    return ",".join(t for t in tipos if t and t != "void")


def base(nombre):
    return re.split(r"[( ]", nombre, 1)[0]


def chocan(a, b):
    """Two declarations of one name in one scope that a unit cannot hold: anything but overloads."""
    if "(" not in a or "(" not in b:
        return True
    return a == b


TODAS = {}  # file: every (declaration, line) it makes, overloads and redeclarations included


def nombres_de(ruta, encabezado=False):
    """({name: first line}, {namespace: line}, {qualified name: line}): the file-local names and macros a .cpp
    defines (an inline function defined in a .cpp counts: a second definition in the same unit is a
    redefinition), or every name a header declares at namespace scope; the namespaces its using-directives at
    namespace scope name; and the names with their namespace."""
    with open(ruta, encoding="utf-8", errors="replace") as f:
        texto, directivas = sin_comentarios_ni_textos(f.read())
    nombres = {}
    definidas = {}
    for linea, d in directivas:
        m = re.match(r"#\s*define\s+([A-Za-z_]\w*)", d)
        if m:
            definidas.setdefault(m.group(1), linea)
        m = re.match(r"#\s*undef\s+([A-Za-z_]\w*)", d)
        if m:
            definidas.pop(m.group(1), None)
    for nombre, linea in definidas.items():
        nombres.setdefault("#define " + nombre, linea)

    # Scopes: ("ns", anonymous?, name) for namespaces and extern "C", ("otro", text) for classes, functions and
    # initialisers.
    pila = []
    usados = {}
    calificados = {}

    def ruta_ns():
        return "::".join(p[2] for p in pila if p[0] == "ns" and p[2])

    def anotar(nombre, linea_):
        TODAS.setdefault(ruta, []).append((nombre, linea_))
        nombres.setdefault(nombre, linea_)
        calificados.setdefault((ruta_ns() + "::" if ruta_ns() else "") + nombre, linea_)
    sentencia = []
    linea = 1
    linea_sentencia = 1
    i = 0
    n = len(texto)

    def local():
        # File scope of an anonymous namespace (inside named ones too); every namespace scope of a header.
        if any(p[0] != "ns" for p in pila):
            return None
        return encabezado or any(p[1] for p in pila)

    ENLACE_INTERNO = r"^(template\s*<.*?>\s*)?(static|inline|constexpr)\b"

    while i < n:
        c = texto[i]
        if c == "\n":
            linea += 1
            sentencia.append(" ")
            i += 1
            continue
        if c == "{":
            s = "".join(sentencia).strip()
            en_ns = all(p[0] == "ns" for p in pila)
            m = re.match(r"^(inline\s+)?namespace\s*([\w:]*)\s*$", s) if en_ns else None
            if m:
                pila.append(("ns", m.group(2) == "", m.group(2)))
            elif en_ns and re.match(r'^extern\s+" "\s*$', s):
                pila.append(("ns", False, ""))
            else:
                if en_ns and s and not re.search(r"=\s*$", s):
                    # (a brace initialiser is taken at its ";")
                    anonimo = local()
                    nombre = nombre_declarado(s)
                    if nombre and (anonimo or re.match(ENLACE_INTERNO, s)):
                        anotar(nombre, linea_sentencia)
                pila.append(("otro", s, linea_sentencia))
            sentencia = []
            i += 1
            continue
        if c == "}":
            if pila:
                cerrado = pila.pop()
                if cerrado[0] == "otro" and all(p[0] == "ns" for p in pila):
                    s = cerrado[1]
                    # "const X k = {...};", "struct A {...} a;": the statement goes on to its ";"
                    if re.search(r"=\s*$", s) or re.match(r"^(static\s+)?(struct|class|union|enum)\b", s):
                        sentencia = [s, " {} "]
                        linea_sentencia = cerrado[2]
                        i += 1
                        continue
            sentencia = []
            i += 1
            continue
        if c == ";":
            s = "".join(sentencia).strip()
            m = re.match(r"^using\s+namespace\s+([\w:]+)$", s)
            if m and all(p[0] == "ns" for p in pila):
                # relative to the namespaces it is written in
                ambito = ruta_ns()
                usados.setdefault((ambito + "::" if ambito else "") + m.group(1), (linea_sentencia, ambito))
                usados.setdefault(m.group(1), (linea_sentencia, ambito))
            elif all(p[0] == "ns" for p in pila) and s:
                anonimo = local()
                if not s.endswith("{}") or "=" in s:
                    nombre = nombre_declarado(s.replace("{}", ""))
                    # "struct A {...} a;" declares a; "struct A {...};" was taken at its "{"
                    if nombre and not re.match(r"^(?:static\s+)?(?:struct|class|union|enum)\b[^{]*\{\}\s*$", s):
                        # an alias or using-declaration of a .cpp is its own wherever it stands
                        if anonimo or re.match(ENLACE_INTERNO, s) or (anonimo is False and s.startswith("using ")):
                            if not re.match(r"^extern\b", s):
                                anotar(nombre, linea_sentencia)
            sentencia = []
            i += 1
            continue
        if not sentencia or not "".join(sentencia).strip():
            linea_sentencia = linea
        sentencia.append(c)
        i += 1
    return nombres, usados, calificados


def aparte(dir_):
    """The sources of a folder that its CMakeLists.txt, or the one above it, keeps out of the unity batches
    (SKIP_UNITY_BUILD_INCLUSION)."""
    salida = set()
    for cmake, prefijo in ((dir_, ""), (os.path.dirname(dir_), os.path.basename(dir_) + "/")):
        try:
            with open(os.path.join(cmake, "CMakeLists.txt"), encoding="utf-8") as f:
                texto = f.read()
        except OSError:
            continue
        patron = r"set_source_files_properties\(([^)]*?)\bPROPERTIES\b[^)]*\bSKIP_UNITY_BUILD_INCLUSION\s+(ON|TRUE|1)\b"
        for m in re.finditer(patron, texto):
            for x in m.group(1).split():
                x = x.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")
                if x.startswith(prefijo) and "/" not in x[len(prefijo):]:
                    salida.add(x[len(prefijo):])
    return salida


def carpetas_del_programa(raiz):
    salida = []
    for d in sorted(os.listdir(raiz)):
        if d.startswith((".", "build")) or d in ("tests", "docs", "scripts", "cmake", "db"):
            continue
        if os.path.isfile(os.path.join(raiz, d, "CMakeLists.txt")):
            salida.append(d)
    # Every test program is its folder's sources in batches (tests/CMakeLists.txt), and so is the shared support.
    pruebas = os.path.join(raiz, "tests")
    if os.path.isdir(pruebas):
        for d in sorted(os.listdir(pruebas)):
            if os.path.isdir(os.path.join(pruebas, d)) and any(f.endswith(".cpp") for f in os.listdir(os.path.join(pruebas, d))):
                salida.append("tests/" + d)
    return salida


def encabezados_por_espacio(raiz):
    """{namespace: {name: [(declaration, "file.h:line")]}} over every header of the program and its tests."""
    salida = {}
    for dir_, subdirs, archivos in os.walk(raiz):
        subdirs[:] = [d for d in subdirs if not d.startswith((".", "build"))]
        for h in sorted(f for f in archivos if f.endswith(".h")):
            ruta = os.path.join(dir_, h)
            for calificado, linea in nombres_de(ruta, encabezado=True)[2].items():
                espacio, declaracion = partir(calificado)
                salida.setdefault(espacio, {}).setdefault(base(declaracion), []).append(
                    (declaracion, "%s:%d" % (os.path.relpath(ruta, raiz), linea)))
    return salida


def partir(calificado):
    """("kv::fe", "txt(QVariant)") of "kv::fe::txt(QVariant)"."""
    cabeza = re.split(r"[( ]", calificado, 1)[0]
    espacio = cabeza.rpartition("::")[0]
    return espacio, calificado[len(espacio) + 2:] if espacio else calificado


def choque_con(declaracion, otras):
    """The place of the first of `otras` that `declaracion` clashes with, or None."""
    for otra, lugar in otras:
        if chocan(declaracion, otra):
            return lugar
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--raiz", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    p.add_argument("carpetas", nargs="*")
    a = p.parse_args()
    raiz = os.path.abspath(a.raiz)
    carpetas = a.carpetas or carpetas_del_programa(raiz)
    por_espacio = encabezados_por_espacio(raiz)

    def resuelto(destino, vueltas=4):
        """An alias's target through the aliases the headers declare: "kv::fe::Json" -> "nlohmann::ordered_json"."""
        destino = destino.lstrip(":")
        espacio, _, nombre = destino.rpartition("::")
        for decl, _ in por_espacio.get(espacio, {}).get(nombre, []):
            if " = " in decl and vueltas:
                return resuelto(decl.partition(" = ")[2], vueltas - 1)
        return destino

    choques = []
    for carpeta in carpetas:
        dir_ = os.path.join(raiz, carpeta)
        archivos = sorted(os.listdir(dir_)) if os.path.isdir(dir_) else []
        fuentes = [f for f in archivos if f.endswith(".cpp") and f not in aparte(dir_)]
        # What another file of the unit may see unqualified: the folder's own headers, and the namespaces any file
        # of the folder opens with a using-directive at namespace scope.
        visibles = {}  # (namespace, name): [(declaration, place)]
        for h in (f for f in archivos if f.endswith(".h")):
            for calificado, linea in nombres_de(os.path.join(dir_, h), encabezado=True)[2].items():
                espacio, nombre = partir(calificado)
                visibles.setdefault((espacio, base(nombre)), []).append(
                    (nombre, "%s/%s:%d" % (carpeta, h, linea), resuelto(calificado.partition("(")[0].partition(" = ")[0])))
        duenos = {}
        locales = []  # (namespace, declaration, place)
        for f in fuentes:
            nombres, usados, calificados = nombres_de(os.path.join(dir_, f))
            for espacio, (linea, ambito) in usados.items():
                # The namespace's names against those of the namespace the directive is written in: once the
                # directive has reached the files after it, such a name is ambiguous there.
                for nombre, decls in sorted(por_espacio.get(espacio, {}).items()):
                    for decl, lugar in decls:
                        otro = choque_con(decl, por_espacio.get(ambito, {}).get(nombre, []))
                        if otro:
                            choques.append("%s: using namespace %s en %s/%s:%d, %s, %s" % (
                                nombre, espacio, carpeta, f, linea, lugar, otro))
                            break
                    visibles.setdefault((ambito, nombre), []).extend(
                        (d, l + " (using namespace %s en %s/%s)" % (espacio, carpeta, f), resuelto(espacio + "::" + nombre))
                        for d, l in decls)
            for nombre, linea in nombres.items():
                # "A = T": an alias declared again for the same type is no clash, one for another type is
                duenos.setdefault(base(nombre), []).append((nombre, "%s/%s:%d" % (carpeta, f, linea)))
            for calificado, linea in calificados.items():
                espacio, nombre = partir(calificado)
                locales.append((espacio, nombre, "%s/%s:%d" % (carpeta, f, linea)))
        for nombre in sorted(duenos):
            decls = duenos[nombre]
            archivos_ = {l.rsplit(":", 1)[0] for _, l in decls}
            alias = {resuelto(d.partition(" = ")[2]) for d, _ in decls if " = " in d}
            if len(archivos_) > 1 and not (len(alias) == 1 and all(" = " in d for d, _ in decls)):
                choques.append("%s: %s" % (nombre, ", ".join(l for _, l in decls)))
        vistos = set()
        for espacio, decl, lugar in locales:
            if decl.startswith("#") or (espacio, base(decl)) in vistos:
                continue
            # an alias or using-declaration of the very entity the unit sees is no clash
            destino = resuelto(decl.partition(" = ")[2]) if " = " in decl else None
            otro = choque_con(decl, [v[:2] for v in visibles.get((espacio, base(decl)), [])
                                     if v[1].split(" ")[0] != lugar and v[2] != destino])
            if otro:
                vistos.add((espacio, base(decl)))
                choques.append("%s: %s, %s" % (base(decl), lugar, otro))
    for c in choques:
        print(c)
    if choques:
        print("\n%d nombres locales que otro archivo de la misma carpeta también define o ve: los archivos de una "
              "carpeta comparten unidades de compilación (docs/architecture.md, \"Build\")." % len(choques),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
