list(APPEND TEST_SOURCES
  tests/services/prefs/sdk_prefs_test.cpp
)
