list(APPEND GAME_SOURCES
  shooting/player/player.cpp
  shooting/player/player_resources_controller.cpp
)
