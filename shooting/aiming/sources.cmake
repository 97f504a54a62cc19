list(APPEND GAME_SOURCES
  shooting/aiming/aim_auto_focus.cpp
  shooting/aiming/aim_system.cpp
  shooting/aiming/one_shot_sign.cpp
  shooting/aiming/path_creator_mini.cpp
)
