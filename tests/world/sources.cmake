list(APPEND TEST_SOURCES
  tests/world/ground_shapes_test.cpp
)
