list(APPEND GAME_SOURCES
  shooting/aim_auto_focus.cpp
  shooting/aim_system.cpp
  shooting/bullet_base_d2d.cpp
  shooting/bullet_fx_component.cpp
  shooting/bullet_manager.cpp
  shooting/bullet_physic_component.cpp
  shooting/d2d_explosion_hdx.cpp
  shooting/gun_info.cpp
  shooting/gun_manager.cpp
  shooting/one_shot_sign.cpp
  shooting/path_creator_mini.cpp
  shooting/player.cpp
  shooting/player_resources_controller.cpp
)
