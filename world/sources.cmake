list(APPEND GAME_SOURCES
  world/ground_shapes.cpp
  world/map_object_manager.cpp
)
