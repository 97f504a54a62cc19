list(APPEND GAME_SOURCES
  shooting/aim_system.cpp
  shooting/bullet_manager.cpp
  shooting/gun_manager.cpp
  shooting/player.cpp
  shooting/player_resources_controller.cpp
)
