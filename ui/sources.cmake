list(APPEND GAME_SOURCES
  ui/adaptation/button_animation.cpp
  ui/adaptation/responsive_grid_layout_group.cpp
  ui/adaptation/rotate_self_ui.cpp
  ui/adaptation/scale_ui_controller.cpp
  ui/adaptation/scaling_sometimes.cpp
  ui/adaptation/validate_text.cpp
  ui/base_popup.cpp
  ui/common_functions.cpp
  ui/end_level_panel.cpp
  ui/game_play_ui.cpp
  ui/game_play_ui_look.cpp
  ui/popup_base.cpp
  ui/tutorial.cpp
  ui/tutorial_look.cpp
  ui/ui_look.cpp
  ui/ui_manager.cpp
)
