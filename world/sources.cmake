list(APPEND GAME_SOURCES
  world/map_object_manager.cpp
)
