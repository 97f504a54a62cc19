list(APPEND GAME_SOURCES
  app/persistent_scene.cpp
)
