list(APPEND GAME_SOURCES
  ads/audience_manager.cpp
)
