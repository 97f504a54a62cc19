list(APPEND GAME_SOURCES
  ui/end_level_panel.cpp
  ui/game_play_ui.cpp
  ui/ui_manager.cpp
)
