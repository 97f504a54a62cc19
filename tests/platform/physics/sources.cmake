list(APPEND TEST_SOURCES
  tests/platform/physics/physics_test.cpp
)
