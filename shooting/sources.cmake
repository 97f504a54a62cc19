list(APPEND GAME_SOURCES
  shooting/aim_system.cpp
  shooting/bullet_manager.cpp
  shooting/d2d_explosion_hdx.cpp
  shooting/gun_manager.cpp
  shooting/player.cpp
  shooting/player_resources_controller.cpp
)
