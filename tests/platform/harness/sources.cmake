list(APPEND TEST_SOURCES
  tests/platform/harness/harness_test.cpp
)
