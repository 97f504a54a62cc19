list(APPEND GAME_SOURCES
  app/game_app.cpp
  app/state_hash.cpp
  app/game_scenes.cpp
)
