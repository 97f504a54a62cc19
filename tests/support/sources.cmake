list(APPEND TEST_SOURCES
  tests/support/log_on_failure.cpp
)
