// Test programs run with the program's own application object on the offscreen platform, so window tests
// can type keys and failures inside handlers reach the central error handler as they do in the program.
#include <gtest/gtest.h>

#include "app/aplicacion.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kv::Aplicacion app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
