#include "tests/support/log_on_failure.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Tests never need a real screen or sound card: SDL gets its dummy drivers
// unless the caller chose others.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // The listener list owns and deletes it.
  ::testing::UnitTest::GetInstance()->listeners().Append(new game::testing::LogOnFailure());
  return RUN_ALL_TESTS();
}
