list(APPEND TEST_SOURCES
  tests/util/portable_math_test.cpp
)
