list(APPEND TEST_SOURCES
  tests/shooting/player/player_resources_controller_test.cpp
  tests/shooting/player/player_test.cpp
)
