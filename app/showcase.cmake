list(APPEND GAME_SOURCES
  app/showcase_scene.cpp
)
