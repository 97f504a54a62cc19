list(APPEND TEST_SOURCES
  tests/tools/solver_test.cpp
)
