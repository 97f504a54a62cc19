list(APPEND TEST_SOURCES
  tests/platform/display/display_test.cpp
)
