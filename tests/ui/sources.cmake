list(APPEND TEST_SOURCES
  tests/ui/adaptation_test.cpp
  tests/ui/base_popup_test.cpp
  tests/ui/game_play_ui_test.cpp
  tests/ui/popup_base_test.cpp
  tests/ui/rate_popup_test.cpp
)
