list(APPEND GAME_SOURCES
  core/data_assets.cpp
  core/event_dispatcher.cpp
  core/user_data.cpp
)
