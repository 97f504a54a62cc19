list(APPEND TEST_SOURCES
  tests/ui/adaptation_test.cpp
  tests/ui/base_popup_test.cpp
  tests/ui/game_play_ui_test.cpp
  tests/ui/guns/gun_shop_test.cpp
  tests/ui/guns/try_out_panel_test.cpp
  tests/ui/new_limited_offer_panel_test.cpp
  tests/ui/popup_base_test.cpp
  tests/ui/rate_popup_test.cpp
  tests/ui/screen_reports_test.cpp
  tests/ui/tutorial_test.cpp
)
