list(APPEND TEST_SOURCES
  tests/platform/geometry/pixel_outline_test.cpp
)
