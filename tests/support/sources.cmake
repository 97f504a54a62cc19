list(APPEND TEST_SOURCES
  tests/support/log_on_failure.cpp
  tests/support/scripted_game.cpp
)
