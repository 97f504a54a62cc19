list(APPEND TEST_SOURCES
  tests/platform/system/device_test.cpp
  tests/platform/system/faulty_disk.cpp
  tests/platform/system/http_client_test.cpp
  tests/platform/system/settings_store_test.cpp
  tests/platform/system/unbiased_clock_test.cpp
)
