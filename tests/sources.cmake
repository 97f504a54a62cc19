list(APPEND TEST_SOURCES
  tests/layering_test.cpp
  tests/test_main.cpp
  tests/test_output_test.cpp
)
