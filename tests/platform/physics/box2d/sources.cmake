list(APPEND TEST_SOURCES
  tests/platform/physics/box2d/libm_binding_test.cpp
)
