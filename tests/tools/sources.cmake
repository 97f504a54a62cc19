list(APPEND TEST_SOURCES
  tests/tools/event_delivery_test.cpp
  tests/tools/service_server_test.cpp
  tests/tools/solver_test.cpp
)
