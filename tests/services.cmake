list(APPEND TEST_SOURCES
  tests/platform/device_test.cpp
  tests/platform/http_client_test.cpp
  tests/platform/log_test.cpp
  tests/platform/random_test.cpp
  tests/platform/settings_store_test.cpp
  tests/platform/unbiased_clock_test.cpp
)
