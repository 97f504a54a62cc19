list(APPEND GAME_SOURCES
  shooting/guns/gun_art.cpp
  shooting/guns/gun_info.cpp
  shooting/guns/gun_manager.cpp
)
