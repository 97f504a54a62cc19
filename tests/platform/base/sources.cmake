list(APPEND TEST_SOURCES
  tests/platform/base/data_folder_test.cpp
  tests/platform/base/data_reader_test.cpp
  tests/platform/base/log_test.cpp
  tests/platform/base/number_text_test.cpp
  tests/platform/base/random_test.cpp
  tests/platform/base/service_locator_test.cpp
)
