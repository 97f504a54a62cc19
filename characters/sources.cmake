list(APPEND GAME_SOURCES
  characters/enemy_manager.cpp
  characters/human_rig.cpp
)
