#include <gtest/gtest.h>

#include "model/NumericText.h"

int main(int argc, char** argv) {
  SetupFloatingPoint();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
