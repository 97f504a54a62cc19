list(APPEND TEST_SOURCES
  tests/services/sdk_prefs_test.cpp
)
