list(APPEND GAME_SOURCES
  services/date_time.cpp
  services/game_clock.cpp
  services/kelvari_prefs.cpp
  services/sdk_logs_prefs.cpp
  services/sdk_prefs.cpp
)
