list(APPEND TEST_SOURCES
  tests/platform/tween_test.cpp
)
