list(APPEND GAME_SOURCES
  shooting/projectiles/bullet_apache_child.cpp
  shooting/projectiles/bullet_apache_d2d.cpp
  shooting/projectiles/bullet_base_d2d.cpp
  shooting/projectiles/bullet_bounce_d2d.cpp
  shooting/projectiles/bullet_burst_d2d.cpp
  shooting/projectiles/bullet_digger_d2d.cpp
  shooting/projectiles/bullet_grenade_d2d.cpp
  shooting/projectiles/bullet_grenade_physic_component.cpp
  shooting/projectiles/bullet_hail_bomb_child.cpp
  shooting/projectiles/bullet_hail_bomb_d2d.cpp
  shooting/projectiles/bullet_kind_factory.cpp
  shooting/projectiles/bullet_laser_d2d.cpp
  shooting/projectiles/bullet_manager.cpp
  shooting/projectiles/bullet_short_gun_d2d.cpp
  shooting/projectiles/bullet_sticky_d2d.cpp
)
