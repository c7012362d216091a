// The warehouse-management client's text rules that every message and verdict goes through: the free-text
// clean-up, the city's name, and the decoding of the answer's <mensaje> (once, never twice).
#include <gtest/gtest.h>

#include "net/wms.h"

namespace {

TEST(Wms, LimpiezaCiudadYMensajeComoTabla) {
  EXPECT_EQ(kv::wms::limpie("A&B + C#1 <x>"), "AyB   C 1 <x>");
  const std::pair<const char*, const char*> ciudades[] = {
      {"MEDELLIN - ANTIOQUIA", "MEDELLIN "}, {"A - B - C", "A "}, {"BOGOTA D.C.", ""}, {"CALI-VALLE", ""}, {"", ""}};
  for (const auto& [nombre, esperado] : ciudades) EXPECT_EQ(kv::wms::nombre_ciudad(nombre), esperado) << nombre;
  const std::pair<const char*, const char*> respuestas[] = {
      {"<r><mensaje>Grupo &quot;02&quot; &amp; m&#225;s</mensaje></r>", "Grupo \"02\" & más"},
      {"<r><mensaje>&amp;lt;b&amp;gt;</mensaje></r>", "&lt;b&gt;"},
      {"<r><mensaje>&#x41;&#0;&#99999999;</mensaje></r>", "A&#0;&#99999999;"},
      {"<r><mensaje></mensaje><mensaje>2</mensaje></r>", ""},
      {"<r><mensaje>sin cierre</r>", ""},
      {"<r>nada</r>", ""},
  };
  for (const auto& [respuesta, esperado] : respuestas)
    EXPECT_EQ(kv::wms::texto_mensaje(respuesta), esperado) << respuesta;
}

}  // namespace
