list(APPEND GAME_SOURCES
  services/prefs/date_time.cpp
  services/prefs/game_clock.cpp
  services/prefs/game_sdk_settings.cpp
  services/prefs/kelvari_prefs.cpp
  services/prefs/sdk_logs_prefs.cpp
  services/prefs/sdk_prefs.cpp
)
