// The names of a parameterised test's cases, for INSTANTIATE_TEST_SUITE_P's last argument: each case's `nombre`
// from its table, in the letters, digits and "_" GoogleTest takes ("dos códigos de 16 %" -> "dos_codigos_de_16"),
// so the case is found by what it is, not by its place or its bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kv::test {

std::string nombre_de_caso(const char* texto);

struct PorNombre {
  template <class Caso>
  std::string operator()(const ::testing::TestParamInfo<Caso>& i) const {
    return nombre_de_caso(i.param.nombre);
  }
};

}  // namespace kv::test
