list(APPEND TEST_SOURCES
  tests/core/event_dispatcher_test.cpp
  tests/core/singleton_test.cpp
)
