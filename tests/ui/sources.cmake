list(APPEND TEST_SOURCES
  tests/ui/game_play_ui_test.cpp
)
