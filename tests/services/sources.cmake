list(APPEND TEST_SOURCES
  tests/services/game_services_test.cpp
)
