list(APPEND GAME_SOURCES
  world/bomb_map.cpp
  world/destructible_platform.cpp
  world/explode_component.cpp
  world/ground.cpp
  world/ground_shapes.cpp
  world/handle_collide.cpp
  world/map_object_manager.cpp
  world/map_objects_base.cpp
  world/object_base.cpp
  world/platform_base.cpp
  world/round_stone.cpp
  world/stone.cpp
  world/wood.cpp
  world/wood_stone_switcher.cpp
)
