list(APPEND TEST_SOURCES
  tests/support/log_capture.cpp
)
