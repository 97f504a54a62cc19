list(APPEND GAME_SOURCES
  core/event_dispatcher.cpp
  core/game_manager.cpp
  core/level_info_so.cpp
  core/level_picker.cpp
  core/save_helper.cpp
  core/subscription_list.cpp
  core/user_data.cpp
)
