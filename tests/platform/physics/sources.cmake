list(APPEND TEST_SOURCES
  tests/platform/physics/physics_test.cpp
  tests/platform/physics/setter_checks_test.cpp
)
