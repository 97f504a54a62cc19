list(APPEND TEST_SOURCES
  tests/platform/tween/tween_test.cpp
)
