list(APPEND TEST_SOURCES
  tests/platform/system/device_test.cpp
  tests/platform/system/event_outbox_test.cpp
  tests/platform/system/faulty_disk.cpp
  tests/platform/system/http_client_test.cpp
  tests/platform/system/outbox_sender_test.cpp
  tests/platform/system/service_client_test.cpp
  tests/platform/system/settings_store_test.cpp
  tests/platform/system/unbiased_clock_test.cpp
)
