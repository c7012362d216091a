// An amount of a test's table written as text: d("1234.5").
#pragma once

#include "data/decimal.h"

namespace kv::test {

inline Decimal d(const char* texto) { return *Decimal::parse(texto); }

}  // namespace kv::test
